/*=============================================================================
    RumbleScript.cpp: the player controller's StartRumble(Duration,
    Intensity, Pattern), which the options' vibration page calls for its
    test rumble when vibrations are turned on: it asks for the remote's
    motor for Duration seconds, and the input manager runs the motor by
    the controller's rumble fields (it starts it on its next refresh and
    stops it when the time is out).
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "Engine.h"
#include "GameContent.h"

using namespace ContentScript;

void MakeControllerRumble()
{
    UClass* const Controller = APC_PlayerController::StaticClass();
    FFunctionBuilder F(Controller, "StartRumble", 0);
    UProperty* const Duration = F.Add<UFloatProperty>("Duration", In);
    F.Add<UByteProperty>("Intensity", In);
    F.Add<UIntProperty>("Pattern", In);
    UFunction* const Function = F.Finish();
    UStruct* const PlayerController = APlayerController::StaticClass();
    FScriptAssembler A;
    A.LetBool().BoolVar(EX_InstanceVariable, RequiredField(PlayerController, "MainPadRumbleActivate")).True();
    A.Let().Instance(RequiredField(PlayerController, "MainPadRumbleDelay")).Local(Duration);
    A.Return().Nothing();
    A.Into(Function);
}
