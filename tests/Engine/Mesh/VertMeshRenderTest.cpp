// Vertex mesh frames and drawing: the blend of the frames around the
// current one, the tween from the last pose, the level of detail, the
// index buffer with reversed and collapsed wedges, materials and lighting,
// the mesh's place in the world and the world-space vertex query.
#include "Level/LevelTestSupport.h"
#include "RecordingRender.h"
#include "SceneNode.h"

namespace
{

class VertMeshRender : public LevelWorld
{
protected:
    UVertMesh*                Mesh = nullptr;
    ALevelTestActor*          Actor = nullptr;
    UVertMeshInstance*        Instance = nullptr;
    ALevelTestPlayer*         PC = nullptr;
    FRecordingRenderInterface RI;
    FRecordingRenderTarget    Target{ 640, 480 };

    void SetUp() override
    {
        LevelWorld::SetUp();
        PC = SeatViewportPlayer();
        Level->Engine = ViewportEngine;
        ((UViewport*)PC->Player)->SizeX = 640;
        PC->RendMap = 5;
        // A level with geometry: its views are solid, not wireframe.
        Level->Model = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
        Level->Model->Nodes.AddZeroed(1);
        Level->BuiltRenderData = 1;
        Info->AnimMeshGlobalLOD = 1.f;
        Mesh = NewMesh(30, 2);
        AddSeq(Mesh, "Walk", 20, 8);
        AddSeq(Mesh, "Ten", 0, 10);
        Actor = Spawn();
        Actor->DrawType = DT_Mesh;
        Actor->Mesh = Mesh;
        Instance = Cast<UVertMeshInstance>(Mesh->MeshGetInstance(Actor));
        ASSERT_TRUE(Instance);
    }
    void TearDown() override
    {
        LevelWorld::TearDown();
    }

    // Frames of Verts vertices: vertex i of frame f at (10 f + i, -f, i + Shift)
    // with the normal fields (512 + f, 512, 1023 - f).
    static UVertMesh* NewMesh(INT Frames, INT Verts, INT Shift = 0)
    {
        UVertMesh* const M = ConstructObject<UVertMesh>(UVertMesh::StaticClass(), UObject::GetTransientPackage());
        M->ModelVerts = M->FrameVerts = Verts;
        M->AnimFrames = Frames;
        M->Scale = FVector(1.f, 1.f, 1.f);
        M->LODStrength = 1.f;
        M->MeshScaleMax = 1.f;
        for (INT f = 0; f < Frames; f++)
            for (INT i = 0; i < Verts; i++)
            {
                FMeshVert V;
                V.X = 10 * f + i;
                V.Y = -f;
                V.Z = i + Shift;
                M->Verts.AddItem(V);
                FMeshNorm N;
                N.X = 512 + f;
                N.Y = 512;
                N.Z = 1023 - f;
                M->AnimNormals.AddItem(N);
            }
        return M;
    }
    static void AddSeq(UVertMesh* M, const char* Name, INT Start, INT Frames)
    {
        FMeshAnimSeq Seq;
        Seq.Name = FName(Name, FNAME_Add);
        Seq.StartFrame = Start;
        Seq.NumFrames = Frames;
        Seq.Rate = (FLOAT)Frames;
        M->AnimSeqs.AddItem(Seq);
    }
    static FVector Point(INT Frame, INT i, INT Shift = 0)
    {
        return FVector(10.f * Frame + i, (FLOAT)-Frame, (FLOAT)(i + Shift));
    }
    static FVector Normal(INT Frame) { return FVector((FLOAT)Frame, 0.f, 511.f - Frame); }

    // The cached positions for every vertex, through the point-list output.
    std::vector<FVector> Frame()
    {
        std::vector<FVector> Out(Mesh->ModelVerts);
        INT Count = Mesh->ModelVerts;
        Instance->GetFrame(Actor, nullptr, Out.data(), (INT)sizeof(FVector), Count, 1);
        Out.resize(Count);
        return Out;
    }

    // A view from the player's viewport at a projected depth of W.
    FLevelSceneNode Node(FLOAT W = 1.f)
    {
        FLevelSceneNode N((UViewport*)PC->Player, &Target);
        N.WorldToScreen = FMatrix::Identity;
        N.WorldToScreen.M[3][3] = W;
        N.ViewOrigin = Actor->Location + FVector(100.f, 0.f, 0.f);
        return N;
    }

