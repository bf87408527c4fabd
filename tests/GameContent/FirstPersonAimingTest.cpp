// The player controller's first-person arm and weapon aiming in a small
// level: an arm actor with a skeletal arm (both arms, the left one an IK
// chain), a pawn holding a weapon with a skeletal mesh, and frames of a
// fixed step. The weapon's and controller's script events are recorders.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "GameContent.h"
#include "SkeletalPool.h"
#include "../Engine/Level/LevelTestSupport.h"
#include "NativeCalls.h"
#include "SkeletonMaker.h"

namespace
{

// The controller's script field the aiming reads by name (the strafe input
// is every player controller's).
#define FIELDS_AAimTestController(F) \
    F(Float, DesiredFOV)

class AAimTestController : public APC_PlayerController
{
    DECLARE_CLASS(AAimTestController, APC_PlayerController, 0, Engine)
    AAimTestController() {}
    alignas(8) BYTE NativeFieldsStart_[0];
    FIELDS_AAimTestController(ENGINE_FIELD_DECL)
    void StaticConstructor()
    {
        FNativeFieldDeclarer D(GetClass());
        FIELDS_AAimTestController(ENGINE_FIELD_REFLECT)
    }

    // LeavingIronsightIKReleased: counted, then the test's reaction.
    static inline INT Released = 0;
    static inline std::function<void(AAimTestController*)> OnReleased;
    void execReleased(FFrame& Stack, void* const Result)
    {
        Released++;
        if (OnReleased)
            OnReleased(this);
    }
};

class AAimTestWeapon : public AWeapon
{
    DECLARE_CLASS(AAimTestWeapon, AWeapon, 0, Engine)
    AAimTestWeapon() {}
    void StaticConstructor() {}

    // ChangeWeaponOffset_LookAt_Parameters: both floats of each call.
    static inline std::vector<std::pair<FLOAT, FLOAT>> OffsetEvents;
    void execOffsetEvent(FFrame& Stack, void* const Result)
    {
        const FLOAT* const Parms = (const FLOAT*)Stack.Locals;
        OffsetEvents.push_back({ Parms[0], Parms[1] });
    }
};

const FName ChainName("LeftArmIK", FNAME_Add);

FName Named(const char* Name)
{
    return FName(Name, FNAME_Add);
}

class FirstPersonAimingTest : public LevelWorld, protected FNativeCalls
{
protected:
    static constexpr FLOAT Step = 1.f / 30.f;

    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        if (!FirstSuiteSetUp<FirstPersonAimingTest>())
            return;
        RegisterNamesGameContent();
        UClass* const Controller = AAimTestController::StaticClass();
        AddNativeEvent(Controller, "LeavingIronsightIKReleased",
                       static_cast<Native>(&AAimTestController::execReleased), 0);
        HashNativeEvents(Controller);
        UClass* const Weapon = AAimTestWeapon::StaticClass();
        AddNativeEvent(Weapon, "ChangeWeaponOffset_LookAt_Parameters",
                       static_cast<Native>(&AAimTestWeapon::execOffsetEvent), 2 * sizeof(FLOAT));
        HashNativeEvents(Weapon);
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        if (!GSkeletalMeshDataPool)
        {
            CreateSkeletalPool();
            bOwnPool = 1;
        }
        AAimTestController::Released = 0;
        AAimTestController::OnReleased = nullptr;
        AAimTestWeapon::OffsetEvents.clear();

