// Sound files: synchronous reads, asynchronous files, bank names, streams.
#include "AudioTestHost.h"

class SndFileTest : public ::testing::Test
{
protected:
    // The list of bank names outlives a test, so it is emptied first. 5000 and 1000 are not
    // multiples of 32 and give a ragged file end; 96 is exactly three pieces of 32.
    void SetUp() override
    {
        SND_ClearLastSoundBankLoadedFilenames();
        Disc.Write("Sound/Data.bin", FSndDisc::Pattern(5000));
        Disc.Write("Sound/Short.bin", FSndDisc::Pattern(1000));
        Disc.Write("Sound/Even.bin", FSndDisc::Pattern(96));
    }
    // Reads still waiting are completed first, while the disc and the memory exist. The count of
    // live blocks then has to be zero, so each test must close or destroy whatever it opened, on
    // its error paths too.
    void TearDown() override
    {
        DVDTestPump(1000);
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
    // Pumps the disc until the stream answers something other than "not ready".
    int32_t Synch(void* Stream, uint32_t Wanted, uint8_t* Dst, uint32_t* Delivered)
    {
        for (int Try = 0; Try < 100; Try++)
        {
            // Asks before pumping, so data that is already there costs no disc step. The bound of
            // 100 tries turns a read that never completes into a failed expectation instead of a
            // hang.
            const int32_t Result = SND_fn_eSynchStreamAsyncSnd(Stream, Wanted, Dst, Delivered);
            if (Result != SND_STREAM_NOT_READY)
                return Result;
            DVDTestPump(1);
        }
        return SND_STREAM_NOT_READY;
    }
    FSndTestMemory Memory;
    FSndErrors Errors;
    FSndDisc Disc;
};

TEST_F(SndFileTest, UnalignedReadsBounceThroughAlignedPieces)
{
    void* File = SND_fn_hOpenFileReadSnd("/Sound/Data.bin");
    ASSERT_NE(File, SND_INVALID_FILE);
    // The alignment makes Buffer a valid direct target and Buffer + 1 certainly an invalid one.
    alignas(32) uint8_t Buffer[2100];
    // 100 bytes are three pieces of 32 plus 4 bytes. The disc reads whole pieces, so the rest
    // comes from a second read of 32 bytes at offset 96, of which 4 are used. The caller still
    // sees 100.
    EXPECT_EQ(SND_fn_ulReadFileSnd(File, 100, Buffer + 1), 100u);
    EXPECT_EQ(memcmp(Buffer + 1, FSndDisc::Pattern(100).data(), 100), 0);
    const std::vector<DVDTestRead> Reads = DVDTestTakeReads();
    ASSERT_EQ(Reads.size(), 2u);
    EXPECT_EQ(Reads[0].Offset, 0u);
    EXPECT_EQ(Reads[0].Length, 96u);
    EXPECT_EQ(Reads[1].Offset, 96u);
    EXPECT_EQ(Reads[1].Length, 32u);
    EXPECT_EQ(Reads[1].Prio, 2);
    EXPECT_EQ(SND_fn_ulReadFileSnd(File, 2000, Buffer + 1), 0u);   // too large to bounce
    EXPECT_EQ(SND_fn_ulReadFileSnd(File, 2000, Buffer), 2000u);    // aligned: straight in
    // 6 is not a multiple of 4, so the read that follows is refused with 0 bytes, not rounded to a
    // word.
    SND_fn_ulSeekFileSnd(File, 6, 0);
    EXPECT_EQ(SND_fn_ulReadFileSnd(File, 8, Buffer), 0u);          // offsets are whole words
    // From 4900 only 100 of the 5000 bytes are left: a synchronous read returns what there is,
    // where an asynchronous one past the end is refused.
    SND_fn_ulSeekFileSnd(File, 4900, 0);
    EXPECT_EQ(SND_fn_ulReadFileSnd(File, 1000, Buffer), 100u);     // clipped at the end
    SND_fn_vCloseFileSnd(File);
    EXPECT_EQ(SND_fn_hOpenFileReadSnd("/Sound/None.bin"), SND_INVALID_FILE);
    EXPECT_TRUE(SND_fn_bTestFileExistSnd("/Sound/Short.bin"));
    EXPECT_FALSE(SND_fn_bTestFileExistSnd("/Sound/../../Short.bin"));
}

// The file ends exactly on a piece, so rounding up at the wrong place would run past it. After 64
// bytes from offset 4 the position is 68, and a piece of 32 there would end at 100, beyond the 96
// bytes. The last piece therefore starts at 64, and its first 4 bytes are skipped.
TEST_F(SndFileTest, LastPieceStaysInsideTheFile)
{
    void* File = SND_fn_hOpenFileReadSnd("/Sound/Even.bin");
    alignas(32) uint8_t Buffer[128];
    SND_fn_ulSeekFileSnd(File, 4, 0);
    EXPECT_EQ(SND_fn_ulReadFileSnd(File, 92, Buffer), 92u);        // 64 bytes, then 28 of a piece at 64
    EXPECT_EQ(memcmp(Buffer, FSndDisc::Pattern(96).data() + 4, 92), 0);
    SND_fn_vCloseFileSnd(File);
}

TEST_F(SndFileTest, AudioMemoryLoadsInPieces)
{
    void* File = SND_fn_hOpenFileReadSnd("/Sound/Data.bin");
    // A vector promises no alignment of 32, and 5000 is no multiple of 32 either, so neither the
    // address nor the length suits a single direct read.
    std::vector<uint8_t> Target(5000);
    EXPECT_TRUE(SND_fn_bLoadDataInARAM(File, Target.data(), 5000));
    EXPECT_EQ(memcmp(Target.data(), FSndDisc::Pattern(5000).data(), 5000), 0);
    EXPECT_FALSE(SND_fn_bLoadDataInARAM(SND_INVALID_FILE, Target.data(), 10));
    SND_fn_vCloseFileSnd(File);
}

TEST_F(SndFileTest, BankNamesAreRememberedInOrder)
{
    // Ten is the limit: eleven is refused, and the call with ten must still succeed afterwards.
    EXPECT_FALSE(SND_fn_bInitAsyncSnd(11));
    EXPECT_TRUE(SND_fn_bInitAsyncSnd(10));
    for (int I = 0; I < 11; I++)
        Disc.Write("Sound/Bank" + std::to_string(I) + ".sb7", "bank");
    Disc.Write("Sound/Upper.SB7", "bank");
    std::vector<void*> Files;
    // Opened ahead of the banks, so that either name would take slot 0 if it were remembered.
    // Bank0 in slot 0 shows that the extension has to be .sb7 in lower case.
    for (const char* Name : { "/Sound/Upper.SB7", "/Sound/Data.bin" })
        Files.push_back(SND_fn_hOpenFileReadAsyncSnd(Name));
    // Eleven banks for ten slots: the last one, Bank10, is dropped. Bank0 stays in slot 0, so the
    // oldest name isn't pushed out.
    for (int I = 0; I < 11; I++)
        Files.push_back(SND_fn_hOpenFileReadAsyncSnd(("/Sound/Bank" + std::to_string(I) + ".sb7").c_str()));
    EXPECT_STREQ(SND_GetLastSoundBankLoadedFilename(0), "/Sound/Bank0.sb7");
    EXPECT_STREQ(SND_GetLastSoundBankLoadedFilename(9), "/Sound/Bank9.sb7");
    EXPECT_EQ(SND_GetLastSoundBankLoadedFilename(10), nullptr);
    EXPECT_EQ(SND_GetLastSoundBankLoadedFilename(-1), nullptr);
    SND_ClearLastSoundBankLoadedFilenames();
    // A cleared slot answers an empty string, while an index outside 0 to 9 answers null, so
    // callers have to tell the two apart.
    EXPECT_STREQ(SND_GetLastSoundBankLoadedFilename(3), "");
    for (void* File : Files)
        SND_fn_vCloseFileAsyncSnd(File);
}

TEST_F(SndFileTest, EveryFileKeepsItsOwnCompletion)
{
    // More reads in flight than the console's ten completion slots.
    std::vector<void*> Files;
    std::vector<std::vector<uint8_t>> Buffers(12, std::vector<uint8_t>(100));
    for (int I = 0; I < 12; I++)
    {
        Files.push_back(SND_fn_hOpenFileReadAsyncSnd("/Sound/Data.bin"));
        ASSERT_TRUE(SND_fn_bReadFileAsyncSnd(Files[I], 100, (uint32_t)I * 100, Buffers[I].data()));
    }
    EXPECT_EQ(SND_GetNumberOfDVDReadAsync(), 12);
    uint32_t Size = 0;
    // Nothing has been pumped yet, so no read can be complete. The refused second read on the same
    // handle must leave the first one intact, which the loop below checks for file 0.
    EXPECT_FALSE(SND_fn_bTestLastAsyncReadSnd(Files[0], &Size));
    EXPECT_FALSE(SND_fn_bReadFileAsyncSnd(Files[0], 32, 0, Buffers[0].data()));   // busy
    DVDTestPump(100);
    EXPECT_EQ(SND_GetNumberOfDVDReadAsync(), 0);
    const std::string Pattern = FSndDisc::Pattern(5000);
    for (int I = 0; I < 12; I++)
    {
        ASSERT_TRUE(SND_fn_bTestLastAsyncReadSnd(Files[I], &Size)) << I;
        // The size is the 100 bytes asked for, not a length rounded up to whole pieces.
        EXPECT_EQ(Size, 100u);
        EXPECT_EQ(memcmp(Buffers[I].data(), Pattern.data() + I * 100, 100), 0) << I;
        SND_fn_vCloseFileAsyncSnd(Files[I]);
    }
}

TEST_F(SndFileTest, ClosingCancelsAReadInFlight)
{
    void* File = SND_fn_hOpenFileReadAsyncSnd("/Sound/Data.bin");
    std::vector<uint8_t> Buffer(100);
    ASSERT_TRUE(SND_fn_bReadFileAsyncSnd(File, 100, 0, Buffer.data()));
    // Closing has to withdraw the read from the disc as well as from the counter; a completion
    // arriving later would write through a handle and a buffer that may be gone.
    SND_fn_vCloseFileAsyncSnd(File);
    EXPECT_EQ(DVDTestWaitingCount(), 0);
    EXPECT_EQ(SND_GetNumberOfDVDReadAsync(), 0);
    EXPECT_EQ(SND_fn_bTestLastAsyncReadSnd(nullptr, nullptr), false);
}

TEST_F(SndFileTest, ReadsOutsideTheFileOrRefusedFailCleanly)
{
    void* File = SND_fn_hOpenFileReadAsyncSnd("/Sound/Short.bin");
    std::vector<uint8_t> Buffer(2048);
    // 950 + 100 = 1050 is past the 1000 bytes, so the whole read is refused and nothing is queued.
    EXPECT_FALSE(SND_fn_bReadFileAsyncSnd(File, 100, 950, Buffer.data()));     // passes the end
    EXPECT_TRUE(SND_fn_bReadFileAsyncSnd(File, 32, 2, Buffer.data()));         // between words: read from 0
    DVDTestPump(1);
    uint32_t Between;
    EXPECT_TRUE(SND_fn_bTestLastAsyncReadSnd(File, &Between));
    // The disc read started at 0, so the data has to be moved by 2 bytes before the caller gets
    // it.
    EXPECT_EQ(memcmp(Buffer.data(), FSndDisc::Pattern(1000).data() + 2, 32), 0);
    EXPECT_TRUE(SND_fn_bReadFileAsyncSnd(File, 30, 964, Buffer.data()));       // the last bytes, read earlier
    DVDTestPump(1);
    uint32_t Size;
    EXPECT_TRUE(SND_fn_bTestLastAsyncReadSnd(File, &Size));
    EXPECT_EQ(memcmp(Buffer.data(), FSndDisc::Pattern(1000).data() + 964, 30), 0);
    // A read the disc refuses must not leave the file marked as busy, or the retry below would
    // fail as well.
    DVDTestRefuseAsync(1);
    EXPECT_FALSE(SND_fn_bReadFileAsyncSnd(File, 64, 0, Buffer.data()));
    EXPECT_TRUE(SND_fn_bReadFileAsyncSnd(File, 64, 0, Buffer.data()));         // usable again
    DVDTestFailReads(1);
    DVDTestPump(1);
    EXPECT_FALSE(SND_fn_bTestLastAsyncReadSnd(File, &Size));                   // a failed read is never collected
    SND_fn_vCloseFileAsyncSnd(File);
}

TEST_F(SndFileTest, ShortStreamReadsOnceAndEnds)
{
    ASSERT_TRUE(SND_fn_bInitStreamAsyncSnd(1));
    void* Stream = SND_fn_hCreateStreamAsyncSnd("/Sound/Short.bin", 1000);   // 700 bytes: raised to 16000
    ASSERT_NE(Stream, SND_INVALID_FILE);
    EXPECT_EQ(SND_GetNumberOfStream(), 1);
    SND_fn_vStartStreamAsyncSnd(Stream, 0, 1000);
    std::vector<uint8_t> Out(20000);
    // Starts at 99, so that the 0 expected below must have been written by the call.
    uint32_t Delivered = 99;
    EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(Stream, 1000, Out.data(), &Delivered), SND_STREAM_NOT_READY);
    EXPECT_EQ(Delivered, 0u);
    // The request matches exactly what is left, which gives SND_STREAM_LAST; asking for more than
    // is left ends differently, as the long stream shows.
    EXPECT_EQ(Synch(Stream, 1000, Out.data(), &Delivered), SND_STREAM_LAST);
    EXPECT_EQ(Delivered, 1000u);
    EXPECT_EQ(memcmp(Out.data(), FSndDisc::Pattern(1000).data(), 1000), 0);
    EXPECT_EQ(DVDTestTakeReads().size(), 1u);
    EXPECT_TRUE(SND_fn_bIsLastStreamAsyncDoneSnd(Stream));

