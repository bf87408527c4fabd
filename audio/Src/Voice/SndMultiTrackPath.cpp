/*=============================================================================
    SndMultiTrackPath.cpp: the plain and 3D multitrack paths and the 3D
    looping path.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndMultiTrackPath.h"
#include "SndVoice.h"

// The code builds and drives tool chains for multitrack resources, where one source feeds a reader
// that deals each track to a branch, and a fader sits on top of that branch. The plain path sums
// the faders in an adder and runs the mix through pitch, volume/pan and a last fader; the 3D path
// leaves each track as a separate output. The 3D looping path puts a transition on each of those
// outputs and restarts the shared source when tracks run out. A connection id of -1 means "not
// linked", which lets the same build steps serve both creation and a re-target.
static const SndReal UNITY = 0x10000;
// Decibels are 16.16 fixed point here, so -96 dB is -6291456.
static const SndReal FLOOR_DB = -96 * 0x10000;

/*-----------------------------------------------------------------------------
    Shared helpers.
-----------------------------------------------------------------------------*/

uint32_t SND_fn_ulMultiTrackCount(const _tdstBlockResourceMem* Resource)
{
    if (!Resource || Resource->eType != SND_RES_MULTITRACK)
        return 0;
    const _tdstTypeMultiTrackMem* M = SND_fn_pstMultiTrackOf(Resource);
    // The upper half of the word is the track count, so the range admits 2 to 11 tracks: 0x30005
    // gives 3, while 0x1FFFF (one track) and 0xC0000 (twelve) are refused.
    if (M->ulTrackWord < 0x20000 || M->ulTrackWord > 0xBFFFF)
        return 0;
    const uint32_t Tracks = M->ulTrackWord >> 16;
    // The packed count has to agree with ulNbTracks and the track table has to exist; otherwise
    // the resource counts as having no tracks, and the create functions turn it down.
    return M->pTracks && M->ulNbTracks == Tracks ? Tracks : 0;
}

static uint32_t Track(const _tduRefRes& Res, uint32_t T, uint32_t Byte) { return SND_fn_ulTrackWord(Res.Get(), T, Byte); }
static _SND_tdeTypeZip DecoderOf(const _tduRefRes& Res, uint32_t T) { return (_SND_tdeTypeZip)Track(Res, T, SND_TRACK_DECODER); }

// The format a track's decoder delivers.
static _SND_tdstToolFormat TrackFormat(const _tduRefRes& Res, uint32_t T)
{
    // The rate and channel count come from the track itself, so tracks of one resource may differ
    // in both.
    return { TOOL_FORMAT_PCM, 16, Track(Res, T, SND_TRACK_CHANNELS), Track(Res, T, SND_TRACK_FREQUENCY) };
}

// The channel's level for a track: its entry in the channel's track-volume
// array, 0 dB when the array has none.
static SndReal GetFadeVolumeTrack(int32_t Channel, uint32_t T)
{
    const _tdstMTTrackVolume* Record = SND_fn_pstGetMTTrackVolume(Channel);
    // The index is compared as signed, so a zero or negative lCount also ends in 0 dB, which
    // leaves the track's level unchanged.
    if (!Record || !Record->prVolumes || (int32_t)T >= Record->lCount)
        return 0;
    return Record->prVolumes[T];
}

// The sum arrives in 64 bits so that adding two 32-bit levels can't wrap before the clamp. A sum
// of -110 dB becomes -96 dB, and +6 dB becomes 0 dB.
static SndReal ClampDb(int64_t dB) { return (SndReal)(dB < FLOOR_DB ? FLOOR_DB : dB > 0 ? 0 : dB); }

static bool ToolConnect(CTool* Parent, CTool* Child, int32_t& Id)
{
    // An existing link counts as success and is left alone. This makes it harmless to run a build
    // step again over a chain that is partly connected.
    if (Id != -1)
        return true;
    Id = Parent->AddChild(Child);
    // Id 0 is the first child slot, so the call succeeds only when the parent had no other child.
    // The adder, which takes several children, is connected without this helper.
    return Id == 0;
}

static bool BranchConnect(BranchPath* Branch, CTool* Reader, int32_t& Id)
{
    // Same contract as ToolConnect, for a branch, which takes the reader as its child through its
    // own AddChild.
    if (Id != -1)
        return true;
    Id = Branch->AddChild(Reader);
    return Id == 0;
}

static bool ToolDisconnect(CTool* Parent, int32_t& Id)
{
    bool Ok = true;
    // A missing parent or a link already gone is a success, so optional tools need no test at the
    // call site.
    if (Parent && Id != -1)
        Ok = Parent->RemoveChild(Id);
    // The id is cleared even when the removal fails, so the next connect does a real AddChild
    // instead of taking the link as present.
    Id = -1;
    return Ok;
}

static bool BranchDisconnect(BranchPath* Branch, int32_t& Id)
{
    bool Ok = true;
    if (Branch && Id != -1)
        Ok = Branch->RemoveChild(Id);
    Id = -1;
    return Ok;
}

/*-----------------------------------------------------------------------------
    The tracks both paths hold.
-----------------------------------------------------------------------------*/

bool CTrackSet::Allocate(uint32_t Tracks)
{
    if (Tracks == 0)
        return false;
    // With an unchanged count the arrays and the tools in them survive, which lets a re-target
    // reuse its branches and faders.
    if (Tracks != ulAllocated)
    {
        // The tools are destroyed under the old count, before the arrays that hold the only
        // pointers to them here are freed.
        for (uint32_t T = 0; T < ulAllocated; T++)
        {
            Destroy_BranchPath(&ppBranches[T]);
            Destroy_TFader(&ppFaders[T]);
        }
        SndFreeArray(ppFaders);
        SndFreeArray(ppBranches);
        SndFreeArray(plBranchIds);
        SndFreeArray(plReaderIds);
        SndFreeArray(pbInit);
        // The counts stay at zero until every array exists. If an allocation fails, loops over the
        // tracks then run zero times instead of indexing a null array.
        ulAllocated = ulTracks = 0;
        ppFaders = SndNewArray<TFader*>(Tracks);
        ppBranches = SndNewArray<BranchPath*>(Tracks);
        plBranchIds = SndNewArray<int32_t>(Tracks, -1);
        plReaderIds = SndNewArray<int32_t>(Tracks, -1);
        // A flag of 1 marks a track whose fades have yet to be initialised; InitFades reads it,
        // and the paths clear it once their parameters are set.
        pbInit = SndNewArray<int32_t>(Tracks, 1);
        if (!ppFaders || !ppBranches || !plBranchIds || !plReaderIds || !pbInit)
            return false;
        ulAllocated = Tracks;
    }
    ulTracks = Tracks;
    return true;
}

