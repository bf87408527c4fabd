/*=============================================================================
    SndResourceLoad.cpp: resource loading by kind.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndVoice.h"
#include "SndSequence.h"
#include "SndRandom.h"
#include "SndMultiLayer.h"
#include "SndTheme.h"

// Loads a resource by copying the fields common to every kind from its disk block, then running
// the loader its type selects. Samples load asynchronously through the voice layer, while other
// kinds finish inside the start call, yet both hand back a request that the caller polls until the
// answer is no longer 2. The blocking load is that same start and poll in a loop. Unloading
// dispatches on the type stored in the memory block, so that field must stay intact until then.
static const uint32_t KIND_COUNT = 9;
static const uint32_t VOLUME_AT = 20;
// Multitracks and silences load through the voice layer; samples start the
// voice layer's asynchronous load. Kinds whose loaders join later load what
// every kind shares.
static SndResourceLoader GLoaders[KIND_COUNT + 1] = {
    nullptr,
    nullptr,
    SND_fn_bLoadResBinarySeq,
    SND_fn_bLoadResBinarySwitch,
    SND_fn_bLoadResBinaryRandom,
    SND_fn_bLoadResBinaryTheme,
    SND_fn_bLoadResBinaryMultiTrack,
    SND_fn_bLoadResBinaryMultiLayer,
    SND_fn_bLoadResBinarySilence,
};

struct FResLoadRequest
{
    _tdstBlockResourceMem* pMem;
    int32_t bDone;
    int32_t hVoiceLayer;            // the voice layer's load, -1 none
};

// Samples are refused because their load never consults the table. An out-of-range kind is
// ignored, which keeps the index inside the array.
void SndSetResourceLoader(uint32_t Kind, SndResourceLoader Loader)
{
    if (SND_fn_bIsValidResTypeSnd(Kind) && Kind != SND_RES_SAMPLE)
        GLoaders[Kind] = Loader;
}

bool SND_fn_bIsValidResTypeSnd(uint32_t Kind) { return Kind >= 1 && Kind <= 8; }

static void CopyShared(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem)
{
    Mem->ulEditorId = Disk->EditorId();
    Mem->eType = Disk->Type();
    Mem->rVolume = (SndReal)Disk->Word(VOLUME_AT);
}

static bool fn_bLoadResBinarySnd(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    CopyShared(Disk, Mem);
    bool bLoaded = false;
    // A valid kind with a null entry succeeds with just the shared fields filled. Type 9 fails
    // silently, whereas type 0 or 12 also reports error 24.
    if (SND_fn_bIsValidResTypeSnd(Mem->eType))
        bLoaded = GLoaders[Mem->eType] ? GLoaders[Mem->eType](Disk, Mem, Bytes) : true;
    else if (Mem->eType != KIND_COUNT)
        SND_fn_vDisplayError(24, "");
    Mem->bLoaded = bLoaded ? 1 : 0;
    return bLoaded;
}

// Mem must outlive the request, since the final poll of a sample writes its loaded flag through
// the stored pointer.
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
    *Request = { Mem, 0, -1 };
    bool bStarted;
    if (Disk->Type() == SND_RES_SAMPLE)
    {
        CopyShared(Disk, Mem);
        Request->hVoiceLayer = SND_fn_hASyncLoadResBinarySxd(Disk, Mem, Bytes);
        bStarted = Request->hVoiceLayer != -1;
        if (!bStarted)
            Mem->bLoaded = 0;
    }
    else
    {
        Request->bDone = fn_bLoadResBinarySnd(Disk, Mem, Bytes) ? 1 : 0;
        bStarted = Request->bDone != 0;
    }
    // A failed start frees the request here, so the caller gets SND_INVALID_FILE and has nothing
    // to poll or release.
    if (!bStarted)
    {
        SND_fn_vFreeSnd(Request);
        return SND_INVALID_FILE;
    }
    return Request;
}

// Any answer but 2 ends the request and frees it, so the handle must not be polled again. A null
// or invalid handle answers 0.
int32_t SND_fn_eTestASyncLoadResBinarySnd(void* Handle)
{
    if (!Handle || Handle == SND_INVALID_FILE)
        return 0;
    FResLoadRequest* Request = (FResLoadRequest*)Handle;
    if (Request->bDone)
    {
        SND_fn_vFreeSnd(Request);
        return 3;
    }
    const int32_t Answer = SND_fn_eTestAsyncLoadResBinarySxd(Request->hVoiceLayer);
    if (Answer == 2)
        return Answer;
    Request->pMem->bLoaded = Answer == 3 ? 1 : 0;
    SND_fn_vFreeSnd(Request);
    return Answer;
}

// A failed start needs no check of its own: polling SND_INVALID_FILE answers 0, which ends the
// loop and returns false.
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
    if (Mem->eType == SND_RES_SAMPLE || Mem->eType == SND_RES_MULTITRACK)
        SND_fn_vUnLoadResBinarySxd(Mem);
    // Kinds made of other resources release their native lists.
    else if (Mem->eType == SND_RES_SEQUENCE)
        SND_fn_vUnLoadResBinarySeq(Mem);
    else if (Mem->eType == SND_RES_SWITCH)
        SND_fn_vUnLoadResBinarySwitch(Mem);
    else if (Mem->eType == SND_RES_RANDOM)
        SND_fn_vUnLoadResBinaryRandom(Mem);
    else if (Mem->eType == SND_RES_MULTILAYER)
        SND_fn_vUnLoadResBinaryMultiLayer(Mem);
    else if (Mem->eType == SND_RES_THEME)
        SND_fn_vUnLoadResBinaryTheme(Mem);
    // Cleared last because the unloaders above receive the block with its kind still set. Type 0
    // is outside the valid range of 1 to 8.
    Mem->bLoaded = 0;
    Mem->eType = 0;
}


bool SND_fn_bIsResourceLoadedSnd(const _tdstBlockResourceMem* Mem) { return Mem && Mem->bLoaded; }
