// Banks: the loader's steps, waveforms, bank sets, lookups, cancelling.
#include "SndEngineHost.h"

using namespace SndData;

// A bank of three events (sorted ids) and two resources; event 0x100 plays
// resource 0, 0x102 chains to event 0, 0x101 names an index the bank lacks.
static FBank SmallBank(uint32_t FirstId, uint32_t Waves = 0)
{
    FBank B;
    // The last argument is an index read by type: for type 1 it points into Resources, for type 2
    // into Events.
    B.Events = { FEvent(FirstId, 1, 0), FEvent(FirstId + 1, 1, 7), FEvent(FirstId + 2, 2, 0) };
    B.Resources = { FResource(FirstId + 0x50, 8, -3 << 16), FResource(FirstId + 0x51, 2) };
    for (uint32_t W = 0; W < Waves; W++)
        B.WaveForms.push_back({ 1, FSndDisc::Pattern(1000 + W) });
    return B;
}

static FProject SetsProject()
{
    FProject P;
    // Both sets list Common first, so it loads before the level bank and is shared when both sets
    // are in memory.
    P.Sets = { { "Level1", { "Common", "Level1" } }, { "Level2", { "Common", "Level2" } } };
    return P;
}

class SndBankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The id ranges of the banks do not overlap, so a lookup by editor id tells which bank is
        // loaded. The files are written before the init call, which takes the project by name.
        Host.WriteBank("Common", SmallBank(0x100, 2));
        Host.WriteBank("Level1", SmallBank(0x200));
        Host.WriteBank("Level2", SmallBank(0x300));
        Host.WriteProject("Game", SetsProject());
        ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
    }
    void TearDown() override
    {
        // Every test of this fixture ends with this leak check: after shutdown no block may be
        // left, whatever the test loaded, cancelled or failed to load.
        EXPECT_TRUE(SND_fn_bDesInitDataLoadSnd());
        EXPECT_EQ(Host.Live(), 0u);
    }
    FSndEngineHost Host;
};

TEST_F(SndBankTest, BankSetLoadsStepByStepAndResolvesEvents)
{
    _tdstBinBankSetElement* Set = (_tdstBinBankSetElement*)SND_fn_hLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    ASSERT_NE(Set, nullptr);
    EXPECT_EQ(Set->ulState, (uint32_t)SND_BANKSET_LOADING);
    EXPECT_TRUE(SND_fn_bIsAsyncLoading());
    EXPECT_GT(Host.StepUntilIdle(), 3);
    EXPECT_EQ(Set->ulState, (uint32_t)SND_BANKSET_LOADED);

    const SNDObjectHandle Event = SND_fn_hGetSoundEventHandleFromEditorId(0x100);
    ASSERT_NE(Event, nullptr);
    EXPECT_EQ(Event->IsInitialised(), 1u);
    _tdstBlockResourceMem* Resource = SND_fn_pstGetResFromEdIdSnd(0x150);
    ASSERT_NE(Resource, nullptr);
    EXPECT_EQ(Event->apRef[0], Resource);
    EXPECT_EQ(Resource->eType, 8u);
    EXPECT_EQ(Resource->rVolume, -3 << 16);
    EXPECT_TRUE(SND_fn_bIsResourceLoadedSnd(Resource));
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x101)->apRef[0], nullptr);      // index 7: nothing
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x102)->apRef[0], Event);
    // 0x202 is the last id of Level1, 0x302 belongs to Level2, which is not loaded, and 0x103
    // falls in the gap just after Common's last id 0x102.
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x202), nullptr);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x302), nullptr);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x103), nullptr);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventHandle(Event), 0x100u);
    EXPECT_STREQ(SND_GetLastSoundBankLoadedFilename(0), "/Sound/Common.sb7");
    EXPECT_STREQ(SND_GetLastSoundBankLoadedFilename(1), "/Sound/Level1.sb7");
}

TEST_F(SndBankTest, SharedBankStaysWhileASetHoldsIt)
{
    SND_fn_hLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    SND_fn_hLoadBankSetASync("Level2", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x300), nullptr);

    _tdstBinBankSetElement* One = (_tdstBinBankSetElement*)SND_fn_hUnLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    EXPECT_EQ(One->ulState, (uint32_t)SND_BANKSET_UNLOADED);
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);    // Common: Level2 still holds it
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x200), nullptr);

    SND_fn_hUnLoadBankSetASync("Level2", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);
    SND_fn_vPurgeUnloadedBank();
}

