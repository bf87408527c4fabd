// Projections: a projector's collision primitive, projections fixed on BSP
// nodes and clipped to drawn ones, the frame's projector batches, and the
// triangle clipper that fixes a projection onto a static mesh.
#include <cmath>
#include <utility>
#include <vector>

#include "CollisionShapes.h"
#include "RecordingRender.h"
#include "Level/LevelTestSupport.h"

namespace
{

// Builds projectors in a small test level and follows a projection from its frustum to the draw
// call. ProjectionWorld sets up the globals that projection code shares, such as the batch list,
// scene memory and projector tables, and puts them back after each test. The derived fixtures add
// a single BSP floor node or a static mesh assembled vertex by vertex. Projections are stored on
// those receivers, gathered into batches and finally drawn into a recording render interface. A
// projector has to be attached before its render record can be used.
bool Near(const FVector& A, const FVector& B, FLOAT Tolerance = 1e-3f)
{
    return std::fabs(A.X - B.X) <= Tolerance && std::fabs(A.Y - B.Y) <= Tolerance && std::fabs(A.Z - B.Z) <= Tolerance;
}

// Copies the entries out so that a failed comparison prints them. The array must not be empty,
// because the range starts from the address of element 0.
std::vector<WORD> Entries(const TArray<WORD>& Array)
{
    return std::vector<WORD>(&Array(0), &Array(0) + Array.Num());
}

// A primitive of a fixed vertex and index count, for filling batches.
class FCountedPrimitive : public FProjectorRenderPrimitive
{
public:
    FCountedPrimitive(INT Vertices, INT Indices)
    {
        NumVertices = Vertices;
        NumIndices = Indices;
    }
    // Nothing is written, so this primitive suits tests of counting and chunking but not of
    // drawing, where the buffers would stay unfilled.
    void GetIndices(WORD*, WORD) override {}
    void GetVertices(BYTE*) override {}
};

} // namespace

class ProjectionWorld : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        SavedClient = GClient;
        GClient = nullptr;
        static FLOAT NextTime = 5000.f;
        // The static keeps growing across tests in one run: the first gets 5100, the next 5200. No
        // test therefore starts at a level time that an earlier one used.
        Now = NextTime += 100.f;
        Info->TimeSeconds = Now;
        Texture = NewObject<UConstantColor>();
        // Whatever is taken from scene memory after this mark is given back by the Pop in
        // TearDown.
        Mark = new FMemMark(GSceneMem);
        GProjectorBatchList = nullptr;
    }

    void TearDown() override
    {
        // The list head is cleared before the pop, so that it cannot be left pointing into
        // released scene memory.
        GProjectorBatchList = nullptr;
        Mark->Pop();
        delete Mark;
        // Slot 0 is released again and again, which relies on UnCounted lowering the count and
        // moving another entry into that slot. Leftovers would otherwise carry over into the next
        // test's tables.
        while (CurStaticProjector)
            StaticProjectorTable[0]->UnCounted();
        while (CurDynamicProjector)
            DynamicProjectorTable[0]->UnCounted();
        GClient = SavedClient;
        LevelWorld::TearDown();
    }

    // An orthographic projector at At looking along Rotation, its square 256 units wide.
    AProjector* Projector(FVector At, FRotator Rotation, INT MaxTraceDistance = 200, INT FOV = 0)
    {
        AProjector* const P = Spawn<AProjector>(At);
        P->Rotation = Rotation;
        P->MaxTraceDistance = MaxTraceDistance;
        P->FOV = FOV;
        P->ProjTexture = Texture;
        // The matrix depends on the fields set above, so it is computed last. A test that changes
        // one of them afterwards has to compute it again.
        P->CalcMatrix();
        return P;
    }

    // A world point from projector texture coordinates (u, v) and depth w.
    static FVector FromProjected(const AProjector* P, FLOAT U, FLOAT V, FLOAT W)
    {
        // This undoes the projector's own matrix, so a test can place points by where they land in
        // the texture, with 0 to 1 being inside on U and V.
        return P->Matrix.Inverse().TransformFVector(FVector(U, V, W));
    }

    UClient* SavedClient = nullptr;
    UMaterial* Texture = nullptr;
    FLOAT Now = 0.f;
    FMemMark* Mark = nullptr;
};

/*-----------------------------------------------------------------------------
    The projector primitive.
-----------------------------------------------------------------------------*/

