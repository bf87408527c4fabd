/*=============================================================================
    Input.h: a player's input bindings.

    Each key has a binding text of command lines (from the user ini); a key
    event runs them: on a press through the viewport's whole command chain,
    otherwise through the input command language alone ("BUTTON", "AXIS",
    "TOGGLE" ... drive the controller's input variables, found by name among
    its properties flagged as input). Aliases name command texts and do not
    nest. The key-down table drops repeated presses and lone releases.
=============================================================================*/
#pragma once

#include "Core.h"
#include "Url.h"
#include "EngineSeams.h"
#include "EngineSubsystems.h"
#include "RenderDevice.h"
#include "UnEngine.h"
#include "Client.h"
#include "Player.h"
#include "Interaction.h"

class UViewport;

enum EInputKey : BYTE
{
#define INPUT_KEY(Name, Value) Name = Value,
#include "InputKeys.inl"
#undef INPUT_KEY
};
static_assert(IK_MAX == 255, "keys are stored by value: never renumber");

// Config values come from the class defaults, which object creation copies
// in before the constructor runs: the no-init kinds keep them.
struct FAlias
{
    FName         Alias;      // None: unused
    FStringNoInit Command;
};

class UInput : public USubsystem
{
    DECLARE_CLASS(UInput, USubsystem, ClassFlags_Config | ClassFlags_PerObjectConfig | ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("User")

    static constexpr INT ALIAS_MAX = 50;
    static constexpr INT KEY_COUNT = 255;

    // Reflected first, in the order linking places them: the aliases, then the
    // bindings of keys 1 to 254; key 0 (no key) has no setting and comes last.
    FAlias       Aliases[ALIAS_MAX];
    FStringNoInit KeyBindings[KEY_COUNT];
    UViewport*   Viewport;
    INT          bAltMode;
    INT          bUseAltDef;        // only while a binding runs in alternate mode
    UEnum*       InputKeys;
    EInputAction Action;            // the event being processed, else IST_None
    FLOAT        Delta;
    BYTE         KeyDownTable[KEY_COUNT];

    UInput();

    // The binding of a key value 0 to 254 (empty: unbound).
    FStringNoInit& Binding(INT Key) { return KeyBindings[Key == 0 ? KEY_COUNT - 1 : Key - 1]; }
    const FString& Binding(INT Key) const { return KeyBindings[Key == 0 ? KEY_COUNT - 1 : Key - 1]; }

    // Once, before any input object is made.
    static void StaticInitInput();

    void Serialize(FArchive& Ar) override;
    virtual void Init(UViewport* InViewport);
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
    // 1 when the event must be processed: keeps the key-down table.
    virtual UBOOL PreProcess(EInputKey Key, EInputAction InAction, FLOAT InDelta);
    // 1 when the key has a binding, which runs.
    virtual UBOOL Process(FOutputDevice& Ar, EInputKey Key, EInputAction InAction, FLOAT InDelta);
    virtual void DirectAxis(EInputKey Key, FLOAT Length, FLOAT InDelta);
    // Holds of every key down; -1 clears the controller's axes.
    virtual void ReadInput(FLOAT DeltaSeconds, FOutputDevice& Ar);
    // Every key up and every input variable of the controller at rest.
    virtual void ResetInput();
    virtual const TCHAR* GetKeyName(EInputKey Key) const;
    virtual const TCHAR* GetLocalizedKeyName(EInputKey Key) const;
    virtual UBOOL FindKeyName(const TCHAR* KeyName, EInputKey& Key) const;
    virtual UBOOL IsBoundTo(const TCHAR* Command, BYTE Key) const;
    virtual FString TranslateAlias(const TCHAR* Name) const;
    virtual BYTE* FindButtonName(UObject* Actor, const TCHAR* Name) const;
    virtual FLOAT* FindAxisName(UObject* Actor, const TCHAR* Name) const;
    virtual void ExecInputCommands(const TCHAR* Cmd, FOutputDevice& Ar);

private:
    UObject* Controller() const;
    UBOOL ExecButton(const TCHAR* Str, FOutputDevice& Ar, UBOOL bPulse);
    void ExecAxis(const TCHAR* Str);
    UBOOL ExecQueries(const TCHAR* Str, FOutputDevice& Ar, UBOOL& bHandled);
    UBOOL ExecAlias(const TCHAR* Str, FOutputDevice& Ar);
};
