// Pictures of the generated content drawn by the GPU device: the content is
// written into a folder of the test's own by a fresh process, and each
// picture is drawn by another fresh process from the start map loaded there.
#pragma once

#include "ContentGen.h"
#include "GCNRenderFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class GCNContentPictureTest : public GCNRenderTest
{
protected:
    // The fresh processes find the parent's content folder through the
    // environment variable RootVariable; the parent's is named after Prefix.
    GCNContentPictureTest(const char* InRootVariable, const char* InPrefix)
        : RootVariable(InRootVariable), Prefix(InPrefix)
    {
    }

    std::filesystem::path Root;

    void SetUp() override
    {
        GCNRenderTest::SetUp();
        GiveBuffers();
        if (const char* const Inherited = std::getenv(RootVariable))
        {
            Root = Inherited;
            return;
        }
        bOwner = true;
        Root = std::filesystem::temp_directory_path() / (Prefix + std::to_string(::getpid()));
        std::filesystem::remove_all(Root);
        ::setenv(RootVariable, Root.c_str(), 1);
    }
    void TearDown() override
    {
        GCNRenderTest::TearDown();
        if (!bOwner)
            return;
        ::unsetenv(RootVariable);
        std::filesystem::remove_all(Root);
    }

    // The content written into Root by a process of its own.
    void Generate()
    {
        RunInFreshProcess([&] {
            FConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
            StartContentOf(Memory);
            std::vector<FContentFile> Written;
            EXPECT_TRUE(WriteContent(Written));
        });
    }

    // The object system over Root's files in this process.
    void StartContentOf(FConsoleMemory& Memory)
    {
        StartContentObjectSystem(NewDiscWriterFiles(Root.string()), 0, &Memory.Malloc);
    }

    // The start map's level, loaded from Root with the packages it needs.
    void LoadStartLevel(FConsoleMemory& Memory, UPackage*& Map, ULevel*& Level)
    {
        StartContentOf(Memory);
        GPackageSearchPaths.AddItem("../System/*.q");
        GPackageSearchPaths.AddItem("../Maps/*.qnr");
        ASSERT_NE(Load("Core"), nullptr);
        ASSERT_NE(Load("Engine"), nullptr);
        Map = Load("testleve2");
        ASSERT_NE(Map, nullptr);
        Level = FindObject<ULevel>(Map, "MyLevel");
        ASSERT_NE(Level, nullptr);
        if (!GSceneMem.DefaultChunkSize)
            GSceneMem.Init(65536);
    }

    // The first viewport, a player of Map in Level seated in it.
    void SeatPlayer(UPackage* Map, ULevel* Level, UGCNViewport*& Viewport, APlayerController*& Player)
    {
        // A viewport's input is of the configured class; its canvas takes
        // the fallback font from the engine's package.
        GConfig->SetString("Engine.Engine", "Input", "Engine.Input", "System");
        ASSERT_NE(UObject::StaticLoadObject(UFont::StaticClass(), nullptr, "Engine.DefaultFont", nullptr, LoadFlags_None,
                                            nullptr), nullptr);
        Viewport = FRenderViewports::Get().Viewports[0];
        Player = ConstructObject<APlayerController>(APlayerController::StaticClass(), Map, NAME_None, 0);
        ASSERT_NE(Player, nullptr);
        Player->XLevel = Level;
        Player->Level = Level->GetLevelInfo();
        Player->Player = Viewport;
        Viewport->Actor = Player;
    }

    static UPackage* Load(const char* Name)
    {
        return Cast<UPackage>(UObject::LoadPackage(nullptr, Name, LoadFlags_None));
    }

private:
    const char* RootVariable;
    std::string Prefix;
    bool bOwner = false;
};
