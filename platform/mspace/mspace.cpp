// Two-level segregated-fit memory spaces; the design is described in mspace.h.
#include "mspace.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Every block starts with this header. The payload follows it, so payloads
// keep the header's 16-byte alignment. A free block keeps its list links in
// the first 16 bytes of its payload, which is why no payload is smaller.
struct FBlock
{
    FBlock* PrevPhys;   // the block just below; valid only while that block is free
    size_t  SizeFlags;  // payload bytes | the two flags below
    FBlock* NextFree;   // free blocks only
    FBlock* PrevFree;   // free blocks only
};

constexpr size_t kAlign      = 16;
constexpr size_t kFlagFree   = 1;
constexpr size_t kFlagPrevFree = 2;
constexpr size_t kFlagMask   = kFlagFree | kFlagPrevFree;
constexpr size_t kHeader     = 2 * sizeof(void*);
constexpr size_t kMinPayload = 2 * sizeof(void*);
constexpr size_t kMinBlock   = kHeader + kMinPayload;

// Second level: 16 steps per power of two. Sizes below 256 (16 steps of 16
// bytes) share one linear first-level row.
constexpr unsigned kSlLog2   = 4;
constexpr unsigned kSlCount  = 1u << kSlLog2;
constexpr unsigned kFlShift  = kSlLog2 + 4;
constexpr size_t   kSmallBlock = size_t(1) << kFlShift;
// Payloads stay below 2^39 bytes, which bounds the first level to 33 rows.
constexpr unsigned kFlMaxLog2 = 39;
constexpr unsigned kFlCount  = kFlMaxLog2 - kFlShift + 2;
constexpr size_t   kMaxPayload = (size_t(1) << kFlMaxLog2) - kAlign;
constexpr uint64_t kMagic    = 0x4D53504143452121ull;

static_assert(sizeof(FBlock) == kHeader + kMinPayload, "free links fill the minimum payload");
static_assert(kHeader % kAlign == 0, "payloads keep the header's alignment");

struct FControl
{
    uint64_t Magic;
    char*    BlocksBegin;   // first block header
    FBlock*  Sentinel;      // zero-sized used block closing the range
    size_t   ArenaBytes;
    size_t   FreeBytes;     // free blocks, headers included
    size_t   FreeCount;
    size_t   PeakUsed;
    uint64_t FlBitmap;
    uint32_t SlBitmap[kFlCount];
    FBlock*  Heads[kFlCount][kSlCount];
};

inline size_t AlignUp(size_t Value, size_t Align) { return (Value + Align - 1) & ~(Align - 1); }
inline unsigned HighBit(size_t Value) { return 63u - (unsigned)__builtin_clzll(Value); }
inline unsigned LowBit(uint64_t Value) { return (unsigned)__builtin_ctzll(Value); }

inline size_t Size(const FBlock* B)   { return B->SizeFlags & ~kFlagMask; }
inline bool IsFree(const FBlock* B)   { return (B->SizeFlags & kFlagFree) != 0; }
inline bool IsPrevFree(const FBlock* B) { return (B->SizeFlags & kFlagPrevFree) != 0; }
inline void SetSize(FBlock* B, size_t S) { B->SizeFlags = S | (B->SizeFlags & kFlagMask); }
inline char* Payload(FBlock* B)       { return reinterpret_cast<char*>(B) + kHeader; }
inline FBlock* FromPayload(void* P)   { return reinterpret_cast<FBlock*>(static_cast<char*>(P) - kHeader); }
inline FBlock* NextPhys(FBlock* B)    { return reinterpret_cast<FBlock*>(Payload(B) + Size(B)); }

// Marks B free and tells its upper neighbour where it starts.
inline void MarkFree(FBlock* B)
{
    B->SizeFlags |= kFlagFree;
    FBlock* Next = NextPhys(B);
    Next->PrevPhys = B;
    Next->SizeFlags |= kFlagPrevFree;
}

inline void MarkUsed(FBlock* B)
{
    B->SizeFlags &= ~kFlagFree;
    NextPhys(B)->SizeFlags &= ~kFlagPrevFree;
}

