/*=============================================================================
    PostEffect2D.cpp: the 2D post-effect materials, their combiner
    programs, and the renderer that draws their screen tiles.

    A stage computes d + (1 - c)a + cb (d minus the rest with the SUB
    operation). Binding a material (SetRevMat2D) sets the fixed state of a
    2D draw (no depth, no culling, no fog, vertex colours straight through)
    and its textures; the material's SetStates then programs its stages.
=============================================================================*/
#include "GCNRenderPrivate.h"

#include <cmath>

namespace
{
    // One stage's colour or alpha: inputs, operation, scale and output register.
    void Col(INT S, GXTevColorArg A, GXTevColorArg B, GXTevColorArg C, GXTevColorArg D,
             GXTevScale Scale = GX_CS_SCALE_1, GXTevRegID Out = GX_TEVPREV, GXTevOp Op = GX_TEV_ADD)
    {
        // Clamping is on, so each stage's result is cut to 0..1 before the next reads it: a sum
        // above one saturates and a negative difference under GX_TEV_SUB becomes 0. Programs below
        // rely on this and on the order of their stages.
        GXSetTevColorIn((GXTevStageID)S, A, B, C, D);
        GXSetTevColorOp((GXTevStageID)S, Op, GX_TB_ZERO, Scale, GX_TRUE, Out);
    }

    void Alp(INT S, GXTevAlphaArg A, GXTevAlphaArg B, GXTevAlphaArg C, GXTevAlphaArg D,
             GXTevScale Scale = GX_CS_SCALE_1, GXTevRegID Out = GX_TEVPREV)
    {
        // There is no operation to choose: alpha is added in each program here. Colour and alpha
        // of a stage have separate scales and output registers, so one can be saved while the
        // other goes on.
        GXSetTevAlphaIn((GXTevStageID)S, A, B, C, D);
        GXSetTevAlphaOp((GXTevStageID)S, GX_TEV_ADD, GX_TB_ZERO, Scale, GX_TRUE, Out);
    }

    void Order(INT S, INT Coord, INT Map, GXChannelID Channel)
    {
        // A negative Coord or Map stands for none. The two are given separately because several
        // programs sample one map through different coordinates.
        GXSetTevOrder((GXTevStageID)S, Coord < 0 ? GX_TEXCOORD_NULL : (GXTexCoordID)Coord,
                      Map < 0 ? GX_TEXMAP_NULL : (GXTexMapID)Map, Channel);
    }

    void Counts(INT Gens, INT Stages, INT Channels)
    {
        // Stages are numbered from 0 and the hardware runs as many as are counted here, so the
        // count has to be the highest stage used plus one. The same goes for coordinates, even if
        // some below the highest are not read.
        GXSetNumTexGens((uint8_t)Gens);
        GXSetNumTevStages((uint8_t)Stages);
        GXSetNumChans((uint8_t)Channels);
    }

    void KColor(INT Id, const GXColor& C) { GXSetTevKColor((GXTevKColorID)Id, C); }
    void KSel(INT S, GXTevKColorSel C) { GXSetTevKColorSel((GXTevStageID)S, C); }
    void KASel(INT S, GXTevKAlphaSel A) { GXSetTevKAlphaSel((GXTevStageID)S, A); }

    // The fraction is cut off before clamping: 127.5 becomes 127, a negative value 0, and 256
    // becomes 255.
    BYTE ByteOf(FLOAT V) { return (BYTE)Clamp((INT)V, 0, 255); }

    GXColor FromARGB(DWORD C)
    {
        // Takes 0xAARRGGBB apart: 0x80FF4020 gives red 255, green 64, blue 32 and alpha 128.
        return GXColor{ (uint8_t)(C >> 16), (uint8_t)(C >> 8), (uint8_t)C, (uint8_t)(C >> 24) };
    }
}

/*-----------------------------------------------------------------------------
    URev2DMat.
-----------------------------------------------------------------------------*/

URev2DMat::URev2DMat(BYTE InNbrTexture)
    : SubMatIndex(SubMat2D_Copy), Masked(0), TextureTable(nullptr), NbrTexture(InNbrTexture),
      OutputBlending(R2DOB_None)
{
    // A material without textures allocates nothing and keeps a null table. The count is set back
    // to 0 if there is no table, so that loops up to NbrTexture do not touch it.
    if (NbrTexture)
    {
        const INT Bytes = (INT)sizeof(TEX_PROP) * NbrTexture;
        TextureTable = (TEX_PROP*)GMalloc->Malloc(Bytes, "URev2DMat::URev2DMat", nullptr);
        if (!TextureTable)
            appMallocFailureMessage(Bytes, "URev2DMat::URev2DMat", "Malloc");
    }
    if (!TextureTable)
        NbrTexture = 0;
    // The memory comes raw from the allocator, so each entry is filled in. A null texture marks
    // the slot as unused, and SetRevMat2D passes over it.
    for (INT i = 0; i < NbrTexture; i++)
        TextureTable[i] = TEX_PROP{ nullptr, TEX_Filter_Bilinear, 1, 1, 1, 1.f, 1.f, 0.f, 0.f, 0.f };
}

URev2DMat::~URev2DMat()
{
    // The table belongs to the material, the textures it points at do not: they are left alone
    // here.
    if (TextureTable)
        GMalloc->Free(TextureTable);
}

// Index has to be below NbrTexture. Transform values of the slot are kept, so texture and
// transform can be set in either order, and a new texture inherits the offsets of the old one.
void URev2DMat::SetTexture(INT Index, GCNTexture* Texture, ETexFilter Filter, BYTE UClamp, BYTE VClamp)
{
    TEX_PROP& P = TextureTable[Index];
    P.Texture = Texture;
    P.Filter = Filter;
    P.UClampMode = UClamp;
    P.VClampMode = VClamp;
}

