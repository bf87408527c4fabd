// The project file: checks, activation, modes, unloading.
#include "SndEngineHost.h"

using namespace SndData;

// Builds a small valid bank-mode project and drives the project loader with it. The tests take a
// fresh copy, alter a field where they need a fault, have the host write it as a .sp7 file under
// Sound and then call SND_fn_bInitDataLoadSnd. The loaded project is global engine state, so a
// second load is refused until SND_fn_bDesInitDataLoadSnd has run. Results are read back through
// the getters, refusals through the texts in Host.Errors, and leaks through Host.Live().
static FProject BankProject()
{
    FProject P;
    P.Sets = { { "Level1", { "Common", "Level1" } } };
    P.Occlusions = { { 3, -8.0f } };
    P.Channels = { { "Music", 4 } };
    P.Toc = { { "Common.sb7", 0 } };
    return P;
}

TEST(SndProject, ActivatesItsSettings)
{
    FSndEngineHost Host;
    Host.WriteProject("Game", BankProject());
    ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
    EXPECT_TRUE(SND_fn_bIsProjectInitialised());
    EXPECT_STREQ(SND_fn_cGetProjectName(), "Game");
    EXPECT_EQ(SND_fn_eGetProjectDataLoadMode(), SND_E_LOAD_MODE_BANK);
    EXPECT_EQ(SND_fn_ulGetNumberOfStreams(), 1u);
    EXPECT_EQ(SND_fn_rGetStreamingPrefetchBufferLength(), 4096);
    ASSERT_NE(SND_fn_pstGetOcclusionPresetFromId(3), nullptr);
    EXPECT_EQ(SND_fn_pstGetOcclusionPresetFromId(3)->fAttenuationdB, -8.0f);
    EXPECT_NE(SND_fn_pstGetMTTrackVolume(4), nullptr);
    // The set was written as "Level1", so this also pins that set names are matched without regard
    // to case.
    EXPECT_TRUE(SND_fn_bTestBankSetExist("level1"));
    EXPECT_FALSE(SND_fn_bTestBankSetExist("Level2"));
    EXPECT_EQ(fn_eIsFileInTocAndLoc("Common.sb7"), 2);
    _RollOffParam RollOff;
    SND_fn_vGetDefaultRollOff(&RollOff);
    EXPECT_EQ(RollOff.rSaturation, 0x8000);
    EXPECT_EQ(RollOff.rBackground, SND_ROLLOFF_NONE);

    // Unloading must undo each setting checked above: the preset pointer goes back to null and the
    // TOC lookup from 2 to 0.
    ASSERT_TRUE(SND_fn_bDesInitDataLoadSnd());
    EXPECT_FALSE(SND_fn_bIsProjectInitialised());
    EXPECT_EQ(SND_fn_pstGetOcclusionPresetFromId(3), nullptr);
    EXPECT_EQ(fn_eIsFileInTocAndLoc("Common.sb7"), 0);
    EXPECT_FALSE(SND_fn_bDesInitDataLoadSnd());
    // Read while Host is still alive, so the unload itself has to return the memory, not the
    // host's destructor.
    EXPECT_EQ(Host.Live(), 0u);
}

TEST(SndProject, BadProjectsFailWithTheirTexts)
{
    struct FCase { const char* What; void (*Change)(FProject&); const char* Text; };
    // Each row breaks one field of a valid project, so its text can be tied to that field. The
    // first row packs its version with the major number in the high half: 24 * 65536 + 7 =
    // 1,572,871. The lambdas capture nothing, which is what lets them convert to the plain
    // function pointer in FCase.
    static const FCase Cases[] = {
        { "version 24.7", [](FProject& P) { P.Version = (24 << 16) + 7; }, "HURAL's version and project's version doesn't match." },
        { "name length", [](FProject& P) { P.NameLength = 36; }, "HURAL's name length and project's name length doesn't match." },
        { "no TOC", [](FProject& P) { P.bZeroToc = true; }, "ERROR: Error reading, Size of SndToc is 0." },
        { "unknown mode", [](FProject& P) { P.Mode = "TAPE"; }, "ERROR: Cannot initialize project." },
        { "localised", [](FProject& P) { P.Localised = 1; }, "you have not set any language." },
        { "bad allocator", [](FProject& P) { P.AllocKind = 7; }, "Error while initializing SPU memory." },
        // 25,565,282 stream records of 168 bytes pass 32 bits by 80 bytes.
        { "hardware streams", [](FProject& P) { P.MaxHWStreams = 25565282; },
          "ERROR: The project asks for more hardware streams than the DSP has voices." },
        // Refused once the load mode has started: its loaders go with it.
        { "streams", [](FProject& P) { P.Streams = 1000; }, "ERROR: Cannot initialize project." },
    };
    for (const FCase& C : Cases)
    {
        // A fresh host for each case keeps the error lines and the live count of one refusal out
        // of the next.
        FSndEngineHost Host;
        FProject P = BankProject();
        C.Change(P);
        Host.WriteProject("Game", P);
        EXPECT_FALSE(SND_fn_bInitDataLoadSnd("Game")) << C.What;
        EXPECT_TRUE(Host.Errors.Has(C.Text)) << C.What;
        // The general text must come as well as the specific one. In the rows for the unknown mode
        // and the streams the two are the same text.
        EXPECT_TRUE(Host.Errors.Has("ERROR: Cannot initialize project.")) << C.What;
        EXPECT_FALSE(SND_fn_bIsProjectInitialised());
        EXPECT_EQ(SND_fn_pstGetOcclusionPresetFromId(3), nullptr) << C.What;   // nothing half-set stays
        EXPECT_FALSE(SND_fn_bTestBankSetExist("Level1")) << C.What;
        EXPECT_EQ(Host.Live(), 0u) << C.What;
    }
    FProject Patch = BankProject();
    Patch.Version = SND_ENGINE_VERSION;                     // any patch level of 24.6 is accepted
    FSndEngineHost Host;
    Host.WriteProject("Game", Patch);
    EXPECT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
}

