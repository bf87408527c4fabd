// Skeletal drawing: sections recorded once as display lists and replayed,
// materials from their recorded set-ups, the mesh's lighting, the fresnel
// rim, projections over sections, the impostor quad, the vertex query and
// the shared fresnel modifier.
#include "Mesh/AnimPoseFixture.h"
#include "RecordingRender.h"
#include "SceneNode.h"

// A pawn and a zone whose script classes carry the fresnel settings.
class AFresnelTestPawn : public APawn
{
    DECLARE_CLASS(AFresnelTestPawn, APawn, 0, Engine)
    FLOAT FresnelIntensity = 0.f;
    AFresnelTestPawn() {}
    void StaticConstructor()
    {
        // The property is made in two steps: storage is allocated under this class with the name,
        // then the constructor runs in that same storage. The offset given to it must be that of
        // the C++ field, so that a read through the property finds the value a test assigns to the
        // member.
        UObject* const Memory = StaticAllocateObject(UFloatProperty::StaticClass(), GetClass(),
                                                     FName("FresnelIntensity", FNAME_Add), ObjectFlags_Public, nullptr,
                                                     GError, nullptr, nullptr);
        new(Memory) UFloatProperty(EC_CppProperty, (INT)offsetof(AFresnelTestPawn, FresnelIntensity), "", 0);
        ((UProperty*)Memory)->ElementSize = sizeof(FLOAT);
    }
};
IMPLEMENT_CLASS(AFresnelTestPawn)

