#include <gtest/gtest.h>

#include "GCNMain.h"
#include "Engine.h"
#include "GameContent.h"
#include "IpDrv.h"
#include "FreshProcess.h"

// The program's registration puts the polls of the latent natives in the
// native table: Sleep, FinishAnim and FinishInterpolation, the controllers'
// MoveTo, MoveToward, FinishRotation, WaitToSeeEnemy and WaitForLanding.
// Without them a latent command in script would never end.
TEST(NativeRegistration, TheLatentPollsAreInTheNativeTable)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        RegisterNativeClasses();
        const INT Polls[] = { 302, 384, 385, 501, 503, 509, 511, 528 };
        for (const INT Number : Polls)
            EXPECT_NE(GNatives[Number], static_cast<Native>(&UObject::execUndefined)) << Number;
    });
}

// The Core's two lookups first, then each engine class's lookup in the
// class order, whether its class is built yet or not, then the internet
// package's and the game content's; nothing after them.
TEST(NativeRegistration, LookupsFollowTheClassOrder)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        RegisterNativeClasses();
        EXPECT_EQ(GNativeLookupFuncs[0], &FindCoreUObjectNative);
        EXPECT_EQ(GNativeLookupFuncs[1], &FindCoreUCommandletNative);
        EXPECT_EQ(GNativeLookupFuncs[2], &FindEngineUSplineNative);
        EXPECT_EQ(GNativeLookupFuncs[3], &FindEngineAActorNative);
        EXPECT_EQ(GNativeLookupFuncs[13], &FindEngineASecurityNative);
        for (INT i = 0; i < ENGINE_NativeClassCount; i++)
            EXPECT_EQ(GNativeLookupFuncs[2 + i], GEngineNativeLookups[i].Lookup) << GEngineNativeLookups[i].ClassName;
        for (INT i = 0; i < IPDRV_NativeClassCount; i++)
            EXPECT_EQ(GNativeLookupFuncs[2 + ENGINE_NativeClassCount + i], GIpDrvNativeLookups[i].Lookup)
                << GIpDrvNativeLookups[i].ClassName;
        const INT GameFirst = 2 + ENGINE_NativeClassCount + IPDRV_NativeClassCount;
        for (INT i = 0; i < GAMECONTENT_NativeClassCount; i++)
            EXPECT_EQ(GNativeLookupFuncs[GameFirst + i], GGameContentNativeLookups[i].Lookup)
                << GGameContentNativeLookups[i].ClassName;
        EXPECT_EQ(GNativeLookupFuncs[GameFirst + GAMECONTENT_NativeClassCount], nullptr);
        EXPECT_EQ(GameFirst + GAMECONTENT_NativeClassCount, 57);
        EXPECT_NE(UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, "TcpNetDriver"), nullptr);

        // Built classes exist, registered in the fixed order: a class's
        // object comes before those of classes listed after it.
        auto Find = [](const char* Name) { return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, Name); };
        UClass* const EngineClass = Find("Engine");
        UClass* const GameEngineClass = Find("GameEngine");
        UClass* const ActorClass = Find("Actor");
        ASSERT_NE(EngineClass, nullptr);
        ASSERT_NE(GameEngineClass, nullptr);
        ASSERT_NE(ActorClass, nullptr);
        EXPECT_LT(EngineClass->GetIndex(), ActorClass->GetIndex());
        EXPECT_LT(ActorClass->GetIndex(), GameEngineClass->GetIndex());
        // The console driver's classes follow the engine's.
        UClass* const ClientClass = Find("GCNClient");
        UClass* const ViewportClass = Find("GCNViewport");
        ASSERT_NE(ClientClass, nullptr);
        ASSERT_NE(ViewportClass, nullptr);
        EXPECT_LT(GameEngineClass->GetIndex(), ClientClass->GetIndex());
        EXPECT_LT(ClientClass->GetIndex(), ViewportClass->GetIndex());
        // The game's classes come last, their names entered before them.
        UClass* const SampleClass = Find("Sample");
        UClass* const ControllerClass = Find("PC_PlayerController");
        ASSERT_NE(SampleClass, nullptr);
        ASSERT_NE(ControllerClass, nullptr);
        EXPECT_LT(ViewportClass->GetIndex(), SampleClass->GetIndex());
        EXPECT_LT(SampleClass->GetIndex(), ControllerClass->GetIndex());
        EXPECT_NE(Find("EquilibriumVolume"), nullptr);
        EXPECT_STREQ(*GAMECONTENT_DoDumpPlayerStats, "DoDumpPlayerStats");
        // The internet package's last row, the HTTP download manager, after its
        // link classes, under the engine's download base.
        UClass* const HttpClass = Find("HTTPDownload");
        ASSERT_NE(HttpClass, nullptr);
        EXPECT_EQ(HttpClass->GetSuperClass(), Find("Download"));
        EXPECT_STREQ(HttpClass->GetOuter()->GetName(), "IpDrv");
        EXPECT_LT(Find("ServerQueryClient")->GetIndex(), HttpClass->GetIndex());
        EXPECT_LT(HttpClass->GetIndex(), SampleClass->GetIndex());
    });
}

