/*=============================================================================
    SndBank.h: banks, bank sets and their asynchronous loading.

    - A bank is one ".sb7" file of events, resources, extra data and
      waveforms. Bank sets name groups of banks; a bank shared by two sets
      stays loaded while either holds it (reference counts).
    - Commands become per-bank load and unload requests in one queue; the
      queue feeds one loader and one unloader, each doing one small step per
      call, so the game keeps running while a bank streams in.
    - References inside a bank file are indices into that bank's own tables;
      an index outside them designates nothing.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndProject.h"

enum _SND_tdeASyncLoadMode : int32_t
{
    SND_E_ASYNC_LOAD_IMMEDIATE = 0,
    SND_E_ASYNC_LOAD_DEFERRED = 1,
};

enum _tdeBankState
{
    SND_BANK_LOAD_REQUESTED = 1,
    SND_BANK_LOADING = 2,
    SND_BANK_LOADED = 3,
    SND_BANK_LOAD_FAILED = 4,
    SND_BANK_UNLOAD_REQUESTED = 5,
    SND_BANK_UNLOADING = 6,
    SND_BANK_UNLOADING_RELOAD = 7,
    SND_BANK_NOT_LOADED = 8,
};

enum _tdeBankSetState
{
    SND_BANKSET_LOADING = 1,
    SND_BANKSET_LOADED = 2,
    SND_BANKSET_FAILED = 3,
    SND_BANKSET_UNLOADING = 4,
    SND_BANKSET_UNLOADED = 5,
};

struct _tdstBankHeader
{
    enum { STORED_SIZE = 28 };
    uint32_t ulVersion;
    uint32_t ulNbEvents;
    uint32_t ulNbResources;
    uint32_t ulNbWaveForms;
    uint32_t ulExtraSize;
    int32_t  alAllocInfo[2];     // handed to the audio-memory allocator with every waveform
};

struct _tdstWaveForm
{
    uint32_t ulBlockId;          // also the block type of its memory
    uint32_t ulSize;
    void*    pAddress;           // its block once allocated; null once freed
};

struct _tdstBankElement
{
    _tdstBankElement* pNext;
    _tdstBankElement* pPrev;
    uint32_t bLoaded;
    int32_t  lPendingDelta;
    int32_t  lSetRefCount;
    char     szName[36];
    _tdstBankHeader*        pstHeader;
    _SND_tdstBlockEvent*    pstEvents;
    _tdstBlockResourceMem*  pstResources;
    _tdstWaveForm*          pstWaveForms;
    uint8_t*                pExtraData;
    int32_t  lState;
};

struct _tdstBinBankSetMember
{
    char szBankName[36];
    _tdstBankElement* hLoad;
    _tdstBankElement* hUnload;
};

struct _tdstBinBankSetElement
{
    char     szName[36];
    uint32_t ulState;
    _tdstBinBankSetMember* pstMembers;
    uint32_t ulNbMembers;
};

struct _tdstBankSetList
{
    _tdstBinBankSetElement* pstSets;
    int32_t lCount;
};

void* SND_fn_hLoadBankSetASync(const char* Name, _SND_tdeASyncLoadMode Mode);
void* SND_fn_hUnLoadBankSetASync(const char* Name, _SND_tdeASyncLoadMode Mode);
void  SND_fn_vSynchroASyncLoad(float Milliseconds);
bool  SND_fn_bIsAsyncLoading();
bool  SND_fn_bTestBankSetExist(const char* Name);
void  SND_fn_vPurgeUnloadedBank();
void  SND_fn_vSetBankSetList(const _tdstBankSetList* List);
void  SND_fn_vResetBankSetList();

bool SND_fn_bInitDataLoadSnd_Bank();
bool SND_fn_bDesInitDataLoadSnd_Bank();
void SND_fn_vReloadData_Bank();
SNDObjectHandle SND_fn_hGetSoundEventHandleFromEditorId_Bank(uint32_t EditorId);
_tdstBlockResourceMem* SND_fn_pstGetResFromEdIdSnd_Bank(uint32_t EditorId);
void* SND_fn_pGetBinRes_Bank(uint32_t Index);
void* SND_fn_pGetBinEvent_Bank(uint32_t Index);

/*-----------------------------------------------------------------------------
    The loader and the unloader: one step per Synchro().
-----------------------------------------------------------------------------*/

