/*=============================================================================
    SndResource.h: the stored description of a resource as the engine holds
    it after reading.

    The bank stores 108-byte big-endian records whose fields the resource
    kinds read by byte offset; the reader turns every 32-bit field into a
    native word, so the offsets of the stored form still name the fields.
=============================================================================*/
#pragma once

#include <cstdint>
#include <cstring>

enum _tdeTypeResource
{
    SND_RES_SAMPLE = 1,
    SND_RES_SEQUENCE = 2,
    SND_RES_SWITCH = 3,
    SND_RES_RANDOM = 4,
    SND_RES_THEME = 5,
    SND_RES_MULTITRACK = 6,
    SND_RES_MULTILAYER = 7,
    SND_RES_SILENCE = 8,
};

struct _tdstBlockResourceDisk
{
    enum { STORED_SIZE = 108 };
    uint32_t aulWord[STORED_SIZE / 4];

    uint32_t Word(uint32_t ByteOffset) const { return aulWord[ByteOffset / 4]; }
    float Float(uint32_t ByteOffset) const
    {
        float Value;
        memcpy(&Value, &aulWord[ByteOffset / 4], sizeof(Value));
        return Value;
    }
    uint32_t EditorId() const { return Word(0); }
    uint32_t Type() const { return Word(4); }
};

// Wave markers of a sample or multitrack: named times from the start of the
// resource, in increasing time. The loader builds the entries natively from
// the bank's table and owns them until the resource is unloaded.
struct _tdstWaveMarkerEntry
{
    const char* pszName;
    float fTime;
};
struct _tdstWaveMarkerList
{
    _tdstWaveMarkerEntry* pEntries;
    uint32_t ulCount;
};
