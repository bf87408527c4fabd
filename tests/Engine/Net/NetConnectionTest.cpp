// The connection's packets: their exact bits, widened ids, loss and naks,
// ignored and empty packets, acknowledgements (twice, or none with
// InternalAck), keep-alives, the byte budget, time-outs, channel creation,
// simulated conditions, and the driver's dispatch, flush and SOCKETS; over
// the loopback driver pair.
#include <vector>
#include "../Level/LevelTestSupport.h"
#include "ErrorTrap.h"
#include "LoopbackNet.h"

namespace
{
    // A channel that logs the naks it is told, as "channel:packet".
    std::vector<std::string>& Naks()
    {
        // The log lives outside the channels because the connection creates them itself from a
        // class. A test clears it before the step it wants to watch.
        static std::vector<std::string> Log;
        return Log;
    }
}

// A channel type for tests only, placed in the last entry of the channel class table. It ignores
// bunches and records just the lost packets it is told about.
class UNakLogChannel : public UChannel
{
    DECLARE_CLASS(UNakLogChannel, UChannel, ClassFlags_Transient, Engine)
    UNakLogChannel() { ChType = CHTYPE_MAX - 1; }
    void ReceivedBunch(FInBunch& Bunch) override {}
    void ReceivedNak(INT NakPacketId) override
    {
        Naks().push_back(std::to_string(ChIndex) + ":" + std::to_string(NakPacketId));
    }
};
IMPLEMENT_CLASS(UNakLogChannel)

class NetConnection : public LevelWorld
{
protected:
    FLoopbackPair* Pair = nullptr;
    ULoopbackConnection* Server = nullptr;  // the server's end
    ULoopbackConnection* Client = nullptr;  // the client's end

    void SetUp() override
    {
        LevelWorld::SetUp();
        Pair = new FLoopbackPair;
        Server = Pair->ServerSide;
        Client = Pair->ClientSide;
        Pair->ServerNotify.Level = Pair->ClientNotify.Level = Level;
        // The limits are set far above the times most tests use, so moving a driver's clock
        // neither closes a link nor sends a keep-alive unless the test lowers a limit itself.
        for (UNetDriver* Driver : { (UNetDriver*)Pair->ServerDriver, (UNetDriver*)Pair->ClientDriver })
        {
            Driver->InitialConnectTimeout = 100.f;
            Driver->ConnectionTimeout = 100.f;
            Driver->KeepAliveTime = 100.f;
        }
    }
    void TearDown() override
    {
        // The class table is shared by all connections, so the test type is taken out again before
        // the next test runs.
        UChannel::ChannelClasses[CHTYPE_MAX - 1] = nullptr;
        // The pair goes before the level, because its notifies hold a pointer to that level.
        delete Pair;
        LevelWorld::TearDown();
    }

    // A reliable control-channel bunch of one byte, sent by Side.
    static void SendByte(ULoopbackConnection* Side, BYTE Value, INT ChIndex = 0)
    {
        // The channel is created on first use and reused after that, so repeated calls send
        // successive reliable bunches on one channel. The bunch is only queued; a flush or a tick
        // sends it.
        UChannel* Channel = Side->ChannelAt(ChIndex);
        if (!Channel)
            Channel = Side->CreateChannel(ChIndex == 0 ? CHTYPE_Control : CHTYPE_Actor, 1, ChIndex);
        FOutBunch Bunch(Channel, 0);
        Bunch.bReliable = 1;
        Bunch << Value;
        Channel->SendBunch(&Bunch, 0);
    }

    // Bytes written as bits, least significant first, with the end marker and padding.
    static TArray<BYTE> Packet(std::initializer_list<std::pair<DWORD, DWORD>> Fields)
    {
        // Each pair is a value and its exclusive upper bound, and the bound sets the width: { 1, 2
        // } writes a single bit, while an id below MAX_PACKETID takes 14.
        FBitWriter Writer(LOOPBACK_MaxPacket * 8);
        for (const auto& [Value, Max] : Fields)
            Writer.WriteInt(Value, Max);
        // The last set bit of a packet marks where its data ends. Without it the zero bits that
        // fill the final byte could not be told from data.
        Writer.WriteBit(1);
        while (Writer.GetNumBits() & 7)
            Writer.WriteBit(0);
        TArray<BYTE> Bytes;
        Bytes.Add(Writer.GetNumBytes());
        appMemcpy(Bytes.GetData(), Writer.GetData(), Writer.GetNumBytes());
        return Bytes;
    }

    static void Receive(UNetConnection* Side, TArray<BYTE> Bytes)
    {
        // Bytes is this function's own copy, so a packet taken from a Sent list can be delivered
        // more than once unchanged.
        Side->ReceivedRawPacket(Bytes.GetData(), Bytes.Num());
    }
};

