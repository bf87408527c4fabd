/*=============================================================================
    GCNRenderProjector.cpp: the combiner stages of projections and of the
    shared particle material.

    A projection is drawn over the surface it falls on: its texture, cut by
    the base surface's alpha, its distance gradient and a ramp that fades it
    on faces turned away from the projector, then blended into the frame.
    Batched projections carry their texture coordinates and their fade in
    the vertices. A particle material draws its texture (or two animation
    frames blended by the vertex alpha) with the emitter's blend.
=============================================================================*/
#include "GCNRenderPrivate.h"

namespace
{
    using namespace GCNTev;

    // How a projection's stages combine, by its frame-buffer blending.
    enum EProjectionCase { PC_Add, PC_Alpha, PC_Other };

    // Bits tested against the material's ProjectorFlags in SetProjectorMaterial; the values must
    // stay those stored there.
    enum { PROJ_Perspective = 0x1, PROJ_Gradient = 0x4, PROJ_OnBackfaces = 0x10, PROJ_AlphaGlow = 0x800,
           PROJ_Batched = 0x4000 };

    // The inverse alpha blend shares PC_Alpha because its stages are the same up to the end;
    // SetProjectorMaterial flips the alpha in one extra stage just before it sets the blend.
    EProjectionCase CaseOf(INT Blending)
    {
        if (Blending == PB_Add)
            return PC_Add;
        return Blending == PB_AlphaBlend || Blending == PB_InvAlphaBlend ? PC_Alpha : PC_Other;
    }

    // A null Material gives null, so optional slots such as a shader's Opacity can be passed
    // straight in.
    UBitmapMaterial* BitmapIn(FGCNRenderInterface* RI, UMaterial* Material, FModifierInfo* Info)
    {
        return Material ? CheckMaterial<UBitmapMaterial, MTF_BitmapMaterial>(RI, Material, Info) : nullptr;
    }

    // The cast is unchecked: Bitmap must be null or really a bitmap material. A null goes on to
    // SetTexture as a null texture.
    FBaseTexture* RenderInterfaceOf(UMaterial* Bitmap)
    {
        return Bitmap ? ((UBitmapMaterial*)Bitmap)->GetRenderInterface() : nullptr;
    }

    // The projected colour and alpha, the texture sample scaled by S (the
    // vertex alpha when batched, GlobalAlpha when not).
    void ProjectedInputs(EProjectionCase Case, GXTevColorArg S, FColorIn& C, FAlphaIn& A, GXTevAlphaArg SA)
    {
        // A stage computes d + (1 - c) * a + c * b from inputs listed as a, b, c, d. Each case
        // fades towards the value its blend leaves unseen: adding scales the colour to black,
        // alpha blending scales the alpha to 0, and the default case mixes from half grey. With S
        // at 0.5 and a texel of 0.9, the default gives 0.5 * 0.5 + 0.5 * 0.9 = 0.7.
        switch (Case)
        {
        case PC_Add:
            C = { GX_CC_ZERO, S, GX_CC_TEXC, GX_CC_ZERO };
            A = { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA };
            break;
        case PC_Alpha:
            C = { GX_CC_ZERO, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO };
            A = { GX_CA_ZERO, SA, GX_CA_TEXA, GX_CA_ZERO };
            break;
        default:
            C = { GX_CC_HALF, GX_CC_TEXC, S, GX_CC_ZERO };
            A = { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA };
            break;
        }
    }

    // The texture's alpha cuts what the stages before made.
    void CutInputs(INT S, EProjectionCase Case)
    {
        // The neutral values are those of ProjectedInputs, so cuts can be chained in any number.
        // Where the cutting alpha is 0, the colour becomes black, the alpha 0 or the colour half
        // grey; where it is 1, the previous result passes unchanged.
        switch (Case)
        {
        case PC_Add:
            Stage(S, { GX_CC_ZERO, GX_CC_TEXA, GX_CC_CPREV, GX_CC_ZERO }, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV });
            break;
        case PC_Alpha:
            Stage(S, { GX_CC_ZERO, GX_CC_ONE, GX_CC_CPREV, GX_CC_ZERO }, { GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO });
            break;
        default:
            Stage(S, { GX_CC_HALF, GX_CC_CPREV, GX_CC_TEXA, GX_CC_ZERO }, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV });
            break;
        }
    }
}

