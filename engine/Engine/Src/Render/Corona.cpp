/*=============================================================================
    Corona.cpp: the glow sprites of light actors, faded in and out as their
    line of sight opens and closes, and drawn over the scene without a
    depth test.
=============================================================================*/
#include "Corona.h"
#include "RenderInterface.h"
#include "SceneNode.h"
#include "Sprite.h"
#include "SeenActors.h"
#include "TempMaterials.h"
#include "TextureClasses.h"
#include "Viewport.h"

// Keeps a fixed table of glowing lights and draws each one as a textured quad in world space.
// Lights arrive through AddVisibleLight; RenderCoronas then advances the clock, fades every table
// entry, feeds the listed lights to AddCoronaLight to brighten or admit them, and draws what is
// left. IsOccluded caches its trace result in the light's table entry and measures its age against
// LastTime, so the clock must be set before lights are fed in. The table holds raw actor pointers,
// which CleanupDestroyed and the draw loop drop when the actor is going away.
FCoronaRender GCoronaRender;

namespace
{
    // Seconds between two traces of one corona, before the random part.
    constexpr DOUBLE RetraceSeconds = 0.33;
    // A corona measures this many units across at this distance.
    constexpr FLOAT BaseSize = 512.f;
    constexpr FLOAT BaseDistance = 1000.f;
    // The trace from a directional light to the eye, and from the eye to a light.
    constexpr DWORD TraceFromLight = 0x2087;
    constexpr DWORD TraceFromEye = 0x2287;

    // The blend every corona draws through: made on first use and again after each garbage collection.
    UFinalBlend* GCoronaBlend = nullptr;

    FVector ForwardOf(const FRotator& R)
    {
        return FRotationMatrix(R).TransformNormal(FVector(1.f, 0.f, 0.f));
    }

    // The light's colour from its hue, whitened by its saturation.
    FPlane CoronaColor(const AActor* A)
    {
        // The hue runs red at 0, green at 85, blue at 170 and back to red at 255. The last branch
        // starts at 171, so dividing by 84 gives full blue there and none at 255.
        const FLOAT H = (FLOAT)A->LightHue;
        FVector V;
        if (A->LightHue < 86)
            V = FVector((85.f - H) / 85.f, H / 85.f, 0.f);
        else if (A->LightHue < 171)
            V = FVector(0.f, (170.f - H) / 85.f, (H - 85.f) / 85.f);
        else
            V = FVector((H - 170.f) / 85.f, 0.f, (255.f - H) / 84.f);
        const FLOAT Sat = (FLOAT)A->LightSaturation / 255.f;
        // Moves each channel towards 1 by Sat: pure red with LightSaturation 51 (Sat 0.2) becomes
        // (1, 0.2, 0.2), and 255 gives white.
        const FVector C = V + (FVector(1.f, 1.f, 1.f) - V) * Sat;
        return FPlane(C.X, C.Y, C.Z, 0.f);
    }

    UBOOL HasTextureSkin(AActor* A)
    {
        return A->Skins.Num() > 0 && Cast<UTexture>(A->Skins(0)) != nullptr;
    }
}

FCoronaRender::FCoronaRender()
{
    Reset();
}

// Setting LastTime to 0 makes the next render's Delta hit its cap of 1 once the clock is past a
// third of a second, so a light with ScaleStaticBrightness of 0.5 or more then enters at full
// brightness.
void FCoronaRender::Reset()
{
    LastTime = 0.0;
    Delta = 0.f;
    iFree = 0;
    iVisible = 0;
    for (FCoronaInfo& Info : CoronaLights)
        Info = FCoronaInfo{ nullptr, 0, 0.f, 0.0, 0 };
    for (AActor*& Light : VisibleLights)
        Light = nullptr;
}

// Reads bDeleteMe through the stored pointer, so it has to run while the flagged actors are still
// in memory.
void FCoronaRender::CleanupDestroyed()
{
    for (FCoronaInfo& Info : CoronaLights)
        if (Info.Actor && Info.Actor->bDeleteMe)
            Info.Actor = nullptr;
}

