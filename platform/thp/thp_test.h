/*=============================================================================
    thp_test.h: making small movies and watching the player, for tests and
    benchmarks.
=============================================================================*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "thp/thp.h"

// A movie's sound: Channels (1 or 2; 0 for none) interleaved 16-bit samples at Rate.
struct THPTestTrack
{
    uint32_t             Channels = 0;
    uint32_t             Rate = 32000;
    std::vector<int16_t> Samples;
};

// The bytes of a movie of Frames RGB images (Width x Height x 3 bytes each),
// JPEG-encoded at Quality, with Track's sound. The content generator writes
// the disc's movies with it too.
std::vector<uint8_t> THPTestMakeMovie(uint32_t Width, uint32_t Height, const std::vector<std::vector<uint8_t>>& Frames,
                                      int Quality = 90, const THPTestTrack& Track = THPTestTrack());

struct THPTestLog
{
    int32_t              FramesDrawn = 0;
    int32_t              BadFrames = 0;         // unreadable or undecodable
    std::vector<int32_t> FrameIndices;          // of each frame drawn
    std::vector<uint8_t> LastPixels;            // RGB of the last frame drawn
};

THPTestLog THPTestTake(void);

// Decodes one JPEG image into RGB (for benchmarks): false when it does not decode.
bool THPTestDecode(const uint8_t* Jpeg, uint32_t Size, uint8_t* Rgb, uint32_t Width, uint32_t Height);
