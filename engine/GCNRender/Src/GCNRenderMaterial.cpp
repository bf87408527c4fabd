/*=============================================================================
    GCNRenderMaterial.cpp: modifier chains folded into one record, texture-
    coordinate generation from it, and the final blend, depth and alpha test.

    Texture matrices are kept in the engine's row-vector form; the GPU takes
    column vectors, so they go to it transposed.
=============================================================================*/
#include "GCNRenderPrivate.h"
#include "mtx/mtx.h"

/*-----------------------------------------------------------------------------
    The record and the chain walk.
-----------------------------------------------------------------------------*/

void FModifierInfo::SetDetailTextureScale(FLOAT Scale)
{
    // Without ModifyTextureTransforms, ApplyTexModifier falls back to TCS_NoChange, which loads no
    // matrix, and the scale would be lost.
    ModifyTextureTransforms = 1;
    StaticUVTransform = 1;
    FMatrix S = FMatrix::Identity;
    S.M[0][0] = Scale;
    S.M[1][1] = Scale;
    // In row-vector form the right-hand factor acts last, so the scale applies on top of
    // everything folded so far. If the chain moves U by 0.5 and Scale is 4, U becomes 4 * (U +
    // 0.5).
    Matrix = Matrix * S;
}

// While the loading screen draws, the map change replaces the viewport's
// actor and level under it: its materials take no level time.
FLOAT LevelTimeOfViewport(UViewport* Viewport)
{
    // This test has to come before the viewport's pointers are followed, because they may be
    // changing while the hook reports loading.
    if (GEngineHooks.IsLoading && GEngineHooks.IsLoading())
        return 0.f;
    if (!Viewport || !Viewport->Actor || !Viewport->Actor->Level)
        return 0.f;
    return (FLOAT)Viewport->Actor->Level->TimeSeconds;
}

namespace
{
    // Folds one modifier; bTextureModified is set when a texture modifier
    // changed the matrix or the source.
    void FoldModifier(UModifier* Modifier, FModifierInfo* Info, FLOAT Time, UBOOL& bSourceFree, UBOOL bTextureOnly,
                      UBOOL& bTextureModified)
    {
        if (Modifier->IsA(MTF_TexModifier, UTexModifier::StaticClass()))
        {
            UTexModifier* const Tex = (UTexModifier*)Modifier;
            // A null matrix means that the modifier leaves the coordinates as they are; it may
            // still name a source below.
            if (const FMatrix* const Matrix = Tex->GetMatrix(Time))
            {
                Info->ModifyTextureTransforms = 1;
                // Links are folded from the outermost inwards, so a coordinate passes the outer
                // matrix first. With an outer scale of 2 around an inner pan of 0.5, U = 1 becomes
                // 2 and then 2.5.
                Info->Matrix = Info->Matrix * *Matrix;
                bTextureModified = 1;
            }
            if (bSourceFree && Tex->TexCoordSource != TCS_NoChange)
            {
                // The first link from the outside that names a source wins and clears bSourceFree.
                // Source, count and projection are taken together so that they describe the same
                // link.
                Info->ModifyTextureTransforms = 1;
                Info->TexCoordSource = Tex->TexCoordSource;
                Info->TexCoordCount = Tex->TexCoordCount;
                Info->TexCoordProjected = Tex->TexCoordProjected;
                bSourceFree = 0;
                bTextureModified = 1;
            }
            // Only an environment map names this source.
            if (Tex->TexCoordSource == TCS_WorldEnvMapCoords && Tex->GetClass()->IsChildOf(UTexEnvMap::StaticClass()))
            {
                // The scales are stored even if an outer link has already taken the source; with
                // several such maps in one chain the innermost one's values remain.
                Info->WorldSpaceScaleU = ((UTexEnvMap*)Tex)->WorldSpaceScaleU;
                Info->WorldSpaceScaleV = ((UTexEnvMap*)Tex)->WorldSpaceScaleV;
            }
        }
        // FoldTextureModifiers stops here, so blending, colour and glow fields of the record keep
        // their values.
        if (bTextureOnly)
            return;
        if (Modifier->IsA(MTF_FinalBlend, UFinalBlend::StaticClass()))
        {
            UFinalBlend* const Blend = (UFinalBlend*)Modifier;
            // These are plain assignments: with nested final blends the innermost decides, and it
            // also replaces a TwoSided that an outer colour modifier had set.
            Info->ModifyFramebufferBlending = 1;
            Info->FrameBufferBlending = Blend->FrameBufferBlending;
            Info->ZWrite = Blend->ZWrite;
            Info->ZTest = Blend->ZTest;
            Info->AlphaTest = Blend->AlphaTest;
            Info->TwoSided = Blend->TwoSided;
            Info->AlphaRef = Blend->AlphaRef;
        }
        if (Modifier->IsA(MTF_ColorModifier, UColorModifier::StaticClass()))
        {
            UColorModifier* const Color = (UColorModifier*)Modifier;
            Info->ModifyColor = 1;
            // Flags from colour modifiers accumulate with OR, so an inner one cannot switch off
            // what an outer link asked for. The colour itself is overwritten, which leaves the
            // innermost.
            Info->AlphaBlend = Info->AlphaBlend || Color->AlphaBlend;
            Info->TwoSided = Info->TwoSided || Color->RenderTwoSided;
            Info->TFactorColor = Color->Color;
        }
        if (Modifier->IsA(MTF_GlowMaterial, UGlowMaterial::StaticClass()))
        {
            UGlowMaterial* const Glow = (UGlowMaterial*)Modifier;
            Info->ForceUnlit = Glow->Unlit;
            Info->AlphaGlow = Glow->AlphaGlow;
        }
    }

