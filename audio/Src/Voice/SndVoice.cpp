/*=============================================================================
    SndVoice.cpp: the voice manager's life cycle, voices, tool voices and
    the virtualiser's callbacks.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndLoopingPath.h"
#include "SndList.h"
#include "SndVoice.h"
#include "SndMultiTrackPath.h"
#include "SndThemePath.h"

#include <new>

SndManager SndManager::m_Instance;
CAudioRenderer* SndManager::m_pRenderer = nullptr;
static sndCList<stCallBackRequest_> gs_CallBackRequestList;

/*-----------------------------------------------------------------------------
    Deferred callbacks: raised while mixing, run right after the slice.
-----------------------------------------------------------------------------*/

bool SndManager::AddCallBack(void (*Callback)(void*), void* UserData)
{
    return gs_CallBackRequestList.PushBack({ Callback, UserData });
}

void SndManager::SendCallback()
{
    while (!gs_CallBackRequestList.IsEmpty())
    {
        const stCallBackRequest_ Request = gs_CallBackRequestList.Head()->Value;
        gs_CallBackRequestList.Remove(gs_CallBackRequestList.Head());
        if (Request.pfnCallback)
            Request.pfnCallback(Request.pUserData);
    }
}

void SndManager::RemoveCallbacks(void* UserData)
{
    for (auto* Node = gs_CallBackRequestList.Head(); Node;)
        Node = Node->Value.pUserData == UserData ? gs_CallBackRequestList.Remove(Node) : Node->pNext;
}

uint32_t SndManager::PendingCallbacks() { return gs_CallBackRequestList.Count(); }

/*-----------------------------------------------------------------------------
    Life cycle.
-----------------------------------------------------------------------------*/

void SndManager::Construct()
{
    m_pRenderer = nullptr;
    m_pMixer = nullptr;
    m_pPitch = nullptr;
    m_ulWord7 = 0;
    m_ulWord9 = 0x10000;
    m_eAudioMode = SND_AUDIO_STEREO;
    m_lPositionFormat = 0;
    m_ulWord13 = 1;
    m_stVirtFunc = { &VirtSwitchToAudible, &VirtSwitchToVirtual, &VirtSetParam, &VirtPause, &VirtResume,
                     &VirtGetPos, &VirtTestIsPlaying, &VirtIsVirtualisable, &VirtGetHwModuleId };
    m_pHead = m_pTail = nullptr;
    m_ulNbVoices = 0;
    m_aulWord11[0] = m_aulWord11[1] = m_aulWord11[2] = 0;
    m_lPitchChildId = -1;
}

int32_t SndManager::Init(const _SND_tdstToolFormat& Format, _SND_tdstInitStruct* InitStruct)
{
    FSndToolLock Lock;
    if (m_bInit)
        return -1;
    Construct();
    if (!m_pRenderer && Create_RGCN(&m_pRenderer, Format, InitStruct) != 0)
    {
        m_pRenderer = nullptr;
        return -1;
    }
    if (!m_oVirtual.Init(m_stVirtFunc, GetMaxAudibleVoices()))
    {
        Destroy_RGCN(&m_pRenderer);
        return -1;
    }
    m_ulInitWord = InitStruct ? InitStruct->aulWord[3] : 0;
    m_stOutputFormat = m_pRenderer->GetOutputFormat();
    bool Ok = Create_TPitchShifter(&m_pPitch, m_stOutputFormat) == 0 && Create_TAdder(&m_pMixer, m_stOutputFormat) == 0;
    if (Ok)
    {
        m_lPitchChildId = m_pRenderer->AddChild(m_pPitch);
        Ok = m_lPitchChildId != -1 && m_pPitch->AddChild(m_pMixer) != -1;
    }
    if (!Ok)
    {
        Destroy_TAdder(&m_pMixer);
        Destroy_TPitchShifter(&m_pPitch);
        m_oVirtual.DesInit();
        Destroy_RGCN(&m_pRenderer);
        return -1;
    }
    SetAudioModeTool(Renderer()->GetAudioModeForTool());
    m_bInit = 1;
    return 0;
}

void SndManager::DesInit()
{
    {
        FSndToolLock Lock;
        if (!m_bInit)
            return;
        // Voices left playing go with the graph they hang from.
        while (m_pHead)
            DeleteVoice(m_pHead);
        m_oVirtual.DesInit();
        m_pRenderer->RemoveChild(m_lPitchChildId);
        Destroy_TAdder(&m_pMixer);
        Destroy_TPitchShifter(&m_pPitch);
        m_bInit = 0;
    }
    // Outside the section: stopping the renderer waits for the mix thread.
    Destroy_RGCN(&m_pRenderer);
    gs_CallBackRequestList.Clear();
}

bool SndManager::PostInitEngineConf()
{
    FSndToolLock Lock;
    if (!m_bInit)
        return false;
    _tdstHwModuleInfo* Modules = nullptr;
    uint32_t Count = 0;
    Renderer()->GetHwModuleInfo(&Modules, &Count);
    m_oVirtual.SetHwModuleInfo(GetMaxAudibleVoices(), Modules, Count);
    const bool Sources = SND_fn_bInitSourceModule();
    return Sources && Renderer()->PostInitEngineConf();
}

