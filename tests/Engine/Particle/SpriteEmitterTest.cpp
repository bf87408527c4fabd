// Sprites as the render device sees them: the calls a draw makes and the
// quads it pulls from the dynamic stream (24- or 36-byte vertices).
#include <cstring>

#include "ParticleTestSupport.h"
#include "RecordingRender.h"

class SpriteEmitterTest : public ParticleWorld
{
protected:
    void SetUp() override
    {
        ParticleWorld::SetUp();
        View.bHasPlayer = 1;
        View.ShowFlags = SHOW_Particles;
    }

    // One particle at the origin of the given size and age (lifetime 1),
    // drawn through the actor; the vertices the device pulled.
    template<class TVertex> std::vector<TVertex> DrawOne(USpriteEmitter* E, FVector Size, FLOAT Age)
    {
        // Any object stands for the texture: the device is only told about it.
        E->Texture = reinterpret_cast<UMaterial*>(NewObject<USpriteEmitter>());
        E->LifetimeRange = FRange(1.f, 1.f);
        E->StartSizeRange = FRangeVector(FRange(Size.X, Size.X), FRange(Size.Y, Size.Y), FRange(Size.Z, Size.Z));
        E->SpawnParticle(0, Age, 0, 0, FVector(0.f, 0.f, 0.f));
        E->ActiveParticles = 1;
        E->UpdateParticles(0.f);
        Actor->Initialized = 1;
        Actor->Render(nullptr, View, nullptr, &RI, nullptr);
        return LastStream<TVertex>(RI);
    }

    FParticleView             View;
    FRecordingRenderInterface RI;
};

TEST_F(SpriteEmitterTest, ACameraFacingQuadSpansTwiceTheSizeCentredOnTheParticle)
{
    USpriteEmitter* const E = ReadyEmitter(2);
    const std::vector<FSpriteParticleVertex1> V = DrawOne<FSpriteParticleVertex1>(E, FVector(10.f, 20.f, 1.f), 0.5f);
    ASSERT_EQ(V.size(), 4u);
    EXPECT_EQ(V[0].Position, FVector(-10.f, 20.f, 0.f));
    EXPECT_EQ(V[1].Position, FVector(10.f, 20.f, 0.f));
    EXPECT_EQ(V[2].Position, FVector(10.f, -20.f, 0.f));
    EXPECT_EQ(V[3].Position, FVector(-10.f, -20.f, 0.f));
    // The whole texture, and the particle's colour on every corner.
    EXPECT_EQ(V[0].U, 0.f);
    EXPECT_EQ(V[0].V, 1.f);
    EXPECT_EQ(V[2].U, 1.f);
    EXPECT_EQ(V[2].V, 0.f);
    EXPECT_EQ(V[3].Color, FColor(255, 255, 255, 255));
    // One stream, one material, one quad.
    EXPECT_EQ(RI.CallsStartingWith("SetDynamicStream").size(), 1u);
    EXPECT_EQ(RI.CallsStartingWith("SetMaterial").size(), 1u);
    ASSERT_EQ(RI.Draws.size(), 1u);
    EXPECT_EQ(RI.Draws[0].NumPrimitives, 1);
    EXPECT_TRUE(GParticleMaterialSettings.RenderTwoSided);
    EXPECT_FALSE(GParticleMaterialSettings.IsSprite);
}

TEST_F(SpriteEmitterTest, ASpinOfMinusAQuarterTurnASecondAtAgeOneTurnsThreeQuarters)
{
    USpriteEmitter* const E = ReadyEmitter(2, [](USpriteEmitter* E) {
        E->SpinParticles = 1;
        E->SpinsPerSecondRange.X = FRange(-0.25f, -0.25f);
    });
    const std::vector<FSpriteParticleVertex1> V = DrawOne<FSpriteParticleVertex1>(E, FVector(10.f, 10.f, 1.f), 1.f);
    ASSERT_EQ(V.size(), 4u);
    // Angle 49152: the width axis becomes minus the height axis, the height the width.
    EXPECT_NEAR(V[0].Position.X, 10.f, 1e-3f);
    EXPECT_NEAR(V[0].Position.Y, 10.f, 1e-3f);
    EXPECT_NEAR(V[1].Position.X, 10.f, 1e-3f);
    EXPECT_NEAR(V[1].Position.Y, -10.f, 1e-3f);
}

