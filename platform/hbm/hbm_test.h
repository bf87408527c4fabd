/*=============================================================================
    hbm_test.h: scripting and observing the HOME menu stand-in.
=============================================================================*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hbm/hbm.h"

// One opening of the menu: Frames frames of nothing chosen, then Choice.
struct HBMTestRun
{
    int32_t Frames;
    int32_t Choice;
    int32_t bReassigned;
};

void HBMTestScript(const std::vector<HBMTestRun>& Runs);

struct HBMTestLog
{
    HBMDataInfo              Created;       // the record HBMCreate got
    std::vector<std::string> Calls;         // in order
    int32_t                  NullPads = 0;  // remotes handed over as null
    int32_t                  Pads = 0;      // remotes handed over with samples
    int32_t                  bAdjust = -1;
    std::string              SoundPath;
    int64_t                  OpenedAt = -1; // the clock (OSGetTime) at the last HBMInit
    int64_t                  ClosedAt = -1; // and at the pass that chose, -1 until one did
};

// What happened since the last take; clears it (not the script).
HBMTestLog HBMTestTake(void);
