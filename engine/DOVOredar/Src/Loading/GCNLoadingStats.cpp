/*=============================================================================
    GCNLoadingStats.cpp: the score page's texts and their markers.
=============================================================================*/
#include "GCNLoadingPrivate.h"

#include "GCNDrv.h"
#include "gx/gx.h"

#include <cstring>

#ifndef ASHGROVE_SECOND_BUILD
// Turns a player's results into the score page's texts. The results lie in one global record;
// StatsComputeTime writes its rank letter there, and StatsReplaceMarker puts a field into a page
// line in place of its dollar marker. Rank titles come from a table by language and rank, whose
// first row is also the key for drawing the Japanese titles.
#define ASHGROVE_SECOND_BUILD 0
#endif

stLoadingStats g_stPlayerStats = { nullptr, "", "", "", "", "", "", "", "" };

namespace
{
    enum { RANK_Languages = 6, RANK_Count = 5 };

    const char* const GRankValues[RANK_Languages][RANK_Count] = {
#include "GCNLoadingRanks.inl"
    };

    INT LanguageIndex(const char* Code)
    {
        // A code's position here is its row in GRankValues, so both must keep the same order.
        static const char* const Codes[RANK_Languages] = { "ENG", "FRE", "GER", "SPA", "ITA", "JPN" };
        for (INT i = 0; Code && i < RANK_Languages; i++)
            if (strcasecmp(Code, Codes[i]) == 0)
                return i;
        // A null or unknown code falls back to the English row.
        return 0;
    }

    // The text a marker letter stands for, or null for a letter that stands for nothing.
    const char* MarkerText(char Letter)
    {
        stLoadingStats& S = g_stPlayerStats;
        switch (Letter)
        {
        case 'K': return S.pszRank ? S.pszRank : "";
        case 'T': return S.szTime;
        case 'U': return S.szTimeRank;
        case 'P': return S.szPrecision;
        case 'Q': return S.szPrecisionRank;
        case 'R': return S.szRespect;
        case 'S': return S.szRespectRank;
        case 'B': return S.szBonus;
        case 'A': return S.szTotalRespect;
        default:  return nullptr;
        }
    }
}

void StatsRankLetter(INT Rank, char Out[2])
{
    // Rank 1 gives A and 5 gives E; 0 is clamped to A, 9 to E.
    Out[0] = (char)('A' + Clamp(Rank - 1, 0, 4));
    Out[1] = 0;
}

void StatsComputeTime(FLOAT Seconds, char* Out, INT Size, INT TimeRank)
{
    const INT T = Max((INT)Seconds, 0);
    const INT Minutes = T / 60, Hours = Min(Minutes / 60, 99);
    // 3725 seconds give Minutes 62, Hours 1, M 2 and S 5, so 01:02:05. Only the hours are capped.
    const INT S = T - 60 * Minutes, M = Minutes - 60 * (Minutes / 60);
    if (Hours > 0)
        appSnprintf(Out, Size, "%02d:%02d:%02d", Hours, M, S);
    else
        appSnprintf(Out, Size, "%02d:%02d", M, S);
    StatsRankLetter(TimeRank, g_stPlayerStats.szTimeRank);
}

void StatsReplaceMarker(const char* Text, char* Out, INT Size)
{
    if (!Text || Size <= 0)
        return;
    const char* const Dollar = strchr(Text, '$');
    if (!Dollar)
    {
        appSnprintf(Out, Size, "%s", Text);
        return;
    }
    // Only the first dollar sign counts. With szTime 02:05, "Time $T!" becomes "Time 02:05!"; an
    // unknown letter vanishes with its dollar, and so does a dollar that ends the text.
    const char* const Field = Dollar[1] ? MarkerText(Dollar[1]) : nullptr;
    const char* const Rest = Dollar[1] ? Dollar + 2 : Dollar + 1;
    appSnprintf(Out, Size, "%.*s%s%s", (int)(Dollar - Text), Text, Field ? Field : "", Rest);
}

const char* StatsRankTitle(const char* LanguageCode, INT Rank)
{
    const INT Language = LanguageIndex(LanguageCode);
    // A rank outside 1 to 5 gets the last title.
    return GRankValues[Language][Rank >= 1 && Rank <= RANK_Count ? Rank - 1 : RANK_Count - 1];
}

bool StatsDrawJapaneseRank(const char* Text)
{
    // Shift-JIS: samurai, warrior, disciple, novice, rookie.
    static const char* const Japanese[RANK_Count] = { "\216\230", "\225\220\220l", "\226\345\220l",
                                                      "\214\251\217K\202\242", "\212O\220l" };
    if (ASHGROVE_SECOND_BUILD || LanguageIndex(UObject::GetLanguage()) != 5 || !Text)
        return false;
    for (INT Rank = 0; Rank < RANK_Count; Rank++)
    {
        // Text must equal a title of row 0 exactly, and Japanese must follow that row's order.
        if (strcmp(Text, GRankValues[0][Rank]) != 0)
            continue;
        LoadingRomFontState();
        const GXColor Cyan{ 0, 255, 255, 255 };
        trcDrawText(Japanese[Rank], 0.6f, 0.2f, 2.0f, &Cyan);
        return true;
    }
    return false;
}