    void Draw(FLevelSceneNode& N, FDynamicLight** Lights = nullptr)
    {
        FDynamicActor Record(Actor);
        Instance->Render(&Record, &N, Lights, nullptr, &RI);
    }

    // The recorded calls whose names are in Names, joined by '|'.
    std::string Only(std::initializer_list<const char*> Names) const
    {
        std::string Seen;
        for (const std::string& Line : RI.Calls)
            for (const char* Name : Names)
                if (Line.rfind(Name, 0) == 0 && (Line.size() == strlen(Name) || Line[strlen(Name)] == ' '))
                    Seen += (Seen.empty() ? "" : "|") + Line;
        return Seen;
    }

    std::vector<WORD> DrawnIndices() const
    {
        std::vector<WORD> Out;
        if (RI.IndexBytes.empty() || RI.IndexBytes.back().size() < sizeof(WORD))
            return Out;
        Out.resize(RI.IndexBytes.back().size() / sizeof(WORD));
        std::memcpy(Out.data(), RI.IndexBytes.back().data(), Out.size() * sizeof(WORD));
        return Out;
    }

    // Four vertices, five wedges (wedge 4 a second corner on vertex 3),
    // four faces: two of material 0, one of material 1, one of material 0
    // again; the second face only above three vertices. Wedges on vertex 3
    // collapse to wedge 2.
    void MakeGeometry()
    {
        Mesh = NewMesh(1, 4);
        Actor->Mesh = Mesh;
        Instance = Cast<UVertMeshInstance>(Mesh->MeshGetInstance(Actor));
        for (const WORD Vertex : { 0, 1, 2, 3, 3 })
            Mesh->Wedges.AddItem(FMeshWedge{ Vertex, FMeshUV{ 0.25f * Vertex, 1.f } });
        const FMeshFace Faces[] = { { { 0, 1, 2 }, 0 }, { { 0, 2, 3 }, 0 }, { { 1, 2, 4 }, 1 }, { { 0, 1, 3 }, 0 } };
        for (const FMeshFace& Face : Faces)
            Mesh->Faces.AddItem(Face);
        for (const WORD Level : { 0, 4, 0, 0 })
            Mesh->FaceLevel.AddItem(Level);
        for (const WORD Collapse : { 0, 0, 0, 2, 2 })
            Mesh->CollapseWedgeThus.AddItem(Collapse);
        Mesh->MeshMaterials.AddItem(FMeshMaterial{ 0, 0 });
        Mesh->MeshMaterials.AddItem(FMeshMaterial{ 0, 1 });
        for (INT m = 0; m < 2; m++)
            Mesh->Materials.AddItem(ConstructObject<UMaterial>(UShader::StaticClass(), UObject::GetTransientPackage()));
        Mesh->LODMinVerts = 3;
    }
};

} // namespace

TEST_F(VertMeshRender, TheCacheHoldsTheFramesAroundTheCurrentOne)
{
    const struct
    {
        const char* Seq;
        FLOAT       AnimFrame;
        INT         A, B;
        FLOAT       Alpha;
    } Cases[] = {
        { "Walk", 0.25f, 22, 22, 0.f },     // frame 22 exactly
        { "Walk", 0.3125f, 22, 23, 0.5f },  // the midpoint of 22 and 23
        { "Ten", 0.95f, 9, 0, 0.5f },       // the last frame and the first: the wrap
        { "Walk", 2.25f, 22, 22, 0.f },     // whole turns change nothing
        { "None", 0.5f, 0, 0, 0.f },        // no sequence: frame 0
    };
    for (const auto& C : Cases)
    {
        Instance->AnimForcePose(FName(C.Seq, FNAME_Add), C.AnimFrame, 0.f, 0);
        const std::vector<FVector> Points = Frame();
        ASSERT_EQ(Points.size(), 2u);
        for (INT i = 0; i < 2; i++)
        {
            const FVector Want = Point(C.A, i) + (Point(C.B, i) - Point(C.A, i)) * C.Alpha;
            EXPECT_NEAR(Points[i].X, Want.X, 1e-4f) << C.Seq << " " << C.AnimFrame;
            EXPECT_NEAR(Points[i].Y, Want.Y, 1e-4f) << C.Seq << " " << C.AnimFrame;
            EXPECT_EQ(Points[i].Z, Want.Z);
        }
        const FVector Want = Normal(C.A) + (Normal(C.B) - Normal(C.A)) * C.Alpha;
        EXPECT_NEAR(Instance->CachedMeshNormals(1).X, Want.X, 1e-4f) << C.Seq;
        EXPECT_NEAR(Instance->CachedMeshNormals(1).Z, Want.Z, 1e-4f) << C.Seq;
    }
    // Frame 22 is exact, not merely near.
    Instance->AnimForcePose(FName("Walk"), 0.25f, 0.f, 0);
    EXPECT_EQ(Frame()[1], Point(22, 1));
}

