/*=============================================================================
    CacheTracker.cpp: what is installed without a record, the scan of the
    package and map directories, and how the cache takes in record lines
    and newly written records.
=============================================================================*/
#include "ContentPrivate.h"
#include "ContentCache.h"
#include "Url.h"
#include "GameStateClasses.h"

/*-----------------------------------------------------------------------------
    Names.
-----------------------------------------------------------------------------*/

FString CacheMapExtension()
{
    return FURL::DefaultMapExt.Len() ? FString(".") + FURL::DefaultMapExt : FString(".qt2");
}

UBOOL ContainsMaps(const FString& Path)
{
    return appStrstr(*Path, *CacheMapExtension()) != nullptr;
}

UBOOL ContainsPackages(const FString& Path)
{
    return Path.Len() >= 3 && !appStrcmp(*Path + Path.Len() - 3, "*.q");
}

UBOOL IsAutoMapName(const FString& Name)
{
    if (!appStrstr(*Name, "Auto"))
        return 0;
    if (appStrstr(*Name, "Autoplay"))
        return 1;
    // "Auto" by itself is not enough: "Auto3" and "MyAuto3.qt2" are automatic names, "Automaton"
    // is not. Probe holds four letters, the digit and the closing zero, hence its six characters.
    for (char Digit = '0'; Digit <= '9'; Digit++)
    {
        const char Probe[6] = { 'A', 'u', 't', 'o', Digit, 0 };
        if (appStrstr(*Name, Probe))
            return 1;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    FCacheTracker.
-----------------------------------------------------------------------------*/

FCacheTracker::FCacheTracker()
{
    // A slot's class and its tag share one index, and InitRegObjects files whatever it finds for
    // MetaClasses[i] under CacheTag[i]. Reordering one list without the other would put items
    // under the wrong key.
    MetaClasses[0] = AWeapon::StaticClass();
    MetaClasses[1] = AGameInfo::StaticClass();
    MetaClasses[2] = AMutator::StaticClass();
    static const char* const Tags[3] = { "Weapon", "GameType", "Mutator" };
    for (INT i = 0; i < 3; i++)
        appStrncpy(CacheTag[i], Tags[i], ARRAY_COUNT(CacheTag[i]));
}

// Key and value must both match, so one item may stand in the list once under each of several
// keys.
static INT FindPair(const TArray<FCachePair>& Pairs, const char* Key, const FString& Value)
{
    for (INT i = 0; i < Pairs.Num(); i++)
        if (!appStricmp(*Pairs(i).Key, Key) && !appStricmp(*Pairs(i).Value, *Value))
            return i;
    return INDEX_NONE;
}

void FCacheTracker::InitRegObjects()
{
    for (INT Slot = 0; Slot < 3; Slot++)
    {
        // Emptied first, so that a second call does not add to the results of the one before.
        // Pairs already noted are dropped by FoundUnregistered.
        RegList[Slot].Empty();
        UObject::GetRegistryObjects(RegList[Slot], UClass::StaticClass(), MetaClasses[Slot], 0);
        for (INT i = 0; i < RegList[Slot].Num(); i++)
            FoundUnregistered(CacheTag[Slot], RegList[Slot](i).Object);
    }
}

UBOOL FCacheTracker::IsValidMap(const FString& Name) const
{
    return !IsAutoMapName(Name);
}

// Only the part of Value before its first "." is kept: "Pack.GunA" and "Pack.GunB" under one key
// make a single pair with the value "Pack". The result is 1 whether or not a pair was added, so it
// does not tell a caller that the item was new.
UBOOL FCacheTracker::FoundUnregistered(const char* Key, const FString& Value)
{
    const FString Item = CacheItemName(Value);
    if (FindPair(UnregisteredPackages, Key, Item) == INDEX_NONE)
    {
        FCachePair& Pair = UnregisteredPackages(UnregisteredPackages.AddZeroed());
        Pair.Key = Key;
        Pair.Value = Item;
    }
    return 1;
}

UBOOL FCacheTracker::FoundUnregistered(const char* Key, const TArray<FString>& Values)
{
    for (INT i = 0; i < Values.Num(); i++)
        FoundUnregistered(Key, Values(i));
    return 1;
}

// Returns 1 only the first time an item is seen; later sightings return 0 and leave the list as it
// is.
UBOOL FCacheTracker::DetectedPackage(const FString& Name)
{
    const FString Item = CacheItemName(Name);
    if (CacheListHas(DetectedPackages, Item))
        return 0;
    DetectedPackages.AddItem(Item);
    return 1;
}

// Takes an item off the unregistered list and reports whether the scan had detected it. The two
// are independent: the result comes from DetectedPackages alone, even when no pair was removed.
// The match ignores the pair's key, and at most one pair, the one with the lowest index, goes per
// call.
UBOOL FCacheTracker::RegisterCacheItem(const char* MatchText)
{
    const FString Item = CacheItemName(FString(MatchText));
    const UBOOL bDetected = CacheListHas(DetectedPackages, Item);
    for (INT i = 0; i < UnregisteredPackages.Num(); i++)
        if (!appStricmp(*UnregisteredPackages(i).Value, *Item))
        {
            UnregisteredPackages.Remove(i);
            break;
        }
    return bDetected;
}

void FCacheTracker::GetNewItems(const char* KeyName, TArray<FString>& ItemList, UBOOL PurgeFromList)
{
    // Without a key, values come in the order they were found, each once even if it stands under
    // several keys, and a purge empties the whole list.
    if (!KeyName)
    {
        for (INT i = 0; i < UnregisteredPackages.Num(); i++)
            if (!CacheListHas(ItemList, UnregisteredPackages(i).Value))
                ItemList.AddItem(UnregisteredPackages(i).Value);
        if (PurgeFromList)
            UnregisteredPackages.Empty();
        return;
    }
    // With a key, values are appended from the last to the first: pairs A, B, C give C, B, A.
    // SaveNewPackages walks its maps from the end and so handles them as A, B, C again.
    for (INT i = UnregisteredPackages.Num() - 1; i >= 0; i--)
        if (!appStricmp(*UnregisteredPackages(i).Key, KeyName))
            ItemList.AddItem(UnregisteredPackages(i).Value);
    // Going down keeps the indices still to be visited valid while pairs are removed.
    for (INT i = UnregisteredPackages.Num() - 1; PurgeFromList && i >= 0; i--)
        if (!appStricmp(*UnregisteredPackages(i).Key, KeyName) && CacheListHas(ItemList, UnregisteredPackages(i).Value))
            UnregisteredPackages.Remove(i);
}

// Nothing is compared here: posting the same record twice keeps it twice.
void FCacheTracker::PostNewCache(const FString& Key, const FString& Value)
{
    FCachePair& Pair = NewCache(NewCache.AddZeroed());
    Pair.Key = Key;
    Pair.Value = Value;
}

void FCacheTracker::GetPostedCache(const char* KeyName, TArray<FString>& ItemList) const
{
    if (!KeyName)
    {
        for (INT i = 0; i < NewCache.Num(); i++)
            ItemList.AddItem(NewCache(i).Value);
        return;
    }
    // Newest first under a key, while the branch without a key keeps the order of posting.
    for (INT i = NewCache.Num() - 1; i >= 0; i--)
        if (!appStricmp(*NewCache(i).Key, KeyName))
            ItemList.AddItem(NewCache(i).Value);
}

// RegList is not touched; it keeps its contents until InitRegObjects fills it again.
void FCacheTracker::Reset()
{
    UnregisteredPackages.Empty();
    DetectedPackages.Empty();
    NewCache.Empty();
    Dirty = 0;
}

/*-----------------------------------------------------------------------------
    Scanning and integration.
-----------------------------------------------------------------------------*/

// One search path's maps and packages, its pattern under Prefix; a path
// that is neither is passed over. The files are walked from the last.
static void ScanSearchPath(FCacheTracker* Tracker, const FString& Prefix, const FString& Entry)
{
    FString Pattern;
    if (!BuildCachePattern(Prefix, Entry, Pattern))
        return;
    const UBOOL bMaps = ContainsMaps(Entry);
    if (!bMaps && !ContainsPackages(Entry))
        return;
    const TArray<FString> Files = FindCacheFiles(Pattern);
    for (INT i = Files.Num() - 1; i >= 0; i--)
    {
        // A valid map goes into both lists, as unregistered and as detected. A package is only
        // detected here; pairs for code packages come from the registry through InitRegObjects.
        if (bMaps && Tracker->IsValidMap(Files(i)))
            Tracker->FoundUnregistered("Map", Files(i));
        if (bMaps ? Tracker->IsValidMap(Files(i)) : Tracker->IsValidPackage(Files(i)))
            Tracker->DetectedPackage(Files(i));
    }
}

void UCacheManager::ScanDirectories(FCacheTracker* InTracker)
{
    if (UCacheManager* const Single = Forward())
        return Single->ScanDirectories(InTracker);
    // A null tracker or GSys fails the loop condition, so nothing is scanned.
    for (INT Pass = 0; InTracker && GSys && Pass < appSearchPathPasses(); Pass++)
        for (INT p = 0; p < GSys->Paths.Num(); p++)
            ScanSearchPath(InTracker, appSearchPathPrefix(Pass), GSys->Paths(p));
}

UBOOL UCacheManager::ParseKind(const FString& Key, const char* Text)
{
    typedef UBOOL (UCacheManager::*FParser)(const char*);
    // The parsers stand in the order of GCacheKinds and are picked by the same index. A new kind
    // has to be added to both at the same position, and the count of 7 raised here and in
    // IntegrateNewPackages.
    static const FParser Parsers[7] = { &UCacheManager::ParseMap,      &UCacheManager::ParseGame,
                                        &UCacheManager::ParseWeapon,   &UCacheManager::ParseMutator,
                                        &UCacheManager::ParseCrosshair, &UCacheManager::ParseVehicle,
                                        &UCacheManager::ParseAnnouncer };
    for (INT i = 0; i < 7; i++)
        if (!appStricmp(*Key, GCacheKinds[i]))
            return (this->*Parsers[i])(Text);
    // An unknown key gives 0, just as a refusing reader may; ParseCacheFiles tells the two apart
    // with IsCacheKind.
    return 0;
}

INT UCacheManager::ParseCacheFiles(const char* CacheKey)
{
    if (UCacheManager* const Single = Forward())
        return Single->ParseCacheFiles(CacheKey);
    if (!FileManager)
        return 0;
    TArray<FString> Lines;
    FileManager->GetCacheLines(Lines, CacheKey, 0);
    // Descending, walked from the end: each kind's records enter in ascending byte order.
    FCacheFileManager::FCacheFile::bReverseSort = 1;
    Sort(Lines.GetData(), Lines.Num(), &FCacheFileManager::FCacheFile::CompareLines);
    FCacheFileManager::FCacheFile::bReverseSort = 0;
    // Lines without "=" or of no kind were named as their files were read;
    // here the records that their readers refused or cut.
    FCacheLineTeller Teller(FileManager);
    // Walking down also lets a line be removed without shifting those still to come.
    for (INT i = Lines.Num() - 1; i >= 0; i--)
    {
        const INT Equals = Lines(i).InStr("=");
        if (Equals < 0)
            continue;
        FString Value = Lines(i).Mid(Equals + 1);
        StripBraces(Value);
        GCacheReadNotes.Clear();
        const FString Key = Lines(i).Left(Equals);
        if (ParseKind(Key, *Value))
        {
            if (GCacheReadNotes.Notes.Len())
                Teller.Tell(Lines(i), "read", GCacheReadNotes.Notes);
            continue;
        }
        if (IsCacheKind(Key))
        {
            FString Why(GCacheReadNotes.Refusal ? GCacheReadNotes.Refusal : "its reader refused it");
            if (GCacheReadNotes.Notes.Len())
                Why += FString("; ") + GCacheReadNotes.Notes;
            Teller.Tell(Lines(i), "skipped", Why);
        }
        // Reached by refused records and by keys of no kind. A line leaves the list only if
        // RemoveCacheEntry succeeds, so the returned count also includes lines that could not be
        // removed and lines without "=".
        if (RemoveCacheEntry(*Lines(i)))
            Lines.Remove(i);
    }
    GCacheReadNotes.Clear();
    return Lines.Num();
}

void UCacheManager::SaveNewPackages(FCacheTracker* InTracker, FCacheFileManager* InFileManager, const char* CacheKey,
                                    const FString* DestFile)
{
    if (UCacheManager* const Single = Forward())
        return Single->SaveNewPackages(InTracker, InFileManager, CacheKey, DestFile);
    if (!InTracker || !InFileManager)
        return;
    // The caller's tracker and file manager stand in for the manager's own during the export. A
    // return added before the end must restore both, or the manager would keep pointers to objects
    // that the caller may delete.
    FCacheTracker* const SavedTracker = Tracker;
    FCacheFileManager* const SavedFileManager = FileManager;
    Tracker = InTracker;
    FileManager = InFileManager;

    TArray<FString> NewMaps, NewItems, Results;
    if (!CacheKey)
    {
        // Maps are taken out of the tracker first, so the call without a key finds only the other
        // items. In the opposite order each map would also be exported as a package. The other
        // items are not purged and stay in the tracker.
        Tracker->GetNewItems("Map", NewMaps, 1);
        Tracker->GetNewItems(nullptr, NewItems, 0);
    }
    else if (IsMapRecord(CacheKey))
        Tracker->GetNewItems("Map", NewMaps, 1);
    else
        Tracker->GetNewItems(CacheKey, NewItems, 0);

    FString File;
    for (INT i = NewMaps.Num() - 1; i >= 0; i--)
    {
        // Without DestFile, a default map stays in NewMaps for the shared "CacheRecords.qcl"
        // below, while any other map gets a file named after it. With DestFile nothing is held
        // back and everything goes to that one file.
        if (IsDefaultMap(NewMaps(i)) && !DestFile)
            continue;
        CreateCacheFileName(DestFile ? *DestFile : NewMaps(i), File);
        ExportCacheMaps(NewMaps(i), *File, Results);
        NewMaps.Remove(i);
    }
    ExportCacheMaps(NewMaps, "CacheRecords.qcl", Results);
    // No step in the loop header: after a removal the next item slides into index i, so only a
    // kept default package advances it.
    for (INT i = 0; i < NewItems.Num();)
    {
        if (IsDefaultPackage(NewItems(i)) && !DestFile)
        {
            i++;
            continue;
        }
        CreateCacheFileName(DestFile ? *DestFile : NewItems(i), File);
        ExportCachePackages(NewItems(i), *File, Results);
        NewItems.Remove(i);
    }
    ExportCachePackages(NewItems, "CacheRecords.qcl", Results);

    // Exported lines are split at their first "=" and posted to InTracker. IntegrateNewPackages
    // reads the manager's own tracker, so it finds them only if that is the one passed in.
    for (INT i = 0; i < Results.Num(); i++)
    {
        const INT Equals = Results(i).InStr("=");
        FString Value = Equals >= 0 ? Results(i).Mid(Equals + 1) : Results(i);
        StripBraces(Value);
        Tracker->PostNewCache(Equals >= 0 ? Results(i).Left(Equals) : FString(), Value);
    }
    FileManager->Close();
    Tracker = SavedTracker;
    FileManager = SavedFileManager;
}

void UCacheManager::IntegrateNewPackages(const char* CacheKey)
{
    if (UCacheManager* const Single = Forward())
        return Single->IntegrateNewPackages(CacheKey);
    for (INT k = 0; Tracker && k < 7; k++)
    {
        // A null CacheKey lets all kinds through; otherwise only the matching one is integrated.
        if (CacheKey && appStricmp(CacheKey, GCacheKinds[k]))
            continue;
        TArray<FString> Posted;
        Tracker->GetPostedCache(GCacheKinds[k], Posted);
        for (INT i = 0; i < Posted.Num(); i++)
            ParseKind(FString(GCacheKinds[k]), *Posted(i));
    }
}
