/*=============================================================================
    RunWatchPrivate.h: what the watch's files share: the records each
    frame watcher keeps of what it last told, and the reports of the start
    and the end of a run.
=============================================================================*/
#pragma once

#include "RunWatch.h"
#include "Engine.h"
#include "GameContent.h"

#include <map>
#include <string>
#include <type_traits>

class ULevel;
class AActor;
class APawn;
class APhysicsVolume;
class AAIController;
class AMoverDoor;

// The frames the main loop has run, as the last RunWatchFrame was told.
extern INT GWatchFrame;

// The level a game engine plays, or null.
inline ULevel* PlayedLevel(UEngine* Engine)
{
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    return Game ? Game->GLevel : nullptr;
}

// The map a level was loaded from: its package's name.
inline const TCHAR* LevelName(ULevel* Level)
{
    return Level->GetOuter() ? Level->GetOuter()->GetName() : Level->GetName();
}

// Whether the level played is still the one a watch last saw: a level the
// run travels to may be allocated where the freed one stood, so the address
// alone does not tell two maps apart.
inline bool IsSameLevel(ULevel* Level, ULevel* Seen, const FString& SeenName)
{
    return Level == Seen && SeenName == LevelName(Level);
}

// The start map's reports (StartWatch.cpp): the map, its map check, its
// projectors and its navigation points.
void ReportStartMap(UEngine* Engine);
void ReportMapCheck(UEngine* Engine);
void ReportProjections(UEngine* Engine);
void ReportNavigation(UEngine* Engine);
// One line per player of the level played, once per level (PlayerWatch.cpp).
void ReportPlayers(UEngine* Engine);
// One line per player of the level the run ends in: where its pawn ended.
void ReportPlayerEnds(UEngine* Engine);
// The views drawn (SeenWatch.cpp): the observer of the renderer's outermost
// views, whether it watches them, and the kinds of actor the last one drew.
void FillSeenHooks();
void WatchSeenActors(UBOOL bWatch);
void ReportSeenActors(UEngine* Engine);
// The menus' texts shown (MenuTextWatch.cpp) and the HUD's
// (HudTextWatch.cpp): their observers, and the HUD's texts the last frame drew.
void FillMenuTextHooks();
void FillHudTextHooks();
// The pawns' team beacons (OverlayWatch.cpp): their observer, which tells
// each viewer's beacon of each pawn when it is first drawn and when it
// changes ("Beacon of P for V: team T, depth D, tile at (x, y) w x h of
// the U x V texture, colour (r, g, b, a), canvas W x H, name "N"|none,
// frame F").
void FillOverlayHooks();
void ReportHudTexts(UEngine* Engine);
// What the crash monitor showed (CrashWatch.cpp): its observer.
void FillCrashHooks();
// Each opening of the HOME menu (HomeMenuWatch.cpp), told the frame after it.
void ReportHomeMenu();
// What the menus' controls took and the start-up movies' frames
// (PageWatch.cpp): their observers.
void FillPageHooks();
// The end of a run (EndWatch.cpp): every kind of actor of the level it ends
// in, what its last frame showed, the viewports.
void ReportRunEnd(UEngine* Engine);

