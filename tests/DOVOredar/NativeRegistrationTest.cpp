#include <gtest/gtest.h>

#include "GCNMain.h"
#include "Engine.h"
#include "GameContent.h"
#include "IpDrv.h"
#include "FreshProcess.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// Every row of the table registers its class, in the table's order: read
// back row by row, each class exists under its script name in its package,
// and the classes were made in the order the rows (and the parents each
// row brings in before it) give.
TEST(NativeRegistration, EveryRowRegistersItsClassInTheTablesOrder)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        std::set<UClass*> Before;
        for (TObjectIterator<UClass> It; It; ++It)
            Before.insert(*It);
        RegisterNativeClasses();

        const FNativeClassRow* const Rows = NativeClassTable();
        std::map<std::string, INT> PerPackage;
        for (INT i = 0; i < NATIVE_ClassCount; i++)
            PerPackage[Rows[i].Package]++;
        EXPECT_EQ(PerPackage, (std::map<std::string, INT>{ { "Engine", 295 }, { "GCNDrv", 2 }, { "HuralAudio", 1 },
                                                           { "TuffaIntegration", 1 }, { "IpDrv", 13 },
                                                           { "GameContent", 20 } }));
        std::set<UClass*> Listed;
        std::vector<UClass*> Expected;
        for (INT i = 0; i < NATIVE_ClassCount; i++)
        {
            const FNativeClassRow& Row = Rows[i];
            UClass* const Class = (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, Row.Class + 1);
            ASSERT_NE(Class, nullptr) << Row.Class;
            EXPECT_EQ(Row.Register(), Class) << Row.Class;
            EXPECT_STREQ(Class->GetOuter()->GetName(), Row.Package) << Row.Class;
            EXPECT_TRUE(Listed.insert(Class).second) << Row.Class << " is listed twice";
            // The row makes its missing parents first, the farthest first, then its class.
            std::vector<UClass*> Chain;
            for (UClass* C = Class; C && !Before.count(C); C = C->GetSuperClass())
                Chain.insert(Chain.begin(), C);
            for (UClass* C : Chain)
                if (std::find(Expected.begin(), Expected.end(), C) == Expected.end())
                    Expected.push_back(C);
        }
        EXPECT_EQ(Listed.size(), 332u);
        std::erase_if(Expected, [&](UClass* C) { return !Listed.count(C); });
        std::vector<UClass*> Made(Expected);
        std::sort(Made.begin(), Made.end(), [](UClass* A, UClass* B) { return A->GetIndex() < B->GetIndex(); });
        for (size_t i = 0; i < Made.size(); i++)
            ASSERT_EQ(Made[i], Expected[i]) << "made " << i << "th: " << Made[i]->GetName() << ", the rows give "
                                            << Expected[i]->GetName();
    });
}

// The classes that hold little of their own register with the parents and
// fields their kinds give; a level info's map-list handler points to the
// map-list manager's base.
TEST(NativeRegistration, TheSmallClassesRegisterWithTheirParentsAndFields)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        RegisterNativeClasses();
        auto Find = [](const char* Name) { return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, Name); };
        const struct { const char* Name; const char* Parent; const char* Fields; } Rows[] = {
            { "CrosshairPack", "Object", "Crosshair" },
            { "PrecacheHack", "Actor", "Materials" },
            { "MaplistManagerBase", "Info", "" },
            { "Security", "Actor", "" },
            { "PackageCheckInfo", "Object", "" },
            { "MasterMD5Commandlet", "Commandlet", "" },
            { "KRepulsor", "Actor", "bEnableRepulsion bRepulseWater bRepulsorInContact bRepulsorOnWater CheckDir CheckDist "
                                    "Softness PenScale PenOffset KContact" },
        };
        for (const auto& Row : Rows)
        {
            UClass* const Class = Find(Row.Name);
            ASSERT_NE(Class, nullptr) << Row.Name;
            EXPECT_STREQ(Class->GetSuperClass()->GetName(), Row.Parent) << Row.Name;
            EXPECT_STREQ(Class->GetOuter()->GetName(), "Engine") << Row.Name;
            // Its own properties in layout order (bits of one word by their masks).
            std::vector<UProperty*> Own;
            for (UField* Field = Class->Children; Field; Field = Field->Next)
                if (Field->IsA(UProperty::StaticClass()))
                    Own.push_back((UProperty*)Field);
            const auto Mask = [](UProperty* P) { return Cast<UBoolProperty>(P) ? ((UBoolProperty*)P)->BitMask : 0u; };
            std::sort(Own.begin(), Own.end(), [&](UProperty* A, UProperty* B) {
                return A->Offset != B->Offset ? A->Offset < B->Offset : Mask(A) < Mask(B);
            });
            std::string Fields;
            for (UProperty* Property : Own)
                Fields += std::string(Fields.empty() ? "" : " ") + Property->GetName();
            EXPECT_EQ(Fields, Row.Fields) << Row.Name;
        }
        EXPECT_STREQ(AKRepulsor::StaticClass()->StaticConfigName(), "System");
        // A pack's items: a name and a texture each.
        UArrayProperty* const Items = FindField<UArrayProperty>(UCrosshairPack::StaticClass(), "Crosshair");
        ASSERT_NE(Items, nullptr);
        UStructProperty* const Item = Cast<UStructProperty>(Items->Inner);
        ASSERT_NE(Item, nullptr);
        EXPECT_NE(FindField<UStrProperty>(Item->Struct, "FriendlyName"), nullptr);
        UObjectProperty* const Texture = FindField<UObjectProperty>(Item->Struct, "CrosshairTexture");
        ASSERT_NE(Texture, nullptr);
        EXPECT_EQ(Texture->PropertyClass, UTexture::StaticClass());
        UObjectProperty* const Handler = FindField<UObjectProperty>(AGameInfo::StaticClass(), "MaplistHandler");
        ASSERT_NE(Handler, nullptr);
        EXPECT_EQ(Handler->PropertyClass, AMaplistManagerBase::StaticClass());
    });
}

// The Core's two lookups first, then each engine class's lookup in the
// class order, then the internet package's and the game content's;
// nothing after them.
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
