// The static mesh: its layout at each version gate, the collision rules and
// the actor flags made from them, acknowledged material edits, dummies and
// the attachment to them, the cooked list, and bad counts refused on loading.
#include "PhysicsKit.h"
#include "Layouts/LayoutArchive.h"
#include "Level/LevelTestSupport.h"

namespace
{

// Most tests build a small mesh, write it to a byte vector through a layout archive, and read it
// into a new mesh under the same version numbers. Save and Load share Prepare, which gives both
// archives the same versions and object table, and Load returns null when the archive reports an
// error. Tests of bad data alter either the mesh before saving or the bytes in between, then
// expect that null. The remaining tests call the collision, edit, attachment and tagged-property
// code directly. GUglyHackFlags is global state that some tests switch on and must switch off
// again.
class StaticMeshTest : public LevelWorld
{
protected:
    static UStaticMesh* NewMesh()
    {
        return ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
    }

    // Object references and version gates only match if the saving and the loading archive are set
    // up alike, so both go through here. It replaces the whole object table, and a test that wants
    // other objects must set them afterwards.
    static void Prepare(FLayoutArchive& Ar, FLayoutVersions Versions)
    {
        Ar.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
        Ar.ArVer = Versions.Ver;
        Ar.ArLicenseeVer = Versions.LicenseeVer;
    }

    // Saving is not free of side effects: it sets the mesh's InternalVersion and cooks its
    // triangle list, as the round-trip test checks.
    static std::vector<BYTE> Save(UStaticMesh* Mesh, FLayoutVersions Versions = {})
    {
        FLayoutArchive Ar(0, 1);
        Prepare(Ar, Versions);
        Mesh->Serialize(Ar);
        return Ar.Bytes;
    }

    // A new mesh loaded from Bytes; null when the load fails.
    static UStaticMesh* Load(const std::vector<BYTE>& Bytes, FLayoutVersions Versions = {})
    {
        FLayoutArchive Ar(1, 1, Bytes);
        Prepare(Ar, Versions);
        UStaticMesh* const Mesh = NewMesh();
        Mesh->Serialize(Ar);
        if (Ar.IsError())
            return nullptr;
        // A good load ends exactly at the last byte. Bytes left over would mean that reading and
        // writing disagree about the layout even though no error was raised.
        EXPECT_EQ(Ar.Tell(), Ar.TotalSize());
        return Mesh;
    }

    // A box-like mesh: four vertices, two visible triangles, one material.
    static UStaticMesh* SampleMesh()
    {
        UStaticMesh* const Mesh = NewMesh();
        for (INT i = 0; i < 4; i++)
        {
            FStaticMeshVertex V;
            // Bit 0 of i picks X and bit 1 picks Y, so i = 1 gives (100, 0, 0), i = 2 gives (0,
            // 100, 0) and i = 3 gives (100, 100, 0).
            V.Position = FVector((FLOAT)(i & 1) * 100.f, (FLOAT)(i >> 1) * 100.f, 0.f);
            V.Normal = FVector(0.f, 0.f, 1.f);
            Mesh->VertexStream.Vertices.AddItem(V);
        }
        FStaticMeshSection Section;
        Section.NumTriangles = 2;
        Mesh->Sections.AddItem(Section);
        for (const WORD Index : { 0, 1, 2, 1, 3, 2 })
            Mesh->IndexBuffer.Indices.AddItem(Index);
        FStaticMeshMaterial Material;
        Material.Flags = FStaticMeshMaterial::EnableCollision;
        Mesh->Materials.AddItem(Material);
        // The tree is a single leaf whose run starts at 0 and covers both collision triangles.
        // These repeat the corners of the index buffer, and the tests of broken trees start from
        // this valid state.
        FkDOPNode Leaf;
        Leaf.bIsLeaf = 1;
        Leaf.t.StartIndex = 0;
        Leaf.t.NumTriangles = 2;
        Mesh->kDOPTree.Nodes.AddItem(Leaf);
        FkDOPCollisionTriangle A, B;
        A.VertexIndex1 = 0, A.VertexIndex2 = 1, A.VertexIndex3 = 2;
        B.VertexIndex1 = 1, B.VertexIndex2 = 3, B.VertexIndex3 = 2;
        Mesh->kDOPTree.Triangles.AddItem(A);
        Mesh->kDOPTree.Triangles.AddItem(B);
        // This differs from the 0x115 that old versions fall back to, so a test can tell a value
        // read from the file from a default. The mass of 5 and the damping of 0.7 serve the same
        // end against 100 and 0.2.
        Mesh->CollisionParameters.l_number = 0x2C1;
        Mesh->KParamsInStaticMesh.KMass = 5.f;
        Mesh->KParamsInStaticMesh.KLinearDamping = 0.7f;
        Mesh->KParamsInStaticMesh.bKStayUprightAllowRotate = 1;
        // The names are \"Default\" plus the place in the list because one old layout stores no
        // names and rebuilds them in just this way.
        Mesh->DummiesCoords.Set(FName("Default0", FNAME_Add), FVector(1.f, 2.f, 3.f));
        Mesh->DummiesCoords.Set(FName("Default1", FNAME_Add), FVector(4.f, 5.f, 6.f));
        Mesh->DummiesCoords.Set(FName("Default2", FNAME_Add), FVector(7.f, 8.f, 9.f));
        Mesh->Day = 17;
        Mesh->Month = 9;
        Mesh->Year = 5;
        return Mesh;
    }

