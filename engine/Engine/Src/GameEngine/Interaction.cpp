/*=============================================================================
    Interaction.cpp: interactions, the interaction master and the console:
    their script events.
=============================================================================*/
#include "GameEnginePrivate.h"

IMPLEMENT_CLASS(UInteractions)
IMPLEMENT_CLASS(UInteraction)
IMPLEMENT_CLASS(UInteractionMaster)
IMPLEMENT_CLASS(UConsole)

// The script function Name of Object, or none while script may not run.
static UFunction* ScriptEvent(UObject* Object, FName Name)
{
    return GIsScriptable ? Object->FindFunction(Name) : nullptr;
}

UInteraction* UInteractionMaster::eventAddInteraction(const FString& InteractionName, UPlayer* AttachTo)
{
    struct FParms
    {
        FString       InteractionName;
        UPlayer*      AttachTo;
        UInteraction* ReturnValue;
    } Parms = { InteractionName, AttachTo, nullptr };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_AddInteraction))
        ProcessEvent(Function, &Parms);
    return Parms.ReturnValue;
}

void UInteractionMaster::eventNotifyLevelChange(TArray<UInteraction*> Interactions)
{
    struct FParms
    {
        TArray<UInteraction*> Interactions;
    } Parms = { Interactions };
    if (UFunction* const Function = ScriptEvent(this, ENGINE_NotifyLevelChange))
        ProcessEvent(Function, &Parms);
}

// The script writes the copyright lines.
void UInteractionMaster::DisplayCopyright()
{
    if (UFunction* const Function = ScriptEvent(this, FName("DisplayCopyright", FNAME_Add)))
        ProcessEvent(Function, nullptr);
}

void UConsole::eventViewportInitialized()
{
    if (UFunction* const Function = ScriptEvent(this, ENGINE_ViewportInitialized))
        ProcessEvent(Function, nullptr);
}
