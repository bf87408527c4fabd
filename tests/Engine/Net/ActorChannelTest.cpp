// Actor channels from a server to a client over the test pipe: the initial
// data and the spawn, compressed locations, values that arrive out of order,
// lost unreliable data sent again, the sequence gap a previous channel left,
// a pawn's health, and what a server refuses.
#include <memory>

#include "../Level/LevelTestSupport.h"
#include "NetTestConnection.h"
#include "ErrorTrap.h"

// Both sides share one Level, so a copy the client spawns stands beside the server's actor in the
// same actor list. The tests tell them apart by pointer and by counts taken before and after a
// transfer.
class NetActors : public LevelWorld
{
protected:
    std::unique_ptr<FTestNetSide> Server;
    std::unique_ptr<FTestNetSide> Client;

    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // Suite set-up can run more than once in a process, as when tests are repeated. The
        // marking changes shared class objects, so the flag limits it to the first run.
        static bool bMarked = false;
        if (bMarked)
            return;
        bMarked = true;
        // What the actor script's replication block declares, for these tests.
        MarkReplicated(AActor::StaticClass(),
                       { "Location", "Rotation", "Velocity", "Physics", "Base", "Role", "RemoteRole", "bHidden",
                         "DrawScale", "DrawType", "bNetOwner", "bTearOff", "CollisionRadius" },
                       { APawn::StaticClass(), ALevelTestActor::StaticClass(), ALevelTestPawn::StaticClass() });
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        Server = std::make_unique<FTestNetSide>(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
        Client = std::make_unique<FTestNetSide>(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
        // One level serves both ends, which is why an actor that is bound by reference is the same
        // object on the client.
        Server->Notify.Level = Client->Notify.Level = Level;
        Client->BecomeClient();
        NumberForNet(ALevelTestActor::StaticClass());
        // The copies a client spawns move through the level's moves, as replicated actors can.
        for (UClass* Class : { ALevelTestActor::StaticClass(), ALevelTestPawn::StaticClass() })
            ((AActor*)Class->GetDefaultObject())->bMovable = 1;
    }

    void TearDown() override
    {
        // Connections and channels point at actors of the level, so both sides are destroyed
        // before the level's own tear-down.
        Server.reset();
        Client.reset();
        // The list is static and outlives both sides; left filled, it would carry this test's
        // objects into the next one.
        UNumberingPackageMap::Numbered.Empty();
        // Class defaults are shared by later spawns in the process, so the change SetUp made is
        // undone here.
        for (UClass* Class : { ALevelTestActor::StaticClass(), ALevelTestPawn::StaticClass() })
            ((AActor*)Class->GetDefaultObject())->bMovable = 0;
        LevelWorld::TearDown();
    }

    // An actor this side has authority over, replicated as a simulated proxy.
    ALevelTestActor* Moving(FVector At)
    {
        ALevelTestActor* const Actor = Spawn(At);
        // Roles are told from this side: Role is what this actor is here, and RemoteRole is what
        // the copy at the other end becomes.
        Actor->Role = ROLE_Authority;
        Actor->RemoteRole = ROLE_SimulatedProxy;
        Actor->bReplicateMovement = 1;
        Actor->bUpdateSimulatedPosition = 1;
        return Actor;
    }

    // With INDEX_NONE the connection picks the index; the gap tests name one to land on sequence
    // numbers they prepared. SetChannelActor may already queue bunches there, before the first
    // ReplicateActor.
    UActorChannel* Open(FTestNetSide& Side, AActor* Actor, INT Index = INDEX_NONE)
    {
        UActorChannel* const Channel = (UActorChannel*)Side.Connection->CreateChannel(CHTYPE_Actor, 1, Index);
        Channel->SetChannelActor(Actor);
        return Channel;
    }

    // A channel has the same index at both ends. The result is null if the client has no channel
    // there, and the cast is unchecked, so the index must be that of an actor channel.
    UActorChannel* Received(INT Index) { return (UActorChannel*)Client->Connection->ChannelAt(Index); }

    // The client's copy of the actor of Sending, spawned by its first update.
    AActor* FirstUpdate(UActorChannel* Sending)
    {
        // ReplicateActor queues the opening update and Transfer delivers it. The result is null if
        // the client made no channel or its channel has no actor, so callers assert on it before
        // use.
        Sending->ReplicateActor();
        FTestNetPipe::Transfer(*Server, *Client);
        UActorChannel* const Receiving = Received(Sending->ChIndex);
        return Receiving ? Receiving->Actor : nullptr;
    }

    // A bunch of one field on Sending's channel, its value written by Write, taken by the client.
    template<class F> void SendField(UActorChannel* Sending, const char* Name, F Write)
    {
        // The field is looked up in AActor and must be one marked as replicated, since the class
        // cache has to know it. The value bypasses the sender's property code, which lets a test
        // send what the property itself would not hold.
        UProperty* const Property = FindField<UProperty>(AActor::StaticClass(), Name);
        FClassNetCache* const Cache = Server->Connection->PackageMap->GetClassNetCache(Sending->ActorClass);
        FOutBunch Bunch(Sending, 0);
        // The field index is written within the range given by the cache's maximum, so both ends
        // must have the same field count for the class to read it back alike.
        Bunch.WriteInt((DWORD)Cache->GetFromField(Property)->FieldNetIndex, (DWORD)Cache->GetMaxIndex());
        Write(Bunch);
        Sending->SendBunch(&Bunch, 0);
        FTestNetPipe::Transfer(*Server, *Client);
    }

    UBOOL InHash(AActor* Actor)
    {
        // The hits are allocated on GMem and are gone after Pop, so the loop reduces them to a
        // flag first. It goes through the whole list because other actors, such as the server's
        // original, can stand at the same spot.
        FMemMark Mark(GMem);
        UBOOL bFound = 0;
        for (FCheckResult* Hit = Level->Hash->ActorRadiusCheck(GMem, Actor->Location, 1.f, 0); Hit; Hit = Hit->GetNext())
            bFound |= Hit->Actor == Actor;
        Mark.Pop();
        return bFound;
    }

    INT CountActors(UClass* Class)
    {
        INT Count = 0;
        // Slots can be empty and deleted actors can linger in the list, so both are skipped. The
        // class must match exactly; subclasses are not counted.
        for (AActor* Actor : Level->Actors)
            Count += Actor && !Actor->bDeleteMe && Actor->GetClass() == Class;
        return Count;
    }
};

TEST_F(NetActors, CompressedLocationsKeepWholeUnitsUpToTwentyBits)
{
    // This is 1048575, the largest size twenty bits hold. A FLOAT represents it exactly, so the
    // comparison below needs no tolerance.
    const INT Edge = (1 << 20) - 1;
    struct FCase { FVector In; FVector Out; };
    // Fractions are cut toward zero, so -12.7 becomes -12 and not -13. A value out of range, such
    // as 2000000, is held at the edge with its sign kept instead of wrapping.
    const FCase Cases[] = {
        { FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f) },
        { FVector(1.f, -1.f, 0.f), FVector(1.f, -1.f, 0.f) },
        { FVector(12.7f, -12.7f, 0.9f), FVector(12.f, -12.f, 0.f) },
        { FVector((FLOAT)Edge, (FLOAT)-Edge, 3.f), FVector((FLOAT)Edge, (FLOAT)-Edge, 3.f) },
        { FVector(2e6f, -2e6f, 0.f), FVector((FLOAT)Edge, (FLOAT)-Edge, 0.f) },
    };
    for (const FCase& C : Cases)
    {
        FBitWriter Writer(256);
        FVector In = C.In;
        SerializeCompressedLocation(Writer, In);
        ASSERT_FALSE(Writer.IsError());
        // The reader gets the exact number of bits written, so AtEnd below proves that reading
        // consumes just what writing produced.
        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        // Nonzero starting values show that a component sent as 0 is really written and not left
        // as it was.
        FVector Out(9.f, 9.f, 9.f);
        SerializeCompressedLocation(Reader, Out);
        EXPECT_FALSE(Reader.IsError());
        EXPECT_EQ(Out, C.Out) << C.In.X;
        EXPECT_TRUE(Reader.AtEnd());
    }
}

