/*=============================================================================
    MultiplayerParameters.cpp: a split-screen match's settings: the skins
    offered in each mode and map, the players' skins and teams, and the
    launch that turns the settings into the game engine's travel command.
=============================================================================*/
#include "MenuHandlerPrivate.h"
#include "TuffaMultiplayer.h"
#include "HudPrivate.h"

#include <algorithm>

namespace
{
    // Points at one of the constant arrays below and owns nothing. Count must match the array,
    // since FillSkinTable copies that many entries.
    struct FSkinTable
    {
        const INT* Skins;
        INT Count;
    };

    // The values are skin numbers, the same numbering as SkinNames, and their order is the order
    // in which a player steps through them.
    const INT KillerSkins[] = { 9, 4, 0, 7, 2, 3, 10 };
    const INT DeathMatchSkins[] = { 5, 0, 3, 6, 10, 11, 8, 1, 7, 2, 4, 9 };
    // Team games, by map: one skin per team.
    const INT TeamSkins0[] = { 4, 10, 11 };
    const INT TeamSkins1[] = { 9, 4, 0, 2 };
    const INT TeamSkins2[] = { 7, 8, 3, 1 };
    const INT TeamSkins3[] = { 2, 4, 6, 5 };
    // Indexed by m_iMapIndex. Map 0 offers three skins and the others four, so both teams can
    // differ and at least one skin is left to change to.
    const FSkinTable TeamSkins[] = { { TeamSkins0, 3 }, { TeamSkins1, 4 }, { TeamSkins2, 4 }, { TeamSkins3, 4 } };

    const char* const SkinPages[tuffa::MultiplayerParameters::MAX_PLAYERS] = {
        "MultiplayerSkinChoice0", "MultiplayerSkinChoice1", "MultiplayerSkinChoice2", "MultiplayerSkinChoice3" };


    bool IsPlayer(INT Player)
    {
        return Player >= 0 && Player < tuffa::MultiplayerParameters::MAX_PLAYERS;
    }
}

// Indexed by skin number, not by position in the offered table: position 0 of KillerSkins is skin
// 9, whose name is the tenth entry.
const char* const tuffa::MultiplayerParameters::SkinNames[SKIN_Count] = {
    "##P_MOUTMULTI.MENU.MOUTMULTI00038", "##P_MOUTMULTI.MENU.MOUTMULTI00045", "##P_MOUTMULTI.MENU.MOUTMULTI00040",
    "##P_MOUTMULTI.MENU.MOUTMULTI00041", "##P_MOUTMULTI.MENU.MOUTMULTI00037", "##P_MOUTMULTI.MENU.MOUTMULTI00047",
    "##P_MOUTMULTI.MENU.MOUTMULTI00046", "##P_MOUTMULTI.MENU.MOUTMULTI00039", "##P_MOUTMULTI.MENU.MOUTMULTI00044",
    "##P_MOUTMULTI.MENU.MOUTMULTI00036", "##P_MOUTMULTI.MENU.MOUTMULTI00042", "##P_MOUTMULTI.MENU.MOUTMULTI00043",
};

tuffa::MultiplayerParameters::MultiplayerParameters()
{
    FillSkinTable();
}

// Copies the skins for the current mode and map into ma_SkinTable. In a team game with a map index
// outside TeamSkins it answers false and leaves both the table and its size as they were.
bool tuffa::MultiplayerParameters::FillSkinTable()
{
    FSkinTable Table;
    if (m_eGameMode == Killer)
        Table = { KillerSkins, (INT)ARRAY_COUNT(KillerSkins) };
    else if (m_eGameMode == DeathMatch)
        Table = { DeathMatchSkins, (INT)ARRAY_COUNT(DeathMatchSkins) };
    else if (m_iMapIndex >= 0 && m_iMapIndex < (INT)ARRAY_COUNT(TeamSkins))
        Table = TeamSkins[m_iMapIndex];
    else
        return false;
    // Entries past the new size keep what they held.
    std::copy(Table.Skins, Table.Skins + Table.Count, ma_SkinTable);
    m_iSkinTableSize = Table.Count;
    return true;
}

