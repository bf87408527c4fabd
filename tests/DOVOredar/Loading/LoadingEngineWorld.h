/*=============================================================================
    LoadingEngineWorld.h: the loading screen's tests' view of the engine: the
    engine's sound event and canvas classes as their script packages declare
    them, an audio subsystem that records its calls, the game's player
    controller with the fields and events the score page reads, an engine
    with a client and one viewport (FLoadingEngine, made in a fresh process),
    and the game object whose saved properties hold the game's progress.
=============================================================================*/
#pragma once

#include <string>
#include <vector>

#include "../../Engine/GameEngine/EngineTestSupport.h"
#include "GCNLoading.h"
#include "NativeEvents.h"

namespace LoadingTest
{
// The engine's sound event and canvas classes, as their script packages declare them.
class USound : public UObject
{
    DECLARE_CLASS(USound, UObject, 0, Engine)
    USound() {}
};

class UCanvas : public UObject
{
    DECLARE_CLASS(UCanvas, UObject, 0, Engine)
    UCanvas() {}
    UObject* Font;
    FLOAT    ClipX, ClipY;
    INT      SizeX, SizeY;
    UObject* TinyFont;
    void StaticConstructor()
    {
        // Each property ties a script name to the byte offset of a C++ member, so code that looks
        // up "ClipX" by name reads the same memory as the member ClipX. A member added to the
        // class needs its own line here, with a property type that matches its C++ type.
        UClass* const Class = GetClass();
        new(Class, "Font") UObjectProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, Font), "", 0, UObject::StaticClass());
        new(Class, "TinyFont") UObjectProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, TinyFont), "", 0,
                                               UObject::StaticClass());
        new(Class, "ClipX") UFloatProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, ClipX), "", 0);
        new(Class, "ClipY") UFloatProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, ClipY), "", 0);
        new(Class, "SizeX") UIntProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, SizeX), "", 0);
        new(Class, "SizeY") UIntProperty(EC_CppProperty, (INT)STRUCT_OFFSET(UCanvas, SizeY), "", 0);
    }
};

// The audio subsystem's calls, one text each.
class ULoadingAudio : public UAudioSubsystem
{
    DECLARE_CLASS(ULoadingAudio, UAudioSubsystem, 0, Engine)
    ULoadingAudio() {}
    // The list is static and in call order, so a test can check the sequence of calls without
    // holding the subsystem.
    static inline std::vector<std::string> Calls;
    void StopSounds(FString Slot) override { Calls.push_back(std::string("StopSounds ") + *Slot); }
    void PauseSound(FString Kind) override { Calls.push_back(std::string("PauseSound ") + *Kind); }
    void ResumeSound(FString Kind) override { Calls.push_back(std::string("ResumeSound ") + *Kind); }
    void SetStreamBufferSize(INT Size) override { Calls.push_back("SetStreamBufferSize " + std::to_string(Size)); }
    void LoadBankset(FString Name) override { Calls.push_back(std::string("LoadBankset ") + *Name); }
    void UnloadBankset(FString Name) override { Calls.push_back(std::string("UnloadBankset ") + *Name); }
    INT PlaySound(AActor* Actor, UObject* Sound, FString Slot, FLOAT Delay, FLOAT Fade, BYTE FadeType,
                  INT bIsStoppable) override
    {
        // Sound must not be null, while a null Actor just leaves out the word "actor". Delay and
        // Fade are cut to whole numbers: a sound named Boom in slot Music with delay 1.9, fade
        // 0.5, fade type 2 and bIsStoppable 1 gives "PlaySound Boom Music 1 0 2 1".
        Calls.push_back(std::string("PlaySound ") + (Actor ? "actor " : "") + Sound->GetName() + " " + *Slot + " " +
                        std::to_string((INT)Delay) + " " + std::to_string((INT)Fade) + " " + std::to_string(FadeType) +
                        " " + std::to_string(bIsStoppable));
        return 1;
    }
};

// The game's player controller with the fields and events the score page reads.
struct FStatsPlayer
{
    // With four-byte FLOAT and INT the fields take 2*4 + 5*4 + 3 = 31 bytes, which alignment pads
    // to 32. StaticConstructor passes sizeof, so the script struct's size agrees with the spacing
    // of the C++ array elements.
    FLOAT fStartTime, fEndTime;
    INT   iBulletsFired, iBHit, iVuveredBonus, iVuveredBonusEndOfMap, iVuveredBonusAtLevelStart;
    BYTE  RankTimeObtain, RankPrecisionObtain, RankVuverednPointObtain;
};
struct FSMapInfo
{
    FString NomMap;
    INT     iIndexMap;
};
struct FSlotInfos
{
    FStatsPlayer currentStats;
};

