// Pawn overlays: team beacons above team mates' heads by team, distance,
// size and sight, the names queued for the viewer's next print, and the
// script's own overlay.
#include "OverlayTestSupport.h"

// Mates are placed along Z, the direction in which the camera looks. Drawn() runs one pawn's
// PostRender and counts the tiles it leaves on the canvas, so most tests only state which
// conditions yield a beacon and which yield none.
class PawnOverlays : public OverlayWorld
{
protected:
    // A pawn of radius Radius at depth D, straight ahead unless Side says otherwise.
    APawnTestWalker* Mate(INT Team, FLOAT D, FLOAT Radius = 20.f, FLOAT Side = 0.f)
    {
        APawnTestWalker* const P = Spawn<APawnTestWalker>(FVector(Side, 0.f, D), Radius, 40.f);
        P->PlayerReplicationInfo = Replication(Team);
        P->Health = 100;
        return P;
    }

    INT Drawn(APawn* P)
    {
        P->PostRender(&Node, &RI);
        return (INT)Tiles().size();
    }
};

TEST_F(PawnOverlays, ABeaconOfTheTeamColourSitsAboveTheMateWithItsNameQueued)
{
    APawnTestWalker* const P = Mate(0, 200.f);
    P->PostRender(&Node, &RI);
    const std::vector<FDrawnTile> Drawn = Tiles();
    ASSERT_EQ(Drawn.size(), 1u);
    // Scale 0.28 x 800 / 1000; the screen point is the middle of the 800 x 600 canvas.
    const FLOAT Size = 32.f * 0.224f;
    // Size is 7.168, so the tile starts at 396.416 across and 296.416 down, which centres it on
    // the projected point.
    ExpectTile(Drawn[0], 400.f - 0.5f * Size, 300.f - 0.5f * Size, Size, Size, FPlane(1.f, 0.25f, 0.25f, 1.f), "red");
    EXPECT_EQ(Canvas->Style, STY_AlphaZ);
    ASSERT_EQ(Viewer->PlayerNameArray.Num(), 1);
    // The number in brackets is the pawn's health, set to 100 by Mate().
    EXPECT_EQ(Viewer->PlayerNameArray(0).PlayerName, FString("Ada (100)"));
    EXPECT_NEAR(Viewer->PlayerNameArray(0).XPos, 400.f - 0.5f * Size, 0.01f);

    // The viewer's own print empties the queue.
    Viewer->PostRender(&Node);
    EXPECT_EQ(Viewer->PlayerNameArray.Num(), 0);
}

TEST_F(PawnOverlays, TeamsDecideWhoSeesWhichBeacon)
{
    struct FCase { INT ViewerTeam; UBOOL bSpectator; INT PawnTeam; INT Tiles; FPlane Color; const char* What; };
    const FCase Cases[] = {
        { 0, 0, 0, 1, FPlane(1.f, 0.25f, 0.25f, 1.f), "own team" },
        { 1, 0, 1, 1, FPlane(0.25f, 0.35f, 1.f, 1.f), "blue team" },
        { 0, 0, 1, 0, FPlane(), "other team" },
        { 2, 0, 2, 0, FPlane(), "a team-2 player sees none" },
        { -1, 0, 0, 0, FPlane(), "no team" },
        { -1, 1, 2, 1, FPlane(0.f, 1.f, 0.25f, 1.f), "a spectator sees green" },
        { -1, 1, 3, 1, FPlane(1.f, 1.f, 0.f, 1.f), "and yellow beyond" },
    };
    for (const FCase& C : Cases)
    {
        Viewer->PlayerReplicationInfo = Replication(C.ViewerTeam);
        Viewer->PlayerReplicationInfo->bOnlySpectator = C.bSpectator;
        // Mates of earlier cases stay in the level, but only this one's PostRender is called, so
        // they add no tiles.
        APawnTestWalker* const P = Mate(C.PawnTeam, 200.f);
        P->PostRender(&Node, &RI);
        const std::vector<FDrawnTile> Drawn = Tiles();
        ASSERT_EQ((INT)Drawn.size(), C.Tiles) << C.What;
        if (C.Tiles)
        {
            EXPECT_EQ(Drawn[0].Color, FColor(C.Color)) << C.What;
        }
    }
    // The viewer is still the spectator of the last case, and a team-2 mate drew a green beacon
    // for such a viewer above; only this flag makes the difference.
    Viewer->bHideSpectatorBeacons = 1;
    EXPECT_EQ(Drawn(Mate(2, 200.f)), 0) << "a spectator who hides them is a team-less player";
}