bool CTrackSet::CreateSubPath(const _SND_tdstToolSourceFormat& sourceFormat, const _tduRefRes& Resource)
{
    // A source or reader that already exists is kept and only the missing link is made, so the
    // first build and a re-target share this function. Each later step is skipped once one has
    // failed.
    bool Ok = pSource || Create_Source(&pSource, sourceFormat, Resource) == 0;
    Ok = Ok && (pReader || Create_TMultiTrack(&pReader, ulTracks) == 0);
    return Ok && ToolConnect(pReader, pSource, lSourceId);
}

bool CTrackSet::CreateBranch(uint32_t T, const _SND_tdstToolFormat& In, const _SND_tdstToolFormat& Out, const _tduRefRes& Resource)
{
    // The reader becomes the branch's input, so CreateSubPath must have run first. On a re-target
    // the slot may already hold a branch when this is called.
    return Create_BranchPath(&ppBranches[T], In, Out, DecoderOf(Resource, T), Resource) == 0 &&
           BranchConnect(ppBranches[T], pReader, plReaderIds[T]);
}

bool CTrackSet::AddFader()
{
    for (uint32_t T = 0; T < ulTracks; T++)
    {
        // The branch is used without a null test, so each track's CreateBranch must have succeeded
        // before this runs.
        CTool* Last = ppBranches[T]->GetLastTool();
        if (!Last)
            return false;
        // The fader follows whatever format the branch ends in. A fader kept from before is
        // switched to that format instead of being made again.
        const bool Ok = ppFaders[T] ? ppFaders[T]->SetOutputFormat(Last->GetOutputFormat())
                                    : Create_TFader(&ppFaders[T], Last->GetOutputFormat()) == 0;
        if (!Ok || !ToolConnect(ppFaders[T], Last, plBranchIds[T]))
            return false;
    }
    return true;
}

bool CTrackSet::AssociateTracks()
{
    // The reader deals data by decoder, the first tool of a branch. A pair that already matches is
    // skipped; a decoder tied to another track, or to none, is associated with T.
    for (uint32_t T = 0; T < ulTracks; T++)
        if (pReader->GetAssociatedTrack(ppBranches[T]->GetFirstTool()) != (int32_t)T &&
            !pReader->Associate(ppBranches[T]->GetFirstTool(), T))
            return false;
    return true;
}

void CTrackSet::DesAssociateTracks()
{
    // This must run while the branches still have their old decoders, because GetFirstTool
    // supplies the key to remove. The loop covers the allocated slots and passes over empty ones.
    for (uint32_t T = 0; pReader && T < ulAllocated; T++)
        if (ppBranches[T])
            pReader->DesAssociate(ppBranches[T]->GetFirstTool());
}

void CTrackSet::InitFades()
{
    for (uint32_t T = 0; T < ulTracks; T++)
        if (pbInit[T])
        {
            ppBranches[T]->InitFadeVolume(GetFadeVolumeTrack(lChannelId, T));
            ppFaders[T]->InitFadeVolume(0);
        }
}

void CTrackSet::Pause() const
{
    // The consumers are paused before the reader and source that feed them; Resume goes the other
    // way, starting at the source.
    for (uint32_t T = 0; T < ulTracks; T++)
        if (ppBranches[T])
            ppBranches[T]->Pause();
    for (uint32_t T = 0; T < ulTracks; T++)
        if (ppFaders[T])
            ppFaders[T]->Pause();
    if (pReader)
        pReader->Pause();
    if (pSource)
        pSource->Pause();
}

void CTrackSet::Resume() const
{
    if (pSource)
        pSource->Resume();
    if (pReader)
        pReader->Resume();
    for (uint32_t T = 0; T < ulTracks; T++)
        if (ppBranches[T])
            ppBranches[T]->Resume();
    for (uint32_t T = 0; T < ulTracks; T++)
        if (ppFaders[T])
            ppFaders[T]->Resume();
}

void CTrackSet::FadeTrack(bool TrackFader, SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t T, int32_t Channel)
{
    // A request for another channel is dropped, as is an index outside the tracks. The sign test
    // comes first because a negative T would turn into a huge unsigned number.
    if (T < 0 || (uint32_t)T >= ulTracks || !ppBranches[T] || Channel != lChannelId)
        return;
    // Each track has two independent volume stages: the fade inside the branch, which InitFades
    // sets to the channel's level, and the fader on top of it. A fade on one leaves the other as
    // it is.
    if (!TrackFader)
        ppBranches[T]->StartFade(Duration, Curve, dB);
    else if (ppFaders[T])
        ppFaders[T]->StartFade(Duration, Curve, dB);
}

void CTrackSet::Remove()
{
    Destroy_Source(&pSource);
    Destroy_Source(&pNextSource);
    Destroy_TMultiTrack(&pReader);
    // ulAllocated bounds the loop because it is the real array size, and it must still hold that
    // size here. Zeroing it afterwards makes the next Allocate build everything anew.
    for (uint32_t T = 0; T < ulAllocated; T++)
    {
        Destroy_BranchPath(&ppBranches[T]);
        Destroy_TFader(&ppFaders[T]);
    }
    SndFreeArray(ppFaders);
    SndFreeArray(ppBranches);
    SndFreeArray(plBranchIds);
    SndFreeArray(plReaderIds);
    SndFreeArray(pbInit);
    ulAllocated = ulTracks = 0;
    // The per-track ids vanish with their arrays, but this one is a plain member and must be
    // reset, or the next CreateSubPath would take the new source as connected.
    lSourceId = -1;
}

/*-----------------------------------------------------------------------------
    The plain multitrack path.
-----------------------------------------------------------------------------*/

