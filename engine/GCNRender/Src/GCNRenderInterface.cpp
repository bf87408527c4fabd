/*=============================================================================
    GCNRenderInterface.cpp: the render interface's life, its frame start,
    the state stack, viewport, depth bias, culling, clearing and the shadow
    render target.
=============================================================================*/
#include "GCNRenderPrivate.h"

// Presents finished frames, sets GX up for each locked viewport, saves and restores draw state
// around nested passes, and records streams for later draws. Init must run first, since it creates
// the post-effect manager and empties the state stack. Lock on viewport 0 shows the previous
// frame, then loads the new viewport, scissor and culling. Clear and the shadow pass wrap their
// changes in PushState and PopState, so the ViewP fields, gxCullMode and the saved matrices must
// stay in step with what GX holds. g_bOrtho, which SetTransform sets, tells PopState which kind of
// projection to reload.
INT  g_bOrtho = 0;

static GXColor ToGX(const FColor& C) { return GXColor{ C.R, C.G, C.B, C.A }; }

FGCNRenderInterface::FGCNRenderInterface()
{
    SavedLocalToWorld = SavedWorldToCamera = SavedCameraToScreen = SavedLocalToCamera = FMatrix::Identity;
    for (INT i = 0; i < MAX_STACK; i++)
    {
        SavedTextureMatrix[i] = PushedMatrix1[i] = PushedMatrix2[i] = PushedMatrix3[i] = PushedMatrix4[i] =
            FMatrix::Identity;
        PushedFogColor[i] = FColor(0, 0, 0, 0);
    }
}

FGCNRenderInterface::~FGCNRenderInterface()
{
    delete PostEffectManager;
}

// The vertex formats the immediate drawing declares: float positions, normals
// and coordinates, 8-bit colours, on format 0.
static void SetVertexFormats()
{
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
    for (INT Tex = GX_VA_TEX0; Tex <= GX_VA_TEX7; Tex++)
        GXSetVtxAttrFmt(GX_VTXFMT0, (GXAttr)Tex, GX_TEX_ST, GX_F32, 0);
}

void FGCNRenderInterface::RestoreGXDefaults()
{
    appMemset(CurrentTextures, 0, sizeof(CurrentTextures));
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
    // GX counts line width in sixths of a pixel, so 6 draws lines one pixel wide.
    GXSetLineWidth(6, GX_TO_ZERO);
    SetVertexFormats();
}

void FGCNRenderInterface::Init()
{
    appMemset(ActiveLights, 0, sizeof(ActiveLights));
    // Zeroing StackTop drops every level still pushed, so Init must not run between a PushState
    // and its PopState.
    LightMask = StackTop = SavedAmbientLighting = 0;
    RestoreGXDefaults();
    ResX = 640;
    ResY = 480;
    m_pDisplayPackage = nullptr;
    // A second Init keeps the existing manager; the destructor deletes it.
    if (!PostEffectManager)
        PostEffectManager = new FPostEffectManager;
    isCreatingADL = 0;
    ViewPX = ViewPY = 0.f;
    ViewPWidth = 640.f;
    ViewPHeight = 480.f;
    LockedViewport = nullptr;
    g_bIsRIInitialised = 1;
}

INT FGCNRenderInterface::SetRes(UViewport* Viewport, INT NewX, INT NewY, INT Fullscreen)
{
    // The requested size and the fullscreen flag are ignored: the frame is 640 x 480 whatever is
    // asked, and the viewport is told so. The call reports success in each case.
    ResX = 640;
    ResY = 480;
    if (Viewport)
    {
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
    }
    return 1;
}

INT FGCNRenderInterface::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    // Only reports whether the command was recognised; no state changes here.
    return ParseCommand(&Cmd, "PS2Toggle");
}

/*-----------------------------------------------------------------------------
    The frame start.
-----------------------------------------------------------------------------*/

namespace
{
    DOUBLE GLastFrameTime = 0.0;
    UBOOL  GFirstFrame = 1;
    UBOOL  GLockedOnce = 0;
}

// A frame drawn in less than this many seconds waits for a second field.
static constexpr FLOAT MIN_FRAME_SECONDS = 0.025f;

