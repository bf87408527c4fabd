// The registry of the localisation files: the "Object" and "Preferences"
// entries of the "Public" sections beside every search path, the current
// language's file before the ".int" one, the languages of the Core files,
// the cache per language, and the lookup by class and meta class.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Core.h"
#include "FreshProcess.h"
#include "IniTestFiles.h"

namespace
{

// Lists folders as the disc does, and notes what it was asked to list.
class FRegistryDisk : public FMemoryFileManager
{
public:
    std::vector<std::string> Listed;

    TArray<FString> FindFiles(const char* Pattern, INT Files, INT Directories) override
    {
        Listed.push_back(Pattern);
        return Files ? ListFolder(Pattern) : TArray<FString>();
    }
};

// The object system up, the registry disk and a fresh ini cache installed,
// and the system's search paths "System/Loc/*.q" and "System/Maps/*.map"
// (the base directory is "System"); one path without a wildcard.
template<class F> void RunInRegistryWorld(F Body)
{
    RunInFreshProcess([&] {
        USystem::StaticClass();
        ULanguage::StaticClass();
        StartObjectSystem();
        FIniTestScope Ini;
        FRegistryDisk Disk;
        GFileManager = &Disk;
        GSys = ConstructObject<USystem>(USystem::StaticClass());
        for (const char* Path : { "/Loc/*.q", "/NoWildcard", "/Maps/*.map" })
            GSys->Paths.AddItem(FString(Path));
        Body(Disk);
        GFileManager = &Ini.Disk;
    });
}

std::vector<std::string> Objects(const TArray<FRegistryObjectInfo>& Records)
{
    std::vector<std::string> Names;
    for (const FRegistryObjectInfo& Info : Records)
        Names.push_back(*Info.Object);
    return Names;
}

using FNames = std::vector<std::string>;

} // namespace

TEST(ObjectRegistry, RecordsAreFoundByClassNameAndMetaClassPathInRegistryOrder)
{
    RunInRegistryWorld([](FRegistryDisk& Disk) {
        Disk.Files["System/Loc/Game.int"] =
            "[Public]\n"
            "Object=(Name=Game.Duel,Class=Class,MetaClass=Core.TextBuffer,Description=\"One on one\")\n"
            "Object=(Name=Tex.Wolf,Class=Package)\n"
            "NoEquals\n"
            "Preferences=(Caption=\"Sound\",Parent=\"Settings\",Class=Core.System,Category=Audio,Immediate=True)\n"
            "Object=(Name=Game.Solo,Class=class,MetaClass=core.textbuffer)\n";
        Disk.Files["System/Maps/Levels.int"] =
            "[Public]\n"
            "Object=(Name=Tex.Owl,Class=PACKAGE,MetaClass=)\n"
            "Object=(Name=Tex.Ram,Class=Package,MetaClass=Core.Package)\n"
            "Object=(Name=Game.Team,Class=Class,MetaClass=Core.TextBuffer)\n";
        Disk.Files["System/Maps/Other.txt"] = "[Public]\nObject=(Name=Not.Read,Class=Package)\n";
        for (const char* Core : { "Core.int", "Core.det", "Core.q", "Core.SO", "Core.ilk" })
            Disk.Files[Core] = "";

        const struct
        {
            UClass* Class;
            UClass* Meta;
            FNames  Objects;
        } Cases[] = {
            // Case of neither the class name nor the meta class's path matters; files, then entries, in order.
            { UClass::StaticClass(), UTextBuffer::StaticClass(), { "Game.Duel", "Game.Solo", "Game.Team" } },
            // No meta class: only records whose meta class is empty.
            { UPackage::StaticClass(), nullptr, { "Tex.Wolf", "Tex.Owl" } },
            { UPackage::StaticClass(), UPackage::StaticClass(), { "Tex.Ram" } },
            { UTextBuffer::StaticClass(), nullptr, {} },
            // A language for every Core file that is no package, library or symbol file.
            { UClass::StaticClass(), ULanguage::StaticClass(), { "det", "int" } },
        };
        for (const auto& Case : Cases)
        {
            TArray<FRegistryObjectInfo> Found;
            UObject::GetRegistryObjects(Found, Case.Class, Case.Meta, 0);
            EXPECT_EQ(Objects(Found), Case.Objects) << Case.Class->GetName() << " of "
                                                    << (Case.Meta ? Case.Meta->GetPathName() : "none");
        }
        EXPECT_EQ(Disk.Listed, (FNames{ "System/Loc/*.int", "System/Maps/*.int", "Core.*" }));

        // Results are appended to, and a record is copied whole.
        TArray<FRegistryObjectInfo> Found;
        FRegistryObjectInfo Kept;
        Kept.Object = "Kept";
        Found.AddItem(Kept);
        UObject::GetRegistryObjects(Found, UClass::StaticClass(), UTextBuffer::StaticClass(), 0);
        ASSERT_EQ(Found.Num(), 4);
        EXPECT_STREQ(*Found(0).Object, "Kept");
        EXPECT_STREQ(*Found(1).Class, "Class");
        EXPECT_STREQ(*Found(1).MetaClass, "Core.TextBuffer");
        EXPECT_STREQ(*Found(1).Description, "One on one");

        ASSERT_EQ(UObject::GObjPreferences.Num(), 1);
        const FPreferencesInfo& Page = UObject::GObjPreferences(0);
        EXPECT_STREQ(*Page.Caption, "Sound");
        EXPECT_STREQ(*Page.ParentCaption, "Settings");
        EXPECT_STREQ(*Page.Class, "Core.System");
        EXPECT_STREQ(*Page.Category, "Audio");
        EXPECT_EQ(Page.Immediate, 1);
        EXPECT_TRUE(Page.Category.GetFlags() & ObjectFlags_Native) << "kept from the collector";
    });
}

TEST(ObjectRegistry, TheLanguagesFileWinsAndTheRegistryIsKeptPerLanguage)
{
    RunInRegistryWorld([](FRegistryDisk& Disk) {
        Disk.Files["System/Loc/Game.int"] = "[Public]\nObject=(Name=Game.Plain,Class=Package)\n";
        Disk.Files["System/Loc/Game.det"] = "[Public]\nObject=(Name=Game.Local,Class=Package)\n";
        Disk.Files["System/Loc/Tools.int"] = "[Public]\nObject=(Name=Tools.Plain,Class=Package)\n";
        const auto Packages = [](UBOOL bRefresh) {
            TArray<FRegistryObjectInfo> Found;
            UObject::GetRegistryObjects(Found, UPackage::StaticClass(), nullptr, bRefresh);
            return Objects(Found);
        };
        EXPECT_EQ(Packages(0), (FNames{ "Game.Plain", "Tools.Plain" }));

        // Built once for the language: a new file is read only on request.
        Disk.Files["System/Loc/Later.int"] = "[Public]\nObject=(Name=Later.Plain,Class=Package)\n";
        const size_t Lists = Disk.Listed.size();
        EXPECT_EQ(Packages(0), (FNames{ "Game.Plain", "Tools.Plain" }));
        EXPECT_EQ(Disk.Listed.size(), Lists) << "nothing listed again";
        EXPECT_EQ(Packages(1), (FNames{ "Game.Plain", "Later.Plain", "Tools.Plain" }));

        // Another language: its own file where it has one, the ".int" one elsewhere.
        UObject::SetLanguage("det");
        EXPECT_EQ(Packages(0), (FNames{ "Game.Local", "Later.Plain", "Tools.Plain" }));
        EXPECT_STREQ(UObject::GObjCachedLanguage, "det");
    });
}
