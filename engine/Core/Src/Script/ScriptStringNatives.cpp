/*=============================================================================
    ScriptStringNatives.cpp: script text handling: concatenation, compares,
    search, substrings, case, character codes, replacement, removal,
    splitting, name and object compares, log, warning and localisation.

    Only ASCII letters change case. An empty search text finds nothing to
    replace, remove or split at, so those operations always end.
=============================================================================*/
#include "CorePrivate.h"
#include <cstring>

namespace
{
// True is all 32 bits set, not 1, so a reader must test for non-zero; execDivide writes a plain 1
// instead.
inline DWORD ScriptBool(bool bValue)
{
    return bValue ? 0xFFFFFFFF : 0;
}

char UpperCase(char C)
{
    return C >= 'a' && C <= 'z' ? (char)(C - 'a' + 'A') : C;
}

char LowerCase(char C)
{
    return C >= 'A' && C <= 'Z' ? (char)(C - 'A' + 'a') : C;
}

// Convert maps one character to one character, so the copy keeps its length and a position found
// in it is valid in Text too. Replace depends on that.
FString WithCase(const FString& Text, char (*Convert)(char))
{
    FString Result = Text;
    for (INT i = 0; i < Result.Len(); i++)
        Result(i) = Convert(Result(i));
    return Result;
}

// Byte-wise compare of at most Count characters (all when Count < 0): the
// difference of the first differing bytes as unsigned values, else 0.
INT CompareBytes(const char* A, const char* B, INT Count)
{
    // Equal bytes that are both the terminator end the loop, so neither text is read past its end.
    // "ab" against "abc" differs at index 2: 0 - 99 gives -99. Being unsigned, bytes above 127
    // sort after all ASCII letters.
    for (INT i = 0; Count < 0 || i < Count; i++)
    {
        const INT Difference = (INT)(BYTE)A[i] - (INT)(BYTE)B[i];
        if (Difference || !A[i])
            return Difference;
    }
    return 0;
}

// Position of Find in Text from 0, or -1.
INT FindIn(const char* Text, const char* Find)
{
    // strstr finds an empty Find at position 0. Callers that cut the text at the match must
    // therefore test the length of Find first, or their loops would never shorten the text.
    const char* const Found = std::strstr(Text, Find);
    return Found ? (INT)(Found - Text) : -1;
}

// Cuts Count characters from Start, limited to what Text holds. The sums are unsigned, so Start 5
// with Count MAXINT does not overflow but is cut back to Length, and a negative Start becomes a
// huge position that is limited to Length and gives an empty text.
FString Substring(const FString& Text, INT Start, INT Count)
{
    const DWORD Length = (DWORD)Text.Len();
    DWORD First = (DWORD)Start;
    DWORD End = (DWORD)Start + (DWORD)Count;
    First = First > Length ? Length : First;
    End = End < First ? First : (End > Length ? Length : End);
    FString Result;
    if (End > First)
    {
        // The part is copied first because FString takes its text up to a terminator, which the
        // middle of Text does not have.
        std::string Part(*Text + First, End - First);
        Result = Part.c_str();
    }
    return Result;
}

// Text with every occurrence of Find replaced by With, searched case-sensitively
// or in upper-cased copies; replacement text is never searched again.
FString Replace(FString Text, const FString& Find, const FString& With, UBOOL bCaseSensitive)
{
    if (!Find.Len())
        return Text;
    FString Result;
    for (;;)
    {
        // Only the search uses upper-cased copies; the pieces are cut from Text itself, so the
        // parts that are kept retain their case.
        const INT At = bCaseSensitive ? FindIn(*Text, *Find)
                                      : FindIn(*WithCase(Text, UpperCase), *WithCase(Find, UpperCase));
        if (At < 0)
            break;
        Result += Substring(Text, 0, At);
        Result += With;
        // Only the rest after the match is searched next, which is what ends the loop when With
        // contains Find. Replacing "X" by "XX" in "aXbX" collects "aXX", goes on with "bX" and
        // ends with "aXXbXX".
        Text = Substring(Text, At + Find.Len(), MAXINT);
    }
    Result += Text;
    return Result;
}

// An object pending kill counts as None, so it equals None and also any other object pending kill.
UBOOL SameObject(UObject* A, UObject* B)
{
    if (A && A->IsPendingKill())
        A = nullptr;
    if (B && B->IsPendingKill())
        B = nullptr;
    return A == B;
}
} // namespace