TEST_F(VertMeshRender, ATweenMovesTheLastPoseTowardsTheNewSequenceAndStopsNearItsEnd)
{
    Instance->AnimForcePose(FName("Ten"), 0.f, 0.f, 0);
    ASSERT_EQ(Frame()[1], Point(0, 1));
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.5f, 0));
    ASSERT_FLOAT_EQ(Instance->BaseChannel.AnimFrame, -0.125f);
    // The first call of a tween starts it: the pose has not moved yet.
    EXPECT_EQ(Frame()[1], Point(0, 1));
    EXPECT_EQ(Instance->TweenIndicator, 0.f);

    // Each update halves what is left of the tween: the pose covers half
    // of what separates it from the first frame of Walk (frame 20).
    FLOAT Covered = 0.f;
    std::vector<FVector> Poses;
    for (INT Step = 0; Step < 8; Step++)
    {
        Instance->UpdateAnimation(-0.5f * Instance->BaseChannel.AnimFrame / Instance->BaseChannel.TweenRate);
        ASSERT_LT(Instance->BaseChannel.AnimFrame, 0.f);
        Poses.push_back(Frame()[1]);
        if (Instance->TweenIndicator <= 0.97f)
        {
            Covered += (1.f - Covered) * 0.5f;
            EXPECT_NEAR(Instance->TweenIndicator, Covered, 1e-4f);
            const FVector Want = Point(0, 1) + (Point(20, 1) - Point(0, 1)) * Covered;
            EXPECT_NEAR(Poses.back().X, Want.X, 1e-2f) << Step;
            EXPECT_NEAR(Poses.back().Y, Want.Y, 1e-2f) << Step;
        }
    }
    // Past 0.97 the pose holds until the tween ends.
    EXPECT_GT(Instance->TweenIndicator, 0.97f);
    EXPECT_EQ(Poses[6], Poses[7]);
    EXPECT_NE(Poses[6], Point(20, 1));
    Instance->SetAnimFrame(0, 0.f, 0);
    EXPECT_EQ(Frame()[1], Point(20, 1)) << "the tween over, the sequence's frame shows directly";

    // Switched to another mesh while tweening, the instance shows that
    // mesh's frame at once.
    UVertMesh* const Other = NewMesh(30, 2, 100);
    AddSeq(Other, "Walk", 5, 8);
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.5f, 0));
    Instance->SetMesh(Other);
    Mesh = Other;
    EXPECT_EQ(Frame()[1], Point(5, 1, 100));
}

TEST_F(VertMeshRender, TheLevelOfDetailFallsWithDepthToTheMinimum)
{
    Mesh = NewMesh(1, 250);
    Mesh->LODMinVerts = 20;
    Instance->SetMesh(Mesh);
    const struct
    {
        FLOAT Depth, Strength;
        INT   Verts;
    } Cases[] = {
        { 1.f, 1.f, 250 },          // wants 250 x 530: complete
        { 1000.f, 1.f, 132 },       // 250 x 530 / 1000
        { 1000000.f, 1.f, 20 },     // far: the minimum
        { 1000000.f, 0.f, 250 },    // no strength: no reduction
    };
    for (const auto& C : Cases)
    {
        Mesh->LODStrength = C.Strength;
        FLevelSceneNode N = Node(C.Depth);
        EXPECT_EQ(Instance->RenderLODVerts(Actor, &N), C.Verts) << C.Depth << " " << C.Strength;
    }
    // A larger actor keeps more.
    Mesh->LODStrength = 1.f;
    Actor->DrawScale = 4.f;
    FLevelSceneNode N = Node(1000.f);
    EXPECT_EQ(Instance->RenderLODVerts(Actor, &N), 250);
}

