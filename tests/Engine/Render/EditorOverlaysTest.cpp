// Editing aids over a view: what the show flags and selection turn on, the
// text tint of a selected actor, light shapes, the camera's arrow in flat
// views, a pawn's script links and a jump pad's arc, which stays bounded
// when gravity does not pull it down.
#include <gtest/gtest.h>
#include <vector>

#include "SceneTestSupport.h"

namespace
{

class EditorOverlayWorld : public SceneWorld
{
protected:
    FRecordingRenderInterface RI;
    UCanvas* Canvas = nullptr;

    void SetUp() override
    {
        SceneWorld::SetUp();
        Viewport->RenderTarget = FViewportRenderTarget(Viewport);
        Canvas = ConstructObject<UCanvas>(UCanvas::StaticClass());
        Canvas->Viewport = Viewport;
        Viewport->Canvas = Canvas;
        PC->ShowFlags = 0;
    }

    void TearDown() override
    {
        Viewport->Canvas = nullptr;
        SceneWorld::TearDown();
    }

    FCameraSceneNode Node()
    {
        return FCameraSceneNode(Viewport, &Target, PC, FVector(-500.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f);
    }

    // Every line drawn so far, by its first vertex's colour.
    std::vector<FColor> LineColors() const
    {
        std::vector<FColor> Colors;
        for (const std::vector<BYTE>& Bytes : RI.StreamBytes)
            for (size_t At = 0; At + 2 * sizeof(FLineVertex) <= Bytes.size(); At += 2 * sizeof(FLineVertex))
                Colors.push_back(((const FLineVertex*)(Bytes.data() + At))->Color);
        return Colors;
    }
};

} // namespace

TEST_F(EditorOverlayWorld, NothingShowsForAnUnselectedActorWithoutShowFlags)
{
    ALevelTestActor* const Actor = Spawn();
    Actor->DrawType = DT_Sprite;
    Actor->bDirectional = 1;
    Actor->bCollideActors = 1;
    FCameraSceneNode View = Node();
    Actor->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_TRUE(RI.Calls.empty());
}

TEST_F(EditorOverlayWorld, InformationTextIsGreenForASelectedSpriteAndWhiteOtherwise)
{
    ALevelTestActor* const Actor = Spawn();
    Actor->DrawType = DT_Sprite;
    PC->ShowFlags = 0x04000000;
    FCameraSceneNode View = Node();
    Actor->bSelected = 1;
    Actor->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_EQ(Canvas->Color, FColor(128, 230, 128, 255));
    Actor->bSelected = 0;
    Actor->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_EQ(Canvas->Color, FColor(255, 255, 255, 255));
    // Only sprites carry the text.
    Canvas->Color = FColor(1, 2, 3, 4);
    Actor->DrawType = DT_Mesh;
    Actor->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_EQ(Canvas->Color, FColor(1, 2, 3, 4));
}

TEST_F(EditorOverlayWorld, LightShapeNeedsARadiusAndABrightness)
{
    ALevelTestActor* const Light = Spawn();
    Light->bSelected = 1;
    Light->bCollideActors = 0;
    Light->LightType = 1;
    Light->LightBrightness = 1.f;
    Light->LightRadius = 0.f;
    PC->ShowFlags = 0x2;
    FCameraSceneNode View = Node();
    Light->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_TRUE(LineColors().empty());

    Light->LightRadius = 1.f;
    Light->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_EQ(LineColors().size(), 16u) << "a 16-sided circle";

    // A spot light: four edges of its cone and its 16-sided rim.
    RI.Reset();
    Light->LightEffect = 1;
    Light->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_EQ(LineColors().size(), 20u);
    EXPECT_EQ(RI.TransformLog.front().first, (INT)TT_LocalToWorld);
}

TEST_F(EditorOverlayWorld, CameraShowsItsArrowOnlyInFlatViews)
{
    ACamera* const Camera = Spawn<ACamera>();
    Camera->bSelected = 1;
    Camera->bDirectional = 1;
    FCameraSceneNode View = Node();
    Camera->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_TRUE(LineColors().empty()) << "perspective view, and a camera's selected overlay is empty";
    PC->RendMap = 13;
    Camera->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_FALSE(LineColors().empty());
    PC->RendMap = Solid;
}

TEST_F(EditorOverlayWorld, PawnLinksToTheActorsOfItsScriptTag)
{
    ALevelTestPawn* const Pawn = Spawn<ALevelTestPawn>();
    ALevelTestActor* const Script = Spawn(FVector(100.f, 0.f, 0.f));
    Script->Tag = FName("Patrol", FNAME_Add);
    Pawn->bSelected = 1;
    FCameraSceneNode View = Node();
    Pawn->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_TRUE(LineColors().empty());
    Pawn->AIScriptTag = Script->Tag;
    Pawn->RenderEditorInfo(&View, &RI, nullptr);
    EXPECT_EQ(LineColors(), (std::vector<FColor>{ FColor(0, 0, 255, 255) }));
}

TEST_F(EditorOverlayWorld, JumpArcComesDownToItsTargetAndStopsWithoutGravity)
{
    AJumpPad* const Pad = Spawn<AJumpPad>();
    APathNode* const Landing = Spawn<APathNode>(FVector(600.f, 0.f, 0.f));
    UReachSpec* const Spec = ConstructObject<UReachSpec>(UReachSpec::StaticClass(), Level->GetOuter());
    Spec->End = Landing;
    Pad->PathList.AddItem(Spec);
    Pad->JumpVelocity = FVector(300.f, 0.f, 600.f);
    APhysicsVolume* const Volume = Spawn<APhysicsVolume>();
    Volume->Gravity = FVector(0.f, 0.f, -950.f);
    Pad->PhysicsVolume = Volume;
    FCameraSceneNode View = Node();

    Pad->RenderEditorSelected(&View, &RI, nullptr);
    const std::vector<FColor> Arc = LineColors();
    // Up for about 0.63 s and back down to the start height: some 42 steps of 0.03 s.
    EXPECT_GE(Arc.size(), 40u);
    EXPECT_LE(Arc.size(), 45u);
    for (const FColor& C : Arc)
        EXPECT_EQ(C, FColor(255, 64, 255, 255));

    // Gravity that does not pull down would never bring the arc back: it is bounded.
    for (const FLOAT GravityZ : { 0.f, 100.f })
    {
        RI.Reset();
        Volume->Gravity = FVector(0.f, 0.f, GravityZ);
        Pad->RenderEditorSelected(&View, &RI, nullptr);
        EXPECT_EQ(LineColors().size(), 1000u) << GravityZ;
    }

    // Without a reach spec's end there is no arc.
    RI.Reset();
    Spec->End = nullptr;
    Pad->RenderEditorSelected(&View, &RI, nullptr);
    EXPECT_TRUE(RI.Calls.empty());
}

TEST_F(EditorOverlayWorld, InterpolationPointDrawsAWhiteFrustumThenTheActorOverlay)
{
    AInterpolationPoint* const Point = Spawn<AInterpolationPoint>();
    Point->bDirectional = 0;
    FCameraSceneNode View = Node();
    Point->RenderEditorSelected(&View, &RI, nullptr);
    const std::vector<FColor> Lines = LineColors();
    ASSERT_EQ(Lines.size(), 12u);
    for (const FColor& C : Lines)
        EXPECT_EQ(C, FColor(255, 255, 255, 255));
}
