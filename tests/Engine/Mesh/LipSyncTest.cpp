// Lip sync on the instance: the controller made once and only by a start,
// the face channel posed from its answer each update, blinks played and
// cleared, and the face smoothing chosen by the pawn's sex.
#include "Mesh/AnimPoseFixture.h"

namespace
{

// A controller that answers a pose the test sets and records what it is told.
class FRecordingLipSync : public LipSyncController
{
public:
    // These statics outlive each test and are shared by every recording controller, so SetUp
    // resets the count and the call list. Without that, the exact comparisons of Made and Calls
    // would depend on which test ran before.
    static inline INT Made = 0;
    static inline FRecordingLipSync* Last = nullptr;
    static inline std::vector<std::string> Calls;
    UBOOL           bActive = 0;
    LipSyncPoseInfo Pose;

    FRecordingLipSync() { Made++; Last = this; }
    // Clears Last only if it still points here, so destroying an older controller does not lose a
    // newer one, and Last is not left dangling.
    ~FRecordingLipSync() override { if (Last == this) Last = nullptr; }
    void Start() override { bActive = 1; Calls.push_back("Start"); }
    void Stop() override { bActive = 0; Calls.push_back("Stop"); }
    UBOOL bIsActive() const override { return bActive; }
    void SetPlayingLipSync(bool bPlaying) override { Calls.push_back(bPlaying ? "Playing" : "NotPlaying"); }
    void SetFemale(bool bFemale) override { Calls.push_back(bFemale ? "Female" : "Male"); }
    // The mouth goes into the record as its enum number and the duration unchanged, so opening on
    // O for 50 reads "Target 5 50".
    void SetLipSyncTarget(ELipSync_MouthType Mouth, INT Duration) override
    {
        Calls.push_back("Target " + std::to_string(Mouth) + " " + std::to_string(Duration));
    }
    void SetLipSyncMood(ELipSync_Mood Mood, FName) override { Calls.push_back("Mood " + std::to_string(Mood)); }
    void Update(FLOAT DeltaSeconds) override { Calls.push_back("Update"); }
    LipSyncPoseInfo GetPoseInfo() override
    {
        // The copy is taken before the blink name is cleared, so the caller sees the name on one
        // call and NAME_None on the next, while the rest of the pose stays as the test set it.
        const LipSyncPoseInfo Answer = Pose;
        Pose.m_oBlinkName = NAME_None;      // a blink starts once
        return Answer;
    }
    void CountMem(FCountMem&) override {}
};

} // namespace

// An instance whose lip-sync controllers record what they are told, unless
// a test asks for the engine's own.
class UTalkingMeshInstance : public USkeletalMeshInstance
{
    DECLARE_CLASS(UTalkingMeshInstance, USkeletalMeshInstance, 0, Engine)
    UTalkingMeshInstance() {}
    static inline bool bRecording = true;
    LipSyncController* NewLipSyncController() override
    {
        // The flag is read when a controller is made, so a test that wants the engine's own must
        // clear it before the first start. Controllers made that way do not count in Made.
        return bRecording ? new FRecordingLipSync : USkeletalMeshInstance::NewLipSyncController();
    }
};
IMPLEMENT_CLASS(UTalkingMeshInstance)

class UTalkingMesh : public USkeletalMesh
{
    DECLARE_CLASS(UTalkingMesh, USkeletalMesh, 0, Engine)
    UTalkingMesh() {}
    // Ties the mesh to the instance class above. Together with MeshClass below, this is how the
    // fixture's Instance comes to make recording controllers.
    UClass* MeshGetInstanceClass() override { return UTalkingMeshInstance::StaticClass(); }
};
IMPLEMENT_CLASS(UTalkingMesh)

