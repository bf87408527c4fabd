// Ropes, patches and stripes: their topology and its limits, the fold and
// the sag compensation, wind coordinates, render buffers, the recorded
// geometry list and the slot's drawing, traces, a lamp carried by a rope,
// and ropes stored before the origin moved to their top.
#include "ByteArchive.h"
#include "Level/LevelTestSupport.h"
#include "RecordingRender.h"
#include "SoftBodyFixture.h"
#include "VerletManager.h"

namespace
{

class VerletBodies : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        delete gVerletManager;
        gVerletManager = nullptr;
        VerletInit();
        ASSERT_NE(gVerletManager, nullptr);
    }

    void TearDown() override
    {
        for (AVerlet* Actor : Made)
            if (!Actor->bDeleteMe)
                Level->DestroyActor(Actor);
        for (UVerletInterface& Slot : gVerletManager->mao_Interface)
            Slot.Purge();
        LevelWorld::TearDown();
    }

    template<class T> T* Make(FVector At = FVector(0.f, 0.f, 0.f))
    {
        T* const Actor = Spawn<T>(At);
        Made.push_back(Actor);
        Actor->mf_Damping = 0.98f;
        Actor->muc_Iteration = 8;
        Actor->nbIter = 1;
        Actor->hitDamping = 1.f;
        return Actor;
    }

    AVerletRope* Rope(INT Sections, FLOAT Length = 100.f, FVector At = FVector(0.f, 0.f, 0.f))
    {
        AVerletRope* const R = Make<AVerletRope>(At);
        R->VerletNbSectionV = (BYTE)Sections;
        R->VerletSizeV = Length;
        R->Radius = 2;
        R->PostEditChange();
        return R;
    }

    template<class T> T* Sheet(INT U, INT V, FLOAT SizeU = 140.f, FLOAT SizeV = 150.f)
    {
        T* const S = Make<T>();
        S->VerletNbSectionU = (BYTE)U;
        S->VerletNbSectionV = (BYTE)V;
        S->VerletSizeU = SizeU;
        S->VerletSizeV = SizeV;
        S->TextureTileU = 1.f;
        S->TextureTileV = 1.f;
        S->TopFixed = 1;
        S->PostEditChange();
        return S;
    }

    static BYTE Pinned(AVerlet* Actor, INT Element)
    {
        return Actor->mpst_Mask(Element).Get(FVerletElementMask::muc_Static);
    }

    std::vector<AVerlet*> Made;
};

} // namespace

TEST_F(VerletBodies, SectionCountsBeyondTheElementIndexLeaveTheActorUnsimulated)
{
    struct FCase
    {
        const char* What;
        AVerlet* Actor;
        INT Elements;       // 0: invalid
    };
    const FCase Cases[] = {
        { "rope 254", Rope(254), 255 },
        { "rope 255", Rope(255), 0 },
        { "rope 0", Rope(0), 0 },
        { "patch 14x15", Sheet<AVerletPatch>(14, 15), 240 },
        { "patch 15x15", Sheet<AVerletPatch>(15, 15), 0 },
        { "patch 0x3", Sheet<AVerletPatch>(0, 3), 0 },
        { "stripes 8x14", Sheet<AVerletStripes>(8, 14), 240 },
        { "stripes 9x14", Sheet<AVerletStripes>(9, 14), 0 },
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(C.Actor->mb_Init, C.Elements != 0) << C.What;
        EXPECT_EQ(C.Actor->muc_Element, C.Elements) << C.What;
        EXPECT_EQ(C.Actor->GetSoftBody() != nullptr, C.Elements != 0) << C.What;
        if (C.Elements)
        {
            EXPECT_EQ(C.Actor->GetSoftBody()->vertices.Num(), C.Elements) << C.What;
            EXPECT_EQ(C.Actor->GetPrimitive(), (UPrimitive*)C.Actor->GetSoftBody()) << C.What;
            EXPECT_EQ(C.Actor->mpst_Constraint.Num(), C.Elements * C.Actor->muc_Constraint) << C.What;
            EXPECT_NEAR(C.Actor->mf_Frequency, 1.f / 30.f, 1e-6f) << C.What;
        }
    }

    // Edited to a count past the limit, the actor gives its slot back.
    AVerletRope* const R = Rope(4);
    const INT Slot = R->mauw_Interface(0);
    R->VerletNbSectionV = 255;
    R->PostEditChange();
    EXPECT_FALSE(R->mb_Init);
    EXPECT_EQ(R->muc_Element, 0);
    EXPECT_EQ(gVerletManager->mao_Interface[Slot].muc_InterfaceType, UVerletInterface::TYPE_Free);
    // The freed slot taken by another actor is not this one's.
    AVerletRope* const Other = Rope(2);
    EXPECT_EQ(Other->mauw_Interface(0), Slot);
    EXPECT_EQ(R->muc_Interface, 0);
    EXPECT_EQ(R->GetSoftBody(), nullptr);
    EXPECT_EQ(R->GetPrimitive() == (UPrimitive*)Other->GetSoftBody(), false);
}

