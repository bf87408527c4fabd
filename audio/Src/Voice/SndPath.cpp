/*=============================================================================
    SndPath.cpp: the path base, the branch (decoder -> pitch shifter ->
    volume/pan -> fader), the one-shot factory and the sample and silence
    paths.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndPath.h"
#include "SndVoice.h"
#include "SndTheme.h"

static const SndReal UNITY = 0x10000;

static bool IsPathFormat(const _SND_tdstToolFormat& Format)
{
    return Format.ulKind == TOOL_FORMAT_PCM && Format.ulBits == 16 && (Format.ulChannels == 1 || Format.ulChannels == 2);
}

/*-----------------------------------------------------------------------------
    Resources as paths see them.
-----------------------------------------------------------------------------*/

static const _tdstBlockResourceMem* FirstPartOfTheme(const _tdstBlockResourceMem* Theme) { return SND_fn_pstGetFirstPartOfTheme(Theme); }

uint32_t SND_fn_ulTrackWord(const _tdstBlockResourceMem* Mem, uint32_t Track, uint32_t Byte)
{
    // A theme's tracks are those of its first part.
    if (Mem && Mem->eType == SND_RES_THEME)
        Mem = FirstPartOfTheme(Mem);
    if (!Mem || Mem->eType != SND_RES_MULTITRACK)
        return 0;
    const _tdstTypeMultiTrackMem* M = SND_fn_pstMultiTrackOf(Mem);
    if (!M->pTracks || Track >= M->ulNbTracks || Byte > SND_TRACK_BYTES - 4)
        return 0;
    return SndReadBE32(M->pTracks + Track * SND_TRACK_BYTES + Byte);
}

bool _tdstBlockResourceMem::IsMultitrack3DResource() const
{
    const _tdstBlockResourceMem* Res = this;
    if (eType == SND_RES_THEME)
    {
        Res = FirstPartOfTheme(this);
        if (!Res || Res->eType != SND_RES_MULTITRACK)
            return false;
    }
    if (Res->eType != SND_RES_MULTITRACK)
        return false;
    const uint32_t Tracks = SND_fn_pstMultiTrackOf(Res)->ulNbTracks;
    for (uint32_t T = 0; T < Tracks; T++)
        if (SND_fn_ulTrackWord(Res, T, SND_TRACK_MODE) != SND_TRACK_MODE_PLAIN)
            return true;
    return false;
}

uint32_t _tdstBlockResourceMem::GetNbPathOutput() const
{
    if (!IsMultitrack3DResource())
        return 1;
    const _tdstBlockResourceMem* Res = eType == SND_RES_THEME ? FirstPartOfTheme(this) : this;
    return Res ? SND_fn_pstMultiTrackOf(Res)->ulNbTracks : 1;
}

uint32_t SND_fn_tdeGetResourceMaxNbChannel(const _tdstBlockResourceMem* Resource)
{
    if (!Resource || (Resource->eType != SND_RES_SAMPLE && Resource->eType != SND_RES_MULTITRACK && Resource->eType != 9))
        return 3;
    const uint32_t Channels = SND_fn_ulGetResourceNbChannelSxd(_tduRefRes(const_cast<_tdstBlockResourceMem*>(Resource)));
    return Channels == 1 || Channels == 2 ? Channels : 3;
}

/*-----------------------------------------------------------------------------
    CPath.
-----------------------------------------------------------------------------*/

bool CPath::IsFormatValid(const _SND_tdstToolFormat& Format) const { return IsPathFormat(Format); }

bool CPath::CopyValidFormats(_SND_tdstToolFormat* To, const _SND_tdstToolFormat* From, uint32_t Count) const
{
    for (uint32_t I = 0; I < Count; I++)
    {
        if (!IsFormatValid(From[I]))
            return false;
        To[I] = From[I];
    }
    return true;
}

bool CPath::SetOutputFormat(const _SND_tdstToolFormat& Format)
{
    if (!IsFormatValid(Format))
        return false;
    m_stOutputFormat = Format;
    return true;
}

bool CPath::IsDone() const
{
    for (uint32_t I = 0; I < m_ulNbOutputs; I++)
    {
        const CTool* Tool = GetLastTool(I);
        if (Tool && Tool->IsDone())
            return true;
    }
    return false;
}

void Destroy_Path(CPath** Path)
{
    if (!Path)
        return;
    delete *Path;
    *Path = nullptr;
}

