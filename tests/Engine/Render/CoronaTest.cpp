// Coronas: the fade in and out frame by frame, the cap on a long pause, the
// visible list's wrap, the colour, size and blend of the drawn flare, the
// directional corona seen from behind, the level's resets and cleanup, and
// the outermost level view drawing them under its show flag.
#include "ModelTestSupport.h"
#include "SceneTestSupport.h"

namespace
{

// A camera at the origin looking down +X at corona lights.
class Coronas : public SceneWorld
{
protected:
    FMemMark* Mark = nullptr;
    FRecordingRenderInterface RI;
    UTexture* Glow = nullptr;

    void SetUp() override
    {
        SceneWorld::SetUp();
        Mark = NewSceneMark();
        Level->Model = NewModel();
        Glow = ConstructObject<UTexture>(UTexture::StaticClass(), UObject::GetTransientPackage());
        // The corona renderer is a global that outlives each test. It is emptied here and again in
        // TearDown before the level goes, so that no entry is left pointing at an actor of an
        // earlier world.
        GCoronaRender.Reset();
        // The first frame's fade step is measured from time 0, so tests that reset the renderer
        // midway set the clock back as well.
        Viewport->CurrentTime = 0.0;
    }
    void TearDown() override
    {
        GCoronaRender.Reset();
        DropSceneMark(Mark);
        SceneWorld::TearDown();
    }

