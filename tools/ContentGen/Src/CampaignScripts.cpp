/*=============================================================================
    CampaignScripts.cpp: the campaign as the game's script plays it.

    The single-player game keeps what a chapter needs while it runs: the
    record of the player controller's map table that names the level (none
    outside the campaign), when play began, the samurai level the chapter
    is played at and the objective. The controller begins a chapter when it
    logs in (its save slot and samurai level read from the level's URL) and
    ends it when its objective is met: the chapter's statistics record its
    time and its respect bonus, the save slot's record moves on to the next
    chapter, and the controller travels there, with its slot and samurai
    level, or back to the front end's chapters when it plays without a slot
    or the campaign is over. The travel writes the slot and the profile.

    A chapter's objective is one of two: an exit (ChapterExit, a trigger the
    player's pawn walks into) or a guard (ChapterGuard, a pawn the player
    beats). The menus ask the controller the script events of its progress:
    the slot, the samurai level, the time on a slot and in the level, the
    game's completion, the objective.
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "Engine.h"
#include "GameContent.h"
#include "TuffaCampaign.h"

#include <stdexcept>
#include <string>

const char* const ContentChapterExitClass = "ChapterExit";
const char* const ContentChapterGuardClass = "ChapterGuard";
const char* const ChapterGuardObjectiveKey = "HUD_Objective_BeatTheGuard";
const INT ContentChapterBonus = 100;

namespace
{
    using namespace ContentScript;

    enum
    {
        N_EqualEqualObject  = UObjectNatives::EqualEqual_ObjectObject,
        N_NotEqualObject    = UObjectNatives::NotEqual_ObjectObject,
        N_ConcatString      = UObjectNatives::Concat_StringString,
        N_ComplementEqualString = UObjectNatives::ComplementEqual_StringString,
        N_Len               = UObjectNatives::Len,
        N_InStr             = UObjectNatives::InStr,
        N_Mid               = UObjectNatives::Mid,
        N_Caps              = UObjectNatives::Caps,
        N_AddInt            = UObjectNatives::Add_IntInt,
        N_SubtractInt       = UObjectNatives::Subtract_IntInt,
        N_MultiplyInt       = UObjectNatives::Multiply_IntInt,
        N_DivideInt         = UObjectNatives::Divide_IntInt,
        N_LessInt           = UObjectNatives::Less_IntInt,
        N_GreaterInt        = UObjectNatives::Greater_IntInt,
        N_LessEqualInt      = UObjectNatives::LessEqual_IntInt,
        N_GreaterEqualInt   = UObjectNatives::GreaterEqual_IntInt,
        N_Max               = UObjectNatives::Max,
        N_Clamp             = UObjectNatives::Clamp,
        N_AddFloat          = UObjectNatives::Add_FloatFloat,
        N_SubtractFloat     = UObjectNatives::Subtract_FloatFloat,
        N_GreaterEqualFloat = UObjectNatives::GreaterEqual_FloatFloat,
        N_GetURLMap         = AActorNatives::GetURLMap,
        N_DynamicActors     = AActorNatives::DynamicActors,
    };
    enum { CAST_IntToString = 83, CAST_StringToInt = 74, CAST_IntToByte = 61 };
    enum { TRAVEL_AbsoluteByte = 0 };
    // A level counts as played once its statistics span this long (the menus' rule).
    const FLOAT PlayedSeconds = 0.05f;
    // The URL a chapter leaves by when no next chapter follows on a slot.
    const char* const FrontEndChapters = "MenuOut?GotoChapters";

    UProperty* Field(UStruct* Owner, const char* Name) { return RequiredField(Owner, Name); }

    // The single-player game's chapter fields.
    struct FChapterGame
    {
        UClass* Class;
        UProperty* Record;          // int: the MapsInfos record of the level, -1 outside the campaign
        UProperty* StartTime;       // float: Level.TimeSeconds when the player came in
        UProperty* Respect;         // int: the samurai level, 0 to 10
        UProperty* Levels;          // int[19]: the campaign table's samurai level of each map index
        UProperty* Objective;       // string: the HUD's key of the chapter's objective
        UProperty* Ended;           // bool: the chapter's end has been played
    };

    FChapterGame GChapterGame;

    using FCode = FContextCode;

    UProperty* LevelField() { return Field(AActor::StaticClass(), "Level"); }

    // Code: Level.TimeSeconds.
    void LevelTime(FCode& C)
    {
        C.Of([&] { C.A.Instance(LevelField()); }, Field(ALevelInfo::StaticClass(), "TimeSeconds"));
    }

    // Code: the game as the single-player game, SPGameInfo(Level.Game), into the local G.
    void TakeGame(FCode& C, UProperty* G)
    {
        C.A.Let().Local(G).DynamicCast(GChapterGame.Class);
        C.Of([&] { C.A.Instance(LevelField()); }, Field(ALevelInfo::StaticClass(), "Game"));
    }

    // Code: G.Member of the game in the local G.
    void GameMember(FCode& C, UProperty* G, UProperty* Member)
    {
        C.Of([&] { C.A.Local(G); }, Member);
    }

    // Code: MapsInfos[Index].Member, the index written by Index.
    void MapInfo(FCode& C, UClass* Controller, const char* Member, const FCode::FExpr& Index)
    {
        UStructProperty* const Infos = (UStructProperty*)Field(Controller, "MapsInfos");
        C.A.StructMember(Field(Infos->Struct, Member)).Op(EX_ArrayElement);
        Index();
        C.A.Instance(Infos);
    }

    // OptionValue(Options, Key): the number after Key ("SAVE_SLOT=") in
    // the URL's options, its letters in any case; -1 without the option.
    UFunction* MakeOptionValue(UClass* Game)
    {
        FFunctionBuilder F(Game, "OptionValue", 0);
        UProperty* const Options = F.Add<UStrProperty>("Options", In);
        UProperty* const Key = F.Add<UStrProperty>("Key", In);
        F.Add<UIntProperty>("ReturnValue", Ret);
        UProperty* const At = F.Add<UIntProperty>("At", Local);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Let().Local(At).Native(N_InStr).Native(N_Caps).Local(Options).EndParms().Local(Key).EndParms();
        A.JumpIfNot("Found").Native(N_LessInt).Local(At).IntZero().EndParms();
        A.Return().IntConst(-1);
        A.Label("Found").Return().Cast(CAST_StringToInt).Native(N_Mid).Local(Options);
        A.Native(N_AddInt).Local(At).Native(N_Len).Local(Key).EndParms().EndParms();
        A.IntConst(1 << 20).EndParms();
        A.Into(Function);
        return Function;
    }

    // The game's chapter fields, its table of samurai levels by map index
    // (the menus' campaign table, -1 where a map index has no chapter) and
    // the objective shown outside any chapter.
    void AddChapterFields(UClass* Game)
    {
        UIntProperty* const Record = NewField<UIntProperty>(Game, "CampaignRecord");
        UFloatProperty* const StartTime = NewField<UFloatProperty>(Game, "ChapterStartTime");
        UIntProperty* const Respect = NewField<UIntProperty>(Game, "RespectLevel");
        UIntProperty* const Levels = NewField<UIntProperty>(Game, "ChapterLevels");
        Levels->ArrayDim = tuffa::CAMPAIGN_MapCount;
        UStrProperty* const Objective = NewField<UStrProperty>(Game, "ChapterObjective");
        UBoolProperty* const Ended = NewField<UBoolProperty>(Game, "bChapterEnded");
        AddFields(Game, { Record, StartTime, Respect, Levels, Objective, Ended });
        SetDefault(Game, "CampaignRecord", "-1");
        SetDefault(Game, "ChapterObjective", HudObjectiveKey);
        for (INT i = 0; i < tuffa::CAMPAIGN_MapCount; i++)
            Levels->ImportText(*FString::Printf("%d", tuffa::mapNames[i].m_zovozeroLevel),
                               &Game->Defaults(Levels->Offset + i * Levels->ElementSize), 0);
        GChapterGame = { Game, Record, StartTime, Respect, Levels, Objective, Ended };
    }

    // PC_PlayerController.BeginChapter(): the game learns which record of the
    // map table the level is (its map name, in any case), the controller its
    // slot (0 to 2, else none: -1), the game the samurai level (the URL's,
    // else the chapter's own, within 0 to 10), when play began, and, when a
    // guard stands in the level, that beating it is the objective.
    UFunction* MakeBeginChapter(UClass* Controller, UFunction* OptionValue)
    {
        FFunctionBuilder F(Controller, "BeginChapter", 0);
        UProperty* const G = F.AddObject("G", GChapterGame.Class, Local);
        UProperty* const Map = F.Add<UStrProperty>("Map", Local);
        UProperty* const Options = F.Add<UStrProperty>("Options", Local);
        UProperty* const i = F.Add<UIntProperty>("i", Local);
        UProperty* const Guard = F.AddObject("Guard", APawn::StaticClass(), Local);
        UFunction* const Function = F.Finish();
        UProperty* const Slot = Field(Controller, "iCurrentSlot");
        UClass* const GuardClass = FindObject<UClass>(OUTER_Any, ContentChapterGuardClass);
        if (!GuardClass)
            throw std::runtime_error("No chapter guard class");

        FCode C;
        FScriptAssembler& A = C.A;
        TakeGame(C, G);
        A.JumpIfNot("Game").Native(N_EqualEqualObject).Local(G).NoObject().EndParms();
        A.Return().Nothing();
        A.Label("Game").Let().Local(Map).Native(N_GetURLMap).False().EndParms();
        A.Let().Local(Options).Native(N_GetURLMap).True().EndParms();
        A.Let();
        GameMember(C, G, GChapterGame.Record);
        A.IntConst(-1);
        A.Let().Local(i).IntZero();
        A.Label("Search").JumpIfNot("Searched").Native(N_LessInt).Local(i).IntConst(tuffa::CAMPAIGN_MapInfoCount).EndParms();
        A.JumpIfNot("Next").Native(N_ComplementEqualString);
        MapInfo(C, Controller, "NomMap", [&] { A.Local(i); });
        A.Local(Map).EndParms();
        A.JumpIfNot("Next").Native(N_GreaterInt).Native(N_Len);
        MapInfo(C, Controller, "NomMap", [&] { A.Local(i); });
        A.EndParms().IntZero().EndParms();
        A.Let();
        GameMember(C, G, GChapterGame.Record);
        A.Local(i);
        A.Jump("Searched");
        A.Label("Next").Let().Local(i).Native(N_AddInt).Local(i).IntOne().EndParms();
        A.Jump("Search");
        A.Label("Searched");
        // The slot: the device's slots are 0 to 2.
        const auto Option = [&](const char* Key) {
            C.Of([&] { A.Local(G); }, sizeof(INT), [&] { A.Final(OptionValue).Local(Options).StringConst(Key).EndParms(); });
        };
        A.Let().Instance(Slot);
        Option("SAVE_SLOT=");
        A.JumpIfNot("SlotKept").Native(N_GreaterInt).Instance(Slot).IntConst(2).EndParms();
        A.Let().Instance(Slot).IntConst(-1);
        A.Label("SlotKept").JumpIfNot("SlotSet").Native(N_LessInt).Instance(Slot).IntZero().EndParms();
        A.Let().Instance(Slot).IntConst(-1);
        A.Label("SlotSet").Let();
        GameMember(C, G, GChapterGame.Respect);
        Option("ZOVOZERO_LEVEL=");
        A.JumpIfNot("Clamp").Native(N_LessInt);
        GameMember(C, G, GChapterGame.Respect);
        A.IntZero().EndParms();
        A.JumpIfNot("Clamp").Native(N_GreaterEqualInt);
        GameMember(C, G, GChapterGame.Record);
        A.IntZero().EndParms();
        A.Let();
        GameMember(C, G, GChapterGame.Respect);
        C.Of([&] { A.Local(G); }, sizeof(INT), [&] {
            A.Op(EX_ArrayElement);
            MapInfo(C, Controller, "iIndexMap", [&] { GameMember(C, G, GChapterGame.Record); });
            A.Instance(GChapterGame.Levels);
        });
        A.Label("Clamp").Let();
        GameMember(C, G, GChapterGame.Respect);
        A.Native(N_Clamp);
        GameMember(C, G, GChapterGame.Respect);
        A.IntZero().IntConst(10).EndParms();
        A.Let();
        GameMember(C, G, GChapterGame.StartTime);
        LevelTime(C);
        A.LetBool();
        C.Of([&] { A.Local(G); }, sizeof(DWORD), [&] { A.BoolVar(EX_InstanceVariable, GChapterGame.Ended); });
        A.False();
        A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(GuardClass).Local(Guard).NameConst(NAME_None);
        A.EndParms().WordTo("Pop");
        A.Let();
        GameMember(C, G, GChapterGame.Objective);
        A.StringConst(ChapterGuardObjectiveKey);
        A.Op(EX_IteratorNext);
        A.Label("Pop").Op(EX_IteratorPop);
        A.Return().Nothing();
        A.Into(Function);
        return Function;
    }

    // PC_PlayerController.EndChapter(): once a chapter, its end. The map's
    // statistics take the chapter's start and end and its respect bonus. On
    // a slot, unless the chapter is the campaign's last, the slot's record
    // reaches the next chapter (its last map, time, respect and the
    // statistics of the chapter played) and the controller travels there
    // with the slot and the samurai level, the chapter's own when it is
    // higher; otherwise back to the front end's chapters.
    UFunction* MakeEndChapter(UClass* Controller)
    {
        FFunctionBuilder F(Controller, "EndChapter", 0);
        UProperty* const G = F.AddObject("G", GChapterGame.Class, Local);
        UProperty* const Map = F.Add<UIntProperty>("Map", Local);
        UProperty* const Next = F.Add<UIntProperty>("Next", Local);
        UProperty* const Played = F.Add<UFloatProperty>("Played", Local);
        UProperty* const URL = F.Add<UStrProperty>("URL", Local);
        UFunction* const Function = F.Finish();
        UFunction* const Travel = DeclareNative(APlayerController::StaticClass(), "ClientTravel",
                                                { { "URL", 's' }, { "TravelType", 'y' }, { "bItems", 'b' } });
        UProperty* const Slot = Field(Controller, "iCurrentSlot");
        UStructProperty* const Stats = (UStructProperty*)Field(Controller, "LevelStats");
        UStructProperty* const Slots = (UStructProperty*)Field(Controller, "Slots");

        FCode C;
        FScriptAssembler& A = C.A;
        const auto StatsMember = [&](const char* Member) {
            A.StructMember(Field(Stats->Struct, Member)).Op(EX_ArrayElement).Local(Map).Instance(Stats);
        };
        const auto SlotMember = [&](const char* Member) {
            A.StructMember(Field(Slots->Struct, Member)).Op(EX_ArrayElement).Instance(Slot).Instance(Slots);
        };
        const auto Ended = [&] {
            C.Of([&] { A.Local(G); }, sizeof(DWORD), [&] { A.BoolVar(EX_InstanceVariable, GChapterGame.Ended); });
        };
        TakeGame(C, G);
        A.JumpIfNot("Game").Native(N_EqualEqualObject).Local(G).NoObject().EndParms();
        A.Return().Nothing();
        A.Label("Game").JumpIfNot("Chapter").Native(N_LessInt);
        GameMember(C, G, GChapterGame.Record);
        A.IntZero().EndParms();
        A.Return().Nothing();
        A.Label("Chapter").JumpIfNot("Once");
        Ended();
        A.Return().Nothing();
        A.Label("Once").LetBool();
        Ended();
        A.True();
        A.Let().Local(Map);
        MapInfo(C, Controller, "iIndexMap", [&] { GameMember(C, G, GChapterGame.Record); });
        A.Let().Local(Played).Native(N_SubtractFloat);
        LevelTime(C);
        GameMember(C, G, GChapterGame.StartTime);
        A.EndParms();
        A.Let();
        StatsMember("fStartTime");
        GameMember(C, G, GChapterGame.StartTime);
        A.Let();
        StatsMember("fEndTime");
        LevelTime(C);
        A.Let();
        StatsMember("iVuveredBonusEndOfMap");
        A.IntConst(ContentChapterBonus);
        A.Let().Local(URL).StringConst(FrontEndChapters);
        A.JumpIfNot("OnSlot").Native(N_LessInt).Instance(Slot).IntZero().EndParms();
        A.Jump("Travel");
        A.Label("OnSlot").JumpIfNot("NotLast");
        MapInfo(C, Controller, "bFinalMap", [&] { GameMember(C, G, GChapterGame.Record); });
        A.Jump("Travel");
        A.Label("NotLast").Let().Local(Next).Native(N_AddInt);
        GameMember(C, G, GChapterGame.Record);
        A.IntOne().EndParms();
        A.Let();
        SlotMember("LastMapReached");
        MapInfo(C, Controller, "NomMap", [&] { A.Local(Next); });
        A.Let();
        SlotMember("TotalTimeOnSlot");
        A.Native(N_AddFloat);
        SlotMember("TotalTimeOnSlot");
        A.Local(Played).EndParms();
        A.Let();
        SlotMember("ReachedVuveredScore");
        A.Native(N_AddInt);
        SlotMember("ReachedVuveredScore");
        A.IntConst(ContentChapterBonus).EndParms();
        A.Let();
        SlotMember("currentStats");
        A.Op(EX_ArrayElement).Local(Map).Instance(Stats);
        // Next?SAVE_SLOT=<slot>?ZOVOZERO_LEVEL=<the higher of the two levels>
        A.Let().Local(URL).Native(N_ConcatString).Native(N_ConcatString).Native(N_ConcatString).Native(N_ConcatString);
        MapInfo(C, Controller, "NomMap", [&] { A.Local(Next); });
        A.StringConst("?SAVE_SLOT=").EndParms();
        A.Cast(CAST_IntToString).Instance(Slot).EndParms();
        A.StringConst("?ZOVOZERO_LEVEL=").EndParms();
        A.Cast(CAST_IntToString).Native(N_Max);
        GameMember(C, G, GChapterGame.Respect);
        C.Of([&] { A.Local(G); }, sizeof(INT), [&] {
            A.Op(EX_ArrayElement);
            MapInfo(C, Controller, "iIndexMap", [&] { A.Local(Next); });
            A.Instance(GChapterGame.Levels);
        });
        A.EndParms().EndParms();
        A.Label("Travel").Final(Travel).Local(URL).ByteConst(TRAVEL_AbsoluteByte).False().EndParms();
        A.Return().Nothing();
        A.Into(Function);
        return Function;
    }

    // The controller's progress, as the menus ask its script: the save
    // slot of the level's URL, the samurai level, the time on a slot and in
    // the level, the game's completion (the chapters played of the map
    // table's, in percent) and the objective's key.
    void MakeProgressEvents(UClass* Controller)
    {
        UProperty* const Slot = Field(Controller, "iCurrentSlot");
        UStructProperty* const Stats = (UStructProperty*)Field(Controller, "LevelStats");
        UStructProperty* const Slots = (UStructProperty*)Field(Controller, "Slots");
        {
            FFunctionBuilder F(Controller, "GetSaveSlotFromURLOptions", 0);
            F.Add<UIntProperty>("ReturnValue", Ret);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.Return().Instance(Slot);
            A.Into(Function);
        }
        // Game members, or their type's zero without the single-player game.
        const auto OfGame = [&](const char* Name, UProperty* Member, UClass* Result, const auto& Answer) {
            FFunctionBuilder F(Controller, Name, 0);
            UProperty* const Value = Result == UByteProperty::StaticClass() ? (UProperty*)F.Add<UByteProperty>("ReturnValue", Ret)
                                   : Result == UFloatProperty::StaticClass() ? (UProperty*)F.Add<UFloatProperty>("ReturnValue", Ret)
                                                                             : (UProperty*)F.Add<UStrProperty>("ReturnValue", Ret);
            UProperty* const G = F.AddObject("G", GChapterGame.Class, Local);
            UFunction* const Function = F.Finish();
            FCode C;
            TakeGame(C, G);
            C.A.JumpIfNot("Game").Native(N_NotEqualObject).Local(G).NoObject().EndParms();
            C.A.Return();
            Answer(C, G, Member);
            C.A.Label("Game").Return().Local(Value);
            C.A.Into(Function);
        };
        OfGame("GetLevelOfRespect", GChapterGame.Respect, UByteProperty::StaticClass(), [](FCode& C, UProperty* G, UProperty* Member) {
            C.A.Cast(CAST_IntToByte);
            GameMember(C, G, Member);
        });
        OfGame("GetMainObjective", GChapterGame.Objective, UStrProperty::StaticClass(),
               [](FCode& C, UProperty* G, UProperty* Member) { GameMember(C, G, Member); });
        OfGame("GetSpentTime", GChapterGame.StartTime, UFloatProperty::StaticClass(), [](FCode& C, UProperty* G, UProperty* Member) {
            C.A.Native(N_SubtractFloat);
            LevelTime(C);
            GameMember(C, G, Member);
            C.A.EndParms();
        });
        {
            FFunctionBuilder F(Controller, "GetSpentTimeOnSlot", 0);
            UProperty* const Asked = F.Add<UIntProperty>("Slot", In);
            F.Add<UFloatProperty>("ReturnValue", Ret);
            UFunction* const Function = F.Finish();
            FScriptAssembler A;
            A.JumpIfNot("Out").Native(N_GreaterEqualInt).Local(Asked).IntZero().EndParms();
            A.JumpIfNot("Out").Native(N_LessInt).Local(Asked).IntConst(Slots->ArrayDim).EndParms();
            A.Return().StructMember(Field(Slots->Struct, "TotalTimeOnSlot")).Op(EX_ArrayElement).Local(Asked).Instance(Slots);
            A.Label("Out").Return().FloatConst(0.f);
            A.Into(Function);
        }
        {
            FFunctionBuilder F(Controller, "GetGameCompletion", 0);
            F.Add<UIntProperty>("ReturnValue", Ret);
            UProperty* const i = F.Add<UIntProperty>("i", Local);
            UProperty* const Map = F.Add<UIntProperty>("Map", Local);
            UProperty* const Played = F.Add<UIntProperty>("Played", Local);
            UProperty* const Chapters = F.Add<UIntProperty>("Chapters", Local);
            UFunction* const Function = F.Finish();
            FCode C;
            FScriptAssembler& A = C.A;
            const auto StatsTime = [&](const char* Member) {
                A.StructMember(Field(Stats->Struct, Member)).Op(EX_ArrayElement).Local(Map).Instance(Stats);
            };
            A.Let().Local(i).IntZero();
            A.Let().Local(Played).IntZero();
            A.Let().Local(Chapters).IntZero();
            A.Label("Count").JumpIfNot("Counted").Native(N_LessInt).Local(i).IntConst(tuffa::CAMPAIGN_MapInfoCount).EndParms();
            A.JumpIfNot("Counted").Native(N_GreaterInt).Native(N_Len);
            MapInfo(C, Controller, "NomMap", [&] { A.Local(i); });
            A.EndParms().IntZero().EndParms();
            A.Let().Local(Map);
            MapInfo(C, Controller, "iIndexMap", [&] { A.Local(i); });
            A.Let().Local(Chapters).Native(N_AddInt).Local(Chapters).IntOne().EndParms();
            A.JumpIfNot("Unplayed").Native(N_GreaterEqualFloat).Native(N_SubtractFloat);
            StatsTime("fEndTime");
            StatsTime("fStartTime");
            A.EndParms().FloatConst(PlayedSeconds).EndParms();
            A.Let().Local(Played).Native(N_AddInt).Local(Played).IntOne().EndParms();
            A.Label("Unplayed").JumpIfNot("More");
            MapInfo(C, Controller, "bFinalMap", [&] { A.Local(i); });
            A.Jump("Counted");
            A.Label("More").Let().Local(i).Native(N_AddInt).Local(i).IntOne().EndParms();
            A.Jump("Count");
            A.Label("Counted").JumpIfNot("Some").Native(N_GreaterInt).Local(Chapters).IntZero().EndParms();
            A.Return().Native(N_DivideInt).Native(N_MultiplyInt).Local(Played).IntConst(100).EndParms();
            A.Local(Chapters).EndParms();
            A.Label("Some").Return().IntZero();
            A.Into(Function);
        }
    }

    // The controller's map table: a record for each chapter of the
    // campaign table in its order (the map, its index, the last one
    // final), then the hub levels.
    void SetMapTable(UClass* Controller)
    {
        UStructProperty* const Infos = (UStructProperty*)Field(Controller, "MapsInfos");
        INT Record = 0, Last = -1;
        for (INT i = 0; i < tuffa::CAMPAIGN_MapCount; i++)
            if (tuffa::mapNames[i].m_id.GetValue())
                Last = i;
        const auto Set = [&](const char* Map, INT Index, UBOOL bFinal) {
            const FString Text = FString::Printf("(NomMap=\"%s\",iIndexMap=%d,bFinalMap=%s)", Map, Index, bFinal ? "True" : "False");
            Infos->ImportText(*Text, &Controller->Defaults(Infos->Offset + Record++ * Infos->ElementSize), 0);
        };
        for (INT i = 0; i < tuffa::CAMPAIGN_MapCount; i++)
            if (tuffa::mapNames[i].m_id.GetValue())
                Set(tuffa::mapNames[i].m_mapName, i, i == Last);
        for (const char* Hub : { "H1Dojo", "H2Bar", "H3Dojo", "H4Bar" })
            Set(Hub, -1, 0);
    }

    // ChapterExit.Touch(Other): a player's pawn walking in ends its chapter.
    void MakeChapterExit(UFunction* EndChapter)
    {
        UClass* const Exit = MakeScriptClass(UObject::CreatePackage(nullptr, ContentGamePackage), ContentChapterExitClass,
                                             ATrigger::StaticClass());
        FFunctionBuilder F(Exit, "Touch", 0);
        UProperty* const Other = F.AddObject("Other", AActor::StaticClass(), In);
        UProperty* const Player = F.AddObject("P", APC_PlayerController::StaticClass(), Local);
        UFunction* const Function = F.Finish();
        FCode C;
        C.A.Let().Local(Player).DynamicCast(APC_PlayerController::StaticClass());
        C.Of([&] { C.A.DynamicCast(APawn::StaticClass()).Local(Other); }, Field(APawn::StaticClass(), "Controller"));
        C.A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Player).NoObject().EndParms();
        C.Of([&] { C.A.Local(Player); }, 0, [&] { C.A.Final(EndChapter).EndParms(); });
        C.A.Label("Done").Return().Nothing();
        C.A.Into(Function);
    }

    // ChapterGuard.TakeDamage(...): hurt as any pawn is; the blow that
    // beats it ends the chapter of the player whose pawn dealt it.
    void MakeChapterGuard(UFunction* EndChapter)
    {
        UFunction* const PawnDamage = FindField<UFunction>(APawn::StaticClass(), "TakeDamage");
        if (!PawnDamage)
            throw std::runtime_error("No pawn damage to beat a guard by");
        UClass* const Guard = FindObject<UClass>(OUTER_Any, ContentChapterGuardClass);
        FFunctionBuilder F(Guard, "TakeDamage", 0);
        UProperty* const Damage = F.Add<UIntProperty>("Damage", In);
        UProperty* const By = F.AddObject("InstigatedBy", APawn::StaticClass(), In);
        UStructProperty* const HitLocation = F.Add<UStructProperty>("HitLocation", In);
        UStructProperty* const Momentum = F.Add<UStructProperty>("Momentum", In);
        HitLocation->Struct = Momentum->Struct = TNativeStruct<FVector>::Get();
        UProperty* const Kind = F.AddClass("DamageType", UObject::StaticClass(), In);
        UProperty* const Player = F.AddObject("P", APC_PlayerController::StaticClass(), Local);
        UFunction* const Function = F.Finish();
        UProperty* const IsDead = Field(APawn::StaticClass(), "bIsDead");
        FCode C;
        C.A.JumpIfNot("Alive").BoolVar(EX_InstanceVariable, IsDead);
        C.A.Return().Nothing();
        C.A.Label("Alive").Final(PawnDamage).Local(Damage).Local(By).Local(HitLocation).Local(Momentum).Local(Kind).EndParms();
        C.A.JumpIfNot("Done").BoolVar(EX_InstanceVariable, IsDead);
        C.A.Let().Local(Player).DynamicCast(APC_PlayerController::StaticClass());
        C.Of([&] { C.A.Local(By); }, Field(APawn::StaticClass(), "Controller"));
        C.A.JumpIfNot("Done").Native(N_NotEqualObject).Local(Player).NoObject().EndParms();
        C.Of([&] { C.A.Local(Player); }, 0, [&] { C.A.Final(EndChapter).EndParms(); });
        C.A.Label("Done").Return().Nothing();
        C.A.Into(Function);
    }
}

UFunction* MakeCampaignGame(UClass* Game, UClass* Controller)
{
    AddChapterFields(Game);
    // The guard's class is made first: the chapter's start looks for guards.
    MakeScriptClass(UObject::CreatePackage(nullptr, ContentGamePackage), ContentChapterGuardClass, APawn::StaticClass());
    SetMapTable(Controller);
    UFunction* const Begin = MakeBeginChapter(Controller, MakeOptionValue(Game));
    MakeProgressEvents(Controller);
    return Begin;
}

void MakeChapterObjectives()
{
    UFunction* const EndChapter = MakeEndChapter(APC_PlayerController::StaticClass());
    MakeChapterExit(EndChapter);
    MakeChapterGuard(EndChapter);
}
