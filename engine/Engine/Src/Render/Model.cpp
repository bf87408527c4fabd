/*=============================================================================
    Model.cpp: the BSP model's life, its package layout and the checks of
    what it loads, emptying, bounds and shrinking.
=============================================================================*/
#include "BspLayouts.h"
#include "LevelRender.h"
#include "Model.h"
#include "ProjectorLists.h"
#include "StoredLayout.h"

IMPLEMENT_CLASS(UModel)

UModel::UModel()
    : Polys(nullptr)
    , Nodes(this)
    , Verts(this)
    , Vectors(this)
    , Points(this)
    , Surfs(this)
    , RootOutside(1)
    , Linked(0)
    , MoverLink(0)
    , NumSharedSides(4)
    , NumZones(0)
    , NumMergedZones(0)
{
    EmptyModel(1, 0);
}

void UModel::Destroy()
{
    ReleaseProjectors();
    UPrimitive::Destroy();
}

void UModel::ReleaseProjectors()
{
    for (INT i = 0; i < Nodes.Num(); i++)
    {
        TArray<FStaticProjectorInfo*>& List = Nodes(i).Projectors;
        while (List.Num())
        {
            FStaticProjectorInfo::Release(List(List.Num() - 1));
            List.Remove(List.Num() - 1);
        }
    }
}

void UModel::Rename(const char* NewName, UObject* NewOuter)
{
    // The polygons travel with a model they share a package with.
    if (NewOuter && Polys && Polys->GetOuter() == GetOuter())
        Polys->Rename(Polys->GetName(), NewOuter);
    UPrimitive::Rename(NewName, NewOuter);
}

void UModel::Modify()
{
    UPrimitive::Modify();
    if (Polys)
        Polys->Modify();
}

void UModel::Illuminate(AActor* Owner, UBOOL bDynamic)
{
    GError->Logf("Console called UModel::Illuminate!");
}

/*-----------------------------------------------------------------------------
    Package layout.
-----------------------------------------------------------------------------*/

// Gives up on a model whose stored data cannot be walked safely: the model
// keeps nothing of it, and the load is abandoned with the loader's error.
[[noreturn]] static void RejectModel(FArchive& Ar, UModel* Model, const char* Why)
{
    Model->EmptyModel(1, 0);
    Model->NumZones = 0;
    Ar.SetError();
    GWarn->Logf("Model %s: %s", Model->GetName(), Why);
    appThrowf("Model %s: %s", Model->GetName(), Why);
}

void UModel::Serialize(FArchive& Ar)
{
    UPrimitive::Serialize(Ar);
    if (!Ar.IsTrans())
        Ar << Vectors << Points << Nodes << Surfs << Verts;
    Ar << NumSharedSides << NumZones;
    if (Ar.IsLoading() && (NumZones < 0 || NumZones > MODEL_MaxZones))
        RejectModel(Ar, this, "zone count out of range");
    SerializeZones(Ar);
    // Past a read error the bytes no longer line up: nothing more is read.
    if (Ar.IsLoading() && Ar.IsError())
        RejectModel(Ar, this, "stored data cut short");
    Ar << Polys;
    const INT LicenseeVer = Ar.LicenseeVer();
    if (LicenseeVer >= LVER_ModelDroppedFirst && LicenseeVer <= LVER_ModelDroppedLast)
    {
        TArray<DWORD> Dropped;          // data of those versions that nothing reads
        Ar << Dropped;
    }
    if (Ar.Ver() >= VER_ModelMaterialsID)
        Ar << MaterialsID;
    Ar << Bounds << LeafHulls << Leaves << Lights;
    Ar << RootOutside << Linked;
    Ar << Sections;
    SerializeLightMaps(Ar);
    if (!Ar.IsLoading())
        return;
    if (Ar.IsError())
        RejectModel(Ar, this, "stored data cut short");
    FString Error;
    if (!StoredIndicesFit(Error))
        RejectModel(Ar, this, *Error);
    if (Ar.Ver() <= VER_PolyTextureScaled)
        ScaleOldTextureVectors();
}

void UModel::SerializeZones(FArchive& Ar)
{
    const INT LicenseeVer = Ar.LicenseeVer();
    for (INT i = 0; i < NumZones && !Ar.IsError(); i++)
    {
        FZoneProperties& Zone = Zones[i];
        SerializeObjectRef(Ar, Zone.ZoneActor);
        Ar << Zone.Connectivity << Zone.Visibility << Zone.LastRenderTime;
        if (LicenseeVer >= LVER_ZoneIAIndex)
            Ar << Zone.ZoneIAIndex;
        if (LicenseeVer >= LVER_ZoneSoundIndex)
            Ar << Zone.ZoneSoundIndex;
        if (LicenseeVer >= LVER_ZonePortalNodes)
            Ar << Zone.TransitionPortalNodes;
    }
}

