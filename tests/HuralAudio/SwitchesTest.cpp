// Switch values per actor and multilayer answers for the audio engine.
#include "HuralAudioTestSupport.h"

// Values are stored per actor with AddActorSwitch and read back through static callbacks that
// receive nothing but a raw pointer. GetActorSwitch and GetActorMultiLayer therefore have to find
// out first whether it is a live actor, a snapshot's, a position or the all-ones mark for no
// actor. Whatever has no value answers 0.
TEST_F(HuralAudioTest, SwitchesKeepTheLastValuePerSwitchInFirstSetOrder)
{
    Start();
    AHuralTestSpeaker* const A = NewObject<AHuralTestSpeaker>();
    Device->AddActorSwitch(A, 3, 1);
    Device->AddActorSwitch(A, 3, 2);
    Device->AddActorSwitch(A, 5, 7);
    const TArray<UHuralAudioSubsystem::CSwitches::FPair>* const List =
        UHuralAudioSubsystem::CSwitches::m_paActorSwitches->Find(A);
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->Num(), 2);
    EXPECT_EQ((*List)(0).Switch, 3);
    EXPECT_EQ((*List)(0).Value, 2);
    EXPECT_EQ((*List)(1).Switch, 5);
    EXPECT_EQ((*List)(1).Value, 7);
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(A, 3), 2);
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(A, 4), 0);

    Device->RemoveActorSwitches(A);
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(A, 3), 0);
    // A second removal finds no entry and has to be harmless.
    Device->RemoveActorSwitches(A);
}

TEST_F(HuralAudioTest, SwitchesOfSoundsWithoutActorAreViewportZerosController)
{
    Start();
    void* const NoActor = (void*)~(PTRINT)0;
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(NoActor, 1), 0) << "no controller yet";
    UViewport* const Viewport = ListenerLookingThrough(nullptr);
    Device->SetViewport(Viewport);
    // The value is stored under the viewport's controller, and the lookup without an actor is
    // redirected to it.
    Device->AddActorSwitch(Viewport->Actor, 1, 9);
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(NoActor, 1), 9);
}

TEST_F(HuralAudioTest, PositionsAndDestroyedActorsHaveNoSwitchesOrLayers)
{
    Start();
    AHuralTestSpeaker* const A = NewObject<AHuralTestSpeaker>();
    Device->AddActorSwitch(A, 3, 1);
    UDeletedActorParams Snapshot = {};
    Snapshot.Actor = (PTRINT)A;
    // The list now points at a local variable, so it is emptied before the device could touch or
    // free the entry.
    Device->m_oDeletedActorsParams.AddItem(&Snapshot);
    // A still has 1 stored for switch 3; the 0 shows that the check for a destroyed actor comes
    // before the lookup.
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(A, 3), 0);
    EXPECT_EQ(UHuralAudioSubsystem::GetActorMultiLayer(A, 12, 1), 0);
    Device->m_oDeletedActorsParams.Empty();

    FVector Where(0.f, 0.f, 0.f);
    Device->m_oSoundPositions.AddItem(&Where);
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(&Where, 3), 0);
    EXPECT_EQ(UHuralAudioSubsystem::GetActorMultiLayer(&Where, 12, 1), 0);
    Device->m_oSoundPositions.Empty();

    EXPECT_EQ(UHuralAudioSubsystem::GetActorMultiLayer(A, 12, 0), 0) << "flag 0 asks no script";
    EXPECT_EQ(UHuralAudioSubsystem::GetActorMultiLayer((void*)~(PTRINT)0, 12, 1), 0);
    UHuralAudioSubsystem::m_bInitialized = 0;
    // The stored value is still there, but before the start no lookup is made.
    EXPECT_EQ(UHuralAudioSubsystem::GetActorSwitch(A, 3), 0);
}