    // The same stream can be started again after its end without being created anew.
    SND_fn_vStartStreamAsyncSnd(Stream, 0, 1000);
    DVDTestPump(1);
    // One byte more than the ring of 16000 can hold. The call reports the error but still hands
    // over the 1000 bytes that have arrived, so Delivered counts even when the result is not OK.
    EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(Stream, 16001, Out.data(), &Delivered), SND_STREAM_OVER_RING);
    EXPECT_EQ(Delivered, 1000u);
    EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(nullptr, 1, Out.data(), &Delivered), SND_STREAM_INVALID);
    EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(Stream, 0, Out.data(), &Delivered), SND_STREAM_OK);
    SND_fn_vDestroyStreamAsyncSnd(Stream);
    EXPECT_EQ(SND_GetNumberOfStream(), 0);
}

TEST_F(SndFileTest, LongStreamDeliversEveryByteInOrder)
{
    ASSERT_TRUE(SND_fn_bInitStreamAsyncSnd(1));
    const std::string Pattern = FSndDisc::Pattern(100000);
    Disc.Write("Sound/Long.bin", Pattern);
    void* Stream = SND_fn_hCreateStreamAsyncSnd("/Sound/Long.bin", 1000);
    // Starts at 4, a whole word but not a multiple of 32, and stops at 99004, before the end of
    // the file.
    SND_fn_vStartStreamAsyncSnd(Stream, 4, 99000);
    std::vector<uint8_t> Got;
    std::vector<uint8_t> Chunk(4000);
    int32_t Result = SND_STREAM_OK;
    while (Result == SND_STREAM_OK)
    {
        uint32_t Delivered = 0;
        Result = Synch(Stream, 4000, Chunk.data(), &Delivered);
        // Appends before the loop looks at the result, because the last call brings data along
        // with its failure: 24 chunks make 96000 bytes, and the 25th asks for 4000 and gets 3000.
        Got.insert(Got.end(), Chunk.begin(), Chunk.begin() + Delivered);
    }
    EXPECT_EQ(Result, SND_STREAM_FAILED);                  // 99000 is not a multiple of 4000: the end comes short
    ASSERT_EQ(Got.size(), 99000u);
    EXPECT_EQ(memcmp(Got.data(), Pattern.data() + 4, Got.size()), 0);
    // Stream reads go out at priority 1, where the synchronous reads above use 2.
    for (const DVDTestRead& Read : DVDTestTakeReads())
        EXPECT_EQ(Read.Prio, 1);
    SND_fn_vDestroyStreamAsyncSnd(Stream);
}

