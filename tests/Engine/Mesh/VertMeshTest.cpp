// Vertex meshes: the instance an actor gets, playing once, looping and
// tweening, the per-update advance with notifies and AnimEnd, FinishAnim
// waiting for a one-shot (also from state code), frame boxes, and the
// layout with its checks.
#include "Layouts/LayoutArchive.h"
#include "Level/LevelTestSupport.h"
#include "NativeCalls.h"
#include "ScriptAssembler.h"
#include "AnimSetClasses.h"

namespace
{

// A notify that writes down the frame it fires at.
class UVertTestNotify : public UAnimNotify
{
    DECLARE_CLASS(UVertTestNotify, UAnimNotify, 0, Engine)
public:
    // The list is a function-local static shared by the whole process, so it outlives a test:
    // SetUp empties it, and a test that runs several updates clears it in between to see what the
    // next one fired.
    static std::vector<FLOAT>& Fired()
    {
        static std::vector<FLOAT> List;
        return List;
    }
    UVertTestNotify() {}
    void Notify(UMeshInstance* Instance, AActor* Owner) override
    {
        // The cast holds because AddNotify attaches this class to sequences of a UVertMesh. The
        // frame is read while the notify runs, so the recorded value shows where the channel stood
        // at the call, not where the update ended.
        Fired().push_back(((UVertMeshInstance*)Instance)->BaseChannel.AnimFrame);
    }
};

class VertMesh : public LevelWorld, protected FNativeCalls
{
protected:
    UVertMesh*         Mesh = nullptr;
    ALevelTestActor*   Actor = nullptr;
    UVertMeshInstance* Instance = nullptr;

    // Eight frames of two vertices; "Walk" runs all eight at 8 frames a
    // second, "Pose" is frame 3 alone.
    void SetUp() override
    {
        LevelWorld::SetUp();
        Mesh = ConstructObject<UVertMesh>(UVertMesh::StaticClass(), UObject::GetTransientPackage());
        // Vertices are stored frame after frame: vertex i of frame f is Verts(f * 2 + i), at (f *
        // 10 + i, -f, i * 100). Frame 2 therefore holds (20, -2, 0) and (21, -2, 100), the numbers
        // the bounds test expects.
        Mesh->ModelVerts = Mesh->FrameVerts = 2;
        Mesh->AnimFrames = 8;
        for (INT f = 0; f < 8; f++)
            for (INT i = 0; i < 2; i++)
            {
                FMeshVert V;
                V.X = f * 10 + i;
                V.Y = -f;
                V.Z = i * 100;
                Mesh->Verts.AddItem(V);
            }
        // The order fixes the indices: "Walk" is sequence 0, to which AddNotify attaches, and
        // "Pose" is sequence 1, which the layout test edits.
        AddSeq("Walk", 0, 8, 8.f);
        AddSeq("Pose", 3, 1, 8.f);
        Actor = Spawn();
        Actor->DrawType = DT_Mesh;
        Actor->Mesh = Mesh;
        Instance = Cast<UVertMeshInstance>(Mesh->MeshGetInstance(Actor));
        // A failure here ends SetUp, and googletest then skips the test body, so the tests use
        // Instance without checking it.
        ASSERT_TRUE(Instance);
        // Both lists outlive the fixture object. Clearing them after the spawn keeps its events,
        // and those of an earlier test, out of the counts.
        GSeenEvents().clear();
        UVertTestNotify::Fired().clear();
        MakeDriver(ALevelTestActor::StaticClass());
    }
    void TearDown() override
    {
        LevelWorld::TearDown();
    }

