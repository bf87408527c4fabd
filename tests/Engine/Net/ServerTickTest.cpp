// The server's network frame over test connections: which actors a client
// gets, in which order, how far its budget goes, what is retried next
// frame, and the relevancy rules of actors, pawns and vehicles.
#include <algorithm>
#include <memory>
#include <vector>

#include "../Level/LevelTestSupport.h"
#include "NetTestConnection.h"
#include "NetServerTick.h"

namespace
{

// A test connection with a byte budget counted in bunches: ready while it
// has some left, and every bunch sent spends one.
class UBudgetNetConnection : public UTestNetConnection
{
    DECLARE_CLASS(UBudgetNetConnection, UTestNetConnection, ClassFlags_Transient, Engine)
    UBudgetNetConnection() {}

    INT Budget = 1000;
    std::vector<AActor*> Sent;  // the actor of each bunch sent, in order

    INT IsNetReady(UBOOL Saturate) override { return Budget > 0; }
    INT SendRawBunch(FOutBunch& Bunch, UBOOL InAllowMerge) override
    {
        Budget--;
        UActorChannel* const Channel = Cast<UActorChannel>(ChannelAt(Bunch.ChIndex));
        Sent.push_back(Channel ? Channel->Actor : nullptr);
        return UTestNetConnection::SendRawBunch(Bunch, InAllowMerge);
    }
};
IMPLEMENT_CLASS(UBudgetNetConnection)

class NetServerTick : public LevelWorld
{
protected:
    std::unique_ptr<FTestNetSide> Server;
    std::vector<UBudgetNetConnection*> Clients;
    FTestModel Model;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Server = std::make_unique<FTestNetSide>(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
        Server->Notify.Level = Level;
        // The side's own connection is not a client here.
        Server->Driver->ClientConnections.Empty();
        Server->Driver->Time = 100.0;
        Server->Driver->RelevantTimeout = 5.f;
        Server->Driver->SpawnPrioritySeconds = 1.f;
        Level->NetDriver = Server->Driver;
        Level->TimeSeconds = 50.0;
        Level->ModelChecks = &Model;
        for (UClass* Class : { ALevelTestActor::StaticClass(), ALevelTestPawn::StaticClass(),
                               ALevelTestPlayer::StaticClass(), AVehicle::StaticClass() })
            NumberForNet(Class);
    }

    void TearDown() override
    {
        for (UBudgetNetConnection* Client : Clients)
            Client->Actor = nullptr;
        Level->NetDriver = nullptr;
        Level->ModelChecks = nullptr;
        Server.reset();
        UNumberingPackageMap::Numbered.Empty();
        LevelWorld::TearDown();
    }

    // A client playing through a controller at the origin, looking along +X.
    UBudgetNetConnection* AddClient(INT NetSpeed = 20000)
    {
        UBudgetNetConnection* const Client =
            (UBudgetNetConnection*)Server->AddConnection(UBudgetNetConnection::StaticClass());
        Client->CurrentNetSpeed = NetSpeed;
        Client->LastReceiveTime = Server->Driver->Time;
        ALevelTestPlayer* const Player = Spawn<ALevelTestPlayer>();
        Player->RemoteRole = ROLE_None;
        Client->Actor = Player;
        Player->Player = Client;
        Clients.push_back(Client);
        return Client;
    }

    template<class T = ALevelTestActor> T* Replicated(FVector At, FLOAT Priority = 1.f)
    {
        T* const Actor = Spawn<T>(At);
        Actor->RemoteRole = ROLE_SimulatedProxy;
        Actor->NetPriority = Priority;
        Actor->NetUpdateFrequency = 10.f;
        Actor->bHidden = 0;
        Actor->bIsAPawn = Actor->IsA(APawn::StaticClass());
        return Actor;
    }

    static UBOOL HasChannel(UNetConnection* Client, AActor* Actor)
    {
        return Client->ActorChannels.FindRef(Actor) != nullptr;
    }
};

} // namespace

TEST_F(NetServerTick, WithoutClientsNothingIsTouched)
{
    AActor* const Actor = Replicated(FVector(100.f, 0.f, 0.f));
    EXPECT_EQ(Level->ServerTickClients(0.05f), 0);
    EXPECT_EQ(Actor->NetUpdateTime, 0.f);
}

