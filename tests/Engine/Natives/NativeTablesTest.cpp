// The engine's natives by name and by number: every row is found under its
// exact generated name by its own class's lookup and by nothing else; near
// misses find nothing; the lookups stand in the start-up's order; the
// numbered natives are in GNatives before any test runs, and a number taken
// twice ends the program at the next object tick.
#include <map>
#include <set>

#include "NativeTestSupport.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"

namespace
{

TEST(EngineNativeTables, TheListHoldsEveryNativeOnceWithItsNumber)
{
    const std::vector<FNativeRow>& Rows = NativeRows();
    INT Registered = 0, Numbered = 0;
    std::set<std::string> Names;
    std::map<INT, std::string> Numbers;
    for (const FNativeRow& Row : Rows)
    {
        EXPECT_TRUE(Names.insert(Row.Generated).second) << Row.Generated;
        if (Row.Number != NATIVE_ByName)
        {
            const auto Taken = Numbers.emplace(Row.Number, Row.Generated);
            EXPECT_TRUE(Taken.second) << Row.Number << ": " << Row.Generated << " and " << Taken.first->second;
        }
        Registered += Row.bEngineRegisters;
        Numbered += Row.bEngineRegisters && Row.Number != NATIVE_ByName;
    }
    EXPECT_EQ(Rows.size(), 434u);
    EXPECT_EQ(Registered, 388);
    EXPECT_EQ(Numbered, 87);
    EXPECT_EQ((INT)ENGINE_NativeClassCount, 43);
}

TEST(EngineNativeTables, EveryRowIsFoundUnderItsExactNameByItsOwnClassOnly)
{
    for (const FNativeRow& Row : NativeRows())
        for (const FEngineNativeLookup& Entry : GEngineNativeLookups)
        {
            Native* const Found = Entry.Lookup(Row.Generated.c_str());
            if (Row.ClassName != Entry.ClassName)
            {
                EXPECT_EQ(Found, nullptr) << Row.Generated << " answered by " << Entry.ClassName;
                continue;
            }
            ASSERT_NE(Found, nullptr) << Row.Generated;
            EXPECT_TRUE(*Found != nullptr) << Row.Generated;     // never the null row's pointer
        }

    Native* const AllActors = FindEngineAActorNative("intAActorexecAllActors");
    ASSERT_NE(AllActors, nullptr);
    EXPECT_TRUE(*AllActors == static_cast<Native>(&AActor::execAllActors));
    Native* const Spawn = FindEngineAActorNative("intAActorexecSpawn");
    ASSERT_NE(Spawn, nullptr);
    EXPECT_TRUE(*Spawn == static_cast<Native>(&AActor::execSpawn));     // numbered, and still a row
}

TEST(EngineNativeTables, NearMissesAndOtherExportsFindNothing)
{
    const char* const Misses[] = {
        "intAActorexecallActors",           // one letter in another case
        "intaActorexecAllActors",
        "INTAActorexecAllActors",
        "intAActorEXECAllActors",
        "intAPawnexecAllActors",            // asked under a subclass
        "intActorexecAllActors",            // the script name of the class
        "",
        " intAActorexecAllActors",          // extra characters at either end
        "intAActorexecAllActors ",
        "xintAActorexecAllActors",
        "intAActorexecAllActorsx",
        "intAActorexec",
        "autoclassAActor",                  // class binding names
        "autoclassAPawn",
        "intAActorexecPollSleep",           // latent poll functions are reached by number only
        "intAActorexecPollFinishAnim",
        "intAControllerexecPollMoveTo",
        "intAPatternexecPollWaitForGoal",
        "intASecurityexecAllActors",
    };
    for (const char* Name : Misses)
        for (const FEngineNativeLookup& Entry : GEngineNativeLookups)
            EXPECT_EQ(Entry.Lookup(Name), nullptr) << '"' << Name << "\" answered by " << Entry.ClassName;
    for (const FEngineNativeLookup& Entry : GEngineNativeLookups)
        EXPECT_EQ(Entry.Lookup(nullptr), nullptr) << Entry.ClassName;
}

TEST(EngineNativeTables, TheLookupsStandInTheStartUpsOrderAfterTheCoresTwo)
{
    const char* const Order[] = {
        "USpline", "AActor", "UTuningInteraction", "UInteraction", "UTrailEmitter", "UParticleEmitter", "ATrail",
        "UMaterial", "ATerrainInfo", "ASVehicle", "APawn", "ASecurity", "UScriptedTexture", "ASceneManager",
        "AProjector", "UPlayInfo", "AEmitter", "ALevelAnimLoader", "UInteractionMaster", "AFluidSurfaceInfo",
        "UCanvas", "UCacheManager", "AVerlet", "ANavigationPoint", "AVolume", "APlayerController", "AController",
        "AAIController", "APickup", "AHUD", "AWarpZoneInfo", "AZoneInfo", "AZikManager", "AZoneSoundInfo",
        "AZoneIAInfo", "AGameInfo", "ALevelInfo", "AWeapon", "APattern", "UKParamsCollision", "ASceneSubtitles",
        "AGameStats", "AFileLog",
    };
    ASSERT_EQ(ARRAY_COUNT(Order), (size_t)ENGINE_NativeClassCount);
    for (INT i = 0; i < ENGINE_NativeClassCount; i++)
        EXPECT_STREQ(GEngineNativeLookups[i].ClassName, Order[i]) << i;
    EXPECT_EQ(GEngineNativeLookups[1].Lookup, &FindEngineAActorNative);
    EXPECT_EQ(GEngineNativeLookups[11].Lookup, &FindEngineASecurityNative);
    EXPECT_EQ(GEngineNativeLookups[42].Lookup, &FindEngineAFileLogNative);

    // Filled as the start-up fills them, the slots answer every row and leave the rest empty.
    FStartUpLookupsScope Slots;
    EXPECT_EQ(GNativeLookupFuncs[0], &FindCoreUObjectNative);
    EXPECT_EQ(GNativeLookupFuncs[2], &FindEngineUSplineNative);
    EXPECT_EQ(GNativeLookupFuncs[2 + ENGINE_NativeClassCount - 1], &FindEngineAFileLogNative);
    EXPECT_EQ(GNativeLookupFuncs[2 + ENGINE_NativeClassCount], nullptr);
    for (const FNativeRow& Row : NativeRows())
        EXPECT_NE(FindInSlots(Row.Generated.c_str()), nullptr) << Row.Generated;
    EXPECT_NE(FindInSlots("intUCommandletexecMain"), nullptr);
}

// In a new process: the engine's class registration, which other tests run,
// fills the latent polls' slots.
TEST(EngineNativeNumbers, TheNumberedNativesAreInTheirSlotsBeforeTheProgramRuns)
{
    RunInFreshProcess([] {
        EXPECT_TRUE(GNatives[278] == static_cast<Native>(&AActor::execSpawn));
        EXPECT_TRUE(GNatives[3971] == static_cast<Native>(&AActor::execAutonomousPhysics));
        EXPECT_TRUE(GNatives[314] == static_cast<Native>(&AWarpZoneInfo::execWarp));
        EXPECT_EQ(GNativeDuplicate, 0);

        for (const FNativeRow& Row : NativeRows())
        {
            if (Row.Number == NATIVE_ByName)
                continue;
            ASSERT_TRUE(Row.Number > 0 && Row.Number < EX_Max) << Row.Generated;
            Native* const ByName = FindInEngineLookups(Row.Generated.c_str());
            ASSERT_NE(ByName, nullptr) << Row.Generated;
            // The content cache registers its numbers itself, while the static objects are built.
            if (Row.bEngineRegisters || Row.ClassName == "UCacheManager")
                EXPECT_TRUE(GNatives[Row.Number] == *ByName) << Row.Generated;
            else
                EXPECT_TRUE(GNatives[Row.Number] == static_cast<Native>(&UObject::execUndefined)) << Row.Generated;
        }

        // Numbers nobody here registers: a gap, and the latent natives' poll functions.
        for (const INT Number : { 265, 302, 384, 385, 501, 503, 509, 511, 528, 1414, 1415, 1416 })
            EXPECT_TRUE(GNatives[Number] == static_cast<Native>(&UObject::execUndefined)) << Number;
    });
}

// The code check knows what each numbered native reads and on which objects it runs.
TEST(EngineNativeNumbers, EveryNumberedNativeHasItsShapeForTheCodeCheck)
{
    EXPECT_EQ(GNativeSignatureDuplicate, 0);
    for (const FNativeRow& Row : NativeRows())
    {
        if (Row.Number == NATIVE_ByName)
            continue;
        const FNativeSignature* const Signature = FindNativeSignature(Row.Number);
        ASSERT_NE(Signature, nullptr) << Row.Generated;
        ASSERT_NE(Signature->Class, nullptr) << Row.Generated;
        EXPECT_EQ(Signature->Class, Row.ClassName.substr(1)) << Row.Generated;     // the script name: no prefix letter
    }
    // The latent polls are run by the state machine, never called by code.
    for (const INT Number : { 302, 384, 385 })
    {
        ASSERT_NE(FindNativeSignature(Number), nullptr) << Number;
        EXPECT_STREQ(FindNativeSignature(Number)->Shape, "!") << Number;
    }
    for (const INT Number : { 501, 503, 509, 511, 528, 1414, 1415, 1416 })
    {
        ASSERT_NE(FindNativeSignature(Number), nullptr) << Number;
        EXPECT_STREQ(FindNativeSignature(Number)->Shape, "!") << Number;
    }
}

TEST(EngineNativeNumbers, ANumberTakenTwiceEndsTheProgramAtTheNextObjectTick)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        UObject::StaticTick();                      // nothing taken twice: no error
        GRegisterNative(278, static_cast<Native>(&AActor::execDestroy));
        EXPECT_TRUE(GNatives[278] == static_cast<Native>(&AActor::execDestroy));
        EXPECT_FATAL("Duplicate native registered: 278", UObject::StaticTick());
    });
}

} // namespace
