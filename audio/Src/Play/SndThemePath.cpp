/*=============================================================================
    SndThemePath.cpp: the theme path.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndThemePath.h"
#include "SndVoice.h"

// Plays a chain of parts on several outputs, each with its own TTransition whose child is the last
// tool of a part's OneShotPath. The imminent callback builds the path of the next part, the
// effective callback moves the outputs over one at a time, and the audible callback reports the
// change once for all of them. m_oCurrent, m_oNext and m_oQueued hold the part in play and up to
// two that follow, while m_pbTransited records which outputs have switched. The two notification
// functions are shared by all theme paths.
ThemePath::FNotify ThemePath::ms_pfnImminent = nullptr;
ThemePath::FNotify ThemePath::ms_pfnEffective = nullptr;

// Refuses null arguments, an empty current part or zero outputs with -1. Next may be empty, in
// which case the chain ends after the current part unless another is set in time.
int32_t Create_ThemePath(ThemePath** Out, const _SND_tdstToolFormat* Formats, const _tduRefRes& Current, const _tduRefRes& Next,
                         _SoundParam* Params, uint32_t Outputs)
{
    if (!Out || !Formats || !Params || Current.IsNull() || Outputs == 0)
        return -1;
    ThemePath* Path = new ThemePath(Outputs);
    if (!Path)
        return -1;
    Path->m_ulOutputs = Outputs;
    Path->m_oCurrent = Current;
    Path->m_oResource = Current;
    Path->m_oNext = Next;
    Path->m_pstParams = SndNewArray<_SoundParam>(Outputs);
    Path->m_pstFormats = SndNewArray<_SND_tdstToolFormat>(Outputs);
    Path->m_pbTransited = SndNewArray<int32_t>(Outputs);
    Path->m_pstArgs = SndNewArray<ThemePath::FCallbackArg>(Outputs);
    Path->m_ppTransitions = SndNewArray<TTransition*>(Outputs);
    Path->m_plIds = SndNewArray<int32_t>(Outputs);
    // The order matters: the arrays are tested before anything is written to them, and the formats
    // are stored before CreatePath builds the first part from them.
    const bool Ok = Path->m_pstParams && Path->m_pstFormats && Path->m_pbTransited && Path->m_pstArgs && Path->m_ppTransitions &&
                    Path->m_plIds && Path->SetOutputFormats(Formats) && Path->CreatePath(Params);
    return SndHandOverPath(Path, Ok, Out);
}

ThemePath::~ThemePath()
{
    // Must come before the arrays are freed: it walks m_ppTransitions, and the transitions hold
    // pointers into m_pstArgs.
    RemovePath();
    SndFreeArray(m_pstParams);
    SndFreeArray(m_pstFormats);
    SndFreeArray(m_pbTransited);
    SndFreeArray(m_pstArgs);
    SndFreeArray(m_ppTransitions);
    SndFreeArray(m_plIds);
}

bool ThemePath::SetOutputFormats(const _SND_tdstToolFormat* Formats)
{
    if (!CopyValidFormats(m_pstFormats, Formats, m_ulOutputs))
        return false;
    m_stOutputFormat = Formats[0];
    return true;
}

// Builds a path for one part from the stored formats and parameters, so both arrays must be filled
// first.
bool ThemePath::CreatePartPath(const _tduRefRes& Part, OneShotPath** Out)
{
    _SND_tdstToolSourceFormat Source = {};
    SndManager::m_Instance.GetResourceToolSourceFormat(Part, &Source);
    *Out = nullptr;
    return Create_OneShotPath(Out, Source, m_pstFormats, Part, m_pstParams) == 0;
}

void ThemePath::DeletePath(OneShotPath*& Path)
{
    CPath* Doomed = Path;
    Destroy_Path(&Doomed);
    Path = nullptr;
}

// The transitions must let go of a part path's tools before that path is deleted while they are
// still in use.
void ThemePath::Disconnect(uint32_t Output)
{
    if (m_ppTransitions[Output])
        m_ppTransitions[Output]->RemoveChild(m_plIds[Output]);
    m_plIds[Output] = -1;
}

// Makes the path's last tool for this output the transition's child and keeps its id for
// Disconnect. Fails if the path is null, has no tool for the output or the transition gives no id.
bool ThemePath::Connect(uint32_t Output, OneShotPath* Path)
{
    CTool* Last = Path ? Path->GetLastTool(Output) : nullptr;
    m_plIds[Output] = Last ? m_ppTransitions[Output]->AddChild(Last) : -1;
    return m_plIds[Output] != -1;
}

// Stops at the first failure and leaves earlier outputs connected, so the caller has to disconnect
// them all.
bool ThemePath::ConnectAll(OneShotPath* Path)
{
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        if (!Connect(I, Path))
            return false;
    return true;
}

bool ThemePath::CreatePath(_SoundParam* Params)
{
    // Copied first, because CreatePartPath reads the stored parameters.
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        m_pstParams[I] = Params[I];
    bool Ok = CreatePartPath(m_oCurrent, &m_pCurrentPath);
    for (uint32_t I = 0; Ok && I < m_ulOutputs; I++)
    {
        Ok = Create_TTransition(&m_ppTransitions[I], m_pstFormats[I]) == 0;
        if (!Ok)
            break;
        TTransition* Transition = m_ppTransitions[I];
        // The callbacks need the output's index as well as the path. The pair lives in m_pstArgs
        // so that its address stays valid as long as the transition.
        m_pstArgs[I] = { I, this };
        Transition->SetImminentEndOfStreamingCallback(&ThemePath_ImminentTransitionCallback, &m_pstArgs[I]);
        Transition->SetEffectiveTransitionCallback(&ThemePath_EffectiveTransitionCallback, &m_pstArgs[I]);
        Transition->SetEndOfFadeCallback(&ThemePath_EndOfFadeCallback, &m_pstArgs[I]);
        // This callback gets the path itself, not an FCallbackArg, and casts its argument
        // accordingly.
        Transition->SetAudibleTransitionCallback(&ThemePath_AudibleTransitionCallback, this);
        Ok = Connect(I, m_pCurrentPath);
        if (Ok)
            SetPublicSndParam(&Params[I], I);
    }
    if (!Ok)
        RemovePath();
    return Ok;
}

void ThemePath::RemovePath()
{
    DeletePath(m_pCurrentPath);
    DeletePath(m_pNextPath);
    // The array may be null if its allocation failed during creation.
    for (uint32_t I = 0; m_ppTransitions && I < m_ulOutputs; I++)
        Destroy_TTransition(&m_ppTransitions[I]);
}

/*-----------------------------------------------------------------------------
    Parts.
-----------------------------------------------------------------------------*/