class LipSync : public AnimPoseWorld
{
protected:
    // The controller's answer names the channels, so StartSpeaking passes these two on in the
    // pose. They stay clear of channel 0.
    enum { FaceChannel = 3, BlinkChannel = 4 };

    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        Actor->DrawType = DT_Mesh;      // channels advance only for actors that draw their mesh
        // Set again for each test because the last test in this file switches it off.
        UTalkingMeshInstance::bRecording = true;
        FRecordingLipSync::Made = 0;
        FRecordingLipSync::Calls.clear();
        // A face under the head: the smoothing sets are found by these names.
        const std::pair<const char*, INT> Face[] = { { "J_NPC_Head", 2 }, { "A_NPC_Jaw", 7 }, { "A_NPC_Eyebrows", 7 } };
        for (const auto& [Name, Parent] : Face)
        {
            FMeshBone Bone = {};
            Bone.Name = Named(Name);
            Bone.ParentIndex = Parent;
            Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
            Bone.BonePos.Position = FVector(2.f, 0.f, 0.f);
            Mesh->RefSkeleton.AddItem(Bone);
        }
        // The instance already exists when the bones are added, so its links to the animation are
        // renewed after the skeleton has grown and before the sequences come in.
        Instance->ActualizeAnimLinkups(1);
        // A single key without rotation is enough, since these tests look at channel state and
        // smoothing timers and not at where the bones end up.
        const FTestKeys Still = { { 0.f }, { FQuat(0.f, 0.f, 0.f, 1.f) } };
        AddSequence("Face", 10, 10.f, { { 0, Still } });
        AddSequence("Blink", 2, 2.f, { { 0, Still } });
    }
    UClass* MeshClass() override { return UTalkingMesh::StaticClass(); }

    // Starts lip sync and then fills in the pose, which the next UpdateAnimation reads. It takes
    // the controller from Last, so it relies on recording being on and on this speaker's
    // controller being the newest one made.
    FRecordingLipSync* StartSpeaking(USkeletalMeshInstance* Speaker)
    {
        Speaker->StartLipSync();
        FRecordingLipSync* const Controller = FRecordingLipSync::Last;
        Controller->Pose.m_oAnimName = Named("Face");
        Controller->Pose.m_fFrame = 0.5f;
        // Despite its prefix, m_iAlpha holds a fraction: 0.75 arrives unchanged as the channel's
        // BlendAlpha.
        Controller->Pose.m_iAlpha = 0.75f;
        Controller->Pose.m_iAnimChannel = FaceChannel;
        Controller->Pose.m_iBlinkChannel = BlinkChannel;
        Controller->Pose.m_fBlendingTime = 0.2f;
        return Controller;
    }

    // The smoothing of one bone set, as the pose slot times it (each update
    // takes its delta off after the face is posed).
    FLOAT SmoothTimer(skm_ESmoothTimerType Type) { return Slot()->m_afSmoothTimers[Type]; }
};

TEST_F(LipSync, NothingHappensBeforeTheStartAndASecondStartKeepsTheController)
{
    // With no controller yet, these calls must neither make one nor be saved up for it: no
    // "Female" appears in the list recorded after the start below.
    Instance->SetLipSyncTarget(LSMT_Opened_A, 30);
    Instance->SetFemale(true);
    Instance->UpdateAnimation(0.1f);
    EXPECT_EQ(FRecordingLipSync::Made, 0);

    Actor->StartLipSync();
    Actor->SetLipSyncTarget(LSMT_Opened_O, 50);
    Actor->StopLipSync();
    Actor->StartLipSync();
    EXPECT_EQ(FRecordingLipSync::Made, 1);
    // The whole list is compared, so an extra or reordered call fails too. The second "Start" with
    // Made still at 1 shows that stopping keeps the controller for reuse.
    EXPECT_EQ(FRecordingLipSync::Calls, (std::vector<std::string>{ "Start", "Target 5 50", "Stop", "Start" }));
}

