/*=============================================================================
    GCNRenderPrivate.h: shared by the GPU render device's sources.
=============================================================================*/
#pragma once

#include "GCNRender.h"
#include "GCNDrv.h"
#include "GCNViewport.h"
#include "trcConsole.h"
#include "trcDisc.h"
#include "os/os.h"
#include "os/os_system.h"
#include "os/os_exit.h"
#include "sc/sc.h"
#include "vi/vi.h"

// The material an empty slot draws: the material class default's
// DefaultMaterial when it is a bitmap. Without one the draw goes on without
// a texture, and the log names what was found instead, once for each.
UMaterial* DefaultBitmapMaterial();

// The first three rows of a column-form matrix, as the GPU takes them.
inline void GCNToMtx(const FMatrix& Source, Mtx Dest)
{
    for (INT Row = 0; Row < 3; Row++)
        for (INT Col = 0; Col < 4; Col++)
            Dest[Row][Col] = Source.M[Row][Col];
}

// A × B of two GPU-form (transposed) transforms, as 3 x 4 matrices.
FMatrix GCNConcat(const FMatrix& A, const FMatrix& B);
// The engine's world-to-camera transform in GPU form (z flipped, transposed).
FMatrix GCNWorldToCamera(const FMatrix& Matrix);

// Streams as the GPU reads them, shared by drawing and display-list recording.
// Bytes a component takes in a vertex; packed normals take room only in indexed lists.
inline INT ComponentSize(EComponentType Type, UBOOL bIndexed)
{
    switch (Type)
    {
    case CT_Float3:       return 12;
    case CT_Float2:       return 8;
    case CT_Color:        return 4;
    case CT_NORMPACKED3:  return bIndexed ? 4 : 0;
    default:              return 0;
    }
}

// The GPU attribute a component feeds; GX_VA_NULL for one that is not sent.
inline GXAttr AttributeOf(EFixedVertexFunction Function, UBOOL bDiffuseSeen)
{
    switch (Function)
    {
    case FVF_Position:  return GX_VA_POS;
    case FVF_Normal:    return GX_VA_NRM;
    case FVF_Diffuse:   return GX_VA_CLR0;
    case FVF_Specular:  return bDiffuseSeen ? GX_VA_CLR1 : GX_VA_CLR0;
    case FVF_TexCoord0: return GX_VA_TEX0;
    case FVF_TexCoord1: return GX_VA_TEX1;
    default:            return GX_VA_NULL;
    }
}

// Vertices for NumPrimitives of a type; 0 for point lists, which are not drawn.
inline INT VertexCount(EPrimitiveType Type, INT NumPrimitives)
{
    switch (Type)
    {
    case PT_TriangleList:  return 3 * NumPrimitives;
    case PT_TriangleStrip:
    case PT_TriangleFan:   return NumPrimitives + 2;
    case PT_LineList:      return 2 * NumPrimitives;
    case PT_QuadList:      return 4 * NumPrimitives;
    default:               return 0;
    }
}

inline GXPrimitive PrimitiveOf(EPrimitiveType Type)
{
    switch (Type)
    {
    case PT_TriangleStrip: return GX_TRIANGLESTRIP;
    case PT_TriangleFan:   return GX_TRIANGLEFAN;
    case PT_LineList:      return GX_LINES;
    case PT_QuadList:      return GX_QUADS;
    default:               return GX_TRIANGLES;
    }
}

// A frame-buffer blend and the fog colour it draws with: black for the
// additive and darkening blends, mid-grey for the modulating one.
enum EBlendFog { FOG_Keep, FOG_Black, FOG_Grey };
struct FGCNBlend
{
    GXBlendMode Mode;
    GXBlendFactor Src, Dst;
    EBlendFog Fog;
};

inline void SetBlendAndFog(FGCNRenderInterface& RI, const FGCNBlend& Blend, GXLogicOp Op)
{
    GXSetBlendMode(Blend.Mode, Blend.Src, Blend.Dst, Op);
    if (Blend.Fog == FOG_Keep)
        return;
    RI.bOverrideFogColor = 1;
    RI.OverriddenFogColor = Blend.Fog == FOG_Grey ? FColor(127, 127, 127, 0) : FColor(0, 0, 0, 0);
}

// Stage inputs and operations as the recipes write them: each call records
// itself in the last-stage record, so that a later stage can redirect the
// last one's output.
namespace GCNTev
{
    inline const FColorIn CPassPrev = { GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV };
    inline const FAlphaIn APassPrev = { GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV };
    // (1 - TEXA) through the konstant 1.
    inline const FAlphaIn AInvertTex = { GX_CA_KONST, GX_CA_ZERO, GX_CA_TEXA, GX_CA_ZERO };

    inline void ColorIn(INT Stage, const FColorIn& In)
    {
        gxlastTevCa = In.A;
        gxlastTevCb = In.B;
        gxlastTevCc = In.C;
        gxlastTevCd = In.D;
        GXSetTevColorIn((GXTevStageID)Stage, In.A, In.B, In.C, In.D);
    }

    inline void AlphaIn(INT Stage, const FAlphaIn& In)
    {
        gxlastTevAa = In.A;
        gxlastTevAb = In.B;
        gxlastTevAc = In.C;
        gxlastTevAd = In.D;
        GXSetTevAlphaIn((GXTevStageID)Stage, In.A, In.B, In.C, In.D);
    }

    // Operations go through here so that a later stage can redirect the
    // output of the last one with the same operation.
    inline void ColorOp(INT Stage, GXTevOp Op = GX_TEV_ADD, GXTevScale Scale = GX_CS_SCALE_1)
    {
        gxlastTevColOp = Op;
        gxlastTevColScale = Scale;
        GXSetTevColorOp((GXTevStageID)Stage, Op, GX_TB_ZERO, Scale, GX_TRUE, GX_TEVPREV);
    }

    inline void AlphaOp(INT Stage, GXTevOp Op = GX_TEV_ADD, GXTevScale Scale = GX_CS_SCALE_1)
    {
        gxlastTevAlpOp = Op;
        gxlastTevAlpScale = Scale;
        GXSetTevAlphaOp((GXTevStageID)Stage, Op, GX_TB_ZERO, Scale, GX_TRUE, GX_TEVPREV);
    }

    // Inputs and the default operations of one stage.
    inline void Stage(INT Stage, const FColorIn& C, const FAlphaIn& A, GXTevOp COp = GX_TEV_ADD,
                      GXTevScale CScale = GX_CS_SCALE_1)
    {
        ColorIn(Stage, C);
        ColorOp(Stage, COp, CScale);
        AlphaIn(Stage, A);
        AlphaOp(Stage);
    }

    // The konstant 1 as the stage's alpha konstant.
    inline void KonstantOne(INT Stage) { GXSetTevKAlphaSel((GXTevStageID)Stage, GX_TEV_KASEL_1); }
}
