/*=============================================================================
    Maps.cpp: the built-in maps. Each is a package holding a level
    ("MyLevel") whose first actor is its level info, and a few actors placed
    in it, written with the engine's saver as "../Maps/<Name>.qnr".
=============================================================================*/
#include "ContentGen.h"
#include "MultiplayerMenus.h"
#include "Engine.h"
#include "GCTex.h"

#include <functional>

namespace
{
    struct FMapActor
    {
        const char* Map;
        const char* Class;      // an engine class
        FLOAT X, Y, Z;
        // Properties set on the placed actor: "Name=Value" pairs, each
        // value in the text form of its property, separated by '|'.
        const char* Properties;
        // An emitter actor's one particle emitter: its class (sprites when
        // none) and its properties (the sprite effect's when none).
        UClass* (*EmitterClass)() = nullptr;
        const char* EmitterProperties = nullptr;
    };

    // A wide, flat blocking cylinder, 16 high, under the walker and the
    // faller (a floor of their own above the room's); the player start is
    // just off its edge, so that the player stands on the room's floor,
    // its eyes level with the sparring dummy's head.
    const char* const FloorProperties =
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bBlockZeroExtentTraces=True|bBlockNonZeroExtentTraces=True|"
        "CollisionRadius=1024.0|CollisionHeight=16.0";
    // A walker standing on the floor (its top at Z 16), the AI's pawn: the
    // route walker placed after it possesses it and walks it by its routes,
    // so it walks, turns to where it goes, falls from a ledge, and sees
    // ahead (a field of view of half a turn) and hears all around it, up to
    // 12000 and 2000 units: ten times the room's half-width, so that a pawn
    // in view in the room is never passed over at random in a look. Its size
    // fits every path the path builder makes.
    const char* const WalkerProperties =
        "Physics=1|GroundSpeed=600.0|AccelRate=2048.0|DesiredSpeed=1.0|MaxDesiredSpeed=1.0|"
        "WalkingPct=0.5|CrouchedPct=0.5|bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bCollideWorld=True|"
        "bIgnoreOutOfWorld=True|bCanWalk=True|MaxFallSpeed=1200.0|bRotateToDesired=True|"
        "RotationRate=(Pitch=0,Yaw=40000,Roll=0)|SightRadius=12000.0|PeripheralVision=0.0|HearingThreshold=2000.0|"
        "bLOSHearing=True|BaseEyeHeight=16.0";
    // The walker's mind: a route walker that ticks, may take doors and
    // special paths, and walks to the goal its Event names (a tag).
    const char* const WalkerMindProperties = "bIsActive=True|bCanOpenDoors=True|bCanDoSpecial=True|Event=AIGoal";
    // The AI's goal beyond the sliding door, found by its tag.
    const char* const AIGoalProperties = "Tag=AIGoal";
    // A faller dropped 200 units above the floor, at rest there once it
    // lands, shown with the character's mesh as the walker is.
    const char* const FallerProperties =
        "DrawType=2|Mesh=SkeletalMesh'NpcMale.NpcMale'|"
        "Physics=2|GroundSpeed=400.0|AccelRate=400.0|DesiredSpeed=1.0|WalkingPct=0.5|CrouchedPct=0.5|"
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bCollideWorld=True|bIgnoreOutOfWorld=True";

    // An effect that keeps itself going: puffs of a long life, 24 units
    // across, rising, spawned faster than its ring of 8 slots holds, so the
    // ring stays full. Each effect draws with the stripes (an emitter
    // without a texture draws nothing).
    const char* const EmitterProperties = "DrawType=10|AutoDestroy=False";
    const char* const SpriteEmitterProperties =
        "MaxParticles=8|InitialParticlesPerSecond=10.0|ParticlesPerSecond=10.0|LifetimeRange=(Min=10.0,Max=10.0)|"
        "StartVelocityRange=(Z=(Min=20.0,Max=20.0))|StartSizeRange=(X=(Min=24.0,Max=24.0),Y=(Min=24.0,Max=24.0),"
        "Z=(Min=24.0,Max=24.0))|Texture=Texture'testleve2.RoomStripes'";
    // A beam of 10 points and 2 sheets that reaches 200 units up with some
    // crackle, and sparks falling back under gravity; both keep going. Every
    // half second the beam's sixth point (alone between the points 4 and 6)
    // climbs 1 unit along the beam on each sheet drawn, so that its stored
    // path rises 2 a step over its straight neighbours.
    const char* const BeamEmitterProperties =
        "MaxParticles=4|InitialParticlesPerSecond=4.0|ParticlesPerSecond=4.0|"
        "LifetimeRange=(Min=10.0,Max=10.0)|"
        "DetermineEndPointBy=2|BeamEndPoints=((OffsetRange=(Z=(Min=200.0,Max=200.0)),ChoiceWeight=1.0))|"
        "HighFrequencyPoints=10|LowFrequencyPoints=3|RotatingSheets=2|BranchEmitter=-1|"
        "HighFrequencyNoiseRange=(X=(Min=-4.0,Max=4.0),Y=(Min=-4.0,Max=4.0))|"
        "DynamicHFNoiseRange=(Z=(Min=1.0,Max=1.0))|DynamicHFNoisePointsRange=(Min=4.0,Max=6.0)|"
        "DynamicTimeBetweenNoiseRange=(Min=0.5,Max=0.5)|"
        "StartSizeRange=(X=(Min=16.0,Max=16.0),Y=(Min=16.0,Max=16.0),Z=(Min=16.0,Max=16.0))|"
        "Texture=Texture'testleve2.RoomStripes'";
    const char* const SparkEmitterProperties =
        "MaxParticles=8|InitialParticlesPerSecond=10.0|ParticlesPerSecond=10.0|LifetimeRange=(Min=10.0,Max=10.0)|"
        "StartVelocityRange=(X=(Min=-50.0,Max=50.0),Z=(Min=100.0,Max=100.0))|Acceleration=(Z=-100.0)|"
        "LineSegmentsRange=(Min=4.0,Max=4.0)|TimeBetweenSegmentsRange=(Min=0.05,Max=0.05)|"
        "Texture=Texture'testleve2.RoomStripes'";
    // A pool of 16 x 16 vertices 24 apart with a slab 8 units either side of
    // its plane, rippled by noise, that stops traces; drawn with the room's
    // stripes (without a skin it would not be drawn at all).
    const char* const FluidSurfaceProperties =
        "DrawType=12|FluidGridSpacing=24.0|FluidXSize=16|FluidYSize=16|FluidHeightScale=1.0|FluidSpeed=170.0|"
        "FluidTimeScale=1.0|FluidDamping=0.5|FluidNoiseFrequency=20.0|FluidNoiseStrength=(Min=-40.0,Max=40.0)|"
        "UpdateRate=30.0|BaseBVHeight=8.0|UTiles=1.0|VTiles=1.0|FluidColor=(R=64,G=96,B=128,A=255)|"
        "Skins=(Texture'testleve2.RoomStripes')|"
        "bCollideActors=True|bBlockZeroExtentTraces=True|bBlockNonZeroExtentTraces=True";
    // An AI controller that ticks: its sight is paced and its pawn offered to the others.
    const char* const ThinkerProperties = "bIsActive=True";
    // A path node on the floor; the path builder sizes it from its links.
    const char* const PathNodeProperties = "";
    // A lift with two keys, key 1 256 units above key 0 where it stands,
    // already on its way up at one move a second: no script starts it. It
    // is drawn as a box of the crate's mesh.
    const char* const LiftProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|"
        "Physics=8|bInterpolating=True|KeyNum=1|PhysRate=1.0|BasePos=(X=1024.0,Y=512.0,Z=64.0)|"
        "OldPos=(X=1024.0,Y=512.0,Z=64.0)|KeyPos[1]=(X=0.0,Y=0.0,Z=256.0)";
    // Zone sounds: the level's default info, of no table entry and no
    // streamed ambience, and the info of entry 1, whose zone streams
    // ambience 1; neither changes the music.
    const char* const DefaultZoneSoundProperties = "ZISindex=-1|ZIS_N_StrAmb=-1|ZIS_Change_Zik=-2";
    const char* const WindZoneSoundProperties = "ZISindex=1|ZIS_N_StrAmb=1|ZIS_Change_Zik=-2";
    // The music manager, in no zone and streaming nothing yet; its streamed
    // ambience set is made with the map (AddZoneSounds).
    const char* const ZikManagerProperties = "SND_LastZone=-2|SND_StrAmb=-2";
    // A cut-scene already requested when the map loads, as script would ask
    // for it: its hidden viewer travels the two points' straight segment
    // (AddCutScene gives it its actions) and the scene is over after 1 s.
    const char* const CutSceneViewerProperties = "bHidden=True";
    const char* const CutSceneProperties = "bIsRunning=True";
    // The box mesh (CrateMesh.cpp) standing on the floor, and a crate of it
    // dropped 10 units above the floor as a rigid body that comes to rest
    // there; it blocks pawns, which push it (KActor.Bump, ClientScripts.cpp).
    const char* const BoxProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|bBlockKarma=True";
    const char* const CrateProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|bBlockKarma=True|Physics=13|KEnabled=True|"
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bBlockZeroExtentTraces=True|bBlockNonZeroExtentTraces=True";

    // The room's light pulses, redone every frame, and glows with a corona of the stripes.
    const char* const PulseLightProperties =
        "LightType=2|LightPeriod=32|LightBrightness=200.0|LightRadius=16.0|bDynamicLight=True|"
        "bCorona=True|Skins=(Texture'testleve2.RoomStripes')|ScaleStaticBrightness=1.0|MaxCoronaSize=64.0";
    // The brush that holds the door portal's polygon: neither drawn nor colliding.
    const char* const PortalBrushProperties = "bHidden=True|bCollideActors=False|bBlockActors=False";
    // The door in the portal, open and at rest at its second key.
    const char* const DoorProperties = "bHidden=True|KeyNum=1";
    // An occluder west of the door, in front of part of it.
    const char* const AntiPortalProperties = "DrawType=11|bCollideActors=False|bBlockActors=False";
    // The waving flag: drawn with the start map's vertex mesh, turned a
    // quarter so that its cloth faces the player start.
    const char* const FlagProperties =
        "DrawType=2|Mesh=VertMesh'testleve2.FlagMesh'|Rotation=(Pitch=0,Yaw=49152,Roll=0)";

    // A rope of 12 links, 240 long, laid out level along X (pitched a quarter
    // turn, its top end pinned) so that it swings down and hangs from its top;
    // drawn with the room's stripes (a rope without a texture draws nothing).
    const char* const HangingRopeProperties =
        "DrawType=13|Rotation=(Pitch=16384,Yaw=0,Roll=0)|VerletNbSectionV=12|VerletSizeV=240.0|Radius=3|"
        "Texture=Texture'testleve2.RoomStripes'|TextureTileV=1.0|Gravity=(X=0.0,Y=0.0,Z=-980.0)|muc_Iteration=8|mf_Damping=0.98|nbIter=1|hitDamping=1.0|"
        "friction=0.5";
    // A projector over the east floor looking down at a box of the crate's
    // mesh: it reaches both the floor and the box, and stores its clipped
    // projections on them when the level starts.
    const char* const ProjectorProperties =
        "Rotation=(Pitch=-16384,Yaw=0,Roll=0)|DrawScale=1.0|MaxTraceDistance=400|"
        "ProjTexture=Texture'testleve2.RoomStripes'|bProjectOnBSP=True|bClipBSP=True|"
        "bProjectOnStaticMesh=True|bClipStaticMesh=True";
    const char* const ProjectedBoxProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|bStatic=True|bAcceptsProjectors=True|"
        "bCollideActors=True|bBlockKarma=False";

    // A pawn that stands still on the floor and shows the character,
    // animated by its animation sets: the set it names (AnimSetMaleA,
    // Meshes.cpp) is handed to its mesh when the map loads, and its one
    // locomotion set, current, loops that set's Idle while it stands. A
    // walking pawn takes the cylinder of its current set, so the set
    // carries the pawn's own (the actor's default 22 x 22): one of none
    // would shrink it to nothing and sink it to its floor.
    const char* const IdlerProperties =
        "DrawType=2|Mesh=SkeletalMesh'NpcMale.NpcMale'|Physics=1|bPhysicsAnimUpdate=True|m_bUseAnimDrivenPhysic=True|"
        "m_aAnimSetNames=(\"AnimSetMaleA\")|"
        "m_aAnimationSets=((m_aAnimNames=(Idle),m_fCollisionRadius=22.0,m_fCollisionHeight=22.0))|m_iCurrentAnimSet=0|"
        "GroundSpeed=400.0|AccelRate=400.0|bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bCollideWorld=True|"
        "bIgnoreOutOfWorld=True";

    // A sliding door of the crate's box in the west half, shut at key 0 and
    // opening sideways (key 1, 128 units along Y) in half a second, easing
    // in, when triggered: its event is the trigger's on the walker's way.
    // Path building places its two door markers across it, as high above
    // the floor as a scout stands less the door's height: the door's
    // cylinder is its box's (50 x 50), so the markers stand low enough for
    // a pawn on the floor to arrive at them.
    const char* const SlidingDoorProperties =
        "DrawType=8|StaticMesh=StaticMesh'testleve2.CrateBox'|bAutoDoor=True|Physics=8|KeyPairMoveType=1|"
        "MoveTime=0.5|BasePos=(X=-1536.0,Y=-640.0,Z=50.0)|KeyPos[1]=(X=0.0,Y=128.0,Z=0.0)|bCollideActors=True|"
        "bBlockActors=True|CollisionRadius=50.0|CollisionHeight=50.0";
    // Touches are found by the movers' sweeps, which only meet what blocks swept boxes.
    const char* const DoorTriggerProperties = "Event=DoorSliding|bBlockNonZeroExtentTraces=True";

