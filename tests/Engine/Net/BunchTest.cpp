// Bunches: the size a channel's bunch may take, the full reliable buffer,
// packing on demo connections, copies that keep their bits, the bound on
// received strings, and object references through the connection's map
// from one side to the other.
#include "../Level/LevelTestSupport.h"
#include "NetTestConnection.h"


class NetBunches : public LevelWorld
{
protected:
    // Numbered is static and outlives the test, so it is emptied here. Otherwise the next test
    // would start with these actors already numbered, and its indices would shift. The list is
    // cleared before the base class takes its world down.
    void TearDown() override
    {
        UNumberingPackageMap::Numbered.Empty();
        LevelWorld::TearDown();
    }

    // An actor counts as dynamic in these tests only when both flags are 0. Either flag alone, as
    // on Fixed and Unnumbered below, makes the map number it instead of using its channel.
    AActor* SpawnWith(UBOOL bStatic, UBOOL bNoDelete)
    {
        AActor* const Actor = Spawn();
        Actor->bStatic = bStatic;
        Actor->bNoDelete = bNoDelete;
        return Actor;
    }
};

TEST_F(NetBunches, AFullReliableBufferLeavesRoomOnlyForTheClose)
{
    struct FCase { INT Outstanding; INT bClose; bool bError; };
    // The last of the 128 places is kept for a closing bunch. With 126 outstanding both kinds fit,
    // with 127 only the close does, and with 128 neither.
    static const FCase Cases[] = {
        { 126, 0, false }, { 126, 1, false }, { 127, 0, true }, { 127, 1, false }, { 128, 0, true }, { 128, 1, true },
    };
    FTestNetSide Side;
    UActorChannel* const Channel = Side.OpenActorChannel(1, nullptr);
    for (const FCase& C : Cases)
    {
        // The count is set by hand, with no stored bunches behind it, because the constructor's
        // verdict is all that is tested. The header fields are expected to be filled in even when
        // the bunch starts in error.
        Channel->NumOutRec = C.Outstanding;
        FOutBunch Bunch(Channel, C.bClose);
        EXPECT_EQ(Bunch.IsError() != 0, C.bError) << C.Outstanding << " outstanding, close " << C.bClose;
        EXPECT_EQ(Bunch.bClose, C.bClose);
        EXPECT_EQ(Bunch.ChIndex, 1);
        EXPECT_EQ(Bunch.ChType, CHTYPE_Actor);
    }
}

TEST_F(NetBunches, ABunchLeavesThePacketItsHeaders)
{
    // 512 bytes are 4096 bits. The bunch takes 4015 of them, which leaves 81 for headers.
    FTestNetSide Side(UNetDriver::StaticClass(), UPackageMapLevel::StaticClass(), 512);
    FOutBunch Bunch(Side.OpenActorChannel(3, nullptr), 0);
    for (INT i = 0; i < 4015; i++)
        Bunch.WriteBit(1);
    EXPECT_FALSE(Bunch.IsError());
    EXPECT_EQ(Bunch.GetNumBits(), 4015);
    // The write that does not fit sets the error and adds nothing, so the count stays at 4015.
    Bunch.WriteBit(1);
    EXPECT_TRUE(Bunch.IsError()) << "bit 4016 does not fit";
    EXPECT_EQ(Bunch.GetNumBits(), 4015);
}

TEST_F(NetBunches, OnlyDemoConnectionsLeaveDataUnpacked)
{
    FTestNetSide Net;
    FTestNetSide Demo(UTestDemoDriver::StaticClass());
    for (FTestNetSide* Side : { &Net, &Demo })
    {
        // Each of the three ways to construct a bunch must take the flag from its connection: 1 on
        // the net side, 0 on the demo side.
        const INT Packed = Side == &Net ? 1 : 0;
        EXPECT_EQ(FOutBunch(Side->Connection).ArNetPackData, Packed);
        EXPECT_EQ(FOutBunch(Side->OpenActorChannel(1, nullptr), 0).ArNetPackData, Packed);
        EXPECT_EQ(FInBunch(Side->Connection).ArNetPackData, Packed);
    }
}

