/*=============================================================================
    SndTheme.h: interactive music. A theme resource is an ordered list of
    parts (samples, multitracks or silences), some repeated or grouped, with
    a loop range, an optional outro and the rules for changing to another
    theme. Themes play on theme channels: one continuous transition voice
    per channel, on which themes follow each other part by part.

    - `CTheme` is one play of a theme resource: its parts unrolled into a
      flat list, and the play's bookkeeping. Its address is the theme
      handle of the play.
    - `CThemeChannel` decides the next part, switches themes when a part of
      the next theme is reached and fades multitrack tracks around a change.
    - `CThemeManager` owns the channels; every operation holds the tool
      section, the voice's two callbacks included.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndConfig.h"
#include "SndDispatch.h"
#include "SndWaveMarker.h"

// A theme's part record, its resource resolved when loaded.
struct _tdstThemePart
{
    enum { STORED_SIZE = 20 };
    _tduRefRes oRes;
    int32_t lMode;                     // 0 plain; else repeated, or the first of a repeated group
    int32_t group_end;                 // a repeated single part, or the last of a group
    int32_t lRepeat;
    uint32_t ulWord16;
};

// The loaded form of a theme resource (after the shared words). The part
// array is the loader's, freed when the resource is unloaded.
struct _tdstTypeThemeMem
{
    uint32_t ulWord24;
    uint32_t loop_start;
    uint32_t loop_count;              // 0: the looped range repeats for ever
    int32_t  fade_out_now;
    int32_t  transition_type;          // 3: cross-over at the same position
    _SND_tdeFadeType fade_in_type;
    _SND_tdeFadeType fade_out_type;
    const _tdstThemePart* pOutro;
    float    fLength;
    float    fLength2;
    uint32_t track_mask;
    SndReal  fade_in_duration;
    SndReal  fade_out_duration;
    _tdstThemePart* pParts;
    uint32_t part_count;
};

inline _tdstTypeThemeMem* SND_fn_pstThemeOf(const _tdstBlockResourceMem* Mem) { return (_tdstTypeThemeMem*)Mem->aData; }

enum { SND_THEME_CROSS_OVER = 3, SND_THEME_NO_START = 0xFFF };

/*-----------------------------------------------------------------------------
    Themes and their parts.
-----------------------------------------------------------------------------*/

class CThemePart
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    CThemePart(const _tduRefRes& Res, int32_t Index) : m_oRes(Res), m_lIndex(Index) {}
    const _tduRefRes& GetRefRes() const { return m_oRes; }
    int32_t GetIndex() const { return m_lIndex; }

private:
    _tduRefRes m_oRes;
    int32_t m_lIndex;                  // -1 for the outro
};

class CTheme
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    explicit CTheme(const _tduRefRes& Theme);
    ~CTheme();
    // False when building the part list ran out of memory.
    bool IsBuilt() const { return m_bBuilt != 0; }

    uint32_t GetNbPlayedPart() const { return m_ulPlayed; }
    void SetNbPlayedPart(uint32_t N) { m_ulPlayed = N < m_ulCount ? N : 0; }
    float GetPos() const { return m_fPos; }
    void SetCumulPos(float Pos) { m_fPos = Pos; }
    void SetPartOuttroToPlayed() { outro_played = 1; }
    bool IsOuttroPlayed() const { return outro_played != 0; }
    void SetPlaying(int32_t Playing) { m_bPlaying = Playing; }
    bool IsPlaying() const { return m_fPos != -2.0f; }
    uint32_t GetStartingPartIdx() const { return start_index; }
    void SetStartingPartIdx(uint32_t Index) { start_index = Index; }
    CThemePart* GetFirstPart() const { return m_ulCount ? m_ppParts[0] : nullptr; }
    CThemePart* GetOuttroPart() const { return m_pOutro; }
    int32_t GetTransitionType() const { return SND_fn_pstThemeOf(m_oTheme.Get())->transition_type; }
    const _tduRefRes& GetThemeRefRes() const { return m_oTheme; }
    uint32_t GetNbParts() const { return m_ulCount; }
    CThemePart* GetPart(uint32_t Position) const { return Position < m_ulCount ? m_ppParts[Position] : nullptr; }
    uint32_t GetLoopsDone() const { return loops_done; }
    void Stop() { m_bPlaying = 0; m_fPos = -2.0f; }
    // The part is one of this theme's (its outro included).
    bool Owns(const CThemePart* Part) const;

    CThemePart* GetNextPart(const CThemePart* Part) const;
    CThemePart* GetPartFromIdx(uint32_t Index, float& Pos) const;
    void EffectiveTransition(intptr_t Voice, const CThemePart* Reached, const CWaveMarkerParams& Markers);
    bool GetWaveMarkerOccurenceList(intptr_t Voice, const CWaveMarkerParams& Markers);