// The cut-scene sub-actions, the subtitle actor and the animation constants
// register at their rows, with the engine's classes.
TEST(NativeRegistration, TheCutSceneEffectClassesRegisterAtTheirRows)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        RegisterNativeClasses();
        auto Find = [](const char* Name) { return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, Name); };
        UClass* const Base = Find("MatSubAction");
        ASSERT_NE(Base, nullptr);
        for (const char* Name : { "SubActionFade", "SubActionTrigger", "SubActionFOV", "SubActionCameraShake",
                                  "SubActionOrientation", "SubActionGameSpeed", "SubActionSceneSpeed",
                                  "SubActionSubTitle" })
        {
            UClass* const Class = Find(Name);
            ASSERT_NE(Class, nullptr) << Name;
            EXPECT_EQ(Class->GetSuperClass(), Base) << Name;
        }
        UClass* const Subtitles = Find("SceneSubtitles");
        ASSERT_NE(Subtitles, nullptr);
        EXPECT_EQ(Subtitles->GetSuperClass(), AInfo::StaticClass());
        EXPECT_LT(Find("SubActionFade")->GetIndex(), Subtitles->GetIndex());
        EXPECT_NE(Find("AnimConstants"), nullptr);
        EXPECT_NE(FindEngineASceneSubtitlesNative("intASceneSubtitlesexecProcessEvent"), nullptr);
    });
}

// The decoration-volume classes, the spline, the terrain shells and the
// vertex and index data objects register at their rows with their parents,
// so packages and script that name them find them.
TEST(NativeRegistration, TheDecorationSplineTerrainAndRenderResourceClassesRegisterWithTheirParents)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        RegisterNativeClasses();
        auto Find = [](const char* Name) { return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, Name); };
        const struct { const char* Name; const char* Parent; DWORD Flags; } Rows[] = {
            { "DecorationList", "Keypoint", 0 },           { "DecoVolumeObject", "Actor", 0 },
            { "Spline", "Object", 0 },                     { "TerrainInfo", "Info", 0 },
            { "TerrainSector", "Object", 0 },              { "TerrainPrimitive", "Primitive", 0 },
            { "TerrainMaterial", "RenderedMaterial", 0 },  { "RenderResource", "Object", ClassFlags_Abstract },
            { "VertexStreamBase", "RenderResource", ClassFlags_Abstract },
            { "VertexStreamVECTOR", "VertexStreamBase", 0 }, { "VertexStreamCOLOR", "VertexStreamBase", 0 },
            { "VertexStreamUV", "VertexStreamBase", 0 },   { "VertexStreamPosNormTex", "VertexStreamBase", 0 },
            { "VertexBuffer", "VertexStreamBase", 0 },     { "IndexBuffer", "RenderResource", 0 },
            { "SkinVertexBuffer", "RenderResource", 0 },
        };
        for (const auto& Row : Rows)
        {
            UClass* const Class = Find(Row.Name);
            ASSERT_NE(Class, nullptr) << Row.Name;
            ASSERT_NE(Class->GetSuperClass(), nullptr) << Row.Name;
            EXPECT_STREQ(Class->GetSuperClass()->GetName(), Row.Parent) << Row.Name;
            EXPECT_EQ(Class->ClassFlags & ClassFlags_Abstract, Row.Flags) << Row.Name;
            EXPECT_STREQ(Class->GetOuter()->GetName(), "Engine") << Row.Name;
        }
        // Script that names the spline's and the terrain's natives reaches their bodies.
        EXPECT_NE(FindEngineUSplineNative("intUSplineexecInitSplinePath"), nullptr);
        EXPECT_NE(FindEngineATerrainInfoNative("intATerrainInfoexecPokeTerrain"), nullptr);
    });
}
