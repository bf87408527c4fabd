// List boxes: the current item, scrolling, removal, keys, the pointer, item
// states, the slider link and per-item area copies.
#include "TuffaTestHost.h"

#include <vector>

using namespace tuffa;
using tuffa_test::FTuffaWorld;
using tuffa_test::StateButton;

namespace
{
// Key code n is list action n.
struct FListKeys : KeyMapper
{
    bool IsMatchingKeyEditBox(int, const KeyInput&) override { return false; }
    bool IsMatchingKeyButtonInstance(int, const KeyInput&) override { return false; }
    // List actions are the only ones that match. The other kinds of control see no key as theirs,
    // so a result in these tests comes from the list box alone.
    bool IsMatchingKeyListBox(int action, const KeyInput& key) override { return key.m_keyCode == action; }
    bool IsMatchingKeySlider(int, const KeyInput&) override { return false; }
};

// A vertical list of 10 × 10 item slots under a 10 × 10 header, with a footer.
class FList : public ::testing::Test
{
protected:
    FTuffaWorld World;
    // The areas are declared before Element, so they are destroyed after it and the list inside it
    // never outlives the areas it links to.
    StateButton ItemArea, Header, Footer;
    Focusable Element;
    // SetUp hands the list to Element, and it goes with that element. The fixture must not delete
    // it.
    ListBox* List = new ListBox(false, true, false);

    void SetUp() override
    {
        List->m_itemLink.SetArea(nullptr, &ItemArea);
        List->m_headerLink.SetArea(nullptr, &Header);
        List->m_footerLink.SetArea(nullptr, &Footer);
        // Four visible slots. The expected scroll positions and slider ranges in the tests below
        // follow from this number.
        List->m_properties.m_iButtonCount = 4;
        Element.SetWidget(List);
        KeyMapper::ms_singleton = new FListKeys();
    }
    void TearDown() override
    {
        delete KeyMapper::ms_singleton;
        KeyMapper::ms_singleton = nullptr;
    }
    // Adds to the items already there, so calling it twice gives the sum. The first item added to
    // an empty list becomes the current one.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            List->AddItem(u"item", nullptr);
    }
    bool Key(bool down, int action)
    {
        KeyInput key;
        key.m_keyCode = action;
        return down ? List->OnKeyDown(&Element, key) : List->OnKeyUp(&Element, key);
    }
    // Presses at one item slot and releases at another (slots below the 10-pixel header).
    void Click(int pressSlot, int releaseSlot)
    {
        MouseInput mouse;
        // Aims at the middle of a slot: slot 0 covers 10 to 19 and is hit at 15, slot 3 at 45.
        mouse.m_position = Point(5, int16_t(15 + 10 * pressSlot));
        List->OnMouseDown(&Element, mouse);
        mouse.m_position = Point(5, int16_t(15 + 10 * releaseSlot));
        List->OnMouseUp(&Element, mouse);
    }
};
} // namespace

TEST_F(FList, AnEmptyListRefusesMovesAndDisablesHeaderAndFooter)
{
    // Runs the four moves through a pointer to member function; an empty list must answer false to
    // each.
    for (bool (ListBox::*move)() : {&ListBox::MoveToPreviousItem, &ListBox::MoveToNextItem, &ListBox::MoveToFirstItem,
                                    &ListBox::MoveToLastItem})
        EXPECT_FALSE((List->*move)());
    List->Draw();
    EXPECT_EQ(Header.Shown(), 2);
    EXPECT_EQ(Footer.Shown(), 2);
    EXPECT_EQ(List->m_metrics.m_drawCount, 0);
    EXPECT_EQ(List->m_metrics.m_itemsBox.GetHeight(), 40);     // room for every slot all the same
}

TEST_F(FList, TheFirstItemBecomesCurrentAndTheSecondEnablesTheFooter)
{
    // Focus must be set before the item is added, since a current item in a list without focus
    // shows state 0, not 3.
    List->m_hasFocus = true;
    Fill(1);
    EXPECT_EQ(List->m_currentItem, 0);
    EXPECT_EQ(ItemArea.Shown(), 3);     // selected
    EXPECT_EQ(Footer.Shown(), 2);
    Fill(1);
    EXPECT_EQ(Footer.Shown(), 0);
    EXPECT_EQ(Header.Shown(), 2);       // at the first item
}

