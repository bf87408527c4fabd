// Lookups, link resolution, default selection and names.
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

// GetType returns a tag's position in the given table, or -1 when that table lacks it, so these
// indices pin the order of the entries.
TEST(TuffaUtil, TagTables)
{
    EXPECT_EQ(Util::GetType(Util::AREA_TYPES, "page"), 0);
    EXPECT_EQ(Util::GetType(Util::WIDGET_TYPES, "richtext"), 13);
    EXPECT_EQ(Util::GetType(Util::TIMING_STRATEGIES, "event TRIGGERED"), 3);
    EXPECT_EQ(Util::GetType(Util::BLENDING_MODES, "Custom4"), 26);
    EXPECT_EQ(Util::GetType(Util::EVENTS, "MouseDblClick"), 8);
    EXPECT_EQ(Util::GetType(Util::AREA_TYPES, "Slider"), -1);
    // Checks that each table has a string for as many entries as ms_nbTypes claims. ASSERT stops
    // at the first null and prints the table and entry.
    for (int t = 0; t < Util::NB_TAG_TYPES; ++t)
        for (int i = 0; i < Util::ms_nbTypes[t]; ++i)
            ASSERT_NE(Util::ms_tagTables[t][i], nullptr) << t << " " << i;
}

TEST(TuffaUtil, SplitNameAndUniqueNames)
{
    struct FCase { const char* Name; const char* Base; int Number; };
    // Only digits at the end become the number: "007" leaves an empty base and 7, losing its
    // zeros, while the digit inside "a1b" stays in the base. No trailing digits gives 0.
    static const FCase Cases[] = {{"ab12", "ab", 12}, {"menu", "menu", 0}, {"007", "", 7}, {"", "", 0}, {"a1b", "a1b", 0}};
    for (const FCase& c : Cases)
    {
        string base;
        // No case expects -1, so a SplitName that left the number unwritten would fail.
        int number = -1;
        Util::SplitName(&base, &number, c.Name);
        EXPECT_EQ(base, c.Base) << c.Name;
        EXPECT_EQ(number, c.Number) << c.Name;
    }

    // Declared before the package so that it is destroyed after it, while the singletons still
    // exist. The other tests keep the same order.
    FTuffaWorld world;
    Package package;
    Area* menu = new Area();
    menu->SetId(Id::Hash("menu"));
    Area* menu1 = new Area();
    menu1->SetId(Id::Hash("menu1"));
    package.AppendArea(menu);
    package.AppendArea(menu1);
    // "menu" and "menu1" are both taken, so the next free number is 2.
    EXPECT_EQ(Util::GenerateUniqueAreaName(&package, "menu", nullptr), "menu2");
    // The number is split off before the search, so "menu1" also gives "menu2" and not "menu11".
    EXPECT_EQ(Util::GenerateUniqueAreaName(&package, "menu1", nullptr), "menu2");
    // The last argument is the area being named; its own id does not count as a clash, so it may
    // keep its name.
    EXPECT_EQ(Util::GenerateUniqueAreaName(&package, "menu", menu), "menu");
    Area* third = new Area();
    // Returns the name it chose and stores that name's hash as the id. The area is not appended to
    // the package, so the test deletes it itself.
    EXPECT_EQ(Util::AssignId(third, &package, "menu"), "menu2");
    EXPECT_EQ(third->GetId(), Id::Hash("menu2"));
    delete third;

    Material* material = new Material();
    material->SetId(Id::Hash("skin"));
    package.AppendMaterial(material);
    EXPECT_EQ(Util::GenerateUniqueMaterialName(&package, "skin", nullptr), "skin1");
    EXPECT_EQ(Util::FindMaterialInPackage(&package, "skin"), material);
    EXPECT_TRUE(Util::IsMaterialInPackage(&package, material));
    EXPECT_EQ(Util::FindPage(&package, "menu"), static_cast<Page*>(menu));   // kind not checked
}

