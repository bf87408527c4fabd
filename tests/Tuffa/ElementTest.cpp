// Elements following their area's time by keyframes, and the actions they cross.
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

namespace
{
// An area of one element over a rectangle state, with keyframes at given frames.
class ElementFixture : public ::testing::Test
{
protected:
    // Declared before MyArea, so it is built first and destroyed after the area.
    FTuffaWorld World;
    Area MyArea;
    Element* MyElement = new Element();
    TestWidget* MyWidget = new TestWidget(new RectState());
    std::vector<std::string> Log;

    void SetUp() override
    {
        MyElement->SetWidget(MyWidget);
        MyArea.AppendElement(MyElement);
    }

    // Only the left edge is flagged for blending, so Left() tells the whole result. The keyframe
    // is returned so that a test can add actions to it or change its kind after it has been
    // inserted.
    Keyframe* AddKeyframe(int frame, int kind, int16_t left)
    {
        RectState* state = new RectState();
        state->SetRect(Rect(left, int16_t(left + 10), 0, 10));
        state->m_interpolationFlags = FLAG_LEFT;
        Keyframe* keyframe = new Keyframe(state);
        keyframe->SetFrame(frame);
        keyframe->SetInterpolationKind(kind);
        MyElement->InsertKeyframe(keyframe);
        return keyframe;
    }
    // Reads the widget's live state, not a keyframe's, so it shows what the last time change
    // actually applied.
    int16_t Left() const { return static_cast<RectState*>(MyWidget->GetState())->GetRect().m_left; }
};
} // namespace

TEST_F(ElementFixture, KindZeroHoldsTheFirstStateAndKindOneBlends)
{
    AddKeyframe(0, 0, 0);
    Keyframe* second = AddKeyframe(10, 0, 100);
    // One frame lasts 100 units of time, so frame 10 starts at 1000 and 500 lies halfway.
    MyArea.SetTime(500, false, false);
    EXPECT_EQ(Left(), 0);
    // An empty list shows that no blend was asked for at all, not merely one with ratio 0.
    EXPECT_TRUE(MyWidget->m_ratios.empty());

    // The kind of the keyframe being approached decides whether the stretch before it blends; the
    // first one keeps kind 0. Left then becomes 0 + 0.5 * 100 = 50.
    second->SetInterpolationKind(1);
    MyArea.SetTime(500, false, false);
    ASSERT_EQ(MyWidget->m_ratios.size(), 1u);
    EXPECT_FLOAT_EQ(MyWidget->m_ratios[0], 0.5f);
    EXPECT_EQ(Left(), 50);
    MyArea.SetTime(1000, false, false);
    EXPECT_EQ(Left(), 100);
}

// Between a later pair of keyframes the blend runs from the current keyframe's start, not the page's.
TEST_F(ElementFixture, ABlendAfterTheFirstKeyframeRunsFromTheCurrentOne)
{
    AddKeyframe(0, 0, 0);
    AddKeyframe(10, 0, 100);
    AddKeyframe(30, 1, 300);
    // The stretch runs from 1000 to 3000. At 1500 the ratio is (1500 - 1000) / 2000 = 0.25 and
    // left is 100 + 0.25 * 200 = 150; measured from the page's start the ratio would have been
    // 0.5.
    const struct { unsigned int time; float ratio; int16_t left; } cases[] = {
        {1000, 0.0f, 100}, {1500, 0.25f, 150}, {2000, 0.5f, 200}, {2500, 0.75f, 250}};
    for (const auto& c : cases)
    {
        // Cleared in each round so that the size check sees only the ratio of this time change.
        MyWidget->m_ratios.clear();
        MyArea.SetTime(c.time, false, false);
        EXPECT_EQ(MyElement->GetCurrentKeyframe(), 1) << c.time;
        ASSERT_EQ(MyWidget->m_ratios.size(), 1u) << c.time;
        EXPECT_FLOAT_EQ(MyWidget->m_ratios[0], c.ratio) << c.time;
        EXPECT_EQ(Left(), c.left) << c.time;
    }
    MyArea.SetTime(3000, false, false);
    EXPECT_EQ(Left(), 300);
}

TEST_F(ElementFixture, NotDrawnBeforeTheFirstKeyframe)
{
    AddKeyframe(5, 0, 7);
    // The 3 is a marker: it survives only if no keyframe state is applied before time 500.
    static_cast<RectState*>(MyWidget->GetState())->SetRect(Rect(3, 4, 5, 6));
    MyArea.SetTime(499, false, false);
    EXPECT_EQ(MyElement->GetCurrentKeyframe(), -1);
    EXPECT_EQ(Left(), 3);
    MyArea.Draw();
    EXPECT_EQ(MyWidget->m_draws, 0);
    MyArea.SetTime(500, false, false);
    MyArea.Draw();
    EXPECT_EQ(MyWidget->m_draws, 1);
}

TEST_F(ElementFixture, ActionsRunOnceWhenTheirKeyframeIsCrossed)
{
    AddKeyframe(0, 0, 0);
    AddKeyframe(10, 0, 100)->InsertAction(new RecordingAction(&Log, "ten"));
    MyArea.SetTime(900, false, false);
    MyArea.Tick(100);
    MyArea.Tick(100);
    // An entry reads name, area time when the action ran, then keyframe index. The first tick
    // arrives at 1000 and runs the action; the second starts from 1000 and must not run it again.
    EXPECT_EQ(Log, std::vector<std::string>{"ten@1000#1"});

    MyArea.SetPlaying(false, false);
    MyArea.SetTime(900, false, false);
    MyArea.Tick(100);       // a stopped area runs no action
    EXPECT_EQ(Log.size(), 1u);
}

