/*=============================================================================
    SndTheme.cpp: the theme resource (its loader and check), themes and
    their parts, the theme manager and the kind's entry points.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndGrow.h"
#include "SndTheme.h"

// Turns stored theme resources into checked part lists and runs each play of one as a CTheme
// queued on a channel. Loading converts the bank words and then checks them; playing unrolls the
// records into a flat list, so that choosing the next part is mostly a step along an array. The
// entry points hand the theme's address out as the play's handle, and the manager searches its
// channel list for the channel using that handle. Channels are created on demand and freed once no
// theme is left on them, mostly when a theme is polled or given parameters. SND_fn_vInitTheme must
// run first: without a manager, plays fail and the other calls do nothing.
CThemeManager* g_pThemeManager = nullptr;

// A theme unrolls into at most this many parts; a bank asking for more
// (repeat counts are stored words) is not played.
static const uint32_t MAX_UNROLLED_PARTS = 0x10000;
static const SndReal DEFAULT_DURATION = -0x10000;      // -1.0: the engine's default

/*-----------------------------------------------------------------------------
    Loading.
-----------------------------------------------------------------------------*/

static bool IsLoaded(const _tduRefRes& Res) { return !Res.IsNull() && Res->bLoaded; }

// Rejects an empty list, a loop start outside it, a loaded part of another kind and unbalanced
// groups. An unloaded part passes here, because SND_fn_lPlayTheme tests again that every part is
// loaded.
bool CheckTheme(const _tdstBlockResourceMem* Mem)
{
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(Mem);
    if (T->part_count == 0 || !T->pParts)
    {
        SND_fn_vDisplayErrorEx(29, "\nThe Theme have no part\n", 3);
        return false;
    }
    if (T->loop_start >= T->part_count)
        return false;
    // Depth is the number of open groups. A repeated single part has both lMode and group_end set,
    // so it goes 0, 1, 0 within one record. A group of three goes to 1 on its first record, stays
    // there on the second and returns to 0 on the third.
    int32_t Depth = 0;
    for (uint32_t P = 0; P < T->part_count; P++)
    {
        const _tdstThemePart& Part = T->pParts[P];
        if (IsLoaded(Part.oRes) && Part.oRes->eType != SND_RES_SAMPLE && Part.oRes->eType != SND_RES_MULTITRACK &&
            Part.oRes->eType != SND_RES_SILENCE)
        {
            SND_fn_vDisplayErrorEx(29, "\nTheme resource only accept TYPE_SAMPLE, TYPE_MULTITRACK or TYPE_SILENCE as a part.", 3);
            return false;
        }
        // Groups are counted on every record: the part records later in the
        // bank are not loaded yet.
        if (Part.lMode != 0)
            Depth++;
        if (Part.group_end)
            Depth--;
        if (Depth > 1 || Depth < 0)
            return false;
    }
    // A group still open after the last record makes the theme invalid.
    return Depth == 0;
}

// An all-ones reference means the record names no resource, and gives a null reference instead of
// a lookup.
static _tduRefRes ResolvePart(uint32_t Ref)
{
    return _tduRefRes(Ref == 0xFFFFFFFFu ? nullptr : (_tdstBlockResourceMem*)SND_fn_pGetBinRes(Ref));
}

