/*=============================================================================
    SndString.h: the audio engine's string helpers, its 16.16 fixed-point
    arithmetic and small maths.

    - String copies and appends report a truncation instead of overflowing.
    - Fixed-point products and shifts wrap in 32 bits, as on the console:
      they are computed in unsigned arithmetic, so no overflow is undefined.
    - sndCString owns its buffer, taken from the engine's memory layer.
=============================================================================*/
#pragma once

#include <cstdarg>
#include <cstdint>

#include "SndMemory.h"

int32_t SND_fn_lStriCmp(const char* A, const char* B);
void    SND_fn_lStrLwr(char* Text);
void    SND_fn_vStrncpy(char* Dst, const char* Src, uint32_t Size);
void    SND_fn_vStrncat(char* Dst, const char* Src, uint32_t Size);
int32_t SND_fn_lStringToLong(const char* Text);

SndReal SND_fn_rMulRealRealSnd(SndReal A, SndReal B);
SndReal SND_fn_rMulRealRealQuickSnd(SndReal A, SndReal B);
// Saturates quotients outside the 32-bit range; a zero divisor gives 0.
SndReal SND_fn_rDivRealRealSnd(SndReal A, SndReal B);
SndReal SND_fn_rAbsRealSnd(SndReal A);
void    SND_fn_vSndRealTwinToSndReal(int32_t Twin, SndReal* High, SndReal* Low);
SndReal SND_fn_rConvertFloatTimeToRealTime(float Seconds);
float   SND_fn_fConvertRealTimeToFloatTime(SndReal Time);

// A float to 16.16, truncating toward zero and saturating out of range (NaN gives 0).
SndReal SND_fn_rFloatToReal(double Value);

float   SND_fn_fFastAtan(float X);
bool    SND_SndFloatEqual(float A, float B, float Epsilon);

class sndCString
{
public:
    sndCString() {}
    sndCString(const char* Text) { *this = Text; }
    sndCString(const sndCString& Other) { *this = Other; }
    ~sndCString() { Free(); }

    sndCString& operator=(const sndCString& Other);
    sndCString& operator=(const char* Text);
    sndCString& operator+=(char C);

    void CopyString(const char* Text, uint32_t Count);
    void Append(const char* Text, uint32_t Count);
    uint32_t GetLength() const;
    int32_t CompareNoCase(const char* Text) const;
    uint32_t Format(const char* fmt, ...);
    uint32_t FormatV(const char* fmt, va_list Args);

    operator const char*() const { return m_pcData ? m_pcData : ""; }
    uint32_t GetCapacity() const { return m_ulCapacity; }

private:
    bool Reserve(uint32_t Bytes);
    void Free();

    char*    m_pcData = nullptr;
    uint32_t m_ulCapacity = 0;
};
