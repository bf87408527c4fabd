/*=============================================================================
    SndBank.cpp: the bank list, bank sets, the request queues and lookups.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndList.h"

// Loads and unloads sound banks step by step and looks up events and resources in the banks that
// are loaded. Bank requests wait in one queue whose head alone is stepped, through a single loader
// and a single unloader, while a bank's lState records how far it has got. Bank sets sit on top:
// their commands are collected, netted into a delta per bank and turned into bank requests
// according to a reference count, after which the active sets are polled until their banks settle.
// All of this is file-wide state, so SND_fn_bInitDataLoadSnd_Bank must make the loaders before
// anything is stepped. A queued request advances only when something steps the queue; the blocking
// helpers do that in a loop.
enum _tdeASyncBankRequestType { REQUEST_LOAD = 0, REQUEST_UNLOAD = 1 };
enum { MODE_BANKS = 1, MODE_BANK_SETS = 2 };
enum { TEST_ERROR = 0 };
static const uint32_t BANK_NAME_MAX = 32;

// The queue holds raw bank pointers, so a bank must have left the queue before its record is
// freed.
struct _tdstASyncBankRequest { int32_t eType; _tdstBankElement* pBank; };
struct _tdstDeferredASyncBankSetRequest { int32_t eType; _tdstBinBankSetElement* pSet; };

static bool gs_bBankModeInitialised = false;
// Banks in order of creation. Unloading a bank leaves its record here; only a purge, a shutdown or
// a new initialisation takes it out.
static struct { _tdstBankElement* pHead; _tdstBankElement* pTail; } gs_listBanks = { nullptr, nullptr };
static sndCList<_tdstASyncBankRequest> gs_listBankRequests;
// Set commands not yet committed. They have no effect on set states or bank counts until
// fn_vCommitDeferredASyncBankSetCommands runs.
static sndCList<_tdstDeferredASyncBankSetRequest> gs_listDeferred;
// Sets with work in progress, each present once, pointing into the gs_pstBankSets block.
static sndCList<_tdstBinBankSetElement*> gs_listActiveSets;
static _tdstBinBankSetElement* gs_pstBankSets = nullptr;
static int32_t gs_lNbBankSets = 0;
// Chosen by SND_fn_vSetBankSetList: it decides whether a step drives the bank queue alone or the
// sets as well.
static int32_t gs_lASyncLoadingMode = MODE_BANKS;
static CASyncBankLoader* gs_poLoader = nullptr;
static CASyncBankUnLoader* gs_poUnLoader = nullptr;

/*-----------------------------------------------------------------------------
    Banks.
-----------------------------------------------------------------------------*/

static _tdstBankElement* fn_pstGetBank(const char* Name, bool bCreate)
{
    for (_tdstBankElement* Bank = gs_listBanks.pHead; Bank; Bank = Bank->pNext)
        if (SND_fn_lStriCmp(Bank->szName, Name) == 0)
            return Bank;
    if (!bCreate)
        return nullptr;
    _tdstBankElement* Bank = (_tdstBankElement*)SND_fn_pvMallocSnd(sizeof(_tdstBankElement));
    if (!Bank)
    {
        SND_fn_vDisplayError(10, "Problem while Allocating memory.");
        return nullptr;
    }
    // Zeroing matters beyond lState: the table pointers, bLoaded, lSetRefCount and lPendingDelta
    // must all start empty, since lookups and set commands read them before any load has run.
    memset(Bank, 0, sizeof(*Bank));
    // Keeps at most 32 characters plus the terminator, so szName must hold 33 bytes.
    snprintf(Bank->szName, BANK_NAME_MAX + 1, "%s", Name);
    Bank->lState = SND_BANK_NOT_LOADED;
    Bank->pPrev = gs_listBanks.pTail;
    if (gs_listBanks.pTail)
        gs_listBanks.pTail->pNext = Bank;
    else
        gs_listBanks.pHead = Bank;
    gs_listBanks.pTail = Bank;
    return Bank;
}

// Repairs the neighbours' links, or the list's head and tail at either end, then frees the tables
// before the record that points to them.
static void UnlinkAndFreeBank(_tdstBankElement* Bank)
{
    if (Bank->pPrev) Bank->pPrev->pNext = Bank->pNext; else gs_listBanks.pHead = Bank->pNext;
    if (Bank->pNext) Bank->pNext->pPrev = Bank->pPrev; else gs_listBanks.pTail = Bank->pPrev;
    SND_fn_vFreeBankTables(Bank);
    SND_fn_vFreeSnd(Bank);
}

// Appends a request; false when the queue cannot grow. Callers change lState only after this
// succeeds, so that a failed append does not leave a bank waiting for a request that was never
// queued.
static bool fn_vAddASyncBankRequest(int32_t Type, _tdstBankElement* Bank)
{
    if (gs_listBankRequests.PushBack({ Type, Bank }))
        return true;
    SND_fn_vDisplayError(10, "Problem while Allocating memory.");
    return false;
}

// Forgets a withdrawn request in every set member that was waiting on it. Without this a set would
// go on polling the bank for an outcome that no longer belongs to its request.
static void ClearMemberHandles(int32_t Type, const _tdstBankElement* Bank)
{
    for (int32_t S = 0; S < gs_lNbBankSets; S++)
        for (uint32_t M = 0; M < gs_pstBankSets[S].ulNbMembers; M++)
        {
            _tdstBinBankSetMember& Member = gs_pstBankSets[S].pstMembers[M];
            _tdstBankElement*& Handle = Type == REQUEST_LOAD ? Member.hLoad : Member.hUnload;
            if (Handle == Bank)
                Handle = nullptr;
        }
}

