/*=============================================================================
    AppFuncs.h: the flat app* layer through which engine code reaches the C
    library (maths, memory, text, numbers), plus the engine's own text helpers.

    Rules for callers:
    - Characters are 8-bit; the 16-bit form exists only for appToUnicode and
      appFromUnicode.
    - Results of appItoa, appSpc, appToUnicode (no buffer) and the scratch ring
      (appStaticString1024 / appStaticStringJump) live in static buffers that
      the next call reuses. Main thread only; nothing here is locked.
    - Formatting is always bounded: appSnprintf/appVsnprintf take the buffer
      size, and appSprintf only accepts a real array (its size is the bound).
      An over-long result is truncated and still terminated.
    - appRand is the C standard's example generator (the same sequence on
      every host); appSRand is the engine's own and has separate state.
=============================================================================*/
#pragma once

#include "CoreTypes.h"

/*-----------------------------------------------------------------------------
    Maths on double.
-----------------------------------------------------------------------------*/

DOUBLE appExp(DOUBLE Value);
DOUBLE appLoge(DOUBLE Value);
DOUBLE appFmod(DOUBLE Y, DOUBLE X);
DOUBLE appSin(DOUBLE Value);
DOUBLE appAsin(DOUBLE Value);
DOUBLE appCos(DOUBLE Value);
DOUBLE appAcos(DOUBLE Value);
DOUBLE appTan(DOUBLE Value);
DOUBLE appAtan(DOUBLE Value);
DOUBLE appAtan2(DOUBLE Y, DOUBLE X);
DOUBLE appSqrt(DOUBLE Value);
DOUBLE appPow(DOUBLE A, DOUBLE B);

/*-----------------------------------------------------------------------------
    Float to int.
-----------------------------------------------------------------------------*/

// Float to int with saturation: NaN gives 0, out-of-range values the nearest limit.
INT   appSaturateToInt(DOUBLE Value);
INT   appCeil(FLOAT Value);
INT   appTrunc(FLOAT Value);
INT   appFloor(FLOAT Value);
// Truncates toward zero, like appTrunc: callers take the integer as it comes.
INT   appRound(FLOAT Value);
// Value minus its floor, in [0, 1).
FLOAT appFractional(FLOAT Value);

/*-----------------------------------------------------------------------------
    Random numbers.
-----------------------------------------------------------------------------*/

// 0..32767; x = x * 1103515245 + 12345, bits 16 to 30. Initial state 1.
INT   appRand();
void  appRandInit(INT Seed);
// appRand() / 32767: [0, 1], both ends possible.
FLOAT appFrand();
// The engine's own generator: [0, 1).
FLOAT appSRand();

/*-----------------------------------------------------------------------------
    Memory.
-----------------------------------------------------------------------------*/

INT   appMemcmp(const void* A, const void* B, INT Count);
void* appMemmove(void* Dest, const void* Src, INT Count);
void* appMemset(void* Dest, INT C, INT Count);
void* appMemcpy(void* Dest, const void* Src, INT Count);

typedef INT (*QSORT_COMPARE)(const void* A, const void* B);
void appQsort(void* Base, INT Num, INT Size, QSORT_COMPARE Compare);

// Reverses a 2-, 4- or 8-byte value in place; any other size is fatal.
void appByteSwap(void* Ptr, INT Size);

/*-----------------------------------------------------------------------------
    Text: thin wrappers.
-----------------------------------------------------------------------------*/

TCHAR* appStrcpy(TCHAR* Dest, const TCHAR* Src);
TCHAR* appStrcat(TCHAR* Dest, const TCHAR* Src);
INT    appStrlen(const TCHAR* String);
INT    appStrcmp(const TCHAR* A, const TCHAR* B);
INT    appStrncmp(const TCHAR* A, const TCHAR* B, INT Count);
INT    appAtoi(const TCHAR* Text);

const TCHAR* appStrstr(const TCHAR* String, const TCHAR* Find);
const TCHAR* appStrchr(const TCHAR* String, INT C);
const TCHAR* appStrrchr(const TCHAR* String, INT C);
const TCHAR* appStrpbrk(const TCHAR* String, const TCHAR* Breaks);
// Non-const forms, like the C++ library's: the result points into the argument.
inline TCHAR* appStrstr(TCHAR* String, const TCHAR* Find)    { return const_cast<TCHAR*>(appStrstr((const TCHAR*)String, Find)); }
inline TCHAR* appStrchr(TCHAR* String, INT C)                { return const_cast<TCHAR*>(appStrchr((const TCHAR*)String, C)); }
inline TCHAR* appStrrchr(TCHAR* String, INT C)               { return const_cast<TCHAR*>(appStrrchr((const TCHAR*)String, C)); }
inline TCHAR* appStrpbrk(TCHAR* String, const TCHAR* Breaks) { return const_cast<TCHAR*>(appStrpbrk((const TCHAR*)String, Breaks)); }

