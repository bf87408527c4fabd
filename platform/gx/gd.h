/*=============================================================================
    gd.h: the display-list writer (GD) and the one decoder of its command
    stream, shared by the GPU stand-in and tests.

    A list is a big-endian GPU command stream written byte by byte at the
    cursor of the current list object (__GDCurrentDL):
    - 0x00                         no-operation (the padding)
    - 0x08 reg value32             a command-processor register: 0x50 and 0x60
                                   the vertex description, 0xA0 + n an array's
                                   32-bit physical address, 0xB0 + n its stride
                                   (n = attribute - GX_VA_POS)
    - 0x10 (count-1)16 addr16 v32… transform-unit registers: 0x100A + c the
                                   ambient colour of channel c, 0x1020 the
                                   projection (six parameters and its type)
    - 0x61 reg value24             a pixel-pipeline register (TEV and modes)
    - primitive | format, count16, vertices   a draw command
    Writing never passes the list's end: a write that does not fit is not
    made and marks the list overflowed, so its owner abandons it.
=============================================================================*/
#pragma once

#include <cstdint>

#include "gx/gx.h"

struct GDLObj
{
    uint8_t* start;
    uint32_t length;
    uint8_t* ptr;
    uint8_t* top;
    uint8_t  overflowed;        // a write did not fit: the list is incomplete
};
typedef GDLObj _GDLObj;

extern GDLObj* __GDCurrentDL;

void GDInitGDLObj(GDLObj* dl, void* start, uint32_t length);
inline void GDSetCurrent(GDLObj* dl) { __GDCurrentDL = dl; }
// Zero bytes up to the next multiple of 32 from the list's start.
void GDPadCurr32(void);
// Makes what was written visible to the GPU (the host has one coherent memory).
void GDFlushCurrToMem(void);
uint32_t GDGetCurrOffset(void);
// Moves the cursor to start + offset; an offset past the list's end marks it overflowed.
void GDSetCurrOffset(uint32_t offset);
// 1 when the current list (none counts as overflowed) lost a write.
int GDOverflowed(void);

void GDWrite_u8(uint8_t value);
void GDWrite_u16(uint16_t value);
void GDWrite_u32(uint32_t value);
void GDWriteCPCmd(uint8_t reg, uint32_t value);
void GDWriteXFCmdHdr(uint16_t addr, uint8_t count);
void GDWriteBPCmd(uint32_t regValue);

struct GXVtxDescList
{
    GXAttr     attr;
    GXAttrType type;
};

// Array base (as a physical address) and stride of a vertex attribute.
void GDSetArray(GXAttr attr, const void* base, uint8_t stride);
// Rewrites the 4-byte array address at the cursor (an array command's offset + 2).
void GDPatchArrayPtr(const void* base);
// The vertex description from a list ended by GX_VA_NULL.
void GDSetVtxDescv(const GXVtxDescList* list);
void GDSetChanAmbColor(GXChannelID chan, GXColor color);
void GDSetProjection(const Mtx44 m, GXProjectionType type);

/*-----------------------------------------------------------------------------
    Decoding.
-----------------------------------------------------------------------------*/

enum GDCommandKind { GD_CMD_NOP, GD_CMD_CP, GD_CMD_XF, GD_CMD_BP, GD_CMD_DRAW };

struct GDCommand
{
    GDCommandKind  kind;
    uint8_t        op;              // the command byte as written
    uint8_t        reg;             // CP and BP register
    uint32_t       value;           // CP value; BP 24-bit value
    uint16_t       xfAddr;          // XF: first register and values
    uint8_t        xfCount;
    uint32_t       xf[16];
    uint8_t        primitive;       // draw: opcode without format, format, vertex count
    uint8_t        vtxFmt;
    uint16_t       vertexCount;
    const uint8_t* vertices;        // draw: the first vertex byte
};

// Reads commands within [p, end) only. Next answers false at the end, at a
// command it does not know and at a command cut short by the end. A draw's
// vertices depend on the vertex description, so its reader skips them with
// Skip, which refuses more bytes than are left.
struct GDDecoder
{
    const uint8_t* p;
    const uint8_t* end;

    GDDecoder(const void* start, uint32_t length)
        : p((const uint8_t*)start), end((const uint8_t*)start + length) {}
    bool Next(GDCommand& out);
    bool Skip(uint64_t bytes);
};

// The vertex attribute types a CP vertex-description pair declares.
void GDDecodeVtxDesc(uint32_t lo, uint32_t hi, uint32_t types[GX_VA_MAX_ATTR]);
// The projection an XF projection write (seven values) describes.
void GDDecodeProjection(const uint32_t values[7], Mtx44 m, GXProjectionType* type);