TEST_F(ProjectionWorld, APointCheckHitsWhatTheFrustumAndItsBoxReach)
{
    // Looking along +X from the origin: the square spans Y and Z from -128 to 128, depth 200.
    AProjector* const P = Projector(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0));
    UPrimitive* const Prim = P->GetPrimitive();
    ASSERT_TRUE(Prim && Prim->IsA(UProjectorPrimitive::StaticClass()));
    struct FCase { const char* Name; FVector At, Extent; UBOOL bHit; };
    const FCase Cases[] = {
        { "just inside the near plane", FVector(0.01f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 1 },
        { "behind the projector", FVector(-1.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 0 },
        { "past the far plane", FVector(201.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 0 },
        { "1 beside a side, reaching 2 into it", FVector(100.f, 129.f, 0.f), FVector(0.f, 2.f, 0.f), 1 },
        { "3 beside a side, reaching 2", FVector(100.f, 131.f, 0.f), FVector(0.f, 2.f, 0.f), 0 },
    };
    for (const FCase& C : Cases)
    {
        FCheckResult Hit;
        // PointCheck returns 0 for a hit and 1 for a miss, hence the comparison with 0. In the
        // side cases 129 - 2 = 127 is within the half width of 128, while 131 - 2 = 129 is not.
        EXPECT_EQ(Prim->PointCheck(Hit, P, C.At, C.Extent, 0) == 0, C.bHit) << C.Name;
        if (C.bHit)
        {
            EXPECT_EQ(Hit.Actor, P) << C.Name;
            EXPECT_TRUE(Near(Hit.Location, C.At)) << C.Name;
            // The normal is the projector's viewing direction even when the hit comes through a
            // side, unlike LineCheck, which reports the side that was entered.
            EXPECT_TRUE(Near(Hit.Normal, FVector(1.f, 0.f, 0.f))) << C.Name;
        }
    }
    // Inside the frustum but outside the box (as left by an earlier frustum): a miss.
    P->Box = FBox(FVector(0.f, -10.f, -10.f), FVector(10.f, 10.f, 10.f));
    FCheckResult Hit;
    EXPECT_EQ(Prim->PointCheck(Hit, P, FVector(100.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f), 0), 1u);
}

TEST_F(ProjectionWorld, ALineCheckFindsWhereASweepEntersTheFrustum)
{
    AProjector* const P = Projector(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0));
    UPrimitive* const Prim = P->GetPrimitive();
    const FVector Zero(0.f, 0.f, 0.f);

    FCheckResult Hit;
    // LineCheck takes the end before the start. This sweep runs from X -100 to X 100 and meets the
    // near plane at X 0, halfway, so the time is 0.5.
    ASSERT_EQ(Prim->LineCheck(Hit, P, FVector(100.f, 0.f, 0.f), FVector(-100.f, 0.f, 0.f), Zero, 0, 0), 0u)
        << "crossing the near plane";
    EXPECT_NEAR(Hit.Time, 0.5f, 1e-5f);
    EXPECT_TRUE(Near(Hit.Location, Zero));
    EXPECT_TRUE(Near(Hit.Normal, FVector(-1.f, 0.f, 0.f)));
    EXPECT_EQ(Hit.Actor, P);

    FCheckResult Inside;
    ASSERT_EQ(Prim->LineCheck(Inside, P, FVector(100.f, 300.f, 0.f), FVector(100.f, 0.f, 0.f), Zero, 0, 0), 0u);
    // A sweep that starts inside hits at once, at its own start. No side was entered, so the
    // normal is the reversed sweep direction: moving along +Y gives -Y.
    EXPECT_EQ(Inside.Time, 0.f);
    EXPECT_TRUE(Near(Inside.Location, FVector(100.f, 0.f, 0.f)));
    EXPECT_TRUE(Near(Inside.Normal, FVector(0.f, -1.f, 0.f)));

    FCheckResult Still;
    ASSERT_EQ(Prim->LineCheck(Still, P, FVector(50.f, 0.f, 0.f), FVector(50.f, 0.f, 0.f), Zero, 0, 0), 0u)
        << "no length, inside";
    // Without a length there is no direction to reverse, so the normal stays zero although the hit
    // counts.
    EXPECT_TRUE(Near(Still.Normal, Zero));

    struct FMiss { const char* Name; FVector Start, End; AActor* Owner; };
    // The first sweep runs at Y 200, beyond the side at 128, and never gets nearer to it. The last
    // one would cross the near plane but has no actor whose frustum could be tested.
    const FMiss Misses[] = {
        { "parallel to a side, outside it", FVector(-50.f, 200.f, 0.f), FVector(300.f, 200.f, 0.f), P },
        { "no length, outside", FVector(-50.f, 0.f, 0.f), FVector(-50.f, 0.f, 0.f), P },
        { "no owner", FVector(-100.f, 0.f, 0.f), FVector(100.f, 0.f, 0.f), nullptr },
    };
    for (const FMiss& M : Misses)
    {
        FCheckResult Result;
        EXPECT_EQ(Prim->LineCheck(Result, M.Owner, M.End, M.Start, Zero, 0, 0), 1u) << M.Name;
    }

    // Beside the edge where the top side (plane 1) meets the +Y side (plane
    // 2) of a 90-degree frustum, inside its box: the sweep leaves one side
    // before it enters the other, and misses whichever side comes first.
    AProjector* const Wide = Projector(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 200, 90);
    // At depth 100 the sides of the 90-degree frustum are 128 + 100 = 228 from the axis. Going
    // from A to B, Y passes 228 at 0.467 of the way, where Z is still 232, and Z drops to 228 only
    // at 0.533. There is no moment inside both sides.
    const FVector A(100.f, 200.f, 260.f), B(100.f, 260.f, 200.f);
    for (const auto& [Start, End] : { std::pair(A, B), std::pair(B, A) })
    {
        FCheckResult Result;
        EXPECT_EQ(Prim->LineCheck(Result, Wide, End, Start, Zero, 0, 0), 1u) << Start.Y;
    }
    FCheckResult Through;
    // Coming straight down from Z 400 at the same depth, the sweep enters through the top side at
    // 228.
    EXPECT_EQ(Prim->LineCheck(Through, Wide, FVector(100.f, 0.f, 0.f), FVector(100.f, 0.f, 400.f), Zero, 0, 0), 0u);
    EXPECT_TRUE(Near(Through.Location, FVector(100.f, 0.f, 228.f), 0.05f));
}

TEST_F(ProjectionWorld, TheSharedPrimitiveBoundsAProjectorByItsBoxAndIsMadeAgainAfterItGoes)
{
    AProjector* const P = Projector(FVector(10.f, 20.f, 30.f), FRotator(0, 16384, 0));
    // Attaching creates the render record that holds the box center and extent compared below.
    P->Attach(0.f);
    ASSERT_NE(P->RenderInfo, nullptr);
    UPrimitive* const Prim = P->GetPrimitive();
    // Two projectors get the same primitive object, so it can hold no state of its own about a
    // projector; the owner is passed to each call instead.
    EXPECT_EQ(Prim, Projector(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0))->GetPrimitive());
    EXPECT_FALSE(Prim->UseCylinderCollision(P));
    EXPECT_TRUE(Near(Prim->GetEncroachCenter(P), P->RenderInfo->BoundingBoxCenter));
    EXPECT_TRUE(Near(Prim->GetEncroachExtent(P), P->RenderInfo->BoundingBoxExtent));

    Prim->ConditionalDestroy();
    // The global must be cleared when the primitive is destroyed, or the next GetPrimitive would
    // hand out a dead object.
    EXPECT_EQ(GProjectorPrimitive, nullptr);
    EXPECT_NE(P->GetPrimitive(), nullptr);
    P->Detach(1);
}

