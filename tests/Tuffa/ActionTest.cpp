// Actions, action event handlers and timing strategies.
#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

namespace
{
// An area at 25 frames a second whose element has keyframes at frames 0 and 30.
class ActionFixture : public ::testing::Test
{
protected:
    // Declared first, so it is built before the areas below and destroyed after them.
    FTuffaWorld World;
    Area MyArea;
    Area OtherArea;
    Element* MyElement = new Element();
    Element* OtherElement = new Element();
    std::vector<std::string> Log;

    void SetUp() override
    {
        for (auto [area, element] : {std::pair{&MyArea, MyElement}, std::pair{&OtherArea, OtherElement}})
        {
            // At 40 a frame, frame 30 falls at time 1200 (30 * 40), the number the tests pass
            // around.
            area->SetTimePerFrame(40);
            element->SetWidget(new TestWidget(new RectState()));
            area->AppendElement(element);
        }
        // Only this element's frame 0 writes to the log, so an entry shows that MyArea came to its
        // start.
        AddKeyframe(MyElement, 0)->InsertAction(new RecordingAction(&Log, "zero"));
        AddKeyframe(MyElement, 30);
        AddKeyframe(OtherElement, 30);
    }
    // Returns the keyframe so that the caller can hang an action on it.
    Keyframe* AddKeyframe(Element* element, int frame)
    {
        Keyframe* keyframe = new Keyframe(new RectState());
        keyframe->SetFrame(frame);
        element->InsertKeyframe(keyframe);
        return keyframe;
    }
    // The target is linked directly, by pointer. An action given to a keyframe is left to it; one
    // that a test only executes is deleted by that test.
    ActionGotoFrame* GotoFrame(int frame, Area* target)
    {
        ActionGotoFrame* action = new ActionGotoFrame();
        action->m_frame = frame;
        action->GetAreaLink().SetArea(nullptr, target);
        return action;
    }
};
} // namespace

TEST_F(ActionFixture, GotoFrameOnItsOwnAreaJumpsOrStops)
{
    // Keyframe 1 is the one at frame 30. Time 1160 is frame 29, so one tick of 40 reaches 1200 and
    // sets off the jump to frame 0. The log holds a single entry for the whole trip, and the area
    // goes on playing.
    MyElement->GetKeyframe(1)->InsertAction(GotoFrame(0, &MyArea));
    MyArea.SetTime(1160, false, false);
    MyArea.Tick(40);
    EXPECT_EQ(MyArea.GetTime(), 0u);
    EXPECT_EQ(Log, std::vector<std::string>{"zero@0#0"});
    EXPECT_TRUE(MyArea.IsPlaying());

    ActionGotoFrame* same = GotoFrame(30, &MyArea);
    // The action runs at 1200, which is frame 30, and names frame 30 of the element's own area. A
    // jump to the frame it already stands on becomes a stop, and the area's time stays at 0
    // instead of taking the 1200 passed in.
    same->Execute(MyElement, 1200, 1);
    EXPECT_FALSE(MyArea.IsPlaying());
    EXPECT_EQ(MyArea.GetTime(), 0u);

    // The stop above has to be undone first, or the next check could not tell whether the action
    // stopped the area again.
    MyArea.SetPlaying(true, false);
    same->Execute(OtherElement, 1200, 0);   // frame 30 of another area's element
    EXPECT_TRUE(MyArea.IsPlaying());
    EXPECT_EQ(MyArea.GetTime(), 0u);

    delete same;
    // The target frame 30 becomes 30 * 40 = 1200 on the other area's clock.
    ActionGotoFrame* fromHandler = GotoFrame(30, &OtherArea);
    fromHandler->Execute();                 // no element: always sets the time
    EXPECT_EQ(OtherArea.GetTime(), 1200u);
    delete fromHandler;
}

TEST_F(ActionFixture, StopAndContinue)
{
    ActionStop stop;
    stop.GetAreaLink().SetArea(nullptr, &MyArea);
    // Time 400 is frame 10; the stop that follows leaves it as it is.
    MyArea.SetTime(400, false, false);
    stop.Execute(MyElement, 400, 0);
    EXPECT_FALSE(MyArea.IsPlaying());
    EXPECT_EQ(MyArea.GetTime(), 400u);
    stop.Execute(MyElement, 80);            // the element belongs to the area: rests it there
    EXPECT_EQ(MyArea.GetTime(), 80u);

    ActionContinue resume;
    resume.GetAreaLink().SetArea(nullptr, &MyArea);
    // Continuing keeps the time at which the stop rested the area, so one tick gives 80 + 40 =
    // 120.
    resume.Execute();
    MyArea.Tick(40);
    EXPECT_EQ(MyArea.GetTime(), 120u);

    ActionStop unlinked;
    // There is nothing to compare here: the test passes if the call returns.
    unlinked.Execute();     // no area: nothing
}

TEST_F(ActionFixture, PushPageOnlyPushesPages)
{
    // MyArea is a plain area and not a page, so the push is refused and the page stack stays
    // empty.
    ActionPushPage push;
    push.GetAreaLink().SetArea(nullptr, &MyArea);
    push.Execute();
    EXPECT_EQ(Engine::ms_singleton->GetPageStack().GetNbPages(), 0u);
}