// Builds the projection's stages in a fixed order: picture, optional mask, base alpha, gradient,
// backface ramp. Every stage after the first works on the previous result, and currentTEVStage and
// currentTexStage advance with each, so a new stage must move the counters it uses. The blend
// comes last and must match the Case the stages were built for.
void FGCNRenderInterface::SetProjectorMaterial(UProjectorMaterial* PM, FModifierInfo* Info)
{
    const DWORD Flags = (DWORD)PM->ProjectorFlags;
    const EProjectionCase Case = CaseOf(PM->FrameBufferBlending);
    // Set on the caller's Info before the early return below, so it holds even when nothing is
    // projected.
    if (Flags & PROJ_AlphaGlow)
        Info->AlphaGlow = 1;

    UMaterial* const Base = PM->BaseMaterial;
    UShader* const BaseShader = Base ? CheckMaterial<UShader, MTF_Shader>(this, Base, nullptr) : nullptr;
    UTexture* const BaseTexture = Base ? CheckMaterial<UTexture, MTF_Texture>(this, Base, nullptr) : nullptr;

    FModifierInfo PInfo;
    // Projected is either a bitmap or a shader whose Diffuse is the picture and whose Opacity is
    // the mask. A plain bitmap leaves Mask null and cuts with its own alpha.
    UBitmapMaterial* P = BitmapIn(this, PM->Projected, &PInfo);
    UBitmapMaterial* Mask = nullptr;
    if (!P && PM->Projected)
        if (UShader* const Shader = CheckMaterial<UShader, MTF_Shader>(this, PM->Projected, &PInfo))
        {
            P = BitmapIn(this, Shader->Diffuse, nullptr);
            Mask = BitmapIn(this, Shader->Opacity, nullptr);
        }
    // Nothing to project (package data may name anything): no stage.
    if (!P)
        return;

    // Stays null for an opaque base texture, and then no cutting stage is written. A shader base
    // cuts only if it has an Opacity.
    UMaterial* BaseAlpha = nullptr;
    UBOOL bTwoSided = 0;
    if (BaseTexture && (BaseTexture->bMasked || BaseTexture->bAlphaTexture))
    {
        BaseAlpha = BaseTexture;
        bTwoSided = BaseTexture->bTwoSided;
    }
    else if (BaseShader)
    {
        BaseAlpha = BaseShader->Opacity;
        bTwoSided = BaseShader->TwoSided;
    }
    // Culling is only ever turned off here; for a one-sided base the mode already set stays.
    if (bTwoSided)
        SetGXCullMode(GX_CULL_NONE);

    // No pixel is rejected by its alpha; the blend hides the faded ones. The surface is already in
    // the depth buffer, so the test must accept equal depths, and depth writes stay off.
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZCompLoc(GX_FALSE);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    SetTexture(currentTexStage, P->GetRenderInterface());

    FColorIn C;
    FAlphaIn A;
    const UBOOL bBatched = (Flags & PROJ_Batched) != 0;
    if (bBatched)
    {
        // The vertices carry the coordinates, and their alpha is the fade.
        ApplyTexModifier(&PInfo);
        // Here S is the vertex alpha, both as a colour factor and as an alpha factor, so the fade
        // works whichever channel the blend looks at.
        ProjectedInputs(Case, GX_CC_RASA, C, A, GX_CA_RASA);
        // A mask needs a second stage, since a stage samples one texture. The first makes the
        // colour, with a constant alpha that nothing reads; the second passes the colour on and
        // evaluates A again, where the texture alpha is now the mask's.
        if (Mask)
        {
            KonstantOne(currentTEVStage);
            Stage(currentTEVStage, C, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST });
            currentTEVStage++;
            currentTexStage++;
            SetTexture(currentTexStage, Mask->GetRenderInterface());
            // The same PInfo is applied for the new texture stage, which keeps the mask aligned
            // with the picture.
            ApplyTexModifier(&PInfo);
            Stage(currentTEVStage, { GX_CC_ZERO, GX_CC_ONE, GX_CC_CPREV, GX_CC_ZERO }, A);
        }
        else
            Stage(currentTEVStage, C, A);
        currentTEVStage++;
        currentTexStage++;
    }
    else
    {
        // GlobalAlpha takes the place of the vertex alpha. It sits in the alpha of constant
        // register K, and advancing currentKonstant reserves that register so later stages don't
        // overwrite it.
        const INT K = currentKonstant;
        GXSetTevKColor((GXTevKColorID)K, GXColor{ 0, 0, 0, PM->GlobalAlpha });
        currentKonstant++;

        // The coordinates come from the world position through the projector's matrix, with a
        // third component that is used as a divisor only for a perspective projection.
        PInfo.ModifyTextureTransforms = 1;
        PInfo.TexCoordProjected = (Flags & PROJ_Perspective) != 0;
        PInfo.TexCoordSource = TCS_WorldCoords;
        PInfo.TexCoordCount = 3;
        // A copy, because the orthographic case overwrites the third column, while the backface
        // ramp further down still needs that column from PM->Matrix as the projection direction.
        FMatrix M = PM->Matrix;
        if (!(Flags & PROJ_Perspective))
        {
            // An orthographic projection has no depth to divide by.
            M.M[0][2] = M.M[1][2] = M.M[2][2] = 0.f;
            // With a third column of 0, 0, 0, 1 the third coordinate is 1 for any point, so x * 0
            // + y * 0 + z * 0 + 1 leaves the other two as they are.
            M.M[3][2] = 1.f;
        }
        // Vectors are rows here, so the projection applies first and the texture's own modifiers
        // act on the projected coordinates. Swapping the factors would modify the world position
        // instead.
        PInfo.Matrix = M * PInfo.Matrix;
        ApplyTexModifier(&PInfo);
        const GXTevStageID S0 = (GXTevStageID)currentTEVStage;
        // The selectors for the alphas of the constant registers are consecutive, so adding K
        // picks register K; the colour inputs then see its alpha in all three channels.
        GXSetTevKColorSel(S0, (GXTevKColorSel)(GX_TEV_KCSEL_K0_A + K));
        ProjectedInputs(Case, GX_CC_KONST, C, A, GX_CA_KONST);
        if (Mask)
        {
            KonstantOne(S0);
            Stage(S0, C, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST });
            currentTEVStage++;
            currentTexStage++;
            SetTexture(currentTexStage, Mask->GetRenderInterface());
            ApplyTexModifier(&PInfo);
            // The constant alpha is chosen per stage. The first stage used one, so GlobalAlpha has
            // to be selected again here, where it multiplies the mask's alpha in every blending
            // case.
            GXSetTevKAlphaSel((GXTevStageID)currentTEVStage, (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + K));
            Stage(currentTEVStage, CPassPrev, { GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO });
        }
        else
        {
            GXSetTevKAlphaSel(S0, (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + K));
            Stage(S0, C, A);
        }
        currentTEVStage++;
        currentTexStage++;
    }

    // The base surface's alpha cuts the projection (masked or alpha textures, shader opacity).
    if (BaseAlpha && StageRoom(1))
    {
        // Work on a copy: the material lookup and the coordinate source below must not change the
        // caller's Info.
        FModifierInfo BInfo = *Info;
        if (UBitmapMaterial* const Bitmap = BitmapIn(this, BaseAlpha, &BInfo))
        {
            SetTexture(currentTexStage, Bitmap->GetRenderInterface());
            // The base surface's own coordinates are read from the second stream.
            BInfo.TexCoordSource = TCS_Stream0 + 1;
            ApplyTexModifier(&BInfo);
            CutInputs(currentTEVStage, Case);
            currentTEVStage++;
            currentTexStage++;
        }
    }

    // Batched vertices already hold their fade, so only the unbatched path computes the gradient
    // and the ramp. Both work in world space, hence the local-to-world matrix in GX layout.
    if (!bBatched)
    {
        Mtx LocalToWorld, X;
        GCNToMtx(SavedLocalToWorld, LocalToWorld);
        if ((Flags & PROJ_Gradient) && StageRoom(1))
        {
            SetTexture(currentTexStage, RenderInterfaceOf(PM->Gradient));
            Mtx G;
            // Transposes from row vectors to the column vectors GX uses. The translation in
            // GradientMatrix.M[3][0], for example, lands in G[0][3].
            for (INT Row = 0; Row < 3; Row++)
                for (INT Col = 0; Col < 4; Col++)
                    G[Row][Col] = PM->GradientMatrix.M[Col][Row];
            // The right-hand matrix acts first: a vertex goes from local to world space, then into
            // the gradient.
            PSMTXConcat(G, LocalToWorld, X);
            // A texture matrix takes three rows of matrix memory, so texture stage 2 uses
            // GX_TEXMTX0 + 6, which is GX_TEXMTX2. Using the stage's own slot keeps the earlier
            // matrices intact.
            const uint32_t N = GX_TEXMTX0 + 3 * currentTexStage;
            GXLoadTexMtxImm(X, N, GX_MTX2x4);
            GXSetTexCoordGen2((GXTexCoordID)currentTexStage, GX_TG_MTX2x4, GX_TG_POS, N, GX_FALSE, GX_PTIDENTITY);
            GXSetTevOrder((GXTevStageID)currentTEVStage, (GXTexCoordID)currentTexStage, (GXTexMapID)currentTexStage,
                          GX_COLOR_NULL);
            CutInputs(currentTEVStage, Case);
            currentTEVStage++;
            currentTexStage++;
        }
        // Skipped when the flag asks for back faces or when the base is two-sided, as its back
        // faces are meant to be seen.
        if (!(Flags & PROJ_OnBackfaces) && !bTwoSided && StageRoom(1))
        {
            SetTexture(currentTexStage, GEngine && GEngine->ProjBackfaceTexture
                                            ? GEngine->ProjBackfaceTexture->GetRenderInterface()
                                            : nullptr);
            // The ramp's second coordinate is -D.n for the world normal n.
            FVector D(PM->Matrix.M[0][2], PM->Matrix.M[1][2], PM->Matrix.M[2][2]);
            // A direction of almost no length is left undivided, which avoids a division by zero.
            const FLOAT Length = D.Size();
            if (Length >= 1e-8f)
                D /= Length;
            // Only the second row is filled, so the first coordinate is 0. For a unit normal this
            // row gives 1 on a face looking straight at the projector, 0 edge-on and -1 on a face
            // turned fully away.
            Mtx Nm = { { 0.f, 0.f, 0.f, 0.f }, { -D.X, -D.Y, -D.Z, 0.f }, { 0.f, 0.f, 0.f, 0.f } };
            PSMTXConcat(Nm, LocalToWorld, X);
            // A normal is a direction, so the translation must go; otherwise the object's place in
            // the world would shift the ramp.
            X[0][3] = X[1][3] = X[2][3] = 0.f;
            const uint32_t N = GX_TEXMTX0 + 3 * currentTexStage;
            GXLoadTexMtxImm(X, N, GX_MTX2x4);
            GXSetTexCoordGen2((GXTexCoordID)currentTexStage, GX_TG_MTX2x4, GX_TG_NRM, N, GX_TRUE, GX_PTIDENTITY);
            GXSetTevOrder((GXTevStageID)currentTEVStage, (GXTexCoordID)currentTexStage, (GXTexMapID)currentTexStage,
                          GX_COLOR_NULL);
            CutInputs(currentTEVStage, Case);
            currentTEVStage++;
            currentTexStage++;
        }
    }

    switch (PM->FrameBufferBlending)
    {
    case PB_Add:
        // Black adds nothing to the frame, which makes it the neutral fog colour for this blend.
        SetBlendAndFog(*this, { GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, FOG_Black }, GX_LO_CLEAR);
        break;
    case PB_AlphaBlend:
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        break;
    case PB_InvAlphaBlend:
        // The extra stage turns alpha a into 1 - a, and the swapped factors below undo it: the
        // frame gets colour * a + frame * (1 - a), as in PB_AlphaBlend, but the alpha leaving the
        // stages is the inverse. An alpha of 64 leaves as 191.
        if (PlainStage(GX_COLOR_NULL))
        {
            KonstantOne(currentTEVStage);
            Stage(currentTEVStage, CPassPrev, { GX_CA_KONST, GX_CA_ZERO, GX_CA_APREV, GX_CA_ZERO });
            currentTEVStage++;
        }
        GXSetBlendMode(GX_BM_BLEND, GX_BL_INVSRCALPHA, GX_BL_SRCALPHA, GX_LO_CLEAR);
        break;
    default:
        // The two factors add up to 2 * colour * frame, so half grey leaves the frame as it was.
        // That is why the stages of PC_Other fade to GX_CC_HALF.
        SetBlendAndFog(*this, { GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, FOG_Grey }, GX_LO_CLEAR);
        break;
    }
}

