/*=============================================================================
    StartMovies.cpp: the start-up movies, drawn and sounded here: the
    company logo the program plays after the strap warning and the trailer
    it plays after a reset, each in both picture shapes. A movie is a few
    motion-JPEG frames of a plain ground with a block crossing it, and a
    tone as long as its frames last.
=============================================================================*/
#include "ContentGen.h"
#include "thp/thp_test.h"

#include <cmath>

namespace
{
    // The program shows one movie frame a retrace.
    constexpr INT MOVIE_FramesPerSecond = 60, MOVIE_Rate = 32000, MOVIE_ToneLevel = 8000;

    std::vector<BYTE> Frame(const FStartMovie& Movie, INT Index)
    {
        const INT W = STARTMOVIE_Width, H = STARTMOVIE_Height, Block = H / 2;
        const INT Left = (W - Block) * Index / Max(Movie.Frames - 1, 1);
        std::vector<BYTE> Rgb(W * H * 3);
        for (INT Y = 0; Y < H; Y++)
            for (INT X = 0; X < W; X++)
            {
                const UBOOL bBlock = X >= Left && X < Left + Block && Y >= H / 4 && Y < H / 4 + Block;
                const FColor C = bBlock ? Movie.Block : Movie.Ground;
                BYTE* const P = &Rgb[(Y * W + X) * 3];
                P[0] = C.R; P[1] = C.G; P[2] = C.B;
            }
        return Rgb;
    }

    THPTestTrack Tone(const FStartMovie& Movie)
    {
        THPTestTrack Track;
        Track.Channels = 1;
        Track.Rate = MOVIE_Rate;
        const INT Samples = Movie.Frames * MOVIE_Rate / MOVIE_FramesPerSecond;
        for (INT i = 0; i < Samples; i++)
            Track.Samples.push_back((SWORD)appRound(MOVIE_ToneLevel * std::sin(2.0 * PI * Movie.ToneHz * i / MOVIE_Rate)));
        return Track;
    }
}

const FStartMovie (&StartMovies())[2]
{
    static const FStartMovie Movies[2] = {
        { "../logo25.thp", "../logo25_43.thp", 30, 440, FColor(16, 24, 96, 255), FColor(240, 200, 40, 255) },
        { "../trailer.thp", "../trailer_43.thp", 20, 660, FColor(96, 16, 24, 255), FColor(40, 220, 240, 255) },
    };
    return Movies;
}

UBOOL WriteStartMovies(std::vector<FContentFile>& Written)
{
    for (const FStartMovie& Movie : StartMovies())
    {
        std::vector<std::vector<BYTE>> Frames;
        for (INT i = 0; i < Movie.Frames; i++)
            Frames.push_back(Frame(Movie, i));
        const std::vector<BYTE> Bytes = THPTestMakeMovie(STARTMOVIE_Width, STARTMOVIE_Height, Frames, 90, Tone(Movie));
        for (const char* Path : { Movie.WidePath, Movie.NarrowPath })
        {
            if (!WriteContentBytes(Path, std::string(Bytes.begin(), Bytes.end())))
                return 0;
            Written.push_back({ "", Path });
        }
    }
    return 1;
}
