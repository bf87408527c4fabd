// The classes' native replication lists and the hooks that apply received
// properties: every list finds its fields, the conditions that hold a
// property back, and what receiving does with placement and names.
#include <memory>
#include <vector>

#include "../Level/LevelTestSupport.h"
#include "NetTestConnection.h"

namespace
{

// Checks what native replication lists choose to send and what the receive hooks do with arriving
// values, without a real network. On the sending side a test takes the class defaults as a byte
// image of the last values sent, changes the actor or the image, and compares the indices the
// actor's list returns. On the receiving side it calls PreNetReceive, overwrites fields directly
// as arriving data would, then calls PostNetReceive and looks at the result. The fixture holds one
// server side, bound to the test level, and its channel is shared by the list calls of a test.
class NetReplication : public LevelWorld
{
protected:
    std::unique_ptr<FTestNetSide> Server;

    void SetUp() override
    {
        LevelWorld::SetUp();
        // The base SetUp has to run first, because the server side's notify is given the level on
        // the next line.
        Server = std::make_unique<FTestNetSide>(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass());
        Server->Notify.Level = Level;
    }

    void TearDown() override
    {
        // The server side goes before the level its notify points to. The numbering table is
        // static, so it is emptied here or its entries would carry over into the next test.
        Server.reset();
        UNumberingPackageMap::Numbered.Empty();
        LevelWorld::TearDown();
    }

    // The class's defaults as the image of the last values sent.
    static std::vector<BYTE> Defaults(UClass* Class)
    {
        // A bitwise copy: no constructors or destructors run for the image, so a field that holds
        // a pointer has the same pointer as the class defaults. Tests reach single fields in it by
        // their property Offset.
        const BYTE* const Data = Class->Defaults.GetData();
        return std::vector<BYTE>(Data, Data + Class->Defaults.Num());
    }

    // The replication indices the actor's list appends against Recent.
    std::vector<INT> List(AActor* Actor, BYTE* Recent, INT ChannelIndex = 1)
    {
        // The first call of a test opens the channel and later calls with the same index find it
        // again, so List can be called repeatedly.
        UActorChannel* Channel = (UActorChannel*)Server->Connection->ChannelAt(ChannelIndex);
        if (!Channel)
            Channel = Server->OpenActorChannel(ChannelIndex, nullptr);
        // GetOptimizedRepList is given no capacity. It returns the address just past the last
        // index written, so a list must fit in 512 entries.
        INT Reps[512];
        INT* const End = Actor->GetOptimizedRepList(Recent, nullptr, Reps, Server->Map, Channel);
        return std::vector<INT>(Reps, End);
    }

    // The entries of List among Of, in list order (other tests may mark the actor's own fields).
    static std::vector<INT> Among(const std::vector<INT>& List, std::initializer_list<INT> Of)
    {
        // The outer loop runs over List, so its order and repeats survive and the order of Of has
        // no effect: Among({7, 3, 9}, {9, 7}) gives {7, 9}. The expectations below therefore check
        // order as well.
        std::vector<INT> Result;
        for (INT Index : List)
            for (INT Wanted : Of)
                if (Index == Wanted)
                    Result.push_back(Index);
        return Result;
    }

    static INT RepIndexOf(UClass* Class, const char* Name)
    {
        // The name must exist in the class or one of its bases, since the result is used without a
        // test.
        return FindField<UProperty>(Class, Name)->RepIndex;
    }
};

} // namespace