TEST_F(VerletBodies, ARopeHangsFromItsPinnedTopWithDistanceOrBendLinks)
{
    AVerletRope* const R = Rope(4, 100.f);
    for (INT i = 0; i < 5; i++)
        EXPECT_EQ(R->mpv_Position(i), FVector(0.f, 0.f, 50.f - 25.f * i)) << i;
    // No bend limit: distance links, the top pinned with all of its link's correction on its neighbour.
    for (INT i = 0; i < 4; i++)
    {
        const FVerletConstraint& C = R->mpst_Constraint(i);
        EXPECT_EQ(C.muc_Type, 2) << i;
        EXPECT_EQ(C.muc_Index, i + 1) << i;
        EXPECT_FLOAT_EQ(C.mf_Dist, 25.f) << i;
        EXPECT_FLOAT_EQ(C.mf_Weight, i == 0 ? 0.f : 0.5f) << i;
        EXPECT_EQ(Pinned(R, i), i == 0) << i;
    }
    EXPECT_EQ(R->mpst_Constraint(4).muc_Type, 0);
    EXPECT_EQ(Pinned(R, 4), 0);

    // A bend limit falling below zero: bend links while it is positive, then distance links.
    R->AngleMax = 1.f;
    R->AngleMin = -1.5f;                     // limits 1, 0.5, 0, -0.5, -1
    R->BottomFixed = 1;
    R->PostEditChange();
    const BYTE Types[] = { 1, 6, 2, 2, 1 };
    for (INT i = 0; i < 5; i++)
        EXPECT_EQ(R->mpst_Constraint(i).muc_Type, Types[i]) << i;
    EXPECT_EQ(Pinned(R, 1), 1) << "the second element pins in bend form";
    EXPECT_FLOAT_EQ(R->mpst_Constraint(1).mf_Weight, 0.f);
    EXPECT_FLOAT_EQ(R->mpst_Constraint(1).mf_Angle, 0.5f);
    EXPECT_EQ(Pinned(R, 4), 1) << "bottom fixed";

    // Error compensation shortens the links by the sag of a pinned top.
    AVerletRope* const Long = Make<AVerletRope>();
    Long->VerletNbSectionV = 10;
    Long->VerletSizeV = 100.f;
    Long->Gravity = FVector(0.f, 0.f, -950.f);
    Long->errorCompensation = 1;
    Long->TopFixed = 1;
    Long->PostEditChange();
    EXPECT_NEAR(Long->mpst_Constraint(0).mf_Dist, 10.f - 2.375f, 1e-4f);
    EXPECT_NEAR(Long->mpst_Constraint(9).mf_Dist, 10.f, 1e-6f);
}