/*-----------------------------------------------------------------------------
    Fade and batches.
-----------------------------------------------------------------------------*/

TEST_F(ProjectionWorld, AGradientFadeIsFullNearTheProjectorAndEndsAtItsReach)
{
    AProjector* const P = Projector(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 1000);
    FProjectorRenderInfo Record;
    Record.ProjectorFlags = PRF_Gradient | PRF_GradientFade;
    const FVector Facing(-1.f, 0.f, 0.f);
    EXPECT_NEAR(ProjectorFade(Record, P, FVector(100.f, 0.f, 0.f), Facing), 1.f, 1e-5f);
    // With a reach of 1000, depth 100 is still at full strength and depth 900 gives 0.125 rather
    // than 0.1. The fade therefore does not fall evenly from the projector itself.
    EXPECT_NEAR(ProjectorFade(Record, P, FVector(900.f, 0.f, 0.f), Facing), 0.125f, 1e-5f);
    EXPECT_NEAR(ProjectorFade(Record, P, FVector(1100.f, 0.f, 0.f), Facing), 0.f, 1e-5f);
    // Clipping gradient: all or nothing inside the reach.
    Record.ProjectorFlags = PRF_Gradient;
    // Without the fade flag the gradient only cuts: depth 999 is within the reach of 1000 and gets
    // everything, and depth -1, behind the projector, gets nothing.
    EXPECT_EQ(ProjectorFade(Record, P, FVector(999.f, 0.f, 0.f), Facing), 1.f);
    EXPECT_EQ(ProjectorFade(Record, P, FVector(-1.f, 0.f, 0.f), Facing), 0.f);
    // A surface facing away takes nothing unless back faces take projections.
    Record.ProjectorFlags = 0;
    EXPECT_EQ(ProjectorFade(Record, P, FVector(10.f, 0.f, 0.f), -Facing), 0.f);
    Record.ProjectorFlags = PRF_ProjectOnBackfaces;
    EXPECT_EQ(ProjectorFade(Record, P, FVector(10.f, 0.f, 0.f), -Facing), 1.f);
    // A record whose projector is gone fades by its own frustum.
    P->bGradient = 1;
    P->bGradientFade = 1;
    P->Attach(0.f);
    ASSERT_NE(P->RenderInfo, nullptr);
    EXPECT_NEAR(ProjectorFade(*P->RenderInfo, nullptr, FVector(900.f, 0.f, 0.f), Facing), 0.125f, 1e-4f);
    P->Detach(1);
}

TEST_F(ProjectionWorld, BatchesShareMaterialsAndFlagsInChunksOf32UpToTheirByteLimit)
{
    UMaterial* const Base = NewObject<UConstantColor>();
    // A batch is found by base material, texture, blending and flags together. With a base
    // material each vertex takes 36 bytes instead of 28, so pieces with and without one cannot
    // share a vertex buffer.
    FProjectorRenderBatch* const First = FindProjectorBatch(Base, Texture, PB_Modulate, 0x20);
    EXPECT_EQ(First->VertexStride, 36);
    EXPECT_EQ(FindProjectorBatch(nullptr, Texture, PB_Modulate, 0x20)->VertexStride, 28);
    EXPECT_EQ(FindProjectorBatch(Base, Texture, PB_Modulate, 0x20), First);
    EXPECT_NE(FindProjectorBatch(Base, Texture, PB_Add, 0x20), First);
    EXPECT_NE(FindProjectorBatch(Base, Texture, PB_Modulate, 0x21), First);

    std::vector<FCountedPrimitive> Primitives(33, FCountedPrimitive(4, 6));
    // The batch keeps pointers to the primitives and does not copy them, so the vector is sized up
    // front and must not grow while the batch is in use.
    for (FCountedPrimitive& Prim : Primitives)
        First->AddPrimitive(&Prim);
    EXPECT_EQ(First->NumPrimitives, 33);
    ASSERT_NE(First->FirstChunk->NextChunk, nullptr);
    EXPECT_EQ(First->LastChunk, First->FirstChunk->NextChunk);
    // A chunk holds 32 entries. Number 32, counted from 0, opens the second chunk, whose base
    // index is the number of entries before it.
    EXPECT_EQ(First->LastChunk->BaseIndex, 32);
    EXPECT_EQ(First->LastChunk->Primitives[0], &Primitives[32]);
    EXPECT_EQ(First->Primitive(32), &Primitives[32]);
    EXPECT_EQ(First->VertexBufferSize, 33 * 4 * 36);
    EXPECT_EQ(First->IndexBufferSize, 33 * 6 * 2);

    // Reaching 100,000 bytes closes the batch: the next projection opens another.
    FCountedPrimitive Big(100000 / 36, 0);
    First->AddPrimitive(&Big);
    ASSERT_GE(First->VertexBufferSize, 100000);
    FProjectorRenderBatch* const Second = FindProjectorBatch(Base, Texture, PB_Modulate, 0x20);
    EXPECT_NE(Second, First);
    EXPECT_EQ(GProjectorBatchList->Element, Second) << "new batches go to the head";
    // The full batch is still in the list with the same key, so the lookup has to pass over it and
    // return the open one.
    EXPECT_EQ(FindProjectorBatch(Base, Texture, PB_Modulate, 0x20), Second);
}

