// The global name table: hardcoded indices, lookup, reuse, flags and the archive form.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "ByteArchive.h"
#include "Core.h"
#include "ErrorTrap.h"

namespace
{

// The name table is global to the process and outlives each test, so names added by one test are
// still there in the next. Tests therefore compare with counts taken beforehand or with lower
// bounds, and the few that disturb the table put it back.
class NameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!FName::GetInitialized())
            FName::StaticInit();
    }
    // A text no other test registers, so each test starts without it.
    static std::string Unique(const char* Stem)
    {
        // One counter serves every stem, so the number alone keeps two texts apart: Unique("A")
        // and then Unique("B") might give NameTest_A_7 and NameTest_B_8.
        static INT Counter = 0;
        return std::string("NameTest_") + Stem + "_" + std::to_string(Counter++);
    }
};

TEST_F(NameTest, HardcodedNamesHaveTheirFixedIndicesTextsAndFlags)
{
    struct FCase { INT Index; const char* Text; UBOOL bKeyword; };
    static const FCase Cases[] = {
        { 0, "None", 1 },          { 1, "ByteProperty", 0 },  { 16, "PointerProperty", 0 },
        { 20, "Core", 0 },         { 21, "Engine", 0 },       { 31, "RaviveroveREZ", 0 },
        { 80, "Byte", 1 },         { 95, "Quat", 1 },         { 100, "Begin", 0 },
        { 102, "State", 1 },       { 122, "Always", 1 },      { 150, "Field", 0 },
        { 301, "Destroyed", 0 },   { 305, "Probe5", 0 },      { 358, "Probe58", 0 },
        { 363, "All", 0 },         { 365, "SceneEnded", 0 },  { 600, "Vect", 1 },
        { 665, "Automated", 1 },   { 671, "Intrinsic", 1 },   { 714, "Delegate", 1 },
        { 732, "Map", 1 },         { 740, "Tag", 0 },         { 745, "User", 0 },
        { 760, "Log", 0 },         { 795, "SourceControl", 0 }, { 808, "DefaultColor", 0 },
        { 848, "ModAuthor", 0 },   { 850, "Cache", 1 },       { 867, "DevAnimLoading", 0 },
        { 911, "ShitBag", 0 },     { 927, "RecordCache", 0 }, { 929, "ShowStates", 1 },
        { 930, "Physics", 0 },
    };
    for (const FCase& C : Cases)
    {
        // Each row is checked both ways, from text to index through the hash and from index to
        // text through the table. An entry that sits in its slot but is not linked into the hash
        // would fail the first check.
        const FName Found(C.Text, FNAME_Find);
        EXPECT_EQ(Found.GetIndex(), C.Index) << C.Text;
        EXPECT_STREQ(*FName((EName)C.Index), C.Text);
        const DWORD Flags = FName((EName)C.Index).GetFlags();
        EXPECT_TRUE(Flags & ObjectFlags_Native) << C.Text;
        // Masking leaves the flag's own bit value rather than 1, so both sides are reduced to true
        // or false before they are compared.
        EXPECT_EQ((Flags & ObjectFlags_Keyword) != 0, C.bKeyword != 0) << C.Text;
    }
    EXPECT_EQ(NAME_Log, 760);
    EXPECT_EQ(NAME_SceneEnded, 365);
}

TEST_F(NameTest, GapsStayEmptyAndNewNamesGoAfterTheTable)
{
    // A gap inside the table and an index outside it both give null. GetMaxNames is one past the
    // last slot, so it is itself out of range.
    for (const INT Gap : { 17, 19, 25, 89, 101, 164, 300, 366, 599, 909 })
        EXPECT_EQ(FName::GetEntry(Gap), nullptr) << Gap;
    EXPECT_EQ(FName::GetEntry(-1), nullptr);
    EXPECT_EQ(FName::GetEntry(FName::GetMaxNames()), nullptr);
    const FName Fresh(Unique("Fresh").c_str(), FNAME_Add);
    // 930 is the last hardcoded index. The gaps below it must not count as free slots: a new name
    // placed at 17, say, would fail here.
    EXPECT_GT(Fresh.GetIndex(), 930);
}

