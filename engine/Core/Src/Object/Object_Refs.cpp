/*=============================================================================
    Object_Refs.cpp: reference tracing: the reference-walking archives, the
    shortest route from the root set, reference listings and the class tree.
=============================================================================*/
#include "CorePrivate.h"

/*-----------------------------------------------------------------------------
    Reference-walking archives.
-----------------------------------------------------------------------------*/

FArchive& FArchiveFindCulprit::operator<<(UObject*& Obj)
{
    if (Obj == Find)
        Count++;
    return *this;
}

// Null and the class of classes are left out, the latter because almost any class would lead to
// it. AddUniqueItem keeps one entry for an object that is referenced from several slots.
FArchive& FArchiveListRefs::operator<<(UObject*& Obj)
{
    if (Obj && Obj != UClass::StaticClass())
        Refs.AddUniqueItem(Obj);
    return *this;
}

// Builds a map from each referenced object to the set of its referencers. The inner map serves as
// that set: Src is the key and the 0 stored with it carries no meaning, so repeated references
// from one Src collapse into one entry. A missing entry and a null inner map are treated alike,
// and both get a new heap map that GetAllReferencersMap later deletes.
FArchive& FArchiveFindAllReferencers::operator<<(UObject*& Obj)
{
    TMap<UObject*, INT>** const Found = m_rAllReferencesMap.Find(Obj);
    TMap<UObject*, INT>* Referencers = Found ? *Found : nullptr;
    if (!Referencers)
    {
        Referencers = new TMap<UObject*, INT>;
        m_rAllReferencesMap.Set(Obj, Referencers);
    }
    Referencers->Set(Src, 0);
    return *this;
}

FArchiveShowReferences::FArchiveShowReferences(FOutputDevice& InAr, UObject* InParent, UObject* InObj,
                                               TArray<UObject*>& InExclude)
    : DidRef(0), Ar(InAr), Parent(InParent), Obj(InObj), Exclude(InExclude)
{
    // The listing is written during construction, so DidRef already tells whether anything was
    // logged once the constructor returns.
    Obj->Serialize(*this);
}

FArchive& FArchiveShowReferences::operator<<(UObject*& Ref)
{
    // Only the direct outer is compared, so an object nested deeper inside Parent or an excluded
    // outer is still logged.
    if (!Ref || Ref->GetOuter() == Parent || Exclude.FindItemIndex(Ref->GetOuter()) != INDEX_NONE)
        return *this;
    if (!DidRef)
        Ar.Logf("   %s references:", Obj->GetFullName());
    Ar.Logf("      %s", Ref->GetFullName());
    DidRef = 1;
    return *this;
}

/*-----------------------------------------------------------------------------
    The shortest route from the root set.
-----------------------------------------------------------------------------*/

FArchive& FArchiveTraceRoute::operator<<(UObject*& Obj)
{
    if (!Obj)
        return *this;
    const FTraceRouteRecord* const Record = Routes.Find(Obj);
    // A longer route never replaces a shorter one: with depth 2 recorded, arriving again at depth
    // 2 or 3 changes nothing, while depth 1 would take over.
    if (!Record || Record->Depth > Depth)
        Routes.Set(Obj, FTraceRouteRecord(Depth, Prev));
    // The export tag means "not visited yet" during the walk.
    if (Obj->GetFlags() & ObjectFlags_TagExport)
    {
        // Clearing the tag before queuing lets an object enter the queue once at most, so
        // reference cycles such as A to B to A come to an end.
        Obj->ClearFlags(ObjectFlags_TagExport);
        Queue.AddItem(Obj);
    }
    return *this;
}

void FArchiveTraceRoute::WalkQueued()
{
    // Serialize appends to Queue through the operator above, so Num() must be read anew on each
    // pass. Taking entries in order makes the walk breadth first.
    for (INT i = 0; i < Queue.Num(); i++)
    {
        UObject* const Obj = Queue(i);
        // The look-up cannot fail here, because a route is stored before its object is queued.
        Depth = Routes.Find(Obj)->Depth + 1;
        Prev = Obj;
        Obj->Serialize(*this);
    }
}

