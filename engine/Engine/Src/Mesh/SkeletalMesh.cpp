/*=============================================================================
    SkeletalMesh.cpp: the skeletal mesh asset: its layout, its checks after
    loading, the preparation after load, destruction and memory accounting.
=============================================================================*/
#include "MeshClasses.h"
#include "MeshLayouts.h"
#include "SkeletalRender.h"
#include "StoredLayout.h"
#include "SkeletalMeshClasses.h"
#include "SkinningStream.h"

// Reads and writes skeletal mesh assets, checks them, prepares them for drawing and accounts for
// their memory. Serialize takes the fields in stored order, with branches for older versions, and
// ends a load with HasValidIndices, which marks the archive bad if a table points outside another.
// PostLoad then builds what an old asset lacks and patches the skinning streams; saving a patched
// model turns its stream back into the compiled layout. Vertex streams hand out their own vertices
// or ask a mesh instance to fill them, and the bounds queries go to the actor's instance first.
IMPLEMENT_CLASS(USkeletalMesh)

namespace
{
    // The fewest bytes a level-of-detail model takes in a package.
    enum { LODMODEL_MinStoredBytes = 75 };

    template<class T> void CountArray(FCountMem& Count, const TArray<T>& Array)
    {
        Array.CountMemExternal(Count, (INT)sizeof(T));
    }

    // Sets a global for a scope and puts its value back after.
    struct FLazyLoadForced
    {
        // The member initializer runs before the constructor body, so Saved holds the old value
        // and not the 1 set there.
        UBOOL Saved = GLazyLoad;
        FLazyLoadForced() { GLazyLoad = 1; }
        ~FLazyLoadForced() { GLazyLoad = Saved; }
    };

    // Whether an array is in memory: never attached to a package, or loaded
    // from it (a negative saved position).
    UBOOL InMemory(const FLazyLoader& Array)
    {
        return Array.SavedPos <= 0;
    }

    // A section's triangles and vertex range lie inside its index buffer
    // and the vertices that buffer indexes.
    UBOOL SectionsFit(const TArray<FSkelMeshSection>& Sections, const FRawIndexBuffer& Buffer, INT NumVerts)
    {
        for (const FSkelMeshSection& S : Sections)
        {
            // MinIndex and MaxIndex are both inclusive. A section with FirstIndex 6 and TotalFaces
            // 4 needs 6 + 3 * 4 = 18 indices in the buffer. One without faces may carry any
            // MaxIndex that is not below its MinIndex, as it draws nothing.
            if (S.MinIndex > S.MaxIndex || (S.TotalFaces && S.MaxIndex >= NumVerts)
                || (INT)S.FirstIndex + 3 * (INT)S.TotalFaces > Buffer.Indices.Num())
                return 0;
        }
        // The sections only promise a range, so the indices themselves are tested too, including
        // those that no section covers.
        for (const WORD Index : Buffer.Indices)
            if (Index >= NumVerts)
                return 0;
        return 1;
    }

    // Each influence ties a vertex to a bone; both numbers must lie below the counts passed in. An
    // empty array passes.
    UBOOL InfluencesFit(const TArray<FVertInfluence>& Influences, INT NumVerts, INT NumBones)
    {
        for (const FVertInfluence& I : Influences)
            if (I.VertIndex >= NumVerts || I.BoneIndex >= NumBones)
                return 0;
        return 1;
    }

    // Serves both kinds of wedge table: a model's wedges against its Points, and the raw wedges
    // against RawVerts.
    UBOOL WedgesFit(const TArray<FMeshWedge>& Wedges, INT NumVerts)
    {
        for (const FMeshWedge& W : Wedges)
            if (W.iVertex >= NumVerts)
                return 0;
        return 1;
    }

