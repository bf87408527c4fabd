// The pawn tests' world: a level with a floor whose top is at Z 0, one
// zone over the whole test area, gravity and ground friction, and walking
// pawns with their controllers.
#pragma once

#include <string>
#include <vector>

#include "../Level/LevelTestSupport.h"
#include "NativeCalls.h"

// A level model that also remembers where each unstick probe (one per
// walking sub-step) started, and answers sloped solids: a box whose top is
// a ramp rising along X. TopNormal is the normal its solids' tops report.
class FPawnModel : public FTestModel
{
public:
    std::vector<FVector> UnstickStarts;
    // The directions of the surface probes (a box swept with trace flags 0x86).
    std::vector<FVector> SurfaceProbes;
    FVector TopNormal = FVector(0.f, 0.f, 1.f);
    UBOOL LineCheck(FCheckResult& Hit, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
                    DWORD ExtraNodeFlags, DWORD TraceFlags) override
    {
        if ((TraceFlags & 0xFF) == 0x04 && Extent.IsZero())
            UnstickStarts.push_back(Start);
        if ((TraceFlags & 0xFF) == 0x86 && !Extent.IsZero())
            SurfaceProbes.push_back((End - Start).SafeNormal());
        const UBOOL bClear = FTestModel::LineCheck(Hit, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
        if (!bClear && Hit.Normal == FVector(0.f, 0.f, 1.f))
            Hit.Normal = TopNormal;
        return bClear;
    }
};

// A pawn whose falling step records its calls.
class APawnTestWalker : public APawn
{
    DECLARE_CLASS(APawnTestWalker, APawn, 0, Engine)
    APawnTestWalker() {}
    void StaticConstructor() {}
    struct FFall { FLOAT DeltaTime; INT Iterations; };
    static inline std::vector<FFall> Falls;
    // While set, falling only records its calls; cleared, the pawn falls.
    static inline bool bRecordFalls = true;
    void physFalling(FLOAT DeltaTime, INT Iterations) override
    {
        if (!bRecordFalls)
            return APawn::physFalling(DeltaTime, Iterations);
        Falls.push_back({ DeltaTime, Iterations });
    }
};

// A controller whose events are recorded; its answers come from GEventAnswers.
class APawnTestMind : public AController
{
    DECLARE_CLASS(APawnTestMind, AController, 0, Engine)
    APawnTestMind() {}
    void StaticConstructor() {}
};

class PawnMovement : public LevelWorld, public FNativeCalls
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        if (!FirstSuiteSetUp<PawnMovement>())
            return;
        AddRecorders(APawnTestWalker::StaticClass());
        for (const char* Name : { "EndedRotation", "FellOutOfWorld", "PhysicsChangedFor", "BreathTimer", "UpdateEyeHeight",
                                  "SetWalking" })
        {
            AddNativeEvent(ALevelTestActor::StaticClass(), Name,
                           static_cast<Native>(&ALevelTestActor::execRecord), 0);
            AddNativeEvent(APawnTestWalker::StaticClass(), Name,
                           static_cast<Native>(&ALevelTestActor::execRecord), 0);
        }
        HashNativeEvents(ALevelTestActor::StaticClass());
        HashNativeEvents(APawnTestWalker::StaticClass());
        AddNativeEvent(APawnTestMind::StaticClass(), "NotifyBump", static_cast<Native>(&ALevelTestActor::execRecord),
                       2 * sizeof(AActor*), sizeof(AActor*));
        AddNativeEvent(APawnTestMind::StaticClass(), "NotifyHitWall",
                       static_cast<Native>(&ALevelTestActor::execRecord), 32, 24);
        AddNativeEvent(APawnTestMind::StaticClass(), "MayFall", static_cast<Native>(&ALevelTestActor::execRecord), 0);
        for (const char* Name : { "NotifyJumpApex", "NotifyPostLanded", "MissedDodge", "NotifyMissedJump" })
            AddNativeEvent(APawnTestMind::StaticClass(), Name, static_cast<Native>(&ALevelTestActor::execRecord), 0);
        // The latent moves' and perception's events; the seen pawn is recorded.
        for (const char* Name : { "LongFall", "MayDodgeToMoveTarget", "NotifyHitMover", "EnemyNotVisible", "HearNoise" })
            AddNativeEvent(APawnTestMind::StaticClass(), Name, static_cast<Native>(&ALevelTestActor::execRecord), 0);
        for (const char* Name : { "SeePlayer", "SeeMonster" })
            AddNativeEvent(APawnTestMind::StaticClass(), Name, static_cast<Native>(&ALevelTestActor::execRecord),
                           sizeof(AActor*));
        AddNativeEvent(APawnTestMind::StaticClass(), "PrepareForMove", static_cast<Native>(&ALevelTestActor::execRecord),
                       2 * sizeof(AActor*));
        AddNativeEvent(APawnTestMind::StaticClass(), "NotifyLanded", static_cast<Native>(&ALevelTestActor::execRecord),
                       16, 12);
        HashNativeEvents(APawnTestMind::StaticClass());
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(APawnTestWalker::StaticClass());
        Model = new FPawnModel;
        Level->ModelChecks = Model;
        Level->SetActorCollision(1);
        // The whole test area is one zone, far above the level's kill height.
        Model->Zones.push_back({ FBox(FVector(-5000.f, -5000.f, -5000.f), FVector(5000.f, 5000.f, 5000.f)), nullptr,
                                 INDEX_NONE });
        Info->KillZ = -100000.f;
        APhysicsVolume* const Volume = Info->GetDefaultPhysicsVolume();
        Volume->Gravity = FVector(0.f, 0.f, -950.f);
        Volume->GroundFriction = 8.f;
        // The floor: its top at Z 0.
        Floor(FVector(-2000.f, -2000.f, -100.f), FVector(2000.f, 2000.f, 0.f));
        APawnTestWalker::Falls.clear();
        APawnTestWalker::bRecordFalls = true;
    }

    void TearDown() override
    {
        LevelWorld::TearDown();
    }

    void Floor(FVector Min, FVector Max) { Model->Solids.push_back(FBox(Min, Max)); }

    // A walking pawn of radius 20 and half-height 40 standing on the floor,
    // with an AI controller and a run of 400 units a second.
    APawnTestWalker* Walker(FVector At = FVector(0.f, 0.f, 40.3f))
    {
        APawnTestWalker* const Pawn = Spawn<APawnTestWalker>(At, 20.f, 40.f);
        Pawn->bCollideWorld = 1;
        Collide(Pawn);
        Pawn->SetZone(0, 1);
        Pawn->GroundSpeed = 400.f;
        Pawn->AccelRate = 2048.f;
        Pawn->DesiredSpeed = 1.f;
        Pawn->WalkingPct = 0.5f;
        Pawn->CrouchedPct = 0.5f;
        Pawn->bCanJump = 1;
        Pawn->bCanWalkOffLedges = 1;
        Pawn->Physics = PHYS_Walking;
        Pawn->SetBase(Info, FVector(0.f, 0.f, 1.f), 0);
        Controller = (AController*)Level->SpawnActor(APawnTestMind::StaticClass(), NAME_None, At,
                                                     FRotator(0, 0, 0), nullptr, 1);
        Controller->Pawn = Pawn;
        Pawn->Controller = Controller;
        return Pawn;
    }

    // A reach spec from Start to End for pawns up to 20 x 40 with the move flags Flags, in Start's list.
    UReachSpec* Path(ANavigationPoint* Start, ANavigationPoint* End, INT Flags)
    {
        UReachSpec* const Spec = (UReachSpec*)UObject::StaticConstructObject(UReachSpec::StaticClass(), Level,
                                                                            NAME_None, 0, nullptr, GError);
        Spec->Start = Start;
        Spec->End = End;
        Spec->CollisionRadius = 20;
        Spec->CollisionHeight = 40;
        Spec->reachFlags = Flags;
        Start->PathList.AddItem(Spec);
        return Spec;
    }

    // A path node where the pawn stands, made its valid anchor.
    APathNode* AnchorAt(APawn* Pawn)
    {
        APathNode* const Anchor = Spawn<APathNode>(Pawn->Location, 20.f, 40.f);
        Anchor->MaxPathSize = FVector(100.f, 100.f, 100.f);
        Pawn->Anchor = Anchor;
        return Anchor;
    }

    // Sub-step lengths of the walking steps so far, along X.
    std::vector<FLOAT> SubSteps(FLOAT StartX)
    {
        std::vector<FLOAT> Steps;
        for (const FVector& Start : Model->UnstickStarts)
        {
            Steps.push_back(Start.X - StartX);
            StartX = Start.X;
        }
        return Steps;
    }

    FPawnModel*          Model = nullptr;
    AController*         Controller = nullptr;
};

// The walkers' class stands 40 high, as the walkers do: the arrival test
// measures heights against the class's standing height.
class PawnMoves : public PawnMovement
{
protected:
    void SetUp() override
    {
        PawnMovement::SetUp();
        Defaults = (APawn*)APawnTestWalker::StaticClass()->GetDefaultObject();
        ASSERT_NE(Defaults, nullptr);
        SavedHeight = Defaults->CollisionHeight;
        Defaults->CollisionHeight = 40.f;
    }
    void TearDown() override
    {
        if (Defaults)
            Defaults->CollisionHeight = SavedHeight;
        PawnMovement::TearDown();
    }
    APawn* Defaults = nullptr;
    FLOAT  SavedHeight = 0.f;
};
