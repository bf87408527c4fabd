/*=============================================================================
    ScriptedTexture.cpp: textures that script draws at run time.

    The contents are drawn again at most once per change of Revision, when
    the render interface is about to set the texture: the client's
    RenderTexture event draws them through the texture's natives, which
    work only during that redraw. A target the device cannot bind marks
    the texture invalid for good.
=============================================================================*/
#include "Canvas.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "ScriptedTexture.h"
#include "TempMaterials.h"
#include "Classes/ScriptFields.h"
#include "EngineNames.h"
#include "Viewport.h"

namespace
{
    // A scripted texture is never larger than the GPU's largest texture.
    constexpr INT ScriptedTextureMaxSize = 1024;

    // The portal's shared objects: a proxy of a black texture and a final
    // blend of it that writes depth only.
    UProxyBitmapMaterial* HackMaterial = nullptr;
    UFinalBlend* StencilFinalBlend = nullptr;

    FSolidColorTexture& BlackTexture()
    {
        static FSolidColorTexture* const Black = new FSolidColorTexture(FColor(0, 0, 0, 255));
        return *Black;
    }

    UFinalBlend* PortalDepthReset()
    {
        UProxyBitmapMaterial* const Proxy = TempProxyMaterial(HackMaterial, &BlackTexture());
        if (!StencilFinalBlend)
        {
            TempMaterial(StencilFinalBlend);
            StencilFinalBlend->FrameBufferBlending = 7;     // the colour buffer stays as it is
            StencilFinalBlend->ZWrite = 1;
            StencilFinalBlend->ZTest = 0;
        }
        StencilFinalBlend->Material = Proxy;
        return StencilFinalBlend;
    }
}

/*-----------------------------------------------------------------------------
    The render target and the portal view.
-----------------------------------------------------------------------------*/

FScriptedRenderTarget::FScriptedRenderTarget(UScriptedTexture* InTexture)
:   Texture(InTexture), CacheId(MakeCacheID(CID_RenderTexture))
{}

INT FScriptedRenderTarget::GetRevision() { return Texture->Revision; }
INT FScriptedRenderTarget::GetWidth()    { return Texture->USize; }
INT FScriptedRenderTarget::GetHeight()   { return Texture->VSize; }

FSceneNode* FScriptedPortalSceneNode::GetLodSceneNode()
{
    return Viewport && Viewport->LodSceneNode ? Viewport->LodSceneNode : this;
}

/*-----------------------------------------------------------------------------
    The texture.
-----------------------------------------------------------------------------*/

void UScriptedTexture::EnsureRenderTarget(URenderDevice* Device)
{
    if (!RenderTarget)
        RenderTarget = new FScriptedRenderTarget(this);
    if (Device && !Device->ResourceCached(RenderTarget->CacheId))
        Revision++;
}

FBaseTexture* UScriptedTexture::GetRenderInterface()
{
    EnsureRenderTarget(GEngine ? GEngine->GRenDev : nullptr);
    return RenderTarget;
}

void UScriptedTexture::PreSetMaterial(UViewport* Viewport)
{
    EnsureRenderTarget(Viewport ? Viewport->RenDev : nullptr);
    if (Invalid || Revision == OldRevision || USize < 1 || VSize < 1 || !Viewport || !Viewport->RI)
        return;
    RenderViewport = Viewport;
    OldRevision = Revision;
    FRenderInterface* const RI = Viewport->RI;
    RI->PushState();
    if (!RI->SetRenderTarget(RenderTarget))
        Invalid = 1;
    else
    {
        RI->Clear(1, FColor(0, 0, 0, 0), 1, 1.0f, 1, 0);
        if (Client)
        {
            struct { UScriptedTexture* Tex; } Parms{ this };
            Client->ProcessEvent(Client->FindFunctionChecked(ENGINE_RenderTexture), &Parms);
        }
        else
            DrawDetached(RI);
    }
    RI->PopState();
    RenderViewport = nullptr;
}

void UScriptedTexture::DrawDetached(FRenderInterface* RI)
{
    FCanvasUtil Canvas(RenderTarget, RI);
    Canvas.DrawTile(0.f, 0.f, (FLOAT)USize, (FLOAT)VSize, 0.f, 0.f, (FLOAT)CanvasMaterialUSize(DefaultMaterial),
                    (FLOAT)CanvasMaterialVSize(DefaultMaterial), 0.f, DefaultMaterial, FColor(255, 255, 255, 128));
    UFont* const Font = (UFont*)StaticFindObjectChecked(UFont::StaticClass(), OUTER_Any, "DefaultFont");
    const char* const Text = "Detached client";
    const INT Width = Canvas.DrawString(0, 0, Text, Font, FColor(0, 0, 0, 0));
    Canvas.DrawString(appTrunc(0.5f * USize - 0.5f * Width), appTrunc(0.5f * VSize - 8.f), Text, Font,
                      FColor(0, 0, 0, 255));
    Canvas.Flush();
}

