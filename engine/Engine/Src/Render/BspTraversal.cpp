/*=============================================================================
    BspTraversal.cpp: what one level view sees: the BSP walked front to
    back through the zones that portals open, the anti-portals that hide
    part of a zone, the lights and projectors each node and leaf gets, and
    the dynamic actors of the visible leaves (see LevelRender.h).
=============================================================================*/
#include "ActorServices.h"
#include "BspDrawLists.h"
#include "BspLayouts.h"
#include "ConvexVolume.h"
#include "Model.h"
#include "ProjectorLists.h"
#include "SceneNode.h"
#include "LevelRender.h"
#include "MoverClasses.h"
#include "ProjectorClasses.h"
#include "Client.h"
#include "Viewport.h"

namespace
{
enum : DWORD
{
    PF_Invisible = 0x00000001u, PF_FakeBackdrop = 0x00000080u, PF_TwoSidedSurf = 0x00000100u,
    PF_Portal = 0x04000000u, PF_AntiPortal = 0x08000000u, PF_Mirrored = 0x20000000u,
};

enum : DWORD
{
    SHOW_Sky = 0x4u, SHOW_CullInvisible = 0x800u, SHOW_Fog = 0x00080000u, SHOW_Volumes = 0x00800000u,
    SHOW_Bsp = 0x02000000u,
};

enum : DWORD { MAT_Translucent = 0x2u, MAT_Glow = 0x4u };

// The outermost view's lists, set by RenderSetup together with RootRenderState and copied by
// nested views. They point at the arrays that view's caller passed in, so those arrays must
// outlive the nested views.
FDynamicLight** RootDynamicLights = nullptr;
FProjectorRenderInfo** RootDynamicProjectors = nullptr;
INT RootNumDynamicLights = 0, RootNumDynamicProjectors = 0;

// A view without a controller has no flags set, so ProcessOneNode adds no BSP to its draw lists
// and OpenSky opens nothing.
DWORD ShowFlagsOf(const FLevelSceneNode* Node)
{
    APlayerController* const PC = Node->Controller();
    return PC ? (DWORD)PC->ShowFlags : 0;
}

// Zone 0 means a view without zones. An out-of-range zone falls back to it, and the callers then
// test everything against S.Zones[0] instead of following portals.
INT ViewZoneOf(const FLevelSceneNode* Node)
{
    return Node->ViewZone >= 0 && Node->ViewZone < VIEW_MaxZones ? Node->ViewZone : 0;
}

UBOOL Precaching(const FRenderState& S)
{
    return S.SceneNode->Viewport && S.SceneNode->Viewport->Precaching;
}

AZoneInfo* ZoneInfoOf(const FRenderState& S, INT iZone)
{
    return Cast<AZoneInfo>(S.Level->GetZoneActor(iZone));
}

// Copies the pointers, not what they point at, into scene memory. With bTerminate, 3 entries take
// 4 slots, the last one null. A count of zero gives a null pointer even when a terminator is asked
// for, so readers must test the list itself first.
template<class T> T** CopyList(T** Source, INT Count, UBOOL bTerminate)
{
    if (!Count)
        return nullptr;
    T** const Copy = (T**)GSceneMem.PushBytes(sizeof(T*) * (Count + (bTerminate ? 1 : 0)), 16);
    appMemcpy(Copy, Source, sizeof(T*) * Count);
    if (bTerminate)
        Copy[Count] = nullptr;
    return Copy;
}

void PushVolume(FZoneInfo::FVolumeNode*& Head, const FVisibilityVolume* Volume)
{
    Head = new (GSceneMem) FZoneInfo::FVolumeNode{ Volume, Head };
}

// One bit per surface: surface 13 is bit 5 of byte 1. The mark belongs to the whole surface, so it
// covers the other nodes cut from that surface too.
UBOOL SurfaceDone(const FRenderState& S, INT iSurf)
{
    return S.RenderedPortals[iSurf >> 3] & (1 << (iSurf & 7));
}

void MarkSurfaceDone(FRenderState& S, INT iSurf)
{
    S.RenderedPortals[iSurf >> 3] |= (BYTE)(1 << (iSurf & 7));
}

/*-----------------------------------------------------------------------------
    Set-up of the outermost view.
-----------------------------------------------------------------------------*/

void AddToLeafPacks(FRenderState& S, INT iLeaf, FDynamicActor* Actor)
{
    // A reference to the leaf's slot, so that assigning Head below links the new pack into the
    // table.
    FActorPack*& Head = S.LeafActors[iLeaf];
    // Only the head pack can have room, since a new one is put in front just when the head is
    // full. The packs behind it need no search.
    if (Head && Head->NbrActors < FActorPack::Capacity)
    {
        Head->DynActorTable[Head->NbrActors++] = Actor;
        return;
    }
    FActorPack* const Pack = new (GSceneMem) FActorPack{};
    Pack->NbrActors = 1;
    Pack->DynActorTable[0] = Actor;
    Pack->NextPack = Head;
    Head = Pack;
}

void Refresh(FDynamicActor* Record)
{
    if (Record && Record->Actor && Record->Revision != Record->Actor->RenderRevision)
        Record->Actor->UpdateRenderData();
}

void GatherLeafActors(FRenderState& S)
{
    for (FDynamicActor* const Record : S.Level->DynamicVisibleActorsFM)
    {
        if (!Record || !Record->Actor)
            continue;
        // Must come before the actor's leaves are read here and before the walk tests the record's
        // bounding box, as both should reflect the current revision.
        Refresh(Record);
        for (const INT iLeaf : Record->Actor->Leaves)
            if (iLeaf >= 0 && iLeaf < S.Model->Leaves.Num())
                AddToLeafPacks(S, iLeaf, Record);
    }
    // These actors are brought up to date but get no leaf packs from this function.
    for (FDynamicActor* const Record : S.Level->DynamicVisibleActorsNFM)
        Refresh(Record);
}

// The cap on Count protects the caller's array and also the fixed arrays of FSplit, which hold
// VIEW_MaxLights per side.
INT GatherLights(FRenderState& S, FDynamicLight** Lights)
{
    if (S.Client && S.Client->NoDynamicLights)
        return 0;
    INT Count = 0;
    for (INT i = 0; i < S.Level->DynamicLights.Num() && Count < VIEW_MaxLights; i++)
    {
        AActor* const Actor = S.Level->DynamicLights(i);
        if (!Actor)
            continue;
        FDynamicLight* const Light = Actor->GetLightRenderData();
        Lights[Count++] = Light;
        // Dynamic lights are updated by a view without a parent, so nested views do not update
        // them again.
        if (!S.SceneNode->Parent && Light->Dynamic)
            Light->Update();
    }
    return Count;
}

// Projectors past their time leave the level's list, the last entry taking their slot.
INT GatherProjectors(FRenderState& S, FProjectorRenderInfo** Projectors)
{
    ALevelInfo* const Info = S.Level->GetLevelInfo();
    const FLOAT Time = Info ? Info->TimeSeconds : 0.f;
    TArray<FProjectorRenderInfo*>& List = S.Level->DynamicProjectors;
    INT Count = 0;
    // Once the output is full the loop ends, and entries further on are not tested for their time
    // in this call.
    for (INT i = 0; i < List.Num() && Count < VIEW_MaxProjectors;)
    {
        FProjectorRenderInfo* const Entry = List(i);
        if (!Entry || !Entry->UpdateForTime(Time))
        {
            // The index stays put after a removal because the last entry now sits in this slot.
            // With A, B, C and B expired at index 1, the list becomes A, C and C is tested next.
            // The list's reference is given back only after the entry is out of it.
            List(i) = List(List.Num() - 1);
            List.Remove(List.Num() - 1);
            if (Entry)
                Entry->RemoveReference();
            continue;
        }
        // A projector refused by this view is left out of the output but stays in the level's list
        // for other views.
        if (S.SceneNode->FilterProjector(Entry->Projector))
            Projectors[Count++] = Entry;
        i++;
    }
    return Count;
}

// Decides whether RenderSetup clears the dynamic light maps. Mode 16 counts only while Misc1 is
// set, and a view without a controller does not count.
UBOOL IsRealTime(APlayerController* PC)
{
    if (!PC)
        return 0;
    const INT RendMap = PC->RendMap;
    return RendMap == 5 || RendMap == 7 || RendMap == 8 || RendMap == 30 || (RendMap == 16 && PC->Misc1);
}

// Empties the light lists of the maps noted as dynamic and raises the revisions of map and
// texture, so that a copy made under the old revision can be told from the new state. The note
// list is emptied last, as the loop runs over it.
void ResetDynamicLightMaps(UModel* Model)
{
    for (const DWORD iMap : Model->DynamicLightMaps)
    {
        if ((INT)iMap >= Model->LightMaps.Num())
            continue;
        FLightMap& Map = Model->LightMaps(iMap);
        Map.DynamicLights.Empty();
        Map.Revision++;
        if (Map.iTexture >= 0 && Map.iTexture < Model->LightMapTextures.Num())
            Model->LightMapTextures(Map.iTexture).Revision++;
    }
    Model->DynamicLightMaps.Empty();
}

void PlacePawnLight(FLevelSceneNode* Node, FDynamicLight* PawnLight)
{
    if (!PawnLight)
        return;
    const FZoneTransitionInfo& ZTI = Node->ZoneTransitionInfo;
    // The height offset goes along the world's Z axis, the sideways one along the camera's own X
    // axis, so the light keeps to one side as the view turns.
    PawnLight->Position = Node->ViewOrigin + FVector(0.f, 0.f, ZTI.PawnLightHeigth) + Node->CameraXNorm * ZTI.PawnLightRight;
    const FColor C = ZTI.PawnLightColor;
    // Colour bytes become fractions of one: 51 turns into 0.2.
    PawnLight->Color = FPlane(C.R / 255.f, C.G / 255.f, C.B / 255.f, C.A / 255.f);
}

/*-----------------------------------------------------------------------------
    Nodes.
-----------------------------------------------------------------------------*/

struct FNodeLists
{
    // The struct owns nothing. Its pointers lead to the caller's arrays, to a traversal entry's
    // arrays or to an FSplit on the stack, all of which may be overwritten or gone soon. NodeItem
    // and EnterLeaf therefore copy what they keep.
    FDynamicLight**        Lights;
    INT                    NumLights;
    FProjectorRenderInfo** Projectors;
    INT                    NumProjectors;
};

// The brush polygon of a portal surface in world space, or 0 when the brush has none.
UBOOL PortalPolygon(const FBspSurf& Surf, FPoly& Out)
{
    ABrush* const Brush = Surf.Actor;
    UModel* const BrushModel = Brush ? Brush->Brush : nullptr;
    UPolys* const Polys = BrushModel ? BrushModel->Polys : nullptr;
    if (!Polys || Surf.iBrushPoly < 0 || Surf.iBrushPoly >= Polys->Element.Num())
        return 0;
    // A copy, so the transform below leaves the brush's own polygon in local space.
    Out = Polys->Element(Surf.iBrushPoly);
    const FMatrix LocalToWorld = Brush->GetActorRenderData()->LocalToWorld;
    Out.Normal = LocalToWorld.TransformNormal(Out.Normal);
    for (INT i = 0; i < Out.NumVertices; i++)
        Out.Vertex[i] = LocalToWorld.TransformFVector(Out.Vertex[i]);
    return 1;
}

UBOOL MoverAtRest(AMover* Mover)
{
    return Mover->KeyNum == 0 && !Mover->bInterpolating;
}

// A door whose movers all rest at their first key closes its portal.
UBOOL PortalClosed(ABrush* Brush)
{
    // A brush without a first mover is never closed. With two movers, one that has left its first
    // key is enough to open the portal; with one mover, that one decides.
    if (!Brush || !Brush->LinkedMover1 || !MoverAtRest(Brush->LinkedMover1))
        return 0;
    return !Brush->LinkedMover2 || MoverAtRest(Brush->LinkedMover2);
}

UBOOL ManuallyExcluded(AZoneInfo* ViewZoneInfo, AZoneInfo* Zone)
{
    if (!ViewZoneInfo)
        return 0;
    for (INT i = 0; i < ViewZoneInfo->ManualExcludes.Num(); i++)
        if (ViewZoneInfo->ManualExcludes(i) == Zone)
            return 1;
    return 0;
}

// Lets several surfaces or nodes share one nested view. Children are pushed at the front, so the
// latest match is found first.
FLevelSceneNode* FindChild(FRenderState& S, auto Matches)
{
    for (TList<FLevelSceneNode*>* Child = S.ChildSceneNodes; Child; Child = Child->Next)
        if (Child->Element && Matches(Child->Element))
            return Child->Element;
    return nullptr;
}

FLevelSceneNode* PushChild(FRenderState& S, FLevelSceneNode* Child)
{
    S.ChildSceneNodes = new (GSceneMem) TList<FLevelSceneNode*>{ Child, S.ChildSceneNodes };
    return Child;
}

// Nested views open only from a view of recursion 0, and only while the viewport has a stencil
// mask left to give. A mirror seen in a mirror therefore opens no further view.
UBOOL MayOpenChildView(const FLevelSceneNode* Node)
{
    return Node->Recursion == 0 && Node->Viewport && Node->Viewport->NextStencilMask;
}

// A sky surface opens its zone's sky view once per view; 1 when it does (the surface is then not drawn).
UBOOL OpenSky(FRenderState& S, INT z)
{
    FLevelSceneNode* const Node = S.SceneNode;
    AZoneInfo* const Zone = ZoneInfoOf(S, z);
    AZoneInfo* const ViewZoneInfo = ZoneInfoOf(S, ViewZoneOf(Node));
    if (!(ShowFlagsOf(Node) & SHOW_Sky) || !MayOpenChildView(Node) || !Zone || !Zone->SkyZone
        || (ViewZoneInfo && ViewZoneInfo->bLonelyZone))
        return 0;
    ASkyZoneInfo* const Sky = Zone->SkyZone;
    // Stamped for each sky surface met, even when the sky view already exists.
    if (Sky->Level)
        Sky->LastRenderTime = Sky->Level->TimeSeconds;
    const INT SkyZone = Sky->Region.ZoneNumber;
    // The first sky surface opens the view; later ones fall through and still return 1, so they
    // are not drawn either. AlreadySkyZone also holds back a second view when another surface
    // names a different sky zone.
    if (!FindChild(S, [&](FLevelSceneNode* C) { return C->ViewZone == SkyZone; }) && !S.AlreadySkyZone)
    {
        FLevelSceneNode* const Child = PushChild(S, new FSkySceneNode(Node, SkyZone));
        S.SkyStencilMask = Child->StencilMask;
        S.AlreadySkyZone = 1;
    }
    return 1;
}

// Nodes cut from the same mirror surface in the same zone share one view and so one stencil mask.
// The result 0 means no view, and the surface is then drawn as an ordinary one.
DWORD OpenMirror(FRenderState& S, const FBspNode& N, INT z)
{
    FLevelSceneNode* const Node = S.SceneNode;
    if (!MayOpenChildView(Node))
        return 0;
    FLevelSceneNode* Child = FindChild(S, [&](FLevelSceneNode* C) {
        FMirrorSceneNode* const Mirror = C->GetMirrorSceneNode();
        return Mirror && Mirror->MirrorSurface == N.iSurf && C->ViewZone == z;
    });
    if (!Child)
        Child = PushChild(S, new FMirrorSceneNode(Node, N.Plane, z, N.iSurf));
    return Child->StencilMask;
}

DWORD OpenWarpZone(FRenderState& S, AWarpZoneInfo* Warp)
{
    // An unresolved warp zone gets a chance to find its other side through its script function.
    // The fields are tested again afterwards, because the function may be absent or may leave them
    // empty.
    if (!Warp->OtherSideLevel || !Warp->OtherSideActor)
    {
        Warp->OtherSideLevel = nullptr;
        if (UFunction* const Generate = Warp->FindFunction(FName("Generate", FNAME_Find)))
            Warp->ProcessEvent(Generate, nullptr);
    }
    FLevelSceneNode* const Node = S.SceneNode;
    if (!Warp->OtherSideLevel || !Warp->OtherSideActor || !MayOpenChildView(Node))
        return 0;
    FLevelSceneNode* Child = FindChild(S, [&](FLevelSceneNode* C) { return C->ViewZone == Warp->iWarpZone; });
    if (!Child)
        Child = PushChild(S, new FWarpZoneSceneNode(Node, Warp));
    return Child->StencilMask;
}

// What the anti-portals of zone z leave of the portal: 0 when one hides it
// all; the ones that hide part of it are handed on to the zone behind.
UBOOL PassAntiPortals(FRenderState& S, const FPoly& Portal, INT z, INT zBehind)
{
    // Each anti-portal is judged alone. For a portal of area 100, one covering 40 is passed on to
    // the zone behind and one covering 100 closes the portal, but two covering 60 each leave it
    // open.
    const FLOAT Area = Portal.Area();
    for (FZoneInfo::FVolumeNode* A = S.Zones[z].AntiPortals; A; A = A->Next)
    {
        const FPoly Covered = static_cast<const FConvexVolume*>(A->Volume)->ClipPolygon(Portal);
        const FLOAT CoveredArea = Covered.NumVertices ? Covered.Area() : 0.f;
        if (CoveredArea >= Area)
            return 0;
        if (CoveredArea > 0.f)
            PushVolume(S.Zones[zBehind].AntiPortals, A->Volume);
    }
    return 1;
}

// Carries visibility from zone z to zBehind: the portal is clipped by each volume through which z
// is seen, and each remnant is extruded into a volume for zBehind. The walk must reach the portal
// before the nodes behind it, or TraverseBSP drops those as belonging to an inactive zone.
void FollowPortal(FRenderState& S, const FBspNode& N, const FBspSurf& Surf, INT s, INT z, INT zBehind, FLOAT Dist)
{
    FPoly Portal;
    // The whole brush polygon is followed, not the node's piece of it, so one node of the surface
    // is enough. A portal with the same zone on both sides leads nowhere, and skipping it also
    // keeps the loop below from growing the list it walks.
    if (SurfaceDone(S, N.iSurf) || z == zBehind || !PortalPolygon(Surf, Portal))
        return;
    // Seen from behind, the polygon is turned round, so that ExtrudePolygon gets the winding that
    // fits the viewer's side.
    if (!s)
        Portal.Reverse();
    AZoneInfo* const Zone = ZoneInfoOf(S, z);
    AZoneInfo* const ViewZoneInfo = ZoneInfoOf(S, ViewZoneOf(S.SceneNode));
    if ((Zone && Zone->bLonelyZone) || (ViewZoneInfo && ViewZoneInfo->bLonelyZone)
        || ManuallyExcluded(ViewZoneInfo, Zone))
        return;
    // Returning before MarkSurfaceDone leaves the surface open, so another of its nodes can try
    // again.
    if (!PassAntiPortals(S, Portal, z, zBehind))
        return;
    for (FZoneInfo::FVolumeNode* P = S.Zones[z].Portals; P; P = P->Next)
    {
        // Standing in the portal's plane, the viewer sees through it what it saw before.
        if (Dist >= -1.f && Dist <= 1.f)
        {
            // Within one unit of the plane, the planes through the eye and the portal's edges come
            // close to coinciding and bound nothing useful. Both zones then share the same volume.
            PushVolume(S.Zones[zBehind].Portals, P->Volume);
            continue;
        }
        const FPoly Seen = static_cast<const FConvexVolume*>(P->Volume)->ClipPolygon(Portal);
        if (Seen.NumVertices)
            PushVolume(S.Zones[zBehind].Portals, ExtrudePolygon(S, Seen, 1));
    }
    // Mask and list are changed together: TraverseBSP tests the mask, NodeBoundVisible walks the
    // list. The constant has to be 64 bits wide, since a zone such as 40 would not fit a 32-bit
    // shift.
    if (!(S.ActiveZoneMask & (1ull << zBehind)))
    {
        S.ActiveZones = new (GSceneMem) TList<INT>{ zBehind, S.ActiveZones };
        S.ActiveZoneMask |= 1ull << zBehind;
        // Runs after the portal volumes are pushed, because it tests its actors against what is
        // visible of this zone.
        BuildAntiPortals(S, zBehind);
    }
    MarkSurfaceDone(S, N.iSurf);
}

// 0 when the portal is closed; the stencil mask of a warp zone's view otherwise.
DWORD ProcessPortal(FRenderState& S, const FBspNode& N, const FBspSurf& Surf, INT s, INT z, FLOAT Dist)
{
    if (PortalClosed(Surf.Actor))
        return 0;
    const INT zBehind = N.iZone[1 - s];
    // A warp zone is shown through a nested view, so the walk does not continue into it. Other
    // nodes of the surface come here again and get the same view's mask from FindChild.
    if (AWarpZoneInfo* const Warp = Cast<AWarpZoneInfo>(ZoneInfoOf(S, zBehind)))
    {
        const DWORD Mask = OpenWarpZone(S, Warp);
        MarkSurfaceDone(S, N.iSurf);
        return Mask;
    }
    FollowPortal(S, N, Surf, s, z, zBehind, Dist);
    return 0;
}

void AddAntiPortalSurface(FRenderState& S, const FBspNode& N, const FBspSurf& Surf, INT z)
{
    FPoly Polygon;
    if (SurfaceDone(S, N.iSurf) || !PortalPolygon(Surf, Polygon) || !Polygon.NumVertices)
        return;
    // The side is taken from the brush polygon itself, so the result faces the viewer whichever
    // way the node's plane points.
    if (((S.SceneNode->ViewOrigin - Polygon.Vertex[0]) | Polygon.Normal) < 0.f)
        Polygon.Reverse();
    // No far plane here: what lies behind an anti-portal is hidden at any distance.
    PushVolume(S.Zones[z].AntiPortals, ExtrudePolygon(S, Polygon, 0));
    MarkSurfaceDone(S, N.iSurf);
}

// There is one list for each pair of stencil mask and section, so nodes of one section seen in two
// different mirrors stay apart.
void AddToStencilList(FRenderState& S, INT iNode, const FBspNode& N, DWORD Mask)
{
    FBspStencilDrawList* List = nullptr;
    for (TList<FBspStencilDrawList*>* L = S.StencilDrawLists; L && !List; L = L->Next)
        if (L->Element->StencilMask == Mask && L->Element->SectionIndex == N.iSection)
            List = L->Element;
    if (!List)
    {
        List = new (GSceneMem) FBspStencilDrawList(S.Model, N.iSection);
        List->StencilMask = Mask;
        S.StencilDrawLists = new (GSceneMem) TList<FBspStencilDrawList*>{ List, S.StencilDrawLists };
    }
    List->AddNode(iNode);
}

// The lists are copied because the traversal reuses its arrays for the far side. Without
// bProjectors the item keeps a null projector list and a count of zero.
FTranslucentDrawItem* NodeItem(INT iNode, const FNodeLists& L, UBOOL bProjectors)
{
    FTranslucentDrawItem* const Item = new (GSceneMem, 1, 16) FTranslucentDrawItem{};
    Item->BSP = 1;
    Item->iNode = iNode;
    Item->DynamicLights = CopyList(L.Lights, L.NumLights, 0);
    Item->NumDynamicLights = L.NumLights;
    if (bProjectors)
    {
        Item->DynamicProjectors = CopyList(L.Projectors, L.NumProjectors, 0);
        Item->NumDynamicProjectors = L.NumProjectors;
    }
    return Item;
}

void AddDrawnNode(FRenderState& S, INT iNode, const FBspNode& N, const FBspSurf& Surf, const FNodeLists& L)
{
    UMaterial* const Material = Surf.Material;
    const DWORD DrawFlags = Material ? Material->DrawFlags : 0;
    // Glow is an extra: the node goes on below to the translucent or the section list as well.
    // When a fixed list is full, its item is left out.
    if ((DrawFlags & MAT_Glow) && S.NbrGlowBsp < VIEW_MaxGlowBsp)
        S.GlowBspDrawList[S.NbrGlowBsp++] = NodeItem(iNode, L, 0);
    if (DrawFlags & MAT_Translucent)
    {
        // Items are appended in walk order, so this list runs from front to back.
        if (S.NbrTransparentItem < VIEW_MaxTranslucentItems)
            S.TranslucentDrawList[S.NbrTransparentItem++] = NodeItem(iNode, L, 1);
        return;
    }
    // A reference to the section's slot. The first node creates the list and enters the section in
    // SectionDrawList, which thus names it once however many nodes follow.
    FBspDrawList*& List = S.BspDrawLists[N.iSection];
    if (!List)
    {
        List = new (GSceneMem) FBspDrawList(S.Model, N.iSection);
        S.SectionDrawList = new (GSceneMem) TList<INT>{ N.iSection, S.SectionDrawList };
    }
    List->AddNode(iNode, L.Lights, L.NumLights, L.Projectors, L.NumProjectors, S.SceneNode);
}

// Does a surface's effect on visibility first, opening views and zones or adding anti-portals, and
// only then decides on drawing. A portal that is not drawn itself must still open the zone behind
// it.
void ProcessOneNode(FRenderState& S, INT iNode, const FNodeLists& L)
{
    FLevelSceneNode* const Node = S.SceneNode;
    const FBspNode& N = S.Model->Nodes(iNode);
    if (N.iSurf < 0 || N.iSurf >= S.Model->Surfs.Num())
        return;
    const FBspSurf& Surf = S.Model->Surfs(N.iSurf);
    const DWORD Flags = Surf.PolyFlags, Show = ShowFlagsOf(Node);
    const INT ViewZone = ViewZoneOf(Node);
    const FLOAT Dist = N.Plane.PlaneDot(Node->ViewOrigin);
    // Side 1 is the front of the plane, side 0 the back; a viewer exactly on the plane counts as
    // behind. The zone z is the one on the viewer's side.
    const INT s = Dist > 0.f;
    const INT z = ViewZone ? N.iZone[s] : 0;
    // Surfaces seen from behind are dropped unless two-sided. Portals pass because they must be
    // followed from either side, and a view without zones drops none here.
    if (!s && !(Flags & (PF_TwoSidedSurf | PF_Portal)) && ViewZone)
        return;
    if (!S.Zones[z].Visible(N.ExclusiveSphereBound))
        return;
    const UBOOL bInvisible = (Flags & PF_Invisible) != 0;
    UBOOL bDrawn = 1;
    DWORD Mask = 0;
    // The first matching flag wins, so a backdrop that is also a portal is treated as a backdrop.
    // A mirror stays drawn even when invisible, as its shape is still needed for the stencil list.
    if (Flags & PF_FakeBackdrop)
        bDrawn = !OpenSky(S, z) && !bInvisible;
    else if (Flags & PF_Mirrored)
        Mask = OpenMirror(S, N, z);
    else if ((Flags & PF_Portal) && ViewZone)
    {
        Mask = ProcessPortal(S, N, Surf, s, z, Dist);
        bDrawn = !bInvisible;
    }
    else if (Flags & PF_AntiPortal)
    {
        AddAntiPortalSurface(S, N, Surf, z);
        bDrawn = !bInvisible;
    }
    else
        bDrawn = !(bInvisible && (Show & SHOW_CullInvisible));
    if (!bDrawn || z == Node->InvisibleZone || N.iSection == INDEX_NONE || !(Show & SHOW_Bsp))
        return;
    if (Mask)
    {
        AddToStencilList(S, iNode, N, Mask);
        // An invisible mirror goes to the stencil list alone; a visible one is drawn with its own
        // material too.
        if ((Flags & PF_Mirrored) && bInvisible)
            return;
    }
    AddDrawnNode(S, iNode, N, Surf, L);
}

// Follows the chain of nodes lying in the same plane. They share the lists, since the split that
// made them depends on the plane alone.
void ProcessNode(FRenderState& S, INT iNode, const FNodeLists& L)
{
    for (INT i = iNode; i != INDEX_NONE; i = S.Model->Nodes(i).iPlane)
        ProcessOneNode(S, i, L);
}

/*-----------------------------------------------------------------------------
    Leaves.
-----------------------------------------------------------------------------*/

void OfferCorona(FRenderState& S, AActor* A, INT z, FDynamicActor* Record)
{
    if (!S.Client || !S.Client->Coronas || !A->bCorona)
        return;
    const FVector Eye = S.SceneNode->ViewOrigin;
    // A light radius of zero counts as near at any distance.
    const UBOOL bNear = (A->Location - Eye).SizeSquared() < Square(A->WorldLightRadius()) || A->LightRadius == 0.f;
    // The box has no size, so the zone test is made for the light's position alone.
    if (bNear && S.Zones[z].Visible(FBox(A->Location, A->Location))
        && CheckCullDistance(Eye, Record, S.SceneNode->Viewport))
        GCoronaRender.AddVisibleLight(A);
}

void VisitLeafActor(FRenderState& S, FDynamicActor* Record, INT z)
{
    // An actor reaching into several leaves is met several times; the tag lets it be taken once.
    if (!Record || !Record->Actor || Record->VisibilityTag == CurrentVisibilityTag)
        return;
    const UBOOL bTaken = Precaching(S)
                         || (S.Zones[z].Visible(Record->BoundingBox)
                             && CheckCullDistance(S.SceneNode->ViewOrigin, Record, S.SceneNode->Viewport));
    if (!bTaken)
        return;
    AActor* const A = Record->Actor;
    // The two flags are independent, so an actor with both goes to both lists.
    if (A->bIsTransparent)
        AddTransparentActor(S, Record);
    if (A->bIsOpaque)
        AddOpaqueActor(S, Record);
    OfferCorona(S, A, z, Record);
    // Set only for an actor that was taken. One rejected in this leaf's zone may still be visible
    // through the zone of another leaf it touches.
    Record->VisibilityTag = CurrentVisibilityTag;
}

void ProcessLeaf(FRenderState& S, INT iLeaf)
{
    const INT z = ViewZoneOf(S.SceneNode) ? S.Model->Leaves(iLeaf).iZone : 0;
    if (z == S.SceneNode->InvisibleZone)
        return;
    // The two tables of the level may be shorter than the model's list of leaves, so each is
    // checked before it is indexed. The third source is the packs that the outermost view filled.
    if (iLeaf < S.Level->LeafRenderInfo.Num())
        for (AActor* const A : S.Level->LeafRenderInfo(iLeaf).RenderActors)
            if (A)
                VisitLeafActor(S, A->GetActorRenderData(), z);
    if (iLeaf < S.Level->PseudoDynamicLeavesTable.Num())
        for (FDynamicActor* const Record : S.Level->PseudoDynamicLeavesTable(iLeaf).DynamicActorsTable)
            VisitLeafActor(S, Record, z);
    for (FActorPack* Pack = S.LeafActors ? S.LeafActors[iLeaf] : nullptr; Pack; Pack = Pack->NextPack)
        for (INT i = 0; i < Pack->NbrActors; i++)
            VisitLeafActor(S, Pack->DynActorTable[i], z);
}

void EnterLeaf(FRenderState& S, INT iLeaf, const FNodeLists& L)
{
    if (iLeaf == INDEX_NONE)
        return;
    // These copies end in a null entry because the leaf tables hold no counts. A leaf that nothing
    // reaches keeps its slot untouched.
    if (L.NumLights)
        S.LeafLights[iLeaf] = CopyList(L.Lights, L.NumLights, 1);
    if (L.NumProjectors)
        S.LeafProjectors[iLeaf] = CopyList(L.Projectors, L.NumProjectors, 1);
    ProcessLeaf(S, iLeaf);
}

/*-----------------------------------------------------------------------------
    The walk.
-----------------------------------------------------------------------------*/

struct FBspTraversalEntry
{
    // The next entry down the stack, resumed when this one is finished; null at the bottom.
    FBspTraversalEntry* Link;
    INT                 iNode;
    INT                 bOutside;
    // The four far fields are filled by SplitEntry and read when the entry comes up again with
    // State 1.
    INT                 iFarChild;
    INT                 bFarOutside;
    INT                 iFarLeaf;
    INT                 State;          // 0 before the split, 1 after the near side
    FNodeLists          Lists;
};

// The arrays are sized for the lists passed in and are not enlarged later. SplitEntry writes the
// far side's lists back into them, which fits because a side never holds more than the whole. The
// entry needs its own copy, as the source is usually an FSplit about to go out of scope.
FBspTraversalEntry* NewEntry(FBspTraversalEntry* Link, INT iNode, INT bOutside, const FNodeLists& L)
{
    FBspTraversalEntry* const E = new (GSceneMem) FBspTraversalEntry{};
    E->Link = Link;
    E->iNode = iNode;
    E->bOutside = bOutside;
    E->iFarChild = E->iFarLeaf = INDEX_NONE;
    E->Lists.Lights = (FDynamicLight**)GSceneMem.PushBytes(sizeof(FDynamicLight*) * Max(L.NumLights, 1), 16);
    E->Lists.Projectors =
        (FProjectorRenderInfo**)GSceneMem.PushBytes(sizeof(FProjectorRenderInfo*) * Max(L.NumProjectors, 1), 16);
    E->Lists.NumLights = L.NumLights;
    E->Lists.NumProjectors = L.NumProjectors;
    appMemcpy(E->Lists.Lights, L.Lights, sizeof(FDynamicLight*) * L.NumLights);
    appMemcpy(E->Lists.Projectors, L.Projectors, sizeof(FProjectorRenderInfo*) * L.NumProjectors);
    return E;
}

UBOOL NodeBoundVisible(FRenderState& S, const FBspNode& N)
{
    // A node without a stored bound cannot be ruled out and counts as visible.
    if (N.iRenderBound == INDEX_NONE)
        return 1;
    const FBox& Box = S.Model->Bounds(N.iRenderBound);
    if (!ViewZoneOf(S.SceneNode))
        return S.Zones[0].Visible(Box);
    // One active zone that the node's subtree touches and through which its box is seen is enough.
    for (TList<INT>* Z = S.ActiveZones; Z; Z = Z->Next)
        if ((N.ZoneMask & (1ull << Z->Element)) && S.Zones[Z->Element].Visible(Box))
            return 1;
    return 0;
}

// The lights and projectors that reach each side of the node's plane.
struct FSplit
{
    FDynamicLight*        Lights[2][VIEW_MaxLights];
    FProjectorRenderInfo* Projectors[2][VIEW_MaxProjectors];
    INT                   NumLights[2] = { 0, 0 };
    INT                   NumProjectors[2] = { 0, 0 };

