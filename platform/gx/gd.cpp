/*=============================================================================
    gd.cpp: the display-list writer and its decoder.
=============================================================================*/
#include "gx/gd.h"
#include "os/os_address.h"

#include <cstring>

// Writes GPU commands as big-endian bytes into the buffer of the current list, and turns such
// bytes back into commands and state fields. A list is set up with GDInitGDLObj and made current
// before any write; the setters pack their arguments into register values, and their bytes all go
// out through GDWrite_u8. Overflow is sticky: after one refused write, the later ones are refused
// too until the list is initialised again. On the reading side, GDDecoder::Next splits the stream
// into commands and GDDecodeStateChange unpacks register values, so a bit layout changed in a
// setter must change there as well.
GDLObj* __GDCurrentDL = nullptr;

namespace
{
    // No array is physical address 0.
    uint32_t Physical(const void* Base)
    {
        return Base ? OSCachedToPhysical(Base) : 0;
    }

    const uint8_t CMD_CP = 0x08, CMD_XF = 0x10, CMD_BP = 0x61;
    const uint8_t CP_VCD_LO = 0x50, CP_VCD_HI = 0x60, CP_ARRAY_BASE = 0xA0, CP_ARRAY_STRIDE = 0xB0;
    const uint16_t XF_AMBIENT0 = 0x100A, XF_PROJECTION = 0x1020;

    // Room for Bytes more at the cursor; otherwise the list is marked.
    bool Room(uint32_t Bytes)
    {
        GDLObj* DL = __GDCurrentDL;
        if (!DL)
            return false;
        // The cursor is compared with the end before the subtraction, because a negative
        // difference cast to unsigned would look like plenty of room. Testing the flag first keeps
        // a short command from slipping in after a longer one was refused.
        if (DL->overflowed || DL->ptr > DL->top || (uint64_t)(DL->top - DL->ptr) < Bytes)
        {
            DL->overflowed = 1;
            return false;
        }
        return true;
    }

    // Copies the bit pattern without converting the number: 1.0f becomes 0x3F800000. BitsFloat is
    // the exact inverse.
    uint32_t FloatBits(float F)
    {
        uint32_t U;
        std::memcpy(&U, &F, 4);
        return U;
    }

    float BitsFloat(uint32_t U)
    {
        float F;
        std::memcpy(&F, &U, 4);
        return F;
    }

    bool IsDraw(uint8_t Op)
    {
        // The low three bits of a draw opcode hold the vertex format, so they are masked off
        // before comparing: 0x93 is tested as 0x90.
        switch (Op & 0xF8)
        {
        case GX_QUADS: case GX_TRIANGLES: case GX_TRIANGLESTRIP: case GX_TRIANGLEFAN:
        case GX_LINES: case GX_LINESTRIP: case GX_POINTS:
            return true;
        default:
            return false;
        }
    }

    // Assembles the value byte by byte, so neither the host's byte order nor the alignment of P
    // matters. The caller must have checked that four bytes are there.
    uint32_t Read32(const uint8_t* P)
    {
        return (uint32_t)P[0] << 24 | (uint32_t)P[1] << 16 | (uint32_t)P[2] << 8 | P[3];
    }
}

void GDInitGDLObj(GDLObj* DL, void* Start, uint32_t Length)
{
    DL->start = (uint8_t*)Start;
    DL->length = Length;
    DL->ptr = DL->start;
    DL->top = DL->start + Length;
    // A null buffer starts out overflowed, so every write to it is refused. This is also the one
    // place that clears the flag.
    DL->overflowed = Start ? 0 : 1;
}

void GDPadCurr32(void)
{
    GDLObj* DL = __GDCurrentDL;
    if (!DL)
        return;
    // Alignment is counted from the list's start, not from the memory address: at offset 37 this
    // writes 27 zeros. If the list ends first, the refused write sets the flag, and testing it
    // here is what ends the loop.
    while (!DL->overflowed && ((DL->ptr - DL->start) & 31))
        GDWrite_u8(0);
}

void GDFlushCurrToMem(void) {}

uint32_t GDGetCurrOffset(void)
{
    return __GDCurrentDL ? (uint32_t)(__GDCurrentDL->ptr - __GDCurrentDL->start) : 0;
}

