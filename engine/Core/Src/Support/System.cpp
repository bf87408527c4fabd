/*=============================================================================
    System.cpp: the system object GSys and the platform start-up that
    creates it.
=============================================================================*/
#include "CorePrivate.h"

#include <cstddef>

/*-----------------------------------------------------------------------------
    USystem.
-----------------------------------------------------------------------------*/

// Config values come from the class defaults; only what no ini sets starts here.
USystem::USystem()
{
    // LicenseeMode, MusicPath and SpeechPath are the members that StaticConstructor declares
    // without the config flag.
    LicenseeMode = 1;
    MusicPath.Empty();
    SpeechPath.Empty();
}

// A refused allocation has been reported on GError; the property is then missing.
template<class T> static T* DeclareProperty(UField* Owner, const TCHAR* Name, size_t Offset, DWORD Flags)
{
    UObject* const Memory = UObject::StaticAllocateObject(T::StaticClass(), Owner, FName(Name, FNAME_Add), ObjectFlags_Public,
                                                          nullptr, GError, nullptr, nullptr);
    // The property is constructed in place in the memory just allocated, so the null test has to
    // come first. Offset tells it where the value lies within its container.
    return Memory ? new(Memory) T(EC_CppProperty, (INT)Offset, "Options", Flags) : nullptr;
}

// A dynamic array whose elements are of kind TInner.
template<class TInner> static void DeclareArray(UClass* Owner, const TCHAR* Name, const TCHAR* InnerName, size_t Offset, DWORD Flags)
{
    // The element property belongs to the array property rather than to the class, and its offset
    // is 0 because it counts from the start of an element.
    if (UArrayProperty* const Array = DeclareProperty<UArrayProperty>(Owner, Name, Offset, Flags))
        DeclareProperty<TInner>(Array, InnerName, 0, Flags);
}

void USystem::StaticConstructor()
{
    // Each name below is paired with the offset of its own member; a mismatch would make the
    // property read and write another member's memory.
    UClass* const Owner = GetClass();
    const DWORD Config = PropertyFlags_Config;
    DeclareProperty<UIntProperty>(Owner, "LicenseeMode", offsetof(USystem, LicenseeMode), 0);
    DeclareProperty<UIntProperty>(Owner, "PurgeCacheDays", offsetof(USystem, PurgeCacheDays), Config);
    DeclareProperty<UStrProperty>(Owner, "SavePath", offsetof(USystem, SavePath), Config);
    DeclareProperty<UStrProperty>(Owner, "CachePath", offsetof(USystem, CachePath), Config);
    DeclareProperty<UStrProperty>(Owner, "CacheExt", offsetof(USystem, CacheExt), Config);
    DeclareArray<UStrProperty>(Owner, "CacheRecordPath", "StrProperty0", offsetof(USystem, CacheRecordPath), Config);
    DeclareArray<UStrProperty>(Owner, "MusicPath", "StrProperty0", offsetof(USystem, MusicPath), 0);
    DeclareProperty<UStrProperty>(Owner, "SpeechPath", offsetof(USystem, SpeechPath), 0);
    DeclareArray<UStrProperty>(Owner, "Paths", "StrProperty0", offsetof(USystem, Paths), Config);
    DeclareArray<UNameProperty>(Owner, "Suppress", "NameProperty0", offsetof(USystem, Suppress), Config);
}

UBOOL USystem::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    // Cmd is this function's own copy, so the caller's pointer does not move. Returning 0 tells
    // the caller that the command was not handled here.
    if (!ParseCommand(&Cmd, "EXIT"))
        return 0;
    Ar.Log("Closing by request");
    appRequestExit(0);
    return 1;
}

/*-----------------------------------------------------------------------------
    Platform start-up.
-----------------------------------------------------------------------------*/

void appPlatformInit()
{
    // Once GSys is set, the log's start-up gate lets through every category instead of only
    // NAME_Log and NAME_Init.
    GSys = (USystem*)UObject::StaticConstructObject(USystem::StaticClass(), UObject::GetTransientPackage(), NAME_None,
                                                    0, nullptr, GError);
    // On failure GPackageSearchPaths and GSecondsPerCycle keep their earlier values.
    if (!GSys)
        return;
    // Rooted because garbage collection does not count a plain global pointer as a reference.
    GSys->AddToRoot();

    // The log drops every line whose category carries the suppressed flag.
    for (INT i = 0; i < GSys->Suppress.Num(); i++)
        if (GSys->Suppress(i) != NAME_None)
            GSys->Suppress(i).SetFlags(ObjectFlags_Suppressed);

    // Has to follow the construction above, which fills Paths from the class defaults.
    GPackageSearchPaths = GSys->Paths;
    GSecondsPerCycle = CalcSecondsPerCycle();
}
