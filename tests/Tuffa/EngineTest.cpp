// The engine's package bank, the page stack and page input.
#include "PackageSamples.h"
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;
using namespace tuffa_writer;

namespace
{
// Drives package loading, the page stack and page input through the one shared engine and checks
// most results against a log. Page handlers and widgets append a line when an event reaches them,
// so one comparison proves both who was told and in which order. Tests usually clear the log after
// their setup, leaving only the step being checked. The stack belongs to the engine and holds
// pages the fixture made, so it has to be emptied before those pages are deleted.
struct FPageLog : PageHandler
{
    FPageLog(std::vector<std::string>* log, std::string name, bool takeKeys = false)
        : Log(log), Name(std::move(name)), TakeKeys(takeKeys) {}
    bool OnEnter(Page&) override { Log->push_back(Name + " enter"); return false; }
    bool OnExit(Page&) override { Log->push_back(Name + " exit"); return false; }
    bool OnOverlapped(Page&, Page&) override { Log->push_back(Name + " overlapped"); return false; }
    bool OnUnOverlapped(Page&, Page&) override { Log->push_back(Name + " unoverlapped"); return false; }
    bool OnTick(Page&, unsigned int) override { Log->push_back(Name + " tick"); return false; }
    bool OnKeyDown(Page&, const KeyInput&) override { Log->push_back(Name + " key"); return TakeKeys; }
    std::vector<std::string>* Log;
    std::string Name;
    bool TakeKeys;
};

// A widget over a rectangle that logs what reaches it.
struct FInputWidget : TestWidget
{
    FInputWidget(std::vector<std::string>* log, std::string name, Rect rect, bool captures = false)
        : TestWidget(new RectState(), WidgetType::BUTTON_INSTANCE), Log(log), Name(std::move(name)), Captures(captures)
    {
        // The cast holds because the constructor has just handed the base class a RectState.
        static_cast<RectState*>(m_state)->SetRect(rect);
    }
    // Key events are logged and then passed on to the base widget, whereas the pointer events
    // below stop here and answer false.
    bool OnKeyDown(Focusable* f, const KeyInput& k) override { Log->push_back(Name + " keydown"); return Widget::OnKeyDown(f, k); }
    bool OnKeyUp(Focusable* f, const KeyInput& k) override { Log->push_back(Name + " keyup"); return Widget::OnKeyUp(f, k); }
    bool OnMouseDown(Focusable*, const MouseInput&) override { Log->push_back(Name + " down"); return false; }
    bool OnMouseUp(Focusable*, const MouseInput&) override { Log->push_back(Name + " up"); return false; }
    bool OnMouseMove(Focusable*, const MouseInput&) override { Log->push_back(Name + " move"); return false; }
    bool IsCapturingMouse() const override { return Captures; }
    std::vector<std::string>* Log;
    std::string Name;
    bool Captures;
};

// The widget keeps the log pointer, so the log must outlive the page. The new focusable is
// returned for tests that later disable it or compare it with the selection.
Focusable* AddInput(Page& page, std::vector<std::string>* log, const char* name, Rect rect, bool captures = false)
{
    Focusable* f = new Focusable();
    f->SetId(Id::Hash(name));
    f->SetWidget(new FInputWidget(log, name, rect, captures));
    page.AppendElement(f);
    return f;
}

MouseInput At(int x, int y)
{
    MouseInput m;
    m.m_position = Point(int16_t(x), int16_t(y));
    return m;
}

class EngineFixture : public ::testing::Test
{
protected:
    FTuffaWorld World;
    // Both references are taken through the engine singleton while the fixture is being built, so
    // they must stay below World.
    Engine& MyEngine = *Engine::ms_singleton;
    PageStack& Stack = Engine::ms_singleton->GetPageStack();
    std::vector<std::string> Log;
    std::vector<Page*> Pages;