bool tuffa::MultiplayerParameters::IsOffered(INT Skin) const
{
    for (INT i = 0; i < m_iSkinTableSize; i++)
        if (ma_SkinTable[i] == Skin)
            return true;
    return false;
}

// Call after the mode or map changes: it refills the table and gives every player a default skin
// again, dropping earlier choices. Team games also reset the teams.
void tuffa::MultiplayerParameters::UpdateSkinTable()
{
    FillSkinTable();
    // An empty table has no entry to give, and the clamp below would turn into index -1.
    if (m_iSkinTableSize <= 0)
        return;
    // Clamps to the last entry, so a table shorter than the number of players gives some of them
    // the same skin instead of reading past its end.
    auto Entry = [this](INT i) { return ma_SkinTable[Min(i, m_iSkinTableSize - 1)]; };
    if (m_eGameMode == TeamDeathMatch)
    {
        const MyTeam Teams[MAX_PLAYERS] = { TeamA, TeamA, TeamB, TeamB };
        for (INT i = 0; i < MAX_PLAYERS; i++)
        {
            ma_iTeam[i] = Teams[i];
            // Integer division pairs the players as the teams do: 0 and 1 take entry 0, 2 and 3
            // entry 1. On map 1 that gives skins 9, 9, 4, 4.
            ma_iSkinIndex[i] = Entry(i / 2);
        }
    }
    else
        for (INT i = 0; i < MAX_PLAYERS; i++)
            ma_iSkinIndex[i] = Entry(i);
    for (INT i = 0; i < MAX_PLAYERS; i++)
        if (!IsOffered(ma_iSkinIndex[i]))
            ma_iSkinIndex[i] = Entry(i);
}

// Gives the position in the offered table, not the skin number. With KillerSkins, skin 7 is at
// position 3. An unknown player or a skin not offered gives the table size, so test the result
// before using it as an index.
INT tuffa::MultiplayerParameters::GetSkinIndex(INT Player) const
{
    if (!IsPlayer(Player))
        return m_iSkinTableSize;
    for (INT i = 0; i < m_iSkinTableSize; i++)
        if (ma_SkinTable[i] == ma_iSkinIndex[Player])
            return i;
    return m_iSkinTableSize;
}

// Compares only players taking part, by table position. Two players whose skins are both absent
// from the table therefore count as wearing the same one.
bool tuffa::MultiplayerParameters::AreAllSkinsDifferent() const
{
    const INT Players = Min<INT>(m_iPlayerCount, MAX_PLAYERS);
    for (INT i = 0; i < Players; i++)
        for (INT j = i + 1; j < Players; j++)
            if (GetSkinIndex(i) == GetSkinIndex(j))
                return false;
    return true;
}

// A position at or past the end (a skin the table does not offer) wraps to
// the first entry, so the step never leaves the table.
INT tuffa::MultiplayerParameters::GetFutureSkinIndex(INT Position, bool bForward) const
{
    if (bForward)
        return Position + 1 >= m_iSkinTableSize ? 0 : Position + 1;
    // With seven entries, going back from 0 gives 6, and so does going back from 7, the position
    // that stands for a skin not offered.
    return Position - 1 < 0 ? m_iSkinTableSize - 1 : Position - 1;
}

