// Record files: written sorted and read back the same, line breaks of
// either kind, one record per identity, lines replaced and removed, saves
// that may not or cannot write, and file names that stay in their directory.
#include "ContentTestSupport.h"

class CacheFiles : public CacheWorld
{
protected:
    // Copies the lines into standard strings so that whole lists can be compared at once. A null
    // key asks for all kinds, and without AllowDuplicates only the first line of each identity is
    // returned.
    std::vector<std::string> Lines(FCacheFileManager& Files, const char* Key = nullptr, UBOOL AllowDuplicates = 0)
    {
        TArray<FString> Got;
        Files.GetCacheLines(Got, Key, AllowDuplicates);
        std::vector<std::string> Out;
        for (INT i = 0; i < Got.Num(); i++)
            Out.push_back(*Got(i));
        return Out;
    }
};

TEST_F(CacheFiles, AWrittenFileReadsBackTheSameSortedLines)
{
    {
        // The inner block ends this manager before the second one reads, so what that one sees can
        // only come from the disc.
        FCacheFileManager Files(CACHE_ReadExisting);
        // With a key the manager wraps the text itself, giving "Map=(MapName=b,X=1)". With a null
        // key the line must come complete. True means that a line was added, not replaced.
        EXPECT_TRUE(Files.AddCacheEntry("New.qcl", "Map", "MapName=b,X=1"));
        EXPECT_TRUE(Files.AddCacheEntry("new.QCL", nullptr, "Map=(MapName=C,X=2)"));
        EXPECT_TRUE(Files.AddCacheEntry("New.qcl", nullptr, "Game=(ClassName=G.G,A=1)"));
        EXPECT_TRUE(Files.AddCacheEntry("New.qcl", nullptr, "Weapon=(Only)"));
        ASSERT_EQ(Files.CacheFiles.Num(), 1) << "file names match without regard to case";
        Files.Close();
        // The order is by bytes, so capital C (67) comes before small b (98). Lines are joined by
        // a single line feed, with none after the last.
        EXPECT_EQ(Disc.Text("../System/New.qcl"),
                  "Game=(ClassName=G.G,A=1)\nMap=(MapName=C,X=2)\nMap=(MapName=b,X=1)\nWeapon=(Only)");
        EXPECT_STREQ(*(*Files.CacheFiles(0))(0), "Game=(ClassName=G.G,A=1)") << "memory is sorted too";
        EXPECT_EQ(Files.CacheFiles(0)->Dirty, 0);
    }
    FCacheFileManager Again(CACHE_ReadExisting);
    EXPECT_EQ(Again.LoadCacheFiles(), 1);
    EXPECT_EQ(Lines(Again), (std::vector<std::string>{ "Game=(ClassName=G.G,A=1)", "Map=(MapName=C,X=2)",
                                                        "Map=(MapName=b,X=1)", "Weapon=(Only)" }));
    // Kinds match without regard to case, although the sorting does distinguish it.
    EXPECT_EQ(Lines(Again, "map").size(), 2u);
}

TEST_F(CacheFiles, ALineEndsAtTheFirstCrOrLf)
{
    struct FCase { const char* Text; std::vector<std::string> Lines; };
    // A CR directly followed by LF is one break, and any other CR or LF is a break by itself. In
    // the fifth case the first CR ends "a" and the CR LF after it ends an empty line. A closing
    // break leaves an empty last line.
    const FCase Cases[] = {
        { "a\r\nb\r\nc", { "a", "b", "c" } },
        { "a\nb\nc", { "a", "b", "c" } },
        // LF lines before a later CR stay lines of their own.
        { "a\nb\rc", { "a", "b", "c" } },
        { "a\n", { "a", "" } },
        { "a\r\r\nb", { "a", "", "b" } },
        { "", { "" } },
    };
    for (const FCase& C : Cases)
    {
        TArray<FString> Got;
        SplitCacheLines(FString(C.Text), Got);
        std::vector<std::string> Out;
        for (INT i = 0; i < Got.Num(); i++)
            Out.push_back(*Got(i));
        EXPECT_EQ(Out, C.Lines) << C.Text;
    }
}