// Looks for a picture first and returns before touching any GPU state if there is none. Then come
// the blend, the alpha test, the stages for one or two animation frames, and last the depth and
// culling modes.
void FGCNRenderInterface::SetParticleMaterial(URevPartMat* PM, FModifierInfo* Info)
{
    UMaterial* const Material = PM->Material;
    UBitmapMaterial* Main = nullptr;
    UBitmapMaterial* Opacity = nullptr;
    if (Material && Material->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass()))
        Main = (UBitmapMaterial*)Material;
    else if (Material && Material->IsA(MTF_Shader, UShader::StaticClass()))
    {
        UShader* const Shader = (UShader*)Material;
        // An Opacity that isn't a bitmap counts as no opacity, and the particle is drawn without
        // that stage.
        auto Bitmap = [](UMaterial* M) {
            return M && M->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass()) ? (UBitmapMaterial*)M : nullptr;
        };
        Main = Bitmap(Shader->Diffuse);
        Opacity = Bitmap(Shader->Opacity);
    }
    // No texture to draw (package data may name anything): no stage.
    if (!Main)
        return;
    FBaseTexture* const Tex = Main->GetRenderInterface();

    // Indexed by ParticleBlending, so the order of the rows is fixed. The fog colour goes with the
    // blend: black where the colour is added or darkens the frame, grey where it modulates.
    static const FGCNBlend Blends[] = {
        { GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, FOG_Keep },
        { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, FOG_Keep },
        { GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, FOG_Grey },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCCLR, FOG_Black },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA, FOG_Black },
        { GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, FOG_Black },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, FOG_Black },
    };
    // Past the table the previous blend stays.
    if (PM->ParticleBlending >= 0 && PM->ParticleBlending < (INT)ARRAY_COUNT(Blends))
        SetBlendAndFog(*this, Blends[PM->ParticleBlending], GX_LO_CLEAR);
    // Must name the row above with GX_BL_DSTCLR and GX_BL_SRCCLR; the stages below fade
    // differently for it.
    const UBOOL bModulate = PM->ParticleBlending == 2;

    // With the test on, depth is compared after texturing, so a rejected pixel leaves no depth
    // behind. A reference of 127 lets 128 pass and drops 127. With the test off no pixel is
    // rejected, and the early comparison gives the same picture.
    if (Info->AlphaTest)
    {
        GXSetZCompLoc(GX_FALSE);
        GXSetAlphaCompare(GX_GREATER, Info->AlphaRef, GX_AOP_OR, GX_NEVER, 0);
    }
    else
    {
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
        GXSetZCompLoc(GX_TRUE);
    }
    // Sprites keep the particle colour in the second vertex colour.
    const GXChannelID X = PM->IsSprite ? GX_COLOR1A1 : GX_COLOR0A0;

    if (!PM->BlendBetweenAnimationFrame)
    {
        // GX has four constant registers, 0 to 3. When none is left, the vertex colour is used in
        // place of GlowColor.
        const UBOOL bTFactor = PM->UseTFactor && currentKonstant < 4;
        if (bTFactor)
            GXSetTevKColor((GXTevKColorID)currentKonstant,
                           GXColor{ PM->GlowColor.R, PM->GlowColor.G, PM->GlowColor.B, PM->GlowColor.A });
        // The opacity and the picture share this one coordinate set.
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        if (Opacity)
        {
            const INT S = currentTEVStage;
            SetTexture(currentTexStage, Opacity->GetRenderInterface());
            // Map 0 is named outright, so this path relies on currentTexStage being 0 on entry.
            GXSetTevOrder((GXTevStageID)S, GX_TEXCOORD0, GX_TEXMAP0, X);
            GXTevAlphaArg Q = GX_CA_RASA;
            if (bTFactor)
            {
                GXSetTevKAlphaSel((GXTevStageID)S, (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + currentKonstant));
                Q = GX_CA_KONST;
            }
            // Only the alpha matters here, as the picture's stage doesn't read the previous
            // colour. It is opacity * Q, or for the modulating blend a mix from Q to the opacity
            // by the vertex alpha.
            Stage(S, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO },
                  bModulate ? FAlphaIn{ Q, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO }
                            : FAlphaIn{ GX_CA_ZERO, GX_CA_TEXA, Q, GX_CA_ZERO });
            currentTEVStage++;
            currentTexStage++;
        }
        const INT S = currentTEVStage;
        SetTexture(currentTexStage, Tex);
        GXSetTevOrder((GXTevStageID)S, GX_TEXCOORD0, (GXTexMapID)currentTexStage, X);
        GXTevColorArg CC = GX_CC_RASC;
        GXTevAlphaArg CA = GX_CA_RASA;
        if (bTFactor)
        {
            GXSetTevKColorSel((GXTevStageID)S, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + currentKonstant));
            GXSetTevKAlphaSel((GXTevStageID)S, (GXTevKAlphaSel)(GX_TEV_KASEL_K0_A + currentKonstant));
            // Advanced only now because the opacity stage and this one read the same register.
            currentKonstant++;
            CC = GX_CC_KONST;
            CA = GX_CA_KONST;
        }
        // The fade is already in the opacity stage's result; taking that in place of the vertex or
        // constant alpha keeps it from being applied twice.
        if (Opacity)
            CA = GX_CA_APREV;
        // The modulating blend fades towards the colour as the vertex alpha falls.
        if (bModulate)
            Stage(S, { CC, GX_CC_TEXC, GX_CC_RASA, GX_CC_ZERO }, { CA, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO });
        else
            Stage(S, { GX_CC_ZERO, GX_CC_TEXC, CC, GX_CC_ZERO }, { GX_CA_ZERO, GX_CA_TEXA, CA, GX_CA_ZERO });
        currentTEVStage++;
        currentTexStage++;
    }
    else
    {
        // Two animation frames on two coordinate sets, mixed by the alpha of
        // vertex colour 0; vertex colour 1 is the particle's colour.
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        const INT S = currentTEVStage;
        SetTexture(currentTexStage, Tex);
        GXSetTevOrder((GXTevStageID)S, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        // The first frame passes through untouched, as the particle's colour is applied after the
        // mix.
        Stage(S, { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC }, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA });
        currentTEVStage++;
        currentTexStage++;
        if (Opacity)
        {
            // The opacity of the first frame's coordinates, bound at map 1.
            SetTexture(currentTexStage, Opacity->GetRenderInterface());
            GXSetTevOrder((GXTevStageID)currentTEVStage, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
            Stage(currentTEVStage, CPassPrev, { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA });
            currentTEVStage++;
            currentTexStage++;
        }
        // The same texture is bound again for the second frame: map 1 without an opacity, map 2
        // with one.
        const GXTexMapID Second = (GXTexMapID)currentTexStage;
        SetTexture(currentTexStage, Tex);
        GXSetTevOrder((GXTevStageID)currentTEVStage, GX_TEXCOORD1, Second, GX_COLOR0A0);
        // A vertex alpha of 0.25 gives three quarters of the first frame and one quarter of the
        // second. With an opacity, the alpha still holds the first frame's opacity and is passed
        // on to be mixed in the next stage.
        Stage(currentTEVStage, { GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASA, GX_CC_ZERO },
              Opacity ? APassPrev : FAlphaIn{ GX_CA_APREV, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO });
        currentTEVStage++;
        currentTexStage++;
        // This stage reuses map 1, so it asks for no texture and leaves currentTexStage alone.
        // Without room, the first frame's opacity serves for both.
        if (Opacity && StageRoom(0))
        {
            // The opacity of the second frame's coordinates, mixed the same way.
            GXSetTevOrder((GXTevStageID)currentTEVStage, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
            Stage(currentTEVStage, CPassPrev, { GX_CA_APREV, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO });
            currentTEVStage++;
        }
        // A stage can read only one vertex colour. The mix needed colour 0, so multiplying by
        // colour 1 takes a stage of its own.
        if (PlainStage(GX_COLOR1A1))
        {
            Stage(currentTEVStage, { GX_CC_ZERO, GX_CC_RASC, GX_CC_CPREV, GX_CC_ZERO },
                  { GX_CA_ZERO, GX_CA_RASA, GX_CA_APREV, GX_CA_ZERO });
            currentTEVStage++;
        }
    }

    GXSetZMode(PM->ZTest ? GX_TRUE : GX_FALSE, GX_LEQUAL, PM->ZWrite ? GX_TRUE : GX_FALSE);
    // Set both ways, so the culling of an earlier material doesn't carry over.
    SetGXCullMode(PM->RenderTwoSided ? GX_CULL_NONE : GX_CULL_FRONT);
}