TEST_F(NameTest, EmptyTextIsNoneAndCaseDoesNotMatter)
{
    for (const EFindName Type : { FNAME_Find, FNAME_Add, FNAME_Intrinsic })
    {
        EXPECT_EQ(FName("", Type), NAME_None);
        EXPECT_EQ(FName(nullptr, Type), NAME_None);
    }
    const FName Lower("none", FNAME_Add);
    EXPECT_EQ(Lower.GetIndex(), 0);
    EXPECT_STREQ(*Lower, "None");
    EXPECT_EQ(FName("ENGINE", FNAME_Find).GetIndex(), 21);
    EXPECT_EQ(FName("engine", FNAME_Find).GetIndex(), 21);
    EXPECT_STREQ(*FName("eNgInE", FNAME_Add), "Engine");   // the first spelling wins
}

TEST_F(NameTest, FindingAnUnknownTextAddsNothing)
{
    const INT Before = FName::GetMaxNames();
    const std::string Text = Unique("Missing");
    EXPECT_EQ(FName(Text.c_str(), FNAME_Find), NAME_None);
    EXPECT_EQ(FName::GetMaxNames(), Before);
    // Repeating the lookup covers what the count misses: a name put into a freed slot would leave
    // GetMaxNames unchanged but would be found now.
    EXPECT_EQ(FName(Text.c_str(), FNAME_Find), NAME_None);
}

TEST_F(NameTest, AddedNamesAreFoundAndHashLikeAppStrihash)
{
    const std::string Text = Unique("MixedCase");
    const FName Added(Text.c_str(), FNAME_Add);
    EXPECT_EQ(FName(Text.c_str(), FNAME_Find), Added);
    std::string Upper = Text;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& C : Upper)
        C = (char)toupper((unsigned char)C);
    EXPECT_EQ(FName(Upper.c_str(), FNAME_Find), Added);
    EXPECT_EQ(FName(Upper.c_str(), FNAME_Add), Added);
    EXPECT_EQ(Added.GetFlags(), 0u);
    EXPECT_EQ(GetTypeHash(Added), (DWORD)Added.GetIndex());

    // The sample with \xE9 bytes covers characters above 0x7F, where signed and unsigned char
    // would index or fold differently. The empty string covers a loop that runs zero times.
    for (const char* Sample : { "", "Engine", "abcXYZ", "\xE9t\xE9", "None" })
        EXPECT_EQ(FName::HashKey(Sample), appStrihash(Sample)) << Sample;
}

TEST_F(NameTest, DeletedIndicesAreReusedLastFreedFirst)
{
    const FName A(Unique("A").c_str(), FNAME_Add);
    const FName B(Unique("B").c_str(), FNAME_Add);
    // The text is copied now because *A reads the entry that DeleteEntry is about to remove. A and
    // B themselves stay usable for GetIndex, as they hold just the number.
    const std::string TextA = *A;
    FName::DeleteEntry(A.GetIndex());
    FName::DeleteEntry(B.GetIndex());
    EXPECT_EQ(FName::GetEntry(A.GetIndex()), nullptr);
    EXPECT_EQ(FName(TextA.c_str(), FNAME_Find), NAME_None);

    const FName First(Unique("C").c_str(), FNAME_Add);
    const FName Second(Unique("D").c_str(), FNAME_Add);
    // Freed indices behave as a stack. A was freed first and B second, so the next name takes B's
    // index and the one after it takes A's.
    EXPECT_EQ(First.GetIndex(), B.GetIndex());
    EXPECT_EQ(Second.GetIndex(), A.GetIndex());
    EXPECT_EQ(FName(*First, FNAME_Find), First);
}

