/*=============================================================================
    PawnServices.cpp: the pawn subsystem's defaults until it is built: no
    pawns, weapons or local players.
=============================================================================*/
#include "EnginePrivate.h"

AActor* FPawnServices::PawnWeapon(APawn* Pawn) { return nullptr; }
AController* FPawnServices::PawnController(APawn* Pawn) { return nullptr; }
UBOOL FPawnServices::NoWeaponFiring(APawn* Pawn) { return 0; }
UBOOL FPawnServices::IsLocallyControlled(APawn* Pawn) { return 0; }
BYTE FPawnServices::ControllerButton(AController* Controller, INT Button) { return 0; }
void FPawnServices::LocalPlayerControllers(ULevel* Level, TArray<APlayerController*>& Controllers) {}
AActor* FPawnServices::ViewTarget(APlayerController* Controller) { return nullptr; }
APawn* FPawnServices::ControllerPawn(APlayerController* Controller) { return nullptr; }
FVector FPawnServices::ShootOrientation(APlayerController* Controller) { return FVector(0.f, 0.f, 0.f); }
FLOAT FPawnServices::EyeHeight(APawn* Pawn) { return 0.f; }
FVector FPawnServices::WalkBob(APawn* Pawn) { return FVector(0.f, 0.f, 0.f); }

static FPawnServices GDefaultPawnServices;
FPawnServices* GPawnServices = &GDefaultPawnServices;

void ListPawnEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "PawnWeapon", "PawnController", "NoWeaponFiring", "IsLocallyControlled", "ControllerButton",
        "LocalPlayerControllers", "ViewTarget", "ControllerPawn", "ShootOrientation", "EyeHeight", "WalkBob",
    };
    AppendEmptySlots(Names, "Pawn", Defaults);
}