        PC = (AAimTestController*)Level->SpawnActor(AAimTestController::StaticClass(), NAME_None,
                                                    FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(PC, nullptr);
        PC->DesiredFOV = 90.f;
        PC->pcpc_UpperArmBone = Named("UpperArm");
        PC->pcpc_ForeArmBone = Named("ForeArm");
        PC->pcpc_HandBone = Named("Hand");
        PC->pcpc_RGunHelp = Named("RGunHelp");
        PC->pcpc_LeftArmIKChainName = ChainName;
        PC->pcpc_LeftUpperArmBone = Named("LUpperArm");
        PC->pcpc_LeftHandBone = Named("LHand");
        PC->m_fScreenCursorToAim_X = PC->m_fScreenCursorToAim_Y = 0.5f;

        Pawn = Spawn<ALevelTestPawn>(FVector(100.f, 0.f, 0.f));
        PC->Pawn = Pawn;
        Pawn->Controller = PC;

        ArmActor = Spawn<ALevelTestActor>();
        ArmActor->Mesh = MakeSkeleton({ { "Root", 0 }, { "UpperArm", 0 }, { "ForeArm", 1 }, { "Hand", 2 },
                                        { "RGunHelp", 3 }, { "LUpperArm", 0 }, { "LForeArm", 5 }, { "LHand", 6 } });
        PC->MyArm = ArmActor;

        Weapon = Spawn<AAimTestWeapon>();
        Weapon->Mesh = MakeSkeleton({ { "Grip", 0 }, { "Grip2", 0 } });
        Weapon->WeaponType = 1;
        Weapon->DisplayFOV = 90.f;
        Weapon->FpsSnapIKBone = Named("Grip");
        Weapon->FpsSecondarySnapIKBone = Named("Grip2");
        // Realignment curves that keep the cursor where it is.
        Weapon->FpsForceRealignFromRollLeft = Weapon->FpsForceRealignFromRollCenter =
            Weapon->FpsForceRealignFromRollRight = FVector(0.f, 0.5f, 1.f);
        Pawn->Weapon = Weapon;
    }

    void TearDown() override
    {
        AAimTestController::OnReleased = nullptr;
        if (bOwnPool)
            DestroySkeletalPool();
        LevelWorld::TearDown();
    }

    // One frame of the fixed step as the controller's script runs it: the
    // timers, then the aiming; what the aiming answered.
    FVector Frame()
    {
        Call<DWORD, APC_PlayerController>(PC, &APC_PlayerController::execUpdateInternalTimers,
                                          [](FScriptAssembler& A) { A.FloatConst(Step); });
        return Call<FVector, APC_PlayerController>(PC, &APC_PlayerController::execUpdateWeaponOrientationsForBones,
                                                   [](FScriptAssembler& A) { A.NoObject(); });
    }

    INT Notify(void (APC_PlayerController::*Native)(FFrame&, void* const))
    {
        return Call<INT, APC_PlayerController>(PC, Native, [](FScriptAssembler&) {}, 7);
    }

    INT Notify(void (APC_PlayerController::*Native)(FFrame&, void* const), UBOOL bFlag)
    {
        return Call<INT, APC_PlayerController>(
            PC, Native, [bFlag](FScriptAssembler& A) { bFlag ? A.True() : A.False(); }, 7);
    }

    USkeletalMeshInstance* Arm() const { return Cast<USkeletalMeshInstance>(ArmActor->MeshInstance); }
    USkeletalMeshInstance* Gun() const { return Cast<USkeletalMeshInstance>(Weapon->MeshInstance); }

    static const MeshBoneDirector* Director(const TArray<MeshBoneDirector>& List, const char* Bone)
    {
        for (const MeshBoneDirector& D : List)
            if (D.BoneName == Named(Bone))
                return &D;
        return nullptr;
    }

    const MeshBoneParentDirector* HandParent() const
    {
        for (const MeshBoneParentDirector& D : Arm()->m_WorldParentSpacers)
            if (D.BoneName == Named("Hand"))
                return &D;
        return nullptr;
    }

    void SetMode(BYTE Mode) { PC->m_eCurrentFpsMode = Mode; }

    UBOOL bOwnPool = 0;
    AAimTestController* PC = nullptr;
    ALevelTestPawn* Pawn = nullptr;
    ALevelTestActor* ArmActor = nullptr;
    AAimTestWeapon* Weapon = nullptr;
};

} // namespace

