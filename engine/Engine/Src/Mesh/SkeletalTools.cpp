/*=============================================================================
    SkeletalTools.cpp: what a skeletal mesh does while it finishes loading:
    level-of-detail models made from the raw arrays, the oldest format
    turned into raw arrays, face order for vertex reuse, bounds and the
    memory count.

    Raw arrays left in the package were not checked by the loader; they
    are checked here, once loaded, before anything indexes with them.
=============================================================================*/
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"
#include "SkinningStream.h"

namespace
{
    // Levels 0 to 8 are accepted, since GenerateLodModel turns away only those above MaxLodLevel.
    enum
    {
        MaxLodLevel = 8,
        OldBlendLists = 7,      // points influenced by 1 .. 7 bones
    };
    // A stored weight of 65535 becomes 1 and 32768 about 0.5.
    const FLOAT OldWeightScale = 1.5259022e-05f;    // 1 / 65535

    template<class T> void CopyArray(TArray<T>& To, const TArray<T>& From)
    {
        To = From;
    }

    // Loaded, and no longer known to the archive by its address: the
    // model holding it may move when the list of models grows.
    void Settle(FLazyLoader& Array)
    {
        // Loading comes first, while the array still has its archive to read from.
        Array.Load();
        if (Array.SavedAr)
            Array.SavedAr->DetachLazyLoader(&Array);
    }

    // The lazily loaded arrays of one model. GenerateLodModel settles every existing model this
    // way before it lets the list grow.
    void SettleModel(FStaticLODModel& M)
    {
        Settle(M.Influences);
        Settle(M.Wedges);
        Settle(M.Faces);
        Settle(M.Points);
    }

    void LoadRawArrays(USkeletalMesh* Mesh)
    {
        Mesh->RawVerts.Load();
        Mesh->RawNormals.Load();
        Mesh->RawWedges.Load();
        Mesh->RawFaces.Load();
        Mesh->RawInfluences.Load();
        Mesh->RawCollapseWedges.Load();
        Mesh->RawFaceLevel.Load();
        Mesh->RawUVW2s.Load();
    }

    // Follows each link between the raw tables: wedge to vertex, face to wedge, influence to
    // vertex. With 100 vertices, index 99 passes and 100 fails. The collapse table is not checked
    // here, because CollapseWedge bounds its entries as it reads them.
    UBOOL RawArraysFit(const USkeletalMesh* Mesh)
    {
        for (const FMeshWedge& W : Mesh->RawWedges)
            if (W.iVertex >= Mesh->RawVerts.Num())
                return 0;
        for (const VTriangle& T : Mesh->RawFaces)
            for (const WORD Wedge : T.WedgeIndex)
                if (Wedge >= Mesh->RawWedges.Num())
                    return 0;
        for (const FVertInfluence& I : Mesh->RawInfluences)
            if (I.VertIndex >= Mesh->RawVerts.Num())
                return 0;
        return 1;
    }

    // A wedge followed down the collapse table until its vertex is below
    // Target. Entries outside the tables count as wedge 0; a chain longer
    // than the table is a cycle and stops where it is.
    INT CollapseWedge(const USkeletalMesh* Mesh, INT Wedge, INT Target)
    {
        // Wedge must already be inside RawWedges. With Target 50, wedge 9 on vertex 80 whose entry
        // is 4 moves to wedge 4; if that lies on vertex 30, 4 is the result. Wedge 0 ends the walk
        // wherever its vertex is.
        for (INT Steps = 0; Wedge && Mesh->RawWedges(Wedge).iVertex >= Target; Steps++)
        {
            if (Steps > Mesh->RawCollapseWedges.Num())
                break;
            const INT Next = Wedge < Mesh->RawCollapseWedges.Num() ? Mesh->RawCollapseWedges(Wedge) : 0;
            Wedge = Next < Mesh->RawWedges.Num() ? Next : 0;
        }
        return Wedge;
    }

