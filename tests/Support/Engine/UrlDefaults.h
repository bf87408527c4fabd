// The travel defaults of the test ini, set directly: parsing a URL needs no ini.
#pragma once

#include "Engine.h"

inline void SetTestUrlDefaults()
{
    FURL::DefaultProtocol = "game";
    FURL::DefaultHost = "";
    FURL::DefaultMap = "Entry.qnr";
    FURL::DefaultPortal = "";
    FURL::DefaultMapExt = "qnr";
    FURL::DefaultSaveExt = "qsa";
    FURL::DefaultPort = 7777;
}