/*-----------------------------------------------------------------------------
    Projections on BSP nodes.
-----------------------------------------------------------------------------*/

class BspProjectionWorld : public ProjectionWorld
{
protected:
    void SetUp() override
    {
        ProjectionWorld::SetUp();
        Model = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
        // A floor square at Z 0, 200 units a side, facing up.
        iFloor = AddPolygonNode(Model, FPlane(0.f, 0.f, 1.f, 0.f),
                                { FVector(-100.f, -100.f, 0.f), FVector(100.f, -100.f, 0.f),
                                  FVector(100.f, 100.f, 0.f), FVector(-100.f, 100.f, 0.f) });
        Level->Model = Model;
    }

    void TearDown() override
    {
        // The level lets go of the transient model before the base class takes the level down.
        Level->Model = nullptr;
        ProjectionWorld::TearDown();
    }

    // Looking down from 50 units above (X, Y).
    AProjector* DownProjector(FLOAT X, FLOAT Y)
    {
        // A pitch of -16384 is a quarter turn down, as a full circle is 65536 units. The square
        // under the projector then reaches 128 units to each side of X and Y.
        AProjector* const P = Projector(FVector(X, Y, 50.f), FRotator(-16384, 0, 0));
        P->Attach(0.f);
        return P;
    }

    UModel* Model = nullptr;
    INT iFloor = 0;
};

TEST_F(BspProjectionWorld, AnUnclippedProjectionTakesTheWholeNodeInReverseOrder)
{
    AProjector* const P = DownProjector(0.f, 0.f);
    // Null planes mean no clipping, so the node's whole polygon is stored even where it lies
    // outside the frustum.
    Model->AttachProjector(iFloor, P->RenderInfo, nullptr);
    ASSERT_EQ(Model->Nodes(iFloor).Projectors.Num(), 1);
    const FStaticProjectorInfo& Info = *Model->Nodes(iFloor).Projectors(0);
    EXPECT_EQ(Info.RenderInfo, P->RenderInfo);
    // One reference belongs to the projector and the other to the projection now stored on the
    // node.
    EXPECT_EQ(P->RenderInfo->ReferenceCount, 2);
    ASSERT_EQ(Info.Vertices.Num(), 4);
    // Stored vertex 0 is the node's last vertex and stored vertex 3 its first.
    EXPECT_TRUE(Near(Info.Vertices(0).WorldPosition, FVector(-100.f, 100.f, 0.f)));
    EXPECT_TRUE(Near(Info.Vertices(3).WorldPosition, FVector(-100.f, -100.f, 0.f)));
    for (const FStaticProjectorVertex& V : Info.Vertices)
    {
        EXPECT_NEAR(V.Attenuation, 1.f, 1e-5f) << "the floor faces the projector";
        EXPECT_EQ(V.ProjectedPosition.Z, 1.f);
    }
    // A node's projection is a convex polygon, so no indices are stored; the fan is worked out
    // when the batch asks for them. Base coordinates are absent as well, since this node was given
    // no base material.
    EXPECT_TRUE(Info.Indices.Num() == 0 && Info.BaseUVs.Num() == 0);
}

TEST_F(BspProjectionWorld, FrustumPlanesCutTheNodeAndRemnantsWithoutAreaAreDropped)
{
    // The square reaches X from 72 to 328: the floor keeps X 72 to 100.
    AProjector* const P = DownProjector(200.f, 0.f);
    Model->AttachProjector(iFloor, P->RenderInfo, P->FrustumPlanes);
    ASSERT_EQ(Model->Nodes(iFloor).Projectors.Num(), 1);
    const FStaticProjectorInfo& Cut = *Model->Nodes(iFloor).Projectors(0);
    // The cut runs straight across the floor at X 72 and leaves a rectangle, so the count is still
    // four.
    ASSERT_EQ(Cut.Vertices.Num(), 4);
    for (const FStaticProjectorVertex& V : Cut.Vertices)
    {
        EXPECT_GE(V.WorldPosition.X, 72.f - 1e-3f);
        EXPECT_GE(V.ProjectedPosition.X, -1e-4f);
        EXPECT_LE(V.ProjectedPosition.X, 1.f + 1e-4f);
    }

    // Touching the floor's edge only along a line: nothing is kept.
    AProjector* const Edge = DownProjector(0.f, 0.f);
    // The caller passes six planes, so one plane is repeated to fill the array. The kept side is X
    // 100 and beyond, which shares just the floor's edge at X 100.
    FPlane FromEdge[6];
    for (FPlane& Plane : FromEdge)
        Plane = FPlane(1.f, 0.f, 0.f, 100.f);
    Model->AttachProjector(iFloor, Edge->RenderInfo, FromEdge);
    EXPECT_EQ(Model->Nodes(iFloor).Projectors.Num(), 1);
    // A dropped remnant must not hold a reference to the record; only the projector's own is left.
    EXPECT_EQ(Edge->RenderInfo->ReferenceCount, 1);

    // A node lying on a frustum plane keeps every vertex.
    AProjector* const Over = DownProjector(0.f, 0.f);
    // All vertices are at distance zero from this plane. Such a polygon has to count as inside, or
    // a surface lying exactly on a frustum side would lose its projection.
    FPlane OnFloor[6];
    for (FPlane& Plane : OnFloor)
        Plane = FPlane(0.f, 0.f, 1.f, 0.f);
    Model->AttachProjector(iFloor, Over->RenderInfo, OnFloor);
    ASSERT_EQ(Model->Nodes(iFloor).Projectors.Num(), 2);
    EXPECT_EQ(Model->Nodes(iFloor).Projectors(1)->Vertices.Num(), 4);
}

