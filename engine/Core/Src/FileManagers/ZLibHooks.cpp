/*=============================================================================
    ZLibHooks.cpp: zlib's allocation functions, routed to GMalloc.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerHost.h"

extern "C" void* ZLibCalloc(unsigned Items, unsigned Size)
{
    const size_t Bytes = (size_t)Items * Size;
    void* const Block = GMalloc->Malloc(Bytes, "Zlib", nullptr);
    if (!Block)
    {
        appMallocFailureMessage(Bytes, "Zlib", "Malloc");
        return nullptr;
    }
    appMemset(Block, 0, (INT)Bytes);
    return Block;
}

extern "C" void ZLibFree(void* Block)
{
    GMalloc->Free(Block);
}
