// Static meshes drawn from display lists: recording once per mesh, the
// static lights baked into each placed mesh's colours, and a frame's draw
// (lights, colour source, section lists, projections that are over).
#include "../Level/LevelTestSupport.h"
#include "RecordingRender.h"
#include "StaticMeshRender.h"

#include <algorithm>

namespace
{
class StaticMeshRender : public LevelWorld
{
protected:
    ALevelTestPlayer*          PC = nullptr;
    URecordingRenderDevice*    Device = nullptr;
    FRecordingRenderInterface* RI = nullptr;
    FRecordingRenderTarget     Target{ 640, 480 };
    UStaticMesh*               Mesh = nullptr;
    UMaterial*                 Material = nullptr;
    ALevelTestActor*           Actor = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        PC = SeatViewportPlayer();
        Device = ConstructObject<URecordingRenderDevice>(URecordingRenderDevice::StaticClass(),
                                                         UObject::GetTransientPackage());
        ViewportEngine->GRenDev = Device;
        RI = &Device->RI;
        RI->bRecordDisplayLists = true;
        Material = ConstructObject<UMaterial>(UShader::StaticClass(), UObject::GetTransientPackage());
        Material->DrawFlags = MDF_Opaque;
        Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        // Two triangles on the floor, normals up.
        for (INT i = 0; i < 4; i++)
            Mesh->VertexStream.Vertices.AddItem(
                FStaticMeshVertex{ FVector((FLOAT)(i & 1) * 10.f, (FLOAT)(i >> 1) * 10.f, 0.f), FVector(0.f, 0.f, 1.f) });
        for (WORD Index : { 0, 1, 2, 2, 1, 3 })
            Mesh->IndexBuffer.Indices.AddItem(Index);
        for (INT i = 0; i < 4; i++)
            Mesh->ColorStream.Colors.AddItem(FColor(128, 255, 64, (BYTE)(10 * i)));
        FStaticMeshSection Section;
        Section.MinVertexIndex = 0;
        Section.MaxVertexIndex = 3;
        Section.NumTriangles = Section.NumPrimitives = 2;
        Mesh->Sections.AddItem(Section);
        FStaticMeshSection Empty = Section;
        Empty.NumPrimitives = 0;
        Mesh->Sections.AddItem(Empty);
        FStaticMeshMaterial Slot;
        Slot.Material = Material;
        Mesh->Materials.AddItem(Slot);
        Mesh->Materials.AddItem(Slot);
        Actor = Spawn();
        Actor->StaticMesh = Mesh;
        Actor->StaticMeshInstance = ConstructObject<UStaticMeshInstance>(UStaticMeshInstance::StaticClass(),
                                                                         UObject::GetTransientPackage());
        Actor->ScaleStaticBrightness = 1.f;
        Level->BuiltRenderData = 1;
    }

    // A directional light shining straight down, static unless told.
    ALevelTestActor* Light(FPlane Color, FLOAT Brightness = 1.f)
    {
        ALevelTestActor* const L = Spawn();
        L->LightBrightness = Brightness;
        FDynamicLight* const D = L->GetLightRenderData();
        D->LightEffect = 2;        // directional: twice the light along a normal facing it
        D->Direction = FVector(0.f, 0.f, -1.f);
        D->Color = Color;
        D->Dynamic = D->Changed = 0;
        return L;
    }

    FStaticMeshLightInfo& AddLight(AActor* L, BYTE Bits)
    {
        FStaticMeshLightInfo& Info = Actor->StaticMeshInstance->Lights(Actor->StaticMeshInstance->Lights.AddZeroed(1));
        Info.LightActor = L;
        if (Bits)
            Info.VisibilityBits.AddItem(Bits);
        return Info;
    }

    FLevelSceneNode Node()
    {
        FLevelSceneNode N(PC->Player ? (UViewport*)PC->Player : nullptr, &Target);
        N.DrawFlags = MDF_Opaque;
        return N;
    }

    INT Count(const char* Name) const
    {
        const auto Found = RI->Counts.find(std::string(Name));
        return Found == RI->Counts.end() ? 0 : Found->second;
    }
};
} // namespace