    UBOOL IsModifier(UMaterial* Material) { return Material->IsA(MTF_Modifier, UModifier::StaticClass()); }
}

// Works in two walks: the first finds the material under the modifiers and checks its class, the
// second folds the links into Info. On a mismatch Info is untouched, so a caller can try one class
// after another with the same record. *bTextureModified is written only when a fold took place, so
// the caller must initialise it.
UMaterial* FoldMaterialChain(UMaterial* Material, FModifierInfo* Info, DWORD Bit, UClass* Class, FLOAT Time,
                             UBOOL* bTextureModified)
{
    if (!Material)
        return nullptr;
    // Tested before the walk so that a modifier class can itself be asked for. Material then comes
    // back as it is, with nothing folded.
    if (Material->IsA(Bit, Class))
        return Material;
    UMaterial* Inner = Material;
    INT Links = 0;
    while (Inner && IsModifier(Inner))
    {
        // Ends a chain that loops back on itself. Exactly MATERIAL_CHAIN_LIMIT modifiers are
        // accepted; one more makes the whole lookup fail.
        if (++Links > MATERIAL_CHAIN_LIMIT)
            return nullptr;
        Inner = ((UModifier*)Inner)->Material;
    }
    if (!Inner || !Inner->IsA(Bit, Class))
        return nullptr;
    if (Info)
    {
        UBOOL bSourceFree = 1, bModified = 0;
        // No limit is needed here, since the first walk has shown that the chain reaches Inner.
        // The order must stay outermost first, because both the matrix product and the choice of
        // source depend on it.
        for (UMaterial* Link = Material; Link != Inner; Link = ((UModifier*)Link)->Material)
            FoldModifier((UModifier*)Link, Info, Time, bSourceFree, 0, bModified);
        if (bTextureModified)
            *bTextureModified = bModified;
    }
    return Inner;
}

UMaterial* CheckMaterialKind(FGCNRenderInterface* RI, UMaterial* Material, FModifierInfo* Info, DWORD Bit,
                             UClass* Class)
{
    // Without a render interface the chain is folded at time 0, as it is without a viewport.
    return FoldMaterialChain(Material, Info, Bit, Class, LevelTimeOfViewport(RI ? RI->LockedViewport : nullptr),
                             nullptr);
}

UBOOL FCombinerNesting::TooDeep(const UMaterial* Combiner) const
{
    // A depth equal to GX_MAX_TEVSTAGE still passes; the first level beyond it is logged and
    // answered with 1.
    if (Depth() <= GX_MAX_TEVSTAGE)
        return 0;
    GWarn->Logf("Material %s: combiners nest more than %d deep; the rest is not drawn", Combiner->GetName(),
                (INT)GX_MAX_TEVSTAGE);
    return 1;
}

// Folds only the texture part and does not care what material the chain ends in, so a null end is
// accepted too. A chain over the limit keeps what its first MATERIAL_CHAIN_LIMIT links gave,
// whereas FoldMaterialChain rejects it whole.
void FoldTextureModifiers(UMaterial* Material, FModifierInfo* Info, FLOAT Time)
{
    UBOOL bSourceFree = 1, bModified = 0;
    INT Links = 0;
    for (UMaterial* Link = Material; Link && IsModifier(Link) && ++Links <= MATERIAL_CHAIN_LIMIT;
         Link = ((UModifier*)Link)->Material)
        FoldModifier((UModifier*)Link, Info, Time, bSourceFree, 1, bModified);
}