static void fn_vRemoveASyncBankRequest(int32_t Type, _tdstBankElement* Bank)
{
    // A load cancelled while running keeps its queue entry, and asking for the bank again adds a
    // second one. In that state just one entry may go: the other must stay so that StepLoadRequest
    // can collect the aborted load.
    const bool bOnlyFirst = Type == REQUEST_LOAD && Bank->lState == SND_BANK_UNLOADING_RELOAD;
    for (auto* Node = gs_listBankRequests.Head(); Node;)
    {
        if (Node->Value.eType != Type || Node->Value.pBank != Bank)
        {
            Node = Node->pNext;
            continue;
        }
        Node = gs_listBankRequests.Remove(Node);
        ClearMemberHandles(Type, Bank);
        if (bOnlyFirst)
            return;
    }
}

// The outcome of a load the loader has finished (aborted or done).
static void CollectLoad(_tdstBankElement* Bank, int32_t LoaderState)
{
    if (LoaderState == CASyncBankLoader::STATE_ABORTED)
    {
        // An abort is read through what was asked of the bank meanwhile: cancelled by an unload,
        // it ends not loaded; with nobody asking, it is a failure; cancelled and then wanted
        // again, it goes back to requested, and the second queued load starts it afresh.
        if (Bank->lState == SND_BANK_UNLOADING) Bank->lState = SND_BANK_NOT_LOADED;
        else if (Bank->lState == SND_BANK_LOADING) Bank->lState = SND_BANK_LOAD_FAILED;
        else if (Bank->lState == SND_BANK_UNLOADING_RELOAD) Bank->lState = SND_BANK_LOAD_REQUESTED;
        return;
    }
    // bLoaded opens the bank to the lookups, so it is set before the texture references are
    // updated.
    Bank->lState = SND_BANK_LOADED;
    Bank->bLoaded = 1;
    SND_fn_vUpdateAllSoundTextureReferences();
}

// Moves the load at the queue's head on; true when it is finished.
static bool StepLoadRequest(_tdstBankElement* Bank)
{
    const int32_t LoaderState = gs_poLoader->GetState();
    switch (LoaderState)
    {
    case CASyncBankLoader::STATE_IDLE:
        // The first step starts the loader and also runs it once; the request stays at the head
        // until a later step finds the loader neither idle nor working.
        gs_poLoader->Start(Bank);
        Bank->lState = SND_BANK_LOADING;
        gs_poLoader->Synchro();
        return false;
    case CASyncBankLoader::STATE_WORKING:
        gs_poLoader->Synchro();
        return false;
    default:
        CollectLoad(Bank, LoaderState);
        return true;
    }
}

static bool StepUnloadRequest(_tdstBankElement* Bank)
{
    switch (gs_poUnLoader->GetState())
    {
    case CASyncBankUnLoader::STATE_IDLE:
        gs_poUnLoader->Start(Bank);
        Bank->lState = SND_BANK_UNLOADING;
        gs_poUnLoader->Synchro();
        return false;
    case CASyncBankUnLoader::STATE_WORKING:
        gs_poUnLoader->Synchro();
        return false;
    default:
        // A load asked for during the unload has its own entry further back in the queue, so the
        // bank returns to requested rather than not loaded.
        Bank->lState = Bank->lState == SND_BANK_UNLOADING_RELOAD ? SND_BANK_LOAD_REQUESTED : SND_BANK_NOT_LOADED;
        Bank->bLoaded = 0;
        SND_fn_vUpdateAllSoundTextureReferences();
        return true;
    }
}

// Moves a queued request on; true when it is finished.
static bool fn_bExecLoadBankRequest(const _tdstASyncBankRequest& Request)
{
    return Request.eType == REQUEST_LOAD ? StepLoadRequest(Request.pBank) : StepUnloadRequest(Request.pBank);
}

static void fn_vSynchroLoadBank()
{
    // Finished requests are removed and the next one is begun in the same call; the loop stops at
    // the first request that still needs time. Requests therefore run strictly one after another,
    // and a slow head holds back those behind it.
    while (auto* Head = gs_listBankRequests.Head())
    {
        if (!fn_bExecLoadBankRequest(Head->Value))
            return;
        gs_listBankRequests.Remove(Head);
    }
}

