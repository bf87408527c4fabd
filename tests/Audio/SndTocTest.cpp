// Master directory, language, TOC keys and file-name resolution.
#include "AudioTestHost.h"

// Builds a stored TOC block: 256 buckets, entries placed by their key.
static std::string TocBlock(const std::vector<std::pair<std::string, uint32_t>>& Files)
{
    std::vector<std::vector<std::pair<std::string, uint32_t>>> Buckets(256);
    // The key is used directly as an index, so every name given must have one. A name whose key is
    // -1 would fall outside the 256 buckets.
    for (const auto& File : Files)
        Buckets[SND_fn_lGenerateSndTocKey(File.first.c_str())].push_back(File);
    std::string Block;
    // Words are stored with the top byte first: 1 becomes 00 00 00 01.
    auto Word = [&Block](uint32_t V) {
        for (int Shift = 24; Shift >= 0; Shift -= 8)
            Block += (char)(V >> Shift);
    };
    for (const auto& Bucket : Buckets)
    {
        // Empty buckets write their zero count too, so a table without files is still 256 * 4 =
        // 1024 bytes.
        Word((uint32_t)Bucket.size());
        for (const auto& Entry : Bucket)
        {
            std::string Name = Entry.first;
            // Names fill a fixed 40-byte field and each entry takes 44 bytes. A 40-character name
            // leaves no room for a terminating zero.
            Name.resize(40, '\0');
            Block += Name;
            Word(Entry.second);
        }
    }
    return Block;
}

class SndTocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SND_fn_vInitThreadSnd();
        // Initialisation leaves both sections held by this thread, so they are released before any
        // other engine call.
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
        SND_fn_bInitSndToc();
        SND_fn_vSetMasterDirectory("/Sound/");
    }
    void TearDown() override
    {
        SND_fn_vDesInitSndToc();
        SND_fn_vDesInitSndData();
        SND_fn_vSetMasterDirectory("");
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
    void SetToc(const std::string& Block)
    {
        // The descriptor points into the caller's string, which is often a temporary. Tests look
        // names up after it has gone, so the engine must not need these bytes once the call
        // returns.
        const _tdstBinSndToc Toc = { (const uint8_t*)Block.data(), (uint32_t)Block.size() };
        SND_fn_vSetSndToc(&Toc);
    }
    std::string Resolve(const char* Name)
    {
        char Out[256];
        SND_fn_vResolveFileName(Name, Out, sizeof(Out));
        return Out;
    }
    FSndTestMemory Memory;
    FSndErrors Errors;
};

TEST_F(SndTocTest, MasterDirectoryNeedsItsSeparator)
{
    SND_fn_vSetMasterDirectory("Data\\Sound\\");
    EXPECT_STREQ(SND_fn_szGetMasterDirectory(), "Data/Sound/");
    SND_fn_vSetMasterDirectory("Data/Other");
    EXPECT_TRUE(Errors.Has("47: Error in SND_fn_vSetMasterDirectory : path string must include final \\ or /."));
    EXPECT_STREQ(SND_fn_szGetMasterDirectory(), "Data/Sound/");
    SND_fn_vSetMasterDirectory(nullptr);
    EXPECT_TRUE(Errors.Has("Game send us a NULL pointer string"));
    // These 301 characters end in a separator, so the path is accepted. It is then cut to 255
    // characters and loses that separator.
    const std::string Long = std::string(300, 'd') + "/";
    SND_fn_vSetMasterDirectory(Long.c_str());
    EXPECT_EQ(strlen(SND_fn_szGetMasterDirectory()), 255u);
}

TEST_F(SndTocTest, KeysFoldCaseAndRefuseHighCharacters)
{
    EXPECT_EQ(SND_fn_lGenerateSndTocKey("a"), SND_fn_lGenerateSndTocKey("A"));
    EXPECT_EQ(SND_fn_lGenerateSndTocKey("Bank_Level1.sb7"), SND_fn_lGenerateSndTocKey("BANK_level1.SB7"));
    // An empty name still has a key, 1. Only null and names with high characters give -1.
    EXPECT_EQ(SND_fn_lGenerateSndTocKey(""), 1);
    EXPECT_EQ(SND_fn_lGenerateSndTocKey(nullptr), -1);
    EXPECT_EQ(SND_fn_lGenerateSndTocKey("b\xE9.sb7"), -1);
    EXPECT_TRUE(Errors.Has("contains an invalid character for SNDTOC."));
    // "a": h2 = 'a' + 1 = 98: the key is the second lane alone.
    EXPECT_EQ(SND_fn_lGenerateSndTocKey("a"), 98);
    EXPECT_EQ(SND_fn_lGenerateSndTocKey("ab"), 0);          // T[98 ^ 'b'] = T[0]
    EXPECT_EQ(SND_fn_lGenerateSndTocKey("ac"), 61);         // T[98 ^ 'c'] = T[1]
}

