/*=============================================================================
    MotionChunk.cpp: stored forms of analog tracks and motion chunks, and a
    chunk's decompression into a lent buffer.
=============================================================================*/
#include "Core.h"
#include "MotionChunk.h"
#include "AnimationCache.h"
#include "SkeletalMath.h"
#include "SkeletalMeshClasses.h"
#include "FileManagerHost.h"

// Licensee versions at which track and chunk layouts changed.
enum
{
    LVER_MotionIndexMap      = 48,  // older chunks map track i to bone i
    LVER_TrackLazyRaw        = 49,  // tracks carry raw keys as lazy arrays
    LVER_TrackCompleteBytes  = 66,  // complete tracks store times as bytes, rotations packed
    LVER_TrackTyped          = 72,  // tracks store their data type; chunks their ratio
    LVER_MotionCompressed    = 82,  // chunks store their zlib block
};
enum { VER_TrackKeyScale = 142 };   // old complete tracks carry scales from this engine version

/*-----------------------------------------------------------------------------
    Key blocks.
-----------------------------------------------------------------------------*/

// Reads or writes Size raw bytes into a block; a loading archive gets a new
// block, or an error (and no block) when the bytes cannot be there.
static UBOOL SerializeBlock(FArchive& Ar, BYTE*& Block, INT Size, const char* Tag)
{
    if (Ar.IsLoading())
    {
        // Tested before allocating, so a damaged size ends in an archive error instead of a huge
        // request for memory.
        if (Size < 0 || !Ar.CountFits(Size, 1))
        {
            Ar.SetError();
            return 0;
        }
        // The old pointer is overwritten without being freed, so a loading caller must have
        // emptied its block first. A size of zero gives a null block, not an empty allocation.
        Block = Size ? (BYTE*)appMalloc(Size, Tag) : nullptr;
    }
    if (Size)
        Ar.Serialize(Block, Size);
    return 1;
}

/*-----------------------------------------------------------------------------
    Complete tracks.
-----------------------------------------------------------------------------*/

void AnalogTrackDataComplete::vSerialize(FArchive& Ar)
{
    if (Ar.IsSaving())
    {
        // Times are stored one byte each: a later time would come back as
        // another one, so such a track is not written at all.
        for (const WORD Time : KeyTime)
            if (Time > 255)
            {
                GLog->Logf("Analog track not saved: key time %i does not fit its byte", (INT)Time);
                Ar.SetError();
                return;
            }
    }
    Ar << KeyQuat << KeyPos;
    if (!Ar.IsLoading() && !Ar.IsSaving())
        Ar << KeyTime;                  // counting and reference walks see the real width
    else if (Ar.IsLoading())
    {
        TArray<BYTE> Times;
        Ar << Times;
        // Reserves room for the count just read, then widens every byte back to the WORD that the
        // track keeps in memory.
        KeyTime.Empty(Times.Num());
        for (INT i = 0; i < Times.Num(); i++)
            KeyTime.AddItem(Times(i));
    }
    else
    {
        TArray<BYTE> Times;
        Times.Empty(KeyTime.Num());
        // The cast loses nothing, since the check at the top has already turned away times above
        // 255.
        for (INT i = 0; i < KeyTime.Num(); i++)
            Times.AddItem((BYTE)KeyTime(i));
        Ar << Times;
    }
    Ar << KeyScale;
}

// The layout before LVER_TrackCompleteBytes: rotations as full quaternions and key times as
// floats, converted to and from the packed members through local arrays.
void AnalogTrackDataComplete::SerializeOld(FArchive& Ar)
{
    TArray<FQuat> Quats;
    TArray<FLOAT> Times;
    if (!Ar.IsLoading())
    {
        for (INT i = 0; i < KeyTime.Num(); i++)
        {
            Times.AddItem((FLOAT)KeyTime(i));
            // Writes one rotation per key time: a missing one becomes identity, and rotations
            // beyond the last time are left out.
            Quats.AddItem(i < KeyQuat.Num() ? KeyQuat(i).Quat() : FQuat(0.f, 0.f, 0.f, 1.f));
        }
    }
    Ar << Quats << KeyPos << Times;
    // Older archives hold no scales, so loading one leaves KeyScale as it was.
    if (Ar.Ver() >= VER_TrackKeyScale)
        Ar << KeyScale;
    if (!Ar.IsLoading())
        return;
    const INT Num = Times.Num();
    KeyTime.Empty(Num);
    KeyQuat.Empty(Num);
    for (INT i = 0; i < Num; i++)
    {
        // Fractions are cut off downwards: a stored time of 12.9 becomes key time 12.
        KeyTime.AddItem((WORD)appFloor(Times(i)));
        // A file with fewer rotations than times leaves the rest zero.
        KeyQuat.AddItem(i < Quats.Num() ? FQuat32(Quats(i)) : FQuat32(0u));
    }
}