class CASyncBankLoader
{
public:
    enum { STATE_IDLE = 0, STATE_WORKING = 1, STATE_ABORTED = 2, STATE_DONE = 3 };
    enum { STEP_ABORTING = 19, STEP_ABORTED = 20, STEP_DONE = 21 };
    enum { BUFFER_SIZE = 0x8000 };

    CASyncBankLoader();
    ~CASyncBankLoader();
    void  Start(_tdstBankElement* Bank);
    void  Synchro();
    int32_t GetState();
    void  Cancel();
    _tdstBankElement* GetBankHandle() const { return m_pBank; }
    int32_t GetStep() const { return m_lState; }
    bool  TestBankLoaded();

private:
    bool Step();
    bool OpenBank();
    bool ReadBankHeader();
    bool TestReadBankHeader();
    bool TestBankHeader();
    bool ReadBankEvents();
    bool TestReadBankEvents();
    bool ReadBankResources();
    bool TestReadBankResources();
    bool ReadBankExtraData();
    bool TestReadBankExtraData();
    bool ReadBankWaveForms();
    bool TestReadBankWaveForms();
    bool TransferBankWaveForms_PrepareTransfer();
    bool TransferBankWaveForms_StartReadAndTransfer();
    bool TransferBankWaveForms_TestReadAndTransfer();
    bool InitBankResources();
    bool InitBankEvents();
    bool FreeBankWaveForms();
    bool LoadBankAborting();
    void LoadBankAborting_CloseBank();
    void LoadBankAborting_AbortLastTransfer();
    void LoadBankAborting_UnloadEvents();
    void LoadBankAborting_UnloadResources();
    void LoadBankAborting_FreeSubBlocksData();
    void LoadBankAborting_FreeMemoryAndResetFields();
    void LoadBankDone();

    void SetTarget(void* Destination, uint32_t Wanted);
    bool TestRead();
    void StartStreamRead(uint32_t Length);
    bool Fail(int32_t Code, const char* Format, const char* Name = nullptr);
    void* Allocate(uint64_t Bytes);
    void FreeTemporaries();

    int32_t  m_bIdle;
    int32_t  m_lState;
    int32_t  m_lAbortStep;
    _tdstBankElement* m_pBank;
    _tdstBlockResourceDisk* m_pstDiskResources;
    _tdstBankHeader* m_pstHeader;
    uint8_t* m_pRaw;                  // stored records waiting to be turned into native ones
    void*    m_hStream;
    int32_t  m_bReadComplete;
    uint32_t m_ulStreamPosition;
    uint32_t m_ulWanted;
    uint32_t m_ulGot;
    uint8_t* m_pDestination;
    int32_t  m_bTransferComplete;
    int32_t  m_lReadBuffer;
    int32_t  m_lTransferBuffer;
    uint32_t m_ulWaveFormSize;
    uint8_t* m_apBuffer[2];
    uint32_t m_aulBufferCount[2];
    uint32_t m_ulReadBytes;
    uint32_t m_ulTransferredBytes;
    uint32_t m_ulChunk;
    void*    m_hTransfer;
    uint32_t m_ulWaveFormCounter;
    uint32_t m_ulResourceCounter;
    uint32_t m_ulAbortResourceCounter;
    uint32_t m_ulAbortWaveFormCounter;
    void*    m_hResourceLoad;
    uint64_t m_ullFileLength;
};

class CASyncBankUnLoader
{
public:
    enum { STATE_IDLE = 0, STATE_WORKING = 1, STATE_DONE = 2 };

    CASyncBankUnLoader();
    void Start(_tdstBankElement* Bank);
    void Synchro();
    int32_t GetState();

private:
    void UnloadEvents();
    void UnloadResources();
    void FreeSubBlocksData();
    void UnLoadBankDone();

    int32_t m_bIdle;
    int32_t m_lState;
    _tdstBankElement* m_pBank;
    uint32_t m_ulResourceCounter;
    uint32_t m_ulWaveFormCounter;
};

// The bank whose file the loader reads now (references resolve into it).
_tdstBankElement* SND_fn_pstGetBankBeingLoaded();
// Releases every table a bank element holds (events included).
void SND_fn_vFreeBankTables(_tdstBankElement* Bank);
