/*=============================================================================
    Channel.cpp: the channel base: opening, closing, reliable sequencing,
    merging into the connection's packet, resends and acknowledgements.
=============================================================================*/
#include "Bunch.h"
#include "Channel.h"
#include "NetConnection.h"

IMPLEMENT_CLASS(UChannel)

UClass* UChannel::ChannelClasses[CHTYPE_MAX] = {};

namespace
{
    // The control channel resends its opening from Tick only while this few are outstanding.
    const INT MaxOpeningResends = 8;
    const DOUBLE OpeningResendSeconds = 1.0;
}

UBOOL UChannel::IsKnownChannelType(INT Type)
{
    return Type >= 0 && Type < CHTYPE_MAX && ChannelClasses[Type] != nullptr;
}

void UChannel::Init(UNetConnection* InConnection, INT InChIndex, INT InOpenedLocally)
{
    Connection = InConnection;
    ChIndex = InChIndex;
    OpenedLocally = InOpenedLocally;
    OpenPacketId = INDEX_NONE;
    NegotiatedVer = InConnection->NegotiatedVer;
}

void UChannel::SetClosingFlag()
{
    Closing = 1;
}

void UChannel::Close()
{
    if (Closing || (Connection->State != USOCK_Pending && Connection->State != USOCK_Open))
        return;
    FOutBunch CloseBunch(this, 1);
    if (CloseBunch.IsError())
        return;
    CloseBunch.bReliable = 1;
    SendBunch(&CloseBunch, 0);
}

FString UChannel::Describe()
{
    return FString("State=") + (Closing ? "closing" : "open");
}

void UChannel::ReceivedBunch(FInBunch& Bunch)
{
    GError->Logf("Unexpected UChannel::ReceivedBunch");
}

INT UChannel::IsNetReady(UBOOL Saturate)
{
    if (NumOutRec >= MAX_OUT_RELIABLE)
        return 0;
    return Connection->IsNetReady(Saturate);
}

INT UChannel::SendBunch(FOutBunch* Bunch, UBOOL Merge)
{
    check(!Closing);
    check(!Bunch->IsError());
    UNetConnection* const Conn = Connection;

    // The first bunch sent opens the channel on the other side; an unreliable one makes it temporary.
    if (OpenPacketId == INDEX_NONE && OpenedLocally)
    {
        Bunch->bOpen = 1;
        OpenTemporary = !Bunch->bReliable;
    }
    check(!OpenTemporary || !Bunch->bReliable);

    // Merge into the connection's last bunch when nothing was written after it and it fits.
    FOutBunch* OutBunch = nullptr;
    if (Merge && Conn->LastOut.ChIndex == Bunch->ChIndex && Conn->AllowMerge && Conn->LastEnd.Num
        && Conn->LastEnd.Num == Conn->Out.GetNumBits()
        && Conn->Out.GetNumBytes() + Bunch->GetNumBytes() + 9 <= Conn->MaxPacket)
    {
        check(!Conn->LastOut.IsError());
        Conn->LastOut.SerializeBits(Bunch->GetData(), Bunch->GetNumBits());
        Conn->LastOut.bReliable |= Bunch->bReliable;
        Conn->LastOut.bOpen |= Bunch->bOpen;
        Conn->LastOut.bClose |= Bunch->bClose;
        OutBunch = Conn->LastOutBunch;
        Bunch = &Conn->LastOut;
        check(!Bunch->IsError());
        Conn->LastStart.Pop(Conn->Out);
        Conn->OutBunAcc--;
    }

    // Reliable bunches keep a copy until the packet that carried them is acknowledged.
    if (Bunch->bReliable && !OutBunch)
    {
        Bunch->Next = nullptr;
        Bunch->ChSequence = ++Conn->OutReliable[ChIndex];
        NumOutRec++;
        OutBunch = new FOutBunch(*Bunch);
        FOutBunch** Tail = &OutRec;
        while (*Tail)
            Tail = &(*Tail)->Next;
        *Tail = OutBunch;
    }
    else if (Bunch->bReliable)
    {
        // The stored copy takes the merged bits and keeps its place in the list.
        FOutBunch* const Next = OutBunch->Next;
        *OutBunch = *Bunch;
        OutBunch->Next = Next;
    }
    if (OutBunch)
    {
        Conn->LastOutBunch = OutBunch;
        Bunch = OutBunch;
    }
    else
        Conn->LastOutBunch = nullptr;

    // A bunch sent without merging lets no later bunch merge into it either.
    Bunch->ReceivedAck = 0;
    const INT PacketId = Conn->SendRawBunch(*Bunch, Merge);
    if (OpenPacketId == INDEX_NONE && OpenedLocally)
        OpenPacketId = PacketId;
    if (Bunch->bClose)
        SetClosingFlag();

    // Copied before LastOut might be the bunch itself.
    FOutBunch Sent(*Bunch);
    Conn->LastOut = Sent;
    Conn->LastEnd = FBitWriterMark(Conn->Out);
    return PacketId;
}

