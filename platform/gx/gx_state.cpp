/*=============================================================================
    gx_state.cpp: the recording graphics processor, second part: start-up,
    the combiner stages, lights and channels, fog, the texture cache and
    texture sizes, indexed vertices, display-list calls and texture copies.
=============================================================================*/
#include "gx/gx.h"
#include "gx/gx_recorder.h"
#include "gx/gx_test.h"
#include "os/os_system.h"

#include <cstring>

using namespace gxrec;

// Nearly all the state-setting calls here lock the recorder, copy their arguments into its one
// GXTestState and return, drawing nothing; that state is what later draws and copies are run with.
// The light and texture object calls instead fill the caller's own struct without the lock, and a
// light reaches the state only when it is loaded. GXCopyTex is the call that touches pixels: it
// first brings the queued draws up to date, then copies. The observation calls at the end hand the
// recorded lists to tests. The lock is not recursive, so code that already holds it, a Set change
// included, must not call Set again.
GXRenderModeObj GXEurgb60Hz480ProgSoft = { VI_TVMODE_EURGB60_PROG, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_SF, 0, 0 };
GXRenderModeObj GXMpal480IntDf         = { VI_TVMODE_MPAL_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0 };

// Writes only the fields whose starting value is not zero, plus a few for clarity. The rest, such
// as the scissor's left and top or the alpha references, keep what S held, so a full reset needs S
// zeroed beforehand. Takes no lock itself.
void gxrec::ResetState(GXTestState& S)
{
    // What the GPU starts with: the whole 640 x 480 frame, depth tested and
    // written, every pixel passing the alpha test. No culling: callers keep
    // their own copy of the cull mode and send only changes to it.
    const float Viewport[6] = { 0.f, 0.f, 640.f, 480.f, 0.f, 1.f };
    std::memcpy(S.Viewport, Viewport, sizeof(Viewport));
    S.Scissor[2] = 640;
    S.Scissor[3] = 480;
    S.bZCompare = S.bZUpdate = GX_TRUE;
    S.ZFunc = GX_LEQUAL;
    S.AlphaComp0 = S.AlphaComp1 = GX_ALWAYS;
    S.bColorUpdate = S.bAlphaUpdate = GX_TRUE;
    // This goes with the GX_LEQUAL test above: after a clear to the far end of the depth range,
    // the first pixel drawn at any place passes.
    S.CopyClearZ = gxrast::MAX_Z24;
    for (GXTestTevStage& Stage : S.Tev)
    {
        Stage.TexCoord = GX_TEXCOORD_NULL;
        Stage.TexMap = GX_TEXMAP_NULL;
        Stage.Channel = GX_COLOR_NULL;
        Stage.Mode = 0xff;
    }
    // The standard swap tables: RGBA, then red, green and blue each spread
    // over R, G and B with the alpha kept.
    for (int Table = 0; Table < 4; Table++)
        for (int Chan = 0; Chan < 4; Chan++)
            S.SwapTable[Table][Chan] = (uint8_t)(Table == 0 || Chan == 3 ? Chan : Table - 1);
    // Both colour channels unlit, taking the vertex colour, over a black
    // ambient and a white material register.
    for (GXTestChanCtrl& Chan : S.Chans)
        Chan = GXTestChanCtrl{ GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE };
    // There are four channel controls but only two registers of each kind, because a channel's
    // colour and alpha share one GXColor.
    for (int Chan = 0; Chan < 2; Chan++)
    {
        S.AmbColors[Chan] = GXColor{ 0, 0, 0, 0 };
        S.MatColors[Chan] = GXColor{ 255, 255, 255, 255 };
    }
    for (GXTestTexGen& Gen : S.TexGens)
        Gen = GXTestTexGen{ GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY };
    for (int i = 0; i < 10; i++)
    {
        PSMTXIdentity(S.PosMtx[i]);
        PSMTXIdentity(S.NrmMtx[i]);
        PSMTXIdentity(S.TexMtx[i]);
    }
    for (int i = 0; i < 20; i++)
        PSMTXIdentity(S.PostTexMtx[i]);
}

// Records the FIFO and leaves every other setting alone, so it is not a reset. The pointer
// returned, and the one in the state, point into the recorder itself; the caller does not own it
// and must not free it.
GXFifoObj* GXInit(void* Base, uint32_t Size)
{
    OSTraceCall("GXInit");
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    R.Fifo = GXFifoObj{ Base, Size };
    R.State.Fifo = &R.Fifo;
    return &R.Fifo;
}