/*-----------------------------------------------------------------------------
    Texture-coordinate generation.
-----------------------------------------------------------------------------*/

namespace
{
    // The row-vector matrix in the GPU's column form.
    void Transposed(const FMatrix& Source, Mtx Dest)
    {
        // The engine keeps translation in row 3, the GPU in column 3: Source.M[3][0] lands in
        // Dest[0][3]. The source's fourth column is dropped, as a Mtx has three rows.
        for (INT Row = 0; Row < 3; Row++)
            for (INT Col = 0; Col < 4; Col++)
                Dest[Row][Col] = Source.M[Col][Row];
    }

    UBOOL IsIdentity(const FMatrix& M)
    {
        // The comparison is exact. A matrix that differs only by rounding counts as changed, which
        // costs a matrix load but gives the same picture.
        for (INT Row = 0; Row < 4; Row++)
            for (INT Col = 0; Col < 4; Col++)
                if (M.M[Row][Col] != FMatrix::Identity.M[Row][Col])
                    return 0;
        return 1;
    }

    void Translate(Mtx M, FLOAT X, FLOAT Y, FLOAT Z)
    {
        PSMTXIdentity(M);
        M[0][3] = X;
        M[1][3] = Y;
        M[2][3] = Z;
    }

    // Normals go through the inverse transpose of the rotation part.
    void NormalMatrix(Mtx X)
    {
        // A normal is a direction, so translation must not move it. The inverse transpose keeps
        // normals perpendicular to a stretched surface: a stretch of 2 along X becomes 0.5 along
        // X.
        X[0][3] = X[1][3] = X[2][3] = 0.f;
        PSMTXInverse(X, X);
        PSMTXTranspose(X, X);
    }

    // Local to camera for a character's environment map: seen from a camera
    // at the view's eye, with the view's up, that looks at the object's origin.
    void CharacterEnvMatrix(const Mtx WorldToCamera, const Mtx LocalToWorld, Mtx X)
    {
        Mtx CameraToWorld, View;
        PSMTXInverse(WorldToCamera, CameraToWorld);
        // The columns of the inverse are the camera's axes and position in world space: column 3
        // is the eye and column 1 the up direction.
        const Vec Eye = { CameraToWorld[0][3], CameraToWorld[1][3], CameraToWorld[2][3] };
        const Vec Up = { CameraToWorld[0][1], CameraToWorld[1][1], CameraToWorld[2][1] };
        const Vec Target = { LocalToWorld[0][3], LocalToWorld[1][3], LocalToWorld[2][3] };
        C_MTXLookAt(View, &Eye, &Up, &Target);
        // The right-hand matrix acts first, so a vertex goes from local to world and then into the
        // look-at view.
        PSMTXConcat(View, LocalToWorld, X);
    }

    // The post matrix that maps a unit vector into the sphere map's square.
    void LoadEnvPostMatrix(FLOAT ScaleX, FLOAT ScaleY)
    {
        Mtx T, S, P;
        // The scale acts first and the shift second. With scales 0.5 and -0.5, X from -1 to 1
        // becomes S from 0 to 1, and Y = 1 becomes T = 0. Z is scaled to 0 and moved to 1, so the
        // divide by the third coordinate changes nothing.
        Translate(T, 0.5f, 0.5f, 1.f);
        PSMTXScale(S, ScaleX, ScaleY, 0.f);
        PSMTXConcat(T, S, P);
        GXLoadTexMtxImm(P, GX_PTTEXMTX0, GX_MTX3x4);
    }
}

