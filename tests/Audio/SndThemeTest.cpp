// Interactive music: themes unrolled into parts, their load checks, theme
// channels handing parts to their voice, and the theme path's switches.
#include "SndMusicFixture.h"

#include <map>

using namespace SndData;

// A resource record made in place: a silence of a given length, or any kind.
struct FPartRes
{
    _tdstBlockResourceMem Mem = {};
    // The default Id is the same for every part, so the tests tell parts apart by the address of
    // Mem and not by editor id. The duration matters for a silence; a test that passes another
    // type fills in that type's own fields afterwards.
    explicit FPartRes(float Seconds, uint32_t Type = SND_RES_SILENCE, uint32_t Id = 0x10001)
    {
        Mem.ulEditorId = Id;
        Mem.eType = Type;
        Mem.bLoaded = 1;
        SND_fn_pstSilenceOf(&Mem)->fDuration = Seconds;
    }
    _tduRefRes Ref() { return _tduRefRes(&Mem); }
};

// A theme resource made in place over part records.
struct FMemTheme
{
    _tdstBlockResourceMem Mem = {};
    std::vector<_tdstThemePart> Parts;
    // A LoopCount of 0 means endless. Outro is an index into the records, with -1 for none, and is
    // turned into a pointer into Parts, since the theme code expects the outro to be one of the
    // records in memory. Parts is a copy, so the caller may pass a temporary list.
    FMemTheme(const std::vector<_tdstThemePart>& Records, uint32_t LoopStart = 0, uint32_t LoopCount = 1, int32_t Outro = -1)
        : Parts(Records)
    {
        Mem.ulEditorId = 0x20001;
        Mem.eType = SND_RES_THEME;
        Mem.bLoaded = 1;
        _tdstTypeThemeMem* T = SND_fn_pstThemeOf(&Mem);
        T->pParts = Parts.data();
        T->part_count = (uint32_t)Parts.size();
        T->loop_start = LoopStart;
        T->loop_count = LoopCount;
        T->pOutro = Outro < 0 ? nullptr : &Parts[Outro];
    }
    // The resource holds raw pointers into Parts; a copied object would still point at the vector
    // of the one it was copied from.
    FMemTheme(const FMemTheme&) = delete;
    _tduRefRes Ref() { return _tduRefRes(&Mem); }
};

// After the reference come the flags that open and close a group, then the repeat count. The count
// that matters for a group is the one on its opening record, so a part repeated alone is a group
// that opens and closes on the same record.
static _tdstThemePart Plain(FPartRes& R) { return { R.Ref(), 0, 0, 1, 0 }; }
static _tdstThemePart Repeated(FPartRes& R, int32_t Times) { return { R.Ref(), 1, 1, Times, 0 }; }
static _tdstThemePart GroupStart(FPartRes& R, int32_t Times) { return { R.Ref(), 1, 0, Times, 0 }; }
static _tdstThemePart GroupEnd(FPartRes& R) { return { R.Ref(), 0, 1, 1, 0 }; }

// Zero filling gives a volume of 0 dB, but pitch and pan need real values: 0x10000 is the normal
// speed and 64 the centre. The starting part must be set as well, because 0 would read as an index
// rather than as no request.
static _SoundParam Flat()
{
    _SoundParam P = {};
    P.rPitch = 0x10000;
    P.ucPan = 64;
    P.ulFlags = SND_PARAM_2D;
    P.pObjectType = (void*)-1;
    P.ulStartingPart = SND_THEME_NO_START;
    return P;
}

class SndThemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Host.bVoices);
        fn_v_updateStreamBuffer();
        // Puts every voice slot in the same state, so that nothing a former test left there can
        // hold back a new theme.
        for (tdstVoiceSnd& Slot : voice_snd)
            Slot = { 1, 0, 0, -1, nullptr, 0 };
        SND_fn_vInitTheme();
        // Letters come from the distance between members, so A, B and C must stay declared in a
        // row. O would be next and get 'D'; the 14 gives it 'O' instead.
        for (FPartRes* R : { &A, &B, &C, &O })
            Names[R->Ref().Get()] = (char)('A' + (R == &O ? 14 : R - &A));
    }
    // Runs before the members are destroyed, so the themes let go of their parts while the host
    // and the part records still exist.
    void TearDown() override { SND_fn_vDesInitTheme(); }
    // Spells the unrolled list with one letter per part. Indices gets the matching record numbers
    // as digits, which line up with the letters as long as a theme has at most ten records.
    std::string Letters(const CTheme& Theme, std::string* Indices = nullptr)
    {
        std::string Out;
        for (uint32_t I = 0; I < Theme.GetNbParts(); I++)
        {
            Out += Names[Theme.GetPart(I)->GetRefRes().Get()];
            if (Indices)
                *Indices += std::to_string(Theme.GetPart(I)->GetIndex());
        }
        return Out;
    }
    char Name(const CThemePart* Part) { return Part ? Names[Part->GetRefRes().Get()] : '-'; }
    // Mixes one stereo block as the engine would, with the sound lock held until the end of the
    // scope. At 32000 Hz, 512 frames are 16 ms, which is the time unit behind the loop limits in
    // the tests below.
    void Block(uint32_t Frames = 512)
    {
        std::vector<int16_t> Out(2 * Frames);
        FSndSoundLock Lock;
        GetDataGCR(Out.data(), Frames);
    }
    FSndEngineHost Host;
    HURALFXCHAININFO Fx;
    FPartRes A{ 2.0f }, B{ 3.0f }, C{ 0.5f }, O{ 1.0f };
    std::map<const _tdstBlockResourceMem*, char> Names;
};