TEST_F(FList, MovesSkipDisabledItemsAndWrapAround)
{
    Fill(3);
    // With item 1 disabled, a move from 0 goes to 2. That is the last item, so the next move fails
    // until wrapping is switched on, and then it leads to 0. Going back from 0 wraps to 2.
    List->m_items[1].m_isDisabled = true;
    EXPECT_TRUE(List->MoveToNextItem());
    EXPECT_EQ(List->m_currentItem, 2);
    EXPECT_FALSE(List->MoveToNextItem());
    List->m_properties.m_wrapAround = true;
    EXPECT_TRUE(List->MoveToNextItem());
    EXPECT_EQ(List->m_currentItem, 0);
    EXPECT_TRUE(List->MoveToPreviousItem());
    EXPECT_EQ(List->m_currentItem, 2);
    // A refused choice, whether the item is disabled or does not exist, leaves the current item as
    // it was.
    EXPECT_FALSE(List->SetCurrentItem(1, false, false));
    EXPECT_FALSE(List->SetCurrentItem(3, false, false));    // past the end
    EXPECT_EQ(List->m_currentItem, 2);
}

TEST_F(FList, RemovingKeepsTheCurrentItemWherePossible)
{
    struct FCase { int Count, Current, Removed, Expected; };
    const FCase cases[] = {
        {3, 2, 2, 1},       // the current last item: the new last one
        {3, 2, 0, 1},       // before the current one: the same item, one place down
        {3, 0, 2, 0},
        {1, 0, 0, 0},       // the only item: the index stays although the list is empty
    };
    for (const FCase& c : cases)
    {
        List->RemoveAllItems();
        EXPECT_EQ(List->m_currentItem, -1);
        Fill(c.Count);
        // Marks the current item with an address, so that it can be recognised after the removal
        // has shifted the indexes.
        List->m_items[size_t(c.Current)].m_data = &List;
        ASSERT_TRUE(List->SetCurrentItem(int16_t(c.Current), false, false));
        List->RemoveItem(int16_t(c.Removed));
        EXPECT_EQ(List->m_currentItem, c.Expected) << c.Count << c.Current << c.Removed;
        // The mark is looked for only when the marked item was not the one removed. This also
        // keeps the last case from indexing the empty list, where the current index stays 0.
        if (c.Removed != c.Current)
        {
            EXPECT_EQ(List->m_items[size_t(c.Expected)].m_data, &List);
        }
    }
}

TEST_F(FList, TheListScrollsToShowTheCurrentItem)
{
    Fill(10);
    // Ten items in four slots. Showing item 9 puts it in the last slot, 9 - 3 = 6. Item 2 is then
    // above the window and becomes the first one shown.
    List->SetCurrentItem(9, false, true);
    EXPECT_EQ(List->m_metrics.m_firstItem, 6);
    List->SetCurrentItem(2, false, true);
    EXPECT_EQ(List->m_metrics.m_firstItem, 2);
    // With centring, two slots come before the current item: 5 - 2 = 3. For item 9 that would be
    // 7, but the list stops at 10 - 4 = 6, so the last slot is not left empty.
    List->m_autoCenterCurrentItem = true;
    List->SetCurrentItem(5, false, true);
    EXPECT_EQ(List->m_metrics.m_firstItem, 3);
    List->SetCurrentItem(9, false, true);
    EXPECT_EQ(List->m_metrics.m_firstItem, 6);
    // The slot under the pointer is added to the first shown item: y 15 is slot 0, item 6, and y
    // 45 is slot 3, item 9. An x of 50 is outside the 10-pixel-wide list and gives -1.
    EXPECT_EQ(List->FindItemAtPosition(Point(5, 15)), 6);
    EXPECT_EQ(List->FindItemAtPosition(Point(5, 45)), 9);
    EXPECT_EQ(List->FindItemAtPosition(Point(50, 15)), -1);
}

TEST_F(FList, OnlyAPressAndReleaseOnOneItemSelectsIt)
{
    Fill(6);
    // Pressing on item 3 and releasing on 4 leaves item 0 current.
    Click(3, 4);
    EXPECT_EQ(List->m_currentItem, 0);
    Click(3, 3);
    EXPECT_EQ(List->m_currentItem, 3);
    EXPECT_EQ(List->m_mouseDownItem, -1);
    MouseInput header;
    header.m_position = Point(5, 5);
    List->OnMouseDown(&Element, header);
    EXPECT_EQ(Header.Shown(), 1);       // pressed
    // Releasing on the header after pressing it steps back by one item, from 3 to 2.
    List->OnMouseUp(&Element, header);
    EXPECT_EQ(List->m_currentItem, 2);
    // With input processing off, the press is still answered with true.
    List->m_inputProcessing = false;
    EXPECT_TRUE(List->OnMouseDown(&Element, header));
}