class AFresnelTestZone : public AZoneInfo
{
    DECLARE_CLASS(AFresnelTestZone, AZoneInfo, 0, Engine)
    FLOAT   FresnelIntensity = 0.f;
    FVector FresnelDirection = FVector(0.f, 0.f, 0.f);
    AFresnelTestZone() {}
    void StaticConstructor()
    {
        UObject* Memory = StaticAllocateObject(UFloatProperty::StaticClass(), GetClass(),
                                               FName("FresnelIntensity", FNAME_Add), ObjectFlags_Public, nullptr,
                                               GError, nullptr, nullptr);
        new(Memory) UFloatProperty(EC_CppProperty, (INT)offsetof(AFresnelTestZone, FresnelIntensity), "", 0);
        ((UProperty*)Memory)->ElementSize = sizeof(FLOAT);
        // A struct property needs a struct to describe its value. This one has no member
        // properties, so its size is set by hand to that of FVector; the property's element size
        // below has to agree with it.
        UStruct* const Vector = new(GetClass(), "FresnelTestVector", ObjectFlags_Public) UStruct(nullptr);
        Vector->PropertiesSize = sizeof(FVector);
        Memory = StaticAllocateObject(UStructProperty::StaticClass(), GetClass(), FName("FresnelDirection", FNAME_Add),
                                      ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        new(Memory) UStructProperty(EC_CppProperty, (INT)offsetof(AFresnelTestZone, FresnelDirection), "", 0, Vector);
        ((UProperty*)Memory)->ElementSize = sizeof(FVector);
    }
};
IMPLEMENT_CLASS(AFresnelTestZone)

namespace
{

// What the skinning stand-in was asked: stride, level of detail and variant of each call.
struct FSkinCall
{
    INT   Stride;
    INT   Level;
    UBOOL bFresnel;
};
// Shared by the whole test program, so the fixture's SetUp clears it before each test; otherwise
// the exact call counts would include skinning from an earlier test.
std::vector<FSkinCall> GSkinCalls;

// Writes wedge i of the instance's current model at (i, 2i, 3i).
void SkinStandIn(USkeletalMesh* Mesh, USkeletalMeshInstance* Inst, FSkeletalMeshTransientData* Slot, void* Dest,
                 INT Stride, UBOOL bFresnel)
{
    // The level is noted at the time of the call, because the code under test may change
    // CurrentLODLevel before or after skinning.
    GSkinCalls.push_back({ Stride, Inst->CurrentLODLevel, bFresnel });
    // A stride of 0 stands for packed FAnimMeshVertex records. Only the position at the start of a
    // record is written, and Dest must have room for SmoothStreamWedges records: nothing here
    // limits the loop to a caller's smaller buffer.
    const INT Step = Stride ? Stride : (INT)sizeof(FAnimMeshVertex);
    for (INT i = 0; i < Mesh->LODModels(Inst->CurrentLODLevel).SmoothStreamWedges; i++)
        *(FVector*)((BYTE*)Dest + i * Step) = FVector((FLOAT)i, 2.f * i, 3.f * i);
}

} // namespace

// An instance that skins with the stand-in, and the mesh that makes such instances.
class UStandInSkinInstance : public USkeletalMeshInstance
{
    DECLARE_CLASS(UStandInSkinInstance, USkeletalMeshInstance, 0, Engine)
    UStandInSkinInstance() {}
    void ComputeSkinVerts(USkeletalMesh* M, FSkeletalMeshTransientData* S, void* D, INT Stride, UBOOL bFresnel) override
    {
        SkinStandIn(M, this, S, D, Stride, bFresnel);
    }
};
IMPLEMENT_CLASS(UStandInSkinInstance)

class UStandInSkinMesh : public USkeletalMesh
{
    DECLARE_CLASS(UStandInSkinMesh, USkeletalMesh, 0, Engine)
    UStandInSkinMesh() {}
    UClass* MeshGetInstanceClass() override { return UStandInSkinInstance::StaticClass(); }
};
IMPLEMENT_CLASS(UStandInSkinMesh)

namespace
{

// Fixture for drawing one actor's mesh against a recording device. Tests add models with AddModel,
// build a view with Node, draw, and then read the device's log through RI. RI points into Device,
// so it is usable only while Device exists.
class SkeletalRender : public AnimPoseWorld
{
protected:
    ALevelTestPlayer*         PC = nullptr;
    URecordingRenderDevice*   Device = nullptr;
    FRecordingRenderInterface* RI = nullptr;
    FRecordingRenderTarget    Target{ 640, 480 };
    UMaterial*                Skin = nullptr;       // with a recorded set-up
    UMaterial*                Plain = nullptr;      // without one

    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        AFresnelTestPawn::StaticClass();
        AFresnelTestZone::StaticClass();
        PC = SeatViewportPlayer();
        // The level must lead to the viewport engine, and that engine to the recording device, for
        // paths that are not handed RI directly, such as BuildRenderData and
        // DestroySkeletalDisplayLists.
        Level->Engine = ViewportEngine;
        Device = ConstructObject<URecordingRenderDevice>(URecordingRenderDevice::StaticClass(),
                                                         UObject::GetTransientPackage());
        ViewportEngine->GRenDev = Device;
        RI = &Device->RI;
        RI->bRecordDisplayLists = true;
        GSkinCalls.clear();
        Skin = ConstructObject<UMaterial>(UShader::StaticClass(), UObject::GetTransientPackage());
        Plain = ConstructObject<UMaterial>(UShader::StaticClass(), UObject::GetTransientPackage());
        // Any nonzero list marks the material as having a recorded set-up. The number comes back
        // in the log, as in "SetDL_FresnelColor 7", while Plain keeps none and is bound through
        // SetMaterial.
        Skin->gcnDispList = 7;
        Mesh->Materials.AddItem(Skin);
        Mesh->Materials.AddItem(Plain);
        // A section's material index goes through MeshMaterials before it reaches Materials: 0
        // leads to Skin and 1 to Plain. Index 5, used in AddModel, lies past these two entries and
        // so names no material.
        Mesh->MeshMaterials.AddItem(FMeshMaterial{ 0, 0 });
        Mesh->MeshMaterials.AddItem(FMeshMaterial{ 0, 1 });
        Mesh->LODStrength = 1.f;
        Mesh->m_fFOVModifier_FocaleMax = 1.f;
        Mesh->m_fFOVModifier_ValueMin = Mesh->m_fFOVModifier_ValueMax = 1.f;
        Actor->DrawType = DT_Mesh;
        // Fixes the level, so that distance plays no part in most tests. The tests in which the
        // view's distance must choose a level or the impostor set this back to 0 first.
        Instance->ForcedLodModel = 1;
        Info->AnimMeshGlobalLOD = 1.f;
        // The level's views find its render data built: lists are recorded when first drawn.
        Level->BuiltRenderData = 1;
        // A level with geometry: its views are solid, not wireframe.
        Level->Model = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
        Level->Model->Nodes.AddZeroed(1);
    }

    UClass* MeshClass() override { return UStandInSkinMesh::StaticClass(); }

    // Describes a triangle strip, in which N faces take N + 2 indices, so the last index is First
    // + Faces + 1. Section(0, 0, 4) spans 0 to 5 and Section(1, 8, 2) spans 8 to 11. For rigid
    // sections the MaxInfluences field carries the bone number.
    static FSkelMeshSection Section(WORD Material, WORD First, WORD Faces, WORD Bone = 0)
    {
        FSkelMeshSection S;
        S.MaterialIndex = Material;
        S.FirstIndex = First;
        S.MinIndex = First;
        S.MaxIndex = (WORD)(First + Faces + 1);
        S.TotalFaces = Faces;
        S.MaxInfluences = Bone;
        return S;
    }