    void ReducedFaces(const USkeletalMesh* Mesh, FLOAT ReductionFactor, TArray<FMeshFace>& Faces)
    {
        // Without a collapse table nothing can be reduced, so the level gets no faces.
        if (!Mesh->RawCollapseWedges.Num())
            return;
        const INT NumVerts = Mesh->RawVerts.Num();
        // The vertex count to reduce to. For 1000 vertices and LODMinVerts 300, a factor of 0.25
        // gives 300 and 0.5 gives 500; a mesh of 200 vertices stays at 200.
        const INT Target = Min(NumVerts, appTrunc(Max((FLOAT)Mesh->LODMinVerts, ReductionFactor * NumVerts)));
        for (INT f = 0; f < Mesh->RawFaces.Num(); f++)
        {
            // A face is kept while its level is no higher than Target: at 300, level 300 stays and
            // 301 goes. Faces with no stored level are dropped.
            if (f >= Mesh->RawFaceLevel.Num() || Mesh->RawFaceLevel(f) > Target)
                continue;
            const VTriangle& T = Mesh->RawFaces(f);
            FMeshFace Face = { { 0, 0, 0 }, T.MatIndex };
            for (INT i = 0; i < 3; i++)
                Face.iWedge[i] = (WORD)CollapseWedge(Mesh, T.WedgeIndex[i], Target);
            // Corners that collapsed onto the same wedge leave no area to draw.
            if (Face.iWedge[0] != Face.iWedge[1] && Face.iWedge[1] != Face.iWedge[2] && Face.iWedge[0] != Face.iWedge[2])
                Faces.AddItem(Face);
        }
    }

    // How well Face follows Current. Current's wedges are already marked used, so a shared edge
    // gives 2 x 16 + 2 x 3 = 38, and a single shared wedge gives 19, still above the 9 of three
    // wedges used earlier. WedgeUsed must cover each wedge of Face.
    INT FaceScore(const FMeshFace& Face, const FMeshFace& Current, const TArray<BYTE>& WedgeUsed)
    {
        if (Face.MeshMaterialIndex != Current.MeshMaterialIndex)
            return 0;
        INT Score = 0;
        for (const WORD Wedge : Face.iWedge)
        {
            for (const WORD Other : Current.iWedge)
                Score += Wedge == Other ? 16 : 0;
            Score += WedgeUsed(Wedge) ? 3 : 0;
        }
        return Score;
    }

    // The influences of the oldest format's blend lists: list k names the
    // points of k + 1 bones, their weights k + 1 apart from the list's base.
    void ReconstructInfluences(USkeletalMesh* Mesh)
    {
        const INT NumBones = Mesh->RefSkeleton.Num();
        for (INT k = 0; k < Min(Mesh->MultiBlends.Num(), (INT)OldBlendLists); k++)
        {
            const VWeightIndex& List = Mesh->MultiBlends(k);
            for (INT j = 0; j < List.IndexList.Num(); j++)
            {
                const WORD Point = List.IndexList(j);
                for (INT m = 0; m <= k; m++)
                {
                    // With k = 1 and a base of 10, point j = 3 has its two weights at 16 and 17.
                    const INT At = List.BaseValue + j * (k + 1) + m;
                    if (At < 0 || At >= Mesh->Weights.Num() || Point >= Mesh->Points.Num())
                        continue;       // a weight or point the old tables do not hold
                    const VBoneInfluence& Old = Mesh->Weights(At);
                    // A point of one bone gets full weight, whatever was stored.
                    FVertInfluence New = { k ? Old.FirstWord * OldWeightScale : 1.f, Point, Old.SecondWord };
                    // A bone the skeleton does not have becomes bone 0 with no weight, so the
                    // entry keeps its place but moves nothing. The other weights are not rescaled.
                    if (Old.SecondWord >= NumBones)
                        New = { 0.f, Point, 0 };
                    Mesh->RawInfluences.AddItem(New);
                }
            }
        }
    }
}

/*-----------------------------------------------------------------------------
    Models.
-----------------------------------------------------------------------------*/

void LODModelErase(FStaticLODModel* M)
{
    // Leaves a model that SkinnableModel refuses, having neither a stream nor the patched flag,
    // until it is built again.
    M->SkinningStream.Empty();
    M->SmoothVerts.Empty();
    M->UVW2s.Empty();
    M->SmoothSections.Empty();
    M->RigidSections.Empty();
    M->SmoothIndexBuffer.Indices.Empty();
    M->RigidIndexBuffer.Indices.Empty();
    M->RigidVertexStream.Vertices.Empty();
    M->ActiveBoneIndices.Empty();
    M->Influences.Empty();
    M->Wedges.Empty();
    M->Faces.Empty();
    M->Points.Empty();
    M->SmoothStreamWedges = 0;      // no stream, so no wedges it describes
    M->DisplayFactor = M->LODHysteresis = 0.f;
    M->DupVertCount = M->MaxInfluences = M->bUniqueSubset = M->bUseSmoothing = 0;
    M->bStreamPatched = M->StreamBones = 0;
}

