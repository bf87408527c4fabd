// Sizes, colours, opacity and fades over a particle's life, recomputed by
// every update.
#include "ParticleTestSupport.h"

class ParticleScalesTest : public ParticleWorld
{
protected:
    // One particle of lifetime 1 at the given age, updated by a step of 0.
    FColor ColorAt(USpriteEmitter* E, FLOAT Age, INT Slot = 0)
    {
        E->LifetimeRange = FRange(1.f, 1.f);
        E->SpawnParticle(Slot, Age, 0, 0, FVector(0.f, 0.f, 0.f));
        E->ActiveParticles = Max(E->ActiveParticles, Slot + 1);
        E->UpdateParticles(0.f);
        return E->Tables.ColorTable[Slot];
    }
};

TEST_F(ParticleScalesTest, ColourKeysBlendFromWhiteThroughTheirColours)
{
    struct FCase { FLOAT Age, Repeats; FColor Expected; };
    const FCase Cases[] = {
        { 0.25f, 0.f, FColor(255, 127, 127, 255) },     // halfway from white to red
        { 0.75f, 0.f, FColor(127, 0, 127, 255) },       // halfway from red to blue
        { 0.75f, 1.f, FColor(255, 0, 0, 255) },         // keys run twice: looked up at 0.5
    };
    for (const FCase& C : Cases)
    {
        USpriteEmitter* const E = ReadyEmitter(1, [&](USpriteEmitter* E) {
            E->UseColorScale = 1;
            E->ColorScaleRepeats = C.Repeats;
            E->ColorScale.AddItem({ 0.5f, FColor(255, 0, 0, 255) });
            E->ColorScale.AddItem({ 1.0f, FColor(0, 0, 255, 255) });
        });
        EXPECT_EQ(ColorAt(E, C.Age), C.Expected) << C.Age << " " << C.Repeats;
    }
}

TEST_F(ParticleScalesTest, AColourMultiplierAboveOneWrapsTheByte)
{
    USpriteEmitter* const E = ReadyEmitter(1, [](USpriteEmitter* E) {
        E->UseColorScale = 1;
        E->ColorScale.AddItem({ 0.f, FColor(200, 100, 10, 255) });
        E->ColorScale.AddItem({ 1.f, FColor(200, 100, 10, 255) });
        const FRange Two(2.f, 2.f);
        E->ColorMultiplierRange = FRangeVector(Two, Two, Two);
    });
    EXPECT_TRUE(E->UseConstantColorMultiplier);
    EXPECT_EQ(ColorAt(E, 0.5f), FColor(144, 200, 20, 255));
}

TEST_F(ParticleScalesTest, DrawStylesDecideWhatOpacityAndFadesScale)
{
    // A fade-in over the first second of a four-second life, in the given
    // style, for particles of the given ages.
    const auto FadingIn = [&](BYTE Style, std::initializer_list<FLOAT> Ages) {
        USpriteEmitter* const E = ReadyEmitter((INT)Ages.size(), [&](USpriteEmitter* E) {
            E->DrawStyle = Style;
            E->FadeIn = 1;
            E->FadeInEndTime = 1.f;
            E->FadeInFactor.W = 1.f;
            E->LifetimeRange = FRange(4.f, 4.f);
        });
        for (FLOAT Age : Ages)
            E->SpawnParticle(E->ActiveParticles++, Age, 0, 0, FVector(0.f, 0.f, 0.f));
        E->UpdateParticles(0.f);
        return E;
    };
    // Style 2 without keys is grey, and a fade-in sets alpha to 255 times the factor.
    EXPECT_EQ(FadingIn(2, { 0.5f })->Tables.ColorTable[0], FColor(128, 128, 128, 127));
    // Style 1: each particle's alpha takes its own fade factor.
    USpriteEmitter* const Alpha = FadingIn(1, { 0.5f, 0.25f });
    EXPECT_EQ(Alpha->Tables.ColorTable[0].A, 127);
    EXPECT_EQ(Alpha->Tables.ColorTable[1].A, 63);

    // Style 3: opacity scales the colour and leaves alpha.
    USpriteEmitter* const Dim = ReadyEmitter(1, [](USpriteEmitter* E) {
        E->DrawStyle = 3;
        E->Opacity = 0.5f;
    });
    EXPECT_EQ(ColorAt(Dim, 0.5f), FColor(127, 127, 127, 255));
}

TEST_F(ParticleScalesTest, SizesFollowTheirKeysOrShrinkWithAge)
{
    USpriteEmitter* const Keyed = ReadyEmitter(1, [](USpriteEmitter* E) {
        E->UseSizeScale = 1;
        E->SizeScale.AddItem({ 1.f, 2.f });
        E->SizeScaleFactor = FVector(10.f, 10.f, 10.f);
        const FRange Five(5.f, 5.f);
        E->StartSizeRange = FRangeVector(Five, Five, Five);
    });
    ColorAt(Keyed, 0.5f);
    EXPECT_EQ(Keyed->Tables.SizeTable[0], FVector(20.f, 20.f, 20.f));

    USpriteEmitter* const Regular = ReadyEmitter(1, [](USpriteEmitter* E) {
        E->UseSizeScale = E->UseRegularSizeScale = 1;
        const FRange Eight(8.f, 8.f);
        E->StartSizeRange = FRangeVector(Eight, Eight, Eight);
        E->LifetimeRange = FRange(10.f, 10.f);
    });
    Regular->SpawnParticle(0, 3.f, 0, 0, FVector(0.f, 0.f, 0.f));
    Regular->ActiveParticles = 1;
    Regular->UpdateParticles(0.f);
    EXPECT_EQ(Regular->Tables.SizeTable[0], FVector(2.f, 2.f, 2.f));
}
