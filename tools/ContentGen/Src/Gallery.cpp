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

    // The shadow projector's class: it joins its level's shadow projectors
    // when play begins, as its package's script has it.
    const char* const GalleryShadowClass = "GalleryShadow";
    // The dancing statue's class: it sets its two animation channels going
    // when play begins.
    const char* const GalleryDancerClass = "GalleryDancer";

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
    // own textures and cube map. A mesh draws from display lists, which
    // take no constant material but as a combiner's mask: the constant
    // colours are the masks of two combiners.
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
          "Material=Texture'testleve2.RoomChecker'|Color=(R=64,G=255,B=64,A=255)|RenderTwoSided=True" },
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
        // their base: a white glow (a tinted one makes a colour modifier of
        // its own, which its package cannot save), a refraction.
        { &UGlowMaterial::StaticClass, "GalleryGlow",
          "BaseMaterial=Texture'testleve2.RoomStripes'|GlowMaterial=Texture'testleve2.RoomChecker'|"
          "GlowColor=(R=255,G=255,B=255,A=255)" },
        { &URefractMaterial::StaticClass, "GalleryRefract",
          "BaseMaterial=Texture'testleve2.RoomChecker'|RefractMaterial=Texture'testleve2.RoomStripes'" },
        // A texture script would draw at run time: the console cannot draw
        // into a texture, so it is marked invalid on its first use and its
        // box draws without it.
        { &UScriptedTexture::StaticClass, "GalleryScripted", "USize=32|VSize=32|UClamp=32|VClamp=32" },
    };

    // The pieces: boxes in three rows 150 apart, eight to a row 170 apart,
    // 900 units west of the gallery view's start; the boxes' skins in the
    // table's order, then the textures and the cube map of their own.
    const FLOAT GalleryX = -1500.0f, GalleryRowZ[3] = { 430.0f, 280.0f, 130.0f };
    const FLOAT GalleryColumnY = -595.0f, GalleryColumnStep = 170.0f;
    const INT GalleryColumns = 8;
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
    Shadow->ProbeMask |= (QWORD)1 << (NAME_PostBeginPlay - PROBE_FirstName);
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
    const INT N_PlayAnim = 259, N_LoopAnim = 260;
    UClass* const Dancer = MakeScriptClass(Package, GalleryDancerClass, ADecoration::StaticClass());
    FFunctionBuilder F(Dancer, "PostBeginPlay", 0);
    UFunction* const Function = F.Finish();
    FScriptAssembler A;
    A.Native(N_LoopAnim).NameConst("Sway").FloatConst(1.f).FloatConst(0.f).IntZero().EndParms();
    A.Final(SetAnimRate).FloatConst(3.f).IntZero().EndParms();
    A.Final(BlendParams).IntOne().FloatConst(0.5f).FloatConst(0.f).FloatConst(0.f).NameConst("Pelvis").False().EndParms();
    A.Native(N_PlayAnim).NameConst("Sway").FloatConst(0.5f).FloatConst(0.f).IntOne().EndParms();
    A.Final(BlendToAlpha).IntOne().FloatConst(1.f).FloatConst(2.f).EndParms();
    A.Return().Nothing();
    A.Into(Function);
    Dancer->ProbeMask |= (QWORD)1 << (NAME_PostBeginPlay - PROBE_FirstName);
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
    // towards its end.
    const char* const FountainBeamProperties =
        "MaxParticles=2|InitialParticlesPerSecond=2.0|ParticlesPerSecond=0.2|LifetimeRange=(Min=10.0,Max=10.0)|"
        "DetermineEndPointBy=6|BeamDistanceRange=(Min=150.0,Max=150.0)|StartVelocityRange=(Z=(Min=1.0,Max=1.0))|"
        "StartSizeRange=(X=(Min=8.0,Max=8.0),Y=(Min=1.0,Max=1.0),Z=(Min=8.0,Max=8.0))|HighFrequencyPoints=8|"
        "LowFrequencyPoints=3|BranchEmitter=-1|HighFrequencyNoiseRange=(X=(Min=-6.0,Max=6.0),Y=(Min=-6.0,Max=6.0))|"
        "UseHighFrequencyScale=True|HFScaleFactors=((NoiseScale=(X=2.0,Y=2.0,Z=2.0),KeyPosition=0.5),"
        "(NoiseScale=(X=0.5,Y=0.5,Z=0.5),KeyPosition=1.0))|Texture=Texture'testleve2.RoomChecker'";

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

UBOOL AddGallery(UPackage* Package, ULevel* Level)
{
    UTexture* const Checker = FindObject<UTexture>(Package, "RoomChecker");
    UTexture* const Blocks = MakeCompressedTexture(Package);
    UTexture* const Bands = MakeIntensityTexture(Package);
    UCubemap* const Cube = Checker ? MakeCubemap(Package, Checker) : nullptr;
    if (!Checker || !Blocks || !Bands || !Cube)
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
        // The matrix shears the stripes: v runs half a texture along u.
        if (UTexMatrix* const Matrix = Cast<UTexMatrix>(Material))
        {
            Matrix->Matrix = FMatrix::Identity;
            Matrix->Matrix.M[1][0] = 0.5f;
        }
        if (!Material->UObject::IsA(UConstantMaterial::StaticClass()))
            Skins.push_back(Material);
    }
    Skins.push_back(Blocks);
    Skins.push_back(Bands);
    Skins.push_back(Cube);
    check((INT)Skins.size() <= GalleryColumns * ARRAY_COUNT(GalleryRowZ));
    for (size_t i = 0; i < Skins.size(); i++)
    {
        const FVector At(GalleryX, GalleryColumnY + GalleryColumnStep * (FLOAT)(i % GalleryColumns),
                         GalleryRowZ[i / GalleryColumns]);
        const FString Properties = FString::Printf("%s|Tag=Shown|Skins=(%s'testleve2.%s')", GalleryBoxProperties,
                                                   Skins[i]->GetClass()->GetName(), Skins[i]->GetName());
        if (!PlaceContentActor(Level, "StaticMeshActor", At, *Properties))
            return 0;
    }
    for (INT i = 0; i < ARRAY_COUNT(GallerySpriteStyles); i++)
    {
        const FVector At(GalleryX, GalleryColumnY + 240.0f * (FLOAT)i, GallerySpriteZ);
        const FString Properties = FString::Printf("DrawType=1|Texture=Texture'testleve2.RoomStripes'|DrawScale=8.0|"
                                                   "Style=%i|Tag=Shown|bHidden=False|bCollideActors=False|"
                                                   "bBlockActors=False|bBlockPlayers=False",
                                                   (INT)GallerySpriteStyles[i]);
        if (!PlaceContentActor(Level, "Decoration", At, *Properties))
            return 0;
    }
    for (INT i = 0; i < ARRAY_COUNT(GalleryLights); i++)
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
        || !AddEmitter(Fountain, UBeamEmitter::StaticClass(), FountainBeamProperties))
        return 0;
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
