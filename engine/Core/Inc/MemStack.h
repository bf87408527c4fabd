/*=============================================================================
    MemStack.h: the mark-and-release memory stack for temporary memory, and
    the memory-counting visitor.

    FMemStack: take an FMemMark, allocate any number of blocks by bumping a
    pointer, then Pop the mark to release everything allocated since. Memory
    comes in chunks from GMalloc; released chunks go to one list shared by
    all stacks and are reused before new ones are allocated, so steady-state
    frame work never reaches GMalloc.

    Rules for callers:
    - Marks are popped in the reverse order of their creation.
    - Memory from a stack is not cleared and nothing is constructed or
      destroyed in it.
    - Stacks and the shared list are not locked: main thread only.
    - A chunk that cannot be allocated is a fatal error (after the
      allocator's failure report): stack users never check for null.
    - A chunk's header is sizeof(FTaggedMemory) (16 bytes here); a chunk of
      DefaultChunkSize bytes holds DefaultChunkSize - 16 bytes of data.

    FCountMem adds up the footprint of objects: CountMem operations report
    bytes, bits and unused array capacity to it, object by object, and it
    rounds each object's total up to 4 bytes.
=============================================================================*/
#pragma once

#include "CoreTypes.h"

// Default alignment of stack allocations: what the host heap guarantees.
enum { MEM_STACK_DEFAULT_ALIGN = 16 };

class FMemStack
{
public:
    struct FTaggedMemory
    {
        FTaggedMemory* Next;
        DWORD          DataSize;

        BYTE* Data() { return (BYTE*)(this + 1); }     // the usable bytes follow the header
    };
    static_assert(sizeof(FTaggedMemory) % 16 == 0, "chunk data stays 16-aligned");

    BYTE*          Top = nullptr;
    BYTE*          End = nullptr;
    DWORD          DefaultChunkSize = 0;
    FTaggedMemory* TopChunk = nullptr;

    // Released chunks of all stacks, most recently released first.
    static FTaggedMemory* UnusedChunks;

    void Init(INT InDefaultChunkSize);
    void Exit();
    void ReleaseUnusedChunk();
    void FreeChunks(FTaggedMemory* NewTopChunk);
    BYTE* AllocateNewChunk(size_t MinSize);

    // AllocSize bytes aligned to Align (a power of two).
    BYTE* PushBytes(size_t AllocSize, size_t Align)
    {
        BYTE* Result = (BYTE*)(((PTRINT)Top + Align - 1) & ~(PTRINT)(Align - 1));
        if (!Top || (PTRINT)Result > (PTRINT)End || AllocSize > (PTRINT)End - (PTRINT)Result)
            return PushInNewChunk(AllocSize, Align);
        Top = Result + AllocSize;
        return Result;
    }

private:
    BYTE* PushInNewChunk(size_t AllocSize, size_t Align);
};

// General temporary memory, set up by appInit.
extern FMemStack GMem;

// Count elements of Size bytes from a stack; nothing is constructed.
void* operator new(size_t Size, FMemStack& Mem, INT Count = 1, INT Align = MEM_STACK_DEFAULT_ALIGN);
void* operator new[](size_t Size, FMemStack& Mem, INT Count = 1, INT Align = MEM_STACK_DEFAULT_ALIGN);
// Only reached when a constructor throws: stack memory goes with its mark.
inline void operator delete(void*, FMemStack&, INT, INT) noexcept {}
inline void operator delete[](void*, FMemStack&, INT, INT) noexcept {}

class FMemMark
{
public:
    explicit FMemMark(FMemStack& InMem)
        : Mem(&InMem), Top(InMem.Top), SavedChunk(InMem.TopChunk)
    {}

    // Returns the stack to where it was when the mark was taken.
    void Pop()
    {
        if (Mem->TopChunk != SavedChunk)
            Mem->FreeChunks(SavedChunk);
        Mem->Top = Top;
    }

private:
    FMemStack*                Mem;
    BYTE*                     Top;
    FMemStack::FTaggedMemory* SavedChunk;
};

/*-----------------------------------------------------------------------------
    FCountMem.
-----------------------------------------------------------------------------*/

class FCountMem
{
public:
    DWORD       iTotalSize;
    DWORD       iObjectSize;
    DWORD       iObjectFArrayLostMemory;
    QWORD       iCurrentSizeInBits;         // wide: one large array must not wrap it
    DWORD       iTotalFArrayLostMemory;
    UObject*    pCurrentObject;
    const char* szCategory;
    INT         iLevel;
    INT         iObjectLevel;

    FCountMem() { FCountMem::Reset(); }

    virtual ~FCountMem() {}
    virtual void        Reset();
    virtual void        BeginUObject(UObject* Object, const char* Category);
    virtual void        EndUObject(bool);
    virtual void        Add(size_t Bytes);
    virtual void        AddInBits(size_t Bits);
    virtual void        AddFArrayLostMemory(size_t Bytes);
    virtual void        AddPointerRef(void* Pointer, const char* Name) {}
    virtual UObject*    GetCurrentObject()                { return pCurrentObject; }
    virtual DWORD       GetObjectSize();
    virtual DWORD       GetObjectFArrayLostMemorySize()   { return iObjectFArrayLostMemory; }
    virtual INT         GetObjectLevel()                  { return iObjectLevel; }
    virtual const char* GetObjectCategory()               { return szCategory; }
    virtual DWORD       GetTotalSize();
    virtual DWORD       GetFArrayLostMemoryTotalSize();
    virtual void        Align();
};
