/*=============================================================================
    gx_vertex.cpp: vertices: the writers between GXBegin and GXEnd, indexed
    attributes read from their arrays, and the draw commands of display
    lists.

    A position starts a vertex; the colours and texture coordinates that
    follow it fill, in order, the ones the vertex description declares.
    Whole-number components are divided by 2^Frac of the vertex format.
    Arrays are read in place, in the host's byte order (colours byte by
    byte: R, G, B, A); display lists are big-endian.
=============================================================================*/
#include "gx/gd.h"
#include "gx/gx.h"
#include "gx/gx_recorder.h"
#include "gx/gx_test.h"
#include "os/os_address.h"
#include "os/os_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

using namespace gxrec;

namespace
{
    // The whole-number copy of a float position, held to the 16-bit range (NaN as 0).
    int16_t ToS16(float Value)
    {
        // NaN is the one value that differs from itself, so this test catches it before the clamp,
        // where each comparison would be false and let it through.
        if (!(Value == Value))
            return 0;
        // The clamp comes before the cast, because converting a float outside the target's range
        // is undefined in C++. The cast drops the fraction toward zero: 40000.0 gives 32767, -1.5
        // gives -1.
        return (int16_t)(Value < -32768.0f ? -32768.0f : Value > 32767.0f ? 32767.0f : Value);
    }

    // Reads the table BeginLocked fills for the draw's vertex format, so it belongs inside a draw.
    // With Frac 8 a 16-bit component is scaled by 1/256; a float attribute has scale 1.
    float FracScale(const FRecorder& R, uint32_t Attr) { return R.AttrReads[Attr].Scale; }

    // Appends one entry to the recorded vertices and one to the rasterizer's. The two lists must
    // grow together: the attribute writers check only the first for being empty, then use the back
    // of both.
    void StartVertex(FRecorder& R, const GXTestVertex& Recorded, const float* Pos)
    {
        R.Current().Vertices.push_back(Recorded);
        gxrast::FVertex V{};
        std::memcpy(V.Pos, Pos, sizeof(V.Pos));
        // A colour slot that no later write fills stays opaque white.
        V.Clr[0] = V.Clr[1] = GXColor{ 255, 255, 255, 255 };
        R.RasterVertices.push_back(V);
        // The slot counters are per vertex, so the first colour after a position goes to the first
        // declared slot again.
        R.NextColor = R.NextTex = 0;
    }

    GXTestVertex NewVertex()
    {
        // An index of -1 means the attribute was given by value. The Put functions replace it only
        // when they are handed an index of 0 or more.
        GXTestVertex V{};
        V.PosIndex = V.NrmIndex = V.ClrIndex = V.TexIndex = -1;
        return V;
    }

    // The colour and coordinate slots the next writes fill.
    int NextColorSlot(FRecorder& R)
    {
        // With only the second colour declared, ColorAttrs[0] is 1, so the first write lands in
        // slot 1. Writes beyond the declared ones use their own number, held to 1 so they stay
        // inside the two-entry array.
        const int n = R.NextColor++;
        return n < R.NumColorAttrs ? R.ColorAttrs[n] : n > 1 ? 1 : n;
    }

    int NextTexSlot(FRecorder& R)
    {
        // With coordinates 2 and 5 declared, the first write fills slot 2 and the second slot 5.
        // The counter is not reset until the next position, so undeclared writes are held to the
        // last slot.
        const int n = R.NextTex++;
        return n < R.NumTexAttrs ? R.TexAttrs[n] : n >= GX_MAX_TEXCOORD ? GX_MAX_TEXCOORD - 1 : n;
    }

    void PutNormal(FRecorder& R, const float* N, int32_t Index)
    {
        // An attribute written before the draw's first position has no vertex to belong to and is
        // dropped.
        if (R.Current().Vertices.empty())
            return;
        GXTestVertex& V = R.Current().Vertices.back();
        V.NX = N[0]; V.NY = N[1]; V.NZ = N[2];
        if (Index >= 0)
            V.NrmIndex = Index;
        std::memcpy(R.RasterVertices.back().Nrm, N, sizeof(float) * 3);
    }