TEST_F(NetConnection, OnePacketHasItsExactBits)
{
    // Packet id 5; an ack of 3; a reliable bunch opening channel 0 (sequence 1,
    // control, 8 bits: 0xA5); the end marker and two bits of padding.
    Server->OutPacketId = 5;
    // The ack is written into the same packet ahead of the bunch, so the order of these two calls
    // is part of the expected bytes.
    Server->SendAck(3);
    SendByte(Server, 0xA5);
    Server->FlushNet();
    ASSERT_EQ(Server->Sent.Num(), 1);
    static const BYTE Golden[] = { 0x05, 0xC0, 0x01, 0xC0, 0x02, 0x10, 0x40, 0x10, 0xA0, 0x34 };
    ASSERT_EQ(Server->Sent(0).Num(), (INT)sizeof(Golden));
    EXPECT_EQ(appMemcmp(Server->Sent(0).GetData(), Golden, sizeof(Golden)), 0);
    EXPECT_EQ(Server->OutPacketId, 6);
    // The flush files the packet under its own id, and only then does the outgoing id move from 5
    // to 6.
    EXPECT_EQ(Server->OutLagPacketId[5], 5);

    // Channel index 511 is the one index below 1023 that takes 9 bits.
    const INT Before = Client->Out.GetNumBits();
    // A value's top bit is left out when setting it would reach the bound. For 510 a tenth bit
    // could still be set, as 510 + 512 = 1022 is below 1023; for 511 the sum is 1023, so that bit
    // must be zero and is not written.
    for (INT Index : { 510, 511 })
    {
        FOutBunch Bunch(Client->CreateChannel(CHTYPE_Actor, 1, Index), 0);
        Client->SendRawBunch(Bunch, 0);
    }
    // The first bunch also brought the packet id; each header is 1+1+1+10 (or 9)+12 bits.
    EXPECT_EQ(Client->Out.GetNumBits() - Before, 14 + 25 + 24);
}

TEST_F(NetConnection, ReceivedIdsWidenAgainstTheLastOne)
{
    // The wire carries an id modulo 16384, and the receiver picks the full id closest to the last
    // one. After 16383 a wire 0 becomes 16384; after -1 a wire 16383 becomes 16383 - 16384 = -1,
    // which is not newer and counts as out of order.
    struct FCase { INT Last; DWORD Wire; INT Id; INT After; INT Lost; INT OutOfOrder; };
    static const FCase Cases[] = {
        { 16383, 0, 16384, 16384, 0, 0 },   // wraps without loss
        { 10, 13, 13, 13, 2, 0 },           // 11 and 12 lost
        { 10, 9, 9, 10, 0, 1 },             // late: still read, counted out of order
        { 20000, 3616, 20000, 20000, 0, 1 },// 3616 = 20000 mod 16384: a repeat
        { -1, 16383, -1, -1, 0, 1 },        // just below the start
    };
    for (const FCase& C : Cases)
    {
        Client->InPacketId = C.Last;
        // The counters and the ack queue are emptied for each row, since all rows run on the same
        // connection.
        Client->InLossAcc = Client->InOrdAcc = 0;
        Client->QueuedAcks.Empty();
        Receive(Client, Packet({ { C.Wire, MAX_PACKETID } }));
        EXPECT_EQ(Client->InPacketId, C.After) << C.Last << " then " << C.Wire;
        EXPECT_EQ(Client->InLossAcc, C.Lost) << C.Last << " then " << C.Wire;
        EXPECT_EQ(Client->InOrdAcc, C.OutOfOrder) << C.Last << " then " << C.Wire;
        // Late and repeated packets are acknowledged as well.
        ASSERT_EQ(Client->QueuedAcks.Num(), 1);
        EXPECT_EQ(Client->QueuedAcks(0), C.Id) << "the widened id is acknowledged";
    }
}

TEST_F(NetConnection, AnAckThatSkipsIdsNaksEachOnEveryChannelLowestFirst)
{
    UChannel::ChannelClasses[CHTYPE_MAX - 1] = UNakLogChannel::StaticClass();
    Server->CreateChannel(CHTYPE_MAX - 1, 1, 4);
    Server->CreateChannel(CHTYPE_MAX - 1, 1, 9);
    // Ids below 20 count as sent and 10 as the last one acknowledged, so an ack of 13 leaves 11
    // and 12 as lost.
    Server->OutPacketId = 20;
    Server->OutAckPacketId = 10;
    Naks().clear();
    // The fields are the packet's own id 0, a set bit that announces an ack, and the acknowledged
    // id 13.
    Receive(Server, Packet({ { 0, MAX_PACKETID }, { 1, 2 }, { 13, MAX_PACKETID } }));
    EXPECT_EQ(Server->OutAckPacketId, 13);
    EXPECT_EQ(Server->OutLossAcc, 2);
    // Lost ids are reported in rising order, and for each id the channel opened last is told
    // first, so 9 comes before 4.
    EXPECT_EQ(Naks(), (std::vector<std::string>{ "9:11", "4:11", "9:12", "4:12" }));

    // An ack of a packet never sent is no ack: nothing is nakked or moved.
    Naks().clear();
    // The packet id is 1 this time, so the packet itself is new and only its ack of 8000, far past
    // the 20 sent, is at fault.
    Receive(Server, Packet({ { 1, MAX_PACKETID }, { 1, 2 }, { 8000, MAX_PACKETID } }));
    EXPECT_EQ(Server->OutAckPacketId, 13);
    EXPECT_TRUE(Naks().empty());
}

