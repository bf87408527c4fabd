/*=============================================================================
    ModelRenderData.cpp: the BSP model's render sections and their vertex
    streams, and light-map pages between linear and the GPU's tiled layout.
=============================================================================*/
#include "BspLayouts.h"
#include "Model.h"
#include "RenderResources.h"
#include "MaterialClasses.h"

/*-----------------------------------------------------------------------------
    FBspVertexStream.
-----------------------------------------------------------------------------*/

INT FBspVertexStream::GetComponents(FVertexComponent* Components)
{
    // The entries must follow the field order of FBspVertex, because GetStreamData copies the
    // vertices out as raw bytes.
    static const FVertexComponent Layout[] = {
        { CT_Float3, FVF_Position }, { CT_Float3, FVF_Normal },
        { CT_Float2, FVF_TexCoord0 }, { CT_Float2, FVF_TexCoord1 },
    };
    // Components needs room for all four entries; the count is returned.
    for (INT i = 0; i < (INT)ARRAY_COUNT(Layout); i++)
        Components[i] = Layout[i];
    return ARRAY_COUNT(Layout);
}

void FBspVertexStream::GetStreamData(void* Dest)
{
    if (Vertices.Num())
        appMemcpy(Dest, Vertices.GetData(), GetSize());
}

// Hands out a pointer into the vertex array itself, without a copy, so it holds only until the
// array next reallocates.
void FBspVertexStream::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = (BYTE*)Vertices.GetData() + FirstVertex * GetStride();
}

/*-----------------------------------------------------------------------------
    Render sections.
-----------------------------------------------------------------------------*/

// The section a node joins: same material, flags and page, the same zone
// (or no fog per zone on either side), and room for the node's vertices.
static INT FindSection(TArray<FBspSection>& Sections, UMaterial* Material, DWORD Flags, INT Page, INT Zone, INT Fog,
                       INT NumVertices)
{
    for (INT i = 0; i < Sections.Num(); i++)
    {
        const FBspSection& S = Sections(i);
        if (S.Material != Material || S.PolyFlags != Flags || S.iLightMapTexture != Page)
            continue;
        // Zones may mix when neither side has fog per zone: a node of zone 3 can join a section
        // begun by zone 2 if both Fog values are 0. ZoneId then tells just the zone of the node
        // that began the section.
        if (S.ZoneId != Zone && !(S.bFogPerZone == 0 && Fog == 0))
            continue;
        // A section without room is passed over but stays in the list, so a later node with fewer
        // vertices can still fill it.
        if (S.Vertices.Vertices.Num() + NumVertices < BSP_MaxSectionVertices)
            return i;
    }
    const INT Index = Sections.Num();
    // Add yields raw memory, so the section is constructed in place before its fields are set.
    // Adding may also move the array, which is why the caller gets an index and not a reference.
    FBspSection& New = *new(&Sections(Sections.Add())) FBspSection();
    New.Material = Material;
    New.PolyFlags = Flags;
    New.iLightMapTexture = Page;
    New.ZoneId = (SWORD)Zone;
    New.bFogPerZone = (SWORD)Fog;
    return Index;
}

// The material a surface draws with: its own, or the material class's default.
static UMaterial* SurfaceMaterial(const FBspSurf& Surf)
{
    if (Surf.Material)
        return Surf.Material;
    return GetDefaultMaterial();
}

// Sorts the nodes' polygons into sections and writes each node's vertices there as one consecutive
// run. The node records its section and first vertex; any earlier sections are thrown away first.
void UModel::BuildRenderData()
{
    if (Sections.Num())
    {
        // The nodes must forget their sections before these go: a node without vertices is skipped
        // below and would otherwise keep a stale index.
        for (FBspNode& Node : Nodes)
            Node.iSection = Node.iFirstVertex = INDEX_NONE;
        Sections.Empty();
    }
    for (INT iNode = 0; iNode < Nodes.Num(); iNode++)
    {
        FBspNode& Node = Nodes(iNode);
        if (!Node.NumVertices)
            continue;
        const FBspSurf& Surf = Surfs(Node.iSurf);
        const FLightMap* const LightMap = Node.iLightMap != INDEX_NONE ? &LightMaps(Node.iLightMap) : nullptr;
        const INT Page = LightMap ? LightMap->iTexture : INDEX_NONE;
        // The front side's zone decides, since iZone[1] belongs to the front; a model without
        // zones uses entry 0.
        const INT Zone = NumZones ? Node.iZone[1] : 0;
        AZoneInfo* const ZoneActor = Zones[Zone].ZoneActor;
        const INT Fog = ZoneActor && ZoneActor->bFogPerZone ? 1 : 0;
        // Just the flags within PF_SectionFlagsMask keep surfaces apart; a difference in other
        // flags does not split a section.
        const INT iSection = FindSection(Sections, SurfaceMaterial(Surf), Surf.PolyFlags & PF_SectionFlagsMask, Page,
                                         Zone, Fog, Node.NumVertices);
        FBspSection& Section = Sections(iSection);
        TArray<FBspVertex>& Vertices = Section.Vertices.Vertices;
        Node.iSection = iSection;
        // Taken before the vertices are added: with 12 already in the section, a node of 4 gets
        // first vertex 12 and fills 12 to 15.
        Node.iFirstVertex = Vertices.Num();
        const FVector& Base = Points(Surf.pBase);
        const FVector& TextureU = Vectors(Surf.vTextureU);
        const FVector& TextureV = Vectors(Surf.vTextureV);
        for (INT k = 0; k < Node.NumVertices; k++)
        {
            // Zeroed, so U2 and V2 stay 0 on a node without a light map.
            FBspVertex& V = Vertices(Vertices.AddZeroed());
            const FVector& P = Points(Verts(Node.iVertPool + k).pPoint);
            V.Position = P;
            V.U = (P - Base) | TextureU;
            V.V = (P - Base) | TextureV;
            if (LightMap)
            {
                const FVector L = LightMap->WorldToLightMap.TransformFVector(P);
                // Moves the position from the light map's own rectangle to the whole page, then
                // scales to 0..1: offset 32 plus 16 on a page of 128 gives 0.375.
                V.U2 = (LightMap->OffsetX + L.X) / (FLOAT)LIGHTMAP_PageSize;
                V.V2 = (LightMap->OffsetY + L.Y) / (FLOAT)LIGHTMAP_PageSize;
            }
            V.Normal = FVector(Node.Plane.X, Node.Plane.Y, Node.Plane.Z);
        }
        // Counts nodes, not vertices. StoredIndicesFit rejects a loaded section whose count is
        // below the number of drawable nodes naming it.
        Section.NumNodes++;
        Section.Vertices.Revision++;
    }
}

