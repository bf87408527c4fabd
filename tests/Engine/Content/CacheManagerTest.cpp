// The cache's life: one rooted instance reached from the class too, kinds
// loaded on demand from the record files in byte order, records of content
// that is not installed dropped from their files, refresh and default content.
#include "ContentTestSupport.h"

class CacheManager : public CacheWorld
{
protected:
    // Installed: four maps (one of them a demo that is never listed) and a code package.
    void Install()
    {
        // Autoplay and DM-Auto1 are put on the disc but have demo names, so the tests expect three
        // maps: DM-Alpha, CTF-Beta and dm-autumn.
        for (const char* Map : { "../Maps/DM-Alpha.qt2", "../Maps/CTF-Beta.qt2", "../Maps/dm-autumn.QT2",
                                 "../Maps/Autoplay.qt2", "../Maps/DM-Auto1.qt2" })
            Put(Map);
        Put("../System/Weapons.q");
        // DM-Gone and Missing.Gun name content that has no file here, so their lines should go
        // once their kind is loaded. The Bogus line is of no known kind and stays throughout.
        Put("../System/CacheRecords.qcl",
            "Map=(MapName=\"DM-Alpha\",Acronym=DM,FallbackName=\"Alpha\")\r\n"
            "Map=(MapName=dm-autumn,Acronym=dm)\r\n"
            "Map=(MapName=DM-Gone,Acronym=DM)\r\n"
            "Bogus=(MapName=DM-Alpha,x)\r\n"
            "Weapon=(ClassName=Weapons.Gun,FallbackName=\"Gun\")\r\n"
            "Weapon=(ClassName=Missing.Gun,FallbackName=\"Lost\")");
        Put("../System/CTF-Beta.qcl", "Map=(MapName=CTF-Beta,Acronym=CTF)");
    }
    std::vector<std::string> MapNames() const
    {
        std::vector<std::string> Names;
        for (INT i = 0; i < Cache->CacheMaps.Num(); i++)
            Names.push_back(*Cache->CacheMaps(i).MapName);
        return Names;
    }
};

TEST_F(CacheManager, OneRootedInstanceAnsweredFromTheClassToo)
{
    EXPECT_EQ(UCacheManager::GetCache(), Cache);
    EXPECT_NE(UObject::GObjRoot.FindItemIndex(Cache), INDEX_NONE) << "never collected";
    Install();
    UCacheManager* const Default = (UCacheManager*)UCacheManager::StaticClass()->GetDefaultObject();
    ASSERT_NE(Default, nullptr);
    // A call on the class's default object acts on the live instance. The default's own list stays
    // empty while the instance gets the three maps.
    Default->InitCache("map");
    EXPECT_EQ(Default->CacheMaps.Num(), 0);
    EXPECT_EQ(Cache->CacheMaps.Num(), 3);
    EXPECT_TRUE(Default->Initialized("Map"));
    EXPECT_TRUE(Default->RefreshCache());
    // The refresh was also asked of the default object, yet it is the live instance that is no
    // longer initialised.
    EXPECT_FALSE(Cache->Initialized(nullptr));
}

TEST_F(CacheManager, MapsLoadInByteOrderAndRecordsOfMissingContentLeaveTheirFiles)
{
    Install();
    Cache->InitCache("Map");
    // Whole lines in byte order: a quoted name sorts before the letters, capitals before small ones.
    EXPECT_EQ(MapNames(), (std::vector<std::string>{ "DM-Alpha", "CTF-Beta", "dm-autumn" }));
    EXPECT_STREQ(*Cache->CacheMaps(0).FriendlyName, "Alpha");
    // RecordIndex is the position in the sorted list, which merges the lines of both record files.
    EXPECT_EQ(Cache->CacheMaps(2).RecordIndex, 2);
    EXPECT_TRUE(Cache->Initialized("Map"));
    EXPECT_FALSE(Cache->Initialized("Weapon"));
    // Read straight after InitCache, with no refresh in between: dropping a record rewrites its
    // file at once.
    const std::string Records = Disc.Text("../System/CacheRecords.qcl");
    EXPECT_EQ(Records.find("DM-Gone"), std::string::npos) << Records;
    EXPECT_NE(Records.find("Bogus="), std::string::npos) << "only the kind asked for is read";
    // The weapon without a package survives, since weapons have not been loaded yet.
    EXPECT_NE(Records.find("Missing.Gun"), std::string::npos);

    Cache->InitCache(nullptr);
    EXPECT_EQ(Cache->CacheWeapons.Num(), 0) << "a loaded map list answers for every kind";
    Cache->InitCache("Weapon");
    ASSERT_EQ(Cache->CacheWeapons.Num(), 1);
    EXPECT_STREQ(*Cache->CacheWeapons(0).ClassName, "Weapons.Gun");
    Cache->RefreshCache();
    // Loading the weapons dropped Missing.Gun as well. The rewritten file is sorted and its CR LF
    // breaks have become line feeds.
    EXPECT_EQ(Disc.Text("../System/CacheRecords.qcl"),
              "Bogus=(MapName=DM-Alpha,x)\nMap=(MapName=\"DM-Alpha\",Acronym=DM,FallbackName=\"Alpha\")\n"
              "Map=(MapName=dm-autumn,Acronym=dm)\nWeapon=(ClassName=Weapons.Gun,FallbackName=\"Gun\")");
}

