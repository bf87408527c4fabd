/*=============================================================================
    AppFuncs.cpp: the app* layer over the C library and the engine's own
    text and number helpers.
=============================================================================*/
#include "CorePrivate.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/*-----------------------------------------------------------------------------
    Maths.
-----------------------------------------------------------------------------*/

DOUBLE appExp(DOUBLE Value)            { return exp(Value); }
DOUBLE appLoge(DOUBLE Value)           { return log(Value); }
DOUBLE appFmod(DOUBLE Y, DOUBLE X)     { return fmod(Y, X); }
DOUBLE appSin(DOUBLE Value)            { return sin(Value); }
DOUBLE appAsin(DOUBLE Value)           { return asin(Value); }
DOUBLE appCos(DOUBLE Value)            { return cos(Value); }
DOUBLE appAcos(DOUBLE Value)           { return acos(Value); }
DOUBLE appTan(DOUBLE Value)            { return tan(Value); }
DOUBLE appAtan(DOUBLE Value)           { return atan(Value); }
DOUBLE appAtan2(DOUBLE Y, DOUBLE X)    { return atan2(Y, X); }
DOUBLE appSqrt(DOUBLE Value)           { return sqrt(Value); }
DOUBLE appPow(DOUBLE A, DOUBLE B)      { return pow(A, B); }

// Out-of-range values and NaN would be undefined on this host; the console's
// conversion saturates, so every float-to-int conversion goes through here.
INT appSaturateToInt(DOUBLE Value)
{
    // NaN is the one value unequal to itself. It has to be caught first, because both range tests
    // below are false for NaN and it would reach the cast.
    if (Value != Value)
        return 0;
    if (Value >= 2147483647.0)
        return MAXINT;
    if (Value <= -2147483648.0)
        return (INT)0x80000000;
    // Only values strictly inside the range get here, and the cast drops the fraction towards
    // zero: 2.7 gives 2 and -2.7 gives -2.
    return (INT)Value;
}

INT   appCeil(FLOAT Value)       { return appSaturateToInt(ceilf(Value)); }
INT   appTrunc(FLOAT Value)      { return appSaturateToInt(Value); }
INT   appFloor(FLOAT Value)      { return appSaturateToInt(floorf(Value)); }
INT   appRound(FLOAT Value)      { return appSaturateToInt(Value); }
// Measured from the floor, so a negative value gives the distance up from the integer below it:
// -0.25 gives 0.75.
FLOAT appFractional(FLOAT Value) { return Value - floorf(Value); }

/*-----------------------------------------------------------------------------
    Random numbers.
-----------------------------------------------------------------------------*/

// Our own state rather than the host's rand(): the sequence must be the same
// on every host, since gameplay and tests depend on it.
static DWORD RandState  = 1;
// The state of appSRand alone; appRandInit does not reset it.
static DWORD SRandSeed  = 0;

// A linear congruential step whose product wraps modulo 2^32, which is why the state is unsigned.
// The result is bits 16 to 30 of the new state, so it lies in 0..32767. From the initial state 1
// the new state is 1103527590, and the first result is 16838.
INT appRand()
{
    RandState = RandState * 1103515245u + 12345u;
    return (INT)((RandState >> 16) & 0x7fff);
}

// Restarts the sequence that appRand and appFrand share, so equal seeds give equal results from
// both.
void appRandInit(INT Seed)
{
    RandState = (DWORD)Seed;
}

// Takes one step of appRand's sequence. Both ends can occur: 0 gives 0.0 and 32767 gives exactly
// 1.0.
FLOAT appFrand()
{
    return (FLOAT)appRand() / 32767.0f;
}

// Unlike appFrand, the result stays below 1.0. The first call turns the seed into 907633515, whose
// low 23 bits are 1663851, so it returns about 0.198.
FLOAT appSRand()
{
    SRandSeed = SRandSeed * 196314165u + 907633515u;
    // The low 23 bits become the mantissa of a float in [1, 2).
    const DWORD Bits = 0x3f800000u | (SRandSeed & 0x007fffffu);
    FLOAT Value;
    // Copying the bytes reinterprets the bit pattern without breaking the aliasing rules, as a
    // pointer cast would.
    memcpy(&Value, &Bits, sizeof(Value));
    return Value - 1.0f;
}

/*-----------------------------------------------------------------------------
    Memory.
-----------------------------------------------------------------------------*/

