/*=============================================================================
    OptionParameters.cpp: one player's options, read from the game and
    applied to it.

    Controller fields are written twice, on the live controller and on its
    class's default values, so that a controller made after a map change
    starts with the player's options. Bindings and the sword-move mode are
    console commands of the viewport: they go down its command chain to the
    console's input manager.
=============================================================================*/
#include "MenuHandlerPrivate.h"
#include "GameContent.h"

#include "wpad/wpad.h"

namespace
{
    // The controller and its class defaults, each to be written; the defaults may be missing.
    struct FControllerPair
    {
        APC_PlayerController* Targets[2] = {};
        explicit FControllerPair(APC_PlayerController* PC)
        {
            Targets[0] = PC;
            Targets[1] = PC ? (APC_PlayerController*)PC->GetClass()->Defaults.GetData() : nullptr;
        }
        template <class Write>
        void Each(Write Do) const
        {
            for (APC_PlayerController* Target : Targets)
                if (Target)
                    Do(*Target);
        }
    };

    // The viewport's answer to a command; what the chain prints is not shown anywhere.
    FString ViewportExec(UViewport* Viewport, const FString& Command)
    {
        FStringOutputDevice Out;
        if (Viewport)
            Viewport->Exec(*Command, Out);
        return FString(*Out);
    }

    // The volume line "All" runs from -40 (silent) up to 0 (full volume).
    const FLOAT VOLUME_LineRange = 40.0f;
    // The parameter record of the controller's "StartRumble" event: a short test rumble.
    struct FStartRumbleParms
    {
        FLOAT Duration;
        BYTE Intensity;
        INT Pattern;
    };
}

UViewport* OptionParameters::AssociatedViewport() const
{
    EngineOmbrix* const H = menu::Host();
    return H ? H->GetViewport(m_iAssociatedWiewportIndex) : nullptr;
}

APC_PlayerController* OptionParameters::GetPC_PlayerController() const
{
    UViewport* const Viewport = AssociatedViewport();
    APlayerController* const Actor = Viewport ? Viewport->Actor : nullptr;
    return Actor && Actor->IsA(APC_PlayerController::StaticClass()) ? (APC_PlayerController*)Actor : nullptr;
}

void OptionParameters::SetControlSensibility(controlSensibility Sensibility)
{
    FControllerPair(GetPC_PlayerController()).Each([&](APC_PlayerController& PC) {
        PC.InitialPointerConfig = (BYTE)Sensibility;
        PC.PointerConfigCurrent = (BYTE)Sensibility;
    });
}

OptionParameters::controlSensibility OptionParameters::GetControlSensibility() const
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    return PC ? (controlSensibility)PC->InitialPointerConfig : Low;
}

void OptionParameters::SetControlSwordMove(controlSwordMove Move)
{
    // The console's mode numbers run the other way round from the option's.
    if (UViewport* const Viewport = AssociatedViewport())
        ViewportExec(Viewport, Move == Short ? "SetSliceControlMode Mode=0" : "SetSliceControlMode Mode=1");
    FControllerPair(GetPC_PlayerController()).Each([&](APC_PlayerController& PC) { PC.SliceControlMode = (BYTE)Move; });
}

OptionParameters::controlSwordMove OptionParameters::GetControlSwordMove() const
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    return PC ? (controlSwordMove)PC->SliceControlMode : Large;
}

void OptionParameters::SetControlLockSystemOn(INT bOn)
{
    FControllerPair(GetPC_PlayerController()).Each([&](APC_PlayerController& PC) { PC.bIsLockAllowed = bOn & 1; });
}

INT OptionParameters::IsControlLockSystemOn() const
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    return PC ? PC->bIsLockAllowed : 0;
}

void OptionParameters::SetControlFireButtonA(INT bOn)
{
    UViewport* const Viewport = AssociatedViewport();
    if (!Viewport)
        return;
    const INT Index = m_iAssociatedWiewportIndex;
    const char* const Joy5 = bOn ? "Fire" : "InputA";
    const char* const Joy6 = bOn ? "InputA" : "Fire";
    ViewportExec(Viewport, FString::Printf("SetBind Viewport=%d KeyName=JOY5 Command=%s", Index, Joy5));
    ViewportExec(Viewport, FString::Printf("SetBind Viewport=%d KeyName=JOY6 Command=%s", Index, Joy6));
    // Only the first player's bindings belong to the user configuration.
    if (Index == 0)
        ViewportExec(Viewport, FString::Printf("SaveBind Viewport=%d", Index));
}

