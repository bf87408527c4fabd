/*=============================================================================
    Input.cpp: a player's input bindings: the key-down table, running a
    key's binding line by line, the input command language, analogue axes,
    per-frame holds and the key and variable lookups.
=============================================================================*/
#include "GameEnginePrivate.h"

#include <cmath>
#include <cstddef>
#include "Input.h"
#include "Interaction.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "ControllerClasses.h"

// Turns key and axis events into commands. PreProcess filters events against the key-down table,
// Process looks up the key's binding, and ExecInputCommands runs it line by line while Action and
// Delta hold the event for the command handlers. The handlers write directly into input-flagged
// byte and float properties of the player's controller, found by name. ReadInput repeats the
// bindings of held keys each frame, and DirectAxis sends stick positions down the same path as
// holds. StaticInitInput must declare the aliases and bindings before they can load from the ini,
// and Init must attach a viewport before commands can reach a controller.
IMPLEMENT_CLASS(UInput)

enum { INPUT_MaxLine = 256, INPUT_MaxName = 256 };

// Set while an alias's commands run; aliases do not nest, in any viewport.
static INT InAlias = 0;

// The aliases and bindings are the class defaults already (an unused alias is None).
UInput::UInput()
{
    // The key enum belongs to the UInteractions class and has to exist before an input object is
    // constructed.
    InputKeys = FindObjectChecked<UEnum>(UInteractions::StaticClass(), "EInputKey");
    Action = IST_None;
    Delta = 0.0f;
}

// The aliases and one string per key become config properties of the class;
// the defaults then load from the user ini.
void UInput::StaticInitInput()
{
    UClass* const Class = UInput::StaticClass();
    UStruct* const AliasStruct = new(Class, "Alias", ObjectFlags_Public) UStruct(nullptr);
    // The script struct describes the native FAlias in place, so its size and offsets come from
    // the C++ type.
    AliasStruct->PropertiesSize = (SWORD)sizeof(FAlias);
    DeclareNativeProperty<UNameProperty>(AliasStruct, "Alias", offsetof(FAlias, Alias), "", PropertyFlags_Config);
    DeclareNativeProperty<UStrProperty>(AliasStruct, "Command", offsetof(FAlias, Command), "", PropertyFlags_Config);
    FArchive NoArchive;
    AliasStruct->Link(NoArchive, 0);

    UObject* const Memory = StaticAllocateObject(UStructProperty::StaticClass(), Class, FName("Aliases", FNAME_Add),
                                                 ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
    if (Memory)
        new(Memory) UStructProperty(EC_CppProperty, (INT)offsetof(UInput, Aliases), "Aliases", PropertyFlags_Config, AliasStruct);
    // One property covers the whole Aliases array. The count is set before the class is linked
    // below, since linking works out the layout from the properties.
    if (Memory)
        ((UStructProperty*)Memory)->ArrayDim = ALIAS_MAX;

    UEnum* const Keys = FindObjectChecked<UEnum>(UInteractions::StaticClass(), "EInputKey");
    // Key 0 gets no property and the slots are shifted by one, so key 1 is stored in the first
    // KeyBindings string.
    for (INT Key = 1; Key < KEY_COUNT && Key < Keys->Names.Num(); Key++)
    {
        // The ini key is the enum name without its three-character prefix: "IK_JoyX" is saved as
        // "JoyX", the same form GetKeyName returns.
        const TCHAR* const KeyName = *Keys->Names(Key);
        DeclareNativeProperty<UStrProperty>(Class, appStrlen(KeyName) > 3 ? KeyName + 3 : KeyName,
                                            offsetof(UInput, KeyBindings) + (Key - 1) * sizeof(FString), "RawKeys",
                                            PropertyFlags_Config);
    }
    // The new properties must be linked into the class before LoadConfig can find them and fill
    // the default object.
    Class->Link(NoArchive, 0);
    if (UObject* const Defaults = Class->GetDefaultObject())
        Defaults->LoadConfig(1);
}

void UInput::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << *(UObject**)&InputKeys;
}

