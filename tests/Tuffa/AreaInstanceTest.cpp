// Area instances: nested drawing, clocks, and button input and drags.
#include "TuffaTestHost.h"

#include <vector>

using namespace tuffa;
using tuffa_test::FTuffaWorld;

namespace
{
// A matrix stack that transforms nothing and counts pushes, so a test can tell whether drawing
// touched it. Pops are not counted.
struct FCountingMatrices : MatrixStack
{
    void GetCurrentMatrix(void*& m) override { m = nullptr; }
    void Push() override { ++Pushes; }
    void Pop() override {}
    void Translate(float, float, float) override {}
    void Scale(float, float, float) override {}
    void Rotate(float, float, float, float) override {}
    int Pushes = 0;
};

// Notes the times that an area instance passes on through its link, without moving the area.
struct FTimeRecorder : TimingStrategy
{
    void PropagateTime(Area*, unsigned int time, bool) override { Times.push_back(time); }
    // The type is returned by reference, so it has to be static to outlive the call.
    const TimingStrategyType& GetType() const override { static const TimingStrategyType t(1); return t; }
    std::vector<unsigned int> Times;
};
} // namespace

TEST(TuffaAreaInstance, WithoutAnAreaNothingIsDrawnOrTimed)
{
    FTuffaWorld world;
    AreaInstance instance;
    FCountingMatrices* matrices = new FCountingMatrices();
    MatrixStack::ms_singleton = matrices;
    instance.Draw();
    instance.PropagateTime(10u, true);
    instance.PropagatePlaying(true, true);
    // Filled with four different values beforehand, so that any write to it would show.
    Rect r(1, 2, 3, 4);
    instance.GetAreaBoundingBox(&r);
    EXPECT_EQ(r, Rect(1, 2, 3, 4));
    EXPECT_EQ(matrices->Pushes, 0);
    delete matrices;
    // Cleared together with the delete, so the singleton does not point to a freed stack while the
    // world is taken down.
    MatrixStack::ms_singleton = nullptr;
}

TEST(TuffaAreaInstance, AnIdentityStatePushesNoMatrixAndAColourHalves)
{
    FTuffaWorld world;
    Area area;
    ScaleState state;
    // The default values make this an identity state, for which drawing can skip the matrix stack
    // even though an area is linked.
    state.SetDefaultValues();
    AreaInstance instance;
    instance.m_areaLink.SetArea(nullptr, &area);
    instance.SetState(&state);
    FCountingMatrices* matrices = new FCountingMatrices();
    MatrixStack::ms_singleton = matrices;
    instance.Draw();
    EXPECT_EQ(matrices->Pushes, 0);
    delete matrices;
    MatrixStack::ms_singleton = nullptr;

    // Channels are multiplied and shifted right by 8, not divided by 255, so even full by full
    // loses one: 255 * 255 >> 8 = 254, or 0xFE.
    const ScreenColor inherited = ScreenColor::FromValue(0xFFFFFFFFu).Modulate(ScreenColor::FromValue(0xFFFFFF80u));
    EXPECT_EQ(inherited.GetValue(), 0xFEFEFE7Fu);   // 255*128>>8 = 127, the others 254
    // Detaches the local state, so the instance holds no pointer to it when it is destroyed.
    instance.SetState(nullptr);
}

TEST(TuffaAreaInstance, TimeWaitsForTheOffset)
{
    FTuffaWorld world;
    Area area;
    FTimeRecorder recorder;
    AreaInstance instance;
    instance.m_areaLink.SetArea(nullptr, &area);
    TimingStrategy* saved = instance.m_areaLink.m_pTimingStrategy;
    instance.m_areaLink.m_pTimingStrategy = &recorder;
    // The area's clock starts 500 after the owner's. Time 499 is too early and passes nothing on;
    // 700 arrives as 700 - 500 = 200.
    instance.m_timeOffset = 500;
    instance.PropagateTime(499u, false);
    instance.PropagateTime(700u, false);
    EXPECT_EQ(recorder.Times, std::vector<unsigned int>({200u}));
    // Puts the link's own strategy back before the instance is destroyed, so it does not end
    // holding the local recorder.
    instance.m_areaLink.m_pTimingStrategy = saved;
}

