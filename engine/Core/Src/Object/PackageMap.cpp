/*=============================================================================
    PackageMap.cpp: the network's numbering of package objects and names.
=============================================================================*/
#include "CorePrivate.h"

// Gives exports and names of a list of packages consecutive numbers, so that two peers holding the
// same packages can refer to them by small integers. AddLinker fills List, imports included, but
// numbers nothing. Compute must run after the list or a RemoteGeneration changes, and sets the
// bases, NameIndices and LinkerMap that the lookups in both directions read. On top of the object
// numbers, GetClassNetCache builds per-class field tables on demand, chained to the superclass.
// Those caches are reference counted, because maps made by Copy and the caches of subclasses share
// them.
IMPLEMENT_CLASS(UPackageMap)

// A count that Compute has not set yet (-1) takes no indices.
static INT UsableCount(INT Count)
{
    return Count > 0 ? Count : 0;
}

/*-----------------------------------------------------------------------------
    FPackageInfo.
-----------------------------------------------------------------------------*/

FPackageInfo::FPackageInfo(ULinkerLoad* InLinker)
:   Linker(InLinker)
,   Parent(InLinker ? InLinker->LinkerRoot : nullptr)
,   FileSize(0)
,   DownloadSize(0)
,   ObjectBase(INDEX_NONE)
,   ObjectCount(INDEX_NONE)
,   NameBase(INDEX_NONE)
,   NameCount(INDEX_NONE)
,   LocalGeneration(0)
,   RemoteGeneration(0)
,   PackageFlags(0)
{
    // Without a linker the counts stay at INDEX_NONE until Compute sets them to 0, and no
    // identity, flags or size are filled in.
    if (!InLinker)
        return;
    Guid = InLinker->Summary.Guid;
    PackageFlags = InLinker->Summary.PackageFlags;
    if (PackageFlags & PackageFlags_Downloadable)
        URL = InLinker->Filename;
    // A linker whose reader was already released no longer knows its size.
    FileSize = DownloadSize = InLinker->Loader ? InLinker->Loader->TotalSize() : 0;
}

// Only the two object references pass through the archive. Bases and counts are left out, since
// Compute derives them from the linkers.
FArchive& operator<<(FArchive& Ar, FPackageInfo& Info)
{
    return Ar << Info.Parent << Info.Linker;
}

/*-----------------------------------------------------------------------------
    FClassNetCache.
-----------------------------------------------------------------------------*/

FClassNetCache::FClassNetCache(UClass* InClass)
:   FieldsBase(0)
,   Super(nullptr)
,   RepConditionCount(0)
,   Class(InClass)
,   RefCount(1)
{}

// Gives back the reference BuildClassNetCache took on the parent, so deleting the last subclass
// cache can free the chain above it.
FClassNetCache::~FClassNetCache()
{
    Release(Super);
}

// Accepts null. A cache starts with a count of 1, which belongs to the map that built it. With one
// subclass cache the count is 2, and copying the map makes it 3.
void FClassNetCache::Release(FClassNetCache* Cache)
{
    if (!Cache)
        return;
    check(Cache->RefCount > 0);
    if (--Cache->RefCount == 0)
        delete Cache;
}

FFieldNetCache* FClassNetCache::GetFromField(UObject* Field)
{
    for (FClassNetCache* C = this; C; C = C->Super)
        if (FFieldNetCache** const Found = C->FieldMap.Find(Field))
            return *Found;
    return nullptr;
}

// Field numbers run on through the hierarchy. With FieldsBase 5 and three fields this class
// answers for 5 to 7, so 6 gives Fields(1), while 4 is looked for in Super. Negative or too large
// numbers match no level and give null.
FFieldNetCache* FClassNetCache::GetFromIndex(INT Index)
{
    for (FClassNetCache* C = this; C; C = C->Super)
        if (Index >= C->FieldsBase && Index < C->FieldsBase + C->Fields.Num())
            return &C->Fields(Index - C->FieldsBase);
    return nullptr;
}

