// Shared set-up of the benchmark programs: they run on the allocator the
// program ships, FMallocDL in the console's arenas, started the way the
// program starts it. Where the host heap appears, it is a baseline in the
// same run, never the allocator under measure.
#pragma once

#include "Core.h"
#include "ConsoleStartup.h"