INT   appMemcmp(const void* A, const void* B, INT Count)      { return memcmp(A, B, Count); }
void* appMemmove(void* Dest, const void* Src, INT Count)     { return memmove(Dest, Src, Count); }
void* appMemset(void* Dest, INT C, INT Count)                { return memset(Dest, C, Count); }
void* appMemcpy(void* Dest, const void* Src, INT Count)      { return memcpy(Dest, Src, Count); }

// Elements that compare equal may end up in any order, so a caller that needs a fixed order must
// break ties in Compare.
void appQsort(void* Base, INT Num, INT Size, QSORT_COMPARE Compare)
{
    qsort(Base, Num, Size, Compare);
}

void appByteSwap(void* Ptr, INT Size)
{
    if (Size != 2 && Size != 4 && Size != 8)
    {
        GError->Logf("Tried to Byte Swap something besides 2 or 4 bytes!");
        return;
    }
    BYTE* const Bytes = (BYTE*)Ptr;
    // Swaps from both ends inwards; for four bytes that is 0 with 3, then 1 with 2. Working on
    // bytes means Ptr needs no alignment, and a second call restores the value.
    for (INT Low = 0, High = Size - 1; Low < High; Low++, High--)
    {
        const BYTE Temp = Bytes[Low];
        Bytes[Low] = Bytes[High];
        Bytes[High] = Temp;
    }
}

/*-----------------------------------------------------------------------------
    Text wrappers.
-----------------------------------------------------------------------------*/

TCHAR* appStrcpy(TCHAR* Dest, const TCHAR* Src)             { return strcpy(Dest, Src); }
TCHAR* appStrcat(TCHAR* Dest, const TCHAR* Src)             { return strcat(Dest, Src); }
INT    appStrlen(const TCHAR* String)                       { return (INT)strlen(String); }
INT    appStrcmp(const TCHAR* A, const TCHAR* B)            { return strcmp(A, B); }
INT    appStrncmp(const TCHAR* A, const TCHAR* B, INT Count){ return strncmp(A, B, Count); }
// The console's 32-bit conversion saturates out-of-range numbers; a 64-bit
// atoi would wrap them instead.
INT    appAtoi(const TCHAR* Text)
{
    // Text without a leading number gives 0. strtoll saturates at 64 bits by itself, so even
    // longer digit strings still clamp to the right end: "3000000000" gives 2147483647.
    const long long Value = strtoll(Text, nullptr, 10);
    return (INT)Clamp<long long>(Value, -2147483647LL - 1, 2147483647LL);
}

const TCHAR* appStrstr(const TCHAR* String, const TCHAR* Find)    { return strstr(String, Find); }
const TCHAR* appStrchr(const TCHAR* String, INT C)                { return strchr(String, C); }
const TCHAR* appStrrchr(const TCHAR* String, INT C)               { return strrchr(String, C); }
const TCHAR* appStrpbrk(const TCHAR* String, const TCHAR* Breaks) { return strpbrk(String, Breaks); }

// The C locale's case table: only 'A'..'Z' change; high-bit bytes never do.
static inline INT FoldLower(SBYTE C)
{
    return (C >= 'A' && C <= 'Z') ? C + ('a' - 'A') : C;
}

static inline INT FoldUpper(INT C)
{
    return (C >= 'a' && C <= 'z') ? C - ('a' - 'A') : C;
}

static inline UBOOL IsAlnum(INT C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
}

// Compares at most Count characters and stops at a terminator; a Count of zero or less counts as
// equal. High-bit bytes are read as signed, so they are negative and sort before every ASCII
// character.
INT appStrnicmp(const TCHAR* A, const TCHAR* B, INT Count)
{
    for (INT i = 0; i < Count; i++)
    {
        // Difference of the folded characters, so the order is case-blind too.
        const INT CA = FoldLower((SBYTE)A[i]);
        const INT CB = FoldLower((SBYTE)B[i]);
        if (CA != CB)
            return CA - CB;
        // The characters are equal at this point, so a zero means both texts ended together.
        if (CA == 0)
            return 0;
    }
    return 0;
}

INT appStricmp(const TCHAR* A, const TCHAR* B)
{
    // The terminator ends the comparison, so the count only has to be larger than any text.
    return appStrnicmp(A, B, MAXINT);
}

/*-----------------------------------------------------------------------------
    Bounded copies and formatting.
-----------------------------------------------------------------------------*/