/*-----------------------------------------------------------------------------
    Themes unrolled.
-----------------------------------------------------------------------------*/

TEST_F(SndThemeTest, PartsUnrollRepeatsGroupsAndPasses)
{
    struct FCase
    {
        std::vector<_tdstThemePart> Records;
        uint32_t LoopStart, LoopCount;
        const char* Parts;
        const char* Indices;
    };
    // Indices are record numbers, not places in the unrolled list, so repeats of B all show 1.
    // With loop start 1 and three passes, A plays once and BC three times. A count of 0 unrolls a
    // single pass, and GetNextPart does the looping.
    const FCase Cases[] = {
        { { Plain(A), Repeated(B, 3) }, 0, 1, "ABBB", "0111" },
        { { GroupStart(A, 2), Plain(B), GroupEnd(C) }, 0, 1, "ABCABC", "012012" },
        { { Plain(A), Plain(B), Plain(C) }, 1, 3, "ABCBCBC", "0121212" },
        { { Plain(A), Plain(B), Plain(C) }, 1, 0, "ABC", "012" },
    };
    for (const FCase& Case : Cases)
    {
        FMemTheme Res(Case.Records, Case.LoopStart, Case.LoopCount);
        CTheme Theme(Res.Ref());
        ASSERT_TRUE(Theme.IsBuilt());
        std::string Indices;
        EXPECT_EQ(Letters(Theme, &Indices), Case.Parts);
        EXPECT_EQ(Indices, Case.Indices);
    }
    // Endless: the part after the last is the one at the loop start; a
    // counted theme ends there.
    FMemTheme Endless({ Plain(A), Plain(B), Plain(C) }, 1, 0);
    CTheme Loop(Endless.Ref());
    EXPECT_EQ(Loop.GetNextPart(Loop.GetPart(2)), Loop.GetPart(1));
    FMemTheme Once({ Plain(A), Plain(B) }, 0, 1, 1);
    CTheme Counted(Once.Ref());
    EXPECT_EQ(Counted.GetNextPart(Counted.GetPart(1)), nullptr);
    EXPECT_EQ(Counted.GetNextPart(Counted.GetOuttroPart()), nullptr);
    // The outro is a separate part even though its record is also in the list here: record 1 gives
    // a list part with index 1 and an outro with index -1.
    EXPECT_EQ(Counted.GetOuttroPart()->GetIndex(), -1);
    // An unloaded record is skipped.
    C.Mem.bLoaded = 0;
    FMemTheme Holes({ Plain(A), Plain(C), Plain(B) });
    CTheme Skipped(Holes.Ref());
    EXPECT_EQ(Letters(Skipped), "AB");
}

// Records repeated zero times add nothing; a large loop count over them must
// not keep the sound section busy for billions of empty passes.
TEST_F(SndThemeTest, PassesThatAddNoPartEndTheUnrolling)
{
    std::vector<_tdstThemePart> Tail = { Plain(A) };
    // Alternates -5 and 0, as a negative count must add nothing, just like zero. The loop starts
    // at record 1, so A stays outside it and each pass covers nothing but these 32 records.
    for (int I = 0; I < 32; I++)
        Tail.push_back(Repeated(B, I % 2 ? 0 : -5));
    struct FCase
    {
        std::vector<_tdstThemePart> Records;
        uint32_t LoopStart;
        const char* Parts;
    };
    // In the second case the group's count of 0 also leaves out B and C, although their own counts
    // are 1.
    const FCase Cases[] = {
        { Tail, 1, "A" },
        { { GroupStart(A, 0), Plain(B), GroupEnd(C) }, 0, "" },
    };
    for (const FCase& Case : Cases)
    {
        FMemTheme Res(Case.Records, Case.LoopStart, 0xFFFFFFFFu);
        CTheme Theme(Res.Ref());
        EXPECT_EQ(Letters(Theme), Case.Parts);
    }
}