/*-----------------------------------------------------------------------------
    UPackageMap: object operations.
-----------------------------------------------------------------------------*/

void UPackageMap::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    // Pairs read back carry no cache, so the caches held now would be lost.
    if (Ar.IsLoading())
        ReleaseClassCaches();
    Ar << List << LinkerMap << ClassFieldIndices;
}

void UPackageMap::Destroy()
{
    UObject::Destroy();
    ReleaseClassCaches();
}

// Drops this map's reference to each cache, not the cache itself, which lives on while another map
// or a subclass cache still holds it. Pairs with a null cache are allowed.
void UPackageMap::ReleaseClassCaches()
{
    for (TMap<UObject*, FClassNetCache*>::TIterator It(ClassFieldIndices); It; ++It)
        FClassNetCache::Release(It.Value());
    ClassFieldIndices.Empty();
}

UBOOL UPackageMap::CanSerializeObject(UObject* Obj)
{
    GError->Logf("Unexpected UPackageMap::CanSerializeObject");
    return 0;
}

UBOOL UPackageMap::SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj)
{
    GError->Logf("Unexpected UPackageMap::SerializeObject");
    return 0;
}

/*-----------------------------------------------------------------------------
    Building the map.
-----------------------------------------------------------------------------*/

INT UPackageMap::AddLinker(ULinkerLoad* Linker)
{
    check(Linker);
    // A local-only package is refused before the walk, so its imports are not followed from here
    // either.
    if (Linker->Summary.PackageFlags & PackageFlags_LocalOnly)
        return INDEX_NONE;
    // Packages are compared by root, not by linker: a second linker for a root already listed gets
    // the existing position.
    for (INT i = 0; i < List.Num(); i++)
        if (List(i).Parent == Linker->LinkerRoot)
            return i;
    const INT Position = List.AddItem(FPackageInfo(Linker));
    AddImportedLinkers(Linker);
    return Position;
}

// Each top-level package the linker imports that has a live linker joins the
// map after it. Packages already in List stop the walk, so import loops end.
void UPackageMap::AddImportedLinkers(ULinkerLoad* Linker)
{
    for (INT i = 0; i < Linker->ImportMap.Num(); i++)
    {
        const FObjectImport& Import = Linker->ImportMap(i);
        // PackageIndex 0 marks an import with no outer, so this keeps top-level packages and skips
        // packages nested in others.
        if (Import.ClassName != NAME_Package || Import.PackageIndex != 0)
            continue;
        for (INT j = 0; j < GObjLoaders.Num(); j++)
        {
            ULinkerLoad* const Other = GetLoader(j);
            if (Other->LinkerRoot && Other->LinkerRoot->GetFName() == Import.ObjectName)
            {
                AddLinker(Other);
                break;
            }
        }
    }
}

// Builds fresh records from the linkers, so a RemoteGeneration set in Other is not taken over,
// unlike in Copy. Entries without a linker are dropped.
void UPackageMap::CopyLinkers(UPackageMap* Other)
{
    check(Other);
    for (INT i = 0; i < Other->List.Num(); i++)
        if (Other->List(i).Linker)
            AddLinker(Other->List(i).Linker);
    Compute();
}

