/*=============================================================================
    Crc.h: CRC-32 over memory and the case-insensitive text hash.

    The table is for the polynomial 0x04C11DB7, most significant bit first
    (entry i is i << 24 shifted eight times). appMemCrc is the MSB-first
    variant with initial value 0xFFFFFFFF and final inversion, no bit
    reflection. The table is constant-initialised, so it is valid before
    any code runs.
=============================================================================*/
#pragma once

#include "CoreTypes.h"

extern const DWORD GCRCTable[256];

// CRC of Length bytes, continuing from a previous result; Length <= 0 returns CRC.
DWORD appMemCrc(const void* Data, INT Length, DWORD CRC = 0);

// Text hash of the maps and the name table: letters hash alike in either case.
DWORD appStrihash(const TCHAR* Text);
