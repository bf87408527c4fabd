/*=============================================================================
    Material.cpp: the material base classes and the simple materials: draw
    passes, sizes, the pre-draw update, and edits that drop self-references.
=============================================================================*/
#include "MaterialClasses.h"
#include "RenderInterface.h"
#include "MaterialChain.h"

#include <cmath>
#include "UnEngine.h"

/*-----------------------------------------------------------------------------
    UMaterial.
-----------------------------------------------------------------------------*/

void UMaterial::PostLoad()
{
    // The flags are worked out from the loaded references, so whatever was stored in DrawFlags
    // does not matter after a load.
    UpdateDrawFlags();
    Super::PostLoad();
}

void UMaterial::Destroy()
{
    // Done before the base class tears the object down, while gcnDispList can still be read.
    DestroyDL();
    Super::Destroy();
}

// The recorded list belongs to the render device, which frees it by the
// handle it gave; the device's interface is had without a viewport.
void UMaterial::DestroyDL()
{
    // Without an engine or a render device there is nobody to hand the list back to, and the call
    // is skipped.
    if (gcnDispList && GEngine && GEngine->GRenDev)
        if (FRenderInterface* const RI = GEngine->GRenDev->Lock(nullptr, nullptr, nullptr))
            RI->DestroyMaterialDisplayList((void*)(PTRINT)gcnDispList);
    // Zeroed whether or not a device was there, so a second call finds no handle and frees nothing
    // twice.
    gcnDispList = 0;
}

void UMaterial::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Material");
    Super::CountMem(Count);
    Count.EndUObject(true);
}

void UMaterial::PostEditChange()
{
    Super::PostEditChange();
    UpdateDrawFlags();
}

// Class counts only for a material whose MaterialType is 0; otherwise the bits alone decide.
// Callers cast on the answer, so the bits a class sets must agree with its place in the hierarchy.
UBOOL UMaterial::IsA(DWORD Bit, UClass* Class) const
{
    // A material made outside the object system has no class to ask.
    if (MaterialType == 0)
        return GetClass() && GetClass()->IsChildOf(Class);
    // One shared bit is enough: a Bit argument with several bits set asks for any of them, not
    // all.
    return ((DWORD)MaterialType & Bit) != 0;
}

void UMaterial::execMaterialUSize(FFrame& Stack, void* const Result)
{
    // The function takes no parameters, but the script's end-of-parameters token must still be
    // stepped over before the result is written, or the bytecode after the call would be read out
    // of place.
    P_FINISH;
    *(INT*)Result = MaterialUSize();
}

void UMaterial::execMaterialVSize(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(INT*)Result = MaterialVSize();
}

// The class registers its own natives: both by name, the width first.
Native intUMaterialexecMaterialUSize = static_cast<Native>(&UMaterial::execMaterialUSize);
// The variable is there for its initializer, which makes the registering call during static
// initialization.
static BYTE UMaterialexecMaterialUSizeTemp = GRegisterNative(NATIVE_ByName, intUMaterialexecMaterialUSize);
Native intUMaterialexecMaterialVSize = static_cast<Native>(&UMaterial::execMaterialVSize);
static BYTE UMaterialexecMaterialVSizeTemp = GRegisterNative(NATIVE_ByName, intUMaterialexecMaterialVSize);

/*-----------------------------------------------------------------------------
    Simple materials.
-----------------------------------------------------------------------------*/

INT UTexCoordMaterial::MaterialUSize() { return USizeOf(Texture); }
// A null Texture needs no test here, as VSizeOf answers 0 for it.
INT UTexCoordMaterial::MaterialVSize() { return VSizeOf(Texture); }

// Class must be UConstantMaterial or derive from it: the result is cast without a check.
UConstantMaterial* UConstantMaterial::Create(UClass* Class, UObject* Outer, FName Name, DWORD Flags)
{
    // An Outer of -1 is a marker for the transient package. Null is a different value and is
    // passed on unchanged.
    if (Outer == (UObject*)-1)
        Outer = GetTransientPackage();
    return (UConstantMaterial*)StaticConstructObject(Class, Outer, Name, Flags, nullptr, GError, nullptr);
}

UConstantColor* UConstantColor::Create(UObject* Outer, FName Name, DWORD Flags)
{
    return (UConstantColor*)UConstantMaterial::Create(StaticClass(), Outer, Name, Flags);
}

UCombiner* UCombiner::Create(UObject* Outer, FName Name, DWORD Flags)
{
    if (Outer == (UObject*)-1)
        Outer = GetTransientPackage();
    return (UCombiner*)StaticConstructObject(StaticClass(), Outer, Name, Flags, nullptr, GError, nullptr);
}

