// Audio memory: clusters, host allocation, sub-blocks and their transfers.
#include "AudioTestHost.h"

// GoogleTest calls TearDown before it destroys the fixture, so audio memory shuts down while
// Memory and Errors still exist. A test may therefore end with clusters taken or an init refused.
class SndAramTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SND_fn_vDesInitAramPriv();
    }
    FSndTestMemory Memory;
    FSndErrors Errors;
};

TEST_F(SndAramTest, ClustersAreHandedOutInListOrder)
{
    _tdstClusterSet Sets[2] = { { 7, 2, 0x1000 }, { 8, 1, 0x2000 } };
    _tdstSoundMemoryAllocator Allocator = { 2, Sets, 2, nullptr, 0 };
    ASSERT_EQ(SND_fn_eInitAramPriv(&Allocator, 2), 1);
    uint8_t* First = (uint8_t*)SND_fn_pvAramAllocPriv(1, 7);
    uint8_t* Second = (uint8_t*)SND_fn_pvAramAllocPriv(99999, 7);       // the cluster's size rules
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(Second, First + 0x1000);
    // Both clusters of id 7 are out, so the request fails although id 8 still has a free one: the
    // search does not fall back to another id. Two clusters of 0x1000 bytes lie before id 8, which
    // puts its first at First + 0x2000.
    EXPECT_EQ(SND_fn_pvAramAllocPriv(1, 7), nullptr);
    EXPECT_TRUE(Errors.Has("10: Error while allocating ARAM memory."));
    EXPECT_EQ((uint8_t*)SND_fn_pvAramAllocPriv(1, 8), First + 0x2000);

    SND_fn_vAramFreePriv(First);
    EXPECT_EQ(SND_fn_pvAramAllocPriv(1, 7), First);
    SND_fn_vAramFreePriv(Second);
    Errors.Clear();
    SND_fn_vAramFreePriv(Second);
    EXPECT_TRUE(Errors.Has("Error while freeing SPU memory."));
}

TEST_F(SndAramTest, ClustersMustFitTheBlock)
{
    // 14 MiB less the DSP's share: 0xE00000 - (0x2020 + 0x6500) bytes.
    _tdstClusterSet Sets[1] = { { 1, 2, 0x700000 } };
    _tdstSoundMemoryAllocator Allocator = { 2, Sets, 1, nullptr, 0 };
    // Two clusters of 0x700000 bytes need 0xE00000, which is 0x8520 more than the block offers, so
    // the first is carved and the second fails the init.
    EXPECT_EQ(SND_fn_eInitAramPriv(&Allocator, 1), 0);
    EXPECT_NE(SND_fn_pvAramAllocPriv(1, 1), nullptr);             // the clusters carved so far stay
    _tdstSoundMemoryAllocator Bad = { 5, nullptr, 0, nullptr, 0 };
    EXPECT_EQ(SND_fn_eInitAramPriv(&Bad, 0), 0);
    EXPECT_TRUE(Errors.Has("Error while initializing SPU memory."));
    // The same request succeeded a few lines up, so a refused allocator type also drops the
    // clusters of the earlier init.
    EXPECT_EQ(SND_fn_pvAramAllocPriv(1, 1), nullptr);
    EXPECT_TRUE(Errors.Has("Error while allocation SPU memory."));
}