INT AnalogTrackDataComplete::iSizeOf() const
{
    // Bytes per entry are 4 for a packed rotation, 2 for a time and 12 for a position or scale.
    // Ten of each add 40 + 20 + 120 + 120 = 300 to the object's own size; spare array capacity is
    // not counted.
    return (INT)sizeof(*this) + 4 * KeyQuat.Num() + 2 * KeyTime.Num() + 12 * KeyPos.Num() + 12 * KeyScale.Num();
}

void AnalogTrackDataComplete::vEmpty()
{
    KeyQuat.Empty();
    KeyTime.Empty();
    KeyPos.Empty();
    KeyScale.Empty();
}

/*-----------------------------------------------------------------------------
    Variable tracks.
-----------------------------------------------------------------------------*/

void AnalogTrackDataVariable::DropBlock()
{
    // An external block is a piece of the chunk's lent buffer, not an allocation of its own, so it
    // is forgotten and not freed.
    if (!m_bExternalDataArray)
        appFree(m_pcDataArray);
    m_pcDataArray = nullptr;
    m_bExternalDataArray = 0;
}

void AnalogTrackDataVariable::vEmpty()
{
    m_iNumKeys = 0;
    DropBlock();
}

UBOOL AnalogTrackDataVariable::SerializeHeader(FArchive& Ar)
{
    Ar << m_iFormatDesc << m_iNumKeys;
    // Refuses a header whose key count and format give a negative block size, or whose format is
    // not valid, before anything is allocated from it. The count goes back to zero so that no keys
    // are claimed without a block.
    if (Ar.IsLoading() && (BlockSize() < 0 || !AnalogTrackFormatIsValid(m_iFormatDesc)))
    {
        m_iNumKeys = 0;
        Ar.SetError();
        return 0;
    }
    return 1;
}

void AnalogTrackDataVariable::vSerialize(FArchive& Ar)
{
    // Frees the old block first, because SerializeBlock overwrites the pointer.
    if (Ar.IsLoading())
        vEmpty();
    if (SerializeHeader(Ar) && !SerializeBlock(Ar, m_pcDataArray, BlockSize(), "TrackKeys"))
        m_iNumKeys = 0;
}

INT AnalogTrackDataVariable::iSizeOf() const
{
    return (INT)sizeof(*this) + (m_pcDataArray ? BlockSize() : 0);
}

void AnalogTrackDataVariableCompress::vEmpty()
{
    AnalogTrackDataVariable::vEmpty();
    appFree(m_pcCompressedDataArray);
    m_pcCompressedDataArray = nullptr;
    m_iCompressedArraySize = 0;
}

void AnalogTrackDataVariableCompress::vSerialize(FArchive& Ar)
{
    // Earlier layouts have no form for this kind of track, so nothing is read or written.
    if (Ar.LicenseeVer() < LVER_TrackCompleteBytes)
        return;
    if (Ar.IsLoading())
        vEmpty();
    if (!SerializeHeader(Ar))
        return;
    // This is the length of the packed bytes, stored separately because BlockSize() describes the
    // unpacked keys.
    Ar << m_iCompressedArraySize;
    if (!SerializeBlock(Ar, m_pcCompressedDataArray, m_iCompressedArraySize, "TrackZip"))
        m_iCompressedArraySize = 0;
}

INT AnalogTrackDataVariableCompress::iSizeOf() const
{
    return (INT)sizeof(*this) + m_iCompressedArraySize;
}