int32_t Create_OneShotMULTITRACKPath(OneShotPath** Out, const _SND_tdstToolSourceFormat& Source, _SND_tdstToolFormat* Format,
                                     const _tduRefRes& Resource, _SoundParam* Param)
{
    if (!Out || !Format || Resource.IsNull() || SND_fn_ulMultiTrackCount(Resource.Get()) == 0)
        return -1;
    OneShotMULTITRACKPath* Path = new OneShotMULTITRACKPath();
    if (!Path)
        return -1;
    Path->m_stSourceFormat = Source;
    Path->m_oResource = Resource;
    // The channel id selects the track-volume array that InitFades reads and the fades that
    // FadeTrack accepts, so it is set before the chain is built.
    Path->m_oTracks.lChannelId = (int32_t)SND_fn_pstMultiTrackOf(Resource.Get())->ulChannelId;
    // The mix rate must be known before CreateMultiTrackPath, since the branches and the adder are
    // both set up with it.
    Path->SetMaximumFrequency(Resource);
    bool Ok = Path->SetOutputFormat(*Format) && Path->AllocateBuffers();
    if (Ok)
    {
        // The parameters are converted before the build because its last step,
        // InitMultiTrackParameters, pushes m_stPrivate into the pitch and volume tools.
        Path->InitPublicSndParam(Param);
        Ok = Path->CreateMultiTrackPath(Resource);
    }
    return SndHandOverPath(Path, Ok, Out);
}

void OneShotMULTITRACKPath::SetMaximumFrequency(const _tduRefRes& Resource)
{
    // The mix runs at the highest rate among the tracks: with tracks at 22050 and 44100 Hz each
    // branch is asked for 44100 Hz. Starting from zero drops the rate of a previous resource.
    m_ulMixFrequency = 0;
    for (uint32_t T = 0; T < SND_fn_pstMultiTrackOf(Resource.Get())->ulNbTracks; T++)
    {
        const uint32_t F = Track(Resource, T, SND_TRACK_FREQUENCY);
        m_ulMixFrequency = F > m_ulMixFrequency ? F : m_ulMixFrequency;
    }
}

bool OneShotMULTITRACKPath::AllocateBuffers()
{
    const uint32_t Tracks = SND_fn_ulMultiTrackCount(m_oResource.Get());
    // The comparison has to come before Allocate, which overwrites ulAllocated with the new count.
    const bool Changed = Tracks != m_oTracks.ulAllocated;
    if (!m_oTracks.Allocate(Tracks))
        return false;
    // The adder ids are rebuilt only for a new track count. With the same count they are kept, and
    // SetResource has by then set them to -1 through its disconnects.
    if (Changed)
    {
        SndFreeArray(m_plFaderIds);
        m_plFaderIds = SndNewArray<int32_t>(Tracks, -1);
    }
    return m_plFaderIds != nullptr;
}

bool OneShotMULTITRACKPath::CreateBranchs()
{
    for (uint32_t T = 0; T < m_oTracks.ulTracks; T++)
    {
        // An adder needs inputs of one format, so each branch delivers 16-bit PCM in the output's
        // channel count at the mix rate, whatever its track holds.
        const _SND_tdstToolFormat Out = { TOOL_FORMAT_PCM, 16, m_stOutputFormat.ulChannels, m_ulMixFrequency };
        if (!m_oTracks.CreateBranch(T, TrackFormat(m_oResource, T), Out, m_oResource))
            return false;
    }
    return true;
}

bool OneShotMULTITRACKPath::ConnectAdder()
{
    // The adder differs from the output format only in its rate. The pitch shifter above it is
    // created with m_stOutputFormat, so the step from mix rate to output rate lies between the
    // two.
    _SND_tdstToolFormat Format = m_stOutputFormat;
    Format.ulFrequency = m_ulMixFrequency;
    if (!(m_pMixer ? m_pMixer->SetOutputFormat(Format) : Create_TAdder(&m_pMixer, Format) == 0))
        return false;
    for (uint32_t T = 0; T < m_oTracks.ulTracks; T++)
        if (m_plFaderIds[T] == -1 && (m_plFaderIds[T] = m_pMixer->AddChild(m_oTracks.ppFaders[T])) == -1)
            return false;
    return true;
}

bool OneShotMULTITRACKPath::AddFinalPitch()
{
    if (!m_pFinalPitch && Create_TPitchShifter(&m_pFinalPitch, m_stOutputFormat) != 0)
        return false;
    if (m_lMixerId == -1)
        m_lMixerId = m_pFinalPitch->AddChild(m_pMixer);
    return m_lMixerId != -1;
}

bool OneShotMULTITRACKPath::AddFinalVolume()
{
    if (!m_pFinalVolPan && Create_TVolPan(&m_pFinalVolPan, m_stOutputFormat) != 0)
        return false;
    // Without a pitch shifter the volume stage would read the adder directly. The cast only gives
    // both arms of the choice one type.
    if (m_lPitchId == -1)
        m_lPitchId = m_pFinalVolPan->AddChild(m_pFinalPitch ? (CTool*)m_pFinalPitch : m_pMixer);
    return m_lPitchId != -1;
}

bool OneShotMULTITRACKPath::AddFinalFader()
{
    if (!m_pFinalFader && Create_TFader(&m_pFinalFader, m_stOutputFormat) != 0)
        return false;
    if (m_lVolPanId == -1)
        m_lVolPanId = m_pFinalFader->AddChild(m_pFinalVolPan);
    return m_lVolPanId != -1;
}

bool OneShotMULTITRACKPath::CreateMultiTrackPath(const _tduRefRes& Resource)
{
    // The order follows the data: each step takes the output of the one before as its child.
    // Association comes last because it needs the reader and the branches' decoders. On a
    // re-target existing final tools are kept and the links set to -1 are made again.
    if (!m_oTracks.CreateSubPath(m_stSourceFormat, Resource) || !CreateBranchs() || !m_oTracks.AddFader() ||
        !ConnectAdder() || !AddFinalPitch() || !AddFinalVolume() || !AddFinalFader() || !m_oTracks.AssociateTracks())
        return false;
    InitMultiTrackParameters();
    return true;
}

