/*=============================================================================
    hbm.cpp: the HOME menu stand-in: scripted choices, recorded calls.
=============================================================================*/
#include "hbm/hbm.h"
#include "hbm/hbm_test.h"
#include "os/os.h"
#include "os/os_system.h"

#include <deque>
#include <mutex>

namespace
{
    // Plays scripted menu openings and logs the calls made to them, all through one locked state
    // object. HBMTestScript queues runs, HBMInit takes the next one, HBMCalc counts it down to its
    // choice, and HBMTestTake hands over the log and empties it.
    struct FMenu
    {
        std::mutex             Lock;
        std::deque<HBMTestRun> Script;
        HBMTestRun             Current{ -1, 0, 0 };     // Frames -1: no script, HOME closes
        bool                   bReassigned = false;
        HBMTestLog             Log;
    };

    FMenu& Menu()
    {
        static FMenu* Instance = new FMenu;
        return *Instance;
    }

    // Takes no lock itself: the caller must already hold M.Lock, which is not recursive.
    void Record(FMenu& M, const char* Call)
    {
        M.Log.Calls.push_back(Call);
    }
}

void HBMCreate(const HBMDataInfo* Info)
{
    FMenu& M = Menu();
    std::lock_guard<std::mutex> Guard(M.Lock);
    Record(M, "HBMCreate");
    // A null Info is still logged as a call but leaves the earlier Created record in place. The
    // copy is shallow, so its pointers still refer to the caller's buffers.
    if (Info)
        M.Log.Created = *Info;
}

void HBMInit(void)
{
    FMenu& M = Menu();
    std::lock_guard<std::mutex> Guard(M.Lock);
    Record(M, "HBMInit");
    M.Log.OpenedAt = OSGetTime();
    M.Log.ClosedAt = -1;
    M.bReassigned = false;
    if (M.Script.empty())
        M.Current = HBMTestRun{ -1, HBM_SELECT_HOMEBUTTON, 0 };
    else
    {
        M.Current = M.Script.front();
        M.Script.pop_front();
    }
}

int32_t HBMCalc(const HBMControllerData* Controllers)
{
    FMenu& M = Menu();
    std::lock_guard<std::mutex> Guard(M.Lock);
    Record(M, "HBMCalc");
    bool bHomeReleased = false;
    // Runs through all four slots even after a HOME release, so the counts stay complete: one
    // remote over three passes adds 3 to Pads and 9 to NullPads. Null Controllers adds nothing.
    for (int i = 0; Controllers && i < 4; i++)
    {
        const KPADStatus* const Pad = Controllers->wiiCon[i].kpad;
        (Pad ? M.Log.Pads : M.Log.NullPads)++;
        bHomeReleased |= Pad && (Pad->release & WPAD_BUTTON_HOME);
    }
    if (M.Current.Frames < 0)
    {
        if (bHomeReleased)
            M.Log.ClosedAt = OSGetTime();
        return bHomeReleased ? HBM_SELECT_HOMEBUTTON : HBM_SELECT_NULL;
    }
    // With Frames 2, two passes answer -1 and the third gives the choice; with Frames 0 the first
    // pass does.
    if (M.Current.Frames > 0)
    {
        M.Current.Frames--;
        return HBM_SELECT_NULL;
    }
    // Published only with the choice, so HBMIsReassignedControllers answers 0 while the run still
    // counts down. Frames stays 0, so further passes repeat the choice and move ClosedAt until the
    // next HBMInit.
    M.bReassigned = M.Current.bReassigned != 0;
    M.Log.ClosedAt = OSGetTime();
    return M.Current.Choice;
}

void HBMUpdateSound(void)
{
    std::lock_guard<std::mutex> Guard(Menu().Lock);
    Record(Menu(), "HBMUpdateSound");
}

void HBMDraw(void)
{
    std::lock_guard<std::mutex> Guard(Menu().Lock);
    Record(Menu(), "HBMDraw");
}

void HBMCreateNandSound(const char* Path, void*, uint32_t)
{
    std::lock_guard<std::mutex> Guard(Menu().Lock);
    Record(Menu(), "HBMCreateNandSound");
    Menu().Log.SoundPath = Path ? Path : "";
}

void HBMDeleteSound(void)
{
    std::lock_guard<std::mutex> Guard(Menu().Lock);
    Record(Menu(), "HBMDeleteSound");
}

void HBMSetAdjustFlag(int32_t bAdjust)
{
    std::lock_guard<std::mutex> Guard(Menu().Lock);
    Menu().Log.bAdjust = bAdjust;
}

int32_t HBMIsReassignedControllers(void)
{
    std::lock_guard<std::mutex> Guard(Menu().Lock);
    return Menu().bReassigned ? 1 : 0;
}

void HBMTestScript(const std::vector<HBMTestRun>& Runs)
{
    std::lock_guard<std::mutex> Guard(Menu().Lock);
    // Replaces runs not yet played; the one HBMInit already took carries on.
    Menu().Script.assign(Runs.begin(), Runs.end());
}

HBMTestLog HBMTestTake(void)
{
    std::lock_guard<std::mutex> Guard(Menu().Lock);
    HBMTestLog Taken = Menu().Log;
    // Copy and reset share one lock, so no call is lost between them.
    Menu().Log = HBMTestLog{};
    return Taken;
}