static _tdstBankElement* fn_hLoadBankASync(const char* Name)
{
    // The bank is created when its name is new, so a null here means the allocation failed, not
    // that the name is unknown.
    _tdstBankElement* Bank = fn_pstGetBank(Name, true);
    if (!Bank)
    {
        SND_fn_vDisplayError(8, "Bank not found.");
        return nullptr;
    }
    switch (Bank->lState)
    {
    case SND_BANK_NOT_LOADED:
    case SND_BANK_LOAD_FAILED:
        if (!fn_vAddASyncBankRequest(REQUEST_LOAD, Bank))
            return nullptr;
        Bank->lState = SND_BANK_LOAD_REQUESTED;
        return Bank;
    case SND_BANK_UNLOAD_REQUESTED:
        // The unload has not begun and the tables are still in place, so dropping the request
        // makes the bank loaded again at once, with nothing queued.
        fn_vRemoveASyncBankRequest(REQUEST_UNLOAD, Bank);
        Bank->lState = SND_BANK_LOADED;
        return Bank;
    case SND_BANK_UNLOADING:
        // The unload cannot be taken back once it runs. The load is queued behind it, and the
        // state tells the end of the unload to expect it.
        if (!fn_vAddASyncBankRequest(REQUEST_LOAD, Bank))
            return nullptr;
        Bank->lState = SND_BANK_UNLOADING_RELOAD;
        return Bank;
    default:
        // Null is returned although the bank is loaded or on its way; callers that need a handle
        // treat this as a failure.
        SND_fn_vDisplayError(8, "Warning: Bank is already loaded or is being loaded.");
        return nullptr;
    }
}

static _tdstBankElement* fn_hUnLoadBankASync(const char* Name)
{
    // Unlike a load, an unload never creates a bank: an unknown name is an error.
    _tdstBankElement* Bank = fn_pstGetBank(Name, false);
    if (!Bank)
    {
        SND_fn_vDisplayError(8, "Invalid bank");
        return nullptr;
    }
    switch (Bank->lState)
    {
    case SND_BANK_LOAD_REQUESTED:
        fn_vRemoveASyncBankRequest(REQUEST_LOAD, Bank);
        Bank->lState = SND_BANK_NOT_LOADED;
        return Bank;
    case SND_BANK_LOADING:
        // The loader is on this very bank: it is told to cancel, and no unload is queued. The
        // load's own entry stays at the head and brings the bank to not loaded when the abort is
        // collected.
        if (gs_poLoader->GetBankHandle() == Bank)
        {
            gs_poLoader->Cancel();
            Bank->lState = SND_BANK_UNLOADING;
            return Bank;
        }
        {
            // The loader finished this bank and nobody collected it yet.
            const int32_t LoaderState = gs_poLoader->GetState();
            if (LoaderState == CASyncBankLoader::STATE_ABORTED || LoaderState == CASyncBankLoader::STATE_DONE)
                CollectLoad(Bank, LoaderState);
        }
        // The load's entry would otherwise be stepped again after its outcome was taken here, so
        // it goes before the unload is queued.
        fn_vRemoveASyncBankRequest(REQUEST_LOAD, Bank);
        if (!fn_vAddASyncBankRequest(REQUEST_UNLOAD, Bank))
            return nullptr;
        Bank->lState = SND_BANK_UNLOAD_REQUESTED;
        return Bank;
    case SND_BANK_LOADED:
        if (!fn_vAddASyncBankRequest(REQUEST_UNLOAD, Bank))
            return nullptr;
        Bank->lState = SND_BANK_UNLOAD_REQUESTED;
        return Bank;
    case SND_BANK_LOAD_FAILED:
        // A failed load needs no unloader: acknowledging it resets the state, and a new load can
        // then be asked for.
        Bank->lState = SND_BANK_NOT_LOADED;
        return Bank;
    case SND_BANK_UNLOADING_RELOAD:
        // Only the reload is withdrawn; the unload or the cancelled load already running carries
        // on to its end.
        fn_vRemoveASyncBankRequest(REQUEST_LOAD, Bank);
        Bank->lState = SND_BANK_UNLOADING;
        return Bank;
    case 0:
        return nullptr;
    default:
        SND_fn_vDisplayError(8, "Warning: Bank is already unloaded or is being unloaded.");
        return nullptr;
    }
}

// Load status as a code: 0 error, 1 failed, 2 still pending, 3 loaded. States that belong to an
// unload are reported as errors.
static int32_t fn_eTestLoadBank(const _tdstBankElement* Bank)
{
    if (!Bank)
    {
        SND_fn_vDisplayError(8, "Invalid sound bank handle.");
        return TEST_ERROR;
    }
    switch (Bank->lState)
    {
    case SND_BANK_LOAD_REQUESTED: case SND_BANK_LOADING: case SND_BANK_UNLOADING_RELOAD: return 2;
    case SND_BANK_LOADED: return 3;
    case SND_BANK_LOAD_FAILED: return 1;
    default:
        SND_fn_vDisplayError(8, "Invalid load status.");
        return TEST_ERROR;
    }
}

// Unload status as a code: 0 error, 1 still pending, 2 done. The numbers do not match
// fn_eTestLoadBank, where 2 means pending. A bank with an unload pending and then a reload asked
// for also counts as pending.
static int32_t fn_eTestUnLoadBank(const _tdstBankElement* Bank)
{
    if (!Bank)
    {
        SND_fn_vDisplayError(8, "Invalid sound bank handle.");
        return TEST_ERROR;
    }
    switch (Bank->lState)
    {
    case SND_BANK_LOAD_REQUESTED: case SND_BANK_NOT_LOADED: return 2;
    case SND_BANK_UNLOAD_REQUESTED: case SND_BANK_UNLOADING: case SND_BANK_UNLOADING_RELOAD: return 1;
    default:
        SND_fn_vDisplayError(8, "Invalid load status.");
        return TEST_ERROR;
    }
}

