// Making every UI object from its stored type number.
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

// Asks the factory for objects by stored type number, checks the type each one reports, and checks
// that numbers outside the known range give null. Alongside that it covers the kind tests of the
// class tree, a host's replacement for one text command maker, and keyframes taken from a pool.
// Tests that use the factory set up an FTuffaWorld first. What the factory returns belongs to the
// caller, so the tests delete it or hold it in a RefPtr.
TEST(TuffaFactory, ElementsWidgetsAndStatesByWidgetType)
{
    FTuffaWorld world;
    struct FCase { int32_t Widget; int32_t Element; int32_t State; };
    // One row for each widget number from 0 to 13. Widgets that take input get a focusable sort of
    // element, and those with something of their own to draw, such as 6 for an image, get their
    // own sort of state instead of the scale state.
    static const FCase Cases[] = {
        {0, ElementType::ELEMENT, StateType::SCALE_STATE},
        {1, ElementType::ELEMENT, StateType::SCALE_STATE},
        {2, ElementType::PAGE_FOCUSABLE, StateType::SCALE_STATE},
        {3, ElementType::FOCUSABLE, StateType::SCALE_STATE},
        {4, ElementType::CHECKABLE, StateType::SCALE_STATE},
        {5, ElementType::RADIOABLE, StateType::SCALE_STATE},
        {6, ElementType::ELEMENT, StateType::IMAGE_STATE},
        {7, ElementType::ELEMENT, StateType::RECT_SHAPE_STATE},
        {8, ElementType::ELEMENT, StateType::TEXT_STATE},
        {9, ElementType::FOCUSABLE, StateType::SCALE_STATE},
        {10, ElementType::FOCUSABLE, StateType::SCALE_STATE},
        {11, ElementType::ELEMENT, StateType::RECT_STATE},
        {12, ElementType::FOCUSABLE, StateType::SCALE_STATE},
        {13, ElementType::ELEMENT, StateType::RICH_TEXT_STATE},
    };
    for (const FCase& c : Cases)
    {
        Element* element = Factory::S()->MakeElement(WidgetType(c.Widget));
        ASSERT_NE(element, nullptr) << c.Widget;
        EXPECT_EQ(element->GetType(), c.Element) << c.Widget;
        EXPECT_EQ(element->GetWidgetType(), c.Widget);
        EXPECT_TRUE(element->IsWidgetKindOf(WidgetType(c.Widget)));
        // One call builds the whole chain: the element arrives with its widget, and the widget
        // with its state.
        EXPECT_EQ(element->GetWidget()->GetState()->GetType(), c.State) << c.Widget;
        delete element;
    }
    // 14 is one past the last row and -1 lies below the first, so both ends of the range are
    // tried.
    for (int32_t bad : {14, -1})
        EXPECT_EQ(Factory::S()->MakeElement(WidgetType(bad)), nullptr) << bad;
}

TEST(TuffaFactory, KindsFollowTheClassTree)
{
    RadioButtonInstance radio;
    EXPECT_TRUE(radio.IsKindOf(WidgetType::CHECK_BOX_INSTANCE));
    EXPECT_TRUE(radio.IsKindOf(WidgetType::AREA_INSTANCE));
    // Kind tests climb towards the base only. A page instance is on another branch, so sharing the
    // area instance kind is not enough.
    EXPECT_FALSE(radio.IsKindOf(WidgetType::PAGE_INSTANCE));
    CheckBox checkBox;
    EXPECT_TRUE(checkBox.IsKindOf(AreaType::BUTTON));
    EXPECT_TRUE(checkBox.IsKindOf(AreaType::AREA));
    EXPECT_FALSE(checkBox.IsKindOf(AreaType::PAGE));
    EXPECT_EQ(checkBox.m_timings.size(), 10u);
    Radioable radioable;
    EXPECT_TRUE(radioable.IsKindOf(ElementType::FOCUSABLE));
    EXPECT_FALSE(radioable.IsKindOf(ElementType::PAGE_FOCUSABLE));
}

