/*=============================================================================
    MultiplayerRecords.cpp: the content cache's records of what the
    split-screen set-up offers beside the maps: the match's game types (the
    split-screen deathmatch, and the team game of three players or more)
    and the player's weapon, each with the name the configuration page
    shows.
=============================================================================*/
#include "ContentGen.h"
#include "MultiplayerMenus.h"

std::string MultiplayerCacheRecords()
{
    return std::string("Game=(ClassName=\"") + ContentMultiplayerGameClass +
           "\",GameAcronym=\"DM\",MapListClassName=\"GameContent.MPMapList\",MapPrefix=\"M\","
           "FallbackName=\"DEATHMATCH\",FallbackDesc=\"Each for himself\",TeamGame=0)\n"
           "Game=(ClassName=\"" + ContentTeamGameClass +
           "\",GameAcronym=\"TDM\",MapListClassName=\"GameContent.MPMapList\",MapPrefix=\"M\","
           "FallbackName=\"TEAMS\",FallbackDesc=\"Team against team\",TeamGame=1)\n"
           "Weapon=(ClassName=\"GameContent.PlayerGun\",FallbackName=\"GUN\",FallbackDesc=\"A round a shot\")";
}