// Colour 1 at t = 0, colour 2 half a cycle later; the cosine fade's cycle
// is four periods, the triangle fade's two.
FColor UFadeColor::GetColor(FLOAT TimeSeconds)
{
    // T counts periods, not seconds: with a period of 2, phase 0 and time 2.5 it is 1.25.
    const FLOAT T = (TimeSeconds + FadePhase) / FadePeriod;
    FLOAT Weight;
    if (ColorFadeType == 1)
        Weight = (FLOAT)(0.5 + 0.5 * cos(0.5 * PI * (double)T));
    else if (ColorFadeType == 0)
    {
        // Even periods fade from colour 1 to colour 2 and odd ones back: T = 1.25 gives N = 1 and
        // a weight of 0.25. Negative times work too: T = -0.25 gives N = -1, whose remainder is -1
        // and so counts as odd, for a weight of 0.75.
        const INT N = appFloor(T);
        Weight = (N % 2 == 0) ? 1.f - (T - (FLOAT)N) : T - (FLOAT)N;
    }
    else
        return Color1;
    const FPlane A(Color1.R / 255.f, Color1.G / 255.f, Color1.B / 255.f, Color1.A / 255.f);
    const FPlane B(Color2.R / 255.f, Color2.G / 255.f, Color2.B / 255.f, Color2.A / 255.f);
    // Weight is colour 1's share, alpha included: reds of 200 and 100 at 0.75 blend to about 175.
    return FColor(FPlane(A.X * Weight + B.X * (1.f - Weight), A.Y * Weight + B.Y * (1.f - Weight),
                         A.Z * Weight + B.Z * (1.f - Weight), A.W * Weight + B.W * (1.f - Weight)));
}

/*-----------------------------------------------------------------------------
    UModifier.
-----------------------------------------------------------------------------*/

void UModifier::PostEditChange()
{
    Super::PostEditChange();
    // Only a direct self-reference is dropped. A longer loop, such as two modifiers naming each
    // other, stays in place and is stopped by the walk's bound.
    ClearSelf(Material, this);
    MarkPackageDirty(1);
}

void UModifier::PreSetMaterial(UViewport* Viewport) { PreSet(Material, Viewport); }
INT UModifier::MaterialUSize() { return USizeOf(Material); }
INT UModifier::MaterialVSize() { return VSizeOf(Material); }

// The wrapped material is updated first, so a change further down the chain is picked up here. A
// modifier that wraps nothing is opaque.
void UModifier::UpdateDrawFlags() { DrawFlags = DrawFlagsOf(Material, MDF_Opaque); }

/*-----------------------------------------------------------------------------
    UFinalBlend: the wrapped material's flags do not count.
-----------------------------------------------------------------------------*/

void UFinalBlend::UpdateDrawFlags()
{
    // Blending values 0, 7 and 9 upwards draw in the opaque pass.
    const UBOOL bTranslucent = (FrameBufferBlending >= 1 && FrameBufferBlending <= 6) || FrameBufferBlending == 8;
    DrawFlags = bTranslucent ? MDF_Transparent : MDF_Opaque;
}

/*-----------------------------------------------------------------------------
    UShader.
-----------------------------------------------------------------------------*/

void UShader::PostEditChange()
{
    Super::PostEditChange();
    // The list holds the addresses of the fields, so that ClearSelf can write null into the shader
    // itself.
    for (UMaterial** Reference : { &Diffuse, &SelfIllumination, &Opacity, &Specular, &SpecularityMask,
                                   &SelfIlluminationMask, &Detail })
        ClearSelf(*Reference, this);
    MarkPackageDirty(1);
}

void UShader::PreSetMaterial(UViewport* Viewport)
{
    for (UMaterial* Part : { Diffuse, Opacity, Specular, SpecularityMask, SelfIllumination, SelfIlluminationMask, Detail })
        PreSet(Part, Viewport);
}

INT UShader::MaterialUSize()
{
    // SelfIllumination is asked only when Diffuse is null, not when Diffuse answers 0.
    if (Diffuse)
        return USizeOf(Diffuse);
    return USizeOf(SelfIllumination);
}

INT UShader::MaterialVSize()
{
    // The clearing comes before the choice: a Diffuse that named this shader is null by the test
    // below, and SelfIllumination then gives the height.
    ClearSelf(Diffuse, this);
    ClearSelf(SelfIllumination, this);
    if (Diffuse)
        return VSizeOf(Diffuse);
    return VSizeOf(SelfIllumination);
}

// Blendings 2, 3, 5 and 6 (and 0 with an opacity) draw in the translucent pass.
void UShader::UpdateDrawFlags()
{
    // Opacity matters only with blending 0; blendings 1 and 4 stay opaque even with one set. The
    // flags of the parts themselves are not asked.
    const UBOOL bTranslucent = (OutputBlending == 0 && Opacity) || OutputBlending == 2 || OutputBlending == 3
        || OutputBlending == 5 || OutputBlending == 6;
    DrawFlags = bTranslucent ? MDF_Transparent : MDF_Opaque;
}

/*-----------------------------------------------------------------------------
    UCombiner.
-----------------------------------------------------------------------------*/

void UCombiner::PostEditChange()
{
    Super::PostEditChange();
    ClearSelf(Material1, this);
    ClearSelf(Material2, this);
    MarkPackageDirty(1);
}

void UCombiner::PreSetMaterial(UViewport* Viewport)
{
    PreSet(Material1, Viewport);
    PreSet(Material2, Viewport);
    // A mask that is also one of the two materials has been prepared already; walking it again
    // would only spend more of the bounded step count. PreSet takes care of a null mask.
    if (Mask != Material1 && Mask != Material2)
        PreSet(Mask, Viewport);
}

// Each axis takes the larger of the two on its own: 256 x 64 with 128 x 128 answers 256 x 128, a
// size neither material has. The mask is not counted.
INT UCombiner::MaterialUSize()
{
    const INT Second = USizeOf(Material2);
    return Max(Second, USizeOf(Material1));
}

INT UCombiner::MaterialVSize()
{
    const INT Second = VSizeOf(Material2);
    return Max(Second, VSizeOf(Material1));
}
