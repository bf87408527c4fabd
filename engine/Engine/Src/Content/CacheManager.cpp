/*=============================================================================
    CacheManager.cpp: the single cache object, how it loads a kind of record
    on demand, refreshes and goes, and what the content natives read of it.
=============================================================================*/
#include "ContentPrivate.h"
#include "ContentCache.h"
#include "ContentRecords.h"

// Keeps the one cache object alive and steers how its lists load, empty and go. InitCache is the
// centre: it makes the tracker and file manager when either is missing, scans the directories,
// parses the cache files for the asked kind, then saves and integrates new packages. An empty list
// is what marks a kind as not loaded, so a refresh just empties the lists and the next request
// loads again. Calls made on the class default object are passed on to the single instance through
// Forward.
UCacheManager* UCacheManager::Cache = nullptr;

static FContentCache GTheContentCache;
FContentCache* GContentCache = &GTheContentCache;

void FContentCache::GetMapRecords(TArray<FMapRecord>& Records)
{
    UCacheManager* const Single = UCacheManager::GetCache();
    Single->InitCache("Map");
    // Records is overwritten with a copy, so the caller can change it without touching the cache.
    Records = Single->CacheMaps;
}

void RefreshContentCache()
{
    UCacheManager::GetCache()->RefreshCache();
}

// Takes at most one brace from each end, and each end on its own: "((a)" becomes "(a". The length
// is tested again for the second end because the first cut can leave nothing, as it does for "(".
void StripBraces(FString& Text)
{
    if (Text.Len() && (*Text)[0] == '(')
        Text = Text.Mid(1);
    if (Text.Len() && (*Text)[Text.Len() - 1] == ')')
        Text = Text.LeftChop(1);
}

TArray<FString>& operator+=(TArray<FString>& List, const TArray<FString>& Other)
{
    // Without this test a list added to itself would never finish: Other.Num() would grow with
    // each AddItem.
    if (&List == &Other)
        return List;
    for (INT i = 0; i < Other.Num(); i++)
        List.AddItem(Other(i));
    return List;
}

/*-----------------------------------------------------------------------------
    Life.
-----------------------------------------------------------------------------*/

UCacheManager* UCacheManager::Forward()
{
    // Null means this object should do the work itself. The instance is not the default object, so
    // a forwarded call is not forwarded again.
    return this == GetClass()->GetDefaultObject() ? GetCache() : nullptr;
}

UCacheManager* UCacheManager::GetCache()
{
    if (Cache)
        return Cache;
    Cache = ConstructObject<UCacheManager>(StaticClass(), GetTransientPackage());
    // The static pointer alone does not hold the object against garbage collection; the root set
    // does.
    Cache->AddToRoot();
    return Cache;
}

void UCacheManager::InitCacheManager(DWORD Flags)
{
    if (UCacheManager* const Single = Forward())
        return Single->InitCacheManager(Flags);
    // A pair made earlier is let go (its changed files saved), never leaked.
    delete FileManager;
    delete Tracker;
    FileManager = CreateFileManager(Flags);
    Tracker = CreateTracker();
    Tracker->InitRegObjects();
    FileManager->Init();
}

void UCacheManager::InitCache(const char* CacheKey)
{
    if (UCacheManager* const Single = Forward())
        return Single->InitCache(CacheKey);
    // A kind whose list stayed empty passes this test and is parsed again on the next call. A null
    // key stops here as soon as one list has records.
    if (Initialized(CacheKey))
        return;
    if (!Tracker || !FileManager)
        InitCacheManager(CACHE_ReadExisting);
    // The scan is shared by all kinds: once packages are detected, loading a second kind skips it.
    if (!Tracker->DetectedPackages.Num())
        ScanDirectories(Tracker);
    ParseCacheFiles(CacheKey);
    SaveNewPackages(Tracker, FileManager, CacheKey, nullptr);
    IntegrateNewPackages(CacheKey);
}

