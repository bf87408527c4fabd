// The BSP model and its editing polygons: registration, the package layout
// across versions and the refusal of bad stored data, emptying (and what an
// open undo transaction keeps of it), bounds, the
// leaves a box touches, render sections and light-map pages.
#include <cstring>
#include <utility>
#include <vector>
#include "ErrorTrap.h"
#include "Layouts/LayoutArchive.h"
#include "ModelTestSupport.h"
#include "RecordingTransaction.h"

namespace
{

// Gives each test a level world and a new model, with static helpers that fill a model and pass it
// through an in-memory archive. The helpers take the model as an argument, so a test can work on
// several side by side.
class ModelWorld : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Model = NewModel();
    }

    // Root X = 0 with two children Y = 0; leaves 0..3 in quadrant order
    // (-X-Y, -X+Y, +X-Y, +X+Y).
    static void BuildThreeNodeTree(UModel* M)
    {
        FBspNode Root, Left, Right;
        Root.Plane = FPlane(1.f, 0.f, 0.f, 0.f);
        // Children are named by index before they exist: Root becomes node 0, Left 1 and Right 2,
        // so the AddItem calls below must keep that order.
        Root.iBack = 1;
        Root.iFront = 2;
        Left.Plane = Right.Plane = FPlane(0.f, 1.f, 0.f, 0.f);
        Left.iLeaf[0] = 0;
        Left.iLeaf[1] = 1;
        Right.iLeaf[0] = 2;
        Right.iLeaf[1] = 3;
        // The back half of the tree is zone 1 and the front half zone 2; the leaves added below
        // name the same zones.
        Left.iZone[0] = Left.iZone[1] = 1;
        Right.iZone[0] = Right.iZone[1] = 2;
        M->Nodes.AddItem(Root);
        M->Nodes.AddItem(Left);
        M->Nodes.AddItem(Right);
        for (INT i = 0; i < 4; i++)
            M->Leaves.AddItem(FLeaf{ i < 2 ? 1 : 2, 0, 0, 0, 0x6 });
        // Zones 0, 1 and 2, which makes 3 the first zone index out of range.
        M->NumZones = 3;
    }

    // Everything a package holds, with a value in each stored table.
    static void FillModel(UModel* M)
    {
        BuildThreeNodeTree(M);
        // Material 2 and light 3 are fake pointers. SaveModel and LoadModel list the same objects
        // in their archives, so a loaded model can be compared by pointer.
        const INT iSurf = AddSurface(M, (UMaterial*)FakeObject(2));
        // The node names a run of NumVertices entries starting here, so the next two vertices must
        // be added directly after this one.
        M->Nodes(1).iVertPool = AddVertex(M, FVector(-4.f, -4.f, 0.f));
        AddVertex(M, FVector(-2.f, -4.f, 0.f));
        AddVertex(M, FVector(-2.f, -2.f, 0.f));
        M->Nodes(1).NumVertices = 3;
        M->Nodes(1).iSurf = iSurf;
        M->Nodes(1).NodeFlags = 0x13;
        M->Nodes(1).iLightMap = 0;
        M->Bounds.AddItem(FBox(FVector(-1.f, -2.f, -3.f), FVector(1.f, 2.f, 3.f)));
        M->Nodes(1).iRenderBound = 0;
        M->LeafHulls.AddItem(77);
        M->Lights.AddItem((AActor*)FakeObject(3));
        // With two entries, 2 is the first light index out of range.
        M->Lights.AddItem(nullptr);
        // Gives leaf 2 dynamic and pawn light indices of 1, so a layout that stores them can be
        // told from one that brings them back as 0.
        M->Leaves(2) = FLeaf{ 2, 0, 1, 1, 0x4 };
        M->Zones[1].ZoneSoundIndex = 5;
        M->Zones[2].TransitionPortalNodes.AddItem(2);
        FLightMap Map;
        Map.iTexture = 0;
        Map.iSurf = iSurf;
        // The map spans X 8 to 24 of a page 128 wide. Moved to 120 it would end at 136, which is
        // how one of the refusal cases breaks it.
        Map.OffsetX = 8;
        Map.SizeX = Map.SizeY = 16;
        Map.Bitmaps.AddItem(FLightBitmap{});
        M->LightMaps.AddItem(Map);
        FLightMapTexture Page;
        // Map and page name each other: the map has iTexture 0 and the page lists map 0.
        Page.LightMaps.AddItem(0);
        Page.StaticTexture.Data.AddItem(0xAB);
        Page.StaticTexture.Width = Page.StaticTexture.Height = 128;
        Page.bStaticLightmap = 1;
        M->LightMapTextures.AddItem(Page);
        // A new model starts with RootOutside 1, so 0 shows that the value was really loaded.
        M->RootOutside = 0;
        M->Linked = 1;
        M->MaterialsID.AddItem(9);
        // Comes last because the sections are built from the tables above. Node 1 is the one node
        // with a polygon, so the result is one section of 3 vertices.
        M->BuildRenderData();
    }

    // Init runs before the count and corners are set, so nothing it writes can replace them.
    static FPoly Triangle(const FVector& A, const FVector& B, const FVector& C)
    {
        FPoly Poly;
        Poly.Init();
        Poly.NumVertices = 3;
        Poly.Vertex[0] = A;
        Poly.Vertex[1] = B;
        Poly.Vertex[2] = C;
        return Poly;
    }

    // The archive carries both version numbers, so the current model can be written in an older
    // layout. The bytes must be loaded with the same pair.
    static std::vector<BYTE> SaveModel(UModel* M, FLayoutVersions Versions = {})
    {
        FLayoutArchive Ar(0, 1);
        Ar.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
        Ar.ArVer = Versions.Ver;
        Ar.ArLicenseeVer = Versions.LicenseeVer;
        M->Serialize(Ar);
        return Ar.Bytes;
    }

    // Loads Bytes into M; the loader's error text, or empty when it loaded.
    static std::string LoadModel(UModel* M, const std::vector<BYTE>& Bytes, FLayoutVersions Versions = {})
    {
        FLayoutArchive Ar(1, 1, Bytes);
        Ar.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
        Ar.ArVer = Versions.Ver;
        Ar.ArLicenseeVer = Versions.LicenseeVer;
        // The loader reports bad data by throwing its message text. The archive must be marked as
        // failed too, and an exception of another type passes through to the test.
        try
        {
            M->Serialize(Ar);
        }
        catch (const TCHAR* Error)
        {
            EXPECT_TRUE(Ar.IsError());
            return Error;
        }
        // A load that succeeds must use up every byte; one that stops early has lost step with the
        // saved layout.
        EXPECT_EQ(Ar.Pos, Bytes.size());
        return std::string();
    }

    UModel* Model = nullptr;
};

