// Shared set-up of the engine's benchmark programs: the object system with
// the engine classes on the console allocator, started once per program.
#pragma once

#include "Engine.h"
#include "BenchSupport.h"

inline void StartEngineBenchWorld()
{
    static bool bStarted = false;
    if (bStarted)
        return;
    bStarted = true;
    StartConsoleMemory();
    FName::StaticInit();
    UObject::StaticInit();
    RegisterEngineClasses();
    ULevel::StaticClass();
    if (!GMem.DefaultChunkSize)
        GMem.Init(65536);
    GEngineMem.Init(65536);
}
