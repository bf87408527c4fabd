/*=============================================================================
    PleaseWait.cpp: the please-wait notice a client travel shows before its
    browse, drawn at once with the GPU in the ROM font: the loading screen
    takes the GPU over as soon as the browse starts, so this is the one
    picture between the level left and the loading screen.
=============================================================================*/
#include "GCNDrv.h"
#include "GCNViewport.h"
#include "Rom2D.h"
#include "trcDisc.h"
#include "mtx/mtx.h"
#include "vi/vi.h"

namespace
{
    struct FPleaseWaitText
    {
        const char* Language;
        const char* Text;
        FLOAT X;
    };

    // By the object system's language code; any other language reads the last line.
    const FPleaseWaitText PleaseWaitTexts[] = {
        { "ENG", "Please wait...", 0.25f },
        { "FRE", "Veuillez patienter...", 0.20f },
        { "GER", "Bitte warten...", 0.23f },
        { "SPA", "Por favor, espera...", 0.23f },
        { "ITA", "Attendere...", 0.25f },
        // "o-machi kudasai" in Shift-JIS.
        { "JPN", "\x82\xa8\x91\xd2\x82\xbf\x82\xad\x82\xbe\x82\xb3\x82\xa2", 0.25f },
    };
    const FPleaseWaitText OtherLanguageText = { "", "Please wait.", 0.25f };
}

const char* PleaseWaitText(const char* Language, FLOAT* X)
{
    const FPleaseWaitText* Found = &OtherLanguageText;
    for (const FPleaseWaitText& Entry : PleaseWaitTexts)
        if (Language && appStricmp(Language, Entry.Language) == 0)
            Found = &Entry;
    const FPleaseWaitText& Entry = *Found;
    if (X)
        *X = Entry.X;
    return Entry.Text;
}

void DisplaySavingBeforeBrowse()
{
    Mtx44 Projection;
    C_MTXOrtho(Projection, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, -100.0f);
    GXSetProjection(Projection, GX_ORTHOGRAPHIC);
    Mtx Identity;
    PSMTXIdentity(Identity);
    GXLoadPosMtxImm(Identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);

    const GXColor White = { 255, 255, 255, 255 };
    FLOAT X = 0.25f;
    const char* const Text = PleaseWaitText(UObject::GetLanguage(), &X);
    trcDrawText(Text, X, 0.5f, 2.0f, &White);
    GLog->Logf("Please-wait notice before the browse: \"%s\"", Text);

    GXSetColorUpdate(GX_TRUE);
    GXSetCopyClear(GXColor{ 0, 0, 0, 255 }, 0xFFFFFF);
    char* const Buffer = trcFrameBuffer(0);
    if (Buffer)
    {
        GXCopyDisp(Buffer, GX_TRUE);
        VISetNextFrameBuffer(Buffer);
    }
    GXDrawDone();
    GXFlush();
    VIFlush();
    VIWaitForRetrace();
}
