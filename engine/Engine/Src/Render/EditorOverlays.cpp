/*=============================================================================
    EditorOverlays.cpp: editing aids drawn over a view: actor information,
    icons, directions, collision and sound radii, light shapes, event and
    script links, the jump arc of a jump pad and the frustum of an
    interpolation point. The viewing player's show flags choose them.
=============================================================================*/
#include "ActorServices.h"
#include "Canvas.h"
#include "ProjectorClasses.h"
#include "RenderInterface.h"
#include "SceneNode.h"
#include "TextureClasses.h"
#include "PathClasses.h"
#include "EngineSubsystems.h"
#include "UnEngine.h"
#include "Viewport.h"

namespace
{
    // Bits of the viewing player's ShowFlags.
    enum : INT
    {
        SHOW_Radii      = 0x00000002,
        SHOW_ActorIcons = 0x00000020,
        SHOW_EventLines = 0x00010000,
        SHOW_ActorInfo  = 0x04000000,
    };

    // Does double duty: a selected actor's info text and its shared icon are both drawn in this
    // colour, and in White otherwise.
    const FColor SelectedTextColor(128, 230, 128, 255);
    const FColor White(255, 255, 255, 255);
    const FColor SortingPlaneColor(255, 0, 255, 255);
    const FColor ScriptLinkColor(0, 0, 255, 255);
    const FColor JumpArcColor(255, 64, 255, 255);
    // Indexed alongside Distances in DrawSoundRadii: saturation, background, linear transit,
    // inaudible. A change of order there has to be made here too.
    const FColor SoundRadiusColors[4] = { FColor(200, 15, 240, 255), FColor(200, 100, 240, 255),
                                          FColor(200, 150, 240, 255), FColor(200, 170, 240, 255) };

    // The jump arc is drawn in steps of this many seconds, and never more than
    // MaxJumpArcSteps of them: a volume whose gravity does not pull down
    // would otherwise never bring the arc back below its target.
    constexpr FLOAT JumpArcStep = 0.03f;
    // At 0.03 seconds a step this caps the arc at about 30 seconds of flight.
    constexpr INT MaxJumpArcSteps = 1000;

    APlayerController* Viewer(FLevelSceneNode* SceneNode)
    {
        return SceneNode && SceneNode->Viewport ? SceneNode->Viewport->Actor : nullptr;
    }

    // Without a viewing player the answer is 0, so the aids chosen by a flag stay off.
    INT ShowFlags(FLevelSceneNode* SceneNode)
    {
        APlayerController* const PC = Viewer(SceneNode);
        return PC ? PC->ShowFlags : 0;
    }

    // The viewport's own orthographic switch, or one of the three flat maps.
    UBOOL OrthoView(FLevelSceneNode* SceneNode)
    {
        // A missing node, viewport or player counts as a perspective view, because each null falls
        // through to a zero test.
        UViewport* const Viewport = SceneNode ? SceneNode->Viewport : nullptr;
        APlayerController* const PC = Viewer(SceneNode);
        const INT RendMap = PC ? PC->RendMap : 0;
        return (Viewport && Viewport->Ortho3D) || RendMap == 13 || RendMap == 14 || RendMap == 15;
    }

    // Takes a pointer to member so that callers can name a colour before knowing whether GEngine
    // exists; White stands in when it does not.
    FColor EngineColor(FColor UEngine::*Member)
    {
        return GEngine ? GEngine->*Member : White;
    }

    // The line batches below are given points already in world space. A local-to-world matrix left
    // by an earlier draw would move them, so this comes before the lines are drawn.
    void WorldSpace(FRenderInterface* RI)
    {
        RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    }

    // A circle in the plane of the view.
    void ViewPlaneCircle(FLineBatcher& Lines, FLevelSceneNode* SceneNode, const FVector& Center, FColor Color,
                         FLOAT Radius, INT Sides)
    {
        // The first two rows of CameraToWorld are the camera's X and Y axes in world space, so a
        // circle spanned by them faces the viewer whatever way the camera points.
        const FMatrix& M = SceneNode->CameraToWorld;
        const FVector X(M.M[0][0], M.M[0][1], M.M[0][2]);
        const FVector Y(M.M[1][0], M.M[1][1], M.M[1][2]);
        Lines.DrawCircle(Center, X, Y, Color, Radius, Sides);
    }