bool ThemePath::SetNextTransition(const _tduRefRes& Part)
{
    if (m_bChangeInProgress)
    {
        // One part can be queued behind the next one; a further call replaces it.
        if (!m_oNext.IsNull())
            m_oQueued = Part;
        else
        {
            m_oNext = Part;
            // The imminent callback, which normally builds this path, has already run for this
            // change, so it is built here.
            if (!m_pNextPath)
                CreatePartPath(m_oNext, &m_pNextPath);
        }
        return true;
    }
    if (m_oCurrent.IsNull())
    {
        // The theme had stopped: it starts again on this part.
        OneShotPath* Path = nullptr;
        // The new path is built before the old one is deleted, so a failure here leaves the state
        // as it was.
        if (!CreatePartPath(Part, &Path))
            return false;
        DeletePath(m_pCurrentPath);
        m_pCurrentPath = Path;
        if (!ConnectAll(Path))
        {
            for (uint32_t I = 0; I < m_ulOutputs; I++)
                Disconnect(I);
            DeletePath(m_pCurrentPath);
            return false;
        }
        m_oCurrent = m_oResource = Part;
        RefreshPublicParam();
        return true;
    }
    // Only noted for now; the path is built when the imminent callback comes.
    m_oNext = Part;
    return true;
}

bool ThemePath::IsAllTrackTransited() const
{
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        if (!m_pbTransited[I])
            return false;
    return true;
}

bool ThemePath::IsFirstTrackToTransit() const
{
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        if (m_pbTransited[I] == 1)
            return false;
    return true;
}

// Counts the outputs still to switch. With flags 1 and 0 on two outputs the result is 1, and the
// effective callback, which asks before setting its own flag, knows it is the last.
uint32_t ThemePath::GetNumberOfTrackToTransit() const
{
    uint32_t Count = 0;
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        Count += m_pbTransited[I] == 0 ? 1 : 0;
    return Count;
}

