// Scene nodes: projection both ways, the view frustum (wireframe, solid,
// mirrored), the zone effects blended at the eye, child views' stencil bits,
// the actor and projector filters, and the canvas conversions.
#include "SceneTestSupport.h"

namespace
{

class SceneNodes : public SceneWorld
{
protected:
    // By default the eye is at (100, 200, 300) with a yaw of 16384, a quarter of the 65536 units
    // in a full turn, and a 90 degree view.
    FCameraSceneNode Camera(const FVector& At = FVector(100, 200, 300), const FRotator& R = FRotator(0, 16384, 0))
    {
        return FCameraSceneNode(Viewport, &Target, PC, At, R, 90.f);
    }

    // The planes face outward: a point's dot product with the normal, less W, is its signed
    // distance, and a positive one for any plane puts it outside. A point exactly on a plane
    // counts as inside.
    static UBOOL Inside(const FConvexVolume& V, const FVector& P)
    {
        for (INT i = 0; i < V.NumPlanes; i++)
            if ((V.BoundingPlanes[i] | P) - V.BoundingPlanes[i].W > 0.f)
                return 0;
        return 1;
    }
};

// Compares axis by axis, so Tolerance bounds each component and not the distance. A tolerance of 0
// asks for equal values.
void ExpectNear(const FVector& A, const FVector& B, FLOAT Tolerance, const char* What)
{
    EXPECT_NEAR(A.X, B.X, Tolerance) << What;
    EXPECT_NEAR(A.Y, B.Y, Tolerance) << What;
    EXPECT_NEAR(A.Z, B.Z, Tolerance) << What;
}

} // namespace

TEST_F(SceneNodes, ProjectAndDeprojectAreInverse)
{
    const FCameraSceneNode Node = Camera();
    // Yaw a quarter turn: the camera looks along +Y.
    const FPlane Ahead = Node.Project(FVector(100, 1200, 300));
    // The point lies on the view axis, so X and Y are 0, and W is its depth: 1200 - 200 = 1000.
    EXPECT_NEAR(Ahead.X, 0.f, 1e-4f);
    EXPECT_NEAR(Ahead.Y, 0.f, 1e-4f);
    EXPECT_NEAR(Ahead.W, 1000.f, 1e-2f);
    // One point near the axis, one far off to the side, and one just 11 units ahead of the eye,
    // barely beyond the near plane at 10.
    for (const FVector& P : { FVector(150, 700, 320), FVector(-300, 2000, 0), FVector(100, 211, 300) })
        ExpectNear(Node.Deproject(Node.Project(P)), P, 0.05f, "round trip");
    // Screen right is world -X when looking along +Y; screen down is world -Z.
    ExpectNear(Node.CameraXNorm, FVector(-1, 0, 0), 1e-4f, "right");
    ExpectNear(Node.CameraYNorm, FVector(0, 0, -1), 1e-4f, "down");
    EXPECT_FLOAT_EQ(Node.NearClippingDist, 10.f);
    EXPECT_FLOAT_EQ(Node.FarClippingDist, 65536.f);
    EXPECT_EQ(Node.m_eType, qnr_ESceneNodeType_Camera);
}

TEST_F(SceneNodes, FrustumHasFourPlanesInWireframeElseFiveAndFacesInwardUnderAMirror)
{
    // The render map is set before the camera is made. In wireframe the far plane is left out,
    // which leaves the four sides.
    PC->RendMap = 1;
    EXPECT_EQ(Camera().GetViewFrustum().NumPlanes, 4);
    PC->RendMap = Solid;
    FCameraSceneNode Node = Camera(FVector(0, 0, 0), FRotator(0, 0, 0));
    const FConvexVolume Frustum = Node.GetViewFrustum();
    ASSERT_EQ(Frustum.NumPlanes, 5);
    EXPECT_TRUE(Inside(Frustum, FVector(500, 0, 0)));
    EXPECT_FALSE(Inside(Frustum, FVector(-500, 0, 0))) << "behind the eye";
    // With a 90 degree view the half width equals the depth, so 500 units ahead the view reaches
    // only to Y = 500.
    EXPECT_FALSE(Inside(Frustum, FVector(500, 2000, 0))) << "beside the view";
    EXPECT_FALSE(Inside(Frustum, FVector(70000, 0, 0))) << "past the far plane";

    // A mirror at X = 1000 facing the eye: the child view looks back along -X from X = 2000.
    Viewport->NextStencilMask = 1;
    // The plane -X = -1000 is X = 1000, so an eye at 0 is reflected to 2 * 1000 - 0 = 2000.
    FMirrorSceneNode Mirror(&Node, FPlane(-1, 0, 0, -1000), 0, 7);
    // A reflection swaps left and right, which makes the determinant negative. The frustum has to
    // allow for that, or its planes would face the wrong way and the point at 1500 would be
    // reported outside.
    EXPECT_LT(Mirror.Determinant, 0.f);
    ExpectNear(Mirror.ViewOrigin, FVector(2000, 0, 0), 1e-2f, "mirrored eye");
    const FConvexVolume Mirrored = Mirror.GetViewFrustum();
    EXPECT_TRUE(Inside(Mirrored, FVector(1500, 0, 0)));
    EXPECT_FALSE(Inside(Mirrored, FVector(2500, 0, 0)));
    EXPECT_EQ(Mirror.GetMirrorSceneNode(), &Mirror);
    EXPECT_EQ(Mirror.GetLodSceneNode(), &Mirror);
    EXPECT_EQ(Mirror.GetCameraSceneNode(), nullptr);
}