void SndManager::PostDesInitEngineConf()
{
    FSndToolLock Lock;
    if (!m_bInit)
        return;
    Renderer()->PostDesInitEngineConf();
    SND_fn_vDesInitSourceModule();
}

int32_t SndManager::InitSoundMemoryAllocator(_tdstSoundMemoryAllocator* Allocator)
{
    FSndToolLock Lock;
    if (!m_bInit)
        return 0;
    InitHWStreamToolBuffer();
    return SND_fn_eInitAramPriv(Allocator, SND_fn_ulGetMaxNbHWStreams());
}

void SndManager::Synchro()
{
    FSndToolLock Lock;
    if (!m_bInit)
        return;
    m_oVirtual.Synchro();
    Renderer()->Synchro();
}

bool SndManager::SetAudioModeTool(_SND_tdeAudioMode Mode)
{
    if (Mode == SND_AUDIO_STEREO || Mode == SND_AUDIO_SURROUND)
    {
        m_eAudioMode = Mode;
        m_lPositionFormat = Mode == SND_AUDIO_SURROUND ? SND_POSITION_ANGLE : SND_POSITION_PAN;
        return true;
    }
    m_eAudioMode = SND_AUDIO_STEREO;
    m_lPositionFormat = SND_POSITION_PAN;
    return false;
}

uint32_t SndManager::GetMaxAudibleVoices() const
{
    if (!m_pRenderer)
        return 0;
    const int32_t Voices = Renderer()->GetMaxAudibleVoices();
    if (Voices == 0)
        SND_fn_vDisplayError(8, "Number of voices is set to \"0\" in your .ini file!");
    return Voices > 0 ? (uint32_t)Voices : 0;
}

float SndManager::GetRendererLatency() const
{
    return m_pRenderer ? (float)m_pRenderer->GetLatency() / 65536.0f : 0.0f;
}

/*-----------------------------------------------------------------------------
    Voice records.
-----------------------------------------------------------------------------*/

void SndManager::LinkVoice(VOICE* Voice)
{
    Voice->pNext = nullptr;
    Voice->pPrev = m_pTail;
    Voice->pList = this;
    if (m_pTail) m_pTail->pNext = Voice; else m_pHead = Voice;
    m_pTail = Voice;
    m_ulNbVoices++;
}

void SndManager::UnlinkVoice(VOICE* Voice)
{
    if (Voice->pList != this)
        return;
    if (Voice->pPrev) Voice->pPrev->pNext = Voice->pNext; else m_pHead = Voice->pNext;
    if (Voice->pNext) Voice->pNext->pPrev = Voice->pPrev; else m_pTail = Voice->pPrev;
    Voice->pList = nullptr;
    m_ulNbVoices--;
}

static void FreeVoiceRecord(VOICE* Voice)
{
    if (Voice->stToolVoice.pOutputs)
        SND_fn_vFreeSnd(Voice->stToolVoice.pOutputs);
    if (Voice->stToolVoice.pOcclusion)
        SND_fn_vFreeSnd(Voice->stToolVoice.pOcclusion);
    Voice->~VOICE();
    SND_fn_vFreeSnd(Voice);
}

void SndManager::DeleteVoice(VOICE* Voice)
{
    UnlinkVoice(Voice);
    DestroyToolPath(Voice);
    FreeVoiceRecord(Voice);
}

static uint32_t KindOfToolVoice(const SndManager& M, const _tduRefRes& Res, bool* Known)
{
    *Known = true;
    switch (Res->eType)
    {
    case SND_RES_SAMPLE:
    case SND_RES_MULTITRACK:
    case SND_RES_SILENCE:
        return M.IsResourceLooping(Res) ? TOOLVOICE_LOOPING : TOOLVOICE_ONESHOT;
    case SND_RES_THEME:
        return TOOLVOICE_THEME;
    case 9:
        return TOOLVOICE_KIND9;
    default:
        *Known = false;
        return 0;
    }
}

