/*=============================================================================
    BspDrawLists.cpp: the draw list of a BSP section: its nodes and their
    share of the dynamic lights, the 16-bit index buffer over the section's
    vertices, the material and lighting of each view mode, the light-map
    page refresh and the selection overlay.
=============================================================================*/
#include "RenderMaterials.h"
#include "ActorServices.h"
#include "BspDrawLists.h"
#include "BspLayouts.h"
#include "LevelRender.h"
#include "Model.h"
#include "ProjectorBatches.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "Viewport.h"

// The RENDMAP values are compared with the player's RendMap, SHOW_SelectedSurfaces is tested
// against its ShowFlags and LIGHT_Directional against an actor's LightEffect, so each must keep
// the number those fields carry.
enum
{
    RENDMAP_ZoneColors = 2,
    RENDMAP_MaterialColors = 3,
    RENDMAP_White = 4,
    RENDMAP_LightPassesWhite = 7,
    RENDMAP_ZoneAIColors = 35,
    RENDMAP_ZoneSoundColors = 36,
    SHOW_SelectedSurfaces = 0x00020000,
    LIGHT_Directional = 2,
};

static const FSphere ZeroSphere(FVector(0.f, 0.f, 0.f), 0.f);

/*-----------------------------------------------------------------------------
    Node lists.
-----------------------------------------------------------------------------*/

FBspNodeList::FBspNodeList(UModel* InModel, INT InSectionIndex)
    : Model(InModel), SectionIndex(InSectionIndex)
{
    // The section's own node count is the list's capacity, and a negative count becomes 0. The
    // array still gets room for one entry, so Nodes points at real storage even for an empty
    // section. It lives on the scene memory stack, so nothing here frees it and the list must not
    // outlive that memory.
    MaxNodes = Max(Section().NumNodes, 0);
    Nodes = (INT*)GSceneMem.PushBytes(Max(MaxNodes, 1) * sizeof(INT), MEM_STACK_DEFAULT_ALIGN);
}

FBspSection& FBspNodeList::Section() const
{
    return Model->Sections(SectionIndex);
}

// A node of fewer than three vertices has no triangle to add.
void FBspNodeList::AddNode(INT iNode)
{
    const FBspNode& Node = Model->Nodes(iNode);
    // A node past the capacity is dropped silently. FBspDrawList::AddNode learns of any refusal by
    // seeing that NumNodes has not moved.
    if (Node.iFirstVertex == INDEX_NONE || Node.NumVertices < 3 || NumNodes >= MaxNodes)
        return;
    Nodes[NumNodes++] = iNode;
    // A convex polygon drawn as a fan gives two triangles fewer than its vertices: a quad adds 2,
    // a hexagon 4. GetContents writes the same number.
    NumTriangles += Node.NumVertices - 2;
}

/*-----------------------------------------------------------------------------
    Sorting a node into the lists of the lights that reach it.
-----------------------------------------------------------------------------*/

namespace
{
    // A sun lights the side its direction falls on, and a two-sided surface's back too.
    UBOOL SunReaches(const FDynamicLight& Light, const FBspNode& Node, UBOOL bTwoSided)
    {
        // The sign is flipped so that light falling against the normal is positive: direction
        // (0,0,-1) on a floor with normal (0,0,1) gives D = 1. A sun exactly edge-on gives 0 and
        // is refused even for a two-sided surface.
        const FLOAT D = -(Light.Direction | FVector(Node.Plane.X, Node.Plane.Y, Node.Plane.Z));
        return D > 0.f || (D < 0.f && bTwoSided);
    }

    UBOOL SphereReaches(const FDynamicLight& Light, const FBspNode& Node)
    {
        const FSphere& Bound = Node.ExclusiveSphereBound;
        const FVector Centre(Bound.X, Bound.Y, Bound.Z);
        // Squared lengths avoid a square root, and touching spheres count: radius 100 and bound 20
        // at distance 120 compare 14400 <= 14400.
        return (Light.Position - Centre).SizeSquared() <= Square(Light.Radius + Bound.W);
    }