private:
    bool Add(const _tduRefRes& Res, int32_t Index);
    int32_t Find(const CThemePart* Part) const;
    float LengthBefore(uint32_t Position) const;

    _tduRefRes m_oTheme;
    CThemePart* m_pOutro = nullptr;
    CThemePart** m_ppParts = nullptr;   // in playing order
    uint32_t m_ulCount = 0;
    uint32_t m_ulCapacity = 0;
    float    m_fPos = 0.0f;              // -1 unknown, -2 stopped
    int32_t  outro_played = 0;
    int32_t  m_bPlaying = 0;
    uint32_t m_ulPlayed = 0;
    uint32_t loops_done = 0;
    uint32_t start_index = SND_THEME_NO_START;
    int32_t  m_bBuilt = 0;
};

/*-----------------------------------------------------------------------------
    Channels and their manager.
-----------------------------------------------------------------------------*/

enum _eThemeChannelState
{
    THEME_CHANNEL_NEW = 1,
    THEME_CHANNEL_NEXT_PART = 2,
    THEME_CHANNEL_NEXT_THEME = 3,
    THEME_CHANNEL_OUTRO = 4,
    THEME_CHANNEL_CROSS_OVER = 5,
    THEME_CHANNEL_FINISHED = 6,
};

class CThemeChannel
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    explicit CThemeChannel(int32_t Id) : m_lId(Id) {}
    ~CThemeChannel();

    void SetNextTheme(CTheme* Theme, _SoundParam* Param);
    intptr_t Play(_SoundParam* Param, int32_t A, int32_t B, const HURALFXCHAININFO& Fx);
    CThemePart* GetNextPart(_eThemeChannelState& Out);
    void TransitToNextPart();
    void EffectiveTransition();
    void StartFadeOut();
    void StartFadeIn();
    void SynchroTheme();
    void Stop(CTheme* Theme);
    void Pause();
    void Resume();
    bool SetParam(CTheme* Theme, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
    bool IsThemePlaying(CTheme* Theme, const CWaveMarkerParams& Markers);
    float GetPosTheme(CTheme* Theme);
    bool CanDelete() const { return !m_pTheme && !next_theme && m_ulOldCount == 0; }
    bool IsThemeUsed(const CTheme* Theme) const;
    bool GetWaveMarkerOccurenceList(const CWaveMarkerParams& Markers);
    int32_t GetId() const { return m_lId; }
    _eThemeChannelState GetState() const { return m_eState; }
    void SetImminent() { m_bImminent = 1; }
    bool IsImminent() const { return m_bImminent != 0; }

    // For inspection.
    intptr_t GetVoice() const { return m_hVoice; }
    CTheme* GetCurrentTheme() const { return m_pTheme; }
    CTheme* GetNextTheme() const { return next_theme; }
    CTheme* GetPlayingTheme() const { return playing_theme; }
    CThemePart* GetCurrentPart() const { return current_part; }
    CThemePart* GetLastPart() const { return last_part; }
    uint32_t GetQueueCount() const { return m_ulQueueCount; }
    bool IsFadeInPending() const { return fade_in_pending != 0; }
    bool IsFadeOutPending() const { return fade_out_pending != 0; }

private:
    struct _stPartInfo { CThemePart* pPart; CTheme* pTheme; };

    void MoveToOld(CTheme* Theme);
    bool IsOld(const CTheme* Theme) const;
    void RemoveOld(const CTheme* Theme);
    void RemoveQueueOf(const CTheme* Theme);
    bool PushQueue(CThemePart* Part, CTheme* Theme);
    void DeleteOldTheme(CTheme* Theme);
    void FadeMaskedTracks(SndReal Duration);
    SndReal RemainingOfPart() const;
    const _tdstBlockResourceMem* CurrentMultitrack() const;

    _eThemeChannelState m_eState = THEME_CHANNEL_NEW;
    intptr_t m_hVoice = -1;
    int32_t  m_lId;
    float    cumul_pos = 0.0f;
    CTheme*  m_pTheme = nullptr;
    CTheme*  playing_theme = nullptr;
    CTheme*  next_theme = nullptr;
    CTheme** old_themes = nullptr;               // replaced or stopped, awaiting deletion
    uint32_t m_ulOldCount = 0;
    uint32_t m_ulOldCapacity = 0;
    CThemePart* last_part = nullptr;
    CThemePart* current_part = nullptr;
    _stPartInfo* m_pstQueue = nullptr;        // handed to the voice, [0] the oldest
    uint32_t m_ulQueueCount = 0;
    uint32_t m_ulQueueCapacity = 0;
    int32_t  fade_out_pending = 0;
    int32_t  fade_in_pending = 0;
    int32_t  fade_out_held = 0;
    int32_t  m_bImminent = 0;
    CWaveMarkerParams m_stMarkers = { (void*)-1, nullptr };
};