void AnalogTrackDataVariableExcludeData::vSerialize(FArchive& Ar)
{
    if (Ar.IsLoading())
        vEmpty();
    // Only the format and key count are stored with the track. The keys themselves arrive through
    // iSetData once the owning chunk has been unpacked.
    SerializeHeader(Ar);
}

INT AnalogTrackDataVariableExcludeData::iSizeOf() const
{
    // The key block is left out because it lies in a buffer that the track does not own.
    return (INT)sizeof(*this);
}

INT AnalogTrackDataVariableExcludeData::iSetData(BYTE* Block)
{
    // Frees a block the track may still own before borrowing the new one. The returned size lets
    // the chunk step to the next track: blocks of 40 and 24 bytes start at offsets 0 and 40.
    DropBlock();
    m_pcDataArray = Block;
    m_bExternalDataArray = 1;
    return BlockSize();
}

void AnalogTrackDataVariableExcludeData::vExternalDataHasBeenLost()
{
    // The buffer has already been taken back, so nothing is freed. Format and key count stay,
    // which lets a later iSetData attach the keys again.
    m_pcDataArray = nullptr;
    m_bExternalDataArray = 0;
}

/*-----------------------------------------------------------------------------
    Tracks.
-----------------------------------------------------------------------------*/

AnalogTrackData* AnalogTrack::poTrackDataFactory(DWORD Type)
{
    switch (Type)
    {
    case EDataType_Variable:            return new AnalogTrackDataVariable;
    case EDataType_VariableCompress:    return new AnalogTrackDataVariableCompress;
    case EDataType_VariableExcludeData: return new AnalogTrackDataVariableExcludeData;
    // An unknown type, such as one read from a damaged file, is treated as a complete track, so
    // the caller always gets an object.
    default:                            return new AnalogTrackDataComplete;
    }
}

void AnalogTrack::DestroyData()
{
    // An external data object was built inside the chunk's buffer and must not be deleted. It is
    // merely forgotten here; MotionChunk::Erase runs its destructor.
    if (m_poTrackData && !m_poTrackData->bIsExternal())
        delete m_poTrackData;
    m_poTrackData = nullptr;
}

void AnalogTrack::Erase()
{
    // Empties the data object but keeps it, so the track still has its type afterwards.
    if (m_poTrackData)
        m_poTrackData->vEmpty();
    m_oRawData.Empty();
}

INT AnalogTrack::MemFootprint() const
{
    return (INT)sizeof(*this) + (m_poTrackData ? m_poTrackData->iSizeOf() : 0);
}

INT AnalogTrack::iMoveDataToExternal(BYTE* Buffer)
{
    // The casts below rely on this type, so callers test it first, as PlaceTracksExternally does.
    check(m_poTrackData && m_poTrackData->eGetType() == EDataType_VariableExcludeData);
    auto* const Old = (AnalogTrackDataVariableExcludeData*)m_poTrackData;
    // Builds the replacement in the caller's memory, which must have room for one such object.
    // Only format and key count are carried over, so this belongs before any key block is
    // attached.
    auto* const Placed = new (Buffer) AnalogTrackDataVariableExcludeData;
    Placed->m_iFormatDesc = Old->m_iFormatDesc;
    Placed->m_iNumKeys = Old->m_iNumKeys;
    // Marks the object itself as living in foreign memory. That is separate from
    // m_bExternalDataArray, which speaks of its key block.
    Placed->m_bExternal = 1;
    delete Old;
    m_poTrackData = Placed;
    // The size equals one slot of the buffer, so the caller can advance its cursor by it.
    return Placed->iSizeOf();
}

