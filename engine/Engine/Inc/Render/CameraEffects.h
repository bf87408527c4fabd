/*=============================================================================
    CameraEffects.h: effects a player controller keeps in its list of camera
    effects, run by the player's view before and after the level is drawn,
    and the matinee sub-action that fades one in or out.

    The motion blur draws the scene into an off-screen target, lays it over
    an accumulated image with an opacity that follows the frame time, and
    copies the result to the screen; the overlay draws one material over
    the whole screen. PreRender and PostRender of the blur come in pairs:
    PreRender leaves a pushed state that PostRender pops.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Matinee.h"

class FRenderInterface;
class UViewport;

class UCameraEffect : public ENGINE_SUPER(UCameraEffect)
{
public:
    DECLARE_ENGINE_CLASS(UCameraEffect)

    // The operations the effect adds, in slot order; the base does nothing.
    virtual void PreRender(UViewport* Viewport, FRenderInterface* RI) {}
    virtual void PostRender(UViewport* Viewport, FRenderInterface* RI) {}
};

class UMotionBlur : public ENGINE_SUPER(UMotionBlur)
{
public:
    DECLARE_ENGINE_CLASS(UMotionBlur)

    void Destroy() override;
    // Makes or resizes both targets to the viewport (clearing them) and
    // binds the scene target, leaving the state pushed.
    void PreRender(UViewport* Viewport, FRenderInterface* RI) override;
    // Blends the scene into the accumulated image, pops, copies it to the screen.
    void PostRender(UViewport* Viewport, FRenderInterface* RI) override;

    // The opacity of the new frame for a blur factor of Alpha and the time
    // since the last frame: 255 without blur, BlurAlpha at full blur.
    BYTE FrameOpacity(FLOAT Now) const;
};

class UCameraOverlay : public ENGINE_SUPER(UCameraOverlay)
{
public:
    DECLARE_ENGINE_CLASS(UCameraOverlay)

    // The overlay material over the whole screen, its alpha scaled by Alpha.
    void PostRender(UViewport* Viewport, FRenderInterface* RI) override;
};

class USubActionCameraEffect : public ENGINE_SUPER(USubActionCameraEffect)
{
public:
    DECLARE_ENGINE_CLASS(USubActionCameraEffect)

    // Fades the effect's Alpha over the sub-action and adds the effect to
    // the viewer's list, or removes it once faded out or finished.
    UBOOL Update(FLOAT Pct, ASceneManager* SceneManager) override;
    FString GetStatString() override;
};

// What the player's frame runs for each effect of its list.
void CameraEffectPreRender(UObject* Effect, UViewport* Viewport, FRenderInterface* RI);
void CameraEffectPostRender(UObject* Effect, UViewport* Viewport, FRenderInterface* RI);