VOICE* SndManager::CreateVoice(const _tduRefRes& Res, const _SoundParam* Param)
{
    void* Memory = SND_fn_pvMallocSnd(sizeof(VOICE));
    if (!Memory)
        return nullptr;
    VOICE* Voice = new (Memory) VOICE();
    Voice->hVirtual = -1;
    Voice->oResource = Res;
    Voice->bPlayedByTools = IsResourcePlayedByTools(Res) ? 1 : 0;
    _tdstToolVoice& T = Voice->stToolVoice;
    if (Voice->bPlayedByTools)
    {
        bool Known = false;
        T.ulKind = KindOfToolVoice(*this, Res, &Known);
        T.ulNbOutputs = Res->GetNbPathOutput();
        T.pOutputs = SndNewArray<_tdstToolVoiceOutput>(T.ulNbOutputs);
        T.pOcclusion = SndNewArray<_tdstSWOccObst>(T.ulNbOutputs);
        if (!Known || !T.pOutputs || !T.pOcclusion)
        {
            FreeVoiceRecord(Voice);
            return nullptr;
        }
        memset(T.pOcclusion, 0, T.ulNbOutputs * sizeof(_tdstSWOccObst));
        const bool bMulti3D = Res->IsMultitrack3DResource();
        for (uint32_t I = 0; I < T.ulNbOutputs; I++)
        {
            const bool HW = bMulti3D ? IsMultitrackResHWStreamToolCompatible(Res, Param, I) : IsResHWStreamToolCompatible(Res, Param);
            T.pOutputs[I] = { HW ? 0 : 1, -1 };
            T.ulNbHWOutputs += HW ? 1 : 0;
        }
    }
    Voice->bWaveMarkerCheck = IsWaveMarkerToCheck(Res) ? 1 : 0;
    Voice->rPreviousPos = 0;
    LinkVoice(Voice);
    return Voice;
}

/*-----------------------------------------------------------------------------
    Playing.
-----------------------------------------------------------------------------*/

_SoundParam* SndManager::AllocateSoundParamForEachPathOutput(const _SoundParam* Param, const _tduRefRes& Res, uint32_t Outputs)
{
    _SoundParam* All = SndNewArray<_SoundParam>(Outputs);
    if (!All)
        return nullptr;
    for (uint32_t I = 0; I < Outputs; I++)
        ConvertPublicToPrivateSoundParam(Param, Res, I, &All[I]);
    return All;
}

bool SndManager::GatherHWParams(VOICE* Voice, const _SoundParam* All, _SoundParam** Out)
{
    const _tdstToolVoice& T = Voice->stToolVoice;
    *Out = SndNewArray<_SoundParam>(T.ulNbHWOutputs);
    if (!*Out)
        return false;
    uint32_t Next = 0;
    for (uint32_t I = 0; I < T.ulNbOutputs; I++)
        if (!T.pOutputs[I].bSoftware)
            (*Out)[Next++] = All[I];
    return true;
}

intptr_t SndManager::StartToolVoice(VOICE* Voice, const _tduRefRes& Res, const _tduRefRes& Connect, _SoundParam* All,
                                    int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx)
{
    bool Ok;
    if (Voice->stToolVoice.ulNbHWOutputs > 0)
    {
        _SoundParam* HW = nullptr;
        Ok = GatherHWParams(Voice, All, &HW);
        if (Ok)
        {
            Voice->hVirtual = m_oVirtual.Add(Res, Voice, Voice->stToolVoice.ulNbHWOutputs, HW, Priority, quietCut, Fx);
            Ok = Voice->hVirtual != -1;
            SND_fn_vFreeSnd(HW);
        }
        if (Ok)
            Voice->stToolVoice.ulState = TOOLVOICE_VIRTUALISED;
    }
    else
        Ok = ConnectToolVoice(Voice, Connect, nullptr, Priority);
    SND_fn_vFreeSnd(All);
    if (!Ok)
    {
        DeleteVoice(Voice);
        return -1;
    }
    return (intptr_t)Voice;
}

intptr_t SndManager::Play(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, const HURALFXCHAININFO& Fx)
{
    FSndToolLock Lock;
    if (!m_bInit || Res.IsNull() || !Param)
        return -1;
    VOICE* Voice = CreateVoice(Res, Param);
    if (!Voice)
        return -1;
    if (!Voice->bPlayedByTools)
    {
        Voice->hVirtual = m_oVirtual.Add(Res, Voice, 1, Param, Priority, quietCut, Fx);
        if (Voice->hVirtual == -1)
        {
            DeleteVoice(Voice);
            return -1;
        }
        return (intptr_t)Voice;
    }
    _SoundParam* All = AllocateSoundParamForEachPathOutput(Param, Res, Voice->stToolVoice.ulNbOutputs);
    if (!All || !CreateToolVoice(Voice, Res, All))
    {
        if (All)
            SND_fn_vFreeSnd(All);
        DeleteVoice(Voice);
        return -1;
    }
    return StartToolVoice(Voice, Res, Res, All, Priority, quietCut, Fx);
}

void SndManager::OutputFormats(VOICE* Voice, const _tduRefRes& Res, _SoundParam* Params, _SND_tdstToolFormat* Formats, bool Occlusion)
{
    const _tdstToolVoice& T = Voice->stToolVoice;
    const bool bMulti3D = Res->IsMultitrack3DResource();
    for (uint32_t I = 0; I < T.ulNbOutputs; I++)
    {
        if (T.pOutputs[I].bSoftware)
        {
            Formats[I] = m_stOutputFormat;
            if (Occlusion)
                SND_fn_vApplySoftwareOccObst(&T.pOcclusion[I], &Params[I]);
            continue;
        }
        uint32_t Words[3] = {};
        if (bMulti3D)
        {
            Words[0] = SND_fn_ulTrackWord(Res.Get(), I, SND_TRACK_BITS);
            Words[1] = SND_fn_ulTrackWord(Res.Get(), I, SND_TRACK_CHANNELS);
            Words[2] = SND_fn_ulTrackWord(Res.Get(), I, SND_TRACK_FREQUENCY);
        }
        else
            GetResOutputFormat(Res, Words);
        Formats[I] = { TOOL_FORMAT_PCM, Words[0], Words[1], Words[2] };
    }
}

