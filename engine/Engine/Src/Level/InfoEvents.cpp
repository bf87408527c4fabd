/*=============================================================================
    InfoEvents.cpp: the script events the engine raises on the game and on
    the info classes' default objects.

    Each event packs its parameters in the order the script function
    declares them and reads back what the script may write (out-texts,
    return values). Events of the game are not probed: the game hears them
    whatever its state.
=============================================================================*/
#include "Actor.h"
#include "ControllerClasses.h"
#include "Info.h"
#include "EngineNames.h"

/*-----------------------------------------------------------------------------
    The game.
-----------------------------------------------------------------------------*/

APlayerController* AGameInfo::eventLogin(const FString& Portal, const FString& Options, FString& Error)
{
    struct
    {
        FString            Portal, Options, Error;
        APlayerController* ReturnValue;
    } Parms = { Portal, Options, Error, nullptr };
    ObjectEvent(this, ENGINE_Login, &Parms);
    Error = Parms.Error;
    return Parms.ReturnValue;
}

void AGameInfo::eventPostLogin(APlayerController* NewPlayer)
{
    SendEvent(ENGINE_PostLogin, NewPlayer, 0);
}

void AGameInfo::eventPreLogin(const FString& Options, const FString& Address, FString& Error, FString& FailCode)
{
    struct { FString Options, Address, Error, FailCode; } Parms = { Options, Address, Error, FailCode };
    SendEvent(ENGINE_PreLogin, &Parms, 0);
    Error = Parms.Error;
    FailCode = Parms.FailCode;
}

void AGameInfo::eventAcceptInventory(APawn* PlayerPawn, INT Count)
{
    struct { APawn* PlayerPawn; INT Count; } Parms = { PlayerPawn, Count };
    SendEvent(ENGINE_AcceptInventory, &Parms, 0);
}

void AGameInfo::eventBroadcast(AActor* Sender, const FString& Msg, FName Type)
{
    struct { AActor* Sender; FString Msg; FName Type; } Parms = { Sender, Msg, Type };
    SendEvent(ENGINE_Broadcast, &Parms, 0);
}

void AGameInfo::eventGameEnding()
{
    SendEvent(ENGINE_GameEnding, (void*)nullptr, 0);
}

void AGameInfo::eventSetGrammar()
{
    SendEvent(ENGINE_SetGrammar, (void*)nullptr, 0);
}

UBOOL AGameInfo::eventbIsMultiPlayer()
{
    struct { UBOOL ReturnValue; } Parms = { 0 };
    SendEvent(ENGINE_bIsMultiPlayer, &Parms, 0);
    return Parms.ReturnValue;
}

/*-----------------------------------------------------------------------------
    Settings descriptions: they also serve before an engine starts (its
    start registers the ENGINE_ names), so the events are named by text.
-----------------------------------------------------------------------------*/

UBOOL AInfo::eventAcceptPlayInfoProperty(const FString& PropertyName)
{
    struct { FString PropertyName; DWORD ReturnValue; } Parms{ PropertyName, 0 };
    ObjectEvent(this, FName("AcceptPlayInfoProperty", FNAME_Add), &Parms);
    return Parms.ReturnValue != 0;
}

FString AInfo::eventGetDescriptionText(const FString& PropertyName)
{
    struct { FString PropertyName; FString ReturnValue; } Parms{ PropertyName, FString() };
    ObjectEvent(this, FName("GetDescriptionText", FNAME_Add), &Parms);
    return Parms.ReturnValue;
}
