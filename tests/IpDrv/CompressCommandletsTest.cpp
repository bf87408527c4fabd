// The compress commandlets: ".qz2" copies of every file a wildcard matches,
// restored byte for byte, their reports, and the fatal errors of bad names
// and bad chunks.
#include <optional>
#include <random>

#include "IpDrvTestSupport.h"
#include "MemoryCopyManager.h"

namespace
{
    // Lists a folder's files by a "<dir>/<wildcard>" pattern.
    class FCompressDisc : public FMemoryCopyManager
    {
    public:
        // The attribute arguments are ignored; the pattern alone decides what is listed.
        TArray<FString> FindFiles(const char* Pattern, INT, INT) override { return Files.ListFolder(Pattern); }
    };
}

class CompressCommandlets : public IpDrvWorld
{
protected:
    void SetUp() override
    {
        // The base set-up runs with the original file manager; only then is the in-memory disc put
        // in its place. TearDown undoes this in reverse, so the base never cleans up through a
        // disc that belongs to this fixture.
        IpDrvWorld::SetUp();
        SavedFiles = GFileManager;
        GFileManager = &Disc;
        // The capture lives in an optional so that it starts here and ends in TearDown, not with
        // the fixture object's own lifetime.
        Warn.emplace();
    }
    void TearDown() override
    {
        Warn.reset();
        GFileManager = SavedFiles;
        IpDrvWorld::TearDown();
    }
    template<class T> INT Run(const char* Parms)
    {
        T* const Commandlet = (T*)UObject::StaticConstructObject(T::StaticClass(), UObject::GetTransientPackage(),
                                                                 NAME_None, 0, nullptr, GError);
        return Commandlet->Main(Parms);
    }
    // Runs the body with fatal errors trapped as exceptions and returns the message. An empty
    // string means that nothing fatal was raised.
    std::string FatalOf(const std::function<void()>& Body)
    {
        FErrorTrap Trap;
        try
        {
            Body();
        }
        catch (const FTestFatalError& Error)
        {
            return Error.what();
        }
        return "";
    }

    FCompressDisc               Disc;
    std::optional<FWarnCapture> Warn;
    FFileManager*               SavedFiles = nullptr;
};

TEST_F(CompressCommandlets, CompressedCopiesComeBackByteForByte)
{
    // The fixed seed makes the noise the same on every run. Random bytes hardly compress, while
    // the run of 'z' compresses well. With at most 32768 plain bytes in a chunk, 70000 bytes need
    // at least three chunks and 100000 at least four.
    std::mt19937 Random(7);
    std::string Noise(100000, 0);
    for (char& C : Noise)
        C = (char)(Random() & 0xFF);
    Disc.Files.Files["a/b1.x"] = std::string(70000, 'z');
    Disc.Files.Files["a/b2.x"] = Noise;
    Disc.Files.Files["a/c.x"] = "other";
    EXPECT_EQ(Run<UCompressCommandlet>("-quiet a/b*.x"), 0);
    EXPECT_TRUE(Disc.Files.Files.count("a/b1.x.qz2"));
    EXPECT_TRUE(Disc.Files.Files.count("a/b2.x.qz2"));
    EXPECT_FALSE(Disc.Files.Files.count("a/c.x.qz2"));
    ASSERT_EQ(Warn->Num(), 2u);
    // Only the start of the line is compared, because the percentage depends on the compressor.
    EXPECT_EQ(Warn->Lines[0].Text.rfind("Compressed a/b1.x -> a/b1.x.qz2 (", 0), 0u) << Warn->Lines[0].Text;

    for (const char* Name : { "a/b1.x", "a/b2.x" })
    {
        const std::string Original = Disc.Files.Files[Name];
        // The original must go first, or the comparison below would pass without any
        // decompression. The upper-case suffix shows that its case does not matter.
        Disc.Files.Files.erase(Name);
        EXPECT_EQ(Run<UDecompressCommandlet>((std::string(Name) + ".QZ2").c_str()), 0);
        EXPECT_EQ(Disc.Files.Files[Name], Original) << Name;
    }
    EXPECT_EQ(Warn->Lines.back().Text, "Decompressed a/b2.x.QZ2 -> a/b2.x");

    // An empty file has no chunks and reports 0%.
    Disc.Files.Files["e.x"] = "";
    Run<UCompressCommandlet>("e.x");
    EXPECT_EQ(Warn->Lines.back().Text, "Compressed e.x -> e.x.qz2 (0%)");
}

TEST_F(CompressCommandlets, BadNamesAndChunksAreFatal)
{
    EXPECT_EQ(FatalOf([&] { Run<UCompressCommandlet>(""); }), "Source file(s) not specified");
    EXPECT_EQ(FatalOf([&] { Run<UCompressCommandlet>("none*.x"); }), "Source none*.x not found");
    EXPECT_EQ(FatalOf([&] { Run<UDecompressCommandlet>(""); }), "Compressed file not specified");
    EXPECT_EQ(FatalOf([&] { Run<UDecompressCommandlet>("a.zip"); }), "Compressed files must end in .qz2");
    EXPECT_EQ(FatalOf([&] { Run<UDecompressCommandlet>("gone.qz2"); }), "Error occurred opening gone.qz2");

    // A chunk that claims more than 32768 plain bytes.
    std::string Chunk;
    // Builds the chunk header as two little-endian integers: 8 for the packed size, matching the
    // eight bytes appended below, and 32769 for the plain size, one over the limit. The latter is
    // stored as 01 80 00 00.
    for (INT Value : { 8, 32769 })
        for (INT Shift = 0; Shift < 32; Shift += 8)
            Chunk.push_back((char)((Value >> Shift) & 0xFF));
    Chunk.append(8, 'x');
    Disc.Files.Files["big.qz2"] = Chunk;
    EXPECT_EQ(FatalOf([&] { Run<UDecompressCommandlet>("big.qz2"); }), "Error occurred decompressing big");
    EXPECT_FALSE(Disc.Files.Files.count("big")) << "the partial copy is deleted";
    // Called directly, Copy reports the bad chunk through its return code.
    EXPECT_EQ(Disc.Copy("big", "big", 1, 1, 0, 2, nullptr), (DWORD)COPY_Decompress);
}