TCHAR* appStrncpy(TCHAR* Dest, const TCHAR* Src, INT MaxLen)
{
    // MaxLen is the size of the buffer, terminator included: with MaxLen 4, "abcdef" is stored as
    // "abc". With no room even for a terminator, nothing is written.
    if (MaxLen <= 0)
        return Dest;
    strncpy(Dest, Src, MaxLen);
    // strncpy writes no terminator when Src fills the buffer, so the last place is always closed
    // here.
    Dest[MaxLen - 1] = 0;
    return Dest;
}

TCHAR* appStrncat(TCHAR* Dest, const TCHAR* Src, INT MaxLen)
{
    if (MaxLen <= 0)
        return Dest;
    // The search stops at MaxLen, so a Dest without a terminator is not read past its buffer.
    const INT Len = (INT)strnlen(Dest, MaxLen);
    // A text that already fills the buffer (or overran it) is left as it is.
    if (Len >= MaxLen)
        return Dest;
    // Leave room for the terminator: strncat writes one after what it appends.
    const INT Room = MaxLen - 1 - Len;
    // With MaxLen 8 and "hello" in Dest, Room is 2: two more characters and the terminator fill
    // the buffer.
    if (Room > 0)
        strncat(Dest, Src, Room);
    Dest[MaxLen - 1] = 0;
    return Dest;
}

// Returns the number of characters stored, not the length the full text would have had as
// vsnprintf does. A text of 12 characters in a Size of 8 returns 7, so a caller can use the result
// as an offset to the terminator.
INT appVsnprintf(TCHAR* Dest, INT Size, const TCHAR* Fmt, va_list Args)
{
    if (!Dest || Size <= 0)
        return 0;
    const int Wanted = vsnprintf(Dest, Size, Fmt, Args);
    // After a formatting error the buffer's contents can't be relied on, so the caller gets an
    // empty text.
    if (Wanted < 0)
    {
        Dest[0] = 0;
        return 0;
    }
    return Wanted < Size ? Wanted : Size - 1;
}

INT appSnprintf(TCHAR* Dest, INT Size, const TCHAR* Fmt, ...)
{
    va_list Args;
    va_start(Args, Fmt);
    const INT Result = appVsnprintf(Dest, Size, Fmt, Args);
    va_end(Args);
    return Result;
}

/*-----------------------------------------------------------------------------
    Numbers and text.
-----------------------------------------------------------------------------*/

FLOAT appAtof(const TCHAR* Text)
{
    return (FLOAT)atof(Text);
}

static inline UBOOL IsSpace(INT C)
{
    return C == ' ' || (C >= '\t' && C <= '\r');
}

// strtoul as a 32-bit C library does it: a minus sign negates modulo 2^32 and
// anything out of range saturates to 4294967295 (the host's unsigned long is
// 64 bits, so its strtoul alone would differ).
DWORD appStrtoi(const TCHAR* Start, TCHAR** End, INT Base)
{
    const TCHAR* p = Start;
    while (IsSpace(*p))
        p++;
    // The sign is taken off here because strtoull would negate at 64 bits: "-5" would become a
    // huge value and saturate, where the 32-bit result is 4294967291.
    const UBOOL bNegative = (*p == '-');
    if (*p == '-' || *p == '+')
        p++;
    // A second sign or a blank here means no number at all.
    if (*p == '-' || *p == '+' || IsSpace(*p))
    {
        // An end equal to Start tells the caller that nothing was consumed. strtoull skips blanks
        // and accepts a sign itself, so without this test "--5" would be read as a number.
        if (End)
            *End = const_cast<TCHAR*>(Start);
        return 0;
    }
    // strtoull sets errno on overflow but does not clear it on success; an old ERANGE would
    // otherwise be taken for this call's.
    errno = 0;
    char* Stop = nullptr;
    const unsigned long long Value = strtoull(p, &Stop, Base);
    if (Stop == p)
    {
        if (End)
            *End = const_cast<TCHAR*>(Start);
        return 0;
    }
    if (End)
        *End = Stop;
    // The range test comes before the negation, so a magnitude that is too large gives 4294967295
    // with either sign.
    if (errno == ERANGE || Value > MAXDWORD)
        return MAXDWORD;
    return bNegative ? (DWORD)(0u - (DWORD)Value) : (DWORD)Value;
}

const TCHAR* appItoa(INT Value)
{
    // One buffer serves all calls: the text is valid only until the next call, so two results
    // can't be used in one expression. The longest text, "-2147483648", fits with its terminator.
    static TCHAR Buffer[20];
    memset(Buffer, 0, sizeof(Buffer));
    snprintf(Buffer, sizeof(Buffer), "%d", Value);
    return Buffer;
}

