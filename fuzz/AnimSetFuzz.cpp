// Fuzz target for animation sets as a package stores them: bones,
// sequences and one motion chunk per sequence with its tracks and zlib
// block. Each input that loads has every sequence looked up with its
// motion (decompressing into a lent buffer) and every key read, then is
// saved again. Counts,
// key blocks and sizes past the data must end in the loader's error, and
// a decompressed buffer must never be read or written past its end.
//
// Input: one byte choosing the licensee version (modulo the table below),
// then the set's bytes.
#include <zlib.h>

#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "Layouts/LayoutArchive.h"

namespace
{

const INT GVersions[] = { 40, 50, 66, 72, 82, PACKAGE_FILE_VERSION_LICENSEE };

} // namespace

// The animation cache lending one small buffer to one chunk at a time, so
// that a read or write past a decompressed buffer leaves its allocation.
class UFuzzAnimationCache : public UAnimationCache
{
    DECLARE_CLASS(UFuzzAnimationCache, UAnimationCache, 0, Engine)
    UFuzzAnimationCache() {}
    BYTE* pcGetBuffer(MotionChunk* Chunk, INT Size) override
    {
        if (Size < 0 || Size > (INT)Area.size())
            return nullptr;
        if (Owner)
            Owner->vUncompressedBufferIsLost();
        Owner = Chunk;
        return Area.data();
    }
    void vReleaseBuffer(BYTE*) override
    {
        if (Owner)
            Owner->vUncompressedBufferIsLost();
        Owner = nullptr;
    }
    void vTouchBuffer(BYTE*, MotionChunk*) override {}

    std::vector<BYTE> Area = std::vector<BYTE>(8192);
    MotionChunk*      Owner = nullptr;
};
IMPLEMENT_CLASS(UFuzzAnimationCache)

namespace
{

void LendBuffers()
{
    UFuzzAnimationCache* const Cache =
        ConstructObject<UFuzzAnimationCache>(UFuzzAnimationCache::StaticClass(), UObject::GetTransientPackage());
    Cache->AddToRoot();
    Cache->vInitialize();
}

struct FAnimSetFuzzWorld
{
    FEngineWorld    World;
    UMeshAnimation* Set = FEngineWorld::New<UMeshAnimation>();

    FAnimSetFuzzWorld() { Set->AddToRoot(); }

    static void Prepare(FLayoutArchive& Ar, INT LicenseeVer)
    {
        Ar.Objects = { FakeObject(1) };
        Ar.ArLicenseeVer = LicenseeVer;
    }

    // Two sequences; the second's chunk has two exclude-data tracks sharing a zlib block.
    std::string ValidBytes(INT Choice)
    {
        UMeshAnimation* const Source = FEngineWorld::New<UMeshAnimation>();
        Source->RefBones.AddItem(FNamedBone{ FName(NAME_Engine), 0, -1 });
        for (INT s = 0; s < 2; s++)
        {
            FMeshAnimSeq Seq;
            Seq.Name = FName(s ? NAME_Physics : NAME_Engine);
            Seq.NumFrames = 4;
            Source->AnimSeqs.AddItem(Seq);
            MotionChunk* const Move = new MotionChunk;
            Source->Moves.AddItem(Move);
            if (!s)
                continue;
            for (INT t = 0; t < 2; t++)
            {
                auto* const Data = new AnalogTrackDataVariableExcludeData;
                Data->m_iFormatDesc = TRACKFMT_KeyPos | TRACKFMT_NoScale | TRACKFMT_ByteTime;
                Data->m_iNumKeys = 2;
                AnalogTrack* const Track = new AnalogTrack;
                Track->m_poTrackData = Data;
                Move->AnimTracks.AddItem(Track);
                Move->AnimTrackIndexesToAnimRefBoneIndexes.AddItem(0);
            }
            std::vector<BYTE> Keys(2 * 36, 1);
            uLongf Packed = compressBound((uLong)Keys.size());
            Move->m_pcCompressedData = (BYTE*)appMalloc(Packed, "Fuzz");
            compress(Move->m_pcCompressedData, &Packed, Keys.data(), (uLong)Keys.size());
            Move->m_iCompressedDataSize = (DWORD)Packed;
            Move->m_iUncompressedDataSize = (DWORD)Keys.size();
        }
        FLayoutArchive Ar(0, 1);
        Prepare(Ar, GVersions[Choice]);
        Source->Serialize(Ar);
        return std::string(1, (char)Choice) + std::string(Ar.Bytes.begin(), Ar.Bytes.end());
    }

    // Every key of every track, and each track converted to the other forms.
    static void ReadKeys(const MotionChunk& Move)
    {
        volatile FLOAT Sink = 0.f;
        for (const AnalogTrack* const Track : Move.AnimTracks)
        {
            const AnalogTrackData* const Keys = Track->m_poTrackData;
            if (!Keys || !Track->bHasUsableKeys())
                continue;
            for (INT i = 0; i < Keys->iGetKeyTimeNum(); i++)
                Sink = Sink + Keys->fGetKeyTime(i) + Keys->oGetKeyPos(i).X + Keys->oGetKeyScale(i).Y
                       + Keys->oGetKeyPosDiff(i, 0).Z + Track->oGetFastSlerpNormQuat(i, 0, 0.5f).W;
            AnalogTrackDataComplete Complete;
            Complete = *Keys;
            AnalogTrackDataVariable Packed;
            Packed = (const AnalogTrackData&)Complete;
        }
    }

    void Run(INT LicenseeVer, const std::string& Bytes)
    {
        FLayoutArchive Ar(1, 1, std::vector<BYTE>(Bytes.begin(), Bytes.end()));
        Prepare(Ar, LicenseeVer);
        Set->Serialize(Ar);
        if (!Ar.IsError())
        {
            for (const FMeshAnimSeq& Seq : Set->AnimSeqs)
            {
                MotionChunk* Move = nullptr;
                Set->vGetAnimSeqAndMovement(Seq.Name, nullptr, &Move);
                if (Move)
                    ReadKeys(*Move);
            }
            (void)Set->MemFootprint();
            FLayoutArchive Save(0, 1);
            Prepare(Save, LicenseeVer);
            Set->Serialize(Save);
        }
    }
};

FAnimSetFuzzWorld* GWorld = nullptr;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    for (INT i = 0; i < (INT)ARRAY_COUNT(GVersions); i++)
        Seeds.push_back(GWorld->ValidBytes(i));
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FAnimSetFuzzWorld;
    LendBuffers();
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const INT LicenseeVer = GVersions[In.Byte() % ARRAY_COUNT(GVersions)];
    const std::string Rest = In.Rest();
    FuzzGuarded([&] { GWorld->Run(LicenseeVer, Rest); });
    return 0;
}
