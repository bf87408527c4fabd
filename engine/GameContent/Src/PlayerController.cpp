/*=============================================================================
    PlayerController.cpp: the player controller's natives: freeze mode,
    animation-set links, the game-over page and the statistics dump, and
    the natives that only read their call.
=============================================================================*/
#include "GameContentPrivate.h"
#include "os/os.h"

/*-----------------------------------------------------------------------------
    Freeze mode. The level runs the transitions in its tick; the controller
    only starts them.
-----------------------------------------------------------------------------*/

// A transition shorter than this would divide the frame time by almost nothing.
static constexpr FLOAT MinFreezeTransition = 0.1f;

// A duration of 2 stays 2, while 0.05, 0 and negative values become 0.1, so the result is never
// below the floor.
static FLOAT FreezeTransition(FLOAT Duration)
{
    return Duration > MinFreezeTransition ? Duration : MinFreezeTransition;     // NaN too takes the floor
}

// Total and remaining time get the same value, so a call made during a transition starts a new one
// at full length. Unlike ExitFreezeMode, this leaves bFreezeModeActivated as it is.
void APC_PlayerController::EnterFreezeMode(FLOAT Duration)
{
    if (!XLevel)
        return;
    XLevel->InOrOutFreezeModeDuration = XLevel->FreezeModeTransitionDurationLeft = FreezeTransition(Duration);
    XLevel->bIsTransitionIn = 1;
}

void APC_PlayerController::ExitFreezeMode(FLOAT Duration)
{
    if (!XLevel)
        return;
    XLevel->InOrOutFreezeModeDuration = XLevel->FreezeModeTransitionDurationLeft = FreezeTransition(Duration);
    XLevel->bIsTransitionIn = 0;
    // Cleared at once, not when the transition out has run its time.
    XLevel->bFreezeModeActivated = 0;
}

/*-----------------------------------------------------------------------------
    Animation sets.
-----------------------------------------------------------------------------*/

// The set listed under Wanted: the level's names run in step with the sets
// its loaders hold (loaders in order, sets in order, empty sets unnamed).
static UMeshAnimation* FindLevelSet(const TArray<ALevelAnimLoader*>& Loaders, const TArray<char*>& Names,
                                    const FString& Wanted)
{
    // The count runs on across loaders and is not reset for each. If one loader holds A, null, B
    // and the next holds C, names 0, 1 and 2 belong to A, B and C.
    INT iName = 0;
    for (ALevelAnimLoader* const Loader : Loaders)
        for (UMeshAnimation* const Set : Loader->m_aPkgAndSetMeshAnimations)
        {
            // Skipped before iName moves on; counting an empty set would shift every later name by
            // one.
            if (!Set)
                continue;
            // The names may run out before the sets do, and a null name matches nothing yet keeps
            // its place. Case is ignored, and the first match wins.
            if (iName < Names.Num() && Names(iName) && !appStricmp(Names(iName), *Wanted))
                return Set;
            iName++;
        }
    return nullptr;
}

// Hands the actor's mesh instance each set that m_aAnimSetNames lists and the level's loaders
// hold. A listed name that is not found is passed over silently.
void APC_PlayerController::LinkMeshToAnimSet(UMesh* Mesh, AActor* Actor)
{
    // The skeletal test must stay ahead of the loop, because Mesh is cast to USkeletalMesh there
    // without a further check.
    if (!Mesh || !Actor || !XLevel || !IsSkeletalMesh(Mesh))
        return;
    FMeshInstanceOps* const Instance = MeshInstanceOps(Actor);
    if (!Instance)
        return;
    TArray<ALevelAnimLoader*> Loaders;
    TArray<char*> Names;
    // Names is given back through vFreeLevelAnimLoadersTempData at the end, so no return may be
    // placed between the two calls.
    XLevel->vGetLevelAnimLoaders(Loaders, Names);
    for (INT i = 0; i < m_aAnimSetNames.Num(); i++)
        if (UMeshAnimation* const Set = FindLevelSet(Loaders, Names, m_aAnimSetNames(i)))
            Instance->SetSkelAnim(Set, (USkeletalMesh*)Mesh);
    XLevel->vFreeLevelAnimLoadersTempData(Names);
}

/*-----------------------------------------------------------------------------
    The game-over page.
-----------------------------------------------------------------------------*/

void APC_PlayerController::ShowGameOverMenuPage(UBOOL bText, FString& Text)
{
    // The level, its engine and the user interface may each be absent; the request is then
    // dropped.
    UEngine* const Engine = XLevel ? XLevel->Engine : nullptr;
    if (UUserInterfaceSubsystem* const Interface = Engine ? Engine->GetUserInterface() : nullptr)
        Interface->StartQuitPage(bText != 0, &Text);
}

/*-----------------------------------------------------------------------------
    The statistics dump, to the console's debug output.
-----------------------------------------------------------------------------*/

// A rank past E, which script never sets, prints as no rank.
static char RankLetter(BYTE Rank)
{
    // The array's size includes the closing zero, so one is taken off: ranks 0 to 5 index the six
    // characters, giving '?' for 0, 'A' for 1 and 'E' for 5.
    static const char Letters[] = "?ABCDE";
    return Rank < sizeof(Letters) - 1 ? Letters[Rank] : Letters[0];
}