void GXSetLineWidth(uint8_t Width, GXTexOffset TexOffset)
{
    Set([&](GXTestState& S) { S.LineWidth = Width; S.LineTexOffset = TexOffset; });
}

void GXSetFog(GXFogType Type, float StartZ, float EndZ, float NearZ, float FarZ, GXColor Color)
{
    Set([&](GXTestState& S) {
        S.FogType = Type;
        S.FogStart = StartZ;
        S.FogEnd = EndZ;
        S.FogNear = NearZ;
        S.FogFar = FarZ;
        S.FogColor = Color;
    });
}

// Changes the colour alone; the type and the ranges stay as the last GXSetFog left them.
void GXSetFogColor(GXColor Color)
{
    Set([&](GXTestState& S) { S.FogColor = Color; });
}

/*-----------------------------------------------------------------------------
    Channel colours and lights.
-----------------------------------------------------------------------------*/

// GX_COLORn sets the colour of channel n, GX_ALPHAn its alpha, GX_COLORnAn both.
static void SetChanColor(GXColor (&Colors)[2], GXChannelID Chan, GXColor Color)
{
    // The comparison picks the register: it gives 0 for channel 0 and 1 for channel 1. For
    // example, GX_COLOR1 with (10, 20, 30, 40) writes 10, 20, 30 into Colors[1] and keeps its old
    // alpha; GX_ALPHA1 would write just the 40.
    switch (Chan)
    {
    case GX_COLOR0: case GX_COLOR1:
        Colors[Chan == GX_COLOR1].r = Color.r;
        Colors[Chan == GX_COLOR1].g = Color.g;
        Colors[Chan == GX_COLOR1].b = Color.b;
        break;
    case GX_ALPHA0: case GX_ALPHA1: Colors[Chan == GX_ALPHA1].a = Color.a; break;
    case GX_COLOR0A0: case GX_COLOR1A1: Colors[Chan == GX_COLOR1A1] = Color; break;
    // Any other channel id changes nothing.
    default: break;
    }
}

void GXSetChanAmbColor(GXChannelID Chan, GXColor Color)
{
    Set([&](GXTestState& S) { SetChanColor(S.AmbColors, Chan, Color); });
}

void GXSetChanMatColor(GXChannelID Chan, GXColor Color)
{
    Set([&](GXTestState& S) { SetChanColor(S.MatColors, Chan, Color); });
}

void GXInitLightColor(GXLightObj* Light, GXColor Color)
{
    if (Light)
        Light->Color = Color;
}

void GXInitLightAttn(GXLightObj* Light, float A0, float A1, float A2, float K0, float K1, float K2)
{
    if (!Light)
        return;
    Light->A0 = A0; Light->A1 = A1; Light->A2 = A2;
    Light->K0 = K0; Light->K1 = K1; Light->K2 = K2;
    // The flag tells a reader which description of the spot counts, the coefficients A0 to A2 or
    // the cutoff angle. GXInitLightSpot sets it and this call clears it, so the later of the two
    // wins.
    Light->bSpotAngles = GX_FALSE;
}

void GXInitLightAttnK(GXLightObj* Light, float K0, float K1, float K2)
{
    if (!Light)
        return;
    // Leaves A0 to A2 and bSpotAngles untouched, so it can follow either way of describing the
    // spot.
    Light->K0 = K0; Light->K1 = K1; Light->K2 = K2;
}

void GXInitLightSpot(GXLightObj* Light, float CutoffDegrees, GXSpotFn Fn)
{
    if (!Light)
        return;
    // The angle and function are kept as given and not turned into coefficients; A0 to A2 still
    // hold their earlier values, which is why the flag must be set with them.
    Light->SpotCutoff = CutoffDegrees;
    Light->SpotFn = Fn;
    Light->bSpotAngles = GX_TRUE;
}

void GXInitLightPos(GXLightObj* Light, float X, float Y, float Z)
{
    if (!Light)
        return;
    Light->Pos[0] = X; Light->Pos[1] = Y; Light->Pos[2] = Z;
}

void GXInitLightDir(GXLightObj* Light, float NX, float NY, float NZ)
{
    if (!Light)
        return;
    Light->Dir[0] = NX; Light->Dir[1] = NY; Light->Dir[2] = NZ;
}