TEST_F(CacheManager, ARefreshReadsLinesFromMemoryAndScansAgain)
{
    Install();
    Cache->InitCache("Map");
    FCacheFileManager* const Files = Cache->FileManager;
    EXPECT_TRUE(Cache->RefreshCache());
    EXPECT_EQ(Cache->CacheMaps.Num(), 0);
    EXPECT_EQ(Cache->Tracker->DetectedPackages.Num(), 0);
    // Changes the file behind the manager's back. The acronym XX must not show up later, because
    // the refresh keeps the lines already in memory.
    Put("../System/CacheRecords.qcl", "Map=(MapName=DM-Alpha,Acronym=XX)");
    // The record of this map is still in memory, but the new scan no longer finds its file, so it
    // leaves the list.
    Disc.Files.erase("../Maps/CTF-Beta.qt2");
    Cache->InitCache("Map");
    EXPECT_EQ(Cache->FileManager, Files) << "the file manager stays";
    EXPECT_EQ(MapNames(), (std::vector<std::string>{ "DM-Alpha", "dm-autumn" }));
    EXPECT_STREQ(*Cache->CacheMaps(0).Acronym, "DM") << "the file on disk is not read again";
}

// The scan reads the search paths, then, with a CD path, the same paths
// under its System folder, each path's files from the last.
TEST_F(CacheManager, TheScanReadsTheCdPathAfterThePlainPaths)
{
    Put("../Maps/DM-Alpha.qt2");
    Put("../System/Weapons.q");
    // The disc stores paths as plain text, so these keys are spelled just as the scan joins them:
    // the CD path, "System/" and then the search path.
    Put("cd/System/../Maps/DM-Disc.qt2");
    Put("cd/System/../Maps/DM-Drift.qt2");
    Put("cd/System/../System/Extras.q");
    // Each call uses a new tracker, so the second result holds nothing left from the first.
    const auto Scan = [&] {
        FCacheTracker Tracker;
        Cache->ScanDirectories(&Tracker);
        std::vector<std::string> Detected, Maps;
        for (INT i = 0; i < Tracker.DetectedPackages.Num(); i++)
            Detected.push_back(*Tracker.DetectedPackages(i));
        for (INT i = 0; i < Tracker.UnregisteredPackages.Num(); i++)
            Maps.push_back(*Tracker.UnregisteredPackages(i).Value);
        return std::make_pair(Detected, Maps);
    };
    using FNames = std::vector<std::string>;
    // Weapons is detected but not listed as unregistered: the scan puts only maps on that list.
    EXPECT_EQ(Scan(), std::make_pair(FNames{ "DM-Alpha", "Weapons" }, FNames{ "DM-Alpha" }));
    appStrcpy(GCdPath, "cd/");
    EXPECT_EQ(Scan(), std::make_pair(FNames{ "DM-Alpha", "Weapons", "DM-Drift", "DM-Disc", "Extras" },
                                     FNames{ "DM-Alpha", "DM-Drift", "DM-Disc" }));
    // Clears the global CD path, so that later scans read the plain paths alone.
    GCdPath[0] = 0;
}

TEST_F(CacheManager, DefaultContentTests)
{
    EXPECT_FALSE(Cache->IsDefaultPackage(FString()));
    FStandard Set;
    Set.Packages.AddItem(FString("GamePlay"));
    Set.Maps.AddItem(FString("DM-Alpha"));
    Cache->DefaultContent.AddItem(Set);
    struct FCase { const char* Name; UBOOL bMap; UBOOL bPackage; };
    // A map must match as a whole, while a package matches when the name is the beginning of a
    // default one: "game" begins GamePlay, but GamePlayX is longer than it. The empty name begins
    // every text, so it passes here, though it failed above while there was no default content.
    for (const FCase& C : { FCase{ "dm-alpha", 1, 0 }, FCase{ "DM-Alp", 0, 0 }, FCase{ "game", 0, 1 },
                            FCase{ "GamePlayX", 0, 0 }, FCase{ "", 0, 1 } })
    {
        EXPECT_EQ(Cache->IsDefaultMap(FString(C.Name)), C.bMap) << C.Name;
        EXPECT_EQ(Cache->IsDefaultPackage(FString(C.Name)), C.bPackage) << C.Name;
    }
}

