// MaterialFields.inl: the field lists of the material classes, in
// declaration order (see NativeFields.h for the row kinds).

// What the systems that react to surfaces read of a material.
#define FIELDS_FSurfaceTypeProperties(F) \
    F(Byte, NxMaterial) \
    F(Byte, Sound) \
    F(Byte, ImpactSFX)

#define FIELDS_UMaterial(F) \
    F(Obj, UMaterial, DefaultMaterial) \
    F(Int, MaterialType) \
    F(Struct, FSurfaceTypeProperties, MaterialSurfaceType) \
    F(Byte, SurfaceType) \
    F(Byte, SoundMaterialSurfaceTypePlaceholder) \
    F(Byte, SFXMaterialSurfaceTypePlaceholder) \
    F(Int, DrawFlags) \
    F(Int, gcnDispList)

#define FIELDS_URenderedMaterial(F) \
    F(Int, renderedmaterial_dummy)

#define FIELDS_UBitmapMaterial(F) \
    F(Byte, Format) \
    F(Byte, UClampMode) \
    F(Byte, VClampMode) \
    F(Byte, WClampMode) \
    F(Byte, UBits) \
    F(Byte, VBits) \
    F(Byte, TextureType) \
    F(Byte, FilterType) \
    F(Int, USize) \
    F(Int, VSize) \
    F(Int, WSize) \
    F(Int, UClamp) \
    F(Int, VClamp)

#define FIELDS_UProxyBitmapMaterial(F) \
    F(Ptr, FBaseTexture, TextureInterface)

#define FIELDS_UTexCoordMaterial(F) \
    F(Obj, UBitmapMaterial, Texture) \
    F(Obj, UObject, TextureCoords)

#define FIELDS_UConstantMaterial(F)

#define FIELDS_UConstantColor(F) \
    F(Struct, FColor, Color)

#define FIELDS_UFadeColor(F) \
    F(Struct, FColor, Color1) \
    F(Struct, FColor, Color2) \
    F(Float, FadePeriod) \
    F(Float, FadePhase) \
    F(Byte, ColorFadeType)

#define FIELDS_UModifier(F) \
    F(Obj, UMaterial, Material)

#define FIELDS_UColorModifier(F) \
    F(Struct, FColor, Color) \
    F(BitsBegin) \
    F(Bit, RenderTwoSided) \
    F(Bit, AlphaBlend) \
    F(BitsEnd)

#define FIELDS_UShader(F) \
    F(Obj, UMaterial, Diffuse) \
    F(Obj, UMaterial, Opacity) \
    F(Obj, UMaterial, Specular) \
    F(Obj, UMaterial, SpecularityMask) \
    F(Obj, UMaterial, SelfIllumination) \
    F(Obj, UMaterial, SelfIlluminationMask) \
    F(Obj, UMaterial, Detail) \
    F(Float, DetailScale) \
    F(Byte, OutputBlending) \
    F(BitsBegin) \
    F(Bit, TwoSided) \
    F(Bit, Wireframe) \
    F(Bit, ModulateStaticLighting2X) \
    F(Bit, PerformLightingOnSpecularPass) \
    F(Bit, ModulateSpecular2X) \
    F(BitsEnd)

#define FIELDS_UCombiner(F) \
    F(Int, combiner_dummy) \
    F(Byte, CombineOperation) \
    F(Byte, AlphaOperation) \
    F(Obj, UMaterial, Material1) \
    F(Obj, UMaterial, Material2) \
    F(Obj, UMaterial, Mask) \
    F(BitsBegin) \
    F(Bit, InvertMask) \
    F(Bit, Modulate2X) \
    F(Bit, Modulate4X) \
    F(BitsEnd)

// Textures (TextureClasses.h). Construction sets the texture's defaults as
// it makes the render view.
#define FIELDS_UTexture(F) \
    F(Obj, UPalette, Palette) \
    F(Obj, UMaterial, Detail) \
    F(Float, DetailScale) \
    F(Struct, FColor, MipZero) \
    F(Struct, FColor, MaxColor) \
    F(Obj, UTexture, OLDDetailTexture) \
    F(Obj, UTexture, OLDEnvironmentMap) \
    F(Byte, OLDEnvMapTransformType) \
    F(Float, OLDSpecular) \
    F(BitsBegin) \
    F(Bit, bMasked) \
    F(Bit, bAlphaTexture) \
    F(Bit, bTwoSided) \
    F(Bit, bHighColorQuality) \
    F(Bit, bHighTextureQuality) \
    F(Bit, bRealtime) \
    F(Bit, bParametric) \
    F(Bit, bRealtimeChanged) \
    F(Bit, OLDbHasComp) \
    F(Bit, bUnlit) \
    F(BitField, Day, 5) \
    F(BitField, Month, 4) \
    F(BitField, Year, 3) \
    F(BitsEnd) \
    F(Byte, LODSet) \
    F(Int, NormalLOD) \
    F(Int, MinLOD) \
    F(Int, MaxLOD) \
    F(NativeArr, FMipmap*, Mips) \
    F(Byte, OLDCompFormat) \
    F(Byte, m_bStreamed) \
    F(Byte, m_iSimplifiedNumMips) \
    F(Byte, m_iSourceNumMips) \
    F(Int, m_iSourceUSize) \
    F(Int, m_iSourceVSize) \
    F(Int, m_iStreamerRefs) \
    F(Ptr, BYTE, m_pStreamedData) \
    F(Ptr, _TextureImportInfo, pTextureInfoStruct) \
    F(PtrInit, FStaticTexture, RenderInterface, ConstructTexture())