void GXLoadLightObjImm(const GXLightObj* Light, GXLightID Id)
{
    if (!Light)
        return;
    // A light id is a single bit and the slot is that bit's position: id 0x04 matches 1 << 2 and
    // fills Lights[2]. Zero or several bits together match no slot, and nothing is loaded. The
    // light is copied, so changing the caller's object afterwards has no effect until it is loaded
    // again. Bits are only ever added to LoadedLights here.
    for (int Slot = 0; Slot < 8; Slot++)
        if ((uint32_t)Id == (1u << Slot))
            Set([&](GXTestState& S) { S.Lights[Slot] = *Light; S.LoadedLights |= (uint8_t)Id; });
}

/*-----------------------------------------------------------------------------
    Combiner stages.
-----------------------------------------------------------------------------*/

// Runs Change on the stage when it exists.
template <typename F> static void SetStage(GXTevStageID Stage, F&& Change)
{
    // The range check comes before the lock and guards the array index; a stage past the last is
    // ignored silently.
    if (Stage < GX_MAX_TEVSTAGE)
        Set([&](GXTestState& S) { Change(S.Tev[Stage]); });
}

void GXSetNumTevStages(uint8_t Count) { Set([&](GXTestState& S) { S.NumTevStages = Count; }); }

void GXSetTevColorIn(GXTevStageID Stage, GXTevColorArg A, GXTevColorArg B, GXTevColorArg C, GXTevColorArg D)
{
    SetStage(Stage, [&](GXTestTevStage& T) { T.ColorIn[0] = A; T.ColorIn[1] = B; T.ColorIn[2] = C; T.ColorIn[3] = D; });
}

void GXSetTevAlphaIn(GXTevStageID Stage, GXTevAlphaArg A, GXTevAlphaArg B, GXTevAlphaArg C, GXTevAlphaArg D)
{
    SetStage(Stage, [&](GXTestTevStage& T) { T.AlphaIn[0] = A; T.AlphaIn[1] = B; T.AlphaIn[2] = C; T.AlphaIn[3] = D; });
}

void GXSetTevColorOp(GXTevStageID Stage, GXTevOp Op, GXTevBias Bias, GXTevScale Scale, GXBool bClamp, GXTevRegID Out)
{
    SetStage(Stage, [&](GXTestTevStage& T) {
        T.ColorOp = Op; T.ColorBias = Bias; T.ColorScale = Scale; T.bColorClamp = bClamp; T.ColorOut = Out;
    });
}

void GXSetTevAlphaOp(GXTevStageID Stage, GXTevOp Op, GXTevBias Bias, GXTevScale Scale, GXBool bClamp, GXTevRegID Out)
{
    SetStage(Stage, [&](GXTestTevStage& T) {
        T.AlphaOp = Op; T.AlphaBias = Bias; T.AlphaScale = Scale; T.bAlphaClamp = bClamp; T.AlphaOut = Out;
    });
}

// The inputs each preset gives a stage: colour a, b, c, d, then alpha a, b, c, d.
// The first stage has no previous result: it starts from the rasterised colour.
struct FTevPreset { GXTevColorArg Color[4]; GXTevAlphaArg Alpha[4]; };

static FTevPreset TevPreset(GXTevMode Mode, bool bFirst)
{
    // For every mode, a later stage builds on the previous stage's result, while stage 0 must take
    // the rasterised colour because nothing has been computed before it.
    const GXTevColorArg PrevC = bFirst ? GX_CC_RASC : GX_CC_CPREV;
    const GXTevAlphaArg PrevA = bFirst ? GX_CA_RASA : GX_CA_APREV;
    switch (Mode)
    {
    // A stage adding with no bias and scale 1 gives d + (1 - c) * a + c * b. With a and d zero
    // this leaves texture times previous: 0.5 and 0.5 give 0.25, for colour and alpha alike.
    case GX_MODULATE: return { { GX_CC_ZERO, GX_CC_TEXC, PrevC, GX_CC_ZERO }, { GX_CA_ZERO, GX_CA_TEXA, PrevA, GX_CA_ZERO } };
    // Texture alpha mixes the texture over the previous colour: previous 0.2, texture 0.8 and
    // alpha 0.25 give 0.75 * 0.2 + 0.25 * 0.8 = 0.35. The previous alpha passes through in d.
    case GX_DECAL:    return { { PrevC, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO }, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, PrevA } };
    // The texture colour is the weight between the previous colour and one: 0.5 and 0.5 give 0.5 *
    // 0.5 + 0.5 * 1 = 0.75. Alpha is multiplied as in GX_MODULATE.
    case GX_BLEND:    return { { PrevC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO }, { GX_CA_ZERO, GX_CA_TEXA, PrevA, GX_CA_ZERO } };
    case GX_REPLACE:  return { { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC }, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA } };
    // Passes the previous result on unchanged; a mode not listed above ends here too.
    default:          return { { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, PrevC }, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, PrevA } };
    }
}

