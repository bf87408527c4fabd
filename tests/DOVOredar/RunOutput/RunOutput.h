/*=============================================================================
    RunOutput.h: what a run of the program leaves to look at and listen to,
    read back and judged: the frames the GPU stand-in wrote as PNG files
    (ASHGROVE_FRAMES) and the mix the DSP stand-in wrote as a WAV file
    (ASHGROVE_SOUND). The run command's check program and the program's
    tests share it.
=============================================================================*/
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace RunOutput
{
    // A picture as red, green, blue bytes, row by row.
    struct FPicture
    {
        uint32_t Width = 0, Height = 0;
        std::vector<uint8_t> Rgb;
    };

    // A PNG file as a picture; false when it cannot be read whole.
    bool ReadPng(const std::filesystem::path& File, FPicture& Picture);

    // How many different colours the picture holds inside the rectangle
    // [X0, X1) x [Y0, Y1) (clipped to it), and the share of pixels where
    // two pictures of one size differ by more than a few steps.
    size_t Colours(const FPicture& Picture, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1);
    double ChangedShare(const FPicture& A, const FPicture& B);

    // The share of pixels in [X0, X1) x [Y0, Y1) (clipped) where two
    // pictures of one size differ by more than a few steps; 1 when their
    // sizes differ, 0 for an empty rectangle.
    double ChangedShare(const FPicture& A, const FPicture& B, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1);
    // The share of pixels in [X0, X1) x [Y0, Y1) (clipped) far from black.
    double LitShare(const FPicture& Picture, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1);

    // The last frame frame_NNNNNN.png of Folder and its name; false when there is none or it cannot be read.
    bool ReadLastFrame(const std::filesystem::path& Folder, FPicture& Picture, std::string& Name);

    struct FFrames
    {
        size_t Count = 0;
        uint32_t Width = 0, Height = 0;
        size_t LastColours = 0;         // in the last frame
        size_t LastViewColours = 0;     // below the middle of the last frame, where a player looking ahead sees the floor
        double FirstLastChanged = 0.0;  // share of pixels the first and the last frame differ in
        std::vector<std::string> Faults;
    };

    // The frames frame_NNNNNN.png of Folder: every one readable and of one
    // size, none left under its temporary name, at least two; the last not
    // of one colour, with a 3D view of many colours below its middle (the
    // floor before a player looking ahead), and different from the first.
    FFrames CheckFrames(const std::filesystem::path& Folder);

    // A text of the client's HUD where the program logged it was drawn in
    // its last frame: "HUD text <element>: "<text>" (x0, y0)-(x1, y1)", in
    // pixels, the far edges excluded.
    struct FHudText
    {
        std::string Element, Text;
        uint32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    };
    std::vector<FHudText> ReadHudTexts(const std::filesystem::path& Log);

    // The texts the start map's HUD shows from its first second on: the
    // objective, the welcome message, the two ammunition figures, the
    // armour and sword bars' labels, the weapon in the inventory's slot and
    // the subtitles' first line.
    extern const char* const StartMapHudTexts[8];

    struct FGlyphJudge;

    struct FHudTextsSeen
    {
        size_t Count = 0;
        size_t GlyphsJudged = 0;        // texts whose glyphs were judged against the font
        double FarthestRows = 0.0;      // of them, the farthest a text's glyph rows lay from its rectangle's, in pixels
        std::vector<std::string> Faults;
    };

    // How far, in pixels, the glyph rows of a HUD text judged against its
    // font may lie from the rows its rectangle gives them (its top the
    // glyphs' top): the rectangle's corners are whole pixels, the fit's
    // steps a quarter pixel, and a line drawn a pixel off lies beyond
    // (the fit makes up a quarter of it by its scale).
    constexpr double HudGlyphRows = 0.5;

    // Each text's rectangle in the picture must show the text against what
    // it stands on: the rectangle's most common colour counts as the
    // background, and at least a twentieth of its pixels (and a few) must
    // differ from it. Every element of Required must be among the texts;
    // with a Judge, each of them must show its string in the font's glyphs
    // laid out from its rectangle (its left, its top, its height the
    // glyphs' and its width their advances), the right way up, its glyph
    // rows within HudGlyphRows of the rectangle's.
    FHudTextsSeen CheckHudTexts(const FPicture& Picture, const std::vector<FHudText>& Texts,
                                const std::vector<std::string>& Required, const FGlyphJudge* Judge = nullptr);
    // The same on the last frame of Folder and the texts of Log.
    FHudTextsSeen CheckHudTexts(const std::filesystem::path& Folder, const std::filesystem::path& Log,
                                const std::vector<std::string>& Required, const FGlyphJudge* Judge = nullptr);

    // A glyph of a pixmap font: its rectangle and advance in font pixels as
    // the font file gives them, and its ink, Width x Height texels (1 where
    // the font's page has ink).
    struct FFontGlyph
    {
        uint16_t Char = 0;
        int Width = 0, Height = 0, Left = 0, Top = 0, Advance = 0;
        std::vector<uint8_t> Ink;
    };
    struct FFont
    {
        int Size = 0;
        std::map<uint16_t, FFontGlyph> Glyphs;
        const FFontGlyph* Find(uint16_t Char) const;
    };

    // The menus' font: its glyphs from its file (MenuFont.tff), their ink
    // from the page it is drawn from, the console's ROM font at half its
    // size. Fault says why it cannot be read.
    bool ReadMenuFont(const std::filesystem::path& File, FFont& Font, std::string& Fault);

    // The tallest glyph's top of a text, and its width from its first
    // glyph's left to its last glyph's right edge at Scale, in pixels.
    int FontTop(const FFont& Font, const std::string& Text);
    double TextWidth(const FFont& Font, const std::string& Text, double Scale);

    // A text of the picture judged against its font laid out at ScaleX,
    // ScaleY (pixels a font pixel across and down: the UI's display is
    // stretched to the viewport) from pen X with the glyphs' tops at Y,
    // within Box: each pixel's ink as the picture shows it (how far it lies
    // from the ground, the most common colour where no glyph falls, towards
    // the ink's colour, the mean where the glyphs cover three quarters or
    // more) against the glyphs' ink there, filtered as the GPU filters the
    // page. Correlation is theirs over the box; Misjudged the larger share,
    // among the pixels the glyphs cover three quarters or more and among
    // those they leave three quarters clear, where the picture says
    // otherwise. No ink or a contrast below TextMinContrast judges nothing.
    struct FTextFit
    {
        double ScaleX = 0.0, ScaleY = 0.0, X = 0.0, Y = 0.0;
        double Ground[3] = { 0.0, 0.0, 0.0 }, Ink[3] = { 0.0, 0.0, 0.0 };
        double Contrast = 0.0;          // the ink's largest channel step from the ground
        size_t Judged = 0;
        double Misjudged = 1.0;
        double Correlation = 0.0;
        double StartScaleY = 0.0;       // FitText's: the scale down it started from
    };
    constexpr double TextMinContrast = 32.0;
    FTextFit JudgeText(const FPicture& Picture, const FFont& Font, const std::string& Text, const int* Box,
                       double ScaleX, double ScaleY, double X, double Y);
    // The best correlated of the layouts around the one given (a scale of 0
    // or a NaN place: the one the extent of the ink in Box shows), some
    // percent in scale and half, then quarter pixels apart, judged over the
    // text's extent and three pixels around it within Box.
    FTextFit FitText(const FPicture& Picture, const FFont& Font, const std::string& Text, const int* Box,
                     double ScaleX, double ScaleY, double X, double Y);

    // How the texts of a frame are judged against their font: the best
    // layout's Correlation at least MinCorrelation and its Misjudged share
    // at most MaxMisjudged. A text drawn smaller than TextMinScale pixels a
    // font pixel down (as its ink or its best layout has it) is not judged:
    // its strokes are thinner than a pixel, and a letter cannot be told
    // from its mirror image there.
    struct FGlyphJudge
    {
        FFont Font;
        double MinCorrelation = 1.0, MaxMisjudged = 0.0;
    };
    constexpr double TextMinScale = 0.75;
    // "font <font file> <min correlation> <max misjudged>" at Words[At]; Fault says why not.
    bool ReadGlyphJudge(const std::vector<std::string>& Words, size_t At, FGlyphJudge& Judge, std::string& Fault);
    // A text's glyphs in the picture: empty when they hold (or, with
    // bSmall set, when the text is too small to judge), else what is wrong.
    // With Hint, the layout starts from it, else from the ink in Box.
    // Found, when given, takes the best layout.
    std::string JudgeGlyphs(const FPicture& Picture, const FGlyphJudge& Judge, const std::string& Text, const int* Box,
                            const FTextFit* Hint, bool& bSmall, FTextFit* Found = nullptr);

    // A colour as the content gives it, "R,G,B" from 0 to 255.
    struct FColour
    {
        double C[3] = { 0.0, 0.0, 0.0 };
    };
    bool ReadColour(const std::string& Text, FColour& Colour);

    // How a drawn colour meets the frame buffer's: written over it, added
    // (GX_BL_ONE, GX_BL_ONE, or GX_BL_SRCALPHA with an opaque texel),
    // twice-modulated (GX_BL_DSTCLR, GX_BL_SRCCLR) or mixed by a
    // constant alpha (GX_BL_SRCALPHA, GX_BL_INVSRCALPHA); "add",
    // "modulate2x", "alpha=<0 to 1>".
    struct FBlendMode
    {
        enum EKind { Over, Add, Modulate2X, Mix } Kind = Over;
        double Alpha = 1.0;
    };
    bool ReadBlendMode(const std::string& Text, FBlendMode& Mode);
    // One channel of Source drawn so over Ground, clamped to 0 to 255.
    double Blend(const FBlendMode& Mode, double Source, double Ground);

    // A rectangle of a frame, the far edges excluded: "x0,y0,x1,y1", or
    // "<actor>@<log>", the middle half of the rectangle the log's last
    // "Shown" or "Seen" line gives the actor.
    struct FPlace
    {
        std::string Name;
        int Box[4] = { 0, 0, 0, 0 };
    };
    bool ReadPlace(const std::string& Text, FPlace& Place, std::string& Fault);
    // A PNG file, a folder's last frame, or "<folder>#<N>", the folder's
    // frame_<N>.png; Name the file's.
    bool ReadPicture(const std::filesystem::path& Path, FPicture& Picture, std::string& Name);

    // Every pixel of the place must lie within Tolerance steps in each
    // channel of a colour of the content: Colours' one, or one between the
    // two (the texels of a texture of two colours, mixed as filtering mixes
    // them); with a Ground (the same frame of a run without the piece
    // drawn), that colour blended by Mode over the ground's pixel there.
    // Lit (a surface under a white light, the same over the place), the
    // colours are first scaled by the one light from 0 to LitMost, in
    // LitSteps, that brings the place nearest to them; with a Light above
    // 0, by that one: the light the content and the lighting's formula
    // give the place, so that a light of the wrong strength or falloff
    // fails where a light found to fit would hide it.
    struct FColoursCheck
    {
        size_t Pixels = 0;
        double Farthest = 0.0;          // the largest step of a pixel from what the content gives it
        double Light = 1.0;             // lit, the light found
        int At[2] = { 0, 0 };
        FColour Seen;                   // that pixel
        std::vector<std::string> Faults;
    };
    constexpr double LitMost = 2.0;
    constexpr int LitSteps = 400;
    FColoursCheck CheckColours(const FPicture& Picture, const FPicture* Ground, const FPlace& Place, const FBlendMode& Mode,
                               double Tolerance, const std::vector<FColour>& Colours, bool bLit = false,
                               double Light = 0.0);

    // A 16-bit PCM WAV file's samples (interleaved); Fault says why it is not one.
    struct FSound
    {
        uint32_t Rate = 0;
        uint32_t Channels = 0;
        std::vector<int16_t> Samples;
    };
    bool ReadWav(const std::filesystem::path& File, FSound& Sound, std::string& Fault);

    // The root mean square of the samples from From to To seconds (or the end).
    double Rms(const FSound& Sound, double From, double To);

    // The root mean square of the part of the samples (both channels
    // together, or only Channel) that is a tone of Hz, from From to To seconds.
    double ToneRms(const FSound& Sound, double From, double To, double Hz, int Channel = -1);

    // Levels in decibels of full scale: 0 dB the root mean square of a
    // sample of 32768 held (so a full-scale sine is at -3.01 dB).
    constexpr double FullScale = 32768.0;
    double DecibelsOf(double RmsValue);

    // A part of the mix to measure: "all" (every sample) or "<Hz>" (the
    // tone of that pitch, one bin of the spectrum), both channels or, with
    // ":left" or ":right", one.
    struct FBand
    {
        double Hz = 0.0;
        int Channel = -1;
    };
    bool ReadBand(const std::string& Text, FBand& Band);
    // The band's root mean square from From to To seconds.
    double BandRms(const FSound& Sound, double From, double To, const FBand& Band);

    // The band from From to To must be at Decibels within Tolerance; a
    // window outside the sound fails by its times.
    struct FLevelCheck
    {
        double Rms = 0.0, Decibels = 0.0;
        std::vector<std::string> Faults;
    };
    FLevelCheck CheckLevel(const FSound& Sound, double From, double To, const FBand& Band, double Decibels,
                           double Tolerance);

    // The band's pulses from From to To (a short sound played again and
    // again, as footsteps): each where the band's level over PulseWindow,
    // measured every PulseStep, rises above Decibels less PulseRise, until
    // it falls 6 dB below that. There must be two at least, each peaking at
    // Decibels within Tolerance, each Interval after the one before within
    // IntervalTolerance: the level and the rhythm the content gives them,
    // with no log to say when. An Interval of 0 asks for one pulse alone.
    struct FPulse
    {
        double At = 0.0, Decibels = 0.0;
    };
    struct FPulseCheck
    {
        std::vector<FPulse> Pulses;
        std::vector<std::string> Faults;
    };
    constexpr double PulseWindow = 0.03, PulseStep = 0.0025, PulseRise = 3.0;
    FPulseCheck CheckPulses(const FSound& Sound, double From, double To, const FBand& Band, double Interval,
                            double IntervalTolerance, double Decibels, double Tolerance);

    struct FHeard
    {
        double Seconds = 0.0;
        double Rms = 0.0;
        double ToneRms = 0.0;           // of the tone asked for
        std::vector<std::string> Faults;
    };

    // Below this root mean square (some 64 dB under full scale) a mix counts as silence.
    constexpr double SilenceRms = 20.0;

    // The DSP's mix in File: 32 kHz stereo 16-bit, none left under its
    // temporary name, reaching To seconds, and above silence from From to
    // To; with ToneHz, a tone of that pitch above silence there too.
    FHeard CheckSound(const std::filesystem::path& File, double From, double To, double ToneHz = 0.0);

    // A short sound in the mix, as a shot: louder from From to To than the
    // level's background, the half second before From, by BurstOverBackground.
    struct FBurst
    {
        double Rms = 0.0;
        double BackgroundRms = 0.0;
        std::vector<std::string> Faults;
    };
    constexpr double BurstOverBackground = 1.5;
    FBurst CheckBurst(const FSound& Sound, double From, double To);

    // A run played back from a recording sounds like it: in each half
    // second from From to To the playback's tone of ToneHz (the light's
    // hum) and its whole mix (the wind under it) reach at least
    // PlaybackOfRecording of their levels in the recording's span.
    struct FSecondHeard
    {
        double At = 0.0;
        double Rms = 0.0, ToneRms = 0.0;
    };
    struct FLikeRecording
    {
        FSecondHeard Recorded;              // the recording's span as a whole
        std::vector<FSecondHeard> Played;   // each half second of the playback's span
        std::vector<std::string> Faults;
    };
    constexpr double PlaybackOfRecording = 0.5, PlaybackBlock = 0.5;
    FLikeRecording CheckLikeRecording(const FSound& Record, double RecordFrom, double RecordTo, const FSound& Playback,
                                      double From, double To, double ToneHz);

    // The start-up movies the log says were shown ("Movie frame N: <path>
    // frame F at x0 y0 x1 y1", N the display copy): each logged frame must
    // show the movie's picture in its rectangle (many pixels far from
    // black) and the black clear colour around it, the movie's first and
    // last frames must differ there, and with a ToneHz the sound must hold
    // that tone while the first movie plays (one frame a retrace, from 0 s).
    struct FMovieCheck
    {
        std::vector<std::string> Movies;    // the paths, in the order they played
        size_t Frames = 0;
        double ToneRms = 0.0;
        std::vector<std::string> Faults;
    };
    // With Content, each frame of the first movie must also stand in the
    // middle of the screen (to a pixel) and show what the content draws in
    // it: a Block of half the picture's height, its top a
    // quarter down, crossing the Ground from the left edge to the right in
    // the movie's Frames, each pixel of the block and of the ground above
    // and below it (eight pixels clear of the edges) within Tolerance.
    struct FMoviePicture
    {
        FColour Ground, Block;
        int Frames = 0;
        double Tolerance = 0.0;
    };
    FMovieCheck CheckMovies(const std::string& Log, const std::filesystem::path& Folder,
                            const std::filesystem::path& Sound, double ToneHz, const FMoviePicture* Content = nullptr);

    // What the menus' log told of a frame: the page on top and each of its
    // texts, its element's identifier, its box on the frame and its string
    // ("Menu frame F: page P on top, N texts", "Menu frame F: text E at L T R B: S").
    struct FMenuText
    {
        std::string Element;
        int Box[4] = { 0, 0, 0, 0 };
        std::string Text;
        int Lines = 0;          // a rich text's lines ("Menu frame F: rich text E: N lines, ..."); 0 for a plain text
    };
    struct FMenuFrame
    {
        uint64_t Frame = 0;
        std::string Page;
        std::vector<FMenuText> Texts;
    };
    std::vector<FMenuFrame> ReadMenuFrames(const std::string& Log);

    // Whether the picture's box holds ink: pixels that differ by more than a
    // few steps from the colour most common in it (the ground the text stands on).
    size_t InkPixels(const FPicture& Picture, const int* Box);

    struct FMenuPages
    {
        std::vector<std::string> Pages;     // the pages on top, in order, each once
        size_t Texts = 0;                   // texts judged
        size_t Changes = 0;                 // texts that changed in place and whose box changed
        size_t GlyphsJudged = 0;            // texts whose glyphs were judged against the font
        size_t TooSmall = 0;                // and those too small for it
        std::vector<std::string> Faults;
    };

    // The menu frames of Log judged on the frames of Folder, each on the
    // picture of its number (one of a single colour, as the first after
    // start-up, on the next while nothing else was told): every text's box
    // must hold ink, and a text that changed its string in place (the same
    // element and box on the same page, as the name typed on the keyboard)
    // must change its box's pixels. Every page of Pages must have been on
    // top. With a Judge, each string of a plain text of each page is
    // judged in its box against the font's glyphs on the first frame that
    // shows it (a rich text's runs have styles of their own).
    FMenuPages CheckMenuPages(const std::string& Log, const std::filesystem::path& Folder,
                              const std::vector<std::string>& Pages, const FGlyphJudge* Judge = nullptr);

    // The times, in seconds into the sound file, of the footsteps a client's
    // log names ("Player 0: pawn P steps at (x, y, z), T s into the sound,
    // frame F"), in the log's order.
    std::vector<double> StepTimes(const std::string& Log);

    struct FSteps
    {
        size_t Count = 0;               // steps the log names
        size_t Heard = 0;               // of them, heard in the sound
        double BackgroundRms = 0.0;     // the level's own tone of the steps' pitch, blocks' median
        double QuietestRms = 0.0;       // the quietest step's loudest block
        std::vector<std::string> Faults;
    };

    // Below a step's window's loudest block by this factor (12 dB) lies the
    // level's background of the steps' pitch.
    constexpr double StepAboveBackground = 4.0;
    // Where the mix's step may lie around its logged time, before and after:
    // the log tells how far the file had come at the end of the frame that
    // played it, and the DSP mixes some 0.2 s ahead of what it has queued,
    // so a step sounds that much earlier in the file (its tone lasts 80 ms;
    // the next step comes 0.35 s later).
    constexpr double StepEarlySeconds = 0.3, StepLateSeconds = 0.1;

    // The footsteps at Times in the DSP's mix in File, a tone of Hz each: in
    // each step's window a 20 ms block whose tone of Hz stands above the
    // median of all the mix's blocks (the level's background at that pitch)
    // by StepAboveBackground and above silence. No step logged is a fault.
    FSteps CheckSteps(const std::filesystem::path& File, const std::vector<double>& Times, double Hz);

    // The kinds of things a client on the start map sees in its last frame,
    // as the program names them in its "Seen" lines.
    extern const char* const SeenKinds[13];

    // One "Seen <Kind> <Actor>: (x0, y0)-(x1, y1)" line of a program's log:
    // the rectangle [X0, X1) x [Y0, Y1) the renderer projected for that
    // actor in the last frame, in the frame's pixels.
    struct FSeen
    {
        std::string Kind, Actor;
        uint32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
        double Changed = 0.0;       // its share of pixels unlike the reference's (CheckSeen)
    };
    std::vector<FSeen> ReadSeen(const std::string& Log);

    // A seen actor's rectangle must differ from the picture of the same
    // frame without that actor in at least this share of its pixels and in
    // SeenMinPixels of them. A run on the virtual clock without an actor
    // drawn differs from its run with it where that actor was, and where
    // the random draws it no longer makes move the emitters' particles; a
    // rectangle that shows its actor differs by a few percent at least
    // (the sparks, a rope in its box), one that shows the room not at all.
    constexpr double SeenMinShare = 0.01;
    constexpr size_t SeenMinPixels = 5;

    struct FSeenCheck
    {
        std::vector<FSeen> Seen;
        std::vector<std::string> Faults;
    };

    // The log's seen actors against the run's last frame, Last, and the
    // same frame of runs without each of them drawn (Without, by actor
    // name; null when there is none). Every kind of SeenKinds needs a line,
    // and every line's rectangle in Last must differ from the actor's
    // picture without it (SeenMinShare, SeenMinPixels).
    FSeenCheck CheckSeen(const std::string& Log, const FPicture& Last,
                         const std::function<const FPicture*(const std::string& Actor)>& Without);

    // The "Shown <Actor> <What>: (x0, y0)-(x1, y1)" lines of a program's log,
    // the show pieces its last frame drew (What as the Kind).
    std::vector<FSeen> ReadShown(const std::string& Log);
    // Each shown piece's rectangle in Last must differ from Without, the
    // same frame of a run with none of them drawn, as CheckSeen asks of a
    // seen actor's; each of Required must be the What of one of them.
    FSeenCheck CheckShown(const std::string& Log, const FPicture& Last, const FPicture& Without,
                          const std::vector<std::string>& Required);
    // The first shown piece of each of Kinds against the same frame of a
    // run with only that piece undrawn (Without, by actor name; null when
    // there is none): a piece another one covers, or that draws nothing of
    // its own, fails here though a frame without all of them differs.
    FSeenCheck CheckShownAlone(const std::string& Log, const FPicture& Last,
                               const std::function<const FPicture*(const std::string& Actor)>& Without,
                               const std::vector<std::string>& Kinds);
    // A split screen's viewports as the program logs them ("Viewport N: W x H
    // at (X, Y), ..."), the last line of each viewport, in viewport order.
    struct FViewport
    {
        int Index = 0;
        uint32_t X = 0, Y = 0, W = 0, H = 0;
        size_t Lit = 0;         // its lit pixels on the judged frame (CheckViewports)
        size_t Colours = 0;     // and its colours
    };
    std::vector<FViewport> ReadViewports(const std::string& Log);

    struct FViewportCheck
    {
        std::string Frame;      // the frame judged
        std::vector<FViewport> Viewports;
        std::vector<std::string> Faults;
    };

    // The split screen of Log on the frames of Folder numbered from From to
    // before To: on the one with the most lit pixels (channels adding up to
    // more than 60), each viewport must show a room, a third of its pixels
    // lit in ViewportMinColours colours at least, and no two viewports of
    // one size the same picture.
    constexpr size_t ViewportMinColours = 16;
    FViewportCheck CheckViewports(const std::string& Log, const std::filesystem::path& Folder, uint64_t From, uint64_t To);
}