void GDSetCurrOffset(uint32_t Offset)
{
    GDLObj* DL = __GDCurrentDL;
    if (!DL)
        return;
    // An offset equal to the length is accepted, and the next write then overflows. Moving back
    // does not clear an earlier overflow.
    if (Offset > DL->length)
        DL->overflowed = 1;
    else
        DL->ptr = DL->start + Offset;
}

int GDOverflowed(void)
{
    return !__GDCurrentDL || __GDCurrentDL->overflowed;
}

void GDWrite_u8(uint8_t Value)
{
    if (Room(1))
        *__GDCurrentDL->ptr++ = Value;
}

void GDWrite_u16(uint16_t Value)
{
    // Room for the whole value is checked first, so a refused value leaves no single byte behind.
    if (!Room(2))
        return;
    GDWrite_u8((uint8_t)(Value >> 8));
    GDWrite_u8((uint8_t)Value);
}

void GDWrite_u32(uint32_t Value)
{
    if (!Room(4))
        return;
    // Most significant byte first: 0x12345678 is written as 12 34 56 78.
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        GDWrite_u8((uint8_t)(Value >> Shift));
}

void GDWriteCPCmd(uint8_t Reg, uint32_t Value)
{
    // Reserves opcode, register and value together, so a list is not cut in the middle of a
    // command.
    if (!Room(6))
        return;
    GDWrite_u8(CMD_CP);
    GDWrite_u8(Reg);
    GDWrite_u32(Value);
}

void GDWriteXFCmdHdr(uint16_t Addr, uint8_t Count)
{
    // Reserves the payload as well, although just the five header bytes are written here. The
    // caller's Count following GDWrite_u32 calls then either all fit or are all refused; for 13
    // values that is 57 bytes. Count must be at least 1, since the stream stores Count - 1.
    if (!Room(5 + 4u * Count))
        return;
    GDWrite_u8(CMD_XF);
    GDWrite_u16((uint16_t)(Count - 1));
    GDWrite_u16(Addr);
}

// RegValue carries the register number in its top byte and the 24-bit value below it, which gives
// the order the decoder reads.
void GDWriteBPCmd(uint32_t RegValue)
{
    if (!Room(5))
        return;
    GDWrite_u8(CMD_BP);
    GDWrite_u32(RegValue);
}

void GDSetArray(GXAttr Attr, const void* Base, uint8_t Stride)
{
    // Twelve bytes are the two six-byte commands below, so a base is not written without its
    // stride.
    if (!Room(12))
        return;
    const uint8_t N = (uint8_t)(Attr - GX_VA_POS);
    GDWriteCPCmd((uint8_t)(CP_ARRAY_BASE + N), Physical(Base));
    GDWriteCPCmd((uint8_t)(CP_ARRAY_STRIDE + N), Stride);
}

void GDPatchArrayPtr(const void* Base)
{
    // Overwrites four bytes and leaves the cursor behind them. A caller patching an earlier
    // command has to save its offset first and restore it with GDSetCurrOffset before appending
    // more.
    GDWrite_u32(Physical(Base));
}

void GDSetVtxDescv(const GXVtxDescList* List)
{
    // Attributes missing from the list keep zero bits, meaning not present. Lo holds one bit per
    // matrix index from bit 0, then two bits per attribute from bit 9: a position of type 3 adds 3
    // << 9 = 0x600. Hi holds two bits per texture coordinate. Entries are combined with OR, so an
    // attribute should be listed once.
    uint32_t Lo = 0, Hi = 0;
    for (; List->attr != GX_VA_NULL; ++List)
    {
        const uint32_t Type = (uint32_t)List->type & 3;
        const uint32_t A = List->attr;
        if (A == GX_VA_PNMTXIDX)
            Lo |= Type ? 1u : 0u;
        else if (A >= GX_VA_TEX0MTXIDX && A <= GX_VA_TEX7MTXIDX)
            Lo |= (Type ? 1u : 0u) << A;
        else if (A >= GX_VA_POS && A <= GX_VA_CLR1)
            Lo |= Type << (9 + 2 * (A - GX_VA_POS));
        else if (A >= GX_VA_TEX0 && A < GX_VA_MAX_ATTR)
            Hi |= Type << (2 * (A - GX_VA_TEX0));
    }
    // Both halves are written even when one is zero, so the call replaces the whole vertex
    // description and nothing of the previous one remains.
    GDWriteCPCmd(CP_VCD_LO, Lo);
    GDWriteCPCmd(CP_VCD_HI, Hi);
}