void GXSetTevOp(GXTevStageID Stage, GXTevMode Mode)
{
    const FTevPreset P = TevPreset(Mode, Stage == GX_TEVSTAGE0);
    // Overwrites the inputs, operations and output of the stage, so a caller wanting its own
    // inputs must set them after this call. The texture order, constant selections, swap tables
    // and indirect settings are not touched.
    SetStage(Stage, [&](GXTestTevStage& T) {
        for (int i = 0; i < 4; i++)
        {
            T.ColorIn[i] = P.Color[i];
            T.AlphaIn[i] = P.Alpha[i];
        }
        T.ColorOp = T.AlphaOp = GX_TEV_ADD;
        T.ColorBias = T.AlphaBias = GX_TB_ZERO;
        T.ColorScale = T.AlphaScale = GX_CS_SCALE_1;
        T.bColorClamp = T.bAlphaClamp = GX_TRUE;
        T.ColorOut = T.AlphaOut = GX_TEVPREV;
        // Later calls to GXSetTevColorIn and the like do not change this, so it names the last
        // preset, not necessarily what the stage now computes.
        T.Mode = Mode;
    });
    // Kept outside the SetStage change because Set takes the recorder's lock, which SetStage has
    // released by now; nesting the two would deadlock.
    if (Stage == GX_TEVSTAGE0)
        Set([&](GXTestState& S) { S.TevOp0 = Mode; });
}

void GXSetTevColor(GXTevRegID Reg, GXColor Color)
{
    // The cast turns a negative id into a huge number, so one comparison bounds the index at both
    // ends.
    if ((uint32_t)Reg < 4)
        Set([&](GXTestState& S) { S.TevColors[Reg] = Color; });
}

void GXSetTevKColor(GXTevKColorID Id, GXColor Color)
{
    if ((uint32_t)Id < 4)
        Set([&](GXTestState& S) { S.KColors[Id] = Color; });
}

void GXSetTevKColorSel(GXTevStageID Stage, GXTevKColorSel Sel)
{
    SetStage(Stage, [&](GXTestTevStage& T) { T.KColorSel = Sel; });
}

void GXSetTevKAlphaSel(GXTevStageID Stage, GXTevKAlphaSel Sel)
{
    SetStage(Stage, [&](GXTestTevStage& T) { T.KAlphaSel = Sel; });
}

void GXSetTevSwapMode(GXTevStageID Stage, GXTevSwapSel RasSel, GXTevSwapSel TexSel)
{
    SetStage(Stage, [&](GXTestTevStage& T) { T.RasSwap = RasSel; T.TexSwap = TexSel; });
}

void GXSetTevSwapModeTable(GXTevSwapSel Table, GXTevColorChan Red, GXTevColorChan Green, GXTevColorChan Blue,
                           GXTevColorChan Alpha)
{
    if ((uint32_t)Table >= 4)
        return;
    // Each entry names the source channel that an output channel reads: red, red, red, alpha
    // stores 0, 0, 0, 3 and turns (r, g, b, a) into (r, r, r, a).
    Set([&](GXTestState& S) {
        S.SwapTable[Table][0] = (uint8_t)Red;
        S.SwapTable[Table][1] = (uint8_t)Green;
        S.SwapTable[Table][2] = (uint8_t)Blue;
        S.SwapTable[Table][3] = (uint8_t)Alpha;
    });
}

void GXSetNumIndStages(uint8_t Count) { Set([&](GXTestState& S) { S.NumIndStages = Count; }); }

void GXSetIndTexOrder(GXIndTexStageID Stage, GXTexCoordID Coord, GXTexMapID Map)
{
    if ((uint32_t)Stage < 4)
        Set([&](GXTestState& S) { S.IndStages[Stage].TexCoord = Coord; S.IndStages[Stage].TexMap = Map; });
}

void GXSetIndTexCoordScale(GXIndTexStageID Stage, GXIndTexScale ScaleS, GXIndTexScale ScaleT)
{
    if ((uint32_t)Stage < 4)
        Set([&](GXTestState& S) { S.IndStages[Stage].ScaleS = ScaleS; S.IndStages[Stage].ScaleT = ScaleT; });
}

