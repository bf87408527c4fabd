// Script's data objects on the generated disc with its own system ini: a
// run saves one into its save package, and the next run, which has nothing
// of it in memory, finds the package by name and loads the object back.
// The disc takes no writes: the save goes through a file manager over the
// disc's folder, as a writable save folder beside the disc's own would.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FreshProcess.h"
#include "NativeCalls.h"
#include "ServerOnGeneratedContent.h"
#include "HostFolderFiles.h"

namespace fs = std::filesystem;

#ifdef ASHGROVE_CONTENTGEN

namespace
{
    // The start map's game-info actor running the data-object natives.
    class FDataObjectCalls : public FNativeCalls
    {
    public:
        explicit FDataObjectCalls(AGameInfo* InGame) : Game(InGame) { MakeDriver(AGameInfo::StaticClass()); }

        UObject* Create(UClass* Class, const char* Name, const char* Package)
        {
            return Call<UObject*>(Game, &AGameInfo::execCreateDataObject, [&](FScriptAssembler& A) {
                A.ObjectConst(Class).StringConst(Name).StringConst(Package);
            });
        }
        UObject* Load(UClass* Class, const char* Name, const char* Package)
        {
            return Call<UObject*>(Game, &AGameInfo::execLoadDataObject, [&](FScriptAssembler& A) {
                A.ObjectConst(Class).StringConst(Name).StringConst(Package);
            });
        }
        UBOOL Save(const char* Package)
        {
            return Call(Game, &AGameInfo::execSavePackage, [&](FScriptAssembler& A) { A.StringConst(Package); });
        }
        UManifest* SavedGames()
        {
            return Call<UManifest*>(Game, &AGameInfo::execGetSavedGames, [](FScriptAssembler&) {});
        }

        AGameInfo* Game;
    };

    // Both runs of the test's child processes share the folder of the test's own process.
    fs::path DataObjectsRoot()
    {
        const bool bChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
        return fs::temp_directory_path() / ("ashgrove-dataobjects-" + std::to_string(bChild ? ::getppid() : ::getpid()));
    }

    AGameInfo* StartMapGame(UGameEngine* Engine)
    {
        ALevelInfo* const Info = Engine && Engine->GLevel ? Engine->GLevel->GetLevelInfo() : nullptr;
        return Info ? Info->Game : nullptr;
    }
}

// The first run keeps a note (a play-info object holding "kept") in the
// save package Journal and saves it; the second run lists Journal among
// its saved games, and LoadDataObject reads the note back from its file
// with its entry, and leaves the manifest's entry for Journal in place.
TEST(DataObjectsOnDisc, ADataObjectSavedInOneRunLoadsBackInTheNext)
{
    const fs::path Root = DataObjectsRoot();
    RunInFreshProcess([&] {
        AGameInfo* const Game = StartMapGame(StartServerOnGeneratedContent(Root));
        ASSERT_NE(Game, nullptr);
        FDataObjectCalls Calls(Game);
        UPlayInfo* const Note = Cast<UPlayInfo>(Calls.Create(UPlayInfo::StaticClass(), "Note", "Journal"));
        ASSERT_NE(Note, nullptr);
        Note->LastError = "kept";
        FHostFolderFiles DiscFolder((Root / "disc" / "System").string(), 1);
        FFileManager* const DiscFiles = GFileManager;
        GFileManager = &DiscFolder;
        EXPECT_TRUE(Calls.Save("Journal"));
        GFileManager = DiscFiles;
        EXPECT_TRUE(fs::exists(Root / "disc" / "Saves" / "Journal.qvx"));
    });
    RunInFreshProcess([&] {
        AGameInfo* const Game = StartMapGame(StartServerAgainOnGeneratedContent(Root));
        ASSERT_NE(Game, nullptr);
        ASSERT_EQ(UObject::StaticFindObject(UPackage::StaticClass(), OUTER_Any, "Journal", 0), nullptr)
            << "the second run starts without the package in memory";
        FDataObjectCalls Calls(Game);
        UManifest* const Listed = Calls.SavedGames();
        ASSERT_NE(Listed, nullptr);
        EXPECT_NE(Listed->FindEntry("Journal"), INDEX_NONE);
        UPlayInfo* const Note = Cast<UPlayInfo>(Calls.Load(UPlayInfo::StaticClass(), "Note", "Journal"));
        ASSERT_NE(Note, nullptr) << "the shipped search paths do not reach the save folder";
        EXPECT_STREQ(*Note->LastError, "kept");
        EXPECT_NE(Listed->FindEntry("Journal"), INDEX_NONE) << "a failed load blanked the manifest's entry";
    });
    fs::remove_all(Root);
}

#endif
