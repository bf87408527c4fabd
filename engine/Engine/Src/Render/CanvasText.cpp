/*=============================================================================
    CanvasText.cpp: the canvas's text: strings drawn glyph by glyph with
    colour and hot-key codes, word wrapping, clipped and justified lines,
    and measuring. Every glyph is one DrawTile, so text is batched, styled
    and coloured like any tile.
=============================================================================*/
#include "Actor.h"
#include "Canvas.h"
#include "FontLayouts.h"

#include <cstdarg>
#include "Viewport.h"

namespace
{
    // Draws, wraps and measures text for the canvas. DrawStringPart does all the drawing:
    // CanvasDrawString hands it a whole string, and WrappedPrint hands it one line at a time, with
    // the length found by FitLine. WrappedStrLenf measures by running WrappedPrint with STY_None,
    // which moves the cursor but draws nothing, while ClippedStrLen adds up the glyph cells of a
    // single line. A colour code is the byte 27 and three channel bytes, and it changes the
    // caller's colour through a reference, so it lasts until the next code. Positions are relative
    // to the origin and limited by the clip size, both of which must be set beforehand.
    enum : BYTE { CODE_Ignored1 = 2, CODE_Ignored2 = 3, CODE_HotKey = 4, CODE_Color = 27 };
    // Formatted text is cut at this many characters.
    constexpr INT TextBufferSize = 4096;

    // A glyph's size in texels; 0 for a character the font has no glyph for.
    void GlyphSize(UFont* Font, char Ch, INT& Width, INT& Height)
    {
        const BYTE Index = Font->RemapChar(Ch);
        const UBOOL bHas = Index < Font->Characters.Num();
        Width = bHas ? Font->Characters(Index).CellWidth : 0;
        Height = bHas ? Font->Characters(Index).CellHeight : 0;
    }

    // A colour code's three bytes, or 0 when the text ends inside them.
    UBOOL ColorCodeComplete(const char* Code)
    {
        // The tests run left to right and stop at the first zero, so a code cut short by the end
        // of the text is never read past its terminator.
        return Code[1] && Code[2] && Code[3];
    }

    void ApplyColorCode(const char* Code, FPlane& Color)
    {
        FLOAT* const Channels[3] = { &Color.X, &Color.Y, &Color.Z };
        // The BYTE cast keeps values above 127 positive where char is signed. A zero byte would
        // end the text, so the darkest channel a code can carry is 1, or 1/255.
        for (INT i = 0; i < 3; i++)
            if (const BYTE Value = (BYTE)Code[i + 1])
                *Channels[i] = Value / 255.f;
        // A code also makes the colour fully opaque, even when the text started out translucent.
        Color.W = 1.f;
    }

    // The end of the text counts as a break, so a last word that fits is kept whole.
    UBOOL IsLineBreak(char Ch, char EndOfLine)
    {
        return Ch == ' ' || Ch == 0 || Ch == EndOfLine;
    }

