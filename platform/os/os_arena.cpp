// The console's arenas as mmap'd regions of their real sizes; see os_arena.h.
#include "os_arena.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

// Carves up two mmap'd memory regions with bump pointers: arena bounds that callers read and move,
// and heaps that hand out cells upwards from a start address. The state sits in one record, mapped
// on first use and guarded by one mutex. Heaps need a table, which OSInitAlloc places inside the
// caller's arena before OSCreateHeap can fill its slots. Tests push a fresh record over the
// current one and pop it to get the old one back.
volatile OSHeapHandle __OSCurrHeap = -1;

namespace {

constexpr uintptr_t kHeapAlign = 32;
constexpr uintptr_t kCellHeader = 32;   // an OS heap cell's header, as on the console

struct FHeapDesc
{
    char* Start;   // null: slot unused
    char* End;
    char* Next;    // first byte not yet handed out
};

// Everything that describes one console's memory, so tests can swap it.
struct FOsMemory
{
    char* Mem1;
    char* Mem2;
    char* ArenaLo;
    char* ArenaHi;
    char* Mem2Lo;
    char* Mem2Hi;
    // The table lies in arena memory, not on the host heap, so copying this record copies only the
    // pointer to it.
    FHeapDesc* Heaps;
    int NumHeaps;
    OSHeapHandle CurrHeap;
};

// Not recursive: the public functions take it, while Memory and FindHeap expect it held and must
// not lock it again.
std::mutex GArenaMutex;
FOsMemory GMemory;
bool GMapped = false;
std::vector<FOsMemory> GSaved;

// Both need Align to be a power of two, since Align - 1 serves as the bit mask. With 32, 33 rounds
// up to 64 and down to 32, and 32 stays 32.
inline uintptr_t RoundUp(uintptr_t Value, uintptr_t Align) { return (Value + Align - 1) & ~(Align - 1); }
inline uintptr_t RoundDown(uintptr_t Value, uintptr_t Align) { return Value & ~(Align - 1); }

char* MapRegion(size_t Bytes, const char* Name)
{
    // MAP_NORESERVE sets no swap aside for the full size; pages read as zero until written.
    void* P = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (P == MAP_FAILED)
    {
        std::fprintf(stderr, "OS: cannot map %s (%zu bytes)\n", Name, Bytes);
        std::abort();
    }
    return static_cast<char*>(P);
}

FOsMemory MapFresh()
{
    FOsMemory M = {};
    M.Mem1 = MapRegion(OS_MEM1_SIZE, "MEM1");
    M.Mem2 = MapRegion(OS_MEM2_SIZE, "MEM2");
    M.ArenaLo = M.Mem1;
    M.ArenaHi = M.Mem1 + OS_MEM1_SIZE;
    M.Mem2Lo = M.Mem2;
    M.Mem2Hi = M.Mem2 + OS_MEM2_SIZE;
    M.CurrHeap = -1;
    return M;
}

// The arenas come into being on first use, whoever asks first.
FOsMemory& Memory()
{
    if (!GMapped)
    {
        GMemory = MapFresh();
        GMapped = true;
        __OSCurrHeap = -1;
    }
    return GMemory;
}

FHeapDesc* FindHeap(OSHeapHandle Heap)
{
    FOsMemory& M = Memory();
    // A handle is a slot index. Before OSInitAlloc NumHeaps is 0, so every handle fails here and
    // the null table is never read.
    if (Heap < 0 || Heap >= M.NumHeaps || !M.Heaps[Heap].Start)
        return nullptr;
    return &M.Heaps[Heap];
}

} // namespace

void* OSGetArenaLo()                { std::lock_guard<std::mutex> L(GArenaMutex); return Memory().ArenaLo; }
void* OSGetArenaHi()                { std::lock_guard<std::mutex> L(GArenaMutex); return Memory().ArenaHi; }
void  OSSetArenaLo(void* NewLo)     { std::lock_guard<std::mutex> L(GArenaMutex); Memory().ArenaLo = static_cast<char*>(NewLo); }
void  OSSetArenaHi(void* NewHi)     { std::lock_guard<std::mutex> L(GArenaMutex); Memory().ArenaHi = static_cast<char*>(NewHi); }
void* OSGetMEM2ArenaLo()            { std::lock_guard<std::mutex> L(GArenaMutex); return Memory().Mem2Lo; }
void* OSGetMEM2ArenaHi()            { std::lock_guard<std::mutex> L(GArenaMutex); return Memory().Mem2Hi; }

const void* OSMemoryEndOf(const void* Address)
{
    std::lock_guard<std::mutex> L(GArenaMutex);
    // A query does not map the arenas, unlike the other calls that go through Memory.
    if (!GMapped)
        return nullptr;
    const auto EndIn = [Address](const char* Base, size_t Bytes) -> const void* {
        const uintptr_t A = (uintptr_t)Address, B = (uintptr_t)Base;
        // The subtraction runs only once A >= B, so it cannot wrap. The end is exclusive: the
        // address Base + Bytes is itself outside.
        return Base && A >= B && A - B < Bytes ? Base + Bytes : nullptr;
    };
    const auto EndOf = [&EndIn](const FOsMemory& M) -> const void* {
        const void* const End = EndIn(M.Mem1, OS_MEM1_SIZE);
        return End ? End : EndIn(M.Mem2, OS_MEM2_SIZE);
    };
    if (const void* End = EndOf(GMemory))
        return End;
    // Pushed records keep their regions mapped, so addresses in them still have an end.
    for (const FOsMemory& M : GSaved)
        if (const void* End = EndOf(M))
            return End;
    return nullptr;
}

