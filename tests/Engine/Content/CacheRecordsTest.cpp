// Record texts into records: keys at word starts only, plain and quoted
// values with escapes, references with fallbacks, the required fields of
// each kind, the announcers' language rule; and the records' host layout.
#include "ContentTestSupport.h"

// Feeds single record lines to the cache's Parse methods and inspects the record that each adds to
// the array of its kind. The table-driven tests of those methods empty the array before each case,
// so element 0 belongs to the line under test. ReadCacheValue, QuoteCacheValue and StripBraces are
// tried directly, without the cache. The last test compares the reflected layout of the records
// with fixed offsets, since script and C++ work on the same memory.
class CacheRecords : public CacheWorld {};

TEST_F(CacheRecords, WeaponValuesKeysAndQuotes)
{
    struct FCase { const char* Text; const char* Class; const char* Pickup; const char* Name; };
    // The row with the underscore shows that the start of a key and the end of a value follow
    // different rules: the underscore lets the pickup key be found, yet it does not end the class
    // name, which runs on to the end of the text.
    const FCase Cases[] = {
        // A key inside a longer word is not the key.
        { "ClassName=W.Gun,PickupClassName=W.GunPickup", "W.Gun", "W.GunPickup", "" },
        { "PickupClassName=W.GunPickup", "", "W.GunPickup", "" },
        // Keys ignore case; an underscore separates like a comma.
        { "classname=W.Gun_pickupclassname=W.P", "W.Gun_pickupclassname=W.P", "W.P", "" },
        // A plain value ends at a comma or blank, not at a parenthesis.
        { "ClassName=W.Gun) ,FallbackName=Big Gun", "W.Gun)", "", "Big" },
        // A quoted value keeps commas and blanks; \" and \\ are escapes, other backslashes stay.
        { "ClassName=W.Gun,FallbackName=\"Big, \\\"loud\\\" \\\\ gun\\n\"", "W.Gun", "", "Big, \"loud\" \\ gun\\n" },
        // An open quote runs to the end of the text.
        { "ClassName=W.Gun,FallbackName=\"open (gun", "W.Gun", "", "open (gun" },
        // A reference of fewer than three pieces gives nothing, so the fallback counts.
        { "ClassName=W.Gun,FriendlyName=W.Gun,FallbackName=Spare", "W.Gun", "", "Spare" },
        // Only a key's first occurrence counts.
        { "ClassName=A.First,ClassName=B.Second", "A.First", "", "" },
    };
    for (const FCase& C : Cases)
    {
        Cache->CacheWeapons.Empty();
        // A weapon line is accepted even without a class name, as in the second row; games and
        // maps have required fields.
        ASSERT_TRUE(Cache->ParseWeapon(C.Text)) << C.Text;
        ASSERT_EQ(Cache->CacheWeapons.Num(), 1) << C.Text;
        const FWeaponRecord& W = Cache->CacheWeapons(0);
        EXPECT_STREQ(*W.ClassName, C.Class) << C.Text;
        EXPECT_STREQ(*W.PickupClassName, C.Pickup) << C.Text;
        EXPECT_STREQ(*W.FriendlyName, C.Name) << C.Text;
        EXPECT_STREQ(*W.AttachmentClassName, "") << C.Text;
        EXPECT_STREQ(*W.TextName, "") << C.Text;
    }
}

TEST_F(CacheRecords, LongValuesAreCutAndTexturePathsShorter)
{
    const std::string Long(5000, 'a');
    // Both values are cut to 4095 of their 5000 characters, the plain one as well as the open
    // quoted one. Cutting the first does not keep the key after it from being found.
    ASSERT_TRUE(Cache->ParseWeapon(("ClassName=" + Long + ",FallbackDesc=\"" + Long).c_str()));
    EXPECT_EQ(Cache->CacheWeapons(0).ClassName.Len(), 4095);
    EXPECT_EQ(Cache->CacheWeapons(0).Description.Len(), 4095);
}