    UBOOL InNodeZones(INT iZone, const FBspNode& Node, UBOOL bTwoSided)
    {
        // iZone[1] is the zone on the plane's positive side, the same choice NodeColour makes. The
        // zone behind counts only when the back is visible too.
        return iZone == Node.iZone[1] || (bTwoSided && iZone == Node.iZone[0]);
    }

    UBOOL ExcludesNodeZones(const AActor* A, const FBspNode& Node, UBOOL bTwoSided)
    {
        // For a two-sided surface an exclusion from either zone is enough to refuse the light,
        // while InNodeZones is content with a match on either.
        return ExcludesZone(A, Node.iZone[1]) || (bTwoSided && ExcludesZone(A, Node.iZone[0]));
    }

    UBOOL LightsNode(const FDynamicLight& Light, const FBspNode& Node, const FBspSurf& Surf)
    {
        const AActor* const A = Light.Actor;
        if (!Light.Dynamic || !A)
            return 0;
        const UBOOL bTwoSided = (Surf.PolyFlags & BSF_TwoSided) != 0;
        // A directional light is judged by angle alone, since distance means nothing to it. Every
        // other effect is judged by its sphere of influence.
        if (A->LightEffect == LIGHT_Directional ? !SunReaches(Light, Node, bTwoSided) : !SphereReaches(Light, Node))
            return 0;
        if (A->bLightOwnZone && !InNodeZones(A->Region.ZoneNumber, Node, bTwoSided))
            return 0;
        if (ExcludesNodeZones(A, Node, bTwoSided))
            return 0;
        // Bits 16 to 19 of the surface flags hold its light group, 0 to 15: flags of 0x00030000
        // ask the actor about group 3.
        return LightGroupFlag(A, (INT)((Surf.PolyFlags >> 16) & 0xF));
    }
}

// Finds the list of this light or makes it on first use, so a light has at most one list per
// section however many nodes it reaches. A new list shares the section and thus its node capacity,
// and goes to the head of the chain, so the newest light is visited first.
FBspLightDrawList* FBspDrawList::LightList(FDynamicLight* Light)
{
    for (FBspLightLink* Link = DynamicLights; Link; Link = Link->Next)
        if (Link->Element->Light == Light)
            return Link->Element;
    FBspLightDrawList* const List = new (GSceneMem) FBspLightDrawList(Model, SectionIndex, Light);
    DynamicLights = new (GSceneMem) FBspLightLink{ List, DynamicLights };
    return List;
}

void FBspDrawList::AddNode(INT iNode, FDynamicLight** Lights, INT NumLights, FProjectorRenderInfo** InProjectors,
                           INT NumProjectors, FLevelSceneNode* SceneNode)
{
    // The count tells whether the base class took the node. A refused node must not reach the
    // light lists or the projectors either, or they would cover geometry the section itself does
    // not draw.
    const INT Before = NumNodes;
    FBspNodeList::AddNode(iNode);
    if (NumNodes == Before)
        return;
    const FBspSection& S = Section();
    const FBspNode& Node = Model->Nodes(iNode);
    const FBspSurf& Surf = Model->Surfs(Node.iSurf);
    // Only a lit section with a light-map page gathers dynamic lights, and null entries in Lights
    // are skipped. The base AddNode is named explicitly so the light's list just records the node.
    if (!(S.PolyFlags & BSF_Unlit) && S.iLightMapTexture != INDEX_NONE)
        for (INT i = 0; i < NumLights; i++)
            if (Lights[i] && LightsNode(*Lights[i], Node, Surf))
                LightList(Lights[i])->FBspNodeList::AddNode(iNode);
    // A light-map scene node still collects its lights above but takes no projectors.
    if (SceneNode && SceneNode->m_eType == qnr_ESceneNodeType_LightMap)
        return;
    BatchNodeProjections(Model, iNode, InProjectors, NumProjectors, SceneNode);
}