void FCoronaRender::AddVisibleLight(AActor* Light)
{
    for (INT i = 0; i < iVisible; i++)
        if (VisibleLights[i] == Light)
            return;
    VisibleLights[iVisible++] = Light;
    // The list is a ring: after the last slot, writing starts over at slot 0 and replaces earlier
    // lights.
    iVisible %= MaxVisible;
}

// Returns MaxCoronas when the light has no entry, so callers must compare before indexing. A null
// light would match a free slot.
INT FCoronaRender::EntryOf(const AActor* Light) const
{
    INT i = 0;
    while (i < MaxCoronas && CoronaLights[i].Actor != Light)
        i++;
    return i;
}

INT FCoronaRender::IsOccluded(FLevelSceneNode* SceneNode, AActor* Light)
{
    const INT i = EntryOf(Light);
    FCoronaInfo* const Info = i < MaxCoronas ? &CoronaLights[i] : nullptr;
    // The random part is drawn again on each call and spreads the traces of different lights over
    // several frames; a result lasts at most about 0.66 seconds. A light without an entry has
    // nowhere to cache and is traced every time.
    if (Info && LastTime - Info->LastTrace < RetraceSeconds * (1.0 + appFrand()))
        return Info->LastOccluded;

    APlayerController* const PC = SceneNode->Controller();
    const UBOOL bBehindView = PC && PC->bBehindView;
    const FVector Eye = SceneNode->ViewOrigin;
    FCheckResult Hit;
    INT bOccluded;
    if (Light->bDirectionalCorona)
    {
        FVector Dir = Light->Location - Eye;
        // An eye practically on the light gets a zero direction instead of a division by zero; the
        // dot product below is then 0 and the trace decides.
        Dir = Dir.SizeSquared() < Square(1e-8f) ? FVector(0.f, 0.f, 0.f) : Dir / Dir.Size();
        if ((Dir | ForwardOf(Light->Rotation)) > 0.f)
        {
            // The light points away from the eye.
            if (Info)
            {
                Info->LastOccluded = 1;
                Info->LastTrace = LastTime;
            }
            return 1;
        }
        bOccluded = !SceneNode->Level->SingleLineCheck(Hit, Light->Owner, Eye, Light->Location, TraceFromLight);
        // The viewer's own body does not hide a light from a first-person eye.
        if (bOccluded && Hit.Actor == SceneNode->ViewActor && !bBehindView)
            bOccluded = 0;
    }
    else
    {
        // A first-person view starts inside the viewer's body, so the trace must ignore it; from
        // behind, the body is visible and may hide the light.
        AActor* const Ignored = bBehindView ? nullptr : SceneNode->ViewActor;
        bOccluded = !SceneNode->Level->SingleLineCheck(Hit, Ignored, Light->Location, Eye, TraceFromEye);
    }
    if (Info)
    {
        Info->LastOccluded = bOccluded;
        Info->LastTrace = LastTime;
    }
    return bOccluded;
}

void FCoronaRender::AddCoronaLight(FLevelSceneNode* SceneNode, AActor* Light, FLOAT InDelta)
{
    // The null test has to come first, and the trace comes last because it is the costly one.
    if (!Light || !Light->bCorona || !HasTextureSkin(Light) || Light->bDeleteMe || IsOccluded(SceneNode, Light))
        return;
    // Twice the fade that RenderCoronas has just taken off, so a visible light gains one net step
    // per render and an occluded one loses one.
    const FLOAT Step = 2.f * InDelta * Light->ScaleStaticBrightness;
    const INT i = EntryOf(Light);
    if (i < MaxCoronas)
    {
        CoronaLights[i].Bright = Min(1.f, CoronaLights[i].Bright + Step);
        return;
    }
    // The search resumes where the last one stopped, since slots before iFree are already taken in
    // this pass. RenderCoronas returns it to 0 after feeding the lights.
    while (iFree < MaxCoronas && CoronaLights[iFree].Actor)
        iFree++;
    if (iFree >= MaxCoronas)
        return;
    FCoronaInfo& Info = CoronaLights[iFree];
    Info.Actor = Light;
    // Stored so that the draw loop can check that the level still holds this actor at the same
    // index.
    Info.iActor = Light->XLevel->GetActorIndex(Light);
    Info.Bright = Min(1.f, Step);
    Info.LastOccluded = 0;
    Info.LastTrace = LastTime;
}

