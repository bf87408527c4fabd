// Render resources: cache ids, the raw index buffer and colour stream, the
// solid-colour texture and the auxiliary render target.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#include "ByteArchive.h"
#include "Engine.h"
#include "FailingMalloc.h"

// An id is the counter's value before it is raised, shifted up by 8 bits, with the kind in the low
// byte. From 0, the index buffer gets 0xE2 and the colour stream, at counter 1, gets 0x1E1.
TEST(RenderResources, IdsShareOneCounterAcrossKinds)
{
    // The counter is global to the program. Putting the old value back at the end keeps later
    // resources from getting ids that were already handed out before this test.
    const QWORD Saved = GMakeCacheIDIndex.load();
    GMakeCacheIDIndex = 0;
    FRawIndexBuffer Indices;
    FRawColorStream Colors;
    EXPECT_EQ(Indices.GetCacheId(), 0xE2u);
    EXPECT_EQ(Colors.GetCacheId(), 0x1E1u);
    GMakeCacheIDIndex = 0;
    EXPECT_EQ(FSolidColorTexture(FColor(1, 2, 3, 4)).GetCacheId(), 0xE0u);
    GMakeCacheIDIndex = 0xFFFFFFFFull;     // the carry reaches the high word
    EXPECT_EQ(MakeCacheID(CID_RenderVertices), 0xFFFFFFFFE1ull);
    EXPECT_EQ(GMakeCacheIDIndex.load(), 0x100000000ull);
    GMakeCacheIDIndex = Saved;
}

// The loading thread makes render resources while the game thread does:
// identifiers made on both at once are all different.
TEST(RenderResources, IdsMadeOnTwoThreadsAtOnceAreUnique)
{
    constexpr INT Each = 200000;
    std::vector<QWORD> Ids[2];
    std::atomic<INT> Ready{0};
    auto Make = [&](std::vector<QWORD>& Out) {
        Out.reserve(Each);
        // Both threads report here and wait for each other, so the two loops overlap instead of
        // running one after the other. Memory is reserved beforehand to keep allocation out of the
        // loop.
        Ready++;
        while (Ready < 2)
            std::this_thread::yield();
        for (INT i = 0; i < Each; i++)
            Out.push_back(MakeCacheID(CID_RenderTexture));
    };
    // std::thread copies its arguments, so the vector has to go through std::ref. The lambda is
    // copied too, but it captures by reference, and both copies count on the same Ready.
    std::thread Other(Make, std::ref(Ids[1]));
    Make(Ids[0]);
    // Ids[1] belongs to the other thread until the join, so it must not be read earlier.
    Other.join();
    std::vector<QWORD> All = Ids[0];
    All.insert(All.end(), Ids[1].begin(), Ids[1].end());
    // Sorting brings equal ids side by side, so looking at neighbours is enough to find a
    // duplicate among all 400000.
    std::sort(All.begin(), All.end());
    EXPECT_EQ(std::adjacent_find(All.begin(), All.end()), All.end());
}

TEST(RenderResources, RawBuffersDescribeTheirBytesAndLoadTheirRevision)
{
    FRawIndexBuffer Empty;
    FRawColorStream NoColors;
    FVertexComponent Components[4];
    EXPECT_EQ(Empty.GetSize(), 0);
    EXPECT_EQ(NoColors.GetSize(), 0);
    EXPECT_EQ(NoColors.GetComponents(Components), 1);
    EXPECT_EQ(Components[0].Type, CT_Color);
    EXPECT_EQ(Components[0].Function, FVF_Diffuse);
    // List and Size begin with other values, which shows that a buffer without a display list
    // clears both outputs besides returning 0.
    void* List = &Empty;
    INT Size = 7;
    EXPECT_EQ(Empty.GetDistplayList(&List, &Size), 0);
    EXPECT_EQ(List, nullptr);
    EXPECT_EQ(Size, 0);

    FRawIndexBuffer Stored;
    for (WORD Index : { 3, 1, 2 })
        Stored.Indices.AddItem(Index);
    Stored.Revision = 7;
    FByteVectorArchive Writer(0, 1);
    Writer << Stored;
    // 11 bytes: one for the count, three indices of 2 bytes and 4 for the revision.
    EXPECT_EQ(Writer.Bytes.size(), 1u + 3 * 2 + 4);

    FRawIndexBuffer Loaded;
    // Taken before the load, because reading stored data must not change the identity of a
    // resource that already has an id.
    const QWORD Id = Loaded.GetCacheId();
    FByteVectorArchive Reader(1, 1, Writer.Bytes);
    Reader << Loaded;
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Loaded.GetRevision(), 7);
    EXPECT_EQ(Loaded.GetCacheId(), Id) << "the id is never stored";
    EXPECT_EQ(Loaded.GetSize(), 6);
    // GetContents is given no size, so the destination must have room for GetSize() bytes, here 6.
    WORD Copy[3] = {};
    Loaded.GetContents(Copy);
    EXPECT_EQ(Copy[0], 3);
    EXPECT_EQ(Copy[2], 2);

    FRawColorStream Colors;
    Colors.Colors.AddItem(FColor(1, 2, 3, 4));
    Colors.Colors.AddItem(FColor(5, 6, 7, 8));
    Colors.Revision = 3;
    FByteVectorArchive ColorWriter(0, 1);
    ColorWriter << Colors;
    // The count 2, both colours byte by byte, then revision 3 as four bytes with the low one
    // first.
    EXPECT_EQ(ColorWriter.Bytes, (std::vector<BYTE>{ 2, 1, 2, 3, 4, 5, 6, 7, 8, 3, 0, 0, 0 }));
    void* Raw = nullptr;
    // The second argument is an element index, not a byte offset: 1 gives the second colour, whose
    // first byte is 5.
    Colors.GetRawStreamData(&Raw, 1);
    EXPECT_EQ(((BYTE*)Raw)[0], 5);
}

