/*=============================================================================
    IpDrvClasses.h: the internet package's native classes and script structs.

    Each class is declared from one row of IpDrvClassList.inl and its field
    list (IpDrvFields.inl), exactly as the engine's classes are: the C++
    members and the reflected properties expand the same list, so linking
    the class at registration proves its layout. The classes register
    through their StaticClass, parents first, in the program's class order.

    On this console every link is inert: the driver listens and connects
    without traffic, the link actors' socket natives do nothing, queries
    never connect and the uplink never opens its channel. Their start,
    stop and clean-up logic runs all the same.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Channel.h"

#include "InternetLink.h"

class FMasterServerClientLink;
class FMasterServerUplinkLink;
class FServerQueryLink;

#define IPDRV_CLASS(TClass, TSuper, TFlags, TConfig) class TClass;
#include "IpDrvClassList.inl"
#undef IPDRV_CLASS

template<class T> struct TIpDrvClassRecord;
#define IPDRV_CLASS(TClass, TSuper, TFlags, TConfig) \
    template<> struct TIpDrvClassRecord<TClass> \
    { \
        typedef TSuper Super; \
        enum : DWORD { Flags = (TFlags) }; \
        static constexpr const char* ConfigName = TConfig; \
    };
#include "IpDrvClassList.inl"
#undef IPDRV_CLASS

#include "IpDrvFields.inl"
#include "IpDrvNatives.inl"

#define IPDRV_SUPER(TClass) TIpDrvClassRecord<TClass>::Super

#define DECLARE_IPDRV_CLASS_WITH_CONSTRUCTOR(TClass) \
    DECLARE_CLASS(TClass, TIpDrvClassRecord<TClass>::Super, TIpDrvClassRecord<TClass>::Flags, IpDrv) \
    static const char* StaticConfigName() { return TIpDrvClassRecord<TClass>::ConfigName; } \
    void StaticConstructor(); \
    alignas(8) BYTE NativeFieldsStart_[0]; \
    FIELDS_##TClass(ENGINE_FIELD_DECL)
#define DECLARE_IPDRV_CLASS(TClass) \
    DECLARE_IPDRV_CLASS_WITH_CONSTRUCTOR(TClass) \
    TClass() {}

#define DECLARE_IPDRV_NATIVE_MEMBER(TClass, Name) void exec##Name(FFrame& Stack, void* const Result);
#define DECLARE_IPDRV_NATIVES(TClass) \
public: \
    IPDRV_NATIVES_##TClass(DECLARE_IPDRV_NATIVE_MEMBER)

/*-----------------------------------------------------------------------------
    Script structs.
-----------------------------------------------------------------------------*/

struct FKeyValuePair        { FIELDS_FKeyValuePair(ENGINE_FIELD_DECL) };
struct FPlayerResponseLine  { FIELDS_FPlayerResponseLine(ENGINE_FIELD_DECL) };
struct FServerResponseLine  { FIELDS_FServerResponseLine(ENGINE_FIELD_DECL) };
struct FtMasterServerEntry  { FIELDS_FtMasterServerEntry(ENGINE_FIELD_DECL) };
struct FQueryData           { FIELDS_FQueryData(ENGINE_FIELD_DECL) };

// One ping awaiting its answer; nothing on this console makes one.
struct FOutstandingPingInfo
{
    FServerResponseLine Server;
    FIpAddr             Address;
    DOUBLE              SentTime = 0.0;
    INT                 PingCount = 0;
};

/*-----------------------------------------------------------------------------
    The internet driver and its connection.
-----------------------------------------------------------------------------*/

class UTcpNetDriver : public IPDRV_SUPER(UTcpNetDriver)
{
    DECLARE_IPDRV_CLASS(UTcpNetDriver)

    // Listening and connecting report success and make nothing.
    UBOOL InitConnect(FNetworkNotify* InNotify, FURL& ConnectURL, FString& Error) override { return 1; }
    UBOOL InitListen(FNetworkNotify* InNotify, FURL& ListenURL, FString& Error) override { return 1; }
    void TickDispatch(FLOAT DeltaTime) override {}
    void LowLevelDestroy() override {}
    FString LowLevelGetNetworkNumber() override { return FString("gni"); }
    // The driver's socket; its address and port stay unset.
    FSocketData GetSocketData() const;
};

class UTcpipConnection : public IPDRV_SUPER(UTcpipConnection)
{
    DECLARE_IPDRV_CLASS(UTcpipConnection)

    FString LowLevelGetRemoteAddress() override { return FString("gni"); }
    FString LowLevelDescribe() override { return FString("gni"); }
    void LowLevelSend(void* Data, INT Count) override {}
};

