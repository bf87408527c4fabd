/*=============================================================================
    Object.cpp: the object base, the object table and the hash.
=============================================================================*/
#include "CorePrivate.h"

// Gives each object a slot in a global table and a place in a name hash, and runs the guarded
// steps of its life. AddObject pairs slot and hash entry, the destructor undoes both, and Rename
// moves the hash entry when the name changes. The Conditional methods wrap Destroy, PostLoad and
// Register so that object flags or the index stop a second run. Native classes are built in two
// steps, BuildStaticClass and then LinkStaticClass, and objects made before start-up wait on the
// GAutoRegister list.
IMPLEMENT_CLASS(UObject)

TArray<UObject*> UObject::GObjLoaded;
// Indexed by an object's Index. Freed slots stay as null holes, so other objects keep their
// indices; code that walks the table must expect nulls.
TArray<UObject*> UObject::GObjObjects;
// Indices of the null holes, used as a stack: the slot freed last is handed out first.
TArray<INT>      UObject::GObjAvailable;
TArray<UObject*> UObject::GObjLoaders;
TArray<UObject*> UObject::GObjRoot;
TArray<UObject*> UObject::GObjRegistrants;
// Heads of the bucket chains, which are linked through each object's HashNext.
UObject*         UObject::GObjHash[OBJ_HashBuckets];
UObject*         UObject::GAutoRegister = nullptr;
INT              UObject::GObjInitialized = 0;
INT              UObject::GObjRegisterCount = 0;
FName            UObject::OldArbitraryNames[OBJ_MaxOldArbitraryNames];
INT              UObject::NbrOldArbitraryNames = 0;

DWORD GUglyHackFlags = 0;
INT   GIsGarbageCollecting = 0;

/*-----------------------------------------------------------------------------
    Construction and destruction.
-----------------------------------------------------------------------------*/

UObject::UObject(EStaticConstructor, const char* InName, const char* InPackageName, DWORD InFlags)
    : Index(NoIndex)
    , HashNext(nullptr)
    , StateFrame(nullptr)
    , _Linker(nullptr)
    , _LinkerIndex(NoIndex)
    , LastIsA(nullptr)
    , Outer(nullptr)
    , ObjectFlags(InFlags | ObjectFlags_Native)
    , Name(NAME_None)
    , Class(nullptr)
    , _RegisterNext(nullptr)
    , _RegisterName(InName)
    , _RegisterPackage(InPackageName)
{
    // Before the object system starts, registration waits; afterwards the creator registers.
    if (!GObjInitialized)
    {
        // Pushed at the head, so the list runs from newest to oldest: creating A and then B gives
        // B, A.
        _RegisterNext = GAutoRegister;
        GAutoRegister = this;
    }
}

// Offers no interface at this level: the out pointer is cleared and 0 returned. InterfacePtr
// itself must not be null.
DWORD UObject::QueryInterface(const FGuid& RefIID, void** InterfacePtr)
{
    *InterfacePtr = nullptr;
    return 0;
}

UObject::~UObject()
{
    // Objects that never got a slot have nothing to undo in the table or hash; before start-up and
    // during a critical error both are left untouched.
    if (Index != NoIndex && GObjInitialized && !GIsCriticalError)
    {
        ConditionalDestroy();
        // Must come before KeepArbitraryName, which resets Name: the bucket is found from the
        // name.
        UnhashObject();
        GObjObjects(Index) = nullptr;
        GObjAvailable.AddItem((INT)Index);
        if (!GIsGarbageCollecting && Name != NAME_None && Class && (Class->ClassFlags & ClassFlags_ArbitraryNames))
            KeepArbitraryName();
    }
    delete StateFrame;
    StateFrame = nullptr;
}

// The name of an arbitrarily named object goes back to the allocator's pool while there is room.
void UObject::KeepArbitraryName()
{
    if (NbrOldArbitraryNames < OBJ_MaxOldArbitraryNames)
        OldArbitraryNames[NbrOldArbitraryNames++] = Name;
    Name = NAME_None;
}

void UObject::FreeObjectMemory(void* Memory)
{
    // Releases raw memory only and runs no destructor. BuildStaticClass takes its block from the
    // matching appMalloc.
    appFree(Memory);
}

/*-----------------------------------------------------------------------------
    Object table and hash.
-----------------------------------------------------------------------------*/

