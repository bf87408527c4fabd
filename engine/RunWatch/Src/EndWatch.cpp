/*=============================================================================
    EndWatch.cpp: the level a run ends in, one line per actor of each kind
    it follows, and what the run's last frame showed: the post effects, the
    actors seen, the HUD's texts, the viewports and their page stacks.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "GCNRender.h"
#include "GCNViewport.h"
#include "PhysicsKit.h"
#include "PhysicsRagdoll.h"
#include "TuffaIntegration.h"
#include "ax/ax.h"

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
            GLog->Logf("Pawn %s at (%.2f, %.2f, %.2f), physics %i", Pawn->GetName(), Pawn->Location.X, Pawn->Location.Y,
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

// The oldest live particle of an emitter whose colour follows a scale over
// its life: its age, its life and the colour it was given for that age.
static void ReportColourScaledParticle(AEmitter* Emitter, INT Index, UParticleEmitter* E)
{
    if (!E || !E->UseColorScale || !E->Tables.FlagsTable || !E->Tables.TimeTable || !E->Tables.MaxLifetimeTable
        || !E->Tables.ColorTable)
        return;
    INT Oldest = INDEX_NONE;
    for (INT i = 0; i < E->ActiveParticles; i++)
        if ((E->Tables.FlagsTable[i] & PFLAG_Alive) && E->Tables.MaxLifetimeTable[i] > 0.f
            && (Oldest == INDEX_NONE || E->Tables.TimeTable[i] > E->Tables.TimeTable[Oldest]))
            Oldest = i;
    if (Oldest == INDEX_NONE)
        return;
    const FColor& C = E->Tables.ColorTable[Oldest];
    GLog->Logf("Emitter %s: emitter %i's oldest particle aged %.3f of %.3f s, colour (%i, %i, %i)", Emitter->GetName(),
               Index, E->Tables.TimeTable[Oldest], E->Tables.MaxLifetimeTable[Oldest], (INT)C.R, (INT)C.G, (INT)C.B);
}

// Each live beam of an emitter with dynamic noise, in slot order (the order
// they are drawn in, the first taking the noise's whole steps): its age and
// how far the first point the noise moves has drifted off the midpoint of
// its two neighbours (which it leaves alone when the content moves one
// point only). The stored path keeps every step the noise took.
static void ReportBeamNoise(AEmitter* Emitter, INT Index, UParticleEmitter* E)
{
    UBeamEmitter* const Beam = Cast<UBeamEmitter>(E);
    if (!Beam || !Beam->Tables.FlagsTable || !Beam->Tables.TimeTable)
        return;
    const FRangeVector& Noise = Beam->DynamicHFNoiseRange;
    if (!Noise.X.Min && !Noise.X.Max && !Noise.Y.Min && !Noise.Y.Max && !Noise.Z.Min && !Noise.Z.Max)
        return;
    const INT H = Beam->HighFrequencyPoints, k = appFloor(Beam->DynamicHFNoisePointsRange.Min) + 1;
    if (k < 1 || k > H - 2 || !(k < Beam->DynamicHFNoisePointsRange.Max))
        return;
    INT Live = 0;
    for (INT j = 0; j < Min(Beam->ActiveParticles, Beam->TablesSize); j++)
        if ((Beam->Tables.FlagsTable[j] & PFLAG_Alive) && Beam->HFPoints.Num() >= (j + 1) * H)
        {
            const FParticleBeamData* const P = &Beam->HFPoints(j * H);
            const FVector Drift = P[k].Location - (P[k - 1].Location + P[k + 1].Location) * 0.5f;
            GLog->Logf("Emitter %s: emitter %i's beam %i, aged %.3f s: point %i drifted (%.2f, %.2f, %.2f) off its "
                       "neighbours' midpoint",
                       Emitter->GetName(), Index, ++Live, Beam->Tables.TimeTable[j], k, Drift.X, Drift.Y, Drift.Z);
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
        for (INT k = 0; k < Emitter->Emitters.Num(); k++)
        {
            ReportMeshAndTrailEmitter(Emitter, Emitter->Emitters(k));
            ReportColourScaledParticle(Emitter, k, Emitter->Emitters(k));
            ReportBeamNoise(Emitter, k, Emitter->Emitters(k));
        }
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
// key it moved to, and the markers path building placed across it, and how
// far apart they stand.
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
        if (A && B)
            GLog->Logf("Door %s: markers %s and %s %.1f apart", Door->GetName(), A->GetName(), B->GetName(),
                       (A->Location - B->Location).Size2D());
    }
}

// One line per killer cycle of the level the run ends in: its rounds and
// the objectives they hold. Each round's end is told as it happens
// (ReportGameContent), from the frame it ended in.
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
// the mass its body has in the kit (-1: no body there), which is what a
// mass set through the record came to.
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
        NxActor* const Kit = (NxActor*)Body->getNxActor();
        GLog->Logf("Rigid body %s at (%.2f, %.2f, %.2f), physics %i, kit actor %i, asleep %.2f, mass %.1f",
                   Body->GetName(), Body->Location.X, Body->Location.Y, Body->Location.Z, (INT)Body->Physics,
                   Kit != nullptr, P ? P->KTimeAsleep : -1.f, Kit ? (FLOAT)Kit->getMass() : -1.f);
    }
}

// One line for each running ragdoll: its actor, whether it came to rest,
// its age and where its first body (the one its actor follows) lies.
static void ReportActiveRagdolls()
{
    for (const cl_ActiveRagdolls* Node = g_pActiveRagdolls; Node; Node = Node->Next)
    {
        AActor* const Actor = Node->RagdollActor;
        const NxActor* const Body = Actor ? (const NxActor*)Actor->getNxActor() : nullptr;
        const NxVec3 K = Body ? Body->getGlobalPosition() : NxVec3(0.f, 0.f, 0.f);
        GLog->Logf("Ragdoll of %s: %s after %.2f s, its body at (%.1f, %.1f, %.1f)", Actor ? Actor->GetName() : "none",
                   Node->bCameToRest ? "at rest" : "moving", Node->fLifeTime, K.x * 100.f, K.y * 100.f, K.z * 100.f);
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

// Each static mesh the level's actors drew, once: its section lists and
// the indices it still keeps (none once its lists hold them, unless its
// faces are sorted again each frame).
static void ReportStaticMeshLists(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    TArray<UStaticMesh*> Told;
    for (INT i = 0; Level && i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        UStaticMesh* const Mesh = Actor && !Actor->bDeleteMe ? Actor->StaticMesh : nullptr;
        if (!Mesh || !Mesh->DisplayListComputed || Told.FindItemIndex(Mesh) != INDEX_NONE)
            continue;
        Told.AddItem(Mesh);
        INT Recorded = 0;
        for (INT s = 0; s < Mesh->Sections.Num(); s++)
            Recorded += Mesh->Sections(s).gcnDispList != nullptr;
        GLog->Logf("Static mesh %s: %i of %i section lists recorded, %i indices kept, faces sorted %i", Mesh->GetName(),
                   Recorded, Mesh->Sections.Num(), Mesh->IndexBuffer.Indices.Num(), Mesh->SortTransparentFaces ? 1 : 0);
    }
}

// Each light the renderer keeps a record of, in the colour that record
// lights with (its hue, saturation and brightness made into a colour).
static void ReportLightColours(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    for (INT i = 0; Level && i < Level->Actors.Num(); i++)
    {
        AActor* const Light = Level->Actors(i);
        const UBOOL bLight = Light && !Light->bDeleteMe && Light->LightType;
        const FDynamicLight* const Record = bLight ? Light->LightRenderData : nullptr;
        if (!Record)
            continue;
        GLog->Logf("Light %s: colour (%.4f, %.4f, %.4f) of hue %i, saturation %i, brightness %.1f", Light->GetName(),
                   Record->Color.X, Record->Color.Y, Record->Color.Z, Light->LightHue, Light->LightSaturation,
                   Light->LightBrightness);
    }
}

void ReportRunEnd(UEngine* Engine)
{
    ReportLightColours(Engine);
    ReportStaticMeshLists(Engine);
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
