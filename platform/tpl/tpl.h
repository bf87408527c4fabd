/*=============================================================================
    tpl.h: the console's texture palette files, read into host records.

    A file stays in memory as it was read (big-endian, offsets from its
    start). TPLBind checks it against its length and fills host records
    whose pointers lead into those bytes; nothing is rewritten in place, so
    a file is never converted twice and a bad one is never used:
    - the version must be 0x0020AF30;
    - the descriptor count is at most TPL_MAX_DESCRIPTORS and the descriptor
      array, every texture and palette header and the start of every data
      block lie inside the file;
    - a texture's data holds GXGetTexBufferSize bytes for its size, format
      and levels (a palette's data is never read on this system, so only
      its start is checked);
    - a zero header offset means "absent".
    TPLBind answers 1 and fills Palette, or 0 and leaves it empty.
=============================================================================*/
#pragma once

#include <cstdint>

enum { TPL_VERSION = 0x0020AF30, TPL_MAX_DESCRIPTORS = 1024 };

struct TPLHeader
{
    uint16_t height;
    uint16_t width;
    uint32_t format;
    const uint8_t* data;
    uint32_t wrapS, wrapT, minFilter, magFilter;
    float    LODBias;
    uint8_t  edgeLODEnable, minLOD, maxLOD, unpacked;
};

struct TPLClutHeader
{
    uint16_t numEntries;
    uint8_t  unpacked;
    uint32_t format;
    const uint8_t* data;
};

struct TPLDescriptor
{
    TPLHeader*     textureHeader;      // null when absent
    TPLClutHeader* CLUTHeader;         // null when absent
};

// A texture is mipmapped when its levels span more than one: the levels
// then run from the first down to MaxLOD.
inline bool TPLHasMipmaps(uint8_t MinLOD, uint8_t MaxLOD) { return MinLOD != MaxLOD; }

// What the caller keeps for one file: the records and the bytes they point into.
struct TPLPalette
{
    uint32_t       versionNumber;
    uint32_t       numDescriptors;
    TPLDescriptor* descriptorArray;
};

// The bytes a file of NumDescriptors descriptors needs for its host records
// (TPLPalette, descriptors, texture and palette headers), 32-byte rounded.
uint32_t TPLRecordBytes(uint32_t NumDescriptors);
// The descriptor count the file claims, or 0 when the file is too short to say.
uint32_t TPLPeekDescriptorCount(const void* File, uint32_t Length);
// Fills the records at Records (TPLRecordBytes(count) bytes) from the file.
int32_t  TPLBind(const void* File, uint32_t Length, void* Records, uint32_t RecordBytes);