void GXSetIndTexMtx(GXIndTexMtxID Id, const float Offset[2][3], int8_t ScaleExp)
{
    // The three matrices come in three forms each (plain, S and T); the slot is the matrix.
    int Slot = -1;
    // Only the ids GX_ITM_0 to GX_ITM_2 give a slot; with any other, GX_ITM_OFF included, Slot
    // stays -1 and the call does nothing.
    if (Id >= GX_ITM_0 && Id <= GX_ITM_2)
        Slot = Id - GX_ITM_0;
    if (Slot < 0 || !Offset)
        return;
    Set([&](GXTestState& S) {
        // The size has to come from the destination: an array parameter is really a pointer, so
        // sizeof(Offset) would be the size of a pointer and not the 2 x 3 floats.
        std::memcpy(S.IndMtx[Slot], Offset, sizeof(S.IndMtx[Slot]));
        S.IndMtxScale[Slot] = ScaleExp;
    });
}

void GXSetTevIndWarp(GXTevStageID Stage, GXIndTexStageID IndStage, GXBool bSignedOffsets, GXBool bReplaceMode,
                     GXIndTexMtxID MatSel)
{
    SetStage(Stage, [&](GXTestTevStage& T) {
        T.bIndirect = GX_TRUE;
        T.IndStage = IndStage;
        T.bIndSigned = bSignedOffsets;
        T.bIndReplace = bReplaceMode;
        T.IndMatrix = MatSel;
    });
}

void GXSetTevDirect(GXTevStageID Stage)
{
    // The signed and replace flags keep the values of the last warp, so they mean something only
    // while bIndirect is set.
    SetStage(Stage, [&](GXTestTevStage& T) { T.bIndirect = GX_FALSE; T.IndStage = 0; T.IndMatrix = GX_ITM_OFF; });
}

/*-----------------------------------------------------------------------------
    Texture objects, the texture cache and texture sizes.
-----------------------------------------------------------------------------*/

void GXInitTexObjWrapMode(GXTexObj* Obj, GXTexWrapMode WrapS, GXTexWrapMode WrapT)
{
    if (!Obj)
        return;
    // Changes the caller's object alone; the copies in the state's TexMaps are separate values and
    // do not follow.
    Obj->WrapS = WrapS;
    Obj->WrapT = WrapT;
}

void GXInitTexObjFilter(GXTexObj* Obj, GXTexFilter MinFilter, GXTexFilter MagFilter)
{
    if (!Obj)
        return;
    Obj->MinFilter = MinFilter;
    Obj->MagFilter = MagFilter;
}

void GXInitTexObjUserData(GXTexObj* Obj, void* UserData)
{
    if (Obj)
        Obj->UserData = UserData;
}

void* GXGetTexObjUserData(const GXTexObj* Obj) { return Obj ? Obj->UserData : nullptr; }
uint32_t GXGetTexObjFmt(const GXTexObj* Obj)    { return Obj ? Obj->Format : 0; }

static uint32_t CacheBytes(GXTexCacheSize Size)
{
    switch (Size)
    {
    case GX_TEXCACHE_32K:  return 0x8000;
    case GX_TEXCACHE_128K: return 0x20000;
    case GX_TEXCACHE_512K: return 0x80000;
    // Any other size, such as that of an unused bank, counts as zero bytes.
    default:               return 0;
    }
}

void GXInitTexCacheRegion(GXTexRegion* Region, GXBool bIs32bMipmap, uint32_t TmemEven, GXTexCacheSize SizeEven,
                          uint32_t TmemOdd, GXTexCacheSize SizeOdd)
{
    if (Region)
        *Region = GXTexRegion{ bIs32bMipmap, TmemEven, CacheBytes(SizeEven), TmemOdd, CacheBytes(SizeOdd) };
    // Runs even when Region is null.
    gxrast::InvalidateAllTextures();        // a region made again holds nothing
}

void GXInvalidateTexRegion(const GXTexRegion* Region)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    // Only the pointer is recorded and it is never followed here, so a null region is listed as
    // well.
    FRecorder::Note(R.Invalidated, Region);
    gxrast::InvalidateAllTextures();        // the cache here is not kept by region
}