    // Every page made here is remembered in Pages, so tests never delete one themselves.
    Page* NewPage(const char* name)
    {
        Page* page = new Page();
        page->SetId(Id::Hash(name));
        page->PushPageHandler(new FPageLog(&Log, name));
        Pages.push_back(page);
        return page;
    }
    void TearDown() override
    {
        // A null page removes all pages. This comes before the deletes because the stack would
        // otherwise keep pointers to dead pages, and any exit notice still finds its handler and
        // the log alive.
        Stack.RemovePage(nullptr);
        for (Page* page : Pages)
            delete page;
    }
};
} // namespace

TEST_F(EngineFixture, LoadFailuresLeaveNothingAndALoadRegistersItsStrings)
{
    TestFileName text, missing, good;
    text.SetIdentifier("ui/menus.tfm");
    missing.SetIdentifier("ui/missing.tfb");
    good.SetIdentifier("ui/menus.tfb");
    LoadErrorId error = loadpackageerrors::SUCCESS;
    EXPECT_EQ(MyEngine.LoadPackage(&text, error), nullptr);
    EXPECT_EQ(error, loadpackageerrors::XML_SUPPORT_DISABLED);
    EXPECT_EQ(MyEngine.LoadPackage(&missing, error), nullptr);
    EXPECT_EQ(error, loadpackageerrors::OPEN_FILE_FAILED);
    std::vector<uint8_t> truncated = Write(RichDescription(), true);
    // Three bytes off the end leave the start of the data intact, so loading fails only after work
    // has begun, and the bank must still end up empty.
    truncated.resize(truncated.size() - 3);
    TestFileReader::ms_files["ui/cut.tfb"] = truncated;
    TestFileName cut;
    cut.SetIdentifier("ui/cut.tfb");
    EXPECT_EQ(MyEngine.LoadPackage(&cut, error), nullptr);     // a body error fails like a header error
    EXPECT_EQ(error, loadpackageerrors::INVALID_BINARY_FORMAT);
    EXPECT_TRUE(MyEngine.GetPackageBank().empty());

    TestFileReader::ms_files["ui/menus.tfb"] = Write(RichDescription(), false);
    Package* package = MyEngine.LoadPackage(&good, error);
    ASSERT_NE(package, nullptr);
    // Loading a package also sets the shared display size, here away from the 640 by 480 of a new
    // stack.
    EXPECT_EQ(DisplayStack::ms_singleton->m_displayWidth, 512);
    EXPECT_EQ(DisplayStack::ms_singleton->m_displayHeight, 448);
    StringResourceExternalId id{Id::Hash("strings").GetValue(), 7};
    EXPECT_NE(StringServer::ms_singleton->FindStringResource(id), nullptr);
    MyEngine.UnloadPackage(package);
    // The unload takes the caller's pointer by reference and clears it, so the dead package cannot
    // be used through it.
    EXPECT_EQ(package, nullptr);
    EXPECT_EQ(StringServer::ms_singleton->FindStringResource(id), nullptr);
    EXPECT_TRUE(MyEngine.GetPackageBank().empty());
}

