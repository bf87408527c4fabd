/*=============================================================================
    sc_test.h: scripting the system settings stand-in.
=============================================================================*/
#pragma once

#include <cstdint>

// Any byte, also codes the console does not define, so callers' fall-backs can be tried.
void SCTestSetLanguage(uint8_t Language);
void SCTestSetAspectRatio(uint8_t AspectRatio);
// SCCheckStatus answers busy for the next Count calls after SCInit.
void SCTestSetBusyPolls(int32_t Count);
// The progressive and EURGB60 settings (both off by default).
void SCTestSetVideoModes(uint8_t bProgressive, uint8_t bEuRgb60);
// Back to the defaults, not initialised.
void SCTestReset(void);
