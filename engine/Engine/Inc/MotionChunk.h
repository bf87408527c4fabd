/*=============================================================================
    MotionChunk.h: the stored motion of one animation sequence: one analog
    track per animated bone and the sequence's root-motion values.

    Only what an animation set needs to load, save, account and hand out a
    sequence lives here: the tracks' stored forms and sizes, the chunk's
    zlib block and its decompression into a buffer that the animation cache
    lends (FMotionBufferSource). Key access and interpolation join with the
    animation code.

    Key blocks keep the console's byte order (most significant byte first)
    and are used in place; their size follows from the format descriptor
    and the key count.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

class MotionChunk;
struct MeshAnimLinkup;

enum EAnalogTrackDataType : DWORD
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

// The key data of a track, in one of four storage forms.
class AnalogTrackData
{
public:
    virtual ~AnalogTrackData() {}
    virtual EAnalogTrackDataType eGetType() const = 0;
    virtual void vSerialize(FArchive& Ar) = 0;
    virtual INT iSizeOf() const = 0;
    virtual void vEmpty() = 0;
    virtual INT iGetKeyTimeNum() const = 0;
    // Key reads (times in frame units, ascending). The packed forms read
    // their blocks with the track code; until then they answer no keys.
    virtual FLOAT fGetKeyTime(INT i) const { return 0.f; }
    virtual FQuat32 oGetKeyQuat(INT i) const { return FQuat32(FQuat(0.f, 0.f, 0.f, 1.f)); }
    virtual INT iGetKeyQuatNum() const { return 0; }
    virtual FVector oGetKeyPos(INT i) const { return FVector(0.f, 0.f, 0.f); }
    virtual INT iGetKeyPosNum() const { return 0; }
    virtual FVector oGetKeyScale(INT i) const { return FVector(1.f, 1.f, 1.f); }
    virtual INT iGetKeyScaleNum() const { return 0; }
    // Key A minus key B, with per-key values; else nothing.
    FVector oGetKeyPosDiff(INT A, INT B) const
    {
        return iGetKeyPosNum() >= 2 ? oGetKeyPos(A) - oGetKeyPos(B) : FVector(0.f, 0.f, 0.f);
    }
    FVector oGetKeyScaleDiff(INT A, INT B) const
    {
        return iGetKeyScaleNum() >= 2 ? oGetKeyScale(A) - oGetKeyScale(B) : FVector(0.f, 0.f, 0.f);
    }
    virtual void vUncompress() {}
    virtual INT iSetData(BYTE* Block) { return 0; }
    virtual void vExternalDataHasBeenLost() {}
    virtual UBOOL bIsExternal() const { return 0; }
};

// One growable array per kind of key.
class AnalogTrackDataComplete : public AnalogTrackData
{
public:
    TArray<FQuat32> KeyQuat;
    TArray<WORD>    KeyTime;
    TArray<FVector> KeyPos;
    TArray<FVector> KeyScale;

    EAnalogTrackDataType eGetType() const override { return EDataType_Complete; }
    void vSerialize(FArchive& Ar) override;
    INT iSizeOf() const override;
    void vEmpty() override;
    INT iGetKeyTimeNum() const override { return KeyTime.Num(); }
    FLOAT fGetKeyTime(INT i) const override { return (FLOAT)KeyTime(i); }
    FQuat32 oGetKeyQuat(INT i) const override { return KeyQuat(i); }
    INT iGetKeyQuatNum() const override { return KeyQuat.Num(); }
    FVector oGetKeyPos(INT i) const override
    {
        return KeyPos.Num() == 0 ? FVector(0.f, 0.f, 0.f) : KeyPos(KeyPos.Num() == 1 ? 0 : i);
    }
    INT iGetKeyPosNum() const override { return KeyPos.Num(); }
    FVector oGetKeyScale(INT i) const override
    {
        return KeyScale.Num() == 0 ? FVector(1.f, 1.f, 1.f) : KeyScale(KeyScale.Num() == 1 ? 0 : i);
    }
    INT iGetKeyScaleNum() const override { return KeyScale.Num(); }
    // The form of files older than licensee 66: float times and whole quaternions.
    void SerializeOld(FArchive& Ar);
};

// All keys packed into one block whose layout the descriptor gives.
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

    EAnalogTrackDataType eGetType() const override { return EDataType_Variable; }
    void vSerialize(FArchive& Ar) override;
    INT iSizeOf() const override;
    void vEmpty() override;
    INT iGetKeyTimeNum() const override { return m_iNumKeys; }
    INT BlockSize() const { return AnalogTrackBlockSize(m_iFormatDesc, m_iNumKeys); }

protected:
    // Reads the descriptor and count; false (archive in error) when they
    // cannot describe a block.
    UBOOL SerializeHeader(FArchive& Ar);
    void DropBlock();
};

// The block kept as its zlib stream; rebuilt by vUncompress.
class AnalogTrackDataVariableCompress : public AnalogTrackDataVariable
{
public:
    BYTE* m_pcCompressedDataArray = nullptr;
    INT   m_iCompressedArraySize = 0;

    ~AnalogTrackDataVariableCompress() override { vEmpty(); }
    EAnalogTrackDataType eGetType() const override { return EDataType_VariableCompress; }
    void vSerialize(FArchive& Ar) override;
    INT iSizeOf() const override;
    void vEmpty() override;
    void vUncompress() override;
};

// The block lives in the decompressed buffer of the track's motion chunk.
class AnalogTrackDataVariableExcludeData : public AnalogTrackDataVariable
{
public:
    BYTE m_bExternal = 0;               // this object lives in its chunk's memory

    EAnalogTrackDataType eGetType() const override { return EDataType_VariableExcludeData; }
    void vSerialize(FArchive& Ar) override;
    INT iSizeOf() const override;
    INT iSetData(BYTE* Block) override;
    void vExternalDataHasBeenLost() override;
    UBOOL bIsExternal() const override { return m_bExternal; }
};

// The keys of one bone over one sequence.
class AnalogTrack
{
public:
    DWORD            Flags = 0;
    AnalogTrackData* m_poTrackData = nullptr;

    AnalogTrack() = default;
    AnalogTrack(const AnalogTrack&) = delete;
    AnalogTrack& operator=(const AnalogTrack&) = delete;
    ~AnalogTrack() { DestroyData(); }

    static AnalogTrackData* poTrackDataFactory(DWORD Type);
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
    EAnalogTrackDataType eGetType() const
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

// Where a motion chunk gets the buffer it decompresses into: the engine's
// animation cache installs itself here. Without one a chunk stays
// compressed and its exclude-data tracks have no keys.
struct FMotionBufferSource
{
    BYTE* (*GetBuffer)(MotionChunk* Chunk, INT Size) = nullptr;
    void  (*ReleaseBuffer)(BYTE* Buffer) = nullptr;
    void  (*TouchBuffer)(BYTE* Buffer, MotionChunk* Chunk) = nullptr;
};
extern FMotionBufferSource GMotionBuffers;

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