void URev2DMat::SetTextureTrans(INT Index, FLOAT U, FLOAT V)
{
    // The offset is in texture coordinates and is added after scaling, so changing the scale later
    // does not change how far it moves the image.
    TextureTable[Index].UTrans = U;
    TextureTable[Index].VTrans = V;
}

void URev2DMat::SetTextureScale(INT Index, FLOAT U, FLOAT V)
{
    // Scaling is about the coordinate origin. To keep another point still, a matching translation
    // is needed, as URev2DMatBlurZoom::SetDirection computes it.
    TextureTable[Index].UScale = U;
    TextureTable[Index].VScale = V;
}

void URev2DMat::SetTextureRotation(INT Index, FLOAT Degrees) { TextureTable[Index].UVRotation = Degrees; }

/*-----------------------------------------------------------------------------
    The kinds' setters.
-----------------------------------------------------------------------------*/

void URev2DMatGlowBlend::SetIntensity(FLOAT X)
{
    // An intensity of 0.5 gives 127 in the four channels and anything from 1 up gives 255. The
    // combiner doubles the product, so full intensity adds twice the glow.
    const BYTE V = ByteOf(255.f * X);
    GlowColor = GXColor{ V, V, V, V };
}

// The offsets are worked out at once, so the taps are spread correctly even if no setter is called
// before the first draw.
URev2DMatBlurFilter5::URev2DMatBlurFilter5(BYTE InNbrTexture) : URev2DMat(InNbrTexture) { UpdateTaps(); }

void URev2DMatBlurFilter5::UpdateTaps()
{
    const FLOAT DX = BlurDirX * BlurDistFactor, DY = BlurDirY * BlurDistFactor;
    static const FLOAT Steps[5] = { 0.f, 1.f, -1.f, 2.f, -2.f };
    for (INT i = 1; i < Min<INT>(NbrTexture, 5); i++)
        SetTextureTrans(i, Steps[i] * DX, Steps[i] * DY);
}

void URev2DMatBlurFilter5::SetDirection(FLOAT X, FLOAT Y)
{
    BlurDirX = X;
    BlurDirY = Y;
    UpdateTaps();
}

void URev2DMatBlurFilter5::SetDistanceFactor(FLOAT F)
{
    // The tap offsets are stored products of direction and factor, so a change to either has to
    // recompute them.
    BlurDistFactor = F;
    UpdateTaps();
}

void URev2DMatBlurFilter5::SetBrightness(FLOAT B)
{
    // Red, green and blue are weights, not a tint. At B = 1 the centre has 78 and the pairs 69 and
    // 51 for each tap, in sum 78 + 138 + 102 = 318 of 255, so an even area comes out about 1.25
    // times as bright.
    BlurColor = GXColor{ ByteOf(78.f * B), ByteOf(69.f * B), ByteOf(51.f * B), 255 };
}

void URev2DMatBlurFilter5::SetSourceTexture(GCNTexture* Texture)
{
    // SetStates reads tap i from map i, so the same texture has to sit in each slot, each with its
    // own offset.
    for (INT i = 0; i < Min<INT>(NbrTexture, 5); i++)
        SetTexture(i, Texture, TEX_Filter_Bilinear, 1, 1);
}

void URev2DMatBlurZoom::SetBrightness(FLOAT B)
{
    // Weights of the three layers. At B = 1 they add up to 250 of 255, so an even area keeps
    // nearly its brightness.
    BlurColor = GXColor{ ByteOf(100.f * B), ByteOf(85.f * B), ByteOf(65.f * B), 0 };
}

void URev2DMatBlurZoom::SetSourceTexture(GCNTexture* Texture)
{
    // The combiner samples map 0 for the three layers, but the other slots need the texture too:
    // SetRevMat2D sets up a slot's coordinates just when the slot has one.
    for (INT i = 0; i < Min<INT>(NbrTexture, 3); i++)
        SetTexture(i, Texture, TEX_Filter_Bilinear, 1, 1);
}

void URev2DMatBlurZoom::SetDirection(FLOAT X, FLOAT Y, FLOAT S)
{
    // The layers are enlarged by K and 2K, and the shifts keep the point (X, Y) where it is. With
    // S = 10, K is 0.05: layer 1 maps u to 0.95u + 0.05X, so for X = 0.5 the centre stays at 0.475
    // + 0.025 = 0.5.
    const FLOAT K = 0.005f * S;
    SetTextureScale(1, 1.f - K, 1.f - K);
    SetTextureTrans(1, K * X, K * Y);
    SetTextureScale(2, 1.f - 2.f * K, 1.f - 2.f * K);
    SetTextureTrans(2, 2.f * K * X, 2.f * K * Y);
}

void URev2DMatGodRayInit::SetIntensity(FLOAT X)
{
    const BYTE V = ByteOf(255.f * X);
    Color = GXColor{ V, V, V, V };
}

// The intensity travels in alpha alone, which is the channel both branches of SetStates select. It
// is the share of the blurred image at full filter.
void URev2DMatBlendBlur::SetIntensity(FLOAT X) { Const0 = GXColor{ 0, 0, 0, ByteOf(255.f * X) }; }

void URev2DMatContrast::SetTextureAndScale(GCNTexture* Texture, FLOAT SU, FLOAT SV)
{
    // The point filter takes single texels, so the picture is not softened when it is drawn back
    // at its own size. The scale picks the part of the texture that holds the image.
    SetTexture(0, Texture, TEX_Filter_Point, 1, 1);
    SetTextureScale(0, SU, SV);
}