// A host that sets the count itself gets no more stream voices than the DSP has.
TEST(SndProject, StreamVoicesAreBoundedByTheDsp)
{
    // No project is loaded here: the count is set directly, so the bound must hold without the
    // loader's own check.
    FSndEngineHost Host;
    // 65 is the first value over the limit, 64 the limit itself, and 2 must be kept as asked. The
    // counts fall from pass to pass, so the buffer is also set up again over an earlier, larger
    // one.
    for (uint32_t Asked : { 25565282u, 65u, 64u, 2u })
    {
        SND_fn_vSetMaxNbHWStreams(Asked);
        InitHWStreamToolBuffer();
        EXPECT_EQ(SND_fn_ulGetNbHWToolVoices(), std::min(Asked, 64u)) << Asked;
        ASSERT_NE(g_stHWToolVoicesArray, nullptr);
        // Reads the last record, index 63 for the first three counts and 1 for the last, to show
        // that the array really reaches the reported count and starts out unused.
        EXPECT_EQ(g_stHWToolVoicesArray[SND_fn_ulGetNbHWToolVoices() - 1].bUsed, 0u);
    }
}

TEST(SndProject, NamesAreBounded)
{
    FSndEngineHost Host;
    // Two separate limits apply: 33 characters already fail as a file name, while 37 fail earlier
    // under a different text. The temporary string lives until the call returns, so its c_str()
    // stays valid for the whole call.
    EXPECT_FALSE(SND_fn_bInitDataLoadSnd(std::string(33, 'n').c_str()));
    EXPECT_TRUE(Host.Errors.Has("8: ERROR: Filename is too long."));
    Host.Errors.Clear();
    EXPECT_FALSE(SND_fn_bInitDataLoadSnd(std::string(37, 'n').c_str()));
    EXPECT_TRUE(Host.Errors.Has("12: ERROR: Project name length is too long."));
    // Short enough for both limits, so this one gets as far as opening the file and fails there.
    EXPECT_FALSE(SND_fn_bInitDataLoadSnd("Missing"));
    EXPECT_TRUE(Host.Errors.Has("ERROR: Cannot open project file."));
}

TEST(SndProject, TruncatedAndLyingFilesFailCleanly)
{
    FSndEngineHost Host;
    const std::string Good = BankProject().Bytes();
    // The cuts run from an empty file to one that lacks just its last byte. The casts give the
    // list a single element type, matching Good.size() - 1.
    for (size_t Cut : { (size_t)0, (size_t)100, (size_t)0x143, (size_t)0x150, Good.size() - 1 })
    {
        Host.Disc.Write("Sound/Game.sp7", Good.substr(0, Cut));
        EXPECT_FALSE(SND_fn_bInitDataLoadSnd("Game")) << "cut at " << Cut;
        EXPECT_EQ(Host.Live(), 0u) << "cut at " << Cut;
    }
    std::string Lying = Good;
    // 0x7FFFFFFF is the largest positive signed 32-bit number, so a test for negative counts would
    // let it through; it has to be compared with the block's size.
    PutWord(Lying, 0x0C8, 0x7FFFFFFF);                        // occlusion count past the block
    Host.Disc.Write("Sound/Game.sp7", Lying);
    EXPECT_FALSE(SND_fn_bInitDataLoadSnd("Game"));
    // Starts again from the good bytes, so that the TOC offset is the one wrong field.
    Lying = Good;
    // In 32 bits this offset plus 16 wraps to 0, so a bounds check that adds before comparing
    // would accept it.
    PutWord(Lying, 0x0E8, 0xFFFFFFF0);                        // TOC offset past the block
    Host.Disc.Write("Sound/Game.sp7", Lying);
    EXPECT_FALSE(SND_fn_bInitDataLoadSnd("Game"));
    EXPECT_EQ(Host.Live(), 0u);
}

