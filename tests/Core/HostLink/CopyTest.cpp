// Copying and moving files with a manager's own readers and writers.
#include <gtest/gtest.h>

#include "Core.h"
#include "MemoryCopyManager.h"

#include <zlib.h>

namespace
{
    // Records the length of every write into a destination.
    class FRecordingWriter : public FArchive
    {
    public:
        // The wrapper owns Inner and deletes it, while Writes belongs to the manager. ArIsSaving
        // is set here because callers see the wrapper's flags, not Inner's.
        FRecordingWriter(FArchive* InInner, std::vector<INT>& InWrites) : Inner(InInner), Writes(InWrites) { ArIsSaving = 1; }
        ~FRecordingWriter() override { delete Inner; }
        void Serialize(void* V, INT Length) override
        {
            Writes.push_back(Length);
            Inner->Serialize(V, Length);
            // The copying code sees only this archive, so an error in Inner has to be carried over
            // or a full destination would go unnoticed.
            ArIsError |= Inner->ArIsError;
        }
        // Inner is closed first, so that an earlier error does not skip its Close.
        UBOOL Close() override { return Inner->Close() && !ArIsError; }
        FArchive*         Inner;
        std::vector<INT>& Writes;
    };

    // The generic Copy and Move over files in memory.
    class FCopyManager : public FMemoryCopyManager
    {
    public:
        std::vector<INT> Writes;

        FArchive* CreateFileWriter(const char* Name, DWORD Flags, FOutputDevice* Error) override
        {
            // Refused before the inner writer is made, so the existing file keeps its bytes.
            if ((Flags & FILEWRITE_NoReplaceExisting) && Files.Exists(Name))
                return nullptr;
            FArchive* const Inner = Files.CreateFileWriter(Name, Flags, Error);
            return Inner ? new FRecordingWriter(Inner, Writes) : nullptr;
        }
    };

    class FProgress : public FCopyProgress
    {
    public:
        std::vector<FLOAT> Seen;
        // Number of the Poll call that cancels, counted from 1; -1 never matches.
        INT CancelAt = -1;
        UBOOL Poll(FLOAT Fraction) override
        {
            Seen.push_back(Fraction);
            return (INT)Seen.size() != CancelAt;
        }
    };

    // The i / 97 term breaks the 256-byte repeat of i * 31. Without it the chunks would start
    // alike, and swapped chunks would pass; now byte 0 is 0 and byte 32768 is 81.
    std::string Pattern(size_t Size)
    {
        std::string Bytes(Size, 0);
        for (size_t i = 0; i < Size; i++)
            Bytes[i] = (char)((i * 31 + i / 97) & 0xFF);
        return Bytes;
    }

    std::string LE32(DWORD V) { return std::string{ (char)V, (char)(V >> 8), (char)(V >> 16), (char)(V >> 24) }; }
}

TEST(FileCopy, PlainCopiesMoveFullChunksThenTheRest)
{
    FCopyManager Manager;
    Manager.Files.Files["a.bin"] = Pattern(70000);
    FProgress Progress;
    EXPECT_EQ(Manager.Copy("b.bin", "a.bin", 1, 0, 0, 0, &Progress), (DWORD)COPY_OK);
    // 70000 is two chunks of 32768 and a rest of 4464. The shares, 32768 / 70000 = 0.468 and 65536
    // / 70000 = 0.936, are cut to hundredths, not rounded.
    EXPECT_EQ(Manager.Writes, (std::vector<INT>{ 32768, 32768, 4464 }));
    EXPECT_EQ(Manager.Files.Text("b.bin"), Manager.Files.Text("a.bin"));
    // 0 at the start, the share done before each chunk whenever it changes, 1 at the end.
    EXPECT_EQ(Progress.Seen, (std::vector<FLOAT>{ 0.f, 0.46f, 0.93f, 1.f }));
}

TEST(FileCopy, CompressedCopiesRoundTripThroughQz2Chunks)
{
    FCopyManager Manager;
    const std::string Original = Pattern(70000);
    Manager.Files.Files["map.qmd"] = Original;
    // The sixth argument picks the way of copying: 0 plain, 1 compress, 2 decompress. Compressing
    // adds ".qz2" to the destination's name and decompressing adds it to the source's, so neither
    // call spells it out.
    ASSERT_EQ(Manager.Copy("packed/map.qmd", "map.qmd", 1, 0, 0, 1, nullptr), (DWORD)COPY_OK);
    const std::string& Packed = Manager.Files.Text("packed/map.qmd.qz2");

    // Each chunk: compressed size, plain size, zlib data.
    size_t At = 0;
    std::vector<DWORD> Plain;
    while (At + 8 <= Packed.size())
    {
        const BYTE* P = (const BYTE*)Packed.data() + At;
        // The cast on the top byte keeps its shift out of the sign bit.
        const DWORD Stored = P[0] | P[1] << 8 | P[2] << 16 | (DWORD)P[3] << 24;
        Plain.push_back(P[4] | P[5] << 8 | P[6] << 16 | (DWORD)P[7] << 24);
        At += 8 + Stored;
    }
    // Walking from chunk to chunk must land exactly on the end, which shows there is no header or
    // trailer around the chunks.
    EXPECT_EQ(At, Packed.size());
    EXPECT_EQ(Plain, (std::vector<DWORD>{ 32768, 32768, 4464 }));

    ASSERT_EQ(Manager.Copy("back.qmd", "packed/map.qmd", 1, 0, 0, 2, nullptr), (DWORD)COPY_OK);
    EXPECT_EQ(Manager.Files.Text("back.qmd"), Original);
}

