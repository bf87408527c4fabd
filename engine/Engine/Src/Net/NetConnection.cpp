/*=============================================================================
    NetConnection.cpp: one end of a link: packets out and in, their
    acknowledgements, loss and lag, the byte budget, keep-alive and
    time-out, and the control lines a connection sends itself.
=============================================================================*/
#include "Bunch.h"
#include "Channel.h"
#include "GameStateClasses.h"
#include "NetConnection.h"
#include "PackageMapLevel.h"
#include "NetObjects.h"
#include "NetUrlOptions.h"
#include "NetScriptFields.h"
#include "Download.h"
#include "EngineNames.h"
#include "Client.h"
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"

// Turns bunches from channels into numbered packets and incoming packets back into bunches.
// SendRawBunch and SendAck append to one shared buffer, Out; PreSend makes room, and FlushNet ends
// the packet, sends it and advances OutPacketId. ReceivedRawPacket strips the end marker, and
// ReceivedPacket acknowledges the packet, hands bunches to channels and passes acks to
// ReceivedAckItem. Tick has to run regularly, since it pays down the byte budget, checks the
// time-out, ticks the channels and flushes. MaxPacket must be set and InitOut called before
// anything is sent.
IMPLEMENT_CLASS(UNetConnection)

enum
{
    ACK_Bits          = 15,     // IsAck and the acknowledged id
    ACK_ListCapacity  = 32,
};

static const FLOAT STAT_HeavyLossPercent = 20.f;
static const FLOAT NET_PendingDestroyTimeout = 5.f;
static const FLOAT NET_StartLag = 9999.f;
// What the client's controller is given to draw the game through a link.
static const INT CLIENT_ShowFlags = 0x334CC80C;
static const INT CLIENT_RendMap = 5;

// Gives the distance from Reference to Value on a counter that wraps at Max, from -Max/2 to Max/2
// - 1. The mask works only if Max is a power of two. With Max 1024, Value 2 and Reference 1023, (2
// - 1023 + 512) & 1023 = 515, and 515 - 512 = 3.
INT BestSignedDifference(INT Value, INT Reference, INT Max)
{
    return ((Value - Reference + Max / 2) & (Max - 1)) - Max / 2;
}

// Rebuilds a full id from its wrapped form by taking the candidate nearest to Reference: with Max
// 1024, a received 2 after 1023 becomes 1026. An id half a cycle or more ahead would be read as an
// old one.
INT MakeRelative(INT Value, INT Reference, INT Max)
{
    return Reference + BestSignedDifference(Value, Reference, Max);
}

/*-----------------------------------------------------------------------------
    Construction.
-----------------------------------------------------------------------------*/

void UNetConnection::InitMembers()
{
    Driver = nullptr;
    State = USOCK_Invalid;
    PackageMap = nullptr;
    ProtocolVersion = NET_ProtocolVersion;
    MaxPacket = 0;
    PacketOverhead = 0;
    InternalAck = 0;
    Challenge = 0;
    NegotiatedVer = NET_MinNegotiatedVersion;
    UserFlags = 0;
    LastReceiveTime = LastSendTime = LastTickTime = LastRepTime = 0.0;
    QueuedBytes = 0;
    TickCount = 0;
    PassedChallenge = 0;
    LastStart = LastEnd = FBitWriterMark();
    AllowMerge = 0;
    TimeSensitive = 0;
    LastOutBunch = nullptr;
    StatUpdateTime = 0.0;
    StatPeriod = 1.f;
    InRate = OutRate = InPackets = OutPackets = InBunches = OutBunches = 0.f;
    InLoss = OutLoss = InOrder = OutOrder = 0.f;
    BestLag = AvgLag = LagAcc = BestLagAcc = NET_StartLag;
    InLossAcc = OutLossAcc = InPktAcc = OutPktAcc = InBunAcc = OutBunAcc = 0;
    InByteAcc = OutByteAcc = InOrdAcc = OutOrdAcc = LagCount = HighLossCount = 0;
    CumulativeTime = AverageFrameTime = 0.0;
    CountedFrames = 0;
    appMemset(OutLagTime, 0, sizeof(OutLagTime));
    for (INT& Id : OutLagPacketId)
        Id = INDEX_NONE;
    // One before the first id, so packet 0 counts as new with no loss ahead of it. OutAckPacketId
    // starts the same way for acknowledgements.
    InPacketId = INDEX_NONE;
    OutPacketId = 0;
    OutAckPacketId = INDEX_NONE;
    appMemset(Channels, 0, sizeof(Channels));
    appMemset(OutReliable, 0, sizeof(OutReliable));
    appMemset(InReliable, 0, sizeof(InReliable));
    appMemset(PendingOutRec, 0, sizeof(PendingOutRec));
    VoiceChannel = nullptr;
    Download = nullptr;
    bWelcomed = 0;
    CurrentPackageCount = ExpectedPackageCount = FinalPackageCount = 0;
    Viewer = nullptr;
    PktLoss = PktOrder = PktDup = PktLag = PktLagVariance = 0;
}