TEST_F(NetConnection, AZeroLastByteIsIgnoredAndTheByteOneIsPacketZero)
{
    // The driver's clock stands at 0, so -5 is a marker: a packet that is accepted replaces it
    // with 0.0.
    Client->LastReceiveTime = -5.0;
    for (const std::vector<BYTE>& Bytes : { std::vector<BYTE>{ 0x55, 0x00 }, std::vector<BYTE>{} })
    {
        Client->ReceivedRawPacket((void*)Bytes.data(), (INT)Bytes.size());
        EXPECT_EQ(Client->LastReceiveTime, -5.0);
        EXPECT_EQ(Client->InPacketId, INDEX_NONE);
        EXPECT_EQ(Client->QueuedAcks.Num(), 0);
    }

    BYTE One = 0x01;
    // The only set bit is the end marker, which leaves no data bits at all. The id is then read as
    // 0, and the packet counts as a real one.
    Client->ReceivedRawPacket(&One, 1);
    EXPECT_EQ(Client->LastReceiveTime, 0.0);
    EXPECT_EQ(Client->InPacketId, 0);
    ASSERT_EQ(Client->QueuedAcks.Num(), 1);
    EXPECT_EQ(Client->QueuedAcks(0), 0);
    // The ack takes 15 bits: the bit that announces it and its 14-bit id.
    EXPECT_EQ(Client->Out.GetNumBits(), 14 + 15) << "the packet id and the ack wait for the flush";
}

TEST_F(NetConnection, EachAckGoesTwiceAndReleasesTheReliableBunch)
{
    SendByte(Client, 7);
    UChannel* const Sending = Client->ChannelAt(0);
    Pair->Tick();           // the client sends; the server reads it and queues its ack
    EXPECT_EQ(Server->Sent.Num(), 0) << "an ack alone waits for data or the keep-alive";
    EXPECT_EQ(Server->QueuedAcks.Num(), 1);
    SendByte(Server, 9);
    Pair->Tick();           // the ack rides with the server's data
    ASSERT_EQ(Server->Sent.Num(), 1);
    // The first sending moves the ack from QueuedAcks to ResendAcks, where it waits to be repeated
    // once in case that packet is lost.
    EXPECT_EQ(Server->ResendAcks.Num(), 1);
    EXPECT_EQ(Sending->NumOutRec, 1);
    Pair->Tick();           // the client reads the ack
    EXPECT_EQ(Sending->NumOutRec, 0);
    EXPECT_EQ(Sending->OpenAcked, 1);
    EXPECT_EQ(Client->OutAckPacketId, 0);
    EXPECT_EQ(Client->LagCount, 1);

    // The server's next packet carries the same ack again, with nothing else to say.
    Pair->ServerDriver->Time += 50.0;
    Pair->ServerDriver->KeepAliveTime = 1.f;
    // Without a passed challenge the server would send no keep-alive here. The 50 seconds added
    // above exceed the keep-alive time of 1 but stay below the time-out of 100.
    Server->PassedChallenge = 1;
    Pair->ServerDriver->TickFlush();
    ASSERT_EQ(Server->Sent.Num(), 2);
    // 14 bits of id, 15 of ack and the end marker make 30 bits, which fill 4 bytes.
    EXPECT_EQ(Server->Sent.Last().Num(), 4) << "id, one ack, the end marker";
    EXPECT_EQ(Server->ResendAcks.Num(), 0);
}

TEST_F(NetConnection, WithInternalAckNothingIsAckedAndAllIsAcknowledgedAtTheTick)
{
    // With this set the connection treats its own packets as received, so no ack from the other
    // side is needed to release a bunch.
    Client->InternalAck = 1;
    Receive(Client, Packet({ { 0, MAX_PACKETID } }));
    EXPECT_EQ(Client->QueuedAcks.Num(), 0);
    EXPECT_EQ(Client->Out.GetNumBits(), 0);

    SendByte(Client, 1);
    UChannel* const Sending = Client->ChannelAt(0);
    EXPECT_EQ(Sending->NumOutRec, 1);
    // The release happens in the connection's Tick, not when the bunch is sent: one bunch is held
    // before this call and none after it.
    Client->Tick();
    EXPECT_EQ(Sending->NumOutRec, 0);
    EXPECT_EQ(Sending->OpenAcked, 1);
}

