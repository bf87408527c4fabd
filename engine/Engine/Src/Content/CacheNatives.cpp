/*=============================================================================
    CacheNatives.cpp: what the menus' script asks the content cache: the
    record lists of a kind, the one record of a class or map, whether a name
    shipped with the game, and the team symbols the registry announces.

    Lists and records come from the single instance, whatever object script
    calls them on; a kind is loaded the first time a native finds its list
    empty. The content tests read the content sets of the object they are
    called on (for a call on the class, its default object).
=============================================================================*/
#include "ContentPrivate.h"
#include "ContentCache.h"
#include "ContentRecords.h"
#include "TextureClasses.h"

namespace
{
    // Answers script's questions about cached content from typed lists that sit behind one untyped
    // accessor. TCacheKind ties a record type to its kind word and to the field it is looked up
    // by; LoadedList hands that word to GetRecords, which loads the kind through InitCache and
    // returns the list's address. CopyList and FindRecord build on that, so most natives are
    // one-line uses of them. The native table is filled during static initialisation by the last
    // line.
    template<class TRecord> struct TCacheKind;
    template<> struct TCacheKind<FGameRecord>
    {
        static constexpr const char* Word = "Game";
        static const FString& Key(const FGameRecord& R) { return R.ClassName; }
    };
    template<> struct TCacheKind<FMapRecord>
    {
        static constexpr const char* Word = "Map";
        static const FString& Key(const FMapRecord& R) { return R.MapName; }
    };
    template<> struct TCacheKind<FMutatorRecord>
    {
        static constexpr const char* Word = "Mutator";
        static const FString& Key(const FMutatorRecord& R) { return R.ClassName; }
    };
    template<> struct TCacheKind<FWeaponRecord>
    {
        static constexpr const char* Word = "Weapon";
        static const FString& Key(const FWeaponRecord& R) { return R.ClassName; }
    };
    template<> struct TCacheKind<FVehicleRecord>
    {
        static constexpr const char* Word = "Vehicle";
        static const FString& Key(const FVehicleRecord& R) { return R.ClassName; }
    };
    template<> struct TCacheKind<FCrosshairRecord>
    {
        // This kind has no Key, so FindRecord cannot be compiled for it, and there is no native
        // that fetches a single crosshair.
        static constexpr const char* Word = "Crosshair";
    };
    template<> struct TCacheKind<FAnnouncerRecord>
    {
        static constexpr const char* Word = "Announcer";
        static const FString& Key(const FAnnouncerRecord& R) { return R.ClassName; }
    };

    // The single instance's list of the kind, loaded when it is empty.
    template<class TRecord> TArray<TRecord>& LoadedList()
    {
        // GetRecords returns a void pointer, so the compiler cannot check this cast. Word must
        // name the list that really holds TRecord, and must be a word GetRecords knows, since a
        // null answer would be dereferenced here.
        return *(TArray<TRecord>*)UCacheManager::GetCache()->GetRecords(TCacheKind<TRecord>::Word);
    }

    template<class TRecord> void CopyList(FFrame& Stack)
    {
        // Parameters are taken off the script stack in the order script declares them, and
        // P_FINISH must close the list before any other work.
        P_GET_REF(TArray<TRecord>, Out);
        P_FINISH;
        Out->Empty();
        *Out = LoadedList<TRecord>();
    }

    // The first record whose key equals Key, or the all-empty record.
    template<class TRecord> void FindRecord(FFrame& Stack, void* const Result)
    {
        P_GET_STR(Key);
        P_FINISH;
        const TArray<TRecord>& List = LoadedList<TRecord>();
        for (INT i = 0; i < List.Num(); i++)
        {
            // Case is ignored and the first match wins, so of two records with the same key the
            // later one cannot be reached this way.
            if (!appStricmp(*TCacheKind<TRecord>::Key(List(i)), *Key))
            {
                *(TRecord*)Result = List(i);
                return;
            }
        }
        *(TRecord*)Result = TRecord();
    }

