// The animation natives against a recording mesh instance: the defaults
// they pass, what they do without a mesh or with a mesh of the wrong kind,
// and the limit on world-space bone directors.
#include "ErrorTrap.h"
#include "LevelTestSupport.h"
#include "NativeCalls.h"
#include "ScriptedMeshInstance.h"

namespace
{

// Runs the animation natives through assembled script calls and looks at what reaches the mesh
// instance. FRecordingInstance stands behind both meshes of the fixture: it keeps the play
// arguments it gets and gives fixed answers, and its starting values of -5 match nothing the tests
// expect, so a call that never came shows. The fixture's Call runs a native on Self, and a start
// value for the result tells a written false from a result left alone. FWhipInstance records the
// whip native in a similar way, behind a mesh of its own.
class FRecordingInstance : public FMeshInstanceOps
{
public:
    UBOOL bSkeletal = 1;
    INT   Spacers = 0;
    std::vector<std::string> Calls;
    FLOAT Rate = -5.f, Tween = -5.f;
    INT   Channel = -5;

    UBOOL IsSkeletal() override { return bSkeletal; }
    UBOOL PlayAnim(INT InChannel, FName, FLOAT InRate, FLOAT InTween, INT) override
    {
        Rate = InRate;
        Tween = InTween;
        Channel = InChannel;
        return 1;
    }
    UBOOL GetAnimNamed(FName Sequence) override { return Sequence == FName("Walk", FNAME_Add); }
    INT NumWorldSpacers() override { return Spacers; }
    UBOOL bSetBoneDirectionForGivenArray(FName, FRotator, FVector, FLOAT, INT) override
    {
        // Counting here feeds NumWorldSpacers, so the native sees its own additions and the limit
        // test can watch them.
        Spacers++;
        return 1;
    }
    FCoords GetCoordsBoneOrTag(FName, UBOOL) override
    {
        return FCoords(FVector(1.f, 2.f, 3.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f));
    }
    FLOAT GetActiveAnimFramePercentage(INT) override { return 0.5f; }
};

} // namespace

class ActorAnimNatives : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Self = Spawn();
        Skeletal = NewScriptedSkeletalMesh(&Recorder);
        Plain = NewScriptedMesh(&Recorder);
        Self->Mesh = Skeletal;
        MakeDriver(ALevelTestActor::StaticClass());
    }
    void TearDown() override
    {
        Self->Mesh = nullptr;
        LevelWorld::TearDown();
    }

    using Exec = void (AActor::*)(FFrame&, void* const);
    template<class T = DWORD>
    T Call(Exec Native, const std::function<void(FScriptAssembler&)>& Args, T Start = T())
    {
        return FNativeCalls::Call<T>(Self, Native, Args, Start);
    }

    // The recording instance, answering for a skeletal mesh or a plain one.
    FRecordingInstance Recorder;
    UMesh*          Skeletal = nullptr;
    UMesh*          Plain = nullptr;
    AActor*         Self = nullptr;
};

TEST_F(ActorAnimNatives, PlayAnimDefaultsAndTweenAnimsZeroRate)
{
    // Nothing() stands for a parameter the script left out, so the native has to fill in rate 1,
    // tween 0 and channel 0 itself.
    EXPECT_EQ(Call(&AActor::execPlayAnim, [](FScriptAssembler& A) { A.NameConst("Walk").Nothing().Nothing().Nothing(); }),
              1u);
    EXPECT_EQ(Recorder.Rate, 1.f);
    EXPECT_EQ(Recorder.Tween, 0.f);
    EXPECT_EQ(Recorder.Channel, 0);
    Call(&AActor::execTweenAnim, [](FScriptAssembler& A) { A.NameConst("Run").FloatConst(0.3f).IntConst(2); });
    EXPECT_EQ(Recorder.Rate, 0.f);
    EXPECT_FLOAT_EQ(Recorder.Tween, 0.3f);
    EXPECT_EQ(Recorder.Channel, 2);

    Self->Mesh = nullptr;
    // The result starts as 9, so the 0 proves that the native wrote false; HasAnim below leaves
    // its 9 in place.
    EXPECT_EQ(Call(&AActor::execPlayAnim, [](FScriptAssembler& A) { A.NameConst("Walk").Nothing().Nothing().Nothing(); }, 9u),
              0u) << "no mesh: false";
}

