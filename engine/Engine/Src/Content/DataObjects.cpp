/*=============================================================================
    DataObjects.cpp: script's persistent data objects, kept in save packages
    of their own ("../Saves/<name>.qvx"), and the manifest that lists them.

    A package name comes from script: one that could name a file outside
    the save folder (a '/', '\\' or ':', or "..") names no package at all,
    so no file is ever loaded, written or deleted for it.
=============================================================================*/
#include "Level.h"
#include "GameStateClasses.h"

namespace
{
    const char* const SaveFolder = "../Saves";
    const char* const SaveExtension = ".qvx";
    // Data objects and the manifest: public and kept when unreferenced.
    constexpr DWORD DataObjectFlags = ObjectFlags_Standalone | ObjectFlags_Public;
    // A package name keeps at most this many characters when it is looked up.
    enum { MaxSaveName = 255 };

    // An empty name is refused too. A single dot is allowed, since only ".." could climb out of
    // the folder.
    UBOOL IsPlainSaveName(const FString& Name)
    {
        return Name.Len() && !appStrchr(*Name, '/') && !appStrchr(*Name, '\\') && !appStrchr(*Name, ':') &&
               !appStrstr(*Name, "..");
    }

    // The copy cut at 255 characters and then at its first ".".
    FString LookupName(const FString& Name)
    {
        // "Slot1.qvx" becomes "Slot1", which is how CreateManifest turns file names into entries.
        // A name without a dot is kept whole, up to the length limit.
        const FString Copy = Name.Left(MaxSaveName);
        const INT Dot = Copy.InStr(".");
        return Dot == INDEX_NONE ? Copy : Copy.Left(Dot);
    }

    FString SaveFileName(const FString& Package)
    {
        return FString(SaveFolder) + "/" + Package + SaveExtension;
    }

    // The object named Name inside Package when it is of Class (any class without one).
    UObject* FindDataObject(UClass* Class, const FString& Name, UObject* Package)
    {
        // Looked up by name as a plain UObject and checked for its class afterwards, so an object
        // of another class under that name gives null.
        UObject* const Found = UObject::StaticFindObject(UObject::StaticClass(), Package, *Name, 0);
        return Found && (!Class || Found->IsA(Class)) ? Found : nullptr;
    }

    // Walks every actor in memory, not just the package's own, and changes those inside Package.
    void SetLevelOfActorsIn(UObject* Package, ALevelInfo* Level)
    {
        for (TObjectIterator<AActor> It; It; ++It)
            if (It->IsIn(Package))
                It->Level = Level;
    }
}

UManifest* CreateManifest()
{
    UManifest* const Manifest = (UManifest*)UObject::StaticConstructObject(
        UManifest::StaticClass(), UObject::GetTransientPackage(), NAME_None, DataObjectFlags, nullptr, GError);
    const TArray<FString> Files = GFileManager->FindFiles(*(FString(SaveFolder) + "/*" + SaveExtension), 1, 0);
    for (INT i = 0; i < Files.Num(); i++)
        Manifest->AddEntry(LookupName(Files(i)));
    return Manifest;
}

// Finds a save package in three steps: in memory, then on disk, then, with bCreate, as a new empty
// package that is added to the manifest. Memory comes first so that changes not yet saved are
// seen. Manifest may be null, in which case no entries are kept up to date.
UObject* CheckPackageLoaded(const FString& PackageName, INT bCreate, UManifest* Manifest)
{
    if (!IsPlainSaveName(PackageName))
        return nullptr;
    UObject* Package = UObject::StaticFindObject(UPackage::StaticClass(), OUTER_Any, *LookupName(PackageName), 0);
    // A missing file is an ordinary outcome here, for instance before the first save, so the load
    // does not warn.
    if (!Package)
        Package = UObject::LoadPackage(nullptr, *PackageName, LoadFlags_NoWarning | 0x2000);
    if (!Package && bCreate)
    {
        Package = UObject::CreatePackage(nullptr, *PackageName);
        UObject::ResetLoaders(Package, 0, 1);
        if (Manifest && Package)
            Manifest->AddEntry(PackageName);
    }
    // The manifest listed a package that can be neither found nor loaded, so its stale entry is
    // dropped.
    if (!Package && !bCreate && Manifest)
    {
        const INT Listed = Manifest->FindEntry(PackageName);
        if (Listed != INDEX_NONE)
            Manifest->RemoveEntry(Listed);
    }
    return Package;
}

UManifest* AGameInfo::GetSaveGameManifest()
{
    // Built on first use, since it means listing the save folder. Only execGetSavedGames and
    // execCreateDataObject come through here; the other script calls pass SaveGameManifest as it
    // stands, possibly null.
    if (!SaveGameManifest)
        SaveGameManifest = CreateManifest();
    return SaveGameManifest;
}