// A copy released by its acknowledgement, before or after its packet went, is no
// longer the connection's last bunch: nothing merges into it and its channel's end
// reads nothing of it.
TEST_F(NetConnection, AReleasedCopyIsNoLongerTheLastBunchNorMergedInto)
{
    for (const UBOOL bFlushFirst : { 0, 1 })
    {
        Client->InternalAck = 1;
        SendByte(Client, 1);
        UChannel* const Sending = Client->ChannelAt(0);
        // The two passes differ only here: the copy is released either after its packet has gone,
        // or while its bits still wait in Out.
        if (bFlushFirst)
            Client->FlushNet();
        Client->Tick();
        EXPECT_EQ(Sending->NumOutRec, 0) << bFlushFirst;
        EXPECT_EQ(Client->LastOutBunch, nullptr) << bFlushFirst;

        FOutBunch Next(Sending, 0);
        Next.bReliable = 1;
        BYTE Value = 2;
        Next << Value;
        // The second argument allows merging. If LastOutBunch still pointed at the released copy,
        // this call would read and extend freed memory.
        Sending->SendBunch(&Next, 1);
        ASSERT_EQ(Sending->NumOutRec, 1) << bFlushFirst;
        EXPECT_EQ(Sending->OutRec->ChSequence, Client->OutReliable[0]) << "a sequence of its own";
        EXPECT_EQ(Client->LastOutBunch, Sending->OutRec);
        // Deleting the channel frees its unacknowledged copy, which is also the last bunch. It
        // leaves index 0 empty as well, so the next pass starts with a new channel.
        delete Sending;
        EXPECT_EQ(Client->LastOutBunch, nullptr) << "a destroyed channel leaves no last bunch";
        // Sends the bits that remain, so that the next pass begins with an empty packet.
        Client->FlushNet();
    }
}

// A side whose peer stopped naming it, the peer destroyed first, goes without reading the peer.
TEST_F(NetConnection, ASideOutlivingItsOneSidedlyUnlinkedPeerForgetsIt)
{
    // Only one direction is cut: the server's end still names the client, so the client's end
    // cannot rely on its own Peer to find who must forget it.
    Client->Peer = nullptr;
    delete Pair->ClientDriver;
    // Cleared so that deleting the pair in TearDown does not delete the driver a second time.
    Pair->ClientDriver = nullptr;
    EXPECT_EQ(Server->Peer, nullptr) << "the freed side was forgotten as it went";
    SendByte(Server, 3);
    Server->FlushNet();
    EXPECT_EQ(Server->Sent.Num(), 1);
}

TEST_F(NetConnection, AnUnchallengedClientGetsNoKeepAliveUnlessTheFixIsOff)
{
    UNetDriver* const Driver = Pair->ServerDriver;
    Driver->KeepAliveTime = 1.f;
    Driver->Time = 2.0;
    // Two seconds have passed against a keep-alive time of one, so a keep-alive is due and only
    // the missing challenge holds it back.
    Server->Tick();
    EXPECT_EQ(Server->Sent.Num(), 0);

    // Nothing but this switch changes between the two ticks, so it alone accounts for the packet.
    Driver->DisableKSecFix = 1;
    Server->Tick();
    ASSERT_EQ(Server->Sent.Num(), 1);
    static const BYTE IdAndEnd[] = { 0x00, 0x40 };     // id 0 in 14 bits, then the end marker
    ASSERT_EQ(Server->Sent(0).Num(), 2);
    EXPECT_EQ(appMemcmp(Server->Sent(0).GetData(), IdAndEnd, 2), 0);

    // A client keeps its link alive without any challenge.
    Pair->ClientDriver->KeepAliveTime = 1.f;
    Pair->ClientDriver->Time = 2.0;
    Client->Tick();
    EXPECT_EQ(Client->Sent.Num(), 1);
}

TEST_F(NetConnection, SilenceBeyondTheTimeOutClosesTheLink)
{
    UNetDriver* const Driver = Pair->ServerDriver;
    // ConnectionTimeout stays at 100, so the closing below comes from the limit for a link that is
    // still connecting.
    Driver->InitialConnectTimeout = 5.f;
    Driver->Time = 5.0;
    // The limit must be exceeded, not just reached: 5.0 seconds of silence keeps the link and 5.5
    // closes it.
    Server->Tick();
    EXPECT_EQ(Server->State, USOCK_Open);
    Driver->Time = 5.5;
    Server->Tick();
    EXPECT_EQ(Server->State, USOCK_Closed);

    // With no time-out configured, the first tick after any time closes it.
    Driver->InitialConnectTimeout = 0.f;
    Client->State = USOCK_Open;
    Pair->ClientDriver->InitialConnectTimeout = 0.f;
    Pair->ClientDriver->Time = 0.01;
    Client->Tick();
    EXPECT_EQ(Client->State, USOCK_Closed);
}