TEST(FileCopy, MalformedChunksStopWithCode5AndLeaveNoDestination)
{
    struct FCase { const char* What; std::string Bytes; };
    Bytef Small[64];
    uLongf SmallLength = sizeof(Small);
    ASSERT_EQ(compress(Small, &SmallLength, (const Bytef*)"abcdabcdabcd", 12), Z_OK);
    const std::string Stream((const char*)Small, SmallLength);
    // Each chunk starts with its compressed size, then its plain size, and both are checked before
    // the data is read: 40000 is over the 32768 of a chunk, and the oversized compressed size
    // gives code 5 although far fewer bytes follow. The valid stream unpacks to 12 bytes, so a
    // stated 11 is refused too.
    const FCase Cases[] = {
        { "plain size above a chunk", LE32((DWORD)Stream.size()) + LE32(40000) + Stream },
        { "compressed size above the buffer", LE32(40000) + LE32(12) + Stream },
        { "plain size not what the stream gives", LE32((DWORD)Stream.size()) + LE32(11) + Stream },
        { "not a zlib stream", LE32(4) + LE32(12) + "junk" },
        { "sizes cut short", LE32(4) },
    };
    for (const FCase& Case : Cases)
    {
        FCopyManager Manager;
        Manager.Files.Files["x.qz2"] = Case.Bytes;
        EXPECT_EQ(Manager.Copy("x.out", "x", 1, 0, 0, 2, nullptr), (DWORD)COPY_Decompress) << Case.What;
        EXPECT_FALSE(Manager.Files.Exists("x.out")) << Case.What;
    }
}

TEST(FileCopy, FailuresAnswerTheirCodes)
{
    FCopyManager Manager;
    Manager.Files.Files["a"] = Pattern(100);
    Manager.Files.Files["exists"] = "old";
    EXPECT_EQ(Manager.Copy("b", "missing", 1, 0, 0, 0, nullptr), (DWORD)COPY_ReadFail);
    EXPECT_EQ(Manager.Copy("exists", "a", 0, 0, 0, 0, nullptr), (DWORD)COPY_WriteFail);
    EXPECT_EQ(Manager.Files.Text("exists"), "old");

    // An unknown way of copying fails and removes what it created.
    EXPECT_EQ(Manager.Copy("c", "a", 1, 0, 0, 7, nullptr), (DWORD)COPY_Compress);
    EXPECT_FALSE(Manager.Files.Exists("c"));

    // Writes to this name fail, and the partly made destination has to be removed.
    Manager.Files.FullWrites.insert("full");
    EXPECT_EQ(Manager.Copy("full", "a", 1, 0, 0, 0, nullptr), (DWORD)COPY_WriteFail);
    EXPECT_FALSE(Manager.Files.Exists("full"));

    // A chunk whose bytes are missing is a failed read.
    Manager.Files.Files["short.qz2"] = LE32(100) + LE32(200) + "0123456789";
    EXPECT_EQ(Manager.Copy("d", "short", 1, 0, 0, 2, nullptr), (DWORD)COPY_ReadFail);
    EXPECT_FALSE(Manager.Files.Exists("d"));
}

TEST(FileCopy, TheProgressCallbackCancels)
{
    FCopyManager Manager;
    Manager.Files.Files["a"] = Pattern(70000);
    FProgress AtOnce;
    AtOnce.CancelAt = 1;
    EXPECT_EQ(Manager.Copy("b", "a", 1, 0, 0, 0, &AtOnce), (DWORD)COPY_Canceled);
    EXPECT_FALSE(Manager.Files.Exists("b"));
    FProgress Midway;
    // The second call comes after the first chunk of 32768 bytes is written, so here a partial
    // destination has to be removed.
    Midway.CancelAt = 2;
    EXPECT_EQ(Manager.Copy("b", "a", 1, 0, 0, 0, &Midway), (DWORD)COPY_Canceled);
    EXPECT_FALSE(Manager.Files.Exists("b"));
}

TEST(FileCopy, MoveCopiesThenDeletesTheSource)
{
    FCopyManager Manager;
    Manager.Files.Files["a"] = "bytes";
    EXPECT_EQ(Manager.Move("b", "a", 1, 0, 0), 1);
    EXPECT_FALSE(Manager.Files.Exists("a"));
    EXPECT_EQ(Manager.Files.Text("b"), "bytes");
    // The source is gone after the first move, so the copy fails and Move answers 0.
    EXPECT_EQ(Manager.Move("c", "a", 1, 0, 0), 0);
}
