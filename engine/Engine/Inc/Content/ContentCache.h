/*=============================================================================
    ContentCache.h: the content cache. It tells the menus which maps, game
    types, weapons, mutators, crosshairs, vehicles and announcers are
    installed without loading their packages.

    - Record files (".qcl", FCacheFileManager) hold one record line each:
      a kind word, "=", and the fields in parentheses. The first
      CacheRecordPath entry of the system settings names their directory;
      new files are named only by CreateCacheFileName, which keeps a bare
      name, so no record name reaches outside that directory.
    - The tracker (FCacheTracker) learns what is installed: the registry's
      weapon, game-type and mutator packages and the scanned map and package
      files; what has no record yet is exported (UCacheManager's exporters)
      into the record files and parsed into the lists.
    - UCacheManager is one instance (GetCache), rooted; operations called
      on the class's default object run on that instance. Nothing here
      fails on a damaged record file: a line that does not read is named
      on the warning device ("Content cache: <file> line <n> skipped:
      <why>"), its file and its number as the file was read, and passed
      over, and the lines after it read as they stand; a value cut to its
      length is named the same way.

    Outside data: record files and command-line names. Lines, values and
    search patterns are bounded; a quoted value keeps its escapes both ways.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "ContentRecords.h"

class AWeapon;
class AGameInfo;
class AMutator;
class AVehicle;
class AAnnouncerVoice;
class UCrosshairPack;
class ULevelSummary;
class FCacheFileManager;
class FCacheTracker;

// Export flags of the record files.
enum ECacheExportFlags : DWORD
{
    CACHE_ReadExisting = 0x1,   // a file object reads the file's lines when made
    CACHE_Overwrite    = 0x2,   // read-only files are written, emptied ones deleted
    CACHE_NoCreate     = 0x4,   // a missing or empty file is not written
    CACHE_Verbose      = 0x8,
};

// Longest value a record field keeps; a crosshair's texture path keeps fewer.
// Search patterns are built in buffers of 256 characters.
enum { CACHE_MaxValue = 4095, CACHE_MaxTexturePath = 63, CACHE_MaxPattern = 256 };

// Value reading inside a record text (the part after "Kind=(" ). A key is
// found without regard to case, only where a letter or digit does not come
// right before it. Each answers whether the key is there.
UBOOL ReadCacheValue(const char* Text, const char* Key, FString& Value, INT MaxLen = CACHE_MaxValue);
UBOOL ReadCacheInt(const char* Text, const char* Key, INT& Value);
// Text written inside double quotes: backslash and quote escaped, so the
// reader gives back the same text.
FString QuoteCacheValue(const FString& Text);

/*-----------------------------------------------------------------------------
    Record files.
-----------------------------------------------------------------------------*/

class FCacheFileManager
{
public:
    // One record file: its lines in memory order.
    class FCacheFile : public TArray<FString>
    {
    public:
        INT                      Dirty = 0;
        FString                  FileName;
        INT                      PathsIndex = 0;
        DWORD                    ExportFlags = 0;
        FCacheFileManager* const Manager;
        // The lines as the file was last read, in file order (a line that
        // held a zero byte as an empty one): where a line stood, for naming it.
        TArray<FString>          AsRead;

        FCacheFile(FCacheFileManager* InManager, const FString& InFileName, INT InPathsIndex, DWORD InFlags)
        :   FileName(InFileName), PathsIndex(InPathsIndex), ExportFlags(InFlags), Manager(InManager)
        {}
        // Saves the lines first when they changed.
        virtual ~FCacheFile();

        FString GetFullFileName() const;
        void LoadData();
        void SaveData();
        void GetLines(TArray<FString>& Lines, const char* KeyFilter, UBOOL AllowDuplicates) const;
        UBOOL UpdateItem(const char* Item);

        // The one order of record lines: byte-wise, descending while bReverseSort is set.
        static UBOOL bReverseSort;
        static INT CompareLines(const FString& A, const FString& B);
    };

    DWORD                   ExportFlags;
    TMap<FString, FString>  CacheListBuffer;
    TArray<FString>         CacheFileList;
    TArray<FCacheFile*>     CacheFiles;

    explicit FCacheFileManager(DWORD InFlags) : ExportFlags(InFlags) {}
    ~FCacheFileManager();

    INT Init() { return LoadCacheFiles(); }
    INT LoadCacheFiles();
    UBOOL GetCacheDirectory(FString& Path, INT PathsIndex, FString* ExtensionWildcard = nullptr) const;
    INT GetCacheLines(TArray<FString>& Lines, const char* KeyFilter, UBOOL AllowDuplicates);
    UBOOL AddCacheEntry(const char* DestFile, const char* NewKey, const char* NewValue);
    UBOOL RemoveCacheEntry(const char* Item);
    void Close();
    void Reset() { Close(); }
    // Where Line stood as its file was read: "<full file name> line <n>"
    // in the first file (in CacheFiles order) that read it; the file alone
    // for a line added since; empty for a line no file holds.
    FString WhereIs(const FString& Line) const;

private:
    void DestroyFiles();
};