class CThemeManager
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    ~CThemeManager();

    CTheme* PlayTheme(int32_t channel_id, const _tduRefRes& Res, _SoundParam* Param, int32_t A, int32_t B, const HURALFXCHAININFO& Fx);
    void StopTheme(CTheme* Theme);
    void PauseTheme(CTheme* Theme);
    void ResumeTheme(CTheme* Theme);
    void SynchroTheme();
    bool IsThemePlaying(CTheme* Theme, const CWaveMarkerParams& Markers);
    bool GetWaveMarkerOccurenceList(CTheme* Theme, const CWaveMarkerParams& Markers);
    bool SetParam(CTheme* Theme, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
    float GetPosTheme(CTheme* Theme);
    CThemeChannel* FindThemeChannelById(int32_t Id) const;
    CThemeChannel* FindThemeChannelByTheme(const CTheme* Theme) const;
    void CleanThemeChannelList();
    uint32_t GetChannelCount() const { return m_ulCount; }

    static void ImminentTransitionCallBack(void* Channel);
    static void EffectiveTransitionCallBack(void* Channel);

private:
    struct FNode { CThemeChannel* pChannel; FNode* pNext; FNode* pPrev; };
    bool AddHead(CThemeChannel* Channel);
    void Remove(FNode* Node);
    FNode* NodeOf(const CThemeChannel* Channel) const;
    bool IsLive(const CThemeChannel* Channel) const { return NodeOf(Channel) != nullptr; }

    FNode* m_pHead = nullptr;
    FNode* m_pTail = nullptr;
    uint32_t m_ulCount = 0;
};

extern CThemeManager* g_pThemeManager;

/*-----------------------------------------------------------------------------
    The kind's entry points (the theme handle is the `CTheme`).
-----------------------------------------------------------------------------*/

intptr_t SND_fn_lPlayTheme(int32_t channel_id, const _tduRefRes& Res, _SoundParam* Param, int32_t A, int32_t B, const HURALFXCHAININFO& Fx);
bool  SND_fn_bSetParamTheme(void* Theme, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx);
bool  SND_fn_bTestIsPlayingTheme(void* Theme, const CWaveMarkerParams& Markers);
void  SND_fn_vGetWaveMarkerOccurenceListTheme(void* Theme, const CWaveMarkerParams& Markers);
void  SND_fn_vStopTheme(void* Theme);
void  SND_fn_vPauseTheme(void* Theme);
void  SND_fn_vResumeTheme(void* Theme);
float SND_fn_fGetPosTheme(void* Theme);
float SND_fn_fGetLengthTheme(const _tduRefRes& Res);
bool  SND_fn_bLoadResBinaryTheme(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
bool  SND_fn_vConvertResDiskToMemTheme(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
void  SND_fn_vUnLoadResBinaryTheme(_tdstBlockResourceMem* Mem);
bool  CheckTheme(const _tdstBlockResourceMem* Mem);
void  SND_fn_vInitTheme();
void  SND_fn_vDesInitTheme();
void  SND_fn_vSynchroTheme();
// The first part of a theme resource, null when it has none.
const _tdstBlockResourceMem* SND_fn_pstGetFirstPartOfTheme(const _tdstBlockResourceMem* Theme);
