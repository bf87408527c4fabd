/*=============================================================================
    sc.h: the console's system settings, as the engine reads them.

    One settings record, scripted by tests and tools (sc_test.h); by default
    English, a 4:3 picture, progressive scan off, EURGB60 off. SCInit makes
    the settings readable; SCCheckStatus answers busy until it has run.
=============================================================================*/
#pragma once

#include <cstdint>

enum
{
    SC_STATUS_READY = 0,
    SC_STATUS_BUSY  = 1,
    SC_STATUS_FATAL = 2,
};

enum
{
    SC_LANG_JAPANESE = 0,
    SC_LANG_ENGLISH  = 1,
    SC_LANG_GERMAN   = 2,
    SC_LANG_FRENCH   = 3,
    SC_LANG_SPANISH  = 4,
    SC_LANG_ITALIAN  = 5,
    SC_LANG_DUTCH    = 6,
};

enum
{
    SC_ASPECT_RATIO_4x3  = 0,
    SC_ASPECT_RATIO_16x9 = 1,
};

void    SCInit(void);
int32_t SCCheckStatus(void);
uint8_t SCGetLanguage(void);
uint8_t SCGetAspectRatio(void);
uint8_t SCGetProgressiveMode(void);
uint8_t SCGetEuRgb60Mode(void);