    // Saturation runs backwards: 255 gives white and 0 the pure hue. The size limits set below are
    // wide enough to leave the computed size alone until a test narrows them.
    ALight* CoronaLight(FVector At, BYTE Hue = 0, BYTE Saturation = 255)
    {
        ALight* const L = (ALight*)Level->SpawnActor(ALight::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
        L->Role = ROLE_Authority;
        L->bCorona = 1;
        L->Skins.AddItem(Glow);
        L->ScaleStaticBrightness = 1.f;
        L->DrawScale = 1.f;
        L->DrawScale3D = FVector(1.f, 1.f, 1.f);
        L->LightHue = Hue;
        L->LightSaturation = Saturation;
        L->MinCoronaSize = 0.f;
        L->MaxCoronaSize = 1.0e6f;
        return L;
    }

    FCameraSceneNode View()
    {
        FCameraSceneNode Node(Viewport, &Target, PC, FVector(0, 0, 0), FRotator(0, 0, 0), 90.f);
        Node.Model = Level->Model;
        Node.Level = Level;
        return Node;
    }

    // One frame Seconds after the last: the visible lights listed afresh, then the coronas drawn.
    void Frame(std::initializer_list<AActor*> Visible, DOUBLE Seconds = 1.0 / 60.0)
    {
        // The clock must move before the draw, because the fade step comes from the time since the
        // last corona frame.
        Viewport->CurrentTime += Seconds;
        // Both the write position and the slots are cleared, so a light left out of Visible counts
        // as hidden in this frame and its corona fades.
        GCoronaRender.iVisible = 0;
        for (AActor*& Slot : GCoronaRender.VisibleLights)
            Slot = nullptr;
        for (AActor* Light : Visible)
            GCoronaRender.AddVisibleLight(Light);
        FCameraSceneNode Node = View();
        GCoronaRender.RenderCoronas(&Node, &RI);
    }

    // Returns a pointer into the renderer's own table, or null when the light has no corona. Look
    // it up again after each frame, since a frame can free the entry.
    const FCoronaInfo* EntryOf(AActor* Light) const
    {
        for (const FCoronaInfo& Info : GCoronaRender.CoronaLights)
            if (Info.Actor == Light)
                return &Info;
        return nullptr;
    }

    // The four vertices of the last corona drawn.
    std::array<FSpriteVertex, 4> LastQuad() const
    {
        std::array<FSpriteVertex, 4> Quad;
        // At least one corona must have been drawn, as back() on an empty list is undefined. The
        // size check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        const std::vector<BYTE>& Bytes = RI.StreamBytes.back();
        EXPECT_EQ(Bytes.size(), sizeof(Quad));
        appMemcpy(Quad.data(), Bytes.data(), sizeof(Quad));
        return Quad;
    }
};

TEST_F(Coronas, AtSixtyFramesASecondACoronaStartsAtATenthIsFullOnItsNineteenthFrameAndFadesOutByTwentieths)
{
    ALight* const L = CoronaLight(FVector(500.f, 0.f, 0.f));
    Frame({ L });
    // The step is three times the elapsed seconds: 3 x 1/60 = 0.05.
    EXPECT_FLOAT_EQ(GCoronaRender.Delta, 0.05f);
    ASSERT_NE(EntryOf(L), nullptr);
    EXPECT_FLOAT_EQ(EntryOf(L)->Bright, 0.1f);
    EXPECT_EQ(EntryOf(L)->iActor, Level->Actors.FindItemIndex(L));
    // From 0.1, seventeen more steps of 0.05 bring frame 18 to about 0.95. The next one reaches 1,
    // where the brightness is clamped.
    for (INT n = 2; n <= 18; n++)
        Frame({ L });
    EXPECT_LT(EntryOf(L)->Bright, 1.f);
    Frame({ L });
    EXPECT_EQ(EntryOf(L)->Bright, 1.f);

    // Hidden, it loses a twentieth a frame and goes on the frame it drops below 0.
    Frame({});
    EXPECT_FLOAT_EQ(EntryOf(L)->Bright, 0.95f);
    // Counts the hidden frame already drawn above. Twenty steps bring 1 down to about 0, and the
    // entry goes only below 0, so rounding decides between 20 and 21. The limit of 100 ends the
    // loop if the corona does not go.
    INT Frames = 1;
    while (EntryOf(L) && Frames < 100)
    {
        Frame({});
        Frames++;
    }
    EXPECT_GE(Frames, 20);     // 20 steps of a twentieth, give or take rounding
    EXPECT_LE(Frames, 21);
}

TEST_F(Coronas, AfterAPauseOfASecondOrMoreTheFadeStepIsCappedAtOne)
{
    ALight* const Shown = CoronaLight(FVector(500.f, 0.f, 0.f));
    ALight* const Hidden = CoronaLight(FVector(500.f, 100.f, 0.f));
    Frame({ Shown, Hidden });
    Frame({ Shown, Hidden });
    // Five seconds would make a step of 15. Capped at 1, it still takes the shown corona from
    // about 0.15 to full and the hidden one below 0 in a single frame.
    Frame({ Shown }, 5.0);
    EXPECT_EQ(GCoronaRender.Delta, 1.f);
    EXPECT_EQ(EntryOf(Shown)->Bright, 1.f);
    EXPECT_EQ(EntryOf(Hidden), nullptr);
}

TEST_F(Coronas, TheSixtyFifthDistinctVisibleLightOverwritesTheFirstSlot)
{
    // Only the addresses matter here: the list compares and stores pointers, so bytes can pose as
    // distinct actors. They must not reach a frame, which would read them as lights.
    BYTE Fakes[65];
    GCoronaRender.AddVisibleLight((AActor*)&Fakes[0]);
    GCoronaRender.AddVisibleLight((AActor*)&Fakes[0]);
    EXPECT_EQ(GCoronaRender.iVisible, 1);
    // Entries 1 to 63 fill the remaining slots. The last one wraps to slot 0 and leaves the write
    // position at 1.
    for (INT i = 1; i < 65; i++)
        GCoronaRender.AddVisibleLight((AActor*)&Fakes[i]);
    EXPECT_EQ(GCoronaRender.VisibleLights[0], (AActor*)&Fakes[64]);
    EXPECT_EQ(GCoronaRender.VisibleLights[63], (AActor*)&Fakes[63]);
    EXPECT_EQ(GCoronaRender.iVisible, 1);
    // Drops the pointers while the array they point into still exists.
    GCoronaRender.Reset();
}

TEST_F(Coronas, HueZeroIsPureRedAndFullSaturationWhiteDrawnAsAnAdditiveFanWithoutDepthTest)
{
    struct FCase { BYTE Saturation; FColor Expected; };
    for (const FCase& C : { FCase{ 0, FColor(255, 0, 0, 255) }, FCase{ 255, FColor(255, 255, 255, 255) } })
    {
        GCoronaRender.Reset();
        Viewport->CurrentTime = 0.0;
        RI.Reset();
        ALight* const L = CoronaLight(FVector(500.f, 0.f, 0.f), 0, C.Saturation);
        // Two seconds give the capped step of 1, so the corona is at full brightness on its first
        // frame and the vertex colour is not dimmed by the fade.
        Frame({ L }, 2.0);
        ASSERT_EQ(RI.Draws.size(), 1u);
        EXPECT_EQ(RI.Draws[0].Type, PT_TriangleFan);
        EXPECT_EQ(RI.Draws[0].NumPrimitives, 2);
        for (const FSpriteVertex& V : LastQuad())
            EXPECT_EQ(V.Diffuse, C.Expected) << (INT)C.Saturation;
        UFinalBlend* const Blend = Cast<UFinalBlend>(RI.Materials.back());
        ASSERT_NE(Blend, nullptr);
        EXPECT_EQ(Blend->Material, Glow);
        EXPECT_EQ(Blend->FrameBufferBlending, 4);
        EXPECT_TRUE(Blend->TwoSided);
        EXPECT_FALSE(Blend->ZWrite);
        EXPECT_FALSE(Blend->ZTest);
        EXPECT_FALSE(Blend->AlphaTest);
        // Marking the light is enough for the renderer to free its entry. The mark is taken off
        // again afterwards, as the actor itself was not destroyed and still belongs to the level.
        L->bDeleteMe = 1;
        GCoronaRender.CleanupDestroyed();
        EXPECT_EQ(EntryOf(L), nullptr);
        L->bDeleteMe = 0;
    }
}

TEST_F(Coronas, ALightAtTwentyThousandUnitsIsDrawnAtTheScaleOfTenThousandAndALightsOwnLimitsHold)
{
    ALight* const Far = CoronaLight(FVector(20000.f, 0.f, 0.f));
    Frame({ Far }, 2.0);
    std::array<FSpriteVertex, 4> Quad = LastQuad();
    // Each side is twice the half-size of 512 x 10, so 10240 units. A scale that kept growing with
    // distance would give 20480 here.
    EXPECT_NEAR((Quad[1].Position - Quad[0].Position).Size(), 2.f * 512.f * 10.f, 0.5f);
    EXPECT_NEAR((Quad[3].Position - Quad[0].Position).Size(), 2.f * 512.f * 10.f, 0.5f);

    // The limit applies to the half-size, so 100 makes a side of 200.
    Far->MaxCoronaSize = 100.f;
    Frame({ Far });
    Quad = LastQuad();
    EXPECT_NEAR((Quad[1].Position - Quad[0].Position).Size(), 200.f, 0.01f);
}

TEST_F(Coronas, ADirectionalCoronaSeenFromBehindIsOccludedAndOneFacingTheEyeIsShown)
{
    ALight* const Away = CoronaLight(FVector(500.f, 0.f, 0.f));
    Away->bDirectionalCorona = 1;
    Away->Rotation = FRotator(0, 0, 0);             // pointing down +X, away from the eye
    ALight* const Facing = CoronaLight(FVector(500.f, 50.f, 0.f));
    Facing->bDirectionalCorona = 1;
    Facing->Rotation = FRotator(0, 32768, 0);       // pointing back at the eye
    FCameraSceneNode Node = View();
    // Asked directly first, then through a frame: an occluded light gets no entry even though it
    // is in the visible list.
    EXPECT_EQ(GCoronaRender.IsOccluded(&Node, Away), 1);
    Frame({ Away, Facing }, 2.0);
    EXPECT_EQ(EntryOf(Away), nullptr);
    ASSERT_NE(EntryOf(Facing), nullptr);
    EXPECT_EQ(RI.Draws.size(), 1u);
}

TEST_F(Coronas, TheLevelForgetsItsCoronasWhenItChangesDetailReconcilesCleansUpOrGoes)
{
    ALight* const L = CoronaLight(FVector(500.f, 0.f, 0.f));
    // Gives the light a fresh corona at full brightness and tells whether it has an entry. Each
    // step below starts with it, so that a missing entry afterwards is the doing of the call under
    // test.
    const auto Shine = [&] {
        GCoronaRender.Reset();
        Viewport->CurrentTime = 0.0;
        Frame({ L }, 2.0);
        return EntryOf(L) != nullptr;
    };
    ASSERT_TRUE(Shine());
    Level->DetailChange(DM_High);
    EXPECT_EQ(EntryOf(L), nullptr);

    ASSERT_TRUE(Shine());
    Level->ReconcileActors();
    EXPECT_EQ(EntryOf(L), nullptr);
    PC->Player = Viewport;

    // A destroyed light's corona is freed before the light itself is.
    ASSERT_TRUE(Shine());
    ALight* const Doomed = CoronaLight(FVector(600.f, 0.f, 0.f));
    // Both lights have entries before the cleanup, which shows that it frees the destroyed light's
    // corona and leaves the other in place.
    Frame({ L, Doomed });
    ASSERT_NE(EntryOf(Doomed), nullptr);
    ASSERT_TRUE(Level->DestroyActor(Doomed));
    Level->CleanupDestroyed(1);
    EXPECT_EQ(EntryOf(Doomed), nullptr);
    EXPECT_NE(EntryOf(L), nullptr);

    // A level that goes with coronas leaves no entry pointing into it.
    ULevel* const Gone = NewLevel();
    ALight* const Lost = (ALight*)Gone->SpawnActor(ALight::StaticClass(), NAME_None, FVector(500.f, 0.f, 0.f),
                                                   FRotator(0, 0, 0), nullptr, 1);
    // Written straight into a slot, because the frames here draw the fixture's level and not this
    // one.
    GCoronaRender.CoronaLights[5] = FCoronaInfo{ Lost, 1, 1.f, 0.0, 0 };
    Gone->ConditionalDestroy();
    // The whole table must be empty, including the entry of the light in the surviving level.
    for (const FCoronaInfo& Info : GCoronaRender.CoronaLights)
        EXPECT_EQ(Info.Actor, nullptr);
}

TEST_F(Coronas, TheOutermostLevelViewDrawsTheCoronasAfterItsTranslucentPassUnderTheShowFlag)
{
    ALight* const L = CoronaLight(FVector(500.f, 0.f, 0.f));
    Frame({ L }, 2.0);
    ASSERT_NE(EntryOf(L), nullptr);
    // Forgets the draw made by the frame above, so that the counts below belong to the level view
    // alone.
    RI.Reset();

    // Without the show flag the view only empties the visible list.
    PC->ShowFlags &= ~0x00400000;
    Viewport->CurrentTime += 0.1;
    FCameraSceneNode Node = View();
    RenderLevel(&Node, &RI);
    EXPECT_EQ(GCoronaRender.VisibleLights[0], nullptr);
    EXPECT_TRUE(RI.Draws.empty());

    PC->ShowFlags |= 0x00400000;
    RenderLevel(&Node, &RI);
    ASSERT_EQ(RI.Draws.size(), 1u);
    EXPECT_EQ(RI.Draws[0].Type, PT_TriangleFan);
    // The light is not in the visible list now, so it fades: 3 x 0.1 = 0.3 off a full 1. It is
    // still drawn while its entry lasts.
    EXPECT_NEAR(EntryOf(L)->Bright, 0.7f, 1e-5f);       // faded by the 0.1 seconds since
}

} // namespace
