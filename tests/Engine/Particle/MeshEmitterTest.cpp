// Mesh and animated-mesh particles over code-built meshes: display lists
// recorded once and replayed per particle, the bounds, the animation
// playlist, and particles spawned at and flying along emitter points.
#include <vector>

#include "MeshInstanceOps.h"
#include "Mesh/SkeletalMeshSamples.h"
#include "ScriptedMeshInstance.h"
#include "ParticleTestSupport.h"
#include "RecordingRender.h"

namespace
{
    // Meshes built in code: a static mesh of two sections and a skinned frame of one.
    class FTestMeshSource : public FParticleMeshSource
    {
    public:
        FParticleStaticMesh  Static;
        FParticleSkinnedMesh Skinned;
        void*                Lists[3] = {};
        FRawIndexBuffer      Indices;
        FParticleVertexStream<FBeamVertex> Vertices;

        FTestMeshSource()
        {
            Static.BoundingBox = FBox(FVector(-1.f, -2.f, -3.f), FVector(1.f, 2.f, 3.f));
            Static.Streams.AddItem(&Vertices);
            Static.IndexBuffer = &Indices;
            for (INT s = 0; s < 2; s++)
            {
                FParticleMeshSection Section;
                Section.FirstIndex = 3 * s;
                Section.NumPrimitives = 1;
                Section.MaxIndex = 2;
                Section.DisplayList = &Lists[s];
                Static.Sections.AddItem(Section);
            }
            Skinned.SkinStream = &Vertices;
            Skinned.IndexBuffer = &Indices;
            FParticleMeshSection Section = Static.Sections(0);
            Section.IsStrip = 1;
            Section.Material = reinterpret_cast<UMaterial*>(&Indices);
            Section.DisplayList = &Lists[2];
            Skinned.Sections.AddItem(Section);
        }
        const FParticleStaticMesh* StaticMesh(UStaticMesh* Mesh) override { return Mesh ? &Static : nullptr; }
        const FParticleSkinnedMesh* SkinnedFrame(UMesh* Mesh, AActor* Owner) override { return &Skinned; }
        FBox MeshBounds(UMesh* Mesh) override { return Static.BoundingBox; }
    };

    // An instance that finishes each animation at once, and the plays it was asked for.
    class FIdleInstance : public FMeshInstanceOps
    {
    public:
        std::vector<std::string> Played;
        UBOOL PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT Loop) override
        {
            Played.push_back(*Sequence);
            return 1;
        }
    };
}

class MeshEmitterTest : public ParticleWorld
{
protected:
    void SetUp() override
    {
        ParticleWorld::SetUp();
        EngineSource = GParticleMeshSource;
        GParticleMeshSource = &Source;
        RI.bRecordDisplayLists = true;
    }
    void TearDown() override
    {
        GParticleMeshSource = EngineSource;
        ParticleWorld::TearDown();
    }

    // Any object stands for a mesh: the code-built source answers for it.
    template<class T> T* AnyObject() { return reinterpret_cast<T*>(NewObject<USpriteEmitter>()); }

    void SpawnLive(UParticleEmitter* E, INT Count)
    {
        for (INT i = 0; i < Count; i++)
            E->SpawnParticle(i, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
        E->ActiveParticles = Count;
    }

    FParticleMeshSource* EngineSource = nullptr;       // the one the program runs with
    FTestMeshSource  Source;
    FIdleInstance    Idle;
    FRecordingRenderInterface RI;
};

TEST_F(MeshEmitterTest, EachParticleReplaysTheSectionListsRecordedByTheFirst)
{
    UMeshEmitter* const None = ReadyEmitter<UMeshEmitter>(3);
    SpawnLive(None, 3);
    EXPECT_EQ(None->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 0);

    UMeshEmitter* const E = ReadyEmitter<UMeshEmitter>(3, [&](UMeshEmitter* E) { E->StaticMesh = AnyObject<UStaticMesh>(); });
    EXPECT_EQ(E->MeshExtent, FVector(1.f, 2.f, 3.f));
    E->Owner = Actor;
    SpawnLive(E, 3);
    E->Tables.ColorTable[1] = FColor(9, 8, 7, 6);
    EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 6);
    EXPECT_EQ(RI.CallsStartingWith("BeginDisplayList").size(), 2u);
    ASSERT_EQ(RI.ListCalls.size(), 4u);
    for (const auto& Call : RI.ListCalls)
        EXPECT_EQ(Call.second, 0);
    EXPECT_EQ(RI.CallsStartingWith("SetGlobalColor 9,8,7,6").size(), 2u);
    // Without mesh lighting the particle colour comes through the constant factor.
    EXPECT_TRUE(GParticleMaterialSettings.UseTFactor);
    EXPECT_EQ(GParticleMaterialSettings.GlowColor, FColor(255, 255, 255, 255));

