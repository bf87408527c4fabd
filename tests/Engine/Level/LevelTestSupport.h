// A small level world for the actor and level tests: the object system with
// the engine classes, a level in a map package with its info actor in slot
// 0, and a test actor class whose script events are native recorders that
// log each event (and may run a test's reaction to it).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../Classes/EngineClassTestSupport.h"
#include "NativeEvents.h"
#include "MapCheckList.h"

// One raised event: its name, the receiver and its actor parameter (if any).
struct FSeenEvent
{
    std::string Name;
    AActor*     Receiver;
    AActor*     Other;
    FLOAT       Value = 0.f;      // the float parameter of Tick
};

// What events with a boolean result answer (EncroachingOn), by receiver; false when absent.
inline std::map<AActor*, UBOOL>& GEventAnswers()
{
    static std::map<AActor*, UBOOL> Answers;
    return Answers;
}

inline std::vector<FSeenEvent>& GSeenEvents()
{
    static std::vector<FSeenEvent> Events;
    return Events;
}

// Reactions run inside an event, keyed by event name.
inline std::map<std::string, std::function<void(AActor*, AActor*)>>& GEventReactions()
{
    static std::map<std::string, std::function<void(AActor*, AActor*)>> Reactions;
    return Reactions;
}

// Names of the events logged, in order, for one receiver (null: all).
inline std::vector<std::string> EventNames(AActor* Receiver = nullptr)
{
    std::vector<std::string> Names;
    for (const FSeenEvent& E : GSeenEvents())
        if (!Receiver || E.Receiver == Receiver)
            Names.push_back(E.Name);
    return Names;
}

class ALevelTestActor : public AActor
{
    DECLARE_CLASS(ALevelTestActor, AActor, 0, Engine)
    ALevelTestActor() {}
    void StaticConstructor() {}

    // Calls of the virtual operations the tests watch.
    static inline std::vector<std::string> Calls;

    void SetZone(UBOOL bTest, UBOOL bForceRefresh) override
    {
        Calls.push_back("SetZone");
        AActor::SetZone(bTest, bForceRefresh);
    }
    void PostBeginPlay() override
    {
        Calls.push_back("PostBeginPlayVirtual");
        GSeenEvents().push_back({ "PostBeginPlayVirtual", this, nullptr });
    }

    void execRecord(FFrame& Stack, void* const Result)
    {
        const std::string Name = Stack.Node->GetName();
        UFunction* const Function = (UFunction*)Stack.Node;
        const bool bFloat = Name == "Tick";
        // Fire requests carry their mode (a byte) as the value.
        const bool bMode = Name == "ClientStartFire" || Name == "ClientStopFire";
        AActor* const Other = Function->ParmsSize >= sizeof(AActor*) && !bFloat ? *(AActor**)Stack.Locals : nullptr;
        const FLOAT Value = bFloat ? *(FLOAT*)Stack.Locals : bMode ? (FLOAT)*(BYTE*)Stack.Locals : 0.f;
        GSeenEvents().push_back({ Name, this, Other, Value });
        if (Result && GEventAnswers().count(this))
            *(UBOOL*)Result = GEventAnswers()[this];
        auto Reaction = GEventReactions().find(Name);
        if (Reaction != GEventReactions().end())
            Reaction->second(this, Other);
    }
};

// A test actor that cannot be spawned.
class ALevelTestAbstractActor : public AActor
{
    DECLARE_ABSTRACT_CLASS(ALevelTestAbstractActor, AActor, 0, Engine)
    ALevelTestAbstractActor() {}
    void StaticConstructor() {}
};

// A pawn-like test actor: a subclass of the pawn base, so the pawn rules apply.
class ALevelTestPawn : public APawn
{
    DECLARE_CLASS(ALevelTestPawn, APawn, 0, Engine)
    ALevelTestPawn() {}
    void StaticConstructor() {}
};

// A viewport manager and a viewport with nothing behind them, for the level's viewport code.
class ULevelTestClient : public UClient
{
    DECLARE_CLASS(ULevelTestClient, UClient, 0, Engine)
    ULevelTestClient() {}
};

class ULevelTestViewport : public UViewport
{
    DECLARE_CLASS(ULevelTestViewport, UViewport, 0, Engine)
    ULevelTestViewport() {}
    // Reading the devices is logged as an event of its controller, with the delta.
    void UpdateInput(UBOOL Reset, FLOAT DeltaSeconds) override
    {
        GSeenEvents().push_back({ "UpdateInput", (AActor*)Actor, nullptr, DeltaSeconds });
    }
};