TEST_F(ActorAnimNatives, HasAnimWithoutAMeshIsSilentUnlessStrict)
{
    EXPECT_EQ(Call(&AActor::execHasAnim, [](FScriptAssembler& A) { A.NameConst("Walk"); }), 1u);
    Self->Mesh = nullptr;
    EXPECT_EQ(Call(&AActor::execHasAnim, [](FScriptAssembler& A) { A.NameConst("Walk"); }, 9u), 9u)
        << "no result written";
    FErrorTrap Trap;
    // Strict mode turns the missing mesh into a fatal error, which arrives here as an exception.
    // The flag is global and has to go back to 0 for the tests that follow.
    GIsStrict = 1;
    EXPECT_THROW(Call(&AActor::execHasAnim, [](FScriptAssembler& A) { A.NameConst("Walk"); }), FTestFatalError);
    GIsStrict = 0;
}

TEST_F(ActorAnimNatives, SetBoneDirectionAddsAt255DirectorsNot256)
{
    const auto Direct = [&] {
        Call(&AActor::execSetBoneDirection,
             [](FScriptAssembler& A) { A.NameConst("Head").RotationConst(0, 100, 0).Nothing().Nothing().IntZero(); });
    };
    // The limit is tested before adding: 255 still lets one more in and gives 256, and at 256 the
    // recorder is not called again.
    Recorder.Spacers = 255;
    Direct();
    EXPECT_EQ(Recorder.Spacers, 256);
    Direct();
    EXPECT_EQ(Recorder.Spacers, 256);
}

TEST_F(ActorAnimNatives, WrongKindsAndDyingActorsGetTheFallbacks)
{
    // The mesh is still in place and could answer with (1, 2, 3), so the unit frame comes from the
    // deletion flag alone.
    Self->bDeleteMe = 1;
    const FCoords Frame = Call<FCoords>(&AActor::execGetBoneCoords, [](FScriptAssembler& A) { A.NameConst("Head"); });
    EXPECT_EQ(Frame.Origin, GMath.UnitCoords.Origin);
    EXPECT_EQ(Frame.XAxis, GMath.UnitCoords.XAxis);
    Self->bDeleteMe = 0;
    EXPECT_EQ(Call<FCoords>(&AActor::execGetBoneCoords, [](FScriptAssembler& A) { A.NameConst("Head"); }).Origin,
              FVector(1.f, 2.f, 3.f));

    // Both meshes share one recorder, so its flag has to change together with the mesh. The
    // recorder would still answer 0.5; the -1 shows that its answer was not used.
    Recorder.bSkeletal = 0;
    Self->Mesh = Plain;
    EXPECT_EQ(Call<FLOAT>(&AActor::execGetActiveAnimFramePercentage, [](FScriptAssembler& A) { A.IntZero(); }), -1.f);
    Recorder.bSkeletal = 1;
    Self->Mesh = Skeletal;
    EXPECT_EQ(Call<FLOAT>(&AActor::execGetActiveAnimFramePercentage, [](FScriptAssembler& A) { A.IntZero(); }), 0.5f);

    Self->bNetDirty = 0;
    Call(&AActor::execLinkMesh, [&](FScriptAssembler& A) { A.ObjectConst((UObject*)(void*)Self->Mesh).False(); });
    EXPECT_FALSE(Self->bNetDirty) << "the same mesh changes nothing";
    Call(&AActor::execLinkMesh, [&](FScriptAssembler& A) { A.ObjectConst((UObject*)(void*)Plain).False(); });
    EXPECT_EQ(Self->Mesh, Plain);
    EXPECT_TRUE(Self->bNetDirty) << "a new mesh is sent to the clients";
}

