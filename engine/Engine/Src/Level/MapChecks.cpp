/*=============================================================================
    MapChecks.cpp: each actor class checks itself for level-design errors
    and reports them to GWarn's map check list (0 error, 1 warning, 2 note).
    A game's warning device drops them; a design tool collects them.
=============================================================================*/
#include "LevelPrivate.h"
#include "StaticMesh.h"
#include "Model.h"
#include "PickupClasses.h"

namespace
{

enum { MAPCHECK_Error = 0, MAPCHECK_Warning = 1, MAPCHECK_Note = 2 };
enum { CLASS_Placeable = 0x00000200, MAX_Lights = 800 };
enum { TRACE_Floating = 0x286 };

// Text is handed on as finished text, so callers do their own formatting first and a name
// containing a percent sign does no harm.
void Report(INT Kind, AActor* Actor, const FString& Text)
{
    GWarn->MapCheck_Add(Kind, Actor, *Text);
}

// Climbs from the actor's own class to the root, so a subclass of the named class matches too.
// Letter case is ignored.
UBOOL IsNamedClass(AActor* Actor, const char* Name)
{
    for (UClass* C = Actor->GetClass(); C; C = C->GetSuperClass())
        if (!appStricmp(C->GetName(), Name))
            return 1;
    return 0;
}

// A field a script subclass declares, read by name; null when absent.
template<class TProperty> BYTE* FieldOf(AActor* Actor, const char* Name)
{
    // The lookup asks for one property type, so a field of the same name but another type gives
    // null. The result points into the actor itself and lasts no longer than the actor does.
    TProperty* const Property = FindField<TProperty>(Actor->GetClass(), Name);
    return Property ? (BYTE*)Actor + Property->Offset : nullptr;
}

} // namespace

void AActor::CheckForErrors()
{
    const char* const Name = GetName();
    // An obsolete actor gets this one warning and none of the checks below, since it has to be
    // removed anyway.
    if (bObsolete)
    {
        Report(MAPCHECK_Warning, this, FString::Printf("%s is obsolete and must be removed!!!", Name));
        return;
    }
    // The class's default object shows what the flags were before this placed actor changed them.
    // Only a flag that is on by default and off here is reported; the reverse passes.
    AActor* const Default = (AActor*)GetClass()->GetDefaultObject();
    if (Default && Default->bStatic && !bStatic)
        Report(MAPCHECK_Warning, this,
               FString::Printf("%s bStatic false, but is bStatic by default - map will fail in netplay", Name));
    if (Default && Default->bNoDelete && !bNoDelete)
        Report(MAPCHECK_Warning, this,
               FString::Printf("%s bNoDelete false, but is bNoDelete by default - map will fail in netplay", Name));
    // The four factors are tested one by one, not multiplied: DrawScale 2 with DrawScale3D 0.5 on
    // each axis gives a net size of 1 but still counts as scaled.
    const UBOOL bScaled = DrawScale != 1.f || DrawScale3D.X != 1.f || DrawScale3D.Y != 1.f || DrawScale3D.Z != 1.f;
    // Pickups and meshes that block nothing may be scaled, as the rule concerns collision only.
    if (bScaled && !IsA(APickup::StaticClass()) && StaticMesh && !StaticMeshBlocksNothing(StaticMesh))
        Report(MAPCHECK_Error, this, FString::Printf("A static mesh with collision must not have scale : %s !",
                                                     ((UObject*)(void*)StaticMesh)->GetName()));
    if (!bStatic && Mass == 0.f)
        Report(MAPCHECK_Warning, this, FString::Printf("%s mass must be greater than zero!", Name));
    if (DrawType == DT_StaticMesh && !StaticMesh)
        Report(MAPCHECK_Warning, this, FString::Printf("%s : NULL static mesh reference (DT_StaticMesh)", Name));
    if (DrawType == DT_Sprite && !Texture)
        Report(MAPCHECK_Warning, this, FString::Printf("%s : NULL texture reference (DT_Sprite)", Name));
    if (DrawType == DT_Mesh && !Mesh)
        Report(MAPCHECK_Warning, this, FString::Printf("%s : NULL mesh reference (DT_Mesh)", Name));
    if (IsNamedClass(this, "xPickUpBase"))
    {
        // The line covers the 8 units straight below the actor's location. SingleLineCheck returns
        // nonzero when it hits nothing, which here means there is no floor under the base.
        FCheckResult Hit(1.f);
        if (XLevel && XLevel->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, 8.f), Location, TRACE_Floating))
            Report(MAPCHECK_Warning, this, FString::Printf("%s : xPickupBase is floating", Name));
    }
}

void APhysicsVolume::CheckForErrors()
{
    // Only the vertical part counts, so a volume with purely sideways gravity is reported as well.
    if (Gravity.Z == 0.f)
        Report(MAPCHECK_Error, this, "Gravity must not be zero!");
    ABrush::CheckForErrors();
}