// Only what a list appends is checked. A list that appends nothing under some flags passes too.
TEST_F(NetReplication, EveryClassListFindsItsFieldsUnderEveryCondition)
{
    UClass* const Classes[] = {
        APawn::StaticClass(),          AVehicle::StaticClass(),         AController::StaticClass(),
        APlayerController::StaticClass(), APhysicsVolume::StaticClass(), AReplicationInfo::StaticClass(),
        APlayerReplicationInfo::StaticClass(), AGameReplicationInfo::StaticClass(), ATeamInfo::StaticClass(),
        AVoiceChatReplicationInfo::StaticClass(), APickup::StaticClass(), AInventory::StaticClass(),
        AWeapon::StaticClass(),        AAmmunition::StaticClass(),      APowerups::StaticClass(),
        AInventoryAttachment::StaticClass(), AWeaponAttachment::StaticClass(), ALevelInfo::StaticClass(),
        AMover::StaticClass(),
    };
    for (UClass* Class : Classes)
    {
        // The level info in use is the level's own, so it is tested in place and not spawned a
        // second time.
        AActor* const Actor = Class == ALevelInfo::StaticClass()
                                  ? (AActor*)Info
                                  : Level->SpawnActor(Class, NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0),
                                                      nullptr, 1);
        ASSERT_NE(Actor, nullptr) << Class->GetName();
        Actor->Role = ROLE_Authority;
        // The image is made once per class and never updated, so all sixteen passes compare
        // against the same values.
        std::vector<BYTE> Recent = Defaults(Class);
        // Each bit of Flags drives one condition, so 0 to 15 covers every combination. Flags 5
        // (binary 0101) sets bNetInitial and bDemoRecording and clears bNetOwner and bTearOff.
        for (INT Flags = 0; Flags < 16; Flags++)
        {
            Actor->bNetInitial = (Flags & 1) != 0;
            Actor->bNetOwner = (Flags & 2) != 0;
            Actor->bDemoRecording = (Flags & 4) != 0;
            Actor->bTearOff = (Flags & 8) != 0;
            Actor->bNetDirty = 1;
            // Whatever a list appends is one of the class's replicated properties.
            for (INT Index : List(Actor, Recent.data()))
            {
                UBOOL bFound = 0;
                // An array property owns ArrayDim consecutive indices from its RepIndex on: with
                // RepIndex 10 and ArrayDim 4 it accepts 10 to 13. Inherited properties are visited
                // too, since a list may append those of its base classes.
                for (TFieldIterator<UProperty> It(Class); It && !bFound; ++It)
                    bFound = (It->PropertyFlags & PropertyFlags_Net) && Index >= It->RepIndex
                          && Index < It->RepIndex + It->ArrayDim;
                EXPECT_TRUE(bFound) << Class->GetName() << " " << Flags << " " << Index;
            }
        }
    }
}