bool SndManager::CreateToolVoice(VOICE* Voice, const _tduRefRes& Res, _SoundParam* Params)
{
    _tdstToolVoice& T = Voice->stToolVoice;
    const uint32_t N = T.ulNbOutputs;
    _SND_tdstToolFormat* Formats = SndNewArray<_SND_tdstToolFormat>(N);
    _SoundParam* Copies = SndNewArray<_SoundParam>(N);
    bool Ok = Formats && Copies;
    if (Ok)
    {
        OutputFormats(Voice, Res, Params, Formats, true);
        for (uint32_t I = 0; I < N; I++)
        {
            Copies[I] = Params[I];
            if (T.pOutputs[I].bSoftware)
                continue;
            // The hardware voice applies the real values.
            Copies[I].rPitch = 0x10000;
            Copies[I].rVolume = 0;
            Copies[I].ucPan = 64;
            Copies[I].ulFlags |= SND_PARAM_2D;
        }
        T.pPath = nullptr;
        if (T.ulKind == TOOLVOICE_LOOPING)
            Ok = CreateLoopingVoice(Voice, Res, Formats, Copies);
        else
        {
            OneShotPath* Path = nullptr;
            _SND_tdstToolSourceFormat Source = {};
            GetResourceToolSourceFormat(Res, &Source);
            // Kind-9 voices need a path kind this engine does not build yet.
            Ok = T.ulKind == TOOLVOICE_ONESHOT && Create_OneShotPath(&Path, Source, Formats, Res, Copies) == 0;
            T.pPath = Ok ? Path : nullptr;
        }
    }
    if (Formats)
        SND_fn_vFreeSnd(Formats);
    if (Copies)
        SND_fn_vFreeSnd(Copies);
    return Ok;
}

// A looping 3D multitrack restarts its one stream for all its tracks; any
// other looping voice plays its attack, then its loop.
bool SndManager::CreateLoopingVoice(VOICE* Voice, const _tduRefRes& Res, _SND_tdstToolFormat* Formats, _SoundParam* Params)
{
    if (Res->IsMultitrack3DResource())
    {
        CMultitrack3DLoopingPath* Looping = nullptr;
        if (Create_Multitrack3DLoopingPath(&Looping, Formats, Res, Params) != 0)
            return false;
        Voice->stToolVoice.pPath = Looping;
        return true;
    }
    LoopingPath* Path = nullptr;
    if (Create_LoopingPath(&Path, Formats[0], Res, Params) != 0)
        return false;
    Voice->stToolVoice.pPath = Path;
    return true;
}

intptr_t SndManager::PlayTransition(const _tduRefRes& Theme, const _tduRefRes& From, const _tduRefRes& To, _SoundParam* Param,
                                    int32_t Priority, int32_t quietCut, void* callbackParam, const HURALFXCHAININFO& Fx)
{
    FSndToolLock Lock;
    if (!m_bInit || Theme.IsNull() || From.IsNull() || !Param)
        return -1;
    if (RefusesThemePart(From, "Theme only support resource part using tool software mixing, hardware resources are not "
                               "supported. (resource %d from the group %d)"))
        return -1;
    if (RefusesThemePart(To, "Theme only support resource part using tool software mixing, hardware resources are not "
                             "supported.(resource %d from the group %d)"))
        return -1;
    VOICE* Voice = CreateVoice(Theme, Param);
    if (!Voice)
        return -1;
    _SoundParam* All = AllocateSoundParamForEachPathOutput(Param, Theme, Voice->stToolVoice.ulNbOutputs);
    if (!All || !CreateThemeVoice(Voice, Theme, From, To, All, callbackParam))
    {
        if (All)
            SND_fn_vFreeSnd(All);
        DeleteVoice(Voice);
        return -1;
    }
    return StartToolVoice(Voice, Theme, From, All, Priority, quietCut, Fx);
}

bool SndManager::RefusesThemePart(const _tduRefRes& Part, const char* Format)
{
    if (Part.IsNull() || Part->eType != SND_RES_SAMPLE || SND_fn_pstSampleOf(Part.Get())->bPlayedByTools)
        return false;
    SndReportf(32, Format, (int32_t)(Part->ulEditorId & 0xFFFF), (int32_t)(Part->ulEditorId >> 16));
    return true;
}

