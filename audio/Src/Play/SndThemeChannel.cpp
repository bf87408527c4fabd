/*=============================================================================
    SndThemeChannel.cpp: the theme channel, which chooses each next part,
    changes themes when a part of the next theme is reached and fades the
    tracks of multitrack parts out and in around a change.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndGrow.h"
#include "SndTheme.h"

// Keeps one transition voice supplied with theme parts. Play starts the voice, TransitToNextPart
// asks GetNextPart what follows and hands it over, and EffectiveTransition drops the front of the
// queue once the voice has really moved on. The queue therefore runs from the part being heard to
// the parts already handed over, which is how a change of theme is noticed when it becomes
// audible. Replaced themes wait in old_themes until IsThemePlaying or SetParam finds them silent
// and deletes them. The flags fade_out_pending, fade_out_held and fade_in_pending carry a fade
// from StartFadeOut through SynchroTheme to EffectiveTransition.
static const SndReal SILENT_DB = -96 * 0x10000;

/*-----------------------------------------------------------------------------
    Old themes and the queue of parts handed to the voice.
-----------------------------------------------------------------------------*/

CThemeChannel::~CThemeChannel()
{
    // The voice was started with this channel as an argument, so it is stopped before anything the
    // channel owns is deleted.
    if (m_hVoice != -1)
        SND_fn_vStopTransitionSnd(m_hVoice);
    m_hVoice = -1;
    delete m_pTheme;
    delete next_theme;
    // A theme must be held in just one of m_pTheme, next_theme and old_themes, because each of
    // them is deleted here.
    for (uint32_t I = 0; I < m_ulOldCount; I++)
        delete old_themes[I];
    if (old_themes)
        SND_fn_vFreeSnd(old_themes);
    if (m_pstQueue)
        SND_fn_vFreeSnd(m_pstQueue);
}

// Hands ownership of the theme to the old list. Null and themes already listed are ignored, so no
// theme is listed twice. If the list can't grow, the theme is deleted before this returns, so
// callers must read what they need from it first.
void CThemeChannel::MoveToOld(CTheme* Theme)
{
    if (!Theme || IsOld(Theme))
        return;
    if (!SndGrowTo(old_themes, m_ulOldCapacity, m_ulOldCount))
    {
        // Without room to wait, the theme goes at once.
        DeleteOldTheme(Theme);
        return;
    }
    old_themes[m_ulOldCount++] = Theme;
}

bool CThemeChannel::IsOld(const CTheme* Theme) const
{
    for (uint32_t I = 0; Theme && I < m_ulOldCount; I++)
        if (old_themes[I] == Theme)
            return true;
    return false;
}

void CThemeChannel::RemoveOld(const CTheme* Theme)
{
    for (uint32_t I = 0; I < m_ulOldCount; I++)
        if (old_themes[I] == Theme)
        {
            // Closes the gap and keeps the order. One match is enough, as MoveToOld refuses
            // duplicates.
            for (uint32_t J = I + 1; J < m_ulOldCount; J++)
                old_themes[J - 1] = old_themes[J];
            m_ulOldCount--;
            return;
        }
}

// Compacts the queue in place. Kept never overtakes I, so no entry is overwritten before it is
// read: removing A from A, B, A leaves B and a count of 1.
void CThemeChannel::RemoveQueueOf(const CTheme* Theme)
{
    uint32_t Kept = 0;
    for (uint32_t I = 0; I < m_ulQueueCount; I++)
        if (m_pstQueue[I].pTheme != Theme)
            m_pstQueue[Kept++] = m_pstQueue[I];
    m_ulQueueCount = Kept;
}

bool CThemeChannel::PushQueue(CThemePart* Part, CTheme* Theme)
{
    if (!SndGrowTo(m_pstQueue, m_ulQueueCapacity, m_ulQueueCount))
        return false;
    m_pstQueue[m_ulQueueCount++] = { Part, Theme };
    return true;
}

// Deletes a theme that left the channel, with its queue entries and every
// reference the channel kept to its parts.
void CThemeChannel::DeleteOldTheme(CTheme* Theme)
{
    RemoveQueueOf(Theme);
    RemoveOld(Theme);
    // Owns needs a living theme, so these references are cleared before the delete. The theme may
    // also still be the current or next one, as when SetParam loses the voice, hence the tests on
    // those members below.
    if (Theme->Owns(current_part))
        current_part = nullptr;
    if (Theme->Owns(last_part))
        last_part = nullptr;
    if (playing_theme == Theme)
        playing_theme = nullptr;
    if (m_pTheme == Theme)
        m_pTheme = nullptr;
    if (next_theme == Theme)
        next_theme = nullptr;
    delete Theme;
}