void UInput::Init(UViewport* InViewport)
{
    Viewport = InViewport;
    bAltMode = bUseAltDef = 0;
    // The reset clears variables of the controller, so it is left out while the viewport has no
    // player.
    if (Viewport && Viewport->Actor)
        ResetInput();
}

// Null without a viewport or without a player; the command handlers test for this before they look
// up a variable.
UObject* UInput::Controller() const
{
    return Viewport ? Viewport->Actor : nullptr;
}

/*-----------------------------------------------------------------------------
    Key events.
-----------------------------------------------------------------------------*/

UBOOL UInput::PreProcess(EInputKey Key, EInputAction InAction, FLOAT InDelta)
{
    if (Key >= KEY_COUNT)
        return 0;
    if (InAction == IST_Press)
    {
        // Repeated presses of a key already down are dropped, so its binding gets one press until
        // the release.
        if (KeyDownTable[Key])
            return 0;
        KeyDownTable[Key] = 1;
    }
    else if (InAction == IST_Release)
    {
        // A release with no recorded press is dropped, as happens when ResetInput cleared the
        // table while the key was down.
        if (!KeyDownTable[Key])
            return 0;
        KeyDownTable[Key] = 0;
    }
    return 1;
}

UBOOL UInput::Process(FOutputDevice& Ar, EInputKey Key, EInputAction InAction, FLOAT InDelta)
{
    if (Key >= KEY_COUNT || !Binding(Key).Len())
        return 0;
    // The handlers read the event from these members rather than from arguments. They are reset
    // afterwards, so a command typed later isn't taken for part of this key event.
    Action = InAction;
    Delta = InDelta;
    ExecInputCommands(*Binding(Key), Ar);
    Action = IST_None;
    Delta = 0.0f;
    return 1;
}

// A press runs every line through the viewport's command chain; a release
// only its "OnRelease" lines; holds and axes only the input commands.
void UInput::ExecInputCommands(const TCHAR* Cmd, FOutputDevice& Ar)
{
    // Alternate mode affects only bindings that contain an OnAltMode line; the others run as
    // usual. With "Fire|OnAltMode AltFire", normal mode runs Fire and alternate mode runs AltFire.
    if (bAltMode && FString(Cmd).Caps().InStr("ONALTMODE") >= 0)
        bUseAltDef = 1;
    TCHAR Line[INPUT_MaxLine];
    while (ParseLine(&Cmd, Line, ARRAY_COUNT(Line)))
    {
        const TCHAR* Str = Line;
        if (bUseAltDef && !ParseCommand(&Str, "OnAltMode"))
            continue;
        // A copy is tested so that Str keeps its place; in normal mode this skips the lines meant
        // for alternate mode.
        const TCHAR* Probe = Str;
        if (ParseCommand(&Probe, "OnAltMode"))
            continue;
        // A release line without "OnRelease" still reaches Exec, which is how a plain BUTTON line
        // clears its byte when the key goes up.
        if (Action == IST_Press)
            Viewport ? Viewport->Exec(Str, Ar) : Exec(Str, Ar);
        else if (Action == IST_Release && ParseCommand(&Str, "OnRelease"))
            Viewport ? Viewport->Exec(Str, Ar) : Exec(Str, Ar);
        else
            Exec(Str, Ar);
    }
    // The choice lasts for one binding. ExecAlias saves the flag around its nested call because of
    // this line.
    bUseAltDef = 0;
}

/*-----------------------------------------------------------------------------
    The input command language.
-----------------------------------------------------------------------------*/

