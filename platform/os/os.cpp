/*=============================================================================
    os.cpp: Linux implementation of the os stand-in's time, threads, mutexes
    and debug output.
=============================================================================*/
#include "os/os.h"
#include "os/os_test.h"
#include "os/os_alarm.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include <strings.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

// Under the thread sanitizer the mutexes tell it when they are taken and
// given back, so it sees the order in which threads nest them (and warns of
// two threads nesting two of them the other way round) besides the races.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define OS_MUTEX_PRE_LOCK(M) __tsan_mutex_pre_lock(M, 0)
#define OS_MUTEX_POST_LOCK(M) __tsan_mutex_post_lock(M, 0, 0)
#define OS_MUTEX_PRE_UNLOCK(M) __tsan_mutex_pre_unlock(M, 0)
#define OS_MUTEX_POST_UNLOCK(M) __tsan_mutex_post_unlock(M, 0)
#else
#define OS_MUTEX_PRE_LOCK(M)
#define OS_MUTEX_POST_LOCK(M)
#define OS_MUTEX_PRE_UNLOCK(M)
#define OS_MUTEX_POST_UNLOCK(M)
#endif

const uint32_t __OSBusClock = 243000000;

namespace
{
    std::atomic<OSCacheWriteHook> GCacheWriteHook{ nullptr };
}

void OSSetCacheWriteHook(OSCacheWriteHook Hook) { GCacheWriteHook.store(Hook); }

void DCFlushRange(void* Start, uint32_t Bytes)
{
    if (const OSCacheWriteHook Hook = GCacheWriteHook.load())
        Hook(Start, Bytes);
}

void DCStoreRange(void* Start, uint32_t Bytes) { DCFlushRange(Start, Bytes); }

/*-----------------------------------------------------------------------------
    Clock.
-----------------------------------------------------------------------------*/

// The process start, so the tick count begins near zero as after a power-on.
static const std::chrono::steady_clock::time_point GClockBase = std::chrono::steady_clock::now();

static OSTime RealTime()
{
    const auto Elapsed = std::chrono::steady_clock::now() - GClockBase;
    const __int128 Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Elapsed).count();
    return (OSTime)(Ns * OS_TIMER_CLOCK / 1000000000);
}

// The virtual clock of os_test.h: its reading and the step of every reading.
static std::atomic<bool>   GVirtualClock{false};
static std::atomic<OSTime> GVirtualNow{0};
static std::atomic<OSTime> GVirtualQuantum{0};

OSTime OSGetTime(void)
{
    if (!GVirtualClock.load(std::memory_order_acquire))
        return RealTime();
    return GVirtualNow.fetch_add(GVirtualQuantum.load(std::memory_order_relaxed), std::memory_order_acq_rel);
}

void OSTestSetVirtualClock(int bOn, int64_t QuantumTicks)
{
    GVirtualQuantum.store(QuantumTicks < 0 ? 0 : QuantumTicks);
    if (bOn && !GVirtualClock.load())
        GVirtualNow.store(RealTime());
    GVirtualClock.store(bOn != 0, std::memory_order_release);
}

void OSStandInChooseClock(void)
{
    const char* const Setting = std::getenv("ASHGROVE_CLOCK");
    if (Setting && strcasecmp(Setting, "virtual") == 0)
        OSTestSetVirtualClock(1, OS_TIMER_CLOCK / 1000000);
}

int32_t OSTestVirtualClockOn(void)
{
    return GVirtualClock.load() ? 1 : 0;
}

// Moves the virtual clock forward to Tick, never back.
static void AdvanceVirtualTo(OSTime Tick)
{
    OSTime Now = GVirtualNow.load();
    while (Now < Tick && !GVirtualNow.compare_exchange_weak(Now, Tick))
    {
    }
}

// Alarms falling due in the span run on this thread, each at its own tick.
void OSTestAdvanceClock(int64_t Ticks)
{
    const OSTime Target = GVirtualNow.load() + (Ticks < 0 ? 0 : Ticks);
    if (GVirtualClock.load())
        OSStandInRunDueAlarms(Target, AdvanceVirtualTo);
    AdvanceVirtualTo(Target);
}

OSTick OSGetTick(void)
{
    return (OSTick)OSGetTime();
}

/*-----------------------------------------------------------------------------
    Thread records.
-----------------------------------------------------------------------------*/

namespace
{
    // Records are never freed: a record outlives its thread so that a stale
    // pointer held as a key still points at a record, and ended threads give
    // theirs back for reuse.
    struct FRecordPool
    {
        std::mutex Lock;
        OSThread*  FreeList[64] = {};
        int        NumFree = 0;
        uint32_t   NextId = 1;

        OSThread* Take()
        {
            std::lock_guard<std::mutex> Guard(Lock);
            if (NumFree > 0)
                return FreeList[--NumFree];
            OSThread* Record = new OSThread{};
            Record->Id = NextId++;
            Record->Priority = 16;      // the console's default priority
            return Record;
        }
        void Give(OSThread* Record)
        {
            std::lock_guard<std::mutex> Guard(Lock);
            if (NumFree < (int)(sizeof(FreeList) / sizeof(FreeList[0])))
                FreeList[NumFree++] = Record;
        }
    };