    void PutColor(FRecorder& R, GXColor C, int32_t Index)
    {
        // Returning here also leaves NextColor alone, so a dropped colour uses up no slot.
        if (R.Current().Vertices.empty())
            return;
        // The recorded vertex has room for one colour, so the last one written stands there; the
        // rasterizer's vertex keeps each in its own slot.
        GXTestVertex& V = R.Current().Vertices.back();
        V.R = C.r; V.G = C.g; V.B = C.b; V.A = C.a;
        if (Index >= 0)
            V.ClrIndex = Index;
        R.RasterVertices.back().Clr[NextColorSlot(R)] = C;
    }

    void PutTexCoord(FRecorder& R, const float* T, int32_t Index)
    {
        if (R.Current().Vertices.empty())
            return;
        // As with colours, the record holds the last coordinate written, while the rasterizer's
        // vertex keeps one per slot.
        GXTestVertex& V = R.Current().Vertices.back();
        V.Sf = T[0]; V.Tf = T[1];
        if (Index >= 0)
            V.TexIndex = Index;
        const int Slot = NextTexSlot(R);
        std::memcpy(R.RasterVertices.back().Tex[Slot], T, sizeof(float) * 2);
    }

    /*-------------------------------------------------------------------------
        Components in memory: arrays in the host's order, lists big-endian.
    -------------------------------------------------------------------------*/

    uint32_t TypeBytes(uint32_t Type)
    {
        switch (Type)
        {
        case GX_U8: case GX_S8:   return 1;
        case GX_U16: case GX_S16: return 2;
        default:                  return 4;
        }
    }

    float ReadNumber(const uint8_t* P, uint32_t Type, bool bBig)
    {
        // Array values are used unswapped and list values swapped once; both are right only on a
        // little-endian host.
        static_assert(std::endian::native == std::endian::little, "arrays are read in the host's order");
        switch (Type)
        {
        case GX_U8:  return (float)P[0];
        case GX_S8:  return (float)(int8_t)P[0];
        case GX_U16:
        case GX_S16:
        {
            // Copied with memcpy because a value in a list can start at any byte, aligned or not.
            uint16_t V;
            std::memcpy(&V, P, 2);
            if (bBig)
                V = __builtin_bswap16(V);
            // The same bits differ by type: 0xFFFF is 65535 as GX_U16 and -1 as GX_S16.
            return Type == GX_U16 ? (float)V : (float)(int16_t)V;
        }
        default:
        {
            // The bytes are swapped as an integer and only then viewed as a float, so a float with
            // its bytes in the wrong order is never loaded.
            uint32_t V;
            std::memcpy(&V, P, 4);
            if (bBig)
                V = __builtin_bswap32(V);
            float F;
            std::memcpy(&F, &V, 4);
            return F;
        }
        }
    }

    uint32_t ColorBytes(uint32_t Type)
    {
        switch (Type)
        {
        case GX_RGB565: case GX_RGBA4: return 2;
        case GX_RGB8: case GX_RGBA6:   return 3;
        default:                       return 4;
        }
    }

    GXColor ReadColor(const uint8_t* P, uint32_t Type)
    {
        // Colours are put together byte by byte with the first byte on top, so the same code
        // serves arrays and lists and needs no byte-order flag.
        const uint32_t V16 = (uint32_t)P[0] << 8 | P[1];
        // The third byte is read only for GX_RGBA6; a two-byte colour at the end of its data is
        // not read past.
        const uint32_t V24 = V16 << 8 | (Type == GX_RGBA6 ? P[2] : 0);
        // Repeats the top bits below the value so that full scale stays full scale: with 5 bits,
        // 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
        auto Widen = [](uint32_t V, int Bits) { return (uint8_t)((V << (8 - Bits)) | (V >> (2 * Bits - 8))); };
        switch (Type)
        {
        case GX_RGB565: return GXColor{ Widen(V16 >> 11, 5), Widen(V16 >> 5 & 63, 6), Widen(V16 & 31, 5), 255 };
        case GX_RGB8:
        case GX_RGBX8:  return GXColor{ P[0], P[1], P[2], 255 };
        case GX_RGBA4:  return GXColor{ Widen(V16 >> 12, 4), Widen(V16 >> 8 & 15, 4), Widen(V16 >> 4 & 15, 4), Widen(V16 & 15, 4) };
        case GX_RGBA6:  return GXColor{ Widen(V24 >> 18, 6), Widen(V24 >> 12 & 63, 6), Widen(V24 >> 6 & 63, 6), Widen(V24 & 63, 6) };
        default:        return GXColor{ P[0], P[1], P[2], P[3] };
        }
    }