// Fills the loaded form from the stored words. On false the caller must still unload, as
// SND_fn_bLoadResBinaryTheme does.
bool SND_fn_vConvertResDiskToMemTheme(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    _tdstTypeThemeMem* T = SND_fn_pstThemeOf(Mem);
    memset(T, 0, sizeof(*T));
    T->ulWord24 = Disk->Word(24);
    T->loop_start = Disk->Word(28);
    T->loop_count = Disk->Word(32);
    T->fLength = Disk->Float(36);
    T->fLength2 = Disk->Float(40);
    T->fade_in_duration = (SndReal)Disk->Word(52);
    T->fade_in_type = (_SND_tdeFadeType)Disk->Word(56);
    T->fade_out_duration = (SndReal)Disk->Word(60);
    T->fade_out_type = (_SND_tdeFadeType)Disk->Word(64);
    T->fade_out_now = (int32_t)Disk->Word(68);
    T->track_mask = Disk->Word(72);
    T->transition_type = (int32_t)Disk->Word(76);
    // The default duration brings the default fade type with it, so the stored type counts only
    // beside an explicit duration.
    if (T->fade_in_duration == DEFAULT_DURATION)
    {
        T->fade_in_duration = SND_fn_rGetDefaultIndexedFadeInDur();
        T->fade_in_type = SND_fn_eGetDefaultIndexedFadeInType();
    }
    if (T->fade_out_duration == DEFAULT_DURATION)
    {
        T->fade_out_duration = SND_fn_rGetDefaultIndexedFadeOutDur();
        T->fade_out_type = SND_fn_eGetDefaultIndexedFadeOutType();
    }
    const uint32_t Count = Disk->Word(44);
    const uint32_t ListAt = Disk->Word(12);
    if (Count == 0)
        return true;                                  // the check reports it
    // The sum is made in 64 bits because the product can wrap in 32: 0x0CCCCCCD records of 20
    // bytes would come to just 4 and pass the test.
    if (!Bytes.pExtra || (uint64_t)ListAt + (uint64_t)Count * _tdstThemePart::STORED_SIZE > Bytes.ulExtraSize)
    {
        SndReportf(8, "Part list of theme resource 0x%x lies outside its bank's data.", Disk->EditorId());
        return false;
    }
    // The outro is stored as a byte offset into the part list, all ones for none. With 20-byte
    // records, 40 means record 2 and needs a count of at least 3; 50 falls inside a record and is
    // refused.
    const uint32_t Outro = Disk->Word(48);
    if (Outro != 0xFFFFFFFFu && (Outro % _tdstThemePart::STORED_SIZE != 0 || Outro / _tdstThemePart::STORED_SIZE >= Count))
    {
        SndReportf(8, "Outro of theme resource 0x%x is not a record of its part list.", Disk->EditorId());
        return false;
    }
    T->pParts = SndNewArray<_tdstThemePart>(Count);
    if (!T->pParts)
        return false;
    const uint8_t* List = (const uint8_t*)Bytes.pExtra + ListAt;
    for (uint32_t P = 0; P < Count; P++)
    {
        const uint8_t* R = List + (size_t)P * _tdstThemePart::STORED_SIZE;
        // Stored records are five big-endian words, read one by one, so the list needs no
        // alignment and the loaded struct need not match the stored layout.
        T->pParts[P] = { ResolvePart(SndReadBE32(R)), (int32_t)SndReadBE32(R + 4), (int32_t)SndReadBE32(R + 8),
                         (int32_t)SndReadBE32(R + 12), SndReadBE32(R + 16) };
    }
    T->part_count = Count;
    // The outro points into the part array, so it is never freed by itself and is valid only as
    // long as pParts is.
    T->pOutro = Outro == 0xFFFFFFFFu ? nullptr : &T->pParts[Outro / _tdstThemePart::STORED_SIZE];
    return true;
}

void SND_fn_vUnLoadResBinaryTheme(_tdstBlockResourceMem* Mem)
{
    if (!Mem || Mem->eType != SND_RES_THEME)
        return;
    _tdstTypeThemeMem* T = SND_fn_pstThemeOf(Mem);
    if (T->pParts)
        SND_fn_vFreeSnd(T->pParts);
    // Clearing the block also drops pOutro, which pointed into the freed array, and makes a second
    // unload harmless because pParts is then null.
    memset(T, 0, sizeof(*T));
}

bool SND_fn_bLoadResBinaryTheme(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    // The check needs the converted form, so it runs second. Either failure ends in the unload,
    // which frees a part array that was already allocated.
    if (SND_fn_vConvertResDiskToMemTheme(Disk, Mem, Bytes) && CheckTheme(Mem))
        return true;
    SND_fn_vUnLoadResBinaryTheme(Mem);
    return false;
}

// Gives the length stored in the resource, not a sum over the parts; -1 means there is no theme to
// ask.
float SND_fn_fGetLengthTheme(const _tduRefRes& Res)
{
    return !Res.IsNull() && Res->eType == SND_RES_THEME ? SND_fn_pstThemeOf(Res.Get())->fLength : -1.0f;
}