TEST_F(BspProjectionWorld, AttachingDropsTheNodesEndedProjections)
{
    AProjector* const Old = DownProjector(0.f, 0.f);
    Model->AttachProjector(iFloor, Old->RenderInfo, nullptr);
    FProjectorRenderInfo* const OldRecord = Old->RenderInfo;
    // The record now has three references: the projector's, the node's and this one. The extra one
    // keeps it readable after the other two are gone.
    OldRecord->AddReference();
    Old->Detach(1);         // ends now
    AProjector* const New = DownProjector(0.f, 0.f);
    // Attaching the new projection is what clears out the old one. That releases the node's
    // reference, the projector's having gone with the detach.
    Model->AttachProjector(iFloor, New->RenderInfo, nullptr);
    ASSERT_EQ(Model->Nodes(iFloor).Projectors.Num(), 1);
    EXPECT_EQ(Model->Nodes(iFloor).Projectors(0)->RenderInfo, New->RenderInfo);
    EXPECT_EQ(OldRecord->ReferenceCount, 1) << "only the test's own reference is left";
    OldRecord->RemoveReference();
}

TEST_F(BspProjectionWorld, ADrawnNodesProjectionsBecomeBatchedFansFixedAndMoving)
{
    AProjector* const Fixed = DownProjector(0.f, 0.f);
    Model->AttachProjector(iFloor, Fixed->RenderInfo, nullptr);
    FBspSection Section;
    Section.Material = NewObject<UConstantColor>();
    // The node finds its material through its section index, so the section is added and linked
    // before batching.
    Model->Nodes(iFloor).iSection = Model->Sections.AddItem(Section);

    // A moving projector over the floor's corner, clipped to the node now.
    AProjector* const Moving = Projector(FVector(100.f, 100.f, 50.f), FRotator(-16384, 0, 0));
    Moving->bProjectOnBSP = 1;
    Moving->bProjectOnMovable = 1;
    Moving->Attach(0.f);
    ASSERT_NE(Moving->RenderInfo, nullptr);
    FProjectorRenderInfo* Dynamic[1] = { Moving->RenderInfo };

    BatchNodeProjections(Model, iFloor, Dynamic, 1, nullptr);
    INT NumBatches = 0;
    for (TList<FProjectorRenderBatch*>* Link = GProjectorBatchList; Link; Link = Link->Next)
        NumBatches++;
    ASSERT_EQ(NumBatches, 2) << "fixed: no base material; moving: the section's";

    // The fixed projection was batched first and the moving one second. New batches go to the head
    // of the list, so the moving batch is in front.
    FProjectorRenderBatch* const MovingBatch = GProjectorBatchList->Element;
    EXPECT_EQ(MovingBatch->BaseMaterial, Section.Material);
    ASSERT_EQ(MovingBatch->NumPrimitives, 1);
    FProjectorRenderPrimitive* const Cut = MovingBatch->Primitive(0);
    // The square around (100, 100) spans -28 to 228, and the floor ends at 100, so what is left is
    // a square from -28 to 100 on both axes. Its four vertices make two triangles, or six indices.
    ASSERT_EQ(Cut->NumVertices, 4) << "the part of the square over the floor";
    EXPECT_EQ(Cut->NumIndices, 6);
    // The stride is 36 because this batch has a base material. Only the leading part of the first
    // vertex is copied out and checked.
    std::vector<BYTE> Bytes(Cut->NumVertices * 36);
    Cut->GetVertices(Bytes.data());
    FProjectorBatchVertex First;
    appMemcpy(&First, Bytes.data(), sizeof(First));
    EXPECT_LE(First.WorldPosition.X, 100.f + 1e-3f);
    // Full fade (to the rounding of the projector's direction), four equal bytes.
    EXPECT_GE(First.Attenuation.R, 254);
    EXPECT_EQ(First.Attenuation, FColor(First.Attenuation.R, First.Attenuation.R, First.Attenuation.R,
                                        First.Attenuation.R));

    FProjectorRenderBatch* const FixedBatch = GProjectorBatchList->Next->Element;
    ASSERT_EQ(FixedBatch->NumPrimitives, 1);
    FProjectorRenderPrimitive* const Fan = FixedBatch->Primitive(0);
    std::vector<WORD> Indices(Fan->NumIndices);
    Fan->GetIndices(Indices.data(), 10);
    // The base vertex of 10 is added to each index, and both triangles of the fan start at the
    // polygon's first vertex.
    EXPECT_EQ(Indices, (std::vector<WORD>{ 10, 11, 12, 10, 12, 13 }));

    // An unlit section takes only projectors that ask for it.
    GProjectorBatchList = nullptr;
    Model->Sections(0).PolyFlags = 0x00400000;
    BatchNodeProjections(Model, iFloor, Dynamic, 1, nullptr);
    // The fixed projection is still stored on the node, so an empty list shows that the section's
    // flags hold back fixed and moving projections alike.
    EXPECT_EQ(GProjectorBatchList, nullptr);
    Moving->Detach(1);
}