TEST_F(EngineFixture, PushOrdersByPriorityAndNotifies)
{
    Page* low = NewPage("low");
    Page* high = NewPage("high");
    Page* middle = NewPage("middle");
    Page* top = NewPage("top");
    // The second argument marks a top-level page, which hides those below it; the third is the
    // priority that decides its place.
    Stack.Push(low, true, 0);
    Stack.Push(high, false, 10);
    Log.clear();
    Stack.Push(middle, false, 5);
    EXPECT_EQ(Stack.GetPage(1), middle);
    // Priority 5 lands between 0 and 10. Only the page underneath hears of being overlapped;
    // "high" lies above and is told nothing.
    EXPECT_EQ(Log, (std::vector<std::string>{"low overlapped", "middle enter"}));
    Log.clear();
    Stack.Push(top, true, 20);
    // A top-level page makes the visible pages leave from the highest down before it enters
    // itself.
    EXPECT_EQ(Log, (std::vector<std::string>{"high exit", "middle exit", "low exit", "top enter"}));

    Log.clear();
    Stack.Tick(10);     // pages under the top-level page are frozen
    EXPECT_EQ(Log, std::vector<std::string>{"top tick"});

    low->SetTime(500, false, false);
    Log.clear();
    // The pop takes the highest page whose priority is at most the given one. The pages it
    // uncovers enter again from the bottom up, the reverse of how they left.
    EXPECT_EQ(Stack.Pop(false, 20), top);
    EXPECT_EQ(Log, (std::vector<std::string>{"top exit", "low enter", "middle enter", "high enter"}));
    EXPECT_EQ(low->GetTime(), 0u);      // rewound as it appears again
    // With a ceiling of 7, "high" at 10 is skipped and "middle" at 5 is found. Asking for
    // top-level pages only goes further down, to "low".
    EXPECT_EQ(Stack.Peek(false, 7), middle);
    EXPECT_EQ(Stack.Peek(true, 7), low);

    EXPECT_EQ(Stack.Pop(false, 5), middle);     // the highest page stays
    EXPECT_EQ(Stack.GetPage(Stack.GetNbPages() - 1), high);
    Stack.RemovePage(nullptr);
    EXPECT_EQ(Stack.Peek(false, 127), nullptr);
}

TEST_F(EngineFixture, InputStopsAtTheFirstPageWithAFocusable)
{
    Page* bottom = NewPage("bottom");
    Page* middle = NewPage("middle");
    Page* top = NewPage("top");
    // Only the middle page has something to focus. At equal priority later pushes lie higher, so
    // the key passes through "top", stops at "middle" and never reaches "bottom".
    AddInput(*middle, &Log, "button", Rect(0, 10, 0, 10));
    Stack.Push(bottom, true, 0);
    Stack.Push(middle, false, 0);
    Stack.Push(top, false, 0);
    Log.clear();
    EXPECT_FALSE(Stack.KeyDown(KeyInput()));
    EXPECT_EQ(Log, (std::vector<std::string>{"top key", "middle key"}));
}

TEST_F(EngineFixture, PageActionsPushSelectAndPop)
{
    Page* page = NewPage("menu");
    Focusable* first = AddInput(*page, &Log, "first", Rect());
    Focusable* second = AddInput(*page, &Log, "second", Rect());
    // Making the second one the default tells a real default selection from simply taking the
    // first focusable.
    second->SetDefault(true);
    (void)first;
    Page* base = NewPage("base");
    Page* above = NewPage("above");
    Stack.Push(base, true, 0);
    Stack.Push(above, false, 9);

    ActionPushPage push;
    push.GetAreaLink().SetArea(nullptr, page);
    push.m_isTopLevel = true;
    // Priority 5 places the page between "base" at 0 and "above" at 9, hence index 1.
    push.m_priority = 5;
    push.Execute();
    EXPECT_EQ(Stack.GetPage(1), page);
    // Pushing through the action also selects the page's default element; no separate call is made
    // here.
    EXPECT_EQ(page->GetSelected(), second);
    EXPECT_TRUE(second->IsSelected());

    ActionPopPage pop;
    // The ceiling of 5 shields "above" at 9, so the page beneath it is removed instead of the
    // highest one.
    pop.m_maxPriority = 5;
    pop.Execute();
    ASSERT_EQ(Stack.GetNbPages(), 2u);
    EXPECT_EQ(Stack.GetPage(1), above);
}

