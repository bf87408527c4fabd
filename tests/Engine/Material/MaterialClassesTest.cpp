// The material base classes: draw passes, sizes through wrapping materials,
// fades, edits that drop self-references, and what actors ask of materials.
#include "../Classes/EngineClassTestSupport.h"
#include "RecordingRender.h"

namespace
{
// Builds small graphs of materials with NewObject, sets their fields directly, and compares the
// draw flags, sizes, colours and pointers they answer. Draw flags are stored on the material, so a
// test changes a field, runs an update and only then reads DrawFlags, while sizes are asked
// straight from the graph. Bitmap supplies the leaves with a known size that the wrapping
// materials pass upwards. Two tests touch state that outlives them, GEngine and the default object
// of UMaterial, and put it back or clear it before they end.
class MaterialClasses : public EngineClassWorld
{
protected:
    // Only the two sizes are set, which is all the size and wrapping checks need; the tests that
    // look at a render interface get their proxy from MakeLineMaterial instead.
    static UProxyBitmapMaterial* Bitmap(INT USize, INT VSize)
    {
        UProxyBitmapMaterial* const B = NewObject<UProxyBitmapMaterial>();
        B->USize = USize;
        B->VSize = VSize;
        return B;
    }
};

TEST_F(MaterialClasses, ShaderDrawsTranslucentForItsBlendingsAndForOpacityWithoutBlending)
{
    struct FCase { BYTE Blending; UBOOL bOpacity; INT Flags; };
    // Opacity decides the pass only with blending 0: adding it turns that case from opaque to
    // transparent, while blendings 1 and 7 stay opaque even with an opacity material.
    const FCase Cases[] = {
        { 0, 0, MDF_Opaque }, { 0, 1, MDF_Transparent }, { 1, 1, MDF_Opaque }, { 2, 0, MDF_Transparent },
        { 3, 0, MDF_Transparent }, { 4, 0, MDF_Opaque }, { 5, 0, MDF_Transparent }, { 6, 0, MDF_Transparent },
        { 7, 1, MDF_Opaque },
    };
    UShader* const Shader = NewObject<UShader>();
    for (const FCase& C : Cases)
    {
        Shader->OutputBlending = C.Blending;
        Shader->Opacity = C.bOpacity ? Bitmap(4, 4) : nullptr;
        // DrawFlags is a stored result, so it has to be worked out again after the two fields
        // change; without this call the check would read the flags of the previous case.
        Shader->UpdateDrawFlags();
        EXPECT_EQ(Shader->DrawFlags, C.Flags) << "blending " << (INT)C.Blending;
    }
}

TEST_F(MaterialClasses, ModifierCopiesItsMaterialsFlagsAndSizes)
{
    UShader* const Shader = NewObject<UShader>();
    Shader->OutputBlending = 2;
    // Self-illumination is the only slot filled, so the 32 by 16 expected below can only have come
    // through it.
    Shader->SelfIllumination = Bitmap(32, 16);
    UModifier* const Modifier = NewObject<UColorModifier>();
    Modifier->Material = Shader;

    // The shader's own flags are never updated by the test, so the transparent answer has to be
    // worked out through the modifier, from the shader's blending of 2.
    EXPECT_EQ(UpdateMaterialDrawFlags(Modifier), (DWORD)MDF_Transparent);
    EXPECT_EQ(Modifier->MaterialUSize(), 32);
    EXPECT_EQ(Modifier->MaterialVSize(), 16);
    // Losing the wrapped material must undo what was copied from it: the flags go from transparent
    // back to opaque, and the size drops to 0 instead of staying at 32.
    Modifier->Material = nullptr;
    Modifier->UpdateDrawFlags();
    EXPECT_EQ(Modifier->DrawFlags, MDF_Opaque);
    EXPECT_EQ(Modifier->MaterialUSize(), 0);
}

TEST_F(MaterialClasses, CombinerIsAsWideAsItsWiderMaterial)
{
    // The outer of -1 is a marker, not an object to follow; the combiner made with it lands in the
    // transient package, as checked below.
    UCombiner* const Combiner = UCombiner::Create((UObject*)-1, NAME_None, 0);
    ASSERT_TRUE(Combiner);
    EXPECT_EQ(Combiner->GetOuter(), UObject::GetTransientPackage());
    // Width and height are each the larger of the two, taken separately: 64 by 8 and 128 by 4 give
    // 128 by 8, a shape that neither bitmap has.
    Combiner->Material1 = Bitmap(64, 8);
    Combiner->Material2 = Bitmap(128, 4);
    EXPECT_EQ(Combiner->MaterialUSize(), 128);
    EXPECT_EQ(Combiner->MaterialVSize(), 8);
    // An empty slot counts as nothing, so the width falls back to the 64 of the material that is
    // left.
    Combiner->Material2 = nullptr;
    EXPECT_EQ(Combiner->MaterialUSize(), 64);
}

// Package data can make wrapping materials name each other: the walks end.
TEST_F(MaterialClasses, CyclesOfWrappingMaterialsAnswerAsTheBaseMaterial)
{
    UModifier* const A = NewObject<UModifier>();
    UCombiner* const B = NewObject<UCombiner>();
    // A wraps B and B wraps A, so Material2 is the one way out of the loop; the shader C enters it
    // from outside.
    A->Material = B;
    B->Material1 = A;
    B->Material2 = Bitmap(16, 16);
    UShader* const C = NewObject<UShader>();
    C->Diffuse = A;

    A->UpdateDrawFlags();
    EXPECT_EQ(A->DrawFlags, MDF_Opaque);
    // The walk goes from C to A to B, gets nothing more from A the second time, and finds 16 in
    // the bitmap beside it.
    EXPECT_EQ(C->MaterialUSize(), 16);
    // There is no value to compare here: the check is that the call returns instead of going round
    // for ever.
    A->PreSetMaterial(nullptr);

    UModifier* const Self = NewObject<UModifier>();
    // The shortest loop, with no bitmap to reach, so the size is 0 and the flags fall back to
    // opaque.
    Self->Material = Self;
    Self->UpdateDrawFlags();
    EXPECT_EQ(Self->DrawFlags, MDF_Opaque);
    EXPECT_EQ(Self->MaterialVSize(), 0);
}

// Wrappers that name one material twice at every level would ask 2^depth
// materials: one walk is bounded, and the first way down still finds the
// bitmap at the bottom.
TEST_F(MaterialClasses, WrappersNamingOneMaterialTwiceAtEveryLevelEndTheirWalks)
{
    // Both chains start from the same 48 by 24 bitmap and then grow apart, one of combiners only
    // and one of shaders only.
    UMaterial* Combined = Bitmap(48, 24);
    UMaterial* Shaded = Combined;
    for (INT Level = 0; Level < 40; Level++)
    {
        UCombiner* const Combiner = NewObject<UCombiner>();
        // With 40 levels, even two visits per level would come to 2^40, about a million million
        // materials, so an unbounded walk would show as a test that hangs and not as a failed
        // check.
        Combiner->Material1 = Combiner->Material2 = Combiner->Mask = Combined;
        Combined = Combiner;
        UShader* const Shader = NewObject<UShader>();
        Shader->Diffuse = Shader->Opacity = Shader->Specular = Shader->SelfIllumination = Shaded;
        Shaded = Shader;
    }
    EXPECT_EQ(Combined->MaterialUSize(), 48);
    EXPECT_EQ(Combined->MaterialVSize(), 24);
    EXPECT_EQ(Shaded->MaterialUSize(), 48);
    // As with the cycles, returning in reasonable time is the whole check for these two calls.
    Combined->PreSetMaterial(nullptr);
    Shaded->PreSetMaterial(nullptr);
}

TEST_F(MaterialClasses, EditsDropReferencesToTheMaterialItself)
{
    UCombiner* const Combiner = NewObject<UCombiner>();
    UMaterial* const Other = Bitmap(2, 2);
    // Material1 and Mask name the combiner itself while Material2 names another material, so one
    // edit shows both what is cleared and what has to survive.
    Combiner->Material1 = Combiner;
    Combiner->Material2 = Other;
    Combiner->Mask = Combiner;
    Combiner->PostEditChange();
    EXPECT_EQ(Combiner->Material1, nullptr);
    EXPECT_EQ(Combiner->Material2, Other);
    EXPECT_EQ(Combiner->Mask, Combiner);    // the mask is not a wrapped material

    UShader* const Shader = NewObject<UShader>();
    // Two different slots point back at the shader, so clearing just the first one found would not
    // be enough; the reference to Other must stay.
    Shader->Diffuse = Shader;
    Shader->Detail = Shader;
    Shader->Specular = Other;
    Shader->PostEditChange();
    EXPECT_EQ(Shader->Diffuse, nullptr);
    EXPECT_EQ(Shader->Detail, nullptr);
    EXPECT_EQ(Shader->Specular, Other);
}

// A material's recorded list goes back to the render device that made it,
// by its handle, when the material goes; none is handed back twice.
TEST_F(MaterialClasses, DestroyingAMaterialHandsItsDisplayListToTheDevice)
{
    // GEngine is global, so it is saved here and restored on the last line. The checks in between
    // are EXPECT ones, which let the test run on after a failure; an ASSERT would return early and
    // leave later tests with this test's engine.
    UEngine* const SavedEngine = GEngine;
    UGameEngine* const Engine = NewObject<UGameEngine>();
    URecordingRenderDevice* const Device = NewObject<URecordingRenderDevice>();
    Engine->GRenDev = Device;
    GEngine = Engine;
    UShader* const Recorded = NewObject<UShader>();
    Recorded->gcnDispList = 7;
    Recorded->DestroyDL();
    // The first call has set the handle to 0, so this second one finds nothing to hand back.
    Recorded->DestroyDL();
    EXPECT_EQ(Recorded->gcnDispList, 0);
    // A shader that never recorded a list must not reach the device either.
    NewObject<UShader>()->DestroyDL();
    // The whole list of calls is compared, so three calls of DestroyDL must have led to exactly
    // one call on the device, with handle 7.
    EXPECT_EQ(Device->RI.CallsStartingWith("DestroyMaterialDisplayList"), std::vector<std::string>{ "DestroyMaterialDisplayList 7" });
    // Without a device the handle is only dropped.
    Engine->GRenDev = nullptr;
    Recorded->gcnDispList = 8;
    Recorded->DestroyDL();
    EXPECT_EQ(Recorded->gcnDispList, 0);
    GEngine = SavedEngine;
}

TEST_F(MaterialClasses, FadeColorFollowsItsCurve)
{
    UFadeColor* const Fade = NewObject<UFadeColor>();
    Fade->Color1 = FColor(255, 0, 100, 255);
    Fade->Color2 = FColor(0, 255, 100, 55);
    Fade->FadePeriod = 2.f;
    Fade->FadePhase = 0.f;
    struct FCase { BYTE Type; FLOAT Time; FColor Expected; };
    // Type 0 is a straight fade that reaches Color2 after one period of 2 s and is back after two.
    // Halfway, at 1 s, 255 and 0 meet at 127.5, cut to 127, and alpha is 155, midway between 255
    // and 55. Type 1 takes two periods each way, so it reaches Color2 at 4 s and returns at 8 s.
    // The unknown type 7 stays at Color1.
    const FCase Cases[] = {
        { 0, 0.f, FColor(255, 0, 100, 255) }, { 0, 2.f, FColor(0, 255, 100, 55) },
        { 0, 4.f, FColor(255, 0, 100, 255) }, { 0, 1.f, FColor(127, 127, 100, 155) },
        { 1, 0.f, FColor(255, 0, 100, 255) }, { 1, 4.f, FColor(0, 255, 100, 55) },
        { 1, 8.f, FColor(255, 0, 100, 255) }, { 7, 3.f, FColor(255, 0, 100, 255) },
    };
    for (const FCase& C : Cases)
    {
        Fade->ColorFadeType = C.Type;
        const FColor Got = Fade->GetColor(C.Time);
        EXPECT_TRUE(Got == C.Expected) << "type " << (INT)C.Type << " at " << C.Time << ": "
            << (INT)Got.R << "," << (INT)Got.G << "," << (INT)Got.B << "," << (INT)Got.A;
    }
    // A newly created constant colour is zero in all four channels, and the time passed in makes
    // no difference to it.
    EXPECT_TRUE(UConstantColor::Create((UObject*)-1, NAME_None, 0)->GetColor(5.f) == FColor(0, 0, 0, 0));
}

// A set MaterialType names the families; zero leaves them to the class tree.
TEST_F(MaterialClasses, ServicesFollowTheTypeBitsElseTheClassTree)
{
    UColorModifier* const Modifier = NewObject<UColorModifier>();
    UMaterial* const Inner = Bitmap(8, 8);
    Modifier->Material = Inner;
    Modifier->Color = FColor(1, 2, 3, 4);

    EXPECT_EQ(ModifierMaterial(Modifier), Inner);
    // The answer is the address of the modifier's own field, not of a copy, so it is good only as
    // long as the modifier is.
    EXPECT_EQ(ModifierColor(Modifier), &Modifier->Color);
    EXPECT_EQ(ModifierMaterial(Inner), nullptr);
    EXPECT_EQ(ModifierColor(Inner), nullptr);

    Modifier->MaterialType = MTF_Modifier;
    // Reading the bits back shows that the field is wide enough to hold them; bits lost here would
    // spoil the checks that follow.
    EXPECT_EQ((DWORD)Modifier->MaterialType, (DWORD)MTF_Modifier);
    EXPECT_EQ(ModifierMaterial(Modifier), Inner);
    // The bits name the modifier family but not colour modifiers, so no colour is given although
    // the object's class is UColorModifier: set bits win over the class.
    EXPECT_EQ(ModifierColor(Modifier), nullptr);
    // Bits that name another family hide even the wrapped material, which the same object gave a
    // moment ago.
    Modifier->MaterialType = MTF_Texture;
    EXPECT_EQ(ModifierMaterial(Modifier), nullptr);

    // GetDefaultMaterial reads its answer from the class default object, which is shared, so the
    // pointer is cleared at the end to keep Inner from showing up in other tests.
    UMaterial* const Defaults = (UMaterial*)UMaterial::StaticClass()->GetDefaultObject();
    ASSERT_TRUE(Defaults);
    Defaults->DefaultMaterial = Inner;
    EXPECT_EQ(GetDefaultMaterial(), Inner);
    Defaults->DefaultMaterial = nullptr;
}

TEST_F(MaterialClasses, BaseClassesAreAbstractAndRegisterTheirNativesByName)
{
    for (UClass* Class : { UMaterial::StaticClass(), URenderedMaterial::StaticClass(), UBitmapMaterial::StaticClass() })
        EXPECT_TRUE(Class->ClassFlags & ClassFlags_Abstract) << Class->GetName();
    EXPECT_FALSE(UShader::StaticClass()->ClassFlags & ClassFlags_Abstract);
    // Natives are looked up by this exact string, so renaming one breaks the lookup at run time
    // and not when compiling.
    EXPECT_TRUE(FindEngineUMaterialNative("intUMaterialexecMaterialUSize"));
    EXPECT_TRUE(FindEngineUMaterialNative("intUMaterialexecMaterialVSize"));
}
}

