/*=============================================================================
    TimingStrategy.cpp: the timing strategies of linked areas (frozen, own
    clock, synchronised with the page, event triggered) and their manager.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

// Decides how time passes from an owner to the area it links. Each strategy overrides just the
// propagation calls it reacts to and leaves the others to TimingStrategy. The overloads with
// instanceTime and instancePlaying work on a clock and play state held by the caller, through a
// given area. The manager owns one object of each strategy and hands it out by type, so the
// strategies keep no state of their own. Each type object is a static made on the first call and
// returned by reference.
const EventHandlerType& EventHandler::GetType() const
{
    static const EventHandlerType type(EventHandlerType::CLIENTDEFINED);
    return type;
}

// "No time change": the linked area is frozen.
class NoTimingStrategy : public TimingStrategy
{
public:
    const TimingStrategyType& GetType() const override
    {
        static const TimingStrategyType type(TimingStrategyType::NO_TIME_CHANGE);
        return type;
    }
    bool IsKindOf(const TimingStrategyType& type) const override { return type == GetType(); }
};

// "Independent time": the area runs on its own clock from its owner's ticks.
class TickTimingStrategy : public TimingStrategy
{
public:
    void PropagateTime(Area* area, unsigned int, unsigned int delta) override { area->Tick(delta); }
    // The caller's play state and time are loaded into the area before the tick and saved after
    // it, so one area can serve several callers without mixing their clocks.
    void PropagateTime(unsigned int* instanceTime, bool* instancePlaying, Area* area, unsigned int, unsigned int delta) override
    {
        area->SetPlaying(*instancePlaying, false);
        area->SetTime(*instanceTime, false, false);
        area->Tick(delta);
        *instanceTime = area->GetTime();
        *instancePlaying = area->IsPlaying();
    }
    bool StartPlayingOnStateChange() const override { return true; }
    const TimingStrategyType& GetType() const override
    {
        static const TimingStrategyType type(TimingStrategyType::TICK);
        return type;
    }
    bool IsKindOf(const TimingStrategyType& type) const override { return type == GetType(); }
};

// "Synchronized with page": the area's time is pinned to its owner's.
class SyncTimingStrategy : public TimingStrategy
{
public:
    void PropagatePlaying(Area* area, bool playing) override { area->SetPlaying(playing, false); }
    void PropagateTime(Area* area, unsigned int time, bool) override { area->SetTime(time, true, false); }
    void PropagateTime(Area* area, unsigned int time, unsigned int) override { area->SetTime(time, true, false); }
    // The area takes the owner's time, not the caller's old one, which is merely overwritten;
    // instancePlaying is read and left unchanged.
    void PropagateTime(unsigned int* instanceTime, bool* instancePlaying, Area* area, unsigned int time, unsigned int) override
    {
        area->SetPlaying(*instancePlaying, false);
        area->SetTime(time, true, false);
        *instanceTime = time;
    }
    const TimingStrategyType& GetType() const override
    {
        static const TimingStrategyType type(TimingStrategyType::SYNC);
        return type;
    }
    bool IsKindOf(const TimingStrategyType& type) const override { return type == GetType(); }
};

// "Event triggered": still until something starts it, then it runs and stops by itself.
class EventTriggeredTimingStrategy : public TimingStrategy
{
public:
    void PropagatePlaying(Area* area, bool playing) override { area->SetPlaying(playing, false); }
    void PropagateTime(Area* area, unsigned int time, bool force) override
    {
        // Ordinary time updates are ignored, since the area advances by its own ticks; only a
        // forced one moves it.
        if (force)
            area->SetTime(time, true, false);
    }
    void PropagateTime(Area* area, unsigned int, unsigned int delta) override { area->Tick(delta); }
    // Unlike the tick strategy, nothing is loaded from the caller: both pointers are outputs. A
    // stopped area is not ticked, and its time and state are still reported.
    void PropagateTime(unsigned int* instanceTime, bool* instancePlaying, Area* area, unsigned int, unsigned int delta) override
    {
        if (area->IsPlaying())
            area->Tick(delta);
        *instanceTime = area->GetTime();
        *instancePlaying = area->IsPlaying();
    }
    bool StartPlayingOnStateChange() const override { return true; }
    const TimingStrategyType& GetType() const override
    {
        static const TimingStrategyType type(TimingStrategyType::EVENT_TRIGGERED);
        return type;
    }
    bool IsKindOf(const TimingStrategyType& type) const override { return type == GetType(); }
};

// The order must match the values of TimingStrategyType, because GetTimingStrategy uses the type
// as the array index.
TimingStrategyManager::TimingStrategyManager()
    : m_strategies{new NoTimingStrategy(), new TickTimingStrategy(), new SyncTimingStrategy(),
                   new EventTriggeredTimingStrategy()}
{
}

TimingStrategyManager::~TimingStrategyManager()
{
    for (TimingStrategy*& strategy : m_strategies)
        DeleteAndClear(strategy);
}

// A type out of range falls back to index 0, the frozen strategy, so the index stays within the
// array. The manager keeps ownership: callers must not delete the result.
TimingStrategy* TimingStrategyManager::GetTimingStrategy(const TimingStrategyType& type) const
{
    const int32_t index = (type >= 0 && type < TimingStrategyType::NB_TYPES) ? int32_t(type) : 0;
    return m_strategies[index];
}

} // namespace tuffa
