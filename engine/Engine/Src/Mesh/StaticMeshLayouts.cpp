/*=============================================================================
    StaticMeshLayouts.cpp: stored records of static meshes.
=============================================================================*/
#include "StaticMeshLayouts.h"
#include "StoredLayout.h"

#include <cfloat>
#include <cstring>

/*-----------------------------------------------------------------------------
    Sections, vertices and texture coordinates.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, FStaticMeshSection& S)
{
    return Ar << S.IsStrip << S.FirstIndex << S.MinVertexIndex << S.MaxVertexIndex << S.NumTriangles << S.NumPrimitives;
}

FArchive& operator<<(FArchive& Ar, FStaticMeshVertex& V)
{
    return Ar << V.Position << V.Normal;
}

FArchive& operator<<(FArchive& Ar, FStaticMeshVertexStream& S)
{
    return Ar << S.Vertices << S.Revision;
}

FArchive& operator<<(FArchive& Ar, FStaticMeshUV& UV)
{
    return Ar << UV.U << UV.V;
}

FArchive& operator<<(FArchive& Ar, FStaticMeshUVStream& S)
{
    return Ar << S.UVs << S.UVChannel << S.Revision;
}

INT FStaticMeshUVStream::GetComponents(FVertexComponent* Components)
{
    Components[0].Type = CT_Float2;
    Components[0].Function = (EFixedVertexFunction)(FVF_TexCoord0 + UVChannel);
    return 1;
}

void FStaticMeshUVStream::GetStreamData(void* Dest)
{
    if (UVs.Num() > 0)
        std::memcpy(Dest, UVs.GetData(), (size_t)GetSize());
}

void FStaticMeshUVStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = UVs.GetData() + FirstVertex;
}

/*-----------------------------------------------------------------------------
    Collision trees.
-----------------------------------------------------------------------------*/

void FkDOP::Init()
{
    for (INT i = 0; i < 3; i++)
    {
        Min[i] = FLT_MAX;
        Max[i] = -FLT_MAX;
    }
}

FArchive& operator<<(FArchive& Ar, FkDOPNode& N)
{
    FkDOP& V = N.BoundingVolume;
    Ar << V.Min[0] << V.Min[1] << V.Min[2] << V.Max[0] << V.Max[1] << V.Max[2];
    return Ar << N.bIsLeaf << N.n.LeftNode << N.n.RightNode;
}

FArchive& operator<<(FArchive& Ar, FkDOPCollisionTriangle& T)
{
    return Ar << T.VertexIndex1 << T.VertexIndex2 << T.VertexIndex3 << T.MaterialIndex;
}

FArchive& operator<<(FArchive& Ar, FkDOPTree& Tree)
{
    return Ar << Tree.Nodes << Tree.Triangles;
}

/*-----------------------------------------------------------------------------
    Extra float stream, instance lighting and raw triangles.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, FStaticMeshMCS& M)
{
    for (FLOAT& Value : M.Floats)
        Ar << Value;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FStaticMeshMCSStream& S)
{
    return Ar << S.Data << S.Revision;
}

FArchive& operator<<(FArchive& Ar, FStaticMeshLightInfo& L)
{
    SerializeObjectRef(Ar, L.LightActor);
    return Ar << L.VisibilityBits << L.Applied;
}

FArchive& operator<<(FArchive& Ar, FLightingVertex& V)
{
    Ar << V.Color;
    if (Ar.LicenseeVer() < LVER_LightingVertexColorOnly)
    {
        DWORD Dropped = 0;              // older files stored a word here that nothing uses
        Ar << Dropped;
    }
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FStaticMeshTriangle& T)
{
    Ar << T.Vertices[0] << T.Vertices[1] << T.Vertices[2] << T.NumUVs;
    if (T.NumUVs < 0 || T.NumUVs > STATICMESH_MAX_UV_SETS)
    {
        Ar.SetError();                  // a count from the file that the record cannot hold
        T.NumUVs = 0;
        return Ar;
    }
    for (INT Set = 0; Set < T.NumUVs; Set++)
        for (INT Corner = 0; Corner < 3; Corner++)
            Ar << T.UVs[Corner][Set];
    Ar << T.Colors[0] << T.Colors[1] << T.Colors[2];
    return Ar << T.MaterialIndex << T.SmoothingMask;
}