// Size class that holds a block of exactly this payload.
inline void MappingInsert(size_t Bytes, unsigned& Fl, unsigned& Sl)
{
    if (Bytes < kSmallBlock)
    {
        Fl = 0;
        Sl = (unsigned)(Bytes / (kSmallBlock / kSlCount));
        return;
    }
    const unsigned High = HighBit(Bytes);
    Sl = (unsigned)(Bytes >> (High - kSlLog2)) ^ kSlCount;
    Fl = High - (kFlShift - 1);
}

// First size class whose every block holds this payload: round the request
// up to the next class boundary, so any block found there fits at once.
inline void MappingSearch(size_t Bytes, unsigned& Fl, unsigned& Sl)
{
    if (Bytes >= kSmallBlock)
        Bytes += (size_t(1) << (HighBit(Bytes) - kSlLog2)) - 1;
    MappingInsert(Bytes, Fl, Sl);
}

void InsertFree(FControl* C, FBlock* B)
{
    unsigned Fl, Sl;
    MappingInsert(Size(B), Fl, Sl);
    FBlock* Head = C->Heads[Fl][Sl];
    B->NextFree = Head;
    B->PrevFree = nullptr;
    if (Head)
        Head->PrevFree = B;
    C->Heads[Fl][Sl] = B;
    C->FlBitmap |= uint64_t(1) << Fl;
    C->SlBitmap[Fl] |= 1u << Sl;
    C->FreeBytes += kHeader + Size(B);
    C->FreeCount++;
}

void RemoveFree(FControl* C, FBlock* B)
{
    unsigned Fl, Sl;
    MappingInsert(Size(B), Fl, Sl);
    if (B->PrevFree)
        B->PrevFree->NextFree = B->NextFree;
    else
        C->Heads[Fl][Sl] = B->NextFree;
    if (B->NextFree)
        B->NextFree->PrevFree = B->PrevFree;
    if (!C->Heads[Fl][Sl])
    {
        C->SlBitmap[Fl] &= ~(1u << Sl);
        if (!C->SlBitmap[Fl])
            C->FlBitmap &= ~(uint64_t(1) << Fl);
    }
    C->FreeBytes -= kHeader + Size(B);
    C->FreeCount--;
}

// Takes a free block of at least Bytes payload out of the table, or null.
FBlock* TakeFitting(FControl* C, size_t Bytes)
{
    unsigned Fl, Sl;
    MappingSearch(Bytes, Fl, Sl);
    uint32_t SlMap = Fl < kFlCount ? C->SlBitmap[Fl] & (~0u << Sl) : 0;
    if (!SlMap)
    {
        const uint64_t FlMap = Fl + 1 < kFlCount ? C->FlBitmap & (~uint64_t(0) << (Fl + 1)) : 0;
        if (FlMap)
        {
            Fl = LowBit(FlMap);
            SlMap = C->SlBitmap[Fl];
        }
    }
    FBlock* B = SlMap ? C->Heads[Fl][LowBit(SlMap)] : nullptr;
    if (!B)
    {
        // Nothing in the classes that surely fit: the request's own class may
        // still hold a block big enough. Looking at its first block keeps this
        // O(1) and lets a nearly full space hand out its last large block.
        MappingInsert(Bytes, Fl, Sl);
        B = Fl < kFlCount ? C->Heads[Fl][Sl] : nullptr;
        if (!B || Size(B) < Bytes)
            return nullptr;
    }
    RemoveFree(C, B);
    return B;
}

// Cuts the part of B above Bytes into a block of its own when that part can
// stand as a block; returns it (not yet free nor listed), or null.
FBlock* SplitOff(FBlock* B, size_t Bytes)
{
    if (Size(B) < Bytes + kMinBlock)
        return nullptr;
    FBlock* Rest = reinterpret_cast<FBlock*>(Payload(B) + Bytes);
    Rest->SizeFlags = Size(B) - Bytes - kHeader;
    SetSize(B, Bytes);
    return Rest;
}

// Frees a block: merges it with whichever physical neighbours are free, then
// lists the result, so free blocks never touch.
void ReleaseBlock(FControl* C, FBlock* B)
{
    if (IsPrevFree(B))
    {
        FBlock* Prev = B->PrevPhys;
        RemoveFree(C, Prev);
        SetSize(Prev, Size(Prev) + kHeader + Size(B));
        B = Prev;
    }
    FBlock* Next = NextPhys(B);
    if (IsFree(Next))
    {
        RemoveFree(C, Next);
        SetSize(B, Size(B) + kHeader + Size(Next));
    }
    MarkFree(B);
    InsertFree(C, B);
}

