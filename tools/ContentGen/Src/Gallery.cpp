/*=============================================================================
    Gallery.cpp: the start map's gallery in the room's west half, behind
    the player start: boxes of the crate's mesh high up before the west
    wall, each skinned with one kind of material (texture modifiers,
    colours, blends, switches, shaders of several layers, cube maps, the
    console's other texel formats), and a row of sprites of each drawing
    style below them, a statue casting a shadow before them and a yellow
    one beside it that sways on two blended animation channels. Each
    piece is tagged "Shown", so that the client names it and the rectangle
    it drew ("Shown <Actor> <What>: ..."). A disc written with the gallery
    view (SetContentGalleryView) starts the player west of the door,
    looking west at the gallery.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "GCTex.h"
#include "ContentScripts.h"

#include <vector>

namespace
{
    UBOOL GGalleryView = 0;
    UBOOL GGalleryEffects = 0;

    // The shadow projector's class: it joins its level's shadow projectors
    // when play begins, as its package's script has it.
    const char* const GalleryShadowClass = "GalleryShadow";
    // The dancing statue's class: it sets its two animation channels going
    // when play begins.
    const char* const GalleryDancerClass = "GalleryDancer";
    // The screen effects of a disc written with them (SetContentGalleryEffects):
    // an actor setting the viewport's timed effects, and the west half's
    // zone info with its glow, alpha glow and god rays.
    const char* const GalleryEffectsClass = "GalleryEffects";
    const char* const GalleryEffectZoneClass = "GalleryEffectZone";
    // The ribbon on the floor before the gallery, laid by its script.
    const char* const GalleryRibbonClass = "GalleryRibbon";
    // The pool on the floor, struck once by its script, and the actor that
    // works the fountain's emitters through their natives.
    const char* const GalleryPoolClass = "GalleryPool";
    const char* const GalleryConductorClass = "GalleryConductor";
    // The box of the green tint, which its script makes see-through.
    const char* const GalleryFadedBoxClass = "GalleryFadedBox";

    // A material of Class named Name, its properties set; null when one fails.
    UMaterial* MakeMaterial(UObject* Outer, UClass* Class, const char* Name, const char* Properties)
    {
        UMaterial* const Material = ConstructObject<UMaterial>(Class, Outer, FName(Name, FNAME_Add), ObjectFlags_Public);
        return Material && SetContentProperties(Material, Properties) ? Material : nullptr;
    }

    // A 16 x 16 texture of the console's block-compressed format: its 4 x 4
    // blocks red and yellow, each in stripes of its two colours.
    UTexture* MakeCompressedTexture(UObject* Outer)
    {
        UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass(), Outer, FName("GalleryBlocks", FNAME_Add),
                                                            ObjectFlags_Public);
        if (!Texture)
            return nullptr;
        Texture->Format = TEXF_DXT1;
        Texture->Init(16, 16);
        BYTE Blocks[16 * 8];
        for (INT b = 0; b < 16; b++)
        {
            // Red (0xF800) and yellow (0xFFE0), little-endian, the rows alternating between them.
            const BYTE Block[8] = { 0x00, 0xF8, 0xE0, 0xFF, 0x00, 0x55, 0x00, 0x55 };
            appMemcpy(&Blocks[b * 8], Block, 8);
            if (b % 2)
                Exchange(Blocks[b * 8 + 4], Blocks[b * 8 + 5]);
        }
        TArray<BYTE>& Mip = Texture->Mips(0)->DataArray;
        return Mip.Num() >= (INT)sizeof(Blocks)
                       && GCTex::ConvertImageToDolphinFormat2(Mip.GetData(), 0, Blocks, (INT)sizeof(Blocks), 4, 4)
                   ? Texture : nullptr;
    }

    // A 16 x 16 texture of one intensity a texel, in diagonal bands; its
    // texels start on the GPU's 32-byte boundary wherever the load puts
    // them, so the array holds a boundary's worth more.
    UTexture* MakeIntensityTexture(UObject* Outer)
    {
        UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass(), Outer,
                                                            FName("GalleryBands", FNAME_Add), ObjectFlags_Public);
        if (!Texture)
            return nullptr;
        Texture->Format = TEXF_A8;
        Texture->Init(16, 16);
        BYTE Texels[16 * 16];
        for (INT Y = 0; Y < 16; Y++)
            for (INT X = 0; X < 16; X++)
                Texels[Y * 16 + X] = ((X + Y) / 4) % 2 ? 255 : 40;
        TArray<BYTE>& Mip = Texture->Mips(0)->DataArray;
        if (Mip.Num() < (INT)sizeof(Texels)
            || !GCTex::ConvertImageToDolphinFormat2(Mip.GetData(), 8, Texels, (INT)sizeof(Texels), 16, 16))
            return nullptr;
        Mip.AddZeroed(32);
        return Texture;
    }

    // A 32 x 32 texture of 32-bit texels in the GPU's layout: red and green
    // rise and fall in waves across it, about their middle value, blue and
    // alpha stay at it; as the screen deformation's offsets they bend the
    // picture in waves, and on a box it shows as soft bands of colour.
    UTexture* MakeWaveTexture(UObject* Outer)
    {
        UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass(), Outer,
                                                            FName("GalleryWaves", FNAME_Add), ObjectFlags_Public);
        if (!Texture)
            return nullptr;
        const INT Size = 32;
        Texture->Format = TEXF_RGBA8;
        Texture->Init(Size, Size);
        std::vector<BYTE> Texels(Size * Size * 4);
        for (INT Y = 0; Y < Size; Y++)
            for (INT X = 0; X < Size; X++)
            {
                BYTE* const T = &Texels[(Y * Size + X) * 4];
                T[0] = 128;
                T[1] = 255;
                T[2] = (BYTE)(128.f + 60.f * appSin(2.f * PI * (FLOAT)X / Size));
                T[3] = (BYTE)(128.f + 60.f * appCos(2.f * PI * (FLOAT)(X + Y) / Size));
            }
        TArray<BYTE>& Mip = Texture->Mips(0)->DataArray;
        return Mip.Num() >= (INT)Texels.size()
                       && GCTex::ConvertImageToDolphinFormat2(Mip.GetData(), 32, Texels.data(), (INT)Texels.size(),
                                                              Size, Size)
                   ? Texture : nullptr;
    }

    // A cube map whose six faces are the room's checker.
    UCubemap* MakeCubemap(UObject* Outer, UTexture* Face)
    {
        UCubemap* const Cube = ConstructObject<UCubemap>(UCubemap::StaticClass(), Outer, FName("GalleryCube", FNAME_Add),
                                                         ObjectFlags_Public);
        if (!Cube)
            return nullptr;
        for (UTexture*& Each : Cube->Faces)
            Each = Face;
        return Cube;
    }

    struct FGalleryMaterial
    {
        UClass* (*Class)();
        const char* Name;
        const char* Properties;
    };

    // The gallery's materials, made in this order (a later one may name an
    // earlier one), over the room's checker and stripes and the gallery's
    // own textures and cube map. The constant colours skin boxes of their
    // own and are the masks of two combiners.
    const FGalleryMaterial GalleryMaterials[] = {
        // Texture modifiers.
        { &UTexScaler::StaticClass, "GalleryScaled",
          "Material=Texture'testleve2.RoomChecker'|UScale=0.5|VScale=0.25|UOffset=4.0|VOffset=2.0" },
        { &UTexEnvMap::StaticClass, "GalleryCameraEnv", "Material=Texture'testleve2.RoomStripes'|EnvMapType=1" },
        { &UTexEnvMap::StaticClass, "GalleryWorldEnv",
          "Material=Texture'testleve2.RoomChecker'|EnvMapType=0|WorldSpaceScaleU=0.01|WorldSpaceScaleV=0.01" },
        { &UTexPannerTriggered::StaticClass, "GalleryPannedOnce",
          "Material=Texture'testleve2.RoomChecker'|PanDirection=(Yaw=16384)|PanRate=0.5|StopAfterPeriod=1.0|TriggeredTime=0.0" },
        { &UVariableTexPanner::StaticClass, "GalleryPanning",
          "Material=Texture'testleve2.RoomStripes'|PanDirection=(Yaw=8192)|PanRate=0.5" },
        { &UTexOscillatorTriggered::StaticClass, "GalleryWobbledOnce",
          "Material=Texture'testleve2.RoomChecker'|UOscillationRate=1.0|VOscillationRate=0.5|UOscillationAmplitude=0.2|"
          "VOscillationAmplitude=0.2|StopAfterPeriod=2.0|TriggeredTime=0.0" },
        { &UTexMatrix::StaticClass, "GallerySheared", "Material=Texture'testleve2.RoomStripes'" },
        // Colours, colour and opacity modifiers, a switch, a combiner, a blend.
        { &UConstantColor::StaticClass, "GalleryRed", "Color=(R=220,G=40,B=40,A=255)" },
        { &UFadeColor::StaticClass, "GalleryFading",
          "Color1=(R=40,G=220,B=40,A=255)|Color2=(R=40,G=40,B=220,A=255)|FadePeriod=0.5|ColorFadeType=1" },
        { &UCombiner::StaticClass, "GalleryRedMix",
          "CombineOperation=5|Material1=Texture'testleve2.RoomChecker'|Material2=Texture'testleve2.RoomStripes'|"
          "Mask=ConstantColor'testleve2.GalleryRed'" },
        { &UCombiner::StaticClass, "GalleryFadeMix",
          "CombineOperation=5|Material1=Texture'testleve2.RoomStripes'|Material2=Texture'testleve2.RoomChecker'|"
          "Mask=FadeColor'testleve2.GalleryFading'" },
        { &UColorModifier::StaticClass, "GalleryTinted",
          "Material=Texture'testleve2.RoomChecker'|Color=(R=64,G=255,B=64,A=255)|RenderTwoSided=True|AlphaBlend=True" },
        { &UOpacityModifier::StaticClass, "GalleryCutOut",
          "Material=Texture'testleve2.RoomChecker'|Opacity=Texture'testleve2.RoomStripes'" },
        { &UMaterialSwitch::StaticClass, "GallerySwitched",
          "Materials=(Texture'testleve2.RoomChecker',Texture'testleve2.RoomStripes')|Current=1|"
          "Material=Texture'testleve2.RoomStripes'" },
        { &UCombiner::StaticClass, "GalleryAdded",
          "CombineOperation=3|AlphaOperation=1|Material1=Texture'testleve2.RoomChecker'|"
          "Material2=Texture'testleve2.RoomStripes'|Modulate2X=True" },
        { &UFinalBlend::StaticClass, "GalleryAdditive",
          "Material=Texture'testleve2.RoomChecker'|FrameBufferBlending=3|TwoSided=True|AlphaTest=True|AlphaRef=16" },
        // Shaders of several layers.
        { &UShader::StaticClass, "GalleryGlowing",
          "Diffuse=Texture'testleve2.RoomChecker'|SelfIllumination=Texture'testleve2.RoomStripes'|"
          "SelfIlluminationMask=Texture'testleve2.RoomStripes'|Specular=TexEnvMap'testleve2.GalleryCameraEnv'|"
          "SpecularityMask=Texture'testleve2.RoomChecker'" },
        { &UShader::StaticClass, "GalleryGlass",
          "Diffuse=Texture'testleve2.RoomChecker'|Opacity=Texture'testleve2.RoomStripes'|"
          "Specular=Cubemap'testleve2.GalleryCube'|SelfIllumination=Texture'testleve2.RoomStripes'|"
          "SelfIlluminationMask=Texture'testleve2.RoomChecker'|OutputBlending=0" },
        { &UShader::StaticClass, "GalleryLamp", "SelfIllumination=Texture'testleve2.GalleryBlocks'|TwoSided=True" },
        // Materials of the level's extra passes, which outside them draw
        // their base: a glow tinted orange (through a colour modifier of its
        // own, made again when the map loads), one glowing through the
        // frame buffer's alpha mask, a refraction (over an additive blend
        // with the screen effects: a translucent surface, which the
        // refraction pass draws again; on the GPU stand-in that pass costs
        // a frame several times the console's, so the start map's other
        // runs go without it).
        { &UGlowMaterial::StaticClass, "GalleryGlow",
          "BaseMaterial=Texture'testleve2.RoomStripes'|GlowMaterial=Texture'testleve2.RoomChecker'|"
          "GlowColor=(R=255,G=160,B=40,A=255)" },
        { &UGlowMaterial::StaticClass, "GalleryAlphaGlow",
          "BaseMaterial=Texture'testleve2.RoomChecker'|AlphaGlow=True|Unlit=True|GlowColor=(R=255,G=255,B=255,A=255)" },
        { &URefractMaterial::StaticClass, "GalleryRefract",
          "BaseMaterial=Texture'testleve2.RoomChecker'|RefractMaterial=Texture'testleve2.RoomStripes'" },
        // The stripes over the checker where the stripes' alpha is low.
        { &UCombiner::StaticClass, "GalleryInverted",
          "CombineOperation=5|Material1=Texture'testleve2.RoomChecker'|Material2=Texture'testleve2.RoomStripes'|"
          "Mask=Texture'testleve2.RoomStripes'|InvertMask=True" },
        // A texture script would draw at run time: the console cannot draw
        // into a texture, so it is marked invalid on its first use and its
        // box draws without it.
        { &UScriptedTexture::StaticClass, "GalleryScripted", "USize=32|VSize=32|UClamp=32|VClamp=32" },
        // Two more texture modifiers: the stripes swinging about their
        // middle to and fro, and the checker stretching along u while it
        // jumps along v now and then.
        { &UTexRotator::StaticClass, "GallerySwinging",
          "Material=Texture'testleve2.RoomStripes'|TexRotationType=2|OscillationRate=(Yaw=40000)|"
          "OscillationAmplitude=(Yaw=6000)|UOffset=8.0|VOffset=8.0" },
        { &UTexOscillator::StaticClass, "GalleryStretching",
          "Material=Texture'testleve2.RoomChecker'|UOscillationType=1|VOscillationType=3|UOscillationRate=1.0|"
          "VOscillationRate=2.0|UOscillationAmplitude=0.3|VOscillationAmplitude=0.25" },
    };

    // The pieces: boxes in three rows 150 apart, eleven to a row 120 apart,
    // 900 units west of the gallery view's start; the boxes' skins in the
    // table's order, then the textures and the cube map of their own.
    const FLOAT GalleryX = -1500.0f, GalleryRowZ[3] = { 430.0f, 280.0f, 130.0f };
    const FLOAT GalleryColumnY = -600.0f, GalleryColumnStep = 120.0f;
    const INT GalleryColumns = 11;
    // A box of the crate's mesh turned an eighth, so that two of its sides
    // show, that nothing meets, not even the physics kit.
    // It takes the dynamic lights that reach it.
    const char* const GalleryBoxProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|Rotation=(Yaw=8192)|bCollideActors=False|"
        "bBlockActors=False|bBlockPlayers=False|bBlockKarma=False|bUseDynamicLights=True";
    // The gallery's lights, dynamic, coloured and reaching the boxes only:
    // a red one flickering at the right end, a green spot alternating on
    // and off at the left end, and a blue one from above fading with its life.
    const char* const GalleryLights[] = {
        "LightType=4|LightPeriod=128|LightBrightness=255.0|LightHue=0|LightSaturation=0|LightRadius=12.0|"
        "bDynamicLight=True",
        "LightType=5|LightEffect=1|LightCone=64|Rotation=(Yaw=32768)|LightBrightness=255.0|LightHue=80|"
        "LightSaturation=0|LightRadius=12.0|bDynamicLight=True",
        "LightType=7|LifeSpan=0.0|LightBrightness=255.0|LightHue=160|LightSaturation=0|LightRadius=12.0|"
        "bDynamicLight=True",
    };
    const FVector GalleryLightPlaces[ARRAY_COUNT(GalleryLights)] = {
        FVector(-1350.0f, -500.0f, 300.0f), FVector(-1300.0f, 500.0f, 300.0f), FVector(-1400.0f, 0.0f, 500.0f),
    };
    // The sprites below them, one of each style but the default, eight times the stripes' size.
    const BYTE GallerySpriteStyles[] = { 1, 2, 3, 4, 5, 6 };
    const FLOAT GallerySpriteZ = 40.0f;
    // Sprites drawn straight with the gallery's materials, nearer and in a
    // row of their own: a sprite's material is set immediately, not
    // recorded, and sized by the material.
    const char* const GalleryMaterialSprites[] = {
        "Combiner'testleve2.GalleryAdded'", "ColorModifier'testleve2.GalleryTinted'",
        "GlowMaterial'testleve2.GalleryGlow'", "RefractMaterial'testleve2.GalleryRefract'",
        "Shader'testleve2.GalleryGlass'", "Shader'testleve2.GalleryGlowing'", "Combiner'testleve2.GalleryInverted'",
        "TexEnvMap'testleve2.GalleryCameraEnv'",
    };
    const FLOAT GalleryMaterialSpriteX = -1300.0f, GalleryMaterialSpriteZ = 75.0f;
    const char* const GalleryPoolProperties =
        "DrawType=12|FluidGridSpacing=20.0|FluidXSize=10|FluidYSize=10|FluidHeightScale=1.0|FluidSpeed=170.0|"
        "FluidTimeScale=1.0|FluidDamping=0.5|UpdateRate=30.0|UTiles=1.0|VTiles=1.0|"
        "FluidColor=(R=255,G=255,B=255,A=255)|Skins=(FadeColor'testleve2.GalleryFading')|Tag=Shown|"
        "bCollideActors=False|bBlockActors=False|bBlockPlayers=False";
    // The effects disc's west zone: the level's ambient light, glow of the
    // glowing pieces, the alpha glow's mask with a blue border, god rays
    // from above the view, and a strong contrast under a warm and cold tint.
    const char* const GalleryEffectZoneProperties =
        "AmbientBrightness=96|AmbientSaturation=255|GlowIntensity=0.8|GlowAddPass=True|AlphaGlow=True|"
        "AlphaGlowIntensity=0.6|AlphaGlowBorderIntensity=0.5|"
        "AlphaGlowBorderColor=(R=60,G=90,B=255,A=255)|GodsRay=True|GodsRayIntensity=1.0|"
        "GodsRayDirection=(X=-0.5,Y=-0.2,Z=0.8)|bScreenContrast=True|ScreenContrastIntensity=0.7|"
        "ScreenContrastOffset=0.2|bScreenColor=True|ScreenColorUp=(R=170,G=140,B=110,A=255)|"
        "ScreenColorDown=(R=110,G=140,B=170,A=255)";
}

// GalleryShadow: a shadow projector whose PostBeginPlay calls the by-name
// native RegisterShadow(), which the declaration here names.
void MakeGalleryShadowClass()
{
    using namespace ContentScript;
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, GalleryShadowClass))
        return;
    FFunctionBuilder Declaration(AActor::StaticClass(), "RegisterShadow", FunctionFlags_Native,
                                 FieldFlags | ObjectFlags_Native);
    UFunction* const RegisterShadow = Declaration.Finish();
    UClass* const Shadow = MakeScriptClass(Package, GalleryShadowClass, AShadowProjector::StaticClass());
    FFunctionBuilder F(Shadow, "PostBeginPlay", 0);
    UFunction* const Function = F.Finish();
    FScriptAssembler A;
    A.Final(RegisterShadow).EndParms();
    A.Return().Nothing();
    A.Into(Function);
    Shadow->ProbeMask |= ProbeBit(NAME_PostBeginPlay);
    // Shadow projectors are made in play; this one is placed, and saved with its map.
    Shadow->ClassFlags &= ~ClassFlags_Transient;
}

// GalleryDancer: a statue of the character whose PostBeginPlay plays its
// sway on two channels: looped on the base channel, then sped up three
// times; once more on a second channel from the pelvis up, blended in at
// half and raised to full over two seconds, so that its upper half sways
// out of step with its base.
void MakeGalleryDancerClass()
{
    using namespace ContentScript;
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, GalleryDancerClass))
        return;
    UFunction* BlendParams = FindField<UFunction>(AActor::StaticClass(), "AnimBlendParams");
    if (!BlendParams)
    {
        FFunctionBuilder Declaration(AActor::StaticClass(), "AnimBlendParams", FunctionFlags_Native);
        Declaration.Add<UIntProperty>("Stage", In);
        Declaration.Add<UFloatProperty>("BlendAlpha", Optional);
        Declaration.Add<UFloatProperty>("InTime", Optional);
        Declaration.Add<UFloatProperty>("OutTime", Optional);
        Declaration.Add<UNameProperty>("BoneName", Optional);
        Declaration.Add<UBoolProperty>("bGlobalPose", Optional);
        BlendParams = Declaration.Finish();
    }
    UFunction* const SetAnimRate = DeclareNative(AActor::StaticClass(), "SetAnimRate", { { "Rate", 'f' }, { "Channel", 'i' } });
    UFunction* const BlendToAlpha = DeclareNative(AActor::StaticClass(), "AnimBlendToAlpha",
                                                  { { "Stage", 'i' }, { "TargetAlpha", 'f' }, { "TimeInterval", 'f' } });
    const INT N_PlayAnim = AActorNatives::PlayAnim, N_LoopAnim = AActorNatives::LoopAnim;
    UClass* const Dancer = MakeScriptClass(Package, GalleryDancerClass, ADecoration::StaticClass());
    const std::vector<UStrProperty*> Verdicts = AddVerdicts(Dancer, { "DancerLoopsSway", "DancerBlendsSway" });
    FFunctionBuilder F(Dancer, "PostBeginPlay", 0);
    UFunction* const Function = F.Finish();
    FScriptAssembler A;
    // Its mesh has the sequence, so both channels start it.
    GiveVerdict(A, Verdicts[0], { [&](FScriptAssembler& S) {
        S.Native(N_LoopAnim).NameConst("Sway").FloatConst(1.f).FloatConst(0.f).IntZero().EndParms(); } },
        "it loops its sway", "it could not loop its sway");
    A.Final(SetAnimRate).FloatConst(3.f).IntZero().EndParms();
    A.Final(BlendParams).IntOne().FloatConst(0.5f).FloatConst(0.f).FloatConst(0.f).NameConst("Pelvis").False().EndParms();
    GiveVerdict(A, Verdicts[1], { [&](FScriptAssembler& S) {
        S.Native(N_PlayAnim).NameConst("Sway").FloatConst(0.5f).FloatConst(0.f).IntOne().EndParms(); } },
        "it plays its sway on its blend channel", "it could not play its sway on its blend channel");
    A.Final(BlendToAlpha).IntOne().FloatConst(1.f).FloatConst(2.f).EndParms();
    A.Return().Nothing();
    A.Into(Function);
    Dancer->ProbeMask |= ProbeBit(NAME_PostBeginPlay);
}

namespace
{
    template<class T> T* ScriptProperty(UClass* Class, const char* Name)
    {
        return ContentScript::NewField<T>(Class, Name);
    }

    UStructProperty* StructProperty(UClass* Class, const char* Name, UStruct* Struct)
    {
        UStructProperty* const Property = ScriptProperty<UStructProperty>(Class, Name);
        Property->Struct = Struct;
        return Property;
    }
}

// GalleryEffects: an actor of no shape whose PostBeginPlay sets the first
// viewport's timed screen effects: its texture as the screen deformation's
// offsets in two layers, each scaled, scrolled and turning, brought in over
// a second; a gaussian blur at once; a slight radial blur over half a
// second; and a sharpen value, which the effects keep without drawing.
void MakeGalleryEffectsClass()
{
    using namespace ContentScript;
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, GalleryEffectsClass))
        return;
    UClass* const Actor = AActor::StaticClass();
    const auto Intensity = [&](const char* Name) {
        return DeclareNative(Actor, Name, { { "Intensity", 'f' }, { "FadeTime", 'f' }, { "ViewportInd", 'i' } });
    };
    UFunction* const Sharpen = Intensity("SetSharpenEffect");
    UFunction* const Radial = Intensity("SetRadialBlurEffect");
    UFunction* const Gaussian = Intensity("SetGaussianBlurEffect");
    UFunction* const Deform = Intensity("SetScreenDeformEffect");
    UFunction* DeformTexture = FindField<UFunction>(Actor, "SetScreenDeformTexture");
    if (!DeformTexture)
    {
        FFunctionBuilder F(Actor, "SetScreenDeformTexture", FunctionFlags_Native);
        F.AddObject("RefractTexture", UObject::StaticClass(), In);
        F.Add<UIntProperty>("NbLayer", In);
        F.Add<UIntProperty>("ViewportInd", In);
        DeformTexture = F.Finish();
    }
    const auto LayerVectors = [&](const char* Name) {
        if (UFunction* const Declared = FindField<UFunction>(Actor, Name))
            return Declared;
        FFunctionBuilder F(Actor, Name, FunctionFlags_Native);
        for (const char* Layer : { "Layer0", "Layer1", "Layer2" })
            F.Add<UStructProperty>(Layer, In)->Struct = TNativeStruct<FVector>::Get();
        F.Add<UIntProperty>("ViewportInd", In);
        return F.Finish();
    };
    UFunction* const DeformScale = LayerVectors("SetScreenDeformScale");
    UFunction* const DeformScroll = LayerVectors("SetScreenDeformScroll");
    UFunction* const DeformRotation =
        DeclareNative(Actor, "SetScreenDeformRotation", { { "LayerRotation0", 'f' }, { "LayerRotation1", 'f' },
                                                          { "LayerRotation2", 'f' }, { "PixelDeformRotation", 'f' },
                                                          { "ViewportInd", 'i' } });

    UClass* const Effects = MakeScriptClass(Package, GalleryEffectsClass, AInfo::StaticClass());
    UObjectProperty* const Texture = ScriptProperty<UObjectProperty>(Effects, "DeformTexture");
    Texture->PropertyClass = UTexture::StaticClass();
    AddFields(Effects, { Texture });
    FFunctionBuilder F(Effects, "PostBeginPlay", 0);
    UFunction* const Function = F.Finish();
    FScriptAssembler A;
    A.Final(DeformTexture).Instance(Texture).IntConst(2).IntZero().EndParms();
    A.Final(DeformScale).VectorConst(2.f, 2.f, 0.f).VectorConst(3.f, 1.5f, 0.f).VectorConst(1.f, 1.f, 0.f).IntZero()
        .EndParms();
    A.Final(DeformScroll).VectorConst(0.2f, 0.f, 0.f).VectorConst(0.f, -0.3f, 0.f).VectorConst(0.1f, 0.1f, 0.f).IntZero()
        .EndParms();
    A.Final(DeformRotation).FloatConst(20.f).FloatConst(-30.f).FloatConst(0.f).FloatConst(45.f).IntZero().EndParms();
    A.Final(Deform).FloatConst(0.8f).FloatConst(1.f).IntZero().EndParms();
    A.Final(Gaussian).FloatConst(0.4f).FloatConst(0.f).IntZero().EndParms();
    A.Final(Radial).FloatConst(0.05f).FloatConst(0.5f).IntZero().EndParms();
    A.Final(Sharpen).FloatConst(0.8f).FloatConst(0.5f).IntZero().EndParms();
    A.Return().Nothing();
    A.Into(Function);
    Effects->ProbeMask |= ProbeBit(NAME_PostBeginPlay);
    Effects->ClassFlags &= ~ClassFlags_Transient;

    // GalleryRibbon: a ribbon trail whose PostBeginPlay lays it along the
    // floor before the gallery through the trail's natives, east to west
    // (right to left as the gallery view sees it): two plain sections, one
    // eased in over four steps, a cut, then a section after the cut, one
    // more eased in and a last plain one.
    UClass* const Trail = ATrail::StaticClass();
    const auto TrailNative = [&](const char* Name, UBOOL bSection, UBOOL bSteps) {
        if (UFunction* const Declared = FindField<UFunction>(Trail, Name))
            return Declared;
        FFunctionBuilder D(Trail, Name, FunctionFlags_Native);
        if (bSection)
            for (const char* Edge : { "V0", "V1" })
                D.Add<UStructProperty>(Edge, In)->Struct = TNativeStruct<FVector>::Get();
        if (bSteps)
            D.Add<UIntProperty>("Steps", In);
        return D.Finish();
    };
    UFunction* const Init = TrailNative("Init", 0, 0);
    UFunction* const AddSection = TrailNative("AddSection", 1, 0);
    UFunction* const AddSmoothSection = TrailNative("AddSmoothSection", 1, 1);
    UFunction* const AddCut = TrailNative("AddCut", 0, 0);
    UClass* const Ribbon = MakeScriptClass(Package, GalleryRibbonClass, Trail);
    FFunctionBuilder R(Ribbon, "PostBeginPlay", 0);
    UFunction* const Lay = R.Finish();
    FScriptAssembler B;
    const FLOAT X = -950.f;
    const auto Section = [&](UFunction* Native, FLOAT Y, FLOAT Z) -> FScriptAssembler& {
        return B.Final(Native).VectorConst(X, Y, Z + 8.f).VectorConst(X, Y, Z - 8.f);
    };
    B.Final(Init).EndParms();
    Section(AddSection, 320.f, 12.f).EndParms();
    Section(AddSection, 250.f, 20.f).EndParms();
    Section(AddSmoothSection, 130.f, 10.f).IntConst(4).EndParms();
    B.Final(AddCut).EndParms();
    Section(AddSection, 10.f, 16.f).EndParms();
    Section(AddSmoothSection, -150.f, 24.f).IntConst(4).EndParms();
    Section(AddSection, -320.f, 12.f).EndParms();
    B.Return().Nothing();
    B.Into(Lay);
    Ribbon->ProbeMask |= ProbeBit(NAME_PostBeginPlay);
    Ribbon->ClassFlags &= ~ClassFlags_Transient;

    // GalleryPool: a fluid surface whose PostBeginPlay strikes it once
    // near its middle, a ring of ripples spreading from there.
    UClass* const Fluid = AFluidSurfaceInfo::StaticClass();
    UFunction* Pling = FindField<UFunction>(Fluid, "Pling");
    if (!Pling)
    {
        FFunctionBuilder D(Fluid, "Pling", FunctionFlags_Native);
        D.Add<UStructProperty>("Position", In)->Struct = TNativeStruct<FVector>::Get();
        D.Add<UFloatProperty>("Strength", In);
        D.Add<UFloatProperty>("Radius", Optional);
        Pling = D.Finish();
    }
    UClass* const Pool = MakeScriptClass(Package, GalleryPoolClass, Fluid);
    FFunctionBuilder P(Pool, "PostBeginPlay", 0);
    UFunction* const Strike = P.Finish();
    FScriptAssembler S;
    S.Final(Pling).VectorConst(-1140.f, -330.f, 4.f).FloatConst(-600.f).FloatConst(50.f).EndParms();
    S.Return().Nothing();
    S.Into(Strike);
    Pool->ProbeMask |= ProbeBit(NAME_PostBeginPlay);
    Pool->ClassFlags &= ~ClassFlags_Transient;

    // GalleryConductor: an actor of no shape holding four of the fountain's
    // emitters and two materials of the console's own kinds, whose
    // PostBeginPlay sizes the emitters by the materials' sizes (16 texels
    // each way): the puffs and the riders hold that many, that many
    // checker puffs go at once; then it triggers the puffs and starts the
    // halo afresh.
    UClass* const Particles = UParticleEmitter::StaticClass();
    UFunction* const SetMax = DeclareNative(Particles, "SetMaxParticles", { { "Max", 'i' } });
    UFunction* const SpawnNow = DeclareNative(Particles, "SpawnParticle", { { "Amount", 'i' } });
    UFunction* const Trigger = DeclareNative(Particles, "Trigger", {});
    UFunction* const Restart = DeclareNative(Particles, "Reset", {});
    UClass* const Conductor = MakeScriptClass(Package, GalleryConductorClass, AInfo::StaticClass());
    UFunction* const USize = DeclareNative(UMaterial::StaticClass(), "MaterialUSize", { { "ReturnValue", 'i' } });
    UFunction* const VSize = DeclareNative(UMaterial::StaticClass(), "MaterialVSize", { { "ReturnValue", 'i' } });
    UObjectProperty* Held[6] = {};
    const char* const HeldNames[6] = { "Puffs", "Landings", "Riders", "Halo", "Standard", "Coords" };
    for (INT i = 0; i < 6; i++)
    {
        Held[i] = ScriptProperty<UObjectProperty>(Conductor, HeldNames[i]);
        Held[i]->PropertyClass = i < 4 ? Particles : UMaterial::StaticClass();
    }
    AddFields(Conductor, { Held[0], Held[1], Held[2], Held[3], Held[4], Held[5] });
    FFunctionBuilder C(Conductor, "PostBeginPlay", 0);
    UFunction* const Conduct = C.Finish();
    FScriptAssembler K;
    // Material.MaterialUSize() or MaterialVSize(), an int argument.
    const auto SizeOf = [&](UObjectProperty* Material, UFunction* Size, const char* End) -> FScriptAssembler& {
        return K.Context().Instance(Material).ContextMember(End, sizeof(INT)).Final(Size).EndParms().Label(End);
    };
    K.Context().Instance(Held[0]).ContextMember("PuffsMax", 0).Final(SetMax);
    SizeOf(Held[4], VSize, "StandardV").EndParms().Label("PuffsMax");
    K.Context().Instance(Held[2]).ContextMember("Riders", 0).Final(SetMax);
    SizeOf(Held[4], USize, "StandardU").EndParms().Label("Riders");
    K.Context().Instance(Held[1]).ContextMember("Landings", 0).Final(SpawnNow);
    SizeOf(Held[5], VSize, "CoordsV").EndParms().Label("Landings");
    K.Context().Instance(Held[3]).ContextMember("HaloMax", 0).Final(SetMax);
    SizeOf(Held[5], USize, "CoordsU").EndParms().Label("HaloMax");
    K.Context().Instance(Held[0]).ContextMember("Puffs", 0).Final(Trigger).EndParms().Label("Puffs");
    K.Context().Instance(Held[3]).ContextMember("Halo", 0).Final(Restart).EndParms().Label("Halo");
    K.Return().Nothing();
    K.Into(Conduct);
    Conductor->ProbeMask |= ProbeBit(NAME_PostBeginPlay);
    Conductor->ClassFlags &= ~ClassFlags_Transient;

    // GalleryFadedBox: a box whose PostBeginPlay sets the alpha of its
    // skin's colour modifier to 96, so that it and everything else drawn
    // in that tint shows what is behind it.
    UFunction* const SkinAlpha = DeclareNative(Actor, "SetSkinAlpha", { { "Alpha", 'y' } });
    UClass* const Faded = MakeScriptClass(Package, GalleryFadedBoxClass, AStaticMeshActor::StaticClass());
    FFunctionBuilder FB(Faded, "PostBeginPlay", 0);
    UFunction* const Fade = FB.Finish();
    FScriptAssembler FA;
    FA.Final(SkinAlpha).ByteConst(96).EndParms();
    FA.Return().Nothing();
    FA.Into(Fade);
    Faded->ProbeMask |= ProbeBit(NAME_PostBeginPlay);
    Faded->ClassFlags &= ~ClassFlags_Transient;

    // The zone info: the values the renderer reads of a zone's glow and god rays.
    UClass* const Zone = MakeScriptClass(Package, GalleryEffectZoneClass, AZoneInfo::StaticClass());
    UStruct* const Color = TNativeStruct<FColor>::Get();
    AddFields(Zone, {
        ScriptProperty<UFloatProperty>(Zone, "GlowIntensity"), ScriptProperty<UBoolProperty>(Zone, "GlowAddPass"),
        ScriptProperty<UBoolProperty>(Zone, "AlphaGlow"), ScriptProperty<UFloatProperty>(Zone, "AlphaGlowIntensity"),
        ScriptProperty<UFloatProperty>(Zone, "AlphaGlowBorderIntensity"),
        StructProperty(Zone, "AlphaGlowBorderColor", Color), ScriptProperty<UBoolProperty>(Zone, "GodsRay"),
        ScriptProperty<UFloatProperty>(Zone, "GodsRayIntensity"),
        StructProperty(Zone, "GodsRayDirection", TNativeStruct<FVector>::Get()),
        ScriptProperty<UBoolProperty>(Zone, "bScreenContrast"), ScriptProperty<UFloatProperty>(Zone, "ScreenContrastIntensity"),
        ScriptProperty<UFloatProperty>(Zone, "ScreenContrastOffset"), ScriptProperty<UBoolProperty>(Zone, "bScreenColor"),
        StructProperty(Zone, "ScreenColorUp", Color), StructProperty(Zone, "ScreenColorDown", Color),
    });
}

namespace
{
    const INT DancerKeys = 4;

    // The dancer's sway over four keys: the pelvis leans 0.4 radian either
    // way about the X axis (across the gallery view) and back, the head
    // twice as far on top of it; the root stands still.
    AnalogTrackDataComplete SwayKeys(INT Bone)
    {
        const FLOAT Lean[DancerKeys] = { 0.f, 1.f, 0.f, -1.f };
        AnalogTrackDataComplete Keys;
        for (INT k = 0; k < DancerKeys; k++)
        {
            const FLOAT Half = 0.2f * (FLOAT)Bone * Lean[k];
            Keys.KeyTime.AddItem((WORD)k);
            Keys.KeyQuat.AddItem(FQuat32(FQuat(appSin(Half), 0.f, 0.f, appCos(Half))));
        }
        Keys.KeyPos.AddItem(FVector(0.f, 0.f, Bone ? 32.f : 0.f));
        return Keys;
    }

    // The dancer's mesh, the character's pyramid in yellow, whose default
    // animation set holds its one sequence "Sway".
    USkeletalMesh* MakeDancerMesh(UPackage* Package)
    {
        const FSkeletalMeshShape Shape = CharacterShape();
        USkeletalMesh* const Mesh = BuildSkeletalMesh(Package, "GalleryDancer", Shape, "GalleryDancerSkin",
                                                      FColor(230, 200, 40));
        UMeshAnimation* const Set = Mesh ? ConstructObject<UMeshAnimation>(
                                               UMeshAnimation::StaticClass(), Package, FName("GalleryDancerMoves", FNAME_Add),
                                               ObjectFlags_Public | ObjectFlags_Standalone)
                                         : nullptr;
        if (!Set)
            return nullptr;
        for (size_t i = 0; i < Shape.Bones.size(); i++)
            Set->RefBones.AddItem(FNamedBone{ FName(Shape.Bones[i].Name, FNAME_Add), 0, Shape.Bones[i].Parent });
        FMeshAnimSeq Sway;
        Sway.Name = FName("Sway", FNAME_Add);
        Sway.NumFrames = DancerKeys;
        Sway.Rate = 1.f;
        Set->AnimSeqs.AddItem(Sway);
        MotionChunk* const Move = new MotionChunk;
        Move->TrackTime = (FLOAT)DancerKeys;
        for (INT b = 0; b < (INT)Shape.Bones.size(); b++)
        {
            Move->AnimTracks.AddItem(new AnalogTrack);
            Move->AnimTracks(b)->m_poTrackData = new AnalogTrackDataComplete(SwayKeys(b));
            Move->AnimTrackIndexesToAnimRefBoneIndexes.AddItem(b);
        }
        Set->Moves.AddItem(Move);
        Mesh->DefaultAnim = Set;
        return Mesh;
    }

}

UBOOL WriteGalleryDancer(std::vector<FContentFile>& Written)
{
    UPackage* const Package = UObject::CreatePackage(nullptr, "GalleryDancer");
    Package->PackageFlags |= 0x100;     // its skin's texels already in the console's layout
    USkeletalMesh* const Mesh = MakeDancerMesh(Package);
    return Mesh && SaveContentAsset(Package, Mesh, Written);
}

namespace
{
    // The gallery's fountain: puffs thrown up from a ball's surface that
    // fall back, bounce on the floor, grow, turn from red to blue, slow
    // down, spin and circle as they live, each drawn from one quarter of
    // the stripes; each spawns a small checker puff in the fountain's
    // second emitter where it hits the floor.
    const char* const FountainProperties =
        "MaxParticles=12|InitialParticlesPerSecond=6.0|ParticlesPerSecond=6.0|LifetimeRange=(Min=2.0,Max=2.0)|"
        "StartLocationShape=1|SphereRadiusRange=(Min=20.0,Max=30.0)|StartVelocityRange=(Z=(Min=150.0,Max=200.0))|"
        "Acceleration=(Z=-400.0)|UseCollision=True|DampingFactorRange=(X=(Min=0.5,Max=0.5),Y=(Min=0.5,Max=0.5),"
        "Z=(Min=0.5,Max=0.5))|StartSizeRange=(X=(Min=20.0,Max=20.0),Y=(Min=20.0,Max=20.0),Z=(Min=20.0,Max=20.0))|"
        "UseSizeScale=True|SizeScale=((Time=0.0,Scale=0.5),(Time=1.0,Scale=2.0))|"
        "UseColorScale=True|ColorScale=((Time=0.0,Color=(R=255,G=0,B=0,A=255)),(Time=1.0,Color=(R=0,G=0,B=255,A=255)))|"
        "UseRevolution=True|RevolutionsPerSecondRange=(Z=(Min=0.5,Max=0.5))|UseRevolutionScale=True|"
        "RevolutionScale=((Time=0.0,Scale=(X=1.0,Y=1.0,Z=1.0)),(Time=1.0,Scale=(X=2.0,Y=2.0,Z=2.0)))|"
        "UseVelocityScale=True|VelocityScale=((Time=0.0,Scale=(X=1.0,Y=1.0,Z=1.0)),(Time=1.0,Scale=(X=0.5,Y=0.5,Z=0.5)))|"
        "SpinParticles=True|SpinsPerSecondRange=(X=(Min=0.5,Max=0.5))|TextureUSubdivisions=2|TextureVSubdivisions=2|"
        "UseRandomSubdivision=True|SpawnFromOtherEmitter=1|SpawnAmount=1|Texture=Texture'testleve2.RoomStripes'";
    const char* const FountainSparkProperties =
        "MaxParticles=24|InitialParticlesPerSecond=0.0|ParticlesPerSecond=0.0|RespawnDeadParticles=False|"
        "LifetimeRange=(Min=1.0,Max=1.0)|StartSizeRange=(X=(Min=10.0,Max=10.0),Y=(Min=10.0,Max=10.0),"
        "Z=(Min=10.0,Max=10.0))|Texture=Texture'testleve2.RoomChecker'";

    // And a column of crackle rising from it, 150 units long by the beam's
    // size every frame, its noise twice as wild half way up and calming
    // towards its end; at every draw (no time between its dynamic noise)
    // the fifth point alone climbs 1 unit up the path rebuilt that frame.
    const char* const FountainBeamProperties =
        "MaxParticles=2|InitialParticlesPerSecond=2.0|ParticlesPerSecond=0.2|LifetimeRange=(Min=10.0,Max=10.0)|"
        "DynamicHFNoiseRange=(Z=(Min=1.0,Max=1.0))|DynamicHFNoisePointsRange=(Min=3.0,Max=5.0)|"
        "DetermineEndPointBy=6|BeamDistanceRange=(Min=150.0,Max=150.0)|StartVelocityRange=(Z=(Min=1.0,Max=1.0))|"
        "StartSizeRange=(X=(Min=8.0,Max=8.0),Y=(Min=1.0,Max=1.0),Z=(Min=8.0,Max=8.0))|HighFrequencyPoints=8|"
        "LowFrequencyPoints=3|BranchEmitter=-1|HighFrequencyNoiseRange=(X=(Min=-6.0,Max=6.0),Y=(Min=-6.0,Max=6.0))|"
        "UseHighFrequencyScale=True|HFScaleFactors=((NoiseScale=(X=2.0,Y=2.0,Z=2.0),KeyPosition=0.5),"
        "(NoiseScale=(X=0.5,Y=0.5,Z=0.5),KeyPosition=1.0))|Texture=Texture'testleve2.RoomChecker'";

    // Beside the crackle, dim sparks that ride the puffs: each starts where
    // a puff is, in the fountain's frame turned a quarter about Z, flies
    // out along it and plays the stripes' four quarters twice over its
    // life, blending from frame to frame at half brightness; the fountain
    // has been going a while when the level starts.
    const char* const FountainRiderProperties =
        "MaxParticles=8|InitialParticlesPerSecond=4.0|ParticlesPerSecond=4.0|LifetimeRange=(Min=1.5,Max=1.5)|"
        "AddLocationFromOtherEmitter=0|UseRotationFrom=1|RotationOffset=(Yaw=16384)|"
        "StartVelocityRange=(X=(Min=40.0,Max=60.0))|ColorMultiplierRange=(X=(Min=0.5,Max=0.5),Y=(Min=0.5,Max=0.5),"
        "Z=(Min=0.5,Max=0.5))|WarmupTicksPerSecond=10.0|RelativeWarmupTime=1.0|AnimationUSubdivisions=2|"
        "AnimationVSubdivisions=2|BlendBetweenAnimationFrame=True|AnimationRepeat=2.0|TextureUSubdivisions=2|"
        "TextureVSubdivisions=2|UseRandomSubdivision=True|"
        "StartSizeRange=(X=(Min=14.0,Max=14.0),Y=(Min=14.0,Max=14.0),Z=(Min=14.0,Max=14.0))|"
        "Texture=Texture'testleve2.RoomStripes'";
    // And a halo that stays on the dancer's head, wherever its sway takes it.
    const char* const DancerHaloProperties =
        "MaxParticles=1|InitialParticlesPerSecond=10.0|ParticlesPerSecond=1.0|LifetimeRange=(Min=100.0,Max=100.0)|"
        "UseSkeletalLocationAs=2|BoneAttach=Head|"
        "StartSizeRange=(X=(Min=12.0,Max=12.0),Y=(Min=12.0,Max=12.0),Z=(Min=12.0,Max=12.0))|"
        "Texture=Texture'testleve2.RoomChecker'";

    // A particle emitter of Class and these properties added to Emitter's list.
    UBOOL AddEmitter(AEmitter* Emitter, UClass* Class, const char* Properties)
    {
        UParticleEmitter* const Particles = ConstructObject<UParticleEmitter>(
            Class, Emitter->GetOuter(), NAME_None, ObjectFlags_Transactional);
        if (!Particles || !SetContentProperties(Particles, Properties))
            return 0;
        Emitter->Emitters.AddItem(Particles);
        return 1;
    }
}

void SetContentGalleryView(UBOOL bGalleryView)
{
    GGalleryView = bGalleryView;
}

void SetContentGalleryEffects(UBOOL bEffects)
{
    GGalleryEffects = bEffects;
}

UBOOL AddGallery(UPackage* Package, ULevel* Level)
{
    UTexture* const Checker = FindObject<UTexture>(Package, "RoomChecker");
    UTexture* const Blocks = MakeCompressedTexture(Package);
    UTexture* const Bands = MakeIntensityTexture(Package);
    UTexture* const Waves = MakeWaveTexture(Package);
    UCubemap* const Cube = Checker ? MakeCubemap(Package, Checker) : nullptr;
    if (!Checker || !Blocks || !Bands || !Waves || !Cube)
        return 0;
    std::vector<UMaterial*> Skins;
    for (const FGalleryMaterial& Row : GalleryMaterials)
    {
        UMaterial* const Material = MakeMaterial(Package, Row.Class(), Row.Name, Row.Properties);
        if (!Material)
        {
            GWarn->Logf("Map testleve2: no gallery material %s", Row.Name);
            return 0;
        }
        if (GGalleryEffects && appStricmp(Row.Name, "GalleryRefract") == 0
            && !SetContentProperties(Material, "BaseMaterial=FinalBlend'testleve2.GalleryAdditive'"))
            return 0;
        // The matrix shears the stripes: v runs half a texture along u.
        if (UTexMatrix* const Matrix = Cast<UTexMatrix>(Material))
        {
            Matrix->Matrix = FMatrix::Identity;
            Matrix->Matrix.M[1][0] = 0.5f;
        }
        Skins.push_back(Material);
    }
    Skins.push_back(Blocks);
    Skins.push_back(Bands);
    Skins.push_back(Waves);
    Skins.push_back(Cube);
    check(Skins.size() <= GalleryColumns * ARRAY_COUNT(GalleryRowZ));
    for (size_t i = 0; i < Skins.size(); i++)
    {
        const FVector At(GalleryX, GalleryColumnY + GalleryColumnStep * (FLOAT)(i % GalleryColumns),
                         GalleryRowZ[i / GalleryColumns]);
        const FString Properties = FString::Printf("%s|Tag=Shown|Skins=(%s'testleve2.%s')", GalleryBoxProperties,
                                                   Skins[i]->GetClass()->GetName(), Skins[i]->GetName());
        // The green tint's box fades itself (GalleryFadedBox).
        const UBOOL bFaded = appStricmp(Skins[i]->GetName(), "GalleryTinted") == 0;
        if (!PlaceContentActor(Level, bFaded ? GalleryFadedBoxClass : "StaticMeshActor", At, *Properties))
            return 0;
    }
    for (size_t i = 0; i < ARRAY_COUNT(GallerySpriteStyles); i++)
    {
        const FVector At(GalleryX, GalleryColumnY + 240.0f * (FLOAT)i, GallerySpriteZ);
        const FString Properties = FString::Printf("DrawType=1|Texture=Texture'testleve2.RoomStripes'|DrawScale=8.0|"
                                                   "Style=%i|Tag=Shown|bHidden=False|bCollideActors=False|"
                                                   "bBlockActors=False|bBlockPlayers=False",
                                                   (INT)GallerySpriteStyles[i]);
        if (!PlaceContentActor(Level, "Decoration", At, *Properties))
            return 0;
    }
    for (size_t i = 0; i < ARRAY_COUNT(GalleryMaterialSprites); i++)
    {
        const FVector At(GalleryMaterialSpriteX, -490.0f + 140.0f * (FLOAT)i, GalleryMaterialSpriteZ);
        const FString Properties = FString::Printf("DrawType=1|Texture=%s|DrawScale=4.0|Tag=Shown|bHidden=False|"
                                                   "bCollideActors=False|bBlockActors=False|bBlockPlayers=False",
                                                   GalleryMaterialSprites[i]);
        if (!PlaceContentActor(Level, "Decoration", At, *Properties))
            return 0;
    }
    // The ribbon, of the green tinted checker (two-sided), fading over a
    // minute.
    if (!PlaceContentActor(Level, GalleryRibbonClass, FVector(-950.0f, 0.0f, 16.0f),
                           "DrawType=15|MaxNbrSection=32|TileLenght=64.0|SectionFadeTime=60.0|"
                           "CurrentColor=(R=255,G=255,B=255,A=255)|TrailMaterial=ColorModifier'testleve2.GalleryTinted'|"
                           "Tag=Shown"))
        return 0;
    for (size_t i = 0; i < ARRAY_COUNT(GalleryLights); i++)
        if (!PlaceContentActor(Level, "Light", GalleryLightPlaces[i], GalleryLights[i]))
            return 0;
    // A statue of the character on the floor before the gallery, turned to
    // the gallery view, that casts a shadow.
    AActor* const Statue = PlaceContentActor(Level, "Decoration", FVector(-850.0f, 0.0f, 22.0f),
                                             "DrawType=2|Mesh=SkeletalMesh'NpcMale.NpcMale'|Tag=Shown|"
                                             "bCollideActors=False|bBlockActors=False|bBlockPlayers=False");
    AShadowProjector* const Shadow = Cast<AShadowProjector>(
        PlaceContentActor(Level, GalleryShadowClass, FVector(-850.0f, 0.0f, 200.0f),
                          "ShadowIntensity=1.0|bProjectOnBSP=True|bClipBSP=True|bProjectOnStaticMesh=True|"
                          "MaxTraceDistance=400|Tag=Shown"));
    // And beside it a larger one that dances, its sway played through the animation natives.
    AActor* const Dancer = PlaceContentActor(Level, GalleryDancerClass, FVector(-850.0f, 90.0f, 22.0f),
                                             "DrawType=2|Mesh=SkeletalMesh'GalleryDancer.GalleryDancer'|DrawScale=1.5|"
                                             "Tag=Shown|bCollideActors=False|bBlockActors=False|bBlockPlayers=False");
    if (!Statue || !Shadow || !Dancer)
        return 0;
    Shadow->ShadowActor = Statue;
    AEmitter* const Fountain = Cast<AEmitter>(PlaceContentActor(Level, "Emitter", FVector(-1250.0f, 420.0f, 60.0f),
                                                                "DrawType=10|AutoDestroy=False|Tag=Shown"));
    if (!Fountain || !AddEmitter(Fountain, USpriteEmitter::StaticClass(), FountainProperties)
        || !AddEmitter(Fountain, USpriteEmitter::StaticClass(), FountainSparkProperties)
        || !AddEmitter(Fountain, UBeamEmitter::StaticClass(), FountainBeamProperties)
        || !AddEmitter(Fountain, USpriteEmitter::StaticClass(), FountainRiderProperties)
        || !AddEmitter(Fountain, USpriteEmitter::StaticClass(), DancerHaloProperties))
        return 0;
    Fountain->Emitters(Fountain->Emitters.Num() - 1)->SkeletalMeshActor = Dancer;
    AActor* const Conductor = PlaceContentActor(Level, GalleryConductorClass, FVector(-1250.0f, 420.0f, 200.0f), "");
    if (!Conductor)
        return 0;
    // The console's standard material over the checker and a texture's
    // coordinates over the stripes: drawn by nothing, asked only their sizes.
    UMaterial* const Standard = MakeMaterial(Package, URevStdMat::StaticClass(), "GalleryStandard",
                                             "DiffuseTexture=Texture'testleve2.RoomChecker'");
    UMaterial* const Coords = MakeMaterial(Package, UTexCoordMaterial::StaticClass(), "GalleryCoords",
                                           "Texture=Texture'testleve2.RoomStripes'");
    if (!Standard || !Coords)
        return 0;
    const char* const Held[] = { "Puffs", "Landings", "Riders", "Halo", "Standard", "Coords" };
    UObject* const HeldObjects[] = { Fountain->Emitters(0), Fountain->Emitters(1), Fountain->Emitters(3),
                                     Fountain->Emitters(4), Standard, Coords };
    for (size_t i = 0; i < ARRAY_COUNT(Held); i++)
    {
        UObjectProperty* const Property = FindField<UObjectProperty>(Conductor->GetClass(), Held[i]);
        if (!Property)
            return 0;
        *(UObject**)((BYTE*)Conductor + Property->Offset) = HeldObjects[i];
    }
    // A pool on the floor at the right, its colour fading from green to
    // blue (a flat colour the pool's lists record), rippling from where its
    // script strikes it.
    if (!PlaceContentActor(Level, GalleryPoolClass, FVector(-1140.0f, -330.0f, 4.0f), GalleryPoolProperties))
        return 0;
    if (GGalleryEffects)
    {
        // The west half's zone info glows and shines god rays from high in
        // the south; the effects actor bends and blurs the whole view.
        AActor* const Zone = PlaceContentActor(Level, GalleryEffectZoneClass, FVector(-1024.0f, 0.0f, 900.0f),
                                               GalleryEffectZoneProperties);
        if (!Zone || !PlaceContentActor(Level, GalleryEffectsClass, FVector(-700.0f, 0.0f, 200.0f),
                                        "DeformTexture=Texture'testleve2.GalleryWaves'"))
            return 0;
        if (Level->Model && Level->Model->NumZones > 1)
            Level->Model->Zones[1].ZoneActor = (AZoneInfo*)Zone;
    }
    if (GGalleryView)
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (APlayerStart* const Start = Cast<APlayerStart>(Level->Actors(i)))
            {
                Start->Location = FVector(-600.0f, 0.0f, 64.0f);
                Start->Rotation = FRotator(0, 32768, 0);
                break;
            }
    return 1;
}