    // A failed ASSERT leaves a test at once, possibly with the inline flag still set. Clearing it
    // here keeps it from changing how later tests load.
    void TearDown() override
    {
        GUglyHackFlags &= ~(DWORD)HACK_InlineLazyArrays;
        LevelWorld::TearDown();
    }
};

// A missing dummy gives (-1, -1, -1), a point that no dummy in these tests uses, so the comparison
// fails cleanly instead of following a null pointer.
FVector DummyAt(UStaticMesh* Mesh, const char* Name)
{
    const FVector* const Found = Mesh->DummiesCoords.Find(FName(Name, FNAME_Add));
    return Found ? *Found : FVector(-1.f, -1.f, -1.f);
}

} // namespace

TEST_F(StaticMeshTest, RoundTripsAtTheCurrentVersionsAndSavesVersion11)
{
    UStaticMesh* const Mesh = SampleMesh();
    // Saving must replace this value, whatever it was, with 11.
    Mesh->InternalVersion = 3;
    const std::vector<BYTE> Bytes = Save(Mesh);
    EXPECT_EQ(Mesh->InternalVersion, 11);
    UStaticMesh* const Back = Load(Bytes);
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->InternalVersion, 11);
    EXPECT_EQ(Back->VertexStream.Vertices.Num(), 4);
    EXPECT_EQ(Back->IndexBuffer.Indices.Num(), 6);
    EXPECT_EQ(Back->kDOPTree.Triangles.Num(), 2);
    EXPECT_EQ(Back->CollisionParameters.l_number, 0x2C1u);
    EXPECT_EQ(Back->KParamsInStaticMesh.KMass, 5.f);
    EXPECT_EQ(Back->KParamsInStaticMesh.KLinearDamping, 0.7f);
    EXPECT_EQ(Back->KParamsInStaticMesh.bKStayUprightAllowRotate, 1);
    EXPECT_EQ(DummyAt(Back, "Default1"), FVector(4.f, 5.f, 6.f));
    EXPECT_EQ((INT)Back->Day, 17);
    EXPECT_EQ((INT)Back->Month, 9);
    EXPECT_EQ((INT)Back->Year, 5);
    // The saved list was cooked again from the visible triangles.
    ASSERT_NE(Mesh->pNovodexTriList, nullptr);
    // The list is compared byte for byte: what the file carries must be what the saving mesh
    // cooked for itself.
    ASSERT_NE(Back->pNovodexTriList, nullptr);
    EXPECT_EQ(Back->pNovodexTriList->currentSize, Mesh->pNovodexTriList->currentSize);
    EXPECT_EQ(0, memcmp(Back->pNovodexTriList->data, Mesh->pNovodexTriList->data,
                        Mesh->pNovodexTriList->currentSize));
}

// The second index buffer is always written empty, whatever a file held there.
TEST_F(StaticMeshTest, SecondIndexBufferIsDroppedAndWrittenEmpty)
{
    UStaticMesh* const Mesh = SampleMesh();
    const std::vector<BYTE> Bytes = Save(Mesh);
    // Find the main index buffer (count 6, six words, revision 0): the second follows as count 0, revision 0.
    const std::vector<BYTE> Main = { 6, 0, 0, 1, 0, 2, 0, 1, 0, 3, 0, 2, 0, 0, 0, 0, 0 };
    // The index buffer is found by its content because its offset depends on everything stored
    // ahead of it. The pattern is 17 bytes long: one count byte, twelve bytes of indices and four
    // of revision.
    auto At = std::search(Bytes.begin(), Bytes.end(), Main.begin(), Main.end());
    ASSERT_NE(At, Bytes.end());
    At += (long)Main.size();
    // An empty buffer takes five bytes, one for the count and four for the revision.
    EXPECT_EQ(std::vector<BYTE>(At, At + 5), (std::vector<BYTE>{ 0, 0, 0, 0, 0 }));
}

