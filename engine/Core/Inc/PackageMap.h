/*=============================================================================
    PackageMap.h: the network's numbering of the objects and names of a set
    of loaded packages.
=============================================================================*/
#pragma once

class UPackageMap : public UObject
{
    DECLARE_CLASS(UPackageMap, UObject, ClassFlags_Transient, Core)
    UPackageMap() {}

    // Only maps that write object references (the network layer's) answer these.
    virtual UBOOL CanSerializeObject(UObject* Obj);
    virtual UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj);
};