TArray<UObject*> FArchiveTraceRoute::FindShortestRootPath(UObject* Obj)
{
    // Every object must carry the tag before the roots are serialized, since untagged objects are
    // not queued. The flag is cleared everywhere afterwards, so export tags set before this call
    // are lost.
    for (FObjectIterator It; It; ++It)
        It->SetFlags(ObjectFlags_TagExport);
    FArchiveTraceRoute Tracer;
    UObject::SerializeRootSet(Tracer, ObjectFlags_Native, 0);
    Tracer.WalkQueued();
    for (FObjectIterator It; It; ++It)
        It->ClearFlags(ObjectFlags_TagExport);

    TArray<UObject*> Path;
    const FTraceRouteRecord* Record = Tracer.Routes.Find(Obj);
    // An object that the walk did not reach yields an empty path; a root yields a path holding
    // just itself.
    if (!Record)
        return Path;
    Path.AddItem(Obj);
    // Depths fall by one per step, so the walk up ends at a root.
    while (Record && Record->Depth != 0)
    {
        UObject* const Referencer = Record->Referencer;
        // Inserting at the front puts the root first. For R to A to Obj, the path grows from (Obj)
        // to (A, Obj) to (R, A, Obj), where R has depth 0.
        Path.InsertZeroed(0);
        Path(0) = Referencer;
        Record = Tracer.Routes.Find(Referencer);
    }
    return Path;
}

/*-----------------------------------------------------------------------------
    Reference listings.
-----------------------------------------------------------------------------*/

// Properties, the object itself and its own class are listed but not followed.
static UBOOL ShouldFollow(UObject* Obj, UObject* Ref)
{
    return Ref && Ref != Obj && !(Ref->GetClass()->ClassFlags & ClassFlags_IsAProperty) && Ref != Obj->GetClass();
}

static void GatherReferences(UObject* Obj, TArray<UObject*>& Refs)
{
    FArchiveListRefs Lister(Obj);
    Obj->Serialize(Lister);
    Refs = Lister.Refs;
}

// Depth limits the nesting and -1 lifts the limit: 1 lists only the references of Obj, 2 also
// those of the objects it references. CurrentDepth is shared by the nested calls, so each
// increment needs its decrement at the end. Visited is filled before the recursion, which stops
// cycles.
void ListReferences(FOutputDevice& Ar, UObject* Obj, TArray<UObject*>& Visited, FString& Indent, INT Depth)
{
    static INT CurrentDepth = 0;
    if (!Obj)
        return;
    CurrentDepth++;
    TArray<UObject*> Refs;
    GatherReferences(Obj, Refs);
    if (Refs.Num())
    {
        Visited.AddUniqueItem(Obj);
        Ar.Logf("%s%s references:", *Indent, Obj->GetFullName());
        Indent += "  ";
        for (INT i = 0; i < Refs.Num(); i++)
            Ar.Logf("%s%s", *Indent, Refs(i)->GetFullName());
        if (Depth == -1 || CurrentDepth < Depth)
            for (INT i = 0; i < Refs.Num(); i++)
                if (ShouldFollow(Obj, Refs(i)) && Visited.FindItemIndex(Refs(i)) == INDEX_NONE)
                    ListReferences(Ar, Refs(i), Visited, Indent, Depth);
        // Indent is shared with the caller, so the two spaces added above must come off again.
        Indent = Indent.Left(Indent.Len() - 2);
    }
    CurrentDepth--;
}

// Refs collects the objects reached below Obj that have references of their own; those without any
// are not added. It doubles as the visited list and is not emptied here, so objects already in it
// are not followed. The starting object is skipped at depth 1 but can enter through a cycle: with
// A to B to A, starting at A gives B, then A.
void UObject::GetReferences(UObject* Obj, TArray<UObject*>& Refs, INT MaxDepth)
{
    static INT CurrentDepth = 0;
    if (!Obj)
        return;
    CurrentDepth++;
    TArray<UObject*> Direct;
    GatherReferences(Obj, Direct);
    if (Direct.Num())
    {
        if (CurrentDepth > 1)
            Refs.AddUniqueItem(Obj);
        if (MaxDepth == -1 || CurrentDepth < MaxDepth)
            for (INT i = 0; i < Direct.Num(); i++)
                if (ShouldFollow(Obj, Direct(i)) && Refs.FindItemIndex(Direct(i)) == INDEX_NONE)
                    GetReferences(Direct(i), Refs, MaxDepth);
    }
    CurrentDepth--;
}

