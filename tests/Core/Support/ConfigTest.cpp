/*
 * Checks ini parsing and writing on FConfigFile alone, then the cache that keeps such files by
 * name. Text goes in through ReadFromString, Read or Combine and is compared in its written form,
 * which shows sections, pairs and order at once. Tests that need files make an FIniTestScope,
 * whose Disk holds file contents by name and whose Cache works on that disk, with Sys.ini and
 * Usr.ini as the system and user files. In the cache a file is loaded on first use, a change marks
 * it Dirty, and Flush or Exit writes the dirty ones. Many tests therefore look at both the Dirty
 * flag and the disk.
 */
#include <gtest/gtest.h>
#include <string>

#include "Core.h"
#include "IniTestFiles.h"
#include "ErrorTrap.h"

namespace
{

// Goes through WriteToString, which gives the text whether or not the file is Dirty and needs no
// disk. The std::string result makes the comparisons compare text, not pointers.
std::string Written(const FConfigFile& File)
{
    FString Text;
    File.WriteToString(Text);
    return *Text;
}

std::string ParsedAndWritten(const char* Text)
{
    FConfigFile File;
    File.ReadFromString(FString(Text));
    return Written(File);
}

}  // namespace

/*-----------------------------------------------------------------------------
    The text grammar and the written form.
-----------------------------------------------------------------------------*/

