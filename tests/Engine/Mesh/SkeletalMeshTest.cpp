// The skeletal mesh: its layout either side of each version gate, lazy raw
// arrays, the preparation after load, and bad indices refused while
// loading. The skeletal instance: construction, run-time bones, the
// root-motion record, destruction, and the mesh services that hand it out.
#include <functional>

#include "Level/LevelTestSupport.h"
#include "Mesh/SkeletalMeshSamples.h"
#include "SkinningStream.h"

// A mesh whose load path notes the levels of detail it is asked to make
// (and makes empty ones) and counts the models it patches.
class UWatchedSkeletalMesh : public USkeletalMesh
{
    DECLARE_CLASS(UWatchedSkeletalMesh, USkeletalMesh, 0, Engine)
    UWatchedSkeletalMesh() {}
    // Static because Load constructs the mesh itself and the test needs the notes afterwards. Each
    // entry keeps the argument order: level, reduction, display factor, most influences per
    // vertex, slow flag. The lists outlive a test, so a user clears them first.
    static inline std::vector<std::tuple<INT, FLOAT, FLOAT, INT, UBOOL>> Generated;
    // Runs on over several loads until a test sets it back to zero.
    static inline INT Patched = 0;
    void GenerateLodModel(INT Lod, FLOAT Reduction, FLOAT Display, INT MaxInf, INT bSlow) override
    {
        Generated.emplace_back(Lod, Reduction, Display, MaxInf, bSlow);
        // Add only makes room for one element, so the model is constructed in place. Leaving it
        // out would hand raw memory to the patching that follows.
        new(&LODModels(LODModels.Add())) FStaticLODModel();
    }
    // Counts the call and does not pass it to the base class, so the empty models made above are
    // never really patched.
    void PatchSkinningStream(FStaticLODModel&) override { Patched++; }
};
IMPLEMENT_CLASS(UWatchedSkeletalMesh)

namespace
{

// Fixture for the mesh tests. A mesh is saved into plain bytes, a second mesh is loaded from those
// bytes, and the test compares the two. Its helpers are static and keep nothing between calls; the
// one thing to undo is the global flag cleared in TearDown.
class SkeletalMesh : public LevelWorld
{
protected:
    static USkeletalMesh* NewMesh()
    {
        return ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
    }

    // Each call builds a new mesh, so a test may damage its copy without touching that of another
    // case.
    static USkeletalMesh* SampleMesh()
    {
        USkeletalMesh* const Mesh = NewMesh();
        FillSampleSkeletalMesh(Mesh);
        return Mesh;
    }

    // Saving and loading both come through here, because both need the same object table and the
    // same versions. The versions decide which fields are in the bytes; a load with other versions
    // than the save would read fields out of step.
    static void Prepare(FLayoutArchive& Ar, FLayoutVersions Versions)
    {
        Ar.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
        Ar.ArVer = Versions.Ver;
        Ar.ArLicenseeVer = Versions.LicenseeVer;
    }

    // The first archive argument is 0 for saving and 1 for loading. The second tells a package (1)
    // from a copy in memory (0), which decides whether run-time data is written.
    static std::vector<BYTE> Save(USkeletalMesh* Mesh, FLayoutVersions Versions = {}, UBOOL bPersistent = 1)
    {
        FLayoutArchive Ar(0, bPersistent);
        Prepare(Ar, Versions);
        Mesh->Serialize(Ar);
        return Ar.Bytes;
    }

    // Loads a new mesh through Ar; null when the load fails.
    static USkeletalMesh* Load(FLayoutArchive& Ar, FLayoutVersions Versions = {},
                               UClass* Class = USkeletalMesh::StaticClass())
    {
        Prepare(Ar, Versions);
        // The class is a parameter so that a subclass can be loaded from the bytes of a plain
        // mesh.
        USkeletalMesh* const Mesh = ConstructObject<USkeletalMesh>(Class, UObject::GetTransientPackage());
        Mesh->Serialize(Ar);
        // Tested before the position, since a refused load may stop part way and would then fail
        // the size check for no good reason.
        if (Ar.IsError())
            return nullptr;
        // A load must use up exactly what the save wrote, so a field gated differently on the two
        // sides shows here even if no test compares it. This has to be an EXPECT: the ASSERT
        // macros return without a value and do not compile in a function that returns a pointer.
        EXPECT_EQ(Ar.Tell(), Ar.TotalSize());
        return Mesh;
    }

    // The same persistence goes to both archives, as run-time data written by one must be read by
    // the other. Null means the load was refused, so callers check the result before using it.
    static USkeletalMesh* RoundTrip(USkeletalMesh* Mesh, FLayoutVersions Versions = {}, UBOOL bPersistent = 1)
    {
        FLayoutArchive Ar(1, bPersistent, Save(Mesh, Versions, bPersistent));
        return Load(Ar, Versions);
    }