const _tdstBlockResourceMem* SND_fn_pstGetFirstPartOfTheme(const _tdstBlockResourceMem* Theme)
{
    if (!Theme || Theme->eType != SND_RES_THEME)
        return nullptr;
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(Theme);
    return T->pParts && T->part_count ? T->pParts[0].oRes.Get() : nullptr;
}

/*-----------------------------------------------------------------------------
    CTheme.
-----------------------------------------------------------------------------*/

static float LengthOf(const CThemePart* Part) { return SND_fn_fGetLengthSnd(Part->GetRefRes()); }

// Appends one part to the playing order. On failure the parts already added stay in the list, and
// the destructor frees them.
bool CTheme::Add(const _tduRefRes& Res, int32_t Index)
{
    if (m_ulCount >= MAX_UNROLLED_PARTS)
        return false;
    if (!SndGrowTo(m_ppParts, m_ulCapacity, m_ulCount))
        return false;
    // The class's operator new is noexcept, so a failed allocation gives null and skips the
    // constructor; the test below relies on that.
    CThemePart* Part = new CThemePart(Res, Index);
    if (!Part)
        return false;
    m_ppParts[m_ulCount++] = Part;
    return true;
}

// Unrolls records into playing order. With records A B C, loop_start 1 and loop_count 3, the
// passes give A B C, B C, B C: seven parts. With loop_count 0 there is a single pass, and
// GetNextPart does the looping.
CTheme::CTheme(const _tduRefRes& Theme) : m_oTheme(Theme)
{
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(Theme.Get());
    const uint32_t Count = T->pParts ? T->part_count : 0;
    const uint32_t Passes = T->loop_count == 0 ? 1 : T->loop_count;
    bool Ok = true;
    for (uint32_t Pass = 0; Ok && Pass < Passes; Pass++)
    {
        // Every pass after the first walks the same records: once one adds
        // no part (records repeated zero times, or not loaded), none will.
        const uint32_t Before = m_ulCount;
        uint32_t R = Pass == 0 ? 0 : T->loop_start;
        while (Ok && R < Count)
        {
            const _tdstThemePart& Record = T->pParts[R];
            if (!IsLoaded(Record.oRes))
            {
                R++;
                continue;
            }
            // A negative repeat count is treated as zero, so the record or group adds nothing. A
            // plain record ignores the count and is added once.
            const int32_t Repeat = Record.lRepeat > 0 ? Record.lRepeat : 0;
            if (Record.lMode == 0)
                Ok = Add(Record.oRes, (int32_t)R);
            else if (Record.group_end)
                for (int32_t N = 0; Ok && N < Repeat; N++)
                    Ok = Add(Record.oRes, (int32_t)R);
            else
            {
                // A group runs to the next record with group_end set, or to the end of the list.
                // The first record's repeat count applies to the whole group: A B with 2 becomes A
                // B A B. R then moves to the group's last record, so the step below leaves the
                // group.
                uint32_t End = R;
                while (End + 1 < Count && !T->pParts[End].group_end)
                    End++;
                for (int32_t N = 0; Ok && N < Repeat; N++)
                    for (uint32_t K = R; Ok && K <= End; K++)
                        Ok = Add(T->pParts[K].oRes, (int32_t)K);
                R = End;
            }
            R++;
        }
        if (m_ulCount == Before)
            break;
    }
    // The outro is kept outside the list with index -1, so Find does not see it and GetNextPart
    // never returns it; the channel gets it through GetOuttroPart.
    if (Ok && T->pOutro)
    {
        m_pOutro = new CThemePart(T->pOutro->oRes, -1);
        Ok = m_pOutro != nullptr;
    }
    if (!Ok)
        SndReportf(8, "Theme resource 0x%x could not be unrolled.", Theme->ulEditorId);
    m_bBuilt = Ok ? 1 : 0;
}

