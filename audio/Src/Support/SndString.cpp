/*=============================================================================
    SndString.cpp: string helpers, sndCString, fixed point and small maths.
=============================================================================*/
#include "AudioPrivate.h"

#include <cmath>

// Gathers the engine's text and number helpers. The bounded copies take the full size of the
// destination and report text that is cut. sndCString owns one heap buffer, null when cleared, and
// its changes to the text pass through Reserve, so a failed allocation shows as text left
// unchanged or, in FormatV, as an error code. Fixed-point values carry 16 fraction bits, so 65536
// is 1.0, and conversions from floating point saturate. The arc tangent is looked up in a table
// built on first use.
static const char* TRUNCATED = "Could not copy entirely source into destination string.";

static char FoldCase(char C) { return (C >= 'A' && C <= 'Z') ? (char)(C - 'A' + 'a') : C; }

// Compares bytes as unsigned after folding A to Z only; accented letters stay distinct. The result
// is the difference of the first unequal pair, so "a" against "B" gives -1. Both pointers must be
// valid.
int32_t SND_fn_lStriCmp(const char* A, const char* B)
{
    for (;; A++, B++)
    {
        const int32_t Diff = (uint8_t)FoldCase(*A) - (uint8_t)FoldCase(*B);
        if (Diff || !*A)
            return Diff;
    }
}

void SND_fn_lStrLwr(char* Text)
{
    for (; Text && *Text; Text++)
        *Text = FoldCase(*Text);
}

// Size is the whole destination, terminator included, and the unused tail is zeroed. With Size 4,
// "abcd" is reported and stored as "abc", while "ab" is followed by two zeros.
void SND_fn_vStrncpy(char* Dst, const char* Src, uint32_t Size)
{
    if (Size == 0)
        return;
    // Looks at no more than Size bytes, so a source without a terminator is acceptable if it is
    // that long.
    const size_t Len = strnlen(Src, Size);
    if (Len >= Size)
    {
        SND_fn_vDisplayError(8, TRUNCATED);
        memcpy(Dst, Src, Size);
        Dst[Size - 1] = 0;
        return;
    }
    memcpy(Dst, Src, Len);
    memset(Dst + Len, 0, Size - Len);
}

// Size is the whole destination, not the number of characters to add as in strncat. With Size 8
// and "abcde" in place, Room is 2, so "xyz" is reported and adds "xy". A destination already full
// returns without a report.
void SND_fn_vStrncat(char* Dst, const char* Src, uint32_t Size)
{
    if (Size == 0)
        return;
    const size_t Have = strnlen(Dst, Size);
    if (Have >= Size - 1)
        return;
    const size_t Room = Size - Have - 1;
    const size_t Len = strlen(Src);
    if (Len > Room)
        SND_fn_vDisplayError(8, TRUNCATED);
    const size_t Count = Len < Room ? Len : Room;
    memcpy(Dst + Have, Src, Count);
    Dst[Have + Count] = 0;
}

// Accepts an optional minus and then digits, stopping at the first other character: "12ab" gives
// 12. Leading spaces or a plus sign give 0.
int32_t SND_fn_lStringToLong(const char* Text)
{
    // Unsigned arithmetic makes a number too large wrap instead of overflowing a signed value.
    uint32_t Value = 0;
    const bool bNegative = *Text == '-';
    if (bNegative)
        Text++;
    for (; *Text >= '0' && *Text <= '9'; Text++)
        Value = Value * 10u + (uint32_t)(*Text - '0');
    return (int32_t)(bNegative ? 0u - Value : Value);
}

/*-----------------------------------------------------------------------------
    sndCString.
-----------------------------------------------------------------------------*/

void sndCString::Free()
{
    if (m_pcData)
        SND_fn_vFreeSnd(m_pcData);
    m_pcData = nullptr;
    m_ulCapacity = 0;
}

// Bytes includes the terminator. Callers write only after a true result, as the buffer may have
// moved.
bool sndCString::Reserve(uint32_t Bytes)
{
    if (m_pcData && m_ulCapacity >= Bytes)
        return true;
    char* New = (char*)(m_pcData ? SND_fn_pvReAllocSnd(m_pcData, Bytes) : SND_fn_pvMallocSnd(Bytes));
    if (!New)
        return false;                    // the old text stays
    // A fresh buffer becomes an empty string at once, so Append can measure and extend it.
    if (!m_pcData)
        New[0] = 0;
    m_pcData = New;
    m_ulCapacity = Bytes;
    return true;
}