UNetConnection::UNetConnection()
    : LastOut(this), Out(0)
{
    InitMembers();
}

// Out starts with no room. The driver sets MaxPacket afterwards and calls InitOut, as
// ULoopbackNetDriver::AddConnection does.
UNetConnection::UNetConnection(UNetDriver* InDriver, const FURL& InURL)
    : URL(InURL), LastOut(this), Out(0)
{
    InitMembers();
    Driver = InDriver;
    // Starting from the driver's clock instead of zero keeps a connection made late in a session
    // from timing out in its first Tick.
    LastReceiveTime = LastSendTime = LastTickTime = StatUpdateTime = Driver->Time;

    const TCHAR* const CmdLine = appCmdLine();
    // SendPacket reads these: loss and duplication are percentages, lag and its variance are
    // milliseconds, and PktOrder is only tested for being nonzero.
    Parse(CmdLine, "PktLoss=", PktLoss);
    Parse(CmdLine, "PktOrder=", PktOrder);
    Parse(CmdLine, "PktDup=", PktDup);
    Parse(CmdLine, "PktLag=", PktLag);
    Parse(CmdLine, "PktLagVariance=", PktLagVariance);

    UPlayer* const Defaults = (UPlayer*)UPlayer::StaticClass()->GetDefaultObject();
    const INT Configured = !Defaults ? 0 : URL.HasOption("LAN") ? Defaults->ConfiguredLanSpeed
                                                                 : Defaults->ConfiguredInternetSpeed;
    // Zero means not configured and takes the default; other values are raised to NET_MinSpeed if
    // they are lower.
    CurrentNetSpeed = Configured == 0 ? NET_DefaultSpeed : Max<INT>(Configured, NET_MinSpeed);

    UPackageMapLevel* const Map = ConstructObject<UPackageMapLevel>(UPackageMapLevel::StaticClass(), GetTransientPackage());
    Map->Connection = this;
    PackageMap = Map;

    // Each redirect becomes one download source. With at least one here, DownloadInfo is not
    // empty, so ReceiveFile does not add the channel download by itself.
    for (INT i = 0; i < Driver->ClientRedirectURLs.Num(); i++)
    {
        FDownloadInfo& Info = DownloadInfo(DownloadInfo.AddZeroed());
        Info.ClassName = "IpDrv.HTTPDownload";
        // Class may stay null when it cannot be loaded; ReceiveFile tests it before use.
        Info.Class = StaticLoadClass(UObject::StaticClass(), nullptr, *Info.ClassName, nullptr, LoadFlags_NoWarning, nullptr);
        Info.Params = Driver->ClientRedirectURLs(i);
        Info.Compression = 1;
    }
}

void UNetConnection::InitOut()
{
    // The size is in bits. The new writer is empty, so FlushNet also uses this to start the next
    // packet.
    Out = FBitWriter(MaxPacket * 8);
}

/*-----------------------------------------------------------------------------
    Packets out.
-----------------------------------------------------------------------------*/

void UNetConnection::PreSend(INT SizeBits)
{
    const INT MaxBits = MaxPacket * 8;
    // The extra bit is for the end marker that FlushNet adds. With MaxPacket 512 the limit is 4096
    // bits: with 4000 in the buffer, 95 more still fit, while 96 force a flush first.
    if (Out.GetNumBits() + SizeBits + 1 > MaxBits)
        FlushNet();
    // The packet id leads the packet and is written with its first content. A flush just above
    // leaves the buffer empty, so the new packet gets its id here.
    if (Out.GetNumBits() == 0)
        Out.WriteInt((DWORD)(OutPacketId & (MAX_PACKETID - 1)), MAX_PACKETID);
    if (Out.GetNumBits() + SizeBits + 1 > MaxBits)
        GError->Logf("PreSend overflowed: %i+%i>%i", Out.GetNumBits(), SizeBits, MaxBits);
}

void UNetConnection::PostSend()
{
    if (Out.GetNumBits() == MaxPacket * 8)
        FlushNet();
}

