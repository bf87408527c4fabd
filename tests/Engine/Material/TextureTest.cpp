// Textures: the package record across versions, streamed mips and bad
// skips, post-load fix-ups, texel arithmetic, stream links, and the render
// view's sizes, revisions, copies and debug colours.
#include <string>
#include <utility>
#include <vector>

#include "../Classes/EngineClassTestSupport.h"
#include "../Layouts/LayoutArchive.h"
#include "os/os_test.h"

namespace
{

// The package's compact index.
FFixture& Compact(FFixture& F, INT Value)
{
    // The sign is kept apart from the magnitude. The first byte holds six value bits, 0x80 for a
    // negative value and 0x40 when more bytes follow, so 256 becomes 0x40 0x04: the low six bits
    // are zero and the remaining 4 goes into the second byte.
    DWORD V = (DWORD)std::abs(Value);
    F.U8((BYTE)((Value < 0 ? 0x80 : 0) | (V >= 0x40 ? 0x40 : 0) | (V & 0x3F)));
    // Later bytes carry seven bits with 0x80 as their own continuation mark. A value below 64
    // skips this loop and takes a single byte, which the one-byte trim in Tags relies on.
    for (V >>= 6; V; V >>= 7)
        F.U8((BYTE)((V >= 0x80 ? 0x80 : 0) | (V & 0x7F)));
    return F;
}

// Fixture for the tests below. They build a package record by hand (Tags, then version-dependent
// fields, then Mip records) and pass it through Load. The helpers append in stored order, so a
// field written out of turn shifts whatever follows it.
class Textures : public EngineClassWorld
{
protected:
    static UTexture* NewTexture(BYTE Format, INT USize, INT VSize)
    {
        // Sets just the format and sizes and adds no mips. A test that needs texels calls Init,
        // adds mips itself or loads a record. The sizes set here stand in for those a stored tag
        // would have given.
        UTexture* const T = NewObject<UTexture>();
        T->Format = Format;
        T->USize = USize;
        T->VSize = VSize;
        return T;
    }

    // One mip of Bytes texels (byte i holds i & 0xFF), as a package stores it.
    static void Mip(FFixture& F, INT LicenseeVer, INT Skip, INT Bytes, INT USize, INT VSize)
    {
        // The skip count is a field of its own from licensee version 83 on. Writing it for an
        // older version would shift the end offset behind it by four bytes.
        if (LicenseeVer >= 83)
            F.S32(Skip);
        // The count is encoded into a separate buffer first, because its length varies and the end
        // offset, which is stored in front of it, has to include it.
        FFixture Count;
        Compact(Count, Bytes);
        // An absolute position: where this mip's texels end, counted from the start of the record.
        // With 100 bytes already in F and 256 texels it is 100 + 4 (this field) + 2 (the count) +
        // 256 = 362. F must therefore already hold whatever precedes the mip and be loaded from
        // its first byte.
        F.S32((INT)(F.Bytes.size() + 4 + Count.Bytes.size() + Bytes));
        F.Bytes.insert(F.Bytes.end(), Count.Bytes.begin(), Count.Bytes.end());
        for (INT i = 0; i < Bytes; i++)
            F.U8((BYTE)i);
        // Both sizes are followed by their base-two logarithms in one byte each, so an 8 x 4 mip
        // ends with 8, 4, 3, 2.
        F.S32(USize).S32(VSize).U8((BYTE)appCeilLogTwo(USize)).U8((BYTE)appCeilLogTwo(VSize));
    }

    // The object's own tags: what a fresh texture writes before its record.
    static FFixture Tags()
    {
        // Saves a fresh texture at versions low enough that the mip list is the last thing
        // written. Raising them could add fields after the list, and the trim below would then cut
        // the wrong byte.
        FLayoutArchive Ar(0, 1);
        Ar.ArVer = 129;
        Ar.ArLicenseeVer = 29;
        NewObject<UTexture>()->Serialize(Ar);
        FFixture F;
        F.Bytes.assign(Ar.Bytes.begin(), Ar.Bytes.end() - 1);  // less the empty mip list
        return F;
    }