// Once per mesh: a list per section that has primitives; the mesh's indices
// then live only in the lists. A mesh without vertices records nothing.
TEST_F(StaticMeshRender, AMeshRecordsOneListPerDrawnSectionOnce)
{
    UStaticMesh* const Bare = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
    CreateDisplayListForStaticMesh(Bare);
    EXPECT_EQ(Bare->DisplayListComputed, 0u);
    EXPECT_EQ(Count("BeginDisplayList"), 0);

    CreateDisplayListForStaticMesh(Mesh);
    EXPECT_EQ(Mesh->DisplayListComputed, 1u);
    EXPECT_EQ(Count("BeginDisplayList"), 1);
    EXPECT_EQ(Count("CreateDisplayLists"), 1);
    EXPECT_EQ(Count("EndCreateDisplayLists"), 1);
    EXPECT_NE(Mesh->Sections(0).gcnDispList, nullptr);
    EXPECT_EQ(Mesh->Sections(1).gcnDispList, nullptr);
    ASSERT_EQ(RI->Draws.size(), 1u);
    EXPECT_EQ(RI->Draws[0].Type, PT_TriangleList);
    EXPECT_EQ(RI->Draws[0].NumPrimitives, 2);
    EXPECT_EQ(Mesh->IndexBuffer.Indices.Num(), 0);
    CreateDisplayListForStaticMesh(Mesh);
    EXPECT_EQ(Count("BeginDisplayList"), 1);
}

// Baking: ambient, then each static light that sees a vertex, saturating
// at 255; a dark light adds nothing and stays unapplied; a vertex without
// a visibility bit stays unlit; the mesh's colours modulate and give alpha.
TEST_F(StaticMeshRender, BakedColoursSaturateAndKeepTheMeshsAlpha)
{
    FDynamicActor* const Owner = Actor->GetActorRenderData();
    Owner->AmbientColor = FColor(200, 20, 0, 0);
    FStaticMeshLightInfo& A = AddLight(Light(FPlane(0.5f, 0.5f, 0.5f, 0.f)), 0x07);
    FStaticMeshLightInfo& B = AddLight(Light(FPlane(0.5f, 0.5f, 0.5f, 0.f)), 0x07);
    FStaticMeshLightInfo& Dark = AddLight(Light(FPlane(1.f, 1.f, 1.f, 0.f), 0.f), 0x0F);
    FStaticMeshLightInfo& NoBits = AddLight(Light(FPlane(1.f, 1.f, 1.f, 0.f)), 0);
    CalculateStaticMeshLighting(Mesh, Actor->StaticMeshInstance, Owner);
    const TArray<FLightingVertex>& Data = Actor->StaticMeshInstance->LightingStream.Data;
    ASSERT_EQ(Data.Num(), 4);
    EXPECT_EQ(A.Applied, 1);
    EXPECT_EQ(B.Applied, 1);
    EXPECT_EQ(Dark.Applied, 0);
    EXPECT_EQ(NoBits.Applied, 1);
    // Each light adds floor(255 x 0.5 x 2) = 255: red 200 + 255 + 255 stops at 255.
    EXPECT_EQ(Data(0).Color, FColor(255, 255, 255, 0));
    // Vertex 3 is seen by no light: ambient only.
    EXPECT_EQ(Data(3).Color, FColor(200, 20, 0, 30));

    Mesh->UseVertexColor = 1;
    CalculateStaticMeshLighting(Mesh, Actor->StaticMeshInstance, Owner);
    EXPECT_EQ(Data(0).Color, FColor(128, 255, 64, 0));
    EXPECT_EQ(Data(3).Color, FColor(200 * 128 / 255, 20, 0, 30));
    EXPECT_EQ(Actor->StaticMeshInstance->LightingStream.Revision, 2);

    // Adding ambient after a rebuild counts it twice.
    Actor->StaticMeshInstance->LightingStream.Data.Empty();
    Mesh->UseVertexColor = 0;
    Owner->AmbientColor = FColor(10, 10, 10, 10);
    A.VisibilityBits.Empty();
    B.VisibilityBits.Empty();
    NoBits.LightActor = nullptr;
    AddAmbientToStaticMeshLighting(Mesh, Actor->StaticMeshInstance, Owner);
    EXPECT_EQ(Data(1).Color, FColor(20, 20, 20, 20));
}