bool SndManager::CreateThemeVoice(VOICE* Voice, const _tduRefRes&, const _tduRefRes& From, const _tduRefRes& To,
                                  _SoundParam* Params, void* callbackParam)
{
    _tdstToolVoice& T = Voice->stToolVoice;
    if (T.ulKind != TOOLVOICE_THEME)
        return false;
    _SND_tdstToolFormat* Formats = SndNewArray<_SND_tdstToolFormat>(T.ulNbOutputs);
    if (!Formats)
        return false;
    // The parts give the formats of hardware outputs; the theme has none of its own.
    OutputFormats(Voice, From, Params, Formats, false);
    ThemePath* Path = nullptr;
    const bool Ok = Create_ThemePath(&Path, Formats, From, To, Params, T.ulNbOutputs) == 0;
    SND_fn_vFreeSnd(Formats);
    if (!Ok)
        return false;
    Path->SetCallbackParameter(callbackParam);
    T.pPath = Path;
    return true;
}

void SndManager::SetImminentCallbackTransition(void (*Callback)(void*))
{
    m_pfnImminent = Callback;
    ThemePath::SetImminentTransitionCallback(Callback);
}

void SndManager::SetEffectiveCallbackTransition(void (*Callback)(void*))
{
    m_pfnEffective = Callback;
    ThemePath::SetEffectiveTransitionCallback(Callback);
}

static ThemePath* ThemePathOf(const VOICE* Voice)
{
    return Voice->bPlayedByTools && Voice->stToolVoice.ulKind == TOOLVOICE_THEME ? (ThemePath*)Voice->stToolVoice.pPath : nullptr;
}

// The track position modes of two 3D multitracks match track for track.
static bool SameTrackModes(const _tdstBlockResourceMem* A, const _tdstBlockResourceMem* B)
{
    const uint32_t Tracks = SND_fn_pstMultiTrackOf(A)->ulNbTracks;
    if (Tracks != SND_fn_pstMultiTrackOf(B)->ulNbTracks)
        return false;
    for (uint32_t T = 0; T < Tracks; T++)
        if (SND_fn_ulTrackWord(A, T, SND_TRACK_MODE) != SND_fn_ulTrackWord(B, T, SND_TRACK_MODE))
            return false;
    return true;
}

bool SndManager::SetNextTransition(void* Handle, const _tduRefRes& Next)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Handle;
    if (!m_bInit || !Voice || Handle == (void*)-1)
        return false;
    if (RefusesThemePart(Next, "Theme only support resource part using tool software mixing, hardware resources are not "
                               "supported. (resource %d from the group %d)"))
        return false;
    ThemePath* Path = ThemePathOf(Voice);
    if (!Path || Path->GetCurrentPart().IsNull() || Next.IsNull())
        return false;
    const _tdstBlockResourceMem* Current = Path->GetCurrentPart().Get();
    if (Current->GetNbPathOutput() != Next->GetNbPathOutput() ||
        (Current->IsMultitrack3DResource() && Next->IsMultitrack3DResource() && !SameTrackModes(Current, Next.Get())))
    {
        SndReportf(32, "you are trying to transit on a theme containing 3D multitrack with a different track combinaison. (resource %d "
                       "from the group %d)",
                   (int32_t)(Next->ulEditorId & 0xFFFF), (int32_t)(Next->ulEditorId >> 16));
        return false;
    }
    return Path->SetNextTransition(Next);
}

bool SndManager::GetWaveMarkerOccurenceListTransition(void* Handle, const CWaveMarkerParams& Markers)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Handle;
    if (!m_bInit || !Voice || Handle == (void*)-1)
        return false;
    if (!Voice->bWaveMarkerCheck)
        return true;
    const ThemePath* Path = ThemePathOf(Voice);
    const _tdstBlockResourceMem* Part = Path ? Path->GetCurrentPart().Get() : nullptr;
    if (!Part)
        return false;
    const _tdstWaveMarkerList* List = nullptr;
    if (Part->eType == SND_RES_SAMPLE)
        List = &SND_fn_pstSampleOf(Part)->stWaveMarkers;
    else if (Part->eType == SND_RES_MULTITRACK)
        List = &SND_fn_pstMultiTrackOf(Part)->stWaveMarkers;
    else if (Part->eType != SND_RES_SILENCE)
        return false;
    // The part just left: every marker from where the last report stopped to its end.
    const SndReal From = Voice->rPreviousPos;
    Voice->rPreviousPos = 0;
    if (!List || List->ulCount == 0)
        return true;
    return RetrieveWaveMarkersInsideTimeInterval(List, From, 28672 * 0x10000, E_INTERVAL_CLOSED, Markers);
}

/*-----------------------------------------------------------------------------
    Tool voices.
-----------------------------------------------------------------------------*/

bool SndManager::ConnectChild(VOICE* Voice, const _tduRefRes& Res, _SoundParam* Params, int32_t Priority)
{
    _tdstToolVoice& T = Voice->stToolVoice;
    if (T.ulNbHWOutputs > 0 && !Params)
        return false;
    uint32_t NextHW = 0;
    for (uint32_t J = 0; J < T.ulNbOutputs; J++)
    {
        CTool* Tool = T.pPath->GetLastTool(J);
        if (!Tool)
            return false;
        if (T.pOutputs[J].bSoftware)
            T.pOutputs[J].lChildIndex = m_pMixer->AddChild(Tool);
        else
        {
            T.pOutputs[J].lChildIndex = Renderer()->GetNewHWStreamTool(Tool, Res.Get(), Priority, J);
            if (T.pOutputs[J].lChildIndex != -1)
                Renderer()->SetParamHWStreamTool(T.pOutputs[J].lChildIndex, &Params[NextHW]);
            NextHW++;
        }
        if (T.pOutputs[J].lChildIndex == -1)
            return false;
    }
    return true;
}

