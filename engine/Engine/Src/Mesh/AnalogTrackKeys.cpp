/*=============================================================================
    AnalogTrackKeys.cpp: key access of analog tracks in every storage form,
    conversions between the forms, zlib packing of key blocks and the fast
    interpolated rotation.

    A packed key block keeps the console's byte order (most significant
    byte first) in memory as well as in files: the accessors below read and
    write each value through explicit big-endian loads and stores, so a
    block is never converted and cannot be converted twice, whether it was
    loaded, decompressed again after an eviction or built here.
=============================================================================*/
#include "Core.h"
#include "MotionChunk.h"
#include "SkeletalMath.h"
#include "FileManagerHost.h"

#include <bit>

namespace
{
    // The scratch area a block is compressed into; a block whose zlib stream
    // would not fit is not compressed.
    constexpr INT CompressScratchBytes = 524288;

    // Assembling the value from single bytes gives the same result on any host byte order and
    // needs no alignment, which matters because keys are reached through byte offsets.
    DWORD LoadBE32(const BYTE* P)
    {
        return ((DWORD)P[0] << 24) | ((DWORD)P[1] << 16) | ((DWORD)P[2] << 8) | (DWORD)P[3];
    }
    void StoreBE32(BYTE* P, DWORD V)
    {
        P[0] = (BYTE)(V >> 24);
        P[1] = (BYTE)(V >> 16);
        P[2] = (BYTE)(V >> 8);
        P[3] = (BYTE)V;
    }
    // Each component is loaded as an integer and then reinterpreted, so its bits arrive unchanged:
    // the bytes 3F 80 00 00 give 1.0.
    FVector LoadBEVector(const BYTE* P)
    {
        return FVector(std::bit_cast<FLOAT>(LoadBE32(P)), std::bit_cast<FLOAT>(LoadBE32(P + 4)),
                       std::bit_cast<FLOAT>(LoadBE32(P + 8)));
    }
    void StoreBEVector(BYTE* P, const FVector& V)
    {
        StoreBE32(P, std::bit_cast<DWORD>(V.X));
        StoreBE32(P + 4, std::bit_cast<DWORD>(V.Y));
        StoreBE32(P + 8, std::bit_cast<DWORD>(V.Z));
    }

    // Where the parts of a block lie for a descriptor and a key count.
    struct FKeyBlockLayout
    {
        // A block holds all key times, padding to a multiple of four, one record per key and then
        // the constants. Take 5 keys with word times, per-key positions and a constant scale: 10
        // time bytes are padded to 12, records are 4 + 12 = 16 bytes, the constant scale lies at
        // 12 + 80 = 92 and the block ends at 104.
        SQWORD RecordStart;     // end of the times and their padding
        SQWORD RecordSize;
        SQWORD PosInRecord;
        SQWORD ScaleInRecord;
        SQWORD ConstPos;        // offset of the constant position (when there is one)
        SQWORD ConstScale;
        SQWORD Size;

        // The sums are 64-bit so that a huge key count cannot wrap before AnalogTrackBlockSize
        // compares the result with MAXINT.
        FKeyBlockLayout(INT Desc, SQWORD N)
        {
            const SQWORD TimeBytes = (Desc & TRACKFMT_WordTime) ? 2 * N : N;
            RecordStart = (TimeBytes + 3) & ~(SQWORD)3;
            // The packed rotation fills the first four bytes of every record, so it needs no
            // format bit.
            PosInRecord = 4;
            ScaleInRecord = 4 + ((Desc & TRACKFMT_KeyPos) ? 12 : 0);
            RecordSize = ScaleInRecord + ((Desc & TRACKFMT_KeyScale) ? 12 : 0);
            ConstPos = RecordStart + N * RecordSize;
            ConstScale = ConstPos + ((Desc & TRACKFMT_ConstPos) ? 12 : 0);
            Size = ConstScale + ((Desc & TRACKFMT_ConstScale) ? 12 : 0);
        }
    };

    // Whether exactly one bit of a group is set.
    UBOOL OneOf(INT Desc, INT Group)
    {
        // Clearing the lowest set bit leaves zero only when there was just one: 4 & 3 is 0, while
        // 6 & 5 is 4.
        const INT Bits = Desc & Group;
        return Bits && !(Bits & (Bits - 1));
    }