/*-----------------------------------------------------------------------------
    Static meshes.
-----------------------------------------------------------------------------*/

class MeshProjectionWorld : public ProjectionWorld
{
protected:
    void SetUp() override
    {
        ProjectionWorld::SetUp();
        P = Projector(FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 200);
        P->bProjectOnStaticMesh = 1;
        P->bClipStaticMesh = 1;
        // NewTarget comes last because it spawns an actor, which needs the level that the base
        // SetUp makes.
        NewTarget();
    }

    // A static-mesh actor at the origin with an empty mesh of one material entry.
    void NewTarget()
    {
        Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        FStaticMeshMaterial Entry;
        // The material entry must accept projectors, and there must be one entry for each section;
        // sections without one are left out.
        Entry.Put(FStaticMeshMaterial::EnableProjector, 1);
        Mesh->Materials.AddItem(Entry);
        Target = Spawn(FVector(0.f, 0.f, 0.f));
        Target->StaticMesh = Mesh;
        Target->bStatic = 1;
        Target->bAcceptsProjectors = 1;
    }

    // A mesh vertex at projector texture coordinates (u, v), depth 100, facing the projector.
    void AddVertex(FLOAT U, FLOAT V)
    {
        FStaticMeshVertex Vertex;
        // The point is taken back through the actor's current transform, so a test that moves or
        // mirrors the actor must do so, and clear its render data, before adding vertices.
        Vertex.Position = Target->GetActorRenderData()->WorldToLocal.TransformFVector(FromProjected(P, U, V, 100.f));
        Vertex.Normal = Target->GetActorRenderData()->WorldToLocal.TransformNormal(FVector(-1.f, 0.f, 0.f)).SafeNormal();
        Mesh->VertexStream.Vertices.AddItem(Vertex);
    }

    void AddSection(UBOOL bStrip, INT FirstIndex, INT NumPrimitives)
    {
        FStaticMeshSection Section;
        Section.IsStrip = bStrip;
        // FirstIndex is a position in the index buffer, while NumPrimitives counts triangles: a
        // list uses three indices for each, a strip two more than its count.
        Section.FirstIndex = (WORD)FirstIndex;
        Section.NumPrimitives = (WORD)NumPrimitives;
        Mesh->Sections.AddItem(Section);
    }

    // A triangle with its first vertex at u = U0 and the other two inside.
    void OneTriangle(FLOAT U0)
    {
        AddVertex(U0, 0.5f);
        AddVertex(0.5f, 0.25f);
        AddVertex(0.5f, 0.75f);
        // The indices name mesh vertices 0 to 2, so this works only on a mesh that has no vertices
        // yet; call NewTarget first when a test needs another triangle.
        for (WORD I : { 0, 1, 2 })
            Mesh->IndexBuffer.Indices.AddItem(I);
        AddSection(0, 0, 1);
    }

    // The actor's stored projections after the projector attached to it.
    TArray<FStaticProjectorInfo*>& Clip()
    {
        // The attach has to come first because it creates the record passed on the next line. The
        // returned reference is the actor's live array, not a copy.
        P->Attach(0.f);
        GProjectionReceivers->ClipStaticMesh(Target, P->RenderInfo);
        return Target->StaticMeshProjectors;
    }

    AProjector* P = nullptr;
    UStaticMesh* Mesh = nullptr;
    AActor* Target = nullptr;
};

TEST_F(MeshProjectionWorld, AVertexOutsideOneSideIsCutIntoTwoTriangles)
{
    OneTriangle(-0.25f);
    TArray<FStaticProjectorInfo*>& Stored = Clip();
    ASSERT_EQ(Stored.Num(), 1);
    const FStaticProjectorInfo& Info = *Stored(0);
    EXPECT_EQ(Info.RenderInfo, P->RenderInfo);
    // The two edges from u -0.25 to u 0.5 cross u = 0 a third of the way along, at v 0.417 and
    // 0.583. Those two points replace the outside vertex, and the resulting quad needs two
    // triangles.
    ASSERT_EQ(Info.Vertices.Num(), 4);
    ASSERT_EQ(Info.Indices.Num(), 6);
    INT AtZero = 0;
    for (const FStaticProjectorVertex& V : Info.Vertices)
    {
        AtZero += std::fabs(V.ProjectedPosition.X) < 1e-4f;
        // All vertices lie at depth 100, yet 200 is stored, the projector's MaxTraceDistance. Do
        // not read Z as the vertex's own depth.
        EXPECT_EQ(V.ProjectedPosition.Z, 200.f) << "depth is stored as the reach";
        EXPECT_NEAR(V.Attenuation, 1.f, 1e-5f);
    }
    EXPECT_EQ(AtZero, 2);
    // The fan starts at the first cut vertex.
    EXPECT_EQ(Info.Indices(0), Info.Indices(3));
}

TEST_F(MeshProjectionWorld, WithoutClippingOrOutsideTheTriangleStaysWholeOrGoes)
{
    struct FCase { const char* Name; FLOAT U0; UBOOL bClip; INT Vertices; };
    const FCase Cases[] = {
        { "not clipped", -0.25f, 0, 3 },
        { "within the tolerance", -0.0005f, 1, 3 },
    };
    for (const FCase& C : Cases)
    {
        // A fresh mesh and actor for each case keeps the vertices and stored projections of the
        // previous case out of the counts.
        NewTarget();
        P->bClipStaticMesh = C.bClip;
        OneTriangle(C.U0);
        TArray<FStaticProjectorInfo*>& Stored = Clip();
        ASSERT_EQ(Stored.Num(), 1) << C.Name;
        EXPECT_EQ(Stored(0)->Vertices.Num(), C.Vertices) << C.Name;
        EXPECT_EQ(Stored(0)->Indices.Num(), 3) << C.Name;
    }
    // All three beyond the same side: nothing, clipping or not.
    NewTarget();
    P->bClipStaticMesh = 0;
    AddVertex(-0.1f, 0.5f);
    AddVertex(-0.2f, 0.25f);
    AddVertex(-0.2f, 0.75f);
    for (WORD I : { 0, 1, 2 })
        Mesh->IndexBuffer.Indices.AddItem(I);
    AddSection(0, 0, 1);
    // With clipping off a triangle is still tested as a whole: when all its vertices are beyond
    // one side it cannot touch the square, so nothing is stored.
    EXPECT_EQ(Clip().Num(), 0);
}