// Finishes the previous frame and shows it: the first viewport's Lock only.
static void ShowPreviousFrame()
{
    // Blocks until the GPU has finished drawing, so the buffer handed to the video interface holds
    // a complete picture.
    GXDrawDone();
    VISetNextFrameBuffer(GCurrentBuffer);
    // The screen is unblanked only once there is a first picture to show. Like the new buffer
    // address, the change waits for VIFlush and takes hold at the next retrace.
    if (GFirstFrame)
        VISetBlack(GX_FALSE);
    GFirstFrame = 0;
    VIFlush();
    VIWaitForRetrace();
    const DOUBLE Now = appSeconds();
    // At 60 Hz one field lasts about 0.0167 s and two about 0.033 s, so the limit lies between
    // them: an interval of one field waits again, one of two fields goes straight on.
    if ((FLOAT)(Now - GLastFrameTime) < MIN_FRAME_SECONDS)
    {
        VIFlush();
        VIWaitForRetrace();
    }
    GLastFrameTime = Now;
    GCNCopyDisplay(GCurrentBuffer);
    trcSetRenderObject(GRenderMode, (char*)GCurrentBuffer);
    currentIndex = 0;
    retPosForDL = nullptr;
    currentIndexDLCopy = 0;
    // Indexed vertex data rewritten for the new frame may sit at addresses the GPU has already
    // cached; without this it could draw the old values.
    GXInvalidateVtxCache();
}

void FGCNRenderInterface::Lock(UViewport* Viewport, BYTE* HitData, INT* HitSize)
{
    if (!Viewport)
        return;
    // Views that share a frame, as with a split screen, must present it once, so only index 0 does
    // so. It therefore has to be locked before the others.
    if (Viewport->ViewportIndex == 0)
        ShowPreviousFrame();
    LockedViewport = Viewport;
    GCNDL_RI.Init(Viewport);
    MatrixTime = BrushTransformTime = BrushRenderTime = LandscapeTransformTime = LandscapeRenderTime = 0;
    FlushDMATime = SetupTime = RenderTime = 0;
    Surfs = Polys = Tiles = Thrashes = 0;
    SurfTime = PolyTime = TileTime = ThrashTime = VU1Time = VU1Chunks = 0;
    // State set once for the whole run, not once a frame. The copy clear value 0xFFFFFF is the
    // largest 24-bit depth, so the buffer starts out at the far plane.
    if (!GLockedOnce)
    {
        GLockedOnce = 1;
        SetGXCullMode(GX_CULL_FRONT);
        SetVertexFormats();
        GXSetZCompLoc(GX_FALSE);
        GXSetNumChans(1);
        GXSetCopyClear(GXColor{ 0, 0, 0, 0 }, 0xFFFFFF);
    }
    GXSetViewport((FLOAT)Viewport->OffX, (FLOAT)Viewport->OffY, (FLOAT)Viewport->SizeX, (FLOAT)Viewport->SizeY, 0.f, 1.f);
    GXSetScissor(Viewport->OffX, Viewport->OffY, Viewport->SizeX, Viewport->SizeY);
    // From here SetViewport keeps its scissor inside this viewport.
    bScissorInLocked = 1;
    ViewPX = (FLOAT)Viewport->OffX;
    ViewPY = (FLOAT)Viewport->OffY;
    ViewPWidth = (FLOAT)Viewport->SizeX;
    ViewPHeight = (FLOAT)Viewport->SizeY;
    FirstStaticMeshRenderOfFrame = FirstBSPRenderOfFrame = FirstTerrainRenderOfFrame = FirstEmitterRenderOfFrame = 1;
    // Written straight to GX and then recorded, instead of through SetGXCullMode, which would skip
    // the write if gxCullMode already held this value. Register and record thus agree at the start
    // of each view.
    GXSetCullMode(GX_CULL_FRONT);
    gxCullMode = GX_CULL_FRONT;
}

