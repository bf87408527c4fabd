/*=============================================================================
    Canvas.h: 2D drawing: bitmap fonts, the canvas batcher that turns tiles,
    quads, lines and strings into draws, and the batcher of 3D lines.

    Both batchers are vertex streams themselves: a flush hands the render
    interface the batcher. What they need of materials (a material's size in
    texels, the white line material, the final blend of a style) the
    material room answers (MaterialClasses.h).
=============================================================================*/
#pragma once

#include "Core.h"
#include "FontLayouts.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "EngineNatives.h"

class UMaterial;
class UTexture;

// A final blend kept in Slot: made on first use and again after each
// garbage collection, which sets the slot back to null.
UMaterial* TempFinalBlend(UMaterial*& Slot);
// The final blend every canvas wraps its bitmaps in, made on first call and
// kept for the program's life: the loading thread draws its texts through
// it while the game thread loads, collects and makes objects, so the loading
// thread must find it made (its set-up calls this first) and never make it.
UMaterial* CanvasSharedFinalBlend();
enum ESpriteTextureFlags : DWORD { SPRITE_Masked = 1, SPRITE_AlphaTexture = 2 };

/*-----------------------------------------------------------------------------
    UFont: a bitmap font, glyph rectangles on texture pages.
-----------------------------------------------------------------------------*/

class UFont : public UObject
{
    DECLARE_CLASS(UFont, UObject, 0, Engine)

public:
    TArray<FFontCharacter> Characters;
    TArray<UTexture*>      Textures;
    TMap<char, char>       CharRemap;
    INT                    IsRemapped = 0;
    INT                    Kerning = 0;
    FLOAT                  ScaleFactor = 1.0f;      // never stored

    UFont() {}
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

    // The glyph index of a character: remapped ('X' when the map has none) or itself.
    BYTE RemapChar(char Ch) const;
    // The glyph of a glyph index and its page, or null when either is missing.
    const FFontCharacter* FindGlyph(BYTE Index, UTexture** Page) const;
};

// The first licensee version that stores a flat glyph table.
constexpr INT FONT_FlatGlyphsLicenseeVer = 29;

/*-----------------------------------------------------------------------------
    FCanvasUtil: batched 2D drawing in pixels of a render target.
-----------------------------------------------------------------------------*/

struct FCanvasVertex
{
    FVector Position;
    FColor  Diffuse;
    FLOAT   U, V;

    FCanvasVertex() = default;
    FCanvasVertex(const FVector& InPosition, FColor InDiffuse, FLOAT InU, FLOAT InV)
    :   Position(InPosition), Diffuse(InDiffuse), U(InU), V(InV) {}
};
static_assert(sizeof(FCanvasVertex) == 24, "a canvas vertex is 24 bytes");

class FCanvasUtil : public FVertexStream
{
public:
    EPrimitiveType         PrimitiveType;
    UMaterial*             Material;
    INT                    NumPrimitives;
    FRenderInterface*      RI;
    FMatrix                ScreenToCanvas;
    FMatrix                CanvasToScreen;
    TArray<FCanvasVertex>  Vertices;
    QWORD                  CacheId;
    INT                    DynLight;

    FCanvasUtil(FRenderTarget* RenderTarget, FRenderInterface* InRI);
    ~FCanvasUtil() override;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return sizeof(FCanvasVertex); }
    INT GetSize() override { return Vertices.Num() * (INT)sizeof(FCanvasVertex); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
    // Position, colour and one texture coordinate: the canvas's and the sprites' vertices.
    static INT PositionColorUV(FVertexComponent* Components);

    void Flush();
    // Flush for callers that keep the render state themselves.
    void FlushNoPush();
    void BeginPrimitive(EPrimitiveType InType, UMaterial* InMaterial);
    void SetDynLightForDrawTile(INT State);
    // Drops the pending vertices undrawn and frees their memory.
    void ReleaseInternalData();

    void DrawTile(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2, FLOAT Z,
                  UMaterial* InMaterial, FColor Color);
    void DrawTileWithRotation(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2,
                              FLOAT Z, UMaterial* InMaterial, FColor Color, INT Rotation);
    void DrawQuad(const FCanvasVertex& vertex1, const FCanvasVertex& vertex2, const FCanvasVertex& vertex3,
                  const FCanvasVertex& vertex4, UMaterial* InMaterial);
    void DrawLine(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FColor Color);
    // The total advance in pixels.
    INT DrawString(INT StartX, INT StartY, const char* Text, UFont* Font, FColor Color);

private:
    void SendBatch(UBOOL bPushState);
    void AddTileVertices(const FVector* Corners, FLOAT Z, FLOAT SU1, FLOAT SV1, FLOAT SU2, FLOAT SV2, FColor Color);
};