void GDSetChanAmbColor(GXChannelID Chan, GXColor Color)
{
    // The low bit of the channel picks one of two registers, so a combined colour-and-alpha
    // channel id lands on the same register as its colour channel.
    GDWriteXFCmdHdr((uint16_t)(XF_AMBIENT0 + (Chan & 1)), 1);
    GDWrite_u32((uint32_t)Color.r << 24 | (uint32_t)Color.g << 16 | (uint32_t)Color.b << 8 | Color.a);
}

void GDSetProjection(const Mtx44 M, GXProjectionType Type)
{
    // The GPU keeps the six entries a projection of this type can have.
    const int TransCol = Type == GX_ORTHOGRAPHIC ? 3 : 2;
    // The offset terms sit in column 3 for an orthographic matrix and in column 2 for a
    // perspective one. The bottom row is not sent; GDDecodeProjection rebuilds it from the type.
    const float P[6] = { M[0][0], M[0][TransCol], M[1][1], M[1][TransCol], M[2][2], M[2][3] };
    // The count covers six floats and the type word, and must match the writes that follow or the
    // decoder loses its place in the stream.
    GDWriteXFCmdHdr(XF_PROJECTION, 7);
    for (float F : P)
        GDWrite_u32(FloatBits(F));
    GDWrite_u32((uint32_t)Type);
}

/*-----------------------------------------------------------------------------
    Stages and pixel modes.
-----------------------------------------------------------------------------*/

namespace
{
    const uint8_t BP_ZMODE = 0x40, BP_BLEND = 0x41, BP_ORDER = 0x28, BP_TEV_COLOR = 0xC0, BP_KCOLOR = 0xE0,
                  BP_ALPHA_COMPARE = 0xF3, BP_KSEL = 0xF6;
    const uint8_t CP_MATINDEX_A = 0x30, CP_MATINDEX_B = 0x40;
    const uint16_t XF_TEXGEN = 0x1040, XF_POST_MATRICES = 0x500;
    // A konstant register's value carries this bit (a colour register's does not).
    const uint32_t KONST_BIT = 1u << 23;

    void BP(uint8_t Reg, uint32_t Value)
    {
        // The mask keeps an oversized value from spilling into the register number.
        GDWriteBPCmd((uint32_t)Reg << 24 | (Value & 0xFFFFFF));
    }

    // A channel in four bits, 0xF for none.
    uint32_t ChannelCode(GXChannelID Chan)
    {
        return (uint32_t)Chan <= GX_ALPHA_BUMPN ? (uint32_t)Chan : 0xF;
    }

    // One stage's order in twelve bits: map (3), coordinate (3), map enabled,
    // channel (4), coordinate absent.
    uint32_t OrderBits(GXTexCoordID Coord, GXTexMapID Map, GXChannelID Chan)
    {
        const bool bMap = (uint32_t)Map < GX_MAX_TEXMAP;
        const bool bCoord = (uint32_t)Coord < GX_MAX_TEXCOORD;
        // Coordinate 2, map 1 and channel 4 give 1 | 2 << 3 | 1 << 6 | 4 << 7 = 0x251. With all
        // three absent the result is 0xF80. The map flag means present while the coordinate flag
        // means absent, and DecodeOrder relies on both senses.
        return (bMap ? (uint32_t)Map : 0) | (bCoord ? (uint32_t)Coord : 0) << 3 | (bMap ? 1u : 0u) << 6 |
               ChannelCode(Chan) << 7 | (bCoord ? 0u : 1u) << 11;
    }

    uint32_t XFAddrOfMatrix(uint32_t Id)
    {
        // Matrix ids count rows of four words, hence the factor 4: id 30 starts at word 120.
        // Post-transform ids count from GX_PTTEXMTX0 in a separate block, so GX_PTTEXMTX0 + 3
        // becomes 0x50C.
        return Id >= GX_PTTEXMTX0 ? XF_POST_MATRICES + (Id - GX_PTTEXMTX0) * 4 : Id * 4;
    }
}