TEST_F(MaterialClasses, FinalBlendDrawsInThePassOfItsBlending)
{
    // The index is the blending value; 0, 7 and 9 are opaque. The numbers do not mean the same as
    // a shader's OutputBlending, where 1 and 4 are opaque but are transparent here.
    const INT Flags[10] = { MDF_Opaque, MDF_Transparent, MDF_Transparent, MDF_Transparent, MDF_Transparent,
                            MDF_Transparent, MDF_Transparent, MDF_Opaque, MDF_Transparent, MDF_Opaque };
    UFinalBlend* const Blend = NewObject<UFinalBlend>();
    Blend->Material = Bitmap(8, 8);
    for (INT Blending = 0; Blending < 10; Blending++)
    {
        Blend->FrameBufferBlending = (BYTE)Blending;
        Blend->UpdateDrawFlags();
        EXPECT_EQ(Blend->DrawFlags, Flags[Blending]) << Blending;
    }
}

// The canvas's questions: sizes, the line material over a texture, and the
// final blend it points at a bitmap with a style's settings.
TEST_F(MaterialClasses, CanvasMaterialsWrapTexturesInFinalBlends)
{
    UProxyBitmapMaterial* const Page = Bitmap(64, 32);
    EXPECT_EQ(Page->MaterialUSize(), 64);
    EXPECT_EQ(Page->MaterialVSize(), 32);
    EXPECT_TRUE(IsBitmapMaterial(Page));

    // The line material's proxy points at this texture itself, as the check on GetRenderInterface
    // shows, so the texture has to live as long as the line material is used.
    FSolidColorTexture White(FColor(255, 255, 255, 255));
    UFinalBlend* const Line = (UFinalBlend*)MakeLineMaterial(&White);
    ASSERT_TRUE(Line);
    EXPECT_EQ(Line->GetOuter(), UObject::GetTransientPackage());
    UProxyBitmapMaterial* const Proxy = (UProxyBitmapMaterial*)Line->Material;
    ASSERT_TRUE(Proxy);
    EXPECT_EQ(Proxy->GetRenderInterface(), &White);
    EXPECT_EQ(Proxy->MaterialUSize(), 4);
    EXPECT_EQ(Proxy->Format, TEXF_RGBA8);
    // The answer is about the material itself: a final blend is not a bitmap even when it wraps
    // one.
    EXPECT_FALSE(IsBitmapMaterial(Line));
    // The depth test argument 3 reads back as 1, because the setting is a yes or no and not a
    // number to keep.
    SetLineDepth(Line, 3, 0);
    EXPECT_EQ(Line->ZTest, 1u);
    EXPECT_EQ(Line->ZWrite, 0u);

    UFinalBlend* const Blend = (UFinalBlend*)NewCanvasFinalBlend();
    ASSERT_TRUE(Blend);
    // Both are switched on first so that the zeros expected below prove that the call clears them.
    Blend->ZWrite = Blend->TwoSided = 1;
    Blend->AlphaRef = 9;
    // The last argument, -1, keeps the alpha reference, so the 9 set above must still be there.
    SetCanvasFinalBlend(Blend, Page, 2, 1, -1);
    EXPECT_EQ(Blend->Material, Page);
    EXPECT_EQ(Blend->FrameBufferBlending, 2);
    EXPECT_EQ(Blend->AlphaTest, 1u);
    EXPECT_EQ(Blend->AlphaRef, 9);
    EXPECT_EQ(Blend->ZWrite, 0u);
    EXPECT_EQ(Blend->TwoSided, 0u);
}