    // Components of an attribute and the bytes one value of it takes.
    uint32_t Components(uint32_t Attr, const GXTestVtxAttrFmt& F)
    {
        // Anything but a position or normal is counted as a texture coordinate. BeginLocked asks
        // for colours too, but that count goes unused: PutValue handles colours before its
        // component loop.
        if (Attr == GX_VA_POS)
            return F.Count == GX_POS_XY ? 2 : 3;
        if (Attr == GX_VA_NRM)
            return F.Count == GX_NRM_XYZ ? 3 : 9;
        return F.Count == GX_TEX_S ? 1 : 2;
    }

    uint32_t AttrBytes(uint32_t Attr, const GXTestVtxAttrFmt& F)
    {
        // A colour's size depends on its packed type alone; other attributes multiply out, so a
        // three-component GX_S16 position takes 3 * 2 = 6 bytes.
        if (Attr == GX_VA_CLR0 || Attr == GX_VA_CLR1)
            return ColorBytes(F.Type);
        return Components(Attr, F) * TypeBytes(F.Type);
    }

    // One attribute's value at P, handed to the vertex being built.
    void PutValue(FRecorder& R, uint32_t Attr, const uint8_t* P, bool bBig, int32_t Index)
    {
        // Type, count and scale come from the table worked out at the start of the draw, which
        // spares looking up the vertex format for each value.
        const FRecorder::FAttrRead& F = R.AttrReads[Attr];
        if (Attr == GX_VA_CLR0 || Attr == GX_VA_CLR1)
        {
            PutColor(R, ReadColor(P, F.Type), Index);
            return;
        }
        // Components the format leaves out stay zero: Z of an XY position, T of an S-only
        // coordinate.
        float V[3] = { 0.f, 0.f, 0.f };
        const uint32_t Step = TypeBytes(F.Type);
        // A GX_S16 component of 384 with Frac 8 becomes 384 / 256 = 1.5.
        for (uint32_t i = 0; i < F.Count; i++)
            V[i] = ReadNumber(P + i * Step, F.Type, bBig) * F.Scale;
        // Only a position creates a vertex; the other branches write to the newest one, so the
        // position has to come first.
        if (Attr == GX_VA_POS)
        {
            GXTestVertex Recorded = NewVertex();
            // The whole-number copies are taken after scaling, so 1.5 is recorded as 1 here, with
            // the exact value beside it in Xf.
            Recorded.X = ToS16(V[0]); Recorded.Y = ToS16(V[1]); Recorded.Z = ToS16(V[2]);
            Recorded.Xf = V[0]; Recorded.Yf = V[1]; Recorded.Zf = V[2];
            Recorded.PosIndex = Index;
            StartVertex(R, Recorded, V);
        }
        else if (Attr == GX_VA_NRM)
            PutNormal(R, V, Index);
        else
            PutTexCoord(R, V, Index);
    }

    // An indexed attribute, read from its array; an attribute without an array reads as zeros.
    void PutIndexed(FRecorder& R, uint32_t Attr, uint32_t Index)
    {
        // 36 bytes cover the widest value read: nine normal components of four bytes.
        static const uint8_t Zeros[36] = {};
        // Base and stride come from the state the draw captured when it began, not from R.State.
        const uint8_t* const Base = (const uint8_t*)R.Current().State->ArrayBase[Attr];
        const uint8_t* const P = Base ? Base + (size_t)Index * R.Current().State->ArrayStride[Attr] : Zeros;
        // The index is recorded even when the array is absent and zeros were read.
        PutValue(R, Attr, P, false, (int32_t)Index);
    }

    // Runs Do under the recorder's lock, and only between GXBegin and GXEnd; elsewhere the call
    // has no effect. The mutex is not recursive, so Do must use the Put helpers and never a public
    // GX call that locks again.
    template <typename F> void Locked(F&& Do)
    {
        FRecorder& R = Recorder();
        std::lock_guard<std::mutex> Guard(R.Lock);
        if (R.bInDraw)
            Do(R);
    }

