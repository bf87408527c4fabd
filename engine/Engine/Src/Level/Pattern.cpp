/*=============================================================================
    Pattern.cpp: the AI pattern actor's natives and the polls of its three
    latent waits (an AI goal, the tutorial's result, the dialogue sound).

    The level info's dialogue-sound actor, index and priority and its local
    player controller are declared by its script class: they are read by
    name, and a level info without them reads as "no sound playing" and
    "no tutorial".
=============================================================================*/
#include "Actor.h"
#include "Level.h"
#include "Pattern.h"
#include "Sound.h"

#include <cstdio>
#include "EngineNames.h"
#include "EngineSubsystems.h"
#include "UnEngine.h"
#include "Viewport.h"

/*-----------------------------------------------------------------------------
    Script fields of the level info.
-----------------------------------------------------------------------------*/

// An int or byte field named Name, or Default when the class has none.
static INT ScriptNumber(UObject* Object, const char* Name, INT Default)
{
    UProperty* const Property = Object ? FindField<UProperty>(Object->GetClass(), Name) : nullptr;
    if (!Property)
        return Default;
    const BYTE* const Data = (const BYTE*)Object + Property->Offset;
    // A byte field is read as a single byte and widened. Reading it as an int would take in the
    // fields stored next to it.
    if (Property->IsA(UByteProperty::StaticClass()))
        return *Data;
    if (Property->IsA(UIntProperty::StaticClass()))
        return *(const INT*)Data;
    return Default;
}

// Gives null for a null object, a missing field, an empty reference or an object of another class,
// so the cast is made only after IsA has confirmed the type.
template<class T> static T* ScriptObject(UObject* Object, const char* Name)
{
    UObjectProperty* const Property = Object ? FindField<UObjectProperty>(Object->GetClass(), Name) : nullptr;
    UObject* const Value = Property ? *(UObject**)((BYTE*)Object + Property->Offset) : nullptr;
    return Value && Value->IsA(T::StaticClass()) ? (T*)Value : nullptr;
}

// Each link from actor to audio subsystem may be absent, and a null result tells callers that
// there is no sound system to ask.
static UAudioSubsystem* PatternAudio(const AActor* Actor)
{
    return Actor->XLevel && Actor->XLevel->Engine ? Actor->XLevel->Engine->Audio : nullptr;
}

/*-----------------------------------------------------------------------------
    Formatted strings.
-----------------------------------------------------------------------------*/

enum { PATTERN_MaxFormatArgs = 3 };

// How many int arguments Format asks for; -1 when it asks for anything else.
static INT CountIntConversions(const TCHAR* Format)
{
    INT Count = 0;
    for (const TCHAR* P = Format; *P; P++)
    {
        if (*P != '%')
            continue;
        // A doubled percent sign prints one and takes no argument, so "%d of 100%%" counts 1. A
        // lone percent at the end leaves P on the terminator, which fails the conversion test
        // below and returns -1 before the loop can step past the end.
        if (*++P == '%')
            continue;
        // Flags, width and precision are skipped as literal digits, so "%05d" and "%.2d" each
        // count once. A '*' or a length modifier is refused, since either would change what
        // snprintf takes from its arguments.
        while (*P == '-' || *P == '+' || *P == ' ' || *P == '#' || *P == '0')
            P++;
        while (*P >= '0' && *P <= '9')
            P++;
        if (*P == '.')
            for (P++; *P >= '0' && *P <= '9'; P++)
                ;
        if (*P != 'd' && *P != 'i')
            return -1;
        Count++;
    }
    return Count;
}

