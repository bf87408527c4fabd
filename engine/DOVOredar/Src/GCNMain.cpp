/*=============================================================================
    GCNMain.cpp: the program's entry, the console start-up and the engine's
    construction.
=============================================================================*/
#include "GCNMain.h"
#include "GCNStartupSteps.h"
#include "ConsoleStartup.h"
#include "Engine.h"
#include "EngineHooks.h"
#include "EngineSeams.h"
#include "GameContent.h"
#include "PhysicsKit.h"
#include "PhysicsRagdoll.h"
#include "FileManagerNAND.h"
#include "GCNViewport.h"
#include "GCNRenderInterface.h"
#include "GCNPostEffects.h"
#include "PointerSteadying.h"
#include "RemoteReading.h"
#include "SeenActors.h"
#include "GCNSoundPlatform.h"
#include "TuffaIntegration.h"
#include "trcDisc.h"
#include "ax/ax.h"
#include "dvd/dvd.h"
#include "os/os.h"
#include "os/os_system.h"
#include "os/os_test.h"
#include "pad/pad.h"
#include "sc/sc.h"
#include "vi/vi.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <pthread.h>
#include <set>

INT iProgramHeapSize = 0;
INT iMainMemoryHeapSize = 0;
OSHeapHandle heapHandle = -1;

// MEM1 kept back from the program heap figure the loading screen shows.
enum { GCN_Mem1Reserve = 0x96000 };

/*-----------------------------------------------------------------------------
    The console.
-----------------------------------------------------------------------------*/

static void ReportArena(void* Lo, void* Hi)
{
    OSReport("%lx, %lx, %ld\n", (unsigned long)(PTRINT)Lo, (unsigned long)(PTRINT)Hi, (long)((BYTE*)Hi - (BYTE*)Lo));
}

// The console fills the free part of the main stack so that the crash
// monitor can tell an overflow. Here the main stack grows on demand up to
// its limit: the guard and the fill go 2 MiB short of the limit's end (clear
// of the gap the kernel keeps below a stack), at most 8 MiB under the top.
static void MarkMainStackEnd()
{
    enum : size_t { Reach = 8u << 20, Margin = 2u << 20, Page = 4096 };
    pthread_attr_t Attr;
    if (pthread_getattr_np(pthread_self(), &Attr) != 0)
        return;
    void* Low = nullptr;
    size_t Size = 0;
    const int Got = pthread_attr_getstack(&Attr, &Low, &Size);
    pthread_attr_destroy(&Attr);
    if (Got != 0 || Size < 2 * Margin)
        return;
    const uintptr_t Top = (uintptr_t)Low + Size;
    const uintptr_t End = (Top - (Size < Reach ? Size : Reach) + Margin) & ~(uintptr_t)(Page - 1);
    GCNDbgMarkStackEnd((uint32_t*)End);
}

// What the engine and the console driver ask of the packages above them,
// answered by those.
// Before the first console screen, which gives the frame layout back.
static void FillEngineHooks()
{
    // The engine's map loads play the loading screen too.
    GEngineHooks.InitLogoProcess = &GCN_InitLogoProcess;
    GEngineHooks.StopLogoProcess = &GCN_StopLogoProcess;
    GEngineHooks.FirstViewportMade = &LoadingTakeViewportFont;
    GEngineHooks.RestoreNormalEFB = &GCNRestoreNormalEFB;
    GCNDrvFillEngineHooks();
    GCNFillRenderHooks();
}

void InitializeGCN()
{
    OSInit();
    ReportArena(OSGetArenaLo(), OSGetArenaHi());
    ReportArena(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
    FillEngineHooks();
    DVDInit();
    GDiscRead = &trcDVDRead;
    VIInit();
    PADInit();
    SCInit();
    // The paired-single quantisation registers have no counterpart on this host.
    InitWPADLibrary();
    MarkMainStackEnd();
    trcInitializeHomeButtonMenu();
    GCNRenderPreInitFB();
    GCNRenderPreInitRM();
    CreateOSHeapOverMEM1();
    heapHandle = __OSCurrHeap;
    InitNandDrv();
    GCNInstallSoundPlatform();
    FFileGCN::FIOAvailable = FIOInit();
    GCNRenderPreInitGX();
    while (SCCheckStatus() == SC_STATUS_BUSY)
    {
    }
    OSSetPowerCallback(&trcPowerButtonCallback);
}

/*-----------------------------------------------------------------------------
    The engine.
-----------------------------------------------------------------------------*/

// Script colours get the member order of the native FColor (R, G, B, A).
static void MatchScriptColorLayout()
{
    UStruct* const Color = Cast<UStruct>(UObject::StaticLoadObject(UStruct::StaticClass(), nullptr, "Core.Color",
                                                                   nullptr, 1, nullptr));
    if (!Color)
        return;
    for (TFieldIterator<UProperty> It(Color); It; ++It)
    {
        if (appStricmp(It->GetName(), "R") == 0)
            It->Offset = 0;
        else if (appStricmp(It->GetName(), "B") == 0)
            It->Offset = 2;
    }
}

// The level a game engine plays, or null.
static ULevel* PlayedLevel(UEngine* Engine)
{
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    return Game ? Game->GLevel : nullptr;
}

// One line on the log for the map the engine started on.
static void ReportStartMap(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    GLog->Logf("Start map %s loaded: %i actors, at most %g frames a second", Level->GetOuter()->GetName(),
               Level->Actors.Num(), Engine->GetMaxTickRate());
    if (const UModel* const Model = Level->Model)
        GLog->Logf("Start map model: %i nodes, %i leaves, %i sections", Model->Nodes.Num(), Model->Leaves.Num(),
                   Model->Sections.Num());
    // Where the player starts in the world's geometry: its zone, and the
    // floor a trace straight down from it meets.
    FLevelModelChecks* const Checks = Level->ModelChecks;
    for (INT i = 0; Checks && i < Level->Actors.Num(); i++)
    {
        AActor* const Start = Level->Actors(i);
        if (!Start || !Start->IsA(APlayerStart::StaticClass()))
            continue;
        const FPointRegion Region = Checks->PointRegion(Level->GetLevelInfo(), Start->Location);
        FCheckResult Hit;
        const FVector Below = Start->Location - FVector(0.f, 0.f, 65536.f);
        if (Checks->LineCheck(Hit, nullptr, Below, Start->Location, FVector(0.f, 0.f, 0.f), 0, TRACE_Level) == 0)
            GLog->Logf("Player start in zone %i, floor below at Z %.1f", Region.ZoneNumber, Hit.Location.Z);
        else
            GLog->Logf("Player start in zone %i, no floor below", Region.ZoneNumber);
        break;
    }
}

// Counts what the actors' map checks report, and logs each error; all other
// traffic goes on to the device it stands in for.
class FMapCheckCounter : public FFeedbackContext
{
public:
    explicit FMapCheckCounter(FFeedbackContext* InNext) : Next(InNext) {}
    void Serialize(const TCHAR* Text, EName Event) override { Next->Serialize(Text, Event); }
    INT YesNof(const TCHAR* Fmt, ...) override { return 0; }
    void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow) override { Next->BeginSlowTask(Task, StatusWindow); }
    void EndSlowTask() override { Next->EndSlowTask(); }
    UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) override { return 1; }
    void SetContext(FContextSupplier* InSupplier) override { Next->SetContext(InSupplier); }
    void MapCheck_Add(INT Kind, UObject* Object, const TCHAR* Message) override
    {
        static const char* const Kinds[] = { "error", "warning", "note" };
        const INT Row = Kind >= 0 && Kind < 3 ? Kind : 2;
        Counts[Row]++;
        if (Row == 0)
            GLog->Logf("Map check %s: %s: %s", Kinds[Row], Object ? Object->GetName() : "None", Message);
    }

    FFeedbackContext* Next;
    INT Counts[3] = { 0, 0, 0 };
};