    // One model: smooth sections with a list-recorded material, one without
    // faces, one naming no mesh material, one with the plain material; rigid
    // sections, the first two on one bone.
    FStaticLODModel& AddModel(FLOAT DisplayFactor = 100.f)
    {
        FStaticLODModel& M = Mesh->LODModels(Mesh->LODModels.AddZeroed(1));
        M.DisplayFactor = DisplayFactor;
        M.SmoothStreamWedges = 10;
        M.SmoothSections.AddItem(Section(0, 0, 4));
        M.SmoothSections.AddItem(Section(1, 6, 0));
        M.SmoothSections.AddItem(Section(5, 6, 2));
        M.SmoothSections.AddItem(Section(1, 8, 2));
        M.RigidSections.AddItem(Section(0, 0, 3, 2));
        M.RigidSections.AddItem(Section(0, 5, 1, 2));
        M.RigidSections.AddItem(Section(1, 7, 1, 4));
        // Twelve indices are just enough: the furthest section starts at 8 with two faces and so
        // ends at index 11. A section reaching further needs a longer buffer.
        for (WORD i = 0; i < 12; i++)
        {
            M.SmoothIndexBuffer.Indices.AddItem(i);
            M.RigidIndexBuffer.Indices.AddItem(i);
        }
        return M;
    }

    FLevelSceneNode Node()
    {
        FLevelSceneNode N(PC->Player ? (UViewport*)PC->Player : nullptr, &Target);
        N.ViewOrigin = Actor->Location + FVector(100.f, 0.f, 0.f);
        return N;
    }

    // Uses a new actor record for each draw and passes neither lights nor a frame projector list.
    // Projectors attached to the actor itself still take part.
    void Draw(FLevelSceneNode& N)
    {
        FDynamicActor Record(Actor);
        Instance->Render(&Record, &N, nullptr, nullptr, RI);
    }

    // Matches the bare name of a call and gives 0 for one that was not made. CallsStartingWith
    // differs in that it compares the start of the logged text, arguments included.
    INT Count(const char* Name) const
    {
        const auto Found = RI->Counts.find(std::string(Name));
        return Found == RI->Counts.end() ? 0 : Found->second;
    }

    // Returns list ids in call order, repeats included, so a section drawn twice shows its id
    // twice. Sections are replayed with mode 0; a material's set-up list is called with mode 1 or
    // 2 and is left out of ListModes(0).
    std::vector<INT> ListModes(INT Mode) const
    {
        std::vector<INT> Ids;
        for (const auto& [Id, M] : RI->ListCalls)
            if (M == Mode)
                Ids.push_back(Id);
        return Ids;
    }
};

} // namespace

TEST_F(SkeletalRender, EachSectionIsRecordedOnceThenReplayedWithTheSkinStreamPatchedIn)
{
    FStaticLODModel& M = AddModel();
    Mesh->Scale = FVector(2.f, 2.f, 2.f);
    FLevelSceneNode N = Node();
    Draw(N);
    // The mesh is placed by its instance, with the mesh's own scale.
    ASSERT_FALSE(RI->TransformLog.empty());
    EXPECT_EQ(RI->TransformLog[0].second.M[0][0], 2.f);
    // Two smooth and three rigid sections draw; the empty and the unnamed are skipped.
    EXPECT_EQ(Count("BeginDisplayList"), 5);
    // The numbers after the first are the section's start, face count and lowest and highest
    // index: 0, 4, 0 and 0 + 4 + 1 = 5.
    EXPECT_EQ(RI->CallsStartingWith("DrawPrimitive").front(), "DrawPrimitive 1 0 4 0 5");
    // One patch for each of the two smooth sections that draw. Rigid sections are moved by a bone
    // transform instead and have no skin stream to patch.
    EXPECT_EQ(Count("PatchDL_Stream"), 2);
    EXPECT_EQ(ListModes(0), (std::vector<INT>{ 1, 2, 3, 4, 5 }));
    // Recording uses up the indices: afterwards the lists hold the geometry and the buffers are
    // emptied. A section therefore cannot be recorded again from this data, and later draws depend
    // on the lists being kept.
    EXPECT_EQ(M.SmoothIndexBuffer.Indices.Num(), 0);
    EXPECT_EQ(M.RigidIndexBuffer.Indices.Num(), 0);
    EXPECT_GE(M.SmoothIndexBuffer.Revision, 1);
    // The mesh's transform, then one per bone run of the rigid sections.
    ASSERT_EQ(RI->TransformLog.size(), 3u);
    EXPECT_EQ(RI->TransformLog[2].first, (INT)TT_LocalToWorld);
    // The skin stream was pulled through the instance's skinning, in its own layout.
    ASSERT_FALSE(RI->StreamBytes.empty());
    EXPECT_EQ(RI->StreamBytes[0].size(), 10 * sizeof(FAnimMeshVertex));
    // Both smooth sections draw from one skinned stream, so the instance skins once and not once
    // per section.
    ASSERT_EQ(GSkinCalls.size(), 1u);
    EXPECT_EQ(GSkinCalls[0].Stride, 0);
    EXPECT_EQ(*(FVector*)&RI->StreamBytes[0][9 * sizeof(FAnimMeshVertex)], FVector(9.f, 18.f, 27.f));
    EXPECT_EQ(g_wMeshID, 0);

    // Clears the log but leaves the lists stored on the sections, so the second draw shows replays
    // alone.
    RI->Reset();
    Draw(N);
    EXPECT_EQ(Count("BeginDisplayList"), 0);
    EXPECT_EQ(ListModes(0), (std::vector<INT>{ 1, 2, 3, 4, 5 }));
}

