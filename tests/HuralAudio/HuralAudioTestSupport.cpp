#include "HuralAudioTestSupport.h"

IMPLEMENT_CLASS(UHuralTestClient)
IMPLEMENT_CLASS(UHuralTestViewport)
IMPLEMENT_CLASS(AHuralTestSpeaker)