    // Where the position (bScale 0) or scale (1) of key i lies in a block:
    // NoBit is the group's "none" bit, twice it the constant and four times
    // it the per-key bit. -1 when the block holds no such value.
    INT ValueOffset(const AnalogTrackDataVariable& K, INT i, INT NoBit, UBOOL bScale)
    {
        // Without a block there is nothing to address, even though the format and key count may
        // still describe one.
        if (!K.m_pcDataArray)
            return -1;
        const FKeyBlockLayout L(K.m_iFormatDesc, K.m_iNumKeys);
        if (K.m_iFormatDesc & (NoBit << 2))
            return i < 0 || i >= K.m_iNumKeys
                ? -1
                : (INT)(L.RecordStart + i * L.RecordSize + (bScale ? L.ScaleInRecord : L.PosInRecord));
        // The index is not looked at for a constant: every key shares the one value, so any i
        // leads to the same offset.
        if (K.m_iFormatDesc & (NoBit << 1))
            return (INT)(bScale ? L.ConstScale : L.ConstPos);
        return -1;
    }

    // The getter is called through a pointer to the base class member, so virtual dispatch picks
    // the storage form and both track classes can share this.
    FVector KeyDiff(FVector (AnalogTrackData::*Get)(INT) const, const AnalogTrackData& Keys, INT A, INT B)
    {
        return (Keys.*Get)(A) - (Keys.*Get)(B);
    }
}

// Returns -1 for a negative key count or a size beyond an INT, and 0 when there are neither keys
// nor constants. Callers that allocate therefore test for a size above zero.
INT AnalogTrackBlockSize(INT FormatDesc, INT NumKeys)
{
    if (NumKeys < 0)
        return -1;
    const SQWORD Size = FKeyBlockLayout(FormatDesc, NumKeys).Size;
    return Size > MAXINT ? -1 : (INT)Size;
}

// Rejects bits outside the three groups and demands exactly one choice in each. ValueOffset and
// the layout test single bits, so two bits of one group would make them contradict each other.
UBOOL AnalogTrackFormatIsValid(INT FormatDesc)
{
    const INT Pos = TRACKFMT_NoPos | TRACKFMT_ConstPos | TRACKFMT_KeyPos;
    const INT Scale = TRACKFMT_NoScale | TRACKFMT_ConstScale | TRACKFMT_KeyScale;
    const INT Time = TRACKFMT_ByteTime | TRACKFMT_WordTime;
    return !(FormatDesc & ~(Pos | Scale | Time)) && OneOf(FormatDesc, Pos) && OneOf(FormatDesc, Scale) &&
           OneOf(FormatDesc, Time);
}

/*-----------------------------------------------------------------------------
    Complete tracks.
-----------------------------------------------------------------------------*/

AnalogTrackData& AnalogTrackDataComplete::operator=(const AnalogTrackData& Other)
{
    // Without this test, assigning a track to itself would empty the source before it is read.
    if (&Other == this)
        return *this;
    vEmpty();
    vAppend(Other);
    return *this;
}

void AnalogTrackDataComplete::vAppend(const AnalogTrackData& Other)
{
    // Counts first: appending a track to itself adds each key once.
    const INT Quats = Other.iGetKeyQuatNum(), Positions = Other.iGetKeyPosNum();
    const INT Times = Other.iGetKeyTimeNum(), Scales = Other.iGetKeyScaleNum();
    // The four key kinds are appended independently, since a track may hold one position for many
    // rotations. Times are copied as they are and not shifted past those already present.
    for (INT i = 0; i < Quats; i++)
        KeyQuat.AddItem(Other.oGetKeyQuat(i));
    for (INT i = 0; i < Positions; i++)
        KeyPos.AddItem(Other.oGetKeyPos(i));
    for (INT i = 0; i < Times; i++)
        KeyTime.AddItem((WORD)(INT)Other.fGetKeyTime(i));
    for (INT i = 0; i < Scales; i++)
        KeyScale.AddItem(Other.oGetKeyScale(i));
}

