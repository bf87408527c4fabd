/*=============================================================================
    TuffaMemory.h: the UI engine's memory entry points, containers and pools.

    Every allocation of the UI engine goes through tuffa::Malloc and every
    release through tuffa::Free. Both call hooks that the host may replace;
    by default they go to the Core's GMalloc under the tag "Tuffa".

    Containers are the standard ones over Allocator, so their storage comes
    from the same hooks. Pooled classes (TUFFA_POOLED_CLASS) take their
    storage from their class pool while it is on and from the UI heap
    otherwise; release goes back to whichever holds the address. A pool
    that is on but full serves from the heap: the loader's counts size the
    pools, but a count that lies must never overrun a block.

    Nothing here is locked: the UI engine runs on the game thread only.
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace tuffa
{

// ----------------------------------------------------------------------------
// Memory entry points.
// ----------------------------------------------------------------------------
using MallocHook = void* (*)(size_t size, const char* tag);
using FreeHook = void (*)(void* block);

void* Malloc(size_t size, const char* tag);
void Free(void* block);

// Installs the host's hooks; a null hook restores the default over GMalloc.
void SetMemoryHooks(MallocHook malloc, FreeHook free);

// The default hooks: GMalloc under the tag ("Tuffa" when null), reporting a failure.
void* DefaultMalloc(size_t size, const char* tag);
void DefaultFree(void* block);

struct MemoryTagging
{
    static constexpr int NB_TAGS = 11;
    static const char* const g_tags[NB_TAGS];   // every entry null: the host's default tag
};

// Gives a class operator new/delete over the UI heap. A failed allocation
// makes the new-expression answer null without constructing anything.
#define TUFFA_HEAP_OPERATORS                                                      \
public:                                                                           \
    static void* operator new(size_t size) noexcept { return ::tuffa::Malloc(size, nullptr); } \
    static void operator delete(void* block) noexcept { ::tuffa::Free(block); }   \
    static void* operator new(size_t, void* where) noexcept { return where; }     \
    static void operator delete(void*, void*) noexcept {}

// ----------------------------------------------------------------------------
// Allocator and containers.
// ----------------------------------------------------------------------------
template <class T, int N = 0>
class Allocator
{
public:
    using value_type = T;
    template <class U> struct rebind { using other = Allocator<U, N>; };

    Allocator() noexcept = default;
    template <class U> Allocator(const Allocator<U, N>&) noexcept {}

    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        void* block = ::tuffa::Malloc(n * sizeof(T), MemoryTagging::g_tags[N]);
        if (!block)
            throw std::bad_alloc();     // the standard containers cannot take a null block
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { ::tuffa::Free(block); }

    template <class U> bool operator==(const Allocator<U, N>&) const noexcept { return true; }
    template <class U> bool operator!=(const Allocator<U, N>&) const noexcept { return false; }
};

template <class T> using Vector = std::vector<T, Allocator<T, 0>>;
template <class T> using List = std::list<T, Allocator<T, 0>>;
template <class K, class V> using Map = std::map<K, V, std::less<K>, Allocator<std::pair<const K, V>, 0>>;

// Names and file names are 8-bit; everything displayed is 16-bit.
using string = std::basic_string<char, std::char_traits<char>, Allocator<char, 0>>;
using ustring = std::basic_string<char16_t, std::char_traits<char16_t>, Allocator<char16_t, 0>>;

// ----------------------------------------------------------------------------
// Per-class object pools.
// ----------------------------------------------------------------------------
class MemoryPoolImpl
{
public:
    struct Chunk
    {
        uint8_t* m_start;       // the block
        uint8_t* m_nextFree;    // handed out front to back, never reused
        uint32_t m_nbLive;
        uint32_t m_capacity;    // in objects
    };

    constexpr explicit MemoryPoolImpl(uint32_t typeSize)
        : m_chunks(nullptr), m_isEnabled(false), m_typeSize(typeSize) {}

    void AllocateChunk(uint32_t count, const char* tag);
    void AllocateChunkVector();
    // The next slot of the last block; null when there is none or it is full.
    void* AllocateObject();
    void FreeObject(void* object);
    bool ContainsObject(const void* object) const;
    // Gives back blocks no object lives in: a count larger than what was
    // read, or a load that stopped early, must not keep memory for ever.
    void ReleaseEmptyChunks();

    bool IsEnabled() const { return m_isEnabled; }
    void Enable(bool enabled) { m_isEnabled = enabled; }
    uint32_t GetTypeSize() const { return m_typeSize; }
    size_t GetNbChunks() const { return m_chunks ? m_chunks->size() : 0; }

    Vector<Chunk>* m_chunks;
    bool m_isEnabled;
    uint32_t m_typeSize;
};

template <class T>
class MemoryPool : public MemoryPoolImpl
{
public:
    constexpr MemoryPool() : MemoryPoolImpl(uint32_t(sizeof(T))) {}
};

// The allocation protocol of pooled classes.
void* PoolAllocate(MemoryPoolImpl& pool, size_t size) noexcept;
void PoolRelease(MemoryPoolImpl& pool, void* block) noexcept;

#define TUFFA_POOLED_CLASS(Class)                                                 \
public:                                                                           \
    static ::tuffa::MemoryPool<Class> ms_pool;                                    \
    static void* operator new(size_t size) noexcept { return ::tuffa::PoolAllocate(ms_pool, size); } \
    static void operator delete(void* block) noexcept { ::tuffa::PoolRelease(ms_pool, block); } \
    static void* operator new(size_t, void* where) noexcept { return where; }     \
    static void operator delete(void*, void*) noexcept {}

#define TUFFA_DEFINE_POOL(Class) ::tuffa::MemoryPool<Class> Class::ms_pool;

// A vector whose header object comes from its class pool: a package holds
// thousands of keyframe and action lists.
template <class T>
class PooledVector : public Vector<T>
{
public:
    using Vector<T>::Vector;
    static inline MemoryPool<PooledVector> ms_pool{};
    static void* operator new(size_t size) noexcept { return PoolAllocate(ms_pool, size); }
    static void operator delete(void* block) noexcept { PoolRelease(ms_pool, block); }
};

// ----------------------------------------------------------------------------
// Singletons: constructing a T does not set the pointer; its owner does.
// ----------------------------------------------------------------------------
template <class T>
class Singleton
{
public:
    static inline T* ms_singleton = nullptr;
};

} // namespace tuffa
