/*=============================================================================
    SndLoopingPath.cpp: the looping path: an attack, then its loop for ever.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndLoopingPath.h"
#include "SndVoice.h"

/*-----------------------------------------------------------------------------
    Building.
-----------------------------------------------------------------------------*/

// The attack ends at the loop start; the loop runs from there to the end.
// A resource that is not a sample has no attack: it loops whole.
bool LoopingPath::SplitSourceFormats()
{
    _SND_tdstToolSourceFormat Whole = {};
    SndManager::m_Instance.GetResourceToolSourceFormat(m_oResource, &Whole);
    // Both parts begin as copies of the whole format, so whatever is not narrowed below stays the
    // same for attack and loop.
    m_stAttackFormat = Whole;
    m_stLoopFormat = Whole;
    if (m_oResource->eType != SND_RES_SAMPLE)
    {
        // CreatePath takes a zero attack length as the sign to start directly in the loop.
        m_stAttackFormat.ulLengthBytes = m_stAttackFormat.ulLengthFrames = 0;
        return true;
    }
    const _tdstTypeSampleMem* S = SND_fn_pstSampleOf(m_oResource.Get());
    // Keeps the unsigned subtractions below from wrapping round to huge lengths.
    if (S->ulLoopStartBytes > S->ulEndBytes || S->ulLoopStartFrames > S->ulEndFrames)
        return false;
    m_stAttackFormat.ulLengthBytes = S->ulLoopStartBytes;
    m_stAttackFormat.ulLengthFrames = S->ulLoopStartFrames;
    // With a loop start of 8000 bytes and an end of 20000, the attack is 8000 bytes and the loop
    // 12000, starting 8000 bytes into the data.
    m_stLoopFormat.ulLengthBytes = S->ulEndBytes - S->ulLoopStartBytes;
    m_stLoopFormat.ulLengthFrames = S->ulEndFrames - S->ulLoopStartFrames;
    // A streamed sample moves its source offset to the loop start; one held in memory moves its
    // data pointer instead.
    if (S->bStreamed)
        m_stLoopFormat.ulOffset += S->ulLoopStartBytes;
    else if (!S->pData)
        return false;
    else
        m_stLoopFormat.pData = (const uint8_t*)S->pData + S->ulLoopStartBytes;
    m_fAttackDuration = S->ulFrequency ? (float)S->ulLoopStartFrames / (float)S->ulFrequency : 0.0f;
    return true;
}

bool LoopingPath::CreatePath()
{
    if (Create_TTransition(&m_pTransition, m_stOutputFormat) != 0)
        return false;
    // The three callbacks get this object as their argument, so it must stay at the same address
    // while the transition exists.
    m_pTransition->SetImminentEndOfStreamingCallback(LoopingPath_ImminentEndOfStreamingCallback, this);
    m_pTransition->SetEffectiveTransitionCallback(LoopingPath_TransitionCallback, this);
    m_pTransition->SetEndOfFadeCallback(LoopingPath_EndOfFadeCallback, this);
    const _SND_tdstToolSourceFormat& First = m_stAttackFormat.ulLengthBytes ? m_stAttackFormat : m_stLoopFormat;
    _SND_tdstToolFormat Format = m_stOutputFormat;
    bool Ok = Create_OneShotPath(&m_pSubPath, First, &Format, m_oResource, &m_stParam) == 0;
    if (Ok)
    {
        // The one-shot path's last tool feeds the transition, and an id of -1 means that it was
        // not accepted.
        m_lSubPathId = m_pTransition->AddChild(m_pSubPath->GetLastTool(0));
        Ok = m_lSubPathId != -1;
    }
    if (!Ok)
    {
        // Also clears a half-built path, where the sub path or its id may not be set.
        DestroyPath();
        return false;
    }
    m_pTransition->SetLatencyFree(true);
    return true;
}

void LoopingPath::DestroyPath()
{
    delete m_pSubPath;
    m_pSubPath = nullptr;
    Destroy_TTransition(&m_pTransition);
    m_lSubPathId = -1;
}

int32_t Create_LoopingPath(LoopingPath** Out, const _SND_tdstToolFormat& Format, const _tduRefRes& Resource, _SoundParam* Param)
{
    if (!Out || Resource.IsNull())
        return -1;
    LoopingPath* Path = new LoopingPath();
    if (!Path)
        return -1;
    Path->m_oResource = Resource;
    Path->m_stParam.rPitch = 0x10000;
    Path->m_stParam.ucPan = 64;
    Path->m_stParam.ulFlags = SND_PARAM_2D;
    // The caller's values replace the defaults entirely; 0x10000 above is a pitch ratio of 1.0.
    if (Param)
        Path->m_stParam = *Param;
    // CreatePath reads both the split formats and the output format, so it comes last. On failure
    // Out is left untouched.
    if (!Path->SplitSourceFormats() || !Path->SetOutputFormat(Format) || !Path->CreatePath())
    {
        delete Path;
        return -1;
    }
    // The plain copy above was not clamped. This pass limits the pitch of streamed samples and
    // hands the result to the new sub path.
    if (Param)
        Path->SetPublicSndParam(Param, 0);
    *Out = Path;
    return 0;
}

