/*=============================================================================
    BspLayouts.cpp: stored records of BSP models, light maps and polygons.
=============================================================================*/
#include "BspLayouts.h"
#include "StoredLayout.h"
#include "ProjectorLists.h"

/*-----------------------------------------------------------------------------
    Vertex pool, leaves, nodes and surfaces.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, FVert& V)
{
    return Ar << AR_INDEX(V.pPoint) << AR_INDEX(V.iAux);
}

// A file older than both light versions fills two indices in turn: with iPermeating 12,
// iFirstDynLight becomes 12 and then iFirstPawnLight takes 12 from it. Swapping the two fallbacks
// would hand the pawn light the stored value that is about to be replaced.
FArchive& operator<<(FArchive& Ar, FLeaf& L)
{
    Ar << AR_INDEX(L.iZone) << AR_INDEX(L.iPermeating) << AR_INDEX(L.iFirstDynLight) << L.VisibleZones;
    if (Ar.LicenseeVer() >= LVER_LeafPawnLight)
        Ar << AR_INDEX(L.iFirstPawnLight);
    // The fallbacks below are for loading; a save must leave the leaf as it is.
    if (!Ar.IsLoading())
        return Ar;
    if (Ar.LicenseeVer() < LVER_LeafDynLight)
        L.iFirstDynLight = L.iPermeating;   // older files stored no dynamic light of their own
    if (Ar.LicenseeVer() < LVER_LeafPawnLight)
        L.iFirstPawnLight = L.iFirstDynLight;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FBspNode& N)
{
    Ar << N.Plane << N.ZoneMask << N.NodeFlags;
    Ar << AR_INDEX(N.iVertPool) << AR_INDEX(N.iSurf) << AR_INDEX(N.iBack) << AR_INDEX(N.iFront)
       << AR_INDEX(N.iPlane) << AR_INDEX(N.iCollisionBound) << AR_INDEX(N.iRenderBound);
    Ar << N.ExclusiveSphereBound << N.iZone[0] << N.iZone[1] << N.NumVertices;
    Ar << N.iLeaf[0] << N.iLeaf[1] << N.iSection << N.iFirstVertex << N.iLightMap;
    // Projections on a node belong to the running level, so a load or save passes them by;
    // archives that do neither still visit them.
    if (!Ar.IsLoading() && !Ar.IsSaving())
        Ar << N.Projectors;
    // Keeps the low five bits, so a stored 0xE5 loads as 0x05. Saving writes the flags unmasked,
    // which makes this the place where stale run-time bits are lost.
    if (Ar.IsLoading())
        N.NodeFlags &= 0x1F;            // the higher flags are run-time state
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FBspSurf& S)
{
    SerializeObjectRef(Ar, S.Material);
    Ar << S.PolyFlags << AR_INDEX(S.pBase) << AR_INDEX(S.vNormal) << AR_INDEX(S.vTextureU)
       << AR_INDEX(S.vTextureV) << AR_INDEX(S.iBrushPoly);
    SerializeObjectRef(Ar, S.Actor);
    return Ar << S.Plane << S.LightMapScale;
}

FArchive& operator<<(FArchive& Ar, FPoly& P)
{
    Ar << AR_INDEX(P.NumVertices);
    // The count comes from the archive and bounds the loop over the fixed Vertex array, so it is
    // checked before anything else is read. Zeroing it on failure leaves a polygon whose vertex
    // loops do nothing.
    if (P.NumVertices < 0 || P.NumVertices > FPOLY_MAX_VERTICES)
    {
        Ar.SetError();                  // more vertices than a polygon holds
        P.NumVertices = 0;
        return Ar;
    }
    Ar << P.Base << P.Normal << P.TextureU << P.TextureV;
    for (INT i = 0; i < P.NumVertices; i++)
        Ar << P.Vertex[i];
    Ar << P.PolyFlags;
    SerializeObjectRef(Ar, P.Actor);
    SerializeObjectRef(Ar, P.Material);
    Ar << P.ItemName << AR_INDEX(P.iLink) << AR_INDEX(P.iBrushPoly) << P.LightMapScale;
    // Files up to and including this version hold texture axes 256 times too long: a stored length
    // of 256 becomes 1. Saving never rescales.
    if (Ar.IsLoading() && Ar.Ver() <= VER_PolyTextureScaled)
    {
        P.TextureU *= 1.f / 256.f;
        P.TextureV *= 1.f / 256.f;
    }
    return Ar;
}

/*-----------------------------------------------------------------------------
    Render sections.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, FBspVertex& V)
{
    Ar << V.Position << V.U << V.V << V.U2 << V.V2 << V.Normal;
    if (Ar.LicenseeVer() < LVER_BspVertexExtraFirst || Ar.LicenseeVer() > LVER_BspVertexExtraLast)
        return Ar;
    // One DWORD and six floats, 28 bytes, must be consumed for each vertex, or the next vertex
    // would start in the middle of this one.
    DWORD DroppedWord = 0;              // these versions stored lighting data that is rebuilt now
    FLOAT DroppedFloat = 0.f;
    Ar << DroppedWord;
    for (INT i = 0; i < 6; i++)
        Ar << DroppedFloat;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FBspSection& S)
{
    Ar << S.Vertices.Vertices << S.Vertices.Revision;
    SerializeObjectRef(Ar, S.Material);
    Ar << S.NumNodes << S.PolyFlags << S.iLightMapTexture;
    // For older files both fields keep whatever the section held before the call.
    if (Ar.LicenseeVer() >= LVER_BspSectionZone)
        Ar << S.ZoneId << S.bFogPerZone;
    return Ar;
}

/*-----------------------------------------------------------------------------
    Light maps.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, FLightBitmap& B)
{
    SerializeObjectRef(Ar, B.LightActor);
    Ar << B.Bits << B.SizeX << B.SizeY << B.Stride;
    return Ar << B.MinX << B.MinY << B.MaxX << B.MaxY;
}

// The run-time list DynamicLights is not part of the stored record; Revision is.
FArchive& operator<<(FArchive& Ar, FLightMap& M)
{
    Ar << AR_INDEX(M.iTexture) << AR_INDEX(M.iSurf) << AR_INDEX(M.iZone) << AR_INDEX(M.OffsetX)
       << AR_INDEX(M.OffsetY) << AR_INDEX(M.SizeX) << AR_INDEX(M.SizeY);
    Ar << M.WorldToLightMap << M.LightMapBase << M.LightMapX << M.LightMapY << M.Bitmaps;
    SerializeObjectRef(Ar, M.Level);
    return Ar << M.Revision;
}

// What light-map textures of older files stored in place of their texels;
// read past and dropped.
static void SerializeDroppedTexels(FArchive& Ar)
{
    TLazyArray<BYTE> First;
    TLazyArray<BYTE> Second;
    Ar << First << Second;
}

FArchive& operator<<(FArchive& Ar, FLightMapTexture& T)
{
    // The version decides three places below: the 8 dropped bytes, the form of the texels and the
    // two trailing fields. They have to agree, or the stream falls out of step.
    const UBOOL bStaticTexels = Ar.LicenseeVer() >= LVER_LightMapTextureStatic;
    SerializeObjectRef(Ar, T.Level);
    Ar << T.LightMaps;
    if (!bStaticTexels)
    {
        QWORD Dropped = 0;
        Ar << Dropped;
    }
    Ar << T.Revision;
    if (bStaticTexels)
        Ar << T.StaticTexture.Data;
    else
        SerializeDroppedTexels(Ar);
    FStaticLightMapTexture& S = T.StaticTexture;
    Ar << S.Format << S.Width << S.Height << S.Revision;
    // Waits until format, size and revision are in place, and is skipped after an archive error so
    // that it does not work on half-read fields.
    if (!Ar.IsError())
        ConvertStaticLightmapToGCN(&S);
    if (bStaticTexels)
        Ar << T.bStaticLightmap << T.LightMapsRevision;
    return Ar;
}
