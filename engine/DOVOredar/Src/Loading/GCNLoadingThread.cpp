/*=============================================================================
    GCNLoadingThread.cpp: the loading thread, its frames, the stage machine
    and the script clock.
=============================================================================*/
#include "GCNLoadingPrivate.h"
#include "GCNMain.h"
#include "GCNStartupSteps.h"
#include "GCNDrv.h"
#include "trcConsole.h"
#include "trcDisc.h"
#include "kpad/kpad.h"
#include "mtx/mtx.h"
#include "os/os.h"
#include "os/os_exit.h"
#include "os/os_system.h"
#include "os/os_thread.h"
#include "sc/sc.h"
#include "vi/vi.h"
#include "wpad/wpad.h"

#include <cstring>

// Plays an animated loading screen in its own thread while the game loads. GCNLoadingStart
// prepares video, sounds and the first script on the caller's thread and only then lets the
// loading thread run. Each frame reads the buttons, advances the stage clock, runs the script
// entries that are due, draws the layers and subtitles and shows the result. A stage's end leads
// to the next stage, and the last one sets g_bAnimEnded. GCNLoadingStop waits for that flag, joins
// the thread and gives video, sounds and buffers back, so every successful start needs its stop.
std::atomic<bool> gbLoading{false};
std::atomic<bool> bloaded{false};
std::atomic<bool> g_bAnimEnded{false};
std::atomic<INT>  g_eCurrentLoadingState{ePlayOutro};
// Seconds between the last two clock ticks; 0 on a stage's first frame.
FLOAT timeElapsed = 0.0f;

