/*=============================================================================
    trcMessage.cpp: the console's message screens: opening one, drawing one
    frame of a message in the ROM font, closing it; where they draw.
=============================================================================*/
#include "trcPrivate.h"
#include "GCNDisplayCopy.h"
#include "Rom2D.h"
#include "gx/gx.h"
#include "os/os.h"
#include "os/os_exit.h"
#include "os/os_system.h"
#include "vi/vi.h"

#include <cstring>

namespace
{
    // MSG_LineBytes includes the terminating zero, so a drawn line holds at most 159 bytes.
    // MSG_BreakWithin is a distance in bytes from the line's start: in two-byte text, 38 bytes are
    // 19 characters.
    enum { MSG_Languages = 6, MSG_PerLanguage = 7, MSG_LineBytes = 160, MSG_BreakWithin = 38 };

    const char* const g_MsgTable[MSG_Languages][MSG_PerLanguage] = {
#include "trcMessageTable.inl"
    };

    // Layout as fractions of the frame.
    constexpr FLOAT MSG_Left = 0.05f, MSG_FirstBaseline = 0.182f, MSG_WrapStep = 0.04752f, MSG_BreakStep = 0.05f;

    GXRenderModeObj* __rmode = nullptr;
    char*            s_pFrameBuffer[2] = { nullptr, nullptr };
    char*            s_pCurrentBuffer = nullptr;
    bool             _g_FirstFrame = true;
    VIRetraceCallback  s_pPre = nullptr;
    VIRetraceCallback  s_pAfter = nullptr;
    GXDrawDoneCallback s_pDraw = nullptr;
    OSTime             s_MessageStart = 0;

    // Tells the first byte of a Shift-JIS pair. Bytes 0xA1 to 0xDF, between the two ranges, are
    // single-byte katakana and must give false, or the layout would swallow the byte after them.
    bool IsLeadByte(BYTE Byte)
    {
        return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
    }

    // Copies Length bytes of a line into a bounded buffer, "_" as a blank.
    void EmitLine(const char* Start, INT Length, FLOAT Baseline, FTrcLineSink DrawLine, void* User)
    {
        char Line[MSG_LineBytes];
        const INT Count = Min(Length, (INT)MSG_LineBytes - 1);
        for (INT i = 0; i < Count; i++)
            Line[i] = Start[i] == '_' ? ' ' : Start[i];
        Line[Count] = 0;
        DrawLine(Line, Baseline, User);
    }

    struct FScreenLines
    {
        INT Left;
        INT Height;
    };

    void DrawScreenLine(const char* Line, FLOAT Baseline, void* User)
    {
        const FScreenLines& Screen = *(const FScreenLines*)User;
        // Baselines are fractions, so one layout serves different frame heights. At 480 lines the
        // first falls at 0.182 * 480 = 87.36, row 87, and a wrapped second at 0.22952 * 480 =
        // 110.17, row 110.
        Rom2DRFPuts(Screen.Left, (INT)(Baseline * Screen.Height), 2, Line);
    }

    void SetUpFrame(const GXRenderModeObj& Mode)
    {
        GXInvalidateVtxCache();
        GXInvalidateTexAll();
        GXSetViewport(0.0f, 0.0f, Mode.fbWidth, Mode.efbHeight, 0.0f, 1.0f);
        GXSetScissor(0, 0, Mode.fbWidth, Mode.efbHeight);
        GXSetCullMode(GX_CULL_NONE);
        Rom2DSetupScrnSpc(Mode.fbWidth, Mode.efbHeight, 100.0f);
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        GXSetNumChans(1);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    }

    void FinishFrame()
    {
        GXSetColorUpdate(GX_TRUE);
        GXSetCopyClear(GXColor{ 0, 0, 0, 255 }, 0xFFFFFF);
        GCNCopyDisplay(s_pCurrentBuffer);
        // VI settings wait for VIFlush and take effect at the following retrace. Black is lifted
        // in the same flush that hands over the first copied frame, and the wait holds the message
        // loop to one frame a retrace.
        VISetNextFrameBuffer(s_pCurrentBuffer);
        if (_g_FirstFrame)
        {
            VISetBlack(0);
            _g_FirstFrame = false;
        }
        VIFlush();
        VIWaitForRetrace();
    }
}

const char* trcMessageText(INT Language, INT Code)
{
    // Gives null outside the table, which the layout takes as nothing to draw. The column index
    // stays in its row only while TRC_LastMessage - TRC_FirstMessage is below MSG_PerLanguage.
    if (Language < 0 || Language >= MSG_Languages || Code < TRC_FirstMessage || Code > TRC_LastMessage)
        return nullptr;
    return g_MsgTable[Language][Code - TRC_FirstMessage];
}

INT trcLayOutMessage(const char* Text, UBOOL bDoubleByte, FTrcLineSink DrawLine, void* User)
{
    return trcLayOutMessageAt(Text, bDoubleByte, MSG_FirstBaseline, DrawLine, User);
}