class UStatsController : public UObject
{
    DECLARE_CLASS(UStatsController, UObject, 0, Engine)
    UStatsController() {}
    // The lengths 42, 19 and 4 are repeated in the StructField calls of StaticConstructor, and
    // both places must change together.
    FSMapInfo    MapsInfos[42];
    FStatsPlayer LevelStats[19];
    FSlotInfos   Slots[4];
    INT          CHAPTER_SLOT;

    static inline std::vector<std::string> Calls;
    // Tests set these to choose what the two answering events give back; being static, they keep
    // their values until set again.
    static inline INT SlotAnswer = 0, RankAnswer = 1;

    void execDoDumpPlayerStats(FFrame&, void* const)
    {
        Calls.push_back("DoDumpPlayerStats");
        LevelStats[5].iVuveredBonusEndOfMap = 60;     // brought up to date before it is read
    }
    // The event has no parameters, so its answer fills the first four bytes of Locals, in line
    // with the 4 and 0 given when it is registered.
    void execGetSaveSlotFromURLOptions(FFrame& Stack, void* const)
    {
        *(INT*)Stack.Locals = SlotAnswer;
    }
    void execGetGlobalRanking(FFrame& Stack, void* const)
    {
        // Locals holds the INT argument in bytes 0 to 3 and the one-byte answer in byte 4, hence
        // the 5 and 4 at registration. With argument 2 and RankAnswer 1, "GetGlobalRanking 2" is
        // noted and byte 4 becomes 1.
        Calls.push_back("GetGlobalRanking " + std::to_string(*(INT*)Stack.Locals));
        Stack.Locals[4] = (BYTE)RankAnswer;
    }

