/*=============================================================================
    GCNStaticObjects.cpp: the objects the program hands to the Core, and
    zlib's allocation functions.

    The devices and the disc manager are constant-initialised, so they exist
    before any static constructor runs; the allocator is built on first use
    and never destroyed, since statics may still free through it at exit.
=============================================================================*/
#include "GCNMain.h"

#include <cstdio>
#include <cstdlib>

constinit FOutputDeviceGCN       Log;
constinit FOutputDeviceAnsiError Error;
constinit FFeedbackContextAnsi   Warn;
constinit FFileManagerGCN_FIO    FileManagerBase;

FMallocDL& GCNMalloc()
{
    static FMallocDL* const Malloc = new FMallocDL(MALLOCDL_ThisBuild);
    return *Malloc;
}

namespace
{
    // The log that also shows each line: for watching a run, since the
    // console's own log drops everything.
    class FOutputDeviceGCNTee : public FOutputDeviceGCN
    {
    public:
        void Serialize(const TCHAR* Text, EName Event) override
        {
            std::printf("%s\n", Text ? Text : "");
            std::fflush(stdout);
        }
    };
}

FOutputDevice* GCNLogDevice()
{
    static FOutputDeviceGCNTee Tee;
    const char* const Setting = std::getenv("ASHGROVE_LOG");
    return Setting && *Setting ? (FOutputDevice*)&Tee : (FOutputDevice*)&Log;
}