// The header fields go out in the order in which ReceivedPacket reads them, so a change to one
// side has to be made in the other as well.
INT UNetConnection::SendRawBunch(FOutBunch& Bunch, UBOOL InAllowMerge)
{
    TimeSensitive = 1;
    OutBunAcc++;

    FBitWriter Header(MAX_BUNCH_HEADER_BITS);
    // A 0 bit announces a bunch; SendAck writes a 1 for an acknowledgement.
    Header.WriteBit(0);
    const BYTE bControl = Bunch.bOpen || Bunch.bClose;
    Header.WriteBit(bControl);
    if (bControl)
    {
        Header.WriteBit(Bunch.bOpen);
        Header.WriteBit(Bunch.bClose);
    }
    Header.WriteBit(Bunch.bReliable);
    Header.WriteInt((DWORD)Bunch.ChIndex, MAX_CHANNELS);
    // Only the wrapped sequence is sent; the receiver restores the full number with MakeRelative.
    if (Bunch.bReliable)
        Header.WriteInt((DWORD)(Bunch.ChSequence & (MAX_CHSEQUENCE - 1)), MAX_CHSEQUENCE);
    // An unreliable bunch that opens nothing carries no type, and the receiver takes it as
    // CHTYPE_None.
    if (Bunch.bReliable || Bunch.bOpen)
        Header.WriteInt((DWORD)Bunch.ChType, CHTYPE_MAX);
    // The width of this field follows from MaxPacket, so both ends need the same MaxPacket to read
    // the header alike.
    Header.WriteInt((DWORD)Bunch.GetNumBits(), (DWORD)(MaxPacket * 8));
    check(!Header.IsError());

    PreSend(Header.GetNumBits() + Bunch.GetNumBits());
    AllowMerge = InAllowMerge;
    // Has to follow PreSend, which may flush and so move on to the next packet id. ReceivedAckItem
    // later matches acknowledgements against this value.
    Bunch.PacketId = OutPacketId;
    Bunch.Time = Driver->Time;
    LastStart = FBitWriterMark(Out);
    Out.SerializeBits(Header.GetData(), Header.GetNumBits());
    Out.SerializeBits(Bunch.GetData(), Bunch.GetNumBits());
    const INT PacketId = Bunch.PacketId;
    PostSend();
    return PacketId;
}

void UNetConnection::SendAck(INT AckPacketId, UBOOL FirstTime)
{
    // With InternalAck, Tick marks the bunches as acknowledged itself, so no ack bits are needed.
    if (InternalAck)
        return;
    if (FirstTime)
    {
        // Each acknowledgement goes twice: in this packet and in the next one.
        const TArray<INT> Resend = ResendAcks;
        // These inner calls pass FirstTime as 0, so they neither queue the ids again nor recurse
        // further. The loop runs over a copy because a flush inside SendAck adds to ResendAcks.
        for (INT i = 0; i < Resend.Num(); i++)
            SendAck(Resend(i), 0);
        ResendAcks.Empty(ACK_ListCapacity);
        QueuedAcks.AddItem(AckPacketId);
    }
    PreSend(ACK_Bits);
    Out.WriteBit(1);
    Out.WriteInt((DWORD)(AckPacketId & (MAX_PACKETID - 1)), MAX_PACKETID);
    AllowMerge = 0;
    PostSend();
}

void UNetConnection::CloseControlChannel()
{
    if (Channels[0])
        Channels[0]->Close();
    // Flushed right away so that the close does not wait for the next Tick.
    FlushNet();
}

void UNetConnection::FlushNet()
{
    LastEnd = FBitWriterMark();
    TimeSensitive = 0;

    // A server sends no keep-alive to a client that has not answered its challenge.
    const UBOOL bKeepAlive = Driver->Time - LastSendTime > Driver->KeepAliveTime
                             && (Driver->ServerConnection || PassedChallenge || Driver->DisableKSecFix);
    if (Out.GetNumBits() || bKeepAlive)
    {
        // An empty keep-alive still needs its packet id, since the receiver reads one before
        // anything else.
        if (!Out.GetNumBits())
            PreSend(0);
        // The 1 marks the end of the content and zeros fill up the byte: 20 bits of content become
        // 21 with the marker and 24 with the padding. ReceivedRawPacket looks for that last 1.
        Out.WriteBit(1);
        while (Out.GetNumBits() & 7)
            Out.WriteBit(0);

        TArray<BYTE> Packet;
        Packet.Add(Out.GetNumBytes());
        appMemcpy(Packet.GetData(), Out.GetData(), Out.GetNumBytes());
        SendPacket(Packet);

        // Send times live in a ring of LAG_SLOTS entries. The id is stored beside the time so that
        // ReceivedAckItem can tell when a slot has been taken over by a later packet.
        const INT Slot = OutPacketId & (LAG_SLOTS - 1);
        OutLagPacketId[Slot] = OutPacketId;
        OutLagTime[Slot] = Driver->Time;
        OutPacketId++;
        OutPktAcc++;
        LastSendTime = Driver->Time;
        // The overhead counts against the budget too; Tick pays the balance down by the bandwidth.
        QueuedBytes += Packet.Num() + PacketOverhead;
        OutByteAcc += Packet.Num() + PacketOverhead;
        InitOut();
    }

    // Acks written for the first time move to ResendAcks here, which makes them due for their
    // second sending in a later packet.
    for (INT i = 0; i < QueuedAcks.Num(); i++)
        ResendAcks.AddItem(QueuedAcks(i));
    QueuedAcks.Empty(ACK_ListCapacity);
}

