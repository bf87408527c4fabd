// The notify kinds: effects spawned at a bone or attached to it, tagged
// effects destroyed or left to die out, script functions called on the
// owner's target first, the scripted event, and scene sub-actions started.
#include "Mesh/AnimPoseFixture.h"
#include "ErrorTrap.h"
#include "Matinee.h"

namespace
{

// A scripted notify whose event records the owner it was given.
class UTestScriptedNotify : public UAnimNotify_Scripted
{
    DECLARE_CLASS(UTestScriptedNotify, UAnimNotify_Scripted, 0, Engine)
    UTestScriptedNotify() {}
    void StaticConstructor() {}

    // The event can be raised on an object the test keeps no pointer to, so the owner is recorded
    // in a static. A test must clear it first, or it would see the value of an earlier call.
    static inline AActor* Seen = nullptr;
    // Parameters lie at the start of the frame's locals. The owner is the single parameter, which
    // is why the event is registered with a parameter size of one pointer.
    void execNotify(FFrame& Stack, void* const Result) { Seen = *(AActor**)Stack.Locals; }
};

} // namespace

IMPLEMENT_CLASS(UTestScriptedNotify)

class AnimNotifies : public AnimPoseWorld
{
protected:
    static void SetUpTestSuite()
    {
        AnimPoseWorld::SetUpTestSuite();
        // The functions are added to classes that outlive the suite, so this guard lets the
        // registration below run once; a repeat would add the same functions again.
        if (!FirstSuiteSetUp<AnimNotifies>())
            return;
        UClass* const Actors = ALevelTestActor::StaticClass();
        AddNativeEvent(Actors, "AnimFootstep", static_cast<Native>(&ALevelTestActor::execRecord), 0);
        // A function that expects a parameter the notify would not pass.
        AddNativeEvent(Actors, "AnimHurt", static_cast<Native>(&ALevelTestActor::execRecord), sizeof(INT));
        // Hashing comes after the functions are added, so that a lookup by name can find them.
        HashNativeEvents(Actors);
        UClass* const Scripted = UTestScriptedNotify::StaticClass();
        AddNativeEvent(Scripted, "Notify", static_cast<Native>(&UTestScriptedNotify::execNotify), sizeof(AActor*));
        HashNativeEvents(Scripted);
    }

    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        Actor->Location = FVector(100.f, 0.f, 0.f);
        Actor->Rotation = FRotator(0, 16384, 0);    // a quarter turn of yaw: the bones' X runs along world +Y
    }

    template<class T> T* NewNotify()
    {
        return ConstructObject<T>(T::StaticClass(), UObject::GetTransientPackage());
    }

    // The offset of 5 along X is what the placement checks trace: its final direction shows whose
    // rotation was applied. The scales and the tag have unusual values so that a default cannot
    // pass for a copied one.
    UAnimNotify_Effect* NewEffect(const char* Bone, UBOOL bAttach)
    {
        UAnimNotify_Effect* const Notify = NewNotify<UAnimNotify_Effect>();
        Notify->EffectClass = ALevelTestActor::StaticClass();
        Notify->Bone = Named(Bone);
        Notify->OffsetLocation = FVector(5.f, 0.f, 0.f);
        Notify->Attach = bAttach;
        Notify->Tag = Named("Spark");
        Notify->DrawScale = 2.f;
        Notify->DrawScale3D = FVector(1.f, 2.f, 3.f);
        return Notify;
    }

    // The actor the last notify spawned (the level's last entry).
    AActor* LastSpawned() { return Level->Actors(Level->Actors.Num() - 1); }
};

TEST_F(AnimNotifies, AFreeEffectStartsAtTheBoneWithItsOffsetsAndAnAttachedOneRidesTheBone)
{
    const INT Before = Level->Actors.Num();
    NewEffect("Hand", 0)->Notify(Instance, Actor);
    ASSERT_EQ(Level->Actors.Num(), Before + 1);
    AActor* const Free = LastSpawned();
    // The hand is at (100, 30, 0); the offset runs along its X.
    ExpectNearVector(Free->Location, FVector(100.f, 35.f, 0.f), 0.01f);
    // The mask brings the yaw into one turn of 65536 units, so an equal angle stored a full turn
    // away still matches. The margin of 2 allows for rounding in the bone's rotation.
    EXPECT_NEAR(Free->Rotation.Yaw & 65535, 16384, 2);
    EXPECT_EQ(Free->Owner, Actor);
    EXPECT_EQ(Free->Base, nullptr);
    EXPECT_EQ(Free->Tag, Named("Spark"));
    EXPECT_EQ(Free->DrawScale, 2.f);
    EXPECT_EQ(Free->DrawScale3D, FVector(1.f, 2.f, 3.f));

    NewEffect("Hand", 1)->Notify(Instance, Actor);
    AActor* const Attached = LastSpawned();
    ASSERT_NE(Attached, Free);
    // An attached effect keeps its offset in RelativeLocation and names its bone, so its own
    // Location is the owner's (100, 0, 0), not the (100, 35, 0) of the free effect.
    ExpectNearVector(Attached->Location, FVector(100.f, 0.f, 0.f), 0.01f);
    EXPECT_EQ(Attached->Rotation, FRotator(0, 16384, 0));
    EXPECT_EQ(Attached->Base, Actor);
    EXPECT_EQ(Attached->AttachmentBone, Named("Hand"));
    EXPECT_EQ(Attached->RelativeLocation, FVector(5.f, 0.f, 0.f));
}