TEST_F(VerletBodies, APatchFoldsNoMoreThanSixtyDegreesAndStripesTurnLikeALouvre)
{
    for (const auto& [Given, Kept] : { std::pair<INT, INT>{ 0x3000, 0x2AAA }, { -0x3000, -0x2AAA }, { 0x1000, 0x1000 } })
    {
        AVerletPatch* const P = Make<AVerletPatch>();
        P->VerletNbSectionU = 2;
        P->VerletNbSectionV = 2;
        P->VerletSizeU = 20.f;
        P->VerletSizeV = 20.f;
        P->AngleOfAttack = Given;
        P->PostEditChange();
        EXPECT_EQ(P->AngleOfAttack, Kept) << Given;
        // Odd columns stand out along Y by du tan(fold).
        const FLOAT Out = P->mpv_Position(3).Y;
        EXPECT_EQ(P->mpv_Position(0).Y, 0.f);
        const FLOAT Want = Given == 0x3000 ? 10.f * 0.866f / 0.5f
                         : Given == -0x3000 ? -10.f * 0.866f / 0.5f
                                            : 10.f * (FLOAT)appTan(0x1000 * 2.0 * PI / 65536.0);
        EXPECT_NEAR(Out, Want, 1e-3f) << Given;
        EXPECT_NEAR(P->mpst_Constraint(1).mf_Dist, (P->mpv_Position(3) - P->mpv_Position(0)).Size(), 1e-3f) << Given;
    }

    AVerletStripes* const S = Make<AVerletStripes>();
    S->VerletNbSectionU = 2;
    S->VerletNbSectionV = 3;
    S->VerletSizeU = 40.f;
    S->VerletSizeV = 30.f;
    S->AngleOfAttack = 0x4000;
    S->Continuity = 0.5f;
    S->PostEditChange();
    ASSERT_EQ(S->muc_Element, 16);
    // The right element of a ribbon sits a width away, turned a quarter turn about Z.
    EXPECT_NEAR((S->mpv_Position(1) - S->mpv_Position(0)).Size(), 20.f, 1e-3f);
    EXPECT_NEAR(Abs(S->mpv_Position(1).Y - S->mpv_Position(0).Y), 20.f, 1e-3f);
    EXPECT_EQ(Pinned(S, 0) + Pinned(S, 1), 2);
    EXPECT_EQ(Pinned(S, 2) + Pinned(S, 3), 0);
    FLOAT U, V;
    // A ribbon's left edge takes its own U, its right edge half a ribbon on
    // (the continuity); V climbs a row every two elements.
    struct FUV { INT Element; FLOAT U, V; };
    for (const FUV& C : { FUV{ 8 + 2 * 2 + 1, 1.5f / 2.f, 2.f / 3.f },   // second ribbon, row 2, right edge
                          FUV{ 8 + 2 * 1, 1.f / 2.f, 1.f / 3.f },         // second ribbon, row 1, left edge
                          FUV{ 2 * 3 + 1, 0.5f / 2.f, 3.f / 3.f } })     // first ribbon, top row, right edge
    {
        S->GetUV(C.Element, U, V);
        EXPECT_FLOAT_EQ(U, C.U) << C.Element;
        EXPECT_FLOAT_EQ(V, C.V) << C.Element;
    }

    AVerletPatch* const P = Sheet<AVerletPatch>(4, 5);
    P->GetUV(3 * 6 + 2, U, V);
    EXPECT_FLOAT_EQ(U, 3.f / 4.f);
    EXPECT_FLOAT_EQ(V, 2.f / 5.f);
}