// Under simulated conditions a packet may be lost, held back, reordered or doubled.
void UNetConnection::SendPacket(TArray<BYTE>& Packet)
{
    // On each send, every held packet, the new one included, has about an even chance to leave,
    // and this mixes the order. The loss test comes only on release. When PktOrder is set, the
    // PktLag branch is not reached.
    if (PktOrder)
    {
        DelayedPacket& Held = Delayed(Delayed.AddZeroed());
        Held.Data = Packet;
        for (INT i = Delayed.Num() - 1; i >= 0; i--)
        {
            if (appFrand() <= 0.5f)
                continue;
            if (!PktLoss || 100.f * appFrand() > PktLoss)
                LowLevelSend(Delayed(i).Data.GetData(), Delayed(i).Data.Num());
            Delayed.Remove(i);
        }
    }
    else if (PktLag)
    {
        if (!PktLoss || 100.f * appFrand() > PktLoss)
        {
            DelayedPacket& Held = Delayed(Delayed.AddZeroed());
            Held.Data = Packet;
            // A PktLag of 100 with a PktLagVariance of 20 holds the packet for 80 to 120
            // milliseconds; Tick sends it once that time has passed.
            Held.SendTime = appSeconds() + (PktLag + 2.f * (appFrand() - 0.5f) * PktLagVariance) / 1000.f;
        }
    }
    else if (!PktLoss || 100.f * appFrand() >= PktLoss)
    {
        LowLevelSend(Packet.GetData(), Packet.Num());
        if (PktDup && 100.f * appFrand() < PktDup)
            LowLevelSend(Packet.GetData(), Packet.Num());
    }
}

/*-----------------------------------------------------------------------------
    Packets in.
-----------------------------------------------------------------------------*/

void UNetConnection::ReceivedRawPacket(void* InData, INT Count)
{
    const BYTE* const Data = (const BYTE*)InData;
    InPktAcc++;
    InByteAcc += Count + PacketOverhead;
    // The end marker is the highest set bit of the last byte; a count whose
    // bits would not fit an int is no packet of ours.
    if (Count <= 0 || Count > MAXINT / 8 || !Data[Count - 1])
        return;
    // Three bytes whose last is 0x10 start at 23 bits; three shifts bring the marker to 0x80 and
    // leave 20, the content without its marker. The loop ends only because a last byte of zero was
    // turned away above.
    INT NumBits = Count * 8 - 1;
    for (BYTE Last = Data[Count - 1]; !(Last & 0x80); Last <<= 1)
        NumBits--;
    FBitReader Reader(Data, NumBits);
    ReceivedPacket(Reader);
}

void UNetConnection::ReceivedPacket(FBitReader& Reader)
{
    AssertValid();
    if (Reader.IsError())
        return;
    // Pushes back the time-out in Tick, even if the bunches in this packet are dropped later.
    LastReceiveTime = Driver->Time;

    const INT PacketId = MakeRelative((INT)Reader.ReadInt(MAX_PACKETID), InPacketId, MAX_PACKETID);
    if (PacketId > InPacketId)
    {
        // After packet 10, id 13 counts 11 and 12 as lost. If they turn up later they count as out
        // of order, but the loss is not taken back.
        InLossAcc += PacketId - InPacketId - 1;
        InPacketId = PacketId;
    }
    else
        InOrdAcc++;
    // Sent before the content is read, so the ack means that the packet arrived, not that each
    // bunch in it was accepted.
    SendAck(PacketId, 1);

    while (!Reader.AtEnd() && State != USOCK_Closed)
    {
        const BYTE IsAck = Reader.ReadBit();
        if (Reader.IsError())
            return;
        if (IsAck)
        {
            const INT AckPacketId = MakeRelative((INT)Reader.ReadInt(MAX_PACKETID), OutAckPacketId, MAX_PACKETID);
            if (Reader.IsError())
                return;
            ReceivedAckItem(AckPacketId);
            continue;
        }

        FInBunch Bunch(this);
        Bunch.PacketId = PacketId;
        const BYTE bControl = Reader.ReadBit();
        Bunch.bOpen = bControl ? Reader.ReadBit() : 0;
        Bunch.bClose = bControl ? Reader.ReadBit() : 0;
        Bunch.bReliable = Reader.ReadBit();
        // Below MAX_CHANNELS by its encoding, whatever the bits.
        Bunch.ChIndex = (INT)Reader.ReadInt(MAX_CHANNELS);
        // The sequence is restored relative to the last reliable one received on this channel, so
        // ChIndex has to be read first.
        Bunch.ChSequence = Bunch.bReliable ? MakeRelative((INT)Reader.ReadInt(MAX_CHSEQUENCE), InReliable[Bunch.ChIndex],
                                                          MAX_CHSEQUENCE)
                                           : 0;
        Bunch.ChType = Bunch.bReliable || Bunch.bOpen ? (INT)Reader.ReadInt(CHTYPE_MAX) : CHTYPE_None;
        const INT DataBits = (INT)Reader.ReadInt((DWORD)(MaxPacket * 8));
        if (Reader.IsError())
            return;
        Bunch.SetData(Reader, DataBits);
        if (Reader.IsError())
            return;

        UChannel* Channel = Channels[Bunch.ChIndex];
        // Nothing but the control channel opens a link.
        if (!Channel && !Channels[0] && (Bunch.ChIndex != 0 || Bunch.ChType != CHTYPE_Control))
            return;
        // Repeats of reliable bunches end here: with 7 as the last sequence received, 7 and below
        // are old, while 8 and above go on to the channel.
        if (Bunch.bReliable && Bunch.ChSequence <= InReliable[Bunch.ChIndex])
            continue;
        // An unreliable bunch needs a channel whose opening packet is known, unless it both opens
        // and closes the channel by itself.
        if (!Bunch.bReliable && !(Bunch.bOpen && Bunch.bClose) && (!Channel || Channel->OpenPacketId == INDEX_NONE))
            continue;

        if (!Channel)
        {
            if (!UChannel::IsKnownChannelType(Bunch.ChType))
                return;
            Channel = CreateChannel(Bunch.ChType, 0, Bunch.ChIndex);
            // The channel is created before the question is asked, because the notify judges the
            // channel object. On refusal a reliable close goes out at once and the channel is
            // deleted; a refused channel 0 also ends the link.
            if (!Driver->Notify || !Driver->Notify->NotifyAcceptingChannel(Channel))
            {
                FOutBunch CloseBunch(Channel, 1);
                CloseBunch.bReliable = 1;
                Channel->SendBunch(&CloseBunch, 0);
                FlushNet();
                delete Channel;
                if (Bunch.ChIndex == 0)
                    State = USOCK_Closed;
                continue;
            }
        }
        if (Bunch.bOpen)
        {
            Channel->OpenAcked = 1;
            Channel->OpenPacketId = PacketId;
        }
        // Channel is not touched after this call, so handling the bunch may end the channel.
        Channel->ReceivedRawBunch(Bunch);
        InBunAcc++;
        // A server closes a client that sent corrupt data.
        if (!Driver->ServerConnection && Bunch.IsCriticalError())
            State = USOCK_Closed;
    }
}

