/*=============================================================================
    Parse.cpp: key/value readers and stream walkers over 8-bit text.
=============================================================================*/
#include "CorePrivate.h"

// Reads keyed values and walks through commands, tokens and lines of 8-bit text. The keyed readers
// find their key through FindValue, and those for names, GUIDs, switches and objects first take
// the value as text through the buffer overload; a missing key returns 0 and leaves the output
// alone. The walkers move the caller's stream pointer past what they consume, so successive calls
// continue from there. The token readers share ScanToken and differ in the sink that receives the
// characters.
static inline UBOOL IsAlnum(TCHAR C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
}

// Line ends are not blanks, so ParseCommand and ScanToken do not skip them, and a bare token runs
// on through one.
static inline UBOOL IsBlank(TCHAR C)
{
    return C == ' ' || C == '\t';
}

/*-----------------------------------------------------------------------------
    Key/value readers.
-----------------------------------------------------------------------------*/

// The text right after Match at a word start in Stream, or null.
static const TCHAR* FindValue(const TCHAR* Stream, const TCHAR* Match)
{
    // Nothing between key and value is skipped, so Match has to include its own "=": "Size=" on
    // "Size=12" gives "12".
    const TCHAR* const Found = appStrfind(Stream, Match);
    return Found ? Found + appStrlen(Match) : nullptr;
}

// Copies a quoted value (p at the opening quote); \\ and \" are escapes.
static void CopyQuoted(const TCHAR* p, TCHAR* Value, INT MaxLen)
{
    INT Len = 0;
    // One place is kept for the terminator, so MaxLen must be at least 1. A missing closing quote
    // ends the value at the end of the text.
    for (p++; *p && *p != '"' && Len < MaxLen - 1; p++)
    {
        // Other backslashes stay as they are, so "C:\Maps" needs no doubling.
        if (*p == '\\' && (p[1] == '\\' || p[1] == '"'))
            p++;
        Value[Len++] = *p;
    }
    Value[Len] = 0;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, INT MaxLen, const TCHAR* AllowedChars)
{
    const TCHAR* const p = FindValue(Stream, Match);
    if (!p)
        return 0;
    if (MaxLen <= 0)
        return 1;       // no room even for a terminator: the key is all we can report
    if (*p == '"')
    {
        CopyQuoted(p, Value, MaxLen);
        return 1;
    }
    appStrncpy(Value, p, MaxLen);
    static const TCHAR Separators[] = { ' ', '\r', '\n', '\t', ',' };
    for (const TCHAR Separator : Separators)
    {
        const TCHAR SeparatorText[2] = { Separator, 0 };
        // An allowed separator stays in the value: "Name=Big Map,2" gives "Big Map" when
        // AllowedChars holds a space, and "Big" otherwise.
        if (AllowedChars && appStrfind(AllowedChars, SeparatorText))
            continue;
        if (TCHAR* const Cut = appStrchr(Value, Separator))
            *Cut = 0;
    }
    return 1;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FString& Value, const TCHAR* AllowedChars)
{
    TCHAR Temp[4096];
    if (!Parse(Stream, Match, Temp, ARRAY_COUNT(Temp), AllowedChars))
        return 0;
    Value = Temp;
    return 1;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FName& Name)
{
    TCHAR Temp[NAME_SIZE];
    if (!Parse(Stream, Match, Temp, ARRAY_COUNT(Temp)))
        return 0;
    Name = FName(Temp, FNAME_Add);
    return 1;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, DWORD& Value)
{
    const TCHAR* const p = FindValue(Stream, Match);
    if (!p)
        return 0;
    // The result reports the key, not the number: a value without digits still returns 1.
    Value = appStrtoi(p, nullptr, 10);
    return 1;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, INT& Value)
{
    const TCHAR* const p = FindValue(Stream, Match);
    if (!p)
        return 0;
    Value = appAtoi(p);
    return 1;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FLOAT& Value)
{
    const TCHAR* const p = FindValue(Stream, Match);
    if (!p)
        return 0;
    Value = appAtof(p);
    return 1;
}

UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FGuid& Guid)
{
    TCHAR Temp[256];
    if (!Parse(Stream, Match, Temp, ARRAY_COUNT(Temp)))
        return 0;
    // A value that is not exactly 32 characters long leaves the GUID all zero, yet returns 1
    // because the key was there.
    Guid.A = Guid.B = Guid.C = Guid.D = 0;
    if (appStrlen(Temp) != 32)
        return 1;
    // Cut from the end so each word is its own eight-digit text.
    Guid.D = appStrtoi(Temp + 24, nullptr, 16);
    // Ends the text after character 23, so the next conversion reads only characters 16 to 23.
    Temp[24] = 0;
    Guid.C = appStrtoi(Temp + 16, nullptr, 16);
    Temp[16] = 0;
    Guid.B = appStrtoi(Temp + 8, nullptr, 16);
    Temp[8] = 0;
    Guid.A = appStrtoi(Temp, nullptr, 16);
    return 1;
}

UBOOL ParseUBOOL(const TCHAR* Stream, const TCHAR* Match, UBOOL& OnOff)
{
    TCHAR Temp[16];
    if (!Parse(Stream, Match, Temp, ARRAY_COUNT(Temp)))
        return 0;
    // A value matching none of these words switches OnOff off; only a missing key keeps its old
    // setting.
    OnOff = !appStricmp(Temp, "On") || !appStricmp(Temp, "True") || !appStricmp(Temp, GTrue) || !appStricmp(Temp, "1");
    return 1;
}

UBOOL ParseObject(const TCHAR* Stream, const TCHAR* Match, UClass* Class, UObject*& DestRes, UObject* InParent)
{
    TCHAR Temp[NAME_SIZE];
    if (!Parse(Stream, Match, Temp, ARRAY_COUNT(Temp)))
        return 0;
    // Tested before the lookup, so "NONE" in any letter case is a successful null, while an
    // unknown object returns 0 and leaves DestRes alone.
    if (!appStricmp(Temp, "NONE"))
    {
        DestRes = nullptr;
        return 1;
    }
    UObject* const Found = UObject::StaticFindObject(Class, InParent, Temp, 0);
    if (!Found)
        return 0;
    DestRes = Found;
    return 1;
}

UBOOL ParseParam(const TCHAR* Stream, const TCHAR* Param)
{
    // On an empty text, the search from Found + 1 would start beyond the terminator.
    if (!Stream || !*Stream)
        return 0;
    // Start one in, so every match has a character before it to test.
    for (const TCHAR* Found = Stream; (Found = appStrfind(Found + 1, Param)) != nullptr; )
        if (Found[-1] == '-' || Found[-1] == '/')
            return 1;
    return 0;
}

/*-----------------------------------------------------------------------------
    Stream walkers.
-----------------------------------------------------------------------------*/

UBOOL ParseCommand(const TCHAR** Stream, const TCHAR* Match)
{
    // These blanks stay consumed even when the command does not match.
    while (IsBlank(**Stream))
        (*Stream)++;
    const INT Len = appStrlen(Match);
    // The next character must not be a letter or digit: "EXIT" matches "exit 5" and leaves "5",
    // but does not match "EXITNOW".
    if (appStrnicmp(*Stream, Match, Len) != 0 || IsAlnum((*Stream)[Len]))
        return 0;
    *Stream += Len;
    while (IsBlank(**Stream))
        (*Stream)++;
    return 1;
}

void ParseNext(const TCHAR** Stream)
{
    // Loops because a ";" comment may be followed by blank lines or further comments; the end of
    // the text also leaves through the test for ";".
    for (;;)
    {
        while (**Stream == ' ' || **Stream == '\t' || **Stream == '\r' || **Stream == '\n')
            (*Stream)++;
        if (**Stream != ';')
            return;
        while (**Stream && **Stream != '\n' && **Stream != '\r')
            (*Stream)++;
    }
}