FString FormatPatternString(const FString& Format, INT A, INT B, INT C)
{
    const INT Count = CountIntConversions(*Format);
    // A refused format is returned unformatted. Passing it on would make snprintf read arguments
    // that were not supplied or have the wrong type, as with "%s" or a fourth "%d".
    if (Count < 0 || Count > PATTERN_MaxFormatArgs)
        return Format;
    TCHAR Buffer[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // All three ints are passed whatever the count, as snprintf ignores surplus arguments. Output
    // beyond 1023 characters is cut off.
    std::snprintf(Buffer, sizeof(Buffer), *Format, A, B, C);
#pragma GCC diagnostic pop
    return FString(Buffer);
}

/*-----------------------------------------------------------------------------
    Natives.
-----------------------------------------------------------------------------*/

void APattern::execProcessAI(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Runs the state code inside this call, with no elapsed time.
    ProcessState(0.f);
}

void APattern::execCinCamera(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

// The goal list's first entry is the controller's current goal, never waited on.
static UBOOL HoldsLaterGoal(const AAIController* Member, INT GoalId)
{
    if (!Member || Member->GoalArray.Num() <= 1)
        return 0;
    for (INT i = 1; i < Member->GoalArray.Num(); i++)
        if (Member->GoalArray(i) == GoalId)
            return 1;
    return 0;
}

void APattern::execWaitForGoal(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AAIController, Member);
    P_GET_INT(GoalId);
    // The third argument has no use here but must still be read, or P_FINISH would not find the
    // end of the call.
    P_GET_INT(Ignored);
    P_FINISH;
    if (!StateFrame)
        return;
    // With no goal queued behind the current one there is nothing to wait for, so the latent
    // action is cleared at once.
    if (!Member || Member->GoalArray.Num() <= 1)
    {
        StateFrame->LatentAction = 0;
        return;
    }
    // These two fields carry the wait over to execPollWaitForGoal, which gets no arguments of its
    // own.
    CurrentMember = Member;
    ExpectedGoalId = GoalId;
    StateFrame->LatentAction = LATENT_PatternWaitForGoal;
}

void APattern::execPollWaitForGoal(FFrame& Stack, void* const Result)
{
    // The wait ends once the goal moves to the front or leaves the list. Waiting for 7, a list of
    // 4, 7, 9 keeps waiting, while 7, 9 or 4, 9 ends it.
    if (!HoldsLaterGoal(CurrentMember, ExpectedGoalId))
        StateFrame->LatentAction = 0;
}

// Steps the arguments left in the call into slots laid out as Name's script
// declaration lays out its parameters, from parameter First on, and drops them.
static void StepRemainingArguments(UObject* Object, FFrame& Stack, const char* Name, INT First)
{
    UFunction* const Function = FindField<UFunction>(Object->GetClass(), Name);
    UField* Field = Function ? Function->Children : nullptr;
    for (INT i = 0; i < First && Field; i++)
        Field = Field->Next;
    FScriptLocals Locals(Function ? Function->PropertiesSize : 0);
    // Stops in front of the end marker without consuming it, because the caller's P_FINISH still
    // has to do that.
    while (*Stack.Code != EX_EndFunctionParms)
    {
        // An argument needs a declared parameter to supply its slot. When the fields run out or a
        // non-parameter comes next, there is no valid offset to write to, so the call is fatal.
        const UBOOL bParameter = Field && (Field->GetClass()->ClassFlags & ClassFlags_IsAProperty)
            && (((UProperty*)Field)->PropertyFlags & PropertyFlags_Parm);
        if (!bParameter)
            Stack.Fatal("Too many arguments in a call of %s", Name);
        Stack.Step(Stack.Object, Locals.GetData() + ((UProperty*)Field)->Offset);
        Field = Field->Next;
    }
    // Evaluated arguments such as strings may own memory, so their slots are destroyed before the
    // buffer goes away.
    if (Function)
        for (UProperty* Property = Function->ConstructorLink; Property; Property = Property->ConstructorLinkNext)
            Property->DestroyValue(Locals.GetData() + Property->Offset);
}

// The sound, then four parameters script passes and nothing here uses.
void APattern::execTalk(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, Sound);
    StepRemainingArguments(this, Stack, "Talk", 1);
    P_FINISH;
    // The handle stays 0 when there is no sound, audio subsystem, viewport or viewport player.
    INT Handle = 0;
    UAudioSubsystem* const Audio = PatternAudio(this);
    UViewport* const Viewport = Audio ? Audio->GetViewport() : nullptr;
    if (Sound && Viewport && Viewport->Actor)
        Handle = Audio->PlaySound(this, Sound, "SFX", 0.f, 0.f, FADE_LINEAR, 1);
    *(INT*)Result = Handle;
}