void OneShotMULTITRACKPath::InitMultiTrackParameters()
{
    SetVolPan();
    m_oTracks.InitFades();
    SetTrackStaticVolumes();
    // The flags are cleared after InitFades has read them; clearing them sooner would leave new
    // tracks without their starting levels.
    for (uint32_t T = 0; T < m_oTracks.ulTracks; T++)
        m_oTracks.pbInit[T] = 0;
}

void OneShotMULTITRACKPath::SetTrackStaticVolumes()
{
    for (uint32_t T = 0; T < m_oTracks.ulTracks; T++)
        if (BranchPath* Branch = m_oTracks.ppBranches[T])
        {
            // The branch gets the volume stored in the resource for its track, at unity pitch and
            // centre pan. The sound's own pitch, volume and pan apply once, to the mix, in
            // SetVolPan.
            const _PrivateSoundParam Static = { UNITY, (SndReal)Track(m_oResource, T, SND_TRACK_VOLUME), SND_POSITION_PAN, 64, 0, 0 };
            Branch->SetPrivateSndParam(&Static);
        }
}

void OneShotMULTITRACKPath::SetVolPan()
{
    if (m_pFinalPitch)
        m_pFinalPitch->SetPitch(m_stPrivate.rPitch);
    if (!m_pFinalVolPan)
        return;
    // Work on a copy: the pan override below must not reach m_stPrivate, which has to keep the pan
    // that was asked for.
    _PrivateSoundParam Param = m_stPrivate;
    // Only a mono multitrack is panned; a wider one stays centred.
    if (Param.eFormat == SND_POSITION_PAN && SND_fn_tdeGetResourceMaxNbChannel(m_oResource.Get()) != 1)
        Param.ucPan = 64;
    SndReal Left = 0, Right = 0;
    SND_fn_vPrivateParamToGains(Param, m_stOutputFormat.ulChannels, m_lAngleState, Left, Right);
    m_pFinalVolPan->SetVolPan(Left, Right);
}

bool OneShotMULTITRACKPath::ConvertParam(_SoundParam* Param)
{
    // A null parameter leaves the last converted values in force, and SetPublicSndParam then skips
    // the update.
    if (!Param)
        return false;
    // The -1 asks for no particular track, because one parameter block serves the whole mix; the
    // 3D path passes a track index here.
    SND_fn_vBestConvertionForSndParToPrivSndPar(Param, &m_stPrivate, (_tdePositionFormat)SndManager::m_Instance.GetPositionFormatForTool(),
                                                m_oResource.Get(), -1);
    // Only raising the pitch is refused. A ratio of 0x18000 (1.5) becomes 0x10000, while 0x8000
    // (0.5) goes through to the pitch shifter.
    if (m_stPrivate.rPitch > UNITY)
    {
        SndReportf(29, "Pitch factor cannot be greater than 1.0 for MultiTrack resources.\nPitch ratio will be clamp to 1.0)");
        m_stPrivate.rPitch = UNITY;
    }
    return true;
}

void OneShotMULTITRACKPath::InitPublicSndParam(_SoundParam* Param)
{
    ConvertParam(Param);
    InitFadeVolume(0);
}

void OneShotMULTITRACKPath::SetPublicSndParam(_SoundParam* Param, uint32_t)
{
    if (ConvertParam(Param))
        SetVolPan();
}

void OneShotMULTITRACKPath::GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t) const
{
    Left = Right = 0;
    const uint32_t Tracks = m_oTracks.ulTracks;
    // Leaving here also keeps the averages below from dividing by zero. Both gains are then zero,
    // as they are when a branch is missing.
    if (!Tracks)
        return;
    // The result is the mean of the tracks' gains times the final gain. Two tracks at 0x10000 and
    // 0x8000 sum to 0x18000, which averages to 0xC000; a final gain of 0x8000 makes that 0x6000,
    // or 0.375.
    int64_t SumL = 0, SumR = 0;
    for (uint32_t T = 0; T < Tracks; T++)
    {
        if (!m_oTracks.ppBranches[T])
            return;
        SndReal L = 0, R = 0;
        m_oTracks.ppBranches[T]->GetFinalVolume(L, R);
        SumL += L;
        SumR += R;
    }
    // Unity stands in when there is no final volume tool, so the mean passes through unchanged.
    SndReal FinalL = UNITY, FinalR = UNITY;
    if (m_pFinalVolPan)
        m_pFinalVolPan->GetEffectiveVolPan(FinalL, FinalR);
    Left = SND_fn_rMulRealRealSnd((SndReal)(SumL / Tracks), FinalL);
    Right = SND_fn_rMulRealRealSnd((SndReal)(SumR / Tracks), FinalR);
}

void OneShotMULTITRACKPath::GetFadeInfos(SND_tdstFadeInfo_* Info)
{
    if (!Info)
        return;
    if (m_pFinalFader)
        m_pFinalFader->GetFadeInfos(Info);
    else
        *Info = {};
}

void OneShotMULTITRACKPath::Pause() const
{
    // The shared tools behind the adder stop before the tracks that feed them; Resume starts the
    // tracks first and ends with the final fader.
    CTool* const Finals[] = { m_pFinalVolPan, m_pFinalFader, m_pFinalPitch, m_pMixer };
    for (CTool* Tool : Finals)
        if (Tool)
            Tool->Pause();
    m_oTracks.Pause();
}

void OneShotMULTITRACKPath::Resume() const
{
    m_oTracks.Resume();
    CTool* const Finals[] = { m_pMixer, m_pFinalPitch, m_pFinalVolPan, m_pFinalFader };
    for (CTool* Tool : Finals)
        if (Tool)
            Tool->Resume();
}

bool OneShotMULTITRACKPath::PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource)
{
    // The coming source is prepared in pNextSource beside the one still playing, so that
    // SetResource can swap it in later.
    return SND_fn_bPrepareNextSource(m_oTracks.pSource, m_oTracks.pNextSource, m_stSourceFormat, Format, Resource);
}