// Greedy ordering: starts at face 0 and keeps appending the unchosen face that scores best against
// the last one. Every pick scans all faces, so the time grows with the square of their number:
// 10,000 faces take about 50 million scores.
void CoherenceFaceSort(FStaticLODModel* M)
{
    const INT NumFaces = M->Faces.Num();
    // Wedge numbers index WedgeUsed below, so one out of range leaves the order as it was.
    for (const FMeshFace& F : M->Faces)
        for (const WORD Wedge : F.iWedge)
            if (Wedge >= M->Wedges.Num())
                return;
    // Face 0 goes first in any case, so two faces have only one possible order.
    if (NumFaces < 3)
        return;
    TArray<BYTE> WedgeUsed, Chosen;
    WedgeUsed.AddZeroed(M->Wedges.Num());
    Chosen.AddZeroed(NumFaces);
    TArray<FMeshFace> Sorted;
    Sorted.Empty(NumFaces);
    for (INT Pick = 0; Sorted.Num() < NumFaces;)
    {
        Chosen(Pick) = 1;
        Sorted.AddItem(M->Faces(Pick));
        for (const WORD Wedge : M->Faces(Pick).iWedge)
            WedgeUsed(Wedge) = 1;
        const FMeshFace Current = M->Faces(Pick);
        // Starting at -1 lets a face that scores 0 be picked, so each round finds one while any is
        // left. Ties go to the lowest index. After the last face no pick is made and the full list
        // ends the loop.
        INT Best = -1;
        for (INT f = 0; f < NumFaces; f++)
        {
            if (Chosen(f))
                continue;
            const INT Score = FaceScore(M->Faces(f), Current, WedgeUsed);
            if (Best < 0 || Score > Best)
                Best = Score, Pick = f;
        }
    }
    CopyArray<FMeshFace>(M->Faces, Sorted);
}

// Builds, replaces or removes one level from the raw arrays: a factor of 0 removes it, exactly 1
// takes the faces as they are, and any other value goes through the collapse table.
void USkeletalMesh::GenerateLodModel(INT LodLevel, FLOAT ReductionFactor, FLOAT DisplayFactor, INT MaxInfluences,
                                     INT bSlowTaskAllowed)
{
    if (LodLevel < 0 || LodLevel > MaxLodLevel)
        return;
    LoadRawArrays(this);
    RawNormals.Empty();
    if (ReductionFactor == 0.f)
    {
        // Only the last level can be removed, so no other level changes its number. Of three
        // levels, 2 is removed, while a request for 1 changes nothing.
        if (LodLevel == LODModels.Num() - 1)
            LODModels.Remove(LodLevel);
        return;
    }
    for (FStaticLODModel& Existing : LODModels)
        SettleModel(Existing);
    // Levels skipped on the way are created empty: asking for level 3 of an empty list makes 0 to
    // 3. Add only reserves the space, so each model is constructed in place.
    while (LODModels.Num() <= LodLevel)
        new(&LODModels(LODModels.Add())) FStaticLODModel();
    // Taken only once the list has stopped growing, as growth could move the model.
    FStaticLODModel& M = LODModels(LodLevel);
    LODModelErase(&M);
    M.DisplayFactor = DisplayFactor;
    // Checked after the erase, so a failed rebuild leaves an empty level and not the previous one.
    if (!RawArraysFit(this))
    {
        GWarn->Logf("SkeletalMesh %s: its raw arrays point past their tables; level %i stays empty", GetName(), LodLevel);
        return;
    }

    if (ReductionFactor == 1.f)
        for (const VTriangle& T : RawFaces)
            M.Faces.AddItem(FMeshFace{ { T.WedgeIndex[0], T.WedgeIndex[1], T.WedgeIndex[2] }, T.MatIndex });
    else
        ReducedFaces(this, ReductionFactor, M.Faces);
    // Reduction removes faces only: every vertex stays.
    CopyArray<FMeshWedge>(M.Wedges, RawWedges);
    CopyArray<FVector>(M.Points, RawVerts);
    CopyArray<FVertInfluence>(M.Influences, RawInfluences);
    CopyArray<DWORD>(M.UVW2s, RawUVW2s);
    M.LODHysteresis = 0.02f;
    // Requests of 0 or less count as 1.
    M.MaxInfluences = Clamp(MaxInfluences, 1, (INT)SKIN_MaxInfluences);
    // The sort is the slow step, hence the flag. It runs before the stream is made, so the stream
    // is built from the final face order.
    if (bSlowTaskAllowed)
        CoherenceFaceSort(&M);
    CreateSkinningStream(&M, this);
}

