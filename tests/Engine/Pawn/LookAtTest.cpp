// The look-at: eyes, head and torso share the angle to the target, the
// eyes only up close; the feet are asked to turn when it leaves the range;
// edge cases of a target on the pawn's own spot, of parameters never set,
// of an unseen pawn and of a full director list; and the twist look.
#include <cmath>

#include "PawnAnimTestSupport.h"

class PawnLookAt : public PawnAnimation
{
protected:
    void SetUp() override
    {
        PawnAnimation::SetUp();
        Pawn->bDoTorsoTwist = 1;
        Pawn->SpineBone1 = FName("Spine1", FNAME_Add);
        Pawn->SpineBone2 = FName("Spine2", FNAME_Add);
        Pawn->HeadBone = FName("J_NPC_Head", FNAME_Add);
        Pawn->m_CurrentMove_DirectionVector = FVector(1.f, 0.f, 0.f);
        Target = Spawn(Pawn->Location);
        Pawn->m_pCurrentMove_WeaponAmingActorForAnim = Target;
    }
    void SetParameters(FLOAT FootTurning = -999999.f)
    {
        Pawn->m_fLookAtParameter_Eyes_LeftRight = std::cos(0.35f);
        Pawn->m_fLookAtParameter_Head_LeftRight = std::cos(1.0f);
        Pawn->m_fLookAtParameter_Torso_LeftRight = std::cos(2.0f);
        Pawn->m_fLookAtParameter_Eyes_UpDown = 0.3f;
        Pawn->m_fLookAtParameter_Head_UpDown = 0.6f;
        Pawn->m_fLookAtParameter_Torso_UpDown = 1.0f;
        Pawn->m_fLookAtParameter_FootTurning = FootTurning;
        Pawn->m_fLookAtParameter_HeadSensitivity = 1.f;
        Pawn->m_fLookAtParameter_TorsoSensitivity = 1.f;
        Pawn->m_bLookAtParametersChanged = 1;
        // A tick reads the mode before it rebuilds it: rebuild now.
        Pawn->vUpdateLookAtParameters();
    }
    void Look(FVector Offset, INT Ticks = 1)
    {
        Level->GetLevelInfo()->TimeSeconds = 10.f;
        Pawn->LastRenderTime = 10.f;
        Target->Location = Pawn->Location + Offset;
        for (INT i = 0; i < Ticks; i++)
            Pawn->vUpdateLookAt(0.1f);
    }
    const FScriptedDirector* Director(const char* Bone) { return Instance().Find(Instance().Directors, Bone); }

    AActor* Target = nullptr;
};

TEST_F(PawnLookAt, EyesTakeACloseTargetAndHeadAndTorsoAFarOne)
{
    SetParameters();
    Look(FVector(200.f, 20.f, 0.f));
    EXPECT_EQ(Pawn->m_eCurrentLookatState, 1);
    EXPECT_EQ(Pawn->m_eLookAtMode, 1 | 2 | 4 | 8 | 16 | 32);
    const FScriptedDirector* const Eye = Director("A_NPC_L_Eye");
    ASSERT_NE(Eye, nullptr);
    // On the right: a negative angle.
    EXPECT_EQ(Eye->Turn.Yaw, (INT)(-std::atan2(20.f, 200.f) * 32768.f / PI));
    EXPECT_EQ(Eye->Alpha, 1.f);

    // Past 300 units the eyes let go and the head turns, at its curve's speed.
    Pawn->m_afPreviousLookAtCoeffs_LeftRight[0] = 0.f;
    Look(FVector(600.f, 300.f, 0.f), 20);
    EXPECT_EQ(Pawn->m_afPreviousLookAtCoeffs_LeftRight[0], 0.f);
    EXPECT_NEAR(Pawn->m_afPreviousLookAtCoeffs_LeftRight[1], -std::atan2(300.f, 600.f), 1e-3f);
    EXPECT_EQ(Director("J_NPC_Head")->Alpha, 1.f);
    EXPECT_NE(Director("J_NPC_Head")->Turn.Roll, 0);
    EXPECT_EQ(Director("A_NPC_L_Eye")->Turn.Yaw, 0);
}

TEST_F(PawnLookAt, TheFeetTurnWhenTheTargetLeavesTheRange)
{
    struct FCase { FLOAT Threshold; FVector Offset; INT TurnDir; };
    const FCase Cases[] = {
        { -0.5f, FVector(-300.f, 10.f, 0.f), 2 },
        { -0.5f, FVector(-300.f, -10.f, 0.f), -2 },
        { 0.5f, FVector(-300.f, 10.f, 0.f), 1 },
        { 0.5f, FVector(300.f, 10.f, 0.f), 0 },
    };
    for (const FCase& C : Cases)
    {
        SetParameters(C.Threshold);
        Pawn->TurnDir = 0;
        Look(C.Offset);
        EXPECT_EQ(Pawn->TurnDir, C.TurnDir) << C.Threshold << " " << C.Offset.Y;
        EXPECT_EQ(Pawn->m_bStartFootTurning, C.TurnDir != 0);
    }
    // The yaw to end at points at the target.
    EXPECT_EQ(Pawn->m_fWishedYawToAimAtTarget_FootTurning, (FLOAT)(INT)(std::atan2(10.f, 300.f) * 65535.0 / (2.0 * PI)));
}

