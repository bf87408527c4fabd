/*=============================================================================
    SoundEventHandlers.cpp: the volume button, the mono and stereo buttons
    and the menu elements' pointer sounds.
=============================================================================*/
#include "../PageHandler/MenuHandlerPrivate.h"

namespace
{
    // Gives -1 without a host, the same value the handles use for no sound. A sound that could not
    // start thus leaves its handle free for the next try.
    INT PlayMenuSound(INT Behavior)
    {
        EngineOmbrix* const H = menu::Host();
        return H ? H->SoundPlayBehavior(Behavior) : -1;
    }

    UAudioSubsystem* MenuAudio()
    {
        EngineOmbrix* const H = menu::Host();
        return H ? H->GetAudio() : nullptr;
    }

    // Stops a tracked sound and forgets it.
    void StopTracked(int& Handle)
    {
        if (UAudioSubsystem* const Audio = MenuAudio())
            Audio->StopSoundInstance(nullptr, Handle, 0.0f, 0);
        // Forgotten even when there is no audio to stop it on, since a handle left set would keep
        // the next sound from starting.
        Handle = -1;
    }

    void EnableFirstPlayerInput()
    {
        if (EngineOmbrix* const H = menu::Host())
            H->EnableInput(true, 0);
    }

    // The clicked button is passed first and the other one of the pair second, the order in which
    // the option pages pass the choice that becomes current. Input is enabled again and true
    // returned even if the page is of another kind and nothing was switched.
    bool SwitchSound(tuffa::Page* Page, tuffa::Focusable& Clicked, const char* Other)
    {
        if (PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(Page))
            Adapter->SwitchSelected(&Clicked, menu::FocusableNamed(Page, Other), nullptr);
        EnableFirstPlayerInput();
        return true;
    }
}

/*-----------------------------------------------------------------------------
    The volume button.
-----------------------------------------------------------------------------*/

EventHandlerOmbrix* SoundVolumeEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<SoundVolumeEventHandler>();
}

float SoundVolumeEventHandler::GetVolumeValue(tuffa::Page& page, int viewport)
{
    return SoundPageHandler::GetVolumeValue(page, viewport);
}

int SoundVolumeEventHandler::FindViewportIndexFromPage(tuffa::Page& page)
{
    return FindIndexFromPage(page);
}

bool SoundVolumeEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput& mouse)
{
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(m_page);
    const int Viewport = Adapter ? FindViewportIndexFromPage(*Adapter) : -1;
    // The test for -1 also protects the dereference: a null Adapter gives -1, so the area check
    // runs only with a valid page.
    if (Viewport != -1 && AreaDropPageHandler::GetUnderDraggingElementAreaInstance(*Adapter, mouse))
    {
        Adapter->SetScreenAnimation(false, true, true, menu::ButtonOf(&element));
        // Asked for after SetScreenAnimation, which is told which button was dropped. Without an
        // animation the code falls through to the ordinary ending below.
        if (tuffa::Area* const Gauge = Adapter->GetScreenAnim())
        {
            // The cast drops the fraction. If VOLUME_Steps were 10, a volume of 0.75 would give
            // 7.5 and so frame 7.
            const int Frame = (int)(SoundPageHandler::VOLUME_Steps * GetVolumeValue(*Adapter, Viewport));
            Gauge->SetTime((unsigned int)Frame * Gauge->GetTimePerFrame(), true, false);
            // The animation serves as a gauge: it is set to the frame of the current volume and
            // held there instead of playing on.
            Gauge->SetPlaying(false, false);
            return true;
        }
    }
    // Reached when the page has no viewport, the button was not dropped on an area or no gauge
    // came up. The successful path returns earlier and does not enable the input here.
    EnableFirstPlayerInput();
    return false;
}

/*-----------------------------------------------------------------------------
    Mono and stereo.
-----------------------------------------------------------------------------*/

EventHandlerOmbrix* SoundMonoEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<SoundMonoEventHandler>();
}

bool SoundMonoEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    return SwitchSound(m_page, element, "Button_Stereo");
}

EventHandlerOmbrix* SoundStereoEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<SoundStereoEventHandler>();
}