UBOOL UChannel::DeliverBunch(FInBunch& Bunch)
{
    if (!Closing)
        ReceivedBunch(Bunch);
    if (Bunch.bClose)
    {
        delete this;
        return 1;
    }
    return 0;
}

void UChannel::ReceivedRawBunch(FInBunch& Bunch)
{
    check(Connection->Channels[ChIndex] == this);
    UNetConnection* const Conn = Connection;
    const INT Index = ChIndex;

    if (Bunch.bReliable && Bunch.ChSequence != Conn->InReliable[Index] + 1)
    {
        // Early: keep it in sequence order, once.
        FInBunch** Place = &InRec;
        for (; *Place; Place = &(*Place)->Next)
        {
            if ((*Place)->ChSequence == Bunch.ChSequence)
                return;
            if ((*Place)->ChSequence > Bunch.ChSequence)
                break;
        }
        FInBunch* const Copy = new FInBunch(Bunch);
        Copy->Next = *Place;
        *Place = Copy;
        NumInRec++;
        return;
    }

    if (Bunch.bReliable)
        Conn->InReliable[Index] = Bunch.ChSequence;
    if (DeliverBunch(Bunch))
        return;

    // Queued bunches that are now in sequence follow.
    while (InRec && InRec->ChSequence == Conn->InReliable[Index] + 1)
    {
        FInBunch* const Queued = InRec;
        InRec = Queued->Next;
        NumInRec--;
        Conn->InReliable[Index] = Queued->ChSequence;
        const UBOOL bDestroyed = DeliverBunch(*Queued);
        delete Queued;
        if (bDestroyed)
            return;
    }
}

// A released copy is no longer the connection's last bunch, and nothing merges into it:
// a merge would give the merged bits a new sequence and lose the old one.
void UChannel::ForgetLastOutBunch(FOutBunch* Released)
{
    if (Connection->LastOutBunch != Released)
        return;
    Connection->LastOutBunch = nullptr;
    Connection->LastEnd = FBitWriterMark();
}

void UChannel::ReceivedAcks()
{
    check(Connection->Channels[ChIndex] == this);
    UBOOL bDoClose = 0;
    while (OutRec && OutRec->ReceivedAck)
    {
        FOutBunch* const Released = OutRec;
        bDoClose |= Released->bClose;
        OutRec = Released->Next;
        ForgetLastOutBunch(Released);
        delete Released;
        NumOutRec--;
    }
    if (bDoClose || (OpenTemporary && OpenAcked))
        delete this;
}

void UChannel::ReceivedNak(INT NakPacketId)
{
    for (FOutBunch* Bunch = OutRec; Bunch; Bunch = Bunch->Next)
        if (Bunch->PacketId == NakPacketId && !Bunch->ReceivedAck)
            Connection->SendRawBunch(*Bunch, 0);
}

void UChannel::Tick()
{
    // Only the control channel's opening is resent by time; everything else waits for a NAK.
    if (ChIndex != 0 || OpenAcked)
        return;
    INT Outstanding = 0;
    for (FOutBunch* Bunch = OutRec; Bunch; Bunch = Bunch->Next)
        Outstanding += !Bunch->ReceivedAck;
    if (Outstanding > MaxOpeningResends)
        return;
    for (FOutBunch* Bunch = OutRec; Bunch; Bunch = Bunch->Next)
        if (!Bunch->ReceivedAck && Connection->Driver->Time - Bunch->Time > OpeningResendSeconds)
            Connection->SendRawBunch(*Bunch, 0);
}

UBOOL UChannel::RouteDestroyThroughConnection()
{
    if (!GIsGarbageCollecting || !Connection || !(Connection->GetFlags() & ObjectFlags_Unreachable))
        return 0;
    ClearFlags(ObjectFlags_Destroyed);
    if (Connection->ConditionalDestroy())
        return 1;
    SetFlags(ObjectFlags_Destroyed);
    return 0;
}

void UChannel::Destroy()
{
    if (Connection)
    {
        if (OutRec)
            Connection->PendingOutRec[ChIndex] = OutRec->ChSequence;
        Connection->OpenChannels.RemoveItem(this);
        if (Connection->ChannelAt(ChIndex) == this)
            Connection->Channels[ChIndex] = nullptr;
    }
    while (OutRec)
    {
        FOutBunch* const Next = OutRec->Next;
        if (Connection)
            ForgetLastOutBunch(OutRec);
        delete OutRec;
        OutRec = Next;
    }
    while (InRec)
    {
        FInBunch* const Next = InRec->Next;
        delete InRec;
        InRec = Next;
    }
    NumOutRec = NumInRec = 0;
    Connection = nullptr;
    UObject::Destroy();
}