void FCoronaRender::RenderCoronas(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    const DOUBLE Now = SceneNode->Viewport ? SceneNode->Viewport->CurrentTime : LastTime;
    // At ScaleStaticBrightness 1 a full fade takes a third of a second: a 0.02 second frame gives
    // Delta 0.06. The cap keeps a long pause from counting as more than one full fade.
    Delta = (FLOAT)Min(1.0, 3.0 * (Now - LastTime));
    LastTime = Now;

    for (FCoronaInfo& Info : CoronaLights)
    {
        if (!Info.Actor)
            continue;
        // Fading comes before brightening so that a steadily visible light is drawn at full
        // strength: 1 - 0.06 + 0.12 is capped back to 1. An entry that falls to exactly 0 keeps
        // its slot.
        Info.Bright -= Delta * Info.Actor->ScaleStaticBrightness;
        if (Info.Bright < 0.f)
            Info.Actor = nullptr;
    }
    // The list is not emptied here, so a light is offered again on each render until its slot is
    // overwritten or Reset runs. AddCoronaLight skips the empty slots.
    for (AActor* const Light : VisibleLights)
        AddCoronaLight(SceneNode, Light, Delta);
    iFree = 0;

    RI->SetDistanceFog(0, 0.f, 0.f, FColor(0, 0, 0, 0));
    // The quad's corners are computed in world space, so no actor transform may apply.
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);

    APlayerController* const PC = SceneNode->Controller();
    ULevel* const PlayerLevel = PC ? PC->XLevel : nullptr;
    for (FCoronaInfo& Info : CoronaLights)
    {
        AActor* const A = Info.Actor;
        if (!A)
            continue;
        // The index range is tested before the array is read. Without a controller there is no
        // level to compare with, and each entry is dropped.
        if (!PlayerLevel || Info.iActor < 0 || Info.iActor >= PlayerLevel->Actors.Num()
            || PlayerLevel->Actors(Info.iActor) != A || A->bDeleteMe || A->Skins.Num() == 0)
        {
            Info.Actor = nullptr;
            continue;
        }
        ALight* const L = Cast<ALight>(A);

        // Differences between deprojected points give the screen's axes in world space, so a quad
        // built on DX and DY faces the viewer.
        const FVector C0 = SceneNode->Deproject(FPlane(0.f, 0.f, 0.f, 1.f));
        FVector DX = (SceneNode->Deproject(FPlane(1.f, 0.f, 0.f, 1.f)) - C0).SafeNormal();
        FVector DY = (SceneNode->Deproject(FPlane(0.f, -1.f, 0.f, 1.f)) - C0).SafeNormal();
        const FVector DZ = (DX ^ DY).SafeNormal();

        FPlane Color = CoronaColor(A) * Info.Bright;
        // Size grows with distance to hold the apparent size steady between 10 and 10000 units;
        // beyond those limits the corona scales like any other object.
        const FLOAT Scale = Clamp(FDist(SceneNode->ViewOrigin, A->Location) / BaseDistance, 0.01f, 10.f);

        FVector X, Y;
        if (A->DrawScale3D.X != A->DrawScale3D.Y && A->DrawScale3D.Z > 0.f)
        {
            // A flat corona turned with its light fades as it turns edge-on.
            const FRotationMatrix Turn(A->Rotation);
            X = Turn.TransformNormal(FVector(1.f, 0.f, 0.f));
            Y = Turn.TransformNormal(FVector(0.f, 1.f, 0.f));
            // 1 when the view is square to both axes, 0 when either axis points along it. With X
            // at 30 degrees to the view and Y square to it, this is sqrt(0.134), about 0.37.
            const FLOAT Facing = appSqrt((1.f - Abs(DZ | X)) * (1.f - Abs(DZ | Y)));
            Color = FColor(Color * Facing).Plane();
        }
        else
        {
            X = DX;
            Y = DY;
            if (L && (L->CoronaRotation != 0.f || L->CoronaRotationOffset != 0.f))
            {
                // Angles are 65536 to a turn, and Scale makes the corona roll as the viewer moves
                // nearer or farther: CoronaRotation 1 at 500 units gives 8192, or 45 degrees.
                const INT Angle = appFloor(L->CoronaRotation * 16384.f * Scale + L->CoronaRotationOffset);
                X = X.RotateAngleAxis(Angle, DZ);
                Y = Y.RotateAngleAxis(Angle, DZ);
            }
        }

        FLOAT SizeX = BaseSize * Scale * A->DrawScale * A->DrawScale3D.X;
        FLOAT SizeY = BaseSize * Scale * A->DrawScale * A->DrawScale3D.Y;
        if (A->bDirectionalCorona)
        {
            const FVector Dir = (A->Location - SceneNode->ViewOrigin).SafeNormal();
            const FLOAT Facing = Clamp(-(Dir | ForwardOf(A->Rotation)), 0.f, 1.f);
            SizeX *= Facing;
            SizeY *= Facing;
        }
        if (L)
        {
            // Applied after the facing factor, so a directional corona seen from the side still
            // keeps at least MinCoronaSize.
            SizeX = Clamp(SizeX, L->MinCoronaSize, L->MaxCoronaSize);
            SizeY = Clamp(SizeY, L->MinCoronaSize, L->MaxCoronaSize);
        }
        // The sizes are offsets from the centre to each side, so a SizeX of 512 spans 1024 units.
        X *= SizeX;
        Y *= SizeY;

        FColor Diffuse(Color);
        // The colour plane carries alpha 0, so it is made opaque here; the fade lives in the
        // colour channels alone.
        Diffuse.A = 255;
        const FVector P = A->Location;
        FSpriteVertexStream Stream;
        Stream.Vertices[0] = { P - X - Y, Diffuse, 0.f, 0.f };
        Stream.Vertices[1] = { P + X - Y, Diffuse, 1.f, 0.f };
        Stream.Vertices[2] = { P + X + Y, Diffuse, 1.f, 1.f };
        Stream.Vertices[3] = { P - X + Y, Diffuse, 0.f, 1.f };
        const INT First = RI->SetDynamicStream(VS_FixedFunction, &Stream);
        const FVector Corners[4] = { Stream.Vertices[0].Position, Stream.Vertices[1].Position,
                                     Stream.Vertices[2].Position, Stream.Vertices[3].Position };
        AddSeenPoints(SEEN_Corona, A, Corners, 4);

        UMaterial* const Skin = A->Skins(0);
        UTexture* const Texture = Cast<UTexture>(Skin);
        // One blend serves all coronas, so its material and alpha test are set again for each
        // light before drawing.
        UFinalBlend* const Blend = TempMaterial(GCoronaBlend);
        Blend->Material = Skin;
        Blend->TwoSided = 1;
        Blend->FrameBufferBlending = 4;
        Blend->ZWrite = 0;
        Blend->ZTest = 0;
        Blend->AlphaTest = Texture && Texture->bAlphaTexture;
        Blend->AlphaRef = 0;
        RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
        RI->SetMaterial(L && L->UseOwnFinalBlend ? Skin : (UMaterial*)Blend, nullptr, nullptr, nullptr);
        RI->SetIndexBuffer(nullptr, 0);
        // No depth test: the occlusion trace decides what shows.
        RI->DrawPrimitive(PT_TriangleFan, First, 2, -1, -1);
    }
}