    FRecordPool& RecordPool()
    {
        static FRecordPool* Pool = new FRecordPool;     // never destroyed: threads may end after exit starts
        return *Pool;
    }

    // The active list, in the order the threads took their records. Links
    // change under the lock and are stored atomically, so that a walk along
    // them from one thread (the crash monitor's) sees whole pointers.
    struct FActiveList
    {
        std::mutex          Lock;
        OSThread*           Tail = nullptr;
        std::set<OSThread*> Members;
    };

    FActiveList& ActiveList()
    {
        static FActiveList* List = new FActiveList;     // never destroyed: threads may end after exit starts
        return *List;
    }

    void StoreLink(OSThread*& Link, OSThread* To)
    {
        std::atomic_ref<OSThread*>(Link).store(To, std::memory_order_release);
    }

    void LinkActive(OSThread* Record)
    {
        FActiveList& L = ActiveList();
        std::lock_guard<std::mutex> Guard(L.Lock);
        if (!L.Members.insert(Record).second)
            return;
        StoreLink(Record->linkActive.next, nullptr);
        StoreLink(Record->linkActive.prev, L.Tail);
        if (L.Tail)
            StoreLink(L.Tail->linkActive.next, Record);
        L.Tail = Record;
    }

    // An unlinked record keeps its own links, so that a walk standing on it
    // when its thread ends still finds the others.
    void UnlinkActive(OSThread* Record)
    {
        FActiveList& L = ActiveList();
        std::lock_guard<std::mutex> Guard(L.Lock);
        if (!L.Members.erase(Record))
            return;
        OSThread* const Next = std::atomic_ref<OSThread*>(Record->linkActive.next).load();
        OSThread* const Prev = std::atomic_ref<OSThread*>(Record->linkActive.prev).load();
        if (Prev)
            StoreLink(Prev->linkActive.next, Next);
        if (Next)
            StoreLink(Next->linkActive.prev, Prev);
        if (L.Tail == Record)
            L.Tail = Prev;
    }

    struct FThreadRecordHolder
    {
        OSThread* Record = nullptr;
        bool      bPooled = true;       // false for a record the thread's creator owns
        ~FThreadRecordHolder()
        {
            if (!Record)
                return;
            UnlinkActive(Record);
            if (bPooled)
                RecordPool().Give(Record);
        }
    };

    thread_local FThreadRecordHolder GThisThread;
}

OSThread* OSGetCurrentThread(void)
{
    if (!GThisThread.Record)
    {
        GThisThread.Record = RecordPool().Take();
        LinkActive(GThisThread.Record);
    }
    return GThisThread.Record;
}

OSThread* OSStandInActiveLink(OSThread* Record, bool bNext)
{
    OSThread*& Field = bNext ? Record->linkActive.next : Record->linkActive.prev;
    return std::atomic_ref<OSThread*>(Field).load(std::memory_order_acquire);
}

int32_t OSStandInIsActive(OSThread* Record)
{
    FActiveList& L = ActiveList();
    std::lock_guard<std::mutex> Guard(L.Lock);
    return L.Members.count(Record) ? 1 : 0;
}

uint32_t OSStandInNewThreadId(void)
{
    std::lock_guard<std::mutex> Guard(RecordPool().Lock);
    return RecordPool().NextId++;
}

void OSStandInAdoptThreadRecord(OSThread* Record)
{
    GThisThread.Record = Record;
    GThisThread.bPooled = false;
    LinkActive(Record);
}

/*-----------------------------------------------------------------------------
    Mutexes.
-----------------------------------------------------------------------------*/

static void MisuseStop(const char* What)
{
    OSReport("OS misuse: %s\n", What);
    std::abort();
}

void OSInitMutex(OSMutex* Mutex)
{
    Mutex->Lock = 0;
    Mutex->Owner = nullptr;
    Mutex->Count = 0;
}

// The lock word's states. A thread that sleeps first sets the word to
// Contended, so the unlock that finds Contended is the only one that wakes.
enum : uint32_t
{
    MUTEX_Free      = 0,
    MUTEX_Held      = 1,
    MUTEX_Contended = 2,
};

// A waiter spins before it sleeps: the allocator's critical sections last a
// fraction of a microsecond, far less than a sleep and a wake-up, and even
// behind three other threads the wait stays within the spin (a few
// microseconds of pauses). It looks at the word less often as it waits, so
// the owner's release is not slowed by the waiters' reads.
static constexpr int MUTEX_SPIN_PAUSES = 512;
static constexpr int MUTEX_MAX_PAUSES_BETWEEN_LOOKS = 16;

static inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

