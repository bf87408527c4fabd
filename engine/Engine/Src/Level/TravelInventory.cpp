/*=============================================================================
    TravelInventory.cpp: reading the travel text and setting the travelling
    actors' properties from it.
=============================================================================*/

#include "Engine.h"
#include "TravelInventory.h"

// One line of Text at Str, without its end ("\n" or "\r\n"); 0 at the end of the text.
static UBOOL ReadTravelLine(const TCHAR*& Str, FString& Line)
{
    if (!*Str)
        return 0;
    const TCHAR* const Start = Str;
    while (*Str && *Str != '\n')
        Str++;
    INT Count = (INT)(Str - Start);
    if (Count && Start[Count - 1] == '\r')
        Count--;
    Line = FString(Start).Left(Count);
    if (*Str == '\n')
        Str++;
    return 1;
}

void ParseTravelText(const TCHAR* Text, TArray<FTravelEntry>& Entries)
{
    const TCHAR* Str = Text ? Text : "";
    for (;;)
    {
        const TCHAR* const ClassAt = appStrfind(Str, "CLASS=");
        if (!ClassAt)
            return;
        FTravelEntry Entry;
        if (!Parse(ClassAt, "CLASS=", Entry.ClassName) || !Parse(ClassAt, "NAME=", Entry.Name))
            return;
        Str = appStrfind(ClassAt, "NAME=");
        if (!Str)
            return;
        // The rest of the header line, then the opening line.
        FString Line;
        ReadTravelLine(Str, Line);
        ReadTravelLine(Str, Line);
        while (ReadTravelLine(Str, Line) && Line != "}")
            Entry.Parms.AddItem(Line);
        Entries.AddItem(Entry);
    }
}

static UBOOL IsTravelNameChar(TCHAR C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

UBOOL ParseTravelLine(const TCHAR* Line, FString& Name, INT& Element, FString& Value)
{
    const TCHAR* Str = Line;
    while (*Str == ' ' || *Str == '\t')
        Str++;
    const TCHAR* const NameStart = Str;
    while (IsTravelNameChar(*Str))
        Str++;
    Name = FString(NameStart).Left((INT)(Str - NameStart));
    Element = 0;
    if (*Str == '[')
    {
        Str++;
        // An index too large for any property stays too large instead of wrapping.
        while (*Str >= '0' && *Str <= '9')
        {
            Element = Min(Element * 10 + (*Str - '0'), (INT)MAXWORD);
            Str++;
        }
        if (*Str++ != ']')
            return 0;
    }
    if (*Str++ != '=')
        return 0;
    Value = Str;
    return 1;
}

static void ApplyTravelLine(const TArray<FAcceptInfo>& Accepted, AActor* Actor, const FString& Line)
{
    FString Name, Value;
    INT Element = 0;
    if (!ParseTravelLine(*Line, Name, Element, Value))
        return;
    for (TFieldIterator<UProperty> It(Actor->GetClass()); It; ++It)
    {
        UProperty* const Property = *It;
        if (!(Property->PropertyFlags & PropertyFlags_TravelValue) || appStricmp(Property->GetName(), *Name) != 0 ||
            Property->ArrayDim <= Element)
            continue;
        BYTE* const Dest = (BYTE*)Actor + Property->Offset + Element * Property->ElementSize;
        UObjectProperty* const Reference = Cast<UObjectProperty>(Property);
        if (Reference && Reference->PropertyClass && Reference->PropertyClass->IsChildOf(AActor::StaticClass()))
        {
            for (INT i = 0; i < Accepted.Num(); i++)
                if (appStricmp(*Accepted(i).Name, *Value) == 0)
                {
                    *(UObject**)Dest = Accepted(i).Actor;
                    break;
                }
        }
        else
            Property->ImportText(*Value, Dest, 0);
    }
}

void ApplyTravelProperties(const TArray<FAcceptInfo>& Accepted)
{
    for (INT i = 0; i < Accepted.Num(); i++)
        if (Accepted(i).Actor)
            for (INT j = 0; j < Accepted(i).Parms.Num(); j++)
                ApplyTravelLine(Accepted, Accepted(i).Actor, Accepted(i).Parms(j));
}