TEST_F(VerletBodies, RenderBuffersRingTheRopeAndDoubleTheSheets)
{
    AVerletRope* const R = Rope(3, 90.f);
    UVerletInterface* const Slot = gVerletManager->InterfaceOf(R);
    ASSERT_NE(Slot, nullptr);
    // Filled when the slot was made.
    ASSERT_EQ(Slot->VertexBuffer.Vertices.Num(), 7 * 4);
    ASSERT_EQ(Slot->IndexBuffer.Indices.Num(), 36 * 3);
    EXPECT_EQ(Slot->IndexBuffer.Indices(6 + 2), 1 + 7) << "link 0, side 1: (a, a + 1, a + 7)";
    for (INT i = 0; i < 4; i++)
    {
        const FSBRenderVertex& First = Slot->VertexBuffer.Vertices(7 * i);
        const FSBRenderVertex& Seventh = Slot->VertexBuffer.Vertices(7 * i + 6);
        EXPECT_EQ(First.Position, Seventh.Position) << i;
        EXPECT_FLOAT_EQ(Seventh.U, 1.f);
        for (INT k = 0; k < 7; k++)
        {
            const FSBRenderVertex& Vx = Slot->VertexBuffer.Vertices(7 * i + k);
            EXPECT_EQ(Vx.V, 0.f);
            // Around a rope along Z, the ring lies across it at the radius.
            EXPECT_NEAR(Vx.Normal.Z, 0.f, 1e-4f);
            EXPECT_NEAR((Vx.Position - R->mpv_Position(i)).Size(), 2.f, 1e-4f);
        }
    }
    EXPECT_FLOAT_EQ(Slot->VertexBuffer.Vertices(3).U, 0.5f);
    const INT IndexRevision = Slot->IndexBuffer.Revision, VertexRevision = Slot->VertexBuffer.Revision;
    // Bent a little to one side, the rings turn with it and stay across the rope.
    R->mpv_Position(2) = FVector(3.f, 0.f, -15.f);
    R->mpv_Position(3) = FVector(6.f, 0.f, -45.f);
    Slot->UpdateBuffers(R);
    EXPECT_EQ(Slot->IndexBuffer.Revision, IndexRevision) << "indices are built once";
    EXPECT_EQ(Slot->VertexBuffer.Revision, VertexRevision + 1);
    const FVector Tangent = (R->mpv_Position(3) - R->mpv_Position(2)).SafeNormal();
    for (INT k = 0; k < 6; k++)
        EXPECT_NEAR(Slot->VertexBuffer.Vertices(7 * 3 + k).Normal | Tangent, 0.f, 0.01f) << k;

    AVerletPatch* const P = Make<AVerletPatch>();
    P->VerletNbSectionU = 2;
    P->VerletNbSectionV = 1;
    P->VerletSizeU = 20.f;
    P->VerletSizeV = 10.f;
    P->TextureTileU = 2.f;
    P->TextureTileV = 1.f;
    P->bDoubleSided = 1;
    P->PostEditChange();
    UVerletInterface* const Sheet = gVerletManager->InterfaceOf(P);
    ASSERT_EQ(Sheet->VertexBuffer.Vertices.Num(), 12);
    ASSERT_EQ(Sheet->IndexBuffer.Indices.Num(), 24);
    const WORD Front[6] = { 0, 1, 2, 1, 3, 2 };
    for (INT i = 0; i < 6; i++)
    {
        EXPECT_EQ(Sheet->IndexBuffer.Indices(i), Front[i]) << i;
        EXPECT_EQ(Sheet->IndexBuffer.Indices(23 - i), Front[i] + 6) << "the back copy, reversed";
    }
    const FSBRenderVertex& Corner = Sheet->VertexBuffer.Vertices(4);      // column 2, row 0
    EXPECT_FLOAT_EQ(Corner.U, 2.f);
    EXPECT_NEAR(Abs(Corner.Normal.Y), 1.f, 1e-4f) << "a flat sheet faces along Y";
    EXPECT_EQ(Sheet->VertexBuffer.Vertices(10).Normal, -Corner.Normal);
}

