/*=============================================================================
    PortalCheck.cpp: a script's portal against the view it lies in.
=============================================================================*/
#include "PortalCheck.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

namespace RunOutput
{
    namespace
    {
        // Holds a point or a direction in the world; the rays built from it below are not of unit
        // length.
        struct FVec
        {
            double X, Y, Z;
        };
        double Dot(const FVec& A, const FVec& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }

        // A turn's forward, right and up axes, as the engine's rotation rows give them.
        void Axes(const FCameraView& V, FVec& Forward, FVec& Right, FVec& Up)
        {
            const double Unit = 2.0 * M_PI / 65536.0;
            const double SP = std::sin(V.Pitch * Unit), CP = std::cos(V.Pitch * Unit);
            const double SY = std::sin(V.Yaw * Unit), CY = std::cos(V.Yaw * Unit);
            const double SR = std::sin(V.Roll * Unit), CR = std::cos(V.Roll * Unit);
            Forward = { CP * CY, CP * SY, SP };
            Right = { SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP };
            Up = { -(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP };
        }

        // The picture's colour at (X, Y) between its four nearest pixel middles.
        void Sample(const FPicture& P, double X, double Y, double Out[3])
        {
            // Pixel N has its middle at N + 0.5, so X = 10.5 gives FX = 10 and weight 0 for the
            // right neighbour: the pixel's own colour. The clamp repeats the border pixel over the
            // outer half pixel and keeps the reads inside the picture, which must not be empty.
            const double FX = std::clamp(X - 0.5, 0.0, P.Width - 1.0), FY = std::clamp(Y - 0.5, 0.0, P.Height - 1.0);
            const uint32_t X0 = (uint32_t)FX, Y0 = (uint32_t)FY;
            // In the last column or row both neighbours are the same pixel.
            const uint32_t X1 = std::min(X0 + 1, P.Width - 1), Y1 = std::min(Y0 + 1, P.Height - 1);
            const double AX = FX - X0, AY = FY - Y0;
            for (int c = 0; c < 3; c++)
            {
                const auto At = [&](uint32_t PX, uint32_t PY) { return (double)P.Rgb[(PY * P.Width + PX) * 3 + c]; };
                Out[c] = (At(X0, Y0) * (1 - AX) + At(X1, Y0) * AX) * (1 - AY) + (At(X0, Y1) * (1 - AX) + At(X1, Y1) * AX) * AY;
            }
        }

        std::string Rect(const FCameraView& V)
        {
            std::ostringstream Text;
            Text << "(" << V.X0 << ", " << V.Y0 << ")-(" << V.X1 << ", " << V.Y1 << ")";
            return Text.str();
        }
    }

    std::vector<FPortalDrawn> ReadPortals(const std::string& Log)
    {
        const std::string Number = "(-?[0-9.]+)", Int = "(-?[0-9]+)";
        // One view is twelve groups: four for the rectangle, three for the eye, three for the
        // turn, two for the scales. The indices in ReadPortals count on this number and order.
        const std::string View = "\\(" + Int + ", " + Int + "\\)-\\(" + Int + ", " + Int + "\\) from \\(" + Number + ", " +
                                 Number + ", " + Number + "\\) turned \\(" + Int + ", " + Int + ", " + Int +
                                 "\\) scale \\(" + Number + ", " + Number + "\\)";
        // A log with CRLF line ends keeps its \r after getline, hence the optional one here.
        static const std::regex Line("^Portal ([^:]+): " + View + "; view " + View + "\r?$");
        std::vector<FPortalDrawn> Portals;
        std::istringstream In(Log);
        std::smatch M;
        for (std::string Text; std::getline(In, Text);)
        {
            // The whole line must match; a portal line with parts lacking is passed over without a
            // fault.
            if (!std::regex_match(Text, M, Line))
                continue;
            FPortalDrawn Drawn;
            Drawn.Camera = M[1];
            for (int v = 0; v < 2; v++)
            {
                FCameraView& C = v ? Drawn.View : Drawn.Portal;
                // Group 1 is the camera's name, so the portal's groups are 2 to 13 and the view's
                // 14 to 25.
                const int B = 2 + v * 12;
                C.X0 = std::stoi(M[B]);
                C.Y0 = std::stoi(M[B + 1]);
                C.X1 = std::stoi(M[B + 2]);
                C.Y1 = std::stoi(M[B + 3]);
                for (int i = 0; i < 3; i++)
                    C.Eye[i] = std::stod(M[B + 4 + i]);
                C.Pitch = std::stoi(M[B + 7]);
                C.Yaw = std::stoi(M[B + 8]);
                C.Roll = std::stoi(M[B + 9]);
                C.ScaleX = std::stod(M[B + 10]);
                C.ScaleY = std::stod(M[B + 11]);
            }
            Portals.push_back(Drawn);
        }
        return Portals;
    }

