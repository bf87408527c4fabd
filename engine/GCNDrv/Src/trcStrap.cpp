/*=============================================================================
    trcStrap.cpp: the wrist-strap warning and the legal notice, shown once
    at start-up.
=============================================================================*/
#include "trcConsole.h"
#include "trcPrivate.h"
#include "GCNViewport.h"
#include "GCNDrv.h"
#include "GCN2D.h"
#include "kpad/kpad.h"
#include "os/os.h"
#include "vi/vi.h"
#include "wpad/wpad.h"

namespace
{
    enum { STRAP_FadeMs = 500, STRAP_HoldMs = 15000, LEGAL_Ms = 2000, STRAP_Remotes = 4, STRAP_Samples = 10 };
    enum EStrapPhase { PHASE_FadeIn, PHASE_Hold, PHASE_FadeOut, PHASE_Done };

    // Start is the beginning of the current phase, not of the screen. Entering a timed phase must
    // renew it: a fade-out still measured from the start of a full hold would see 15000 ms and end
    // at once.
    struct FStrap
    {
        EStrapPhase Phase = PHASE_FadeIn;
        OSTime      Start = 0;
    };

    INT MsSince(OSTime Start)
    {
        return (INT)OSTicksToMilliseconds(OSGetTime() - Start);
    }

