/*=============================================================================
    hbm.h: the console's HOME Button Menu library, as the engine calls it.

    The stand-in draws nothing: each opening of the menu (HBMInit) plays the
    next scripted run (hbm_test.h): HBMCalc answers -1 ("nothing chosen") for
    the run's frames, then its choice (0, 3, 4 close, 1 back to the
    console's menu, 2 reset). Without a script the menu closes (0) on the
    first frame in which a remote handed to it reports HOME released.
=============================================================================*/
#pragma once

#include <cstdint>

#include "kpad/kpad.h"

struct HBMDataInfo
{
    void*       layoutBuf;
    void*       spkSeBuf;
    void*       msgBuf;
    void*       configBuf;
    void*       mem;
    int32_t   (*sound_callback)(int32_t Event, int32_t Id);
    int32_t     backFlag;
    int32_t     region;
    int32_t     cursor;
    uint32_t    memSize;
    float       frameDelta;
    Vec2        adjust;
    void*       pAllocator;
};

struct HBMKPadData
{
    KPADStatus* kpad;
    Vec2        pos;
    uint32_t    use_devtype;
};

struct HBMControllerData
{
    HBMKPadData wiiCon[4];
};

enum { HBM_SELECT_NULL = -1, HBM_SELECT_HOMEBUTTON = 0, HBM_SELECT_BTN1 = 1, HBM_SELECT_BTN2 = 2,
       HBM_SELECT_BTN3 = 3, HBM_SELECT_BTN4 = 4 };

void    HBMCreate(const HBMDataInfo* Info);
void    HBMInit(void);
int32_t HBMCalc(const HBMControllerData* Controllers);
void    HBMUpdateSound(void);
void    HBMDraw(void);
void    HBMCreateNandSound(const char* Path, void* Buffer, uint32_t Size);
void    HBMDeleteSound(void);
void    HBMSetAdjustFlag(int32_t bAdjust);
int32_t HBMIsReassignedControllers(void);
