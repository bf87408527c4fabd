/*=============================================================================
    TravelInventory.cpp: reading the travel text and setting the travelling
    actors' properties from it.
=============================================================================*/

#include "Actor.h"
#include "Info.h"
#include "Level.h"
#include "TravelInventory.h"
#include "EngineNames.h"
#include "Player.h"
#include "Viewport.h"

// One line of Text at Str, without its end ("\n" or "\r\n"); 0 at the end of the text.
static UBOOL ReadTravelLine(const TCHAR*& Str, FString& Line)
{
    // A blank line returns 1 with Line empty; only the terminator gives 0, so blank lines do not
    // end a caller's loop.
    if (!*Str)
        return 0;
    const TCHAR* const Start = Str;
    while (*Str && *Str != '\n')
        Str++;
    INT Count = (INT)(Str - Start);
    // For "a\r\n" the count is 2 here and drops to 1. An empty line has no character before it to
    // look at.
    if (Count && Start[Count - 1] == '\r')
        Count--;
    Line = FString(Start).Left(Count);
    if (*Str == '\n')
        Str++;
    return 1;
}

// Appends one entry per header that has both CLASS= and NAME=, and does not empty Entries first.
// For "CLASS=P.W NAME=W0", "{", "Ammo=5" and "}" on four lines, the entry gets class P.W, name W0
// and the single parameter "Ammo=5". Parsing ends at the first incomplete header and keeps the
// entries before it.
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
        // Going on from NAME= moves Str into this entry's header, so the two line reads below
        // consume the header's end and the opening line, and the next search cannot find the same
        // CLASS= again.
        Str = appStrfind(ClassAt, "NAME=");
        if (!Str)
            return;
        // The rest of the header line, then the opening line.
        FString Line;
        ReadTravelLine(Str, Line);
        ReadTravelLine(Str, Line);
        // The closing line must be exactly "}". Text that ends before it also ends the loop, and
        // the entry is still added with the lines read so far.
        while (ReadTravelLine(Str, Line) && Line != "}")
            Entry.Parms.AddItem(Line);
        Entries.AddItem(Entry);
    }
}