    void TearDown() override
    {
        // The inlining test sets this global flag and leaves it set. Clearing it here also covers
        // a test that an ASSERT ended early, and keeps the flag from changing how later tests
        // load.
        GUglyHackFlags &= ~(DWORD)HACK_InlineLazyArrays;
        LevelWorld::TearDown();
    }
};

} // namespace

// One source mesh is saved at each version pair and read back. A field newer than the pair must
// come back at its default, and the rest must survive unchanged.
TEST_F(SkeletalMesh, RoundTripsEitherSideOfEachGate)
{
    struct FCase
    {
        INT Ver, LicenseeVer;
    };
    // The pairs sit on the two sides of each gate: 126 and 127 for the collision mesh, and for the
    // licensee version 38/39 for the date, 51/52 for the mesh's second UV sets, 54/55 for those of
    // a model, 79/80 for tag scales. The first two pairs move both numbers at once, so the
    // expectation that fails tells which gate is wrong.
    const FCase Cases[] = { { 126, 38 }, { 127, 39 }, { 150, 51 }, { 150, 52 }, { 150, 54 },
                            { 150, 55 }, { 150, 79 }, { 150, 80 }, { 150, 101 } };
    USkeletalMesh* const Source = SampleMesh();
    // Both references are taken from the object table Prepare fills, so that the loading side can
    // find them again.
    Source->CollisionStaticMesh = (UStaticMesh*)FakeObject(3);
    Source->DefaultAnim = (UMeshAnimation*)FakeObject(1);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << Case.Ver << ", licensee " << Case.LicenseeVer);
        const INT L = Case.LicenseeVer;
        USkeletalMesh* const Mesh = RoundTrip(Source, { Case.Ver, L });
        ASSERT_TRUE(Mesh);
        ASSERT_EQ(Mesh->RefSkeleton.Num(), 3);
        EXPECT_EQ(Mesh->RefSkeleton(2).Name, FName("Head"));
        EXPECT_EQ(Mesh->RefSkeleton(2).ParentIndex, 1);
        EXPECT_EQ(Mesh->DefaultAnim, (UMeshAnimation*)FakeObject(1));
        EXPECT_EQ(Mesh->TagNames(1), FName("Spine"));
        ASSERT_EQ(Mesh->TagScales.Num(), 2);
        // Scales missing from the bytes must still be filled in, one per tag, with one and not
        // zero. At licensee 79 the sample's 3 is lost and reads as 1; at 80 it comes back as 3.
        EXPECT_EQ(Mesh->TagScales(1), L >= 80 ? FVector(3.f, 3.f, 3.f) : FVector(1.f, 1.f, 1.f));
        EXPECT_EQ(Mesh->GetDay(), L >= 39 ? 17u : 0u);
        EXPECT_EQ(Mesh->GetMonth(), L >= 39 ? 6u : 0u);
        EXPECT_EQ(Mesh->GetYear(), L >= 39 ? 5u : 0u);
        EXPECT_EQ(Mesh->UVW2s.Num(), L >= 52 ? 1 : 0);
        EXPECT_EQ(Mesh->RawUVW2s.Num(), L >= 52 ? 3 : 0);
        // The one field here that follows the engine version and not the licensee version: null at
        // 126, the stored object from 127 on.
        EXPECT_EQ(Mesh->CollisionStaticMesh, Case.Ver >= 127 ? (UStaticMesh*)FakeObject(3) : nullptr);
        ASSERT_EQ(Mesh->LODModels.Num(), 1);
        const FStaticLODModel& M = Mesh->LODModels(0);
        EXPECT_EQ(M.UVW2s.Num(), L >= 55 ? 3 : 0);
        EXPECT_EQ(M.SkinningStream.Num(), Source->LODModels(0).SkinningStream.Num());
        EXPECT_EQ(M.SmoothVerts(2).Normal.Z, 3u);
        EXPECT_EQ(M.SmoothSections(0).MaxIndex, 2);
        EXPECT_EQ(M.SmoothSections(0).TotalWedges, 0);     // not stored
        EXPECT_EQ(M.RigidVertexStream.Vertices.Num(), 3);
        EXPECT_EQ(M.Faces.Num(), 1);
        EXPECT_EQ(Mesh->BoneCollisionSpheres(0).bBlockZeroExtentTraces, 1);
        EXPECT_EQ(Mesh->BoneCollisionBoxes(0).bBlockNonZeroExtentTraces, 1);
    }
}