void UScriptedTexture::Destroy()
{
    Super::Destroy();
    delete RenderTarget;
    RenderTarget = nullptr;
}

void UScriptedTexture::PostEditChange()
{
    Super::PostEditChange();
    USize = UClamp;
    VSize = VClamp;
    Revision++;
}

/*-----------------------------------------------------------------------------
    Natives.
-----------------------------------------------------------------------------*/

void UScriptedTexture::execSetSize(FFrame& Stack, void* const Result)
{
    P_GET_INT(Width);
    P_GET_INT(Height);
    P_FINISH;
    // Sizes come from script: one the GPU cannot hold is refused whole.
    if (Width < 0 || Height < 0 || Width > ScriptedTextureMaxSize || Height > ScriptedTextureMaxSize)
    {
        Stack.Logf(NAME_Warning, "SetSize: %i x %i is not a texture size", Width, Height);
        return;
    }
    USize = UClamp = Width;
    VSize = VClamp = Height;
    UBits = (BYTE)appCeilLogTwo((DWORD)Width);
    VBits = (BYTE)appCeilLogTwo((DWORD)Height);
    Revision++;
}

void UScriptedTexture::execDrawText(FFrame& Stack, void* const Result)
{
    P_GET_INT(X);
    P_GET_INT(Y);
    P_GET_STR(Text);
    P_GET_OBJECT(UFont, Font);
    P_GET_STRUCT(FColor, Color);
    P_FINISH;
    if (!RenderViewport || Invalid || !Font)
        return;
    FCanvasUtil Canvas(RenderTarget, RenderViewport->RI);
    Canvas.DrawString(X, Y, *Text, Font, Color);
    Canvas.Flush();
}

void UScriptedTexture::execTextSize(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_GET_OBJECT(UFont, Font);
    P_GET_REF(INT, XL);
    P_GET_REF(INT, YL);
    P_FINISH;
    if (!RenderViewport || !Font)
        return;
    FCanvasUtil Canvas(RenderTarget, RenderViewport->RI);
    *XL = Canvas.DrawString(0, 0, *Text, Font, FColor(0, 0, 0, 0));
    Canvas.Flush();
    // The line height is that of 'Q', whether or not its page is there.
    const BYTE Q = Font->RemapChar('Q');
    *YL = Q < Font->Characters.Num() ? Font->Characters(Q).CellHeight : 0;
}

void UScriptedTexture::execDrawTile(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(X);
    P_GET_FLOAT(Y);
    P_GET_FLOAT(XL);
    P_GET_FLOAT(YL);
    P_GET_FLOAT(U);
    P_GET_FLOAT(V);
    P_GET_FLOAT(UL);
    P_GET_FLOAT(VL);
    P_GET_OBJECT(UMaterial, Material);
    P_GET_STRUCT(FColor, Color);
    P_FINISH;
    if (!RenderViewport || Invalid)
        return;
    FCanvasUtil Canvas(RenderTarget, RenderViewport->RI);
    Canvas.DrawTile(X, Y, X + XL, Y + YL, U, V, U + UL, V + VL, 0.f, Material, Color);
    Canvas.Flush();
}

void UScriptedTexture::execDrawPortal(FFrame& Stack, void* const Result)
{
    const auto [X, Y, Width, Height, CamActor, CamLocation, CamRotation, FOV] = ReadPortalParms(Stack);
    if (!RenderViewport || Invalid)
        return;
    UViewport* const Viewport = RenderViewport;
    FRenderInterface* const RI = Viewport->RI;
    RI->PushState();
    {
        const FPortalFovScope Fov(Viewport->Actor, (FLOAT)FOV);
        {
            // The rectangle's depth goes back to the far plane; its colour stays.
            FCanvasUtil Canvas(RenderTarget, RI);
            Canvas.DrawTile((FLOAT)X, (FLOAT)Y, (FLOAT)(X + Width), (FLOAT)(Y + Height), 0.f, 0.f, 0.f, 0.f, 1.0f,
                            PortalDepthReset(), FColor(0, 0, 0, 255));
            Canvas.Flush();
        }
        RI->SetViewport(X, Y, Width, Height);
        FScriptedPortalSceneNode Node(Viewport, RenderTarget, CamActor, CamLocation, CamRotation, (FLOAT)FOV, 1.0f);
        Node.m_eType = qnr_ESceneNodeType_ScriptedPortal;
        Node.Render(RI);
    }
    RI->PopState();
}