// Case-insensitive through the C locale's case table; bytes with the high bit
// set compare unconverted. The result is the difference of the first
// differing characters as signed bytes, taken before conversion.
INT appStricmp(const TCHAR* A, const TCHAR* B);
// The same over at most Count characters; Count <= 0 gives 0.
INT appStrnicmp(const TCHAR* A, const TCHAR* B, INT Count);

/*-----------------------------------------------------------------------------
    Text: bounded copies and formatting.
-----------------------------------------------------------------------------*/

// MaxLen counts the terminator; Dest[MaxLen-1] is always terminated.
TCHAR* appStrncpy(TCHAR* Dest, const TCHAR* Src, INT MaxLen);
// MaxLen is the total size of Dest; appends what fits and terminates.
TCHAR* appStrncat(TCHAR* Dest, const TCHAR* Src, INT MaxLen);

// Formats into Dest[Size]; truncates and always terminates (Size > 0).
// Returns the number of characters stored.
INT appVsnprintf(TCHAR* Dest, INT Size, const TCHAR* Fmt, va_list Args);
INT appSnprintf(TCHAR* Dest, INT Size, const TCHAR* Fmt, ...) FORMAT_PRINTF(3, 4);

// appSprintf(Buffer, Fmt, ...) for a character array: the array's size is the
// bound. A plain pointer does not compile; use appSnprintf with its size.
template <typename T, size_t N>
constexpr INT appArraySizeOf(T (&)[N]) { return (INT)N; }
#define appSprintf(Dest, ...) appSnprintf((Dest), appArraySizeOf(Dest), __VA_ARGS__)

/*-----------------------------------------------------------------------------
    Numbers from and to text.
-----------------------------------------------------------------------------*/

// atof narrowed to float.
FLOAT appAtof(const TCHAR* Text);
// The C library's unsigned 32-bit conversion: "-1" gives 4294967295 and an
// out-of-range value gives 4294967295, as a 32-bit strtoul does.
DWORD appStrtoi(const TCHAR* Start, TCHAR** End, INT Base);
// "%d" into a static 20-character buffer that the next call overwrites.
const TCHAR* appItoa(INT Value);

/*-----------------------------------------------------------------------------
    The engine's own text helpers.
-----------------------------------------------------------------------------*/

// Case-insensitive search that only matches at a word start.
const TCHAR* appStrfind(const TCHAR* Str, const TCHAR* Find);
// 0 when Str begins with Prefix (letters case-insensitive), else the difference
// of the first mismatching characters (prefix minus text).
INT appStrPrefix(const TCHAR* Str, const TCHAR* Prefix);
// Extension of the last path component, or the component when it has none.
const TCHAR* appFExt(const TCHAR* fname);
// Num spaces, Num clamped to 0..255.
const TCHAR* appSpc(INT Num);

// Scratch ring: take a slot, write at most 1023 characters, then jump so the
// next slot starts just past this text.
TCHAR* appStaticString1024();
void   appStaticStringJump();

// Character-set conversion. Count is the destination size including the
// terminator; at most Count - 1 characters are stored.
const TCHAR*    appToAnsi(const TCHAR* Src, ANSICHAR* Dest, INT Count);
const ANSICHAR* appFromAnsi(const ANSICHAR* Src, TCHAR* Dest, INT Count);
// A null Dest uses a static 1024-character buffer (or a scratch-ring slot for
// appFromUnicode). Code points of 256 and above narrow to 127.
UNICHAR* appToUnicode(const TCHAR* Src, UNICHAR* Dest = nullptr, INT Count = 1024);
TCHAR*   appFromUnicode(const UNICHAR* Src, TCHAR* Dest = nullptr, INT Count = 1024);

const TCHAR* appGetEditorVersion();

/*-----------------------------------------------------------------------------
    Bit lengths.
-----------------------------------------------------------------------------*/

// GLogs[i] = number of bits needed to write i (0 for 0, 9 for 256).
// Filled before any code runs; appInit may rebuild it with the same values.
extern BYTE (&GLogs)[257];
// The smallest n with 2^n >= Arg (0 for 0 and 1).
DWORD appCeilLogTwo(DWORD Arg);
