// Replays the UI package reader's fuzz seeds and the inputs that once broke it.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PackageSamples.h"
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

namespace
{
// The fuzz folder, found from the test's working directory or the source tree.
std::filesystem::path FuzzFolder(const char* sub, const char* target = "UiPackageReader")
{
    // The path relative to the working directory is tried first, then the source tree. A base
    // counts only if it has the wanted subfolder. If neither does, the result is an empty path,
    // which the callers turn into a test failure rather than a silent pass over no files.
    for (std::filesystem::path base : {std::filesystem::path("../../fuzz") / target,
                                       std::filesystem::path(ASHGROVE_SOURCE_DIR) / "fuzz" / target})
        if (std::filesystem::is_directory(base / sub))
            return base / sub;
    return {};
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
    // cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReplayFolder(const char* sub, bool mustLoad)
{
    const std::filesystem::path folder = FuzzFolder(sub);
    ASSERT_FALSE(folder.empty()) << "no fuzz folder " << sub;
    FTuffaWorld world;
    List<Package*> bank;
    // A sound package is put in the bank first, so that links in the replayed files have another
    // package to look in. It stays loaded during the whole loop.
    FLoadResult shared = LoadBytes(tuffa_writer::Write(tuffa_writer::RichDescription(), true), "ui/shared.tfb", bank);
    ASSERT_NE(shared.MyPackage, nullptr);
    bank.push_back(shared.MyPackage);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        // Skips folders and files whose name starts with a dot.
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
            continue;
        FLoadResult r = LoadBytes(ReadFile(entry.path()), "ui/fuzz.tfb", bank);
        if (mustLoad)
        {
            EXPECT_EQ(r.Error, loadpackageerrors::SUCCESS) << entry.path();
        }
        // Deleted whether the load worked or not, before the pool checks: anything the replayed
        // file left behind would show as a second chunk.
        delete r.MyPackage;
        EXPECT_EQ(Element::ms_pool.GetNbChunks(), 1u) << entry.path();     // the shared package's block only
        EXPECT_FALSE(Element::ms_pool.IsEnabled()) << entry.path();
    }
    delete shared.MyPackage;
}
} // namespace

TEST(TuffaFuzzReplay, SeedsLoad)
{
    ReplayFolder("seeds", true);
}

TEST(TuffaFuzzReplay, RegressionsLoadOrFailCleanly)
{
    ReplayFolder("regressions", false);
}

namespace
{
struct FPixmapFactory : FontFactory
{
    Font* MakeFont(const FontType& type) override { return type == FontType::PIXMAP ? new PixmapFont() : nullptr; }
};

void ReplayFonts(const char* sub, bool mustLoad)
{
    const std::filesystem::path folder = FuzzFolder(sub, "UiFont");
    ASSERT_FALSE(folder.empty()) << "no font fuzz folder " << sub;
    // World must be there before the font server, and the server is deleted below before World
    // goes.
    FTuffaWorld world;
    FontServer::CreateSingleton(new FPixmapFactory());
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.')
            continue;
        TestFileReader::ms_files["fonts/replay.tft"] = ReadFile(entry.path());
        RefPtr<Font> font = FontServer::S()->LoadAndRequestFont("replay", "fonts/replay.tft", FontType(FontType::PIXMAP), nullptr);
        if (mustLoad)
        {
            EXPECT_TRUE(font) << entry.path();
        }
        // The local reference has to go before the cleanup, or the font would still be in use when
        // the next file is loaded under the same name.
        font = nullptr;
        FontServer::S()->CleanupFonts();
    }
    FontServer::DeleteSingleton();
}
} // namespace

TEST(TuffaFuzzReplay, FontSeedsLoadAndRegressionsFailCleanly)
{
    ReplayFonts("seeds", true);
    ReplayFonts("regressions", false);
}
