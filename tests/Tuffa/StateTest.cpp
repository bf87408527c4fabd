// Keyframe states: blending, copying and transforms.
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

namespace
{
// Keeps the addresses of both states, so they must outlive the instruction; a temporary passed
// here would leave a dangling pointer. The default kind 1 is the linear curve.
StateInterpolationInstruction Instruction(const State& from, const State& to, float ratio, int32_t kind = 1)
{
    StateInterpolationInstruction ins;
    ins.m_ratio = ratio;
    ins.m_kind = kind;
    ins.m_from = &from;
    ins.m_to = &to;
    return ins;
}
} // namespace

TEST(TuffaState, BlendingPrimitivesTruncateTowardZero)
{
    FTuffaWorld world;
    // The two states only fill the instruction's pointers. The primitives blend the values passed
    // to them and take just the ratio and the curve from the instruction.
    PosState from, to;
    const auto ins = Instruction(from, to, 0.5f);
    const ScreenColor c = State::InterpolateColor(1, 1, ScreenColor(255, 255, 0, 0), ScreenColor(0, 0, 255, 255), ins);
    // The scaled difference is truncated, then added to the start: 255 + int(-127.5) = 128, while
    // 0 + int(127.5) = 127. The two directions therefore do not meet at the same value.
    EXPECT_EQ(c, ScreenColor(128, 128, 127, 127));
    EXPECT_EQ(State::InterpolateValue(1, 1, int16_t(0), int16_t(3), ins), 1);
    EXPECT_EQ(State::InterpolateValue(1, 1, int16_t(0), int16_t(-3), ins), -1);
    // The difference of 255 does not fit in an int8_t and must be computed in a wider type: -128 +
    // int(127.5) = -1. Truncating the finished sum of -0.5 would give 0 instead.
    EXPECT_EQ(State::InterpolateValue(1, 1, int8_t(-128), int8_t(127), ins), -1);
    EXPECT_EQ(State::InterpolateValue(2, 1, int16_t(5), int16_t(3), ins), 5);    // flag clear: from
    // Kind 2 squares the ratio, so 0.5 becomes 0.25 and the result is 1 + 0.25.
    EXPECT_FLOAT_EQ(State::InterpolateValue(1, 1, 1.0f, 2.0f, Instruction(from, to, 0.5f, 2)), 1.25f);
}

TEST(TuffaState, FlagsOfTheLaterStateChooseWhatBlends)
{
    FTuffaWorld world;
    RectState from, to, target;
    from.SetRect(Rect(0, 10, 0, 10));
    from.SetAngle(0.0f);
    to.SetRect(Rect(100, 110, 50, 60));
    to.SetAngle(90.0f);
    // The flags are read from the state being approached; the target's own and those of the
    // earlier state play no part.
    to.m_interpolationFlags = 0x2;      // the angle and the left edge share this bit
    const auto ins = Instruction(from, to, 0.5f);
    target.Interpolate(&ins);
    EXPECT_FLOAT_EQ(target.GetAngle(), 45.0f);
    // Only the left edge moves, to 50, while the other edges come from the earlier state. The
    // result has its left beyond its right: edges blend one by one and are not put in order
    // afterwards.
    EXPECT_EQ(target.GetRect(), Rect(50, 10, 0, 10));
    EXPECT_EQ(target.GetColor(), from.GetColor());
}

TEST(TuffaState, ImageBitsNeverBlendAndTextShadowFollowsTheColour)
{
    FTuffaWorld world;
    ImageState fromImage, toImage, image;
    fromImage.m_properties.m_flipHorizontal = true;
    toImage.m_properties.m_actualSize = true;
    // Even with the whole extended mask set, the two switches are taken from the earlier state,
    // since a bool has no halfway value. The shadow offset does blend, from 0 to 10.
    toImage.m_interpolationFlagsEx = 0xFFFF;
    toImage.m_properties.m_shadowOffsetX = 10;
    const auto imageIns = Instruction(fromImage, toImage, 0.5f);
    image.Interpolate(&imageIns);
    EXPECT_TRUE(image.m_properties.m_flipHorizontal);
    EXPECT_FALSE(image.m_properties.m_actualSize);
    EXPECT_EQ(image.m_properties.m_shadowOffsetX, 5);

    // Runs once without and once with the shadow colour flag, on fresh states. The shadow's alpha
    // takes the text colour's blend both times, 200 to 100 giving 150, though the later shadow has
    // alpha 0. Its blue stays at the default 255 unless the flag is set; then it is 255 +
    // int(-77.5) = 178.
    for (uint16_t ex : {uint16_t(0), uint16_t(FLAGEX_TEXT_SHADOW_COLOR)})
    {
        TextState from, to, text;
        from.SetColor(ScreenColor(200, 0, 0, 0));
        to.SetColor(ScreenColor(100, 0, 0, 0));
        to.m_interpolationFlags = FLAG_COLOR;
        to.m_interpolationFlagsEx = ex;
        to.m_properties.m_shadowColor = ScreenColor(0, 100, 100, 100);
        const auto ins = Instruction(from, to, 0.5f);
        text.Interpolate(&ins);
        EXPECT_EQ(text.m_properties.m_shadowColor.m_channels.a, 150) << ex;
        EXPECT_EQ(text.m_properties.m_shadowColor.m_channels.b, ex ? 178 : 255) << ex;
    }
}

