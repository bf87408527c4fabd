/*=============================================================================
    GameEngineClasses.cpp: the class objects of the engine object, its
    replaceable parts and the frame driver.
=============================================================================*/
#include "Client.h"
#include "Commandlets.h"
#include "EngineSubsystems.h"
#include "GameEngine.h"
#include "Input.h"
#include "Interaction.h"
#include "Player.h"
#include "RenderDevice.h"
#include "UnEngine.h"
#include "UnGame.h"
#include "Viewport.h"
#include "SaveGameDevice.h"

// Defines the class objects of the audio, user interface, save game and client types, and brings
// these and the other engine, interaction and commandlet classes into existence through one
// registration function.
IMPLEMENT_CLASS(UAudioSubsystem)
IMPLEMENT_CLASS(UUserInterfaceSubsystem)
IMPLEMENT_CLASS(USaveGameDevice)
IMPLEMENT_CLASS(UClient)

void RegisterGameEngineClasses()
{
    // The calls are made for their effect and the results dropped: StaticClass gives the class
    // object, which must exist before the class can be found by name. A new class of this group
    // needs its own line here.
    UEngine::StaticClass();
    URenderDevice::StaticClass();
    UGlobalTempObjects::StaticClass();
    UPlayer::StaticClass();
    UGameEngine::StaticClass();
    UClient::StaticClass();
    UViewport::StaticClass();
    UInput::StaticClass();
    UInteractions::StaticClass();
    UInteractionMaster::StaticClass();
    UInteraction::StaticClass();
    UConsole::StaticClass();
    UBaseGUIController::StaticClass();
    UTuningInteraction::StaticClass();
    UAudioSubsystem::StaticClass();
    UUserInterfaceSubsystem::StaticClass();
    USaveGameDevice::StaticClass();
    UServerCommandlet::StaticClass();
    UQModUnpackCommandlet::StaticClass();
}
