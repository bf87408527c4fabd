// Spline actors: the curve and the facing along it, the end of a chain,
// and the events and sounds fired on the way (sounds only while a player
// listens), with a recording audio subsystem behind the sound set.
#include "PawnTestSupport.h"
#include "SoundSet.h"

// A spline actor whose TriggerEvent records the event name and the point.
class ASplineTestActor : public AKSplineActor
{
    // Fired is static because the handler has no link back to the fixture. It therefore outlives a
    // test, and SetUp has to clear it or names from an earlier test would show up in the next.
    DECLARE_CLASS(ASplineTestActor, AKSplineActor, 0, Engine)
    ASplineTestActor() {}
    void StaticConstructor() {}
    // This is the layout of the event's parameter block. The handler casts the raw locals to it,
    // so the order and types of the fields must match what the event passes; its size is also
    // handed over at registration.
    struct FParms { FName EventName; AActor* Other; APawn* EventInstigator; };
    static inline std::vector<std::pair<std::string, AActor*>> Fired;
    void execTriggerEvent(FFrame& Stack, void* const Result)
    {
        const FParms& Parms = *(const FParms*)Stack.Locals;
        // The name is stored as text, so tests can compare it with plain string literals.
        Fired.push_back({ *Parms.EventName, Parms.Other });
    }
};
IMPLEMENT_CLASS(ASplineTestActor)

// Sounds played, as the behaviours' sounds, with the fade they were given.
class USplineTestAudio : public UAudioSubsystem
{
    DECLARE_CLASS(USplineTestAudio, UAudioSubsystem, 0, Engine)
    USplineTestAudio() {}
    struct FPlayed { AActor* Actor; UObject* Sound; FLOAT Fade; BYTE FadeType; };
    // Held per object, unlike Fired, so each new subsystem starts with an empty record.
    std::vector<FPlayed> Played;
    // Stays null until Listen sets it; a test can then take the player away from this viewport to
    // silence the sounds.
    UViewport* Listener = nullptr;
    UViewport* GetViewport() override { return Listener; }
    INT PlaySound(AActor* Actor, UObject* Sound, FString Slot, FLOAT Delay, FLOAT Fade, BYTE FadeType,
                  INT bIsStoppable) override
    {
        Played.push_back({ Actor, Sound, Fade, FadeType });
        return 1;
    }
};
IMPLEMENT_CLASS(USplineTestAudio)

class SplineActors : public PawnMovement
{
protected:
    static void SetUpTestSuite()
    {
        PawnMovement::SetUpTestSuite();
        // The handler is attached to the class, not to an object, so one registration is enough
        // and a repeated suite setup leaves here.
        if (!FirstSuiteSetUp<SplineActors>())
            return;
        AddNativeEvent(ASplineTestActor::StaticClass(), "TriggerEvent",
                       static_cast<Native>(&ASplineTestActor::execTriggerEvent), sizeof(ASplineTestActor::FParms));
        HashNativeEvents(ASplineTestActor::StaticClass());
    }

    void SetUp() override
    {
        PawnMovement::SetUp();
        ASplineTestActor::Fired.clear();
        Actor = Spawn<ASplineTestActor>(FVector(0.f, 0.f, 200.f));
        // The path is followed only in this mode. Reaching the end of a chain changes it to
        // PHYS_None, so a second run in the same test has to set it again.
        Actor->Physics = PHYS_Interpolating;
        // The audio pointer is global; it is saved before a test can call Listen and put back in
        // TearDown.
        SavedAudio = USoundBehavior::AudioSystem;
    }
    void TearDown() override
    {
        USoundBehavior::AudioSystem = SavedAudio;
        // Only a test that called Listen has put ViewportEngine here, so any other engine pointer
        // is left as it was.
        if (Level->Engine == ViewportEngine)
            Level->Engine = nullptr;
        PawnMovement::TearDown();
    }

    // A chain of points, the first where the path starts; each named Pn after its place.
    std::vector<AInterpolationPoint*> Chain(const std::vector<FVector>& Places)
    {
        // Places must hold at least one entry, since Points[0] is read at the end without a check.
        std::vector<AInterpolationPoint*> Points;
        for (const FVector& Place : Places)
        {
            AInterpolationPoint* const Point = Spawn<AInterpolationPoint>(Place);
            // With a rate of 1 the spline step grows by exactly the time passed: a 0.5 second step
            // from the start leaves SplineStep at 0.5.
            Point->RateModifier = 1.f;
            // The size is read before the point is added, so the first point is P0.
            Point->Event = FName(*FString::Printf("P%i", (INT)Points.size()), FNAME_Add);
            if (!Points.empty())
                Points.back()->Next = Point;
            Points.push_back(Point);
        }
        Actor->StartingInterpolationPoint = Points[0];
        return Points;
    }

    // Gives the names in firing order, without the points, so that a whole sequence can be
    // compared at once.
    std::vector<std::string> FiredNames() const
    {
        std::vector<std::string> Names;
        for (const auto& F : ASplineTestActor::Fired)
            Names.push_back(F.first);
        return Names;
    }