TEST(ConfigFile, GrammarCases)
{
    struct FCase { const char* Text; const char* Written; };
    // In the written form each pair ends with "\n" and each section with one more, so "[S]\nC=3"
    // comes back as "[S]\nC=3\n\n". A section without pairs is still written, as its header and a
    // blank line.
    static const FCase Cases[] = {
        // Headers that differ in case share the first spelling; pairs keep file order.
        { "[Engine.Engine]\r\nA=1\r\n[Other]\nX=0\n[ENGINE.ENGINE]\nB=2\n",
          "[Engine.Engine]\nA=1\nB=2\n\n[Other]\nX=0\n\n" },
        // Spaces around the key stay; trailing spaces of the value go, leading ones stay.
        { "[S]\nName = Value  ", "[S]\nName = Value\n\n" },
        // Only trailing spaces go, not tabs.
        { "[S]\nK=v\t \n", "[S]\nK=v\t\n\n" },
        // Outer quotes go, inner ones stay; a lone quote is empty; one-sided quotes stay.
        { "[S]\nA=\"A \"B\" C\"\nB=\"\nC=\"abc\nD=abc\"\nE=\"\"\n",
          "[S]\nA=A \"B\" C\nB=\nC=\"abc\nD=abc\"\nE=\n\n" },
        // A header with a trailing space is no header; having no "=" it is ignored.
        { "[S] \nA=1\n", "" },
        // Lines before the first header are ignored.
        { "A=1\nB\n[S]\nC=3", "[S]\nC=3\n\n" },
        // No comment syntax: ";" and "#" lines are keys when they hold "=".
        { "[S]\n; note\n;K=v\n#H=1\n", "[S]\n;K=v\n#H=1\n\n" },
        // Every line end form; empty key; line without "=" dropped; repeated keys kept.
        { "[S]\rK=1\r\rK=2\n\r\n=e\nnoequals\n", "[S]\nK=1\nK=2\n=e\n\n" },
        // An empty section name, and an empty section.
        { "[]\nK=v\n[Empty]\n", "[]\nK=v\n\n[Empty]\n\n" },
        // Only the first "=" cuts; a lone "[" or "]" line is a key line without "=".
        { "[S]\nK=a=b\n[\n]\n", "[S]\nK=a=b\n\n" },
        { "", "" },
        { "\r\n\r\n", "" },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(ParsedAndWritten(C.Text), C.Written) << C.Text;
}

TEST(ConfigFile, LookupSeesLastPairAndReadReplacesContents)
{
    FConfigFile File;
    // K and k are one key with two pairs. A lookup gives the later one, "2", though both stay in
    // the file.
    File.ReadFromString(FString("[S]\nK=1\nk=2\n"));
    ASSERT_NE(File.Find(FString("s")), nullptr);
    EXPECT_STREQ(**File.Find(FString("s"))->Find(FString("K")), "2");

    // A second read starts afresh: section S is gone instead of being merged with T.
    File.ReadFromString(FString("[T]\nX=1\n"));
    EXPECT_EQ(File.Find(FString("S")), nullptr);
    EXPECT_EQ(File.Num(), 1);
}

TEST(ConfigFile, QuotesFlagWrapsEveryValue)
{
    FConfigFile File;
    File.ReadFromString(FString("[S]\nA=1\nB=\n"));
    // The flag is set after parsing, so it acts on writing only. An empty value gets its pair of
    // quotes too.
    File.Quotes = 1;
    EXPECT_EQ(Written(File), "[S]\nA=\"1\"\nB=\"\"\n\n");

    FConfigFile Copy;
    // Assignment has to carry the flag along with the sections, or the copy would write different
    // text.
    Copy = File;
    EXPECT_EQ(Copy.Quotes, 1u);
    EXPECT_EQ(Written(Copy), Written(File));
}

TEST(ConfigFile, CombineCommands)
{
    struct FCase { const char* Base; const char* Extra; const char* Written; };
    // In the first case K=9 replaces K=2, the last pair of its key, while K=1 stays. The second
    // "+P=x" finds the pair already there, so P is added once, after the K pairs.
    static const FCase Cases[] = {
        // "+" twice adds one pair; a plain line replaces the last pair of its key.
        { "[S]\nK=1\nK=2\n", "[S]\n+P=x\n+P=x\nK=9\n", "[S]\nK=1\nK=9\nP=x\n\n" },
        // "-" removes every pair of that key and value, in any letter case.
        { "[S]\nP=x\nP=X\nP=y\n", "[s]\n-p=X\n", "[S]\nP=y\n\n" },
        // "+" of a pair already there in other case adds nothing; "-" of a missing pair does nothing.
        { "[S]\nP=Abc\n", "[S]\n+p=aBC\n-Q=1\n", "[S]\nP=Abc\n\n" },
        // A plain line for an absent key adds it; a new section goes to the end.
        { "[S]\nA=1\n", "[S]\nB=2\n[T]\n+C=3\n", "[S]\nA=1\nB=2\n\n[T]\nC=3\n\n" },
        // The prefix is dropped from the key only in Combine; other first characters stay.
        { "[S]\n", "[S]\n;X=1\n+=e\n", "[S]\n;X=1\n=e\n\n" },
    };
    for (const FCase& C : Cases)
    {
        FIniTestScope Scope;
        // Combine takes a file name, so the extra text goes through the scope's disk, while the
        // base is parsed directly.
        Scope.Disk.Files["extra.ini"] = C.Extra;
        FConfigFile File;
        File.ReadFromString(FString(C.Base));
        File.Combine("extra.ini");
        EXPECT_EQ(Written(File), C.Written) << C.Extra;
        // Combining does not count as a change to save: a Write straight after it would find the
        // file clean.
        EXPECT_EQ(File.Dirty, 0u);
    }
}

TEST(ConfigFile, ReadAndCombineOfMissingFiles)
{
    FIniTestScope Scope;
    FConfigFile File;
    File.ReadFromString(FString("[S]\nK=1\n"));
    // A missing file is nothing to combine, so the contents stay. Read of a missing file, below,
    // drops them.
    File.Combine("missing.ini");
    EXPECT_EQ(Written(File), "[S]\nK=1\n\n");

    File.Read("missing.ini");
    EXPECT_EQ(File.Num(), 0);
}

TEST(ConfigFile, ReadsUtf16TextWithByteOrderMark)
{
    FIniTestScope Scope;
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The value is the one character 0x263A, low byte first; it does not fit in a byte and is
    // expected to come back as 0x7F.
    Scope.Disk.Files["le.ini"] = std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\x3A\x26", 16);
    // The same layout with the high byte first, and a value that fits in one byte.
    Scope.Disk.Files["be.ini"] = std::string("\xFE\xFF\0[\0S\0]\0\n\0K\0=\0v", 16);
    for (const char* Name : { "le.ini", "be.ini" })
    {
        FConfigFile File;
        File.Read(Name);
        EXPECT_EQ(Written(File), Name[0] == 'l' ? "[S]\nK=\x7F\n\n" : "[S]\nK=v\n\n") << Name;
    }
}

// An ini file is text: its first zero byte or control character is told
// with the file's name, for Read and Combine alike; tabs and line ends are text.
TEST(ConfigFile, DamagedTextIsToldWithTheFilesName)
{
    FIniTestScope Scope;
    struct FCase { const char* Name; std::string Bytes; const char* Told; };
    // Offsets count from 0 in the raw bytes. "[S]\n" takes 0 to 3 and "K=" 4 and 5, so the value
    // starts at 6: the control byte is at 6, and the zero byte after "1" at 7. The 0x9A after the
    // control byte is not told, as only the first such byte is.
    const FCase Cases[] = {
        { "clean.ini", "[S]\r\nK=a\tb\r\n", nullptr },
        { "zero.ini", std::string("[S]\nK=1\0\n[T]\nL=2\n", 15),
          "Ini file zero.ini is damaged: a zero byte at offset 7 ends its text, and nothing after it is read" },
        { "control.ini", "[S]\nK=\x01\x9A\n", "Ini file control.ini is damaged: the byte 0x01 at offset 6 is not text" },
    };
    for (const FCase& C : Cases)
    {
        Scope.Disk.Files[C.Name] = C.Bytes;
        for (const UBOOL bCombine : { 0, 1 })
        {
            // A new capture for each run keeps the warnings of Read from satisfying the check for
            // Combine.
            FWarnCapture Warnings;
            FConfigFile File;
            if (bCombine)
                File.Combine(C.Name);
            else
                File.Read(C.Name);
            // Damaged text must give the expected message among the warnings; the clean file must
            // give no warning whatever.
            if (C.Told)
                EXPECT_TRUE(Warnings.Contains(C.Told)) << C.Name << ": " << Warnings.Joined();
            else
                EXPECT_EQ(Warnings.Joined(), "") << C.Name;
        }
    }
}

TEST(ConfigFile, WriteOnlyWhenDirtyAndAllowed)
{
    FIniTestScope Scope;
    FConfigFile File;
    File.ReadFromString(FString("[S]\nK=1\n"));

    // True means that nothing went wrong, not that a file was written: a clean file reports
    // success and leaves the disk alone.
    EXPECT_TRUE(File.Write("a.ini"));               // clean: nothing to do
    EXPECT_FALSE(Scope.Disk.Exists("a.ini"));

    // NoSave wins over Dirty but does not clear it. That is why the write after NoSave = 0 goes
    // through without setting Dirty again.
    File.Dirty = File.NoSave = 1;
    EXPECT_TRUE(File.Write("a.ini"));               // never saved
    EXPECT_FALSE(Scope.Disk.Exists("a.ini"));

    File.NoSave = 0;
    EXPECT_TRUE(File.Write("a.ini"));
    EXPECT_EQ(Scope.Disk.Text("a.ini"), "[S]\nK=1\n\n");
    EXPECT_EQ(File.Dirty, 0u);

    FConfigFile Empty;
    // Reading a file that does not exist leaves no sections, and a file without sections has no
    // text to write.
    Empty.Read("none.ini");
    Empty.Dirty = 1;
    EXPECT_FALSE(Empty.Write("none.ini"));          // no sections: no text, no file
    EXPECT_FALSE(Scope.Disk.Exists("none.ini"));
}

TEST(ConfigFile, FailedWriteStaysDirtyAndIsRetried)
{
    FIniTestScope Scope;
    FConfigFile File;
    File.ReadFromString(FString("[S]\nK=1\n"));
    File.Dirty = 1;
    // FailWrites and FullWrites are two separate ways for the test disk to fail a write. Both must
    // return false and keep Dirty.
    Scope.Disk.FailWrites.insert("locked.ini");

    EXPECT_FALSE(File.Write("locked.ini"));
    EXPECT_EQ(File.Dirty, 1u);

    Scope.Disk.FailWrites.clear();
    Scope.Disk.FullWrites.insert("locked.ini");
    EXPECT_FALSE(File.Write("locked.ini"));
    EXPECT_EQ(File.Dirty, 1u);

    Scope.Disk.FullWrites.clear();
    // The result alone would not prove the retry, since a clean file also returns true. The disk
    // text below shows that the write took place.
    EXPECT_TRUE(File.Write("locked.ini"));
    EXPECT_EQ(File.Dirty, 0u);
    EXPECT_EQ(Scope.Disk.Text("locked.ini"), "[S]\nK=1\n\n");
}

TEST(ConfigFile, ReadsWhatItWrites)
{
    FIniTestScope Scope;
    // The text is already in written form, so it must come back byte for byte. The key keeps its
    // trailing space, the value its leading one, and "q"x keeps its quotes because they do not
    // enclose the whole value.
    const char* Text = "[A]\nKey = spaced\nK=\"q\"x\n;c=1\n\n[B]\n\n";
    Scope.Disk.Files["in.ini"] = Text;
    FConfigFile File;
    File.Read("in.ini");
    // Set by hand, because a file just read is clean and Write would do nothing.
    File.Dirty = 1;
    ASSERT_TRUE(File.Write("out.ini"));
    EXPECT_EQ(Scope.Disk.Text("out.ini"), Text);
}

/*-----------------------------------------------------------------------------
    The cache: names.
-----------------------------------------------------------------------------*/

TEST(ConfigCache, NameResolution)
{
    struct FCase { const char* Name; const char* Cached; };
    // A null name means the system file, and System and User stand for the two main files in any
    // letter case, with or without ".ini". Other names get ".ini" unless they have at least five
    // characters and a dot fourth or fifth from the end: "a.abcd" is kept, while "ab.cdefg" has
    // its dot sixth from the end.
    static const FCase Cases[] = {
        { nullptr,      "Sys.ini" },
        { "System",     "Sys.ini" },
        { "system.INI", "Sys.ini" },
        { "User",       "Usr.ini" },
        { "USER.ini",   "Usr.ini" },
        { "abc",        "abc.ini" },
        { "Core.int",   "Core.int" },       // three-letter extension kept
        { "a.abcd",     "a.abcd" },         // four-letter extension kept
        { "ab.c",       "ab.c.ini" },       // shorter than 5 characters
        { "ab.cdefg",   "ab.cdefg.ini" },
        { "Sys",        "Sys.ini" },
    };
    for (const FCase& C : Cases)
    {
        FIniTestScope Scope;
        Scope.Cache->SetString("S", "K", "V", C.Name);
        // Flushing puts the cached file on the disk, where its name shows how the name given was
        // resolved. The count of one file rules out a second entry under the unresolved name.
        Scope.Cache->Flush(0);
        EXPECT_TRUE(Scope.Disk.Exists(C.Cached)) << (C.Name ? C.Name : "(null)");
        EXPECT_EQ(Scope.Disk.Files.size(), 1u) << (C.Name ? C.Name : "(null)");
    }
}

TEST(ConfigCache, OverlongFileNamesAreRefused)
{
    FIniTestScope Scope;
    const std::string Long(300, 'x');
    Scope.Cache->SetString("S", "K", "V", Long.c_str());
    EXPECT_EQ(Scope.Cache->Num(), 0);
    // The second argument asks Find to create the file if it is missing; an overlong name is
    // refused even then.
    EXPECT_EQ(Scope.Cache->Find(Long.c_str(), 1), nullptr);
    char Value[8] = "keep";
    EXPECT_FALSE(Scope.Cache->GetString("S", "K", Value, ARRAY_COUNT(Value), Long.c_str()));
    TArray<FString> Names;
    EXPECT_FALSE(Scope.Cache->GetSectionNames(Names, Long.c_str()));

    const std::string Fits(251, 'y');               // 251 + ".ini" = 255
    Scope.Cache->SetString("S", "K", "V", Fits.c_str());
    EXPECT_EQ(Scope.Cache->Num(), 1);
}

/*-----------------------------------------------------------------------------
    The cache: reading values.
-----------------------------------------------------------------------------*/

TEST(ConfigCache, GetOperationsAndMissingValues)
{
    FIniTestScope Scope;
    // Nothing is loaded yet; the first Get below brings the file into the cache.
    Scope.Disk.Files["Sys.ini"] = "[S]\nI=42\nF=2.5\nStr=hello world\nI=7\n";

    INT I = -1;
    EXPECT_TRUE(Scope.Cache->GetInt("S", "I", I));
    EXPECT_EQ(I, 7);                                // the pair added last
    FLOAT F = 0;
    EXPECT_TRUE(Scope.Cache->GetFloat("S", "F", F, "System"));
    EXPECT_FLOAT_EQ(F, 2.5f);

    // Six characters hold "hello" and the final zero. The value is cut to fit, and the call still
    // returns true.
    char Small[6];
    EXPECT_TRUE(Scope.Cache->GetString("S", "Str", Small, ARRAY_COUNT(Small)));
    EXPECT_STREQ(Small, "hello");
    FString Str("old");
    EXPECT_TRUE(Scope.Cache->GetString("S", "Str", Str));
    EXPECT_STREQ(*Str, "hello world");
    EXPECT_STREQ(Scope.Cache->GetStr("S", "Str"), "hello world");

    // Missing key, section or file: false, integers untouched, text emptied.
    INT Untouched = 99;
    EXPECT_FALSE(Scope.Cache->GetInt("S", "Nope", Untouched));
    EXPECT_FALSE(Scope.Cache->GetInt("Nope", "I", Untouched));
    EXPECT_FALSE(Scope.Cache->GetInt("S", "I", Untouched, "nofile"));
    EXPECT_EQ(Untouched, 99);
    // Str still holds "hello world" here, so the empty text afterwards shows that a failed get
    // clears it.
    EXPECT_FALSE(Scope.Cache->GetString("S", "Nope", Str));
    EXPECT_STREQ(*Str, "");
    EXPECT_FALSE(Scope.Cache->GetString("S", "Nope", Small, ARRAY_COUNT(Small)));
    EXPECT_STREQ(Small, "");
    EXPECT_STREQ(Scope.Cache->GetStr("S", "Nope"), "");

    // Gets never create files; an existing one is loaded without creation.
    EXPECT_EQ(Scope.Cache->Find("nofile", 0), nullptr);
    // Only Sys.ini is cached, so the failed lookups of "nofile" left no empty entry behind.
    EXPECT_EQ(Scope.Cache->Num(), 1);
    EXPECT_FALSE(Scope.Disk.Exists("nofile.ini"));
}

TEST(ConfigCache, GetBoolReadsTrueAndOne)
{
    struct FCase { const char* Text; UBOOL Value; };
    // "01" counts as true and "2" as false, so a number has to equal 1; being non-zero is not
    // enough. Words other than "true" are false.
    static const FCase Cases[] = {
        { "True", 1 }, { "TRUE", 1 }, { "true", 1 }, { "1", 1 }, { "01", 1 },
        { "False", 0 }, { "0", 0 }, { "2", 0 }, { "yes", 0 }, { "On", 0 }, { "", 0 },
    };
    for (const FCase& C : Cases)
    {
        FIniTestScope Scope;
        Scope.Disk.Files["Sys.ini"] = std::string("[S]\nB=") + C.Text + "\n";
        // 7 is neither result, so a value of 0 or 1 afterwards must have been stored by the call.
        UBOOL Value = 7;
        // The return value says that the key was found, not what it holds: it is true for "False"
        // and for an empty value too.
        EXPECT_TRUE(Scope.Cache->GetBool("S", "B", Value));
        EXPECT_EQ(Value, C.Value) << C.Text;
    }
    FIniTestScope Scope;
    UBOOL Value = 7;
    EXPECT_FALSE(Scope.Cache->GetBool("S", "B", Value));
    EXPECT_EQ(Value, 7u);
}

TEST(ConfigCache, GetSectionFitsWholeEntriesOnly)
{
    FIniTestScope Scope;
    Scope.Disk.Files["Sys.ini"] = "[S]\nA=1\nBB=22\nC=3\n[E]\n";

    char Buffer[32];
    // The filler shows how far GetSection writes. The three entries take 4 + 6 + 4 bytes and the
    // final zero makes 15, so the byte at index 15 must still be '#'.
    std::memset(Buffer, '#', sizeof(Buffer));
    ASSERT_TRUE(Scope.Cache->GetSection("S", Buffer, ARRAY_COUNT(Buffer)));
    EXPECT_EQ(std::string(Buffer, 16), std::string("A=1\0BB=22\0C=3\0\0#", 16));

    // "A=1\0" (4) and "BB=22\0" (6) plus the final zero need 11; "C=3\0" would need 15.
    for (INT Size : { 11, 12, 14 })
    {
        std::memset(Buffer, '#', sizeof(Buffer));
        ASSERT_TRUE(Scope.Cache->GetSection("S", Buffer, Size));
        EXPECT_EQ(std::string(Buffer, 11), std::string("A=1\0BB=22\0\0", 11)) << Size;
        // Buffer[Size] is the first byte beyond the size the call was told, so it must never
        // change.
        EXPECT_EQ(Buffer[Size], '#') << Size;
    }
    std::memset(Buffer, '#', sizeof(Buffer));
    // "A=1\0" alone fills all 4 bytes and leaves no room for the final zero, so only that zero is
    // written.
    ASSERT_TRUE(Scope.Cache->GetSection("S", Buffer, 4));   // no entry fits
    EXPECT_EQ(Buffer[0], 0);
    EXPECT_EQ(Buffer[1], '#');

    // An empty section is found and gives empty text; a missing one gives the same text but
    // returns false.
    ASSERT_TRUE(Scope.Cache->GetSection("E", Buffer, ARRAY_COUNT(Buffer)));
    EXPECT_EQ(Buffer[0], 0);
    EXPECT_FALSE(Scope.Cache->GetSection("Missing", Buffer, ARRAY_COUNT(Buffer)));
    EXPECT_EQ(Buffer[0], 0);
}

TEST(ConfigCache, SectionNamesAndPrivateAccess)
{
    FIniTestScope Scope;
    Scope.Disk.Files["Usr.ini"] = "[B]\n[A]\nK=1\n";
    TArray<FString> Names;
    // The old entry shows that the list is replaced, not appended to. A failed call, further down,
    // empties it as well.
    Names.AddItem(FString("stale"));
    ASSERT_TRUE(Scope.Cache->GetSectionNames(Names, "user"));
    ASSERT_EQ(Names.Num(), 2);
    // The names come in file order, not sorted.
    EXPECT_STREQ(*Names(0), "B");
    EXPECT_STREQ(*Names(1), "A");
    EXPECT_FALSE(Scope.Cache->GetSectionNames(Names, "System"));
    EXPECT_EQ(Names.Num(), 0);

    FConfigFile* File = Scope.Cache->Find("User", 0);
    ASSERT_NE(File, nullptr);
    // The second argument asks for a missing section to be created, the third promises read-only
    // access. Without that promise the file turns Dirty as soon as the section is handed out,
    // since the caller may change it through the pointer.
    EXPECT_NE(Scope.Cache->GetSectionPrivate("A", 0, 1, "User"), nullptr);
    EXPECT_EQ(File->Dirty, 0u);                     // read-only access keeps it clean
    // Nothing was found and nothing may be created, so the file stays clean although write access
    // was asked for.
    EXPECT_EQ(Scope.Cache->GetSectionPrivate("New", 0, 0, "User"), nullptr);
    EXPECT_EQ(File->Dirty, 0u);
    EXPECT_NE(Scope.Cache->GetSectionPrivate("A", 0, 0, "User"), nullptr);
    EXPECT_EQ(File->Dirty, 1u);
    // The new section joins B and A, which makes three.
    EXPECT_NE(Scope.Cache->GetSectionPrivate("New", 1, 1, "User"), nullptr);
    EXPECT_EQ(File->Num(), 3);
    EXPECT_EQ(Scope.Cache->GetSectionPrivate("A", 0, 0, "absent"), nullptr);
}

/*-----------------------------------------------------------------------------
    The cache: changing values and writing back.
-----------------------------------------------------------------------------*/

TEST(ConfigCache, SetStringUniqueAndRepeatedKeys)
{
    FIniTestScope Scope;
    Scope.Disk.Files["Sys.ini"] = "[S]\nK=Value\n";
    // Null names the system file. The pointer is used until the end of the test, which works
    // because Flush(0) writes files without dropping them from the cache.
    FConfigFile* File = Scope.Cache->Find(nullptr, 0);
    ASSERT_NE(File, nullptr);

    Scope.Cache->SetString("S", "k", "VALUE", nullptr, 1);
    EXPECT_EQ(File->Dirty, 0u);                     // equal but for case: unchanged, clean
    EXPECT_STREQ(Scope.Cache->GetStr("S", "K"), "Value");

    Scope.Cache->SetString("S", "K", "Other", nullptr, 1);
    EXPECT_EQ(File->Dirty, 1u);
    // With the last argument 0 a second K pair is added; with 1, as above, the present one is
    // replaced.
    Scope.Cache->SetString("S", "K", "Second", nullptr, 0);
    Scope.Cache->SetBool("S", "B", 1);
    Scope.Cache->SetInt("S", "I", -12);
    Scope.Cache->SetFloat("S", "F", 1.5f);
    // The second SetBool replaces the first, and the pair keeps its place: B=False is written
    // before I, although it was set after F.
    Scope.Cache->SetBool("S", "B", 0);
    Scope.Cache->Flush(0);
    EXPECT_EQ(Scope.Disk.Text("Sys.ini"), "[S]\nK=Other\nK=Second\nB=False\nI=-12\nF=1.500000\n\n");
    EXPECT_EQ(File->Dirty, 0u);
}

TEST(ConfigCache, SetOnMissingFileCreatesItAndFlushWritesIt)
{
    FIniTestScope Scope;
    Scope.Cache->SetString("S", "K", "V", "New");
    // The file exists only in the cache until it is flushed.
    EXPECT_FALSE(Scope.Disk.Exists("New.ini"));
    Scope.Cache->Flush(0, "New.ini");
    EXPECT_EQ(Scope.Disk.Text("New.ini"), "[S]\nK=V\n\n");
}

TEST(ConfigCache, FlushMatchesNameOrPartBeforeDot)
{
    FIniTestScope Scope;
    // Init makes User.ini the user file here, so "User" no longer leads to Usr.ini.
    Scope.Cache->Init("Sys.ini", "User.ini", 1);
    Scope.Cache->SetString("S", "K", "1", "User");
    Scope.Cache->SetString("S", "K", "1", "Other");

    // "user" matches the part of User.ini before the dot, in any letter case. Other.ini is dirty
    // too but is not the file asked for, so it stays unwritten.
    Scope.Cache->Flush(0, "user");
    EXPECT_TRUE(Scope.Disk.Exists("User.ini"));
    EXPECT_FALSE(Scope.Disk.Exists("Other.ini"));

    // Written, but not dropped: no cached name equals "User".
    Scope.Cache->SetString("S", "K", "2", "User", 1);
    // The first argument asks for the file to be dropped as well. Writing accepts the name without
    // its extension, dropping needs the full cached name.
    Scope.Cache->Flush(1, "User");
    EXPECT_EQ(Scope.Disk.Text("User.ini"), "[S]\nK=2\n\n");
    EXPECT_EQ(Scope.Cache->Num(), 2);

    Scope.Cache->Flush(1, "User.ini");
    EXPECT_EQ(Scope.Cache->Num(), 1);
    // Exit writes what is still dirty before it empties the cache, which is how Other.ini reaches
    // the disk.
    Scope.Cache->Exit();
    EXPECT_EQ(Scope.Cache->Num(), 0);
    EXPECT_TRUE(Scope.Disk.Exists("Other.ini"));
}

TEST(ConfigCache, FailedFlushIsRetried)
{
    FIniTestScope Scope;
    Scope.Disk.FailWrites.insert("Sys.ini");
    Scope.Cache->SetString("S", "K", "V");
    Scope.Cache->Flush(0);
    EXPECT_FALSE(Scope.Disk.Exists("Sys.ini"));
    // The entry stays dirty after the failed write, so the flush done by Exit tries again.
    EXPECT_EQ(Scope.Cache->Find(nullptr, 0)->Dirty, 1u);

    Scope.Disk.FailWrites.clear();
    Scope.Cache->Exit();
    EXPECT_EQ(Scope.Disk.Text("Sys.ini"), "[S]\nK=V\n\n");
}

TEST(ConfigCache, EmptySectionWritesOrDeletes)
{
    FIniTestScope Scope;
    Scope.Disk.Files["Sys.ini"] = "[A]\nK=1\n[B]\nK=2\n";
    // The change reaches the disk at once, with no Flush. The section is found in any letter case.
    Scope.Cache->EmptySection("a");
    EXPECT_EQ(Scope.Disk.Text("Sys.ini"), "[B]\nK=2\n\n");

    // B was the last section, so there is no text left to write and the file is deleted instead.
    Scope.Cache->EmptySection("B", "System");
    EXPECT_FALSE(Scope.Disk.Exists("Sys.ini"));
    ASSERT_NE(Scope.Cache->Find(nullptr, 0), nullptr);     // stays cached, empty
    EXPECT_EQ(Scope.Cache->Find(nullptr, 0)->Num(), 0);

    // Through an alias the file deleted is the one the alias names, never "User.ini".
    Scope.Disk.Files["User.ini"] = "[A]\nK=other file\n";
    Scope.Disk.Files["Usr.ini"] = "[A]\nK=1\n";
    Scope.Cache->EmptySection("A", "User");
    EXPECT_FALSE(Scope.Disk.Exists("Usr.ini"));
    EXPECT_TRUE(Scope.Disk.Exists("User.ini"));

    Scope.Cache->EmptySection("A", "absent");               // nothing to do
    EXPECT_FALSE(Scope.Disk.Exists("absent.ini"));
}

TEST(ConfigCache, UnloadDetachAndReload)
{
    FIniTestScope Scope;
    Scope.Disk.Files["a.ini"] = "[S]\nK=disk\n";
    // The file is loaded first and its K replaced in memory only; the disk still says "disk".
    Scope.Cache->SetString("S", "K", "memory", "a.ini", 1);

    // UnloadFile compares with the cached name and does not add ".ini", unlike GetStr, which finds
    // a.ini through "a".
    Scope.Cache->UnloadFile("a");                   // not the cached name: stays
    EXPECT_STREQ(Scope.Cache->GetStr("S", "K", "a"), "memory");
    Scope.Cache->UnloadFile("A.INI");               // dropped unwritten
    // The lookup loads the file again, so the unsaved "memory" is lost and the value from the disk
    // is back.
    EXPECT_STREQ(Scope.Cache->GetStr("S", "K", "a"), "disk");
    EXPECT_EQ(Scope.Disk.Text("a.ini"), "[S]\nK=disk\n");

    // Detach does complete the name. The file stays usable in the cache, but later changes are no
    // longer written, not even by Exit.
    Scope.Cache->Detach("a");
    Scope.Cache->SetString("S", "K", "detached", "a", 1);
    Scope.Cache->Exit();
    EXPECT_EQ(Scope.Disk.Text("a.ini"), "[S]\nK=disk\n");

    Scope.Cache->Detach("b");                       // made empty in the cache, never written
    // Exit left the cache empty, so the one entry is b.ini.
    EXPECT_EQ(Scope.Cache->Num(), 1);
    Scope.Cache->Flush(1);
    EXPECT_FALSE(Scope.Disk.Exists("b.ini"));
}

TEST(ConfigCache, DumpListsBuckets)
{
    FIniTestScope Scope;
    Scope.Cache->SetString("S", "K", "V", "one");
    FStringOutputDevice Out;
    Scope.Cache->Dump(Out);
    const std::string Text = *Out;
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // dump begins with the text.
    EXPECT_EQ(Text.rfind("Files map:TMapBase: 1 items, 8 hash slots   Hash[0] = ", 0), 0u) << Text;
    // Eight slots are numbered 0 to 7, so this is the line of the last one.
    EXPECT_NE(Text.find("   Hash[7] = "), std::string::npos);
}

TEST(ConfigCache, ConfigBaseNames)
{
    struct FCase { const char* Name; UBOOL bSafe; };
    // Single dots inside a name are fine. Refused are empty and null names, "..", either slash, a
    // drive colon, and a name of 64 characters.
    static const FCase Cases[] = {
        { "Core", 1 }, { "Engine.Labels", 1 }, { "a", 1 },
        { "", 0 }, { nullptr, 0 }, { "../x", 0 }, { "..", 0 }, { "a..b", 0 },
        { "dir/x", 0 }, { "dir\\x", 0 }, { "C:x", 0 }, { "/abs", 0 },
        { "0123456789012345678901234567890123456789012345678901234567890123", 0 },   // 64 characters
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(appIsConfigBaseName(C.Name), C.bSafe) << (C.Name ? C.Name : "(null)");
}