TEST_F(NetActors, CompressedRotationsKeepTheHighByte)
{
    FBitWriter Writer(256);
    // The high bytes are 0x12, 0x00 and 0xFE: as sixteen bits -0x200 is 0xFE00. The yaw of 0xFF is
    // not zero, but its high byte is.
    FRotator In(0x1234, 0x00FF, -0x200);
    SerializeCompressedRotation(Writer, In);
    // Each component costs one bit that tells whether a byte follows. Pitch and roll have one and
    // yaw does not, so the total is 9 + 1 + 9 = 19 bits.
    EXPECT_EQ(Writer.GetNumBits(), 1 + 8 + 1 + 1 + 8);
    FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
    FRotator Out(1, 1, 1);
    SerializeCompressedRotation(Reader, Out);
    EXPECT_EQ(Out.Pitch, 0x1200);
    EXPECT_EQ(Out.Yaw, 0);
    // The roll comes back as 0xFE00, the same angle as -0x200 but not the same number.
    EXPECT_EQ(Out.Roll, 0xFE00);
}

TEST_F(NetActors, TheFirstBunchSpawnsTheActorWhereItStands)
{
    // The half unit in X shows the compression: the copy arrives at 100, while Y and Z are whole
    // and survive.
    ALevelTestActor* const Actor = Moving(FVector(100.5f, -200.f, 30.f));
    UActorChannel* const Sending = Open(*Server, Actor);
    const INT Before = CountActors(ALevelTestActor::StaticClass());
    Sending->ReplicateActor();
    // A reliable bunch stays in the out list until it is acknowledged, so it can be inspected here
    // before the transfer.
    EXPECT_EQ(Sending->NumOutRec, 1) << "the opening update is reliable";
    EXPECT_TRUE(Sending->OutRec->bOpen);
    FTestNetPipe::Transfer(*Server, *Client);

    UActorChannel* const Receiving = Received(Sending->ChIndex);
    ASSERT_NE(Receiving, nullptr);
    ASSERT_NE(Receiving->Actor, nullptr);
    EXPECT_NE(Receiving->Actor, Actor);
    EXPECT_EQ(Receiving->Actor->GetClass(), ALevelTestActor::StaticClass());
    EXPECT_EQ(Receiving->Actor->Location, FVector(100.f, -200.f, 30.f));
    EXPECT_EQ(CountActors(ALevelTestActor::StaticClass()), Before + 1);
    EXPECT_EQ(Client->Connection->ActorChannels.FindRef(Receiving->Actor), Receiving);
    // The acknowledgement comes back within the same Transfer, which marks the channel as opened
    // and empties the out list.
    EXPECT_TRUE(Sending->OpenAcked);
    EXPECT_EQ(Sending->NumOutRec, 0);
}