/*-----------------------------------------------------------------------------
    The index buffer.
-----------------------------------------------------------------------------*/

FBspIndexBuffer::~FBspIndexBuffer()
{
    // The copy made by GetContentsPtr belongs to this buffer. A pointer handed out by that method
    // is dead once the buffer is destroyed.
    if (ptrGCNData)
        appFree(ptrGCNData);
}

void FBspIndexBuffer::GetContents(void* Dest)
{
    // Each node becomes a fan around its first vertex, with the last two corners swapped. A quad
    // starting at vertex 10 writes 10,12,11 and 10,13,12. Dest must hold three WORDs per triangle
    // of the list, and vertex numbers must fit 0 to 65535.
    WORD* Out = (WORD*)Dest;
    for (INT n = 0; n < NodeList->NumNodes; n++)
    {
        const FBspNode& Node = NodeList->Model->Nodes(NodeList->Nodes[n]);
        const INT First = Node.iFirstVertex, Count = Node.NumVertices;
        for (INT i = 2; i < Count; i++)
        {
            *Out++ = (WORD)First;
            *Out++ = (WORD)(First + i);
            *Out++ = (WORD)(First + i - 1);
        }
        // The range only widens, so filling twice gives the same result. The quad at 10 extends it
        // to 10..13. Render hands this range to its draw calls, so the contents must be written
        // before it is read.
        MinIndex = Min<WORD>(MinIndex, (WORD)First);
        MaxIndex = Max<WORD>(MaxIndex, (WORD)(First + Count - 1));
    }
}

void FBspIndexBuffer::GetContentsPtr(WORD** Out)
{
    // The indices are built on the first request and reused afterwards, so nodes added later would
    // not show up in them. An empty list or a failed allocation yields null.
    if (!ptrGCNData && GetSize() > 0)
    {
        ptrGCNData = (WORD*)appMalloc(GetSize(), "FBspIndexBuffer");
        if (ptrGCNData)
            GetContents(ptrGCNData);
    }
    *Out = ptrGCNData;
}

/*-----------------------------------------------------------------------------
    Light-map pages.
-----------------------------------------------------------------------------*/

void FLightMapPageTexture::GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat,
                                          INT bFlags)
{
    // The stored bytes are copied in one piece as they lie. The mip, stride and format arguments
    // are not consulted, so Dest needs room for the whole array. An empty page leaves Dest
    // untouched.
    if (Texture->Data.Num())
        appMemcpy(Dest, Texture->Data.GetData(), Texture->Data.Num());
}

// The member's texels written into a linear page, cut to the page: a
// rectangle reaching past it writes only what lies inside.
static void WriteLightMap(BYTE* Page, FLightMap& Map)
{
    if (Map.SizeX <= 0 || Map.SizeY <= 0 || Map.SizeX > LIGHTMAP_PageSize
        || Map.SizeY > LIGHTMAP_PageSize)
        return;
    FMemMark Mark(GMem);
    const INT Stride = Map.SizeX * 4;
    BYTE* const Texels = (BYTE*)GMem.PushBytes(Stride * Map.SizeY, MEM_STACK_DEFAULT_ALIGN);
    // Any texel that LightMapTextureData leaves unwritten goes to the page as zero instead of
    // leftover stack memory.
    appMemset(Texels, 0, Stride * Map.SizeY);
    LightMapTextureData(Map, Texels, Stride);
    // The rectangle is clipped in page coordinates. With OffsetX -4 and SizeX 16, X0 is 0 and X1
    // is 12, so each row skips 4 source texels and copies 12, or 48 bytes.
    const INT X0 = Max(Map.OffsetX, 0), X1 = Min(Map.OffsetX + Map.SizeX, (INT)LIGHTMAP_PageSize);
    const INT Y0 = Max(Map.OffsetY, 0), Y1 = Min(Map.OffsetY + Map.SizeY, (INT)LIGHTMAP_PageSize);
    // Testing X0 < X1 here keeps a rectangle wholly beside the page from producing a negative copy
    // length.
    for (INT Y = Y0; X0 < X1 && Y < Y1; Y++)
        appMemcpy(Page + (Y * LIGHTMAP_PageSize + X0) * 4, Texels + (Y - Map.OffsetY) * Stride + (X0 - Map.OffsetX) * 4,
                  (X1 - X0) * 4);
    Mark.Pop();
}