TEST_F(NetConnection, TheBudgetSavesAtMostTwoTicksAndSaturatingSpendsIt)
{
    Server->CurrentNetSpeed = 1000;
    Pair->ServerDriver->Time = 10.0;
    Server->LastTickTime = 9.0;
    Server->QueuedBytes = 300;
    // One second passed at 1000 bytes a second, so 300 - 1000 = -700. A negative count is credit
    // that may still be sent.
    Server->Tick();
    EXPECT_EQ(Server->QueuedBytes, -700);
    Server->QueuedBytes = -1500;
    Pair->ServerDriver->Time = 11.0;
    Server->Tick();
    // -1500 - 1000 would be -2500, but the credit stops at twice the second's allowance of 1000.
    EXPECT_EQ(Server->QueuedBytes, -2000) << "an idle link saves two ticks at most";
    EXPECT_TRUE(Server->IsNetReady(0));
    SendByte(Server, 1);
    // An argument of 1 uses up the credit: the count becomes minus the bytes waiting in Out. The
    // two then add up to 0, which still counts as ready, and the next byte owed makes it not
    // ready.
    EXPECT_TRUE(Server->IsNetReady(1));
    EXPECT_EQ(Server->QueuedBytes, -Server->Out.GetNumBytes());
    Server->QueuedBytes = 1;
    EXPECT_FALSE(Server->IsNetReady(0));
}

TEST_F(NetConnection, ChannelsTakeTheFirstFreeIndexAndOnlyControlTakesZero)
{
    // Index 0 is free at this point and yet is passed over, since it is kept for the control
    // channel.
    EXPECT_EQ(Server->CreateChannel(CHTYPE_Actor, 1)->ChIndex, 1);
    EXPECT_EQ(Server->CreateChannel(CHTYPE_Control, 1)->ChIndex, 0);
    EXPECT_EQ(Server->CreateChannel(CHTYPE_File, 1)->ChIndex, 2);
    EXPECT_EQ(Server->CreateChannel(CHTYPE_Voice, 1, 700)->ChIndex, 700);
    EXPECT_EQ(Server->CreateChannel(5, 1), nullptr) << "a type without a class";

    // Every index from 1 to 1022 taken: no room for anything but control.
    UChannel* const Taken = Server->Channels[1];
    // The gaps are filled with aliases of one channel. The real table must be copied back, or
    // tearing the connection down would find the same channel many times.
    UChannel* Saved[MAX_CHANNELS];
    appMemcpy(Saved, Server->Channels, sizeof(Saved));
    for (INT i = 1; i < MAX_CHANNELS; i++)
        if (!Server->Channels[i])
            Server->Channels[i] = Taken;
    EXPECT_EQ(Server->CreateChannel(CHTYPE_Actor, 1), nullptr);
    appMemcpy(Server->Channels, Saved, sizeof(Saved));
}

TEST_F(NetConnection, TheNetSpeedComesFromThePlayerDefaults)
{
    // The speeds are read from the class's default object, which all tests share, so they are
    // saved first and restored at the end.
    UPlayer* const Defaults = (UPlayer*)UPlayer::StaticClass()->GetDefaultObject();
    const INT SavedInternet = Defaults->ConfiguredInternetSpeed, SavedLan = Defaults->ConfiguredLanSpeed;
    // A configured speed of 0 gives 2600 and a low one is raised to 1800, while 5000 passes
    // unchanged. The LAN option in the URL selects the second setting, where 0 gives 2600 too.
    struct FCase { INT Internet; INT Lan; const char* URL; INT Speed; };
    static const FCase Cases[] = {
        { 0, 9000, "127.0.0.1", 2600 }, { 1000, 9000, "127.0.0.1", 1800 }, { 5000, 9000, "127.0.0.1", 5000 },
        { 5000, 9000, "127.0.0.1?LAN", 9000 }, { 5000, 0, "127.0.0.1?LAN", 2600 },
    };
    for (const FCase& C : Cases)
    {
        Defaults->ConfiguredInternetSpeed = C.Internet;
        Defaults->ConfiguredLanSpeed = C.Lan;
        ULoopbackConnection* const Connection = new (UObject::GetTransientPackage(), FName(NAME_None))
            ULoopbackConnection(Pair->ServerDriver, FURL(nullptr, C.URL, TRAVEL_Absolute));
        EXPECT_EQ(Connection->CurrentNetSpeed, C.Speed) << C.Internet << " " << C.URL;
        EXPECT_EQ(Cast<UPackageMapLevel>(Connection->PackageMap)->Connection, Connection);
        // Each row needs a new connection, because the speed is settled in its constructor.
        delete Connection;
    }
    Defaults->ConfiguredInternetSpeed = SavedInternet;
    Defaults->ConfiguredLanSpeed = SavedLan;
}

