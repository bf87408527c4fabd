/*=============================================================================
    CameraEffects.cpp: the motion blur, the camera overlay and the matinee
    sub-action that fades a camera effect.
=============================================================================*/
#include "Canvas.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "CameraEffects.h"
#include "TempMaterials.h"
#include "Level.h"
#include "EngineNames.h"
#include "Viewport.h"

namespace
{
    // Frames this far apart or more are not blurred together.
    constexpr FLOAT BlurFadeSeconds = 0.1f;
    // A view in this render map keeps the low stencil bits for its own use.
    constexpr INT RENDMAP_DepthComplexity = 8;

    const FColor ClearBlack(0, 0, 0, 255);

    // The shared materials of the blur; a garbage collection empties them.
    UProxyBitmapMaterial* RenderTargetTexture = nullptr;
    UVertexColor*         VertexColor = nullptr;
    UShader*              BlurShader = nullptr;
    UProxyBitmapMaterial* BltTexture = nullptr;

    FLOAT ViewerTime(UViewport* Viewport)
    {
        APlayerController* const Viewer = Viewport ? Viewport->Actor : nullptr;
        return Viewer && Viewer->XLevel ? (FLOAT)Viewer->XLevel->TimeSeconds : 0.0f;
    }

    // One tile over the whole viewport, submitted at once.
    void DrawScreenTile(UViewport* Viewport, FRenderInterface* RI, FLOAT UL, FLOAT VL, FLOAT Z, UMaterial* Material,
                        FColor Color)
    {
        FCanvasUtil Canvas(&Viewport->RenderTarget, RI);
        Canvas.DrawTile(0.0f, 0.0f, (FLOAT)Viewport->SizeX, (FLOAT)Viewport->SizeY, 0.0f, 0.0f, UL, VL, Z, Material,
                        Color);
        Canvas.Flush();
    }
}

/*-----------------------------------------------------------------------------
    UMotionBlur.
-----------------------------------------------------------------------------*/

void UMotionBlur::Destroy()
{
    Super::Destroy();
    for (FAuxRenderTarget*& Target : RenderTargets)
    {
        delete Target;
        Target = nullptr;
    }
}

void UMotionBlur::PreRender(UViewport* Viewport, FRenderInterface* RI)
{
    const INT SizeX = Viewport->SizeX, SizeY = Viewport->SizeY;
    for (FAuxRenderTarget*& Target : RenderTargets)
    {
        if (Target && Target->Width == SizeX && Target->Height == SizeY)
            continue;
        if (!Target)
            Target = new FAuxRenderTarget(SizeX, SizeY, TEXF_RGBA8);
        else
            Target->Resize(SizeX, SizeY);
        RI->PushState();
        if (RI->SetRenderTarget(Target))
            RI->Clear(1, ClearBlack, 1, 1.0f, 1, 0);
        RI->PopState();
    }
    const DWORD Stencil =
        Viewport->Actor && Viewport->Actor->RendMap == RENDMAP_DepthComplexity ? 0xFFFFFFF0u : 0xFFFFFFFFu;
    RI->PushState();
    // A device that cannot draw into the target (the console's draws only
    // into the viewport's own) leaves the scene on the screen as it is:
    // neither the viewport nor what is already drawn there is touched.
    if (!RI->SetRenderTarget(RenderTargets[0]))
        return;
    RI->SetViewport(0, 0, SizeX, SizeY);
    RI->Clear(1, ClearBlack, 1, 1.0f, 1, Stencil);
}

BYTE UMotionBlur::FrameOpacity(FLOAT Now) const
{
    const FLOAT Blur = Clamp(Alpha * (1.0f - (Now - LastFrameTime) / BlurFadeSeconds), 0.0f, 1.0f);
    return (BYTE)(INT)(255.0f * (1.0f - Blur) + BlurAlpha * Blur);
}

