/*=============================================================================
    GCNRenderLighting.cpp: the render interface's transforms, lights,
    lighting channels and fog.

    The engine multiplies row vectors by its matrices and the GPU multiplies
    matrices by column vectors: the saved transforms are the transposes of
    the engine's, and their first three rows are the GPU's 3 x 4 matrices.
=============================================================================*/
#include "GCNRenderPrivate.h"

#include <cmath>

// Turns the engine's camera, light and fog settings into GX matrices, light objects and colour
// channels. SetTransform keeps the saved matrices and their product current; BuildLight and
// SetLighting read them, so the camera must be set before the lights and the object's transform
// before SetLighting. SetLight fills the mask of active lights and EnableLighting records the
// mode, and SetLighting combines both into channel settings. While isCreatingADL is set,
// transforms and ambient light go to GCNDL_RI instead. Fog takes its default depth range from the
// last perspective projection.
static GXColor ToGX(const FColor& C) { return GXColor{ C.R, C.G, C.B, C.A }; }


// A GPU matrix has no fourth row, so the identity supplies 0, 0, 0, 1.
static FMatrix FromMtx(const Mtx Source)
{
    FMatrix Result = FMatrix::Identity;
    for (INT Row = 0; Row < 3; Row++)
        for (INT Col = 0; Col < 4; Col++)
            Result.M[Row][Col] = Source[Row][Col];
    return Result;
}

// With column vectors the product applies B first, then A. Both pass through 3 x 4 form, which
// drops the fourth row, so only affine transforms may be given, not projections.
FMatrix GCNConcat(const FMatrix& A, const FMatrix& B)
{
    Mtx MA, MB, Product;
    GCNToMtx(A, MA);
    GCNToMtx(B, MB);
    PSMTXConcat(MA, MB, Product);
    return FromMtx(Product);
}

// Negating the third column before the transpose negates the third row after it, translation
// included. A point 100 units ahead of the engine's camera comes out at z = -100, where GX expects
// visible points.
FMatrix GCNWorldToCamera(const FMatrix& Matrix)
{
    FMatrix Flipped = Matrix;
    for (INT Row = 0; Row < 4; Row++)
        Flipped.M[Row][2] = -Flipped.M[Row][2];      // camera-space z looks the other way on the GPU
    return Flipped.Transpose();
}

// Must follow each change to either factor, since normals are transformed with the stored product.
void FGCNRenderInterface::RecomputeLocalToCamera()
{
    SavedLocalToCamera = GCNConcat(SavedWorldToCamera, SavedLocalToWorld);
}

// The projection row: 0 for a perspective (field of view, near, far), 1 for
// the screen's orthographic one, else the width of a centred orthographic one.
void FGCNRenderInterface::SetTransform(ETransformType Type, const FMatrix& Matrix)
{
    // While a display list is being built, the matrix goes to its recorder alone; the saved
    // matrices and the GX projection here stay untouched.
    if (isCreatingADL)
    {
        GCNDL_RI.SetTransform(Type, Matrix);
        return;
    }
    switch (Type)
    {
    case TT_LocalToWorld:
        SavedLocalToWorld = Matrix.Transpose();
        RecomputeLocalToCamera();
        break;
    case TT_WorldToCamera:
        SavedWorldToCamera = GCNWorldToCamera(Matrix);
        RecomputeLocalToCamera();
        break;
    case TT_CameraToScreen:
    {
        const FLOAT* const P = Matrix.M[0];
        g_bOrtho = 0;
        if (P[0] == 0.f)
        {
            const FLOAT Aspect = LockedViewport ? LockedViewport->FOVRatioXY : (FLOAT)ResX / (FLOAT)(ResY ? ResY : 1);
            // GX wants the vertical angle in degrees, and 0.75 is 480/640: a field of view of 90
            // becomes 67.5.
            C_MTXPerspective(SavedCameraToScreen.M, 0.75f * P[1], Aspect, P[2], P[3]);
            // Kept for the shorter SetDistanceFog, which has no planes of its own. The
            // orthographic cases leave both at the last perspective's values.
            ZClippingNear = P[2];
            ZClippingFar = P[3];
            GXSetProjection(SavedCameraToScreen.M, GX_PERSPECTIVE);
            break;
        }
        g_bOrtho = 1;
        if (P[0] == 1.f)
        {
            SetScreenOrthoProjection(65535.f);
            break;
        }
        Mtx44 Ortho;
        // The first two entries are full width and height, halved around the centre: 512 and 256
        // give -256 to 256 across and -128 to 128 up.
        C_MTXOrtho(Ortho, 0.5f * P[1], -0.5f * P[1], -0.5f * P[0], 0.5f * P[0], P[2], P[3]);
        GXSetProjection(Ortho, GX_ORTHOGRAPHIC);
        break;
    }
    case TT_CameraToScreenGameCube:
        // Replaces only the horizontal and vertical scale; the depth terms stay from the last
        // perspective, so one must have been set before.
        SavedCameraToScreen.M[0][0] = Matrix.M[0][0];
        SavedCameraToScreen.M[1][1] = Matrix.M[1][1];
        GXSetProjection(SavedCameraToScreen.M, GX_PERSPECTIVE);
        break;
    default:
        break;
    }
}