TEST_F(AnimNotifies, AnEffectWithoutABoneOrWithAnUnknownOneIsPlacedFromTheOwnerOrTheOrigin)
{
    // Without a bone the owner's location and rotation are used: (5, 0, 0) turned by the quarter
    // yaw points along +Y, which gives (100, 5, 0).
    NewEffect("None", 0)->Notify(Instance, Actor);
    // The offset turns with the owner.
    ExpectNearVector(LastSpawned()->Location, FVector(100.f, 5.f, 0.f), 0.01f);
    EXPECT_EQ(LastSpawned()->Base, nullptr);

    // An unknown bone differs from no bone: the offset is applied at the origin without a turn and
    // stays (5, 0, 0).
    NewEffect("Tail", 0)->Notify(Instance, Actor);
    ExpectNearVector(LastSpawned()->Location, FVector(5.f, 0.f, 0.f), 0.01f);

    const INT Before = Level->Actors.Num();
    UAnimNotify_Effect* const Empty = NewEffect("Hand", 0);
    Empty->EffectClass = nullptr;
    Empty->Notify(Instance, Actor);
    EXPECT_EQ(Level->Actors.Num(), Before);
}

TEST_F(AnimNotifies, TheDestroyNotifyTouchesOnlyTheOwnersTaggedEffects)
{
    AEmitter* const Emitter = (AEmitter*)Level->SpawnActor(AEmitter::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                           FRotator(0, 0, 0), nullptr, 1, 0, Actor);
    ALevelTestActor* const Owned = Spawn();
    ALevelTestActor* const Stranger = Spawn();
    ALevelTestActor* const OtherTag = Spawn();
    ASSERT_TRUE(Emitter && Owned && Stranger && OtherTag);
    Emitter->Role = ROLE_Authority;
    // The four actors separate the two conditions. Stranger has the right tag but not the owner,
    // and OtherTag has the owner but not the tag, so both must survive. The emitter got its owner
    // when it was spawned.
    Owned->Owner = OtherTag->Owner = Actor;
    Emitter->Tag = Owned->Tag = Stranger->Tag = Named("Smoke");
    OtherTag->Tag = Named("Fire");

    UAnimNotify_DestroyEffect* const Notify = NewNotify<UAnimNotify_DestroyEffect>();
    Notify->DestroyTag = Named("Smoke");
    Notify->bExpireParticles = 1;
    Notify->Notify(Instance, Actor);
    // The emitter is left to let its particles die; the other effect goes at once.
    EXPECT_FALSE(Emitter->bDeleteMe);
    EXPECT_TRUE(Emitter->AutoDestroy);
    EXPECT_TRUE(Owned->bDeleteMe);
    EXPECT_FALSE(Stranger->bDeleteMe);
    EXPECT_FALSE(OtherTag->bDeleteMe);

    // The emitter is still alive after the first pass, so the same notify finds it again. With
    // bExpireParticles off it is destroyed like the other effect.
    Notify->bExpireParticles = 0;
    Notify->Notify(Instance, Actor);
    EXPECT_TRUE(Emitter->bDeleteMe);
}

TEST_F(AnimNotifies, AScriptNotifyCallsTheTargetFirstThenTheOwnerAndOnlyWithoutParameters)
{
    ALevelTestActor* const Target = Spawn();
    UAnimNotify_Script* const Notify = NewNotify<UAnimNotify_Script>();
    Notify->NotifyName = Named("AnimFootstep");
    // The target is asked first, and when it has the function the owner is not called as well.
    // With the target cleared, the same notify falls back to the owner.
    Actor->AnimNotifyScriptTarget = Target;
    Notify->Notify(Instance, Actor);
    EXPECT_EQ(CountEvents("AnimFootstep", Target), 1);
    EXPECT_EQ(CountEvents("AnimFootstep", Actor), 0);

    Actor->AnimNotifyScriptTarget = nullptr;
    Notify->Notify(Instance, Actor);
    EXPECT_EQ(CountEvents("AnimFootstep", Actor), 1);

    // The first name exists but expects an INT, the second does not exist. Both are passed over
    // quietly, with no call recorded.
    for (const char* Name : { "AnimHurt", "NoSuchFunction" })
    {
        Notify->NotifyName = Named(Name);
        Notify->Notify(Instance, Actor);
        EXPECT_EQ(CountEvents(Name), 0) << Name;
    }
}