// The start map's own checks, as a level designer's check runs them: one
// line per error an actor reports, then the totals.
static void ReportMapCheck(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level || !GWarn)
        return;
    FMapCheckCounter Counter(GWarn);
    GWarn = &Counter;
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (AActor* const Actor = Level->Actors(i))
            if (!Actor->bDeleteMe)
                Actor->CheckForErrors();
    GWarn = Counter.Next;
    GLog->Logf("Map check of %s: %i errors, %i warnings, %i notes", Level->GetOuter()->GetName(), Counter.Counts[0],
               Counter.Counts[1], Counter.Counts[2]);
}

// One line per projector of the start map: the projections of its record
// that the level start stored on BSP nodes and on static-mesh actors.
static void ReportProjections(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AProjector* const Projector = Cast<AProjector>(Level->Actors(i));
        if (!Projector || Projector->bDeleteMe)
            continue;
        FProjectorRenderInfo* const Record = Projector->RenderInfo;
        INT Nodes = 0, NodeVertices = 0, Meshes = 0, MeshTriangles = 0;
        for (INT n = 0; Record && Level->Model && n < Level->Model->Nodes.Num(); n++)
            for (const FStaticProjectorInfo* Info : Level->Model->Nodes(n).Projectors)
                if (Info->RenderInfo == Record)
                {
                    Nodes++;
                    NodeVertices += Info->Vertices.Num();
                }
        for (INT a = 0; Record && a < Level->Actors.Num(); a++)
            if (AActor* const Actor = Level->Actors(a))
                for (const FStaticProjectorInfo* Info : Actor->StaticMeshProjectors)
                    if (Info->RenderInfo == Record)
                    {
                        Meshes++;
                        MeshTriangles += Info->Indices.Num() / 3;
                    }
        GLog->Logf("Projector %s: %s, %i BSP projections of %i vertices, %i static-mesh projections of %i triangles",
                   Projector->GetName(), Record ? "attached" : "not attached", Nodes, NodeVertices, Meshes,
                   MeshTriangles);
    }
}

// One line per navigation point of the start map, in the level's list: the points its reach specs lead to.
static void ReportNavigation(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    if (!Info)
        return;
    INT Count = 0;
    for (ANavigationPoint* Nav = Info->NavigationPointList; Nav && Count < Level->Actors.Num();
         Nav = Nav->nextNavigationPoint, Count++)
    {
        FString Ends;
        for (INT i = 0; i < Nav->PathList.Num(); i++)
        {
            UReachSpec* const Spec = Nav->PathList(i);
            Ends += FString::Printf(" %s", Spec && Spec->End ? Spec->End->GetName() : "None");
        }
        GLog->Logf("Navigation point %s: paths to%s", Nav->GetName(), Ends.Len() ? *Ends : " nothing");
    }
}

// One line per pawn of the level the run ends in: where its moves took it;
// a pawn that shows a mesh has a second: its mesh and the instance it got.
static void ReportPawns(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        APawn* const Pawn = Cast<APawn>(Level->Actors(i));
        if (Pawn && !Pawn->bDeleteMe)
        {
            GLog->Logf("Pawn %s at (%.1f, %.1f, %.1f), physics %i", Pawn->GetName(), Pawn->Location.X, Pawn->Location.Y,
                       Pawn->Location.Z, (INT)Pawn->Physics);
            if (Pawn->Mesh)
                GLog->Logf("Pawn %s: mesh %s, instance %s", Pawn->GetName(), Pawn->Mesh->GetName(),
                           Pawn->MeshInstance ? Pawn->MeshInstance->GetClass()->GetName() : "none");
        }
    }
}

// What a mesh, animated-mesh or trail emitter drew with: the mesh and its
// section lists that the particles replay, the animation its playlist is
// at, or the trails its particles leave.
static void ReportMeshAndTrailEmitter(AEmitter* Emitter, UParticleEmitter* E)
{
    if (UMeshEmitter* const Mesh = Cast<UMeshEmitter>(E))
    {
        INT Recorded = 0;
        const INT Sections = Mesh->StaticMesh ? Mesh->StaticMesh->Sections.Num() : 0;
        for (INT s = 0; s < Sections; s++)
            Recorded += Mesh->StaticMesh->Sections(s).gcnDispList != nullptr;
        GLog->Logf("Emitter %s: mesh particles of %s, %i of %i section lists recorded", Emitter->GetName(),
                   Mesh->StaticMesh ? Mesh->StaticMesh->GetName() : "none", Recorded, Sections);
    }
    else if (UAnimMeshEmitter* const Anim = Cast<UAnimMeshEmitter>(E))
        GLog->Logf("Emitter %s: animated-mesh particles of %s, playlist entry %i (%s)", Emitter->GetName(),
                   Anim->Mesh ? Anim->Mesh->GetName() : "none", Anim->AnimIndex,
                   Anim->AnimIndex >= 0 && Anim->AnimIndex < Anim->AnimationName.Num() ? *Anim->AnimationName(Anim->AnimIndex)
                                                                                       : "");
    else if (UTrailEmitter* const Trail = Cast<UTrailEmitter>(E))
    {
        INT Trails = 0, Points = 0;
        for (INT i = 0; i < Min(Trail->ActiveParticles, Trail->TrailInfo.Num()); i++)
            if (Trail->Tables.FlagsTable && (Trail->Tables.FlagsTable[i] & PFLAG_Alive))
            {
                Trails++;
                Points += Trail->TrailInfo(i).NumPoints;
            }
        GLog->Logf("Emitter %s: trail particles, %i trails of %i points", Emitter->GetName(), Trails, Points);
    }
}

// One line per emitter actor of the level the run ends in: its live particles.
static void ReportEmitters(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AEmitter* const Emitter = Cast<AEmitter>(Level->Actors(i));
        if (!Emitter || Emitter->bDeleteMe)
            continue;
        INT Live = 0;
        for (UParticleEmitter* E : Emitter->Emitters)
            Live += E ? E->RenderableParticles : 0;
        GLog->Logf("Emitter %s: %i emitters, %i live particles", Emitter->GetName(), Emitter->Emitters.Num(), Live);
        for (UParticleEmitter* E : Emitter->Emitters)
            ReportMeshAndTrailEmitter(Emitter, E);
    }
}