TEST_F(CacheManager, KindTestsAndTheTracker)
{
    for (const char* Key : { (const char*)nullptr, "map", "MAP" })
        EXPECT_TRUE(UCacheManager::IsMapRecord(Key));
    EXPECT_FALSE(UCacheManager::IsMapRecord("Maps"));
    EXPECT_FALSE(UCacheManager::IsGameRecord("GameType"));

    FCacheTracker Tracker;
    EXPECT_TRUE(Tracker.FoundUnregistered("Map", FString("DM-A.qt2")));
    // The same pair as before once extension and case are ignored, so it is not added twice.
    // Pack.Game is likewise cut to Pack, but under another tag, which makes three pairs in all.
    Tracker.FoundUnregistered("map", FString("dm-a"));
    Tracker.FoundUnregistered("Weapon", FString("Pack"));
    Tracker.FoundUnregistered("GameType", FString("Pack.Game"));
    EXPECT_EQ(Tracker.UnregisteredPackages.Num(), 3);
    EXPECT_TRUE(Tracker.DetectedPackage(FString("Pack.q")));
    // False means already known: Pack.q was detected as Pack, and case is ignored.
    EXPECT_FALSE(Tracker.DetectedPackage(FString("pack")));
    EXPECT_TRUE(Tracker.RegisterCacheItem("Pack.Gun"));
    EXPECT_EQ(Tracker.UnregisteredPackages.Num(), 2) << "one pair per accepted record, of any tag";
    EXPECT_FALSE(Tracker.RegisterCacheItem("DM-A")) << "a map the scan did not find";
    TArray<FString> Items;
    Tracker.GetNewItems("GameType", Items, 1);
    ASSERT_EQ(Items.Num(), 1);
    EXPECT_STREQ(*Items(0), "Pack");
    // Three pairs less the one registered left two. Fetching the GameType items empties the whole
    // list, including the map pair that was not asked for.
    EXPECT_EQ(Tracker.UnregisteredPackages.Num(), 0);

    // Demo names are matched with regard to case, and Autoplay is found anywhere in the name.
    // DM-Autumn passes because it has a u where DM-Auto has an o.
    for (const char* Name : { "Autoplay-1", "DM-Auto7", "xAutoplay" })
        EXPECT_FALSE(Tracker.IsValidMap(FString(Name))) << Name;
    for (const char* Name : { "DM-Autumn", "dm-auto1", "DM-AUTOPLAY" })
        EXPECT_TRUE(Tracker.IsValidMap(FString(Name))) << Name;
    EXPECT_TRUE(ContainsMaps(FString("../Maps/*.qt2.old")));
    EXPECT_TRUE(ContainsPackages(FString("../System/*.q")));
    EXPECT_FALSE(ContainsPackages(FString("../System/*.Q")));
    // The package extension must be the very end of the pattern, so one trailing space spoils it.
    // The map extension may have more text after it.
    EXPECT_FALSE(ContainsPackages(FString("../System/*.q ")));
}

TEST_F(CacheManager, DestroyingTheInstanceSavesItsFilesAndTheNextOneIsNew)
{
    Install();
    Cache->InitCache("Map");
    // So far the line exists only in memory, and the refresh below has to write it to a new file.
    Cache->FileManager->AddCacheEntry("Late.qcl", "Map", "MapName=DM-Late,X=1");
    EXPECT_TRUE(Cache->RefreshCache());
    EXPECT_EQ(Disc.Text("../System/Late.qcl"), "Map=(MapName=DM-Late,X=1)") << "a refresh saves";
    Cache->FileManager->AddCacheEntry("Later.qcl", "Map", "MapName=DM-Later,X=1");
    // No refresh comes between the added line and this call, so Later.qcl can only come from the
    // save made as the instance is destroyed.
    DropCache();
    EXPECT_EQ(UCacheManager::Cache, nullptr);
    EXPECT_EQ(Disc.Text("../System/Later.qcl"), "Map=(MapName=DM-Later,X=1)");
    // Only the address of the old instance is used here, as the object itself is gone. GetCache
    // makes a new one because the static pointer was cleared.
    EXPECT_NE(UCacheManager::GetCache(), Cache);
    EXPECT_FALSE(UCacheManager::GetCache()->RefreshCache()) << "a cache never initialised has nothing to refresh";
}