TEST_F(NetBunches, ACopyKeepsItsOwnBitsAndHeader)
{
    FTestNetSide Side;
    FOutBunch Bunch(Side.OpenActorChannel(5, nullptr), 1);
    Bunch.bReliable = 1;
    Bunch.ChSequence = 42;
    // A value below 1024 takes ten bits, which is the count expected of the copy.
    Bunch.WriteInt(0x2A5, 1024);
    FOutBunch Copy(Bunch);
    // The original is changed after the copy, both by appending and by clearing its first byte. If
    // the two shared a buffer, the copy would be longer than ten bits or would no longer read as
    // 0x2A5.
    Bunch.WriteInt(0x3FF, 1024);
    Bunch.GetData()[0] = 0;

    EXPECT_EQ(Copy.GetNumBits(), 10);
    EXPECT_EQ(Copy.ChSequence, 42);
    EXPECT_EQ(Copy.ChIndex, 5);
    EXPECT_EQ(Copy.bClose, 1);
    EXPECT_EQ(Copy.bReliable, 1);
    FInBunch In = Side.Deliver(Copy);
    EXPECT_EQ(In.ReadInt(1024), 0x2A5u);
    EXPECT_TRUE(In.AtEnd());
    EXPECT_EQ(In.ChSequence, 42);
}

TEST_F(NetBunches, AReceivedStringLongerThanTheBoundFailsTheBunch)
{
    FTestNetSide Side(UNetDriver::StaticClass(), UPackageMapLevel::StaticClass(), 1500);
    for (const INT Length : { 100, 10001 })
    {
        // 96000 bits hold either string with its length, so the writer cannot be what fails. The
        // bits then go straight into the incoming bunch, since 10001 characters would not fit a
        // packet of 1500 bytes.
        FBitWriter Sent(12000 * 8);
        FString Text;
        for (INT i = 0; i < Length; i++)
            Text += "x";
        Sent << Text;
        ASSERT_FALSE(Sent.IsError());
        FInBunch In(Side.Connection);
        FBitReader Bits(Sent.GetData(), Sent.GetNumBits());
        In.SetData(Bits, Sent.GetNumBits());
        FString Read;
        In << Read;
        // The expected result follows the constant, so 10001 exercises the failing case only while
        // MAX_BUNCH_ITEM_BYTES is below it.
        EXPECT_EQ(In.IsError() != 0, Length > MAX_BUNCH_ITEM_BYTES) << Length;
        if (!In.IsError())
        {
            EXPECT_EQ(Read.Len(), Length);
        }
    }
}

/*-----------------------------------------------------------------------------
    Object references.
-----------------------------------------------------------------------------*/