    // Checks one level of detail against itself and against the skeleton's bone count. Arrays that
    // may still be waiting in the package are compared only when both sides are in memory.
    UBOOL ModelFits(const FStaticLODModel& M, INT NumBones)
    {
        // SmoothStreamWedges is tested for a negative value first because it then serves as the
        // vertex count for the smooth sections.
        if (M.SmoothStreamWedges < 0 || !SkinningStreamFits(M, NumBones)
            || !SectionsFit(M.SmoothSections, M.SmoothIndexBuffer, M.SmoothStreamWedges)
            || !SectionsFit(M.RigidSections, M.RigidIndexBuffer, M.RigidVertexStream.Vertices.Num()))
            return 0;
        // Persistent archives do not carry this list, so for a model freshly loaded from a package
        // it is empty and passes.
        for (const WORD Bone : M.ActiveBoneIndices)
            if (Bone >= NumBones)
                return 0;
        const UBOOL bPoints = InMemory(M.Points), bWedges = InMemory(M.Wedges);
        if (InMemory(M.Influences) && bPoints && !InfluencesFit(M.Influences, M.Points.Num(), NumBones))
            return 0;
        if (bWedges && bPoints && !WedgesFit(M.Wedges, M.Points.Num()))
            return 0;
        // A face names its corners by wedge and a wedge names its point, so the faces need the
        // wedge table but not the points.
        if (InMemory(M.Faces) && bWedges)
            for (const FMeshFace& F : M.Faces)
                for (const WORD Wedge : F.iWedge)
                    if (Wedge >= M.Wedges.Num())
                        return 0;
        return 1;
    }
}

/*-----------------------------------------------------------------------------
    Stored records.
-----------------------------------------------------------------------------*/

static FArchive& operator<<(FArchive& Ar, FSkinPoint& P)
{
    return Ar << P.Point << P.Normal;
}

// The field order is the stored layout; moving one field shifts all that are read after it.
static FArchive& operator<<(FArchive& Ar, FSkelMeshSection& S)
{
    Ar << S.MaterialIndex << S.FirstIndex << S.MinIndex << S.MaxIndex << S.TotalVerts << S.MaxInfluences
       << S.ShaderIndex << S.FirstFace << S.TotalFaces;
    // The display list pointer is not stored. A loaded section starts without one, so no stale
    // address is taken for a recorded list.
    if (Ar.IsLoading())
        S.gcnDispList = nullptr;
    return Ar;
}

// Serves loading, saving and the archives that merely visit a model. Only the skinning stream
// differs between loading and saving; the rest goes through the same statements, which keeps both
// directions in step.
FArchive& operator<<(FArchive& Ar, FStaticLODModel& M)
{
    if (Ar.IsLoading())
    {
        Ar << M.SkinningStream;
        // The stream just read is in the compiled layout, so both fields are cleared and PostLoad
        // can patch it.
        M.bStreamPatched = M.StreamBones = 0;
    }
    else if (Ar.IsSaving() && M.bStreamPatched)
    {
        // Files hold the compiled layout only: a loaded model is patched once.
        TArray<DWORD> Compiled;
        // The compiled form is built in a temporary array, and the model in memory keeps its
        // patched stream for drawing.
        CompiledSkinningStream(M, Compiled);
        Ar << Compiled;
    }
    else
        Ar << M.SkinningStream;
    Ar << M.SmoothVerts << M.SmoothStreamWedges << M.SmoothSections << M.RigidSections;
    Ar << M.SmoothIndexBuffer << M.RigidIndexBuffer;
    FSkinVertexStream& Stream = M.RigidVertexStream;
    // Packages hold neither reference; only archives that work on objects in memory see them.
    if (!Ar.IsPersistent())
    {
        SerializeObjectRef(Ar, Stream.AnimMesh);
        SerializeObjectRef(Ar, Stream.MeshInstance);
    }
    Ar << Stream.Revision << Stream.bPartial << Stream.bStreamCallback << Stream.Vertices;
    Ar << M.Influences << M.Wedges << M.Faces << M.Points;
    Ar << M.DisplayFactor << M.LODHysteresis << M.DupVertCount << M.MaxInfluences << M.bUniqueSubset << M.bUseSmoothing;
    if (!Ar.IsPersistent())
        Ar << M.ActiveBoneIndices;
    // Older archives have no such array at this place. Reading it regardless would consume the
    // bytes of whatever follows.
    if (Ar.LicenseeVer() >= LVER_SkelLodModelUVW2s)
        Ar << M.UVW2s;
    return Ar;
}