TEST_F(NameTest, DeletingFromTheMiddleOfAChainKeepsTheRestFindable)
{
    // Enough names that several share a bucket with one another.
    std::vector<std::string> Texts;
    std::vector<INT> Indices;
    // With 4096 hash bins, 6000 names cannot all sit alone: at least 6000 - 4096 = 1904 of them
    // share a bin with an earlier one.
    for (INT i = 0; i < 6000; i++)
    {
        Texts.push_back(Unique("Chain"));
        Indices.push_back(FName(Texts.back().c_str(), FNAME_Add).GetIndex());
    }
    // Deleting every second name unlinks entries from varied places in their chains. A wrong
    // relink would lose the odd-numbered names that follow a deleted one.
    for (size_t i = 0; i < Texts.size(); i += 2)
        FName::DeleteEntry(Indices[i]);
    for (size_t i = 0; i < Texts.size(); i++)
    {
        // FNAME_Find is needed here, since FNAME_Add would register the deleted texts again and
        // hide the result.
        const FName Found(Texts[i].c_str(), FNAME_Find);
        if (i % 2)
            EXPECT_EQ(Found.GetIndex(), Indices[i]) << Texts[i];
        else
            EXPECT_EQ(Found, NAME_None) << Texts[i];
    }
    for (size_t i = 1; i < Texts.size(); i += 2)
        FName::DeleteEntry(Indices[i]);
}

TEST_F(NameTest, IntrinsicMarksAnExistingNameNative)
{
    const std::string Text = Unique("Intrinsic");
    const FName Plain(Text.c_str(), FNAME_Add);
    EXPECT_FALSE(Plain.GetFlags() & ObjectFlags_Native);
    // The text exists already, so no second entry is made; the flag goes onto the shared one.
    // Plain sees it without being touched because flags live in the table entry, not in the FName
    // value.
    const FName Again(Text.c_str(), FNAME_Intrinsic);
    EXPECT_EQ(Again, Plain);
    EXPECT_TRUE(Plain.GetFlags() & ObjectFlags_Native);
    EXPECT_TRUE(FName(Unique("NewIntrinsic").c_str(), FNAME_Intrinsic).GetFlags() & ObjectFlags_Native);
}

TEST_F(NameTest, FlagsPackAndUnpackAsTabled)
{
    struct FCase { DWORD Set; DWORD ReadBack; };
    // Entries store flags in a packed form with room for some object flags only. The three load
    // flags are not kept apart: setting any one of them reads back as the whole
    // ObjectFlags_LoadContextFlags set.
    static const FCase Cases[] = {
        { ObjectFlags_TagImport, ObjectFlags_TagImport },
        { ObjectFlags_TagExport, ObjectFlags_TagExport },
        { ObjectFlags_Native, ObjectFlags_Native },
        { ObjectFlags_Keyword, ObjectFlags_Keyword },
        { ObjectFlags_Unreachable, ObjectFlags_Unreachable },
        { ObjectFlags_Suppressed, ObjectFlags_Suppressed },
        { ObjectFlags_LoadForClient, ObjectFlags_LoadContextFlags },
        { ObjectFlags_LoadForServer, ObjectFlags_LoadContextFlags },
        { ObjectFlags_LoadForEdit, ObjectFlags_LoadContextFlags },
        { ObjectFlags_Public | ObjectFlags_Transient | ObjectFlags_Standalone, 0 },   // not keepable
        { 0xFFFFFFFF, 0x0407141Au },
    };
    for (const FCase& C : Cases)
    {
        // A new name for each row keeps bits set by an earlier row from showing up in this one.
        const FName Name(Unique("Flags").c_str(), FNAME_Add);
        Name.SetFlags(C.Set);
        EXPECT_EQ(Name.GetFlags(), C.ReadBack) << std::hex << C.Set;
        // Clearing takes the same mask as setting, so clearing a single load flag must remove the
        // whole load set that it read back as.
        Name.ClearFlags(C.Set);
        EXPECT_EQ(Name.GetFlags(), 0u) << std::hex << C.Set;
    }
    EXPECT_EQ(FNameEntry::TranscodeRFToEF(ObjectFlags_LoadForServer), 0x240u);
    // Of the packed value 0x240 above, the bit 0x200 alone is enough to unpack to the full load
    // set, while the bits in 0xC00 unpack to nothing.
    EXPECT_EQ(FNameEntry::TranscodeEFToRF(0x200), (DWORD)ObjectFlags_LoadContextFlags);
    EXPECT_EQ(FNameEntry::TranscodeEFToRF(0xC00), 0u);
}