TEST_F(SceneNodes, ZoneEffectsBlendAtTheEye)
{
    // With no zones near the eye the transition info has fog off, a start of 0 and rays pointing
    // straight up.
    const FZoneTransitionInfo None = Camera().ZoneTransitionInfo;
    EXPECT_FALSE(None.UseFog);
    EXPECT_EQ(None.FogStart, 0.f);
    ExpectNear(None.GodsRayDirection, FVector(0, 0, 1), 0.f, "no zones");

    // The level's model: zone 1 has fog from 100 to 200; zone 0 is the level info, without fog.
    UModel* const Model = NewObject<UModel>();
    AZoneInfo* const Foggy = SpawnFoggyZone(100.f, 200.f, FColor(200, 100, 50, 255));
    ASSERT_TRUE(Foggy);
    Model->Zones[1].ZoneActor = Foggy;
    Level->Model = Model;
    // Fresh arrays drop whatever the viewport held. Indexes and weights run in parallel, so each
    // zone added needs its weight at the same position.
    Viewport->NearZoneIndexes = TArray<INT>();
    Viewport->NearZoneIndexes.AddItem(0);
    Viewport->NearZoneIndexes.AddItem(1);
    Viewport->NearZoneWeight = TArray<FLOAT>();
    Viewport->NearZoneWeight.AddItem(0.5f);
    Viewport->NearZoneWeight.AddItem(0.5f);
    Viewport->GraphNearZoneInd = 0;
    Viewport->GraphNearZoneNbr = 2;
    const FZoneTransitionInfo Info = FLevelSceneNode(Viewport, &Target).ZoneTransitionInfo;
    EXPECT_TRUE(Info.UseFog);
    // The foggy zone gives half of 100 and 200, that is 50 and 100. The remaining 5000 and 10000
    // are the fogless zone's half, so it counts as fog from 10000 to 20000.
    EXPECT_FLOAT_EQ(Info.FogStart, 5050.f);
    EXPECT_FLOAT_EQ(Info.FogEnd, 10100.f);
    // Each half of the fog's colour is truncated on its own: 127 + 127 in alpha.
    EXPECT_EQ(Info.FogColor, FColor(200, 100, 50, 254)) << "the fogless zone takes the fog's colour";
    EXPECT_FLOAT_EQ(Info.CurWeight, 1.f);
    // The model was attached for this test only and is detached before the world is torn down.
    Level->Model = nullptr;
}

TEST_F(SceneNodes, ChildViewsTakeTheNextStencilBitUntilNoneIsLeft)
{
    FCameraSceneNode Node = Camera();
    Viewport->NextStencilMask = 1;
    std::vector<DWORD> Masks;
    // Each node takes the viewport's current bit and moves it on. Destroying the temporary does
    // not give the bit back, so the eight bits run out and the ninth and tenth views get 0.
    for (INT i = 0; i < 10; i++)
        Masks.push_back(FMirrorSceneNode(&Node, FPlane(0, 1, 0, 5000), 0, 0).StencilMask);
    EXPECT_EQ(Masks, (std::vector<DWORD>{ 1, 2, 4, 8, 16, 32, 64, 128, 0, 0 }));
    // Made when no bit is left, yet its parent, zone and depth of recursion are still filled in.
    FMirrorSceneNode Child(&Node, FPlane(0, 1, 0, 5000), 3, 0);
    EXPECT_EQ(Child.Recursion, 1);
    EXPECT_EQ(Child.Parent, &Node);
    EXPECT_EQ(Child.ViewZone, 3);
    EXPECT_EQ(Child.m_eType, qnr_ESceneNodeType_Mirror);
}