    FSplit(const FPlane& Plane, const FNodeLists& L)
    {
        for (INT i = 0; i < L.NumLights; i++)
        {
            FDynamicLight* const Light = L.Lights[i];
            const UBOOL bDirectional = Light->LightEffect == 2;
            const FLOAT D = Plane.PlaneDot(Light->Position);
            // With radius 100, a light at distance 30 reaches both sides, one at 150 only the
            // front and one at -150 only the back. Directional lights go to both sides whatever
            // their position.
            if (bDirectional || D > -Light->Radius)
                Lights[1][NumLights[1]++] = Light;
            if (bDirectional || D < Light->Radius)
                Lights[0][NumLights[0]++] = Light;
        }
        for (INT i = 0; i < L.NumProjectors; i++)
        {
            FProjectorRenderInfo* const P = L.Projectors[i];
            const FVector& E = P->BoundingBoxExtent;
            const FLOAT D = Plane.PlaneDot(P->BoundingBoxCenter);
            // Half the box's width measured along the plane's normal. With extent (10, 20, 30) and
            // normal (0, 0, 1) it is 30, so a box centred 40 in front stays in front.
            const FLOAT R = Abs(Plane.X * E.X) + Abs(Plane.Y * E.Y) + Abs(Plane.Z * E.Z);
            if (D > -R)
                Projectors[1][NumProjectors[1]++] = P;
            if (D < R)
                Projectors[0][NumProjectors[0]++] = P;
        }
    }
    // The result points into this object and must not be used after it is gone.
    FNodeLists Side(INT s) { return FNodeLists{ Lights[s], NumLights[s], Projectors[s], NumProjectors[s] }; }
};

// Splits the entry's lists at its node and sets it up for its far side;
// the near side is entered at once or pushed. Returns the new top.
FBspTraversalEntry* SplitEntry(FRenderState& S, FBspTraversalEntry* E)
{
    const FBspNode& N = S.Model->Nodes(E->iNode);
    const INT s = N.Plane.PlaneDot(S.SceneNode->ViewOrigin) > 0.f;
    const UBOOL bCsg = N.NumVertices && !(N.NodeFlags & 0x21);
    // A node that has vertices and neither tested flag makes its front outside and its back
    // inside. Other nodes pass their parent's state to both children.
    const INT Outside[2] = { E->bOutside && !bCsg, E->bOutside || bCsg };
    const INT Child[2] = { N.iBack, N.iFront };
    // Has to be built before the entry's lists are overwritten with the far side's share below.
    FSplit Split(N.Plane, E->Lists);
    E->State = 1;
    E->iFarChild = Child[1 - s];
    E->iFarLeaf = N.iLeaf[1 - s];
    E->bFarOutside = Outside[1 - s];
    const FNodeLists Far = Split.Side(1 - s);
    E->Lists.NumLights = Far.NumLights;
    E->Lists.NumProjectors = Far.NumProjectors;
    appMemcpy(E->Lists.Lights, Far.Lights, sizeof(FDynamicLight*) * Far.NumLights);
    appMemcpy(E->Lists.Projectors, Far.Projectors, sizeof(FProjectorRenderInfo*) * Far.NumProjectors);
    FBspTraversalEntry* Top = E;
    // A near side without a child is a leaf and is entered at once, leaving this entry on top.
    // Otherwise the near child is pushed above it and finished first.
    if (Child[s] == INDEX_NONE)
        EnterLeaf(S, N.iLeaf[s], Split.Side(s));
    else
        Top = NewEntry(E, Child[s], Outside[s], Split.Side(s));
    return Top;
}
} // namespace

