/*=============================================================================
    GCNRenderPrivate.h: shared by the GPU render device's sources.
=============================================================================*/
#pragma once

#include "GCNRender.h"
#include "GCNViewport.h"
#include "trcConsole.h"
#include "trcDisc.h"
#include "os/os.h"
#include "os/os_system.h"
#include "os/os_exit.h"
#include "sc/sc.h"
#include "vi/vi.h"

// The first three rows of a column-form matrix, as the GPU takes them.
inline void GCNToMtx(const FMatrix& Source, Mtx Dest)
{
    for (INT Row = 0; Row < 3; Row++)
        for (INT Col = 0; Col < 4; Col++)
            Dest[Row][Col] = Source.M[Row][Col];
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