TEST_F(SceneNodes, FiltersHideWhatTheViewMustNotSee)
{
    FCameraSceneNode Node = Camera();
    ALevelTestActor* const Body = Spawn<ALevelTestActor>(FVector(0, 0, 0));
    ALevelTestActor* const Stranger = Spawn<ALevelTestActor>(FVector(0, 0, 0));
    // Body belongs to the viewing player while Stranger keeps its own owner, which separates the
    // cases that depend on ownership.
    Body->Owner = PC;
    struct FCase { const char* What; ALevelTestActor* Actor; void (*Set)(AActor*); UBOOL bBehind; INT Expected; };
    const FCase Cases[] = {
        { "plain", Stranger, [](AActor*) {}, 0, 1 },
        { "hidden", Stranger, [](AActor* A) { A->bHidden = 1; }, 0, 0 },
        { "forced display", Stranger, [](AActor* A) { A->bForceDisplay = 1; }, 0, 0 },
        { "attached only, no base", Stranger, [](AActor* A) { A->bOnlyDrawIfAttached = 1; }, 0, 0 },
        { "own body", Body, [](AActor* A) { A->bOwnerNoSee = 1; }, 0, 0 },
        { "own body behind", Body, [](AActor* A) { A->bOwnerNoSee = 1; }, 1, 1 },
        { "someone's body", Stranger, [](AActor* A) { A->bOwnerNoSee = 1; }, 0, 1 },
        { "owner only, mine", Body, [](AActor* A) { A->bOnlyOwnerSee = 1; }, 0, 1 },
        { "owner only, not mine", Stranger, [](AActor* A) { A->bOnlyOwnerSee = 1; }, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        // The flags are cleared on both actors before each case, so a result depends on the one
        // flag that Set raises.
        for (AActor* A : { (AActor*)Body, (AActor*)Stranger })
            A->bHidden = A->bForceDisplay = A->bOnlyDrawIfAttached = A->bOwnerNoSee = A->bOnlyOwnerSee = 0;
        C.Set(C.Actor);
        // Node was made before the loop, so the filter must read bBehindView from the controller
        // at the time of the call. That is what lets "own body behind" be seen.
        PC->bBehindView = C.bBehind;
        EXPECT_EQ(Node.FilterActor(C.Actor), C.Expected) << C.What;
        // None of these flags hides an actor when it is asked about as an attachment.
        EXPECT_EQ(Node.FilterAttachment(C.Actor), 1) << C.What;
    }
    PC->bBehindView = 0;
    Stranger->bOnlyOwnerSee = 0;

    EXPECT_EQ(Node.FilterProjector(nullptr), 1);
    // Exactly 1000 units in front of the eye, so cull distances of 999 and 1001 fall on either
    // side of it, and 0 means no limit.
    Stranger->Location = FVector(100, 1200, 300);
    Stranger->CullDistance = 0.f;
    EXPECT_EQ(Node.FilterProjector(Stranger), 1) << "no cull distance";
    Stranger->CullDistance = 999.f;
    EXPECT_EQ(Node.FilterProjector(Stranger), 0) << "1000 units away";
    Stranger->CullDistance = 1001.f;
    EXPECT_EQ(Node.FilterProjector(Stranger), 1);
    Info->DetailMode = 1;
    Stranger->bSuperHighDetail = 1;
    EXPECT_EQ(Node.FilterProjector(Stranger), 0) << "super-high detail in high mode";
    PC->RendMap = 1;
    Stranger->bSuperHighDetail = 0;
    EXPECT_EQ(FCameraSceneNode(Viewport, &Target, PC, FVector(0, 0, 0), FRotator(0, 0, 0), 90.f)
                  .FilterProjector(Stranger), 0) << "wireframe";
}

TEST_F(SceneNodes, CanvasConversionsMeetAtTheScreenCentre)
{
    const FVector Eye(100, 200, 300);
    const FRotator R(0, 16384, 0);
    // The target is straight ahead, so it lands on the middle of the 640 x 480 screen plus half a
    // pixel: 320 + 0.5 and 240 + 0.5.
    const FVector Centre = WorldToCanvas(Viewport, PC, Eye, R, 90.f, FVector(100, 1200, 300));
    EXPECT_NEAR(Centre.X, 320.5f, 1e-2f);
    EXPECT_NEAR(Centre.Y, 240.5f, 1e-2f);
    // A canvas depth of 0 stands for the near plane, 10 units ahead of the eye at Y = 200, hence Y
    // = 210.
    const FVector Near = CanvasToWorld(Viewport, PC, Eye, R, 90.f, FVector(320.5f, 240.5f, 0));
    ExpectNear(Near, FVector(100, 210, 300), 1e-2f, "the near plane straight ahead");
    // Without a viewport there is no screen to convert to, and the answer is the zero vector.
    EXPECT_EQ(WorldToCanvas(nullptr, PC, Eye, R, 90.f, Eye), FVector(0, 0, 0));

    FPlayerSceneNode Scene(Viewport, &Viewport->RenderTarget, PC, Eye, R, 90.f);
    ExpectNear(Scene.ViewOrigin, Eye, 0.f, "origin");
    const FConvexVolume Frustum = Scene.GetViewFrustum();
    // SphereCheck answers 1 for a sphere wholly inside and 2 for one wholly outside, here one 1000
    // units ahead and one 1400 units behind the eye.
    EXPECT_EQ(Frustum.SphereCheck(FSphere(FVector(100, 1200, 300), 10.f)), 1);
    EXPECT_EQ(Frustum.SphereCheck(FSphere(FVector(100, -1200, 300), 10.f)), 2);
}