// Realignment: the hand's roll moves the cursor onto the left curve (roll
// 14000), the right one (-14000) or keeps it on the centre one (0); twice
// the roll goes twice as far, and the iron-sight modes leave it alone.
TEST_F(FirstPersonAimingTest, TheHandsRollRealignsTheCursorAlongTheWeaponsCurves)
{
    Weapon->FpsForceRealignFromRollLeft = FVector(0.1f, 0.2f, 0.3f);
    Weapon->FpsForceRealignFromRollCenter = FVector(0.4f, 0.5f, 0.7f);
    Weapon->FpsForceRealignFromRollRight = FVector(0.8f, 0.9f, 1.0f);
    struct FCase { FLOAT Roll; FLOAT X; BYTE Mode; FLOAT Expected; };
    const FCase Cases[] = {
        { 14000.f, 0.25f, 0, 0.15f },     // left curve, halfway between 0.1 and 0.2
        { 14000.f, 0.75f, 0, 0.25f },
        { -14000.f, 0.25f, 0, 0.85f },    // right curve
        { -14000.f, 1.0f, 0, 1.0f },
        { 0.f, 0.25f, 0, 0.45f },         // centre curve
        { 0.f, 0.75f, 0, 0.6f },
        { 28000.f, 0.5f, 0, 2.f * 0.2f - 0.5f },   // not clamped
        { 7000.f, 0.5f, 1, 0.5f * 0.2f + 0.5f * 0.5f },
        { 14000.f, 0.25f, pcpc_EFpsMode_IN_IronSight, 0.25f },
        { 14000.f, 0.25f, pcpc_EFpsMode_OUT_IronSight, 0.25f },
    };
    for (const FCase& C : Cases)
    {
        PC->HandRollOffset = C.Roll;
        PC->m_fScreenCursorToAim_X = C.X;
        SetMode(C.Mode);
        PC->m_fGenericTimer = 1.f;      // keeps mode 11 where it is
        Frame();
        EXPECT_NEAR(PC->m_fScreenCursorToAim_X, C.Expected, 1e-5f) << "roll " << C.Roll << " x " << C.X;
    }
}

// The real-time offset heads for its target at the weapon's inertia: one
// inertia x frame time a frame, straight there once closer; speed and the
// cursor's height move the target.
TEST_F(FirstPersonAimingTest, TheRealTimeOffsetMovesAtMostInertiaTimesFrameTime)
{
    Weapon->FpsWeaponOffset_ActiveLookat_RealTime = FVector(3.f, 4.f, 0.f);
    PC->m_fRealTimOffsetInertia = 33.f;     // 1.1 units a frame
    FVector Offset = Frame();
    EXPECT_NEAR(Offset.X, 0.66f, 1e-4f);
    EXPECT_NEAR(Offset.Y, 0.88f, 1e-4f);
    for (INT i = 0; i < 3; i++)
        Offset = Frame();
    EXPECT_NEAR(Offset.Size(), 4.4f, 1e-4f);
    Offset = Frame();
    EXPECT_EQ(Offset, FVector(3.f, 4.f, 0.f)) << "within one step it lands on the target";
    EXPECT_EQ(PC->m_PreviousRealTimeOffset, Offset);

    // Strafing right (aStrafe -100) sways by the right weight at the cursor's
    // X; a cursor in the lower half lowers it.
    Weapon->FpsWeaponOffset_X_From_Speed_Right = 2.f;
    Weapon->FpsWeaponOffset_X_From_Speed_Right_CursorX_CounterWeight = FVector(1.f, 0.5f, 0.f);
    Weapon->FpsWeaponOffset_Y_From_CursorY_Down = 6.f;
    PC->aStrafe = -100.f;
    PC->m_fScreenCursorToAim_Y = 1.f;
    PC->m_fRealTimOffsetInertia = 1e6f;
    Offset = Frame();
    EXPECT_FLOAT_EQ(PC->m_fCurrentPawnVelocity, 100.f);
    EXPECT_NEAR(Offset.Y, 4.f + (2.f / 10000.f) * 100.f * 0.5f, 1e-5f);
    EXPECT_NEAR(Offset.Z, 6.f, 1e-5f);

    // The smoothed speed moves by at most 30000 a second.
    PC->aStrafe = 5000.f;
    Frame();
    EXPECT_FLOAT_EQ(PC->m_fCurrentPawnVelocity, 100.f - 1000.f);
}