// A player controller whose ticks are logged as the test actors' Tick events are (with the delta).
class ALevelTestPlayer : public APlayerController
{
    DECLARE_CLASS(ALevelTestPlayer, APlayerController, 0, Engine)
    ALevelTestPlayer() {}
    void StaticConstructor() {}
    UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override
    {
        bTicked = XLevel->Ticked;
        GSeenEvents().push_back({ "Tick", this, nullptr, DeltaSeconds });
        return 1;
    }
};

// Events with one actor parameter; the others take none.
inline const std::vector<std::string>& ActorParmEvents()
{
    static const std::vector<std::string> Names = {
        "Touch", "UnTouch", "Bump", "LostChild", "GainedChild", "Attach", "Detach", "EncroachingOn",
        "EncroachedBy", "PostTouch", "ActorEntered", "ActorLeaving", "PhysicsVolumeChange", "PawnEnteredVolume",
        "PawnLeavingVolume", "ZoneChange", "HeadVolumeChange", "FootZoneChange", "RanInto"
    };
    return Names;
}

// True only the first time Fixture's suite set-up runs: every fixture derived
// from it runs it again, and the recorders and native events it adds must be
// added once.
template <class Fixture>
bool FirstSuiteSetUp()
{
    static bool bDone = false;
    return !std::exchange(bDone, true);
}

class LevelWorld : public EngineClassWorld
{
protected:
    static void SetUpTestSuite()
    {
        EngineClassWorld::SetUpTestSuite();
        if (!FirstSuiteSetUp<LevelWorld>())
            return;
#define ENGINE_NAME(Name) ENGINE_##Name = FName(#Name, FNAME_Intrinsic);
#include "EngineNames.inl"
#undef ENGINE_NAME
        GEngineMem.Init(65536);
        ULevel::StaticClass();
        AddRecorders(ALevelTestActor::StaticClass());
        AddRecorders(ALevelTestPawn::StaticClass());
        ALevelTestAbstractActor::StaticClass();
        ALevelTestPlayer::StaticClass();
    }

    void SetUp() override
    {
        GIsScriptable = 1;
        GSeenEvents().clear();
        GEventReactions().clear();
        GEventAnswers().clear();
        ALevelTestActor::Calls.clear();
        Level = NewLevel();
        Info = Level->GetLevelInfo();
    }

    // The number of events of that name logged for Receiver (null: any).
    static INT CountEvents(const std::string& Name, AActor* Receiver = nullptr)
    {
        INT Count = 0;
        for (const FSeenEvent& E : GSeenEvents())
            Count += E.Name == Name && (!Receiver || E.Receiver == Receiver);
        return Count;
    }

    void TearDown() override
    {
        GEventReactions().clear();
        if (GEngine == ViewportEngine)
            GEngine = nullptr;
        ViewportEngine = nullptr;
    }