// The same source goes through both kinds of archive. The package copy must drop the run-time
// arrays, while the memory copy must keep them.
TEST_F(SkeletalMesh, RunTimeDataTravelsOnlyOutsidePackages)
{
    USkeletalMesh* const Source = SampleMesh();
    Source->InfluenceIndex.AddItem(VertInfIndex{ { 1, 2, 3, 4, 5, 6, 7, 8 } });
    Source->RefBasesInverse.AddItem(GMath.UnitCoords);
    Source->LODChunks[2].LODFactor = 0.5f;
    Source->LODChunks[2].Sections.AddItem(FLODMeshSection());
    // Any pointer that is not null will do. It must not come back from a package, where an address
    // from an earlier run would mean nothing.
    Source->LODModels(0).SmoothSections(0).gcnDispList = Source;

    USkeletalMesh* const Package = RoundTrip(Source);
    ASSERT_TRUE(Package);
    EXPECT_EQ(Package->InfluenceIndex.Num(), 0);
    EXPECT_EQ(Package->RefBasesInverse.Num(), 0);
    EXPECT_EQ(Package->LODChunks[2].Sections.Num(), 0);
    EXPECT_EQ(Package->LODModels(0).ActiveBoneIndices.Num(), 0);
    EXPECT_EQ(Package->LODModels(0).SmoothSections(0).gcnDispList, nullptr);

    USkeletalMesh* const Memory = RoundTrip(Source, {}, 0);
    ASSERT_TRUE(Memory);
    // The last of the eight words is read, so a record cut short or shifted would show.
    EXPECT_EQ(Memory->InfluenceIndex(0).Words[7], 8);
    EXPECT_EQ(Memory->RefBasesInverse.Num(), 1);
    EXPECT_EQ(Memory->LODChunks[2].LODFactor, 0.5f);
    EXPECT_EQ(Memory->LODChunks[2].Sections.Num(), 1);
    EXPECT_EQ(Memory->LODModels(0).ActiveBoneIndices.Num(), 3);
}

// The same bytes are loaded twice through an archive that keeps lazy loaders. Only the global flag
// differs between the two loads, so it alone accounts for the arrays being empty the first time
// and full the second.
TEST_F(SkeletalMesh, RawArraysStayInThePackageUntilAskedForUnlessInlined)
{
    const std::vector<BYTE> Bytes = Save(SampleMesh());
    {
        FLazyLayoutArchive Ar(1, 1, Bytes);
        USkeletalMesh* const Mesh = Load(Ar);
        ASSERT_TRUE(Mesh);
        EXPECT_EQ(Mesh->RawVerts.Num(), 0);
        EXPECT_EQ(Mesh->RawFaces.Num(), 0);
        EXPECT_EQ(Mesh->LODModels(0).Wedges.Num(), 0);
        // The position AttachLazyLoader noted while loading; Load below needs it to find the
        // elements again.
        EXPECT_GT(Mesh->RawVerts.SavedPos, 0);
        Mesh->RawVerts.Load();
        EXPECT_EQ(Mesh->RawVerts.Num(), 3);
        EXPECT_EQ(Mesh->RawVerts(2), FVector(2.f, 0.f, 0.f));
        // Destroyed while the archive still stands. The archive's destructor writes to each loader
        // still attached, so the archive and the mesh's loaders must not lose each other in the
        // wrong order.
        Mesh->ConditionalDestroy();
    }
    // Must be set before the mesh is loaded, because the choice between reading and leaving an
    // array is made during the load.
    GUglyHackFlags |= HACK_InlineLazyArrays;
    FLazyLayoutArchive Ar(1, 1, Bytes);
    USkeletalMesh* const Mesh = Load(Ar);
    ASSERT_TRUE(Mesh);
    EXPECT_EQ(Mesh->RawVerts.Num(), 3);
    EXPECT_EQ(Mesh->RawFaces.Num(), 1);
    EXPECT_EQ(Mesh->RawUVW2s.Num(), 3);
    EXPECT_EQ(Mesh->LODModels(0).Wedges.Num(), 3);
}

TEST_F(SkeletalMesh, AfterLoadAMeshWithoutModelsGetsFourAndEveryModelIsPatched)
{
    auto& Generated = UWatchedSkeletalMesh::Generated;
    auto& Patched = UWatchedSkeletalMesh::Patched;
    Generated.clear();
    Patched = 0;
    // Saves a plain mesh and loads it as the watched class. That works because the watched class
    // adds no serialized fields of its own, so the bytes fit both.
    const auto LoadWatched = [](USkeletalMesh* Source)
    {
        FLayoutArchive Ar(1, 1, Save(Source));
        return Load(Ar, {}, UWatchedSkeletalMesh::StaticClass());
    };

    USkeletalMesh* const Bare = LoadWatched(NewMesh());
    ASSERT_TRUE(Bare);
    // Called by hand, since Load only serializes. Generating and patching are both expected from
    // this call.
    Bare->PostLoad();
    using T = std::tuple<INT, FLOAT, FLOAT, INT, UBOOL>;
    // Level 0 keeps full detail and up to four influences per vertex; the three coarser levels are
    // asked for with one influence. The floats are compared exactly, which holds as long as the
    // loader passes these same constants.
    EXPECT_EQ(Generated, (std::vector<T>{ T(0, 1.0f, 1.0f, 4, 0), T(1, 0.7f, 0.5f, 1, 0), T(2, 0.35f, 0.3f, 1, 0),
                                          T(3, 0.1f, 0.17f, 1, 0) }));
    EXPECT_EQ(Patched, 4);

    Generated.clear();
    USkeletalMesh* const Full = LoadWatched(SampleMesh());
    Full->PostLoad();
    EXPECT_TRUE(Generated.empty());
    // Patched was not cleared with Generated, so this is the 4 from the bare mesh plus 1 for the
    // sample's single model.
    EXPECT_EQ(Patched, 5);
}