// Leaving an iron sight: when the hold time is over the controller's script
// hears LeavingIronsightIKReleased; a handler that picks another mode keeps
// the arm out of mode 11.
TEST_F(FirstPersonAimingTest, AReleaseHandlerThatChangesTheModeStopsTheSwitchToOutIronSight)
{
    Weapon->FpsIronSightOut_TimeBeforeStopIK_GettingOffHand = 0.5f;
    SetMode(pcpc_EFpsMode_OUT_IronSight_IK_Still_ON);
    PC->m_fGenericTimer = 2.f * Step;
    Frame();
    EXPECT_EQ(AAimTestController::Released, 0) << "still holding the weapon";
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_OUT_IronSight_IK_Still_ON);
    Frame();
    EXPECT_EQ(AAimTestController::Released, 1);
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_OUT_IronSight);
    EXPECT_FLOAT_EQ(PC->m_fGenericTimer, 0.5f);

    AAimTestController::OnReleased = [](AAimTestController* C) { C->m_eCurrentFpsMode = pcpc_EFpsMode_Aiming; };
    SetMode(pcpc_EFpsMode_OUT_IronSight_IK_Still_ON);
    PC->m_fGenericTimer = 0.f;
    Frame();
    EXPECT_EQ(AAimTestController::Released, 2);
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_Aiming);
}

// Without a screen direction the hand points at the eye point as the
// weapon's field of view draws it: where the player's view draws the point,
// seen through the weapon's narrower view, nearer the axis. The camera looks
// along X from the origin; the upper arm too gets its roll.
TEST_F(FirstPersonAimingTest, TheHandPointsAtTheEyePointAsTheWeaponsFieldOfViewDrawsIt)
{
    Pawn->Location = FVector(100.f, 50.f, 0.f);
    Pawn->EyeHeight = 0.f;
    struct FCase { FLOAT WeaponFov; FLOAT MappedY; };
    const FCase Cases[] = {
        { 90.f, 50.f },                                         // the same view: the point itself
        { 45.f, 50.f * (FLOAT)appTan(22.5 * PI / 180.0) },      // tan 22.5 / tan 45 of the way off the axis
    };
    for (const FCase& C : Cases)
    {
        Weapon->DisplayFOV = C.WeaponFov;
        Frame();
        EXPECT_FLOAT_EQ(PC->m_fPerspectiveFOV_World, C.WeaponFov);
        EXPECT_FLOAT_EQ(PC->m_fPerspectiveFOV_FPS, 90.f);
        const FVector Hand = Arm()->GetLocationBoneOrTag(Named("Hand"));
        const FRotator Expected = (FVector(100.f, C.MappedY, 0.f) - Hand).Rotation();
        ASSERT_NE(HandParent(), nullptr);
        EXPECT_NEAR(HandParent()->Turn.Yaw, Expected.Yaw, 3) << C.WeaponFov;
        EXPECT_NEAR(HandParent()->Turn.Pitch, Expected.Pitch, 3) << C.WeaponFov;
        EXPECT_EQ(HandParent()->Turn.Roll, 30000) << C.WeaponFov;
        const MeshBoneDirector* const Upper = Director(Arm()->WorldSpacers, "UpperArm");
        ASSERT_NE(Upper, nullptr);
        EXPECT_EQ(Upper->Turn.Roll, 30000);
    }
}

