/*=============================================================================
    StandInFixtures.h: what the tests of the disc and flash stand-ins share:
    the exception their panic hooks throw, so that a panic fails the call
    instead of the process, and a fresh directory name for each fixture.
=============================================================================*/
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

// Thrown by a test's panic hook with the stand-in's message.
struct FStandInPanic : std::runtime_error
{
    explicit FStandInPanic(const char* Text) : std::runtime_error(Text) {}
};

// "<temp>/<Prefix>-<process>-<n>", n counting the calls: a path no other
// fixture of this run or of another test process uses. Not created.
inline std::filesystem::path FreshTempPath(const char* Prefix)
{
    static int Counter = 0;
    return std::filesystem::temp_directory_path()
        / (std::string(Prefix) + "-" + std::to_string(getpid()) + "-" + std::to_string(Counter++));
}
