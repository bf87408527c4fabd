/*=============================================================================
    gd.cpp: the display-list writer and its decoder.
=============================================================================*/
#include "gx/gd.h"
#include "os/os_address.h"

#include <cstring>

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
        if (DL->overflowed || DL->ptr > DL->top || (uint64_t)(DL->top - DL->ptr) < Bytes)
        {
            DL->overflowed = 1;
            return false;
        }
        return true;
    }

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
        switch (Op & 0xF8)
        {
        case GX_QUADS: case GX_TRIANGLES: case GX_TRIANGLESTRIP: case GX_TRIANGLEFAN:
        case GX_LINES: case GX_LINESTRIP: case GX_POINTS:
            return true;
        default:
            return false;
        }
    }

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
    DL->overflowed = Start ? 0 : 1;
}

void GDPadCurr32(void)
{
    GDLObj* DL = __GDCurrentDL;
    if (!DL)
        return;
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
    if (!Room(2))
        return;
    GDWrite_u8((uint8_t)(Value >> 8));
    GDWrite_u8((uint8_t)Value);
}

void GDWrite_u32(uint32_t Value)
{
    if (!Room(4))
        return;
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        GDWrite_u8((uint8_t)(Value >> Shift));
}

void GDWriteCPCmd(uint8_t Reg, uint32_t Value)
{
    if (!Room(6))
        return;
    GDWrite_u8(CMD_CP);
    GDWrite_u8(Reg);
    GDWrite_u32(Value);
}

void GDWriteXFCmdHdr(uint16_t Addr, uint8_t Count)
{
    if (!Room(5 + 4u * Count))
        return;
    GDWrite_u8(CMD_XF);
    GDWrite_u16((uint16_t)(Count - 1));
    GDWrite_u16(Addr);
}

void GDWriteBPCmd(uint32_t RegValue)
{
    if (!Room(5))
        return;
    GDWrite_u8(CMD_BP);
    GDWrite_u32(RegValue);
}

void GDSetArray(GXAttr Attr, const void* Base, uint8_t Stride)
{
    if (!Room(12))
        return;
    const uint8_t N = (uint8_t)(Attr - GX_VA_POS);
    GDWriteCPCmd((uint8_t)(CP_ARRAY_BASE + N), Physical(Base));
    GDWriteCPCmd((uint8_t)(CP_ARRAY_STRIDE + N), Stride);
}

void GDPatchArrayPtr(const void* Base)
{
    GDWrite_u32(Physical(Base));
}

void GDSetVtxDescv(const GXVtxDescList* List)
{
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
    GDWriteCPCmd(CP_VCD_LO, Lo);
    GDWriteCPCmd(CP_VCD_HI, Hi);
}

void GDSetChanAmbColor(GXChannelID Chan, GXColor Color)
{
    GDWriteXFCmdHdr((uint16_t)(XF_AMBIENT0 + (Chan & 1)), 1);
    GDWrite_u32((uint32_t)Color.r << 24 | (uint32_t)Color.g << 16 | (uint32_t)Color.b << 8 | Color.a);
}

void GDSetProjection(const Mtx44 M, GXProjectionType Type)
{
    // The GPU keeps the six entries a projection of this type can have.
    const int TransCol = Type == GX_ORTHOGRAPHIC ? 3 : 2;
    const float P[6] = { M[0][0], M[0][TransCol], M[1][1], M[1][TransCol], M[2][2], M[2][3] };
    GDWriteXFCmdHdr(XF_PROJECTION, 7);
    for (float F : P)
        GDWrite_u32(FloatBits(F));
    GDWrite_u32((uint32_t)Type);
}

/*-----------------------------------------------------------------------------
    Decoding.
-----------------------------------------------------------------------------*/

bool GDDecoder::Next(GDCommand& Out)
{
    if (p >= end)
        return false;
    std::memset(&Out, 0, sizeof(Out));
    const uint8_t Op = *p;
    Out.op = Op;
    const uint64_t Left = (uint64_t)(end - p);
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
        Out.vertices = p;
        return true;
    }
    return false;
}

bool GDDecoder::Skip(uint64_t Bytes)
{
    if (Bytes > (uint64_t)(end - p))
        return false;
    p += Bytes;
    return true;
}

void GDDecodeVtxDesc(uint32_t Lo, uint32_t Hi, uint32_t Types[GX_VA_MAX_ATTR])
{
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
    std::memset(M, 0, sizeof(Mtx44));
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