bool OneShotMULTITRACKPath::SetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource)
{
    CTrackSet& S = m_oTracks;
    const uint32_t Tracks = SND_fn_ulMultiTrackCount(Resource.Get());
    // Every link is undone before anything is changed, which sets the ids to -1 so that the
    // rebuild at the end connects them again. The loop below still uses the old track count.
    bool Ok = Tracks != 0 && S.pReader && ToolDisconnect(S.pReader, S.lSourceId);
    for (uint32_t T = 0; Ok && T < S.ulTracks; T++)
        Ok = BranchDisconnect(S.ppBranches[T], S.plReaderIds[T]) && ToolDisconnect(S.ppFaders[T], S.plBranchIds[T]) &&
             ToolDisconnect(m_pMixer, m_plFaderIds[T]);
    Ok = Ok && ToolDisconnect(m_pFinalPitch, m_lMixerId) && ToolDisconnect(m_pFinalVolPan, m_lPitchId) &&
         ToolDisconnect(m_pFinalFader, m_lVolPanId);
    if (!Ok)
    {
        // A chain that is half disconnected can't be played, so the first failure removes the
        // whole path.
        RemovePath();
        return false;
    }
    // These tools outlive the re-target, so they must drop their old state and refer to the new
    // resource before they are linked again.
    CTool* const Tools[] = { S.pReader, m_pMixer, m_pFinalPitch, m_pFinalVolPan, m_pFinalFader };
    for (CTool* Tool : Tools)
        if (Tool)
        {
            Tool->Reset();
            Tool->SetResourceRef(Resource);
        }
    // Done before SetBranch, which may replace the decoders that serve as keys; AssociateTracks
    // makes the new pairs during the rebuild.
    S.DesAssociateTracks();
    // A prepared source takes the place of the current one, which the reader has already let go
    // of. Without a prepared source the current one is re-targeted instead.
    if (S.pNextSource)
    {
        Destroy_Source(&S.pSource);
        S.pSource = S.pNextSource;
        S.pNextSource = nullptr;
    }
    Ok = S.pSource && S.pSource->SetResource(Format, Resource) && S.pReader->UpdateParams(Tracks);
    if (Ok)
    {
        S.lChannelId = (int32_t)SND_fn_pstMultiTrackOf(Resource.Get())->ulChannelId;
        SetMaximumFrequency(Resource);
        // AllocateBuffers takes its track count from m_oResource, so the new resource must be
        // stored before that call.
        m_oResource = Resource;
        m_stSourceFormat = Format;
        Ok = AllocateBuffers();
    }
    for (uint32_t T = 0; Ok && T < S.ulTracks; T++)
    {
        // If the track count changed, say from 3 to 5, Allocate has destroyed the old branches and
        // the slots are empty. CreateMultiTrackPath fills them below.
        if (!S.ppBranches[T])
            continue;
        const _SND_tdstToolFormat Out = { m_stOutputFormat.ulKind, 16, m_stOutputFormat.ulChannels, m_ulMixFrequency };
        Ok = S.ppBranches[T]->SetBranch(TrackFormat(Resource, T), Out, DecoderOf(Resource, T), Resource);
        if (Ok && S.ppFaders[T])
            S.ppFaders[T]->Reset();
    }
    Ok = Ok && CreateMultiTrackPath(Resource);
    if (!Ok)
        RemovePath();
    return Ok;
}

void OneShotMULTITRACKPath::RemovePath()
{
    m_oTracks.Remove();
    SndFreeArray(m_plFaderIds);
    Destroy_TAdder(&m_pMixer);
    Destroy_TPitchShifter(&m_pFinalPitch);
    Destroy_TVolPan(&m_pFinalVolPan);
    Destroy_TFader(&m_pFinalFader);
    // With the tools gone their links must read as unconnected, or a later build would skip
    // connecting the new tools.
    m_lMixerId = m_lPitchId = m_lVolPanId = -1;
}

/*-----------------------------------------------------------------------------
    The 3D multitrack path.
-----------------------------------------------------------------------------*/

int32_t Create_OneShotMULTITRACK3DPath(OneShotPath** Out, const _SND_tdstToolSourceFormat& Source, _SND_tdstToolFormat* Formats,
                                       const _tduRefRes& Resource, _SoundParam* Params)
{
    // The output pointer is cleared right after this test, so a call refused for its other
    // arguments leaves the caller with null.
    if (!Out)
        return -1;
    *Out = nullptr;
    const uint32_t Tracks = Resource.IsNull() ? 0 : SND_fn_ulMultiTrackCount(Resource.Get());
    if (!Formats || !Params || Tracks == 0)
        return -1;
    OneShotMULTITRACK3DPath* Path = new OneShotMULTITRACK3DPath(Tracks);
    if (!Path)
        return -1;
    Path->m_stSourceFormat = Source;
    Path->m_oResource = Resource;
    Path->m_oTracks.lChannelId = (int32_t)SND_fn_pstMultiTrackOf(Resource.Get())->ulChannelId;
    // Each track starts at unity pitch, 0 dB and centre pan, and keeps these values if its
    // parameters are not converted.
    const _PrivateSoundParam Initial = { UNITY, 0, SND_POSITION_PAN, 64, 0, 0 };
    Path->m_pstPrivate = SndNewArray<_PrivateSoundParam>(Tracks, Initial);
    Path->m_pstFormats = SndNewArray<_SND_tdstToolFormat>(Tracks);
    Path->m_prStatic = SndNewArray<SndReal>(Tracks);
    Path->m_prDynamic = SndNewArray<SndReal>(Tracks);
    bool Ok = Path->m_pstPrivate && Path->m_pstFormats && Path->m_prStatic && Path->m_prDynamic;
    Ok = Ok && Path->CopyValidFormats(Path->m_pstFormats, Formats, Tracks);
    Ok = Ok && Path->m_oTracks.Allocate(Tracks);
    if (Ok)
    {
        // Formats and Params hold one entry per track. The conversion comes before the build,
        // whose last step applies the converted values to the branches.
        for (uint32_t T = 0; T < Tracks; T++)
            Path->ConvertParam(&Params[T], T, "Pitch factor cannot be different from 1.0 for MultiTrack 3D resources.\nPitch ratio will be clamp to 1.0)");
        Ok = Path->CreateMultiTrack3DPath(Resource);
    }
    return SndHandOverPath(Path, Ok, Out);
}

