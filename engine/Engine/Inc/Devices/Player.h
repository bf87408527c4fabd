/*=============================================================================
    Player.h: a player of the engine: a local viewport or a remote
    connection, linked to the player controller that acts for it.

    A player is an output device (command output is written to it) and takes
    console command lines through its command chain.
=============================================================================*/
#pragma once

#include "Core.h"

class APlayerController;
class UInteraction;
class UInteractionMaster;
class UBaseGUIController;

class UPlayer : public UObject, public FOutputDevice, public FExec
{
    DECLARE_ABSTRACT_CLASS(UPlayer, UObject, ClassFlags_Config | ClassFlags_Transient, Engine)

    APlayerController*   Actor;          // null while no controller is attached
    APlayerController*   OldActor;
    UInteraction*        Console;
    DWORD                bWindowsMouseAvailable : 1;
    DWORD                bShowWindowsMouse : 1;
    FLOAT                WindowsMouseX;
    FLOAT                WindowsMouseY;
    INT                  CurrentVoiceBandwidth;
    INT                  CurrentNetSpeed;
    INT                  ConfiguredInternetSpeed;
    INT                  ConfiguredLanSpeed;
    BYTE                 SelectedCursor;
    UInteractionMaster*  InteractionMaster;
    TArrayNoInit<UInteraction*> LocalInteractions;
    UBaseGUIController*  GUIController;

    UPlayer() {}

    // UObject: a player that goes while the game runs takes its controller along.
    void Destroy() override;

    // FOutputDevice: the viewport writes the text to the player.
    void Serialize(const TCHAR* Data, EName MsgType) override {}
    // The command chain: the level, the script targets, the engine, the
    // controller's native hook, the local interactions; 1 when one took the line.
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    virtual void ReadInput(FLOAT DeltaSeconds) {}

    using UObject::Serialize;
};