TEST_F(VertMeshRender, SectionsDrawTheirFacesWithReversedWedgesCollapsedIntoTheLevelOfDetail)
{
    MakeGeometry();
    FLevelSceneNode Near = Node(1.f);
    Draw(Near);
    // One vertex per wedge with its texture coordinates; sections cut where
    // the material changes, also back to one seen before.
    ASSERT_EQ(Mesh->VertexStream.Vertices.Num(), 5);
    EXPECT_EQ(Mesh->VertexStream.Vertices(3).U, 0.75f);
    ASSERT_EQ(Mesh->LODChunks[0].Sections.Num(), 3);
    EXPECT_EQ(Mesh->LODChunks[0].Sections(2).FirstFace, 3);
    EXPECT_EQ(Mesh->RenderPreProcess(), 0) << "prepared once";

    EXPECT_EQ(DrawnIndices(), (std::vector<WORD>{ 2, 1, 0, 3, 2, 0, 4, 2, 1, 3, 1, 0 }));
    ASSERT_EQ(RI.Draws.size(), 3u);
    const INT Firsts[] = { 0, 6, 9 }, Counts[] = { 2, 1, 1 };
    for (INT s = 0; s < 3; s++)
    {
        EXPECT_EQ(RI.Draws[s].Type, PT_TriangleList);
        EXPECT_EQ(RI.Draws[s].FirstIndex, Firsts[s]);
        EXPECT_EQ(RI.Draws[s].NumPrimitives, Counts[s]);
        EXPECT_EQ(RI.Draws[s].MaxIndex, 4);
    }
    EXPECT_EQ(RI.Materials, (std::vector<UMaterial*>{ Mesh->Materials(0), Mesh->Materials(1), Mesh->Materials(0) }));
    // The stream carries each wedge's vertex position and normal.
    ASSERT_EQ(RI.StreamBytes.size(), 1u);
    ASSERT_EQ(RI.StreamBytes[0].size(), 5 * sizeof(FAnimMeshVertex));
    const FAnimMeshVertex* const Sent = (const FAnimMeshVertex*)RI.StreamBytes[0].data();
    EXPECT_EQ(Sent[4].Position, Point(0, 3));
    EXPECT_EQ(Sent[4].Normal, Normal(0));

    // Far away three vertices are kept: the face above them goes, and the
    // wedges on vertex 3 become wedge 2.
    RI.Reset();
    FLevelSceneNode Far = Node(1000000.f);
    Draw(Far);
    EXPECT_EQ(DrawnIndices(), (std::vector<WORD>{ 2, 1, 0, 2, 2, 1, 2, 1, 0 }));
    ASSERT_EQ(RI.Draws.size(), 3u);
    EXPECT_EQ(RI.Draws[0].NumPrimitives, 1);
    EXPECT_EQ(RI.Draws[1].FirstIndex, 3);
}

TEST_F(VertMeshRender, MaterialsSkinsWireframeAndHiddenActors)
{
    MakeGeometry();
    UMaterial* const Skin = ConstructObject<UMaterial>(UShader::StaticClass(), UObject::GetTransientPackage());
    Actor->Skins.AddItem(Skin);
    FLevelSceneNode N = Node();
    Draw(N);
    EXPECT_EQ(RI.Materials, (std::vector<UMaterial*>{ Skin, Mesh->Materials(1), Skin }));

    // A wireframe view draws every section with a wireframe shader.
    RI.Reset();
    PC->RendMap = 1;
    Draw(N);
    ASSERT_EQ(RI.Materials.size(), 3u);
    for (UMaterial* const Material : RI.Materials)
    {
        UShader* const Shader = Cast<UShader>(Material);
        ASSERT_TRUE(Shader);
        EXPECT_TRUE(Shader->Wireframe);
    }
    EXPECT_EQ(RI.Materials[0], UVertMeshInstance::MeshWireframeShader[0]);

    // Bounds shown: a box of lines in world space after the mesh.
    RI.Reset();
    PC->RendMap = 5;
    ((UViewport*)PC->Player)->bShowBounds = 1;
    Draw(N);
    ((UViewport*)PC->Player)->bShowBounds = 0;
    ASSERT_FALSE(RI.Draws.empty());
    EXPECT_EQ(RI.Draws.back().Type, PT_LineList);
    EXPECT_EQ(RI.TransformLog.back().second, FMatrix::Identity);

    RI.Reset();
    Actor->bHidden = 1;
    Draw(N);
    EXPECT_TRUE(RI.Calls.empty()) << "a hidden actor draws nothing";
}

