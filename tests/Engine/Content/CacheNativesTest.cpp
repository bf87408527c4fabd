// What script asks the cache: copies of a kind's records (maps by acronym),
// the record of one class or map, the content-set tests, the team symbols
// of the registry; and the class lists the actor natives take from the
// records before the registry.
#include "ContentTestSupport.h"
#include "NativeCalls.h"

// Runs the cache's script natives on hand-built script arguments and compares what they hand back
// with records the tests put in place. CacheWorld supplies a fresh Cache and a disc in memory for
// each test, and FNativeCalls runs the natives through Call and CacheInt. The list natives write
// into an array of Holder or Strings, objects separate from Cache, and helpers turn that array
// into plain strings. The driver registry and its cached language are global, so TearDown clears
// them before the cache goes.
class CacheNatives : public CacheWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        CacheWorld::SetUp();
        MakeDriver(UCacheManager::StaticClass());
        Holder = NewObject<UCacheManager>();
        Strings = NewObject<UManifest>();
    }
    void TearDown() override
    {
        UObject::GObjDrivers.Empty();
        UObject::GObjCachedLanguage[0] = 0;
        CacheWorld::TearDown();
    }

    static FMapRecord Map(const char* Name, const char* Acronym)
    {
        FMapRecord R;
        R.MapName = Name;
        R.Acronym = Acronym;
        return R;
    }
    // An out argument: the named array of Object.
    static void Out(FScriptAssembler& A, UObject* Object, const char* Property)
    {
        // The argument is a context expression, so the native writes into the field of Object
        // itself and the test reads the result from the C++ member. Property has to name a
        // reflected field of the object's class.
        A.Context().ObjectConst(Object).ContextMember("Out", 0)
            .Instance(FindField<UProperty>(Object->GetClass(), Property)).Label("Out");
    }
    std::vector<std::string> MapList(const char* Acronym)
    {
        Call(Cache, &UCacheManager::execGetMapList, [&](FScriptAssembler& A) {
            Out(A, Holder, "CacheMaps");
            // A null Acronym leaves the optional argument out, which asks for the maps of all
            // acronyms.
            if (Acronym)
                A.StringConst(Acronym);
            else
                A.Nothing();
        });
        std::vector<std::string> Names;
        for (const FMapRecord& R : Holder->CacheMaps)
            Names.push_back(*R.MapName);
        return Names;
    }
    UBOOL Test(void (UCacheManager::*Native)(FFrame&, void* const), UCacheManager* On, const char* Name)
    {
        return Call(On, Native, [&](FScriptAssembler& A) { A.StringConst(Name); });
    }

    UCacheManager* Holder = nullptr;    // holds what the list natives hand out
    UManifest*     Strings = nullptr;
};