TEST_F(PawnOverlays, RangeSizeAndSightLimitTheBeacon)
{
    EXPECT_EQ(Drawn(Mate(0, -10.f)), 0) << "behind the camera";
    EXPECT_EQ(Drawn(Mate(0, 1500.f)), 1) << "past the range, in the middle of the view";
    EXPECT_EQ(Drawn(Mate(0, 1500.f, 20.f, 300.f)), 0) << "past the range, off to the side";
    // Place and depth are the same as in the line before, about 1530 units away, so the radius of
    // 50 instead of 20 alone brings the beacon back.
    EXPECT_EQ(Drawn(Mate(0, 1500.f, 50.f, 300.f)), 1) << "a big pawn has twice the range";
    EXPECT_EQ(Drawn(Mate(0, 2500.f)), 0) << "beyond twice the range";

    // A slab across the line of sight, between the camera and a mate at depth 200. It is removed
    // right after the check so that it cannot explain the later zeros.
    Model->Solids.push_back(FBox(FVector(-100.f, -100.f, 90.f), FVector(100.f, 100.f, 110.f)));
    EXPECT_EQ(Drawn(Mate(0, 200.f)), 0) << "out of sight";
    Model->Solids.clear();

    APawnTestWalker* const Self = Mate(0, 200.f);
    Viewer->Pawn = Self;
    Viewer->ViewTarget = Self;
    EXPECT_EQ(Drawn(Self), 0) << "the viewer's own pawn";
    // Both links are undone first, so that the next zero is owed to bNoTeamBeacon alone.
    Viewer->Pawn = nullptr;
    Viewer->ViewTarget = nullptr;
    Self->bNoTeamBeacon = 1;
    EXPECT_EQ(Drawn(Self), 0);
}

TEST_F(PawnOverlays, NamesOnlyCloseByOnAWideCanvas)
{
    struct FCase { FLOAT D; FLOAT ClipX; INT Names; };
    const FCase Cases[] = { { 200.f, 800.f, 1 }, { 600.f, 800.f, 0 }, { 200.f, 600.f, 0 } };
    for (const FCase& C : Cases)
    {
        // Nothing prints the names in this loop, so the queue has to be emptied by hand or the
        // first case's name would still be counted.
        Viewer->PlayerNameArray.Empty();
        Canvas->ClipX = C.ClipX;
        // The beacon is drawn in all three cases; only the name is dropped, by the depth of 600 or
        // by the narrow canvas.
        EXPECT_EQ(Drawn(Mate(0, C.D)), 1) << C.D << " " << C.ClipX;
        EXPECT_EQ(Viewer->PlayerNameArray.Num(), C.Names) << C.D << " " << C.ClipX;
    }
}

TEST_F(PawnOverlays, TheSpeakerGetsTheSpeakingBeaconThreeTimesAsLarge)
{
    APawnTestWalker* const P = Mate(0, 200.f);
    Viewer->myHUD = Spawn<AHUD>();
    // The mate counts as the speaker because the HUD's portrait holds the same replication info as
    // the pawn.
    Viewer->myHUD->PortraitPRI = P->PlayerReplicationInfo;
    Viewer->SpeakingBeaconTexture = Texture(64);
    P->PostRender(&Node, &RI);
    const std::vector<FDrawnTile> Drawn = Tiles();
    ASSERT_EQ(Drawn.size(), 1u);
    // This comes to 43.008, six times the usual 7.168: three for speaking and two because this
    // texture is 64 wide, not 32.
    const FLOAT Size = 64.f * 3.f * 0.224f;
    ExpectTile(Drawn[0], 400.f - 0.5f * Size, 300.f - 0.5f * Size, Size, Size, FPlane(1.f, 0.25f, 0.25f, 1.f),
               "speaking");
}

TEST_F(PawnOverlays, AScriptOverlayReplacesTheBeacon)
{
    APawnTestWalker* const P = Mate(0, 200.f);
    P->bScriptPostRender = 1;
    GSeenEvents().clear();
    P->PostRender(&Node, &RI);
    EXPECT_EQ(CountEvents("PostRender2D", P), 1);
    // A mate of the viewer's team at this depth would otherwise draw one beacon, so the zero shows
    // that the script's overlay took its place.
    EXPECT_EQ(Tiles().size(), 0u);

    Viewport->Actor = nullptr;
    P->PostRender(&Node, &RI);
    // The event log is not cleared in between, so a count still at 1 means the second call raised
    // nothing.
    EXPECT_EQ(CountEvents("PostRender2D", P), 1) << "no viewer, no overlay";
    Viewport->Actor = Viewer;
}
