// BSP draw lists: node lists bounded by the section's node count, the index
// buffer's fans, which dynamic lights reach a node, what a section draws in
// each view, the light-map page refresh, the light and stencil passes and
// the attenuation texture.
#include <cstring>
#include "ModelTestSupport.h"
#include "SceneTestSupport.h"
#include "Layouts/LayoutArchive.h"

namespace
{

enum { Lit = 5 };

// One section of three floor squares ([0,1], [2,3], [4,5] on X) lit by a
// light-map page, seen from above.
class BspDrawLists : public SceneWorld
{
protected:
    UModel* M = nullptr;
    FRecordingRenderInterface RI;
    FMemMark* Mark = nullptr;

    void SetUp() override
    {
        SceneWorld::SetUp();
        Mark = NewSceneMark();
        BSPGlobalInit();
        M = NewModel();
        const INT iSurf = AddSurface(M);
        M->Surfs(iSurf).PolyFlags = 0;
        for (INT i = 0; i < 3; i++)
        {
            const INT iNode = AddFloorNode(M, 2.f * i, 2.f * i + 1.f, iSurf, 1);
            M->Nodes(iNode).ExclusiveSphereBound = FSphere(FVector(2.f * i + 0.5f, 0.f, 0.f), 1.5f);
        }
        M->NumZones = 3;
        M->BuildRenderData();
        M->Sections(0).PolyFlags = 0;
        M->Sections(0).iLightMapTexture = 0;
        M->LightMapTextures.AddItem(FLightMapTexture{});
        Level->Model = M;           // a level with BSP draws solid
        PC->RendMap = Lit;
    }
    void TearDown() override
    {
        DropSceneMark(Mark);
        BSPGlobalRelease();
        SceneWorld::TearDown();
    }

    FCameraSceneNode View()
    {
        FCameraSceneNode Node(Viewport, &Target, PC, FVector(0, 0, 100), FRotator(-16384, 0, 0), 90.f);
        Node.Model = M;
        return Node;
    }

    // A dynamic point light at P, in the first and last light groups.
    FDynamicLight* PointLight(const FVector& P, FLOAT Radius = 10.f)
    {
        AActor* const A = Spawn();
        A->LightGroup01_DefaultBSP = 1;
        A->LightGroup16 = 1;
        FDynamicLight* const L = new (GSceneMem) FDynamicLight(A);
        L->Dynamic = 1;
        L->Position = P;
        L->Radius = Radius;
        L->Color = FPlane(1.f, 0.5f, 0.f, 0.f);
        return L;
    }

    static INT LitNodes(const FBspDrawList& List)
    {
        return List.DynamicLights ? List.DynamicLights->Element->NumNodes : 0;
    }
};

} // namespace

