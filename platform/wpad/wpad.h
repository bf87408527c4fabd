/*=============================================================================
    wpad.h: the console's low-level remote interface, as the engine calls it.

    - Per channel (0 … 3) a ring of twelve raw status records in nunchuk
      format; WPADGetLatestIndexInBuf answers the entry written last. Tests
      push raw samples through wpad_test.h.
=============================================================================*/
#pragma once

#include <cstdint>
#include <string>

enum { WPAD_MAX_CONTROLLERS = 4, WPAD_RING_SIZE = 12 };

struct DPDObject
{
    int16_t  x, y;
    uint16_t size;
    uint8_t  traceId;
};

struct WPADFSStatus
{
    uint16_t  button;
    int16_t   accX, accY, accZ;
    DPDObject obj[4];
    uint8_t   dev;
    int8_t    err;
    int16_t   fsAccX, fsAccY, fsAccZ;
    int8_t    fsStickX, fsStickY;
};

typedef void*   (*WPADAllocFunc)(uint32_t Size);
typedef uint8_t (*WPADFreeFunc)(void* Block);

// Hooks through which the remote library takes and gives back its memory.
int32_t WPADRegisterAllocator(WPADAllocFunc Alloc, WPADFreeFunc Free);

// The index of the newest raw record of the channel (0 … 11).
int32_t WPADGetLatestIndexInBuf(int32_t Channel);

// The channel's raw ring (the storage the remote library writes).
WPADFSStatus* WPADStandInRing(int32_t Channel);

// Channels: a probe answers 0 and the device type, WPAD_ERR_BUSY while the
// channel is busy, or WPAD_ERR_NO_CONTROLLER with the type WPAD_DEV_NONE.
enum
{
    WPAD_ERR_NONE = 0, WPAD_ERR_NO_CONTROLLER = -1, WPAD_ERR_BUSY = -2,
    WPAD_DEV_CORE = 0, WPAD_DEV_FREESTYLE = 1, WPAD_DEV_NONE = 253,
    WPAD_MOTOR_STOP = 0, WPAD_MOTOR_RUMBLE = 1,
    WPAD_SPEAKER_OFF = 0, WPAD_SPEAKER_ON = 1, WPAD_SPEAKER_PLAY = 4,
};

typedef void (*WPADExtensionCallback)(int32_t Channel, int32_t Result);
typedef void (*WPADCallback)(int32_t Channel, int32_t Result);

int32_t WPADProbe(int32_t Channel, uint32_t* Type);
// The remote's six-byte Bluetooth address.
void    WPADGetAddress(int32_t Channel, uint8_t* Address);
WPADExtensionCallback WPADSetExtensionCallback(int32_t Channel, WPADExtensionCallback Callback);
void    WPADControlMotor(int32_t Channel, uint32_t Command);
// The console's speaker volume setting (0 … 127).
uint8_t WPADGetSpeakerVolume();
// The console setting that allows the remotes to rumble.
bool    WPADIsMotorEnabled();
void    WPADSetSpeakerVolume(uint8_t Volume);
bool    WPADIsSpeakerEnabled(int32_t Channel);
int32_t WPADControlSpeaker(int32_t Channel, uint32_t Command, WPADCallback Callback);
// Sends one packet of encoded sound (at most WPAD_STREAM_DATA_MAX bytes) to
// the channel's speaker: WPAD_ERR_NONE, WPAD_ERR_NO_CONTROLLER for no
// channel, WPAD_ERR_TRANSFER while its speaker is off or for a bad packet.
enum { WPAD_STREAM_DATA_MAX = 20 };
int32_t WPADSendStreamData(int32_t Channel, const void* Data, uint16_t Length);
// Radio link quality, 0 … 100.
uint8_t WPADGetRadioSensitivity(int32_t Channel);

/*-----------------------------------------------------------------------------
    Buttons and the library's state. Motor calls are also recorded in the
    shared trace ("WPADControlMotor stop" / "rumble").
-----------------------------------------------------------------------------*/

enum { WPAD_BUTTON_HOME = 0x8000, WPAD_BUTTON_A = 0x0800, WPAD_BUTTON_B = 0x0400 };
enum { WPAD_STATE_DISABLED = 0, WPAD_STATE_ENABLED = 3 };
enum { WPAD_ERR_TRANSFER = -3 };

/*-----------------------------------------------------------------------------
    Reading a remote directly. A channel's reads fill the record of its data
    format: WPADStatus for the basic one (the buttons, acceleration and
    pointer of the remote alone), WPADFSStatus with the nunchuk. A channel
    without a remote reads err WPAD_ERR_NO_CONTROLLER and nothing held. The
    buttons are those the run's script holds on the channel ("pad <0-3>
    press|release <buttons>", os/os_script.h) when it names the channel's
    buttons, else those of the newest raw record.
-----------------------------------------------------------------------------*/

enum { WPAD_FMT_CORE = 0, WPAD_FMT_FREESTYLE = 3 };

struct WPADStatus
{
    uint16_t  button;
    int16_t   accX, accY, accZ;
    DPDObject obj[4];
    uint8_t   dev;
    int8_t    err;
};

// WPAD_ERR_TRANSFER for a format the stand-in does not read.
int32_t  WPADSetDataFormat(int32_t Channel, uint32_t Format);
uint32_t WPADGetDataFormat(int32_t Channel);
void     WPADRead(int32_t Channel, void* Status);

// The stand-in's own: the remote's button bits of names joined by '+' ("A",
// "A+B"; LEFT RIGHT DOWN UP PLUS 2 1 B A MINUS Z C HOME, in either case);
// false for a name it lacks or none.
bool WPADStandInParseButtons(const std::string& Names, uint32_t& Bits);

// Stops the library; WPADGetStatus then answers WPAD_STATE_DISABLED.
void    WPADShutdown(void);
int32_t WPADGetStatus(void);