#define FIELDS_UPalette(F) \
    F(ArrStruct, FColor, Colors)

#define FIELDS_UCubemap(F) \
    F(ObjN, UTexture, Faces, 6) \
    F(PtrInit, FStaticCubemap, CubemapRenderInterface, ConstructCubemap())

// The frame-buffer blend, depth and alpha test of the wrapped material.
#define FIELDS_UFinalBlend(F) \
    F(Byte, FrameBufferBlending) \
    F(BitsBegin) \
    F(Bit, ZWrite) \
    F(Bit, ZTest) \
    F(Bit, AlphaTest) \
    F(Bit, TwoSided) \
    F(BitsEnd) \
    F(Byte, AlphaRef)

// Texture-coordinate modifiers (MaterialModifierClasses.h).
#define FIELDS_UTexModifier(F) \
    F(Byte, TexCoordSource) \
    F(Byte, TexCoordCount) \
    F(BitsBegin) \
    F(Bit, TexCoordProjected) \
    F(BitsEnd)

#define FIELDS_UTexPanner(F) \
    F(Struct, FRotator, PanDirection) \
    F(Float, PanRate) \
    F(Struct, FMatrix, M)

#define FIELDS_UTexPannerTriggered(F) \
    F(Byte, RetriggerAction) \
    F(Float, StopAfterPeriod) \
    F(Float, TriggeredTime) \
    F(BitsBegin) \
    F(Bit, Reverse) \
    F(Bit, Triggered) \
    F(BitsEnd)

#define FIELDS_UVariableTexPanner(F) \
    F(Struct, FRotator, PanDirection) \
    F(Float, PanRate) \
    F(Struct, FMatrix, M) \
    F(Float, LastTime) \
    F(Float, PanOffset)

#define FIELDS_UTexScaler(F) \
    F(Struct, FMatrix, M) \
    F(Float, UScale) \
    F(Float, VScale) \
    F(Float, UOffset) \
    F(Float, VOffset)

#define FIELDS_UTexRotator(F) \
    F(Struct, FMatrix, M) \
    F(Byte, TexRotationType) \
    F(Struct, FRotator, Rotation) \
    F(BitsBegin) \
    F(Bit, ConstantRotation) \
    F(BitsEnd) \
    F(Float, UOffset) \
    F(Float, VOffset) \
    F(Struct, FRotator, OscillationRate) \
    F(Struct, FRotator, OscillationAmplitude) \
    F(Struct, FRotator, OscillationPhase)

#define FIELDS_UTexOscillator(F) \
    F(Float, UOscillationRate) \
    F(Float, VOscillationRate) \
    F(Float, UOscillationPhase) \
    F(Float, VOscillationPhase) \
    F(Float, UOscillationAmplitude) \
    F(Float, VOscillationAmplitude) \
    F(Byte, UOscillationType) \
    F(Byte, VOscillationType) \
    F(Float, UOffset) \
    F(Float, VOffset) \
    F(Struct, FMatrix, M) \
    F(Float, LastSu) \
    F(Float, LastSv) \
    F(Float, CurrentUJitter) \
    F(Float, CurrentVJitter)

#define FIELDS_UTexOscillatorTriggered(F) \
    F(Byte, RetriggerAction) \
    F(Float, StopAfterPeriod) \
    F(Float, TriggeredTime) \
    F(BitsBegin) \
    F(Bit, Reverse) \
    F(Bit, Triggered) \
    F(BitsEnd)

#define FIELDS_UTexEnvMap(F) \
    F(Byte, EnvMapType) \
    F(Float, WorldSpaceScaleU) \
    F(Float, WorldSpaceScaleV)

#define FIELDS_UTexMatrix(F) \
    F(Struct, FMatrix, Matrix)

#define FIELDS_UTexCoordSource(F) \
    F(Int, SourceChannel)

// Blends, switches, sequences and the modifiers that only carry properties.
#define FIELDS_FMaterialSequenceItem(F) \
    F(Obj, UMaterial, Material) \
    F(Float, Time) \
    F(Byte, Action)

#define FIELDS_UVertexColor(F)

#define FIELDS_UMaterialSwitch(F) \
    F(Int, Current) \
    F(ArrObj, UMaterial, Materials)

#define FIELDS_UMaterialSequence(F) \
    F(ArrStruct, FMaterialSequenceItem, SequenceItems) \
    F(Byte, TriggerAction) \
    F(BitsBegin) \
    F(Bit, Loop) \
    F(Bit, Paused) \
    F(BitsEnd) \
    F(Float, CurrentTime) \
    F(Float, LastTime) \
    F(Float, TotalTime)

