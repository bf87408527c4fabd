/*=============================================================================
    RunOutputCheck.cpp: the run command's check of what a client run wrote.

        ashgrove-run-check <frame folder> <sound file> <from> <to> [<tone Hz>
                           [<client log> <step Hz>]] [--hud <client log>]
                           [-seen <client log> <folder of frame folders>]
                           [burst <from> <to>]...
        ashgrove-run-check --menu <log file> <frame folder> [<page>...]
        ashgrove-run-check --hud-texts <frame folder> <log file> <element>...
        ashgrove-run-check --shown <log file> <frame folder> <frame folder without> <what>...
        ashgrove-run-check --shown-each <log file> <frame folder> <folder of frame folders> <what>...
        ashgrove-run-check --viewports <log file> <frame folder> <from frame> <to frame>
        ashgrove-run-check --like <recorded sound> <from> <to> <played sound> <from> <to> <tone Hz>
        ashgrove-run-check --demo <playback log> <frame folder> <played sound> <recording's log>
                           <recorded sound> <tone Hz> <frames a second>
        ashgrove-run-check --movie <log file> <frame folder> [<sound file> <tone Hz>]
        ashgrove-run-check --crash-pages <log file> <frame folder>
        ashgrove-run-check --portal <log file> <frame folder> <steps> <share> <mean steps>
        ashgrove-run-check --tone-rise <sound file> <tone Hz> <from> <to> <from> <to> <from> <to> <min> <max>
        ashgrove-run-check --checks <checks file> <map>
        ashgrove-run-check --each <log file> <pattern>

    Judges the frames (RunOutput::CheckFrames) and the mix from <from> to
    <to> seconds, where the level's ambience plays, and with <tone Hz> a
    sound of that pitch an actor plays (RunOutput::CheckSound); with the
    client's log, the footsteps it names, each a sound of <step Hz> at its
    time (RunOutput::CheckSteps); with --hud, the texts of the start map's
    HUD where the client's log places them in the last frame
    (RunOutput::CheckHudTexts); with -seen, the rectangles the client's log
    says its last frame showed each kind of thing in, each against the last
    frame of a run like it without that actor drawn, in the folder's
    subfolder named after the actor (RunOutput::CheckSeen); each burst
    names a window where a short sound (a shot) must stand above the
    level's background (RunOutput::CheckBurst); prints what it
    found; or, with --menu, the menu pages the run's log told of on its
    frames, each named page among them (RunOutput::CheckMenuPages); or,
    with --hud-texts, the HUD texts the log places in the last frame, each
    named element among them (RunOutput::CheckHudTexts); or,
    with --shown, the show pieces the log names in its run's last frame,
    each against the last frame of a run without them, and each named kind
    among them, at least one (RunOutput::CheckShown); --shown-each, the
    first piece of each named kind against the last frame of a run without
    that piece alone, in the folder's subfolder named after its actor
    (RunOutput::CheckShownAlone). Prints
    with --viewports, the split screen's viewports the log tells of, each
    showing a room on a frame from <from frame> to before <to frame>
    (RunOutput::CheckViewports); or, with --like, each half second of a
    playback's sound against the recording's, the tone of <tone Hz> and the
    whole mix (RunOutput::CheckLikeRecording); or, with --demo, a
    played-back demo's frames and sound to its end and the client's after
    it, on the windows its log gives (RunOutput::CheckDemoPlayback); or,
    with --movie, the
    start-up movies the log tells of, on their frames and, given the sound,
    the first one's tone in it (RunOutput::CheckMovies); with
    --crash-pages, the crash monitor's pages the log tells of, read back out
    of their frames against the ROM font (RunOutput::CheckCrashPages); or,
    with --portal, each portal the log says the last frame drew, pixel by
    pixel against what its view shows where the portal's rays meet it: at
    most <share> of its pixels more than <steps> off, and <mean steps> off
    on average (RunOutput::CheckPortal); or, with
    --tone-rise, how much the tone's level rose from the first window to
    the second over its level in the third (a ramp against the level it
    comes to), within <min> and <max>, every window inside the file and
    the third above silence. Prints
    what it found, one line each, and every fault; exits with 1 on a fault,
    2 on wrong arguments, else 0. With --viewports a <from frame> below 0
    counts back from <to frame>.

    With --checks, every check of a map's .checks file on the logs in the
    folder $LOGS (RunOutput::CollectChecks): one verdict line each,
    "run: <Map>.<Check>: ok ..." or "... FAILED ..."; all of them are
    judged, and it exits with 1 when any failed. With --each, the first
    capture of each line of the log the pattern matches, once each, one a
    line (the driver's runs of one actor each); with a second capture, only
    the first line of each of its values counts (one actor of each kind).
=============================================================================*/
#include "RunOutput.h"
#include "RunChecks.h"
#include "CrashPages.h"
#include "PortalCheck.h"
#include "DemoCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex.h>
#include <set>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
    bool ReadNumber(const char* Text, double& Value)
    {
        char* End = nullptr;
        Value = std::strtod(Text, &End);
        return End != Text && !*End && Value >= 0.0;
    }

    // "font <file> <min correlation> <max misjudged>" at argv[At], if there:
    // At moves past it. False (with a message) when it is there but wrong.
    bool ReadFontWords(int argc, char** argv, int& At, std::unique_ptr<RunOutput::FGlyphJudge>& Judge)
    {
        if (At >= argc || std::strcmp(argv[At], "font") != 0)
            return true;
        Judge = std::make_unique<RunOutput::FGlyphJudge>();
        std::string Fault;
        if (!RunOutput::ReadGlyphJudge(std::vector<std::string>(argv + At, argv + argc), 0, *Judge, Fault))
        {
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
            return false;
        }
        At += 4;
        return true;
    }

    int CheckMenu(int argc, char** argv)
    {
        std::ifstream File(argv[2], std::ios::binary);
        if (!File)
        {
            std::fprintf(stderr, "check: cannot read the log %s\n", argv[2]);
            return 1;
        }
        int At = 4;
        std::unique_ptr<RunOutput::FGlyphJudge> Judge;
        if (!ReadFontWords(argc, argv, At, Judge))
            return 2;
        const std::string Log((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
        const RunOutput::FMenuPages Pages =
            RunOutput::CheckMenuPages(Log, argv[3], std::vector<std::string>(argv + At, argv + argc), Judge.get());
        std::string Names;
        for (const std::string& Page : Pages.Pages)
            Names += " " + Page;
        std::printf("check: the menus showed%s; %zu texts drawn on them, %zu changed in place and on the frame\n",
                    Names.c_str(), Pages.Texts, Pages.Changes);
        if (Judge)
            std::printf("check: %zu of their strings hold the font's glyphs, %zu too small to judge\n", Pages.GlyphsJudged,
                        Pages.TooSmall);
        for (const std::string& Fault : Pages.Faults)
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
        return Pages.Faults.empty() ? 0 : 1;
    }

    int CheckHud(int argc, char** argv)
    {
        int At = 4;
        std::unique_ptr<RunOutput::FGlyphJudge> Judge;
        if (!ReadFontWords(argc, argv, At, Judge))
            return 2;
        if (At >= argc)
        {
            std::fprintf(stderr, "check: --hud-texts names no element\n");
            return 2;
        }
        const RunOutput::FHudTextsSeen Texts =
            RunOutput::CheckHudTexts(argv[2], argv[3], std::vector<std::string>(argv + At, argv + argc), Judge.get());
        std::printf("check: %zu HUD texts placed in the last frame by %s\n", Texts.Count, argv[3]);
        if (Judge)
            std::printf("check: %zu of them hold the font's glyphs, their rows at most %.2f pixels from their rectangles'\n",
                        Texts.GlyphsJudged, Texts.FarthestRows);
        for (const std::string& Fault : Texts.Faults)
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
        return Texts.Faults.empty() ? 0 : 1;
    }

    // The last frames of the runs of Folder's subfolders, each named after
    // the actor it left undrawn, read once each.
    class FFramesWithout
    {
    public:
        explicit FFramesWithout(std::filesystem::path InFolder) : Folder(std::move(InFolder)) {}
        const RunOutput::FPicture* operator()(const std::string& Actor)
        {
            auto It = Pictures.find(Actor);
            if (It == Pictures.end())
            {
                RunOutput::FPicture Picture;
                std::string Name;
                if (!RunOutput::ReadLastFrame(Folder / Actor, Picture, Name))
                    Picture = RunOutput::FPicture();
                It = Pictures.emplace(Actor, std::move(Picture)).first;
            }
            return It->second.Rgb.empty() ? nullptr : &It->second;
        }

    private:
        std::filesystem::path Folder;
        std::map<std::string, RunOutput::FPicture> Pictures;
    };

    // --shown: against one frame without every piece; --shown-each: each
    // piece against its own run's frame without it alone.
    int CheckShownPieces(int argc, char** argv, bool bEach)
    {
        std::ifstream File(argv[2], std::ios::binary);
        const std::string Log((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
        RunOutput::FPicture Last, Without;
        std::string LastName, WithoutName;
        RunOutput::FSeenCheck Shown;
        FFramesWithout Each(argv[4]);
        const std::vector<std::string> Kinds(argv + 5, argv + argc);
        if (!File)
            Shown.Faults.push_back(std::string("cannot read the log ") + argv[2]);
        else if (!RunOutput::ReadLastFrame(argv[3], Last, LastName))
            Shown.Faults.push_back(std::string("no readable last frame in ") + argv[3]);
        else if (bEach)
            Shown = RunOutput::CheckShownAlone(Log, Last, [&Each](const std::string& Actor) { return Each(Actor); }, Kinds);
        else if (!RunOutput::ReadLastFrame(argv[4], Without, WithoutName))
            Shown.Faults.push_back(std::string("no readable last frame in ") + argv[4]);
        else
            Shown = RunOutput::CheckShown(Log, Last, Without, Kinds);
        for (const RunOutput::FSeen& S : Shown.Seen)
            std::printf("check: %s %s shown at (%u, %u)-(%u, %u), %.0f%% of it unlike the frame without it\n",
                        S.Kind.c_str(), S.Actor.c_str(), S.X0, S.Y0, S.X1, S.Y1, S.Changed * 100.0);
        for (const std::string& Fault : Shown.Faults)
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
        return Shown.Faults.empty() ? 0 : 1;
    }

    int CheckSplit(char** argv)
    {
        std::ifstream File(argv[2], std::ios::binary);
        double From = 0.0, To = 0.0;
        const bool bBack = argv[4][0] == '-';
        if (!File || !ReadNumber(argv[4] + bBack, From) || !ReadNumber(argv[5], To) || (bBack && From > To))
        {
            std::fprintf(stderr, "check: cannot read the log %s or the frame numbers %s %s\n", argv[2], argv[4], argv[5]);
            return 1;
        }
        if (bBack)
            From = To - From;
        const std::string Log((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
        const RunOutput::FViewportCheck Split = RunOutput::CheckViewports(Log, argv[3], (uint64_t)From, (uint64_t)To);
        for (const RunOutput::FViewport& V : Split.Viewports)
            std::printf("check: %s: viewport %d, %u x %u at (%u, %u): %zu pixels lit, %zu colours\n", Split.Frame.c_str(),
                        V.Index, V.W, V.H, V.X, V.Y, V.Lit, V.Colours);
        for (const std::string& Fault : Split.Faults)
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
        return Split.Faults.empty() ? 0 : 1;
    }

    // The WAV file read, or why not on the error output.
    bool ReadSoundOrSay(const char* Path, RunOutput::FSound& Sound)
    {
        std::string Fault;
        if (RunOutput::ReadWav(Path, Sound, Fault))
            return true;
        std::fprintf(stderr, "check: %s: %s\n", Path, Fault.c_str());
        return false;
    }

    int CheckToneRise(char** argv)
    {
        double Numbers[9] = {};
        for (int i = 0; i < 9; i++)
            if (!ReadNumber(argv[3 + i], Numbers[i]))
            {
                std::fprintf(stderr, "check: %s is not a number of hertz, seconds or a share\n", argv[3 + i]);
                return 2;
            }
        RunOutput::FSound Sound;
        if (!ReadSoundOrSay(argv[2], Sound))
            return 1;
        const double Seconds = Sound.Rate && Sound.Channels ? (double)Sound.Samples.size() / Sound.Channels / Sound.Rate : 0.0;
        const double Hz = Numbers[0];
        double Levels[3] = {};
        for (int w = 0; w < 3; w++)
        {
            const double From = Numbers[1 + 2 * w], To = Numbers[2 + 2 * w];
            if (!(From < To) || From < 0.0 || To > Seconds)
            {
                std::fprintf(stderr, "check: the window from %.3f s to %.3f s is not inside %s's %.3f s\n", From, To,
                             argv[2], Seconds);
                return 1;
            }
            Levels[w] = RunOutput::ToneRms(Sound, From, To, Hz);
            std::printf("check: the tone of %.0f Hz from %.3f s to %.3f s has an RMS of %.1f\n", Hz, From, To, Levels[w]);
        }
        if (Levels[2] <= RunOutput::SilenceRms)
        {
            std::fprintf(stderr, "check: the tone of %.0f Hz from %.3f s to %.3f s is no louder than silence\n", Hz,
                         Numbers[5], Numbers[6]);
            return 1;
        }
        const double Rise = (Levels[1] - Levels[0]) / Levels[2];
        std::printf("check: it rose by %.3f of its last level\n", Rise);
        if (Rise < Numbers[7] || Rise > Numbers[8])
        {
            std::fprintf(stderr, "check: the rise %.3f is not from %.3f to %.3f\n", Rise, Numbers[7], Numbers[8]);
            return 1;
        }
        return 0;
    }
    int CheckPlayedSound(char** argv)
    {
        double Numbers[5] = {};
        const int At[5] = { 3, 4, 6, 7, 8 };
        for (int i = 0; i < 5; i++)
            if (!ReadNumber(argv[At[i]], Numbers[i]))
            {
                std::fprintf(stderr, "check: %s is not a number of seconds or hertz\n", argv[At[i]]);
                return 2;
            }
        RunOutput::FSound Recorded, Played;
        std::string Fault;
        RunOutput::FLikeRecording Like;
        if (!RunOutput::ReadWav(argv[2], Recorded, Fault))
            Like.Faults.push_back(std::string(argv[2]) + ": " + Fault);
        else if (!RunOutput::ReadWav(argv[5], Played, Fault))
            Like.Faults.push_back(std::string(argv[5]) + ": " + Fault);
        else
            Like = RunOutput::CheckLikeRecording(Recorded, Numbers[0], Numbers[1], Played, Numbers[2], Numbers[3],
                                                 Numbers[4]);
        std::printf("check: %s from %.2f s to %.2f s: RMS %.1f, its tone of %.0f Hz %.1f\n", argv[2], Numbers[0],
                    Numbers[1], Like.Recorded.Rms, Numbers[4], Like.Recorded.ToneRms);
        for (const RunOutput::FSecondHeard& S : Like.Played)
            std::printf("check: %s from %.2f s: RMS %.1f, its tone %.1f\n", argv[5], S.At, S.Rms, S.ToneRms);
        for (const std::string& Each : Like.Faults)
            std::fprintf(stderr, "check: %s\n", Each.c_str());
        return Like.Faults.empty() ? 0 : 1;
    }
    // --colours <picture> <place> <tolerance> [lit|lit=<light>] <colour> [<colour>] and
    // --blend <picture> <ground> <place> <mode> <tolerance> <colour> [<colour>].
    int CheckPlaceColours(int argc, char** argv, bool bBlend)
    {
        const int At = bBlend ? 6 : 4;      // the tolerance's word
        RunOutput::FPicture Picture, Ground;
        RunOutput::FPlace Place;
        RunOutput::FBlendMode Mode;
        std::vector<RunOutput::FColour> Colours;
        std::string Name, GroundName, Fault;
        double Tolerance = 0.0;
        if (!ReadNumber(argv[At], Tolerance) || Tolerance > 255.0)
            Fault = std::string("the tolerance \"") + argv[At] + "\" is not a number of steps from 0 to 255";
        else if (bBlend && !RunOutput::ReadBlendMode(argv[5], Mode))
            Fault = std::string("the blend \"") + argv[5] + "\" is none of add, modulate2x, alpha=<0 to 1>";
        // "lit": the light that fits the place best; "lit=<light>": the content's.
        const bool bLit = !bBlend && At + 1 < argc && std::strncmp(argv[At + 1], "lit", 3) == 0 &&
                          (!argv[At + 1][3] || argv[At + 1][3] == '=');
        double Light = 0.0;
        if (bLit && argv[At + 1][3] && (!ReadNumber(argv[At + 1] + 4, Light) || !(Light > 0.0) || Light > RunOutput::LitMost))
            Fault = std::string("the light \"") + argv[At + 1] + "\" is not lit=<a light above 0, at most 2>";
        for (int i = At + 1 + bLit; Fault.empty() && i < argc; i++)
            if (!RunOutput::ReadColour(argv[i], Colours.emplace_back()))
                Fault = std::string("the colour \"") + argv[i] + "\" is not R,G,B from 0 to 255";
        if (!Fault.empty())
        {
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
            return 2;
        }
        RunOutput::FColoursCheck Check;
        if (!RunOutput::ReadPicture(argv[2], Picture, Name))
            Check.Faults.push_back(std::string("no readable frame in ") + argv[2]);
        else if (bBlend && !RunOutput::ReadPicture(argv[3], Ground, GroundName))
            Check.Faults.push_back(std::string("no readable frame of the ground in ") + argv[3]);
        else if (!RunOutput::ReadPlace(argv[bBlend ? 4 : 3], Place, Fault))
            Check.Faults.push_back(Fault);
        else
            Check = RunOutput::CheckColours(Picture, bBlend ? &Ground : nullptr, Place, Mode, Tolerance, Colours, bLit,
                                            Light);
        if (Check.Pixels)
            std::printf("check: %s: %s (%d, %d)-(%d, %d), %zu pixels, the farthest %.0f steps from the content's colours%s\n",
                        Name.c_str(), Place.Name.c_str(), Place.Box[0], Place.Box[1], Place.Box[2], Place.Box[3],
                        Check.Pixels, Check.Farthest,
                        bLit ? (std::string(Light > 0.0 ? " under the light " : " under the light found, ") +
                                std::to_string(Check.Light).substr(0, 5)).c_str() : "");
        for (const std::string& Each : Check.Faults)
            std::fprintf(stderr, "check: %s\n", Each.c_str());
        return Check.Faults.empty() ? 0 : 1;
    }

    // --level <sound> <from> <to> <band> <dB> <tolerance dB> and
    // --pulses <sound> <from> <to> <band> <interval s> <interval tolerance s> <dB> <tolerance dB>.
    int CheckSoundLevels(int argc, char** argv, bool bPulses)
    {
        const auto Signed = [](const char* Text, double& Value) {
            char* End = nullptr;
            Value = std::strtod(Text, &End);
            return End != Text && !*End && std::isfinite(Value);
        };
        double From = 0.0, To = 0.0, Figures[4] = {};
        RunOutput::FBand Band;
        bool bOk = ReadNumber(argv[3], From) && ReadNumber(argv[4], To) && RunOutput::ReadBand(argv[5], Band);
        for (int i = 6; bOk && i < argc; i++)
            bOk = Signed(argv[i], Figures[i - 6]) && (i + 1 < argc || Figures[i - 6] >= 0.0);
        if (!bOk)
        {
            std::fprintf(stderr, "check: %s: the times, the band (all or <Hz>, :left or :right), the figures or the "
                                 "tolerance are not numbers of their kind\n", argv[1]);
            return 2;
        }
        RunOutput::FSound Sound;
        if (!ReadSoundOrSay(argv[2], Sound))
            return 1;
        std::vector<std::string> Faults;
        if (bPulses)
        {
            const RunOutput::FPulseCheck Pulses =
                RunOutput::CheckPulses(Sound, From, To, Band, Figures[0], Figures[1], Figures[2], Figures[3]);
            for (const RunOutput::FPulse& P : Pulses.Pulses)
                std::printf("check: %s: a pulse at %.3f s, %.2f dB\n", argv[2], P.At, P.Decibels);
            Faults = Pulses.Faults;
        }
        else
        {
            const RunOutput::FLevelCheck Level = RunOutput::CheckLevel(Sound, From, To, Band, Figures[0], Figures[1]);
            if (Level.Faults.empty())
                std::printf("check: %s from %.3f s to %.3f s: %s at %.2f dB (RMS %.1f)\n", argv[2], From, To, argv[5],
                            Level.Decibels, Level.Rms);
            Faults = Level.Faults;
        }
        for (const std::string& Each : Faults)
            std::fprintf(stderr, "check: %s: %s\n", argv[2], Each.c_str());
        return Faults.empty() ? 0 : 1;
    }

    // argv[4] and argv[5], the sound and its tone, when there; then
    // "picture <ground> <block> <frames> <tolerance>", the content's
    // picture of the first movie, when there.
    int CheckStartMovies(int argc, char** argv)
    {
        std::ifstream File(argv[2], std::ios::binary);
        double ToneHz = 0.0, Frames = 0.0;
        RunOutput::FMoviePicture Content;
        const bool bPicture = argc >= 9 && std::strcmp(argv[argc - 5], "picture") == 0;
        const int Words = bPicture ? argc - 5 : argc;
        const bool bSound = Words == 6;
        if (!File || (bSound && !ReadNumber(argv[5], ToneHz)) || (Words != 4 && Words != 6) ||
            (bPicture && (!RunOutput::ReadColour(argv[argc - 4], Content.Ground) ||
                          !RunOutput::ReadColour(argv[argc - 3], Content.Block) || !ReadNumber(argv[argc - 2], Frames) ||
                          Frames < 1.0 || !ReadNumber(argv[argc - 1], Content.Tolerance))))
        {
            std::fprintf(stderr, "check: cannot read the log %s, the pitch or the movie's picture\n", argv[2]);
            return bPicture || Words == 6 ? 2 : 1;
        }
        Content.Frames = (int)Frames;
        const std::string Log((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
        const RunOutput::FMovieCheck Movies =
            RunOutput::CheckMovies(Log, argv[3], bSound ? argv[4] : "", ToneHz, bPicture ? &Content : nullptr);
        std::string Names;
        for (const std::string& Movie : Movies.Movies)
            Names += " " + Movie;
        std::printf("check: the movies%s showed %zu frames in %s\n", Names.c_str(), Movies.Frames, argv[3]);
        if (bSound)
            std::printf("check: the first one's tone of %.0f Hz in %s has an RMS of %.1f\n", ToneHz, argv[4], Movies.ToneRms);
        for (const std::string& Fault : Movies.Faults)
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
        return Movies.Faults.empty() ? 0 : 1;
    }

    int CheckCrashScreens(char** argv)
    {
        std::ifstream File(argv[2], std::ios::binary);
        if (!File)
        {
            std::fprintf(stderr, "check: cannot read the log %s\n", argv[2]);
            return 1;
        }
        const std::string Log((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
        const RunOutput::FCrashPages Pages = RunOutput::CheckCrashPages(Log, argv[3]);
        for (const RunOutput::FCrashPage& Page : Pages.Pages)
            std::printf("check: the crash monitor's page %d in frame %llu: %zu lines read as told\n", Page.Page, Page.Frame,
                        Page.Lines);
        for (const std::string& Fault : Pages.Faults)
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
        return Pages.Faults.empty() ? 0 : 1;
    }
}

namespace
{
int RunCheck(int argc, char** argv);
bool ReadText(const std::string& Path, std::string& Text);

int CheckPortals(char** argv)
{
    std::string Log, Name;
    RunOutput::FPicture Last;
    double Steps = 0.0, Share = 0.0, Mean = 0.0;
    if (!ReadText(argv[2], Log) || !RunOutput::ReadLastFrame(argv[3], Last, Name) || !ReadNumber(argv[4], Steps) ||
        !ReadNumber(argv[5], Share) || !ReadNumber(argv[6], Mean))
    {
        std::fprintf(stderr, "check: cannot read the log %s, the last frame of %s or the tolerances\n", argv[2], argv[3]);
        return 1;
    }
    const std::vector<RunOutput::FPortalDrawn> Portals = RunOutput::ReadPortals(Log);
    if (Portals.empty())
    {
        std::fprintf(stderr, "check: %s names no portal its last frame drew\n", argv[2]);
        return 1;
    }
    bool bFault = false;
    for (const RunOutput::FPortalDrawn& Portal : Portals)
    {
        const RunOutput::FPortalMatch Match = RunOutput::CheckPortal(Last, Portal, (int)Steps, Share, Mean);
        std::printf("check: the portal of %s at (%d, %d)-(%d, %d) in %s: %zu pixels, %.1f%% more than %d steps off "
                    "what its view shows there, %.2f steps off on average\n",
                    Portal.Camera.c_str(), Portal.Portal.X0, Portal.Portal.Y0, Portal.Portal.X1, Portal.Portal.Y1,
                    Name.c_str(), Match.Pixels, Match.Pixels ? 100.0 * Match.Off / Match.Pixels : 0.0, (int)Steps,
                    Match.MeanSteps);
        for (const std::string& Fault : Match.Faults)
            std::fprintf(stderr, "check: %s: %s\n", Portal.Camera.c_str(), Fault.c_str());
        bFault = bFault || !Match.Faults.empty();
    }
    return bFault ? 1 : 0;
}

bool ReadText(const std::string& Path, std::string& Text)
{
    std::ifstream File(Path, std::ios::binary);
    if (!File)
        return false;
    Text.assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
    return true;
}

// A log the checks name: a path of its own, or one in $LOGS.
std::string LogPath(const std::string& Name)
{
    const char* const Logs = std::getenv("LOGS");
    return Name.empty() || Name[0] == '/' || !Logs ? Name : std::string(Logs) + "/" + Name;
}

int CheckMap(char** argv)
{
    std::string Checks;
    if (!ReadText(argv[2], Checks))
    {
        std::fprintf(stderr, "run: %s: cannot read its checks %s\n", argv[3], argv[2]);
        return 1;
    }
    RunOutput::FCheckContext Context;
    Context.ReadLog = [](const std::string& Name, std::string& Text) { return ReadText(LogPath(Name), Text); };
    Context.SectionFile = LogPath(std::string(argv[3]) + "-section.log");
    const std::string Program = argv[0];
    Context.Call = [&Program](const std::vector<std::string>& Args) {
        std::vector<std::string> Words = { Program };
        Words.insert(Words.end(), Args.begin(), Args.end());
        std::vector<char*> Argv;
        for (std::string& Word : Words)
            Argv.push_back(Word.data());
        Argv.push_back(nullptr);
        std::fflush(stdout);
        return RunCheck((int)Words.size(), Argv.data());
    };
    const std::vector<RunOutput::FCheckVerdict> Verdicts = RunOutput::CollectChecks(argv[3], Checks, Context);
    int Failed = 0;
    for (const RunOutput::FCheckVerdict& V : Verdicts)
    {
        std::fflush(stdout);
        std::fprintf(V.bOk ? stdout : stderr, "run: %s: %s %s\n", V.Name.c_str(), V.bOk ? "ok" : "FAILED",
                     V.Detail.c_str());
        Failed += !V.bOk;
    }
    std::printf("run: %s: %zu checks, %d failed\n", argv[3], Verdicts.size(), Failed);
    return Failed ? 1 : 0;
}

int EachCapture(char** argv)
{
    std::string Log;
    regex_t Pattern;
    if (!ReadText(argv[2], Log) || regcomp(&Pattern, argv[3], 0) != 0)
    {
        std::fprintf(stderr, "check: cannot read the log %s or the pattern %s\n", argv[2], argv[3]);
        return 1;
    }
    std::set<std::string> Seen, Printed;
    std::istringstream In(Log);
    regmatch_t Groups[3];
    const auto Group = [&](const std::string& Line, int i) {
        return Line.substr(Groups[i].rm_so, Groups[i].rm_eo - Groups[i].rm_so);
    };
    for (std::string Line; std::getline(In, Line);)
    {
        if (regexec(&Pattern, Line.c_str(), 3, Groups, 0) != 0 || Groups[1].rm_so < 0)
            continue;
        const std::string Key = Pattern.re_nsub >= 2 && Groups[2].rm_so >= 0 ? Group(Line, 2) : Group(Line, 1);
        if (Seen.insert(Key).second && Printed.insert(Group(Line, 1)).second)
            std::printf("%s\n", Group(Line, 1).c_str());
    }
    regfree(&Pattern);
    return 0;
}
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--checks")
        return CheckMap(argv);
    if (argc == 4 && std::string(argv[1]) == "--each")
        return EachCapture(argv);
    return RunCheck(argc, argv);
}

namespace
{
int RunCheck(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == "--menu")
        return CheckMenu(argc, argv);
    if (argc == 7 && std::string(argv[1]) == "--portal")
        return CheckPortals(argv);
    if (argc >= 5 && std::string(argv[1]) == "--hud-texts")
        return CheckHud(argc, argv);
    // A comparison naming no kind would pass on a log that shows nothing.
    if (argc >= 6 && (std::string(argv[1]) == "--shown" || std::string(argv[1]) == "--shown-each"))
        return CheckShownPieces(argc, argv, std::string(argv[1]) == "--shown-each");
    if (argc == 6 && std::string(argv[1]) == "--viewports")
        return CheckSplit(argv);
    if (argc == 9 && std::string(argv[1]) == "--like")
        return CheckPlayedSound(argv);
    if (argc == 9 && std::string(argv[1]) == "--demo")
        return RunOutput::DemoPlaybackMode(argv);
    if ((argc == 4 || argc == 6 || argc == 9 || argc == 11) && std::string(argv[1]) == "--movie")
        return CheckStartMovies(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--crash-pages")
        return CheckCrashScreens(argv);
    if (argc == 12 && std::string(argv[1]) == "--tone-rise")
        return CheckToneRise(argv);
    if (argc >= 6 && argc <= 8 && std::string(argv[1]) == "--colours")
        return CheckPlaceColours(argc, argv, false);
    if ((argc == 8 || argc == 9) && std::string(argv[1]) == "--blend")
        return CheckPlaceColours(argc, argv, true);
    if (argc == 8 && std::string(argv[1]) == "--level")
        return CheckSoundLevels(argc, argv, false);
    if (argc == 10 && std::string(argv[1]) == "--pulses")
        return CheckSoundLevels(argc, argv, true);
    // "burst <from> <to>" windows at the very end.
    std::vector<std::pair<double, double>> Bursts;
    while (argc >= 8 && std::strcmp(argv[argc - 3], "burst") == 0)
    {
        std::pair<double, double> Window;
        if (!ReadNumber(argv[argc - 2], Window.first) || !ReadNumber(argv[argc - 1], Window.second))
        {
            std::fprintf(stderr, "usage: %s ... [burst <from> <to>]...: a window of two times in seconds\n", argv[0]);
            return 2;
        }
        Bursts.insert(Bursts.begin(), Window);
        argc -= 3;
    }
    // "-seen <client log> <frame folder>" before them.
    const char* SeenLog = nullptr;
    const char* SeenReferences = nullptr;
    if (argc >= 8 && std::strcmp(argv[argc - 3], "-seen") == 0)
    {
        SeenLog = argv[argc - 2];
        SeenReferences = argv[argc - 1];
        argc -= 3;
    }
    // "--hud <client log>" before it.
    const char* HudLog = nullptr;
    if (argc >= 7 && std::string(argv[argc - 2]) == "--hud")
    {
        HudLog = argv[argc - 1];
        argc -= 2;
    }
    double Numbers[4] = { 0.0, 0.0, 0.0, 0.0 };
    bool bUsage = argc != 5 && argc != 6 && argc != 8;
    for (int i = 0; !bUsage && i + 3 < argc && i < 3; i++)
    {
        char* End = nullptr;
        Numbers[i] = std::strtod(argv[3 + i], &End);
        bUsage = End == argv[3 + i] || *End || Numbers[i] < 0.0;
    }
    if (!bUsage && argc == 8)
    {
        char* End = nullptr;
        Numbers[3] = std::strtod(argv[7], &End);
        bUsage = End == argv[7] || *End || !(Numbers[3] > 0.0);
    }
    if (bUsage)
    {
        std::fprintf(stderr,
                     "usage: %s <frame folder> <sound file> <from> <to> [<tone Hz> [<client log> <step Hz>]] "
                     "[--hud <client log>] "
                     "[-seen <client log> <folder of frame folders>] [burst <from> <to>]...\n"
                     "       %s --menu <log file> <frame folder> [<page>...]\n"
                     "       %s --hud-texts <frame folder> <log file> <element>...\n"
                     "       %s --shown <log file> <frame folder> <frame folder without> <what>...\n"
                     "       %s --shown-each <log file> <frame folder> <folder of frame folders> <what>...\n"
                     "       %s --viewports <log file> <frame folder> <from frame> <to frame>\n"
                     "       %s --like <recorded sound> <from> <to> <played sound> <from> <to> <tone Hz>\n"
                     "       %s --demo <playback log> <frame folder> <played sound> <recording's log> "
                     "<recorded sound> <tone Hz> <frames a second>\n"
                     "       %s --movie <log file> <frame folder> [<sound file> <tone Hz>] "
                     "[picture <ground> <block> <frames> <tolerance>]\n"
                     "       %s --tone-rise <sound file> <tone Hz> <from> <to> <from> <to> <from> <to> <min> <max>\n"
                     "       %s --colours <frame or folder> <place> <tolerance> [lit|lit=<light>] <colour> [<colour>]\n"
                     "       %s --blend <frame or folder> <ground frame or folder> <place> add|modulate2x|alpha=<a> "
                     "<tolerance> <colour> [<colour>]\n"
                     "       %s --level <sound file> <from> <to> <band> <dB> <tolerance dB>\n"
                     "       %s --pulses <sound file> <from> <to> <band> <interval> <interval tolerance> <dB> "
                     "<tolerance dB>\n",
                     argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0], argv[0],
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const double* const Span = Numbers;
    const RunOutput::FFrames Frames = RunOutput::CheckFrames(argv[1]);
    std::printf("check: %zu frames of %u x %u in %s; the last of %zu colours (%zu below its middle), "
                "%.0f%% of its pixels changed since the first\n",
                Frames.Count, Frames.Width, Frames.Height, argv[1], Frames.LastColours, Frames.LastViewColours,
                Frames.FirstLastChanged * 100.0);
    const RunOutput::FHeard Heard = RunOutput::CheckSound(argv[2], Span[0], Span[1], Numbers[2]);
    std::printf("check: %s holds %.2f s of sound; from %.2f s to %.2f s its RMS is %.1f (silence is below %.0f)\n",
                argv[2], Heard.Seconds, Span[0], Span[1], Heard.Rms, RunOutput::SilenceRms);
    if (Numbers[2] > 0.0)
        std::printf("check: the tone of %.0f Hz there has an RMS of %.1f\n", Numbers[2], Heard.ToneRms);
    RunOutput::FSteps Steps;
    if (argc == 8)
    {
        std::ifstream LogFile(argv[6], std::ios::binary);
        std::ostringstream Log;
        Log << LogFile.rdbuf();
        if (!LogFile)
            Steps.Faults.push_back(std::string("cannot read the client's log ") + argv[6]);
        else
        {
            Steps = RunOutput::CheckSteps(argv[2], RunOutput::StepTimes(Log.str()), Numbers[3]);
            std::printf("check: %zu of the %zu footsteps the log names are heard at %.0f Hz (the quietest's RMS %.1f, "
                        "the level's background there %.1f)\n",
                        Steps.Heard, Steps.Count, Numbers[3], Steps.QuietestRms, Steps.BackgroundRms);
        }
    }
    RunOutput::FHudTextsSeen Texts;
    if (HudLog)
    {
        Texts = RunOutput::CheckHudTexts(argv[1], HudLog,
                                         std::vector<std::string>(std::begin(RunOutput::StartMapHudTexts),
                                                                  std::end(RunOutput::StartMapHudTexts)));
        std::printf("check: %zu HUD texts placed in the last frame by %s\n", Texts.Count, HudLog);
    }
    RunOutput::FSeenCheck Seen;
    if (SeenLog)
    {
        std::ifstream In(SeenLog, std::ios::binary);
        const std::string Log((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        RunOutput::FPicture Last;
        std::string LastName;
        // The last frame of each run without an actor: the same game frame as
        // the run's own (their numbers may differ by the loading screen's).
        FFramesWithout Each(SeenReferences);
        const auto WithoutActor = [&Each](const std::string& Actor) { return Each(Actor); };
        if (!In)
            Seen.Faults.push_back(std::string(SeenLog) + " cannot be read");
        else if (!RunOutput::ReadLastFrame(argv[1], Last, LastName))
            Seen.Faults.push_back(std::string("no readable last frame in ") + argv[1]);
        else
            Seen = RunOutput::CheckSeen(Log, Last, WithoutActor);
        for (const RunOutput::FSeen& S : Seen.Seen)
            std::printf("check: %s %s seen at (%u, %u)-(%u, %u), %.0f%% of it unlike the frame without it\n",
                        S.Kind.c_str(), S.Actor.c_str(), S.X0, S.Y0, S.X1, S.Y1, S.Changed * 100.0);
    }
    std::vector<std::string> BurstFaults;
    if (!Bursts.empty())
    {
        RunOutput::FSound Sound;
        std::string Fault;
        if (!RunOutput::ReadWav(argv[2], Sound, Fault))
            BurstFaults.push_back(std::string(argv[2]) + ": " + Fault);
        else
            for (const auto& [From, To] : Bursts)
            {
                const RunOutput::FBurst Burst = RunOutput::CheckBurst(Sound, From, To);
                std::printf("check: from %.2f s to %.2f s the RMS is %.1f against %.1f the half second before\n", From,
                            To, Burst.Rms, Burst.BackgroundRms);
                BurstFaults.insert(BurstFaults.end(), Burst.Faults.begin(), Burst.Faults.end());
            }
    }
    int Faults = 0;
    const std::vector<std::string>* const Lists[] = { &Frames.Faults, &Heard.Faults, &Steps.Faults, &Texts.Faults,
                                                      &Seen.Faults, &BurstFaults };
    for (const std::vector<std::string>* List : Lists)
        for (const std::string& Fault : *List)
        {
            std::fprintf(stderr, "check: %s\n", Fault.c_str());
            Faults++;
        }
    return Faults ? 1 : 0;
}
}
