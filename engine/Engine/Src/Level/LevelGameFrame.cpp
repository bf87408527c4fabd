/*=============================================================================
    LevelGameFrame.cpp: what the game engine's frame asks of a level and its
    players: the entry level's clock and the actors that tick in it, the
    game's and the players' script events of the frame, the camera, the
    zone sound of a player's zone, and the travel text of a player.
=============================================================================*/
#include "Actor.h"
#include "Info.h"
#include "InventoryClasses.h"
#include "Level.h"
#include "EngineNames.h"
#include "UnGame.h"

// Inventory chains longer than this are taken as broken (a loop).
enum { TRAVEL_MaxInventory = 1024 };

void ULevel::AdvanceEntry(FLOAT DeltaSeconds, UBOOL bFixedStep)
{
    ALevelInfo* const Info = GetLevelInfo();
    const FLOAT Delta = bFixedStep || !Info ? DeltaSeconds : DeltaSeconds * Info->TimeDilation;
    TimeSeconds += Delta;
    if (Info)
        Info->TimeSeconds = (FLOAT)TimeSeconds;
    for (INT i = Max(iFirstDynamicActor, 0); i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (Actor && !Actor->bDeleteMe && Actor->ShouldTickInEntry())
            Actor->Tick(Delta, LEVELTICK_All);
    }
}

void ULevel::GameEnding()
{
    ALevelInfo* const Info = GetLevelInfo();
    if (Info && Info->Game)
        Info->Game->eventGameEnding();
}

APlayerController* ULevel::FirstPlayerController()
{
    for (INT i = 0; i < Actors.Num(); i++)
        if (APlayerController* const Controller = Cast<APlayerController>(Actors(i)))
            return Controller;
    return nullptr;
}

void ULevel::StopInfiniteRumble()
{
    if (APlayerController* const Controller = FirstPlayerController())
        Controller->SendEvent(ENGINE_StopInfiniteRumble, (void*)nullptr, 0);
}

void ULevel::TravellingControllers(TArray<APlayerController*>& Controllers)
{
    for (INT i = 0; i < Actors.Num(); i++)
    {
        APlayerController* const Controller = Cast<APlayerController>(Actors(i));
        if (Controller && Controller->Player && Controller->Pawn)
            Controllers.AddItem(Controller);
    }
}

AActor* ULevel::ZoneSound(APlayerController* Controller)
{
    if (!Controller || !ModelChecks)
        return nullptr;
    const INT Index = ModelChecks->ZoneSoundIndex(Controller->Region.ZoneNumber);
    if (Index < 0 || Index >= ZonesSoundTable.Num())
        return nullptr;
    AActor* const Actor = ZonesSoundTable(Index).ZoneSoundActor;
    return Actor ? Actor : (AActor*)GetZoneSoundInfo();
}

void APlayerController::PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation)
{
    eventPlayerCalcView(ViewActor, CameraLocation, CameraRotation);
}

FString APlayerController::PlayerName()
{
    return PlayerReplicationInfo ? FString(PlayerReplicationInfo->PlayerName) : FString();
}

FString APlayerController::TravelText()
{
    FStringOutputDevice Out;
    if (!Pawn)
        return FString();
    ExportTravel(Out, Pawn);
    INT Count = 0;
    for (AInventory* Item = Pawn->Inventory; Item && Count < TRAVEL_MaxInventory; Item = Item->Inventory, Count++)
        ExportTravel(Out, Item);
    return FString(*Out);
}
