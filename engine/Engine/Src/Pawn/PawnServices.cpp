/*=============================================================================
    PawnServices.cpp: the controller answers still to come: no buttons,
    local players or view targets. The pawn's own answers are in Pawn.cpp.
=============================================================================*/
#include "EnginePrivate.h"

BYTE FPawnServices::ControllerButton(AController* Controller, INT Button) { return 0; }
void FPawnServices::LocalPlayerControllers(ULevel* Level, TArray<APlayerController*>& Controllers) {}
AActor* FPawnServices::ViewTarget(APlayerController* Controller) { return nullptr; }
APawn* FPawnServices::ControllerPawn(APlayerController* Controller) { return nullptr; }
FVector FPawnServices::ShootOrientation(APlayerController* Controller) { return FVector(0.f, 0.f, 0.f); }

static FPawnServices GDefaultPawnServices;
FPawnServices* GPawnServices = &GDefaultPawnServices;

void ListPawnEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "ControllerButton", "LocalPlayerControllers", "ViewTarget", "ControllerPawn", "ShootOrientation",
    };
    AppendEmptySlots(Names, "Pawn", Defaults);
}