    // The engine's audio: a sound set on the actor whose behaviour Ident plays sound Sounds[Ident].
    USplineTestAudio* Listen()
    {
        // The seated player supplies the viewport that the recorder later reports as its listener.
        APlayerController* const Player = SeatViewportPlayer();
        USplineTestAudio* const Audio = (USplineTestAudio*)UObject::StaticConstructObject(
            USplineTestAudio::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        Audio->Listener = (UViewport*)Player->Player;
        ViewportEngine->Audio = Audio;
        Level->Engine = ViewportEngine;
        USoundBehavior::AudioSystem = Audio;
        USoundSet* const Set = (USoundSet*)UObject::StaticConstructObject(USoundSet::StaticClass(), Level, NAME_None, 0,
                                                                          nullptr, GError);
        for (INT Ident = 0; Ident < 8; Ident++)
        {
            USoundBehavior* const Behavior = (USoundBehavior*)UObject::StaticConstructObject(
                USoundBehavior::StaticClass(), Level, NAME_None, 0, nullptr, GError);
            Behavior->m_iIdentValue = Ident;
            Behavior->Type = EBehavior_Event;
            Behavior->SoundEvent = (USound*)UObject::StaticConstructObject(USound::StaticClass(), Level, NAME_None, 0,
                                                                           nullptr, GError);
            // Behaviours are made in Ident order, so the index in Sounds equals the Ident. This
            // holds for one call per test, as a second call would append eight more.
            Sounds.push_back(Behavior->SoundEvent);
            Set->ArrayBehavior.AddItem(Behavior);
        }
        Actor->SoundSet = Set;
        return Audio;
    }

    ASplineTestActor*       Actor = nullptr;
    UAudioSubsystem*        SavedAudio = nullptr;
    std::vector<UObject*>   Sounds;
};

TEST_F(SplineActors, AlongPlusYTheActorFollowsTheCurveWithYaw16392PlusTheSkid)
{
    std::vector<AInterpolationPoint*> P =
        Chain({ FVector(0.f, -100.f, 200.f), FVector(0.f, 0.f, 200.f), FVector(0.f, 100.f, 200.f),
                FVector(0.f, 200.f, 200.f), FVector(0.f, 300.f, 200.f) });
    // The actor stands on P1, not on P0. The curve runs from P1 to P2, with P0 and P3 only shaping
    // it.
    Actor->performPhysics(0.5f);
    EXPECT_EQ(Actor->Location, FVector(0.f, 0.f, 200.f)) << "the first step only starts the path";
    EXPECT_EQ(Actor->SplineStep, 0.5f);
    // The position comes from the step reached before this call, 0.5, and not from 0.6. In Y that
    // is 0.5625 * (0 + 100) - 0.0625 * (-100 + 200) = 56.25 - 6.25 = 50.
    Actor->performPhysics(0.1f);
    // At t = 0.5: 0.5625 (P1 + P2) - 0.0625 (P0 + P3).
    EXPECT_EQ(Actor->Location, FVector(0.f, 50.f, 200.f));
    // A quarter turn is 1.5708 / 3.14 * 32768 = 16392.3, cut to 16392; with true pi it would be
    // 16384.
    EXPECT_EQ(Actor->Rotation.Yaw, 16392) << "3.14 for half a turn, not pi";

    // Skid and roll blend between the points; with bPreserveDepth the heights of the points do not count.
    P[1]->Skid = 100.f;
    P[2]->Skid = 300.f;
    P[1]->ExtraRoll = 1000.f;
    // If heights counted, the same weights would give 0.5625 * 400 - 0.0625 * (200 + 900) = 156.25
    // instead of 200.
    P[3]->Location.Z = 900.f;
    Actor->bPreserveDepth = 1;
    Level->FarMoveActor(Actor, FVector(0.f, 0.f, 200.f));
    // Puts the curve back at its middle, so the blends are easy to check: skid (100 + 300) / 2 =
    // 200 and roll (1000 + 0) / 2 = 500.
    Actor->SplineStep = 0.5f;
    Actor->performPhysics(0.1f);
    EXPECT_EQ(Actor->Rotation.Yaw, 16392 + 200);
    EXPECT_EQ(Actor->ExtraRoll, 500.f);
    EXPECT_EQ(Actor->Location.Z, 200.f);
}

TEST_F(SplineActors, TheActorStopsAtTheLastPointButOneAndThePathEndsAtTheLast)
{
    std::vector<AInterpolationPoint*> P =
        Chain({ FVector(0.f, -100.f, 200.f), FVector(0.f, 0.f, 200.f), FVector(100.f, 100.f, 200.f),
                FVector(200.f, 100.f, 200.f), FVector(300.f, 0.f, 200.f) });
    // Set on the point where the actor comes to rest, so the pitch can be seen first shrinking and
    // then reaching exactly 0 when the path ends.
    P[3]->ExtraPitch = 1000.f;
    for (INT Step = 0; Step < 6; Step++)
        Actor->performPhysics(0.6f);
    EXPECT_EQ(FiredNames(), (std::vector<std::string>{ "P1", "P2", "P3" }));
    EXPECT_EQ(Actor->Location, P[3]->Location);
    EXPECT_LT(Actor->ExtraPitch, 1000.f) << "settling";
    EXPECT_TRUE(Actor->bMoving);
    // This step makes the last point current but does not yet fire its event; P4 fires in the
    // following step, which also ends the path.
    Actor->performPhysics(0.6f);
    EXPECT_EQ(Actor->CurrentInterpPoint, P[4]);
    Actor->performPhysics(0.6f);
    EXPECT_EQ(FiredNames(), (std::vector<std::string>{ "P1", "P2", "P3", "P4" }));
    EXPECT_EQ(ASplineTestActor::Fired.back().second, P[4]);
    EXPECT_EQ(Actor->Location, P[3]->Location) << "no move to the last point";
    EXPECT_EQ(Actor->Physics, PHYS_None);
    EXPECT_TRUE(Actor->bCanBeUntrigged);
    EXPECT_FALSE(Actor->bMoving);
    EXPECT_EQ(Actor->ExtraPitch, 0.f);
}

TEST_F(SplineActors, AShortChainIsNeverTravelledAndAWaitingPointHoldsTheActor)
{
    // Three points are one short of the four that the curve formula takes.
    std::vector<AInterpolationPoint*> P =
        Chain({ FVector(0.f, -100.f, 200.f), FVector(0.f, 500.f, 200.f), FVector(0.f, 900.f, 200.f) });
    // Four steps add up to 2.4, more than two whole segments, so a late start would show up as
    // movement.
    for (INT Step = 0; Step < 4; Step++)
        Actor->performPhysics(0.6f);
    EXPECT_EQ(Actor->Location, FVector(0.f, 0.f, 200.f));
    EXPECT_EQ(Actor->Physics, PHYS_None);

    // With no current point the path begins again from StartingInterpolationPoint.
    Actor->CurrentInterpPoint = nullptr;
    Actor->Physics = PHYS_Interpolating;
    P[1]->bInitiallyOff = 1;
    Actor->performPhysics(0.6f);
    // Read after one step, because that step starts the path; from then on the value must stay the
    // same.
    const FLOAT Held = Actor->SplineStep;
    Actor->performPhysics(0.6f);
    EXPECT_EQ(Actor->SplineStep, Held);
}

TEST_F(SplineActors, EntriesFireOnceInTheStepThatPassesTheirOffsetAndSoundsNeedAListener)
{
    std::vector<AInterpolationPoint*> P =
        Chain({ FVector(0.f, -100.f, 200.f), FVector(0.f, 0.f, 200.f), FVector(0.f, 100.f, 200.f),
                FVector(0.f, 200.f, 200.f), FVector(0.f, 300.f, 200.f) });
    USplineTestAudio* const Audio = Listen();
    P[1]->SoundID = 3;
    // Empty braces leave Position at 0, so AtZero fires in the same step as P1, right after it.
    FEventAndSound AtZero = {}, AtSix = {};
    AtZero.Event = FName("AtZero", FNAME_Add);
    AtZero.SoundID = 5;
    AtSix.Event = FName("AtSix", FNAME_Add);
    AtSix.SoundID = 6;
    AtSix.Position = 0.6f;
    P[1]->EventsAndSounds.AddItem(AtZero);
    P[1]->EventsAndSounds.AddItem(AtSix);

    // This step ends exactly at 0.6, the offset of AtSix, and that is not enough: the entry waits
    // for a later step.
    Actor->performPhysics(0.6f);
    EXPECT_EQ(FiredNames(), (std::vector<std::string>{ "P1", "AtZero" }));
    Actor->performPhysics(0.6f);
    Actor->performPhysics(0.6f);
    EXPECT_EQ(FiredNames(), (std::vector<std::string>{ "P1", "AtZero", "AtSix", "P2" }));
    EXPECT_EQ(ASplineTestActor::Fired[2].second, P[1]) << "an entry fires with its point";
    // An assert rather than an expect, because the lines below index into Played and must not run
    // on a shorter list.
    ASSERT_EQ(Audio->Played.size(), 4u);
    EXPECT_EQ(Audio->Played[0].Sound, Sounds[3]);
    EXPECT_EQ(Audio->Played[1].Sound, Sounds[5]);
    EXPECT_EQ(Audio->Played[2].Sound, Sounds[6]);
    EXPECT_EQ(Audio->Played[0].Actor, Actor);
    EXPECT_EQ(Audio->Played[0].Fade, 0.f);
    EXPECT_EQ(Audio->Played[0].FadeType, FADE_LINEAR);

    // No player behind the viewport: the events still fire, the sounds do not play.
    Audio->Listener->Actor = nullptr;
    Actor->performPhysics(0.6f);
    Actor->performPhysics(0.6f);
    EXPECT_EQ(FiredNames().back(), "P3");
    // Still four, although P3 has fired since.
    EXPECT_EQ(Audio->Played.size(), 4u);
}