// Request, then step until the queue has dealt with it.
static bool fn_bUnLoadBank(_tdstBankElement* Bank)
{
    if (!fn_hUnLoadBankASync(Bank->szName))
        return false;
    // Blocks, stepping the whole queue, because requests ahead of this bank's must finish first.
    // Bank remains valid throughout: unloading does not free the record.
    while (fn_eTestUnLoadBank(Bank) == 1)
        fn_vSynchroLoadBank();
    return fn_eTestUnLoadBank(Bank) == 2;
}

static bool fn_bLoadBank(_tdstBankElement* Bank)
{
    if (!fn_hLoadBankASync(Bank->szName))
        return false;
    // Ends on success or failure alike; only code 3 counts as loaded.
    while (fn_eTestLoadBank(Bank) == 2)
        fn_vSynchroLoadBank();
    return fn_eTestLoadBank(Bank) == 3;
}

/*-----------------------------------------------------------------------------
    Bank sets.
-----------------------------------------------------------------------------*/

static _tdstBinBankSetElement* fn_pstGetBankSet(const char* Name)
{
    for (int32_t S = 0; Name && S < gs_lNbBankSets; S++)
        if (SND_fn_lStriCmp(gs_pstBankSets[S].szName, Name) == 0)
            return &gs_pstBankSets[S];
    return nullptr;
}

// Uses the codes of fn_eTestLoadBank: 2 pending, 3 loaded, 1 failed, 0 for a null set or one in an
// unloading state.
static int32_t fn_eTestLoadBankSet(const _tdstBinBankSetElement* Set)
{
    if (!Set)
    {
        SND_fn_vDisplayError(8, "Invalid sound bank handle.");
        return TEST_ERROR;
    }
    switch (Set->ulState)
    {
    case SND_BANKSET_LOADING: return 2;
    case SND_BANKSET_LOADED: return 3;
    case SND_BANKSET_FAILED: return 1;
    default:
        SndReportf(8, "Invalid load status for BankSet %s.", Set->szName);
        return TEST_ERROR;
    }
}

// Uses the codes of fn_eTestUnLoadBank: 1 pending, 2 done, 0 for a null set or any other state.
static int32_t fn_eTestUnLoadBankSet(const _tdstBinBankSetElement* Set)
{
    if (!Set)
    {
        SND_fn_vDisplayError(8, "Invalid sound bank handle.");
        return TEST_ERROR;
    }
    switch (Set->ulState)
    {
    case SND_BANKSET_UNLOADING: return 1;
    case SND_BANKSET_UNLOADED: return 2;
    default:
        SND_fn_vDisplayError(8, "Invalid load status.");
        return TEST_ERROR;
    }
}

// First pass: whether a command still applies to its set's state.
static bool KeepCommand(const _tdstDeferredASyncBankSetRequest& Command)
{
    _tdstBinBankSetElement* Set = Command.pSet;
    if (Command.eType == REQUEST_LOAD)
    {
        if (Set->ulState == SND_BANKSET_LOADING || Set->ulState == SND_BANKSET_LOADED)
        {
            SND_fn_vDisplayError(8, "Warning: BankSet already loaded or is being loaded.");
            return false;
        }
        // A range test that relies on the numeric order of the set states, as does its counterpart
        // for unloads; reordering the enumeration would change which commands are accepted.
        if (Set->ulState < SND_BANKSET_FAILED || Set->ulState > SND_BANKSET_UNLOADED)
            return false;
        // The state changes at once, so later commands of the same batch are judged against it: a
        // second load of the set is dropped, while an unload after the load is kept and turns the
        // set to unloading.
        Set->ulState = SND_BANKSET_LOADING;
        return true;
    }
    if (Set->ulState == SND_BANKSET_UNLOADING || Set->ulState == SND_BANKSET_UNLOADED)
    {
        char Text[80];
        snprintf(Text, sizeof(Text), "Bankset %s not loaded.", Set->szName);
        _snd_debugger_output(Text);
        return false;
    }
    if (Set->ulState < SND_BANKSET_LOADING || Set->ulState > SND_BANKSET_FAILED)
        return false;
    Set->ulState = SND_BANKSET_UNLOADING;
    return true;
}

// Second pass for one set: apply the pending deltas of its banks.
static void ApplyDeltas(_tdstBinBankSetElement* Set)
{
    for (uint32_t M = 0; M < Set->ulNbMembers; M++)
    {
        _tdstBinBankSetMember& Member = Set->pstMembers[M];
        // Banks were created in the first pass, so the lookup need not create them here.
        _tdstBankElement* Bank = fn_pstGetBank(Member.szBankName, false);
        if (!Bank || Bank->lPendingDelta == 0)
            continue;
        int32_t Delta = Bank->lPendingDelta;
        // A count cannot go below zero: with one reference and a delta of -2, the delta becomes -1
        // and the count ends at 0, which asks for the unload.
        if (Delta < 0 && Delta < -Bank->lSetRefCount)
            Delta = -Bank->lSetRefCount;
        if (Bank->lSetRefCount < Delta)
        {
            Member.hUnload = nullptr;
            Member.hLoad = fn_hLoadBankASync(Bank->szName);
            if (!Member.hLoad)
                SND_fn_vDisplayError(8, "Error while loading a bank of a BankSet.");
        }
        else if (Bank->lSetRefCount + Delta == 0)
        {
            Member.hLoad = nullptr;
            // The last reference is gone. The handle is what StepUnloadingSet waits on; a null one
            // is reported and not waited for.
            Member.hUnload = fn_hUnLoadBankASync(Bank->szName);
            if (!Member.hUnload)
                SND_fn_vDisplayError(8, "Error while unloading a bank of a BankSet.");
        }
        Bank->lSetRefCount += Delta;
        // Cleared with the first set that reaches the bank, so another set of the batch sharing it
        // does not apply the same delta twice.
        Bank->lPendingDelta = 0;
    }
}