// The count check returns from this function on a mismatch, which keeps the loop within both
// arrays, but the calling test carries on. NodeFlags is left to the caller.
void ExpectSameNodes(const UModel* A, const UModel* B)
{
    ASSERT_EQ(A->Nodes.Num(), B->Nodes.Num());
    for (INT i = 0; i < A->Nodes.Num(); i++)
    {
        const FBspNode& X = A->Nodes(i);
        const FBspNode& Y = B->Nodes(i);
        EXPECT_EQ(X.Plane, Y.Plane) << i;
        EXPECT_EQ(X.iVertPool, Y.iVertPool) << i;
        EXPECT_EQ(X.iBack, Y.iBack) << i;
        EXPECT_EQ(X.iFront, Y.iFront) << i;
        EXPECT_EQ(X.NumVertices, Y.NumVertices) << i;
        EXPECT_EQ(X.iLeaf[0], Y.iLeaf[0]) << i;
        EXPECT_EQ(X.iLeaf[1], Y.iLeaf[1]) << i;
        EXPECT_EQ(X.iSection, Y.iSection) << i;
        EXPECT_EQ(X.iFirstVertex, Y.iFirstVertex) << i;
        EXPECT_EQ(X.iLightMap, Y.iLightMap) << i;
        EXPECT_EQ(X.iRenderBound, Y.iRenderBound) << i;
    }
}

} // namespace

TEST_F(ModelWorld, ModelAndPolysRegisterUnderTheirParents)
{
    UClass* const ModelClass = UModel::StaticClass();
    EXPECT_STREQ(ModelClass->GetName(), "Model");
    EXPECT_EQ(ModelClass->GetSuperClass(), UPrimitive::StaticClass());
    EXPECT_STREQ(*ModelClass->ClassConfigName, "System");
    UClass* const PolysClass = UPolys::StaticClass();
    EXPECT_STREQ(PolysClass->GetName(), "Polys");
    EXPECT_EQ(PolysClass->GetSuperClass(), UObject::StaticClass());
    EXPECT_EQ(PolysClass->ClassFlags & 0x80u, 0x80u);
    // A new model is empty, its root outside solid, its zones each their own.
    EXPECT_EQ(Model->RootOutside, 1);
    EXPECT_EQ(Model->NumSharedSides, 4);
    // Zone 5 starts connected to itself alone, bit 5 or 32, while visibility starts with all 64
    // bits set. Zone 63 is the last entry of the table.
    EXPECT_EQ(Model->Zones[5].Connectivity, (QWORD)1 << 5);
    EXPECT_EQ(Model->Zones[63].Visibility, ~(QWORD)0);
    EXPECT_FATAL("Console called UModel::Illuminate!", Model->Illuminate(nullptr, 0));
}

TEST_F(ModelWorld, RoundTripAtLicenseeVersions95And98)
{
    FillModel(Model);
    for (const INT LicenseeVer : { 95, 98 })
    {
        const FLayoutVersions Versions{ PACKAGE_FILE_VERSION, LicenseeVer };
        const std::vector<BYTE> Bytes = SaveModel(Model, Versions);
        // A new model for each version, so no value can survive from the previous load.
        UModel* const Back = NewModel();
        ASSERT_EQ(LoadModel(Back, Bytes, Versions), "") << LicenseeVer;
        ExpectSameNodes(Model, Back);
        EXPECT_EQ(Back->Nodes(1).NodeFlags, 0x13);
        EXPECT_EQ(Back->NumZones, 3);
        EXPECT_EQ(Back->Zones[1].ZoneSoundIndex, 5);
        ASSERT_EQ(Back->Zones[2].TransitionPortalNodes.Num(), 1);
        EXPECT_EQ(Back->Points.Num(), Model->Points.Num());
        EXPECT_EQ(Back->Surfs(0).Material, (UMaterial*)FakeObject(2));
        EXPECT_EQ(Back->Lights(0), (AActor*)FakeObject(3));
        EXPECT_EQ(Back->LeafHulls(0), 77);
        EXPECT_EQ(Back->MaterialsID(0), 9);
        EXPECT_EQ(Back->RootOutside, 0);
        EXPECT_EQ(Back->Linked, 1);
        // The test never calls BuildRenderData on Back: the section and its vertices have to be
        // there as soon as loading ends.
        ASSERT_EQ(Back->Sections.Num(), 1);
        EXPECT_EQ(Back->Sections(0).Vertices.Vertices.Num(), 3);
        ASSERT_EQ(Back->LightMapTextures.Num(), 1);
        EXPECT_EQ(Back->LightMapTextures(0).StaticTexture.Data(0), 0xAB);
        EXPECT_EQ(Back->LightMaps(0).OffsetX, 8);
        EXPECT_EQ(Back->LightMaps(0).Bitmaps.Num(), 1);
        // Leaves of 95 keep no dynamic or pawn light of their own.
        const FLeaf& Leaf = Back->Leaves(2);
        // The saved leaf holds 1 in both fields, so 0 at version 95 comes from the layout and not
        // from the fixture.
        EXPECT_EQ(Leaf.iFirstDynLight, LicenseeVer == 95 ? 0 : 1) << LicenseeVer;
        EXPECT_EQ(Leaf.iFirstPawnLight, LicenseeVer == 95 ? 0 : 1) << LicenseeVer;
        // The same bytes again where the version keeps every field.
        if (LicenseeVer == 98)
        {
            EXPECT_EQ(SaveModel(Back, Versions), Bytes);
        }
    }
}