uint32_t GXGetTexBufferSize(uint16_t Width, uint16_t Height, uint32_t Format, GXBool bMipmap, uint8_t MaxLod)
{
    uint32_t TileW, TileH, TileBytes;
    gxrast::TileOf(Format, TileW, TileH, TileBytes);
    // MaxLod is the number of the last level, counted from zero: 2 means three levels. Without
    // mipmaps it is ignored.
    const uint32_t Levels = bMipmap ? (uint32_t)MaxLod + 1 : 1;
    uint32_t W = Width, H = Height;
    uint64_t Total = 0;
    for (uint32_t Level = 0; Level < Levels; Level++)
    {
        // Sizes round up to whole tiles: with 4 x 4 tiles of 32 bytes, a 5 x 5 level takes 2 x 2
        // tiles, or 128 bytes. The cast makes the whole product 64-bit: 65535 x 65535 in 4 x 4
        // tiles of 64 bytes is 16384 * 16384 * 64 = 2^34, too large for 32 bits.
        Total += (uint64_t)((W + TileW - 1) / TileW) * ((H + TileH - 1) / TileH) * TileBytes;
        // A 1 x 1 level is the last, however large MaxLod is: a 4 x 4 texture stops after 4, 2 and
        // 1, each still taking a whole tile.
        if (W == 1 && H == 1)
            break;
        // Each side halves, rounding down, and stays at 1 while the other goes on: 8 x 1 becomes 4
        // x 1, 2 x 1, then 1 x 1.
        W = W > 1 ? W / 2 : 1;
        H = H > 1 ? H / 2 : 1;
    }
    // The largest sizes do not fit the answer: saying "all of memory" keeps
    // a caller that checks data against it from accepting a wrapped size.
    return Total > UINT32_MAX ? UINT32_MAX : (uint32_t)Total;
}

/*-----------------------------------------------------------------------------
    Texture copies.
-----------------------------------------------------------------------------*/

void GXSetTexCopySrc(uint16_t Left, uint16_t Top, uint16_t Width, uint16_t Height)
{
    Set([&](GXTestState& S) {
        S.TexCopySrc[0] = Left; S.TexCopySrc[1] = Top; S.TexCopySrc[2] = Width; S.TexCopySrc[3] = Height;
    });
}

void GXSetTexCopyDst(uint16_t Width, uint16_t Height, uint32_t Format, GXBool bMipmap)
{
    Set([&](GXTestState& S) {
        S.TexCopyDst[0] = Width; S.TexCopyDst[1] = Height; S.TexCopyFormat = Format; S.bTexCopyMipmap = bMipmap;
    });
}

void GXCopyTex(void* Dest, GXBool bClear)
{
    // Locks by hand rather than through Set because it needs the whole recorder, and holds the
    // lock to the end so that no draw can be queued between the rasterising and the copy.
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    GXTestTexCopy Copy{};
    Copy.Dest = Dest;
    Copy.bClear = bClear;
    std::memcpy(Copy.Src, R.State.TexCopySrc, sizeof(Copy.Src));
    std::memcpy(Copy.Dst, R.State.TexCopyDst, sizeof(Copy.Dst));
    Copy.Format = R.State.TexCopyFormat;
    FRecorder::Note(R.TexCopies, Copy);
    // Draws wait in a queue until a picture is needed. Without this the copy would miss those
    // issued before it, or read a buffer that a queued clear should already have wiped.
    Materialise(R);
    // What the cache kept of the memory written goes first: the copy may keep its own texels there.
    if (Dest)
        gxrast::InvalidateTextures(Dest, GXGetTexBufferSize(R.State.TexCopyDst[0], R.State.TexCopyDst[1],
                                                            R.State.TexCopyFormat, GX_FALSE, 0));
    gxrast::CopyToTexture(R.State, Dest, bClear);
}

// There is nothing to wait for, since GXCopyTex brings the queued draws up to date before it
// copies.
void GXPixModeSync(void) {}

/*-----------------------------------------------------------------------------
    Observation.
-----------------------------------------------------------------------------*/

template <typename T> static std::vector<T> Take(std::vector<T> FRecorder::*List)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    std::vector<T> Taken;
    // Swapping with an empty vector hands over the records without copying them and leaves the
    // recorder's list empty, all under one lock, so no record is lost or taken twice.
    Taken.swap(R.*List);
    return Taken;
}

std::vector<GXTestTexCopy>      GXTestTakeTexCopies(void)          { return Take(&FRecorder::TexCopies); }
std::vector<GXTestListCall>     GXTestTakeListCalls(void)          { return Take(&FRecorder::ListCalls); }
std::vector<const GXTexRegion*> GXTestTakeInvalidatedRegions(void) { return Take(&FRecorder::Invalidated); }

uint64_t GXTestDrawDoneCount(void)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    // Unlike the lists above, reading the count does not clear it; a test compares two readings.
    return R.DrawDoneCount;
}
