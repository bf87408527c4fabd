// Play info: the class stack and its refusals, settings added with their
// values and groups in order, the sort modes, edits held to their ranges,
// list splitting, lookups, class removal and saving into the class config.
#include "ContentTestSupport.h"
#include "ClassMaker.h"
#include "NativeCalls.h"
#include "NativeEvents.h"
#include "HostFileManager.h"

namespace
{
    // What the settings classes answer: every property but "Refused", a
    // description for each, and removal only when asked to allow it.
    UBOOL GAllowRemoval = 0;

    // Never constructed: its methods are installed as natives on other classes, so they run on
    // objects that are not of this type. They may therefore use only Stack.Locals and globals,
    // never a member of their own.
    class UPlayInfoAnswers : public UObject
    {
    public:
        UPlayInfoAnswers() = delete;
        void execAccept(FFrame& Stack, void* const)
        {
            // The name parameter lies at the start of the locals and the answer right behind it,
            // at the return offset given to AddNativeEvent. appStricmp gives 0 for a match in any
            // case, so "refused" is turned down too.
            const FString& Name = *(FString*)Stack.Locals;
            *(DWORD*)(Stack.Locals + sizeof(FString)) = appStricmp(*Name, "Refused") != 0;
        }
        void execDescribe(FFrame& Stack, void* const)
        {
            const FString& Name = *(FString*)Stack.Locals;
            *(FString*)(Stack.Locals + sizeof(FString)) = FString("About ") + Name;
        }
        // There is no parameter, so the answer lies at offset 0, matching the size of 4 and return
        // offset of 0 it is registered with.
        void execAllow(FFrame& Stack, void* const) { *(DWORD*)Stack.Locals = GAllowRemoval; }
    };

    struct FGameClasses
    {
        UClass* Game = nullptr;     // config: GoalScore, Rate, Motto, Triple[3], Names[2], Refused, Level (global)
        UClass* Team = nullptr;     // a subclass of Game
        UClass* Other = nullptr;    // another settings class with Level of its own
        UClass* Plain = nullptr;    // not an information actor
    };

    // Built on the first call and kept for the whole process, so tests share these classes. A
    // default that one test changes, such as the 40 that saving puts into GoalScore, is still
    // there for the tests that run after it.
    const FGameClasses& GameClasses()
    {
        static FGameClasses Classes;
        if (Classes.Game)
            return Classes;
        UPackage* const Package = UObject::CreatePackage(nullptr, "PlayInfoTest");
        const DWORD Config = PropertyFlags_Config;
        FClassMaker Game(Package, "TestGame", ClassFlags_Config, "System", AInfo::StaticClass());
        Game.Add<UIntProperty>("GoalScore", Config);
        Game.Add<UFloatProperty>("Rate", Config);
        Game.Add<UStrProperty>("Motto", Config);
        Game.Add<UIntProperty>("Triple", Config, 3);
        Game.Add<UStrProperty>("Names", Config, 2);
        Game.Add<UIntProperty>("Refused", Config);
        Game.Add<UIntProperty>("Level", Config | PropertyFlags_GlobalConfig);
        // Without the config flag, AddSetting reports this one as not found although the class has
        // it.
        Game.Add<UIntProperty>("Hidden", 0);
        Classes.Game = Game.Finish();
        // Finish has to come first: only then are there a default object and property offsets to
        // write through.
        BYTE* const Defaults = (BYTE*)Classes.Game->GetDefaultObject();
        const auto At = [&](const char* Name) { return Defaults + FindField<UProperty>(Classes.Game, Name)->Offset; };
        *(FString*)At("Motto") = "Win";
        // Gives Triple the elements 1, 2 and 3, which a setting later shows as "(1,2,3)".
        for (INT i = 0; i < 3; i++)
            ((INT*)At("Triple"))[i] = i + 1;
        FClassMaker Team(Package, "TestTeamGame", ClassFlags_Config, "System", Classes.Game);
        Classes.Team = Team.Finish();
        FClassMaker Other(Package, "TestOther", ClassFlags_Config, "System", AInfo::StaticClass());
        Other.Add<UIntProperty>("Level", Config | PropertyFlags_GlobalConfig);
        Classes.Other = Other.Finish();
        // No parent is passed, so this is no AInfo. It still has a GoalScore and gets the same
        // accepting handler, which leaves the kind of class as the reason for its refusal.
        FClassMaker Plain(Package, "TestPlain", ClassFlags_Config, "System");
        Plain.Add<UIntProperty>("GoalScore", Config);
        Classes.Plain = Plain.Finish();
        // Team is left out because it is a subclass of Game, which has the handlers.
        for (UClass* Class : { Classes.Game, Classes.Other, Classes.Plain })
        {
            // The two numbers are the size of the locals and the offset of the answer in them;
            // they must agree with where the handler reads and writes.
            AddNativeEvent(Class, "AcceptPlayInfoProperty", static_cast<Native>(&UPlayInfoAnswers::execAccept),
                           sizeof(FString) + 8, sizeof(FString));
            AddNativeEvent(Class, "GetDescriptionText", static_cast<Native>(&UPlayInfoAnswers::execDescribe),
                           2 * sizeof(FString), sizeof(FString));
            AddNativeEvent(Class, "AllowClassRemoval", static_cast<Native>(&UPlayInfoAnswers::execAllow), 4, 0);
            // Comes after the three additions, so that all of them are there to be hashed.
            HashNativeEvents(Class);
        }
        return Classes;
    }
}

