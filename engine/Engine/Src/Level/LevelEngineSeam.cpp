/*=============================================================================
    LevelEngineSeam.cpp: the level's answers to the parts of the game engine
    that still ask through GLevelSeam (the console commands, the viewports
    and players): the level's URL and clock, the level info's and the player
    controller's fields, and the members of LevelGameFrame.cpp.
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
        FURL* LevelURL(ULevel* Level) override { return Level ? &Level->URL : nullptr; }

        // The level info.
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
        INT NetMode(ULevel* Level) override { return InfoOf(Level) ? InfoOf(Level)->NetMode : NM_Standalone; }
        FString Title(ULevel* Level) override { return InfoOf(Level) ? FString(InfoOf(Level)->Title) : FString(); }

        // The clock.
        UBOOL IsPaused(ULevel* Level) override { return Level && Level->IsPaused(); }
        FLOAT TimeSeconds(ULevel* Level) override { return Level ? (FLOAT)Level->TimeSeconds : 0.0f; }

        // Players and the camera.
        FPlayerViewFields ViewFields(APlayerController* Controller) override
        {
            FPlayerViewFields View;
            if (Controller)
            {
                View.RendMap = &Controller->RendMap;
                View.ShowFlags = (DWORD*)&Controller->ShowFlags;
                View.Misc1 = &Controller->Misc1;
                View.UseFixedVisibility = &Controller->UseFixedVisibility;
                View.FixedLocation = &Controller->FixedLocation;
                View.FixedRotation = &Controller->FixedRotation;
                View.NextSpeedChange = &Controller->NextSpeedChange;
            }
            return View;
        }
        ULevel* GetLevel(APlayerController* Controller) override { return Controller ? Controller->XLevel : nullptr; }
        FVector Location(AActor* Actor) override { return Actor ? Actor->Location : FVector(0, 0, 0); }
        FRotator Rotation(AActor* Actor) override { return Actor ? Actor->Rotation : FRotator(0, 0, 0); }
        void PlayerCalcView(APlayerController* Controller, AActor*& ViewActor, FVector& CameraLocation,
                            FRotator& CameraRotation) override
        {
            if (Controller)
                Controller->PlayerCalcView(ViewActor, CameraLocation, CameraRotation);
        }
        UObject* Pawn(APlayerController* Controller) override { return Controller ? Controller->Pawn : nullptr; }
        UBOOL PlayerName(APlayerController* Controller, FString& Name) override
        {
            if (!Controller || !Controller->PlayerReplicationInfo)
                return 0;
            Name = Controller->PlayerName();
            return 1;
        }

        // The game.
        void GameEnding(ULevel* Level) override
        {
            if (Level)
                Level->GameEnding();
        }
        UClass* GameInfoClass() override { return AGameInfo::StaticClass(); }
        INT IsMultiPlayer(ULevel* Level) override { return Level ? Level->IsMultiPlayer() : -1; }
    };

    FLevelEngineSeam LevelEngineSeam;
}

void EngineInstallLevelSeam()
{
    GLevelSeam = &LevelEngineSeam;
}