OneShotMULTITRACK3DPath::~OneShotMULTITRACK3DPath()
{
    RemovePath();
    SndFreeArray(m_pstPrivate);
    SndFreeArray(m_pstFormats);
    SndFreeArray(m_prStatic);
    SndFreeArray(m_prDynamic);
}

_SND_tdstToolFormat OneShotMULTITRACK3DPath::TrackInputFormat(uint32_t T) const { return TrackFormat(m_oResource, T); }

bool OneShotMULTITRACK3DPath::CreateBranchs()
{
    // Each branch converts straight to its own output format. No common rate is needed, since
    // these tracks are not summed here.
    for (uint32_t T = 0; T < m_ulTracks; T++)
        if (!m_oTracks.CreateBranch(T, TrackInputFormat(T), m_pstFormats[T], m_oResource))
            return false;
    return true;
}

bool OneShotMULTITRACK3DPath::CreateMultiTrack3DPath(const _tduRefRes& Resource)
{
    // The chain ends at the track faders: there is no adder, final pitch or final volume, so each
    // track's volume and position are applied in its branch.
    if (!m_oTracks.CreateSubPath(m_stSourceFormat, Resource) || !CreateBranchs() || !m_oTracks.AddFader() ||
        !m_oTracks.AssociateTracks())
        return false;
    InitMultiTrackParameters();
    return true;
}

void OneShotMULTITRACK3DPath::InitMultiTrackParameters()
{
    m_oTracks.InitFades();
    // The static volumes must be loaded before SetVolPan runs, because it adds them to the dynamic
    // ones. The levels set in this call are replaced by the loop below.
    SetTrackStaticVolumes();
    for (uint32_t T = 0; T < m_ulTracks; T++)
    {
        SetVolPan(T);
        m_oTracks.pbInit[T] = 0;
    }
}

// The resource's level and the sound's level add in decibels: -6 dB static and -3 dB dynamic give
// -9 dB. The result stays within -96 to 0 dB.
SndReal OneShotMULTITRACK3DPath::TrackVolume(uint32_t T) const { return ClampDb((int64_t)m_prDynamic[T] + m_prStatic[T]); }

void OneShotMULTITRACK3DPath::SetTrackStaticVolumes()
{
    for (uint32_t T = 0; T < m_ulTracks; T++)
        if (BranchPath* Branch = m_oTracks.ppBranches[T])
        {
            m_prStatic[T] = (SndReal)Track(m_oResource, T, SND_TRACK_VOLUME);
            const _PrivateSoundParam Static = { UNITY, TrackVolume(T), SND_POSITION_PAN, 64, 0, 0 };
            Branch->SetPrivateSndParam(&Static);
        }
}

void OneShotMULTITRACK3DPath::SetVolPan(uint32_t T)
{
    // The dynamic volume is recorded even if the branch doesn't exist yet, so a later pass over
    // the static volumes can include it.
    m_prDynamic[T] = m_pstPrivate[T].rVolume;
    if (!m_oTracks.ppBranches || !m_oTracks.ppBranches[T])
        return;
    // The combined volume goes into a copy. Written back to m_pstPrivate, it would be read as the
    // dynamic part next time and the static volume would be added again on each call.
    _PrivateSoundParam Param = m_pstPrivate[T];
    Param.rVolume = TrackVolume(T);
    m_oTracks.ppBranches[T]->SetPrivateSndParam(&Param);
}

void OneShotMULTITRACK3DPath::ConvertParam(_SoundParam* Param, uint32_t T, const char* PitchText)
{
    if (!Param || T >= m_ulTracks)
        return;
    SND_fn_vBestConvertionForSndParToPrivSndPar(Param, &m_pstPrivate[T], (_tdePositionFormat)SndManager::m_Instance.GetPositionFormatForTool(),
                                                m_oResource.Get(), (int32_t)T);
    // Any ratio other than 1.0 is reset, lower ones too, unlike in the plain path, which has a
    // pitch shifter behind its mix.
    if (m_pstPrivate[T].rPitch != UNITY)
    {
        SndReportf(29, "%s", PitchText);
        m_pstPrivate[T].rPitch = UNITY;
    }
}

void OneShotMULTITRACK3DPath::SetPublicSndParam(_SoundParam* Param, uint32_t T)
{
    if (T >= m_ulTracks)
        return;
    ConvertParam(Param, T, "Pitch factor cannot be different from 1.0 for MultiTrack resources.\nPitch ratio will be clamp to 1.0)");
    // This runs even after a null parameter, in which case the stored values are applied again.
    SetVolPan(T);
}

void OneShotMULTITRACK3DPath::GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t T) const
{
    if (BranchPath* Branch = GetBranch(T))
        Branch->GetFinalVolume(Left, Right);
    else
        Left = Right = UNITY;
}

float OneShotMULTITRACK3DPath::GetPos()
{
    if (!m_oTracks.ulTracks)
        return -1.0f;
    // The result is the smallest position among the branches, leaving out those that report -2.
    // Positions 1.5, -2 and 1.2 give 1.2, and -2 comes back only if every branch reports it. No
    // tracks or a missing branch gives -1.
    float Smallest = -2.0f;
    bool Any = false;
    for (uint32_t T = 0; T < m_oTracks.ulTracks; T++)
    {
        if (!m_oTracks.ppBranches[T])
            return -1.0f;
        const float P = m_oTracks.ppBranches[T]->GetPos();
        if (P == -2.0f)
            continue;
        if (!Any || P < Smallest)
            Smallest = P;
        Any = true;
    }
    return Smallest;
}

bool OneShotMULTITRACK3DPath::PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource)
{
    return SND_fn_bPrepareNextSource(m_oTracks.pSource, m_oTracks.pNextSource, m_stSourceFormat, Format, Resource);
}

// For a loop the same source is prepared again with its own format; no second source is made,
// unlike in the overload that takes a resource.
bool OneShotMULTITRACK3DPath::PreSetResource() { return m_oTracks.pSource && m_oTracks.pSource->PreSetResource(m_stSourceFormat); }

bool OneShotMULTITRACK3DPath::SetResource()
{
    if (!m_oTracks.pReader || !m_oTracks.pSource)
        return false;
    // Only the shared part of the chain is restarted here. The branches keep their state until
    // ResetOneTrack is called for each, so tracks that end later can still play out.
    m_oTracks.pReader->ResetFileInfo();
    return m_oTracks.pSource->SetResource(m_stSourceFormat, m_oResource);
}