// The full-screen effects the renderer was last told to draw: the screen's
// contrast and tint, god rays and the glow's strength (the view's zone), and
// whether a refraction pass has run (a refracting actor in view).
static void ReportPostEffects()
{
    const FPostEffectManager* const Manager = GCNRenderInterface ? GCNRenderInterface->PostEffectManager : nullptr;
    if (!Manager)
        return;
    GLog->Logf("Post effects: contrast %i, screen colour %i, god rays %i, glow %.2f, refraction %i",
               (INT)Manager->ScreenContrast, (INT)Manager->ScreenColor, (INT)Manager->GodsRay, Manager->GlowIntensity,
               (INT)Manager->ApplyRefract);
}

// One line per fluid surface and per ribbon trail of the level the run ends
// in: what its ticks and draws did. A fluid surface keeps the time of the
// tick its last draw has not stepped yet, and has stepped once it has warmed
// up, its heights moved off flat; a trail gathers the ticks' time until a
// draw fades its sections by it.
static void ReportFluidsAndTrails(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor || Actor->bDeleteMe)
            continue;
        if (AFluidSurfaceInfo* const Fluid = Cast<AFluidSurfaceInfo>(Actor))
        {
            FLOAT Highest = 0.f;
            for (const TArray<FLOAT>* Heights : { &Fluid->Verts0, &Fluid->Verts1 })
                for (INT k = 0; k < Heights->Num(); k++)
                    Highest = Max(Highest, Abs((*Heights)(k)));
            GLog->Logf("Fluid surface %s at (%.1f, %.1f, %.1f): %i x %i vertices, unstepped tick %.4f s, "
                       "stepped %i, highest wave %.2f",
                       Fluid->GetName(), Fluid->Location.X, Fluid->Location.Y, Fluid->Location.Z, Fluid->FluidXSize,
                       Fluid->FluidYSize, Fluid->LastDeltaTime, (INT)Fluid->bHasWarmedUp, Highest);
        }
        else if (ATrail* const Trail = Cast<ATrail>(Actor))
        {
            const FLOAT Fade = Trail->CurSectionNbr > 0 ? Trail->Section(Trail->CurSectionNbr - 1).Fade : 0.f;
            GLog->Logf("Trail %s at (%.1f, %.1f, %.1f): %i sections, material %s, unfaded time %.4f s, "
                       "newest section's fade %.4f",
                       Trail->GetName(), Trail->Location.X, Trail->Location.Y, Trail->Location.Z,
                       Trail->CurSectionNbr, Trail->TrailMaterial ? Trail->TrailMaterial->GetName() : "none",
                       Trail->CurrentDeltaTime, Fade);
        }
    }
}

// One line per mover of the level the run ends in: where its keys took it.
static void ReportMovers(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AMover* const Mover = Cast<AMover>(Level->Actors(i));
        if (Mover && !Mover->bDeleteMe)
            GLog->Logf("Mover %s at (%.1f, %.1f, %.1f), key %i, interpolating %i", Mover->GetName(), Mover->Location.X,
                       Mover->Location.Y, Mover->Location.Z, (INT)Mover->KeyNum, (INT)Mover->bInterpolating);
    }
}

// One line per door of the level the run ends in: what triggered it, the
// key it moved to, and the markers path building placed across it.
static void ReportDoors(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AMoverDoor* const Door = Cast<AMoverDoor>(Level->Actors(i));
        if (!Door || Door->bDeleteMe)
            continue;
        ANavigationPoint* const A = Door->AutoDoorArray[0];
        ANavigationPoint* const B = Door->AutoDoorArray[1];
        GLog->Logf("Door %s: triggered by %s, key %i, interpolating %i, at (%.1f, %.1f, %.1f); markers %s and %s of "
                   "radius %.1f",
                   Door->GetName(), Door->SavedTrigger ? Door->SavedTrigger->GetName() : "nothing",
                   (INT)Door->KeyNum, (INT)Door->bInterpolating, Door->Location.X, Door->Location.Y,
                   Door->Location.Z, A ? A->GetName() : "None", B ? B->GetName() : "None",
                   A ? A->CollisionRadius : 0.f);
    }
}

// One line per killer cycle of the level the run ends in: its rounds and
// the objectives they hold; then one per round that ended.
static void ReportKillerCycles(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AMPKillerCycle* const Cycle = Cast<AMPKillerCycle>(Level->Actors(i));
        if (!Cycle || Cycle->bDeleteMe)
            continue;
        INT Objectives = 0;
        for (INT r = 0; r < Cycle->Rounds.Num(); r++)
            if (AMPKillerRound* const Round = Cycle->Rounds(r))
                for (AMPKillerObjective* Objective : Round->Objectives)
                    Objectives += Objective != nullptr;
        GLog->Logf("Killer cycle %s: %i rounds, %i objectives", Cycle->GetName(), Cycle->Rounds.Num(), Objectives);
        // The game's script counts the rounds that ended in CurrentRound.
        for (INT r = 0; r < Cycle->CurrentRound && r < Cycle->Rounds.Num(); r++)
            if (AMPKillerRound* const Round = Cycle->Rounds(r))
                GLog->Logf("Killer cycle %s: round %i ends at its duration, %.0f s, and the scoreboard follows",
                           Cycle->GetName(), r + 1, Round->Duration);
    }
}

// One line for the rigid-body scene of the level the run ends in: its kit
// actors, how often the level's tick stepped it, and the triangles of the
// level's own cooked geometry.
static void ReportPhysics(UEngine* Engine)
{
    NxScene* const Scene = PlayedLevel(Engine) ? NovodexScene() : nullptr;
    if (!Scene)
    {
        GLog->Logf("No physics scene");
        return;
    }
    INT LevelTriangles = 0;
    for (NxU32 i = 0; i < Scene->getNbActors(); i++)
    {
        NxActor* const Kit = Scene->getActors()[i];
        if (Kit->userData || !Kit->getNbShapes())
            continue;
        if (NxTriangleMesh* const Mesh = Kit->getShapes()[0]->getTriangleMesh())
            LevelTriangles += (INT)(Mesh->Indices.size() / 3);
    }
    GLog->Logf("Physics scene: %i kit actors, %i steps, level geometry of %i triangles", (INT)Scene->getNbActors(),
               (INT)Scene->Steps, LevelTriangles);
}

// One line per rigid-body actor of the level the run ends in: where the kit
// took it, its physics mode, how long its body has slept (-1: awake) and
// its record's mass (-1: no record).
static void ReportRigidBodies(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AKActor* const Body = Cast<AKActor>(Level->Actors(i));
        if (!Body || Body->bDeleteMe)
            continue;
        const KParams* const P = Body->KinemParamsPtr;
        GLog->Logf("Rigid body %s at (%.1f, %.1f, %.1f), physics %i, kit actor %i, asleep %.2f, mass %.1f",
                   Body->GetName(), Body->Location.X, Body->Location.Y, Body->Location.Z, (INT)Body->Physics,
                   Body->getNxActor() != nullptr, P ? P->KTimeAsleep : -1.f, P ? P->KMass : -1.f);
    }
}