// Sums the record itself and the elements its arrays hold, by Num() and not by reserved room. An
// array added to the model needs a term here, or CountMem will miss it.
INT FStaticLODModel::iGetCountMem_UObjExcluded() const
{
    size_t Bytes = sizeof(FStaticLODModel);
    Bytes += (size_t)SkinningStream.Num() * sizeof(DWORD) + (size_t)SmoothVerts.Num() * sizeof(FSkinPoint);
    Bytes += (size_t)UVW2s.Num() * sizeof(DWORD);
    Bytes += (size_t)(SmoothSections.Num() + RigidSections.Num()) * sizeof(FSkelMeshSection);
    // Indices are WORDs of two bytes: 300 smooth and 60 rigid indices add 720 bytes.
    Bytes += (size_t)(SmoothIndexBuffer.Indices.Num() + RigidIndexBuffer.Indices.Num()) * sizeof(WORD);
    Bytes += (size_t)RigidVertexStream.Vertices.Num() * sizeof(FAnimMeshVertex);
    Bytes += (size_t)ActiveBoneIndices.Num() * sizeof(WORD);
    Bytes += (size_t)Influences.Num() * sizeof(FVertInfluence) + (size_t)Wedges.Num() * sizeof(FMeshWedge);
    Bytes += (size_t)Faces.Num() * sizeof(FMeshFace) + (size_t)Points.Num() * sizeof(FVector);
    return (INT)Bytes;
}

/*-----------------------------------------------------------------------------
    Vertex streams.
-----------------------------------------------------------------------------*/

// An instance's skin stream is filled at draw time by the instance's skinning
// callback; any other stream hands out its own vertices.
INT FSkinVertexStream::GetSize()
{
    // GetStreamData makes the same test. The two must agree, because a buffer sized for one source
    // would otherwise be filled from the other.
    if (bStreamCallback && MeshInstance)
        return MeshInstance->ActiveVertStreamSize() * (INT)sizeof(FAnimMeshVertex);
    return Vertices.Num() * (INT)sizeof(FAnimMeshVertex);
}

INT FSkinVertexStream::GetComponents(FVertexComponent* Out)
{
    return AnimMeshVertexComponents(Out);
}

void FSkinVertexStream::GetStreamData(void* Dest)
{
    // The instance writes the skinned vertices straight into Dest, which must have the room
    // GetSize reported.
    if (bStreamCallback && MeshInstance)
        return MeshInstance->MeshSkinVertsCallback(Dest);
    // An empty array may have no memory at all, so nothing is copied from it.
    if (Vertices.Num())
        appMemcpy(Dest, Vertices.GetData(), (size_t)Vertices.Num() * sizeof(FAnimMeshVertex));
}

// A display list recorded before the skin is posed asks while the stream is still empty:
// the address is taken without indexing the empty array.
void FSkinVertexStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = Vertices.GetData() + FirstVertex;
}

// Describes one vertex to the renderer and returns the number of entries filled in. The order and
// types must match the vertex records, since GetStreamData copies them as raw bytes. Out needs
// room for four entries.
INT FLitSpriteVertexStream::GetComponents(FVertexComponent* Out)
{
    Out[0] = { CT_Float3, FVF_Position };
    Out[1] = { CT_Float3, FVF_Normal };
    Out[2] = { CT_Color, FVF_Diffuse };
    Out[3] = { CT_Float2, FVF_TexCoord0 };
    return 4;
}

void FLitSpriteVertexStream::GetStreamData(void* Dest)
{
    // sizeof covers the whole stream only while Vertices is an array inside the object; with a
    // pointer it would give the pointer's size.
    appMemcpy(Dest, Vertices, sizeof(Vertices));
}

