/*=============================================================================
    AudioPlay.cpp: plays one event of a sound project on a virtual clock and
    writes what the DSP stand-in mixed as a 32 kHz stereo WAV file.

    AudioPlay <data dir> <project> <bank set> <event id> [seconds] [out.wav]
    The project is read from <data dir>/Sound/<project>.sp7, or from
    <data dir>/Sounds/bin on a disc the content generator wrote. Without
    arguments a generated demo project is written to ./AudioPlayDemo first
    and its event 0x100 is played. Disc reads complete as the DSP frames run,
    so that a stream never starves for want of host time.
=============================================================================*/
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioInternal.h"
#include "ConsoleStartup.h"
#include "SndDataWriter.h"
#include "SndSample.h"
#include "WavFile.h"
#include "ax/ax_test.h"
#include "dvd/dvd.h"
#include "dvd/dvd_test.h"

namespace
{

// Drives the sound engine from a clock that main moves by hand, collects the mixed samples in
// memory and saves them as one WAV file. Without arguments a small bank and project are made
// first, to be loaded like those of a disc. The engine takes its memory from GMemory and its time
// from Now, so both are installed before it is started. Loading is pumped to its end; then a loop
// steps the clock by sixtieths of a second and runs the DSP frames that have come due by then.
void* Allocate(uint32_t Size) { return GMalloc->MallocAlign(Size ? Size : 1, 32, "HuralAudio", nullptr); }
void* Reallocate(void* Block, uint32_t Size) { return GMalloc->Realloc(Block, Size, "HuralAudio", nullptr); }
void Release(void* Block) { GMalloc->Free(Block); }
SND_SMemInterface GMemory = { Allocate, Reallocate, Release, Allocate, Reallocate, Release };

// The virtual clock every timer of the engine reads.
int64_t GMicroseconds = 0;
int64_t Now() { return GMicroseconds; }

const uint32_t DSP_RATE = 32000;
// Samples per channel in one DSP frame: 96 at 32000 a second last 3 ms, and a stereo frame fills
// 192 values.
const uint32_t FRAME_SAMPLES = 96;

void WriteFile(const std::filesystem::path& Path, const std::string& Bytes)
{
    // An output stream does not make folders, so the path's parents are made first.
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), (std::streamsize)Bytes.size());
}

// Two seconds of a falling tone, and a play event for it.
void WriteDemo(const std::filesystem::path& Root)
{
    const uint32_t Frames = 2 * DSP_RATE;
    std::string Pcm(Frames * 2, '\0');
    for (uint32_t I = 0; I < Frames; I++)
    {
        const double T = (double)I / DSP_RATE;
        // The phase is (660 - 200 T) T turns, so the pitch at T is its slope, 660 - 400 T: 660 Hz
        // at the start, 260 Hz after one second. The last factor takes the loudness from 9000 to
        // nothing at two seconds.
        const int16_t V = (int16_t)(9000.0 * std::sin(2.0 * 3.14159265358979 * (660.0 - 200.0 * T) * T) * (1.0 - T / 2.0));
        // Low byte first, whatever the byte order of the host.
        Pcm[2 * I] = (char)(uint8_t)V;
        Pcm[2 * I + 1] = (char)(uint8_t)((uint16_t)V >> 8);
    }
    SndData::FBank Bank;
    SndData::FResource Tone(0x200, SND_RES_SAMPLE);
    // Pairs of a byte offset in the resource and the value put there. Offsets are divided by 4 to
    // index Words, so 80 sets Words[20] to 32000.
    const std::pair<uint32_t, uint32_t> Fields[] = { { 44, 1 }, { 60, Frames }, { 64, Frames * 2 }, { 80, DSP_RATE }, { 84, 16 },
                                                      { 88, 1 }, { 92, 1 } };
    for (const auto& F : Fields)
        Tone.Words[F.first / 4] = F.second;
    Bank.Resources = { Tone };
    Bank.WaveForms = { { 1, Pcm } };
    SndData::FEvent Play(0x100, 1, 0, 0);
    Play.Words[16 / 4] = 0x10000;
    for (int W = 28 / 4; W < 44 / 4; W++)
        Play.Words[W] = (uint32_t)-2;
    Play.Words[52 / 4] = 1;
    Bank.Events = { Play };
    SndData::FProject Project;
    Project.Sets = { { "All", { "Demo" } } };
    WriteFile(Root / "Sound/Demo.sb7", Bank.Bytes());
    WriteFile(Root / "Sound/Demo.sp7", Project.Bytes());
}

int Usage()
{
    fprintf(stderr, "usage: AudioPlay <data dir> <project> <bank set> <event id> [seconds] [out.wav]\n"
                    "       AudioPlay            (writes and plays a demo in ./AudioPlayDemo)\n");
    return 2;
}

} // namespace