TEST(TuffaUtil, PackagesByNameAndFileNameAndOwners)
{
    FTuffaWorld world;
    Package first, second;
    first.SetName(string("Main"));
    first.SetFileName(string("ui/main.tfb"));
    second.SetFileName(string("ui/other.tfb"));
    Material* material = new Material();
    second.AppendMaterial(material);
    List<Package*> bank{&first, &second};
    // Package names match in any case.
    EXPECT_EQ(Util::FindPackage(bank, "MAIN"), &first);
    TestFileName name;
    name.SetIdentifier("UI/Other.TFB");
    EXPECT_EQ(Util::FindPackage(bank, &name), &second);
    // The second argument is only where the search may start: first does not hold the material, so
    // the owner is found in the bank.
    EXPECT_EQ(Util::FindMaterialOwner(bank, &first, material), &second);
    EXPECT_EQ(Util::FindMaterialOwner(bank, &second, material), &second);
    // A null material has no owner, even though the bank has packages.
    EXPECT_EQ(Util::FindMaterialOwner(bank, nullptr, nullptr), nullptr);
}

namespace
{
// Appends an element whose id is the hash of its name, which is what link tags are compared with.
// The cast is unchecked, so the type must be one whose element is a Focusable; a picture, for
// example, is made without this helper.
Focusable* AddFocusable(Page& page, const char* name, WidgetType type = WidgetType::BUTTON_INSTANCE)
{
    Element* element = Factory::S()->MakeElement(type);
    element->SetId(Id::Hash(name));
    page.AppendElement(element);
    return static_cast<Focusable*>(element);
}
} // namespace

TEST(TuffaUtil, NeighboursAndSliderLinksBindOnlyTheirKind)
{
    FTuffaWorld world;
    Page page;
    Focusable* a = AddFocusable(page, "a");
    Focusable* b = AddFocusable(page, "b");
    Element* picture = Factory::S()->MakeElement(WidgetType(WidgetType::IMAGE));
    picture->SetId(Id::Hash("picture"));
    page.AppendElement(picture);
    Focusable* slider = AddFocusable(page, "slider", WidgetType::SLIDER);

    a->SetNeighborTag(Focusable::DOWN, Id::Hash("b"));
    // An element with this tag exists, but an image cannot take the focus, so the link must stay
    // null.
    a->SetNeighborTag(Focusable::UP, Id::Hash("picture"));
    a->SetNeighborTag(Focusable::LEFT, Id::Hash("missing"));
    a->SetNeighbor(Focusable::RIGHT, b);    // a tag of 0 keeps its link
    // Tags are only hashes until this call turns them into pointers, so all elements must be on
    // the page first.
    Util::ResolveNeighbors(&page);
    EXPECT_EQ(a->GetNeighbor(Focusable::DOWN), b);
    EXPECT_EQ(a->GetNeighbor(Focusable::UP), nullptr);
    EXPECT_EQ(a->GetNeighbor(Focusable::LEFT), nullptr);
    EXPECT_EQ(a->GetNeighbor(Focusable::RIGHT), b);

    Element* list = Factory::S()->MakeElement(WidgetType(WidgetType::LIST_BOX));
    Element* text = Factory::S()->MakeElement(WidgetType(WidgetType::TEXT));
    page.AppendElement(list);
    page.AppendElement(text);
    static_cast<ListBox*>(list->GetWidget())->SetSliderLinkTag(Id::Hash("slider"));
    static_cast<Text*>(text->GetWidget())->SetSliderLinkTag(Id::Hash("b"));     // not a slider
    Util::ResolveSliderLinks(&page);
    EXPECT_EQ(static_cast<ListBox*>(list->GetWidget())->GetSlider(), slider);
    EXPECT_EQ(static_cast<Text*>(text->GetWidget())->GetSlider(), nullptr);
}

// The default flag counts only while its element is enabled; otherwise an enabled element is
// selected, and with none enabled the selection is null.
TEST(TuffaUtil, DefaultSelectionSkipsDisabledElements)
{
    FTuffaWorld world;
    Page page;
    Focusable* first = AddFocusable(page, "first");
    Focusable* fallback = AddFocusable(page, "second");
    first->SetDefault(true);
    first->Enable(false);
    // Cleared directly so that the IsSelected check below can pass only if the call selected it.
    fallback->m_bSelected = false;
    Util::SelectDefaultElement(&page);
    EXPECT_EQ(page.GetSelected(), fallback);
    EXPECT_TRUE(fallback->IsSelected());

    first->Enable(true);
    Util::SelectDefaultElement(&page);
    EXPECT_EQ(page.GetSelected(), first);
    EXPECT_FALSE(fallback->IsSelected());   // the other selected one lost the focus

    Page empty;
    Focusable* off = AddFocusable(empty, "off");
    off->Enable(false);
    Util::SelectDefaultElement(&empty);
    EXPECT_EQ(empty.GetSelected(), nullptr);
    EXPECT_FALSE(off->IsSelected());
}