    // The decoration list a volume scatters when play begins: two or three
    // crate boxes (two unless the draw comes out exactly three), turned at
    // random about Z.
    const char* const DecorationListProperties =
        "bHidden=True|Decorations=((StaticMesh=StaticMesh'testleve2.CrateBox',Count=(Min=2.0,Max=3.0),bRandomYaw=1))";
    // The volume itself is neither drawn nor colliding.
    const char* const DecorationVolumeProperties = "bHidden=True|bCollideActors=False|bBlockActors=False";

    // A ribbon trail in front of the player start, of the stripes, fading
    // over ten minutes: AddTrailSections lays its sections out.
    const char* const TrailProperties =
        "DrawType=15|MaxNbrSection=32|TileLenght=64.0|SectionFadeTime=600.0|"
        "CurrentColor=(R=255,G=200,B=64,A=255)|TrailMaterial=Texture'testleve2.RoomStripes'";

    // A pawn that stands still on the floor, a dummy of one body
    // (CombatScripts.cpp), shot at and cut by the player until its health is
    // gone and it falls as a ragdoll. Shots and cuts meet it; walkers pass
    // through it, so that it stops no one on the way to the box ahead.
    const char* const SparringPawnProperties =
        "DrawType=2|Mesh=SkeletalMesh'FPSWeapons.SparringDummy'|Health=100|bCollideActors=True|bBlockActors=False|"
        "bBlockPlayers=False|bProjTarget=True|bCollideWorld=True|bBlockZeroExtentTraces=True|"
        "bBlockNonZeroExtentTraces=False";

    // The east half's zone, where the player starts: lit like the level
    // info, it raises the screen's contrast and tints the screen warm above
    // and cool below. (Its glow and god rays, and the refracting pane, each
    // cost a client frame several times the console's frame on the GPU
    // stand-in, so the start map leaves them out.)
    const char* const ScreenZoneProperties =
        "AmbientBrightness=96|AmbientSaturation=255|bScreenContrast=True|ScreenContrastIntensity=0.4|"
        "ScreenContrastOffset=0.0|bScreenColor=True|ScreenColorUp=(R=150,G=128,B=110,A=255)|"
        "ScreenColorDown=(R=110,G=128,B=150,A=255)";

    // A small pool of the effect materials (MakeEffectMaterials), stood
    // upright to face the player start, that cycles through a combined and
    // a turning surface.
    const char* const SequencePoolProperties =
        "DrawType=12|FluidGridSpacing=20.0|FluidXSize=8|FluidYSize=8|FluidHeightScale=1.0|FluidSpeed=170.0|"
        "FluidTimeScale=1.0|FluidDamping=0.5|FluidNoiseFrequency=20.0|FluidNoiseStrength=(Min=-40.0,Max=40.0)|"
        "UpdateRate=30.0|BaseBVHeight=8.0|UTiles=1.0|VTiles=1.0|FluidColor=(R=255,G=255,B=255,A=255)|"
        "Skins=(MaterialSequence'testleve2.PoolSequence')|Rotation=(Pitch=16384,Yaw=0,Roll=0)";
    // The particle kinds beyond sprites, beams and sparks. Crates half the
    // box's size rising slowly and turning, each the box's mesh replayed
    // under its own transform, drawn with the stripes (the emitter actor's
    // skin); the character, three times its size, floating in a row of
    // three copies of its idle pose (one mesh instance, the emitter
    // actor's); and three sparks thrown
    // up and falling back, each leaving a ribbon that fades towards its tail.
    const char* const MeshEmitterActorProperties =
        "DrawType=10|AutoDestroy=False|Skins=(Texture'testleve2.RoomStripes')";
    const char* const MeshEmitterProperties =
        "MaxParticles=4|InitialParticlesPerSecond=1000.0|ParticlesPerSecond=0.4|LifetimeRange=(Min=10.0,Max=10.0)|CoordinateSystem=1|"
        "StartLocationRange=(Y=(Min=-90.0,Max=90.0))|StartVelocityRange=(Z=(Min=12.0,Max=12.0))|"
        "StartSizeRange=(X=(Min=0.5,Max=0.5),Y=(Min=0.5,Max=0.5),Z=(Min=0.5,Max=0.5))|"
        "SpinParticles=True|SpinsPerSecondRange=(X=(Min=0.25,Max=0.25))|"
        "StaticMesh=StaticMesh'testleve2.CrateBox'";
    const char* const AnimMeshEmitterProperties =
        "MaxParticles=3|InitialParticlesPerSecond=1000.0|ParticlesPerSecond=0.1|LifetimeRange=(Min=100.0,Max=100.0)|CoordinateSystem=1|"
        "StartLocationRange=(Y=(Min=-150.0,Max=150.0))|"
        "StartSizeRange=(X=(Min=3.0,Max=3.0),Y=(Min=3.0,Max=3.0),Z=(Min=3.0,Max=3.0))|"
        "Mesh=SkeletalMesh'NpcMale.NpcMale'|AnimationName=(\"Idle\")|AnimationCount=(2)|UseMeshBlendMode=True";
    const char* const TrailEmitterProperties =
        "MaxParticles=3|InitialParticlesPerSecond=3.0|ParticlesPerSecond=1.5|LifetimeRange=(Min=2.0,Max=2.0)|"
        "StartVelocityRange=(X=(Min=-120.0,Max=-60.0),Y=(Min=-160.0,Max=160.0),Z=(Min=320.0,Max=400.0))|"
        "Acceleration=(Z=-300.0)|StartSizeRange=(X=(Min=12.0,Max=12.0),Y=(Min=12.0,Max=12.0),Z=(Min=12.0,Max=12.0))|"
        "MaxPointsPerTrail=24|DistanceThreshold=12.0|TrailShadeType=3|DrawStyle=3|UseCrossedSheets=True|"
        "Texture=Texture'testleve2.RoomStripes'";