    // The result refers into AnimSeqs, so it is good only until a later AddItem moves the array's
    // elements.
    FMeshAnimSeq& AddSeq(const char* Name, INT Start, INT Frames, FLOAT Rate)
    {
        FMeshAnimSeq Seq;
        Seq.Name = FName(Name, FNAME_Add);
        Seq.StartFrame = Start;
        Seq.NumFrames = Frames;
        Seq.Rate = Rate;
        Mesh->AnimSeqs.AddItem(Seq);
        return Mesh->AnimSeqs.Last();
    }
    // Time is a fraction of the sequence, on the same scale as AnimFrame: 0.5 is half way through
    // "Walk". Notifies are appended in call order, not sorted.
    void AddNotify(FLOAT Time)
    {
        FMeshAnimNotify Notify;
        Notify.Time = Time;
        Notify.NotifyObject = ConstructObject<UVertTestNotify>(UVertTestNotify::StaticClass());
        Mesh->AnimSeqs(0).Notifys.AddItem(Notify);
    }
    // Counts since the last clear of GSeenEvents; the comparison adds 1 for a match and 0
    // otherwise.
    INT AnimEnds() const
    {
        INT Count = 0;
        for (const FSeenEvent& E : GSeenEvents())
            Count += E.Name == "AnimEnd";
        return Count;
    }
    // This is the live channel that PlayAnim(0, ...) drives, so a test can read its state and also
    // move AnimFrame by hand to start an update from an exact place.
    MeshAnimChannel& C() { return Instance->BaseChannel; }
};

} // namespace

IMPLEMENT_CLASS(UVertTestNotify)

TEST_F(VertMesh, AnActorGetsAVertexInstanceThroughItsMesh)
{
    FMeshInstanceOps* const Ops = MeshInstanceOps(Actor);
    ASSERT_TRUE(Ops);
    EXPECT_EQ(Ops, &Instance->Ops);
    EXPECT_FALSE(Ops->IsSkeletal());
    EXPECT_TRUE(Ops->GetAnimNamed(FName("Walk")));
    EXPECT_FALSE(Ops->GetAnimNamed(FName("Run")));
    EXPECT_EQ(Instance->GetAnimCount(), 2);
    EXPECT_EQ(Instance->AnimGetFrameCount(Instance->GetAnimIndexed(0)), 8.f);
    // Two sequences have the indices 0 and 1, so 2 is the first index past the end and answers
    // null.
    EXPECT_EQ(Instance->GetAnimIndexed(2), nullptr);
}

// AnimFrame runs from 0 to 1 over a sequence and is negative while tweening in. One of the eight
// frames of "Walk" is 1/8 = 0.125, so the last frame is at 1 - 0.125 = 0.875, and 8 frames a
// second over 8 frames make a rate of 1.
TEST_F(VertMesh, PlayAnimTweensOnlyFromAPlayingSequence)
{
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.2f, 0));
    EXPECT_EQ(C().TweenRate, 0.f) << "nothing played before: no tween";
    EXPECT_FLOAT_EQ(C().AnimFrame, 0.001f);
    EXPECT_FLOAT_EQ(C().AnimRate, 1.f);
    EXPECT_FLOAT_EQ(C().AnimLast, 0.875f);

    // Now "Walk" is playing, so the tween applies: the frame starts one frame before zero, at
    // -0.125, and covers that in 0.2 seconds, which is 0.125 / 0.2 = 0.625 a second.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.2f, 0));
    EXPECT_FLOAT_EQ(C().AnimFrame, -0.125f);
    EXPECT_FLOAT_EQ(C().TweenRate, 0.625f);

    EXPECT_FALSE(Instance->PlayAnim(0, FName("Run"), 1.f, 0.f, 0));
    EXPECT_FALSE(Instance->PlayAnim(0, FName("Walk"), -1.f, 0.f, 0)) << "a negative rate plays only a loop";
    EXPECT_FLOAT_EQ(C().AnimFrame, -0.125f) << "a refused play changes nothing";

    // Looping the sequence already looping changes only the rate.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 1));
    EXPECT_FLOAT_EQ(C().AnimFrame, 0.0001f);
    // Moving the frame to the middle makes a restart visible: had the next call started over, its
    // tween would have put the frame below zero.
    C().AnimFrame = 0.5f;
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 2.f, 0.3f, 1));
    EXPECT_FLOAT_EQ(C().AnimFrame, 0.5f);
    EXPECT_FLOAT_EQ(C().AnimRate, 2.f);
    EXPECT_FLOAT_EQ(C().OldAnimRate, 2.f);

    // A one-frame sequence only tweens into its frame.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Pose"), 1.f, 0.f, 0));
    // One frame leaves nothing to advance through, so the rate is 0. The tween starts a whole
    // frame early, at -1/1 = -1, and its rate of 10 reaches 0 in a tenth of a second although the
    // tween time asked for was 0.
    EXPECT_EQ(C().AnimRate, 0.f);
    EXPECT_FLOAT_EQ(C().TweenRate, 10.f);
    EXPECT_FLOAT_EQ(C().AnimFrame, -1.f);
}

