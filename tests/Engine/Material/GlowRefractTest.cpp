// Glow and refraction materials: the passes their flags put them in, what
// each pass draws, and the tint modifier the glow keeps. Also the viewport
// side of sequences: the render interface hears of every sequence drawn.
#include "../Classes/EngineClassTestSupport.h"
#include "../GameEngine/EngineTestSupport.h"
#include "ByteArchive.h"

#include <algorithm>
#include <vector>

namespace
{
// Gives each test a viewport wired to a render interface that records its calls and whose
// rendering mode the test can set. A glow or refraction material reads that mode through the
// viewport in PreSetMaterial and puts the material for the pass in its Material field. The tests
// set the source materials, call PostEditChange where the glow has to rebuild its internal ones,
// and then look at what was chosen.
class GlowRefract : public EngineClassWorld
{
protected:
    FRecordingRenderInterface RI;
    UViewport* Viewport = nullptr;

    void SetUp() override
    {
        // The client serves as the outer of the viewport, so it has to exist first.
        UClient* const Client = NewObject<URecordingClient>();
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        Viewport->RI = &RI;
    }

    // Output blending is the one property of the base that these tests vary, as the glow's flags
    // depend on it.
    UShader* Base(BYTE Blending)
    {
        UShader* const Shader = NewObject<UShader>();
        Shader->OutputBlending = Blending;
        return Shader;
    }
};

TEST_F(GlowRefract, FlagsJoinTheGlowAndRefractionPasses)
{
    struct FCase { BYTE BaseBlending; UBOOL bBase, bAlphaGlow; DWORD Glow; };
    // As bits, 13 is 1 + 4 + 8 and 22 is 2 + 4 + 16; with alpha glow just the 1 or the 2 remains.
    // Without a base the flags are the same as for a base of blending 1. The blending given in
    // those rows is not used.
    const FCase Cases[] = { { 1, 1, 0, 13 }, { 2, 1, 0, 22 }, { 2, 1, 1, 2 }, { 0, 0, 0, 13 }, { 0, 0, 1, 1 } };
    // One glow serves all cases, so an update must replace the old flags, not add to them: 22 has
    // to shrink to 2 in the third case.
    UGlowMaterial* const Glow = NewObject<UGlowMaterial>();
    for (const FCase& C : Cases)
    {
        Glow->BaseMaterial = C.bBase ? Base(C.BaseBlending) : nullptr;
        Glow->AlphaGlow = C.bAlphaGlow;
        Glow->UpdateDrawFlags();
        EXPECT_EQ((DWORD)Glow->DrawFlags, C.Glow) << "blending " << (INT)C.BaseBlending << " base " << C.bBase
                                                  << " alpha glow " << C.bAlphaGlow;
    }

    URefractMaterial* const Refract = NewObject<URefractMaterial>();
    Refract->DrawFlags = 5;
    Refract->UpdateDrawFlags();
    EXPECT_EQ(Refract->DrawFlags, 5);   // no base: left as it was
    Refract->BaseMaterial = Base(1);
    Refract->UpdateDrawFlags();
    // 97 is 1 + 32 + 64. The 4 contained in the earlier 5 is gone, so here too the flags are
    // rebuilt from nothing.
    EXPECT_EQ(Refract->DrawFlags, 97);
}

TEST_F(GlowRefract, EachPassDrawsItsOwnMaterial)
{
    UMaterial* const BaseMaterial = Base(1);
    UMaterial* const GlowMaterial = Base(1);
    UMaterial* const RefractMaterial = Base(1);
    UGlowMaterial* const Glow = NewObject<UGlowMaterial>();
    Glow->BaseMaterial = BaseMaterial;
    Glow->GlowMaterial = GlowMaterial;
    // White means no tint, so the glow pass draws GlowMaterial itself and not a modifier wrapped
    // round it.
    Glow->GlowColor = FColor(255, 255, 255, 255);
    // Works out the internal glow material from the fields above, so it must follow them.
    Glow->PostEditChange();
    URefractMaterial* const Refract = NewObject<URefractMaterial>();
    Refract->BaseMaterial = BaseMaterial;
    Refract->RefractMaterial = RefractMaterial;

    const struct { ERenderingMode Mode; UMaterial* GlowDraws; UMaterial* RefractDraws; } Cases[] = {
        { ERenMode_Normal, BaseMaterial, BaseMaterial }, { ERenMode_Glow, GlowMaterial, BaseMaterial },
        { ERenMode_Refract, BaseMaterial, RefractMaterial }, { ERenMode_Shadow, BaseMaterial, BaseMaterial },
    };
    // The same two objects go through every mode in turn. Each must return to the base after its
    // own pass, which shows that the choice is made afresh on every PreSetMaterial.
    for (const auto& C : Cases)
    {
        RI.CurRenderingMode = C.Mode;
        Glow->PreSetMaterial(Viewport);
        Refract->PreSetMaterial(Viewport);
        EXPECT_EQ(Glow->Material, C.GlowDraws) << "mode " << (INT)C.Mode;
        EXPECT_EQ(Refract->Material, C.RefractDraws) << "mode " << (INT)C.Mode;
    }
    EXPECT_EQ(Glow->IntColModifier, nullptr);
}

TEST_F(GlowRefract, ATintDrawsTheGlowThroughAColourModifierUntilItIsWhiteAgain)
{
    UMaterial* const BaseMaterial = Base(1);
    UGlowMaterial* const Glow = NewObject<UGlowMaterial>();
    // No GlowMaterial is set, so the base material is what gets tinted.
    Glow->BaseMaterial = BaseMaterial;
    Glow->GlowColor = FColor(255, 0, 0, 255);
    Glow->PostEditChange();
    UColorModifier* const Tint = Glow->IntColModifier;
    ASSERT_TRUE(Tint);
    EXPECT_EQ(Tint->GetOuter(), UObject::GetTransientPackage());
    EXPECT_EQ(Tint->Color, FColor(255, 0, 0, 255));
    EXPECT_EQ(Tint->Material, BaseMaterial);
    EXPECT_EQ(Tint->AlphaBlend, 0u);
    RI.CurRenderingMode = ERenMode_Glow;
    // In the glow pass Material is the modifier, which in turn draws the base in the tint colour.
    Glow->PreSetMaterial(Viewport);
    EXPECT_EQ(Glow->Material, Tint);

    Glow->GlowColor = FColor(0, 255, 0, 255);
    Glow->PostEditChange();
    EXPECT_EQ(Glow->IntColModifier, Tint);   // the same modifier, new colour
    EXPECT_EQ(Tint->Color, FColor(0, 255, 0, 255));

    Glow->GlowColor = FColor(255, 255, 255, 255);
    Glow->PostEditChange();
    EXPECT_EQ(Glow->IntColModifier, nullptr);
    // With the modifier dropped, the glow pass must point straight at the base again, not at the
    // old modifier.
    EXPECT_EQ(Glow->IntGlowMaterial, BaseMaterial);
}

TEST_F(GlowRefract, SizesAreTheBaseMaterialsAndSavingStoresNoPassMaterial)
{
    UProxyBitmapMaterial* const Bitmap = NewObject<UProxyBitmapMaterial>();
    Bitmap->USize = 32;
    Bitmap->VSize = 8;
    UGlowMaterial* const Glow = NewObject<UGlowMaterial>();
    URefractMaterial* const Refract = NewObject<URefractMaterial>();
    // Without a base material there is nothing to measure, and the size is 0.
    EXPECT_EQ(Glow->MaterialUSize(), 0);
    EXPECT_EQ(Refract->MaterialVSize(), 0);
    Glow->BaseMaterial = Refract->BaseMaterial = Bitmap;
    EXPECT_EQ(Glow->MaterialUSize(), 32);
    EXPECT_EQ(Refract->MaterialVSize(), 8);

    // Fills Material first, so that the null after saving can only come from Serialize.
    Glow->PreSetMaterial(Viewport);
    ASSERT_EQ(Glow->Material, Bitmap);
    FByteVectorArchive Writer(0, 1);
    Glow->Serialize(Writer);
    EXPECT_EQ(Glow->Material, nullptr);
}

// What a save writes of an object's references: the objects it names.
class FReferenceRecorder : public FArchive
{
public:
    // Marks the archive as a persistent save, so that Serialize behaves as it does when a package
    // is written.
    FReferenceRecorder() { ArIsSaving = ArIsPersistent = 1; }
    // Notes the reference and leaves it unchanged. Null references are recorded too.
    FArchive& operator<<(UObject*& Obj) override
    {
        Named.push_back(Obj);
        return *this;
    }
    std::vector<UObject*> Named;
};

// The tint modifier sits in the transient package, which no package may
// reference: the save leaves it out and the glow keeps drawing through it.
TEST_F(GlowRefract, ATintedGlowSavesWithoutItsTintModifierAndKeepsIt)
{
    UMaterial* const BaseMaterial = Base(1);
    UGlowMaterial* const Glow = NewObject<UGlowMaterial>();
    Glow->BaseMaterial = BaseMaterial;
    Glow->GlowColor = FColor(255, 0, 0, 255);
    Glow->PostEditChange();
    UColorModifier* const Tint = Glow->IntColModifier;
    ASSERT_TRUE(Tint);
    FReferenceRecorder Save;
    Glow->Serialize(Save);
    EXPECT_EQ(std::find(Save.Named.begin(), Save.Named.end(), Tint), Save.Named.end());
    // Finding the base among the names shows that the recorder did see the glow's references, so
    // the missing tint was really left out.
    EXPECT_NE(std::find(Save.Named.begin(), Save.Named.end(), BaseMaterial), Save.Named.end());
    // Whatever Serialize does to hide the modifier from the archive must be undone when it
    // returns: both fields still point to the same object. This differs from Material, which a
    // save leaves null.
    EXPECT_EQ(Glow->IntColModifier, Tint);
    EXPECT_EQ(Glow->IntGlowMaterial, Tint);
    EXPECT_EQ(Tint->Color, FColor(255, 0, 0, 255));
}

// A sequence is never replayed from a recorded list: the render interface
// hears of every sequence drawn, paused or not.
TEST_F(GlowRefract, SequencesTellTheRenderInterfaceEvenWhenPaused)
{
    UMaterialSequence* const Sequence = NewObject<UMaterialSequence>();
    // Drawn once paused and once running, so a sequence that skips the call while paused would
    // give a count of 1.
    Sequence->Paused = 1;
    Sequence->PreSetMaterial(Viewport);
    Sequence->Paused = 0;
    Sequence->PreSetMaterial(Viewport);
    EXPECT_EQ(RI.CallsStartingWith("SetMaterialSequence").size(), 2u);
}
}
