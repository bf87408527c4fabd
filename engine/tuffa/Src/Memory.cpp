/*=============================================================================
    Memory.cpp: the UI engine's allocation hooks and its class pools of
    fixed-size objects.
=============================================================================*/
#include "TuffaPrivate.h"
#include "Core.h"

namespace tuffa
{

const char* const MemoryTagging::g_tags[MemoryTagging::NB_TAGS] = {};

void* DefaultMalloc(size_t size, const char* tag)
{
    const char* name = tag ? tag : "Tuffa";
    void* block = GMalloc->Malloc(size, name, nullptr);
    if (!block)
        appMallocFailureMessage(size, name, "Malloc");
    return block;
}

void DefaultFree(void* block)
{
    GMalloc->Free(block);
}

static MallocHook GMallocHook = DefaultMalloc;
static FreeHook GFreeHook = DefaultFree;

void SetMemoryHooks(MallocHook malloc, FreeHook free)
{
    GMallocHook = malloc ? malloc : DefaultMalloc;
    GFreeHook = free ? free : DefaultFree;
}

void* Malloc(size_t size, const char* tag)
{
    return GMallocHook(size, tag);
}

void Free(void* block)
{
    if (block)
        GFreeHook(block);
}

// ----------------------------------------------------------------------------
// Pools.
// ----------------------------------------------------------------------------
void MemoryPoolImpl::AllocateChunkVector()
{
    if (m_chunks)
        return;
    void* storage = Malloc(sizeof(Vector<Chunk>), nullptr);
    if (storage)
        m_chunks = new (storage) Vector<Chunk>();
}

void MemoryPoolImpl::AllocateChunk(uint32_t count, const char* tag)
{
    AllocateChunkVector();
    if (count == 0 || !m_chunks)
        return;
    const uint64_t bytes = uint64_t(count) * m_typeSize;
    if (bytes > SIZE_MAX)
        return;
    uint8_t* block = static_cast<uint8_t*>(Malloc(size_t(bytes), tag));
    if (block)
        m_chunks->push_back(Chunk{block, block, 0, count});
    m_isEnabled = true;     // a block that could not be had leaves objects to the heap
}

void* MemoryPoolImpl::AllocateObject()
{
    if (!m_chunks || m_chunks->empty())
        return nullptr;
    Chunk& chunk = m_chunks->back();
    const uint64_t used = uint64_t(chunk.m_nextFree - chunk.m_start) / m_typeSize;
    if (used >= chunk.m_capacity)
        return nullptr;     // the counts were short: the heap serves the rest
    uint8_t* slot = chunk.m_nextFree;
    chunk.m_nextFree += m_typeSize;
    ++chunk.m_nbLive;
    return slot;
}

static bool ChunkHolds(const MemoryPoolImpl::Chunk& chunk, const void* object)
{
    const uint8_t* p = static_cast<const uint8_t*>(object);
    return chunk.m_start <= p && p < chunk.m_nextFree;
}

void MemoryPoolImpl::FreeObject(void* object)
{
    if (!object || !m_chunks)
        return;
    for (auto it = m_chunks->begin(); it != m_chunks->end(); ++it)
    {
        if (!ChunkHolds(*it, object))
            continue;
        // A block the pool may still hand out from stays until the pool is switched off
        // (a temporary object freed mid-load must not take its block with it).
        const bool canStillServe = m_isEnabled && &*it == &m_chunks->back() &&
                                   uint64_t(it->m_nextFree - it->m_start) < uint64_t(it->m_capacity) * m_typeSize;
        if (--it->m_nbLive == 0 && !canStillServe)
        {
            Free(it->m_start);
            m_chunks->erase(it);
        }
        break;
    }
    if (m_chunks->empty())
    {
        m_chunks->~Vector<Chunk>();
        Free(m_chunks);
        m_chunks = nullptr;
    }
}

void MemoryPoolImpl::ReleaseEmptyChunks()
{
    if (!m_chunks)
        return;
    for (size_t i = m_chunks->size(); i-- > 0;)
        if ((*m_chunks)[i].m_nbLive == 0)
        {
            Free((*m_chunks)[i].m_start);
            m_chunks->erase(m_chunks->begin() + ptrdiff_t(i));
        }
    if (m_chunks->empty())
    {
        m_chunks->~Vector<Chunk>();
        Free(m_chunks);
        m_chunks = nullptr;
    }
}

bool MemoryPoolImpl::ContainsObject(const void* object) const
{
    if (!m_chunks)
        return false;
    for (const Chunk& chunk : *m_chunks)
        if (ChunkHolds(chunk, object))
            return true;
    return false;
}

void* PoolAllocate(MemoryPoolImpl& pool, size_t size) noexcept
{
    // A subclass larger than the pool's class never takes a slot.
    if (pool.IsEnabled() && size <= pool.GetTypeSize())
        if (void* slot = pool.AllocateObject())
            return slot;
    return Malloc(size, nullptr);
}

void PoolRelease(MemoryPoolImpl& pool, void* block) noexcept
{
    if (pool.ContainsObject(block))
        pool.FreeObject(block);
    else
        Free(block);
}

} // namespace tuffa
