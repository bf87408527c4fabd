/*=============================================================================
    GCNInputCommands.cpp: the input manager's console commands and the
    switching of the remotes' speakers.
=============================================================================*/

#include "GCNDrv.h"
#include "GCNViewport.h"
#include "wpad/wpad.h"

// Answers the input manager's console commands and switches the remotes' speakers. Exec tries its
// own commands and leaves the rest to ExecBind, which reads, changes or saves the key bindings of
// one viewport; ValidPort keeps port numbers from the command text inside the per-pad arrays. The
// speakers follow a countdown per channel: closing a speaker, a changed volume or a weak radio
// sets it, and vUpdateSpeaker switches the sound on again once it has reached zero.
static UBOOL ValidPort(INT Port)
{
    return Port >= 0 && Port < GCN_PADS;
}

UBOOL UGCNInputManager::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    const TCHAR* Str = Cmd;
    if (ParseCommand(&Str, "ControllerAvailable"))
    {
        // A port is available while it holds a remote that answers.
        INT Port = -1;
        Parse(Str, "PORT=", Port);
        // A missing PORT= leaves -1, which ValidPort rejects before PadStates is indexed, so the
        // answer is False.
        Ar.Log(ValidPort(Port) && PadStates[Port].Opened && !PadStates[Port].IsBusy ? "True" : "False");
        return 1;
    }
    if (ParseCommand(&Str, "SetSliceControlMode"))
    {
        INT Mode = 0;
        // Mode 0 stores 8 and mode 1 stores 6; another number toggles between the two. Without
        // Mode= the setting stays as it is.
        if (Parse(Str, "Mode=", Mode))
            CurrentSliceMode = Mode == 0 ? 8 : Mode == 1 ? 6 : (CurrentSliceMode == 6 ? 8 : 6);
        return 1;
    }
    if (ParseCommand(&Str, "GetSliceControlMode"))
    {
        Ar.Log(CurrentSliceMode == 6 ? "1" : "0");
        return 1;
    }
    if (ParseCommand(&Str, "EnableVibration") || ParseCommand(&Str, "DisableVibration"))
    {
        // ParseCommand has moved Str past the command word, so which of the two it was is read
        // from Cmd again.
        const UBOOL bEnable = !appStrnicmp(Cmd, "Enable", 6);
        // Text that is not a number converts to 0, so a command without a port addresses port 0.
        const INT Port = appAtoi(Str);
        if (!ValidPort(Port))
            return 1;
        VibrationEnabled[Port] = bEnable;
        // TickChannel skips Rumble for a disabled channel, so a motor still running would not be
        // stopped there.
        if (!bEnable)
            WPADControlMotor(Port, WPAD_MOTOR_STOP);
        SaveConfig(PropertyFlags_Config);
        return 1;
    }
    if (ParseCommand(&Str, "DisableAllVibration"))
    {
        UGCNClient* const Client = GetClient();
        for (INT i = 0; i < Client->Viewports.Num() && i < GCN_PADS; i++)
        {
            if (!PadStates[i].IsVibrating)
                continue;
            WPADControlMotor(i, WPAD_MOTOR_STOP);
            PadStates[i].IsVibrating = 0;
            PadStates[i].VibrateDecay = 0.f;
            if (APlayerController* const Controller = Client->Viewports(i)->Actor)
            {
                Controller->bMainPadRumbleStop = 0;
                // Rumble loads this delay into VibrateDecay; left in place, it would start the
                // motor again on the next tick.
                Controller->MainPadRumbleDelay = 0.f;
                Controller->MainPadRumbleIntensity = 0.f;
            }
        }
        return 1;
    }
    if (ParseCommand(&Str, "VibrationEnabled"))
    {
        const INT Port = appAtoi(Str);
        Ar.Logf("%s", ValidPort(Port) && VibrationEnabled[Port] ? "True" : "False");
        return 1;
    }
    return ExecBind(Cmd, Ar);
}

UBOOL UGCNInputManager::ExecBind(const TCHAR* Cmd, FOutputDevice& Ar)
{
    const TCHAR* Str = Cmd;
    const UBOOL bGet = ParseCommand(&Str, "GetBind");
    const UBOOL bSet = !bGet && ParseCommand(&Str, "SetBind");
    const UBOOL bSave = !bGet && !bSet && ParseCommand(&Str, "SaveBind");
    if (!bGet && !bSet && !bSave)
        return 0;
    INT Index = -1;
    Parse(Str, "Viewport=", Index);
    UGCNClient* const Client = GetClient();
    // Input stays null for a missing or invalid index. The command still counts as handled, but
    // changes and saves nothing.
    UInput* const Input = Index >= 0 && Index < Client->Viewports.Num() ? Client->Viewports(Index)->Input : nullptr;
    if (bSave)
    {
        if (Input)
            Input->SaveConfig(PropertyFlags_Config);
        return 1;
    }
    FString KeyName;
    EInputKey Key = IK_None;
    // The order matters: Input is tested before FindKeyName is called on it.
    const UBOOL bKey = Input && Parse(Str, "KeyName=", KeyName) && Input->FindKeyName(*KeyName, Key);
    if (bGet)
    {
        Ar.Logf("%s", bKey ? *Input->Binding(Key) : "");
        return 1;
    }
    FString Command;
    // The change is made in memory; SaveBind is what writes it to the configuration.
    if (bKey && Parse(Str, "Command=", Command))
        Input->Binding(Key) = Command;
    return 1;
}

