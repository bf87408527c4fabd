/*=============================================================================
    Interaction.h: interactions (script objects that see the player's input
    before the game, tick, and draw over the view), the interaction master
    that holds the global ones, and the console interaction.

    Script events are raised through the event thunks (event...); while
    script may not run, or the class declares no such function, an event
    does nothing and answers none.
=============================================================================*/
#pragma once

class UClient;
class UPlayer;

class UInteractions : public UObject
{
    DECLARE_CLASS(UInteractions, UObject, 0, Engine)
    UInteractions() {}
};

class UInteraction : public UInteractions
{
    DECLARE_CLASS(UInteraction, UInteractions, 0, Engine)
    UInteraction() {}

    DWORD bActive : 1;
    DWORD bVisible : 1;
    DWORD bRequiresTick : 1;
    DWORD bNativeEvents : 1;
    UPlayer*            ViewportOwner;   // null for a global interaction
    UInteractionMaster* Master;
};

class UInteractionMaster : public UInteractions
{
    DECLARE_CLASS(UInteractionMaster, UInteractions, ClassFlags_Transient, Engine)
    UInteractionMaster() {}

    UClient*                    Client;
    UInteraction*               BaseMenu;
    UInteraction*               Console;
    TArrayNoInit<UInteraction*> GlobalInteractions;
    DWORD                       bRequireRawJoystick : 1;

    // Script: creates the interaction of class InteractionName, global when AttachTo is none.
    virtual UInteraction* eventAddInteraction(const FString& InteractionName, UPlayer* AttachTo);
    // Script: the level changes; the list is passed as a copy.
    virtual void eventNotifyLevelChange(TArray<UInteraction*> Interactions);
    // A text for the player: each interaction may show it for MsgLife.
    void MasterProcessMessage(const FString& Msg, FLOAT MsgLife) {}
    // Script: writes the copyright lines.
    virtual void DisplayCopyright();
};

class UConsole : public UInteraction
{
    DECLARE_CLASS(UConsole, UInteraction, ClassFlags_Config, Engine)
    UConsole() {}

    virtual void eventViewportInitialized();
};