TEST_F(CacheFiles, TheFirstLineOfARecordWinsAndLinesWithoutACommaAlwaysCount)
{
    // DM-Up appears three times over two files, in different case and with different values, so
    // the result shows both which line wins and how names are compared.
    Put("../System/A.qcl", "Map=(MapName=DM-Up,X=1)\r\nMap=(MapName=dm-up,X=2)\r\nMutator=(ClassName=M.M)\r\nMutator=(ClassName=M.M)");
    Put("../System/B.qcl", "Map=(MapName=DM-Up,X=3)\nWeapon=(ClassName=W.W,Y=1)");
    Put("../System/Other.txt", "Map=(MapName=DM-Other,X=1)");
    FCacheFileManager Files(CACHE_ReadExisting);
    EXPECT_EQ(Files.Init(), 2);
    // A record's identity is its text up to the first comma, here "Map=(MapName=DM-Up", so only
    // X=1 from the first file remains. The Mutator lines have no comma and thus no identity, so
    // both stay.
    EXPECT_EQ(Lines(Files), (std::vector<std::string>{ "Map=(MapName=DM-Up,X=1)", "Mutator=(ClassName=M.M)",
                                                        "Mutator=(ClassName=M.M)", "Weapon=(ClassName=W.W,Y=1)" }));
    EXPECT_EQ(Lines(Files, "MAP", 1).size(), 3u);
    // A line that starts like a record replaces it in place.
    EXPECT_FALSE(Files.AddCacheEntry("B.qcl", nullptr, "WEAPON=(classname=W.W,Y=2)"));
    // The false result above means replaced, so the count stays at 2 and the new text, with its
    // own spelling, takes the old position.
    EXPECT_EQ(Files.CacheFiles(1)->Num(), 2);
    EXPECT_STREQ(*(*Files.CacheFiles(1))(1), "WEAPON=(classname=W.W,Y=2)");
    EXPECT_TRUE(Files.AddCacheEntry("A.qcl", nullptr, "Mutator=(ClassName=M.M)")) << "no identity, never replaced";
    EXPECT_EQ(Files.CacheFiles(0)->Num(), 5);
}

TEST_F(CacheFiles, RemovingTakesOneWholeLineAndAnEmptiedFileGoes)
{
    Put("../System/A.qcl", "Map=(MapName=DM-Up,X=1)\nMap=(MapName=DM-Two,X=1)");
    Put("../System/B.qcl", "Map=(MapName=DM-Up,X=1)");
    FCacheFileManager Files(CACHE_ReadExisting);
    Files.Init();
    // The whole line is compared, so one extra space is enough to miss. Letter case, as the next
    // call shows, does not matter.
    EXPECT_FALSE(Files.RemoveCacheEntry("Map=(MapName=DM-Up, X=1)"));
    EXPECT_TRUE(Files.RemoveCacheEntry("map=(mapname=dm-up,x=1)")) << "the last file's line goes first";
    // The emptied file leaves the disc and the manager's list at once, without waiting for Close.
    EXPECT_FALSE(Disc.Exists("../System/B.qcl"));
    ASSERT_EQ(Files.CacheFiles.Num(), 1);
    EXPECT_TRUE(Files.RemoveCacheEntry("Map=(MapName=DM-Up,X=1)"));
    EXPECT_EQ(Files.CacheFiles(0)->Num(), 1);
    Files.Close();
    EXPECT_EQ(Disc.Text("../System/A.qcl"), "Map=(MapName=DM-Two,X=1)");
}

TEST_F(CacheFiles, ASaveThatCannotWriteKeepsTheLinesDirty)
{
    Disc.FailWrites.insert("../System/New.qcl");
    // Both the final name and the temporary one refuse writes, so no way of saving the file is
    // left.
    Disc.FailWrites.insert("../System/New.qcl.tmp");
    FCacheFileManager Files(CACHE_ReadExisting);
    Files.AddCacheEntry("New.qcl", nullptr, "Map=(MapName=DM-A,X=1)");
    Files.Close();
    EXPECT_FALSE(Disc.Exists("../System/New.qcl"));
    EXPECT_EQ(Files.CacheFiles(0)->Dirty, 1) << "a failed write is tried again";
    Disc.FailWrites.clear();
    // Close kept the lines and their dirty mark after the failure, so calling it again is enough
    // to retry once writing works.
    Files.Close();
    EXPECT_EQ(Disc.Text("../System/New.qcl"), "Map=(MapName=DM-A,X=1)");
    EXPECT_EQ(Files.CacheFiles(0)->Dirty, 0);
}