TEST_F(SkeletalRender, PrerecordedListsAreOnlyReplayed)
{
    FStaticLODModel& M = AddModel();
    // Building the level's render data records every skeletal mesh's lists.
    Level->BuildRenderData();
    // Building looks at the face count and not at the material, so the section with material index
    // 5 gets a list as well. That makes six lists, of which a draw replays five.
    for (const TArray<FSkelMeshSection>* Sections : { &M.SmoothSections, &M.RigidSections })
        for (INT i = 0; i < Sections->Num(); i++)
            EXPECT_EQ((*Sections)(i).gcnDispList != nullptr, (*Sections)(i).TotalFaces != 0) << i;
    EXPECT_EQ(M.SmoothIndexBuffer.Indices.Num(), 0);
    EXPECT_EQ(M.RigidIndexBuffer.Indices.Num(), 0);
    RI->Reset();
    FLevelSceneNode N = Node();
    Draw(N);
    EXPECT_EQ(Count("BeginDisplayList"), 0);
    EXPECT_EQ(ListModes(0).size(), 5u);

    // The mesh going away frees its lists.
    RI->Reset();
    DestroySkeletalDisplayLists(Mesh);
    // Six and not five: the list of the section without a material was recorded too, though no
    // draw replays it, and it must be freed with the rest.
    EXPECT_EQ(Count("DestroyDisplayList"), 6);
    EXPECT_EQ(M.SmoothSections(0).gcnDispList, nullptr);
}

TEST_F(SkeletalRender, MaterialsReplayTheirSetUpWithOrWithoutTheFresnelStage)
{
    FStaticLODModel& M = AddModel();
    // Leaves the smooth sections, of which two draw: one with Skin and one with Plain. The
    // expected text below relies on there being just these two, in this order.
    M.RigidSections.Empty();
    UFresnelModifier* const Fresnel = ConstructObject<UFresnelModifier>(UFresnelModifier::StaticClass(),
                                                                         UObject::GetTransientPackage());
    Fresnel->Color = FColor(1, 2, 3, 4);
    FLevelSceneNode N = Node();
    FDynamicActor Record(Actor);
    GTicks++;
    // Render_GCNDL is called directly below, without the steps Render takes first, so the pose it
    // receives has to be computed here.
    Instance->GetFrame(Actor, 0);
    FSkeletalMeshTransientData* const Pose = Slot();
    // In "CallDisplayList 0 2" the last number is the mode: 2 replays the material's set-up
    // without the fresnel stage and 1 with it. In the glow pass the set-up list is not replayed at
    // all, although its fresnel colour is still set.
    const struct
    {
        FLOAT          Intensity;
        ERenderingMode Pass;
        const char*    SkinCalls;      // the calls for the section with a recorded material
    } Cases[] = {
        { 0.f, ERenMode_Normal, "SetDL_FresnelColor 7 1,2,3,4|CallDisplayList 0 2|SetMaterial material" },
        { 0.5f, ERenMode_Normal, "SetDL_FresnelColor 7 1,2,3,4|CallDisplayList 0 1|SetMaterial material" },
        { 0.5f, ERenMode_Glow, "SetDL_FresnelColor 7 1,2,3,4|SetMaterial material" },
    };
    for (const auto& C : Cases)
    {
        RI->Reset();
        RI->CurRenderingMode = C.Pass;
        Instance->FresnelIntensity = C.Intensity;
        Instance->Render_GCNDL(Pose, &Record, &N, nullptr, nullptr, RI, Fresnel);
        std::string Seen;
        // Section lists have ids from 1 up and are replayed with mode 0, so filtering on id 0
        // keeps the material's set-up calls and drops the geometry.
        for (const std::string& Line : RI->Calls)
            if (Line.rfind("SetDL", 0) == 0 || Line.rfind("CallDisplayList 0", 0) == 0
                || Line.rfind("SetMaterial", 0) == 0)
                Seen += (Seen.empty() ? "" : "|") + Line;
        // The plain material has no set-up: recorded with the fresnel stage, once per draw.
        EXPECT_EQ(Seen, std::string(C.SkinCalls) + "|SetMaterial material fresnel") << C.Intensity << " " << C.Pass;
    }
    // The last case left the device in the glow pass, in which no set-up list is called, so the
    // check below would find no line to look at.
    RI->CurRenderingMode = ERenMode_Normal;

    // In split screen the rim is never shown.
    SeatViewportPlayer();
    // The instance still has the 0.5 intensity of the last case, which in one viewport gave mode
    // 1. Mode 2 here can come only from the second viewport.
    RI->Reset();
    Instance->Render_GCNDL(Pose, &Record, &N, nullptr, nullptr, RI, Fresnel);
    EXPECT_EQ(RI->CallsStartingWith("CallDisplayList 0 ")[0], "CallDisplayList 0 2");
}