// The step that hands a bank to the idle unloader also takes its first step:
// the bank stops counting as loaded at once.
TEST_F(SndBankTest, UnloadStartsAndStepsTheUnloaderInOneStep)
{
    SND_fn_hLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    _tdstBinBankSetElement* Set = (_tdstBinBankSetElement*)SND_fn_hUnLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    ASSERT_NE(Set, nullptr);
    // Member 0 is Common, the first name in the set. The unload call fills hUnload at once, while
    // the bank still counts as loaded until a step runs.
    _tdstBankElement* Common = Set->pstMembers[0].hUnload;
    ASSERT_NE(Common, nullptr);
    EXPECT_EQ(Common->bLoaded, 1u);
    SND_fn_vSynchroASyncLoad(0.0f);
    EXPECT_EQ(Common->lState, (int32_t)SND_BANK_UNLOADING);
    EXPECT_EQ(Common->bLoaded, 0u);
    Host.StepUntilIdle();
    EXPECT_EQ(Set->ulState, (uint32_t)SND_BANKSET_UNLOADED);
    SND_fn_vPurgeUnloadedBank();
}

TEST_F(SndBankTest, DeferredCommandsWaitForAnImmediateOne)
{
    _tdstBinBankSetElement* One = (_tdstBinBankSetElement*)SND_fn_hLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_DEFERRED);
    EXPECT_EQ(One->ulState, (uint32_t)SND_BANKSET_UNLOADED);
    EXPECT_FALSE(SND_fn_bIsAsyncLoading());
    _tdstBinBankSetElement* Two = (_tdstBinBankSetElement*)SND_fn_hLoadBankSetASync("Level2", SND_E_ASYNC_LOAD_IMMEDIATE);
    // The immediate command for Level2 also releases the deferred one, so both sets are loading
    // before any step runs.
    EXPECT_EQ(One->ulState, (uint32_t)SND_BANKSET_LOADING);
    EXPECT_EQ(Two->ulState, (uint32_t)SND_BANKSET_LOADING);
    EXPECT_EQ(SND_fn_hLoadBankSetASync("Level2", SND_E_ASYNC_LOAD_IMMEDIATE), Two);
    EXPECT_TRUE(Host.Errors.Has("Warning: BankSet already loaded or is being loaded."));
    Host.StepUntilIdle();
    EXPECT_EQ(One->ulState, (uint32_t)SND_BANKSET_LOADED);
    EXPECT_EQ(Two->ulState, (uint32_t)SND_BANKSET_LOADED);
    EXPECT_EQ(SND_fn_hLoadBankSetASync("Nowhere", SND_E_ASYNC_LOAD_IMMEDIATE), nullptr);
    EXPECT_TRUE(Host.Errors.Has("BankSet not found."));
}

TEST_F(SndBankTest, UnloadingWhileLoadingCancelsAndGivesEverythingBack)
{
    _tdstBinBankSetElement* Set = (_tdstBinBankSetElement*)SND_fn_hLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    // These steps run without DVDTestPump, so no read of this load has completed when the unload
    // arrives, and the cancel has to deal with work still under way.
    for (int Step = 0; Step < 4; Step++)
        SND_fn_vSynchroASyncLoad(0.0f);
    SND_fn_hUnLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    EXPECT_EQ(Set->ulState, (uint32_t)SND_BANKSET_UNLOADED);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);
    SND_fn_vPurgeUnloadedBank();
    // Every block and stream taken by the cancelled load is back.
    EXPECT_EQ(SND_GetNumberOfStream(), 0);
}