// One line per volume of the level the run ends in that carries a decoration
// list: how many decorations of the level stand inside its box, on the floor.
static void ReportDecorationVolumes(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AVolume* const Volume = Cast<AVolume>(Level->Actors(i));
        if (!Volume || Volume->bDeleteMe || !Volume->DecoList || !Volume->Brush)
            continue;
        const FBox Box = Volume->Brush->BoundingBox.TransformBy(Volume->LocalToWorld());
        INT Inside = 0;
        for (INT j = 0; j < Level->Actors.Num(); j++)
        {
            ADecoVolumeObject* const Decoration = Cast<ADecoVolumeObject>(Level->Actors(j));
            Inside += Decoration && !Decoration->bDeleteMe && Decoration->Location.X >= Box.Min.X
                      && Decoration->Location.X <= Box.Max.X && Decoration->Location.Y >= Box.Min.Y
                      && Decoration->Location.Y <= Box.Max.Y;
        }
        GLog->Logf("Decoration volume %s: %i decorations of %s scattered", Volume->GetName(), Inside,
                   Volume->DecoList->GetName());
    }
}

// One line per terrain of the level the run ends in: its sectors, whether it
// collides through the actor's default primitive, and what its own check
// answers for a trace straight through it (1: no hit).
static void ReportTerrains(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        ATerrainInfo* const Terrain = Cast<ATerrainInfo>(Level->Actors(i));
        if (!Terrain || Terrain->bDeleteMe)
            continue;
        FCheckResult Hit;
        const UBOOL Answer = Terrain->LineCheck(Hit, Terrain->Location - FVector(0.f, 0.f, 100.f),
                                                Terrain->Location + FVector(0.f, 0.f, 100.f),
                                                FVector(0.f, 0.f, 0.f), 0, 0);
        GLog->Logf("Terrain %s: %i sectors, default primitive %i, line check %i", Terrain->GetName(),
                   Terrain->Sectors.Num(), Terrain->GetPrimitive() == Terrain->AActor::GetPrimitive(), Answer);
    }
}

// The HUD actor of a player's controller, and the viewport whose HUD its
// natives reach (-1: none).
static void ReportHudActor(UEngine* Engine, INT Player, APlayerController* Controller)
{
    AHUD* const Hud = Controller->myHUD;
    if (!Hud)
    {
        GLog->Logf("Player %i: no HUD actor", Player);
        return;
    }
    AHUD_BaseHud* const GameHud = Cast<AHUD_BaseHud>(Hud);
    UHUDInterfaceSubsystem* const Reached = GameHud ? GameHud->GetHUD() : nullptr;
    UUserInterfaceSubsystem* const Interface = Engine->GetUserInterface();
    INT Bound = -1;
    for (INT i = 0; Reached && Interface && i < Engine->Client->Viewports.Num() && Bound < 0; i++)
        if (Interface->GetHUD(i) == Reached)
            Bound = i;
    GLog->Logf("Player %i: HUD actor %s of class %s bound to viewport %i", Player, Hud->GetName(),
               Hud->GetClass()->GetName(), Bound);
}

// One line per simulated soft body of the level the run ends in: its kind,
// elements, and where its first and last elements are in the world.
static void ReportSoftBodies(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AVerlet* const Body = Cast<AVerlet>(Level->Actors(i));
        const INT Count = Body && !Body->bDeleteMe && Body->mb_Init ? Body->GetNumElements() : 0;
        if (Count <= 0)
            continue;
        const FMatrix ToWorld = Body->LocalToWorld();
        const FVector First = ToWorld.TransformFVector(Body->mpv_Position(0));
        const FVector Last = ToWorld.TransformFVector(Body->mpv_Position(Count - 1));
        GLog->Logf("Soft body %s of %i elements: first at (%.1f, %.1f, %.1f), last at (%.1f, %.1f, %.1f)",
                   Body->GetName(), Count, First.X, First.Y, First.Z, Last.X, Last.Y, Last.Z);
    }
}

// One line per actor drawn with a vertex mesh in the level the run ends in:
// its channel's sequence, frame, rate and looping flag, where the actor
// stands, and where the mesh puts its last vertex in the world at that frame.
static void ReportVertexMeshes(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor || Actor->bDeleteMe || Actor->DrawType != DT_Mesh || !Cast<UVertMesh>(Actor->Mesh))
            continue;
        UVertMeshInstance* const Instance = Cast<UVertMeshInstance>(Actor->Mesh->MeshGetInstance(Actor));
        UVertMesh* const Mesh = (UVertMesh*)Actor->Mesh;
        if (!Instance || Mesh->ModelVerts <= 0)
            continue;
        TArray<FVector> Verts;
        Verts.AddZeroed(Mesh->ModelVerts);
        INT Count = Mesh->ModelVerts;
        Instance->GetMeshVerts(Actor, Verts.GetData(), (INT)sizeof(FVector), Count);
        const FVector Last = Count > 0 ? Verts(Count - 1) : Actor->Location;
        GLog->Logf("Vertex mesh %s of %s: sequence %s, frame %.4f, rate %.4f, looping %i, actor at (%.2f, %.2f, %.2f), "
                   "last vertex at (%.2f, %.2f, %.2f)",
                   Mesh->GetName(), Actor->GetName(), *Instance->GetActiveAnimSequence(0),
                   Instance->GetActiveAnimFrame(0), Instance->GetActiveAnimRate(0), (INT)Instance->IsAnimLooping(0),
                   Actor->Location.X, Actor->Location.Y, Actor->Location.Z, Last.X, Last.Y, Last.Z);
    }
}

// The leaves of the animation cache that hold an unpacked motion chunk.
static INT OccupiedCacheBlocks(AnimationBlockInfo* Block)
{
    if (!Block)
        return 0;
    if (Block->bIsLeaf())
        return Block->bIsOccupied() ? 1 : 0;
    return OccupiedCacheBlocks(Block->poGetFirstSon()) + OccupiedCacheBlocks(Block->poGetSecondSon());
}

// One line per pawn of the level the run ends in that animates a skeletal
// mesh: the sequence its base channel plays, where in it, where the
// evaluated pose puts the mesh's last bone (the root-motion bone that begin
// play adds is passed over), and whether its root-motion record is made;
// then how many motion chunks the animation cache holds unpacked.
static void ReportAnimatedPawns(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        APawn* const Pawn = Cast<APawn>(Level->Actors(i));
        USkeletalMesh* const Mesh = Pawn && !Pawn->bDeleteMe && Pawn->Mesh ? Pawn->Mesh->GetUSkeletalMesh() : nullptr;
        UMeshInstance* const Base = Mesh ? Mesh->MeshGetInstance(Pawn) : nullptr;
        USkeletalMeshInstance* const Instance = Base ? Base->GetUSkeletalMeshInstance() : nullptr;
        if (!Instance || Instance->GetActiveAnimSequence(0) == NAME_None || !Mesh->RefSkeleton.Num())
            continue;
        INT Last = Mesh->RefSkeleton.Num() - 1;
        if (Last > 0 && Mesh->RefSkeleton(Last).Name == skm_GetRootMotionBoneName())
            Last--;
        const FName Bone = Mesh->RefSkeleton(Last).Name;
        Instance->ForceGetFrame();
        const FVector At = Instance->GetLocationBoneOrTag(Bone) - Pawn->Location;
        GLog->Logf("Pawn %s: channel 0 plays %s at frame %.3f, rate %.3f, looping %i; bone %s at (%.2f, %.2f, %.2f), "
                   "root-motion record %i",
                   Pawn->GetName(), *Instance->GetActiveAnimSequence(0), Instance->GetActiveAnimFrame(0),
                   Instance->GetActiveAnimRate(0), (INT)Instance->IsAnimLooping(0), *Bone, At.X, At.Y, At.Z,
                   Instance->m_pstRootMotionInfos ? 1 : 0);
    }
    GLog->Logf("Animation cache: %i motion chunks unpacked", OccupiedCacheBlocks(AnimationBlockInfo::ms_poFirstBlock));
}