void AnalogTrackDataComplete::vRestoreFrom(const AnalogTrackRawData& Raw)
{
    // Only the kinds the raw data holds are replaced; an empty raw array leaves the current keys
    // of that kind alone. Rotations are packed one by one into FQuat32, whereas the other arrays
    // are assigned whole.
    if (Raw.m_EditorRawDataKeyQuat.Num())
    {
        KeyQuat.Empty(Raw.m_EditorRawDataKeyQuat.Num());
        for (const FQuat& Q : Raw.m_EditorRawDataKeyQuat)
            KeyQuat.AddItem(FQuat32(Q));
    }
    if (Raw.m_EditorRawDataKeyPos.Num())
        KeyPos = Raw.m_EditorRawDataKeyPos;
    if (Raw.m_EditorRawDataKeyTime.Num())
        KeyTime = Raw.m_EditorRawDataKeyTime;
    if (Raw.m_EditorRawDataKeyScale.Num())
        KeyScale = Raw.m_EditorRawDataKeyScale;
}

FVector AnalogTrackDataComplete::oGetKeyPosDiff(INT A, INT B) const
{
    // With fewer than two keys the value cannot change, so the difference is zero whatever A and B
    // are.
    return KeyPos.Num() >= 2 ? KeyDiff(&AnalogTrackData::oGetKeyPos, *this, A, B) : FVector(0.f, 0.f, 0.f);
}

FVector AnalogTrackDataComplete::oGetKeyScaleDiff(INT A, INT B) const
{
    return KeyScale.Num() >= 2 ? KeyDiff(&AnalogTrackData::oGetKeyScale, *this, A, B) : FVector(0.f, 0.f, 0.f);
}

/*-----------------------------------------------------------------------------
    Variable tracks: key access.
-----------------------------------------------------------------------------*/

INT AnalogTrackDataVariable::iGetDescFromNum(INT PosNum, INT ScaleNum, INT MaxTime)
{
    // A single value becomes a constant stored once and two or more become per-key values. Byte
    // times hold up to 255: counts 1 and 0 with a last time of 255 give ConstPos, NoScale and
    // ByteTime, while a last time of 256 needs WordTime.
    INT Desc = PosNum == 0 ? TRACKFMT_NoPos : PosNum == 1 ? TRACKFMT_ConstPos : TRACKFMT_KeyPos;
    Desc |= ScaleNum == 0 ? TRACKFMT_NoScale : ScaleNum == 1 ? TRACKFMT_ConstScale : TRACKFMT_KeyScale;
    return Desc | (MaxTime < 256 ? TRACKFMT_ByteTime : TRACKFMT_WordTime);
}

INT AnalogTrackDataVariable::RecordOffset(INT i) const
{
    // Callers take -1 as "no such key": getters then return a neutral value and setters do
    // nothing.
    if (!m_pcDataArray || i < 0 || i >= m_iNumKeys)
        return -1;
    const FKeyBlockLayout L(m_iFormatDesc, m_iNumKeys);
    return (INT)(L.RecordStart + i * L.RecordSize);
}

INT AnalogTrackDataVariable::ConstPosOffset() const
{
    return ValueOffset(*this, 0, TRACKFMT_NoPos, 0);
}

INT AnalogTrackDataVariable::ConstScaleOffset() const
{
    return ValueOffset(*this, 0, TRACKFMT_NoScale, 1);
}

FLOAT AnalogTrackDataVariable::fGetKeyTime(INT i) const
{
    if (!m_pcDataArray || i < 0 || i >= m_iNumKeys)
        return 0.f;
    // Word times lie two bytes apart, high byte first, so the bytes 01 2C read as 300.
    if (m_iFormatDesc & TRACKFMT_WordTime)
        return (FLOAT)(((WORD)m_pcDataArray[2 * i] << 8) | m_pcDataArray[2 * i + 1]);
    return (FLOAT)m_pcDataArray[i];
}

void AnalogTrackDataVariable::vSetKeyTime(INT i, FLOAT Time)
{
    if (!m_pcDataArray || i < 0 || i >= m_iNumKeys)
        return;
    // Times are stored as whole numbers, the fraction rounded down. A byte-time block keeps only
    // the low eight bits, so a time of 256 or more needs a block built with word times, which
    // RebuildFrom ensures by looking for the largest time first.
    const INT Whole = appFloor(Time);
    if (m_iFormatDesc & TRACKFMT_WordTime)
    {
        m_pcDataArray[2 * i] = (BYTE)(Whole >> 8);
        m_pcDataArray[2 * i + 1] = (BYTE)Whole;
    }
    else
        m_pcDataArray[i] = (BYTE)Whole;
}

