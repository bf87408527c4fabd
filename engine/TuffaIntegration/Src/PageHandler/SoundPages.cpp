/*=============================================================================
    SoundPages.cpp: the volume page, whose gauge is the screen animation of
    its volume button: frame f of 0 to 40 stands for the volume f / 40.
=============================================================================*/
#include "MenuHandlerPrivate.h"

#include <cmath>

namespace
{
    // The gauge's area shows frame Frame, its keyframe actions run.
    void ShowFrame(tuffa::Area& Gauge, int Frame)
    {
        Gauge.SetTime((unsigned int)Frame * Gauge.GetTimePerFrame(), true, false);
    }

    // The frame the gauge stands on, rounded down; an area without a frame time gives frame 0
    // instead of a division by zero.
    int CurrentFrame(const tuffa::Area& Gauge)
    {
        return Gauge.GetTimePerFrame() ? (int)(Gauge.GetTime() / Gauge.GetTimePerFrame()) : 0;
    }

    // Null without a host or for an index outside the viewports, so callers test the result before
    // they use it.
    OptionParameters* ViewportOptions(int Viewport)
    {
        EngineOmbrix* const H = menu::Host();
        return H && Viewport >= 0 && Viewport < EngineOmbrix::MAX_VIEWPORTS ? &H->m_OptionParams[Viewport] : nullptr;
    }
}

tuffa::PageHandler* SoundPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<SoundPageHandler>();
}

float SoundPageHandler::GetVolumeValue(tuffa::Page&, int viewport)
{
    const OptionParameters* const Options = ViewportOptions(viewport);
    const float Volume = Options ? Options->m_fGlobalVol : 1.0f;
    // NaN needs its own test because every ordered comparison with it is false; like 1.2 or -0.1,
    // it is read as full volume.
    return std::isnan(Volume) || Volume > 1.0f || Volume < 0.0f ? 1.0f : Volume;
}

void SoundPageHandler::SetVolumeValue(tuffa::Page&, float volume, int viewport)
{
    if (OptionParameters* const Options = ViewportOptions(viewport))
    {
        // The value is kept and applied as given, without a clamp; OnMouseMove passes a quotient
        // that already lies in 0 to 1.
        Options->m_fGlobalVol = volume;
        Options->SetGlobalVolume(volume);
    }
}

void SoundPageHandler::StopVolumeSound(tuffa::Page&)
{
    // ~0u stands for no test sound, so a second call in a row doesn't play the end behavior again.
    if (m_uiSoundID != ~0u)
        if (EngineOmbrix* const H = menu::Host())
            H->SoundPlayBehavior(SOUND_TestEnd);
    m_uiSoundID = ~0u;
}

bool SoundPageHandler::IsVolumeAnimPlaying(tuffa::Page& page)
{
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page);
    if (!Adapter)
        return false;
    const char* const Name = menu::PageIs(page, "Sound") ? "Binst_GlobalVolume" : "Binst_SpeakerVolume";
    tuffa::Area* const Anim = Adapter->GetButtonScreenAnim(menu::FocusableNamed(&page, Name));
    // Only the identity of the area counts: the page's current screen animation must be that of
    // its volume button, even if the gauge has been stopped on a frame.
    return Anim && Adapter->GetScreenAnim() == Anim;
}

tuffa::Area* SoundPageHandler::GetVolumeArea(tuffa::Page& page)
{
    // The static cast holds because IsVolumeAnimPlaying returns true only after its own dynamic
    // cast to PageOmbrix succeeded.
    return IsVolumeAnimPlaying(page) ? static_cast<PageOmbrix&>(page).GetScreenAnim() : nullptr;
}

bool SoundPageHandler::OnEnter(tuffa::Page& page)
{
    m_uiElapsedTime = 0;
    // The first player's volume, whichever player shows the page.
    m_slideStartVolume = (int)(VOLUME_Steps * GetVolumeValue(page, 0));
    EngineOmbrix* const H = menu::Host();
    m_uiSoundID = H ? (unsigned int)H->SoundPlayBehavior(SOUND_Test) : ~0u;
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page);
    if (tuffa::Area* const Gauge =
            Adapter ? Adapter->GetButtonScreenAnim(menu::FocusableNamed(&page, "Binst_SpeakerVolume")) : nullptr)
        ShowFrame(*Gauge, m_slideStartVolume);
    return false;
}

bool SoundPageHandler::OnExit(tuffa::Page& page)
{
    StopVolumeSound(page);
    return false;
}

bool SoundPageHandler::OnMouseDown(tuffa::Page& page, const tuffa::MouseInput& mouse)
{
    if (!IsVolumeAnimPlaying(page) || !AreaDropPageHandler::GetUnderDraggingElementAreaInstance(page, mouse))
        return false;
    m_slideMode = true;
    m_slideOrigin = mouse.m_position.x;
    // The drag starts from the frame on screen, so the gauge doesn't jump when the button goes
    // down.
    if (tuffa::Area* const Gauge = GetVolumeArea(page))
        m_slideStartVolume = CurrentFrame(*Gauge);
    // No pointer is drawn while the gauge follows it.
    m_cursorArea = page.PopMouseCursor();
    return true;
}

bool SoundPageHandler::OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse)
{
    tuffa::Area* const Gauge = m_slideMode ? GetVolumeArea(page) : nullptr;
    if (!Gauge)
        return true;
    // Each move is measured from the press, not from the last move, so remainders of the division
    // don't add up. From frame 30, a pointer 15 steps to the right gives 45, clamped to 40.
    const int Frame = Clamp(m_slideStartVolume + (mouse.m_position.x - m_slideOrigin) / VOLUME_PointerPerStep, 0,
                            (int)VOLUME_Steps);
    ShowFrame(*Gauge, Frame);
    Gauge->SetPlaying(false, false);
    // The volume changes as the gauge moves, so the test sound is heard at once.
    SetVolumeValue(page, (float)Frame / VOLUME_Steps, 0);
    return true;
}

bool SoundPageHandler::OnMouseUp(tuffa::Page& page, const tuffa::MouseInput&)
{
    if (!m_slideMode)
        return false;
    // Only a cursor that the press took away is put back; clearing the pointer afterwards keeps a
    // later release from pushing it again.
    if (m_cursorArea)
        page.PushMouseCursor(m_cursorArea, true);
    m_cursorArea = nullptr;
    m_slideMode = false;
    if (GTextWatch.VolumeLeft)
        GTextWatch.VolumeLeft(GetVolumeValue(page, 0));
    return true;
}