TEST_F(ModelWorld, LoadFixUpsOfOldVersionsAndBitmapFreeSurfaces)
{
    FillModel(Model);
    Model->Surfs(0).PolyFlags |= PF_NoLightBitmaps;
    // Two surfaces share their texture axes: an old file scales them once.
    FBspSurf Second = Model->Surfs(0);
    // Added from a local copy, since growing Surfs may move its storage and leave a reference to
    // surface 0 dangling.
    Model->Surfs.AddItem(Second);
    const FVector AxisU = Model->Vectors(Model->Surfs(0).vTextureU);
    // Pages of files before 71 are dropped, and bitmaps are kept there.
    const FLayoutVersions BeforeStatic{ PACKAGE_FILE_VERSION, 70 };
    UModel* const Older = NewModel();
    ASSERT_EQ(LoadModel(Older, SaveModel(Model, BeforeStatic), BeforeStatic), "");
    // With the pages gone, section and light map must both give up their page index; 0 would point
    // into an empty table.
    EXPECT_EQ(Older->LightMapTextures.Num(), 0);
    EXPECT_EQ(Older->Sections(0).iLightMapTexture, INDEX_NONE);
    EXPECT_EQ(Older->LightMaps(0).iTexture, INDEX_NONE);
    EXPECT_EQ(Older->LightMaps(0).Bitmaps.Num(), 1);
    // The pair is package version, then licensee version. The earlier load lowered the second
    // number and this one lowers the first, so each set of fix-ups is seen by itself.
    const FLayoutVersions Old{ 128, PACKAGE_FILE_VERSION_LICENSEE };
    UModel* const Back = NewModel();
    ASSERT_EQ(LoadModel(Back, SaveModel(Model, Old), Old), "");
    // Scaled once per surface, the shared axis would come back at 1/65536 of its length.
    EXPECT_EQ(Back->Vectors(Back->Surfs(0).vTextureU), AxisU * (1.f / 256.f));
    // The surface carries PF_NoLightBitmaps, so its map loses the bitmap that the load at 70 kept.
    EXPECT_EQ(Back->LightMaps(0).Bitmaps.Num(), 0);
    EXPECT_EQ(Back->MaterialsID.Num(), 0);         // not stored before 138
}

