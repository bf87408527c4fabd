/*=============================================================================
    PageWatch.cpp: what the menus' controls took and the start-up movies'
    frames, told on the log.

    The pages tell what their controls took (GTextWatch, TextWatch.h):

        Multiplayer set-up: <text> at <value> of <min> to <max>, shown as "<shown>", its knob at <x0> <y0> <x1> <y1>
        Multiplayer set-up: <what> <box> offered as "<label>", cache record <n>
        Multiplayer set-up: <weapons shown>, from <n> cache records
        Multiplayer set-up: CROSSHAIRS: <name> (<texture>), ..., from <n> cache records
        Profile page: list item <current> current of <count>, drawn <first> to <last>
        Volume page: the gauge leaves the first player's volume at <volume>

    and the movie player each frame it shows (GMovieWatch, GCNMovie.h), by
    the display copy that shows it, as the run's frame files are numbered:

        Movie frame <copy>: <path> frame <n> at <x0> <y0> <x1> <y1>
=============================================================================*/
#include "RunWatchPrivate.h"
#include "GCNMovie.h"
#include "TuffaIntegration.h"

namespace
{
    void SetUpLimit(const char* Text, INT Value, INT Min, INT Max, const FString& Shown, const tuffa::Rect& Knob)
    {
        GLog->Logf("Multiplayer set-up: %s at %i of %i to %i, shown as \"%s\", its knob at %i %i %i %i", Text, Value,
                   Min, Max, *Shown, Knob.m_left, Knob.m_top, Knob.m_right, Knob.m_bottom);
    }

    void SetUpOffered(const char* What, const char* Box, const FString& Label, INT Record)
    {
        GLog->Logf("Multiplayer set-up: %s %s offered as \"%s\", cache record %d", What, Box, *Label, Record);
    }

    // The crosshairs the content cache holds beside the weapons, asked for
    // as the game's scripts ask (the page itself does not show them).
    void CachedCrosshairs()
    {
        UCacheManager* const Cache = UCacheManager::GetCache();
        const TArray<FCrosshairRecord>* const Records =
            Cache ? (const TArray<FCrosshairRecord>*)Cache->GetRecords("Crosshair") : nullptr;
        if (!Records)
            return;
        FString Listed;
        for (INT i = 0; i < Records->Num(); i++)
        {
            const FCrosshairRecord& Record = (*Records)(i);
            Listed += FString::Printf("%s%s (%s)", i ? ", " : "", *Record.FriendlyName,
                                      Record.CrosshairTexture ? ((UObject*)Record.CrosshairTexture)->GetPathName() : "none");
        }
        GLog->Logf("Multiplayer set-up: CROSSHAIRS: %s, from %d cache records", Listed.Len() ? *Listed : "none",
                   Records->Num());
    }

    void SetUpWeapons(const FString& Shown, INT Records)
    {
        GLog->Logf("Multiplayer set-up: %s, from %d cache records", *Shown, Records);
        CachedCrosshairs();
    }

    void ProfileList(INT Current, INT Count, INT First, INT Last)
    {
        GLog->Logf("Profile page: list item %d current of %d, drawn %d to %d", Current, Count, First, Last);
    }

    void VolumeLeft(FLOAT Volume)
    {
        GLog->Logf("Volume page: the gauge leaves the first player's volume at %.3f", Volume);
    }

    void MovieFrameShown(QWORD Copy, const char* Path, INT Frame, uint32_t X0, uint32_t Y0, uint32_t X1, uint32_t Y1)
    {
        if (GLog)
            GLog->Logf("Movie frame %llu: %s frame %i at %u %u %u %u", (unsigned long long)Copy, Path, Frame, X0, Y0,
                       X1, Y1);
    }
}

void FillPageHooks()
{
    GTextWatch.SetUpLimit = &SetUpLimit;
    GTextWatch.SetUpOffered = &SetUpOffered;
    GTextWatch.SetUpWeapons = &SetUpWeapons;
    GTextWatch.ProfileList = &ProfileList;
    GTextWatch.VolumeLeft = &VolumeLeft;
    GMovieWatch.FrameShown = &MovieFrameShown;
}