void LoadingRomFontState()
{
    // Sets everything text drawing relies on, because the layers may leave other state behind. The
    // depth test passes for every pixel, so text covers what is already drawn, and the font
    // texture is multiplied by the vertex colour.
    Rom2DSetupScrnSpc(640, 480, 100.0f);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

namespace
{
    enum { LOADING_Priority = 15, LOADING_StackBytes = 16384, LOADING_Samples = 10 };

    OSThread         Thread;
    BYTE             ThreadStack[LOADING_StackBytes];
    VIRetraceCallback OldPostRetraceCB = nullptr;
    // StartTime 0 means that the stage has not begun: the next TickClock starts it.
    OSTime           StartTime = 0, PreviousTime = 0, CurrentTime = 0, WaitingStartTime = 0;
    INT              FirstUnlock = 1;
    // Kept after GCNLoadingStart returns because GCNLoadingStop unloads the sounds by the same
    // name.
    char             bankSetName[256] = "";
    char             szFastSize[50] = "", szMainSize[50] = "";
    char             CurrentMapName[LOADING_MapName] = "";
    GXRenderModeObj* GLoadingRenderMode = nullptr;     // the game's, as the screens had it at the start
    char*            GLoadingFrameBuffer = nullptr;
    char*            GLoadingCurrentBuffer = nullptr;

    FLOAT Seconds(OSTime Ticks)
    {
        return (FLOAT)OSTicksToMilliseconds(Ticks) / 1000.0f;
    }

    // Buttons: HOME asks for the ban icon, A ends a wait for a button.
    void ReadButtons()
    {
        KPADStatus Samples[LOADING_Samples];
        for (INT Channel = 0; Channel < 4; Channel++)
        {
            uint32_t Type = WPAD_DEV_NONE;
            // A channel without a connected remote is skipped, so its samples are never read.
            if (WPADProbe(Channel, &Type) != WPAD_ERR_NONE || Type == WPAD_DEV_NONE)
                continue;
            const INT Count = KPADRead(Channel, Samples, LOADING_Samples);
            for (INT i = 0; i < Count; i++)
            {
                // Both buttons act when they are let go, not when they are pressed.
                if (Samples[i].release & WPAD_BUTTON_HOME)
                    trcSetBanHBMIcon();
                if (Samples[i].release & WPAD_BUTTON_A)
                {
                    bWaitForKeypress = false;
                    break;
                }
            }
        }
    }

    // The stage's clock; time on message screens does not count.
    void TickClock()
    {
        const OSTime Now = OSGetTime();
        // Starting here rather than in the reset makes the stage's sound and its clock begin on
        // the same frame, after the script has been read.
        if (StartTime == 0)
        {
            timeSpentInTRCMsgs = 0;
            StartTime = PreviousTime = Now;
            LoadingStartStageSound((eLoadingState)g_eCurrentLoadingState.load());
        }
        else if (timeSpentInTRCMsgs != 0)
        {
            // Moving the start forward by the pause takes it out of the elapsed time. With a start
            // at 1 s, a 3 s message and a clock now at 6 s, the start becomes 4 s and the stage is
            // 2 s old, not 5.
            StartTime += timeSpentInTRCMsgs;
            PreviousTime += timeSpentInTRCMsgs;
            WaitingStartTime += timeSpentInTRCMsgs;
            timeSpentInTRCMsgs = 0;
        }
        CurrentTime = Now;
        timeElapsed = Seconds(Now - PreviousTime);
        PreviousTime = Now;
    }

    // Runs the due entries: false when a new stage began (the frame ends).
    bool RunDueEntries()
    {
        // A stage whose script could not be held in memory has only its end.
        if (!gArrayOfFrames)
            return g_bAnimEnded || !SetLoadingNextStage();
        const FLOAT Elapsed = GCNLoadingElapsed();
        // Entries run in array order, and the first one not yet due stops the loop, so an entry
        // behind it waits even if its own time has come. One slow frame may run several entries.
        while (gArrayOfFrames && currentFrame >= 0 && currentFrame < NbFrmInScript &&
               gArrayOfFrames[currentFrame].Time <= Elapsed)
        {
            if (gArrayOfFrames[currentFrame].Command == LOADING_EndMarker)
            {
                if (SetLoadingNextStage())
                    return false;
                // No stage follows, so the marker is stepped over and any entries behind it still
                // run; the thread keeps drawing until it is stopped.
                currentFrame++;
                continue;
            }
            gArrayOfFrames[currentFrame].ExecuteCommand();
            currentFrame++;
            // A wait holds the rest; a loop starts the stage again next frame
            // (its entries, due again at once by this frame's clock, would loop forever).
            if (bWaitForKeypress || StartTime == 0)
                break;
        }
        return true;
    }

    void DrawSubtitles()
    {
        const FLOAT Elapsed = GCNLoadingElapsed();
        const GXColor White{ 255, 255, 255, 255 };
        for (INT i = 0; i < LOADING_Subtitles - 1; i++)
        {
            const GCNLoadingSubtitle& S = gArrayOfSubtitles[i];
            if (!GCNSubtitleShows(i, Elapsed))
                continue;
            const bool bTwoLines = S.szLine2[0] != 0;
            // The start moves left as the line grows, which keeps it roughly centred: 31
            // characters begin at 0.2, an empty line at 0.5.
            trcDrawText(S.szLine1, 0.5f - 0.3f * loadStrlen(S.szLine1) / 31.0f, 0.915f, 2.0f, &White);
            if (bTwoLines)
                trcDrawText(S.szLine2, 0.5f - 0.3f * loadStrlen(S.szLine2) / 31.0f, 0.98f, 2.0f, &White);
        }
    }


    void GCNLoadingInit()
    {
        // The mode must be noted before the wide layout replaces it, since GCNRestoreNormalEFB
        // goes back to it. The frame buffer is likewise needed by GCNSetEFBFor16_9Display just
        // below.
        GLoadingRenderMode = trcGetRenderMode();
        GLoadingFrameBuffer = trcFrameBuffer(0);
        if (GIsWideScreen)
            GCNSetEFBFor16_9Display();
        else
            trcSetRenderObject(GLoadingRenderMode, GLoadingFrameBuffer);
        // Their memory serves the loading screen meanwhile.
        GCNRemoveGXBuffers();
        GCNLoadingResetStage();
        GXSetCopyClear(GXColor{ 0, 0, 0, 255 }, 0xFFFFFF);
        GXSetColorUpdate(GX_TRUE);
        GXSetAlphaUpdate(GX_FALSE);
        GLoadingCurrentBuffer = GLoadingFrameBuffer;
    }

    void GCNLoadingReinit()
    {
        FreeTextureArray();
        appFree(gArrayOfFrames);
        // The null matters: RunDueEntries takes it to mean a stage without a script, and a later
        // appFree must not see the old address.
        gArrayOfFrames = nullptr;
        GCNLoadingResetStage();
    }

    void GCNLoadingDesinit()
    {
        // Runs after the loading thread has been joined, so no frame can still be using the
        // textures or the script.
        FreeTextureArray();
        appFree(gArrayOfFrames);
        gArrayOfFrames = nullptr;
        if (GIsWideScreen)
            GCNRestoreNormalEFB();
    }

    // Drawing holds the drawing lock: the game's objects the frame draws stay
    // as they are until it is drawn; the copy and the wait for the retrace
    // need none of them.
    void GCN_DisplayLoadingScreen(FDrawingLock& Drawing)
    {
        GCNLoadingMain();
        Drawing.Unlock();
        LoadingRomFontState();
        if (g_eCurrentLoadingState != ePlayScorePage)
        {
            const GXColor Cyan{ 0, 255, 255, 255 };
            trcDrawText("1.97.2", 0.1f, 0.15f, 2.0f, &Cyan);
            trcDrawText(szFastSize, 0.1f, 0.2f, 2.0f, &Cyan);
            trcDrawText(szMainSize, 0.1f, 0.25f, 2.0f, &Cyan);
        }
        GCNCopyDisplay(GLoadingCurrentBuffer);
        // The copy must be finished before the buffer is handed to the video interface, or a
        // half-written picture could be shown.
        GXDrawDone();
        VISetNextFrameBuffer(GLoadingCurrentBuffer);
        // The screen stays black until a first frame has been copied. The change takes effect with
        // the flush below, and the flag is never set again, so this happens once per run of the
        // program.
        if (FirstUnlock)
        {
            VISetBlack(0);
            FirstUnlock = 0;
        }
        VIFlush();
        VIWaitForRetrace();
    }

    void GCN_ProcessLoadingScreen()
    {
        if (!gbLoading)
            return;
        DVDCheckLoading(nullptr);
        VIWaitForRetrace();
        // The drawing lock is taken before the console mutex. It is released early, inside
        // GCN_DisplayLoadingScreen, while the mutex is held until the frame has been shown.
        FDrawingLock Drawing;
        OSLockMutex(&trcConsoleMutex());
        GCN_DisplayLoadingScreen(Drawing);
        OSUnlockMutex(&trcConsoleMutex());
        OSYieldThread();
    }

    void* ThreadFunc(void*)
    {
        // Graphics commands now come from this thread; GCNLoadingStop claims them back after the
        // join.
        GXSetCurrentGXThread();
        // Both flags are looked at between frames only, so a frame that has begun is always
        // completed.
        while (gbLoading && !bloaded)
        {
            GCN_ProcessLoadingScreen();
            LoadingSynchroSound();
        }
        return nullptr;
    }
}

void GCNLoadingResetStage()
{
    GCNResetLayers();
    timeSpentInTRCMsgs = 0;
    StartTime = 0;
    bWaitForKeypress = false;
}

bool GCNSubtitleShows(INT Index, FLOAT Elapsed)
{
    // The last slot is only ever read as the Next of the one before it, which keeps Index + 1
    // inside the array.
    if (Index < 0 || Index >= LOADING_Subtitles - 1)
        return false;
    const FLOAT Time = gArrayOfSubtitles[Index].fTime, Next = gArrayOfSubtitles[Index + 1].fTime;
    // A line shows until the next one is due, but for 5 seconds at most: from time 2 with the next
    // at 10 it goes at 7, with the next at 4 it goes at 4. A negative time never shows, and a next
    // time of -1 sets no limit.
    return Time >= 0.0f && Elapsed >= Time && (Elapsed < Next || Next == -1.0f) && Elapsed < Time + 5.0f;
}

FLOAT GCNLoadingElapsed()
{
    // Measured to the last tick rather than to the present moment, so everything in one frame sees
    // the same time.
    return StartTime ? Seconds(CurrentTime - StartTime) : 0.0f;
}

void GCNLoadingWaitStarted()
{
    WaitingStartTime = OSGetTime();
}

// The caller moves to the next entry after this one: the stage starts again at entry 0.
void GCNLoadingRestartStage()
{
    // The caller's increment turns -1 into 0.
    currentFrame = -1;
    StartTime = 0;
}

INT SetLoadingNextStage()
{
    const INT Stage = g_eCurrentLoadingState;
    // The score page counts as ended when it is skipped: with g_bSkipScorePage set, the outro
    // leads straight to the intro. After a failed game no intro follows, and the intro itself has
    // no successor, so both reach the last branch.
    const bool bScorePageEnds = Stage == ePlayScorePage || (Stage == ePlayOutro && g_bSkipScorePage);
    if (Stage == ePlayOutro && !g_bSkipScorePage)
        g_eCurrentLoadingState = ePlayScorePage;
    else if (bScorePageEnds && !g_bGameFailed)
        g_eCurrentLoadingState = ePlayIntro;
    else
    {
        g_bAnimEnded = true;
        g_bAnimEnded.notify_all();      // GCNLoadingStop may be waiting for it
        return 0;
    }
    // The old script and textures go before the new script is read, and the reset clock makes the
    // next frame start the new stage's sound.
    GCNLoadingReinit();
    GCNReadLoadingScript(0, g_szPreviousMapName);
    return 1;
}

void GCNLoadingMain()
{
    // Buttons come first, so that releasing A lets the script go on within this same frame.
    ReadButtons();
    // During a wait the clock and the script are left alone, but the layers are still ticked and
    // the frame is still drawn.
    if (!bWaitForKeypress)
    {
        TickClock();
        // A new stage has just replaced the script and the layers, so nothing of it is drawn
        // before its clock starts on the next frame.
        if (!RunDueEntries())
            return;
    }
    GCNLoadingGXSetup();
    for (GCNLoadingLayer* Layer : gArrayOfLayers)
        if (Layer && Layer->bIsActive)
            Layer->Tick();
    LoadingRomFontState();
    if (g_eCurrentLoadingState != ePlayScorePage)
        DrawSubtitles();
    trcDrawBanHBMIcon(16, 16, true);
}

void GCNLoadingGXSetup()
{
    // A 640 x 360 frame, letterboxed on a 4:3 screen.
    GCN2DFrame(GIsWideScreen ? 0.0f : 60.0f, 640.0f, 360.0f);
    // Depth is compared after texturing, so pixels rejected by an alpha test leave no depth
    // behind.
    GXSetZCompLoc(GX_FALSE);
    GXInvalidateVtxCache();
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    Mtx Identity;
    PSMTXIdentity(Identity);
    GXLoadTexMtxImm(Identity, GX_TEXMTX0, GX_MTX2x4);
}

/*-----------------------------------------------------------------------------
    Video layouts.
-----------------------------------------------------------------------------*/

namespace
{
    GXRenderModeObj Mode16_9(uint32_t TvMode, uint16_t Height, uint32_t XfbMode)
    {
        GXRenderModeObj Mode{};
        Mode.viTVmode = TvMode;
        Mode.fbWidth = 640;
        Mode.efbHeight = 360;
        // The picture is drawn 360 lines high and stretched by the display copy: to 480 lines that
        // is a factor of 4/3.
        Mode.xfbHeight = Mode.viHeight = Height;
        Mode.viXOrigin = 40;
        Mode.viYOrigin = 0;
        Mode.viWidth = 640;
        Mode.xFBmode = XfbMode;
        // The weights add up to 64, which is unity for the copy filter, so the picture keeps its
        // brightness.
        const uint8_t Filter[7] = { 8, 8, 10, 12, 10, 8, 8 };
        memcpy(Mode.vfilter, Filter, sizeof(Filter));
        return Mode;
    }
}

GXRenderModeObj GXNtsc360IntDfFor16_9 = Mode16_9(0, 480, 1);
GXRenderModeObj GXNtsc360ProgSoftFor16_9 = Mode16_9(2, 480, 0);
GXRenderModeObj GXPal360IntDfFor16_9 = Mode16_9(4, 574, 1);
GXRenderModeObj GXEurgb60Hz360IntDfFor16_9 = Mode16_9(20, 480, 1);
GXRenderModeObj GXEurgb60Hz360ProgSoftFor16_9 = Mode16_9(22, 480, 0);

void GCNSetEFBFor16_9Display()
{
    // Progressive output needs both the user's setting and a cable that carries it.
    const bool bProgressive = SCGetProgressiveMode() && VIGetDTVStatus();
    GXRenderModeObj* Mode = nullptr;
    switch (VIGetTvFormat())
    {
    case VI_NTSC:
        Mode = bProgressive ? &GXNtsc360ProgSoftFor16_9 : &GXNtsc360IntDfFor16_9;
        break;
    case VI_PAL:
    case VI_MPAL:
    case VI_EURGB60:
        // Without the 60 Hz setting the interlaced 574-line layout is used, whatever bProgressive
        // says.
        Mode = !SCGetEuRgb60Mode() ? &GXPal360IntDfFor16_9
                                   : bProgressive ? &GXEurgb60Hz360ProgSoftFor16_9 : &GXEurgb60Hz360IntDfFor16_9;
        break;
    default:
        // OSPanic does not return, so Mode is never null below.
        OSPanic("GCNLoading", 1851, "Animatic: invalid TV format\n");
    }
    VIConfigure(Mode);
    VIFlush();
    VIWaitForRetrace();
    GXSetDispCopySrc(0, 0, 640, 360);
    GXSetDispCopyDst(640, Mode->xfbHeight);
    GXSetDispCopyYScale(GXGetYScaleFactor(360, Mode->xfbHeight));
    GXSetCopyFilter(Mode->aa, Mode->sample_pattern, GX_TRUE, Mode->vfilter);
    trcSetRenderObject(Mode, GLoadingFrameBuffer);
}

void GCNRestoreNormalEFB()
{
    GCNRenderPreInitRM();
    VIFlush();
    VIWaitForRetrace();
    // Without a mode saved at the start, the current one is used.
    GXRenderModeObj* const Mode = GLoadingRenderMode ? GLoadingRenderMode : trcGetRenderMode();
    if (!Mode)
        return;
    GXSetViewport(0.0f, 0.0f, Mode->fbWidth, Mode->efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, Mode->fbWidth, Mode->efbHeight);
    GXSetDispCopySrc(0, 0, Mode->fbWidth, Mode->efbHeight);
    GXSetDispCopyDst(Mode->fbWidth, Mode->xfbHeight);
    GXSetDispCopyYScale((FLOAT)Mode->xfbHeight / Mode->efbHeight);
    GXSetCopyFilter(Mode->aa, Mode->sample_pattern, GX_TRUE, Mode->vfilter);
    trcSetRenderObject(Mode, GLoadingCurrentBuffer ? GLoadingCurrentBuffer : trcFrameBuffer(0));
    // Back to the game's video: an opaque black 640 x 480 view, depth 1, the
    // render interface's own state kept.
    if (GCNRenderInterface)
    {
        GCNRenderInterface->PushState();
        GCNRenderInterface->SetViewport(0, 0, 640, 480);
        GCNRenderInterface->Clear(1, FColor(0, 0, 0, 255), 1, 1.f, 1, 0);
        GCNRenderInterface->PopState();
    }
}

/*-----------------------------------------------------------------------------
    Starting and stopping.
-----------------------------------------------------------------------------*/

void GCNLoadingStart(INT Mode, const char* MapName)
{
    // A second start while a loading screen runs is ignored, which protects the running thread's
    // stack and buffers.
    if (gbLoading)
        return;
    loadingScreenMode = Mode;
    GXDrawDone();
    VISetNextFrameBuffer(trcFrameBuffer(0));
    VIFlush();
    VIWaitForRetrace();
    // Kept so that GCNLoadingStop can put the game's callback back.
    OldPostRetraceCB = VISetPostRetraceCallback(nullptr);
    g_eCurrentLoadingState = ePlayOutro;
    GCNLoadingInit();
    RecoverStats();
    // The map name is the loader's, possibly from a URL or a save point: a plain stem of our own.
    GCNMakeMapStem(MapName, CurrentMapName, sizeof(CurrentMapName));
    GLog->Logf("Loading screen for map %s", CurrentMapName);
    // Must come before the event names are built, as they are made from g_szPreviousMapName.
    GCN_FixPreviousAndCurrentMapNames(CurrentMapName);
    char Outro[LOADING_MapName * 2 + 16], Intro[LOADING_MapName + 16];
    const char* const Next = GCNPreviousIsLateKMap() && GCNCheckH1MapsDoneOrGameCompleted(g_szPreviousMapName)
                                 ? "H1Dojo" : CurrentMapName;
    GetAnimatiqueEventName(Outro, sizeof(Outro), g_szPreviousMapName, Next, 1);
    GetAnimatiqueEventName(Intro, sizeof(Intro), g_szPreviousMapName, CurrentMapName, 0);
    appSnprintf(bankSetName, sizeof(bankSetName), "mg_%s", CurrentMapName);
    LoadingLoadSounds(bankSetName, Outro, Intro);
    GCNReadLoadingScript(0, CurrentMapName);
    LoadingSetUpText();
    appSnprintf(szFastSize, sizeof(szFastSize), "FastMem: %i", iProgramHeapSize);
    appSnprintf(szMainSize, sizeof(szMainSize), "MainMem: %i", iMainMemoryHeapSize);
    // The stack grows downwards, so the thread is given its upper end. It is created suspended and
    // runs only from OSResumeThread on.
    OSCreateThread(&Thread, &ThreadFunc, (void*)(PTRINT)Mode, ThreadStack + sizeof(ThreadStack), sizeof(ThreadStack),
                   LOADING_Priority, 0);
    // Must be set before the thread resumes, or ThreadFunc would leave its loop at once.
    gbLoading = true;
    Rom2DInitROMFont();
    OSResumeThread(&Thread);
}

void GCNLoadingStop()
{
    if (!gbLoading)
        return;
    // The animation ends in the loading thread's own time: between pump
    // points this thread sleeps until it ends, rather than spinning.
    while (!g_bAnimEnded)
    {
        OSYieldThread();
        // Sleeps while the flag is still false; SetLoadingNextStage sets it and then wakes this
        // thread. A script waiting for a button therefore holds up the caller as well.
        g_bAnimEnded.wait(false);
    }
    if (!bloaded)
    {
        bloaded = true;
        gbLoading = false;
        // Everything released below is used by the loading thread, so nothing may be freed before
        // it has finished.
        OSJoinThread(&Thread, nullptr);
        Rom2DCloseROMFont();
        // Needed before GCNLoadingDesinit, whose video restore issues graphics commands from this
        // thread.
        GXSetCurrentGXThread();
        // Cleared again, or the next loading thread would end without drawing a frame.
        bloaded = false;
    }
    // The loading thread's allocator context goes with it.
    GMalloc->RemoveThreadContext(&Thread);
    GCNLoadingDesinit();
    GCNTextDesInit();
    LoadingUnloadSounds(bankSetName);
    GCNDeleteAnimaticSoundBank();
    // Gives back the buffers whose memory GCNLoadingInit borrowed, once the loading screen's own
    // data is gone.
    GCNRestoreGXBuffers();
    if (GCNRenderInterface)
        GCNRenderInterface->RestoreGXDefaults();
    VISetPostRetraceCallback(OldPostRetraceCB);
}