    // Returns whether the archive stayed free of errors. End, when given, receives the position
    // where reading stopped, so a caller can tell that a record was consumed exactly. The versions
    // must be set before Serialize because they decide which fields it reads.
    static UBOOL Load(UTexture* Texture, const FFixture& F, INT Ver, INT LicenseeVer, INT* End = nullptr)
    {
        FLayoutArchive Ar(1, 1, F.Bytes);
        Ar.ArVer = Ver;
        Ar.ArLicenseeVer = LicenseeVer;
        Texture->Serialize(Ar);
        if (End)
            *End = Ar.Tell();
        return !Ar.IsError();
    }

    // Marks the transient package pre-converted for the test's length.
    struct FPreConverted
    {
        // This initializer runs before the constructor body, so it captures the flags as they were
        // before 0x100 is added. The destructor puts the whole value back even when an ASSERT
        // leaves the test early; otherwise the flag would leak into the tests that follow.
        DWORD Saved = ((UPackage*)UObject::GetTransientPackage())->PackageFlags;
        FPreConverted() { ((UPackage*)UObject::GetTransientPackage())->PackageFlags |= 0x100; }
        ~FPreConverted() { ((UPackage*)UObject::GetTransientPackage())->PackageFlags = Saved; }
    };
};

} // namespace

TEST_F(Textures, RecordReadsWhatEachVersionStores)
{
    struct FCase { INT Ver, Licensee, ImportFlag; };
    // The pairs straddle the points where fields appear. 129/82 has neither source sizes nor an
    // import flag, 130/82 has a flag of 0, 130/87 adds the source sizes and an import record, and
    // 150/88 adds bIgnoreAlpha to that record. An ImportFlag of -1 means the flag is not written.
    const FCase Cases[] = { { 129, 82, -1 }, { 130, 82, 0 }, { 130, 87, 1 }, { 150, 88, 1 } };
    const FPreConverted PreConverted;
    for (const FCase& C : Cases)
    {
        FFixture F = Tags();
        // From licensee version 83 the record states its source sizes and mip counts. They are
        // given as 64 x 32 with three mips, unlike the 8 x 4 of the texture, so the checks at the
        // end can tell stored values from derived ones.
        if (C.Licensee >= 83)
            F.S32(64).S32(32).U8(3).U8(1);
        Compact(F, 1);
        // Room for the three levels of 8 x 4 in the GPU's 64-byte tiles the record claims.
        Mip(F, C.Licensee, 0, 4 * 64, 8, 4);
        if (C.ImportFlag >= 0)
            F.S32(C.ImportFlag);
        if (C.ImportFlag == 1)
        {
            Compact(F, 2).U8('p').U8(0);                     // Path
            Compact(F, 0);                                   // FileNameTable
            F.F32(1).F32(2).F32(3).U8(1).U8(2).U8(3).U8(4).S32(1).S32(0).S32(1).S32(1);
            if (C.Licensee >= 88)
                F.S32(1);                                    // bIgnoreAlpha
        }
        F.U8(17).U8(9).U8(5);                                // day, month, year
        UTexture* const Texture = NewTexture(TEXF_RGBA8, 8, 4);
        INT End = 0;
        ASSERT_TRUE(Load(Texture, F, C.Ver, C.Licensee, &End)) << C.Ver << "/" << C.Licensee;
        // A field too many or too few can still load without an error, so the final position is
        // compared with the record's length as well.
        EXPECT_EQ(End, (INT)F.Bytes.size()) << C.Ver << "/" << C.Licensee;
        ASSERT_EQ(Texture->Mips.Num(), 1);
        // The 256 bytes are four tiles of 4 x 4 texels: two for the 8 x 4 level and one each for 4
        // x 2 and 2 x 1, since a level smaller than a tile still takes a whole one.
        EXPECT_EQ(Texture->Mips(0)->DataArray.Num(), 4 * 64);
        EXPECT_EQ((INT)Texture->Day, 17);
        EXPECT_EQ((INT)Texture->Month, 9);
        EXPECT_EQ((INT)Texture->Year, 5);
        // Without stored source fields the loader fills them from what it has: the 8 x 4 size and
        // a count of one, matching the single mip.
        if (C.Licensee < 83)
        {
            EXPECT_EQ(Texture->m_iSourceUSize, 8);
            EXPECT_EQ(Texture->m_iSourceVSize, 4);
            EXPECT_EQ(Texture->m_iSourceNumMips, 1);
            EXPECT_EQ(Texture->m_iSimplifiedNumMips, 1);
        }
        else
        {
            EXPECT_EQ(Texture->m_iSourceUSize, 64);
            EXPECT_EQ(Texture->m_iSourceNumMips, 3);
        }
    }
}

