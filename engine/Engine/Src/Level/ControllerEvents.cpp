/*=============================================================================
    ControllerEvents.cpp: what the game engine asks of a player controller:
    the script events it raises and the targets of a player's command line.
=============================================================================*/
#include "EnginePrivate.h"

// The HUD, the cheat and admin managers, and the pawn's weapon and selected
// item come between these once the controller and pawn carry them.
void APlayerController::ScriptCommandTargets(TArray<UObject*>& Targets)
{
    if (Level && Level->Game)
        Targets.AddItem(Level->Game);
    Targets.AddItem(this);
    if (PlayerInput)
        Targets.AddItem(PlayerInput);
    if (Pawn)
        Targets.AddItem(Pawn);
}

void APlayerController::eventClientMessage(const FString& S, FName Type)
{
    struct { FString S; FName Type; } Parms = { S, Type };
    SendEvent(ENGINE_ClientMessage, &Parms, 0);
}

void APlayerController::eventPlayerCalcView(AActor*& ViewActor, FVector& Location, FRotator& Rotation)
{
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

// The places of the controller that keep a quiet default until its full
// fields (and the pawn's) are built.
void ControllerEmptySlots(TArray<FString>& Names)
{
    Names.AddItem("Controller.CommandTargets");
    Names.AddItem("Controller.ProgressTimeOut");
}