// The outermost view gathers leaf actors, lights and projectors; nested views, recognised by
// RootRenderState being set, copy the lists and share the leaf packs. S and both arrays of the
// outermost call stay referenced afterwards, so they must live as long as nested views are set up.
void RenderSetup(FLevelSceneNode* SceneNode, FRenderState& S, FDynamicLight** Lights,
                 FProjectorRenderInfo** Projectors, INT& NumLights, INT& NumProjectors)
{
    if (RootRenderState)
    {
        S.LeafActors = RootRenderState->LeafActors;
        NumLights = RootNumDynamicLights;
        NumProjectors = RootNumDynamicProjectors;
        appMemcpy(Lights, RootDynamicLights, sizeof(FDynamicLight*) * NumLights);
        appMemcpy(Projectors, RootDynamicProjectors, sizeof(FProjectorRenderInfo*) * NumProjectors);
        return;
    }
    const INT NumLeaves = Max(S.Model->Leaves.Num(), 1);
    S.LeafActors = (FActorPack**)GSceneMem.PushBytes(sizeof(FActorPack*) * NumLeaves, 16);
    // GatherLeafActors takes a null slot to mean a leaf without packs, so the table is cleared
    // before it runs.
    appMemset(S.LeafActors, 0, sizeof(FActorPack*) * NumLeaves);
    GatherLeafActors(S);
    NumLights = GatherLights(S, Lights);
    NumProjectors = GatherProjectors(S, Projectors);
    if (!SceneNode->Parent && IsRealTime(SceneNode->Controller()))
        ResetDynamicLightMaps(S.Model);
    RootRenderState = &S;
    RootDynamicLights = Lights;
    RootDynamicProjectors = Projectors;
    RootNumDynamicLights = NumLights;
    RootNumDynamicProjectors = NumProjectors;
    PlacePawnLight(SceneNode, S.Level->PawnLight);
}

