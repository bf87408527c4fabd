// The content's crosshair pack on the generated disc: the program's cache
// lists its crosshairs from the disc's record file, textures loaded, and
// exporting the game's package from the disc writes those same lines.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "FreshProcess.h"
#include "ServerOnGeneratedContent.h"

namespace fs = std::filesystem;

#ifdef ASHGROVE_CONTENTGEN

TEST(CrosshairsOnDisc, TheCacheListsTheContentsCrosshairsAndTheExportWritesTheirLines)
{
    RunInFreshProcess([] {
        // The fresh process's own folder: its pid is not the caller's.
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-crosshairs-" + std::to_string(::getpid()));
        ASSERT_NE(StartServerOnGeneratedContent(Root), nullptr);
        UCacheManager* const Cache = UCacheManager::GetCache();
        ASSERT_NE(Cache, nullptr);
        Cache->InitCache("Crosshair");
        // The pack's two, in the ascending byte order of their lines.
        ASSERT_EQ(Cache->CacheCrosshairs.Num(), 2);
        const char* const Names[2] = { "CROSS", "DOT" };
        const char* const Textures[2] = { "FPSWeapons.CrosshairCross", "FPSWeapons.CrosshairDot" };
        for (INT i = 0; i < 2; i++)
        {
            const FCrosshairRecord& Record = Cache->CacheCrosshairs(i);
            EXPECT_STREQ(*Record.FriendlyName, Names[i]);
            ASSERT_NE(Record.CrosshairTexture, nullptr);
            EXPECT_STREQ(((UObject*)Record.CrosshairTexture)->GetPathName(), Textures[i]);
        }

        std::ifstream File(Root / "disc" / "System" / "CacheRecords.qcl", std::ios::binary);
        std::set<std::string> Records;
        for (std::string Line; std::getline(File, Line);)
            Records.insert(Line.substr(0, Line.find_last_not_of("\r") + 1));
        TArray<FString> Exported;
        Cache->ExportCachePackages(FString("GameContent"), "CrosshairCheck.qcl", Exported);
        INT Crosshairs = 0;
        for (INT i = 0; i < Exported.Num(); i++)
        {
            if (appStrncmp(*Exported(i), "Crosshair=", 10))
                continue;
            Crosshairs++;
            EXPECT_TRUE(Records.count(*Exported(i))) << *Exported(i);
        }
        EXPECT_EQ(Crosshairs, 2);
        fs::remove_all(Root);
    });
}

#endif