static void FutexWait(uint32_t* Word, uint32_t Expected)
{
    syscall(SYS_futex, Word, FUTEX_WAIT_PRIVATE, Expected, nullptr, nullptr, 0);
}

static void FutexWakeOne(uint32_t* Word)
{
    syscall(SYS_futex, Word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// The slow path of OSLockMutex: the word was not free at the first try.
static void LockContended(uint32_t* LockWord)
{
    std::atomic_ref<uint32_t> Word(*LockWord);
    int Pauses = 1;
    for (int Spent = 0; Spent < MUTEX_SPIN_PAUSES; Spent += Pauses)
    {
        uint32_t Seen = Word.load(std::memory_order_relaxed);
        if (Seen == MUTEX_Free && Word.compare_exchange_weak(Seen, MUTEX_Held, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        for (int i = 0; i < Pauses; i++)
            CpuRelax();
        if (Pauses < MUTEX_MAX_PAUSES_BETWEEN_LOOKS)
            Pauses *= 2;
    }
    // Taken from here on the word stays Contended, as other sleepers may remain;
    // the cost is at most one needless wake-up.
    while (Word.exchange(MUTEX_Contended, std::memory_order_acquire) != MUTEX_Free)
        FutexWait(LockWord, MUTEX_Contended);
}

void OSLockMutex(OSMutex* Mutex)
{
    OSThread* const Self = OSGetCurrentThread();
    std::atomic_ref<OSThread*> Owner(Mutex->Owner);
    // Only the owner itself ever stores its own record here.
    if (Owner.load(std::memory_order_relaxed) == Self)
    {
        Mutex->Count++;
        return;
    }
    OS_MUTEX_PRE_LOCK(Mutex);
    std::atomic_ref<uint32_t> Word(Mutex->Lock);
    uint32_t Seen = MUTEX_Free;
    if (!Word.compare_exchange_strong(Seen, MUTEX_Held, std::memory_order_acquire, std::memory_order_relaxed))
        LockContended(&Mutex->Lock);
    Owner.store(Self, std::memory_order_relaxed);
    Mutex->Count = 1;
    OS_MUTEX_POST_LOCK(Mutex);
}

void OSUnlockMutex(OSMutex* Mutex)
{
    std::atomic_ref<OSThread*> Owner(Mutex->Owner);
    if (Owner.load(std::memory_order_relaxed) != OSGetCurrentThread())
        MisuseStop("OSUnlockMutex of a mutex the calling thread does not own");
    if (--Mutex->Count > 0)
        return;
    OS_MUTEX_PRE_UNLOCK(Mutex);
    Owner.store(nullptr, std::memory_order_relaxed);
    std::atomic_ref<uint32_t> Word(Mutex->Lock);
    const bool bSleepers = Word.exchange(MUTEX_Free, std::memory_order_release) == MUTEX_Contended;
    OS_MUTEX_POST_UNLOCK(Mutex);
    if (bSleepers)
        FutexWakeOne(&Mutex->Lock);
}

/*-----------------------------------------------------------------------------
    Debug.
-----------------------------------------------------------------------------*/

static std::atomic<OSReportHook> GReportHook{nullptr};

OSReportHook OSTestSetReportHook(OSReportHook Hook)
{
    return GReportHook.exchange(Hook);
}

void OSVReport(const char* Format, va_list Args)
{
    va_list Copy;
    va_copy(Copy, Args);
    char Small[1024];
    const int Len = std::vsnprintf(Small, sizeof(Small), Format, Copy);
    va_end(Copy);
    if (Len < 0)
        return;
    std::string Large;
    const char* Text = Small;
    if (Len >= (int)sizeof(Small))
    {
        Large.resize((size_t)Len + 1);
        std::vsnprintf(Large.data(), Large.size(), Format, Args);
        Text = Large.c_str();
    }
    if (OSReportHook Hook = GReportHook.load())
        Hook(Text);
    else
        std::fputs(Text, stderr);
}

void OSReport(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    OSVReport(Format, Args);
    va_end(Args);
}

int32_t DBIsDebuggerPresent(void)
{
    // A tracer's process id is non-zero while a debugger is attached.
    FILE* Status = std::fopen("/proc/self/status", "r");
    if (!Status)
        return 0;
    char Line[256];
    int32_t Present = 0;
    while (std::fgets(Line, sizeof(Line), Status))
    {
        if (std::strncmp(Line, "TracerPid:", 10) == 0)
        {
            Present = std::atoi(Line + 10) != 0;
            break;
        }
    }
    std::fclose(Status);
    return Present;
}

void DBDebugBreak(void)
{
    if (DBIsDebuggerPresent())
    {
        std::raise(SIGTRAP);
        return;
    }
    // A crash monitor that hooks illegal instructions takes the break as a
    // program error; without one, report and go on.
    struct sigaction Current;
    if (sigaction(SIGILL, nullptr, &Current) == 0 && (Current.sa_flags & SA_SIGINFO))
        __builtin_trap();
    OSReport("DBDebugBreak: no debugger attached\n");
}