// Hits as a percentage of shots: 30 of 120 gives 25. Without shots the answer is 0 and nothing is
// divided.
static FLOAT Precision(INT Hits, INT Shots)
{
    return Shots ? 100.f * (FLOAT)Hits / (FLOAT)Shots : 0.f;
}

static const char StatsLine[] = "------------------------------------------------";
// The titles must keep the order of the values in ReportMapRow. The string ends its own line.
static const char ColumnTitles[] = "Map\tTime\tPrecision\tVuveredStart\tVuveredGP\tVuveredBonus\tRankTime\tRankPrec\tRankVuvered\n";

// Serves both the map table and the slots' current statistics; Row is simply the number printed in
// the first column.
static void ReportMapRow(INT Row, const FStatsPlayer& Stats)
{
    OSReport("%d\t%.2f\t%.2f\t%d\t%d\t%d\t%c\t%c\t%c\n", Row, (double)Stats.fEndTime,
             (double)Precision(Stats.iBHit, Stats.iBulletsFired), Stats.iVuveredBonusAtLevelStart, Stats.iVuveredBonus,
             Stats.iVuveredBonusEndOfMap, RankLetter(Stats.RankTimeObtain), RankLetter(Stats.RankPrecisionObtain),
             RankLetter(Stats.RankVuverednPointObtain));
}

// Prints one slot as a block: its progress, practice levels, score and current statistics.
// bCurrent adds a line marking the slot in use.
static void ReportSlot(INT Index, const FSlotInfos& Slot, UBOOL bCurrent)
{
    const FSavedMapProgression& Progress = Slot.PrevMapPart;
    const FPlayerPracticeLevel& Practice = Slot.LevelOfPracticePlayer;
    OSReport("!!DUMP_SLOTS %d %s\n", Index, StatsLine);
    if (bCurrent)
        OSReport("!!>>>>>>>>>>>>>>>>>>Is Current Slot ------------------------------\n");
    OSReport("!!Progress:\nTime:%.0f\tPrecision:%.2f\tVuveredPts:%d\n", (double)Progress.fTime,
             (double)Precision(Progress.iBHit, Progress.iBFired), Progress.iVuveredScore);
    OSReport("!!LevelOfPractice:\nSwordDual:%d\tStandShooting:%d\tFreeze:%d\n", Practice.SwordDuel,
             Practice.StandShooting, Practice.Freeze);
    OSReport("!!Score:\nLastMapReached:%s\tTotalTimeOnSlot:%.0f\tReachedVuveredScore:%d\n", *Slot.LastMapReached,
             (double)Slot.TotalTimeOnSlot, Slot.ReachedVuveredScore);
    OSReport("!!CurrentStats:\n%s", ColumnTitles);
    // The first column holds the slot's index here, not a map's.
    ReportMapRow(Index, Slot.currentStats);
}

// Prints the map table first, one row for each of the GAMECONTENT_MapCount entries, then every
// slot.
void APC_PlayerController::DumpPlayerStats()
{
    OSReport("!!PLAYER_STATS %s\n", StatsLine);
    OSReport("!!PLAYER_STATS     DUMPING PLAYER STATS\n");
    OSReport("!!PLAYER_STATS %s\n\n", StatsLine);
    OSReport("!!DUMP_MAP_STATS %s\n", StatsLine);
    OSReport("%s\n", ColumnTitles);
    for (INT i = 0; i < GAMECONTENT_MapCount; i++)
        ReportMapRow(i, LevelStats[i]);
    OSReport("!!PLAYER_STATS %s\n\n", StatsLine);
    for (INT i = 0; i < GAMECONTENT_SlotCount; i++)
        ReportSlot(i, Slots[i], i == iCurrentSlot);
}

/*-----------------------------------------------------------------------------
    The natives.
-----------------------------------------------------------------------------*/

void APC_PlayerController::execEnterFreezeMode(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Duration);
    P_FINISH;
    EnterFreezeMode(Duration);
}

void APC_PlayerController::execExitFreezeMode(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Duration);
    P_FINISH;
    ExitFreezeMode(Duration);
}

void APC_PlayerController::execUpdateCacheFromVGame(FFrame& Stack, void* const Result)
{
    // A byte cannot be negative, but it can exceed the slot count; UpdateCacheFromVGame checks the
    // range and answers 0.
    P_GET_BYTE(Slot);
    P_FINISH;
    *(DWORD*)Result = UpdateCacheFromVGame(Slot);
}

void APC_PlayerController::execUpdateVGameFromCache(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(Slot);
    P_FINISH;
    *(DWORD*)Result = UpdateVGameFromCache(Slot);
}

void APC_PlayerController::execLinkMeshToAnimSet(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UMesh, Mesh);
    P_GET_OBJECT(AActor, Actor);
    P_FINISH;
    LinkMeshToAnimSet(Mesh, Actor);
}

void APC_PlayerController::execShowGameOverMenuPage(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bText);
    // Text is a local copy that lives until this native returns; its address is what
    // ShowGameOverMenuPage passes on.
    P_GET_STR(Text);
    P_FINISH;
    ShowGameOverMenuPage(bText, Text);
}

void APC_PlayerController::execDumpPlayerStats(FFrame& Stack, void* const Result)
{
    P_FINISH;
    DumpPlayerStats();
}

void APC_PlayerController::execGetDebugText(FFrame& Stack, void* const Result)
{
    // Takes no parameters, and the answer is an empty string.
    P_FINISH;
    *(FString*)Result = FString();
}
