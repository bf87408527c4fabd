/*=============================================================================
    CanvasNatives.cpp: the canvas's script natives and its conversions
    between the player's camera and the screen. Each native reads its
    parameters, finishes the frame and calls the canvas operation.
=============================================================================*/
#include "ActorServices.h"
#include "Canvas.h"
#include "ControllerClasses.h"
#include "RenderInterface.h"
#include "Viewport.h"
#include "ViewportDrawing.h"

namespace
{
    // Passes script calls on to the canvas's text, tile and clearing operations, and turns
    // positions between screen and world through the player's view. Each native reads its
    // parameters in the order the script declares them and ends with P_FINISH before it may return
    // early, so the script stack is used up on every path. Camera conversions go through
    // PlayerCamera, which lets the controller's PlayerCalcView replace a starting place and
    // rotation. Text and tile calls work from the canvas's cursor, so the order of script calls
    // matters. The screen lights are one table for all canvases, filled by SetScreenLight and
    // handed out by CanvasScreenLight.
    FDynamicLight screenLights[CANVAS_ScreenLights] = {
        FDynamicLight(nullptr), FDynamicLight(nullptr), FDynamicLight(nullptr), FDynamicLight(nullptr),
        FDynamicLight(nullptr), FDynamicLight(nullptr), FDynamicLight(nullptr), FDynamicLight(nullptr),
    };

    // Bytes 128 to 255 are no white space.
    UBOOL IsWhiteSpace(char Ch)
    {
        return Ch == ' ' || Ch == '\t' || Ch == '\n' || Ch == '\v' || Ch == '\f' || Ch == '\r';
    }

    // The width is in unscaled texels, so the caller applies the font scale. A character that maps
    // past the end of the glyph table counts as 0 wide.
    INT GlyphWidth(UFont* Font, char Ch)
    {
        const BYTE Index = Font->RemapChar(Ch);
        return Index < Font->Characters.Num() ? Font->Characters(Index).CellWidth : 0;
    }

    // The player's camera: the controller's place turned by its PlayerCalcView.
    APlayerController* PlayerCamera(UViewport* Viewport, AActor*& ViewActor, FVector& Location, FRotator& Rotation)
    {
        // Without a viewport or a controller, Location and Rotation keep the values the caller
        // passed in and the result is null. Callers that need a defined camera must fill both
        // beforehand.
        APlayerController* const PC = Viewport ? Viewport->Actor : nullptr;
        ViewActor = nullptr;
        if (PC)
            PC->eventPlayerCalcView(ViewActor, Location, Rotation);
        return PC;
    }
}

FDynamicLight& CanvasScreenLight(INT Index)
{
    // The caller gets a reference into the shared table, so a change through it is seen by every
    // later reader. Valid indices run from 0 to CANVAS_ScreenLights - 1.
    check(Index >= 0 && Index < CANVAS_ScreenLights);
    return screenLights[Index];
}

/*-----------------------------------------------------------------------------
    Conversions.
-----------------------------------------------------------------------------*/

FVector UCanvas::ScreenToWorld(FVector& ScreenPos, FVector& CameraLocation, FRotator& CameraRotation)
{
    if (!Viewport)
        return FVector(0.f, 0.f, 0.f);
    // ScreenPos comes in as a fraction of the render target and is scaled to pixels in place: X =
    // 0.5 on a target 640 wide becomes 320. The caller's vector is changed, so passing the same
    // one twice would scale it twice.
    ScreenPos.X *= (FLOAT)Viewport->RenderTarget.GetWidth();
    ScreenPos.Y *= (FLOAT)Viewport->RenderTarget.GetHeight();
    AActor* ViewActor;
    APlayerController* const PC = PlayerCamera(Viewport, ViewActor, CameraLocation, CameraRotation);
    // The converted point minus the camera's place leaves the direction from the camera through
    // that pixel. CameraLocation must already hold the result of PlayerCamera here.
    const FVector Direction = CanvasToWorld(Viewport, ViewActor, CameraLocation, CameraRotation, PlayerFovAngle(PC),
                                            ScreenPos) - CameraLocation;
    const FLOAT SizeSquared = Direction.SizeSquared();
    // A direction shorter than 0.0001 (squared length below 1e-8) gives the zero vector instead of
    // a division by almost nothing. Otherwise the result has length 1.
    return SizeSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : Direction * (1.f / appSqrt(SizeSquared));
}