TEST_F(AnimNotifies, TheScriptedNotifyRaisesItsOwnEventAndWithoutOneIsFatal)
{
    UTestScriptedNotify::Seen = nullptr;
    NewNotify<UTestScriptedNotify>()->Notify(Instance, Actor);
    EXPECT_EQ(UTestScriptedNotify::Seen, Actor);

    // The trap turns the fatal error into an exception the test can catch, so it has to exist
    // before the notify runs. The base class has no event of its own to raise, unlike the subclass
    // above.
    FErrorTrap Trap;
    EXPECT_THROW(NewNotify<UAnimNotify_Scripted>()->Notify(Instance, Actor), FTestFatalError);
}

TEST_F(AnimNotifies, ASubActionNotifyStartsItInTheRunningSceneEachTimeItFires)
{
    UMatSubAction* const Sub = NewNotify<UMatSubAction>();
    Sub->Duration = 3.f;
    UAnimNotify_MatSubAction* const Notify = NewNotify<UAnimNotify_MatSubAction>();
    Notify->SubAction = Sub;
    // With no running scene the notify leaves the sub-action waiting instead of failing.
    Notify->Notify(Instance, Actor);        // no scene plays yet
    EXPECT_EQ(Sub->Status, SASTATUS_Waiting);

    ASceneManager* const Scene = (ASceneManager*)Level->SpawnActor(ASceneManager::StaticClass(), NAME_None,
                                                                   FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    ASSERT_TRUE(Scene);
    // The fractions come from these three values: the sub-action starts at 2 / 10 = 0.2, ends at
    // (2 + 3) / 10 = 0.5 and lasts 3 / 10 = 0.3 of the scene.
    Scene->bIsRunning = 1;
    Scene->CurrentTime = 2.f;
    Scene->TotalSceneTime = 10.f;
    const INT Before = Scene->SubActions.Num();
    Notify->Notify(Instance, Actor);
    Notify->Notify(Instance, Actor);
    // Firing twice adds two entries for the same sub-action; an entry already in the list does not
    // stop the second.
    EXPECT_EQ(Scene->SubActions.Num(), Before + 2);
    EXPECT_FLOAT_EQ(Sub->PctStarting, 0.2f);
    EXPECT_FLOAT_EQ(Sub->PctEnding, 0.5f);
    EXPECT_FLOAT_EQ(Sub->PctDuration, 0.3f);
    EXPECT_EQ(Sub->Status, SASTATUS_Running);
}

// Sequences loaded from older files name a script function in a notify;
// after loading, every such notify is a script notify object made in the
// set's or mesh's outer, and notifies with objects are left as they were.
TEST_F(AnimNotifies, OldFunctionNotifiesBecomeScriptNotifyObjectsAfterLoading)
{
    UPackage* const Outer = UObject::CreatePackage(nullptr, "OldNotifies");
    UMeshAnimation* const Set = ConstructObject<UMeshAnimation>(UMeshAnimation::StaticClass(), Outer);
    UVertMesh* const Mesh = ConstructObject<UVertMesh>(UVertMesh::StaticClass(), Outer);
    UAnimNotify_Scripted* const Kept = ConstructObject<UAnimNotify_Scripted>(UAnimNotify_Scripted::StaticClass(), Outer);
    for (TArray<FMeshAnimSeq>* Seqs : { &Set->AnimSeqs, &Mesh->AnimSeqs })
    {
        FMeshAnimSeq& Seq = (*Seqs)(Seqs->AddZeroed());
        // Zeroed entries start with no function and no object. The first gets a function name to
        // be converted, the second an object that must stay.
        Seq.Notifys.AddZeroed(2);
        Seq.Notifys(0).Time = 0.25f;
        Seq.Notifys(0).Function = FName("AnimFootstep", FNAME_Add);
        Seq.Notifys(1).NotifyObject = Kept;
    }
    Set->PostLoad();
    Mesh->PostLoad();
    for (TArray<FMeshAnimSeq>* Seqs : { &Set->AnimSeqs, &Mesh->AnimSeqs })
    {
        const FMeshAnimNotify& Converted = (*Seqs)(0).Notifys(0);
        // The function name moves into the new object and is cleared here, while the time stays
        // with the sequence's entry.
        EXPECT_EQ(Converted.Function, NAME_None);
        EXPECT_EQ(Converted.Time, 0.25f);
        UAnimNotify_Script* const Script = Cast<UAnimNotify_Script>(Converted.NotifyObject);
        ASSERT_NE(Script, nullptr);
        EXPECT_EQ(Script->GetOuter(), Outer);
        EXPECT_TRUE(Script->GetFlags() & ObjectFlags_Public);
        EXPECT_EQ(Script->NotifyName, FName("AnimFootstep"));
        EXPECT_EQ((*Seqs)(0).Notifys(1).NotifyObject, Kept);
    }
}
