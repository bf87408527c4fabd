/*=============================================================================
    LevelEngineSeam.cpp: the level's answers to the game engine (GLevelSeam)
    for loading a map, bringing it up and ticking it: the level class and
    its package, the actor list and flags, the level info's fields, the
    play steps the level and its actors have natively, the game object, and
    the clock.

    Steps whose subsystems are not built (rigid bodies, the
    network driver, zones of a BSP model, script events the content has no
    functions for) keep the base's "nothing to do".
=============================================================================*/
#include "EnginePrivate.h"
#include "EngineHooks.h"

namespace
{
    ALevelInfo* InfoOf(ULevel* Level)
    {
        return Level ? Level->GetLevelInfo() : nullptr;
    }

    class FLevelEngineSeam : public FLevelSeam
    {
    public:
        // Loading.
        UClass* LevelClass() override { return ULevel::StaticClass(); }
        ULevel* AsLevel(UObject* Object) override { return Cast<ULevel>(Object); }
        UObject* Package(ULevel* Level) override { return Level ? Level->GetOuter() : nullptr; }
        FURL* LevelURL(ULevel* Level) override { return Level ? &Level->URL : nullptr; }
        FTravelInfoMap* TravelInfo(ULevel* Level) override { return Level ? &Level->TravelInfo : nullptr; }
        BYTE* ZoneDist(ULevel* Level) override { return Level ? &Level->ZoneDist[0][0] : nullptr; }
        void SetActorCollision(ULevel* Level, UBOOL bCollision, UBOOL bKeepHash) override
        {
            if (Level)
                Level->SetActorCollision(bCollision, bKeepHash);
        }
        void CleanupDestroyed(ULevel* Level) override
        {
            if (Level)
                Level->CleanupDestroyed(1);
        }

        // Render bookkeeping: static actors filed per leaf, detail mode changes.
        void BuildRenderData(ULevel* Level) override
        {
            if (Level)
                Level->BuildRenderData();
        }
        void DetailChange(ULevel* Level, INT NewDetailMode) override
        {
            if (Level)
                Level->DetailChange(NewDetailMode);
        }
        // Pawns get the animation sets they name.
        void PostLoadAnimSets(ULevel* Level) override
        {
            if (Level)
                Level->vPostLoadAnimSets();
        }

        // The level info.
        ALevelInfo* LevelInfoActor(ULevel* Level) override { return InfoOf(Level); }
        FLevelInfoFields LevelInfo(ULevel* Level) override
        {
            FLevelInfoFields Fields;
            if (ALevelInfo* const Info = InfoOf(Level))
            {
                Fields.NextURL = &Info->NextURL;
                Fields.NetMode = Info->NetMode;
            }
            return Fields;
        }
        INT NetMode(ULevel* Level) override { return InfoOf(Level) ? InfoOf(Level)->NetMode : NM_Standalone; }
        UBOOL IsServer(ULevel* Level) override { return NetMode(Level) != NM_Client; }
        UBOOL BegunPlay(ULevel* Level) override { return InfoOf(Level) && InfoOf(Level)->bBegunPlay; }
        FString DefaultGameType(ULevel* Level) override { return InfoOf(Level) ? FString(InfoOf(Level)->DefaultGameType) : FString(); }
        INT DetailMode(ULevel* Level) override { return InfoOf(Level) ? InfoOf(Level)->DetailMode : DM_Low; }
        void SetDetailMode(ULevel* Level, INT Mode) override
        {
            if (ALevelInfo* const Info = InfoOf(Level))
                Info->DetailMode = (BYTE)Mode;
        }
        FString Title(ULevel* Level) override { return InfoOf(Level) ? FString(InfoOf(Level)->Title) : FString(); }

        // The clock.
        UBOOL IsPaused(ULevel* Level) override { return Level && Level->IsPaused(); }
        FLOAT TimeSeconds(ULevel* Level) override { return Level ? (FLOAT)Level->TimeSeconds : 0.0f; }
        void Tick(ULevel* Level, INT TickType, FLOAT DeltaSeconds) override
        {
            if (Level)
                Level->Tick((ELevelTick)TickType, DeltaSeconds);
        }

        // Actors.
        TArray<AActor*>* Actors(ULevel* Level) override { return Level ? &Level->Actors : nullptr; }
        TArray<AActor*>* AntiPortals(ULevel* Level) override { return Level ? &Level->AntiPortals : nullptr; }
        void SetActorIndices(ULevel* Level, INT FirstNetRelevant, INT FirstDynamic) override
        {
            if (!Level)
                return;
            Level->iFirstNetRelevantActor = FirstNetRelevant;
            Level->iFirstDynamicActor = FirstDynamic;
        }
        FActorFlags ActorFlags(AActor* Actor) override
        {
            FActorFlags Flags;
            Flags.bStatic = Actor->bStatic;
            Flags.bNoDelete = Actor->bNoDelete;
            Flags.bAlwaysRelevant = Actor->bAlwaysRelevant;
            Flags.bClientAuthoritative = Actor->bClientAuthoritative;
            Flags.bScriptInitialized = Actor->bScriptInitialized;
            Flags.bIsAVolume = Actor->bIsAVolume;
            return Flags;
        }
        void ActorEvent(AActor* Actor, FName Event, UBOOL bProbed) override
        {
            if (!Actor->bDeleteMe)
                Actor->SendEvent(Event, (void*)nullptr, bProbed);
        }
        void ActorStep(AActor* Actor, EActorPlayStep Step) override
        {
            if (Step == APS_InitExecution)
                Actor->InitExecution();
            else if (Step == APS_NativePostBeginPlay && !Actor->bDeleteMe)
                Actor->PostBeginPlay();
        }
        void LevelStep(ULevel* Level, ELevelPlayStep Step) override
        {
            if (Step == LPS_PostLoadAnimSets)
                return PostLoadAnimSets(Level);
            ALevelInfo* const Info = InfoOf(Level);
            if (!Info)
                return;
            switch (Step)
            {
            case LPS_ResetForPlay:
                Level->FinishedPrecaching = 0;
                Level->TimeSeconds = 0.0;
                Info->TimeSeconds = 0.0f;
                break;
            case LPS_BeginPlayFlags:
                Info->bBegunPlay = 1;
                break;
            case LPS_UpdateTime:
                Level->UpdateTime(Info);
                break;
            default:
                break;
            }
        }

        // The game.
        UClass* GameInfoClass() override { return AGameInfo::StaticClass(); }
        UBOOL HasGame(ULevel* Level) override { return InfoOf(Level) && InfoOf(Level)->Game; }
        void SpawnGame(ULevel* Level, UClass* GameClass) override
        {
            if (ALevelInfo* const Info = InfoOf(Level))
                Info->Game = Cast<AGameInfo>(Level->SpawnActor(GameClass));
        }
    };

    FLevelEngineSeam LevelEngineSeam;
}

void EngineInstallLevelSeam()
{
    GLevelSeam = &LevelEngineSeam;
}
