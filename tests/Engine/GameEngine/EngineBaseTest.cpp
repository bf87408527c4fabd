// The engine base: engine-wide start-up and shut-down in order, the audio
// and UI subsystems from the ini, flushing, the references it reports, and
// the registry of global temporary objects. Each scenario boots the object
// system, so each runs in a fresh copy of this program.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "ByteArchive.h"
#include "EngineTestSupport.h"
#include "SkeletalPool.h"
#include "VerletManager.h"

namespace
{

// Subsystems that only log; the objects they would make are none.
class FRecordingRender : public FRenderServices
{
public:
    void BSPGlobalInit() override { LogCall("BSPGlobalInit"); }
    void BSPGlobalRelease() override { LogCall("BSPGlobalRelease"); }
};

void InstallRecordingHooks()
{
    // Static, because GRenderServices keeps the bare address after this function returns and the
    // engine still calls through it in Destroy.
    static FRecordingRender Render;
    GRenderServices = &Render;
}

using FCalls = std::vector<std::string>;

} // namespace

TEST(EngineBase, InitAndDestroyBringTheSharedServicesUpAndDownInOrder)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        // The hooks go in before Init, or the BSPGlobalInit call would not reach the recorder.
        InstallRecordingHooks();
        UTestEngine* const Engine = FEngineWorld::New<UTestEngine>();
        // The one animation cache comes with the engine object, rooted.
        ASSERT_NE(Engine->AnimationCache, nullptr);
        EXPECT_NE(UObject::GObjRoot.FindItemIndex(Engine->AnimationCache), INDEX_NONE);
        EXPECT_TRUE(GCalls().empty());
        // The shared particle material comes with the engine object.
        ASSERT_NE(Engine->ParticleMaterial, nullptr);
        EXPECT_EQ(Engine->ParticleMaterial->GetClass(), URevPartMat::StaticClass());
        GCalls().clear();

        Engine->Init();
        // The shared cylinder and the soft-body manager are made with the engine.
        ASSERT_NE(Engine->Cylinder, nullptr);
        EXPECT_TRUE(((UObject*)Engine->Cylinder)->IsA(UPrimitive::StaticClass()));
        EXPECT_NE(gVerletManager, nullptr);
        // The skeletal pose pool and the skeletal instances' fresnel modifier are up.
        EXPECT_NE(GSkeletalMeshDataPool, nullptr);
        EXPECT_NE(USkeletalMeshInstance::FresnelModifier, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "BSPGlobalInit" }));
        // The trails' shared buffers are up with the engine, and go with it.
        EXPECT_NE(GTrailIndexBuffer, nullptr);
        EXPECT_NE(GTrailVertexBuffer, nullptr);
        EXPECT_EQ(GEngine, Engine);
        EXPECT_STREQ(*ENGINE_Tick, "Tick");
        EXPECT_STREQ(*ENGINE_ChangeWeaponOffset_LookAt_Parameters, "ChangeWeaponOffset_LookAt_Parameters");
        // This value comes from the Map entry of the [URL] section that TestUrlSection supplies.
        EXPECT_STREQ(*FURL::DefaultMap, "Entry.qnr");
        EXPECT_NE(GTempLineBatcher, nullptr);
        ASSERT_NE(GGlobalTempObjects, nullptr);
        EXPECT_NE(UObject::GObjRoot.FindItemIndex(Engine), INDEX_NONE);
        EXPECT_NE(UObject::GObjRoot.FindItemIndex(GGlobalTempObjects), INDEX_NONE);
        // The config property loaded from "Engine.Engine".
        EXPECT_EQ(((UEngine*)UEngine::StaticClass()->GetDefaultObject())->CacheSizeMegs, 3);

        GCalls().clear();
        // The client is set only so that Destroy has a pointer to clear; Init left none behind in
        // the log.
        Engine->Client = FEngineWorld::New<URecordingClient>();
        Engine->Destroy();
        EXPECT_EQ(GCalls(), (FCalls{ "BSPGlobalRelease" }));
        EXPECT_EQ(USkeletalMeshInstance::FresnelModifier, nullptr);
        EXPECT_EQ(GSkeletalMeshDataPool, nullptr);
        EXPECT_EQ(GTrailIndexBuffer, nullptr);
        EXPECT_EQ(GTrailVertexBuffer, nullptr);
        // Destroy was called directly, without delete, so the engine's memory is still there and
        // its members can be read below.
        EXPECT_EQ(UObject::GObjRoot.FindItemIndex(Engine), INDEX_NONE);
        EXPECT_EQ(Engine->Client, nullptr);
        EXPECT_EQ(GTempLineBatcher, nullptr);
        EXPECT_STREQ(*FURL::DefaultMap, "");
    });
}