TEST(TuffaAreaInstance, NestedElementsGetOnlyTheirOwnLabels)
{
    FTuffaWorld world;
    AreaInstance instance;
    Element inner;
    ustring outer = u"outer";
    DisplayStack* display = DisplayStack::ms_singleton;
    // The display stack is shared, so each push and update here is matched by a pop or reset, in
    // reverse order.
    display->PushLabel();
    display->SetLabel(&outer, nullptr);
    instance.UpdateDisplayStack(&inner);
    // The outer label is still on the stack, but the nested element must not see it: without a
    // default label of its own the instance shows none.
    EXPECT_EQ(display->GetLabel(), nullptr);
    instance.ResetDisplayStack();
    instance.m_properties.m_defaultLabel = u"default";
    instance.UpdateDisplayStack(&inner);
    // Has to be an assertion that ends the test, because the next line dereferences the label.
    ASSERT_NE(display->GetLabel(), nullptr);
    EXPECT_EQ(*display->GetLabel(), u"default");
    instance.ResetDisplayStack();
    display->PopLabel();
}

TEST(TuffaButtonInstance, DragsReturnToTheFirstPressPosition)
{
    FTuffaWorld world;
    Focusable element;
    ButtonInstance* button = new ButtonInstance();
    PosState* state = new PosState();
    state->SetDefaultValues();
    // The place where the first press finds the button, and to which every release must bring it
    // back.
    state->m_properties.m_pos = Point(10, 20);
    button->SetState(state);
    button->m_bDraggable = true;
    element.SetWidget(button);
    MouseInput mouse;
    // The second round shows that the start position survives a whole drag and is not replaced by
    // a dragged one.
    for (int drag = 0; drag < 2; ++drag)
    {
        button->OnMouseDown(&element, mouse);
        EXPECT_TRUE(button->IsCapturingMouse());
        // Stands for the drag itself: the position is written straight into the state, to (50, 60)
        // and then (51, 60), between press and release.
        state->m_properties.m_pos = Point(int16_t(50 + drag), 60);
        button->OnMouseUp(&element, mouse);
        EXPECT_FALSE(button->IsCapturingMouse());
        EXPECT_EQ(state->m_properties.m_pos.x, 10);
        EXPECT_EQ(state->m_properties.m_pos.y, 20);
    }
    // The button lives on in the element until the end of the test, so it must let go of the state
    // before the state is deleted.
    button->SetState(nullptr);
    delete state;
}

TEST(TuffaButtonInstance, WithoutInputProcessingThePointerIsLeftToThePage)
{
    FTuffaWorld world;
    Focusable element;
    ButtonInstance* button = new ButtonInstance();
    // With this off the four pointer handlers still return true, but they leave the element's
    // state alone.
    button->m_inputProcessing = false;
    element.SetWidget(button);
    MouseInput mouse;
    EXPECT_TRUE(button->OnMouseEnter(&element));
    EXPECT_TRUE(button->OnMouseDown(&element, mouse));
    // Compared with a new Focusable, so the test does not depend on the number of the initial
    // state.
    EXPECT_EQ(element.GetStateIndex(), Focusable().GetStateIndex());
    EXPECT_TRUE(button->OnMouseUp(&element, mouse));
    EXPECT_TRUE(button->OnMouseLeave(&element));
}

TEST(TuffaButtonInstance, AStateChangePlaysTheButtonUntilItsNextStop)
{
    FTuffaWorld world;
    tuffa_test::StateButton area;
    Focusable element;
    ButtonInstance* button = new ButtonInstance();
    // The area and its strategy are linked before the selection changes, so that the state change
    // finds an area to play.
    button->m_areaLink.SetArea(nullptr, &area);
    button->m_areaLink.SetTimingStrategy(TimingStrategyType(TimingStrategyType::TICK));
    element.SetWidget(button);
    element.SetSelected(true);
    // The times below belong to state 3, so the test ends here if the selection leads elsewhere.
    ASSERT_EQ(element.GetStateIndex(), 3);
    EXPECT_EQ(area.GetTime(), 300u);        // the selected state's stretch
    EXPECT_EQ(button->m_timeToStop, 400u);
    EXPECT_TRUE(button->m_isPlaying);
    // The second number is the step: 300 + 50 = 350, still short of the stop at 400.
    button->PropagateTime(0u, 50u);
    EXPECT_TRUE(button->m_isPlaying);
    EXPECT_EQ(button->m_time, 350u);
    // 350 + 60 = 410 would pass 400, so the button stops playing and its time is held below the
    // stop. A further step of 500 changes nothing, as it no longer plays.
    button->PropagateTime(0u, 60u);         // would cross the stop
    EXPECT_FALSE(button->m_isPlaying);
    EXPECT_LT(button->m_time, 400u);
    button->PropagateTime(0u, 500u);
    EXPECT_LT(button->m_time, 400u);
    // A new state change starts the stopped button again, now from time 0.
    element.SetSelected(false);
    EXPECT_EQ(area.GetTime(), 0u);
    EXPECT_TRUE(button->m_isPlaying);
}
