// Ribbon trails: the ring of sections script builds, cuts, spring-smoothed
// sections, fading and trimming, the faded colours and the shared strip.
#include "ParticleTestSupport.h"

// Drives ribbon trails from building sections to the strip the device receives. NewTrail applies
// the settings and then runs Init, which sizes the ring from them and makes the global index and
// vertex buffers. Tests add sections through Add or directly, and read them back with Section,
// which counts from the oldest. Fading takes two calls: Tick gathers the time and UpdateTrail
// applies it. TearDown releases the global buffers, so that they do not carry over into the next
// test.
class TrailTest : public ParticleWorld
{
protected:
    ATrail* NewTrail(INT MaxSections = 20, FLOAT FadeTime = 2.f)
    {
        ATrail* const Trail = Spawn<ATrail>(FVector(0.f, 0.f, 0.f));
        Trail->MaxNbrSection = MaxSections;
        Trail->TileLenght = 100.f;
        Trail->SectionFadeTime = FadeTime;
        Trail->CurrentColor = FColor(200, 100, 50, 255);
        Trail->Init();
        return Trail;
    }

    // A section across X at distance Y along the ribbon.
    static void Add(ATrail* Trail, FLOAT Y)
    {
        FVector A(-5.f, Y, 0.f), B(5.f, Y, 0.f);
        Trail->AddUserSection(A, B);
    }

    void TearDown() override
    {
        TrailGlobalRelease();
        ParticleWorld::TearDown();
    }

    FRecordingRenderInterface RI;
};

TEST_F(TrailTest, InitBoundsTheRingAndSectionsNeedIt)
{
    struct FCase { INT Asked, Ring; };
    // The ring is held between 1 and 200 sections. At two vertices a section, 200 sections use
    // exactly the 400 indices of the shared strip.
    for (const FCase C : { FCase{ 500, 200 }, FCase{ 50, 50 }, FCase{ 0, 1 }, FCase{ -3, 1 } })
        EXPECT_EQ(NewTrail(C.Asked)->SectionTable.Num(), C.Ring) << C.Asked;
    // Before Init there is no ring to write: the section is refused.
    ATrail* const Raw = Spawn<ATrail>(FVector(0.f, 0.f, 0.f));
    Raw->MaxNbrSection = 10;
    Add(Raw, 0.f);
    EXPECT_EQ(Raw->CurSectionNbr, 0);
    // Init also makes the shared strip: 400 indices in sequence.
    ASSERT_TRUE(GTrailIndexBuffer && GTrailVertexBuffer);
    for (INT i = 0; i < ATrail::MaxIndices; i++)
        ASSERT_EQ(GTrailIndexBuffer->IndexTable[i], i);
}

TEST_F(TrailTest, TextureRepeatsByDistanceAndACutStartsAnInvisiblePiece)
{
    ATrail* const Trail = NewTrail();
    for (FLOAT Y : { 0.f, 50.f, 100.f })
        Add(Trail, Y);
    // V is the distance along the ribbon divided by TileLenght: 50 / 100 gives 0.5 per section.
    for (INT k = 0; k < 3; k++)
        EXPECT_FLOAT_EQ(Trail->Section(k).TexCoordV, 0.5f * k) << k;
    // The cut adds one section, collapsed to the midpoint of the last one. The next Add then adds
    // two: a collapsed one at its own midpoint and the real one, so the count is 3 + 1 + 2 = 6.
    // The strip stays continuous, but the join between the pieces has no width and no opacity.
    Trail->AddCut();
    Add(Trail, 300.f);
    ASSERT_EQ(Trail->CurSectionNbr, 6);
    const FTrailSection& OldEnd = Trail->Section(3);
    const FTrailSection& NewStart = Trail->Section(4);
    EXPECT_EQ(OldEnd.Vertex[0], FVector(0.f, 100.f, 0.f));
    EXPECT_EQ(OldEnd.Vertex[1], OldEnd.Vertex[0]);
    EXPECT_EQ(NewStart.Vertex[0], FVector(0.f, 300.f, 0.f));
    EXPECT_EQ(OldEnd.Fade + NewStart.Fade, 0.f);
    // The new piece starts its texture afresh instead of counting the 200 units jumped.
    EXPECT_EQ(Trail->Section(5).TexCoordV, 0.f);
    EXPECT_EQ(Trail->Section(5).Fade, 1.f);
    EXPECT_FALSE(Trail->IsCut);
}