void UModel::SerializeLightMaps(FArchive& Ar)
{
    const UBOOL bStaticPages = Ar.LicenseeVer() >= LVER_LightMapTextureStatic;
    Ar << LightMaps;
    // Surfaces lit without bitmaps keep none, whichever way the data goes.
    if (bStaticPages)
        for (INT i = 0; i < LightMaps.Num(); i++)
        {
            const INT iSurf = LightMaps(i).iSurf;
            if (iSurf >= 0 && iSurf < Surfs.Num() && (Surfs(iSurf).PolyFlags & PF_NoLightBitmaps))
                LightMaps(i).Bitmaps.Empty();
        }
    Ar << LightMapTextures;
    if (bStaticPages)
        return;
    // Pages of older files are rebuilt, not kept; nothing may go on naming them.
    LightMapTextures.Empty();
    for (FLightMap& Map : LightMaps)
        Map.iTexture = INDEX_NONE;
    for (FBspSection& Section : Sections)
        Section.iLightMapTexture = INDEX_NONE;
}

// Files of old versions stored texture axes 256 times too long; an axis
// shared by several surfaces is scaled once.
void UModel::ScaleOldTextureVectors()
{
    TArray<BYTE> Scaled;
    Scaled.AddZeroed(Vectors.Num());
    for (INT i = 0; i < Surfs.Num(); i++)
        for (const INT iVector : { Surfs(i).vTextureU, Surfs(i).vTextureV })
        {
            if (Scaled(iVector))
                continue;
            Vectors(iVector) *= 1.f / 256.f;
            Scaled(iVector) = 1;
        }
}

/*-----------------------------------------------------------------------------
    Checks of the stored indices.

    Every index a later walk follows is checked once here; the tree must be
    a tree (no node is reached twice, the root not at all), so walks from
    the root end.
-----------------------------------------------------------------------------*/

static UBOOL InRange(INT Index, INT Count)
{
    return Index >= 0 && Index < Count;
}

static UBOOL NoneOrInRange(INT Index, INT Count)
{
    return Index == INDEX_NONE || InRange(Index, Count);
}

static UBOOL Fail(FString& Error, const char* Table, INT Index)
{
    Error = FString::Printf("%s %i holds an index out of range", Table, Index);
    return 0;
}

// Every node has at most one parent, through a child or a coplanar link,
// and the root has none.
static UBOOL NodeLinksFormATree(const TArray<FBspNode>& Nodes)
{
    TArray<BYTE> Parents;
    Parents.AddZeroed(Nodes.Num());
    for (INT i = 0; i < Nodes.Num(); i++)
        for (const INT Link : { Nodes(i).iBack, Nodes(i).iFront, Nodes(i).iPlane })
        {
            if (Link == INDEX_NONE)
                continue;
            if (!InRange(Link, Nodes.Num()) || Link == 0 || Parents(Link))
                return 0;
            Parents(Link) = 1;
        }
    return 1;
}

// A hull list: plane node indices (bit 0x40000000 flips one), its -1 end,
// then the hull's box as six floats, all inside LeafHulls.
static UBOOL HullListFits(const UModel& M, INT Start)
{
    const TArray<INT>& Entries = M.LeafHulls;
    if (Start < 0)
        return 0;
    for (INT i = Start; i < Entries.Num(); i++)
    {
        if (Entries(i) == INDEX_NONE)
            return i + 6 < Entries.Num();
        if (Entries(i) < 0 || !InRange(Entries(i) & ~0x40000000, M.Nodes.Num()))
            return 0;
    }
    return 0;
}

// What a node names: its polygon's surface and vertices, its collision hull,
// bounds, zones, leaves, light map, and its place in a render section.
static UBOOL NodeFits(const UModel& M, const FBspNode& N)
{
    const INT ZoneCount = Max(M.NumZones, 1);
    const UBOOL bPolygon = N.NumVertices > 0;
    if (bPolygon && (!InRange(N.iSurf, M.Surfs.Num()) || N.iVertPool < 0
                     || N.iVertPool > M.Verts.Num() - N.NumVertices))
        return 0;
    if (!bPolygon && !NoneOrInRange(N.iSurf, M.Surfs.Num()))
        return 0;
    if (N.iCollisionBound != INDEX_NONE && !HullListFits(M, N.iCollisionBound))
        return 0;
    if (!NoneOrInRange(N.iRenderBound, M.Bounds.Num())
        || N.iZone[0] >= ZoneCount || N.iZone[1] >= ZoneCount
        || !NoneOrInRange(N.iLeaf[0], M.Leaves.Num()) || !NoneOrInRange(N.iLeaf[1], M.Leaves.Num())
        || !NoneOrInRange(N.iLightMap, M.LightMaps.Num()) || !NoneOrInRange(N.iSection, M.Sections.Num()))
        return 0;
    return N.iFirstVertex == INDEX_NONE
           || (N.iSection != INDEX_NONE && N.iFirstVertex >= 0
               && N.iFirstVertex <= M.Sections(N.iSection).Vertices.Vertices.Num() - N.NumVertices);
}

