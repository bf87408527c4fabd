// The checkpoint reload the pause menu's button asks for ("LOADCHECKPOINT"),
// in a single-player run of the start map, against a checkpoint file on the
// flash memory that has been damaged since it was written.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CheckpointDamage.h"
#include "FreshProcess.h"
#include "ServerOnGeneratedContent.h"
#include "PhysicsKit.h"
#include "SkeletalMeshClasses.h"
#include "TuffaIntegration.h"
#include "nand/nand_test.h"

namespace fs = std::filesystem;

#ifdef ASHGROVE_CONTENTGEN

namespace
{
    std::string ReadBytes(const fs::path& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        std::ostringstream Bytes;
        Bytes << In.rdbuf();
        return Bytes.str();
    }

    void WriteBytes(const fs::path& Path, const std::string& Bytes)
    {
        std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
    }

    // The actors' kit actors, counted; -1 when one of them is not in the kit's scene.
    INT LiveKitActors(ULevel* Level)
    {
        NxScene* const Scene = NovodexScene();
        INT Count = 0;
        for (INT i = 0; i < Level->Actors.Num(); i++)
        {
            AActor* const Actor = Level->Actors(i);
            NxActor* const Kit = Actor ? (NxActor*)Actor->getNxActor() : nullptr;
            if (!Kit)
                continue;
            bool bInScene = false;
            for (NxU32 k = 0; Scene && k < Scene->getNbActors() && !bInScene; k++)
                bInScene = Scene->getActors()[k] == Kit;
            if (!bInScene)
                return -1;
            Count++;
        }
        return Count;
    }

    void Frames(UGameEngine* Engine, INT Count)
    {
        for (INT Frame = 0; Frame < Count; Frame++)
            Engine->Tick(1.f / 30.f);
    }

    // A single-player run of the start map on a fresh disc under Root, its
    // checkpoint taken as the pause menu's button asks for it.
    UGameEngine* StartWithACheckpoint(const fs::path& Root)
    {
        // The bound ends a run that crashed into the monitor.
        const char* const Args[] = { "ashgrove", "testleve2", "-novideo", "QUITAFTER=20" };
        UGameEngine* const Engine = StartOnGeneratedContent(Root, 4, Args);
        if (!Engine || !Engine->GLevel)
            return nullptr;
        GIsRunning = 1;
        Engine->Exec("SAVECHECKPOINT", *GLog);
        for (INT Frame = 0; Frame < 30 && Engine->bWantSaveCheckpoint; Frame++)
            Frames(Engine, 1);
        return Engine;
    }

    // The maps of the disc under Root, by name.
    std::vector<std::string> DiscMaps(const fs::path& Root)
    {
        std::vector<std::string> Maps;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Root / "disc" / "Maps"))
            if (Entry.path().extension() == ".qnr")
                Maps.push_back(Entry.path().stem().string());
        std::sort(Maps.begin(), Maps.end());
        return Maps;
    }

    // Map played alone on the disc under Root: the checkpoint its start
    // takes, and one the console asks for later (its skeletal meshes drawn
    // and their skeletons grown at run time), reload through the console's
    // LOADCHECKPOINT, twice, and the level plays on after each.
    void ReloadsItsOwnCheckpoint(const fs::path& Root, const std::string& Map)
    {
        RunInFreshProcess([&] {
            // The bound ends a run that crashed into the monitor.
            const char* const Args[] = { "ashgrove", Map.c_str(), "-novideo", "QUITAFTER=20" };
            UGameEngine* const Engine = StartAgainOnGeneratedContent(Root, 4, Args);
            ASSERT_NE(Engine, nullptr);
            ASSERT_NE(Engine->GLevel, nullptr);
            GIsRunning = 1;
            for (INT Frame = 0; Frame < 30 && Engine->bWantSaveCheckpoint; Frame++)
                Frames(Engine, 1);
            Frames(Engine, 10);
            // Each skeletal instance's mesh grows its root-motion bone, as
            // root-motion physics makes it at run time.
            for (INT i = 0; i < Engine->GLevel->Actors.Num(); i++)
            {
                AActor* const Actor = Engine->GLevel->Actors(i);
                UMeshInstance* const Instance = Actor && Actor->Mesh ? Actor->Mesh->MeshGetInstance(Actor) : nullptr;
                if (USkeletalMeshInstance* const Skeletal = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr)
                    Skeletal->vCreateRootMotionInfos();
            }
            Engine->Exec("SAVECHECKPOINT", *GLog);
            for (INT Frame = 0; Frame < 30 && Engine->bWantSaveCheckpoint; Frame++)
                Frames(Engine, 1);
            if (Engine->LastURL.Map.Caps().InStr("MENUOUT") != INDEX_NONE)
            {
                // A menu level is never checkpointed: nothing to reload.
                EXPECT_FALSE(Engine->bCheckpointAvailable);
                return;
            }
            ASSERT_TRUE(Engine->bCheckpointAvailable);
            ULevel* const Level = Engine->GLevel;
            for (INT Reload = 0; Reload < 2; Reload++)
            {
                Engine->Exec("LOADCHECKPOINT", *GLog);
                Frames(Engine, 1);
                EXPECT_TRUE(Engine->bAllowCheckpoint) << "reload " << Reload;
                EXPECT_FALSE(GIsCheckpointing);
                TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton;
                EXPECT_EQ(Boxes ? Boxes->GetTopMsgBox() : nullptr, nullptr) << "reload " << Reload;
                Frames(Engine, 5);
                ASSERT_EQ(Engine->GLevel, Level);
                for (INT i = 0; i < Level->Actors.Num(); i++)
                {
                    AActor* const Actor = Level->Actors(i);
                    if (Actor && !Actor->bDeleteMe)
                    {
                        ASSERT_EQ(Actor->XLevel, Level) << Actor->GetName();
                    }
                }
            }
        });
    }
}