// Also copes with a half-built theme: m_ulCount covers just the parts that were really created,
// and a null outro may be deleted.
CTheme::~CTheme()
{
    for (uint32_t I = 0; I < m_ulCount; I++)
        delete m_ppParts[I];
    if (m_ppParts)
        SND_fn_vFreeSnd(m_ppParts);
    delete m_pOutro;
}

// Compares addresses, not resources. Each repetition has its own CThemePart, so the second A in A
// B A B is found at position 2 and not at 0.
int32_t CTheme::Find(const CThemePart* Part) const
{
    for (uint32_t I = 0; Part && I < m_ulCount; I++)
        if (m_ppParts[I] == Part)
            return (int32_t)I;
    return -1;
}

bool CTheme::Owns(const CThemePart* Part) const { return Part && (Part == m_pOutro || Find(Part) >= 0); }

// Returns null for a part outside the list, the outro included, and after the last part of a theme
// with a set number of loops, whose repetitions are already unrolled. An endless theme goes back
// to position loop_start instead.
CThemePart* CTheme::GetNextPart(const CThemePart* Part) const
{
    const int32_t At = Find(Part);
    if (At < 0)
        return nullptr;
    if ((uint32_t)At + 1 < m_ulCount)
        return m_ppParts[At + 1];
    if (SND_fn_pstThemeOf(m_oTheme.Get())->loop_count != 0)
        return nullptr;
    return GetPart(SND_fn_pstThemeOf(m_oTheme.Get())->loop_start);
}

// Adds the lengths of the parts before Index to the caller's Pos, so Pos must be set beforehand:
// from 0, with lengths 2 and 3, index 2 gives 5. One unknown length makes Pos -1. An index past
// the end falls back to the first part and leaves Pos alone.
CThemePart* CTheme::GetPartFromIdx(uint32_t Index, float& Pos) const
{
    if (m_ulCount == 0)
        return nullptr;
    if (Index >= m_ulCount)
        Index = 0;
    for (uint32_t I = 0; I < Index; I++)
    {
        const float Length = LengthOf(m_ppParts[I]);
        if (Length == -1.0f)
        {
            Pos = -1.0f;
            return m_ppParts[Index];
        }
        Pos += Length;
    }
    return m_ppParts[Index];
}

// Start time of a position in the list, or -1 as soon as one earlier part has no known length,
// since a partial sum would be a wrong position.
float CTheme::LengthBefore(uint32_t Position) const
{
    float Pos = 0.0f;
    for (uint32_t I = 0; I < Position && I < m_ulCount; I++)
    {
        const float Length = LengthOf(m_ppParts[I]);
        if (Length == -1.0f)
            return -1.0f;
        Pos += Length;
    }
    return Pos;
}

static float Advance(float Pos, const CThemePart* Part)
{
    if (Pos < 0.0f)
        return Pos;                                   // unknown stays unknown; a stopped theme stays stopped
    const float Length = LengthOf(Part);
    return Length == -1.0f ? -1.0f : Pos + Length;
}

bool CTheme::GetWaveMarkerOccurenceList(intptr_t Voice, const CWaveMarkerParams& Markers)
{
    // With the theme stopped or no voice there is nothing to collect, which counts as success. A
    // position of -1 is merely unknown and still counts as playing.
    if (!IsPlaying() || Voice == -1)
        return true;
    if (SND_fn_bGetWaveMarkerOccurenceListTransitionSnd(Voice, Markers))
        return true;
    SND_fn_vDisplayError(0, "");
    return false;
}