// The GPU reads a pre-converted texture's whole chain from its first mip:
// a record whose size or mip count claims more than the stored bytes fails.
TEST_F(Textures, ARecordClaimingMoreThanItsTexelsFailsItsLoad)
{
    struct FCase { BYTE Format; INT USize, VSize; BYTE NumMips; INT Bytes; bool bLoads; };
    // The sizes decide each case. 16 x 16 in RGBA8 needs 16 x 64 = 1024 bytes, and 4 x 4 with
    // three levels needs 3 x 64 = 192. DXT1 at 8 x 8 takes four 8-byte blocks, exactly 32, while
    // IA8 at 8 x 8 needs 128. The 2048 x 4 case has its full 512 x 64 = 32768 bytes, so its width
    // alone makes it fail.
    const FCase Cases[] = {
        { TEXF_RGBA8, 16, 16, 1, 64, false },       // sixteen tiles over one
        { TEXF_RGBA8, 4, 4, 3, 64, false },         // three levels over one tile
        { TEXF_RGBA8, 4, 4, 3, 192, true },
        { TEXF_DXT1, 8, 8, 1, 32, true },
        { TEXF_IA8, 8, 8, 1, 64, false },
        { TEXF_RGBA8, 2048, 4, 1, 1 << 15, false }, // wider than the GPU takes
        { TEXF_P8, 16, 16, 1, 64, true },           // not bound by the GPU
    };
    const FPreConverted PreConverted;
    for (const FCase& C : Cases)
    {
        FFixture F = Tags();
        F.S32(C.USize).S32(C.VSize).U8(C.NumMips).U8(1);
        Compact(F, 1);
        Mip(F, 88, 0, C.Bytes, C.USize, C.VSize);
        F.S32(0).U8(0).U8(0).U8(0);                          // no import record, no date
        FWarnCapture Warnings;
        UTexture* const Texture = NewTexture(C.Format, C.USize, C.VSize);
        EXPECT_EQ(Load(Texture, F, 130, 88), C.bLoads) << C.USize << "x" << C.VSize << " " << (INT)C.NumMips;
        // The warning and the failed load must go together: a record that loads may not warn, and
        // a refused one has to say why.
        EXPECT_EQ(Warnings.Contains("is more than its stored texels"), !C.bLoads) << Warnings.Joined();
    }
}

