/*=============================================================================
    OwnIniScope.h: an ini of the test's own when the world has none.

    Own() makes a config cache on NetTest.ini / NetTestUser.ini only when
    GConfig is null; Drop() deletes that cache and puts the previous one
    back. A fixture calls Own() in SetUp and Drop() in TearDown, so the
    order against the rest of its teardown stays its own; the destructor
    drops what is still owned.
=============================================================================*/
#pragma once

#include "Core.h"

class FOwnIniScope
{
public:
    FOwnIniScope() = default;
    FOwnIniScope(const FOwnIniScope&) = delete;
    FOwnIniScope& operator=(const FOwnIniScope&) = delete;
    ~FOwnIniScope() { Drop(); }

    void Own()
    {
        if (GConfig)
            return;
        SavedConfig = GConfig;
        GConfig = FConfigCacheIni::Factory();
        GConfig->Init("NetTest.ini", "NetTestUser.ini", 0);
        bOwned = 1;
    }
    void Drop()
    {
        if (!bOwned)
            return;
        delete GConfig;
        GConfig = SavedConfig;
        bOwned = 0;
    }

private:
    FConfigCache* SavedConfig = nullptr;
    UBOOL         bOwned = 0;
};