FArchive& operator<<(FArchive& Ar, AnalogTrack& T)
{
    Ar << T.Flags;
    const INT Ver = Ar.LicenseeVer();
    // What a saving archive writes for a track it has no stored form of.
    AnalogTrackDataComplete Empty;
    AnalogTrackData* Data = T.m_poTrackData;
    if (Ver >= LVER_TrackTyped)
    {
        DWORD Type = T.eGetType();
        Ar << Type;
        if (Ar.IsLoading())
        {
            T.DestroyData();
            // The new object must be of the stored type before its contents are read, since the
            // type decides which vSerialize runs.
            T.m_poTrackData = Data = AnalogTrack::poTrackDataFactory(Type);
        }
    }
    else if (Ar.IsLoading())
    {
        // Older layouts know complete tracks only.
        T.DestroyData();
        T.m_poTrackData = Data = new AnalogTrackDataComplete;
    }
    else if (Data && Data->eGetType() != EDataType_Complete)
        Data = &Empty;
    // From here on Data is not null, so a track without data goes through the same steps as an
    // empty one.
    if (!Data)
        Data = &Empty;

    // Below this version Data is sure to be a complete track: loading created one, and another
    // kind was replaced by Empty. The cast in the other branch depends on that.
    if (Ver >= LVER_TrackCompleteBytes)
    {
        Data->vSerialize(Ar);
        // Editor keys: dropped on load, written empty.
        TArray<BYTE> RawTimes;
        TArray<FQuat> RawQuats;
        TArray<FVector> RawPos, RawScale;
        Ar << RawTimes << RawQuats << RawPos << RawScale;
    }
    else
    {
        ((AnalogTrackDataComplete*)Data)->SerializeOld(Ar);
        // Versions 49 to 65 hold raw keys as lazy arrays after the track. They must be read to
        // leave the archive at the next record, though the values are dropped.
        if (Ver >= LVER_TrackLazyRaw)
        {
            TLazyArray<FQuat> RawQuats;
            TLazyArray<FVector> RawPos, RawScale;
            Ar << RawQuats << RawPos << RawScale;
        }
    }
    return Ar;
}

/*-----------------------------------------------------------------------------
    Motion chunks.
-----------------------------------------------------------------------------*/

void MotionChunk::DropCompressed()
{
    appFree(m_pcCompressedData);
    m_pcCompressedData = nullptr;
    m_iCompressedDataSize = 0;
}

void MotionChunk::ReleaseCacheBuffer()
{
    // Does not tell the tracks, so none may still point into the buffer when this is called.
    // Without a current cache the pointer is just cleared.
    UAnimationCache* const Cache = UAnimationCache::GetCurrent();
    if (m_pcUncompressedData && Cache)
        Cache->vReleaseBuffer(m_pcUncompressedData);
    m_pcUncompressedData = nullptr;
}

void MotionChunk::Erase()
{
    AnimTrackIndexesToAnimRefBoneIndexes.Empty();
    for (AnalogTrack* const Track : AnimTracks)
    {
        // Runs while the data object still exists, because the pointer is cleared and the track
        // deleted a few lines below.
        Track->Erase();
        // A data object placed in this chunk's buffer ends here, not with its track.
        if (Track->m_poTrackData && Track->m_poTrackData->bIsExternal())
        {
            Track->m_poTrackData->~AnalogTrackData();
            Track->m_poTrackData = nullptr;
        }
        delete Track;
    }
    AnimTracks.Empty();
    DropCompressed();
    // Returned after the tracks are gone, so no track is left pointing into a buffer that the
    // cache may lend to another chunk.
    ReleaseCacheBuffer();
    m_iUncompressedDataSize = 0;
    // Freed last: the data objects destroyed in the loop above lie in this memory.
    appFree(m_pcAnalogTracksBuffer);
    m_pcAnalogTracksBuffer = nullptr;
}

INT MotionChunk::MemFootprint(INT) const
{
    // Counts the packed bytes but not the lent buffer, which belongs to the cache. Data objects
    // placed in the chunk's own buffer are counted through their tracks.
    INT Bytes = (INT)sizeof(*this) + (INT)m_iCompressedDataSize;
    for (const AnalogTrack* const Track : AnimTracks)
        Bytes += Track->MemFootprint();
    return Bytes;
}

void MotionChunk::PlaceTracksExternally()
{
    // All or nothing: a single track of another kind leaves the whole chunk with separately
    // allocated data objects.
    for (const AnalogTrack* const Track : AnimTracks)
        if (Track->eGetType() != EDataType_VariableExcludeData)
            return;
    const INT Each = (INT)sizeof(AnalogTrackDataVariableExcludeData);
    // One slot per track, and at least one so that a chunk without tracks does not ask for zero
    // bytes. The old pointer is overwritten, so the chunk must have been erased before.
    m_pcAnalogTracksBuffer = (BYTE*)appMalloc(Max(1, AnimTracks.Num()) * Each, "MotionTracks");
    BYTE* Cursor = m_pcAnalogTracksBuffer;
    for (AnalogTrack* const Track : AnimTracks)
        Cursor += Track->iMoveDataToExternal(Cursor);
}