// A texture made at run time stores no texels: its mips' sizes alone say what
// is allocated for it. Each level halves the one before, down to 1 x 1; a
// record claiming more (one of 4 KB could claim some 4.6 GB in 4096 x 4096
// mips) is refused, naming the texture.
TEST_F(Textures, AGeneratedTextureWhoseMipsOutgrowTheirChainIsRefused)
{
    struct FCase { const char* What; INT USize, VSize; std::vector<std::pair<INT, INT>> Mips; bool bLoads; };
    // With no texels and no skip field a stored level takes 15 bytes (4 for the end offset, 1 for
    // the count, 8 for the sizes, 2 for the logarithms), so 290 of them fit in 4350 bytes.
    const std::vector<std::pair<INT, INT>> Huge(290, { 4096, 4096 });
    // Level i is held against the texture's size halved i times. For 64 x 64 the limits run 64,
    // 32, 16, so levels of 16 and 0 pass, while a second level of 64 x 32 is too wide. A 2 x 1
    // texture reaches 1 x 1 at its second level, so a third has no place in the chain.
    const FCase Cases[] = {
        { "a whole chain", 8, 2, { { 8, 2 }, { 4, 1 }, { 2, 1 }, { 1, 1 } }, true },
        { "smaller levels", 64, 64, { { 64, 64 }, { 16, 16 }, { 0, 0 } }, true },
        { "one level", 4096, 4096, { { 4096, 4096 } }, true },
        { "a second level as large", 64, 64, { { 64, 64 }, { 64, 32 } }, false },
        { "a level past 1 x 1", 2, 1, { { 2, 1 }, { 1, 1 }, { 1, 1 } }, false },
        { "290 levels of 4096 x 4096", 4096, 4096, Huge, false },
    };
    for (const FCase& C : Cases)
    {
        FFixture F = Tags();
        Compact(F, (INT)C.Mips.size());
        for (const auto& Size : C.Mips)
            Mip(F, 82, 0, 0, Size.first, Size.second);
        F.U8(0).U8(0).U8(0);                                 // no date
        FWarnCapture Warnings;
        UTexture* const Texture = NewTexture(TEXF_RGBA8, C.USize, C.VSize);
        // Set before loading, because the loader has to know that the texels are generated while
        // it reads the mips. The empty arrays stored above are then sized from the mip's width and
        // height.
        Texture->bParametric = 1;
        ASSERT_EQ(Load(Texture, F, 129, 82), C.bLoads) << C.What;
        EXPECT_EQ(Warnings.Contains((std::string("Texture ") + Texture->GetName() + ": mip ").c_str()), !C.bLoads)
            << C.What << ": " << Warnings.Joined();
        if (!C.bLoads)
            continue;
        ASSERT_EQ(Texture->Mips.Num(), (INT)C.Mips.size()) << C.What;
        // The size is width times height whatever the format, so 64 x 64 gives 4096 bytes even in
        // RGBA8, and the 0 x 0 level stays empty.
        for (INT i = 0; i < Texture->Mips.Num(); i++)     // zeroed texels, a byte each
            EXPECT_EQ(Texture->Mips(i)->DataArray.Num(), C.Mips[i].first * C.Mips[i].second) << C.What << " " << i;
    }
}

TEST_F(Textures, StreamedMipKeepsOnlyTheBytesPastItsSkipAndRefusesASkipOutsideThem)
{
    const FPreConverted PreConverted;
    // Builds a record for a 64 x 64 source with two mips, of which one 16 x 16 mip is stored with
    // 1024 bytes. Version 129 keeps the import flag out, so the date follows the mip directly.
    const auto Streamed = [](INT Skip) {
        FFixture F = Tags();
        F.S32(64).S32(64).U8(2).U8(1);
        Compact(F, 1);
        Mip(F, 83, Skip, 1024, 16, 16);
        F.U8(0).U8(0).U8(0);                                 // no date
        return F;
    };
    UTexture* const Texture = NewTexture(TEXF_RGBA8, 64, 64);
    // The skip applies to streamed textures in a pre-converted package, so both marks must be in
    // place before Load. Of the 1024 bytes the last 1024 - 768 = 256 stay.
    Texture->m_bStreamed = 1;
    ASSERT_TRUE(Load(Texture, Streamed(768), 129, 83));
    ASSERT_EQ(Texture->Mips.Num(), 1);
    ASSERT_EQ(Texture->Mips(0)->DataArray.Num(), 256);
    EXPECT_EQ(Texture->Mips(0)->DataArray(1), 1);              // byte 769 of the stored 1024
    EXPECT_EQ(Texture->USize, 16);                            // the first mip's sizes
    // This flag is static and so shared between mips of different textures. Left on, it would make
    // a later, unrelated load drop bytes; the refused loads below must clear it too.
    EXPECT_FALSE(FMipmap::ms_bTransientShouldSkip);

    // One value below zero and one a byte past the 1024 stored.
    for (INT Bad : { -1, 1025 })
    {
        UTexture* const Other = NewTexture(TEXF_RGBA8, 64, 64);
        Other->m_bStreamed = 1;
        EXPECT_FALSE(Load(Other, Streamed(Bad), 129, 83)) << Bad;
        EXPECT_FALSE(FMipmap::ms_bTransientShouldSkip);
    }
}