TEST_F(SndThemeTest, PositionsAddThePartLengths)
{
    FMemTheme Res({ Plain(A), Plain(B), Plain(C) });
    CTheme Theme(Res.Ref());
    float Pos = 0.0f;
    // Pos receives the summed length of the parts before the index: for part 1 that is A alone,
    // 2.0 s.
    EXPECT_EQ(Theme.GetPartFromIdx(1, Pos), Theme.GetPart(1));
    EXPECT_FLOAT_EQ(Pos, 2.0f);
    Pos = 0.0f;
    EXPECT_EQ(Theme.GetPartFromIdx(7, Pos), Theme.GetPart(0));          // beyond the list: the first
    EXPECT_FLOAT_EQ(Pos, 0.0f);
    // The part passed is the one that has just ended, so the position moves to the start of the
    // next: 2.0 after A, then 2.0 + 3.0 = 5.0 after B.
    Theme.EffectiveTransition(-1, Theme.GetPart(0), { (void*)-1, nullptr });
    EXPECT_FLOAT_EQ(Theme.GetPos(), 2.0f);
    EXPECT_EQ(Theme.GetNbPlayedPart(), 1u);
    Theme.EffectiveTransition(-1, Theme.GetPart(1), { (void*)-1, nullptr });
    EXPECT_FLOAT_EQ(Theme.GetPos(), 5.0f);
    Theme.EffectiveTransition(-1, Theme.GetPart(2), { (void*)-1, nullptr });
    EXPECT_FLOAT_EQ(Theme.GetPos(), -2.0f);                             // the last part without outro: ended
    EXPECT_FALSE(Theme.IsPlaying());

    // A part of unknown length makes every later position unknown.
    FPartRes Unknown(0.0f, SND_RES_SEQUENCE);
    SND_fn_pstSequenceOf(&Unknown.Mem)->fLength = -1.0f;
    FMemTheme Blind({ Plain(A), _tdstThemePart{ Unknown.Ref(), 0, 0, 1, 0 }, Plain(B), Plain(C) });
    CTheme Later(Blind.Ref());
    Pos = 0.0f;
    Later.GetPartFromIdx(3, Pos);
    EXPECT_FLOAT_EQ(Pos, -1.0f);
    // Three of the four parts have ended, so the theme is still running; its position is -1 for
    // unknown, not the -2 that marks an ended theme.
    for (uint32_t I = 0; I < 3; I++)
        Later.EffectiveTransition(-1, Later.GetPart(I), { (void*)-1, nullptr });
    EXPECT_FLOAT_EQ(Later.GetPos(), -1.0f);
}

/*-----------------------------------------------------------------------------
    Loading from a bank.
-----------------------------------------------------------------------------*/

TEST_F(SndThemeTest, BankThemesAreCheckedAtLoad)
{
    FBank Bank;
    std::string Extra;
    Bank.Resources = { SilenceResource(0x500, 0.1f), SilenceResource(0x501, 0.2f), SilenceResource(0x502, 0.3f),
                       FResource(0x503, SND_RES_SEQUENCE) };
    FTheme Ok;
    // Parts name resources by their place in Bank.Resources: 0 is silence 0x500, and 3, used
    // further down, is the sequence 0x503, a type that themes refuse.
    Ok.Parts = { { 0 }, { 1 }, { 2 } };
    Ok.OutroRecord = 2;
    FTheme LoopPastEnd;
    LoopPastEnd.Parts = { { 0 }, { 1 } };
    // With two parts the last valid loop start is 1, so 2 is the first value out of range.
    LoopPastEnd.LoopStart = 2;
    FTheme OpenGroup;
    // The first record opens a group of two passes, and no record closes it.
    OpenGroup.Parts = { { 0, 1, 0, 2 }, { 1 } };
    FTheme Sequence;
    Sequence.Parts = { { 0 }, { 3 } };
    FTheme OutroAside;
    OutroAside.Parts = { { 0 }, { 1 } };
    // An outro is stored as an offset and must fall exactly on a record of the theme's own list;
    // 10 does not.
    OutroAside.OutroOffset = 10;
    FTheme Empty;
    Bank.Resources.push_back(Ok.Resource(0x600, Extra));
    Bank.Resources.push_back(LoopPastEnd.Resource(0x601, Extra));
    Bank.Resources.push_back(OpenGroup.Resource(0x602, Extra));
    Bank.Resources.push_back(Sequence.Resource(0x603, Extra));
    Bank.Resources.push_back(OutroAside.Resource(0x604, Extra));
    Bank.Resources.push_back(Empty.Resource(0x605, Extra));
    // Starts as a copy of the valid theme, so the moved part list is the one thing wrong with it.
    FResource Outside = Ok.Resource(0x606, Extra);
    Outside.Words[3] = 0xFFFFFFF0u;
    Bank.Resources.push_back(Outside);
    // Taken after the last Resource call, since those calls build up Extra with the part lists.
    Bank.Extra = Extra;
    Host.WriteBank("Music", Bank);
    FProject Project;
    Project.Sets = { { "Music", { "Music" } } };
    Host.WriteProject("Game", Project);
    ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
    ASSERT_NE(SND_fn_hLoadBankSetASync("Music", SND_E_ASYNC_LOAD_IMMEDIATE), nullptr);
    Host.StepUntilIdle();

    const _tdstBlockResourceMem* Theme = SND_fn_pstGetResFromEdIdSnd(0x600);
    ASSERT_NE(Theme, nullptr);
    EXPECT_TRUE(SND_fn_bIsResourceLoadedSnd(Theme));
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(Theme);
    ASSERT_EQ(T->part_count, 3u);
    EXPECT_EQ(T->pParts[0].oRes.Get(), SND_fn_pstGetResFromEdIdSnd(0x500));
    EXPECT_EQ(T->pOutro, &T->pParts[2]);
    // The faulty themes are refused one by one: 0x600 in the same bank has loaded normally.
    for (uint32_t Id : { 0x601u, 0x602u, 0x603u, 0x604u, 0x605u, 0x606u })
        EXPECT_FALSE(SND_fn_bIsResourceLoadedSnd(SND_fn_pstGetResFromEdIdSnd(Id))) << std::hex << Id;
    EXPECT_TRUE(Host.Errors.Has("29: \nTheme resource only accept TYPE_SAMPLE, TYPE_MULTITRACK or TYPE_SILENCE as a part."));
    EXPECT_TRUE(Host.Errors.Has("29: \nThe Theme have no part\n"));
    EXPECT_TRUE(Host.Errors.Has("Outro of theme resource 0x604 is not a record of its part list."));
    EXPECT_TRUE(Host.Errors.Has("Part list of theme resource 0x606 lies outside its bank's data."));

    // A theme whose part was unloaded is not played.
    _tdstBlockResourceMem* Part = SND_fn_pstGetResFromEdIdSnd(0x501);
    Part->bLoaded = 0;
    _SoundParam P = Flat();
    EXPECT_EQ(SND_fn_lPlayTheme(1, _tduRefRes(const_cast<_tdstBlockResourceMem*>(Theme)), &P, 0, 0, Fx), -1);
    EXPECT_TRUE(Host.Errors.Has("8: One or more parts of Theme is not loaded."));
    Part->bLoaded = 1;
    EXPECT_TRUE(SND_fn_bDesInitDataLoadSnd());
}