// Splits file text into lines: each ends at its first CR or LF, and a CR LF
// pair is one break. Every piece counts, so text that ends with a break
// gives an empty last line. The whole text is split, zero bytes and all: a
// piece that holds a zero byte becomes an empty line, and its index in
// Lines goes to Zeroed when asked for.
void SplitCacheLines(const FString& Text, TArray<FString>& Lines, TArray<INT>* Zeroed = nullptr);

/*-----------------------------------------------------------------------------
    The tracker of installed content without records.
-----------------------------------------------------------------------------*/

// One (key, value) pair of the tracker's lists, kept in the order added.
struct FCachePair
{
    FString Key;
    FString Value;
};

class FCacheTracker
{
public:
    TArray<FCachePair>          UnregisteredPackages;
    TArray<FCachePair>          NewCache;
    TArray<FString>             DetectedPackages;
    INT                         Dirty = 0;
    TArray<FRegistryObjectInfo> RegList[3];
    UClass*                     MetaClasses[3];
    char                        CacheTag[3][10];

    FCacheTracker();

    void InitRegObjects();
    UBOOL IsValidMap(const FString& Name) const;
    UBOOL IsValidPackage(const FString& Name) const { return 1; }
    UBOOL FoundUnregistered(const char* Key, const FString& Value);
    UBOOL FoundUnregistered(const char* Key, const TArray<FString>& Values);
    UBOOL DetectedPackage(const FString& Name);
    UBOOL RegisterCacheItem(const char* MatchText);
    void GetNewItems(const char* KeyName, TArray<FString>& ItemList, UBOOL PurgeFromList);
    void PostNewCache(const FString& Key, const FString& Value);
    void GetPostedCache(const char* KeyName, TArray<FString>& ItemList) const;
    void Reset();
};

// Whether a search path lists maps (it holds the map extension) or code
// packages (it ends in "*.q").
UBOOL ContainsMaps(const FString& Path);
UBOOL ContainsPackages(const FString& Path);
// The record file of a package or map: its name up to the first "." with
// the record-file extension. Directories and ".." are dropped, so the name
// stays inside the record directory.
void CreateCacheFileName(const FString& In, FString& Out);
// Appends copies of Other's strings in order; a list added to itself stays as it is.
TArray<FString>& operator+=(TArray<FString>& List, const TArray<FString>& Other);
// Removes a leading "(" and then a trailing ")".
void StripBraces(FString& Text);
// Lists the plain files that Pattern ("<dir><wildcard>") matches, without
// regard to letter case; a pattern of 256 characters or more lists nothing.
TArray<FString> FindCacheFiles(const FString& Pattern);

/*-----------------------------------------------------------------------------
    The cache object.
-----------------------------------------------------------------------------*/

#define FIELDS_UCacheManager(F) \
    F(ArrStruct, FStandard, DefaultContent) \
    F(ArrStruct, FMutatorRecord, CacheMutators) \
    F(ArrStruct, FMapRecord, CacheMaps) \
    F(ArrStruct, FWeaponRecord, CacheWeapons) \
    F(ArrStruct, FVehicleRecord, CacheVehicles) \
    F(ArrStruct, FCrosshairRecord, CacheCrosshairs) \
    F(ArrStruct, FGameRecord, CacheGameTypes) \
    F(ArrStruct, FAnnouncerRecord, CacheAnnouncers) \
    F(Ptr, FCacheFileManager, FileManager) \
    F(Ptr, FCacheTracker, Tracker)

class UCacheManager : public ENGINE_SUPER(UCacheManager)
{
public:
    DECLARE_ENGINE_CLASS(UCacheManager)
    DECLARE_ENGINE_NATIVES(UCacheManager)

    static UCacheManager* Cache;

    // The cache's list of one kind (a TArray of the kind's record type,
    // owned by the cache: read it, never keep it across a refresh), loaded
    // when it is not yet; null for a word that names no kind.
    void* GetRecords(const char* Kind);

    // Frees the lists, the tracker and the file manager (which saves).
    void Destroy() override;

    static UCacheManager* GetCache();
    void InitCacheManager(DWORD Flags);
    void InitCache(const char* CacheKey);
    UBOOL Initialized(const char* CacheKey);
    UBOOL RefreshCache();
    UBOOL RemoveCacheEntry(const char* MatchText);
    FCacheTracker* CreateTracker() const { return new FCacheTracker; }
    FCacheFileManager* CreateFileManager(DWORD Flags) const { return new FCacheFileManager(Flags); }
    UBOOL IsDefaultMap(const FString& Test) const;
    UBOOL IsDefaultPackage(const FString& Test) const;