/*-----------------------------------------------------------------------------
    BranchPath.
-----------------------------------------------------------------------------*/

BranchPath::BranchPath() : m_stInputFormat(), m_stOutputFormat(), m_eDecoderKind(SND_ZIP_PCM)
{
    m_fLatency = SndManager::m_Instance.GetRendererLatency();
}

bool BranchPath::IsFormatValid(const _SND_tdstToolFormat& Format) const { return IsPathFormat(Format); }

bool BranchPath::SetInputFormat(const _SND_tdstToolFormat& Format)
{
    if (!IsFormatValid(Format))
        return false;
    m_stInputFormat = Format;
    return true;
}

bool BranchPath::SetOutputFormat(const _SND_tdstToolFormat& Format)
{
    if (!IsFormatValid(Format))
        return false;
    m_stOutputFormat = Format;
    return true;
}

bool BranchPath::UpdateBranchPath(const _SND_tdstToolFormat& In, const _SND_tdstToolFormat& Out, _SND_tdeTypeZip Kind,
                                  const _tduRefRes& Resource)
{
    if (!SetInputFormat(In) || !SetOutputFormat(Out))
        return false;
    m_eDecoderKind = Kind;
    return CreateBranch(Resource);
}

// Re-uses a tool with a new output format, or makes one.
template<class TTool> static bool Prepare(TTool*& Tool, const _SND_tdstToolFormat& Format,
                                          int32_t (*Create)(TTool**, const _SND_tdstToolFormat&))
{
    if (Tool)
        return Tool->SetOutputFormat(Format);
    return Create(&Tool, Format) == 0;
}

// Connects Child under Parent unless it already is; the id must be 0.
static bool Connect(CTool* Parent, CTool* Child, int32_t& Id)
{
    if (Id != -1)
        return true;
    Id = Parent->AddChild(Child);
    return Id == 0;
}

bool BranchPath::CreateBranch(const _tduRefRes& Resource)
{
    bool Ok = m_pDecoder ? m_pDecoder->SetOutputFormat(m_stInputFormat)
                         : Create_TDecoder(&m_pDecoder, m_stInputFormat, m_eDecoderKind, Resource) == 0;
    _SND_tdstToolFormat PitchFormat = m_stOutputFormat;
    PitchFormat.ulChannels = m_stInputFormat.ulChannels;
    Ok = Ok && Prepare(m_pPitch, PitchFormat, &Create_TPitchShifter);
    Ok = Ok && Prepare(m_pVolPan, m_stOutputFormat, &Create_TVolPan);
    Ok = Ok && Prepare(m_pFader, m_stOutputFormat, &Create_TFader);
    Ok = Ok && Connect(m_pFader, m_pVolPan, m_lFaderChildId);
    Ok = Ok && Connect(m_pVolPan, m_pPitch, m_lVolPanChildId);
    Ok = Ok && Connect(m_pPitch, m_pDecoder, m_lPitchChildId);
    if (!Ok)
        CreateBranch_Failure();
    return Ok;
}

void BranchPath::CreateBranch_Failure()
{
    Destroy_TDecoder(&m_pDecoder);
    Destroy_TPitchShifter(&m_pPitch);
    Destroy_TVolPan(&m_pVolPan);
    Destroy_TFader(&m_pFader);
    m_lFaderChildId = m_lPitchChildId = m_lVolPanChildId = -1;
}

void BranchPath::DestroyPath() { CreateBranch_Failure(); }

bool BranchPath::SetBranch(const _SND_tdstToolFormat& In, const _SND_tdstToolFormat& Out, _SND_tdeTypeZip Kind,
                           const _tduRefRes& Resource)
{
    bool Ok = true;
    if (m_pPitch && m_lPitchChildId != -1)
        Ok = m_pPitch->RemoveChild(m_lPitchChildId) && Ok;
    if (m_pVolPan && m_lVolPanChildId != -1)
        Ok = m_pVolPan->RemoveChild(m_lVolPanChildId) && Ok;
    if (m_pFader && m_lFaderChildId != -1)
        Ok = m_pFader->RemoveChild(m_lFaderChildId) && Ok;
    m_lPitchChildId = m_lVolPanChildId = m_lFaderChildId = -1;
    CTool* const Tools[] = { m_pDecoder, m_pPitch, m_pVolPan, m_pFader };
    for (CTool* Tool : Tools)
        if (Tool)
        {
            Tool->Reset();
            Tool->SetResourceRef(Resource);
        }
    if (Kind != m_eDecoderKind)
        Destroy_TDecoder(&m_pDecoder);
    if (In.ulChannels != m_stInputFormat.ulChannels)
        Destroy_TPitchShifter(&m_pPitch);
    m_eDecoderKind = Kind;
    Ok = Ok && SetOutputFormat(Out) && SetInputFormat(In);
    if (!Ok)
        DestroyPath();
    return Ok;
}