// Walks the tree with its own stack in scene memory. A root with near leaf 3 and far leaf 4 gives
// leaf 3, then the root's surfaces, then leaf 4. In a view with zones, S.ActiveZoneMask must
// already name a zone the root touches, or the walk ends at once.
void TraverseBSP(FLevelSceneNode* SceneNode, FRenderState& S, FDynamicLight** Lights,
                 FProjectorRenderInfo** Projectors, INT NumLights, INT NumProjectors)
{
    if (!S.Model->Nodes.Num())
        return;
    const INT ViewZone = ViewZoneOf(SceneNode);
    FBspTraversalEntry* Top = NewEntry(nullptr, 0, S.Model->RootOutside, { Lights, NumLights, Projectors, NumProjectors });
    while (Top)
    {
        FBspTraversalEntry* const E = Top;
        if (E->State == 1)
        {
            // The lists are the far side's by now. A light of radius 100 standing 150 away on the
            // viewer's side does not reach the plane and so is missing from them.
            ProcessNode(S, E->iNode, E->Lists);
            if (E->iFarChild != INDEX_NONE)
            {
                // The entry is reused for the far child, so going down far sides does not deepen
                // the stack.
                E->iNode = E->iFarChild;
                E->bOutside = E->bFarOutside;
                E->State = 0;
                continue;
            }
            EnterLeaf(S, E->iFarLeaf, E->Lists);
            Top = E->Link;
            continue;
        }
        const FBspNode& N = S.Model->Nodes(E->iNode);
        // Tested when the node comes up, not when its parent is split: the surfaces handled in
        // between may have opened its zone.
        if ((ViewZone && !(N.ZoneMask & S.ActiveZoneMask)) || !NodeBoundVisible(S, N))
        {
            Top = E->Link;
            continue;
        }
        Top = SplitEntry(S, E);
    }
}