bool OneShotMULTITRACK3DPath::ResetOneTrack(uint32_t T)
{
    CTrackSet& S = m_oTracks;
    // Just the links of track T are undone, and the other tracks stay connected to the reader. The
    // tests run left to right, so the index is checked before the arrays are read.
    bool Ok = T < S.ulTracks && S.ppBranches[T] && S.ppFaders[T] && BranchDisconnect(S.ppBranches[T], S.plReaderIds[T]) &&
              ToolDisconnect(S.ppFaders[T], S.plBranchIds[T]);
    if (Ok)
    {
        S.ppFaders[T]->Reset();
        const _SND_tdstToolFormat In = TrackInputFormat(T);
        // The decoder is noted before SetBranch, as the association held by the reader has to be
        // moved if the branch comes back with a different one.
        CTool* const Decoder = S.ppBranches[T]->GetFirstTool();
        Ok = S.ppBranches[T]->SetBranch(In, m_pstFormats[T], DecoderOf(m_oResource, T), m_oResource) &&
             S.ppBranches[T]->UpdateBranchPath(In, m_pstFormats[T], DecoderOf(m_oResource, T), m_oResource);
        // A decoder made anew must be the one the reader deals the track to.
        if (Ok && S.ppBranches[T]->GetFirstTool() != Decoder)
        {
            S.pReader->DesAssociate(Decoder);
            Ok = S.pReader->Associate(S.ppBranches[T]->GetFirstTool(), T);
        }
        Ok = Ok && BranchConnect(S.ppBranches[T], S.pReader, S.plReaderIds[T]) &&
             ToolConnect(S.ppFaders[T], S.ppBranches[T]->GetLastTool(), S.plBranchIds[T]);
        // The rebuilt branch needs its volume and position set again from the stored values.
        if (Ok)
            SetVolPan(T);
    }
    // The tracks share one source and reader, so a failure in one of them takes down the chain of
    // every track.
    if (!Ok)
        RemovePath();
    return Ok;
}

/*-----------------------------------------------------------------------------
    The 3D looping path.
-----------------------------------------------------------------------------*/

int32_t Create_Multitrack3DLoopingPath(CMultitrack3DLoopingPath** Out, _SND_tdstToolFormat* Formats, const _tduRefRes& Resource,
                                       _SoundParam* Params)
{
    const uint32_t Tracks = Resource.IsNull() ? 0 : SND_fn_ulMultiTrackCount(Resource.Get());
    if (!Out || !Formats || !Params || Tracks < 2)
        return -1;
    CMultitrack3DLoopingPath* Path = new CMultitrack3DLoopingPath(Tracks);
    if (!Path)
        return -1;
    Path->m_oResource = Resource;
    SndManager::m_Instance.GetResourceToolSourceFormat(Resource, &Path->m_stLoopFormat);
    Path->m_stAttackFormat = Path->m_stLoopFormat;
    // Zero lengths mark the attack as absent, and CreatePath then starts directly with the loop
    // format.
    Path->m_stAttackFormat.ulLengthBytes = Path->m_stAttackFormat.ulLengthFrames = 0;
    Path->m_pstFormats = SndNewArray<_SND_tdstToolFormat>(Tracks);
    Path->m_pstParams = SndNewArray<_SoundParam>(Tracks);
    Path->m_ppTransitions = SndNewArray<TTransition*>(Tracks);
    Path->m_plIds = SndNewArray<int32_t>(Tracks, -1);
    Path->m_pbLooping = SndNewArray<int32_t>(Tracks);
    Path->m_pstArgs = SndNewArray<CMultitrack3DLoopingPath::FCallbackArg>(Tracks);
    Path->m_pbImminent = SndNewArray<int32_t>(Tracks);
    bool Ok = Path->m_pstFormats && Path->m_pstParams && Path->m_ppTransitions && Path->m_plIds && Path->m_pbLooping &&
              Path->m_pstArgs && Path->m_pbImminent;
    Ok = Ok && Path->CopyValidFormats(Path->m_pstFormats, Formats, Tracks);
    if (Ok)
    {
        Path->m_stOutputFormat = Formats[0];
        // No sub-path exists yet, so this only fills m_pstParams, which CreatePath hands to the
        // sub-path.
        for (uint32_t T = 0; T < Tracks; T++)
            Path->SetPublicSndParam(&Params[T], T);
        Ok = Path->CreatePath();
    }
    return SndHandOverPath(Path, Ok, Out);
}

CMultitrack3DLoopingPath::~CMultitrack3DLoopingPath()
{
    // The transitions hold pointers into m_pstArgs and sit in m_ppTransitions, so they must be
    // destroyed before either array is freed.
    DestroyPath();
    SndFreeArray(m_pstFormats);
    SndFreeArray(m_pstParams);
    SndFreeArray(m_ppTransitions);
    SndFreeArray(m_plIds);
    SndFreeArray(m_pbLooping);
    SndFreeArray(m_pstArgs);
    SndFreeArray(m_pbImminent);
}

bool CMultitrack3DLoopingPath::CreatePath()
{
    OneShotPath* Sub = nullptr;
    const _SND_tdstToolSourceFormat& Format = m_stAttackFormat.ulLengthBytes != 0 ? m_stAttackFormat : m_stLoopFormat;
    if (Create_OneShotMULTITRACK3DPath(&Sub, Format, m_pstFormats, m_oResource, m_pstParams) != 0)
        return false;
    m_pSubPath = (OneShotMULTITRACK3DPath*)Sub;
    for (uint32_t T = 0; T < m_ulTracks; T++)
    {
        if (Create_TTransition(&m_ppTransitions[T], m_pstFormats[T]) != 0)
            return false;
        TTransition* Transition = m_ppTransitions[T];
        // The transitions are latency-free so that a track's next lap can be connected within the
        // same mix block.
        Transition->SetLatencyFree(1);
        // The callbacks receive a single pointer, so each track has a record naming itself and the
        // path. The records live in an array of the path because the transition keeps the address.
        m_pstArgs[T] = { T, this };
        Transition->SetImminentEndOfStreamingCallback(&Multitrack3DLoopingPath_ImminentEndOfStreamingCallback, &m_pstArgs[T]);
        Transition->SetEffectiveTransitionCallback(&Multitrack3DLoopingPath_TransitionCallback, &m_pstArgs[T]);
        CTool* Last = m_pSubPath->GetLastTool(T);
        if (!Last || (m_plIds[T] = Transition->AddChild(Last)) == -1)
            return false;
    }
    return true;
}

