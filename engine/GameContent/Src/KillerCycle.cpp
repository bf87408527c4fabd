/*=============================================================================
    KillerCycle.cpp: the killer mode's cycle file reader.

    A cycle file is 8-bit text, read whole and turned to lower case, so keys
    and keywords match in any case. Lines end with a carriage return and one
    more character. A cycle is a list of "round" blocks ended by "endcycle";
    a round holds "key=value" lines and "objective=<class>" lines, each
    followed at once by the objective's own block. A key matches when the
    part before "=" contains its word anywhere; the first key of a level's
    list that matches decides. A blank line ends every block being read, and
    so the file.

    The file comes from the game's data: a round keeps at most four
    objectives (a further one is warned about and not created), and the
    file name kept for warnings is cut to its buffer.
=============================================================================*/
#include "GameContentPrivate.h"

// What the warnings name: the file being read and the lines handled so far.
enum { KILLER_FileNameBytes = 256 };
static char sCurrentFile[KILLER_FileNameBytes];
static INT sCurrentLine;

static void WarnCouldNotCreate(const FString& ClassName)
{
    GWarn->Logf("Warning: File %s, line %d, Could not create object of class %s.", sCurrentFile, sCurrentLine,
                *ClassName);
}

void CutLine(FString& Text, FString& Line)
{
    const INT Return = Text.InStr("\r");
    if (Return < 0)
    {
        Line = FString();
        Text = Text.Len() ? Text.Mid(1) : FString();
        return;
    }
    Line = Text.Left(Return);
    Text = Text.Mid(Return + 2);
}

// Splits Line at its first "="; 0 for a line without one.
static UBOOL SplitKeyValue(const FString& Line, FString& Key, FString& Value)
{
    const INT Equals = Line.InStr("=");
    if (Equals < 0)
        return 0;
    Key = Line.Left(Equals);
    Value = Line.Mid(Equals + 1);
    return 1;
}

static UBOOL Contains(const FString& Text, const char* Word)
{
    return Text.InStr(Word) >= 0;
}

// An actor of Class in Owner's level, at the origin, unnamed and unowned.
static AActor* SpawnReaderActor(AActor* Owner, UClass* Class)
{
    if (!Owner->XLevel)
        return nullptr;
    return Owner->XLevel->SpawnActor(Class, NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0));
}

static UClass* FindLoadedClass(const FString& Name)
{
    return FindObject<UClass>(OUTER_Any, *Name);
}

/*-----------------------------------------------------------------------------
    Objectives.
-----------------------------------------------------------------------------*/

// The keys both objective kinds share, in the order they are tried, up to
// "mysteryweapon"; the variant tries "numberofkill" next, then the rest.
UBOOL AMPKillerObjective::ReadObjectiveKey(const FString& Key, const FString& Value)
{
    if (Contains(Key, "target"))
        Victim = appAtoi(*Value);
    else if (Contains(Key, "score"))
        Score = appAtoi(*Value);
    else if (Contains(Key, "penalty"))
        Penalty = appAtoi(*Value);
    else if (Contains(Key, "headshot"))
        bMustHeadshot = Value == "true";
    else if (Contains(Key, "mysteryvictim"))
        bMysteryVictim = Value == "true";
    else if (Contains(Key, "mysteryweapon"))
        bMysteryWeapon = Value == "true";
    else
        return 0;
    return 1;
}

// The keys after the variant's "numberofkill".
static void ReadObjectiveTail(AMPKillerObjective* Objective, const FString& Key, const FString& Value)
{
    if (Contains(Key, "advantage"))
        Objective->Advantage = appAtof(*Value);
    else if (Contains(Key, "textid"))
        Objective->DescID = appAtoi(*Value);
    else if (Contains(Key, "weapon") && !Contains(Key, "mystery") && Value != "none")
    {
        Objective->Weapon = FindLoadedClass(Value);
        if (!Objective->Weapon)
            WarnCouldNotCreate(Value);
    }
}

// Reads lines until a blank one or "endobjective"; Read handles each key.
template<class TRead> static void ReadObjectiveBlock(FString& Text, TRead Read)
{
    for (;;)
    {
        FString Line, Key, Value;
        CutLine(Text, Line);
        if (SplitKeyValue(Line, Key, Value))
            Read(Key, Value);
        sCurrentLine++;
        if (!Line.Len() || Contains(Line, "endobjective"))
            return;
    }
}