    // A second draw records nothing new.
    RI.Reset();
    EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 6);
    EXPECT_TRUE(RI.CallsStartingWith("BeginDisplayList").empty());
    EXPECT_EQ(RI.ListCalls.size(), 6u);
}

TEST_F(MeshEmitterTest, TheOwnersPrePivotAndFrameMoveEveryParticleMesh)
{
    UMeshEmitter* const E = ReadyEmitter<UMeshEmitter>(1, [&](UMeshEmitter* E) {
        E->StaticMesh = AnyObject<UStaticMesh>();
        E->StartSizeRange = FRangeVector(FRange(2.f, 2.f), FRange(2.f, 2.f), FRange(2.f, 2.f));
        E->CoordinateSystem = PTCS_Relative;
    });
    E->Owner = Actor;
    Actor->PrePivot = FVector(1.f, 0.f, 0.f);
    Actor->Location = FVector(0.f, 0.f, 100.f);
    SpawnLive(E, 1);
    E->Tables.LocationTable[0] = FVector(10.f, 0.f, 0.f);
    E->RenderParticles(nullptr, FParticleView(), nullptr, &RI);
    ASSERT_FALSE(RI.TransformLog.empty());
    // Mesh origin: minus the pre-pivot, doubled, at the particle, then the owner's place.
    EXPECT_EQ(RI.TransformLog.back().second.TransformFVector(FVector(0.f, 0.f, 0.f)), FVector(8.f, 0.f, 100.f));
}

TEST_F(MeshEmitterTest, BoundsGrowByTwiceTheLargestHalfExtent)
{
    UMeshEmitter* const E = ReadyEmitter<UMeshEmitter>(1);
    SpawnLive(E, 1);
    E->Owner = Actor;
    E->UpdateParticles(0.f);
    ASSERT_TRUE(E->BoundingBox.IsValid);
    const FBox Plain = E->BoundingBox;
    E->MeshExtent = FVector(1.f, 2.f, 3.f);
    E->UpdateParticles(0.f);
    EXPECT_EQ(E->BoundingBox.Min, Plain.Min - FVector(6.f, 6.f, 6.f));
    EXPECT_EQ(E->BoundingBox.Max, Plain.Max + FVector(6.f, 6.f, 6.f));
}

TEST_F(MeshEmitterTest, APlaylistPlaysEachEntryItsRepeatCountOfTimes)
{
    UAnimMeshEmitter* const E = ReadyEmitter<UAnimMeshEmitter>(1, [&](UAnimMeshEmitter* E) {
        E->Mesh = NewScriptedMesh(&Idle);
        E->AnimationName.AddItem(FString("Wave"));
        E->AnimationName.AddItem(FString("Spin"));
        E->AnimationCount.AddItem(2);
        E->AnimationCount.AddItem(200);
    });
    EXPECT_EQ(E->RepeatCount(1), 56);
    EXPECT_EQ(E->RepeatCount(5), 1);
    E->Owner = Actor;
    for (INT i = 0; i < 59; i++)
        E->UpdateParticles(0.1f);
    const std::vector<std::string>& Played = Idle.Played;
    ASSERT_EQ(Played.size(), 59u);
    EXPECT_EQ(Played[0], "Wave");
    EXPECT_EQ(Played[1], "Wave");
    for (INT i = 2; i < 58; i++)
        ASSERT_EQ(Played[i], "Spin") << i;
    EXPECT_EQ(Played[58], "Wave");
    EXPECT_EQ(Actor->Mesh, nullptr);

    // An empty name stops the playlist where it is reached.
    E->AnimationName(0) = FString();
    for (INT i = 0; i < 3; i++)
        E->UpdateParticles(0.1f);
    EXPECT_EQ(Played.size(), 59u);
}