// Every call goes through the script natives of one UPlayInfo made anew for each test, while the
// classes it describes are shared.
class PlayInfo : public EngineClassWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        // A global, so the old value is kept for TearDown to put back.
        SavedScriptable = GIsScriptable;
        GIsScriptable = 1;
        // The removal test sets this to 1, and a later test must not inherit that.
        GAllowRemoval = 0;
        Classes = GameClasses();
        MakeDriver(UPlayInfo::StaticClass());
        Info = NewObject<UPlayInfo>();
    }
    void TearDown() override { GIsScriptable = SavedScriptable; }

    UBOOL AddClass(UClass* Class)
    {
        return Call(Info, &UPlayInfo::execAddClass, [&](FScriptAssembler& A) { A.ObjectConst(Class); });
    }
    UBOOL RemoveClass(UClass* Class)
    {
        return Call(Info, &UPlayInfo::execRemoveClass, [&](FScriptAssembler& A) { A.ObjectConst(Class); });
    }
    UBOOL PopClass() { return Call(Info, &UPlayInfo::execPopClass, [](FScriptAssembler&) {}); }
    // The native takes the weight before the kind, the other way round from this helper. Extras
    // and the three arguments after it are optional and go in as omitted ones.
    UBOOL Add(const char* Group, const char* Property, const char* Caption, const char* Kind = "Text",
              BYTE Weight = 0, const char* Extras = nullptr)
    {
        return Call(Info, &UPlayInfo::execAddSetting, [&](FScriptAssembler& A) {
            A.StringConst(Group).StringConst(Property).StringConst(Caption).ByteConst(0).ByteConst(Weight);
            A.StringConst(Kind);
            if (Extras)
                A.StringConst(Extras);
            else
                A.Nothing();
            A.Nothing().Nothing().Nothing();
        });
    }
    // A null Range is an omitted argument, while "" is passed as an empty string; the tests use
    // both.
    UBOOL Store(INT Index, const char* Value, const char* Range = nullptr)
    {
        return Call(Info, &UPlayInfo::execStoreSetting, [&](FScriptAssembler& A) {
            A.IntConst(Index).StringConst(Value);
            if (Range)
                A.StringConst(Range);
            else
                A.Nothing();
        });
    }
    void Sort(BYTE Mode) { Call(Info, &UPlayInfo::execSort, [&](FScriptAssembler& A) { A.ByteConst(Mode); }); }
    // Lists the names in the order the settings now stand in, so a test can compare a whole sort
    // at once.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> Out;
        for (const FPlayInfoData& D : Info->Settings)
            Out.push_back(*D.SettingName);
        return Out;
    }
    std::vector<std::string> Groups() const
    {
        std::vector<std::string> Out;
        for (const FString& G : Info->Groups)
            Out.push_back(*G);
        return Out;
    }

    FGameClasses Classes;
    UPlayInfo*   Info = nullptr;
    UBOOL        SavedScriptable = 0;
};