// One token's characters handed to Sink in order, for as long as it has
// room: a full sink leaves the rest of a quoted token in the stream and
// drops the rest of a bare one.
template<class FSink> static void ScanToken(const TCHAR*& Str, UBOOL UseEscape, FSink& Sink)
{
    while (IsBlank(*Str))
        Str++;
    if (*Str == '"')
    {
        for (Str++; *Str && *Str != '"' && Sink.HasRoom(); )
        {
            TCHAR C = *Str++;
            if (C == '\\' && UseEscape)
            {
                // A backslash at the very end is dropped, and stopping here keeps Str from passing
                // the terminator.
                if (!*Str)
                    break;
                C = *Str++;
            }
            Sink.Put(C);
        }
        if (*Str == '"')
            Str++;
    }
    else
    {
        // Str advances even when the sink is full, so the next call starts after this token.
        for (; *Str && !IsBlank(*Str); Str++)
            if (Sink.HasRoom())
                Sink.Put(*Str);
    }
}

UBOOL ParseToken(const TCHAR*& Str, TCHAR* Result, INT MaxLen, UBOOL UseEscape)
{
    if (MaxLen <= 0)
        return 0;
    struct FBufferSink
    {
        TCHAR* Result;
        INT MaxLen;
        INT Len = 0;
        UBOOL HasRoom() const { return Len < MaxLen - 1; }
        void Put(TCHAR C) { Result[Len++] = C; }
    } Sink{ Result, MaxLen };
    ScanToken(Str, UseEscape, Sink);
    Result[Sink.Len] = 0;
    // An empty quoted token returns 0 just as the end of the text does, although Str has moved
    // past it.
    return Sink.Len != 0;
}

FString ParseWholeToken(const TCHAR*& Str, UBOOL UseEscape)
{
    struct FStringSink
    {
        TArray<TCHAR> Chars;
        UBOOL HasRoom() const { return 1; }
        void Put(TCHAR C) { Chars.AddItem(C); }
    } Sink;
    ScanToken(Str, UseEscape, Sink);
    // FString is built from terminated text, so the terminator is added even for an empty token.
    Sink.Chars.AddItem(0);
    return FString(Sink.Chars.GetData());
}

UBOOL ParseToken(const TCHAR*& Str, FString& Arg, UBOOL UseEscape)
{
    TCHAR Buffer[1024];
    if (!ParseToken(Str, Buffer, ARRAY_COUNT(Buffer), UseEscape))
        return 0;
    Arg = Buffer;
    return 1;
}

FString ParseToken(const TCHAR*& Str, UBOOL UseEscape)
{
    FString Arg;
    ParseToken(Str, Arg, UseEscape);
    return Arg;
}

UBOOL ParseLine(const TCHAR** Stream, TCHAR* Result, INT MaxLen, UBOOL Exact)
{
    if (MaxLen <= 0)
        return 0;
    UBOOL bGotStream = 0;
    UBOOL bQuoted = 0;
    UBOOL bComment = 0;
    INT Len = 0;
    // The limit counts every character taken, comment characters included.
    for (INT Taken = 0; **Stream && **Stream != '\n' && **Stream != '\r' && Taken < MaxLen - 1; Taken++)
    {
        if (!Exact && !bQuoted)
        {
            if ((*Stream)[0] == '/' && (*Stream)[1] == '/')
                bComment = 1;
            // Outside quotes "|" ends the line, even within a comment: "a|b" is read as "a", then
            // "b".
            if (**Stream == '|')
                break;
        }
        if (!Exact && **Stream == '"')
            bQuoted = !bQuoted;
        // Set for comment characters too, so a line holding only a comment returns 1 with an empty
        // Result.
        bGotStream = 1;
        const TCHAR C = *(*Stream)++;
        if (!bComment)
            Result[Len++] = C;
    }
    if (Exact)
    {
        // Takes a single line end, so blank lines come back as empty results; the other branch
        // swallows a whole run of them.
        if (**Stream == '\r')
            (*Stream)++;
        if (**Stream == '\n')
            (*Stream)++;
    }
    else
    {
        while (**Stream == '\n' || **Stream == '\r' || **Stream == '|')
            (*Stream)++;
    }
    Result[Len] = 0;
    return **Stream != 0 || bGotStream;
}

UBOOL ParseLine(const TCHAR** Stream, FString& Result, UBOOL Exact)
{
    TCHAR Buffer[4096];
    const UBOOL bResult = ParseLine(Stream, Buffer, ARRAY_COUNT(Buffer), Exact);
    // Assigned even when the result is 0, so the old text is always replaced.
    Result = Buffer;
    return bResult;
}
