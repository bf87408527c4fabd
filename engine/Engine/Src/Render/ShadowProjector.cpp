/*=============================================================================
    ShadowProjector.cpp: shadow projectors, their shadow images and the
    pass that draws a caster into one.
=============================================================================*/
#include "ActorServices.h"
#include "ProjectorClasses.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "SkeletalMeshClasses.h"
#include "ShadowRender.h"
#include "TempMaterials.h"
#include "Classes/ScriptFields.h"
#include "Viewport.h"

namespace
{
    // The shadow fades out between these distances from the eye.
    constexpr FLOAT ShadowFullDistance = 1000.0f;
    constexpr FLOAT ShadowFadeDistance = 1500.0f;
    // The projector's scale per unit of the caster's bounding radius.
    constexpr FLOAT ShadowScalePerRadius = 0.005859375f;
    // How far up the light the shadow camera stands, and its zoom per unit of projector scale.
    constexpr FLOAT ShadowCameraDistance = 1000.0f;
    constexpr FLOAT ShadowOrthoZoomPerScale = 4000.0f;
    // The player controller's show bit for projectors, and the render map of the shadow view.
    constexpr INT ShowProjectors = 0x20000000;
    constexpr INT ShadowRendMap = 6;

    // The fixed direction from a caster toward the light.
    FVector ShadowLightDirection()
    {
        // Normalised, this is about (0.236, 0.236, 0.943), so the light stands steeply above.
        // UpdateAttach and UShadowBitmapMaterial::Update both take it from here; if their
        // directions differed, the image would be drawn from one angle and projected along
        // another.
        return FVector(0.25f, 0.25f, 1.0f).SafeNormal();
    }

    // Returns null unless the actor is drawn as a mesh and that mesh's instance is a skeletal one.
    // The draw type test is what sets it apart from CasterSkeletalInstance below, which looks at
    // the mesh alone.
    USkeletalMeshInstance* SkeletalInstanceOf(AActor* Actor)
    {
        if (!Actor || Actor->DrawType != DT_Mesh || !Actor->Mesh)
            return nullptr;
        return Cast<USkeletalMeshInstance>(Actor->Mesh->MeshGetInstance(Actor));
    }
}

/*-----------------------------------------------------------------------------
    AShadowProjector.
-----------------------------------------------------------------------------*/

FVector AShadowProjector::ShadowCenter() const
{
    // The centre follows the root bone, so a shadow stays under a body that its animation carries
    // away from the actor's Location. Other casters give their Location, and with no caster the
    // projector keeps its own place.
    if (USkeletalMeshInstance* const Instance = SkeletalInstanceOf(ShadowActor))
        return Instance->GetBoneCoords(0, 0).Origin;
    return ShadowActor ? ShadowActor->Location : Location;
}

static USkeletalMeshInstance* CasterSkeletalInstance(AActor* Caster)
{
    return Caster && Caster->Mesh ? Cast<USkeletalMeshInstance>(Caster->Mesh->MeshGetInstance(Caster)) : nullptr;
}

// A caster that is not drawn casts no shadow.
UBOOL AShadowProjector::ShadowActorReady() const
{
    // Any mesh instance will do here, skeletal or not. The order of the tests matters, as each one
    // guards the pointer that the next one reads.
    AActor* const Caster = ShadowActor;
    return Caster && !Caster->bDeleteMe && Caster->DrawType != DT_None && Caster->Mesh
           && Caster->Mesh->MeshGetInstance(Caster);
}

UBOOL AShadowProjector::AnimatesShadow() const
{
    // A caster without a skeletal instance, or one with bNoAnim set, keeps its pose, so its shadow
    // does not change through animation.
    USkeletalMeshInstance* const Instance = CasterSkeletalInstance(ShadowActor);
    return Instance && !Instance->bNoAnim;
}

// Brings the caster's render data up to date for any kind of caster. The level of detail and the
// fresnel intensity follow only for a skeletal instance, and only when there is a scene node to
// judge them by.
void AShadowProjector::RefreshShadowActor(FLevelSceneNode* SceneNode)
{
    AActor* const Caster = ShadowActor;
    if (!Caster)
        return;
    FDynamicActor* const Record = Caster->GetActorRenderData();
    Record->Update();
    USkeletalMeshInstance* const Instance = CasterSkeletalInstance(Caster);
    if (!Instance || !SceneNode)
        return;
    Instance->bUpdateCurrentLOD(SceneNode);
    Instance->UpdateFresnelIntensity(Record, SceneNode);
}

