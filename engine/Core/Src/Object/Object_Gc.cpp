/*=============================================================================
    Object_Gc.cpp: the root set and the tracing collector.

    A collection flags every object and every name unreachable, walks the
    references from the roots (GObjRoot plus every object carrying one of the
    caller's keep flags) by serialising each reached object into
    FArchiveTagUsed, then destroys and frees the objects that stayed
    unreachable and deletes the names that no reached object serialised.
    Walking through Serialize means that whatever an object saves is exactly
    what keeps its targets alive.

    Two rules shape the walk:
    - a reference to an object flagged ObjectFlags_Keyword (actors that map
      loading discards) is nulled where it is held;
    - an actor is not followed from inside another actor's walk, so actors are
      kept by their level's list, not by each other, and the recursion stays
      shallow.
=============================================================================*/
#include "CorePrivate.h"

INT GNoGC = 0;
INT GExitPurge = 0;

/*-----------------------------------------------------------------------------
    FArchiveTagUsed: the reachability archive.
-----------------------------------------------------------------------------*/

class FArchiveTagUsed : public FArchive
{
public:
    FArchiveTagUsed()
        : ActorCpt(0)
        , Context(nullptr)
    {}

    FArchive& operator<<(FName& Name) override;
    FArchive& operator<<(UObject*& Object) override;

private:
    INT      ActorCpt;      // actors being serialised in the current chain
    UObject* Context;       // the object being serialised

    // Shared by every walk; retried while the actor package cannot be found.
    static UClass* ActorClass;

    static void FindActorClass();
    UBOOL IsActor(const UObject* Object) const;
    void Follow(UObject* Object);
};

UClass* FArchiveTagUsed::ActorClass = nullptr;

void FArchiveTagUsed::FindActorClass()
{
    if (ActorClass)
        return;
    // Quiet by design: a program without the engine package has no actors.
    ActorClass = appLoadActorClass(LoadFlags_NoWarning);
}

UBOOL FArchiveTagUsed::IsActor(const UObject* Object) const
{
    return ActorClass && Object->IsA(ActorClass);
}

FArchive& FArchiveTagUsed::operator<<(FName& Name)
{
    Name.ClearFlags(ObjectFlags_Unreachable);
    return *this;
}

FArchive& FArchiveTagUsed::operator<<(UObject*& Object)
{
    FindActorClass();
    if (!Object)
        return *this;
    if (Object->GetFlags() & ObjectFlags_Keyword)
    {
        Object = nullptr;       // the holder must not keep a discarded actor
        return *this;
    }
    if (!(Object->GetFlags() & ObjectFlags_Unreachable))
        return *this;

    const UBOOL bActor = IsActor(Object);
    if (bActor && ActorCpt > 0)
        return *this;           // actors are kept by their level, not by each other

    if (bActor)
        ActorCpt++;
    Follow(Object);
    if (bActor)
        ActorCpt--;
    return *this;
}

// Marks the object reached and walks what it references, depth first.
void FArchiveTagUsed::Follow(UObject* Object)
{
    Object->ClearFlags(ObjectFlags_Unreachable | ObjectFlags_SerializeRouted);
    if (!(Object->GetFlags() & ObjectFlags_GarbageTag))
        return;                 // made during this collection: nothing of it was tagged
    UObject* const SavedContext = Context;
    Context = Object;
    Object->Serialize(*this);
    if (!(Object->GetFlags() & ObjectFlags_SerializeRouted))
        GError->Logf("%s failed to route Serialize", Object->GetFullName());
    Context = SavedContext;
}

/*-----------------------------------------------------------------------------
    The root set.
-----------------------------------------------------------------------------*/

void UObject::AddToRoot()
{
    GObjRoot.AddItem(this);
}

void UObject::RemoveFromRoot()
{
    GObjRoot.RemoveItem(this);
}

static UBOOL HasAllFlags(const UObject* Obj, DWORD Flags)
{
    return (Obj->GetFlags() & Flags) == Flags;
}

void UObject::SerializeRootSet(FArchive& Ar, DWORD KeepFlags, DWORD RequiredFlags)
{
    Ar << GObjRoot;
    for (INT i = 0; i < GObjObjects.Num(); i++)
    {
        UObject* Obj = GObjObjects(i);
        if (Obj && (Obj->GetFlags() & KeepFlags) && HasAllFlags(Obj, RequiredFlags))
            Ar << Obj;
    }
}

/*-----------------------------------------------------------------------------
    Collection.
-----------------------------------------------------------------------------*/

// Also the start of shut-down, which frees everything without a walk.
void UObject::MarkEverythingUnreachable()
{
    for (INT i = 0; i < GObjObjects.Num(); i++)
        if (UObject* const Obj = GObjObjects(i))
            Obj->SetFlags(ObjectFlags_Unreachable | ObjectFlags_GarbageTag);
    for (INT i = 0; i < FName::GetMaxNames(); i++)
        if (FNameEntry* const Entry = FName::GetEntry(i))
            Entry->SetFlags(ObjectFlags_Unreachable);
}

void UObject::CollectGarbage(DWORD KeepFlags)
{
    // The loading screen may be drawing objects this walk reads and this purge frees.
    const FDrawingLock Drawing;
    FArchiveTagUsed TagUsed;
    MarkEverythingUnreachable();
    SerializeRootSet(TagUsed, KeepFlags, ObjectFlags_GarbageTag);
    PurgeGarbage();
    // Names kept for reuse there may just have been deleted from the name table.
    NbrOldArbitraryNames = 0;
}

// Native objects are destroyed only at shut-down; ConditionalDestroy skips
// objects destroyed already and objects outside the table.
static UBOOL IsDueForDestroy(const UObject* Obj)
{
    const DWORD Flags = Obj->GetFlags();
    if (!(Flags & ObjectFlags_Unreachable))
        return 0;
    return GExitPurge || !(Flags & ObjectFlags_Native);
}

static void DestroyUnreachable()
{
    // Destroy may create or free objects: the count is read again at every step.
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Obj = UObject::GObjObjects(i);
        if (Obj && IsDueForDestroy(Obj))
            Obj->ConditionalDestroy();
    }
}

// Native objects keep their memory, even at shut-down.
static void FreeUnreachable()
{
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Obj = UObject::GObjObjects(i);
        if (Obj && (Obj->GetFlags() & ObjectFlags_Unreachable) && !(Obj->GetFlags() & ObjectFlags_Native))
            delete Obj;
    }
}

// Hardcoded names and names their holders flagged native survive.
static void DeleteUnreachableNames()
{
    for (INT i = 0; i < FName::GetMaxNames(); i++)
    {
        FNameEntry* const Entry = FName::GetEntry(i);
        if (Entry && (Entry->GetFlags() & ObjectFlags_Unreachable) && !(Entry->GetFlags() & ObjectFlags_Native))
            FName::DeleteEntry(i);
    }
}

// Every unreachable object is destroyed first and freed afterwards, so no
// Destroy sees an object that is already freed.
void UObject::PurgeGarbage()
{
    if (GNoGC)
        return;
    GIsGarbageCollecting = 1;
    DestroyUnreachable();
    FreeUnreachable();
    GIsGarbageCollecting = 0;
    DeleteUnreachableNames();
}