// Versions before each gate take the defaults: collision rules 0x115 up to
// 131, the rigid-body parameters up to 135, no simplified collision up to 140.
TEST_F(StaticMeshTest, OldVersionsLoadTheDefaults)
{
    // Each row sits at or past a gate. At 131 both the rules and the mass are defaults, at 135 the
    // rules are read but the mass is still 100, and from 140 on both come from the file.
    struct FCase { INT Ver; DWORD Rules; FLOAT Mass; FLOAT Damping; } Cases[] = {
        { 131, 0x115, 100.f, 0.2f }, { 135, 0x2C1, 100.f, 0.2f }, { 140, 0x2C1, 5.f, 0.7f }, { 149, 0x2C1, 5.f, 0.7f },
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.Ver);
        // A fresh mesh for each version keeps what one save changes from reaching the next case.
        UStaticMesh* const Mesh = SampleMesh();
        Mesh->SimplifiedCollisionkDOPTree.Triangles.AddItem(FkDOPCollisionTriangle());
        // The corners of simplified triangles are checked against CollisionVertices on loading, so
        // without these vertices version 149 would refuse the mesh.
        Mesh->CollisionVertices = Mesh->VertexStream.Vertices;
        const FLayoutVersions Versions{ C.Ver, PACKAGE_FILE_VERSION_LICENSEE };
        UStaticMesh* const Back = Load(Save(Mesh, Versions), Versions);
        ASSERT_NE(Back, nullptr);
        EXPECT_EQ(Back->CollisionParameters.l_number, C.Rules);
        EXPECT_EQ(Back->KParamsInStaticMesh.KMass, C.Mass);
        EXPECT_EQ(Back->KParamsInStaticMesh.KLinearDamping, C.Damping);
        // The sample never changes the angular damping, so 0.2 is right whether it was read or
        // defaulted.
        EXPECT_EQ(Back->KParamsInStaticMesh.KAngularDamping, 0.2f);
        // Old layouts leave it as the script properties loaded it.
        EXPECT_EQ(Back->KParamsInStaticMesh.bKStayUprightAllowRotate, 1);
        EXPECT_EQ(Back->SimplifiedCollisionkDOPTree.Triangles.Num(), C.Ver >= 141 ? 1 : 0);
        // The cooked list is expected from version 149 on; the three older layouts leave the
        // pointer null.
        EXPECT_EQ(Back->pNovodexTriList != nullptr, C.Ver >= 149);
    }
}

TEST_F(StaticMeshTest, DummiesOfEachOldForm)
{
    UStaticMesh* const Mesh = SampleMesh();
    // Coordinate systems named by their place.
    const FLayoutVersions Coords{ 148, 60 };
    // Only the places survive this layout, so the third entry comes back as \"Default2\" because
    // it was third, not because its name was stored.
    UStaticMesh* Back = Load(Save(Mesh, Coords), Coords);
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(DummyAt(Back, "Default0"), FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(DummyAt(Back, "Default2"), FVector(7.f, 8.f, 9.f));

    // One matrix: only a real transform makes the "Default" dummy.
    Mesh->DummiesCoords.Set(FName("Default", FNAME_Add), FVector(10.f, 20.f, 30.f));
    // These three versions hold one transform, taken from the dummy named \"Default\", so that
    // entry had to be added to the sample first.
    for (const INT Ver : { 145, 146, 147 })
    {
        SCOPED_TRACE(Ver);
        const FLayoutVersions One{ Ver, PACKAGE_FILE_VERSION_LICENSEE };
        Back = Load(Save(Mesh, One), One);
        ASSERT_NE(Back, nullptr);
        EXPECT_EQ(DummyAt(Back, "Default"), FVector(10.f, 20.f, 30.f));
    }
    // Sixteen zero floats form a 64-byte matrix that has no inverse. It overwrites the good one,
    // which begins 3 + 32 + 4 + 64 = 103 bytes before the end of the saved data.
    FFixture Singular;
    for (INT i = 0; i < 16; i++)
        Singular.F32(0.f);
    std::vector<BYTE> Bytes = Save(Mesh, { 145, PACKAGE_FILE_VERSION_LICENSEE });
    // The matrix is followed by the rules word, the rigid-body parameters and the date.
    std::copy(Singular.Bytes.begin(), Singular.Bytes.end(), Bytes.end() - 3 - 32 - 4 - 64);
    Back = Load(Bytes, { 145, PACKAGE_FILE_VERSION_LICENSEE });
    ASSERT_NE(Back, nullptr);
    // The unusable matrix is not an error: the mesh loads, just without a dummy.
    EXPECT_EQ(Back->DummiesCoords.Num(), 0);
}

TEST_F(StaticMeshTest, LicenseeGatesOfOldFiles)
{
    UStaticMesh* const Mesh = SampleMesh();
    // Saving overwrites this 0 with 11, so the 13 below consists of the stored 11 and the raise by
    // 2 on loading.
    Mesh->InternalVersion = 0;
    const FLayoutVersions Zero{ PACKAGE_FILE_VERSION, 0 };
    std::vector<BYTE> Bytes = Save(Mesh, Zero);
    UStaticMesh* const Back = Load(Bytes, Zero);
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->InternalVersion, 13);      // 11 saved, raised by 2
    // Materials of files before projectors existed all take them.
    UStaticMesh* const WithMaterial = NewMesh();
    // Load always starts from a mesh without materials, so this one is read by hand into a mesh
    // that already has one. Its flags start at zero, and the sample never sets EnableProjector, so
    // the bit can only come from the load.
    WithMaterial->Materials.AddZeroed(1);
    FLayoutArchive Ar(1, 1, Bytes);
    Prepare(Ar, Zero);
    WithMaterial->Serialize(Ar);
    EXPECT_TRUE(WithMaterial->Materials(0).Has(FStaticMeshMaterial::EnableProjector));
    // This layout does not bring the date back: the sample's day was 17, the loaded one is 0.
    EXPECT_EQ((INT)Back->Day, 0);
    // For these licensee versions it is enough that the data loads without error and to its last
    // byte, which Load checks itself.
    for (const INT LV : { 22, 40, 84 })
    {
        SCOPED_TRACE(LV);
        const FLayoutVersions Versions{ PACKAGE_FILE_VERSION, LV };
        EXPECT_NE(Load(Save(Mesh, Versions), Versions), nullptr);
    }
}