TEST(TuffaStringUtil, ExtensionsWideningAndLines)
{
    // The extension starts after the last dot; without a dot the result is an empty string, not
    // null.
    EXPECT_STREQ(StringUtil::FindExtension("menu.back.tfb"), "tfb");
    EXPECT_STREQ(StringUtil::FindExtension("menu"), "");
    // A single byte is widened to the code point of the same value.
    EXPECT_EQ(StringUtil::ToUnicode("\xE9"), ustring(u"\u00E9"));
    const char16_t* text = u"ab\ncd";
    EXPECT_EQ(StringUtil::GetNbCharInLine(text, 0), 2);
    EXPECT_EQ(StringUtil::GetNbCharInLine(text, 1), 2);
    EXPECT_EQ(StringUtil::GetNbCharInLine(text, 2), 0);
    EXPECT_EQ(StringUtil::GetNbCharInLine(text, -1), 0);
    EXPECT_STREQ(StringUtil::FormatString("%u_copy", 1000u), "1000_copy");
}

// The state index combines checked, pressed and enabled. A checked box shows 5, then 6 when
// pressed and 7 when disabled; disabling also releases the press.
TEST(TuffaFocusable, StatesAndRadioGroups)
{
    FTuffaWorld world;
    Page page;
    Checkable* check = static_cast<Checkable*>(AddFocusable(page, "check", WidgetType::CHECK_BOX_INSTANCE));
    EXPECT_EQ(check->GetStateIndex(), 0);
    check->Activate();
    EXPECT_EQ(check->GetStateIndex(), 5);
    check->SetPressed(true);
    EXPECT_EQ(check->GetStateIndex(), 6);
    check->Enable(false);
    EXPECT_EQ(check->GetStateIndex(), 7);
    EXPECT_FALSE(check->IsPressed());

    Radioable* r1 = static_cast<Radioable*>(AddFocusable(page, "r1", WidgetType::RADIO_BUTTON_INSTANCE));
    Radioable* r2 = static_cast<Radioable*>(AddFocusable(page, "r2", WidgetType::RADIO_BUTTON_INSTANCE));
    Radioable* r3 = static_cast<Radioable*>(AddFocusable(page, "r3", WidgetType::RADIO_BUTTON_INSTANCE));
    // The links between the radio buttons are what make them a group, so activating r3 can uncheck
    // r1.
    r1->SetNeighbor(Focusable::DOWN, r2);
    r2->SetNeighbor(Focusable::DOWN, r3);
    r3->SetNeighbor(Focusable::DOWN, r1);   // a loop ends the walk
    r1->Activate();
    r3->Activate();
    EXPECT_FALSE(r1->IsChecked());
    EXPECT_TRUE(r3->IsChecked());
    // The button is already checked, so nothing changes and the result is false.
    EXPECT_FALSE(r3->Activate());           // activation never unchecks

    r2->Enable(false);
    EXPECT_EQ(r1->ChangeFocus(Focusable::DOWN, nullptr, nullptr), r3);     // skips the disabled one
}

TEST(TuffaFocusable, FocusMovesEndOnLoopsThatMissTheStart)
{
    FTuffaWorld world;
    Page page;
    Focusable* a = AddFocusable(page, "a");
    Focusable* b = AddFocusable(page, "b");
    Focusable* c = AddFocusable(page, "c");
    a->SetNeighbor(Focusable::RIGHT, b);
    b->SetNeighbor(Focusable::RIGHT, c);
    // From a the walk goes b, c, b, c and so on, so a check for coming back to the start alone
    // would never end it.
    c->SetNeighbor(Focusable::RIGHT, b);    // a loop of disabled elements that never returns to a
    b->Enable(false);
    c->Enable(false);
    // Gives a the focus first, so that the last check shows a failed move leaves it there.
    a->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
    // Null means that no enabled element was found in that direction.
    EXPECT_EQ(a->ChangeFocus(Focusable::RIGHT, nullptr, nullptr), nullptr);
    EXPECT_TRUE(a->IsSelected());
}