// At a rate of 0 the tween runs even though nothing played before. Covering 0.125 in 0.5 seconds
// is 0.25 a second: the first update reaches -0.0625, and the second would reach 0.0625 but is
// held at 0, where AnimEnd comes.
TEST_F(VertMesh, ATweenOnlyPlayEndsOnceWhenTheFrameReachesZero)
{
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 0.f, 0.5f, 0));
    EXPECT_FLOAT_EQ(C().TweenRate, 0.25f);
    EXPECT_FLOAT_EQ(C().AnimFrame, -0.125f);
    Instance->UpdateAnimation(0.25f);
    EXPECT_EQ(AnimEnds(), 0);
    Instance->UpdateAnimation(0.5f);
    EXPECT_EQ(C().AnimFrame, 0.f);
    EXPECT_EQ(AnimEnds(), 1);
    Instance->UpdateAnimation(0.5f);
    EXPECT_EQ(AnimEnds(), 1) << "idle after the tween";
}

TEST_F(VertMesh, OneShotsStopOnTheLastFrameAndLoopsHoldBeforeTheWrap)
{
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    EXPECT_TRUE(Instance->IsAnimating(0));
    EXPECT_FALSE(Instance->IsAnimating(1));
    Instance->UpdateAnimation(5.f);
    EXPECT_FLOAT_EQ(C().AnimFrame, 0.875f);
    EXPECT_EQ(C().AnimRate, 0.f);
    EXPECT_EQ(AnimEnds(), 1);
    EXPECT_FALSE(Instance->IsAnimating(0));

    // The one-shot's AnimEnd is still in the list and would be added to those of the loop.
    GSeenEvents().clear();
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 1));
    C().AnimFrame = 0.8f;
    Instance->UpdateAnimation(0.1f);     // to 0.9: past the last frame, below the wrap
    EXPECT_FLOAT_EQ(C().AnimFrame, 0.9f);
    EXPECT_EQ(AnimEnds(), 1);
    Instance->UpdateAnimation(0.15f);    // past 1.0: wraps to 0.05
    EXPECT_NEAR(C().AnimFrame, 0.05f, 1e-5f);
    EXPECT_EQ(AnimEnds(), 1) << "the end was reported when the last frame was crossed";

    // A negative rate advances by at least 0.3 a second with the owner at rest.
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), -1.f, 0.f, 1));
    // The loop was already playing near 0.05 and could keep that place, so the frame is set to 0
    // to make the value after one second the advance alone.
    C().AnimFrame = 0.f;
    Actor->Velocity = FVector(0.f, 0.f, 0.f);
    Instance->UpdateAnimation(1.f);
    EXPECT_FLOAT_EQ(C().AnimFrame, 0.3f);
}

TEST_F(VertMesh, NotifiesFireOnePerPassEarliestFirst)
{
    // The times are not in ascending order, so the results below show firing by time and not by
    // place in the list.
    for (const FLOAT Time : { 0.5f, 0.2f, 0.3f, 0.4f, 0.45f, 0.52f, 0.54f })
        AddNotify(Time);
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    C().AnimFrame = 0.1f;
    Instance->UpdateAnimation(0.25f);    // 0.1 -> 0.35 crosses 0.2 and 0.3
    EXPECT_EQ(UVertTestNotify::Fired(), (std::vector<FLOAT>{ 0.2f, 0.3f }));
    EXPECT_NEAR(C().AnimFrame, 0.35f, 1e-5f);

    UVertTestNotify::Fired().clear();
    Instance->UpdateAnimation(0.2f);     // 0.35 -> 0.55 crosses five: four passes fire four
    EXPECT_EQ(UVertTestNotify::Fired(), (std::vector<FLOAT>{ 0.4f, 0.45f, 0.5f, 0.52f }));
    // The full step would end at 0.55. The frame stays on the notify fired last, and the remaining
    // 0.03 seconds are not carried over.
    EXPECT_FLOAT_EQ(C().AnimFrame, 0.52f) << "the rest of the time is dropped";
    UVertTestNotify::Fired().clear();
    // This step runs from 0.52 to 0.57. The notify at 0.52, where it begins, does not fire a
    // second time.
    Instance->UpdateAnimation(0.05f);
    EXPECT_EQ(UVertTestNotify::Fired(), (std::vector<FLOAT>{ 0.54f })) << "the fifth waited for the next update";
}