TEST_F(StaticMeshTest, BadCountsAreTheLoadersError)
{
    UStaticMesh* const Mesh = SampleMesh();
    // Everything except the texture set count stays zero. The search below relies on that to
    // recognise the triangle.
    FStaticMeshTriangle Tri = {};
    Tri.NumUVs = 2;
    Mesh->RawTriangles.AddItem(Tri);
    std::vector<BYTE> Bytes = Save(Mesh);
    // The untouched bytes must load, otherwise the failures below would prove nothing.
    ASSERT_NE(Load(Bytes), nullptr);

    // A raw triangle claiming nine texture sets, read in line.
    GUglyHackFlags |= HACK_InlineLazyArrays;
    FFixture Nine;
    Nine.S32(9);
    // The damage goes into a copy because the second half of the test needs the good bytes again.
    std::vector<BYTE> BadUVs = Bytes;
    const std::vector<BYTE> Two = { 2, 0, 0, 0 };
    // The count sits behind the triangle's nine floats.
    auto At = std::search(BadUVs.begin(), BadUVs.end(), Two.begin(), Two.end());
    // The bytes 2, 0, 0, 0 may well occur elsewhere, so a match counts only if the 36 bytes before
    // it, nine floats of four bytes, are all zero. The search resumes one byte further on so that
    // overlapping matches are not missed.
    for (; At != BadUVs.end(); At = std::search(At + 1, BadUVs.end(), Two.begin(), Two.end()))
        if (At - BadUVs.begin() >= 36 && std::all_of(At - 36, At, [](BYTE B) { return B == 0; }))
            break;
    ASSERT_NE(At, BadUVs.end());
    std::copy(Nine.Bytes.begin(), Nine.Bytes.end(), At);
    EXPECT_EQ(Load(BadUVs), nullptr);
    // The flag goes off again here, so the next failure comes from the cooked list and not from
    // reading raw triangles in line.
    GUglyHackFlags &= ~(DWORD)HACK_InlineLazyArrays;

    // A cooked list longer than the data left.
    const INT Size = (INT)Mesh->pNovodexTriList->currentSize;
    // The cooked list starts with a presence flag of 1 and its size, and these eight bytes
    // together are used to find it.
    FFixture Flag;
    Flag.S32(1).U32((DWORD)Size);
    auto Cooked = std::search(Bytes.begin(), Bytes.end(), Flag.Bytes.begin(), Flag.Bytes.end());
    ASSERT_NE(Cooked, Bytes.end());
    // The size becomes 0x10000000, about 268 million bytes, far more than the archive holds. The
    // load has to fail on the claim instead of reading that much.
    FFixture Huge;
    Huge.S32(1).U32(0x10000000);
    std::copy(Huge.Bytes.begin(), Huge.Bytes.end(), Cooked);
    EXPECT_EQ(Load(Bytes), nullptr);
}

