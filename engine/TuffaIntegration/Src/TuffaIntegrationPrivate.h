/*=============================================================================
    TuffaIntegrationPrivate.h: shared by the package's sources only.
=============================================================================*/
#pragma once

#include "TuffaIntegration.h"

// The top page of a stack (every page of a menu package is a PageOmbrix), or null.
inline PageOmbrix* TopPage(tuffa::PageStack* Stack)
{
    return Stack && Stack->GetNbPages() ? static_cast<PageOmbrix*>(Stack->Peek(false, 127)) : nullptr;
}

// True the first time a fault of bad content is seen, so that the log says
// it once: Key names the fault (its kind and what it is about, hashed). A
// run that meets more faults than the table holds reports the rest each time.
bool FirstReportOf(DWORD Key);