// Runs for each output, but the tests on m_pNextPath and m_bAnnounced let the path be built and
// the notification be sent once per change. m_bAnnounced is set only if a notification function is
// registered, and the effective callback needs it to go on to the next part.
void ThemePath::ThemePath_ImminentTransitionCallback(void* Arg)
{
    ThemePath* P = ((FCallbackArg*)Arg)->pPath;
    if (!P->m_oNext.IsNull() && !P->m_pNextPath)
        P->CreatePartPath(P->m_oNext, &P->m_pNextPath);
    if (ms_pfnImminent && !P->m_bChangeInProgress && !P->m_bAnnounced)
    {
        P->m_bAnnounced = 1;
        // Set before the notification is queued, so a part handed over in answer is treated as
        // arriving during a change.
        P->m_bChangeInProgress = 1;
        SndManager::AddCallBack(ms_pfnImminent, P->m_pCallbackParam);
    }
    P->m_bChangeInProgress = 1;
}

// Switches one output. There are three cases: the next path takes over, the references move on
// without a path, or nothing follows and the output stops. With two outputs, the first call sees
// two left to switch and moves the references, and the second sees one left and replaces the
// current path.
void ThemePath::ThemePath_EffectiveTransitionCallback(void* Arg)
{
    const uint32_t I = ((FCallbackArg*)Arg)->ulOutput;
    ThemePath* P = ((FCallbackArg*)Arg)->pPath;
    // Tested before this output is marked: the first output to switch finds
    // no flag set, the last finds only its own clear.
    const bool First = P->IsFirstTrackToTransit();
    const uint32_t ToTransit = P->GetNumberOfTrackToTransit();
    if (!P->m_oNext.IsNull() && P->m_bAnnounced)
    {
        P->Disconnect(I);
        if (P->m_pNextPath)
        {
            if (P->m_pCurrentPath)
            {
                // A running fade is carried over, so the next part continues it.
                if (P->m_bFadeStarted)
                {
                    SND_tdstFadeInfo_ Info = {};
                    P->m_pCurrentPath->GetFadeInfos(&Info);
                    P->m_pNextPath->SetFadeInfos(&Info);
                }
                P->m_pNextPath->m_lAngleState = P->m_pCurrentPath->m_lAngleState;
            }
            if (First)
            {
                P->m_bAnnounced = 1;
                P->m_oPrevious = P->m_oCurrent;
                // m_oNext keeps its value until the last output has switched, because each later
                // output needs it to enter this branch.
                P->m_oCurrent = P->m_oResource = P->m_oNext;
                P->m_ppTransitions[I]->Reset();
                P->Connect(I, P->m_pNextPath);
            }
            if (ToTransit == 1)
            {
                // The last output has switched: the next path is the current one.
                P->m_bAnnounced = 0;
                P->DeletePath(P->m_pCurrentPath);
                P->m_pCurrentPath = P->m_pNextPath;
                P->m_pNextPath = nullptr;
                P->m_oNext = P->m_oQueued;
                P->m_oQueued = _tduRefRes();
                // With a single output, first and last are the same call and it was already
                // connected above.
                if (P->m_ulOutputs > 1)
                {
                    P->m_ppTransitions[I]->Reset();
                    P->Connect(I, P->m_pCurrentPath);
                }
            }
            else if (!First)
                P->Connect(I, P->m_pNextPath);
        }
        else
        {
            P->m_oPrevious = P->m_oCurrent;
            P->m_oCurrent = P->m_oResource = P->m_oNext;
            P->m_oNext = P->m_oQueued;
            P->m_oQueued = _tduRefRes();
        }
        P->RefreshPublicParam();
    }
    else
    {
        // Nothing follows: the theme stops on this output.
        P->m_bAnnounced = 0;
        // Only the first output to stop finds a current part; the test keeps later ones from
        // overwriting m_oPrevious with an empty reference.
        if (!P->m_oCurrent.IsNull())
            P->m_oPrevious = P->m_oCurrent;
        P->m_oCurrent = P->m_oNext = P->m_oQueued = P->m_oResource = _tduRefRes();
        P->Disconnect(I);
        // The path is deleted only when the last output has let go of it, as the others still pull
        // from it until then.
        if (ToTransit == 1)
        {
            P->m_bAnnounced = 0;
            P->DeletePath(P->m_pCurrentPath);
        }
    }
    P->m_pbTransited[I] = 1;
    // Once all outputs have switched, the flags are cleared for the next change.
    if (P->IsAllTrackTransited())
        memset(P->m_pbTransited, 0, P->m_ulOutputs * sizeof(int32_t));
    P->m_bChangeInProgress = 0;
    P->m_bAudiblePending = 1;
}