TEST(SndProject, SecondProjectIsRefusedBeforeTouchingTheFirst)
{
    FSndEngineHost Host;
    Host.WriteProject("Game", BankProject());
    ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
    // No file named "Other" was written, yet the text is the one for a loaded project and not for
    // a missing file.
    EXPECT_FALSE(SND_fn_bInitDataLoadSnd("Other"));
    EXPECT_TRUE(Host.Errors.Has("Project already initialized."));
    EXPECT_TRUE(SND_fn_bIsProjectInitialised());
    EXPECT_STREQ(SND_fn_cGetProjectName(), "Game");
    EXPECT_TRUE(SND_fn_bDesInitDataLoadSnd());
}

TEST(SndProject, AtomicIsRefusedAndMapFindsNothing)
{
    {
        FSndEngineHost Host;
        // Sets a known mode first: the refused atomic mode must leave it as it was, which the
        // check after the load relies on.
        SND_fn_vSetProjectDataLoadMode(SND_E_LOAD_MODE_NONE);
        FProject P = BankProject();
        P.Mode = "atomic";
        Host.WriteProject("Game", P);
        // The load as a whole still succeeds; just the mode is turned down, with an error line.
        EXPECT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
        EXPECT_TRUE(Host.Errors.Has("Configuration doesn't allow atomic loading mode"));
        EXPECT_EQ(SND_fn_eGetProjectDataLoadMode(), SND_E_LOAD_MODE_NONE);
        EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(5), nullptr);
        EXPECT_TRUE(Host.Errors.Has("load mode is not valid."));
    }
    FSndEngineHost Host;
    FProject P = BankProject();
    // The trailing blank is deliberate input: the mode text is still recognised as MAP.
    P.Mode = "MAP ";
    Host.WriteProject("Game", P);
    ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
    EXPECT_EQ(SND_fn_eGetProjectDataLoadMode(), SND_E_LOAD_MODE_MAP);
    // Cleared so that the empty list below speaks for the lookup alone. In MAP mode a miss is
    // silent, whereas with no mode the same call reports an error.
    Host.Errors.Clear();
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(5), nullptr);
    EXPECT_TRUE(Host.Errors.Lines().empty());
    // With a project loaded, a change to a valid mode is denied, and atomic is reported as a bad
    // argument even then. After the unload the same request for BANK goes through.
    EXPECT_EQ(SND_fn_vSetProjectDataLoadMode(SND_E_LOAD_MODE_BANK), SND_E_ACCESSDENIED);
    EXPECT_EQ(SND_fn_vSetProjectDataLoadMode(SND_E_LOAD_MODE_ATOMIC), SND_E_INVALIDARG);
    EXPECT_TRUE(SND_fn_bDesInitDataLoadSnd());
    EXPECT_EQ(SND_fn_vSetProjectDataLoadMode(SND_E_LOAD_MODE_BANK), SND_S_OK);
}

TEST(SndProject, EventReferencesResolveByType)
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    _SND_tdstBlockEvent Event = {};
    Event.aulWord[1] = 13;
    EXPECT_FALSE(SND_fn_bInitBinEvent(&Event, nullptr, 0));
    EXPECT_TRUE(Errors.Has("22: ERROR: Cannot init binary event, unknown event type."));
    EXPECT_EQ(Event.IsInitialised(), 0u);
    // Uses the refused event again: word 1 holds the type, and changing it from 13 to 3 is enough
    // for it to initialise.
    Event.aulWord[1] = 3;
    EXPECT_TRUE(SND_fn_bInitBinEvent(&Event, nullptr, 0));
    EXPECT_EQ(Event.IsInitialised(), 1u);
    // A typed null, so the CObjectReference below is built from a handle and not from a bare
    // nullptr.
    const SNDObjectHandle None = nullptr;
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventHandle(None), 0xFFFFFFFFu);
    EXPECT_EQ(SND_fn_ulGetEditorIdFromSoundEventName("Shot"), 0xFFFFFFFFu);
    int Data = 0;
    EXPECT_EQ(SND_fn_pGetBinSndData(12, &Data), &Data);
    EXPECT_TRUE(CObjectReference<_SND_tdstBlockEvent>() == CObjectReference<_SND_tdstBlockEvent>(None));
}
