/*=============================================================================
    KillerCycleFile.cpp: the killer mode's cycle for the multiplayer map,
    beside the maps: two rounds, the first with a head-shot objective and
    one of two victims to kill twice, the second with a penalty. The rounds
    are short (1 s and 2 s) so that the split-screen run sees the first end.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"

const char* const ContentKillerCycleFile = "../Maps/M02MultiCycle.txt";

std::string KillerCycleText()
{
    const char* const Lines[] = {
        "round",
        "duration=1",
        "objective=MPKillerObjective",
        "target=1",
        "score=10",
        "headshot=true",
        "textid=1",
        "endobjective",
        "objective=MPKillerObjectiveMultiples",
        "target=2",
        "target=3",
        "numberofkill=2",
        "score=20",
        "endobjective",
        "endround",
        "round",
        "duration=2",
        "objective=MPKillerObjective",
        "target=2",
        "score=15",
        "penalty=5",
        "weapon=none",
        "endobjective",
        "endround",
        "endcycle",
    };
    std::string Text;
    for (const char* Line : Lines)
        Text += std::string(Line) + "\r\n";
    return Text;
}

UBOOL WriteKillerCycle(std::vector<FContentFile>& Written)
{
    if (!WriteContentBytes(ContentKillerCycleFile, KillerCycleText()))
        return 0;
    Written.push_back({ "", ContentKillerCycleFile });
    return 1;
}