TEST_F(CacheFiles, ExportFlagsDecideWhatMayBeWritten)
{
    Put("../System/Locked.qcl", "Map=(MapName=DM-Old,X=1)");
    Disc.ReadOnly.insert("../System/Locked.qcl");
    // A null Expected means that the file must not exist afterwards.
    struct FCase { DWORD Flags; const char* File; const char* Expected; };
    const FCase Cases[] = {
        { CACHE_ReadExisting, "Locked.qcl", "Map=(MapName=DM-Old,X=1)" },
        { CACHE_ReadExisting | CACHE_Overwrite, "Locked.qcl", "Map=(MapName=DM-New,X=1)\nMap=(MapName=DM-Old,X=1)" },
        // Without reading, the file starts empty and its save replaces it.
        { CACHE_Overwrite, "Locked.qcl", "Map=(MapName=DM-New,X=1)" },
        { CACHE_NoCreate, "Missing.qcl", nullptr },
        { 0, "Missing.qcl", "Map=(MapName=DM-New,X=1)" },
    };
    for (const FCase& C : Cases)
    {
        // Earlier cases may have rewritten the first file or created the second, so both are put
        // back before each run.
        Put("../System/Locked.qcl", "Map=(MapName=DM-Old,X=1)");
        Disc.Files.erase("../System/Missing.qcl");
        {
            // There is no call to Close here: the save happens when the manager goes out of scope,
            // and the disc is checked only after that.
            FCacheFileManager Files(C.Flags);
            Files.Init();
            Files.AddCacheEntry(C.File, nullptr, "Map=(MapName=DM-New,X=1)");
        }
        const std::string Name = std::string("../System/") + C.File;
        if (!C.Expected)
            EXPECT_FALSE(Disc.Exists(Name)) << C.Flags;
        else
            EXPECT_EQ(Disc.Text(Name), C.Expected) << C.Flags;
    }
}

TEST_F(CacheFiles, NamesStayBareAndPatternsBounded)
{
    struct FCase { const char* In; const char* Out; };
    // Only what follows the last slash, backslash or colon is kept, then cut at the first dot, so
    // Pack.age.q gives Pack and not Pack.age. A path that ends in a slash leaves an empty name
    // with just the extension.
    const FCase Cases[] = {
        { "DM-Gate.qt2", "DM-Gate.qcl" }, { "Pack.age.q", "Pack.qcl" }, { "../../etc/passwd", "passwd.qcl" },
        { "Maps/DM-Gate", "DM-Gate.qcl" }, { "..\\x.q", "x.qcl" }, { "C:evil", "evil.qcl" }, { "../", ".qcl" },
    };
    for (const FCase& C : Cases)
    {
        FString Out;
        CreateCacheFileName(FString(C.In), Out);
        EXPECT_STREQ(*Out, C.Out) << C.In;
    }
    // The extension comes from the first record path. Once the list is empty, as below, it falls
    // back to .qcl.
    GSys->CacheRecordPath(0) = "../Records/*.rec";
    FString Out;
    CreateCacheFileName(FString("A.b"), Out);
    EXPECT_STREQ(*Out, "A.rec");
    GSys->CacheRecordPath.Empty();
    CreateCacheFileName(FString("A"), Out);
    EXPECT_STREQ(*Out, "A.qcl");

    Put("../Maps/DM-UP.QT2");
    Put("../Maps/DM-low.qt2");
    Put("../Maps/DM-low.qt2.bak");
    EXPECT_EQ(FindCacheFiles(FString("../Maps/*.qt2")).Num(), 2) << "the disc knows no letter case";
    // Script packages listed as ".q" are stored in their console form ".qgx".
    Put("../System/GameContent.qgx");
    // The platform is a global that selects the extension looked for, so it is kept here and
    // restored after both settings are tried.
    const INT Platform = GPlatform;
    GPlatform = 1;
    EXPECT_EQ(FindCacheFiles(FString("../System/*.q")).Num(), 1) << "the console form of a script package";
    GPlatform = 0;
    EXPECT_EQ(FindCacheFiles(FString("../System/*.q")).Num(), 0);
    GPlatform = Platform;
    // The pattern is 309 characters long. It must come back as no files found, not as a fault.
    const FString Long = FString("../") + FString(std::string(300, 'd').c_str()) + "/*.qt2";
    EXPECT_EQ(FindCacheFiles(Long).Num(), 0);
    // The list was emptied above, so these three paths get the indices 0, 1 and 2. The first is
    // 250 characters plus 5, which makes 255, and it matches nothing.
    GSys->CacheRecordPath.AddItem(Long.Left(250) + "*.qcl");
    GSys->CacheRecordPath.AddItem(FString("../System/"));
    GSys->CacheRecordPath.AddItem(FString("../System/*.qcl"));
    Put("../System/Kept.qcl", "Map=(MapName=DM-A,X=1)");
    FCacheFileManager Files(CACHE_ReadExisting);
    EXPECT_EQ(Files.Init(), 1) << "a record path without a wildcard is passed over";
    // The index is the position in the list of record paths. It counts the two paths that gave no
    // file, so it is 2 even though this is the first file found.
    EXPECT_EQ(Files.CacheFiles(0)->PathsIndex, 2);
}
