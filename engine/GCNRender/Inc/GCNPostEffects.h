/*=============================================================================
    GCNPostEffects.h: the full-screen effects of the GPU renderer.

    Every effect works the same way: a rectangle of the embedded frame
    buffer is copied into a texture (CopyToTexture), screen-sized tiles are
    drawn back with a small 2D material whose combiner stages compute one
    formula, and intermediate results are copied again. Two buffers carry
    everything, carved from GPostEffectBuffers: a full-size screen copy
    (640 x 480 RGBA8) and, right after it, a half-size glow buffer
    (320 x 240 RGBA8). Blurs, zooms and deformations run at the glow size
    in the viewport's top-left corner and are copied back from there.

    The render interface owns one manager (its PostEffectManager); the
    render device's SetPostEffectStates forwards to it. Everything runs on
    the thread that owns the GPU; nothing is allocated per frame.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "GCNDisplayList.h"
#include "GCNTexture.h"
#include "gx/gx.h"

class FAuxRenderTarget;
class FPostEffectManager;

/*-----------------------------------------------------------------------------
    2D post-effect materials.
-----------------------------------------------------------------------------*/

enum ESubMat2D { SubMat2D_Copy = 0, SubMat2D_Fill = 1, SubMat2D_MAX = 2 };
enum ETexFilter
{
    TEX_Filter_Point = 0, TEX_Filter_Bilinear = 1, TEX_Filter_Trilinear = 2, TEX_Filter_BilinearAniso = 3,
    TEX_Filter_TrilinearAniso = 4,
};
enum ERev2DOutputBlending
{
    R2DOB_None = 0, R2DOB_Add = 1, R2DOB_AddSmooth = 2, R2DOB_Alpha = 3, R2DOB_Mul = 4, R2DOB_MulX2 = 5,
    R2DOB_AlphaMulAdd = 6, R2DOB_MAX = 7,
};

// One texture slot of a 2D material: the texture, how it is sampled, and
// the transform of the tile's coordinates into it.
struct TEX_PROP
{
    GCNTexture* Texture;
    ETexFilter  Filter;
    BYTE        UClampMode, VClampMode;     // nonzero: clamp; zero: repeat
    BYTE        UseTransform;
    FLOAT       UScale, VScale, UTrans, VTrans;
    FLOAT       UVRotation;                 // degrees about the texture centre
};

// The base of the 2D materials: plain classes the manager makes, not
// reflected objects. SetStates programs the combiner stages of one formula.
class URev2DMat
{
public:
    ESubMat2D  SubMatIndex;
    DWORD      Masked : 1;                  // alpha test on
    TEX_PROP*  TextureTable;
    BYTE       NbrTexture;
    ERev2DOutputBlending OutputBlending;

    explicit URev2DMat(BYTE InNbrTexture);
    virtual ~URev2DMat();
    URev2DMat(const URev2DMat&) = delete;
    URev2DMat& operator=(const URev2DMat&) = delete;

    virtual void SetStates() = 0;
    virtual void PostSetStates() {}

    void SetTexture(INT Index, GCNTexture* Texture, ETexFilter Filter, BYTE UClamp, BYTE VClamp);
    void SetTextureTrans(INT Index, FLOAT U, FLOAT V);
    void SetTextureScale(INT Index, FLOAT U, FLOAT V);
    void SetTextureRotation(INT Index, FLOAT Degrees);
};

class URev2DMatCopy : public URev2DMat
{
public:
    using URev2DMat::URev2DMat;
    void SetStates() override;
};

class URev2DMatMul2X : public URev2DMat
{
public:
    using URev2DMat::URev2DMat;
    void SetStates() override;
};

class URev2DMatMulAdd : public URev2DMat
{
public:
    using URev2DMat::URev2DMat;
    void SetStates() override;
};

class URev2DMatFill : public URev2DMat
{
public:
    DWORD Color = 0;                        // ARGB
    using URev2DMat::URev2DMat;
    void SetStates() override;
};

class URev2DMatAlphaBlend : public URev2DMat
{
public:
    using URev2DMat::URev2DMat;
    void SetStates() override;
};

class URev2DMatGlowBlend : public URev2DMat
{
public:
    GXColor GlowColor = { 0, 0, 0, 0 };
    using URev2DMat::URev2DMat;
    void SetStates() override;
    virtual void SetIntensity(FLOAT X);
};