TEST_F(FList, KeysMoveTheItemOrTheFocus)
{
    Fill(3);
    EXPECT_FALSE(Key(true, 0));     // vertical, at the first item, no neighbour above
    // Action 1 steps to the next item, 5 lands on the last one, and 4 goes from item 2 straight
    // back to 0.
    EXPECT_TRUE(Key(true, 1));
    EXPECT_EQ(List->m_currentItem, 1);
    EXPECT_TRUE(Key(true, 5));
    EXPECT_EQ(List->m_currentItem, 2);
    EXPECT_TRUE(Key(true, 4));
    EXPECT_EQ(List->m_currentItem, 0);
    // The list is turned on its side halfway through, so actions 2 and 3 now step where 0 and 1
    // did. At the first item, action 2 is answered with true although nothing moves.
    List->m_isHorizontal = true;
    EXPECT_TRUE(Key(true, 2));      // a horizontal list keeps the focus at its first item
    EXPECT_EQ(List->m_currentItem, 0);
    EXPECT_TRUE(Key(true, 3));
    EXPECT_EQ(List->m_currentItem, 1);
    EXPECT_TRUE(Key(false, 6));
    EXPECT_FALSE(Key(false, 0));
}

TEST_F(FList, ItemStatesFollowFocusPointerAndDisabling)
{
    // The items share one area, so Shown() gives the state that was applied last, and each check
    // has to follow the update of the item it is about.
    Fill(2);
    EXPECT_EQ(ItemArea.Shown(), 0);         // current, but the list has no focus
    List->m_hasFocus = true;
    List->UpdateItemState(0);
    EXPECT_EQ(ItemArea.Shown(), 3);
    List->SetMouseOverItem(1);
    EXPECT_EQ(ItemArea.Shown(), 4);
    // Item 1 is still under the pointer, but being disabled wins over that: state 2, not 4.
    List->m_items[1].m_isDisabled = true;
    List->UpdateItemState(1);
    EXPECT_EQ(ItemArea.Shown(), 2);
}

TEST_F(FList, ALinkedSliderScrollsTheListOrShowsTheCurrentItem)
{
    Focusable knob;
    Slider* slider = new Slider();
    knob.SetWidget(slider);
    List->SetSlider(&knob);
    Fill(10);
    EXPECT_EQ(slider->m_max, 6);        // 10 items in 4 slots
    slider->SetValue(3);
    EXPECT_EQ(List->m_metrics.m_firstItem, 3);
    // A value past the end is held to the range, so the list stops at item 6 and its last four
    // items fill the slots.
    slider->SetValue(50);
    EXPECT_EQ(List->m_metrics.m_firstItem, 6);

    // The slider now stands for the current item instead of the scroll position. Its range becomes
    // the indexes 0 to 9, and it has to be updated by hand after the property is changed.
    List->m_properties.m_isShowingSelItemPos = true;
    List->UpdateSliderRange();
    EXPECT_EQ(slider->m_max, 9);
    slider->SetValue(7);
    EXPECT_EQ(List->m_currentItem, 7);
    // The link works both ways: choosing an item moves the slider too.
    List->SetCurrentItem(2, false, false);
    EXPECT_FLOAT_EQ(slider->m_value, 2.0f);
    // The knob is a local and goes before the fixture's list does, so the link is undone while
    // both still exist.
    List->SetSlider(nullptr);
    EXPECT_TRUE(slider->m_scrollables.empty());
}

TEST(TuffaListBox, EachItemsAreaCopyGoesWithItsItem)
{
    FTuffaWorld world;
    Package package;
    StateButton* itemArea = new StateButton();
    tuffa::Element* shared = new tuffa::Element();      // not duplicatable: the copies share it
    itemArea->AppendElement(shared);
    package.AppendArea(itemArea);
    {
        // The element, and the list with it, lives in this inner scope so that it goes first. The
        // list removes its last copy from the package, which must still exist then.
        Focusable element;
        ListBox* list = new ListBox(false, true, false);
        list->m_itemLink.SetArea(&package, itemArea);
        // Has to be set before items are added, since a copy is made for each item as it comes in.
        list->m_itemLink.m_isUsingDuplicatedArea = true;
        list->m_properties.m_iButtonCount = 4;
        element.SetWidget(list);
        for (int i = 0; i < 3; ++i)
            list->AddItem(u"item", nullptr);
        // The original area and one copy for each of the three items.
        EXPECT_EQ(package.m_areas.size(), 4u);
        ASSERT_NE(list->GetItemArea(1), itemArea);
        EXPECT_EQ(list->GetItemArea(1)->GetElement(0), shared);
        list->RemoveItem(1);
        EXPECT_EQ(package.m_areas.size(), 3u);
        // Brings the count to four areas again, so RemoveAllItems has three copies to clear and
        // must leave the original alone.
        list->AddItem(u"item", nullptr);
        list->RemoveAllItems();
        EXPECT_EQ(package.m_areas.size(), 1u);
        list->AddItem(u"item", nullptr);
        EXPECT_EQ(package.m_areas.size(), 2u);
    }   // the list goes with its element, and its last copy with it
    EXPECT_EQ(package.m_areas.size(), 1u);
    EXPECT_EQ(itemArea->GetElement(0), shared);
}