// Finds Find in Str, ignoring case, but only where a word starts: "cat" is found in "my category"
// but not in "concat". The end of the word is not checked. An empty Find matches nothing, since
// its first character is the terminator, which the loop never compares.
const TCHAR* appStrfind(const TCHAR* Str, const TCHAR* Find)
{
    if (!Str || !Find)
        return nullptr;
    const INT First = FoldUpper(*Find);
    const INT Rest = (INT)strlen(Find) - 1;
    UBOOL bInWord = 0;
    for (const TCHAR* p = Str; *p; p++)
    {
        const INT C = FoldUpper(*p);
        if (!bInWord && C == First && appStrnicmp(p + 1, Find + 1, Rest) == 0)
            return p;
        // Only letters and digits continue a word, so a match may follow an underscore or a
        // high-bit byte.
        bInWord = IsAlnum(C);
    }
    return nullptr;
}

// Returns 0 when Str begins with Prefix in either case; an empty Prefix fits any text. Otherwise
// the sign is that of Prefix minus Str, the reverse of appStricmp(Str, Prefix): "Alpha" against
// "B" gives 1. A Str that is too short differs at its terminator, so it is not read beyond it.
INT appStrPrefix(const TCHAR* Str, const TCHAR* Prefix)
{
    for (; *Prefix; Str++, Prefix++)
    {
        const INT P = FoldUpper(*Prefix);
        const INT S = FoldUpper(*Str);
        if (P != S)
            return P - S;
    }
    return 0;
}

// Returns a pointer into fname, not a copy. Directories are stripped before dots are searched, so
// a dot in a directory name doesn't count: "a.b/c.tar.gz" gives "gz". A name without a dot comes
// back whole, as "file" does for "dir/file".
const TCHAR* appFExt(const TCHAR* fname)
{
    if (const TCHAR* Colon = strchr(fname, ':'))
        fname = Colon + 1;
    while (const TCHAR* Slash = strchr(fname, '/'))
        fname = Slash + 1;
    while (const TCHAR* Dot = strchr(fname, '.'))
        fname = Dot + 1;
    return fname;
}

const TCHAR* appSpc(INT Num)
{
    // Shared by all calls: asking for another length changes the text that earlier callers still
    // point to.
    static TCHAR Spacing[256];
    static INT   CachedLength = -1;
    // Callers asking for more get the longest text there is.
    if (Num < 0)
        Num = 0;
    if (Num > 255)
        Num = 255;
    if (Num != CachedLength)
    {
        memset(Spacing, ' ', Num);
        Spacing[Num] = 0;
        CachedLength = Num;
    }
    return Spacing;
}

const TCHAR* appGetEditorVersion()
{
    return "1.97.2";
}

/*-----------------------------------------------------------------------------
    Scratch string ring.
-----------------------------------------------------------------------------*/

static const INT StaticStringSize = 32768;
static const INT StaticSlotSize   = 1024;
static TCHAR  StaticStringTable[StaticStringSize];
static TCHAR* StaticStringCur   = StaticStringTable;
// 1 while the slot at the cursor has been handed out and not yet closed by appStaticStringJump, 0
// when the cursor is at free space.
static INT    StaticStringState = 0;

// Hands out 1024 characters of scratch space that stay valid until the ring comes round again. The
// caller writes its text, then calls appStaticStringJump to give back the unused part; without
// that call the next request skips the whole slot.
TCHAR* appStaticString1024()
{
    if (StaticStringState == 0)
    {
        StaticStringState = 1;
        return StaticStringCur;
    }
    TCHAR* const Old = StaticStringCur;
    StaticStringCur += StaticSlotSize;
    // Wraps when the slot after Old would not fit whole. From offset 30720 the next slot ends
    // exactly at 32768 and is used; from 31744 it would pass the end, so the ring restarts.
    if (Old + 2 * StaticSlotSize > StaticStringTable + StaticStringSize)
        StaticStringCur = StaticStringTable;
    return StaticStringCur;
}

