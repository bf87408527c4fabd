/*=============================================================================
    trcHomeMenu.cpp: the HOME Button Menu: its files, its frame layout and
    the loop that runs it around a paused game.
=============================================================================*/
#include "trcConsole.h"
#include "trcPrivate.h"
#include "GCNViewport.h"
#include "GCNDrv.h"
#include "GCNTexRegions.h"
#include "dvd/dvd.h"
#include "gx/gx.h"
#include "hbm/hbm.h"
#include "kpad/kpad.h"
#include "mtx/mtx.h"
#include "os/os.h"
#include "os/os_exit.h"
#include "sc/sc.h"
#include "tpl/tpl.h"
#include "vi/vi.h"
#include "wpad/wpad.h"

#include <cstring>

// Loads the HOME menu's files, runs the menu in place of the game's frames and puts the display,
// sound and drawing state back afterwards. trcInitializeHomeButtonMenu and
// trcCopyHBMSoundFileToNAND prepare the data and must run before the menu opens. trcSetHBM then
// raises a flag, and the next trcHomeButtonMenu call takes it, switches to the menu's own render
// mode and loops in RunMenu until a choice is made. g_bHBMReconnect is set to 1 when the menu
// reports reassigned controllers, and it is not cleared here.
INT g_bHBMReconnect = 0;

namespace
{
    const char dirName[] = "HomeButton2";
    enum { HBM_WorkBytes = 0x80000, HBM_Remotes = 4, HBM_Samples = 10, HBM_ReadPrio = 2 };

    HBMDataInfo       hbmInfo;
    void*             hbmSoundBuffer = nullptr;
    std::atomic<bool> g_bSetHBM{false};
    HBMControllerData conData;
    KPADStatus        sKpads[HBM_Remotes][HBM_Samples];

    // A disc file read whole into the low end of MEM2, for the life of the
    // program; null when it does not open.
    void* ReadWhole(const char* Name, DWORD* Length = nullptr)
    {
        char Path[128];
        appSnprintf(Path, sizeof(Path), "%s%s", dirName, Name);
        DVDFileInfo File;
        if (!DVDOpen(Path, &File))
            return nullptr;
        // Disc reads work in 32-byte units, so a 100-byte file gets a 128-byte buffer and read.
        // Length reports the unrounded size.
        const DWORD Bytes = Align(DVDGetLength(&File), 32);
        void* const Buffer = OSAllocFromMEM2ArenaLo(Bytes, 32);
        if (Buffer && Bytes)
            DVDReadPrio(&File, Buffer, (INT)Bytes, 0, HBM_ReadPrio);
        if (Length)
            *Length = DVDGetLength(&File);
        DVDClose(&File);
        return Buffer;
    }

    void* ZeroedMEM2(DWORD Bytes)
    {
        void* const Block = OSAllocFromMEM2ArenaLo(Bytes, 32);
        if (Block)
            memset(Block, 0, Bytes);
        return Block;
    }

    // The ban icon's file, bound to host records behind it.
    void BindIcon()
    {
        DWORD Length = 0;
        void* const File = ReadWhole("/homeBtnIcon.tpl", &Length);
        if (!File)
            return;
        // The records are sized from the descriptor count in the file. A size of zero, a failed
        // allocation or a failed bind leaves the icon palette as it was.
        const DWORD RecordBytes = TPLRecordBytes(TPLPeekDescriptorCount(File, Length));
        void* const Records = RecordBytes ? OSAllocFromMEM2ArenaLo(RecordBytes, 32) : nullptr;
        if (Records && TPLBind(File, Length, Records, RecordBytes))
            trcSetBanIconPalette((TPLPalette*)Records);
    }

    // The layout archive of the console language, and the menu's region.
    const char* LayoutFile(INT Language, INT& Region)
    {
        static const char* const Files[] = { "/homeBtn.arc", "/homeBtn_ENG.arc", "/homeBtn_GER.arc", "/homeBtn_FRA.arc",
                                             "/homeBtn_SPA.arc", "/homeBtn_ITA.arc", "/homeBtn_NED.arc" };
        // File and region come from the same index so that they always match: 3 gives the FRA
        // archive and region 3, while a value outside 0 to 6 gives the first archive and region 0.
        const bool bKnown = Language >= 0 && Language < (INT)(sizeof(Files) / sizeof(Files[0]));
        Region = bKnown ? Language : 0;
        return bKnown ? Files[Language] : Files[0];
    }