TEST_F(Textures, PackageNotConvertedForTheConsoleIsReportedAndKeepsEveryByte)
{
    // A lambda without captures can still reach a static local. Since the string outlives one run
    // of the test, it is cleared before the hook is installed.
    static std::string Reported;
    Reported.clear();
    const OSReportHook Saved = OSTestSetReportHook([](const char* Text) { Reported += Text; });
    FFixture F = Tags();
    F.S32(16).S32(16).U8(1).U8(1);
    Compact(F, 1);
    // No FPreConverted is created here, so the stored skip of 512 must be ignored although the
    // texture is streamed: the full 1024 bytes are expected at the end.
    Mip(F, 83, 512, 1024, 16, 16);
    F.U8(0).U8(0).U8(0);
    UTexture* const Texture = NewTexture(TEXF_RGBA8, 16, 16);
    Texture->m_bStreamed = 1;
    EXPECT_TRUE(Load(Texture, F, 129, 83));
    // The former hook goes back before the checks, so later reports no longer land in this test's
    // string.
    OSTestSetReportHook(Saved);
    EXPECT_NE(Reported.find("ERROR: TEXTURE NOT PRECONVERTED in package"), std::string::npos) << Reported;
    EXPECT_EQ(Texture->Mips(0)->DataArray.Num(), 1024);
}

TEST_F(Textures, PostLoadGivesPaletteTexturesAGreyPaletteAndFindsTheLastDetailedMip)
{
    UTexture* const Texture = NewTexture(TEXF_P8, 256, 128);
    // A clamp that disagrees with the width, to show that PostLoad brings it back to 256.
    Texture->UClamp = 999;
    Texture->Mips.Empty(4);
    // Four halving levels. The expected MaxLOD of 2 is the index of the 64 x 32 level; the 32 x 16
    // level behind it no longer counts as detailed.
    const INT Sizes[4][2] = { { 256, 128 }, { 128, 64 }, { 64, 32 }, { 32, 16 } };
    for (const auto& Size : Sizes)
    {
        FMipmap& Mip = Texture->AddMip();
        Mip.USize = Size[0];
        Mip.VSize = Size[1];
    }
    Texture->PostLoad();
    ASSERT_TRUE(Texture->Palette);
    ASSERT_EQ(Texture->Palette->Colors.Num(), 256);
    EXPECT_EQ(Texture->Palette->Colors(200), FColor(200, 200, 200, 0));
    EXPECT_EQ(Texture->MaxLOD, 2);
    EXPECT_EQ(Texture->UClamp, 256);

    // A second PostLoad on the same object with a format that uses no palette must let go of the
    // one made above.
    Texture->Format = TEXF_DXT1;
    Texture->PostLoad();
    EXPECT_FALSE(Texture->Palette);
}

TEST_F(Textures, ArithmeticCombinesTexelsPerOperation)
{
    struct FCase { ETextureArithOp Op; FColor Result; };
    // The expected colours follow from these two. Add clamps 200 + 100 to 255 and Subtract clamps
    // 0 - 100 to 0. Multiply gives 200 x 100 / 255 = 78, and MultiplyOneMinusAlpha 200 x 245 / 255
    // = 192 with the alpha kept. S has equal red, green and blue, so its luminance is 100.
    const FColor D(200, 100, 0, 255), S(100, 100, 100, 10);
    const FCase Cases[] = {
        { TAO_Assign, S }, { TAO_Add, FColor(255, 200, 100, 255) }, { TAO_Subtract, FColor(100, 0, 0, 245) },
        { TAO_Multiply, FColor(78, 39, 0, 10) }, { TAO_AssignAlpha, FColor(10, 10, 10, 255) },
        { TAO_MultiplyOneMinusAlpha, FColor(192, 96, 0, 255) }, { TAO_AssignLtoB, FColor(200, 100, 100, 255) },
        { TAO_AssignLtoA, FColor(200, 100, 0, 100) },
    };
    // The operand is a single texel while the targets are 2 x 2. Reading the target's last texel,
    // at byte 3 x 4 = 12, shows that the one operand texel is applied across the whole target.
    UTexture* const Operand = NewTexture(TEXF_RGBA8, 1, 1);
    Operand->Init(1, 1);
    Operand->Clear(S);
    for (const FCase& C : Cases)
    {
        UTexture* const Texture = NewTexture(TEXF_RGBA8, 2, 2);
        Texture->Init(2, 2);
        Texture->Clear(D);
        Texture->ArithOp(Operand, C.Op);
        FColor Got;
        memcpy(&Got, &Texture->Mips(0)->DataArray(12), 4);     // the last texel
        EXPECT_EQ(Got, C.Result) << (INT)C.Op;
    }
    // An operand that is not RGBA8 counts as all zero.
    UTexture* const Texture = NewTexture(TEXF_RGBA8, 1, 1);
    Texture->Init(1, 1);
    Texture->Clear(D);
    Operand->Format = TEXF_DXT1;
    Texture->ArithOp(Operand, TAO_Assign);
    EXPECT_EQ(Texture->Mips(0)->DataArray(0), 0);
}