// Closes the slot handed out last by moving the cursor just past its text: "abc" uses 4
// characters, not 1024. The text must be complete by then, since its length is measured here. A
// second call in a row does nothing.
void appStaticStringJump()
{
    if (StaticStringState != 1)
        return;
    StaticStringState = 0;
    // A slot holds at most 1023 characters; never step past the slot even if a
    // writer forgot the terminator.
    StaticStringCur += strnlen(StaticStringCur, StaticSlotSize - 1) + 1;
    // Keeps the rule that a full slot is free at the cursor, which lets appStaticString1024 return
    // it without a check.
    if (StaticStringTable + StaticStringSize - StaticStringCur < StaticSlotSize)
        StaticStringCur = StaticStringTable;
}

/*-----------------------------------------------------------------------------
    Character-set conversion.
-----------------------------------------------------------------------------*/

const TCHAR* appToAnsi(const TCHAR* Src, ANSICHAR* Dest, INT Count)
{
    // Dest is left untouched when Src is null or empty. The return value is Src in every case, not
    // the copy.
    if (Src && *Src && Dest)
        appStrncpy(Dest, Src, Count);
    return Src;
}

const ANSICHAR* appFromAnsi(const ANSICHAR* Src, TCHAR* Dest, INT Count)
{
    return Src;
}

UNICHAR* appToUnicode(const TCHAR* Src, UNICHAR* Dest, INT Count)
{
    // Used when the caller gives no Dest; the next such call overwrites it.
    static UNICHAR Buffer[1024];
    if (!Src)
        return nullptr;
    if (!Dest)
    {
        Dest = Buffer;
        Count = Count < 1024 ? Count : 1024;
    }
    if (Count <= 0)
        return Dest;
    INT i = 0;
    // The cast to BYTE keeps high-bit characters in 128..255; a signed character would otherwise
    // extend into a large code.
    for (; i < Count - 1 && Src[i]; i++)
        Dest[i] = (BYTE)Src[i];
    Dest[i] = 0;
    return Dest;
}

TCHAR* appFromUnicode(const UNICHAR* Src, TCHAR* Dest, INT Count)
{
    if (!Src)
        return nullptr;
    const UBOOL bRing = (Dest == nullptr);
    if (bRing)
    {
        Dest = appStaticString1024();
        Count = Count < StaticSlotSize ? Count : StaticSlotSize;
    }
    if (Count > 0)
    {
        INT i = 0;
        // Codes above 255 have no single-byte form and become 127.
        for (; i < Count - 1 && Src[i]; i++)
            Dest[i] = Src[i] < 256 ? (TCHAR)Src[i] : (TCHAR)127;
        Dest[i] = 0;
    }
    else if (bRing)
        Dest[0] = 0;
    // Only after the terminator is written, because the jump measures the text.
    if (bRing)
        appStaticStringJump();
    return Dest;
}

/*-----------------------------------------------------------------------------
    Bit lengths.
-----------------------------------------------------------------------------*/

struct FLogTable
{
    // Indices 0 to 256 inclusive: appCeilLogTwo looks up 256 itself.
    BYTE Values[257];
};

static constexpr FLogTable MakeLogTable()
{
    FLogTable Table{};
    for (INT i = 0; i < 257; i++)
    {
        BYTE Bits = 0;
        // Counts the bits needed to write i: 0 gives 0, 1 gives 1, 255 gives 8 and 256 gives 9.
        for (INT v = i; v; v >>= 1)
            Bits++;
        Table.Values[i] = Bits;
    }
    return Table;
}

// Constant-initialised so that code running before appInit sees the table.
static constinit FLogTable GLogTable = MakeLogTable();
BYTE (&GLogs)[257] = GLogTable.Values;

// The smallest n for which 2^n is at least Arg, found as the bit length of Arg - 1. For 1000, 999
// is shifted by 8 to 3, which has 2 bits, so the result is 10.
DWORD appCeilLogTwo(DWORD Arg)
{
    // Zero needs its own case: Arg - 1 would wrap to 4294967295 and give 32.
    if (Arg == 0)
        return 0;
    const DWORD Value = Arg - 1;
    const DWORD Shift = Value <= 256 ? 0 : Value <= 65536 ? 8 : Value <= 16777216 ? 16 : 24;
    return Shift + GLogs[Value >> Shift];
}

/*-----------------------------------------------------------------------------
    Assertion helpers.
-----------------------------------------------------------------------------*/

const char* appShortFileName(const char* Path)
{
    // The result points into Path. It is the whole of Path when there is no separator, and empty
    // when Path ends in one.
    const char* Short = Path;
    for (const char* p = Path; *p; p++)
        if (*p == '/' || *p == '\\')
            Short = p + 1;
    return Short;
}
