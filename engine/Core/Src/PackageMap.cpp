/*=============================================================================
    PackageMap.cpp: the network's numbering of package objects and names.
=============================================================================*/
#include "CorePrivate.h"

// Both object operations refuse every call: they report it through GError as unexpected and answer
// 0.
IMPLEMENT_CLASS(UPackageMap)

UBOOL UPackageMap::CanSerializeObject(UObject* Obj)
{
    GError->Logf("Unexpected UPackageMap::CanSerializeObject");
    return 0;
}

UBOOL UPackageMap::SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj)
{
    GError->Logf("Unexpected UPackageMap::SerializeObject");
    // Neither Ar nor Obj has been touched, so Obj still holds the caller's value.
    return 0;
}