// Rewrites the members whose revision moved (all of them with bAll).
static void WriteMembers(FLightMapTexture* Page, UModel* Model, BYTE* Linear, UBOOL bAll)
{
    for (INT k = 0; k < Page->LightMaps.Num(); k++)
    {
        const INT iMap = Page->LightMaps(k);
        // A page may name a light map the model does not have. Such an entry is skipped and its
        // recorded revision stays as it was.
        if (iMap < 0 || iMap >= Model->LightMaps.Num())
            continue;
        FLightMap& Map = Model->LightMaps(iMap);
        // LightMapsRevision runs parallel to LightMaps. After a rebuild it is all zeros, so a
        // member whose own revision is 0 would look up to date; bAll forces it to be written
        // anyway.
        if (!bAll && Map.Revision == Page->LightMapsRevision(k))
            continue;
        WriteLightMap(Linear, Map);
        Page->LightMapsRevision(k) = Map.Revision;
    }
}

// Brings the page's stored texels in line with its members, working in a scratch copy with red and
// blue swapped back. Members that did not change keep the texels read from the old data.
void UpdateLightmap(FLightMapTexture* Page, UModel* Model)
{
    FStaticLightMapTexture& Texture = Page->StaticTexture;
    FMemMark Mark(GMem);
    BYTE* const Linear = (BYTE*)GMem.PushBytes(LIGHTMAP_PageBytes, MEM_STACK_DEFAULT_ALIGN);
    // A stored page, or one not of a page's size, is built afresh; every
    // later refresh reads its texels back and rewrites what changed.
    const UBOOL bRebuild = Page->bStaticLightmap || Texture.Data.Num() != LIGHTMAP_PageBytes
                        || Page->LightMapsRevision.Num() != Page->LightMaps.Num();
    if (bRebuild)
    {
        // With the flag cleared, the size right and the revisions matched to the members, the next
        // refresh can take the cheaper path of reading back and patching.
        Page->bStaticLightmap = 0;
        Page->LightMapsRevision.Empty();
        Page->LightMapsRevision.AddZeroed(Page->LightMaps.Num());
        // Parts of the page that no member covers stay zero.
        appMemset(Linear, 0, LIGHTMAP_PageBytes);
        Texture.Data.Empty();
        Texture.Data.AddZeroed(LIGHTMAP_PageBytes);
        Texture.Format = TEXF_RGBA8;
        Texture.Width = Texture.Height = LIGHTMAP_PageSize;
    }
    else
        SwapLightMapRedBlue(Linear, Texture.Data.GetData(), LIGHTMAP_PageSize * LIGHTMAP_PageSize);
    // This has to follow the clear or the read-back above, either of which would overwrite the
    // members' new texels.
    WriteMembers(Page, Model, Linear, bRebuild);
    // Data stays linear in the stored order, so a save stores what is drawn;
    // the device makes its own copy from it.
    SwapLightMapRedBlue(Texture.Data.GetData(), Linear, LIGHTMAP_PageSize * LIGHTMAP_PageSize);
    // The texels have just changed, so any earlier conversion is out of date and the mark is
    // dropped before converting again.
    Texture.bConverted = 0;
    ConvertStaticLightmapToGCN(&Texture);
    // SectionLightMap compares these two revisions. Making them equal stops it refreshing the page
    // on every draw until the page's revision moves again.
    Texture.Revision = Page->Revision;
    Mark.Pop();
}