void AShadowProjector::UpdateBox()
{
    AProjector::UpdateBox();
    // Set after the base call, so that the caster's centre is what remains in Location whatever
    // the base class did with it.
    Location = ShadowCenter();
}

// Ties projector and texture together in both directions: the projector projects the texture, and
// the texture finds its caster through the back pointer when it redraws. Setting Dirty asks for a
// first image. A null texture clears both of the projector's pointers.
void AShadowProjector::LinkToShadowTexture(UShadowBitmapMaterial* Texture)
{
    ShadowTexture = Texture;
    if (Texture)
    {
        Texture->Dirty = 1;
        Texture->ShadowProjector = this;
    }
    ProjTexture = Texture;
}

void AShadowProjector::UnlinkShadowTexture()
{
    // The texture's back pointer and Dirty flag are cleared while the projector still knows the
    // texture. After that UShadowBitmapMaterial::Update finds neither a caster nor a request and
    // leaves early. Calling this with no texture linked still detaches the projector.
    if (ShadowTexture)
    {
        ShadowTexture->NextLightDirection.Z = 0.0f;
        ShadowTexture->Dirty = 0;
        ShadowTexture->ShadowProjector = nullptr;
    }
    ShadowTexture = nullptr;
    ProjTexture = nullptr;
    Detach(0);
}

// Places the projector over its caster, aims it down the light, sizes it and attaches it, then
// sets how strong the shadow is for this view. Position, rotation and scale must all be set before
// Attach, which works from them.
void AShadowProjector::UpdateAttach(FSceneNode* SceneNode)
{
    if (!ShadowTexture)
    {
        Detach(0);
        return;
    }
    const FVector Center = ShadowCenter();
    if (XLevel)
        XLevel->FarMoveActor(this, Center, 0, 1, 0);
    LightDirection = ShadowLightDirection();
    Rotation = (-LightDirection).Rotation();
    const FLOAT Radius = ShadowActor ? ShadowActor->GetActorRenderData()->BoundingSphere.W : 0.0f;
    // A bounding radius of 64 gives a scale of 64 * 0.005859375 = 0.375. Update multiplies the
    // same DrawScale by 4000 for its camera zoom, here 1500, so image and projection grow
    // together; this must therefore run before the redraw.
    SetDrawScale(Radius * ShadowScalePerRadius);
    Attach(0.0f);
    // There may be no RenderInfo after Attach, and without a scene node there is no eye to measure
    // from. In both cases the projector stays placed but its attenuation is left as it was.
    if (!RenderInfo || !SceneNode)
        return;
    const FLOAT Distance = (SceneNode->ViewOrigin - Center).Size();
    // Up to 1000 units the strength is 255 * ShadowIntensity, and from there it falls in a
    // straight line to 0 at 1500. With an intensity of 1 and a distance of 1250 it is 255 * 250 /
    // 500 = 127.5, stored as 127.
    const FLOAT Fade = Distance > ShadowFullDistance
        ? 255.0f * (ShadowFadeDistance - Distance) * ShadowIntensity / (ShadowFadeDistance - ShadowFullDistance)
        : 255.0f * ShadowIntensity;
    // The caster's root bone can stand a little beyond the distance the
    // manager chose it at: a fade below nothing stays nothing rather than
    // wrapping round to a dark shadow.
    RenderInfo->Attenuation = (BYTE)Clamp((INT)Fade, 0, 255);
}

/*-----------------------------------------------------------------------------
    UProjectorMaterial.
-----------------------------------------------------------------------------*/

void UProjectorMaterial::PreSetMaterial(UViewport* Viewport)
{
    if (Projected)
        Projected->PreSetMaterial(Viewport);
}

/*-----------------------------------------------------------------------------
    UShadowBitmapMaterial.
-----------------------------------------------------------------------------*/

UShadowBitmapMaterial::UShadowBitmapMaterial()
{
    // A pointer copied from the class defaults is not this object's to own.
    TextureInterface = nullptr;
    // Without a size the target waits for the first redraw, which makes it.
    if (USize > 0 && VSize > 0)
        TextureInterface = new FAuxRenderTarget(USize, VSize, TEXF_A8);
}

void UShadowBitmapMaterial::Destroy()
{
    // This material owns its render target. The pointer is cleared after the delete so that
    // GetRenderInterface returns null from then on and a second Destroy has nothing to free.
    delete TextureInterface;
    TextureInterface = nullptr;
    Super::Destroy();
}