TEST_F(ModelWorld, StoredIndicesOutOfRangeAreTheLoadersError)
{
    // Break is a plain function pointer, so the lambdas capture nothing and can change just the
    // model they are given.
    struct FCase { const char* What; void (*Break)(UModel*); };
    // Most cases use the nearest bad value: with three nodes, node 3 is already out of range. The
    // first leaves the pool start valid but not its run: with 3 vertices stored it starts at 1 and
    // needs 3, ending at 4.
    const FCase Cases[] = {
        { "vertex pool past the pool", [](UModel* M) { M->Nodes(1).iVertPool = M->Verts.Num() - 2; } },
        { "surface -1 on a polygon", [](UModel* M) { M->Nodes(1).iSurf = INDEX_NONE; } },
        { "child past the nodes", [](UModel* M) { M->Nodes(0).iFront = 3; } },
        { "child back to the root", [](UModel* M) { M->Nodes(2).iBack = 0; } },
        { "node reached twice", [](UModel* M) { M->Nodes(1).iPlane = 2; } },
        { "front zone past the zones", [](UModel* M) { M->Nodes(2).iZone[1] = 3; } },
        { "leaf past the leaves", [](UModel* M) { M->Nodes(1).iLeaf[1] = 4; } },
        { "light map past the maps", [](UModel* M) { M->Nodes(1).iLightMap = 1; } },
        { "first vertex past its section", [](UModel* M) { M->Nodes(1).iFirstVertex = 1; } },
        { "point past the points", [](UModel* M) { M->Verts(0).pPoint = M->Points.Num(); } },
        { "texture axis past the vectors", [](UModel* M) { M->Surfs(0).vTextureV = M->Vectors.Num(); } },
        { "leaf zone past the zones", [](UModel* M) { M->Leaves(0).iZone = 3; } },
        { "leaf light past the lights", [](UModel* M) { M->Leaves(0).iPermeating = 2; } },
        { "section page past the pages", [](UModel* M) { M->Sections(0).iLightMapTexture = 1; } },
        { "section of more nodes than the model", [](UModel* M) { M->Sections(0).NumNodes = 4; } },
        { "section of fewer than no nodes", [](UModel* M) { M->Sections(0).NumNodes = -1; } },
        { "section of fewer nodes than name it", [](UModel* M) { M->Sections(0).NumNodes--; } },
        { "section past 16-bit indices", [](UModel* M) {
              // Pads the section to 65535 vertices, a size that BuildRenderData avoids by starting
              // a new section.
              TArray<FBspVertex>& Vertices = M->Sections(0).Vertices.Vertices;
              Vertices.AddZeroed(0xFFFF - Vertices.Num());
          } },
        { "light map outside its page", [](UModel* M) { M->LightMaps(0).OffsetX = 120; } },
        { "page member past the maps", [](UModel* M) { M->LightMapTextures(0).LightMaps(0) = 1; } },
        { "portal node past the nodes", [](UModel* M) { M->Zones[2].TransitionPortalNodes(0) = 3; } },
        { "collision hull past the hulls", [](UModel* M) { M->Nodes(1).iCollisionBound = 1; } },
        { "collision hull before the hulls", [](UModel* M) { M->Nodes(1).iCollisionBound = -2; } },
        { "hull plane past the nodes", [](UModel* M) {
              // Makes node 1's hull start at LeafHulls(0), which holds 77, far past the three
              // nodes.
              M->Nodes(1).iCollisionBound = 0;
              // Seven entries follow, one more than in the next case, so the hull is long enough
              // and the plane index is what gets refused.
              for (INT i = 0; i < 7; i++)
                  M->LeafHulls.AddItem(INDEX_NONE);
          } },
        { "hull box cut short", [](UModel* M) {
              // Here the plane is valid, node 2 with a flag bit set. Six entries follow instead of
              // seven, so the list runs out before the hull's box is complete.
              M->LeafHulls(0) = 2 | 0x40000000;
              M->Nodes(1).iCollisionBound = 0;
              for (INT i = 0; i < 6; i++)
                  M->LeafHulls.AddItem(INDEX_NONE);
          } },
    };
    for (const FCase& C : Cases)
    {
        UModel* const Bad = NewModel();
        FillModel(Bad);
        // The break comes after FillModel, which would otherwise rebuild the sections over it.
        // Each case has its own model, so no damage carries over to the next.
        C.Break(Bad);
        UModel* const Back = NewModel();
        // Saving writes the bad value as it is; the refusal has to come from the load.
        EXPECT_NE(LoadModel(Back, SaveModel(Bad)), "") << C.What;
        // A refused load must leave the model empty, without the tables that were read before the
        // error.
        EXPECT_EQ(Back->Nodes.Num(), 0) << C.What;
        EXPECT_EQ(Back->NumZones, 0) << C.What;
    }
}

TEST_F(ModelWorld, ZoneCountsOutsideTheTableAndCutDataAreRefused)
{
    FillModel(Model);
    Model->NumSharedSides = 0x5A5A5A5A;          // a marker: the zone count follows it
    const std::vector<BYTE> Good = SaveModel(Model);
    const BYTE Marker[4] = { 0x5A, 0x5A, 0x5A, 0x5A };
    // Finds the marker in the saved bytes and steps over its four, giving the offset of the zone
    // count without assuming the sizes of the fields before it.
    const auto At = std::search(Good.begin(), Good.end(), Marker, Marker + 4) - Good.begin() + 4;
    // The table has 64 zones: 65 is just past it, -1 tests the sign, and 1000 is far outside.
    for (const INT Count : { 65, -1, 1000 })
    {
        std::vector<BYTE> Bad = Good;
        // Copied bytewise because the count may sit at any offset, aligned or not.
        std::memcpy(&Bad[At], &Count, 4);
        UModel* const Back = NewModel();
        EXPECT_NE(LoadModel(Back, Bad), "") << Count;
        EXPECT_EQ(Back->NumZones, 0) << Count;
    }
    // Starts with an empty file, and each cut drops at least one byte. A step of 7 makes the cuts
    // fall at every position within a four-byte field.
    for (size_t Cut = 0; Cut < Good.size(); Cut += 7)
    {
        UModel* const Back = NewModel();
        EXPECT_NE(LoadModel(Back, std::vector<BYTE>(Good.begin(), Good.begin() + Cut)), "") << Cut;
    }
}

TEST_F(ModelWorld, PolysStoreTheirCountTwiceAndRefuseOverfullPolygons)
{
    UPolys* const Polys = ConstructObject<UPolys>(UPolys::StaticClass(), UObject::GetTransientPackage());
    FPoly Poly = Triangle(FVector(0.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f));
    Polys->Element.AddItem(Poly);
    Polys->Element.AddItem(Poly);
    FLayoutArchive Save(0, 1);
    Polys->Serialize(Save);
    UPolys* const Back = ConstructObject<UPolys>(UPolys::StaticClass(), UObject::GetTransientPackage());
    {
        FLayoutArchive Load(1, 1, Save.Bytes);
        Back->Serialize(Load);
        EXPECT_FALSE(Load.IsError());
    }
    ASSERT_EQ(Back->Element.Num(), 2);
    EXPECT_EQ(Back->Element(1).Vertex[2], FVector(0.f, 1.f, 0.f));
    // The second polygon, the last bytes, claims 17 vertices.
    std::vector<BYTE> Bad = Save.Bytes;
    // One polygon written alone gives its stored length. Counting that far back from the end
    // reaches the second polygon, whose first byte is the vertex count.
    FLayoutArchive Probe(0, 1);
    Probe << Poly;
    Bad[Bad.size() - Probe.Bytes.size()] = 17;
    {
        FLayoutArchive Load(1, 1, Bad);
        // Back still holds the two polygons of the good load, so the zero count below shows that a
        // refused load drops the old contents too.
        EXPECT_ANY_THROW(Back->Serialize(Load));
        EXPECT_TRUE(Load.IsError());
    }
    EXPECT_EQ(Back->Element.Num(), 0);
}

