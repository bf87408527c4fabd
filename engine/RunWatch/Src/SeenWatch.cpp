/*=============================================================================
    SeenWatch.cpp: the kinds of things the outermost view drew and where.

    Every kind of thing the level shows has a name ("Pawn", "StaticMesh",
    "Corona", ...) and a test on the actor in one table: extend that table
    for a new kind. While the outermost view of a frame renders, the draw
    code hands over what it projected (SeenActors.h). Each actor's points go
    to the screen through that view, and when the view ends, the actor of
    the widest rectangle of each kind is kept as the frame's: the last
    frame's list is what the run's end reports. A point behind the eye
    leaves its actor out of the frame's choice (its rectangle would not be
    its picture).

    A portal the canvas draws in the view is kept with its camera's view
    and its rectangle, and the watched view's own, the first SEEN_MaxPortals
    of a frame.

    Actors tagged "Shown" (a level's show pieces: a material or a sprite
    style on display) are kept each on its own, whatever their kind, the
    first SEEN_MaxShown drawn: What names what one shows, its first skin's
    class (its mesh's without one), "Sprite" and its style for a sprite,
    an emitter's first particle emitter's class, or "Projector" or
    "ShadowProjector" for the projections of one.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "SeenActors.h"

#include <cfloat>

namespace
{
    // One kind's actor in a frame: its screen rectangle in the frame's pixels
    // (the viewport's placed at its offset), [X0, X1) x [Y0, Y1), clipped to
    // the viewport.
    // The names are kept as text: the level a frame drew may be gone, its
    // names with it, by the time the run's end tells the last frame.
    struct FSeenActor
    {
        const TCHAR* Kind = nullptr;
        FString      Actor;
        INT          X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    };

    enum { SEEN_MaxShown = 64, SEEN_MaxPortals = 8 };

    // A camera's view: where from, turned how, and its projection's scales
    // (screen units of one unit of right and of up at one unit ahead).
    struct FSeenCamera
    {
        FVector  Origin = FVector(0.f, 0.f, 0.f);
        FRotator Rotation = FRotator(0, 0, 0);
        FLOAT    ScaleX = 0.f, ScaleY = 0.f;
        INT      X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    };
    struct FSeenPortal
    {
        FName       Camera;
        FSeenCamera Portal, View;
    };
    struct FShownActor
    {
        FString Actor, What;
        INT     X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    };

    // The first particle emitter of an emitter actor is of Class.
    UBOOL EmitsOf(AActor* A, UClass* Class)
    {
        AEmitter* const Emitter = Cast<AEmitter>(A);
        return Emitter && Emitter->Emitters.Num() > 0 && Emitter->Emitters(0) && Emitter->Emitters(0)->IsA(Class);
    }

    UBOOL DrawsMesh(AActor* A)
    {
        return A->DrawType == DT_Mesh && A->Mesh;
    }

    struct FSeenKind
    {
        const TCHAR* Name;
        ESeenSource  Source;
        UBOOL (*Is)(AActor* A);
    };

    // The kinds, the first whose source and test hold naming an actor's. A
    // new kind goes here, and into the run check's list (RunOutput.h) when
    // the start map is to show it.
    const FSeenKind SeenKinds[] = {
        // A pawn fallen as a ragdoll draws its bodies where they lie, far
        // inside the box its cylinder gives: a standing pawn shows its kind.
        { "Pawn", SEEN_Drawn,
          [](AActor* A) -> UBOOL {
              return A->IsA(APawn::StaticClass()) && A->Physics != PHYS_Ragdoll && DrawsMesh(A) && IsSkeletalMesh(A->Mesh);
          } },
        { "VertexMesh", SEEN_Drawn,
          [](AActor* A) -> UBOOL { return DrawsMesh(A) && A->Mesh->IsA(UVertMesh::StaticClass()); } },
        { "RigidBody", SEEN_Drawn,
          [](AActor* A) -> UBOOL { return A->IsA(AKActor::StaticClass()) && A->DrawType == DT_StaticMesh; } },
        { "Mover", SEEN_Drawn,
          [](AActor* A) -> UBOOL { return A->IsA(AMover::StaticClass()) && A->DrawType == DT_StaticMesh; } },
        { "StaticMesh", SEEN_Drawn,
          [](AActor* A) -> UBOOL { return A->DrawType == DT_StaticMesh && A->StaticMesh; } },
        { "BeamEmitter", SEEN_Drawn,
          [](AActor* A) { return EmitsOf(A, UBeamEmitter::StaticClass()); } },
        { "SparkEmitter", SEEN_Drawn,
          [](AActor* A) { return EmitsOf(A, USparkEmitter::StaticClass()); } },
        { "SpriteEmitter", SEEN_Drawn,
          [](AActor* A) { return EmitsOf(A, USpriteEmitter::StaticClass()); } },
        { "Trail", SEEN_Drawn,
          [](AActor* A) -> UBOOL { return A->IsA(ATrail::StaticClass()); } },
        { "FluidSurface", SEEN_Drawn,
          [](AActor* A) -> UBOOL { return A->IsA(AFluidSurfaceInfo::StaticClass()); } },
        { "Rope", SEEN_Drawn,
          [](AActor* A) -> UBOOL { return A->IsA(AVerlet::StaticClass()); } },
        { "Corona", SEEN_Corona,
          [](AActor*) -> UBOOL { return 1; } },
        { "Projector", SEEN_Projection,
          [](AActor* A) -> UBOOL { return A->IsA(AProjector::StaticClass()); } },
    };
    enum { SEEN_NumKinds = ARRAY_COUNT(SeenKinds), SEEN_MaxEntries = 256 };

    INT KindOf(ESeenSource Source, AActor* Actor)
    {
        for (INT k = 0; Actor && k < SEEN_NumKinds; k++)
            if (SeenKinds[k].Source == Source && SeenKinds[k].Is(Actor))
                return k;
        return INDEX_NONE;
    }

    // An actor's points of this view, in pixels.
    struct FEntry
    {
        AActor* Actor;
        INT     Kind;
        FLOAT   X0, Y0, X1, Y1;
        UBOOL   bBehind;
    };

    UBOOL              GWatch = 0;
    FEntry             GEntries[SEEN_MaxEntries];
    INT                GNumEntries = 0;
    // Plain storage: nothing to free when the program ends.
    FSeenActor         GLastSeen[SEEN_NumKinds];
    INT                GNumLastSeen = 0;
    FEntry             GShownEntries[SEEN_MaxShown];
    INT                GNumShownEntries = 0;
    FShownActor        GLastShown[SEEN_MaxShown];
    INT                GNumLastShown = 0;
    FSeenPortal        GPortals[SEEN_MaxPortals];
    INT                GNumPortals = 0;
    FSeenPortal        GLastPortals[SEEN_MaxPortals];
    INT                GNumLastPortals = 0;

    // A drawn actor hands its box over once; a corona or a projector may
    // come in runs of points (a projector once per batch it is in), so only
    // the latest entry is looked at here and EndSeenView joins the rest.
    FEntry* EntryFor(AActor* Actor, INT Kind)
    {
        if (GNumEntries > 0 && GEntries[GNumEntries - 1].Actor == Actor)
            return &GEntries[GNumEntries - 1];
        if (GNumEntries == SEEN_MaxEntries)
            return nullptr;
        FEntry& Entry = GEntries[GNumEntries++];
        Entry = { Actor, Kind, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, 0 };
        return &Entry;
    }

    // A drawn actor tagged to be shown on its own: its entry, made on its first draw of the view.
    FEntry* ShownEntryFor(AActor* Actor)
    {
        static const FName Shown("Shown", FNAME_Add);
        if (!Actor || Actor->Tag != Shown)
            return nullptr;
        for (INT i = GNumShownEntries - 1; i >= 0; i--)
            if (GShownEntries[i].Actor == Actor)
                return &GShownEntries[i];
        if (GNumShownEntries == SEEN_MaxShown)
            return nullptr;
        FEntry& Entry = GShownEntries[GNumShownEntries++];
        Entry = { Actor, INDEX_NONE, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, 0 };
        return &Entry;
    }

    // The entry's rectangle widened by Points as the watched view projects them.
    void Widen(FEntry& Entry, const FVector* Points, INT Count)
    {
        const UViewport* const Viewport = GSeenView->Viewport;
        const FLOAT HalfX = 0.5f * (FLOAT)Viewport->SizeX, HalfY = 0.5f * (FLOAT)Viewport->SizeY;
        const FLOAT OffX = (FLOAT)Viewport->OffX, OffY = (FLOAT)Viewport->OffY;
        for (INT i = 0; i < Count; i++)
        {
            const FPlane P = GSeenView->Project(Points[i]);
            if (P.W < (FLOAT)NEAR_CLIPPING_PLANE)
            {
                Entry.bBehind = 1;
                continue;
            }
            const FLOAT X = OffX + HalfX * (1.f + P.X), Y = OffY + HalfY * (1.f - P.Y);
            Entry.X0 = Min(Entry.X0, X);
            Entry.X1 = Max(Entry.X1, X);
            Entry.Y0 = Min(Entry.Y0, Y);
            Entry.Y1 = Max(Entry.Y1, Y);
        }
    }

    // The entry's rectangle in whole pixels clipped to the viewport's; its area, 0 when none shows.
    INT ClippedArea(const FEntry& E, const UViewport* Viewport, INT& X0, INT& Y0, INT& X1, INT& Y1)
    {
        const INT MinX = Viewport->OffX, MinY = Viewport->OffY;
        const INT MaxX = MinX + Viewport->SizeX, MaxY = MinY + Viewport->SizeY;
        X0 = Clamp(appFloor(E.X0), MinX, MaxX);
        X1 = Clamp(appCeil(E.X1), MinX, MaxX);
        Y0 = Clamp(appFloor(E.Y0), MinY, MaxY);
        Y1 = Clamp(appCeil(E.Y1), MinY, MaxY);
        return E.bBehind ? 0 : Max(0, X1 - X0) * Max(0, Y1 - Y0);
    }

    // What a shown actor shows: a projector its kind, an emitter its first emitter's, a sprite its
    // style, anything else its first skin's class, or its mesh's.
    FName ShownWhat(AActor* Actor)
    {
        if (Actor->IsA(AProjector::StaticClass()))
            return Actor->IsA(AShadowProjector::StaticClass()) ? AShadowProjector::StaticClass()->GetFName()
                                                                : AProjector::StaticClass()->GetFName();
        if (AEmitter* const Emitter = Cast<AEmitter>(Actor); Emitter && Emitter->Emitters.Num() && Emitter->Emitters(0))
            return Emitter->Emitters(0)->GetClass()->GetFName();
        if (Actor->DrawType == DT_Sprite)
            return FName(*FString::Printf("Sprite%i", (INT)Actor->Style), FNAME_Add);
        if (Actor->Skins.Num() > 0 && Actor->Skins(0))
            return Actor->Skins(0)->GetClass()->GetFName();
        if (Actor->DrawType == DT_Mesh && Actor->Mesh)
            return Actor->Mesh->GetClass()->GetFName();
        return FName("None", FNAME_Add);
    }
}

// Whether views are watched at all (off at first). Either way the last
// frame's list starts empty.
void WatchSeenActors(UBOOL bWatch)
{
    GWatch = bWatch;
    GSeenView = nullptr;
    GNumEntries = 0;
    GNumLastSeen = 0;
    GNumShownEntries = 0;
    GNumLastShown = 0;
    GNumPortals = 0;
    GNumLastPortals = 0;
}

static void SeenViewBegins(FLevelSceneNode* SceneNode)
{
    if (!GWatch || GSeenView || !SceneNode || SceneNode->Parent || !SceneNode->Viewport)
        return;
    GSeenView = SceneNode;
    GNumEntries = 0;
    GNumShownEntries = 0;
    GNumPortals = 0;
}

static void SeenViewEnds(FLevelSceneNode* SceneNode)
{
    if (!GSeenView || SceneNode != GSeenView)
        return;
    GSeenView = nullptr;
    const UViewport* const Viewport = SceneNode->Viewport;
    // An actor met in several runs of points: its later entries join its first.
    for (INT i = 0; i < GNumEntries; i++)
    {
        FEntry& E = GEntries[i];
        if (!E.Actor || SeenKinds[E.Kind].Source == SEEN_Drawn)
            continue;
        for (INT j = 0; j < i; j++)
            if (GEntries[j].Actor == E.Actor)
            {
                FEntry& First = GEntries[j];
                First.X0 = Min(First.X0, E.X0);
                First.Y0 = Min(First.Y0, E.Y0);
                First.X1 = Max(First.X1, E.X1);
                First.Y1 = Max(First.Y1, E.Y1);
                First.bBehind |= E.bBehind;
                E.Actor = nullptr;
                break;
            }
    }
    FSeenActor Best[SEEN_NumKinds];
    INT BestArea[SEEN_NumKinds];
    for (INT k = 0; k < SEEN_NumKinds; k++)
        BestArea[k] = 0;
    for (INT i = 0; i < GNumEntries; i++)
    {
        const FEntry& E = GEntries[i];
        if (!E.Actor)
            continue;
        INT X0, Y0, X1, Y1;
        const INT Area = ClippedArea(E, Viewport, X0, Y0, X1, Y1);
        if (Area <= BestArea[E.Kind])
            continue;
        BestArea[E.Kind] = Area;
        FSeenActor& Seen = Best[E.Kind];
        Seen.Kind = SeenKinds[E.Kind].Name;
        Seen.Actor = E.Actor->GetName();
        Seen.X0 = X0;
        Seen.Y0 = Y0;
        Seen.X1 = X1;
        Seen.Y1 = Y1;
    }
    GNumLastSeen = 0;
    for (INT k = 0; k < SEEN_NumKinds; k++)
        if (BestArea[k] > 0)
            GLastSeen[GNumLastSeen++] = Best[k];
    GNumEntries = 0;
    GNumLastShown = 0;
    for (INT i = 0; i < GNumShownEntries; i++)
    {
        FShownActor& Shown = GLastShown[GNumLastShown];
        if (ClippedArea(GShownEntries[i], Viewport, Shown.X0, Shown.Y0, Shown.X1, Shown.Y1) == 0)
            continue;
        Shown.Actor = GShownEntries[i].Actor->GetName();
        Shown.What = *ShownWhat(GShownEntries[i].Actor);
        GNumLastShown++;
    }
    GNumShownEntries = 0;
    for (INT i = 0; i < GNumPortals; i++)
        GLastPortals[i] = GPortals[i];
    GNumLastPortals = GNumPortals;
    GNumPortals = 0;
}

static FSeenCamera SeenCamera(const FCameraSceneNode* Node, INT X0, INT Y0, INT X1, INT Y1)
{
    FSeenCamera Camera;
    Camera.Origin = Node->ViewOrigin;
    Camera.Rotation = Node->ViewRotation;
    Camera.ScaleX = Node->CameraToScreen.M[0][0];
    Camera.ScaleY = Node->CameraToScreen.M[1][1];
    Camera.X0 = X0;
    Camera.Y0 = Y0;
    Camera.X1 = X1;
    Camera.Y1 = Y1;
    return Camera;
}

static void NoteSeenPortal(AActor* Camera, const FCameraSceneNode* Portal, INT X0, INT Y0, INT X1, INT Y1)
{
    FCameraSceneNode* const View = GSeenView ? GSeenView->GetCameraSceneNode() : nullptr;
    if (!View || !Portal || GNumPortals == SEEN_MaxPortals)
        return;
    const UViewport* const Viewport = View->Viewport;
    FSeenPortal& Seen = GPortals[GNumPortals++];
    Seen.Camera = Camera ? Camera->GetFName() : FName(NAME_None);
    // Where the script asked for it on the screen, whatever the renderer made of it.
    Seen.Portal = SeenCamera(Portal, Viewport->OffX + X0, Viewport->OffY + Y0, Viewport->OffX + X1, Viewport->OffY + Y1);
    Seen.View = SeenCamera(View, Viewport->OffX, Viewport->OffY, Viewport->OffX + Viewport->SizeX,
                           Viewport->OffY + Viewport->SizeY);
}

static void NoteSeenPoints(ESeenSource Source, AActor* Actor, const FVector* Points, INT Count)
{
    if (!GSeenView || Count <= 0)
        return;
    const INT Kind = KindOf(Source, Actor);
    FEntry* const Entry = Kind == INDEX_NONE ? nullptr : EntryFor(Actor, Kind);
    if (Entry)
        Widen(*Entry, Points, Count);
    // A projector shows what it projects, not its own record's box.
    if (Source == SEEN_Drawn && Actor && Actor->IsA(AProjector::StaticClass()))
        return;
    if (FEntry* const Shown = ShownEntryFor(Actor))
        Widen(*Shown, Points, Count);
}

static void NoteSeenBox(AActor* Actor, const FBox& B)
{
    if (!GSeenView || !B.IsValid)
        return;
    FVector Corners[8];
    for (INT i = 0; i < 8; i++)
        Corners[i] = FVector(i & 1 ? B.Max.X : B.Min.X, i & 2 ? B.Max.Y : B.Min.Y, i & 4 ? B.Max.Z : B.Min.Z);
    NoteSeenPoints(SEEN_Drawn, Actor, Corners, 8);
}

void FillSeenHooks()
{
    GSeenHooks.BeginView = &SeenViewBegins;
    GSeenHooks.EndView = &SeenViewEnds;
    GSeenHooks.AddPoints = &NoteSeenPoints;
    GSeenHooks.AddBox = &NoteSeenBox;
    GSeenHooks.AddPortal = &NoteSeenPortal;
}

// "<view> (x0, y0)-(x1, y1) from (x, y, z) turned (pitch, yaw, roll) scale (sx, sy)".
static FString SeenCameraText(const FSeenCamera& C)
{
    return FString::Printf("(%i, %i)-(%i, %i) from (%.2f, %.2f, %.2f) turned (%i, %i, %i) scale (%.5f, %.5f)", C.X0,
                           C.Y0, C.X1, C.Y1, C.Origin.X, C.Origin.Y, C.Origin.Z, C.Rotation.Pitch, C.Rotation.Yaw,
                           C.Rotation.Roll, C.ScaleX, C.ScaleY);
}

// One line per kind of thing the player's view drew in the last frame: the
// actor of that kind and the screen rectangle the renderer projected for it,
// "Seen <Kind> <Actor>: (x0, y0)-(x1, y1)" in the viewport's pixels, the ends
// past the rectangle. A client's run check finds each kind's picture there.
void ReportSeenActors(UEngine* Engine)
{
    if (!PlayedLevel(Engine) || !Engine->Client)
        return;
    for (INT i = 0; i < GNumLastSeen; i++)
    {
        const FSeenActor& Seen = GLastSeen[i];
        GLog->Logf("Seen %s %s: (%i, %i)-(%i, %i)", Seen.Kind, *Seen.Actor, Seen.X0, Seen.Y0, Seen.X1, Seen.Y1);
    }
    // And each show piece drawn there: "Shown <Actor> <What>: (x0, y0)-(x1, y1)".
    for (INT i = 0; i < GNumLastShown; i++)
    {
        const FShownActor& Shown = GLastShown[i];
        GLog->Logf("Shown %s %s: (%i, %i)-(%i, %i)", *Shown.Actor, *Shown.What, Shown.X0, Shown.Y0, Shown.X1, Shown.Y1);
    }
    // And each portal drawn there, with the view it was drawn in:
    // "Portal <Camera>: <its view>; view <the view's>", each view as SeenCameraText gives it.
    for (INT i = 0; i < GNumLastPortals; i++)
    {
        const FSeenPortal& Portal = GLastPortals[i];
        GLog->Logf("Portal %s: %s; view %s", *Portal.Camera, *SeenCameraText(Portal.Portal), *SeenCameraText(Portal.View));
    }
    // And what each level actor's script found and keeps in its fields
    // named "Found...": "Found <Actor> <Field>: <value>".
    ULevel* const Level = PlayedLevel(Engine);
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor || Actor->bDeleteMe)
            continue;
        for (TFieldIterator<UProperty> It(Actor->GetClass()); It; ++It)
            if (appStrnicmp(It->GetName(), "Found", 5) == 0 && It->ArrayDim == 1)
            {
                FString Value;
                It->ExportTextItem(Value, (BYTE*)Actor + It->Offset, nullptr, 0);
                GLog->Logf("Found %s %s: %s", Actor->GetName(), It->GetName(), *Value);
            }
    }
}