    // Whether a set from First on lists Name among its maps or packages.
    UBOOL InSets(const TArray<FStandard>& Sets, INT First, INT Last, const FString& Name)
    {
        // The second bound lets a caller pass MAXINT for "to the end" and makes a set that does
        // not exist answer 0. With three sets, a range from 2 to MAXINT tests set 2 and stops at
        // 3.
        for (INT i = First; i <= Last && i < Sets.Num(); i++)
            if (CacheListHas(Sets(i).Maps, Name) || CacheListHas(Sets(i).Packages, Name))
                return 1;
        return 0;
    }

    const TCHAR* const TeamSymbolPrefix = "TeamSymbols_";
    // Symbols of this package are put ahead of the others in execGetTeamSymbolList.
    const TCHAR* const OwnTeamSymbols = "TeamSymbols_Talvik";
}

void UCacheManager::execInitCache(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // The null key asks for no particular kind, so this does nothing more once one list has
    // records.
    GetCache()->InitCache(nullptr);
}

void UCacheManager::execGetGameTypeList(FFrame& Stack, void* const Result)  { CopyList<FGameRecord>(Stack); }
void UCacheManager::execGetMutatorList(FFrame& Stack, void* const Result)   { CopyList<FMutatorRecord>(Stack); }
void UCacheManager::execGetWeaponList(FFrame& Stack, void* const Result)    { CopyList<FWeaponRecord>(Stack); }
void UCacheManager::execGetVehicleList(FFrame& Stack, void* const Result)   { CopyList<FVehicleRecord>(Stack); }
void UCacheManager::execGetCrosshairList(FFrame& Stack, void* const Result) { CopyList<FCrosshairRecord>(Stack); }
void UCacheManager::execGetAnnouncerList(FFrame& Stack, void* const Result) { CopyList<FAnnouncerRecord>(Stack); }

void UCacheManager::execGetMapList(FFrame& Stack, void* const Result)
{
    P_GET_REF(TArray<FMapRecord>, Out);
    P_GET_STR_OPTX(Acronym, "");
    P_FINISH;
    Out->Empty();
    const TArray<FMapRecord>& Maps = LoadedList<FMapRecord>();
    // No acronym means the whole list. Otherwise matching maps keep their order and also their
    // RecordIndex, which still counts in the cache's full list and not in Out.
    if (!Acronym.Len())
    {
        *Out = Maps;
        return;
    }
    for (INT i = 0; i < Maps.Num(); i++)
        if (!appStricmp(*Maps(i).Acronym, *Acronym))
            Out->AddItem(Maps(i));
}

void UCacheManager::execGetGameRecord(FFrame& Stack, void* const Result)      { FindRecord<FGameRecord>(Stack, Result); }
void UCacheManager::execGetMapRecord(FFrame& Stack, void* const Result)       { FindRecord<FMapRecord>(Stack, Result); }
void UCacheManager::execGetMutatorRecord(FFrame& Stack, void* const Result)   { FindRecord<FMutatorRecord>(Stack, Result); }
void UCacheManager::execGetWeaponRecord(FFrame& Stack, void* const Result)    { FindRecord<FWeaponRecord>(Stack, Result); }
void UCacheManager::execGetVehicleRecord(FFrame& Stack, void* const Result)   { FindRecord<FVehicleRecord>(Stack, Result); }
void UCacheManager::execGetAnnouncerRecord(FFrame& Stack, void* const Result) { FindRecord<FAnnouncerRecord>(Stack, Result); }

void UCacheManager::execIsFirstSetContent(FFrame& Stack, void* const Result)
{
    P_GET_STR(Name);
    P_FINISH;
    *(DWORD*)Result = InSets(DefaultContent, 0, 0, Name);
}

void UCacheManager::execIsSecondSetContent(FFrame& Stack, void* const Result)
{
    P_GET_STR(Name);
    P_FINISH;
    *(DWORD*)Result = InSets(DefaultContent, 1, 1, Name);
}

// Every set from the third on counts as later, however many there are.
void UCacheManager::execIsLaterSetContent(FFrame& Stack, void* const Result)
{
    P_GET_STR(Name);
    P_FINISH;
    *(DWORD*)Result = InSets(DefaultContent, 2, MAXINT, Name);
}