TEST_F(VerletBodies, TheGeometryIsRecordedOnceThenPatchedAndReplayedAndFreedWithTheActor)
{
    FRecordingRenderInterface RI;
    RI.bRecordDisplayLists = true;
    AVerletPatch* const P = Sheet<AVerletPatch>(2, 2, 20.f, 20.f);
    UVerletInterface* const Slot = gVerletManager->InterfaceOf(P);
    P->Texture = NewObject<UShader>();
    FLevelSceneNode Node(nullptr, nullptr);
    FDynamicActor Record(P);

    P->Render(&Record, &Node, nullptr, nullptr, &RI);
    P->Render(&Record, &Node, nullptr, nullptr, &RI);
    const std::vector<std::string> Want = {
        "SetTransform 0", "PushState", "EnableLighting 1 1 0", "SetDynamicStream", "SetIndexBuffer buffer",
        "SetAmbientLight", "CreateDisplayLists", "SetMaterial material", "EndCreateDisplayLists",
        "SetCullMode 2", "CreateDisplayLists", "BeginDisplayList 0 -> 1", "DrawPrimitive 0 0 8 0 8",
        "EndDisplayList 1", "EndCreateDisplayLists", "PatchDL_Stream 1 stream", "CallDisplayList 1 0",
        "UnSetAllLight", "EnableLighting 0 1 0", "PopState", "UnSetAllLight",
    };
    ASSERT_GE(RI.Calls.size(), Want.size());
    for (size_t i = 0; i < Want.size(); i++)
        EXPECT_EQ(RI.Calls[i].compare(0, Want[i].size(), Want[i]), 0) << i << ": " << RI.Calls[i];
    EXPECT_EQ(RI.CallsStartingWith("BeginDisplayList").size(), 1u) << "recorded once";
    EXPECT_EQ(RI.CallsStartingWith("CallDisplayList 1 0").size(), 2u);
    EXPECT_EQ(RI.CallsStartingWith("SetAmbientLight").front(), "SetAmbientLight 127,127,127,255");
    EXPECT_NE(P->gcnDispList, 0);
    EXPECT_EQ(Slot->VertexBuffer.Revision, 3) << "filled when made and at each draw";

    // Double-sided sheets keep culling; an actor with no material draws nothing.
    P->bDoubleSided = 1;
    RI.Reset();
    P->Render(&Record, &Node, nullptr, nullptr, &RI);
    EXPECT_TRUE(RI.CallsStartingWith("SetCullMode").empty());
    P->Texture = nullptr;
    RI.Reset();
    P->Render(&Record, &Node, nullptr, nullptr, &RI);
    EXPECT_TRUE(RI.CallsStartingWith("CallDisplayList").empty());
}