TEST_F(EngineFixture, KeysReachTheSelectionWhateverTheHandlersSay)
{
    Page* page = NewPage("page");
    // Pushed after the page's own handler and therefore asked first. It takes the key, so the
    // older handler logs nothing, but the selected button still receives it.
    page->PushPageHandler(new FPageLog(&Log, "taker", true));
    Focusable* button = AddInput(*page, &Log, "button", Rect(0, 10, 0, 10));
    Stack.Push(page, true, 0);
    Util::SelectDefaultElement(page);
    Log.clear();
    page->KeyDown(KeyInput(), true);
    EXPECT_EQ(Log, (std::vector<std::string>{"taker key", "button keydown"}));

    // A disabled button gets no key down, yet the key up still arrives.
    button->Enable(false);
    Log.clear();
    page->KeyDown(KeyInput(), false);
    page->KeyUp(KeyInput(), false);
    EXPECT_EQ(Log, (std::vector<std::string>{"taker key", "button keyup"}));
}

TEST_F(EngineFixture, PointerPressReleaseAndCapture)
{
    Page* page = NewPage("page");
    AddInput(*page, &Log, "left", Rect(0, 10, 0, 10));
    AddInput(*page, &Log, "right", Rect(20, 30, 0, 10));
    Stack.Push(page, true, 0);
    Log.clear();
    page->MouseDown(At(5, 5), true, false);
    // The release is over "right" while the press was on "left". Neither is told: the pointer has
    // left the one, and the other was never pressed.
    page->MouseUp(At(25, 5), true, false);
    EXPECT_EQ(Log, std::vector<std::string>{"left down"});     // no release on either

    Page* captured = NewPage("captured");
    AddInput(*captured, &Log, "slider", Rect(0, 10, 0, 10), true);
    Log.clear();
    captured->MouseDown(At(5, 5), true, false);
    // Far outside the 10 by 10 rectangle. A widget that captures the mouse keeps receiving moves
    // and the release wherever the pointer goes.
    captured->MouseMove(At(500, 500), false);
    captured->MouseUp(At(500, 500), true, false);
    EXPECT_EQ(Log, (std::vector<std::string>{"slider down", "slider move", "slider up"}));
}

TEST_F(EngineFixture, ButtonStatesPlayTheirStretch)
{
    Button button;
    Element* element = new Element();
    element->SetWidget(new TestWidget(new RectState()));
    for (int frame : {0, 30, 40})
    {
        Keyframe* k = new Keyframe(new RectState());
        k->SetFrame(frame);
        element->InsertKeyframe(k);
    }
    button.AppendElement(element);
    button.SetPlaying(false, false);
    // State 3 begins at 3000, the time of frame 30, and choosing it starts the stopped button
    // playing again. Its stretch ends at 4000, and asking from that point gives 4000 once more.
    button.SetState(3, false, true);
    EXPECT_EQ(button.GetTime(), 3000u);
    EXPECT_TRUE(button.IsPlaying());
    EXPECT_EQ(button.GetNextTimingStop(3000), 4000u);
    EXPECT_EQ(button.GetNextTimingStop(4000), 4000u);
}

TEST_F(EngineFixture, UnloadingTakesThePackagesPagesOffTheStack)
{
    TestFileReader::ms_files["ui/pages.tfb"] = Write(TwoInstancesOfOnePage(), true);
    TestFileName file;
    file.SetIdentifier("ui/pages.tfb");
    LoadErrorId error = loadpackageerrors::SUCCESS;
    Package* package = MyEngine.LoadPackage(&file, error);
    ASSERT_NE(package, nullptr);
    Page* other = NewPage("other");
    Stack.Push(other, true, 0);
    Stack.Push(Util::FindPage(package, Id(1000)), false, 0);
    // Pages of both sorts are on the stack, the one found by id and a further copy in the area
    // list, so the unload has to find each of them.
    Stack.Push(static_cast<Page*>(package->m_areas.back()), false, 0);     // a copy
    MyEngine.UnloadPackage(package);
    ASSERT_EQ(Stack.GetNbPages(), 1u);
    EXPECT_EQ(Stack.GetPage(0), other);
    Stack.Draw();   // nothing left pointing into the dead package
}