// Hands out an address inside the stream and not a copy, so it is good only as long as the stream
// itself lives.
void FLitSpriteVertexStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = &Vertices[FirstVertex];
}

/*-----------------------------------------------------------------------------
    USkeletalMesh.
-----------------------------------------------------------------------------*/

static USkeletalMeshInstance* SkeletalInstanceFor(USkeletalMesh* Mesh, const AActor* Owner)
{
    // Either step can fail: there may be no instance, or one that is not skeletal. Both give null,
    // and the callers fall back on the mesh's own bounds.
    UMeshInstance* const Instance = Mesh->MeshGetInstance(Owner);
    return Instance ? Instance->GetUSkeletalMeshInstance() : nullptr;
}

UClass* USkeletalMesh::MeshGetInstanceClass()
{
    return USkeletalMeshInstance::StaticClass();
}

// The answer is the actor's instance's. An instance of another class would
// hand the question straight back to the mesh, so the mesh answers it then.
FBox USkeletalMesh::GetRenderBoundingBox(const AActor* Owner)
{
    USkeletalMeshInstance* const Instance = SkeletalInstanceFor(this, Owner);
    return Instance ? Instance->GetRenderBoundingBox(Owner) : BoundingBox;
}

FSphere USkeletalMesh::GetRenderBoundingSphere(const AActor* Owner)
{
    USkeletalMeshInstance* const Instance = SkeletalInstanceFor(this, Owner);
    return Instance ? Instance->GetRenderBoundingSphere(Owner) : BoundingSphere;
}