    // Opens a draw record and works out once what each vertex would otherwise look up again: the
    // declared slots and how to read each attribute. The caller holds the lock. NumVertices only
    // reserves room; the draw has as many vertices as positions are written.
    void BeginLocked(FRecorder& R, uint32_t Primitive, uint32_t Fmt, uint32_t NumVertices)
    {
        R.bInDraw = true;
        // The state is copied only when it differs from the last draw's.
        if (!R.LastDrawState || std::memcmp(R.LastDrawState.get(), &R.State, sizeof(GXTestState)) != 0)
            R.LastDrawState = std::make_shared<const GXTestState>(R.State);
        FDrawRecord& Draw = R.Draws.emplace_back();
        Draw.Primitive = Primitive;
        Draw.VtxFmt = Fmt;
        // Draws in a row with equal state share this one copy, so it must stay unchanged once a
        // draw refers to it.
        Draw.State = R.LastDrawState;
        Draw.Vertices.reserve(NumVertices);
        R.RasterVertices.clear();
        R.RasterVertices.reserve(NumVertices);
        R.NumColorAttrs = R.NumTexAttrs = 0;
        // Packs the declared colours to the front: with only GX_VA_CLR1 declared, ColorAttrs[0] is
        // 1 and the count is 1.
        for (uint32_t Attr = GX_VA_CLR0; Attr <= GX_VA_CLR1; Attr++)
            if (R.State.VtxDesc[Attr] != GX_NONE)
                R.ColorAttrs[R.NumColorAttrs++] = (uint8_t)(Attr - GX_VA_CLR0);
        for (uint32_t Attr = GX_VA_TEX0; Attr <= GX_VA_TEX7; Attr++)
            if (R.State.VtxDesc[Attr] != GX_NONE)
                R.TexAttrs[R.NumTexAttrs++] = (uint8_t)(Attr - GX_VA_TEX0);
        R.NumVertexAttrs = 0;
        for (uint32_t Attr = 0; Attr < GX_VA_MAX_ATTR; Attr++)
        {
            if (R.State.VtxDesc[Attr] != GX_NONE)
                R.VertexAttrs[R.NumVertexAttrs++] = (uint8_t)Attr;
            // Attributes before the position are matrix indices. They have no format, but must
            // stay in VertexAttrs so DecodeVertex steps over their bytes.
            if (Attr < GX_VA_POS)
                continue;
            const GXTestVtxAttrFmt& F = R.State.VtxAttrFmt[Fmt % GX_MAX_VTXFMT][Attr];
            FRecorder::FAttrRead& Read = R.AttrReads[Attr];
            Read.Type = F.Type;
            // A nine-component normal is read as its first three, which is all PutValue's array
            // holds. Bytes below still counts all nine, so the list pointer moves past the whole
            // value.
            Read.Count = std::min(Components(Attr, F), 3u);
            Read.Bytes = AttrBytes(Attr, F);
            // ldexp gives 2^-Frac exactly. Frac does not apply to floats, which keep scale 1.
            Read.Scale = F.Type == GX_F32 ? 1.f : std::ldexp(1.f, -(int)(F.Frac & 31));
        }
    }

    void EndLocked(FRecorder& R)
    {
        // The draw is queued while RasterVertices still holds its vertices; clearing first would
        // queue an empty one.
        QueueDraw(R);
        R.bInDraw = false;
        R.RasterVertices.clear();
    }
}

void GXBegin(GXPrimitive Primitive, GXVtxFmt Fmt, uint16_t NumVertices)
{
    FRecorder& R = Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    BeginLocked(R, Primitive, Fmt, NumVertices);
}

void GXEnd(void)
{
    Locked([](FRecorder& R) { EndLocked(R); });
}

void GXPosition3s16(int16_t X, int16_t Y, int16_t Z)
{
    Locked([&](FRecorder& R) {
        // The record keeps the raw whole numbers and leaves the float copies zero; only the
        // rasterizer's position is scaled.
        GXTestVertex Recorded = NewVertex();
        Recorded.X = X; Recorded.Y = Y; Recorded.Z = Z;
        const float Scale = FracScale(R, GX_VA_POS);
        const float Pos[3] = { X * Scale, Y * Scale, Z * Scale };
        StartVertex(R, Recorded, Pos);
    });
}