TEST_F(VertMesh, FinishAnimWaitsForAOneShotsEnd)
{
    Actor->LatentFloat = 0.f;
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    EXPECT_FALSE(Instance->IsAnimPastLastFrame(0));
    EXPECT_FALSE(Actor->CheckAnimFinished(0));
    // From 0.001 this reaches 0.501, short of the last frame at 0.875. The second half second
    // would pass it, so the frame stops there and the wait is over.
    Instance->UpdateAnimation(0.5f);
    EXPECT_FALSE(Actor->CheckAnimFinished(0));
    Instance->UpdateAnimation(0.5f);
    EXPECT_TRUE(Instance->IsAnimPastLastFrame(0));
    EXPECT_TRUE(Actor->CheckAnimFinished(0));
}

TEST_F(VertMesh, FramesQueriesAndMaterials)
{
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    // Units 0 takes the value as a fraction, 1 as a frame number divided by the number of the last
    // frame: 7 / 7 = 1 and 3.5 / 7 = 0.5. AnimLast uses another scale, with the last frame at 7 /
    // 8.
    struct FCase { FLOAT Frame; INT Units; FLOAT Expected; };
    for (const FCase& Row : { FCase{ 0.25f, 0, 0.25f }, FCase{ 7.f, 1, 1.f }, FCase{ 3.5f, 1, 0.5f } })
    {
        Instance->SetAnimFrame(0, Row.Frame, Row.Units);
        EXPECT_FLOAT_EQ(C().AnimFrame, Row.Expected) << Row.Frame;
    }
    ASSERT_TRUE(Instance->AnimForcePose(FName("Pose"), 0.4f, 0.f, 0));
    // For one frame that divisor would be 1 - 1 = 0, so this case needs an answer of its own.
    Instance->SetAnimFrame(0, 5.f, 1);
    EXPECT_EQ(C().AnimFrame, 0.f) << "a one-frame sequence has only frame 0";
    EXPECT_FALSE(Instance->AnimForcePose(FName("Walk"), 0.f, 0.f, 1));
    EXPECT_EQ(Instance->GetActiveAnimSequence(1), NAME_None);

    // The checks below compare addresses, so two distinct objects are enough to tell the entries
    // apart.
    UMaterial* const M0 = (UMaterial*)(UObject*)ConstructObject<UVertTestNotify>(UVertTestNotify::StaticClass());
    UMaterial* const M1 = (UMaterial*)(UObject*)ConstructObject<UVertTestNotify>(UVertTestNotify::StaticClass());
    Mesh->Materials.AddItem(M0);
    Mesh->Materials.AddItem(M1);
    EXPECT_EQ(Instance->GetMaterial(1, Actor), M1);
    EXPECT_EQ(Instance->GetMaterial(5, Actor), M0) << "beyond the mesh's materials: its first";
    EXPECT_EQ(Instance->GetMaterial(-1, nullptr), nullptr);
    Actor->Skins.AddItem(M1);
    EXPECT_EQ(Instance->GetMaterial(0, Actor), M1) << "the owner's skin comes first";

    EXPECT_TRUE(Instance->StopAnimating());
    EXPECT_EQ(C().AnimSequence, NAME_None);
}

