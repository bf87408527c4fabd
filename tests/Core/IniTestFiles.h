/*=============================================================================
    IniTestFiles.h: a scope for the ini and localisation tests that installs
    the in-memory file manager together with a fresh ini cache.
=============================================================================*/
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core.h"
#include "MemoryFileManager.h"

// Installs the memory file manager and a fresh cache (system ini "Sys.ini", user
// ini "Usr.ini") as GFileManager and GConfig for its scope.
class FIniTestScope
{
public:
    FMemoryFileManager Disk;
    FConfigCacheIni*   Cache;

    FIniTestScope()
    :   SavedFileManager(GFileManager)
    ,   SavedConfig(GConfig)
    {
        GFileManager = &Disk;
        Cache = (FConfigCacheIni*)FConfigCacheIni::Factory();
        Cache->Init("Sys.ini", "Usr.ini", 1);
        GConfig = Cache;
    }
    ~FIniTestScope()
    {
        GConfig = SavedConfig;
        Cache->Empty();                 // tests flush on purpose; nothing is written here
        delete Cache;
        GFileManager = SavedFileManager;
    }
    FIniTestScope(const FIniTestScope&) = delete;
    FIniTestScope& operator=(const FIniTestScope&) = delete;

private:
    FFileManager* SavedFileManager;
    FConfigCache* SavedConfig;
};