TEST_F(NetBunches, ReferencesTravelAsChannelsOrMapIndices)
{
    AActor* const Moving = SpawnWith(0, 0);
    AActor* const Unsent = SpawnWith(0, 0);
    AActor* const Fixed = SpawnWith(1, 0);
    AActor* const Unnumbered = SpawnWith(0, 1);
    // Both sides read the same static list, so an index written by the server means the same
    // object to the client. Info takes 0 and Fixed takes 1, while Unnumbered is left out on
    // purpose.
    UNumberingPackageMap::Numbered.AddItem(Info);
    UNumberingPackageMap::Numbered.AddItem(Fixed);

    FTestNetSide Server(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
    FTestNetSide Client(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
    UActorChannel* const Sending = Server.OpenActorChannel(1022, Moving);
    Client.OpenActorChannel(1022, Moving);

    struct FCase { const char* What; UObject* Sent; UBOOL bMapped; UObject* Received; };
    // The mapped result and the object received are separate matters. Moving arrives although the
    // result is 0, because its open is not acknowledged yet. Unnumbered gives 1 and still arrives
    // as none.
    const FCase Cases[] = {
        { "dynamic actor, open not acknowledged", Moving, 0, Moving },
        { "dynamic actor without a channel", Unsent, 0, nullptr },
        { "object the map cannot number", Unnumbered, 1, nullptr },
        { "numbered actor", Fixed, 1, Fixed },
        { "none", nullptr, 1, nullptr },
    };
    for (const FCase& C : Cases)
    {
        FOutBunch Out(Sending, 0);
        UObject* Sent = C.Sent;
        EXPECT_EQ(Server.Map->SerializeObject(Out, UObject::StaticClass(), Sent), C.bMapped) << C.What;
        FInBunch In = Client.Deliver(Out);
        // No case expects Unsent back, so a read that left the variable untouched would fail even
        // where none is expected.
        UObject* Received = Unsent;
        In << Received;
        EXPECT_FALSE(In.IsError()) << C.What;
        EXPECT_TRUE(In.AtEnd()) << C.What;
        EXPECT_EQ(Received, C.Received) << C.What;
    }

    // Setting the flag by hand changes only the acknowledgement, so the same actor on the same
    // channel now gives 1 where the first case gave 0.
    Sending->OpenAcked = 1;
    FOutBunch Out(Sending, 0);
    UObject* Sent = Moving;
    EXPECT_EQ(Server.Map->SerializeObject(Out, UObject::StaticClass(), Sent), 1) << "mapped once acknowledged";

    EXPECT_TRUE(Server.Map->CanSerializeObject(Moving));
    EXPECT_FALSE(Server.Map->CanSerializeObject(Unsent));
    EXPECT_TRUE(Server.Map->CanSerializeObject(Fixed));
    EXPECT_TRUE(Server.Map->CanSerializeObject(Unnumbered)) << "not dynamic: the map decides, as none";
    EXPECT_TRUE(Server.Map->CanSerializeObject(nullptr));
}

TEST_F(NetBunches, AReferenceToAChannelThatCannotHoldItReadsAsNone)
{
    AActor* const Moving = SpawnWith(0, 0);
    UNumberingPackageMap::Numbered.AddItem(Info);
    FTestNetSide Server(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
    FTestNetSide Client(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
    UActorChannel* const Sending = Server.OpenActorChannel(7, Moving);

    // Each call writes a new reference to Moving and reads it with the class asked for. Received
    // starts as Info, so a null result shows that the read cleared it.
    auto Receive = [&](UClass* Expected) {
        FOutBunch Out(Sending, 0);
        UObject* Sent = Moving;
        Out << Sent;
        FInBunch In = Client.Deliver(Out);
        UObject* Received = Info;
        Client.Map->SerializeObject(In, Expected, Received);
        return Received;
    };

    EXPECT_EQ(Receive(AActor::StaticClass()), nullptr) << "no channel there";
    UActorChannel* const Receiving = Client.OpenActorChannel(7, Moving);
    EXPECT_EQ(Receive(AActor::StaticClass()), Moving);
    EXPECT_EQ(Receive(ALevelInfo::StaticClass()), nullptr) << "not of the class asked for";
    Receiving->Closing = 1;
    EXPECT_EQ(Receive(AActor::StaticClass()), nullptr) << "closing";
    // Closing is reset first, so that the channel type alone can explain the next null result.
    Receiving->Closing = 0;
    Receiving->ChType = CHTYPE_File;
    EXPECT_EQ(Receive(AActor::StaticClass()), nullptr) << "not an actor channel";
}

TEST_F(NetBunches, ACutReferenceReadsAsNone)
{
    // Info is added twice only to push Level to index 2 of 3, so that the index needs two bits.
    UNumberingPackageMap::Numbered.AddItem(Info);
    UNumberingPackageMap::Numbered.AddItem(Info);
    UNumberingPackageMap::Numbered.AddItem(Level);
    FTestNetSide Side(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
    FOutBunch Out(Side.OpenActorChannel(1, nullptr), 0);
    UObject* Sent = Level;
    Out << Sent;
    ASSERT_EQ(Out.GetNumBits(), 3) << "a 0 bit, then index 2 below 3";
    // The loop stops short of the full length, so the cuts leave 0, 1 and 2 bits: nothing, the
    // leading bit alone, and half an index. Each must set the error and also clear the Info put
    // there beforehand.
    for (INT Bits = 0; Bits < Out.GetNumBits(); Bits++)
    {
        FInBunch In(Side.Connection);
        FBitReader Whole(Out.GetData(), Bits);
        In.SetData(Whole, Bits);
        UObject* Received = Info;
        In << Received;
        EXPECT_TRUE(In.IsError()) << Bits;
        EXPECT_EQ(Received, nullptr) << "cut at bit " << Bits;
    }
}

TEST_F(NetBunches, NamesTheMapDoesNotNumberArriveAsNone)
{
    FTestNetSide Side;
    FOutBunch Out(Side.OpenActorChannel(1, nullptr), 0);
    FName Name("Anything", FNAME_Add);
    Out << Name;
    FInBunch In = Side.Deliver(Out);
    // Read starts with a different name, so NAME_None can only come from the bunch. An unnumbered
    // name is not an error.
    FName Read("Other", FNAME_Add);
    In << Read;
    EXPECT_FALSE(In.IsError());
    EXPECT_EQ(Read, NAME_None);
}