TEST_F(SkeletalRender, LightingFollowsThePlayersViewAndTheSelection)
{
    AddModel();
    ViewportEngine->C_AnimMesh = FColor(10, 20, 30, 40);
    // The rows show which setting wins. Wireframe and selection light the mesh with a fixed
    // colour. Without them, render map 5 is lit unless the actor is unlit, 16 is lit only when
    // Misc1 is set, and 34 makes no lighting call.
    const struct
    {
        INT         RendMap, Misc1;
        UBOOL       bWire, bSelected, bUnlit;
        const char* Lighting;     // EnableLighting and SetAmbientLight, in order
    } Cases[] = {
        { 5, 0, 0, 0, 0, "EnableLighting 1 0 1 none|SetAmbientLight 9,8,7,6" },
        { 16, 1, 0, 0, 0, "EnableLighting 1 0 1 none|SetAmbientLight 9,8,7,6" },
        { 16, 0, 0, 0, 0, "EnableLighting 0 0 0 none" },
        { 5, 0, 0, 0, 1, "EnableLighting 0 0 0 none" },
        { 34, 0, 0, 0, 0, "" },
        { 34, 0, 0, 1, 0, "EnableLighting 1 0 0 none|SetAmbientLight 128,255,128,255" },
        { 5, 0, 1, 1, 0, "EnableLighting 1 0 0 none|SetAmbientLight 120,255,75,255" },
        { 5, 0, 1, 0, 0, "EnableLighting 1 0 0 none|SetAmbientLight C_AnimMesh" },
    };
    for (const auto& C : Cases)
    {
        PC->RendMap = C.RendMap;
        PC->Misc1 = C.Misc1;
        PC->ShowFlags = 0x00020000;
        Instance->bForceWireframe = C.bWire;
        Actor->bSelected = C.bSelected;
        Actor->bUnlit = C.bUnlit;
        FLevelSceneNode N = Node();
        FDynamicActor Record(Actor);
        RI->Reset();
        // The record's ambient colour is refreshed by the draw: read it after.
        Instance->Render(&Record, &N, nullptr, nullptr, RI);
        std::string Seen;
        for (const std::string& Line : RI->Calls)
            if (Line.rfind("EnableLighting", 0) == 0 || Line.rfind("SetAmbientLight", 0) == 0)
                Seen += (Seen.empty() ? "" : "|") + Line;
        std::string Expected = C.Lighting;
        const FColor A = Record.AmbientColor;
        const std::string Ambient = std::to_string(A.R) + "," + std::to_string(A.G) + "," + std::to_string(A.B) + ","
                                    + std::to_string(A.A);
        // "9,8,7,6" in the table is a placeholder seven characters long. It is exchanged for the
        // record's ambient colour, which is not known until the draw has run. "C_AnimMesh" below
        // is a ten-character placeholder handled in the same way.
        if (const size_t At = Expected.find("9,8,7,6"); At != std::string::npos)
            Expected.replace(At, 7, Ambient);
        // The engine's colour passes through a colour plane, which may round a component down.
        const FColor W = FColor(ViewportEngine->C_AnimMesh.Plane());
        if (const size_t At = Expected.find("C_AnimMesh"); At != std::string::npos)
            Expected.replace(At, 10, std::to_string(W.R) + "," + std::to_string(W.G) + "," + std::to_string(W.B) + ","
                                         + std::to_string(W.A));
        EXPECT_EQ(Seen, Expected) << C.RendMap << " wire " << C.bWire << " selected " << C.bSelected;
    }
}

TEST_F(SkeletalRender, LightsAreSetInTheOrderGiven)
{
    AddModel();
    PC->RendMap = 5;
    FDynamicLight A(nullptr), B(nullptr);
    // The array carries no count: the null entry ends it. Lights take slots from 0 in array order.
    FDynamicLight* Lights[] = { &A, &B, nullptr };
    FLevelSceneNode N = Node();
    FDynamicActor Record(Actor);
    Instance->Render(&Record, &N, Lights, nullptr, RI);
    EXPECT_EQ(RI->CallsStartingWith("SetLight"), (std::vector<std::string>{ "SetLight 0 light", "SetLight 1 light" }));
}