// The sprite's questions: which materials are textures, their masked and
// alpha flags, and the shared blend pointed at a texture two-sided with the
// depth test on, -1 keeping a setting.
TEST_F(MaterialClasses, SpriteMaterialsAnswerTextureFlagsAndBlends)
{
    UTexture* const Texture = NewObject<UTexture>();
    EXPECT_TRUE(IsTextureMaterial(Texture));
    // A proxy bitmap is a bitmap material but not a texture, so it also has no sprite flags; null
    // is accepted and answers no.
    EXPECT_FALSE(IsTextureMaterial(Bitmap(8, 8)));
    EXPECT_FALSE(IsTextureMaterial(nullptr));
    EXPECT_EQ(SpriteTextureFlags(Bitmap(8, 8)), 0u);

    const struct { UBOOL bMasked, bAlpha; DWORD Flags; } Cases[] = {
        { 0, 0, 0 }, { 1, 0, SPRITE_Masked }, { 0, 1, SPRITE_AlphaTexture }, { 1, 1, SPRITE_Masked | SPRITE_AlphaTexture },
    };
    for (const auto& C : Cases)
    {
        Texture->bMasked = C.bMasked;
        Texture->bAlphaTexture = C.bAlpha;
        EXPECT_EQ(SpriteTextureFlags(Texture), C.Flags) << C.bMasked << C.bAlpha;
    }

    UFinalBlend* const Blend = (UFinalBlend*)NewCanvasFinalBlend();
    ASSERT_TRUE(Blend);
    Blend->ZWrite = 1;
    Blend->AlphaRef = 9;
    // After the blending of 4 come depth write, alpha test and alpha reference. The two -1 values
    // keep the depth write of 1 and the reference of 9, while the alpha test is given as 0.
    SetSpriteBlend(Blend, Texture, 4, -1, 0, -1);
    EXPECT_EQ(Blend->Material, Texture);
    EXPECT_EQ(Blend->FrameBufferBlending, 4);
    EXPECT_EQ(Blend->ZWrite, 1u);
    EXPECT_EQ(Blend->AlphaTest, 0u);
    EXPECT_EQ(Blend->AlphaRef, 9);
    EXPECT_EQ(Blend->TwoSided, 1u);
    EXPECT_EQ(Blend->ZTest, 1u);
    // With no -1 among the arguments, the settings kept by the call before are now replaced too.
    SetSpriteBlend(Blend, Texture, 0, 0, 1, 127);
    EXPECT_EQ(Blend->ZWrite, 0u);
    EXPECT_EQ(Blend->AlphaTest, 1u);
    EXPECT_EQ(Blend->AlphaRef, 127);
}