FVector UCanvas::WorldToScreen(const FVector& Location)
{
    APlayerController* const PC = Viewport ? Viewport->Actor : nullptr;
    if (!PC)
        return FVector(0.f, 0.f, 0.f);
    AActor* ViewActor;
    // The controller's own place and rotation are the starting values that PlayerCalcView may
    // replace.
    FVector CameraLocation = PC->Location;
    FRotator CameraRotation = PC->Rotation;
    PlayerCamera(Viewport, ViewActor, CameraLocation, CameraRotation);
    return WorldToCanvas(Viewport, ViewActor, CameraLocation, CameraRotation, PlayerFovAngle(PC), Location);
}

void UCanvas::GetCameraLocation(FVector& CameraLocation, FRotator& CameraRotation)
{
    // Both outputs are set before the controller is looked up, so a canvas without a player
    // returns zeros and not the caller's old values.
    CameraLocation = FVector(0.f, 0.f, 0.f);
    CameraRotation = FRotator(0, 0, 0);
    APlayerController* const PC = Viewport ? Viewport->Actor : nullptr;
    if (!PC)
        return;
    CameraLocation = PC->Location;
    CameraRotation = PC->Rotation;
    AActor* ViewActor;
    PlayerCamera(Viewport, ViewActor, CameraLocation, CameraRotation);
}

/*-----------------------------------------------------------------------------
    Text natives.
-----------------------------------------------------------------------------*/

void UCanvas::execStrLen(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_GET_REF(FLOAT, XL);
    P_GET_REF(FLOAT, YL);
    P_FINISH;
    const INT SavedX = appTrunc(CurX), SavedY = appTrunc(CurY);
    // WrappedStrLenf measures from the cursor and moves it down line by line, as printing does.
    // Starting at 0 gives the size of the text alone, and the cursor is put back afterwards.
    CurX = CurY = 0.f;
    // The zeros matter: WrappedPrint returns without writing either size when there is no font or
    // the clip size is negative.
    INT Width = 0, Height = 0;
    // Passing the text as an argument of "%s" keeps a percent sign in it from being read as a
    // format code.
    WrappedStrLenf(Font, FontScaleX, FontScaleY, Width, Height, "%s", *Text);
    CurX = (FLOAT)SavedX;
    CurY = (FLOAT)SavedY;
    *XL = (FLOAT)Width;
    *YL = (FLOAT)Height;
}

void UCanvas::execDrawText(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_GET_UBOOL_OPTX(bCarriageReturn, 1);
    P_FINISH;
    if (Style == STY_None)
        return;
    if (!Font)
    {
        Stack.Logf(NAME_Warning, "DrawText: No font");
        return;
    }
    // WrappedPrint may return without setting these, and then the cursor must not move by an
    // undefined amount.
    INT XL = 0, YL = 0;
    WrappedPrint(Style, XL, YL, Font, FontScaleX, FontScaleY, bCenter, *Text);
    CurX += XL;
    // A greater height left by an earlier call without a carriage return is kept, so a row of
    // mixed text ends below its tallest part.
    CurYL = Max(CurYL, (FLOAT)YL);
    if (bCarriageReturn)
    {
        CurX = 0.f;
        CurY += CurYL;
        CurYL = 0.f;
    }
}

void UCanvas::execDrawTextClipped(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_GET_UBOOL_OPTX(bCheckHotKey, 0);
    P_FINISH;
    if (!Font)
    {
        Stack.Logf(NAME_Warning, "DrawTextClipped: No font");
        return;
    }
    // Colour codes in the text write into this variable. Being a local copy, it leaves the
    // canvas's own Color as it was for the next call.
    FPlane DrawColor = Color.Plane();
    CanvasDrawString(this, Font, FontScaleX, FontScaleY, appTrunc(CurX), appTrunc(CurY), *Text, DrawColor, 1,
                     bCheckHotKey);
}

void UCanvas::execTextSize(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_GET_REF(FLOAT, XL);
    P_GET_REF(FLOAT, YL);
    P_FINISH;
    // On this path XL and YL keep what the caller had in them.
    if (!Font)
    {
        Stack.Logf(NAME_Warning, "TextSize: No font");
        return;
    }
    ClippedStrLen(Font, FontScaleX, FontScaleY, *XL, *YL, *Text);
}