// Collision trees whose child indices, leaf runs or corners lie outside what
// the mesh stores fail its load.
TEST_F(StaticMeshTest, CollisionTreesOutsideTheirDataAreTheLoadersError)
{
    struct FCase { const char* What; void (*Break)(UStaticMesh*); };
    // Each entry spoils one thing in a valid sample. The tree has one node, so children 1 and 2 do
    // not exist; a run of 3 passes the two triangles; corner 4 passes vertices 0 to 3.
    const FCase Cases[] = {
        { "child past the nodes", [](UStaticMesh* M) {
              FkDOPNode& Root = M->kDOPTree.Nodes(0);
              Root.bIsLeaf = 0;
              Root.n.LeftNode = 1;
              Root.n.RightNode = 2;
          } },
        { "leaf run past the triangles", [](UStaticMesh* M) { M->kDOPTree.Nodes(0).t.NumTriangles = 3; } },
        { "corner past the vertices", [](UStaticMesh* M) { M->kDOPTree.Triangles(1).VertexIndex2 = 4; } },
        { "simplified corner past its vertices", [](UStaticMesh* M) {
              // The triangle's corners 0, 1 and 2 are valid for the visible mesh, but a simplified
              // triangle refers to CollisionVertices, which the sample leaves empty.
              M->SimplifiedCollisionkDOPTree.Triangles.AddItem(M->kDOPTree.Triangles(0));
          } },
    };
    for (const FCase& C : Cases)
    {
        UStaticMesh* const Mesh = SampleMesh();
        C.Break(Mesh);
        // Saving writes the broken values as they are; the refusal is expected from the load.
        EXPECT_EQ(Load(Save(Mesh)), nullptr) << C.What;
    }
}

// The mesh's users read its stored references as the classes they are
// declared with: one naming an object of another class fails the load.
TEST_F(StaticMeshTest, StoredReferencesOfAnotherClassAreTheLoadersError)
{
    UObject* const Package = UObject::GetTransientPackage();
    UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), Package);
    UKMeshProps* const Props = ConstructObject<UKMeshProps>(UKMeshProps::StaticClass(), Package);
    // A constant colour is a class derived from UMaterial, so the good case also shows that
    // subclasses are accepted.
    UMaterial* const Material = ConstructObject<UConstantColor>(UConstantColor::StaticClass(), Package);
    const FLayoutVersions Current, OneColMaterial{ 133, PACKAGE_FILE_VERSION_LICENSEE };
    // Stands in for Save and Load, whose table holds fake objects, because a class check needs
    // real ones. The table is set after Prepare, which would overwrite it, and the loader takes
    // the saver's table so that a stored reference leads back to the same object.
    auto Run = [&](UStaticMesh* Mesh, FLayoutVersions Versions) -> UStaticMesh* {
        FLayoutArchive Saver(0, 1);
        Prepare(Saver, Versions);
        Saver.Objects = { Model, Props, Material };
        Mesh->Serialize(Saver);
        FLayoutArchive Loader(1, 1, Saver.Bytes);
        Prepare(Loader, Versions);
        Loader.Objects = Saver.Objects;
        UStaticMesh* const Back = NewMesh();
        Back->Serialize(Loader);
        return Loader.IsError() ? nullptr : Back;
    };

    // References of the right classes must load and return the same pointers. This ties the
    // failures below to the class alone.
    UStaticMesh* const Good = SampleMesh();
    Good->CollisionModel = Model;
    Good->KPhysicsProps = Props;
    Good->ColMaterials.AddItem(Material);
    UStaticMesh* const Back = Run(Good, OneColMaterial);
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->CollisionModel, Model);
    EXPECT_EQ(Back->KPhysicsProps, Props);
    EXPECT_NE(Back->ColMaterials.FindItemIndex(Material), INDEX_NONE);

    // Break forces the wrong object into a typed member with a cast. Every wrong object is in the
    // archive's table, so the reference itself can be resolved and only its class is at fault.
    struct FCase { const char* What; FLayoutVersions Versions; void (*Break)(UStaticMesh*, UObject*); UObject* Wrong; };
    const FCase Cases[] = {
        { "collision model", Current, [](UStaticMesh* M, UObject* W) { M->CollisionModel = (UModel*)W; }, Props },
        { "physics properties", Current, [](UStaticMesh* M, UObject* W) { M->KPhysicsProps = (UKMeshProps*)W; }, Material },
        { "collision material", OneColMaterial,
          [](UStaticMesh* M, UObject* W) { M->ColMaterials.AddItem((UMaterial*)W); }, Model },
    };
    for (const FCase& C : Cases)
    {
        UStaticMesh* const Mesh = SampleMesh();
        C.Break(Mesh, C.Wrong);
        EXPECT_EQ(Run(Mesh, C.Versions), nullptr) << C.What;
    }
}

