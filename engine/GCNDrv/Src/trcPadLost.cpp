/*=============================================================================
    trcPadLost.cpp: the lost-remote message and the split-screen box.
=============================================================================*/
#include "trcConsole.h"
#include "trcPrivate.h"
#include "Rom2D.h"
#include "os/os.h"
#include "os/os_system.h"
#include "vi/vi.h"
#include "wpad/wpad.h"

namespace
{
    enum
    {
        PAD_RecentInput = 1200,     // retraces: remotes used this recently are not checked
        PAD_QuietPasses = 60,       // retraces before the message shows
        PAD_GoodProbes  = 122,      // good probes in a row that end the message
        PAD_Message     = 14,
    };

    std::atomic<bool> PadCheckRunning{false};

    bool Answers(INT Channel)
    {
        uint32_t Type = WPAD_DEV_NONE;
        return WPADProbe(Channel, &Type) == WPAD_ERR_NONE && Type != WPAD_DEV_NONE;
    }

    // The check proper, under the console mutex.
    void WaitForRemote(INT Channel)
    {
        INT Good = 0;
        for (INT Pass = 0;; Pass++)
        {
            trcResetPoll();
            // Passes 0 to 59 show nothing, and the answer of pass 59 alone decides: a remote back
            // by then ends the check without a message, while one that answered at pass 20 and
            // fell silent again does not.
            if (Pass < PAD_QuietPasses)
            {
                const bool bBack = Answers(Channel);
                VIWaitForRetrace();
                if (Pass == PAD_QuietPasses - 1 && bBack)
                    return;
                continue;
            }
            // Reached on each pass from 60 on, so the loop relies on trcOpenMessageScreen
            // accepting a screen that is already open.
            trcOpenMessageScreen();
            trcErrorMessage(PAD_Message);
            // One failed probe puts the count back to 0, so a remote whose link comes and goes
            // keeps the message up. The earliest end is pass 181, the 122nd probe counted from
            // pass 60.
            Good = Answers(Channel) ? Good + 1 : 0;
            if (Good >= PAD_GoodProbes)
                return;
        }
    }

    struct FBoxText
    {
        INT Left;
        INT Height;
    };

    void DrawBoxLine(const char* Line, FLOAT Baseline, void* User)
    {
        const FBoxText& Box = *(const FBoxText*)User;
        Rom2DRFPuts(Box.Left, (INT)(Baseline * Box.Height), 2, Line);
    }

    // Switches the TEV stage to plain vertex colour for the box, then back to texture times colour
    // for the ROM font text that the caller draws over it.
    void DrawBox(FLOAT X, FLOAT Y, FLOAT W, FLOAT H)
    {
        GXSetNumTexGens(0);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const FLOAT Corners[4][2] = { { X, Y }, { X + W, Y }, { X + W, Y + H }, { X, Y + H } };
        for (const auto& Corner : Corners)
        {
            GXPosition3f32(Corner[0], Corner[1], 1.0f);
            // Alpha 168 of 255 lets about a third of the picture through: over white, 70 * 168 /
            // 255 + 255 * 87 / 255 gives about 133.
            GXColor4u8(70, 70, 70, 168);
        }
        GXEnd();
        GXSetNumTexGens(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    }
}

void trcCheckPadsConnection(INT Channel)
{
    if (trcPowerOffPending() || VIGetDimmingCount() < PAD_RecentInput)
        return;
    OSLockMutex(&trcConsoleMutex());
    // Saved under the mutex: a second caller that read the callback before waiting could pick up
    // the null set here and later put that back.
    const VIRetraceCallback Post = VISetPostRetraceCallback(nullptr);
    while (PadCheckRunning.exchange(true))
        VIWaitForRetrace();
    try
    {
        WaitForRemote(Channel);
        trcCloseMessageScreen();
    }
    catch (...)
    {
        // An exit from the reset poll leaves for good: the lock goes back first.
        PadCheckRunning.store(false);
        VISetPostRetraceCallback(Post);
        OSUnlockMutex(&trcConsoleMutex());
        throw;
    }
    PadCheckRunning.store(false);
    VISetPostRetraceCallback(Post);
    OSUnlockMutex(&trcConsoleMutex());
    OSYieldThread();
}

void trcDrawPadLost(INT, FLOAT X, FLOAT Y, FLOAT W, FLOAT)
{
    const GXRenderModeObj* const Mode = trcGetRenderMode();
    if (trcPowerOffPending() || !Mode)
        return;
    Rom2DInitROMFont();
    const FLOAT Left = 0.04f + X / Mode->fbWidth;
    // Upper views, Y = 240 included, get 0.05 more. In a 480-line frame Y = 0 gives 0.10, baseline
    // 48, and Y = 240 gives 0.60, baseline 288; the box starts 25 rows above the baseline.
    const FLOAT Top = 0.05f + Y / Mode->efbHeight + (Y <= 240.0f ? 0.05f : 0.0f);
    // The spacing in force is read before the size changes, and goes back together with size 24 at
    // the end.
    SWORD Space = 0;
    Rom2DGetROMFontSize(nullptr, &Space);
    Rom2DSetROMFontSize(W > 320.0f ? 22 : 12, 0);
    Rom2DSetFontColor(255, 255, 255);

    Rom2DSetupScrnSpc(640, 480, 100.0f);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetViewport(0.0f, 0.0f, Mode->fbWidth, Mode->efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, Mode->fbWidth, Mode->efbHeight);
    GXSetCullMode(GX_CULL_NONE);

    const FLOAT FirstBaseline = Top * Mode->efbHeight;
    DrawBox(X, FirstBaseline - 25.0f, W, 82.0f);
    const INT Language = g_Language;
    FBoxText Box{ (INT)(Left * Mode->fbWidth), Mode->efbHeight };
    trcLayOutMessageAt(trcMessageText(Language, PAD_Message), Language == 0, Top, &DrawBoxLine, &Box);
    Rom2DSetROMFontSize(24, Space);
}
