/*=============================================================================
    trcBanIcon.cpp: the ban icon, HOME crossed out, shown where the HOME menu
    may not open.
=============================================================================*/
#include "trcConsole.h"
#include "trcPrivate.h"
#include "GCNDrv.h"
#include "gx/gx.h"
#include "mtx/mtx.h"
#include "os/os.h"

namespace
{
    // Fades an icon in, holds it and fades it out. trcSetBanHBMIcon only leaves a request;
    // trcDrawBanHBMIcon picks it up, draws the quad and then moves the fade on by elapsed time, so
    // the phase changes only when it is called. The state is shared by the whole file, so a new
    // request restarts the one icon from alpha 0.
    constexpr FLOAT ICON_Width = 56.0f, ICON_Height = 56.0f, ICON_WideHeight = 75.0f;
    enum { ICON_FadeStep = 16, ICON_HoldMs = 1000 };

    bool     bDrawHBMIconRequest = false;
    INT      iBanIconCounter = 0;
    bool     bFadeIn = false;
    bool     bFadeOut = false;
    INT      Alpha = 0;
    OSTime   PhaseStart = 0;
    GXTexObj IconTexture;
    bool     bIconTexture = false;
    TPLPalette* IconPalette = nullptr;

    void DrawIcon(FLOAT X, FLOAT Y, FLOAT Height)
    {
        // The texture object is built once and reused until trcSetBanIconPalette clears
        // bIconTexture for a new palette.
        if (!bIconTexture && trcBanIconPalette())
        {
            TPLGetGXTexObjFromPalette(trcBanIconPalette(), &IconTexture, 0);
            bIconTexture = true;
        }
        if (bIconTexture)
            GXLoadTexObj(&IconTexture, GX_TEXMAP0);
        Mtx Identity;
        PSMTXIdentity(Identity);
        GXLoadPosMtxImm(Identity, 3);
        GXSetCurrentMtx(3);
        trcSetModulatedTexture();
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        trcSetQuadVertexFormat();
        trcDrawTexturedQuad(X, Y, X + ICON_Width, Y + Height, GXColor{ 255, 255, 255, (BYTE)Alpha });
    }

    void RestartPhase()
    {
        PhaseStart = OSGetTime();
    }

    void AdvanceFade()
    {
        const INT Ms = (INT)OSTicksToMilliseconds(OSGetTime() - PhaseStart);
        if (bFadeIn)
        {
            // At 16 steps per millisecond the fade ends after 16 ms (16 * 16 = 256). The clamp to
            // 255 matters because DrawIcon casts Alpha to a byte, where 256 would become 0.
            Alpha = ICON_FadeStep * Ms;
            if (Alpha >= 256)
            {
                Alpha = 255;
                bFadeIn = false;
                RestartPhase();
            }
        }
        else if (bFadeOut)
        {
            Alpha = 255 - ICON_FadeStep * Ms;
            if (Alpha <= 0)
            {
                Alpha = 0;
                bFadeOut = false;
                iBanIconCounter = 0;
            }
        }
        else if (Ms > ICON_HoldMs)
        {
            bFadeOut = true;
            RestartPhase();
        }
    }
}

TPLPalette* trcBanIconPalette()
{
    return IconPalette;
}

void trcSetBanIconPalette(TPLPalette* Palette)
{
    IconPalette = Palette;
    bIconTexture = false;
}

void trcSetBanHBMIcon()
{
    bDrawHBMIconRequest = true;
}

void trcDrawBanHBMIcon(SWORD X, SWORD Y, bool WideScreen)
{
    if (bDrawHBMIconRequest)
    {
        bDrawHBMIconRequest = false;
        bFadeIn = true;
        bFadeOut = false;
        iBanIconCounter = 1;
        Alpha = 0;
        RestartPhase();
    }
    if (!iBanIconCounter)
        return;
    // The wide-screen height is about 4/3 of the normal one (56 * 4 / 3 = 74.7), which offsets the
    // sideways stretch of a 16:9 picture.
    DrawIcon(X, Y, WideScreen ? ICON_WideHeight : ICON_Height);
    AdvanceFade();
}

INT trcBanIconAlpha()
{
    return Alpha;
}

bool trcBanIconVisible()
{
    return iBanIconCounter != 0;
}
