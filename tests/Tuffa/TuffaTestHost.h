/*=============================================================================
    TuffaTestHost.h: a recording host for the UI engine's tests: the shared
    fakes, plus test widgets and actions that record what the engine asks.
=============================================================================*/
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TuffaFakeHost.h"

namespace tuffa_test
{
using namespace tuffa;

// A widget of any type over a given state; records its draws.
class TestWidget : public Widget
{
public:
    explicit TestWidget(State* state, WidgetType type = WidgetType::IMAGE) : m_type(type) { m_state = state; }
    void Draw() override { ++m_draws; }
    const WidgetType& GetType() const override { return m_type; }
    void PropagateTime(unsigned int time, bool force) override { m_absoluteTimes.push_back(time); (void)force; }
    void PropagateTime(unsigned int time, unsigned int) override { m_relativeTimes.push_back(time); }
    void Interpolate(const StateInterpolationInstruction* ins) override
    {
        m_ratios.push_back(ins->m_ratio);
        Widget::Interpolate(ins);
    }

    WidgetType m_type;
    int m_draws = 0;
    std::vector<unsigned> m_absoluteTimes;
    std::vector<unsigned> m_relativeTimes;
    std::vector<float> m_ratios;
};

// An action that records each run and may run a callback.
class RecordingAction : public Action
{
public:
    void Accept(Visitor&) override {}
    void Accept(ConstVisitor&) const override {}
    RecordingAction(std::vector<std::string>* log, std::string name, std::function<void()> then = {})
        : m_log(log), m_name(std::move(name)), m_then(std::move(then)) {}
    void Execute() override { Run(); }
    void Execute(const Element*, unsigned int time, int index) override
    {
        m_log->push_back(m_name + "@" + std::to_string(time) + "#" + std::to_string(index));
        if (m_then)
            m_then();
    }
    const ActionType& GetType() const override
    {
        static const ActionType type(ActionType::STOP);
        return type;
    }

    void Run()
    {
        m_log->push_back(m_name);
        if (m_then)
            m_then();
    }

    std::vector<std::string>* m_log;
    std::string m_name;
    std::function<void()> m_then;
};

// A 10 × 10 button whose state shows in its clock: state n at n × 100 ms.
struct StateButton : Button
{
    StateButton()
    {
        m_properties.m_staticBox = Rect(0, 10, 0, 10);
        SetTimePerFrame(100);
        m_timings = Vector<int>{0, 1, 2, 3, 4};
    }
    int Shown() const { return int(GetTime() / 100); }
};

} // namespace tuffa_test