TEST_F(NetActors, AStaticActorsFirstBunchNamesTheActorItself)
{
    ALevelTestActor* const Actor = Moving(FVector(5.f, 5.f, 5.f));
    // An actor that cannot be deleted is sent as a reference to itself instead of a class to
    // spawn. It needs its own entry in Numbered for the client to resolve that reference.
    Actor->bNoDelete = 1;
    UNumberingPackageMap::Numbered.AddItem(Actor);
    UActorChannel* const Sending = Open(*Server, Actor);
    const INT Before = CountActors(ALevelTestActor::StaticClass());
    Sending->ReplicateActor();
    FTestNetPipe::Transfer(*Server, *Client);
    ASSERT_NE(Received(Sending->ChIndex), nullptr);
    EXPECT_EQ(Received(Sending->ChIndex)->Actor, Actor) << "bound, not spawned";
    EXPECT_EQ(CountActors(ALevelTestActor::StaticClass()), Before);
}

TEST_F(NetActors, TheOlderOfTwoValuesIsDropped)
{
    ALevelTestActor* const Actor = Moving(FVector(0.f, 0.f, 0.f));
    UActorChannel* const Sending = Open(*Server, Actor);
    AActor* const Copy = FirstUpdate(Sending);
    ASSERT_NE(Copy, nullptr);

    Actor->Location = FVector(10.f, 0.f, 0.f);
    Sending->ReplicateActor();
    // The flush closes the first packet. Without it both locations could share one packet, and
    // there would be no order to turn round.
    Server->Connection->FlushNet();
    Actor->Location = FVector(20.f, 0.f, 0.f);
    Sending->ReplicateActor();
    EXPECT_EQ(Sending->NumOutRec, 0) << "updates after the first are unreliable";
    // The empty filter loses nothing, and the last argument delivers the packets in reverse, so X
    // = 20 arrives before X = 10.
    FTestNetPipe::Transfer(*Server, *Client, {}, true);
    EXPECT_EQ(Copy->Location, FVector(20.f, 0.f, 0.f)) << "the value from the older packet came last and was dropped";
}

