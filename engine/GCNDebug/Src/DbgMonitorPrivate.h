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

    // The pages on the screen (DbgScreen.cpp), on the monitor's thread once
    // the other threads are suspended. Without a screen every call does
    // nothing and ScreenBegin answers false.
    //
    // The graphics set-up: the GPU taken, the current frame buffer cleared,
    // the ROM font loaded into the monitor's buffer, white text at the
    // reduced size in an orthographic screen of the mode's frame buffer.
    bool ScreenBegin();
    // A page begins: viewport and caches; with bOtherBuffer the other frame
    // buffer becomes current first.
    void ScreenPageBegin(bool bOtherBuffer);
    // Text from text line Line on, at the left edge (a line end starts the
    // next line there).
    void ScreenPrint(INT Line, const char* Text);
    // The page is copied to the current frame buffer; answers that buffer.
    void* ScreenPageCopy();
    // Shows the current frame buffer (the first time un-blacks the screen),
    // waits for the retrace and makes the other buffer current.
    void ScreenFlip();
}
