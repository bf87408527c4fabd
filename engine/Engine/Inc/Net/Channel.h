/*=============================================================================
    Channel.h: the channels of a connection: the base that sequences,
    merges, resends and acknowledges bunches, and the control, actor, file
    and voice channels on it.

    Rules:
    - A channel lives only as long as its connection; it is destroyed when
      its closing bunch is acknowledged (sender) or delivered (receiver),
      or when a temporary channel's open is acknowledged.
    - Reliable bunches reach ReceivedBunch exactly once and in sequence;
      early ones wait in InRec, a duplicate is dropped.
    - Everything a received bunch holds comes from outside: receivers stop
      at the first reader error and check every index and count they read.
    - Main thread only.
=============================================================================*/
#pragma once

#include "NetConnection.h"

class UChannelDownload;
class FClassNetCache;
struct FVoiceInfo;

/*-----------------------------------------------------------------------------
    UChannel.
-----------------------------------------------------------------------------*/

class UChannel : public UObject
{
    DECLARE_ABSTRACT_CLASS(UChannel, UObject, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UNetConnection* Connection;     // owner; null once destroyed
    INT             OpenAcked;      // the other side acknowledged the opening bunch
    INT             Closing;        // a closing bunch went out, or the channel is torn down
    INT             ChIndex;
    INT             OpenedLocally;
    INT             OpenPacketId;   // -1 until the first send
    INT             OpenTemporary;  // opened by an unreliable bunch
    INT             ChType;         // EChannelType
    INT             NumInRec;       // early reliable bunches held
    INT             NumOutRec;      // reliable bunches sent and not acknowledged
    INT             NegotiatedVer;
    FInBunch*       InRec;
    FOutBunch*      OutRec;
    INT             Broken;
    INT             bTornOff;

    // The class of each channel type, filled as the channel classes register.
    static UClass* ChannelClasses[CHTYPE_MAX];

    UChannel() {}

    // UObject.
    void Destroy() override;

    // The operations the channel adds, in slot order.
    virtual void Init(UNetConnection* InConnection, INT InChIndex, INT InOpenedLocally);
    virtual void SetClosingFlag();
    virtual void Close();
    virtual FString Describe();
    // Every channel class supplies it; the base one is the program's error.
    virtual void ReceivedBunch(FInBunch& Bunch);
    virtual void ReceivedNak(INT NakPacketId);
    virtual void Tick();

    INT SendBunch(FOutBunch* Bunch, UBOOL Merge);
    void ReceivedRawBunch(FInBunch& Bunch);
    void ReceivedAcks();
    INT IsNetReady(UBOOL Saturate);

    static UBOOL IsKnownChannelType(INT Type);

protected:
    // The garbage collector's destroy of a channel whose connection is
    // unreachable too goes through the connection; true when that took the
    // channel down already.
    UBOOL RouteDestroyThroughConnection();

private:
    // Hands the bunch to the subclass and answers whether it closed (and destroyed) the channel.
    UBOOL DeliverBunch(FInBunch& Bunch);
    // Called for every stored copy as it is freed.
    void ForgetLastOutBunch(FOutBunch* Released);
};

/*-----------------------------------------------------------------------------
    UControlChannel: lines of text on channel 0.
-----------------------------------------------------------------------------*/

class UControlChannel : public UChannel, public FOutputDevice
{
    DECLARE_CLASS(UControlChannel, UChannel, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UControlChannel() { ChType = CHTYPE_Control; }
    void StaticConstructor();

    // UObject.
    void Destroy() override;
    // UChannel.
    void ReceivedBunch(FInBunch& Bunch) override;
    FString Describe() override;
    // FOutputDevice: each line becomes one reliable bunch; the category is ignored.
    void Serialize(const TCHAR* Text, EName Event) override;
    using UChannel::Serialize;
};

/*-----------------------------------------------------------------------------
    UActorChannel: one actor replicated over one connection.
-----------------------------------------------------------------------------*/

class FPropertyRetirement
{
public:
    INT  InPacketId;    // newest packet a value of this index arrived in; -1 none
    INT  OutPacketId;   // packet that last carried this index; -1 none
    BYTE Reliable;      // that packet's bunch was reliable