void ABrush::CheckForErrors()
{
    // Slot 1 of the actor list is taken to be the builder brush, which is exempt from the material
    // check. The count is tested first so that a shorter list is never indexed there.
    const UBOOL bBuilder = XLevel && XLevel->Actors.Num() > 1 && XLevel->Actors(1) == this;
    if (Brush && !bBuilder && !IsVolumeBrush() && BrushHasNullMaterial(this))
        Report(MAPCHECK_Warning, this, FString::Printf("%s : Brush has NULL material reference(s)", GetName()));
    AActor::CheckForErrors();
}

void ALevelInfo::CheckForErrors()
{
    // The level's own info sits in slot 0, so one found anywhere else is a duplicate. The path
    // warning is given only for the info that passes this test.
    if (!XLevel || !XLevel->Actors.Num() || XLevel->Actors(0) != this)
        Report(MAPCHECK_Warning, this, "Duplicate level info!");
    else if (!bPathsRebuilt)
        Report(MAPCHECK_Warning, this, "Paths need to be rebuilt!");
    INT Lights = 0;
    for (INT i = 0; XLevel && i < XLevel->Actors.Num(); i++)
    {
        AActor* const A = XLevel->Actors(i);
        // The whole condition adds 0 or 1, so empty slots and deleted lights are left out of the
        // count.
        Lights += A && A->IsA(ALight::StaticClass()) && !A->bDeleteMe;
    }
    // The limit itself is allowed: 800 lights pass and 801 give the warning.
    if (Lights > MAX_Lights)
        Report(MAPCHECK_Warning, this, "Level has an excessive number of lights - may affect performance.");
}

void ANote::CheckForErrors()
{
    Report(MAPCHECK_Note, this, Text);
    AActor::CheckForErrors();
}

void APawn::CheckForErrors()
{
    AActor::CheckForErrors();
    // AIScriptTag is looked up by name. A pawn class without it reads as NAME_None and ends the
    // check, just like a tag left unset.
    BYTE* const TagField = FieldOf<UNameProperty>(this, "AIScriptTag");
    const FName Wanted = TagField ? *(FName*)TagField : FName(NAME_None);
    if (Wanted == NAME_None || !XLevel)
        return;
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
    {
        AActor* const A = XLevel->Actors(i);
        // One live script with the tag is enough, so the error below is reached only after the
        // whole list has been searched.
        if (A && A->IsA(AAIScript::StaticClass()) && !A->bDeleteMe && A->Tag == Wanted)
            return;
    }
    Report(MAPCHECK_Error, this, "No AIScript with Tag corresponding to this Pawn's AIScriptTag");
}

void ANavigationPoint::CheckForErrors()
{
    AActor::CheckForErrors();
    // Without path nodes in the level, the connection and placement checks below are skipped; the
    // general actor checks have already run. The null test also covers the later use of Level for
    // StallZ.
    if (!Level || !Level->bHasPathNodes)
        return;
    if (!bDestinationOnly && !PathList.Num())
        Report(MAPCHECK_Warning, this, FString::Printf("No paths from %s", GetName()));
    if (!Base && ShouldBeBased() && (GetClass()->ClassFlags & CLASS_Placeable))
        Report(MAPCHECK_Error, this, "Navigation point not on valid base, or too close to steep slope");
    if (Base && Base->bPathColliding)
        Report(MAPCHECK_Error, this,
               FString::Printf("This type of NavigationPoint cannot be based on %s", Base->GetName()));
    if (Region.ZoneNumber == 0)
        Report(MAPCHECK_Error, this, "Navigation point embedded in level geometry");
    for (INT i = 0; XLevel && i < XLevel->Actors.Num(); i++)
    {
        ANavigationPoint* const N = Cast<ANavigationPoint>(XLevel->Actors(i));
        if (!N || N == this || N->bDeleteMe || N->bNoAutoConnect || N->bSourceOnly || N->bMakeSourceOnly)
            continue;
        // The 70 is compared with a squared distance, so the reach is about 8.4 units: points 8
        // apart give 64 and are reported, points 9 apart give 81 and are not. At least one of the
        // two must have changed paths.
        if ((bPathsChanged || N->bPathsChanged) && (Location - N->Location).SizeSquared() < 70.f
            && (N->GetClass()->ClassFlags & CLASS_Placeable))
            Report(MAPCHECK_Warning, this, "May be too close to other navigation points");
    }
    if (BYTE* const StallZ = FieldOf<UFloatProperty>(Level, "StallZ"))
        if (Location.Z > *(FLOAT*)StallZ)
            Report(MAPCHECK_Warning, this, "NavigationPoint above level's StallZ!");
}