void BuildAntiPortals(FRenderState& S, INT iZone)
{
    if (Precaching(S) || iZone < 0 || iZone >= S.Level->ZoneRenderInfo.Num())
        return;
    const FVector Eye = S.SceneNode->ViewOrigin;
    for (AActor* const A : S.Level->ZoneRenderInfo(iZone))
    {
        if (!A || !A->AntiPortal)
            continue;
        FDynamicActor* const Record = A->GetActorRenderData();
        // The tag set below limits an anti-portal to the first zone in which it is found visible.
        // It also keeps VisitLeafActor from taking the same actor when its leaves come up.
        if (Record->VisibilityTag == CurrentVisibilityTag || !S.Zones[iZone].Visible(Record->BoundingBox)
            || !CheckCullDistance(Eye, Record, S.SceneNode->Viewport))
            continue;
        PushVolume(S.Zones[iZone].AntiPortals, ExtrudeAntiPortal(Eye, Record));
        if (ShowFlagsOf(S.SceneNode) & SHOW_Volumes)
            AddOpaqueActor(S, Record);
        Record->VisibilityTag = CurrentVisibilityTag;
    }
}

// The anti-portal's faces turned to the viewer, and its silhouette edges
// extruded from the viewpoint. Edge indices come from the package: any
// that name no face or vertex are passed over.
FConvexVolume* ExtrudeAntiPortal(FVector ViewOrigin, FDynamicActor* DynamicActor)
{
    FConvexVolume* const Volume = new (GSceneMem) FConvexVolume();
    UConvexVolume* const Shape = DynamicActor->Actor->AntiPortal;
    const FMatrix& LocalToWorld = DynamicActor->LocalToWorld;
    // Normals need this matrix rather than LocalToWorld to stay square to their faces under uneven
    // scale. A mirroring transform has a negative determinant and would turn them inwards, which
    // Sign undoes.
    const FMatrix NormalMatrix = LocalToWorld.TransposeAdjoint();
    const FLOAT Sign = LocalToWorld.Determinant() < 0.f ? -1.f : 1.f;
    const INT NumFaces = Shape->Faces.Num();
    FLOAT* const Side = (FLOAT*)GSceneMem.PushBytes(sizeof(FLOAT) * Max(NumFaces, 1), 16);
    // Faces left out once the volume is full keep 0, and the product test on edges then rejects
    // their edges.
    appMemset(Side, 0, sizeof(FLOAT) * Max(NumFaces, 1));
    for (INT f = 0; f < NumFaces && Volume->NumPlanes < FConvexVolume::MaxPlanes; f++)
    {
        const FPlane& Local = Shape->Faces(f).Plane;
        FVector Normal = NormalMatrix.TransformNormal(Local);
        // A normal crushed by the transform becomes zero, which makes both W and Side zero, so the
        // face adds no plane and no silhouette edge.
        Normal = Normal.SizeSquared() < 1e-8f ? FVector(0.f, 0.f, 0.f) : Normal.SafeNormal() * Sign;
        // The local normal times its W is a point on the face's plane; carried into world space,
        // it gives the plane's new distance.
        const FLOAT W = LocalToWorld.TransformFVector(FVector(Local) * Local.W) | Normal;
        Side[f] = (Normal | ViewOrigin) - W;
        if (Side[f] > 0.f)
            Volume->BoundingPlanes[Volume->NumPlanes++] = FPlane(Normal, W);
    }
    for (const FConvexVolumeEdge& Edge : Shape->Edges)
    {
        if (Volume->NumPlanes >= FConvexVolume::MaxPlanes)
            break;
        const INT F0 = Edge.Ints[0], F1 = Edge.Ints[1];
        // An edge is on the silhouette when one of its faces is turned to the viewer and the other
        // away: sides 5 and -3 give -15. Two faces turned the same way give a positive product.
        if (F0 < 0 || F0 >= NumFaces || F1 < 0 || F1 >= NumFaces || !(Side[F0] * Side[F1] < 0.f))
            continue;
        const INT Front = Side[F0] > 0.f ? 0 : 1;
        const INT FaceA = Front ? F1 : F0, FaceB = Front ? F0 : F1;
        // Ints[2] is a vertex of face Ints[0], and Ints[3] one of face Ints[1]. Taking the
        // viewer-facing face's vertex first gives the cross product below the same sense for each
        // edge.
        const INT VertA = Edge.Ints[2 + Front], VertB = Edge.Ints[3 - Front];
        const TArray<FVector>& VertsA = Shape->Faces(FaceA).Vertices;
        const TArray<FVector>& VertsB = Shape->Faces(FaceB).Vertices;
        if (VertA < 0 || VertA >= VertsA.Num() || VertB < 0 || VertB >= VertsB.Num())
            continue;
        const FVector A = LocalToWorld.TransformFVector(VertsA(VertA)) - ViewOrigin;
        const FVector B = LocalToWorld.TransformFVector(VertsB(VertB)) - ViewOrigin;
        const FVector Normal = (A ^ B).SafeNormal();
        // The plane passes through the eye and both ends of the edge, since its distance is that
        // of the eye along the normal.
        Volume->BoundingPlanes[Volume->NumPlanes++] = FPlane(Normal, ViewOrigin | Normal);
    }
    return Volume;
}

