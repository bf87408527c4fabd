/*
 * Turns bunches into packets held in memory and feeds them back to a second connection.
 * SendRawBunch appends to Out until FlushNet stores the filled packet in Flushed; FTestNetPipe
 * takes it from there, hands it to ReceivedPacket on the other side, and reports the result to the
 * sender through ReceivedAck or ReceivedNak. FTestNetSide must set up a connection before any of
 * this, since the writer is sized from MaxPacket.
 */
#include "NetTestConnection.h"

IMPLEMENT_CLASS(UTestDemoDriver)
IMPLEMENT_CLASS(UTestNetConnection)
IMPLEMENT_CLASS(UNumberingPackageMap)

void MarkReplicated(UClass* Class, std::initializer_list<const char*> Names, std::initializer_list<UClass*> Subclasses)
{
    for (const char* Name : Names)
    {
        UProperty* const Property = FindField<UProperty>(Class, Name);
        // A name that Class does not have stops the test here, before the null property is written
        // to.
        check(Property);
        Property->PropertyFlags |= PropertyFlags_Net;
    }
    // Linking again rebuilds the records; a native class keeps its layout.
    FArchive NoArchive;
    Class->Link(NoArchive, 0);
    for (UClass* Subclass : Subclasses)
        Subclass->Link(NoArchive, 0);
}

void NumberForNet(UClass* Class)
{
    // The list is static, so all numbering maps share it and both ends of a connection give an
    // object the same index.
    TArray<UObject*>& Numbered = UNumberingPackageMap::Numbered;
    for (UClass* It = Class; It; It = It->GetSuperClass())
    {
        // An object already listed keeps its place, so numbering a second class with the same
        // parents moves no index. From an empty list, a class with two net fields takes 0, its
        // fields 1 and 2, and its parent 3.
        Numbered.AddUniqueItem(It);
        for (UField* Field : It->NetFields)
            Numbered.AddUniqueItem(Field);
    }
}

namespace
{
    const INT PacketIdBits = 16;