void CMultitrack3DLoopingPath::DestroyPath()
{
    // Transitions go before the sub-path, whose last tools are their children. The null test
    // covers a path whose arrays could not be allocated.
    for (uint32_t T = 0; m_ppTransitions && T < m_ulTracks; T++)
        Destroy_TTransition(&m_ppTransitions[T]);
    Destroy_Path((CPath**)&m_pSubPath);
}

void CMultitrack3DLoopingPath::Multitrack3DLoopingPath_ImminentEndOfStreamingCallback(void* Arg)
{
    const FCallbackArg* A = (const FCallbackArg*)Arg;
    CMultitrack3DLoopingPath* Path = A->pPath;
    bool Any = false;
    // The first track to near its end finds no flag set and prepares the shared source for all.
    // With three tracks, if track 1 comes first, tracks 0 and 2 only raise their flags.
    for (uint32_t T = 0; T < Path->m_ulTracks; T++)
        Any = Any || Path->m_pbImminent[T];
    if (!Any && Path->m_pSubPath)
    {
        // On failure no flag is raised, so the next track to call in tries the preparation again.
        if (!Path->m_pSubPath->PreSetResource())
            return;
        Path->m_bPrepared = 1;
    }
    Path->m_pbImminent[A->ulTrack] = 1;
}

void CMultitrack3DLoopingPath::Multitrack3DLoopingPath_TransitionCallback(void* Arg)
{
    const FCallbackArg* A = (const FCallbackArg*)Arg;
    CMultitrack3DLoopingPath* Path = A->pPath;
    const uint32_t T = A->ulTrack;
    if (!Path->m_pSubPath)
        return;
    // The first track to end restarts the shared stream; the others only
    // rebuild their own branch on it.
    if (Path->m_bPrepared)
    {
        if (!Path->m_pSubPath->SetResource())
            return;
        // Cleared only after a successful restart, so a failed one is tried again by the next
        // track that ends.
        Path->m_bPrepared = 0;
    }
    bool All = true;
    for (uint32_t I = 0; I < Path->m_ulTracks; I++)
        All = All && Path->m_pbImminent[I];
    // Once every track has announced its end, the flags drop and the next lap can prepare the
    // source again. Until then a late track sees the others' flags and doesn't prepare it twice.
    if (All)
        for (uint32_t I = 0; I < Path->m_ulTracks; I++)
            Path->m_pbImminent[I] = 0;
    // The transition is reset to let go of the finished child before the branch is rebuilt. If the
    // rebuild fails, no child is added and the track ends.
    Path->m_ppTransitions[T]->Reset();
    if (Path->m_pSubPath->ResetOneTrack(T))
    {
        Path->m_plIds[T] = Path->m_ppTransitions[T]->AddChild(Path->m_pSubPath->GetLastTool(T));
        Path->m_pbLooping[T] = 1;
    }
}

void CMultitrack3DLoopingPath::SetPublicSndParam(_SoundParam* Param, uint32_t T)
{
    if (!Param || T >= m_ulTracks)
        return;
    // The copy is kept for building the sub-path. A live sub-path gets the caller's block below
    // and makes its own pitch check in ConvertParam.
    m_pstParams[T] = *Param;
    if (SND_fn_pstMultiTrackOf(m_oResource.Get())->bStreamed && Param->rPitch != UNITY)
    {
        SndReportf(29, "Pitch factor cannot be different than 1.0 for streamed resources 0x%x.\nPitch ratio will be clamp to 1.0)",
                   m_oResource->ulEditorId);
        m_pstParams[T].rPitch = UNITY;
    }
    if (m_pSubPath)
        m_pSubPath->SetPublicSndParam(Param, T);
}

void CMultitrack3DLoopingPath::GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t T) const
{
    if (m_pSubPath)
        m_pSubPath->GetFinalVolume(Left, Right, T);
    else
        Left = Right = UNITY;
}

float CMultitrack3DLoopingPath::GetPos()
{
    if (!m_pSubPath)
        return -1.0f;
    const float Position = m_pSubPath->GetPos();
    bool AllLooping = true;
    for (uint32_t T = 0; T < m_ulTracks; T++)
        AllLooping = AllLooping && m_pbLooping[T];
    // The attack's length is added once all tracks have entered the loop: a 2.0 attack and a
    // reported 0.5 give 2.5. The values -1 and -2 are states, not times, and pass through
    // unshifted.
    return AllLooping && Position != -1.0f && Position != -2.0f ? Position + m_fAttackDuration : Position;
}

void CMultitrack3DLoopingPath::Pause() const
{
    // The transitions pull from the sub-path, so they pause ahead of it. Resume also starts with
    // the transitions and leaves the sub-path for last.
    for (uint32_t T = 0; T < m_ulTracks; T++)
        if (m_ppTransitions[T])
            m_ppTransitions[T]->Pause();
    if (m_pSubPath)
        m_pSubPath->Pause();
}

void CMultitrack3DLoopingPath::Resume() const
{
    for (uint32_t T = 0; T < m_ulTracks; T++)
        if (m_ppTransitions[T])
            m_ppTransitions[T]->Resume();
    if (m_pSubPath)
        m_pSubPath->Resume();
}

void CMultitrack3DLoopingPath::SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t T, int32_t Channel)
{
    // A change that arrives without a sub-path is dropped, not stored for later.
    if (m_pSubPath && m_oResource->eType == SND_RES_MULTITRACK)
        m_pSubPath->SetTrackVolume(dB, Duration, Curve, T, Channel);
}

void CMultitrack3DLoopingPath::IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t T, int32_t Channel)
{
    if (m_pSubPath && m_oResource->eType == SND_RES_MULTITRACK)
        m_pSubPath->IndexedFadeTrack(dB, Duration, Curve, T, Channel);
}