void UCanvas::execDrawTextJustified(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_GET_BYTE(Justification);
    P_GET_FLOAT(X1);
    P_GET_FLOAT(Y1);
    P_GET_FLOAT(X2);
    P_GET_FLOAT(Y2);
    P_FINISH;
    DrawTextJustified(Justification, X1, Y1, X2, Y2, "%s", *Text);
}

void UCanvas::execWrapStringToArray(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_GET_REF(TArray<FString>, Lines);
    P_GET_FLOAT(Width);
    P_GET_STR_OPTX(EndOfLine, "|");
    P_FINISH;
    // Only the first character of EndOfLine counts. An empty string passes 0, which turns
    // splitting at a line-end character off.
    WrapStringToArray(*Text, Lines, Width, Font, EndOfLine.Len() ? (*EndOfLine)[0] : 0);
}

void UCanvas::execWrapText(FFrame& Stack, void* const Result)
{
    P_GET_REF(FString, Text);
    P_GET_REF(FString, Line);
    P_GET_FLOAT(Width);
    P_GET_OBJECT(UFont, InFont);
    P_GET_FLOAT(FontScale);
    P_FINISH;
    WrapText(*Text, *Line, Width, InFont, FontScale);
}

// The first character's width never counts towards Width.
void UCanvas::WrapText(FString& Text, FString& Line, FLOAT Width, UFont* InFont, FLOAT FontScale)
{
    const INT L = Text.Len();
    // Without a font nothing can be measured, so the whole text becomes one line. Text ends up
    // empty, which tells a caller looping over the lines to stop.
    if (!InFont || L == 0)
    {
        Line = Text;
        Text = FString();
        return;
    }
    const char* const Chars = *Text;
    const FLOAT Scale = FontScale * InFont->ScaleFactor;
    // LastSpace 0 means no break was found yet. A space at index 0 is not looked at, so it never
    // counts as a break.
    INT i = 0, LastSpace = 0;
    FLOAT X = 0.f;
    for (;;)
    {
        // The test uses the width before i moves on, so at least one character is taken even when
        // Width is 0, and a loop over the text always advances. With glyphs 10 wide, no kerning,
        // scale 1 and Width 20, "abcdefg" gives "abc" and leaves "defg".
        const UBOOL bFull = X >= Width;
        i++;
        if (bFull)
        {
            // The cut goes back to the last white space, or splits the word when there is none.
            // With the same numbers "ab cdef" is full after X reaches 20 at the space, so Line is
            // "ab" and the skipped space leaves "cdef".
            const INT Cut = LastSpace ? LastSpace : i;
            INT Next = Cut;
            while (Next < L && IsWhiteSpace(Chars[Next]))
                Next++;
            // Line is taken first, because the next statement overwrites the Text that both are
            // cut from.
            Line = Text.Left(Cut);
            Text = Text.Mid(Next);
            return;
        }
        if (i >= L)
        {
            Line = Text;
            Text = FString();
            return;
        }
        const char c = Chars[i];
        if (IsWhiteSpace(c))
            LastSpace = i;
        const INT ChW = GlyphWidth(InFont, c);
        // Kerning is the gap to a following character, so the last one in the text adds only its
        // own width.
        X += i + 1 < L ? Scale * (ChW + InFont->Kerning) : ChW * Scale;
    }
}

/*-----------------------------------------------------------------------------
    Tile natives. DrawTile and DrawTileClipped draw at the cursor past the
    origin and move it; the others take the cursor as an absolute position
    and leave it.
-----------------------------------------------------------------------------*/

// A tile at the cursor, plain or clipped; without a material only the warning.
static void TileAtCursorNative(UCanvas* Canvas, FFrame& Stack,
                               void (UCanvas::*Draw)(UMaterial*, FLOAT, FLOAT, FLOAT, FLOAT, FLOAT, FLOAT),
                               const char* Missing)
{
    // The two natives that share this reader take the same seven parameters and differ only in the
    // canvas method in Draw and the warning text.
    P_GET_OBJECT(UMaterial, Material);
    P_GET_FLOAT(XL);
    P_GET_FLOAT(YL);
    P_GET_FLOAT(U);
    P_GET_FLOAT(V);
    P_GET_FLOAT(UL);
    P_GET_FLOAT(VL);
    P_FINISH;
    if (!Material)
    {
        Stack.Logf("%s", Missing);
        return;
    }
    (Canvas->*Draw)(Material, XL, YL, U, V, UL, VL);
}