    FPropertyRetirement() : InPacketId(INDEX_NONE), OutPacketId(INDEX_NONE), Reliable(0) {}
};

class UActorChannel : public UChannel
{
    DECLARE_CLASS(UActorChannel, UChannel, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    ULevel*                      Level;
    AActor*                      Actor;         // null once closed or torn off
    UClass*                      ActorClass;
    DOUBLE                       RelevantTime;
    DOUBLE                       LastUpdateTime;
    DOUBLE                       LastFullUpdateTime;    // level time; -1 at start
    INT                          SpawnAcked;
    INT                          ActorDirty;
    INT                          bActorMustStayDirty;
    INT                          bActorStillInitial;
    TArray<BYTE>                 Recent;        // the last values sent, an image of the class defaults
    TArray<BYTE>                 RepEval;       // per condition: bit 1 evaluated, bit 0 result
    TArray<INT>                  Dirty;         // replication indices to resend
    TArray<FPropertyRetirement>  Retirement;    // one per replication index
    FClassNetCache*              ClassCache;
    INT                          bPositionOnWire;   // a bunch sent or received carried the actor's place

    UActorChannel() { ChType = CHTYPE_Actor; }
    void StaticConstructor();

    // UObject.
    void Destroy() override;
    // UChannel.
    void Init(UNetConnection* InConnection, INT InChIndex, INT InOpenedLocally) override;
    void SetClosingFlag() override;
    void Close() override;
    FString Describe() override;
    void ReceivedBunch(FInBunch& Bunch) override;
    void ReceivedNak(INT NakPacketId) override;

    void SetChannelActor(AActor* InActor);
    void ReplicateActor();

private:
    void ApplyBunch(FInBunch& Bunch, UBOOL bSpawned);
    UBOOL ReceiveProperty(FInBunch& Bunch, UProperty* Property, UBOOL bServer);
    UBOOL ReceiveFunction(FInBunch& Bunch, UFunction* Function, UBOOL bServer);
};

// The compressed forms of the initial location and rotation, written and read symmetrically.
void SerializeCompressedLocation(FArchive& Ar, FVector& Location);
void SerializeCompressedRotation(FArchive& Ar, FRotator& Rotation);

/*-----------------------------------------------------------------------------
    UFileChannel: one package file from the side that has it.
-----------------------------------------------------------------------------*/

class UFileChannel : public UChannel
{
    DECLARE_CLASS(UFileChannel, UChannel, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UChannelDownload* Download;     // downloading side
    FArchive*         SendFileAr;   // serving side; null when not sending
    TCHAR             SrcFilename[256];
    INT               PackageIndex;
    INT               SentData;

    UFileChannel() { ChType = CHTYPE_File; }
    void StaticConstructor();

    // UObject.
    void Destroy() override;
    // UChannel.
    void ReceivedBunch(FInBunch& Bunch) override;
    void Tick() override;
    FString Describe() override;

private:
    void Refuse();
    void ServeRequest(FInBunch& Bunch);
};

/*-----------------------------------------------------------------------------
    UVoiceChannel: voice data and the chatter status of a connection.
-----------------------------------------------------------------------------*/

class UVoiceChannel : public UChannel
{
    DECLARE_CLASS(UVoiceChannel, UChannel, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    BYTE VoiceIndex;    // this connection's voice slot; VOICE_NoSlot for none

    UVoiceChannel() { ChType = CHTYPE_Voice; }
    void StaticConstructor();

    // UObject.
    void Serialize(FArchive& Ar) override;
    void Destroy() override;
    // UChannel.
    void Init(UNetConnection* InConnection, INT InChIndex, INT InOpenedLocally) override;
    void ReceivedBunch(FInBunch& Bunch) override;

    void SendStatusPacket(FVoiceInfo* Info, BYTE PacketType);
    void ReceivedStatusPacket(FVoiceInfo* Info, BYTE PacketType);
    UBOOL AllowVoiceTransmission(APlayerController* Listener, FVoiceInfo* Info);

private:
    UBOOL ReceiveVoiceData(FInBunch& Bunch, BYTE Slot);
    void RelayVoiceData(FVoiceInfo* Info);
};

enum { VOICE_NoSlot = 255 };
