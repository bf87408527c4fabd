/*=============================================================================
    MeshGeometry.cpp: stored records of level-of-detail mesh geometry.
=============================================================================*/
#include "MeshLayouts.h"

// The low Bits bits of Word as a signed value of that width.
static INT SignedField(DWORD Word, INT Bits)
{
    // The left shift brings the field's top bit to bit 31 and throws away what lies above it, so
    // callers need not mask; the right shift then copies that bit downwards. With Bits 11, a field
    // of 0x7FF comes back as -1 and 0x3FF as 1023.
    return (INT)(Word << (32 - Bits)) >> (32 - Bits);
}

FArchive& operator<<(FArchive& Ar, FMeshVert& V)
{
    // X and Y have 11 bits, -1024 to 1023, and Z has 10, -512 to 511. A value outside wraps
    // instead of clamping: X = 1024 is packed as 0x400 and unpacks as -1024.
    DWORD Word = ((DWORD)V.X & 0x7FF) | (((DWORD)V.Y & 0x7FF) << 11) | (((DWORD)V.Z & 0x3FF) << 22);
    Ar << Word;
    // Unpacking also runs when saving, so the vertex in memory afterwards holds what the packed
    // word can express.
    V.X = SignedField(Word, 11);
    V.Y = SignedField(Word >> 11, 11);
    V.Z = SignedField(Word >> 22, 10);
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FMeshNorm& N)
{
    // These fields are unsigned, 0 to 1023 each, so they are unpacked without sign extension.
    DWORD Word = (N.X & 0x3FF) | ((N.Y & 0x3FF) << 10) | ((N.Z & 0x3FF) << 20);
    Ar << Word;
    N.X = Word & 0x3FF;
    N.Y = (Word >> 10) & 0x3FF;
    N.Z = (Word >> 20) & 0x3FF;         // bits 30 and 31 are dropped
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FMeshTri& T)
{
    Ar << T.VertexIndex[0] << T.VertexIndex[1] << T.VertexIndex[2];
    for (FMeshUV& UV : T.Tex)
        Ar << UV.U << UV.V;
    return Ar << T.Flags << T.Index;
}

FArchive& operator<<(FArchive& Ar, FMeshFace& F)
{
    return Ar << F.iWedge[0] << F.iWedge[1] << F.iWedge[2] << F.MeshMaterialIndex;
}

FArchive& operator<<(FArchive& Ar, FMeshWedge& W)
{
    return Ar << W.iVertex << W.TexUV.U << W.TexUV.V;
}

FArchive& operator<<(FArchive& Ar, FMeshMaterial& M)
{
    return Ar << M.MaterialFlags << M.MaterialIndex;
}

FArchive& operator<<(FArchive& Ar, FAnimMeshVertex& V)
{
    return Ar << V.Position << V.Normal << V.U << V.V;
}

// Out needs room for four entries.
INT AnimMeshVertexComponents(FVertexComponent* Out)
{
    Out[0] = { CT_Float3, FVF_Position };
    Out[1] = { CT_Float3, FVF_Normal };
    Out[2] = { CT_Float2, FVF_TexCoord0 };
    Out[3] = { CT_Float2, FVF_TexCoord1 };
    return 4;
}

INT FAnimMeshVertexStream::GetComponents(FVertexComponent* Out)
{
    return AnimMeshVertexComponents(Out);
}

INT FAnimMeshVertexStream::GetPartialSize() const
{
    // Clamped again here because Vertices may have shrunk since SetPartialSize stored the count.
    return bPartial ? Min(PartialVerts, Vertices.Num()) : Vertices.Num();
}

INT FAnimMeshVertexStream::SetPartialSize(INT N)
{
    // A negative N ends partial mode, while 0 is a real partial size of no vertices. With 100
    // vertices, 30 returns 30, 250 returns 100, and -1 returns 100 with the limit lifted.
    if (N < 0)
    {
        PartialVerts = 0;
        bPartial = 0;
        return Vertices.Num();
    }
    PartialVerts = Min(N, Vertices.Num());
    bPartial = 1;
    return PartialVerts;
}

void FAnimMeshVertexStream::GetStreamData(void* Dest)
{
    const INT Count = GetPartialSize();
    if (Count > 0)
        appMemcpy(Dest, Vertices.GetData(), (size_t)Count * sizeof(FAnimMeshVertex));
}

// Hands out a pointer into Vertices, not a copy: it goes stale when the array reallocates, and the
// partial size plays no part.
void FAnimMeshVertexStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = &Vertices(FirstVertex);
}

FArchive& operator<<(FArchive& Ar, FLODMeshSection& S)
{
    Ar << S.MaterialIndex << S.FirstIndex << S.MinIndex << S.MaxIndex << S.TotalVerts
       << S.MaxInfluences << S.ShaderIndex << S.FirstFace << S.TotalFaces;
    if (Ar.IsPersistent())
        return Ar;                      // render data is rebuilt, never stored in a package
    return Ar << S.VertexStream.Vertices << S.VertexStream.Revision << S.IndexBuffer;
}