// Can be run again at any time, as it starts from empty tables. Two packages with 10 and 5 exports
// get object bases 0 and 10, and MaxObjectIndex ends at 15.
void UPackageMap::Compute()
{
    NameIndices.Empty(FName::GetMaxNames());
    NameIndices.Add(FName::GetMaxNames());
    for (INT i = 0; i < NameIndices.Num(); i++)
        NameIndices(i) = INDEX_NONE;
    LinkerMap.Empty();
    MaxObjectIndex = MaxNameIndex = 0;

    for (INT i = 0; i < List.Num(); i++)
    {
        FPackageInfo& Info = List(i);
        Info.ObjectBase = (INT)MaxObjectIndex;
        Info.NameBase = (INT)MaxNameIndex;
        ComputePackage(Info);
        MaxObjectIndex += Info.ObjectCount;
        MaxNameIndex += Info.NameCount;
        if (!Info.Linker)
            continue;
        // A name present in several packages keeps the index of the first.
        for (INT j = 0; j < Info.NameCount; j++)
        {
            // NameIndices is indexed by the process-wide name index and holds the network index,
            // so a name is found without searching the packages.
            const INT Global = Info.Linker->NameMap(j).GetIndex();
            if (NameIndices.IsValidIndex(Global) && NameIndices(Global) == INDEX_NONE)
                NameIndices(Global) = Info.NameBase + j;
        }
        LinkerMap.Set(Info.Linker, i);
    }
}

// Counts of one package. The generation list and RemoteGeneration come from a
// file and a peer: neither may index past the list nor count past the tables.
void UPackageMap::ComputePackage(FPackageInfo& Info)
{
    if (!Info.Linker)
    {
        // A package whose file could not be opened numbers nothing.
        Info.ObjectCount = Info.NameCount = 0;
        return;
    }
    const FPackageFileSummary& Summary = Info.Linker->Summary;
    const INT Exports = Info.Linker->ExportMap.Num();
    const INT Names = Info.Linker->NameMap.Num();
    Info.ObjectCount = Exports;
    Info.NameCount = Names;
    Info.LocalGeneration = Summary.Generations.Num();
    // Zero means no generation was given for the peer. The local one is then stored, so a later
    // Compute finds it already set.
    if (Info.RemoteGeneration <= 0)
        Info.RemoteGeneration = Info.LocalGeneration;
    // A peer with a newer file than ours counts as having ours.
    if (Info.RemoteGeneration < Info.LocalGeneration)
    {
        // Generations count from 1, the array from 0. With RemoteGeneration 2 of 3, entry 1
        // applies: if it recorded 100 exports and the file now has 120, only the first 100 are
        // numbered.
        const FGenerationInfo& Generation = Summary.Generations(Info.RemoteGeneration - 1);
        Info.ObjectCount = Clamp(Generation.ExportCount, 0, Exports);
        Info.NameCount = Clamp(Generation.NameCount, 0, Names);
    }
}

/*-----------------------------------------------------------------------------
    Numbering objects and names.
-----------------------------------------------------------------------------*/

INT UPackageMap::ObjectToIndex(UObject* Object)
{
    if (!Object || !Object->GetLinker() || Object->GetLinkerIndex() == NoIndex)
        return INDEX_NONE;
    const INT* const Position = LinkerMap.Find(Object->GetLinker());
    if (!Position || !List.IsValidIndex(*Position))
        return INDEX_NONE;
    const FPackageInfo& Info = List(*Position);
    const DWORD LinkerIndex = Object->GetLinkerIndex();
    // Exports beyond the agreed count have no number, because the peer's older file does not
    // contain them.
    if (LinkerIndex >= (DWORD)UsableCount(Info.ObjectCount))
        return INDEX_NONE;
    return Info.ObjectBase + (INT)LinkerIndex;
}

// Reverses ObjectToIndex by taking off each package's count in turn. With counts 10 and 5, index
// 12 becomes export 2 of the second package, and 15 runs off the list and gives null.
UObject* UPackageMap::IndexToObject(INT Index, UBOOL Load)
{
    if (Index < 0)
        return nullptr;
    for (INT i = 0; i < List.Num(); i++)
    {
        const FPackageInfo& Info = List(i);
        const INT Count = UsableCount(Info.ObjectCount);
        if (Index >= Count)
        {
            Index -= Count;
            continue;
        }
        if (!Info.Linker)
            return nullptr;
        // An export already in memory is returned even when Load is 0; the flag only decides
        // whether a missing one is created.
        if (UObject* const Existing = Info.Linker->ExportMap(Index).Get_Object())
            return Existing;
        return Load ? LoadExport(Info.Linker, Index) : nullptr;
    }
    return nullptr;
}