TEST_F(VertMesh, BoundsCoverTheFramesAroundTheCurrentOne)
{
    // This fills the box of each frame and the box of the mesh from Verts, so it comes before the
    // checks that read them.
    Instance->MeshBuildBounds();
    ASSERT_EQ(Mesh->BoundingBoxes.Num(), 8);
    EXPECT_EQ(Mesh->BoundingBoxes(2).Min, FVector(20.f, -2.f, 0.f));
    EXPECT_EQ(Mesh->BoundingBoxes(2).Max, FVector(21.f, -2.f, 100.f));
    // The maximum mixes frames: 71 comes from frame 7, while Y, which falls by 1 a frame, is
    // greatest in frame 0.
    EXPECT_EQ(Mesh->BoundingBox.Max, FVector(71.f, 0.f, 100.f));

    EXPECT_EQ(Mesh->GetRenderBoundingBox(Actor).Min, Mesh->BoundingBox.Min) << "idle: the mesh's box";
    ASSERT_TRUE(Instance->PlayAnim(0, FName("Walk"), 1.f, 0.f, 0));
    C().AnimFrame = 0.25f;              // P = 10: frames 2 and 3
    const FBox Box = Mesh->GetRenderBoundingBox(Actor);
    // 0.25 * 8 = 2 picks frame 2 and the one after it: X spans 20 to 31 and Y spans -3 to -2.
    EXPECT_EQ(Box.Min, FVector(20.f, -3.f, 0.f));
    EXPECT_EQ(Box.Max, FVector(31.f, -2.f, 100.f));

    Mesh->BoundingSphere = FSphere(FVector(0.f, 0.f, 0.f), 256.f);
    // The component largest in size is negative, yet the resulting maximum is positive: the scale
    // counts by magnitude.
    Instance->SetScale(FVector(1.f, -3.f, 2.f));
    EXPECT_FLOAT_EQ(Mesh->MeshScaleMax, 6.f);
}

TEST_F(VertMesh, LayoutRoundTripsAndRefusesSequencesBeyondTheFrames)
{
    Instance->MeshBuildBounds();
    FMeshNorm Norm;
    // 1023 is the largest value ten bits hold, so a component cut short or swapped with another on
    // the way would show after loading.
    Norm.X = 1;
    Norm.Y = 512;
    Norm.Z = 1023;
    Mesh->AnimNormals.AddItem(Norm);
    FAnimMeshVertex Vertex = {};
    Vertex.Position = FVector(1.f, 2.f, 3.f);
    Vertex.U = 0.5f;
    Mesh->VertexStream.Vertices.AddItem(Vertex);

    // A good load must end exactly at the end of the bytes, or the reader and the writer disagree
    // about the layout. After an error the position says nothing, so it is not checked then.
    auto Load = [](const std::vector<BYTE>& Bytes, UBOOL& bError) {
        UVertMesh* const Loaded = ConstructObject<UVertMesh>(UVertMesh::StaticClass(), UObject::GetTransientPackage());
        FLayoutArchive Load(1, 1, Bytes);
        Loaded->Serialize(Load);
        bError = Load.IsError();
        if (!bError)
        {
            EXPECT_EQ(Load.Tell(), Load.TotalSize());
        }
        return Loaded;
    };
    FLayoutArchive Save(0, 1);
    Mesh->Serialize(Save);
    // It starts as an error so that the assert passes only if Load wrote the result.
    UBOOL bError = 1;
    UVertMesh* const Loaded = Load(Save.Bytes, bError);
    ASSERT_FALSE(bError);
    EXPECT_EQ(Loaded->AnimFrames, 8);
    EXPECT_EQ(Loaded->FrameVerts, 2);
    ASSERT_EQ(Loaded->AnimSeqs.Num(), 2);
    EXPECT_EQ(Loaded->AnimSeqs(1).StartFrame, 3);
    ASSERT_EQ(Loaded->AnimNormals.Num(), 1);
    EXPECT_EQ(Loaded->AnimNormals(0).Y, 512u);
    EXPECT_EQ(Loaded->AnimNormals(0).Z, 1023u);
    ASSERT_EQ(Loaded->VertexStream.Vertices.Num(), 1);
    EXPECT_EQ(Loaded->VertexStream.Vertices(0).Position, FVector(1.f, 2.f, 3.f));
    ASSERT_EQ(Loaded->BoundingBoxes.Num(), 8);
    EXPECT_EQ(Loaded->BoundingBoxes(7).Max, Mesh->BoundingBoxes(7).Max);

    // A sequence whose frames run past the mesh's is the loader's error.
    for (const INT Start : { 5, -1 })
    {
        // Start 5 with 4 frames needs frame 8, one beyond the last, 7. Start -1 ends at frame 2,
        // inside the mesh, so it shows that the start is checked as well as the end.
        Mesh->AnimSeqs(1).StartFrame = Start;
        Mesh->AnimSeqs(1).NumFrames = 4;
        FLayoutArchive Bad(0, 1);
        Mesh->Serialize(Bad);
        Load(Bad.Bytes, bError);
        EXPECT_TRUE(bError) << Start;
    }
}