// Builds the space behind the polygon as seen from the eye: the polygon's own plane, one plane
// through the eye for each edge and, for portals, a far plane. The polygon has to be wound for the
// viewer's side already. An empty one gives a volume without planes.
FConvexVolume* ExtrudePolygon(FRenderState& S, const FPoly& Polygon, INT FarClip)
{
    FConvexVolume* const Volume = new (GSceneMem) FConvexVolume();
    FLevelSceneNode* const Node = S.SceneNode;
    const FVector Eye = Node->ViewOrigin;
    if (!Polygon.NumVertices)
        return Volume;
    Volume->BoundingPlanes[Volume->NumPlanes++] = FPlane(Polygon.Normal, Polygon.Vertex[0] | Polygon.Normal);
    // Stopping one short of the limit keeps a place for the fog plane below.
    for (INT i = 0; i < Polygon.NumVertices && Volume->NumPlanes < FConvexVolume::MaxPlanes - 1; i++)
    {
        // The index wraps round, so the last of four edges joins vertex 3 to vertex 0.
        const FVector A = Polygon.Vertex[i] - Eye, B = Polygon.Vertex[(i + 1) % Polygon.NumVertices] - Eye;
        const FVector Normal = (A ^ B).SafeNormal();
        Volume->BoundingPlanes[Volume->NumPlanes++] = FPlane(Normal, Eye | Normal);
    }
    AZoneInfo* const ViewZoneInfo = ZoneInfoOf(S, ViewZoneOf(Node));
    if (FarClip && ViewZoneInfo && ViewZoneInfo->bDistanceFog && (ShowFlagsOf(Node) & SHOW_Fog))
    {
        // The screen's centre taken back into the world gives the view direction; the volume is
        // then cut square to it at the fog's end distance.
        const FVector Centre = Node->Deproject(FPlane(0.f, 0.f, 0.f, Node->NearClippingDist));
        const FVector Dir = (Centre - Eye).SafeNormal();
        Volume->BoundingPlanes[Volume->NumPlanes++] = FPlane(Dir, (Eye + Dir * ViewZoneInfo->DistanceFogEnd) | Dir);
    }
    return Volume;
}