// Each case breaks one field of a good mesh, saves it and expects the load to report an error.
// Saving does not check the fields, so the bad value reaches the bytes and it is the loader that
// must refuse it.
TEST_F(SkeletalMesh, BadIndicesAreTheLoadersError)
{
    struct FCase
    {
        const char* What;
        // A std::function and not a plain function pointer, because many of the cases capture
        // Model.
        std::function<void(USkeletalMesh*)> Break;
    };
    // The return type is spelled out to give a reference. A deduced type would return a copy of
    // the model, the cases would break that copy, and the mesh would load without error.
    auto Model = [](USkeletalMesh* Mesh) -> FStaticLODModel& { return Mesh->LODModels(0); };
    // Many cases write 3 where a table has three entries, the first index past the end, so a check
    // that is off by one is caught. The parent cases go further: for bone 1 a parent of 2 is in
    // range, yet it is refused because the parent would come after its child.
    const FCase Cases[] = {
        { "parent out of range", [](USkeletalMesh* M) { M->RefSkeleton(1).ParentIndex = 7; } },
        { "negative parent", [](USkeletalMesh* M) { M->RefSkeleton(1).ParentIndex = -1; } },
        { "parent after its child", [](USkeletalMesh* M) { M->RefSkeleton(1).ParentIndex = 2; } },
        { "tag tables of different lengths", [](USkeletalMesh* M) { M->TagNames.Remove(1); } },
        { "wedge past the points", [&](USkeletalMesh* M) { Model(M).Wedges(1).iVertex = 3; } },
        { "face past the wedges", [&](USkeletalMesh* M) { Model(M).Faces(0).iWedge[2] = 3; } },
        { "influence past the bones", [&](USkeletalMesh* M) { Model(M).Influences(0).BoneIndex = 3; } },
        { "influence past the points", [&](USkeletalMesh* M) { Model(M).Influences(0).VertIndex = 9; } },
        { "section past its indices", [&](USkeletalMesh* M) { Model(M).SmoothSections(0).FirstIndex = 1; } },
        { "section's last vertex past the stream", [&](USkeletalMesh* M) { Model(M).RigidSections(0).MaxIndex = 3; } },
        { "section's range upside down", [&](USkeletalMesh* M) { Model(M).SmoothSections(0).MinIndex = 2, Model(M).SmoothSections(0).MaxIndex = 1; } },
        { "index past the vertices", [&](USkeletalMesh* M) { Model(M).RigidIndexBuffer.Indices(1) = 3; } },
        { "negative smooth vertex count", [&](USkeletalMesh* M) { Model(M).SmoothStreamWedges = -1; } },
        { "skin stream bone past the skeleton", [&](USkeletalMesh* M) { Model(M).SkinningStream(5) = SkinCompiledInfluence(0.25f, 3); } },
        { "skin stream bone not a multiple of six", [&](USkeletalMesh* M) { Model(M).SkinningStream(5) = 5; } },
        { "skin stream vertex past the smooth vertices", [&](USkeletalMesh* M) { Model(M).SmoothVerts.Remove(2); } },
        { "skin stream cut short", [&](USkeletalMesh* M) { Model(M).SkinningStream.Remove(Model(M).SkinningStream.Num() - 1); } },
        { "skin stream too many influences", [&](USkeletalMesh* M) { Model(M).SkinningStream(0) |= 7u << 28; } },
        { "skin stream copies a vertex never stored", [&](USkeletalMesh* M) { Model(M).SkinningStream(8) = SKIN_CopyTag; } },
        { "skin stream wedge count differs", [&](USkeletalMesh* M) { Model(M).SmoothStreamWedges = 4; } },
        { "raw wedge past the raw points", [](USkeletalMesh* M) { M->RawWedges(0).iVertex = 3; } },
        { "raw face past the raw wedges", [](USkeletalMesh* M) { M->RawFaces(0).WedgeIndex[0] = 3; } },
        { "raw influence past the bones", [](USkeletalMesh* M) { M->RawInfluences(2).BoneIndex = 3; } },
    };
    {
        // The untouched sample has to load first. Were it refused too, the null results of the
        // cases below would prove nothing.
        USkeletalMesh* const Good = SampleMesh();
        EXPECT_TRUE(SkinningStreamFits(Good->LODModels(0), Good->RefSkeleton.Num()));
        EXPECT_TRUE(RoundTrip(Good));
        const std::vector<BYTE> Bytes = Save(Good, {}, 1);
        FLazyLayoutArchive Lazy(1, 1, Bytes);
        EXPECT_TRUE(Load(Lazy));        // the arrays left in the package are not looked at
    }
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        USkeletalMesh* const Bad = SampleMesh();
        Case.Break(Bad);
        // The plain archive reads the lazy arrays at once, which the raw wedge, face and influence
        // cases need. With the lazy archive those arrays would stay unread and their bad indices
        // unnoticed.
        FLayoutArchive Ar(1, 1, Save(Bad));
        EXPECT_EQ(Load(Ar), nullptr);
    }
}