    void DrawCollision(AActor* Actor, FLevelSceneNode* SceneNode, FLineBatcher& Lines)
    {
        // A mover with a static mesh shows the world box of its render record in place of a
        // collision cylinder, and does so before bCollideActors is looked at.
        if (Actor->bIsAMover && Actor->StaticMesh)
        {
            Lines.DrawBox(Actor->GetActorRenderData()->BoundingBox, EngineColor(&UEngine::C_ActorArrow));
            return;
        }
        if ((Actor->Brush && Actor->bIsABrush) || !Actor->bCollideActors)
            return;
        const FColor Color = EngineColor(&UEngine::C_BrushWire);
        const FLOAT R = Actor->CollisionRadius, H = Actor->CollisionHeight;
        // The perspective shape is an upright cylinder on the world axes; the actor's Rotation
        // plays no part in it.
        if (!OrthoView(SceneNode))
        {
            Lines.DrawCylinder(nullptr, Actor->Location, FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1), Color,
                               R, H, 16);
            return;
        }
        APlayerController* const PC = Viewer(SceneNode);
        // Map 13 shows the cylinder as its circle of radius R. Other orthographic views get a box
        // of half size R, R, H: a radius of 40 and a height of 78 give a box 80 wide and 156 tall,
        // since CollisionHeight is measured from the centre.
        if (PC && PC->RendMap == 13)
            ViewPlaneCircle(Lines, SceneNode, Actor->Location, Color, R, 16);
        else
            Lines.DrawBox(FBox(Actor->Location - FVector(R, R, H), Actor->Location + FVector(R, R, H)), Color);
    }

    void DrawSoundRadii(AActor* Actor, FLevelSceneNode* SceneNode, FLineBatcher& Lines)
    {
        FLOAT Distances[4];
        // Distances held by the actor win over those of the audio subsystem, which are asked for
        // by the actor's rolloff set. With neither source the function leaves before the array,
        // still unfilled, is read.
        if (Actor->bHadRolloff)
        {
            Distances[0] = Actor->DistSaturation;
            Distances[1] = Actor->DistBackground;
            Distances[2] = Actor->DistTransitLinear;
            Distances[3] = Actor->DistInaudible;
        }
        else if (Actor->SoundSet && GEngine && GEngine->Audio)
        {
            UAudioSubsystem* const Audio = GEngine->Audio;
            const INT Set = Actor->RolloffEditionNb;
            Distances[0] = Audio->GetRolloffSaturDist(Set);
            Distances[1] = Audio->GetRolloffBackgroundDist(Set);
            Distances[2] = Audio->GetRolloffTransitLinearDist(Set);
            Distances[3] = Audio->GetRolloffInaudibleDist(Set);
        }
        else
            return;
        // Distances are scaled by 100 to give world units, so a distance of 5 becomes a circle of
        // radius 500. Zero or negative entries are skipped one by one, and the others still draw.
        for (INT i = 0; i < 4; i++)
            if (Distances[i] > 0.0f)
                ViewPlaneCircle(Lines, SceneNode, Actor->Location, SoundRadiusColors[i], 100.0f * Distances[i], 32);
    }

    void DrawLightShape(AActor* Actor, FLevelSceneNode* SceneNode, FLineBatcher& Lines)
    {
        // Written as negated comparisons, the brightness and radius tests also turn away a NaN,
        // which a plain "<= 0" would let through.
        if (Actor->LightType == 0 || !(Actor->LightBrightness > 0.0f) || !(Actor->LightRadius > 0.0f))
            return;
        const FColor Color = EngineColor(&UEngine::C_ActorArrow);
        const FLOAT R = Actor->WorldLightRadius();
        // Only effect 1 goes on to the cone; the other effects are shown as a plain circle of the
        // light's reach.
        if (Actor->LightEffect != 1)
        {
            ViewPlaneCircle(Lines, SceneNode, Actor->Location, Color, R, 16);
            return;
        }
        // A spot light: its cone to the end of its reach.
        const FCoords Axes = GMath.UnitCoords / Actor->Rotation;
        const FVector C = Actor->Location + Axes.XAxis * R;
        // Half width of the cone at its far end, in proportion to the reach. A LightCone of 28
        // gives 3.5 * 32 / 256 = 0.4375 of R; a LightCone of 0 still leaves a narrow cone, through
        // the 4 that is added.
        const FLOAT W = 3.5f * (Actor->LightCone + 4) / 256.0f * R;
        Lines.DrawLine(Actor->Location, C + Axes.YAxis * W, Color);
        Lines.DrawLine(Actor->Location, C - Axes.YAxis * W, Color);
        Lines.DrawLine(Actor->Location, C + Axes.ZAxis * W, Color);
        Lines.DrawLine(Actor->Location, C - Axes.ZAxis * W, Color);
        Lines.DrawCircle(C, Axes.YAxis, Axes.ZAxis, Color, W, 16);
    }

    // Every actor of the level whose Tag is Name (not none).
    template<class F> void ForEachTagged(AActor* Actor, FName Name, F Visit)
    {
        // An actor without a level visits nothing. The actor itself is not left out, so one whose
        // own Tag matches is visited too. Callers rule out the none name first, as it would match
        // the actors that have no tag.
        ULevel* const Level = Actor->XLevel;
        for (INT i = 0; Level && i < Level->Actors.Num(); i++)
            if (AActor* const Other = Level->Actors(i))
                if (Other->Tag == Name)
                    Visit(Other);
    }

    // Canvas coordinates of a world point through the view, depth in Z.
    FVector ToCanvas(FLevelSceneNode* SceneNode, FCanvasUtil& Canvas, const FVector& Point)
    {
        const FPlane Screen = SceneNode->Project(Point);
        return Canvas.ScreenToCanvas.TransformFVector(FVector(Screen.X, Screen.Y, Screen.Z));
    }

    void DrawInfoText(AActor* Actor, FLevelSceneNode* SceneNode, FRenderInterface* RI)
    {
        UViewport* const Viewport = SceneNode->Viewport;
        UCanvas* const Canvas = Viewport ? Viewport->Canvas : nullptr;
        if (!Canvas)
            return;
        FCanvasUtil Util(&Viewport->RenderTarget, RI);
        const FLOAT U = Actor->Texture ? (FLOAT)Actor->Texture->MaterialUSize() : 0.0f;
        // Half the sprite's width in world units: a texture 32 wide at DrawScale 1 gives 16. The
        // offset is added along the world axes before projection, so the gap on screen changes
        // with distance and view direction. Without a texture the text starts at the actor's
        // Location.
        const FLOAT S = 0.5f * Actor->DrawScale * U;
        const FVector Anchor = Actor->Location + FVector(S * Actor->DrawScale3D.X, -S * Actor->DrawScale3D.Y,
                                                         S * Actor->DrawScale3D.Z);
        const FVector P = ToCanvas(SceneNode, Util, Anchor);
        const INT X = (INT)P.X, Y = (INT)P.Y;
        INT XL = 0, YL = 0;
        // Measures one letter only to learn the line height YL; line k of the text then starts k *
        // YL below the first.
        Canvas->WrappedStrLenf(Canvas->SmallFont, XL, YL, "M");
        Canvas->Color = Actor->bSelected ? SelectedTextColor : White;
        const FString Lines[3] = { FString(Actor->GetClass()->GetName()),
                                   FString::Printf("E:%s", *Actor->Event), FString::Printf("T:%s", *Actor->Tag) };
        for (INT k = 0; k < 3; k++)
        {
            Canvas->SetClip(X, Y + k * YL, Viewport->SizeX - X, Viewport->SizeY - Y);
            Canvas->WrappedPrintf(Canvas->SmallFont, 0, "%s", *Lines[k]);
        }
    }

    // The icon every actor shares, looked up once.
    UTexture* ActorIcon()
    {
        static UTexture* Icon = nullptr;
        static UBOOL bLookedUp = 0;
        if (!bLookedUp)
        {
            // Set before the search, so that a search which finds nothing is not repeated for each
            // actor in each frame. DrawIcon draws nothing when the result is null.
            bLookedUp = 1;
            Icon = (UTexture*)UObject::StaticFindObject(UTexture::StaticClass(), OUTER_Any, "Engine.S_Actor");
        }
        return Icon;
    }

    void DrawIcon(AActor* Actor, FLevelSceneNode* SceneNode, FRenderInterface* RI)
    {
        UTexture* const Icon = ActorIcon();
        UViewport* const Viewport = SceneNode->Viewport;
        if (!Icon || !Viewport)
            return;
        FCanvasUtil Util(&Viewport->RenderTarget, RI);
        const FVector P = ToCanvas(SceneNode, Util, Actor->Location);
        // Integer halves centre the tile on the projected point, at the texture's own size in
        // canvas units whatever the actor's distance. An odd size loses one unit: 33 gives 16 each
        // way.
        const INT HalfU = Icon->USize / 2, HalfV = Icon->VSize / 2;
        Util.DrawTile(P.X - HalfU, P.Y - HalfV, P.X + HalfU, P.Y + HalfV, 0.0f, 0.0f, (FLOAT)Icon->UClamp,
                      (FLOAT)Icon->VClamp, P.Z, Icon, Actor->bSelected ? SelectedTextColor : White);
        Util.Flush();
    }
}