TEST_F(VertMeshRender, LightingFollowsTheViewAndTheActor)
{
    MakeGeometry();
    AActor* const LightActor = Spawn();
    FDynamicLight Light(LightActor);
    FDynamicLight* Lights[] = { &Light, &Light, nullptr };
    const std::string AnimMesh = std::to_string(GEngine->C_AnimMesh.R) + "," + std::to_string(GEngine->C_AnimMesh.G)
                                 + "," + std::to_string(GEngine->C_AnimMesh.B) + ","
                                 + std::to_string(GEngine->C_AnimMesh.A);
    const struct
    {
        INT         RendMap;
        UBOOL       bSelected, bUnlit;
        const char* Calls;
    } Cases[] = {
        { 1, 0, 0, nullptr },       // wireframe: the editor's mesh colour (filled below)
        { 1, 1, 0, "EnableLighting 1 0 0 none|SetAmbientLight 120,255,75,255|UnSetAllLight" },
        { 5, 1, 0, "EnableLighting 1 0 0 none|SetAmbientLight 128,255,128,255|UnSetAllLight" },
        { 34, 0, 0, "UnSetAllLight" },
        { 5, 0, 1, "SetAmbientLight 255,255,255,255|UnSetAllLight" },
        { 0, 0, 0, "SetAmbientLight 255,255,255,255|UnSetAllLight" },     // a view without lights
        { 5, 0, 0, "EnableLighting 1 0 1 none|SetLight 0 light|SetLight 1 light|SetAmbientLight 1,2,3,4|UnSetAllLight" },
    };
    PC->ShowFlags |= 0x00020000;
    for (const auto& C : Cases)
    {
        RI.Reset();
        PC->RendMap = C.RendMap;
        Actor->bSelected = C.bSelected;
        Actor->bUnlit = C.bUnlit;
        FLevelSceneNode N = Node();
        FDynamicActor Record(Actor);
        Record.AmbientColor = FColor(1, 2, 3, 4);
        Instance->Render(&Record, &N, Lights, nullptr, &RI);
        const std::string Want =
            C.Calls ? C.Calls : "EnableLighting 1 0 0 none|SetAmbientLight " + AnimMesh + "|UnSetAllLight";
        EXPECT_EQ(Only({ "EnableLighting", "SetLight", "SetAmbientLight", "UnSetAllLight" }), Want) << C.RendMap;
    }
}

TEST_F(VertMeshRender, WorldVertsArePlacedAsTheMeshIsDrawn)
{
    Mesh->Scale = FVector(2.f, 1.f, 1.f);
    Mesh->Origin = FVector(1.f, 2.f, 3.f);
    Mesh->RotOrigin = FRotator(0, 16384, 0);
    Actor->Location = FVector(100.f, -50.f, 20.f);
    Actor->Rotation = FRotator(2000, 8192, 0);
    Actor->PrePivot = FVector(0.f, 0.f, 5.f);
    Actor->DrawScale = 2.f;
    Actor->DrawScale3D = FVector(1.f, 1.f, 3.f);
    Instance->AnimForcePose(FName("Walk"), 0.3125f, 0.f, 0);
    for (const INT bIgnore : { 0, 1 })
    {
        Instance->bIgnoreMeshOffset = bIgnore;
        const std::vector<FVector> Local = Frame();
        FVector World[2];
        INT Count = 2;
        Instance->GetMeshVerts(Actor, World, (INT)sizeof(FVector), Count);
        ASSERT_EQ(Count, 2);
        const FMatrix ToWorld = Instance->MeshToWorld();
        for (INT i = 0; i < 2; i++)
        {
            const FVector Want = ToWorld.TransformFVector(Local[i]);
            EXPECT_NEAR(World[i].X, Want.X, 1e-2f) << bIgnore;
            EXPECT_NEAR(World[i].Y, Want.Y, 1e-2f) << bIgnore;
            EXPECT_NEAR(World[i].Z, Want.Z, 1e-2f) << bIgnore;
        }
    }
    // The origin is taken off in mesh space, before the scale.
    Instance->bIgnoreMeshOffset = 0;
    Mesh->RotOrigin = FRotator(0, 0, 0);
    Actor->Rotation = FRotator(0, 0, 0);
    const FVector At = Instance->MeshToWorld().TransformFVector(Mesh->Origin);
    EXPECT_NEAR(At.X, 100.f, 1e-3f);
    EXPECT_NEAR(At.Z, 25.f, 1e-3f);
    // The renderer's record of the actor is placed by the instance.
    FDynamicActor Record(Actor);
    Record.Update();
    EXPECT_EQ(Record.LocalToWorld, Instance->MeshToWorld());
}

