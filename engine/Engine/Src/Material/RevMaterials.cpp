/*=============================================================================
    RevMaterials.cpp: the console's own material kinds. Their surface
    parameters are data the editor and packages keep; the code reads only
    the blend mode (for the draw passes) and the standard material's
    diffuse texture (for its size).
=============================================================================*/
#include "MaterialClasses.h"
#include "MaterialChain.h"
#include "UnEngine.h"

void URevMat::PostEditChange()
{
    UObject::PostEditChange();
    UpdateDrawFlags();
    MarkPackageDirty(1);
    if (GEngine && GEngine->GRenDev)
        GEngine->GRenDev->RebuildMaterial(this);
}

INT URevStdMat::MaterialUSize() { return USizeOf(DiffuseTexture); }
INT URevStdMat::MaterialVSize() { return VSizeOf(DiffuseTexture); }