TEST_F(ElementFixture, SetTimeAtAStartRunsOnlyTheFirstKeyframeThere)
{
    AddKeyframe(3, 0, 0)->InsertAction(new RecordingAction(&Log, "a"));
    AddKeyframe(3, 0, 1)->InsertAction(new RecordingAction(&Log, "b"));
    MyArea.SetTime(300, true, false);
    // Both keyframes start at 300 and the second becomes current, yet only the action of the first
    // one runs.
    EXPECT_EQ(Log, std::vector<std::string>{"a@300#0"});
    EXPECT_EQ(MyElement->GetCurrentKeyframe(), 1);      // equal frames keep insertion order
}

TEST_F(ElementFixture, KeyframesStaySortedByFrame)
{
    // Left is ten times the frame plus the number of keyframes already inserted, so the last digit
    // records insertion order. The two keyframes at frame 2 get 21 and 23, and staying in that
    // order shows that the sort is stable.
    for (int frame : {7, 2, 9, 2, 0})
        AddKeyframe(frame, 0, int16_t(frame * 10 + MyElement->GetNbKeyframe()));
    std::vector<int> lefts;
    for (int i = 0; i < MyElement->GetNbKeyframe(); ++i)
        lefts.push_back(static_cast<RectState*>(MyElement->GetKeyframe(i)->GetState())->GetRect().m_left);
    EXPECT_EQ(lefts, (std::vector<int>{4, 21, 23, 70, 92}));
}

TEST_F(ElementFixture, AnActionMovingTheElementStopsTheRemainingKeyframes)
{
    AddKeyframe(0, 0, 0);
    // A tick of 250 would cross frames 1 and 2, at 100 and 200. The jump back to 0 happens while
    // the tick is still working through them, so the keyframe at 200 must be dropped.
    AddKeyframe(1, 0, 0)->InsertAction(new RecordingAction(&Log, "jump", [this] { MyArea.SetTime(0, false, false); }));
    Keyframe* two = AddKeyframe(2, 0, 0);
    two->InsertAction(new RecordingAction(&Log, "never"));
    MyArea.Tick(250);
    EXPECT_EQ(Log, std::vector<std::string>{"jump@100#1"});
}

TEST_F(ElementFixture, InvisibleElementsAreLeftAlone)
{
    AddKeyframe(0, 0, 0)->InsertAction(new RecordingAction(&Log, "zero"));
    MyElement->SetVisible(false);
    MyArea.SetTime(0, true, false);
    MyArea.Tick(10);
    EXPECT_TRUE(Log.empty());
    // Neither the jump nor the tick is passed on to the widget while its element is hidden.
    EXPECT_TRUE(MyWidget->m_absoluteTimes.empty());
    EXPECT_TRUE(MyWidget->m_relativeTimes.empty());
    EXPECT_EQ(MyElement->GetCurrentKeyframe(), 0);
}

namespace
{
struct FDrawHandler : DrawHandler
{
    // The answer is what OnPreDraw returns; OnPostDraw reports false whatever the answer is.
    FDrawHandler(std::vector<std::string>* log, std::string name, bool answer) : Log(log), Name(std::move(name)), Answer(answer) {}
    bool OnPreDraw(Element&) override { Log->push_back("pre " + Name); return Answer; }
    bool OnPostDraw(Element&) override { Log->push_back("post " + Name); return false; }
    std::vector<std::string>* Log;
    std::string Name;
    bool Answer;
};
} // namespace

TEST_F(ElementFixture, DrawHandlersNewestFirstAndTheWidgetStillDraws)
{
    MyElement->MarkKeyframesOptimization();
    MyElement->SetMaskMode(SETMASK);
    MyElement->PushDrawHandler(new FDrawHandler(&Log, "old", false));
    // Held by a RefPtr so that the handler can be disabled before it is pushed.
    RefPtr<DrawHandler> disabled(new FDrawHandler(&Log, "off", true));
    disabled->Enable(false);
    MyElement->PushDrawHandler(disabled);
    MyElement->PushDrawHandler(new FDrawHandler(&Log, "new", true));
    MyArea.Draw();
    // "new" answers true, which keeps "old" from its pre-draw call, but both still get the
    // post-draw call and the widget draws. The disabled handler between them is passed over.
    EXPECT_EQ(Log, (std::vector<std::string>{"pre new", "post new", "post old"}));
    EXPECT_EQ(MyWidget->m_draws, 1);
    // The element's mask mode is put on the shared display stack by the draw and is still there
    // afterwards.
    EXPECT_EQ(DisplayStack::ms_singleton->GetMaskMode(), SETMASK);
}

TEST(TuffaKeyframe, FramesWrapToTwelveBits)
{
    Keyframe keyframe;
    // 4096 is 0x1000, whose low twelve bits are all zero.
    keyframe.SetFrame(4096);
    EXPECT_EQ(keyframe.GetFrame(), 0);
    keyframe.SetFrame(2047);
    EXPECT_EQ(keyframe.GetFrame(), 2047);
    keyframe.SetInterpolationKind(9);
    // The kind keeps four signed bits, so 9 reads back as 9 - 16 = -7.
    EXPECT_EQ(keyframe.GetInterpolationKind(), -7);
}
