/*=============================================================================
    LevelSetup.cpp: what the level prepares after loading: its render
    bookkeeping (static actors per leaf, zone and leaf tables, the visible
    lists) and its detail mode.
=============================================================================*/
#include "LevelPrivate.h"
#include "StaticMeshRender.h"
#include "TerrainClasses.h"
#include "Level.h"
#include "SkeletalRender.h"
#include "Model.h"
#include "Corona.h"
#include "EngineNames.h"
#include "SkeletalMeshClasses.h"
#include "UnEngine.h"

// Each zone actor lists the terrains in its zone; the level info lists none.
void ULevel::UpdateTerrainArrays()
{
    ULevel* const Level = this;
    UModel* const Model = Level->Model;
    if (!Model)
        return;
    // The lists are emptied first, so a repeated call does not keep terrains that have gone or
    // changed zone.
    for (INT i = 0; i < MODEL_MaxZones; i++)
        if (AZoneInfo* const Zone = Model->Zones[i].ZoneActor)
            Zone->Terrains.Empty();
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        ATerrainInfo* const Terrain = Cast<ATerrainInfo>(Level->Actors(i));
        if (!Terrain || Terrain->bDeleteMe)
            continue;
        // The zone is looked up afresh, because the next line files the terrain by its Region.
        Terrain->SetZone(1, 0);
        if (AZoneInfo* const Zone = Terrain->Region.Zone)
            Zone->Terrains.AddUniqueItem(Terrain);
    }
    // Terrains of the default zone are listed nowhere.
    if (ALevelInfo* const Info = Level->GetLevelInfo())
        Info->Terrains.Empty();
}

void ULevel::BuildRenderData()
{
    UpdateTerrainArrays();
    const INT NumZones = ModelChecks ? ModelChecks->NumZones() : 0;
    // The table must cover both the model's leaves and the highest leaf index that an actor
    // carries: an actor in leaf 41 needs at least 42 entries.
    INT NumLeaves = Model ? Model->Leaves.Num() : 0;
    for (INT i = 0; i < Actors.Num(); i++)
        if (AActor* const Actor = Actors(i))
            for (INT j = 0; j < Actor->Leaves.Num(); j++)
                NumLeaves = Max(NumLeaves, Actor->Leaves(j) + 1);
    LeafRenderInfo.Empty();
    for (INT i = 0; i < NumLeaves; i++)
        LeafRenderInfo.AddItem(FLeafRenderInfo());
    for (INT i = 0; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        // Hidden static actors are left out, except those with a corona.
        if (!Actor || !Actor->bStatic || (Actor->bHidden && !Actor->bCorona))
            continue;
        Actor->GetActorRenderData();
        for (INT j = 0; j < Actor->Leaves.Num(); j++)
        {
            const INT iLeaf = Actor->Leaves(j);
            // Leaves is read after GetActorRenderData, and an index past the first count makes the
            // table grow. A negative index passes this loop and is dropped by the test below.
            while (iLeaf >= LeafRenderInfo.Num())
                LeafRenderInfo.AddItem(FLeafRenderInfo());
            if (iLeaf >= 0)
                LeafRenderInfo(iLeaf).RenderActors.AddItem(Actor);
        }
    }
    ZoneRenderInfo.Empty();
    for (INT i = 0; i < NumZones; i++)
        ZoneRenderInfo.AddItem(TArray<AActor*>());
    BuiltRenderData = 1;
    // Sized after the static actors are filed, since that pass can still lengthen LeafRenderInfo;
    // the two tables share their leaf index.
    PseudoDynamicLeavesTable.Empty();
    for (INT i = 0; i < LeafRenderInfo.Num(); i++)
        PseudoDynamicLeavesTable.AddItem(FPseudoDynamicLeaf());
    for (INT i = 0; i < Actors.Num(); i++)
        if (AActor* const Actor = Actors(i))
        {
            // Clearing the mark first makes each actor register anew instead of counting as
            // registered from an earlier build.
            Actor->bIsRegisterAsVisible = 0;
            Actor->UpdateRegisterDynamicVisible();
        }
    // The iterators go over all loaded meshes, not just those used by this level's actors.
    for (TObjectIterator<USkeletalMesh> It; It; ++It)
        CreateDisplayListForSkeletalMesh(*It);
    for (TObjectIterator<UStaticMesh> It; It; ++It)
        CreateDisplayListForStaticMesh(*It);
    // The light that pawns get, which no actor carries.
    if (!PawnLight)
    {
        // The light is made once and kept when the render data is built again.
        PawnLight = new FDynamicLight(nullptr);
        PawnLight->Radius = 2525.f;
        PawnLight->LightrAttenuationCurve = 255;
        PawnLight->LightEffect = 0;
    }
}