bool SndManager::DisConnectChild(VOICE* Voice)
{
    _tdstToolVoice& T = Voice->stToolVoice;
    bool All = true;
    for (uint32_t J = 0; J < T.ulNbOutputs; J++)
    {
        _tdstToolVoiceOutput& O = T.pOutputs[J];
        if (All && O.lChildIndex != -1)
            All = O.bSoftware ? m_pMixer->RemoveChild((int32_t)O.lChildIndex) : Renderer()->RemoveHWStreamTool(O.lChildIndex);
        O.lChildIndex = -1;
    }
    return All;
}

bool SndManager::IsChildConnected(const VOICE* Voice) const
{
    const _tdstToolVoice& T = Voice->stToolVoice;
    return T.ulNbOutputs > 0 && T.pOutputs[0].lChildIndex != -1;
}

bool SndManager::ConnectToolVoice(VOICE* Voice, const _tduRefRes& Res, _SoundParam* Params, int32_t Priority)
{
    if (!Voice->stToolVoice.pPath)
        return false;
    if (ConnectChild(Voice, Res, Params, Priority))
    {
        Voice->stToolVoice.ulState = TOOLVOICE_CONNECTED;
        return true;
    }
    DestroyToolPath(Voice);
    return false;
}

void SndManager::DestroyToolPath(VOICE* Voice)
{
    _tdstToolVoice& T = Voice->stToolVoice;
    if (!T.pPath)
        return;
    if (const ThemePath* Theme = ThemePathOf(Voice))
        RemoveCallbacks(Theme->GetCallbackParameter());
    if (IsChildConnected(Voice))
        DisConnectChild(Voice);
    for (uint32_t J = 0; J < T.ulNbOutputs; J++)
        T.pOutputs[J].lChildIndex = -1;
    Destroy_Path(&T.pPath);
    T.ulState = TOOLVOICE_IDLE;
}

void SndManager::PauseToolVoice(VOICE* Voice)
{
    if (Voice->stToolVoice.pPath)
        Voice->stToolVoice.pPath->Pause();
    Voice->stToolVoice.bPaused = 1;
}

void SndManager::ResumeToolVoice(VOICE* Voice)
{
    if (Voice->stToolVoice.pPath)
        Voice->stToolVoice.pPath->Resume();
    Voice->stToolVoice.bPaused = 0;
}

float SndManager::GetPosToolVoice(VOICE* Voice)
{
    return Voice->stToolVoice.pPath ? Voice->stToolVoice.pPath->GetPos() : -1.0f;
}

bool SndManager::TestIsPlayingToolVoice(VOICE* Voice)
{
    const _tdstToolVoice& T = Voice->stToolVoice;
    if (T.ulState != TOOLVOICE_IDLE && T.pPath && !T.pPath->IsDone())
        return true;
    DestroyToolPath(Voice);
    return false;
}

bool SndManager::SetParamToolVoice(VOICE* Voice, _SoundParam* Param, uint32_t Output)
{
    _tdstToolVoice& T = Voice->stToolVoice;
    if (!TestIsPlayingToolVoice(Voice) || Output >= T.ulNbOutputs)
        return false;
    if (!T.pOutputs[Output].bSoftware)
        return Renderer()->SetParamHWStreamTool(T.pOutputs[Output].lChildIndex, Param);
    SND_fn_vApplySoftwareOccObst(&T.pOcclusion[Output], Param);
    T.pPath->SetPublicSndParam(Param, Output);
    return true;
}

/*-----------------------------------------------------------------------------
    Operations on a voice handle.
-----------------------------------------------------------------------------*/

static VOICE* VoiceOf(void* Handle) { return Handle && Handle != (void*)-1 ? (VOICE*)Handle : nullptr; }

void SndManager::Pause(void* Handle)
{
    FSndToolLock Lock;
    VOICE* Voice = VoiceOf(Handle);
    if (!m_bInit || !Voice)
        return;
    if (RunByPath(Voice))
        PauseToolVoice(Voice);
    else
        m_oVirtual.Pause((void*)Voice->hVirtual);
}

void SndManager::Resume(void* Handle)
{
    FSndToolLock Lock;
    VOICE* Voice = VoiceOf(Handle);
    if (!m_bInit || !Voice)
        return;
    if (RunByPath(Voice))
        ResumeToolVoice(Voice);
    else
        m_oVirtual.Resume((void*)Voice->hVirtual);
}

