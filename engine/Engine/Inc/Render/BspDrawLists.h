/*=============================================================================
    BspDrawLists.h: drawing the level's BSP sections.

    The visibility pass gives each used render section one FBspDrawList per
    pass and adds every visible node of the section to it with the lights
    and projectors of the node's leaf. Render then draws the section in one
    call over its shared vertex stream with a 16-bit index buffer built from
    the nodes, refreshes the section's light-map page when a member changed,
    and adds one light pass per dynamic light that reaches some node
    (FBspLightDrawList) and the selection overlay. FBspStencilDrawList writes
    a set of nodes into the stencil for the stencil sky pass.

    Lists, their node arrays and their links live on GSceneMem and go with
    its mark. A node array holds at most the section's NumNodes entries,
    which comes from the package: AddNode drops what would not fit.

    The light passes read one shared radial attenuation texture, made by
    BSPGlobalInit at engine start and deleted by BSPGlobalRelease.
=============================================================================*/
#pragma once

#include "BspLayouts.h"

class FDynamicLight;
class FLevelSceneNode;
class FRenderInterface;
class UModel;
struct FBspSection;
struct FLightMapTexture;
struct FProjectorRenderInfo;

// Section flags the draw lists test.
enum EBspSectionFlags : DWORD
{
    BSF_TwoSided    = 0x00000100u,      // also a surface's poly flag
    BSF_Unlit       = 0x00400000u,      // no light map, no dynamic lights
    BSF_Selected    = 0x02000000u,
    BSF_NoCulling   = 0x04000000u,
};

// Material type bit of materials that take hardware lights.
enum { MT_HardwareLights = 0x4000 };

// The nodes of one section drawn in one pass.
class FBspNodeList
{
public:
    UModel* Model;
    INT     SectionIndex;
    INT     NumNodes = 0;
    INT     NumTriangles = 0;
    INT*    Nodes;
    INT     MaxNodes;           // entries Nodes holds

    // The node array comes from GSceneMem, sized to the section's node count.
    FBspNodeList(UModel* InModel, INT InSectionIndex);

    // Lists a node that has vertices (and room); any other is passed over.
    void AddNode(INT iNode);
    FBspSection& Section() const;
};

class FBspLightDrawList : public FBspNodeList
{
public:
    FDynamicLight* Light;

    FBspLightDrawList(UModel* InModel, INT InSectionIndex, FDynamicLight* InLight)
        : FBspNodeList(InModel, InSectionIndex), Light(InLight) {}

    // The light added over the lit surfaces with a blend from their material.
    void Render(FLevelSceneNode* SceneNode, FRenderInterface* RI);
};

class FBspStencilDrawList : public FBspNodeList
{
public:
    DWORD StencilMask = 0;

    FBspStencilDrawList(UModel* InModel, INT InSectionIndex) : FBspNodeList(InModel, InSectionIndex) {}

    void Render(FLevelSceneNode* SceneNode, FRenderInterface* RI);
};

struct FBspLightLink
{
    FBspLightDrawList* Element;
    FBspLightLink*     Next;
};

class FBspDrawList : public FBspNodeList
{
public:
    FBspLightLink* DynamicLights = nullptr;
    void*          Projectors = nullptr;        // not read here

    FBspDrawList(UModel* InModel, INT InSectionIndex) : FBspNodeList(InModel, InSectionIndex) {}

    // The node, its share of each dynamic light that reaches it, and its projections.
    void AddNode(INT iNode, FDynamicLight** Lights, INT NumLights, FProjectorRenderInfo** Projectors,
                 INT NumProjectors, FLevelSceneNode* SceneNode);
    void Render(FLevelSceneNode* SceneNode, FRenderInterface* RI);

private:
    FBspLightDrawList* LightList(FDynamicLight* Light);
};

// The triangle fans of a node list as 16-bit indices, made for one draw.
class FBspIndexBuffer : public FIndexBuffer
{
public:
    WORD*         ptrGCNData = nullptr;
    FBspNodeList* NodeList;
    QWORD         CacheId = MakeCacheID(CID_RenderIndices);
    WORD          MinIndex = 0x7FFF;
    WORD          MaxIndex = 0;

    explicit FBspIndexBuffer(FBspNodeList* InNodeList) : NodeList(InNodeList) {}
    ~FBspIndexBuffer() override;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetSize() override { return NodeList->NumTriangles * 6; }
    void GetContents(void* Dest) override;
    void GetContentsPtr(WORD** Out) override;
    INT GetIndexSize() override { return 2; }
};

// Brings a light-map page's stored texels up to its members' revisions and
// has the render device convert them again.
void UpdateLightmap(FLightMapTexture* Page, UModel* Model);

// A page's stored texels seen as a texture, for one draw.
class FLightMapPageTexture : public FTexture
{
public:
    FStaticLightMapTexture* Texture;

    explicit FLightMapPageTexture(FStaticLightMapTexture* InTexture) : Texture(InTexture) {}

    QWORD GetCacheId() override { return Texture->CacheId; }
    INT GetRevision() override { return Texture->Revision; }
    INT GetWidth() override { return Texture->Width; }
    INT GetHeight() override { return Texture->Height; }
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return (ETextureFormat)Texture->Format; }
    ETexClampMode GetUClamp() override { return TC_Clamp; }
    ETexClampMode GetVClamp() override { return TC_Clamp; }
    // The device's own copy; none until the device has converted the page.
    void* GetRawTextureData(INT MipIndex) override
    {
        return Texture->bConverted ? Texture->DeviceData.GetData() : nullptr;
    }
    // The stored bytes unchanged.
    void GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat, INT bFlags) override;
    void UnloadRawTextureData(INT MipIndex) override {}
    UTexture* GetUTexture() override { return nullptr; }
};

/*-----------------------------------------------------------------------------
    The light passes' attenuation texture.
-----------------------------------------------------------------------------*/

// A radial fall-off, brightest at the centre and clear from 30.5 texels out
// (for 64 x 64); its texels are in the GPU's tiled layout once made.
class FBspLinearLightAttenuationTexture : public FTexture
{
public:
    QWORD CacheId = MakeCacheID(CID_RenderTexture);
    INT   WidthHeight;
    BYTE* Data = nullptr;

    explicit FBspLinearLightAttenuationTexture(INT InWidthHeight) : WidthHeight(InWidthHeight) {}
    ~FBspLinearLightAttenuationTexture() override;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetWidth() override { return WidthHeight; }
    INT GetHeight() override { return WidthHeight; }
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return TEXF_RGBA8; }
    ETexClampMode GetUClamp() override { return TC_Clamp; }
    ETexClampMode GetVClamp() override { return TC_Clamp; }
    void* GetRawTextureData(INT MipIndex) override { return Data; }
    // The texels in row order, 4 bytes each; stride and format are not read.
    void GetTextureData(INT MipIndex, void* Dest, INT DestStride, ETextureFormat DestFormat, INT bFlags) override;
    void UnloadRawTextureData(INT MipIndex) override {}
    UTexture* GetUTexture() override { return nullptr; }
};

extern FBspLinearLightAttenuationTexture* LinearAttenuationTexture;

// Tiles the texture's texels in place for the GPU (4 x 4 RGBA8 tiles).
void ConvertLightAttenautionTextureToGCN(FBspLinearLightAttenuationTexture* Texture);

void BSPGlobalInit();
void BSPGlobalRelease();
