/*=============================================================================
    kpad.h: the console's processed remote interface, as the engine calls it.

    - KPADRead hands out the samples queued for the channel since the last
      read, at most the asked count, newest first.
    - KPADGetWPADFSRingBuffer answers the channel's raw ring (wpad.h).
    - A channel with "pad" lines in the run's script (os/os_script.h) answers
      a read that finds nothing queued with one sample of what the script
      holds at that moment: "pad 0 press A", "pad 0 release A+B",
      "pad 0 point 0.2 -0.5" (pointer, −1 … 1). Trig and release are edges
      against the sample answered before.
=============================================================================*/
#pragma once

#include "mtx/mtx.h"
#include "wpad/wpad.h"

struct Vec2
{
    float x, y;
};

struct KPADEXStatus
{
    struct
    {
        Vec2  stick;
        Vec   acc;
        float acc_value;
        float acc_speed;
    } fs;
};

struct KPADStatus
{
    uint32_t     hold, trig, release;
    Vec          acc;
    float        acc_value, acc_speed;
    Vec2         pos, vec;
    float        speed;
    Vec2         horizon, hori_vec;
    float        hori_speed;
    float        dist, dist_vec, dist_speed;
    Vec2         acc_vertical;
    uint8_t      dev_type;
    int8_t       wpad_err;
    int8_t       dpd_valid_fg;
    uint8_t      data_format;
    KPADEXStatus ex_status;
};

int32_t       KPADRead(int32_t Channel, KPADStatus* Samples, uint32_t Length);
WPADFSStatus* KPADGetWPADFSRingBuffer(int32_t Channel);

// Library set-up. The parameters are per channel; KPADReset drops queued samples.
void KPADInit();
void KPADReset();
void KPADSetPosParam(int32_t Channel, float PlayRadius, float Sensitivity);
void KPADSetHoriParam(int32_t Channel, float PlayRadius, float Sensitivity);
void KPADSetDistParam(int32_t Channel, float PlayRadius, float Sensitivity);
void KPADSetAccParam(int32_t Channel, float PlayRadius, float Sensitivity);
void KPADSetBtnRepeat(int32_t Channel, float DelaySec, float PulseSec);
void KPADEnableAimingMode(int32_t Channel);
void KPADSetObjInterval(float Interval);