TEST_F(NameTest, LongNamesKeepTheirTextInMemoryButNotFromAnArchive)
{
    const std::string Long = Unique("Long") + std::string(100, 'x');
    const FName InMemory(Long.c_str(), FNAME_Add);
    EXPECT_EQ(std::string(*InMemory), Long);

    FByteVectorArchive Writer(0, 1);
    FNameEntry* Row = FName::GetEntry(InMemory.GetIndex());
    // The flags are set just for the write and taken off again afterwards, so the live entry ends
    // up as it was.
    Row->SetFlags(ObjectFlags_TagExport | ObjectFlags_LoadForClient);
    Writer << *Row;
    Row->ClearFlags(ObjectFlags_TagExport | ObjectFlags_LoadContextFlags);

    FByteVectorArchive Reader(1, 1);
    Reader.Bytes = Writer.Bytes;
    FNameEntry Loaded = {};
    Reader << Loaded;
    EXPECT_FALSE(Reader.IsError());
    // The text has well over 100 characters, but a row read from an archive keeps the first 63.
    EXPECT_EQ(std::string(Loaded.Name), Long.substr(0, 63));
    EXPECT_EQ(Loaded.GetFlags(), (DWORD)(ObjectFlags_TagExport | ObjectFlags_LoadContextFlags));
}

TEST_F(NameTest, ATruncatedArchiveRowIsTheArchivesErrorAndLeavesTheEntryAlone)
{
    FByteVectorArchive Writer(0, 1);
    FNameEntry Row = {};
    strcpy(Row.Name, "Complete");
    Writer << Row;
    // Every proper prefix of the row is tried, from no bytes up to one byte short. The full length
    // is left out because it would load.
    for (size_t Cut = 0; Cut < Writer.Bytes.size(); Cut++)
    {
        FByteVectorArchive Reader(1, 1, Writer.Bytes);
        Reader.CutAt = (INT)Cut;
        FNameEntry Loaded = {};
        // The marker text shows whether loading wrote to the entry before it knew that the whole
        // row had been read.
        strcpy(Loaded.Name, "Before");
        Reader << Loaded;
        EXPECT_TRUE(Reader.IsError()) << "cut at " << Cut;
        EXPECT_STREQ(Loaded.Name, "Before") << "cut at " << Cut;
    }
}

TEST_F(NameTest, DisplayHashCountsNamesAndBins)
{
    FStringOutputDevice Out;
    FName::DisplayHash(Out);
    INT Names = 0, Used = 0, Bins = 0;
    ASSERT_EQ(sscanf(*Out, "Hash: %i names, %i/%i hash bins", &Names, &Used, &Bins), 3) << *Out;
    // This is a lower bound, as names added by other tests count too.
    EXPECT_GE(Names, 339);
    EXPECT_GT(Used, 0);
    EXPECT_EQ(Bins, 4096);
}

TEST_F(NameTest, DumpWritesOneLinePerLiveSlot)
{
    FStringFile File;
    FName::DumpNamesList(File);
    // Calling rfind with position 0 can match at the start only, so this tests for a prefix. The
    // newline in front of 760 below likewise keeps a longer index ending in 760 from matching.
    EXPECT_EQ(File.Text.rfind("0\tNone\n1\tByteProperty\n", 0), 0u);
    EXPECT_NE(File.Text.find("\n760\tLog\n"), std::string::npos);
}