TEST_F(TrailTest, SmoothSectionsEaseAlongASpring)
{
    struct FCase { INT Steps, Added; };
    // The step count is held between 2 and 10, and each step adds one section after the one
    // already there.
    for (const FCase C : { FCase{ 1, 2 }, FCase{ 0, 2 }, FCase{ 5, 5 }, FCase{ 50, 10 } })
    {
        ATrail* const Trail = NewTrail(40);
        Add(Trail, 0.f);
        FVector A(-5.f, 10.f, 0.f), B(5.f, 10.f, 0.f);
        Trail->AddSmoothSection(A, B, C.Steps);
        EXPECT_EQ(Trail->CurSectionNbr, 1 + C.Added) << C.Steps;
    }
    // From rest with the target 10 along X in 2 steps: x = 1, e = 1 / 2.715.
    ATrail* const Trail = NewTrail();
    FVector Start(0.f, 0.f, 0.f), Target(10.f, 0.f, 0.f);
    Trail->AddUserSection(Start, Start);
    Trail->AddSmoothSection(Target, Target, 2);
    const FLOAT e = 1.f / 2.715f;
    // 10 - 20 / 2.715 is about 2.63, so the first of the two steps covers roughly a quarter of the
    // way.
    EXPECT_NEAR(Trail->Section(1).Vertex[0].X, 10.f - 20.f * e, 1e-4f);
    // The second step eases on, still short of the target.
    EXPECT_LT(Trail->Section(2).Vertex[1].X, 10.f);
    EXPECT_GT(Trail->Section(2).Vertex[1].X, Trail->Section(1).Vertex[1].X);
}

TEST_F(TrailTest, SectionsFadeOnDrawAndFadedOnesLeaveTheRing)
{
    ATrail* const Trail = NewTrail();
    for (FLOAT Y : { 0.f, 10.f, 20.f })
        Add(Trail, Y);
    // Half a second of a two-second fade takes 0.25 from each section. UpdateTrail then clears the
    // gathered time, so that the same half second is not applied twice.
    Trail->Tick(0.5f, LEVELTICK_All);
    Trail->UpdateTrail();
    for (INT k = 0; k < 3; k++)
        EXPECT_FLOAT_EQ(Trail->Section(k).Fade, 0.75f) << k;
    EXPECT_EQ(Trail->CurrentDeltaTime, 0.f);

    // The oldest two fully faded: one stays as the invisible start.
    Trail->Section(0).Fade = Trail->Section(1).Fade = 0.f;
    Trail->Tick(0.1f, LEVELTICK_All);
    Trail->UpdateTrail();
    // Only the oldest section is dropped: the ring's start moves on to index 1, and the old second
    // section becomes Section(0).
    EXPECT_EQ(Trail->CurSectionNbr, 2);
    EXPECT_EQ(Trail->FirstSectionInd, 1);
    EXPECT_EQ(Trail->Section(0).Fade, 0.f);

    // Everything faded: the start shrinks to one section, which then empties the trail.
    Trail->Tick(10.f, LEVELTICK_All);
    // 10 seconds is five times the fade time, so what is left of the last visible section goes
    // too. An empty trail starts again at index 0.
    Trail->UpdateTrail();
    EXPECT_EQ(Trail->CurSectionNbr, 0);
    EXPECT_EQ(Trail->FirstSectionInd, 0);
}

TEST_F(TrailTest, AFullRingWithoutFadingDropsNewSections)
{
    // A fade time of 0 means that no section ever expires to make room. The sections at 30 and 40
    // are refused, and the oldest are not overwritten.
    ATrail* const Trail = NewTrail(3, 0.f);
    for (FLOAT Y : { 0.f, 10.f, 20.f, 30.f, 40.f })
        Add(Trail, Y);
    EXPECT_EQ(Trail->CurSectionNbr, 3);
    EXPECT_EQ(Trail->Section(2).Vertex[0].Y, 20.f);
}