void USkeletalMesh::ReconstructRawMesh()
{
    // Loaded before being emptied, so that no load is still pending once the arrays are rebuilt.
    LoadRawArrays(this);
    RawVerts.Empty();
    RawNormals.Empty();
    RawWedges.Empty();
    RawFaces.Empty();
    RawInfluences.Empty();
    RawCollapseWedges.Empty();
    RawFaceLevel.Empty();
    RawUVW2s.Empty();

    // Appends to RawInfluences, so that must be empty by now, and reads MultiBlends, Weights and
    // Points, so those must not be emptied yet.
    ReconstructInfluences(this);
    // Only the low byte of the material index is kept: 258 becomes 2.
    for (const FMeshFace& F : Faces)
        RawFaces.AddItem(VTriangle{ { F.iWedge[0], F.iWedge[1], F.iWedge[2] }, (BYTE)(F.MeshMaterialIndex & 0xFF), 0, 1 });
    CopyArray<FMeshWedge>(RawWedges, Wedges);
    CopyArray<FVector>(RawVerts, Points);
    CopyArray<WORD>(RawCollapseWedges, CollapseWedgeThus);
    CopyArray<WORD>(RawFaceLevel, FaceLevel);
    CopyArray<DWORD>(RawUVW2s, UVW2s);

    // The old tables are given up once copied. A second call would find them empty and leave the
    // raw arrays empty too.
    Faces.Empty();
    Wedges.Empty();
    Points.Empty();
    CollapseWedgeThus.Empty();
    FaceLevel.Empty();
    MultiBlends.Empty();
    Weights.Empty();
    InfluenceIndex.Empty();
    UVW2s.Empty();
}

/*-----------------------------------------------------------------------------
    Bounds and memory.
-----------------------------------------------------------------------------*/

void USkeletalMeshInstance::MeshBuildBounds()
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh)
        return;
    GWarn->StatusUpdatef(0, 0, "%s", "Bounding skeletal mesh");
    Mesh->RawVerts.Load();
    FBox Box(Mesh->RawVerts.GetData(), Mesh->RawVerts.Num());
    FSphere Sphere(Mesh->RawVerts.GetData(), Mesh->RawVerts.Num());
    // Feet sink a little below the lowest vertex; the sphere allows for poses.
    const FLOAT CentreZ = 0.5f * (Box.Min.Z + Box.Max.Z);
    // Lowers the floor by a tenth of the half height: a box from 0 to 100 has its centre at 50 and
    // now starts at -5. The sphere was built from the vertices, so this does not affect it.
    Box.Min.Z += 0.1f * (Box.Min.Z - CentreZ);
    Sphere.W *= 1.4f;
    // Stored on the mesh, so every instance of it shares these bounds.
    Mesh->BoundingBox = Box;
    Mesh->BoundingSphere = Sphere;
}

// Counts elements in use, not spare capacity or memory that elements own elsewhere. Unless
// bLoadedOnly is set, the lazy arrays are loaded to be counted, so asking can itself raise memory
// use.
INT USkeletalMesh::MemFootprint(INT bLoadedOnly)
{
    size_t Bytes = sizeof(USkeletalMesh);
    // The element inside sizeof is never evaluated, so an empty array is fine here.
    auto Add = [&Bytes](const auto& Array) { Bytes += (size_t)Array.Num() * sizeof(Array(0)); };
    if (!bLoadedOnly)
    {
        LoadRawArrays(this);
        Add(RawVerts), Add(RawNormals), Add(RawWedges), Add(RawFaces), Add(RawInfluences);
        Add(RawCollapseWedges), Add(RawFaceLevel), Add(RawUVW2s);
        for (FStaticLODModel& M : LODModels)
        {
            M.Influences.Load(), M.Wedges.Load(), M.Faces.Load(), M.Points.Load();
            Add(M.Influences), Add(M.Wedges), Add(M.Faces), Add(M.Points);
        }
    }
    for (const FStaticLODModel& M : LODModels)
    {
        Bytes += sizeof(FStaticLODModel);
        Add(M.SkinningStream), Add(M.SmoothVerts), Add(M.UVW2s), Add(M.SmoothSections), Add(M.RigidSections);
        Add(M.SmoothIndexBuffer.Indices), Add(M.RigidIndexBuffer.Indices), Add(M.RigidVertexStream.Vertices);
        Add(M.ActiveBoneIndices);
    }
    Add(RefSkeleton), Add(RefBasesInverse), Add(TagAliases), Add(TagNames), Add(TagCoords), Add(TagScales);
    return (INT)Bytes;
}