/*-----------------------------------------------------------------------------
    Drawing a section.
-----------------------------------------------------------------------------*/

namespace
{
    UShader* WireframeShader()
    {
        // The shader is kept between calls, and its Wireframe flag is set only when it is first
        // made.
        static UShader* BspWireframeShader = nullptr;
        if (!BspWireframeShader)
            TempMaterial(BspWireframeShader)->Wireframe = 1;
        return BspWireframeShader;
    }

    UShader* ZoneShader()
    {
        static UShader* BspZoneShader = nullptr;
        return TempMaterial(BspZoneShader);
    }

    UFinalBlend* SelectionBlend()
    {
        // The colour texture is static because the kept proxy material is built on its address.
        // The blend leaves depth writes off, so the overlay does not alter the depth buffer.
        static FSolidColorTexture SelectionTexture(FColor(10, 5, 60, 255));
        static UProxyBitmapMaterial* BspSelectionBitmapMaterial = nullptr;
        static UFinalBlend* BspSelectionFinalBlend = nullptr;
        return TempFinalBlendOver(BspSelectionFinalBlend,
                                  TempProxyMaterial(BspSelectionBitmapMaterial, &SelectionTexture), [](UFinalBlend* B) {
                                      B->FrameBufferBlending = 6;
                                      B->ZWrite = 0;
                                  });
    }

    UBOOL ColourView(INT RendMap)
    {
        // SetSectionMaterial and DrawEachNode both ask this, so the tint and the per-node drawing
        // agree. RENDMAP_LightPassesWhite is not among them: it goes to EnableLighting as a flag
        // instead.
        return RendMap == RENDMAP_ZoneColors || RendMap == RENDMAP_MaterialColors || RendMap == RENDMAP_White
            || RendMap == RENDMAP_ZoneAIColors || RendMap == RENDMAP_ZoneSoundColors;
    }

    UBOOL TakesHardwareLights(UMaterial* Material)
    {
        return Material && ((DWORD)Material->MaterialType & MT_HardwareLights);
    }

    FPlane Hash(DWORD N)
    {
        // Spreads neighbouring numbers over unlike colours, each channel from 0 to just under 1. N
        // = 1 gives 67/256, 91/256 and 199/256; N = 0 gives black, which is also what a section
        // without a material gets.
        return FPlane(((67 * N) & 255) / 256.f, ((1371 * N) & 255) / 256.f, ((1991 * N) & 255) / 256.f, 0.f);
    }

    // The colour of node k in a colour view: its material, or the zone on the eye's side, shaded by k.
    FColor NodeColour(INT RendMap, const FBspDrawList& List, INT iNode, const FVector& Eye)
    {
        const UModel* const Model = List.Model;
        const FBspNode& Node = Model->Nodes(iNode);
        const INT Side = Node.Plane.PlaneDot(Eye) >= 0.f ? Node.iZone[1] : Node.iZone[0];
        // Eight steps from 0.5 to 0.9375 tell neighbouring nodes of one zone apart: node 10 is 10
        // % 8 = 2, so 0.625.
        const FLOAT Shade = 0.5f + 0.0625f * (iNode % 8);
        const FPlane White(1.f, 1.f, 1.f, 0.f);
        // White stays, unshaded, for RENDMAP_White and for zone colours when the model has no
        // zones or the side is zone 0.
        FPlane C = White;
        if (RendMap == RENDMAP_MaterialColors)
        {
            UMaterial* const Material = List.Section().Material;
            C = Hash(Material ? Material->GetIndex() : 0);
        }
        else if (RendMap == RENDMAP_ZoneAIColors)
            C = Hash((DWORD)Model->Zones[Side].ZoneIAIndex) * Shade;
        else if (RendMap == RENDMAP_ZoneSoundColors)
            C = Hash((DWORD)Model->Zones[Side].ZoneSoundIndex) * Shade;
        else if (RendMap == RENDMAP_ZoneColors && Model->NumZones && Side)
            C = Hash((DWORD)Side) * Shade;
        C.W = 0.f;
        return FColor(C);
    }

