/*=============================================================================
    NetTestConnection.h: both ends of a connection for the network tests,
    in process.

    FTestNetSide is one side: a driver (a plain one, or one that answers
    as the demo recorder), a test connection with its package map, and a
    notification object that records text lines and names the level that
    receives actors. The test connection frames bunches into packets of
    its own small format (not the real wire format):

        packet: packet id (16 bits), then bunches until the end
        bunch:  reliable bit, channel index (int < 1023), sequence
                (int < 1024, reliable only), open bit, close bit,
                channel type (int < 8), data bit count (int < MaxPacket*8),
                data

    and reads them back the way the connection's packet reader does:
    reliable bunches not newer than InReliable are dropped, a channel is
    made for a bunch of a known type that opens it or is reliable, every
    count is checked and a packet that reads badly is dropped from there.

    FTestNetPipe moves the flushed packets of one side to the other, losing
    or reversing them on demand, and acknowledges (or, for a lost one,
    negatively acknowledges) each packet on the sending side.
=============================================================================*/
#pragma once

#include <functional>

#include "Engine.h"
#include "Channel.h"
#include "Bunch.h"
#include "PackageMapLevel.h"

// A driver that answers as the demo recorder.
class UTestDemoDriver : public UNetDriver
{
    DECLARE_CLASS(UTestDemoDriver, UNetDriver, ClassFlags_Transient, Engine)
    UTestDemoDriver() {}
    UBOOL IsDemoDriver() override { return 1; }
};

// A map that numbers a fixed list of objects, standing in for loaded packages.
class UNumberingPackageMap : public UPackageMapLevel
{
    DECLARE_CLASS(UNumberingPackageMap, UPackageMapLevel, ClassFlags_Transient, Engine)
    UNumberingPackageMap() {}

    static inline TArray<UObject*> Numbered;

    INT ObjectToIndex(UObject* Object) override { return Object ? Numbered.FindItemIndex(Object) : INDEX_NONE; }
    UObject* IndexToObject(INT Index, UBOOL Load) override
    {
        return Numbered.IsValidIndex(Index) ? Numbered(Index) : nullptr;
    }
    DWORD GetMaxObjectIndex() override { return (DWORD)Numbered.Num(); }
};

// Marks the named properties of Class replicated, as a script's replication
// block would, and rebuilds the replication records of Class and then of
// each of Subclasses (parents first).
void MarkReplicated(UClass* Class, std::initializer_list<const char*> Names,
                    std::initializer_list<UClass*> Subclasses = {});
// Numbers the class, its parents and their replicated fields in the numbering map.
void NumberForNet(UClass* Class);

struct FTestPacket
{
    INT          PacketId = 0;
    TArray<BYTE> Data;
    INT          NumBits = 0;
};

class UTestNetConnection : public UNetConnection
{
    DECLARE_CLASS(UTestNetConnection, UNetConnection, ClassFlags_Transient, Engine)

    TArray<FTestPacket>  Flushed;           // sent and not yet taken by the pipe
    INT                  bNetReady;         // what IsNetReady answers
    INT                  FlushCount;
    APlayerController*   ClientPlayer;      // the controller HandleClientPlayer was given

    UTestNetConnection() {}

    // Sizes the packet writer for MaxPacket.
    void ResetOut();

    INT SendRawBunch(FOutBunch& Bunch, UBOOL InAllowMerge) override;
    void FlushNet() override;
    INT IsNetReady(UBOOL Saturate) override { return bNetReady; }
    void HandleClientPlayer(APlayerController* PC) override;

    // The packet reader: every bunch of the packet to its channel.
    void ReceivedPacket(const BYTE* Data, INT NumBits);
    void ReceivedAck(INT AckPacketId);
    void ReceivedNak(INT NakPacketId);
    void TickChannels();
};

// Records text lines; answers with a level, a channel and a file permission.
class FTestNetNotify : public FNetworkNotify
{
public:
    ULevel*         Level = nullptr;
    TArray<FString> Texts;
    UBOOL           bAllowFiles = 1;
    UBOOL           bAcceptChannels = 1;
    INT             AcceptedConnections = 0;

    EAcceptConnection NotifyAcceptingConnection() override { return ACCEPTC_Accept; }
    void NotifyAcceptedConnection(UNetConnection* Connection) override { AcceptedConnections++; }
    UBOOL NotifyAcceptingChannel(UChannel* Channel) override { return bAcceptChannels; }
    ULevel* NotifyGetLevel() override { return Level; }
    void NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text) override { Texts.AddItem(FString(Text)); }
    UBOOL NotifySendingFile(UNetConnection* Connection, FGuid GUID) override { return bAllowFiles; }
    void NotifyReceivedFile(UNetConnection*, INT, const TCHAR*, INT, INT) override {}
    void NotifyProgress(const TCHAR*, const TCHAR*, const TCHAR*, FLOAT) override {}
};

struct FTestNetSide
{
    UNetDriver*          Driver     = nullptr;
    UTestNetConnection*  Connection = nullptr;
    UPackageMapLevel*    Map        = nullptr;
    FTestNetNotify       Notify;
    TArray<UTestNetConnection*> Added;  // AddConnection's, torn down with the side's own

    explicit FTestNetSide(UClass* DriverClass = UNetDriver::StaticClass(),
                          UClass* MapClass = UPackageMapLevel::StaticClass(), INT MaxPacket = 512);
    ~FTestNetSide();

    // Another open client connection of the driver, of ConnectionClass (a
    // UTestNetConnection), set up on the side's map as the side's own and
    // its channels deleted with the side.
    UTestNetConnection* AddConnection(UClass* ConnectionClass);

    // An open actor channel at Index bound to Actor without the actor's
    // replication set-up (none: an empty channel), for the bunch tests.
    UActorChannel* OpenActorChannel(INT Index, AActor* Actor);

    // The bunch as this side receives it: the same bits and header.
    FInBunch Deliver(const FOutBunch& Out);

    // Makes this side a client of Server: its connection is the driver's server connection.
    void BecomeClient() { Driver->ServerConnection = Connection; }
};

struct FTestNetPipe
{
    // Flushes From and hands its packets to To, in order or last first.
    // A packet for which Lose answers true is not delivered and From gets
    // its NAK; every other one is delivered and then acknowledged.
    static void Transfer(FTestNetSide& From, FTestNetSide& To, std::function<bool(INT PacketId)> Lose = {},
                         bool bReverse = false);
    // Flushes From and answers its packets without delivering or acknowledging them.
    static TArray<FTestPacket> Take(FTestNetSide& From);
};