void UObject::AddObject(INT InIndex)
{
    // INDEX_NONE asks for any slot. With ten slots and free indices 3 and 7, the object gets 7;
    // with no free index the table grows and it gets 10.
    if (InIndex == INDEX_NONE)
    {
        if (GObjAvailable.Num() > 0)
        {
            InIndex = GObjAvailable.Last();
            GObjAvailable.RemoveWithoutRealloc(GObjAvailable.Num() - 1);
        }
        else
        {
            InIndex = GObjObjects.AddItem(nullptr);
        }
    }
    // An index passed in by the caller must already exist in the table and be empty, or a live
    // object would be overwritten.
    check(GObjObjects.IsValidIndex(InIndex) && GObjObjects(InIndex) == nullptr);
    GObjObjects(InIndex) = this;
    Index = (DWORD)InIndex;
    // Name must be final by now, since it picks the bucket.
    HashObject();
}

void UObject::HashObject()
{
    // The mask works as a modulo only while the bucket count is a power of two. With 8 buckets,
    // name index 13 would give 13 & 7 = 5.
    const INT Bucket = Name.GetIndex() & (OBJ_HashBuckets - 1);
    HashNext = GObjHash[Bucket];
    GObjHash[Bucket] = this;
}

void UObject::UnhashObject()
{
    // Link points at the pointer that leads to the current object, so removing the head of a chain
    // needs no special case. Name must be the one the object was hashed under; if the object is
    // not in that chain, nothing changes.
    UObject** Link = &GObjHash[Name.GetIndex() & (OBJ_HashBuckets - 1)];
    for (; *Link; Link = &(*Link)->HashNext)
    {
        if (*Link == this)
        {
            *Link = HashNext;
            HashNext = nullptr;
            return;
        }
    }
}

/*-----------------------------------------------------------------------------
    Validity, class and outer tests.
-----------------------------------------------------------------------------*/

UBOOL UObject::IsValid() const
{
    const UObject* const Self = this;
    if (!Self)
        return 0;
    // The unsigned comparison also rejects an Index beyond the table. The slot must then hold this
    // very object, because a freed index is reused by others.
    return Index < (DWORD)GObjObjects.Num() && GObjObjects((INT)Index) == this;
}

UBOOL UObject::IsA(UClass* SomeBaseClass) const
{
    // A null class matches everything. Otherwise the object's own class counts as well as its
    // parents.
    if (!SomeBaseClass)
        return 1;
    for (UClass* TempClass = Class; TempClass; TempClass = TempClass->GetSuperClass())
        if (TempClass == SomeBaseClass)
            return 1;
    return 0;
}

UBOOL UObject::IsIn(UObject* SomeOuter) const
{
    // A null outer matches everything. The walk starts at Outer, so an object is not inside
    // itself.
    if (!SomeOuter)
        return 1;
    for (UObject* It = Outer; It; It = It->GetOuter())
        if (It == SomeOuter)
            return 1;
    return 0;
}

/*-----------------------------------------------------------------------------
    Names.
-----------------------------------------------------------------------------*/

enum { OBJ_PathBufferSize = 1024 };   // the rotating static strings' size; caller buffers are as large

// Recurses to the outermost name first, so the text is appended from left to right. For C in B in
// A it adds "A.B.C", or "B.C" when StopOuter is A. Str must already be a terminated string; a
// StopOuter that is not in the chain gives the full path.
static void AppendPathName(const UObject* Obj, const UObject* StopOuter, char* Str)
{
    UObject* const ObjOuter = Obj->GetOuter();
    if (ObjOuter && ObjOuter != StopOuter)
    {
        AppendPathName(ObjOuter, StopOuter, Str);
        appStrncat(Str, ".", OBJ_PathBufferSize);
    }
    appStrncat(Str, Obj->GetName(), OBJ_PathBufferSize);
}

// A caller's Str must hold OBJ_PathBufferSize characters. Without one, the result lives in a
// shared rotating buffer and must be copied if it is to be kept.
const char* UObject::GetPathName(UObject* StopOuter, char* Str) const
{
    char* const Result = Str ? Str : appStaticString1024();
    Result[0] = 0;
    if (this == StopOuter)
    {
        appStrncpy(Result, "None", OBJ_PathBufferSize);
        return Result;
    }
    AppendPathName(this, StopOuter, Result);
    return Result;
}