void sndCString::CopyString(const char* Text, uint32_t Count)
{
    if (Count == 0)
    {
        Free();
        return;
    }
    // Count must not exceed the text's length: a shorter source leaves the string as it was
    // instead of copying less.
    if (!Text || strnlen(Text, Count) < Count || !Reserve(Count + 1))
        return;
    // Text may be a part of this same string: it then fits the present capacity, so Reserve does
    // not move it, and memmove copes with the overlap.
    memmove(m_pcData, Text, Count);
    m_pcData[Count] = 0;
}

sndCString& sndCString::operator=(const char* Text)
{
    if (!Text || !*Text)
        Free();
    else if (Text != m_pcData)
        CopyString(Text, (uint32_t)strlen(Text));
    return *this;
}

sndCString& sndCString::operator=(const sndCString& Other)
{
    if (this != &Other)
        *this = Other.m_pcData;
    return *this;
}

void sndCString::Append(const char* Text, uint32_t Count)
{
    if (!Text || strnlen(Text, Count) < Count)
        return;
    const uint32_t Len = GetLength();
    if (!Reserve(Len + Count + 1))
        return;
    memcpy(m_pcData + Len, Text, Count);
    m_pcData[Len + Count] = 0;
}

sndCString& sndCString::operator+=(char C)
{
    const char Text[2] = { C, 0 };
    // A zero character fails the length test in Append and adds nothing.
    Append(Text, 1);
    return *this;
}

uint32_t sndCString::GetLength() const
{
    return m_pcData ? (uint32_t)strlen(m_pcData) : 0;
}

// A null pointer and an empty string count as equal, and both sort before any other text.
int32_t sndCString::CompareNoCase(const char* Text) const
{
    const bool bEmpty = !m_pcData || !*m_pcData;
    if (bEmpty && (!Text || !*Text))
        return 0;
    if (bEmpty)
        return -1;
    if (!Text)
        return 1;
    return SND_fn_lStriCmp(m_pcData, Text);
}

uint32_t sndCString::Format(const char* fmt, ...)
{
    va_list Args;
    va_start(Args, fmt);
    const uint32_t Result = FormatV(fmt, Args);
    va_end(Args);
    return Result;
}

uint32_t sndCString::FormatV(const char* fmt, va_list Args)
{
    static const uint32_t FORMAT_BYTES = 513;
    if (!fmt)
        return 0x80070057;
    // The old text goes first, so it is lost even if the allocation fails, and no argument may
    // point into it.
    Free();
    if (!Reserve(FORMAT_BYTES))
        return 0x8007000E;
    // Output stops at 512 characters plus the terminator, without a report.
    vsnprintf(m_pcData, FORMAT_BYTES, fmt, Args);
    return 0;
}

/*-----------------------------------------------------------------------------
    Fixed point.
-----------------------------------------------------------------------------*/

SndReal SND_fn_rMulRealRealSnd(SndReal A, SndReal B)
{
    const uint32_t UA = A < 0 ? 0u - (uint32_t)A : (uint32_t)A;
    const uint32_t UB = B < 0 ? 0u - (uint32_t)B : (uint32_t)B;
    // Splitting into 16-bit halves gives the product shifted right by 16 without 64-bit
    // arithmetic. For 1.5 * 2.0, AH is 1, AL 0x8000, BH 2 and BL 0: 0x20000 + 0x10000 = 0x30000,
    // or 3.0. Results beyond 32 bits wrap.
    const uint32_t AH = UA >> 16, AL = UA & 0xFFFF, BH = UB >> 16, BL = UB & 0xFFFF;
    const uint32_t Product = ((AH * BH) << 16) + AH * BL + AL * BH + ((AL * BL) >> 16);
    return (SndReal)(((A < 0) != (B < 0)) ? 0u - Product : Product);
}

// Drops the low 8 bits of each factor before multiplying, so a factor from 0 to 255 counts as
// zero.
SndReal SND_fn_rMulRealRealQuickSnd(SndReal A, SndReal B)
{
    return (SndReal)((uint32_t)(A >> 8) * (uint32_t)(B >> 8));
}