// The level whose players were last reported.
static ULevel* GReportedPlayersLevel = nullptr;

// One line per player of the start map: its controller's class, and where its
// pawn stands: at the level's first player start (Login and PostLogin put it
// there), or elsewhere; then its HUD actor. The run's end reports the players
// again when the run travelled to another level (a match the menus started).
static void ReportPlayers(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level || !Engine->Client || Level == GReportedPlayersLevel)
        return;
    GReportedPlayersLevel = Level;
    AActor* Start = nullptr;
    for (INT i = 0; i < Level->Actors.Num() && !Start; i++)
        if (Level->Actors(i) && Level->Actors(i)->IsA(APlayerStart::StaticClass()))
            Start = Level->Actors(i);
    for (INT i = 0; i < Engine->Client->Viewports.Num(); i++)
    {
        APlayerController* const Controller = Engine->Client->Viewports(i) ? Engine->Client->Viewports(i)->Actor : nullptr;
        APawn* const Pawn = Controller ? Controller->Pawn : nullptr;
        if (!Pawn)
        {
            GLog->Logf("Player %i: %s without a pawn", i, Controller ? Controller->GetClass()->GetName() : "no controller");
            continue;
        }
        if (Start && Pawn->Location == Start->Location)
            GLog->Logf("Player %i: controller %s of class %s, pawn %s at player start %s", i, Controller->GetName(),
                       Controller->GetClass()->GetName(), Pawn->GetName(), Start->GetName());
        else
            GLog->Logf("Player %i: controller %s of class %s, pawn %s at (%.1f, %.1f, %.1f)", i, Controller->GetName(),
                       Controller->GetClass()->GetName(), Pawn->GetName(), Pawn->Location.X, Pawn->Location.Y,
                       Pawn->Location.Z);
        ReportHudActor(Engine, i, Controller);
    }
}

// One line per player of the level the run ends in: where its pawn ended,
// the same line whether the run played, recorded or played a demo back.
static void ReportPlayerEnds(UEngine* Engine)
{
    if (!PlayedLevel(Engine) || !Engine->Client)
        return;
    for (INT i = 0; i < Engine->Client->Viewports.Num(); i++)
    {
        UViewport* const Viewport = Engine->Client->Viewports(i);
        const APawn* const Pawn = Viewport && Viewport->Actor ? Viewport->Actor->Pawn : nullptr;
        if (Pawn)
            GLog->Logf("Player %i: pawn %s ends at (%.1f, %.1f, %.1f)", i, Pawn->GetName(), Pawn->Location.X,
                       Pawn->Location.Y, Pawn->Location.Z);
        else
            GLog->Logf("Player %i: no pawn at the end", i);
    }
}

// A rigid body moving along the floor away from Pawn while it touches
// Pawn's cylinder (its mesh's box against the cylinder, rotation left
// aside): Pawn pushes it.
static AActor* PushedBody(ULevel* Level, const APawn* Pawn)
{
    const FLOAT Touch = 24.f;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AKActor* const Body = Cast<AKActor>(Level->Actors(i));
        if (!Body || Body->bDeleteMe || Body->Physics != PHYS_RigidBody || !Body->StaticMesh
            || Body->Velocity.Size2D() < 10.f || ((Body->Location - Pawn->Location) | Body->Velocity) <= 0.f)
            continue;
        const FVector Half = Body->StaticMesh->BoundingBox.GetExtent() * Body->DrawScale * Body->DrawScale3D;
        const FVector Centre = Body->Location + Body->StaticMesh->BoundingBox.GetCenter() * Body->DrawScale;
        if (Abs(Pawn->Location.X - Centre.X) <= Pawn->CollisionRadius + Half.X + Touch
            && Abs(Pawn->Location.Y - Centre.Y) <= Pawn->CollisionRadius + Half.Y + Touch
            && Abs(Pawn->Location.Z - Centre.Z) <= Pawn->CollisionHeight + Half.Z + Touch)
            return Body;
    }
    return nullptr;
}

// The rigid body Seen follows: pushed by the pawn, then at rest once it has
// not moved for PLAYER_RestFrames frames.
static void ReportPushedBody(ULevel* Level, INT Player, const APawn* Pawn, FPlayerWatch& Seen)
{
    enum { PLAYER_RestFrames = 10 };
    if (!Seen.Pushed)
    {
        Seen.Pushed = PushedBody(Level, Pawn);
        if (!Seen.Pushed)
            return;
        Seen.PushedPlace = Seen.Pushed->Location;
        GLog->Logf("Player %i: pawn %s pushes rigid body %s at (%.1f, %.1f, %.1f), frame %i", Player, Pawn->GetName(),
                   Seen.Pushed->GetName(), Seen.PushedPlace.X, Seen.PushedPlace.Y, Seen.PushedPlace.Z, GFrameCount);
        return;
    }
    if (Seen.bRested || Seen.Pushed->bDeleteMe)
        return;
    const FVector Place = Seen.Pushed->Location;
    Seen.StillFrames = (Place - Seen.PushedPlace).SizeSquared() < 0.01f ? Seen.StillFrames + 1 : 0;
    Seen.PushedPlace = Place;
    if (Seen.StillFrames < PLAYER_RestFrames)
        return;
    Seen.bRested = 1;
    GLog->Logf("Player %i: rigid body %s pushed by pawn %s rests at (%.1f, %.1f, %.1f), frame %i", Player,
               Seen.Pushed->GetName(), Pawn->GetName(), Place.X, Place.Y, Place.Z, GFrameCount);
}

// What a shot traces: actors and the world, as the script trace of the game's fire mode does.
static constexpr DWORD ShotTraceFlags = 0xBF | 0x1000;      // pawns, movers, volumes, other actors, the world; the material
static constexpr FLOAT ShotReach = 4096.f;

// A player's weapon and its shots: the round a shot costs, and what the
// line of fire the controller keeps (its eyes along vShootDirection) meets.
static void ReportPlayerShots(INT Player, APC_PlayerController* PC, FPlayerWatch& Seen)
{
    APawn* const Pawn = PC->Pawn;
    const AWeapon* const Weapon = Pawn->Weapon;
    if (!Weapon)
    {
        Seen.Weapon = nullptr;
        return;
    }
    const INT Rounds = Weapon->AmmoInClip[0];
    if (Weapon != Seen.Weapon)
    {
        Seen.Weapon = Weapon;
        Seen.Rounds = Rounds;
        GLog->Logf("Player %i: pawn %s holds %s with %i rounds, its arm %s", Player, Pawn->GetName(),
                   Weapon->GetName(), Rounds, PC->MyArm ? PC->MyArm->GetName() : "none");
        return;
    }
    if (Rounds >= Seen.Rounds)
    {
        Seen.Rounds = Rounds;
        return;
    }
    Seen.Rounds = Rounds;
    FCheckResult Hit(1.f);
    const FVector Start = PC->vCamLocation, End = Start + PC->vShootDirection * ShotReach;
    if (Pawn->XLevel)
        Pawn->XLevel->SingleLineCheck(Hit, Pawn, End, Start, ShotTraceFlags, FVector(0.f, 0.f, 0.f));
    GLog->Logf("Player %i: shot of %s, ammunition %i, from (%.1f, %.1f, %.1f) along (%.3f, %.3f, %.3f) hits %s at "
               "(%.1f, %.1f, %.1f), frame %i",
               Player, Weapon->GetName(), Rounds, Start.X, Start.Y, Start.Z, PC->vShootDirection.X,
               PC->vShootDirection.Y, PC->vShootDirection.Z, Hit.Actor ? Hit.Actor->GetName() : "nothing",
               Hit.Location.X, Hit.Location.Y, Hit.Location.Z, GFrameCount);
}

