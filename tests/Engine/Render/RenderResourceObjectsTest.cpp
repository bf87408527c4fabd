// Objects of raw vertex and index data: what their constructors set, their
// stored form after the object part, and loads whose counts lie or whose
// bytes stop early.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Classes/EngineClassTestSupport.h"
#include "Layouts/LayoutArchive.h"
#include "RenderResourceObjects.h"

namespace
{

class RenderResourceObjects : public EngineClassWorld
{
protected:
    // The archive's first argument chooses the direction: 0 saves, and 1, as in LoadFails, loads
    // from the given bytes.
    static std::vector<BYTE> Save(UObject* Object)
    {
        FLayoutArchive Ar(0, 1);
        Object->Serialize(Ar);
        return Ar.Bytes;
    }
    // The archive's error after loading Bytes into Object.
    static UBOOL LoadFails(UObject* Object, const std::vector<BYTE>& Bytes)
    {
        // Object is loaded in place, so a caller can look at its fields afterwards, whether or not
        // the load failed.
        FLayoutArchive Ar(1, 1, Bytes);
        Object->Serialize(Ar);
        return Ar.IsError();
    }
    // What follows the object part of a save of Object.
    static std::vector<BYTE> Tail(UObject* Object, size_t Bytes)
    {
        // A save shorter than Bytes is returned whole. Stepping back from end() by more than the
        // size would leave the vector, while a short result just fails the caller's comparison.
        const std::vector<BYTE> All = Save(Object);
        return All.size() < Bytes ? All : std::vector<BYTE>(All.end() - Bytes, All.end());
    }
};

// One class of the family: a fresh object with Count elements of its array.
struct FKind
{
    const char* Name;
    // Elements are added zeroed, and the object comes back as the common base, so tests cast it
    // when they need stream fields.
    std::function<URenderResource*(INT Count)> Make;
    INT ItemSize;           // 0: not a vertex stream
    // Compared for vertex streams only; the rows with ItemSize 0 leave it at 0.
    DWORD StreamType;
};

// Makes an unnamed object of T in the transient package, with no elements in its array yet.
template<class T> T* Fresh()
{
    return (T*)UObject::StaticConstructObject(T::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr,
                                              GError);
}

const std::vector<FKind>& Kinds()
{
    // Built once, on the first call, and kept for the rest of the run, so the returned reference
    // stays valid. The numbers in each row are the expected ItemSize and StreamType, not inputs to
    // the lambda.
    static const std::vector<FKind> List = {
        { "VertexStreamVECTOR", [](INT N) { auto* S = Fresh<UVertexStreamVECTOR>(); S->VectorData.AddZeroed(N); return S; }, 12, 1 },
        { "VertexStreamCOLOR", [](INT N) { auto* S = Fresh<UVertexStreamCOLOR>(); S->ColorData.AddZeroed(N); return S; }, 4, 2 },
        { "VertexStreamUV", [](INT N) { auto* S = Fresh<UVertexStreamUV>(); S->UVData.AddZeroed(N); return S; }, 8, 3 },
        { "VertexBuffer", [](INT N) { auto* S = Fresh<UVertexBuffer>(); S->Vertices.AddZeroed(N); return S; }, 44, 4 },
        { "VertexStreamPosNormTex", [](INT N) { auto* S = Fresh<UVertexStreamPosNormTex>(); S->Data.AddZeroed(N); return S; }, 40, 5 },
        { "IndexBuffer", [](INT N) { auto* S = Fresh<UIndexBuffer>(); S->Indices.AddZeroed(N); return S; }, 0, 0 },
        { "SkinVertexBuffer", [](INT N) { auto* S = Fresh<USkinVertexBuffer>(); S->Vertices.AddZeroed(N); return S; }, 0, 0 },
    };
    return List;
}

} // namespace

TEST_F(RenderResourceObjects, ConstructorsSetTheStreamKindAndSizesFollowTheCount)
{
    for (const FKind& Kind : Kinds())
    {
        URenderResource* const Object = Kind.Make(3);
        EXPECT_STREQ(Object->GetClass()->GetName(), Kind.Name);
        // The cast gives null for the index buffer and the skin vertex buffer, which is what
        // ItemSize 0 in their rows predicts. The stream checks below are skipped for them.
        UVertexStreamBase* const Stream = Cast<UVertexStreamBase>(Object);
        EXPECT_EQ(Stream != nullptr, Kind.ItemSize != 0) << Kind.Name;
        if (!Stream)
            continue;
        EXPECT_EQ(Stream->ItemSize, Kind.ItemSize) << Kind.Name;
        EXPECT_EQ(Stream->StreamType, Kind.StreamType) << Kind.Name;
        EXPECT_EQ(Stream->PolyFlags, 0u) << Kind.Name;
        // Three elements were made, so the VECTOR stream must report 3 * 12 = 36 bytes.
        EXPECT_EQ(Stream->GetDataSize(), 3 * Kind.ItemSize) << Kind.Name;
        EXPECT_NE(Stream->GetData(), nullptr) << Kind.Name;
        // The cast result is used unchecked because only stream kinds get past the continue above.
        EXPECT_EQ(Cast<UVertexStreamBase>(Kind.Make(0))->GetDataSize(), 0) << Kind.Name;
    }
    EXPECT_EQ(Fresh<UVertexBuffer>()->GetDataSize(), 0);
    EXPECT_TRUE(URenderResource::StaticClass()->ClassFlags & ClassFlags_Abstract);
    EXPECT_TRUE(UVertexStreamBase::StaticClass()->ClassFlags & ClassFlags_Abstract);
}