TEST_F(MeshProjectionWorld, StripsSwapOddTrianglesAndSkipRepeatsListsKeepThem)
{
    AddVertex(0.2f, 0.2f);
    AddVertex(0.8f, 0.2f);
    AddVertex(0.2f, 0.8f);
    AddVertex(0.8f, 0.8f);
    // Strip 0 1 2 3 2: triangles (0 1 2), (1 3 2) swapped from (1 2 3), (2 3 2) repeated.
    for (WORD I : { 0, 1, 2, 3, 2 })
        Mesh->IndexBuffer.Indices.AddItem(I);
    AddSection(1, 0, 3);
    // List 0 0 1 in a second section.
    for (WORD I : { 0, 0, 1 })
        Mesh->IndexBuffer.Indices.AddItem(I);
    AddSection(0, 5, 1);
    // The second section needs its own material entry, or it would be left out.
    Mesh->Materials.AddItem(Mesh->Materials(0));

    TArray<FStaticProjectorInfo*>& Stored = Clip();
    ASSERT_EQ(Stored.Num(), 2);
    // Map order: 0 1 2 then 3.
    EXPECT_EQ(Entries(Stored(0)->Indices), (std::vector<WORD>{ 0, 1, 2, 1, 3, 2 }));
    // The list's triangle has a repeat too but is stored as it stands; only strips are filtered.
    // Numbering starts again from 0 for each section.
    EXPECT_EQ(Entries(Stored(1)->Indices), (std::vector<WORD>{ 0, 0, 1 }));
}

TEST_F(MeshProjectionWorld, AMirroredActorStoresItsTrianglesReversed)
{
    Target->DrawScale3D = FVector(-1.f, 1.f, 1.f);
    // The cached matrices still describe the actor without the mirror, and AddVertex reads them,
    // so they are cleared before the triangle is built.
    Target->ClearRenderData();
    ASSERT_LT(Target->GetActorRenderData()->Determinant, 0.f);
    OneTriangle(0.25f);
    TArray<FStaticProjectorInfo*>& Stored = Clip();
    ASSERT_EQ(Stored.Num(), 1);
    // Reference order 2 1 0: the map meets mesh vertex 2 first.
    EXPECT_EQ(Entries(Stored(0)->Indices), (std::vector<WORD>{ 0, 1, 2 }));
    EXPECT_TRUE(Near(Stored(0)->Vertices(0).WorldPosition, FromProjected(P, 0.5f, 0.75f, 100.f)));
}

TEST_F(MeshProjectionWorld, BadSectionsAndIndicesAreLeftOut)
{
    AddVertex(0.2f, 0.2f);
    AddVertex(0.8f, 0.2f);
    AddVertex(0.2f, 0.8f);
    for (WORD I : { 0, 1, 2, 0, 1, 7 })
        Mesh->IndexBuffer.Indices.AddItem(I);
    AddSection(0, 3, 1);        // names vertex 7 of three
    // Two triangles from index 3 would need indices up to 8, but the buffer ends at 5.
    AddSection(0, 3, 2);        // runs past the index buffer
    AddSection(0, 0, 1);        // good, but without a material entry
    // This makes two entries for three sections, so the last section fails on its missing entry
    // alone.
    Mesh->Materials.AddItem(Mesh->Materials(0));
    EXPECT_EQ(Clip().Num(), 0);
}

TEST_F(MeshProjectionWorld, BaseUVsComeFromTheMeshAndCutVerticesTakeZero)
{
    FStaticMeshUVStream Stream;
    for (INT i = 0; i < 3; i++)
        Stream.UVs.AddItem(FStaticMeshUV{ 0.1f * (i + 1), 0.5f });
    Mesh->UVStreams.AddItem(Stream);
    Mesh->Materials(0).Material = NewObject<UConstantColor>();
    OneTriangle(-0.25f);
    TArray<FStaticProjectorInfo*>& Stored = Clip();
    ASSERT_EQ(Stored.Num(), 1);
    const FStaticProjectorInfo& Info = *Stored(0);
    EXPECT_EQ(Info.BaseMaterial, Mesh->Materials(0).Material);
    ASSERT_EQ(Info.BaseUVs.Num(), 4);
    // Map order: the two cut vertices, then mesh vertices 1 and 2.
    EXPECT_EQ(Info.BaseUVs(0).X, 0.f);
    EXPECT_EQ(Info.BaseUVs(1).X, 0.f);
    EXPECT_NEAR(Info.BaseUVs(2).X, 0.2f, 1e-6f);
    EXPECT_NEAR(Info.BaseUVs(3).X, 0.3f, 1e-6f);
}