static bool IsActive(const _tdstBinBankSetElement* Set)
{
    for (auto* Node = gs_listActiveSets.Head(); Node; Node = Node->pNext)
        if (Node->Value == Set)
            return true;
    return false;
}

static void fn_vCommitDeferredASyncBankSetCommands()
{
    // In bank mode, or with nothing deferred, there is nothing to commit.
    if (gs_lASyncLoadingMode != MODE_BANK_SETS || gs_listDeferred.IsEmpty())
        return;
    // All deltas are summed before any bank is requested. If one batch unloads set A and loads set
    // B and both hold bank X, X gets -1 and +1, nets 0 and stays loaded without being read again.
    for (auto* Node = gs_listDeferred.Head(); Node;)
    {
        if (!KeepCommand(Node->Value))
        {
            Node = gs_listDeferred.Remove(Node);
            continue;
        }
        const _tdstBinBankSetElement* Set = Node->Value.pSet;
        for (uint32_t M = 0; M < Set->ulNbMembers; M++)
        {
            // Created even if never loaded, because the delta is kept in the bank's record.
            _tdstBankElement* Bank = fn_pstGetBank(Set->pstMembers[M].szBankName, true);
            if (!Bank)
            {
                SND_fn_vDisplayError(8, "Error while loading a bank of a BankSet.");
                return;
            }
            Bank->lPendingDelta += Node->Value.eType == REQUEST_LOAD ? 1 : -1;
        }
        Node = Node->pNext;
    }
    while (auto* Node = gs_listDeferred.Head())
    {
        _tdstBinBankSetElement* Set = Node->Value.pSet;
        gs_listDeferred.Remove(Node);
        ApplyDeltas(Set);
        // A set loaded and then unloaded in one batch has two commands here but must be polled
        // from one entry only.
        if (!IsActive(Set))
            gs_listActiveSets.PushBack(Set);
    }
}

// A set whose bank failed lets go of every bank it holds.
static void ReleaseBankSet(_tdstBinBankSetElement* Set)
{
    for (uint32_t M = 0; M < Set->ulNbMembers; M++)
    {
        _tdstBinBankSetMember& Member = Set->pstMembers[M];
        _tdstBankElement* Bank = fn_pstGetBank(Member.szBankName, false);
        // Banks with no reference left have nothing to let go.
        if (!Bank || Bank->lSetRefCount == 0)
            continue;
        // Only the last reference unloads the bank; one still held by another set just loses a
        // count. The bank that failed was counted too: its unload request resets it to not loaded
        // directly, and the next poll finds it done.
        if (Bank->lSetRefCount == 1)
        {
            Member.hUnload = fn_hUnLoadBankASync(Bank->szName);
            if (!Member.hUnload)
                SND_fn_vDisplayError(8, "Error while unloading a bank of a BankSet.");
        }
        Bank->lSetRefCount--;
    }
}

// One step of a loading set; true when its request is finished.
static bool StepLoadingSet(_tdstBinBankSetElement* Set)
{
    for (uint32_t M = 0; M < Set->ulNbMembers; M++)
    {
        _tdstBinBankSetMember& Member = Set->pstMembers[M];
        // No handle means nothing to wait for: the bank was already held, or its load has been
        // seen to finish.
        if (!Member.hLoad)
            continue;
        const int32_t Test = fn_eTestLoadBank(Member.hLoad);
        // Members are checked in order, and the first pending one ends the step, so a failure
        // further along shows only once those before it are done.
        if (Test == 2)
            return false;
        Member.hLoad = nullptr;
        if (Test != 3)
        {
            // The set lets go of its banks and stays active until they are unloaded.
            Set->ulState = SND_BANKSET_UNLOADING;
            ReleaseBankSet(Set);
            return false;
        }
    }
    Set->ulState = SND_BANKSET_LOADED;
    return true;
}

static bool StepUnloadingSet(_tdstBinBankSetElement* Set)
{
    bool bInProgress = false;
    for (uint32_t M = 0; M < Set->ulNbMembers; M++)
    {
        _tdstBinBankSetMember& Member = Set->pstMembers[M];
        if (!Member.hUnload)
            continue;
        // Every member is polled even after one is found pending, so finished handles are dropped
        // as they complete. Any answer but pending ends the wait.
        if (fn_eTestUnLoadBank(Member.hUnload) == 1)
            bInProgress = true;
        else
            Member.hUnload = nullptr;
    }
    if (bInProgress)
        return false;
    Set->ulState = SND_BANKSET_UNLOADED;
    return true;
}

static void fn_vSynchroLoadBankSet()
{
    // The bank queue moves first, so the sets are judged on bank states as they are after this
    // step.
    fn_vSynchroLoadBank();
    for (auto* Node = gs_listActiveSets.Head(); Node;)
    {
        _tdstBinBankSetElement* Set = Node->Value;
        bool bFinished = false;
        if (Set->ulState == SND_BANKSET_LOADING)
            bFinished = StepLoadingSet(Set);
        else if (Set->ulState == SND_BANKSET_UNLOADING)
            bFinished = StepUnloadingSet(Set);
        Node = bFinished ? gs_listActiveSets.Remove(Node) : Node->pNext;
    }
}