// Firing a one-handed weapon freezes the arm where it aims; the next idle
// brings it back to aiming from the screen's centre, smoothed.
TEST_F(FirstPersonAimingTest, FiringOneHandedFreezesTheAimUntilTheNextIdle)
{
    Frame();
    ASSERT_NE(Arm(), nullptr);
    ASSERT_NE(HandParent(), nullptr);
    const FRotator Aimed = HandParent()->Turn;

    EXPECT_EQ(Notify(&APC_PlayerController::execInternalNotifyStartFire), -1);
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_Aiming_Frozen);
    EXPECT_FLOAT_EQ(PC->m_fGenericTimer, 5.f);
    PC->HandRollOffset = 8000.f;        // would turn the hand were it aiming
    Frame();
    EXPECT_EQ(HandParent()->Turn, Aimed);
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_Aiming_Frozen);

    PC->m_fInternalScreenCursorToAim_X = 0.9f;
    EXPECT_EQ(Notify(&APC_PlayerController::execInternalNotifyWeaponPlayIdle), -1);
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_Aiming);
    EXPECT_FLOAT_EQ(PC->m_fInternalScreenCursorToAim_X, 0.5f);
    EXPECT_FLOAT_EQ(PC->m_fInternalScreenCursorToAim_Y_BeforeSmooth, 0.5f);
    EXPECT_FLOAT_EQ(PC->m_fGenericTimer, 0.f);
    EXPECT_FLOAT_EQ(PC->m_fSmoothCursor_Timer, 0.25f);
    EXPECT_FLOAT_EQ(PC->m_fSmoothDirection_Duration, 0.25f);
    EXPECT_EQ(Arm()->pGetIKOtherMeshToSnapOnto(ChainName), Gun()) << "the left hand back on the weapon";
    Frame();
    EXPECT_NE(HandParent()->Turn, Aimed) << "aiming again";

    // A weapon that aims while it fires is not frozen.
    Weapon->m_bAimingDuringFire = 1;
    EXPECT_EQ(Notify(&APC_PlayerController::execInternalNotifyStartFire), -1);
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_Aiming);
}

// Bone directors are added while the arm holds fewer than 256; aiming goes on.
TEST_F(FirstPersonAimingTest, BoneDirectorsStopAt256)
{
    Weapon->WeaponType = 16;        // two-handed: the hand, then the gun helper
    Frame();
    TArray<MeshBoneDirector>& Spacers = Arm()->WorldSpacers;
    Spacers.Empty();
    for (INT i = 0; i < MESH_MaxWorldSpacers - 1; i++)
    {
        MeshBoneDirector Filler = {};
        Filler.Bone = 0;
        Filler.BoneName = Named("Root");
        Spacers.AddItem(Filler);
    }
    Frame();
    EXPECT_EQ(Spacers.Num(), MESH_MaxWorldSpacers);
    EXPECT_NE(Director(Spacers, "Hand"), nullptr);
    EXPECT_EQ(Director(Spacers, "RGunHelp"), nullptr) << "the 257th is refused";
    for (INT i = 0; i < 3; i++)
        EXPECT_EQ(Frame(), PC->m_PreviousRealTimeOffset);
    EXPECT_EQ(Spacers.Num(), MESH_MaxWorldSpacers);
}

// Notifications without an arm or a weapon skip what needs them; those that
// cannot do their step answer 0 and leave the mode.
TEST_F(FirstPersonAimingTest, NotificationsSkipAMissingArmOrWeapon)
{
    using FNative = void (APC_PlayerController::*)(FFrame&, void* const);
    struct FCase { const char* Name; FNative Native; INT Flag; INT NoWeapon; BYTE ModeNoWeapon; INT NoArm; };
    const BYTE Kept = 0;
    const FCase Cases[] = {
        { "StartFire", &APC_PlayerController::execInternalNotifyStartFire, -1, -1, Kept, -1 },
        { "StartReload", &APC_PlayerController::execInternalNotifyStartReload, -1, -1, 2, -1 },
        { "EndReload", &APC_PlayerController::execInternalNotifyEndReloadAnimationJustStarted, -1, -1, 4, -1 },
        { "IronSight in", &APC_PlayerController::execInternalNotifyIronSight, 1, 0, Kept, 0 },
        { "IronSight out", &APC_PlayerController::execInternalNotifyIronSight, 0, 0, Kept, 0 },
        { "Grenade", &APC_PlayerController::execInternalNotifyGrenade, 1, -1, 12, -1 },
        { "Tanto", &APC_PlayerController::execInternalNotifyTanto, 0, -1, 19, -1 },
        { "SwitchWeapon", &APC_PlayerController::execInternalNotifySwitchWeapon, 0, 0, Kept, 0 },
        { "Idle", &APC_PlayerController::execInternalNotifyWeaponPlayIdle, -1, 0, Kept, 0 },
    };
    const auto Run = [&](const FCase& C) {
        SetMode(pcpc_EFpsMode_Aiming);
        return C.Flag < 0 ? Notify(C.Native) : Notify(C.Native, C.Flag);
    };

    Frame();                        // the arm instance is known
    Pawn->Weapon = nullptr;
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(Run(C), C.NoWeapon) << C.Name << " without a weapon";
        EXPECT_EQ(PC->m_eCurrentFpsMode, C.ModeNoWeapon) << C.Name << " without a weapon";
    }
    EXPECT_TRUE(AAimTestWeapon::OffsetEvents.empty());
    ArmActor->Rotation = FRotator(1, 2, 3);
    EXPECT_EQ(Frame(), FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(ArmActor->Rotation, FRotator(1, 2, 3)) << "nothing else done without a weapon";

    Pawn->Weapon = Weapon;
    PC->MyArm = nullptr;
    Frame();
    EXPECT_EQ(PC->m_pCurrentMesh_Arm, nullptr);
    for (const FCase& C : Cases)
        EXPECT_EQ(Run(C), C.NoArm) << C.Name << " without an arm";

    // An arm whose mesh changed since the frame is not used either.
    PC->MyArm = ArmActor;
    Frame();
    ASSERT_NE(PC->m_pCurrentMesh_Arm, nullptr);
    ArmActor->Mesh = MakeSkeleton({ { "Root", 0 } });
    ArmActor->Mesh->MeshGetInstance(ArmActor);
    EXPECT_EQ(Notify(&APC_PlayerController::execInternalNotifyWeaponPlayIdle), 0);
}

