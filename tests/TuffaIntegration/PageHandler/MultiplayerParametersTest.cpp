// A split-screen match's settings: the skins offered by mode and map, skin
// and team changes, the skin atlas, and the launch's travel command.
#include "MultiplayerWorld.h"

namespace
{

using MP = tuffa::MultiplayerParameters;

// Joins the skins of all MAX_PLAYERS slots without regard to the player count, so an expected
// string has four numbers even when fewer play.
std::string Skins(const MP& P)
{
    std::string Out;
    for (INT i = 0; i < MP::MAX_PLAYERS; i++)
        Out += (i ? "," : "") + std::to_string(P.ma_iSkinIndex[i]);
    return Out;
}

// UpdateSkinTable runs last because it picks the table from the mode and map just stored, then
// deals the starting skins and teams. A test that changes either one afterwards has to call it
// again.
MP Match(MP::gameMode Mode, INT Map, INT Players)
{
    MP P;
    P.m_eGameMode = Mode;
    P.m_iMapIndex = Map;
    P.m_iPlayerCount = Players;
    P.UpdateSkinTable();
    return P;
}

TEST(MultiplayerParameters, TheSkinTableFollowsModeAndMapAndResetsSkinsAndTeams)
{
    const struct
    {
        MP::gameMode Mode;
        INT Map;
        INT Size;
        const char* Skins;
    } Cases[] = {
        { MP::Killer, 2, 7, "9,4,0,7" },
        { MP::DeathMatch, 0, 12, "5,0,3,6" },
        { MP::TeamDeathMatch, 0, 3, "4,4,10,10" },
        { MP::TeamDeathMatch, 1, 4, "9,9,4,4" },
        { MP::TeamDeathMatch, 3, 4, "2,2,4,4" },
    };
    for (const auto& C : Cases)
    {
        const MP P = Match(C.Mode, C.Map, 4);
        EXPECT_EQ(P.m_iSkinTableSize, C.Size) << C.Mode << " " << C.Map;
        EXPECT_EQ(Skins(P), C.Skins) << C.Mode << " " << C.Map;
    }
    const MP Teams = Match(MP::TeamDeathMatch, 0, 4);
    EXPECT_EQ(Teams.ma_iTeam[0], MP::TeamA);
    EXPECT_EQ(Teams.ma_iTeam[1], MP::TeamA);
    EXPECT_EQ(Teams.ma_iTeam[2], MP::TeamB);
    EXPECT_EQ(Teams.ma_iTeam[3], MP::TeamB);

    // A team game on a map outside 0 to 3 keeps the table it had.
    MP Outside = Match(MP::DeathMatch, 0, 4);
    Outside.m_eGameMode = MP::TeamDeathMatch;
    Outside.m_iMapIndex = 7;
    Outside.UpdateSkinTable();
    // 12 is the size of the deathmatch table; the team tables above have 3 or 4 entries, so a
    // replaced table would show here.
    EXPECT_EQ(Outside.m_iSkinTableSize, 12);
}

TEST(MultiplayerParameters, ASkinChangeStepsPastTakenSkinsAndATeamSharesOneSkin)
{
    MP Four = Match(MP::Killer, 0, 4);
    Four.ChangeSkin(0, true);
    EXPECT_EQ(Four.ma_iSkinIndex[0], 2) << "passes 4, 0 and 7, all taken";
    // With two players just 9 and 4 are taken, so the step from 9 stops at 0, a skin the match of
    // four above had to pass.
    MP Two = Match(MP::Killer, 0, 2);
    Two.ChangeSkin(0, true);
    EXPECT_EQ(Two.ma_iSkinIndex[0], 0) << "passes 4";
    MP Back = Match(MP::Killer, 0, 2);
    Back.ChangeSkin(0, false);
    EXPECT_EQ(Back.ma_iSkinIndex[0], 10) << "from the first entry back to the last";

    // Team A on 9, team B on 4 (map 1: 9, 4, 0, 2): A skips B's skin and takes 0.
    MP Teams = Match(MP::TeamDeathMatch, 1, 4);
    Teams.ChangeSkin(1, true);
    EXPECT_EQ(Skins(Teams), "0,0,4,4");
}

TEST(MultiplayerParameters, ASkinChangeBeforeTheConfigurationPageWasLeftStaysInTheDefaultTable)
{
    MP P;
    P.m_iPlayerCount = 4;
    ASSERT_EQ(P.m_iSkinTableSize, 7) << "the killer table of the default mode";
    // Skins 1 and 3 are not offered in that mode: the step still lands on offered ones.
    P.ChangeSkin(1, true);
    EXPECT_NE(P.GetSkinIndex(1), P.m_iSkinTableSize);
    EXPECT_TRUE(P.AreAllSkinsDifferent());
}

TEST(MultiplayerParameters, ATeamKeepsAtLeastOnePlayer)
{
    MP P = Match(MP::TeamDeathMatch, 0, 3);     // teams A, A, B on 4, 4, 10
    P.ChangeTeam(2);
    EXPECT_EQ(P.ma_iTeam[2], MP::TeamB) << "the only player of team B stays";
    // The order matters: this move leaves the teams at B, A, B, which makes player 1 the last of
    // team A for the refusal below.
    P.ChangeTeam(0);
    EXPECT_EQ(P.ma_iTeam[0], MP::TeamB);
    EXPECT_EQ(P.ma_iSkinIndex[0], 10) << "and wears team B's skin";
    P.ChangeTeam(1);
    EXPECT_EQ(P.ma_iTeam[1], MP::TeamA) << "now alone in team A";
}

TEST(MultiplayerParameters, SkinPicturesComeFromTheAtlasRowsWithWholeNumberOffsets)
{
    // The atlas holds four skins a row, 0.25 apart both ways. U is the column's offset less 3 for
    // each row: skin 5 is column 1 of row 1, 0.25 - 3 = -2.75, and skin 11 is column 3 of row 2,
    // 0.75 - 6 = -5.25. In a texture that repeats, the whole number does not alter the place. The
    // answer can be false although both offsets were written, as for skin 9.
    const struct
    {
        INT Skin;
        FLOAT U, V;
        bool bAnswer;
    } Cases[] = { { 0, 0.f, 0.f, true }, { 3, 0.75f, 0.f, true }, { 5, -2.75f, 0.25f, true },
                  { 9, -5.75f, 0.5f, false }, { 11, -5.25f, 0.5f, false } };
    for (const auto& C : Cases)
    {
        MP P;
        P.ma_iSkinIndex[2] = C.Skin;
        // 99 is no offset in the table, so a value left unwritten fails the comparison.
        FLOAT U = 99.f, V = 99.f;
        EXPECT_EQ(P.GetSkinUV(2, U, V), C.bAnswer) << C.Skin;
        EXPECT_FLOAT_EQ(U, C.U) << C.Skin;
        EXPECT_FLOAT_EQ(V, C.V) << C.Skin;
    }
}

class MultiplayerLaunchTest : public MultiplayerWorld
{
};

TEST_F(MultiplayerLaunchTest, TheLaunchWritesEverySettingIntoOneTravelCommand)
{
    UseConsoleWithRemotes(4);
    // A reference to the host's own settings: the assignment below copies the match to where
    // ValidLaunch, called without arguments, finds it.
    MP& P = Host->m_MultiParams;
    P = Match(MP::DeathMatch, 1, 3);
    P.m_fScoreLimit = 10.f;
    P.m_eViewportMode = ThreeViewport;
    Host->m_StatParams[0].SetTeamVictory(1);
    EXPECT_TRUE(MultiplayerWaitPageHandler::ValidLaunch());
    ASSERT_EQ(Starts().size(), 1u);
    // Four slots are written though three play. Map index 1 becomes M02Multi, and the skins are
    // the deathmatch table's 5, 0, 3 and 6.
    EXPECT_EQ(Starts()[0], "START M02Multi?GAME=GameContent.MPDeathmatchGameInfo?NBPLAYER=3?LOCK=1?SKIN0=5?SKIN1=0"
                           "?SKIN2=3?SKIN3=6?BONUS0=0?BONUS1=0?BONUS2=0?BONUS3=0?TEAM0=0?TEAM1=1?TEAM2=0?TEAM3=1"
                           "?TIME=ScoreGame?LIMIT=10");
    EXPECT_TRUE(P.m_bValidate);
    EXPECT_EQ(Console->Viewports.Num(), 3) << "the match's split is applied first";
    EXPECT_EQ(Host->m_eViewportMode, SingleViewport);
    EXPECT_EQ(Host->m_StatParams[0].GetTeamVictories(1), 0);

    // The time limit is held in minutes and sent in seconds, 2.5 * 60 = 150, while a score limit
    // loses its fraction, 15.9 to 15.
    const struct
    {
        INT bTime;
        FLOAT Limit;
        const char* Tail;
    } Limits[] = { { 1, 2.5f, "?TIME=TimerGame?LIMIT=150" }, { 0, 15.9f, "?TIME=ScoreGame?LIMIT=15" } };
    for (const auto& L : Limits)
    {
        Game->Commands.clear();
        P.m_bTimeLimitMode = L.bTime;
        (L.bTime ? P.m_fTimeLimit : P.m_fScoreLimit) = L.Limit;
        EXPECT_TRUE(MultiplayerWaitPageHandler::ValidLaunch());
        ASSERT_EQ(Starts().size(), 1u);
        const std::string Command = Starts()[0];
        EXPECT_EQ(Command.substr(Command.size() - strlen(L.Tail)), L.Tail);
    }

    // A map outside the four: no command, though the split was applied.
    Game->Commands.clear();
    P.m_iMapIndex = 4;
    P.m_eViewportMode = QuadViewport;
    EXPECT_FALSE(MultiplayerWaitPageHandler::ValidLaunch());
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(Console->Viewports.Num(), 4);
}

} // namespace