class URev2DMatBlurFilter5 : public URev2DMat
{
public:
    FLOAT BlurDirX = 1.f / 320.f, BlurDirY = 0.f, BlurDistFactor = 1.f;
    GXColor BlurColor = { 0, 0, 0, 0 };

    explicit URev2DMatBlurFilter5(BYTE InNbrTexture);
    void SetStates() override;
    void SetDirection(FLOAT X, FLOAT Y);
    void SetDistanceFactor(FLOAT F);
    void SetBrightness(FLOAT B);
    void SetSourceTexture(GCNTexture* Texture);

private:
    void UpdateTaps();
};

class URev2DMatGlowInit : public URev2DMat
{
public:
    GXColor Color = { 0, 0, 0, 0 };
    using URev2DMat::URev2DMat;
    void SetStates() override;
};

class URev2DMatBlurZoom : public URev2DMat
{
public:
    GXColor BlurColor = { 0, 0, 0, 0 };
    using URev2DMat::URev2DMat;
    void SetStates() override;
    void SetBrightness(FLOAT B);
    void SetSourceTexture(GCNTexture* Texture);
    // Slot n samples the image zoomed by 1 - n k about (X, Y), k = 0.005 S.
    void SetDirection(FLOAT X, FLOAT Y, FLOAT S);
};

class URev2DMatGodRayInit : public URev2DMat
{
public:
    GXColor Color = { 0, 0, 0, 0 };
    using URev2DMat::URev2DMat;
    void SetStates() override;
    void SetIntensity(FLOAT X);
};

// Contrast: 2 x screen x (0.5 + I x (L - 0.5)), L the screen's luminance
// weighted by Const0's alpha; the tile's vertex alpha carries d.
class URev2DMatContrast : public URev2DMat
{
public:
    INT     Modulate4X = 0;
    GXColor Const0 = { 0, 0, 0, 0 };
    DWORD   DiffuseColor = 0;               // ARGB

    using URev2DMat::URev2DMat;
    void SetStates() override;
    void PostSetStates() override;
    void SetTextureAndScale(GCNTexture* Texture, FLOAT SU, FLOAT SV);
    void SetIntensity(FLOAT I, FLOAT O);
    DWORD GetDiffuseColor() const { return DiffuseColor; }

protected:
    // The stages of the contrast image; answers the next free stage.
    INT ContrastStages(UBOOL bTextureOnTint);
};

class URev2DMatContrastColor : public URev2DMatContrast
{
public:
    using URev2DMatContrast::URev2DMatContrast;
    void SetStates() override;
};

class URev2DMatContrastColorGlow : public URev2DMatContrast
{
public:
    GXColor GlowColor = { 0, 0, 0, 0 };
    GXColor BorderColor = { 0, 0, 0, 0 };

    using URev2DMatContrast::URev2DMatContrast;
    void SetStates() override;
    virtual void SetGlowIntensity(FLOAT X, DWORD ARGB);
    void SetGlowTexture(GCNTexture* Texture);
};

class URev2DMatSharpen : public URev2DMat
{
public:
    GXColor Const0 = { 0, 0, 0, 0 };
    using URev2DMat::URev2DMat;
    void SetStates() override;
};

class URev2DMatBlendBlur : public URev2DMat
{
public:
    GXColor Const0 = { 0, 0, 0, 0 };
    using URev2DMat::URev2DMat;
    void SetStates() override;
    void SetIntensity(FLOAT X);
};

// The screen displaced by the offset image's red and blue, where its green masks.
class URev2DMatRefract : public URev2DMat
{
public:
    FLOAT ScaleDeform = 0.f, PixelDeformRotation = 0.f;
    using URev2DMat::URev2DMat;
    void SetStates() override;
    void PostSetStates() override;
    void SetScaleDeform(FLOAT V) { ScaleDeform = V; }
    void SetPixelDeformRotation(FLOAT V) { PixelDeformRotation = V; }
};

class URev2DMatRefractBlur : public URev2DMat
{
public:
    GXColor MaskColor = { 0, 0, 0, 0 };
    using URev2DMat::URev2DMat;
    void SetStates() override;
};