void ULevel::DetailChange(INT NewDetailMode)
{
    GCoronaRender.Reset();
    // Under Pixomatic the requested mode is overridden with the lowest one.
    if (GIsPixomatic)
        NewDetailMode = DM_Low;
    ALevelInfo* const Info = GetLevelInfo();
    if (!Info)
        return;
    // The mode is stored before the event goes out, so script that handles it already reads the
    // new value.
    Info->DetailMode = (BYTE)NewDetailMode;
    if (Info->Game)
        Info->Game->SendEvent(ENGINE_DetailChange, (void*)nullptr, 1);
    for (INT i = 0; i < Actors.Num(); i++)
        ResetStaticFilterState(Actors(i));
}

void ULevel::ResetStaticFilterState(AActor* Actor)
{
    // Until BuildRenderData has run there are no leaf tables to file into, so nothing is done.
    if (!BuiltRenderData || !Actor || !Actor->bStatic || Actor->bHidden)
        return;
    Actor->GetActorRenderData();
    for (INT j = 0; j < Actor->Leaves.Num(); j++)
    {
        const INT iLeaf = Actor->Leaves(j);
        if (iLeaf < 0)
            continue;
        while (iLeaf >= LeafRenderInfo.Num())
            LeafRenderInfo.AddItem(FLeafRenderInfo());
        // The actor may already be listed in this leaf from the build or an earlier call, so it is
        // added only if absent.
        LeafRenderInfo(iLeaf).RenderActors.AddUniqueItem(Actor);
    }
}

/*-----------------------------------------------------------------------------
    Scripted patterns are named after their map: the map name, "_", the rest.
-----------------------------------------------------------------------------*/

namespace
{

// Map and pattern names are both cut to this length before they are compared.
enum { PATTERN_NameChars = 79 };

// Names from the map go into a quoted console argument: a double quote in
// them would end the argument early, so it becomes a single quote.
FString QuotableText(const FString& Text)
{
    return Text.Replace("\"", "'");
}

UBOOL BelongsToMap(const FString& Pattern, const FString& Map)
{
    // With map "st01", "st01_Boss" belongs and "st010_Boss" does not, as the character after the
    // map name must be "_". The length test comes first and keeps that index inside the string.
    return Pattern.Len() > Map.Len() && !appStrncmp(*Pattern, *Map, Map.Len()) && (*Pattern)[Map.Len()] == '_';
}

// The map must be saved again: its package holds unsaved changes.
void MarkModified(UObject* Object)
{
    // The package is the outermost object, so the chain of outers is climbed to its end.
    while (Object->GetOuter())
        Object = Object->GetOuter();
    if (UPackage* const Package = Cast<UPackage>(Object))
        Package->SetDirty(1);
}

} // namespace

void ULevel::ReconcilePatterns()
{
    ALevelInfo* const Info = GetLevelInfo();
    if (!Info)
        return;
    FString Map = URL.Map;
    // The name is cut at its first dot: "forest.v2.map" becomes "forest".
    const INT Dot = Map.InStr(".");
    if (Dot >= 0)
        Map = Map.Left(Dot);
    Map = Map.Left(PATTERN_NameChars);
    UBOOL bForeign = 0;
    // One pattern from another map is enough to drop them all, and the loop ends there, so the
    // message appears at most once.
    for (INT i = 0; i < Info->SPatterns.Num() && !bForeign; i++)
    {
        UObject* const Pattern = (UObject*)Info->SPatterns(i);
        if (!Pattern)
            continue;
        const FString Name = FString(Pattern->GetName()).Left(PATTERN_NameChars);
        if (BelongsToMap(Name, Map))
            continue;
        bForeign = 1;
        const FString Message = FString::Printf(
            "This map file has been renamed, all references to scripted patterns will be removed !\nPatternName = %s\nMapName = %s.",
            *QuotableText(Name), *QuotableText(Map));
        if (Engine)
            Engine->Exec(*FString::Printf("MESSAGEBOX MESSAGE=\"%s\"", *Message), *GLog);
    }
    if (bForeign)
    {
        Info->SPatterns.Empty();
        MarkModified(Info);
        // These fields are found by name in the script class and written through their offset; a
        // class without them is left alone.
        if (UClassProperty* const Start = FindField<UClassProperty>(Info->GetClass(), "StartSPatternClass"))
            *(UClass**)((BYTE*)Info + Start->Offset) = nullptr;
        if (UNameProperty* const Label = FindField<UNameProperty>(Info->GetClass(), "StartLabel"))
            *(FName*)((BYTE*)Info + Label->Offset) = NAME_None;
        // Triggers may still name a pattern or label from the emptied list, so their starts are
        // cleared as well.
        for (INT i = 0; i < Actors.Num(); i++)
        {
            if (ATriggerVolume* const Volume = Cast<ATriggerVolume>(Actors(i)))
            {
                Volume->StartSPatternClass = nullptr;
                Volume->StartSPJumpLabel = NAME_None;
            }
            if (ASeenTrigger* const Seen = Cast<ASeenTrigger>(Actors(i)))
            {
                Seen->StartSPatternClass = nullptr;
                Seen->StartSPJumpLabel = NAME_None;
            }
        }
    }
    // Empty slots are removed too, and the map is marked only if there were some.
    if (Info->SPatterns.RemoveItem(nullptr))
        MarkModified(Info);
}