    // A controller played through a new viewport of the game engine (made
    // GEngine on first use, with one wanted viewport and this level loaded).
    // The first one seated plays the first viewport.
    ALevelTestPlayer* SeatViewportPlayer()
    {
        if (!ViewportEngine)
        {
            ViewportEngine = (UGameEngine*)UObject::StaticConstructObject(
                UGameEngine::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
            ViewportEngine->Client = (UClient*)UObject::StaticConstructObject(
                ULevelTestClient::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
            ViewportEngine->Client->WantedNumberOfActiveViewports = 1;
            ViewportEngine->GLevel = Level;
            GEngine = ViewportEngine;
        }
        UViewport* const Viewport = (UViewport*)UObject::StaticConstructObject(
            ULevelTestViewport::StaticClass(), ViewportEngine->Client, NAME_None, 0, nullptr, GError);
        if (ViewportEngine->Client->Viewports.FindItemIndex(Viewport) == INDEX_NONE)
            ViewportEngine->Client->Viewports.AddItem(Viewport);
        ALevelTestPlayer* const Player = Spawn<ALevelTestPlayer>();
        Viewport->Actor = Player;
        Player->Player = Viewport;
        return Player;
    }

    static ULevel* NewLevel()
    {
        static INT Count = 0;
        char Name[32];
        appSprintf(Name, "LevelTestMap%i", Count++);
        UPackage* const Map = UObject::CreatePackage(nullptr, Name);
        ULevel* const NewLevel = (ULevel*)UObject::StaticConstructObject(ULevel::StaticClass(), Map, FName("MyLevel", FNAME_Add), 0,
                                                                        nullptr, GError);
        AActor* const LevelInfo = NewLevel->SpawnActor(ALevelInfo::StaticClass());
        ((ALevelInfo*)LevelInfo)->bBegunPlay = 1;
        ((ALevelInfo*)LevelInfo)->TimeDilation = 1.f;
        ((ALevelInfo*)LevelInfo)->bWorldGeometry = 1;
        ((ALevelInfo*)LevelInfo)->GetDefaultPhysicsVolume();
        return NewLevel;
    }

    // A test actor at a place, with a collision box; spawned without placement checks.
    template<class T = ALevelTestActor> T* Spawn(FVector At = FVector(0.f, 0.f, 0.f), FLOAT Radius = 0.f,
                                                 FLOAT Height = 0.f)
    {
        T* const Actor = (T*)Level->SpawnActor(T::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
        if (Actor)
        {
            Actor->CollisionRadius = Radius;
            Actor->CollisionHeight = Height;
            Actor->DrawScale = 1.f;
            Actor->DrawScale3D = FVector(1.f, 1.f, 1.f);
            Actor->Role = ROLE_Authority;
            Actor->bMovable = 1;
        }
        return Actor;
    }

    // Makes the actor collide and files it in the level's hash.
    static void Collide(AActor* Actor, UBOOL bBlock = 1)
    {
        Actor->bCollideActors = 1;
        Actor->bBlockActors = bBlock;
        Actor->bBlockNonZeroExtentTraces = 1;
        Actor->bBlockZeroExtentTraces = 1;
        if (Actor->XLevel->Hash)
            Actor->XLevel->Hash->AddActor(Actor);
    }

    ULevel*     Level = nullptr;
    ALevelInfo* Info = nullptr;
    UGameEngine* ViewportEngine = nullptr;

public:
    // Every event the tests raise, as a native recorder function of Class.
    static void AddRecorders(UClass* Class)
    {
        const std::vector<const char*> Names = {
            "PreBeginPlay", "BeginPlay", "PostBeginPlay", "SetInitialState", "PostNetBeginPlay", "Destroyed",
            "EndState", "LostChild", "GainedChild", "Attach", "Detach", "BaseChange", "Touch", "UnTouch", "Bump",
            "Timer", "Tick", "EncroachingOn", "EncroachedBy", "RanInto", "PostTouch", "ZoneChange",
            "PhysicsVolumeChange", "HeadVolumeChange", "ActorEntered", "ActorLeaving", "PawnEnteredVolume",
            "PawnLeavingVolume", "FootZoneChange", "RecoverFromBadStateCode", "Falling", "Landed", "HitWall",
            "BeginState", "PlayerSeesMe", "ClientStartFire", "ClientStopFire", "IsReadyToStop", "AnimEnd",
            "PostNetReceive", "ClientTrigger",
        };
        for (const char* Name : Names)
        {
            bool bActorParm = false;
            for (const std::string& P : ActorParmEvents())
                bActorParm |= P == Name;
            INT Parms = bActorParm ? sizeof(AActor*) : 0;
            INT ReturnOffset = MAXWORD;
            if (!appStrcmp(Name, "Tick"))
                Parms = sizeof(FLOAT);
            if (!appStrcmp(Name, "ClientStartFire") || !appStrcmp(Name, "ClientStopFire"))
                Parms = 1;
            if (!appStrcmp(Name, "AnimEnd"))
                Parms = sizeof(INT);
            if (!appStrcmp(Name, "IsReadyToStop"))
            {
                Parms = sizeof(DWORD);
                ReturnOffset = 0;
            }
            if (!appStrcmp(Name, "EncroachingOn"))
            {
                Parms = 2 * sizeof(AActor*);
                ReturnOffset = sizeof(AActor*);
            }
            AddNativeEvent(Class, Name, static_cast<Native>(&ALevelTestActor::execRecord), Parms, ReturnOffset);
        }
        HashNativeEvents(Class);
    }
};

// A level model of solid boxes and zones for the tests: a box of extent at
// a point is blocked when it overlaps a solid box; a zone is the first zone
// box holding the point (zone 0 otherwise).
class FTestModel : public FLevelModelChecks
{
public:
    std::vector<FBox> Solids;
    struct FZone { FBox Box; AZoneInfo* Actor; INT ZoneIAIndex; };
    std::vector<FZone> Zones = { { FBox(FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f)), nullptr, INDEX_NONE } };

    UBOOL PointCheck(FCheckResult& Hit, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD) override
    {
        for (const FBox& Box : Solids)
            if (Location.X + Extent.X > Box.Min.X && Location.X - Extent.X < Box.Max.X
                && Location.Y + Extent.Y > Box.Min.Y && Location.Y - Extent.Y < Box.Max.Y
                && Location.Z + Extent.Z > Box.Min.Z && Location.Z - Extent.Z < Box.Max.Z)
            {
                Hit.Location = Location;
                Hit.Normal = FVector(0.f, 0.f, 1.f);
                Hit.Time = 0.f;
                return 0;
            }
        return 1;
    }
    DWORD LastTraceFlags = 0;   // the flags of the latest line check
    UBOOL LineCheck(FCheckResult& Hit, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
                    DWORD, DWORD TraceFlags) override
    {
        LastTraceFlags = TraceFlags;
        FLOAT Best = 2.f;
        FVector BestNormal(0.f, 0.f, 0.f);
        for (const FBox& Box : Solids)
        {
            FLOAT T;
            FVector N;
            if (Sweep(Box, Start, End, Extent, T, N) && T < Best)
            {
                Best = T;
                BestNormal = N;
            }
        }
        if (Best > 1.f)
            return 1;
        Hit.Time = Best;
        Hit.Normal = BestNormal;
        Hit.Location = Start + (End - Start) * Best;
        return 0;
    }
    BYTE FastLineCheck(const FVector& End, const FVector& Start) override
    {
        FCheckResult Hit;
        return LineCheck(Hit, nullptr, End, Start, FVector(0.f, 0.f, 0.f), 0, 0);
    }
    FPointRegion PointRegion(AZoneInfo* Zone, const FVector& Location) override
    {
        FPointRegion Region = { Zone, 0, 0 };
        for (size_t i = 1; i < Zones.size(); i++)
            if (Zones[i].Box.IsInside(Location))
            {
                Region.Zone = Zones[i].Actor ? Zones[i].Actor : Zone;
                Region.iLeaf = (INT)i;
                Region.ZoneNumber = (BYTE)i;
                break;
            }
        return Region;
    }
    INT NumZones() override { return (INT)Zones.size(); }
    AZoneInfo* ZoneActor(INT iZone) override { return Zones[iZone].Actor; }
    INT ZoneIAIndex(INT iZone) override { return Zones[iZone].ZoneIAIndex; }

private:
    static UBOOL Sweep(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Extent, FLOAT& Time,
                       FVector& Normal)
    {
        const FVector Min = Box.Min - Extent, Max = Box.Max + Extent, Dir = End - Start;
        FLOAT Enter = 0.f, Exit = 1.f;
        Normal = FVector(0.f, 0.f, 0.f);
        for (INT Axis = 0; Axis < 3; Axis++)
        {
            const FLOAT S = (&Start.X)[Axis], D = (&Dir.X)[Axis], Lo = (&Min.X)[Axis], Hi = (&Max.X)[Axis];
            if (D == 0.f)
            {
                if (S <= Lo || S >= Hi)
                    return 0;
                continue;
            }
            FLOAT T0 = (Lo - S) / D, T1 = (Hi - S) / D, Side = -1.f;
            if (T0 > T1)
            {
                std::swap(T0, T1);
                Side = 1.f;
            }
            if (T0 > Enter)
            {
                Enter = T0;
                Normal = FVector(0.f, 0.f, 0.f);
                (&Normal.X)[Axis] = Side;
            }
            if (T1 < Exit)
                Exit = T1;
            if (Enter > Exit)
                return 0;
        }
        Time = Enter;
        return 1;
    }
};

// A level over a model of solid boxes (Model->Solids, none at first), its
// actors colliding with each other. The level owns the model.
class SolidBoxWorld : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Model = new FTestModel;
        Level->ModelChecks = Model;
        Level->SetActorCollision(1);
    }

    FTestModel* Model = nullptr;
};