// In the free modes a player steps to the next skin nobody else wears. In team games the whole
// team moves together and steps over the other team's skin.
void tuffa::MultiplayerParameters::ChangeSkin(INT Player, bool bForward)
{
    if (!IsPlayer(Player) || m_iSkinTableSize <= 0)
        return;
    if (m_eGameMode != TeamDeathMatch)
    {
        // Each step lands on an offered skin; the table has at least as many
        // entries as players in the free modes, so a free one is found.
        INT Position = GetSkinIndex(Player);
        // The skin is stored before the test because AreAllSkinsDifferent reads the players'
        // stored skins. With KillerSkins, players 0 and 1 wearing 9 and 4, a forward step of
        // player 0 tries 4, finds it taken and stops on 0.
        for (INT Step = 0; Step <= m_iSkinTableSize; Step++)
        {
            Position = GetFutureSkinIndex(Position, bForward);
            ma_iSkinIndex[Player] = ma_SkinTable[Position];
            if (AreAllSkinsDifferent())
                break;
        }
        return;
    }
    const MyTeam Team = ma_iTeam[Player];
    INT Own = m_iSkinTableSize, Other = m_iSkinTableSize;
    // Each team's position is that of its last member, which is enough because a team shares one
    // skin. A team without members keeps the table size, which no step can equal.
    for (INT i = 0; i < MAX_PLAYERS; i++)
        (ma_iTeam[i] == Team ? Own : Other) = GetSkinIndex(i);
    INT Next = GetFutureSkinIndex(Own, bForward);
    // On map 0, with the teams on skins 4 and 10, a forward step of the first team meets position
    // 1, held by the other, and goes on to position 2, skin 11.
    if (Next == Other)
        Next = GetFutureSkinIndex(Next, bForward);
    for (INT i = 0; i < MAX_PLAYERS; i++)
        if (ma_iTeam[i] == Team)
            ma_iSkinIndex[i] = ma_SkinTable[Next];
}

// Moves a player to the other team and gives them that team's skin, so that the team still shares
// one.
void tuffa::MultiplayerParameters::ChangeTeam(INT Player)
{
    if (!IsPlayer(Player))
        return;
    const MyTeam Team = ma_iTeam[Player];
    INT Count = 0;
    INT OtherPosition = -1;
    for (INT i = 0; i < Min<INT>(m_iPlayerCount, MAX_PLAYERS); i++)
    {
        if (ma_iTeam[i] == Team)
            Count++;
        else
            OtherPosition = GetSkinIndex(i);
    }
    // The last member may not leave, so a switch never empties a team. With three players split
    // two to one, the single one stays; players past the count are not counted as members.
    if (Count <= 1)
        return;
    ma_iTeam[Player] = Team == TeamA ? TeamB : TeamA;
    // Nobody in the other team yet: the player keeps the skin worn.
    if (OtherPosition >= 0 && OtherPosition < m_iSkinTableSize)
        ma_iSkinIndex[Player] = ma_SkinTable[OtherPosition];
}

// Offsets into a sheet of four skins a row, 0.25 apart both ways. Skin 5 gives U = 1.25 - 4 =
// -2.75, a whole number away from 0.25, and V = 0.25. U and V are written whatever the result, and
// UpdateSkinVisual does not look at the result.
bool tuffa::MultiplayerParameters::GetSkinUV(INT Player, FLOAT& U, FLOAT& V) const
{
    const INT Skin = IsPlayer(Player) ? ma_iSkinIndex[Player] : -1;
    if (Skin >= 0 && Skin <= 3)
    {
        U = 0.25f * Skin;
        V = 0.0f;
    }
    else if (Skin >= 4 && Skin <= 7)
    {
        U = 0.25f * Skin - 4.0f;
        V = 0.25f;
    }
    else
    {
        U = 0.25f * Skin - 8.0f;
        V = 0.5f;
    }
    return Skin >= 0 && Skin <= 7;
}

// The player is known only from the page's id. The ids are hashed once, on the first call; -1
// means the page is not a skin page.
INT tuffa::MultiplayerParameters::GetViewportIndex(tuffa::Page& Page)
{
    static const tuffa::Id Ids[MAX_PLAYERS] = { tuffa::Id::Hash(SkinPages[0]), tuffa::Id::Hash(SkinPages[1]),
                                                tuffa::Id::Hash(SkinPages[2]), tuffa::Id::Hash(SkinPages[3]) };
    for (INT i = 0; i < MAX_PLAYERS; i++)
        if (Page.GetId() == Ids[i])
            return i;
    return -1;
}