TEST_F(SkeletalRender, FresnelFadesWithDistanceOnlyForPawnsInOneViewport)
{
    // Creates the shared modifier, whose colour UpdateFresnelIntensity writes further down. The
    // matching ReleaseGlobal at the end keeps it from outliving this test.
    USkeletalMeshInstance::InitGlobal();
    AFresnelTestPawn* const Pawn = Spawn<AFresnelTestPawn>(FVector(0.f, 0.f, 0.f));
    ASSERT_TRUE(Pawn);
    Pawn->Mesh = Mesh;
    Pawn->DrawType = DT_Mesh;
    Pawn->FresnelIntensity = 1.f;
    Pawn->bIsAPawn = 1;     // the pawn script's default
    USkeletalMeshInstance* const PawnInstance = Cast<USkeletalMeshInstance>(Mesh->MeshGetInstance(Pawn));
    ASSERT_TRUE(PawnInstance);
    AFresnelTestZone* const Zone = Spawn<AFresnelTestZone>();
    Zone->FresnelIntensity = 1.f;
    Zone->FresnelDirection = FVector(0.f, 0.f, 1.f);
    UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    // The zone is reached through the node: its model's entry for ViewZone, here 3, names the zone
    // actor that carries the intensity and direction. Index and ViewZone must agree.
    Model->Zones[3].ZoneActor = Zone;
    FLevelSceneNode N = Node();
    N.Model = Model;
    N.ViewZone = 3;
    N.ZoneTransitionInfo.FresnelColor = FColor(5, 6, 7, 8);
    FDynamicActor Record(Pawn);
    // Nothing is drawn in this test, so the record is brought up to date by hand. WorldToLocal is
    // needed both by the call under test and by the expected vectors.
    Record.Update();

    // Full strength at 500, half at 850 and gone at 1000. The row at 1300 shows that the value
    // stays at 0 and does not go negative.
    const struct
    {
        FLOAT Distance, Intensity;
    } Cases[] = { { 500.f, 1.f }, { 850.f, 0.5f }, { 1000.f, 0.f }, { 1300.f, 0.f } };
    for (const auto& C : Cases)
    {
        N.ViewOrigin = FVector(C.Distance, 0.f, 0.f);
        PawnInstance->UpdateFresnelIntensity(&Record, &N);
        EXPECT_NEAR(PawnInstance->FresnelIntensity, C.Intensity, 1e-5f) << C.Distance;
    }
    // The last row left the viewer at 1300, where the rim has faded out. The viewer returns to
    // 850, where it shows, before the vectors are checked.
    N.ViewOrigin = FVector(850.f, 0.f, 0.f);
    PawnInstance->UpdateFresnelIntensity(&Record, &N);
    // Both vectors are kept in the mesh's local space. The viewer is transformed as a point, so
    // translation counts, while the direction is transformed as a normal.
    ExpectNearVector(PawnInstance->ViewPosition, Record.WorldToLocal.TransformFVector(N.ViewOrigin));
    ExpectNearVector(PawnInstance->FresnelDirection, Record.WorldToLocal.TransformNormal(FVector(0.f, 0.f, 1.f)));
    EXPECT_EQ(USkeletalMeshInstance::FresnelModifier->Color, FColor(5, 6, 7, 8));

    // Not a pawn, or in split screen: no rim.
    FDynamicActor Other(Actor);
    Instance->UpdateFresnelIntensity(&Other, &N);
    EXPECT_EQ(Instance->FresnelIntensity, 0.f);
    SeatViewportPlayer();
    PawnInstance->UpdateFresnelIntensity(&Record, &N);
    EXPECT_EQ(PawnInstance->FresnelIntensity, 0.f);
    USkeletalMeshInstance::ReleaseGlobal();
}

TEST_F(SkeletalRender, AShadowViewNeitherChoosesALevelNorTouchesTheFresnel)
{
    // The two display factors lie far apart, so that at 5000 units a view that chooses a level
    // takes the second model. The starting level 0 and intensity 0.25 differ from what a level
    // view leaves, so any change shows.
    AddModel(1.f);
    AddModel(1000.f);
    Instance->ForcedLodModel = 0;
    Instance->CurrentLODLevel = 0;
    Instance->FresnelIntensity = 0.25f;
    FLevelSceneNode N = Node();
    N.ViewOrigin = Actor->Location + FVector(5000.f, 0.f, 0.f);
    N.m_eType = qnr_ESceneNodeType_Shadow;
    Draw(N);
    EXPECT_EQ(Instance->CurrentLODLevel, 0);
    EXPECT_EQ(Instance->FresnelIntensity, 0.25f);
    EXPECT_GT(Count("BeginDisplayList"), 0);

    N.m_eType = qnr_ESceneNodeType_Level;
    Draw(N);
    EXPECT_EQ(Instance->CurrentLODLevel, 1);
    // The fixture's actor is not a pawn, so a level view sets its intensity to 0. The 0.25 kept
    // above shows that the shadow view skipped this update.
    EXPECT_EQ(Instance->FresnelIntensity, 0.f);
}