TEST_F(PlayInfo, TheClassStackRefusesWithItsMessages)
{
    EXPECT_FALSE(AddClass(nullptr));
    EXPECT_FALSE(PopClass());
    EXPECT_STREQ(*Info->LastError, "PopClass for : Class stack is empty!");
    EXPECT_FALSE(Add("Game", "GoalScore", "Goal"));
    EXPECT_STREQ(*Info->LastError, "AddSetting for GoalScore: No classes in the stack!");
    EXPECT_TRUE(AddClass(Classes.Game));
    EXPECT_FALSE(AddClass(Classes.Game));
    EXPECT_STREQ(*Info->LastError, "AddClass for Class PlayInfoTest.TestGame: Class already in PlayInfo!");

    struct FCase { const char* Property; const char* Error; };
    // The first part of a message shows how far the call got: the bare name while no property is
    // found, and the property's full name once there is one.
    const FCase Cases[] = {
        { "Hidden",  "AddSetting for Hidden: Property not found" },
        { "Refused", "AddSetting for IntProperty PlayInfoTest.TestGame.Refused: Class didn't accept property!" },
    };
    for (const FCase& C : Cases)
    {
        EXPECT_FALSE(Add("Game", C.Property, "x")) << C.Property;
        EXPECT_STREQ(*Info->LastError, C.Error);
    }
    // The property is found whatever the case of its name, so the next call with the usual
    // spelling counts as a duplicate.
    EXPECT_TRUE(Add("Game", "goalscore", "Goal"));
    EXPECT_FALSE(Add("Game", "GoalScore", "Again"));
    EXPECT_STREQ(*Info->LastError, "AddSetting for IntProperty PlayInfoTest.TestGame.GoalScore: Class added duplicate property");
    EXPECT_TRUE(Add("Game", "Level", "Level"));

    // The subclass finds its parent's settings; the other class a global one.
    EXPECT_TRUE(AddClass(Classes.Team));
    // Team is now on top of the stack, but the GoalScore it finds is the one inherited from Game,
    // which is already a setting.
    EXPECT_FALSE(Add("Game", "GoalScore", "Goal"));
    EXPECT_STREQ(*Info->LastError,
                 "AddSetting for IntProperty PlayInfoTest.TestGame.GoalScore: Property already added by parent class TestGame");
    // Level is inherited from Game as well, yet its global config flag decides which message is
    // given.
    EXPECT_FALSE(Add("Game", "Level", "Level"));
    EXPECT_STREQ(*Info->LastError,
                 "AddSetting for IntProperty PlayInfoTest.TestGame.Level: Globalconfig property already added by TestGame.");
    // Another class's property of the same name is another setting.
    EXPECT_TRUE(AddClass(Classes.Other));
    EXPECT_TRUE(Add("Game", "Level", "Level"));
    // A class that is no information actor cannot accept anything.
    EXPECT_TRUE(AddClass(Classes.Plain));
    EXPECT_FALSE(Add("Game", "GoalScore", "Goal"));
    EXPECT_STREQ(*Info->LastError, "AddSetting for IntProperty PlayInfoTest.TestPlain.GoalScore: Class didn't accept property!");
    // Clear keeps the last error.
    EXPECT_FALSE(Call(Info, &UPlayInfo::execClear, [](FScriptAssembler&) {}));
    // No count can be negative, so a sum of 0 proves all four arrays empty.
    EXPECT_EQ(Info->Settings.Num() + Info->InfoClasses.Num() + Info->ClassStack.Num() + Info->Groups.Num(), 0);
    EXPECT_NE(Info->LastError.Len(), 0);
}

