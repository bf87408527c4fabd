/*=============================================================================
    LevelTick.cpp: the level's frame: drivers, the clock and its clamps,
    freeze mode, the physics step, one of three actor passes, the actors
    spawned during it, and the clean-up of the destroyed.
=============================================================================*/
#include "Actor.h"
#include "Canvas.h"
#include "Info.h"
#include "Level.h"
#include "PhysicsKitEntry.h"
#include "DemoRecDriver.h"
#include "EngineNames.h"
#include "Client.h"
#include "UnEngine.h"
#include "UnGame.h"

INT initLoopCounter = 0;

static const FLOAT TICK_MinDelta = 0.0005f;
static const FLOAT TICK_MaxDelta = 0.4f;
enum { TICK_NoAIZoneDistance = 100000, PROPERTY_Input = 0x4 };

static FLOAT ClampDelta(FLOAT DeltaSeconds)
{
    if (DeltaSeconds < TICK_MinDelta || DeltaSeconds != DeltaSeconds)
        return TICK_MinDelta;
    return DeltaSeconds >= TICK_MaxDelta ? TICK_MaxDelta : DeltaSeconds;
}

/*-----------------------------------------------------------------------------
    The game engine's viewports, as the frame sees them.
-----------------------------------------------------------------------------*/

UBOOL IsViewportPlayer(AActor* Actor)
{
    APlayerController* const Controller = Actor ? Actor->GetAPlayerController() : nullptr;
    return Controller && Controller->LocalPlayerController();
}

// The pawn of the controller of the engine's first viewport, when there is one.
static AActor* FirstViewportPawn()
{
    UClient* const Client = GEngine ? GEngine->Client : nullptr;
    if (!Client || !Client->Viewports.Num() || !Client->Viewports(0))
        return nullptr;
    APlayerController* const Controller = Client->Viewports(0)->Actor;
    return Controller ? Controller->Pawn : nullptr;
}

// Split-screen players wanted; one without a viewport manager.
static INT WantedActiveViewports()
{
    return GEngine && GEngine->Client ? GEngine->Client->WantedNumberOfActiveViewports : 1;
}

// Destroyed actors are freed at once while the game engine has no level of
// its own loaded (none, or only its entry level), in batches otherwise.
static UBOOL ForcesCleanup()
{
    UGameEngine* const Game = Cast<UGameEngine>(GEngine);
    return Game && (!Game->GLevel || Game->GLevel == Game->GEntry);
}

// A paused frame still reads a viewport player's input: the viewport's
// devices, then the player input object's script event.
static void ReadPausedInput(APlayerController* Controller, FLOAT DeltaSeconds)
{
    Controller->Player->ReadInput(DeltaSeconds);
    if (Controller->PlayerInput)
    {
        struct { FLOAT DeltaTime; } Parms = { DeltaSeconds };
        ObjectEvent(Controller->PlayerInput, ENGINE_PlayerInput, &Parms);
    }
}

/*-----------------------------------------------------------------------------
    AI zones.
-----------------------------------------------------------------------------*/

// The AI-zone index of the model zone the actor stands in; INDEX_NONE when
// the model or its zone has none.
INT ULevel::ZoneIAIndexOf(AActor* Actor)
{
    ULevel* const Owner = Actor->XLevel ? Actor->XLevel : this;
    if (!Owner->ModelChecks)
        return INDEX_NONE;
    const INT iZone = Actor->Region.ZoneNumber;
    if (iZone >= Owner->ModelChecks->NumZones())
        return INDEX_NONE;
    return Owner->ModelChecks->ZoneIAIndex(iZone);
}

// Indices come from the map: each is checked against the tables before it
// reads them, and a level without a connectivity table has every distance 0.
UBOOL ULevel::IsActorInActiveAIZone(AActor* Actor, AActor* PlayerPawn, INT PlayerZoneAI, INT ActivationDistance)
{
    const INT ActorZoneAI = ZoneIAIndexOf(Actor);
    ULevel* const Owner = Actor->XLevel ? Actor->XLevel : this;
    INT Distance = 0;
    AActor* ZoneInfo = nullptr;
    if (ZonesIATable.Num() && ActorZoneAI >= 0 && ActorZoneAI < Owner->ZonesIATable.Num())
        ZoneInfo = Owner->ZonesIATable(ActorZoneAI).ZoneIAActor;
    AZoneIAInfo* const ZoneIA = Cast<AZoneIAInfo>(ZoneInfo);
    const INT N = ZonesIATable.Num();
    if (ZoneIA && ZoneIA->bNoAIZone)
        Distance = TICK_NoAIZoneDistance;
    else if (PlayerPawn && !Actor->bAIAlwaysActive && ZoneIAConnectivity && PlayerZoneAI >= 0 && PlayerZoneAI < N
             && ActorZoneAI >= 0 && ActorZoneAI < N)
        Distance = ZoneIAConnectivity[PlayerZoneAI * N + ActorZoneAI];
    return Distance <= ActivationDistance;
}