void APattern::execWaitForResult(FFrame& Stack, void* const Result)
{
    // Evaluating a variable leaves its address in GPropAddr. Clearing it first means an argument
    // that is not a variable yields null instead of an address left by an earlier expression.
    GPropAddr = nullptr;
    INT Unused = 0;
    Stack.Step(Stack.Object, &Unused);
    INT* const Location = (INT*)GPropAddr;
    P_FINISH;
    // The address is kept rather than the value, so that execPollWaitForResult can store the
    // answer there when the tutorial ends.
    ResultLocation = Location;
    if (StateFrame)
        StateFrame->LatentAction = LATENT_PatternWaitForResult;
}

static UBOOL AskTutorial(APlayerController* Player, FName Event)
{
    // The event returns its value through this block, so the struct must match the event's
    // parameter layout.
    struct { UBOOL ReturnValue; } Parms = { 0 };
    Player->SendEvent(Event, &Parms, 0);
    return Parms.ReturnValue ? 1 : 0;
}

void APattern::execPollWaitForResult(FFrame& Stack, void* const Result)
{
    APlayerController* const Player = ScriptObject<APlayerController>(Level, "LocalPlayerController");
    // -1 is the answer when there is no local player or no valid tutorial; the wait then ends on
    // this poll.
    INT Answer = -1;
    if (Player && AskTutorial(Player, ENGINE_IsTutorialValid))
    {
        // Returning with the latent action still set keeps the wait alive for another poll.
        if (!AskTutorial(Player, ENGINE_IsTutorialDone))
            return;
        struct { INT ReturnValue; } Parms = { 0 };
        Player->SendEvent(ENGINE_GetTutorialResult, &Parms, 0);
        Answer = Parms.ReturnValue;
    }
    // A result that names no variable is dropped, never written through.
    if (ResultLocation)
        *ResultLocation = Answer;
    // Forgetting the address keeps a later poll from writing through a finished wait's variable.
    ResultLocation = nullptr;
    StateFrame->LatentAction = 0;
}

void APattern::execSleepSound(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (StateFrame)
        StateFrame->LatentAction = LATENT_PatternSleepSound;
}

void APattern::execPollSleepSound(FFrame& Stack, void* const Result)
{
    UAudioSubsystem* const Audio = PatternAudio(this);
    if (!Audio)
        return;
    const INT Index = ScriptNumber(Level, "SoundPlayingIndex", -1);
    const INT Priority = ScriptNumber(Level, "SoundPlayingPriority", 0);
    // Both values must be at rest, and they equal the defaults passed above. An index of -1 with
    // priority 2 therefore goes on to the check of the playing actor.
    if (Index == -1 && Priority == 0)
    {
        StateFrame->LatentAction = 0;
        return;
    }
    AActor* const Playing = ScriptObject<AActor>(Level, "SoundPlayingActor");
    if (Playing && !Audio->IsPlaying(Index, Playing, Level->SoundPlayingSlot))
        StateFrame->LatentAction = 0;
}

void APattern::execSetPatternAlwaysTick(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // The level's paused and freeze-mode passes test this flag, so the pattern goes on ticking
    // while ordinary actors stand still.
    bAlwaysTick = 1;
}

void APattern::execMakeFormattedString(FFrame& Stack, void* const Result)
{
    P_GET_STR(Format);
    P_GET_INT(A);
    P_GET_INT(B);
    P_GET_INT(C);
    P_FINISH;
    *(FString*)Result = FormatPatternString(Format, A, B, C);
}

void RegisterPatternLatentPolls()
{
    // Pairs the latent action each wait sets with the poll that clears it. A new wait needs an
    // entry here as well as its own native.
    const FLatentPoll Polls[] = {
        { LATENT_PatternWaitForGoal, static_cast<Native>(&APattern::execPollWaitForGoal) },
        { LATENT_PatternWaitForResult, static_cast<Native>(&APattern::execPollWaitForResult) },
        { LATENT_PatternSleepSound, static_cast<Native>(&APattern::execPollSleepSound) },
    };
    RegisterLatentPolls(Polls, ARRAY_COUNT(Polls));
}