/*-----------------------------------------------------------------------------
    Channels, through the voice and the mix.
-----------------------------------------------------------------------------*/

TEST_F(SndThemeTest, ChannelHandsEveryPartThenTheOutroThenFinishes)
{
    FMemTheme Res({ Plain(A), Plain(B), Plain(C), Plain(O) }, 0, 1, 3);
    Res.Mem.ulEditorId = 0x20001;
    SND_fn_pstThemeOf(&Res.Mem)->part_count = 3;          // O only as the outro
    _SoundParam P = Flat();
    const intptr_t Handle = SND_fn_lPlayTheme(4, Res.Ref(), &P, 0, 0, Fx);
    ASSERT_NE(Handle, -1);
    CTheme* Theme = (CTheme*)Handle;
    CThemeChannel* Channel = g_pThemeManager->FindThemeChannelByTheme(Theme);
    ASSERT_NE(Channel, nullptr);
    EXPECT_EQ(Channel->GetId(), 4);
    std::string Handed(1, Name(Channel->GetCurrentPart()));
    std::string Heard(1, Name(Channel->GetLastPart()));
    // The parts and the outro last 2 + 3 + 0.5 + 1 = 6.5 s, and 800 blocks are 12.8 s, so the
    // limit is reached only if the channel never finishes.
    for (int I = 0; I < 800 && Channel->GetState() != THEME_CHANNEL_FINISHED; I++)
    {
        Block();
        // Adds a letter when the handed part changes. Each part lasts many blocks, so polling once
        // per block misses none, but two equal neighbours would show as one letter.
        if (Name(Channel->GetCurrentPart()) != Handed.back())
            Handed += Name(Channel->GetCurrentPart());
    }
    EXPECT_EQ(Handed, "ABCO");
    EXPECT_EQ(Channel->GetState(), THEME_CHANNEL_FINISHED);
    // The outro is heard, then the theme has ended.
    for (int I = 0; I < 200 && Theme->IsPlaying(); I++)
        Block();
    EXPECT_FLOAT_EQ(Theme->GetPos(), -2.0f);
    EXPECT_FALSE(SND_fn_bTestIsPlayingTheme(Theme, { (void*)-1, nullptr }));
    EXPECT_EQ(g_pThemeManager->GetChannelCount(), 0u);
}