TEST_F(MeshProjectionWorld, AProjectorAttachedToOneActorStoresLocalPositions)
{
    Target->Location = FVector(50.f, 0.f, 0.f);
    Target->ClearRenderData();
    // This is set before the attach, because the attach already stores a projection on this actor
    // and marks the record as belonging to one actor.
    P->StaticAttachActor = Target;
    OneTriangle(0.25f);
    TArray<FStaticProjectorInfo*>& Stored = Clip();
    ASSERT_EQ(Stored.Num(), 2) << "the attach and the test's own call";
    ASSERT_TRUE(P->RenderInfo->IsStaticAttachActor);
    // The stored position equals the mesh's own, without the actor's offset of 50 on X, although
    // the field is named WorldPosition. Code that draws it must apply the actor's transform.
    EXPECT_TRUE(Near(Stored(0)->Vertices(0).WorldPosition, Mesh->VertexStream.Vertices(0).Position));
}

/*-----------------------------------------------------------------------------
    Drawing a batch.
-----------------------------------------------------------------------------*/

namespace
{
// A primitive whose vertices are Stride-byte blocks of its tag and whose
// indices are its own list.
class FTaggedPrimitive : public FProjectorRenderPrimitive
{
public:
    FTaggedPrimitive(INT Vertices, std::vector<WORD> InIndices, INT InStride, BYTE InTag)
        : Indices(std::move(InIndices)), Stride(InStride), Tag(InTag)
    {
        NumVertices = Vertices;
        // The count is read from the member because the parameter has been moved from by now.
        NumIndices = (INT)Indices.size();
    }
    void GetIndices(WORD* Dest, WORD BaseVertex) override
    {
        for (WORD Index : Indices)
            *Dest++ = (WORD)(Index + BaseVertex);
    }
    // Filling each byte with the tag makes the boundary between two pieces visible in the recorded
    // stream.
    void GetVertices(BYTE* Dest) override { appMemset(Dest, Tag, NumVertices * Stride); }

    std::vector<WORD> Indices;
    INT Stride;
    BYTE Tag;
};
} // namespace

TEST_F(ProjectionWorld, ABatchDrawsItsPiecesAsOneListThroughTheSharedProjectorMaterial)
{
    struct FCase { UBOOL bBase; INT Stride, Components; };
    for (const FCase& C : { FCase{ 1, 36, 4 }, FCase{ 0, 28, 3 } })
    {
        // The batch keeps pointers to primitives that live for one pass of this loop, so each pass
        // starts with an empty list.
        GProjectorBatchList = nullptr;
        UMaterial* const Base = C.bBase ? NewObject<UConstantColor>() : nullptr;
        FProjectorRenderBatch* const Batch = FindProjectorBatch(Base, Texture, PB_Add, 0x21);
        FTaggedPrimitive First(3, { 0, 1, 2 }, C.Stride, 1), Second(4, { 0, 1, 2, 0, 2, 3 }, C.Stride, 2);
        Batch->AddPrimitive(&First);
        Batch->AddPrimitive(&Second);

        FVertexComponent Components[4];
        // The fourth component goes with the 8 extra bytes of the 36-byte vertex and is absent
        // when the batch has no base material.
        EXPECT_EQ(FCompositeVertexStream(Batch, 0, C.Stride).GetComponents(Components), C.Components);
        EXPECT_EQ(Components[2].Type, CT_Float3);

        FRecordingRenderInterface RI;
        Batch->Render(nullptr, &RI);
        ASSERT_EQ(RI.StreamBytes.size(), 1u);
        ASSERT_EQ(RI.StreamBytes[0].size(), (size_t)(7 * C.Stride));
        // The first piece has three vertices, so with a stride of 36 it ends at byte 107 and the
        // second begins at byte 108, with no gap between them.
        EXPECT_EQ(RI.StreamBytes[0][3 * C.Stride - 1], 1);
        EXPECT_EQ(RI.StreamBytes[0][3 * C.Stride], 2);
        // The second piece's indices follow the first piece's three vertices.
        ASSERT_EQ(RI.IndexBytes.size(), 1u);
        std::vector<WORD> Indices(RI.IndexBytes[0].size() / 2);
        appMemcpy(Indices.data(), RI.IndexBytes[0].data(), RI.IndexBytes[0].size());
        EXPECT_EQ(Indices, (std::vector<WORD>{ 0, 1, 2, 3, 4, 5, 3, 5, 6 }));
        ASSERT_EQ(RI.Draws.size(), 1u);
        // Nine indices make three triangles over seven vertices, so the index range passed to the
        // draw is 0 to 6.
        EXPECT_EQ(RI.Draws[0].NumPrimitives, 3);
        EXPECT_EQ(RI.Draws[0].MinIndex, 0);
        EXPECT_EQ(RI.Draws[0].MaxIndex, 6);

        ASSERT_EQ(RI.Materials.size(), 1u);
        UProjectorMaterial* const M = Cast<UProjectorMaterial>(RI.Materials[0]);
        ASSERT_NE(M, nullptr);
        // The batch's 0x21 reaches the material with 0x4000 added, so the material's flags are not
        // equal to the key the batch was found by.
        EXPECT_EQ(M->ProjectorFlags, 0x4021);
        EXPECT_EQ(M->GlobalAlpha, 255);
        EXPECT_EQ(M->FrameBufferBlending, PB_Add);
        EXPECT_EQ(M->BaseMaterial, Base);
        EXPECT_EQ(M->Projected, Texture);
        // The state is pushed around the draw and the depth bias put back.
        EXPECT_EQ(RI.Calls.front(), "PushState");
        EXPECT_EQ(RI.Calls.back(), "PopState");
        EXPECT_EQ(RI.CallsStartingWith("SetZBias"), (std::vector<std::string>{ "SetZBias 5", "SetZBias 0" }));
        EXPECT_EQ(RI.State.ZBias, 0);
    }
}