// A section's node count sizes the draw lists of every frame, so it must
// hold every node with a polygon that names the section; its vertices are
// drawn through 16-bit indices, below the 0xFFFF that marks none.
static UBOOL SectionFits(const UModel& M, INT iSection, INT NodesNamingIt)
{
    const FBspSection& S = M.Sections(iSection);
    return NoneOrInRange(S.iLightMapTexture, M.LightMapTextures.Num()) && S.NumNodes >= NodesNamingIt
           && S.NumNodes <= M.Nodes.Num() && S.Vertices.Vertices.Num() < 0xFFFF;
}

// The first section that does not fit; INDEX_NONE when all do.
static INT FirstSectionThatFails(const UModel& M)
{
    TArray<INT> Naming;
    Naming.AddZeroed(M.Sections.Num());
    for (const FBspNode& Node : M.Nodes)
        if (Node.iFirstVertex != INDEX_NONE && Node.NumVertices >= 3 && InRange(Node.iSection, M.Sections.Num()))
            Naming(Node.iSection)++;
    for (INT i = 0; i < M.Sections.Num(); i++)
        if (!SectionFits(M, i, Naming(i)))
            return i;
    return INDEX_NONE;
}

UBOOL UModel::StoredIndicesFit(FString& Error) const
{
    const INT ZoneCount = Max(NumZones, 1);
    for (INT i = 0; i < Verts.Num(); i++)
        if (!InRange(Verts(i).pPoint, Points.Num()))
            return Fail(Error, "vertex", i);
    for (INT i = 0; i < Surfs.Num(); i++)
    {
        const FBspSurf& S = Surfs(i);
        if (!InRange(S.pBase, Points.Num()) || !InRange(S.vNormal, Vectors.Num())
            || !InRange(S.vTextureU, Vectors.Num()) || !InRange(S.vTextureV, Vectors.Num()))
            return Fail(Error, "surface", i);
    }
    for (INT i = 0; i < Nodes.Num(); i++)
        if (!NodeFits(*this, Nodes(i)))
            return Fail(Error, "node", i);
    if (!NodeLinksFormATree(Nodes))
        return Fail(Error, "node tree", 0);
    for (INT i = 0; i < Leaves.Num(); i++)
    {
        const FLeaf& L = Leaves(i);
        if (!InRange(L.iZone, ZoneCount) || !NoneOrInRange(L.iPermeating, Lights.Num())
            || !NoneOrInRange(L.iFirstDynLight, Lights.Num()) || !NoneOrInRange(L.iFirstPawnLight, Lights.Num()))
            return Fail(Error, "leaf", i);
    }
    if (const INT iSection = FirstSectionThatFails(*this); iSection != INDEX_NONE)
        return Fail(Error, "section", iSection);
    for (INT i = 0; i < LightMaps.Num(); i++)
    {
        const FLightMap& M = LightMaps(i);
        // A light map is a rectangle inside its 128 x 128 page.
        if (!NoneOrInRange(M.iTexture, LightMapTextures.Num()) || !NoneOrInRange(M.iSurf, Surfs.Num())
            || M.OffsetX < 0 || M.OffsetY < 0 || M.SizeX < 0 || M.SizeY < 0
            || M.OffsetX > LIGHTMAP_PageSize - M.SizeX || M.OffsetY > LIGHTMAP_PageSize - M.SizeY)
            return Fail(Error, "light map", i);
    }
    for (INT i = 0; i < LightMapTextures.Num(); i++)
        for (const INT iMap : LightMapTextures(i).LightMaps)
            if (!InRange(iMap, LightMaps.Num()))
                return Fail(Error, "light-map page", i);
    for (INT i = 0; i < NumZones; i++)
        for (const INT iNode : Zones[i].TransitionPortalNodes)
            if (!InRange(iNode, Nodes.Num()))
                return Fail(Error, "zone", i);
    return 1;
}

