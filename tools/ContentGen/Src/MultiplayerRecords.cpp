/*=============================================================================
    MultiplayerRecords.cpp: the content cache's records of what the
    split-screen set-up offers beside the maps: the match's game type (the
    split-screen deathmatch, no team game) and the player's weapon, each
    with the name the configuration page shows.
=============================================================================*/
#include "ContentGen.h"
#include "MultiplayerMenus.h"

std::string MultiplayerCacheRecords()
{
    return std::string("Game=(ClassName=\"") + ContentMultiplayerGameClass +
           "\",GameAcronym=\"DM\",MapListClassName=\"GameContent.MPMapList\",MapPrefix=\"M\","
           "FallbackName=\"DEATHMATCH\",FallbackDesc=\"Each for himself\",TeamGame=0)\n"
           "Weapon=(ClassName=\"GameContent.PlayerGun\",FallbackName=\"GUN\",FallbackDesc=\"A round a shot\")";
}