TEST(TuffaState, TransformsTruncateEachStep)
{
    ScaleState scale;
    scale.m_properties.m_scaleX = 2.0f;
    scale.m_properties.m_scaleY = 0.5f;
    scale.SetPosition(Point(10, 20));
    Point p(3, 3);
    // Scales first and then moves: 3 × 2 + 10 = 16, and 3 × 0.5 = 1.5, cut to 1, + 20 = 21.
    scale.Transform(p);
    EXPECT_EQ(p, Point(16, 21));
    // The inverse works on the truncated point, (21 - 20) ÷ 0.5 = 2, so the y of 3 does not come
    // back. Do not count on a round trip being exact.
    scale.InverseTransform(p);
    EXPECT_EQ(p, Point(3, 2));

    PosState rotation;
    p = Point(10, 0);
    rotation.Transform(p);
    EXPECT_EQ(p, Point(10, 0));
    // The rotation is about the origin, and a positive quarter turn takes the x axis onto the y
    // axis.
    rotation.SetAngle(90.0f);
    rotation.Transform(p);
    EXPECT_EQ(p, Point(0, 10));

    RectState rect;
    rect.SetRect(Rect(5, 25, 7, 27));
    p = Point(1, 1);
    // A rect state moves points by its left and top edges; the right and bottom do not matter
    // here.
    rect.Transform(p);
    EXPECT_EQ(p, Point(6, 8));
    // SetPosition moves the whole box: left and top take the point, and the size of 20 by 20 is
    // kept.
    rect.SetPosition(Point(0, 0));
    EXPECT_EQ(rect.GetRect(), Rect(0, 20, 0, 20));
}

TEST(TuffaWidget, HitTestsAndAZeroScaleHitsNothing)
{
    RectState* state = new RectState();
    state->SetRect(Rect(10, 30, 10, 20));
    TestWidget widget(state);
    EXPECT_TRUE(widget.HitTest(Point(10, 10)));
    // The right and bottom edges belong to the widget, so a box from 10 to 30 is hit at 30 and
    // first missed at 31.
    EXPECT_TRUE(widget.HitTest(Point(30, 20)));
    EXPECT_FALSE(widget.HitTest(Point(31, 20)));
    // The suggested point is centred across, (10 + 30) ÷ 2, but lies below the vertical middle of
    // 15.
    EXPECT_EQ(widget.SuggestMousePosition(), Point(20, 18));

    ScaleState* scale = new ScaleState();
    // Undoing a scale of 0 would divide by zero. The hit test has to refuse such a widget, even at
    // the origin, where its points collapse to.
    scale->m_properties.m_scaleX = 0.0f;
    TestWidget flat(scale, WidgetType::AREA_INSTANCE);
    EXPECT_FALSE(flat.HitTest(Point(0, 0)));
}

TEST(TuffaState, KindsAndDefaults)
{
    TextState text;
    // The kind test covers base kinds as well as the state's own: text counts as a rect and a
    // rotation state but not as a position state, while a scale state does.
    EXPECT_TRUE(text.IsKindOf(StateType::RECT_STATE));
    EXPECT_TRUE(text.IsKindOf(StateType::ROTATION_STATE));
    EXPECT_FALSE(text.IsKindOf(StateType::POS_STATE));
    EXPECT_FLOAT_EQ(text.m_properties.m_height, 10.0f);
    ScaleState scale;
    EXPECT_TRUE(scale.IsKindOf(StateType::POS_STATE));
    TextBaseState base;
    // The text base has no type value of its own and reports the one of a rect state, so GetType
    // cannot tell the two apart.
    EXPECT_EQ(base.GetType(), StateType::RECT_STATE);

    RectShapeState shape;
    shape.m_properties.m_outlineWeight = 9;
    shape.SetRect(Rect(1, 2, 3, 4));
    // The reset covers inherited values too: the box goes back to 20 by 20 along with the outline
    // weight.
    shape.SetDefaultValues();
    EXPECT_EQ(shape.m_properties.m_outlineWeight, 1);
    EXPECT_EQ(shape.GetRect(), Rect(0, 20, 0, 20));
}