// One method serves loading, saving and in-memory archives. The order of the statements is the
// file format, so a new field needs a version test of its own and a value for older files.
void USkeletalMesh::Serialize(FArchive& Ar)
{
    // The base goes first: InternalVersion, which picks the branch further down, is not read by
    // this method itself.
    ULodMesh::Serialize(Ar);
    Ar << Points << RefSkeleton;
    SerializeObjectRef(Ar, DefaultAnim);
    Ar << SkeletalDepth << MultiBlends << Weights << TagAliases << TagNames << TagCoords;
    if (Ar.LicenseeVer() >= LVER_SkelMeshTagScales)
        Ar << TagScales;
    else if (Ar.IsLoading())
    {
        // Older files have no scales. One unit scale is made for each tag coordinate, so three
        // coordinates give three scales and the equal counts that HasValidIndices demands.
        TagScales.Empty();
        for (INT i = 0; i < TagCoords.Num(); i++)
            TagScales.AddItem(FVector(1.f, 1.f, 1.f));
    }

    if (InternalVersion < SKELMESH_FirstLodModelVersion)
    {
        // The legacy sections are rebuilt from the raw mesh after loading.
        TArray<FLODMeshSection> Smooth, Rigid;
        TArray<WORD> Triangles;
        // When loading, the three arrays are read only to move the archive past them, and are
        // dropped at the end of the block.
        Ar << Smooth << Rigid << Triangles;
    }
    else
    {
        // Lasts to the end of this block, so it covers the models' arrays and the raw arrays after
        // them.
        const FLazyLoadForced Lazy;
        // The pop below must match this push. The code between them reports failure through the
        // archive and does not return early.
        GMalloc->PushMemblock(SMemBlock::FastMem);
        if (Ar.IsLoading())
        {
            FCompactIndex Count;
            Ar << Count;
            LODModels.Empty();
            // The count comes from the file and is checked before memory is taken for it: a count
            // of 1000 would need at least 75000 stored bytes. A count that does not fit marks the
            // archive bad and leaves LODModels empty.
            if (Ar.CountFits(Count.Value, LODMODEL_MinStoredBytes))
            {
                // Sized first: a loaded model's lazy arrays are known to the archive by address.
                LODModels.Empty(Count.Value);
                for (INT i = 0; i < Count.Value && !Ar.IsError(); i++)
                {
                    // Add only makes room, so the model is constructed in place before the archive
                    // reads into its arrays.
                    new(&LODModels(LODModels.Add())) FStaticLODModel();
                    Ar << LODModels(i);
                }
            }
            else
                Ar.SetError();
        }
        else
        {
            // Writes what the loading branch expects: a compact count, then the models one after
            // another.
            FCompactIndex Count(LODModels.Num());
            Ar << Count;
            for (FStaticLODModel& Model : LODModels)
                Ar << Model;
        }
        Ar.CountBytes((size_t)LODModels.Num() * sizeof(FStaticLODModel), (size_t)LODModels.Num() * sizeof(FStaticLODModel));
        GMalloc->PopMemblock();

        SerializeObjectRef(Ar, DefaultRefMesh);
        Ar << RawVerts << RawWedges << RawFaces << RawInfluences << RawCollapseWedges << RawFaceLevel;
        if (Ar.LicenseeVer() >= LVER_SkelMeshUVW2s)
            Ar << RawUVW2s;
    }

    // Working data that packages do not hold. The number of LOD chunks is not written either, so
    // reader and writer must have the same number.
    if (!Ar.IsPersistent())
    {
        Ar << InfluenceIndex;
        for (FMeshLODChunk& Chunk : LODChunks)
            Ar << Chunk.LODFactor << Chunk.IndexBuffer << Chunk.Sections;
        Ar << RefBasesInverse;
    }
    Ar << Reserved;
    SerializeObjectRef(Ar, KPhysicsProps);
    Ar << BoneCollisionSpheres << BoneCollisionBoxes << BoneCollisionBoxModels;
    if (Ar.Ver() >= VER_SkelMeshCollisionStaticMesh)
        SerializeObjectRef(Ar, CollisionStaticMesh);
    if (Ar.LicenseeVer() >= LVER_SkelMeshDate)
    {
        // The date is reached through accessors, so it passes through local copies. When saving,
        // SetDate just puts the same values back.
        BYTE Day = (BYTE)GetDay(), Month = (BYTE)GetMonth(), Year = (BYTE)GetYear();
        Ar << Day << Month << Year;
        SetDate(Day, Month, Year);
    }
    else if (Ar.IsLoading())
        SetDate(0, 0, 0);
    if (Ar.LicenseeVer() >= LVER_SkelMeshUVW2s)
        Ar << UVW2s;

    // Runs last because the checks compare tables read at different points above. An archive
    // already in error is not examined, as its tables may be incomplete.
    if (Ar.IsLoading() && !Ar.IsError() && !HasValidIndices())
        Ar.SetError();
}

// Returns 0 at the first index that points outside its table. Later code can then index these
// tables without testing again, apart from lazy arrays that were not in memory at the time.
UBOOL USkeletalMesh::HasValidIndices() const
{
    const INT NumBones = RefSkeleton.Num();
    // A parent comes before its child; the root and run-time bones are their own parents.
    for (INT i = 0; i < NumBones; i++)
    {
        // Bone 5 may name bones 0 to 5 as its parent but not 6. One forward pass over the skeleton
        // therefore meets a parent before its children.
        const INT Parent = RefSkeleton(i).ParentIndex;
        if (Parent < 0 || Parent > i)
            return 0;
    }
    // Tag i is described by entry i of each table.
    if (TagNames.Num() != TagAliases.Num() || TagCoords.Num() != TagAliases.Num() || TagScales.Num() != TagCoords.Num())
        return 0;
    for (const FStaticLODModel& Model : LODModels)
        if (!ModelFits(Model, NumBones))
            return 0;
    // The raw tables may still be in the package, so each pair is compared only when both are
    // loaded.
    const UBOOL bVerts = InMemory(RawVerts), bWedges = InMemory(RawWedges);
    if (bVerts && bWedges && !WedgesFit(RawWedges, RawVerts.Num()))
        return 0;
    if (bVerts && InMemory(RawInfluences) && !InfluencesFit(RawInfluences, RawVerts.Num(), NumBones))
        return 0;
    if (bWedges && InMemory(RawFaces))
        for (const VTriangle& T : RawFaces)
            for (const WORD Wedge : T.WedgeIndex)
                if (Wedge >= RawWedges.Num())
                    return 0;
    return 1;
}

