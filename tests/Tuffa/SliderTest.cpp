// Slider values: range, steps, rounding and the widgets that follow it.
#include "TuffaTestHost.h"

#include <vector>

using namespace tuffa;

namespace
{
// Keeps the positions it is told in order of arrival, so a test can see both the values and the
// number of calls. The link and slider members do nothing.
struct FFollower : IScrollable
{
    Id GetSliderLinkTag() const override { return Id(); }
    void SetSliderLinkTag(Id) override {}
    Focusable* GetSlider() const override { return nullptr; }
    void SetSlider(Focusable*) override {}
    void OnSliderPositionChange(int position) override { Positions.push_back(position); }
    void UpdateSliderRange() override {}
    std::vector<int> Positions;
};
} // namespace

TEST(TuffaSlider, AnEmptyRangeDisablesAndTheValueStaysInside)
{
    Slider slider;
    slider.SetValue(5);
    // Setting the range also pulls the value in: 5 becomes 0 in the range 0..0. With no room to
    // move, both step buttons go off, and a later range with some width enables the slider again
    // without another call.
    slider.SetRange(0, 0);
    EXPECT_FALSE(slider.m_isEnabled);
    EXPECT_FLOAT_EQ(slider.m_value, 0.0f);
    EXPECT_FALSE(slider.IsHeaderEnabled());
    EXPECT_FALSE(slider.IsFooterEnabled());
    slider.SetRange(0, 10);
    EXPECT_TRUE(slider.m_isEnabled);
}

TEST(TuffaSlider, StepsStopAtTheEnds)
{
    Slider slider;
    slider.SetRange(0, 10);
    slider.SetValue(10);
    EXPECT_FALSE(slider.IsIncrementAllowed());
    EXPECT_FALSE(slider.IsFooterEnabled());     // horizontal ascending: the footer raises
    // A step is 1 and is cut at the end of the range: 9.7 + 1 stops at 10, and below 0.4 - 1 stops
    // at 0. A step is therefore allowed even when less than a whole one is left.
    slider.SetValue(9.7f);
    slider.IncrementValue();
    EXPECT_FLOAT_EQ(slider.m_value, 10.0f);
    slider.SetValue(0.4f);
    slider.DecrementValue();
    EXPECT_FLOAT_EQ(slider.m_value, 0.0f);

    // In integer mode the rounded value decides. Without it 9.6 would still be below the maximum
    // and could be raised.
    slider.m_properties.m_isInteger = true;
    slider.SetValue(9.6f);      // counts as 10 already
    EXPECT_FALSE(slider.IsIncrementAllowed());
}

TEST(TuffaSlider, FollowersHearOnlyRoundedChanges)
{
    Slider slider;
    FFollower follower;
    slider.AttachScrollable(&follower);
    // Attaching the same follower twice must register it once, or the list would read 2, 2, 3, 3.
    slider.AttachScrollable(&follower);
    // 2.3 rounds to 2 and is reported; 2.4 also rounds to 2 and stays silent; 2.6 rounds to 3 and
    // is reported.
    slider.SetValue(2.3f);
    slider.SetValue(2.4f);
    slider.SetValue(2.6f);
    EXPECT_EQ(follower.Positions, std::vector<int>({2, 3}));
    // A float beyond the range of int32_t has no defined conversion in C++, so the limits have to
    // be applied before the cast.
    EXPECT_EQ(Slider::RoundValue(1e20f), INT32_MAX);    // saturates
    EXPECT_EQ(Slider::RoundValue(-1e20f), INT32_MIN);
}

TEST(TuffaSlider, WhichStepButtonRaisesTheValue)
{
    struct FCase { int32_t Orientation, Direction; bool HeaderRaises; };
    // The header raises the value exactly when orientation and direction differ: a horizontal
    // slider needs the descending direction for it, an upright one the ascending direction.
    const FCase cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}, {1, 1, false}};
    for (const FCase& c : cases)
    {
        Slider slider;
        slider.m_orientation = c.Orientation;
        slider.m_properties.m_direction = c.Direction;
        EXPECT_EQ(slider.IsHeaderIncreasing(), c.HeaderRaises) << c.Orientation << c.Direction;
    }
}

namespace
{
// Key code n is slider action n.
struct FActionKeys : KeyMapper
{
    bool IsMatchingKeyEditBox(int, const KeyInput&) override { return false; }
    bool IsMatchingKeyButtonInstance(int, const KeyInput&) override { return false; }
    bool IsMatchingKeyListBox(int, const KeyInput&) override { return false; }
    bool IsMatchingKeySlider(int action, const KeyInput& key) override { return key.m_keyCode == action; }
};
} // namespace