    // A remote's samples for the menu: read, cleared while busy, or none.
    KPADStatus* PadForMenu(INT Channel)
    {
        uint32_t Type = 0;
        const int32_t Result = WPADProbe(Channel, &Type);
        KPADRead(Channel, sKpads[Channel], HBM_Samples);
        KPADStatus& Newest = sKpads[Channel][0];
        if (Result == WPAD_ERR_NONE || Result == WPAD_ERR_TRANSFER)
            return &Newest;
        if (Result != WPAD_ERR_BUSY)
            return nullptr;
        // While the remote is busy its old buttons and pointer must not act on the menu, so the
        // newest sample is emptied. Device type and error survive, and the menu still sees a
        // connected remote.
        const uint8_t DevType = Newest.dev_type;
        const int8_t Error = Newest.wpad_err;
        Newest = KPADStatus{};
        Newest.dev_type = DevType;
        Newest.wpad_err = Error;
        return &Newest;
    }

    // Shows the frame drawn so far, cleared to opaque black.
    void CopyFrame()
    {
        // The clear that goes with the copy writes colour only while colour updates are on. The
        // new frame buffer is shown after the caller's VIFlush and the next retrace.
        GXSetColorUpdate(GX_TRUE);
        GXSetCopyClear(GXColor{ 0, 0, 0, 255 }, 0xFFFFFF);
        char* const Buffer = trcFrameBuffer(0);
        GCNCopyDisplay(Buffer);
        VISetNextFrameBuffer(Buffer);
        GXDrawDone();
    }

    void RestoreEngineVertexFormat()
    {
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, (GXAttr)(GX_VA_CLR0 + 1), GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, (GXAttr)(GX_VA_TEX0 + 1), GX_TEX_ST, GX_F32, 0);
    }

    // Runs the menu until the player leaves it; 1 and 2 leave the program.
    void RunMenu()
    {
        bool bFirstFrame = true;
        for (;;)
        {
            for (INT Channel = 0; Channel < HBM_Remotes; Channel++)
            {
                conData.wiiCon[Channel].kpad = PadForMenu(Channel);
                conData.wiiCon[Channel].pos = Vec2{ 0.0f, 0.0f };
                conData.wiiCon[Channel].use_devtype = 0;
            }
            // A negative choice means that the menu is still open. Any other value that gets past
            // the two reset buttons closes it and returns to the game.
            const int32_t Choice = HBMCalc(&conData);
            if (Choice == HBM_SELECT_BTN1)
                trcRevolutionReset(2);
            if (Choice == HBM_SELECT_BTN2)
                trcRevolutionReset(0);
            if (Choice >= 0)
                return;
            HBMUpdateSound();
            HBMDraw();
            CopyFrame();
            if (bFirstFrame)
            {
                // The screen stays black until the first menu frame has been copied, so no stale
                // picture appears.
                VISetBlack(0);
                bFirstFrame = false;
            }
            VIFlush();
            VIWaitForRetrace();
            // The game's own loop stands still while the menu runs, so the reset poll has to be
            // made here.
            trcResetPoll();
        }
    }
}

const HBMDataInfo& trcHomeButtonMenuInfo()
{
    return hbmInfo;
}

