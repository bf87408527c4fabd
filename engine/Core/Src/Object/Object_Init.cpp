/*=============================================================================
    Object_Init.cpp: the object system's start-up, registration of natively
    built objects, the per-frame check, shut-down and the shut-down after a
    fatal error. The root set and the sweep live with the collector.
=============================================================================*/
#include "CorePrivate.h"

INT                      UObject::GObjNoRegister = 0;
UPackage*                UObject::GObjTransientPkg = nullptr;
TMultiMap<FName, FName>* UObject::GObjPackageRemap = nullptr;
INT                      UObject::GSortBeforeLoading = 0;
char                     UObject::GLanguage[64] = "int";
TArray<FRegistryObjectInfo> UObject::GObjDrivers;
TArray<FPreferencesInfo>    UObject::GObjPreferences;
char                     UObject::GObjCachedLanguage[32] = "";

TCHAR GNone[64] = "None";
TCHAR GYes[64]  = "Yes";
TCHAR GNo[64]   = "No";

// The object table and its free-slot stack start with room for this many.
enum { OBJ_ReservedSlots = 40000 };

/*-----------------------------------------------------------------------------
    Start-up.
-----------------------------------------------------------------------------*/

// Nothing on this console loads from the editor's package: what is filed
// under it (the T3D exporter) is looked for in the Core.
static void AddBuiltInRemap(TMultiMap<FName, FName>& Remap)
{
    Remap.Add(FName("Editor", FNAME_Add), FName(NAME_Core));
}

void UObject::StaticInit()
{
    GObjNoRegister = 1;
    GNoGC = ParseParam(GCmdLine, "NOGC");
    GSortBeforeLoading = GFileManager && !GFileManager->IsLinear();
    GLocalizeLanguage = &UObject::GetLanguage;

    for (INT Bucket = 0; Bucket < OBJ_HashBuckets; Bucket++)
        GObjHash[Bucket] = nullptr;
    GObjObjects.Empty(OBJ_ReservedSlots);
    GObjAvailable.Empty(OBJ_ReservedSlots);

    // The class objects wait on the pending list until the system is up.
    RegisterCoreClasses();
    GObjInitialized = 1;
    ProcessRegistrants();

    GObjTransientPkg = CreatePackage(nullptr, "Transient");
    GObjTransientPkg->AddToRoot();

    void* const RemapMemory = appMalloc(sizeof(TMultiMap<FName, FName>), "PackageRemap");
    if (!RemapMemory)
    {
        GError->Logf("Out of memory for the package remap");
        return;
    }
    GObjPackageRemap = new(RemapMemory) TMultiMap<FName, FName>;
    AddBuiltInRemap(*GObjPackageRemap);
}

/*-----------------------------------------------------------------------------
    Registration.
-----------------------------------------------------------------------------*/

// Moves the pending list, head first, to the end of the registrants.
static void TakePendingRegistrants()
{
    for (UObject* Obj = UObject::GAutoRegister; Obj;)
    {
        UObject* const Next = Obj->_RegisterNext;
        Obj->_RegisterNext = nullptr;
        UObject::GObjRegistrants.AddItem(Obj);
        Obj = Next;
    }
    UObject::GAutoRegister = nullptr;
}

void UObject::ProcessRegistrants()
{
    if (++GObjRegisterCount == 1)
    {
        TakePendingRegistrants();
        // Registrations may queue more: the length is read again at every step.
        for (INT i = 0; i < GObjRegistrants.Num(); i++)
        {
            if (GObjRegistrants(i)->GetIndex() == NoIndex)
                GObjRegistrants(i)->ConditionalRegister();
            TakePendingRegistrants();
        }
        GObjRegistrants.Empty();
    }
    GObjRegisterCount--;
}