// Moves the play's part counter and position on when the voice changes part. A failure to fetch
// markers is only reported, so the bookkeeping stays in step with the voice.
void CTheme::EffectiveTransition(intptr_t Voice, const CThemePart* Reached, const CWaveMarkerParams& Markers)
{
    if (Voice != -1 && !SND_fn_bGetWaveMarkerOccurenceListTransitionSnd(Voice, Markers))
        SND_fn_vDisplayError(0, "");
    if (m_ulCount)
        m_ulPlayed = m_ulPlayed + 1 >= m_ulCount ? 0 : m_ulPlayed + 1;
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(m_oTheme.Get());
    if (Reached && m_ulCount && Reached == m_ppParts[m_ulCount - 1])
    {
        // After the last part an endless theme returns to its loop start. With lengths 4, 2, 2 and
        // loop_start 1, the counter becomes 1 and the position 4. This must follow the general
        // step above, which has just wrapped the counter to 0.
        if (T->loop_count == 0)
        {
            loops_done++;
            if (T->loop_start != 0)
            {
                m_ulPlayed = T->loop_start < m_ulCount ? T->loop_start : 0;
                m_fPos = LengthBefore(T->loop_start);
            }
            else
                m_fPos = 0.0f;
        }
        else if (m_pOutro)
            m_fPos = Advance(m_fPos, Reached);
        else
            m_fPos = -2.0f;
    }
    else if (Reached && Reached == m_pOutro)
        m_fPos = -2.0f;
    else if (Reached)
        m_fPos = Advance(m_fPos, Reached);
}

/*-----------------------------------------------------------------------------
    The manager.
-----------------------------------------------------------------------------*/

CThemeManager::~CThemeManager()
{
    // Each channel leaves the list before it is deleted, so IsLive no longer finds it while its
    // destructor runs. The pointer is saved first because Remove frees the node.
    while (m_pHead)
    {
        CThemeChannel* Channel = m_pHead->pChannel;
        Remove(m_pHead);
        delete Channel;
    }
}

bool CThemeManager::AddHead(CThemeChannel* Channel)
{
    FNode* Node = (FNode*)SND_fn_pvMallocSnd(sizeof(FNode));
    if (!Node)
        return false;
    *Node = { Channel, m_pHead, nullptr };
    if (m_pHead) m_pHead->pPrev = Node; else m_pTail = Node;
    m_pHead = Node;
    m_ulCount++;
    return true;
}

// Frees the node but not its channel, so a caller must read pChannel and pNext beforehand.
void CThemeManager::Remove(FNode* Node)
{
    if (Node->pPrev) Node->pPrev->pNext = Node->pNext; else m_pHead = Node->pNext;
    if (Node->pNext) Node->pNext->pPrev = Node->pPrev; else m_pTail = Node->pPrev;
    SND_fn_vFreeSnd(Node);
    m_ulCount--;
}

// Compares the pointer without following it, which lets the callbacks ask about a channel that may
// already be deleted.
CThemeManager::FNode* CThemeManager::NodeOf(const CThemeChannel* Channel) const
{
    for (FNode* Node = m_pHead; Node; Node = Node->pNext)
        if (Node->pChannel == Channel)
            return Node;
    return nullptr;
}

// Id -1 never matches, so each play on -1 gets a channel of its own.
CThemeChannel* CThemeManager::FindThemeChannelById(int32_t Id) const
{
    for (FNode* Node = m_pHead; Id != -1 && Node; Node = Node->pNext)
        if (Node->pChannel->GetId() == Id)
            return Node->pChannel;
    return nullptr;
}

CThemeChannel* CThemeManager::FindThemeChannelByTheme(const CTheme* Theme) const
{
    for (FNode* Node = m_pHead; Theme && Node; Node = Node->pNext)
        if (Node->pChannel->IsThemeUsed(Theme))
            return Node->pChannel;
    return nullptr;
}

void CThemeManager::CleanThemeChannelList()
{
    for (FNode* Node = m_pHead; Node;)
    {
        // The next node is read first, because Remove may free this one.
        FNode* Next = Node->pNext;
        if (Node->pChannel->CanDelete())
        {
            CThemeChannel* Channel = Node->pChannel;
            Remove(Node);
            delete Channel;
        }
        Node = Next;
    }
}