void URev2DMatContrast::SetIntensity(FLOAT I, FLOAT O)
{
    // K weighs each of the three channels in the brightness sum. An O of 0 gives 85, a third of
    // 255, and so the plain mean; the limits -1 and 2 give 45 and 165.
    O = Clamp(O, -1.f, 2.f);
    const BYTE K = ByteOf(40.f * O + 85.f);
    FLOAT C, D;
    if (I <= 1.f)
    {
        // Up to 1 the factor on the picture is 2(L x I + (1 - I) / 2), with L the brightness sum.
        // At I = 0 this is 1 and the picture stays as it is; at I = 1 it is 2L, which darkens dark
        // parts and brightens light ones.
        I = Clamp(I, 0.f, 1.f);
        C = 255.f * I;
        D = 128.f * (1.f - I);
        Modulate4X = 0;
    }
    else
    {
        // Above 1 the offset has to be subtracted and the gain exceeds what a konstant can hold,
        // so D is taken off first and the final scale is 4. At I = 2, C is 256, cut to 255, and D
        // is 64: the factor is about 4(L - 0.25). Both formulas meet at 2L for I = 1.
        I = Min(I, 2.f);
        C = 128.f * I;
        D = 128.f * (I - 1.f) / I;
        Modulate4X = 1;
    }
    const BYTE CB = ByteOf(C);
    Const0 = GXColor{ CB, CB, CB, K };
    // The offset goes to the combiner as vertex alpha, since the konstant's four channels are
    // taken. The tile therefore has to be drawn with DiffuseColor's alpha for the contrast to come
    // out right.
    DiffuseColor = (DWORD)ByteOf(D) << 24 | 0x00FFFFFFu;
}

void URev2DMatContrastColorGlow::SetGlowIntensity(FLOAT X, DWORD ARGB)
{
    // The glow's strength fills the four channels because SetStates scales both its colour and its
    // alpha by it. The alpha byte of ARGB is dropped: the border's strength comes from the glow's
    // alpha at draw time.
    const BYTE V = ByteOf(255.f * X);
    GlowColor = GXColor{ V, V, V, V };
    BorderColor = GXColor{ (uint8_t)(ARGB >> 16), (uint8_t)(ARGB >> 8), (uint8_t)ARGB, 0 };
}

void URev2DMatContrastColorGlow::SetGlowTexture(GCNTexture* Texture)
{
    // The slot follows Modulate4X, and SetStates makes the same choice. SetIntensity can change
    // that flag, so it has to be called before this; otherwise the glow sits in a slot the program
    // does not sample.
    SetTexture(Modulate4X ? 7 : 6, Texture, TEX_Filter_Bilinear, 1, 1);
}

/*-----------------------------------------------------------------------------
    Combiner programs.
-----------------------------------------------------------------------------*/