TEST_F(NetConnection, SimulatedConditionsDoubleOrDropEveryPacket)
{
    struct FCase { INT Loss; INT Dup; INT Sent; };
    // Both settings are percentages, so 0 and 100 leave nothing to chance. The third row shows
    // that loss comes first: a dropped packet is not doubled either.
    static const FCase Cases[] = { { 0, 100, 2 }, { 100, 0, 0 }, { 100, 100, 0 }, { 0, 0, 1 } };
    for (const FCase& C : Cases)
    {
        Server->PktLoss = C.Loss;
        Server->PktDup = C.Dup;
        Server->Sent.Empty();
        SendByte(Server, 1);
        Server->FlushNet();
        EXPECT_EQ(Server->Sent.Num(), C.Sent) << "loss " << C.Loss << " dup " << C.Dup;
    }
}

TEST_F(NetConnection, PingAndLossPrintAsNumbers)
{
    // The ping is turned into milliseconds and rounded up, so 0.0042 seconds is 4.2 and prints as
    // 5. The loss is cut to a whole number, 12.7 to 12. Both print after a space.
    struct FCase { const char* Cmd; FLOAT BestLag; FLOAT InLoss; const char* Printed; };
    static const FCase Cases[] = {
        { "GETPING", 0.0042f, 0.f, " 5" }, { "GETPING", 0.25f, 0.f, " 250" }, { "GETLOSS", 0.f, 12.7f, " 12" },
    };
    for (const FCase& C : Cases)
    {
        Server->BestLag = C.BestLag;
        Server->InLoss = C.InLoss;
        FStringOutputDevice Ar;
        EXPECT_TRUE(Server->Exec(C.Cmd, Ar));
        EXPECT_STREQ(*Ar, C.Printed) << C.Cmd;
    }
}

TEST_F(NetConnection, ALineWrittenToTheConnectionArrivesOnTheOtherSide)
{
    // The control channel has to exist first, since it is what carries a line written to the
    // connection.
    Client->CreateChannel(CHTYPE_Control, 1, 0);
    Client->Logf("HELLO REVISION=0 MINVER=3180 VER=3339");
    Pair->Tick();
    ASSERT_EQ(Pair->ServerNotify.Texts.Num(), 1);
    EXPECT_STREQ(*Pair->ServerNotify.Texts(0), "HELLO REVISION=0 MINVER=3180 VER=3339");
    ASSERT_NE(Server->ChannelAt(0), nullptr);
    EXPECT_EQ(Server->InBunAcc, 1);
}

// After the packet id, a hand-made bunch is: no ack, control bits follow, open, not closing,
// reliable, channel index, sequence, channel type, size in bits. The three packets use ids 0, 1
// and 2, so none is taken for a repeat.
TEST_F(NetConnection, BadBunchesEndThePacketOrAreRefused)
{
    // Only a control channel may open a link.
    Receive(Server, Packet({ { 0, MAX_PACKETID }, { 0, 2 }, { 1, 2 }, { 1, 2 }, { 0, 2 }, { 1, 2 }, { 3, MAX_CHANNELS },
                             { 1, MAX_CHSEQUENCE }, { CHTYPE_Actor, CHTYPE_MAX }, { 0, LOOPBACK_MaxPacket * 8 } }));
    EXPECT_EQ(Server->ChannelAt(3), nullptr);
    // A bunch turned away at this stage is not counted as received either.
    EXPECT_EQ(Server->InBunAcc, 0);

    // A data size past the packet's end reads nothing.
    Receive(Server, Packet({ { 1, MAX_PACKETID }, { 0, 2 }, { 1, 2 }, { 1, 2 }, { 0, 2 }, { 1, 2 }, { 0, MAX_CHANNELS },
                             { 1, MAX_CHSEQUENCE }, { CHTYPE_Control, CHTYPE_MAX }, { 400, LOOPBACK_MaxPacket * 8 } }));
    // The header promises 400 bits and none follow, so the channel must not be created on the
    // strength of the header alone.
    EXPECT_EQ(Server->ChannelAt(0), nullptr);

    // A refused control channel is closed at once, and the link with it.
    Pair->ServerNotify.bAcceptChannels = 0;
    Receive(Server, Packet({ { 2, MAX_PACKETID }, { 0, 2 }, { 1, 2 }, { 1, 2 }, { 0, 2 }, { 1, 2 }, { 0, MAX_CHANNELS },
                             { 1, MAX_CHSEQUENCE }, { CHTYPE_Control, CHTYPE_MAX }, { 0, LOOPBACK_MaxPacket * 8 } }));
    EXPECT_EQ(Server->ChannelAt(0), nullptr);
    EXPECT_EQ(Server->State, USOCK_Closed);
    ASSERT_EQ(Server->Sent.Num(), 1) << "the reliable closing bunch went out at once";
}

