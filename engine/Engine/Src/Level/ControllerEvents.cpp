/*=============================================================================
    ControllerEvents.cpp: what the game engine asks of a player controller:
    the script events it raises and the targets of a player's command line.
=============================================================================*/
#include "Actor.h"
#include "EngineNames.h"
#include "InventoryClasses.h"

// A missing link is skipped; no step needs any of them.
void APlayerController::ScriptCommandTargets(TArray<UObject*>& Targets)
{
    // Targets are added in this order, the game first and the input last, with the pawn and its
    // items after them. If only Level and CheatManager are missing, the list starts with myHUD,
    // AdminManager and this controller.
    UObject* const Chain[] = { Level ? Level->Game : nullptr, myHUD, CheatManager, AdminManager, this, PlayerInput };
    for (UObject* const Target : Chain)
        if (Target)
            Targets.AddItem(Target);
    // Weapon and SelectedItem are reached through the pawn, so without one the list ends here.
    if (!Pawn)
        return;
    for (UObject* const Target : { static_cast<UObject*>(Pawn), static_cast<UObject*>(Pawn->Weapon),
                                   static_cast<UObject*>(Pawn->SelectedItem) })
        if (Target)
            Targets.AddItem(Target);
}

FLOAT APlayerController::DefaultProgressTimeOut() const
{
    // Read from the class default, so a value changed on this controller does not count.
    const APlayerController* const Default = static_cast<const APlayerController*>(GetClass()->GetDefaultObject());
    return Default ? Default->ProgressTimeOut : 0.0f;
}

void APlayerController::eventClientMessage(const FString& S, FName Type)
{
    // The members stand in the order of the event's parameters, and the struct holds its own
    // copies for the length of the call.
    struct { FString S; FName Type; } Parms = { S, Type };
    SendEvent(ENGINE_ClientMessage, &Parms, 0);
}

void APlayerController::eventPlayerCalcView(AActor*& ViewActor, FVector& Location, FRotator& Rotation)
{
    // Seeded with the caller's values: a script that leaves a parameter alone hands it back
    // unchanged through the three copies below.
    struct { AActor* ViewActor; FVector CameraLocation; FRotator CameraRotation; } Parms = { ViewActor, Location, Rotation };
    SendEvent(ENGINE_PlayerCalcView, &Parms, 0);
    ViewActor = Parms.ViewActor;
    Location = Parms.CameraLocation;
    Rotation = Parms.CameraRotation;
}

void APlayerController::eventProgressCommand(const FString& Cmd, const FString& Str1, const FString& Str2)
{
    struct { FString Cmd, Str1, Str2; } Parms = { Cmd, Str1, Str2 };
    SendEvent(ENGINE_ProgressCommand, &Parms, 0);
}

void APlayerController::eventSetProgressMessage(INT Line, const FString& Text, FColor Color)
{
    struct { INT Line; FString Text; FColor Color; } Parms = { Line, Text, Color };
    SendEvent(ENGINE_SetProgressMessage, &Parms, 0);
}

void APlayerController::eventSetProgressTime(FLOAT Seconds)
{
    struct { FLOAT Seconds; } Parms = { Seconds };
    SendEvent(ENGINE_SetProgressTime, &Parms, 0);
}