/*-----------------------------------------------------------------------------
    The instance.
-----------------------------------------------------------------------------*/

namespace
{

// Adds two look-ups to the mesh fixture. Neither is the way to create an instance: tests call
// MeshInstanceOps, or a mesh method that does so, and then inspect the result here.
class SkeletalInstance : public SkeletalMesh
{
protected:
    static USkeletalMeshInstance* InstanceOf(AActor* Actor)
    {
        // Null both when the actor has no instance yet and when its instance is of another kind.
        return Cast<USkeletalMeshInstance>(Actor->MeshInstance);
    }
    // The bone of a name in the actor's skeletal instance, as the engine asks it (-1: none).
    static INT BoneOf(AActor* Actor, FName Bone)
    {
        USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(Actor);
        return Instance ? Instance->MatchRefBone(Bone) : INDEX_NONE;
    }
};

} // namespace

TEST_F(SkeletalInstance, AnActorGetsOneInstanceUntilItsMeshChanges)
{
    ALevelTestActor* const Actor = Spawn();
    USkeletalMesh* const Mesh = SampleMesh();
    Actor->Mesh = Mesh;
    EXPECT_TRUE(IsSkeletalMesh(Mesh));
    EXPECT_FALSE(IsSkeletalMesh(ConstructObject<ULodMesh>(ULodMesh::StaticClass(), UObject::GetTransientPackage())));
    // The first request creates the instance and stores it on the actor; the repeat below must
    // return the same one.
    FMeshInstanceOps* const First = MeshInstanceOps(Actor);
    ASSERT_TRUE(First);
    EXPECT_TRUE(First->IsSkeletal());
    EXPECT_EQ(MeshInstanceOps(Actor), First);
    USkeletalMeshInstance* const Instance = InstanceOf(Actor);
    ASSERT_TRUE(Instance);
    EXPECT_EQ(Instance->GetMesh(), Mesh);
    EXPECT_EQ(Instance->GetActor(), Actor);

    // Construction: no records, the skin stream's own cache id, fresnel at half.
    EXPECT_EQ(Instance->FresnelIntensity, 0.5f);
    EXPECT_EQ(Instance->SkinStream.Revision, 1);
    // Only the low byte is compared, the part of the id that names the kind of cached data. The
    // rest is left unchecked.
    EXPECT_EQ(Instance->SkinStream.GetCacheId() & 0xFF, (QWORD)CID_RenderVertices);
    EXPECT_EQ(Instance->SkinStream.CheckReUse, 1);
    EXPECT_EQ(Instance->m_pstRootMotionInfos, nullptr);
    EXPECT_EQ(Instance->Blends.Num(), 0);

    // Bones and tags by name, through the actor too.
    EXPECT_EQ(BoneOf(Actor, FName("Head")), 2);
    EXPECT_EQ(BoneOf(Actor, FName("HandTag")), 1);
    EXPECT_EQ(BoneOf(Actor, FName("Tail")), INDEX_NONE);
    EXPECT_EQ(BoneOf(Actor, NAME_None), INDEX_NONE);

    Actor->Mesh = SampleMesh();
    // The new instance is judged by the mesh it reports and not by its address, since nothing
    // stops new memory from landing where the first instance was.
    FMeshInstanceOps* const Second = MeshInstanceOps(Actor);
    ASSERT_TRUE(Second);
    EXPECT_NE(InstanceOf(Actor), nullptr);
    EXPECT_EQ(InstanceOf(Actor)->GetMesh(), Actor->Mesh);

    // A mesh of another kind gives an instance that is not skeletal.
    Actor->Mesh = ConstructObject<ULodMesh>(ULodMesh::StaticClass(), UObject::GetTransientPackage());
    FMeshInstanceOps* const Plain = MeshInstanceOps(Actor);
    ASSERT_TRUE(Plain);
    EXPECT_FALSE(Plain->IsSkeletal());
    EXPECT_EQ(BoneOf(Actor, FName("Head")), INDEX_NONE);
    Actor->Mesh = nullptr;
    EXPECT_EQ(MeshInstanceOps(Actor), nullptr);
}