TEST_F(CacheRecords, GameRequiredFieldsTeamFlagAndGroup)
{
    FStandard First, Second;
    First.Packages.AddItem(FString("Pkg.Other"));
    Second.Packages.AddItem(FString("pkg.deathmatch"));
    Cache->DefaultContent.AddItem(First);
    Cache->DefaultContent.AddItem(Second);
    // Group is the position of the content set that holds the class, compared without case:
    // Pkg.Deathmatch is in Second, so 1. A class in neither set, or none given, gets 2. The team
    // flag keeps only the lowest bit, so TeamGame=3 gives 1 and TeamGame=2 gives 0.
    struct FCase { const char* Text; UBOOL Accepted; UBOOL bTeam; BYTE Group; };
    const FCase Cases[] = {
        { "ClassName=Pkg.Deathmatch,GameAcronym=DM,MapListClassName=Pkg.List", 1, 0, 1 },
        { "ClassName=Pkg.Team,GameAcronym=TDM,MapListClassName=Pkg.List,TeamGame=3", 1, 1, 2 },
        { "ClassName=Pkg.Team,GameAcronym=TDM,MapListClassName=Pkg.List,TeamGame=2", 1, 0, 2 },
        { "GameAcronym=DM,MapListClassName=Pkg.List", 1, 0, 2 },
        { "ClassName=Pkg.Deathmatch,GameAcronym=???,MapListClassName=Pkg.List", 0, 0, 0 },
        { "ClassName=Pkg.Deathmatch,GameAcronym=DM", 0, 0, 0 },
        { "ClassName=Pkg.Deathmatch,MapListClassName=Pkg.List", 0, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        Cache->CacheGameTypes.Empty();
        EXPECT_EQ(Cache->ParseGame(C.Text), C.Accepted) << C.Text;
        // A refused line must add no record, so the count is checked either way.
        ASSERT_EQ(Cache->CacheGameTypes.Num(), C.Accepted ? 1 : 0) << C.Text;
        if (!C.Accepted)
            continue;
        EXPECT_EQ((UBOOL)Cache->CacheGameTypes(0).bTeamGame, C.bTeam) << C.Text;
        EXPECT_EQ(Cache->CacheGameTypes(0).GameTypeGroup, C.Group) << C.Text;
    }
}

TEST_F(CacheRecords, MapsMutatorsAndCrosshairsNeedTheirKey)
{
    EXPECT_FALSE(Cache->ParseMap("Acronym=DM,TextName=x"));
    EXPECT_FALSE(Cache->ParseMutator("FriendlyName=x"));
    EXPECT_FALSE(Cache->ParseCrosshair("CrosshairTexture=Pkg.Tex"));
    EXPECT_FALSE(Cache->ParseCrosshair("FriendlyName=\"\",CrosshairTexture=Pkg.Tex"));
    // No texture class is registered here, so no path loads as a texture.
    EXPECT_FALSE(Cache->ParseCrosshair("FriendlyName=Dot,CrosshairTexture=Engine.CacheManager"));
    ASSERT_TRUE(Cache->ParseMap("mapname=\"DM-Gate\",Acronym=DM,ScreenShot=Pkg.Shot,FallbackName=\"Gate\""));
    // M refers into the array, and the next ParseMap adds an element that may move it. Read
    // through M only before that call and index the array afterwards.
    const FMapRecord& M = Cache->CacheMaps(0);
    EXPECT_STREQ(*M.MapName, "DM-Gate");
    EXPECT_STREQ(*M.ScreenshotRef, "Pkg.Shot");
    EXPECT_STREQ(*M.FriendlyName, "Gate");
    EXPECT_EQ(M.PlayerCountMin, 0);
    EXPECT_EQ(M.PlayerCountMax, 0);
    // Reading skips the leading blank and stops at the x, giving -4; a quote is no digit, so the
    // second count has nothing to read.
    ASSERT_TRUE(Cache->ParseMap("MapName=DM-Gate,PlayerCountMin= -4x,PlayerCountMax=\"8\""));
    EXPECT_EQ(Cache->CacheMaps(1).PlayerCountMin, -4);
    EXPECT_EQ(Cache->CacheMaps(1).PlayerCountMax, 0) << "a quoted number reads as 0";
    EXPECT_EQ(Cache->CacheMaps(1).RecordIndex, 1) << "without a tracker a second line is a second record";
}

TEST_F(CacheRecords, AnnouncersInEnglishOnlyAreHiddenElsewhere)
{
    char Saved[32];
    // The language is global and the loop changes it, so its text is copied here and put back at
    // the end.
    appStrncpy(Saved, UObject::GetLanguage(), ARRAY_COUNT(Saved));
    struct FCase { const char* Language; const char* Text; INT Listed; UBOOL bEnglishOnly; };
    // A missing EnglishOnly counts as set: the int row lists the announcer with the flag on, and
    // the first det row hides it. The value 2 has its lowest bit clear and acts like 0.
    const FCase Cases[] = {
        { "int", "ClassName=V.A,PackageName=S", 1, 1 },
        { "det", "ClassName=V.A,PackageName=S", 0, 0 },
        { "det", "ClassName=V.A,PackageName=S,EnglishOnly=0", 1, 0 },
        { "det", "ClassName=V.A,PackageName=S,EnglishOnly=2", 1, 0 },
    };
    for (const FCase& C : Cases)
    {
        UObject::SetLanguage(C.Language);
        Cache->CacheAnnouncers.Empty();
        // The parse returns true for a hidden announcer too, so only the count tells whether a
        // record was added.
        EXPECT_TRUE(Cache->ParseAnnouncer(C.Text)) << C.Language << " " << C.Text;
        ASSERT_EQ(Cache->CacheAnnouncers.Num(), C.Listed) << C.Language << " " << C.Text;
        if (C.Listed)
        {
            EXPECT_EQ((UBOOL)Cache->CacheAnnouncers(0).bEnglishOnly, C.bEnglishOnly) << C.Text;
        }
    }
    UObject::SetLanguage(Saved);
}

TEST_F(CacheRecords, QuotedTextWrittenWithEscapesReadsBackWhole)
{
    for (const char* Text : { "plain", "say \"hi\"", "back\\slash \\\" both", "ends with \\", "" })
    {
        // Starts filled so that the empty text in the list proves the old value is overwritten.
        FString Read("stale");
        // Text ending in a backslash is the hard case: were it not doubled, it would escape the
        // closing quote and the value would run on.
        const FString Line = FString("FallbackName=") + QuoteCacheValue(FString(Text));
        ASSERT_TRUE(ReadCacheValue(*Line, "FallbackName=", Read)) << Text;
        EXPECT_STREQ(*Read, Text);
    }
}

TEST_F(CacheRecords, BracesGoOneAtEachEnd)
{
    struct FCase { const char* In; const char* Out; };
    // Each end is treated by itself, with no need of a partner: a lone brace goes, and ((a)) loses
    // one layer only.
    for (const FCase& C : { FCase{ "(a=1)", "a=1" }, FCase{ "(a=1", "a=1" }, FCase{ "a=1)", "a=1" },
                            FCase{ "()", "" }, FCase{ ")", "" }, FCase{ "((a))", "(a)" }, FCase{ "", "" } })
    {
        FString Text(C.In);
        StripBraces(Text);
        EXPECT_STREQ(*Text, C.Out) << C.In;
    }
}

// Script mirrors each record field for field: the reflected offsets are the
// C++ ones, with 16-byte strings and 8-byte pointers on this host.
TEST_F(CacheRecords, RecordsKeepTheHostLayoutScriptSees)
{
    struct FField { const char* Name; INT Offset; };
    struct FCase { UStruct* Struct; INT Size; std::vector<FField> Fields; };
    // In the map record, Description at 80 plus 16 bytes gives 96, two 4-byte counts lead to 104,
    // and RecordIndex at 136 ends at 140, rounded up to 144 for 8-byte alignment. A changed field
    // has to change in the struct, in its script mirror and here.
    const FCase Cases[] = {
        { TNativeStruct<FMapRecord>::Get(), 144,
          { { "Acronym", 0 }, { "MapName", 16 }, { "Description", 80 }, { "PlayerCountMin", 96 },
            { "PlayerCountMax", 100 }, { "ScreenshotRef", 104 }, { "ExtraInfo", 120 }, { "RecordIndex", 136 } } },
        { TNativeStruct<FGameRecord>::Get(), 176,
          { { "ClassName", 0 }, { "RulesMenu", 144 }, { "bTeamGame", 160 }, { "GameTypeGroup", 164 },
            { "RecordIndex", 168 } } },
        { TNativeStruct<FWeaponRecord>::Get(), 104, { { "TextName", 64 }, { "FriendlyName", 80 }, { "RecordIndex", 96 } } },
        { TNativeStruct<FMutatorRecord>::Get(), 104, { { "GroupName", 80 }, { "RecordIndex", 96 }, { "bActivated", 100 } } },
        { TNativeStruct<FCrosshairRecord>::Get(), 32, { { "CrosshairTexture", 16 }, { "RecordIndex", 24 } } },
        { TNativeStruct<FVehicleRecord>::Get(), 56, { { "Description", 32 }, { "RecordIndex", 48 } } },
        { TNativeStruct<FAnnouncerRecord>::Get(), 72,
          { { "FallbackPackage", 48 }, { "bEnglishOnly", 64 }, { "RecordIndex", 68 } } },
        { TNativeStruct<FStandard>::Get(), 32, { { "Packages", 0 }, { "Maps", 16 } } },
    };
    for (const FCase& C : Cases)
    {
        ASSERT_NE(C.Struct, nullptr);
        EXPECT_EQ(C.Struct->PropertiesSize, C.Size) << C.Struct->GetName();
        for (const FField& F : C.Fields)
        {
            UProperty* const Property = FindField<UProperty>(C.Struct, F.Name);
            ASSERT_NE(Property, nullptr) << C.Struct->GetName() << "." << F.Name;
            EXPECT_EQ(Property->Offset, F.Offset) << C.Struct->GetName() << "." << F.Name;
        }
    }
    // The loop checks the reflected sizes at run time; this checks the C++ side when compiling.
    static_assert(sizeof(FMapRecord) == 144 && sizeof(FGameRecord) == 176 && sizeof(FAnnouncerRecord) == 72,
                  "records mirrored by script");
    FGameRecord Game;
    Game.bTeamGame = 1;
    // All bits of the byte at 164 are set, so the four bytes read at 160 would differ from 1 if
    // the group shared the flag's word.
    Game.GameTypeGroup = 0xFF;
    EXPECT_EQ(*(DWORD*)((BYTE*)&Game + 160), 1u) << "the flag is the lowest bit of its own word";
}
