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
