/*=============================================================================
    LevelCameras.cpp: the cameras of the viewports across a level change.
    Before a level goes, each viewport keeps its controller's view settings
    and lets go of it; after the change, each viewport takes the camera
    tagged with its name (or a new one) and gets its settings back, and
    cameras no viewport took are destroyed.

    The zoom, field of view and the two free words are script fields of the
    controllers; a controller whose class lacks one keeps the viewport's
    saved value out of it and saves 0.
=============================================================================*/
#include "LevelPrivate.h"
#include "Level.h"
#include "Corona.h"
#include "EngineNames.h"
#include "Player.h"
#include "UnEngine.h"
#include "Viewport.h"

namespace
{

template<class TProperty, class T> T* ScriptField(AActor* Actor, const char* Name)
{
    TProperty* const Property = FindField<TProperty>(Actor->GetClass(), Name);
    return Property ? (T*)((BYTE*)Actor + Property->Offset) : nullptr;
}

// A controller's view settings, each null when its class has none.
struct FCameraView
{
    FLOAT* OrthoZoom;
    FLOAT* FovAngle;
    INT*   ShowFlags;
    INT*   RendMap;
    INT*   Misc1;
    INT*   Misc2;

    explicit FCameraView(APlayerController* Controller)
        : OrthoZoom(ScriptField<UFloatProperty, FLOAT>(Controller, "OrthoZoom"))
        , FovAngle(ScriptField<UFloatProperty, FLOAT>(Controller, "FovAngle"))
        , ShowFlags(&Controller->ShowFlags)
        , RendMap(&Controller->RendMap)
        , Misc1(ScriptField<UIntProperty, INT>(Controller, "Misc1"))
        , Misc2(ScriptField<UIntProperty, INT>(Controller, "Misc2"))
    {
    }
};

template<class T> T ValueOr0(const T* Field)
{
    return Field ? *Field : T(0);
}

template<class T> void Restore(T* Field, T Saved)
{
    if (Field)
        *Field = Saved;
}

UViewport* ViewportOf(APlayerController* Controller)
{
    return Controller->Player && Controller->Player->IsA(UViewport::StaticClass()) ? (UViewport*)Controller->Player
                                                                                   : nullptr;
}

} // namespace

void ULevel::RememberActors()
{
    if (!Engine || !Engine->Client)
        return;
    for (INT i = 0; i < Engine->Client->Viewports.Num(); i++)
    {
        UViewport* const Viewport = Engine->Client->Viewports(i);
        APlayerController* const Controller = Viewport ? Viewport->Actor : nullptr;
        if (!Controller || Controller->XLevel != this)
            continue;
        const FCameraView View(Controller);
        Viewport->SavedOrthoZoom = ValueOr0(View.OrthoZoom);
        Viewport->SavedFovAngle = ValueOr0(View.FovAngle);
        Viewport->SavedShowFlags = *View.ShowFlags;
        Viewport->SavedRendMap = *View.RendMap;
        Viewport->SavedMisc1 = ValueOr0(View.Misc1);
        Viewport->SavedMisc2 = ValueOr0(View.Misc2);
        Viewport->Actor = nullptr;
    }
}

void ULevel::ReconcileActors()
{
    GCoronaRender.Reset();
    for (INT i = 0; i < Actors.Num(); i++)
        if (APlayerController* const Controller = Actors(i) ? Actors(i)->GetAPlayerController() : nullptr)
            Controller->Player = nullptr;
    if (!Engine || !Engine->Client)
        return;
    TArray<UViewport*>& Viewports = Engine->Client->Viewports;
    for (INT v = 0; v < Viewports.Num(); v++)
    {
        UViewport* const Viewport = Viewports(v);
        if (!Viewport || Viewport->Actor)
            continue;
        for (INT i = 0; i < Actors.Num(); i++)
        {
            ACamera* const Camera = Cast<ACamera>(Actors(i));
            if (Camera && Camera->Tag == Viewport->GetFName())
            {
                Viewport->Actor = Camera;
                Camera->Player = Viewport;
                break;
            }
        }
    }
    for (INT v = 0; v < Viewports.Num(); v++)
        if (Viewports(v) && !Viewports(v)->Actor)
            SpawnViewActor(Viewports(v));
    for (INT i = 0; i < Actors.Num(); i++)
    {
        ACamera* const Camera = Cast<ACamera>(Actors(i));
        if (!Camera)
            continue;
        UViewport* const Viewport = ViewportOf(Camera);
        if (!Viewport)
        {
            DestroyActor(Camera, 0);
            continue;
        }
        Camera->ClearFlags(ObjectFlags_Transactional);
        if (!Viewport->Actor)
            continue;
        const FCameraView View(Viewport->Actor);
        Restore(View.OrthoZoom, Viewport->SavedOrthoZoom);
        Restore(View.FovAngle, Viewport->SavedFovAngle);
        *View.ShowFlags = Viewport->SavedShowFlags;
        *View.RendMap = Viewport->SavedRendMap;
        Restore(View.Misc1, Viewport->SavedMisc1);
        Restore(View.Misc2, Viewport->SavedMisc2);
    }
}

void ULevel::SpawnViewActor(UViewport* Viewport)
{
    ACamera* Camera = nullptr;
    for (INT i = 0; i < Actors.Num() && !Camera; i++)
    {
        ACamera* const Candidate = Cast<ACamera>(Actors(i));
        if (Candidate && !Candidate->Player && Candidate->Tag == Viewport->GetFName())
            Camera = Candidate;
    }
    if (!Camera)
    {
        Camera = Cast<ACamera>(SpawnActor(ACamera::StaticClass(), NAME_None, FVector(-500.f, -300.f, 300.f),
                                          FRotator(0, 0, 0), nullptr, 1));
        if (!Camera)
            return;
        Camera->ViewTarget = Camera;
        Camera->Tag = Viewport->GetFName();
    }
    Viewport->Actor = Camera;
    if (!Camera->PlayerInput)
    {
        Camera->SendEvent(ENGINE_InitInputSystem, (void*)nullptr, 0);
        // Script that makes no input object of its own gets a plain one.
        UClass* const InputClass = Camera->PlayerInput ? nullptr : FindObject<UClass>(OUTER_Any, "PlayerInput");
        if (InputClass)
        {
            UObject* const Input = StaticConstructObject(InputClass, Camera, NAME_None, 0, nullptr, GError);
            Camera->PlayerInput = Input && Input->IsA(InputClass) ? Input : nullptr;
        }
    }
    // An editor camera belongs to neither side of a network game and is never undone.
    Camera->SetFlags(ObjectFlags_NotForClient | ObjectFlags_NotForServer);
    Camera->ClearFlags(ObjectFlags_Transactional);
    // The viewport and its camera know each other, as a viewport and its controller always do.
    Camera->Player = Viewport;
    Camera->ShowFlags = 0x33C6844D;
    Camera->RendMap = 5;
    Camera->SetZone(0, 1);
}