#define FIELDS_UOpacityModifier(F) \
    F(Obj, UMaterial, Opacity) \
    F(BitsBegin) \
    F(Bit, bOverrideTexModifier) \
    F(BitsEnd)

#define FIELDS_UFresnelModifier(F) \
    F(Obj, UMaterial, FresnelTexture) \
    F(Struct, FColor, Color)

// Glow and refraction: a second appearance for the level's extra passes.
#define FIELDS_UGlowMaterial(F) \
    F(Obj, UMaterial, BaseMaterial) \
    F(Obj, UMaterial, GlowMaterial) \
    F(BitsBegin) \
    F(Bit, Unlit) \
    F(Bit, AlphaGlow) \
    F(BitsEnd) \
    F(Struct, FColor, GlowColor) \
    F(Obj, UColorModifier, IntColModifier) \
    F(Obj, UMaterial, IntGlowMaterial)

#define FIELDS_URefractMaterial(F) \
    F(Obj, UMaterial, BaseMaterial) \
    F(Obj, UMaterial, RefractMaterial)

// The console's own material kinds: the standard surface material and the
// particle material every emitter fills before it draws.
#define FIELDS_FFloatColor(F) \
    F(Float, Red) \
    F(Float, Green) \
    F(Float, Blue)

#define FIELDS_FParticleProjectorInfo(F) \
    F(Obj, UBitmapMaterial, BitmapMaterial) \
    F(Struct, FMatrix, Matrix) \
    F(Int, Projected) \
    F(Int, BlendMode)

#define FIELDS_URevMat(F) \
    F(Byte, BlendMode) \
    F(Byte, RevType) \
    F(BitsBegin) \
    F(Bit, TwoSided) \
    F(Bit, Masked) \
    F(Bit, ShadowCast) \
    F(Bit, PerVertexAlpha) \
    F(BitsEnd) \
    F(Int, InternalMat)

#define FIELDS_URevStdMat(F) \
    F(BitsBegin) \
    F(Bit, UseAmbient) \
    F(BitsEnd) \
    F(Struct, FFloatColor, DiffuseColor) \
    F(Struct, FFloatColor, SelfIllumColor) \
    F(Obj, UMaterial, DiffuseTexture) \
    F(Obj, UMaterial, DiffuseViewCurve) \
    F(Float, EnvLightDiffuseIntensity) \
    F(Float, EnvLightDiffuseBlur) \
    F(Obj, UMaterial, NormalMap) \
    F(Float, DetailScale) \
    F(Float, DetailIntensity) \
    F(Obj, UMaterial, NormalMapDetail) \
    F(BitsBegin) \
    F(Bit, UseOffsetBump) \
    F(BitsEnd) \
    F(Float, OffsetBumpIntensity) \
    F(Byte, DetailModulation) \
    F(BitsBegin) \
    F(Bit, ApplySpecular) \
    F(BitsEnd) \
    F(Struct, FFloatColor, ShininessColor) \
    F(Float, SpecularSize) \
    F(Float, FresnelCoef) \
    F(Byte, FresnelType) \
    F(Obj, UMaterial, EnvMapTexture) \
    F(Float, EnvMapIntensity) \
    F(Float, EnvLightShinynessIntensity) \
    F(Float, EnvLightShinynessBlur) \
    F(Obj, UMaterial, ExtraTexture) \
    F(BitsBegin) \
    F(Bit, UseSelfIlumChannelR) \
    F(Bit, UseSpecularSizeChannelG) \
    F(Bit, UseFresnelChannelB) \
    F(Bit, UseShininessChannelA) \
    F(BitsEnd) \
    F(Float, SecMapScale) \
    F(BitsBegin) \
    F(Bit, UseSecMapOnDiffuse) \
    F(Bit, UseSecMapOnNormalMap) \
    F(Bit, UseSecMapOnExtra) \
    F(Bit, UseSecMapOnGlow) \
    F(BitsEnd)

#define FIELDS_URevPartMat(F) \
    F(Int, ParticleBlending) \
    F(Int, BlendBetweenAnimationFrame) \
    F(Int, RenderTwoSided) \
    F(Int, UseTFactor) \
    F(Obj, UMaterial, Material) \
    F(Int, AlphaTest) \
    F(Int, AlphaRef) \
    F(Int, ZTest) \
    F(Int, ZWrite) \
    F(Int, Wireframe) \
    F(BitsBegin) \
    F(Bit, IsSprite) \
    F(Bit, GlowParticle) \
    F(Bit, AcceptsProjectors) \
    F(BitsEnd) \
    F(Struct, FColor, GlowColor) \
    F(Int, NumProjectors) \
    F(StructN, FParticleProjectorInfo, Projectors, 8)

// A texture script draws (ScriptedTexture.h).
class UViewport;
class FScriptedRenderTarget;

#define FIELDS_UScriptedTexture(F) \
    F(Ptr, FScriptedRenderTarget, RenderTarget) \
    F(Obj, UViewport, RenderViewport) \
    F(Obj, AActor, Client) \
    F(Int, Revision) \
    F(Int, OldRevision) \
    F(Int, Invalid)