// Queues a new play on the channel with this id, creating the channel if needed. The channel keeps
// the theme; the returned pointer serves the caller as a handle and is not theirs to delete.
CTheme* CThemeManager::PlayTheme(int32_t channel_id, const _tduRefRes& Res, _SoundParam* Param, int32_t A, int32_t B,
                                 const HURALFXCHAININFO& Fx)
{
    FSndToolLock Lock;
    CThemeChannel* Channel = FindThemeChannelById(channel_id);
    // The finished channel stays listed until it can be deleted. The new one goes in at the head,
    // so a search by id meets it first.
    if (Channel && Channel->IsImminent() && Channel->GetState() == THEME_CHANNEL_FINISHED)
        Channel = nullptr;                            // a finished channel gives way to a new one
    if (!Channel)
    {
        Channel = new CThemeChannel(channel_id);
        if (!Channel)
            return nullptr;
        if (!AddHead(Channel))
        {
            delete Channel;
            return nullptr;
        }
    }
    CTheme* Theme = new CTheme(Res);
    if (!Theme || !Theme->IsBuilt() || !Theme->GetFirstPart())
    {
        delete Theme;
        // A channel created just above holds no theme yet, so the cleaning removes it again.
        CleanThemeChannelList();
        return nullptr;
    }
    Channel->SetNextTheme(Theme, Param);
    // Only a new or finished channel has to be started here. In the other states its voice is
    // already running, and the theme waits as the next one.
    if (Channel->GetState() == THEME_CHANNEL_NEW || Channel->GetState() == THEME_CHANNEL_FINISHED)
        if (Channel->Play(Param, A, B, Fx) == -1)
        {
            // Nobody will hold the theme: it goes with whatever the channel still played.
            Channel->Stop(Theme);
            CleanThemeChannelList();
            return nullptr;
        }
    return Theme;
}

void CThemeManager::StopTheme(CTheme* Theme)
{
    FSndToolLock Lock;
    CThemeChannel* Channel = FindThemeChannelByTheme(Theme);
    if (!Channel)
        return;
    Channel->Stop(Theme);
    // A channel left without themes goes at once; otherwise it stays for a later cleaning.
    if (Channel->CanDelete())
    {
        Remove(NodeOf(Channel));
        delete Channel;
    }
}

void CThemeManager::PauseTheme(CTheme* Theme)
{
    // Acts on the whole channel: its themes share one voice, so they pause together.
    FSndToolLock Lock;
    if (CThemeChannel* Channel = FindThemeChannelByTheme(Theme))
        Channel->Pause();
}

void CThemeManager::ResumeTheme(CTheme* Theme)
{
    FSndToolLock Lock;
    if (CThemeChannel* Channel = FindThemeChannelByTheme(Theme))
        Channel->Resume();
}

void CThemeManager::SynchroTheme()
{
    FSndToolLock Lock;
    for (FNode* Node = m_pHead; Node; Node = Node->pNext)
        Node->pChannel->SynchroTheme();
}

bool CThemeManager::IsThemePlaying(CTheme* Theme, const CWaveMarkerParams& Markers)
{
    FSndToolLock Lock;
    CThemeChannel* Channel = FindThemeChannelByTheme(Theme);
    // The answer is taken before the cleaning, which may delete this very channel. Owners polling
    // here are what gets finished channels freed.
    const bool Playing = Channel && Channel->IsThemePlaying(Theme, Markers);
    CleanThemeChannelList();
    return Playing;
}

bool CThemeManager::SetParam(CTheme* Theme, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    FSndToolLock Lock;
    CThemeChannel* Channel = FindThemeChannelByTheme(Theme);
    const bool Playing = Channel && Channel->SetParam(Theme, Param, Layers, Fx);
    CleanThemeChannelList();
    return Playing;
}

bool CThemeManager::GetWaveMarkerOccurenceList(CTheme* Theme, const CWaveMarkerParams& Markers)
{
    FSndToolLock Lock;
    CThemeChannel* Channel = FindThemeChannelByTheme(Theme);
    if (!Channel)
    {
        SND_fn_vDisplayErrorEx(0, "Theme channel not found.", 3);
        return false;
    }
    if (!Channel->GetWaveMarkerOccurenceList(Markers))
    {
        SND_fn_vDisplayErrorEx(0, "Failed to retrieve Wave Markers", 3);
        return false;
    }
    return true;
}

float CThemeManager::GetPosTheme(CTheme* Theme)
{
    FSndToolLock Lock;
    CThemeChannel* Channel = FindThemeChannelByTheme(Theme);
    return Channel ? Channel->GetPosTheme(Theme) : -1.0f;
}