// The index came from a peer: a file that fails to give the export is a
// warning and no object, never an error thrown into the network code.
UObject* UPackageMap::LoadExport(ULinkerLoad* Linker, INT ExportIndex)
{
    UObject* Result = nullptr;
    BeginLoad();
    try
    {
        Result = Linker->CreateExport(ExportIndex);
    }
    catch (const TCHAR* Error)
    {
        GWarn->Logf("%s", Error ? Error : "");
        Result = nullptr;
    }
    catch (...)
    {
        // BeginLoad must be matched on this path too before the exception travels on.
        EndLoad();
        throw;
    }
    EndLoad();
    return Result;
}

UBOOL UPackageMap::SerializeName(FArchive& Ar, FName& Name)
{
    const INT Global = Name.GetIndex();
    // MaxNameIndex itself stands for a name without a number, which is why the range written is
    // one larger. With 300 names, 0 to 299 are names and 300 means none.
    DWORD Value = MaxNameIndex;
    if (NameIndices.IsValidIndex(Global) && NameIndices(Global) != INDEX_NONE)
        Value = (DWORD)NameIndices(Global);
    Ar.SerializeInt(Value, MaxNameIndex + 1);
    if (Ar.IsLoading())
    {
        Name = NAME_None;
        // An unnumbered name or a failed read leaves NAME_None and still counts as handled.
        if (Value >= MaxNameIndex || Ar.IsError())
            return 1;
        for (INT i = 0; i < List.Num(); i++)
        {
            const FPackageInfo& Info = List(i);
            const DWORD Count = (DWORD)UsableCount(Info.NameCount);
            if (Value < Count)
            {
                if (Info.Linker)
                    Name = Info.Linker->NameMap((INT)Value);
                break;
            }
            Value -= Count;
        }
        return 1;
    }
    // Only saving can report failure: 0 tells the caller that the name has no number and the
    // receiver will read NAME_None.
    return !Ar.IsSaving() || Value != MaxNameIndex;
}

UBOOL UPackageMap::SupportsPackage(UObject* InOuter)
{
    for (INT i = 0; i < List.Num(); i++)
        if (List(i).Parent == InOuter)
            return 1;
    return 0;
}

/*-----------------------------------------------------------------------------
    Class caches.
-----------------------------------------------------------------------------*/

FClassNetCache* UPackageMap::GetClassNetCache(UClass* Class)
{
    // A pair read back by a loading archive holds no cache: build it again.
    if (FClassNetCache** const Found = ClassFieldIndices.Find(Class))
        if (*Found)
            return *Found;
    if (!Class || ObjectToIndex(Class) == INDEX_NONE)
        return nullptr;
    return BuildClassNetCache(Class);
}

