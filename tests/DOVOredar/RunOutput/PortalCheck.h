/*=============================================================================
    PortalCheck.h: a portal drawn by script, judged against the view it lies
    in, pixel by pixel.

    The run's watch names each portal its last frame drew ("Portal <Camera>:
    <portal>; view <view>", each a screen rectangle, an eye, a turn and its
    projection's two scales). A portal whose camera stands at the view's
    eye sees part of what the view sees, only turned: each of its pixels
    must show the view's colour where the ray through it meets the view.
=============================================================================*/
#pragma once

#include "RunOutput.h"

#include <string>
#include <vector>

namespace RunOutput
{
    // A camera's view as the watch tells it: its screen rectangle [X0, X1) x
    // [Y0, Y1), its eye, its turn in rotation units (65536 a turn) and the
    // screen units that one unit right and one unit up, one unit ahead, take.
    struct FCameraView
    {
        int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
        double Eye[3] = { 0.0, 0.0, 0.0 };
        int Pitch = 0, Yaw = 0, Roll = 0;
        double ScaleX = 0.0, ScaleY = 0.0;
    };
    struct FPortalDrawn
    {
        std::string Camera;
        FCameraView Portal, View;
    };
    // The portals a log names, in its order.
    std::vector<FPortalDrawn> ReadPortals(const std::string& Log);

    struct FPortalMatch
    {
        size_t Pixels = 0;          // the portal's pixels compared
        size_t Off = 0;             // those more than Steps from the view's colour in some channel
        double MeanSteps = 0.0;     // the mean of each pixel's largest channel difference
        std::vector<std::string> Faults;
    };
    // Each pixel of the portal's rectangle in Frame against the view's
    // colour (between its four nearest pixels) where the portal camera's ray
    // through the pixel's middle meets the view. It holds when at most
    // MaxOffShare of them are more than Steps off and the mean difference is
    // at most MaxMeanSteps; a portal whose eye is not the view's, a ray that
    // leaves the view or meets the portal itself, or a portal of one colour
    // is a fault.
    FPortalMatch CheckPortal(const FPicture& Frame, const FPortalDrawn& Portal, int Steps, double MaxOffShare,
                             double MaxMeanSteps);
}