// Returns the number of lines handed to DrawLine: 0 for null arguments, 1 for an empty text. With
// bDoubleByte a pair is stepped over whole, because the second byte of a Shift-JIS character can
// equal a backslash and start a false line break. Testing that second byte keeps a lone lead byte
// at the end from carrying i past the terminating zero.
INT trcLayOutMessageAt(const char* Text, UBOOL bDoubleByte, FLOAT FirstBaseline, FTrcLineSink DrawLine, void* User)
{
    if (!Text || !DrawLine)
        return 0;
    FLOAT Baseline = FirstBaseline;
    INT Lines = 0, LineStart = 0, LastBreak = -1, i = 0;
    while (Text[i])
    {
        if (Text[i] == ' ')
        {
            // With blanks 30 and 41 bytes into a line, the first is below 38 and becomes
            // LastBreak; the second triggers the wrap, 30 bytes are emitted and the next line
            // starts at byte 31. Scanning resumes there, so the blank at 41 is met again at
            // distance 10.
            const INT Distance = i - LineStart;
            if (Distance < MSG_BreakWithin)
            {
                LastBreak = Distance;
                i++;
                continue;
            }
            // A line without an earlier blank breaks at this one.
            const INT Break = LastBreak >= 0 ? LastBreak : Distance;
            EmitLine(Text + LineStart, Break, Baseline, DrawLine, User);
            Lines++;
            Baseline += MSG_WrapStep;
            LineStart += Break + 1;
            LastBreak = -1;
            i = LineStart;
        }
        else if (Text[i] == '\\' && Text[i + 1] == 'l')
        {
            EmitLine(Text + LineStart, i - LineStart, Baseline, DrawLine, User);
            Lines++;
            Baseline += MSG_BreakStep;
            LineStart = i + 2;
            LastBreak = -1;
            i = LineStart;
        }
        else
            i += bDoubleByte && IsLeadByte((BYTE)Text[i]) && Text[i + 1] ? 2 : 1;
    }
    EmitLine(Text + LineStart, i - LineStart, Baseline, DrawLine, User);
    return Lines + 1;
}

/*-----------------------------------------------------------------------------
    Where the screens draw.
-----------------------------------------------------------------------------*/

void trcSetRenderObject(GXRenderModeObj* Mode, char* FrameBuffer)
{
    if (Mode)
        __rmode = Mode;
    if (!FrameBuffer)
        return;
    // The first two buffers handed in fill the slots and keep them until trcForgetRenderObject; a
    // third becomes current without taking a slot.
    for (char*& Slot : s_pFrameBuffer)
        if (!Slot)
        {
            Slot = FrameBuffer;
            break;
        }
    s_pCurrentBuffer = FrameBuffer;
}

char* trcFrameBuffer(INT Slot)
{
    return Slot == 0 || Slot == 1 ? s_pFrameBuffer[Slot] : nullptr;
}

GXRenderModeObj* trcGetRenderMode()
{
    return __rmode;
}

void trcForgetRenderObject()
{
    __rmode = nullptr;
    s_pFrameBuffer[0] = s_pFrameBuffer[1] = s_pCurrentBuffer = nullptr;
}

/*-----------------------------------------------------------------------------
    The screen.
-----------------------------------------------------------------------------*/

void trcErrorBeforeMessage()
{
    OSTraceCall("trcErrorBeforeMessage");
    VIWaitForRetrace();
    trcStopMotors();
    trcMarkNewFrame();
    VISetBlack(1);
    if (!s_pCurrentBuffer || !__rmode)
        OSPanic("RevoTRC", 570, "Frame buffer address not set\n");
    // The retrace-time remote polling and the renderer's pacing stop while the screen is up.
    s_pPre = VISetPreRetraceCallback(nullptr);
    // Each setter returns the callback it replaces, and trcErrorAfterMessage puts them back.
    // Opening twice without closing would save the nulls set here and lose the real callbacks.
    s_pAfter = VISetPostRetraceCallback(nullptr);
    s_pDraw = GXSetDrawDoneCallback(nullptr);
    Rom2DInitROMFont();
    _g_FirstFrame = true;
    trcPauseSounds();
    s_MessageStart = OSGetTime();
}

void trcErrorMessage(INT Code)
{
    OSTraceCall(Code == TRC_FatalCode ? "trcErrorMessage fatal" : "trcErrorMessage");
    // This must come before the poll: with the flag down, a press still pending in this frame is
    // no longer acted on.
    if (Code == TRC_FatalCode)
        g_EnableCheckingReset.store(false);
    trcResetPoll();
    if (!__rmode || !s_pCurrentBuffer)
        return;
    const GXRenderModeObj& Mode = *__rmode;
    SetUpFrame(Mode);
    Rom2DSetROMFontSize(24, 0);
    Rom2DSetFontColor(255, 255, 255);
    const INT Language = g_Language;
    FScreenLines Screen{ (INT)(MSG_Left * Mode.fbWidth), Mode.efbHeight };
    trcLayOutMessage(trcMessageText(Language, Code), Language == 0, &DrawScreenLine, &Screen);
    FinishFrame();
}

void trcErrorAfterMessage()
{
    OSTraceCall("trcErrorAfterMessage");
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    VISetPreRetraceCallback(s_pPre);
    VISetPostRetraceCallback(s_pAfter);
    GXSetDrawDoneCallback(s_pDraw);
    s_pPre = s_pAfter = nullptr;
    s_pDraw = nullptr;
    // Opening turned the screen black and the first drawn frame lifts that, so closing lifts it
    // too for a message shut before any frame.
    VISetBlack(0);
    VIFlush();
    _g_FirstFrame = true;
    VIWaitForRetrace();
    trcResumeSounds();
}