// The order matters: the raw mesh is rebuilt first, then missing models are generated, and the
// patch comes last so that it reaches loaded and generated models alike.
void USkeletalMesh::PostLoad()
{
    ULodMesh::PostLoad();
    if (InternalVersion < SKELMESH_FirstLodModelVersion)
        ReconstructRawMesh();
    // Also reached by legacy meshes, for which Serialize reads no models.
    if (!LODModels.Num())
    {
        struct FLodSetting
        {
            FLOAT Reduction, Display;
            INT   MaxInfluences;
        };
        // One row for each level, most detailed first. Level 1, for example, is generated with
        // reduction 0.7, display factor 0.5 and one influence per vertex; only level 0 gets four.
        static const FLodSetting Settings[] = { { 1.0f, 1.0f, 4 }, { 0.7f, 0.5f, 1 }, { 0.35f, 0.3f, 1 }, { 0.1f, 0.17f, 1 } };
        for (INT Lod = 0; Lod < (INT)ARRAY_COUNT(Settings); Lod++)
            GenerateLodModel(Lod, Settings[Lod].Reduction, Settings[Lod].Display, Settings[Lod].MaxInfluences, 0);
    }
    for (FStaticLODModel& Model : LODModels)
        PatchSkinningStream(Model);
}

void USkeletalMesh::PatchSkinningStream(FStaticLODModel& Model)
{
    PatchSkinningStream_GCN(&Model);
}

void USkeletalMesh::Destroy()
{
    // Comes first, while the mesh's sections and models still exist.
    DestroySkeletalDisplayLists(this);
    // The box models and the physics settings are references a package
    // stored: other meshes may share them, and nothing says they are objects
    // of their class or objects at all. The mesh lets go of them; the
    // collector frees them once nothing else refers to them.
    BoneCollisionBoxModels.Empty();
    KPhysicsProps = nullptr;
    UObject::Destroy();
}

// Adds the object, its arrays and its models between BeginUObject and EndUObject, which must stay
// paired. A new array member needs a line here.
void USkeletalMesh::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "SkeletalMesh");
    ULodMesh::CountMem(Count);
    // The base has counted its own part, so only the difference is added: with sizes of 500 and
    // 200 bytes that would be 300.
    Count.Add(sizeof(USkeletalMesh) - sizeof(ULodMesh));
    CountArray(Count, RawVerts);
    CountArray(Count, RawNormals);
    CountArray(Count, RawWedges);
    CountArray(Count, RawFaces);
    CountArray(Count, RawInfluences);
    CountArray(Count, RawCollapseWedges);
    CountArray(Count, RawFaceLevel);
    CountArray(Count, RawUVW2s);
    CountArray(Count, RefSkeleton);
    CountArray(Count, Points);
    CountArray(Count, MultiBlends);
    CountArray(Count, Weights);
    CountArray(Count, RefBasesInverse);
    CountArray(Count, InfluenceIndex);
    CountArray(Count, TagAliases);
    CountArray(Count, TagNames);
    CountArray(Count, TagCoords);
    CountArray(Count, TagScales);
    CountArray(Count, BoneCollisionSpheres);
    CountArray(Count, BoneCollisionBoxes);
    CountArray(Count, BoneCollisionBoxModels);
    CountArray(Count, UVW2s);
    // The chunks' own records are not added here, only the memory their arrays hold outside them.
    for (const FMeshLODChunk& Chunk : LODChunks)
    {
        CountArray(Count, Chunk.IndexBuffer.Indices);
        CountArray(Count, Chunk.Sections);
    }
    // Each model's figure already includes its own record, so LODModels is not passed to
    // CountArray as well; that would count the records twice.
    for (const FStaticLODModel& Model : LODModels)
        Count.Add((size_t)Model.iGetCountMem_UObjExcluded());
    Count.EndUObject(false);
}
