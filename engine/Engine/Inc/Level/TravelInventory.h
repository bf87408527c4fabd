/*=============================================================================
    TravelInventory.h: the actors a player carries from one level to the
    next, kept as text under the player's name in the level's TravelInfo.

    The text is a run of entries. An entry starts at "CLASS=" with "NAME="
    somewhere after it; the rest of that line and the opening line are
    skipped, and every further line up to one that is exactly "}" is a
    property line: blanks, a name of letters, digits and underscores, an
    optional "[" index "]", "=" and the value text. Main thread only.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;

// One accepted travelling actor (or the player's pawn) and its property lines.
struct FAcceptInfo
{
    AActor*         Actor;
    FString         Name;
    TArray<FString> Parms;

    FAcceptInfo(AActor* InActor, const FString& InName) : Actor(InActor), Name(InName) {}
};

// One entry of a travel text, before its class is loaded.
struct FTravelEntry
{
    FString         ClassName;
    FString         Name;
    TArray<FString> Parms;
};

// The property flag of values that travel with their actor.
enum { PropertyFlags_TravelValue = 0x00010000 };

// Splits a travel text into its entries, in text order.
void ParseTravelText(const TCHAR* Text, TArray<FTravelEntry>& Entries);

// Reads one property line; 0 when its syntax is wrong (the line is then ignored).
UBOOL ParseTravelLine(const TCHAR* Line, FString& Name, INT& Element, FString& Value);

// Sets the travel properties named by each record's lines, records and lines
// in order. An actor reference names another record (case-insensitive) and
// takes its actor, or stays as it was when none matches; any other value is
// imported as text. Lines that match no travel property, or an element past
// the property's size, are ignored.
void ApplyTravelProperties(const TArray<FAcceptInfo>& Accepted);
