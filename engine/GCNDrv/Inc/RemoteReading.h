/*=============================================================================
    RemoteReading.h: reading one remote channel: the samples of the last
    read, the filtering of their raw counterparts, and the two summaries
    of the newest sample that the input manager turns into events.
    Called from the video retrace and from the main thread; the input
    manager keeps the two apart. No lock.
=============================================================================*/

#pragma once

#include "Core.h"

// One remote's newest sample as the input manager turns it into events. The
// caller zero-fills it before each read.
struct FRevolutionKPADStatus
{
    INT     hold, trig, release;
    FVector acc;   // filtered, in raw sensor units, X negated
    FVector aacc;  // the sample's own acceleration, in g
    FLOAT   acc_value, acc_speed;
    FVector pos;   // steadied pointer; z stays 0
    FVector vec;
    FLOAT   Speed;
    FVector horizon, hori_vec;
    FLOAT   hori_speed, dist, dist_vec, dist_speed;
    FVector fsAcc; // the nunchuk chain's output, also without a nunchuk
    FVector fsAAcc;
    FLOAT   fsAcc_value, fsAcc_speed;
    INT     fsStickX, fsStickY;
    FLOAT   dpd_valid_value;
    SBYTE   dpd_valid_fg;
    BYTE    wpad_err;
};

struct FRevoPADOpticObject
{
    INT  X, Y, Size;
    BYTE traceId;
};

struct FRevoPADPatternScores
{
    FLOAT LR_, RL, UD, DU, FW, BW, URDL, DLUR, ULDR, DRUL;
    FLOAT FS_LR_, FS_RL, FS_UD, FS_DU, FS_FW, FS_BW, FS_URDL, FS_DLUR, FS_ULDR, FS_DRUL;
};

// The pad summary of one read; only Button and the pointer are filled.
struct FRevolutionPADStatus
{
    INT                   Button;
    INT                   accX, accY, accZ;
    FRevoPADOpticObject   obj[4];
    FLOAT                 pointerX, pointerY; // 0 … 1 across the screen
    FRevoPADPatternScores patternScores;
    BYTE                  err;
};

enum { KPAD_CHANNELS = 4, KPAD_READ_MAX = 10 };

// How many samples the last read of each channel gave (RemoteSamples.h holds them).
extern INT        kpad_reads[KPAD_CHANNELS];

// The outputs of the remote's and nunchuk's filter chains for the last raw
// sample processed (shared by all channels, as the chains are).
extern FVector accFiltered;
extern FVector accFilteredFS;

// Runs both filter chains over the raw samples of the channel's last read.
void ProcessKPAD(long Channel);

enum { KPAD_BUTTON_HOME = 0x8000, PAD_TYPE_NUNCHUK = 1 };

// Reads the channel: every new sample has its pointer steadied, is watched
// for a released HOME button (which asks for the HOME menu) and fills the
// slice buffers (the nunchuk's with zeros unless PadType is 1); the raw samples pass the filter chains; the
// newest sample is summarised in the two records, which the caller zeroes.
// Without new samples the previous newest sample is summarised again.
void ReadRevoPADStatus(long Channel, DWORD PadType, FRevolutionPADStatus* Pad, FRevolutionKPADStatus* KPad);

// Sets the remote library up for all channels, once at console start-up.
void InitWPADLibrary();

// The remote library's memory: taken from the low end of MEM2, 32-byte
// aligned, and never given back (WPAD_Free only answers 1).
void* WPAD_Alloc(DWORD Size);
BYTE  WPAD_Free(void* Block);