TEST_F(PawnLookAt, EdgeCasesMoveNoBoneWrongly)
{
    // Parameters never set: the state changes, no bone moves.
    Look(FVector(200.f, 20.f, 0.f));
    EXPECT_EQ(Pawn->m_eCurrentLookatState, 1);
    EXPECT_TRUE(Instance().Directors.empty());

    // A level target on the pawn's own spot gives no NaN.
    SetParameters();
    Pawn->m_bLookAtParametersChanged = 1;
    Look(FVector(0.f, 0.f, 0.f));
    for (INT i = 0; i < 3; i++)
    {
        EXPECT_FALSE(std::isnan(Pawn->m_afPreviousLookAtCoeffs_LeftRight[i]));
        EXPECT_FALSE(std::isnan(Pawn->m_afPreviousLookAtCoeffs_UpDown[i]));
    }

    // An unseen pawn skips the look-at.
    Pawn->FootTurning = 1;
    Pawn->m_eCurrentLookatState = 0;
    Level->GetLevelInfo()->TimeSeconds = 10.f;
    Pawn->LastRenderTime = 9.f;
    Pawn->vUpdateLookAt(0.1f);
    EXPECT_FALSE(Pawn->FootTurning);
    EXPECT_EQ(Pawn->m_eCurrentLookatState, 0);

    // A full director list takes no more.
    Instance().Directors.clear();
    for (INT i = 0; i < MESH_MaxWorldSpacers; i++)
        Instance().Directors.push_back({ FName(("B" + std::to_string(i)).c_str(), FNAME_Add), FRotator(0, 0, 0), 1.f, 0 });
    EXPECT_FALSE(Instance().SetBoneRotation(FName("J_NPC_Head", FNAME_Add), FRotator(0, 1, 0), 0, 1.f));
    EXPECT_EQ(Instance().Directors.size(), (size_t)MESH_MaxWorldSpacers);
}

TEST_F(PawnLookAt, TheTwistLookSpreadsOverSpineAndHead)
{
    Call<DWORD, APawn>(Pawn, &APawn::execSetTwistLook, [](FScriptAssembler& A) { A.IntConst(100).IntConst(90); });
    const auto Spacer = [&](const char* Bone) { return Instance().Find(Instance().WorldSpacers, Bone); };
    ASSERT_NE(Spacer("Spine1"), nullptr);
    EXPECT_EQ(Spacer("Spine1")->Turn, FRotator(0, 50, 30));
    EXPECT_EQ(Spacer("Spine2")->Turn, FRotator(0, 50, 30));
    EXPECT_EQ(Spacer("J_NPC_Head")->Turn, FRotator(0, 0, 30));
    EXPECT_EQ(Spacer("Spine1")->Alpha, 1.f);
    Instance().WorldSpacers.clear();
    Pawn->bDoTorsoTwist = 0;
    Pawn->SetTwistLook(100, 90);
    EXPECT_TRUE(Instance().WorldSpacers.empty());
}

// Switching the arm correction on smooths the spine in; off smooths it out
// and lets the arm's world directions go; a switch to the state the pawn
// is in does nothing. Without a mesh only the flag switches.
TEST_F(PawnLookAt, TheArmCorrectionSwitchesWithTheSpinesSmoothing)
{
    const auto Toggle = [&](UBOOL bOn) {
        Call<DWORD, APawn>(Pawn, &APawn::execToggleFakeArmsCorrection, [&](FScriptAssembler& A) {
            bOn ? A.True() : A.False();
        });
    };
    const auto Spacer = [&](const char* Bone) { return Instance().Find(Instance().WorldSpacers, Bone); };
    Instance().WorldSpacers.push_back({ FName("J_NPC_L_UpperArm", FNAME_Add), FRotator(10, 20, 30), 1.f, 1 });
    Instance().Calls.clear();
    Toggle(1);
    EXPECT_EQ(Instance().Calls, (std::vector<std::string>{ "Smooth on 0.25 5" }));
    EXPECT_TRUE(Pawn->m_bUseARmsFakeCorrectionForLookat);
    EXPECT_EQ(Spacer("J_NPC_L_UpperArm")->Turn, FRotator(10, 20, 30)) << "switching on leaves the arm";
    Toggle(1);
    EXPECT_EQ(Instance().Calls.size(), 1u) << "already on";

    Toggle(0);
    EXPECT_EQ(Instance().Calls, (std::vector<std::string>{ "Smooth on 0.25 5", "Smooth off 0.25 5" }));
    EXPECT_FALSE(Pawn->m_bUseARmsFakeCorrectionForLookat);
    for (const char* Bone : { "J_NPC_L_UpperArm", "J_NPC_L_ForeArm" })
    {
        ASSERT_NE(Spacer(Bone), nullptr) << Bone;
        EXPECT_EQ(Spacer(Bone)->Turn, FRotator(0, 0, 0)) << Bone;
        EXPECT_EQ(Spacer(Bone)->Alpha, 0.f) << Bone;
        EXPECT_EQ(Spacer(Bone)->Space, 1) << Bone;
    }
    EXPECT_EQ(Instance().WorldSpacers.size(), 2u);
    Toggle(0);
    EXPECT_EQ(Instance().Calls.size(), 2u) << "already off";

    // A full world list takes no more directions.
    Toggle(1);
    Instance().WorldSpacers.clear();
    for (INT i = 0; i < MESH_MaxWorldSpacers; i++)
        Instance().WorldSpacers.push_back({ FName(("W" + std::to_string(i)).c_str(), FNAME_Add), FRotator(0, 0, 0), 1.f, 0 });
    Toggle(0);
    EXPECT_EQ(Spacer("J_NPC_L_ForeArm"), nullptr);
    EXPECT_EQ(Instance().WorldSpacers.size(), (size_t)MESH_MaxWorldSpacers);

    Pawn->Mesh = nullptr;
    Instance().Calls.clear();
    Toggle(1);
    EXPECT_TRUE(Pawn->m_bUseARmsFakeCorrectionForLookat);
    Toggle(0);
    EXPECT_FALSE(Pawn->m_bUseARmsFakeCorrectionForLookat);
    EXPECT_TRUE(Instance().Calls.empty());
}