UBOOL UInput::Exec(const TCHAR* Str, FOutputDevice& Ar)
{
    if (ParseCommand(&Str, "ALTMODE"))
    {
        // PRESS flips the mode on each press. HOLD flips it on the press and again on the release,
        // so the mode lasts as long as the key is down.
        const UBOOL bPress = ParseCommand(&Str, "PRESS");
        const UBOOL bHold = ParseCommand(&Str, "HOLD");
        if (!bPress && !bHold)
            Ar.Log("Bad AltMode command");
        else if (Action == IST_Press || (Action == IST_Release && bHold))
            bAltMode = !bAltMode;
        return 1;
    }
    if (ParseCommand(&Str, "BUTTON"))
        return ExecButton(Str, Ar, 0);
    if (ParseCommand(&Str, "PULSE"))
        return ExecButton(Str, Ar, 1);
    if (ParseCommand(&Str, "TOGGLE"))
    {
        // Flips the top bit on a press only: 0 becomes 128 and the next press makes it 0 again.
        // Only the controller is searched, whereas BUTTON goes on to its pawn.
        TCHAR Name[INPUT_MaxName];
        BYTE* const Button = Controller() && ParseToken(Str, Name, ARRAY_COUNT(Name), 0) ? FindButtonName(Controller(), Name) : nullptr;
        if (!Button)
            Ar.Log("Bad Toggle command");
        else if (Action == IST_Press)
            *Button ^= 0x80;
        return 1;
    }
    if (ParseCommand(&Str, "AXIS"))
    {
        ExecAxis(Str);
        return 1;
    }
    if (ParseCommand(&Str, "COUNT"))
    {
        // Action isn't tested, so each run of the line counts, whether it comes from a press, a
        // hold or a release.
        TCHAR Name[INPUT_MaxName];
        BYTE* const Button = Controller() && ParseToken(Str, Name, ARRAY_COUNT(Name), 0) ? FindButtonName(Controller(), Name) : nullptr;
        if (Button)
            ++*Button;
        else
            Ar.Logf("%s Bad Count command", Str);
        return 1;
    }
    // Separates a failed query from an unknown command: KEYNUMBER with a bad name returns 0 but
    // counts as handled, so it isn't tried as an alias.
    UBOOL bHandled = 0;
    const UBOOL Result = ExecQueries(Str, Ar, bHandled);
    if (bHandled)
        return Result;
    return ExecAlias(Str, Ar);
}

// The byte is found in the controller, else in its pawn.
UBOOL UInput::ExecButton(const TCHAR* Str, FOutputDevice& Ar, UBOOL bPulse)
{
    TCHAR Name[INPUT_MaxName];
    UObject* const Actor = Controller();
    BYTE* Button = nullptr;
    if (Actor && ParseToken(Str, Name, ARRAY_COUNT(Name), 0))
    {
        Button = FindButtonName(Actor, Name);
        // Viewport can be used untested here because Controller returned an actor, which it does
        // only through a viewport.
        UObject* const Pawn = Button ? nullptr : Viewport->Actor->Pawn;
        if (Pawn)
            Button = FindButtonName(Pawn, Name);
    }
    if (!Button)
    {
        Ar.Log("Bad Button command");
        return 1;
    }
    // BUTTON sets the byte to 1 on the press and clears any value on the release. PULSE leaves it
    // set after the release, until other code or ResetInput clears it. Holds change nothing.
    if (Action == IST_Press)
        *Button = 1;
    else if (Action == IST_Release && !bPulse && *Button)
        *Button = 0;
    return 1;
}

static FLOAT AxisParameter(const TCHAR* Str, const TCHAR* Key, FLOAT Default)
{
    // The search ignores case, so the "Speed=" that DirectAxis appends matches "SPEED="; the first
    // match in the line wins.
    const TCHAR* const Found = appStrfind(Str, Key);
    return Found ? appAtof(Found + appStrlen(Key)) : Default;
}