// Render bounds are the mesh's stored ones, unchanged and in mesh space,
// never the owner's collision cylinder; the renderer's mesh room passes them on.
TEST_F(SkeletalInstance, RenderBoundsAreTheMeshsOwnThroughTheActorsInstance)
{
    struct { const char* What; FBox Box; } const Cases[] = {
        { "valid box", FBox(FVector(-16.f, -16.f, 0.f), FVector(16.f, 16.f, 64.f)) },
        { "empty box", FBox(0) },
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        USkeletalMesh* const Mesh = SampleMesh();
        Mesh->BoundingBox = Case.Box;
        Mesh->BoundingSphere = FSphere(FVector(0.f, 0.f, 32.f), 40.f);
        // Standing at X 100 makes a wrong space visible: the valid box must answer a largest X of
        // 16, where world space would give 116.
        ALevelTestActor* const Actor = Spawn(FVector(100.f, 0.f, 0.f), 200.f);
        Actor->Mesh = Mesh;
        // Setting the mesh alone makes no instance. The next call depends on this, as it is meant
        // to show the mesh creating one.
        ASSERT_EQ(Actor->MeshInstance, nullptr);

        // The mesh makes the actor's instance when it has none yet.
        const FBox Box = Mesh->GetRenderBoundingBox(Actor);
        ASSERT_NE(InstanceOf(Actor), nullptr);
        EXPECT_EQ(InstanceOf(Actor)->GetMesh(), Mesh);
        EXPECT_EQ(Box.IsValid, Case.Box.IsValid);
        EXPECT_EQ(Box.Min, Case.Box.Min);
        EXPECT_EQ(Box.Max, Case.Box.Max);
        const FSphere Sphere = Mesh->GetRenderBoundingSphere(Actor);
        EXPECT_EQ(FVector(Sphere.X, Sphere.Y, Sphere.Z), FVector(0.f, 0.f, 32.f));
        EXPECT_EQ(Sphere.W, 40.f);

        // The instance, asked as a primitive, answers the same.
        UMeshInstance* const Instance = Actor->MeshInstance;
        EXPECT_EQ(Instance->GetRenderBoundingBox(Actor).Max, Case.Box.Max);
        EXPECT_EQ(Instance->GetRenderBoundingSphere(Actor).W, 40.f);
        // Without an actor: the mesh's default instance.
        EXPECT_EQ(Mesh->GetRenderBoundingBox(nullptr).Max, Case.Box.Max);
        EXPECT_EQ(Mesh->GetRenderBoundingSphere(nullptr).W, 40.f);

        // The render record: the mesh's answer carried into the world when
        // the box is valid, else the actor's place.
        const BYTE DrawType = Actor->DrawType;
        Actor->DrawType = DT_Mesh;
        // Drops the record built for the earlier draw type, so that the next request builds one
        // for a mesh.
        Actor->ClearRenderData();
        FDynamicActor* const Record = Actor->GetActorRenderData();
        // The expected box uses the record's own matrix, so the test need not repeat how the
        // actor's transform is built. An empty box falls back to a box of no size at the actor's
        // location.
        const FBox Expected = Case.Box.IsValid ? Case.Box.TransformBy(Record->LocalToWorld)
                                               : FBox(Actor->Location, Actor->Location);
        EXPECT_EQ(Record->BoundingBox.Min, Expected.Min);
        EXPECT_EQ(Record->BoundingBox.Max, Expected.Max);
        Actor->DrawType = DrawType;
        // Done after the draw type is restored, so no record made for the mesh draw type stays
        // behind.
        Actor->ClearRenderData();
    }
}