TEST_F(NetConnection, AReliableBunchReceivedTwiceReachesItsChannelOnce)
{
    SendByte(Client, 1);
    Client->FlushNet();
    ASSERT_EQ(Client->Sent.Num(), 1);
    // A copy of the very bytes sent, so the second delivery repeats both the packet id and the
    // bunch's sequence number.
    const TArray<BYTE> First = Client->Sent(0);
    Receive(Server, First);
    Receive(Server, First);
    // The repeated packet is still read and counted out of order; it is the sequence, already at
    // 1, that keeps its bunch from the channel.
    EXPECT_EQ(Server->InBunAcc, 1);
    EXPECT_EQ(Server->InOrdAcc, 1);
    EXPECT_EQ(Server->InReliable[0], 1);
}

TEST_F(NetConnection, ThePackageMapGoesOutAsUsesLines)
{
    Client->CreateChannel(CHTYPE_Control, 1, 0);
    Server->CreateChannel(CHTYPE_Control, 1, 0);
    // The entry starts out zeroed, so whatever is not set below is 0 in the line that goes out.
    FPackageInfo& Info = Server->PackageMap->List(Server->PackageMap->List.AddZeroed());
    // The name after PKG= is that of this parent package, not one taken from the URL.
    Info.Parent = Level->GetOuter();
    Info.Guid = FGuid(0x1234ABCD, 1, 0xFFFFFFFF, 0);
    Info.PackageFlags = 1;
    Info.FileSize = 4096;
    Info.LocalGeneration = 2;
    // Both kinds of separator appear on purpose: FNAME keeps only what follows the last of either,
    // here Start.qnr.
    Info.URL = "../Maps\\Sub/Start.qnr";
    Server->SendPackageMap(Level);
    Pair->Tick();           // the server sends after the client's dispatch: read next frame
    Pair->Tick();
    ASSERT_EQ(Pair->ClientNotify.Texts.Num(), 1);
    EXPECT_STREQ(*Pair->ClientNotify.Texts(0),
                 *FString::Printf("USES GUID=1234ABCD00000001FFFFFFFF00000000 PKG=%s FLAGS=1 SIZE=4096 GEN=2 FNAME=Start.qnr",
                                  Level->GetOuter()->GetName()));
}

/*-----------------------------------------------------------------------------
    The driver.
-----------------------------------------------------------------------------*/

TEST_F(NetConnection, DispatchDeletesClosedClientsOnAServerOnly)
{
    ULoopbackNetDriver* const Driver = Pair->ServerDriver;
    ULoopbackConnection* const Second = Driver->AddConnection(0);
    ULoopbackConnection* const Third = Driver->AddConnection(0);
    // The two closed connections are neighbours at the end of the list, so removing one while
    // walking it must not cause the other to be skipped.
    Second->State = Third->State = USOCK_Closed;
    Driver->TickDispatch(0.5f);
    ASSERT_EQ(Driver->ClientConnections.Num(), 1);
    EXPECT_EQ(Driver->ClientConnections(0), Server);
    EXPECT_EQ(Driver->Time, 0.5);

    Client->State = USOCK_Closed;
    Pair->ClientDriver->TickDispatch(0.5f);
    // A client keeps its closed connection, so its owner can still see the state and deal with it.
    EXPECT_EQ(Pair->ClientDriver->ServerConnection, Client);
}

TEST_F(NetConnection, SocketsListsEachConnectionAndItsChannels)
{
    Server->CreateChannel(CHTYPE_Control, 1, 0);
    FStringOutputDevice Ar;
    EXPECT_TRUE(Pair->ServerDriver->Exec("SOCKETS", Ar));
    const FString Expected = FString::Printf("Connections:   Client 127.0.0.1 state: Open      Channel 0: %s",
                                             *Server->ChannelAt(0)->Describe());
    EXPECT_STREQ(*Ar, *Expected);
    // The command has to match as a whole word; a shortened one is reported as not handled.
    EXPECT_FALSE(Pair->ServerDriver->Exec("SOCKET", Ar));

    // No clients: only the heading.
    Pair->ServerDriver->ClientConnections.Empty();
    FStringOutputDevice Alone;
    Pair->ServerDriver->Exec("SOCKETS", Alone);
    EXPECT_STREQ(*Alone, "Connections:");
    // Emptying the list did not delete the connection. It is put back so that the driver finds it
    // again when the pair is torn down.
    Pair->ServerDriver->ClientConnections.AddItem(Server);
}