TEST(TuffaFactory, TypesWithoutAMakerMakeNothing)
{
    FTuffaWorld world;
    Factory& factory = *Factory::S();
    for (int32_t type = 0; type < 5; ++type)
    {
        Area* area = factory.MakeArea(AreaType(type));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetType(), type);
        delete area;
    }
    // The loop covers 0 to 4, so 5 is the first number past the end.
    EXPECT_EQ(factory.MakeArea(AreaType(5)), nullptr);
    for (int32_t type = 0; type < 5; ++type)
    {
        Action* action = factory.MakeAction(ActionType(type));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetType(), type);
        delete action;
    }
    EXPECT_EQ(factory.MakeAction(ActionType(5)), nullptr);
    EXPECT_EQ(factory.MakeAction(ActionType(-1)), nullptr);
    // Number 0 is a kind that others derive from and has no maker of its own; the handler made for
    // 1 still answers to it below.
    EXPECT_EQ(factory.MakeEventHandler(EventHandlerType(0)), nullptr);
    EventHandler* handler = factory.MakeEventHandler(EventHandlerType(1));
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->IsEnabled());
    EXPECT_TRUE(handler->IsKindOf(EventHandlerType(0)));
    // Handlers are reference counted, so the RefPtr releases this one at the end of the test and
    // there is no delete.
    RefPtr<EventHandler> held(handler);
    // A valid type number can still lack a maker, and the answer is then null just as for an
    // unknown number.
    EXPECT_EQ(factory.MakeState(StateType(StateType::POS_STATE)), nullptr);
    EXPECT_EQ(factory.MakeLoadingPostProcess(LoadingPostProcess::STANDARD), nullptr);
}

namespace
{
// A host that draws its text strings its own way replaces that one maker.
struct FHostTextStrings : TextCommandFactory
{
    TextStringTextCommand* MakeTextStringTextCommand() override
    {
        // Named with its class so that the base maker runs; an unqualified call would come
        // straight back to this override and never end.
        TextStringTextCommand* const command = TextCommandFactory::MakeTextStringTextCommand();
        // The 42 is only a mark by which the test recognises commands that came through this
        // maker.
        command->m_properties.m_characterCount = 42;
        return command;
    }
};
}

TEST(TuffaFactory, TextCommandsByKindThroughTheirOwnMakers)
{
    FTuffaWorld world(new FHostTextStrings());
    for (int32_t kind = 0; kind < TextCommandType::NB_TYPES; ++kind)
    {
        TextCommand* const command = Factory::S()->MakeTextCommand(TextCommandType(kind));
        ASSERT_NE(command, nullptr) << kind;
        EXPECT_EQ(command->GetType(), kind);
        if (kind == TextCommandType::TEXT_STRING)
        {
            // The cast is valid only for this kind, which is why the kind is compared first.
            EXPECT_EQ(static_cast<TextStringTextCommand*>(command)->m_properties.m_characterCount, 42);
        }
        delete command;
    }
    // NB_TYPES counts the kinds, so as a number it is the first one past the last.
    for (int32_t bad : {int32_t(TextCommandType::NB_TYPES), -1})
        EXPECT_EQ(Factory::S()->MakeTextCommand(TextCommandType(bad)), nullptr) << bad;
}

TEST(TuffaFactory, PooledKeyframesTakeConsecutiveSlots)
{
    FTuffaWorld world;
    Keyframe::ms_pool.AllocateChunk(3, nullptr);
    Keyframe* a = Factory::S()->MakeKeyframe(WidgetType(WidgetType::IMAGE));
    Keyframe* b = Factory::S()->MakeKeyframe(WidgetType(WidgetType::IMAGE));
    // Compared as byte addresses, so the difference is the slot size itself; subtracting the
    // keyframe pointers directly would give 1.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(b) - reinterpret_cast<uint8_t*>(a), ptrdiff_t(sizeof(Keyframe)));
    EXPECT_EQ(a->GetState()->GetType(), StateType::IMAGE_STATE);
    // Disabling affects new keyframes only: this one comes from the heap, while the two already in
    // the pool stay valid.
    Keyframe::ms_pool.Enable(false);
    Keyframe* heap = Factory::S()->MakeKeyframe(WidgetType(WidgetType::TEXT));
    EXPECT_FALSE(Keyframe::ms_pool.ContainsObject(heap));
    // The same delete serves heap and pooled keyframes, so each has to find its own way back to
    // where it came from.
    delete heap;
    delete a;
    delete b;
    // The chunk goes when its last used slot is given back, although the third slot was never
    // taken.
    EXPECT_EQ(Keyframe::ms_pool.GetNbChunks(), 0u);
}