TEST_F(SndAramTest, HostAllocationAndSubBlocks)
{
    _tdstSoundMemoryAllocator Host = { 1, nullptr, 0, nullptr, 0 };
    ASSERT_EQ(SND_fn_eInitAramPriv(&Host, 0), 1);
    const int32_t Info[2] = { 0, 0 };
    void* Aram = SND_fn_pvMallocSubBlock(256, Info, 0);
    void* Main = SND_fn_pvMallocSubBlock(256, Info, 1);
    ASSERT_NE(Aram, nullptr);
    ASSERT_NE(Main, nullptr);
    // The last argument selects the kind of memory; 0 and 1 yield blocks here and 4 is refused.
    // The free call takes the same value as the allocation.
    EXPECT_EQ(SND_fn_pvMallocSubBlock(256, Info, 4), nullptr);

    char Source[100];
    memset(Source, 0x5A, sizeof(Source));
    void* Handle = SND_fn_hStartAsyncSubBlockTransfer(Source, Main, sizeof(Source), 1);
    ASSERT_NE(Handle, nullptr);
    EXPECT_EQ(SND_fn_eSynchAsyncSubBlockTransfer(Handle), 3);
    EXPECT_EQ(((uint8_t*)Main)[99], 0x5A);
    Handle = SND_fn_hStartAsyncSubBlockTransfer(Source, Aram, sizeof(Source), 2);
    EXPECT_EQ(SND_fn_eSynchAsyncSubBlockTransfer(Handle), 3);
    EXPECT_EQ(SND_fn_hStartAsyncSubBlockTransfer(Source, Aram, 4, 9), nullptr);

    struct { uint32_t Tag; int32_t Type; void* Inner; } Forged = { 0x55667788, 1, nullptr };
    EXPECT_EQ(SND_fn_eSynchAsyncSubBlockTransfer(&Forged), 0);
    EXPECT_TRUE(Errors.Has("Invalid sound transfer handle."));
    EXPECT_EQ(SND_fn_eSynchAsyncSubBlockTransfer(nullptr), 0);

    SND_fn_vFreeSubBlock(Aram, 0);
    SND_fn_vFreeSubBlock(Main, 1);
    SND_fn_vFreeSubBlock(nullptr, 1);
    // The test frees neither transfer handle itself, so zero live blocks also means that a
    // synchronised handle holds no memory any more.
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST_F(SndAramTest, AudioMemoryTransferReadsWholeWords)
{
    FSndDisc Disc(false);
    Disc.Write("bank.sb7", FSndDisc::Pattern(100));
    _tdstSoundMemoryAllocator Host = { 1, nullptr, 0, nullptr, 0 };
    SND_fn_eInitAramPriv(&Host, 0);
    const int32_t Info[2] = { 0, 0 };
    uint8_t* Aram = (uint8_t*)SND_fn_pvMallocSubBlock(128, Info, 0);
    void* File = SND_fn_hOpenFileReadSnd("bank.sb7");
    ASSERT_NE(File, SND_INVALID_FILE);
    // The length is rounded up to a multiple of 32, 70 to 96, yet the result is the 70 asked for.
    // A destination needs room for the rounded length, which the 128-byte block has.
    EXPECT_EQ(SND_fn_lSubBlockTransfer(File, 70, Aram, 0), 70);          // 96 bytes move
    EXPECT_EQ(memcmp(Aram, FSndDisc::Pattern(96).data(), 96), 0);
    EXPECT_EQ(SND_fn_lSubBlockTransfer(SND_INVALID_FILE, 70, Aram, 1), 0);
    EXPECT_EQ(SND_fn_lSubBlockTransfer(SND_INVALID_FILE, 70, Aram, 0), 0);
    EXPECT_TRUE(Errors.Has("Error while loading data in ARAM."));
    SND_fn_vCloseFileSnd(File);
    SND_fn_vFreeSubBlock(Aram, 0);
}

TEST_F(SndAramTest, SubBlockIdsByResource)
{
    struct FCase { uint32_t Type, At40, At44, At48; int32_t Id; };
    // Byte offsets 40, 44 and 48 are words 10, 11 and 12. For type 1, a set word 10 gives -2, a
    // set word 11 gives 1 and neither gives 0; for type 6, word 12 turns 1 into -2.
    static const FCase Cases[] = {
        { 1, 1, 0, 0, -2 }, { 1, 0, 1, 0, 1 }, { 1, 0, 0, 0, 0 }, { 6, 0, 0, 0, 1 }, { 6, 0, 0, 1, -2 }, { 2, 0, 0, 0, -2 },
    };
    for (const FCase& C : Cases)
    {
        _tdstBlockResourceDisk Disk = {};
        Disk.aulWord[1] = C.Type;
        Disk.aulWord[10] = C.At40;
        Disk.aulWord[11] = C.At44;
        Disk.aulWord[12] = C.At48;
        EXPECT_EQ(SND_fn_lGetSubBlockId(&Disk), C.Id) << C.Type;
    }
    EXPECT_FALSE(SND_fn_bCanFreeSubBlockAtEndOfLoading(1));
}

TEST_F(SndAramTest, ClustersSmallerThanAUnitAreRefused)
{
    // Count times size is 0 here, so a check of the total alone would let four billion empty
    // clusters through; the size itself has to be refused.
    _tdstClusterSet Sets[1] = { { 1, 0xFFFFFFFF, 0 } };
    _tdstSoundMemoryAllocator Allocator = { 2, Sets, 1, nullptr, 0 };
    EXPECT_EQ(SND_fn_eInitAramPriv(&Allocator, 0), 0);
    EXPECT_EQ(SND_fn_pvAramAllocPriv(1, 1), nullptr);
}