// Two animated-mesh emitters of different meshes on an owner that shows a
// mesh of its own, frame after frame: each emitter's instance is made once
// and kept, the owner keeps its mesh and its instance, and the kept ones go
// with the owner.
TEST_F(MeshEmitterTest, EmittersOfOtherMeshesKeepTheirInstancesBesideTheOwnersOwn)
{
    FIdleInstance OwnAnims;
    UScriptedMesh* const Own = NewScriptedMesh(&OwnAnims);
    UAnimMeshEmitter* Emitters[2] = {};
    const char* const Names[2] = { "Wave", "Spin" };
    for (INT e = 0; e < 2; e++)
        Emitters[e] = ReadyEmitter<UAnimMeshEmitter>(1, [&](UAnimMeshEmitter* E) {
            E->Mesh = NewScriptedMesh(&Idle);
            E->AnimationName.AddItem(FString(Names[e]));
        });
    Actor->DrawType = DT_Mesh;
    Actor->Mesh = Own;
    UMeshInstance* const OwnInstance = Own->MeshGetInstance(Actor);
    const INT Before = UScriptedMeshInstance::Made;
    for (INT Frame = 0; Frame < 3; Frame++)
    {
        for (UAnimMeshEmitter* const E : Emitters)
            E->UpdateParticles(0.1f);
        EXPECT_EQ(Actor->Mesh, Own) << Frame;
        EXPECT_EQ(Actor->DrawType, DT_Mesh);
        EXPECT_EQ(Actor->MeshInstance, OwnInstance) << Frame;
        EXPECT_EQ(Own->MeshGetInstance(Actor), OwnInstance) << "the owner's own draw, frame " << Frame;
    }
    EXPECT_EQ(UScriptedMeshInstance::Made - Before, 2) << "one instance a mesh, made on the first frame";
    ASSERT_EQ(Idle.Played.size(), 6u);
    EXPECT_EQ(Idle.Played[4], "Wave");
    EXPECT_EQ(Idle.Played[5], "Spin");

    const auto KeptOf = [&] {
        INT Kept = 0;
        for (TObjectIterator<UScriptedMeshInstance> It; It; ++It)
            Kept += It->Owner == Actor && It->Mesh != Own;
        return Kept;
    };
    EXPECT_EQ(KeptOf(), 2);
    Actor->CleanupSubObjects();
    EXPECT_EQ(KeptOf(), 0);
}

TEST_F(MeshEmitterTest, ParticlesSpawnAtPointsAndFollowThePath)
{
    AParticleEmitterPoint* const P0 = Spawn<AParticleEmitterPoint>(FVector(0.f, 0.f, 0.f));
    AParticleEmitterPoint* const P1 = Spawn<AParticleEmitterPoint>(FVector(100.f, 0.f, 0.f));
    AParticleEmitterPoint* const P2 = Spawn<AParticleEmitterPoint>(FVector(100.f, 100.f, 0.f));
    P0->NextKeyPoint = P1;
    P1->NextKeyPoint = P2;
    P2->NextKeyPoint = P2;      // a point that links to itself ends the path
    P0->StartVelocityRange = FRangeVector(FRange(0.f, 0.f), FRange(0.f, 0.f), FRange(5.f, 5.f));
    P1->StartVelocityRange = FRangeVector(FRange(30.f, 30.f), FRange(40.f, 40.f), FRange(0.f, 0.f));
    UAnimMeshEmitter* const E = ReadyEmitter<UAnimMeshEmitter>(2, [&](UAnimMeshEmitter* E) {
        E->SpawnLocations.AddItem(P0);
    });
    E->Owner = Actor;
    EXPECT_TRUE(E->UseSpecificUpdate());
    SpawnLive(E, 1);
    EXPECT_EQ(E->Tables.LocationTable[0], P0->Location);
    EXPECT_EQ(E->Tables.VelocityTable[0], FVector(5.f, 0.f, 0.f));
    EXPECT_EQ(E->Tables.SpawnLocationTable[0].KeyPath, P0);

    // Overshooting P1: snapped to it, heading for P2 with |(30, 40, 0)|.
    E->Tables.LocationTable[0] = FVector(120.f, 3.f, 0.f);
    E->UpdateParticle(0.1f, 0);
    EXPECT_EQ(E->Tables.LocationTable[0], P1->Location);
    EXPECT_EQ(E->Tables.VelocityTable[0], FVector(0.f, 50.f, 0.f));
    EXPECT_EQ(E->Tables.SpawnLocationTable[0].KeyPath, P1);

    // Past the last point it flies on.
    E->Tables.LocationTable[0] = FVector(100.f, 150.f, 0.f);
    E->UpdateParticle(0.1f, 0);
    EXPECT_EQ(E->Tables.LocationTable[0], FVector(100.f, 150.f, 0.f));
    EXPECT_EQ(E->Tables.SpawnLocationTable[0].KeyPath, P1);

    // An empty entry leaves the slot without a point; a later draw falls back to no rotation.
    E->SpawnLocations(0) = nullptr;
    E->SpawnParticle(1, 0.f, 0, 0, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(E->Tables.SpawnLocationTable[1].KeyPath, nullptr);
    EXPECT_EQ(E->Tables.SpawnLocationTable[1].SpawnParticleIndex, 0);
}

TEST_F(MeshEmitterTest, AnimatedParticlesPatchTheSkinIntoTheListAndStayUnturnedWhenNotMoving)
{
    UAnimMeshEmitter* const E = ReadyEmitter<UAnimMeshEmitter>(2, [&](UAnimMeshEmitter* E) {
        E->Mesh = AnyObject<UMesh>();
        E->FollowDirection = 1;
        E->StartSizeRange = FRangeVector(FRange(1.f, 1.f), FRange(1.f, 1.f), FRange(1.f, 1.f));
        // A stale spawn-location entry must not be read.
        E->SpawnLocations.AddItem(nullptr);
    });
    E->Owner = Actor;
    SpawnLive(E, 2);
    E->Tables.SpawnLocationTable[1].SpawnParticleIndex = 7;
    E->Tables.LocationTable[0] = E->Tables.OldLocationTable[0] = FVector(5.f, 6.f, 7.f);
    EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 2);
    EXPECT_EQ(RI.CallsStartingWith("PatchDL_Stream").size(), 1u);
    ASSERT_EQ(RI.ListCalls.size(), 1u);
    const FMatrix& First = RI.TransformLog[0].second;
    EXPECT_EQ(First.TransformNormal(FVector(1.f, 0.f, 0.f)), FVector(1.f, 0.f, 0.f));
    EXPECT_EQ(First.TransformFVector(FVector(0.f, 0.f, 0.f)), FVector(5.f, 6.f, 7.f));

    // Oriented like their points: an entry that names no point leaves them unturned.
    E->FollowDirection = 0;
    RI.Reset();
    EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 2);
    ASSERT_EQ(RI.TransformLog.size(), 2u);
    EXPECT_EQ(RI.TransformLog[1].second.TransformNormal(FVector(0.f, 1.f, 0.f)), FVector(0.f, 1.f, 0.f));
}