TEST_F(SndThemeTest, NextThemeFollowsTheCurrentPartOnTheSameVoice)
{
    // T is endless, so it cannot end by itself; whatever takes it off the channel is the change of
    // theme.
    FMemTheme TRes({ Plain(A), Plain(B) }, 0, 0);
    FMemTheme URes({ Plain(C) }, 0, 1);
    URes.Mem.ulEditorId = 0x20002;
    _SoundParam P = Flat();
    CTheme* T = (CTheme*)SND_fn_lPlayTheme(5, TRes.Ref(), &P, 0, 0, Fx);
    ASSERT_NE((intptr_t)T, -1);
    const uint32_t Voices = SndManager::m_Instance.VoiceCount();
    // 20 blocks are 0.32 s, well within the 2 s of A, so the next theme arrives while T's first
    // part is still playing.
    for (int I = 0; I < 20; I++)
        Block();
    CTheme* U = (CTheme*)SND_fn_lPlayTheme(5, URes.Ref(), &P, 0, 0, Fx);
    ASSERT_NE((intptr_t)U, -1);
    CThemeChannel* Channel = g_pThemeManager->FindThemeChannelByTheme(U);
    ASSERT_EQ(Channel, g_pThemeManager->FindThemeChannelByTheme(T));
    EXPECT_EQ(Channel->GetNextTheme(), U);
    EXPECT_EQ(SndManager::m_Instance.VoiceCount(), Voices);          // no second voice
    // A third theme replaces U before the change: U stops without playing.
    FMemTheme VRes({ Plain(B) }, 0, 1);
    CTheme* V = (CTheme*)SND_fn_lPlayTheme(5, VRes.Ref(), &P, 0, 0, Fx);
    EXPECT_EQ(Channel->GetNextTheme(), V);
    EXPECT_FALSE(SND_fn_bTestIsPlayingTheme(U, { (void*)-1, nullptr }));
    // V's first part follows A; V plays once it is heard.
    std::string Handed(1, Name(Channel->GetCurrentPart()));
    // The change waits for the rest of A, under 2 s; 400 blocks give 6.4 s.
    for (int I = 0; I < 400 && Channel->GetPlayingTheme() != V; I++)
    {
        Block();
        if (Name(Channel->GetCurrentPart()) != Handed.back())
            Handed += Name(Channel->GetCurrentPart());
    }
    EXPECT_EQ(Handed, "AB");
    EXPECT_EQ(Channel->GetPlayingTheme(), V);
    EXPECT_EQ(Channel->GetCurrentTheme(), V);
    EXPECT_FALSE(T->IsPlaying());
    EXPECT_FALSE(SND_fn_bTestIsPlayingTheme(T, { (void*)-1, nullptr }));
    EXPECT_TRUE(SND_fn_bTestIsPlayingTheme(V, { (void*)-1, nullptr }));
    // A theme on channel -1 always gets a channel of its own.
    CTheme* W = (CTheme*)SND_fn_lPlayTheme(-1, URes.Ref(), &P, 0, 0, Fx);
    ASSERT_NE((intptr_t)W, -1);
    EXPECT_NE(g_pThemeManager->FindThemeChannelByTheme(W), Channel);
    SND_fn_vStopTheme(W);
    SND_fn_vStopTheme(V);
    EXPECT_EQ(g_pThemeManager->GetChannelCount(), 0u);
}

/*-----------------------------------------------------------------------------
    The theme path.
-----------------------------------------------------------------------------*/

static std::vector<std::pair<char, uint32_t>> GCalls;
// Frames pulled so far, which the callbacks record as their time. It is static, like GCalls,
// because the callbacks are plain function pointers and cannot capture; each test that uses the
// two must clear them first.
static uint32_t GFrames = 0;

TEST_F(SndThemeTest, OneOutputThemePathSwitchesWithoutAGapAndTellsTwice)
{
    GCalls.clear();
    GFrames = 0;
    ThemePath::SetImminentTransitionCallback([](void*) { GCalls.push_back({ 'I', GFrames }); });
    ThemePath::SetEffectiveTransitionCallback([](void*) { GCalls.push_back({ 'E', GFrames }); });
    const _SND_tdstToolFormat Format = { 1, 16, 2, 32000 };
    _SoundParam P = Flat();
    FPartRes First(1.0f), Second(1.0f);
    ThemePath* Path = nullptr;
    // No next part is given at creation. The test supplies it when the imminent callback arrives,
    // which has to happen before the 32000 frames of the first part run out.
    ASSERT_EQ(Create_ThemePath(&Path, &Format, First.Ref(), _tduRefRes(), &P, 1), 0);
    std::vector<int16_t> Out(1024);
    bool Queued = false;
    int32_t Answer = C_OK;
    for (int I = 0; I < 200 && Answer != C_STOPPED; I++)
    {
        _SND_tdstToolBufferSample Request = { 512, Out.data() };
        uint32_t Got = 0;
        Answer = Path->GetLastTool(0)->GetDataSample(&Request, &Got, nullptr);
        // Two parts of 1 s make 64000 frames. Up to there every request must be filled completely,
        // including the one that spans the switch.
        if (GFrames < 64000)
        {
            EXPECT_EQ(Got, 512u) << GFrames;                 // no gap at the switch
        }
        GFrames += Got;
        // Comes after GFrames has grown, so a callback delivered here is stamped with the current
        // block included.
        SndManager::SendCallback();
        if (!Queued && !GCalls.empty())
        {
            EXPECT_TRUE(Path->SetNextTransition(Second.Ref()));
            Queued = true;
        }
    }
    ASSERT_GE(GCalls.size(), 2u);
    EXPECT_EQ(GCalls[0].first, 'I');
    EXPECT_LT(GCalls[0].second, 32000u);
    EXPECT_EQ(GCalls[1].first, 'E');                          // announced once, heard 0.25 s after the switch
    // The switch is at 32000 frames and 0.25 s is 8000 more; the tolerance is one block, the step
    // at which callbacks are observed.
    EXPECT_NEAR((double)GCalls[1].second, 32000 + 8000, 512);
    EXPECT_EQ(Path->GetPreviousPart().Get(), &Second.Mem);   // the second part ended the theme
    Destroy_Path((CPath**)&Path);
    SND_fn_vInitTheme();
}