TEST_F(CacheNatives, MapListsMatchTheWholeAcronymWithoutCaseAndGettersMatchTheKey)
{
    // With the acronyms DM, DMX and dm, the filter dm has to take the first and third in cache
    // order and reject DMX, although it starts with the same letters.
    Cache->CacheMaps.AddItem(Map("DM-Alpha", "DM"));
    Cache->CacheMaps.AddItem(Map("DMX-Beta", "DMX"));
    Cache->CacheMaps.AddItem(Map("dm-gamma", "dm"));
    // This entry shows that the list native empties the array before filling it: the first call
    // returns three names, none of them this one.
    Holder->CacheMaps.AddItem(Map("Stale", "DM"));
    EXPECT_EQ(MapList(nullptr), (std::vector<std::string>{ "DM-Alpha", "DMX-Beta", "dm-gamma" }));
    EXPECT_EQ(MapList("dm"), (std::vector<std::string>{ "DM-Alpha", "dm-gamma" })) << "not DMX";
    EXPECT_EQ(MapList("CTF"), std::vector<std::string>{});

    // The getter matches the map name, never the acronym; a miss is the empty record.
    const auto Record = [&](const char* Name) {
        return Call<FMapRecord>(Cache, &UCacheManager::execGetMapRecord, [&](FScriptAssembler& A) { A.StringConst(Name); });
    };
    EXPECT_STREQ(*Record("DMX-BETA").Acronym, "DMX");
    EXPECT_STREQ(*Record("DM").MapName, "");
    // Index 0 is what the empty record holds, so a miss is told by its empty name and not by its
    // index.
    EXPECT_EQ(Record("Nowhere").RecordIndex, 0);

    // Two weapons of one class: the first in cache order.
    FWeaponRecord First, Second;
    First.ClassName = Second.ClassName = "Guns.Rifle";
    First.FriendlyName = "First";
    Second.FriendlyName = "Second";
    Cache->CacheWeapons.AddItem(First);
    Cache->CacheWeapons.AddItem(Second);
    EXPECT_STREQ(*Call<FWeaponRecord>(Cache, &UCacheManager::execGetWeaponRecord,
                                      [](FScriptAssembler& A) { A.StringConst("guns.rifle"); }).FriendlyName,
                 "First");
    // Called on the class, the lists still come from the single instance.
    UCacheManager* const Default = (UCacheManager*)UCacheManager::StaticClass()->GetDefaultObject();
    // The default object's own weapon array was never filled, so two records in Holder can only
    // have come from Cache.
    Call(Default, &UCacheManager::execGetWeaponList, [&](FScriptAssembler& A) { Out(A, Holder, "CacheWeapons"); });
    ASSERT_EQ(Holder->CacheWeapons.Num(), 2);
    EXPECT_STREQ(*Holder->CacheWeapons(1).FriendlyName, "Second");
}

TEST_F(CacheNatives, AnEmptyKindIsLoadedOnDemandAndAMissIsTheEmptyRecord)
{
    // The record file bears the map's name and lies under the fixture's record path. Nothing here
    // asks for a load, so the list call has to start it on finding no maps.
    Put("../Maps/CTF-Beta.qt2");
    Put("../System/CTF-Beta.qcl", "Map=(MapName=CTF-Beta,Acronym=CTF)");
    EXPECT_EQ(MapList(nullptr), std::vector<std::string>{ "CTF-Beta" });
    EXPECT_EQ(Cache->CacheMaps.Num(), 1);
    // No game records at all: the getter gives every field empty.
    const FGameRecord Game = Call<FGameRecord>(Cache, &UCacheManager::execGetGameRecord,
                                               [](FScriptAssembler& A) { A.StringConst("Game.Deathmatch"); });
    EXPECT_STREQ(*Game.ClassName, "");
    EXPECT_EQ(Game.bTeamGame, 0u);

    // Kind names are compared whole and without case: map and Weapon are found, Maps is not and
    // gives null. The pointer leads to the live array of the instance, even when asked through the
    // default object.
    EXPECT_EQ(Cache->GetRecords("map"), &Cache->CacheMaps);
    EXPECT_EQ(((UCacheManager*)UCacheManager::StaticClass()->GetDefaultObject())->GetRecords("Weapon"),
              &Cache->CacheWeapons);
    EXPECT_EQ(Cache->GetRecords("Maps"), nullptr);
}