TEST_F(ModelWorld, PostLoadListsEachSurfacesNodes)
{
    FillModel(Model);
    // The fixture has nodes 0 to 2, so this one becomes node 3 and names surface 0.
    AddFloorNode(Model, 0.f, 1.f, 0, 1);
    Model->PostLoad();
    ASSERT_EQ(Model->Surfs(0).Nodes.Num(), 4);      // the splitters name surface 0 too
    // The list follows node order, which puts the added node last.
    EXPECT_EQ(Model->Surfs(0).Nodes(3), 3);
}

TEST_F(ModelWorld, EmptyModelDropsEachProjectionReferenceOnce)
{
    FillModel(Model);
    FProjectorRenderInfo* const Info = new FProjectorRenderInfo;   // held once by the test
    for (INT i = 0; i < 3; i++)
    {
        // Three projections, two on node 0 and one on node 1, share one render info and add a
        // reference each. With the test's own that makes 4.
        FStaticProjectorInfo* const Projection = new FStaticProjectorInfo;
        Projection->RenderInfo = Info;
        Info->AddReference();
        Model->Nodes(i % 2).Projectors.AddItem(Projection);
    }
    ASSERT_EQ(Info->ReferenceCount, 4);
    // The first argument keeps the surface data, the second asks for a new polygon object in the
    // model's own outer.
    Model->EmptyModel(0, 1);
    // Only the test's reference may be left: a higher count means a projection kept its own, a
    // lower one that some reference was dropped twice.
    EXPECT_EQ(Info->ReferenceCount, 1);
    Info->RemoveReference();
    EXPECT_EQ(Model->Nodes.Num(), 0);
    EXPECT_EQ(Model->Sections.Num(), 0);
    EXPECT_EQ(Model->LightMaps.Num(), 0);
    EXPECT_EQ(Model->Surfs.Num(), 1);                // surface data kept on request
    EXPECT_EQ(Model->MaterialsID.Num(), 0);
    ASSERT_NE(Model->Polys, nullptr);
    EXPECT_EQ(Model->Polys->GetOuter(), Model->GetOuter());
    EXPECT_EQ(Model->NumZones, 0);
    // Back to its own bit, 1 << 2 = 4.
    EXPECT_EQ(Model->Zones[2].Connectivity, 4u);
    EXPECT_EQ(Model->Zones[2].TransitionPortalNodes.Num(), 0);
}

// The editable arrays reach the transaction whole before they are emptied;
// the surface data only when it goes too.
TEST_F(ModelWorld, EmptyingLetsAnOpenTransactionKeepTheEditableArrays)
{
    // The pass that empties everything comes first, so the second fill starts without surfaces,
    // vectors or points from the first.
    for (const INT EmptySurfInfo : { 1, 0 })
    {
        FillModel(Model);
        // Taken before emptying, while the counts are still the full ones. Arrays are held by
        // address because the records must name these very members, in this order.
        const std::vector<std::pair<FArray*, INT>> Kept = EmptySurfInfo
            ? std::vector<std::pair<FArray*, INT>>{ { &Model->Nodes, Model->Nodes.Num() }, { &Model->Verts, Model->Verts.Num() },
                                                    { &Model->Vectors, Model->Vectors.Num() }, { &Model->Points, Model->Points.Num() },
                                                    { &Model->Surfs, Model->Surfs.Num() } }
            : std::vector<std::pair<FArray*, INT>>{ { &Model->Nodes, Model->Nodes.Num() }, { &Model->Verts, Model->Verts.Num() } };
        // Opened after the fill, so the records come from EmptyModel.
        FRecordingTransaction Undo;
        Model->EmptyModel(EmptySurfInfo, 0);
        // Stops the test on a wrong count, so the loop cannot index past the records.
        ASSERT_EQ(Undo.Arrays.size(), Kept.size()) << EmptySurfInfo;
        for (size_t i = 0; i < Kept.size(); i++)
        {
            const FRecordingTransaction::FArrayRecord& R = Undo.Arrays[i];
            ASSERT_GT(Kept[i].second, 0) << "the fixture fills every one";
            EXPECT_EQ(R.Object, (UObject*)Model) << i;
            EXPECT_EQ(R.Array, Kept[i].first) << i;
            EXPECT_EQ(R.Index, 0) << i;
            EXPECT_EQ(R.Count, Kept[i].second) << i;
            EXPECT_EQ(R.Oper, (INT)TRANSARRAY_Remove) << i;
            // NumBefore is the array's length when it was recorded; saved after the emptying it
            // would be 0.
            EXPECT_EQ(R.NumBefore, Kept[i].second) << i << ": kept before it was emptied";
        }
    }
}

TEST_F(ModelWorld, BuildBoundCoversEveryPolygonVertex)
{
    Model->BoundingSphere = FSphere(FVector(1.f, 2.f, 3.f), 4.f);
    Model->BuildBound();
    // Without polygons the box becomes invalid instead of collapsing to a point.
    EXPECT_FALSE(Model->BoundingBox.IsValid);
    EXPECT_EQ(Model->BoundingSphere.W, 4.f);         // left alone without polygons
    Model->Polys = ConstructObject<UPolys>(UPolys::StaticClass(), UObject::GetTransientPackage());
    Model->Polys->Element.AddItem(Triangle(FVector(-1.f, 0.f, 0.f), FVector(3.f, 2.f, 0.f), FVector(0.f, 0.f, 5.f)));
    Model->BuildBound();
    EXPECT_TRUE(Model->BoundingBox.IsValid);
    // The corners come from different vertices: X -1 from the first, X 3 and Y 2 from the second,
    // Z 5 from the third.
    EXPECT_EQ(Model->BoundingBox.Min, FVector(-1.f, 0.f, 0.f));
    EXPECT_EQ(Model->BoundingBox.Max, FVector(3.f, 2.f, 5.f));
    EXPECT_GT(Model->BoundingSphere.W, 0.f);
}