FQuat32 AnalogTrackDataVariable::oGetKeyQuat(INT i) const
{
    const INT At = RecordOffset(i);
    // A missing key reads as the identity rotation.
    return At < 0 ? FQuat32(FQuat(0.f, 0.f, 0.f, 1.f)) : FQuat32(LoadBE32(m_pcDataArray + At));
}

void AnalogTrackDataVariable::vSetKeyQuat(INT i, FQuat32 Quat)
{
    const INT At = RecordOffset(i);
    if (At >= 0)
        StoreBE32(m_pcDataArray + At, Quat.D);
}

FVector AnalogTrackDataVariable::oGetKeyPos(INT i) const
{
    const INT At = ValueOffset(*this, i, TRACKFMT_NoPos, 0);
    return At < 0 ? FVector(0.f, 0.f, 0.f) : LoadBEVector(m_pcDataArray + At);
}

void AnalogTrackDataVariable::vSetKeyPos(INT i, const FVector& Pos)
{
    // In the constant form this overwrites the value shared by all keys, whichever index is
    // passed.
    const INT At = ValueOffset(*this, i, TRACKFMT_NoPos, 0);
    if (At >= 0)
        StoreBEVector(m_pcDataArray + At, Pos);
}

FVector AnalogTrackDataVariable::oGetKeyScale(INT i) const
{
    const INT At = ValueOffset(*this, i, TRACKFMT_NoScale, 1);
    // The neutral scale is one, not zero as for positions, so a track without scale keys leaves
    // sizes alone.
    return At < 0 ? FVector(1.f, 1.f, 1.f) : LoadBEVector(m_pcDataArray + At);
}

void AnalogTrackDataVariable::vSetKeyScale(INT i, const FVector& Scale)
{
    const INT At = ValueOffset(*this, i, TRACKFMT_NoScale, 1);
    if (At >= 0)
        StoreBEVector(m_pcDataArray + At, Scale);
}

INT AnalogTrackDataVariable::iGetKeyPosNum() const
{
    // The answer follows the format alone, so it stays the same while the block itself is not in
    // memory.
    return (m_iFormatDesc & TRACKFMT_KeyPos) ? m_iNumKeys : (m_iFormatDesc & TRACKFMT_ConstPos) ? 1 : 0;
}

INT AnalogTrackDataVariable::iGetKeyScaleNum() const
{
    return (m_iFormatDesc & TRACKFMT_KeyScale) ? m_iNumKeys : (m_iFormatDesc & TRACKFMT_ConstScale) ? 1 : 0;
}

FVector AnalogTrackDataVariable::oGetKeyPosDiff(INT A, INT B) const
{
    return (m_iFormatDesc & TRACKFMT_KeyPos) ? KeyDiff(&AnalogTrackData::oGetKeyPos, *this, A, B)
                                             : FVector(0.f, 0.f, 0.f);
}

FVector AnalogTrackDataVariable::oGetKeyScaleDiff(INT A, INT B) const
{
    return (m_iFormatDesc & TRACKFMT_KeyScale) ? KeyDiff(&AnalogTrackData::oGetKeyScale, *this, A, B)
                                               : FVector(0.f, 0.f, 0.f);
}

/*-----------------------------------------------------------------------------
    Variable tracks: building, copying and byte order.
-----------------------------------------------------------------------------*/

void AnalogTrackDataVariable::RebuildFrom(const AnalogTrackData& Source)
{
    // The old block goes first, so Source must not be this track; the assignment operators check
    // for that and vAppend works through a separate copy.
    vEmpty();
    const INT N = Source.iGetKeyTimeNum();
    INT MaxTime = 0;
    // The largest time decides between byte and word storage, so it has to be known before the
    // block can be sized.
    for (INT i = 0; i < N; i++)
        MaxTime = Max(MaxTime, (INT)(WORD)appFloor(Source.fGetKeyTime(i)));
    m_iFormatDesc = iGetDescFromNum(Source.iGetKeyPosNum(), Source.iGetKeyScaleNum(), MaxTime);
    m_bExternalDataArray = 0;
    const INT Size = AnalogTrackBlockSize(m_iFormatDesc, N);
    if (Size <= 0)
        return;
    m_iNumKeys = N;
    m_pcDataArray = (BYTE*)appMalloc(Size, "TrackKeys");
    // The time count sets the number of records. If Source has fewer rotations than times, the
    // remaining records keep these zeros; values past the last record are ignored by the setters.
    appMemset(m_pcDataArray, 0, Size);
    for (INT i = 0; i < N; i++)
        vSetKeyTime(i, Source.fGetKeyTime(i));
    for (INT i = 0; i < Source.iGetKeyQuatNum(); i++)
        vSetKeyQuat(i, Source.oGetKeyQuat(i));
    for (INT i = 0; i < Source.iGetKeyPosNum(); i++)
        vSetKeyPos(i, Source.oGetKeyPos(i));
    for (INT i = 0; i < Source.iGetKeyScaleNum(); i++)
        vSetKeyScale(i, Source.oGetKeyScale(i));
}