/*-----------------------------------------------------------------------------
    Speakers.
-----------------------------------------------------------------------------*/

static const FLOAT SPEAKER_RESTART_SECONDS = 1.2f;
static const BYTE  SPEAKER_WEAK_RADIO = 85;

void GCNSpeakerManager::vInit()
{
    for (INT i = 0; i < GCN_PADS; i++)
    {
        // Starting from the current volume keeps the first update from taking it for a change.
        m_iSpeakerVolume[i] = WPADGetSpeakerVolume();
        m_fStopPlaybackTimer[i] = 0.f;
    }
}

void GCNSpeakerManager::vCloseSpeaker(long Channel)
{
    if (Channel < 0 || Channel >= GCN_PADS)
        return;
    if (WPADIsSpeakerEnabled(Channel))
        WPADControlSpeaker(Channel, WPAD_SPEAKER_OFF, nullptr);
    // The countdown starts even if the speaker was already off, so a reopened speaker waits the
    // full time.
    m_fStopPlaybackTimer[Channel] = SPEAKER_RESTART_SECONDS;
}

// The game's player controller class, which alone drives the speaker, and its permission.
static UBOOL SpeakerAllowed(APlayerController* Controller, UBOOL& bAllowed)
{
    UClass* Class = Controller ? Controller->GetClass() : nullptr;
    // Walking up the superclasses lets classes derived from PC_PlayerController pass as well.
    while (Class && appStricmp(Class->GetName(), "PC_PlayerController") != 0)
        Class = Class->GetSuperClass();
    if (!Class)
        return 0;
    UBoolProperty* const Allow = FindField<UBoolProperty>(Controller->GetClass(), "bAllowSpeaker");
    // The flag is read through its property: Offset finds the DWORD and BitMask the bit in it. A
    // class without the property gives no permission.
    bAllowed = Allow && (*(DWORD*)((BYTE*)Controller + Allow->Offset) & Allow->BitMask);
    return 1;
}

void GCNSpeakerManager::vUpdateSpeaker(FLOAT DeltaSeconds, INT Channel, UGCNViewport* Viewport)
{
    UBOOL bAllowed = 0;
    if (Channel < 0 || Channel >= GCN_PADS || !Viewport || !SpeakerAllowed(Viewport->Actor, bAllowed))
        return;
    UBOOL bRestart = 0;
    const BYTE Volume = WPADGetSpeakerVolume();
    if (Volume != m_iSpeakerVolume[Channel])
    {
        WPADControlSpeaker(Channel, WPAD_SPEAKER_OFF, nullptr);
        m_iSpeakerVolume[Channel] = Volume;
        bRestart = 1;
    }
    if (WPADGetRadioSensitivity(Channel) <= SPEAKER_WEAK_RADIO)
        bRestart = 1;
    // DeltaSeconds is added because the end of this call subtracts it: with a delta of 0.1 the
    // timer goes from 1.3 to the full 1.2.
    if (bRestart)
        m_fStopPlaybackTimer[Channel] = SPEAKER_RESTART_SECONDS + DeltaSeconds;
    // The exact comparison works because the countdown below is clamped to 0.
    if (bAllowed && m_fStopPlaybackTimer[Channel] == 0.f)
    {
        if (!WPADIsSpeakerEnabled(Channel))
        {
            WPADSetSpeakerVolume(m_iSpeakerVolume[Channel]);
            WPADControlSpeaker(Channel, WPAD_SPEAKER_ON, nullptr);
            WPADControlSpeaker(Channel, WPAD_SPEAKER_PLAY, nullptr);
        }
    }
    else if (WPADIsSpeakerEnabled(Channel))
        WPADControlSpeaker(Channel, WPAD_SPEAKER_OFF, nullptr);
    if (m_fStopPlaybackTimer[Channel] > 0.f)
        m_fStopPlaybackTimer[Channel] = Max(0.f, m_fStopPlaybackTimer[Channel] - DeltaSeconds);
}