    // The material's recorded set-up when it plays; else it is set (and recorded first when it has none).
    void BindSectionMaterial(UMaterial* Material, FRenderInterface* RI)
    {
        if (void* const List = MaterialDisplayList(Material))
        {
            // In the glow pass the recorded list is not played at all; the material is set
            // directly, as it also is when playing the list fails.
            if (RI->CurRenderingMode == ERenMode_Glow || !RI->CallDisplayList(List, 1))
                RI->SetMaterial(Material, nullptr, nullptr, nullptr);
            return;
        }
        RI->CreateDisplayLists();
        RI->SetMaterial(Material, nullptr, nullptr, nullptr);
        RI->EndCreateDisplayLists();
        // Set once more after the recording is closed, so the material is in force for the draw
        // that follows.
        RI->SetMaterial(Material, nullptr, nullptr, nullptr);
    }
}

// The page's texture, refreshed first when a member changed; null when the draw has none.
static FBaseTexture* SectionLightMap(FBspDrawList& List, UBOOL bLightMapped, FLightMapPageTexture& View)
{
    const FBspSection& S = List.Section();
    UModel* const Model = List.Model;
    if (!bLightMapped || (S.PolyFlags & BSF_Unlit) || S.iLightMapTexture < 0
        || S.iLightMapTexture >= Model->LightMapTextures.Num())
        return nullptr;
    FLightMapTexture& Page = Model->LightMapTextures(S.iLightMapTexture);
    // The refresh happens on demand, when a section using the page is drawn. Sections sharing a
    // page find the revisions equal after the first.
    if (Page.StaticTexture.Revision != Page.Revision)
        UpdateLightmap(&Page, Model);
    // The view is the caller's object and only points at the page's texture, so it must stay alive
    // until drawing is done.
    View.Texture = &Page.StaticTexture;
    return &View;
}

// Chooses the material and lighting of the view; answers whether each node is drawn alone.
static UBOOL SetSectionMaterial(FBspDrawList& List, UViewport* Viewport, FBaseTexture* LightMap,
                                FRenderInterface* RI)
{
    APlayerController* const PC = Viewport->Actor;
    const INT RendMap = PC ? PC->RendMap : 0;
    const INT IsSeven = RendMap == RENDMAP_LightPassesWhite;
    UMaterial* const Material = List.Section().Material;
    // Wireframe wins over every colour view and leaves the lighting state untouched.
    if (Viewport->IsWire())
    {
        RI->SetMaterial(WireframeShader(), nullptr, nullptr, nullptr);
        return 0;
    }
    if (PC && ColourView(RendMap))
    {
        RI->EnableLighting(1, 0, 0, nullptr, 0, ZeroSphere);
        RI->SetMaterial(ZoneShader(), nullptr, nullptr, nullptr);
        return 1;
    }
    if (TakesHardwareLights(Material))
    {
        // Lights fill consecutive slots from 0, and a list without a light takes none. These
        // materials receive their lights in this single pass, which is why Render skips the
        // per-light lists for them.
        INT NumSet = 0;
        for (FBspLightLink* Link = List.DynamicLights; Link; Link = Link->Next)
            if (Link->Element->Light)
                RI->SetLight(NumSet++, Link->Element->Light);
        // Ambient is set to black only when at least one light was placed; otherwise it is left as
        // it stands.
        if (NumSet)
            RI->SetAmbientLight(FColor(0, 0, 0, 0));
        RI->EnableLighting(NumSet ? 1 : 0, 1, 1, LightMap, IsSeven, ZeroSphere);
    }
    else
        RI->EnableLighting(0, 0, 1, LightMap, IsSeven, ZeroSphere);
    if (Material)
        BindSectionMaterial(Material, RI);
    return 0;
}

