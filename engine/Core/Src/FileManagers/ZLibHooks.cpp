/*=============================================================================
    ZLibHooks.cpp: zlib's allocation functions, routed to GMalloc.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerHost.h"

#include <zlib.h>

// Compresses and expands whole buffers in a single zlib call, with zlib's working memory taken
// from GMalloc. Each call sets up its own stream on the stack, installs ZAlloc and ZFree before
// the init call, so that even the first state block comes from GMalloc, and ends the stream before
// returning. A failed allocation is reported and passed on as null, which zlib turns into an error
// code.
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

namespace
{
    voidpf ZAlloc(voidpf, uInt Items, uInt Size) { return ZLibCalloc(Items, Size); }
    void   ZFree(voidpf, voidpf Block)           { ZLibFree(Block); }
}

UBOOL ZLibCompress(const BYTE* In, INT InLength, BYTE* Out, INT OutCapacity, INT& OutLength)
{
    OutLength = 0;
    if (InLength < 0 || OutCapacity < 0)
        return 0;
    z_stream Stream{};
    Stream.zalloc = ZAlloc;
    Stream.zfree = ZFree;
    if (deflateInit(&Stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return 0;
    Stream.next_in = const_cast<Bytef*>(In);
    Stream.avail_in = (uInt)InLength;
    Stream.next_out = Out;
    Stream.avail_out = (uInt)OutCapacity;
    // Z_FINISH ends the stream in this one call if Out has room. Otherwise the result is 0 and
    // OutLength counts only the part written, so test the result first.
    const int Result = deflate(&Stream, Z_FINISH);
    OutLength = (INT)Stream.total_out;
    deflateEnd(&Stream);
    return Result == Z_STREAM_END;
}

INT ZLibUncompress(const BYTE* In, INT InLength, BYTE* Out, INT OutCapacity)
{
    if (InLength < 0 || OutCapacity < 0)
        return -1;
    z_stream Stream{};
    Stream.zalloc = ZAlloc;
    Stream.zfree = ZFree;
    if (inflateInit(&Stream) != Z_OK)
        return -1;
    Stream.next_in = const_cast<Bytef*>(In);
    Stream.avail_in = (uInt)InLength;
    Stream.next_out = Out;
    Stream.avail_out = (uInt)OutCapacity;
    const int Result = inflate(&Stream, Z_FINISH);
    // Truncated input, damaged data and a too small Out all give -1; 0 is a valid length for an
    // empty payload.
    const INT Length = Result == Z_STREAM_END ? (INT)Stream.total_out : -1;
    inflateEnd(&Stream);
    return Length;
}