// Shrinks a used block to Bytes, giving any tail that can stand alone back.
void TrimUsed(FControl* C, FBlock* B, size_t Bytes)
{
    FBlock* Rest = SplitOff(B, Bytes);
    if (!Rest)
        return;
    Rest->SizeFlags &= ~kFlagMask;        // its lower neighbour (B) is in use
    NextPhys(Rest)->SizeFlags &= ~kFlagPrevFree;
    ReleaseBlock(C, Rest);
}

inline size_t AdjustRequest(size_t Bytes)
{
    if (Bytes > kMaxPayload)
        return 0;
    const size_t Adjusted = AlignUp(Bytes, kAlign);
    return Adjusted < kMinPayload ? kMinPayload : Adjusted;
}

void NoteUse(FControl* C)
{
    const size_t Used = C->ArenaBytes - C->FreeBytes;
    if (Used > C->PeakUsed)
        C->PeakUsed = Used;
}

// Gives out B, just taken from the table, with Bytes of payload; the part
// above that can stand alone goes back free.
void* HandOut(FControl* C, FBlock* B, size_t Bytes)
{
    if (FBlock* Rest = SplitOff(B, Bytes))
    {
        Rest->SizeFlags &= ~kFlagMask;
        MarkFree(Rest);
        InsertFree(C, Rest);
    }
    MarkUsed(B);
    NoteUse(C);
    return Payload(B);
}

[[noreturn]] void Misuse(const char* What, const void* Ptr)
{
    std::fprintf(stderr, "mspace: %s (%p)\n", What, Ptr);
    std::fflush(stderr);
    std::abort();
}

FControl* Control(mspace Space)
{
    FControl* C = static_cast<FControl*>(Space);
    if (!C || C->Magic != kMagic)
        Misuse("not a live memory space", Space);
    return C;
}

// The block behind a pointer the caller hands back; anything that is not a
// live block of this space stops the program rather than corrupt the heap.
FBlock* CheckedBlock(FControl* C, void* Ptr)
{
    char* P = static_cast<char*>(Ptr);
    if (P < C->BlocksBegin + kHeader || P >= reinterpret_cast<char*>(C->Sentinel)
        || (reinterpret_cast<uintptr_t>(P) & (kAlign - 1)) != 0)
        Misuse("pointer outside the space", Ptr);
    FBlock* B = FromPayload(Ptr);
    if (IsFree(B) || NextPhys(B) > C->Sentinel)
        Misuse("pointer is not a live block", Ptr);
    return B;
}

} // namespace

mspace create_mspace_with_base(void* Base, size_t Capacity, int /*locked*/)
{
    if (!Base)
        return nullptr;
    const uintptr_t Start = AlignUp(reinterpret_cast<uintptr_t>(Base), kAlign);
    const uintptr_t End = (reinterpret_cast<uintptr_t>(Base) + Capacity) & ~(uintptr_t)(kAlign - 1);
    const uintptr_t BlocksBegin = Start + AlignUp(sizeof(FControl), kAlign);
    if (End < BlocksBegin || End - BlocksBegin < kMinBlock + kHeader)
        return nullptr;

    FControl* C = reinterpret_cast<FControl*>(Start);
    std::memset(C, 0, sizeof(FControl));
    C->BlocksBegin = reinterpret_cast<char*>(BlocksBegin);

    size_t FirstSize = End - BlocksBegin - 2 * kHeader;
    if (FirstSize > kMaxPayload)
        FirstSize = kMaxPayload;           // anything beyond stays untouched
    FBlock* First = reinterpret_cast<FBlock*>(BlocksBegin);
    First->PrevPhys = nullptr;
    First->SizeFlags = FirstSize;
    C->Sentinel = NextPhys(First);
    C->Sentinel->SizeFlags = 0;
    C->ArenaBytes = reinterpret_cast<char*>(C->Sentinel) + kHeader - C->BlocksBegin;

    MarkFree(First);
    InsertFree(C, First);
    C->PeakUsed = C->ArenaBytes - C->FreeBytes;
    C->Magic = kMagic;
    return C;
}

size_t destroy_mspace(mspace Space)
{
    FControl* C = Control(Space);
    C->Magic = 0;
    return C->ArenaBytes;
}