    // The first Length characters of Text (all of them with a negative Length).
    INT DrawStringPart(UCanvas* Canvas, UFont* Font, FLOAT XScale, FLOAT YScale, INT DrawX, INT DrawY,
                       const char* Text, INT Length, FPlane& Color, UBOOL bClip, UBOOL bHandleUnderline)
    {
        if (!Canvas->pCanvasUtil || !Font)
            return 0;
        const FLOAT XS = XScale * Font->ScaleFactor, YS = YScale * Font->ScaleFactor;
        INT Advance = 0, HotKeyWidth = 0;
        char Previous = 0;
        // Previous is updated in the loop header so that it also follows characters skipped with
        // continue. The hot-key test below relies on it.
        for (INT i = 0; Text[i] && (Length < 0 || i < Length); Previous = Text[i], i++)
        {
            const char c = Text[i];
            if (c == CODE_Ignored1 || c == CODE_Ignored2)
                continue;
            if (c == CODE_Color)
            {
                if (!ColorCodeComplete(Text + i))
                    break;
                ApplyColorCode(Text + i, Color);
                i += 3;
                continue;
            }
            // A hot key takes two passes. The code byte draws the letter after it without
            // advancing, then the letter's own turn draws an underscore at the same place and
            // advances past both. With an 8-wide letter at scale 1, both are drawn at the same X
            // and the next glyph starts 8 further on, plus kerning and SpaceX.
            const UBOOL bUnderscore = bHandleUnderline && Previous == CODE_HotKey;
            const UBOOL bHotKey = bHandleUnderline && !bUnderscore && c == CODE_HotKey;
            // A hot-key code at the very end has no letter to mark, so the string ends there.
            if (bHotKey && !Text[i + 1])
                break;
            const char Shown = bUnderscore ? '_' : bHotKey ? Text[i + 1] : c;
            UTexture* Page = nullptr;
            const FFontCharacter* const Glyph = Font->FindGlyph(Font->RemapChar(Shown), &Page);
            // A character without a glyph draws nothing and takes no room.
            if (!Glyph)
                continue;
            FLOAT CU = (FLOAT)Glyph->CellWidth;
            if (bUnderscore)
                CU = Min((FLOAT)HotKeyWidth, CU);
            FLOAT X = (FLOAT)(DrawX + Advance), Y = (FLOAT)DrawY;
            FLOAT U = (FLOAT)Glyph->CellU, V = (FLOAT)Glyph->CellV, UL = CU, VL = (FLOAT)Glyph->CellHeight;
            UBOOL bDraw = 1;
            if (bClip)
            {
                // A glyph wholly outside the clip area is not drawn, but it still advances below,
                // so the glyphs after it keep their places.
                bDraw = X + CU * XS > 0.f && X <= Canvas->ClipX && Y + VL * YS > 0.f && Y <= Canvas->ClipY;
                // The left and top cuts move the texels by screen pixels: exact only at scale 1.
                if (bDraw && X < 0.f)
                {
                    U -= X;
                    UL += X;
                    X = 0.f;
                }
                if (bDraw && Y < 0.f)
                {
                    V -= Y;
                    VL += Y;
                    Y = 0.f;
                }
                // The cut is made in whole pixels and turned back into texels, so the drawn width
                // and the texture width shrink together. With ClipX 100, X 95 and XS 2, 5 pixels
                // remain and UL becomes 2.5.
                if (bDraw && X + UL * XS > Canvas->ClipX)
                    UL = (FLOAT)appTrunc(Canvas->ClipX - X) / XS;
                if (bDraw && Y + VL * YS > Canvas->ClipY)
                    VL = (FLOAT)appTrunc(Canvas->ClipY - Y) / YS;
            }
            if (bDraw)
                Canvas->DrawTile((UMaterial*)(UObject*)Page, (FLOAT)appTrunc(Canvas->OrgX + X),
                                 (FLOAT)appTrunc(Canvas->OrgY + Y), UL * XS, VL * YS, U, V, UL, VL, 0.f, Color,
                                 FPlane(0.f, 0.f, 0.f, 0.f));
            // The letter's width is kept for the underscore pass, which limits the underscore to
            // it and advances by it.
            if (bHotKey)
                HotKeyWidth = appTrunc(Glyph->CellWidth * XS);
            else
                Advance += appTrunc(XS * (Font->Kerning + (bUnderscore ? (FLOAT)HotKeyWidth : CU) + Canvas->SpaceX));
        }
        return Advance;
    }

    // Where a word-wrapped line of Text ends: the count of characters that
    // fit after the last whole word (the first word cut where it stops
    // fitting), with the width and height they take from StartX.
    struct FLineFit
    {
        INT End = 0, Width = 0, Height = 0;
    };