// Higher priorities go first; the pass stops when the budget is spent, and
// what it could not send is considered again next frame.
TEST_F(NetServerTick, ThePassSendsByPriorityUntilTheBudgetIsSpentAndRetriesTheRest)
{
    UBudgetNetConnection* const Client = AddClient();
    AActor* const Low = Replicated(FVector(300.f, 0.f, 0.f), 1.f);
    AActor* const High = Replicated(FVector(100.f, 0.f, 0.f), 3.f);
    AActor* const Middle = Replicated(FVector(200.f, 0.f, 0.f), 2.f);
    Client->Budget = 2;
    EXPECT_EQ(Level->ServerTickClients(0.05f), 2);
    EXPECT_EQ(Client->Sent, (std::vector<AActor*>{ High, Middle }));
    EXPECT_FALSE(HasChannel(Client, Low));
    EXPECT_TRUE(((APlayerController*)Client->Actor)->bWasSaturated);
    EXPECT_GT(High->NetUpdateTime, (FLOAT)Level->TimeSeconds) << "sent: waits its turn";
    EXPECT_LT(Low->NetUpdateTime, (FLOAT)Level->TimeSeconds) << "not sent: considered next frame";
    EXPECT_LT(Middle->NetUpdateTime, (FLOAT)Level->TimeSeconds) << "the one the pass stopped at is retried too";

    // Next frame the budget is back: the one left over goes, the sent one is not due yet.
    Client->Budget = 10;
    Client->Sent.clear();
    Client->LastReceiveTime = Server->Driver->Time;
    EXPECT_GE(Level->ServerTickClients(0.05f), 1);
    EXPECT_TRUE(HasChannel(Client, Low));
    EXPECT_EQ(std::count(Client->Sent.begin(), Client->Sent.end(), High), 0);
    EXPECT_FALSE(((APlayerController*)Client->Actor)->bWasSaturated);
}

// Short of bandwidth, a pawn in front of the view counts 2.5 times: it goes
// before an actor of priority 2.4 and after one of 2.6; at the side it counts once.
TEST_F(NetServerTick, WithLowBandwidthAPawnInFrontCountsTwoAndAHalfTimes)
{
    struct FCase { FVector PawnAt; FLOAT OtherPriority; bool bPawnFirst; };
    const FCase Cases[] = {
        { FVector(1000.f, 0.f, 0.f), 2.4f, true },  { FVector(1000.f, 0.f, 0.f), 2.6f, false },
        { FVector(0.f, 1000.f, 0.f), 0.9f, true },  { FVector(0.f, 1000.f, 0.f), 1.1f, false },
    };
    for (INT Speed : { 250, 20000 })
        for (const FCase& C : Cases)
        {
            UBudgetNetConnection* const Client = AddClient(Speed);
            ALevelTestPawn* const Pawn = Replicated<ALevelTestPawn>(C.PawnAt);
            AActor* const Other = Replicated(FVector(0.f, -1000.f, 0.f), C.OtherPriority);
            Client->Budget = 1;
            Level->ServerTickClients(0.05f);
            ASSERT_EQ(Client->Sent.size(), 1u);
            // With the bandwidth to spare, the pawn counts once wherever it is.
            const bool bPawnFirst = Speed < 6000 ? C.bPawnFirst : C.OtherPriority < 1.f;
            EXPECT_EQ(Client->Sent[0] == Pawn, bPawnFirst)
                << Speed << " " << C.PawnAt.X << " " << C.OtherPriority;
            // Each case is a level of its own: the next one starts clean.
            Level->DestroyActor(Pawn);
            Level->DestroyActor(Other);
            for (INT i = Client->OpenChannels.Num() - 1; i >= 0; i--)
                delete Client->OpenChannels(i);
            Server->Driver->ClientConnections.RemoveItem(Client);
        }
}

// Owner-only actors go only to their owner's connection; a pawn or
// controller without an owner counts as its own; one with neither goes nowhere.
TEST_F(NetServerTick, OwnerOnlyActorsGoOnlyToTheirOwnersConnection)
{
    UBudgetNetConnection* const A = AddClient();
    UBudgetNetConnection* const B = AddClient();
    AActor* const Owned = Replicated(FVector(100.f, 0.f, 0.f));
    Owned->bOnlyRelevantToOwner = 1;
    Owned->Owner = A->Actor;
    AActor* const Orphan = Replicated(FVector(100.f, 0.f, 0.f));
    Orphan->bOnlyRelevantToOwner = 1;
    AActor* const Everyone = Replicated(FVector(100.f, 0.f, 0.f));
    Level->ServerTickClients(0.05f);
    EXPECT_TRUE(HasChannel(A, Owned));
    EXPECT_FALSE(HasChannel(B, Owned));
    EXPECT_FALSE(HasChannel(A, Orphan) || HasChannel(B, Orphan));
    EXPECT_TRUE(HasChannel(A, Everyone) && HasChannel(B, Everyone));
    // A connection silent for 1.5 seconds gets nothing.
    AActor* const Late = Replicated(FVector(100.f, 0.f, 0.f));
    B->LastReceiveTime = Server->Driver->Time - 1.5;
    A->LastReceiveTime = Server->Driver->Time;
    Level->ServerTickClients(0.05f);
    EXPECT_TRUE(HasChannel(A, Late));
    EXPECT_FALSE(HasChannel(B, Late));
}

