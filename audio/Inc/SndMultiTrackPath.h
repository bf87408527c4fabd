/*=============================================================================
    SndMultiTrackPath.h: the multitrack paths. One source reads the
    interleaved stream, the multitrack reader deals it to one branch per
    track, and each track has a fader of its own.

    - The plain path mixes the tracks (each resampled to the highest track
      frequency) and ends in a pitch shifter, a volume/pan and a fader.
    - The 3D path has no mixer: each track's fader is an output of its own,
      which the voice manager places as its own positioned voice.
    - The 3D looping path puts a latency-free transition on each output of
      a 3D path and restarts the shared stream when the tracks end.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndMixer.h"
#include "SndMultiTrack.h"
#include "SndPath.h"
#include "SndTransition.h"

// A multitrack's track count (the high half of its track-count word), or 0
// when that is not 2 to 11 or does not match its descriptor table.
uint32_t SND_fn_ulMultiTrackCount(const _tdstBlockResourceMem* Resource);

// Plain multitrack voice: the tracks are mixed down, so the voice layer sees a single output
// whatever the track count. The tools are held by pointer and made after construction, which is
// why the inline methods test a pointer before using it and do nothing, or answer null or -1,
// while the path is empty.
class OneShotMULTITRACKPath : public OneShotPath
{
public:
    // The base gets 1 because the mixer leaves one output; the 3D path passes its track count
    // instead.
    OneShotMULTITRACKPath() : OneShotPath(1) {}
    // Runs even on a path that was never built or whose creation stopped halfway, so RemovePath
    // has to accept null pointers and ids still at -1.
    ~OneShotMULTITRACKPath() override { RemovePath(); }

    void Pause() const override;
    void Resume() const override;
    // A seek is ignored: the position that GetPos reports does not move because of this call.
    void SetPos(SndReal) override {}
    // The fade acts on the mix as a whole through the final fader. The callback and its argument
    // are dropped, so a caller cannot learn from them that the fade has ended.
    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB, void (*)(void*), void*) override
    {
        if (m_pFinalFader)
            m_pFinalFader->StartFade(Duration, Curve, dB);
    }
    void InitFadeVolume(SndReal dB) override { if (m_pFinalFader) m_pFinalFader->InitFadeVolume(dB); }
    // The first branch answers for the whole path, since one stream feeds all the tracks. -1.0
    // means there is no branch to ask, so test for it before using the value as a time.
    float GetPos() override { return m_ppBranches && m_ppBranches[0] ? m_ppBranches[0]->GetPos() : -1.0f; }
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const override;
    // The output index is not looked at: any value yields the final fader, or null before it
    // exists.
    CTool* GetLastTool(uint32_t) const override { return m_pFinalFader; }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    // dB is 16.16 fixed point: -6 dB is passed as -6 x 65536 = -393216.
    void SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void GetFadeInfos(SND_tdstFadeInfo_* Info) override;
    void SetFadeInfos(SND_tdstFadeInfo_* Info) override { if (m_pFinalFader && Info) m_pFinalFader->SetFadeInfos(*Info); }
    bool PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;
    bool SetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;

    void RemovePath();
    uint32_t GetTrackCount() const { return m_ulTracks; }
    uint32_t GetMixingFrequency() const { return m_ulMixFrequency; }
    // Track is unsigned, so a negative number wraps to a huge one and fails the range test. With 4
    // tracks, 3 gives the last branch and 4 gives null.
    BranchPath* GetBranch(uint32_t Track) const { return Track < m_ulTracks && m_ppBranches ? m_ppBranches[Track] : nullptr; }
    TFader* GetTrackFader(uint32_t Track) const { return Track < m_ulTracks && m_ppFaders ? m_ppFaders[Track] : nullptr; }
    TVolPan* GetFinalVolPan() const { return m_pFinalVolPan; }
    TPitchShifter* GetFinalPitch() const { return m_pFinalPitch; }

    // The constructor cannot report a failure and leaves the path empty. The factory is a friend
    // so that it can reach the private build steps below, which answer with a bool.
    friend int32_t Create_OneShotMULTITRACKPath(OneShotPath**, const _SND_tdstToolSourceFormat&, _SND_tdstToolFormat*,
                                                const _tduRefRes&, _SoundParam*);

private:
    bool AllocateBuffers();
    bool CreateMultiTrackPath(const _tduRefRes& Resource);
    bool CreateSubPath();
    bool CreateBranchs();
    bool AddFader();
    bool ConnectAdder();
    bool AddFinalPitch();
    bool AddFinalVolume();
    bool AddFinalFader();
    bool AssociateTracks();
    void DesAssociateTracks();
    void InitMultiTrackParameters();
    void SetTrackStaticVolumes();
    void SetVolPan();
    void InitPublicSndParam(_SoundParam* Param);
    bool ConvertParam(_SoundParam* Param);
    void SetMaximumFrequency(const _tduRefRes& Resource);

    _SND_tdstToolSourceFormat m_stSourceFormat = {};
    CSource* m_pSource = nullptr;
    CSource* m_pNextSource = nullptr;
    TMultiTrack* m_pReader = nullptr;
    TPitchShifter* m_pFinalPitch = nullptr;
    TAdder* m_pMixer = nullptr;
    TVolPan* m_pFinalVolPan = nullptr;
    TFader* m_pFinalFader = nullptr;
    TFader** m_ppFaders = nullptr;
    BranchPath** m_ppBranches = nullptr;
    int32_t m_lSourceId = -1;
    int32_t m_lMixerId = -1;
    int32_t m_lPitchId = -1;
    int32_t m_lVolPanId = -1;
    int32_t* m_plFaderIds = nullptr;          // of the track fader in the mixer
    int32_t* m_plBranchIds = nullptr;         // of the branch in its track fader
    int32_t* m_plReaderIds = nullptr;         // of the reader in the branch
    // Upper bound of GetBranch and GetTrackFader: the branch and fader arrays must hold at least
    // this many entries whenever it is not 0.
    uint32_t m_ulTracks = 0;
    uint32_t m_ulAllocated = 0;
    // With tracks at 22050 and 44100 Hz this is 44100: the first track is resampled up and the
    // second keeps its rate.
    uint32_t m_ulMixFrequency = 0;
    int32_t* m_pbInit = nullptr;
    int32_t m_lChannelId = -1;
    _PrivateSoundParam m_stPrivate = { 0x10000, 0, SND_POSITION_PAN, 64, 0, 0 };
};

// Has as many outputs as tracks and no final tool shared by them, so calls that address the path
// as a whole have nothing to act on and are empty here. Volume and fades go through the calls that
// name a track.
class OneShotMULTITRACK3DPath : public OneShotPath
{
public:
    explicit OneShotMULTITRACK3DPath(uint32_t Tracks) : OneShotPath(Tracks), m_ulTracks(Tracks) {}
    ~OneShotMULTITRACK3DPath() override;

    void Pause() const override;
    void Resume() const override;
    void SetPos(SndReal) override {}
    // Does nothing and never calls the callback, so code that waits for it to release the voice
    // would wait forever. Use IndexedFadeTrack for a fade on one track.
    void StartFade(SndReal, _SND_tdeFadeType, SndReal, void (*)(void*), void*) override {}
    void InitFadeVolume(SndReal) override {}
    float GetPos() override;
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const override;
    // Here the index matters, unlike in the plain path: each output has its own fader. The answer
    // is null for an index past the last track or before the faders are made.
    CTool* GetLastTool(uint32_t Output) const override { return Output < m_ulTracks && m_ppFaders ? m_ppFaders[Output] : nullptr; }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    void SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    // Leaves the caller's record unwritten, so it must hold sensible values before the call.
    void GetFadeInfos(SND_tdstFadeInfo_*) override {}
    void SetFadeInfos(SND_tdstFadeInfo_*) override {}
    bool PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;
    // Always refuses: this path cannot be switched to another resource this way. Only the overload
    // without arguments restarts it, and that one is called on this class rather than through the
    // two-argument virtual.
    bool SetResource(const _SND_tdstToolSourceFormat&, const _tduRefRes&) override { return false; }

    // The restart of the path's own stream from its beginning.
    bool PreSetResource();
    bool SetResource();
    bool ResetOneTrack(uint32_t Track);
    void RemovePath();
    BranchPath* GetBranch(uint32_t Track) const { return Track < m_ulTracks && m_ppBranches ? m_ppBranches[Track] : nullptr; }

    friend int32_t Create_OneShotMULTITRACK3DPath(OneShotPath**, const _SND_tdstToolSourceFormat&, _SND_tdstToolFormat*,
                                                  const _tduRefRes&, _SoundParam*);

private:
    bool AllocateBuffers();
    bool CreateMultiTrack3DPath(const _tduRefRes& Resource);
    bool CreateBranchs();
    bool AddFader();
    bool AssociateTracks();
    void InitMultiTrackParameters();
    void SetTrackStaticVolumes();
    void SetVolPan(uint32_t Track);
    void ConvertParam(_SoundParam* Param, uint32_t Track, const char* PitchText);
    bool TrackInputFormat(uint32_t Track, _SND_tdstToolFormat* In) const;
    SndReal TrackVolume(uint32_t Track) const;

    _SND_tdstToolSourceFormat m_stSourceFormat = {};
    CSource* m_pSource = nullptr;
    CSource* m_pNextSource = nullptr;
    TMultiTrack* m_pReader = nullptr;
    TFader** m_ppFaders = nullptr;
    BranchPath** m_ppBranches = nullptr;
    int32_t m_lSourceId = -1;
    int32_t* m_plBranchIds = nullptr;
    int32_t* m_plReaderIds = nullptr;
    // Set by the constructor, before any array exists. An index below it therefore does not prove
    // that an entry is there, and the accessors test the array pointer as well.
    uint32_t m_ulTracks;
    int32_t* m_pbInit = nullptr;
    int32_t m_lChannelId = -1;
    // An array where the plain path keeps one record, because parameters arrive separately for
    // each output.
    _PrivateSoundParam* m_pstPrivate = nullptr;
    SndReal* m_prDynamic = nullptr;
    SndReal* m_prStatic = nullptr;
    _SND_tdstToolFormat* m_pstFormats = nullptr;
    int32_t* m_plAngleStates = nullptr;
};

// Wraps one 3D path and derives from CPath directly, so it cannot be passed where a OneShotPath is
// expected. The tracks share a stream but each output has its own transition, so a restart
// concerns all the tracks together.
class CMultitrack3DLoopingPath : public CPath
{
public:
    explicit CMultitrack3DLoopingPath(uint32_t Tracks) : CPath(Tracks), m_ulTracks(Tracks) {}
    ~CMultitrack3DLoopingPath() override;

    void Pause() const override;
    void Resume() const override;
    void SetPos(SndReal) override {}
    void StartFade(SndReal, _SND_tdeFadeType, SndReal, void (*)(void*), void*) override {}
    void InitFadeVolume(SndReal) override {}
    float GetPos() override;
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const override;
    // The outputs are the transitions, not the faders of the inner path. A voice attached to an
    // inner fader would bypass the transition that joins the end of the sound to its restart.
    CTool* GetLastTool(uint32_t Output) const override { return Output < m_ulTracks && m_ppTransitions ? m_ppTransitions[Output] : nullptr; }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    void SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void GetFadeInfos(SND_tdstFadeInfo_*) override {}
    void SetFadeInfos(SND_tdstFadeInfo_*) override {}

    OneShotMULTITRACK3DPath* GetSubPath() const { return m_pSubPath; }

    friend int32_t Create_Multitrack3DLoopingPath(CMultitrack3DLoopingPath**, _SND_tdstToolFormat*, const _tduRefRes&, _SoundParam*);

private:
    // A static callback receives a single pointer, so the track number and the path travel
    // together in one record. The records must stay at their address for as long as a transition
    // can still call back.
    struct FCallbackArg { uint32_t ulTrack; CMultitrack3DLoopingPath* pPath; };
    bool CreatePath();
    void DestroyPath();
    static void ImminentEndOfStreamingCallback(void* Arg);
    static void TransitionCallback(void* Arg);

    _SND_tdstToolSourceFormat m_stAttackFormat = {};
    _SND_tdstToolSourceFormat m_stLoopFormat = {};
    OneShotMULTITRACK3DPath* m_pSubPath = nullptr;
    TTransition** m_ppTransitions = nullptr;
    int32_t* m_plIds = nullptr;
    int32_t* m_pbLooping = nullptr;
    float m_fAttackDuration = 0.0f;
    _SoundParam* m_pstParams = nullptr;
    FCallbackArg* m_pstArgs = nullptr;
    uint32_t m_ulTracks;
    _SND_tdstToolFormat* m_pstFormats = nullptr;
    // An array beside the single m_bPrepared: the end is noted for each track, while the
    // preparation of the shared stream concerns the whole path.
    int32_t* m_pbImminent = nullptr;
    int32_t m_bPrepared = 0;
};

// Hands back the concrete class through Out, whereas the two one-shot factories hand back a
// OneShotPath.
int32_t Create_Multitrack3DLoopingPath(CMultitrack3DLoopingPath** Out, _SND_tdstToolFormat* Formats, const _tduRefRes& Resource,
                                       _SoundParam* Params);