    FLineFit FitLine(const UCanvas& Canvas, UFont* Font, FLOAT ScaleX, FLOAT ScaleY, INT StartX, const char* Text)
    {
        FLineFit Fit;
        // The count starts at StartX, so Width is the line's right edge and not its bare length:
        // 20 pixels of text from StartX 30 give 50.
        INT TestXL = StartX, TestYL = 0;
        UBOOL bWord = 0;
        for (INT i = 0; Text[i] && Text[i] != '\n';)
        {
            INT ChW, ChH;
            GlyphSize(Font, Text[i], ChW, ChH);
            TestXL += appTrunc(ScaleX * (Font->Kerning + appTrunc(ChW * Font->ScaleFactor) + Canvas.SpaceX));
            TestYL = Max(TestYL, appTrunc(ScaleY * (appTrunc(ChH * Font->ScaleFactor) + appTrunc(Canvas.SpaceY))));
            if (TestXL > Canvas.ClipX)
                break;
            i++;
            const UBOOL bBoundary = IsLineBreak(Text[i], '\n');
            // Until the first break every fitting character moves the end, so an overlong first
            // word is cut; after that only whole words do. With ClipX 50 and 10-wide glyphs
            // without spacing, "ab cdef" overflows at "e" and falls back to End 2, Width 20.
            if (bBoundary || !bWord)
                Fit = { i, TestXL, TestYL };
            bWord |= bBoundary;
        }
        return Fit;
    }
}

INT CanvasDrawString(UCanvas* Canvas, UFont* Font, FLOAT XScale, FLOAT YScale, INT DrawX, INT DrawY, const char* Text,
                     FPlane& Color, UBOOL bClip, UBOOL bHandleUnderline)
{
    return DrawStringPart(Canvas, Font, XScale, YScale, DrawX, DrawY, Text, -1, Color, bClip, bHandleUnderline);
}

// InColor is a copy, so colour codes do not reach the caller. The text is neither clipped nor
// checked for hot keys, and the cursor stays.
void UCanvas::DrawStringDirect(UFont* InFont, FLOAT XScale, FLOAT YScale, INT DrawX, INT DrawY, const char* Text,
                               FPlane InColor)
{
    CanvasDrawString(this, InFont, XScale, YScale, DrawX, DrawY, Text, InColor, 0, 0);
}

void UCanvas::WrappedPrint(BYTE InStyle, INT& XL, INT& YL, UFont* InFont, FLOAT ScaleX, FLOAT ScaleY,
                           UBOOL bCenterText, const char* Text)
{
    // XL and YL are left unwritten here, so callers that read them must set them first.
    if (ClipX < 0.f || ClipY < 0.f || !InFont)
        return;
    // One colour serves the whole call: a colour code also colours the lines after it.
    FPlane DrawColor = Color.Plane();
    XL = YL = 0;
    const INT ScreenY = Viewport ? Viewport->SizeY : SizeY;
    while (*Text)
    {
        const FLineFit Fit = FitLine(*this, InFont, ScaleX, ScaleY, appTrunc(CurX), Text);
        // No character was taken, so Text could not move on and the loop would never end.
        if (Fit.End == 0)
            break;
        // Lines above or below the screen and lines being measured skip only the drawing; their
        // size and cursor steps still count.
        if (InStyle != STY_None && OrgY + CurY < ScreenY && OrgY + CurY + Fit.Height > 0.f)
        {
            // Half the room between the line's right edge and ClipX is added on the left. From
            // CurX 30 with Width 50 and ClipX 200, the line starts at 105.
            const INT LineX = bCenterText ? appTrunc(CurX + (ClipX - Fit.Width) * 0.5f) : appTrunc(CurX);
            DrawStringPart(this, InFont, ScaleX, ScaleY, LineX, appTrunc(CurY), Text, Fit.End, DrawColor, 0, 0);
        }
        // Only the first line starts at the cursor; the others start at the origin's left edge.
        // After the call the cursor stands below the text, so a caller that only measures must
        // save and restore it.
        CurX = 0.f;
        CurY += Fit.Height;
        YL += Fit.Height;
        XL = Max(XL, Fit.Width);
        Text += Fit.End;
        // The break itself is dropped, so no line starts with a space. Several newlines in a row
        // are skipped together and leave no empty lines.
        while (*Text == ' ' || *Text == '\n')
            Text++;
    }
}