// The program's own source poses a skeletal particle mesh for an owner that
// shows a mesh of its own on the instance it keeps of that mesh: the same
// one each frame, leaving the owner its mesh and its instance.
TEST_F(MeshEmitterTest, TheProgramsSourcePosesTheParticleMeshBesideTheOwnersOwn)
{
    const UBOOL bOwnPool = !GSkeletalMeshDataPool;
    if (bOwnPool)
        CreateSkeletalPool();
    USkeletalMesh* const Skeletal = NewObject<USkeletalMesh>();
    FillSampleSkeletalMesh(Skeletal);
    FIdleInstance OwnAnims;
    UScriptedMesh* const Own = NewScriptedMesh(&OwnAnims);
    Actor->DrawType = DT_Mesh;
    Actor->Mesh = Own;
    UMeshInstance* const OwnInstance = Own->MeshGetInstance(Actor);
    const FVertexStream* Posed[2] = {};
    for (INT Frame = 0; Frame < 2; Frame++)
    {
        const FParticleSkinnedMesh* const Data = EngineSource->SkinnedFrame(Skeletal, Actor);
        ASSERT_NE(Data, nullptr) << Frame;
        Posed[Frame] = Data->SkinStream;
        EXPECT_EQ(Actor->Mesh, Own) << Frame;
        EXPECT_EQ(Actor->DrawType, DT_Mesh) << Frame;
        ASSERT_TRUE(Actor->MeshInstance) << Frame;
        EXPECT_EQ(Actor->MeshInstance->GetMesh(), Own) << Frame;
        EXPECT_EQ(Own->MeshGetInstance(Actor), OwnInstance) << "the owner's own draw, frame " << Frame;
    }
    INT Instances = 0;
    for (TObjectIterator<USkeletalMeshInstance> It; It; ++It)
        Instances += It->GetActor() == Actor;
    EXPECT_EQ(Instances, 1);
    EXPECT_EQ(Posed[1], Posed[0]);
    Actor->CleanupSubObjects();
    if (bOwnPool)
        DestroySkeletalPool();
}