// Entering and leaving an iron sight with a one-handed weapon: the weapon
// hears it leave and return to its look-at offset, the arm holds the weapon
// for the stick-to-hand time, and aiming turns the whole arm.
TEST_F(FirstPersonAimingTest, IronSightInAndOut)
{
    Weapon->FpsIronSightIn_TimeBeforeStartIK = 2.f * Step;
    Weapon->FpsIronSightOut_TimeBeforeStopIK_StickToHand = 0.25f;
    Weapon->FpsConstraintIK_Mode = 2;
    Frame();
    ASSERT_EQ(Notify(&APC_PlayerController::execInternalNotifyWeaponPlayIdle), -1);
    EXPECT_EQ(Notify(&APC_PlayerController::execInternalNotifyIronSight, 1), -1);
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_IN_IronSight);
    Frame();
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_IN_IronSight);
    Frame();
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_IronSight);
    EXPECT_FLOAT_EQ(PC->m_fGenericTimer, 0.2f);
    EXPECT_NE(Director(Arm()->WorldSpacers, "RGunHelp"), nullptr) << "the gun helper follows the hand";

    EXPECT_EQ(Notify(&APC_PlayerController::execInternalNotifyIronSight, 0), -1);
    EXPECT_EQ(PC->m_eCurrentFpsMode, pcpc_EFpsMode_OUT_IronSight_IK_Still_ON);
    EXPECT_FLOAT_EQ(PC->m_fGenericTimer, 0.25f);
    ASSERT_EQ(AAimTestWeapon::OffsetEvents.size(), 2u);
    EXPECT_EQ(AAimTestWeapon::OffsetEvents[0], std::make_pair(0.f, 0.f));
    EXPECT_EQ(AAimTestWeapon::OffsetEvents[1], std::make_pair(1.f, 0.f));
}

// After a checkpoint the arm's instance and chain are made again and the
// left hand goes back onto the weapon.
TEST_F(FirstPersonAimingTest, AfterACheckpointTheLeftHandIsOnTheWeaponAgain)
{
    PC->m_pCurrentMesh_Weapon = Cast<USkeletalMeshInstance>(ArmActor->Mesh->MeshGetInstance(ArmActor));
    Call<DWORD, APC_PlayerController>(PC, &APC_PlayerController::execReInitAfterCheckPoint, [](FScriptAssembler&) {});
    EXPECT_EQ(PC->m_pCurrentMesh_Weapon, nullptr);
    ASSERT_NE(PC->m_pCurrentMesh_Arm, nullptr);
    EXPECT_EQ(PC->m_pCurrentMesh_Arm, Arm());
    EXPECT_EQ(Arm()->pGetIKOtherMeshToSnapOnto(ChainName), Gun());
}

IMPLEMENT_CLASS(AAimTestController)
IMPLEMENT_CLASS(AAimTestWeapon)