TEST_F(VerletBodies, APatchTraceTakesTheFirstTriangleFoundAndNamesItsQuad)
{
    AVerletPatch* const P = Sheet<AVerletPatch>(2, 2, 20.f, 20.f);
    ASSERT_NE(P->GetSoftBody(), nullptr);
    // Quad (column 1, row 0) spans X 0..10, Z 0..10 at Y = 0.
    FCheckResult Hit;
    EXPECT_EQ(P->LineCheck(Hit, P->GetSoftBody(), FVector(3.f, 50.f, 6.f), FVector(3.f, -50.f, 6.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 0);
    EXPECT_EQ(Hit.Actor, P);
    EXPECT_EQ(Hit.Primitive, P->GetSoftBody());
    ExpectNear(Hit.Location, FVector(3.f, 0.f, 6.f));
    EXPECT_NEAR(Hit.Time, 0.5f, 1e-4f);
    EXPECT_NEAR(Abs(Hit.Normal.Y), 1.f, 1e-4f);
    EXPECT_EQ(P->hitVertex1, 3);
    EXPECT_EQ(P->hitVertex2, 4);
    EXPECT_EQ(P->hitVertex3, 6);
    EXPECT_EQ(P->hitVertex4, 7);

    // Folded so that a trace along X crosses two quads: the first in element order wins, not the nearest.
    P->mpv_Position(6) = P->mpv_Position(7) = P->mpv_Position(8) = FVector(10.f, 5.f, 0.f);
    P->mpv_Position(6).Z = 10.f;
    P->mpv_Position(8).Z = -10.f;
    P->mpv_Position(0) = FVector(-10.f, 5.f, 10.f);
    P->mpv_Position(1) = FVector(-10.f, 5.f, 0.f);
    P->mpv_Position(2) = FVector(-10.f, 5.f, -10.f);
    P->mpv_Position(3) = FVector(-5.f, -5.f, 10.f);
    P->mpv_Position(4) = FVector(-5.f, -5.f, 0.f);
    P->mpv_Position(5) = FVector(-5.f, -5.f, -10.f);
    P->GetSoftBody()->BoundingBox = FBox(FVector(-20.f, -20.f, -20.f), FVector(20.f, 20.f, 20.f));
    EXPECT_EQ(P->LineCheck(Hit, P->GetSoftBody(), FVector(-15.f, 0.f, 2.f), FVector(15.f, 0.f, 2.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 0);
    EXPECT_EQ(P->hitVertex1, 0) << "the far quad comes first in element order";
    EXPECT_NEAR(Hit.Location.X, -7.5f, 1e-3f);

    // Through the bounds but past every triangle: no hit, nothing recorded.
    P->hitVertex1 = 77;
    EXPECT_EQ(P->LineCheck(Hit, P->GetSoftBody(), FVector(19.f, 19.f, 19.f), FVector(19.f, 19.f, -19.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 1);
    EXPECT_EQ(P->hitVertex1, 77);
    // Outside the bounds, and of no length.
    EXPECT_EQ(P->LineCheck(Hit, P->GetSoftBody(), FVector(50.f, 50.f, 50.f), FVector(50.f, 60.f, 50.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 1);
    EXPECT_EQ(P->LineCheck(Hit, P->GetSoftBody(), FVector(0.f, 0.f, 2.f), FVector(0.f, 0.f, 2.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 1);

    AVerletStripes* const S = Sheet<AVerletStripes>(2, 2, 20.f, 20.f);
    ASSERT_NE(S->GetSoftBody(), nullptr);
    EXPECT_EQ(S->LineCheck(Hit, S->GetSoftBody(), FVector(3.f, 50.f, 6.f), FVector(3.f, -50.f, 6.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 0);
    EXPECT_EQ(S->hitVertex1, 6);
    EXPECT_EQ(S->hitVertex2, 7);
    EXPECT_EQ(S->hitVertex3, 8);
    EXPECT_EQ(S->hitVertex4, 9);
}

TEST_F(VerletBodies, ARopeTraceHitsALinkWithinItsRadiusAndAParallelOneAtItsMiddle)
{
    AVerletRope* const R = Rope(2, 100.f);          // links 50..0 and 0..-50 on Z
    R->GetSoftBody()->BoundingBox = FBox(FVector(-20.f, -20.f, -60.f), FVector(20.f, 20.f, 60.f));
    FCheckResult Hit;
    EXPECT_EQ(R->LineCheck(Hit, R->GetSoftBody(), FVector(1.f, 15.f, -20.f), FVector(1.f, -15.f, -20.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 0);
    EXPECT_EQ(R->hitVertex1, 1);
    EXPECT_EQ(R->hitVertex2, 2);
    ExpectNear(Hit.Location, FVector(0.f, 0.f, -20.f));
    ExpectNear(Hit.Normal, FVector(0.f, -1.f, 0.f));
    // Farther than the radius, unless the extent makes up the difference.
    EXPECT_EQ(R->LineCheck(Hit, R->GetSoftBody(), FVector(3.f, 15.f, -20.f), FVector(3.f, -15.f, -20.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 1);
    EXPECT_EQ(R->LineCheck(Hit, R->GetSoftBody(), FVector(3.f, 15.f, -20.f), FVector(3.f, -15.f, -20.f),
                           FVector(2.f, 2.f, 2.f), 0, 0), 0);
    // Parallel to the links, a little off them: the first link's middle.
    EXPECT_EQ(R->LineCheck(Hit, R->GetSoftBody(), FVector(1.f, 0.f, -55.f), FVector(1.f, 0.f, 55.f),
                           FVector(0.f, 0.f, 0.f), 0, 0), 0);
    ExpectNear(Hit.Location, FVector(0.f, 0.f, 25.f));
    EXPECT_EQ(R->hitVertex1, 0);
}

TEST_F(VerletBodies, ALampOnTheLastElementFollowsTheRope)
{
    AActor* const Lamp = Spawn(FVector(300.f, 0.f, 0.f));
    AVerletRope* const R = Make<AVerletRope>(FVector(0.f, 0.f, 500.f));
    R->VerletNbSectionV = 6;
    R->VerletSizeV = 120.f;
    R->Gravity = FVector(0.f, 0.f, -980.f);
    R->AttachedActor.AddItem(Lamp);
    R->PostEditChange();
    ASSERT_TRUE(R->mb_Init);
    for (INT Frame = 0; Frame < 60; Frame++)
        R->Process(1.f / 30.f);
    const FVector End = R->LocalToWorld().TransformFVector(R->GetSoftBody()->vertices(6).pos);
    ExpectNear(Lamp->Location, End, 2.f, "at the last element");
    EXPECT_LT(Lamp->Location.Z, 500.f - 50.f);
    EXPECT_EQ(Lamp->Base, R);
    EXPECT_EQ(Lamp->Velocity, FVector(1.f, 2.f, 3.f)) << "the carried actor's velocity is set as it always was";
    ASSERT_EQ(R->GetSoftBody()->attachedActors.Num(), 1);
    EXPECT_EQ(R->GetSoftBody()->attachedActors(0).zVertex, 5);
}

// Older files stored the wind range after the actor and hung the body from
// its centre: loading moves the actor down its own Z by half the length and
// raises the shapes by as much, so that the body hangs where it did.
TEST_F(VerletBodies, ARopeFromLicenseeVersion53MovesToItsNewOrigin)
{
    AVerletRope* const R = Make<AVerletRope>(FVector(10.f, 20.f, 300.f));
    R->VerletNbSectionV = 4;
    R->VerletSizeV = 200.f;
    R->Rotation = FRotator(0, 0, 16384);        // rolled a quarter turn: its Z lies along world -Y or +Y
    R->collPlanes.AddZeroed();
    R->collPlanes(0).Origin = FVector(1.f, 2.f, 3.f);
    R->collBoxes.AddZeroed();
    R->collBoxes(0).MinZ = -5.f;
    R->collBoxes(0).MaxZ = 5.f;
    R->collSpheres.AddZeroed();
    R->collSpheres(0).Radius = 7.f;
    const FVector OwnZ = FRotationMatrix(R->Rotation).TransformNormal(FVector(0.f, 0.f, 1.f));

    FNameIndexByteArchive Writer(0, 1);
    Writer.ArLicenseeVer = 53;
    R->Serialize(Writer);
    const size_t ActorBytes = Writer.Bytes.size();
    // The older layout's tail: the wind range, four floats and two bytes no longer used.
    FVector WindMin(1.f, 2.f, 3.f), WindMax(4.f, 5.f, 6.f);
    Writer << WindMin << WindMax;
    FLOAT Unused = 9.f;
    BYTE UnusedByte = 1;
    Writer << Unused << Unused << Unused << Unused << UnusedByte << UnusedByte;

    AVerletRope* const Loaded = Make<AVerletRope>();
    FNameIndexByteArchive Reader(1, 1, Writer.Bytes);
    Reader.ArLicenseeVer = 53;
    Loaded->Serialize(Reader);
    ASSERT_FALSE(Reader.GetError());
    EXPECT_EQ((size_t)Reader.Pos, Writer.Bytes.size()) << "read all " << Writer.Bytes.size() << " bytes, the actor's "
                                                        << ActorBytes;
    ExpectNear(Loaded->Location, FVector(10.f, 20.f, 300.f) - OwnZ * 100.f, 1e-3f, "location");
    ExpectNear(Loaded->collPlanes(0).Origin, FVector(1.f, 2.f, 103.f), 1e-4f, "plane");
    EXPECT_FLOAT_EQ(Loaded->collBoxes(0).MinZ, 95.f);
    EXPECT_FLOAT_EQ(Loaded->collBoxes(0).MaxZ, 105.f);
    ExpectNear(Loaded->collSpheres(0).Center, FVector(0.f, 0.f, 100.f), 1e-4f, "sphere");
    EXPECT_FLOAT_EQ(Loaded->collSpheres(0).Radius, 7.f);
    EXPECT_EQ(Loaded->windMin, WindMin);
    EXPECT_EQ(Loaded->windMax, WindMax);
    EXPECT_TRUE(Loaded->mb_Init) << "rebuilt on load";
    EXPECT_EQ(Loaded->muc_Element, 5);

    // At the current version nothing follows the actor and nothing moves.
    FNameIndexByteArchive Current(0, 1);
    Current.ArLicenseeVer = 54;
    R->Serialize(Current);
    AVerletRope* const Again = Make<AVerletRope>();
    FNameIndexByteArchive Back(1, 1, Current.Bytes);
    Back.ArLicenseeVer = 54;
    Again->Serialize(Back);
    EXPECT_EQ((size_t)Back.Pos, Current.Bytes.size());
    ExpectNear(Again->Location, FVector(10.f, 20.f, 300.f), 1e-4f, "current");
}