void* mspace_malloc(mspace Space, size_t Bytes)
{
    FControl* C = Control(Space);
    const size_t Adjusted = AdjustRequest(Bytes);
    if (!Adjusted)
        return nullptr;
    FBlock* B = TakeFitting(C, Adjusted);
    if (!B)
        return nullptr;
    return HandOut(C, B, Adjusted);
}

void* mspace_memalign(mspace Space, size_t Alignment, size_t Bytes)
{
    if (Alignment <= kAlign)
        return mspace_malloc(Space, Bytes);
    FControl* C = Control(Space);
    const size_t Adjusted = AdjustRequest(Bytes);
    if (!Adjusted || Alignment > kMaxPayload)
        return nullptr;
    if (Alignment & (Alignment - 1))
        Alignment = size_t(1) << (HighBit(Alignment) + 1);
    // Room for the request plus a leading gap that can stand as a free block.
    const size_t Search = AdjustRequest(Adjusted + Alignment + kMinBlock);
    if (!Search)
        return nullptr;
    FBlock* B = TakeFitting(C, Search);
    if (!B)
        return nullptr;

    const uintptr_t Raw = reinterpret_cast<uintptr_t>(Payload(B));
    uintptr_t Aligned = AlignUp(Raw, Alignment);
    if (Aligned != Raw && Aligned - Raw < kMinBlock)
        Aligned = AlignUp(Raw + kMinBlock, Alignment);
    const size_t Gap = Aligned - Raw;
    if (Gap)
    {
        // B's lower neighbour is in use (free blocks never touch), so the
        // gap becomes a free block on its own and B moves up.
        FBlock* Moved = reinterpret_cast<FBlock*>(Aligned - kHeader);
        Moved->SizeFlags = Size(B) - Gap;
        SetSize(B, Gap - kHeader);
        MarkFree(B);
        InsertFree(C, B);
        B = Moved;
    }
    return HandOut(C, B, Adjusted);
}

void* mspace_realloc(mspace Space, void* Ptr, size_t Bytes)
{
    if (!Ptr)
        return mspace_malloc(Space, Bytes);
    FControl* C = Control(Space);
    FBlock* B = CheckedBlock(C, Ptr);
    if (Bytes == 0)
    {
        mspace_free(Space, Ptr);
        return nullptr;
    }
    const size_t Adjusted = AdjustRequest(Bytes);
    if (!Adjusted)
        return nullptr;
    const size_t Current = Size(B);
    if (Adjusted <= Current)
    {
        TrimUsed(C, B, Adjusted);
        return Ptr;
    }
    // Grow in place into a free upper neighbour when together they suffice.
    FBlock* Next = NextPhys(B);
    if (IsFree(Next) && Current + kHeader + Size(Next) >= Adjusted)
    {
        RemoveFree(C, Next);
        SetSize(B, Current + kHeader + Size(Next));
        MarkUsed(B);
        TrimUsed(C, B, Adjusted);
        NoteUse(C);
        return Ptr;
    }
    void* Moved = mspace_malloc(Space, Bytes);
    if (!Moved)
        return nullptr;                    // the old block stays as it was
    std::memcpy(Moved, Ptr, Current);
    mspace_free(Space, Ptr);
    return Moved;
}

void mspace_free(mspace Space, void* Ptr)
{
    if (!Ptr)
        return;
    FControl* C = Control(Space);
    FBlock* B = CheckedBlock(C, Ptr);
    ReleaseBlock(C, B);
}

mspace_info mspace_mallinfo(mspace Space)
{
    const FControl* C = Control(Space);
    mspace_info Info = {};
    Info.arena = C->ArenaBytes;
    Info.ordblks = C->FreeCount;
    Info.usmblks = C->PeakUsed;
    Info.uordblks = C->ArenaBytes - C->FreeBytes;
    Info.fordblks = C->FreeBytes;
    if (IsPrevFree(C->Sentinel))
        Info.keepcost = kHeader + Size(C->Sentinel->PrevPhys);
    return Info;
}

size_t dlmalloc_usable_size(void* Ptr)
{
    if (!Ptr)
        return 0;
    const FBlock* B = FromPayload(Ptr);
    return IsFree(B) ? 0 : Size(B);
}