void GDSetTevColorCalc(GXTevStageID Stage, GXTevColorArg A, GXTevColorArg B, GXTevColorArg C, GXTevColorArg D,
                       GXTevOp Op, GXTevBias Bias, GXTevScale Scale, GXBool Clamp, GXTevRegID Out)
{
    // The inputs are packed in reverse, D in the lowest four bits and A in the highest, which the
    // decoder undoes with in[3 - I]. Stage 3 uses register 0xC6.
    BP((uint8_t)(BP_TEV_COLOR + 2 * ((uint32_t)Stage & 15)),
       ((uint32_t)D & 15) | ((uint32_t)C & 15) << 4 | ((uint32_t)B & 15) << 8 | ((uint32_t)A & 15) << 12 |
           ((uint32_t)Bias & 3) << 16 | (Op == GX_TEV_SUB ? 1u : 0u) << 18 | (Clamp ? 1u : 0u) << 19 |
           ((uint32_t)Scale & 3) << 20 | ((uint32_t)Out & 3) << 22);
}

void GDSetTevAlphaCalcAndSwap(GXTevStageID Stage, GXTevAlphaArg A, GXTevAlphaArg B, GXTevAlphaArg C,
                              GXTevAlphaArg D, GXTevOp Op, GXTevBias Bias, GXTevScale Scale, GXBool Clamp,
                              GXTevRegID Out, GXTevSwapSel RasSwap, GXTevSwapSel TexSwap)
{
    // Alpha inputs take three bits each instead of four, which leaves the low four bits for the
    // swap selections. A caller that rewrites a stage's alpha command must therefore supply its
    // swaps again.
    BP((uint8_t)(BP_TEV_COLOR + 1 + 2 * ((uint32_t)Stage & 15)),
       ((uint32_t)RasSwap & 3) | ((uint32_t)TexSwap & 3) << 2 | ((uint32_t)D & 7) << 4 | ((uint32_t)C & 7) << 7 |
           ((uint32_t)B & 7) << 10 | ((uint32_t)A & 7) << 13 | ((uint32_t)Bias & 3) << 16 |
           (Op == GX_TEV_SUB ? 1u : 0u) << 18 | (Clamp ? 1u : 0u) << 19 | ((uint32_t)Scale & 3) << 20 |
           ((uint32_t)Out & 3) << 22);
}

void GDSetTevKColor(GXTevKColorID Id, GXColor Color)
{
    // Four 8-bit channels do not fit in one 24-bit value, so a colour takes two registers: Id 2
    // writes red and alpha to 0xE4, then blue and green to 0xE5.
    const uint8_t Reg = (uint8_t)(BP_KCOLOR + 2 * ((uint32_t)Id & 3));
    BP(Reg, (uint32_t)Color.r | (uint32_t)Color.a << 12 | KONST_BIT);
    BP((uint8_t)(Reg + 1), (uint32_t)Color.b | (uint32_t)Color.g << 12 | KONST_BIT);
}

void GDSetTevKonstantSel(GXTevStageID EvenStage, GXTevKColorSel KC0, GXTevKAlphaSel KA0, GXTevKColorSel KC1,
                         GXTevKAlphaSel KA1)
{
    // Two stages share a register: stages 6 and 7 both map to 0xF9. A write replaces the
    // selections of both, so changing one stage means passing the other's current values too.
    BP((uint8_t)(BP_KSEL + ((uint32_t)EvenStage & 15) / 2),
       ((uint32_t)KC0 & 31) << 4 | ((uint32_t)KA0 & 31) << 9 | ((uint32_t)KC1 & 31) << 14 |
           ((uint32_t)KA1 & 31) << 19);
}

void GDSetTevOrder(GXTevStageID EvenStage, GXTexCoordID Coord0, GXTexMapID Map0, GXChannelID Color0,
                   GXTexCoordID Coord1, GXTexMapID Map1, GXChannelID Color1)
{
    // The even stage's order fills the low twelve bits and the next stage's the high twelve, so
    // here too both stages are replaced together.
    BP((uint8_t)(BP_ORDER + ((uint32_t)EvenStage & 15) / 2),
       OrderBits(Coord0, Map0, Color0) | OrderBits(Coord1, Map1, Color1) << 12);
}

