/*=============================================================================
    GCNMovie.cpp: the loop around the console's movie player.
=============================================================================*/
#include "GCNMovie.h"
#include "trcConsole.h"
#include "GCNDrv.h"
#include "trcDisc.h"
#include "GCNTexRegions.h"
#include "GCNViewport.h"
#include "ax/ax.h"
#include "ax/mix.h"
#include "gx/gx.h"
#include "kpad/kpad.h"
#include "os/os.h"
#include "thp/thp.h"
#include "vi/vi.h"
#include "wpad/wpad.h"

#include <cstring>

FMovieWatch GMovieWatch = {};

namespace
{
    enum { MOVIE_Samples = 10 };

    AXFX_REVERBSTD       reverbStd;
    AXFX_REVERBHI_PARAMS RevH;

    struct FMovie
    {
        const char* Path = nullptr;
        bool        bTrailer = false;
        bool        bDimmingOff = false;
        uint8_t*    Buffer = nullptr;
        // The number of the frame the player draws next: it counts on from
        // the last frame shown, so a frame that does not decode is named.
        INT         NextFrame = 0;
        TArray<INT> BadFramesTold;
    };

    // Leaves early or at the end: the buffer back, dimming on again.
    void Release(FMovie& Movie)
    {
        if (Movie.Buffer)
            GMalloc->Free(Movie.Buffer);
        Movie.Buffer = nullptr;
        if (Movie.bDimmingOff)
            VIEnableDimming(1);
    }

    // The report, then the movie by name: a missing or damaged movie is skipped.
    bool Abandon(FMovie& Movie, const char* Report)
    {
        OSReport("%s", Report);
        OSReport("Movie %s skipped\n", Movie.Path);
        THPPlayerQuit();
        GXSetTexRegionCallback(GCNGameTexRegionCallback);
        Release(Movie);
        return false;
    }

    // HOME asks for the ban icon; another released button asks a trailer to end.
    bool ButtonReleased()
    {
        KPADStatus Samples[MOVIE_Samples];
        bool bReleased = false;
        for (INT Channel = 0; Channel < 4; Channel++)
        {
            uint32_t Type = WPAD_DEV_NONE;
            if (WPADProbe(Channel, &Type) != WPAD_ERR_NONE || Type == WPAD_DEV_NONE)
                continue;
            const INT Count = KPADRead(Channel, Samples, MOVIE_Samples);
            for (INT i = 0; i < Count; i++)
            {
                if (Samples[i].release & WPAD_BUTTON_HOME)
                    trcSetBanHBMIcon();
                else if (Samples[i].release)
                {
                    bReleased = true;
                    break;
                }
            }
        }
        return bReleased;
    }

    // Each frame shown goes to the watcher by the number of its display copy
    // (counted from 1 since start-up); a frame the player could not decode
    // is named on the log once a movie (a trailer loops).
    void TellFrame(FMovie& Movie, QWORD Copy, INT Frame, uint32_t X, uint32_t Y, const THPVideoInfo& Video)
    {
        if (Frame < 0)
        {
            if (Movie.BadFramesTold.FindItemIndex(Movie.NextFrame) == INDEX_NONE)
            {
                OSReport("Movie %s: frame %i does not decode and is skipped\n", Movie.Path, Movie.NextFrame);
                Movie.BadFramesTold.AddItem(Movie.NextFrame);
            }
            Movie.NextFrame++;
            return;
        }
        Movie.NextFrame = Frame + 1;
        if (GMovieWatch.FrameShown)
            GMovieWatch.FrameShown(Copy, Movie.Path, Frame, X, Y, X + Video.xSize, Y + Video.ySize);
    }