// The voice passes back a bare channel address, so it is looked up in the live list, under the
// lock, before anything is called on it.
void CThemeManager::ImminentTransitionCallBack(void* Channel)
{
    FSndToolLock Lock;
    CThemeChannel* C = (CThemeChannel*)Channel;
    if (!g_pThemeManager || !g_pThemeManager->IsLive(C))
        return;
    C->SetImminent();
    C->TransitToNextPart();
}

void CThemeManager::EffectiveTransitionCallBack(void* Channel)
{
    FSndToolLock Lock;
    CThemeChannel* C = (CThemeChannel*)Channel;
    if (g_pThemeManager && g_pThemeManager->IsLive(C))
        C->EffectiveTransition();
}

/*-----------------------------------------------------------------------------
    The kind's entry points.
-----------------------------------------------------------------------------*/

intptr_t SND_fn_lPlayTheme(int32_t channel_id, const _tduRefRes& Res, _SoundParam* Param, int32_t A, int32_t B, const HURALFXCHAININFO& Fx)
{
    if (!g_pThemeManager || Res.IsNull() || Res->eType != SND_RES_THEME || !Param)
        return -1;
    const _tdstTypeThemeMem* T = SND_fn_pstThemeOf(Res.Get());
    // Every record must be loaded, even one repeated zero times. A resource without a part array
    // fails here too.
    bool AllLoaded = T->pParts != nullptr;
    for (uint32_t P = 0; AllLoaded && P < T->part_count; P++)
        AllLoaded = IsLoaded(T->pParts[P].oRes);
    if (!AllLoaded || (T->pOutro && !IsLoaded(T->pOutro->oRes)))
    {
        SND_fn_vDisplayErrorEx(8, "One or more parts of Theme is not loaded.", 3);
        return -1;
    }
    CTheme* Theme = g_pThemeManager->PlayTheme(channel_id, Res, Param, A, B, Fx);
    return Theme ? (intptr_t)Theme : -1;
}

bool SND_fn_bSetParamTheme(void* Theme, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    return g_pThemeManager && g_pThemeManager->SetParam((CTheme*)Theme, Param, Layers, Fx);
}

bool SND_fn_bTestIsPlayingTheme(void* Theme, const CWaveMarkerParams& Markers)
{
    return g_pThemeManager && g_pThemeManager->IsThemePlaying((CTheme*)Theme, Markers);
}

void SND_fn_vGetWaveMarkerOccurenceListTheme(void* Theme, const CWaveMarkerParams& Markers)
{
    if (g_pThemeManager)
        g_pThemeManager->GetWaveMarkerOccurenceList((CTheme*)Theme, Markers);
}

void SND_fn_vStopTheme(void* Theme)
{
    if (g_pThemeManager)
        g_pThemeManager->StopTheme((CTheme*)Theme);
}

void SND_fn_vPauseTheme(void* Theme)
{
    if (g_pThemeManager)
        g_pThemeManager->PauseTheme((CTheme*)Theme);
}

void SND_fn_vResumeTheme(void* Theme)
{
    if (g_pThemeManager)
        g_pThemeManager->ResumeTheme((CTheme*)Theme);
}

float SND_fn_fGetPosTheme(void* Theme) { return g_pThemeManager ? g_pThemeManager->GetPosTheme((CTheme*)Theme) : -1.0f; }

void SND_fn_vInitTheme()
{
    // A repeated init keeps the existing manager and its channels, and just sets the callbacks
    // again.
    if (!g_pThemeManager)
        g_pThemeManager = new CThemeManager();
    SND_fn_vSetImminentCallbackTransitionSnd(&CThemeManager::ImminentTransitionCallBack);
    SND_fn_vSetEffectiveCallbackTransitionSnd(&CThemeManager::EffectiveTransitionCallBack);
}

void SND_fn_vDesInitTheme()
{
    // The callbacks stay registered, so the pointer is cleared under the lock they also take; a
    // late one then finds null and returns.
    FSndToolLock Lock;
    delete g_pThemeManager;
    g_pThemeManager = nullptr;
}

void SND_fn_vSynchroTheme()
{
    if (g_pThemeManager)
        g_pThemeManager->SynchroTheme();
}