CTool* BranchPath::GetLastTool() const
{
    if (m_pFader)
        return m_pFader;
    if (m_pVolPan)
        return m_pVolPan;
    return m_pDecoder;
}

float BranchPath::GetPos() const
{
    if (!m_pDecoder)
        return -1.0f;
    const float Position = m_pDecoder->GetPos();
    if (Position == -1.0f || Position == -2.0f)
        return Position;
    return Position < m_fLatency ? 0.0f : Position - m_fLatency;
}

void BranchPath::Pause() const
{
    CTool* const Tools[] = { m_pDecoder, m_pPitch, m_pVolPan, m_pFader };
    for (CTool* Tool : Tools)
        if (Tool)
            Tool->Pause();
}

void BranchPath::Resume() const
{
    CTool* const Tools[] = { m_pDecoder, m_pPitch, m_pVolPan, m_pFader };
    for (CTool* Tool : Tools)
        if (Tool)
            Tool->Resume();
}

void BranchPath::GetFinalVolume(SndReal& Left, SndReal& Right) const
{
    if (!m_pVolPan)
    {
        Left = Right = UNITY;
        return;
    }
    m_pVolPan->GetEffectiveVolPan(Left, Right);
}

void BranchPath::GetFadeInfos(SND_tdstFadeInfo_* Info) const
{
    if (!Info)
        return;
    if (m_pFader)
        m_pFader->GetFadeInfos(Info);
    else
        *Info = {};
}

static SndReal Linear(SndReal dB) { return SND_fn_rConvertdB2LinearFractionnal(dB); }

void SND_fn_vPrivateParamToGains(const _PrivateSoundParam& Param, uint32_t Channels, int32_t& AngleState, SndReal& Left, SndReal& Right)
{
    Left = Right = 0;
    if (Channels == 1)
        Left = Right = Linear(Param.rVolume);
    else if (Param.eFormat == SND_POSITION_PAN)
    {
        SndReal LeftDb = 0, RightDb = 0;
        SND_fn_vVolPanToVolLR(Param.rVolume, Param.ucPan, &LeftDb, &RightDb);
        Left = Linear(LeftDb);
        Right = Linear(RightDb);
    }
    else if (Param.eFormat == SND_POSITION_ANGLE)
    {
        AngleState = SND_fn_lSoundAngleToDolbyAngle(AngleState, Param.lAngle);
        const SndReal Volume = Linear(Param.rVolume);
        Left = SND_fn_rMulRealRealSnd((SndReal)(65536.0f * SND_fn_fGetDolbyLtCoef(AngleState)), Volume);
        Right = SND_fn_rMulRealRealSnd((SndReal)(65536.0f * SND_fn_fGetDolbyRtCoef(AngleState)), Volume);
    }
}

void BranchPath::SetPrivateSndParam(const _PrivateSoundParam* Param)
{
    if (!Param)
        return;
    if (m_pVolPan)
    {
        SndReal Left = 0, Right = 0;
        SND_fn_vPrivateParamToGains(*Param, m_stOutputFormat.ulChannels, m_lAngleState, Left, Right);
        m_pVolPan->SetVolPan(Left, Right);
    }
    if (m_pPitch)
        m_pPitch->SetPitch(Param->rPitch);
}

int32_t Create_BranchPath(BranchPath** InOut, const _SND_tdstToolFormat& In, const _SND_tdstToolFormat& Out,
                          _SND_tdeTypeZip Kind, const _tduRefRes& Resource)
{
    if (!InOut)
        return -1;
    if (*InOut)
        return (*InOut)->UpdateBranchPath(In, Out, Kind, Resource) ? 0 : -1;
    BranchPath* Branch = new BranchPath();
    if (!Branch)
        return -1;
    if (!Branch->UpdateBranchPath(In, Out, Kind, Resource))
    {
        delete Branch;
        return -1;
    }
    *InOut = Branch;
    return 0;
}