TEST_F(NetActors, UnreliableDataLostOnTheWayIsSentAgain)
{
    ALevelTestActor* const Actor = Moving(FVector(0.f, 0.f, 0.f));
    UActorChannel* const Sending = Open(*Server, Actor);
    AActor* const Copy = FirstUpdate(Sending);
    ASSERT_NE(Copy, nullptr);

    Actor->Location = FVector(0.f, 64.f, 0.f);
    Sending->ReplicateActor();
    // The filter answers true for every packet, so the update is lost. The server learns of it
    // within this transfer and puts the lost properties on the channel's Dirty list.
    FTestNetPipe::Transfer(*Server, *Client, [](INT) { return true; });
    EXPECT_EQ(Copy->Location, FVector(0.f, 0.f, 0.f));
    EXPECT_TRUE(Sending->ActorDirty);
    EXPECT_GT(Sending->Dirty.Num(), 0);

    // Nothing changed since, yet the lost value goes out again.
    Sending->ReplicateActor();
    // The list empties when the value is sent again, not when it arrives; another loss would have
    // to fill it anew.
    EXPECT_EQ(Sending->Dirty.Num(), 0);
    FTestNetPipe::Transfer(*Server, *Client);
    EXPECT_EQ(Copy->Location, FVector(0.f, 64.f, 0.f));
}

TEST_F(NetActors, ANewChannelSendsTheGapItsPredecessorLeftAsEmptyBunches)
{
    UTestNetConnection* const Connection = Server->Connection;
    // The previous channel at index 5 used reliable numbers up to 9, of which 7 is the first not
    // acknowledged, while the client has received up to 6. The new channel owes it 7, 8 and 9, or
    // it would wait for them before taking anything later.
    Connection->OutReliable[5] = 9;
    Connection->PendingOutRec[5] = 7;
    Client->Connection->InReliable[5] = 6;
    UActorChannel* const Sending = Open(*Server, Moving(FVector(1.f, 2.f, 3.f)), 5);

    ASSERT_EQ(Sending->NumOutRec, 3);
    INT Expected = 7;
    for (FOutBunch* Bunch = Sending->OutRec; Bunch; Bunch = Bunch->Next, Expected++)
    {
        EXPECT_EQ(Bunch->ChSequence, Expected);
        EXPECT_EQ(Bunch->GetNumBits(), 0);
        EXPECT_FALSE(Bunch->bOpen) << "the first real bunch opens the channel";
    }
    // The empty bunches reuse the numbers already handed out, so the counter stays at 9 and the
    // first real bunch takes 10.
    EXPECT_EQ(Connection->OutReliable[5], 9);
    EXPECT_EQ(Connection->PendingOutRec[5], 0);
    // None of the fillers opens the channel, so no packet counts as the opening one yet.
    EXPECT_EQ(Sending->OpenPacketId, INDEX_NONE);

    Sending->ReplicateActor();
    EXPECT_EQ(Connection->OutReliable[5], 10);
    FTestNetPipe::Transfer(*Server, *Client);
    // The client went from 6 to 10 without a hole, which is what lets the opening bunch through to
    // spawn the actor.
    EXPECT_EQ(Client->Connection->InReliable[5], 10);
    ASSERT_NE(Received(5), nullptr);
    ASSERT_NE(Received(5)->Actor, nullptr);
    EXPECT_EQ(Received(5)->Actor->Location, FVector(1.f, 2.f, 3.f));
}

TEST_F(NetActors, AGapLongerThanTheReliableLimitIsStillClosed)
{
    UTestNetConnection* const Connection = Server->Connection;
    // From 1 to MAX_OUT_RELIABLE + 1, both included, is one bunch more than the limit on
    // unacknowledged reliable bunches. All of them must still be queued, since a partly closed gap
    // would block the channel.
    Connection->PendingOutRec[2] = 1;
    Connection->OutReliable[2] = MAX_OUT_RELIABLE + 1;
    UActorChannel* const Sending = Open(*Server, Moving(FVector(0.f, 0.f, 0.f)), 2);
    EXPECT_EQ(Sending->NumOutRec, MAX_OUT_RELIABLE + 1);
    EXPECT_EQ(Connection->PendingOutRec[2], 0);
}