namespace
{

// What the whip native hands an instance: the bones' position pointers are
// copied during the call, as the native frees its array afterwards.
class FWhipInstance : public FMeshInstanceOps
{
public:
    std::vector<FVector*> Positions;
    // -1 means that the call never came, which for External differs from 0, control switched off.
    INT   Bones = -1;
    UBOOL bWorld = 0;
    INT   External = -1;
    UBOOL IsSkeletal() override { return 1; }
    void vSetExternalBonesControllers(INT Count, const FName*, FVector** InPositions, UBOOL bInWorld) override
    {
        Bones = Count;
        Positions.assign(InPositions, InPositions + Count);
        bWorld = bInWorld;
    }
    void SetExternalControl(UBOOL bOn) override { External = bOn ? 1 : 0; }
};

} // namespace

TEST_F(ActorAnimNatives, SetWhipBehaviorNeedsARopeWithAPointForEveryBone)
{
    FWhipInstance Whip;
    UMesh* const WhipMesh = NewScriptedSkeletalMesh(&Whip);
    ALevelTestPawn* const Holder = Spawn<ALevelTestPawn>();
    Holder->TauntAnims.AddItem(FName("Bone1", FNAME_Add));
    Holder->TauntAnims.AddItem(FName("Bone2", FNAME_Add));
    UProperty* const Names = FindField<UArrayProperty>(APawn::StaticClass(), "TauntAnims");
    ASSERT_NE(Names, nullptr);
    const auto WhipWith = [&](AActor* On, UBOOL bOn, APawn* NamesOf) {
        // A fresh recorder for each run keeps an earlier success from hiding a refusal.
        Whip = FWhipInstance();
        Self = On;
        Self->Mesh = WhipMesh;
        // The names are passed as a pawn's TauntAnims, read through a context expression; the
        // label marks where that expression ends.
        Call(&AActor::execSetWhipBehavior, [&](FScriptAssembler& A) {
            (bOn ? A.True() : A.False()).Context().ObjectConst(NamesOf).ContextMember("End", 0).Instance(Names).Label("End");
        });
    };
    // Call works on Self, which WhipWith changes; the fixture's actor returns at the end because
    // TearDown clears the mesh on Self.
    AActor* const Saved = Self;

    AInterfaceComputedRope* const Rope = (AInterfaceComputedRope*)Level->SpawnActor(AInterfaceComputedRope::StaticClass());
    Rope->m_aPositions.AddZeroed(2);
    Rope->m_bWorldCoordinates = 1;
    WhipWith(Rope, 1, Holder);
    EXPECT_EQ(Whip.Bones, 2);
    // Addresses are compared, not values: the instance must get pointers to the rope's own points,
    // so copies would not do.
    EXPECT_EQ(Whip.Positions, (std::vector<FVector*>{ &Rope->m_aPositions(0), &Rope->m_aPositions(1) }));
    EXPECT_TRUE(Whip.bWorld);
    EXPECT_EQ(Whip.External, 1);

    // One point is left for two names. Neither call may arrive, so a refused rope is not left half
    // set up.
    Rope->m_aPositions.Remove(1);
    WhipWith(Rope, 1, Holder);
    EXPECT_EQ(Whip.Bones, -1) << "fewer points than bones: refused";
    EXPECT_EQ(Whip.External, -1);

    WhipWith(Spawn(), 1, Holder);
    EXPECT_EQ(Whip.Bones, -1) << "not a rope: refused";
    EXPECT_EQ(Whip.External, -1);

    ALevelTestPawn* const NoNames = Spawn<ALevelTestPawn>();
    // With an empty name list even a plain actor gets through, and only SetExternalControl is
    // called.
    WhipWith(Spawn(), 0, NoNames);
    EXPECT_EQ(Whip.Bones, -1);
    EXPECT_EQ(Whip.External, 0) << "without names, only the switch";

    Rope->Mesh = nullptr;
    Self->Mesh = nullptr;
    Self = Saved;
}