SndReal SND_fn_rFloatToReal(double Value)
{
    // Only NaN differs from itself; it becomes 0. The limits below matter because casting an
    // out-of-range double is undefined.
    if (!(Value == Value))
        return 0;
    if (Value >= 2147483647.0)
        return INT32_MAX;
    if (Value <= -2147483648.0)
        return INT32_MIN;
    return (SndReal)Value;
}

SndReal SND_fn_rDivRealRealSnd(SndReal A, SndReal B)
{
    if (B == 0)
        return 0;
    // Single precision keeps about 24 significant bits, so large operands lose their lowest bits.
    return SND_fn_rFloatToReal((double)((float)A / (float)B * 65536.0f));
}

SndReal SND_fn_rAbsRealSnd(SndReal A)
{
    // INT32_MIN has no positive counterpart and comes back unchanged.
    return A < 0 ? (SndReal)(0u - (uint32_t)A) : A;
}

// Splits two signed 16-bit values with 8 fraction bits into two reals. 0x0180FF00 gives High
// 0x18000 (1.5) and Low -65536 (-1.0); either output may be null.
void SND_fn_vSndRealTwinToSndReal(int32_t Twin, SndReal* High, SndReal* Low)
{
    if (High)
        *High = (SndReal)((uint32_t)(Twin >> 16) << 8);
    if (Low)
        *Low = ((int32_t)((uint32_t)Twin << 16)) >> 8;
}

SndReal SND_fn_rConvertFloatTimeToRealTime(float Seconds)
{
    if (Seconds == -1.0f)
        return -65536;
    if (Seconds == -2.0f)
        return -131072;
    return SND_fn_rFloatToReal((double)Seconds * 65536.0);
}

float SND_fn_fConvertRealTimeToFloatTime(SndReal Time)
{
    if (Time == -65536)
        return -1.0f;
    if (Time == -131072)
        return -2.0f;
    return (float)(Time / 65536.0);
}

/*-----------------------------------------------------------------------------
    Arc tangent by table, at one-degree steps, as a fraction of a turn.
-----------------------------------------------------------------------------*/

struct FAtanRow { float Angle; float Tangent; };

struct FAtanTable
{
    FAtanRow Rows[91];
    FAtanTable()
    {
        for (int D = 0; D <= 90; D++)
        {
            // Angles are rounded to four decimals of a turn: one degree is stored as 0.0028.
            Rows[D].Angle = (float)(std::round(D / 360.0 * 10000.0) / 10000.0);
            Rows[D].Tangent = (float)std::tan(D * 3.14159265358979323846 / 180.0);
        }
        Rows[90].Tangent = 6.19e14f;   // what tan gives for the float nearest a right angle
    }
};

static const FAtanRow* AtanTable()
{
    static const FAtanTable Table;
    return Table.Rows;
}

// Answers in turns, without interpolation, taking the last row whose tangent is below |X|. For X =
// 2 that is 63 degrees (tangent 1.963, the next being 2.050), so 0.175; the sign is put back at
// the end.
float SND_fn_fFastAtan(float X)
{
    const FAtanRow* Rows = AtanTable();
    const float T = std::fabs(X);
    int Row;
    if (T <= Rows[0].Tangent)
        Row = 0;
    else if (T >= Rows[90].Tangent)
        Row = 90;
    else
    {
        int Lo = 0, Hi = 90, Mid = -1;
        for (;;)
        {
            const int Next = (Lo + Hi) / 2;
            // The midpoint repeats once Lo and Hi are neighbours, which ends the search with Mid
            // on the lower row.
            if (Next == Mid)
                break;
            Mid = Next;
            if (Rows[Mid].Tangent < T)
                Lo = Mid;
            else
                Hi = Mid;
        }
        Row = Mid;
    }
    // A non-zero input never answers zero: anything under one degree moves up to the first row.
    if (Row == 0 && T > 0)
        Row = 1;
    return X < 0 ? -Rows[Row].Angle : Rows[Row].Angle;
}

bool SND_SndFloatEqual(float A, float B, float Epsilon)
{
    return B - Epsilon <= A && A <= B + Epsilon;
}