// Each damage, another checkpoint forged to the check value of the last, and
// a flash that fails the reload's own read of a whole file, leaves the
// running level playing: the same level, its kit actors all in the kit's
// scene, the player told by the corrupted-checkpoint box with its text
// (checkpoints then go off: the test turns them on again). Whole again, the
// checkpoint reloads.
TEST(CheckpointReload, ADamagedCheckpointIsRefusedAndTheLevelPlaysOn)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-checkpoint-" + std::to_string(::getpid()));
        UGameEngine* const Engine = StartWithACheckpoint(Root);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_TRUE(Engine->bCheckpointAvailable);
        const INT KitActors = LiveKitActors(Level);
        ASSERT_GT(KitActors, 0);
        const fs::path File = Root / "flash" / "tmp" / "Chckpt.sav";
        const std::string Whole = ReadBytes(File);
        ASSERT_FALSE(Whole.empty());

        auto ReloadIsRefused = [&](const std::string& What) {
            Engine->bAllowCheckpoint = 1;
            Engine->Exec("LOADCHECKPOINT", *GLog);
            Frames(Engine, 1);
            EXPECT_FALSE(Engine->bAllowCheckpoint) << What;
            EXPECT_FALSE(GIsCheckpointing) << What;
            EXPECT_EQ(Engine->GLevel, Level) << What;
            EXPECT_EQ(LiveKitActors(Level), KitActors) << What;
            // The box is the generated level's own, with its words.
            TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton;
            TuffaMsgBox* const Box = Boxes ? Boxes->GetTopMsgBox() : nullptr;
            ASSERT_NE(Box, nullptr) << What;
            EXPECT_EQ(Box->m_eAction, MsgBoxActionCheckpointFileCorrupted) << What;
            ASSERT_NE(Box->m_pText, nullptr) << What;
            EXPECT_EQ(Box->m_pText->GetStringStr(), tuffa::StringUtil::ToUnicode("The checkpoint is damaged: it was not loaded."))
                << What;
            Boxes->PopAllMessageBox();
            Frames(Engine, 3);
            EXPECT_EQ(LiveKitActors(Level), KitActors) << What;
        };
        for (const FPackageDamage& Damage : PackageDamages)
        {
            WriteBytes(File, Damage.Apply(Whole));
            ReloadIsRefused(Damage.What);
        }
        // Another checkpoint (here this run's earlier one) whose check value
        // is forged to that of the last one is another package: refused.
        Engine->bAllowCheckpoint = 1;
        Engine->Exec("SAVECHECKPOINT", *GLog);
        for (INT Frame = 0; Frame < 30 && Engine->bWantSaveCheckpoint; Frame++)
            Frames(Engine, 1);
        const std::string Latest = ReadBytes(File);
        ASSERT_EQ(Latest.size(), Whole.size());
        const std::string Forged = ForgedToTheCrcOf(Whole, Latest);
        ASSERT_EQ(appMemCrc(Forged.data(), (INT)Forged.size(), 0), appMemCrc(Latest.data(), (INT)Latest.size(), 0));
        WriteBytes(File, Forged);
        ReloadIsRefused("an earlier checkpoint forged to the check value of the last");
        WriteBytes(File, Latest);
        // The check's open of the file passes, the reload's own fails.
        NANDTestFail("NANDOpen", "Chckpt.sav", NAND_RESULT_ACCESS, 2);
        ReloadIsRefused("a flash failing during the reload");
        NANDTestClearFaults();

        Engine->bAllowCheckpoint = 1;
        EXPECT_TRUE(Engine->LoadCheckpoint(nullptr));
        Frames(Engine, 3);
        EXPECT_GT(LiveKitActors(Engine->GLevel), 0);
        fs::remove_all(Root);
    });
}