// The text is formatted into a stack buffer that holds at most 4095 characters and a terminator.
// The last byte is set by hand so that text too long for it still ends.
#define CANVAS_FORMAT(Buffer, Fmt)                           \
    char Buffer[TextBufferSize];                             \
    {                                                        \
        va_list Args;                                        \
        va_start(Args, Fmt);                                 \
        appVsnprintf(Buffer, TextBufferSize, Fmt, Args);     \
        va_end(Args);                                        \
        Buffer[TextBufferSize - 1] = 0;                      \
    }

void UCanvas::WrappedStrLenf(UFont* InFont, INT& XL, INT& YL, const char* Fmt, ...)
{
    CANVAS_FORMAT(Text, Fmt)
    WrappedPrint(STY_None, XL, YL, InFont, 1.f, 1.f, 0, Text);
}

void UCanvas::WrappedStrLenf(UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, INT& XL, INT& YL, const char* Fmt, ...)
{
    CANVAS_FORMAT(Text, Fmt)
    WrappedPrint(STY_None, XL, YL, InFont, ScaleX, ScaleY, 0, Text);
}

void UCanvas::WrappedPrintf(UFont* InFont, UBOOL bCenterText, const char* Fmt, ...)
{
    CANVAS_FORMAT(Text, Fmt)
    INT XL, YL;
    // WrappedPrint only tests the style against STY_None, so STY_Normal here just means that the
    // lines are drawn.
    WrappedPrint(STY_Normal, XL, YL, InFont, 1.f, 1.f, bCenterText, Text);
}

void UCanvas::WrappedPrintf(UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, UBOOL bCenterText, const char* Fmt, ...)
{
    CANVAS_FORMAT(Text, Fmt)
    INT XL, YL;
    WrappedPrint(STY_Normal, XL, YL, InFont, ScaleX, ScaleY, bCenterText, Text);
}

void UCanvas::ClippedStrLen(UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, FLOAT& XL, FLOAT& YL, const char* Text)
{
    if (!InFont)
        InFont = Font;
    // XL and YL keep their old values on this path.
    if (!Text || !InFont)
        return;
    INT W = 0, H = 0;
    for (INT i = 0; Text[i]; i++)
    {
        if (Text[i] == CODE_Color)
        {
            if (!ColorCodeComplete(Text + i))
                break;
            i += 3;
            continue;
        }
        INT ChW, ChH;
        GlyphSize(InFont, Text[i], ChW, ChH);
        // Spacing goes between characters, not after the last one: three 10-wide glyphs with
        // kerning 1 and SpaceX 0 measure 11 + 11 + 10 = 32.
        if (Text[i + 1])
            ChW += appTrunc(SpaceX) + InFont->Kerning;
        W += ChW;
        H = Max(H, ChH);
    }
    // The sums are in font texels and are scaled once at the end, so scale 2 with a ScaleFactor of
    // 1 turns 32 into 64.
    XL = W * ScaleX * InFont->ScaleFactor;
    YL = H * ScaleY * InFont->ScaleFactor;
}

// One line is drawn at the cursor, which does not move, unlike in WrappedPrint.
void UCanvas::ClippedPrint(UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, UBOOL bCenterText, const char* Text)
{
    FPlane DrawColor = Color.Plane();
    CanvasDrawString(this, InFont, ScaleX, ScaleY, appTrunc(CurX), appTrunc(CurY), Text, DrawColor, 1, 0);
}