// Class name, a space and the full path, such as "Texture A.B.C". Str follows the same rule as in
// GetPathName.
const char* UObject::GetFullName(char* Str) const
{
    char* const Result = Str ? Str : appStaticString1024();
    const UObject* const Self = this;
    if (!Self)
    {
        appStrncpy(Result, "None", OBJ_PathBufferSize);
        return Result;
    }
    appStrncpy(Result, Class ? Class->GetName() : "None", OBJ_PathBufferSize);
    appStrncat(Result, " ", OBJ_PathBufferSize);
    AppendPathName(this, nullptr, Result);
    return Result;
}

void UObject::Rename(const char* InName, UObject* NewOuter)
{
    // Without a name, a unique one is made for the outer the object will end up in.
    const FName NewName = InName ? FName(InName, FNAME_Add) : MakeUniqueObjectName(Class, NewOuter ? NewOuter : Outer);
    // Unhash, rename, rehash: changing Name first would make UnhashObject search the wrong bucket
    // and leave a stale link in the old one.
    UnhashObject();
    Name = NewName;
    if (NewOuter)
        Outer = NewOuter;
    HashObject();
}

// Detaches from the old linker before attaching to L; null and INDEX_NONE only detach. The export
// row of the new linker is not written here.
void UObject::SetLinker(ULinkerLoad* L, INT I)
{
    // The old linker's export row must not keep pointing at an object it no longer loads.
    if (_Linker && _Linker->ExportMap.IsValidIndex((INT)_LinkerIndex) && _Linker->ExportMap((INT)_LinkerIndex).Get_Object() == this)
        _Linker->ExportMap((INT)_LinkerIndex).Set_Object(nullptr);
    _Linker = L;
    _LinkerIndex = (DWORD)I;
}

/*-----------------------------------------------------------------------------
    Protocols.
-----------------------------------------------------------------------------*/

void UObject::Modify()
{
    // Saves state only while an undo buffer exists and the object is transactional, so call this
    // before changing the object.
    if (GUndo && (GetFlags() & ObjectFlags_Transactional))
        GUndo->SaveObject(this);
}

void UObject::PostEditChange()
{
    Modify();
}

UBOOL UObject::ConditionalDestroy()
{
    if (Index == NoIndex || (ObjectFlags & ObjectFlags_Destroyed))
        return 0;
    // Set before Destroy runs, so a nested call returns 0 instead of destroying twice.
    SetFlags(ObjectFlags_Destroyed);
    ClearFlags(ObjectFlags_DestroyRouted);
    Destroy();
    // The base Destroy sets this flag, so finding it clear means an override did not call up to
    // its parent.
    if (!(ObjectFlags & ObjectFlags_DestroyRouted))
        GError->Logf("%s failed to route Destroy", GetFullName());
    return 1;
}

void UObject::Destroy()
{
    SetFlags(ObjectFlags_DestroyRouted);
    // Strings and arrays release what they own; the memory itself goes with the object.
    if (Class)
        ExitProperties((BYTE*)this, Class);
    SetLinker(nullptr, INDEX_NONE);
    // From here on the field holds the outer's table index, or 0 without an outer. It must follow
    // SetLinker, which writes the same field.
    _LinkerIndex = Outer ? Outer->GetIndex() : 0;
}

void UObject::ConditionalPostLoad()
{
    if (!(ObjectFlags & ObjectFlags_NeedPostLoad))
        return;
    // Cleared before the call so that a nested ConditionalPostLoad does nothing. The routed flag
    // is cleared too, so the check below sees only what this PostLoad sets.
    ClearFlags(ObjectFlags_NeedPostLoad | ObjectFlags_PostLoadRouted);
    PostLoad();
    if (!(ObjectFlags & ObjectFlags_PostLoadRouted))
        GError->Logf("%s failed to route PostLoad", GetFullName());
}

static UBOOL IsAllZero(const BYTE* Data, INT Size)
{
    for (INT i = 0; i < Size; i++)
        if (Data[i])
            return 0;
    return 1;
}

