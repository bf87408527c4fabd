/*=============================================================================
    thp.h: the console's movie player, as the engine calls it.

    The stand-in plays its own small movie format (thp_test.h writes it):
    a 48-byte big-endian header ("THP\0", version 2, width, height, frame
    count, frame-table offset, the largest frame's size, frames per second
    as a float; then the sound track's channels (0 for none, 1 or 2), its
    rate in Hz, its samples per channel and its offset), a table of
    {offset, size} per frame, one JPEG image per frame, and the track's
    16-bit big-endian samples, interleaved, each part starting on a 32-byte
    boundary. Every read goes through the reader hook (the program sets
    trcDVDRead); the header, the table, each frame and the track are
    checked against the file's length before use, and a frame that does not
    decode is skipped (the decoder is made afresh, so the frames after it
    decode). THPPlayerDrawCurrentFrame reads and decodes the
    current frame (libjpeg-turbo) and draws it as one textured quad on the
    GPU recorder; THPPlayerDrawDone moves to the next frame. The track is
    read whole when the movie is prepared, into the movie's buffer behind
    the picture, and plays from THPPlayerPlay on two DSP voices, left and
    right (the stream voices; null without a track), looping with the
    movie; THPPlayerStop and THPPlayerQuit free them.
=============================================================================*/
#pragma once

#include <cstdint>

#include "dvd/dvd.h"
#include "gx/gx.h"

struct THPVideoInfo
{
    uint32_t xSize;
    uint32_t ySize;
    uint32_t videoType;
};

struct THPAudioInfo
{
    uint32_t sndChannels;
    uint32_t sndFrequency;
    uint32_t sndNumSamples;
    uint32_t sndNumTracks;
};

enum { THP_STATE_STOP = 0, THP_STATE_PREPARE = 1, THP_STATE_PLAY = 2, THP_STATE_PLAYED = 3, THP_STATE_ERROR = 4 };

// The player's reads: returns the bytes read (the program's synchronous disc read).
typedef int32_t (*THPReadHook)(DVDFileInfo* File, void* Buffer, int32_t Length, int32_t Offset);
void THPPlayerSetReadHook(THPReadHook Hook);

int32_t  THPPlayerInit(int32_t Audio);
int32_t  THPPlayerOpen(const char* Path, int32_t bOnMemory);
int32_t  THPPlayerClose(void);
int32_t  THPPlayerGetVideoInfo(THPVideoInfo* Info);
int32_t  THPPlayerGetAudioInfo(THPAudioInfo* Info);
uint32_t THPPlayerCalcNeedMemory(void);
int32_t  THPPlayerSetBuffer(uint8_t* Buffer);
int32_t  THPPlayerPrepare(int32_t FirstFrame, int32_t bLoop, int32_t AudioTrack);
void     THPPlayerGetStreamAXPB(void** Left, void** Right);
int32_t  THPPlayerPlay(void);
int32_t  THPPlayerDrawCurrentFrame(const GXRenderModeObj* Mode, uint32_t X, uint32_t Y, uint32_t Width, uint32_t Height);
void     THPPlayerDrawDone(void);
int32_t  THPPlayerGetState(void);
void     THPPlayerStreamUpdate(void);
void     THPPlayerStop(void);
void     THPPlayerQuit(void);