    // The pawn yard (ContentPawnYardMap): the room's west half holds a pawn
    // for each way of moving without a floor to walk on or with one that
    // moves, each kept going by the acceleration it is placed with and
    // driven by a plain AI controller placed after it, and in the east half
    // a car driving its route. Every pawn is 22 x 22 but the percher.
    const char* const YardPawnProperties =
        "bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bCollideWorld=True|bIgnoreOutOfWorld=True|"
        "CollisionRadius=22.0|CollisionHeight=22.0|AccelRate=2048.0|DesiredSpeed=1.0|MaxDesiredSpeed=1.0";
    // A pool of water (a volume of its cylinder, 600 across and 256 deep on
    // the floor; its point checks find it only as it stops swept boxes),
    // and a pawn walking east into it: it swims across, leaves the water on
    // the far side, falls to the floor and walks on. It pushes on gently
    // enough for the water to hold it back: swimming, it slows from the
    // speed it walked in at toward its push over the water's friction.
    const char* const YardWaterProperties =
        "bWaterVolume=True|Priority=3|bCollideActors=True|bBlockNonZeroExtentTraces=True|CollisionRadius=300.0|CollisionHeight=128.0|"
        "FluidFriction=2.4|TerminalVelocity=2000.0";
    const char* const YardSwimmerProperties =
        "Physics=1|WaterSpeed=300.0|GroundSpeed=300.0|Acceleration=(X=300.0,Y=0.0,Z=0.0)";
    // A flier heading west, a little upward, into the west wall, along which it slides.
    const char* const YardFlierProperties = "Physics=4|AirSpeed=400.0|Acceleration=(X=-2000.0,Y=0.0,Z=300.0)";
    // A spider crawling north on the floor into the north wall, up which it climbs.
    const char* const YardSpiderProperties = "Physics=9|GroundSpeed=400.0|Acceleration=(X=0.0,Y=2000.0,Z=0.0)";
    // A hoverer above the floor drifting east, held up by its hover spring.
    const char* const YardHovererProperties = "Physics=15|AirSpeed=300.0|Acceleration=(X=1000.0,Y=0.0,Z=0.0)";
    // A ladder up the west wall (a volume of its cylinder, 240 high from the
    // floor, climbed up Z facing the wall), and a pawn walking west into it:
    // it climbs to the ladder's top at its ladder speed (slower than it
    // walks), steps off walking and falls back.
    const char* const YardLadderProperties =
        "bCollideActors=True|bBlockNonZeroExtentTraces=True|CollisionRadius=80.0|CollisionHeight=120.0|ClimbDir=(X=0.0,Y=0.0,Z=1.0)|"
        "LookDir=(X=-1.0,Y=0.0,Z=0.0)|bNoPhysicalLadder=True|Priority=2";
    const char* const YardClimberProperties =
        "Physics=1|LadderSpeed=150.0|GroundSpeed=200.0|Acceleration=(X=-400.0,Y=0.0,Z=0.0)";
    // A lift of the crate's box (AddPawnYard gives it its mesh) rising 256
    // units in a second, and a pawn dropped onto it that rides it up.
    const char* const YardLiftProperties =
        "DrawType=8|Physics=8|bInterpolating=True|KeyNum=1|PhysRate=1.0|BasePos=(X=-400.0,Y=-1600.0,Z=64.0)|"
        "OldPos=(X=-400.0,Y=-1600.0,Z=64.0)|KeyPos[1]=(X=0.0,Y=0.0,Z=256.0)|bCollideActors=True|bBlockActors=True|"
        "bBlockPlayers=True|CollisionRadius=50.0|CollisionHeight=50.0|Tag=YardLift";
    const char* const YardRiderProperties = "Physics=2|GroundSpeed=300.0";
    // A car (YardScripts.cpp) driving the route its route walker searches
    // to the point tagged YardGoal: a vehicle of the kit's physics mode
    // without a body of the kit, steered by its driving inputs and moved by
    // its script. It starts facing away from the route's first point (-Y,
    // turned a little toward -X, so the point is behind it on its left);
    // it takes a point within 15 of its side for reached; it was last found
    // stuck long before play began (a stuck vehicle steers the other way
    // for a second).
    const char* const YardVehicleProperties =
        "Physics=13|GroundSpeed=900.0|DesiredSpeed=1.0|MaxDesiredSpeed=1.0|bCanWalk=True|"
        "bRotateToDesired=True|Rotation=(Pitch=0,Yaw=47152,Roll=0)|NavigationPointRange=15.0|StuckTime=-10.0";
    const char* const YardCarStartProperties = "bOneWayPath=True|bNoAutoConnect=True|Rotation=(Pitch=0,Yaw=16384,Roll=0)";
    const char* const YardDriverProperties = "bIsActive=True|bCanDoSpecial=True|Event=YardGoal";
    const char* const YardGoalProperties = "Tag=YardGoal";
    // A spline actor of the crate's box (AddPawnYard gives it its mesh and
    // chains the yard's interpolation points for it, in the order placed)
    // that travels the curve through them at a segment a second.
    const char* const YardSplineProperties = "DrawType=8|Physics=7";
    const char* const YardSplinePointProperties = "RateModifier=1.0";
    // The network's special points in the west half, beside what they
    // serve: a ladder point at the foot of the ladder (AddPawnYard gives it
    // its volume), two flying points in the air, a jump pad, and a lift's
    // centre on the lift with an exit beside it, the lift tagged as theirs.
    const char* const YardLiftTagProperties = "LiftTag=YardLift";
    // A second flier beside the first flying point, whose route walker
    // flies it to the second (tagged YardSky).
    const char* const YardSkyFlierProperties =
        "Physics=4|AirSpeed=400.0|bCanFly=True|bRotateToDesired=True|RotationRate=(Pitch=0,Yaw=40000,Roll=0)";
    const char* const YardSkyDriverProperties = "bIsActive=True|Event=YardSky";
    const char* const YardSkyGoalProperties = "Tag=YardSky";
    // Things thrown in the east half: a projectile flying south into the
    // wall, a decoration dropped from high up onto the floor, and a trailer
    // that follows the hoverer (AddPawnYard makes it its owner).
    const char* const YardProjectileProperties =
        "Physics=6|Velocity=(X=0.0,Y=-800.0,Z=0.0)|bCollideWorld=True|CollisionRadius=8.0|CollisionHeight=8.0|"
        "MaxSpeed=800.0";
    const char* const YardDecorationProperties =
        "Physics=2|bCollideWorld=True|CollisionRadius=16.0|CollisionHeight=16.0";
    const char* const YardTrailerProperties = "Physics=10";
    // The yard's crate (YardScripts.cpp) dropped onto the east floor, of the
    // crate's box (AddPawnYard gives it its mesh), that throws itself up.
    const char* const YardCrateProperties =
        "DrawType=8|bBlockKarma=True|Physics=13|KEnabled=True|bCollideActors=True|bBlockActors=True|"
        "bBlockPlayers=True|bBlockZeroExtentTraces=True|bBlockNonZeroExtentTraces=True";
    // A pawn dropped onto the east floor for the scout (YardScripts.cpp) that drives it.
    const char* const YardScoutProperties =
        "Physics=2|GroundSpeed=500.0|DesiredSpeed=1.0|MaxDesiredSpeed=1.0|WalkingPct=0.5|CrouchedPct=0.5|"
        "bCanWalk=True|bCanJump=True|JumpZ=400.0|MaxFallSpeed=1200.0|bRotateToDesired=True|"
        "RotationRate=(Pitch=0,Yaw=40000,Roll=0)";
    // The yard's south-east corner: three seekers (YardScripts.cpp), one on
    // a plain pawn, one on an anim-driven pawn of the character whose one
    // animation set plays Idle for every action and one on a flier, and
    // the pawn east of them that all take for their enemy (a target for shots).
    const char* const YardSeekerProperties =
        "Physics=2|GroundSpeed=300.0|WalkingPct=0.5|CrouchedPct=0.5|bCanWalk=True|MaxFallSpeed=1200.0|"
        "SightRadius=3000.0|PeripheralVision=-1.0|bCanLeanUp=True|LeanUpHeight=30.0|bRotateToDesired=True|"
        "RotationRate=(Pitch=0,Yaw=40000,Roll=0)";
    const char* const YardAnimSeekerProperties =
        "DrawType=2|Mesh=SkeletalMesh'NpcMale.NpcMale'|Physics=1|bPhysicsAnimUpdate=True|m_bUseAnimDrivenPhysic=True|"
        "m_aAnimSetNames=(\"AnimSetMaleA\")|"
        "m_aAnimationSets=((m_aAnimNames=(Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle,Idle),m_fStartDistRange=40.0,"
        "m_fSpeedMove=200.0,m_fMoveCycleDistance=100.0,m_fCollisionRadius=22.0,m_fCollisionHeight=22.0))|"
        "m_iCurrentAnimSet=0|GroundSpeed=200.0|bCanWalk=True|SightRadius=3000.0|PeripheralVision=-1.0|bCanLeanUp=True|"
        "LeanUpHeight=30.0|"
        "bRotateToDesired=True|RotationRate=(Pitch=0,Yaw=40000,Roll=0)";
    const char* const YardFlyingSeekerProperties =
        "Physics=4|AirSpeed=300.0|bCanFly=True|bCanWalk=False|SightRadius=3000.0|PeripheralVision=-1.0|"
        "bRotateToDesired=True|RotationRate=(Pitch=0,Yaw=40000,Roll=0)";
    // A pickup beside the path node the seekers go to, which it registers with.
    const char* const YardPickupProperties = "MaxDesireability=1.0";
    const char* const YardQuarryProperties = "Physics=2|bProjTarget=True|GroundSpeed=300.0";
    // A diver of the character placed in the pool's south side, swimming, whose route walker
    // swims it over the two path points in the water to the shore east of
    // the pool (tagged YardShore).
    const char* const YardDiverProperties =
        "DrawType=2|Mesh=SkeletalMesh'NpcMale.NpcMale'|bPhysicsAnimUpdate=True|Physics=3|bCanSwim=True|bCanWalk=True|"
        "WaterSpeed=250.0|GroundSpeed=300.0|bRotateToDesired=True|RotationRate=(Pitch=0,Yaw=40000,Roll=0)";
    // Two decorations thrown at the east wall: one flying, which stops
    // there, and one falling, which slides down it to the floor.
    const char* const YardFlyingDecorationProperties =
        "Physics=4|Velocity=(X=500.0,Y=0.0,Z=0.0)|RotationRate=(Pitch=0,Yaw=20000,Roll=4000)|bCollideWorld=True|"
        "CollisionRadius=16.0|CollisionHeight=16.0";
    // A decoration sliding south along the floor into the south wall, one
    // dropped above the room's ceiling (outside the world, which takes it
    // away) and a note thrown up like a projectile that gravity pulls down.
    const char* const YardSlidingDecorationProperties =
        "Physics=1|Velocity=(X=0.0,Y=-400.0,Z=0.0)|bCollideWorld=True|CollisionRadius=16.0|CollisionHeight=16.0";
    const char* const YardLostDecorationProperties =
        "Physics=2|bCollideWorld=True|CollisionRadius=16.0|CollisionHeight=16.0";
    const char* const YardLobbedNoteProperties =
        "Physics=6|Velocity=(X=0.0,Y=300.0,Z=300.0)|Acceleration=(X=0.0,Y=0.0,Z=-600.0)|bCollideWorld=True|"
        "CollisionRadius=8.0|CollisionHeight=8.0";
    // A pawn of the character walking into the yard's south-east corner,
    // placed after the network's other kinds of point in that corner: one
    // for hovering vehicles on the seekers' way (which no walker can reach),
    // a jump's destination, a teleporter leading nowhere and a road point.
    const char* const YardCornerWalkerProperties =
        "DrawType=2|Mesh=SkeletalMesh'NpcMale.NpcMale'|bPhysicsAnimUpdate=True|Physics=1|GroundSpeed=300.0|"
        "Acceleration=(X=1000.0,Y=-1000.0,Z=0.0)";
    const char* const YardThrownDecorationProperties =
        "Physics=2|Velocity=(X=800.0,Y=0.0,Z=0.0)|bCollideWorld=True|CollisionRadius=16.0|CollisionHeight=16.0";
    const char* const YardDiverMindProperties = "bIsActive=True|Event=YardShore";
    const char* const YardShoreProperties = "Tag=YardShore|bMustBeReachable=True";
    // A second ladder up the west wall, narrow (60 across, 320 high from the
    // floor), with a ladder point at its foot and one near its top (tagged
    // YardLadderTop), a path node on the floor east of it, and a pawn whose
    // route walker walks to the foot and climbs to the top point.
    const char* const YardRouteLadderProperties =
        "bCollideActors=True|bBlockNonZeroExtentTraces=True|CollisionRadius=30.0|CollisionHeight=160.0|"
        "ClimbDir=(X=0.0,Y=0.0,Z=1.0)|LookDir=(X=-1.0,Y=0.0,Z=0.0)|bNoPhysicalLadder=True|Priority=2";
    // The foot's point reaches up to where a pawn walking in stands (the path
    // builder's scout tries the walk to it crouched, its goal raised to where
    // it stands upright).
    const char* const YardLadderFootProperties = "CollisionHeight=80.0";
    const char* const YardLadderTopProperties = "Tag=YardLadderTop";
    const char* const YardLadderWalkerProperties =
        "Physics=1|GroundSpeed=300.0|LadderSpeed=150.0|bCanWalk=True|bCanClimbLadders=True|bRotateToDesired=True|"
        "RotationRate=(Pitch=0,Yaw=40000,Roll=0)";
    const char* const YardLadderMindProperties = "bIsActive=True|Event=YardLadderTop";
    // A spot the ladder walker fears (AddPawnYard makes it its first), of
    // radius 100 and 100 high, whose middle stands 60 ahead of it on its
    // way west: the walker, inside it as play begins, steers aside from it.
    const char* const YardFearSpotProperties = "bCollideActors=False|CollisionRadius=100.0|CollisionHeight=100.0";
    // Hearing across the yard's two zones (AddYardHearing gives each half its
    // zone of the hearing tables, joined through the gate): each zone's info,
    // the gate, a drummer (YardScripts.cpp) in the east half, and three
    // listeners that hear by their zones alone: one beside the drummer that
    // hears its own zone, one west of it that hears its own zone, and one
    // west of it that hears the zone next to its own through the gate.
    const char* const YardZoneProperties = "AIActivationDistance=1";
    const char* const YardGateProperties = "bClosed=True|DrawType=0|bCollideActors=False|bBlockActors=False";
    const char* const YardDrummerProperties = "Physics=1";
    const char* const YardSameZoneListenerProperties =
        "Physics=1|HearingThreshold=800.0|bSameZoneHearing=True|bAdjacentZoneHearing=False|bLOSHearing=False";
    const char* const YardNextZoneListenerProperties =
        "Physics=1|HearingThreshold=800.0|bSameZoneHearing=False|bAdjacentZoneHearing=True|bLOSHearing=False";
    // The watcher (YardScripts.cpp): its pawn looks east through a cone of
    // some 45 degrees each way, a pawn 400 units east of it inside the
    // cone, one 300 units north of it outside.
    const char* const YardWatcherPawnProperties = "Physics=2|SightRadius=3000.0|PeripheralVision=0.7";
    const char* const YardWatchAheadProperties = "Physics=2|Tag=WatchAhead";
    const char* const YardWatchBesideProperties = "Physics=2|Tag=WatchBeside";
    // The percher: a pawn wider than it is high (30 across each way, as
    // AddPawnYard leaves it, and 22 high) dropped onto a decoration 20 across
    // and 20 high standing on the floor, on whose top it comes to rest.
    const char* const YardPerchProperties =
        "Physics=2|bCollideActors=True|bBlockActors=True|bBlockPlayers=True|bBlockNonZeroExtentTraces=True|"
        "bCollideWorld=True|CollisionRadius=20.0|CollisionHeight=20.0";
    const char* const YardPercherProperties = "Physics=2|Tag=YardPercher";
    const char* const YardPercherShape = "CollisionRadius=30.0";
    // A pawn walking west into the west wall, and a pawn standing in its
    // way (a pawn, as the map's placed things are kept for good) that
    // blocks it until its life of a second ends: once it is gone, the
    // walker goes on through its place to the wall.
    const char* const YardWallWalkerProperties = "Physics=1|GroundSpeed=300.0|Acceleration=(X=-300.0,Y=0.0,Z=0.0)";
    const char* const YardBriefBlockProperties = "Physics=0|bStasis=False|LifeSpan=1.0";
    // A fountain of the stripes spawning 50 particles a second that live
    // 0.4 s each and die then: its rate times their life alive at any time
    // once it runs, less the frame a particle ages as it is born.
    const char* const YardCountedSparksProperties =
        "MaxParticles=40|InitialParticlesPerSecond=50.0|ParticlesPerSecond=50.0|LifetimeRange=(Min=0.4,Max=0.4)|"
        "RespawnDeadParticles=False|StartVelocityRange=(Z=(Min=40.0,Max=40.0))|"
        "StartSizeRange=(X=(Min=8.0,Max=8.0),Y=(Min=8.0,Max=8.0),Z=(Min=8.0,Max=8.0))|Texture=Texture'testleve2.RoomStripes'";