// Where the player's last frame was drawn from: the camera the game's
// controller keeps from its PlayerCalcView, and the pawn it looks through.
static void ReportPlayerView(INT Player, APlayerController* Controller, const APawn* Pawn)
{
    const APC_PlayerController* const PC = Cast<APC_PlayerController>(Controller);
    if (!PC)
        return;
    const FVector& At = PC->vCamLocation;
    GLog->Logf("Player %i: view from (%.1f, %.1f, %.1f), yaw %i, pitch %i, pawn %s at (%.1f, %.1f, %.1f), frame %i",
               Player, At.X, At.Y, At.Z, PC->rCamRotation.Yaw, PC->rCamRotation.Pitch, Pawn->GetName(),
               Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GFrameCount);
}

// The sparks each shot of the player's threw where it hit: an emitter its
// pawn instigated, owned by what the shot hit; one line each.
static void ReportShotSparks(ULevel* Level, INT Player, const APawn* Pawn)
{
    static ULevel* SeenLevel = nullptr;
    static std::set<const AActor*> Seen;
    if (Level != SeenLevel)
    {
        SeenLevel = Level;
        Seen.clear();
    }
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        const AEmitter* const Sparks = Cast<AEmitter>(Level->Actors(i));
        if (!Sparks || Sparks->bDeleteMe || Sparks->Instigator != Pawn || !Seen.insert(Sparks).second)
            continue;
        GLog->Logf("Player %i: shot hit %s, sparks %s at (%.1f, %.1f, %.1f), frame %i", Player,
                   Sparks->Owner ? Sparks->Owner->GetName() : "nothing", Sparks->GetName(), Sparks->Location.X,
                   Sparks->Location.Y, Sparks->Location.Z, GFrameCount);
    }
}

// Every pawn of the level whose health fell since the last frame, and every
// one that went limp.
static void ReportPawnHarm(ULevel* Level)
{
    struct FSeenPawn { INT Health; BYTE Physics; };
    static ULevel* SeenLevel = nullptr;
    static std::map<const APawn*, FSeenPawn> Seen;
    if (Level != SeenLevel)
    {
        SeenLevel = Level;
        Seen.clear();
    }
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        const APawn* const Pawn = Cast<APawn>(Level->Actors(i));
        if (!Pawn || Pawn->bDeleteMe)
            continue;
        const auto Found = Seen.find(Pawn);
        if (Found != Seen.end() && Pawn->Health < Found->second.Health)
            GLog->Logf("Pawn %s: hurt to health %i at (%.1f, %.1f, %.1f), frame %i", Pawn->GetName(), Pawn->Health,
                       Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GFrameCount);
        if (Found != Seen.end() && Pawn->Physics == PHYS_Ragdoll && Found->second.Physics != PHYS_Ragdoll)
            GLog->Logf("Pawn %s: dies into a ragdoll at (%.1f, %.1f, %.1f), frame %i", Pawn->GetName(),
                       Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GFrameCount);
        Seen[Pawn] = { Pawn->Health, Pawn->Physics };
    }
}

void ReportPlayerMotion(UEngine* Engine, FPlayerWatch* Watch, INT NumPlayers)
{
    ULevel* const Played = PlayedLevel(Engine);
    if (!Played || !Engine->Client)
        return;
    ReportPawnHarm(Played);
    for (INT i = 0; i < Engine->Client->Viewports.Num() && i < NumPlayers; i++)
    {
        UViewport* const Viewport = Engine->Client->Viewports(i);
        const APawn* const Pawn = Viewport && Viewport->Actor ? Viewport->Actor->Pawn : nullptr;
        if (!Pawn)
            continue;
        FPlayerWatch& Seen = Watch[i];
        if (APC_PlayerController* const PC = Cast<APC_PlayerController>(Viewport->Actor))
            ReportPlayerShots(i, PC, Seen);
        ReportShotSparks(Played, i, Pawn);
        if (Pawn->Physics != Seen.Physics)
        {
            Seen.Physics = Pawn->Physics;
            GLog->Logf("Player %i: pawn %s takes physics %i at (%.1f, %.1f, %.1f), frame %i", i, Pawn->GetName(),
                       (INT)Pawn->Physics, Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GFrameCount);
        }
        if (Pawn->CollisionHeight != Seen.Height)
        {
            Seen.Height = Pawn->CollisionHeight;
            GLog->Logf("Player %i: pawn %s is %.1f high, crouched %i, at (%.1f, %.1f, %.1f), frame %i", i,
                       Pawn->GetName(), Pawn->CollisionHeight, (INT)Pawn->bIsCrouched, Pawn->Location.X,
                       Pawn->Location.Y, Pawn->Location.Z, GFrameCount);
            ReportPlayerView(i, Viewport->Actor, Pawn);
        }
        // A step is the pawn's timer going round while it walked (its Timer,
        // run before this frame's move, plays the step), with how far the
        // written sound has come (0 without a sound file).
        if (Pawn->TimerRate > 0.f && Pawn->TimerCounter < Seen.TimerCounter && Seen.bWalking)
            GLog->Logf("Player %i: pawn %s steps at (%.1f, %.1f, %.1f), %.3f s into the sound, frame %i", i,
                       Pawn->GetName(), Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z,
                       AXStandInSoundFileSeconds(), GFrameCount);
        Seen.TimerCounter = Pawn->TimerCounter;
        Seen.bWalking = Pawn->Physics == PHYS_Walking && !Pawn->Acceleration.IsZero();
        ReportPushedBody(PlayedLevel(Engine), i, Pawn, Seen);
        if (GFrameCount % PLAYER_PlaceFrames != 0
            || ((Pawn->Location - Seen.Place).SizeSquared() < 1.f && Pawn->Rotation.Yaw == Seen.Yaw))
            continue;
        Seen.Place = Pawn->Location;
        Seen.Yaw = Pawn->Rotation.Yaw;
        GLog->Logf("Player %i: pawn %s moves to (%.1f, %.1f, %.1f), yaw %i, frame %i", i, Pawn->GetName(),
                   Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, Pawn->Rotation.Yaw, GFrameCount);
        ReportPlayerView(i, Viewport->Actor, Pawn);
    }
}