/*-----------------------------------------------------------------------------
    State stack.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::PushState()
{
    // A push on a full stack stores nothing and leaves StackTop alone, so nesting must stay within
    // MAX_STACK. Clear takes a level of its own through SetZ.
    if (StackTop >= MAX_STACK)
    {
        GWarn->Logf("PushState: the state stack is full (%d levels); the state is not saved", (INT)MAX_STACK);
        return;
    }
    const INT i = StackTop;
    PushedMatrix1[i] = SavedLocalToWorld;
    PushedMatrix2[i] = SavedWorldToCamera;
    PushedMatrix3[i] = SavedCameraToScreen;
    PushedMatrix4[i] = SavedLocalToCamera;
    PushedAmbientLightColor[i] = SavedAmbientColor;
    PushedAmbientLight[i] = SavedAmbientLighting;
    PushedFogStart[i] = FogStart;
    PushedFogEnd[i] = FogEnd;
    PushedFogZNear[i] = FogZNear;
    PushedFogZFar[i] = FogZFar;
    PushedFogEnable[i] = FogEnable;
    PushedFogColor[i] = mFogColor;
    PushedCullMode[i] = gxCullMode;
    PushedUserCullMode[i] = gxUserCullMode;
    PushedViewPX[i] = ViewPX;
    PushedViewPY[i] = ViewPY;
    PushedViewPWidth[i] = ViewPWidth;
    PushedViewPHeight[i] = ViewPHeight;
    PushedDoPostEffect[i] = PostEffectManager ? PostEffectManager->DoPostEffect : 0;
    StackTop++;
}

void FGCNRenderInterface::PopState()
{
    if (StackTop <= 0)
    {
        GWarn->Logf("PopState: nothing was pushed; the state is kept");
        return;
    }
    const INT i = --StackTop;
    // Goes through SetGXCullMode while gxCullMode still describes the hardware, so GX is written
    // only if the mode differs. The user mode is only a record and is copied back directly.
    SetGXCullMode(PushedCullMode[i]);
    gxUserCullMode = PushedUserCullMode[i];
    SavedLocalToWorld = PushedMatrix1[i];
    SavedWorldToCamera = PushedMatrix2[i];
    SavedCameraToScreen = PushedMatrix3[i];
    SavedLocalToCamera = PushedMatrix4[i];
    SavedAmbientColor = PushedAmbientLightColor[i];
    SavedAmbientLighting = PushedAmbientLight[i];
    GXSetChanAmbColor(GX_COLOR0A0, SavedAmbientColor);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    // The perspective matrix was restored above and can be loaded as it is. Orthographic
    // projections are never stored in SavedCameraToScreen, so the screen one is built anew.
    // g_bOrtho is not on the stack: its present value decides.
    if (!g_bOrtho)
        GXSetProjection(SavedCameraToScreen.M, GX_PERSPECTIVE);
    else
        SetScreenOrthoProjection(65535.f);
    FogStart = PushedFogStart[i];
    FogEnd = PushedFogEnd[i];
    FogZNear = PushedFogZNear[i];
    FogZFar = PushedFogZFar[i];
    FogEnable = PushedFogEnable[i];
    mFogColor = PushedFogColor[i];
    GXSetFog(FogEnable ? GX_FOG_PERSP_LIN : GX_FOG_NONE, FogStart, FogEnd, FogZNear, FogZFar,
             FogEnable ? ToGX(mFogColor) : GXColor{ 0, 0, 0, 0 });
    // Sets both viewport and scissor, and with a depth range of 0 to 1, so a bias left by SetZBias
    // ends here.
    SetViewport((INT)PushedViewPX[i], (INT)PushedViewPY[i], (INT)PushedViewPWidth[i], (INT)PushedViewPHeight[i]);
    if (PostEffectManager)
        PostEffectManager->SetPostEffectStates(PES_DoPostEffect, PushedDoPostEffect[i], 0.f, nullptr);
}

/*-----------------------------------------------------------------------------
    Viewport, render target, depth bias, culling.
-----------------------------------------------------------------------------*/

INT FGCNRenderInterface::SetRenderTarget(FRenderTarget* RenderTarget)
{
    SavedRenderTarget = RenderTarget;
    // Returns 1 only if the target is the locked viewport's own; any other target, null included,
    // is still recorded but returns 0.
    return RenderTarget && LockedViewport && RenderTarget == &LockedViewport->RenderTarget;
}

// The part of a rectangle inside the locked viewport's, as the scissor
// takes it: nothing drawn in a frame reaches past the frame's own viewport
// (the bands above and below a letterboxed screen, another player's view).
static void ScissorWithin(const UViewport* Locked, INT X, INT Y, INT Width, INT Height)
{
    // Right and bottom are taken from the unclipped corner, so clipping the left or top edge
    // shrinks the size. With a locked view at y 56, 368 high, a request for 0 to 480 gives top 56
    // and bottom 424, height 368.
    INT Left = X, Top = Y, Right = X + Width, Bottom = Y + Height;
    if (Locked)
    {
        Left = Max(Left, Locked->OffX);
        Top = Max(Top, Locked->OffY);
        Right = Min(Right, Locked->OffX + Locked->SizeX);
        Bottom = Min(Bottom, Locked->OffY + Locked->SizeY);
    }
    Left = Max(Left, 0);
    Top = Max(Top, 0);
    // The corner is already at least 0, and the size is held at 0 when the rectangles don't
    // overlap; a negative number cast to DWORD would become a huge one.
    GXSetScissor((DWORD)Left, (DWORD)Top, (DWORD)Max(Right - Left, 0), (DWORD)Max(Bottom - Top, 0));
}