    void SetUpFrame()
    {
        GCN2DFrame(0.0f, 640.0f, 480.0f);
        GXSetZCompLoc(GX_TRUE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXSetNumChans(1);
        trcSetModulatedTexture();
        trcSetQuadVertexFormat();
    }

    // An image over a band of the 640-wide frame; a missing image draws nothing.
    void DrawImage(TPLPalette* Image, FLOAT Top, FLOAT Bottom, BYTE Intensity)
    {
        if (!Image)
            return;
        GXTexObj Texture;
        TPLGetGXTexObjFromPalette(Image, &Texture, 0);
        GXLoadTexObj(&Texture, GX_TEXMAP0);
        // The intensity reaches the picture as vertex colour, which the TEV stage multiplies with
        // the texel: 0 is black and 255 leaves the image unchanged.
        trcDrawTexturedQuad(0.0f, Top, 640.0f, Bottom, GXColor{ Intensity, Intensity, Intensity, 255 });
    }

    void EndFrame()
    {
        char* const Buffer = trcFrameBuffer(0);
        GXSetCopyClear(GXColor{ 0, 0, 0, 255 }, 0xFFFFFF);
        GCNCopyDisplay(Buffer);
        VISetNextFrameBuffer(Buffer);
        VISetBlack(0);
        // Waits until the GPU has finished the copy, so that VIFlush hands over a complete
        // picture.
        GXDrawDone();
        VIFlush();
        VIWaitForRetrace();
        trcResetPoll();
    }

    bool Connected(INT Channel)
    {
        uint32_t Type = WPAD_DEV_NONE;
        return WPADProbe(Channel, &Type) == WPAD_ERR_NONE && Type != WPAD_DEV_NONE;
    }

    // HOME asks for the ban icon; any other released button is answered
    // (true) and ends the scan for this frame.
    bool ScanRemotes(INT Remotes)
    {
        KPADStatus Samples[STRAP_Samples];
        for (INT Channel = 0; Channel < Remotes; Channel++)
        {
            if (!Connected(Channel))
                continue;
            const INT Count = KPADRead(Channel, Samples, STRAP_Samples);
            for (INT i = 0; i < Count; i++)
            {
                // A sample that releases HOME together with another button counts as HOME alone.
                // Returning at the first other button leaves the remotes after it unread until a
                // later frame.
                if (Samples[i].release & WPAD_BUTTON_HOME)
                    trcSetBanHBMIcon();
                else if (Samples[i].release)
                    return true;
            }
        }
        return false;
    }

    // The strap screen's intensity this frame, moving through the phases.
    BYTE StrapIntensity(FStrap& Strap)
    {
        const INT Ms = MsSince(Strap.Start);
        switch (Strap.Phase)
        {
        case PHASE_FadeIn:
            // At 250 ms this gives 255 * 250 / 500 = 127, and the fade-out 255 - 127 = 128. The
            // test against STRAP_FadeMs keeps the result within a byte; a frame that comes late
            // gets full intensity instead.
            if (Ms < STRAP_FadeMs)
                return (BYTE)(255 * Ms / STRAP_FadeMs);
            Strap.Phase = PHASE_Hold;
            Strap.Start = OSGetTime();
            return 255;
        case PHASE_Hold:
            if (Ms >= STRAP_HoldMs)
            {
                Strap.Phase = PHASE_FadeOut;
                Strap.Start = OSGetTime();
            }
            return 255;
        case PHASE_FadeOut:
            if (Ms < STRAP_FadeMs)
                return (BYTE)(255 - 255 * Ms / STRAP_FadeMs);
            // The frame that ends the phase is still drawn, at intensity 0, so the image leaves on
            // black before ShowStrap's loop stops.
            Strap.Phase = PHASE_Done;
            return 0;
        default:
            return 0;
        }
    }

    void ShowStrap(TPLPalette* Image, bool bWide)
    {
        FStrap Strap;
        Strap.Start = OSGetTime();
        while (Strap.Phase != PHASE_Done)
        {
            SetUpFrame();
            // The order of the tests matters: nothing is scanned during the fade-in, while the
            // fade-out still scans so that HOME can ask for the ban icon, although the result no
            // longer changes the phase. A button during the hold cuts it short.
            if (Strap.Phase != PHASE_FadeIn && ScanRemotes(STRAP_Remotes) && Strap.Phase == PHASE_Hold)
            {
                Strap.Phase = PHASE_FadeOut;
                Strap.Start = OSGetTime();
            }
            const BYTE Intensity = StrapIntensity(Strap);
            DrawImage(Image, 0.0f, 480.0f, Intensity);
            trcDrawBanHBMIcon(20, 20, bWide);
            EndFrame();
        }
    }

    void ShowLegal(TPLPalette* Image, bool bWide)
    {
        const OSTime Start = OSGetTime();
        while (MsSince(Start) < LEGAL_Ms)
        {
            SetUpFrame();
            // Called for HOME on the first remote; the result is dropped, so other buttons do not
            // shorten the 2000 ms.
            ScanRemotes(1);
            // On a 4:3 screen the image fills rows 60 to 420: 640 columns by 360 rows is a 16:9
            // band, with 60 rows left free above and below.
            DrawImage(Image, bWide ? 0.0f : 60.0f, bWide ? 480.0f : 420.0f, 255);
            trcDrawBanHBMIcon(20, 20, bWide);
            EndFrame();
        }
    }
}

void trcDrawStrapWarning()
{
    if (GNoVideo)
        return;
    const bool bWide = GIsWideScreen != 0;
    TPLPalette* Legal = nullptr;
    TPLPalette* Strap = nullptr;
    TPLGetPalette(&Legal, "../legal.tpl");
    char Path[256];
    appSnprintf(Path, sizeof(Path), "../straps/strap_%s.%s.tpl", bWide ? "169" : "43", UObject::GetLanguage());
    TPLGetPalette(&Strap, Path);
    ShowStrap(Strap, bWide);
    ShowLegal(Legal, bWide);
    trcRestoreNormalEFB();
    // Freed after the last frame: EndFrame waits for the GPU each time, so no draw of these
    // screens still reads the images.
    TEXFreeTexture(&Legal);
    TEXFreeTexture(&Strap);
}

/*-----------------------------------------------------------------------------
    Textured quads of the start-up and ban-icon screens.
-----------------------------------------------------------------------------*/

void trcSetModulatedTexture()
{
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

void trcSetQuadVertexFormat()
{
    GCN2DVertices(GX_POS_XYZ, GX_F32, 0);
}

void trcDrawTexturedQuad(FLOAT Left, FLOAT Top, FLOAT Right, FLOAT Bottom, GXColor Colour)
{
    // Corners run clockwise from the top left, each with its texture coordinate. Vertices must go
    // out as position, colour, coordinate, and number the four that GXBegin announces, or the GPU
    // misreads the stream.
    const FLOAT Corners[4][4] = { { Left, Top, 0, 0 }, { Right, Top, 1, 0 }, { Right, Bottom, 1, 1 }, { Left, Bottom, 0, 1 } };
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (const auto& Corner : Corners)
    {
        GXPosition3f32(Corner[0], Corner[1], 0.0f);
        GXColor4u8(Colour.r, Colour.g, Colour.b, Colour.a);
        GXTexCoord2f32(Corner[2], Corner[3]);
    }
    GXEnd();
}
