/*=============================================================================
    GameWatch.cpp: the log lines that follow the game's own player
    controllers of the level a run plays, frame by frame: each mode its
    first-person arm takes and its left-arm chain in each frame the chain
    is active, and each change of the game variables a save
    slot keeps; the level's freeze mode, its transitions and its state;
    what its first AI pattern says; and the rounds of its killer cycle.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"
#include "GameContent.h"

#include <algorithm>

namespace
{

const char* const ArmModeNames[] = {
    "Aiming", "Aiming_Frozen", "IN_Reload_Start_1F", "IN_Reload_Start", "IN_Reload_End_1F", "IN_Reload_End",
    "OUT_Reload_1F", "OUT_Reload", "IN_IronSight", "IronSight", "OUT_IronSight_IK_Still_ON", "OUT_IronSight",
    "IN_Grenade_1F", "IN_Grenade", "OUT_Grenade", "OUT_Grenade_1F", "IN_Tanto", "IN_Tanto_1F", "OUT_Tanto",
    "OUT_Tanto_1F", "IN_SelectWeaponDown",
};

// The record of Controller, or a free one taken for it with what it holds
// now; null when all are taken.
FGameWatch::FPlayer* PlayerOf(FGameWatch& Watch, APC_PlayerController* Controller)
{
    UBOOL bNew = 0;
    FGameWatch::FPlayer* const Player = RecordOf(Watch.Players, &FGameWatch::FPlayer::Controller, Controller, bNew);
    if (!Player || !bNew)
        return Player;
    Player->ArmMode = Controller->m_eCurrentFpsMode;
    for (INT i = 0; i < (INT)ARRAY_COUNT(Player->SlotTexts); i++)
        Player->SlotTexts[i] = Controller->Slots[i].VGameVariableValues;
    return Player;
}

// The controller's left-arm chain in each frame whose pose it was solved
// in: its three bones and its target in the arm's mesh space, after the
// solve, the distances between them, and where the elbow stands in its
// constraint box's frame when a box holds it. The controller switches the
// chain and its box while it aims, after the frame's pose, so a frame is
// told only when the chain was active with the same box as the frame
// before ended: the state its pose was solved with.
void WatchArmChain(FGameWatch::FPlayer& Player, APC_PlayerController* Controller)
{
    const INT WasBox = Player.ChainBox;
    Player.ChainBox = -1;
    USkeletalMeshInstance* const Arm = Controller->m_pCurrentMesh_Arm;
    AActor* const MyArm = Controller->MyArm;
    if (!Arm || !MyArm || MyArm->bDeleteMe || MyArm->MeshInstance != (UMeshInstance*)Arm
        || !USkeletalMeshInstance::ms_pDataPool)
        return;
    const skm_SIKChainInfos* const Entry = Arm->FindIKChain(Controller->pcpc_LeftArmIKChainName);
    const skm_IKBonesChain* const Chain = Entry ? Entry->m_pChain : nullptr;
    if (!Chain || !Chain->m_bIsActive || Chain->m_eType != skm_EInverseKinematicType_2Bones)
        return;
    Player.ChainBox = Entry->m_stConstraintBoxIKInfos.m_iConstraintBoxIKFlag;
    FSkeletalMeshTransientData* const Slot = USkeletalMeshInstance::ms_pDataPool->pFindAssociatedData(Arm);
    if (!Slot || WasBox != Player.ChainBox)
        return;
    FVector At[3];
    for (INT i = 0; i < 3; i++)
    {
        const INT Bone = Chain->m_aiBonesIndexes[i];
        if (Bone < 0 || Bone >= Slot->SpaceBases.Num())
            return;
        At[i] = Slot->SpaceBases(Bone).Origin;
    }
    const FVector& Hand = At[0];
    const FVector& Elbow = At[1];
    const FVector& Shoulder = At[2];
    const FVector& Target = Chain->m_EndEffectorWishedPosition;
    FString Box = "no box";
    if (const skm_SConstraintBoxIK_Infos* const Infos = Chain->m_pstConstraintBoxIKInfos)
    {
        const FVector D = Elbow - Chain->m_ConstraintBox_Origin;
        Box = FString::Printf("box flag %d, elbow in box (%.2f, %.2f, %.2f)", Infos->m_iConstraintBoxIKFlag,
                              D | Chain->m_ConstraintBox_RefXAxis, D | Chain->m_ConstraintBox_RefYAxis,
                              D | Chain->m_ConstraintBox_RefZAxis);
    }
    GLog->Logf("Arm of %s: chain %s, frame %d, time %.3f: hand (%.2f, %.2f, %.2f), elbow (%.2f, %.2f, %.2f), "
               "shoulder (%.2f, %.2f, %.2f), target (%.2f, %.2f, %.2f); hand to target %.3f, elbow to hand %.3f, "
               "shoulder to elbow %.3f, %s",
               Controller->GetName(), *Chain->m_iChainName, GWatchFrame, Chain->m_fTimeToReachPosition, Hand.X, Hand.Y,
               Hand.Z, Elbow.X, Elbow.Y, Elbow.Z, Shoulder.X, Shoulder.Y, Shoulder.Z, Target.X, Target.Y, Target.Z,
               (Target - Hand).Size(), (Hand - Elbow).Size(), (Elbow - Shoulder).Size(), *Box);
}

void WatchPlayer(FGameWatch::FPlayer& Player, APC_PlayerController* Controller)
{
    WatchArmChain(Player, Controller);
    const BYTE Mode = Controller->m_eCurrentFpsMode;
    if (Mode != Player.ArmMode)
    {
        Player.ArmMode = Mode;
        GLog->Logf("Arm of %s: mode %d (%s)", Controller->GetName(), Mode,
                   Mode < ARRAY_COUNT(ArmModeNames) ? ArmModeNames[Mode] : "beyond the modes");
    }
    for (INT i = 0; i < (INT)ARRAY_COUNT(Player.SlotTexts); i++)
        if (Controller->Slots[i].VGameVariableValues != Player.SlotTexts[i])
        {
            Player.SlotTexts[i] = Controller->Slots[i].VGameVariableValues;
            GLog->Logf("Slot %d of %s keeps \"%s\"", i, Controller->GetName(), *Player.SlotTexts[i]);
        }
}

// What the pattern's script says: its string Said, empty without one.
FString PatternSays(APattern* Pattern)
{
    UStrProperty* const Said = FindField<UStrProperty>(Pattern->GetClass(), "Said");
    return Said ? *(const FString*)((const BYTE*)Pattern + Said->Offset) : FString();
}

void WatchPattern(FGameWatch& Watch, APattern* Pattern)
{
    if (!Watch.Pattern)
        Watch.Pattern = Pattern;
    if (Watch.Pattern != Pattern)
        return;
    const FString Said = PatternSays(Pattern);
    if (Said == Watch.PatternSaid)
        return;
    Watch.PatternSaid = Said;
    GLog->Logf("Pattern %s: says \"%s\", always ticks %d", Pattern->GetName(), *Said, Pattern->bAlwaysTick ? 1 : 0);
}

// The cycle's rounds end by the game's timer: the time each took is told
// from the frame its end was counted in, so that a round ending late shows.
void WatchKillerCycle(FGameWatch& Watch, AMPKillerCycle* Cycle, const ALevelInfo* Info)
{
    if (!Watch.Cycle)
    {
        Watch.Cycle = Cycle;
        Watch.CycleRounds = Cycle->CurrentRound;
        Watch.CycleSeen = Info->TimeSeconds;
    }
    if (Watch.Cycle != Cycle)
        return;
    for (; Watch.CycleRounds < Cycle->CurrentRound; Watch.CycleRounds++)
    {
        const INT r = Watch.CycleRounds;
        AMPKillerRound* const Round = r < Cycle->Rounds.Num() ? Cycle->Rounds(r) : nullptr;
        GLog->Logf("Killer cycle %s: round %i ended at frame %i, %.2f s after the cycle began, its duration %.2f s",
                   Cycle->GetName(), r + 1, GWatchFrame, Info->TimeSeconds - Watch.CycleSeen,
                   Round ? Round->Duration : 0.f);
    }
}

} // namespace

void ReportGameContent(UEngine* Engine, FGameWatch& Watch)
{
    ULevel* const Level = WatchedLevel(Engine, Watch);
    if (!Level)
        return;
    if (Level->InOrOutFreezeModeDuration != Watch.FreezeTransition || !Level->bIsTransitionIn != !Watch.bTransitionIn)
    {
        Watch.FreezeTransition = Level->InOrOutFreezeModeDuration;
        Watch.bTransitionIn = Level->bIsTransitionIn;
        if (Watch.FreezeTransition > 0.f)
            GLog->Logf("Level %s: freeze transition %s over %.2f s", Level->GetOuter()->GetName(),
                       Level->bIsTransitionIn ? "in" : "out", Watch.FreezeTransition);
    }
    if (!Level->bFreezeModeActivated != !Watch.bFrozen)
    {
        Watch.bFrozen = Level->bFreezeModeActivated;
        GLog->Logf("Level %s: frozen %d", Level->GetOuter()->GetName(), Watch.bFrozen ? 1 : 0);
    }
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (APC_PlayerController* const Controller = Cast<APC_PlayerController>(Level->Actors(i)))
            if (!Controller->bDeleteMe)
                if (FGameWatch::FPlayer* const Player = PlayerOf(Watch, Controller))
                    WatchPlayer(*Player, Controller);
    if (const ALevelInfo* const Info = Level->GetLevelInfo())
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (AMPKillerCycle* const Cycle = Cast<AMPKillerCycle>(Level->Actors(i)); Cycle && !Cycle->bDeleteMe)
                WatchKillerCycle(Watch, Cycle, Info);
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (APattern* const Pattern = Cast<APattern>(Level->Actors(i)); Pattern && !Pattern->bDeleteMe)
            WatchPattern(Watch, Pattern);
}
