/*=============================================================================
    KillerHudScripts.cpp: the killer mode's HUD in the split-screen match,
    as the game's script: an unseen actor of the multiplayer map counts the
    beats of its looping timer and, through each player's multiplayer HUD
    actor, shows the killer mode's groups once (the objective chrono, the
    objective's text, the one the killer game handed the player where it
    did, the points, the sonar and the countdown) and then, at
    every beat, counts the chrono and the points on and pings the sonar;
    on the second beat it shows the match's other groups (the scores, the
    kill messages, the power icon, the phone, the shoot prompt and the
    objective's result), and on the third it stops the scores, which stay.
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "Engine.h"
#include "GameContent.h"

#include <string>

const char* const ContentKillerHudClass = "KillerHudDriver";
const char* const KillerHudObjectiveText = "HANG UP THE PHONE";
// What the second beat writes into the match's score and kill messages.
const char* const KillerHudOwnScore = "7";
const char* const KillerHudTeamScore = "12";
const char* const KillerHudKiller = "KENJI";
const char* const KillerHudKilled = "THE RAT";

namespace
{
    using namespace ContentScript;

    enum
    {
        N_EqualEqualObject = UObjectNatives::EqualEqual_ObjectObject,
        N_NotEqualObject   = UObjectNatives::NotEqual_ObjectObject,
        N_SetTimer         = AActorNatives::SetTimer,
        N_DynamicActors    = AActorNatives::DynamicActors,
        N_AddIntInt        = UObjectNatives::Add_IntInt,
        N_EqualEqualIntInt = UObjectNatives::EqualEqual_IntInt,
        N_ConcatString     = UObjectNatives::Concat_StringString,
    };
    const BYTE IntToStringCast = 83;

    // The driver's beat, and how far its countdown runs.
    const FLOAT KillerHudBeat = 0.25f;
    const INT KillerHudCount = 3;

    UFunction* KillerNative(const char* Name, std::initializer_list<std::pair<const char*, char>> Parms = {})
    {
        return DeclareNative(AMPHudNative::StaticClass(), Name, Parms);
    }
}

// KillerHudDriver: PostBeginPlay sets its looping timer; each Timer() counts
// a beat in Beats and, for every player controller whose HUD is a
// multiplayer HUD actor, on the first beat shows the killer groups with
// the objective's text (the description of the objective the game handed
// the player, else KillerHudObjectiveText) and the countdown's number, and on every beat sets
// the chrono to "T+<beats>" and the points to "<beats> PTS" and pings the
// sonar.
void MakeKillerHudDriver()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentKillerHudClass))
        return;
    UClass* const Driver = MakeScriptClass(Package, ContentKillerHudClass, AInfo::StaticClass());
    UIntProperty* const Beats = NewField<UIntProperty>(Driver, "Beats");
    UField** Tail = &Driver->Children;
    while (*Tail)
        Tail = &(*Tail)->Next;
    *Tail = Beats;
    Beats->Next = nullptr;
    FArchive NoArchive;
    Driver->Link(NoArchive, 1);
    UObject::InitClassDefaultObject(Driver, 1);
    SetDefault(Driver, "bHidden", "True");
    {
        FFunctionBuilder F(Driver, "PostBeginPlay", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Native(N_SetTimer).FloatConst(KillerHudBeat).True().EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }
    UFunction* const Chrono = KillerNative("StartDrawObjectiveChrono");
    UFunction* const ChronoText = KillerNative("SetObjectiveChronoText", { { "ChronoText", 's' } });
    UFunction* const Objective = KillerNative("StartDrawKillerObjective");
    UFunction* const ObjectiveText = KillerNative("SetKillerObjectiveText", { { "strKillerObjectiveKey", 's' } });
    UFunction* const Points = KillerNative("StartDrawObjectivePoints");
    UFunction* const PointsText = KillerNative("SetObjectivePoints", { { "PointsText", 's' } });
    UFunction* const Sonar = KillerNative("StartDrawSonar");
    UFunction* const Ping = KillerNative("PlaySonar");
    UFunction* const Counter = KillerNative("StartDrawKillerCounter");
    UFunction* const Count = KillerNative("SetKillerCounter", { { "Counter", 'i' } });

    FFunctionBuilder F(Driver, "Timer", 0);
    UObjectProperty* const C = F.AddObject("C", APlayerController::StaticClass(), Local);
    UObjectProperty* const H = F.AddObject("H", AMPHudNative::StaticClass(), Local);
    UObjectProperty* const O = F.AddObject("O", AMPKillerObjective::StaticClass(), Local);
    UStrProperty* const Said = F.Add<UStrProperty>("Said", Local);
    UFunction* const Function = F.Finish();
    UProperty* const MyHud = RequiredField(APlayerController::StaticClass(), "myHUD");
    UProperty* const Holder = RequiredField(AMPKillerObjective::StaticClass(), "Player");
    UProperty* const Description = RequiredField(AMPKillerObjective::StaticClass(), "DescriptionString");
    FScriptAssembler A;
    INT Calls = 0;
    // Code: H.Native(...), the arguments written by Args.
    const auto OnHud = [&](UFunction* Native, const auto& Args) {
        const std::string End = "Call" + std::to_string(Calls++);
        A.Context().Local(H).ContextMember(End.c_str(), 0).Final(Native);
        Args();
        A.EndParms().Label(End.c_str());
    };
    const auto None = [] {};
    A.Let().Instance(Beats).Native(N_AddIntInt).Instance(Beats).IntOne().EndParms();
    A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(APlayerController::StaticClass()).Local(C);
    A.NameConst(NAME_None).EndParms().WordTo("Pop");
    A.Let().Local(H).DynamicCast(AMPHudNative::StaticClass());
    A.Context().Local(C).ContextMember("Hud", sizeof(UObject*)).Instance(MyHud).Label("Hud");
    A.JumpIfNot("Next").Native(N_NotEqualObject).Local(H).NoObject().EndParms();
    A.JumpIfNot("Beat").Native(N_EqualEqualIntInt).Instance(Beats).IntOne().EndParms();
    OnHud(Chrono, None);
    OnHud(Objective, None);
    A.Let().Local(Said).StringConst(KillerHudObjectiveText);
    A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(AMPKillerObjective::StaticClass()).Local(O);
    A.NameConst(NAME_None).EndParms().WordTo("Sought");
    A.JumpIfNot("NotHis").Native(N_EqualEqualObject);
    A.Context().Local(O).ContextMember("Held", sizeof(UObject*)).Instance(Holder).Label("Held").Local(C).EndParms();
    A.Let().Local(Said).Context().Local(O).ContextMember("Described", sizeof(FString)).Instance(Description);
    A.Label("Described");
    A.Label("NotHis").Op(EX_IteratorNext);
    A.Label("Sought").Op(EX_IteratorPop);
    OnHud(ObjectiveText, [&] { A.Local(Said); });
    OnHud(Points, None);
    OnHud(Sonar, None);
    OnHud(Counter, None);
    OnHud(Count, [&] { A.IntConst(KillerHudCount); });
    A.Label("Beat");
    // The match's other groups, on the second beat: the player's and his
    // team's scores, the kill messages (his own and another's), the power
    // icon, the phone, the shoot prompt and the objective's result.
    {
        UFunction* const Score = KillerNative("SetScore", { { "OwnScore", 's' }, { "TeamScore", 's' } });
        UFunction* const DrawScore = KillerNative("StartDrawScore", { { "bWithTeam", 'b' } });
        UFunction* const OwnKill = KillerNative("SetOwnKillMessageInfo", { { "KilledName", 's' }, { "Icon", 'i' } });
        UFunction* const DrawOwnKill = KillerNative("StartDrawOwnKillMessage");
        UFunction* const OtherKill =
            KillerNative("SetOtherKillMessageInfo", { { "KillerName", 's' }, { "KilledName", 's' }, { "Icon", 'i' } });
        UFunction* const DrawOtherKill = KillerNative("StartDrawOtherKillMessage");
        UFunction* const Power = KillerNative("SetPowerIcon", { { "Icon", 'i' } });
        UFunction* const DrawPower = KillerNative("StartDrawPowerIcon");
        UFunction* const Phone = KillerNative("StartDrawTelephone");
        UFunction* const Shoot = KillerNative("StartDrawKillerShoot");
        UFunction* const Result = KillerNative("SetObjectiveResult", { { "bWon", 'b' } });
        UFunction* const DrawResult = KillerNative("StartDrawObjectiveResult");
        A.JumpIfNot("Groups").Native(N_EqualEqualIntInt).Instance(Beats).IntConst(2).EndParms();
        OnHud(Score, [&] { A.StringConst(KillerHudOwnScore).StringConst(KillerHudTeamScore); });
        OnHud(DrawScore, [&] { A.True(); });
        OnHud(OwnKill, [&] { A.StringConst(KillerHudKilled).IntOne(); });
        OnHud(DrawOwnKill, None);
        OnHud(OtherKill, [&] { A.StringConst(KillerHudKiller).StringConst(KillerHudKilled).IntOne(); });
        OnHud(DrawOtherKill, None);
        OnHud(Power, [&] { A.IntOne(); });
        OnHud(DrawPower, None);
        OnHud(Phone, None);
        OnHud(Shoot, None);
        OnHud(Result, [&] { A.True(); });
        OnHud(DrawResult, None);
        A.Label("Groups");
        // On the third beat the scores are stopped, which leaves them on
        // screen: their hide sequences are empty.
        UFunction* const StopScore = KillerNative("StopDrawScore");
        A.JumpIfNot("Stopped").Native(N_EqualEqualIntInt).Instance(Beats).IntConst(3).EndParms();
        OnHud(StopScore, None);
        A.Label("Stopped");
    }
    OnHud(ChronoText, [&] { A.Native(N_ConcatString).StringConst("T+").Cast(IntToStringCast).Instance(Beats).EndParms(); });
    OnHud(PointsText, [&] { A.Native(N_ConcatString).Cast(IntToStringCast).Instance(Beats).StringConst(" PTS").EndParms(); });
    OnHud(Ping, None);
    A.Label("Next").Op(EX_IteratorNext);
    A.Label("Pop").Op(EX_IteratorPop);
    A.Return().Nothing();
    A.Into(Function);
}
