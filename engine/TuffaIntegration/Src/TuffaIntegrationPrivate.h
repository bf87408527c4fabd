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