TEST_F(SndFileTest, DestroyingAStreamSettlesItsRead)
{
    SND_fn_bInitStreamAsyncSnd(2);
    void* Stream = SND_fn_hCreateStreamAsyncSnd("/Sound/Data.bin", -2);
    SND_fn_vStartStreamAsyncSnd(Stream, 0, 5000);
    // Destroyed with its first read still on the disc: the read must be gone before the ring it
    // writes into is freed.
    SND_fn_vDestroyStreamAsyncSnd(Stream);
    EXPECT_EQ(DVDTestWaitingCount(), 0);
    EXPECT_EQ(SND_fn_hCreateStreamAsyncSnd("/Sound/None.bin", -2), SND_INVALID_FILE);
    // FailIn counts the allocations that still succeed: 0 fails the first, for the stream itself,
    // and 1 fails the second, for its buffer. In the second case the first block has to be given
    // back, or the check in TearDown finds it.
    FSndTestMemory::FailIn() = 0;
    EXPECT_EQ(SND_fn_hCreateStreamAsyncSnd("/Sound/Data.bin", -2), SND_INVALID_FILE);
    EXPECT_TRUE(Errors.Has("10: SndStrmFile: Not enough memory to open file."));
    FSndTestMemory::FailIn() = 1;
    EXPECT_EQ(SND_fn_hCreateStreamAsyncSnd("/Sound/Data.bin", -2), SND_INVALID_FILE);
    EXPECT_TRUE(Errors.Has("10: SndStrmFile: Not enough memory for streaming buffer."));
}