TEST_F(SpriteEmitterTest, AnAnimationFrameIsACellOfTheGridColumnFirst)
{
    USpriteEmitter* const E = ReadyEmitter(2, [](USpriteEmitter* E) {
        E->AnimationUSubdivisions = E->AnimationVSubdivisions = 2;
        E->AnimationRepeat = 1.f;
    });
    const std::vector<FSpriteParticleVertex2> V = DrawOne<FSpriteParticleVertex2>(E, FVector(1.f, 1.f, 1.f), 0.6f);
    ASSERT_EQ(V.size(), 4u);
    // Frame 2: column 1, row 0.
    EXPECT_EQ(V[0].U, 0.5f);
    EXPECT_EQ(V[0].V, 0.5f);
    EXPECT_EQ(V[2].U, 1.f);
    EXPECT_EQ(V[2].V, 0.f);
    EXPECT_EQ(V[0].Color2, FColor(0, 0, 0, 255));
    EXPECT_TRUE(GParticleMaterialSettings.IsSprite);
}

TEST_F(SpriteEmitterTest, AnOrientedQuadTakesItsAxesFromTheNormal)
{
    USpriteEmitter* const E = ReadyEmitter(2, [](USpriteEmitter* E) {
        E->UseDirectionAs = 4;
        E->ProjectionNormal = FVector(0.f, 0.f, 5.f);
    });
    const std::vector<FSpriteParticleVertex1> V = DrawOne<FSpriteParticleVertex1>(E, FVector(1.f, 1.f, 1.f), 0.5f);
    ASSERT_EQ(V.size(), 4u);
    // A = (0, 1, 0), B = N x A = (-1, 0, 0): corner (-1, +1) lies at -A + B.
    EXPECT_EQ(V[0].Position, FVector(-1.f, -1.f, 0.f));
}

TEST_F(SpriteEmitterTest, NothingIsDrawnWithoutLiveParticlesOrWhereParticlesAreHidden)
{
    USpriteEmitter* const E = ReadyEmitter(2);
    E->Texture = reinterpret_cast<UMaterial*>(NewObject<USpriteEmitter>());
    E->Owner = Actor;
    E->ActiveParticles = 1;
    EXPECT_EQ(E->RenderParticles(nullptr, View, nullptr, &RI), 0);
    EXPECT_TRUE(RI.Calls.empty());

    // Views that hide particles, and glow passes for emitters that do not glow.
    E->DeferredParticles = 1;
    E->UpdateParticles(0.f);
    Actor->Initialized = 1;
    for (const FParticleView& Hidden : { FParticleView{}, FParticleView{ .DrawFlags = 0x08, .ShowFlags = SHOW_Particles,
                                                                         .bHasPlayer = 1 } })
    {
        Actor->Render(nullptr, Hidden, nullptr, &RI, nullptr);
        EXPECT_TRUE(RI.Calls.empty());
    }
}

TEST_F(SpriteEmitterTest, QuadWritesStopAtTheStreamsSize)
{
    USpriteEmitter* const E = ReadyEmitter(4);
    E->DeferredParticles = 3;
    E->UpdateParticles(0.f);
    ASSERT_EQ(E->RenderableParticles, 3);
    std::vector<BYTE> Buffer(3 * 4 * sizeof(FSpriteParticleVertex1), 0xCD);
    E->FillVertexBuffer(Buffer.data(), View, 1, 2);
    EXPECT_EQ(Buffer[2 * 4 * sizeof(FSpriteParticleVertex1)], 0xCD);
    EXPECT_EQ(Buffer.back(), 0xCD);
    // A stream larger than the live quads gets empty quads, not stale bytes.
    E->FillVertexBuffer(Buffer.data(), View, 1, 3);
    E->Tables.FlagsTable[1] = 0;
    E->FillVertexBuffer(Buffer.data(), View, 1, 3);
    EXPECT_EQ(Buffer.back(), 0);
}
