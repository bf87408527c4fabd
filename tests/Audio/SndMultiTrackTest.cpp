// The multitrack reader: header checks, extra headers, chunks dealt to tracks.
#include "AudioTestHost.h"
#include "SndDataWriter.h"

using SndData::Word;

using SndData::FMttTrack;
using SndData::MttFile;

class SndMultiTrackTest : public ::testing::Test
{
protected:
    // Wires up the reader in the order it needs: source, reader, source as child, then one caller
    // per track. The data is not checked here, so Build succeeds on bad files too and the error
    // shows at the first Pull.
    void Build(const std::string& File, uint32_t Tracks)
    {
        // Kept in a member because the source is given a pointer into this string, which must stay
        // unchanged as long as the source lives.
        Bytes = File;
        const _SND_tdstToolSourceFormat Format = { 0, Bytes.data(), 0, 0, (uint32_t)Bytes.size(), 0 };
        ASSERT_EQ(Create_Source(&Source, Format, CObjectReference<_tdstBlockResourceMem>()), 0);
        ASSERT_EQ(Create_TMultiTrack(&Reader, Tracks), 0);
        ASSERT_EQ(Reader->AddChild(Source), 0);
        for (uint32_t T = 0; T < Tracks; T++)
            ASSERT_TRUE(Reader->Associate(&Callers[T], T));
    }
    // The reader goes first, since it has the source as its child.
    void TearDown() override
    {
        Destroy_TMultiTrack(&Reader);
        Destroy_Source(&Source);
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
    // Asks as the caller associated with Track, since the reader picks the track by the caller's
    // address. Out receives just the bytes delivered, so a short answer shows in its length. The
    // spare byte keeps the buffer from being empty on a request for 0 bytes.
    int32_t Pull(uint32_t Track, uint32_t Bytes_, std::string* Out)
    {
        std::vector<char> Buffer(Bytes_ + 1);
        _SND_tdstToolBufferByte Request = { Bytes_, Buffer.data() };
        uint32_t Got = 0;
        const int32_t Answer = Reader->GetDataByte(&Request, &Got, &Callers[Track], 1);
        Out->assign(Buffer.data(), Got);
        return Answer;
    }
    FSndTestMemory Memory;
    FSndErrors Errors;
    std::string Bytes;
    CSource* Source = nullptr;
    TMultiTrack* Reader = nullptr;
    // Only the addresses are used, one per track, up to the reader's limit of 11.
    int Callers[11] = {};
};

TEST_F(SndMultiTrackTest, TracksGetTheirHeaderThenTheirOwnBytes)
{
    Build(MttFile({ { "HDR-A", { "a1", "", "a3a3" } }, { "B", { "b1b1b1", "b2", "b3" } } }), 2);
    std::string Got;
    EXPECT_EQ(Pull(0, 3, &Got), C_OK);
    EXPECT_EQ(Got, "HDR");                               // the header over several calls
    // The four bytes cross from the header into the data: "-A" ends HDR-A and "a1" is track 0's
    // share of the first chunk.
    EXPECT_EQ(Pull(0, 4, &Got), C_OK);
    EXPECT_EQ(Got, "-Aa1");
    EXPECT_EQ(Pull(1, 7, &Got), C_OK);
    EXPECT_EQ(Got, "Bb1b1b1");
    EXPECT_EQ(Pull(1, 2, &Got), C_OK);                  // track A had nothing in chunk 2: B still fed
    EXPECT_EQ(Got, "b2");
    // The end is reported together with the last bytes: ten are asked for, four arrive, and the
    // answer is already C_END_OF_STREAM.
    EXPECT_EQ(Pull(0, 10, &Got), C_END_OF_STREAM);
    EXPECT_EQ(Got, "a3a3");
    EXPECT_EQ(Reader->GetPosByte(&Callers[0]), -0x20000);
    // Track 1 still has "b3" to come. The reader is done only when each of its tracks has reached
    // its end.
    EXPECT_FALSE(Reader->IsDone());
    EXPECT_EQ(Pull(1, 10, &Got), C_END_OF_STREAM);
    EXPECT_EQ(Got, "b3");
    EXPECT_TRUE(Reader->IsDone());
    int Stranger = 0;
    // A caller that was never associated gets -1 and a report, distinct from the -0x20000 of a
    // track that has ended.
    EXPECT_EQ(Reader->GetPosByte(&Stranger), -1);
    EXPECT_TRUE(Errors.Has("Problem associating tracks!"));
}

TEST_F(SndMultiTrackTest, LoopingReaderNeverFinishes)
{
    Build(MttFile({ { "", { "aa" } }, { "", { "bb" } } }), 2);
    // With this call made before the first pull, both tracks reach their end and IsDone still
    // stays false, where the test above gets true.
    Reader->ResetFileInfo();
    std::string Got;
    EXPECT_EQ(Pull(0, 4, &Got), C_END_OF_STREAM);
    EXPECT_EQ(Pull(1, 4, &Got), C_END_OF_STREAM);
    EXPECT_FALSE(Reader->IsDone());
}

TEST_F(SndMultiTrackTest, BadFilesAreInvalid)
{
    // Word 4 should be 16 for two tracks and is given as 17. One wrong header word fails the first
    // pull and leaves the reader done, so nobody keeps waiting for data.
    Build(MttFile({ { "", { "aa" } }, { "", { "bb" } } }, 17), 2);   // word 4 is not 2 x 4 + 8
    std::string Got;
    EXPECT_EQ(Pull(0, 2, &Got), C_ERROR);
    EXPECT_TRUE(Errors.Has("13: invalid MTT file format"));
    EXPECT_TRUE(Reader->IsDone());
}

TEST_F(SndMultiTrackTest, LyingCountsAreInvalid)
{
    std::string File = MttFile({ { "hh", { "aa" } }, { "", { "bb" } } });
    SndData::PutWord(File, 28, 0x7FFFFFFF);             // track 0's header size past the extra header
    Build(File, 2);
    std::string Got;
    EXPECT_EQ(Pull(0, 2, &Got), C_ERROR);
    EXPECT_TRUE(Errors.Has("invalid MTT file format"));
}

TEST_F(SndMultiTrackTest, LyingChunkCountsAreInvalid)
{
    std::string File = MttFile({ { "", { "aa" } }, { "", { "bb" } } });
    // Track 0 has two bytes in this chunk, and the count claims 65536. The reader must compare it
    // with the chunk's size before it copies anything.
    SndData::PutWord(File, 28 + 8 + 8, 0x10000);        // chunk count of track 0 past the chunk
    Build(File, 2);
    std::string Got;
    EXPECT_EQ(Pull(0, 2, &Got), C_ERROR);
    EXPECT_TRUE(Errors.Has("invalid MTT file format"));
}

TEST(SndMultiTrack, TrackCounts)
{
    FSndTestMemory Memory;
    TMultiTrack* Reader = nullptr;
    EXPECT_EQ(Create_TMultiTrack(&Reader, 0), -1);
    // Twelve is one above the limit. With the 11 tracks allowed, valid track numbers run from 0 to
    // 10.
    EXPECT_EQ(Create_TMultiTrack(&Reader, 12), -1);
    ASSERT_EQ(Create_TMultiTrack(&Reader, 11), 0);
    int Tool = 0;
    EXPECT_TRUE(Reader->Associate(&Tool, 10));
    EXPECT_FALSE(Reader->Associate(&Tool, 11));
    EXPECT_FALSE(Reader->Associate(nullptr, 3));
    // The refused association with track 11 must leave the earlier one in place, so the tool still
    // answers 10.
    EXPECT_EQ(Reader->GetAssociatedTrack(&Tool), 10);
    EXPECT_TRUE(Reader->DesAssociate(&Tool));
    Destroy_TMultiTrack(&Reader);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}
