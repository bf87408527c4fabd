/*=============================================================================
    Meshes.cpp: the built-in character: a small skeletal mesh, "NpcMale" in
    the package of that name, and the four shared animation sets every map
    without its own falls back on, each in its own package. The sets
    animate the mesh's three bones with one still sequence each.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "SkinningStream.h"

namespace
{
    const char* const BoneNames[] = { "Root", "Pelvis", "Head" };

    // The shared sets: the package and the set's name.
    const std::pair<const char*, const char*> AnimSets[] = {
        { "NpcMaleAsetING", "AnimSetMaleA" },
        { "NpcMaleAsetCAC", "AnimCACMaleA" },
        { "FPSCharacter", "FPSAnimING" },
        { "NpcMaleAMultiAnimations", "AnimSetMaleMulti" },
    };

    const DWORD AssetFlags = ObjectFlags_Public | ObjectFlags_Standalone;

    UBOOL SaveAsset(UPackage* Package, UObject* Asset, std::vector<FContentFile>& Written)
    {
        const FString Path = FString::Printf("../System/%s.qgx", Package->GetName());
        if (!UObject::SavePackage(Package, Asset, 0, *Path, GWarn, nullptr))
            return 0;
        Written.push_back({ Package->GetName(), *Path });
        return 1;
    }

    // A pyramid of four corners standing on the root, 64 high: the two base
    // corners follow the pelvis, the apex the head.
    USkeletalMesh* BuildMesh(UPackage* Package)
    {
        USkeletalMesh* const Mesh =
            ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), Package, FName("NpcMale", FNAME_Add), AssetFlags);
        if (!Mesh)
            return nullptr;
        for (INT i = 0; i < (INT)ARRAY_COUNT(BoneNames); i++)
        {
            FMeshBone Bone = {};
            Bone.Name = FName(BoneNames[i], FNAME_Add);
            Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
            Bone.BonePos.Position = FVector(0.f, 0.f, i ? 32.f : 0.f);
            Bone.ParentIndex = i ? i - 1 : 0;
            Bone.NumChildren = i + 1 < (INT)ARRAY_COUNT(BoneNames);
            Mesh->RefSkeleton.AddItem(Bone);
        }
        Mesh->SkeletalDepth = ARRAY_COUNT(BoneNames);
        Mesh->Scale = FVector(1.f, 1.f, 1.f);
        const FVector Corners[] = { FVector(-16.f, -16.f, 0.f), FVector(16.f, -16.f, 0.f), FVector(0.f, 16.f, 0.f),
                                    FVector(0.f, 0.f, 64.f) };
        // The drawing bounds: without them the renderer would see an empty mesh.
        Mesh->BoundingBox = FBox(Corners, ARRAY_COUNT(Corners));
        Mesh->BoundingSphere = FSphere(Corners, ARRAY_COUNT(Corners));
        const INT CornerBone[] = { 1, 1, 1, 2 };
        const WORD Triangles[][3] = { { 0, 1, 3 }, { 1, 2, 3 }, { 2, 0, 3 }, { 0, 2, 1 } };

        FStaticLODModel& Model = *new(&Mesh->LODModels(Mesh->LODModels.Add())) FStaticLODModel();
        Model.DisplayFactor = 1.f;
        Model.MaxInfluences = 1;
        Model.SmoothStreamWedges = ARRAY_COUNT(Corners);
        BeginSkinStream(Model.SkinningStream, ARRAY_COUNT(Corners));
        for (INT i = 0; i < (INT)ARRAY_COUNT(Corners); i++)
        {
            Mesh->Points.AddItem(Corners[i]);
            Model.Points.AddItem(Corners[i]);
            Model.SmoothVerts.AddItem(FSkinPoint{ Corners[i], FMeshNorm{ 512, 512, 1023 } });
            Model.Wedges.AddItem(FMeshWedge{ (WORD)i, { 0.f, 0.f } });
            Model.Influences.AddItem(FVertInfluence{ 1.f, (WORD)i, (WORD)CornerBone[i] });
            FSkinStreamVertex Vertex;
            Vertex.Point = i;
            Vertex.NumInfluences = 1;
            Vertex.Influences[0] = { CornerBone[i], 1.f };
            AppendSkinStreamVertex(Model.SkinningStream, Vertex);
        }
        for (const auto& Triangle : Triangles)
        {
            Model.Faces.AddItem(FMeshFace{ { Triangle[0], Triangle[1], Triangle[2] }, 0 });
            for (const WORD Index : Triangle)
                Model.SmoothIndexBuffer.Indices.AddItem(Index);
        }
        FSkelMeshSection Section;
        Section.MaxIndex = ARRAY_COUNT(Corners) - 1;
        Section.TotalVerts = ARRAY_COUNT(Corners);
        Section.TotalFaces = ARRAY_COUNT(Triangles);
        Section.MaxInfluences = 1;
        Model.SmoothSections.AddItem(Section);
        for (INT i = 0; i < (INT)ARRAY_COUNT(BoneNames); i++)
            Model.ActiveBoneIndices.AddItem((WORD)i);
        return Mesh;
    }

    UMeshAnimation* BuildAnimSet(UPackage* Package, const char* Name)
    {
        UMeshAnimation* const Set =
            ConstructObject<UMeshAnimation>(UMeshAnimation::StaticClass(), Package, FName(Name, FNAME_Add), AssetFlags);
        if (!Set)
            return nullptr;
        for (INT i = 0; i < (INT)ARRAY_COUNT(BoneNames); i++)
            Set->RefBones.AddItem(FNamedBone{ FName(BoneNames[i], FNAME_Add), 0, i ? i - 1 : 0 });
        FMeshAnimSeq Idle;
        Idle.Name = FName("Idle", FNAME_Add);
        Idle.NumFrames = 1;
        Idle.Rate = 1.f;
        Set->AnimSeqs.AddItem(Idle);
        Set->Moves.AddItem(new MotionChunk);
        return Set;
    }
}

UBOOL WriteMeshData(std::vector<FContentFile>& Written)
{
    UPackage* const MeshPackage = UObject::CreatePackage(nullptr, "NpcMale");
    USkeletalMesh* const Mesh = BuildMesh(MeshPackage);
    if (!Mesh || !SaveAsset(MeshPackage, Mesh, Written))
        return 0;
    for (const auto& [PackageName, SetName] : AnimSets)
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, PackageName);
        UMeshAnimation* const Set = BuildAnimSet(Package, SetName);
        if (!Set || !SaveAsset(Package, Set, Written))
            return 0;
    }
    return 1;
}