// ----------------------------------------------------------------------------
// Rich-text states.
// ----------------------------------------------------------------------------
namespace
{
// A command with one float whose result is easy to predict. It casts without a check, so CopyFrom
// and Interpolate must be given another FValueCommand. Its blend is linear and ignores the
// instruction's curve. The default of -1 differs from the 0 of a newly made command, so a reset
// can be told from a creation.
struct FValueCommand : TextCommand
{
    FValueCommand(int32_t type, float value) : Type(type), Value(value) {}
    const TextCommandType& GetType() const override { return Type; }
    void CopyFrom(const EngineObject* other) override { Value = static_cast<const FValueCommand*>(other)->Value; }
    void SetDefaultValues() override { Value = -1.0f; }
    void Interpolate(TInterpolationInstruction* ins) override
    {
        const float from = static_cast<const FValueCommand*>(ins->m_from)->Value;
        const float to = static_cast<const FValueCommand*>(ins->m_to)->Value;
        Value = from + ins->m_ratio * (to - from);
    }
    TextCommandType Type;
    float Value;
};

// Lets a state create the commands its target list lacks, whatever their type number. They start
// at 0 and get their value from the copy or blend that follows.
struct FCommandFactory : TextCommandFactory
{
    TextCommand* MakeTextCommand(const TextCommandType& type) override { return new FValueCommand(type, 0.0f); }
};

// Appends to what the state already holds, so a second call on the same state makes its list
// longer.
void Fill(RichTextState& state, std::initializer_list<std::pair<int32_t, float>> commands)
{
    for (const auto& c : commands)
        state.AddCommand(new FValueCommand(c.first, c.second));
}

// The slot must hold an FValueCommand: a slot left null by a blend of unequal lists would be
// dereferenced here.
float ValueOf(const RichTextState& state, unsigned i)
{
    return static_cast<FValueCommand*>(state.GetCommand(i))->Value;
}
} // namespace

TEST(TuffaRichTextState, BlendsCommonCommandsAndKeepsItsLength)
{
    FTuffaWorld world(new FCommandFactory());
    RichTextState from, to, target;
    Fill(from, {{7, 10.0f}, {11, 0.0f}, {12, 5.0f}});
    Fill(to, {{7, 20.0f}, {11, 4.0f}});
    const auto ins = Instruction(from, to, 0.5f);
    // The target starts empty, so the list is built through the factory. Its length comes from the
    // earlier state, 3, although the later one has only 2 commands.
    target.Interpolate(&ins);
    ASSERT_EQ(target.GetCommandCount(), 3u);
    EXPECT_FLOAT_EQ(ValueOf(target, 0), 15.0f);
    EXPECT_FLOAT_EQ(ValueOf(target, 1), 2.0f);
    // With no partner to blend with, the third slot stays null instead of copying the 5. Code that
    // walks such a list has to expect null entries.
    EXPECT_EQ(target.m_commands[2], nullptr);
}

TEST(TuffaRichTextState, UnlikeCommandsCopyTheEarlierOne)
{
    FTuffaWorld world(new FCommandFactory());
    RichTextState from, to, target;
    Fill(from, {{7, 10.0f}});
    Fill(to, {{11, 20.0f}});
    // The target starts with a command of a third type, which must be replaced and not written
    // into, since its type fits neither side.
    Fill(target, {{13, 99.0f}});
    const auto ins = Instruction(from, to, 0.5f);
    target.Interpolate(&ins);
    ASSERT_EQ(target.GetCommandCount(), 1u);
    EXPECT_EQ(target.GetCommand(0)->GetType(), TextCommandType(7));
    // Types 7 and 11 cannot be mixed, so the earlier value 10 is taken whole; a blend would have
    // given 15.
    EXPECT_FLOAT_EQ(ValueOf(target, 0), 10.0f);
}