// The flash failing part way through the reload's own read, once the level
// has been taken apart and some of its objects rebuilt from the checkpoint:
// the level is read back as the reload found it and plays on (the same
// actors, each in the level, a change made after the checkpoint still
// there, its kit actors in the scene), the player told by the box. With the
// flash whole again, the checkpoint reloads and brings back its own state.
TEST(CheckpointReload, AReloadThatFailsPartWayLeavesTheLevelAsItWas)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-partway-" + std::to_string(::getpid()));
        UGameEngine* const Engine = StartWithACheckpoint(Root);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_TRUE(Engine->bCheckpointAvailable);

        // The reads of a whole reload: the check's, then the reload's own.
        NANDTestLogCalls(1);
        NANDTestTakeCalls();
        ASSERT_TRUE(Engine->LoadCheckpoint(nullptr));
        INT Opens = 0, CheckReads = 0, OwnReads = 0;
        for (const NANDTestCall& Call : NANDTestTakeCalls())
        {
            if (Call.Path.find("Chckpt.sav") == std::string::npos)
                continue;
            Opens += Call.Call == "NANDOpen";
            if (Call.Call == "NANDRead")
                (Opens > 1 ? OwnReads : CheckReads)++;
        }
        NANDTestLogCalls(0);
        ASSERT_EQ(Opens, 2);
        ASSERT_GE(OwnReads, 2);
        Frames(Engine, 3);

        AActor* Marked = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Marked; i++)
            if (Level->Actors(i) && Level->Actors(i)->getNxActor() && Level->Actors(i)->Physics == PHYS_RigidBody)
                Marked = Level->Actors(i);
        ASSERT_NE(Marked, nullptr);
        const FName CheckpointTag = Marked->Tag;
        Marked->Tag = FName("MarkedAfterTheCheckpoint");
        // Every reload gives the player a new HUD; the other actors stay.
        std::vector<std::string> Before;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (Level->Actors(i) && !Level->Actors(i)->IsA(AHUD::StaticClass()))
                Before.push_back(Level->Actors(i)->GetName());
        std::sort(Before.begin(), Before.end());

        NANDTestFail("NANDRead", "Chckpt.sav", NAND_RESULT_ACCESS, CheckReads + OwnReads / 2 + 1, 1000000);
        Engine->Exec("LOADCHECKPOINT", *GLog);
        Frames(Engine, 1);
        NANDTestClearFaults();
        EXPECT_FALSE(GIsCheckpointing);
        ASSERT_EQ(Engine->GLevel, Level);
        TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton;
        TuffaMsgBox* const Box = Boxes ? Boxes->GetTopMsgBox() : nullptr;
        ASSERT_NE(Box, nullptr);
        EXPECT_EQ(Box->m_eAction, MsgBoxActionCheckpointFileCorrupted);
        Boxes->PopAllMessageBox();
        std::vector<std::string> After;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (AActor* const Actor = Level->Actors(i))
            {
                if (!Actor->IsA(AHUD::StaticClass()))
                    After.push_back(Actor->GetName());
                EXPECT_EQ(Actor->XLevel, Level) << Actor->GetName();
            }
        std::sort(After.begin(), After.end());
        std::vector<std::string> Changed;
        std::set_symmetric_difference(Before.begin(), Before.end(), After.begin(), After.end(), std::back_inserter(Changed));
        EXPECT_TRUE(Changed.empty()) << "not as before: " << ::testing::PrintToString(Changed);
        EXPECT_EQ(Marked->Tag, FName("MarkedAfterTheCheckpoint"));
        EXPECT_GT(LiveKitActors(Level), 0);
        Frames(Engine, 10);
        EXPECT_EQ(Engine->GLevel, Level);
        EXPECT_GT(LiveKitActors(Level), 0);

        Engine->bAllowCheckpoint = 1;
        EXPECT_TRUE(Engine->LoadCheckpoint(nullptr));
        EXPECT_EQ(Marked->Tag, CheckpointTag);
        Frames(Engine, 3);
        EXPECT_GT(LiveKitActors(Level), 0);
        fs::remove_all(Root);
    });
}