/*-----------------------------------------------------------------------------
    UCanvas: the 2D drawing surface of a viewport.
-----------------------------------------------------------------------------*/

class UViewport;

class UCanvas : public UObject
{
    DECLARE_CLASS(UCanvas, UObject, 0x8, Engine)
    DECLARE_ENGINE_NATIVES(UCanvas)

public:
    UFont*       Font;
    FLOAT        FontScaleX, FontScaleY;
    FLOAT        SpaceX, SpaceY;
    FLOAT        OrgX, OrgY;
    FLOAT        ClipX, ClipY;
    FLOAT        CurX, CurY;
    FLOAT        Z;
    BYTE         Style;
    FLOAT        CurYL;
    FColor       Color;
    DWORD        bCenter : 1;
    DWORD        bNoSmooth : 1;
    INT          SizeX, SizeY;
    INT          Rotation;
    FPlane       ColorModulate;
    UBOOL        bForceAlpha;
    FLOAT        ForcedAlpha;
    UBOOL        bRenderLevel;
    UFont*       TinyFont;
    UFont*       SmallFont;
    UFont*       MedFont;
    FString      TinyFontName, SmallFontName, MedFontName;
    UViewport*   Viewport;
    FCanvasUtil* pCanvasUtil;

    // The stock fonts' names: the engine's package holds them, beside "DefaultFont".
    UCanvas() : TinyFontName("Engine.TinyFont"), SmallFontName("Engine.SmallFont"), MedFontName("Engine.MediumFont") {}
    void Destroy() override;
    void Serialize(FArchive& Ar) override;

    virtual void Init(UViewport* InViewport);
    virtual void Update();
    virtual void DrawTile(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL,
                          FLOAT VL, FLOAT InZ, FPlane InColor, FPlane Fog);
    virtual void DrawIcon(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT InZ, FPlane InColor,
                          FPlane Fog);
    virtual void DrawPattern(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT Scale, FLOAT InOrgX,
                             FLOAT InOrgY, FLOAT InZ, FPlane InColor, FPlane Fog);
    virtual void DrawLine(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FColor LineColor);
    virtual void DrawBox(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FColor LineColor);
    virtual void DrawTileStretched(UMaterial* Material, FLOAT Left, FLOAT Top, FLOAT Width, FLOAT Height);
    virtual void DrawTileScaled(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT ScaleX, FLOAT ScaleY);
    virtual void DrawTileBound(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT Width, FLOAT Height);
    virtual void DrawTileJustified(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT Width, FLOAT Height, BYTE Justification);
    virtual void DrawTileScaleBound(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT Width, FLOAT Height);
    virtual void DrawTileStretchedOrScaled(UMaterial* Material, FLOAT Left, FLOAT Top, FLOAT Width, FLOAT Height,
                                           FLOAT Unused1, FLOAT Unused2);
    virtual void SetDynLightForDrawTile(UBOOL State);
    virtual void SetClip(INT X, INT Y, INT XL, INT YL);

    // A tile at the cursor in the canvas colour (not drawn in STY_None); the cursor moves on.
    void DrawTileAtCursor(UMaterial* Material, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL);
    // The same, cut to the clip region with its texels cut in proportion.
    void DrawTileClipped(UMaterial* Material, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL);

    void eventReset();

    // Text. In-band codes: 0 ends the text, 2 and 3 are ignored, ESC R G B
    // sets the colour (a component of 0 keeps its value), and with
    // underline handling 4 underlines the next character. A canvas of its
    // own kind may put direct text elsewhere (the loading screen's goes
    // through this one call).
    virtual void DrawStringDirect(UFont* InFont, FLOAT XScale, FLOAT YScale, INT DrawX, INT DrawY, const char* Text,
                                  FPlane InColor);
    // Word-wrapped text from the cursor into the clip region; draws unless
    // InStyle is STY_None. XL, YL: the size taken. The cursor moves on.
    void WrappedPrint(BYTE InStyle, INT& XL, INT& YL, UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, UBOOL bCenterText,
                      const char* Text);
    void WrappedStrLenf(UFont* InFont, INT& XL, INT& YL, const char* Fmt, ...);
    void WrappedStrLenf(UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, INT& XL, INT& YL, const char* Fmt, ...);
    void WrappedPrintf(UFont* InFont, UBOOL bCenterText, const char* Fmt, ...);
    void WrappedPrintf(UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, UBOOL bCenterText, const char* Fmt, ...);
    // The size of one unwrapped line (colour codes not counted).
    void ClippedStrLen(UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, FLOAT& XL, FLOAT& YL, const char* Text);
    // One line at the cursor, clipped; the cursor stays.
    void ClippedPrint(UFont* InFont, FLOAT ScaleX, FLOAT ScaleY, UBOOL bCenterText, const char* Text);
    // Lines of at most Width pixels appended to Lines; EndOfLine (0: none) also ends a line.
    void WrapStringToArray(const char* Text, TArray<FString>* Lines, FLOAT Width, UFont* InFont, char EndOfLine);
    // Cuts one line of at most Width pixels off the front of Text into Line,
    // after the last white space that fits (else where it stops fitting).
    void WrapText(FString& Text, FString& Line, FLOAT Width, UFont* InFont, FLOAT FontScale);
    // One line centred vertically in the box and justified (0 left, 1 centre, 2 right).
    void DrawTextJustified(BYTE Justification, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, const char* Fmt, ...);

