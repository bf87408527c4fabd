/*=============================================================================
    SndAram.h: audio memory for bank data, and sub-blocks.

    A sub-block holds data the DSP reads directly (audio memory) or data the
    engine's tools decode (main memory), chosen by its block type. Audio memory
    comes from the host's callbacks (allocator kind 1) or from fixed clusters
    carved at start-up from one block (kind 2), under ARAMMutex.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndResource.h"

// 1 main memory ("tool" data); 0, 2, 3 audio memory; anything else is invalid.
typedef int32_t _tdeBlockType;

struct _tdstClusterSet
{
    int32_t  lClusterKind;
    uint32_t ulNbClusters;
    uint32_t ulClusterSize;
};

struct _tdstSoundMemoryAllocator
{
    int32_t          lKind;          // 1 host allocation, 2 clusters
    _tdstClusterSet* pstSets;
    int32_t          lNbSets;
    void*            pSecondList;    // not read by the allocator
    int32_t          lSecondCount;
};

int32_t SND_fn_eInitAramPriv(_tdstSoundMemoryAllocator* Allocator, uint32_t maxHWStreams);
void    SND_fn_vDesInitAramPriv();
void*   SND_fn_pvAramAllocPriv(uint32_t Size, int32_t clusterKind);
void    SND_fn_vAramFreePriv(void* Address);

void*   SND_fn_pvMallocSubBlock(int32_t Size, const int32_t* Info, _tdeBlockType Type);
void    SND_fn_vFreeSubBlock(void* Block, _tdeBlockType Type);
int32_t SND_fn_lSubBlockTransfer(void* File, int32_t Size, void* Block, _tdeBlockType Type);
void*   SND_fn_hStartAsyncSubBlockTransfer(const void* Source, void* Block, uint32_t Size, _tdeBlockType Type);
int32_t SND_fn_eSynchAsyncSubBlockTransfer(void* Handle);
int32_t SND_fn_lGetSubBlockId(const _tdstBlockResourceDisk* Disk);
bool    SND_fn_bCanFreeSubBlockAtEndOfLoading(int32_t subBlockId);

void*   SND_fn_pvMallocSubBlockHW(int32_t Size, const int32_t* Info);
void    SND_fn_vFreeSubBlockHW(void* Block);
int32_t SND_fn_lSubBlockTransferHW(void* File, int32_t Size, void* Block);
void*   SND_fn_hStartAsyncSubBlockTransferHW(const void* Source, void* Block, uint32_t Size);
int32_t SND_fn_eSynchAsyncSubBlockTransferHW(void* Inner);
void*   SND_fn_hStartAsyncSubBlockTransferTOOL(const void* Source, void* Block, uint32_t Size);
int32_t SND_fn_eSynchAsyncSubBlockTransferTOOL(void* Inner);