// With baked colours only dynamic or changed lights reach the hardware, and
// the lists draw with the baked colours; without, the mesh's own colours
// (channel code 2) or black ones (code 0). A section without primitives is never drawn.
TEST_F(StaticMeshRender, BakedMeshesSkipTheirStaticLightsAndPickTheirColours)
{
    FDynamicActor* const Owner = Actor->GetActorRenderData();
    ALevelTestActor* const Static = Light(FPlane(1.f, 0.f, 0.f, 0.f));
    ALevelTestActor* const Moving = Light(FPlane(0.f, 1.f, 0.f, 0.f));
    Moving->GetLightRenderData()->Dynamic = 1;
    FDynamicLight* Lights[] = { Static->GetLightRenderData(), Moving->GetLightRenderData(), nullptr };
    static std::vector<INT> Forced;
    Forced.clear();
    const FEngineHooks Saved = GEngineHooks;
    GEngineHooks.ForceNumChans = [](void*, INT Code) { Forced.push_back(Code); };
    GEngineHooks.RestoreNumChans = [](void*) { Forced.push_back(-1); };
    ((UViewport*)PC->Player)->BF_IsLit = 1;
    FLevelSceneNode N = Node();

    AddAmbientToStaticMeshLighting(Mesh, Actor->StaticMeshInstance, Owner);
    RenderStaticMesh_GCNDL(Owner, &N, Lights, nullptr, RI);
    EXPECT_EQ(Count("SetLight"), 1);
    EXPECT_TRUE(Forced.empty());
    EXPECT_EQ(RI->ListCalls.size(), 1u) << "the one section with primitives";

    Actor->StaticMeshInstance->LightingStream.Data.Empty();
    RenderStaticMesh_GCNDL(Owner, &N, Lights, nullptr, RI);
    EXPECT_EQ(Count("SetLight"), 3);
    Mesh->UseVertexColor = 1;
    RenderStaticMesh_GCNDL(Owner, &N, Lights, nullptr, RI);
    GEngineHooks = Saved;
    EXPECT_EQ(Forced, (std::vector<INT>{ 0, -1, 2, -1 }));
}

// A projection whose time is up is dropped before drawing; one half a
// second from its end is drawn at half strength. Static projections that
// are over are freed with their records.
TEST_F(StaticMeshRender, ProjectionsThatAreOverAreDroppedAndFadingOnesDrawAtTheirStrength)
{
    FDynamicActor* const Owner = Actor->GetActorRenderData();
    PC->ShowFlags = 0x20000000;
    Info->TimeSeconds = 10.f;
    Mesh->Materials(0).Put(FStaticMeshMaterial::EnableProjector, 1);
    FProjectorRenderInfo* const Over = new FProjectorRenderInfo();
    Over->Expires = 10.f;
    FProjectorRenderInfo* const Ending = new FProjectorRenderInfo();
    Ending->Expires = 10.5f;
    Actor->Projectors.AddItem(Over);
    Actor->Projectors.AddItem(Ending);
    FStaticProjectorInfo* const Fixed = new FStaticProjectorInfo();
    Fixed->RenderInfo = new FProjectorRenderInfo();
    Fixed->RenderInfo->Expires = 9.f;
    Actor->StaticMeshProjectors.AddItem(Fixed);
    FLevelSceneNode N = Node();
    RenderStaticMesh_GCNDL(Owner, &N, nullptr, nullptr, RI);
    ASSERT_EQ(Actor->Projectors.Num(), 1);
    EXPECT_EQ(Actor->Projectors(0), Ending);
    EXPECT_EQ(Ending->Attenuation, 127);
    EXPECT_EQ(Actor->StaticMeshProjectors.Num(), 0);
    // The section itself, then once more under the projection.
    EXPECT_EQ(std::count_if(RI->ListCalls.begin(), RI->ListCalls.end(), [](const auto& C) { return C.second == 0; }),
              2);
    Actor->Projectors.Empty();
    Ending->RemoveReference();
}