TEST_F(Textures, StreamLinksChangeSizesMipCountAndRevision)
{
    UTexture* const Texture = NewTexture(TEXF_DXT1, 32, 32);
    Texture->m_bStreamed = 1;
    Texture->m_iSourceUSize = 256;
    Texture->m_iSourceVSize = 128;
    Texture->m_iSourceNumMips = 4;
    Texture->m_iSimplifiedNumMips = 2;
    FStaticTexture* const View = (FStaticTexture*)Texture->GetRenderInterface();
    // The checks count from this starting revision, so they do not depend on its absolute value.
    const INT Revision = View->GetRevision();
    BYTE Block[64] = {};

    EXPECT_EQ(TextureStreamerRefs(Texture), 0);
    LinkTextureWithStreamedData(Texture, Block);
    // The second link raises the reference count but not the revision. GetRevision is asked twice
    // below to show that asking does not advance it by itself.
    LinkTextureWithStreamedData(Texture, Block + 8);    // a second reference keeps the first block
    EXPECT_EQ(TextureStreamerRefs(Texture), 2);
    EXPECT_EQ(View->GetRevision(), Revision + 1);
    EXPECT_EQ(View->GetRevision(), Revision + 1);
    // While linked, the view answers with the source sizes and source mip count, not with the 32 x
    // 32 of the texture itself.
    EXPECT_EQ(View->GetWidth(), 256);
    EXPECT_EQ(View->GetHeight(), 128);
    EXPECT_EQ(View->GetNumMips(), 4);
    EXPECT_EQ(View->GetRawTextureData(0), (void*)Block);

    // Relinking swaps the data address without adding a reference, so two unlinks still balance
    // the two links. The revision moves once for the new address and once more for the unlinks
    // together.
    RelinkTextureWithStreamedData(Texture, Block + 16);
    EXPECT_EQ(View->GetRevision(), Revision + 2);
    UnlinkTextureFromStreamedData(Texture, Block + 16);
    UnlinkTextureFromStreamedData(Texture, Block + 16);
    EXPECT_EQ(View->GetWidth(), 32);
    // With the last reference gone the mip count is m_iSimplifiedNumMips, not the source's 4.
    EXPECT_EQ(View->GetNumMips(), 2);
    EXPECT_EQ(View->GetRevision(), Revision + 3);

    // Objects other than textures take no links.
    UObject* const Palette = NewObject<UPalette>();
    LinkTextureWithStreamedData(Palette, Block);
    EXPECT_EQ(TextureStreamerRefs(Palette), 0);

    Texture->m_bStreamed = 0;
    Texture->TextureType = 2;
    Texture->m_iSourceNumMips = 48;
    EXPECT_EQ(View->GetNumMips(), 8);
}