TEST(TuffaRichTextState, CopyMatchesTheSourceListAndFlag)
{
    FTuffaWorld world(new FCommandFactory());
    RichTextState one, three, empty;
    Fill(one, {{15, 1.0f}});
    Fill(three, {{7, 1.0f}, {15, 2.0f}, {11, 3.0f}});
    // Adding a command of type 15 is what turns this flag on; the copy below has to carry it along
    // with the list.
    EXPECT_TRUE(one.HasInternalInterpolation());
    // Copying shortens the longer list to one entry and replaces the type 7 command in its first
    // slot, so nothing of the old list remains.
    three.CopyFrom(&one);
    ASSERT_EQ(three.GetCommandCount(), 1u);
    EXPECT_EQ(three.GetCommand(0)->GetType(), TextCommandType(15));
    empty.CopyFrom(&one);
    EXPECT_EQ(empty.GetCommandCount(), 1u);
    EXPECT_TRUE(empty.HasInternalInterpolation());

    Fill(empty, {{6, 4.0f}});
    // Type 15 goes back to its default of -1, while type 6, appended after it, keeps its 4.
    empty.SetDefaultValues();   // property commands only
    EXPECT_FLOAT_EQ(ValueOf(empty, 0), -1.0f);
    EXPECT_FLOAT_EQ(ValueOf(empty, 1), 4.0f);
}

TEST(TuffaTextCommands, ValuesBlendByTheCurveOrSwitchAtTheNextKeyframe)
{
    FTuffaWorld world;
    RichTextState from, to, target;
    ColorTextCommand* dark = new ColorTextCommand();
    dark->m_properties.m_value = TextRgb{0, 0, 0};
    ColorTextCommand* light = new ColorTextCommand();
    light->m_properties.m_value = TextRgb{255, 255, 255};
    BoldTextCommand* plain = new BoldTextCommand();
    BoldTextCommand* bold = new BoldTextCommand();
    bold->m_properties.m_value = true;
    // The lists are matched slot by slot, so both hold colour, bold, curve, offset in this order.
    // The curve command stands before the offset because it governs only what comes after it.
    InterpolationTextCommand* none = new InterpolationTextCommand();
    InterpolationTextCommand* square = new InterpolationTextCommand();
    square->m_properties.m_value = 2;
    OffsetXTextCommand* left = new OffsetXTextCommand();
    OffsetXTextCommand* right = new OffsetXTextCommand();
    right->m_properties.m_value = 100.0f;
    for (TextCommand* c : std::initializer_list<TextCommand*>{dark, plain, none, left})
        from.AddCommand(c);
    for (TextCommand* c : std::initializer_list<TextCommand*>{light, bold, square, right})
        to.AddCommand(c);

    auto ins = Instruction(from, to, 0.5f, 1);
    // The colour still uses the instruction's linear curve, 0.5 × 255 cut to 127. The later
    // state's curve command then sets kind 2 for the offset: 0.25 × 100 = 25.
    target.Interpolate(&ins);
    ASSERT_EQ(target.GetCommandCount(), 4u);
    EXPECT_EQ(static_cast<ColorTextCommand*>(target.GetCommand(0))->m_properties.m_value.r, 127);   // "Linear" at 0.5
    EXPECT_FALSE(static_cast<BoldTextCommand*>(target.GetCommand(1))->m_properties.m_value);        // switches at the next keyframe
    EXPECT_FLOAT_EQ(static_cast<OffsetXTextCommand*>(target.GetCommand(3))->m_properties.m_value, 25.0f);   // the square curve after it

    // Interpolator::GetFactor returns the plain ratio for kind 0, so holding the earlier value has
    // to be decided by the command blend and not by the factor. The target already has its four
    // commands from the first pass.
    ins = Instruction(from, to, 0.5f, 0);
    target.Interpolate(&ins);
    EXPECT_EQ(static_cast<ColorTextCommand*>(target.GetCommand(0))->m_properties.m_value.r, 0);     // "None" holds the earlier value
}

TEST(TuffaTextCommands, ASecondColourBeforeAnyTextIsRedundant)
{
    ColorTextCommand first, second, third;
    TextStringTextCommand run;
    // Carries the memory from one call to the next, so the order of the calls is part of the test.
    // The colours are equal defaults: what makes the second one redundant is that no text came
    // between, not its value.
    TextCommand::RedundancyInfo info;
    EXPECT_FALSE(first.IsRedundant(info));
    EXPECT_TRUE(second.IsRedundant(info));
    EXPECT_FALSE(run.IsRedundant(info));
    EXPECT_FALSE(third.IsRedundant(info));  // the run used the colour: a new one counts again
}