// Live static projections go to the view's projector batches: two that
// share materials, blending and flags share a batch, other flags open
// another; a batch that has reached 100,000 vertex bytes takes no more.
TEST_F(StaticMeshRender, LiveStaticProjectionsAreQueuedIntoBatches)
{
    FDynamicActor* const Owner = Actor->GetActorRenderData();
    PC->ShowFlags = 0x20000000;
    Info->TimeSeconds = 10.f;
    FMemMark Mark(GSceneMem);
    TList<FProjectorRenderBatch*>* const SavedList = GProjectorBatchList;
    GProjectorBatchList = nullptr;

    auto Fixed = [&](DWORD Flags, INT NumVertices) {
        FStaticProjectorInfo* const F = new FStaticProjectorInfo();
        F->RenderInfo = new FProjectorRenderInfo();
        F->RenderInfo->ProjectorFlags = Flags;
        F->Vertices.AddZeroed(NumVertices);
        F->Indices.AddZeroed(3);
        Actor->StaticMeshProjectors.AddItem(F);
        return F;
    };
    FStaticProjectorInfo* const A = Fixed(0, 3);
    FStaticProjectorInfo* const B = Fixed(0, 4);
    FStaticProjectorInfo* const C = Fixed(1, 3);
    FLevelSceneNode N = Node();
    RenderStaticMesh_GCNDL(Owner, &N, nullptr, nullptr, RI);

    std::vector<FProjectorRenderBatch*> Batches;
    for (TList<FProjectorRenderBatch*>* L = GProjectorBatchList; L; L = L->Next)
        Batches.push_back(L->Element);
    ASSERT_EQ(Batches.size(), 2u);
    FProjectorRenderBatch* const Shared = Batches[1];
    ASSERT_EQ(Shared->NumPrimitives, 2);
    EXPECT_EQ(((FStaticProjectorPrimitive*)Shared->Primitive(0))->ProjectorInfo, A);
    EXPECT_EQ(((FStaticProjectorPrimitive*)Shared->Primitive(1))->ProjectorInfo, B);
    EXPECT_EQ(Shared->VertexBufferSize, 7 * 28);
    EXPECT_EQ(Shared->IndexBufferSize, 2 * 3 * 2);
    ASSERT_EQ(Batches[0]->NumPrimitives, 1);
    EXPECT_EQ(((FStaticProjectorPrimitive*)Batches[0]->Primitive(0))->ProjectorInfo, C);
    EXPECT_EQ(Actor->StaticMeshProjectors.Num(), 3) << "live projections stay on the actor";

    // The next frame: the shared batch is full, so its two go to a new one.
    Shared->VertexBufferSize = 100000;
    Info->TimeSeconds = 10.5f;
    RenderStaticMesh_GCNDL(Owner, &N, nullptr, nullptr, RI);
    ASSERT_NE(GProjectorBatchList->Element, Shared);
    EXPECT_EQ(GProjectorBatchList->Element->ProjectorFlags, 0);
    EXPECT_EQ(GProjectorBatchList->Element->NumPrimitives, 2);
    EXPECT_EQ(Shared->NumPrimitives, 2);

    for (FStaticProjectorInfo* F : Actor->StaticMeshProjectors)
        FStaticProjectorInfo::Release(F);
    Actor->StaticMeshProjectors.Empty();
    GProjectorBatchList = SavedList;
    Mark.Pop();
}

// Sorted from a viewpoint: the farthest triangle first, indices shifted to
// the buffer's first vertex; the copy a caller asks for is freed with it.
TEST_F(StaticMeshRender, ASortedSectionComesFarthestTriangleFirst)
{
    FSortedIndexBuffer Near(Mesh, 0, FVector(0.f, -100.f, 0.f), 2, 0);
    EXPECT_EQ(Near.GetSize(), 12);
    WORD* Sorted = nullptr;
    Near.GetContentsPtr(&Sorted);
    ASSERT_NE(Sorted, nullptr);
    EXPECT_EQ(std::vector<WORD>(Sorted, Sorted + 6), (std::vector<WORD>{ 4, 3, 5, 2, 3, 4 }));
    FSortedIndexBuffer Reversed(Mesh, 0, FVector(0.f, 100.f, 0.f), 0, 1);
    WORD Out[6];
    Reversed.GetContents(Out);
    EXPECT_EQ(std::vector<WORD>(Out, Out + 6), (std::vector<WORD>{ 2, 1, 0, 3, 1, 2 }));
}