// The actor's state code, "PlayAnim('Walk'); FinishAnim(); Tag = 'Done';",
// waits while the one-shot plays and goes on in the level tick that brings
// it to its last frame.
TEST_F(VertMesh, ScriptFinishAnimReturnsAfterTheSequence)
{
    UState* const State = (UState*)UObject::StaticConstructObject(UState::StaticClass(), ALevelTestActor::StaticClass(),
                                                                 NAME_None, 0, nullptr, GError);
    UProperty* const Tag = FindField<UProperty>(AActor::StaticClass(), "Tag");
    ASSERT_NE(Tag, nullptr);
    const INT N_PlayAnim = 259, N_FinishAnim = 261;
    FScriptAssembler A;
    // The script call takes name, rate, tween time and channel, while the C++ PlayAnim takes the
    // channel first; the final zero is channel 0.
    A.Label("Begin").Native(N_PlayAnim).NameConst("Walk").FloatConst(1.f).FloatConst(0.f).IntZero().EndParms();
    A.Native(N_FinishAnim).IntZero().EndParms();
    A.Let().Instance(Tag).NameConst("Done");
    A.Stop();
    // The label table goes into the assembler before Into hands the script to the state.
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
    ASSERT_NE(Actor->StateFrame, nullptr);
    // The state is entered by hand. Code points into the Script array's own data, so Script must
    // not change from here on.
    Actor->StateFrame->Node = Actor->StateFrame->StateNode = State;
    Actor->StateFrame->Code = State->Script.GetData();

    const FName Done("Done", FNAME_Add);
    INT Ticks = 0;
    // The limit of 30 ticks makes a wait that never ends a failed assert instead of a hang.
    for (; Ticks < 30 && Actor->Tag != Done; Ticks++)
    {
        if (Ticks > 0)
        {
            EXPECT_NE(C().AnimRate, 0.f) << "playing before tick " << Ticks;
        }
        Level->Tick(LEVELTICK_All, 0.1f);
    }
    ASSERT_EQ(Actor->Tag, Done);
    // 0.875 of the sequence at one a second, after the tick that started it.
    EXPECT_EQ(Ticks, 10);
    EXPECT_FLOAT_EQ(C().AnimFrame, C().AnimLast);
    EXPECT_EQ(C().AnimRate, 0.f);
    EXPECT_EQ(AnimEnds(), 1);
    EXPECT_EQ(Actor->StateFrame->LatentAction, 0);
}

// The script's group question names the sequence a channel plays; the
// answer is that sequence's groups, found by its name.
TEST_F(VertMesh, AnimIsInGroupAsksTheGroupsOfTheSequencePlaying)
{
    Mesh->AnimSeqs(0).Groups.AddItem(FName("Moving", FNAME_Add));
    const auto InGroup = [&](const char* Group) {
        return Call<DWORD, AActor>(Actor, &AActor::execAnimIsInGroup,
                    [&](FScriptAssembler& A) { A.IntZero().NameConst(Group); }, 7u);
    };
    EXPECT_EQ(InGroup("Moving"), 0u) << "nothing plays yet";
    Actor->PlayAnim(0, FName("Walk", FNAME_Add), 1.f, 0.f, 1);
    EXPECT_EQ(InGroup("Moving"), 1u);
    EXPECT_EQ(InGroup("Standing"), 0u);
    // "Pose" takes over channel 0, so the answer changes although the groups of "Walk" are
    // untouched.
    Actor->PlayAnim(0, FName("Pose", FNAME_Add), 1.f, 0.f, 0);
    EXPECT_EQ(InGroup("Moving"), 0u) << "Pose is of no group";
}