bool CThemeChannel::IsThemeUsed(const CTheme* Theme) const
{
    return Theme && (Theme == m_pTheme || Theme == next_theme || IsOld(Theme));
}

/*-----------------------------------------------------------------------------
    Choosing and handing over parts.
-----------------------------------------------------------------------------*/

void CThemeChannel::SetNextTheme(CTheme* Theme, _SoundParam* Param)
{
    const uint32_t Start = Param ? Param->ulStartingPart : SND_THEME_NO_START;
    // The first theme needs no transition: it simply waits for Play.
    if (!m_pTheme)
    {
        m_pTheme = Theme;
        Theme->SetStartingPartIdx(Start);
        return;
    }
    if (next_theme)
    {
        // Only one theme can wait. A later request replaces it, and the replaced one is retired
        // without having been heard.
        next_theme->Stop();
        MoveToOld(next_theme);
    }
    next_theme = Theme;
    // Every change of theme fades the current multitrack part's tracks out:
    // at once, or over the end of the part.
    StartFadeOut();
    Theme->SetStartingPartIdx(Start);
}

// Adds a position to a running sum in which -1 is a marker, not a length. Once either side is -1
// the sum stays -1 until it is reset: 2.5 and 1.5 give 4.0, but -1 and 3 give -1.
static void AddPos(float& Cumul, float Pos) { Cumul = Pos == -1.0f || Cumul == -1.0f ? -1.0f : Cumul + Pos; }

// Starts the current theme, or restarts it on a voice that still exists, and returns the voice
// handle or -1. The first part comes from the starting index if one is set, otherwise from the
// theme itself.
intptr_t CThemeChannel::Play(_SoundParam* Param, int32_t A, int32_t B, const HURALFXCHAININFO& Fx)
{
    if (!m_pTheme || !Param)
        return -1;
    m_stMarkers = { Param->pObjectType, Param->pObject };
    CThemePart* First;
    if (m_pTheme->GetStartingPartIdx() != SND_THEME_NO_START)
    {
        float Pos = 0.0f;
        First = m_pTheme->GetPartFromIdx(m_pTheme->GetStartingPartIdx(), Pos);
        m_pTheme->SetNbPlayedPart(m_pTheme->GetStartingPartIdx());
        AddPos(cumul_pos, Pos);
    }
    else
        First = m_pTheme->GetFirstPart();
    if (!First)
        return -1;
    // A restart begins anew: nothing of the former run is current.
    current_part = nullptr;
    // Called for the state only; the returned part is not used. Out refers to m_eState itself
    // here, which works because GetNextPart tests the old state before it writes the new one.
    GetNextPart(m_eState);
    if (m_eState == THEME_CHANNEL_CROSS_OVER)
        StartFadeOut();
    if (m_hVoice == -1)
        m_hVoice = SND_fn_lPlayTransitionSnd(m_pTheme->GetThemeRefRes(), First->GetRefRes(), _tduRefRes(), Param, A, B, this, Fx);
    else
    {
        if (!SND_fn_bSetParamTransitionSnd(m_hVoice, Param, Fx))
        {
            m_hVoice = -1;
            return -1;
        }
        // An existing voice takes the first part as its next transition. If it refuses, the theme
        // is retired and the channel is finished.
        if (!SND_fn_bSetNextTransitionSnd(m_hVoice, First->GetRefRes()))
        {
            MoveToOld(m_pTheme);
            m_pTheme = nullptr;
            m_eState = THEME_CHANNEL_FINISHED;
            return -1;
        }
    }
    if (m_hVoice == -1)
        return -1;
    playing_theme = m_pTheme;
    m_pTheme->SetPlaying(1);
    PushQueue(First, m_pTheme);
    current_part = last_part = First;
    return m_hVoice;
}