    // After the level info, in this order. The player start looks along +X,
    // and what the level shows stands ahead of it, so that its first view
    // holds one of each kind: on the left the emitters, the rope, the rigid
    // crate and the flag; ahead the trail and the box; on the right the
    // pawns, the projector over its box, the pool and the lift.
    const FMapActor MapActors[] =
    {
        { "Entry",     "PlayerStart",  0.0f,    0.0f,    64.0f,  "" },
        { "testleve2", "PlayerStart",  0.0f,    0.0f,    64.0f,  "" },
        { "testleve2", "Light",        400.0f,  0.0f,    200.0f, PulseLightProperties },
        { "testleve2", "Note",         -128.0f, 128.0f,  32.0f,  "" },
        { "testleve2", "Trigger",      512.0f,  0.0f,    40.0f,  "" },
        { "testleve2", "Decoration",   0.0f,    1072.0f, 0.0f,   FloorProperties },
        { "testleve2", "Pawn",         0.0f,    1024.0f, 40.0f,  WalkerProperties },
        { "testleve2", ContentRouteWalkerClass, 0.0f, 1024.0f, 40.0f, WalkerMindProperties },
        { "testleve2", "Pawn",         900.0f,  560.0f,  238.0f, FallerProperties },
        { "testleve2", "AIController", 900.0f,  560.0f,  238.0f, ThinkerProperties },
        { "testleve2", "Emitter",      420.0f,  -200.0f, 32.0f,  EmitterProperties },
        { "testleve2", "PathNode",     512.0f,  -512.0f, 40.0f,  PathNodeProperties },
        { "testleve2", "PathNode",     768.0f,  -512.0f, 40.0f,  PathNodeProperties },
        { "testleve2", "PathNode",     768.0f,  -768.0f, 40.0f,  PathNodeProperties },
        { "testleve2", "Emitter",      512.0f,  -256.0f, 64.0f,  EmitterProperties, &UBeamEmitter::StaticClass,
          BeamEmitterProperties },
        { "testleve2", "Emitter",      768.0f,  -256.0f, 64.0f,  EmitterProperties, &USparkEmitter::StaticClass,
          SparkEmitterProperties },
        { "testleve2", "FluidSurfaceInfo", -768.0f, -512.0f, 64.0f, FluidSurfaceProperties },
        { "testleve2", "Mover",        1024.0f, 512.0f,  64.0f,  LiftProperties },
        { "testleve2", "ZoneSoundInfo", 0.0f,   0.0f,    512.0f, DefaultZoneSoundProperties },
        { "testleve2", "ZoneSoundInfo", -1024.0f, 0.0f,  512.0f, WindZoneSoundProperties },
        { "testleve2", "ZikManager",   0.0f,    0.0f,    512.0f, ZikManagerProperties },
        { "testleve2", "InterpolationPoint", -512.0f, -1024.0f, 256.0f, "" },
        { "testleve2", "InterpolationPoint", 512.0f, -1024.0f, 256.0f, "" },
        { "testleve2", "MatDemoActor", -512.0f, -1024.0f, 256.0f, CutSceneViewerProperties },
        { "testleve2", "SceneManager", 0.0f,    -1024.0f, 512.0f, CutSceneProperties },
        { "testleve2", "StaticMeshActor", -1536.0f, -1536.0f, 50.0f, BoxProperties },
        // The crate beside the player's way ahead, on its right (its side 13
        // units off the player's): the player strafing into it pushes it.
        { "testleve2", "KActor",       100.0f,  85.0f,   60.0f,  CrateProperties },
        { "testleve2", "Brush",        0.0f,    0.0f,    0.0f,   PortalBrushProperties },
        { "testleve2", "Mover",        0.0f,    -1024.0f, 64.0f, DoorProperties },
        { "testleve2", "AntiPortalActor", -256.0f, 0.0f, 256.0f, AntiPortalProperties },
        // The soft-body rope, hanging from its top in the east half.
        { "testleve2", "VerletRope",   900.0f,  -250.0f, 400.0f, HangingRopeProperties },
        // A projector and the box it reaches, on the east floor.
        { "testleve2", "Projector",    1000.0f, 200.0f,  300.0f, ProjectorProperties },
        { "testleve2", "StaticMeshActor", 1000.0f, 200.0f, 50.0f, ProjectedBoxProperties },
        // A flag on its vertex mesh, looping its two frames once play begins (FlagMesh.cpp).
        { "testleve2", ContentFlagClass, 800.0f, -40.0f, 0.0f, FlagProperties },
        // The idle pawn that plays the character's animation set.
        { "testleve2", "Pawn",         760.0f,  60.0f,   22.2f,  IdlerProperties },
        // The front end's map, under its menus, and the tutorial level a new game starts on.
        { "MenuOut",     "PlayerStart", 0.0f,   0.0f,    64.0f,  "" },
        { "K00TutoLook", "PlayerStart", 0.0f,   0.0f,    64.0f,  "" },
        // A volume in the west half and the decoration list it scatters (AddDecorationVolume).
        { "testleve2", "DecorationList", -1536.0f, 768.0f, 256.0f, DecorationListProperties },
        { "testleve2", "Volume",       -1536.0f, 768.0f, 128.0f, DecorationVolumeProperties },
        // A terrain actor shell: its stored form is empty and its checks answer no hit.
        { "testleve2", "TerrainInfo",  0.0f,    0.0f,    0.0f,   "" },
        // The sliding door, the trigger on the walker's way that opens it, and
        // a patrol point beside the door.
        { "testleve2", "DoorSliding",  -1536.0f, -640.0f, 50.0f, SlidingDoorProperties },
        { "testleve2", "Trigger",      192.0f,  1024.0f, 40.0f,  DoorTriggerProperties },
        { "testleve2", "PatrolPoint",  -1280.0f, -640.0f, 40.0f, "" },
        // A ribbon trail ahead of the player start, and a pool beyond it to the right.
        { "testleve2", "Trail",        384.0f,  0.0f,    96.0f,  TrailProperties },
        { "testleve2", "FluidSurfaceInfo", 640.0f, 320.0f, 24.0f, FluidSurfaceProperties },
        // A box straight ahead of the player start, on the room's floor: the
        // player walking forward stops at its triangles.
        { "testleve2", "StaticMeshActor", 1200.0f, 0.0f, 50.0f, BoxProperties },
        // The AI's way west to its goal through the sliding door: path nodes
        // from the walker's floor to the door's north side, and the goal on
        // its south side, far enough from the north node that the only paths
        // between the two sides run through the door's markers.
        { "testleve2", "PathNode",     -400.0f, 800.0f,  40.0f,  PathNodeProperties },
        { "testleve2", "PathNode",     -900.0f, 250.0f,  40.0f,  PathNodeProperties },
        { "testleve2", "PathNode",     -1250.0f, -450.0f, 40.0f, PathNodeProperties },
        { "testleve2", "PathNode",     -1536.0f, -1400.0f, 40.0f, AIGoalProperties },
        // A second rigid crate ahead on the left, dropped 150 units above the
        // floor, that comes to rest in view (the pushed one slides away).
        { "testleve2", "KActor",       1100.0f, -250.0f, 200.0f, CrateProperties },
        // The particle kinds beyond sprites, beams and sparks, ahead of the
        // player start on either side of its way: mesh, animated-mesh and
        // trail particles; and an upright pane of the effect materials, a
        // sequence high on the left.
        { "testleve2", "Emitter",      700.0f,  220.0f,  120.0f, MeshEmitterActorProperties, &UMeshEmitter::StaticClass,
          MeshEmitterProperties },
        { "testleve2", "Emitter",      950.0f,  60.0f,   180.0f, EmitterProperties, &UAnimMeshEmitter::StaticClass,
          AnimMeshEmitterProperties },
        { "testleve2", "Emitter",      600.0f,  320.0f,  40.0f,  EmitterProperties, &UTrailEmitter::StaticClass,
          TrailEmitterProperties },
        { "testleve2", "FluidSurfaceInfo", 900.0f, -250.0f, 380.0f, SequencePoolProperties },
        // The zone info of the room's east half (AddScreenZone).
        { "testleve2", ContentScreenZoneClass, 1024.0f, 0.0f, 900.0f, ScreenZoneProperties },
        // The player's sparring partner: a pawn of the character standing
        // still straight ahead of the player start, under the crosshair,
        // soon within the sword's reach of the player walking towards it, and
        // its active controller, so that the crosshair locks onto it.
        { "testleve2", "Pawn",         400.0f,  0.0f,    22.0f,  SparringPawnProperties },
        { "testleve2", "AIController", 400.0f,  0.0f,    22.0f,  ThinkerProperties },
        // The split-screen map: the room with a player start in each corner
        // of its floor, one for each of up to four players. The third
        // player looks along the west half at the first, 2048 away (as
        // team mates he sees the first's beacon; the other half's actors do
        // not show from the west half).
        { "M02Multi",  "PlayerStart",  -1024.0f, -1024.0f, 64.0f, "" },
        { "M02Multi",  "PlayerStart",  1024.0f,  1024.0f,  64.0f, "" },
        { "M02Multi",  "PlayerStart",  -1024.0f, 1024.0f,  64.0f, "Rotation=(Pitch=0,Yaw=49152,Roll=0)" },
        { "M02Multi",  "PlayerStart",  1024.0f,  -1024.0f, 64.0f, "" },
        // A steam vent on the player's left at the start, unseen, that
        // scalds the player's pawn now and then (HudScripts.cpp).
        { "testleve2", ContentHazardClass, 0.0f, -400.0f, 40.0f, "" },
        // The pawn yard: its player start, then each moving pawn and its mind.
        { ContentPawnYardMap, "PlayerStart", 0.0f, 0.0f, 64.0f, "" },
        { ContentPawnYardMap, "PhysicsVolume", -1200.0f, -1200.0f, 128.0f, YardWaterProperties },
        { ContentPawnYardMap, "Pawn", -1700.0f, -1200.0f, 22.2f, YardSwimmerProperties },
        { ContentPawnYardMap, "AIController", -1700.0f, -1200.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", -1700.0f, 1200.0f, 400.0f, YardFlierProperties },
        { ContentPawnYardMap, "AIController", -1700.0f, 1200.0f, 400.0f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", -1200.0f, 1700.0f, 22.2f, YardSpiderProperties },
        { ContentPawnYardMap, "AIController", -1200.0f, 1700.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", -600.0f, 1200.0f, 120.0f, YardHovererProperties },
        { ContentPawnYardMap, "AIController", -600.0f, 1200.0f, 120.0f, ThinkerProperties },
        { ContentPawnYardMap, "LadderVolume", -1900.0f, 0.0f, 120.0f, YardLadderProperties },
        { ContentPawnYardMap, "Pawn", -1650.0f, 0.0f, 22.2f, YardClimberProperties },
        { ContentPawnYardMap, "AIController", -1650.0f, 0.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Mover", -400.0f, -1600.0f, 64.0f, YardLiftProperties },
        { ContentPawnYardMap, "Pawn", -400.0f, -1600.0f, 150.0f, YardRiderProperties },
        { ContentPawnYardMap, "AIController", -400.0f, -1600.0f, 150.0f, ThinkerProperties },
        { ContentPawnYardMap, ContentYardCarClass, 600.0f, -1200.0f, 22.2f, YardVehicleProperties },
        { ContentPawnYardMap, ContentRouteWalkerClass, 600.0f, -1200.0f, 22.2f, YardDriverProperties },
        { ContentPawnYardMap, "PathNode", 600.0f, -700.0f, 40.0f, PathNodeProperties },
        { ContentPawnYardMap, "PathNode", 900.0f, 0.0f, 40.0f, PathNodeProperties },
        { ContentPawnYardMap, "PathNode", 600.0f, 700.0f, 40.0f, YardGoalProperties },
        // A point 50 behind the car, its route's start: the car stands on
        // that start's way to the next point, within its reach (the path's
        // radius and the car's point range, 50) of it, so its route drops
        // the start and its first point stays (600, -700). Its one path
        // leads ahead (+Y) to that point, and no other point links to it:
        // the yard's other routes stay as they were.
        { ContentPawnYardMap, "PathNode", 600.0f, -1250.0f, 40.0f, YardCarStartProperties },
        { ContentPawnYardMap, "Pawn", 1200.0f, -900.0f, 60.0f, YardScoutProperties },
        { ContentPawnYardMap, ContentYardScoutClass, 1200.0f, -900.0f, 60.0f, ThinkerProperties },
        { ContentPawnYardMap, ContentYardCrateClass, 1500.0f, 1500.0f, 100.0f, YardCrateProperties },
        { ContentPawnYardMap, "InterpolationPoint", 1700.0f, -1600.0f, 300.0f, YardSplinePointProperties },
        { ContentPawnYardMap, "InterpolationPoint", 1700.0f, -1000.0f, 300.0f, YardSplinePointProperties },
        { ContentPawnYardMap, "InterpolationPoint", 1300.0f, -500.0f, 400.0f, YardSplinePointProperties },
        { ContentPawnYardMap, "InterpolationPoint", 1700.0f, 0.0f, 300.0f, YardSplinePointProperties },
        { ContentPawnYardMap, "InterpolationPoint", 1700.0f, 600.0f, 300.0f, YardSplinePointProperties },
        { ContentPawnYardMap, "KSplineActor", 1700.0f, -1600.0f, 300.0f, YardSplineProperties },
        { ContentPawnYardMap, "Ladder", -1900.0f, 0.0f, 40.0f, "" },
        { ContentPawnYardMap, "FlyingPathNode", -1200.0f, 600.0f, 500.0f, "" },
        { ContentPawnYardMap, "FlyingPathNode", -800.0f, 600.0f, 500.0f, YardSkyGoalProperties },
        { ContentPawnYardMap, "JumpPad", -600.0f, -800.0f, 40.0f, "" },
        { ContentPawnYardMap, "LiftCenter", -400.0f, -1600.0f, 140.0f, YardLiftTagProperties },
        { ContentPawnYardMap, "LiftExit", -250.0f, -1600.0f, 40.0f, YardLiftTagProperties },
        { ContentPawnYardMap, "Projectile", 1800.0f, -200.0f, 200.0f, YardProjectileProperties },
        { ContentPawnYardMap, "Decoration", 1800.0f, 400.0f, 700.0f, YardDecorationProperties },
        { ContentPawnYardMap, "Note", -600.0f, 1200.0f, 160.0f, YardTrailerProperties },
        { ContentPawnYardMap, "Pawn", -1250.0f, 600.0f, 500.0f, YardSkyFlierProperties },
        { ContentPawnYardMap, ContentRouteWalkerClass, -1250.0f, 600.0f, 500.0f, YardSkyDriverProperties },
        { ContentPawnYardMap, "Pawn", 300.0f, -1700.0f, 60.0f, YardSeekerProperties },
        { ContentPawnYardMap, ContentYardSeekerClass, 300.0f, -1700.0f, 60.0f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", 300.0f, -1880.0f, 22.2f, YardAnimSeekerProperties },
        { ContentPawnYardMap, ContentYardSeekerClass, 300.0f, -1880.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", 300.0f, -1450.0f, 300.0f, YardFlyingSeekerProperties },
        { ContentPawnYardMap, ContentYardSeekerClass, 300.0f, -1450.0f, 300.0f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", 1000.0f, -1750.0f, 60.0f, YardQuarryProperties },
        { ContentPawnYardMap, "AIController", 1000.0f, -1750.0f, 60.0f, ThinkerProperties },
        { ContentPawnYardMap, "PathNode", -1300.0f, -1400.0f, 60.0f, PathNodeProperties },
        { ContentPawnYardMap, "PathNode", -1050.0f, -1400.0f, 60.0f, PathNodeProperties },
        { ContentPawnYardMap, "PathNode", -700.0f, -1400.0f, 40.0f, YardShoreProperties },
        { ContentPawnYardMap, "Pawn", -1420.0f, -1300.0f, 60.0f, YardDiverProperties },
        { ContentPawnYardMap, ContentRouteWalkerClass, -1420.0f, -1300.0f, 60.0f, YardDiverMindProperties },
        { ContentPawnYardMap, "Decoration", 1850.0f, -500.0f, 500.0f, YardFlyingDecorationProperties },
        { ContentPawnYardMap, "Decoration", 1850.0f, 1000.0f, 500.0f, YardThrownDecorationProperties },
        { ContentPawnYardMap, "Decoration", 1500.0f, -1800.0f, 16.5f, YardSlidingDecorationProperties },
        { ContentPawnYardMap, "Decoration", 1000.0f, 1000.0f, 1200.0f, YardLostDecorationProperties },
        { ContentPawnYardMap, "Note", 1300.0f, 200.0f, 100.0f, YardLobbedNoteProperties },
        // The yard's network links: the LAN server browser (which makes a
        // game's TCP and UDP links as play begins) and the master-server
        // uplink (NetLinkScripts.cpp).
        { ContentPawnYardMap, ContentYardBrowserClass, 200.0f, 1800.0f, 100.0f, "" },
        { ContentPawnYardMap, ContentYardUplinkClass, 300.0f, 1800.0f, 100.0f, "" },
        { ContentPawnYardMap, ContentYardPickupClass, 700.0f, -800.0f, 30.0f, YardPickupProperties },
        { ContentPawnYardMap, "HoverPathNode", 450.0f, -1300.0f, 40.0f, "" },
        { ContentPawnYardMap, "JumpDest", 1400.0f, -1300.0f, 40.0f, "" },
        { ContentPawnYardMap, "Teleporter", 1400.0f, -1600.0f, 40.0f, "" },
        { ContentPawnYardMap, "RoadPathNode", 1150.0f, -1450.0f, 40.0f, "" },
        { ContentPawnYardMap, "Pawn", 1850.0f, -1850.0f, 22.2f, YardCornerWalkerProperties },
        { ContentPawnYardMap, "AIController", 1850.0f, -1850.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "LadderVolume", -1900.0f, -600.0f, 160.0f, YardRouteLadderProperties },
        { ContentPawnYardMap, "PathNode", -1600.0f, -600.0f, 40.0f, PathNodeProperties },
        { ContentPawnYardMap, "AutoLadder", -1900.0f, -600.0f, 40.0f, YardLadderFootProperties },
        { ContentPawnYardMap, "AutoLadder", -1900.0f, -600.0f, 260.0f, YardLadderTopProperties },
        { ContentPawnYardMap, "Pawn", -1400.0f, -600.0f, 22.2f, YardLadderWalkerProperties },
        { ContentPawnYardMap, ContentRouteWalkerClass, -1400.0f, -600.0f, 22.2f, YardLadderMindProperties },
        { ContentPawnYardMap, "AvoidMarker", -1460.0f, -600.0f, 22.2f, YardFearSpotProperties },
        { ContentPawnYardMap, "ZoneIAInfo", -1000.0f, 1800.0f, 900.0f, YardZoneProperties },
        { ContentPawnYardMap, "ZoneIAInfo", 1000.0f, 1800.0f, 900.0f, YardZoneProperties },
        { ContentPawnYardMap, ContentYardGateClass, 0.0f, 1800.0f, 64.0f, YardGateProperties },
        { ContentPawnYardMap, ContentYardDrummerClass, 400.0f, 1500.0f, 22.2f, YardDrummerProperties },
        { ContentPawnYardMap, "AIController", 400.0f, 1500.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", 700.0f, 1500.0f, 22.2f, YardSameZoneListenerProperties },
        { ContentPawnYardMap, ContentYardListenerClass, 700.0f, 1500.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", -300.0f, 1350.0f, 22.2f, YardSameZoneListenerProperties },
        { ContentPawnYardMap, ContentYardListenerClass, -300.0f, 1350.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", -300.0f, 1500.0f, 22.2f, YardNextZoneListenerProperties },
        { ContentPawnYardMap, ContentYardListenerClass, -300.0f, 1500.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", -300.0f, -400.0f, 60.0f, YardWatcherPawnProperties },
        { ContentPawnYardMap, ContentYardWatcherClass, -300.0f, -400.0f, 60.0f, ThinkerProperties },
        // The abacus (AbacusScripts.cpp), unseen in a corner of the yard.
        { ContentPawnYardMap, ContentYardAbacusClass, -1900.0f, 1900.0f, 40.0f, "" },
        { ContentPawnYardMap, "Pawn", 100.0f, -400.0f, 60.0f, YardWatchAheadProperties },
        { ContentPawnYardMap, "Pawn", -300.0f, -100.0f, 60.0f, YardWatchBesideProperties },
        { ContentPawnYardMap, "Decoration", -700.0f, -300.0f, 20.5f, YardPerchProperties },
        { ContentPawnYardMap, "Pawn", -700.0f, -300.0f, 120.0f, YardPercherProperties },
        { ContentPawnYardMap, "Pawn", -1500.0f, 300.0f, 22.2f, YardWallWalkerProperties },
        { ContentPawnYardMap, "AIController", -1500.0f, 300.0f, 22.2f, ThinkerProperties },
        { ContentPawnYardMap, "Pawn", -1700.0f, 300.0f, 22.2f, YardBriefBlockProperties },
        { ContentPawnYardMap, "Emitter", -100.0f, 400.0f, 40.0f, EmitterProperties, &USpriteEmitter::StaticClass,
          YardCountedSparksProperties },
        // The physics yard: its player start, looking along +X at its soft
        // bodies, crates and dummy (AddPhysicsYard places them).
        { ContentPhysicsYardMap, "PlayerStart", 0.0f, 0.0f, 64.0f, "" },
        // The split-screen match's killer-mode HUD driver (KillerHudScripts.cpp), unseen.
        { ContentMultiplayerMap, ContentKillerHudClass, 0.0f, 0.0f, 40.0f, "" },
        // The animation stage (AnimStage.cpp places its dancers): its player
        // start looking along +X at them, a light over them, and a scene of
        // two seconds whose viewer moves along the stage.
        { ContentAnimStageMap, "PlayerStart", 0.0f, 0.0f, 64.0f, "" },
        { ContentAnimStageMap, "Light", 200.0f, 0.0f, 300.0f, "LightBrightness=255.0|LightRadius=32.0" },
        { ContentAnimStageMap, "InterpolationPoint", 200.0f, -400.0f, 120.0f, "" },
        { ContentAnimStageMap, "InterpolationPoint", 200.0f, 0.0f, 120.0f, "" },
        { ContentAnimStageMap, "InterpolationPoint", 200.0f, 400.0f, 120.0f, "" },
        { ContentAnimStageMap, "MatDemoActor", 200.0f, -400.0f, 120.0f, CutSceneViewerProperties },
        { ContentAnimStageMap, "SceneManager", 200.0f, 0.0f, 400.0f, CutSceneProperties },
    };

    // The levels played with the single-player game, in the room.
    UBOOL IsPlayedLevel(const char* Name)
    {
        return appStricmp(Name, "testleve2") == 0 || IsChapterMap(Name) ||
               appStricmp(Name, ContentMultiplayerMap) == 0 || appStricmp(Name, ContentPawnYardMap) == 0 ||
               appStricmp(Name, ContentPhysicsYardMap) == 0 || appStricmp(Name, ContentAnimStageMap) == 0;
    }

    /*-------------------------------------------------------------------------
        The start map's room: a floor at Z 0, a ceiling at Z 1024 and four
        walls around [-2048, 2048] in X and Y, cut at X = 0 into two zones
        (1 west, 2 east; zone 0 is the solid outside). Node 0 splits; each
        half is a chain of its floor, its ceiling and its three walls, each
        node's back the outside and the last one's front the half's leaf.
        All polygons share one material and no fog, so they make one render
        section. Each node names the hull of the solid behind it.
    -------------------------------------------------------------------------*/
    const FLOAT RoomHalf = 2048.0f, RoomHeight = 1024.0f;

    // A surface lying on a plane of normal N, its texture running along U
    // and V (a texture every 256 units); returns its index.
    INT AddRoomSurface(UModel* Model, const FVector& N, const FVector& U = FVector(1.0f, 0.0f, 0.0f),
                       const FVector& V = FVector(0.0f, 1.0f, 0.0f))
    {
        FBspSurf Surf;
        Surf.pBase = Model->Points.AddItem(FVector(0.0f, 0.0f, 0.0f));
        Surf.vNormal = Model->Vectors.AddItem(N);
        Surf.vTextureU = Model->Vectors.AddItem(U * (1.0f / 256.0f));
        Surf.vTextureV = Model->Vectors.AddItem(V * (1.0f / 256.0f));
        Surf.Plane = FPlane(N.X, N.Y, N.Z, 0.0f);
        Surf.LightMapScale = 32.0f;
        return Model->Surfs.AddItem(Surf);
    }

    // A node on Plane with the rectangle of two opposite corners A and B as
    // its polygon, wound to face along the plane's normal (the side drawn).
    FBspNode RoomNode(UModel* Model, const FPlane& Plane, INT iSurf, const FVector& A, const FVector& B)
    {
        FBspNode Node;
        Node.Plane = Plane;
        Node.iSurf = iSurf;
        Node.iVertPool = Model->Verts.Num();
        // The rectangle's two other corners: A's and B's coordinates
        // swapped along the first axis in which they differ.
        const INT Axis = A.X != B.X ? 0 : 1;
        FVector C = A, D = B;
        (Axis == 0 ? C.X : C.Y) = Axis == 0 ? B.X : B.Y;
        (Axis == 0 ? D.X : D.Y) = Axis == 0 ? A.X : A.Y;
        FVector Corners[] = { A, C, B, D };
        if ((((Corners[1] - Corners[0]) ^ (Corners[2] - Corners[1])) | FVector(Plane.X, Plane.Y, Plane.Z)) < 0.0f)
            Exchange(Corners[1], Corners[3]);
        for (const FVector& Corner : Corners)
            Model->Verts.AddItem(FVert{ Model->Points.AddItem(Corner), 0 });
        Node.NumVertices = ARRAY_COUNT(Corners);
        Node.ExclusiveSphereBound = FSphere(Corners, ARRAY_COUNT(Corners));
        return Node;
    }

    void Link(FBspNode& Node, INT iBack, INT iFront, INT LeafBack, INT LeafFront, BYTE ZoneBack, BYTE ZoneFront)
    {
        Node.iBack = iBack;
        Node.iFront = iFront;
        Node.iLeaf[0] = LeafBack;
        Node.iLeaf[1] = LeafFront;
        Node.iZone[0] = ZoneBack;
        Node.iZone[1] = ZoneFront;
        Node.ZoneMask = ((QWORD)1 << ZoneBack) | ((QWORD)1 << ZoneFront);
    }

    // The hull of the solid behind node iNode, bounded by [Min, Max]: its one
    // plane, the list's end, then the box as six floats. Returns its start.
    INT AddRoomHull(UModel* Model, INT iNode, const FVector& Min, const FVector& Max)
    {
        const INT Start = Model->LeafHulls.AddItem(iNode);
        Model->LeafHulls.AddItem(INDEX_NONE);
        for (const FLOAT Bound : { Min.X, Min.Y, Min.Z, Max.X, Max.Y, Max.Z })
        {
            INT Bits;
            appMemcpy(&Bits, &Bound, sizeof(Bits));
            Model->LeafHulls.AddItem(Bits);
        }
        return Start;
    }

    UModel* BuildRoom(UPackage* Package)
    {
        UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        if (!Model)
            return nullptr;
        const FVector X(1.0f, 0.0f, 0.0f), Y(0.0f, 1.0f, 0.0f), Z(0.0f, 0.0f, 1.0f);
        const INT Floor = AddRoomSurface(Model, Z);
        const INT Ceiling = AddRoomSurface(Model, -Z);
        const INT WestWall = AddRoomSurface(Model, X, Y, Z), EastWall = AddRoomSurface(Model, -X, Y, Z);
        const INT SouthWall = AddRoomSurface(Model, Y, X, Z), NorthWall = AddRoomSurface(Model, -Y, X, Z);
        UMaterial* const Surface = MakeRoomMaterial(Package);
        if (!Surface)
            return nullptr;
        for (const INT iSurf : { Floor, Ceiling, WestWall, EastWall, SouthWall, NorthWall })
            Model->Surfs(iSurf).Material = Surface;
        FBspNode Split;
        Split.Plane = FPlane(1.0f, 0.0f, 0.0f, 0.0f);
        Split.iSurf = INDEX_NONE;           // a pure splitter lies on no surface
        Split.ExclusiveSphereBound = FSphere(FVector(0.0f, 0.0f, 0.0f), 0.0f);
        Link(Split, 1, 2, INDEX_NONE, INDEX_NONE, 1, 2);
        Model->Nodes.AddItem(Split);
        // Each face is a slab of solid 256 thick behind it, for boxes to rest against.
        const FLOAT Slab = 256.0f, H = RoomHalf, T = RoomHeight;
        struct FFace
        {
            FPlane  Plane;
            INT     iSurf;
            FVector A, B;               // opposite corners of its polygon
            FVector SolidMin, SolidMax; // the slab behind it
        };
        // West half (X below 0), then east half.
        for (INT Half = 0; Half < 2; Half++)
        {
            const FLOAT X0 = Half ? 0.0f : -H, X1 = Half ? H : 0.0f;
            const FFace Faces[] = {
                { FPlane(0.0f, 0.0f, 1.0f, 0.0f), Floor, FVector(X0, -H, 0.0f), FVector(X1, H, 0.0f),
                  FVector(X0, -H, -Slab), FVector(X1, H, 0.0f) },
                { FPlane(0.0f, 0.0f, -1.0f, -T), Ceiling, FVector(X0, -H, T), FVector(X1, H, T),
                  FVector(X0, -H, T), FVector(X1, H, T + Slab) },
                Half ? FFace{ FPlane(-1.0f, 0.0f, 0.0f, -H), EastWall, FVector(H, -H, 0.0f), FVector(H, H, T),
                              FVector(H, -H, 0.0f), FVector(H + Slab, H, T) }
                     : FFace{ FPlane(1.0f, 0.0f, 0.0f, -H), WestWall, FVector(-H, -H, 0.0f), FVector(-H, H, T),
                              FVector(-H - Slab, -H, 0.0f), FVector(-H, H, T) },
                { FPlane(0.0f, 1.0f, 0.0f, -H), SouthWall, FVector(X0, -H, 0.0f), FVector(X1, -H, T),
                  FVector(X0, -H - Slab, 0.0f), FVector(X1, -H, T) },
                { FPlane(0.0f, -1.0f, 0.0f, -H), NorthWall, FVector(X0, H, 0.0f), FVector(X1, H, T),
                  FVector(X0, H, 0.0f), FVector(X1, H + Slab, T) },
            };
            const BYTE iZone = (BYTE)(Half + 1);
            const INT Count = ARRAY_COUNT(Faces);
            for (INT f = 0; f < Count; f++)
            {
                // The split's children come first: the two halves' floors are nodes 1 and 2.
                const INT iNode = f == 0 ? 1 + Half : 3 + Half * (Count - 1) + (f - 1);
                const INT iNext = f + 1 < Count ? 3 + Half * (Count - 1) + f : INDEX_NONE;
                FBspNode Node = RoomNode(Model, Faces[f].Plane, Faces[f].iSurf, Faces[f].A, Faces[f].B);
                Link(Node, INDEX_NONE, iNext, 0, iNext == INDEX_NONE ? iZone : INDEX_NONE, 0, iZone);
                Node.iCollisionBound = AddRoomHull(Model, iNode, Faces[f].SolidMin, Faces[f].SolidMax);
                while (Model->Nodes.Num() <= iNode)
                    Model->Nodes.AddItem(FBspNode());
                Model->Nodes(iNode) = Node;
            }
        }
        for (INT iZone = 0; iZone < 3; iZone++)
            Model->Leaves.AddItem(FLeaf{ iZone, INDEX_NONE, INDEX_NONE, INDEX_NONE, (QWORD)1 << iZone });
        Model->NumZones = 3;
        Model->Zones[1].Connectivity = Model->Zones[2].Connectivity = 0x6;      // the two halves see each other
        // Both halves hear the wind of the zone-sound table's entry 1 (AddZoneSounds).
        Model->Zones[1].ZoneSoundIndex = Model->Zones[2].ZoneSoundIndex = 1;
        Model->RootOutside = 1;
        Model->BoundingBox = FBox(&Model->Points(0), Model->Points.Num());
        Model->BoundingSphere = FSphere(&Model->Points(0), Model->Points.Num());
        Model->BuildRenderData();
        return Model;
    }

    /*-------------------------------------------------------------------------
        The door between the room's halves: the splitter at X = 0 lies on a
        portal surface, not drawn, whose polygon (the room's cross-section)
        a brush holds; the brush's door, open, lets the east zone be seen
        from the west. West of the door an anti-portal box stands in front
        of part of it.
    -------------------------------------------------------------------------*/
    const DWORD PortalSurfaceFlags = 0x04000000u | 0x00000001u;
    const FVector AntiPortalHalf(32.0f, 256.0f, 256.0f);

    // The last actor placed of exactly this class.
    template<class T> T* LastPlaced(ULevel* Level)
    {
        for (INT i = Level->Actors.Num() - 1; i >= 0; i--)
            if (Level->Actors(i) && Level->Actors(i)->GetClass() == T::StaticClass())
                return (T*)Level->Actors(i);
        return nullptr;
    }

    // The last volume placed takes the last decoration list placed, and a
    // brush whose box (256 by 256 by 128 around it) bounds the scatter.
    UBOOL AddDecorationVolume(UPackage* Package, ULevel* Level)
    {
        AVolume* const Volume = LastPlaced<AVolume>(Level);
        ADecorationList* const List = LastPlaced<ADecorationList>(Level);
        UModel* const Shape =
            ConstructObject<UModel>(UModel::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        if (!Volume || !List || !Shape)
            return 0;
        Shape->BoundingBox = FBox(FVector(-128.0f, -128.0f, -64.0f), FVector(128.0f, 128.0f, 64.0f));
        Volume->Brush = Shape;
        Volume->DecoList = List;
        return 1;
    }

    // The screen-effect zone info placed is the east half's (zone 2).
    void AddScreenZone(ULevel* Level)
    {
        for (INT i = Level->Actors.Num() - 1; i >= 0; i--)
            if (AZoneInfo* const Zone = Cast<AZoneInfo>(Level->Actors(i));
                Zone && appStricmp(Zone->GetClass()->GetName(), ContentScreenZoneClass) == 0)
            {
                if (Level->Model && Level->Model->NumZones > 2)
                    Level->Model->Zones[2].ZoneActor = Zone;
                return;
            }
    }

    UBOOL AddDoorPortal(UPackage* Package, ULevel* Level)
    {
        ABrush* const Brush = LastPlaced<ABrush>(Level);
        AMover* const Door = LastPlaced<AMover>(Level);
        AAntiPortalActor* const Occluder = LastPlaced<AAntiPortalActor>(Level);
        UModel* const Model = Level->Model;
        if (!Brush || !Door || !Occluder || !Model || !Model->Nodes.Num())
            return 0;
        UModel* const Shape = ConstructObject<UModel>(UModel::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        UPolys* const Polys = ConstructObject<UPolys>(UPolys::StaticClass(), Package, NAME_None, ObjectFlags_Transactional);
        UConvexVolume* const Box = MakeBoxVolume(Package, AntiPortalHalf);
        if (!Shape || !Polys || !Box)
            return 0;
        FPoly Portal;
        Portal.Init();
        Portal.Normal = FVector(1.0f, 0.0f, 0.0f);
        Portal.Vertex[0] = FVector(0.0f, RoomHalf, 0.0f);
        Portal.Vertex[1] = FVector(0.0f, RoomHalf, RoomHeight);
        Portal.Vertex[2] = FVector(0.0f, -RoomHalf, RoomHeight);
        Portal.Vertex[3] = FVector(0.0f, -RoomHalf, 0.0f);
        Portal.NumVertices = 4;
        Polys->Element.AddItem(Portal);
        Shape->Polys = Polys;
        Brush->Brush = Shape;
        Brush->LinkedMover1 = Door;
        Occluder->AntiPortal = Box;

        const INT iPortal = AddRoomSurface(Model, Portal.Normal);
        Model->Surfs(iPortal).PolyFlags = PortalSurfaceFlags;
        Model->Surfs(iPortal).Actor = Brush;
        Model->Surfs(iPortal).iBrushPoly = 0;
        FBspNode& Split = Model->Nodes(0);
        Split.iSurf = iPortal;
        Split.ExclusiveSphereBound = FSphere(&Portal.Vertex[0], Portal.NumVertices);
        return 1;
    }

    AActor* PlaceActor(ULevel* Level, UClass* Class, const FVector& Location)
    {
        AActor* const Actor = ConstructObject<AActor>(Class, Level->GetOuter(), NAME_None, ObjectFlags_Transactional);
        if (!Actor)
            return nullptr;
        ALevelInfo* const Info = Level->Actors.Num() ? (ALevelInfo*)Level->Actors(0) : (ALevelInfo*)Actor;
        Actor->XLevel = Level;
        Actor->Level = Info;
        Actor->Region.Zone = Info;
        Actor->Tag = Class->GetFName();
        Actor->Location = Location;
        Level->Actors.AddItem(Actor);
        return Actor;
    }

    // What the level designer placed stays on a network or demo client,
    // which drops every other actor of the map when it loads it: the level's
    // info, zones, geometry, lights, paths, movers and effects. The pawns,
    // their controllers and the triggers are the server's to run and send.
    void KeepMapActorsOnClients(ULevel* Level)
    {
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AActor* const Actor = Level->Actors(i);
            if (Actor && !Actor->IsA(APawn::StaticClass()) && !Actor->IsA(AController::StaticClass()) &&
                !Actor->IsA(ATriggers::StaticClass()))
                Actor->bNoDelete = 1;
        }
    }

    // The fixed-array property a "Name[i]" names, with i inside its elements; null otherwise.
    UProperty* ElementOf(UObject* Object, const FString& Name, INT& Index)
    {
        const INT Open = Name.InStr("[");
        if (Open <= 0 || Name.Right(1) != "]")
            return nullptr;
        UProperty* const Property = FindField<UProperty>(Object->GetClass(), *Name.Left(Open));
        Index = appAtoi(*Name.Mid(Open + 1));
        return Property && Index >= 0 && Index < Property->ArrayDim ? Property : nullptr;
    }

    UBOOL SetProperties(UObject* Object, const char* Properties)
    {
        TArray<FString> Pairs;
        FString(Properties).ParseIntoArray("|", &Pairs);
        for (const FString& Pair : Pairs)
        {
            if (!Pair.Len())
                continue;
            FString Name, Value;
            UProperty* const Property = Pair.Split("=", &Name, &Value) ? FindField<UProperty>(Object->GetClass(), *Name)
                                                                       : nullptr;
            // "Name[i]" sets element i of a fixed array.
            INT Index = 0;
            UProperty* const Element = Property ? Property : ElementOf(Object, Name, Index);
            if (!Element
                || !Element->ImportText(*Value, (BYTE*)Object + Element->Offset + Index * Element->ElementSize, 0))
            {
                GWarn->Logf("%s: no property to set from %s", Object->GetClass()->GetName(), *Pair);
                return 0;
            }
        }
        return 1;
    }

    // The map's navigation network, made by the engine's path builder over
    // the room's model and the actors placed in it. What the build makes
    // (its scout, the default physics volume the scout moves in, a fluid
    // surface's collision primitive made on first use) is not part of the
    // map: the level keeps the actors placed before it, as they were, and
    // the markers a door placed.
    void BuildNetwork(ULevel* Level)
    {
        ALevelInfo* const Info = Level->GetLevelInfo();
        const INT Placed = Level->Actors.Num();
        std::vector<UFluidSurfacePrimitive*> Primitives;
        for (INT i = 0; i < Placed; i++)
        {
            AFluidSurfaceInfo* const Fluid = Cast<AFluidSurfaceInfo>(Level->Actors(i));
            Primitives.push_back(Fluid ? Fluid->Primitive : nullptr);
        }
        APhysicsVolume* const Volume = Info->PhysicsVolume;
        // The room's model (the level info is world geometry) is the world the scout walks on.
        Level->ModelChecks = Level->Model ? new FModelChecks(Level->Model) : nullptr;
        Level->SetActorCollision(1);
        // Each point stands in the placed physics volume of highest priority
        // that holds it, as an editor keeps it, for the build alone (the
        // level finds its actors' volumes when play begins): a ladder's
        // points are reached by climbing only from inside its volume.
        std::vector<std::pair<ANavigationPoint*, APhysicsVolume*>> Volumes;
        for (INT i = 0; i < Placed; i++)
            if (ANavigationPoint* const Nav = Cast<ANavigationPoint>(Level->Actors(i)))
            {
                APhysicsVolume* Best = nullptr;
                for (INT j = 0; j < Placed; j++)
                {
                    APhysicsVolume* const Holder = Cast<APhysicsVolume>(Level->Actors(j));
                    if (Holder && Holder->Encompasses(Nav->Location) && (!Best || Holder->Priority > Best->Priority))
                        Best = Holder;
                }
                Volumes.emplace_back(Nav, Nav->PhysicsVolume);
                if (Best)
                    Nav->PhysicsVolume = Best;
            }
        BuildLevelPaths(Level);
        for (const auto& [Nav, Was] : Volumes)
            Nav->PhysicsVolume = Was;
        Level->SetActorCollision(0);
        delete Level->ModelChecks;
        Level->ModelChecks = nullptr;
        // A door's markers are the map's: they stay, after the placed actors.
        TArray<AActor*> Markers;
        for (INT i = Placed; i < Level->Actors.Num(); i++)
            if (AActor* const Made = Level->Actors(i))
            {
                ADoor* const Marker = Cast<ADoor>(Made);
                if (Marker && Marker->MyDoor && !Marker->bDeleteMe)
                    Markers.AddItem(Marker);
                else
                    Made->SetFlags(ObjectFlags_Transient);
            }
        for (AActor* Gone = Level->FirstDeleted; Gone; Gone = Gone->Deleted)
            Gone->SetFlags(ObjectFlags_Transient);
        if (Level->Actors.Num() > Placed)
            Level->Actors.Remove(Placed, Level->Actors.Num() - Placed);
        for (INT i = 0; i < Markers.Num(); i++)
            Level->Actors.AddItem(Markers(i));
        for (INT i = 0; i < Placed; i++)
            if (AFluidSurfaceInfo* const Fluid = Cast<AFluidSurfaceInfo>(Level->Actors(i)))
                Fluid->Primitive = Primitives[i];
        Info->PhysicsVolume = Volume;
    }

    // A scene manager gets one camera move to each interpolation point of the
    // map, in the order placed, and the map's demo actor as its viewer. The
    // move to the first point takes no time, so the scene's time is the
    // move to the second: the closing segment back to the first is never
    // played. The actions are saved with the map.
    UBOOL AddCutScene(UPackage* Package, ULevel* Level)
    {
        ASceneManager* Scene = nullptr;
        AActor* Viewer = nullptr;
        TArray<AInterpolationPoint*> Points;
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AActor* const Actor = Level->Actors(i);
            if (AInterpolationPoint* const Point = Cast<AInterpolationPoint>(Actor))
                Points.AddItem(Point);
            else if (Cast<AMatDemoActor>(Actor))
                Viewer = Actor;
            else if (!Scene)
                Scene = Cast<ASceneManager>(Actor);
        }
        if (!Scene)
            return 1;
        for (INT i = 0; i < Points.Num(); i++)
        {
            UActionMoveCamera* const Action = ConstructObject<UActionMoveCamera>(UActionMoveCamera::StaticClass(), Package,
                                                                                 NAME_None, ObjectFlags_Transactional);
            if (!Action)
                return 0;
            Action->IntPoint = Points(i);
            Action->Duration = i == 0 ? 0.0f : 1.0f;
            Scene->Actions.AddItem(Action);
        }
        Scene->Viewer = Viewer;
        return Points.Num() > 0 && Viewer != nullptr;
    }

    // A trail's ribbon, saved with the map: 24 sections 16 units apart
    // along Y through its place, 32 units wide, on a wave of 24 units up
    // and down. Nothing adds to it in play; it fades over its fade time.
    // Each section's upper edge comes first, so that the strip's front
    // faces the player start: its material shows one side only.
    void AddTrailSections(ULevel* Level)
    {
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (ATrail* const Trail = Cast<ATrail>(Level->Actors(i)))
            {
                Trail->Init();
                const INT Sections = 24;
                for (INT k = 0; k < Sections; k++)
                {
                    const FLOAT Y = (k - Sections / 2) * 16.0f, Z = 24.0f * (FLOAT)appSin(k * 0.5f);
                    FVector V0 = Trail->Location + FVector(0.0f, Y, Z + 16.0f);
                    FVector V1 = Trail->Location + FVector(0.0f, Y, Z - 16.0f);
                    Trail->AddUserSection(V0, V1);
                }
            }
    }

    // An emitter actor gets its one particle emitter, saved with the map.
    UBOOL AddParticleEmitter(AActor* Actor, const FMapActor& Row)
    {
        AEmitter* const Emitter = Cast<AEmitter>(Actor);
        if (!Emitter)
            return 1;
        UClass* const Class = Row.EmitterClass ? Row.EmitterClass() : USpriteEmitter::StaticClass();
        UParticleEmitter* const Particles = ConstructObject<UParticleEmitter>(Class, Actor->GetOuter(), NAME_None,
                                                                              ObjectFlags_Transactional);
        if (!Particles
            || !SetProperties(Particles, Row.EmitterProperties ? Row.EmitterProperties : SpriteEmitterProperties))
            return 0;
        Emitter->Emitters.AddItem(Particles);
        return 1;
    }

    // Each zone sound info takes the entry of the level's zone-sound table
    // its index names (the table grows to hold it); the one of no entry is
    // the level's default. A music manager streams the bank set "mg_<map>":
    // a sound set of that name whose behaviour 1 plays the wind on the
    // ambient channel, saved with the map. A light hums: its ambient sound
    // "LightHum" (ContentHumEventId) plays when its zone's ambience starts.
    UBOOL AddZoneSounds(UPackage* Package, ULevel* Level, const char* Name)
    {
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            ALight* const Light = Cast<ALight>(Level->Actors(i));
            if (!Light)
                continue;
            USound* const Hum = ConstructObject<USound>(USound::StaticClass(), Package, FName("LightHum", FNAME_Add),
                                                        ObjectFlags_Public);
            if (!Hum)
                return 0;
            Hum->EventId = ContentHumEventId;
            Light->AmbientSound = Hum;
            break;
        }
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AZoneSoundInfo* const Info = Cast<AZoneSoundInfo>(Level->Actors(i));
            if (!Info)
                continue;
            if (Info->ZISindex < 0)
            {
                Level->DefaultZoneSoundInfo = Info;
                continue;
            }
            while (Level->ZonesSoundTable.Num() <= Info->ZISindex)
                Level->ZonesSoundTable.AddItem(FZoneSoundProperties());
            Level->ZonesSoundTable(Info->ZISindex).ZoneSoundActor = Info;
            Level->ZonesSoundTable(Info->ZISindex).LinkedZISTable.AddItem(Info);
        }
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AZikManager* const Zik = Cast<AZikManager>(Level->Actors(i));
            if (!Zik)
                continue;
            const FString SetName = FString::Printf("mg_%s", Name);
            USoundSet* const Set = ConstructObject<USoundSet>(USoundSet::StaticClass(), Package,
                                                              FName(*SetName, FNAME_Add), ObjectFlags_Public);
            USoundBehavior* const Behavior = ConstructObject<USoundBehavior>(USoundBehavior::StaticClass(), Package,
                                                                             NAME_None, ObjectFlags_Transactional);
            USound* const Sound = ConstructObject<USound>(USound::StaticClass(), Package, NAME_None,
                                                          ObjectFlags_Transactional);
            if (!Set || !Behavior || !Sound)
                return 0;
            Sound->EventId = ContentAmbienceEventId;
            Behavior->m_iIdentValue = 1;
            Behavior->SoundEvent = Sound;
            Behavior->m_strChannel = "Ambient";
            Set->ArrayBehavior.AddItem(Behavior);
            Zik->StrAmbSoundset = Set;
        }
        return 1;
    }

    // The pawn yard's finish: every pawn takes the yard's size and
    // collision, the lift, the crate and the spline actor the crate's box,
    // the interpolation points are chained for the spline actor, the
    // ladder point takes the ladder's volume, the trailer the hoverer for
    // its owner and the ladder walker the avoid marker for its fear spot.
    // The yard's zone hearing tables: the west half (the room's zone 1) is
    // zone 0 of the tables, the east half (zone 2) zone 1, each the other's
    // neighbour, one apart, and sound passes between them through the gate
    // alone. Each zone of the tables has its info, the first placed for the
    // west half, the second for the east.
    UBOOL AddYardHearing(ULevel* Level)
    {
        AZoneIAInfo* Zones[2] = {};
        AMover* Gate = nullptr;
        for (INT i = 0, Found = 0; i < Level->Actors.Num(); i++)
        {
            AActor* const Actor = Level->Actors(i);
            if (AZoneIAInfo* const Zone = Cast<AZoneIAInfo>(Actor); Zone && Found < 2)
                Zones[Found++] = Zone;
            if (Actor && appStricmp(Actor->GetClass()->GetName(), ContentYardGateClass) == 0)
                Gate = (AMover*)Actor;
        }
        UModel* const Model = Level->Model;
        if (!Zones[0] || !Zones[1] || !Gate || !Model || Model->NumZones < 3)
            return 0;
        Level->ZonesIATable.Empty();
        for (INT iZone = 0; iZone < 2; iZone++)
        {
            FZoneIAProperties Zone;
            Zone.ZoneIAActor = Zones[iZone];
            Zone.NeighbourTable.AddItem(1 - iZone);
            Zone.TableMoverSoundLinks.AddItem(FMoverSoundLink{ Gate, 1 - iZone });
            Level->ZonesIATable.AddItem(Zone);
            Model->Zones[1 + iZone].ZoneIAIndex = iZone;
        }
        if (Level->ZoneIAConnectivity)
            appFree(Level->ZoneIAConnectivity);
        Level->ZoneIAConnectivity = (BYTE*)appMalloc(4, "ZoneIAConnectivity");
        if (!Level->ZoneIAConnectivity)
            return 0;
        const BYTE Distances[4] = { 0, 1, 1, 0 };
        appMemcpy(Level->ZoneIAConnectivity, Distances, sizeof(Distances));
        return 1;
    }

    UBOOL AddPawnYard(UPackage* Package, ULevel* Level)
    {
        UStaticMesh* const Box = MakeCrateMesh(Package, FindObject<UMaterial>(Package, "RoomShader"));
        AMover* const Lift = LastPlaced<AMover>(Level);
        AActor* Crate = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Crate; i++)
            if (Level->Actors(i) && appStricmp(Level->Actors(i)->GetClass()->GetName(), ContentYardCrateClass) == 0)
                Crate = Level->Actors(i);
        AKSplineActor* const Spline = LastPlaced<AKSplineActor>(Level);
        if (!Box || !Lift || !Crate || !Spline)
            return 0;
        Lift->StaticMesh = Crate->StaticMesh = Spline->StaticMesh = Box;
        AInterpolationPoint* Last = nullptr;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (AInterpolationPoint* const Point = Cast<AInterpolationPoint>(Level->Actors(i)))
            {
                (Last ? Last->Next : Spline->StartingInterpolationPoint) = Point;
                Last = Point;
            }
        if (!Last)
            return 0;
        // The trailer (the note of that mode) follows the hoverer, the yard's pawn of that mode.
        AActor* Trailer = nullptr;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (ANote* const Note = Cast<ANote>(Level->Actors(i)); Note && Note->Physics == PHYS_Trailer)
                Trailer = Note;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (APawn* const Pawn = Cast<APawn>(Level->Actors(i)); Pawn && Pawn->Physics == PHYS_Hovering && Trailer)
                Trailer->Owner = Pawn;
        // The ladder point at the foot of the first ladder is that ladder's.
        ALadder* const Foot = LastPlaced<ALadder>(Level);
        for (INT i = 0; Foot && i < Level->Actors.Num() && !Foot->MyLadder; i++)
            Foot->MyLadder = Cast<ALadderVolume>(Level->Actors(i));
        // The ladder walker fears the yard's avoid marker.
        static const FName LadderTop("YardLadderTop", FNAME_Add);
        AAvoidMarker* const Fear = LastPlaced<AAvoidMarker>(Level);
        for (INT i = 0; Fear && i < Level->Actors.Num(); i++)
            if (AController* const Mind = Cast<AController>(Level->Actors(i)); Mind && Mind->Event == LadderTop)
                Mind->FearSpots[0] = Fear;
        static const FName Percher("YardPercher", FNAME_Add);
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (APawn* const Pawn = Cast<APawn>(Level->Actors(i)); Pawn && (!SetProperties(Pawn, YardPawnProperties)
                                                                             || (Pawn->Tag == Percher && !SetProperties(Pawn, YardPercherShape))))
                return 0;
        return AddYardHearing(Level);
    }
}

/*-----------------------------------------------------------------------------
    The start map's animated surface.
-----------------------------------------------------------------------------*/

namespace
{
    UTexture* MakeTextureOf(UObject* Outer, const char* Name, INT Size, const std::function<FColor(INT, INT)>& Texel)
    {
        UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass(), Outer, FName(Name, FNAME_Add),
                                                            ObjectFlags_Public);
        if (!Texture)
            return nullptr;
        Texture->Format = TEXF_RGBA8;
        Texture->Init(Size, Size);
        std::vector<BYTE> Linear((size_t)Size * Size * 4);
        for (INT Y = 0; Y < Size; Y++)
            for (INT X = 0; X < Size; X++)
            {
                const FColor C = Texel(X, Y);
                const BYTE Bytes[4] = { C.R, C.G, C.B, C.A };
                appMemcpy(&Linear[((size_t)Y * Size + X) * 4], Bytes, 4);
            }
        TArray<BYTE>& Mip = Texture->Mips(0)->DataArray;
        if (Mip.Num() != GCTex::ComputeNeededSizeForDolphinFormat(32, Size, Size, 1)
            || !GCTex::ConvertImageToDolphinFormat2(Mip.GetData(), 32, Linear.data(), (INT)Linear.size(), Size, Size))
            return nullptr;
        return Texture;
    }
}

UTexture* MakeCellTexture(UObject* Outer, const char* Name, FColor A, FColor B, INT Cell, UBOOL bChecker)
{
    return MakeTextureOf(Outer, Name, 16, [&](INT X, INT Y) { return ((X / Cell) + (bChecker ? Y / Cell : 0)) % 2 ? B : A; });
}

UTexture* MakePaintedTexture(UObject* Outer, const char* Name, INT Size, FColor (*Texel)(INT X, INT Y, INT Size))
{
    return MakeTextureOf(Outer, Name, Size, [&](INT X, INT Y) { return Texel(X, Y, Size); });
}

UMaterial* MakeRoomMaterial(UObject* Outer)
{
    UTexture* const Checker = MakeCellTexture(Outer, "RoomChecker", FColor(200, 120, 40), FColor(40, 80, 160), 4, 1);
    UTexture* const Stripes = MakeCellTexture(Outer, "RoomStripes", FColor(255, 255, 255), FColor(128, 128, 128), 2, 0);
    UTexPanner* const Panner = ConstructObject<UTexPanner>(UTexPanner::StaticClass(), Outer, FName("RoomPanner", FNAME_Add),
                                                           ObjectFlags_Public);
    UShader* const Shader = ConstructObject<UShader>(UShader::StaticClass(), Outer, FName("RoomShader", FNAME_Add),
                                                     ObjectFlags_Public);
    if (!Checker || !Stripes || !Panner || !Shader)
        return nullptr;
    Panner->Material = Checker;
    Panner->PanDirection = FRotator(0, 0, 0);       // along X
    Panner->PanRate = 0.25f;                        // a quarter of the texture a second
    Shader->Diffuse = Panner;
    Shader->Detail = Stripes;
    Shader->DetailScale = 4.0f;
    return Shader;
}

// The pools' effect materials over the room's two textures: a translucent
// blend of the checker wobbling under an oscillator, which the refraction
// pass replaces with the stripes ("PoolRefract"); the stripes glowing white
// in the glow pass ("PoolGlow"); and a looping sequence of
// the checker times the stripes, half a second, then the stripes turning,
// half a second ("PoolSequence").
static UBOOL MakeEffectMaterials(UObject* Outer)
{
    UTexture* const Checker = FindObject<UTexture>(Outer, "RoomChecker");
    UTexture* const Stripes = FindObject<UTexture>(Outer, "RoomStripes");
    const auto Make = [&](UClass* Class, const char* Name, const char* Properties) -> UMaterial* {
        UMaterial* const Material = ConstructObject<UMaterial>(Class, Outer, FName(Name, FNAME_Add), ObjectFlags_Public);
        return Material && SetProperties(Material, Properties) ? Material : nullptr;
    };
    if (!Checker || !Stripes
        || !Make(UTexOscillator::StaticClass(), "PoolWobble",
                 "Material=Texture'testleve2.RoomChecker'|UOscillationRate=0.5|VOscillationRate=0.25|"
                 "UOscillationAmplitude=0.1|VOscillationAmplitude=0.1")
        || !Make(UFinalBlend::StaticClass(), "PoolBlend", "Material=TexOscillator'testleve2.PoolWobble'|FrameBufferBlending=2")
        || !Make(URefractMaterial::StaticClass(), "PoolRefract",
                 "BaseMaterial=FinalBlend'testleve2.PoolBlend'|RefractMaterial=Texture'testleve2.RoomStripes'")
        || !Make(UGlowMaterial::StaticClass(), "PoolGlow",
                 "BaseMaterial=Texture'testleve2.RoomStripes'|GlowMaterial=Texture'testleve2.RoomStripes'|"
                 "GlowColor=(R=255,G=255,B=255,A=255)")
        || !Make(UCombiner::StaticClass(), "PoolCombined",
                 "CombineOperation=1|Material1=Texture'testleve2.RoomChecker'|Material2=Texture'testleve2.RoomStripes'")
        || !Make(UTexRotator::StaticClass(), "PoolTurning",
                 "Material=Texture'testleve2.RoomStripes'|TexRotationType=0|Rotation=(Yaw=16384)|UOffset=8.0|VOffset=8.0")
        || !Make(UMaterialSequence::StaticClass(), "PoolSequence",
                 "SequenceItems=((Material=Combiner'testleve2.PoolCombined',Time=0.5),(Material=TexRotator'testleve2.PoolTurning',Time=0.5))|"
                 "Loop=True"))
        return 0;
    return 1;
}

UConvexVolume* MakeBoxVolume(UObject* Outer, const FVector& Half)
{
    UConvexVolume* const Box = ConstructObject<UConvexVolume>(UConvexVolume::StaticClass(), Outer, NAME_None,
                                                              ObjectFlags_Transactional);
    if (!Box)
        return nullptr;
    const auto Corner = [&](INT i) {
        return FVector(i & 1 ? Half.X : -Half.X, i & 2 ? Half.Y : -Half.Y, i & 4 ? Half.Z : -Half.Z);
    };
    const struct { FVector N; FLOAT W; INT C[4]; } Faces[] = {
        { FVector(1.0f, 0.0f, 0.0f), Half.X, { 1, 3, 7, 5 } }, { FVector(-1.0f, 0.0f, 0.0f), Half.X, { 0, 4, 6, 2 } },
        { FVector(0.0f, 1.0f, 0.0f), Half.Y, { 2, 6, 7, 3 } }, { FVector(0.0f, -1.0f, 0.0f), Half.Y, { 0, 1, 5, 4 } },
        { FVector(0.0f, 0.0f, 1.0f), Half.Z, { 4, 5, 7, 6 } }, { FVector(0.0f, 0.0f, -1.0f), Half.Z, { 0, 2, 3, 1 } },
    };
    for (const auto& F : Faces)
    {
        FConvexVolumeFace Face;
        Face.Plane = FPlane(F.N, F.W);
        for (const INT C : F.C)
            Face.Vertices.AddItem(Corner(C));
        Box->Faces.AddItem(Face);
    }
    // Each edge once, from the face that meets it first; the other face runs it backwards.
    for (INT f = 0; f < 6; f++)
        for (INT k = 0; k < 4; k++)
            for (INT g = f + 1; g < 6; g++)
                for (INT m = 0; m < 4; m++)
                    if (Faces[g].C[m] == Faces[f].C[(k + 1) % 4] && Faces[g].C[(m + 1) % 4] == Faces[f].C[k])
                        Box->Edges.AddItem(FConvexVolumeEdge{ { f, g, k, m } });
    Box->BoundingBox = FBox(-Half, Half);
    Box->BoundingSphere = FSphere(FVector(0.0f, 0.0f, 0.0f), Half.Size());
    return Box;
}

const char* const ContentMultiplayerMap = "M02Multi";
const char* const ContentPawnYardMap = "PawnYard";

namespace
{
    std::vector<std::string> GUndrawnActors;

    // The named actors of Level left undrawn (SetContentUndrawnActors); 0 when one is not there.
    UBOOL LeaveUndrawn(ULevel* Level)
    {
        for (const std::string& Name : GUndrawnActors)
        {
            AActor* Actor = nullptr;
            for (INT i = 0; i < Level->Actors.Num() && !Actor; i++)
                if (Level->Actors(i) && appStricmp(Level->Actors(i)->GetName(), Name.c_str()) == 0)
                    Actor = Level->Actors(i);
            const char* const Undrawn = !Actor                                   ? nullptr
                                        : Actor->IsA(ALight::StaticClass())     ? "bCorona=False"
                                        : Actor->IsA(AShadowProjector::StaticClass()) ? "ShadowActor=None"
                                        : Actor->IsA(AProjector::StaticClass()) ? "ProjTexture=None"
                                                                                : "DrawType=0";
            if (!Undrawn || !SetProperties(Actor, Undrawn))
            {
                GWarn->Logf("Map testleve2: no actor %s to leave undrawn", Name.c_str());
                return 0;
            }
        }
        return 1;
    }
}

UBOOL WriteMap(const char* Name, std::vector<FContentFile>& Written)
{
    UPackage* const Package = UObject::CreatePackage(nullptr, Name);
    if (!Package)
        return 0;
    // The room's textures are written with their texels already in the
    // console's layout (MakeCellTexture), as the texture packages are.
    Package->PackageFlags |= 0x100;
    ULevel* const Level = ConstructObject<ULevel>(ULevel::StaticClass(), Package, FName("MyLevel", FNAME_Add),
                                                  ObjectFlags_Public | ObjectFlags_Standalone | ObjectFlags_Transactional);
    if (!Level || !PlaceActor(Level, ALevelInfo::StaticClass(), FVector(0.0f, 0.0f, 0.0f)))
        return 0;
    ALevelInfo* const Info = Level->GetLevelInfo();
    if (IsPlayedLevel(Name) && !(Level->Model = BuildRoom(Package)))
        return 0;
    if (appStricmp(Name, "testleve2") == 0 && !MakeCrateMesh(Package, FindObject<UMaterial>(Package, "RoomShader")))
        return 0;
    if (appStricmp(Name, "testleve2") == 0 && !MakeFlagMesh(Package, FindObject<UMaterial>(Package, "RoomShader")))
        return 0;
    if (appStricmp(Name, "testleve2") == 0 && !MakeEffectMaterials(Package))
        return 0;
    Info->Title = Name;
    // The room's zones take the level info's ambient light: a grey glow that
    // shows every lit mesh away from the light (without it they draw black).
    if (IsPlayedLevel(Name) && !SetProperties(Info, "AmbientBrightness=96|AmbientSaturation=255"))
        return 0;
    // Every map but the entry map plays the single-player game: the front
    // end's map too, whose player the menus read and start games for. The
    // split-screen map plays the deathmatch unless its URL names a game.
    Info->DefaultGameType = appStricmp(Name, "Entry") == 0 ? "Engine.GameInfo"
                            : appStricmp(Name, ContentMultiplayerMap) == 0 ? ContentMultiplayerGameClass
                                                                             : ContentGameClass;
    UBOOL bNavigation = 0;
    for (const FMapActor& Row : MapActors)
    {
        if (appStricmp(Row.Map, Name) != 0)
            continue;
        UClass* const Class = FindObject<UClass>(OUTER_Any, Row.Class);
        AActor* const Actor = Class && Class->IsChildOf(AActor::StaticClass())
                                  ? PlaceActor(Level, Class, FVector(Row.X, Row.Y, Row.Z)) : nullptr;
        if (!Actor || !SetProperties(Actor, Row.Properties) || !AddParticleEmitter(Actor, Row))
        {
            GWarn->Logf("Map %s: no actor of class %s", Name, Row.Class);
            return 0;
        }
        bNavigation |= Actor->IsA(ANavigationPoint::StaticClass());
        // A controller possesses the pawn placed just before it.
        AController* const Controller = Cast<AController>(Actor);
        APawn* const Pawn = Controller ? Cast<APawn>(Level->Actors(Level->Actors.Num() - 2)) : nullptr;
        if (Pawn)
        {
            Controller->Pawn = Pawn;
            Pawn->Controller = Controller;
        }
        // Each controller joins the level's list, at its head, as its script would when play begins.
        if (Controller)
        {
            Controller->nextController = Info->ControllerList;
            Info->ControllerList = Controller;
        }
    }
    if (IsChapterMap(Name) && !AddChapterObjective(Package, Level, Name))
    {
        GWarn->Logf("Map %s: the chapter's objective was not placed", Name);
        return 0;
    }
    bNavigation |= IsChapterMap(Name);
    // The walker, the map's first pawn, shows the character (Meshes.cpp).
    if (appStricmp(Name, "testleve2") == 0)
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (APawn* const Pawn = Cast<APawn>(Level->Actors(i)))
            {
                if (!SetProperties(Pawn, "DrawType=2|Mesh=SkeletalMesh'NpcMale.NpcMale'"))
                    return 0;
                break;
            }
    if (!AddZoneSounds(Package, Level, Name))
        return 0;
    AddTrailSections(Level);
    if (!AddCutScene(Package, Level))
    {
        GWarn->Logf("Map %s: a scene manager without interpolation points or a viewer", Name);
        return 0;
    }
    if (appStricmp(Name, "testleve2") == 0 && !AddDoorPortal(Package, Level))
        return 0;
    if (appStricmp(Name, "testleve2") == 0 && !AddDecorationVolume(Package, Level))
        return 0;
    if (appStricmp(Name, "testleve2") == 0 && !AddGallery(Package, Level))
        return 0;
    if (appStricmp(Name, ContentPawnYardMap) == 0 && !AddPawnYard(Package, Level))
        return 0;
    if (appStricmp(Name, ContentPhysicsYardMap) == 0 && !AddPhysicsYard(Package, Level))
        return 0;
    if (appStricmp(Name, ContentPhysicsYardMap) == 0 && !AddPhysicsDeveloper(Level))
        return 0;
    if (appStricmp(Name, ContentAnimStageMap) == 0 && !AddAnimStage(Package, Level))
        return 0;
    if (appStricmp(Name, "testleve2") == 0)
    {
        AddScreenZone(Level);
        if (!LeaveUndrawn(Level))
            return 0;
    }
    if (appStricmp(Name, "testleve2") == 0 && !PlaceGameActors(Level))
    {
        GWarn->Logf("Map %s: the game's own actors were not placed", Name);
        return 0;
    }
    if (bNavigation)
        BuildNetwork(Level);
    KeepMapActorsOnClients(Level);
    const FString Path = FString::Printf("../Maps/%s.%s", Name, ContentMapExt);
    if (!UObject::SavePackage(Package, Level, 0, *Path, GWarn, nullptr))
        return 0;
    Written.push_back({ Name, *Path });
    return 1;
}

AActor* PlaceContentActor(ULevel* Level, const char* ClassName, const FVector& Location, const char* Properties)
{
    UClass* const Class = FindObject<UClass>(OUTER_Any, ClassName);
    AActor* const Actor = Class && Class->IsChildOf(AActor::StaticClass()) ? PlaceActor(Level, Class, Location) : nullptr;
    if (!Actor || !SetProperties(Actor, Properties))
    {
        GWarn->Logf("Map %s: no actor of class %s", Level->GetOuter()->GetName(), ClassName);
        return nullptr;
    }
    return Actor;
}

void SetContentUndrawnActors(const std::vector<std::string>& Names)
{
    GUndrawnActors = Names;
}

// The maps carry no level summary; their records are written as the cache's
// export writes a map with no title, players or texts, in byte order.
std::string CacheRecordsText()
{
    std::string Text;
    for (const char* Map : ContentMaps)
    {
        if (!Text.empty())
            Text += "\n";
        Text += std::string("Map=(MapName=\"") + Map + "\",Acronym=,PlayerCountMin=0,PlayerCountMax=0,FallbackName=\"" +
                Map + "\")";
    }
    return Text + "\n" + MultiplayerCacheRecords();
}

/*-----------------------------------------------------------------------------
    Properties set from elsewhere in the generator (the gallery), as the map
    table sets its own.
-----------------------------------------------------------------------------*/

UBOOL SetContentProperties(UObject* Object, const char* Properties)
{
    return SetProperties(Object, Properties);
}
