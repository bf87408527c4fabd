/*=============================================================================
    LevelBringUp.cpp: what the level and its actors do natively while a map
    load brings the level up for play: the level info's flags and clock, the
    versions it is stamped with, the game's script events, the volumes each
    actor starts in, and each actor's own steps (roles, bases, zones).
=============================================================================*/
#include "Actor.h"
#include "Info.h"
#include "Level.h"
#include "PhysicsKitEntry.h"
#include "PlaySteps.h"
#include "VolumeClasses.h"
#include "TextureClasses.h"
#include "UnEngine.h"
#include "Client.h"

// The version texts a loaded level carries.
static const TCHAR* const LevelEngineVersion = "3339";
static const TCHAR* const LevelMinNetVersion = "3180";

/*-----------------------------------------------------------------------------
    The level.
-----------------------------------------------------------------------------*/

void ULevel::PlayStep(ELevelPlayStep Step, UEngine* InEngine)
{
    // Handled before the level info is looked up, so this step runs even in a level that has none.
    // The steps in the switch below do nothing without an info.
    if (Step == LPS_PostLoadAnimSets)
        return vPostLoadAnimSets();
    ALevelInfo* const Info = GetLevelInfo();
    if (!Info)
        return;
    switch (Step)
    {
    case LPS_InitDistanceFog:
        Info->InitDistanceFogLOD();
        if (InEngine && InEngine->Client)
            Info->UpdateDistanceFogLOD(InEngine->Client->DrawDistanceLOD);
        break;
    case LPS_ResetForPlay:
        // The level and its info each keep a TimeSeconds, so both go back to zero together.
        FinishedPrecaching = 0;
        TimeSeconds = 0.0;
        Info->TimeSeconds = 0.0f;
        if (APhysicsVolume* const Default = Info->GetDefaultPhysicsVolume())
            Default->bNoDelete = 1;
        break;
    case LPS_BeginPlayFlags:
        Info->bBegunPlay = 1;
        Info->bStartup = 1;
        // Time dilation comes back from the class defaults, so a value stored in the map or left
        // by earlier play doesn't carry over. The bStartup flag set above stays on until
        // LPS_EndStartup.
        if (ALevelInfo* const Defaults = (ALevelInfo*)Info->GetClass()->GetDefaultObject())
            Info->TimeDilation = Defaults->TimeDilation;
        break;
    case LPS_EndStartup:
        Info->bStartup = 0;
        break;
    case LPS_RestoreSavedGame:
        // Unlike LPS_ResetForPlay, this leaves the clocks alone: a saved game goes on from the
        // time held in its info, which LPS_EndSavedGame hands to the level.
        FinishedPrecaching = 0;
        break;
    case LPS_EndSavedGame:
        TimeSeconds = Info->TimeSeconds;
        Info->bIsSaveGame = 0;
        break;
    case LPS_StampVersions:
        Info->ComputerName = appComputerName();
        Info->EngineVersion = LevelEngineVersion;
        Info->MinNetVersion = LevelMinNetVersion;
        // Stored even when null; RememberActors and ReconcileActors test Engine before they use
        // it.
        Engine = InEngine;
        break;
    case LPS_UpdateTime:
        UpdateTime(Info);
        break;
    case LPS_StartTextureStreaming:
    {
        // Every texture's streaming state, the loading screen's font pages among them.
        const FDrawingLock Drawing;
        for (TObjectIterator<UTexture> It; It; ++It)
            It->InitStreaming();
        break;
    }
    case LPS_InitPhysics:
        KInitLevelNovodex(this);
        break;
    default:
        break;
    }
}

UBOOL ULevel::IsServer()
{
    ALevelInfo* const Info = GetLevelInfo();
    // A level without an info counts as a server, and so does any net mode except NM_Client,
    // standalone included.
    return !Info || Info->NetMode != NM_Client;
}