// Decides what follows without switching anything; apart from Out, it changes only cumul_pos. A
// waiting theme comes first, then the successor of the current part, then an outro not yet played,
// and last the end of the theme. Out is set on every path, also when null is returned.
CThemePart* CThemeChannel::GetNextPart(_eThemeChannelState& Out)
{
    // The test on current_part lets Play leave the finished state, since it clears current_part
    // before asking.
    if (m_eState == THEME_CHANNEL_FINISHED && current_part)
    {
        Out = THEME_CHANNEL_FINISHED;
        return nullptr;
    }
    if (!m_pTheme)
    {
        Out = THEME_CHANNEL_FINISHED;
        return nullptr;
    }
    CThemePart* const Outro = m_pTheme->GetOuttroPart();
    const bool bCrossOver = m_pTheme->GetTransitionType() == SND_THEME_CROSS_OVER;
    const bool bOutroDue = Outro && Outro != current_part;
    if (next_theme)
    {
        float Pos = 0.0f;
        if (next_theme->GetStartingPartIdx() == SND_THEME_NO_START)
        {
            if (bCrossOver)
            {
                // A cross over goes on at the following index: if the current theme's played
                // number is 3, the next theme enters at part 4.
                CThemePart* Part = next_theme->GetPartFromIdx(m_pTheme->GetNbPlayedPart() + 1, Pos);
                AddPos(cumul_pos, Pos);
                Out = THEME_CHANNEL_CROSS_OVER;
                return Part;
            }
            Out = bOutroDue ? THEME_CHANNEL_OUTRO : THEME_CHANNEL_NEXT_THEME;
            return bOutroDue ? Outro : next_theme->GetFirstPart();
        }
        // A set starting part waits behind an outro still to play.
        if (!bCrossOver && bOutroDue)
        {
            Out = THEME_CHANNEL_OUTRO;
            return Outro;
        }
        CThemePart* Part = next_theme->GetPartFromIdx(next_theme->GetStartingPartIdx(), Pos);
        AddPos(cumul_pos, Pos);
        Out = bCrossOver ? THEME_CHANNEL_CROSS_OVER : THEME_CHANNEL_NEXT_THEME;
        return Part;
    }
    Out = THEME_CHANNEL_NEXT_PART;
    if (!current_part)
        return m_pTheme->GetFirstPart();
    if (CThemePart* Part = m_pTheme->GetNextPart(current_part))
        return Part;
    // Reached only when the current part has no successor. The played flag, set by
    // TransitToNextPart, keeps the outro from being chosen twice.
    if (Outro && !m_pTheme->IsOuttroPlayed() && Outro != current_part)
    {
        Out = THEME_CHANNEL_OUTRO;
        return Outro;
    }
    Out = THEME_CHANNEL_FINISHED;
    return nullptr;
}

void CThemeChannel::TransitToNextPart()
{
    // The result goes to a local state, so m_eState changes only once the voice has accepted the
    // part or the channel has finished.
    _eThemeChannelState Local = THEME_CHANNEL_FINISHED;
    CThemePart* Part = GetNextPart(Local);
    if (!Part)
    {
        if (m_pTheme)
            MoveToOld(m_pTheme);
        m_pTheme = nullptr;
        m_eState = THEME_CHANNEL_FINISHED;
        return;
    }
    if (!m_pTheme)
        return;
    if ((Local == THEME_CHANNEL_NEXT_THEME || Local == THEME_CHANNEL_CROSS_OVER) && next_theme)
    {
        // The played number is passed on before the old theme is retired, because MoveToOld may
        // delete the theme it is read from.
        if (next_theme->GetStartingPartIdx() != SND_THEME_NO_START)
            next_theme->SetNbPlayedPart(next_theme->GetStartingPartIdx());
        else if (Local == THEME_CHANNEL_CROSS_OVER)
            next_theme->SetNbPlayedPart(m_pTheme->GetNbPlayedPart() + 1);
        MoveToOld(m_pTheme);
        m_pTheme = next_theme;
        next_theme = nullptr;
    }
    else if (Local == THEME_CHANNEL_OUTRO)
        m_pTheme->SetPartOuttroToPlayed();
    current_part = Part;
    if (!SND_fn_bSetNextTransitionSnd(m_hVoice, Part->GetRefRes()))
    {
        MoveToOld(m_pTheme);
        m_pTheme = nullptr;
        m_eState = THEME_CHANNEL_FINISHED;
        return;
    }
    // Releases a fade that StartFadeOut had held, so SynchroTheme may now time it.
    fade_out_held = 0;
    PushQueue(Part, m_pTheme);
    m_eState = Local;
}

// Takes note that the voice has left the part at the front of the queue. With entries for A and
// then B, A's theme is told, B becomes the front and the count falls from 2 to 1.
void CThemeChannel::EffectiveTransition()
{
    if (m_ulQueueCount == 0)
        return;
    last_part = current_part;
    const _stPartInfo Left = m_pstQueue[0];
    Left.pTheme->EffectiveTransition(m_hVoice, Left.pPart, m_stMarkers);
    if (m_ulQueueCount > 1 && m_pstQueue[1].pTheme != Left.pTheme)
    {
        // The change of theme is heard now.
        CTheme* Next = m_pstQueue[1].pTheme;
        // m_pTheme already is the new theme here, as TransitToNextPart swapped it at the
        // hand-over, so the fade in uses the new theme's settings.
        if (fade_in_pending)
            StartFadeIn();
        Left.pTheme->Stop();
        playing_theme = Next;
        Next->SetPlaying(1);
        // The position gathered while choosing parts is given to the new theme once, then reset
        // for the next change.
        if (cumul_pos != 0.0f)
        {
            Next->SetCumulPos(cumul_pos);
            cumul_pos = 0.0f;
        }
    }
    for (uint32_t I = 1; I < m_ulQueueCount; I++)
        m_pstQueue[I - 1] = m_pstQueue[I];
    m_ulQueueCount--;
    m_bImminent = 0;
}