FBaseTexture* UShadowBitmapMaterial::GetRenderInterface()
{
    return TextureInterface;
}

namespace
{
    // What a redraw borrows from the viewer, the viewport, the caster and
    // the render interface, put back when it ends.
    struct FShadowRedrawState
    {
        APlayerController* Viewer;
        UViewport*         Viewport;
        AActor*            Caster;
        FLOAT              LastRenderTime;
        FVector            Location;
        FRotator           Rotation;
        INT                ShowFlags, RendMap;
        INT                SizeX, SizeY;
        FLOAT              ScaleX, ScaleY;
        INT                bRenderCinematics;
        ERenderingMode     RenderingMode;

        // Takes its copies at construction, so it must be built before the redraw changes
        // anything. It reads through the viewport's Actor and RI and through the caster without
        // testing them; Update checks all three first.
        FShadowRedrawState(UViewport* InViewport, AActor* InCaster)
            : Viewer(InViewport->Actor), Viewport(InViewport), Caster(InCaster)
        {
            LastRenderTime = Caster->LastRenderTime;
            Location = Viewer->Location;
            Rotation = Viewer->Rotation;
            ShowFlags = Viewer->ShowFlags;
            RendMap = Viewer->RendMap;
            SizeX = Viewport->SizeX;
            SizeY = Viewport->SizeY;
            ScaleX = Viewport->ScaleX;
            ScaleY = Viewport->ScaleY;
            bRenderCinematics = Viewport->bRenderCinematics;
            RenderingMode = Viewport->RI->CurRenderingMode;
        }

        // Leaves out RendMap, the rendering mode and LastRenderTime, which Update puts back itself
        // at their own points in the sequence.
        void RestoreCameraAndViewport() const
        {
            Viewer->Location = Location;
            Viewer->Rotation = Rotation;
            Viewer->ShowFlags = ShowFlags;
            Viewport->SizeX = SizeX;
            Viewport->SizeY = SizeY;
            Viewport->ScaleX = ScaleX;
            Viewport->ScaleY = ScaleY;
            Viewport->bRenderCinematics = bRenderCinematics;
        }
    };
}

void UShadowBitmapMaterial::Update(UViewport* Viewport)
{
    // Set ahead of the early returns, so they hold even when no redraw is due. Clamping keeps the
    // image from repeating where the projection runs past its edge.
    UClampMode = TC_Clamp;
    VClampMode = TC_Clamp;
    AActor* const Caster = ShadowProjector ? ShadowProjector->ShadowActor : nullptr;
    if (!Dirty || !Caster)
        return;
    // A redraw draws through the viewing player's camera inside the viewport's lock.
    if (!Viewport || !Viewport->Actor || !Viewport->RI)
        return;
    APlayerController* const Viewer = Viewport->Actor;
    FRenderInterface* const RealRI = Viewport->RI;
    const FShadowRedrawState Saved(Viewport, Caster);

    LastUpdateTime = Caster->XLevel ? (FLOAT)Caster->XLevel->TimeSeconds : 0.0f;

    const FVector Light = ShadowLightDirection();
    // The camera stands 1000 units up the light from the caster's centre, about (236, 236, 943)
    // away, and looks back along it.
    const FVector CameraLocation = ShadowProjector->ShadowCenter() + Light * ShadowCameraDistance;
    const FRotator CameraRotation = (-Light).Rotation();
    Viewer->Location = CameraLocation;
    Viewer->Rotation = CameraRotation;
    Viewport->SizeX = USize;
    Viewport->SizeY = VSize;
    Viewport->ScaleX = Viewport->ScaleY = 1.0f;
    Viewport->bRenderCinematics = 0;
    Viewer->ShowFlags &= ~ShowProjectors;
    if (FLOAT* const OrthoZoom = ScriptFieldPtr<FLOAT>(Viewer, "OrthoZoom"))
        *OrthoZoom = ShadowOrthoZoomPerScale * ShadowProjector->DrawScale;

    // Covers a material that had no size when it was constructed; USize and VSize must be set by
    // now.
    if (!TextureInterface)
        TextureInterface = new FAuxRenderTarget(USize, VSize, TEXF_A8);

    // Must come before the shadow interface is built below, because its constructor copies the
    // rendering mode from the real one.
    RealRI->CurRenderingMode = ERenMode_Shadow;
    RealRI->BeginShadowRendering(TextureInterface);
    Viewer->RendMap = ShadowRendMap;
    const UBOOL bAcceptedProjectors = Caster->bAcceptsProjectors;
    // The caster must not receive projections, its own shadow among them, while its silhouette is
    // being drawn.
    Caster->bAcceptsProjectors = 0;

    {
        FShadowBitmapRenderInterface ShadowRI(RealRI, 255);
        RealRI->EnableLighting(0, 0, 0, nullptr, 0, FSphere(FVector(0, 0, 0), 0.0f));
        Viewport->BF_IsOrtho = 1;
        Viewport->Ortho3D = 1;

        FShadowSceneNode* const Node = new FShadowSceneNode(Viewport, TextureInterface, Caster, Viewer,
                                                            CameraLocation, CameraRotation, 0.0f,
                                                            (FLOAT)NEAR_CLIPPING_PLANE);
        // USkeletalMeshInstance::Render_GCNDL recognises the shadow pass by this type and then
        // binds materials through SetMaterial instead of replaying their recorded lists, which
        // would bypass the flat shadow colour.
        Node->m_eType = qnr_ESceneNodeType_Shadow;
        Node->DrawFlags = MDF_Opaque;
        Node->Render(&ShadowRI);

        Viewer->RendMap = Saved.RendMap;
        Caster->bAcceptsProjectors = bAcceptedProjectors;
        RealRI->EndShadowRendering(TextureInterface, BlurIntensity);
        RealRI->CurRenderingMode = Saved.RenderingMode;

        Saved.RestoreCameraAndViewport();
        Viewport->BF_IsOrtho = 0;
        Viewport->Ortho3D = 0;
        // Cleared only once the image has been drawn. The early returns above leave it set, so a
        // call that came without a usable viewport is made up for by a later one.
        Dirty = 0;
        // Put back so that drawing the shadow does not count as the caster having been drawn in a
        // view.
        Caster->LastRenderTime = Saved.LastRenderTime;
        delete Node;
    }   // the shadow interface pops the real interface's state as it goes
}