void GXPosition3f32(float X, float Y, float Z)
{
    Locked([&](FRecorder& R) {
        GXTestVertex Recorded = NewVertex();
        Recorded.X = ToS16(X); Recorded.Y = ToS16(Y); Recorded.Z = ToS16(Z);
        Recorded.Xf = X; Recorded.Yf = Y; Recorded.Zf = Z;
        const float Pos[3] = { X, Y, Z };
        StartVertex(R, Recorded, Pos);
    });
}

void GXPosition2f32(float X, float Y) { GXPosition3f32(X, Y, 0.0f); }

void GXNormal3f32(float X, float Y, float Z)
{
    const float N[3] = { X, Y, Z };
    Locked([&](FRecorder& R) { PutNormal(R, N, -1); });
}

void GXColor4u8(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t Alpha)
{
    Locked([&](FRecorder& R) { PutColor(R, GXColor{ Red, Green, Blue, Alpha }, -1); });
}

void GXColor1u32(uint32_t RGBA)
{
    // Red is the top byte: 0xFF800040 gives 255, 128, 0, 64. GXColor4u8 takes the lock, so none is
    // held here.
    GXColor4u8((uint8_t)(RGBA >> 24), (uint8_t)(RGBA >> 16), (uint8_t)(RGBA >> 8), (uint8_t)RGBA);
}

void GXTexCoord2s16(int16_t S, int16_t T)
{
    Locked([&](FRecorder& R) {
        // Checked here as well as in PutTexCoord, because back() is used again after that call
        // returns.
        if (R.Current().Vertices.empty())
            return;
        // Looks at the next slot without taking it; PutTexCoord advances the counter. The scale
        // must therefore be fetched first, or it would be that of the following coordinate.
        const float Scale = FracScale(R, GX_VA_TEX0 + (R.NextTex < R.NumTexAttrs ? R.TexAttrs[R.NextTex] : 0));
        const float Coord[2] = { S * Scale, T * Scale };
        PutTexCoord(R, Coord, -1);
        GXTestVertex& V = R.Current().Vertices.back();
        V.S = S; V.T = T;
        V.Sf = V.Tf = 0.f;          // a whole-number coordinate: the float copy stays unset
    });
}

void GXTexCoord2f32(float S, float T)
{
    const float Coord[2] = { S, T };
    Locked([&](FRecorder& R) { PutTexCoord(R, Coord, -1); });
}

void GXPosition1x16(uint16_t Index) { Locked([&](FRecorder& R) { PutIndexed(R, GX_VA_POS, Index); }); }
void GXPosition1x8(uint8_t Index)   { Locked([&](FRecorder& R) { PutIndexed(R, GX_VA_POS, Index); }); }
void GXNormal1x16(uint16_t Index)   { Locked([&](FRecorder& R) { PutIndexed(R, GX_VA_NRM, Index); }); }

void GXColor1x16(uint16_t Index)
{
    Locked([&](FRecorder& R) {
        // Only peeks at the slot to choose the array; PutColor advances NextColor once the value
        // is read.
        const uint32_t Slot = R.NextColor < R.NumColorAttrs ? R.ColorAttrs[R.NextColor] : 0;
        PutIndexed(R, GX_VA_CLR0 + Slot, Index);
    });
}

void GXTexCoord1x16(uint16_t Index)
{
    Locked([&](FRecorder& R) {
        const uint32_t Slot = R.NextTex < R.NumTexAttrs ? R.TexAttrs[R.NextTex] : 0;
        PutIndexed(R, GX_VA_TEX0 + Slot, Index);
    });
}

/*-----------------------------------------------------------------------------
    Display lists: register writes the state model keeps, no-operations and
    draw commands (gd.h). A draw command is its
    primitive with the vertex format in the low bits, a 16-bit vertex
    count, then per vertex each declared attribute in attribute order (an
    index of 8 or 16 bits, or the value itself). Decoding stops at a
    command it does not know or a draw cut short by the list's end.
-----------------------------------------------------------------------------*/