/*-----------------------------------------------------------------------------
    The loop cycle, inside the transition's pull.
-----------------------------------------------------------------------------*/

// The data nears its end: the source prefetches the loop's start.
void LoopingPath::LoopingPath_ImminentEndOfStreamingCallback(void* Argument)
{
    LoopingPath* Path = (LoopingPath*)Argument;
    // The flag limits the prefetch to once per pass; the transition callback clears it for the
    // next one.
    if (!Path->m_pSubPath || Path->m_bImminent)
        return;
    Path->m_pSubPath->PreSetResource(Path->m_stLoopFormat, _tduRefRes());
    Path->m_bImminent = 1;
}

// The data ended: the same tools go on from the loop's start in the same block.
void LoopingPath::LoopingPath_TransitionCallback(void* Argument)
{
    LoopingPath* Path = (LoopingPath*)Argument;
    if (Path->m_pSubPath)
    {
        // The child is detached while its source changes and the transition is reset, then
        // attached again under a new id. Each later end of data comes back here with the loop
        // format, which is what makes the loop endless.
        Path->m_pTransition->RemoveChild(Path->m_lSubPathId);
        Path->m_pSubPath->SetResource(Path->m_stLoopFormat, Path->m_oResource);
        Path->m_pTransition->Reset();
        Path->m_lSubPathId = Path->m_pTransition->AddChild(Path->m_pSubPath->GetLastTool(0));
    }
    Path->m_bImminent = 0;
    // From here on, SetPos and GetPos take the attack's duration into account.
    Path->m_bLooping = 1;
}

/*-----------------------------------------------------------------------------
    Control.
-----------------------------------------------------------------------------*/

void LoopingPath::SetPublicSndParam(_SoundParam* Param, uint32_t)
{
    if (!Param)
        return;
    m_stParam = *Param;
    // A streamed sample asked to play at 0x18000, a ratio of 1.5, is held at 0x10000. Only the
    // stored copy changes, not the caller's structure.
    if (m_oResource->eType == SND_RES_SAMPLE && SND_fn_pstSampleOf(m_oResource.Get())->bStreamed && m_stParam.rPitch > 0x10000)
    {
        SndReportf(29, "Pitch factor cannot be greater than 1.0 for streamed resources 0x%x.\nPitch ratio will be clamp to 1.0)",
                   m_oResource->ulEditorId);
        m_stParam.rPitch = 0x10000;
    }
    if (m_pSubPath)
        m_pSubPath->SetPublicSndParam(&m_stParam, 0);
}

void LoopingPath::Pause() const
{
    // The transition pulls the data, so it pauses before its source; Resume goes the other way
    // round.
    if (m_pTransition)
        m_pTransition->Pause();
    if (m_pSubPath)
        m_pSubPath->Pause();
}

void LoopingPath::Resume() const
{
    if (m_pSubPath)
        m_pSubPath->Resume();
    if (m_pTransition)
        m_pTransition->Resume();
}

void LoopingPath::SetPos(SndReal Time)
{
    if (!m_pSubPath)
        return;
    // Time has 65536 units per second. After an attack of 0.5 seconds, a Time of 131072 becomes
    // 98304, which is 1.5 seconds into the loop.
    m_pSubPath->SetPos(m_bLooping ? Time - (SndReal)(65536.0f * m_fAttackDuration) : Time);
}

float LoopingPath::GetPos()
{
    if (!m_pSubPath)
        return -1.0f;
    const float Pos = m_pSubPath->GetPos();
    // -1 and -2 are special results, not times; adding the attack would turn them into believable
    // positions.
    if (!m_bLooping || Pos == -1.0f || Pos == -2.0f)
        return Pos;
    return Pos + m_fAttackDuration;
}

void LoopingPath::GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t) const
{
    // Both sides are cleared first, so the caller reads 0 when there is no sub path.
    Left = Right = 0;
    if (m_pSubPath)
        m_pSubPath->GetFinalVolume(Left, Right, 0);
}

void LoopingPath::SetTrackVolume(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel)
{
    // Other resource types ignore track volumes without reporting anything, and so does the
    // indexed fade below.
    if (m_pSubPath && m_oResource->eType == SND_RES_MULTITRACK)
        m_pSubPath->SetTrackVolume(Volume, Duration, Fade, Track, Channel);
}

void LoopingPath::IndexedFadeTrack(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel)
{
    if (m_pSubPath && m_oResource->eType == SND_RES_MULTITRACK)
        m_pSubPath->IndexedFadeTrack(Volume, Duration, Fade, Track, Channel);
}