    FPortalMatch CheckPortal(const FPicture& Frame, const FPortalDrawn& Drawn, int Steps, double MaxOffShare,
                             double MaxMeanSteps)
    {
        FPortalMatch Match;
        const FCameraView& P = Drawn.Portal;
        const FCameraView& V = Drawn.View;
        // The picture holds no depth. Only from a shared eye does a ray's direction alone settle
        // what it sees; from two eyes near and far things would shift differently.
        const double Apart = std::sqrt((P.Eye[0] - V.Eye[0]) * (P.Eye[0] - V.Eye[0]) +
                                       (P.Eye[1] - V.Eye[1]) * (P.Eye[1] - V.Eye[1]) +
                                       (P.Eye[2] - V.Eye[2]) * (P.Eye[2] - V.Eye[2]));
        if (Apart > 1.0)
            Match.Faults.push_back("the portal's camera is " + std::to_string(Apart) +
                                   " units from the view's eye: only a turned view of the same eye can be compared");
        if (P.X0 < 0 || P.Y0 < 0 || P.X1 > (int)Frame.Width || P.Y1 > (int)Frame.Height || P.X1 <= P.X0 ||
            P.Y1 <= P.Y0 || P.ScaleX <= 0 || P.ScaleY <= 0 || V.ScaleX <= 0 || V.ScaleY <= 0 || V.X1 <= V.X0 ||
            V.Y1 <= V.Y0)
            Match.Faults.push_back("the portal " + Rect(P) + " or its view " + Rect(V) + " does not fit the frame");
        // Both checks above report before this return. The arithmetic below divides by the sizes
        // and scales and indexes the frame by the portal's rectangle, so it must not run on a bad
        // one.
        if (!Match.Faults.empty())
            return Match;
        FVec PF, PR, PU, VF, VR, VU;
        Axes(P, PF, PR, PU);
        Axes(V, VF, VR, VU);
        const int W = P.X1 - P.X0, H = P.Y1 - P.Y0;
        double Sum = 0.0;
        size_t Outside = 0;
        std::vector<uint32_t> Colours;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
            {
                // The ray through the pixel's middle, in the world, then in the view.
                const double NX = 2.0 * (x + 0.5) / W - 1.0, NY = 1.0 - 2.0 * (y + 0.5) / H;
                // Dividing by the scale undoes the projection: at NX = 1 with a scale of 4 the ray
                // goes 0.25 right for each unit ahead.
                const double R = NX / P.ScaleX, U = NY / P.ScaleY;
                const FVec Ray = { PF.X + R * PR.X + U * PU.X, PF.Y + R * PR.Y + U * PU.Y, PF.Z + R * PR.Z + U * PU.Z };
                // Dividing by Ahead cancels the ray's length. In a view 640 wide at scale 1.33333,
                // a ray 0.3 right per unit ahead lands at 320 * 1.4 = 448.
                const double Ahead = Dot(Ray, VF);
                const double SX = V.X0 + 0.5 * (V.X1 - V.X0) * (1.0 + V.ScaleX * Dot(Ray, VR) / Ahead);
                const double SY = V.Y0 + 0.5 * (V.Y1 - V.Y0) * (1.0 - V.ScaleY * Dot(Ray, VU) / Ahead);
                // A ray from behind the view would project to a mirrored point that may lie inside
                // the rectangle, so Ahead has to be tested too. Where the ray lands in the
                // portal's own rectangle, the frame shows the portal and not the view.
                if (Ahead <= 0.0 || SX < V.X0 || SX >= V.X1 || SY < V.Y0 || SY >= V.Y1 ||
                    (SX >= P.X0 && SX < P.X1 && SY >= P.Y0 && SY < P.Y1))
                {
                    Outside++;
                    continue;
                }
                double Seen[3];
                Sample(Frame, SX, SY, Seen);
                const uint8_t* const Pixel = &Frame.Rgb[((size_t)(P.Y0 + y) * Frame.Width + P.X0 + x) * 3];
                // The worst channel counts, so a wrong hue is not averaged away by two channels
                // that agree.
                double Largest = 0.0;
                for (int c = 0; c < 3; c++)
                    Largest = std::max(Largest, std::fabs(Pixel[c] - Seen[c]));
                Match.Pixels++;
                Sum += Largest;
                // A difference of exactly Steps still passes.
                Match.Off += Largest > Steps;
                Colours.push_back((uint32_t)Pixel[0] << 16 | (uint32_t)Pixel[1] << 8 | Pixel[2]);
            }
        // std::unique drops only neighbouring equals, so the colours are sorted first.
        std::sort(Colours.begin(), Colours.end());
        const size_t Distinct = std::unique(Colours.begin(), Colours.end()) - Colours.begin();
        Match.MeanSteps = Match.Pixels ? Sum / Match.Pixels : 0.0;
        if (Outside)
            Match.Faults.push_back(std::to_string(Outside) + " of the portal's rays leave the view or meet the portal");
        // This also catches a portal with no pixel compared, which has 0 colours and passes both
        // limits below.
        if (Distinct < 8)
            Match.Faults.push_back("the portal shows " + std::to_string(Distinct) + " colours: nothing to compare");
        // With 3034 pixels and a share of 0.03, 91 may be off and 92 are a fault.
        if (Match.Pixels && (double)Match.Off / Match.Pixels > MaxOffShare)
            Match.Faults.push_back(std::to_string(Match.Off) + " of its " + std::to_string(Match.Pixels) +
                                   " pixels are more than " + std::to_string(Steps) + " steps off what the view shows there");
        // Catches a slight error spread over the whole portal: with Steps 48, differences of 20
        // everywhere leave Off at 0 but exceed a mean limit of 14.
        if (Match.MeanSteps > MaxMeanSteps)
            Match.Faults.push_back("its pixels are " + std::to_string(Match.MeanSteps) +
                                   " steps off what the view shows there on average");
        return Match;
    }
}
