/*=============================================================================
    DbgMonitorPrivate.h: the monitor's state shared by its sources.
=============================================================================*/
#pragma once

#include "GCNDebug.h"

namespace dbgmonitor
{
    // Hooks the error kinds and starts the monitor thread (once).
    void Install();
    extern FDbgMonitorAction s_action;
    extern uint32_t*         s_main_stack_end;
}
