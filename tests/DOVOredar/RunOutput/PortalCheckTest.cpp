// The run check's portal mode on pictures made here: a view and a portal
// drawn from one eye by the same projection, the portal turned. The match
// holds for a portal that shows what its camera sees, and fails for one
// turned otherwise than it says, one whose eye is not the view's, and one
// of a single colour.
#include <gtest/gtest.h>
#include <cmath>
#include <string>

#include "PortalCheck.h"

namespace
{
    using RunOutput::FCameraView;
    using RunOutput::FPicture;
    using RunOutput::FPortalDrawn;

    // The colour of the world in a direction: waves across and up, some
    // twenty degrees long, so that a turn of a few degrees shows and a
    // pixel's neighbours differ little.
    void WorldColour(double DX, double DY, double DZ, uint8_t* Out)
    {
        const double Azimuth = std::atan2(DY, DX) * 180.0 / M_PI, Elevation = std::atan2(DZ, std::hypot(DX, DY)) * 180.0 / M_PI;
        Out[0] = (uint8_t)(128.0 + 100.0 * std::sin(Azimuth * M_PI / 10.0));
        Out[1] = (uint8_t)(128.0 + 100.0 * std::sin(Elevation * M_PI / 8.0));
        Out[2] = (uint8_t)(128.0 + 100.0 * std::cos((Azimuth + Elevation) * M_PI / 14.0));
    }

    // Draws the world as the camera sees it into its rectangle of Frame.
    void Draw(FPicture& Frame, const FCameraView& C)
    {
        const double Unit = 2.0 * M_PI / 65536.0;
        const double SP = std::sin(C.Pitch * Unit), CP = std::cos(C.Pitch * Unit);
        const double SY = std::sin(C.Yaw * Unit), CY = std::cos(C.Yaw * Unit);
        const double F[3] = { CP * CY, CP * SY, SP }, R[3] = { -SY, CY, 0.0 }, U[3] = { -SP * CY, -SP * SY, CP };
        for (int y = C.Y0; y < C.Y1; y++)
            for (int x = C.X0; x < C.X1; x++)
            {
                const double NX = 2.0 * (x - C.X0 + 0.5) / (C.X1 - C.X0) - 1.0;
                const double NY = 1.0 - 2.0 * (y - C.Y0 + 0.5) / (C.Y1 - C.Y0);
                const double A = NX / C.ScaleX, B = NY / C.ScaleY;
                WorldColour(F[0] + A * R[0] + B * U[0], F[1] + A * R[1] + B * U[1], F[2] + A * R[2] + B * U[2],
                            &Frame.Rgb[((size_t)y * Frame.Width + x) * 3]);
            }
    }

    FCameraView Camera(int X0, int Y0, int X1, int Y1, int Pitch, int Yaw, double Scale)
    {
        FCameraView C;
        C.X0 = X0, C.Y0 = Y0, C.X1 = X1, C.Y1 = Y1;
        C.Eye[0] = -900.0, C.Eye[1] = -300.0, C.Eye[2] = 38.3;
        C.Pitch = Pitch, C.Yaw = Yaw, C.Roll = 0;
        C.ScaleX = C.ScaleY = Scale;
        return C;
    }

    // A 320 x 240 frame: the view over its middle rows, the portal (turned
    // 10 degrees left, at 4 times the view's scale) drawn over its corner.
    struct FScene
    {
        FPicture Frame;
        FPortalDrawn Drawn;
        FScene(int DrawnYaw)
        {
            Frame.Width = 320, Frame.Height = 240;
            Frame.Rgb.assign(320 * 240 * 3, 0);
            Drawn.Camera = "Portal0";
            Drawn.View = Camera(0, 30, 320, 210, 0, 2730, 1.33333);
            Drawn.Portal = Camera(240, 150, 314, 191, -300, 2730 - 1820, 5.33333);
            Draw(Frame, Drawn.View);
            FCameraView Shown = Drawn.Portal;
            Shown.Yaw = DrawnYaw;
            Draw(Frame, Shown);
        }
    };
}

TEST(PortalCheck, APortalMatchesWhatItsCameraSeesAndNothingElse)
{
    const FScene Right(2730 - 1820);
    const RunOutput::FPortalMatch Match = RunOutput::CheckPortal(Right.Frame, Right.Drawn, 48, 0.03, 14.0);
    EXPECT_TRUE(Match.Faults.empty()) << Match.Faults.front();
    EXPECT_EQ(Match.Pixels, 74u * 41u);
    EXPECT_LT(Match.Off, Match.Pixels / 50);

    // Drawn turned 5 degrees further than it says.
    const FScene Turned(2730 - 2730);
    EXPECT_FALSE(RunOutput::CheckPortal(Turned.Frame, Turned.Drawn, 48, 0.03, 14.0).Faults.empty());

    // Its eye away from the view's: a turn alone cannot say what it sees.
    FPortalDrawn Moved = Right.Drawn;
    Moved.Portal.Eye[0] += 50.0;
    EXPECT_FALSE(RunOutput::CheckPortal(Right.Frame, Moved, 48, 0.03, 14.0).Faults.empty());

    // A portal of one colour, over a view of the same colour, proves nothing.
    FScene Flat(2730 - 1820);
    std::fill(Flat.Frame.Rgb.begin(), Flat.Frame.Rgb.end(), 90);
    EXPECT_FALSE(RunOutput::CheckPortal(Flat.Frame, Flat.Drawn, 48, 0.03, 14.0).Faults.empty());
}

// The watch's line reads back whole; other lines are not portals.
TEST(PortalCheck, ThePortalLinesOfALogReadBack)
{
    const std::string Log =
        "Shown Projector1 Projector: (186, 246)-(348, 250)\n"
        "Portal RenderRoomPortal0: (480, 270)-(628, 353) from (-900.00, -300.00, 38.30) turned (-890, -1121, 0) "
        "scale (5.77530, 5.77530); view (0, 60)-(640, 420) from (-900.00, -300.00, 38.30) turned (0, 2730, 0) "
        "scale (1.33333, 1.33333)\r\n"
        "Portal Broken: (1, 2)-(3, 4)\n";
    const std::vector<FPortalDrawn> Portals = RunOutput::ReadPortals(Log);
    ASSERT_EQ(Portals.size(), 1u);
    const FPortalDrawn& P = Portals[0];
    EXPECT_EQ(P.Camera, "RenderRoomPortal0");
    EXPECT_EQ(P.Portal.X0, 480);
    EXPECT_EQ(P.Portal.Y1, 353);
    EXPECT_EQ(P.Portal.Pitch, -890);
    EXPECT_EQ(P.Portal.Yaw, -1121);
    EXPECT_DOUBLE_EQ(P.Portal.ScaleX, 5.7753);
    EXPECT_DOUBLE_EQ(P.View.Eye[2], 38.3);
    EXPECT_EQ(P.View.Yaw, 2730);
    EXPECT_EQ(P.View.Y0, 60);
}