void URev2DMatCopy::SetStates()
{
    // Texture times vertex colour, for alpha as well, at the plain scale: a white opaque tile
    // copies the texture unchanged.
    Counts(1, 1, 1);
    Order(0, 0, 0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
}

void URev2DMatMul2X::SetStates()
{
    // The scale of 2 makes a vertex colour of about 128 neutral, so a tile can brighten as well as
    // darken. Alpha is the texture's own and the vertex alpha has no say.
    Counts(1, 1, 1);
    Order(0, 0, 0, GX_COLOR0A0);
    Col(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

void URev2DMatMulAdd::SetStates()
{
    // The doubled product is clamped before the second texture is added, so a bright first texture
    // cannot push past white twice. The first stage's alpha is zeroed, and the final one is that
    // of the second texture.
    Counts(2, 2, 1);
    Order(0, 0, 0, GX_COLOR0A0);
    Col(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    Order(1, 1, 1, GX_COLOR_NULL);
    Col(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV);
    Alp(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

// The stage's konstant alpha selection is left as it was.
void URev2DMatFill::SetStates()
{
    // No texture is sampled, so no coordinate is generated and the output is the konstant whatever
    // the vertex colour is.
    Counts(0, 1, 1);
    KColor(0, FromARGB(Color));
    KSel(0, GX_TEV_KCSEL_K0);
    Order(0, -1, -1, GX_COLOR_NULL);
    Col(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
}

void URev2DMatAlphaBlend::SetStates()
{
    // The vertex alpha moves colour and alpha from the first texture to the second: at 0.25,
    // values of 0.2 and 0.6 give 0.15 + 0.15 = 0.3. At 0 just the first shows, at 1 just the
    // second.
    Counts(2, 2, 1);
    Order(0, 0, 0, GX_COLOR_NULL);
    Col(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    Order(1, 1, 1, GX_COLOR0A0);
    Col(1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASA, GX_CC_ZERO);
    Alp(1, GX_CA_APREV, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
}

// Screen + 2 x glow x GlowColor, and the vertex colour where the glow's alpha is.
void URev2DMatGlowBlend::SetStates()
{
    // Map 0 is the glow, map 1 the screen, and map 2 gives nothing but the final alpha. The glow's
    // alpha is scaled like its colour and then multiplied by the screen's. Stage 2 can use that
    // product for the vertex colour and replace the alpha at the same time, because a stage reads
    // its inputs before it writes.
    Counts(3, 3, 1);
    KColor(0, GlowColor);
    KSel(0, GX_TEV_KCSEL_K0);
    KASel(0, GX_TEV_KASEL_K0_A);
    Order(0, 0, 0, GX_COLOR_NULL);
    Col(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO, GX_CS_SCALE_2);
    Alp(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO, GX_CS_SCALE_2);
    Order(1, 1, 1, GX_COLOR_NULL);
    Col(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV);
    Alp(1, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
    Order(2, 2, 2, GX_COLOR0A0);
    Col(2, GX_CC_ZERO, GX_CC_RASC, GX_CC_APREV, GX_CC_CPREV);
    Alp(2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

// Centre x R, the one-step taps x G, the two-step taps x B of BlurColor.
void URev2DMatBlurFilter5::SetStates()
{
    Counts(5, 5, 0);
    KColor(0, BlurColor);
    for (INT i = 0; i < 5; i++)
    {
        // Taps 0, then 1 and 2, then 3 and 4 take part 0, 1 and 2 of the konstant. The selectors
        // for one konstant's red, green and blue lie four apart in the GX enumeration, with the
        // other konstants in between, hence the factor 4.
        const INT Part = i == 0 ? 0 : i < 3 ? 1 : 2;
        KSel(i, (GXTevKColorSel)(GX_TEV_KCSEL_K0_R + 4 * Part));
        KASel(i, (GXTevKAlphaSel)(GX_TEV_KASEL_K0_R + 4 * Part));
        Order(i, i, i, GX_COLOR_NULL);
        Col(i, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, i ? GX_CC_CPREV : GX_CC_ZERO);
        Alp(i, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, i ? GX_CA_APREV : GX_CA_ZERO);
    }
}

void URev2DMatGlowInit::SetStates()
{
    // The second stage multiplies the tinted colour by one minus the texture's alpha: 0.8 with an
    // alpha of 0.25 gives 0.6, and an alpha of 1 gives black. The output alpha is inverted the
    // same way and scaled by Color's alpha.
    Counts(1, 2, 0);
    KColor(0, Color);
    KSel(0, GX_TEV_KCSEL_K0);
    KASel(1, GX_TEV_KASEL_K0_A);
    Order(0, 0, 0, GX_COLOR_NULL);
    Col(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    Order(1, -1, -1, GX_COLOR_NULL);
    Col(1, GX_CC_CPREV, GX_CC_ZERO, GX_CC_APREV, GX_CC_ZERO);
    Alp(1, GX_CA_KONST, GX_CA_ZERO, GX_CA_APREV, GX_CA_ZERO);
}

void URev2DMatBlurZoom::SetStates()
{
    // Three coordinates look at map 0, each enlarged a little more than the one before, and the
    // colours are summed by the konstant's red, green and blue. Alpha is replaced at each stage,
    // so the last layer's is what remains.
    Counts(3, 3, 0);
    KColor(0, BlurColor);
    for (INT i = 0; i < 3; i++)
    {
        KSel(i, (GXTevKColorSel)(GX_TEV_KCSEL_K0_R + 4 * i));
        Order(i, i, 0, GX_COLOR_NULL);
        Col(i, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, i ? GX_CC_CPREV : GX_CC_ZERO);
        Alp(i, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    }
}

void URev2DMatGodRayInit::SetStates()
{
    // The tinted colour is doubled and clamped before the texture's alpha masks it out, so bright
    // parts saturate first. In contrast to URev2DMatGlowInit the alpha goes through as sampled.
    Counts(1, 2, 0);
    KColor(0, Color);
    KSel(0, GX_TEV_KCSEL_K0);
    KASel(1, GX_TEV_KASEL_K0_A);
    Order(0, 0, 0, GX_COLOR_NULL);
    Col(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO, GX_CS_SCALE_2);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    Order(1, -1, -1, GX_COLOR_NULL);
    Col(1, GX_CC_CPREV, GX_CC_ZERO, GX_CC_APREV, GX_CC_ZERO);
    Alp(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
}

void URev2DMatSharpen::SetStates()
{
    Counts(3, 4, 0);
    KColor(0, Const0);
    // Two taps are summed with weight red, subtracted from the third, and the rest is amplified by
    // four times green. With red at 0.25 and green at 0.5 an even area keeps its value, (1 - 0.5)
    // x 2 = 1, while edges are raised. The stage with GX_TEV_SUB clamps, so a texel darker than
    // the weighted taps becomes 0.
    for (INT i = 0; i < 4; i++)
        KSel(i, i < 3 ? GX_TEV_KCSEL_K0_R : GX_TEV_KCSEL_K0_G);
    Order(0, 0, 0, GX_COLOR_NULL);
    Col(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    Order(1, 1, 0, GX_COLOR_NULL);
    Col(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    Alp(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    Order(2, 2, 0, GX_COLOR_NULL);
    Col(2, GX_CC_CPREV, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CS_SCALE_1, GX_TEVPREV, GX_TEV_SUB);
    Alp(2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    Order(3, -1, -1, GX_COLOR_NULL);
    Col(3, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO, GX_CS_SCALE_4);
    Alp(3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
}

// Screen x (1 - I x F) + blur x I x F; F is the filter (1 without one).
void URev2DMatBlendBlur::SetStates()
{
    KColor(0, Const0);
    // With a filter texture the blend factor varies over the screen, so a stage of its own first
    // puts filter alpha times intensity into the previous alpha while carrying the blur's colour
    // along. Map 0 is the blur and map 1 the screen, whose alpha is the result's.
    if (NbrTexture > 2 && TextureTable[2].Texture)
    {
        Counts(3, 3, 0);
        Order(0, 0, 0, GX_COLOR_NULL);
        Order(1, 1, 2, GX_COLOR_NULL);
        Order(2, 2, 1, GX_COLOR_NULL);
        KASel(1, GX_TEV_KASEL_K0_A);
        Col(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
        Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
        Col(1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        Alp(1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
        Col(2, GX_CC_TEXC, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO);
        Alp(2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
        return;
    }
    Counts(2, 2, 0);
    Order(0, 0, 0, GX_COLOR_NULL);
    Order(1, 1, 1, GX_COLOR_NULL);
    // Without a filter the factor is the same everywhere, so the konstant's alpha can be read
    // directly as a colour input and one stage less is needed.
    KSel(1, GX_TEV_KCSEL_K0_A);
    Col(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    Col(1, GX_CC_TEXC, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
    Alp(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

// Up to three scrolling layers of the offset texture, mixed by Const0's red and green.
void URev2DMatScreenDeform::SetStates()
{
    // A layer count of 0 or below still draws the first layer, and one above 3 draws three.
    const INT Layers = Clamp(NbLayer, 1, 3);
    Counts(Layers, Layers, 0);
    Order(0, 0, 0, GX_COLOR_NULL);
    Col(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    if (Layers < 2)
        return;
    KColor(0, Const0);
    // The konstant is the share of the earlier layers that stays, and the new layer fills the
    // rest, so the weights add up to one. With red at 0.5 and green at 0.6 the three layers end up
    // with 0.3, 0.3 and 0.4.
    for (INT i = 1; i < Layers; i++)
    {
        KSel(i, i == 1 ? GX_TEV_KCSEL_K0_R : GX_TEV_KCSEL_K0_G);
        KASel(i, i == 1 ? GX_TEV_KASEL_K0_R : GX_TEV_KASEL_K0_G);
        Order(i, i, i, GX_COLOR_NULL);
        Col(i, GX_CC_TEXC, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
        Alp(i, GX_CA_TEXA, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO);
    }
}

// Red, blue and alpha of the centre texel; green the product of the five taps' green.
void URev2DMatRefractBlur::SetStates()
{
    Counts(5, 6, 0);
    for (INT i = 0; i < 5; i++)
        Order(i, i, i, GX_COLOR_NULL);
    // The centre texel is saved in register 0 because it is needed twice: as the first factor of
    // the product and again in the last stage. Nothing is in the previous-stage register until
    // stage 1 writes it.
    Col(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CS_SCALE_1, GX_TEVREG0);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CS_SCALE_1, GX_TEVREG0);
    Col(1, GX_CC_ZERO, GX_CC_C0, GX_CC_TEXC, GX_CC_ZERO);
    Alp(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    // Multiplying lets the darkest tap dominate: four values of 1 and one of 0.5 give 0.5, so a
    // dark mark spreads to its neighbours.
    for (INT i = 2; i < 5; i++)
    {
        Col(i, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
        Alp(i, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    }
    // MaskColor decides channel by channel in the last stage: 255 takes the saved centre texel, 0
    // the product of the taps.
    KColor(0, MaskColor);
    KSel(5, GX_TEV_KCSEL_K0);
    Order(5, -1, -1, GX_COLOR_NULL);
    Col(5, GX_CC_CPREV, GX_CC_C0, GX_CC_KONST, GX_CC_ZERO);
    Alp(5, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
}

// The screen sampled where the offset image pushes it, kept where the
// image's green masks it; the offsets come through two indirect stages.
void URev2DMatRefract::SetStates()
{
    // Stage 0 fetches the displaced screen into register 0, stage 1 the same map undisplaced, and
    // stage 2 mixes the two by the mask in map 2: at a mask of 0 the plain screen stays, at 1 the
    // displaced one replaces it.
    Counts(3, 3, 0);
    Order(0, 0, 0, GX_COLOR_NULL);
    Order(1, 1, 0, GX_COLOR_NULL);
    Order(2, 2, 2, GX_COLOR_NULL);
    Col(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CS_SCALE_1, GX_TEVREG0);
    Alp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CS_SCALE_1, GX_TEVREG0);
    Col(1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Alp(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    // Green is copied to the four channels of the sampled texel, so the colour and alpha mixes of
    // stage 2 use the same mask value. The swap table is shared by later draws and is put back in
    // PostSetStates.
    GXSetTevSwapMode(GX_TEVSTAGE2, GX_TEV_SWAP0, GX_TEV_SWAP2);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN);
    Col(2, GX_CC_CPREV, GX_CC_C0, GX_CC_TEXC, GX_CC_ZERO);
    Alp(2, GX_CA_APREV, GX_CA_A0, GX_CA_TEXA, GX_CA_ZERO);

    // Both indirect stages read their offsets from map 1, the first at half the coordinate scale.
    // The offsets are signed and added to the regular coordinates. Stage 1 has no warp, which is
    // what keeps its copy of the screen in place.
    GXSetNumIndStages(2);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_2, GX_ITS_2);
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_TRUE, GX_FALSE, GX_ITM_0);
    GXSetIndTexOrder(GX_INDTEXSTAGE1, GX_TEXCOORD2, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE1, GX_ITS_1, GX_ITS_1);
    GXSetTevIndWarp(GX_TEVSTAGE2, GX_INDTEXSTAGE1, GX_TRUE, GX_FALSE, GX_ITM_1);

    Mtx R;
    // The rotation turns the direction in which the offsets push, and ScaleDeform sets how far.
    // The mask is moved by half as much as the screen. The exponent of 1 passed with both matrices
    // doubles their values in the hardware.
    PSMTXRotRad(R, 'z', PixelDeformRotation * (FLOAT)PI / 180.f);
    float M0[2][3] = { { ScaleDeform * R[0][0], ScaleDeform * R[0][1], 0.f },
                       { ScaleDeform * R[1][0], ScaleDeform * R[1][1], 0.f } };
    float M1[2][3] = { { 0.5f * M0[0][0], 0.5f * M0[0][1], 0.f }, { 0.5f * M0[1][0], 0.5f * M0[1][1], 0.f } };
    GXSetIndTexMtx(GX_ITM_0, M0, 1);
    GXSetIndTexMtx(GX_ITM_1, M1, 1);
}

void URev2DMatRefract::PostSetStates()
{
    // Indirect stages, warps and swap modes outlive the draw, and the other materials here do not
    // reset them. Without this the next tile would be displaced and have its channels mixed up.
    // ContrastStages also reads through swap table 2, so its alpha entry is restored.
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetTevDirect(GX_TEVSTAGE2);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevSwapMode(GX_TEVSTAGE2, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
}

INT URev2DMatContrast::ContrastStages(UBOOL bTextureOnTint)
{
    // Builds the part the three contrast materials share and returns the number of the next free
    // stage, 5 or 6 with Modulate4X. Counts is left to the caller, who may add stages of its own.
    // Const0's alpha weighs the channels and its colour is the gain.
    KColor(0, Const0);
    // L = k (R + G + B) of the screen, one channel a stage through the swap tables.
    for (INT i = 0; i < 3; i++)
    {
        KSel(i, GX_TEV_KCSEL_K0_A);
        Order(i, 0, 0, GX_COLOR_NULL);
        GXSetTevSwapMode((GXTevStageID)i, GX_TEV_SWAP0, (GXTevSwapSel)(GX_TEV_SWAP1 + i));
        Col(i, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, i ? GX_CC_CPREV : GX_CC_ZERO);
        Alp(i, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, i ? GX_CA_APREV : GX_CA_TEXA);
    }
    KSel(3, GX_TEV_KCSEL_K0);
    Order(3, -1, bTextureOnTint ? 0 : -1, GX_COLOR0A0);
    INT S = 4;
    // Up to intensity 1, gain and offset fit into one stage: L x C + D. The offset D is the vertex
    // alpha.
    if (!Modulate4X)
        Col(3, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_RASA);
    else
    {
        // Subtraction clamps at 0, so a brightness below D turns black. The gain needs a stage of
        // its own after it, because multiplying before the subtraction would change the result.
        Col(3, GX_CC_RASA, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_CS_SCALE_1, GX_TEVPREV, GX_TEV_SUB);
        KSel(4, GX_TEV_KCSEL_K0);
        Order(4, -1, -1, GX_COLOR_NULL);
        Col(4, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
        Alp(4, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        S = 5;
    }
    Alp(3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    // The screen is sampled once more and multiplied by the contrast factor. The scale of 2 or 4
    // makes up for the factor having been held in 0..1: at intensity 0 the factor is about a half
    // and the doubling gives the picture back.
    Order(S, 0, 0, GX_COLOR_NULL);
    Col(S, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO, Modulate4X ? GX_CS_SCALE_4 : GX_CS_SCALE_2);
    Alp(S, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    return S + 1;
}

void URev2DMatContrast::SetStates()
{
    // The stage count depends on Modulate4X, so it is taken from the helper. One coordinate is
    // enough for its four samples, and the colour channel is needed for the offset in the vertex
    // alpha.
    const INT Stages = ContrastStages(1);
    Counts(1, Stages, 1);
}

void URev2DMatContrast::PostSetStates()
{
    // The three brightness stages are the ones whose swap mode was changed. Left as they were, the
    // next material would see a single channel of its textures in these stages.
    for (INT i = 0; i < 3; i++)
        GXSetTevSwapMode((GXTevStageID)i, GX_TEV_SWAP0, GX_TEV_SWAP0);
}

void URev2DMatContrastColor::SetStates()
{
    // The vertex colour has two jobs here: its alpha is the contrast offset and its red, green and
    // blue are the tint. The tint is doubled, so about 128 leaves the colours as they are.
    const INT S = ContrastStages(0);
    Order(S, -1, -1, GX_COLOR0A0);
    Col(S, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2);
    Alp(S, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    Counts(1, S + 1, 1);
}

void URev2DMatContrastColorGlow::SetStates()
{
    // The tinted picture is set aside in register 0 so that the glow can be scaled in a stage of
    // its own and then added. Four stages follow the shared ones, making 9, or 10 with Modulate4X.
    INT S = ContrastStages(0);
    Order(S, -1, -1, GX_COLOR0A0);
    Col(S, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO, GX_CS_SCALE_2, GX_TEVREG0);
    Alp(S, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CS_SCALE_1, GX_TEVREG0);
    S++;
    const INT Slot = Modulate4X ? 7 : 6;
    KColor(1, GlowColor);
    KSel(S, GX_TEV_KCSEL_K1);
    KASel(S, GX_TEV_KASEL_K1_A);
    Order(S, Slot, Slot, GX_COLOR_NULL);
    Col(S, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO, GX_CS_SCALE_2);
    Alp(S, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO, GX_CS_SCALE_2);
    S++;
    Order(S, -1, -1, GX_COLOR_NULL);
    Col(S, GX_CC_ZERO, GX_CC_C0, GX_CC_ONE, GX_CC_CPREV);
    // The glow's alpha times the saved alpha is the border's strength in the next stage. The
    // picture's own alpha is then brought back from register 0 for the output.
    Alp(S, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
    S++;
    KColor(2, BorderColor);
    KSel(S, GX_TEV_KCSEL_K2);
    Order(S, -1, -1, GX_COLOR_NULL);
    Col(S, GX_CC_ZERO, GX_CC_KONST, GX_CC_APREV, GX_CC_CPREV);
    Alp(S, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    // Coordinates are counted from 0, so to reach the glow's slot 6 or 7 the eight are enabled,
    // although just coordinate 0 and that slot's are read.
    Counts(8, S + 1, 1);
}

/*-----------------------------------------------------------------------------
    Binding a material.
-----------------------------------------------------------------------------*/

void FPostEffectManager::SetRevMat2D(URev2DMat* M)
{
    // An alpha test can reject a pixel only after texturing, so the depth compare is moved behind
    // it; without a mask it goes back to the early place. Masked pixels are kept from an alpha of
    // 128 up.
    if (M->Masked)
    {
        GXSetZCompLoc(GX_FALSE);
        GXSetAlphaCompare(GX_GEQUAL, 128, GX_AOP_OR, GX_NEVER, 0);
    }
    else
    {
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
        GXSetZCompLoc(GX_TRUE);
    }
    static const FGCNBlend Blends[] = {
        { GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, FOG_Keep },          { GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, FOG_Keep },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCCLR, FOG_Keep },    { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, FOG_Keep },
        { GX_BM_BLEND, GX_BL_ZERO, GX_BL_SRCCLR, FOG_Keep },      { GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, FOG_Keep },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_SRCALPHA, FOG_Keep },
    };
    // The table is indexed by OutputBlending, so its order has to follow that enumeration. A value
    // outside it leaves the blend mode of the previous draw in force.
    if ((INT)M->OutputBlending >= 0 && (INT)M->OutputBlending < (INT)ARRAY_COUNT(Blends))
    {
        const FGCNBlend& B = Blends[M->OutputBlending];
        GXSetBlendMode(B.Mode, B.Src, B.Dst, GX_LO_CLEAR);
    }
    if (GCNRenderInterface)
        GCNRenderInterface->SetGXCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetFog(GX_FOG_NONE, 0.f, 1.f, 0.1f, 1.f, GXColor{ 0, 0, 0, 0 });
    // With lighting off and the vertex as material source, the rasterised colour is the tile's
    // own. The combiner programs count on this where they use it as a tint or as an offset.
    for (GXChannelID Channel : { GX_COLOR0A0, GX_COLOR1A1 })
        GXSetChanCtrl(Channel, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);

    for (INT i = 0; i < M->NbrTexture; i++)
    {
        // Slot i feeds map i and coordinate i. A slot without a texture is skipped whole, so its
        // coordinate is not set up either; a program that samples another slot's map through it
        // needs a texture here all the same.
        TEX_PROP& P = M->TextureTable[i];
        if (!P.Texture)
            continue;
        // This is the texture's own object, not a copy, so wrap and filter stay changed after the
        // draw. Loading comes right after the settings, which lets one texture sit in several
        // slots with different ones.
        GXTexObj& Obj = P.Texture->texObj;
        GXInitTexObjWrapMode(&Obj, P.UClampMode ? GX_CLAMP : GX_REPEAT, P.VClampMode ? GX_CLAMP : GX_REPEAT);
        switch (P.Filter)
        {
        case TEX_Filter_Point: GXInitTexObjFilter(&Obj, GX_NEAR, GX_NEAR); break;
        case TEX_Filter_Bilinear: GXInitTexObjFilter(&Obj, GX_LINEAR, GX_LINEAR); break;
        case TEX_Filter_Trilinear: GXInitTexObjFilter(&Obj, GX_LIN_MIP_LIN, GX_LINEAR); break;
        default: break;
        }
        const GXTexCoordID Coord = (GXTexCoordID)(GX_TEXCOORD0 + i);
        if (P.UseTransform)
        {
            // Scale and translation after a rotation about the texture centre.
            FLOAT C = 1.f, N = 0.f;
            if (P.UVRotation != 0.f)
            {
                const FLOAT A = P.UVRotation * (FLOAT)PI / 180.f;
                C = std::cos(A);
                N = std::sin(A);
            }
            // The offsets bring the centre back to (0.5, 0.5) after turning. At 90 degrees C is 0
            // and N is 1, so RS is 1 and RT is 0: the centre's u is -0.5 + 1 = 0.5 and its v 0.5 +
            // 0. Scale multiplies the turned coordinate, offset included, and the translation is
            // added last.
            const FLOAT RS = 0.5f - 0.5f * (C - N), RT = 0.5f - 0.5f * (N + C);
            Mtx T = { { P.UScale * C, -P.UScale * N, 0.f, P.UScale * RS + P.UTrans },
                      { P.VScale * N, P.VScale * C, 0.f, P.VScale * RT + P.VTrans },
                      { 0.f, 0.f, 1.f, 0.f } };
            // A texture matrix takes three rows of matrix memory, so the identifiers go up in
            // threes. The transform reads the first two rows; the third completes the Mtx type.
            const uint32_t Id = GX_TEXMTX0 + 3 * i;
            GXLoadTexMtxImm(T, Id, GX_MTX2x4);
            GXSetTexCoordGen2(Coord, GX_TG_MTX2x4, GX_TG_TEX0, Id, GX_FALSE, GX_PTIDENTITY);
        }
        else
            GXSetTexCoordGen2(Coord, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXInitTexObjUserData(&Obj, P.Texture);
        GXLoadTexObj(&Obj, (GXTexMapID)(GX_TEXMAP0 + i));
    }
    // Comes last, since a material's program may override the fixed state set above, and
    // PostSetStates later undoes what it changed beyond that.
    M->SetStates();
}

/*-----------------------------------------------------------------------------
    The 2D renderer.
-----------------------------------------------------------------------------*/

FPostEffectManager::F2DRenderer::F2DRenderer(FPostEffectManager* Manager)
    : PostEffectManager(Manager), PrimitiveType(PT_TriangleList), Material(nullptr), NumPrimitives(0),
      NbrVertices(0), CacheId(MakeCacheID(CID_RenderVertices)), DynLight(0)
{
    // The unit square to clip space.
    ProjMatrix = FMatrix(FPlane(2.f, 0.f, 0.f, 0.f), FPlane(0.f, -2.f, 0.f, 0.f), FPlane(0.f, 0.f, 1.f, 0.f),
                         FPlane(-1.f, 1.f, 0.f, 1.f));
    // Unused vertex fields thus start out as zero instead of random memory.
    appMemset(Vertices, 0, sizeof(Vertices));
}

// The DrawTile variants end up here: a tile becomes two triangles in the vertex buffer and is
// drawn at once. Because nothing waits after the call, the caller may change the material's
// textures or constants before the next tile.
void FPostEffectManager::F2DRenderer::Append(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2,
                                             FLOAT V2, URev2DMat* InMaterial, const FColor C[4], FColor Specular)
{
    // Vertices still waiting belong to the old material, and Flush draws with the member, so it
    // has to run before Material is replaced.
    if (NumPrimitives && (PrimitiveType != PT_TriangleList || Material != InMaterial))
        Flush();
    Material = InMaterial;
    PrimitiveType = PT_TriangleList;
    if (NbrVertices + 6 > (INT)ARRAY_COUNT(Vertices))
        Flush();
    // Corners: 0 (X1, Y1), 1 (X2, Y1), 2 (X1, Y2), 3 (X2, Y2).
    const FLOAT Xs[4] = { X1, X2, X1, X2 }, Ys[4] = { Y1, Y1, Y2, Y2 };
    const FLOAT Us[4] = { U1, U2, U1, U2 }, Vs[4] = { V1, V1, V2, V2 };
    // The triangles 0-1-3 and 0-3-2 share the diagonal from (X1, Y1) to (X2, Y2). Corner colours
    // are thus interpolated along that diagonal and not over the whole rectangle at once.
    for (INT Corner : { 0, 1, 3, 0, 3, 2 })
    {
        F2DVertex& V = Vertices[NbrVertices++];
        V.Position = FVector(Xs[Corner], Ys[Corner], 0.f);
        V.Diffuse = C[Corner];
        V.Specular = Specular;
        V.U = Us[Corner];
        V.V = Vs[Corner];
    }
    NumPrimitives += 2;
    Flush();
}

void FPostEffectManager::F2DRenderer::DrawTile(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2,
                                               FLOAT V2, URev2DMat* InMaterial, FColor Color)
{
    const FColor C[4] = { Color, Color, Color, Color };
    Append(X1, Y1, X2, Y2, U1, V1, U2, V2, InMaterial, C, FColor(0, 0, 0, 0));
}

void FPostEffectManager::F2DRenderer::DrawTile(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2,
                                               FLOAT V2, URev2DMat* InMaterial, FColor Color1, FColor Color2)
{
    // Color2 is no second corner colour: the four corners have Color1, and Color2 goes into the
    // specular field of each vertex.
    const FColor C[4] = { Color1, Color1, Color1, Color1 };
    Append(X1, Y1, X2, Y2, U1, V1, U2, V2, InMaterial, C, Color2);
}

void FPostEffectManager::F2DRenderer::DrawColoredTile(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1,
                                                      FLOAT U2, FLOAT V2, URev2DMat* InMaterial, FColor Color1,
                                                      FColor Color2, FColor Color3, FColor Color4)
{
    // The colours follow the corner numbers in Append: (X1, Y1), (X2, Y1), (X1, Y2), (X2, Y2). The
    // lower pair runs left to right too, not around the rectangle.
    const FColor C[4] = { Color1, Color2, Color3, Color4 };
    Append(X1, Y1, X2, Y2, U1, V1, U2, V2, InMaterial, C, FColor(0, 0, 0, 0));
}

void FPostEffectManager::F2DRenderer::Flush()
{
    // Without a material or a renderer the waiting tile is dropped, not kept, so the buffer cannot
    // fill up with vertices that are not drawn.
    if (!NumPrimitives || !Material || !GCNRenderInterface)
    {
        NbrVertices = NumPrimitives = 0;
        return;
    }
    Mtx44 Projection;
    // Top 0, bottom 1, left 0 and right 1: tiles are placed in fractions of the viewport, with (0,
    // 0) in the upper left corner. The identity matrix below passes the positions on unchanged.
    C_MTXOrtho(Projection, 0.f, 1.f, 0.f, 1.f, 1.f, 16777215.f);
    GXSetProjection(Projection, GX_ORTHOGRAPHIC);
    Mtx Identity;
    PSMTXIdentity(Identity);
    GXLoadPosMtxImm(Identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    // The tile's vertices are sent as they are: no index buffer, no base vertex left from the scene.
    GCNRenderInterface->SetIndexBuffer(nullptr, 0);
    // The renderer is its own vertex stream: the interface asks it for layout and data through
    // GetComponents and the two data methods.
    FVertexStream* Stream = this;
    GCNRenderInterface->SetVertexStreams(VS_FixedFunction, &Stream, 1);
    // Binding comes right before the draw, so that the material's combiner and texture state is
    // what the draw uses. PostSetStates follows directly after it, and then the counts are cleared
    // for the next tile.
    PostEffectManager->SetRevMat2D(Material);
    GCNRenderInterface->Draw2DPrimitive(PT_TriangleList, 0, NumPrimitives);
    Material->PostSetStates();
    NbrVertices = NumPrimitives = 0;
}

INT FPostEffectManager::F2DRenderer::GetComponents(FVertexComponent* Components)
{
    // The data methods give out the vertices as raw memory, so this list has to match F2DVertex in
    // order and type. A field added there needs an entry here and a higher count.
    Components[0] = { CT_Float3, FVF_Position };
    Components[1] = { CT_Color, FVF_Diffuse };
    Components[2] = { CT_Color, FVF_Specular };
    Components[3] = { CT_Float2, FVF_TexCoord0 };
    return 4;
}

void FPostEffectManager::F2DRenderer::GetStreamData(void* Dest)
{
    // Dest must have room for NbrVertices vertices, six for a tile.
    appMemcpy(Dest, Vertices, NbrVertices * sizeof(F2DVertex));
}

void FPostEffectManager::F2DRenderer::GetRawStreamData(void** Dest, INT First)
{
    *Dest = &Vertices[First];
    // The graphics chip reads main memory and does not see the processor's data cache, so vertices
    // just written have to be flushed out, or old contents would be drawn.
    DCFlushRange(&Vertices[First], (uint32_t)(NbrVertices * sizeof(F2DVertex)));
}