/*-----------------------------------------------------------------------------
    Actors.
-----------------------------------------------------------------------------*/

void AActor::RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    // Selection aids hang on this call: the classes below that add some do so in their own
    // RenderEditorSelected, while aids wanted without selection go into RenderEditorInfo.
    if (bSelected)
        RenderEditorSelected(SceneNode, RI, FDA);
    const INT Flags = ShowFlags(SceneNode);
    // Text is limited to sprites, whose texture size DrawInfoText uses to place it.
    if ((Flags & SHOW_ActorInfo) && DrawType == DT_Sprite)
        DrawInfoText(this, SceneNode, RI);
    if (Flags & SHOW_ActorIcons)
        DrawIcon(this, SceneNode, RI);
}

void AActor::RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    WorldSpace(RI);
    FLineBatcher Lines(RI, 1);
    const FColor Arrow = EngineColor(&UEngine::C_ActorArrow);
    if (SortingPlane)
        Lines.DrawDirectionalArrow(Location + SortingPlane->PositionOffset, SortingPlane->PlaneNormal.Rotation(),
                                   SortingPlaneColor, DrawScale, 0);
    if (bDirectional)
        Lines.DrawDirectionalArrow(Location, Rotation, Arrow, DrawScale, 0);
    const INT Flags = ShowFlags(SceneNode);
    if (Flags & SHOW_Radii)
    {
        DrawCollision(this, SceneNode, Lines);
        DrawSoundRadii(this, SceneNode, Lines);
        DrawLightShape(this, SceneNode, Lines);
    }
    // Lines run from each actor whose Tag equals this Event. The hidden tests apply to this actor
    // alone, so a hidden target is still linked.
    if ((Flags & SHOW_EventLines) && Event != NAME_None && !bHiddenEd && !bHiddenEdGroup)
        ForEachTagged(this, Event, [&](AActor* Other) { Lines.DrawLine(Other->Location, Location, Arrow); });
    Lines.Flush();
}

