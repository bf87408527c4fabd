/*=============================================================================
    PackageMap.h: the network's numbering of the objects and names of a set
    of loaded packages.

    Two peers (or a demo recording and its player) that load the same
    packages agree on compact numbers without sending names: every export of
    every package in the map has an object index, every name of the
    packages' name tables a name index, and every replicated field of a class
    a field index in its class's cache. Packages are numbered in the order
    they were added, each one's exports and names following the previous
    package's. A peer with an older copy of a package (RemoteGeneration)
    limits the numbering to what that copy also has.

    Rules for callers and for the code here:
    - AddLinker fills List; Compute assigns the bases and counts and must run
      before the map numbers anything. Compute clamps every count from a
      file or a peer to the linker's real tables, and a RemoteGeneration
      outside 1..LocalGeneration never indexes the generation list (0 or less
      means "same as local", more than local counts as local).
    - Values read from the wire are checked where they are read: an object
      index outside the map is none, a name value outside the map is None.
    - Class caches are made on demand and reference-counted: each map whose
      ClassFieldIndices holds a cache owns one reference, and each cache
      owns one on its Super. Copy shares caches between maps; whichever map
      is destroyed last frees them, in either order.
    - Only derived maps (the network layer's) write object references; the
      base CanSerializeObject and SerializeObject are fatal errors.
    - Main thread only.
=============================================================================*/
#pragma once

#include "Malloc.h"
#include "Archive.h"
#include "Object.h"

class ULinkerLoad;

/*-----------------------------------------------------------------------------
    FPackageInfo: one package of a map.
-----------------------------------------------------------------------------*/

struct FPackageInfo
{
    FString      URL;               // where the package can be fetched; empty unless downloadable
    ULinkerLoad* Linker;
    UObject*     Parent;            // the package object
    FGuid        Guid;
    INT          FileSize;
    INT          DownloadSize;
    INT          ObjectBase;        // first object index; -1 until Compute
    INT          ObjectCount;       // -1 until Compute
    INT          NameBase;          // first name index; -1 until Compute
    INT          NameCount;         // -1 until Compute
    INT          LocalGeneration;   // generations of the local file; 0 until Compute
    INT          RemoteGeneration;  // generation the peer has; 0 = the same as local
    DWORD        PackageFlags;

    // From a linker, or an empty entry without one.
    explicit FPackageInfo(ULinkerLoad* InLinker = nullptr);

    // Garbage collection and counting: the package, then its linker.
    friend FArchive& operator<<(FArchive& Ar, FPackageInfo& Info);
};

/*-----------------------------------------------------------------------------
    Class caches: the replicated fields of a class and their numbering.
-----------------------------------------------------------------------------*/

struct FFieldNetCache
{
    UField* Field;
    INT     FieldNetIndex;      // in the numbering of the class hierarchy
    INT     ConditionIndex;     // replication condition it is tested by; -1 for functions

    FFieldNetCache() : Field(nullptr), FieldNetIndex(0), ConditionIndex(INDEX_NONE) {}
    FFieldNetCache(UField* InField, INT InFieldNetIndex, INT InConditionIndex)
        : Field(InField), FieldNetIndex(InFieldNetIndex), ConditionIndex(InConditionIndex) {}
};

class FClassNetCache
{
public:
    GMALLOC_CLASS_OPERATORS

    // Replicated properties of this class and its parents whose declaring
    // class does not replicate natively, parents' first.
    TArray<FFieldNetCache*>          RepProperties;
    INT                              FieldsBase;         // field index of this class's first own field
    FClassNetCache*                  Super;              // the parent class's cache, or none
    INT                              RepConditionCount;  // conditions so far, the parents' included
    UClass*                          Class;
    TArray<FFieldNetCache>           Fields;             // own fields; never grows once built
    TMap<UObject*, FFieldNetCache*>  FieldMap;           // own fields only
    INT                              RefCount;           // maps and child caches holding this one

    explicit FClassNetCache(UClass* InClass);
    ~FClassNetCache();

    // Number of field indices of the hierarchy up to this class.
    INT GetMaxIndex() const { return FieldsBase + Fields.Num(); }
    INT GetRepConditionCount() const { return RepConditionCount; }
    // The field's record in this cache or a parent's; none when it has none.
    FFieldNetCache* GetFromField(UObject* Field);
    // The record of a field index (from the wire) in this cache or a parent's; none outside.
    FFieldNetCache* GetFromIndex(INT Index);

    void AddRef() { RefCount++; }
    // Drops one reference; the last one frees the cache and releases its Super.
    static void Release(FClassNetCache* Cache);
};

// A class cache is rebuilt on demand and never stored: its map pair travels
// as the class alone, and a pair read back holds no cache.
inline FArchive& operator<<(FArchive& Ar, FClassNetCache*& Cache)
{
    return Ar;
}

/*-----------------------------------------------------------------------------
    UPackageMap.
-----------------------------------------------------------------------------*/

class UPackageMap : public UObject
{
    DECLARE_CLASS(UPackageMap, UObject, ClassFlags_Transient, Core)

    TArray<FPackageInfo>             List;
    TMap<UObject*, INT>              LinkerMap;          // linker -> position in List
    TMap<UObject*, FClassNetCache*>  ClassFieldIndices;  // class -> its cache
    TArray<INT>                      NameIndices;        // per global name: its index, or -1
    DWORD                            MaxObjectIndex;
    DWORD                            MaxNameIndex;

    // Both maps start with their 8 empty buckets; the two counts keep what
    // object creation gave them.
    UPackageMap() {}

    // UObject.
    virtual void Serialize(FArchive& Ar) override;
    virtual void Destroy() override;

    // Only maps that write object references (the network layer's) answer these.
    virtual UBOOL CanSerializeObject(UObject* Obj);
    virtual UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj);
    // Sends or receives a name; saving answers 0 when it had no index and went out as "no name".
    virtual UBOOL SerializeName(FArchive& Ar, FName& Name);
    virtual INT ObjectToIndex(UObject* Object);
    // The object of an index; with Load, an export not created yet is created in a load bracket.
    virtual UObject* IndexToObject(INT Index, UBOOL Load);
    // Position of the linker's package in List (added with the live packages it imports), or -1.
    virtual INT AddLinker(ULinkerLoad* Linker);
    virtual void Compute();
    virtual DWORD GetMaxObjectIndex() { return MaxObjectIndex; }
    virtual FClassNetCache* GetClassNetCache(UClass* Class);
    virtual UBOOL SupportsPackage(UObject* InOuter);

    // This map becomes a copy of Other, sharing its class caches.
    void Copy(UPackageMap* Other);
    // Adds every package of Other that has a linker, then computes.
    void CopyLinkers(UPackageMap* Other);

private:
    void ReleaseClassCaches();
    void AddImportedLinkers(ULinkerLoad* Linker);
    void ComputePackage(FPackageInfo& Info);
    FClassNetCache* BuildClassNetCache(UClass* Class);
    void ResolveSharedConditions(FClassNetCache* Cache);
    UObject* LoadExport(ULinkerLoad* Linker, INT ExportIndex);
};