/*-----------------------------------------------------------------------------
    The shadow pass.
-----------------------------------------------------------------------------*/

FSceneNode* FShadowSceneNode::GetLodSceneNode()
{
    // Detail is judged from the viewport's own LOD node when it has one, since the shadow camera's
    // fixed distance says nothing about how far the viewer is from the caster.
    return Viewport && Viewport->LodSceneNode ? Viewport->LodSceneNode : this;
}

INT FShadowSceneNode::FilterAttachment(AActor* Attached)
{
    return Attached && Attached->bActorShadows ? 1 : 0;
}

// Shared by all shadow interfaces. SetMaterial fills in the fields it uses before each bind, so
// nothing may count on values left from an earlier one.
UConstantColor* FShadowBitmapRenderInterface::ShadowColor = nullptr;
UShader* FShadowBitmapRenderInterface::ShadowShader = nullptr;

FShadowBitmapRenderInterface::FShadowBitmapRenderInterface(FRenderInterface* InRI, BYTE InDarkness)
    : Darkness(InDarkness), RI(InRI)
{
    CurRenderingMode = RI->CurRenderingMode;
    // Paired with the PopState in the destructor, so the object's scope decides how long the real
    // interface's changed state lasts. The real interface must outlive this one.
    RI->PushState();
}

FShadowBitmapRenderInterface::~FShadowBitmapRenderInterface()
{
    RI->PopState();
}

void FShadowBitmapRenderInterface::SetMaterial(UMaterial* InMaterial, FString* ErrorString,
                                               UMaterial** FresnelMaterial, INT* NumPasses)
{
    UConstantColor* const Color = TempMaterial(ShadowColor);
    // Darkness 255 gives level 0, plain black, and darkness 100 gives 155. Alpha stays at 255 in
    // both cases.
    const BYTE Level = (BYTE)(255 - Darkness);
    Color->Color = FColor(Level, Level, Level, 255);
    if (UShader* const Shader = Cast<UShader>(InMaterial))
    {
        UShader* const Flat = TempMaterial(ShadowShader);
        Flat->Diffuse = Color;
        // Keeping the shader's opacity lets cut-out parts of a surface stay cut out of the
        // silhouette, while its colours are replaced by the flat one.
        Flat->Opacity = Shader->Opacity;
        RI->SetMaterial(Flat, nullptr, nullptr, nullptr);
        return;
    }
    RI->SetMaterial(Color, nullptr, nullptr, nullptr);
}
