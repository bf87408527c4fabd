/*=============================================================================
    SndMultiTrack.h: the multitrack stream reader. One MTT file interleaves
    2 to 11 tracks in chunks; the reader pulls chunks from its one source and
    deals each track's bytes to that track's decoder, which pulls them as if
    it read a source of its own. Per track a queue of blocks from a pool of
    reusable blocks holds what was dealt and not yet taken.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndTool.h"

class TMultiTrack;

int32_t Create_TMultiTrack(TMultiTrack** Out, uint32_t Tracks);
void Destroy_TMultiTrack(TMultiTrack** Reader);

class TMultiTrack : public CSingleChildTool
{
public:
    enum { MAX_TRACKS = 11, HEADER_BYTES = 28, MAGIC = 0x000B0008, CHUNK_ID = 3 };

    TMultiTrack();
    ~TMultiTrack() override;

    bool UpdateParams(uint32_t Tracks);
    bool Associate(void* Tool, uint32_t Track);
    bool DesAssociate(void* Tool);
    int32_t GetAssociatedTrack(void* Tool) const;
    bool AlreadyAssociated(uint32_t Track) const { return Track < m_ulTracks && m_apAssociated[Track]; }
    void ResetToInitState();
    void ResetFileInfo();

    bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const override { return Format.ulKind == TOOL_FORMAT_ENCODED; }
    int32_t GetDataByte(_SND_tdstToolBufferByte* Buffer, uint32_t* Count, void* Caller, int32_t) override;
    int32_t GetPosByte(void* Caller) override;

    struct FBlock;
    struct FTrackBuffer
    {
        FBlock*  pHead = nullptr;
        FBlock*  pTail = nullptr;
        uint32_t ulQueued = 0;
        int64_t  llLeft = -1;                 // bytes until the track's end; -1 unknown
    };

private:
    struct FExtraRecord { uint32_t ulSize; const uint8_t* pAddress; uint32_t ulCopied; int32_t bDone; };

    int32_t GetMTTHeader();
    bool BuildExtraRecords();
    uint32_t CopyExtraHeaderBytesToParent(uint32_t Track, uint8_t* Dst, uint32_t Room);
    int32_t FeedTrackBuffer(uint32_t Track, uint32_t Missing);
    int32_t DispatchChunkDataToTrackBuffers(uint32_t Got);
    FBlock* GetBlockMemory(uint32_t Size);
    void SetData(FTrackBuffer& Buffer, FBlock* Block);
    int32_t GetData(FTrackBuffer& Buffer, uint8_t* Dst, uint32_t Wanted, uint32_t& Got);
    void ClearTrackBuffers();
    int32_t Invalid();

    uint8_t* m_pChunk = nullptr;
    uint32_t m_ulChunkCapacity = 0;
    int32_t  m_bSourceEnded = 0;
    int32_t  m_abTrackEnded[MAX_TRACKS] = {};
    int32_t  m_bHeaderRead = 0;
    int32_t  m_bImminent = 0;
    uint32_t m_ulTracks = 0;
    int32_t  m_alPosition[MAX_TRACKS] = {};
    uint32_t m_aulHeader[7] = {};
    uint8_t* m_pExtraHeader = nullptr;
    FExtraRecord m_astExtra[MAX_TRACKS] = {};
    FTrackBuffer m_astTrack[MAX_TRACKS];
    FBlock*  m_pPool = nullptr;
    void*    m_apAssociated[MAX_TRACKS] = {};
    int32_t  m_abExtraPending[MAX_TRACKS] = {};
    int32_t  m_bLoop = 0;
    uint32_t m_ulNextChunkSize = 0;
    uint32_t m_ulChunksRead = 0;
};