void ULevel::SetVolumes(const TArray<AVolume*>& Volumes)
{
    // Slots in Actors can be null, hence the test. Actors whose script is already initialized keep
    // the volumes they have.
    for (INT i = 0; i < Actors.Num(); i++)
        if (Actors(i) && !Actors(i)->bScriptInitialized)
            Actors(i)->SetVolumes(Volumes);
}

UBOOL ULevel::InitGame(const FString& Options)
{
    ALevelInfo* const Info = GetLevelInfo();
    if (!Info || !Info->Game)
        return 0;
    // The event takes its parameters as one block, so the fields must keep the order and types the
    // script function declares. Error isn't read back here: a return of 1 says that the event was
    // sent.
    struct
    {
        FString Options;
        FString Error;
    } Parms = { Options, FString() };
    Info->Game->SendEvent(ENGINE_InitGame, &Parms, 0);
    return 1;
}

void ULevel::SetGrammar()
{
    ALevelInfo* const Info = GetLevelInfo();
    if (Info && Info->Game)
        Info->Game->eventSetGrammar();
}

INT ULevel::IsMultiPlayer()
{
    ALevelInfo* const Info = GetLevelInfo();
    // -1 means there is no game to ask, while 0 is the game's own answer. In a plain condition -1
    // counts as true, so callers need to compare the value.
    if (!Info || !Info->Game)
        return -1;
    return Info->Game->eventbIsMultiPlayer() ? 1 : 0;
}

// The flag that makes the collector clear every reference to an object and destroy it.
enum { FLAG_Eliminate = ObjectFlags_Keyword };

void ULevel::MarkPackageActors()
{
    UObject* const Package = GetOuter();
    for (TObjectIterator<AActor> It; It; ++It)
        if (It->IsIn(Package))
            It->SetFlags(FLAG_Eliminate);
}

void ULevel::MarkUnlistedActors()
{
    // Marking comes first and clearing second; the other way round, listed actors would end up
    // marked too. With five actors in the package and three of them in Actors, two stay marked.
    MarkPackageActors();
    for (INT i = 0; i < Actors.Num(); i++)
        if (Actors(i))
            Actors(i)->ClearFlags(FLAG_Eliminate);
}

/*-----------------------------------------------------------------------------
    Each actor.
-----------------------------------------------------------------------------*/

void AActor::PlayStep(EActorPlayStep Step)
{
    switch (Step)
    {
    case APS_SwapRoles:
        Exchange(Role, RemoteRole);
        break;
    case APS_Destroy:
        if (XLevel)
            XLevel->DestroyActor(this);
        break;
    case APS_ResetForPlay:
        LastRenderTime = 0.0f;
        Touching.Empty();
        if (Level)
            PhysicsVolume = Level->GetDefaultPhysicsVolume();
        UpdateNovodexStaticMeshParams();
        break;
    case APS_InitExecution:
        InitExecution();
        break;
    case APS_InitPhysics:
        KInitActorNovodex(this);
        break;
    case APS_SetZone:
        SetZone(1, 1);
        break;
    case APS_NativePostBeginPlay:
        if (!bDeleteMe)
            PostBeginPlay();
        break;
    case APS_SetBase:
        // An attach parent wins over the floor search. Without one, a base is sought only for an
        // actor that collides with the world, asks for a base and has physics of none or rotating,
        // so a falling actor is left as it is.
        if (AttachParent)
            SetBase(AttachParent, FVector(0.f, 0.f, 1.f), 0);
        else if (bCollideWorld && bShouldBaseAtStartup && (Physics == PHYS_None || Physics == PHYS_Rotating))
            FindBase();
        break;
    case APS_ProjectorChanged:
        PostEditChange();
        break;
    case APS_ForceAIAlwaysActive:
        ForceAIAlwaysActiveForSomeClasses();
        break;
    case APS_ReplayAnim:
        if (DrawType == DT_Mesh)
            PlayReplicatedAnim();
        break;
    case APS_AmbientLighting:           // no static-mesh lighting
    default:
        break;
    }
}

void AActor::PlayEvent(FName Event, UBOOL bProbed)
{
    if (!bDeleteMe)
        SendEvent(Event, (void*)nullptr, bProbed);
}