void GDSetTexCoordGen(GXTexCoordID Dst, GXTexGenType Func, GXTexGenSrc Src, GXBool Normalize, uint32_t PostMtx)
{
    GDWriteXFCmdHdr((uint16_t)(XF_TEXGEN + ((uint32_t)Dst & 7)), 1);
    GDWrite_u32(((uint32_t)Func & 15) | ((uint32_t)Src & 31) << 4 | (Normalize ? 1u : 0u) << 9 |
                (PostMtx & 127) << 10);
}

// All three rows and the type go into the list, so a replay loads what an
// immediate load would.
void GDLoadTexMtxImm(const Mtx M, uint32_t Id, GXTexMtxType Type)
{
    // Twelve matrix entries, row by row, plus the type word. The decoder recognises a matrix load
    // by exactly this count of 13.
    GDWriteXFCmdHdr((uint16_t)XFAddrOfMatrix(Id), 13);
    for (int Row = 0; Row < 3; Row++)
        for (int Col = 0; Col < 4; Col++)
            GDWrite_u32(FloatBits(M[Row][Col]));
    GDWrite_u32((uint32_t)Type);
}

void GDSetCurrentMtx(uint32_t Pn, uint32_t T0, uint32_t T1, uint32_t T2, uint32_t T3, uint32_t T4, uint32_t T5,
                     uint32_t T6, uint32_t T7)
{
    // Nine six-bit indices need 54 bits, so they are split: this register takes Pn and T0 to T3,
    // the next one T4 to T7. Both are written on each call, so all nine arguments must be current.
    GDWriteCPCmd(CP_MATINDEX_A, (Pn & 63) | (T0 & 63) << 6 | (T1 & 63) << 12 | (T2 & 63) << 18 | (T3 & 63) << 24);
    GDWriteCPCmd(CP_MATINDEX_B, (T4 & 63) | (T5 & 63) << 6 | (T6 & 63) << 12 | (T7 & 63) << 18);
}

void GDSetZMode(GXBool Compare, GXCompare Func, GXBool Update)
{
    // Compare on, function 3 and update on give 1 | 3 << 1 | 1 << 4 = 0x17.
    BP(BP_ZMODE, (Compare ? 1u : 0u) | ((uint32_t)Func & 7) << 1 | (Update ? 1u : 0u) << 4);
}

void GDSetAlphaCompare(GXCompare Comp0, uint8_t Ref0, GXAlphaOp Op, GXCompare Comp1, uint8_t Ref1)
{
    // The fields use all 24 bits: two 8-bit references, two 3-bit comparisons and the 2-bit
    // operator.
    BP(BP_ALPHA_COMPARE, (uint32_t)Ref0 | (uint32_t)Ref1 << 8 | ((uint32_t)Comp0 & 7) << 16 |
                             ((uint32_t)Comp1 & 7) << 19 | ((uint32_t)Op & 3) << 22);
}

void GDSetBlendModeEtc(GXBlendMode Type, GXBlendFactor Src, GXBlendFactor Dst, GXLogicOp Op, GXBool ColorUpdate,
                       GXBool AlphaUpdate, GXBool Dither)
{
    // Blending, dither, logic operation and both write masks share one register, so a call that
    // changes one of them sets them all. Dst lies below Src, the opposite of the parameter order.
    BP(BP_BLEND, ((uint32_t)Type & 3) | (Dither ? 1u : 0u) << 2 | (ColorUpdate ? 1u : 0u) << 3 |
                     (AlphaUpdate ? 1u : 0u) << 4 | ((uint32_t)Dst & 7) << 5 | ((uint32_t)Src & 7) << 8 |
                     ((uint32_t)Op & 15) << 12);
}

/*-----------------------------------------------------------------------------
    Decoding.
-----------------------------------------------------------------------------*/

namespace
{
    void DecodeOrder(uint32_t Bits, uint32_t& Coord, uint32_t& Map, uint32_t& Chan)
    {
        // The flags decide before the index bits are read: an absent map or coordinate is stored
        // as index 0, which would otherwise pass for a real number 0.
        Map = (Bits >> 6) & 1 ? Bits & 7 : (uint32_t)GX_TEXMAP_NULL;
        Coord = (Bits >> 11) & 1 ? (uint32_t)GX_TEXCOORD_NULL : (Bits >> 3) & 7;
        const uint32_t C = (Bits >> 7) & 15;
        Chan = C == 0xF ? (uint32_t)GX_COLOR_NULL : C;
    }
}