// Flash copies: the platform names one, and reads go there.
struct FFakeFlash
{
    // The hooks are plain functions without a context, so the state sits in function statics. It
    // holds one read at a time; a second would overwrite the first.
    static SndFlashCommandBlock*& Pending() { static SndFlashCommandBlock* B = nullptr; return B; }
    static void*& Target() { static void* T = nullptr; return T; }
    static SndFlashCallback& Callback() { static SndFlashCallback C = nullptr; return C; }
    static int32_t& Offset() { static int32_t O = 0; return O; }
    // Only Data.bin has a copy; null for other paths means there is none.
    static const char* CopyOf(const char* Path) { return strcmp(Path, "/Sound/Data.bin") == 0 ? "/flash/Data.bin" : nullptr; }
    static int32_t Open(const char*, SndFlashFile* File) { File->pHandle = (void*)1; return 0; }
    static int32_t Seek(SndFlashFile*, int32_t At) { Offset() = At; return 0; }
    // Only notes the request and reports that it was accepted. The read stays open until the test
    // calls the stored callback.
    static int32_t Read(SndFlashFile*, void* Buffer, uint32_t, SndFlashCallback Done, SndFlashCommandBlock* Block)
    {
        Pending() = Block;
        Target() = Buffer;
        Callback() = Done;
        return 0;
    }
    static int32_t Close(SndFlashFile*) { return 0; }
};