TEST_F(LipSync, EachUpdatePosesTheFaceChannelFromTheHeadDownWhileTheControllerRuns)
{
    FRecordingLipSync* const Controller = StartSpeaking(Instance);
    Instance->UpdateAnimation(0.1f);
    // Asserted before the reference is taken, because index 3 is valid only once there are at
    // least four channels.
    ASSERT_GT(Instance->Blends.Num(), (INT)FaceChannel);
    const MeshAnimChannel& Face = Instance->Blends(FaceChannel);
    EXPECT_EQ(Face.AnimSequence, Named("Face"));
    EXPECT_FLOAT_EQ(Face.AnimFrame, 0.5f);
    EXPECT_FLOAT_EQ(Face.BlendAlpha, 0.75f);
    EXPECT_TRUE(Face.bGlobalPose);

    Instance->StopLipSync();
    // The new frame is offered after the stop, so a channel still at 0.5 shows that an inactive
    // controller's pose is no longer applied.
    Controller->Pose.m_fFrame = 0.25f;
    Instance->UpdateAnimation(0.1f);
    EXPECT_FLOAT_EQ(Instance->Blends(FaceChannel).AnimFrame, 0.5f);
}

TEST_F(LipSync, ABlinkPlaysOnceIsClearedWhenItEndsAndThenTheEyebrowsFollowTheFace)
{
    Evaluate();     // the instance's pose slot times the smoothing
    FRecordingLipSync* const Controller = StartSpeaking(Instance);
    Controller->Pose.m_oBlinkName = Named("Blink");
    Controller->Pose.m_bActiveBlend = 1;
    Instance->UpdateAnimation(0.05f);
    EXPECT_EQ(Instance->Blends(BlinkChannel).AnimSequence, Named("Blink"));
    // The blink holds the eyebrows: only the face bones are smoothed.
    EXPECT_FLOAT_EQ(SmoothTimer(skm_ESmoothTimerType_FaceBones), 0.15f);
    EXPECT_FLOAT_EQ(SmoothTimer(skm_ESmoothTimerType_EyeBrows), 0.f);

    // Stops asking for smoothing, so the updates that wait for the blink do not restart the
    // timers. The loop is capped at ten updates, so a blink that never ends fails the assertion
    // instead of hanging the test.
    Controller->Pose.m_bActiveBlend = 0;
    for (INT i = 0; i < 10 && Instance->IsAnimating(BlinkChannel); i++)
        Instance->UpdateAnimation(0.2f);
    ASSERT_FALSE(Instance->IsAnimating(BlinkChannel));
    // The loop ends as soon as the channel stops, so one more update follows before the channel is
    // expected to be empty.
    Instance->UpdateAnimation(0.05f);
    EXPECT_EQ(Instance->Blends(BlinkChannel).AnimSequence, NAME_None);
    EXPECT_FLOAT_EQ(Instance->Blends(BlinkChannel).BlendAlpha, 0.f);

    Controller->Pose.m_bActiveBlend = 1;
    Instance->UpdateAnimation(0.05f);
    EXPECT_FLOAT_EQ(SmoothTimer(skm_ESmoothTimerType_EyeBrows), 0.15f);
}

TEST_F(LipSync, AFemalePawnsFaceUsesTheFemaleFaceBones)
{
    ALevelTestPawn* const Pawn = Spawn<ALevelTestPawn>();
    ASSERT_TRUE(Pawn);
    Pawn->Mesh = Mesh;
    Pawn->DrawType = DT_Mesh;
    Pawn->bIsFemale = 1;
    USkeletalMeshInstance* const Speaker = SkeletalMeshInstanceOf(Pawn);
    ASSERT_TRUE(Speaker);
    Speaker->SetSkelAnim(Anim, nullptr);
    // Evaluates the pawn's instance once before the update, as Evaluate does for the fixture's
    // instance in the blink test.
    Speaker->GetFrame(Pawn, 2);
    StartSpeaking(Speaker)->Pose.m_bActiveBlend = 1;
    Speaker->UpdateAnimation(0.05f);
    // Slot() belongs to the fixture's Instance, so the timers of this second instance are fetched
    // from the pool by its own pointer.
    FSkeletalMeshTransientData* const Data = GSkeletalMeshDataPool->pRequestAssociatedData(Speaker);
    EXPECT_FLOAT_EQ(Data->m_afSmoothTimers[skm_ESmoothTimerType_FemaleFaceBones], 0.15f);
    EXPECT_FLOAT_EQ(Data->m_afSmoothTimers[skm_ESmoothTimerType_FaceBones], 0.f);
}