void trcInitializeHomeButtonMenu()
{
    hbmInfo = HBMDataInfo{};
    INT Region = 0;
    // LayoutFile also fills Region, so this call has to come before hbmInfo.region is set.
    hbmInfo.layoutBuf = ReadWhole(LayoutFile(SCGetLanguage(), Region));
    hbmInfo.spkSeBuf = ReadWhole("/SpeakerSe.arc");
    hbmInfo.msgBuf = ReadWhole("/home.csv");
    hbmInfo.configBuf = ReadWhole("/config.txt");
    hbmInfo.mem = ZeroedMEM2(HBM_WorkBytes);
    hbmInfo.memSize = HBM_WorkBytes;
    hbmInfo.sound_callback = nullptr;
    hbmInfo.backFlag = 0;
    hbmInfo.region = Region;
    hbmInfo.cursor = 0;
    hbmInfo.frameDelta = 1.0f;
    // 832 and 608 are the widths of the 16:9 and 4:3 projections in SetEFBHomeButtonMenu, a ratio
    // of about 1.37. A change there needs the same change here.
    hbmInfo.adjust = Vec2{ 832.0f / 608.0f, 1.0f };
    hbmInfo.pAllocator = nullptr;
    hbmSoundBuffer = ZeroedMEM2(HBM_WorkBytes);
    HBMCreate(&hbmInfo);
    BindIcon();
}

void trcCopyHBMSoundFileToNAND()
{
    char Path[128];
    appSnprintf(Path, sizeof(Path), "../%s/HomeButtonSe.brsar", dirName);
    // The menu opens its sounds from this copy, not from the disc; the path must match the one
    // given to HBMCreateNandSound.
    CopyFileFromDvdToNand(Path, "/tmp/HBSe.brs");
}

void trcSetHBM()
{
    g_bSetHBM.store(true);
}

void trcHomeButtonMenu()
{
    // Reading and clearing the flag in one step means that several requests before this call open
    // the menu once.
    if (!g_bSetHBM.exchange(false))
        return;
    // The post-retrace callback stays off for the whole menu and is put back as the last display
    // step.
    const VIRetraceCallback Post = VISetPostRetraceCallback(nullptr);
    CopyFrame();
    VISetBlack(1);
    VIFlush();
    VIWaitForRetrace();
    trcPauseSounds();

    HBMCreateNandSound("/tmp/HBSe.brs", hbmSoundBuffer, HBM_WorkBytes);
    HBMInit();
    SetEFBHomeButtonMenu();
    Mtx Identity;
    PSMTXIdentity(Identity);
    GXLoadPosMtxImm(Identity, 3);   // position matrix 1
    HBMSetAdjustFlag(GIsWideScreen ? 1 : 0);
    GXSetCullMode(GX_CULL_NONE);
    // The menu's textures use the default regions; the callback that was active is kept so it can
    // be restored after RunMenu.
    const GXTexRegionCallback OldRegions = GXSetTexRegionCallback(WiiDefaultTexRegionCallback);

    RunMenu();

    GXSetTexRegionCallback(OldRegions);
    HBMDeleteSound();
    trcResumeSounds();
    RestoreEngineVertexFormat();
    // The screen is blacked out, and a retrace awaited, before the frame layout changes back,
    // which hides the switch.
    VISetBlack(1);
    VIFlush();
    VIWaitForRetrace();
    trcRestoreNormalEFB();
    VISetBlack(0);
    VIFlush();
    VISetPostRetraceCallback(Post);
    if (HBMIsReassignedControllers())
        g_bHBMReconnect = 1;
}

/*-----------------------------------------------------------------------------
    The menu's frame layout.
-----------------------------------------------------------------------------*/

namespace
{
    enum { EFB_Width = 608, EFB_Height = 456 };

    GXRenderModeObj MenuMode(uint32_t TvMode, uint16_t Height, uint16_t XOrigin, uint16_t YOrigin, uint16_t ViWidth,
                             uint32_t XfbMode)
    {
        GXRenderModeObj Mode{};
        Mode.viTVmode = TvMode;
        Mode.fbWidth = EFB_Width;
        Mode.efbHeight = EFB_Height;
        Mode.xfbHeight = Height;
        Mode.viXOrigin = XOrigin;
        Mode.viYOrigin = YOrigin;
        Mode.viWidth = ViWidth;
        Mode.viHeight = Height;
        Mode.xFBmode = XfbMode;
        Mode.field_rendering = 0;
        Mode.aa = 0;
        for (auto& Point : Mode.sample_pattern)
            Point[0] = Point[1] = 6;
        // The seven weights add up to 64, which is full brightness for the copy filter.
        const uint8_t Filter[7] = { 8, 8, 10, 12, 10, 8, 8 };
        memcpy(Mode.vfilter, Filter, sizeof(Filter));
        return Mode;
    }