TEST_F(SndThemeTest, WithoutAnImminentCallbackTheThemeStopsAtTheEnd)
{
    ThemePath::SetImminentTransitionCallback(nullptr);
    const _SND_tdstToolFormat Format = { 1, 16, 2, 32000 };
    _SoundParam P = Flat();
    FPartRes First(0.5f), Second(1.0f);
    ThemePath* Path = nullptr;
    // Second is given as the next part from the start, yet the total stays at the 0.5 s of the
    // first, 16000 frames: without the callback even a known next part is not played.
    ASSERT_EQ(Create_ThemePath(&Path, &Format, First.Ref(), Second.Ref(), &P, 1), 0);
    std::vector<int16_t> Out(1024);
    uint32_t Frames = 0;
    int32_t Answer = C_OK;
    for (int I = 0; I < 100 && Answer != C_STOPPED; I++)
    {
        _SND_tdstToolBufferSample Request = { 512, Out.data() };
        uint32_t Got = 0;
        Answer = Path->GetLastTool(0)->GetDataSample(&Request, &Got, nullptr);
        Frames += Got;
    }
    EXPECT_EQ(Answer, C_STOPPED);
    EXPECT_NEAR(Frames, 16000u, 16);                           // the first part only
    EXPECT_TRUE(Path->GetCurrentPart().IsNull());
    Destroy_Path((CPath**)&Path);
    SND_fn_vInitTheme();
}

TEST_F(SndThemeTest, ThreeOutputThemeIsHeardOnceEveryOutputHasSwitchedAndAFadeEndsIt)
{
    GCalls.clear();
    GFrames = 0;
    ThemePath::SetImminentTransitionCallback([](void*) { GCalls.push_back({ 'I', GFrames }); });
    ThemePath::SetEffectiveTransitionCallback([](void*) { GCalls.push_back({ 'E', GFrames }); });
    // Three 3D tracks ending at 0.5, 0.6 and 0.7 s; the next part's are long.
    std::vector<FPcmTrack> Short(3), Long(3);
    for (uint32_t T = 0; T < 3; T++)
    {
        Short[T].Mode = Long[T].Mode = 0;
        Short[T].Frames = 16000 + 3200 * T;
        Long[T].Frames = 64000;
    }
    FMultiTrack X(Short), Y(Long, 9, false, 16);          // chunks that fit the stream's ring
    X.Stream(Host, "X.mtt");
    Y.Stream(Host, "Y.mtt");
    FStreamToc Toc({ "X.mtt", "Y.mtt" });
    ASSERT_TRUE(X.Load());
    ASSERT_TRUE(Y.Load());
    const _SND_tdstToolFormat Formats[3] = { { 1, 16, 2, 32000 }, { 1, 16, 2, 32000 }, { 1, 16, 2, 32000 } };
    _SoundParam Params[3] = { Flat(), Flat(), Flat() };
    ThemePath* Path = nullptr;
    ASSERT_EQ(Create_ThemePath(&Path, Formats, X.Ref(), _tduRefRes(), Params, 3), 0);
    std::vector<int16_t> Out(1024);
    bool Queued = false;
    for (int I = 0; I < 200 && GFrames < 48000; I++)
    {
        // Lets the disc reads of the streamed tracks move on before each round of pulls.
        DVDTestPump(10);
        // The outputs switch at different times and may deliver different amounts, so the clock
        // advances by the least any of them gave and never runs ahead of the slowest.
        uint32_t Least = 512;
        for (uint32_t T = 0; T < 3; T++)
        {
            _SND_tdstToolBufferSample Request = { 512, Out.data() };
            uint32_t Got = 0;
            Path->GetLastTool(T)->GetDataSample(&Request, &Got, nullptr);
            Least = Got < Least ? Got : Least;
        }
        GFrames += Least;
        SndManager::SendCallback();
        if (!Queued && !GCalls.empty())
        {
            EXPECT_TRUE(Path->SetNextTransition(Y.Ref()));
            Queued = true;
        }
    }
    ASSERT_GE(GCalls.size(), 2u);
    EXPECT_EQ(GCalls[0].first, 'I');
    EXPECT_EQ(GCalls[1].first, 'E');
    // Heard once the last output's switch is: 0.7 s + 0.25 s.
    EXPECT_NEAR((double)GCalls[1].second, 22400 + 8000, 1024);
    EXPECT_EQ(Path->GetCurrentPart().Get(), &Y.Mem);

    // A fade that completes ends the theme, each output telling once.
    static int Ends = 0;
    // The initializer runs once per process, so a repeated run needs this reset.
    Ends = 0;
    // 0x2000 is 0.125 s, or 4000 frames: just under eight blocks, so the fade completes well
    // inside the 20 rounds.
    Path->StartFade(0x2000, SND_E_FADE_LINEAR, -96 * 0x10000, [](void*) { Ends++; }, nullptr);
    for (int I = 0; I < 20; I++)
    {
        DVDTestPump(10);
        for (uint32_t T = 0; T < 3; T++)
        {
            // Read before the pull, because the output that completes the fade may still deliver
            // frames in that same call. The outputs after it, even in the same round, must give
            // none.
            const int Before = Ends;
            _SND_tdstToolBufferSample Request = { 512, Out.data() };
            uint32_t Got = 0;
            Path->GetLastTool(T)->GetDataSample(&Request, &Got, nullptr);
            // Once the theme has ended, no output pulls what it played.
            if (Before > 0)
            {
                EXPECT_EQ(Got, 0u) << T;
            }
        }
    }
    EXPECT_EQ(Ends, 3);
    EXPECT_EQ(Path->GetCurrentPath(), nullptr);
    EXPECT_TRUE(Path->GetCurrentPart().IsNull());
    Destroy_Path((CPath**)&Path);
    SND_fn_vInitTheme();
}

