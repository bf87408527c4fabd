/*=============================================================================
    ScriptCasts.cpp: the primitive casts between bytes, ints, bools, floats,
    names, objects and strings. Each steps its one operand into a local of
    the source type and writes the converted value.
=============================================================================*/
#include "CorePrivate.h"

namespace
{
// A script bool is a 32-bit word and true sets all its bits, so testing the result against any
// single-bit mask also finds it true.
const DWORD ScriptTrue = 0xFFFFFFFF;

// A null Result means that the caller wants no value. Callers name T outright, so the store has
// the width of the destination: with BYTE one byte is written, with DWORD four.
template<class T> void Write(void* const Result, const T& Value)
{
    if (Result)
        *(T*)Result = Value;
}

// Assigns through FString's operator, so Result must already hold a valid string, such as a zeroed
// one; raw memory would be taken for an old buffer.
void WriteString(void* const Result, const char* Text)
{
    if (Result)
        *(FString*)Result = Text;
}
} // namespace

void UObject::execByteToInt(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(B);
    Write<INT>(Result, B);
}

void UObject::execByteToBool(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(B);
    Write<DWORD>(Result, B ? ScriptTrue : 0);
}

void UObject::execByteToFloat(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(B);
    Write<FLOAT>(Result, B);
}

void UObject::execByteToString(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(B);
    WriteString(Result, *FString::Printf("%i", (INT)B));
}

void UObject::execIntToByte(FFrame& Stack, void* const Result)
{
    P_GET_INT(I);
    // Keeps the low eight bits, with no clamping: 300 gives 44 and -1 gives 255.
    Write<BYTE>(Result, (BYTE)I);
}

void UObject::execIntToBool(FFrame& Stack, void* const Result)
{
    P_GET_INT(I);
    Write<DWORD>(Result, I ? ScriptTrue : 0);
}

void UObject::execIntToFloat(FFrame& Stack, void* const Result)
{
    P_GET_INT(I);
    Write<FLOAT>(Result, (FLOAT)I);
}

void UObject::execIntToString(FFrame& Stack, void* const Result)
{
    P_GET_INT(I);
    WriteString(Result, *FString::Printf("%i", I));
}

void UObject::execBoolToByte(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(B);
    // The mask reduces a true of 0xFFFFFFFF to 1; the plain cast would give 255.
    Write<BYTE>(Result, (BYTE)(B & 1));
}

void UObject::execBoolToInt(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(B);
    Write<INT>(Result, (INT)(B & 1));
}

void UObject::execBoolToFloat(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(B);
    Write<FLOAT>(Result, (B & 1) ? 1.f : 0.f);
}

void UObject::execBoolToString(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(B);
    WriteString(Result, B ? GTrue : GFalse);
}

void UObject::execFloatToByte(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(F);
    // Drops the fraction, then keeps the low eight bits: 300.7 becomes 300 and then 44.
    Write<BYTE>(Result, (BYTE)appTrunc(F));
}

void UObject::execFloatToInt(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(F);
    Write<INT>(Result, appTrunc(F));
}

void UObject::execFloatToBool(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(F);
    // Compares the float itself and not its integer part, so 0.25 is true although execFloatToInt
    // makes it 0.
    Write<DWORD>(Result, F != 0.f ? ScriptTrue : 0);
}

void UObject::execFloatToString(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(F);
    // Rounds to two decimals, so 0.126 reads "0.13".
    WriteString(Result, *FString::Printf("%.2f", F));
}

void UObject::execObjectToBool(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, Object);
    Write<DWORD>(Result, Object ? ScriptTrue : 0);
}

void UObject::execObjectToString(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, Object);
    WriteString(Result, Object ? Object->GetPathName() : "None");
}

void UObject::execNameToBool(FFrame& Stack, void* const Result)
{
    P_GET_NAME(Name);
    Write<DWORD>(Result, Name != NAME_None ? ScriptTrue : 0);
}

void UObject::execNameToString(FFrame& Stack, void* const Result)
{
    P_GET_NAME(Name);
    WriteString(Result, *Name);
}

void UObject::execStringToByte(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    Write<BYTE>(Result, (BYTE)appAtoi(*Text));
}

void UObject::execStringToInt(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    Write<INT>(Result, appAtoi(*Text));
}

void UObject::execStringToBool(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    // The fixed words and the texts in GTrue and GFalse are tried first, ignoring case. Other text
    // goes through appAtoi, so "2" is true, while "0" and a word with no leading digits are false.
    UBOOL bValue;
    if (appStricmp(*Text, "True") == 0 || appStricmp(*Text, GTrue) == 0)
        bValue = 1;
    else if (appStricmp(*Text, "False") == 0 || appStricmp(*Text, GFalse) == 0)
        bValue = 0;
    else
        bValue = appAtoi(*Text) != 0;
    Write<DWORD>(Result, bValue ? ScriptTrue : 0);
}

void UObject::execStringToFloat(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    Write<FLOAT>(Result, appAtof(*Text));
}