void SndManager::Stop(void* Handle)
{
    FSndToolLock Lock;
    VOICE* Voice = VoiceOf(Handle);
    if (!m_bInit || !Voice)
        return;
    if (!RunByPath(Voice))
        m_oVirtual.Remove((void*)Voice->hVirtual);
    DeleteVoice(Voice);
}

float SndManager::GetPos(void* Handle)
{
    FSndToolLock Lock;
    if (!m_bInit)
        return -65536.0f;
    VOICE* Voice = VoiceOf(Handle);
    if (!Voice)
        return -1.0f;
    return RunByPath(Voice) ? GetPosToolVoice(Voice) : m_oVirtual.GetPos((void*)Voice->hVirtual);
}

void SndManager::ReportMarkers(VOICE* Voice, bool Playing, const CWaveMarkerParams& Markers, const _tdstWaveMarkerList* List)
{
    const float Position = Playing ? GetPos(Voice) : -2.0f;
    if (!GetWaveMarkerOccurenceList(Voice, Position, Markers, List))
        SND_fn_vDisplayError(0, "");
    if (!Playing)
        DeleteVoice(Voice);
}

bool SndManager::TestIsPlaying(void* Handle, const CWaveMarkerParams& Markers)
{
    FSndToolLock Lock;
    VOICE* Voice = VoiceOf(Handle);
    if (!m_bInit || !Voice)
        return false;
    const _tdstWaveMarkerList* List = Markers.pKey != (void*)-1 ? RetrieveWaveMarkerListFromResource(Voice) : nullptr;
    const bool Playing = RunByPath(Voice) ? TestIsPlayingToolVoice(Voice) : m_oVirtual.TestIsPlaying((void*)Voice->hVirtual);
    ReportMarkers(Voice, Playing, Markers, List);
    return Playing;
}

bool SndManager::SetParam(void* Handle, _SoundParam* Param, const HURALFXCHAININFO& Fx)
{
    FSndToolLock Lock;
    VOICE* Voice = VoiceOf(Handle);
    if (!m_bInit || !Voice || !Param)
        return false;
    const CWaveMarkerParams Markers = { Param->pObjectType, Param->pObject };
    const _tdstWaveMarkerList* List = Markers.pKey != (void*)-1 ? RetrieveWaveMarkerListFromResource(Voice) : nullptr;
    bool Playing = false;
    if (!Voice->bPlayedByTools)
        Playing = m_oVirtual.SetParam((void*)Voice->hVirtual, Param, Fx);
    else
    {
        _tdstToolVoice& T = Voice->stToolVoice;
        _SoundParam* HW = nullptr;
        if (T.ulNbHWOutputs > 0)
        {
            HW = SndNewArray<_SoundParam>(T.ulNbHWOutputs);
            if (!HW)
            {
                SND_fn_vDisplayError(0, "");
                return false;
            }
        }
        uint32_t NextHW = 0;
        for (uint32_t I = 0; I < T.ulNbOutputs; I++)
        {
            _SoundParam Output;
            ConvertPublicToPrivateSoundParam(Param, Voice->oResource, I, &Output);
            if (T.pOutputs[I].bSoftware)
                Playing = SetParamToolVoice(Voice, &Output, I) || Playing;
            else
                HW[NextHW++] = Output;
        }
        if (HW)
        {
            Playing = m_oVirtual.SetParam((void*)Voice->hVirtual, HW, Fx) || Playing;
            SND_fn_vFreeSnd(HW);
        }
    }
    ReportMarkers(Voice, Playing, Markers, List);
    return Playing;
}

/*-----------------------------------------------------------------------------
    Track volumes.
-----------------------------------------------------------------------------*/

void SndManager::UpdateTrackVolumes(SndReal Volume, int32_t Track, int32_t Channel)
{
    _tdstMTTrackVolume* Record = SND_fn_pstGetMTTrackVolume(Channel);
    if (!Record || Track < 0)
        return;
    if (Track >= Record->lCount)
    {
        SndReal* Grown = SndNewArray<SndReal>((uint32_t)Track + 1);
        if (!Grown)
            return;
        for (int32_t I = 0; I <= Track; I++)
            Grown[I] = I < Record->lCount ? Record->prVolumes[I] : 0;
        if (Record->prVolumes)
            SND_fn_vFreeSnd(Record->prVolumes);
        Record->prVolumes = Grown;
        Record->lCount = Track + 1;
    }
    Record->prVolumes[Track] = Volume;
}

void SndManager::ChangeTrackVolume(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel)
{
    FSndToolLock Lock;
    if (!m_bInit)
        return;
    UpdateTrackVolumes(Volume, Track, Channel);
    for (VOICE* V = m_pHead; V; V = V->pNext)
        if (V->bPlayedByTools && V->stToolVoice.pPath)
            V->stToolVoice.pPath->SetTrackVolume(Volume, Duration, Fade, Track, Channel);
}

void SndManager::IndexedFadeTrack(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel)
{
    FSndToolLock Lock;
    if (!m_bInit)
        return;
    for (VOICE* V = m_pHead; V; V = V->pNext)
        if (V->bPlayedByTools && V->stToolVoice.pPath)
            V->stToolVoice.pPath->IndexedFadeTrack(Volume, Duration, Fade, Track, Channel);
}