TEST_F(TrailTest, FadedColoursDarkenGreyOrThin)
{
    struct FCase { UBOOL Black, Grey; FColor Color; };
    // At a fade of 0.5, black halves the colour, and grey moves it halfway to 128 (200 becomes
    // 164, 50 becomes 89). Both leave alpha alone. With neither flag the colour stays and alpha
    // drops to 127.
    const FCase Cases[] = {
        { 1, 0, FColor(100, 50, 25, 255) },
        { 0, 1, FColor(164, 114, 89, 255) },
        { 0, 0, FColor(200, 100, 50, 127) },
    };
    for (const FCase& C : Cases)
    {
        ATrail* const Trail = NewTrail();
        Add(Trail, 0.f);
        Trail->Section(0).Fade = 0.5f;
        Trail->BlackFade = C.Black;
        Trail->GreyFade = C.Grey;
        // One section writes two vertices, so the buffer needs room for twice the section count.
        FTrailVertex V[2];
        Trail->FillVertexBuffer(V);
        EXPECT_EQ(V[0].Diffuse, C.Color) << C.Black << C.Grey;
        EXPECT_EQ(V[1].Diffuse, C.Color);
        EXPECT_EQ(V[0].U, 0.f);
        EXPECT_EQ(V[1].U, 1.f);
    }
    // A shader blending its output by 2 fades towards grey.
    ATrail* const Trail = Spawn<ATrail>(FVector(0.f, 0.f, 0.f));
    UShader* const Shader = NewObject<UShader>();
    Shader->OutputBlending = 2;
    // The material must be set before Init, which picks the fade flags from it; NewTrail would run
    // Init too early for this.
    Trail->TrailMaterial = Shader;
    Trail->Init();
    EXPECT_TRUE(Trail->GreyFade);
    EXPECT_FALSE(Trail->BlackFade);
}

TEST_F(TrailTest, OneStripOfTwoVerticesPerSectionIsDrawn)
{
    ATrail* const Trail = NewTrail();
    Add(Trail, 0.f);
    // A single section has no neighbour to form a triangle with, so nothing is drawn.
    Trail->Render(nullptr, FParticleView(), &RI);
    EXPECT_TRUE(RI.Draws.empty());
    Add(Trail, 10.f);
    Trail->Render(nullptr, FParticleView(), &RI);
    ASSERT_EQ(RI.Draws.size(), 1u);
    EXPECT_EQ(RI.Draws[0].Type, PT_TriangleStrip);
    // Two sections give four vertices, and a strip of four makes two triangles.
    EXPECT_EQ(RI.Draws[0].NumPrimitives, 2);
    EXPECT_EQ(RI.Draws[0].MaxIndex, 3);
    const std::vector<FTrailVertex> V = LastStream<FTrailVertex>(RI);
    ASSERT_EQ(V.size(), 4u);
    EXPECT_EQ(V[3].Position, FVector(5.f, 10.f, 0.f));
    EXPECT_FLOAT_EQ(V[3].V, 0.1f);
}

TEST_F(TrailTest, ScriptBuildsTheRibbon)
{
    ATrail* const Trail = Spawn<ATrail>(FVector(0.f, 0.f, 0.f));
    Trail->MaxNbrSection = 10;
    Trail->TileLenght = 10.f;
    Call(Trail, &ATrail::execInit, [](FScriptAssembler&) {});
    Call(Trail, &ATrail::execAddSection, [](FScriptAssembler& A) { A.VectorConst(0, 0, 0).VectorConst(2, 0, 0); });
    // The operands are the two corners and then the step count: 3 steps bring the total to 4
    // sections, and the cut below adds a fifth.
    Call(Trail, &ATrail::execAddSmoothSection,
         [](FScriptAssembler& A) { A.VectorConst(0, 9, 0).VectorConst(2, 9, 0).IntConst(3); });
    EXPECT_EQ(Trail->CurSectionNbr, 4);
    Call(Trail, &ATrail::execAddCut, [](FScriptAssembler&) {});
    EXPECT_TRUE(Trail->IsCut);
    EXPECT_EQ(Trail->CurSectionNbr, 5);
}

TEST_F(TrailTest, TheEngineGetsTheTrailsMaterialAndItsSharedBuffersFromTheParticleRoom)
{
    ATrail* const Trail = NewTrail();
    UMaterial* const Material = NewObject<UShader>();
    Trail->TrailMaterial = Material;
    EXPECT_EQ(TrailMaterialOf(Trail), Material);
    // An actor that is not a trail yields null.
    EXPECT_EQ(TrailMaterialOf(Spawn<ALevelTestActor>()), nullptr);
    TrailGlobalRelease();
    EXPECT_EQ(GTrailIndexBuffer, nullptr);
    EXPECT_EQ(GTrailVertexBuffer, nullptr);
    TrailGlobalInit();
    ASSERT_NE(GTrailIndexBuffer, nullptr);
    // 400 indices of two bytes each.
    EXPECT_EQ(GTrailIndexBuffer->GetSize(), 800);
    EXPECT_EQ(GTrailVertexBuffer->GetRevision(), 0);
}
