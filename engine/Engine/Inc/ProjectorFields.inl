// ProjectorFields.inl: the field lists of the projector actors and of the
// material that draws one projection.
#pragma once

class AProjector;
class AShadowProjector;
class UShadowBitmapMaterial;
class FAuxRenderTarget;
struct FProjectorRenderInfo;

#define FIELDS_AProjector(F) \
    F(Byte, FrameBufferBlendingOp) \
    F(Obj, UMaterial, ProjTexture) \
    F(Int, FOV) \
    F(Int, MaxTraceDistance) \
    F(BitsBegin) \
    F(Bit, bProjectOnBSP) F(Bit, bProjectOnTerrain) F(Bit, bProjectOnStaticMesh) F(Bit, bProjectOnParticles) \
    F(Bit, bProjectOnSkeletal) F(Bit, bClipBSP) F(Bit, bClipStaticMesh) F(Bit, bProjectOnUnlit) \
    F(Bit, bGradient) F(Bit, bGradientFade) F(Bit, bProjectOnBackfaces) F(Bit, bProjectOnAlpha) \
    F(Bit, bProjectOnMovable) F(Bit, bAlphaGlow) F(Bit, bNoProjectOnOwner) F(Bit, bAttachOnStartup) \
    F(Bit, bIsCount) \
    F(BitsEnd) \
    F(Name, ExcludeTag) \
    F(Float, FadeInTime) \
    F(Obj, AActor, StaticAttachActor) \
    F(StructN, FPlane, FrustumPlanes, 6) \
    F(StructN, FVector, FrustumVertices, 8) \
    F(Struct, FBox, Box) \
    F(Ptr, FProjectorRenderInfo, RenderInfo) \
    F(Struct, FMatrix, GradientMatrix) \
    F(Struct, FMatrix, Matrix) \
    F(Struct, FVector, OldLocation)

#define FIELDS_AShadowProjector(F) \
    F(Obj, AActor, ShadowActor) \
    F(Struct, FVector, LightDirection) \
    F(Obj, UShadowBitmapMaterial, ShadowTexture) \
    F(Float, ShadowIntensity)

#define FIELDS_UProjectorMaterial(F) \
    F(Obj, UBitmapMaterial, Gradient) \
    F(Obj, UMaterial, Projected) \
    F(Obj, UMaterial, BaseMaterial) \
    F(Byte, FrameBufferBlending) \
    F(Byte, GlobalAlpha) \
    F(Struct, FMatrix, Matrix) \
    F(Struct, FMatrix, GradientMatrix) \
    F(Int, ProjectorFlags)

#define FIELDS_UShadowBitmapMaterial(F) \
    F(Ptr, FAuxRenderTarget, TextureInterface) \
    F(Obj, AShadowProjector, ShadowProjector) \
    F(BitsBegin) \
    F(Bit, Dirty) \
    F(BitsEnd) \
    F(Float, BlurIntensity) \
    F(Float, LastUpdateTime) \
    F(Struct, FVector, NextLightDirection)
