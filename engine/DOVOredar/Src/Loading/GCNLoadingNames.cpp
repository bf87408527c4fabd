/*=============================================================================
    GCNLoadingNames.cpp: which scripts, sounds and subtitles a map change
    plays: the rules on the names of the maps left and entered.
=============================================================================*/
#include "GCNLoadingPrivate.h"

#include <cctype>
#include <cstring>

// Turns the names of the map left and the map entered into the names the loading screen works
// with. GCN_FixPreviousAndCurrentMapNames edits both in place, the first in the shared
// g_szPreviousMapName and the second in the caller's buffer; its rules run in order, and later
// ones see what earlier ones wrote. The other functions cut a path to a bare map name, test the
// previous map and build an event name.
char g_szPreviousMapName[LOADING_MapName] = "";
std::atomic<bool> g_bSkipScorePage{false};
std::atomic<bool> g_bGameFailed{false};
INT loadingScreenMode = 0;

namespace
{
    bool Is(const char* Name, const char* Other)
    {
        return strcasecmp(Name, Other) == 0;
    }

    bool IsOneOf(const char* Name, std::initializer_list<const char*> Others)
    {
        for (const char* Other : Others)
            if (Is(Name, Other))
                return true;
        return false;
    }

    void Set(char* Name, const char* Value)
    {
        appSnprintf(Name, LOADING_MapName, "%s", Value);
    }
}

// The stem starts after the last slash, backslash or colon and ends at the first dot, ? or #, so
// Maps/K15Financial.x gives K15Financial. A null Name gives an empty stem.
void GCNMakeMapStem(const char* Name, char* Out, INT Size)
{
    if (!Out || Size <= 0)
        return;
    const char* Start = Name ? Name : "";
    for (const char* At = Start; *At; At++)
        if (*At == '/' || *At == '\\' || *At == ':')
            Start = At + 1;
    INT Count = 0;
    for (const char* At = Start; *At && *At != '.' && *At != '?' && *At != '#'; At++)
        if ((isalnum((unsigned char)*At) || *At == '_' || *At == '-') && Count < Size - 1)
            Out[Count++] = *At;
    Out[Count] = 0;
}

// Matches the short names, so K14GamesFightingB counts only once the Renames table has made it
// K14GamesFighting.
bool GCNPreviousIsLateKMap()
{
    return IsOneOf(g_szPreviousMapName, { "K13HarborTraffics", "K14GamesFighting", "K15Financial", "K16GeishaPleasures" });
}

// MapName needs room for LOADING_MapName characters, the size Set writes by.
void GCN_FixPreviousAndCurrentMapNames(char* MapName)
{
    char* const P = g_szPreviousMapName;
    char* const M = MapName;
    g_bGameFailed = false;
    // Modes 1 and 2 return before the rules, so the previous name and g_bSkipScorePage stay as
    // they were.
    if (loadingScreenMode == 1)
        return Set(M, "RestartMission");
    if (loadingScreenMode == 2)
        return Set(M, "ReloadCheckpoint");
    g_bSkipScorePage = Is(P, "K08WelcomeTokyo");
    if (Is(P, "K11ThePlan"))
        Set(M, "DecouverteH2Bar");
    if (Is(P, "K19DefendDojoC") && Is(M, "H3Dojo"))
        Set(M, "H3DojoDecouverte");
    // The else keeps K14FPP from being renamed twice and ending as K14GamesFightingA.
    if (Is(M, "K14FPP"))
        Set(M, "K14GamesFighting");
    else if (Is(M, "K14GamesFighting"))
        Set(M, "K14GamesFightingA");
    if (Is(M, "K18TreasonA"))
        Set(M, "K18Treason");
    else if (Is(M, "K18Treason"))
        Set(M, "K18TreasonA");
    // Tests names such as K14GamesFightingB, so it must run before the Renames table shortens
    // them.
    if (((Is(P, "K13HarborTrafficsB") && Is(M, "H1Dojo")) ||
         IsOneOf(P, { "K14GamesFightingB", "K15Financial", "K16GeishaPleasuresB" })) &&
        GCNCheckH1MapsDoneOrGameCompleted(P))
        Set(M, "H1DojoTransmission");
    if (Is(P, "K21FinalFightB") && !Is(M, "menuOut"))
    {
        // The B is dropped first, so the check below is asked about K21FinalFight.
        Set(P, "K21FinalFight");
        if (GCNCheckH1MapsDoneOrGameCompleted(P))
            Set(M, "ReussiteGenerique");
        else
        {
            Set(M, "EchecGenerique");
            g_bGameFailed = true;
        }
    }
    static const char* const Renames[][2] = {
        { "K01RestaurantB", "K01Restaurant" }, { "K02EscapeC", "K02Escape" }, { "K04MassageB", "K04Massage" },
        { "K05TuningGaragePart3", "K05TuningGarage" }, { "K06AerodromeC", "K06Aerodrome" },
        { "K12RussianWasteB", "K12RussianWaste" }, { "K13HarborTrafficsB", "K13HarborTraffics" },
        { "K14GamesFightingB", "K14GamesFighting" }, { "K16GeishaPleasuresB", "K16GeishaPleasures" },
        { "K18TreasonC", "K18Treason" }, { "K19DefendDojoC", "K19DefendDojo" }, { "K20MeetingFightB", "K20MeetingFight" },
    };
    for (const auto& Rename : Renames)
        if (Is(P, Rename[0]))
            return Set(P, Rename[1]);
}

char* GetAnimatiqueEventName(char* Dest, INT Size, const char* Previous, const char* Next, INT bWithPrevious)
{
    if (bWithPrevious)
        appSnprintf(Dest, Size, "62-Mangas.%s_%s", Previous, Next);
    else
        appSnprintf(Dest, Size, "62-Mangas.%s", Next);
    return Dest;
}