TEST_F(NetReplication, APlayerNameChangedOnlyInLetterCaseIsNotSent)
{
    MarkReplicated(APlayerReplicationInfo::StaticClass(), { "PlayerName", "Ping" });
    APlayerReplicationInfo* const PRI = (APlayerReplicationInfo*)Level->SpawnActor(
        APlayerReplicationInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(PRI, nullptr);
    PRI->Role = ROLE_Authority;
    PRI->bNetDirty = 1;
    std::vector<BYTE> Recent = Defaults(APlayerReplicationInfo::StaticClass());
    // A reference into the image itself, so assigning to it changes what the list believes was
    // last sent.
    FString& SentName = *(FString*)(Recent.data() + FindField<UProperty>(PRI->GetClass(), "PlayerName")->Offset);
    SentName = FString("Bob");
    const INT Name = RepIndexOf(PRI->GetClass(), "PlayerName");
    const INT Ping = RepIndexOf(PRI->GetClass(), "Ping");

    PRI->PlayerName = FString("BOB");
    // "BOB" and the sent "Bob" differ in case only, and Ping still has its default, so neither is
    // listed.
    EXPECT_EQ(Among(List(PRI, Recent.data()), { Name, Ping }), std::vector<INT>{});
    PRI->PlayerName = FString("Rob");
    EXPECT_EQ(Among(List(PRI, Recent.data()), { Name, Ping }), std::vector<INT>{ Name });

    // The owner measures its own ping, a recording keeps it; nothing goes without the dirty flag.
    PRI->Ping = 40;
    PRI->bNetOwner = 1;
    EXPECT_EQ(Among(List(PRI, Recent.data()), { Name, Ping }), std::vector<INT>{ Name });
    PRI->bDemoRecording = 1;
    // Ping comes first because the list appends it first, not because of the order of the changes.
    EXPECT_EQ(Among(List(PRI, Recent.data()), { Name, Ping }), (std::vector<INT>{ Ping, Name }));
    PRI->bNetDirty = 0;
    // Both values still differ from the image, so the empty result comes from the dirty flag
    // alone.
    EXPECT_EQ(Among(List(PRI, Recent.data()), { Name, Ping }), std::vector<INT>{});
    // The vector frees its bytes without destroying the string inside, so the string's storage is
    // released here by assigning an empty one.
    SentName = FString();
}

TEST_F(NetReplication, APickupThatOnlyShowsAndHidesSendsOnlyThat)
{
    MarkReplicated(AActor::StaticClass(), { "bHidden", "Rotation", "DrawScale" }, { APickup::StaticClass() });
    APickup* const Pickup = (APickup*)Level->SpawnActor(APickup::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                        FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Pickup, nullptr);
    std::vector<BYTE> Recent = Defaults(APickup::StaticClass());
    Pickup->Role = ROLE_SimulatedProxy;
    Pickup->bOnlyReplicateHidden = 1;
    // Flipping the default value guarantees a difference from the image, whichever way the class
    // sets it.
    Pickup->bHidden = !((APickup*)APickup::StaticClass()->GetDefaultObject())->bHidden;
    Pickup->Rotation = FRotator(0, 1000, 0);
    Pickup->DrawScale = 3.f;
    Pickup->bNetDirty = 1;
    const INT Hidden = RepIndexOf(APickup::StaticClass(), "bHidden");
    const INT Rotation = RepIndexOf(APickup::StaticClass(), "Rotation");
    // List is not filtered here, so this also shows that the changed Rotation and DrawScale stay
    // out.
    EXPECT_EQ(List(Pickup, Recent.data()), std::vector<INT>{ Hidden }) << "whatever its role";
    Pickup->bNetInitial = 1;
    EXPECT_EQ(List(Pickup, Recent.data()), (std::vector<INT>{ Hidden, Rotation }));
    // Otherwise the actor's list, which needs authority.
    Pickup->bOnlyReplicateHidden = 0;
    // The role is still ROLE_SimulatedProxy and the values still differ, so only the missing
    // authority empties the list.
    EXPECT_EQ(List(Pickup, Recent.data()), std::vector<INT>{});
}

// A mover sends its interpolation state and its speed when they changed,
// and only what a replication block declares.
TEST_F(NetReplication, AMoverSendsOnlyTheDeclaredStateThatChanged)
{
    MarkReplicated(AMover::StaticClass(), { "SimInterpolate", "SimOldRotYaw" });
    AMover* const Mover = (AMover*)Level->SpawnActor(AMover::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                     FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Mover, nullptr);
    Mover->Role = ROLE_Authority;
    std::vector<BYTE> Recent = Defaults(AMover::StaticClass());
    const INT Interpolate = RepIndexOf(AMover::StaticClass(), "SimInterpolate");
    const INT Yaw = RepIndexOf(AMover::StaticClass(), "SimOldRotYaw");
    // A baseline: a freshly spawned mover matches its defaults in both fields, so later entries
    // come from the changes below.
    EXPECT_EQ(Among(List(Mover, Recent.data()), { Interpolate, Yaw }), std::vector<INT>{});

    Mover->SimInterpolate = FVector(25.f, 50.f, 515.f);
    Mover->RealPosition = FVector(1.f, 2.f, 3.f);       // changed, but no replication block declares it
    EXPECT_EQ(Among(List(Mover, Recent.data()), { Interpolate, Yaw }), std::vector<INT>{ Interpolate });
    Mover->SimOldRotYaw = 1000;
    EXPECT_EQ(Among(List(Mover, Recent.data()), { Interpolate, Yaw }),
              (std::vector<INT>{ Yaw, Interpolate }));
    // Sent: the image holds the values now.
    *(FVector*)(Recent.data() + FindField<UProperty>(AMover::StaticClass(), "SimInterpolate")->Offset) =
        Mover->SimInterpolate;
    // Only SimInterpolate was copied into the image; SimOldRotYaw still differs there, so it stays
    // listed until its value is stored as well.
    EXPECT_EQ(Among(List(Mover, Recent.data()), { Interpolate, Yaw }), std::vector<INT>{ Yaw });
    // Without authority the mover's own list sends nothing.
    Mover->Role = ROLE_SimulatedProxy;
    // The yaw is still unsent, so the role alone accounts for the empty result.
    EXPECT_EQ(Among(List(Mover, Recent.data()), { Interpolate, Yaw }), std::vector<INT>{});
}

TEST_F(NetReplication, ScriptMarksTheActorDirtyOnlyForReplicatedProperties)
{
    MarkReplicated(AActor::StaticClass(), { "DrawScale" }, { ALevelTestActor::StaticClass() });
    ALevelTestActor* const Actor = Spawn();
    // Cleared by hand so that the two NetDirty calls alone decide the flag.
    Actor->bNetDirty = 0;
    Actor->NetDirty(FindField<UProperty>(Actor->GetClass(), "CollisionHeight"));
    EXPECT_FALSE(Actor->bNetDirty);
    Actor->NetDirty(FindField<UProperty>(Actor->GetClass(), "DrawScale"));
    EXPECT_TRUE(Actor->bNetDirty);
}

/*-----------------------------------------------------------------------------
    Receiving.
-----------------------------------------------------------------------------*/

TEST_F(NetReplication, AReceivedPlacementGoesThroughTheLevelsMoves)
{
    ALevelTestActor* const Actor = Spawn(FVector(0.f, 0.f, 0.f), 10.f, 10.f);
    Collide(Actor);
    Actor->Role = ROLE_SimulatedProxy;

    // A new location moves the actor there.
    Actor->PreNetReceive();
    Actor->Location = FVector(100.f, 0.f, 0.f);
    Actor->PostNetReceive();
    EXPECT_EQ(Actor->Location, FVector(100.f, 0.f, 0.f));

    // A rotation alone turns it where it stands.
    Actor->PreNetReceive();
    Actor->Rotation = FRotator(0, 16384, 0);
    Actor->PostNetReceive();
    EXPECT_EQ(Actor->Location, FVector(100.f, 0.f, 0.f));
    EXPECT_EQ(Actor->Rotation, FRotator(0, 16384, 0));

    // A new cylinder and collision go through their setters.
    Actor->PreNetReceive();
    Actor->CollisionRadius = 20.f;
    Actor->bCollideActors = 0;
    Actor->PostNetReceive();
    EXPECT_EQ(Actor->CollisionRadius, 20.f);
    EXPECT_FALSE(Actor->bCollideActors);

    // A received skin becomes the first skin.
    UMaterial* const Skin = (UMaterial*)UMaterial::StaticClass()->GetDefaultObject();
    Actor->PreNetReceive();
    Actor->RepSkin = Skin;
    Actor->PostNetReceive();
    // An assertion that ends the test, because the next line reads element 0.
    ASSERT_EQ(Actor->Skins.Num(), 1);
    EXPECT_EQ(Actor->Skins(0), Skin);
    EXPECT_EQ(Actor->RepSkin, Skin);
}

TEST_F(NetReplication, AReceiveTellsScriptWhenAskedAndWhenTheClientTriggerFlips)
{
    ALevelTestActor* const Actor = Spawn();
    Actor->Role = ROLE_SimulatedProxy;
    Actor->PreNetReceive();
    Actor->PostNetReceive();
    EXPECT_EQ(CountEvents("PostNetReceive", Actor), 0) << "only an actor that asks";
    EXPECT_EQ(CountEvents("ClientTrigger", Actor), 0);

    Actor->bNetNotify = 1;
    Actor->PreNetReceive();
    // The change of value is the signal, not the value itself, so the flag is flipped from
    // whatever it holds.
    Actor->bClientTrigger = !Actor->bClientTrigger;
    Actor->PostNetReceive();
    EXPECT_EQ(CountEvents("PostNetReceive", Actor), 1);
    EXPECT_EQ(CountEvents("ClientTrigger", Actor), 1);
}

TEST_F(NetReplication, AClientTakesANewPlayerNameButNotAChangeOfLetterCase)
{
    Info->NetMode = NM_Client;
    APlayerReplicationInfo* const PRI = (APlayerReplicationInfo*)Level->SpawnActor(
        APlayerReplicationInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(PRI, nullptr);
    PRI->Role = ROLE_SimulatedProxy;
    // These two names are set apart so that the test can see which one moves. The received name is
    // compared with PreviousName, and "Earlier" shows whether OldName was overwritten.
    PRI->PreviousName = FString("Bob");
    PRI->OldName = FString("Earlier");

    PRI->PreNetReceive();
    PRI->PlayerName = FString("bOB");
    PRI->PostNetReceive();
    // The earlier spelling stays in PreviousName although PlayerName now reads "bOB".
    EXPECT_STREQ(*PRI->PreviousName, "Bob");
    EXPECT_STREQ(*PRI->OldName, "Earlier");

    PRI->PreNetReceive();
    PRI->PlayerName = FString("Rob");
    PRI->PostNetReceive();
    EXPECT_STREQ(*PRI->PreviousName, "Rob");
    // OldName takes the value PreviousName held, "Bob", and not the "bOB" that PlayerName had just
    // before this receive.
    EXPECT_STREQ(*PRI->OldName, "Bob");
}

TEST_F(NetReplication, AnAlwaysRelevantActorsPriorityFollowsItsUpdateRate)
{
    ALevelTestActor* const Actor = Spawn();
    FVector ViewPos(0.f, 0.f, 0.f), ViewDir(1.f, 0.f, 0.f);
    Actor->NetPriority = 2.f;
    Actor->NetUpdateFrequency = 5.f;
    // Priority 2 times the 3 seconds passed in gives 6; the update rate of 5 plays no part yet.
    EXPECT_FLOAT_EQ(Actor->GetNetPriority(ViewPos, ViewDir, nullptr, 3.f, 0.f), 6.f);
    Actor->bAlwaysRelevant = 1;
    // A rate of 5 halves the 6 to 3, while the rate of 20 below gives the full 6 and not more, so
    // the factor stops growing at one.
    EXPECT_FLOAT_EQ(Actor->GetNetPriority(ViewPos, ViewDir, nullptr, 3.f, 0.f), 3.f);
    Actor->NetUpdateFrequency = 20.f;
    EXPECT_FLOAT_EQ(Actor->GetNetPriority(ViewPos, ViewDir, nullptr, 3.f, 0.f), 6.f);
}

TEST_F(NetReplication, AReceivedReferenceOfTheWrongKindIsKeptOut)
{
    // A native object field takes any object off the wire: a base or skin that is no actor or material stays out.
    ALevelTestActor* const Actor = Spawn();
    Actor->Role = ROLE_SimulatedProxy;
    // A property object is a genuine UObject but neither an actor nor a material, so the forced
    // casts below put an object of the wrong class into both fields.
    UObject* const NotAnActor = FindField<UProperty>(AActor::StaticClass(), "Location");
    Actor->PreNetReceive();
    Actor->Base = (AActor*)NotAnActor;
    Actor->RepSkin = (UMaterial*)NotAnActor;
    Actor->PostNetReceive();
    EXPECT_EQ(Actor->Base, nullptr);
    EXPECT_EQ(Actor->RepSkin, nullptr);
    // The rejected skin must not reach the skin list either, which a valid RepSkin would fill.
    EXPECT_EQ(Actor->Skins.Num(), 0);
}

// A simulated pawn whose received location lies inside the world shrinks
// its cylinder by one unit, once (its radius is no longer the default
// afterwards), and stops simulating gravity.
TEST_F(NetReplication, ASimulatedPawnReceivedInsideTheWorldShrinksOnceAndStopsFalling)
{
    FTestModel Model;
    Model.Solids.push_back(FBox(FVector(90.f, -50.f, -50.f), FVector(300.f, 50.f, 50.f)));
    // The level keeps a pointer to this local model, so it has to be cleared before the test
    // returns.
    Level->ModelChecks = &Model;
    // The class's cylinder, as a pawn's script defaults give it.
    APawn* const Default = (APawn*)ALevelTestPawn::StaticClass()->GetDefaultObject();
    // The default object is shared by later tests, so its cylinder is saved here and put back at
    // the end.
    const FLOAT OldRadius = Default->CollisionRadius, OldHeight = Default->CollisionHeight;
    // Set before the spawn so that the pawn starts with this same cylinder; the shrink depends on
    // its radius equalling the default.
    Default->CollisionRadius = 20.f;
    Default->CollisionHeight = 40.f;
    APawn* const Pawn = (APawn*)Level->SpawnActor(ALevelTestPawn::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                  FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Pawn, nullptr);
    Pawn->bMovable = 1;
    Pawn->Role = ROLE_SimulatedProxy;
    Pawn->Velocity = FVector(10.f, 0.f, 0.f);
    // Cleared so that the check after the loop shows that the receives set it.
    Pawn->bNetDirty = 0;
    // Both locations lie inside the solid, which spans X 90 to 300. The first receive shrinks the
    // cylinder from 20 by 40 to 19 by 39; on the second the radius is no longer 20, so it stays.
    for (const FLOAT X : { 100.f, 120.f })
    {
        Pawn->PreNetReceive();
        Pawn->Location = FVector(X, 0.f, 0.f);
        Pawn->PostNetReceive();
        EXPECT_EQ(Pawn->Location, FVector(X, 0.f, 0.f)) << "placed where it was sent, not raised or pushed back";
        EXPECT_EQ(Pawn->CollisionRadius, Default->CollisionRadius - 1.f) << X;
        EXPECT_EQ(Pawn->CollisionHeight, Default->CollisionHeight - 1.f) << X;
        EXPECT_TRUE(Pawn->bSimGravityDisabled);
    }
    EXPECT_TRUE(Pawn->bNetDirty);
    // Clear of the world again, a moving pawn is raised 2 units (then eased
    // back toward where it was) and falls again.
    Pawn->PreNetReceive();
    // Y 200 is well outside the solid, which ends at Y 50, even with the pawn's radius added.
    Pawn->Location = FVector(0.f, 200.f, 0.f);
    Pawn->PostNetReceive();
    EXPECT_FALSE(Pawn->bSimGravityDisabled);
    // The bound is 1 and not 2, because the easing back takes away part of the raise.
    EXPECT_GT(Pawn->Location.Z, 1.f);
    EXPECT_LT(Pawn->Location.Y, 200.f);
    // The pawn was at Y 0 before this receive, so easing pulls it below 200, but not under 179.99:
    // the default radius of 20 plus a small tolerance.
    EXPECT_GT(Pawn->Location.Y, 200.f - 20.f - 0.01f) << "by at most its radius";
    Level->ModelChecks = nullptr;
    Default->CollisionRadius = OldRadius;
    Default->CollisionHeight = OldHeight;
}