void FGCNRenderInterface::ApplyTexModifier(const FModifierInfo* Info)
{
    const GXTexCoordID S = (GXTexCoordID)currentTexStage;
    // A texture matrix takes three rows of matrix memory, hence the step of 3: stage 2 uses
    // GX_TEXMTX0 + 6, which is GX_TEXMTX2.
    const uint32_t N = GX_TEXMTX0 + 3 * currentTexStage;
    const GXChannelID Channel = (HardwareLighting || useStaticLighting) ? GX_COLOR0A0 : GX_COLOR_NULL;
    // Projected coordinates need the third row for the divide by Q; the others get by with S and
    // T. Generator and matrix load must agree on the size.
    const GXTexGenType Gen = Info->TexCoordProjected ? GX_TG_MTX3x4 : GX_TG_MTX2x4;
    const GXTexMtxType Type = Info->TexCoordProjected ? GX_MTX3x4 : GX_MTX2x4;
    Mtx LocalToWorld, WorldToCamera, LocalToCamera, M, X;
    GCNToMtx(SavedLocalToWorld, LocalToWorld);
    GCNToMtx(SavedWorldToCamera, WorldToCamera);
    GCNToMtx(SavedLocalToCamera, LocalToCamera);
    // Only the modifier matrix is transposed here. The saved transforms are copied row by row
    // because they are already in the GPU's form.
    Transposed(Info->Matrix, M);
    const UBOOL bIdentity = IsIdentity(Info->Matrix);

    const INT Source = Info->ModifyTextureTransforms ? Info->TexCoordSource : TCS_NoChange;
    switch (Source)
    {
    case TCS_Stream0: case 1: case 2: case 3: case 4: case 5: case 6: case TCS_Stream7:
        // The source's value is also the stream index, so source 3 reads GX_TG_TEX3. An identity
        // matrix needs no load, since GX_IDENTITY names a built-in one.
        if (bIdentity)
            GXSetTexCoordGen2(S, Gen, (GXTexGenSrc)(GX_TG_TEX0 + Source), GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        else
        {
            GXLoadTexMtxImm(M, N, Type);
            GXSetTexCoordGen2(S, Gen, (GXTexGenSrc)(GX_TG_TEX0 + Source), N, GX_FALSE, GX_PTIDENTITY);
        }
        break;
    case TCS_WorldCoords:
    case TCS_CameraCoords:
    {
        // The position enters world or camera space first and the modifier matrix is applied to
        // the result, so M must stay on the left of the product.
        const Mtx& Space = Source == TCS_WorldCoords ? LocalToWorld : LocalToCamera;
        if (bIdentity)
            PSMTXCopy(Space, X);
        else
            PSMTXConcat(M, Space, X);
        GXLoadTexMtxImm(X, N, Type);
        GXSetTexCoordGen2(S, Gen, GX_TG_POS, N, GX_FALSE, GX_PTIDENTITY);
        break;
    }
    case TCS_WorldEnvMapCoords:
    {
        Mtx Scale, Move;
        PSMTXConcat(WorldToCamera, LocalToWorld, X);
        // Camera-space X and Y become coordinates at a hundredth of the given scale, with V
        // flipped. With WorldSpaceScaleU at 1, a point at X = 50 gets S = 0.01 * 50 + 0.5 = 1. The
        // shift has to come after the scale, or it would be scaled as well.
        PSMTXScale(Scale, 0.01f * Info->WorldSpaceScaleU, -0.01f * Info->WorldSpaceScaleV, 0.f);
        PSMTXConcat(Scale, X, X);
        Translate(Move, 0.5f, -0.5f, 0.f);
        PSMTXConcat(Move, X, X);
        GXLoadTexMtxImm(X, N, Type);
        GXSetTexCoordGen2(S, Gen, GX_TG_POS, N, GX_FALSE, GX_PTIDENTITY);
        break;
    }
    case TCS_CameraEnvMapCoords:
    case TCS_CharacterEnvMapCoords:
        // Both environment maps turn the normal into a camera's space; they differ only in which
        // camera that is. The matrix is 3 x 4 whatever TexCoordProjected says, because the post
        // matrix needs all three components.
        if (Source == TCS_CameraEnvMapCoords)
            PSMTXConcat(WorldToCamera, LocalToWorld, X);
        else
            CharacterEnvMatrix(WorldToCamera, LocalToWorld, X);
        NormalMatrix(X);
        GXLoadTexMtxImm(X, N, GX_MTX3x4);
        LoadEnvPostMatrix(0.5f, -0.5f);
        // GX_TRUE normalises the vector between the first matrix and the post matrix. This removes
        // any scale left in the normal, so that the post matrix gets the unit vector it expects.
        GXSetTexCoordGen2(S, GX_TG_MTX3x4, GX_TG_NRM, N, GX_TRUE, GX_PTTEXMTX0);
        break;
    case TCS_NoChange:
        GXSetTexCoordGen2(S, Gen, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        break;
    case TCS_RenormalizeZ:
        // The camera-space position is brought to unit length and used like a direction. A point
        // at (3, 0, -4) has length 5 and becomes (0.6, 0, -0.8), which the post matrix maps to S =
        // 1.1 and T = 0.5.
        PSMTXConcat(WorldToCamera, LocalToWorld, X);
        GXLoadTexMtxImm(X, N, GX_MTX3x4);
        LoadEnvPostMatrix(1.f, -1.f);
        GXSetTexCoordGen2(S, GX_TG_MTX3x4, GX_TG_POS, N, GX_TRUE, GX_PTTEXMTX0);
        break;
    default:
        GError->Logf("Unknown TexCoordSource %d", Source);
        return;
    }
    // Coordinate and texture map share the index currentTexStage, while the TEV stage counts
    // separately. Neither counter is advanced here; that is left to the caller.
    GXSetTevOrder((GXTevStageID)currentTEVStage, S, (GXTexMapID)currentTexStage, Channel);
}

/*-----------------------------------------------------------------------------
    Blend, depth, culling and alpha test.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::ApplyFinalBlend(FModifierInfo* Info)
{
    // FrameBufferBlending indexes this table, so the order of the rows must follow its values. The
    // fog colour is chosen to be neutral in the blend: the second row yields 2 * source *
    // destination, and mid-grey fog at about 0.5 leaves the destination nearly unchanged, as black
    // does in an additive row.
    static const FGCNBlend Blends[] = {
        { GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, FOG_Keep },
        { GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, FOG_Grey },
        { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, FOG_Keep },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA, FOG_Black },
        { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, FOG_Black },
        { GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, FOG_Black },
        { GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, FOG_Black },
        { GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, FOG_Black },
        { GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, FOG_Keep },
    };
    // Past the table the previous material's blend stays.
    if (Info->FrameBufferBlending < ARRAY_COUNT(Blends))
    {
        SetBlendAndFog(*this, Blends[Info->FrameBufferBlending], GX_LO_CLEAR);
        // SetMaterial starts with AlphaBlending at 1. Clearing it for the opaque mode tells the
        // end of SetMaterial that the last stage's alpha is free to carry the glow mask.
        if (Info->FrameBufferBlending == 0)
            AlphaBlending = 0;
    }

    // GX writes no depth while the depth compare is disabled. Writing without testing therefore
    // keeps the compare enabled and lets it pass with GX_ALWAYS.
    if (Info->ZWrite)
        GXSetZMode(GX_TRUE, Info->ZTest ? GX_LEQUAL : GX_ALWAYS, GX_TRUE);
    else if (Info->ZTest)
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    else
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);

    // No else is needed: SetMaterial has already restored the user's cull mode for this draw.
    if (Info->TwoSided)
        SetGXCullMode(GX_CULL_NONE);

    if (Info->AlphaTest)
    {
        // Depth must be compared after texturing here; otherwise pixels that the alpha test
        // rejects would already have written their depth.
        GXSetZCompLoc(GX_FALSE);
        // The second test is GX_NEVER joined by OR, so the first decides alone. The compare is
        // strict: with AlphaRef 128, alpha 129 passes and 128 does not.
        GXSetAlphaCompare(GX_GREATER, Info->AlphaRef, GX_AOP_OR, GX_NEVER, 0);
        AlphaTest = 1;
    }
    else
    {
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
        // With no pixel rejected by alpha, depth can be compared before texturing, which saves
        // work on hidden pixels.
        GXSetZCompLoc(GX_TRUE);
    }
}

void FGCNRenderInterface::SetGlobalColor(FColor Color)
{
    // This is konstant register 0, the same one a draw gets when it takes its first konstant
    // through currentKonstant.
    GXSetTevKColor(GX_KCOLOR0, GXColor{ Color.R, Color.G, Color.B, Color.A });
}

/*-----------------------------------------------------------------------------
    The material of a draw.
-----------------------------------------------------------------------------*/

UMaterial* DefaultBitmapMaterial()
{
    UMaterial* const Default = ((UMaterial*)UMaterial::StaticClass()->GetDefaultObject())->DefaultMaterial;
    if (Default && Default->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass()))
        return Default;
    // Remembers the last name reported, so a lasting failure gives one log line instead of one for
    // each draw.
    static FString Reported;
    const FString Found(Default ? Default->GetFullName() : "NULL");
    if (Found != Reported)
    {
        Reported = Found;
        GWarn->Logf("Cast of %s to %s failed: the default material is missing, drawn without a texture", *Found,
                    UBitmapMaterial::StaticClass()->GetName());
    }
    return nullptr;
}

namespace
{
    // A draw without a material: one stage that passes the colour channel on
    // (the vertex colour where the draw takes it).
    void SetUntextured()
    {
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    }

    UBOOL IsFresnel(UMaterial* Material)
    {
        return Material && Material->IsA(MTF_FresnelModifier, UFresnelModifier::StaticClass());
    }

    UBitmapMaterial* FresnelBitmap(UMaterial* Fresnel)
    {
        UMaterial* const Texture = ((UFresnelModifier*)Fresnel)->FresnelTexture;
        return Texture && Texture->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass()) ? (UBitmapMaterial*)Texture
                                                                                           : nullptr;
    }
}