// Speed rescaled past the dead zone, or per second of a hold, or per axis unit.
void UInput::ExecAxis(const TCHAR* Str)
{
    TCHAR Name[INPUT_MaxName];
    FLOAT* const Axis = Controller() && ParseToken(Str, Name, ARRAY_COUNT(Name), 0) ? FindAxisName(Controller(), Name) : nullptr;
    if (!Axis)
        return;
    const FLOAT Speed = AxisParameter(Str, "SPEED=", 1.0f);
    const FLOAT SpeedBase = AxisParameter(Str, "SPEEDBASE=", 0.0f);
    const TCHAR* const InvertText = appStrfind(Str, "INVERT=");
    const FLOAT Invert = (FLOAT)(InvertText ? appAtoi(InvertText + 7) : 1);
    const FLOAT DeadZone = AxisParameter(Str, "DEADZONE=", 0.0f);
    // A positive SPEEDBASE selects stick scaling, whatever the Action. Otherwise an axis event
    // adds Speed times a hundredth of its delta, and a hold adds Speed per second: 300 held for
    // 0.02 seconds adds 6.
    if (SpeedBase > 0.0f)
    {
        // A dead zone of half the range or more leaves no range to rescale into.
        if (std::fabs(Speed) <= DeadZone || DeadZone >= 0.5f)
            return;
        // The sign is taken off so the dead zone trims the magnitude, and a deflection of 0.5 maps
        // to 1. With a dead zone of 0.2, -0.35 becomes -(0.35 - 0.2) / 0.3 = -0.5; SPEEDBASE 100
        // and a delta of 0.02 then add -1.0.
        const FLOAT Sign = Speed < 0.0f ? -1.0f : 1.0f;
        const FLOAT Scaled = Sign * (std::fabs(Speed) - DeadZone) / (0.5f - DeadZone);
        *Axis += Invert * (Scaled * (SpeedBase * Delta));
    }
    else if (Action == IST_Axis)
        *Axis += Invert * (Speed * (0.01f * Delta));
    else if (Action == IST_Hold)
        *Axis += Invert * (Speed * Delta);
}

UBOOL UInput::ExecQueries(const TCHAR* Str, FOutputDevice& Ar, UBOOL& bHandled)
{
    // Assumed handled at first; only falling past the last command below clears it.
    bHandled = 1;
    EInputKey Key = IK_None;
    if (ParseCommand(&Str, "KEYNUMBER"))
    {
        if (!FindKeyName(Str, Key))
            return 0;
        Ar.Logf("%i", (INT)Key);
        return 1;
    }
    if (ParseCommand(&Str, "KEYNAME"))
    {
        const INT Value = appAtoi(Str);
        // A number out of range logs an empty line, so the command gives one reply in either case.
        Ar.Log(Value >= 0 && Value < KEY_COUNT ? GetKeyName((EInputKey)Value) : "");
        return 1;
    }
    if (ParseCommand(&Str, "LOCALIZEDKEYNAME"))
    {
        const INT Value = appAtoi(Str);
        Ar.Log(Value >= 0 && Value < KEY_COUNT ? GetLocalizedKeyName((EInputKey)Value) : "");
        return 1;
    }
    if (ParseCommand(&Str, "KEYBINDING"))
    {
        if (FindKeyName(Str, Key) && Key < KEY_COUNT && Binding(Key).Len())
            Ar.Log(*Binding(Key));
        return 1;
    }
    TCHAR Token[INPUT_MaxName];
    if (ParseCommand(&Str, "COUNTBINDINGTOKEY"))
    {
        if (!ParseToken(Str, Token, ARRAY_COUNT(Token), 0))
            return 1;
        INT Count = 0;
        for (INT i = 0; i < KEY_COUNT; i++)
            Count += appStricmp(*Binding(i), Token) == 0;
        Ar.Logf("%d", Count);
        return 1;
    }
    if (ParseCommand(&Str, "FINDKEYBINDS"))
    {
        if (!ParseToken(Str, Token, ARRAY_COUNT(Token), 0))
            return 1;
        FString List;
        for (INT i = 0; i < KEY_COUNT; i++)
        {
            // Matches on the start of the binding, ignoring case. Text already found in List is
            // skipped, so a command bound to several keys appears once; this also applies to text
            // that is part of a longer entry.
            if (!Binding(i).Len() || appStrnicmp(*Binding(i), Token, appStrlen(Token)) != 0
                || appStrstr(*List, *Binding(i)))
                continue;
            List += List.Len() ? "," : "";
            List += Binding(i);
        }
        Ar.Log(*List);
        return 1;
    }
    if (ParseCommand(&Str, "BINDINGTOKEY"))
    {
        if (!ParseToken(Str, Token, ARRAY_COUNT(Token), 0))
            return 1;
        FString List;
        // Here the whole binding must equal the token, and the key names are listed in key order,
        // separated by commas.
        for (INT i = 0; i < KEY_COUNT; i++)
            if (appStricmp(*Binding(i), Token) == 0)
            {
                List += List.Len() ? "," : "";
                List += GetKeyName((EInputKey)i);
            }
        Ar.Log(*List);
        return 1;
    }
    bHandled = 0;
    return 0;
}