// Queues a command for a named set and returns the set as a handle, or null for an unknown name,
// an unknown mode or a full memory. A handle does not mean the command was accepted: the commit
// may drop it, and the set's state tells.
static void* SetCommand(const char* Name, _SND_tdeASyncLoadMode Mode, int32_t Type)
{
    _tdstBinBankSetElement* Set = fn_pstGetBankSet(Name);
    if (!Set)
    {
        SND_fn_vDisplayError(8, "BankSet not found.");
        return nullptr;
    }
    if (Mode != SND_E_ASYNC_LOAD_IMMEDIATE && Mode != SND_E_ASYNC_LOAD_DEFERRED)
        return nullptr;
    if (!gs_listDeferred.PushBack({ Type, Set }))
    {
        SND_fn_vDisplayError(10, "Problem while Allocating memory.");
        return nullptr;
    }
    // Commits the whole deferred list, earlier commands included, not just this one. A deferred
    // command waits for the next immediate one or for SND_fn_vReloadData_Bank.
    if (Mode == SND_E_ASYNC_LOAD_IMMEDIATE)
        fn_vCommitDeferredASyncBankSetCommands();
    return Set;
}

static void fn_vStep()
{
    if (gs_lASyncLoadingMode == MODE_BANKS)
        fn_vSynchroLoadBank();
    else if (gs_lASyncLoadingMode == MODE_BANK_SETS)
        fn_vSynchroLoadBankSet();
}

static bool IsAsyncLoading()
{
    if (gs_lASyncLoadingMode == MODE_BANKS)
        return !gs_listBankRequests.IsEmpty();
    // Counts committed work only: commands still deferred do not make this true.
    if (gs_lASyncLoadingMode == MODE_BANK_SETS)
        return !gs_listActiveSets.IsEmpty();
    return false;
}

// Already loaded sets succeed: the command is dropped, the loop is skipped and the state still
// tests as loaded. If a bank fails, the loop ends with the set unloading and the result is false,
// while later steps finish letting go of its banks.
static bool fn_bLoadBankSet(_tdstBinBankSetElement* Set)
{
    if (!SetCommand(Set->szName, SND_E_ASYNC_LOAD_IMMEDIATE, REQUEST_LOAD))
        return false;
    while (Set->ulState == SND_BANKSET_LOADING)
        fn_vSynchroLoadBankSet();
    return fn_eTestLoadBankSet(Set) == 3;
}

// A set that is already unloaded also counts as success, since its state is what is tested.
static bool fn_bUnLoadBankSet(_tdstBinBankSetElement* Set)
{
    if (!SetCommand(Set->szName, SND_E_ASYNC_LOAD_IMMEDIATE, REQUEST_UNLOAD))
        return false;
    while (Set->ulState == SND_BANKSET_UNLOADING)
        fn_vSynchroLoadBankSet();
    return fn_eTestUnLoadBankSet(Set) == 2;
}

/*-----------------------------------------------------------------------------
    Public entries.
-----------------------------------------------------------------------------*/

void* SND_fn_hLoadBankSetASync(const char* Name, _SND_tdeASyncLoadMode Mode)
{
    FSndSoundLock Lock;
    return SetCommand(Name, Mode, REQUEST_LOAD);
}

void* SND_fn_hUnLoadBankSetASync(const char* Name, _SND_tdeASyncLoadMode Mode)
{
    FSndSoundLock Lock;
    return SetCommand(Name, Mode, REQUEST_UNLOAD);
}

void SND_fn_vSynchroASyncLoad(float Milliseconds)
{
    FSndSoundLock Lock;
    if (!gs_bBankModeInitialised)
        return;
    // Zero asks for exactly one step, without a timer.
    if (Milliseconds == 0.0f)
    {
        fn_vStep();
        return;
    }
    void* Timer = SND_fn_hCreateTimer();
    if (Timer == SND_INVALID_TIMER)
        return;
    // The budget is in seconds for the comparison with the timer: 5 ms becomes 0.005. At least one
    // step runs, and the time is checked between steps, so a long step can overrun it.
    const float Budget = Milliseconds * 0.001f;
    do
        fn_vStep();
    while (SND_fn_fGetCurrentTime(Timer) < Budget && IsAsyncLoading());
    SND_fn_vDestroyTimer(Timer);
}

bool SND_fn_bIsAsyncLoading()
{
    FSndSoundLock Lock;
    return IsAsyncLoading();
}

bool SND_fn_bTestBankSetExist(const char* Name)
{
    FSndSoundLock Lock;
    return fn_pstGetBankSet(Name) != nullptr;
}

void SND_fn_vPurgeUnloadedBank()
{
    FSndSoundLock Lock;
    for (_tdstBankElement* Bank = gs_listBanks.pHead; Bank;)
    {
        // Read before the bank is freed. A purged bank is created anew when its name is next
        // requested.
        _tdstBankElement* Next = Bank->pNext;
        if (!Bank->bLoaded && Bank->lState == SND_BANK_NOT_LOADED)
            UnlinkAndFreeBank(Bank);
        Bank = Next;
    }
}