TEST_F(PlayInfo, SettingsCarryTheirValueShapeAndDescriptionInOrder)
{
    ASSERT_TRUE(AddClass(Classes.Game));
    // The groups are spelled "B", "b" and "a" on purpose: the group list ignores case, but sorting
    // goes by the spelling each setting was added with.
    ASSERT_TRUE(Add("B", "Motto", "Motto", "Select", 1));
    ASSERT_TRUE(Add("b", "Triple", "Three", "Text", 5));
    ASSERT_TRUE(Add("b", "GoalScore", "Goal", "Check", 5));
    ASSERT_TRUE(Add("a", "Rate", "Rate", "Slider"));
    // Groups in byte order; "b" finds "B" whatever its case.
    EXPECT_EQ(Groups(), (std::vector<std::string>{ "B", "a" }));
    // Sorted by group in byte order, then weight, then caption: "B" (66) comes before "a" (97) and
    // "b" (98), so Motto and Rate lead. GoalScore and Triple share "b" and weight 5, and "Goal"
    // comes before "Three".
    EXPECT_EQ(Names(), (std::vector<std::string>{ "TestGame.Motto", "TestGame.Rate", "TestGame.GoalScore",
                                                  "TestGame.Triple" }));
    const FPlayInfoData& Triple = Info->Settings(3);
    EXPECT_STREQ(*Triple.Value, "(1,2,3)");
    // An array property carries its element count here, 3 for Triple, while a single value such as
    // Motto carries -1.
    EXPECT_EQ(Triple.ArrayDim, 3);
    // The class is asked with the bare property name; "TestGame.Triple" would have given a longer
    // text.
    EXPECT_STREQ(*Triple.Description, "About Triple");
    EXPECT_EQ(Triple.ClassFrom, Classes.Game);
    EXPECT_STREQ(*Info->Settings(0).Value, "Win");
    EXPECT_EQ(Info->Settings(0).ArrayDim, -1);
    // The kind is matched by its name: "Select" gives 1 for Motto and "Slider" gives 3 for Rate.
    EXPECT_EQ(Info->Settings(0).RenderType, 1);
    EXPECT_EQ(Info->Settings(1).RenderType, 3);

    // Mode 1: weight first; 6: groups reversed, then as mode 1; 11: mode 0.
    Sort(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{ "TestGame.Rate", "TestGame.Motto", "TestGame.GoalScore",
                                                  "TestGame.Triple" }));
    // The reversed groups run "b", "a", "B", and inside "b" the equal weights leave GoalScore
    // before Triple.
    Sort(6);
    EXPECT_EQ(Names(), (std::vector<std::string>{ "TestGame.GoalScore", "TestGame.Triple", "TestGame.Rate",
                                                  "TestGame.Motto" }));
    Sort(11);
    EXPECT_EQ(Names(), (std::vector<std::string>{ "TestGame.Motto", "TestGame.Rate", "TestGame.GoalScore",
                                                  "TestGame.Triple" }));
    // A static, so the mode belongs to the class and not to Info; the 11 asked for is kept as 0.
    EXPECT_EQ(UPlayInfo::SortType, 0);
    // Mode 10 gives a plain descending order with no regard to group or weight; captions and
    // setting names agree on it here.
    Sort(10);
    EXPECT_EQ(Names(), (std::vector<std::string>{ "TestGame.Triple", "TestGame.Rate", "TestGame.Motto",
                                                  "TestGame.GoalScore" }));

    const auto Find = [&](const char* Name) {
        return Call<INT>(Info, &UPlayInfo::execFindIndex, [&](FScriptAssembler& A) { A.StringConst(Name); });
    };
    // Rate stands second after the last sort, hence 1. The bare property name in any case and the
    // name with its class both find it, but a wrong class in front does not.
    EXPECT_EQ(Find("rate"), 1);
    EXPECT_EQ(Find("TestGame.Rate"), 1);
    EXPECT_EQ(Find("Other.Rate"), -1);
}

TEST_F(PlayInfo, StoredValuesAreHeldToTheirRanges)
{
    ASSERT_TRUE(AddClass(Classes.Game));
    // The digits in the captions and the weight of the last setting make the sorted order the same
    // as the order of adding, so the Index values below name the settings as they are listed here.
    ASSERT_TRUE(Add("G", "GoalScore", "1 Goal", "Text", 0, "8;0:100"));
    ASSERT_TRUE(Add("G", "Rate", "2 Rate", "Text", 0, "4;0:1"));
    ASSERT_TRUE(Add("G", "Motto", "3 Motto", "Text", 0, "3"));
    ASSERT_TRUE(Add("G", "Names", "4 Names", "Text", 0, "2"));
    ASSERT_TRUE(Add("G", "Triple", "5 Check", "Check", 1));
    struct FCase { INT Index; const char* In; const char* Range; const char* Stored; };
    // In "8;0:100" the part before ";" is a width and the rest a range: 250 becomes 100, -5
    // becomes 0, and "abc" reads as 0. With "3" alone, text is cut to three characters, and an
    // empty range keeps that width. For Names the width of 2 holds for each element, so "x,y"
    // becomes "x,". A check setting keeps "TRUE" as typed but turns "yes" into "False".
    const FCase Cases[] = {
        { 0, "250", nullptr, "100" }, { 0, "-5", nullptr, "0" }, { 0, "abc", nullptr, "0" },
        { 0, "250", "8", "250" },       // no ";": unchanged, and the range replaces the old one
        { 1, "0.5", nullptr, "0.500000" }, { 1, "7", "4;0:1", "1.000000" },
        { 2, "abcdef", nullptr, "abc" }, { 2, "abcdef", "", "abc" },
        { 3, "(\"abc\",\"x,y\")", nullptr, "(\"ab\",\"x,\")" },
        { 4, "yes", nullptr, "False" }, { 4, "TRUE", nullptr, "TRUE" },
    };
    // The rows depend on their order, since a range passed with one edit stays for the next. After
    // the row with "8", setting 0 has no limits left, which the check of Data below confirms.
    for (const FCase& C : Cases)
    {
        EXPECT_TRUE(Store(C.Index, C.In, C.Range)) << C.In;
        EXPECT_STREQ(*Info->Settings(C.Index).Value, C.Stored) << C.In;
    }
    EXPECT_STREQ(*Info->Settings(0).Data, "8");
    // Five settings were added, so 5 is the first index past the end.
    EXPECT_FALSE(Store(5, "1"));
    EXPECT_STREQ(*Info->LastError, "StoreSetting for : Invalid Setting Index");
    // A long edit is cut to the width, never written past anything.
    const std::string Long(5000, 'q');
    // The new width of 1024 replaces the earlier 3 before the text is cut, so 1024 of the 5000
    // characters stay.
    EXPECT_TRUE(Store(2, Long.c_str(), "1024"));
    EXPECT_EQ(Info->Settings(2).Value.Len(), 1024);
}