TEST_F(NetActors, AServerRefusesActorChannelsItsClientOpens)
{
    // The client's side talks to the server's side, which has no server connection.
    ALevelTestActor* const Actor = Moving(FVector(0.f, 0.f, 0.f));
    UActorChannel* const Rogue = Open(*Client, Actor);
    Rogue->ReplicateActor();
    // The count is taken after the client's own actor exists in the shared level, so any increase
    // would come from the server spawning one.
    const INT Before = CountActors(ALevelTestActor::StaticClass());
    FTestNetPipe::Transfer(*Client, *Server);
    UActorChannel* const Refused = (UActorChannel*)Server->Connection->ChannelAt(Rogue->ChIndex);
    // The server does make a channel object for the incoming index, but it marks it broken, starts
    // closing it and gives it no actor.
    ASSERT_NE(Refused, nullptr);
    EXPECT_TRUE(Refused->Broken);
    EXPECT_TRUE(Refused->Closing);
    EXPECT_EQ(Refused->Actor, nullptr);
    EXPECT_EQ(CountActors(ALevelTestActor::StaticClass()), Before);
}

TEST_F(NetActors, AFirstBunchNamingNoActorClassBreaksTheChannel)
{
    // The class gets a number so that the client resolves the reference to a real object. What it
    // then refuses is a valid class that is not an actor's, not an unknown reference.
    UNumberingPackageMap::Numbered.AddItem(UNetDriver::StaticClass());
    // The channel is made without Open because it has no actor; the bunch is written by hand in
    // place of ReplicateActor's.
    UActorChannel* const Sending = (UActorChannel*)Server->Connection->CreateChannel(CHTYPE_Actor, 1, 4);
    FOutBunch Bunch(Sending, 0);
    UObject* NotAnActorClass = UNetDriver::StaticClass();
    Bunch << NotAnActorClass;
    Bunch.bReliable = 1;
    Sending->SendBunch(&Bunch, 0);
    FTestNetPipe::Transfer(*Server, *Client);
    ASSERT_NE(Received(4), nullptr);
    EXPECT_TRUE(Received(4)->Broken);
    EXPECT_EQ(Received(4)->Actor, nullptr);
}

// A server that hands its client's copy the authority still has every later
// field go through the receive hooks: a reference of the wrong class is
// refused by the field's own class, an unknown draw type is kept out, and the
// copy stays in the collision hash.
TEST_F(NetActors, FieldsAfterARoleOfAuthorityStillGoThroughTheReceiveHooks)
{
    // Collision must be on before InHash is used, since that asks Level->Hash.
    Level->SetActorCollision(1);
    ALevelTestActor* const Actor = Moving(FVector(0.f, 0.f, 0.f));
    UActorChannel* const Sending = Open(*Server, Actor);
    AActor* const Copy = FirstUpdate(Sending);
    ASSERT_NE(Copy, nullptr);
    // The copy must start without authority, or the role sent below would change nothing.
    ASSERT_NE(Copy->Role, ROLE_Authority);
    Copy->SetCollision(1, 0);
    ASSERT_TRUE(InHash(Copy));

    // The roles swap on the way: the server's RemoteRole arrives as the copy's Role.
    Actor->RemoteRole = ROLE_Authority;
    Sending->ReplicateActor();
    FTestNetPipe::Transfer(*Server, *Client);
    ASSERT_EQ(Copy->Role, ROLE_Authority);
    EXPECT_TRUE(InHash(Copy)) << "back in the hash after the role";

    UObject* NotAnActor = UNetDriver::StaticClass();
    // With a number the reference arrives as a real object of the wrong class, so the null Base
    // below means refusal and not a failed lookup.
    UNumberingPackageMap::Numbered.AddItem(NotAnActor);
    SendField(Sending, "Base", [&](FOutBunch& Bunch) { Bunch << NotAnActor; });
    EXPECT_EQ(Copy->Base, nullptr);
    SendField(Sending, "DrawType", [](FOutBunch& Bunch) { BYTE Unknown = DT_MAX + 100; Bunch << Unknown; });
    // The copy never received a valid draw type other than its class default, so that default is
    // what must remain.
    EXPECT_EQ(Copy->DrawType, ((AActor*)Copy->GetClass()->GetDefaultObject())->DrawType);
    EXPECT_TRUE(InHash(Copy));
}