void SND_fn_vSetBankSetList(const _tdstBankSetList* List)
{
    // Both lists point into the old block, so they are emptied before it is freed.
    gs_listDeferred.Clear();
    gs_listActiveSets.Clear();
    if (gs_pstBankSets)
        SND_fn_vFreeSnd(gs_pstBankSets);
    gs_pstBankSets = nullptr;
    gs_lNbBankSets = 0;
    const int32_t Count = (List && List->pstSets && List->lCount > 0) ? List->lCount : 0;
    gs_lASyncLoadingMode = Count ? MODE_BANK_SETS : MODE_BANKS;
    if (!Count)
        return;
    uint64_t Members = 0;
    for (int32_t S = 0; S < Count; S++)
        Members += List->pstSets[S].ulNbMembers;
    // Sets and members share one allocation, freed as one. The size is summed in 64 bits and
    // refused above what the allocator's 32-bit size can express, instead of wrapping to a small
    // block.
    const uint64_t Bytes = (uint64_t)Count * sizeof(_tdstBinBankSetElement) + Members * sizeof(_tdstBinBankSetMember);
    gs_pstBankSets = Bytes <= 0xFFFFFFFFu ? (_tdstBinBankSetElement*)SND_fn_pvMallocSnd((uint32_t)Bytes) : nullptr;
    if (!gs_pstBankSets)
        return;
    // Members follow the last set, packed in set order: with two sets of 3 and 1 members, the
    // first set's start at member 0 and the second's at member 3.
    _tdstBinBankSetMember* Next = (_tdstBinBankSetMember*)(gs_pstBankSets + Count);
    for (int32_t S = 0; S < Count; S++)
    {
        // The copy brings the caller's state and member pointer along, so both are replaced at
        // once: every set starts unloaded and refers to members in this block.
        gs_pstBankSets[S] = List->pstSets[S];
        gs_pstBankSets[S].ulState = SND_BANKSET_UNLOADED;
        gs_pstBankSets[S].pstMembers = Next;
        for (uint32_t M = 0; M < List->pstSets[S].ulNbMembers; M++, Next++)
        {
            *Next = List->pstSets[S].pstMembers[M];
            Next->szBankName[sizeof(Next->szBankName) - 1] = 0;
            Next->hLoad = Next->hUnload = nullptr;
        }
    }
    // Set last: until the block is filled, and whenever it could not be allocated, lookups see no
    // sets.
    gs_lNbBankSets = Count;
}

void SND_fn_vResetBankSetList() { SND_fn_vSetBankSetList(nullptr); }

/*-----------------------------------------------------------------------------
    Bank mode for the project.
-----------------------------------------------------------------------------*/

bool SND_fn_bInitDataLoadSnd_Bank()
{
    // Records left from earlier use go first, and the requests that point to them are cleared
    // right after.
    while (gs_listBanks.pHead)
        UnlinkAndFreeBank(gs_listBanks.pHead);
    gs_listBankRequests.Clear();
    gs_bBankModeInitialised = true;
    void* LoaderMemory = SND_fn_pvMallocSnd(sizeof(CASyncBankLoader));
    void* UnLoaderMemory = SND_fn_pvMallocSnd(sizeof(CASyncBankUnLoader));
    if (!LoaderMemory || !UnLoaderMemory)
    {
        // Both loaders or neither: the one that was obtained is given back, and the mode is marked
        // uninitialised again.
        if (LoaderMemory) SND_fn_vFreeSnd(LoaderMemory);
        if (UnLoaderMemory) SND_fn_vFreeSnd(UnLoaderMemory);
        SND_fn_vDisplayError(10, "Problem while Allocating memory.");
        gs_bBankModeInitialised = false;
        return false;
    }
    gs_poLoader = new (LoaderMemory) CASyncBankLoader;
    gs_poUnLoader = new (UnLoaderMemory) CASyncBankUnLoader;
    return true;
}

bool SND_fn_bDesInitDataLoadSnd_Bank()
{
    if (!gs_bBankModeInitialised)
    {
        SND_fn_vDisplayError(8, "ERROR: Cannot unload project, project has not been initialized yet.");
        return false;
    }
    // A failure is remembered for the result but does not stop the loop, so every bank is freed
    // either way.
    bool bResult = true;
    while (_tdstBankElement* Bank = gs_listBanks.pHead)
    {
        const int32_t S = Bank->lState;
        if ((Bank->bLoaded || (S != SND_BANK_NOT_LOADED && S != SND_BANK_UNLOADING && S != SND_BANK_UNLOAD_REQUESTED))
            && !fn_bUnLoadBank(Bank))
            bResult = false;
        // The queue is drained before the record goes, as it may still refer to this bank. The
        // loaders do that work, so they are destroyed only after the last bank.
        while (!gs_listBankRequests.IsEmpty())
            fn_vSynchroLoadBank();          // a bank being unloaded finishes first
        UnlinkAndFreeBank(Bank);
    }
    SND_fn_vResetBankSetList();
    gs_listBankRequests.Clear();
    gs_listDeferred.Clear();
    gs_listActiveSets.Clear();
    gs_poLoader->~CASyncBankLoader();
    SND_fn_vFreeSnd(gs_poLoader);
    SND_fn_vFreeSnd(gs_poUnLoader);
    gs_poLoader = nullptr;
    gs_poUnLoader = nullptr;
    gs_bBankModeInitialised = false;
    return bResult;
}