TEST_F(Textures, ViewCopiesMipsIntoTheFormatAsked)
{
    // A 2 x 2 DXT1 mip is one whole 8-byte block.
    UTexture* const Dxt = NewTexture(TEXF_DXT1, 2, 2);
    Dxt->Mips.Empty(1);
    FMipmap& Small = Dxt->AddMip();
    Small.USize = Small.VSize = 2;
    for (INT i = 0; i < 8; i++)
        Small.DataArray.AddItem((BYTE)(i + 1));
    BYTE Out[16];
    // The filler marks bytes that were not written. Out[8] still holding 0xEE shows that the copy
    // stopped after one block.
    memset(Out, 0xEE, sizeof(Out));
    Dxt->GetRenderInterface()->GetTextureInterface()->GetTextureData(0, Out, 8, TEXF_DXT1, 0);
    EXPECT_EQ(Out[0], 1);
    EXPECT_EQ(Out[7], 8);
    EXPECT_EQ(Out[8], 0xEE);

    // A masked palette texture: entry 0 clear, rows DestStride apart.
    UTexture* const P8 = NewTexture(TEXF_P8, 16, 16);
    P8->bMasked = 1;
    P8->Init(16, 16);
    // PostLoad supplies the grey palette. Entry 0 is then made visibly non-zero, so the zeros read
    // back for texel (0, 0) can come from the masking alone.
    P8->PostLoad();
    P8->Palette->Colors(0) = FColor(9, 9, 9, 9);
    P8->Mips(0)->DataArray(16) = 7;                            // texel (0, 1)
    std::vector<BYTE> Rgba(64 * 16, 0xEE);
    P8->GetRenderInterface()->GetTextureInterface()->GetTextureData(0, Rgba.data(), 64, TEXF_RGBA8, 0);
    EXPECT_EQ(Rgba[0], 0);
    EXPECT_EQ(Rgba[3], 0);
    // With a stride of 64, byte 64 starts the second row. Texel (0, 1) holds index 7, which is
    // grey 7 in the palette.
    EXPECT_EQ(Rgba[64], 7);
    EXPECT_EQ(Rgba[67], 0);                                   // the grey palette's alpha

    // A mip shorter than its sizes, a mip past the list and a palette
    // texture without a palette write nothing.
    P8->Mips(0)->DataArray.Remove(0, 10);
    std::vector<BYTE> Untouched(64 * 16, 0xEE);
    FTexture* const View = P8->GetRenderInterface()->GetTextureInterface();
    View->GetTextureData(0, Untouched.data(), 64, TEXF_RGBA8, 0);
    View->GetTextureData(5, Untouched.data(), 64, TEXF_RGBA8, 0);
    View->GetTextureData(-1, Untouched.data(), 64, TEXF_RGBA8, 0);
    P8->Palette = nullptr;
    // Init restores a full set of texels after the shortening above, so the absent palette is the
    // sole reason left for writing nothing.
    P8->Init(16, 16);
    View->GetTextureData(0, Untouched.data(), 64, TEXF_RGBA8, 0);
    EXPECT_EQ(Untouched, std::vector<BYTE>(64 * 16, 0xEE));
}

TEST_F(Textures, ColouredModesPaintBySizeAndMipLevel)
{
    struct FCase { INT Mode; INT Size; INT Colored; INT MipIndex; BYTE A, R, G, B; };
    // The first two rows paint by texture size through the engine's mode, the last two by mip
    // index through the call's own argument. The bytes come out as A, R, G, B per texel, and
    // Out[63] is the blue of the sixteenth texel, so a 4 x 4 level has to be painted to its end.
    const FCase Cases[] = {
        { 1, 64, 0, 0, 128, 0, 0, 255 }, { 1, 1024, 0, 0, 128, 254, 1, 0 },
        { 0, 64, 1, 1, 128, 0, 0, 255 }, { 0, 64, 1, 40, 128, 128, 128, 128 },
    };
    UGameEngine* const Engine = NewObject<UGameEngine>();
    UEngine* const Saved = GEngine;
    // GEngine is global, so the checks in the loop are EXPECTs: an ASSERT would return before the
    // old engine is put back and leave this one for later tests.
    GEngine = Engine;
    for (const FCase& C : Cases)
    {
        Engine->bColoredTextureMode = C.Mode;
        UTexture* const Texture = NewTexture(TEXF_RGBA8, C.Size, C.Size);
        // Mip index 40 is asked for in the last case, so 41 levels must exist; an index past the
        // list would write nothing.
        Texture->Mips.Empty(41);
        for (INT i = 0; i <= 40; i++)
        {
            FMipmap& Mip = Texture->AddMip();
            Mip.USize = Mip.VSize = 4;
            Mip.DataArray.AddZeroed(64);
        }
        BYTE Out[64] = {};
        Texture->GetRenderInterface()->GetTextureInterface()->GetTextureData(C.MipIndex, Out, 16, TEXF_RGBA8, C.Colored);
        EXPECT_EQ(Out[0], C.A) << C.Mode << " " << C.Size;
        EXPECT_EQ(Out[1], C.R) << C.Mode << " " << C.Size;
        EXPECT_EQ(Out[2], C.G) << C.Mode << " " << C.Size;
        EXPECT_EQ(Out[63], C.B) << C.Mode << " " << C.Size;
    }
    GEngine = Saved;
}