static UBOOL IsTravelNameChar(TCHAR C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

// Splits "Ammo[2]=30" into Ammo, 2 and "30". The '=' must follow the name or bracket directly, so
// "Ammo =30" returns 0. The outputs may already be partly written by then, so use them only after
// a return of 1.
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
            // The limit applies after each digit, so the product stays within INT: "70000" goes 7,
            // 70, 700, 7000 and then 65535 instead of 70000.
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
        // An ArrayDim of 4 accepts elements 0 to 3. Names compare without regard to case, and
        // properties without the travel flag are passed over.
        if (!(Property->PropertyFlags & PropertyFlags_TravelValue) || appStricmp(Property->GetName(), *Name) != 0 ||
            Property->ArrayDim <= Element)
            continue;
        BYTE* const Dest = (BYTE*)Actor + Property->Offset + Element * Property->ElementSize;
        UObjectProperty* const Reference = Cast<UObjectProperty>(Property);
        // An actor reference travels as a name, which is looked up among the accepted actors and
        // becomes a pointer to the new actor. A name that matches none leaves the property as it
        // was.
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

// Accepted must be complete before this runs, because a line of the first entry may name the actor
// of the last.
void ApplyTravelProperties(const TArray<FAcceptInfo>& Accepted)
{
    for (INT i = 0; i < Accepted.Num(); i++)
        if (Accepted(i).Actor)
            for (INT j = 0; j < Accepted(i).Parms.Num(); j++)
                ApplyTravelLine(Accepted, Accepted(i).Actor, Accepted(i).Parms(j));
}

/*-----------------------------------------------------------------------------
    Login.
-----------------------------------------------------------------------------*/

void APlayerController::SetPlayer(UPlayer* InPlayer)
{
    if (!InPlayer)
        return;
    // Takes the player away from its former controller, so that the old one no longer points at
    // it.
    if (InPlayer->Actor && InPlayer->Actor != this)
        InPlayer->Actor->Player = nullptr;
    Player = InPlayer;
    InPlayer->Actor = InPlayer->OldActor = this;
    // This build has no network connections, so the net speeds stay as they are.
    if (InPlayer->IsA(UViewport::StaticClass()))
        SendEvent(ENGINE_InitInputSystem, (void*)nullptr, 0);
}

static APlayerController* EventLogin(AGameInfo* Game, const FString& Portal, const FString& Options, FString& Error)
{
    APlayerController* const Controller = Game->eventLogin(Portal, Options, Error);
    // A refusal always says why: the caller's fatal error or FAILCODE carries it.
    if (!Controller && !Error.Len())
    {
        const UBOOL bHasLogin = Game->FindFunction(ENGINE_Login) != nullptr;
        const TCHAR* const Why = !bHasLogin                                  ? "%s has no Login"
                                 : !Game->Level || !Game->Level->bBegunPlay ? "%s cannot log in before its level begins play"
                                                                            : "%s logged no player in and gave no reason";
        Error = FString::Printf(Why, Game->GetClass()->GetPathName());
    }
    return Controller;
}

// The player's travel text: the entry under its name, or in a standalone
// game the first entry of all; null when there is none.
static const FString* FindTravelText(ULevel* Level, const FURL& URL)
{
    const FString Name = URL.GetOption("NAME=", *FURL::DefaultName);
    if (const FString* const Text = Level->TravelInfo.Find(Name))
        return Text;
    ALevelInfo* const Info = Level->GetLevelInfo();
    // Outside a standalone game the first entry could belong to another player, so an unknown name
    // gets nothing.
    if (!Info || Info->NetMode != NM_Standalone)
        return nullptr;
    TMap<FString, FString>::TIterator It(Level->TravelInfo);
    return It ? &It.Value() : nullptr;
}

// Step 8.3: each entry's class, as the player's own pawn or a new actor it carries.
static void AcceptEntries(ULevel* Level, APawn* Pawn, const FString* Text, TArray<FAcceptInfo>& Accepted)
{
    TArray<FTravelEntry> Entries;
    ParseTravelText(Text ? **Text : "", Entries);
    for (INT i = 0; i < Entries.Num(); i++)
    {
        const FTravelEntry& Entry = Entries(i);
        UClass* const Class = UObject::StaticLoadClass(AActor::StaticClass(), nullptr, *Entry.ClassName, nullptr,
                                                       0x22, nullptr);
        if (!Class)
            continue;
        AActor* Actor = nullptr;
        // A pawn entry of whatever class gives its parameters to the pawn the player already has;
        // no second pawn is spawned.
        if (Class->IsChildOf(APawn::StaticClass()))
            Actor = Pawn;
        else
            Actor = Level->SpawnActor(Class, NAME_None, Pawn->Location, Pawn->Rotation, nullptr, 1, 0, Pawn, nullptr, 0);
        if (!Actor)
            continue;
        FAcceptInfo& Info = Accepted(Accepted.AddItem(FAcceptInfo(Actor, Entry.Name)));
        Info.Parms = Entry.Parms;
    }
}

static void AcceptInventory(ULevel* Level, AGameInfo* Game, APlayerController* Controller, const FURL& URL,
                            UBOOL bLoginAddedActors)
{
    APawn* const Pawn = Controller->Pawn;
    Controller->SendEvent(ENGINE_TravelPreAccept, (void*)nullptr, 0);
    Pawn->SendEvent(ENGINE_TravelPreAccept, (void*)nullptr, 0);
    TArray<FAcceptInfo> Accepted;
    if (bLoginAddedActors)
        AcceptEntries(Level, Pawn, FindTravelText(Level, URL), Accepted);
    // Properties go in before the accepted actors' events, so the handlers see the travelled
    // values. Both event loops run from the last entry to the first.
    ApplyTravelProperties(Accepted);
    for (INT i = Accepted.Num() - 1; i >= 0; i--)
        Accepted(i).Actor->SendEvent(ENGINE_TravelPreAccept, (void*)nullptr, 0);
    Game->eventAcceptInventory(Controller->Pawn, Accepted.Num());
    for (INT i = Accepted.Num() - 1; i >= 0; i--)
        Accepted(i).Actor->SendEvent(ENGINE_TravelPostAccept, (void*)nullptr, 0);
    Controller->SendEvent(ENGINE_TravelPostAccept, (void*)nullptr, 0);
}

// Logs the player in through the game's script and, if that gives a controller with a pawn outside
// a saved game, hands over the travelling inventory. Returns null with the reason in Error when
// there is no game or the login is refused.
APlayerController* ULevel::SpawnPlayActor(UPlayer* Player, ENetRole RemoteRole, const FURL& URL, FString& Error)
{
    Error = "";
    // The options of a client's URL go into a growable string, whatever their length.
    FString Options;
    for (INT i = 0; i < URL.Op.Num(); i++)
    {
        // Options "Name=Ann" and "Team=1" become "?Name=Ann?Team=1".
        Options += "?";
        Options += URL.Op(i);
    }
    ALevelInfo* const Info = GetLevelInfo();
    AGameInfo* const Game = Info ? Info->Game : nullptr;
    if (!Game)
    {
        Error = FString::Printf("No game in %s to log in to", GetPathName());
        return nullptr;
    }
    const INT SavedActorCount = Actors.Num();
    APlayerController* const Controller = EventLogin(Game, URL.Portal, Options, Error);
    if (!Controller)
        return nullptr;
    // After a login that left the actor count as it was, no travel text is read, but the accept
    // events are still sent.
    const UBOOL bLoginAddedActors = Actors.Num() != SavedActorCount;
    Controller->SetPlayer(Player);
    Controller->Role = ROLE_Authority;
    Controller->RemoteRole = RemoteRole;
    Controller->ShowFlags = (INT)0x334CC80C;
    Controller->RendMap = 5;
    Game->eventPostLogin(Controller);
    if (Controller->Pawn && !Game->bIsSaveGame)
        AcceptInventory(this, Game, Controller, URL, bLoginAddedActors);
    return Controller;
}