// A torn-off actor is never relevant by test: its channel stays for the
// relevant time-out after its last relevance and is then closed.
TEST_F(NetServerTick, ATornOffActorKeepsItsChannelUntilTheRelevantTimeout)
{
    UBudgetNetConnection* const Client = AddClient();
    AActor* const Actor = Replicated(FVector(100.f, 0.f, 0.f));
    Level->ServerTickClients(0.05f);
    UActorChannel* const Channel = Client->ActorChannels.FindRef(Actor);
    ASSERT_NE(Channel, nullptr);
    Actor->bTearOff = 1;
    // Relevant last at 100 to 100.5 s: kept at 102, closed at 106.
    for (DOUBLE Step : { 2.0, 4.0 })
    {
        Server->Driver->Time += Step;
        Client->LastReceiveTime = Server->Driver->Time;
        Level->TimeSeconds += Step;
        Level->ServerTickClients(0.05f);
        EXPECT_EQ(Channel->Closing, Step > 3.0) << Step;
    }
}

// Relevancy: a plain actor behind a wall is not relevant, a vehicle is; a
// hidden actor is not unless it blocks; what the viewer owns always is.
TEST_F(NetServerTick, RelevancyFollowsWallsOwnersAndVisibility)
{
    UBudgetNetConnection* const Client = AddClient();
    APlayerController* const Viewer = Client->Actor;
    Model.Solids.push_back(FBox(FVector(400.f, -100.f, -100.f), FVector(500.f, 100.f, 100.f)));
    const FVector Eye(0.f, 0.f, 0.f);
    AActor* const Plain = Replicated(FVector(1000.f, 0.f, 0.f));
    AActor* const Vehicle = Replicated<AVehicle>(FVector(1000.f, 0.f, 0.f));
    ALevelTestPawn* const Pawn = Replicated<ALevelTestPawn>(FVector(1000.f, 0.f, 0.f));
    AActor* const Open = Replicated(FVector(-1000.f, 0.f, 0.f));
    struct FCase { AActor* Actor; UBOOL bRelevant; };
    const FCase Cases[] = { { Plain, 0 }, { Vehicle, 1 }, { Pawn, 0 }, { Open, 1 } };
    for (const FCase& C : Cases)
        EXPECT_EQ(C.Actor->IsNetRelevantFor(Viewer, Viewer, Eye), C.bRelevant) << C.Actor->GetClass()->GetName();

    // The pawn's eyes above the wall see it.
    Pawn->BaseEyeHeight = 300.f;
    Pawn->NetRelevancyTime = -1.f;
    EXPECT_TRUE(Pawn->IsNetRelevantFor(Viewer, Viewer, Eye));
    // Within the frame the answer is cached for the same viewers.
    Pawn->BaseEyeHeight = 0.f;
    EXPECT_TRUE(Pawn->IsNetRelevantFor(Viewer, Viewer, Eye));
    EXPECT_FALSE(Pawn->IsNetRelevantFor(Viewer, Open, Eye)) << "another viewer: tested again";

    Plain->Owner = Viewer;
    EXPECT_TRUE(Plain->IsNetRelevantFor(Viewer, Viewer, Eye)) << "owned by the viewer";
    Open->bHidden = 1;
    EXPECT_FALSE(Open->IsNetRelevantFor(Viewer, Viewer, Eye));
    Open->bBlockActors = 1;
    EXPECT_TRUE(Open->IsNetRelevantFor(Viewer, Viewer, Eye)) << "a hidden actor that blocks is still there";
    EXPECT_FALSE(Viewer->IsNetRelevantFor(nullptr, Viewer, Eye)) << "a controller only to its own player";
    EXPECT_TRUE(Viewer->IsNetRelevantFor(Viewer, Viewer, Eye));
}

TEST_F(NetServerTick, TheSortPutsTheHighestFirst)
{
    for (INT Count : { 0, 1, 5, 8, 9, 100, 1000 })
    {
        std::vector<FActorPriority> Entries(Count);
        std::vector<FActorPriority*> List(Count);
        for (INT i = 0; i < Count; i++)
        {
            Entries[i] = { (INT)((i * 7919) % 97) - 40, nullptr, nullptr };
            List[i] = &Entries[i];
        }
        SortActorPriorities(List.data(), Count);
        for (INT i = 1; i < Count; i++)
            ASSERT_GE(List[i - 1]->Priority, List[i]->Priority) << Count << " at " << i;
    }
}