// Defines a native that takes two strings. Both operands are read even when no Result is wanted,
// since reading them is what moves Stack's code past them; Expr is then not evaluated.
#define SCRIPT_STRINGS(Name, TypeR, Expr)                               \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_STR(A);                                                   \
        P_GET_STR(B);                                                   \
        P_FINISH;                                                       \
        if (Result)                                                     \
            *(TypeR*)Result = (Expr);                                   \
    }

// The ordering compares and == go byte by byte and heed case; only ComplementEqual ignores it.
// InStr counts from 0 and gives -1 when B does not occur.
SCRIPT_STRINGS(Concat_StringString, FString, A + B)
SCRIPT_STRINGS(At_StringString, FString, A + " " + B)
SCRIPT_STRINGS(Less_StringString, DWORD, ScriptBool(CompareBytes(*A, *B, -1) < 0))
SCRIPT_STRINGS(Greater_StringString, DWORD, ScriptBool(CompareBytes(*A, *B, -1) > 0))
SCRIPT_STRINGS(LessEqual_StringString, DWORD, ScriptBool(CompareBytes(*A, *B, -1) <= 0))
SCRIPT_STRINGS(GreaterEqual_StringString, DWORD, ScriptBool(CompareBytes(*A, *B, -1) >= 0))
SCRIPT_STRINGS(EqualEqual_StringString, DWORD, ScriptBool(CompareBytes(*A, *B, -1) == 0))
SCRIPT_STRINGS(NotEqual_StringString, DWORD, ScriptBool(CompareBytes(*A, *B, -1) != 0))
SCRIPT_STRINGS(ComplementEqual_StringString, DWORD, ScriptBool(appStricmp(*A, *B) == 0))
SCRIPT_STRINGS(InStr, INT, FindIn(*A, *B))

void UObject::execConcatEqual_StringString(FFrame& Stack, void* const Result)
{
    // The first operand is a reference: the variable itself is changed, and Result, when wanted,
    // gets the new text.
    P_GET_REF(FString, A)
    P_GET_STR(B);
    P_FINISH;
    *A += B;
    if (Result)
        *(FString*)Result = *A;
}

// The blank and B are appended directly, so no text is cut however long.
void UObject::execAtEqual_StringString(FFrame& Stack, void* const Result)
{
    P_GET_REF(FString, A)
    P_GET_STR(B);
    P_FINISH;
    *A += " ";
    *A += B;
    if (Result)
        *(FString*)Result = *A;
}

// Removes every occurrence of B, heeding case, in one pass. What closes up around a removed piece
// is not searched again: taking "ab" out of "aabb" leaves "ab".
void UObject::execSubtractEqual_StringString(FFrame& Stack, void* const Result)
{
    P_GET_REF(FString, A)
    P_GET_STR(B);
    P_FINISH;
    *A = Replace(*A, B, FString(), 1);
    if (Result)
        *(FString*)Result = *A;
}

void UObject::execLen(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_FINISH;
    if (Result)
        *(INT*)Result = S.Len();
}

void UObject::execMid(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_GET_INT(Start);
    // Without a Count at most 65535 characters are taken from Start on, so a longer rest is cut.
    P_GET_INT_OPTX(Count, 65535);
    P_FINISH;
    if (Result)
        *(FString*)Result = Substring(S, Start, Count);
}

void UObject::execLeft(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_GET_INT(Count);
    P_FINISH;
    // The clamp matters for a negative Count: passed on as it is, -1 would turn into a huge
    // unsigned end in Substring and give the whole text instead of none.
    if (Result)
        *(FString*)Result = Substring(S, 0, Clamp(Count, 0, S.Len()));
}

void UObject::execRight(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_GET_INT(Count);
    P_FINISH;
    // Take also fixes where the piece starts, so it must not exceed the length: 3 characters of
    // "hello" start at 5 - 3 = 2 and give "llo".
    const INT Take = Clamp(Count, 0, S.Len());
    if (Result)
        *(FString*)Result = Substring(S, S.Len() - Take, Take);
}

void UObject::execCaps(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_FINISH;
    if (Result)
        *(FString*)Result = WithCase(S, UpperCase);
}

void UObject::execLocs(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_FINISH;
    if (Result)
        *(FString*)Result = WithCase(S, LowerCase);
}

void UObject::execChr(FFrame& Stack, void* const Result)
{
    P_GET_INT(Code);
    P_FINISH;
    // Only the low 8 bits count, so 321 gives the same "A" as 65; a code whose low byte is 0 gives
    // an empty text.
    const char Text[2] = { (char)(Code & 0xFF), 0 };
    if (Result)
        *(FString*)Result = Text;
}

void UObject::execAsc(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_FINISH;
    // The character is read as signed: byte 0xE9 gives -23, not 233. Feeding that back to execChr
    // still yields the same byte, because of its mask.
    if (Result)
        *(INT*)Result = (INT)(signed char)(*S)[0];
}