TEST_F(CacheNatives, ContentSetsAnswerByPositionAndPackagesByTheirStart)
{
    // The sets go into an object of their own, so Cache keeps none and the last check can tell
    // whose sets a native reads.
    UCacheManager* const On = NewObject<UCacheManager>();
    const auto AddSet = [&](const char* Package, const char* MapName) {
        FStandard& Set = On->DefaultContent(On->DefaultContent.AddZeroed());
        Set.Packages.AddItem(FString(Package));
        Set.Maps.AddItem(FString(MapName));
    };
    EXPECT_FALSE(Test(&UCacheManager::execIsFirstSetContent, On, "Anything"));
    // Without sets there is no package name for the empty string to begin, so it is not default
    // content yet; the table below expects 1.
    EXPECT_FALSE(Test(&UCacheManager::execIsDefaultContent, On, ""));
    AddSet("CorePack", "DM-One");
    AddSet("BonusPack", "DM-Two");
    // First, Second and Later compare whole package or map names without case, while Default also
    // takes the start of a package name. So Core gives 0, 0, 0, 1: it equals no name in either
    // set, but CorePack begins with it.
    struct FCase { const char* Name; UBOOL First, Second, Later, Default; };
    const FCase Cases[] = {
        { "dm-one",    1, 0, 0, 1 },
        { "BONUSPACK", 0, 1, 0, 1 },
        { "Core",      0, 0, 0, 1 },    // the start of a package name
        { "DM-",       0, 0, 0, 0 },    // only the start of a map name
        { "CorePack2", 0, 0, 0, 0 },    // longer than the package
        { "",          0, 0, 0, 1 },    // the start of every package name
    };
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(Test(&UCacheManager::execIsFirstSetContent, On, C.Name), C.First) << C.Name;
        EXPECT_EQ(Test(&UCacheManager::execIsSecondSetContent, On, C.Name), C.Second) << C.Name;
        EXPECT_EQ(Test(&UCacheManager::execIsLaterSetContent, On, C.Name), C.Later) << C.Name;
        EXPECT_EQ(Test(&UCacheManager::execIsDefaultContent, On, C.Name), C.Default) << C.Name;
    }
    // The third set, at position 2, is the first that counts as later.
    AddSet("LatePack", "DM-Three");
    EXPECT_TRUE(Test(&UCacheManager::execIsLaterSetContent, On, "dm-three"));
    EXPECT_FALSE(Test(&UCacheManager::execIsLaterSetContent, Cache, "dm-three")) << "the sets of the object called on";
}

TEST_F(CacheNatives, TeamSymbolsPutTheGamesOwnFirstAndDropSinglePlayerOnesWhenAsked)
{
    const auto Register = [](const char* Object, const char* Class, const char* Description, const char* Meta = "") {
        FRegistryObjectInfo Info;
        Info.Object = Object;
        Info.Class = Class;
        Info.MetaClass = Meta;
        Info.Description = Description;
        UObject::GObjDrivers.AddItem(Info);
    };
    // The list takes entries of class Texture with no metaclass whose object starts with the exact
    // prefix, so Cat, Pig and Ram each fail one of these tests.
    Register("TeamSymbols_Other.Wolf", "Texture", "");
    Register("TeamSymbols_TALVIK.Bear", "Texture", "");        // the own package, in another case
    Register("TeamSymbols_Talvik.Fox", "Texture", "for SP");
    Register("TeamSymbols_Other.Owl", "Texture", "sp only in small letters");
    Register("TeamSymbols_Bare", "Texture", "");               // no package part: appended
    Register("teamSymbols_Lost.Cat", "Texture", "");           // the prefix is case-sensitive
    Register("TeamSymbols_Other.Pig", "Material", "");
    Register("TeamSymbols_Other.Ram", "Texture", "", "Engine.Texture");
    // The registry stands as built for the current language.
    appStrncpy(UObject::GObjCachedLanguage, UObject::GetLanguage(), ARRAY_COUNT(UObject::GObjCachedLanguage));
    const auto List = [&](bool bNoSP) {
        Call(Cache, &UCacheManager::execGetTeamSymbolList, [&](FScriptAssembler& A) {
            Out(A, Strings, "ManifestEntries");
            if (bNoSP)
                A.True();
            else
                A.Nothing();
        });
        std::vector<std::string> Names;
        for (const FString& S : Strings->ManifestEntries)
            Names.push_back(*S);
        return Names;
    };
    // Entries of the own package go to the front one at a time, so Fox, registered after Bear,
    // comes before it; the others follow in registry order.
    EXPECT_EQ(List(false), (std::vector<std::string>{ "TeamSymbols_Talvik.Fox", "TeamSymbols_TALVIK.Bear",
                                                      "TeamSymbols_Other.Wolf", "TeamSymbols_Other.Owl",
                                                      "TeamSymbols_Bare" }));
    // Fox goes because its description holds SP in capitals. Four names also show that the five of
    // the first call were cleared.
    EXPECT_EQ(List(true), (std::vector<std::string>{ "TeamSymbols_TALVIK.Bear", "TeamSymbols_Other.Wolf",
                                                     "TeamSymbols_Other.Owl", "TeamSymbols_Bare" }));
}