// Loading readies the mesh for the GPU: raw triangles read in line give their
// memory back; saving keeps them.
TEST_F(StaticMeshTest, LoadingReleasesTheRawTriangles)
{
    UStaticMesh* const Mesh = SampleMesh();
    FStaticMeshTriangle Tri = {};
    Tri.NumUVs = 1;
    for (INT i = 0; i < 3; i++)
        Mesh->RawTriangles.AddItem(Tri);
    const std::vector<BYTE> Bytes = Save(Mesh);
    EXPECT_EQ(Mesh->RawTriangles.Num(), 3);
    // The flag is set only around the load, and cleared before the first assertion that could
    // leave the test.
    GUglyHackFlags |= HACK_InlineLazyArrays;
    UStaticMesh* const Back = Load(Bytes);
    GUglyHackFlags &= ~(DWORD)HACK_InlineLazyArrays;
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->RawTriangles.Num(), 0);
    // A count of zero alone could still hide allocated memory, so the capacity and the data
    // pointer are checked too.
    EXPECT_EQ(Back->RawTriangles.ArrayMax, 0);
    EXPECT_EQ(Back->RawTriangles.GetData(), nullptr);
}

// Without simplified collision the rules never name it; without visible
// triangles they fall back to what is left. Fields of 3 and the pierce bits stay.
TEST_F(StaticMeshTest, CollisionRulesFollowTheCollisionData)
{
    // The rules are two-bit fields counted from the lowest bit: 0 means the visible triangles, 1
    // the simplified model, 2 nothing, and 3 is left alone. 0x115 reads 1, 1, 1, 0, 1; without a
    // simplified model the ones become 2, giving 2, 2, 2, 0, 2 or 0x22A. In the last row 0x0C3
    // reads 3, 0, 0, 3, 0 and becomes 3, 2, 2, 3, 2 or 0x2EB, with the bits from 10 up unchanged.
    struct FCase { UBOOL bSimplified; UBOOL bVisible; DWORD In; DWORD Out; } Cases[] = {
        { 0, 1, 0x115, 0x22A },             // model fields cleared, visual kept
        { 1, 1, 0x115, 0x115 },
        { 1, 0, 0x115, 0x155 },             // visual becomes the model
        { 0, 0, 0x115, 0x2AA },             // nothing blocks
        { 0, 0, 0x3FFC00 | 0x0C3, 0x3FFC00 | 0x2EB },
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.In);
        UStaticMesh* const Mesh = NewMesh();
        if (C.bSimplified)
            Mesh->SimplifiedCollisionkDOPTree.Triangles.AddItem(FkDOPCollisionTriangle());
        if (C.bVisible)
            Mesh->kDOPTree.Triangles.AddItem(FkDOPCollisionTriangle());
        Mesh->CollisionParameters.l_number = C.In;
        Mesh->CheckAndUpdateCollisionFlags();
        EXPECT_EQ(Mesh->CollisionParameters.l_number, C.Out);
    }
}

TEST_F(StaticMeshTest, ActorFlagsFromTheRules)
{
    AStaticMeshActor* const Actor = Spawn<AStaticMeshActor>();
    ASSERT_NE(Actor, nullptr);
    UStaticMesh* const Mesh = NewMesh();
    // All five two-bit fields hold 2, so nothing is hit.
    Mesh->CollisionParameters.l_number = 0x2AA;
    Actor->SetStaticMesh(Mesh);
    EXPECT_FALSE(Actor->bCollideActors);
    EXPECT_FALSE(Actor->bBlockActors);
    EXPECT_FALSE(Actor->bBlockKarma);
    EXPECT_FALSE(Actor->bBlockProjectiles);
    EXPECT_TRUE(Actor->bCanSeeThrough);
    EXPECT_TRUE(Actor->bCanShootThroughWithRayCastingWeapon);
    EXPECT_TRUE(Actor->bCanShootThroughWithProjectile);
    EXPECT_TRUE(StaticMeshBlocksNothing(Mesh));

    // Detection passes, ray-cast weapons hit the visible triangles.
    Mesh->CollisionParameters.l_number = 0x2A8 & ~0xC0u;
    // The mesh's rules changed after it was given to the actor, so the actor's flags have to be
    // brought up to date by this call. The new value comes to 0x228: the first and fourth fields
    // are 0, the visible triangles, and the others stay 2.
    Actor->UpdateActorCollisionFlags();
    EXPECT_TRUE(Actor->bCanSeeThrough);
    EXPECT_TRUE(Actor->bBlockZeroExtentTraces);
    EXPECT_FALSE(Actor->bCanShootThroughWithRayCastingWeapon);
    EXPECT_FALSE(StaticMeshBlocksNothing(Mesh));
}