    template<class P> static P* Declare(UField* Owner, const char* Name, size_t Offset, INT Dim = 1)
    {
        P* const Property = new(Owner, Name) P(EC_CppProperty, (INT)Offset, "", 0);
        Property->ArrayDim = (SWORD)Dim;
        return Property;
    }
    static UStruct* Struct(UClass* Class, const char* Name, INT Size)
    {
        // The size comes from the C++ struct, not from a sum over the declared fields, and must
        // fit a SWORD.
        UStruct* const S = new(Class, Name, ObjectFlags_Public) UStruct(nullptr);
        S->PropertiesSize = (SWORD)Size;
        return S;
    }
    static void Link(UStruct* S)
    {
        // Linking comes after the struct's fields are declared; the plain archive is there only
        // because the call takes one.
        FArchive NoArchive;
        S->Link(NoArchive, 0);
    }
    static void StructField(UClass* Class, const char* Name, size_t Offset, UStruct* S, INT Dim)
    {
        // Declare passes a fixed list of constructor arguments with no place for a struct type. So
        // the memory is allocated first, with its owner and name, and the constructor then runs in
        // it with S as its last argument.
        UObject* const Memory = StaticAllocateObject(UStructProperty::StaticClass(), Class, FName(Name, FNAME_Add),
                                                     ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        ((UStructProperty*)new(Memory) UStructProperty(EC_CppProperty, (INT)Offset, "", 0, S))->ArrayDim = (SWORD)Dim;
    }
    void StaticConstructor()
    {
        UClass* const Class = GetClass();
        // The order matters: a struct is made, given its fields and linked before a property uses
        // it as its type. Stats therefore comes before Slot, whose one field is a Stats, and the
        // class's three arrays come after all the structs.
        UStruct* const Stats = Struct(Class, "StatsPlayer", sizeof(FStatsPlayer));
        Declare<UFloatProperty>(Stats, "fStartTime", offsetof(FStatsPlayer, fStartTime));
        Declare<UFloatProperty>(Stats, "fEndTime", offsetof(FStatsPlayer, fEndTime));
        Declare<UIntProperty>(Stats, "iBulletsFired", offsetof(FStatsPlayer, iBulletsFired));
        Declare<UIntProperty>(Stats, "iBHit", offsetof(FStatsPlayer, iBHit));
        Declare<UIntProperty>(Stats, "iVuveredBonus", offsetof(FStatsPlayer, iVuveredBonus));
        Declare<UIntProperty>(Stats, "iVuveredBonusEndOfMap", offsetof(FStatsPlayer, iVuveredBonusEndOfMap));
        Declare<UIntProperty>(Stats, "iVuveredBonusAtLevelStart", offsetof(FStatsPlayer, iVuveredBonusAtLevelStart));
        Declare<UByteProperty>(Stats, "RankTimeObtain", offsetof(FStatsPlayer, RankTimeObtain));
        Declare<UByteProperty>(Stats, "RankPrecisionObtain", offsetof(FStatsPlayer, RankPrecisionObtain));
        Declare<UByteProperty>(Stats, "RankVuverednPointObtain", offsetof(FStatsPlayer, RankVuverednPointObtain));
        Link(Stats);
        UStruct* const Map = Struct(Class, "SMapInfo", sizeof(FSMapInfo));
        Declare<UStrProperty>(Map, "NomMap", offsetof(FSMapInfo, NomMap));
        Declare<UIntProperty>(Map, "iIndexMap", offsetof(FSMapInfo, iIndexMap));
        Link(Map);
        UStruct* const Slot = Struct(Class, "SlotInfos", sizeof(FSlotInfos));
        // This repeats the two steps of StructField by hand, because that helper takes a UClass as
        // owner and Slot is a plain UStruct.
        UObject* const Memory = StaticAllocateObject(UStructProperty::StaticClass(), Slot, FName("currentStats", FNAME_Add),
                                                     ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        new(Memory) UStructProperty(EC_CppProperty, (INT)offsetof(FSlotInfos, currentStats), "", 0, Stats);
        Link(Slot);
        StructField(Class, "MapsInfos", STRUCT_OFFSET(UStatsController, MapsInfos), Map, 42);
        StructField(Class, "LevelStats", STRUCT_OFFSET(UStatsController, LevelStats), Stats, 19);
        StructField(Class, "Slots", STRUCT_OFFSET(UStatsController, Slots), Slot, 4);
        Declare<UIntProperty>(Class, "CHAPTER_SLOT", STRUCT_OFFSET(UStatsController, CHAPTER_SLOT));
        AddNativeEvent(Class, "DoDumpPlayerStats", static_cast<Native>(&UStatsController::execDoDumpPlayerStats), 0);
        AddNativeEvent(Class, "GetSaveSlotFromURLOptions",
                       static_cast<Native>(&UStatsController::execGetSaveSlotFromURLOptions), 4, 0);
        AddNativeEvent(Class, "GetGlobalRanking", static_cast<Native>(&UStatsController::execGetGlobalRanking), 5, 4);
        HashNativeEvents(Class);
    }
};

// An engine with the recording audio subsystem, a client and one viewport.
struct FLoadingEngine
{
    // As a member, World is built before the constructor's body runs, so the object system is up
    // when the classes below are first asked for.
    FEngineWorld      World;
    UEngine*          Engine;
    URecordingClient* Client;
    UViewport*        Viewport;

    explicit FLoadingEngine(const std::string& Ini = "Canvas=Engine.Canvas\r\n", bool bCanvasClass = true) : World(Ini)
    {
        GIsScriptable = 1;
        USound::StaticClass();
        // The StaticClass calls are made for their effect and their results are dropped. Passing
        // false leaves the canvas class out, for tests of an engine that lacks it.
        if (bCanvasClass)
            UCanvas::StaticClass();
        UStatsController::StaticClass();
        Engine = FEngineWorld::New<UTestEngine>();
        Engine->Audio = ConstructObject<ULoadingAudio>(ULoadingAudio::StaticClass());
        Client = ConstructObject<URecordingClient>(URecordingClient::StaticClass(), Engine);
        Engine->Client = Client;
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        // The viewport is added only to an empty list, so it is not entered twice if making it has
        // already put it there.
        if (Client->Viewports.Num() == 0)
            Client->Viewports.AddItem(Viewport);
        // The constructor sets globals, and this struct has no destructor of its own to set them
        // back. GEngine is set once the audio, client and viewport are in place, and the call list
        // is then cleared so that a test sees only its own calls.
        GEngine = Engine;
        ULoadingAudio::Calls.clear();
    }
};
}

using LoadingTest::FLoadingEngine;
using LoadingTest::ULoadingAudio;
using LoadingTest::UStatsController;
using LSound = LoadingTest::USound;
using LCanvas = LoadingTest::UCanvas;

// The game object: the four H1 maps' and the final fight's saved progress.
class UVGame : public UObject
{
    DECLARE_CLASS(UVGame, UObject, 0, DOVOredarTests)
    INT K13_done, K14_done, K15_done, K16_done, K21_Succes, Unsaved;
    UVGame() {}
    void StaticConstructor()
    {
        UClass* const Class = GetClass();
        // Five fields carry the flag 0x10000 and Unsaved carries none, so a reader that selects
        // properties by that flag must pass Unsaved over.
        const struct { const char* Name; size_t Offset; DWORD Flags; } Fields[] = {
            { "K13_done", STRUCT_OFFSET(UVGame, K13_done), 0x10000 }, { "K14_done", STRUCT_OFFSET(UVGame, K14_done), 0x10000 },
            { "K15_done", STRUCT_OFFSET(UVGame, K15_done), 0x10000 }, { "K16_done", STRUCT_OFFSET(UVGame, K16_done), 0x10000 },
            { "K21_Succes", STRUCT_OFFSET(UVGame, K21_Succes), 0x10000 }, { "Unsaved", STRUCT_OFFSET(UVGame, Unsaved), 0 },
        };
        for (const auto& F : Fields)
            new(Class, F.Name) UIntProperty(EC_CppProperty, (INT)F.Offset, "", F.Flags);
    }
};