TEST_F(Textures, CubeMapAnswersFromItsFirstFaceAndIsDroppedForADeviceWithoutThem)
{
    UCubemap* const Cube = NewObject<UCubemap>();
    FCubemap* const View = Cube->GetRenderInterface()->GetCubemapInterface();
    ASSERT_TRUE(View);
    EXPECT_EQ(View->GetWidth(), 4);
    EXPECT_EQ(View->GetNumMips(), 1);
    EXPECT_EQ(View->GetFormat(), TEXF_RGBA8);
    // Face 0 exists as a slot but is empty, while 6 lies past the last face, 5. Both answer null.
    EXPECT_FALSE(View->GetFace(0));
    EXPECT_FALSE(View->GetFace(6));
    UTexture* const Face = NewTexture(TEXF_DXT1, 128, 64);
    Cube->Faces[0] = Face;
    EXPECT_EQ(View->GetWidth(), 128);
    EXPECT_EQ(View->GetFormat(), TEXF_DXT1);
    EXPECT_EQ(View->GetFace(0), Face->GetRenderInterface());
    const INT Revision = View->GetRevision();
    // The face and the cube have one pending change each, and the cube's revision counts both,
    // hence + 2.
    Face->bRealtimeChanged = 1;
    Cube->bRealtimeChanged = 1;
    EXPECT_EQ(View->GetRevision(), Revision + 2);

    UModifier* const Modifier = NewObject<UModifier>();
    Modifier->Material = Cube;
    UCombiner* const Combiner = NewObject<UCombiner>();
    Combiner->Material1 = Cube;
    Combiner->Material2 = Face;
    UShader* const Shader = NewObject<UShader>();
    Shader->Specular = Cube;
    Shader->Diffuse = Face;
    // RemoveCubemaps takes no arguments and finds the holders itself. A combiner that loses its
    // first material moves the second into its place, while the shader merely loses the slot that
    // held the cube map.
    RemoveCubemaps();
    EXPECT_FALSE(Modifier->Material);
    EXPECT_EQ(Combiner->Material1, Face);
    EXPECT_FALSE(Combiner->Material2);
    EXPECT_FALSE(Shader->Specular);
    EXPECT_EQ(Shader->Diffuse, Face);
}

TEST_F(Textures, ColorizingFillsTheFirstMipWithOneOpaqueColour)
{
    UTexture* const Dxt = NewTexture(TEXF_DXT1, 8, 8);
    Dxt->Init(8, 8);                                          // 64 bytes: eight blocks
    GCTex::ColorizeTexture(Dxt, 255, 0, 255);
    // The first two bytes are the block's first colour in 5:6:5, most significant byte first: red
    // 31 and blue 31 make 0xF81F. The second colour is black, and the zero index bits pick the
    // first colour for all sixteen texels.
    const BYTE Block[8] = { 0xF8, 0x1F, 0, 0, 0, 0, 0, 0 };
    for (INT i = 0; i < 64; i++)
        ASSERT_EQ(Dxt->Mips(0)->DataArray(i), Block[i % 8]) << i;

    UTexture* const Rgba = NewTexture(TEXF_RGBA8, 2, 1);
    Rgba->Init(2, 1);
    GCTex::ColorizeTexture(Rgba, 255, 255, 0);
    // Bytes 4 to 7 are the second texel, so this shows that the fill goes past the first one and
    // sets the alpha to 255.
    EXPECT_EQ(Rgba->Mips(0)->DataArray(4), 255);
    EXPECT_EQ(Rgba->Mips(0)->DataArray(6), 0);
    EXPECT_EQ(Rgba->Mips(0)->DataArray(7), 255);

    // Other formats, and a texture without mips, are left alone.
    UTexture* const P8 = NewTexture(TEXF_P8, 4, 4);
    P8->Init(4, 4);
    GCTex::ColorizeTexture(P8, 1, 2, 3);
    EXPECT_EQ(P8->Mips(0)->DataArray(0), 0);
    // There is no first mip to write to here; the call has to return without touching the empty
    // list.
    GCTex::ColorizeTexture(NewTexture(TEXF_RGBA8, 4, 4), 1, 2, 3);
}