/*-----------------------------------------------------------------------------
    Fades of multitrack parts.
-----------------------------------------------------------------------------*/

const _tdstBlockResourceMem* CThemeChannel::CurrentMultitrack() const
{
    // The fade methods rely on this test: the track data may be read only when the current part is
    // a multitrack.
    if (!current_part || current_part->GetRefRes().IsNull() || current_part->GetRefRes()->eType != SND_RES_MULTITRACK)
        return nullptr;
    return current_part->GetRefRes().Get();
}

// Needs a current part. If the position or the length is unknown it returns 0, which callers treat
// as the end of the part, so a fade then gets a duration of 0.
SndReal CThemeChannel::RemainingOfPart() const
{
    const float Position = m_hVoice != -1 ? SND_fn_fGetPosTransitionSnd(m_hVoice) : -1.0f;
    const float Length = SND_fn_fGetLengthSnd(current_part->GetRefRes());
    if (Position == -1.0f || Position == -2.0f || Length == -1.0f)
        return 0;
    return SND_fn_rConvertFloatTimeToRealTime(Length) - SND_fn_rConvertFloatTimeToRealTime(Position);
}

// Fades the tracks chosen by the theme's mask to silence. Callers must have checked m_pTheme and
// CurrentMultitrack. The track count is the upper half of ulTrackWord, so 0x00040000 means 4
// tracks; with a mask of 0x5, tracks 0 and 2 fade.
void CThemeChannel::FadeMaskedTracks(SndReal Duration)
{
    const _tdstBlockResourceMem* Multi = CurrentMultitrack();
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(m_pTheme->GetThemeRefRes().Get());
    const uint32_t Tracks = SND_fn_pstMultiTrackOf(Multi)->ulTrackWord >> 16;
    const int32_t Channel = (int32_t)SND_fn_pstMultiTrackOf(Multi)->ulChannelId;
    // The mask is tested with a 32-bit shift, which is undefined from 32 on, so further tracks are
    // left alone.
    for (uint32_t I = 0; I < Tracks && I < 32; I++)
        if (T->track_mask & (1u << I))
            SND_fn_vStartIndexFadeSnd(SILENT_DB, Duration, T->fade_out_type, (int32_t)I, Channel);
}

void CThemeChannel::StartFadeOut()
{
    if (!CurrentMultitrack() || !m_pTheme)
        return;
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(m_pTheme->GetThemeRefRes().Get());
    if (T->fade_out_now)
    {
        FadeMaskedTracks(T->fade_out_duration);
        fade_in_pending = 1;
        return;
    }
    const SndReal Remaining = RemainingOfPart();
    // Enough of the part is left for a full fade, so it waits for SynchroTheme. With 8 left and a
    // fade of 3, it starts once 3 or less remain.
    if (Remaining > T->fade_out_duration)
        fade_out_pending = 1;
    else if (m_ulQueueCount > 0)
    {
        // Too little is left while a part is queued: the fade is held until TransitToNextPart has
        // handed over another part.
        fade_out_pending = 1;
        fade_out_held = 1;
    }
    else
    {
        FadeMaskedTracks(Remaining);
        fade_in_pending = 1;
    }
}

// Has to be called repeatedly while a part plays, as it compares the time left with the fade's
// length on each call.
void CThemeChannel::SynchroTheme()
{
    if (!fade_out_pending || fade_out_held || !m_pTheme || !CurrentMultitrack())
        return;
    const SndReal Remaining = RemainingOfPart();
    if (Remaining > SND_fn_pstThemeOf(m_pTheme->GetThemeRefRes().Get())->fade_out_duration)
        return;
    // The time left, not the full duration, is used, so that the fade ends with the part even if
    // this call comes late.
    FadeMaskedTracks(Remaining);
    fade_out_pending = 0;
    fade_in_pending = 1;
}

