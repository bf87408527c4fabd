/*=============================================================================
    Terrain.cpp: the terrain class shells (see TerrainClasses.h).
=============================================================================*/
#include "TerrainClasses.h"

IMPLEMENT_CLASS(ATerrainInfo)
IMPLEMENT_CLASS(UTerrainSector)
IMPLEMENT_CLASS(UTerrainPrimitive)
IMPLEMENT_CLASS(UTerrainMaterial)

// Packages and saves hold nothing of a terrain object; every other archive
// (reference walks, the collector) goes through the object as usual, so
// what it points to stays alive.
static UBOOL IsStoredForm(FArchive& Ar)
{
    return (Ar.IsLoading() || Ar.IsSaving()) && !Ar.IsTrans();
}

/*-----------------------------------------------------------------------------
    ATerrainInfo.
-----------------------------------------------------------------------------*/

void ATerrainInfo::Serialize(FArchive& Ar)
{
    if (IsStoredForm(Ar))
    {
        SetFlags(ObjectFlags_SerializeRouted);
        return;
    }
    AInfo::Serialize(Ar);
}

UPrimitive* ATerrainInfo::GetPrimitive()
{
    if (Sectors.Num() == 0)
        return AInfo::GetPrimitive();
    if (!Primitive)
    {
        Primitive = ConstructObject<UTerrainPrimitive>(UTerrainPrimitive::StaticClass(), this);
        Primitive->Info = this;
    }
    return Primitive;
}

UBOOL ATerrainInfo::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                              DWORD ExtraNodeFlags, INT TraceFlags)
{
    return 1;
}

// Its parameter list lives in the script package: the call is passed over as declared.
void ATerrainInfo::execPokeTerrain(FFrame& Stack, void* const Result)
{
    SkipEngineNativeCall(this, Stack, "PokeTerrain", 0);
}

Native intATerrainInfoexecPokeTerrain = static_cast<Native>(&ATerrainInfo::execPokeTerrain);
static BYTE ATerrainInfoexecPokeTerrainTemp = GRegisterNative(NATIVE_ByName, intATerrainInfoexecPokeTerrain);

/*-----------------------------------------------------------------------------
    Sectors and the primitive.
-----------------------------------------------------------------------------*/

void UTerrainSector::Serialize(FArchive& Ar)
{
    if (IsStoredForm(Ar))
    {
        SetFlags(ObjectFlags_SerializeRouted);
        return;
    }
    UObject::Serialize(Ar);
}

void UTerrainPrimitive::Serialize(FArchive& Ar)
{
    if (IsStoredForm(Ar))
    {
        SetFlags(ObjectFlags_SerializeRouted);
        return;
    }
    UObject::Serialize(Ar);
}

UBOOL UTerrainPrimitive::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location,
                                    const FVector& Extent, DWORD ExtraNodeFlags)
{
    return 1;
}

UBOOL UTerrainPrimitive::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                                   const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    return 1;
}