void ALadderVolume::RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    // The base call may have drawn text and an icon through the canvas, so the world transform is
    // set again before the arrow.
    AActor::RenderEditorInfo(SceneNode, RI, FDA);
    WorldSpace(RI);
    FLineBatcher Lines(RI, 1);
    Lines.DrawDirectionalArrow(FindCenter(), WallDir, EngineColor(&UEngine::C_ActorArrow), DrawScale, 0);
    Lines.Flush();
}

void ACamera::RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    AActor::RenderEditorInfo(SceneNode, RI, FDA);
    // Unlike the arrow for bDirectional actors, this one needs no selection, but it appears in
    // orthographic views only.
    if (!OrthoView(SceneNode))
        return;
    WorldSpace(RI);
    FLineBatcher Lines(RI, 1);
    Lines.DrawDirectionalArrow(Location, Rotation, EngineColor(&UEngine::C_ActorArrow), DrawScale, 0);
    Lines.Flush();
}

void AProjector::RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    RenderWireframe(RI);
    AActor::RenderEditorSelected(SceneNode, RI, FDA);
}

void APawn::RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    AActor::RenderEditorSelected(SceneNode, RI, FDA);
    // Script links do not depend on SHOW_EventLines; selecting a visible pawn that has an
    // AIScriptTag is enough.
    if (AIScriptTag == NAME_None || bHiddenEd || bHiddenEdGroup)
        return;
    WorldSpace(RI);
    FLineBatcher Lines(RI, 0);
    ForEachTagged(this, AIScriptTag, [&](AActor* Other) { Lines.DrawLine(Location, Other->Location, ScriptLinkColor); });
    Lines.Flush();
}