TEST_F(SndTocTest, ListedFilesResolveWithoutLookingAtTheDisc)
{
    SND_fn_vSetCurrentLanguage("English");
    // The word stored with a name picks its directory: 1 puts Voices.sb7 under the current
    // language, 0 puts Music.sb7 directly under the master directory. The result keeps the
    // caller's spelling, not the table's.
    SetToc(TocBlock({ { "Voices.sb7", 1 }, { "Music.sb7", 0 } }));
    EXPECT_EQ(Resolve("voices.sb7"), "/Sound/English/voices.sb7");
    EXPECT_EQ(Resolve("Music.sb7"), "/Sound/Music.sb7");
    // With a table loaded, 3 means the name is not listed. Without a table the answer is 0, as the
    // tests of damaged blocks show.
    EXPECT_EQ(fn_eIsFileInTocAndLoc("Other.sb7"), 3);
    char Small[10];
    // The size includes the terminating zero, so ten bytes hold nine characters of the path.
    SND_fn_vResolveFileName("Music.sb7", Small, sizeof(Small));
    EXPECT_STREQ(Small, "/Sound/Mu");
}

TEST_F(SndTocTest, UnlistedFilesAreLookedForOnTheDisc)
{
    FSndDisc Disc;
    Disc.Write("Sound/French/Only.sb7", "x");
    Disc.Write("Sound/Both.sb7", "x");
    Disc.Write("Sound/French/Both.sb7", "x");
    SND_fn_vSetCurrentLanguage("French");
    SetToc(TocBlock({ { "Listed.sb7", 0 } }));
    EXPECT_EQ(Resolve("Only.sb7"), "/Sound/French/Only.sb7");
    // When both directories hold the file, the master directory wins over the language one.
    EXPECT_EQ(Resolve("Both.sb7"), "/Sound/Both.sb7");
    // A name found nowhere comes back unchanged, together with a report.
    EXPECT_EQ(Resolve("Nowhere.sb7"), "Nowhere.sb7");
    EXPECT_TRUE(Errors.Has("12: File Nowhere.sb7 cannot be found in any DataDirectory"));
    Errors.Clear();
    EXPECT_EQ(Resolve("\xE9.sb7"), "\xE9.sb7");           // no key: no TOC answer
    EXPECT_TRUE(Errors.Has("cannot be found in any DataDirectory"));

    char Out[256];
    Disc.Write("Sound/Game.sp7", "p");
    SND_fn_vResolveProjectFileName("Game.sp7", Out, sizeof(Out));
    EXPECT_STREQ(Out, "/Sound/Game.sp7");
    SND_fn_vResolveProjectFileName("../../etc/passwd", Out, sizeof(Out));   // the disc keeps its root
    EXPECT_STREQ(Out, "../../etc/passwd");
}

TEST_F(SndTocTest, LanguageComparesWithoutCase)
{
    SND_fn_vSetCurrentLanguage("English");
    // A language that differs only in case counts as the same one, so the first spelling stays.
    SND_fn_vSetCurrentLanguage("english");
    EXPECT_STREQ(SND_fn_csGetCurrentLangDirectory(), "English");
    SND_fn_vSetCurrentLanguage("German");
    EXPECT_STREQ(SND_fn_csGetCurrentLangDirectory(), "German");
}

TEST_F(SndTocTest, BlocksWithLyingCountsLoadNothing)
{
    std::string Block = TocBlock({ { "Music.sb7", 0 } });
    SetToc(Block);
    EXPECT_EQ(fn_eIsFileInTocAndLoc("Music.sb7"), 2);
    // The block is 1024 + 44 = 1068 bytes. The cuts leave nothing, less than one count word, half
    // the table, and all but the last byte. The answer 0 also shows that the table loaded before
    // is dropped.
    for (size_t Cut : { (size_t)0, (size_t)3, Block.size() / 2, Block.size() - 1 })
    {
        SetToc(Block.substr(0, Cut));
        EXPECT_EQ(fn_eIsFileInTocAndLoc("Music.sb7"), 0) << "cut at " << Cut;
    }
    std::string Lying = Block;
    Lying[0] = (char)0x7F;                                   // bucket 0 claims 2^31 entries
    SetToc(Lying);
    EXPECT_EQ(fn_eIsFileInTocAndLoc("Music.sb7"), 0);
    // A failed allocation ends like a damaged block: no table is loaded, not even the earlier one.
    FSndTestMemory::FailIn() = 0;
    SetToc(Block);
    EXPECT_EQ(fn_eIsFileInTocAndLoc("Music.sb7"), 0);
    std::string Unterminated = TocBlock({ { std::string(40, 'q'), 0 } });
    SetToc(Unterminated);
    EXPECT_EQ(fn_eIsFileInTocAndLoc(std::string(39, 'q').c_str()), 2);   // the field is cut to 39
}
