/*=============================================================================
    wpad.h: the console's low-level remote interface, as the engine calls it.

    - Per channel (0 … 3) a ring of twelve raw status records in nunchuk
      format; WPADGetLatestIndexInBuf answers the entry written last. Tests
      push raw samples through wpad_test.h.
=============================================================================*/
#pragma once

#include <cstdint>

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

/*-----------------------------------------------------------------------------
    Motors and the library's state. The stand-in records them in the shared
    trace ("WPADControlMotor" for each call).
-----------------------------------------------------------------------------*/

enum { WPAD_MOTOR_STOP = 0, WPAD_MOTOR_RUMBLE = 1 };
enum { WPAD_BUTTON_HOME = 0x8000, WPAD_BUTTON_A = 0x0800 };
enum { WPAD_STATE_DISABLED = 0, WPAD_STATE_ENABLED = 3 };

void    WPADControlMotor(int32_t Channel, uint32_t Command);
// Stops the library; WPADGetStatus then answers WPAD_STATE_DISABLED.
void    WPADShutdown(void);
int32_t WPADGetStatus(void);

enum { WPAD_ERR_NONE = 0, WPAD_ERR_NO_CONTROLLER = -1, WPAD_ERR_BUSY = -2, WPAD_ERR_TRANSFER = -3 };
enum { WPAD_DEV_CORE = 0, WPAD_DEV_FREESTYLE = 1, WPAD_DEV_NOT_FOUND = 253 };

// Whether a remote answers on the channel, and its device type.
int32_t WPADProbe(int32_t Channel, uint32_t* Type);
