/*=============================================================================
    AudioTestHost.h: what the engine's audio subsystem gives the audio engine,
    for tests: the memory callback table over GMalloc (32-byte aligned, with
    counts and a failure on demand), a watch on error reports, a clock that
    tests move, and a disc directory of their own.
=============================================================================*/
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "AudioInternal.h"
#include "Core.h"
#include "dvd/dvd.h"
#include "dvd/dvd_test.h"

// The tool formats the tests build voices and mixes with: 16-bit at 32 kHz,
// stereo (the mix's) or mono.
inline const _SND_tdstToolFormat STEREO = { 1, 16, 2, 32000 };
inline const _SND_tdstToolFormat MIX = STEREO;
inline const _SND_tdstToolFormat MONO = { 1, 16, 1, 32000 };

// A file of the source tree, named from tests/Audio: found next to this
// header when the compiler gave it as an absolute path, else from the working
// directory the test runner uses (tests/Audio).
inline std::filesystem::path SndTestPath(const std::string& Relative)
{
    const std::filesystem::path BesideSource = std::filesystem::path(__FILE__).parent_path() / Relative;
    if (std::filesystem::path(__FILE__).is_absolute() && std::filesystem::exists(BesideSource))
        return BesideSource;
    return std::filesystem::path(Relative);
}

// A 2D play at full volume, centred, at pitch 1.0, on no object type.
inline _SoundParam SndFlatParam()
{
    _SoundParam P = {};
    P.rPitch = 0x10000;
    P.ucPan = 64;
    P.ulFlags = SND_PARAM_2D;
    P.pObjectType = (void*)-1;
    return P;
}

// The six callbacks over GMalloc. FailIn counts allocations down: the one
// that reaches 0 fails (-1 never fails).
class FSndTestMemory
{
public:
    FSndTestMemory()
    {
        Saved = SND_SMemInterface::ms_poInstance;
        SND_SMemInterface::ms_poInstance = &Table;
        Blocks().clear();
        FailIn() = -1;
        LastRequest() = 0;
        Requests() = 0;
    }
    ~FSndTestMemory() { SND_SMemInterface::ms_poInstance = Saved; }
    FSndTestMemory(const FSndTestMemory&) = delete;
    FSndTestMemory& operator=(const FSndTestMemory&) = delete;

    static std::map<void*, uint32_t>& Blocks() { static std::map<void*, uint32_t> M; return M; }
    static int32_t& FailIn()      { static int32_t N = -1; return N; }
    static uint32_t& LastRequest() { static uint32_t N = 0; return N; }
    static int32_t& Requests()    { static int32_t N = 0; return N; }
    static size_t Live() { return Blocks().size(); }

private:
    static bool ShouldFail()
    {
        Requests()++;
        return FailIn() >= 0 && FailIn()-- == 0;
    }
    static void* Malloc(uint32_t Size)
    {
        LastRequest() = Size;
        if (ShouldFail())
            return nullptr;
        void* Block = GMalloc->MallocAlign(Size ? Size : 1, 32, "HuralAudio", nullptr);
        if (Block)
            Blocks()[Block] = Size;
        return Block;
    }
    static void* Realloc(void* Block, uint32_t Size)
    {
        if (ShouldFail())
            return nullptr;
        void* New = GMalloc->MallocAlign(Size ? Size : 1, 32, "HuralAudio", nullptr);
        if (!New)
            return nullptr;
        Blocks()[New] = Size;
        if (Block)
        {
            const uint32_t Old = Blocks()[Block];
            memcpy(New, Block, Old < Size ? Old : Size);
            Free(Block);
        }
        return New;
    }
    static void Free(void* Block)
    {
        if (!Block)
            return;
        EXPECT_EQ(Blocks().erase(Block), 1u) << "freed a block the engine never had";
        GMalloc->Free(Block);
    }

    SND_SMemInterface Table = { Malloc, Realloc, Free, Malloc, Realloc, Free };
    SND_SMemInterface* Saved = nullptr;
};

// Every report made during its scope, as "code: text".
class FSndErrors
{
public:
    FSndErrors() { Lines().clear(); Saved = SndTestSetErrorHook(Collect); }
    ~FSndErrors() { SndTestSetErrorHook(Saved); }
    FSndErrors(const FSndErrors&) = delete;
    FSndErrors& operator=(const FSndErrors&) = delete;

    static std::vector<std::string>& Lines() { static std::vector<std::string> L; return L; }
    bool Has(const std::string& Text) const
    {
        for (const std::string& Line : Lines())
            if (Line.find(Text) != std::string::npos)
                return true;
        return false;
    }
    void Clear() { Lines().clear(); }

private:
    static void Collect(int32_t Code, const char* Text) { Lines().push_back(std::to_string(Code) + ": " + Text); }
    SndErrorHook Saved = nullptr;
};

// A microsecond clock that only the test moves.
class FSndClock
{
public:
    FSndClock() { Now() = 1000000; Saved = SndTestSetClock([] { return Now(); }); }
    ~FSndClock() { SndTestSetClock(Saved); }
    FSndClock(const FSndClock&) = delete;
    FSndClock& operator=(const FSndClock&) = delete;

    static int64_t& Now() { static int64_t T = 0; return T; }
    void Advance(double Seconds) { Now() += (int64_t)(Seconds * 1e6); }

private:
    SndClockHook Saved = nullptr;
};

struct FSndDiscPanic : std::runtime_error
{
    explicit FSndDiscPanic(const char* Text) : std::runtime_error(Text) {}
};

// A disc of its own under the temporary directory; reads complete when the
// test pumps them (Manual) or on the disc's worker.
class FSndDisc
{
public:
    explicit FSndDisc(bool bManual = true)
    {
        static int Counter = 0;
        Root = std::filesystem::temp_directory_path()
            / ("sndtest-" + std::to_string(getpid()) + "-" + std::to_string(Counter++));
        std::filesystem::create_directories(Root);
        SavedHook = DVDTestSetPanicHook([](const char* Text) { throw FSndDiscPanic(Text); });
        DVDTestSetManualCompletion(bManual ? 1 : 0);
        Refresh();
    }
    ~FSndDisc()
    {
        DVDTestPump(1000);
        DVDTestSetManualCompletion(0);
        DVDTestSetPanicHook(SavedHook);
        DVDTestSetRoot(nullptr);
        DVDTestRefuseAsync(0);
        DVDTestFailReads(0);
        std::filesystem::remove_all(Root);
    }
    FSndDisc(const FSndDisc&) = delete;
    FSndDisc& operator=(const FSndDisc&) = delete;

    static std::string Pattern(size_t Size)
    {
        std::string Bytes(Size, '\0');
        for (size_t I = 0; I < Size; I++)
            Bytes[I] = (char)(I * 7 + 1);
        return Bytes;
    }
    // Writes a file and indexes the disc again, as a new disc would be.
    void Write(const std::string& Relative, const std::string& Bytes)
    {
        const std::filesystem::path Path = Root / Relative;
        std::filesystem::create_directories(Path.parent_path());
        std::ofstream(Path, std::ios::binary).write(Bytes.data(), (std::streamsize)Bytes.size());
        Refresh();
    }
    void Refresh()
    {
        DVDTestSetRoot(Root.c_str());
        DVDInit();
        DVDTestTakeReads();
    }

    std::filesystem::path Root;

private:
    DVDPanicHook SavedHook = nullptr;
};