// Compares like C's strcmp: negative, 0 or positive. Script should test only the sign, as the two
// branches measure the difference in their own ways.
void UObject::execStrCmp(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_GET_STR(T);
    P_GET_INT_OPTX(Count, -1);
    P_GET_UBOOL_OPTX(bCaseSensitive, 0);
    P_FINISH;
    INT Value;
    // Ignoring case, a Count of -1 compares whole texts, while 0 and the other negative counts
    // compare nothing and give 0. Heeding case, each negative count compares whole texts and only
    // 0 compares nothing.
    if (!bCaseSensitive)
        Value = Count == -1 ? appStricmp(*S, *T) : (Count <= 0 ? 0 : appStrnicmp(*S, *T, Count));
    else
        Value = CompareBytes(*S, *T, Count == -1 ? -1 : (Count < 0 ? -1 : Count));
    if (Result)
        *(INT*)Result = Value;
}

void UObject::execRepl(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_GET_STR(Match);
    P_GET_STR(With);
    P_GET_UBOOL_OPTX(bCaseSensitive, 0);
    P_FINISH;
    if (Result)
        *(FString*)Result = Replace(S, Match, With, bCaseSensitive);
}

// Both texts are evaluated whatever Condition is, since each must be read to move past it; a call
// with side effects runs in either place.
void UObject::execEval(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(Condition);
    P_GET_STR(A);
    P_GET_STR(B);
    P_FINISH;
    if (Result)
        *(FString*)Result = Condition ? A : B;
}

void UObject::execDivide(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_GET_STR(Divider);
    P_GET_REF(FString, Left)
    P_GET_REF(FString, Right)
    P_FINISH;
    // An empty Divider counts as not found. Without a match Left and Right keep what they held,
    // and the answer is 0.
    const INT At = Divider.Len() ? FindIn(*S, *Divider) : -1;
    if (At >= 0)
    {
        *Left = Substring(S, 0, At);
        *Right = Substring(S, At + Divider.Len(), MAXINT);
    }
    if (Result)
        *(DWORD*)Result = At >= 0 ? 1 : 0;
}

// Cuts at each Divider and keeps empty parts: "a,,b" at "," gives "a", "" and "b". There is always
// at least one part, as the rest after the last match is added even when it is empty.
void UObject::execSplit(FFrame& Stack, void* const Result)
{
    P_GET_STR(S);
    P_GET_STR(Divider);
    P_GET_REF(TArray<FString>, Parts)
    P_FINISH;
    Parts->Empty();
    FString Rest = S;
    while (Divider.Len())
    {
        const INT At = FindIn(*Rest, *Divider);
        if (At < 0)
            break;
        Parts->AddItem(FString(Substring(Rest, 0, At)));
        Rest = Substring(Rest, At + Divider.Len(), MAXINT);
    }
    Parts->AddItem(FString(Rest));
    if (Result)
        *(INT*)Result = Parts->Num();
}

void UObject::execEqualEqual_NameName(FFrame& Stack, void* const Result)
{
    P_GET_NAME(A);
    P_GET_NAME(B);
    P_FINISH;
    if (Result)
        *(DWORD*)Result = ScriptBool(A == B);
}

void UObject::execNotEqual_NameName(FFrame& Stack, void* const Result)
{
    P_GET_NAME(A);
    P_GET_NAME(B);
    P_FINISH;
    if (Result)
        *(DWORD*)Result = ScriptBool(A != B);
}

void UObject::execEqualEqual_ObjectObject(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, A);
    P_GET_OBJECT(UObject, B);
    P_FINISH;
    if (Result)
        *(DWORD*)Result = ScriptBool(SameObject(A, B));
}

void UObject::execNotEqual_ObjectObject(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, A);
    P_GET_OBJECT(UObject, B);
    P_FINISH;
    if (Result)
        *(DWORD*)Result = ScriptBool(!SameObject(A, B));
}

void UObject::execLog(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_GET_NAME_OPTX(Tag, NAME_ScriptLog);
    P_FINISH;
}

void UObject::execWarn(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    P_FINISH;
    // The text goes in as an argument, not as the format, so percent signs in it are printed as
    // they are.
    Stack.Logf(NAME_Warning, "%s", *Text);
}

void UObject::execLocalize(FFrame& Stack, void* const Result)
{
    P_GET_STR(Section);
    P_GET_STR(Key);
    P_GET_STR(Package);
    P_FINISH;
    if (Result)
        *(FString*)Result = ::Localize(*Section, *Key, *Package, nullptr, 0);
}

#undef SCRIPT_STRINGS