void SndManager::InitMTTrackVolumeArray(_tdstMTTrackVolume* Record) { SND_fn_vInitMTTrackVolumeArraySxd(Record); }
void SndManager::DesInitMTTrackVolumeArray(_tdstMTTrackVolume* Record) { SND_fn_vDesInitMTTrackVolumeArraySxd(Record); }

/*-----------------------------------------------------------------------------
    Renderer forwards.
-----------------------------------------------------------------------------*/

void SndManager::SetDefaultRollOff(_RollOffParam*) {}
void SndManager::SetDopplerFactor(SndReal) {}
void* SndManager::CreateMicro(_MicroParam*, void* Handle)
{
    FSndToolLock Lock;
    return m_bInit ? Handle : (void*)-1;
}
void SndManager::SetMicroParam(void*, _MicroParam* Param)
{
    FSndToolLock Lock;
    if (m_bInit)
        Renderer()->SetMicroParam((const float*)Param);
}
void SndManager::DestroyMicro(void*) {}
void SndManager::SetEffect(int32_t reverbId)
{
    FSndToolLock Lock;
    if (m_bInit)
        Renderer()->SetEffect(reverbId);
}

/*-----------------------------------------------------------------------------
    The virtualiser's callbacks.
-----------------------------------------------------------------------------*/

intptr_t SndManager::VirtSwitchToAudible(void* Owner, const _tduRefRes& Res, _SoundParam* Params, int32_t Priority,
                                         int32_t quietCut, const HURALFXCHAININFO&)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Owner;
    if (!Voice->bPlayedByTools)
        return m_Instance.Renderer()->Play(Res, Params, Priority, quietCut);
    return m_Instance.ConnectToolVoice(Voice, Res, Params, Priority) ? (intptr_t)Voice : -1;
}

void SndManager::VirtSwitchToVirtual(intptr_t Handle, void* Owner, int32_t Kill)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Owner;
    if (!Voice->bPlayedByTools)
    {
        if (Handle != -2)
            m_Instance.Renderer()->Stop(Handle);
        return;
    }
    if (Kill)
    {
        m_Instance.DestroyToolPath(Voice);
        return;
    }
    Voice->stToolVoice.ulState = TOOLVOICE_VIRTUALISED;
    if (m_Instance.IsChildConnected(Voice))
        m_Instance.DisConnectChild(Voice);
}

bool SndManager::VirtSetParam(intptr_t Handle, void* Owner, _SoundParam* Params, const HURALFXCHAININFO&)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Owner;
    if (!Voice->bPlayedByTools)
        return m_Instance.Renderer()->SetParam(Handle, Params);
    _tdstToolVoice& T = Voice->stToolVoice;
    bool Any = false;
    uint32_t Next = 0;
    for (uint32_t J = 0; J < T.ulNbOutputs; J++)
    {
        if (T.pOutputs[J].bSoftware)
            continue;
        if (m_Instance.SetParamToolVoice(Voice, &Params[Next++], J))
            Any = true;
        else
            T.pOutputs[J].lChildIndex = -1;
    }
    return Any;
}

void SndManager::VirtPause(intptr_t Handle, void* Owner)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Owner;
    if (Voice->bPlayedByTools)
        m_Instance.PauseToolVoice(Voice);
    else
        m_Instance.Renderer()->Pause(Handle);
}

void SndManager::VirtResume(intptr_t Handle, void* Owner)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Owner;
    if (Voice->bPlayedByTools)
        m_Instance.ResumeToolVoice(Voice);
    else
        m_Instance.Renderer()->Resume(Handle);
}

float SndManager::VirtGetPos(intptr_t Handle, void* Owner)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Owner;
    return Voice->bPlayedByTools ? m_Instance.GetPosToolVoice(Voice) : m_Instance.Renderer()->GetPos(Handle);
}

bool SndManager::VirtTestIsPlaying(intptr_t Handle, void* Owner)
{
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Owner;
    return Voice->bPlayedByTools ? m_Instance.TestIsPlayingToolVoice(Voice) : m_Instance.Renderer()->TestIsPlaying(Handle);
}

bool SndManager::VirtIsVirtualisable(void* Owner, const _tduRefRes& Res)
{
    FSndToolLock Lock;
    const VOICE* Voice = (const VOICE*)Owner;
    if (Voice->bPlayedByTools && Voice->stToolVoice.ulKind > TOOLVOICE_THEME)
        return false;
    return m_Instance.IsResourceLooping(Res);
}

uint32_t SndManager::VirtGetHwModuleId(const _tduRefRes& Res, void* Owner)
{
    FSndToolLock Lock;
    const VOICE* Voice = (const VOICE*)Owner;
    return (uint32_t)(Voice->bPlayedByTools ? m_Instance.Renderer()->GetHwModuleIdHWStreamTool()
                                            : m_Instance.Renderer()->GetHwModuleId(Res.Get()));
}
