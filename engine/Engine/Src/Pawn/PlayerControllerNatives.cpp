/*=============================================================================
    PlayerControllerNatives.cpp: the player controller's view target, its
    script natives (console lines, the default URL, net speed, the
    speed-hack check of client moves, the stair pitch, input resets) and
    the names it prints once per frame.

    ConsoleCommand runs what game script passes it; nothing a peer sends
    reaches it. GetPlayerIDHash answers one configured text for every
    player: it names nobody and must never serve as an identity.
=============================================================================*/
#include "Canvas.h"
#include "ControllerClasses.h"
#include "SceneNode.h"
#include "LevelNet.h"
#include "Channel.h"
#include "EngineNames.h"
#include "Input.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "UnGame.h"

// Longer console lines from script are cut, not refused.
static const INT CONSOLE_MaxCommand = 1000;
// The configured text of GetPlayerIDHash, and what it answers unconfigured.
static const TCHAR* const PLAYERID_Section = "Engine.PlayerController";
static const TCHAR* const PLAYERID_Key = "PlayerIDHash";
static const TCHAR* const PLAYERID_Default = "000000000";
static const INT PLAYERID_Length = 9;

/*-----------------------------------------------------------------------------
    View target.
-----------------------------------------------------------------------------*/

// While spectating another controller the view follows its pawn, or the
// view that controller follows itself.
static AActor* SpectatedView(AController* Real, AActor* Current)
{
    if (Real->Pawn)
        return Real->Pawn->bDeleteMe ? (AActor*)Real : (AActor*)Real->Pawn;
    APlayerController* const RealPlayer = Real->GetAPlayerController();
    if (RealPlayer && RealPlayer->ViewTarget)
        return RealPlayer->ViewTarget;
    return Current ? Current : Real;
}

AActor* APlayerController::GetViewTarget()
{
    if (RealViewTarget && !RealViewTarget->bDeleteMe)
    {
        AActor* const OldViewTarget = ViewTarget;
        ViewTarget = SpectatedView(RealViewTarget, ViewTarget);
        if (ViewTarget != OldViewTarget && !LocalPlayerController())
            SendEvent(ENGINE_ClientSetViewTarget, ViewTarget);
    }
    if (!ViewTarget || ViewTarget->bDeleteMe)
        ViewTarget = Pawn && !Pawn->bDeleteMe && !Pawn->bPendingDelete ? (AActor*)Pawn : (AActor*)this;
    return ViewTarget;
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
    ViewTarget = NewViewTarget;
    LastPlayerCalcView = 0.f;
    RealViewTarget = NewViewTarget == this ? nullptr : Cast<AController>(NewViewTarget);
    GetViewTarget();
    if (ViewTarget == this)
        RealViewTarget = nullptr;
}

/*-----------------------------------------------------------------------------
    Console lines, URL options, the entry level, net speed.
-----------------------------------------------------------------------------*/

FString APlayerController::ConsoleCommand(const FString& Command, UBOOL bWriteToLog)
{
    const FString Line = Command.Len() > CONSOLE_MaxCommand ? Command.Left(CONSOLE_MaxCommand) : Command;
    FStringOutputDevice Text;
    FOutputDevice& Out = bWriteToLog ? *(FOutputDevice*)GLog : Text;
    if (Player)
        Player->Exec(*Line, Out);
    else if (XLevel && XLevel->Engine)
        XLevel->Engine->Exec(*Line, Out);
    return bWriteToLog ? FString() : FString(*Text);
}

void APlayerController::SetNetSpeed(INT NewSpeed)
{
    UNetConnection* const Server = LevelServerConnection(XLevel);
    if (!Player || NewSpeed <= NET_MinSpeed || !Server)
        return;
    Player->CurrentNetSpeed = Server->CurrentNetSpeed = Min(NewSpeed, XLevel->NetDriver->MaxClientRate);
}

void APlayerController::execConsoleCommand(FFrame& Stack, void* const Result)
{
    P_GET_STR(Command);
    P_GET_UBOOL_OPTX(bWriteToLog, 0);
    P_FINISH;
    *(FString*)Result = ConsoleCommand(Command, bWriteToLog);
}

void APlayerController::execGetDefaultURL(FFrame& Stack, void* const Result)
{
    P_GET_STR(Option);
    P_FINISH;
    FURL URL;
    URL.LoadURLConfig("DefaultPlayer");     // the user ini
    *(FString*)Result = URL.GetOption(*(Option + "="), "");
}

