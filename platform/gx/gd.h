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

// Texture-environment stages and the pixel modes, as GPU register commands
// (5 bytes each: 0x61, the register, 24 bits). A stage's colour command is
// register 0xC0 + 2 x stage, its alpha command the next register, so a stage
// can be rewritten in place at a known offset.
void GDSetTevColorCalc(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d,
                       GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);
void GDSetTevAlphaCalcAndSwap(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                              GXTevAlphaArg d, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                              GXTevRegID out, GXTevSwapSel rasSwap, GXTevSwapSel texSwap);
void GDSetTevKColor(GXTevKColorID id, GXColor color);
// The konstant selections of an even stage and the stage after it.
void GDSetTevKonstantSel(GXTevStageID evenStage, GXTevKColorSel kcsel0, GXTevKAlphaSel kasel0,
                         GXTevKColorSel kcsel1, GXTevKAlphaSel kasel1);
// The orders of an even stage and the stage after it.
void GDSetTevOrder(GXTevStageID evenStage, GXTexCoordID coord0, GXTexMapID map0, GXChannelID color0,
                   GXTexCoordID coord1, GXTexMapID map1, GXChannelID color1);
// A generator's type, source and post-transform matrix; its matrix comes from GDSetCurrentMtx.
void GDSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, GXBool normalize, uint32_t postMtx);
// A texture matrix (GX_TEXMTXn) or post-transform matrix (GX_PTTEXMTXn).
void GDLoadTexMtxImm(const Mtx m, uint32_t id, GXTexMtxType type);
// The position matrix and the texture matrix of each of the eight generators.
void GDSetCurrentMtx(uint32_t pn, uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, uint32_t t4, uint32_t t5,
                     uint32_t t6, uint32_t t7);
void GDSetZMode(GXBool compare, GXCompare func, GXBool update);
void GDSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1);
void GDSetBlendModeEtc(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op, GXBool colorUpdate,
                       GXBool alphaUpdate, GXBool dither);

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

// What a register command of the writers above sets, field by field. Decode
// answers false for a command none of them writes.
struct GDStateChange
{
    enum Kind { NONE, TEV_COLOR, TEV_ALPHA, KCOLOR, KSEL, ORDER, TEXGEN, TEXMTX, CURRENT_MTX, ZMODE, ALPHA_COMPARE,
                BLEND } kind;
    uint32_t stage;                     // TEV_*: the stage; KSEL and ORDER: the even stage; KCOLOR: the register
    uint32_t in[4], op, bias, scale, out, rasSwap, texSwap;
    bool     clamp;
    uint8_t  rgba[4];                   // KCOLOR: the channels this command carries (R and A, or B and G)
    bool     redAlpha;                  // KCOLOR: R and A (else B and G)
    uint32_t kcsel[2], kasel[2];
    uint32_t coord[2], map[2], chan[2];
    uint32_t texGen, func, src, postMtx; // TEXGEN
    bool     normalize;
    uint32_t mtxId, mtxType;            // TEXMTX
    float    mtx[3][4];
    uint32_t pn, texMtx[8];             // CURRENT_MTX: pn and texMtx[0..3] (first half) or texMtx[4..7]
    bool     secondHalf;
    bool     enable, update;            // ZMODE
    uint32_t comp[2], ref[2], aop;      // ALPHA_COMPARE (op in aop)
    uint32_t blendMode, src2, dst, logic; // BLEND
    bool     colorUpdate, alphaUpdate, dither;
};
bool GDDecodeStateChange(const GDCommand& command, GDStateChange& out);