// The program's own source: a static mesh hands its positions and texture
// sets, its indices and its sections, whose lists are the mesh's (the first
// particle records them into the mesh, later ones replay them); a mesh
// without colours of its own has its lists read white ones; a mesh with no
// vertices, and no mesh, give nothing.
TEST_F(MeshEmitterTest, TheProgramsSourceHandsAStaticMeshsOwnStreamsAndSectionLists)
{
    ASSERT_NE(EngineSource, nullptr);
    UStaticMesh* const Mesh = NewObject<UStaticMesh>();
    EXPECT_EQ(EngineSource->StaticMesh(Mesh), nullptr);
    EXPECT_EQ(EngineSource->StaticMesh(nullptr), nullptr);
    for (INT i = 0; i < 3; i++)
        Mesh->VertexStream.Vertices.AddItem(FStaticMeshVertex{ FVector((FLOAT)i, 0.f, 0.f), FVector(0.f, 0.f, 1.f) });
    Mesh->UVStreams.AddItem(FStaticMeshUVStream());
    for (WORD Index : { 0, 1, 2 })
        Mesh->IndexBuffer.Indices.AddItem(Index);
    FStaticMeshSection Section;
    Section.NumPrimitives = 1;
    Section.MinVertexIndex = 0;
    Section.MaxVertexIndex = 2;
    Mesh->Sections.AddItem(Section);
    Mesh->BoundingBox = FBox(FVector(0.f, -1.f, -1.f), FVector(2.f, 1.f, 1.f));

    const FParticleStaticMesh* const Data = EngineSource->StaticMesh(Mesh);
    ASSERT_NE(Data, nullptr);
    EXPECT_EQ(Data->Streams.Num(), 2);
    EXPECT_EQ(Data->Streams(1), &Mesh->UVStreams(0));
    EXPECT_EQ(Data->IndexBuffer, &Mesh->IndexBuffer);
    ASSERT_EQ(Data->Sections.Num(), 1);
    EXPECT_EQ(Data->Sections(0).DisplayList, &Mesh->Sections(0).gcnDispList);
    EXPECT_EQ(Data->Sections(0).NumPrimitives, 1);
    ASSERT_NE(Data->ListColors, nullptr);
    EXPECT_GE(Data->ListColors->GetSize(), 3 * (INT)sizeof(FColor));

    GParticleMeshSource = EngineSource;
    UMeshEmitter* const E = ReadyEmitter<UMeshEmitter>(2, [&](UMeshEmitter* E) { E->StaticMesh = Mesh; });
    EXPECT_EQ(E->MeshExtent, FVector(1.f, 1.f, 1.f));
    E->Owner = Actor;
    SpawnLive(E, 2);
    EXPECT_EQ(E->RenderParticles(nullptr, FParticleView(), nullptr, &RI), 2);
    EXPECT_NE(Mesh->Sections(0).gcnDispList, nullptr);
    EXPECT_EQ(RI.CallsStartingWith("BeginDisplayList").size(), 1u);
    EXPECT_EQ(RI.ListCalls.size(), 1u);
}

// What an emitter lacks to draw, as the once-only "draws nothing" line names it.
TEST_F(MeshEmitterTest, AnEmitterWithoutItsMeshTextureOrTablesNamesWhatItLacks)
{
    GParticleMeshSource = EngineSource;
    UStaticMesh* const Empty = NewObject<UStaticMesh>();
    UTexture* const Texture = NewObject<UTexture>();
    struct FCase
    {
        UParticleEmitter* Emitter;
        const char* Lacks;
    };
    UTrailEmitter* const Tables = AddEmitter<UTrailEmitter>(4);
    Tables->Texture = Texture;
    Tables->Initialized = 1;        // initialised, yet no slots could be had
    const FCase Cases[] = {
        { AddEmitter<UMeshEmitter>(1), "particle mesh" },
        { ReadyEmitter<UMeshEmitter>(1, [&](UMeshEmitter* E) { E->StaticMesh = Empty; }), "particle mesh data" },
        { AddEmitter<UAnimMeshEmitter>(1), "particle mesh" },
        { ReadyEmitter<UAnimMeshEmitter>(1, [&](UAnimMeshEmitter* E) { E->Mesh = AnyObject<UMesh>(); }),
          "particle mesh data" },
        { AddEmitter<UTrailEmitter>(1), "particle texture" },
        { Tables, "particle tables" },
        { ReadyEmitter<UTrailEmitter>(1, [&](UTrailEmitter* E) { E->Texture = Texture; }), nullptr },
    };
    for (const FCase& Case : Cases)
    {
        const TCHAR* const What = MissingParticleAsset(Case.Emitter);
        EXPECT_STREQ(What, Case.Lacks) << Case.Emitter->GetClass()->GetName();
    }
}