/*-----------------------------------------------------------------------------
    The controller.
-----------------------------------------------------------------------------*/

TEST_F(LipSync, SequenceNamesJoinSexFaceMoodAndShapeAndTargetsTakeTheMoodsPower)
{
    struct FName_ { bool bFemale; ELipSync_MouthType Mouth; ELipSync_Mood Mood; const char* Expected; };
    const FName_ Names[] = {
        { true, LSMT_Opened_A, LSMO_Joy, "FEM_Face_Joy_A" },
        { false, LSMT_Blink, LSMO_Neutral, "MAL_Face_Standard_blink" },
        { false, LSMT_Type, LSMO_Anger, "MAL_Face_Anger_type" },
        { true, LSMT_Opened_Ai, LSMO_Sadness, "FEM_Face_Sad_An" },
        { true, (ELipSync_MouthType)LSMT_MAX, (ELipSync_Mood)LSMO_MAX, "FEM_Face_" },
    };
    for (const FName_& N : Names)
        EXPECT_EQ(GetAnimationName(N.bFemale, N.Mouth, N.Mood), FString(N.Expected)) << N.Expected;

    TargetInfo Target;
    GetVisemeTargetInfo(&Target, false, LSMT_Opened_O, LSMO_Fear);
    EXPECT_EQ(Target.m_oAnimName, FName("MAL_Face_Fear_O", FNAME_Find));
    EXPECT_FLOAT_EQ(Target.m_fPower, 0.28f);
    EXPECT_TRUE(Target.m_bBlendIn);
    // Target is reused on purpose: m_bBlendIn was true from the call above, so the function has to
    // write false and not merely leave it alone.
    GetVisemeTargetInfo(&Target, false, LSMT_Closed, LSMO_Neutral);
    EXPECT_FLOAT_EQ(Target.m_fPower, 0.495f);
    EXPECT_FALSE(Target.m_bBlendIn);
}

TEST_F(LipSync, ATargetHoldsFullThenHalfWeightForItsHundredthsOfASecondThenTheMoodsRestPoseShows)
{
    LipSyncController Controller;
    EXPECT_FALSE(Controller.bIsActive());
    Controller.Start();
    EXPECT_TRUE(Controller.bIsActive());
    Controller.SetFemale(false);
    Controller.SetLipSyncMood(LSMO_Fear, Named("Scared"));
    EXPECT_EQ(Controller.m_oWaitingAnimName, Named("Scared"));
    // The duration is in hundredths of a second: 100 from time 0 ends at 1.0. The updates below
    // reach 0.4 (full weight), 0.6 (half) and 1.1 (over).
    Controller.SetLipSyncTarget(LSMT_Opened_O, 100);
    EXPECT_FLOAT_EQ(Controller.m_fTargetMouthEndTime, 1.f);

    LipSyncPoseInfo Pose = Controller.GetPoseInfo();
    EXPECT_EQ(Pose.m_oAnimName, FName("MAL_Face_Fear_O", FNAME_Find));
    // The frame carries the power of the target, 0.28 for O in fear, while the alpha carries the
    // weight that later drops to half.
    EXPECT_FLOAT_EQ(Pose.m_fFrame, 0.28f);
    EXPECT_EQ(Pose.m_iAlpha, 1.f);
    EXPECT_TRUE(Pose.m_bActiveBlend);
    EXPECT_FLOAT_EQ(Pose.m_fBlendingTime, 0.1f);
    Controller.Update(0.4f);
    Pose = Controller.GetPoseInfo();
    EXPECT_EQ(Pose.m_iAlpha, 1.f);
    EXPECT_FALSE(Pose.m_bActiveBlend);
    EXPECT_EQ(Pose.m_fBlendingTime, 0.f);
    Controller.Update(0.2f);
    EXPECT_EQ(Controller.GetPoseInfo().m_iAlpha, 0.5f);
    Controller.Update(0.5f);
    // Checked before the next GetPoseInfo, so it is Update that ends the target.
    EXPECT_FALSE(Controller.m_bIsPlaying);
    Pose = Controller.GetPoseInfo();
    // The rest pose is the mood's "type" shape. The name given with the mood, "Scared", is stored
    // but is not what shows here.
    EXPECT_EQ(Pose.m_oAnimName, FName("MAL_Face_Fear_type", FNAME_Find));
    EXPECT_EQ(Pose.m_iAlpha, 1.f);
    EXPECT_FLOAT_EQ(Pose.m_fFrame, 0.99f);

    FCountMem Count;
    const QWORD Before = Count.iCurrentSizeInBits;
    Controller.CountMem(Count);
    EXPECT_EQ(Count.iCurrentSizeInBits - Before, 32u);
}