// An acknowledgement from the peer. Ids it skipped count as lost and are
// negatively acknowledged, but only ids this side has sent: an ack from the
// future is corrupt, and a jump can cost no more naks than packets went out.
void UNetConnection::ReceivedAckItem(INT AckPacketId)
{
    if (AckPacketId >= OutPacketId)
        return;
    // With 10 as the last ack, an ack for 13 first naks 11 and 12, then moves OutAckPacketId to
    // 13. A late ack for 11 skips this block but still marks matching bunches below.
    if (AckPacketId > OutAckPacketId)
    {
        for (INT NakPacketId = OutAckPacketId + 1; NakPacketId < AckPacketId; NakPacketId++)
        {
            OutLossAcc++;
            for (INT i = OpenChannels.Num() - 1; i >= 0; i--)
            {
                // The list may shrink while a nak is handled, so the index is checked again before
                // use.
                if (i >= OpenChannels.Num())
                    continue;
                UChannel* const Channel = OpenChannels(i);
                Channel->ReceivedNak(NakPacketId);
                if (Channel->OpenPacketId == NakPacketId)
                    Channel->ReceivedAcks();
            }
        }
        OutAckPacketId = AckPacketId;
    }

    const INT Slot = AckPacketId & (LAG_SLOTS - 1);
    if (OutLagPacketId[Slot] == AckPacketId)
    {
        // Half a frame is taken off the measured time: 0.110 seconds at a frame time of 0.020
        // counts as 0.100.
        LagAcc += (FLOAT)(Driver->Time - OutLagTime[Slot] - GDeltaTime * 0.5f);
        LagCount++;
    }

    for (INT i = OpenChannels.Num() - 1; i >= 0; i--)
    {
        if (i >= OpenChannels.Num())
            continue;
        UChannel* const Channel = OpenChannels(i);
        // The whole list is searched because one packet can carry several bunches of the same
        // channel.
        for (FOutBunch* Bunch = Channel->OutRec; Bunch; Bunch = Bunch->Next)
            if (Bunch->PacketId == AckPacketId)
            {
                Bunch->ReceivedAck = 1;
                if (Bunch->bOpen)
                    Channel->OpenAcked = 1;
            }
        if (Channel->OpenPacketId == AckPacketId)
            Channel->OpenAcked = 1;
        Channel->ReceivedAcks();
    }
}

/*-----------------------------------------------------------------------------
    The frame.
-----------------------------------------------------------------------------*/