namespace
{
    // Bytes one vertex takes in a list under the current description.
    uint32_t VertexBytes(const FRecorder& R, uint32_t Fmt)
    {
        // Works from R.State because it runs before the draw is opened. The sum has to match what
        // DecodeVertex consumes: a direct matrix index (1), a 16-bit position index (2), an 8-bit
        // colour index (1) and a direct two-component GX_S16 coordinate (4) make 8 bytes.
        uint32_t Bytes = 0;
        for (uint32_t Attr = 0; Attr < GX_VA_MAX_ATTR; Attr++)
        {
            switch (R.State.VtxDesc[Attr])
            {
            case GX_INDEX8:  Bytes += 1; break;
            case GX_INDEX16: Bytes += 2; break;
            case GX_DIRECT:
                Bytes += Attr < GX_VA_POS ? 1 : AttrBytes(Attr, R.State.VtxAttrFmt[Fmt][Attr]);
                break;
            default: break;
            }
        }
        return Bytes;
    }

    void DecodeVertex(FRecorder& R, const uint8_t*& P)
    {
        // VertexAttrs is in attribute order, the order of the list, and P moves on by exactly what
        // each attribute takes; one wrong step would shift everything after it.
        for (uint32_t i = 0; i < R.NumVertexAttrs; i++)
        {
            const uint32_t Attr = R.VertexAttrs[i];
            const uint32_t Type = R.Current().State->VtxDesc[Attr];
            if (Attr < GX_VA_POS)
            {
                P += 1;             // matrix indices: every vertex uses the current matrix
                continue;
            }
            if (Type == GX_INDEX8)
                PutIndexed(R, Attr, *P++);
            else if (Type == GX_INDEX16)
            {
                // Indices in a list are big-endian: bytes 0x01 0x2C are index 300.
                PutIndexed(R, Attr, (uint32_t)P[0] << 8 | P[1]);
                P += 2;
            }
            else
            {
                PutValue(R, Attr, P, true, -1);
                P += R.AttrReads[Attr].Bytes;
            }
        }
    }

    // The register writes a recorded list carries that the state model keeps.
    void ApplyCommand(FRecorder& R, const GDCommand& C)
    {
        GXTestState& S = R.State;
        if (C.kind == GD_CMD_CP)
        {
            if (C.reg == 0x50 || C.reg == 0x60)
            {
                // The pair is written together: take the other half from the model.
                uint32_t Lo = 0, Hi = 0;
                // Two bits per attribute, the position's from bit 9 up: a position value of 3 adds
                // 0x600.
                for (uint32_t A = GX_VA_POS; A <= GX_VA_CLR1; A++)
                    Lo |= (S.VtxDesc[A] & 3) << (9 + 2 * (A - GX_VA_POS));
                for (uint32_t A = GX_VA_TEX0; A < GX_VA_MAX_ATTR; A++)
                    Hi |= (S.VtxDesc[A] & 3) << (2 * (A - GX_VA_TEX0));
                (C.reg == 0x50 ? Lo : Hi) = C.value;
                GDDecodeVtxDesc(Lo, Hi, S.VtxDesc);
            }
            else if (C.reg >= 0xA0 && C.reg < 0xA0 + GX_VA_MAX_ATTR - GX_VA_POS)
                S.ArrayBase[GX_VA_POS + C.reg - 0xA0] = OSPhysicalToCached(C.value);
            else if (C.reg >= 0xB0 && C.reg < 0xB0 + GX_VA_MAX_ATTR - GX_VA_POS)
                S.ArrayStride[GX_VA_POS + C.reg - 0xB0] = (uint8_t)C.value;
        }
        else if (C.kind == GD_CMD_XF)
        {
            if ((C.xfAddr == 0x100A || C.xfAddr == 0x100B) && C.xfCount == 1)
            {
                // Red is in the top byte: 0x204060FF becomes 32, 64, 96, 255.
                const uint32_t V = C.xf[0];
                S.AmbColors[C.xfAddr - 0x100A] = GXColor{ (uint8_t)(V >> 24), (uint8_t)(V >> 16), (uint8_t)(V >> 8), (uint8_t)V };
            }
            else if (C.xfAddr == 0x1020 && C.xfCount == 7)
            {
                GXProjectionType Type;
                GDDecodeProjection(C.xf, S.Projection, &Type);
                S.ProjectionType = Type;
            }
        }
    }