INT CheckCullDistance(const FVector& ViewOrigin, FDynamicActor* DynamicActor, UViewport* Viewport)
{
    const FLOAT Cull = DynamicActor->Actor->CullDistance;
    // A cull distance of zero or less means no limit.
    if (Cull <= 0.f || (Viewport && Viewport->Precaching == 1))
        return 1;
    const FBox& Box = DynamicActor->BoundingBox;
    // Sums the squared distance from the eye to the nearest point of the box, zero inside it. For
    // a box from 0 to 10 on each axis and an eye at (13, 14, 5) it is 9 + 16 = 25.
    FLOAT DistSquared = 0.f;
    const FLOAT P[3] = { ViewOrigin.X, ViewOrigin.Y, ViewOrigin.Z };
    const FLOAT Min[3] = { Box.Min.X, Box.Min.Y, Box.Min.Z }, Max[3] = { Box.Max.X, Box.Max.Y, Box.Max.Z };
    for (INT Axis = 0; Axis < 3; Axis++)
    {
        if (P[Axis] < Min[Axis])
            DistSquared += Square(Min[Axis] - P[Axis]);
        else if (P[Axis] > Max[Axis])
            DistSquared += Square(P[Axis] - Max[Axis]);
    }
    // Compared in squares to spare a root. The bias scales the distance: a sum of 25 just passes a
    // cull distance of 5 at bias 1 and counts as 6.25 at bias 0.5.
    return DistSquared * Square(CullDistanceFOVBias) <= Square(Cull);
}