void APlayerController::execGetEntryLevel(FFrame& Stack, void* const Result)
{
    P_FINISH;
    UGameEngine* const GameEngine = XLevel ? Cast<UGameEngine>(XLevel->Engine) : nullptr;
    ULevel* const Entry = GameEngine ? GameEngine->GEntry : nullptr;
    *(ALevelInfo**)Result = Entry ? Entry->GetLevelInfo() : nullptr;
}

void APlayerController::execSetViewTarget(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, NewViewTarget);
    P_FINISH;
    SetViewTarget(NewViewTarget);
}

void APlayerController::execSetNetSpeed(FFrame& Stack, void* const Result)
{
    P_GET_INT(NewSpeed);
    P_FINISH;
    SetNetSpeed(NewSpeed);
}

void APlayerController::execGetPlayerIDHash(FFrame& Stack, void* const Result)
{
    P_FINISH;
    FString Text;
    if (!GConfig || !GConfig->GetString(PLAYERID_Section, PLAYERID_Key, Text) || Text.Len() < PLAYERID_Length)
        Text = PLAYERID_Default;
    *(FString*)Result = Text.Left(PLAYERID_Length);
}

// The remote's pull toward gravity is no filter of this platform's.
void APlayerController::execAccFollowG(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

/*-----------------------------------------------------------------------------
    Input resets: only a player on this console has an input object.
-----------------------------------------------------------------------------*/

static UInput* ViewportInput(UPlayer* Player)
{
    UViewport* const Viewport = Cast<UViewport>(Player);
    return Viewport ? Viewport->Input : nullptr;
}

void APlayerController::execResetKeyboard(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (UInput* const Input = ViewportInput(Player))
        UObject::ResetConfig(Input->GetClass());
}

void APlayerController::execResetInput(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (UInput* const Input = ViewportInput(Player))
        Input->ResetInput();
}

/*-----------------------------------------------------------------------------
    The speed-hack check of client moves.
-----------------------------------------------------------------------------*/

UBOOL APlayerController::CheckSpeedHack(FLOAT NewDeltaTime)
{
    ALevelInfo* const Info = Level;
    if (!Info || ServerTimeStamp <= 0.f || Info->MaxTimeMargin <= 0.f)
        return 1;
    const FLOAT Elapsed = Info->TimeSeconds - ServerTimeStamp;
    // A client that sent nothing for a while starts over.
    if (Elapsed > 0.3f)
    {
        TimeMargin = 0.f;
        MaxTimeMargin = Info->MaxTimeMargin;
        return 1;
    }
    if (TimeMargin > MaxTimeMargin && MaxTimeMargin < 0.2f)
    {
        // The limit is armed at the first suspect move, not enforced at once.
        if (MaxTimeMargin == 0.f)
        {
            MaxTimeMargin = Info->MaxTimeMargin;
            return 1;
        }
        if (Pawn)
            Pawn->Velocity = FVector(0.f, 0.f, 0.f);
        TimeMargin -= 0.5f * Elapsed;
        MaxTimeMargin = TimeMargin < MaxTimeMargin ? Info->MaxTimeMargin : 0.1f;
        return 0;
    }
    Info->TimeMarginSlack = 1.f;
    if (TimeMargin < Info->MinTimeMargin)
        TimeMargin = 0.7f * Info->MinTimeMargin;
    else if (TimeMargin < -0.3f)
        TimeMargin = TimeMargin + NewDeltaTime - Elapsed - 0.002f;
    else
    {
        TimeMargin = TimeMargin + NewDeltaTime - Info->TimeMarginSlack * Elapsed;
        if (TimeMargin > 0.f)
            TimeMargin -= 0.002f;
    }
    if (Elapsed != 0.f)
        MaxTimeMargin = TimeMargin > MaxTimeMargin ? 0.1f : Info->MaxTimeMargin;
    return 1;
}

void APlayerController::execCheckSpeedHack(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(NewDeltaTime);
    P_FINISH;
    *(DWORD*)Result = CheckSpeedHack(NewDeltaTime);
}

/*-----------------------------------------------------------------------------
    The stair pitch.
-----------------------------------------------------------------------------*/

static const DWORD STAIR_TraceFlags = 0x86;        // movers, the level's BSP, world geometry
static const DWORD STAIR_ClearAheadFlags = 0x286;  // the same, stopping at the first hit
static const INT STAIR_PitchUp = 3600;
static const INT STAIR_PitchDown = -4000;

// How far a slice dropped from Spot falls before it lands; Down when it lands on nothing.
static FLOAT DropDistance(APlayerController* PC, const FVector& Spot, FLOAT Down, const FVector& Slice)
{
    FCheckResult Hit(1.f);
    PC->XLevel->SingleLineCheck(Hit, PC, Spot - FVector(0.f, 0.f, Down), Spot, STAIR_TraceFlags, Slice);
    return Down * Hit.Time;
}

// The pitch the floor ahead asks for: up for rising steps, down for falling ones, else 0.
static INT StairPitch(APlayerController* PC)
{
    APawn* const P = PC->Pawn;
    const FVector Dir = FRotator(0, PC->Rotation.Yaw, PC->Rotation.Roll).Vector();
    const FVector EyeSpot = P->Location + FVector(0.f, 0.f, P->BaseEyeHeight);
    const FLOAT Height = P->CollisionHeight + P->BaseEyeHeight;
    const FVector Slice(P->CollisionRadius, P->CollisionRadius, 1.f);

    FCheckResult Hit(1.f);
    PC->XLevel->SingleLineCheck(Hit, PC, EyeSpot + 2.f * Height * Dir, EyeSpot, STAIR_TraceFlags, Slice);
    const FLOAT Dist = 2.f * Height * Hit.Time;
    if (!(Dist > 0.8f * Height))
        return 0;

    const FLOAT Down = 3.f * Height;
    const FVector Spot = EyeSpot + 0.5f * Dist * Dir;
    FCheckResult Floor(1.f);
    if (PC->XLevel->SingleLineCheck(Floor, PC, Spot - FVector(0.f, 0.f, Down), Spot, STAIR_TraceFlags, Slice))
        return 0;
    const FLOAT FirstDown = Down * Floor.Time;
    if (FirstDown < 0.7f * Height - 6.f)
    {
        const INT Rising = Max(0, PC->Rotation.Pitch);
        return DropDistance(PC, EyeSpot + Dist * Dir, Down, Slice) < FirstDown - 10.f ? STAIR_PitchUp : Rising;
    }
    if (FirstDown > 0.7f * Height + 6.f)
    {
        FCheckResult Ahead(1.f);
        if (!PC->XLevel->SingleLineCheck(Ahead, PC, P->Location + 0.9f * Dist * Dir, P->Location,
                                         STAIR_ClearAheadFlags))
            return 0;
        return DropDistance(PC, EyeSpot + Dist * Dir, Down, Slice) > FirstDown + 10.f ? STAIR_PitchDown : 0;
    }
    return 0;
}

INT APlayerController::FindStairRotation(FLOAT DeltaTime)
{
    if (!Pawn || DeltaTime > 0.33f || !XLevel)
        return Rotation.Pitch;
    // Pitches above the horizon become negative, so the blend below runs the short way.
    if (Rotation.Pitch > 32768)
        Rotation.Pitch = (Rotation.Pitch & 65535) - 65536;
    const INT StairRot = StairPitch(this);
    const INT Diff = Abs(Rotation.Pitch - StairRot);
    const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
    if (Diff > 0 && Now - GroundPitchTime > 0.25f)
    {
        FLOAT RotRate = Diff >= 1000 ? 4.f : (FLOAT)(4000 / Diff);
        RotRate = Min(1.f, RotRate * DeltaTime);
        return appSaturateToInt(StairRot * RotRate + Rotation.Pitch * (1.f - RotRate));
    }
    if (Diff < 10 && Abs(StairRot) < 10)
        GroundPitchTime = Now;
    return Rotation.Pitch;
}

void APlayerController::execFindStairRotation(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(DeltaTime);
    P_FINISH;
    *(INT*)Result = FindStairRotation(DeltaTime);
}

/*-----------------------------------------------------------------------------
    Queued names and owned objects.
-----------------------------------------------------------------------------*/

void APlayerController::PostRender(FSceneNode* SceneNode)
{
    UCanvas* const Canvas = SceneNode && SceneNode->Viewport ? SceneNode->Viewport->Canvas : nullptr;
    if (Canvas)
        for (INT i = 0; i < PlayerNameArray.Num(); i++)
        {
            const FPlayerNameInfo& Entry = PlayerNameArray(i);
            Canvas->Color = Entry.NameColor;
            Canvas->CurX = Entry.XPos;
            Canvas->CurY = Entry.YPos;
            Canvas->ClippedPrint(Canvas->SmallFont, 1.f, 1.f, 0, *Entry.PlayerName);
        }
    // Names are drawn for exactly one frame.
    PlayerNameArray.Empty();
}

void APlayerController::CleanupSubObjects()
{
    UObject** const Owned[] = { &PlayerInput, &AdminManager, &CheatManager };
    for (UObject** Slot : Owned)
    {
        if (*Slot)
            delete *Slot;
        *Slot = nullptr;
    }
    AActor::CleanupSubObjects();
}
