/*=============================================================================
    LevelEngineSeam.cpp: the level's answers to the parts of the game engine
    that still ask through GLevelSeam (saving and the console's SET guard):
    the level's package and actors, the level info's and the player
    controller's fields, the classes of actors and games, and the members of
    LevelBringUp.cpp and LevelGameFrame.cpp.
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
        UObject* Package(ULevel* Level) override { return Level ? Level->GetOuter() : nullptr; }
        FURL* LevelURL(ULevel* Level) override { return Level ? &Level->URL : nullptr; }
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
                Fields.LevelAction = &Info->LevelAction;
                Fields.HubStackLevel = &Info->HubStackLevel;
                Fields.AnimMeshGlobalLOD = &Info->AnimMeshGlobalLOD;
                Fields.NextSwitchCountdown = &Info->NextSwitchCountdown;
            }
            return Fields;
        }
        void SetIsSaveGame(ULevel* Level, UBOOL bIsSaveGame) override
        {
            if (ALevelInfo* const Info = InfoOf(Level))
                Info->bIsSaveGame = bIsSaveGame;
        }

        // Actors.
        TArray<AActor*>* Actors(ULevel* Level) override { return Level ? &Level->Actors : nullptr; }
        void ActorEvent(AActor* Actor, FName Event, UBOOL bProbed) override { Actor->PlayEvent(Event, bProbed); }

        void ActorStep(AActor* Actor, EActorPlayStep Step) override { Actor->PlayStep(Step); }
        void LevelStep(ULevel* Level, ELevelPlayStep Step) override
        {
            if (Level)
                Level->PlayStep(Step, Level->Engine);
        }

        // Players.
        UObject* Pawn(APlayerController* Controller) override { return Controller ? Controller->Pawn : nullptr; }
        UBOOL PlayerName(APlayerController* Controller, FString& Name) override
        {
            if (!Controller || !Controller->PlayerReplicationInfo)
                return 0;
            Name = Controller->PlayerName();
            return 1;
        }
        FString ExportTravel(APlayerController* Controller) override { return Controller ? Controller->TravelText() : FString(); }

        // The classes of actors and games.
        UClass* ActorClass() override { return AActor::StaticClass(); }
        UClass* GameInfoClass() override { return AGameInfo::StaticClass(); }
    };

    FLevelEngineSeam LevelEngineSeam;
}

void EngineInstallLevelSeam()
{
    GLevelSeam = &LevelEngineSeam;
}