void FGCNRenderInterface::SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                                      INT* NumPasses)
{
    // Cleared before the list path can return, so that the value of an earlier untextured draw
    // does not carry over.
    bUnlitTakesLitList = 0;
    // A result of 0 means that no list could be used, and the material is then set directly below.
    if (isCreatingADL && SetMaterialFromList(InMaterial, ErrorString, FresnelMaterial, NumPasses))
        return;

    // These defaults must stand before a material is set: ApplyFinalBlend changes them, and the
    // alpha-update choice at the end reads them. Restoring the cull mode undoes a two-sided
    // material of the previous draw.
    AlphaBlending = 1;
    AlphaTest = 0;
    SetGXCullMode(gxUserCullMode);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    // Stages, coordinates and konstants are handed out from 0 again for each material. What the
    // counters reach is what the GPU is told to run further down.
    currentTexStage = currentTEVStage = currentKonstant = 0;
    currentOutput = GX_TEVREG0;
    if (!InMaterial)
        InMaterial = DefaultBitmapMaterial();
    FModifierInfo Info;
    if (InMaterial)
        InMaterial->PreSetMaterial(LockedViewport);

    if (UShader* const Shader = CheckMaterial<UShader, MTF_Shader>(this, InMaterial, &Info))
        SetShaderMaterial(Shader, Info);
    else if (UCombiner* const Combiner = CheckMaterial<UCombiner, MTF_Combiner>(this, InMaterial, &Info))
        SetSimpleMaterial(Combiner, Info);
    else if (UBitmapMaterial* const Bitmap = CheckMaterial<UBitmapMaterial, MTF_BitmapMaterial>(this, InMaterial, &Info))
        SetSimpleMaterial(Bitmap, Info);
    else if (URevPartMat* const Particle = CheckMaterial<URevPartMat, MTF_RevPartMat>(this, InMaterial, &Info))
        SetParticleMaterial(Particle, &Info);
    else if (UProjectorMaterial* const Projector =
                 CheckMaterial<UProjectorMaterial, MTF_ProjectorMaterial>(this, InMaterial, &Info))
        SetProjectorMaterial(Projector, &Info);
    else if (UConstantMaterial* const Constant =
                 CheckMaterial<UConstantMaterial, MTF_ConstantMaterial>(this, InMaterial, &Info))
        SetSimpleMaterial(Constant, Info);
    else if (!InMaterial)
    {
        // Unlit, the channel then gives the material register's white.
        SetUntextured();
        // One stage and no texture coordinate: currentTexStage stays at 0.
        currentTEVStage = 1;
        bUnlitTakesLitList = 1;
    }

    // The fresnel term: second coordinate set, added on top.
    UMaterial* const Fresnel = FresnelMaterial ? *FresnelMaterial : nullptr;
    // The term needs a free stage and one of the four konstant registers, so a currentKonstant of
    // 3 is the last that fits. Otherwise the material is drawn without it.
    if (IsFresnel(Fresnel) && StageRoom(1) && currentKonstant < 4)
    {
        const INT Tex = currentTexStage, S = currentTEVStage;
        UBitmapMaterial* const Bitmap = FresnelBitmap(Fresnel);
        SetTexture(Tex, Bitmap ? Bitmap->GetRenderInterface() : nullptr);
        GXSetTexCoordGen2((GXTexCoordID)Tex, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetTevOrder((GXTevStageID)S, (GXTexCoordID)Tex, (GXTexMapID)Tex, GX_COLOR_NULL);
        FColor Color = ((UFresnelModifier*)Fresnel)->Color;
        Color.A = 255;
        GXSetTevKColor((GXTevKColorID)currentKonstant, GXColor{ Color.R, Color.G, Color.B, Color.A });
        GXSetTevKColorSel((GXTevStageID)S, (GXTevKColorSel)(GX_TEV_KCSEL_K0 + currentKonstant));
        currentKonstant++;
        // A stage computes D + (1 - C) * A + C * B, here previous + texture * konstant. With 0.3
        // before, a texel of 0.5 and a konstant of 0.4, the result is 0.3 + 0.2 = 0.5. Sums above
        // 1 are clamped, and the previous alpha passes through.
        GXSetTevColorIn((GXTevStageID)S, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV);
        GXSetTevAlphaIn((GXTevStageID)S, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevColorOp((GXTevStageID)S, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp((GXTevStageID)S, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        currentTEVStage++;
        currentTexStage++;
    }

    // The counts go out only now, since the fresnel stage may have added to both.
    GXSetNumTexGens((uint8_t)currentTexStage);
    GXSetNumTevStages((uint8_t)currentTEVStage);

    // The glow post effect keeps its mask in the frame buffer's alpha.
    const UBOOL bPostEffects = PostEffectManager && PostEffectManager->DoPostEffect;
    if (!bPostEffects)
        GXSetAlphaUpdate(GX_TRUE);
    else if (PostEffectManager->InsideGlowPass || AlphaBlending)
        GXSetAlphaUpdate(Info.AlphaGlow ? GX_TRUE : GX_FALSE);
    else if (AlphaTest)
        GXSetAlphaUpdate(GX_TRUE);
    else
    {
        GXSetAlphaUpdate(GX_TRUE);
        if (currentTEVStage > 0)
        {
            const GXTevStageID Last = (GXTevStageID)(currentTEVStage - 1);
            // An opaque material has its final alpha replaced by the mask: 0 where it glows, 1
            // elsewhere. The konstant selector supplies that 1, as the alpha inputs offer zero but
            // no constant one.
            if (Info.AlphaGlow)
                GXSetTevAlphaIn(Last, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
            else
            {
                GXSetTevKAlphaSel(Last, GX_TEV_KASEL_1);
                GXSetTevAlphaIn(Last, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
            }
            // The operation is reset along with the inputs. A half scale left from the recipe
            // would turn the 1 into 0.5, and an output to a register other than GX_TEVPREV would
            // not reach the pixel.
            GXSetTevAlphaOp(Last, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        }
    }
}

// While lists are being recorded the material is recorded once per
// light-map state into its own list and replayed from it.
UBOOL FGCNRenderInterface::SetMaterialFromList(UMaterial* InMaterial, FString* ErrorString,
                                               UMaterial** FresnelMaterial, INT* NumPasses)
{
    // The default is put in first, so that draws without a material share the list kept on the
    // default material.
    if (!InMaterial)
        InMaterial = DefaultBitmapMaterial();
    if (!InMaterial)
        return 0;
    void* Handle = (void*)(PTRINT)InMaterial->gcnDispList;
    GCNMaterialDL* Record = GCN_MaterialDLOf(Handle);
    if (!Record)
    {
        Record = (GCNMaterialDL*)GMalloc->Malloc(sizeof(GCNMaterialDL), "DisplayList", nullptr);
        if (!Record)
        {
            // No record to hang the list on: the material is set directly.
            appMallocFailureMessage(sizeof(GCNMaterialDL), "DisplayList", "Malloc");
            return 0;
        }
        *Record = GCNMaterialDL{ nullptr, nullptr, InMaterial };
        const INT NewHandle = GCN_NewMaterialDLHandle(Record);
        if (!NewHandle)
        {
            // Nothing else refers to the record yet, so it must be freed here or it would leak.
            GMalloc->Free(Record);
            return 0;
        }
        InMaterial->gcnDispList = NewHandle;
        Handle = (void*)(PTRINT)NewHandle;
    }
    // A reference to the record's own field, so that the assignment below stores the new list
    // there. With and without a light map are separate lists, and each is recorded when first
    // needed.
    GCNDisplayList*& Slot = SavedLightmap ? Record->gcnLMDL : Record->gcnNoLMDL;
    if (!Slot)
    {
        Slot = (GCNDisplayList*)BeginDisplayList(0);
        // No scratch buffer: creation is off and the material is set directly.
        if (!Slot)
            return 0;
        // Recording runs the ordinary setup on GCNDL_RI between begin and end. The lighting flags
        // read next are therefore those the material was recorded with.
        GCNDL_RI.SetMaterial(InMaterial, ErrorString, FresnelMaterial, NumPasses);
        Slot->offsetsArray->bRecordedLit = (GCNDL_RI.useStaticLighting || GCNDL_RI.HardwareLighting) ? 1 : 0;
        EndDisplayList(Slot);
        // Replayed at once, so the first draw takes its state from the list just as later draws
        // do.
        CallDisplayList(Handle, 1);
        return 1;
    }
    CallDisplayList(Handle, 1);
    // A replay does not run the C++ setup, so the stage counts saved with the list are handed back
    // to GCNDL_RI. After a fresh recording its own SetMaterial has already counted them.
    GCNDL_RI.SetNumStages(Slot->offsetsArray->numTevStages, Slot->offsetsArray->numTexStages);
    return 1;
}

/*-----------------------------------------------------------------------------
    Animated texture matrices of a material list, loaded at each replay.
-----------------------------------------------------------------------------*/

void CheckTexModifier(FGCNRenderInterface* RI, UMaterial* InMaterial, FModifierInfo* ModifierInfo)
{
    // Level time is read anew at each call, which is what keeps the matrices moving although the
    // list itself is fixed.
    FoldTextureModifiers(InMaterial, ModifierInfo, LevelTimeOfViewport(RI ? RI->LockedViewport : nullptr));
}

void PatchDL_TextureMatrices(FGCNRenderInterface* RI, GCNDisplayList* displayListOri)
{
    const GCNDLPropertiesAndOffsets* const P = displayListOri ? displayListOri->offsetsArray : nullptr;
    if (!P || !P->TabUVTransform)
        return;
    Mtx LocalToWorld, WorldToCamera, LocalToCamera;
    GCNToMtx(RI->SavedLocalToWorld, LocalToWorld);
    GCNToMtx(RI->SavedWorldToCamera, WorldToCamera);
    GCNToMtx(RI->SavedLocalToCamera, LocalToCamera);
    for (long i = 0; i < P->NbrUVTransform; i++)
    {
        const stUVTransform& Entry = P->TabUVTransform[i];
        FModifierInfo Info;
        // Up to two chains share one record, and a null first slot ends the loop. Their matrices
        // multiply in order, but each chain starts with its source free, so a source named by the
        // second replaces that of the first.
        for (INT j = 0; j < 2 && Entry.Materials[j]; j++)
            CheckTexModifier(RI, Entry.Materials[j], &Info);
        // Nothing in the chains touches the coordinates now, so the matrix slot is left alone.
        if (!Info.ModifyTextureTransforms)
            continue;
        GXTexMtxType Type = Info.TexCoordProjected ? GX_MTX3x4 : GX_MTX2x4;
        Mtx M, X;
        Transposed(Info.Matrix, M);
        const UBOOL bIdentity = IsIdentity(Info.Matrix);
        // Each matrix must be built as in ApplyTexModifier, and a change there has to be repeated
        // here. Only the texture matrix is loaded; coordinate generators and the post matrix are
        // not set again.
        switch (Info.TexCoordSource)
        {
        case TCS_Stream0: case 1: case 2: case 3: case 4: case 5: case 6: case TCS_Stream7:
            // Identity is loaded like any other matrix: an animation that passes through it would
            // otherwise keep the matrix of the previous replay.
            PSMTXCopy(M, X);
            break;
        case TCS_WorldCoords:
        case TCS_CameraCoords:
        {
            const Mtx& Space = Info.TexCoordSource == TCS_WorldCoords ? LocalToWorld : LocalToCamera;
            if (bIdentity)
                PSMTXCopy(Space, X);
            else
                PSMTXConcat(M, Space, X);
            break;
        }
        case TCS_WorldEnvMapCoords:
        {
            Mtx Scale, Move;
            PSMTXConcat(WorldToCamera, LocalToWorld, X);
            PSMTXScale(Scale, 0.01f * Info.WorldSpaceScaleU, -0.01f * Info.WorldSpaceScaleV, 0.f);
            PSMTXConcat(Scale, X, X);
            Translate(Move, 0.5f, -0.5f, 0.f);
            PSMTXConcat(Move, X, X);
            break;
        }
        case TCS_CameraEnvMapCoords:
            PSMTXConcat(WorldToCamera, LocalToWorld, X);
            NormalMatrix(X);
            // The size is forced to 3 x 4 to match the generator that ApplyTexModifier sets for
            // normals, whatever TexCoordProjected says.
            Type = GX_MTX3x4;
            break;
        case TCS_CharacterEnvMapCoords:
            CharacterEnvMatrix(WorldToCamera, LocalToWorld, X);
            NormalMatrix(X);
            Type = GX_MTX3x4;
            break;
        case TCS_RenormalizeZ:
            PSMTXConcat(WorldToCamera, LocalToWorld, X);
            // Normalising the position needs its Z as well, so the third row must be loaded.
            Type = GX_MTX3x4;
            break;
        default:
            GError->Logf("Unknown TexCoordSource %d", (INT)Info.TexCoordSource);
            return;
        }
        GXLoadTexMtxImm(X, Entry.TexMtx, Type);
    }
}