TEST(RenderResources, AnIndexBufferOwnsItsDisplayList)
{
    FRawIndexBuffer Buffer;
    // The buffer takes over the memory it is given, so the test frees neither list itself.
    Buffer.SetDistplayList(appMalloc(32, "List"), 32);
    void* Second = appMalloc(16, "List");
    Buffer.SetDistplayList(Second, 16);         // the first is freed, not leaked
    void* List = nullptr;
    INT Size = 0;
    EXPECT_EQ(Buffer.GetDistplayList(&List, &Size), 1);
    EXPECT_EQ(List, Second);
    EXPECT_EQ(Size, 16);
    // Had the pointer been copied, both destructors would free the same block.
    const FRawIndexBuffer Copy(Buffer);
    EXPECT_EQ(Copy.dispList, nullptr) << "a copy must not free the original's list";
}

TEST(RenderResources, SolidColorTextureHoldsOneTiledTile)
{
    FSolidColorTexture Texture(FColor(10, 20, 30, 40));
    EXPECT_EQ(Texture.GetRevision(), 1);
    EXPECT_EQ(Texture.GetWidth(), 4);
    EXPECT_EQ(Texture.GetFormat(), TEXF_RGBA8);
    EXPECT_EQ(Texture.GetTextureInterface(), &Texture);
    EXPECT_EQ(Texture.GetRenderTargetInterface(), nullptr);
    // The 4 x 4 tile takes 64 bytes in two halves: 16 alpha and red pairs, then 16 green and blue
    // pairs. For this colour that is 40, 10 repeated, followed by 20, 30 repeated.
    const BYTE* const Tile = (const BYTE*)Texture.GetRawTextureData(3);
    EXPECT_EQ((PTRINT)Tile % 32, 0);
    for (INT Texel = 0; Texel < 16; Texel++)
    {
        EXPECT_EQ(Tile[2 * Texel], 40);
        EXPECT_EQ(Tile[2 * Texel + 1], 10);
        EXPECT_EQ(Tile[32 + 2 * Texel], 20);
        EXPECT_EQ(Tile[33 + 2 * Texel], 30);
    }
    BYTE Texel[4] = {};
    // Texel has room for four bytes only, so the call must write a single texel, in plain order
    // with red first and alpha last.
    Texture.GetTextureData(0, Texel, 999, TEXF_P8, 0);
    EXPECT_EQ(Texel[0], 10);
    EXPECT_EQ(Texel[3], 40);

    // The device's fill writes the tile from whatever colour the texture holds.
    Texture.Color = FColor(1, 2, 3, 4);
    // Tile was fetched before this call and is read again after it, so the fill has to rewrite the
    // same memory.
    GCN_vAllocSolidColorTexture(&Texture);
    for (INT i = 0; i < 16; i++)
    {
        EXPECT_EQ(Tile[2 * i], 4);
        EXPECT_EQ(Tile[2 * i + 1], 1);
        EXPECT_EQ(Tile[32 + 2 * i], 2);
        EXPECT_EQ(Tile[33 + 2 * i], 3);
    }
}

TEST(RenderResources, AuxTargetStoresWholeTexelsAndIsInvalidWithoutMemory)
{
    {
        FAuxRenderTarget Target(640, 480, TEXF_RGBA8);
        EXPECT_TRUE(Target.IsValid());
        EXPECT_EQ(Target.GetWidth(), 640);
        EXPECT_EQ(Target.GetHeight(), 480);
        EXPECT_EQ(Target.GetFormat(), 5);
        EXPECT_EQ(Target.GetFOVMultX(), 1.0f);
        // The vertical multiplier is height over width, 480 / 640 = 0.75.
        EXPECT_EQ(Target.GetFOVMultY(), 0.75f);
        EXPECT_EQ(Target.GetRevision(), 1);
        EXPECT_EQ(Target.GetCacheId() & 0xFF, 0xE0u);
        EXPECT_EQ(FAuxRenderTarget::StoreBytes(640, 480, TEXF_RGBA8), 640u * 480 * 4);
        // The last texel of an RGBA8 writer lies inside the store.
        ((BYTE*)Target.GetRawTextureData(0))[640 * 480 * 4 - 1] = 1;
    }   // no engine, no device: only the store is freed

    FFailingMalloc Failing;
    // Allocation fails from the first request on, so the target's constructor gets no store.
    Failing.FailFrom = 0;
    FMalloc* const Saved = GMalloc;
    GMalloc = &Failing;
    {
        FAuxRenderTarget Target(64, 64, TEXF_RGB16);
        // Only the constructor is meant to run on the failing allocator. The checks and the
        // target's destructor already have the real one back.
        GMalloc = Saved;
        EXPECT_FALSE(Target.IsValid());
        EXPECT_EQ(Target.GetRawTextureData(0), nullptr);
    }
    GMalloc = Saved;
    // A negative width gives 0 instead of wrapping round to a huge unsigned size.
    EXPECT_EQ(FAuxRenderTarget::StoreBytes(-1, 480, TEXF_RGBA8), 0u);
}