TEST_F(RenderResourceObjects, AnEmptyUVStreamRoundTrips)
{
    UVertexStreamUV* const Stream = Fresh<UVertexStreamUV>();
    // A revision other than the default shows that the value read back came from the bytes.
    Stream->Revision = 7;
    const std::vector<BYTE> Bytes = Save(Stream);
    // 17 bytes are four fields of 4 bytes and a count of 0 in one byte. Tail saves the stream a
    // second time, so saving must leave the object as it was.
    EXPECT_EQ(Tail(Stream, 17), FFixture().S32(7).S32(8).U32(0).U32(3).U8(0).Bytes)
        << "Revision, ItemSize, PolyFlags, StreamType, then the count";
    UVertexStreamUV* const Back = Fresh<UVertexStreamUV>();
    // Wrong values and two leftover elements go in first, so the checks below pass only if the
    // load overwrites the fields and empties the array.
    Back->ItemSize = 99;
    Back->StreamType = 99;
    Back->UVData.AddZeroed(2);
    EXPECT_FALSE(LoadFails(Back, Bytes));
    EXPECT_EQ(Back->Revision, 7);
    EXPECT_EQ(Back->ItemSize, 8);
    EXPECT_EQ(Back->StreamType, 3u);
    EXPECT_EQ(Back->PolyFlags, 0u);
    EXPECT_EQ(Back->UVData.Num(), 0);
}

TEST_F(RenderResourceObjects, ElementsAreStoredInTheArchivesOrder)
{
    UVertexStreamCOLOR* const Colors = Fresh<UVertexStreamCOLOR>();
    // Four different bytes make the order visible: 10, the first in memory, is written last, after
    // 20, 30 and 40. Loading has to turn them back, which B0 and B3 check.
    Colors->ColorData.AddItem(FColorHack{ 10, 20, 30, 40 });
    EXPECT_EQ(Tail(Colors, 5), FFixture().U8(1).U8(20).U8(30).U8(40).U8(10).Bytes) << "colours stored rotated";
    UVertexStreamCOLOR* const ColorsBack = Fresh<UVertexStreamCOLOR>();
    ASSERT_FALSE(LoadFails(ColorsBack, Save(Colors)));
    ASSERT_EQ(ColorsBack->ColorData.Num(), 1);
    EXPECT_EQ(ColorsBack->ColorData(0).B0, 10);
    EXPECT_EQ(ColorsBack->ColorData(0).B3, 40);

    UIndexBuffer* const Indices = Fresh<UIndexBuffer>();
    Indices->Revision = 2;
    // The two bytes of 0x0102 differ, so a swap would show, and 0xFFFF is the largest value a WORD
    // index can have.
    Indices->Indices.AddItem(0x0102);
    Indices->Indices.AddItem(0xFFFF);
    // 9 bytes: 4 of revision, 1 of count and two indices of 2 bytes. A stream's ItemSize,
    // PolyFlags and StreamType would come between revision and count.
    EXPECT_EQ(Tail(Indices, 9), FFixture().S32(2).U8(2).U16(0x0102).U16(0xFFFF).Bytes) << "no stream fields";
    UIndexBuffer* const IndicesBack = Fresh<UIndexBuffer>();
    ASSERT_FALSE(LoadFails(IndicesBack, Save(Indices)));
    ASSERT_EQ(IndicesBack->Indices.Num(), 2);
    EXPECT_EQ(IndicesBack->Indices(1), 0xFFFF);
}

// A count the stored bytes cannot hold, and every early end, is the loader's
// error; what was read is dropped and nothing is read past the end.
TEST_F(RenderResourceObjects, CountsBeyondTheDataAndCutsFailTheLoad)
{
    for (const FKind& Kind : Kinds())
    {
        const std::vector<BYTE> Bytes = Save(Kind.Make(2));
        const std::vector<BYTE> Empty = Save(Kind.Make(0));
        ASSERT_EQ(Bytes.size() > Empty.size(), true) << Kind.Name;
        // The count is the last byte of the empty form; claim 63 elements.
        std::vector<BYTE> Lying = Bytes;
        // Both saves have the same layout up to the count, so the index found in the empty form
        // also fits the full one. An IndexBuffer then claims 63 * 2 = 126 bytes of indices but has
        // 4.
        Lying[Empty.size() - 1] = 63;
        // The target already holds one element, so the failing load also has old contents to deal
        // with.
        URenderResource* const Target = Kind.Make(1);
        EXPECT_TRUE(LoadFails(Target, Lying)) << Kind.Name;
        // Runs over each proper prefix, from no bytes at all to one byte short, with a fresh
        // object for each. The cut at Empty.size() ends right after the count, which then promises
        // two elements with no data behind it.
        for (size_t Cut = 0; Cut < Bytes.size(); Cut++)
            EXPECT_TRUE(LoadFails(Kind.Make(0), std::vector<BYTE>(Bytes.begin(), Bytes.begin() + Cut)))
                << Kind.Name << " cut at " << Cut;
        // The uncut bytes must load, which ties the failures above to the cuts and not to the
        // data.
        EXPECT_FALSE(LoadFails(Kind.Make(0), Bytes)) << Kind.Name;
    }
}