void Destroy_BranchPath(BranchPath** Branch)
{
    if (!Branch || !*Branch)
        return;
    (*Branch)->DestroyPath();
    delete *Branch;
    *Branch = nullptr;
}

/*-----------------------------------------------------------------------------
    The one-shot sample path.
-----------------------------------------------------------------------------*/

int32_t Create_OneShotSAMPLEPath(OneShotPath** Out, const _SND_tdstToolSourceFormat& Source, _SND_tdstToolFormat* Format,
                                 const _tduRefRes& Resource, _SoundParam* Param)
{
    if (!Out || !Format || Resource.IsNull())
        return -1;
    OneShotSAMPLEPath* Path = new OneShotSAMPLEPath();
    if (!Path)
        return -1;
    if (!Path->SetOutputFormat(*Format))
    {
        delete Path;
        return -1;
    }
    Path->m_stSourceFormat = Source;
    Path->m_oResource = Resource;
    if (!Path->CreatePathAudible())
    {
        delete Path;
        return -1;
    }
    Path->SetPublicSndParam(Param, 0);
    *Out = Path;
    return 0;
}

bool OneShotSAMPLEPath::InputFormatOf(const _tduRefRes& Resource, _SND_tdstToolFormat* In) const
{
    const uint32_t Channels = SND_fn_tdeGetResourceMaxNbChannel(Resource.Get());
    *In = { TOOL_FORMAT_PCM, 16, Channels == 1 || Channels == 2 ? Channels : 0, SND_fn_pstSampleOf(Resource.Get())->ulFrequency };
    return In->ulChannels != 0;
}

bool OneShotSAMPLEPath::CreatePathAudible()
{
    bool Ok = m_pSource || Create_Source(&m_pSource, m_stSourceFormat, m_oResource) == 0;
    _SND_tdstToolFormat In = {};
    Ok = Ok && InputFormatOf(m_oResource, &In);
    const _SND_tdeTypeZip Kind = (_SND_tdeTypeZip)SND_fn_pstSampleOf(m_oResource.Get())->eDecoder;
    Ok = Ok && Create_BranchPath(&m_pBranch, In, m_stOutputFormat, Kind, m_oResource) == 0;
    if (Ok && m_lSourceId == -1)
    {
        m_lSourceId = m_pBranch->AddChild(m_pSource);
        Ok = m_lSourceId == 0;
    }
    if (!Ok)
        DestroyPath();
    return Ok;
}

void OneShotSAMPLEPath::DestroyPath()
{
    Destroy_Source(&m_pSource);
    Destroy_Source(&m_pNextSource);
    Destroy_BranchPath(&m_pBranch);
    m_lSourceId = -1;
}

void OneShotSAMPLEPath::SetPublicSndParam(_SoundParam* Param, uint32_t)
{
    if (!Param || !m_pBranch)
        return;
    _PrivateSoundParam Private = {};
    SND_fn_vBestConvertionForSndParToPrivSndPar(Param, &Private, (_tdePositionFormat)SndManager::m_Instance.GetPositionFormatForTool(),
                                                m_oResource.Get(), -1);
    if (SND_fn_pstSampleOf(m_oResource.Get())->bStreamed && Private.rPitch > UNITY)
    {
        SndReportf(29, "Pitch factor cannot be greater than 1.0 for streamed resource 0x%x.\nPitch ratio will be clamp to 1.0)",
                   m_oResource->ulEditorId);
        Private.rPitch = UNITY;
    }
    m_pBranch->SetPrivateSndParam(&Private);
}

void OneShotSAMPLEPath::Pause() const
{
    if (m_pSource)
        m_pSource->Pause();
    if (m_pBranch)
        m_pBranch->Pause();
}

void OneShotSAMPLEPath::Resume() const
{
    if (m_pSource)
        m_pSource->Resume();
    if (m_pBranch)
        m_pBranch->Resume();
}

void OneShotSAMPLEPath::GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t) const
{
    if (m_pBranch)
        m_pBranch->GetFinalVolume(Left, Right);
    else
        Left = Right = UNITY;
}

void OneShotSAMPLEPath::GetFadeInfos(SND_tdstFadeInfo_* Info)
{
    if (m_pBranch)
        m_pBranch->GetFadeInfos(Info);
}

