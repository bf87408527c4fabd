// Fuzz target for movies: any bytes, opened from the disc as a movie, its
// buffer sized from its header, its sound track read and every frame read,
// decoded and drawn (at most 64), must never crash, overrun or hang. A
// movie too large to need less than 16 MB of buffer is refused before its
// frames are read.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "dvd/dvd_test.h"
#include "gx/gx_test.h"
#include "thp/thp_test.h"

namespace
{

std::string GMovie;

// The disc read the program installs, over the bytes of this input.
int32_t ReadMovie(DVDFileInfo*, void* Buffer, int32_t Length, int32_t Offset)
{
    if (Offset < 0 || Length < 0 || (size_t)Offset > GMovie.size())
        return -1;
    const size_t N = std::min((size_t)Length, GMovie.size() - (size_t)Offset);
    memcpy(Buffer, GMovie.data() + Offset, N);
    return (int32_t)N;
}

std::filesystem::path GRoot;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    const std::vector<uint8_t> Grey(8 * 8 * 3, 128), Ramp = [] {
        std::vector<uint8_t> R(16 * 8 * 3);
        for (size_t i = 0; i < R.size(); i++)
            R[i] = (uint8_t)i;
        return R;
    }();
    THPTestTrack Tone;
    Tone.Channels = 1;
    Tone.Rate = 16000;
    for (int i = 0; i < 64; i++)
        Tone.Samples.push_back((int16_t)(i % 8 < 4 ? 4000 : -4000));
    for (const std::vector<uint8_t>& Movie : { THPTestMakeMovie(8, 8, { Grey, Grey }, 50), THPTestMakeMovie(16, 8, { Ramp }, 90),
                                               THPTestMakeMovie(8, 8, { Grey }, 50, Tone) })
        Seeds.emplace_back(Movie.begin(), Movie.end());
    // A frame whose first marker is a progressive frame's, between good ones:
    // the decoder must come back for the frames after it.
    std::vector<uint8_t> BadMarker = THPTestMakeMovie(8, 8, { Grey, Grey, Grey }, 50);
    const size_t Entry = 64 + 8;
    const uint32_t Second = (uint32_t)BadMarker[Entry] << 24 | BadMarker[Entry + 1] << 16 | BadMarker[Entry + 2] << 8 |
                            BadMarker[Entry + 3];
    BadMarker[Second + 3] = 0xC2;
    Seeds.emplace_back(BadMarker.begin(), BadMarker.end());
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    FuzzWriteSeedsIfAsked();
    GRoot = FuzzScratchFolder("moviefuzz");
    THPPlayerSetReadHook(ReadMovie);
    THPPlayerInit(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    GMovie.assign((const char*)Data, Size);
    std::ofstream(GRoot / "movie.thp", std::ios::binary).write(GMovie.data(), (std::streamsize)GMovie.size());
    DVDTestSetRoot(GRoot.c_str());
    DVDInit();
    GXTestReset();
    if (!THPPlayerOpen("movie.thp", 0))
        return 0;
    const uint32_t Need = THPPlayerCalcNeedMemory();
    if (Need && Need <= (16u << 20))
    {
        std::vector<uint8_t> Buffer(Need);
        THPPlayerSetBuffer(Buffer.data());
        if (THPPlayerPrepare(0, 0, 0) && THPPlayerPlay())
            for (int Frame = 0; Frame < 64 && THPPlayerGetState() == THP_STATE_PLAY; Frame++)
            {
                THPPlayerDrawCurrentFrame(nullptr, 0, 0, 640, 480);
                THPPlayerDrawDone();
            }
        THPPlayerStop();
    }
    THPPlayerQuit();
    (void)THPTestTake();
    return 0;
}