/*-----------------------------------------------------------------------------
    After loading.
-----------------------------------------------------------------------------*/

void UModel::PostLoad()
{
    const size_t Bytes = (size_t)Surfs.Num() * sizeof(INT);
    INT* const Counts = Surfs.Num() ? (INT*)appMalloc(Bytes, "UModel::PostLoad") : nullptr;
    if (Surfs.Num() && !Counts)
        appMallocFailureMessage(Bytes, "UModel::PostLoad", "Malloc");     // the surfaces keep no node lists
    if (Counts)
    {
        for (INT i = 0; i < Surfs.Num(); i++)
            Counts[i] = 0;
        for (INT i = 0; i < Nodes.Num(); i++)
            if (InRange(Nodes(i).iSurf, Surfs.Num()))
                Counts[Nodes(i).iSurf]++;
        for (INT i = 0; i < Surfs.Num(); i++)
            Surfs(i).Nodes.Empty(Counts[i]);
        for (INT i = 0; i < Nodes.Num(); i++)
            if (InRange(Nodes(i).iSurf, Surfs.Num()))
                Surfs(Nodes(i).iSurf).Nodes.AddItem(i);
        appFree(Counts);
    }
    UPrimitive::PostLoad();
}

/*-----------------------------------------------------------------------------
    Emptying, bounds, shrinking, memory.
-----------------------------------------------------------------------------*/

void UModel::EmptyModel(INT EmptySurfInfo, INT EmptyPolys)
{
    ReleaseProjectors();
    Nodes.Empty();
    Bounds.Empty();
    LeafHulls.Empty();
    Leaves.Empty();
    Verts.Empty();
    Lights.Empty();
    LightMaps.Empty();
    DynamicLightMaps.Empty();
    LightMapTextures.Empty();
    Sections.Empty();
    if (EmptySurfInfo)
    {
        Vectors.Empty();
        Points.Empty();
        Surfs.Empty();
    }
    if (EmptyPolys)
    {
        MaterialsID.Empty();
        Polys = ConstructObject<UPolys>(UPolys::StaticClass(), GetOuter(), NAME_None, ObjectFlags_Transactional);
    }
    NumSharedSides = 4;
    NumZones = 0;
    for (INT i = 0; i < MODEL_MaxZones; i++)
    {
        Zones[i].ZoneActor = nullptr;
        Zones[i].Connectivity = (QWORD)1 << i;
        Zones[i].Visibility = ~(QWORD)0;
        Zones[i].TransitionPortalNodes.Empty();
    }
}

void UModel::BuildBound()
{
    if (!Polys || !Polys->Element.Num())
    {
        BoundingBox = FBox(0);
        return;
    }
    TArray<FVector> Corners;
    for (const FPoly& Poly : Polys->Element)
        for (INT i = 0; i < Poly.NumVertices; i++)
            Corners.AddItem(Poly.Vertex[i]);
    BoundingBox = FBox(&Corners(0), Corners.Num());
    BoundingSphere = FSphere(&Corners(0), Corners.Num());
}

void UModel::ShrinkModel()
{
    Vectors.Shrink();
    Points.Shrink();
    Verts.Shrink();
    Nodes.Shrink();
    Surfs.Shrink();
    if (Polys)
        Polys->Element.Shrink();
    Bounds.Shrink();
    LeafHulls.Shrink();
}

template<class T> static void CountArray(FCountMem& Count, const TArray<T>& Array)
{
    Array.CountMemExternal(Count, (INT)sizeof(T));
}

void UModel::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "BSP.Models");
    UPrimitive::CountMem(Count);
    Count.Add(sizeof(UModel) - sizeof(UPrimitive));
    CountArray(Count, Nodes);
    CountArray(Count, Verts);
    CountArray(Count, Vectors);
    CountArray(Count, Points);
    CountArray(Count, Surfs);
    CountArray(Count, Bounds);
    CountArray(Count, LeafHulls);
    CountArray(Count, Leaves);
    CountArray(Count, Lights);
    CountArray(Count, MaterialsID);
    CountArray(Count, Sections);
    CountArray(Count, LightMapTextures);
    CountArray(Count, LightMaps);
    CountArray(Count, DynamicLightMaps);
    for (const FBspNode& Node : Nodes)
        CountArray(Count, Node.Projectors);
    for (const FBspSurf& Surf : Surfs)
        CountArray(Count, Surf.Nodes);
    for (const FBspSection& Section : Sections)
        CountArray(Count, Section.Vertices.Vertices);
    for (const FZoneProperties& Zone : Zones)
        CountArray(Count, Zone.TransitionPortalNodes);
    Count.EndUObject(false);
}