bool SND_fn_bPrepareNextSource(CSource* Source, CSource*& Next, const _SND_tdstToolSourceFormat& Current,
                               const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource)
{
    if (!Source)
        return false;
    if (Format.ulKind == Current.ulKind)
        return Source->PreSetResource(Format);
    Destroy_Source(&Next);
    return Create_Source(&Next, Format, Resource) == 0;
}

bool OneShotSAMPLEPath::PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource)
{
    return SND_fn_bPrepareNextSource(m_pSource, m_pNextSource, m_stSourceFormat, Format, Resource);
}

bool OneShotSAMPLEPath::SetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource)
{
    bool Ok = m_pBranch && m_lSourceId != -1 && m_pBranch->RemoveChild(m_lSourceId);
    m_lSourceId = -1;
    if (Ok && m_pNextSource)
    {
        Destroy_Source(&m_pSource);
        m_pSource = m_pNextSource;
        m_pNextSource = nullptr;
    }
    Ok = Ok && m_pSource && m_pSource->SetResource(Format, Resource);
    _SND_tdstToolFormat In = {};
    Ok = Ok && InputFormatOf(Resource, &In);
    Ok = Ok && m_pBranch->SetBranch(In, m_stOutputFormat, (_SND_tdeTypeZip)SND_fn_pstSampleOf(Resource.Get())->eDecoder, Resource);
    if (Ok)
    {
        m_oResource = Resource;
        m_stSourceFormat = Format;
        if (m_pSource)
            m_pSource->SetResourceRef(Resource);
        Ok = CreatePathAudible();
    }
    if (!Ok)
        DestroyPath();
    return Ok;
}

/*-----------------------------------------------------------------------------
    The one-shot silence path.
-----------------------------------------------------------------------------*/

int32_t Create_OneShotSILENCEPath(OneShotPath** Out, _SND_tdstToolFormat* Format, const _tduRefRes& Resource, _SoundParam* Param)
{
    if (!Out || !Format || Resource.IsNull())
        return -1;
    OneShotSILENCEPath* Path = new OneShotSILENCEPath();
    if (!Path)
        return -1;
    Path->m_oResource = Resource;
    if (!Path->SetOutputFormat(*Format) || !Path->CreatePath())
    {
        delete Path;
        return -1;
    }
    Path->SetPublicSndParam(Param, 0);
    *Out = Path;
    return 0;
}

bool OneShotSILENCEPath::CreatePath()
{
    const uint32_t Frequency = m_stOutputFormat.ulFrequency;
    const _SND_tdstToolFormat Format = { TOOL_FORMAT_PCM, 16, m_stOutputFormat.ulChannels, Frequency };
    const float Frames = (float)Frequency * SND_fn_pstSilenceOf(m_oResource.Get())->fDuration;
    _SND_tdstLoopSampleInfo Info = {};
    Info.ulLengthFrames = Frames > 0.0f && Frames < 4294967040.0f ? (uint32_t)Frames : 0;
    return Create_TVirtualSample(&m_pSilence, Format, Info, Frequency) == 0;
}

bool OneShotSILENCEPath::SetResource(const _SND_tdstToolSourceFormat&, const _tduRefRes& Resource)
{
    Destroy_TVirtualSample(&m_pSilence);
    m_oResource = Resource;
    return CreatePath();
}

/*-----------------------------------------------------------------------------
    The factory.
-----------------------------------------------------------------------------*/

int32_t Create_OneShotPath(OneShotPath** Out, const _SND_tdstToolSourceFormat& Source, _SND_tdstToolFormat* Format,
                           const _tduRefRes& Resource, _SoundParam* Param)
{
    if (Resource.IsNull())
        return -1;
    switch (Resource->eType)
    {
    case SND_RES_SAMPLE:
        return Create_OneShotSAMPLEPath(Out, Source, Format, Resource, Param);
    case SND_RES_MULTITRACK:
        return Resource->IsMultitrack3DResource() ? Create_OneShotMULTITRACK3DPath(Out, Source, Format, Resource, Param)
                                                  : Create_OneShotMULTITRACKPath(Out, Source, Format, Resource, Param);
    case SND_RES_SILENCE:
        return Create_OneShotSILENCEPath(Out, Format, Resource, Param);
    default:
        return -1;
    }
}