TEST_F(SndBankTest, MissingOrBadBankFailsTheSet)
{
    FBank Old = SmallBank(0x300);
    Old.Version = (24 << 16) + 7;
    Host.WriteBank("Level2", Old);
    _tdstBinBankSetElement* Set = (_tdstBinBankSetElement*)SND_fn_hLoadBankSetASync("Level2", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    EXPECT_TRUE(Host.Errors.Has("9: The version of the bank Level2 is incorrect."));
    EXPECT_EQ(Set->ulState, (uint32_t)SND_BANKSET_UNLOADED);      // released, then unloaded
    // Common itself is valid, but it was taken for a set that failed, so it is released with that
    // set and its ids no longer resolve.
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);
    std::filesystem::remove(Host.Disc.Root / "Sound/Level2.sb7");
    Host.Disc.Refresh();
    SND_fn_hLoadBankSetASync("Level2", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    EXPECT_TRUE(Host.Errors.Has("12: Problem while opening the bank file Level2."));
}

TEST_F(SndBankTest, LyingCountsAreRefused)
{
    std::string Bytes = SmallBank(0x300, 1).Bytes();
    PutWord(Bytes, 4, 0x00FFFFFF);                 // event count past the file
    Host.Disc.Write("Sound/Level2.sb7", Bytes);
    _tdstBinBankSetElement* Set = (_tdstBinBankSetElement*)SND_fn_hLoadBankSetASync("Level2", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    EXPECT_EQ(Set->ulState, (uint32_t)SND_BANKSET_UNLOADED);
    EXPECT_TRUE(Host.Errors.Has("cannot read expected number of bytes."));

    Bytes = SmallBank(0x300, 1).Bytes();
    // The file ends with its only waveform, 1000 bytes, and the 4-byte size stands right before
    // it. The bank is built afresh above, so this size is the only wrong field.
    const size_t WaveSizeAt = Bytes.size() - 1000 - 4;
    PutWord(Bytes, WaveSizeAt, 0x7FFFFFFF);        // a waveform larger than the file
    Host.Disc.Write("Sound/Level2.sb7", Bytes);
    SND_fn_hLoadBankSetASync("Level2", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    // Set comes from the first request and is read again here, which relies on a set keeping one
    // element across loads. Only the state is checked, as the log still holds the earlier message.
    EXPECT_EQ(Set->ulState, (uint32_t)SND_BANKSET_UNLOADED);
}

// The loader on its own, over one bank element.
class SndBankLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FProject P;
        Host.WriteProject("Game", P);
        ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
        // Zeroing makes the table pointers null, so TearDown can pass the bank to
        // SND_fn_vFreeBankTables even after a test that loads nothing.
        memset(&Bank, 0, sizeof(Bank));
        strcpy(Bank.szName, "Solo");
        Bank.lState = SND_BANK_LOADING;
    }
    void TearDown() override
    {
        SND_fn_vFreeBankTables(&Bank);
        EXPECT_TRUE(SND_fn_bDesInitDataLoadSnd());
        EXPECT_EQ(Host.Live(), 0u);
    }
    int RunToEnd(CASyncBankLoader& Loader)
    {
        for (int Step = 0; Step < 1000; Step++)
        {
            // GetState hands out an end state once and then reports idle, so it is read into a
            // local; a second call for the return value would lose it.
            const int32_t State = Loader.GetState();
            if (State != CASyncBankLoader::STATE_WORKING)
                return State;
            Loader.Synchro();
            DVDTestPump(100);
        }
        // A loader still working after 1000 steps gives -1, so a stall fails the calling test
        // instead of hanging it.
        return -1;
    }
    FSndEngineHost Host;
    _tdstBankElement Bank;
};

TEST_F(SndBankLoaderTest, EmptyBankPassesTheEmptyStatesInOneCall)
{
    FBank B;
    B.Events = { FEvent(1, 3) };
    Host.WriteBank("Solo", B);
    CASyncBankLoader Loader;
    Loader.Start(&Bank);
    int Calls = 0;
    while (Loader.GetStep() != 7 && Calls++ < 100)
    {
        Loader.Synchro();
        DVDTestPump(100);
    }
    // With no resources, extra data or waveforms, the steps after 7 have nothing to read, so one
    // call runs through to 18. Events are already initialised there, before the load reports its
    // end.
    Loader.Synchro();
    EXPECT_EQ(Loader.GetStep(), 18);
    EXPECT_EQ(Bank.pstEvents[0].IsInitialised(), 1u);
    EXPECT_EQ(RunToEnd(Loader), CASyncBankLoader::STATE_DONE);
}

TEST_F(SndBankLoaderTest, WaveformsMoveThroughTwoBuffers)
{
    // The sizes are 0x8000 exactly, one byte over, one byte over twice that, and 5, which is less
    // than a 32-byte disc unit. A slip at a buffer change or in the tail would show in the memcmp.
    for (uint32_t Size : { 0x8000u, 0x8001u, 0x10001u, 5u })
        for (uint32_t BlockId : { 0u, 1u })
        {
            FBank B;
            B.Events = { FEvent(1, 3) };
            FResource Sample(9, 1);
            // A type 1 sample with word 11 set resolves to block id 1, otherwise to 0, so the
            // resource has to agree with the id in the waveform entry.
            Sample.Words[11] = BlockId;                     // byte 44: decoded by tools or not
            B.Resources = { Sample };
            B.WaveForms = { { BlockId, FSndDisc::Pattern(Size) } };
            Host.WriteBank("Solo", B);
            CASyncBankLoader Loader;
            Loader.Start(&Bank);
            ASSERT_EQ(RunToEnd(Loader), CASyncBankLoader::STATE_DONE) << Size;
            ASSERT_NE(Bank.pstWaveForms[0].pAddress, nullptr);
            EXPECT_EQ(memcmp(Bank.pstWaveForms[0].pAddress, FSndDisc::Pattern(Size).data(), Size), 0) << Size << "/" << BlockId;
            // A finished load leaves waveform memory to the caller, and its address is held in the
            // bank's tables, so it is freed before they are. Bank is then reused for the next
            // pass.
            SND_fn_vFreeSubBlock(Bank.pstWaveForms[0].pAddress, (int32_t)BlockId);
            SND_fn_vFreeBankTables(&Bank);
        }
}

TEST_F(SndBankLoaderTest, CancellingAtAnyStepGivesEveryBlockBack)
{
    FBank B = SmallBank(0x10, 2);
    B.WaveForms[1].Bytes = FSndDisc::Pattern(0x9000);
    B.Extra = std::string(64, 'x');
    Host.WriteBank("Solo", B);
    for (int CancelAfter = 0; CancelAfter < 40; CancelAfter++)
    {
        const size_t Before = Host.Live();
        CASyncBankLoader Loader;
        Loader.Start(&Bank);
        for (int Step = 0; Step < CancelAfter && Loader.GetStep() < CASyncBankLoader::STEP_DONE; Step++)
        {
            Loader.Synchro();
            DVDTestPump(1);
        }
        // Cancel only asks for the stop; the loader still has to be stepped until it reports an
        // end. With a large CancelAfter the load may already be finished, and the result is then
        // done instead of aborted.
        Loader.Cancel();
        const int32_t End = RunToEnd(Loader);
        EXPECT_TRUE(End == CASyncBankLoader::STATE_ABORTED || End == CASyncBankLoader::STATE_DONE) << CancelAfter;
        // After a completed load the test owns both waveforms; after an abort the loader has
        // already given them back, so only the tables remain.
        if (End == CASyncBankLoader::STATE_DONE)
        {
            for (uint32_t W = 0; W < 2; W++)
                SND_fn_vFreeSubBlock(Bank.pstWaveForms[W].pAddress, 1);
            SND_fn_vFreeBankTables(&Bank);
        }
        else
            SND_fn_vFreeBankTables(&Bank);          // the event table stays with the bank until purged
        EXPECT_EQ(Host.Live(), Before) << "cancelled after " << CancelAfter;
    }
}

TEST_F(SndBankLoaderTest, LoadedBankIsDoneAtOnce)
{
    // No Solo bank was written to the disc, so reaching the done state shows that a loaded bank is
    // not read again.
    Bank.bLoaded = 1;
    CASyncBankLoader Loader;
    Loader.Start(&Bank);
    Loader.Synchro();
    EXPECT_EQ(Loader.GetState(), CASyncBankLoader::STATE_DONE);
    EXPECT_EQ(Loader.GetState(), CASyncBankLoader::STATE_IDLE);
}

TEST_F(SndBankTest, TimedSynchroStepsUntilItsBudgetOrTheEnd)
{
    SND_fn_hLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    SND_fn_vSynchroASyncLoad(5.0f);                 // nothing completes on this disc until pumped
    EXPECT_TRUE(SND_fn_bIsAsyncLoading());
    for (int Step = 0; Step < 100 && SND_fn_bIsAsyncLoading(); Step++)
    {
        DVDTestPump(100);
        SND_fn_vSynchroASyncLoad(20.0f);            // ends early once nothing is queued
    }
    EXPECT_FALSE(SND_fn_bIsAsyncLoading());
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x200), nullptr);
}