void UCanvas::execDrawTile(FFrame& Stack, void* const Result)
{
    TileAtCursorNative(this, Stack, &UCanvas::DrawTileAtCursor, "DrawTile: Missing Material");
}

void UCanvas::execDrawTileClipped(FFrame& Stack, void* const Result)
{
    TileAtCursorNative(this, Stack, &UCanvas::DrawTileClipped, "DrawTileClipped: Missing Material");
}

void UCanvas::execDrawTilePartialStretched(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UMaterial, Material);
    P_GET_FLOAT(XL);
    P_GET_FLOAT(YL);
    P_FINISH;
    DrawTileStretchedOrScaled(Material, CurX, CurY, XL, YL, -1.f, -1.f);
}

void UCanvas::execDrawTileStretched(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UMaterial, Material);
    P_GET_FLOAT(XL);
    P_GET_FLOAT(YL);
    P_FINISH;
    DrawTileStretched(Material, CurX, CurY, XL, YL);
}

void UCanvas::execDrawTileScaled(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UMaterial, Material);
    P_GET_FLOAT(NewScaleX);
    P_GET_FLOAT(NewScaleY);
    P_FINISH;
    DrawTileScaled(Material, CurX, CurY, NewScaleX, NewScaleY);
}

void UCanvas::execDrawTileJustified(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UMaterial, Material);
    P_GET_BYTE(Justification);
    P_GET_FLOAT(XL);
    P_GET_FLOAT(YL);
    P_FINISH;
    DrawTileJustified(Material, CurX, CurY, XL, YL, Justification);
}

/*-----------------------------------------------------------------------------
    The player's camera, screen lights and clearing.
-----------------------------------------------------------------------------*/

void UCanvas::execWorldToScreen(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Location);
    P_FINISH;
    *(FVector*)Result = WorldToScreen(Location);
}

// Every argument is by value: the caller's variables keep their values.
void UCanvas::execScreenToWorld(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, ScreenPos);
    P_GET_STRUCT(FVector, CameraLocation);
    P_GET_STRUCT(FRotator, CameraRotation);
    P_FINISH;
    *(FVector*)Result = ScreenToWorld(ScreenPos, CameraLocation, CameraRotation);
}

void UCanvas::execGetCameraLocation(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, CameraLocation);
    P_GET_REF(FRotator, CameraRotation);
    P_FINISH;
    GetCameraLocation(*CameraLocation, *CameraRotation);
}

void UCanvas::execSetScreenLight(FFrame& Stack, void* const Result)
{
    P_GET_INT(Index);
    P_GET_STRUCT(FVector, Position);
    P_GET_STRUCT(FColor, LightColor);
    P_GET_FLOAT(Radius);
    P_FINISH;
    // The unsigned cast covers both ends in one test: -1 becomes 4294967295 and is refused like
    // any index too large. The call then changes nothing and gives no warning.
    if ((DWORD)Index >= CANVAS_ScreenLights)
        return;
    FDynamicLight& Light = screenLights[Index];
    Light.Position = Position;
    // Colour bytes become fractions, so 255 gives 1.0 and 51 gives 0.2.
    Light.Color = FPlane(LightColor.R / 255.f, LightColor.G / 255.f, LightColor.B / 255.f, 0.f);
    Light.Radius = Radius;
    Light.Direction = FVector(1.f, 0.f, 0.f);
}

void UCanvas::execSetScreenProjector(FFrame& Stack, void* const Result)
{
    P_GET_INT(Index);
    P_GET_STRUCT(FVector, Position);
    P_GET_STRUCT(FVector, Direction);
    P_GET_FLOAT(Radius);
    P_GET_OBJECT(UObject, Texture);
    P_FINISH;
}

void UCanvas::execClear(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL_OPTX(bClearColor, 1);
    P_GET_UBOOL_OPTX(bClearDepth, 1);
    P_FINISH;
    // Tiles still waiting in the batch were drawn before this call. Without the flush they would
    // reach the screen after the clear and show on top of it.
    if (pCanvasUtil)
        pCanvasUtil->Flush();
    if (FRenderInterface* const RI = Viewport ? Viewport->RI : nullptr)
        RI->Clear(bClearColor, FColor(0, 0, 0, 255), bClearDepth, 1.0f, 1, 0);
}
