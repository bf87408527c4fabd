/*=============================================================================
    MotionChunk.h: the stored motion of one animation sequence: one analog
    track per animated bone and the sequence's root-motion values.

    Tracks hold their keys in one of four forms (arrays, one packed block,
    a zlib copy of that block, or a block inside the chunk's decompressed
    buffer); the chunk decompresses into a buffer that the animation cache
    lends (UAnimationCache) and each exclude-data track points into it.

    Key blocks keep the console's byte order (most significant byte first)
    and are used in place; their size follows from the format descriptor
    and the key count.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

class MotionChunk;
struct MeshAnimLinkup;

enum EDataType : DWORD
{
    EDataType_Complete             = 0,
    EDataType_Variable             = 1,
    EDataType_VariableCompress     = 2,
    EDataType_VariableExcludeData  = 3,
    EDataType_Max                  = 4,
};

// Format descriptor bits of a variable key block.
enum EAnalogTrackFormat
{
    TRACKFMT_NoPos      = 0x01,
    TRACKFMT_ConstPos   = 0x02,
    TRACKFMT_KeyPos     = 0x04,
    TRACKFMT_NoScale    = 0x08,
    TRACKFMT_ConstScale = 0x10,
    TRACKFMT_KeyScale   = 0x20,
    TRACKFMT_ByteTime   = 0x40,
    TRACKFMT_WordTime   = 0x80,
};

// Bytes of the key block a descriptor and a key count describe; -1 when the
// count is negative or the block could not be addressed.
INT AnalogTrackBlockSize(INT FormatDesc, INT NumKeys);
// Whether a descriptor sets exactly one position, one scale and one time
// bit and nothing else.
UBOOL AnalogTrackFormatIsValid(INT FormatDesc);

// Editor-side raw keys; this system only empties them or rebuilds from them.
struct AnalogTrackRawData
{
    TArray<WORD>    m_EditorRawDataKeyTime;
    TArray<FQuat>   m_EditorRawDataKeyQuat;
    TArray<FVector> m_EditorRawDataKeyPos;
    TArray<FVector> m_EditorRawDataKeyScale;

    void Empty()
    {
        m_EditorRawDataKeyTime.Empty();
        m_EditorRawDataKeyQuat.Empty();
        m_EditorRawDataKeyPos.Empty();
        m_EditorRawDataKeyScale.Empty();
    }
};

// The key data of a track, in one of four storage forms. Times are whole
// numbers on the sequence's time scale; setting one stores its floor.
class AnalogTrackData
{
public:
    virtual AnalogTrackData& operator=(const AnalogTrackData& Other) = 0;
    virtual void vSetKeyTime(INT i, FLOAT Time) = 0;
    virtual FLOAT fGetKeyTime(INT i) const = 0;
    virtual FQuat32 oGetKeyQuat(INT i) const = 0;
    virtual void vSetKeyQuat(INT i, FQuat32 Quat) = 0;
    virtual FVector oGetKeyPos(INT i) const = 0;
    virtual void vSetKeyPos(INT i, const FVector& Pos) = 0;
    virtual FVector oGetKeyScale(INT i) const = 0;
    virtual void vSetKeyScale(INT i, const FVector& Scale) = 0;
    virtual INT iGetKeyTimeNum() const = 0;
    virtual INT iGetKeyQuatNum() const = 0;
    virtual INT iGetKeyPosNum() const = 0;
    virtual INT iGetKeyScaleNum() const = 0;
    // Key A minus key B where keys carry their own values; else nothing.
    virtual FVector oGetKeyPosDiff(INT A, INT B) const = 0;
    virtual FVector oGetKeyScaleDiff(INT A, INT B) const = 0;
    virtual AnalogTrackData* poClone() const = 0;
    virtual void vAppend(const AnalogTrackData& Other) = 0;
    virtual void vRestoreFrom(const AnalogTrackRawData& Raw) = 0;
    virtual void vEmpty() = 0;
    virtual INT iSizeOf() const = 0;
    virtual EDataType eGetType() const = 0;
    virtual void vSerialize(FArchive& Ar) = 0;
    virtual void vUncompress() {}
    virtual INT iCollectData(BYTE* Dest) { return 0; }
    virtual INT iSetData(BYTE* Block) { return 0; }
    virtual void vExternalDataHasBeenLost() {}
    virtual UBOOL bCanCollectData() const { return 0; }
    virtual UBOOL bEndianSwapping() { return 0; }
    virtual UBOOL bIsExternal() const { return 0; }
    virtual ~AnalogTrackData() {}

    // Whether the keys are at hand: a packed form whose block is not
    // resident (not yet decompressed, or taken back by the cache) has none.
    virtual UBOOL bHasKeyData() const { return 1; }

protected:
    AnalogTrackData() = default;
    AnalogTrackData(const AnalogTrackData&) = default;
};

// One growable array per kind of key.
class AnalogTrackDataComplete : public AnalogTrackData
{
public:
    TArray<FQuat32> KeyQuat;
    TArray<WORD>    KeyTime;
    TArray<FVector> KeyPos;
    TArray<FVector> KeyScale;

    AnalogTrackDataComplete() = default;
    AnalogTrackDataComplete(const AnalogTrackDataComplete&) = default;
    AnalogTrackDataComplete& operator=(const AnalogTrackDataComplete& Other)
    {
        *this = (const AnalogTrackData&)Other;
        return *this;
    }
    AnalogTrackData& operator=(const AnalogTrackData& Other) override;

    void vSetKeyTime(INT i, FLOAT Time) override { KeyTime(i) = (WORD)appFloor(Time); }
    FLOAT fGetKeyTime(INT i) const override { return (FLOAT)KeyTime(i); }
    FQuat32 oGetKeyQuat(INT i) const override { return KeyQuat(i); }
    void vSetKeyQuat(INT i, FQuat32 Quat) override { KeyQuat(i) = Quat; }
    FVector oGetKeyPos(INT i) const override
    {
        return KeyPos.Num() == 0 ? FVector(0.f, 0.f, 0.f) : KeyPos(KeyPos.Num() == 1 ? 0 : i);
    }
    void vSetKeyPos(INT i, const FVector& Pos) override { KeyPos(i) = Pos; }
    FVector oGetKeyScale(INT i) const override
    {
        return KeyScale.Num() == 0 ? FVector(1.f, 1.f, 1.f) : KeyScale(KeyScale.Num() == 1 ? 0 : i);
    }
    void vSetKeyScale(INT i, const FVector& Scale) override { KeyScale(i) = Scale; }
    INT iGetKeyTimeNum() const override { return KeyTime.Num(); }
    INT iGetKeyQuatNum() const override { return KeyQuat.Num(); }
    INT iGetKeyPosNum() const override { return KeyPos.Num(); }
    INT iGetKeyScaleNum() const override { return KeyScale.Num(); }
    FVector oGetKeyPosDiff(INT A, INT B) const override;
    FVector oGetKeyScaleDiff(INT A, INT B) const override;
    AnalogTrackData* poClone() const override { return new AnalogTrackDataComplete(*this); }
    void vAppend(const AnalogTrackData& Other) override;
    void vRestoreFrom(const AnalogTrackRawData& Raw) override;
    void vEmpty() override;
    INT iSizeOf() const override;
    EDataType eGetType() const override { return EDataType_Complete; }
    void vSerialize(FArchive& Ar) override;

    // The form of files older than licensee 66: float times and whole quaternions.
    void SerializeOld(FArchive& Ar);
};

// All keys packed into one block whose layout the descriptor gives. Every
// value in the block is most significant byte first, read and written in
// place by explicit accessors, so the block never changes order on a load.
class AnalogTrackDataVariable : public AnalogTrackData
{
public:
    BYTE* m_pcDataArray = nullptr;
    INT   m_iFormatDesc = 0;
    INT   m_iNumKeys = 0;
    BYTE  m_bExternalDataArray = 0;     // the block belongs to someone else

    AnalogTrackDataVariable() = default;
    AnalogTrackDataVariable(const AnalogTrackDataVariable&) = delete;
    AnalogTrackDataVariable& operator=(const AnalogTrackDataVariable&) = delete;
    ~AnalogTrackDataVariable() override { DropBlock(); }

    AnalogTrackData& operator=(const AnalogTrackData& Other) override;
    void vSetKeyTime(INT i, FLOAT Time) override;
    FLOAT fGetKeyTime(INT i) const override;
    FQuat32 oGetKeyQuat(INT i) const override;
    void vSetKeyQuat(INT i, FQuat32 Quat) override;
    FVector oGetKeyPos(INT i) const override;
    void vSetKeyPos(INT i, const FVector& Pos) override;
    FVector oGetKeyScale(INT i) const override;
    void vSetKeyScale(INT i, const FVector& Scale) override;
    INT iGetKeyTimeNum() const override { return m_iNumKeys; }
    INT iGetKeyQuatNum() const override { return m_iNumKeys; }
    INT iGetKeyPosNum() const override;
    INT iGetKeyScaleNum() const override;
    FVector oGetKeyPosDiff(INT A, INT B) const override;
    FVector oGetKeyScaleDiff(INT A, INT B) const override;
    AnalogTrackData* poClone() const override;
    void vAppend(const AnalogTrackData& Other) override;
    void vRestoreFrom(const AnalogTrackRawData& Raw) override;
    void vEmpty() override;
    INT iSizeOf() const override;
    EDataType eGetType() const override { return EDataType_Variable; }
    void vSerialize(FArchive& Ar) override;
    UBOOL bEndianSwapping() override;
    UBOOL bHasKeyData() const override { return m_pcDataArray != nullptr; }

    INT BlockSize() const { return AnalogTrackBlockSize(m_iFormatDesc, m_iNumKeys); }
    static INT iGetDescFromNum(INT PosNum, INT ScaleNum, INT MaxTime);

protected:
    // Reads the descriptor and count; false (archive in error, no keys)
    // when they cannot describe a block.
    UBOOL SerializeHeader(FArchive& Ar);
    void DropBlock();
    // The keys of a track in any form, written into this object's own new block.
    void RebuildFrom(const AnalogTrackData& Source);
    void RebuildFromRaw(const AnalogTrackRawData& Raw);
    // Copies the descriptor, count and (owned) block of another packed track.
    void CopyBlockFrom(const AnalogTrackDataVariable& Source);
    // Byte offset of a key's record, or of the constant values; -1 when the
    // key or value is not in the block.
    INT RecordOffset(INT i) const;
    INT ConstPosOffset() const;
    INT ConstScaleOffset() const;
};

// The block kept as its zlib stream; rebuilt by vUncompress.
class AnalogTrackDataVariableCompress : public AnalogTrackDataVariable
{
public:
    BYTE* m_pcCompressedDataArray = nullptr;
    INT   m_iCompressedArraySize = 0;

    ~AnalogTrackDataVariableCompress() override { vEmpty(); }
    AnalogTrackData& operator=(const AnalogTrackData& Other) override;
    AnalogTrackData* poClone() const override;
    void vRestoreFrom(const AnalogTrackRawData& Raw) override;
    EDataType eGetType() const override { return EDataType_VariableCompress; }
    void vSerialize(FArchive& Ar) override;
    INT iSizeOf() const override;
    void vEmpty() override;
    void vUncompress() override;
    UBOOL bEndianSwapping() override;
    // Packs the block into new compressed bytes; the block stays usable.
    UBOOL bCompress();
};

// The block lives in the decompressed buffer of the track's motion chunk.
class AnalogTrackDataVariableExcludeData : public AnalogTrackDataVariable
{
public:
    BYTE m_bExternal = 0;               // this object lives in its chunk's memory

    AnalogTrackData* poClone() const override;
    EDataType eGetType() const override { return EDataType_VariableExcludeData; }
    void vSerialize(FArchive& Ar) override;
    INT iSizeOf() const override;
    INT iCollectData(BYTE* Dest) override;
    INT iSetData(BYTE* Block) override;
    void vExternalDataHasBeenLost() override;
    UBOOL bCanCollectData() const override { return 1; }
    UBOOL bIsExternal() const override { return m_bExternal; }
};

// The keys of one bone over one sequence.
class AnalogTrack
{
public:
    DWORD              Flags = 0;
    AnalogTrackData*   m_poTrackData = nullptr;
    AnalogTrackRawData m_oRawData;

    AnalogTrack() = default;
    AnalogTrack(const AnalogTrack&) = delete;
    AnalogTrack& operator=(const AnalogTrack&) = delete;
    ~AnalogTrack() { DestroyData(); }

    static AnalogTrackData* poTrackDataFactory(DWORD Type);
    // Empties the keys and the raw keys.
    void Erase();
    INT MemFootprint() const;
    // Moves the data object into Buffer (which the chunk owns); returns its size.
    INT iMoveDataToExternal(BYTE* Buffer);
    INT iSetData(BYTE* Block) { return m_poTrackData ? m_poTrackData->iSetData(Block) : 0; }
    void vExternalDataHasBeenLost()
    {
        if (m_poTrackData)
            m_poTrackData->vExternalDataHasBeenLost();
    }
    EDataType eGetType() const
    {
        return m_poTrackData ? m_poTrackData->eGetType() : EDataType_Complete;
    }
    // Deletes the data object unless it lives in its chunk's memory.
    void DestroyData();

    // Whether every key time has its rotation, and positions and scales are
    // absent, constant or one per key: only such a track is sampled.
    UBOOL bHasUsableKeys() const;
    // The rotations of two keys blended by Alpha the short way, unit length.
    FQuat oGetFastSlerpNormQuat(INT KeyA, INT KeyB, FLOAT Alpha) const;
};

FArchive& operator<<(FArchive& Ar, AnalogTrack& T);

class MotionChunk
{
public:
    BYTE*                 m_pcCompressedData = nullptr;
    DWORD                 m_iCompressedDataSize = 0;
    BYTE*                 m_pcUncompressedData = nullptr;
    DWORD                 m_iUncompressedDataSize = 0;
    BYTE                  m_iCompressRatio = 100;
    BYTE*                 m_pcAnalogTracksBuffer = nullptr;
    FVector               RootSpeed3D = FVector(0.f, 0.f, 0.f);
    FLOAT                 TrackTime = 0.f;
    INT                   StartBone = 0;
    DWORD                 MotionFlags = 0;
    TArray<INT>           AnimTrackIndexesToAnimRefBoneIndexes;
    TArray<AnalogTrack*>  AnimTracks;       // owned; AnalogTrack is not copyable

    MotionChunk() = default;
    MotionChunk(const MotionChunk&) = delete;
    MotionChunk& operator=(const MotionChunk&) = delete;
    ~MotionChunk() { Erase(); }

    void Erase();
    INT MemFootprint(INT) const;
    void vUncompress();
    // The track animating a mesh bone through a linkup's bone map, or null.
    AnalogTrack* pGetAnalogTrackFromMeshBoneIndex(const MeshAnimLinkup* Linkup, INT MeshBone) const;
    void vUncompressedBufferIsLost();

private:
    void DropCompressed();
    void ReleaseCacheBuffer();
    void PlaceTracksExternally();
    friend FArchive& operator<<(FArchive& Ar, MotionChunk& M);
};

FArchive& operator<<(FArchive& Ar, MotionChunk& M);
FArchive& operator<<(FArchive& Ar, TArray<MotionChunk*>& Moves);

STORED_RECORD_MIN_BYTES(AnalogTrack, 4)
STORED_RECORD_MIN_BYTES(MotionChunk, 26)