TEST(SndBankReload, LanguageChangeReloadsLocalisedBanks)
{
    FSndEngineHost Host;
    // Localised banks are read from a folder named after the language, so the language is set
    // before the first load.
    SND_fn_vSetCurrentLanguage("English");
    FProject P = SetsProject();
    P.Localised = 1;
    P.Toc = { { "Common.sb7", 1 }, { "Level1.sb7", 1 } };
    Host.WriteProject("Game", P);
    Host.WriteBank("English/Common", SmallBank(0x100));
    Host.WriteBank("English/Level1", SmallBank(0x200));
    Host.WriteBank("French/Common", SmallBank(0x400));
    Host.WriteBank("French/Level1", SmallBank(0x500));
    ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
    SND_fn_hLoadBankSetASync("Level1", SND_E_ASYNC_LOAD_IMMEDIATE);
    Host.StepUntilIdle();
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);
    // The language call below reloads inside itself and the test steps nothing afterwards; with
    // manual completion it would wait for a pump that does not come.
    DVDTestSetManualCompletion(0);                  // reloading waits on the disc
    SND_fn_vSetCurrentLanguage("French");
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x400), nullptr);
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x500), nullptr);
    // Manual completion is switched back on, so tests that pump the disc themselves find it as
    // before.
    DVDTestSetManualCompletion(1);
    EXPECT_TRUE(SND_fn_bDesInitDataLoadSnd());
    SND_fn_vDesInitSndData();
}