TEST(EngineBase, SoundIsOffWithoutSoundClientOrWithNOSOUND)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        UTestEngine* const Engine = FEngineWorld::New<UTestEngine>();
        // The marker is made but never initialised. Finding it unchanged shows that InitAudio left
        // the member alone, which a null pointer could not tell apart from clearing it.
        UAudioSubsystem* const Marker = FEngineWorld::New<URecordingAudio>();

        struct FCase { UBOOL UseSound; UBOOL Client; const char* CmdLine; };
        // Each row closes one gate and leaves the others open: UseSound off, not a client, then
        // the command-line switch in both letter cases and with either prefix, alone or after a
        // map name.
        static const FCase Off[] = { { 0, 1, "" }, { 1, 0, "" }, { 1, 1, "Level -nosound" }, { 1, 1, "/NOSOUND" } };
        for (const FCase& C : Off)
        {
            Engine->UseSound = C.UseSound;
            GIsClient = C.Client;
            appStrncpy(GCmdLine, C.CmdLine, ARRAY_COUNT(GCmdLine));
            Engine->Audio = Marker;
            Engine->InitAudio();
            EXPECT_EQ(Engine->Audio, Marker) << C.CmdLine;
        }
        // If any row had got as far as starting a device, Audio.Init would be in the log.
        EXPECT_TRUE(GCalls().empty());
    });
}

TEST(EngineBase, AudioFromTheIniAndAFailedInitDeletesIt)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        UTestEngine* const Engine = FEngineWorld::New<UTestEngine>();
        // The other gates are already open: FEngineWorld sets GIsClient to 1 and empties the
        // command line.
        Engine->UseSound = 1;

        // The result is a static of the class because InitAudio makes the object itself, leaving
        // the test no instance to prepare.
        URecordingAudio::InitResult = 0;
        Engine->InitAudio();
        EXPECT_EQ(Engine->Audio, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "Audio.Init", "Audio.Destroy" }));
        // Init raises Live even when it reports failure and Destroy lowers it, so 0 + 1 - 1 = 0
        // shows the failed device was torn down once.
        EXPECT_EQ(URecordingAudio::Live, 0);

        URecordingAudio::InitResult = 1;
        // The same engine tries again, so an earlier failure must not block a later start.
        Engine->InitAudio();
        ASSERT_NE(Engine->Audio, nullptr);
        EXPECT_EQ(Engine->Audio->GetClass(), URecordingAudio::StaticClass());
        EXPECT_EQ(Engine->Audio->GetOuter(), UObject::GetTransientPackage());
        EXPECT_EQ(Engine->GetAudio(), Engine->Audio);
    });
}

TEST(EngineBase, UserInterfaceFromTheIniIsInitialisedButNotStored)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        UTestEngine* const Engine = FEngineWorld::New<UTestEngine>();

        GIsClient = 0;
        EXPECT_EQ(Engine->InitUserInterface(), nullptr);
        EXPECT_TRUE(GCalls().empty());

        GIsClient = 1;
        // SetUGameEngine is missing from the log below, so the engine is handed over only after
        // Init succeeds.
        URecordingUI::InitResult = 0;
        EXPECT_EQ(Engine->InitUserInterface(), nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "UI.Init" }));

        GCalls().clear();
        URecordingUI::InitResult = 1;
        URecordingUI* const UI = (URecordingUI*)Engine->InitUserInterface();
        ASSERT_NE(UI, nullptr);
        EXPECT_EQ(GCalls(), (FCalls{ "UI.Init", "UI.SetUGameEngine" }));
        EXPECT_EQ(UI->Engine, Engine);
        // The caller has to store the returned object; the engine's own member stays null.
        EXPECT_EQ(Engine->UserInterface, nullptr);
    });
}