/*-----------------------------------------------------------------------------
    Actor passes.
-----------------------------------------------------------------------------*/

void ULevel::TickActorPass(ELevelTick TickType, FLOAT DeltaSeconds, FLOAT RealDeltaSeconds)
{
    NewlySpawned = nullptr;
    INT Updated = 1;
    if (!bFreezeModeActivated)
        KTickLevelNovodex(this, DeltaSeconds);

    AActor* PlayerPawn = FirstViewportPawn();
    INT PlayerZoneAI = 0, ActivationDistance = 0;
    if (PlayerPawn)
    {
        PlayerZoneAI = ZoneIAIndexOf(PlayerPawn);
        ULevel* const PawnLevel = PlayerPawn->XLevel ? PlayerPawn->XLevel : this;
        if (PlayerZoneAI >= 0 && PlayerZoneAI < PawnLevel->ZonesIATable.Num())
            if (AZoneIAInfo* const ZoneIA = Cast<AZoneIAInfo>(PawnLevel->ZonesIATable(PlayerZoneAI).ZoneIAActor))
                ActivationDistance = ZoneIA->AIActivationDistance;
    }

    const UBOOL bNormalPass = !bFreezeModeActivated && !bIsTransitionIn;
    if (bNormalPass && initLoopCounter <= initLoopCounterEnd)
        initLoopCounter++;
    const INT Wanted = WantedActiveViewports();
    const UBOOL bCull = initLoopCounter > initLoopCounterEnd && Wanted == 1;

    // Actors spawned during the pass are ticked from NewlySpawned afterwards.
    const INT NumActors = Actors.Num();
    for (INT i = iFirstDynamicActor; i < NumActors && i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (!Actor || Actor->bDeleteMe)
            continue;
        const UBOOL bPlayer = IsViewportPlayer(Actor) || Actor->bAlwaysTick;
        if (bFreezeModeActivated)
        {
            if (bPlayer)
                Actor->Tick(DeltaSeconds, TickType);
            else
                Actor->bTicked = Ticked;
        }
        else if (bIsTransitionIn)
            Updated += Actor->Tick(bPlayer ? RealDeltaSeconds : DeltaSeconds, TickType);
        else if (!bCull || IsActorInActiveAIZone(Actor, PlayerPawn, PlayerZoneAI, ActivationDistance))
            Updated += Actor->Tick(DeltaSeconds, TickType);
    }
    TickNewlySpawned(DeltaSeconds, Updated, 0);
}

void ULevel::TickNewlySpawned(FLOAT DeltaSeconds, INT Updated, UBOOL bOnlyAlwaysTick)
{
    while (NewlySpawned && Updated)
    {
        FActorLink* Link = NewlySpawned;
        NewlySpawned = nullptr;
        Updated = 0;
        for (; Link; Link = Link->Next)
        {
            AActor* const Actor = Link->Actor;
            if (Actor->bTicked == (DWORD)Ticked || Actor->bDeleteMe)
                continue;
            if (bOnlyAlwaysTick && !Actor->bAlwaysTick)
                Actor->bTicked = Ticked;
            else
                Updated += Actor->Tick(DeltaSeconds, LEVELTICK_All);
        }
    }
}

// Zeroes every float property of the actor's class that carries the input flag.
static void ZeroInputAxes(AActor* Actor)
{
    for (TFieldIterator<UFloatProperty> It(Actor->GetClass()); It; ++It)
        if (It->PropertyFlags & PROPERTY_Input)
            for (INT i = 0; i < It->ArrayDim; i++)
                *(FLOAT*)((BYTE*)Actor + It->Offset + i * It->ElementSize) = 0.f;
}