TEST_F(SkeletalInstance, ARunTimeBoneIsAddedOnceToTheSharedMesh)
{
    USkeletalMesh* const Mesh = SampleMesh();
    ALevelTestActor* const A = Spawn();
    ALevelTestActor* const B = Spawn();
    A->Mesh = B->Mesh = Mesh;
    // Three requests follow but one bone is added: Prop is new, the second Prop is found, and Head
    // is already in the skeleton. The count goes from 3 to 4.
    MeshInstanceOps(A)->vCreateNewDynamicMeshBone(FName("Prop"));
    InstanceOf(A)->vCreateNewDynamicMeshBone(FName("Prop"));
    InstanceOf(A)->vCreateNewDynamicMeshBone(FName("Head"));
    ASSERT_EQ(Mesh->RefSkeleton.Num(), 4);
    // A reference into the skeleton array. Adding another bone can move the array, so it must not
    // be used after the root-motion record is created below.
    const FMeshBone& Bone = Mesh->RefSkeleton(3);
    EXPECT_EQ(Bone.Flags, 1u);
    // The new bone has index 3 and names itself as parent, so it hangs on none of the three sample
    // bones.
    EXPECT_EQ(Bone.ParentIndex, 3);
    EXPECT_EQ(Bone.BonePos.Orientation.W, 1.f);
    // B's instance is made after the bone was added through A, and finds it because bones belong
    // to the shared mesh.
    MeshInstanceOps(B);
    EXPECT_EQ(InstanceOf(B)->MatchRefBone(FName("Prop")), 3);

    // The root-motion record comes once, with its bone.
    USkeletalMeshInstance* const Instance = InstanceOf(B);
    // Makes the record and also adds its bone, at index 4. The second call below must leave both
    // alone, so the skeleton stays at 5.
    Instance->vCreateRootMotionInfos();
    skm_SRootMotionInfos* const Record = Instance->m_pstRootMotionInfos;
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->m_eRootMotionMode, skm_ERootMotionMode_Off);
    Instance->vCreateRootMotionInfos();
    EXPECT_EQ(Instance->m_pstRootMotionInfos, Record);
    EXPECT_EQ(Mesh->RefSkeleton.Num(), 5);
    EXPECT_EQ(Instance->MatchRefBone(FName("StandAlone_RootMotion")), 4);
    EXPECT_EQ(skm_GetRootMotionBoneName(), FName("StandAlone_RootMotion"));

    // A saved mesh with run-time bones loads again: they are their own parents.
    EXPECT_TRUE(RoundTrip(Mesh));

    // Without a mesh the record comes without a bone.
    USkeletalMeshInstance* const Bare = ConstructObject<USkeletalMeshInstance>(USkeletalMeshInstance::StaticClass(), UObject::GetTransientPackage());
    // With no skeleton to extend, the request must simply return.
    Bare->vCreateNewDynamicMeshBone(FName("Prop"));
    Bare->vCreateRootMotionInfos();
    EXPECT_TRUE(Bare->m_pstRootMotionInfos);
}

// An instance holding a pose slot gets a row for the new bone at rest: no
// turn, no offset, unit scale, and nothing of an additive layer yet (a
// layer added onto it later starts from there).
TEST_F(SkeletalInstance, ARunTimeBoneJoinsTheHeldPoseAtRest)
{
    // The test swaps in its own pool. Constructing a pool also sets the static expiry delay, so
    // both globals are kept here and put back once the local pool is gone.
    FSkeletalMeshTransientPool* const SavedPool = GSkeletalMeshDataPool;
    const INT SavedDelay = FSkeletalMeshTransientData::ms_iDeactivateFrameDelay;
    {
        FSkeletalMeshTransientPool Pool;
        GSkeletalMeshDataPool = &Pool;
        ALevelTestActor* const Actor = Spawn();
        USkeletalMesh* const Mesh = SampleMesh();
        Actor->Mesh = Mesh;
        MeshInstanceOps(Actor);
        USkeletalMeshInstance* const Instance = InstanceOf(Actor);
        ASSERT_TRUE(Instance);
        // The slot is claimed before the bone is added, because the point is what happens to a
        // pose already held.
        FSkeletalMeshTransientData* const Slot = Pool.pRequestAssociatedData(Instance);
        ASSERT_TRUE(Slot);
        // The old bone count is also the index of the new row: with three bones the old rows are 0
        // to 2 and the new one is 3.
        const INT Bones = Mesh->RefSkeleton.Num();
        Instance->vCreateNewDynamicMeshBone(FName("Prop"));
        ASSERT_EQ(Mesh->RefSkeleton.Num(), Bones + 1);
        // Adding a bone must not cost the instance its slot, otherwise the arrays checked below
        // would not be its own.
        ASSERT_EQ(Pool.pFindAssociatedData(Instance), Slot);
        const auto ExpectQuat = [](const FQuat& Q, FLOAT W, const char* What) {
            EXPECT_EQ(Q.X, 0.f) << What;
            EXPECT_EQ(Q.Y, 0.f) << What;
            EXPECT_EQ(Q.Z, 0.f) << What;
            EXPECT_EQ(Q.W, W) << What;
        };
        const auto ExpectVector = [](const FVector& V, FLOAT Each, const char* What) {
            EXPECT_EQ(V.X, Each) << What;
            EXPECT_EQ(V.Y, Each) << What;
            EXPECT_EQ(V.Z, Each) << What;
        };
        // The sizes are asserted before the rows are read, as the new row's index is past the end
        // of an array that did not grow.
        ASSERT_EQ(Slot->CachedOrientations.Num(), Bones + 1);
        ASSERT_EQ(Slot->CachedPositions.Num(), Bones + 1);
        ASSERT_EQ(Slot->CachedScale.Num(), Bones + 1);
        ASSERT_EQ(Slot->CachedOrientationsAdditive.Num(), Bones + 1);
        ASSERT_EQ(Slot->CachedPositionsAdditive.Num(), Bones + 1);
        ExpectQuat(Slot->CachedOrientations(Bones), 1.f, "orientation");
        ExpectVector(Slot->CachedPositions(Bones), 0.f, "position");
        ExpectVector(Slot->CachedScale(Bones), 1.f, "scale");
        ExpectQuat(Slot->CachedOrientationsAdditive(Bones), 1.f, "additive orientation");
        ExpectVector(Slot->CachedPositionsAdditive(Bones), 0.f, "additive position");
        // The instance gives up its slot while the local pool still exists.
        Pool.ReleaseOwner(Instance);
    }
    GSkeletalMeshDataPool = SavedPool;
    FSkeletalMeshTransientData::ms_iDeactivateFrameDelay = SavedDelay;
}

