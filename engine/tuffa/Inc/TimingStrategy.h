/*=============================================================================
    TimingStrategy.h: how the clock of a linked area follows the widget that
    shows it. Four shared strategy objects, one per stored type number, kept
    by the timing-strategy manager.
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

struct TimingStrategyType
{
    enum : int32_t { NO_TIME_CHANGE = 0, TICK = 1, SYNC = 2, EVENT_TRIGGERED = 3, NB_TYPES = 4 };
    constexpr TimingStrategyType(int32_t value = NO_TIME_CHANGE) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

class TimingStrategy
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~TimingStrategy() {}
    virtual void PropagatePlaying(Area* /*area*/, bool /*playing*/) {}
    virtual void PropagateTime(Area* /*area*/, unsigned int /*time*/, bool /*force*/) {}
    virtual void PropagateTime(Area* /*area*/, unsigned int /*time*/, unsigned int /*delta*/) {}
    virtual void PropagateTime(unsigned int* /*instanceTime*/, bool* /*instancePlaying*/, Area* /*area*/,
                               unsigned int /*time*/, unsigned int /*delta*/) {}
    virtual bool StartPlayingOnStateChange() const { return false; }
    virtual const TimingStrategyType& GetType() const = 0;
    virtual bool IsKindOf(const TimingStrategyType&) const { return false; }
};

class TimingStrategyManager : public Singleton<TimingStrategyManager>
{
    TUFFA_HEAP_OPERATORS
public:
    TimingStrategyManager();
    ~TimingStrategyManager();
    TimingStrategyManager(const TimingStrategyManager&) = delete;
    TimingStrategyManager& operator=(const TimingStrategyManager&) = delete;

    // Type numbers come from packages: one outside 0 to 3 answers as type 0.
    TimingStrategy* GetTimingStrategy(const TimingStrategyType& type) const;

    TimingStrategy* m_strategies[TimingStrategyType::NB_TYPES];
};

} // namespace tuffa