void AGameInfo::execGetSavedGames(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(UManifest**)Result = GetSaveGameManifest();
}

void AGameInfo::execCreateDataObject(FFrame& Stack, void* const Result)
{
    // Parameters are read from the script stream in their declared order, up to P_FINISH. No
    // return may come before that, or the stream would be left in the middle of the call.
    P_GET_OBJECT(UClass, ObjectClass);
    P_GET_STR(ObjectName);
    P_GET_STR(PackageName);
    P_FINISH;
    *(UObject**)Result = nullptr;
    UObject* const Package = CheckPackageLoaded(PackageName, 1, GetSaveGameManifest());
    if (!Package || !ObjectClass)
        return;
    UObject* const Made = UObject::StaticConstructObject(ObjectClass, Package, FName(*ObjectName, FNAME_Add),
                                                        DataObjectFlags, nullptr, GError);
    // An actor needs the level it runs in, which other objects do not have. The result is handed
    // to script only after this initialisation.
    if (AActor* const Actor = Cast<AActor>(Made))
        Actor->ScriptInit(Level);
    else if (Made)
        Made->ScriptInit();
    *(UObject**)Result = Made;
}

void AGameInfo::execLoadDataObject(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, ObjectClass);
    P_GET_STR(ObjectName);
    P_GET_STR(PackageName);
    P_FINISH;
    *(UObject**)Result = nullptr;
    UObject* const Package = CheckPackageLoaded(PackageName, 0, SaveGameManifest);
    UObject* const Found = Package ? FindDataObject(ObjectClass, ObjectName, Package) : nullptr;
    if (!Found)
        return;
    // Runs on every load call, also when the object was already in memory.
    if (AActor* const Actor = Cast<AActor>(Found))
        Actor->ScriptInit(Level);
    else
        Found->ScriptInit();
    *(UObject**)Result = Found;
}

void AGameInfo::execDeleteDataObject(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, ObjectClass);
    P_GET_STR(ObjectName);
    P_GET_STR(PackageName);
    P_FINISH;
    *(DWORD*)Result = 0;
    UObject* const Package = CheckPackageLoaded(PackageName, 0, SaveGameManifest);
    UObject* const Found = Package ? FindDataObject(ObjectClass, ObjectName, Package) : nullptr;
    if (!Found)
        return;
    // Removes the object from memory only. The save file still holds it until the package is saved
    // again.
    delete Found;
    *(DWORD*)Result = 1;
}

void AGameInfo::execAllDataObjects(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, ObjectClass);
    P_GET_REF(UObject*, Out);
    P_GET_STR(PackageName);
    P_FINISH;
    UObject* const Package = CheckPackageLoaded(PackageName, 0, SaveGameManifest);
    FScriptIteratorLoop Loop(Stack);
    // The object count is read anew on each pass, because the script body may create objects.
    // Without a package the loop does not run, and script gets a null Out and a finished
    // iteration.
    for (INT i = 0; Package && i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Object = UObject::GObjObjects(i);
        // Slots of the object table can be null.
        if (!Object || !Object->IsIn(Package) || (ObjectClass && !Object->IsA(ObjectClass)))
            continue;
        *Out = Object;
        // When RunBody returns 0 the function leaves at once: Out keeps the current object and
        // Finish is not called.
        if (!Loop.RunBody())
            return;
    }
    *Out = nullptr;
    Loop.Finish();
}

void AGameInfo::execSavePackage(FFrame& Stack, void* const Result)
{
    P_GET_STR(PackageName);
    P_FINISH;
    *(DWORD*)Result = 0;
    UObject* const Package = CheckPackageLoaded(PackageName, 0, SaveGameManifest);
    if (!Package)
        return;
    // Level points out of the package at the running level. It is cleared for the save so that the
    // file holds no reference to that level.
    SetLevelOfActorsIn(Package, nullptr);
    GFileManager->MakeDirectory(SaveFolder, 0);
    *(DWORD*)Result = UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, *SaveFileName(PackageName), GWarn,
                                           nullptr);
    // Has to follow a failed save as well, or the actors in memory would be left without their
    // level; hence no return in between.
    SetLevelOfActorsIn(Package, XLevel ? XLevel->GetLevelInfo() : nullptr);
}

// Does not go through CheckPackageLoaded, so a package is not loaded just to be deleted. That is
// why the name is tested here again.
void AGameInfo::execDeletePackage(FFrame& Stack, void* const Result)
{
    P_GET_STR(PackageName);
    P_FINISH;
    *(DWORD*)Result = IsPlainSaveName(PackageName) ? UObject::DeletePackage(*SaveFileName(PackageName)) : 0;
}