void* OSAllocFromMEM2ArenaLo(uint32_t Size, uint32_t Align)
{
    std::lock_guard<std::mutex> L(GArenaMutex);
    FOsMemory& M = Memory();
    if (Align == 0 || (Align & (Align - 1)))
        return nullptr;
    const uintptr_t Start = RoundUp(reinterpret_cast<uintptr_t>(M.Mem2Lo), Align);
    // The new low bound is aligned too: with Mem2Lo at 0x1004, Size 10 and Align 32, the block
    // starts at 0x1020 and the bound moves to 0x1040.
    const uintptr_t NewLo = RoundUp(Start + Size, Align);
    if (NewLo > reinterpret_cast<uintptr_t>(M.Mem2Hi) || NewLo < Start)
        return nullptr;
    M.Mem2Lo = reinterpret_cast<char*>(NewLo);
    return reinterpret_cast<void*>(Start);
}

void* OSInitAlloc(void* ArenaStart, void* ArenaEnd, int MaxHeaps)
{
    std::lock_guard<std::mutex> L(GArenaMutex);
    FOsMemory& M = Memory();
    const uintptr_t Start = RoundUp(reinterpret_cast<uintptr_t>(ArenaStart), alignof(FHeapDesc));
    // A negative MaxHeaps counts as 0 here, as it would otherwise turn into a huge unsigned size
    // before the check below rejects it.
    const uintptr_t After = RoundUp(Start + sizeof(FHeapDesc) * (MaxHeaps > 0 ? MaxHeaps : 0), kHeapAlign);
    if (MaxHeaps <= 0 || After > reinterpret_cast<uintptr_t>(ArenaEnd))
        return nullptr;
    M.Heaps = reinterpret_cast<FHeapDesc*>(Start);
    M.NumHeaps = MaxHeaps;
    for (int i = 0; i < MaxHeaps; i++)
        M.Heaps[i] = FHeapDesc{};
    M.CurrHeap = -1;
    __OSCurrHeap = -1;
    // The caller gets the first aligned address past the table; heaps must start there or later,
    // or their cells overwrite the slots.
    return reinterpret_cast<void*>(After);
}

OSHeapHandle OSCreateHeap(void* Start, void* End)
{
    std::lock_guard<std::mutex> L(GArenaMutex);
    FOsMemory& M = Memory();
    const uintptr_t Lo = RoundUp(reinterpret_cast<uintptr_t>(Start), kHeapAlign);
    const uintptr_t Hi = RoundDown(reinterpret_cast<uintptr_t>(End), kHeapAlign);
    if (Hi <= Lo)
        return -1;
    for (int i = 0; i < M.NumHeaps; i++)
        if (!M.Heaps[i].Start)
        {
            M.Heaps[i] = FHeapDesc{ reinterpret_cast<char*>(Lo), reinterpret_cast<char*>(Hi), reinterpret_cast<char*>(Lo) };
            return i;
        }
    return -1;
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle Heap)
{
    std::lock_guard<std::mutex> L(GArenaMutex);
    FOsMemory& M = Memory();
    const OSHeapHandle Previous = M.CurrHeap;
    M.CurrHeap = Heap;
    __OSCurrHeap = Heap;
    return Previous;
}

void* OSAllocFromHeap(OSHeapHandle Heap, uint32_t Size)
{
    std::lock_guard<std::mutex> L(GArenaMutex);
    FHeapDesc* H = FindHeap(Heap);
    if (!H)
        return nullptr;
    const uintptr_t Cell = reinterpret_cast<uintptr_t>(H->Next);
    // Size 40 rounds to 64 and takes 96 bytes with the header; Size 0 still takes the 32 of the
    // header.
    const uintptr_t Need = kCellHeader + RoundUp(Size, kHeapAlign);
    // Compared with the space left rather than as an end address, so a large Size cannot wrap; an
    // exact fit succeeds.
    if (Need > reinterpret_cast<uintptr_t>(H->End) - Cell)
        return nullptr;
    H->Next += Need;
    *reinterpret_cast<uint32_t*>(Cell) = static_cast<uint32_t>(Need);
    return reinterpret_cast<void*>(Cell + kCellHeader);
}

void OSArenaPushForTest()
{
    std::lock_guard<std::mutex> L(GArenaMutex);
    FOsMemory& M = Memory();
    // The public variable can be set without OSSetCurrentHeap, so its present value is saved for
    // the pop to restore.
    M.CurrHeap = __OSCurrHeap;
    GSaved.push_back(M);
    GMemory = MapFresh();
    __OSCurrHeap = -1;
}

void OSArenaPopForTest()
{
    std::lock_guard<std::mutex> L(GArenaMutex);
    // Without a matching push nothing is unmapped, so the first record's regions stay.
    if (GSaved.empty())
        return;
    munmap(GMemory.Mem1, OS_MEM1_SIZE);
    munmap(GMemory.Mem2, OS_MEM2_SIZE);
    GMemory = GSaved.back();
    GSaved.pop_back();
    __OSCurrHeap = GMemory.CurrHeap;
}