TEST(TuffaSlider, KeysStepAlongTheSlidersDirection)
{
    // The slider looks its keys up through this singleton, so it has to be in place before the
    // first OnKeyDown. It is deleted and cleared at the end so that later tests do not meet a
    // dangling pointer.
    KeyMapper::ms_singleton = new FActionKeys();
    Focusable element;
    Slider* slider = new Slider();
    element.SetWidget(slider);
    slider->SetRange(0, 10);
    slider->SetValue(5);
    slider->m_properties.m_direction = 1;   // horizontal descending: left raises
    KeyInput key;
    key.m_keyCode = 2;
    EXPECT_TRUE(slider->OnKeyDown(&element, key));
    EXPECT_FLOAT_EQ(slider->m_value, 6.0f);
    // Action 3 steps the opposite way from action 2 and so lowers the value here, from 6 back to
    // 5.
    key.m_keyCode = 3;
    EXPECT_TRUE(slider->OnKeyDown(&element, key));
    EXPECT_FLOAT_EQ(slider->m_value, 5.0f);
    key.m_keyCode = 4;      // to the header end: the maximum on this slider
    EXPECT_TRUE(slider->OnKeyDown(&element, key));
    EXPECT_FLOAT_EQ(slider->m_value, 10.0f);
    // Action 5 goes to the footer end, which is the minimum on a descending slider.
    key.m_keyCode = 5;
    EXPECT_TRUE(slider->OnKeyDown(&element, key));
    EXPECT_FLOAT_EQ(slider->m_value, 0.0f);
    delete KeyMapper::ms_singleton;
    KeyMapper::ms_singleton = nullptr;
}

namespace
{
// A horizontal slider 0..10: header 0..10, track 10..110, footer 110..120, knob 10 wide.
class FSliderLayout : public ::testing::Test
{
protected:
    // Element is declared after the areas, so it is destroyed before them, while the areas its
    // slider links to still exist.
    Area Header, Track, Footer, Knob;
    Focusable Element;
    Slider* MySlider = new Slider();

    void SetUp() override
    {
        // Each part's box starts at 0 in its own coordinates. UpdateMetrics places them one after
        // another, which puts the track at 10 and the footer at 110.
        Header.m_properties.m_staticBox = Rect(0, 10, 0, 10);
        Track.m_properties.m_staticBox = Rect(0, 100, 0, 10);
        Footer.m_properties.m_staticBox = Rect(0, 10, 0, 10);
        Knob.m_properties.m_staticBox = Rect(0, 10, 0, 10);
        MySlider->m_headerLink.SetArea(nullptr, &Header);
        MySlider->m_trackLink.SetArea(nullptr, &Track);
        MySlider->m_footerLink.SetArea(nullptr, &Footer);
        MySlider->m_knobLink.SetArea(nullptr, &Knob);
        Element.SetWidget(MySlider);
        MySlider->SetRange(0, 10);
        MySlider->UpdateMetrics();
    }
    // Presses and releases at one point, so a press that starts a drag is also ended and leaves no
    // capture behind for the next case.
    void Press(int x)
    {
        MouseInput mouse;
        mouse.m_position = Point(int16_t(x), 5);
        MySlider->OnMouseDown(&Element, mouse);
        MySlider->OnMouseUp(&Element, mouse);
    }
};
} // namespace

TEST_F(FSliderLayout, TheKnobSitsOnTheTrackAtTheValue)
{
    EXPECT_EQ(MySlider->m_trackBox, Rect(10, 110, 0, 10));
    EXPECT_EQ(MySlider->m_footerBox, Rect(110, 120, 0, 10));
    MySlider->SetValue(5);
    MySlider->UpdateMetrics();
    // The knob's left edge can travel the track's width less its own, 100 - 10 = 90 pixels. Value
    // 5 of 10 is half of that, 45, counted from the track's start at 10.
    EXPECT_EQ(MySlider->m_knobBox.m_left, 10 + 45);
    MySlider->m_properties.m_direction = 1;
    MySlider->SetValue(10);
    MySlider->UpdateMetrics();
    EXPECT_EQ(MySlider->m_knobBox.m_left, 10);      // descending: the maximum at the left
}

