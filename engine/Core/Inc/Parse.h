/*=============================================================================
    Parse.h: the small text grammar of command lines, console commands, URL
    options and key=value lists.

    Key/value readers search the stream for a key that starts a word (the
    character before it is no letter or digit), case-insensitively, and read
    the value after it: up to a separator (space, CR, LF, tab, ",") or as a
    "quoted string" in which \" and \\ are escapes. They return 1 when the key
    was found; on 0 the output is untouched.

    Stream walkers (ParseCommand, ParseNext, ParseToken, ParseLine) advance
    the caller's pointer. Every buffer form takes the buffer's size including
    the terminator and never writes past it. Nothing allocates except the
    FString and FName forms.
=============================================================================*/
#pragma once

#include "CorePlatform.h"

// The localised word for true (64 characters, "True" until localised).
extern TCHAR GTrue[64];
extern TCHAR GFalse[64];

/*-----------------------------------------------------------------------------
    Key/value readers.
-----------------------------------------------------------------------------*/

// AllowedChars: null, or separators that may appear inside the value.
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, INT MaxLen, const TCHAR* AllowedChars = nullptr);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FString& Value, const TCHAR* AllowedChars = nullptr);
// Names keep at most 63 characters; a new name is added to the table.
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FName& Name);
// Numbers convert the text right after the key: strtoul (base 10), atoi, atof.
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, DWORD& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, INT& Value);
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FLOAT& Value);
// 32 hexadecimal digits, A first; any other length gives the zero GUID (and 1).
UBOOL Parse(const TCHAR* Stream, const TCHAR* Match, FGuid& Guid);

// OnOff = 1 for "On", "True", GTrue or "1" (any case), else 0.
UBOOL ParseUBOOL(const TCHAR* Stream, const TCHAR* Match, UBOOL& OnOff);
// "None" sets DestRes to null; otherwise the object must exist.
UBOOL ParseObject(const TCHAR* Stream, const TCHAR* Match, UClass* Class, UObject*& DestRes, UObject* InParent);
// A switch: Param at a word start right after "-" or "/".
UBOOL ParseParam(const TCHAR* Stream, const TCHAR* Param);

/*-----------------------------------------------------------------------------
    Stream walkers.
-----------------------------------------------------------------------------*/

// Skips blanks; on a whole-word match also skips the word and the blanks after it.
UBOOL ParseCommand(const TCHAR** Stream, const TCHAR* Match);
// Skips white space and ";" comment lines.
void ParseNext(const TCHAR** Stream);

// One token, quoted or up to a blank; 1 when it is non-empty.
UBOOL   ParseToken(const TCHAR*& Str, TCHAR* Result, INT MaxLen, UBOOL UseEscape);
UBOOL   ParseToken(const TCHAR*& Str, FString& Arg, UBOOL UseEscape);
FString ParseToken(const TCHAR*& Str, UBOOL UseEscape);
// The same token read whole, however long.
FString ParseWholeToken(const TCHAR*& Str, UBOOL UseEscape);

// One logical line. Unless Exact, "//" comments are dropped, "|" separates
// lines and empty lines vanish. 1 while there was or is more text.
UBOOL ParseLine(const TCHAR** Stream, TCHAR* Result, INT MaxLen, UBOOL Exact = 0);
UBOOL ParseLine(const TCHAR** Stream, FString& Result, UBOOL Exact = 0);
