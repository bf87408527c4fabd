// The recording stand-ins' class objects.
#include "EngineTestSupport.h"

IMPLEMENT_CLASS(URecordingAudio)
IMPLEMENT_CLASS(URecordingUI)
IMPLEMENT_CLASS(UTestEngine)
IMPLEMENT_CLASS(URecordingClient)