void UMotionBlur::PostRender(UViewport* Viewport, FRenderInterface* RI)
{
    UProxyBitmapMaterial* const SceneImage = TempProxyMaterial(RenderTargetTexture, RenderTargets[0]);
    UVertexColor* const TileAlpha = TempMaterial(VertexColor);
    UShader* const Blend = TempMaterial(BlurShader);
    Blend->Diffuse = SceneImage;
    Blend->Opacity = TileAlpha;
    UProxyBitmapMaterial* const Accumulated = TempProxyMaterial(BltTexture, RenderTargets[1]);

    const FLOAT SizeX = (FLOAT)Viewport->SizeX, SizeY = (FLOAT)Viewport->SizeY;
    const FLOAT Now = ViewerTime(Viewport);
    // Without targets the device can draw into, the scene went to the
    // screen unblurred: the targets hold nothing to lay over it.
    if (!RI->SetRenderTarget(RenderTargets[1]))
    {
        RI->PopState();
        LastFrameTime = Now;
        return;
    }
    RI->SetViewport(0, 0, Viewport->SizeX, Viewport->SizeY);
    DrawScreenTile(Viewport, RI, SizeX, SizeY, 0.0f, Blend, FColor(255, 255, 255, FrameOpacity(Now)));
    RI->PopState();
    DrawScreenTile(Viewport, RI, SizeX, SizeY, 1.0f, Accumulated, FColor(255, 255, 255, 255));
    LastFrameTime = Now;
}

/*-----------------------------------------------------------------------------
    UCameraOverlay.
-----------------------------------------------------------------------------*/

void UCameraOverlay::PostRender(UViewport* Viewport, FRenderInterface* RI)
{
    if (!OverlayMaterial)
        return;
    // A matinee fade overshoots its end value on the update past its end:
    // the alpha stays within a byte instead of wrapping round.
    const BYTE A = (BYTE)Clamp((INT)(OverlayColor.A * Alpha), 0, 255);
    const FColor Color(OverlayColor.R, OverlayColor.G, OverlayColor.B, A);
    DrawScreenTile(Viewport, RI, (FLOAT)OverlayMaterial->MaterialUSize(), (FLOAT)OverlayMaterial->MaterialVSize(),
                   0.0f, OverlayMaterial, Color);
}

/*-----------------------------------------------------------------------------
    USubActionCameraEffect.
-----------------------------------------------------------------------------*/

namespace
{
    // The script events' parameters as script lays them out.
    struct FAddCameraEffectParms
    {
        UCameraEffect* NewEffect;
        UBOOL          RemoveExisting;
    };
    struct FRemoveCameraEffectParms
    {
        UCameraEffect* ExEffect;
    };
}

UBOOL USubActionCameraEffect::Update(FLOAT Pct, ASceneManager* SceneManager)
{
    if (!Super::Update(Pct, SceneManager))
        return 0;
    if (!IsRunning())
        return 1;
    AActor* const Viewer = SceneManager ? SceneManager->Viewer : nullptr;
    APlayerController* const Player = Viewer ? Viewer->GetAPlayerController() : nullptr;
    if (!Player || !CameraEffect)
        return 1;
    CameraEffect->Alpha = PctDuration > 0.0f
        ? StartAlpha + (Pct - PctStarting) / PctDuration * (EndAlpha - StartAlpha)
        : EndAlpha;
    if (CameraEffect->Alpha <= 0.0f || (Status == SASTATUS_Ending && DisableAfterDuration))
    {
        FRemoveCameraEffectParms Parms = { CameraEffect };
        Player->ProcessEvent(Player->FindFunctionChecked(ENGINE_RemoveCameraEffect), &Parms);
    }
    else
    {
        FAddCameraEffectParms Parms = { CameraEffect, 1 };
        Player->ProcessEvent(Player->FindFunctionChecked(ENGINE_AddCameraEffect), &Parms);
    }
    return 1;
}

FString USubActionCameraEffect::GetStatString()
{
    return FString();
}

/*-----------------------------------------------------------------------------
    The player's frame.
-----------------------------------------------------------------------------*/

void CameraEffectPreRender(UObject* Effect, UViewport* Viewport, FRenderInterface* RI)
{
    if (UCameraEffect* const CameraEffect = Cast<UCameraEffect>(Effect))
        CameraEffect->PreRender(Viewport, RI);
}

void CameraEffectPostRender(UObject* Effect, UViewport* Viewport, FRenderInterface* RI)
{
    if (UCameraEffect* const CameraEffect = Cast<UCameraEffect>(Effect))
        CameraEffect->PostRender(Viewport, RI);
}