    static UBOOL IsMapRecord(const char* Key);
    static UBOOL IsGameRecord(const char* Key);
    static UBOOL IsMutatorRecord(const char* Key);
    static UBOOL IsCrosshairRecord(const char* Key);
    static UBOOL IsWeaponRecord(const char* Key);
    static UBOOL IsVehicleRecord(const char* Key);
    static UBOOL IsAnnouncerRecord(const char* Key);

    // Scanning and integration.
    void ScanDirectories(FCacheTracker* InTracker);
    INT ParseCacheFiles(const char* CacheKey);
    void SaveNewPackages(FCacheTracker* InTracker, FCacheFileManager* InFileManager, const char* CacheKey,
                         const FString* DestFile);
    void IntegrateNewPackages(const char* CacheKey);

    // Record readers: false refuses the record.
    UBOOL ParseMap(const char* Text);
    UBOOL ParseGame(const char* Text);
    UBOOL ParseWeapon(const char* Text);
    UBOOL ParseMutator(const char* Text);
    UBOOL ParseCrosshair(const char* Text);
    UBOOL ParseVehicle(const char* Text);
    UBOOL ParseAnnouncer(const char* Text);

    // Exporters.
    void ExportCacheMaps(const TArray<FString>& Names, const char* CacheFile, TArray<FString>& Out) const;
    void ExportCacheMaps(const FString& Name, const char* CacheFile, TArray<FString>& Out) const;
    UBOOL CreateMapEntry(const ULevelSummary* Summary, FString& Out) const;
    void ExportCachePackages(const TArray<FString>& Names, const char* CacheFile, TArray<FString>& Out) const;
    void ExportCachePackages(const FString& Name, const char* CacheFile, TArray<FString>& Out) const;
    UBOOL CreatePackageEntry(UClass* Class, FString& Out) const;
    UBOOL CreatePackageEntry(const AWeapon* Weapon, FString& Out) const;
    UBOOL CreatePackageEntry(const AGameInfo* Game, FString& Out) const;
    UBOOL CreatePackageEntry(const AMutator* Mutator, FString& Out) const;
    UBOOL CreatePackageEntry(const AVehicle* Vehicle, FString& Out) const;
    // One line per crosshair of the pack, joined with line feeds (an empty
    // entry for a pack without any); each item is logged as exported.
    UBOOL CreatePackageEntry(const UCrosshairPack* Pack, FString& Out) const;
    UBOOL CreatePackageEntry(const AAnnouncerVoice* Announcer, FString& Out) const;

private:
    // The single instance when called on the class's default object, else null.
    UCacheManager* Forward();
    UBOOL ParseKind(const FString& Key, const char* Text);
    void EmptyLists();
    const FRegistryObjectInfo* RegistryEntry(INT Slot, UClass* Class) const;
};

// "exportcache": exports the records of the named maps and packages and
// compares the record files with the default content.
class UExportCacheCommandlet : public UCommandlet
{
    DECLARE_CLASS(UExportCacheCommandlet, UCommandlet, ClassFlags_Transient, Engine)
    UExportCacheCommandlet() {}

    void StaticConstructor();
    // 1 when there is nothing to export, 0 after a run.
    INT Main(const char* Parms) override;
};

/*-----------------------------------------------------------------------------
    What the rest of the engine reads.
-----------------------------------------------------------------------------*/

// The class lists of the six kinds the cache keeps (crosshairs, game types,
// mutators, weapons, vehicles, announcers), answered from its records in the
// shapes the localisation registry has: an entry (a class name, or a
// crosshair's texture path) and a description. Each answers false for any
// other meta class (compared without regard to case), touching nothing; the
// single forms also for an index outside the records. The list forms append
// and answer true, even when the kind has no records.
UBOOL CacheInt(FString* Entry, const FString& MetaClass, INT Index);
UBOOL CacheInt(FString* Entry, FString* Description, const FString& MetaClass, INT Index);
UBOOL CacheInt(TArray<FString>& Entries, const FString& MetaClass);
UBOOL CacheInt(TArray<FString>* Entries, TArray<FString>* Descriptions, const FString& MetaClass);

// The content natives' view of the cache: the map records of the single
// instance, and the class lists of the kinds it keeps.
class FContentCache
{
public:
    // The map records in record order, loaded on first use.
    void GetMapRecords(TArray<FMapRecord>& Records);
    // The Index-th class of MetaClass (with its description when asked); 0 when the cache has no answer.
    UBOOL CacheInt(FString* Result, FString* Description, const FString& MetaClass, INT Index)
    {
        return Description ? ::CacheInt(Result, Description, MetaClass, Index) : ::CacheInt(Result, MetaClass, Index);
    }
    // Every class of MetaClass, appended; 0 when the cache has no answer.
    UBOOL CacheInt(TArray<FString>* Results, TArray<FString>* Descriptions, const FString& MetaClass)
    {
        return Descriptions ? ::CacheInt(Results, Descriptions, MetaClass) : ::CacheInt(*Results, MetaClass);
    }
};
extern FContentCache* GContentCache;

// The record lists are dropped and the record files saved, so the next
// request scans the directories again.
void RefreshContentCache();