TEST(EngineBase, FlushGammaAndTheReferencesItReports)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        UTestEngine* const Engine = FEngineWorld::New<UTestEngine>();
        Engine->Init();

        // The memory cache is emptied with or without a viewport manager.
        FMemCache::FCacheItem* Item = nullptr;
        ASSERT_NE(GCache.Create(0x1234, Item, 64), nullptr);
        // Create hands the item over locked, so the lock is given back before the flush.
        Item->Unlock();
        Engine->Flush(1);
        EXPECT_EQ(GCache.Get(0x1234, Item), nullptr);
        EXPECT_TRUE(GCalls().empty());
        // With no client set, both gamma calls must simply return.
        Engine->UpdateGamma();
        Engine->RestoreGamma();

        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        Engine->Client = Client;
        Engine->Flush(1);
        Engine->UpdateGamma();
        Engine->RestoreGamma();
        // The log was still empty before the client was set, so these three entries belong to the
        // second round, with Flush's argument passed on unchanged.
        EXPECT_EQ(GCalls(), (FCalls{ "Client.Flush 1", "Client.UpdateGamma", "Client.RestoreGamma" }));

        UObject* const Audio = FEngineWorld::New<URecordingAudio>();
        UObject* const UI = FEngineWorld::New<URecordingUI>();
        Engine->Audio = (UAudioSubsystem*)Audio;
        Engine->UserInterface = (UUserInterfaceSubsystem*)UI;
        FReferenceList Refs;
        Engine->Serialize(Refs);
        const size_t N = Refs.Seen.size();
        // The base class may report references first, so only the last five are compared; this
        // check keeps end() - 5 inside the vector.
        ASSERT_GE(N, 5u);
        ASSERT_NE(Engine->Cylinder, nullptr);
        // The order is part of the check, and the null shows that an unset reference is still
        // reported in its place, not skipped.
        EXPECT_EQ(std::vector<UObject*>(Refs.Seen.end() - 5, Refs.Seen.end()),
                  (std::vector<UObject*>{ Engine->Cylinder, Client, Audio, nullptr, UI }));

        EXPECT_EQ(Engine->GetMaxTickRate(), 0.0f);
        EXPECT_EQ(Engine->ChallengeResponse(1234), 0);
        EXPECT_EQ(Engine->ReallyBreakCompatibility(7), 7);
        Engine->Destroy();
    });
}

// The shared particle material is the engine's: it lives through garbage
// collection as long as the engine does, however many emitters wrote it.
TEST(EngineBase, TheSharedParticleMaterialSurvivesCollection)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        UTestEngine* const Engine = FEngineWorld::New<UTestEngine>();
        Engine->Init();
        URevPartMat* const Material = Engine->ParticleMaterial;
        ASSERT_NE(Material, nullptr);
        // The index is taken before collecting, because a pointer to a freed object would still
        // compare equal; only the object table shows that the material is alive.
        const INT Index = (INT)Material->GetIndex();
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_EQ(UObject::GObjObjects(Index), (UObject*)Material);
        EXPECT_EQ(Engine->ParticleMaterial, Material);
    });
}

TEST(EngineBase, GlobalTempObjectsAreLetGoAtCollectionAndWhenTheRegistryGoes)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        UGlobalTempObjects* const Registry = FEngineWorld::New<UGlobalTempObjects>();
        EXPECT_NE(UObject::GObjRoot.FindItemIndex(Registry), INDEX_NONE);

        // The registry stores the address of this pointer, not the object, so the variable must
        // outlive the registration.
        static UObject* Shared = nullptr;
        Shared = FEngineWorld::New<URecordingUI>();
        Shared->AddToRoot();                    // its user keeps it; the registry lets go anyway
        Registry->AddGlobalObject(&Shared);

        // Saving or loading the registry leaves the pointers alone.
        FByteVectorArchive Saver(0, 1);
        Registry->Serialize(Saver);
        FByteVectorArchive Loader(1, 1, Saver.Bytes);
        Registry->Serialize(Loader);
        EXPECT_NE(Shared, nullptr);

        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_EQ(Shared, nullptr);
        // The list is emptied too, so a pointer must be registered again to be cleared another
        // time.
        EXPECT_EQ(Registry->GlobalObjectPtrs.Num(), 0);

        static UObject* Second = nullptr;
        Second = FEngineWorld::New<URecordingUI>();
        Registry->AddGlobalObject(&Second);
        // No collection runs here, so the pointer is cleared by the registry's own destruction.
        Registry->ConditionalDestroy();
        EXPECT_EQ(Second, nullptr);
    });
}

TEST(EngineBase, OnlyClassesWithoutALoaderNeedTheirScriptLoaded)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        // A null class is answered with false, not dereferenced.
        EXPECT_FALSE(UEngine::NeedsScriptLoad(nullptr));
        EXPECT_TRUE(UEngine::NeedsScriptLoad(UTestEngine::StaticClass()));
    });
}

TEST(SubsystemBase, TickDoesNothingAndDestroyRunsOnce)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        URecordingAudio* const Audio = FEngineWorld::New<URecordingAudio>();
        Audio->Tick(0.5f);
        // Init never runs here, so the count is set by hand to balance the decrement in Destroy.
        URecordingAudio::Live = 1;
        Audio->ConditionalDestroy();
        // The destructor reaches the destroy path again, but the object is already marked
        // destroyed, so the log holds a single entry.
        delete Audio;
        EXPECT_EQ(GCalls(), (FCalls{ "Audio.Destroy" }));
    });
}