TEST_F(SkeletalRender, ProjectorsFadeInExpireAndRebindTheNextRigidMaterial)
{
    FStaticLODModel& M = AddModel();
    M.SmoothSections.Empty();
    PC->ShowFlags = 0x20000000;
    Info->TimeSeconds = 10.f;
    FProjectorRenderInfo* const Expired = new FProjectorRenderInfo();
    // Earlier than the level time of 10, so this projector is dropped from the actor's list during
    // the draw. The pointer must not be used after that.
    Expired->Expires = 9.f;
    FProjectorRenderInfo* const Fading = new FProjectorRenderInfo();
    Fading->CreationTime = 9.f;
    Fading->FadeInTime = 2.f;
    Actor->Projectors.AddItem(Expired);
    Actor->Projectors.AddItem(Fading);
    FLevelSceneNode N = Node();
    Draw(N);
    ASSERT_EQ(Actor->Projectors.Num(), 1);
    EXPECT_EQ(Actor->Projectors(0), Fading);
    // One second into a two-second fade is 0.5, and 0.5 x 255 = 127.5, cut down to 127.
    EXPECT_EQ(Fading->Attenuation, 127);
    // Each section is replayed twice (itself, then under the projection), in a pushed state.
    EXPECT_EQ(ListModes(0), (std::vector<INT>{ 1, 1, 2, 2, 3, 3 }));
    EXPECT_EQ(Count("PushState"), 3);
    EXPECT_EQ(Count("PopState"), 3);
    EXPECT_EQ(RI->State.ZBias, 0);
    // Two sections on one bone: one transform. One material, yet bound again after the projection.
    EXPECT_EQ(RI->TransformLog.size(), 3u);
    EXPECT_EQ(Count("SetDL_FresnelColor"), 0);
    // The first two sections share Skin. The projection pass between them replaces the bound
    // material, so Skin's set-up is replayed for the second as well: two calls. The third section
    // uses Plain, which has no set-up list.
    EXPECT_EQ(RI->CallsStartingWith("CallDisplayList 0 1").size(), 2u);
    // The list is emptied first, so the actor holds no pointer to the projection when the test
    // gives up its reference.
    Actor->Projectors.Empty();
    Fading->RemoveReference();
}

TEST_F(SkeletalRender, TheFramesProjectorListSkipsItsOwnersProjector)
{
    FStaticLODModel& M = AddModel();
    M.RigidSections.Empty();
    // Removes three sections from index 1 on, leaving the first smooth one. With a single section,
    // each further replay stands for one projector pass.
    M.SmoothSections.Remove(1, 3);
    PC->ShowFlags = 0x20000000;
    AProjector* const Own = Spawn<AProjector>();
    Own->Owner = Actor;
    Own->bNoProjectOnOwner = 1;
    FProjectorRenderInfo OwnInfo, OtherInfo;
    OwnInfo.Projector = Own;
    // The chain is built from its end, since First points to Second; a null link ends it. The
    // skipped projector comes first, which shows that the walk goes on past it.
    FProjectorList Second{ &OtherInfo, nullptr };
    FProjectorList First{ &OwnInfo, &Second };
    FLevelSceneNode N = Node();
    FDynamicActor Record(Actor);
    // Goes through RenderMeshInstance and not the Draw helper, which would pass a null projector
    // list.
    RenderMeshInstance(&Record, &N, nullptr, &First, RI);
    // The section, then the other projector's pass only.
    EXPECT_EQ(ListModes(0), (std::vector<INT>{ 1, 1 }));
    EXPECT_EQ(Count("PushState"), 1);
    EXPECT_EQ(g_wMeshID, 0);
}