// An actor the reload does not rewrite (here one spawned after the checkpoint,
// held by a reference from outside the level) keeps no link into the kit's
// scene that the reload released: its kit actor is gone with that scene, and
// destroying it once the new scene is made touches nothing freed.
TEST(CheckpointReload, AnActorTheReloadDoesNotRewriteKeepsNoLinkIntoTheReleasedScene)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-kitlinks-" + std::to_string(::getpid()));
        UGameEngine* const Engine = StartWithACheckpoint(Root);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_TRUE(Engine->bCheckpointAvailable);
        AActor* Model = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Model; i++)
            if (Level->Actors(i) && Level->Actors(i)->getNxActor() && Level->Actors(i)->Physics == PHYS_RigidBody)
                Model = Level->Actors(i);
        ASSERT_NE(Model, nullptr);
        AActor* const Later = Level->SpawnActor(Model->GetClass(), NAME_None, Model->Location + FVector(0.f, 0.f, 200.f));
        ASSERT_NE(Later, nullptr);
        Later->StaticMesh = Model->StaticMesh;
        Later->DrawType = Model->DrawType;
        Later->bBlockKarma = Model->bBlockKarma;
        Later->Physics = PHYS_RigidBody;
        Later->PlayStep(APS_InitPhysics);
        Frames(Engine, 2);
        ASSERT_NE(Later->getNxActor(), nullptr);
        Later->AddToRoot();

        ASSERT_TRUE(Engine->LoadCheckpoint(nullptr));
        EXPECT_EQ(Level->Actors.FindItemIndex(Later), INDEX_NONE);
        EXPECT_EQ(Later->getNxActor(), nullptr);
        EXPECT_GT(LiveKitActors(Level), 0);
        Frames(Engine, 2);
        Later->RemoveFromRoot();
        Later->ConditionalDestroy();
        Frames(Engine, 2);
        EXPECT_GT(LiveKitActors(Level), 0);
        fs::remove_all(Root);
    });
}

// The disc is written once, by the test's own process; each map's run, in a
// process of its own that runs the test afresh up to its map, finds it
// through the environment.
TEST(CheckpointReload, EachMapOfTheDiscReloadsItsOwnCheckpoint)
{
    const char* const Kept = std::getenv("ASHGROVE_EVERYMAP_ROOT");
    const fs::path Root = Kept ? fs::path(Kept) : fs::temp_directory_path() / ("ashgrove-everymap-" + std::to_string(::getpid()));
    if (!Kept)
    {
        fs::remove_all(Root);
        fs::create_directories(Root / "disc");
        const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(Generate.c_str()), 0);
        setenv("ASHGROVE_EVERYMAP_ROOT", Root.c_str(), 1);
    }
    const std::vector<std::string> Maps = DiscMaps(Root);
    ASSERT_GE(Maps.size(), 8u);
    for (const std::string& Map : Maps)
    {
        SCOPED_TRACE(Map);
        if (!Kept)
            fs::remove_all(Root / "flash");
        ReloadsItsOwnCheckpoint(Root, Map);
    }
    unsetenv("ASHGROVE_EVERYMAP_ROOT");
    fs::remove_all(Root);
}

#endif