TEST_F(SkeletalInstance, DestroyReleasesWhatTheInstanceOwnsAndTheSharedCaches)
{
    USkeletalMesh* const Mesh = SampleMesh();
    ALevelTestActor* const Actor = Spawn();
    Actor->Mesh = Mesh;
    MeshInstanceOps(Actor);
    USkeletalMeshInstance* const Instance = InstanceOf(Actor);
    Instance->vCreateRootMotionInfos();
    // From here on the instance owns the controller, as it does the chain below. The test deletes
    // neither and relies on the destruction to do it.
    Instance->m_poLipSyncController = new LipSyncController;
    skm_SIKChainInfos Chain;
    Chain.m_pChain = new skm_IKBonesChain;
    Instance->m_aIKChainInfos.AddItem(Chain);
    // An entry that was given no chain, so the clean-up meets one with a chain and one without.
    Instance->m_aIKChainInfos.AddItem(skm_SIKChainInfos());
    Mesh->RefBasesInverse.AddItem(GMath.UnitCoords);
    skm_PrecomputedHierachy Hierarchy;
    Hierarchy.m_paiBones = new TArray<INT>();
    Hierarchy.m_paiBones->AddItem(2);
    // The list is static and shared by all instances, yet destroying this single one is expected
    // to empty it.
    USkeletalMeshInstance::m_aPrecomputedHierarchies.AddItem(Hierarchy);

    // Runs the object's clean-up but leaves its memory in place, which is why its fields can still
    // be read below.
    Instance->ConditionalDestroy();
    EXPECT_EQ(Instance->m_pstRootMotionInfos, nullptr);
    EXPECT_EQ(Instance->m_poLipSyncController, nullptr);
    EXPECT_EQ(Instance->m_aIKChainInfos.Num(), 0);
    EXPECT_EQ(Mesh->RefBasesInverse.Num(), 0);
    EXPECT_EQ(USkeletalMeshInstance::m_aPrecomputedHierarchies.Num(), 0);
}

// The physics settings and box models are references a package stored,
// which other meshes may share: destroying one mesh leaves them to the others.
TEST_F(SkeletalMesh, DestroyLetsGoOfSharedReferencesWithoutFreeingThem)
{
    UKMeshProps* const Props = ConstructObject<UKMeshProps>(UKMeshProps::StaticClass(), UObject::GetTransientPackage());
    UModel* const Box = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    USkeletalMesh* const Gone = SampleMesh();
    USkeletalMesh* const Kept = SampleMesh();
    for (USkeletalMesh* Mesh : { Gone, Kept })
    {
        Mesh->KPhysicsProps = Props;
        Mesh->BoneCollisionBoxModels.AddItem(Box);
    }
    // The indices are noted before the destruction, so the later check does not have to read them
    // from objects that might be gone.
    const DWORD PropsIndex = Props->GetIndex(), BoxIndex = Box->GetIndex();
    Gone->ConditionalDestroy();
    EXPECT_EQ(Gone->KPhysicsProps, nullptr);
    EXPECT_EQ(Gone->BoneCollisionBoxModels.Num(), 0);
    // The global object table is asked whether the object still sits in its place. Only pointers
    // are compared, so a wrongly freed object fails the test without being read.
    EXPECT_EQ(UObject::GObjObjects((INT)PropsIndex), (UObject*)Props);
    EXPECT_EQ(UObject::GObjObjects((INT)BoxIndex), (UObject*)Box);
    EXPECT_EQ(Kept->KPhysicsProps, Props);
}