bool GDDecodeStateChange(const GDCommand& C, GDStateChange& Out)
{
    // Fields that do not belong to the decoded kind stay zero, and a false return leaves kind at
    // NONE.
    std::memset(&Out, 0, sizeof(Out));
    const uint32_t V = C.value;
    if (C.kind == GD_CMD_BP)
    {
        if (C.reg >= BP_TEV_COLOR && C.reg < BP_TEV_COLOR + 32)
        {
            // Sixteen stages own two registers each, colour on the even offset and alpha on the
            // odd one: 0xC7 is offset 7, the alpha command of stage 3.
            const bool bAlpha = (C.reg - BP_TEV_COLOR) & 1;
            Out.kind = bAlpha ? GDStateChange::TEV_ALPHA : GDStateChange::TEV_COLOR;
            Out.stage = (uint32_t)(C.reg - BP_TEV_COLOR) / 2;
            if (bAlpha)
            {
                Out.rasSwap = V & 3;
                Out.texSwap = (V >> 2) & 3;
                Out.in[3] = (V >> 4) & 7;
                Out.in[2] = (V >> 7) & 7;
                Out.in[1] = (V >> 10) & 7;
                Out.in[0] = (V >> 13) & 7;
            }
            else
                for (int I = 0; I < 4; I++)
                    Out.in[3 - I] = (V >> (4 * I)) & 15;
            Out.bias = (V >> 16) & 3;
            Out.op = (V >> 18) & 1 ? GX_TEV_SUB : GX_TEV_ADD;
            Out.clamp = (V >> 19) & 1;
            Out.scale = (V >> 20) & 3;
            Out.out = (V >> 22) & 3;
            return true;
        }
        // A value without the marker bit belongs to a colour register. It matches none of the
        // later tests either, so it ends in a false return.
        if (C.reg >= BP_KCOLOR && C.reg < BP_KCOLOR + 8 && (V & KONST_BIT))
        {
            Out.kind = GDStateChange::KCOLOR;
            Out.stage = (uint32_t)(C.reg - BP_KCOLOR) / 2;
            // Each command brings two of the four channels and the other two stay zero. A reader
            // must merge by this flag instead of copying all of rgba.
            Out.redAlpha = ((C.reg - BP_KCOLOR) & 1) == 0;
            if (Out.redAlpha)
            {
                Out.rgba[0] = (uint8_t)V;
                Out.rgba[3] = (uint8_t)(V >> 12);
            }
            else
            {
                Out.rgba[2] = (uint8_t)V;
                Out.rgba[1] = (uint8_t)(V >> 12);
            }
            return true;
        }
        if (C.reg >= BP_KSEL && C.reg < BP_KSEL + 8)
        {
            Out.kind = GDStateChange::KSEL;
            // Reports the even stage of the pair, so 0xF9 gives 6. Index 0 of the selections is
            // that stage and index 1 the one after it.
            Out.stage = 2 * (uint32_t)(C.reg - BP_KSEL);
            Out.kcsel[0] = (V >> 4) & 31;
            Out.kasel[0] = (V >> 9) & 31;
            Out.kcsel[1] = (V >> 14) & 31;
            Out.kasel[1] = (V >> 19) & 31;
            return true;
        }
        if (C.reg >= BP_ORDER && C.reg < BP_ORDER + 8)
        {
            Out.kind = GDStateChange::ORDER;
            Out.stage = 2 * (uint32_t)(C.reg - BP_ORDER);
            DecodeOrder(V & 0xFFF, Out.coord[0], Out.map[0], Out.chan[0]);
            // No mask is needed for the upper order, because Next delivers BP values of 24 bits.
            DecodeOrder(V >> 12, Out.coord[1], Out.map[1], Out.chan[1]);
            return true;
        }
        if (C.reg == BP_ZMODE)
        {
            Out.kind = GDStateChange::ZMODE;
            Out.enable = V & 1;
            Out.comp[0] = (V >> 1) & 7;
            Out.update = (V >> 4) & 1;
            return true;
        }
        if (C.reg == BP_ALPHA_COMPARE)
        {
            Out.kind = GDStateChange::ALPHA_COMPARE;
            Out.ref[0] = V & 0xFF;
            Out.ref[1] = (V >> 8) & 0xFF;
            Out.comp[0] = (V >> 16) & 7;
            Out.comp[1] = (V >> 19) & 7;
            Out.aop = (V >> 22) & 3;
            return true;
        }
        if (C.reg == BP_BLEND)
        {
            Out.kind = GDStateChange::BLEND;
            Out.blendMode = V & 3;
            Out.dither = (V >> 2) & 1;
            Out.colorUpdate = (V >> 3) & 1;
            Out.alphaUpdate = (V >> 4) & 1;
            Out.dst = (V >> 5) & 7;
            // The blend source goes to src2, since src holds the texture generator's source.
            Out.src2 = (V >> 8) & 7;
            Out.logic = (V >> 12) & 15;
            return true;
        }
        return false;
    }
    if (C.kind == GD_CMD_CP && (C.reg == CP_MATINDEX_A || C.reg == CP_MATINDEX_B))
    {
        Out.kind = GDStateChange::CURRENT_MTX;
        // Tells the reader which part is valid: the second half carries texMtx[4] to texMtx[7] and
        // leaves pn at zero.
        Out.secondHalf = C.reg == CP_MATINDEX_B;
        if (Out.secondHalf)
            for (int I = 0; I < 4; I++)
                Out.texMtx[4 + I] = (V >> (6 * I)) & 63;
        else
        {
            Out.pn = V & 63;
            for (int I = 0; I < 4; I++)
                Out.texMtx[I] = (V >> (6 * (I + 1))) & 63;
        }
        return true;
    }
    if (C.kind == GD_CMD_XF)
    {
        if (C.xfAddr >= XF_TEXGEN && C.xfAddr < XF_TEXGEN + 8 && C.xfCount == 1)
        {
            Out.kind = GDStateChange::TEXGEN;
            Out.texGen = C.xfAddr - XF_TEXGEN;
            Out.func = C.xf[0] & 15;
            Out.src = (C.xf[0] >> 4) & 31;
            Out.normalize = (C.xf[0] >> 9) & 1;
            Out.postMtx = (C.xf[0] >> 10) & 127;
            return true;
        }
        // Sixty rows of four words, the block that XFAddrOfMatrix addresses from GX_PTTEXMTX0
        // upwards.
        const bool bPost = C.xfAddr >= XF_POST_MATRICES && C.xfAddr < XF_POST_MATRICES + 4 * 60;
        // The address must fall on a row boundary so that it divides back into an id without
        // remainder, and the count of 13 keeps other register writes from being taken for a
        // matrix.
        if ((C.xfAddr < 64 * 4 || bPost) && C.xfAddr % 4 == 0 && C.xfCount == 13)
        {
            Out.kind = GDStateChange::TEXMTX;
            Out.mtxId = bPost ? GX_PTTEXMTX0 + (C.xfAddr - XF_POST_MATRICES) / 4 : C.xfAddr / 4u;
            Out.mtxType = C.xf[12] == GX_MTX2x4 ? GX_MTX2x4 : GX_MTX3x4;
            for (int I = 0; I < 12; I++)
                Out.mtx[I / 4][I % 4] = BitsFloat(C.xf[I]);
            return true;
        }
    }
    return false;
}