    int Slot(uint32_t Id, uint32_t First, int Count)
    {
        // Matrix ids go in steps of three: First + 6 is slot 2, First + 7 is none, and First + 30
        // is past a Count of 10. The test for Id below First comes first, as the unsigned
        // subtraction would wrap.
        if (Id < First || (Id - First) % 3 != 0 || (int)((Id - First) / 3) >= Count)
            return -1;
        return (int)((Id - First) / 3);
    }

    // Stages, generators, matrices and pixel modes, as the immediate calls set them.
    void ApplyStateChange(GXTestState& S, const GDStateChange& C)
    {
        switch (C.kind)
        {
        case GDStateChange::TEV_COLOR:
        case GDStateChange::TEV_ALPHA:
        {
            GXTestTevStage& T = S.Tev[C.stage];
            const bool bAlpha = C.kind == GDStateChange::TEV_ALPHA;
            for (int I = 0; I < 4; I++)
                (bAlpha ? T.AlphaIn : T.ColorIn)[I] = C.in[I];
            (bAlpha ? T.AlphaOp : T.ColorOp) = C.op;
            (bAlpha ? T.AlphaBias : T.ColorBias) = C.bias;
            (bAlpha ? T.AlphaScale : T.ColorScale) = C.scale;
            (bAlpha ? T.bAlphaClamp : T.bColorClamp) = C.clamp ? GX_TRUE : GX_FALSE;
            (bAlpha ? T.AlphaOut : T.ColorOut) = C.out;
            // The swap selections arrive with the alpha half only, so a colour command must leave
            // them as they are.
            if (bAlpha)
            {
                T.RasSwap = C.rasSwap;
                T.TexSwap = C.texSwap;
            }
            break;
        }
        case GDStateChange::KCOLOR:
        {
            // A constant colour arrives in two halves, red with alpha and blue with green; each
            // leaves the other half's components standing.
            GXColor& K = S.KColors[C.stage & 3];
            if (C.redAlpha)
            {
                K.r = C.rgba[0];
                K.a = C.rgba[3];
            }
            else
            {
                K.b = C.rgba[2];
                K.g = C.rgba[1];
            }
            break;
        }
        case GDStateChange::KSEL:
            // One command sets a pair of stages; the bound drops the second where the pair would
            // run past the last stage.
            for (uint32_t I = 0; I < 2 && C.stage + I < GX_MAX_TEVSTAGE; I++)
            {
                S.Tev[C.stage + I].KColorSel = C.kcsel[I];
                S.Tev[C.stage + I].KAlphaSel = C.kasel[I];
            }
            break;
        case GDStateChange::ORDER:
            for (uint32_t I = 0; I < 2 && C.stage + I < GX_MAX_TEVSTAGE; I++)
            {
                S.Tev[C.stage + I].TexCoord = C.coord[I];
                S.Tev[C.stage + I].TexMap = C.map[I];
                S.Tev[C.stage + I].Channel = C.chan[I];
            }
            break;
        case GDStateChange::TEXGEN:
        {
            GXTestTexGen& G = S.TexGens[C.texGen & 7];
            G.Func = C.func;
            G.Src = C.src;
            G.bNormalize = C.normalize ? GX_TRUE : GX_FALSE;
            G.PostMtx = C.postMtx;
            // Generator 0 is also kept in fields of its own, which must follow each change to
            // TexGens[0].
            if (C.texGen == 0)
            {
                S.TexGen0Func = C.func;
                S.TexGen0Src = C.src;
            }
            break;
        }
        case GDStateChange::TEXMTX:
        {
            // The id is tried against both ranges, and -1 means it is not in that one; an id in
            // neither changes no matrix.
            const int TexSlot = Slot(C.mtxId, GX_TEXMTX0, 10), PostSlot = Slot(C.mtxId, GX_PTTEXMTX0, 20);
            if (TexSlot >= 0)
            {
                std::memcpy(S.TexMtx[TexSlot], C.mtx, sizeof(Mtx));
                S.TexMtxType[TexSlot] = C.mtxType;
            }
            if (PostSlot >= 0)
                std::memcpy(S.PostTexMtx[PostSlot], C.mtx, sizeof(Mtx));
            if (C.mtxId == GX_TEXMTX0)
                std::memcpy(S.TexMtx0, C.mtx, sizeof(Mtx));
            break;
        }
        case GDStateChange::CURRENT_MTX:
            if (!C.secondHalf)
                S.CurrentMtx = C.pn;
            // The first half carries the position matrix and generators 0 to 3, the second
            // generators 4 to 7.
            for (int I = C.secondHalf ? 4 : 0, Last = I + 4; I < Last; I++)
            {
                S.TexGens[I].Mtx = C.texMtx[I];
                if (I == 0)
                    S.TexGen0Mtx = C.texMtx[0];
            }
            break;
        case GDStateChange::ZMODE:
            S.bZCompare = C.enable ? GX_TRUE : GX_FALSE;
            S.ZFunc = C.comp[0];
            S.bZUpdate = C.update ? GX_TRUE : GX_FALSE;
            break;
        case GDStateChange::ALPHA_COMPARE:
            S.AlphaComp0 = C.comp[0];
            S.AlphaRef0 = (uint8_t)C.ref[0];
            S.AlphaComp1 = C.comp[1];
            S.AlphaRef1 = (uint8_t)C.ref[1];
            S.AlphaOp = C.aop;
            break;
        case GDStateChange::BLEND:
            S.BlendMode = C.blendMode;
            S.BlendSrc = C.src2;
            S.BlendDst = C.dst;
            S.BlendLogic = C.logic;
            S.bColorUpdate = C.colorUpdate ? GX_TRUE : GX_FALSE;
            S.bAlphaUpdate = C.alphaUpdate ? GX_TRUE : GX_FALSE;
            break;
        default:
            break;
        }
    }