    template<class T> T* NewTransient(UClass* Class)
    {
        // The cast is unchecked: Class must be T or a class derived from it.
        return (T*)UObject::StaticConstructObject(Class, UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    }

    void SetUpConnection(UTestNetConnection* Connection, UNetDriver* Driver, UPackageMap* Map, INT MaxPacket)
    {
        Connection->Driver = Driver;
        Connection->State = USOCK_Open;
        Connection->PackageMap = Map;
        Connection->MaxPacket = MaxPacket;
        Connection->bNetReady = 1;
        // Comes after MaxPacket is set, because the writer takes its size from it.
        Connection->ResetOut();
    }

    // Channels go before the connection, as they live only as long as it.
    void DeleteChannels(UTestNetConnection* Connection)
    {
        // Deleting a channel can take others off the list as well, so the index is tested again
        // before each use.
        for (INT i = Connection->OpenChannels.Num() - 1; i >= 0; i--)
            if (i < Connection->OpenChannels.Num())
                delete Connection->OpenChannels(i);
        // Catches channels that fill a slot without being on the open list.
        for (UChannel*& Channel : Connection->Channels)
            if (Channel)
                delete Channel;
    }

    // The fields carry no tags, so their order and limits must match what ReceivedPacket reads,
    // bit for bit.
    void WriteBunchHeader(FBitWriter& Out, const FOutBunch& Bunch, INT MaxBits)
    {
        Out.WriteBit(Bunch.bReliable);
        Out.WriteInt((DWORD)Bunch.ChIndex, MAX_CHANNELS);
        if (Bunch.bReliable)
            Out.WriteInt((DWORD)(Bunch.ChSequence & (MAX_CHSEQUENCE - 1)), MAX_CHSEQUENCE);
        Out.WriteBit(Bunch.bOpen);
        Out.WriteBit(Bunch.bClose);
        Out.WriteInt((DWORD)Bunch.ChType, CHTYPE_MAX);
        Out.WriteInt((DWORD)Bunch.GetNumBits(), (DWORD)MaxBits);
    }
}

void UTestNetConnection::ResetOut()
{
    InitOut();
    // Marks left from the former packet would point into bits that are gone.
    LastStart = LastEnd = FBitWriterMark();
}

INT UTestNetConnection::SendRawBunch(FOutBunch& Bunch, UBOOL InAllowMerge)
{
    TimeSensitive = 1;
    AllowMerge = InAllowMerge;
    Bunch.Time = Driver->Time;

    FBitWriter Header(MaxPacket * 8);
    WriteBunchHeader(Header, Bunch, MaxPacket * 8);
    // A bunch goes whole into one packet. With MaxPacket 512 the limit is 4096 bits: if Out holds
    // 3000 and header and data need 1200, the 3000 are flushed first.
    if (Out.GetNumBits() && Out.GetNumBits() + Header.GetNumBits() + Bunch.GetNumBits() > MaxPacket * 8)
        FlushNet();
    // Must follow the flush above, which raises OutPacketId; the id is written once, ahead of the
    // packet's first bunch.
    if (Out.GetNumBits() == 0)
        Out.WriteInt((DWORD)(OutPacketId & ((1 << PacketIdBits) - 1)), 1u << PacketIdBits);

    LastStart = FBitWriterMark(Out);
    Out.SerializeBits(Header.GetData(), Header.GetNumBits());
    Out.SerializeBits(Bunch.GetData(), Bunch.GetNumBits());
    check(!Out.IsError());
    // ReceivedAck finds the bunch by this id. Sending the same bunch again replaces it with the id
    // of the newer packet.
    Bunch.PacketId = OutPacketId;
    OutBunAcc++;
    return OutPacketId;
}

void UTestNetConnection::FlushNet()
{
    // An empty writer yields no packet and uses up no id, yet the call still counts in FlushCount.
    if (Out.GetNumBits())
    {
        FTestPacket Packet;
        Packet.PacketId = OutPacketId++;
        Packet.NumBits = Out.GetNumBits();
        Packet.Data.Add(Out.GetNumBytes());
        appMemcpy(Packet.Data.GetData(), Out.GetData(), Out.GetNumBytes());
        Flushed.AddItem(Packet);
    }
    FlushCount++;
    ResetOut();
}

void UTestNetConnection::HandleClientPlayer(APlayerController* PC)
{
    ClientPlayer = PC;
    State = USOCK_Open;
}

void UTestNetConnection::ReceivedPacket(const BYTE* Data, INT NumBits)
{
    FBitReader Reader(Data, NumBits);
    const INT PacketId = (INT)Reader.ReadInt(1u << PacketIdBits);
    // ReadInt derives the number of bits to read from its limit, so both sides need the same
    // MaxPacket.
    const DWORD MaxBits = (DWORD)MaxPacket * 8;
    while (!Reader.AtEnd())
    {
        FInBunch Bunch(this);
        Bunch.PacketId = PacketId;
        Bunch.bReliable = Reader.ReadBit();
        Bunch.ChIndex = (INT)Reader.ReadInt(MAX_CHANNELS);
        // The wire holds the sequence modulo 1024, and MakeRelative picks the nearest full number.
        // Sequence 1030 travels as 6; with InReliable at 1025 it becomes 1030 again.
        if (Bunch.bReliable)
            Bunch.ChSequence = MakeRelative((INT)Reader.ReadInt(MAX_CHSEQUENCE), InReliable[Bunch.ChIndex], MAX_CHSEQUENCE);
        Bunch.bOpen = Reader.ReadBit();
        Bunch.bClose = Reader.ReadBit();
        Bunch.ChType = (INT)Reader.ReadInt(CHTYPE_MAX);
        const INT DataBits = (INT)Reader.ReadInt(MaxBits);
        // Tested before the data is read: a count of 200 with 120 bits left ends the packet.
        // Bunches already handed to their channels stay delivered.
        if (Reader.IsError() || DataBits > Reader.GetNumBits() - Reader.GetPosBits())
            return;
        Bunch.SetData(Reader, DataBits);
        if (Reader.IsError())
            return;

        // The bunch's bits are already consumed, so skipping it leaves the reader at the next one.
        // With InReliable at 5, sequence 5 is skipped while 6 and 8 go on to the channel.
        if (Bunch.bReliable && Bunch.ChSequence <= InReliable[Bunch.ChIndex])
            continue;
        UChannel* Channel = Channels[Bunch.ChIndex];
        if (!Channel)
        {
            if ((!Bunch.bReliable && !Bunch.bOpen) || !UChannel::IsKnownChannelType(Bunch.ChType))
                continue;
            Channel = CreateChannel(Bunch.ChType, 0, Bunch.ChIndex);
        }
        if (Bunch.bOpen)
        {
            // The other end opened this channel, so there is no acknowledgement to wait for.
            Channel->OpenAcked = 1;
            Channel->OpenPacketId = PacketId;
        }
        // A closing bunch may delete the channel, so the pointer is not used after this call and
        // is looked up anew for the next bunch.
        Channel->ReceivedRawBunch(Bunch);
    }
}

void UTestNetConnection::ReceivedAck(INT AckPacketId)
{
    for (INT i = OpenChannels.Num() - 1; i >= 0; i--)
    {
        if (i >= OpenChannels.Num())
            continue;
        UChannel* const Channel = OpenChannels(i);
        // Covers an opening bunch that is not in OutRec, such as an unreliable one.
        if (Channel->OpenPacketId == AckPacketId)
            Channel->OpenAcked = 1;
        for (FOutBunch* Bunch = Channel->OutRec; Bunch; Bunch = Bunch->Next)
            if (Bunch->PacketId == AckPacketId)
            {
                Bunch->ReceivedAck = 1;
                if (Bunch->bOpen)
                    Channel->OpenAcked = 1;
            }
        // Runs after all of the packet's bunches are marked, and may remove the channel from the
        // list, hence the bound test above.
        Channel->ReceivedAcks();
    }
}

void UTestNetConnection::ReceivedNak(INT NakPacketId)
{
    for (INT i = OpenChannels.Num() - 1; i >= 0; i--)
        if (i < OpenChannels.Num())
            OpenChannels(i)->ReceivedNak(NakPacketId);
}

void UTestNetConnection::TickChannels()
{
    for (INT i = OpenChannels.Num() - 1; i >= 0; i--)
        if (i < OpenChannels.Num())
            OpenChannels(i)->Tick();
}

/*-----------------------------------------------------------------------------
    FTestNetSide, FTestNetPipe.
-----------------------------------------------------------------------------*/

FTestNetSide::FTestNetSide(UClass* DriverClass, UClass* MapClass, INT MaxPacket)
{
    Driver = NewTransient<UNetDriver>(DriverClass);
    Connection = NewTransient<UTestNetConnection>(UTestNetConnection::StaticClass());
    Map = NewTransient<UPackageMapLevel>(MapClass);
    Map->Connection = Connection;
    Driver->Notify = &Notify;
    Driver->RoleProperty = FindField<UProperty>(AActor::StaticClass(), "Role");
    Driver->RemoteRoleProperty = FindField<UProperty>(AActor::StaticClass(), "RemoteRole");
    Driver->ClientConnections.AddItem(Connection);
    SetUpConnection(Connection, Driver, Map, MaxPacket);
    // The channel classes fill the table of channel types as they register.
    UControlChannel::StaticClass();
    UActorChannel::StaticClass();
    UFileChannel::StaticClass();
    UVoiceChannel::StaticClass();
}

FTestNetSide::~FTestNetSide()
{
    for (UTestNetConnection* Other : Added)
        DeleteChannels(Other);
    DeleteChannels(Connection);
    // Notify is a member and dies with the side, while the driver is not deleted here and must not
    // keep the pointer.
    Driver->Notify = nullptr;
}

UTestNetConnection* FTestNetSide::AddConnection(UClass* ConnectionClass)
{
    check(ConnectionClass->IsChildOf(UTestNetConnection::StaticClass()));
    UTestNetConnection* const Other = NewTransient<UTestNetConnection>(ConnectionClass);
    // The map is shared, but its Connection remains the side's own. FTestNetPipe does not move
    // packets of added connections.
    SetUpConnection(Other, Driver, Map, Connection->MaxPacket);
    Driver->ClientConnections.AddItem(Other);
    Added.AddItem(Other);
    return Other;
}

UActorChannel* FTestNetSide::OpenActorChannel(INT Index, AActor* Actor)
{
    UActorChannel* const Channel = (UActorChannel*)Connection->CreateChannel(CHTYPE_Actor, 1, Index);
    Channel->Actor = Actor;
    Channel->ActorClass = Actor ? Actor->GetClass() : nullptr;
    if (Actor)
        Connection->ActorChannels.Set(Actor, Channel);
    return Channel;
}

// Goes round the packet format and ReceivedPacket: the sequence is copied in full, and no check
// against InReliable is made.
FInBunch FTestNetSide::Deliver(const FOutBunch& Out)
{
    FInBunch In(Connection);
    FBitReader Bits(Out.GetData(), Out.GetNumBits());
    In.SetData(Bits, Out.GetNumBits());
    In.ChIndex = Out.ChIndex;
    In.ChType = Out.ChType;
    In.ChSequence = Out.ChSequence;
    In.PacketId = Out.PacketId;
    In.bOpen = Out.bOpen;
    In.bClose = Out.bClose;
    In.bReliable = Out.bReliable;
    return In;
}

TArray<FTestPacket> FTestNetPipe::Take(FTestNetSide& From)
{
    From.Connection->FlushNet();
    TArray<FTestPacket> Packets = From.Connection->Flushed;
    From.Connection->Flushed.Empty();
    return Packets;
}

void FTestNetPipe::Transfer(FTestNetSide& From, FTestNetSide& To, std::function<bool(INT PacketId)> Lose,
                            bool bReverse)
{
    // Everything is taken before the first delivery, so bunches sent in response to a delivery or
    // a NAK wait for the next Transfer.
    TArray<FTestPacket> Packets = Take(From);
    const INT Count = Packets.Num();
    for (INT n = 0; n < Count; n++)
    {
        // With three packets and bReverse set, the order is 2, 1, 0, and Lose is asked in that
        // order too.
        const FTestPacket& Packet = Packets(bReverse ? Count - 1 - n : n);
        if (Lose && Lose(Packet.PacketId))
        {
            From.Connection->ReceivedNak(Packet.PacketId);
            continue;
        }
        To.Connection->ReceivedPacket(Packet.Data.GetData(), Packet.NumBits);
        From.Connection->ReceivedAck(Packet.PacketId);
    }
}