// Follows the channel's voice slot to the VOICE and on to its theme path. The casts check nothing,
// so the channel must be playing a multitrack part. The result belongs to the current part and
// must be fetched again after a switch; it is null when the theme path has no current path.
static OneShotMULTITRACKPath* MultiTrackPathOf(const CThemeChannel* Channel)
{
    const tdstVoiceSnd* Slot = (const tdstVoiceSnd*)Channel->GetVoice();
    const VOICE* Voice = (const VOICE*)Slot->hHandle;
    const ThemePath* Path = (const ThemePath*)Voice->stToolVoice.pPath;
    return (OneShotMULTITRACKPath*)Path->GetCurrentPath();
}

TEST_F(SndThemeTest, ChangeOfThemeFadesTheTracksOutThenInWhenHeard)
{
    std::vector<FPcmTrack> Tracks(2);
    for (FPcmTrack& T : Tracks)
        T.Frames = 64000;
    FMultiTrack Music(Tracks, 9, false, 16);
    Music.Stream(Host, "Music.mtt");
    FStreamToc Toc({ "Music.mtt" });
    ASSERT_TRUE(Music.Load());
    _tdstThemePart Part = { Music.Ref(), 0, 0, 1, 0 };
    FMemTheme TRes({ Part }, 0, 0), URes({ Part }, 0, 1);
    _tdstTypeThemeMem* T = SND_fn_pstThemeOf(&TRes.Mem);
    // T fades out both tracks (mask 0x3) over 0x8000, 0.5 s, as soon as another theme is asked
    // for. U fades in track 0 alone (mask 0x1) over 0x4000, 0.25 s.
    T->fade_out_now = 1;
    T->track_mask = 0x3;
    T->fade_out_duration = 0x8000;
    _tdstTypeThemeMem* U = SND_fn_pstThemeOf(&URes.Mem);
    U->track_mask = 0x1;
    U->fade_in_duration = 0x4000;
    _SoundParam P = Flat();
    CTheme* First = (CTheme*)SND_fn_lPlayTheme(7, TRes.Ref(), &P, 0, 0, Fx);
    ASSERT_NE((intptr_t)First, -1);
    CThemeChannel* Channel = g_pThemeManager->FindThemeChannelByTheme(First);
    for (int I = 0; I < 10; I++)
    {
        Block();
        DVDTestPump(10);
    }
    // T fades its masked tracks out at once.
    CTheme* Second = (CTheme*)SND_fn_lPlayTheme(7, URes.Ref(), &P, 0, 0, Fx);
    ASSERT_NE((intptr_t)Second, -1);
    // Fetched right after the request, while T's part is still the current one, so these are the
    // faders on their way down.
    OneShotMULTITRACKPath* Old = MultiTrackPathOf(Channel);
    for (uint32_t Track = 0; Track < 2; Track++)
    {
        SND_tdstFadeInfo_ Info = {};
        Old->GetTrackFader(Track)->GetFadeInfos(&Info);
        EXPECT_EQ(Info.rTarget, -96 * 0x10000) << Track;
    }
    // The fade in cannot start yet: the tracks it applies to belong to U's part, which is not
    // heard until later.
    EXPECT_TRUE(Channel->IsFadeInPending());
    // U's part is heard: its masked track fades in, the other is set at once.
    for (int I = 0; I < 400 && Channel->GetPlayingTheme() != Second; I++)
    {
        Block();
        DVDTestPump(10);
    }
    ASSERT_EQ(Channel->GetPlayingTheme(), Second);
    EXPECT_FALSE(Channel->IsFadeInPending());
    OneShotMULTITRACKPath* New = MultiTrackPathOf(Channel);
    ASSERT_NE(New, nullptr);
    SND_tdstFadeInfo_ Masked = {}, Other = {};
    // Both tracks aim at 0 dB, so bFading is what tells them apart. It must be read soon after the
    // switch, as the 0.25 s fade in lasts about 16 blocks.
    New->GetTrackFader(0)->GetFadeInfos(&Masked);
    New->GetTrackFader(1)->GetFadeInfos(&Other);
    EXPECT_EQ(Masked.rTarget, 0);
    EXPECT_EQ(Masked.bFading, 1u);
    EXPECT_EQ(Other.rTarget, 0);
    EXPECT_EQ(Other.bFading, 0u);
    SND_fn_vStopTheme(Second);
    EXPECT_FALSE(SND_fn_bTestIsPlayingTheme(First, { (void*)-1, nullptr }));
}