void UObject::Register()
{
    // An object already in the table is registered: a second entry would corrupt its hash chain.
    if (Index != NoIndex)
        return;
    Outer = _RegisterPackage ? (UObject*)CreatePackage(nullptr, _RegisterPackage) : nullptr;
    Name = _RegisterName ? FName(_RegisterName, FNAME_Add) : FName(NAME_None);
    _LinkerIndex = NoIndex;

    if (!Outer)
        GError->Logf("Autoregistered object %s is unpackaged", GetFullName());
    if (Name == NAME_None)
        GError->Logf("Autoregistered object %s has invalid name", GetFullName());
    if (StaticFindObject(nullptr, Outer, GetName()))
        GError->Logf("Autoregistered object %s already exists", GetFullName());
    AddObject(INDEX_NONE);
}

/*-----------------------------------------------------------------------------
    Tick and language.
-----------------------------------------------------------------------------*/

void UObject::StaticTick()
{
    if (GNativeDuplicate)
        GError->Logf("Duplicate native registered: %i", GNativeDuplicate);
    if (GCastDuplicate)
        GError->Logf("Duplicate cast registered: %i", GCastDuplicate);
}

const char* UObject::GetLanguage()
{
    return GLanguage;
}

void UObject::SetLanguage(const char* LangExt)
{
    if (appStricmp(LangExt, GLanguage) == 0)
        return;
    appStrncpy(GLanguage, LangExt, ARRAY_COUNT(GLanguage));
    appStrncpy(GNone, LocalizeGeneral("None", "Core"), ARRAY_COUNT(GNone));
    appStrncpy(GTrue, LocalizeGeneral("True", "Core"), ARRAY_COUNT(GTrue));
    appStrncpy(GFalse, LocalizeGeneral("False", "Core"), ARRAY_COUNT(GFalse));
    appStrncpy(GYes, LocalizeGeneral("Yes", "Core"), ARRAY_COUNT(GYes));
    appStrncpy(GNo, LocalizeGeneral("No", "Core"), ARRAY_COUNT(GNo));
    for (INT i = 0; i < GObjObjects.Num(); i++)
        if (UObject* const Obj = GObjObjects(i))
            Obj->LanguageChange();
}

/*-----------------------------------------------------------------------------
    Shut-down.
-----------------------------------------------------------------------------*/

void UObject::StaticExit()
{
    if (GObjTransientPkg)
        GObjTransientPkg->RemoveFromRoot();

    // No reachability walk: everything goes, natives destroyed but kept in memory.
    MarkEverythingUnreachable();
    GExitPurge = 1;
    PurgeGarbage();

    GObjObjects.Empty();
    GObjLoaded.Empty();
    GObjAvailable.Empty();
    GObjLoaders.Empty();
    GObjRoot.Empty();
    GObjRegistrants.Empty();
    for (INT Bucket = 0; Bucket < OBJ_HashBuckets; Bucket++)
        GObjHash[Bucket] = nullptr;
    GObjPreferences.Empty();
    GObjDrivers.Empty();
    if (GObjPackageRemap)
    {
        GObjPackageRemap->~TMultiMap<FName, FName>();
        appFree(GObjPackageRemap);
        GObjPackageRemap = nullptr;
    }
    GObjTransientPkg = nullptr;
    GObjInitialized = 0;
}

// One object's chance to release what it holds; a failure there stops no other.
static void ShutdownOneAfterError(UObject* Obj)
{
    Obj->SetFlags(ObjectFlags_ErrorShutdownDone);
    try
    {
        Obj->ShutdownAfterError();
    }
    catch (...)
    {
    }
}

void UObject::StaticShutdownAfterError()
{
    static UBOOL bShutdown = 0;
    if (bShutdown || !GObjInitialized)
        return;
    bShutdown = 1;
    for (INT i = 0; i < GObjObjects.Num(); i++)
    {
        UObject* const Obj = GObjObjects(i);
        if (Obj && !(Obj->ObjectFlags & ObjectFlags_ErrorShutdownDone))
            ShutdownOneAfterError(Obj);
    }
}

void UObject::ConditionalShutdownAfterError()
{
    if (!(ObjectFlags & ObjectFlags_ErrorShutdownDone))
        ShutdownOneAfterError(this);
}
