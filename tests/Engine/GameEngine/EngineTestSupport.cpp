// The recording stand-ins' class objects.
#include "EngineTestSupport.h"

// These definitions stand in one source file because several tests include the header, and
// repeating them there would define each class object more than once.
IMPLEMENT_CLASS(URecordingAudio)
IMPLEMENT_CLASS(URecordingUI)
IMPLEMENT_CLASS(UTestEngine)
IMPLEMENT_CLASS(URecordingClient)
IMPLEMENT_CLASS(URecordingViewport)
IMPLEMENT_CLASS(URecordingSaveGameDevice)
IMPLEMENT_CLASS(URecordingInput)
IMPLEMENT_CLASS(URecordingConsole)
IMPLEMENT_CLASS(URecordingMaster)
IMPLEMENT_CLASS(ARecordingController)

UViewport* URecordingClient::NewViewport(const FName Name)
{
    LogCall("Client.NewViewport");
    URecordingViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), this);
    Viewport->SizeX = 320;
    Viewport->SizeY = 240;
    // Engine may still be null here, in which case the viewport gets no render device.
    Viewport->RenDev = Engine ? Engine->GRenDev : nullptr;
    return Viewport;
}