void MotionChunk::vUncompress()
{
    for (AnalogTrack* const Track : AnimTracks)
        if (Track->m_poTrackData)
            Track->m_poTrackData->vUncompress();
    // Without the animation cache a compressed chunk stays compressed.
    UAnimationCache* const Cache = UAnimationCache::GetCurrent();
    // A chunk that still holds its buffer skips the unpacking and is only touched below. If the
    // cache has no buffer to give, the pointer stays null and a later call tries again.
    if (m_iCompressedDataSize && !m_pcUncompressedData && Cache)
    {
        m_pcUncompressedData = Cache->pcGetBuffer(this, (INT)m_iUncompressedDataSize);
        if (m_pcUncompressedData)
        {
            // A stream that does not unpack to the stated size gives the
            // buffer back: the tracks get no keys.
            if (ZLibUncompress(m_pcCompressedData, (INT)m_iCompressedDataSize, m_pcUncompressedData,
                               (INT)m_iUncompressedDataSize) != (INT)m_iUncompressedDataSize)
            {
                ReleaseCacheBuffer();
                return;
            }
            // Each track points at its block; a track whose block would end
            // past the buffer (a file whose sizes disagree) gets none.
            DWORD Offset = 0;
            for (AnalogTrack* const Track : AnimTracks)
            {
                const AnalogTrackData* const Data = Track->m_poTrackData;
                // Other kinds of track take no space from the shared buffer, so they need no range
                // check.
                const INT Need = Data && Data->eGetType() == EDataType_VariableExcludeData
                    ? ((const AnalogTrackDataVariable*)Data)->BlockSize() : 0;
                // The sum is made in 64 bits so that it cannot wrap round. With a buffer of 100
                // bytes and blocks of 60, 50 and 20, the first track gets its keys, the second
                // would end at 110, and the loop stops, leaving the third without keys too.
                if (Need > 0 && (QWORD)Offset + (QWORD)Need > m_iUncompressedDataSize)
                    break;
                Offset += (DWORD)Track->iSetData(m_pcUncompressedData + Offset);
            }
        }
    }
    // Reached for a buffer held from an earlier call as well, so every use is reported to the
    // cache.
    if (m_pcUncompressedData && Cache)
        Cache->vTouchBuffer(m_pcUncompressedData, this);
}

void MotionChunk::vUncompressedBufferIsLost()
{
    // The cache has taken the buffer back, so it is not released again. With the pointer null, the
    // next vUncompress asks for a new one and hands out the blocks afresh.
    m_pcUncompressedData = nullptr;
    for (AnalogTrack* const Track : AnimTracks)
        Track->vExternalDataHasBeenLost();
}

// An array of records the array owns one by one: a count, then each record.
// Loading deletes what the array held first.
template<class T> static FArchive& SerializeOwned(FArchive& Ar, TArray<T*>& Records)
{
    FCompactIndex Count(Records.Num());
    Ar << Count;
    if (!Ar.IsLoading())
    {
        for (T* const Record : Records)
            Ar << *Record;
        return Ar;
    }
    for (T* const Record : Records)
        delete Record;
    Records.Empty();
    // The count is held against what the archive can still contain before any record is created.
    if (!Ar.CountFits(Count.Value, ArchiveMinElementBytes<T>()))
    {
        Ar.SetError();
        return Ar;
    }
    // Stops at the first error. The record being read was added to the array beforehand, so it is
    // still owned and gets deleted with the others.
    for (INT i = 0; i < Count.Value && !Ar.IsError(); i++)
    {
        T* const Record = new T;
        Records.AddItem(Record);
        Ar << *Record;
    }
    return Ar;
}