// Moves p only when a whole command was accepted. After a false return p still points at the
// command that stopped it, so a caller can tell the normal end, where p equals end, from an
// unknown or truncated command.
bool GDDecoder::Next(GDCommand& Out)
{
    if (p >= end)
        return false;
    std::memset(&Out, 0, sizeof(Out));
    const uint8_t Op = *p;
    Out.op = Op;
    const uint64_t Left = (uint64_t)(end - p);
    // Each padding byte comes back as its own command, so 27 zeros take 27 calls.
    if (Op == 0)
    {
        Out.kind = GD_CMD_NOP;
        p += 1;
        return true;
    }
    if (Op == CMD_CP)
    {
        if (Left < 6)
            return false;
        Out.kind = GD_CMD_CP;
        Out.reg = p[1];
        Out.value = Read32(p + 2);
        p += 6;
        return true;
    }
    if (Op == CMD_BP)
    {
        if (Left < 5)
            return false;
        Out.kind = GD_CMD_BP;
        Out.reg = p[1];
        Out.value = (uint32_t)p[2] << 16 | (uint32_t)p[3] << 8 | p[4];
        p += 5;
        return true;
    }
    if (Op == CMD_XF)
    {
        if (Left < 5)
            return false;
        const uint32_t Count = ((uint32_t)p[1] << 8 | p[2]) + 1;
        // The limit of 16 protects the fixed xf array, and the length test keeps the loop below
        // from reading past the end.
        if (Count > 16 || Left < 5 + 4ull * Count)
            return false;
        Out.kind = GD_CMD_XF;
        Out.xfAddr = (uint16_t)((uint32_t)p[3] << 8 | p[4]);
        Out.xfCount = (uint8_t)Count;
        for (uint32_t I = 0; I < Count; I++)
            Out.xf[I] = Read32(p + 5 + 4 * I);
        p += 5 + 4 * Count;
        return true;
    }
    if (IsDraw(Op))
    {
        if (Left < 3)
            return false;
        Out.kind = GD_CMD_DRAW;
        Out.primitive = (uint8_t)(Op & 0xF8);
        Out.vtxFmt = (uint8_t)(Op & 7);
        Out.vertexCount = (uint16_t)((uint32_t)p[1] << 8 | p[2]);
        p += 3;
        // Points into the list's own memory, which must outlive the command. The vertex bytes are
        // not checked against the end here; the reader works out their size from the vertex
        // description and passes it to Skip before the next call.
        Out.vertices = p;
        return true;
    }
    return false;
}