// What the main loop last told of one player's pawn.
struct FPlayerWatch
{
    BYTE    Physics = 0xFF;     // none yet
    FVector Place = FVector(0.f, 0.f, 0.f);
    INT     Yaw = 0;
    FLOAT   Height = -1.f;      // the cylinder's half-height; none yet
    FLOAT   TimerCounter = 0.f; // the pawn's, at the end of the last frame
    UBOOL   bWalking = 0;       // whether it was walking then, pushed by its controller
    // The first rigid body the pawn pushed, where it was last frame, and
    // for how many frames it has not moved since.
    AActor* Pushed = nullptr;
    FVector PushedPlace = FVector(0.f, 0.f, 0.f);
    INT     StillFrames = 0;
    UBOOL   bRested = 0;
    const AActor* Weapon = nullptr;     // the pawn's weapon when last seen
    INT     Rounds = 0;                 // in its clip then
    // Where the pawn stood, how fast it went and when, at the end of the last frame.
    FVector LastPlace = FVector(0.f, 0.f, 0.f);
    FLOAT   LastSpeed = 0.f;
    FLOAT   LastTime = 0.f;
    // The fall under way: where and when it began, and the highest place since.
    UBOOL   bFalling = 0;
    FVector FallFrom = FVector(0.f, 0.f, 0.f);
    FLOAT   FallTime = 0.f;
    FLOAT   FallTop = 0.f;
    // The slide under way since the player let go of a walking pawn.
    UBOOL   bSliding = 0;
    FVector SlideFrom = FVector(0.f, 0.f, 0.f);
    FLOAT   SlideSpeed = 0.f;
    INT     SlideFrames = 0;        // that it moved in, from SlideTime to SlideMoved
    FLOAT   SlideTime = 0.f, SlideMoved = 0.f;
};
// Frames between the lines that follow a moving pawn.
enum { PLAYER_PlaceFrames = 30 };
// Called after each frame: a line for every player whose pawn changed its
// physics mode (landed, began to fall) or its height (crouched, stood up),
// with where it is; when it lands, how long it fell from where and how far
// above that it came ("Player P: pawn A fell T s from Z z, topping H above
// it, and lands at Z z, frame F"); when it comes to rest after the player
// let go of it walking, how far it slid from what speed, over how many
// frames that it moved in and how long they took ("Player P: pawn A slides
// D in N frames, T s, from speed S to rest at (x, y, z), frame F"); each
// footstep, when it pushes a rigid body and when that comes to rest, and every
// PLAYER_PlaceFrames frames one for each pawn that moved or turned since its
// last line; Watch holds one record per viewport. The fight too: a line when
// a player's pawn takes a weapon, one for each round its clip loses (a shot,
// with what its controller's line of fire meets), and one for every pawn of
// the level whose health falls or that goes limp as a ragdoll.
void      ReportPlayerMotion(UEngine* Engine, FPlayerWatch* Watch, INT NumPlayers);
// What the main loop last told of the AI controllers and doors of the
// level it plays, a few of each (the rest are not followed).
struct FAIWatch
{
    ULevel* Level = nullptr;
    struct FMind
    {
        AAIController* Controller = nullptr;
        FLOAT   LastRouteFind = 0.f;
        AActor* MoveTarget = nullptr;      // of the MoveToward running at the last frame
        APawn*  Enemy = nullptr;
        AActor* Heard = nullptr;
        AActor* Climbing = nullptr;        // the ladder point its pawn climbed toward at the last frame
        AActor* Fears[2] = {};             // its fear spots at the last frame
    } Minds[32];
    struct FDoor
    {
        AMoverDoor* Door = nullptr;
        BYTE        KeyNum = 0;
    } Doors[8];
    // The movers of the level's zone hearing table, and whether each let sound through at the last frame.
    struct FGate
    {
        AMover* Mover = nullptr;
        UBOOL   bPasses = 0;
    } Gates[8];
};
// Called after each frame: a line for each route an AI controller's search
// left ("AI C: route to G: P1 P2 ...", or "no route to G"), each move of it
// toward a point that ended ("reached P at (x, y, z)", or "left" when its
// pawn stands beyond both cylinders), each door that began to open on its
// trigger for its pawn, and each pawn it took for its enemy ("sees") or its
// look-at target ("hears"). On a level with zone hearing tables a heard
// pawn's line is followed by the zones of both ("hears P in zone A from
// zone B, frame F"), and each mover of those tables says whether it lets
// sound through, at the first frame and when that changes ("Zone hearing:
// mover M passes noise 1 between zones A and B, frame F"). A pawn climbing
// a ladder toward a ladder point says so once for each point ("AI C:
// climbs V toward P at (x, y, z), frame F").
// The record of a watch's fixed table whose Member is Key, else a free one
// (Member null) started anew for Key, with bNew set; null when all are taken.
template <class TRecord, size_t N, class TKey>
TRecord* RecordOf(TRecord (&Table)[N], TKey TRecord::*Member, std::type_identity_t<TKey> Key, UBOOL& bNew)
{
    bNew = 0;
    for (TRecord& Record : Table)
        if (Record.*Member == Key)
            return &Record;
    for (TRecord& Record : Table)
        if (!(Record.*Member))
        {
            Record = TRecord();
            Record.*Member = Key;
            bNew = 1;
            return &Record;
        }
    return nullptr;
}
// The level the game engine plays (null without one), Watch started anew
// when that level is not the one it followed.
template <class TWatch> ULevel* WatchedLevel(UEngine* Engine, TWatch& Watch)
{
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    ULevel* const Level = Game ? Game->GLevel : nullptr;
    if (Level && Level != Watch.Level)
        Watch = TWatch{ Level };
    return Level;
}
void      ReportAIMotion(UEngine* Engine, FAIWatch& Watch);
// What the main loop last told of the pawns of the level it plays that no
// player controls, a few dozen of them (the rest are not followed).
struct FPawnWatch
{
    ULevel* Level = nullptr;
    struct FBody
    {
        APawn*          Pawn = nullptr;
        BYTE            Physics = 0;
        AActor*         Base = nullptr;        // other than the level
        APhysicsVolume* Volume = nullptr;      // other than the level's own
        UBOOL           bCrouched = 0;
        BYTE            Locomotion = 0;        // an anim-driven pawn's movement state
        // A vehicle's driving inputs as last told, and where it stood and
        // faced as the last frame ended: the place its next steering sees.
        UBOOL           bDriven = 0;
        FLOAT           Throttle = 0.f, Steering = 0.f, Rise = 0.f;
        FVector         Place = FVector(0.f, 0.f, 0.f);
        INT             Yaw = 0;
    } Bodies[32];
    AActor* SplinePoint = nullptr;             // the spline actor's current point
    struct FThrown
    {
        AActor* Actor = nullptr;
        BYTE    Physics = 0;
        FVector Place = FVector(0.f, 0.f, 0.f);    // at its last line
    } Thrown[8];                                   // projectiles, decorations, trailers
};
// Called after each frame: a line for each such pawn when it is first seen
// and whenever its physics mode changes ("Pawn P: physics M at (x, y, z),
// frame F"), when it comes to stand on an actor other than the level ("Pawn
// P: stands on B at ..."), and when it enters a volume other than the
// level's own ("Pawn P: in V (water W, ladder L) at ..."); for a vehicle,
// each change of its driving inputs, with the place and yaw it steered
// from (where the frame before left it: a pawn ticks after its controller)
// and its controller's focal point, the way there as the dot of its unit
// direction with the facing and with the facing's left ("Vehicle V:
// throttle T, steering S, rise R at (x, y), yaw Y, toward F (x, y): dot
// D, side L, frame N"); for the level's first spline actor, each interpolation point it comes to ("Spline actor
// S: at point P, (x, y, z), frame F"); and for each projectile, decoration
// or trailer, its physics mode when first seen and at each change, and
// every PLAYER_PlaceFrames frames where it moved to ("Actor A: physics M
// at (x, y, z), frame F", "Actor A: moves to (x, y, z), frame F").
void      ReportPawnMotion(UEngine* Engine, FPawnWatch& Watch);
// What the main loop last told of the game's own player controllers (a
// few; the rest are not followed): their first-person arm's mode and the
// game variables kept in their save slots.
class APC_PlayerController;
class APattern;
class AMPKillerCycle;
struct FGameWatch
{
    ULevel* Level = nullptr;
    struct FPlayer
    {
        APC_PlayerController* Controller = nullptr;
        BYTE    ArmMode = 0;
        INT     ChainBox = -1;      // the left-arm chain's box flag as the last frame ended; -1 inactive
        FString SlotTexts[4];
    } Players[4];
    FLOAT   FreezeTransition = 0.f;     // the level's freeze transition's length, 0 between them
    UBOOL   bTransitionIn = 0;
    APattern* Pattern = nullptr;        // the level's first AI pattern, and what it last said
    FString PatternSaid;
    UBOOL   bFrozen = 0;
    AMPKillerCycle* Cycle = nullptr;    // the level's first killer cycle, the rounds it had
    INT     CycleRounds = 0;            // counted as ended, and the game time it was first seen at
    DOUBLE  CycleSeen = 0.0;
};
// Called after each frame: a line for each change of a game player
// controller's arm mode ("Arm of C: mode M (Name)"), one for each frame its
// left-arm chain was solved in, active with the same box since the frame
// before ("Arm of C: chain N, frame F, time T: hand
// (...), elbow (...), shoulder (...), target (...); hand to target G, elbow
// to hand H, shoulder to elbow S, box flag B, elbow in box (x, y, z)" or
// "..., no box"), and for each change of the game
// variables a save slot of it keeps ("Slot S of C keeps "Text""), and for
// each freeze transition of the level that begins ("Level L: freeze
// transition in|out over D s") and each change of its freeze ("Level L:
// frozen 1|0"); and what its first AI pattern says, whenever that changes
// ("Pattern P: says "Text", always ticks 1|0"); and each round of its
// first killer cycle as it ends, at the frame it ended in ("Killer cycle
// C: round N ended at frame F, T s after the cycle began, its duration D s").
void      ReportGameContent(UEngine* Engine, FGameWatch& Watch);
// What the main loop last told of the campaign (CampaignWatch.cpp): the
// first viewport's game controller, its maps' statistics and its slots'
// records, and the campaign page on top of the first viewport's stack.
struct FCampaignWatch
{
    ULevel* Level = nullptr;
    APC_PlayerController* Controller = nullptr;
    FString URL;                    // the level's
    FStatsPlayer Stats[GAMECONTENT_MapCount];
    struct FSlot
    {
        FString LastMap;
        FLOAT   Time = 0.f;
        INT     Respect = 0;
    } Slots[GAMECONTENT_SlotCount];
    FString Buttons;
};
// Called after each frame: once per level the controller's chapter, slot,
// samurai level and played maps ("Campaign: level URL at frame F, chapter
// record R, slot S, samurai level N, played: ...") with the statistics and
// slot records it holds in the two forms that follow, each change of a map's statistics
// ("Campaign: map I (NAME) played from S to E s, respect R") and of a slot's
// record ("Campaign: slot S reaches NAME, T s on the slot, R respect"), and
// the open and closed buttons of a campaign page on top whenever they
// change ("Campaign page P: Button_A open, Button_B closed, ...").
void      ReportCampaign(UEngine* Engine, FCampaignWatch& Watch);
// What the main loop last told of the soft bodies and the rigid-body kit of
// the level it plays.
class AVerlet;
struct FPhysicsWatch
{
    ULevel* Level = nullptr;
    struct FSoftBody
    {
        AVerlet* Verlet = nullptr;
        UBOOL    bMade = 0;                          // its first line told
        FVector  Lowest = FVector(0.f, 0.f, 0.f);    // at its last line
        FString  Met;                                // the elements a trace last met
        INT      NearActors = 0;
        UBOOL    bCarrying = 0;
        UBOOL    bDrawn = 0;                         // its render buffers told
        UBOOL    bWindSampled = 0;                   // where its wind is sampled told
    } SoftBodies[16];
    struct FRigidBody
    {
        AActor* Body = nullptr;
        FLOAT   FastestX = 0.f;                      // the fastest along X last told
    } RigidBodies[16];
    FString Drawing;                // the kit's debug drawing as last seen
    INT     DrawnLines = 0;
    FString Materials[20];          // each material of the kit's scene as last told
    FLOAT   RagdollMass = -1.f;     // what the newest ragdoll's bodies last weighed; none yet
    FLOAT   RagdollSpin = 0.f;      // the fastest the newest ragdoll's bodies were last told to spin
    INT     ClothPoints = 0;
};
// Called after each frame: for each verlet body, a line once its topology
// is made ("Verlet V: C of E elements, N constraints, soft body 1, lowest
// at (x, y, z), frame F"), for one the wind blows or that carries an actor
// every PLAYER_PlaceFrames frames where its lowest element moved to
// ("Verlet V: lowest at ..."), the
// elements a trace met
// ("Verlet V: a trace met elements a b c d, frame F"), the actors near it
// ("Verlet V: N actors near it, the first A, frame F") and the actor it
// carries ("Verlet V: carries A at ..."), and its render buffers once first
// filled ("Verlet V: drawn with N vertices, M indices, frame F"); for each
// rigid body the fastest it moved along X ("Rigid body B: fastest along X
// S, frame F", each rise of a hundredth); for the kit, each change of its
// debug drawing after the first frame ("Physics kit: debug drawing scale S, shapes 0|1, contacts
// 0|1, joint limits 0|1, collision 0|1, frame F") and whether it drew lines
// ("Physics kit: N debug lines, P points, T triangles drawn, frame F"),
// each change of a material ("Physics kit: material M friction S static, D
// dynamic, bounce B, frame F") and of what the newest ragdoll's bodies
// weigh in the kit ("Physics kit: ragdoll mass M, frame F") and the fastest
// they spun ("Physics kit: ragdoll spins at S radians a second, frame F",
// each rise of a hundredth), and of the cloth points ("Clothes of A: N
// points, frame F").
void      ReportPhysics(UEngine* Engine, FPhysicsWatch& Watch);
// What the main loop last told of the dancers of the level it plays (its
// actors that wear the animation stage's character, a few of them), the sparks their notifies spawned
// and the sub-actions of its scenes.
class AActor;
class UMatSubAction;
class ASceneManager;
class MotionChunk;
struct FStageWatch
{
    // A performer's steps, the last its verdicts are given at.
    enum { MaxCounters = 4, MaxChannels = 4, StageSteps = 9 };
    ULevel* Level = nullptr;
    struct FChannel
    {
        FName Sequence = NAME_None;
        UBOOL bAnimating = 0, bTweening = 0, bLooping = 0;
        // A timed blend under way: from what alpha toward what, over how
        // long, begun when; and its alpha once half its time had passed.
        UBOOL bBlending = 0, bHalfSeen = 0;
        FLOAT BlendFrom = 0.f, BlendTo = 0.f, BlendTime = 0.f, BlendBegun = 0.f;
        FLOAT HalfAlpha = 0.f, HalfAt = 0.f;
    };
    struct FDancer
    {
        AActor*  Actor = nullptr;
        INT      Counters[MaxCounters] = {};
        FChannel Channels[MaxChannels];
        INT      Lod = -1;
        AActor*  Held = nullptr;        // the first actor attached at one of its bones
        FName    HeldAt = NAME_None;
        INT      Followed = 0;          // how many of its bones follow outside points
        FLOAT    SceneTime = 0.f;       // how long its script found the stage's scene to last
        UBOOL    bSounding = 0;         // whether a sound plays on it
        // Where its head stood at each step its script counted (skeletal
        // dancers only), and the sparks its notifies threw and took away.
        FVector  Heads[StageSteps] = {};
        UBOOL    bHeads[StageSteps] = {};
        INT      SparksCome = 0, SparksGone = 0;
    } Dancers[12];
    struct FSpark
    {
        AActor* Actor = nullptr;
        AActor* Owner = nullptr;
    } Sparks[4];
    struct FSubAction
    {
        UMatSubAction* Sub = nullptr;
        BYTE           Status = 0;
    } SubActions[16];
    // The packed moves of the dancers' sets: whether each holds its keys
    // unpacked in the animation cache.
    struct FPackedMove
    {
        MotionChunk* Chunk = nullptr;
        UBOOL        bUnpacked = 0;
    } PackedMoves[8];
    struct FScene
    {
        ASceneManager* Scene = nullptr;
        UBOOL          bRunning = 0;
        UBOOL          bEasing = 0;     // its viewer turning onto a new orientation
    } Scenes[4];
    INT AnimStats = 0;                  // the animation page of the statistics shown
};
// Called after each frame: for each dancer, when first seen, what its mesh
// can play ("Stage A: N sequences", then "Stage A: sequence S of group G, N
// frames at R a second, notifies: T Kind ..." each); a line for each change of a
// counter its script keeps ("Stage A: Step N, head at (x, y, z), frame F";
// also Bowed, Clapped, NotifyChannel), of what one of its first channels
// plays ("Stage A: channel C plays S (animating I, tweening T, looping L)
// at X, rate R, frame F"), of each timed blend of a channel once it ends,
// with its alpha at the first frame past half its time ("Stage A: channel C
// blended from A toward B over T s, at H S s in, frame F"), of the level of detail it was drawn with
// ("Stage A: level of detail L, factor X, impostor I, frame F") and of what it holds
// at a bone ("Stage A: holds H at B, at (x, y, z), frame F"); each spark
// its notifies spawn ("Stage spark S of A: at B, at (x, y, z), frame F")
// and take away ("Stage spark S: gone, frame F"); and each change of a
// scene's sub-action's status, with the scene's and the game's speed then
// ("Scene S: Class Status, scene speed X, game speed Y, frame F"); and each
// time a packed move of a dancer's set gets its keys unpacked into the
// animation cache or loses them to another ("Stage cache: Set.Sequence
// unpacked 1|0, N bytes, frame F"); how long a dancer's script found a
// scene to last ("Stage A: scene lasts T s, frame F"); each start and end
// of a scene ("Scene S: running 1|0, aborted A, at T of D s, frame F"); and
// each switch of the statistics' animation page ("Stage statistics:
// animation page 1|0, frame F").
void      ReportStage(UEngine* Engine, FStageWatch& Watch);

