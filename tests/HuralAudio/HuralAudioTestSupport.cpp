/*
 * Supplies the class registration that AHuralTestSpeaker's DECLARE_CLASS calls for.
 */
#include "HuralAudioTestSupport.h"

IMPLEMENT_CLASS(AHuralTestSpeaker)