FArchive& operator<<(FArchive& Ar, MotionChunk& M)
{
    // Erasing first also clears the pointers that SerializeBlock and PlaceTracksExternally
    // overwrite.
    if (Ar.IsLoading())
        M.Erase();
    Ar << M.RootSpeed3D << M.TrackTime << M.StartBone << M.MotionFlags << M.AnimTrackIndexesToAnimRefBoneIndexes;
    SerializeOwned(Ar, M.AnimTracks);
    const INT Ver = Ar.LicenseeVer();
    if (Ver >= LVER_MotionCompressed)
    {
        Ar << M.m_iCompressRatio << M.m_iCompressedDataSize << M.m_iUncompressedDataSize;
        INT Size = (INT)M.m_iCompressedDataSize;
        // The size is unsigned in the file, and one above MAXINT would turn negative as an INT, so
        // it is refused before the block is touched.
        if (M.m_iCompressedDataSize > (DWORD)MAXINT || !SerializeBlock(Ar, M.m_pcCompressedData, Size, "MotionZip"))
        {
            Ar.SetError();
            // With a size of zero vUncompress will not try to unpack a block that was not read.
            M.m_iCompressedDataSize = 0;
            return Ar;
        }
        // After an error the tracks may be incomplete, so they keep their own allocations.
        if (Ar.IsLoading() && !Ar.IsError())
            M.PlaceTracksExternally();
        return Ar;
    }
    if (Ver >= LVER_TrackTyped)
        Ar << M.m_iCompressRatio;
    else
    {
        // Chunks before LVER_TrackTyped have one more track after the array. It is read and
        // discarded to keep the archive in step, and written empty when saving.
        AnalogTrack Dropped;
        Ar << Dropped;
        M.m_iCompressRatio = 100;
        if (Ver < LVER_MotionIndexMap && M.AnimTrackIndexesToAnimRefBoneIndexes.Num() == 0)
            for (INT i = 0; i < M.AnimTracks.Num(); i++)
                M.AnimTrackIndexesToAnimRefBoneIndexes.AddItem(i);
    }
    if (Ar.IsLoading())
    {
        M.DropCompressed();
        M.ReleaseCacheBuffer();
        M.m_iUncompressedDataSize = 0;
    }
    return Ar;
}

FArchive& operator<<(FArchive& Ar, TArray<MotionChunk*>& Moves)
{
    return SerializeOwned(Ar, Moves);
}

/*-----------------------------------------------------------------------------
    Key access for sampling.
-----------------------------------------------------------------------------*/

UBOOL AnalogTrack::bHasUsableKeys() const
{
    if (!m_poTrackData || !m_poTrackData->bHasKeyData())
        return 0;
    const INT N = m_poTrackData->iGetKeyTimeNum();
    const INT Pos = m_poTrackData->iGetKeyPosNum();
    const INT Scale = m_poTrackData->iGetKeyScaleNum();
    // Every key time needs a rotation, while positions and scales may be absent, constant (one
    // entry) or complete. With 10 times and 10 rotations, 1 position and no scales pass, but 5
    // positions fail.
    return N > 0 && m_poTrackData->iGetKeyQuatNum() >= N && (Pos <= 1 || Pos >= N) && (Scale <= 1 || Scale >= N);
}

// Goes through two maps: mesh bone to animation bone in the linkup, then animation bone to track
// in the chunk. If mesh bone 7 maps to animation bone 4 and the index list is 0, 4, 2, the answer
// is track 1.
AnalogTrack* MotionChunk::pGetAnalogTrackFromMeshBoneIndex(const MeshAnimLinkup* Linkup, INT MeshBone) const
{
    if (!Linkup || MeshBone < 0 || MeshBone >= Linkup->m_aiCachedMeshRefSkeletonToMeshAnimRefBone.Num())
        return nullptr;
    const INT AnimBone = Linkup->m_aiCachedMeshRefSkeletonToMeshAnimRefBone(MeshBone);
    if (AnimBone < 0)
        return nullptr;
    // The two arrays are stored separately and may differ in length, so the search ends with the
    // shorter one.
    const INT Count = Min(AnimTracks.Num(), AnimTrackIndexesToAnimRefBoneIndexes.Num());
    for (INT i = 0; i < Count; i++)
        if (AnimTrackIndexesToAnimRefBoneIndexes(i) == AnimBone)
            return AnimTracks(i);
    return nullptr;
}
