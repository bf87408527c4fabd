/*=============================================================================
    ProgramKillBound.h: how long a test lets a program it starts run.

    The seconds after which a program run that should long have ended is
    stopped: a net for a run that hangs, not a measure of its speed, a
    little under the test's own (ASHGROVE_TEST_TIMEOUT, as scripts/test.sh
    gives CTest), so that the test still reports what the run said, and a
    test killed at its limit leaves no program running behind it.
=============================================================================*/
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

inline std::string ProgramKillBound()
{
    const char* const Setting = std::getenv("ASHGROVE_TEST_TIMEOUT");
    const long Seconds = Setting && std::atol(Setting) > 0 ? std::atol(Setting) : 900;
    return std::to_string(std::max(Seconds - 30, Seconds * 9 / 10));
}