// Each node by its own call, in a colour view tinted first.
static void DrawEachNode(FBspDrawList& List, FLevelSceneNode* SceneNode, INT First, const FBspIndexBuffer& Buffer,
                         FRenderInterface* RI)
{
    const APlayerController* const PC = SceneNode->Viewport->Actor;
    const INT RendMap = PC ? PC->RendMap : 0;
    // Counts the triangles already drawn. For a quad followed by a pentagon the draws start at
    // First, then First + 6, and a third node would start at First + 15. This relies on
    // GetContents writing nodes in list order.
    INT Before = 0;
    for (INT n = 0; n < List.NumNodes; n++)
    {
        const INT iNode = List.Nodes[n];
        const INT Triangles = List.Model->Nodes(iNode).NumVertices - 2;
        // Hit testing also draws node by node, but outside a colour view it leaves the ambient
        // light alone.
        if (ColourView(RendMap))
            RI->SetAmbientLight(NodeColour(RendMap, List, iNode, SceneNode->ViewOrigin));
        RI->DrawPrimitive(PT_TriangleList, First + 3 * Before, Triangles, Buffer.MinIndex, Buffer.MaxIndex);
        Before += Triangles;
    }
}

void FBspDrawList::Render(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    // Leaving before PushState keeps the push and pop paired.
    if (NumTriangles <= 0)
        return;
    UViewport* const Viewport = SceneNode->Viewport;
    APlayerController* const PC = Viewport->Actor;
    FBspSection& S = Section();
    RI->PushState();
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    const UBOOL bLightMapped = Viewport->IsLit();
    FLightMapPageTexture PageView(nullptr);
    FBaseTexture* const LightMap = SectionLightMap(*this, bLightMapped, PageView);
    FVertexStream* Stream = &S.Vertices;
    RI->SetVertexStreams(VS_FixedFunction, &Stream, 1);
    // SetSectionMaterial stands first in the test because it must run for its state changes even
    // during hit testing, which would otherwise short-circuit it.
    const UBOOL bPerNode = SetSectionMaterial(*this, Viewport, LightMap, RI) || Viewport->HitTesting;
    FBspIndexBuffer Buffer(this);
    // First is where this section's indices begin in the dynamic buffer, and the draws of the
    // section count from it.
    const INT First = RI->SetDynamicIndexBuffer(&Buffer, 0);
    if (S.PolyFlags & (BSF_NoCulling | BSF_TwoSided))
        RI->SetCullMode((ECullMode)2);
    if (bPerNode)
        DrawEachNode(*this, SceneNode, First, Buffer, RI);
    else
        RI->DrawPrimitive(PT_TriangleList, First, NumTriangles, Buffer.MinIndex, Buffer.MaxIndex);
    if (!Viewport->HitTesting)
    {
        // Adds the dynamic lights over the base draw, one list per light. Unlit sections and views
        // without lighting get none.
        if (bLightMapped && !(S.PolyFlags & BSF_Unlit) && !TakesHardwareLights(S.Material))
            for (FBspLightLink* Link = DynamicLights; Link; Link = Link->Next)
                Link->Element->Render(SceneNode, RI);
        if ((S.PolyFlags & BSF_Selected) && PC && (PC->ShowFlags & SHOW_SelectedSurfaces))
        {
            // Lighting and the light map are switched off so the overlay shows its own flat
            // colour.
            RI->EnableLighting(0, 0, 0, nullptr, 0, ZeroSphere);
            RI->SetMaterial(SelectionBlend(), nullptr, nullptr, nullptr);
            RI->DrawPrimitive(PT_TriangleList, First, NumTriangles, Buffer.MinIndex, Buffer.MaxIndex);
        }
    }
    // Clears the lights placed for a hardware-lit material, then restores the state saved at the
    // start, cull mode included.
    RI->UnSetAllLight();
    RI->PopState();
}
