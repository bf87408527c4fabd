/*=============================================================================
    SndResourceLoad.cpp: resource loading by kind.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndVoice.h"

// Loads a resource by looking up its kind in a table of loaders, behind calls shaped for
// asynchronous loading. The loader runs before SND_fn_hASyncLoadResBinarySnd returns; the handle
// is a small request record that the test call reads once and frees. The blocking load is those
// two calls in a row. SndSetResourceLoader changes the table and affects only the loads that
// follow.
static const uint32_t KIND_COUNT = 9;
static const uint32_t VOLUME_AT = 20;
// Samples, multitracks and silences load through the voice layer.
static bool LoadSample(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    // -1 is the failure answer; any other handle counts as success and is not kept.
    return SND_fn_hASyncLoadResBinarySxd(Disk, Mem, Bytes) != -1;
}

// Indexed by kind. A null entry from 1 to 8 means that LoadByKind fills in the common fields and
// counts the resource as loaded.
static SndResourceLoader GLoaders[KIND_COUNT + 1] = { nullptr, LoadSample, nullptr, nullptr, nullptr, nullptr,
                                                       SND_fn_bLoadResBinaryMultiTrack, nullptr, SND_fn_bLoadResBinarySilence };

struct FResLoadRequest
{
    _tdstBlockResourceMem* pMem;
    int32_t bDone;
};

void SndSetResourceLoader(uint32_t Kind, SndResourceLoader Loader)
{
    if (SND_fn_bIsValidResTypeSnd(Kind))
        GLoaders[Kind] = Kind == SND_RES_SAMPLE && !Loader ? LoadSample : Loader;
}

bool SND_fn_bIsValidResTypeSnd(uint32_t Kind) { return Kind >= 1 && Kind <= 8; }

static bool LoadByKind(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    // These fields are filled in even when the load then fails.
    Mem->ulEditorId = Disk->EditorId();
    Mem->eType = Disk->Type();
    Mem->rVolume = (SndReal)Disk->Word(VOLUME_AT);
    bool bLoaded = false;
    // Kind 9 fails without a report; other kinds outside 1 to 8 fail with one.
    if (SND_fn_bIsValidResTypeSnd(Mem->eType))
        bLoaded = GLoaders[Mem->eType] ? GLoaders[Mem->eType](Disk, Mem, Bytes) : true;
    else if (Mem->eType != KIND_COUNT)
        SND_fn_vDisplayError(24, "");
    Mem->bLoaded = bLoaded ? 1 : 0;
    return bLoaded;
}

void* SND_fn_hASyncLoadResBinarySnd(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    if (!Disk || !Mem)
        return SND_INVALID_FILE;
    FResLoadRequest* Request = (FResLoadRequest*)SND_fn_pvMallocSnd(sizeof(FResLoadRequest));
    if (!Request)
    {
        SND_fn_vDisplayError(10, "Problem while Allocating memory.");
        return SND_INVALID_FILE;
    }
    Request->pMem = Mem;
    Request->bDone = LoadByKind(Disk, Mem, Bytes);
    if (!Request->bDone)
    {
        SND_fn_vFreeSnd(Request);
        return SND_INVALID_FILE;
    }
    return Request;
}

int32_t SND_fn_eTestASyncLoadResBinarySnd(void* Handle)
{
    if (!Handle || Handle == SND_INVALID_FILE)
        return 0;
    FResLoadRequest* Request = (FResLoadRequest*)Handle;
    // 3 means loaded. The record is freed next, so a handle can be tested only once.
    const int32_t Answer = Request->bDone ? 3 : 1;
    SND_fn_vFreeSnd(Request);
    return Answer;
}

bool SND_fn_bLoadResBinarySnd(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    void* Request = SND_fn_hASyncLoadResBinarySnd(Disk, Mem, Bytes);
    int32_t Answer;
    while ((Answer = SND_fn_eTestASyncLoadResBinarySnd(Request)) == 2)
        ;
    return Answer == 3;
}

void SND_fn_vUnLoadResBinarySnd(_tdstBlockResourceMem* Mem)
{
    if (!Mem)
        return;
    // The kind decides whether the voice layer has to release data, so it must not be cleared
    // before this test.
    if (Mem->eType == SND_RES_SAMPLE || Mem->eType == SND_RES_MULTITRACK)
        SND_fn_vUnLoadResBinarySxd(Mem);
    Mem->bLoaded = 0;
    Mem->eType = 0;
}

void SND_fn_vStopBeforeUnLoadResSnd(_tdstBlockResourceMem*) {}

bool SND_fn_bIsResourceLoadedSnd(const _tdstBlockResourceMem* Mem) { return Mem && Mem->bLoaded; }