TEST(PlayInfoSplit, PartsFollowQuotesAndNesting)
{
    struct FCase { const char* In; std::vector<std::string> Parts; };
    // One outer pair of brackets and the quotes round a part are taken off, while inner brackets
    // stay in the part: "((1,2),3)" gives "(1,2)" and "3". A bracket inside quotes does not count
    // as nesting. An empty string has no parts, but "()" has one empty part, and so has the end of
    // "a,".
    const FCase Cases[] = {
        { "", {} },
        { "a,", { "a", "" } },
        { "()", { "" } },
        { "(\"x,y\",z)", { "x,y", "z" } },
        { "((1,2),3)", { "(1,2)", "3" } },
        { "(\"a(\",b)", { "a(", "b" } },
    };
    for (const FCase& C : Cases)
    {
        TArray<FString> Parts;
        // Left in beforehand to show that the array is emptied first, even when the input gives no
        // parts.
        Parts.AddItem(FString("stale"));
        SplitIntoArray(C.In, Parts);
        std::vector<std::string> Got;
        for (const FString& P : Parts)
            Got.push_back(*P);
        EXPECT_EQ(Got, C.Parts) << C.In;
    }
}

TEST_F(PlayInfo, RemovingAClassRenumbersTheStackAndDropsItsOwnGroups)
{
    ASSERT_TRUE(AddClass(Classes.Game));
    ASSERT_TRUE(Add("Shared", "GoalScore", "Goal"));
    ASSERT_TRUE(Add("Mine", "Rate", "Rate"));
    ASSERT_TRUE(AddClass(Classes.Other));
    ASSERT_TRUE(Add("Shared", "Level", "Level"));
    // Popping takes Other off the stack only; its class entry and its Level setting stay, so three
    // settings are still there below.
    ASSERT_TRUE(PopClass());
    // Popped: removal asks the class, which refuses.
    EXPECT_FALSE(RemoveClass(Classes.Other));
    EXPECT_EQ(Info->Settings.Num(), 3);
    // The classes are now Game 0, Other 1 and Team 2, and the stack holds 0 and 2.
    ASSERT_TRUE(AddClass(Classes.Team));
    EXPECT_TRUE(RemoveClass(Classes.Game)) << "still on the stack: not asked";
    EXPECT_EQ(Names(), std::vector<std::string>{ "TestOther.Level" });
    // "Mine" was used by Game alone and goes with it; "Shared" stays because Other's Level is
    // still in it.
    EXPECT_EQ(Groups(), std::vector<std::string>{ "Shared" });
    ASSERT_EQ(Info->InfoClasses.Num(), 2);
    EXPECT_EQ(Info->ClassStack.Num(), 1);
    // With Game gone, Other is 0 and Team is 1. The stack holds indices into InfoClasses, so its
    // entry must drop from 2 to 1 or it would point past the end.
    EXPECT_EQ(Info->ClassStack(0), 1) << "TestTeamGame moved down";
    // Now the class agrees to be removed, and the last setting takes the last group with it.
    GAllowRemoval = 1;
    EXPECT_TRUE(RemoveClass(Classes.Other));
    EXPECT_EQ(Info->Groups.Num(), 0);
}