    // 3D views. The world direction under a screen position given in
    // fractions of the viewport (made pixels in place), from the player's
    // camera, which CameraLocation and CameraRotation receive.
    FVector ScreenToWorld(FVector& ScreenPos, FVector& CameraLocation, FRotator& CameraRotation);
    // The canvas position of a world point seen from the player's camera; zero without a viewport.
    FVector WorldToScreen(const FVector& Location);
    // The player's camera after its PlayerCalcView; zeros without a viewport.
    void GetCameraLocation(FVector& CameraLocation, FRotator& CameraRotation);
    // The actor alone from the player's camera over the viewport; the depth
    // cleared and the batcher flushed even without an actor.
    void DrawActor(AActor* Actor, UBOOL bWireFrame, UBOOL bClearZ, FLOAT DisplayFOV, FLOAT NearClip = 1.0f);
    // The actor in screen space, lit by the screen lights only.
    void DrawScreenActor(AActor* Actor, UBOOL bWireFrame, UBOOL bClearZ, FLOAT DisplayFOV);

private:
    // DrawTile in the canvas colour, depth 0 and no fog.
    void DrawColoredTile(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL,
                         FLOAT VL);
    void DrawNineSlices(UMaterial* Material, FLOAT Left, FLOAT Top, FLOAT Width, FLOAT Height, UBOOL bScaleCorners);
};

// Hands the canvas's natives to the script machine: by number where the
// table gives one, else by name. Once, at the program's start-up.
void RegisterCanvasNatives();

// The canvas's eight screen lights; a light of radius 0 is off.
enum { CANVAS_ScreenLights = 8 };
class FDynamicLight;
FDynamicLight& CanvasScreenLight(INT Index);

// Draws Text glyph by glyph from (DrawX, DrawY) past the canvas origin, in
// Color (changed by colour codes); the advance in pixels, 0 without a batcher.
INT CanvasDrawString(UCanvas* Canvas, UFont* Font, FLOAT XScale, FLOAT YScale, INT DrawX, INT DrawY, const char* Text,
                     FPlane& Color, UBOOL bClip, UBOOL bHandleUnderline);

// The material's size in texels (0 without a material or a size).
INT CanvasMaterialUSize(UMaterial* Material);
INT CanvasMaterialVSize(UMaterial* Material);

/*-----------------------------------------------------------------------------
    FLineBatcher: coloured 3D lines drawn in one call, in whatever space the
    caller has set.
-----------------------------------------------------------------------------*/

struct FLineVertex
{
    FVector Position;
    FColor  Color;
};
static_assert(sizeof(FLineVertex) == 16, "a line vertex is 16 bytes");

class FLineBatcher : public FVertexStream
{
public:
    TArray<FLineVertex> Vertices;
    QWORD               CacheId;
    INT                 ZTest;
    INT                 ZWrite;
    FRenderInterface*   RI;

    FLineBatcher(FRenderInterface* InRI, INT InZTest = 1);
    ~FLineBatcher() override;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return sizeof(FLineVertex); }
    INT GetSize() override { return Vertices.Num() * (INT)sizeof(FLineVertex); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;

    void Flush(DWORD Unused = 0);
    void DrawLine(const FVector& P1, const FVector& P2, FColor Color);
    void DrawBox(const FBox& Box, FColor Color);
    void DrawCircle(const FVector& Base, const FVector& X, const FVector& Y, FColor Color, FLOAT Radius,
                    INT NumSides);
    void DrawSphere(const FVector& Base, FColor Color, FLOAT Radius, INT NumDivisions);
    void DrawCylinder(FRenderInterface* Unused, const FVector& Base, const FVector& X, const FVector& Y,
                      const FVector& Z, FColor Color, FLOAT Radius, FLOAT HalfHeight, INT NumSides);
    void DrawDirectionalArrow(const FVector& InLocation, const FRotator& Rotation, FColor InColor,
                              FLOAT InDrawScale, INT SmallArrow);
};