class URev2DMatScreenDeform : public URev2DMat
{
public:
    INT     NbLayer = 1;
    GXColor Const0 = { 0, 0, 0, 0 };
    using URev2DMat::URev2DMat;
    void SetStates() override;
    void SetNbLayer(INT N) { NbLayer = N; }
};

/*-----------------------------------------------------------------------------
    The manager.
-----------------------------------------------------------------------------*/

// The timed effects of one viewport: current value, target and seconds left.
struct VIEWPORT_EFFECTS
{
    FLOAT CurSharpenIntensity, WantedSharpenIntensity, SharpenTime;
    FLOAT CurRadialBlurIntensity, WantedRadialBlurIntensity, RadialBlurTime;
    FLOAT CurGaussianBlurIntensity, WantedGaussianBlurIntensity, GaussianBlurTime;
    FLOAT CurScreenDeformIntensity, WantedScreenDeformIntensity, ScreenDeformTime;
    INT   ScreenDeformNbLayer;
    FVector ScreenDeformScale[3];
    FVector ScreenDeformScroll[3];
    FLOAT ScreenDeformRotation[4];          // degrees per second: layers 0-2, then the offsets
    UTexture*  ScreenDeformRefractTexture;
    GCNTexture ScreenDeformGCNTexture;
    FLOAT ScreenDeformScrollTime;
};

// Copies the EFB rectangle into texels of texFmt; a destination of another
// size than the source is the half size, made by the copy's 2 x 2 box.
void CopyToTexture(INT srcX, INT srcY, INT srcW, INT srcH, INT dstW, INT dstH, GXTexFmt texFmt, void* pTexBuffer,
                   BYTE clearFB);

class FPostEffectManager
{
public:
    // Screen tiles in viewport units, one draw each.
    class F2DRenderer : public FVertexStream
    {
    public:
        struct F2DVertex
        {
            FVector Position;
            FColor  Diffuse;
            FColor  Specular;
            FLOAT   U, V;
        };

        FPostEffectManager* PostEffectManager;
        EPrimitiveType PrimitiveType;
        URev2DMat* Material;
        INT        NumPrimitives;
        FMatrix    ProjMatrix;
        F2DVertex  Vertices[50];
        INT        NbrVertices;
        QWORD      CacheId;
        INT        DynLight;

        explicit F2DRenderer(FPostEffectManager* Manager);

        void DrawTile(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2,
                      URev2DMat* InMaterial, FColor Color);
        // The second colour goes to the specular channel (vertex colour 1).
        void DrawTile(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2,
                      URev2DMat* InMaterial, FColor Color1, FColor Color2);
        // Colours at (X1, Y1), (X2, Y1), (X1, Y2), (X2, Y2).
        void DrawColoredTile(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2,
                             URev2DMat* InMaterial, FColor Color1, FColor Color2, FColor Color3, FColor Color4);
        void Flush();

        QWORD GetCacheId() override { return CacheId; }
        INT GetRevision() override { return 1; }
        INT GetStride() override { return (INT)sizeof(F2DVertex); }
        INT GetSize() override { return NbrVertices * (INT)sizeof(F2DVertex); }
        INT GetComponents(FVertexComponent* Components) override;
        void GetStreamData(void* Dest) override;
        void GetRawStreamData(void** Dest, INT First) override;

    private:
        void Append(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2,
                    URev2DMat* InMaterial, const FColor C[4], FColor Specular);
    };