void AnalogTrackDataVariable::RebuildFromRaw(const AnalogTrackRawData& Raw)
{
    // Going through the complete form packs the raw rotations into FQuat32 first, after which the
    // usual rebuild can pick the format.
    AnalogTrackDataComplete Keys;
    Keys.vRestoreFrom(Raw);
    RebuildFrom(Keys);
}

AnalogTrackData& AnalogTrackDataVariable::operator=(const AnalogTrackData& Other)
{
    if (&Other != this)
        RebuildFrom(Other);
    return *this;
}

void AnalogTrackDataVariable::vRestoreFrom(const AnalogTrackRawData& Raw)
{
    RebuildFromRaw(Raw);
}

void AnalogTrackDataVariable::vAppend(const AnalogTrackData& Other)
{
    // Keys cannot simply be added to a block, because more of them may change its format: a
    // byte-time track that gains a key at time 300 needs word times, which moves everything behind
    // the times. Hence both tracks are gathered in complete form and the block is built anew.
    AnalogTrackDataComplete Keys;
    Keys = *this;
    Keys.vAppend(Other);
    *this = (const AnalogTrackData&)Keys;
}

void AnalogTrackDataVariable::CopyBlockFrom(const AnalogTrackDataVariable& Source)
{
    // Meant for a newly made track: a block already held here would not be freed. If Source has no
    // block in memory, just the format and key count are taken over.
    m_iFormatDesc = Source.m_iFormatDesc;
    m_iNumKeys = Source.m_iNumKeys;
    m_bExternalDataArray = 0;
    const INT Size = Source.BlockSize();
    if (Source.m_pcDataArray && Size > 0)
    {
        m_pcDataArray = (BYTE*)appMalloc(Size, "TrackKeys");
        appMemcpy(m_pcDataArray, Source.m_pcDataArray, Size);
    }
}

AnalogTrackData* AnalogTrackDataVariable::poClone() const
{
    auto* const Clone = new AnalogTrackDataVariable;
    Clone->CopyBlockFrom(*this);
    return Clone;
}

UBOOL AnalogTrackDataVariable::bEndianSwapping()
{
    if (!m_pcDataArray)
        return 1;
    const FKeyBlockLayout L(m_iFormatDesc, m_iNumKeys);
    // Byte times have no order to swap. The start of the records is a multiple of four, so the
    // pairs cover the times and their padding exactly.
    if (m_iFormatDesc & TRACKFMT_WordTime)
        for (SQWORD At = 0; At < L.RecordStart; At += 2)
            Exchange(m_pcDataArray[At], m_pcDataArray[At + 1]);
    // Everything after the times consists of 4-byte values, rotations and floats alike, so one
    // loop reverses them all. A second call restores the first order.
    for (SQWORD At = L.RecordStart; At < L.Size; At += 4)
    {
        Exchange(m_pcDataArray[At], m_pcDataArray[At + 3]);
        Exchange(m_pcDataArray[At + 1], m_pcDataArray[At + 2]);
    }
    return 1;
}

/*-----------------------------------------------------------------------------
    Compressed variable tracks.
-----------------------------------------------------------------------------*/