TEST_F(BspDrawLists, IndexBufferFansTheListedNodesAndListsAreBoundedByTheSection)
{
    FBspDrawList List(M, 0);
    List.AddNode(0, nullptr, 0, nullptr, 0, nullptr);
    List.AddNode(2, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(List.NumTriangles, 4);
    FBspIndexBuffer Buffer(&List);
    ASSERT_EQ(Buffer.GetSize(), 24);
    WORD Indices[12];
    Buffer.GetContents(Indices);
    const WORD Expected[12] = { 0, 2, 1, 0, 3, 2, 8, 10, 9, 8, 11, 10 };
    EXPECT_EQ(memcmp(Indices, Expected, sizeof(Indices)), 0);
    EXPECT_EQ(Buffer.MinIndex, 0);
    EXPECT_EQ(Buffer.MaxIndex, 11);
    WORD* Made = nullptr;
    Buffer.GetContentsPtr(&Made);
    ASSERT_TRUE(Made);
    EXPECT_EQ(memcmp(Made, Expected, sizeof(Expected)), 0);

    // A node without vertices in a section is passed over; a package that
    // under-counts a section's nodes cannot overrun its list.
    M->Nodes(1).iFirstVertex = INDEX_NONE;
    M->Sections(0).NumNodes = 1;
    FBspDrawList Short(M, 0);
    for (INT i = 0; i < 3; i++)
        Short.AddNode(i, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(Short.NumNodes, 1);
    EXPECT_EQ(Short.Nodes[0], 0);
}

TEST_F(BspDrawLists, WhichDynamicLightsReachANode)
{
    struct FCase
    {
        const char* What;
        void (*Set)(FDynamicLight&, FBspNode&, FBspSurf&);
        INT Lit;
    };
    const FCase Cases[] = {
        { "near", [](FDynamicLight&, FBspNode&, FBspSurf&) {}, 1 },
        { "not dynamic", [](FDynamicLight& L, FBspNode&, FBspSurf&) { L.Dynamic = 0; }, 0 },
        { "out of reach", [](FDynamicLight& L, FBspNode&, FBspSurf&) { L.Position = FVector(0, 0, 12); }, 0 },
        { "sun from above", [](FDynamicLight& L, FBspNode&, FBspSurf&) {
              L.Actor->LightEffect = 2; L.Position = FVector(0, 0, 1e6f); L.Direction = FVector(0, 0, -1); }, 1 },
        { "sun from below", [](FDynamicLight& L, FBspNode&, FBspSurf&) {
              L.Actor->LightEffect = 2; L.Direction = FVector(0, 0, 1); }, 0 },
        { "sun from below, two-sided", [](FDynamicLight& L, FBspNode&, FBspSurf& S) {
              L.Actor->LightEffect = 2; L.Direction = FVector(0, 0, 1); S.PolyFlags |= 0x100; }, 1 },
        { "sun grazing, two-sided", [](FDynamicLight& L, FBspNode&, FBspSurf& S) {
              L.Actor->LightEffect = 2; L.Direction = FVector(1, 0, 0); S.PolyFlags |= 0x100; }, 0 },
        { "own zone is the front", [](FDynamicLight& L, FBspNode& N, FBspSurf&) {
              L.Actor->bLightOwnZone = 1; L.Actor->Region.ZoneNumber = 2; N.iZone[0] = 1; N.iZone[1] = 2; }, 1 },
        { "own zone is the back", [](FDynamicLight& L, FBspNode& N, FBspSurf&) {
              L.Actor->bLightOwnZone = 1; L.Actor->Region.ZoneNumber = 1; N.iZone[0] = 1; N.iZone[1] = 2; }, 0 },
        { "own zone is the back, two-sided", [](FDynamicLight& L, FBspNode& N, FBspSurf& S) {
              L.Actor->bLightOwnZone = 1; L.Actor->Region.ZoneNumber = 1; N.iZone[0] = 1; N.iZone[1] = 2;
              S.PolyFlags |= 0x100; }, 1 },
        { "group 16 surface, group 16 light", [](FDynamicLight&, FBspNode&, FBspSurf& S) {
              S.PolyFlags |= 0xF0000; }, 1 },
        { "group 16 surface, BSP light", [](FDynamicLight& L, FBspNode&, FBspSurf& S) {
              S.PolyFlags |= 0xF0000; L.Actor->LightGroup16 = 0; }, 0 },
        { "BSP surface, group 16 light", [](FDynamicLight& L, FBspNode&, FBspSurf&) {
              L.Actor->LightGroup01_DefaultBSP = 0; }, 0 },
    };
    const FCameraSceneNode Node = View();
    for (const FCase& C : Cases)
    {
        FDynamicLight* Light = PointLight(FVector(0.5f, 0.f, 5.f));
        FBspNode Saved = M->Nodes(0);
        const DWORD SavedFlags = M->Surfs(0).PolyFlags;
        C.Set(*Light, M->Nodes(0), M->Surfs(0));
        FBspDrawList List(M, 0);
        List.AddNode(0, &Light, 1, nullptr, 0, (FLevelSceneNode*)&Node);
        EXPECT_EQ(List.NumNodes, 1) << C.What;
        EXPECT_EQ(LitNodes(List), C.Lit) << C.What;
        M->Nodes(0) = Saved;
        M->Surfs(0).PolyFlags = SavedFlags;
    }
    // A section without a light map, or an unlit one, takes no lights.
    FDynamicLight* Light = PointLight(FVector(0.5f, 0.f, 5.f));
    M->Sections(0).PolyFlags = BSF_Unlit;
    FBspDrawList Unlit(M, 0);
    Unlit.AddNode(0, &Light, 1, nullptr, 0, nullptr);
    EXPECT_EQ(LitNodes(Unlit), 0);
}

TEST_F(BspDrawLists, ALitSectionDrawsOnceThenOneLightPassPerLight)
{
    FCameraSceneNode Node = View();
    // Each light reaches the sphere of one end node only.
    FDynamicLight* Lights[2] = { PointLight(FVector(-5.f, 0.f, 1.f), 5.5f), PointLight(FVector(10.f, 0.f, 1.f), 5.5f) };
    FBspDrawList List(M, 0);
    for (INT i = 0; i < 3; i++)
        List.AddNode(i, Lights, 2, nullptr, 0, &Node);
    List.Render(&Node, &RI);
    // The section: 6 triangles in one call; then each light over the one node it reaches.
    ASSERT_EQ(RI.Draws.size(), 3u);
    EXPECT_EQ(RI.Draws[0].NumPrimitives, 6);
    EXPECT_EQ(RI.Draws[0].MaxIndex, 11);
    EXPECT_EQ(RI.Draws[1].NumPrimitives, 2);
    EXPECT_EQ(RI.Draws[2].NumPrimitives, 2);
    EXPECT_EQ(RI.CallsStartingWith("EnableLighting 0 1 1 lightmap").size(), 2u);
    EXPECT_TRUE(RI.Stack.empty());

    // A material that takes hardware lights gets them set and no light pass.
    UShader* const Lights4000 = NewObject<UShader>();
    Lights4000->MaterialType = MT_HardwareLights;
    M->Sections(0).Material = Lights4000;
    RI.Reset();
    List.Render(&Node, &RI);
    EXPECT_EQ(RI.CallsStartingWith("SetLight").size(), 2u);
    EXPECT_EQ(RI.Draws.size(), 1u);

    // Hit testing: a call per node, no light pass.
    M->Sections(0).Material = nullptr;
    Viewport->HitTesting = 1;
    RI.Reset();
    List.Render(&Node, &RI);
    ASSERT_EQ(RI.Draws.size(), 3u);
    EXPECT_EQ(RI.Draws[2].FirstIndex, 12);
    EXPECT_EQ(RI.Draws[2].NumPrimitives, 2);
    Viewport->HitTesting = 0;
}

TEST_F(BspDrawLists, LightPassMaterialFollowsTheSurface)
{
    FCameraSceneNode Node = View();
    FDynamicLight* Light = PointLight(FVector(0.5f, 0.f, 5.f));
    FBspDrawList List(M, 0);
    List.AddNode(0, &Light, 1, nullptr, 0, &Node);
    FBspLightDrawList& Pass = *List.DynamicLights->Element;

    UTexture* const Masked = NewObject<UTexture>();
    Masked->bMasked = 1;
    M->Sections(0).Material = Masked;
    Pass.Render(&Node, &RI);
    ASSERT_EQ(RI.Materials.size(), 1u);
    UFinalBlend* const Blend = Cast<UFinalBlend>(RI.Materials[0]);
    ASSERT_TRUE(Blend);
    EXPECT_EQ(Blend->Material, Masked);             // no combiner for a mask of itself
    EXPECT_EQ(Blend->AlphaTest, 1u);
    EXPECT_EQ(Blend->AlphaRef, 127);
    EXPECT_EQ(Blend->FrameBufferBlending, 4);

    UShader* const Shader = NewObject<UShader>();
    Shader->Diffuse = Masked;
    Shader->Opacity = NewObject<UTexture>();
    M->Sections(0).Material = Shader;
    Pass.Render(&Node, &RI);
    UCombiner* const Combiner = Cast<UCombiner>(Blend->Material);
    ASSERT_TRUE(Combiner);
    EXPECT_EQ(Combiner->Material1, Masked);
    EXPECT_EQ(Combiner->Mask, Shader->Opacity);
    EXPECT_EQ(Blend->FrameBufferBlending, 6);
    EXPECT_EQ(Blend->AlphaTest, 0u);

    // The white view draws every light pass with white.
    PC->RendMap = 7;
    Pass.Render(&Node, &RI);
    UProxyBitmapMaterial* const White = Cast<UProxyBitmapMaterial>(Blend->Material);
    ASSERT_TRUE(White);
    BYTE Texel[4] = {};
    ((FTexture*)White->TextureInterface)->GetTextureData(0, Texel, 4, TEXF_RGBA8, 0);
    EXPECT_EQ(Texel[0], 255);
    EXPECT_EQ(White->USize, 4);
    EXPECT_EQ(White->UBits, 2);
}

TEST_F(BspDrawLists, LightPassVerticesFadeWithThePlaneDistanceAndSkipPlanesOutOfReach)
{
    FCameraSceneNode Node = View();
    FDynamicLight* Light = PointLight(FVector(0.5f, 0.f, 7.5f));
    FBspDrawList List(M, 0);
    List.AddNode(0, &Light, 1, nullptr, 0, &Node);
    List.AddNode(2, &Light, 1, nullptr, 0, &Node);
    FBspLightDrawList& Pass = *List.DynamicLights->Element;
    ASSERT_EQ(Pass.NumNodes, 2);
    Pass.Render(&Node, &RI);
    ASSERT_EQ(RI.StreamBytes.size(), 1u);
    ASSERT_EQ(RI.StreamBytes[0].size(), 4u * 3 * 32);
    struct FVertex { FVector P; FColor C; FLOAT U, V, AU, AV; };
    const FVertex* const V = (const FVertex*)RI.StreamBytes[0].data();
    // Distance 7.5 of 10: strength sqrt(0.25) = 0.5 of (1, 0.5, 0).
    EXPECT_EQ(V[0].C, FColor(127, 63, 0, 255));
    EXPECT_EQ(V[0].P, FVector(0, -1, 0));
    // The first triangle is (V0, V2, V1); the cut's radius is sqrt(100 - 56.25).
    EXPECT_EQ(V[1].P, FVector(1, 1, 0));
    for (INT i = 0; i < 12; i++)
    {
        EXPECT_TRUE(V[i].AU >= 0.f && V[i].AU <= 1.f) << i;
        EXPECT_TRUE(V[i].AV >= 0.f && V[i].AV <= 1.f) << i;
    }

    // The light's sphere only touches the plane: nothing is drawn, nothing divides by zero.
    Light->Position = FVector(0.5f, 0.f, 10.f);
    RI.Reset();
    Pass.Render(&Node, &RI);
    EXPECT_TRUE(RI.Draws.empty());
    // A light with an effect draws no pass.
    Light->Position = FVector(0.5f, 0.f, 5.f);
    Light->Actor->LightEffect = 3;
    RI.Reset();
    Pass.Render(&Node, &RI);
    EXPECT_TRUE(RI.Draws.empty());
    EXPECT_EQ(RI.Calls, (std::vector<std::string>{ "PushState", "PopState" }));
}

TEST_F(BspDrawLists, StencilListKeepsCountedBitsOutOfItsReference)
{
    FCameraSceneNode Node = View();
    FBspStencilDrawList List(M, 0);
    List.AddNode(1);
    List.StencilMask = 0x30;
    struct FCase { INT RendMap; DWORD NodeMask; const char* Op; };
    const FCase Cases[] = {
        { 8, 0, "SetStencilOp 3 FFFFFFC0 FFFFFFC0" },
        { Lit, 0, "SetStencilOp 3 FFFFFFCF FFFFFFCF" },
        { 8, 2, "SetStencilOp 6 00000002 00000002" },
    };
    for (const FCase& C : Cases)
    {
        PC->RendMap = C.RendMap;
        Node.StencilMask = C.NodeMask;
        RI.Reset();
        List.Render(&Node, &RI);
        EXPECT_EQ(RI.CallsStartingWith("SetStencilOp"), std::vector<std::string>{ C.Op }) << C.RendMap;
        ASSERT_EQ(RI.Draws.size(), 1u);
        EXPECT_EQ(RI.Draws[0].NumPrimitives, 2);
        EXPECT_EQ(RI.Draws[0].MinIndex, 4);
        EXPECT_EQ(RI.Draws[0].MaxIndex, 7);
    }
}

namespace
{
// A member's texels are composed from its zone's ambient colour (no
// lights reach it): zone iZone of the level's model shaded so that every
// texel of its members reads (Red, 0, 0, 127), half the pure red ambient.
void ShadeZone(ULevel* Level, INT iZone, BYTE Red)
{
    AZoneInfo* Zone = Cast<AZoneInfo>(Level->Model->Zones[iZone].ZoneActor);
    if (!Zone)
    {
        Zone = (AZoneInfo*)Level->SpawnActor(AZoneInfo::StaticClass(), NAME_None, FVector(0, 0, 0),
                                             FRotator(0, 0, 0), nullptr, 1);
        Level->Model->Zones[iZone].ZoneActor = Zone;
    }
    // Saturation 0 is the full colour; 255 is grey.
    Zone->AmbientHue = 0;
    Zone->AmbientSaturation = 0;
    Zone->AmbientBrightness = (BYTE)(2 * Red + 1);
}

FColor Shade(BYTE Red) { return FColor(Red, 0, 0, 127); }

// A member of 16 x 4 texels at (OffsetX, 2) on the level's first surface in
// zone iZone, added to the model and the page.
void AddMember(ULevel* Level, UModel* Model, FLightMapTexture& Page, INT OffsetX, INT Revision, INT iZone)
{
    FLightMap Map;
    Map.Level = Level;
    Map.iSurf = 0;
    Map.iZone = iZone;
    Map.OffsetX = OffsetX;
    Map.OffsetY = 2;
    Map.SizeX = 16;
    Map.SizeY = 4;
    Map.Revision = Revision;
    Page.LightMaps.AddItem(Model->LightMaps.AddItem(Map));
}

// A texel of the page as stored: linear, (B, G, R, A).
FColor PageTexel(const FLightMapTexture& Page, INT X, INT Y)
{
    const BYTE* const T = &Page.StaticTexture.Data((Y * LIGHTMAP_PageSize + X) * 4);
    return FColor(T[2], T[1], T[0], T[3]);
}

// A texel of the device's tiled copy that a draw binds.
FColor DrawnTexel(FStaticLightMapTexture& Texture, INT X, INT Y)
{
    FLightMapPageTexture View(&Texture);
    const BYTE* const Tiled = (const BYTE*)View.GetRawTextureData(0);
    if (!Tiled)
        return FColor(0, 0, 0, 0);
    std::vector<BYTE> Linear(LIGHTMAP_PageBytes);
    ConvertLightMap32FromGC(Linear.data(), Tiled);
    const BYTE* const T = &Linear[(Y * LIGHTMAP_PageSize + X) * 4];
    return FColor(T[0], T[1], T[2], T[3]);
}
} // namespace

TEST_F(BspDrawLists, PageRefreshRewritesOnlyChangedMembersAndClipsToThePage)
{
    FLightMapTexture& Page = M->LightMapTextures(0);
    Page.LightMaps = TArray<INT>();
    ShadeZone(Level, 1, 10);
    ShadeZone(Level, 2, 20);
    AddMember(Level, M, Page, 0, 1, 1);
    AddMember(Level, M, Page, 120, 1, 2);
    Page.bStaticLightmap = 1;
    Page.Revision = 5;
    UpdateLightmap(&Page, M);
    EXPECT_EQ(Page.StaticTexture.Data.Num(), LIGHTMAP_PageBytes);
    EXPECT_EQ(Page.StaticTexture.Revision, 5);
    EXPECT_EQ(Page.bStaticLightmap, 0);
    EXPECT_EQ(PageTexel(Page, 3, 2), Shade(10));
    EXPECT_EQ(PageTexel(Page, 127, 5), Shade(20));
    // The part past the page's right edge is not carried into the next row.
    EXPECT_EQ(PageTexel(Page, 0, 3), Shade(10));
    EXPECT_EQ(PageTexel(Page, 16, 3), FColor(0, 0, 0, 0));
    EXPECT_EQ(PageTexel(Page, 0, 6), FColor(0, 0, 0, 0));

    // Both zones change, only the second member's revision moves on: only
    // it is composed again.
    ShadeZone(Level, 1, 11);
    ShadeZone(Level, 2, 21);
    M->LightMaps(1).Revision = 2;
    Page.Revision = 6;
    UpdateLightmap(&Page, M);
    EXPECT_EQ(PageTexel(Page, 3, 2), Shade(10));
    EXPECT_EQ(PageTexel(Page, 121, 2), Shade(21));
    EXPECT_EQ(Page.LightMapsRevision(1), 2);
}

// The refreshed texels reach the next save as they were written, and a
// draw reads the device's tiled copy of the same texels.
TEST_F(BspDrawLists, ASaveAfterARefreshStoresLinearTexelsWhileDrawsReadTiledOnes)
{
    FLightMapTexture& Page = M->LightMapTextures(0);
    AddMember(Level, M, Page, 4, 7, 1);
    Page.bStaticLightmap = 1;
    Page.Revision = 1;
    for (const INT Revision : { 7, 8 })     // the rebuild, then a refresh of a changed member
    {
        M->LightMaps(0).Revision = Revision;
        ShadeZone(Level, 1, (BYTE)Revision);
        Page.Revision++;
        UpdateLightmap(&Page, M);
        const std::vector<BYTE> Bytes = SaveRecord(Page);
        FLightMapTexture Back;
        ASSERT_EQ(LoadRecord(Back, Bytes), (INT)Bytes.size());
        EXPECT_EQ(PageTexel(Back, 5, 3), Shade((BYTE)Revision)) << Revision;
        EXPECT_EQ(PageTexel(Back, 3, 3), FColor(0, 0, 0, 0)) << Revision;
        // The device's copy carries the colour only: it is opaque.
        const FColor Drawn(Shade((BYTE)Revision).R, 0, 0, 255);
        EXPECT_EQ(DrawnTexel(Page.StaticTexture, 5, 3), Drawn) << Revision;
        EXPECT_EQ(DrawnTexel(Back.StaticTexture, 5, 3), Drawn) << Revision;
        EXPECT_EQ(Back.StaticTexture.bConverted, 1);
    }
}

TEST_F(BspDrawLists, SectionRefreshesItsPageOnlyWhenItsRevisionLags)
{
    FCameraSceneNode Node = View();
    FBspDrawList List(M, 0);
    List.AddNode(0, nullptr, 0, nullptr, 0, &Node);
    FLightMapTexture& Page = M->LightMapTextures(0);
    Page.Revision = 3;
    List.Render(&Node, &RI);
    EXPECT_EQ(Page.StaticTexture.Revision, 3);
    EXPECT_EQ(RI.CallsStartingWith("EnableLighting 0 0 1 lightmap").size(), 1u);
    // A page index outside the model's pages draws without a light map.
    M->Sections(0).iLightMapTexture = 4;
    RI.Reset();
    List.Render(&Node, &RI);
    EXPECT_EQ(RI.CallsStartingWith("EnableLighting 0 0 1 none").size(), 1u);
}

TEST(BspAttenuation, RadialTextureIsBrightestAtTheCentreAndClearFromItsEdge)
{
    FBspLinearLightAttenuationTexture Texture(64);
    std::vector<FColor> Texels(64 * 64);
    Texture.GetTextureData(0, Texels.data(), 256, TEXF_RGBA8, 1);
    // d = 0.71 of 30.5: a = 0.977.
    for (const INT At : { 31 * 64 + 31, 32 * 64 + 32 })
        EXPECT_EQ(Texels[At], FColor(124, 124, 124, 249));
    for (INT X = 0; X < 64; X++)
        EXPECT_EQ(Texels[X], FColor(0, 0, 0, 0)) << X;
    EXPECT_EQ(Texels[31 * 64 + 1], FColor(0, 0, 0, 0));      // 30.5 from the centre

    BSPGlobalInit();
    ASSERT_TRUE(LinearAttenuationTexture);
    FBspLinearLightAttenuationTexture* const Made = LinearAttenuationTexture;
    BSPGlobalInit();
    EXPECT_EQ(LinearAttenuationTexture, Made);
    // Tiled: texel (31, 31) is in tile 7 * 16 + 7, place 15.
    const BYTE* const Tile = Made->Data + (7 * 16 + 7) * 64;
    EXPECT_EQ(Tile[15 * 2], 249);
    EXPECT_EQ(Tile[15 * 2 + 1], 124);
    BSPGlobalRelease();
    EXPECT_EQ(LinearAttenuationTexture, nullptr);
}