// The ViewP fields keep the rectangle as asked for, not as the scissor clips it, because SetZBias
// and the screen projection reuse them.
void FGCNRenderInterface::SetViewport(INT X, INT Y, INT Width, INT Height)
{
    GXSetViewport((FLOAT)X, (FLOAT)Y, (FLOAT)Width, (FLOAT)Height, 0.f, 1.f);
    ScissorWithin(bScissorInLocked ? LockedViewport : nullptr, X, Y, Width, Height);
    ViewPX = (FLOAT)X;
    ViewPY = (FLOAT)Y;
    ViewPWidth = (FLOAT)Width;
    ViewPHeight = (FLOAT)Height;
}

// Pulls later draws towards the viewer by lowering the far end of the depth range, so a decal wins
// over the surface it lies on. A bias of 4 gives 1 - 4/65536, about 0.99994; values above 15 count
// as 15, and 0 restores the full range.
void FGCNRenderInterface::SetZBias(INT Bias)
{
    const INT Clamped = Bias > 15 ? 15 : Bias;
    const FLOAT Far = Clamped == 0 ? 1.f : 1.f - (FLOAT)Clamped / 65536.f;
    GXSetViewport(ViewPX, ViewPY, ViewPWidth, ViewPHeight, 0.f, Far);
}

// Skips the GX call when the mode is already set. Code that calls GXSetCullMode directly must also
// update gxCullMode, or a later change may be skipped wrongly.
void FGCNRenderInterface::SetGXCullMode(GXCullMode Mode)
{
    if (Mode == gxCullMode)
        return;
    GXSetCullMode(Mode);
    gxCullMode = Mode;
}

void FGCNRenderInterface::SetCullMode(ECullMode CullMode)
{
    // gxUserCullMode holds what the caller asked for and gxCullMode what GX has; SetZ changes only
    // the latter while it draws. Values other than 0 and 1 turn culling off.
    gxUserCullMode = CullMode == 0 ? GX_CULL_FRONT : CullMode == 1 ? GX_CULL_BACK : GX_CULL_NONE;
    SetGXCullMode(gxUserCullMode);
}