TEST_F(LipSync, BlinksComeOnlyOnceAMoodNamesThemAndAreRescheduledAtRandom)
{
    LipSyncController Controller;
    Controller.Update(4.5f);        // past the neutral mood's four seconds
    EXPECT_EQ(Controller.GetPoseInfo().m_oBlinkName, NAME_None);

    // Replaying the generator gives the expected schedule of each next blink.
    for (INT Seed = 1; Seed <= 8; Seed++)
    {
        LipSyncController Blinker;
        Blinker.SetLipSyncMood(LSMO_Anger, NAME_None);
        Blinker.SetLipSyncTarget(LSMT_Closed, 1);       // the anger mood's three seconds
        Blinker.Update(3.5f);
        // Seeding, drawing twice and seeding again lets GetPoseInfo draw the same two numbers. Any
        // other random draw between the second seeding and that call would break the match.
        appRandInit(Seed);
        const FLOAT First = appFrand(), Second = appFrand();
        appRandInit(Seed);
        EXPECT_EQ(Blinker.GetPoseInfo().m_oBlinkName, FName("FEM_Face_Anger_blink", FNAME_Find));
        // A first draw below 0.3 sets the latest blink back to 1.3, so with three seconds between
        // blinks the next is due at 4.3, 0.8 after this one. Otherwise the second draw shifts it
        // by up to half a second around 3.5, putting the next between 6 and 7. Both lie after 3.5,
        // so the repeated call finds no blink.
        const FLOAT Expected = First < 0.3f ? 3.5f - 3.f + 0.8f : 3.5f + (Second - 0.5f);
        EXPECT_FLOAT_EQ(Blinker.m_poBlinkInfo->m_fLatestBlink, Expected) << Seed;
        EXPECT_EQ(Blinker.GetPoseInfo().m_oBlinkName, NAME_None) << Seed;     // the next one is not due yet
    }
}

TEST_F(LipSync, TheEnginesMeshToolsMakeRealControllersSoFacesSpeak)
{
    // Must come before the start, which is when the controller is made.
    UTalkingMeshInstance::bRecording = false;
    Actor->StartLipSync();
    ASSERT_NE(Instance->m_poLipSyncController, nullptr);
    EXPECT_TRUE(Instance->m_poLipSyncController->bIsActive());
    Actor->SetLipSyncTarget(LSMT_Opened_A, 50);
    EXPECT_TRUE(Instance->m_poLipSyncController->m_bIsPlaying);
    Actor->StopLipSync();
    // The controller is still there to be asked: stopping makes it inactive without removing it.
    EXPECT_FALSE(Instance->m_poLipSyncController->bIsActive());
}