TEST_F(SndThemeTest, CrossOverContinuesAtTheNextPartIndex)
{
    FPartRes Short(0.6f);
    // Short is local to the test, so it needs a letter of its own for Name to find.
    Names[Short.Ref().Get()] = 'S';
    FMemTheme TRes({ Plain(Short), Plain(B), Plain(C) }, 0, 0), URes({ Plain(A), Plain(B), Plain(C) }, 0, 1);
    SND_fn_pstThemeOf(&TRes.Mem)->transition_type = SND_THEME_CROSS_OVER;
    _SoundParam P = Flat();
    CTheme* T = (CTheme*)SND_fn_lPlayTheme(8, TRes.Ref(), &P, 0, 0, Fx);
    ASSERT_NE((intptr_t)T, -1);
    CThemeChannel* Channel = g_pThemeManager->FindThemeChannelByTheme(T);
    Block();
    CTheme* U = (CTheme*)SND_fn_lPlayTheme(8, URes.Ref(), &P, 0, 0, Fx);
    ASSERT_NE((intptr_t)U, -1);
    // The first part lasts 0.6 s, about 38 blocks, so 200 blocks leave ample time for the change.
    for (int I = 0; I < 200 && Channel->GetPlayingTheme() != U; I++)
        Block();
    ASSERT_EQ(Channel->GetPlayingTheme(), U);
    EXPECT_EQ(Channel->GetState(), THEME_CHANNEL_CROSS_OVER);
    // U goes on at T's second part, its position carried from T.
    EXPECT_EQ(Name(Channel->GetCurrentPart()), 'B');
    // T and U both have B as their second part, so the letter alone does not show whose part it
    // is.
    EXPECT_TRUE(U->Owns(Channel->GetCurrentPart()));
    EXPECT_EQ(U->GetNbPlayedPart(), 1u);
    // 2.0 is the length of U's own first part A, not the 0.6 s that T really played: the index is
    // carried over, and the position follows from U's lengths.
    EXPECT_FLOAT_EQ(U->GetPos(), 2.0f);
    SND_fn_vStopTheme(U);
}

TEST_F(SndThemeTest, ThemesPlayThroughTheResourceDispatch)
{
    FMemTheme Res({ Plain(A), Plain(B) }, 0, 1);
    _SoundParam P = Flat();
    const intptr_t Play = SND_fn_lPlaySnd(Res.Ref(), 3, &P, 0, 0, nullptr, Fx);
    ASSERT_NE(Play, -1);
    // Unlike SND_fn_lPlayTheme, whose result is the theme itself, the dispatch returns a voice
    // slot that holds the theme in hHandle.
    CTheme* Theme = (CTheme*)((tdstVoiceSnd*)Play)->hHandle;
    EXPECT_EQ(g_pThemeManager->FindThemeChannelById(3), g_pThemeManager->FindThemeChannelByTheme(Theme));
    EXPECT_FLOAT_EQ(SND_fn_fGetLengthSnd(Res.Ref()), 0.0f);
    // Into the second part: the theme's position plus the voice's.
    for (int I = 0; I < 160; I++)
        Block();
    // 160 blocks are 2.56 s mixed; what is heard lags by 0.25 s, so the position is about 2.31 s,
    // 0.31 s into B after the 2 s of A.
    EXPECT_NEAR(SND_fn_fGetPosSnd(Play), 160 * 512 / 32000.0f - 0.25f, 0.02f);     // what is heard
    // Resuming a theme that is not paused leaves it playing.
    SND_fn_vResumeSnd(Play);
    EXPECT_TRUE(SND_fn_bTestIsPlayingSnd(Play, { (void*)-1, nullptr }));
    // -0x60000 is -6 dB in 16.16; the change goes through the slot to the theme while it plays.
    P.rVolume = -0x60000;
    EXPECT_TRUE(SND_fn_bSetParamSnd(Play, &P, nullptr, Fx));
    SND_fn_vStopSnd(Play);
    // Stopping through the slot must also remove the theme's channel, not just silence the voice.
    EXPECT_EQ(g_pThemeManager->GetChannelCount(), 0u);
}