/*-----------------------------------------------------------------------------
    Link actors.
-----------------------------------------------------------------------------*/

class AInternetLink : public IPDRV_SUPER(AInternetLink)
{
    DECLARE_IPDRV_CLASS_WITH_CONSTRUCTOR(AInternetLink)
    DECLARE_IPDRV_NATIVES(AInternetLink)
    AInternetLink();
};

class AUdpLink : public IPDRV_SUPER(AUdpLink)
{
    DECLARE_IPDRV_CLASS(AUdpLink)
    DECLARE_IPDRV_NATIVES(AUdpLink)
    void PostScriptDestroyed() override {}
    // The actor's socket (-1 until something binds, which nothing does here).
    FSocketData GetSocketData() const;
};

class ATcpLink : public IPDRV_SUPER(ATcpLink)
{
    DECLARE_IPDRV_CLASS(ATcpLink)
    DECLARE_IPDRV_NATIVES(ATcpLink)
    // A TCP link's own tick does nothing, in the entry level too.
    UBOOL Tick(FLOAT DeltaTime, ELevelTick TickType) override { return 1; }
    UBOOL ShouldTickInEntry() override { return 1; }
    void PostScriptDestroyed() override {}
};

/*-----------------------------------------------------------------------------
    Master-server classes.
-----------------------------------------------------------------------------*/

class AMasterServerLink : public IPDRV_SUPER(AMasterServerLink)
{
    DECLARE_IPDRV_CLASS(AMasterServerLink)
    DECLARE_IPDRV_NATIVES(AMasterServerLink)
    // Each subclass keeps its own kind of link in LinkPtr; the link's
    // virtual destructor frees it whichever it is.
    void Destroy() override;
    void PostScriptDestroyed() override;
    virtual UBOOL Poll(INT WaitTime) { return 0; }
    void DeleteLink();
    // Asks script for the next master server (GetMasterServer) into Name and Port.
    void eventGetMasterServer(FString& Name, INT& Port);
};

class AServerQueryClient : public IPDRV_SUPER(AServerQueryClient)
{
    DECLARE_IPDRV_CLASS(AServerQueryClient)
    DECLARE_IPDRV_NATIVES(AServerQueryClient)
    UBOOL Poll(INT WaitTime) override;
    // Makes the query link unless there is one, or a LAN query has no LAN port.
    void Init();
    FServerQueryLink* QueryLink() const { return (FServerQueryLink*)LinkPtr; }
};

class AMasterServerClient : public IPDRV_SUPER(AMasterServerClient)
{
    DECLARE_IPDRV_CLASS(AMasterServerClient)
    DECLARE_IPDRV_NATIVES(AMasterServerClient)
    void Destroy() override;
    void PostScriptDestroyed() override;
    UBOOL Poll(INT WaitTime) override;
    // The query link, then a fresh master-server link in place of any old one.
    void InitMasterLink();
    void DeleteMasterLink();
    void delegateOnQueryFinished(BYTE ResponseInfo, INT Info);
};

class AMasterServerUplink : public IPDRV_SUPER(AMasterServerUplink)
{
    DECLARE_IPDRV_CLASS(AMasterServerUplink)
    DECLARE_IPDRV_NATIVES(AMasterServerUplink)
    UBOOL Poll(INT WaitTime) override;
    FMasterServerUplinkLink* UplinkLink() const { return (FMasterServerUplinkLink*)LinkPtr; }
    FMasterServerUplinkLink* MakeLink();
    void eventConnectionFailed(UBOOL bShouldReconnect);
    void eventRefresh();
};

class AMasterServerGameStats : public IPDRV_SUPER(AMasterServerGameStats)
{
    DECLARE_IPDRV_CLASS(AMasterServerGameStats)
};

/*-----------------------------------------------------------------------------
    Compressed copies for download.
-----------------------------------------------------------------------------*/

// "compress <wildcard>...": every matching file to a ".qz2" copy beside it.
class UCompressCommandlet : public UCommandlet
{
    DECLARE_CLASS(UCompressCommandlet, UCommandlet, ClassFlags_Transient, IpDrv)
    DECLARE_CONFIG_NAME("System")
    UCompressCommandlet() {}
    void StaticConstructor() {}
    INT Main(const char* Parms) override;
};

// "decompress <name>.qz2": the file restored beside its compressed copy.
class UDecompressCommandlet : public UCommandlet
{
    DECLARE_CLASS(UDecompressCommandlet, UCommandlet, ClassFlags_Transient, IpDrv)
    DECLARE_CONFIG_NAME("System")
    UDecompressCommandlet() {}
    void StaticConstructor() {}
    INT Main(const char* Parms) override;
};