TEST_F(SndBankLoaderTest, SamplesAreConvertedFromTheirDiskRecords)
{
    FBank B;
    B.Events = { FEvent(1, 1, 0) };
    FResource Pcm(0x10, 1, -6 << 16);
    // Words are indexed by byte offset over 4. In this record 16 bits in stereo make a 4-byte
    // frame, hence the shift by 2 that turns the loop's byte values into frames.
    Pcm.Words[11] = 1;                                    // byte 44: played by tools
    Pcm.Words[4] = 8;                                     // byte 16: data at 8 in its waveform
    Pcm.Words[12] = 1;                                    // byte 48: looping
    Pcm.Words[16] = 400;                                  // byte 64: loop start in bytes
    Pcm.Words[18] = 1200;                                 // byte 72: loop length in bytes
    Pcm.Words[20] = 22050;                                // byte 80: frequency
    Pcm.Words[21] = 16;
    Pcm.Words[22] = 2;
    Pcm.Words[23] = SND_ZIP_PCM;                          // byte 92
    FResource Streamed(0x11, 1);
    Streamed.Words[10] = 1;                               // byte 40: streamed
    Streamed.Words[24] = 4;                               // byte 96: name at 4 in the extra data
    Streamed.Words[20] = 32000;
    FResource Lost(0x12, 1);
    Lost.Words[10] = 1;
    // The extra data is only 14 bytes long. The bad offset rejects this one resource; the bank
    // itself still loads to the end.
    Lost.Words[24] = 400;                                 // past the extra data
    B.Resources = { Pcm, Streamed, Lost };
    // The explicit length 14 keeps the terminator: four filler bytes, nine of name and the zero. A
    // string built from the literal alone would stop before it.
    B.Extra = std::string("....Music.bin\0", 14);
    B.WaveForms = { { 1, FSndDisc::Pattern(4000) } };
    Host.WriteBank("Solo", B);
    CASyncBankLoader Loader;
    Loader.Start(&Bank);
    ASSERT_EQ(RunToEnd(Loader), CASyncBankLoader::STATE_DONE) << (Host.Errors.Lines().empty() ? "" : Host.Errors.Lines()[0]);

    const _tdstBlockResourceMem& P = Bank.pstResources[0];
    const _tdstTypeSampleMem* S = SND_fn_pstSampleOf(&P);
    EXPECT_TRUE(P.bLoaded);
    EXPECT_EQ(P.rVolume, -6 << 16);
    EXPECT_EQ(S->ulLoopStartFrames, 100u);               // 400 bytes of 16-bit stereo
    EXPECT_EQ(S->ulEndFrames, 400u);                     // (400 + 1200) >> 2
    // The exact quotient is 45158.4; the fraction is dropped.
    EXPECT_EQ(S->rFrequencyRatio, 45158);                // 65536 x 22050 / 32000
    // pData points into the waveform rather than to a copy, so the waveform must stay allocated
    // for as long as the sample is used.
    EXPECT_EQ(S->pData, (const uint8_t*)Bank.pstWaveForms[0].pAddress + 8);
    // The length is in seconds as 16.16 fixed point: 400 frames at 22050 Hz are about 0.0181 s, or
    // 1189 units, and the tolerance allows about 6 units either way.
    EXPECT_NEAR(SND_fn_rGetResLengthGCR(&P) / 65536.0, 400.0 / 22050.0, 1e-4);
    EXPECT_STREQ((const char*)SND_fn_pstSampleOf(&Bank.pstResources[1])->pData, "Music.bin");
    EXPECT_EQ(SND_fn_pstSampleOf(&Bank.pstResources[1])->rFrequencyRatio, 0x10000);
    EXPECT_FALSE(Bank.pstResources[2].bLoaded);          // an offset past its bytes loads nothing
    // TearDown frees only the tables, and the waveform's address would be lost with them.
    SND_fn_vFreeSubBlock(Bank.pstWaveForms[0].pAddress, 1);
}