void ThemePath::ThemePath_AudibleTransitionCallback(void* Arg)
{
    ThemePath* P = (ThemePath*)Arg;
    // Counts the outputs and notifies at the last one: with two outputs, every second call does
    // so.
    if (++P->m_ulAudible >= P->m_ulOutputs)
    {
        P->m_ulAudible = 0;
        if (ms_pfnEffective)
            SndManager::AddCallBack(ms_pfnEffective, P->m_pCallbackParam);
    }
    P->m_bAudiblePending = 0;
}

void ThemePath::ThemePath_EndOfFadeCallback(void* Arg)
{
    ThemePath* P = ((FCallbackArg*)Arg)->pPath;
    P->m_bFadeStarted = 0;
    P->m_bChangeInProgress = 0;
    // Every output lets go of the part paths before they are deleted: the
    // other outputs are pulled next, in the same block.
    for (uint32_t I = 0; I < P->m_ulOutputs; I++)
        P->Disconnect(I);
    P->DeletePath(P->m_pCurrentPath);
    P->DeletePath(P->m_pNextPath);
    // An empty m_oCurrent makes the next SetNextTransition start afresh with a new path.
    P->m_oPrevious = P->m_oCurrent = P->m_oNext = P->m_oQueued = _tduRefRes();
    // Called last, when the state is already cleared, and nothing of the path is touched after it.
    if (P->m_pfnFadeEnd)
        P->m_pfnFadeEnd(P->m_pFadeEndArg);
}

/*-----------------------------------------------------------------------------
    Parameters, fades and control.
-----------------------------------------------------------------------------*/

void ThemePath::RefreshPublicParam()
{
    for (uint32_t I = 0; m_pCurrentPath && I < m_ulOutputs; I++)
        m_pCurrentPath->SetPublicSndParam(&m_pstParams[I], I);
}

void ThemePath::SetPublicSndParam(_SoundParam* Param, uint32_t Output)
{
    if (!Param || Output >= m_ulOutputs)
        return;
    // Kept as well as applied, so that parts built later start with the same parameters.
    m_pstParams[Output] = *Param;
    RefreshPublicParam();
}

// The caller's callback is stored, not passed on: the transitions' end of fade calls it. There is
// one slot, so a second fade replaces the callback of the first.
void ThemePath::StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB, void (*Callback)(void*), void* Argument)
{
    m_bFadeStarted = 1;
    m_pfnFadeEnd = Callback;
    m_pFadeEndArg = Argument;
    if (m_pCurrentPath)
        m_pCurrentPath->StartFade(Duration, Curve, dB, nullptr, nullptr);
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        if (m_ppTransitions[I])
            m_ppTransitions[I]->StartFade(Duration, Curve, dB);
}

// Returns the furthest position among the outputs, so 1.2 and 1.5 give 1.5. The search starts at
// 0, so the result is never negative.
float ThemePath::GetPos()
{
    float Largest = 0.0f;
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        if (m_ppTransitions[I])
        {
            const float P = m_ppTransitions[I]->GetPos();
            Largest = P > Largest ? P : Largest;
        }
    return Largest;
}

void ThemePath::GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const
{
    if (m_pCurrentPath)
        m_pCurrentPath->GetFinalVolume(Left, Right, Output);
    else
        Left = Right = 0;
}

void ThemePath::Pause() const
{
    if (m_pCurrentPath)
        m_pCurrentPath->Pause();
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        if (m_ppTransitions[I])
            m_ppTransitions[I]->Pause();
}

void ThemePath::Resume() const
{
    if (m_pCurrentPath)
        m_pCurrentPath->Resume();
    for (uint32_t I = 0; I < m_ulOutputs; I++)
        if (m_ppTransitions[I])
            m_ppTransitions[I]->Resume();
}

// Reaches the next path too if it is already built, so the setting isn't lost when the outputs
// switch to it.
void ThemePath::SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel)
{
    if (m_pCurrentPath)
        m_pCurrentPath->SetTrackVolume(dB, Duration, Curve, Track, Channel);
    if (m_pNextPath)
        m_pNextPath->SetTrackVolume(dB, Duration, Curve, Track, Channel);
}

// Applied to both paths for the same reason; a next path built later doesn't get the fade from
// here.
void ThemePath::IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel)
{
    if (m_pCurrentPath)
        m_pCurrentPath->IndexedFadeTrack(dB, Duration, Curve, Track, Channel);
    if (m_pNextPath)
        m_pNextPath->IndexedFadeTrack(dB, Duration, Curve, Track, Channel);
}