// What the watch last told of the verdicts the level's scripts give: by
// actor and field ("Actor.CheckName"), the text logged.
struct FVerdictWatch
{
    ULevel* Level = nullptr;
    std::map<std::string, std::string> Told;
};
// Called after each frame: a line "Check <Map>.<Name>: <text>" for each
// verdict field of an actor of the level played whose text changed.
void ReportVerdicts(UEngine* Engine, FVerdictWatch& Watch);
// What texture streaming took in, gave up and moved (StreamWatch.cpp).
void ReportStreaming(UEngine* Engine);
// The clients of the played level's network driver (NetWatch.cpp).
void ReportNetClients(UEngine* Engine);
// What the watch last told of the level played and of its demo: frames
// are those shown (the frame files' numbers), times those of the clock.
struct FLevelWatch
{
    ULevel* Level = nullptr;
    FString LevelName;                          // kept: the level may go before the next frame
    QWORD   FirstFrame = 0, LastFrame = 0;     // the level's first and latest frame shown
    DOUBLE  FirstTime = 0.0, LastTime = 0.0;
    FLOAT   LastLevelTime = 0.f;                // the level's own time at its latest frame
    UBOOL   bDemoPlays = 0, bDemoEnded = 0;
    std::map<std::string, UBOOL> DemoHidden;    // each actor the demo brought, hidden as last told
};
// Called after each frame: lines when the level played changes ("Played
// level L: from frame F, at T s of the clock; the last frame of K was F2,
// at T2 s, G s of its own time", then "Hub depth of level L: D, frame F",
// the first level's too), and for a demo it plays back, when its
// recorded game begins and when the demo ends ("Demo D: plays from frame
// F, at T s of the clock, G s of its level's time", "Demo D: ended at
// frame F, at T s of the clock"), and each actor its records bring as it
// turns hidden or shown ("Demo D: A hidden H, frame F"). The level's own
// time is its TimeSeconds, what a played-back demo's recorded delta times
// add up to.
void ReportLevelAndDemo(UEngine* Engine, FLevelWatch& Watch);
// At the end of the run: the level's frames and their rate ("Played level
// L: N frames from frame F at T s of the clock to frame F2 at T2 s, R a
// second, G s of its own time").
void ReportLevelRate(const FLevelWatch& Watch);
