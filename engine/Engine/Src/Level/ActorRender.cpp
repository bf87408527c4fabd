/*=============================================================================
    ActorRender.cpp: the actor side of rendering. The actor's render record
    decides the leaves it occupies (searched again only when its bounds
    leave the predicted box), files movers and emitters per leaf and
    anti-portals per zone, and computes the ambient light; beside it the
    visible-list registration, the transparency classification from the
    materials, the light-influence scan and a dynamic light's cost.
=============================================================================*/
#include <new>

#include "LevelPrivate.h"
#include "Info.h"
#include "Level.h"
#include "StaticMesh.h"
#include "Canvas.h"
#include "SceneNode.h"
#include "EngineNames.h"
#include "MaterialClasses.h"
#include "Viewport.h"
#include "ParticleClasses.h"

namespace
{

// The memory comes from appMalloc with the constructor run in place, so a record must go back
// through DeleteRecord and not through delete.
template<class T> T* NewRecord(AActor* Actor, const char* Tag)
{
    return new (appMalloc(sizeof(T), Tag)) T(Actor);
}

// Takes the pointer by reference and clears it, so a second call does nothing and a later Get call
// builds a fresh record.
template<class T> void DeleteRecord(T*& Record)
{
    if (!Record)
        return;
    Record->~T();
    appFree(Record);
    Record = nullptr;
}

FLevelModelChecks* ModelOf(AActor* Actor)
{
    return Actor->XLevel ? Actor->XLevel->ModelChecks : nullptr;
}

// The zone actor of a zone number: the model's, else the level info.
AActor* ZoneActorOf(AActor* Actor, INT iZone)
{
    FLevelModelChecks* const Model = ModelOf(Actor);
    if (Model && iZone >= 0 && iZone < Model->NumZones())
        if (AActor* const Zone = Model->ZoneActor(iZone))
            return Zone;
    // Also reached when the model has no actor for the zone. The result is null when there is no
    // level or its actor list is empty.
    return Actor->XLevel && Actor->XLevel->Actors.Num() ? Actor->XLevel->Actors(0) : nullptr;
}

// Answers zone 0 without a model. With one, callers test the sign before using the result as an
// index.
INT ZoneOfLeaf(AActor* Actor, INT iLeaf)
{
    FLevelModelChecks* const Model = ModelOf(Actor);
    return Model ? Model->LeafZone(iLeaf) : 0;
}

// The zone's ambient light: its hue, saturation and brightness.
FVector ZoneAmbient(AActor* Zone)
{
    // A missing actor, or one that is not a zone, gives black.
    if (!Zone || !Zone->IsA(AZoneInfo::StaticClass()))
        return FVector(0.f, 0.f, 0.f);
    const AZoneInfo* const Info = (AZoneInfo*)Zone;
    const FPlane Colour = FGetHSV(Info->AmbientHue, Info->AmbientSaturation, Info->AmbientBrightness);
    return FVector(Colour.X, Colour.Y, Colour.Z);
}

// Grows the table with default entries until Index exists: with 2 entries and Index 5 it adds 4.
// Index must not be negative, and the reference is good just until the table grows again.
template<class T> T& Slot(TArray<T>& Table, INT Index)
{
    while (Table.Num() <= Index)
        Table.AddItem(T());
    return Table(Index);
}

// Touching faces count as inside, so a box holds itself. This matters for PHYS_None, where the
// predicted box can equal the bounds.
UBOOL BoxHolds(const FBox& Outer, const FBox& Inner)
{
    return Inner.Min.X >= Outer.Min.X && Inner.Min.Y >= Outer.Min.Y && Inner.Min.Z >= Outer.Min.Z
        && Inner.Max.X <= Outer.Max.X && Inner.Max.Y <= Outer.Max.Y && Inner.Max.Z <= Outer.Max.Z;
}

FBox Grown(const FBox& Box, FLOAT By)
{
    FBox Result = Box.ExpandBy(By);
    // UpdateRenderData searches again whenever IsValid is clear, so the flag is set here
    // explicitly.
    Result.IsValid = 1;
    return Result;
}

// The box the leaves are searched for: large enough that most moves stay inside it.
FBox PredictBox(const FBox& Bounds, BYTE Physics, BYTE DrawType)
{
    switch (Physics)
    {
        case PHYS_Rotating:
        {
            // Half the diagonal covers the box at any angle about its centre, and the factor adds
            // a fifth to spare. Half sizes of 30, 40 and 0 give 50, so Radius is 60.
            const FVector Centre = Bounds.GetCenter();
            const FLOAT   Radius = 1.2f * ((Bounds.Max - Bounds.Min) * 0.5f).Size();
            return FBox(Centre - FVector(Radius, Radius, Radius), Centre + FVector(Radius, Radius, Radius));
        }
        case PHYS_None:
            // An emitter's bounds change as its particles move, even when the actor stands still,
            // so it gets a margin; other still actors are searched for exactly.
            return DrawType == DT_Particle ? Grown(Bounds, 128.f) : Bounds;
        case PHYS_MovingBrush:
            // A smaller margin than the default gives a mover fewer surplus leaves, at the price
            // of a new search after a shorter move.
            return Grown(Bounds, 16.f);
        default:
            return Grown(Bounds, 128.f);
    }
}

BYTE AmbientByte(FLOAT V, BYTE Glow)
{
    // Glow is added on the 0 to 255 scale before clamping: V = 0.5 with Glow = 64 gives 191.5 and
    // so 191, while V = 1 with the same glow stops at 255.
    return (BYTE)Clamp(appFloor((V + Glow / 255.f) * 255.f), 0, 255);
}

// Names are compared without regard to case, and the first spelling stays.
void AddUniqueName(TArray<FString>& Names, const FString& Name)
{
    for (INT i = 0; i < Names.Num(); i++)
        if (!appStricmp(*Names(i), *Name))
            return;
    Names.AddItem(Name);
}

// Raised once per scan. A light whose record carries the current value has been taken already, so
// no marks need clearing between scans.
DWORD GLightScanTag = 0;

// The distance test of a scan: a sun light reaches everything.
UBOOL LightReaches(AActor* L, const FSphere& Sphere)
{
    // The record is read directly, so the caller must have called GetLightRenderData on the light
    // first.
    FDynamicLight* const Record = L->LightRenderData;
    if (L->LightEffect == 2)
        return 1;
    const FVector Centre(Sphere.X, Sphere.Y, Sphere.Z);
    // Compares squares to avoid a root. The two spheres need just touch: a light radius of 100 and
    // a W of 20 reach up to a distance of 120.
    return (Record->Position - Centre).SizeSquared() <= Square(Record->Radius + Sphere.W);
}

void TakeLight(AActor* L, const FSphere& Sphere, TArray<FString>& Names)
{
    FDynamicLight* const Record = L->LightRenderData;
    if (Record->ConsideredTag == GLightScanTag || !LightReaches(L, Sphere))
        return;
    // Marked just when taken. A light that touches several leaves is thus listed once.
    Record->ConsideredTag = GLightScanTag;
    AddUniqueName(Names, L->GetName());
}

} // namespace

