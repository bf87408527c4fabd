/*=============================================================================
    dvd_disk.cpp: the disc identity check, scripted.
=============================================================================*/
#include "dvd/dvd.h"
#include "dvd/dvd_test.h"
#include "os/os_system.h"

#include <deque>
#include <mutex>

namespace
{
    // Answers disc identity checks from a script kept in one shared record, which the test
    // functions fill and DVDCheckDiskAsync consumes under the record's lock. A pending refusal is
    // used up first and leaves the scripted answers alone. Otherwise the front answer is taken,
    // and once the queue is empty the last one repeats: a script of 0, 1 gives 0, 1, 1 and so on.
    struct FIdentity
    {
        std::mutex          Lock;
        std::deque<int32_t> Answers;
        int32_t             Last = 1;
        int32_t             Refusals = 0;
        int32_t             Checks = 0;
    };

    FIdentity& Identity()
    {
        // Allocated once and not deleted, so the record stays usable while other static objects
        // are being destroyed.
        static FIdentity* Instance = new FIdentity;
        return *Instance;
    }
}

// The check completes at once: its callback has run when the call returns.
int32_t DVDCheckDiskAsync(DVDCommandBlock* Block, DVDCBCallback Callback)
{
    OSTraceCall("DVDCheckDiskAsync");
    int32_t Answer;
    {
        FIdentity& I = Identity();
        std::lock_guard<std::mutex> Guard(I.Lock);
        // Counted before the refusal test, so refused requests show up in DVDTestTakeDiskChecks
        // too.
        I.Checks++;
        if (I.Refusals > 0)
        {
            I.Refusals--;
            return 0;
        }
        if (!I.Answers.empty())
        {
            I.Last = I.Answers.front();
            I.Answers.pop_front();
        }
        Answer = I.Last;
    }
    // Runs after the lock is released: the mutex is not recursive, so a callback that starts
    // another check would otherwise deadlock.
    if (Callback)
        Callback(Answer, Block);
    return 1;
}

void DVDTestScriptDiscIdentity(const std::vector<int32_t>& Answers)
{
    std::lock_guard<std::mutex> Guard(Identity().Lock);
    Identity().Answers.assign(Answers.begin(), Answers.end());
    // Resetting the fallback makes an empty script answer 1 rather than the previous script's last
    // value.
    Identity().Last = 1;
}

void DVDTestRefuseDiskCheck(int32_t Count)
{
    std::lock_guard<std::mutex> Guard(Identity().Lock);
    Identity().Refusals = Count;
}

int32_t DVDTestTakeDiskChecks(void)
{
    std::lock_guard<std::mutex> Guard(Identity().Lock);
    const int32_t Checks = Identity().Checks;
    Identity().Checks = 0;
    return Checks;
}