UBOOL UInput::ExecAlias(const TCHAR* Str, FOutputDevice& Ar)
{
    TCHAR Token[INPUT_MaxName];
    // While one alias runs, a second is refused, so an alias that names itself cannot recurse.
    if (InAlias || !ParseToken(Str, Token, ARRAY_COUNT(Token), 0))
        return 0;
    // FNAME_Find looks the text up without adding it. None has to be rejected because unused alias
    // slots hold None and would match.
    const FName Name(Token, FNAME_Find);
    if (Name == NAME_None)
        return 0;
    for (INT i = 0; i < ALIAS_MAX; i++)
    {
        if (Aliases[i].Alias != Name)
            continue;
        // The nested run clears bUseAltDef while the outer loop is still reading its binding.
        // Without the restore, "OnAltMode A|OnAltMode B" with A an alias would run A and then skip
        // B.
        const INT SavedUseAltDef = bUseAltDef;
        bUseAltDef = 0;
        InAlias = 1;
        ExecInputCommands(*Aliases[i].Command, Ar);
        InAlias = 0;
        bUseAltDef = SavedUseAltDef;
        return 1;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    Analogue axes, holds and reset.
-----------------------------------------------------------------------------*/

void UInput::DirectAxis(EInputKey Key, FLOAT Length, FLOAT InDelta)
{
    if (!Viewport || !Viewport->Actor || Key >= KEY_COUNT)
        return;
    FString Text;
    if (Viewport->Actor->IsSpaceFighter())
    {
        static const EInputKey Sticks[] = { IK_JoyX, IK_JoyY, IK_JoyZ, IK_JoySlider1, IK_JoySlider2, IK_JoyR, IK_JoyU, IK_JoyV };
        UBOOL bStick = 0;
        for (EInputKey Stick : Sticks)
            bStick |= Stick == Key;
        // In a space fighter the binding gives way to an alias named after the stick, such as
        // "SpaceFighter_JoyX". Deflections under 0.1 and other keys leave Text empty, so nothing
        // runs.
        if (std::fabs(Length) >= 0.1f && bStick)
            Text = TranslateAlias(*FString::Printf("SpaceFighter_%s", GetKeyName(Key)));
    }
    else
        Text = Binding(Key);

    TArray<FString> Pieces;
    // Split here because each command needs its own Speed; appended to the whole text, it would
    // reach only the last one.
    Text.ParseIntoArray("|", Pieces);
    for (INT i = 0; i < Pieces.Num(); i++)
    {
        const FString Line = FString::Printf("%s Speed=%f", *Pieces(i), Length);
        // Sent as a hold, so the axis handler treats InDelta as seconds and Length as the speed.
        Action = IST_Hold;
        Delta = InDelta;
        ExecInputCommands(*Line, *GLog);
        Action = IST_None;
        Delta = 0.0f;
    }
}

void UInput::ReadInput(FLOAT DeltaSeconds, FOutputDevice& Ar)
{
    UObject* const Actor = Controller();
    if (!GIsRunning || !Actor)
        return;
    // A DeltaSeconds of -1 is a special value: no held key is run and the float input variables
    // are multiplied by 0. With other values the holds run and the variables are multiplied by 1,
    // which keeps them.
    if (DeltaSeconds != -1.0f)
        for (INT i = 0; i < KEY_COUNT; i++)
            if (KeyDownTable[i])
                Process(Ar, (EInputKey)i, IST_Hold, DeltaSeconds);
    const FLOAT Scale = DeltaSeconds != -1.0f ? 1.0f : 0.0f;
    for (TFieldIterator<UFloatProperty> It(Actor->GetClass()); It; ++It)
        if (It->PropertyFlags & PropertyFlags_Input)
            *(FLOAT*)((BYTE*)Actor + It->Offset) *= Scale;
}

void UInput::ResetInput()
{
    // Forgets keys that may still be down; their later releases are then dropped by PreProcess,
    // and a new press is accepted.
    memset(KeyDownTable, 0, sizeof(KeyDownTable));
    if (UObject* const Actor = Controller())
        for (TFieldIterator<UProperty> It(Actor->GetClass()); It; ++It)
        {
            if (!(It->PropertyFlags & PropertyFlags_Input))
                continue;
            // Bytes and floats are the two kinds that the button and axis lookups can hand out, so
            // these are the ones put back to zero.
            if (It->IsA(UByteProperty::StaticClass()))
                *((BYTE*)Actor + It->Offset) = 0;
            else if (It->IsA(UFloatProperty::StaticClass()))
                *(FLOAT*)((BYTE*)Actor + It->Offset) = 0.0f;
        }
    Action = IST_None;
    Delta = 0.0f;
    if (Viewport)
        Viewport->UpdateInput(1, 0.0f);
}

/*-----------------------------------------------------------------------------
    Lookups.
-----------------------------------------------------------------------------*/

const TCHAR* UInput::GetKeyName(EInputKey Key) const
{
    if (!InputKeys || Key >= KEY_COUNT || Key >= InputKeys->Names.Num())
        return "";
    const TCHAR* const Name = *InputKeys->Names(Key);
    // At least one character must follow the prefix: "IK_A" gives "A", and a shorter name gives an
    // empty string.
    return appStrlen(Name) >= 4 ? Name + 3 : "";
}

const TCHAR* UInput::GetLocalizedKeyName(EInputKey Key) const
{
    return GetKeyName(Key);
}

UBOOL UInput::FindKeyName(const TCHAR* KeyName, EInputKey& Key) const
{
    TCHAR Full[INPUT_MaxName];
    // Leaves room for the prefix and the terminator: 252 characters fit, as 252 + 3 + 1 fills the
    // 256.
    if (appStrlen(KeyName) + 3 >= INPUT_MaxName || !InputKeys)
        return 0;
    appSnprintf(Full, ARRAY_COUNT(Full), "IK_%s", KeyName);
    const FName Name(Full, FNAME_Find);
    if (Name == NAME_None)
        return 0;
    for (INT i = 0; i < InputKeys->Names.Num() && i < 256; i++)
        if (InputKeys->Names(i) == Name)
        {
            Key = (EInputKey)i;
            return 1;
        }
    // On failure Key keeps the value the caller gave it, so the result must be tested before Key
    // is used.
    return 0;
}

UBOOL UInput::IsBoundTo(const TCHAR* Command, BYTE Key) const
{
    // Compares the whole binding, ignoring case, so a key bound to several commands doesn't match
    // one of them alone.
    return Key < KEY_COUNT && appStricmp(*Binding(Key), Command) == 0;
}

FString UInput::TranslateAlias(const TCHAR* Name) const
{
    const FName Found(Name, FNAME_Find);
    // None would match the first unused alias slot, so an unknown name returns an empty string
    // here.
    if (Found == NAME_None)
        return FString();
    for (INT i = 0; i < ALIAS_MAX; i++)
        if (Aliases[i].Alias == Found)
            return Aliases[i].Command;
    return FString();
}

// The input variable of that name and kind, walking the class and its parents.
template<class TProperty, class TValue> static TValue* FindInputVariable(UObject* Actor, const TCHAR* Name)
{
    const FName Found(Name, FNAME_Find);
    if (!Actor || Found == NAME_None)
        return nullptr;
    // The kind is part of the match, so the search continues past a property of the same name but
    // another type. The result points into the actor itself: writes change its variable directly,
    // and the pointer must not outlive the actor.
    for (TFieldIterator<UProperty> It(Actor->GetClass()); It; ++It)
        if ((It->PropertyFlags & PropertyFlags_Input) && It->GetFName() == Found && It->IsA(TProperty::StaticClass()))
            return (TValue*)((BYTE*)Actor + It->Offset);
    return nullptr;
}

BYTE* UInput::FindButtonName(UObject* Actor, const TCHAR* Name) const
{
    return FindInputVariable<UByteProperty, BYTE>(Actor, Name);
}

FLOAT* UInput::FindAxisName(UObject* Actor, const TCHAR* Name) const
{
    return FindInputVariable<UFloatProperty, FLOAT>(Actor, Name);
}
