// The checkpoint reload the pause menu's button asks for ("LOADCHECKPOINT"),
// in a single-player run of the start map, against a checkpoint file on the
// flash memory that has been damaged since it was written.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "CheckpointDamage.h"
#include "FreshProcess.h"
#include "ServerOnGeneratedContent.h"
#include "PhysicsKit.h"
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
        const char* const Args[] = { "ashgrove", "testleve2", "-novideo" };
        UGameEngine* const Engine = StartOnGeneratedContent(Root, 3, Args);
        if (!Engine || !Engine->GLevel)
            return nullptr;
        GIsRunning = 1;
        Engine->Exec("SAVECHECKPOINT", *GLog);
        for (INT Frame = 0; Frame < 30 && Engine->bWantSaveCheckpoint; Frame++)
            Frames(Engine, 1);
        return Engine;
    }
}

// Each damage, and a flash that fails the reload's own read of a whole
// file, leaves the running level playing: the same level, its kit actors
// all in the kit's scene, the player told by the corrupted-checkpoint box
// with its text (checkpoints then go off: the test turns them on again). Whole again, the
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
        WriteBytes(File, Whole);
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

#endif