TEST_F(ModelWorld, BoxLeavesOnAThreeNodeTree)
{
    // A model without nodes has no leaves to report.
    EXPECT_EQ(Model->BoxLeaves(FBox(FVector(-1.f, -1.f, -1.f), FVector(1.f, 1.f, 1.f))).Num(), 0);
    BuildThreeNodeTree(Model);
    struct FCase { FVector Min, Max; std::vector<INT> Leaves; };
    const FCase Cases[] = {
        { FVector(-9, -9, 0), FVector(-1, -1, 1), { 0 } },
        { FVector(1, 1, 0), FVector(9, 9, 1), { 3 } },
        { FVector(-9, 1, 0), FVector(9, 9, 1), { 3, 1 } },             // across X = 0: front first
        { FVector(-9, -9, 0), FVector(9, 9, 1), { 2, 3, 0, 1 } },
    };
    for (const FCase& C : Cases)
    {
        // Order is compared too. The root visits its front child first, but each child lists its
        // back leaf before its front one, so a box over everything gives 2, 3 and then 0, 1.
        const TArray<INT> Leaves = Model->BoxLeaves(FBox(C.Min, C.Max));
        EXPECT_EQ(std::vector<INT>(Leaves.begin(), Leaves.end()), C.Leaves) << C.Min.X << "," << C.Min.Y;
    }
    // Releasing the shared buffers must not stop later queries: the next box, X 1 to 9 and Y -9 to
    // -1, still finds its one leaf.
    UModel::ReleaseBoxLeavesNodesBuffers();
    EXPECT_EQ(Model->BoxLeaves(FBox(FVector(1, -9, 0), FVector(9, -1, 1))).Num(), 1);
    // The point region walks the same tree.
    const FPointRegion Region = Model->PointRegion(Info, FVector(5.f, -5.f, 0.f));
    // X = 5 leads to the root's front child, node 2, and Y = -5 to that node's back side, which
    // holds leaf 2 and zone 2.
    EXPECT_EQ(Region.iLeaf, 2);
    EXPECT_EQ(Region.ZoneNumber, 2);
    // No zone of this model was given an actor, and the region comes back with the Info that was
    // passed in.
    EXPECT_EQ(Region.Zone, Info);
}

TEST_F(ModelWorld, RenderSectionsKeepZonesApartOnlyForFog)
{
    AZoneInfo* const Foggy = ConstructObject<AZoneInfo>(AZoneInfo::StaticClass(), Level->GetOuter());
    Foggy->bFogPerZone = 1;
    struct FCase { AZoneInfo* Zone2Actor; INT Sections; };
    for (const FCase& C : { FCase{ nullptr, 1 }, FCase{ Foggy, 2 } })
    {
        UModel* const M = NewModel();
        const INT iSurf = AddSurface(M);
        // The two floors share a surface and differ in zone, 1 and 2, so fog is the one reason to
        // separate them.
        AddFloorNode(M, 0.f, 1.f, iSurf, 1);
        AddFloorNode(M, 1.f, 2.f, iSurf, 2);
        M->Nodes.AddItem(FBspNode{});                  // a pure splitter: no section
        M->NumZones = 3;
        // Set before BuildRenderData, which looks at the zone's actor to decide whether to split.
        M->Zones[2].ZoneActor = C.Zone2Actor;
        M->BuildRenderData();
        ASSERT_EQ(M->Sections.Num(), C.Sections);
        EXPECT_EQ(M->Nodes(2).iSection, INDEX_NONE);
        EXPECT_EQ(M->Nodes(1).iSection, C.Sections - 1);
        // In a shared section node 1 follows the four vertices of node 0; in a section of its own
        // it starts at 0.
        EXPECT_EQ(M->Nodes(1).iFirstVertex, C.Sections == 1 ? 4 : 0);
        EXPECT_EQ(M->Sections(C.Sections - 1).bFogPerZone, C.Zone2Actor ? 1 : 0);
        EXPECT_EQ(M->Sections(0).PolyFlags, 0x02400100u);
        EXPECT_EQ(M->Sections(0).NumNodes, C.Sections == 1 ? 2 : 1);
        // The revision goes up once for each node put into the section.
        EXPECT_EQ(M->Sections(0).Vertices.Revision, M->Sections(0).NumNodes);
        // Vertex 2 is the first square's far corner, (1, 1, 0).
        const FBspVertex& V = M->Sections(0).Vertices.Vertices(2);
        EXPECT_EQ(V.Position, FVector(1.f, 1.f, 0.f));
        EXPECT_FLOAT_EQ(V.U, 0.5f);
        EXPECT_FLOAT_EQ(V.V, 0.25f);
        EXPECT_EQ(V.Normal, FVector(0.f, 0.f, 1.f));
        // Position and normal take 12 bytes each and the two coordinate pairs 16, together 40.
        EXPECT_EQ(M->Sections(0).Vertices.GetStride(), 40);
    }
}