UBOOL UCacheManager::Initialized(const char* CacheKey)
{
    if (UCacheManager* const Single = Forward())
        return Single->Initialized(CacheKey);
    // Counts and Words are matched by position, so a new kind must go into both at the same place.
    const INT Counts[7] = { CacheMaps.Num(),    CacheGameTypes.Num(), CacheMutators.Num(),  CacheCrosshairs.Num(),
                            CacheWeapons.Num(), CacheVehicles.Num(),  CacheAnnouncers.Num() };
    static const char* const Words[7] = { "Map", "Game", "Mutator", "Crosshair", "Weapon", "Vehicle", "Announcer" };
    for (INT i = 0; CacheKey && i < 7; i++)
        if (!appStricmp(CacheKey, Words[i]))
            return Counts[i] > 0;
    // Reached for a null key and for a word not in the table; both ask whether anything is loaded
    // at all.
    for (INT i = 0; i < 7; i++)
        if (Counts[i])
            return 1;
    return 0;
}

void UCacheManager::EmptyLists()
{
    CacheMutators.Empty();
    CacheMaps.Empty();
    CacheWeapons.Empty();
    CacheVehicles.Empty();
    CacheGameTypes.Empty();
    CacheAnnouncers.Empty();
    CacheCrosshairs.Empty();
}

UBOOL UCacheManager::RefreshCache()
{
    if (UCacheManager* const Single = Forward())
        return Single->RefreshCache();
    // With nothing set up yet the lists are left alone and the answer is 0.
    if (!Tracker || !FileManager)
        return 0;
    Tracker->Reset();
    FileManager->Reset();
    EmptyLists();
    return 1;
}

void UCacheManager::Destroy()
{
    EmptyLists();
    delete Tracker;
    Tracker = nullptr;
    delete FileManager;
    FileManager = nullptr;
    // The default object is destroyed through here too, so the static pointer is cleared only by
    // the object it points to. A later GetCache then builds a new instance.
    if (Cache == this)
        Cache = nullptr;
    Super::Destroy();
}

UBOOL UCacheManager::RemoveCacheEntry(const char* MatchText)
{
    if (UCacheManager* const Single = Forward())
        return Single->RemoveCacheEntry(MatchText);
    return FileManager ? FileManager->RemoveCacheEntry(MatchText) : 0;
}

/*-----------------------------------------------------------------------------
    Kinds and default content.
-----------------------------------------------------------------------------*/

static UBOOL IsKind(const char* Key, const char* Word)
{
    // A null key stands for every kind, so all the tests below answer true for it.
    return !Key || !appStricmp(Key, Word);
}

UBOOL UCacheManager::IsMapRecord(const char* Key)       { return IsKind(Key, "Map"); }
UBOOL UCacheManager::IsGameRecord(const char* Key)      { return IsKind(Key, "Game"); }
UBOOL UCacheManager::IsMutatorRecord(const char* Key)   { return IsKind(Key, "Mutator"); }
UBOOL UCacheManager::IsCrosshairRecord(const char* Key) { return IsKind(Key, "Crosshair"); }
UBOOL UCacheManager::IsWeaponRecord(const char* Key)    { return IsKind(Key, "Weapon"); }
UBOOL UCacheManager::IsVehicleRecord(const char* Key)   { return IsKind(Key, "Vehicle"); }
UBOOL UCacheManager::IsAnnouncerRecord(const char* Key) { return IsKind(Key, "Announcer"); }

UBOOL UCacheManager::IsDefaultMap(const FString& Test) const
{
    for (INT i = 0; i < DefaultContent.Num(); i++)
        if (CacheListHas(DefaultContent(i).Maps, Test))
            return 1;
    return 0;
}

UBOOL UCacheManager::IsDefaultPackage(const FString& Test) const
{
    for (INT i = 0; i < DefaultContent.Num(); i++)
        for (INT p = 0; p < DefaultContent(i).Packages.Num(); p++)
            if (!appStrnicmp(*DefaultContent(i).Packages(p), *Test, Test.Len()))
                return 1;
    return 0;
}