    // What a material's set-up reads, on whichever thread draws (the loading
    // screen's too): bytes of their own, apart from the effect switches the
    // game thread sets meanwhile.
    BYTE  DoPostEffect;             // master switch: every pass does nothing while clear
    BYTE  InsideGlowPass;           // between BeginGlowPass and EndGlowPass
    DWORD TestPostEffect : 1;
    DWORD ApplyGlow : 1;            // the scene waits in the screen texture, a glow to composite
    DWORD ApplyRefract : 1;
    DWORD GlowRemanence : 1;
    DWORD AlphaGlowActivate : 1;
    DWORD GodsRay : 1;
    DWORD ScreenColor : 1;
    DWORD ScreenContrast : 1;
    FLOAT ContrastIntensity = 0.f, ContrastOffset = 0.f;
    FLOAT GlowIntensity = 0.f, GlowBlurBrightness = 0.f;
    FLOAT AlphaGlowIntensity = 0.f, AlphaGlowBorderIntensity = 0.f;
    DWORD AlphaGlowBorderColor = 0;         // ARGB
    INT   GlowAddPass = 0;
    FColor ScreenColorUp = FColor(0, 0, 0, 0), ScreenColorDown = FColor(0, 0, 0, 0);
    FLOAT GodsRayIntensity = 0.f;
    FVector GodsRayDirection = FVector(0.f, 0.f, 0.f);
    INT   GlowBufWidth = 0, GlowBufHeight = 0;
    INT   ViewPX = 0, ViewPY = 0;
    VIEWPORT_EFFECTS VPEffectTable[4];
    GCNTexture TmpScreenTexture[2];
    BYTE* TmpScreenBuffer[1] = {};
    INT   FullScreenWidth = 0, FullScreenHeight = 0;
    GCNTexture* TmpGlowTexture[1] = {};
    BYTE* TmpGlowBuffer[1] = {};
    GCNTexture RadialBlurFilter;
    F2DRenderer* Renderer2D = nullptr;
    FMatrix CameraToScreen;

    URev2DMatCopy*              MaterialCopy = nullptr;
    URev2DMatMul2X*             MaterialMul2X = nullptr;
    URev2DMatMulAdd*            MaterialMulAdd = nullptr;
    URev2DMatFill*              MaterialFill = nullptr;
    URev2DMatAlphaBlend*        MaterialAlphaBlend = nullptr;
    URev2DMatGlowBlend*         MaterialGlowBlend = nullptr;
    URev2DMatBlurFilter5*       MaterialBlur5Hori = nullptr;
    URev2DMatBlurFilter5*       MaterialBlur5Vert = nullptr;
    URev2DMatGlowInit*          MaterialGlowInit = nullptr;
    URev2DMatBlurZoom*          MaterialBlurZoom = nullptr;
    URev2DMatGodRayInit*        MaterialGodRayInit = nullptr;
    URev2DMatContrast*          MaterialContrast = nullptr;
    URev2DMatContrastColor*     MaterialContrastColor = nullptr;
    URev2DMatContrastColorGlow* MaterialContrastColorGlow = nullptr;
    URev2DMatSharpen*           MaterialSharpen = nullptr;
    URev2DMatBlendBlur*         MaterialBlendBlur = nullptr;
    URev2DMatRefract*           MaterialRefract = nullptr;
    URev2DMatRefractBlur*       MaterialRefractBlur = nullptr;
    URev2DMatScreenDeform*      MaterialScreenDeform = nullptr;

    FPostEffectManager();
    ~FPostEffectManager();
    FPostEffectManager(const FPostEffectManager&) = delete;
    FPostEffectManager& operator=(const FPostEffectManager&) = delete;

    // Sizes and texture records over the current post-effect buffers.
    void Init();
    // Always 0; unknown states and viewports outside 0-3 are ignored.
    INT SetPostEffectStates(EPostEffectStates State, INT Value, FLOAT FloatValue, void* Data);
    void ApplyPostEffect();
    void ApplyPostEffectBeforeTransp();
    void BeginGlowPass();
    void EndGlowPass();
    void BeginRefractPass();
    void EndRefractPass();
    // Blurs a square shadow map in place (its red channel) and gives it a grey border.
    void ApplyBlur(FAuxRenderTarget* ShadowTexture, FLOAT BlurIntensity);

    void ComputeTimedEffect(VIEWPORT_EFFECTS& Effects);
    void AddGodsRay();
    void AddScreenDeformEffect(VIEWPORT_EFFECTS& Effects);
    void AddGaussianBlurEffect(VIEWPORT_EFFECTS& Effects);
    void AddRadialBlurEffect(VIEWPORT_EFFECTS& Effects);
    void SetRevMat2D(URev2DMat* InMaterial);

private:
    void ResetViewportEffects();
    void RefreshViewport(UBOOL bSizes);
    void GlowViewport();
    void FullViewport();
    void CopyFull(BYTE* Buffer, INT Width, INT Height);
    void CopyGlowRect();
    void FillBorder(FLOAT BorderU, FLOAT BorderV);
    void BlurPasses(GCNTexture* Source, INT Iterations, FLOAT Factor, FLOAT Growth, UBOOL bQuarter);
};