/*-----------------------------------------------------------------------------
    Lights.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::SetAmbientLight(FColor Color)
{
    if (isCreatingADL)
    {
        GCNDL_RI.SetAmbientLight(Color);
        return;
    }
    // Alpha is forced to 255 whatever the caller passes. The saved copy is what PopState loads
    // back into GX.
    SavedAmbientColor = GXColor{ Color.R, Color.G, Color.B, 255 };
    GXSetChanAmbColor(GX_COLOR0A0, SavedAmbientColor);
}

void FGCNRenderInterface::EnableLighting(INT DynamicLighting, INT StaticLighting, INT Modulate, FBaseTexture* Lightmap,
                                         INT LightingOnly, FSphere LitSphere)
{
    // The recorder gets the same values whether or not a list is being built, so both agree when
    // one starts. Nothing reaches GX until SetLighting; Modulate, LightingOnly and LitSphere are
    // not used.
    HardwareLighting = GCNDL_RI.HardwareLighting = DynamicLighting;
    useStaticLighting = GCNDL_RI.useStaticLighting = StaticLighting;
    SavedLightmap = GCNDL_RI.SavedLightmap = Lightmap;
}

// A light colour component: 0 to 1 scaled to a byte, truncated, low 8 bits kept.
static BYTE LightByte(FLOAT Value)
{
    // 0.5 gives 127.5 and so 127. Values above 1 wrap instead of saturating: 2 gives 510, which is
    // kept as 254.
    return (BYTE)appTrunc(Value * 255.f);
}

void FGCNRenderInterface::BuildLight(GXLightObj& Light, const FDynamicLight& Info)
{
    Mtx WorldToCamera;
    // GX lights vertices in camera space, so the light is moved there with the camera matrix of
    // this moment. A light must be set again after the camera moves.
    GCNToMtx(SavedWorldToCamera, WorldToCamera);
    Vec Position = { Info.Position.X, Info.Position.Y, Info.Position.Z };
    PSMTXMultVec(WorldToCamera, &Position, &Position);
    const Vec D = { Info.Direction.X, Info.Direction.Y, Info.Direction.Z };
    // Only the 3 x 3 part is applied, because a direction must not pick up the camera's
    // translation.
    const Vec Direction = {
        WorldToCamera[0][0] * D.x + WorldToCamera[0][1] * D.y + WorldToCamera[0][2] * D.z,
        WorldToCamera[1][0] * D.x + WorldToCamera[1][1] * D.y + WorldToCamera[1][2] * D.z,
        WorldToCamera[2][0] * D.x + WorldToCamera[2][1] * D.y + WorldToCamera[2][2] * D.z,
    };
    GXInitLightColor(&Light, GXColor{ LightByte(Info.Color.X), LightByte(Info.Color.Y), LightByte(Info.Color.Z), 255 });
    // The curve stretches the radius: 0 gives half of it, 128 gives 0.5 + 1.75 = 2.25 times. GX
    // divides the light by k0 + k2 * d * d, with k2 = 8 / (R * R), so at distance R about an
    // eighth is left. The radius must not be 0.
    const FLOAT S = 0.5f + Info.LightrAttenuationCurve * 0.013671875f;
    const FLOAT R = Info.Radius * S;
    switch (Info.LightEffect)
    {
    case 2:
    {
        // Directional: far enough behind the scene that its rays are parallel.
        const FLOAT Far = 1048576.f;
        // Constant term 1 and no distance terms: the light doesn't fade despite its great
        // distance.
        GXInitLightAttn(&Light, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f);
        GXInitLightPos(&Light, -Direction.x * Far, -Direction.y * Far, -Direction.z * Far);
        GXInitLightDir(&Light, Direction.x, Direction.y, Direction.z);
        break;
    }
    case 1:
    {
        GXInitLightAttnK(&Light, 0.45f + 0.05f * S, 0.f, 8.f / (R * R));
        // Widens the cone as the setting grows: 64 gives 0.75, squared 0.5625, whose arc cosine is
        // about 56 degrees, and the factor 1.15 makes it about 64. The sum yields degrees, as
        // GXInitLightSpot expects.
        const DOUBLE Cone = 1.0 - Info.LightCone / 256.0;
        const FLOAT Cutoff = (FLOAT)(360.0 * 1.15 * appAcos(Cone * Cone) / 6.28);
        GXInitLightSpot(&Light, Cutoff, GX_SP_COS2);
        GXInitLightDir(&Light, Direction.x, Direction.y, Direction.z);
        GXInitLightPos(&Light, Position.x, Position.y, Position.z);
        break;
    }
    default:
        GXInitLightAttn(&Light, 1.f, 0.f, 0.f, 0.45f + 0.05f * S, 0.f, 8.f / (R * R));
        GXInitLightPos(&Light, Position.x, Position.y, Position.z);
        break;
    }
}

void FGCNRenderInterface::SetLight(INT LightIndex, FDynamicLight* LightInfo)
{
    if (LightIndex < 0 || LightIndex >= MAX_LIGHTS)
        return;
    // A null light only clears the mask bit. The old light object stays in its slot and is loaded
    // again below, but without its bit no channel uses it.
    if (!LightInfo)
        LightMask &= ~(1 << LightIndex);
    else
    {
        LightMask |= 1 << LightIndex;
        BuildLight(GCNLights[LightIndex], *LightInfo);
    }
    // GX light ids are single bits that match LightMask: index 3 is bit 8 in both, so the mask can
    // go to the channels unchanged.
    GXLoadLightObjImm(&GCNLights[LightIndex], (GXLightID)(GX_LIGHT0 << LightIndex));
    ActiveLights[LightIndex] = LightInfo;
}

/*-----------------------------------------------------------------------------
    Lighting channels for a draw.
-----------------------------------------------------------------------------*/