/*-----------------------------------------------------------------------------
    Light-map pages.
-----------------------------------------------------------------------------*/

// Where texel (X, Y) of an image Width texels wide starts in the tiled
// layout: its tile's 64 bytes, then its (A, R) pair among the first 32.
static INT TiledOffset(INT X, INT Y, INT Width)
{
    // Tiles are 4 x 4 texels, so Width must be a multiple of 4. For texel (5, 6) at width 128 the
    // tile is 1 * 32 + 1 = 33 and the place in it 2 * 4 + 1 = 9, which gives offset 33 * 64 + 18 =
    // 2130; its green and blue lie 32 bytes further on, at 2162 and 2163.
    const INT TilesPerRow = Width / 4;
    const INT Tile = (Y / 4) * TilesPerRow + X / 4;
    const INT InTile = (Y % 4) * 4 + X % 4;
    return Tile * 64 + InTile * 2;
}

// Dest and Src must be separate buffers, as texels change places and a write could destroy one not
// yet read. Height must be a multiple of 4 too, or the last row of tiles would be read beyond
// Width * Height * 4 bytes.
void ConvertRGBA8FromTiled(BYTE* Dest, const BYTE* Src, INT Width, INT Height)
{
    for (INT Y = 0; Y < Height; Y++)
        for (INT X = 0; X < Width; X++)
        {
            const BYTE* const In = Src + TiledOffset(X, Y, Width);
            BYTE* const Out = Dest + (Y * Width + X) * 4;
            Out[0] = In[1];             // R
            Out[1] = In[32];            // G
            Out[2] = In[33];            // B
            Out[3] = In[0];             // A
        }
}

// The exact inverse of ConvertRGBA8FromTiled, with the same demands on size and buffers.
void ConvertRGBA8ToTiled(BYTE* Dest, const BYTE* Src, INT Width, INT Height)
{
    for (INT Y = 0; Y < Height; Y++)
        for (INT X = 0; X < Width; X++)
        {
            const BYTE* const In = Src + (Y * Width + X) * 4;
            BYTE* const Out = Dest + TiledOffset(X, Y, Width);
            Out[0] = In[3];
            Out[1] = In[0];
            Out[32] = In[1];
            Out[33] = In[2];
        }
}

void SwapLightMapRedBlue(BYTE* Dest, const BYTE* Src, INT Texels)
{
    for (INT i = 0; i < Texels * 4; i += 4)
    {
        // Saved before the first write, so that Dest may be the same buffer as Src.
        const BYTE First = Src[i];
        Dest[i] = Src[i + 2];
        Dest[i + 1] = Src[i + 1];
        Dest[i + 2] = First;
        Dest[i + 3] = Src[i + 3];
    }
}

// A light map's fourth byte means nothing to the lighting: the GPU's copy
// is opaque, and a page read back from it is opaque too.
void ConvertLightMap32FromGC(BYTE* Dest, const BYTE* Src)
{
    ConvertRGBA8FromTiled(Dest, Src, LIGHTMAP_PageSize, LIGHTMAP_PageSize);
    for (INT i = 3; i < LIGHTMAP_PageBytes; i += 4)
        Dest[i] = 255;
}

void ConvertLightMap32ToGC(BYTE* Dest, const BYTE* Src)
{
    ConvertRGBA8ToTiled(Dest, Src, LIGHTMAP_PageSize, LIGHTMAP_PageSize);
    // Alpha is the first byte of each pair in a tile's first 32 bytes, hence the step of 2 for its
    // 16 texels. This has to follow the conversion, which writes the source's fourth byte there.
    for (INT Tile = 0; Tile < LIGHTMAP_PageBytes; Tile += 64)
        for (INT Texel = 0; Texel < 32; Texel += 2)
            Dest[Tile + Texel] = 255;
}