void AMPKillerObjective::CppReadObjective(FString& Text)
{
    ReadObjectiveBlock(Text, [this](const FString& Key, const FString& Value)
    {
        if (!ReadObjectiveKey(Key, Value))
            ReadObjectiveTail(this, Key, Value);
    });
}

// Each target is one more victim; Victim itself is left alone.
UBOOL AMPKillerObjectiveMultiples::ReadObjectiveKey(const FString& Key, const FString& Value)
{
    if (Contains(Key, "target"))
    {
        Victims.AddItem(appAtoi(*Value));
        return 1;
    }
    return AMPKillerObjective::ReadObjectiveKey(Key, Value);
}

void AMPKillerObjectiveMultiples::CppReadObjective(FString& Text)
{
    ReadObjectiveBlock(Text, [this](const FString& Key, const FString& Value)
    {
        if (ReadObjectiveKey(Key, Value))
            return;
        if (Contains(Key, "numberofkill"))
            KillNumber = appAtoi(*Value);
        else
            ReadObjectiveTail(this, Key, Value);
    });
}

/*-----------------------------------------------------------------------------
    Rounds.
-----------------------------------------------------------------------------*/

// The class an "objective" line names: a loaded class of that name in any
// package, else the objective class of that name in GameContent.
static UClass* ObjectiveClass(const FString& Name)
{
    if (UClass* const Loaded = FindLoadedClass(Name))
        return Loaded;
    const FString Path = FString(GGameContentPackage) + "." + Name;
    return UObject::StaticLoadClass(AMPKillerObjective::StaticClass(), nullptr, *Path, nullptr, LoadFlags_NoWarning,
                                    nullptr);
}

void AMPKillerRound::CppReadRound(FString& Text)
{
    INT Index = 0;
    for (;;)
    {
        FString Line, Key, Value;
        CutLine(Text, Line);
        if (SplitKeyValue(Line, Key, Value))
        {
            if (Contains(Key, "duration"))
                Duration = (FLOAT)appAtoi(*Value);
            else if (Contains(Key, "objective"))
            {
                UClass* const Class = Index < KILLER_ObjectivesPerRound ? ObjectiveClass(Value) : nullptr;
                AActor* const Spawned = Class ? SpawnReaderActor(this, Class) : nullptr;
                AMPKillerObjective* const Objective = Cast<AMPKillerObjective>(Spawned);
                if (Objective)
                {
                    Objective->CppReadObjective(Text);
                    Objectives[Index++] = Objective;
                }
                else
                {
                    // Nothing is read through it: the round meets the
                    // objective's lines itself and passes over them.
                    if (Spawned)
                        XLevel->DestroyActor(Spawned);
                    WarnCouldNotCreate(Value);
                }
            }
        }
        sCurrentLine++;
        if (!Line.Len() || Contains(Line, "endround"))
            return;
    }
}

/*-----------------------------------------------------------------------------
    The cycle.
-----------------------------------------------------------------------------*/

void AMPKillerCycle::ReadCycle(const FString& FileName)
{
    FString Text;
    if (!appLoadFileToString(Text, *FileName))
        return;
    sCurrentLine = 0;
    appStrncpy(sCurrentFile, *FileName, ARRAY_COUNT(sCurrentFile));
    Text = Text.Locs();

    for (;;)
    {
        FString Line;
        CutLine(Text, Line);
        if (appStricmp(*Line, "round") == 0)
        {
            UClass* const RoundClass = FindObjectChecked<UClass>(OUTER_Any, "MPKillerRound");
            AMPKillerRound* const Round = Cast<AMPKillerRound>(SpawnReaderActor(this, RoundClass));
            if (Round)
            {
                Round->CppReadRound(Text);
                Rounds.AddItem(Round);
            }
            else
                WarnCouldNotCreate(FString("MPKillerRound"));
        }
        sCurrentLine++;
        if (!Line.Len() || Line == "endcycle")
            return;
    }
}

void AMPKillerCycle::execReadCycle(FFrame& Stack, void* const Result)
{
    P_GET_STR(FileName);
    P_FINISH;
    ReadCycle(FileName);
}
