/*=============================================================================
    DemoCheck.h: a played-back demo against its recording, to its end and
    after it, on the windows the playback's log gives (the watch's
    "Played level" and "Demo ...: plays from" lines, the sound file's start
    on the clock), so that a load that takes longer on a busy machine moves
    the windows with it, not the checks off them.
=============================================================================*/
#pragma once

#include "RunOutput.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace RunOutput
{
    // One level of a run as the watch tells it: from its first frame shown
    // to its last, on the clock, and the level's own time at its last frame
    // (and at the first, for a demo's recorded game).
    struct FLevelSpan
    {
        std::string Level;
        uint64_t FirstFrame = 0, LastFrame = 0;
        double FirstAt = 0.0, LastAt = 0.0;
        double FirstOwn = 0.0, LastOwn = 0.0;
    };

    // A playback's course: the demo's level from the frame its recorded game
    // began to the last frame it showed, then the level the client was left
    // in, to the run's end; and where the sound file starts on the clock.
    struct FDemoCourse
    {
        FLevelSpan Played, After;
        double SoundStart = -1.0;
        // The first viewport's rectangle (the whole frame when the log names none).
        uint32_t ViewX = 0, ViewY = 0, ViewWidth = 0, ViewHeight = 0;
    };
    // The course the log tells; Faults says what it lacks.
    FDemoCourse ReadDemoCourse(const std::string& Log, std::vector<std::string>& Faults);
    // A run's last level and the sound file's start (the recording's).
    bool ReadLastLevel(const std::string& Log, FLevelSpan& Span, double& SoundStart);

    // What the demo's frames and the client's after the end must be. Each
    // played frame shows the level through the recorded view: thousands of
    // colours in the viewport, next to nothing black. The level the client
    // is left in after the end holds nothing to draw (the entry): its frames
    // after the first few (the loading screen's last, the precaching one)
    // are one picture, black in most of the viewport but for the HUD, and
    // they come at the client's rate.
    constexpr size_t DemoFrameColours = 1000;
    constexpr double DemoFrameBlack = 0.05, AfterFrameBlack = 0.75, AfterSameShare = 0.001;
    constexpr uint64_t AfterFirstFrames = 3, AfterLeastFrames = 20;
    constexpr double AfterRateShare = 0.1;
    // The sound: from half a second into each level (its ambience up) like
    // the recording's second there, to the demo's last frame; from a
    // quarter second after it (the mixer's last block) to the file's end,
    // every block silent.
    constexpr double DemoSoundSettles = 0.5, AfterSoundFades = 0.25, AfterSoundBlock = 0.25;
    // The demo plays its level for as long as the recording played it: the
    // playback's span of the level, from the recorded game's first frame to
    // its last, on the clock and in the level's own time (the recorded
    // delta times played), each against the recording's level's own time
    // to its last frame. The playback takes in the first records (two or
    // three of the recorder's 20 a second) before its level shows; the rest
    // play at the pace their delta times give, so a playback a tenth too
    // fast or too slow is off by 0.2 s and more. Within DemoPaceSeconds:
    // the records taken before the level and one more (two plain runs:
    // 0.117 s short on the clock, 0.118 s in the level's own time).
    constexpr double DemoPaceSeconds = 0.2;

    struct FDemoCheck
    {
        FDemoCourse Course;
        size_t PlayedFrames = 0, AfterFrames = 0;
        double AfterRate = 0.0;
        double LoudestAfter = 0.0;                  // the loudest block's RMS after the end
        // The level's span in the playback, on the clock and in its own
        // time, and the recording's level's own time.
        double PlayedSeconds = 0.0, PlayedOwnSeconds = 0.0, RecordedSeconds = 0.0;
        FLikeRecording Like;
        std::vector<std::string> Faults;
    };
    // Frame reads frame N of the playback's folder (false when it cannot);
    // Rate is the client's frames a second on the virtual clock.
    FDemoCheck CheckDemoPlayback(const std::string& PlaybackLog, const std::function<bool(uint64_t, FPicture&)>& Frame,
                                 const FSound& Played, const std::string& RecordLog, const FSound& Recorded,
                                 double ToneHz, double Rate);
    // The run check's mode: ashgrove-run-check --demo <playback log> <frame
    // folder> <played sound> <recording's log> <recorded sound> <tone Hz>
    // <frames a second>; prints what it found and each fault, answers 0
    // when it holds, 1 on a fault, 2 on wrong arguments.
    int DemoPlaybackMode(char** argv);
}