TEST_F(FSliderLayout, PressesJumpStepAndMissWhenDisabled)
{
    struct FCase { int X; float Start; float Value; };
    // The start values keep the knob away from the pressed point: at 5 it covers 55..65, at 0 it
    // covers 10..20. Pressing 60 with the value at 5 would grab the knob instead of jumping. At 12
    // the formula gives less than 0 and at 108 more than 10, so both are cut to the range.
    const FCase cases[] = {
        {12, 5.0f, 0.0f},       // left of the track's usable part: the minimum
        {108, 5.0f, 10.0f},     // right of it: the maximum
        {60, 0.0f, 5.0f},       // (60 - 10 - 5) × 10 ÷ 90
        {115, 5.0f, 6.0f},      // the footer raises a horizontal ascending slider
        {5, 5.0f, 4.0f},
    };
    for (const FCase& c : cases)
    {
        MySlider->SetValue(c.Start);
        Press(c.X);
        EXPECT_FLOAT_EQ(MySlider->m_value, c.Value) << c.X;
        EXPECT_FALSE(MySlider->IsCapturingMouse());
    }
    // An empty range disables the slider, and hit testing then finds no part even at a point in
    // the middle of the track.
    MySlider->SetRange(0, 0);
    EXPECT_EQ(MySlider->FindTargetAtPosition(Point(60, 5)), Slider::E_NONE);
}

TEST_F(FSliderLayout, ATrackNoWiderThanItsMarginsSetsNoValue)
{
    // The usable width becomes 100 - 2 × 50 = 0, which the position formula would divide by. The
    // value must stay as it was.
    MySlider->m_properties.m_trackMargin = 45;     // 45 + 5 at each end of 100
    MySlider->SetValue(3);
    MySlider->SetValueFromPosition(Point(60, 5));
    EXPECT_FLOAT_EQ(MySlider->m_value, 3.0f);
}

TEST(TuffaSlider, StepButtonsShowWhetherTheyCanStep)
{
    tuffa_test::StateButton header, footer;
    Focusable element;
    Slider* slider = new Slider();
    slider->m_headerLink.SetArea(nullptr, &header);
    slider->m_footerLink.SetArea(nullptr, &footer);
    element.SetWidget(slider);
    slider->SetRange(0, 10);
    // Shown gives 2 for a button that cannot step and 0 for one that can. The buttons follow
    // SetValue and SetRange directly; no draw or metrics call is made in between.
    slider->SetValue(10);
    EXPECT_EQ(footer.Shown(), 2);     // the raising button, at the maximum
    EXPECT_EQ(header.Shown(), 0);
    slider->SetRange(0, 0);
    EXPECT_EQ(header.Shown(), 2);
    EXPECT_EQ(footer.Shown(), 2);
}

namespace
{
// Records the x of each translation, which is enough to tell the parts of a horizontal slider
// apart and to see their order.
struct FTranslations : MatrixStack
{
    void GetCurrentMatrix(void*& m) override { m = nullptr; }
    void Push() override {}
    void Pop() override {}
    void Translate(float x, float, float) override { Xs.push_back(x); }
    void Scale(float, float, float) override {}
    void Rotate(float, float, float, float) override {}
    std::vector<float> Xs;
};
} // namespace

TEST_F(FSliderLayout, DrawsHeaderFooterTrackThenTheKnobOverIt)
{
    FTranslations* moves = new FTranslations();
    MatrixStack::ms_singleton = moves;
    MySlider->SetValue(10);
    MySlider->Draw();
    // After one translation by 0 come the header at 0, the footer at 110, the track at 10 and the
    // knob at 100, which is 10 + 90 for the maximum. The knob has to come after the track, or the
    // track would cover it.
    EXPECT_EQ(moves->Xs, std::vector<float>({0.0f, 0.0f, 110.0f, 10.0f, 100.0f}));
    delete MatrixStack::ms_singleton;
    MatrixStack::ms_singleton = nullptr;
}

TEST_F(FSliderLayout, TheKnobDragsUntilReleased)
{
    MouseInput mouse;
    // At value 0 the knob covers 10..20, so 15 grabs it at its middle and starts the capture.
    mouse.m_position = Point(15, 5);
    MySlider->OnMouseDown(&Element, mouse);
    EXPECT_TRUE(MySlider->IsCapturingMouse());
    MySlider->OnMouseLeave(&Element);       // the drag goes on outside
    mouse.m_position = Point(60, 5);
    // The knob's middle follows the mouse: (60 - 15) × 10 ÷ 90 = 5.
    MySlider->OnMouseMove(&Element, mouse);
    EXPECT_FLOAT_EQ(MySlider->m_value, 5.0f);
    MySlider->OnMouseUp(&Element, mouse);
    EXPECT_FALSE(MySlider->IsCapturingMouse());
    // Once released, the same kind of move changes nothing; a drag still going on would have given
    // about 9.4.
    mouse.m_position = Point(100, 5);
    MySlider->OnMouseMove(&Element, mouse);
    EXPECT_FLOAT_EQ(MySlider->m_value, 5.0f);
}