void CThemeChannel::StartFadeIn()
{
    const _tdstBlockResourceMem* Multi = CurrentMultitrack();
    if (!Multi || !m_pTheme)
        return;
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(m_pTheme->GetThemeRefRes().Get());
    const uint32_t Tracks = SND_fn_pstMultiTrackOf(Multi)->ulTrackWord >> 16;
    const int32_t Channel = (int32_t)SND_fn_pstMultiTrackOf(Multi)->ulChannelId;
    // All tracks go to 0 dB, not just the masked ones. Those outside the mask get a duration of 0.
    for (uint32_t I = 0; I < Tracks && I < 32; I++)
        SND_fn_vStartIndexFadeSnd(0, (T->track_mask & (1u << I)) ? T->fade_in_duration : 0, T->fade_in_type, (int32_t)I, Channel);
    fade_in_pending = 0;
}

/*-----------------------------------------------------------------------------
    Control.
-----------------------------------------------------------------------------*/

void CThemeChannel::Stop(CTheme* Theme)
{
    if (m_hVoice != -1)
        SND_fn_vStopTransitionSnd(m_hVoice);
    m_hVoice = -1;
    playing_theme = nullptr;
    // The loop runs over copies of the two pointers, so it doesn't matter if MoveToOld deletes a
    // theme and clears the members.
    for (CTheme* T : { m_pTheme, next_theme })
        if (T)
        {
            T->Stop();
            MoveToOld(T);
        }
    m_pTheme = next_theme = nullptr;
    // By now the current and next themes are in the old list too, so the given theme is deleted
    // whichever it was. The caller must not use it afterwards; other old themes stay listed.
    if (Theme && IsOld(Theme))
    {
        Theme->Stop();
        DeleteOldTheme(Theme);
    }
    m_ulQueueCount = 0;
    m_eState = THEME_CHANNEL_FINISHED;
}

void CThemeChannel::Pause()
{
    if (m_hVoice != -1)
        SND_fn_vPauseTransitionSnd(m_hVoice);
}

void CThemeChannel::Resume()
{
    if (m_hVoice != -1)
        SND_fn_vResumeTransitionSnd(m_hVoice);
}

// Also disposes of old themes: once one has stopped playing it is deleted and false is returned,
// so the caller must drop its pointer. A current or waiting theme counts as playing even before it
// is heard.
bool CThemeChannel::IsThemePlaying(CTheme* Theme, const CWaveMarkerParams& Markers)
{
    if (!Theme)
        return false;
    // A key of -1 means no markers are wanted. A failure here is reported but doesn't change the
    // result.
    if (Markers.pKey != (void*)-1 && !Theme->GetWaveMarkerOccurenceList(m_hVoice, Markers))
        SND_fn_vDisplayError(0, "");
    if (!IsOld(Theme) || Theme->IsPlaying())
        return true;
    DeleteOldTheme(Theme);
    return false;
}

bool CThemeChannel::SetParam(CTheme* Theme, _SoundParam* Param, _MultiLayerParam*, const HURALFXCHAININFO& Fx)
{
    if (!Theme)
        return false;
    if (IsOld(Theme) && !Theme->IsPlaying())
    {
        DeleteOldTheme(Theme);
        return false;
    }
    // Only the theme being heard has a voice to update; for others the call succeeds without
    // storing anything.
    if (Theme != playing_theme)
        return true;
    // A null Param for the playing theme leads to the same end as a lost voice: the theme is
    // deleted.
    if (m_hVoice != -1 && Param && SND_fn_bSetParamTransitionSnd(m_hVoice, Param, Fx))
        return true;
    // The voice is gone: so is the theme, which its caller now drops.
    m_hVoice = -1;
    Theme->SetPlaying(0);
    DeleteOldTheme(Theme);
    return false;
}

float CThemeChannel::GetPosTheme(CTheme* Theme)
{
    if (!Theme)
        return -1.0f;
    if (Theme != playing_theme)
        return Theme->GetPos();
    if (m_hVoice == -1)
        return -1.0f;
    const float Base = Theme->GetPos();
    const float Voice = SND_fn_fGetPosTransitionSnd(m_hVoice);
    if (Base < 0.0f || Voice < 0.0f)
        return Base;
    // last_part is used because current_part may already name the part to come. The voice position
    // is capped at the part's length: a base of 12, a voice at 5.2 and a length of 5 give 17.
    const float Length = last_part ? SND_fn_fGetLengthSnd(last_part->GetRefRes()) : -1.0f;
    return Base + (Length >= 0.0f && Voice > Length ? Length : Voice);
}

bool CThemeChannel::GetWaveMarkerOccurenceList(const CWaveMarkerParams& Markers)
{
    return m_hVoice != -1 && SND_fn_bGetWaveMarkerOccurenceListTransitionSnd(m_hVoice, Markers);
}