UBOOL AnalogTrackDataVariableCompress::bCompress()
{
    // The old stream is discarded before packing, so a failure leaves none behind and not one that
    // no longer matches the keys. The new stream is made from the unpacked block, which therefore
    // has to be in memory.
    appFree(m_pcCompressedDataArray);
    m_pcCompressedDataArray = nullptr;
    m_iCompressedArraySize = 0;
    const INT Size = m_pcDataArray ? BlockSize() : 0;
    BYTE* const Scratch = (BYTE*)appMalloc(CompressScratchBytes, "TrackZipScratch");
    INT Packed = 0;
    const UBOOL bPacked = ZLibCompress(m_pcDataArray, Size, Scratch, CompressScratchBytes, Packed);
    GLog->Logf("Before : %10i, After : %10i", Size, Packed);
    if (bPacked)
    {
        // The packed size is known only now, so the stream moves from the large scratch area into
        // an allocation of its exact size.
        m_pcCompressedDataArray = (BYTE*)appMalloc(Packed, "TrackZip");
        appMemcpy(m_pcCompressedDataArray, Scratch, Packed);
        m_iCompressedArraySize = Packed;
    }
    else
        GLog->Logf("Compression failed !");
    appFree(Scratch);
    return bPacked;
}

AnalogTrackData& AnalogTrackDataVariableCompress::operator=(const AnalogTrackData& Other)
{
    if (&Other == this)
        return *this;
    // The stream must follow each rebuild, or vUncompress would later bring back the previous
    // keys.
    RebuildFrom(Other);
    bCompress();
    return *this;
}

void AnalogTrackDataVariableCompress::vRestoreFrom(const AnalogTrackRawData& Raw)
{
    RebuildFromRaw(Raw);
    bCompress();
}

AnalogTrackData* AnalogTrackDataVariableCompress::poClone() const
{
    auto* const Clone = new AnalogTrackDataVariableCompress;
    Clone->CopyBlockFrom(*this);
    // The stream is copied and not packed again, which also works when the source has no block in
    // memory. Each track owns its own allocation.
    if (m_pcCompressedDataArray && m_iCompressedArraySize > 0)
    {
        Clone->m_pcCompressedDataArray = (BYTE*)appMalloc(m_iCompressedArraySize, "TrackZip");
        appMemcpy(Clone->m_pcCompressedDataArray, m_pcCompressedDataArray, m_iCompressedArraySize);
        Clone->m_iCompressedArraySize = m_iCompressedArraySize;
    }
    return Clone;
}

void AnalogTrackDataVariableCompress::vUncompress()
{
    DropBlock();
    // The format and key count outlast the dropped block, and they alone give the size to unpack
    // into.
    const INT Size = BlockSize();
    if (Size <= 0 || !m_pcCompressedDataArray)
        return;
    m_pcDataArray = (BYTE*)appMalloc(Size, "TrackKeys");
    // A stream that does not unpack to exactly one block leaves the track without keys.
    if (ZLibUncompress(m_pcCompressedDataArray, m_iCompressedArraySize, m_pcDataArray, Size) != Size)
        DropBlock();
}

UBOOL AnalogTrackDataVariableCompress::bEndianSwapping()
{
    AnalogTrackDataVariable::bEndianSwapping();
    // The stream mirrors the bytes of the block, so it is packed again after the swap; otherwise
    // unpacking would return the earlier order.
    bCompress();
    return 1;
}

/*-----------------------------------------------------------------------------
    Exclude-data tracks.
-----------------------------------------------------------------------------*/

AnalogTrackData* AnalogTrackDataVariableExcludeData::poClone() const
{
    auto* const Clone = new AnalogTrackDataVariableExcludeData;
    Clone->CopyBlockFrom(*this);
    return Clone;
}

// Dest must have room for BlockSize bytes. The block is dropped once copied, so a second call
// returns 0 and writes nothing; the returned size lets a caller place the next track behind this
// one.
INT AnalogTrackDataVariableExcludeData::iCollectData(BYTE* Dest)
{
    if (!m_pcDataArray)
        return 0;
    const INT Size = BlockSize();
    appMemcpy(Dest, m_pcDataArray, Size);
    DropBlock();
    return Size;
}

/*-----------------------------------------------------------------------------
    Interpolation.
-----------------------------------------------------------------------------*/

FQuat AnalogTrack::oGetFastSlerpNormQuat(INT KeyA, INT KeyB, FLOAT Alpha) const
{
    // A track without data answers with the identity rotation, the same value a variable track
    // gives for a key it lacks.
    if (!m_poTrackData)
        return FQuat(0.f, 0.f, 0.f, 1.f);
    const FQuat A = m_poTrackData->oGetKeyQuat(KeyA).Quat(), B = m_poTrackData->oGetKeyQuat(KeyB).Quat();
    FQuat Result;
    FastSlerpNormQuat(&A, &B, Alpha, &Result);
    return Result;
}