TEST_F(ModelWorld, RenderSectionsSplitBeforeTheirVerticesReach65535)
{
    const INT iSurf = AddSurface(Model);
    FBspNode Node;
    Node.Plane = FPlane(0.f, 0.f, 1.f, 0.f);
    Node.iSurf = iSurf;
    Node.NumVertices = 255;
    // All nodes use the same 255 pool vertices. The pool stays small while the sections, which
    // store vertices per node, grow to the limit.
    Node.iVertPool = 0;
    for (INT i = 0; i < 255; i++)
        AddVertex(Model, FVector((FLOAT)i, 0.f, 0.f));
    // 257 x 255 = 65535: the last node starts a section of its own.
    for (INT i = 0; i < 257; i++)
        Model->Nodes.AddItem(Node);
    Model->BuildRenderData();
    ASSERT_EQ(Model->Sections.Num(), 2);
    // 256 nodes give 65280 vertices. One more would make exactly 65535, which already counts as
    // too many.
    EXPECT_EQ(Model->Sections(0).Vertices.Vertices.Num(), 256 * 255);
    EXPECT_EQ(Model->Nodes(256).iSection, 1);
    EXPECT_EQ(Model->Nodes(256).iFirstVertex, 0);
    // A rebuild starts over.
    Model->BuildRenderData();
    // Sections added to the old ones would make 4.
    EXPECT_EQ(Model->Sections.Num(), 2);
}

TEST_F(ModelWorld, LightMapCoordinatesComeFromThePageOffset)
{
    FillModel(Model);
    // With the identity matrix a vertex's world X and Y are its light-map coordinates, before page
    // offset and scale.
    Model->LightMaps(0).WorldToLightMap = FMatrix::Identity;
    // FillModel has already built the sections, and the coordinates are stored in their vertices,
    // so the new matrix needs a rebuild to show.
    Model->BuildRenderData();
    const FBspVertex& V = Model->Sections(0).Vertices.Vertices(1);   // (-2, -4, 0)
    // The map's offset of 8 is added and the sum divided by the page width: (8 - 2) / 128 =
    // 0.046875. No Y offset was set, so V2 is -4 / 128.
    EXPECT_FLOAT_EQ(V.U2, (8.f - 2.f) / 128.f);
    EXPECT_FLOAT_EQ(V.V2, -4.f / 128.f);
}

// Red, green and blue go through both ways; the fourth byte does not: the
// GPU's copy is opaque whatever the page holds, and so is a page read back.
TEST(LightMapPage, TiledAndLinearLayoutsRoundTripTheColourAndMakeItOpaque)
{
    std::vector<BYTE> Linear(LIGHTMAP_PageBytes), Tiled(LIGHTMAP_PageBytes), Back(LIGHTMAP_PageBytes);
    for (size_t i = 0; i < Linear.size(); i++)
        Linear[i] = (BYTE)(i * 7 + i / 251);
    ConvertLightMap32ToGC(Tiled.data(), Linear.data());
    // Texel (5, 6): tile 33 of 32 per row, place 9 in it.
    const size_t In = (6 * 128 + 5) * 4, Out = 33 * 64 + 9 * 2;
    // The source alpha here is byte 3095, (3095 * 7 + 12) mod 256 = 173, so a 255 in the tiled
    // page must come from the conversion.
    ASSERT_NE(Linear[In + 3], 255);
    // A tile covers 4 x 4 texels in 64 bytes. Texel (5, 6) lies in tile column 1 and row 1, 1 x 32
    // + 1 = 33, at column 1 and row 2 within it, 2 x 4 + 1 = 9. Alpha and red pairs fill the first
    // 32 bytes, green and blue pairs the other 32.
    EXPECT_EQ(Tiled[Out], 255);                     // A
    EXPECT_EQ(Tiled[Out + 1], Linear[In]);          // R
    EXPECT_EQ(Tiled[Out + 32], Linear[In + 1]);     // G
    EXPECT_EQ(Tiled[Out + 33], Linear[In + 2]);     // B
    // Steps from tile to tile and checks the 16 alpha bytes, the even ones of each first half.
    for (size_t i = 0; i < Tiled.size(); i += 64)
        for (size_t A = i; A < i + 32; A += 2)
            ASSERT_EQ(Tiled[A], 255) << "tiled byte " << A;

    // A tiled page whose alpha plane holds anything reads back opaque.
    for (size_t i = 0; i < Tiled.size(); i += 64)
        Tiled[i + 2] = 17;
    ConvertLightMap32FromGC(Back.data(), Tiled.data());
    // The expected page is the source with its alpha replaced. This waits until after the first
    // conversion, which needed the varied alpha.
    for (size_t i = 0; i < Linear.size(); i += 4)
        Linear[i + 3] = 255;
    EXPECT_EQ(Back, Linear);
}