// The light's flag among LightGroup01_DefaultBSP ... LightGroup16 at a position.
UBOOL LightGroupFlag(const AActor* L, INT Group)
{
    // A group outside 0 to 15 matches no light.
    switch (Group)
    {
        case 0:  return L->LightGroup01_DefaultBSP;
        case 1:  return L->LightGroup02_DefaultSM;
        case 2:  return L->LightGroup03_DefaultSkinMesh;
        case 3:  return L->LightGroup04_DefaultMover;
        case 4:  return L->LightGroup05;
        case 5:  return L->LightGroup06;
        case 6:  return L->LightGroup07;
        case 7:  return L->LightGroup08;
        case 8:  return L->LightGroup09;
        case 9:  return L->LightGroup10;
        case 10: return L->LightGroup11;
        case 11: return L->LightGroup12;
        case 12: return L->LightGroup13;
        case 13: return L->LightGroup14;
        case 14: return L->LightGroup15;
        case 15: return L->LightGroup16;
        default: return 0;
    }
}

UBOOL ExcludesZone(const AActor* L, INT iZone)
{
    for (INT i = 0; i < L->LightingExcludeZones.Num(); i++)
    {
        // Empty entries are skipped, and the comparison uses the zone number of the listed zone
        // actor's own region.
        AZoneInfo* const Zone = L->LightingExcludeZones(i);
        if (Zone && Zone->Region.ZoneNumber == iZone)
            return 1;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    Records.
-----------------------------------------------------------------------------*/

UBOOL AActor::IsMovableRenderActor()
{
    // Decides where a visible actor is kept: these go in the NFM list and in the table of each
    // leaf they occupy, the others just in the FM list.
    return bIsAMover || IsA(AEmitter::StaticClass());
}

FDynamicActor* AActor::GetActorRenderData()
{
    if (!ActorRenderData)
        ActorRenderData = NewRecord<FDynamicActor>(this, "FDynamicActor");
    // Differing revisions mean the record is stale. UpdateRenderData can leave Revision at -1 on
    // purpose, which makes the next call here update again.
    if (ActorRenderData->Revision != RenderRevision)
        UpdateRenderData();
    return ActorRenderData;
}

FDynamicLight* AActor::GetLightRenderData()
{
    if (!LightRenderData)
        LightRenderData = NewRecord<FDynamicLight>(this, "FDynamicLight");
    if (LightRenderData->Revision != RenderRevision)
        LightRenderData->Update();
    return LightRenderData;
}

void AActor::ClearRenderData()
{
    // Frees nothing: the record stays where it is, and the changed revision makes the next Get
    // call refresh it.
    RenderRevision++;
    if (!AntiPortal || !XLevel)
        return;
    // An anti-portal leaves its zones now, while Leaves still names them; after the next search
    // the old zones could no longer be found.
    for (INT i = 0; i < Leaves.Num(); i++)
    {
        const INT iZone = ZoneOfLeaf(this, Leaves(i));
        if (iZone >= 0 && iZone < XLevel->ZoneRenderInfo.Num())
            XLevel->ZoneRenderInfo(iZone).RemoveItem(this);
    }
}

void AActor::UpdateRenderData()
{
    // Does not create the record; GetActorRenderData does that before calling here.
    if (bDeleteMe || !ActorRenderData)
        return;
    FDynamicActor* const Record = ActorRenderData;
    // Comes first because the containment test below reads the record's BoundingBox.
    Record->Update();
    const UBOOL bAntiPortal = DrawType == DT_AntiPortal && AntiPortal && XLevel;
    if (!Record->PredictedBox.IsValid || !BoxHolds(Record->PredictedBox, Record->BoundingBox))
    {
        Record->PredictedBox = PredictBox(Record->BoundingBox, Physics, DrawType);
        const UBOOL bMovable = IsMovableRenderActor();
        if (bMovable && bIsRegisterAsVisible && XLevel)
        {
            // Has to happen before Leaves is emptied, or the old leaf tables would keep the
            // record.
            for (INT i = 0; i < Leaves.Num(); i++)
                if (Leaves(i) >= 0 && Leaves(i) < XLevel->PseudoDynamicLeavesTable.Num())
                    XLevel->PseudoDynamicLeavesTable(Leaves(i)).DynamicActorsTable.RemoveItem(Record);
        }
        else if (bMovable)
        {
            // A mover or emitter that is not registered is in no leaf table yet. Making the record
            // stale forces a full search on the next access, so registering it later files it in
            // its leaves even if it has not moved.
            Record->Revision = -1;
            Record->PredictedBox.IsValid = 0;
        }
        // The old count is passed as slack, so the refill seldom needs to allocate.
        Leaves.Empty(Leaves.Num());
        if (FLevelModelChecks* const Model = ModelOf(this))
            Model->BoxLeaves(Record->PredictedBox, Leaves);
        // Slot extends the table to reach the leaf, and AddUniqueItem keeps a repeated leaf from
        // filing the record twice.
        if (bIsRegisterAsVisible && bMovable && XLevel)
            for (INT i = 0; i < Leaves.Num(); i++)
                if (Leaves(i) >= 0)
                    Slot(XLevel->PseudoDynamicLeavesTable, Leaves(i)).DynamicActorsTable.AddUniqueItem(Record);
        // Keeps just the leaves in zones with the forced tag. The loop runs backwards because
        // Remove shifts the later entries down.
        if (ForcedVisibilityZoneTag != NAME_None)
            for (INT i = Leaves.Num() - 1; i >= 0; i--)
            {
                AActor* const Zone = ZoneActorOf(this, ZoneOfLeaf(this, Leaves(i)));
                if (!Zone || Zone->Tag != ForcedVisibilityZoneTag)
                    Leaves.Remove(i);
            }
        // Actors in group 2 skip this block, so their record keeps the ambient values it already
        // had.
        if (LightGroup != 2)
        {
            FVector Ambient(0.f, 0.f, 0.f);
            // An actor spread over several leaves takes the brightest value per channel: zones of
            // (0.2, 0, 0.1) and (0.1, 0.3, 0) give (0.2, 0.3, 0.1).
            if (!bNoAmbientLight && !bUseOnlyPivotAmbient && Leaves.Num() > 1)
            {
                for (INT i = 0; i < Leaves.Num(); i++)
                {
                    const FVector Z = ZoneAmbient(ZoneActorOf(this, ZoneOfLeaf(this, Leaves(i))));
                    Ambient = FVector(Max(Ambient.X, Z.X), Max(Ambient.Y, Z.Y), Max(Ambient.Z, Z.Z));
                }
            }
            else if (!bNoAmbientLight && Leaves.Num())
            {
                // With one leaf, or when just the pivot counts, the actor's own region decides. An
                // actor with no leaves stays at zero.
                Ambient = ZoneAmbient(ZoneActorOf(this, Region.ZoneNumber));
            }
            // The vector holds the zone light alone, while the colour also includes AmbientGlow.
            // An actor with bNoAmbientLight therefore still shows its glow.
            Record->AmbientVector = Ambient;
            Record->AmbientColor = FColor(AmbientByte(Ambient.X, AmbientGlow), AmbientByte(Ambient.Y, AmbientGlow),
                                          AmbientByte(Ambient.Z, AmbientGlow), 0);
        }
    }
    // Stands outside the search block because ClearRenderData takes the actor out of its zones
    // even when its box still holds. Several leaves can share a zone, hence the unique add.
    if (bAntiPortal)
        for (INT i = 0; i < Leaves.Num(); i++)
        {
            const INT iZone = ZoneOfLeaf(this, Leaves(i));
            if (iZone >= 0)
                Slot(XLevel->ZoneRenderInfo, iZone).AddUniqueItem(this);
        }
}

void AActor::UpdateRegisterDynamicVisible()
{
    // Static actors are not kept in these lists, and before the level's render data is built there
    // is nothing to register with.
    if (bStatic || !XLevel || !XLevel->BuiltRenderData)
        return;
    if (!bHidden && !bIsRegisterAsVisible)
    {
        // Must be set before GetActorRenderData, since the update it triggers reads this flag to
        // decide whether to file a mover or emitter in its leaves.
        bIsRegisterAsVisible = 1;
        FDynamicActor* const Record = GetActorRenderData();
        (IsMovableRenderActor() ? XLevel->DynamicVisibleActorsNFM : XLevel->DynamicVisibleActorsFM).AddUniqueItem(Record);
        return;
    }
    // Nothing to do when the registration already agrees with bHidden.
    if (!bHidden || !bIsRegisterAsVisible)
        return;
    bIsRegisterAsVisible = 0;
    // Read directly, because registering has already created the record and leaving the lists
    // needs no refresh.
    FDynamicActor* const Record = ActorRenderData;
    if (!IsMovableRenderActor())
    {
        XLevel->DynamicVisibleActorsFM.RemoveItem(Record);
        return;
    }
    XLevel->DynamicVisibleActorsNFM.RemoveItem(Record);
    for (INT i = 0; i < Leaves.Num(); i++)
        if (Leaves(i) >= 0 && Leaves(i) < XLevel->PseudoDynamicLeavesTable.Num())
            XLevel->PseudoDynamicLeavesTable(Leaves(i)).DynamicActorsTable.RemoveItem(Record);
}

void AActor::SetbHidden(UBOOL bNewHidden)
{
    // Both sides are reduced to true or false, so any nonzero value counts as hidden and a
    // repeated call does not touch the lists.
    if ((bNewHidden != 0) == (bHidden != 0))
        return;
    bHidden = bNewHidden != 0;
    UpdateRegisterDynamicVisible();
}

// Frees the render records; a registered record leaves the level's lists first.
void ReleaseRenderRecords(AActor* Actor)
{
    DeleteRecord(Actor->LightRenderData);
    if (!Actor->ActorRenderData)
        return;
    if (Actor->bIsRegisterAsVisible)
    {
        // UpdateRegisterDynamicVisible takes an actor off the lists just when it is hidden. This
        // must come before the delete, as the lists hold pointers to the record.
        Actor->bHidden = 1;
        Actor->UpdateRegisterDynamicVisible();
    }
    DeleteRecord(Actor->ActorRenderData);
}

/*-----------------------------------------------------------------------------
    Transparency.
-----------------------------------------------------------------------------*/

// The material of a static-mesh slot: the actor's skin first, then the
// slot's own, then the default material.
static UMaterial* SlotMaterial(AActor* Actor, UStaticMesh* Mesh, INT Slot)
{
    if (Slot < Actor->Skins.Num() && Actor->Skins(Slot))
        return Actor->Skins(Slot);
    if (UMaterial* const Material = StaticMeshSlotMaterial(Mesh, Slot))
        return Material;
    return GetDefaultMaterial();
}

// Flags are gathered over all slots, so a mesh with one opaque and one transparent material is
// both.
static DWORD MeshDrawFlags(AActor* Actor, UStaticMesh* Mesh)
{
    DWORD F = 0;
    for (INT i = 0; i < StaticMeshNumMaterials(Mesh); i++)
        if (UMaterial* const Material = SlotMaterial(Actor, Mesh, i))
            F |= UpdateMaterialDrawFlags(Material);
    return F;
}

static DWORD DrawFlagsOf(AActor* Actor)
{
    switch (Actor->DrawType)
    {
        case DT_Sprite: case DT_Brush: case DT_AntiPortal:
            return MDF_Transparent;
        case DT_Mesh: case DT_NovoWhip:
            return MDF_Opaque;
        case DT_StaticMesh:
            // No mesh gives no flags, so the actor ends up in none of the four classes.
            return Actor->StaticMesh ? MeshDrawFlags(Actor, Actor->StaticMesh) : 0;
        case DT_Particle:
        {
            DWORD F = 0;
            EmitterDrawFlags(Actor, F);
            // An emitter without transparent material counts as opaque besides its other flags: no
            // flags at all become MDF_Opaque, and glow alone becomes glow and opaque.
            return (F & MDF_Transparent) ? F : F | MDF_Opaque;
        }
        case DT_Verlet:
            // A missing texture counts as opaque, as does a missing trail material below.
            return Actor->Texture ? UpdateMaterialDrawFlags(Actor->Texture) : MDF_Opaque;
        case DT_FluidSurface:
        {
            DWORD F = 0;
            for (INT i = 0; i < Actor->Skins.Num(); i++)
                if (Actor->Skins(i))
                    F |= UpdateMaterialDrawFlags(Actor->Skins(i));
            // With no skins set this is 0, unlike the cases that default to opaque.
            return F;
        }
        case DT_Trail:
        {
            UMaterial* const Material = TrailMaterialOf(Actor);
            return Material ? UpdateMaterialDrawFlags(Material) : MDF_Opaque;
        }
        default:
            return 0;
    }
}

void AActor::UpdateTransparenceFlags()
{
    // The four flags are written afresh from the actor's own materials, so what a former
    // attachment added does not linger.
    const DWORD F = DrawFlagsOf(this);
    bIsOpaque = (F & MDF_Opaque) != 0;
    bIsTransparent = (F & MDF_Transparent) != 0;
    bIsGlow = (F & MDF_Glow) != 0;
    bIsRefract = (F & MDF_Refract) != 0;
    for (INT i = 0; i < Attached.Num(); i++)
    {
        AActor* const Child = Attached(i);
        // Children attached without a bone do not affect their parent.
        if (!Child || Child->AttachmentBone == NAME_None)
            continue;
        // The child is brought up to date first, so flags climb through a whole chain of bone
        // attachments before they are merged here.
        Child->UpdateTransparenceFlags();
        bIsOpaque = bIsOpaque || Child->bIsOpaque;
        bIsTransparent = bIsTransparent || Child->bIsTransparent;
        bIsGlow = bIsGlow || Child->bIsGlow;
    }
}

/*-----------------------------------------------------------------------------
    Lights.
-----------------------------------------------------------------------------*/

void AActor::ScanInfluencingLights(TArray<FString>& StaticLightTable, TArray<FString>& DynamicLightTable)
{
    // Starts a new scan, so marks left by earlier ones no longer match.
    GLightScanTag++;
    if (DrawType == DT_StaticMesh && StaticMeshInstance)
    {
        TArray<FString> Names;
        StaticMeshLightNames(this, Names);
        // Static names are merged through AddUniqueName and do not use the scan tag.
        for (INT i = 0; i < Names.Num(); i++)
            AddUniqueName(StaticLightTable, Names(i));
    }
    // Has to precede the loops below, as it may also refresh Leaves, which they walk.
    const FSphere Sphere = GetActorRenderData()->BoundingSphere;
    FLevelModelChecks* const Model = ModelOf(this);
    if (!bUnlit && !bStatic && bUseDynamicLights && !StaticMeshInstance && Model)
        for (INT i = 0; i < Leaves.Num(); i++)
        {
            const INT iZone = Model->LeafZone(Leaves(i));
            TArray<AActor*> Lights;
            Model->LeafLights(Leaves(i), Lights);
            for (INT j = 0; j < Lights.Num(); j++)
            {
                AActor* const L = Lights(j);
                // The call also refreshes the light's record, whose position and radius TakeLight
                // reads directly.
                if (!L || !L->GetLightRenderData() || !LightGroupFlag(L, LightGroup))
                    continue;
                // Zone limits are tested per leaf here: a light refused in one leaf can still be
                // taken through another.
                if ((L->bLightOwnZone && L->Region.ZoneNumber != iZone) || ExcludesZone(L, iZone))
                    continue;
                TakeLight(L, Sphere, DynamicLightTable);
            }
        }
    if (!bUseDynamicLights || !XLevel)
        return;
    // Picks up moving lights from the actor list. One already found through a leaf carries the
    // scan tag and is not added again.
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
    {
        AActor* const L = XLevel->Actors(i);
        if (!L || !L->LightType || L->bStatic || !L->bDynamicLight)
            continue;
        if (!L->GetLightRenderData() || !LightGroupFlag(L, LightGroup))
            continue;
        // A condition starts as met when the light does not set that limit. Otherwise one fitting
        // leaf is enough, so an actor reaching from an excluded zone into another can still be
        // lit.
        UBOOL bOwnZone = !L->bLightOwnZone, bNotExcluded = !L->LightingExcludeZones.Num();
        for (INT j = 0; j < Leaves.Num(); j++)
        {
            const INT iZone = ZoneOfLeaf(this, Leaves(j));
            bOwnZone = bOwnZone || iZone == L->Region.ZoneNumber;
            bNotExcluded = bNotExcluded || !ExcludesZone(L, iZone);
        }
        if (bOwnZone && bNotExcluded)
            TakeLight(L, Sphere, DynamicLightTable);
    }
}

FLOAT AActor::ComputeDynLightComplexity()
{
    // Updates the light without comparing revisions, so the record is brought up to date each time
    // this is called.
    GetLightRenderData()->Update();
    FLevelModelChecks* const Model = ModelOf(this);
    TArray<FLightMapTexture>* const Textures = Model ? Model->LightMapTextures() : nullptr;
    TArray<FLightMap>* const Maps = Model ? Model->LightMaps() : nullptr;
    if (!Textures || !Maps)
        return 0.f;
    DOUBLE Sum = 0.0;
    for (INT t = 0; t < Textures->Num(); t++)
    {
        const FLightMapTexture& Texture = (*Textures)(t);
        if (Texture.bStaticLightmap)
            continue;
        for (INT m = 0; m < Texture.LightMaps.Num(); m++)
        {
            const INT iMap = Texture.LightMaps(m);
            if (iMap < 0 || iMap >= Maps->Num())
                continue;
            const FLightMap& Map = (*Maps)(iMap);
            UBOOL bMine = 0;
            // One bitmap from this light is enough to count the map. All its bitmaps are then
            // summed, those of other lights included.
            for (INT b = 0; b < Map.Bitmaps.Num(); b++)
                bMine = bMine || Map.Bitmaps(b).LightActor == this;
            if (!bMine)
                continue;
            for (INT b = 0; b < Map.Bitmaps.Num(); b++)
            {
                const FLightBitmap& Bitmap = Map.Bitmaps(b);
                // Both ends belong to the bitmap, hence the + 1: X from 0 to 31 and Y from 0 to 15
                // give 32 * 16 = 512.
                Sum += (DOUBLE)(Bitmap.MaxX - Bitmap.MinX + 1) * (Bitmap.MaxY - Bitmap.MinY + 1);
            }
        }
    }
    // Scales the area down to a small number: 100 bitmaps of 512 give 51200 / 50000, or 1.024.
    return (FLOAT)(Sum / 50000.0);
}

void AProjectile::PostRender(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    UCanvas* const Canvas = SceneNode && SceneNode->Viewport ? SceneNode->Viewport->Canvas : nullptr;
    if (!bScriptPostRender || !Canvas)
        return;
    // Projects a point raised by CollisionHeight above Location, so that what script draws sits at
    // the top of the projectile.
    const FPlane P = SceneNode->Project(Location + FVector(0.f, 0.f, CollisionHeight));
    // Turns -1 to 1 into canvas pixels, with Y flipped because the canvas counts downwards. On 640
    // by 480, P = (0.5, 0.5) gives (480, 120). The field order and types must match the parameters
    // of the script event, which reads this block as raw memory.
    struct { UCanvas* Canvas; FLOAT ScreenX, ScreenY; } Parms = { Canvas, 0.5f * Canvas->ClipX * (1.f + P.X),
                                                                0.5f * Canvas->ClipY * (1.f - P.Y) };
    SendEvent(ENGINE_PostRender2D, &Parms, 0);
}