bool SoundStereoEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    return SwitchSound(m_page, element, "Button_Mono");
}

/*-----------------------------------------------------------------------------
    Pointer sounds out of game.
-----------------------------------------------------------------------------*/

int SoundEventHandler::m_iMouseOverSound = -1;
// These handles are static, so all elements share them and at most one sound of each kind is
// tracked at a time. Despite the names, this one holds the press sound and the next one the
// release sound; -1 means none.
int SoundEventHandler::m_iMouseEnterSound = -1;
int SoundEventHandler::m_iMouseLeaveSound = -1;

EventHandlerOmbrix* SoundEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<SoundEventHandler>();
}

// A sound still tracked from another element blocks a new one, so sweeping the pointer over
// several buttons does not pile sounds up.
bool SoundEventHandler::OnMouseEnter(tuffa::Focusable& element)
{
    if (element.IsEnabled() && m_iMouseOverSound == -1)
        m_iMouseOverSound = PlayMenuSound(SOUND_Enter);
    return false;
}

bool SoundEventHandler::OnMouseLeave(tuffa::Focusable& element)
{
    // Leaving a disabled element stops nothing; a sound still tracked then is left to UpdateSound.
    if (element.IsEnabled() && m_iMouseOverSound != -1)
        StopTracked(m_iMouseOverSound);
    return false;
}

// Leaving the element does not stop this sound. Its handle is freed by Tick, and until then
// further presses are silent.
bool SoundEventHandler::OnMouseDown(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    if (element.IsEnabled() && m_iMouseEnterSound == -1)
        m_iMouseEnterSound = PlayMenuSound(SOUND_Press);
    return false;
}

bool SoundEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    if (element.IsEnabled() && m_iMouseLeaveSound == -1)
        m_iMouseLeaveSound = PlayMenuSound(SOUND_Release);
    return false;
}

// This polling is what frees the press and release handles once their sounds have ended. Without
// it each of the two would be heard once and then stay blocked.
bool SoundEventHandler::Tick(float, ELevelTick)
{
    UpdateSound(m_iMouseEnterSound);
    UpdateSound(m_iMouseLeaveSound);
    UpdateSound(m_iMouseOverSound);
    return false;
}

// Forgets a sound that has ended and cuts short one that still plays while a button of this
// handler's page is being dragged. The end is checked first, so a finished sound is not stopped
// again.
void SoundEventHandler::UpdateSound(int& handle)
{
    if (handle == -1)
        return;
    UAudioSubsystem* const Audio = MenuAudio();
    // Without the audio the sound is gone with it.
    if (!Audio || !Audio->IsPlaying(handle, nullptr, FString("")))
    {
        handle = -1;
        return;
    }
    const PageOmbrix* const Adapter = dynamic_cast<const PageOmbrix*>(m_page);
    if (Adapter && Adapter->m_pDraggingButton)
        StopTracked(handle);
}

/*-----------------------------------------------------------------------------
    Pointer sounds in game.
-----------------------------------------------------------------------------*/

int SoundInGameEventHandler::m_iMouseOverSound = -1;

// The in-game handler tracks its pointer sound in a static handle of its own, so the sounds of the
// two classes do not block each other.
EventHandlerOmbrix* SoundInGameEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<SoundInGameEventHandler>();
}

bool SoundInGameEventHandler::OnMouseDown(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    // The handle is not kept, so quick presses each start a sound and these may overlap.
    if (element.IsKindOf(tuffa::ElementType::CHECKABLE))
        PlayMenuSound(SOUND_Check);
    return false;
}

bool SoundInGameEventHandler::OnMouseEnter(tuffa::Focusable& element)
{
    if (element.IsEnabled() && m_iMouseOverSound == -1)
        m_iMouseOverSound = PlayMenuSound(SOUND_Enter);
    return false;
}

bool SoundInGameEventHandler::OnMouseLeave(tuffa::Focusable& element)
{
    // Stopping also sets the handle back to -1, which OnMouseEnter needs before it starts the
    // sound for the next element.
    if (element.IsEnabled() && m_iMouseOverSound != -1)
        StopTracked(m_iMouseOverSound);
    return false;
}