void UObject::GetAllReferencersMap(TMap<UObject*, TMap<UObject*, INT>*>& Map)
{
    // Map owns its inner maps through raw pointers, so they are deleted before Empty drops the
    // pointers. The new ones stay allocated until the caller deletes them or passes the same map
    // in again.
    for (TMap<UObject*, TMap<UObject*, INT>*>::TIterator It(Map); It; ++It)
        delete It.Value();
    Map.Empty();
    FArchiveFindAllReferencers Finder(Map);
    for (FObjectIterator It; It; ++It)
        Finder.Walk(*It);
}

/*-----------------------------------------------------------------------------
    The class tree.
-----------------------------------------------------------------------------*/

void ShowClasses(UClass* Class, FOutputDevice& Ar, INT Indent)
{
    Ar.Logf("%s%s", appSpc(Indent), Class->GetName());
    // Each level scans all classes again for direct children, which appear two columns deeper than
    // their parent.
    for (TObjectIterator<UClass> It; It; ++It)
        if (It->GetSuperClass() == Class)
            ShowClasses(*It, Ar, Indent + 2);
}

/*-----------------------------------------------------------------------------
    Dangling-reference checks.
-----------------------------------------------------------------------------*/

static UBOOL ObjectSlotsHold(const BYTE* Data, INT Count, INT Stride, const UObject* Target)
{
    // Target is only compared as an address and not read through, so it may point to an object
    // that is already gone.
    for (INT i = 0; i < Count; i++)
        if (*(UObject* const*)(Data + i * Stride) == Target)
            return 1;
    return 0;
}

// Single references, static arrays of them and dynamic arrays of them.
static UBOOL PropertiesHold(UObject* Holder, const UObject* Target)
{
    const BYTE* const Data = (const BYTE*)Holder;
    for (TFieldIterator<UProperty> It(Holder->GetClass()); It; ++It)
    {
        const BYTE* const Value = Data + It->Offset;
        if (Cast<UObjectProperty>(*It))
        {
            if (ObjectSlotsHold(Value, It->ArrayDim, It->ElementSize, Target))
                return 1;
            continue;
        }
        const UArrayProperty* const Array = Cast<UArrayProperty>(*It);
        if (!Array || !Cast<UObjectProperty>(Array->Inner))
            continue;
        for (INT d = 0; d < It->ArrayDim; d++)
        {
            // Two strides are at work: the array property's ElementSize steps between array
            // headers, and Inner's ElementSize steps between the object pointers in the array's
            // own memory.
            const FArray* const Elements = (const FArray*)(Value + d * It->ElementSize);
            if (ObjectSlotsHold((const BYTE*)Elements->GetData(), Elements->Num(), Array->Inner->ElementSize, Target))
                return 1;
        }
    }
    return 0;
}

// Counts holders, not slots: an object that references Obj three times adds one.
INT FindObjRefs(UObject* Obj)
{
    INT Referencers = 0;
    for (FObjectIterator It; It; ++It)
        if (!It->IsPendingKill() && PropertiesHold(*It, Obj))
            Referencers++;
    return Referencers;
}

INT UObject::CheckDanglingRefs(UObject* Dead)
{
    INT Holders = 0;
    for (FObjectIterator It; It; ++It)
    {
        if (It->IsPendingKill() || !PropertiesHold(*It, Dead))
            continue;
        Holders++;
        FindObjRefs(*It);
    }
    return Holders;
}

INT UObject::CheckDanglingOuter(UObject* Dead)
{
    INT Inner = 0;
    // Dead itself is not counted. Objects pending kill are, unlike in CheckDanglingRefs.
    for (FObjectIterator It; It; ++It)
        if (*It != Dead && It->IsIn(Dead))
            Inner++;
    return Inner;
}
