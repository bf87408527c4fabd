// Shared set-up of the benchmark programs.
#pragma once

#include "Core.h"

// Serves GMalloc from the host heap. Installed once and never destroyed: names,
// arrays and object tables outlive main.
inline void InstallHostHeap()
{
    static const bool Installed = [] {
        FMallocAnsi* const Malloc = new FMallocAnsi;
        GMalloc = Malloc;
        Malloc->Init();
        return true;
    }();
    (void)Installed;
}