TEST(TuffaActionEventHandler, RunsEachEventsActionsAndNeverConsumes)
{
    FTuffaWorld world;
    // The actions and the handler below write through a pointer to this log, so it is declared
    // before them and outlives them.
    std::vector<std::string> log;
    RefPtr<ActionEventHandler> handler(new ActionEventHandler(true));
    handler->AttachAction(new RecordingAction(&log, "first"), ActionEventHandler::ACTIVATE);
    handler->AttachAction(new RecordingAction(&log, "second"), ActionEventHandler::ACTIVATE);
    // Reserving room for no actions leaves the list null with a count of 0. The Escape call below
    // then runs over this null list.
    handler->ReserveNbAttachedActions(0, ActionEventHandler::ESCAPE);
    EXPECT_EQ(handler->m_actions[ActionEventHandler::ESCAPE], nullptr);
    EXPECT_EQ(handler->GetNbAttachedActions(ActionEventHandler::ESCAPE), 0);

    // A second handler that only notes that the event reached it.
    struct FOwn : EventHandler
    {
        explicit FOwn(std::vector<std::string>* log) : Log(log) {}
        bool OnActivate(Focusable&) override { Log->push_back("own"); return false; }
        std::vector<std::string>* Log;
    };
    Focusable focusable;
    // The handler pushed last is asked first: "own" is pushed first and logged last. It is logged
    // at all only because the action handler returned false after running its two actions, in the
    // order they were attached.
    focusable.PushEventHandler(new FOwn(&log));
    focusable.PushEventHandler(handler);
    EXPECT_FALSE(focusable.Activate());
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "own"}));
    log.clear();
    EXPECT_FALSE(focusable.Escape());
    EXPECT_TRUE(log.empty());
}

// The strategies are asked for by number: 0 leaves the area frozen, 1 runs on its own clock, 2
// copies the owner's time, and 3 runs on its own clock once it is set playing.
TEST(TuffaTimingStrategy, FourWaysToFollowTheOwner)
{
    FTuffaWorld world;
    TimingStrategyManager& manager = *TimingStrategyManager::ms_singleton;
    std::vector<std::string> log;
    // Each area gets one element whose single action sits at frame 12, so the shared log tells
    // whether a strategy ran it.
    auto makeArea = [&log](Area& area) {
        Element* element = new Element();
        element->SetWidget(new TestWidget(new RectState()));
        Keyframe* keyframe = new Keyframe(new RectState());
        keyframe->SetFrame(12);
        keyframe->InsertAction(new RecordingAction(&log, "twelve"));
        element->InsertKeyframe(keyframe);
        area.AppendElement(element);
    };

    Area frozen;
    makeArea(frozen);
    TimingStrategy* none = manager.GetTimingStrategy(TimingStrategyType(0));
    // Neither form of the call moves the area. The log check for the next area also proves that no
    // action ran here, since both write to the same log.
    none->PropagateTime(&frozen, 1200, true);
    none->PropagateTime(&frozen, 1200, 100u);
    EXPECT_EQ(frozen.GetTime(), 0u);

    Area synced;
    makeArea(synced);
    manager.GetTimingStrategy(TimingStrategyType(2))->PropagateTime(&synced, 1200, false);
    EXPECT_EQ(synced.GetTime(), 1200u);
    EXPECT_EQ(log, std::vector<std::string>{"twelve@1200#0"});

    Area triggered;
    makeArea(triggered);
    TimingStrategy* event = manager.GetTimingStrategy(TimingStrategyType(3));
    event->PropagateTime(&triggered, 1200, false);
    EXPECT_EQ(triggered.GetTime(), 0u);
    triggered.SetPlaying(false, false);
    // This form of the call works on a time and a playing flag kept by the caller, which the
    // strategy updates in place.
    uint32_t time = 0;
    bool playing = false;
    event->PropagateTime(&time, &playing, &triggered, 500, 100);
    EXPECT_EQ(triggered.GetTime(), 0u);
    event->PropagatePlaying(&triggered, true);
    event->PropagateTime(&time, &playing, &triggered, 500, 100);
    // The result is one step of 100 from 0. The earlier call, made while the area was stopped,
    // added nothing, and the owner's time of 500 is not used. The flag turns true because the area
    // was set playing in between.
    EXPECT_EQ(time, 100u);
    EXPECT_TRUE(playing);

    Area independent;
    makeArea(independent);
    time = 300;
    playing = true;
    manager.GetTimingStrategy(TimingStrategyType(1))->PropagateTime(&time, &playing, &independent, 5000, 50);
    // Only the step counts: 300 + 50 = 350, whatever the owner's 5000 says.
    EXPECT_EQ(time, 350u);

    // A state change starts the two strategies with a clock of their own, 1 and 3; the frozen and
    // the copying one have nothing to start.
    for (int32_t type = 0; type < 4; ++type)
        EXPECT_EQ(manager.GetTimingStrategy(TimingStrategyType(type))->StartPlayingOnStateChange(), type == 1 || type == 3);
}