void AJumpPad::RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    // Only the first path is used, and its End gives the height at which the arc may stop. Without
    // it there is nothing to draw.
    UReachSpec* const Spec = PathList.Num() > 0 ? PathList(0) : nullptr;
    if (!Spec || !Spec->End)
        return;
    WorldSpace(RI);
    FLineBatcher Lines(RI, 0);
    const FVector Gravity = PhysicsVolume ? PhysicsVolume->Gravity : FVector(0, 0, 0);
    const FLOAT TargetZ = Spec->End->Location.Z;
    FVector V = JumpVelocity, P = Location;
    // Goes on while the pad's throw is still rising or is above the target, so a target higher
    // than the pad does not end the arc at once. With V.Z at 300 and gravity at -1000, the first
    // step climbs 9 units and each step takes 30 off V.Z, so the top comes after about ten steps.
    for (INT Step = 0; (V.Z > 0.0f || P.Z > TargetZ) && Step < MaxJumpArcSteps; Step++)
    {
        // The position moves by the velocity from before this step's gravity; swapping the two
        // lines would give a slightly lower arc.
        const FVector Next = P + V * JumpArcStep;
        V += Gravity * JumpArcStep;
        Lines.DrawLine(P, Next, JumpArcColor);
        P = Next;
    }
    Lines.Flush();
}

void AInterpolationPoint::RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    const FCoords Axes = GMath.UnitCoords / Rotation;
    // The corners go round the square, each differing from the next in one sign. Joining i to (i +
    // 1) % 4 therefore draws the four sides; another order would draw crossing diagonals.
    const FVector Diagonals[4] = { (Axes.YAxis + Axes.ZAxis).SafeNormal(), (Axes.YAxis - Axes.ZAxis).SafeNormal(),
                                   (-Axes.YAxis - Axes.ZAxis).SafeNormal(), (-Axes.YAxis + Axes.ZAxis).SafeNormal() };
    FVector Near[4], Far[4];
    for (INT i = 0; i < 4; i++)
    {
        // The sizes are fixed and do not follow a field of view. The near square lies 24 ahead
        // with corners 32 from the axis, a side of about 45; the far one lies 128 ahead with
        // corners 64 out, a side of about 91.
        Near[i] = Location + Axes.XAxis * 24.0f + Diagonals[i] * 32.0f;
        Far[i] = Location + Axes.XAxis * 128.0f + Diagonals[i] * 64.0f;
    }
    WorldSpace(RI);
    {
        // The inner scope ends this batch before the base version opens one of its own on the same
        // render interface.
        FLineBatcher Lines(RI, 1);
        for (INT i = 0; i < 4; i++)
        {
            Lines.DrawLine(Near[i], Near[(i + 1) % 4], White);
            Lines.DrawLine(Far[i], Far[(i + 1) % 4], White);
            Lines.DrawLine(Near[i], Far[i], White);
        }
        Lines.Flush();
    }
    AActor::RenderEditorSelected(SceneNode, RI, FDA);
}