TEST_F(ModelWorld, ALevelWithAModelAnswersThroughIt)
{
    BuildThreeNodeTree(Model);
    Model->Zones[1].TransitionPortalNodes.AddItem(1);
    Model->Zones[2].Connectivity = 0x6;
    // Asked before the level has its model, so the answer must be no.
    EXPECT_FALSE(BspHasNodes(Level));
    Level->Model = Model;
    Level->PostLoad();
    FLevelModelChecks* const Checks = Level->ModelChecks;
    ASSERT_NE(Checks, nullptr);
    Level->PostLoad();
    // The second PostLoad must keep the object made by the first, so pointers to it stay good.
    EXPECT_EQ(Level->ModelChecks, Checks);            // one set of checks per model
    EXPECT_EQ(Checks->NumZones(), 3);
    EXPECT_EQ(Checks->LeafZone(3), 2);
    EXPECT_EQ(Checks->PointRegion(Info, FVector(-1.f, 1.f, 0.f)).iLeaf, 1);
    Level->BuildRenderData();
    EXPECT_EQ(Level->LeafRenderInfo.Num(), 4);        // a list per leaf of the model

    EXPECT_TRUE(BspHasNodes(Level));
    TArray<QWORD> Connectivity;
    ZoneConnectivity(Level, Connectivity);
    // One entry per zone in use, not one for each of the table's 64.
    ASSERT_EQ(Connectivity.Num(), 3);
    EXPECT_EQ(Connectivity(2), 0x6u);
    TArray<INT> Portals;
    TransitionPortalNodes(Level, 1, Portals);
    ASSERT_EQ(Portals.Num(), 1);
    // Started at -1, so a zone that is never written cannot pass as a valid one.
    INT Zone0 = -1, Zone1 = -1;
    NodeZones(Level, 2, Zone0, Zone1);
    EXPECT_EQ(Zone0, 2);
    // Node 5 does not exist in a three-node tree. The answer is the radius itself, the same value
    // that stands for out of reach.
    EXPECT_EQ(SphereDistToNode(Level, 5, FVector(0.f, 0.f, 0.f), 1.f), 1.f);
    // A point's zone is its leaf's, as the point region finds it.
    EXPECT_EQ(PointZone(Level, FVector(5.f, -5.f, 0.f)), 2);
    EXPECT_EQ(PointZone(Level, FVector(-1.f, 1.f, 0.f)),
              Checks->PointRegion(Info, FVector(-1.f, 1.f, 0.f)).ZoneNumber);
    // Without a level the zone is 0.
    EXPECT_EQ(PointZone(nullptr, FVector(5.f, -5.f, 0.f)), 0);
}

TEST_F(ModelWorld, BrushesBoundTheirModelAndFlagItsPolygons)
{
    ABrush* const Brush = (ABrush*)Level->SpawnActor(ABrush::StaticClass());
    ASSERT_NE(Brush, nullptr);
    // The second argument gives the model its polygon object, which the next line needs.
    Model->EmptyModel(1, 1);
    Model->Polys->Element.AddItem(Triangle(FVector(0.f, 0.f, 0.f), FVector(2.f, 0.f, 0.f), FVector(0.f, 4.f, 0.f)));
    // Cleared first, so the flag found at the end must have been set by the brush's PostLoad.
    Model->Polys->ClearFlags(ObjectFlags_Transactional);
    Brush->Brush = Model;
    EXPECT_TRUE(BrushHasNullMaterial(Brush));
    Brush->PostEditChange();
    // No direct BuildBound call here: PostEditChange has to bring the model's box up to date.
    EXPECT_EQ(Model->BoundingBox.Max, FVector(2.f, 4.f, 0.f));
    Brush->PostLoad();
    EXPECT_TRUE(Model->Polys->GetFlags() & ObjectFlags_Transactional);
}

TEST_F(ModelWorld, RenameTakesPolygonsOfTheSamePackageAlong)
{
    UPackage* const From = UObject::CreatePackage(nullptr, "ModelFrom");
    UPackage* const To = UObject::CreatePackage(nullptr, "ModelTo");
    UModel* const Moved = ConstructObject<UModel>(UModel::StaticClass(), From);
    // Makes the polygon object in the model's package, the condition for it to move along.
    Moved->EmptyModel(1, 1);
    UPolys* const Polys = Moved->Polys;
    ASSERT_EQ(Polys->GetOuter(), From);
    Moved->Rename(nullptr, To);
    EXPECT_EQ(Moved->GetOuter(), To);
    EXPECT_EQ(Polys->GetOuter(), To);
    // Polygons kept elsewhere stay where they are.
    Moved->Polys = ConstructObject<UPolys>(UPolys::StaticClass(), From);
    Moved->Rename(nullptr, From);
    EXPECT_EQ(Moved->Polys->GetOuter(), From);
    // The first polygon object no longer belongs to the model, so this second move leaves it in
    // To.
    EXPECT_EQ(Polys->GetOuter(), To);
}

TEST_F(ModelWorld, SphereReachOfANodesPolygon)
{
    const INT iSurf = AddSurface(Model);
    const INT iNode = AddFloorNode(Model, -1.f, 1.f, iSurf, 0);       // the square [-1, 1]^2 at Z 0
    FBspNode& Node = Model->Nodes(iNode);
    // The square's corners are about 1.414 from its centre, so a radius of 1.5 encloses it.
    // Centres more than 1.5 + Radius away can be ruled out by this bound.
    Node.ExclusiveSphereBound = FSphere(FVector(0.f, 0.f, 0.f), 1.5f);
    struct FCase { FVector Centre; FLOAT Radius; FLOAT Reach; };
    const FCase Cases[] = {
        { FVector(0.f, 0.f, 0.5f), 1.f, 0.5f },         // above the inside: the plane distance
        { FVector(0.f, 0.f, 2.f), 1.f, 1.f },           // the plane is out of reach
        { FVector(9.f, 0.f, 0.f), 1.f, 1.f },           // the bound is out of reach
        { FVector(1.5f, 1.5f, 0.f), 1.f, 0.70710678f }, // outside the polygon: its corner
        { FVector(1.5f, 0.f, 0.1f), 1.f, 0.50990195f }, // beside an edge: the edge
    };
    // The result never exceeds the radius, so a value equal to it means the sphere does not reach.
    // The corner case is sqrt(0.5² + 0.5²) = 0.7071, the edge case sqrt(0.5² + 0.1²) = 0.5099.
    for (const FCase& C : Cases)
        EXPECT_NEAR(UModel::CheckSphereDistToNode(Model, Node, C.Centre, C.Radius), C.Reach, 1e-5f)
            << C.Centre.X << "," << C.Centre.Y << "," << C.Centre.Z;
}