// Native object fields name the class their C++ member points to, so a
// received or loaded object of another class is refused by the field itself.
TEST_F(NetActors, NativeObjectFieldsTakeTheClassTheyPointTo)
{
    struct FCase { UClass* Owner; const char* Name; UClass* Class; };
    const FCase Cases[] = {
        { AActor::StaticClass(), "Base", AActor::StaticClass() },
        { AActor::StaticClass(), "Instigator", APawn::StaticClass() },
        { AActor::StaticClass(), "Skins", UMaterial::StaticClass() },
        { APawn::StaticClass(), "Controller", AController::StaticClass() },
        { UInteraction::StaticClass(), "Master", UInteractionMaster::StaticClass() },
    };
    for (const FCase& C : Cases)
    {
        UProperty* Property = FindField<UProperty>(C.Owner, C.Name);
        ASSERT_NE(Property, nullptr) << C.Name;
        // An array property carries no object class itself; its element property does. "Skins" is
        // the row that needs this step.
        if (UArrayProperty* const Array = Cast<UArrayProperty>(Property))
            Property = Array->Inner;
        ASSERT_NE(Cast<UObjectProperty>(Property), nullptr) << C.Name;
        EXPECT_EQ(((UObjectProperty*)Property)->PropertyClass, C.Class) << C.Name;
    }
}

TEST_F(NetActors, APawnOthersSeeGetsAFullUpdateAtMostEveryNinetyMilliseconds)
{
    NumberForNet(ALevelTestPawn::StaticClass());
    ALevelTestPawn* const Pawn = Spawn<ALevelTestPawn>();
    // A simulated proxy without bNetOwner is a pawn its client only sees, the case the limit
    // applies to.
    Pawn->RemoteRole = ROLE_SimulatedProxy;
    Pawn->bReplicateMovement = 1;
    Pawn->bUpdateSimulatedPosition = 1;
    Info->TimeSeconds = 10.f;
    UActorChannel* const Sending = Open(*Server, Pawn);
    Sending->ReplicateActor();
    EXPECT_EQ(Sending->LastFullUpdateTime, 10.0);
    FTestNetPipe::Transfer(*Server, *Client);
    ASSERT_NE(Received(Sending->ChIndex), nullptr);
    AActor* const Copy = Received(Sending->ChIndex)->Actor;
    ASSERT_NE(Copy, nullptr);

    // The location the copy has after each update: moves between full updates wait for the next.
    struct FStep { FLOAT Time; FLOAT X; FLOAT Seen; };
    // The gap counts from the last full update, not the last attempt: 10.05 and 10.08 are 50 and
    // 80 milliseconds after 10, while 10.1 is 100 and goes out. That restarts the count, so 10.15
    // is held back and 10.2 is sent. The 60 is never seen, as the newer 70 replaces it.
    const FStep Steps[] = {
        { 10.05f, 50.f, 0.f }, { 10.08f, 60.f, 0.f }, { 10.1f, 70.f, 70.f }, { 10.15f, 80.f, 70.f },
        { 10.2f, 90.f, 90.f },
    };
    for (const FStep& Step : Steps)
    {
        Info->TimeSeconds = Step.Time;
        Pawn->Location.X = Step.X;
        Sending->ReplicateActor();
        FTestNetPipe::Transfer(*Server, *Client);
        EXPECT_EQ(Copy->Location.X, Step.Seen) << Step.Time;
    }
}

