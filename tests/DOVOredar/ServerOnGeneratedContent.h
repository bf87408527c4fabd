// The program's own start-up, in the test's process, on the built-in content:
// the generator writes a fresh disc under Root, and the engine starts on it as
// the program's main starts it from its command line (a server run of the
// start map, or any other).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "GCNMain.h"
#include "Engine.h"
#include "os/os_test.h"

// The loading screen the engine's start-up opens (the program's start-up step).
void GCN_StopLogoProcess();

#ifdef ASHGROVE_CONTENTGEN
// The program started with the command line Args (the program's name first)
// on the disc (and the flash memory) a first run left under Root.
inline UGameEngine* StartAgainOnGeneratedContent(const std::filesystem::path& Root, INT ArgCount,
                                                 const char* const* Args)
{
    setenv("ASHGROVE_DISC", (Root / "disc").c_str(), 1);
    setenv("ASHGROVE_FLASH", (Root / "flash").c_str(), 1);
    if (chdir(Root.c_str()) != 0)
        return nullptr;
    BuildCommandLine(ArgCount, Args);
    // The console's memory as at power-on: the test program's own start took the first arenas.
    OSArenaPushForTest();
    UEngine* const Engine = ::StartProgram();
    GCN_StopLogoProcess();
    return Cast<UGameEngine>(Engine);
}

// The program started with the command line Args on a fresh disc under Root.
inline UGameEngine* StartOnGeneratedContent(const std::filesystem::path& Root, INT ArgCount, const char* const* Args)
{
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "disc");
    const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
    if (std::system(Generate.c_str()) != 0)
        return nullptr;
    return StartAgainOnGeneratedContent(Root, ArgCount, Args);
}

inline const char* const GServerArgs[] = { "ashgrove", "SERVER", "testleve2", "-novideo" };

inline UGameEngine* StartServerOnGeneratedContent(const std::filesystem::path& Root)
{
    return StartOnGeneratedContent(Root, 4, GServerArgs);
}

// Another server run on the disc (and the flash memory) a first run left under Root.
inline UGameEngine* StartServerAgainOnGeneratedContent(const std::filesystem::path& Root)
{
    return StartAgainOnGeneratedContent(Root, 4, GServerArgs);
}
#endif