TEST_F(VertMeshRender, BadIndicesLeaveFacesOutAndMissingFramesAtTheOrigin)
{
    MakeGeometry();
    Mesh->Faces(0).iWedge[1] = 99;              // no such wedge
    Mesh->CollapseWedgeThus(3) = 4;             // 3 -> 4 -> 3: never inside
    Mesh->CollapseWedgeThus(4) = 3;
    Mesh->FaceLevel.Remove(2, 2);               // faces without a level entry are kept
    Mesh->Verts.Remove(2, Mesh->Verts.Num() - 2);   // vertices 2 and 3 not stored
    FLevelSceneNode Far = Node(1000000.f);
    Draw(Far);
    // Face 0 names no wedge, face 1 is above the detail, faces 2 and 3
    // collapse around the cycle: nothing is drawn.
    EXPECT_EQ(DrawnIndices(), std::vector<WORD>{});
    EXPECT_TRUE(RI.Draws.empty());
    RI.Reset();
    FLevelSceneNode Near = Node(1.f);
    Draw(Near);
    EXPECT_EQ(DrawnIndices(), (std::vector<WORD>{ 3, 2, 0, 4, 2, 1, 3, 1, 0 }));
    const FAnimMeshVertex* const Sent = (const FAnimMeshVertex*)RI.StreamBytes.back().data();
    EXPECT_EQ(Sent[3].Position, FVector(0.f, 0.f, 0.f));

    // A partial stream hands out only its first vertices.
    FAnimMeshVertexStream& Stream = Mesh->VertexStream;
    EXPECT_EQ(Stream.SetPartialSize(3), 3);
    EXPECT_EQ(Stream.GetSize(), 3 * 40);
    EXPECT_EQ(Stream.SetPartialSize(9), 5);
    EXPECT_EQ(Stream.SetPartialSize(-1), 5);
    EXPECT_EQ(Stream.bPartial, 0);
    EXPECT_EQ(Stream.GetStride(), 40);
}

TEST_F(VertMeshRender, TheAnimationOverlayPrintsWhenTheEngineAsksForIt)
{
    UCanvas* const Canvas = ConstructObject<UCanvas>(UCanvas::StaticClass(), UObject::GetTransientPackage());
    ((UViewport*)PC->Player)->Canvas = Canvas;
    Canvas->CurY = 100.f;
    Instance->AnimForcePose(FName("Walk"), 0.5f, 0.f, 0);
    FLevelSceneNode N = Node();
    INT Count = 2;
    Instance->GetFrame(Actor, &N, nullptr, 0, Count, 1);
    EXPECT_EQ(Canvas->CurY, 100.f) << "off by default";

    ViewportEngine->bShowAnimStats = 1;
    Instance->GetFrame(Actor, &N, nullptr, 0, Count, 1);
    // Down 6, a line, down 3, the sequence line; each line moves up by 4.
    EXPECT_EQ(Canvas->CurY, 101.f);
    EXPECT_EQ(Canvas->Color, FColor(255, 255, 0, 255));
    EXPECT_EQ(Canvas->CurX, 4.f);
    ViewportEngine->bShowAnimStats = 0;
    ((UViewport*)PC->Player)->Canvas = nullptr;
}