// A pawn others see sends location, rotation and velocity as one compressed
// record whenever its velocity changed; standing still on the ground it
// refreshes the record after a second, with a marker velocity straight down.
TEST_F(NetActors, APawnSendsItsCompressedPositionWhenItsVelocityChangesAndRefreshesItStandingStill)
{
    // The field is marked before the class is numbered and before any channel opens, so that it is
    // among the replicated fields when the first update is built.
    MarkReplicated(APawn::StaticClass(), { "PawnPosition" }, { ALevelTestPawn::StaticClass() });
    NumberForNet(ALevelTestPawn::StaticClass());
    ALevelTestPawn* const Pawn = Spawn<ALevelTestPawn>();
    Pawn->RemoteRole = ROLE_SimulatedProxy;
    Pawn->bReplicateMovement = 1;
    Pawn->bUpdateSimulatedPosition = 1;
    Pawn->bUseCompressedPosition = 1;
    // Walking is what makes the still pawn count as standing on the ground, which the last step's
    // refresh depends on.
    Pawn->Physics = PHYS_Walking;
    Info->TimeSeconds = 10.f;
    UActorChannel* const Sending = Open(*Server, Pawn);
    Sending->ReplicateActor();
    FTestNetPipe::Transfer(*Server, *Client);
    ASSERT_NE(Received(Sending->ChIndex), nullptr);
    APawn* const Copy = Cast<APawn>(Received(Sending->ChIndex)->Actor);
    ASSERT_NE(Copy, nullptr);

    struct FStep { FLOAT Time; FVector Velocity; UBOOL bSent; FVector Seen; };
    // The steps are at least 0.2 seconds apart, so the limit on full updates does not hold any of
    // them back. The last record before the refresh goes out at 10.6: 11.2 is 0.6 seconds later
    // and sends nothing, 11.7 is 1.1 seconds later and does.
    const FStep Steps[] = {
        { 10.2f, FVector(100.f, 0.f, 0.f), 1, FVector(100.f, 0.f, 0.f) },     // moving: sent
        { 10.4f, FVector(100.f, 0.f, 0.f), 0, FVector(100.f, 0.f, 0.f) },     // same velocity: not again
        { 10.6f, FVector(0.f, 0.f, 0.f), 1, FVector(0.f, 0.f, 0.f) },         // stopped: sent
        { 11.2f, FVector(0.f, 0.f, 0.f), 0, FVector(0.f, 0.f, 0.f) },         // still, under a second
        { 11.7f, FVector(0.f, 0.f, 0.f), 1, FVector(0.f, 0.f, -1.f) },        // still for a second: refreshed
    };
    // Whole units pass through the compression unchanged, so the copy's location can be compared
    // exactly at the end.
    Pawn->Location = FVector(48.f, -16.f, 0.f);
    for (const FStep& Step : Steps)
    {
        Info->TimeSeconds = Step.Time;
        Pawn->Velocity = Step.Velocity;
        Sending->ReplicateActor();
        // The flag tells whether the update just made included the record, so it is read before
        // the next ReplicateActor changes it.
        EXPECT_EQ((UBOOL)Pawn->bCompressedPosition, Step.bSent) << Step.Time;
        FTestNetPipe::Transfer(*Server, *Client);
        EXPECT_EQ(Copy->Velocity, Step.Seen) << Step.Time;
    }
    EXPECT_EQ(Copy->PawnPosition.Location, FVector(48.f, -16.f, 0.f));
    EXPECT_EQ(Pawn->Velocity, FVector(0.f, 0.f, 0.f)) << "the sender's own velocity is left alone";
}

// A pawn's health reaches the client's copy each time it changes, whether the
// client owns the pawn or only sees it.
TEST_F(NetActors, APawnsHealthReachesTheClientsCopyWhenItChanges)
{
    MarkReplicated(APawn::StaticClass(), { "Health", "HealthMax" }, { ALevelTestPawn::StaticClass() });
    NumberForNet(ALevelTestPawn::StaticClass());
    ALevelTestPawn* const Pawn = Spawn<ALevelTestPawn>();
    Pawn->RemoteRole = ROLE_SimulatedProxy;
    // The starting health differs from the class default, so the first update has a change to
    // send; a copy that merely kept its default would fail the check below.
    const INT Start = ((APawn*)ALevelTestPawn::StaticClass()->GetDefaultObject())->Health + 100;
    Pawn->Health = Start;
    Pawn->HealthMax = Start;
    Info->TimeSeconds = 10.f;
    UActorChannel* const Sending = Open(*Server, Pawn);
    APawn* const Copy = Cast<APawn>(FirstUpdate(Sending));
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Health, Start);

    struct FStep { INT Health; UBOOL bOwner; };
    // The first two changes reach a client that only sees the pawn, the last two one that owns it.
    // The final 0 shows that a pawn without health is still updated.
    const FStep Steps[] = { { Start - 40, 0 }, { Start - 75, 0 }, { Start - 90, 1 }, { 0, 1 } };
    for (const FStep& Step : Steps)
    {
        Pawn->Health = Step.Health;
        Pawn->bNetOwner = Step.bOwner;
        Info->TimeSeconds += 0.1f;      // past the gap between full updates of a pawn others see
        Sending->ActorDirty = 1;        // as the server's pass marks a changed actor's channels
        Sending->ReplicateActor();
        FTestNetPipe::Transfer(*Server, *Client);
        EXPECT_EQ(Copy->Health, Step.Health) << "owner " << Step.bOwner;
    }
}