TEST_F(SndFileTest, FlashCopiesAreReadFromFlash)
{
    // Starts from the hooks in force, so those not replaced here keep working.
    FSndPlatformHooks Hooks = SndPlatform();
    Hooks.GetNandCharFilenameOf = FFakeFlash::CopyOf;
    Hooks.NANDOpen = FFakeFlash::Open;
    Hooks.NANDSeek = FFakeFlash::Seek;
    Hooks.NANDReadAsync = FFakeFlash::Read;
    Hooks.NANDClose = FFakeFlash::Close;
    SndSetPlatformHooks(&Hooks);
    void* File = SND_fn_hOpenFileReadAsyncSnd("/Sound/Data.bin");
    std::vector<uint8_t> Buffer(64);
    ASSERT_TRUE(SND_fn_bReadFileAsyncSnd(File, 64, 128, Buffer.data()));
    EXPECT_EQ(FFakeFlash::Offset(), 128);
    EXPECT_EQ(SND_GetNumberOfNANDReadAsync(), 1);
    EXPECT_EQ(DVDTestWaitingCount(), 0);
    // The test plays the flash: it fills the target first and then reports 64 bytes through the
    // callback, as the data must be in place when completion is signalled.
    memset(FFakeFlash::Target(), 0x33, 64);
    FFakeFlash::Callback()(64, FFakeFlash::Pending());
    uint32_t Size;
    EXPECT_TRUE(SND_fn_bTestLastAsyncReadSnd(File, &Size));
    EXPECT_EQ(Buffer[63], 0x33);
    // Closed while the fake hooks are still set, since the file was opened through them. They are
    // removed afterwards because other tests read Data.bin and expect it to come from the disc.
    SND_fn_vCloseFileAsyncSnd(File);
    SndSetPlatformHooks(nullptr);
}
