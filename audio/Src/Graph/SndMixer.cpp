/*=============================================================================
    SndMixer.cpp: the mixer tool.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndMixer.h"

// Mixes 16-bit children into one block. GetDataSample hands the request to the procedure
// SelectProcedure chose for the current child count; that procedure pulls each usable child
// through GetDataSampleFromChild, which folds the children's answers into one status, and sums
// what they delivered. Adding or removing a child must therefore be followed by SelectProcedure.
// The adder owns its list records and work blocks but not the child tools.
static int16_t Saturate(int32_t V) { return (int16_t)(V >= 32768 ? 32767 : V < -32768 ? -32768 : V); }

// Adds in 32 bits, then clamps: 30000 + 10000 becomes 32767 instead of wrapping to a negative
// sample.
void MixBuffers_16_16(int16_t* Dst, const int16_t* Src, uint32_t Bytes)
{
    for (uint32_t I = 0; I < Bytes / 2; ++I)
        Dst[I] = Saturate((int32_t)Dst[I] + Src[I]);
}

// Bytes measures the 16-bit source; the accumulator side spans twice that. No clamp is needed
// here, as tens of thousands of full-scale voices fit in 32 bits.
void MixBuffers_32_16(int32_t* dst32, const int16_t* Src, uint32_t Bytes)
{
    for (uint32_t I = 0; I < Bytes / 2; ++I)
        dst32[I] += Src[I];
}

void ConvertBuffer16to32(int32_t* dst32, const int16_t* Src, uint32_t Bytes)
{
    for (uint32_t I = 0; I < Bytes / 2; ++I)
        dst32[I] = Src[I];
}

// Bytes measures the 16-bit output. Clamping only after the full sum keeps voices that cancel:
// 30000 + 30000 - 30000 stays 30000, where clamping at each add would leave 2767.
void ConvertBuffer32to16(int16_t* Dst, const int32_t* src32, uint32_t Bytes)
{
    for (uint32_t I = 0; I < Bytes / 2; ++I)
        Dst[I] = Saturate(src32[I]);
}

TAdder::TAdder() : m_pfnProc(&TAdder::GetDataSample_OneChildProc) {}

// Frees the records only; the tools they point to belong to someone else.
TAdder::~TAdder()
{
    for (FChild* C = m_pFirst; C;)
    {
        FChild* Next = C->pNext;
        SND_fn_vFreeSnd(C);
        C = Next;
    }
    if (m_psScratch)
        SND_fn_vFreeSndAligned(m_psScratch, 4);
    if (m_plAccumulator)
        SND_fn_vFreeSndAligned(m_plAccumulator, 4);
}

int32_t Create_TAdder(TAdder** Out, const _SND_tdstToolFormat& Format)
{
    return CreateReadyTool<TAdder, TAdder>(Out, [&](TAdder& Adder) { return Adder.SetOutputFormat(Format); });
}

void Destroy_TAdder(TAdder** Out) { DestroyTool(Out); }

// The channel count and frame size (4 bytes for stereo) are cached only for an accepted format;
// every buffer size below derives from them.
bool TAdder::SetOutputFormat(const _SND_tdstToolFormat& Format)
{
    if (!CTool::SetOutputFormat(Format) || Format.ulBits != 16)
        return false;
    m_ulChannels = Format.ulChannels;
    m_ulBytesPerFrame = Format.ulChannels * 2;
    return true;
}

// Channel count is left out on purpose of the comparison: such a child is accepted and gets an id,
// but Usable keeps it out of the mix.
bool TAdder::IsInputFormatValid(const _SND_tdstToolFormat& F) const
{
    return F.ulKind == m_stOutputFormat.ulKind && F.ulBits == m_stOutputFormat.ulBits &&
           F.ulFrequency == m_stOutputFormat.ulFrequency;
}

// An empty list also selects the one-child procedure, though GetDataSample answers before reaching
// it.
void TAdder::SelectProcedure()
{
    m_pfnProc = m_ulCount <= 1 ? &TAdder::GetDataSample_OneChildProc
              : m_ulCount == 2 ? &TAdder::GetDataSample_TwoChildrenProc
                               : &TAdder::GetDataSample_ThreeAndMoreChildrenProc;
}

TAdder::FChild* TAdder::Find(int32_t Id) const
{
    for (FChild* C = m_pFirst; C; C = C->pNext)
        if (C->lId == Id)
            return C;
    return nullptr;
}

// Returns an id for ChangeChild and RemoveChild, or -1 on failure. Ids count up from 1 and are not
// reused after a removal, so an old id cannot hit a newer child.
int32_t TAdder::AddChild(CTool* Child)
{
    if (!Child || !IsInputFormatValid(Child->GetOutputFormat()))
        return -1;
    FChild* Record = (FChild*)SND_fn_pvMallocSnd(sizeof(FChild));
    if (!Record)
        return -1;
    *Record = { Child, m_lNextId++, Child->GetOutputFormat(), nullptr, m_pLast };
    (m_pLast ? m_pLast->pNext : m_pFirst) = Record;
    m_pLast = Record;
    ++m_ulCount;
    ++m_ulNbChild;
    SelectProcedure();
    return Record->lId;
}

// Swaps the tool in place, keeping id and list position. The stored format must be refreshed with
// it, because Usable judges by that copy.
bool TAdder::ChangeChild(CTool* Child, int32_t Id)
{
    FChild* Record = Find(Id);
    if (!Child || !Record || !IsInputFormatValid(Child->GetOutputFormat()))
        return false;
    Record->pTool = Child;
    Record->stFormat = Child->GetOutputFormat();
    SelectProcedure();
    return true;
}

// The neighbours, or the list ends where there is no neighbour, are relinked before the record is
// freed.
bool TAdder::RemoveChild(int32_t Id)
{
    FChild* Record = Find(Id);
    if (!Record)
        return false;
    (Record->pPrev ? Record->pPrev->pNext : m_pFirst) = Record->pNext;
    (Record->pNext ? Record->pNext->pPrev : m_pLast) = Record->pPrev;
    SND_fn_vFreeSnd(Record);
    --m_ulCount;
    --m_ulNbChild;
    SelectProcedure();
    return true;
}

int32_t TAdder::GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void*)
{
    // Tested before the state, so an empty mixer reports silence even when paused or finished.
    if (m_ulCount == 0)
    {
        *Count = Request->ulFrames;
        return C_SILENCE;
    }
    if (m_ulState == TOOL_FINISHED)
        return C_STOPPED;
    if (m_ulState == TOOL_PAUSED)
        return C_PAUSED;
    const int32_t Result = (this->*m_pfnProc)(Request, Count);
    // The procedures zero everything past the delivered frames, so the whole block is valid and
    // can be reported as full.
    if (Result == C_OK)
        *Count = Request->ulFrames;
    return Result;
}

// A child of another channel count is skipped, as is a failing one: one
// bad voice must not silence the whole mix.
bool TAdder::Usable(const FChild* Child) const { return Child->pTool && Child->stFormat.ulChannels == m_ulChannels; }

// Returns true when the child has nothing to mix: silence or an error. S starts at 1, meaning no
// answer yet. A child that ended sets 4 only over 1 or 2, and C_OK puts 0 over 4, so one ended
// child does not end a mix in which another still plays.
bool TAdder::GetDataSampleFromChild(FChild* Child, _SND_tdstToolBufferSample* Request, uint32_t* Count, int32_t* S)
{
    *Count = 0;
    const int32_t R = Child->pTool->GetDataSample(Request, Count, this);
    switch (R)
    {
    case C_OK: case C_PAUSED: if (*S != 5 && *S != -1) *S = 0; return false;
    case C_STOPPED: if (*S == 1) *S = 2; return false;
    case C_SILENCE: *S = 0; return true;
    case C_END_OF_STREAM: if (*S == 1 || *S == 2) *S = 4; return false;
    case C_IMMINENT_END_OF_STREAM: *S = 5; return false;
    case C_PARTIAL_DATA: if (*S == 1) *S = 6; return false;
    case C_END_OF_STREAM_SILENCE: if (*S == 1 || *S == 2) *S = 4; return true;
    case C_IMMINENT_END_OF_STREAM_SILENCE: *S = 5; return true;
    case C_ERROR: return true;
    default: return false;
    }
}

// Capacity only rises, so steady request sizes allocate once. A failure leaves block and capacity
// unchanged.
bool TAdder::Grow(void** Block, uint32_t* Capacity, uint32_t Bytes)
{
    if (Bytes <= *Capacity && *Block)
        return true;
    void* New = *Block ? SND_fn_pvReAllocSndAligned(*Block, Bytes, 4) : SND_fn_pvMallocSndAligned(Bytes, 4);
    if (!New)
        return false;
    *Block = New;
    *Capacity = Bytes;
    return true;
}

int32_t TAdder::GetDataSample_OneChildProc(_SND_tdstToolBufferSample* Request, uint32_t* Count)
{
    FChild* Child = m_pFirst;
    int32_t Status = 1;
    uint32_t Got = 0;
    // Silence is told by the return code with a full count; the caller's block is not cleared.
    if (!Child || !Usable(Child) || GetDataSampleFromChild(Child, Request, &Got, &Status))
    {
        *Count = Request->ulFrames;
        return C_SILENCE;
    }
    // A larger count would make the unsigned tail length below wrap to a huge value.
    if (Got > Request->ulFrames)
        Got = Request->ulFrames;
    memset(Request->psData + Got * m_ulChannels, 0, (Request->ulFrames - Got) * m_ulBytesPerFrame);
    *Count = Got;
    return Status;
}

int32_t TAdder::GetDataSample_TwoChildrenProc(_SND_tdstToolBufferSample* Request, uint32_t* Count)
{
    const uint32_t Frames = Request->ulFrames;
    // Allocated before any child is pulled, so a failure here costs no child its data.
    if (!Grow((void**)&m_psScratch, &m_ulScratchCapacity, Frames * m_ulBytesPerFrame))
        return C_ERROR;
    int32_t Status = 1;
    bool Delivered = false;
    *Count = 0;
    for (FChild* C = m_pFirst; C; C = C->pNext)
    {
        if (!Usable(C))
            continue;
        _SND_tdstToolBufferSample Scratch = { Frames, m_psScratch };
        uint32_t Got = 0;
        // The first child to deliver writes straight into the caller's block; only later ones need
        // the scratch block.
        if (GetDataSampleFromChild(C, Delivered ? &Scratch : Request, &Got, &Status) || Got == 0)
            continue;
        if (Got > Frames)
            Got = Frames;
        // Clearing the rest lets a longer second child be added over zeros. With 512 frames asked
        // and 200 then 300 delivered, 312 frames are cleared, 300 are mixed and Count is 300.
        if (!Delivered)
            memset(Request->psData + Got * m_ulChannels, 0, (Frames - Got) * m_ulBytesPerFrame);
        else
            MixBuffers_16_16(Request->psData, m_psScratch, Got * m_ulBytesPerFrame);
        Delivered = true;
        if (Got > *Count)
            *Count = Got;
    }
    if (!Delivered)
    {
        *Count = Frames;
        return C_SILENCE;
    }
    return Status;
}

int32_t TAdder::GetDataSample_ThreeAndMoreChildrenProc(_SND_tdstToolBufferSample* Request, uint32_t* Count)
{
    const uint32_t Frames = Request->ulFrames;
    // The accumulator holds 4 bytes per sample, hence twice the 16-bit size.
    if (!Grow((void**)&m_psScratch, &m_ulScratchCapacity, Frames * m_ulBytesPerFrame) ||
        !Grow((void**)&m_plAccumulator, &m_ulAccumulatorCapacity, Frames * m_ulBytesPerFrame * 2))
        return C_ERROR;
    int32_t Status = 1;
    bool Delivered = false;
    *Count = 0;
    for (FChild* C = m_pFirst; C; C = C->pNext)
    {
        if (!Usable(C))
            continue;
        _SND_tdstToolBufferSample Scratch = { Frames, m_psScratch };
        uint32_t Got = 0;
        if (GetDataSampleFromChild(C, &Scratch, &Got, &Status) || Got == 0)
            continue;
        if (Got > Frames)
            Got = Frames;
        // The first delivery overwrites the accumulator, still holding the previous call's sums,
        // and zeroes its tail.
        if (!Delivered)
        {
            ConvertBuffer16to32(m_plAccumulator, m_psScratch, Got * m_ulBytesPerFrame);
            memset(m_plAccumulator + Got * m_ulChannels, 0, (Frames - Got) * m_ulBytesPerFrame * 2);
        }
        else
            MixBuffers_32_16(m_plAccumulator, m_psScratch, Got * m_ulBytesPerFrame);
        Delivered = true;
        if (Got > *Count)
            *Count = Got;
    }
    // Reached when no child delivered a frame; the folded Status is dropped in favour of silence.
    if (!Delivered)
    {
        *Count = Frames;
        return C_SILENCE;
    }
    // Converts only up to the longest delivery, then clears the remainder of the caller's block.
    ConvertBuffer32to16(Request->psData, m_plAccumulator, *Count * m_ulBytesPerFrame);
    memset(Request->psData + *Count * m_ulChannels, 0, (Frames - *Count) * m_ulBytesPerFrame);
    return Status;
}