void ULevel::TickPausedActors(FLOAT DeltaSeconds)
{
    NewlySpawned = nullptr;
    for (INT i = iFirstDynamicActor; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (!Actor)
            continue;
        if (IsViewportPlayer(Actor))
        {
            ReadPausedInput(Actor->GetAPlayerController(), DeltaSeconds);
            ZeroInputAxes(Actor);
            Actor->bTicked = Ticked;
        }
        else if (Actor->bAlwaysTick && !Actor->bDeleteMe)
            Actor->Tick(DeltaSeconds, LEVELTICK_All);
        else
            Actor->bTicked = Ticked;
    }
    TickNewlySpawned(DeltaSeconds, 1, 1);
}

/*-----------------------------------------------------------------------------
    The frame.
-----------------------------------------------------------------------------*/

void ULevel::Tick(ELevelTick TickType, FLOAT DeltaSeconds)
{
    ALevelInfo* const Info = GetLevelInfo();
    FMemMark MemMark(GMem);
    FMemMark EngineMemMark(GEngineMem);
    GInitRunaway();
    InTick = 1;

    // A demo paces the frame and hands in its records first, then received
    // packets reach their connections and channels.
    const UBOOL bDemoFrame = DemoRecDriver ? BeginLevelDemoTick(this, DeltaSeconds, IsPaused()) : 0;
    if (NetDriver)
        NetDriver->TickDispatch(DeltaSeconds);
    if (NetDriver && NetDriver->ServerConnection)
        TickNetClient(DeltaSeconds);
    if (Hash)
        Hash->Tick();
    if (!GUseFixedTimeStep && Info)
        DeltaSeconds *= Info->TimeDilation;
    DeltaSeconds = ClampDelta(DeltaSeconds);
    const FLOAT RealDeltaSeconds = DeltaSeconds;
    const UBOOL bPaused = IsPaused();
    if (!bPaused)
        TimeSeconds += DeltaSeconds;
    if (Info)
        Info->TimeSeconds = (FLOAT)TimeSeconds;

    if (InOrOutFreezeModeDuration > 0.f)
    {
        FreezeModeTransitionDurationLeft -= DeltaSeconds;
        if (FreezeModeTransitionDurationLeft <= 0.f)
        {
            InOrOutFreezeModeDuration = 0.f;
            FreezeModeTransitionDurationLeft = 0.f;
            if (bIsTransitionIn)
                bFreezeModeActivated = 1;
        }
        else
        {
            const FLOAT Fraction = FreezeModeTransitionDurationLeft / InOrOutFreezeModeDuration;
            DeltaSeconds = ClampDelta(DeltaSeconds * (bIsTransitionIn ? Fraction : 1.f - Fraction));
        }
    }
    if (Info)
        UpdateTime(Info);
    if (Info && Info->bPlayersOnly)
        TickType = LEVELTICK_ViewportsOnly;

    // A client plays only once its link to the server is open.
    UNetConnection* const Server = NetDriver ? NetDriver->ServerConnection : nullptr;
    const UBOOL bLinkWaits = Server && Server->State != USOCK_Open;
    if (TickType != LEVELTICK_TimeOnly && !bPaused && !bLinkWaits)
        TickActorPass(TickType, DeltaSeconds, RealDeltaSeconds);
    else if (bPaused)
        TickPausedActors(DeltaSeconds);

    // A late demo frame is not drawn.
    UClient* const Client = Engine ? Engine->Client : nullptr;
    if (DemoSkipsDrawing(this) && Client && Client->Viewports.Num())
        if (UCanvas* const Canvas = Client->Viewports(0)->Canvas)
            Canvas->bRenderLevel = 0;

    // A server replicates to its clients; every connection sends what the
    // frame queued; a recording takes the frame's actors.
    if (NetDriver && !NetDriver->ServerConnection)
        TickNetServer(DeltaSeconds);
    if (NetDriver)
        NetDriver->TickFlush();
    if (DemoRecDriver)
        EndLevelDemoTick(this, DeltaSeconds, bDemoFrame);

    InTick = 0;
    Ticked = !Ticked;
    NewlySpawned = nullptr;
    MemMark.Pop();
    EngineMemMark.Pop();
    CleanupDestroyed(ForcesCleanup());
}