TEST_F(NameTest, HardcodingATakenIndexIsFatalAndChangesNothing)
{
    FNameEntry* Entry = FNameEntry::AllocateNameEntry("SecondEngine", NAME_Engine, 0, nullptr);
    EXPECT_FATAL("Hardcoded name 21 was duplicated", FName::Hardcode(Entry));
    // The refused entry was not taken over by the table, so it is still the test's to free.
    appFree(Entry);
    EXPECT_EQ(FName("SecondEngine", FNAME_Find), NAME_None);
    EXPECT_STREQ(*FName(NAME_Engine), "Engine");
}

TEST_F(NameTest, ATableFullPastEighteenBitsIsFatal)
{
    const INT Before = FName::GetMaxNames();
    // New names take freed slots before the table grows. If one were left, the overflow name below
    // would land in it and no error would be raised.
    while (FName::Available.Num() > 0)     // fresh slots only, at the end
        FName(Unique("Fill").c_str(), FNAME_Add);
    const INT Padded = FName::GetMaxNames();
    // This brings the table to NAME_MaxLinkedIndex + 1 slots, so the last valid index is in use
    // and the next name would need one beyond it. The padding is null, like any empty slot.
    FName::Names.Add(NAME_MaxLinkedIndex + 1 - Padded);
    for (INT i = Padded; i < FName::Names.Num(); i++)
        FName::Names(i) = nullptr;

    EXPECT_FATAL("Name table full", FName(Unique("Overflow").c_str(), FNAME_Add));
    EXPECT_EQ(FName::GetMaxNames(), NAME_MaxLinkedIndex + 1);

    // Only the padding is removed. The names added to fill freed slots stay, which is why the
    // check is "at least" and not "equal".
    FName::Names.Remove(Padded, FName::Names.Num() - Padded);
    EXPECT_GE(FName::GetMaxNames(), Before);
}

TEST_F(NameTest, NamesBeforeStartUpAreFatal)
{
    // Keep every live name, so other tests' names come back at their indices.
    struct FSaved { INT Index; std::string Text; DWORD Flags; };
    std::vector<FSaved> Saved;
    // Names up to 930 come back through StaticInit, so saving starts at 931. Texts are copied into
    // strings because the entries do not outlast StaticExit.
    for (INT i = 931; i < FName::GetMaxNames(); i++)
        if (FNameEntry* Entry = FName::GetEntry(i))
            Saved.push_back({ i, Entry->Name, Entry->GetFlags() });

    FName::StaticExit();
    EXPECT_FALSE(FName::GetInitialized());
    EXPECT_FATAL("FName constructed before FName::StaticInit", FName("Anything", FNAME_Add));
    FName::StaticInit();

    EXPECT_EQ(FName::GetMaxNames(), 931);
    // Hardcode puts each name at a chosen index, whereas FNAME_Add would hand out the next one and
    // renumber names wherever there had been a freed slot.
    for (const FSaved& S : Saved)
        FName::Hardcode(FNameEntry::AllocateNameEntry(S.Text.c_str(), S.Index, S.Flags, nullptr));
    for (const FSaved& S : Saved)
        EXPECT_EQ(FName(S.Text.c_str(), FNAME_Find).GetIndex(), S.Index);
}

TEST_F(NameTest, TickClearsThePerFrameCounters)
{
    FName(Unique("Counted").c_str(), FNAME_Add);
    // Names added by earlier tests may be in this count as well, so only "more than none" can be
    // expected before Tick.
    EXPECT_GT(FName::NbAllocStrPerFrame, 0);
    FName::Tick();
    EXPECT_EQ(FName::NbAllocStrPerFrame, 0);
    EXPECT_EQ(FName::NbDeleteStrPerFrame, 0);
}

} // namespace