void UNetConnection::UpdateStatistics()
{
    // Tick calls this only after more than StatPeriod has passed, which starts at 1 second, so the
    // divisor is not zero.
    const FLOAT RealTime = (FLOAT)(Driver->Time - StatUpdateTime);
    InRate = InByteAcc / RealTime;
    OutRate = OutByteAcc / RealTime;
    InPackets = InPktAcc / RealTime;
    OutPackets = OutPktAcc / RealTime;
    InBunches = InBunAcc / RealTime;
    OutBunches = OutBunAcc / RealTime;
    InOrder = InOrdAcc / RealTime;
    OutOrder = OutOrdAcc / RealTime;
    OutLoss = 100.f * OutLossAcc / Max(OutPackets, 1.f);
    // Lost packets are added to the received ones to estimate what was sent: 90 received and 10
    // lost give 100 * 10 / 100 = 10 percent.
    InLoss = 100.f * InLossAcc / Max(InPackets + InLossAcc, 1.f);
    if (LagCount)
        AvgLag = LagAcc / LagCount;
    BestLag = AvgLag;
    // Counts heavy-loss periods in a row; one period at or below the limit in both directions sets
    // it back to 0.
    HighLossCount = OutLoss > STAT_HeavyLossPercent || InLoss > STAT_HeavyLossPercent ? HighLossCount + 1 : 0;

    if (Actor)
    {
        const FLOAT MaxLoss = Max(InLoss, OutLoss);
        if (Actor->myHUD)
        {
            // Loss is added to the lag as a penalty: 50 percent adds 0.6, so a lag above about 0.2
            // seconds is already bad. The second test scales the speed by what gets through, so at
            // 50 percent loss a speed below 4000 is bad.
            const UBOOL bBadLink = BestLag + 1.2f * 0.01f * MaxLoss > 0.8f
                                   || (1.f - 0.01f * MaxLoss) * CurrentNetSpeed < 2000.f;
            // Fewer than 2 incoming packets per second raise the alert whatever the other tests
            // say, even on a link with InternalAck.
            Actor->myHUD->bShowBadConnectionAlert =
                (!InternalAck && bBadLink && ActorChannels.FindRef(Actor) != nullptr) || InPackets < 2.f;
        }
        if (Actor->PlayerReplicationInfo)
            Actor->PlayerReplicationInfo->PacketLoss = (BYTE)(INT)MaxLoss;
    }

    // AvgLag is not reset with the counters, so a period without a timed ack goes on showing the
    // last known lag.
    LagAcc = 0.f;
    BestLagAcc = NET_StartLag;
    InLossAcc = OutLossAcc = InPktAcc = OutPktAcc = InBunAcc = OutBunAcc = 0;
    InByteAcc = OutByteAcc = InOrdAcc = OutOrdAcc = LagCount = 0;
    StatUpdateTime = Driver->Time;
}

void UNetConnection::Tick()
{
    AssertValid();

    if (PktLag)
    {
        const DOUBLE Now = appSeconds();
        for (INT i = 0; i < Delayed.Num(); i++)
            if (Now > Delayed(i).SendTime)
            {
                LowLevelSend(Delayed(i).Data.GetData(), Delayed(i).Data.Num());
                // The index steps back with the removal, so the packet that moves into this place
                // is not skipped.
                Delayed.Remove(i--);
            }
    }

    CumulativeTime += GDeltaTime;
    CountedFrames++;
    if (CumulativeTime > 1.0)
    {
        AverageFrameTime = CumulativeTime / CountedFrames;
        CumulativeTime = 0.0;
        CountedFrames = 0;
    }

    // A link that needs no acknowledgements has everything it sent acknowledged.
    if (InternalAck)
    {
        // Keeps the time-out below from closing such a link when nothing arrives on it.
        LastReceiveTime = Driver->Time;
        for (INT i = OpenChannels.Num() - 1; i >= 0; i--)
        {
            if (i >= OpenChannels.Num())
                continue;
            UChannel* const Channel = OpenChannels(i);
            for (FOutBunch* Bunch = Channel->OutRec; Bunch; Bunch = Bunch->Next)
                Bunch->ReceivedAck = 1;
            Channel->OpenAcked = 1;
            Channel->ReceivedAcks();
        }
    }

    if (Driver->Time - StatUpdateTime > StatPeriod)
        UpdateStatistics();

    // The byte budget: an idle link saves at most two ticks of bandwidth.
    const FLOAT DeltaTime = (FLOAT)(Driver->Time - LastTickTime);
    LastTickTime = Driver->Time;
    // At a speed of 10000 and a tick of 0.05 seconds, 500 bytes are paid off, and the balance
    // stops at -1000.
    QueuedBytes -= (INT)(CurrentNetSpeed * DeltaTime);
    const FLOAT AllowedLag = 2.f * CurrentNetSpeed * DeltaTime;
    if (QueuedBytes < -AllowedLag)
        QueuedBytes = (INT)-AllowedLag;

    // The initial time-out holds until the link is past pending and has a player that is being
    // destroyed or asks for the short time-out. If both apply, destruction wins with 5 seconds.
    FLOAT Timeout = Driver->InitialConnectTimeout;
    const UBOOL bPendingDestroy = Actor && NetScript::ScriptBool(Actor, "bPendingDestroy");
    if (State != USOCK_Pending && Actor && (bPendingDestroy || Actor->bShortConnectTimeOut))
        Timeout = bPendingDestroy ? NET_PendingDestroyTimeout : Driver->ConnectionTimeout;
    if (Driver->Time - LastReceiveTime > Timeout)
        State = USOCK_Closed;
    else
    {
        // Runs from the end and rechecks the index, so channels removed during a Tick cannot push
        // it out of range.
        for (INT i = OpenChannels.Num() - 1; i >= 0; i--)
            if (i < OpenChannels.Num())
                OpenChannels(i)->Tick();
        // The control channel went after it was used: the link is over.
        if (!Channels[0] && (OutReliable[0] || InReliable[0]))
            State = USOCK_Closed;
    }

    const TArray<INT> Resend = ResendAcks;
    // Emptied before the loop, because SendAck may flush and FlushNet then adds new entries that
    // must be kept for the next round.
    ResendAcks.Empty(ACK_ListCapacity);
    for (INT i = 0; i < Resend.Num(); i++)
        SendAck(Resend(i), 0);

    if (TimeSensitive || Driver->Time - LastSendTime > Driver->KeepAliveTime)
        FlushNet();

    if (Download)
        Download->Tick();
}