void UCanvas::DrawTextJustified(BYTE Justification, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, const char* Fmt, ...)
{
    CANVAS_FORMAT(Text, Fmt)
    if (!Font)
        return;
    CurX = CurY = 0.f;
    FLOAT XL = 0.f, YL = 0.f;
    ClippedStrLen(Font, 1.f, 1.f, XL, YL, Text);
    // The cursor is relative to the box, whose corner becomes the origin below. A box from Y 100
    // to 140 with text 20 high gives CurY 10, so the text covers 110 to 130.
    CurY = (Y2 - Y1) / 2 - YL / 2;
    // In a box 200 wide, text 50 wide starts at 75 when centred and at 150 when set right. Centred
    // text wider than the box starts at its left edge and loses its end; right-set text gets a
    // negative start and loses its beginning.
    if (Justification == 1)
        CurX = XL > X2 - X1 ? 0.f : (X2 - X1) / 2 - XL / 2;
    else if (Justification == 2)
        CurX = (X2 - X1) - XL;
    // Origin and clip size belong to the canvas and are changed only for this one print. The
    // cursor is not restored and keeps the offset worked out above.
    const FLOAT SavedOrgX = OrgX, SavedOrgY = OrgY, SavedClipX = ClipX, SavedClipY = ClipY;
    OrgX = X1;
    OrgY = Y1;
    ClipX = X2 - X1;
    ClipY = Y2 - Y1;
    ClippedPrint(Font, 1.f, 1.f, 0, Text);
    OrgX = SavedOrgX;
    OrgY = SavedOrgY;
    ClipX = SavedClipX;
    ClipY = SavedClipY;
}

#undef CANVAS_FORMAT

// Lines are added to the array without emptying it first, so a caller that wants only the new ones
// must clear it.
void UCanvas::WrapStringToArray(const char* Text, TArray<FString>* Lines, FLOAT Width, UFont* InFont, char EndOfLine)
{
    if (!Text || !*Text || !Lines)
        return;
    if (!InFont)
        InFont = Font;
    if (!InFont)
        return;
    // Four bytes of the latest colour code and a terminator. Each line becomes a separate string,
    // so the colour must be repeated at its start to carry over.
    char ColorPrefix[5] = "";
    while (*Text)
    {
        // A line-end character found at the start of a line makes an empty line, so "a||b" with
        // '|' gives "a", "" and "b". EndOfLine 0 must be ruled out first, or the text's own
        // terminator would match.
        while (EndOfLine && *Text == EndOfLine)
        {
            Lines->AddItem(FString());
            Text++;
        }
        if (!*Text)
            break;
        // The prefix is copied before the scan, since codes met in this line replace ColorPrefix
        // and must not colour the line from its start.
        const FString Prefix(ColorPrefix);
        INT TestXL = 0, CleanEnd = 0;
        UBOOL bWord = 0;
        for (INT i = 0; Text[i] && Text[i] != EndOfLine;)
        {
            const char c = Text[i];
            if (c == CODE_Ignored1 || c == CODE_Ignored2)
            {
                i++;
                continue;
            }
            // A colour code moves i by its four bytes but adds no width, so coloured text wraps
            // like plain text.
            if (c == CODE_Color)
            {
                if (!ColorCodeComplete(Text + i))
                    break;
                appMemcpy(ColorPrefix, Text + i, 4);
                i += 4;
            }
            else
            {
                INT ChW, ChH;
                GlyphSize(InFont, c, ChW, ChH);
                TestXL = appTrunc(TestXL + InFont->Kerning + appTrunc(ChW * InFont->ScaleFactor) + SpaceX);
                if (TestXL > Width)
                    break;
                i++;
            }
            const UBOOL bBoundary = IsLineBreak(Text[i], EndOfLine);
            // The rule is the one in FitLine: the first word may be cut anywhere, later ones only
            // at a break.
            if (bBoundary || !bWord)
                CleanEnd = i;
            bWord |= bBoundary;
        }
        // Not even the first character fits: it forms a line of its own, so the text always moves on.
        if (CleanEnd == 0)
            CleanEnd = 1;
        Lines->AddItem(Prefix + FString(Text).Left(CleanEnd));
        Text += CleanEnd;
        while (*Text == ' ')
            Text++;
        // This character ended the line just added, so it is consumed here and not counted as an
        // empty line on the next round.
        if (EndOfLine && *Text == EndOfLine)
            Text++;
    }
}