// A loaded object whose subobject references still point at the defaults'
// subobjects would share them with every other instance: each such reference
// gets its own copy. Values the object set itself are left alone.
static void ReinstanceSharedSubobjects(UObject* Object)
{
    UClass* const Class = Object->GetClass();
    BYTE* const Data = (BYTE*)Object;
    const INT DefaultsCount = Class->Defaults.Num();
    BYTE* const Defaults = Class->Defaults.GetData();
    for (UProperty* Property = Class->ConstructorLink; Property; Property = Property->ConstructorLinkNext)
    {
        const INT Size = Property->GetSize();
        // Skips UObject's own fields, such as Index and Outer, and properties reaching past the
        // defaults' bytes: with 200 bytes of defaults, a property of 8 at offset 196 would end at
        // 204.
        if (Property->Offset < (INT)sizeof(UObject) || Property->Offset + Size > DefaultsCount)
            continue;
        BYTE* const Value = Data + Property->Offset;
        BYTE* const Default = Defaults + Property->Offset;
        // An exact class match: properties of classes derived from UObjectProperty are not handled
        // here.
        if (Property->GetClass() == UObjectProperty::StaticClass())
        {
            // A value that differs from the default was set by the object itself, and an all-zero
            // one refers to nothing.
            if (appMemcmp(Value, Default, Size) != 0 || IsAllZero(Value, Size))
                continue;
            Property->CopyCompleteValue(Value, Default, Object, 1);
        }
        else if (Property->GetClass() == UArrayProperty::StaticClass())
        {
            UProperty* const Inner = ((UArrayProperty*)Property)->Inner;
            if (!Inner || Inner->GetClass() != UObjectProperty::StaticClass() || !(Inner->PropertyFlags & PropertyFlags_NeedCtorLink))
                continue;
            FArray* const Array = (FArray*)Value;
            FArray* const DefaultArray = (FArray*)Default;
            // Only positions present in both arrays can be shared: with 3 elements here and 2 in
            // the defaults, elements 0 and 1 are compared.
            const INT Count = Min(Array->Num(), DefaultArray->Num());
            UObject** const Elements = (UObject**)Array->GetData();
            UObject** const DefaultElements = (UObject**)DefaultArray->GetData();
            for (INT i = 0; i < Count; i++)
                if (Elements[i] && Elements[i] == DefaultElements[i])
                    Inner->CopyCompleteValue(&Elements[i], &DefaultElements[i], Object, 1);
        }
    }
}

void UObject::PostLoad()
{
    SetFlags(ObjectFlags_PostLoadRouted);
    if (ObjectFlags & ObjectFlags_PerObjectLocalized)
        LoadLocalized();
    // Objects directly inside a class are left out and keep their references as loaded.
    if (Class && !(Outer && Outer->IsA(UClass::StaticClass())))
        ReinstanceSharedSubobjects(this);
}

void UObject::ConditionalRegister()
{
    // NoIndex means the object has no table slot yet, so an object that already has one is not
    // registered again.
    if (Index == NoIndex)
        Register();
}

// Only objects of classes that carry ClassFlags_Localized have texts to reload;
// the rules are those of LoadLocalized.
void UObject::LanguageChange()
{
    LoadLocalized();
}

void UObject::ShutdownAfterError()
{
}

/*-----------------------------------------------------------------------------
    Native registration.
-----------------------------------------------------------------------------*/

UClass* UObject::BuildStaticClass(DWORD InSize, DWORD InClassFlags, const char* InName, const char* InPackageName,
                                  const char* InConfigName, void (*InClassConstructor)(void*),
                                  void (UObject::*InClassStaticConstructor)())
{
    // Memory and construction are separate so that a failed allocation can be reported with the
    // class name.
    void* const Memory = appMalloc(sizeof(UClass), "new");
    if (!Memory)
    {
        // Every user of the class needs its object: no way on without it.
        GError->Logf("Out of memory for native class %s", InName);
        return nullptr;
    }
    alignas(8) static const DWORD ZeroGuid[4] = { 0, 0, 0, 0 };   // native classes have no guid
    return new(Memory) UClass(EC_StaticConstructor, InSize, InClassFlags, *(const FGuid*)ZeroGuid, InName, InPackageName,
                              InConfigName, ObjectFlags_Native | ObjectFlags_Standalone | ObjectFlags_Transient | ObjectFlags_Public,
                              InClassConstructor, InClassStaticConstructor);
}

void UObject::LinkStaticClass(UClass* NewClass, UClass* SuperClass, UClass* WithinClass)
{
    // A root class is passed as its own super. Storing null instead ends the parent walks, such as
    // the one in IsA, which would otherwise never stop.
    NewClass->SuperField  = SuperClass == NewClass ? nullptr : SuperClass;
    NewClass->ClassWithin = WithinClass;
    NewClass->Class       = UClass::StaticClass();
    // Once the object system runs, nothing is queued on GAutoRegister any more, so the class
    // registers here, after its links are set.
    if (GObjInitialized && NewClass->Class == UClass::StaticClass())
        NewClass->Register();
}