// One flag of one material is acknowledged per edit.
TEST_F(StaticMeshTest, EditsAcknowledgeOneMaterialAtATime)
{
    UStaticMesh* const Mesh = NewMesh();
    Mesh->Materials.AddZeroed(2);
    Mesh->PostLoad();
    for (FStaticMeshMaterial& M : Mesh->Materials)
    {
        M.Put(FStaticMeshMaterial::EnableCollision, 1);
        M.Put(FStaticMeshMaterial::SpherifyNormals, 1);
    }
    // Each switch has an Old twin that records the last acknowledged state. Masking with both
    // twins keeps the other flags out of the comparison.
    const DWORD Old = FStaticMeshMaterial::OldEnableCollision | FStaticMeshMaterial::OldSpherifyNormals;
    DWORD Seen[4][2];
    for (INT i = 0; i < 4; i++)
    {
        // Two switches on two materials take four edits: the first material's collision, its
        // normals, then the second material's collision and its normals.
        Mesh->PostEditChange();
        Seen[i][0] = Mesh->Materials(0).Flags & Old;
        Seen[i][1] = Mesh->Materials(1).Flags & Old;
    }
    EXPECT_EQ(Seen[0][0], (DWORD)FStaticMeshMaterial::OldEnableCollision);
    EXPECT_EQ(Seen[0][1], 0u);
    EXPECT_EQ(Seen[1][0], Old);
    EXPECT_EQ(Seen[2][1], (DWORD)FStaticMeshMaterial::OldEnableCollision);
    EXPECT_EQ(Seen[3][1], Old);
}

TEST_F(StaticMeshTest, AttachingToADummyTwiceStaysOnIt)
{
    AStaticMeshActor* const Owner = Spawn<AStaticMeshActor>(FVector(100.f, 0.f, 0.f));
    AActor* const Attached = Spawn(FVector(0.f, 0.f, 0.f));
    ASSERT_TRUE(Owner && Attached);
    // A full turn is 65536 units, so 16384 is a quarter. It turns the dummy's (1, 2, 3) into (-2,
    // 1, 3), and adding the owner's location gives (98, 1, 3).
    Owner->Rotation = FRotator(0, 16384, 0);
    UStaticMesh* const Mesh = SampleMesh();
    Owner->StaticMesh = Mesh;
    // The attached actor stores the dummy as a name index, not as an FName.
    Attached->AttachmentDummy = FName("Default0", FNAME_Add).GetIndex();
    ASSERT_TRUE(SetDummyAttachmentLocation(Owner, Attached));
    const FVector First = Attached->Location;
    EXPECT_NEAR(First.X, 100.f - 2.f, 1e-3f);  // the dummy (1, 2, 3) turned a quarter about Z
    EXPECT_NEAR(First.Y, 1.f, 1e-3f);
    EXPECT_NEAR(First.Z, 3.f, 1e-3f);
    EXPECT_EQ(Attached->Rotation, Owner->Rotation);
    // The place must be worked out from the owner each time. Adding the offset to the attached
    // actor's current location would move it further with every call.
    ASSERT_TRUE(SetDummyAttachmentLocation(Owner, Attached));
    EXPECT_EQ(Attached->Location, First);

    // For an unknown dummy the call returns false and leaves the actor where it was.
    Attached->AttachmentDummy = FName("NoSuchDummy", FNAME_Add).GetIndex();
    EXPECT_FALSE(SetDummyAttachmentLocation(Owner, Attached));
    EXPECT_EQ(Attached->Location, First);

    FVector Position;
    EXPECT_TRUE(StaticMeshDummyPosition(Mesh, FName("Default2", FNAME_Add), Position));
    EXPECT_EQ(Position, FVector(7.f, 8.f, 9.f));
    EXPECT_EQ(StaticMeshNumMaterials(Mesh), 1);
    // Slot 1 is one past the only material and must give null.
    EXPECT_EQ(StaticMeshSlotMaterial(Mesh, 1), nullptr);
}

TEST_F(StaticMeshTest, InstanceLightingRoundTrips)
{
    UStaticMeshInstance* const Instance =
        ConstructObject<UStaticMeshInstance>(UStaticMeshInstance::StaticClass(), UObject::GetTransientPackage());
    FLightingVertex V;
    V.Color = FColor(1, 2, 3, 4);
    Instance->LightingStream.Data.AddItem(V);
    // A value other than zero shows that the revision is really stored and read.
    Instance->LightingStream.Revision = 7;
    FStaticMeshLightInfo Light;
    Light.VisibilityBits.AddItem(5);
    Light.Applied = 1;
    Instance->Lights.AddItem(Light);
    FLayoutArchive Out(0, 1);
    Prepare(Out, {});
    Instance->Serialize(Out);
    FLayoutArchive In(1, 1, Out.Bytes);
    Prepare(In, {});
    UStaticMeshInstance* const Back =
        ConstructObject<UStaticMeshInstance>(UStaticMeshInstance::StaticClass(), UObject::GetTransientPackage());
    Back->Serialize(In);
    ASSERT_FALSE(In.IsError());
    ASSERT_EQ(Back->LightingStream.Data.Num(), 1);
    EXPECT_EQ(Back->LightingStream.Data(0).Color, FColor(1, 2, 3, 4));
    EXPECT_EQ(Back->LightingStream.Revision, 7);
    ASSERT_EQ(Back->Lights.Num(), 1);
    EXPECT_EQ(Back->Lights(0).Applied, 1);
}