// One line per kind of thing the player's view drew in the last frame: the
// actor of that kind and the screen rectangle the renderer projected for it,
// "Seen <Kind> <Actor>: (x0, y0)-(x1, y1)" in the viewport's pixels, the ends
// past the rectangle. A client's run check finds each kind's picture there.
static void ReportSeenActors(UEngine* Engine)
{
    if (!PlayedLevel(Engine) || !Engine->Client)
        return;
    for (INT i = 0; i < NumLastSeenActors(); i++)
    {
        const FSeenActor& Seen = LastSeenActor(i);
        GLog->Logf("Seen %s %s: (%i, %i)-(%i, %i)", Seen.Kind, *Seen.Actor, Seen.X0, Seen.Y0, Seen.X1, Seen.Y1);
    }
    // And each show piece drawn there: "Shown <Actor> <What>: (x0, y0)-(x1, y1)".
    for (INT i = 0; i < NumLastShownActors(); i++)
    {
        const FShownActor& Shown = LastShownActor(i);
        GLog->Logf("Shown %s %s: (%i, %i)-(%i, %i)", *Shown.Actor, *Shown.What, Shown.X0, Shown.Y0, Shown.X1, Shown.Y1);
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

// One line per player whose controller has a first-person arm: the arm's
// mode, the frame time its timers last took and the weapon's real-time offset.
static void ReportFirstPersonArms(UEngine* Engine)
{
    if (!PlayedLevel(Engine) || !Engine->Client)
        return;
    for (INT i = 0; i < Engine->Client->Viewports.Num(); i++)
    {
        UViewport* const Viewport = Engine->Client->Viewports(i);
        const APC_PlayerController* const PC = Viewport ? Cast<APC_PlayerController>(Viewport->Actor) : nullptr;
        if (!PC)
            continue;
        const FVector& Offset = PC->m_PreviousRealTimeOffset;
        GLog->Logf("Player %i: first-person arm in mode %i, last frame %.3f s, weapon offset (%.1f, %.1f, %.1f)", i,
                   (INT)PC->m_eCurrentFpsMode, PC->m_fDeltaT, Offset.X, Offset.Y, Offset.Z);
    }
}

// Where the texts of each viewport's HUD and of the tutorial's panel were
// drawn in the last frame.
static void ReportHudTexts(UEngine* Engine)
{
    UTuffaUISubsystem* const Interface = Cast<UTuffaUISubsystem>(Engine->GetUserInterface());
    EngineOmbrix* const Host = Interface ? Interface->m_pEngine : nullptr;
    for (INT i = 0; Host && Engine->Client && i < EngineOmbrix::MAX_VIEWPORTS; i++)
    {
        const UViewport* const Viewport = i < Engine->Client->Viewports.Num() ? Engine->Client->Viewports(i) : nullptr;
        if (const HUDImplementation* const Hud = Host->m_pHUD[i]; Hud && Viewport)
            Hud->ReportDrawnTexts(Viewport->OffX, Viewport->OffY);
    }
    // The tutorial's panel, on the first viewport's stack.
    const UViewport* const First =
        Host && Engine->Client && Engine->Client->Viewports.Num() ? Engine->Client->Viewports(0) : nullptr;
    if (First && Host->m_pTutorial)
        Host->m_pTutorial->ReportDrawnTexts(First->OffX, First->OffY);
}

// The name the UI ini lists a page under (its menu and HUD page lists), or
// "?" for a page it does not list.
static FString ListedPageName(const tuffa::Page* Page)
{
    for (const char* List : { "MENU_PAGES_LIST", "HUD_PAGES_LIST" })
    {
        FConfigSection* const Section =
            GConfig ? GConfig->GetSectionPrivate(List, 0, 1, UTuffaUISubsystem::IniFile) : nullptr;
        if (!Section)
            continue;
        for (FConfigSection::TIterator It(*Section); It; ++It)
            if (Page->GetId() == tuffa::Id::Hash(*It.Value()))
                return It.Value();
    }
    return "?";
}

// The channel of the connected remote that a viewport holds, or -1.
static INT HeldRemoteChannel(UClient* Client, UViewport* Viewport)
{
    UGCNClient* const GCNClient = Cast<UGCNClient>(Client);
    UGCNInputManager* const Input = GCNClient ? GCNClient->InputManager : nullptr;
    if (!Input || SamePadID(Viewport->JoyID, EmptyPadID))
        return -1;
    for (INT Channel = 0; Channel < GCN_PADS; Channel++)
        if (Input->PadStates[Channel].Opened && SamePadID(Input->PadStates[Channel].WPADAddr, Viewport->JoyID))
            return Channel;
    return -1;
}

// One line per active viewport of the client: where it lies on the screen,
// the remote it holds, its player controller, and its UI page stack from
// the bottom up.
static void ReportViewports(UEngine* Engine)
{
    if (!Engine->Client)
        return;
    UTuffaUISubsystem* const Interface = Cast<UTuffaUISubsystem>(Engine->GetUserInterface());
    EngineOmbrix* const Host = Interface ? Interface->m_pEngine : nullptr;
    if (UGCNClient* const GCNClient = Cast<UGCNClient>(Engine->Client))
        if (GCNClient->InputManager)
            GLog->Logf("Remotes connected: %i", GCNClient->InputManager->GetNumberOfConnectedPads(0));
    for (INT i = 0; i < Engine->Client->Viewports.Num(); i++)
    {
        UViewport* const Viewport = Engine->Client->Viewports(i);
        if (!Viewport)
            continue;
        FString Pages;
        tuffa::PageStack* const Stack = Host ? Host->GetStack(i) : nullptr;
        for (size_t k = 0; Stack && k < Stack->GetNbPages(); k++)
        {
            if (k)
                Pages += " ";
            Pages += ListedPageName(Stack->GetPage(k));
        }
        const INT Remote = HeldRemoteChannel(Engine->Client, Viewport);
        GLog->Logf("Viewport %i: %i x %i at (%i, %i), remote %s, controller %s, pages: %s", i, Viewport->SizeX,
                   Viewport->SizeY, Viewport->OffX, Viewport->OffY,
                   Remote >= 0 ? *FString::Printf("%i", Remote) : "none",
                   Viewport->Actor ? Viewport->Actor->GetName() : "none", Pages.Len() ? *Pages : "none");
    }
}

UEngine* InitEngine()
{
    StartCanvasDrawing();
    MatchScriptColorLayout();
    UClass* const EngineClass = UObject::StaticLoadClass(UGameEngine::StaticClass(), nullptr,
                                                         "ini:Engine.Engine.GameEngine", nullptr, 1, nullptr);
    if (!EngineClass)
        return nullptr;
    UGameEngine* const Engine = ConstructObject<UGameEngine>(EngineClass, UObject::GetTransientPackage());
    if (!Engine)
        return nullptr;
    // The start map is decided once: the loading screen plays for the map
    // that the engine's first browse loads.
    FURL::StaticInit();
    const UGameEngine::FStartURL Start = UGameEngine::ParseStartURL(appCmdLine());
    GCN_InitLogoProcess(0, *Start.URL.Map, Engine);
    InitWPAD();
    Engine->Init(Start);
    ReportStartMap(Engine);
    ReportMapCheck(Engine);
    ReportProjections(Engine);
    ReportNavigation(Engine);
    ReportPlayers(Engine);
    return Engine;
}

/*-----------------------------------------------------------------------------
    The entry.
-----------------------------------------------------------------------------*/

FFileManager* ChooseFileManager()
{
    FFileManager* Manager = &FileManagerBase;
    if (GLinearLoad || GLinearSave)
    {
        LinearLoadingInit(CmdLineBuf);
        Manager = GCNLinearFileManager();
    }
#if !ASHGROVE_SECOND_BUILD
    if (GDisableFileCache)
        FileManagerBase.UseCache = 0;
#endif
    return Manager;
}

static void WriteExitLog(const char* State)
{
    FArchive* const Ar = GFileManager->CreateFileWriter("exit.log", 0, GNull);
    if (!Ar)
        return;
    FString Text = FString(State) + "  -  command line : " + appCmdLine() + "\r\n";
    Ar->Serialize((void*)*Text, Text.Len());
    Ar->Flush();
    delete Ar;
}

static void SetConsoleLanguage()
{
    const BYTE Code = SCGetLanguage();
    g_Language = Code >= 6 ? 1 : Code;
    GIsWideScreen = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 || ParseParam(CmdLineBuf, "widescreen");
}

static void PlayStartMovies()
{
    if (GRestart)
    {
        GCNPlayMovie(GIsWideScreen ? "../trailer.thp" : "../trailer_43.thp");
        return;
    }
    trcDrawStrapWarning();
    GCNPlayMovie(GIsWideScreen ? "../logo25.thp" : "../logo25_43.thp");
}

// The places still without a real body once the engine is up, one line each
// (shown with ASHGROVE_LOG).
static void ReportEmptySlots()
{
    TArray<FString> Names;
    appListEmptySlots(Names);
    GLog->Logf("Empty slots at start-up: %i", Names.Num());
    for (INT i = 0; i < Names.Num(); i++)
        GLog->Logf("Empty slot: %s", *Names(i));
}

// "SERVER" as a flag, or as the first word (the game engine then takes the
// second word as the map: "SERVER testleve2").
static UBOOL IsServerCommandLine(const TCHAR* CmdLine)
{
    FString First;
    return ParseParam(CmdLine, "SERVER") || (ParseToken(CmdLine, First, 0) && appStricmp(*First, "SERVER") == 0);
}

UEngine* StartProgram()
{
    InitializeGCN();
    SetConsoleLanguage();
    if (!appIsDebuggerPresent())
        GCNInitDbgMonitor();
    GIsGuarded = 1;
    GIsClient = 1;
    ParseStartupFlags();
    FFileManager* const FileManager = ChooseFileManager();
    iProgramHeapSize = (INT)((BYTE*)OSGetArenaHi() - (BYTE*)OSGetArenaLo()) - GCN_Mem1Reserve;
    iMainMemoryHeapSize = (INT)((BYTE*)OSGetMEM2ArenaHi() - (BYTE*)OSGetMEM2ArenaLo());
    appInit(GPackage, CmdLineBuf, &GCNMalloc(), GCNLogDevice(), &Error, &Warn, FileManager,
            FConfigCacheIni::Factory, 1);
    // The start-up's reads belong to the common loading phase. A phase switch
    // names its file in engine memory and reopens the archive through
    // GFileManager, so it waits for the Core to have both.
    GLinearLoadSwitcher->SwitchToCommon();
    trcCopyHBMSoundFileToNAND();
    UObject::SetLanguage(LanguageForCode(SCGetLanguage()));
    PlayStartMovies();
    GPersistFileManager = &NANDFileManager;
    NANDFileManager.Init(1);
    EngineFillCoreHooks();
    RegisterNativeClasses();

    GIsServer = 1;
    GIsScriptable = 1;
    GIsClient = !IsServerCommandLine(appCmdLine());
    GLazyLoad = !GIsClient || ParseParam(appCmdLine(), "LAZY");
    if (!GIsPrompted)
    {
        WriteExitLog("NOT OK  -  launching");
        if (FFileGCN::FIOAvailable && !appIsDebuggerPresent())
            GCNSetDbgMonitorAction(&FIOKillTarget);
    }

    UEngine* const Engine = InitEngine();
    ReportEmptySlots();
    return Engine;
}

// From the console start-up to the end of the main loop.
static void GuardedMain()
{
    UEngine* const Engine = StartProgram();
    if (GLinearSave)
        GIsRequestingExit = 1;
    GCN_StopLogoProcess();
    OSCheckHeap(heapHandle);
    if (Engine && !GIsRequestingExit)
    {
        // A client reports what its last frame showed (ReportSeenActors).
        WatchSeenActors(Engine->Client != nullptr);
        MainLoop(Engine);
        ReportPawns(Engine);
        ReportEmitters(Engine);
        ReportPostEffects();
        ReportFluidsAndTrails(Engine);
        ReportMovers(Engine);
        ReportDoors(Engine);
        ReportKillerCycles(Engine);
        ReportPhysics(Engine);
        ReportRigidBodies(Engine);
        ReportActiveRagdolls();
        // What the run logs at a time of the clock lies that much later in the sound file.
        if (AXStandInSoundFileStart() >= 0.0)
            GLog->Logf("Sound file: starts at %.3f s of the clock", AXStandInSoundFileStart());
        ReportDecorationVolumes(Engine);
        ReportTerrains(Engine);
        ReportPlayers(Engine);
        ReportPlayerEnds(Engine);
        ReportFirstPersonArms(Engine);
        ReportSeenActors(Engine);
        ReportSoftBodies(Engine);
        ReportVertexMeshes(Engine);
        ReportAnimatedPawns(Engine);
        ReportViewports(Engine);
        ReportHudTexts(Engine);
    }

    GFileManager->Delete("Running.ini", 0, 0);
    if (!GIsPrompted)
        WriteExitLog("OK  -  exiting");
    VISetPostRetraceCallback(nullptr);
    appPreExit();
    GIsGuarded = 0;
}

// With ASHGROVE_CLOCK=virtual the program runs on the os stand-in's virtual
// clock: time moves one microsecond at every reading, so a run takes as many
// frames as its tick rate and "QUITAFTER=" give, however fast the host is.
static void ChooseClock()
{
    const char* const Setting = std::getenv("ASHGROVE_CLOCK");
    if (Setting && appStricmp(Setting, "virtual") == 0)
        OSTestSetVirtualClock(1, OS_TIMER_CLOCK / 1000000);
}

int AshgroveMain(int argc, const char* const* argv)
{
    ChooseClock();
    // The console's DSP mixes a frame every 3 ms once the audio starts, whoever listens.
    AXStandInRunOnClock(1);
    GIsStarted = 1;
    g_lWantedNumberOfActiveViewports = 1;
    appStrncpy(GPackage, "DOVOredar", ARRAY_COUNT(GPackage));
    // A host program always has its own name as argument 0: without more,
    // it starts as the console does with no arguments at all.
    BuildCommandLine(argc <= 1 ? 0 : argc, argv);
    for (FNativeLookup& Slot : GNativeLookupFuncs)
        Slot = nullptr;

    try
    {
        GuardedMain();
    }
    catch (...)
    {
        Error.HandleError();
    }

    GLog->Logf("Exiting after %i frames", GFrameCount);
    appExit();
    if (FFileGCN::FIOAvailable && !GIsPrompted)
        FIOKillTarget();
    GIsStarted = 0;
    return 0;
}