static const GXColor White = { 255, 255, 255, 255 };

// Dynamic lights on: the vertex colour (when static lighting has one) is the
// ambient term the lights add to, else the ambient register on white.
static void SetHardwareChannels(INT bStatic, INT NbVtxColor, DWORD Mask)
{
    // NbVtxColor is a set of flags, not a count: 1 stands for the first vertex colour, 2 for the
    // second, 3 for both. The white material set by SetLighting leaves the summed light untinted.
    if (bStatic && (NbVtxColor & 1))
    {
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, Mask, GX_DF_CLAMP, GX_AF_SPOT);
        if (NbVtxColor & 2)
        {
            GXSetChanCtrl(GX_ALPHA0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, Mask, GX_DF_CLAMP, GX_AF_SPOT);
            GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, Mask, GX_DF_CLAMP, GX_AF_NONE);
        }
        else
            GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_VTX, GX_SRC_REG, Mask, GX_DF_CLAMP, GX_AF_SPOT);
        return;
    }
    if (bStatic && (NbVtxColor & 2))
    {
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, Mask, GX_DF_CLAMP, GX_AF_SPOT);
        GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        return;
    }
    GXSetChanMatColor(GX_COLOR0A0, White);
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, Mask, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
}

void FGCNRenderInterface::SetLighting(INT NbVtxColor)
{
    GXSetChanMatColor(GX_COLOR0A0, White);
    if (!HardwareLighting && !useStaticLighting)
    {
        // Without the channel the stages of a lit list would read black.
        if (bUnlitTakesLitList)
            GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        GXSetNumChans(bUnlitTakesLitList ? 1 : 0);
        return;
    }
    // GX has eight lights, one for each of the low eight bits.
    const DWORD Mask = (DWORD)LightMask & 0xFF;
    if (HardwareLighting)
    {
        Mtx LocalToCamera, Normal;
        // Normals need the inverse transpose so that they stay perpendicular under uneven scaling:
        // stretching x by 2 scales a normal's x by 0.5.
        GCNToMtx(SavedLocalToCamera, LocalToCamera);
        if (!PSMTXInverse(LocalToCamera, Normal))
            PSMTXIdentity(Normal);          // a flattened transform: normals keep their direction
        PSMTXTranspose(Normal, Normal);
        GXLoadNrmMtxImm(Normal, GX_PNMTX0);
        SetHardwareChannels(useStaticLighting, NbVtxColor, Mask);
    }
    else if (NbVtxColor)
    {
        // Static light alone: with lighting off, the channel passes the material through, and that
        // comes from the vertex, so the stored colours arrive unchanged.
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        if (NbVtxColor == 3)
            GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    }
    GXSetNumChans(NbVtxColor == 3 ? 2 : 1);
}

/*-----------------------------------------------------------------------------
    Fog.
-----------------------------------------------------------------------------*/

void FGCNRenderInterface::SendFog(FLOAT ZNear, FLOAT ZFar)
{
    // The near and far planes must be those of the projection in use, since GX turns stored depth
    // back into distance with them.
    GXSetFog(FogEnable ? GX_FOG_PERSP_LIN : GX_FOG_NONE, FogStart, FogEnd, ZNear, ZFar, ToGX(mFogColor));
}

void FGCNRenderInterface::SetDistanceFog(INT Enable, FLOAT InFogStart, FLOAT InFogEnd, FColor Color)
{
    FogEnable = Enable;
    // Fog can't begin before the near plane: a start of 0 with the plane at 10 becomes 10.
    FogStart = InFogStart < ZClippingNear ? ZClippingNear : InFogStart;
    FogEnd = InFogEnd;
    mFogColor = Color;
    SendFog(ZClippingNear, ZClippingFar);
}

// Takes the planes from the caller instead of the last perspective, and leaves ZClippingNear and
// ZClippingFar alone.
void FGCNRenderInterface::SetDistanceFog(INT Enable, FLOAT InFogStart, FLOAT InFogEnd, FColor Color, FLOAT ZNear,
                                         FLOAT ZFar)
{
    FogEnable = Enable;
    FogStart = InFogStart < ZNear ? ZNear : InFogStart;
    FogEnd = InFogEnd;
    mFogColor = Color;
    SendFog(ZNear, ZFar);
}
