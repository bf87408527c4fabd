/*=============================================================================
    SndResourceLoad.h: loading resources from bank data into their memory
    records, by kind.

    Each kind loads through its entry of a table; a kind without a loader of
    its own is loaded by copying what every kind shares (id, kind, volume).
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndProject.h"

// What a resource is loaded from: its data block (a waveform) and the bank's
// extra data, each with its size so that every offset from the disk record
// is checked against the bytes that are there.
struct FSndResourceBytes
{
    void*       pData;
    uint32_t    ulDataSize;
    const void* pExtra;
    uint32_t    ulExtraSize;
};

// A kind's loader: true when the record is ready.
typedef bool (*SndResourceLoader)(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
// Installs the loader of a kind (1-8); null goes back to the shared copy.
void SndSetResourceLoader(uint32_t Kind, SndResourceLoader Loader);

bool  SND_fn_bIsValidResTypeSnd(uint32_t Kind);
bool  SND_fn_bLoadResBinarySnd(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
void* SND_fn_hASyncLoadResBinarySnd(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes);
// 0 invalid request, 2 in progress, 3 loaded, anything else failed.
int32_t SND_fn_eTestASyncLoadResBinarySnd(void* Request);
void  SND_fn_vUnLoadResBinarySnd(_tdstBlockResourceMem* Mem);
void  SND_fn_vStopBeforeUnLoadResSnd(_tdstBlockResourceMem* Mem);
bool  SND_fn_bIsResourceLoadedSnd(const _tdstBlockResourceMem* Mem);