INT UNetConnection::IsNetReady(UBOOL Saturate)
{
    // Makes the sum below exactly 0: the link counts as ready now, but the budget is used up as
    // soon as more is written.
    if (Saturate)
        QueuedBytes = -Out.GetNumBytes();
    return QueuedBytes + Out.GetNumBytes() <= 0;
}

/*-----------------------------------------------------------------------------
    Channels.
-----------------------------------------------------------------------------*/

UChannel* UNetConnection::CreateChannel(INT ChType, UBOOL bOpenedLocally, INT ChIndex)
{
    AssertValid();
    if (!UChannel::IsKnownChannelType(ChType))
        return nullptr;
    if (ChIndex == INDEX_NONE)
    {
        // Only the control channel ever takes index 0.
        for (ChIndex = ChType == CHTYPE_Control ? 0 : 1; ChIndex < MAX_CHANNELS && Channels[ChIndex]; ChIndex++)
            ;
        if (ChIndex == MAX_CHANNELS)
            return nullptr;
    }
    // An index given by the caller must name a free slot, because the entry is overwritten below.
    // ReceivedPacket passes only an index whose slot it has found empty.
    if (ChIndex < 0 || ChIndex >= MAX_CHANNELS)
        return nullptr;
    UChannel* const Channel = ConstructObject<UChannel>(UChannel::ChannelClasses[ChType], GetTransientPackage());
    Channel->Init(this, ChIndex, bOpenedLocally);
    Channels[ChIndex] = Channel;
    OpenChannels.AddItem(Channel);
    return Channel;
}

/*-----------------------------------------------------------------------------
    Control lines the connection sends itself.
-----------------------------------------------------------------------------*/

// The package's file name without any folder.
static FString BareFileName(const FString& Path)
{
    // Name moves to just after each separator, so the last one decides: "../System/Core.u" gives
    // "Core.u". A path without a separator comes back whole, and one that ends in a separator
    // gives an empty string.
    const TCHAR* Name = *Path;
    for (const TCHAR* C = *Path; *C; C++)
        if (*C == '/' || *C == '\\' || *C == ':')
            Name = C + 1;
    return FString(Name);
}

// The URL a client asked for without its passwords: script is never shown them.
static FString WithoutPasswords(const FString& RequestURL)
{
    FURL URL(nullptr, *RequestURL, TRAVEL_Absolute);
    RemoveOptionsFrom(URL, "PASSWORD=", 0);
    return URL.String();
}

// The parameters a download manager is announced with; the game's mutators
// may change those of the HTTP download or keep it from being announced.
static UBOOL DownloadParams(UNetConnection* Connection, ULevel* Level, UClass* Class, FString& Params)
{
    Params = ((UDownload*)Class->GetDefaultObject())->DownloadParams;
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    AMutator* const Mutator = Info && Info->Game ? Info->Game->BaseMutator : nullptr;
    if (appStricmp(Class->GetName(), "HTTPDownload") != 0 || !Mutator)
        return 1;
    // This struct is the parameter block of the script event, so its fields have to match the
    // event's parameters in order and type. ReturnValue starts as 1, which announces the download
    // unless the event changes it.
    struct { FString RemoteAddress, RequestURL, Params; UBOOL ReturnValue; } Parms
        = { Connection->LowLevelGetRemoteAddress(), WithoutPasswords(Connection->RequestURL), Params, 1 };
    Mutator->SendEvent(ENGINE_OverrideDownload, &Parms, 0);
    Params = Parms.Params;
    return Parms.ReturnValue;
}

void UNetConnection::SendPackageMap(ULevel* Level)
{
    for (INT i = 0; i < PackageMap->List.Num(); i++)
    {
        const FPackageInfo& Info = PackageMap->List(i);
        Logf("USES GUID=%s PKG=%s FLAGS=%i SIZE=%i GEN=%i FNAME=%s", Info.Guid.String(),
             Info.Parent ? Info.Parent->GetName() : "None", (INT)Info.PackageFlags, Info.FileSize, Info.LocalGeneration,
             *BareFileName(Info.URL));
    }
    for (INT i = 0; i < Driver->DownloadManagers.Num(); i++)
    {
        UClass* const Class = StaticLoadClass(UDownload::StaticClass(), nullptr, *Driver->DownloadManagers(i), nullptr,
                                              LoadFlags_NoWarning, nullptr);
        FString Params;
        // A manager that cannot be loaded, is turned down by the mutator or has no parameters is
        // left out without an error.
        if (!Class || !DownloadParams(this, Level, Class, Params) || !Params.Len())
            continue;
        Logf("DLMGR CLASS=%s PARAMS=%s COMPRESSION=%d", Class->GetPathName(), *Params,
             ((UDownload*)Class->GetDefaultObject())->UseCompression);
    }
}