int main(int Argc, char** Argv)
{
    std::string Data = "AudioPlayDemo", Project = "Demo", Set = "All", Out = "AudioPlay.wav";
    uint32_t EventId = 0x100;
    double Seconds = 3.0;
    if (Argc == 1)
    {
        WriteDemo(Data);
        printf("AudioPlay: demo written to %s\n", Data.c_str());
    }
    else if (Argc < 5)
        return Usage();
    else
    {
        Data = Argv[1];
        Project = Argv[2];
        Set = Argv[3];
        // Base 0 lets the id be given as 0x100 or as 256.
        EventId = (uint32_t)strtoul(Argv[4], nullptr, 0);
        if (Argc > 5)
            Seconds = atof(Argv[5]);
        if (Argc > 6)
            Out = Argv[6];
        // Text that is no number reads as 0 and is refused here too.
        if (Seconds <= 0.0 || Seconds > 600.0)
            return Usage();
    }

    StartConsoleMemory();
    SND_SMemInterface::ms_poInstance = &GMemory;
    SndTestSetClock(Now);
    const std::string Root = std::filesystem::absolute(Data).string();
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    // From here on a disc read completes when DVDTestPump is called, which ties the disc to the
    // virtual clock.
    DVDTestSetManualCompletion(1);
    const char* const Master = std::filesystem::exists(Root + "/Sound/" + Project + ".sp7") ? "/Sound/" : "/Sounds/bin/";
    AXTestReset();
    if (SND_fn_eInitSound(nullptr) != 1)
    {
        fprintf(stderr, "AudioPlay: the sound engine did not start\n");
        return 1;
    }
    SND_fn_bInitStreamAsyncSnd(1);
    SND_fn_vSetMasterDirectory(Master);
    // Stays 1 until the WAV is written, so a project, bank set or event that fails goes through
    // the shutdown below and still ends in an error code.
    int Status = 1;
    if (!SND_fn_bInitDataLoadSnd(Project.c_str()))
        fprintf(stderr, "AudioPlay: project %s not loaded from %s%s\n", Project.c_str(), Root.c_str(), Master);
    else if (!SND_fn_hLoadBankSetASync(Set.c_str(), SND_E_ASYNC_LOAD_IMMEDIATE))
        fprintf(stderr, "AudioPlay: no bank set %s\n", Set.c_str());
    else
    {
        // The step limit ends the wait even if a load does not complete.
        for (int Step = 0; Step < 1000000 && SND_fn_bIsAsyncLoading(); Step++)
        {
            SND_fn_vSynchroASyncLoad(0.0f);
            DVDTestPump(INT32_MAX);
        }
        const SNDObjectHandle Event = SND_fn_hGetSoundEventHandleFromEditorId(EventId);
        const int32_t Request = Event ? SND_fn_lSendSoundRequest((void*)-1, nullptr, Event, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f,
                                                                 SND_E_FADE_LINEAR)
                                      : -1;
        if (Request == -1)
            fprintf(stderr, "AudioPlay: event 0x%x did not play\n", EventId);
        else
        {
            // 60 frames a second; the DSP runs its 3 ms frames in between.
            std::vector<int16_t> Mix;
            // For 3 seconds: 3 * 32000 / 96 = 1000 DSP frames.
            const uint64_t DspFrames = (uint64_t)(Seconds * DSP_RATE / FRAME_SAMPLES);
            uint64_t Done = 0;
            for (uint64_t Frame = 1; Done < DspFrames; Frame++)
            {
                // Worked out from the frame number, so that rounding does not add up: 16666,
                // 33333, 50000.
                GMicroseconds = (int64_t)(Frame * 1000000 / 60);
                SND_fn_vSynchroSound();
                // The DSP frames due by now, rounded down: 5, 11, 16 and so on, hence 5 or 6 a
                // step. The minimum keeps the last step from running past the length asked for.
                const uint64_t Due = std::min<uint64_t>(DspFrames, Frame * DSP_RATE / FRAME_SAMPLES / 60);
                for (; Done < Due; Done++)
                {
                    // One DSP frame at a time: the mixer uses up stream data, the stream buffer is
                    // then refilled, and the pump completes the reads this asked for before the
                    // next frame needs them.
                    AXTestRunFrames(1);
                    fn_v_updateStreamBuffer();
                    DVDTestPump(INT32_MAX);
                    int16_t Samples[FRAME_SAMPLES * 2];
                    AXTestGetOutput(Samples, 1);
                    Mix.insert(Mix.end(), Samples, Samples + FRAME_SAMPLES * 2);
                }
            }
            Status = SndWav::Write(Out, Mix, DSP_RATE) ? 0 : 1;
            printf("AudioPlay: %.2f s of event 0x%x written to %s\n", Mix.size() / 2.0 / DSP_RATE, EventId, Out.c_str());
        }
    }
    SND_fn_vDesInitSound();
    SND_fn_vDesInitStreamAsyncSnd();
    DVDTestSetManualCompletion(0);
    SndTestSetClock(nullptr);
    return Status;
}