bool GDDecoder::Skip(uint64_t Bytes)
{
    // Compares with what is left instead of advancing first, so a huge count cannot carry the
    // pointer past the end. A refusal leaves p unchanged.
    if (Bytes > (uint64_t)(end - p))
        return false;
    p += Bytes;
    return true;
}

void GDDecodeVtxDesc(uint32_t Lo, uint32_t Hi, uint32_t Types[GX_VA_MAX_ATTR])
{
    // Reverses the packing of GDSetVtxDescv. A matrix index has a single bit, so it comes back as
    // GX_DIRECT or GX_NONE, while the other attributes recover their two-bit type: Lo = 0x600
    // gives the position type 3.
    Types[GX_VA_PNMTXIDX] = (Lo & 1) ? GX_DIRECT : GX_NONE;
    for (uint32_t A = GX_VA_TEX0MTXIDX; A <= GX_VA_TEX7MTXIDX; A++)
        Types[A] = ((Lo >> A) & 1) ? GX_DIRECT : GX_NONE;
    for (uint32_t A = GX_VA_POS; A <= GX_VA_CLR1; A++)
        Types[A] = (Lo >> (9 + 2 * (A - GX_VA_POS))) & 3;
    for (uint32_t A = GX_VA_TEX0; A < GX_VA_MAX_ATTR; A++)
        Types[A] = (Hi >> (2 * (A - GX_VA_TEX0))) & 3;
}

void GDDecodeProjection(const uint32_t V[7], Mtx44 M, GXProjectionType* Type)
{
    *Type = V[6] == GX_ORTHOGRAPHIC ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE;
    // M is a pointer here, so the size has to come from the Mtx44 type. Entries the stream does
    // not carry must be zero.
    std::memset(M, 0, sizeof(Mtx44));
    // Must choose the same column as GDSetProjection, or the offsets land in the wrong place.
    const int TransCol = *Type == GX_ORTHOGRAPHIC ? 3 : 2;
    M[0][0] = BitsFloat(V[0]);
    M[0][TransCol] = BitsFloat(V[1]);
    M[1][1] = BitsFloat(V[2]);
    M[1][TransCol] = BitsFloat(V[3]);
    M[2][2] = BitsFloat(V[4]);
    M[2][3] = BitsFloat(V[5]);
    if (*Type == GX_ORTHOGRAPHIC)
        M[3][3] = 1.f;
    else
        M[3][2] = -1.f;
}