void SND_fn_vReloadData_Bank()
{
    if (!gs_bBankModeInitialised)
        return;
    if (gs_lASyncLoadingMode == MODE_BANKS)
    {
        // Pending requests are settled first, so the pass below starts with an empty queue.
        while (!gs_listBankRequests.IsEmpty())
            fn_vSynchroLoadBank();
        for (_tdstBankElement* Bank = gs_listBanks.pHead; Bank; Bank = Bank->pNext)
        {
            const int32_t S = Bank->lState;
            // Each bank is reloaded in place, blocking. Its record stays in the list, so the walk
            // can go on from it; a bank whose unload fails is not loaded again.
            if (Bank->bLoaded || (S != SND_BANK_NOT_LOADED && S != SND_BANK_UNLOADING && S != SND_BANK_UNLOAD_REQUESTED))
                if (fn_bUnLoadBank(Bank))
                    fn_bLoadBank(Bank);
        }
        return;
    }
    // Deferred commands are committed and finished first, so the sets reloaded include those just
    // asked for.
    fn_vCommitDeferredASyncBankSetCommands();
    while (!gs_listActiveSets.IsEmpty())
        fn_vSynchroLoadBankSet();
    // All sets are unloaded before any is loaded again, so that shared banks really reach zero.
    // With bank X held by two sets, its count goes 2, 1, 0 and it is read afresh; reloading set by
    // set would take it 2, 1, 2 and leave the old data in place.
    for (int32_t S = 0; S < gs_lNbBankSets; S++)
        if (gs_pstBankSets[S].ulState == SND_BANKSET_LOADED && fn_bUnLoadBankSet(&gs_pstBankSets[S]))
            gs_pstBankSets[S].ulState = SND_BANKSET_FAILED;      // remembered: load it again below
    // The failed state serves as the mark because a load command is accepted from it.
    for (int32_t S = 0; S < gs_lNbBankSets; S++)
        if (gs_pstBankSets[S].ulState == SND_BANKSET_FAILED)
            fn_bLoadBankSet(&gs_pstBankSets[S]);
}

// Searches the loaded banks in list order; the first match wins. Events must be sorted by
// ascending EditorId within a bank, as both the range test and the halving depend on it.
SNDObjectHandle SND_fn_hGetSoundEventHandleFromEditorId_Bank(uint32_t EditorId)
{
    for (_tdstBankElement* Bank = gs_listBanks.pHead; Bank; Bank = Bank->pNext)
    {
        if (!Bank->bLoaded || !Bank->pstEvents || !Bank->pstHeader || !Bank->pstHeader->ulNbEvents)
            continue;
        _SND_tdstBlockEvent* Events = Bank->pstEvents;
        // The count was checked above to be non-zero, so the first and last events exist for the
        // range test.
        uint32_t Lo = 0, Hi = Bank->pstHeader->ulNbEvents;
        if (EditorId < Events[0].EditorId() || EditorId > Events[Hi - 1].EditorId())
            continue;
        // Narrows to the first event not below EditorId. With ids 10, 20, 20, 30 and 20 sought, Hi
        // goes from 4 to 2 to 1, then Lo moves to 1: the first of the duplicates is returned.
        while (Lo < Hi)
        {
            const uint32_t Mid = Lo + (Hi - Lo) / 2;
            if (Events[Mid].EditorId() < EditorId)
                Lo = Mid + 1;
            else
                Hi = Mid;
        }
        if (Lo < Bank->pstHeader->ulNbEvents && Events[Lo].EditorId() == EditorId)
            return &Events[Lo];
    }
    return nullptr;
}

_tdstBlockResourceMem* SND_fn_pstGetResFromEdIdSnd_Bank(uint32_t EditorId)
{
    for (_tdstBankElement* Bank = gs_listBanks.pHead; Bank; Bank = Bank->pNext)
    {
        if (!Bank->bLoaded || !Bank->pstResources || !Bank->pstHeader)
            continue;
        // A plain scan, so the resource table needs no order, unlike the events.
        for (uint32_t R = 0; R < Bank->pstHeader->ulNbResources; R++)
            if (Bank->pstResources[R].ulEditorId == EditorId)
                return &Bank->pstResources[R];
    }
    return nullptr;
}

void* SND_fn_pGetBinRes_Bank(uint32_t Index)
{
    // Resolves an index within the bank being loaded, whose bLoaded is not consulted. Null when
    // there is no such bank, its tables are not there yet or the index is past the end.
    const _tdstBankElement* Bank = SND_fn_pstGetBankBeingLoaded();
    if (!Bank || !Bank->pstResources || !Bank->pstHeader || Index >= Bank->pstHeader->ulNbResources)
        return nullptr;
    return &Bank->pstResources[Index];
}

void* SND_fn_pGetBinEvent_Bank(uint32_t Index)
{
    const _tdstBankElement* Bank = SND_fn_pstGetBankBeingLoaded();
    // The same checks as for resources, against the event count.
    if (!Bank || !Bank->pstEvents || !Bank->pstHeader || Index >= Bank->pstHeader->ulNbEvents)
        return nullptr;
    return &Bank->pstEvents[Index];
}