void UNetConnection::ReceiveFile(INT PackageIndex, INT Attempt)
{
    // Attempt is an index into DownloadInfo, so the next source is tried by calling again with the
    // next number. The channel download is added only when there is no other source.
    if (DownloadInfo.Num() == 0 && Attempt == 0)
    {
        FDownloadInfo& Info = DownloadInfo(DownloadInfo.AddZeroed());
        Info.Class = UChannelDownload::StaticClass();
        Info.ClassName = "Engine.ChannelDownload";
    }
    if (Download)
        DeleteNetObject(Download);
    Download = nullptr;
    // Once the sources are used up, Download stays null.
    if (Attempt < 0 || Attempt >= DownloadInfo.Num() || !DownloadInfo(Attempt).Class)
        return;
    const FDownloadInfo& Info = DownloadInfo(Attempt);
    Download = ConstructObject<UDownload>(Info.Class, GetTransientPackage());
    // The download may end, and be replaced, before this returns.
    Download->ReceiveFile(this, PackageIndex, *Info.Params, Info.Compression, Attempt);
}

void UNetConnection::HandleClientPlayer(APlayerController* PC)
{
    UClient* const Client = GEngine ? GEngine->Client : nullptr;
    UViewport* const Viewport = Client && Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
    if (!Viewport)
    {
        GWarn->Logf("No viewport for the client's player");
        return;
    }
    // The old controller lets go of the viewport before SetPlayer gives it to the new one.
    if (Viewport->Actor)
        Viewport->Actor->Player = nullptr;
    Viewport->CurrentNetSpeed = CurrentNetSpeed;
    PC->Role = ROLE_AutonomousProxy;
    PC->ShowFlags = CLIENT_ShowFlags;
    PC->RendMap = CLIENT_RendMap;
    PC->SetPlayer(Viewport);
    if (Viewport->Input)
        Viewport->Input->ResetInput();
    GEngine->Flush(1);
    if (PC->Level)
        PC->Level->LevelAction = 0;
    // The number is a codec bit that the server tests in ReceivedOpenVoice: 2 is the bit for
    // CODEC_96WB and 1 the bit for CODEC_48NB.
    Logf("OPENVOICE %i", URL.HasOption("LAN") ? 2 : 1);
    // With State and Actor both set, Tick can use the time-outs that apply to a link with a
    // player.
    State = USOCK_Open;
    Actor = PC;
}

void UNetConnection::Serialize(const TCHAR* Data, EName MsgType)
{
    // Text logged to the connection becomes a control line. It is dropped without notice when the
    // control channel is missing or closing.
    UChannel* const Control = Channels[0];
    if (Control && !Control->Closing)
        ((UControlChannel*)Control)->Serialize(Data, MsgType);
}

UBOOL UNetConnection::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (ParseCommand(&Cmd, "GETPING"))
    {
        // BestLag is in seconds and the answer in milliseconds, never below 5: 0.003 gives 3 and
        // is reported as 5. Before the first measurement the start value gives 9999000.
        Ar.Logf(" %i", Max<INT>(5, (INT)(1000.f * BestLag)));
        return 1;
    }
    if (ParseCommand(&Cmd, "GETLOSS"))
    {
        Ar.Logf(" %i", (INT)InLoss);
        return 1;
    }
    return Super::Exec(Cmd, Ar);
}

/*-----------------------------------------------------------------------------
    Teardown.
-----------------------------------------------------------------------------*/

void UNetConnection::Destroy()
{
    // Closing and flushing come first, while Driver is still attached, because SendRawBunch and
    // FlushNet both read from it.
    if (Channels[0] && !Channels[0]->Closing)
        Channels[0]->Close();
    if (Driver && MaxPacket > 0)
        FlushNet();
    if (Driver)
    {
        // The driver forgets the connection before its channels and package map are deleted, so it
        // no longer lists one that is half torn down.
        if (Driver->ServerConnection == this)
            Driver->ServerConnection = nullptr;
        else
            Driver->ClientConnections.RemoveItem(this);
    }
    State = USOCK_Closed;
    for (INT i = OpenChannels.Num() - 1; i >= 0; i--)
        if (i < OpenChannels.Num())
            DeleteNetObject(OpenChannels(i), OpenChannels);
    if (PackageMap)
        DeleteNetObject(PackageMap);
    PackageMap = nullptr;
    if (Download)
        DeleteNetObject(Download);
    Download = nullptr;
    Super::Destroy();
}

void UNetConnection::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // Passing the references to the archive is how Unreal's garbage collector learns that these
    // objects are in use.
    Ar << PackageMap;
    for (INT i = 0; i < MAX_CHANNELS; i++)
        Ar << Channels[i];
    Ar << Download;
}