void UCacheManager::execIsDefaultContent(FFrame& Stack, void* const Result)
{
    P_GET_STR(Name);
    P_FINISH;
    *(DWORD*)Result = IsDefaultMap(Name) || IsDefaultPackage(Name);
}

void UCacheManager::execGetTeamSymbolList(FFrame& Stack, void* const Result)
{
    P_GET_REF(TArray<FString>, Symbols);
    P_GET_UBOOL_OPTX(bNoSinglePlayer, 0);
    P_FINISH;
    Symbols->Empty();
    const INT PrefixLen = appStrlen(TeamSymbolPrefix);
    TArray<FRegistryObjectInfo> Textures;
    UObject::GetRegistryObjects(Textures, UTexture::StaticClass(), nullptr, 0);
    for (INT i = 0; i < Textures.Num(); i++)
    {
        const FRegistryObjectInfo& Entry = Textures(i);
        // This prefix test minds case, while the package test further down does not.
        if (appStrncmp(*Entry.Object, TeamSymbolPrefix, PrefixLen))
            continue;
        // The text is looked for anywhere in the description, with case minded.
        if (bNoSinglePlayer && appStrstr(*Entry.Description, "SP"))
            continue;
        // The package is the part before the first dot: "TeamSymbols_Talvik.Red" gives
        // "TeamSymbols_Talvik". An entry without a dot gets an empty package and so goes to the
        // end of the list.
        const INT Dot = Entry.Object.InStr(".");
        const FString Package = Dot == INDEX_NONE ? FString() : Entry.Object.Left(Dot);
        if (!appStricmp(*Package, OwnTeamSymbols))
        {
            // Inserting at the front each time turns the order of these symbols round: registry
            // order A, X, B, Y, with X and Y from the own package, comes out as Y, X, A, B.
            Symbols->InsertZeroed(0);
            // The new slot is only zeroed memory, so the string is constructed in place there.
            new(&(*Symbols)(0)) FString(Entry.Object);
        }
        else
            Symbols->AddItem(Entry.Object);
    }
}

void* UCacheManager::GetRecords(const char* Kind)
{
    if (UCacheManager* const Single = Forward())
        return Single->GetRecords(Kind);
    // Loading comes before the address is handed out. The caller gets the live list, not a copy,
    // so a later refresh empties what the pointer refers to.
    InitCache(Kind);
    // A null kind still causes the load above, but there is no single list to return for it.
    if (!Kind)
        return nullptr;
    if (!appStricmp(Kind, "Game"))
        return &CacheGameTypes;
    if (!appStricmp(Kind, "Mutator"))
        return &CacheMutators;
    if (!appStricmp(Kind, "Map"))
        return &CacheMaps;
    if (!appStricmp(Kind, "Weapon"))
        return &CacheWeapons;
    if (!appStricmp(Kind, "Crosshair"))
        return &CacheCrosshairs;
    if (!appStricmp(Kind, "Vehicle"))
        return &CacheVehicles;
    if (!appStricmp(Kind, "Announcer"))
        return &CacheAnnouncers;
    // An unknown word ends as null; AnswersOf, for one, tests for that.
    return nullptr;
}

// Registered by the cache itself, under the numbers compiled script calls.
static BYTE RegisterCacheManagerNatives()
{
// The cast turns a pointer to a UCacheManager member into the general native type the table
// stores. The name is pasted after exec, so each listed native must have a method of exactly that
// name.
#define CACHE_NATIVE_REGISTER(TClass, Name, Number, Owner) \
    GRegisterNative(Number, static_cast<Native>(&UCacheManager::exec##Name));
    ENGINE_NATIVES_UCacheManager(CACHE_NATIVE_REGISTER)
#undef CACHE_NATIVE_REGISTER
    return 0;
}
// The variable exists for its initialiser, which runs the registration without anyone having to
// call it.
static BYTE GCacheManagerNativesTemp = RegisterCacheManagerNatives();
