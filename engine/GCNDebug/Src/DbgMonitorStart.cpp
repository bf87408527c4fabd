/*=============================================================================
    DbgMonitorStart.cpp: starting the crash monitor, its action, the
    stack check and the run's time bound. Alone in their file so that the
    start-up's stand-ins keep their place until they go.
=============================================================================*/
#include "DbgMonitorPrivate.h"

void GCNInitDbgMonitor()
{
    dbgmonitor::Install();
}

void GCNSetDbgMonitorAction(FDbgMonitorAction Action)
{
    dbgmonitor::s_action = Action;
}

INT GCNDbgCheckStackOverflow()
{
    const uint32_t* const End = dbgmonitor::s_main_stack_end;
    if (!End)
        return 0;
    if (End[0] != DBG_StackGuard)
        return 1;
    for (INT i = 1; i <= (INT)DBG_StackFillWords; i++)
        if (End[i] != DBG_StackFill)
            return 1;
    return 0;
}

INT GCNRunBoundSeconds(const TCHAR* CmdLine)
{
    INT Seconds = 0;
    if (!Parse(CmdLine, "QUITAFTER=", Seconds))
        return 0;
    return Seconds;
}

UBOOL GCNRunBoundPassed(INT Seconds, DOUBLE Elapsed)
{
    return Seconds != 0 && Elapsed > Seconds;
}