TEST_F(PlayInfo, SavingWritesTheDefaultsAndTheClassConfig)
{
    // The class config goes to an ini of the test's own.
    FHostFileScope Files;
    // A copy of the text is needed, since the buffer itself is overwritten two lines further on.
    const std::string SavedIni = GIni;
    FConfigCache* const SavedConfig = GConfig;
    appStrcpy(GIni, "Test.ini");
    GConfig = FConfigCacheIni::Factory();
    GConfig->Init(GIni, GUserIni, 1);
    // Puts the globals back in its destructor, so a failed ASSERT that leaves the test early
    // cannot pass the test's config on to others. It is declared after Files and so is destroyed
    // first: the cache is deleted while the file scope still stands.
    struct FRestore
    {
        std::string Ini;
        FConfigCache* Config;
        ~FRestore()
        {
            delete GConfig;
            GConfig = Config;
            appStrcpy(GIni, Ini.c_str());
        }
    } Restore{ SavedIni, SavedConfig };

    // With no settings there is nothing to save, and the answer is false.
    EXPECT_FALSE(Call(Info, &UPlayInfo::execSaveSettings, [](FScriptAssembler&) {}));
    ASSERT_TRUE(AddClass(Classes.Game));
    ASSERT_TRUE(Add("G", "GoalScore", "Goal"));
    ASSERT_TRUE(Add("G", "Names", "Names", "Text", 0, "10"));
    ASSERT_TRUE(Store(0, "40"));
    // Names has room for two elements, so "extra" has no place to go.
    ASSERT_TRUE(Store(1, "(\"Ann\",\"Bo\",\"extra\")"));
    EXPECT_TRUE(Call(Info, &UPlayInfo::execSaveSettings, [](FScriptAssembler&) {}));
    UObject* const Defaults = Classes.Game->GetDefaultObject();
    UProperty* const Goal = FindField<UProperty>(Classes.Game, "GoalScore");
    UProperty* const Names = FindField<UProperty>(Classes.Game, "Names");
    EXPECT_EQ(*(INT*)((BYTE*)Defaults + Goal->Offset), 40);
    // One ElementSize past the property's offset is the second element, Names[1].
    EXPECT_STREQ(**(FString*)((BYTE*)Defaults + Names->Offset + Names->ElementSize), "Bo");
    FString Saved;
    // The section is the class's path name, package first.
    ASSERT_TRUE(GConfig->GetString("PlayInfoTest.TestGame", "GoalScore", Saved, GIni));
    EXPECT_STREQ(*Saved, "40");
}

// Script reaches these fields by offset and bit mask, so the C++ struct and its script description
// must agree. A field added, removed or moved in one has to be matched in the other.
TEST_F(PlayInfo, ADescriptionKeepsTheLayoutScriptSees)
{
    UStruct* const Struct = TNativeStruct<FPlayInfoData>::Get();
    ASSERT_NE(Struct, nullptr);
    UBoolProperty* const First = FindField<UBoolProperty>(Struct, "bMPOnly");
    UBoolProperty* const Last = FindField<UBoolProperty>(Struct, "bStruct");
    ASSERT_TRUE(First && Last);
    // The flags take a word of their own after the three bytes, as linked bools do.
    EXPECT_EQ(First->Offset, 132);
    EXPECT_EQ(First->BitMask, 1u);
    EXPECT_EQ(Last->Offset, 132);
    // The mask of 8 is the fourth bit, so two more flags lie between bMPOnly and bStruct.
    EXPECT_EQ(Last->BitMask, 8u);
    // The four flags share one 4-byte word, so the next field starts at 132 + 4.
    EXPECT_EQ(FindField<UProperty>(Struct, "ArrayDim")->Offset, 136);
    EXPECT_EQ(Struct->GetPropertiesSize(), (INT)sizeof(FPlayInfoData));
    FPlayInfoData Data;
    Data.bStruct = 1;
    // Sets the flag through C++ and reads the raw word, proving that the compiler puts it on the
    // bit script uses. The word equals 8 only if a new FPlayInfoData starts with its other flags
    // clear.
    EXPECT_EQ(*(DWORD*)((BYTE*)&Data + 132), 8u);
}