TEST_F(SkeletalRender, AFarCharacterIsDrawnAsItsImpostor)
{
    AddModel(1.f);
    AddModel(1000.f);
    Mesh->bImpostorPresent = 1;
    // Lets distance decide. At 50000 units the view is far enough for the impostor to replace both
    // models, so no section list is recorded.
    Instance->ForcedLodModel = 0;
    // A plain texture of 64 x 64 texels, neither masked nor alpha.
    UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass(), UObject::GetTransientPackage());
    Texture->USize = Texture->VSize = 64;
    Mesh->ImpostorProps.Material = Texture;
    Mesh->ImpostorProps.Scale3D = FVector(1.f, 1.f, 1.f);
    Mesh->ImpostorProps.ImpSpaceMode = 2;
    Actor->Style = STY_Translucent;
    FLevelSceneNode N = Node();
    N.ViewOrigin = Actor->Location + FVector(50000.f, 0.f, 0.f);
    N.CameraX = FVector(0.f, 0.f, 0.f);      // looking straight down
    Draw(N);
    EXPECT_EQ(Count("BeginDisplayList"), 0);
    // Two faces drawn from the start of the stream; the index range is -1 to -1, unlike the ranges
    // logged for mesh sections.
    EXPECT_EQ(RI->CallsStartingWith("DrawPrimitive"), (std::vector<std::string>{ "DrawPrimitive 2 0 2 -1 -1" }));
    ASSERT_EQ(RI->Materials.size(), 1u);
    UFinalBlend* const Blend = Cast<UFinalBlend>(RI->Materials[0]);
    ASSERT_TRUE(Blend) << "drawn through the sprite's final blend";
    EXPECT_EQ(Blend->Material, Texture);
    EXPECT_EQ((std::vector<INT>{ Blend->FrameBufferBlending, (INT)Blend->ZWrite, (INT)Blend->AlphaTest }),
              (std::vector<INT>{ 4, 0, 0 })) << "translucent";
    ASSERT_EQ(RI->StreamBytes.size(), 1u);
    const FLitSpriteVertex* const V = (const FLitSpriteVertex*)RI->StreamBytes[0].data();
    EXPECT_EQ(V[0].Position.Y, V[1].Position.Y) << "a zero-width quad";
    // The quad's height is the texture's 64 texels times a scale of 1, and vertex 3 lies that far
    // below vertex 0.
    EXPECT_NEAR(V[3].Position.Z - V[0].Position.Z, -64.f, 1e-4f);

    // Nothing to draw it with: no quad.
    Mesh->ImpostorProps.Material = nullptr;
    Actor->Texture = nullptr;
    RI->Reset();
    Draw(N);
    EXPECT_EQ(Count("DrawPrimitive"), 0);
}

TEST_F(SkeletalRender, MeshVertsSkinTheFinestModelUpToTheRoomGiven)
{
    FStaticLODModel& Fine = AddModel();
    Fine.SmoothStreamWedges = 400;
    AddModel();
    Instance->CurrentLODLevel = 1;
    // Sixteen bytes for each record. The -1 after the position shows whether the copy respects the
    // caller's stride and writes nothing but the position.
    struct FPadded
    {
        FVector P = FVector(0.f, 0.f, 0.f);
        FLOAT   Pad = -1.f;
    } Out[12];
    // Count goes both ways: the room on entry, the number of vertices written on return. Out has
    // two records more than that, so a write past the limit shows in Out[10].
    INT Count = 10;
    Instance->GetMeshVerts(Actor, &Out[0].P, sizeof(FPadded), Count);
    EXPECT_EQ(Count, 10);
    // The query switches to level 0 and leaves the instance there; the earlier level 1 is not
    // restored.
    EXPECT_EQ(Instance->CurrentLODLevel, 0);
    ASSERT_EQ(GSkinCalls.size(), 1u);
    // The instance is asked for 40-byte records and not the caller's 16-byte ones, so the caller's
    // stride is applied in the later copy.
    EXPECT_EQ(GSkinCalls[0].Stride, 40);
    EXPECT_EQ(GSkinCalls[0].Level, 0);
    EXPECT_EQ(Out[9].P, FVector(9.f, 18.f, 27.f));
    EXPECT_EQ(Out[9].Pad, -1.f);
    EXPECT_EQ(Out[10].P.X, 0.f);

    // No wedges: the count is left; no models: nothing.
    Fine.SmoothStreamWedges = 0;
    Count = 4;
    Instance->GetMeshVerts(Actor, &Out[0].P, sizeof(FPadded), Count);
    EXPECT_EQ(Count, 4);
    Mesh->LODModels.Empty();
    Instance->GetMeshVerts(Actor, &Out[0].P, sizeof(FPadded), Count);
    EXPECT_EQ(Count, 0);
}

TEST_F(SkeletalRender, TheSharedFresnelModifierLivesFromInitToRelease)
{
    USkeletalMeshInstance::InitGlobal();
    UFresnelModifier* const First = USkeletalMeshInstance::FresnelModifier;
    ASSERT_TRUE(First);
    EXPECT_TRUE(First->GetFlags() & ObjectFlags_Native);
    // A second InitGlobal must keep the existing object, since the pointer is static and shared by
    // every instance. Likewise, a second ReleaseGlobal finds null and does nothing.
    USkeletalMeshInstance::InitGlobal();
    EXPECT_EQ(USkeletalMeshInstance::FresnelModifier, First);
    USkeletalMeshInstance::ReleaseGlobal();
    EXPECT_EQ(USkeletalMeshInstance::FresnelModifier, nullptr);
    USkeletalMeshInstance::ReleaseGlobal();
}