// Draws the page's player from the host's settings, so change those first and then call this.
// Pages that are no skin page are left alone.
void tuffa::MultiplayerParameters::UpdateSkinVisual(tuffa::Page& Page)
{
    EngineOmbrix* const H = menu::Host();
    const INT Player = GetViewportIndex(Page);
    if (!H || Player < 0)
        return;
    const tuffa::MultiplayerParameters& Params = H->m_MultiParams;
    FLOAT U = 0.f, V = 0.f;
    Params.GetSkinUV(Player, U, V);
    if (tuffa::ImageState* const State = hud::ImageStateOf(HUDImplementation::RetrieveImage(&Page, "ImageSkin")))
    {
        State->m_properties.m_offsetX = U;
        State->m_properties.m_offsetY = V;
    }
    const INT Skin = Params.ma_iSkinIndex[Player];
    if (Skin >= 0 && Skin < SKIN_Count)
        menu::ShowText(&Page, "Text_Description", SkinNames[Skin]);
}

/*-----------------------------------------------------------------------------
    The launch.
-----------------------------------------------------------------------------*/

bool MultiplayerWaitPageHandler::ValidLaunch()
{
    EngineOmbrix* const H = menu::Host();
    if (!H)
        return false;
    tuffa::MultiplayerParameters& Params = H->m_MultiParams;
    // SplitForSetUp tests this flag, so from here on a first player's page that is entered no
    // longer splits the screen in four, and the layout chosen below stands.
    Params.m_bValidate = 1;
    switch (Params.m_eViewportMode)
    {
    case SingleViewport: SwitchToOneViewport(); break;
    case HorizDoubleViewport: SwitchToTwoHorizViewports(); break;
    case VerticDoubleViewport: SwitchToTwoVertViewports(); break;
    case ThreeViewport: SwitchToThreeViewports(); break;
    case QuadViewport: SwitchToFourViewports(); break;
    default: break;
    }
    // Both values index name arrays in the command below, so they are checked first. A failure
    // leaves the viewports already switched but starts nothing.
    if (Params.m_iMapIndex < 0 || Params.m_iMapIndex >= (INT)ARRAY_COUNT(multiplayer::MapNames) || Params.m_eGameMode < 0 ||
        Params.m_eGameMode >= (INT)ARRAY_COUNT(multiplayer::GameClasses))
        return false;
    FString Command = FString::Printf("START %s?GAME=GameContent.%s?NBPLAYER=%d?LOCK=%d", multiplayer::MapNames[Params.m_iMapIndex],
                                      multiplayer::GameClasses[Params.m_eGameMode], Params.m_iPlayerCount, Params.m_bLock);
    // All four players are written whatever the player count; the number taking part is passed
    // separately as NBPLAYER. The options follow one another as ?SKIN0=9?SKIN1=4 and so on.
    for (INT i = 0; i < tuffa::MultiplayerParameters::MAX_PLAYERS; i++)
        Command += FString::Printf("?SKIN%d=%d", i, Params.ma_iSkinIndex[i]);
    for (INT i = 0; i < tuffa::MultiplayerParameters::MAX_PLAYERS; i++)
        Command += FString::Printf("?BONUS%d=%d", i, Params.ma_iBonusIndex[i]);
    for (INT i = 0; i < tuffa::MultiplayerParameters::MAX_PLAYERS; i++)
        Command += FString::Printf("?TEAM%d=%d", i, (INT)Params.ma_iTeam[i]);
    // LIMIT has two meanings, told apart by TIME. A time limit is multiplied by 60 and cut to a
    // whole number, so 2.5 becomes 150; a score limit is passed on without scaling.
    if (Params.m_bTimeLimitMode)
        Command += FString::Printf("?TIME=TimerGame?LIMIT=%d", (INT)(60.0f * Params.m_fTimeLimit));
    else
        Command += FString::Printf("?TIME=ScoreGame?LIMIT=%d", (INT)Params.m_fScoreLimit);
    // The victories are cleared before the command runs, so the new match starts its count afresh.
    H->m_StatParams[0].ResetTeamVictories();
    UGameEngine* const Game = menu::GameEngine();
    return Game && Game->Exec(*Command, *GLog);
}