// Materials, their switches and the drawing switches reach a loaded mesh only
// through the script properties written ahead of the native layout.
TEST_F(StaticMeshTest, ScriptPropertiesCarryMaterialsAndSwitches)
{
    UStaticMesh* const Mesh = SampleMesh();
    Mesh->Materials(0).Put(FStaticMeshMaterial::SpherifyNormals, 1);
    FStaticMeshMaterial Second;     // past the sections, so cooking never reads its material
    // The fake pointers serve only as identities to compare. Each list gets a different one, so a
    // reference that ends up in the wrong list is noticed.
    Second.Material = (UMaterial*)FakeObject(2);
    Second.Put(FStaticMeshMaterial::EnableProjector, 1);
    Mesh->Materials.AddItem(Second);
    Mesh->UseVertexColor = 1;
    Mesh->SortTransparentFaces = 1;
    Mesh->PrimitiveMaterials.AddItem((UMaterial*)FakeObject(3));
    Mesh->ColMaterials.AddItem((UMaterial*)FakeObject(1));

    // The mesh that Load fills starts with no materials and no switches from the sample, so
    // everything checked below came out of the bytes.
    UStaticMesh* const Back = Load(Save(Mesh));
    ASSERT_NE(Back, nullptr);
    ASSERT_EQ(Back->Materials.Num(), 2);
    EXPECT_EQ(Back->Materials(1).Material, (UMaterial*)FakeObject(2));
    const DWORD Switches = FStaticMeshMaterial::EnableCollision | FStaticMeshMaterial::EnableProjector
                         | FStaticMeshMaterial::SpherifyNormals;
    EXPECT_EQ(Back->Materials(0).Flags & Switches,
              (DWORD)(FStaticMeshMaterial::EnableCollision | FStaticMeshMaterial::SpherifyNormals));
    EXPECT_EQ(Back->Materials(1).Flags & Switches, (DWORD)FStaticMeshMaterial::EnableProjector);
    // The first material never had a material object, and its null must survive next to the second
    // one's reference.
    EXPECT_EQ(Back->Materials(0).Material, nullptr);
    EXPECT_EQ(Back->UseVertexColor, 1);
    EXPECT_EQ(Back->SortTransparentFaces, 1);
    ASSERT_EQ(Back->PrimitiveMaterials.Num(), 1);
    EXPECT_EQ(Back->PrimitiveMaterials(0), (UMaterial*)FakeObject(3));
    ASSERT_EQ(Back->ColMaterials.Num(), 1);
    EXPECT_EQ(Back->ColMaterials(0), (UMaterial*)FakeObject(1));
}

// The rigid-body settings as script sees them: the centre-of-mass vector and
// the two stay-upright booleans that share one word keep their own values.
TEST_F(StaticMeshTest, RigidBodySettingsTravelAsTaggedStruct)
{
    UStructProperty* const Settings = FindField<UStructProperty>(UStaticMesh::StaticClass(), "SettingsForKActors");
    ASSERT_NE(Settings, nullptr);
    ASSERT_NE(Settings->Struct, nullptr);
    // Tagged serialization addresses the C++ struct through the script struct's layout, so both
    // must agree on the size or fields would be read and written in the wrong place.
    EXPECT_EQ(Settings->Struct->GetPropertiesSize(), (INT)sizeof(FStaticMeshKActorsParams));

    FStaticMeshKActorsParams Params;
    Params.KCOMOffset = FVector(1.f, 2.f, 3.f);
    Params.KMass = 7.f;
    Params.KLinearDamping = 0.3f;
    Params.KAngularDamping = 0.4f;
    // Only this one of the two booleans is set; the other keeps its default of 0.
    Params.bKStayUpright = 1;
    FLayoutArchive Out(0, 1);
    Prepare(Out, {});
    Settings->Struct->SerializeTaggedProperties(Out, (BYTE*)&Params, nullptr);

    FStaticMeshKActorsParams Back;
    // Set to the opposite of the saved value, so the 0 expected at the end can only come from the
    // load. It also shows that reading one boolean does not disturb its neighbour in the shared
    // word.
    Back.bKStayUprightAllowRotate = 1;
    FLayoutArchive In(1, 1, Out.Bytes);
    Prepare(In, {});
    Settings->Struct->SerializeTaggedProperties(In, (BYTE*)&Back, nullptr);
    ASSERT_FALSE(In.IsError());
    EXPECT_EQ(Back.KCOMOffset, FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(Back.KMass, 7.f);
    EXPECT_EQ(Back.KLinearDamping, 0.3f);
    EXPECT_EQ(Back.KAngularDamping, 0.4f);
    EXPECT_EQ((INT)Back.bKStayUpright, 1);
    EXPECT_EQ((INT)Back.bKStayUprightAllowRotate, 0);
}