    void DecodeList(FRecorder& R, const uint8_t* P, const uint8_t* End)
    {
        GDDecoder D(P, (uint32_t)(End - P));
        GDCommand C;
        while (D.Next(C))
        {
            if (C.kind != GD_CMD_DRAW)
            {
                GDStateChange Change;
                // Changes go into R.State, so they reach the draws that follow in this list and
                // stay in force after it ends. Commands that are not state changes of this kind
                // fall to ApplyCommand.
                if (GDDecodeStateChange(C, Change))
                    ApplyStateChange(R.State, Change);
                else
                    ApplyCommand(R, C);
                continue;
            }
            // Measured before the draw is opened, so a cut-off list leaves no half-built record:
            // four vertices of 8 bytes need 32, and with 31 left decoding stops. Draws and state
            // changes already decoded remain.
            const uint64_t Bytes = (uint64_t)C.vertexCount * VertexBytes(R, C.vtxFmt);
            if (Bytes > (uint64_t)(D.end - D.p))
                return;
            BeginLocked(R, C.primitive, C.vtxFmt, C.vertexCount);
            const uint8_t* V = C.vertices;
            for (uint32_t v = 0; v < C.vertexCount; v++)
                DecodeVertex(R, V);
            EndLocked(R);
            // DecodeVertex moved only its own pointer V, so the decoder still stands at the vertex
            // data and has to be taken past it to the next command.
            D.Skip(Bytes);
        }
    }
}

void GXCallDisplayList(const void* List, uint32_t Size)
{
    OSTraceCall("GXCallDisplayList");
    FRecorder& R = Recorder();
    // Held for the whole list, which is why DecodeList calls BeginLocked and EndLocked rather than
    // GXBegin and GXEnd: those would lock the same mutex again.
    std::lock_guard<std::mutex> Guard(R.Lock);
    // The call is noted even when the list is null or is not decoded.
    FRecorder::Note(R.ListCalls, GXTestListCall{ List, Size });
    // A list inside GXBegin and GXEnd is not decoded: its draws would open records of their own,
    // and their EndLocked would clear bInDraw and end the outer draw early.
    if (List && !R.bInDraw)
        DecodeList(R, (const uint8_t*)List, (const uint8_t*)List + Size);
}