INT OptionParameters::IsControlFireButtonA() const
{
    UViewport* const Viewport = AssociatedViewport();
    if (!Viewport)
        return 0;
    const FString Bound = ViewportExec(Viewport, FString::Printf("GetBind Viewport=%d KeyName=JOY5", m_iAssociatedWiewportIndex));
    return appStricmp(*Bound, "Fire") == 0;
}

void OptionParameters::SetSubtitleOn(INT bOn)
{
    FControllerPair(GetPC_PlayerController()).Each([&](APC_PlayerController& PC) { PC.bShowSubtitles = bOn & 1; });
}

INT OptionParameters::IsSubtitleOn() const
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    return PC ? PC->bShowSubtitles : 0;
}

void OptionParameters::SetVibrationOn(INT bOn)
{
    FControllerPair(GetPC_PlayerController()).Each([&](APC_PlayerController& PC) { PC.bAllowRumble = bOn & 1; });
}

void OptionParameters::VibrationFeedback(INT bOn)
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    if (!PC)
        return;
    if (!bOn)
    {
        PC->bMainPadRumblePause = 1;
        return;
    }
    PC->bMainPadRumblePause = 0;
    if (ALevelInfo* const Info = PC->AActor::Level)
        PC->MainPadNextRumbleStart = Info->TimeSeconds;
    if (UFunction* const StartRumble = PC->FindFunctionChecked(FName("StartRumble", FNAME_Add)))
    {
        FStartRumbleParms Parms = { 0.33f, 1, 0 };
        PC->ProcessEvent(StartRumble, &Parms);
    }
}

void OptionParameters::SetGlobalVolume(FLOAT Volume)
{
    EngineOmbrix* const H = menu::Host();
    if (UAudioSubsystem* const Audio = H ? H->GetAudio() : nullptr)
        Audio->SetVolumeLineValue(FString("All"), -VOLUME_LineRange * (1.0f - Volume), 0, 0.0f);
    FControllerPair(GetPC_PlayerController()).Each([&](APC_PlayerController& PC) { PC.GlobalSoundVolume = Volume; });
}

FLOAT OptionParameters::GetGlobalVolume() const
{
    APC_PlayerController* const PC = GetPC_PlayerController();
    return PC ? PC->GlobalSoundVolume : 0.0f;
}

void OptionParameters::SetSpeakerVolume(FLOAT Volume)
{
    FControllerPair(GetPC_PlayerController()).Each([&](APC_PlayerController& PC) {
        PC.SpeakerVolume = Volume;
        PC.bAllowSpeaker = Volume != 0.0f;
    });
}

void OptionParameters::DoDataExchange(INT bLoad)
{
    if (!bLoad)
    {
        SetControlSensibility(m_eControlSensibility);
        SetControlSwordMove(m_eControlSwordMove);
        SetControlLockSystemOn(m_bControlLockSystemOn);
        SetControlFireButtonA(m_bFireButtonA);
        SetSubtitleOn(m_bSubtitleOn);
        SetVibrationOn(m_bVibrationOn);
        SetGlobalVolume(m_fGlobalVol);
        SetSpeakerVolume(m_fSpeakerVolume);
        GLog->Logf("Options of viewport %d applied: volume %.3f, fire on %s, sensitivity %d, lock %d, subtitles %d",
                   m_iAssociatedWiewportIndex, m_fGlobalVol, m_bFireButtonA ? "JOY5" : "JOY6", (INT)m_eControlSensibility,
                   m_bControlLockSystemOn, m_bSubtitleOn);
        return;
    }
    m_eControlSensibility = GetControlSensibility();
    m_eControlSwordMove = GetControlSwordMove();
    m_bControlLockSystemOn = IsControlLockSystemOn();
    m_bFireButtonA = IsControlFireButtonA();
    m_bSubtitleOn = IsSubtitleOn();
    // Whether remotes may rumble is the console's own setting.
    m_bVibrationOn = WPADIsMotorEnabled() ? 1 : 0;
    m_fGlobalVol = GetGlobalVolume();
    SetGlobalVolume(m_fGlobalVol);
    m_fSpeakerVolume = (FLOAT)(WPADGetSpeakerVolume() & 0xFF) / 127.0f;
    SetSpeakerVolume(m_fSpeakerVolume);
}