FClassNetCache* UPackageMap::BuildClassNetCache(UClass* Class)
{
    FClassNetCache* const Cache = new("FClassNetCache") FClassNetCache(Class);
    if (!Cache)
        return nullptr;             // reported by the allocator; the class goes uncached
    // From here the map owns the count of 1 that the constructor set.
    ClassFieldIndices.Set(Class, Cache);

    // The parent's cache is built first if need be, since this class's numbers follow on from it.
    // A parent without an object number gives null, and numbering then starts from 0 here.
    if (FClassNetCache* const Parent = Class->GetSuperClass() ? GetClassNetCache(Class->GetSuperClass()) : nullptr)
    {
        Cache->Super = Parent;
        Parent->AddRef();
        // The copied entries point into the parent's Fields, which the reference just taken keeps
        // alive.
        Cache->RepProperties = Parent->RepProperties;
        Cache->RepConditionCount = Parent->RepConditionCount;
        Cache->FieldsBase = Parent->GetMaxIndex();
    }
    Cache->Fields.Empty(Class->NetFields.Num());
    for (INT i = 0; i < Class->NetFields.Num(); i++)
    {
        UField* const Field = Class->NetFields(i);
        // A skipped field uses up no number. With base 5 and three fields of which the second is
        // skipped, the others get 5 and 6.
        if (ObjectToIndex(Field) == INDEX_NONE)
            continue;
        INT Condition = INDEX_NONE;
        if (Field->GetClass()->ClassFlags & ClassFlags_IsAProperty)
        {
            UProperty* const Owner = ((UProperty*)Field)->RepOwner;
            // A property gets its own condition if it is its own RepOwner or if that owner has no
            // number. Others wait for ResolveSharedConditions, and fields that are not properties
            // keep INDEX_NONE.
            if (Owner == Field || ObjectToIndex(Owner) == INDEX_NONE)
                Condition = Cache->RepConditionCount++;
        }
        Cache->Fields.AddItem(FFieldNetCache(Field, Cache->FieldsBase + Cache->Fields.Num(), Condition));
    }
    // Fields is complete: pointers into it stay valid from here on.
    for (INT i = 0; i < Cache->Fields.Num(); i++)
        Cache->FieldMap.Set(Cache->Fields(i).Field, &Cache->Fields(i));
    // Needs FieldMap filled, because an owner may come later in NetFields than the property that
    // shares its condition.
    ResolveSharedConditions(Cache);
    return Cache;
}

// Properties replicated under another property's condition take its index.
void UPackageMap::ResolveSharedConditions(FClassNetCache* Cache)
{
    for (INT i = 0; i < Cache->Fields.Num(); i++)
    {
        FFieldNetCache& Record = Cache->Fields(i);
        if (!(Record.Field->GetClass()->ClassFlags & ClassFlags_IsAProperty))
            continue;
        UProperty* const Property = (UProperty*)Record.Field;
        if (Record.ConditionIndex == INDEX_NONE)
        {
            // The search includes superclasses. If two conditions are inherited and A is its own
            // owner, A has index 2; B, owned by A, copies 2 and the count stays 3.
            const FFieldNetCache* const OwnerRecord = Cache->GetFromField(Property->RepOwner);
            // An owner with an index but no record of its own (not replicated in
            // this hierarchy) still needs a condition the receiver can index.
            Record.ConditionIndex = OwnerRecord && OwnerRecord->ConditionIndex != INDEX_NONE
                                  ? OwnerRecord->ConditionIndex : Cache->RepConditionCount++;
        }
        UClass* const OwnerClass = Property->GetOwnerClass() ? Property->GetOwnerClass() : Cache->Class;
        // Properties of classes with native replication stay out of RepProperties but keep their
        // field number and condition.
        if (!(OwnerClass->ClassFlags & ClassFlags_NativeReplication))
            Cache->RepProperties.AddItem(&Record);
    }
}

/*-----------------------------------------------------------------------------
    Copies.
-----------------------------------------------------------------------------*/

void UPackageMap::Copy(UPackageMap* Other)
{
    check(Other);
    // Copying a map onto itself must stop here, as releasing the caches below would empty the very
    // table to be copied.
    if (Other == this)
        return;
    List = Other->List;
    LinkerMap = Other->LinkerMap;
    MaxObjectIndex = Other->MaxObjectIndex;
    MaxNameIndex = Other->MaxNameIndex;
    // Must come before the assignment, which would overwrite the pointers while their references
    // were still held.
    ReleaseClassCaches();
    ClassFieldIndices = Other->ClassFieldIndices;
    // The caches are shared, not rebuilt, so this map takes its own reference to each; either map
    // can then release them independently.
    for (TMap<UObject*, FClassNetCache*>::TIterator It(ClassFieldIndices); It; ++It)
        if (It.Value())
            It.Value()->AddRef();
    NameIndices = Other->NameIndices;
}