TEST_F(CacheNatives, ClassListsOfTheCachedKindsComeFromTheRecords)
{
    FGameRecord Team, Solo;
    Team.ClassName = "Game.TeamBattle";
    Team.GameAcronym = "TDM";
    Team.GameName = "Team Battle";
    Team.MapListClassName = "Game.TeamMaps";
    Team.bTeamGame = 1;
    Solo.ClassName = "Game.Solo";
    Cache->CacheGameTypes.AddItem(Team);
    Cache->CacheGameTypes.AddItem(Solo);
    FWeaponRecord Rifle;
    Rifle.ClassName = "Guns.Rifle";
    Rifle.Description = "Long";
    Cache->CacheWeapons.AddItem(Rifle);
    FCrosshairRecord Cross;
    Cache->CacheCrosshairs.AddItem(Cross);

    FString Entry("kept"), Description("kept");
    EXPECT_TRUE(CacheInt(&Entry, &Description, "Engine.GameInfo", 0));
    EXPECT_STREQ(*Entry, "Game.TeamBattle");
    // Five fields are joined by four bars. The third is empty because this record leaves it unset,
    // and its bar stays so that later fields keep their place. The last is the team flag as a
    // digit.
    EXPECT_STREQ(*Description, "TDM|Team Battle||Game.TeamMaps|1");
    EXPECT_TRUE(CacheInt(&Entry, &Description, "engine.gameinfo", 1));
    EXPECT_STREQ(*Description, "||||0") << "every field empty, and not a team game";

    // With one weapon cached, index 0 answers, 1 is just past the end and -1 before the start. A
    // miss must leave the out string as it was, hence the reset in each round.
    struct FCase { INT Index; UBOOL Answer; const char* Entry; };
    for (const FCase& C : { FCase{ 0, 1, "Guns.Rifle" }, FCase{ 1, 0, "kept" }, FCase{ -1, 0, "kept" } })
    {
        Entry = "kept";
        EXPECT_EQ(CacheInt(&Entry, "engine.weapon", C.Index), C.Answer) << C.Index;
        EXPECT_STREQ(*Entry, C.Entry) << C.Index;
    }
    Entry = "kept";
    EXPECT_FALSE(CacheInt(&Entry, "Engine.Pawn", 0));
    EXPECT_STREQ(*Entry, "kept");

    // The list forms append; crosshairs have no descriptions.
    TArray<FString> Entries, Descriptions;
    Entries.AddItem(FString("a"));
    Entries.AddItem(FString("b"));
    EXPECT_TRUE(CacheInt(Entries, "Engine.Weapon"));
    ASSERT_EQ(Entries.Num(), 3);
    EXPECT_STREQ(*Entries(2), "Guns.Rifle");
    Entries.Empty();
    // The record has no texture, so its entry reads None. One entry against no descriptions means
    // the two arrays cannot be indexed in step for crosshairs.
    EXPECT_TRUE(CacheInt(&Entries, &Descriptions, "Engine.Crosshair"));
    ASSERT_EQ(Entries.Num(), 1);
    EXPECT_STREQ(*Entries(0), "None");
    EXPECT_EQ(Descriptions.Num(), 0);
    EXPECT_FALSE(CacheInt(Entries, "Engine.Pawn"));
}