TEST_F(NetConnection, ADestroyedActorsChannelIsClosedOnEveryConnection)
{
    ALevelTestActor* const Actor = (ALevelTestActor*)Level->SpawnActor(ALevelTestActor::StaticClass());
    ASSERT_NE(Actor, nullptr);
    Actor->bNetTemporary = 1;
    UActorChannel* const Channel = (UActorChannel*)Server->CreateChannel(CHTYPE_Actor, 1, 5);
    // Channel and actor are linked in both directions by hand, which stands in for having
    // replicated the actor. The lookup from actor to channel is the one its destruction depends
    // on.
    Channel->Actor = Actor;
    Server->ActorChannels.Set(Actor, Channel);
    Server->SentTemporaries.AddItem(Actor);
    // The same actor is listed twice, so removing just the first match would leave a pointer to a
    // destroyed actor.
    Server->SentTemporaries.AddItem(Actor);
    Level->NetDriver = Pair->ServerDriver;
    Level->DestroyActor(Actor);
    // The level gets the driver only for this call. TearDown deletes the pair before the level,
    // which must not be left with a dangling pointer.
    Level->NetDriver = nullptr;
    EXPECT_EQ(Server->SentTemporaries.Num(), 0);
    // The channel is closing and not gone, as the other side still has to acknowledge its closing
    // bunch.
    EXPECT_TRUE(Channel->Closing);
}

TEST_F(NetConnection, TheLevelTickDispatchesFirstAndFlushesLast)
{
    Level->NetDriver = Pair->ServerDriver;
    // The bunch is queued before the tick starts, so the one packet seen afterwards must come from
    // the flush within that tick.
    SendByte(Server, 3);
    Level->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(Pair->ServerDriver->DispatchCount, 1);
    EXPECT_EQ(Pair->ServerDriver->FlushCount, 1);
    EXPECT_EQ(Server->Sent.Num(), 1) << "the frame's bunch went out";
    EXPECT_NEAR(Pair->ServerDriver->Time, 0.1, 1e-6);
    Level->NetDriver = nullptr;
}

TEST_F(NetConnection, APlayerOnALinkLeavesThroughItsControlChannel)
{
    APlayerController* const Controller =
        (APlayerController*)Level->SpawnActor(APlayerController::StaticClass());
    ASSERT_NE(Controller, nullptr);
    Controller->Role = ROLE_Authority;
    // The connection itself acts as the controller's player, which is how the level recognises a
    // player who is on a link.
    Controller->Player = Server;
    Server->CreateChannel(CHTYPE_Control, 1, 0);
    // The refusal only starts the departure: the controller stays alive while the control channel
    // closes.
    EXPECT_FALSE(Level->DestroyActor(Controller));
    EXPECT_FALSE(Controller->bDeleteMe);
    EXPECT_TRUE(Server->ChannelAt(0)->Closing);

    // A closed link leaves it too: the connection's teardown takes it.
    Server->State = USOCK_Closed;
    EXPECT_FALSE(Level->DestroyActor(Controller));
    // Unlinked before teardown, so that neither the level nor the connection follows the other's
    // pointer once one of them is gone.
    Controller->Player = nullptr;
}

TEST_F(NetConnection, TheClientsOwnControllerTakesTheViewportAndOpensTheLink)
{
    ALevelTestPlayer* const Local = SeatViewportPlayer();
    UViewport* const Viewport = Cast<UViewport>(Local->Player);
    ASSERT_NE(Viewport, nullptr);
    ALevelTestPlayer* const Arrived = Spawn<ALevelTestPlayer>();
    Client->CreateChannel(CHTYPE_Control, 1, 0);
    // The state, the speed and the level action are given values that differ from the expected
    // results, so each check below proves a change and not a default.
    Client->State = USOCK_Pending;
    Client->CurrentNetSpeed = 5000;
    Info->LevelAction = 2;

    Client->HandleClientPlayer(Arrived);
    // The viewport is moved, not shared: the old controller loses it as the arriving one gains it.
    EXPECT_EQ(Local->Player, nullptr);
    EXPECT_EQ(Arrived->Player, Viewport);
    EXPECT_EQ(Viewport->CurrentNetSpeed, 5000);
    EXPECT_EQ(Arrived->Role, ROLE_AutonomousProxy);
    EXPECT_EQ(Arrived->ShowFlags, 0x334CC80C);
    EXPECT_EQ(Arrived->RendMap, 5);
    EXPECT_EQ(Info->LevelAction, 0);
    EXPECT_EQ(Client->State, USOCK_Open);
    EXPECT_EQ(Client->Actor, Arrived);
    // The handover has only queued its line on the control channel; this tick takes it to the
    // server.
    Pair->Tick();
    ASSERT_EQ(Pair->ServerNotify.Texts.Num(), 1);
    EXPECT_STREQ(*Pair->ServerNotify.Texts(0), "OPENVOICE 1");
    // Both links are cut so that destroying the connection does not reach for a controller the
    // level owns.
    Arrived->Player = nullptr;
    Client->Actor = nullptr;
}
