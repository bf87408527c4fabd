/*=============================================================================
    Meshes.cpp: the built-in character: a small skeletal mesh, "NpcMale" in
    the package of that name, and the four shared animation sets every map
    without its own falls back on, each in its own package. The sets
    animate the mesh's three bones with one sequence each: the first set's
    moves, its keys stored in every form a console package holds them in;
    the others stand still.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "FileManagerHost.h"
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

    // A pyramid of four corners standing on the root, 64 high: the two base
    // corners follow the pelvis, the apex the head.
    USkeletalMesh* BuildMesh(UPackage* Package)
    {
        return BuildSkeletalMesh(Package, "NpcMale", CharacterShape(), "NpcMaleSkin", FColor(200, 60, 60));
    }

    // The keys of the first shared set's idle: a slow nod of each bone over
    // two keys, each bone at its place in the reference pose.
    AnalogTrackDataComplete IdleKeys(INT Bone)
    {
        AnalogTrackDataComplete Keys;
        for (INT k = 0; k < 2; k++)
        {
            const FLOAT Half = 0.05f * (FLOAT)(k * (Bone + 1));
            Keys.KeyTime.AddItem((WORD)k);
            Keys.KeyQuat.AddItem(FQuat32(FQuat(appSin(Half), 0.f, 0.f, appCos(Half))));
        }
        Keys.KeyPos.AddItem(FVector(0.f, 0.f, Bone ? 32.f : 0.f));
        return Keys;
    }

    // The idle of the first shared set, one bone per stored form of keys:
    // the root's keys as arrays, the pelvis's as a zlib copy of its own
    // block, the head's inside the chunk's zlib block, unpacked into the
    // animation cache when the sequence is asked for.
    MotionChunk* BuildIdleMotion()
    {
        MotionChunk* const Move = new MotionChunk;
        Move->TrackTime = 2.f;
        const AnalogTrackDataComplete Root = IdleKeys(0), Pelvis = IdleKeys(1), Head = IdleKeys(2);
        auto* const Zipped = new AnalogTrackDataVariableCompress;
        *Zipped = (const AnalogTrackData&)Pelvis;
        AnalogTrackDataVariable Packed;
        Packed = (const AnalogTrackData&)Head;
        auto* const InChunk = new AnalogTrackDataVariableExcludeData;
        InChunk->m_iFormatDesc = Packed.m_iFormatDesc;
        InChunk->m_iNumKeys = Packed.m_iNumKeys;
        AnalogTrackData* const Forms[] = { new AnalogTrackDataComplete(Root), Zipped, InChunk };
        for (INT b = 0; b < (INT)ARRAY_COUNT(Forms); b++)
        {
            Move->AnimTracks.AddItem(new AnalogTrack);
            Move->AnimTracks(b)->m_poTrackData = Forms[b];
            Move->AnimTrackIndexesToAnimRefBoneIndexes.AddItem(b);
        }
        const INT Size = Packed.BlockSize();
        BYTE Zip[256];
        INT ZipSize = 0;
        if (Size <= 0 || !ZLibCompress(Packed.m_pcDataArray, Size, Zip, sizeof(Zip), ZipSize))
        {
            delete Move;
            return nullptr;
        }
        Move->m_pcCompressedData = (BYTE*)appMalloc(ZipSize, "MotionZip");
        appMemcpy(Move->m_pcCompressedData, Zip, ZipSize);
        Move->m_iCompressedDataSize = (DWORD)ZipSize;
        Move->m_iUncompressedDataSize = (DWORD)Size;
        return Move;
    }

    UMeshAnimation* BuildAnimSet(UPackage* Package, const char* Name, UBOOL bIdleMotion)
    {
        UMeshAnimation* const Set =
            ConstructObject<UMeshAnimation>(UMeshAnimation::StaticClass(), Package, FName(Name, FNAME_Add), AssetFlags);
        if (!Set)
            return nullptr;
        for (INT i = 0; i < (INT)ARRAY_COUNT(BoneNames); i++)
            Set->RefBones.AddItem(FNamedBone{ FName(BoneNames[i], FNAME_Add), 0, i ? i - 1 : 0 });
        FMeshAnimSeq Idle;
        Idle.Name = FName("Idle", FNAME_Add);
        Idle.NumFrames = bIdleMotion ? 2 : 1;
        Idle.Rate = 1.f;
        Set->AnimSeqs.AddItem(Idle);
        MotionChunk* const Move = bIdleMotion ? BuildIdleMotion() : new MotionChunk;
        if (!Move)
            return nullptr;
        Set->Moves.AddItem(Move);
        return Set;
    }
}

FSkeletalMeshShape CharacterShape()
{
    FSkeletalMeshShape Shape;
    for (INT i = 0; i < (INT)ARRAY_COUNT(BoneNames); i++)
        Shape.Bones.push_back({ BoneNames[i], FVector(0.f, 0.f, i ? 32.f : 0.f), i ? i - 1 : 0 });
    Shape.Corners = { { FVector(-16.f, -16.f, 0.f), 1 }, { FVector(16.f, -16.f, 0.f), 1 },
                      { FVector(0.f, 16.f, 0.f), 1 }, { FVector(0.f, 0.f, 64.f), 2 } };
    Shape.Triangles = { { 0, 1, 3 }, { 1, 2, 3 }, { 2, 0, 3 }, { 0, 2, 1 } };
    return Shape;
}

USkeletalMesh* BuildSkeletalMesh(UPackage* Package, const char* Name, const FSkeletalMeshShape& Shape,
                                 const char* SkinName, FColor SkinColour)
{
    USkeletalMesh* const Mesh =
        ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), Package, FName(Name, FNAME_Add), AssetFlags);
    if (!Mesh)
        return nullptr;
    for (size_t i = 0; i < Shape.Bones.size(); i++)
    {
        const FSkeletalMeshShape::FBone& Row = Shape.Bones[i];
        FMeshBone Bone = {};
        Bone.Name = FName(Row.Name, FNAME_Add);
        Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
        Bone.BonePos.Position = Row.Offset;
        Bone.ParentIndex = Row.Parent;
        for (const FSkeletalMeshShape::FBone& Child : Shape.Bones)
            Bone.NumChildren += &Child != &Row && Child.Parent == (INT)i;
        Mesh->RefSkeleton.AddItem(Bone);
    }
    // The depth of the deepest bone, the root counting one.
    INT Depth = 0;
    for (size_t i = 0; i < Shape.Bones.size(); i++)
    {
        INT Here = 1;
        for (INT b = (INT)i; b != 0; b = Shape.Bones[b].Parent)
            Here++;
        Depth = Max(Depth, Here);
    }
    Mesh->SkeletalDepth = Depth;
    Mesh->Scale = FVector(1.f, 1.f, 1.f);
    std::vector<FVector> Points;
    for (const FSkeletalMeshShape::FCorner& Corner : Shape.Corners)
        Points.push_back(Corner.At);
    // The drawing bounds: without them the renderer would see an empty mesh.
    Mesh->BoundingBox = FBox(Points.data(), (INT)Points.size());
    Mesh->BoundingSphere = FSphere(Points.data(), (INT)Points.size());

    FStaticLODModel& Model = *new(&Mesh->LODModels(Mesh->LODModels.Add())) FStaticLODModel();
    Model.DisplayFactor = 1.f;
    Model.MaxInfluences = 1;
    for (size_t i = 0; i < Shape.Corners.size(); i++)
    {
        Mesh->Points.AddItem(Shape.Corners[i].At);
        Model.Points.AddItem(Shape.Corners[i].At);
        Model.Wedges.AddItem(FMeshWedge{ (WORD)i, { 0.f, 0.f } });
        Model.Influences.AddItem(FVertInfluence{ 1.f, (WORD)i, (WORD)Shape.Corners[i].Bone });
    }
    for (const auto& Triangle : Shape.Triangles)
        Model.Faces.AddItem(FMeshFace{ { Triangle[0], Triangle[1], Triangle[2] }, 0 });
    // Its one material, a plain skin: a section without one draws nothing.
    UTexture* const Skin = MakeCellTexture(Package, SkinName, SkinColour, SkinColour, 1, 0);
    if (!Skin)
        return nullptr;
    Mesh->Materials.AddItem(Skin);
    Mesh->MeshMaterials.AddItem(FMeshMaterial{ 0, 0 });
    // Smooth vertices, normals, the skinning stream, indices and the section.
    CreateSkinningStream(&Model, Mesh);
    StripSkeletalSections(Model);
    Model.SmoothSections(0).MaxInfluences = 1;
    for (size_t i = 0; i < Shape.Bones.size(); i++)
        Model.ActiveBoneIndices.AddItem((WORD)i);
    return Mesh;
}

void StripSkeletalSections(FStaticLODModel& Model)
{
    TArray<WORD> Strip;
    for (FSkelMeshSection& Section : Model.SmoothSections)
    {
        const INT First = Strip.Num();
        const INT End = Min((INT)Section.FirstFace + (INT)Section.TotalFaces, Model.Faces.Num());
        for (INT f = Section.FirstFace; f < End; f++)
        {
            const FMeshFace& Face = Model.Faces(f);
            // Three indices more keep the next face on an even place, so its
            // winding stays; the triangles between are degenerate.
            if (Strip.Num() > First)
            {
                const WORD Last = Strip.Last();
                Strip.AddItem(Last);
                Strip.AddItem(Face.iWedge[0]);
                Strip.AddItem(Face.iWedge[0]);
            }
            for (const WORD Wedge : Face.iWedge)
                Strip.AddItem(Wedge);
        }
        const INT Primitives = Max(Strip.Num() - First - 2, 0);
        Section.FirstIndex = (WORD)First;
        Section.TotalFaces = (WORD)Primitives;
        while (Strip.Num() > First && Strip.Num() < First + 3 * Primitives)
            Strip.AddItem(Strip.Last());
    }
    Model.SmoothIndexBuffer.Indices = Strip;
    Model.SmoothIndexBuffer.Revision++;
}

UBOOL SaveContentAsset(UPackage* Package, UObject* Asset, std::vector<FContentFile>& Written)
{
    const FString Path = FString::Printf("../System/%s.qgx", Package->GetName());
    if (!UObject::SavePackage(Package, Asset, 0, *Path, GWarn, nullptr))
        return 0;
    Written.push_back({ Package->GetName(), *Path });
    return 1;
}

UBOOL WriteMeshData(std::vector<FContentFile>& Written)
{
    UPackage* const MeshPackage = UObject::CreatePackage(nullptr, "NpcMale");
    MeshPackage->PackageFlags |= 0x100;     // its skin's texels already in the console's layout
    USkeletalMesh* const Mesh = BuildMesh(MeshPackage);
    if (!Mesh || !SaveContentAsset(MeshPackage, Mesh, Written))
        return 0;
    for (const auto& [PackageName, SetName] : AnimSets)
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, PackageName);
        UMeshAnimation* const Set = BuildAnimSet(Package, SetName, PackageName == AnimSets[0].first);
        if (!Set || !SaveContentAsset(Package, Set, Written))
            return 0;
    }
    return WriteGalleryDancer(Written) && WriteAnimStageCast(Written);
}