/*-----------------------------------------------------------------------------
    Clearing: a rectangle drawn one unit in front of the far plane.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::Clear(INT UseColor, FColor Color, INT UseDepth, FLOAT Depth, INT UseStencil,
                                DWORD StencilValue)
{
    // Depth and the stencil arguments play no part: the depth written is fixed by SetZ. The
    // rectangle spans the full frame and is cut down to the current viewport by clipping.
    SetZ(UseColor, Color, 0, ResY, 0, ResX, UseDepth);
}

// The clear's fixed state: one unlit channel of the colour, one stage passing it on.
static void SetClearState(const FColor& Color, INT UseDepth)
{
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{ 0, 0, 0, 255 });
    GXSetChanMatColor(GX_COLOR0A0, ToGX(Color));
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    // The compare stays enabled with GX_ALWAYS because GX writes no depth when it is off. Each
    // pixel then replaces the stored depth, whatever it was.
    if (UseDepth)
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    else
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
    GXSetZCompLoc(GX_TRUE);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_DSTCLR, GX_BL_SRCCLR, GX_LO_COPY);
}

void FGCNRenderInterface::SetZ(INT UseColor, const FColor& Color, INT _iTopInPix, INT _iBottomInPix, INT _iLeftInPix,
                               INT _iRightInPix, INT UseDepth)
{
    // Saves the matrices, culling and viewport that the draw disturbs. Channel, TEV, blend and
    // alpha compare settings are not on the stack and stay as the clear leaves them.
    PushState();
    SetClearState(Color, UseDepth);
    // Changes the GX projection but not g_bOrtho, so PopState still reloads the caller's kind of
    // projection.
    SetScreenOrthoProjection(16777215.f);
    Mtx Identity;
    PSMTXIdentity(Identity);
    GXLoadPosMtxImm(Identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    SetGXCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_NONE);
    GXSetVtxDesc(GX_VA_CLR0, GX_NONE);
    GXSetVtxDesc(GX_VA_CLR1, GX_NONE);
    GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
    // A depth-only clear masks colour and alpha but still draws the rectangle, since the draw is
    // what writes the depth.
    if (!UseColor)
    {
        GXSetAlphaUpdate(GX_FALSE);
        GXSetColorUpdate(GX_FALSE);
    }
    else
        GXSetAlphaUpdate(GX_TRUE);
    // The GPU camera looks down negative z, so this lies just inside the far plane at 16777215.
    // Both numbers are below 2^24, so a FLOAT holds them exactly; rounding could push the
    // rectangle out of the clip volume.
    const FLOAT Z = -16777214.f;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32((FLOAT)_iLeftInPix, (FLOAT)_iTopInPix, Z);
    GXPosition3f32((FLOAT)_iRightInPix, (FLOAT)_iTopInPix, Z);
    GXPosition3f32((FLOAT)_iRightInPix, (FLOAT)_iBottomInPix, Z);
    GXPosition3f32((FLOAT)_iLeftInPix, (FLOAT)_iBottomInPix, Z);
    GXEnd();
    // The write masks and depth mode are not on the stack, so they return to the usual defaults,
    // not to the caller's values.
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    PopState();
}

// Maps one unit to one pixel with y running down from the top. It reads ViewPWidth and
// ViewPHeight, so these must be set before the call.
void FGCNRenderInterface::SetScreenOrthoProjection(FLOAT FarZ)
{
    Mtx44 Ortho;
    C_MTXOrtho(Ortho, 0.f, ViewPHeight, 0.f, ViewPWidth, 1.f, FarZ);
    GXSetProjection(Ortho, GX_ORTHOGRAPHIC);
}

/*-----------------------------------------------------------------------------
    Shadow maps: drawn into a square of the target's size at the viewport's origin.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::BeginShadowRendering(FAuxRenderTarget* ShadowTexture)
{
    // EndShadowRendering makes the matching pop, so the two calls must come in pairs.
    PushState();
    const FLOAT Size = ShadowTexture ? (FLOAT)ShadowTexture->GetWidth() : 0.f;
    // Set before Clear, whose projection is built from these fields. For a 256 target it spans 256
    // x 256 units, and the full-frame rectangle covers the whole square. A null target gives size
    // 0.
    ViewPWidth = ViewPHeight = Size;
    GXSetViewport(ViewPX, ViewPY, Size, Size, 0.f, 1.f);
    GXSetScissor((DWORD)ViewPX, (DWORD)ViewPY, (DWORD)Size, (DWORD)Size);
    PostEffectManager->SetPostEffectStates(PES_DoPostEffect, 0, 0.f, nullptr);
    Clear(1, FColor(128, 128, 128, 255), 1, 1.f, 0, 0);
}

void FGCNRenderInterface::EndShadowRendering(FAuxRenderTarget* ShadowTexture, FLOAT BlurAmount)
{
    // The blur runs before the pop, while the shadow square's viewport is still in force.
    PostEffectManager->ApplyBlur(ShadowTexture, BlurAmount);
    PopState();
}

/*-----------------------------------------------------------------------------
    Streams and index buffers: bound for the draw (GCNRenderDraw.cpp draws).
-----------------------------------------------------------------------------*/

INT FGCNRenderInterface::SetVertexStreams(EVertexShader Shader, FVertexStream** Streams, INT NumStreams)
{
    // Counts outside 0 to MAX_STREAMS are clamped. Only the pointers are stored, so the streams
    // must live until the draw; slots past Count keep older pointers that SavedNumVertexStreams
    // hides.
    const INT Count = NumStreams < 0 ? 0 : NumStreams > MAX_STREAMS ? MAX_STREAMS : NumStreams;
    for (INT i = 0; i < Count; i++)
        SavedVertexStreams[i] = Streams[i];
    SavedNumVertexStreams = Count;
    isDynamicStream = 0;
    return 0;
}

INT FGCNRenderInterface::SetIndexBuffer(FIndexBuffer* IndexBuffer, INT BaseVertexIndex)
{
    SavedIndexBuffer = IndexBuffer;
    SavedBaseIndex = BaseVertexIndex;
    isDynamicIndex = 0;
    return 0;
}