    // By standard (NTSC, NTSC progressive, PAL, EURGB60, EURGB60 progressive), 4:3 then 16:9.
    enum { STD_Ntsc, STD_NtscProg, STD_Pal, STD_Eurgb60, STD_Eurgb60Prog, STD_Count };

    GXRenderModeObj* Modes()
    {
        // The table is filled once, on the first call, by the initialiser of bMade. Each standard
        // takes two neighbouring entries, so PAL in 16:9 is 2 * 2 + 1 = 5.
        static GXRenderModeObj Table[STD_Count * 2];
        static const bool bMade = [] {
            const uint32_t TvModes[STD_Count] = { 0, 2, 4, 20, 22 };
            const uint16_t Heights[STD_Count] = { 456, 456, 546, 456, 456 };
            const uint16_t YOrigins[STD_Count] = { 12, 12, 14, 12, 12 };
            const uint32_t XfbModes[STD_Count] = { 1, 0, 1, 1, 0 };    // double or single field
            for (int i = 0; i < STD_Count; i++)
            {
                // Both widths are centred on a 720-pixel line: 25 + 670 + 25 and 17 + 686 + 17.
                Table[i * 2] = MenuMode(TvModes[i], Heights[i], 25, YOrigins[i], 670, XfbModes[i]);
                Table[i * 2 + 1] = MenuMode(TvModes[i], Heights[i], 17, YOrigins[i], 686, XfbModes[i]);
            }
            return true;
        }();
        (void)bMade;
        return Table;
    }

    INT PickStandard()
    {
        // Progressive output needs both the console setting and a display connection that reports
        // support for it. With the 60 Hz setting off, the PAL formats ignore it.
        const bool bProgressive = SCGetProgressiveMode() && VIGetDTVStatus();
        switch (VIGetTvFormat())
        {
        case VI_NTSC:
            return bProgressive ? STD_NtscProg : STD_Ntsc;
        case VI_PAL:
        case VI_MPAL:
        case VI_EURGB60:
            if (!SCGetEuRgb60Mode())
                return STD_Pal;
            return bProgressive ? STD_Eurgb60Prog : STD_Eurgb60;
        default:
            OSPanic("RevoTRC", 1699, "Home menu: invalid TV format\n");
        }
    }
}

void SetEFBHomeButtonMenu()
{
    VISetBlack(1);
    const bool bWide = GIsWideScreen != 0;
    GXRenderModeObj* const Mode = &Modes()[PickStandard() * 2 + (bWide ? 1 : 0)];
    trcSetRenderObject(Mode, trcFrameBuffer(0));
    VIConfigure(Mode);
    VIFlush();
    VIWaitForRetrace();
    GXSetDispCopySrc(0, 0, EFB_Width, EFB_Height);
    GXSetDispCopyDst(EFB_Width, Mode->xfbHeight);
    // The EFB is 456 lines high in every mode. PAL stretches it to 546 on copying, a factor of
    // about 1.2, and the other standards copy it line for line.
    GXSetDispCopyYScale(GXGetYScaleFactor(EFB_Height, Mode->xfbHeight));
    GXSetCopyFilter(Mode->aa, Mode->sample_pattern, GX_TRUE, Mode->vfilter);
    GXSetViewport(0.0f, 0.0f, EFB_Width, EFB_Height, 0.0f, 1.0f);
    GXSetScissor(0, 0, EFB_Width, EFB_Height);
    GXSetCullMode(GX_CULL_NONE);
    // The origin is at the centre and one unit is one EFB line. The 16:9 view spreads 832 units
    // over the same 608 pixels, so more fits across the screen.
    const FLOAT HalfWidth = bWide ? 416.0f : 304.0f;
    Mtx44 Projection;
    C_MTXOrtho(Projection, 228.0f, -228.0f, -HalfWidth, HalfWidth, 0.0f, 500.0f);
    GXSetProjection(Projection, GX_ORTHOGRAPHIC);
    // This takes effect only at the next VIFlush, which RunMenu issues after it has copied its
    // first frame.
    VISetBlack(0);
}