    void DrawFrame(FMovie& Movie, const GXRenderModeObj& Mode, const THPVideoInfo& Video, bool& bFirstFrame)
    {
        DVDCheckLoading(nullptr);
        if (Mode.field_rendering)
            GXSetViewportJitter(0.0f, 0.0f, Mode.fbWidth, Mode.efbHeight, 0.0f, 1.0f, VIGetNextField());
        else
            GXSetViewport(0.0f, 0.0f, Mode.fbWidth, Mode.efbHeight, 0.0f, 1.0f);
        GXInvalidateVtxCache();
        GXInvalidateTexAll();
        // A movie larger than the frame starts at its corner rather than far outside it.
        const uint32_t X = (uint32_t)Max(((INT)Mode.fbWidth - (INT)Video.xSize) / 2, 0);
        const uint32_t Y = (uint32_t)Max(((INT)Mode.efbHeight - (INT)Video.ySize) / 2, 0);
        const INT Frame = THPPlayerDrawCurrentFrame(&Mode, X, Y, Video.xSize, Video.ySize);
        THPPlayerDrawDone();
        trcDrawBanHBMIcon(16, 16, GIsWideScreen != 0);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetColorUpdate(GX_TRUE);
        char* const Buffer = trcFrameBuffer(0);
        GCNCopyDisplay(Buffer);
        GXDrawDone();
        TellFrame(Movie, GCNDisplayCopies(), Frame, X, Y, Video);
        VISetNextFrameBuffer(Buffer);
        if (bFirstFrame)
        {
            VISetBlack(0);
            bFirstFrame = false;
        }
        VIFlush();
        VIWaitForRetrace();
    }

    // Opens and prepares the movie: false (reported) when it cannot play.
    bool Start(FMovie& Movie, const char* Path, THPVideoInfo& Video)
    {
        THPPlayerInit(0);
        if (!THPPlayerOpen(Path, 0))
            return Abandon(Movie, "Movie file not found\n");
        THPAudioInfo Audio;
        THPPlayerGetVideoInfo(&Video);
        THPPlayerGetAudioInfo(&Audio);
        GMalloc->PushMemblock(SMemBlock::MainMem);
        Movie.Buffer = (uint8_t*)GMalloc->MallocAlign(THPPlayerCalcNeedMemory(), 32, "Movie", nullptr);
        GMalloc->PopMemblock();
        if (!Movie.Buffer)
            return Abandon(Movie, "Not enough memory for movie\n");
        THPPlayerSetBuffer(Movie.Buffer);
        if (Movie.bTrailer)
        {
            VIEnableDimming(0);
            Movie.bDimmingOff = true;
        }
        if (!THPPlayerPrepare(0, Movie.bTrailer, 0))
            return Abandon(Movie, "Failed to prepare\n");
        void* Left = nullptr;
        void* Right = nullptr;
        THPPlayerGetStreamAXPB(&Left, &Right);
        MIXSetInput(Left, 0);
        MIXSetInput(Right, 0);
        THPPlayerPlay();
        return true;
    }
}

void AXSetup()
{
    AXInit();
    MIXInit();
    AXRegisterCallback(&CallbackAudioFrame);
    reverbStd = AXFX_REVERBSTD{ 0.5f, 0.5f, 3.0f, 0.5f, 0.1f };
    RevH = AXFX_REVERBHI_PARAMS{ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    AXRegisterAuxACallback(nullptr, nullptr);
}

void CallbackAudioFrame()
{
    const int32_t Level = OSDisableInterrupts();
    MIXUpdateSettings();
    THPPlayerStreamUpdate();
    OSRestoreInterrupts(Level);
}

void GCNPlayMovie(const char* Path)
{
    const GXRenderModeObj* const Mode = trcGetRenderMode();
    if (GNoVideo || !Path || !Mode)
        return;
    THPPlayerSetReadHook(&trcDVDRead);
    GXSetTexRegionCallback(WiiDefaultTexRegionCallback);
    if (!AICheckInit())
    {
        AIInit(nullptr);
        AXSetup();
    }
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    GXSetCopyClear(GXColor{ 0, 0, 0, 255 }, 0xFFFFFF);
    FMovie Movie;
    Movie.Path = Path;
    Movie.bTrailer = strstr(Path, "trailer") != nullptr;
    THPVideoInfo Video{};
    if (!Start(Movie, Path, Video))
        return;
    bool bFirstFrame = true;
    for (;;)
    {
        if (THPPlayerGetState() == THP_STATE_PLAYED)
            break;
        DrawFrame(Movie, *Mode, Video, bFirstFrame);
        if (ButtonReleased() && Movie.bTrailer)
            break;
    }
    if (Movie.Buffer)
        GMalloc->Free(Movie.Buffer);
    Movie.Buffer = nullptr;
    THPPlayerStop();
    THPPlayerQuit();
    GXSetTexRegionCallback(GCNGameTexRegionCallback);
    VISetBlack(1);
    VIFlush();
    VIWaitForRetrace();
    GXSetPixelFmt(Mode->aa ? GX_PF_RGB565_Z16 : GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    AXFXReverbStdShutdown(&reverbStd);
    VIEnableDimming(1);
}
