// Editor cameras across a level change: viewports keep their controllers'
// view settings, take back the camera tagged with their name or a new one,
// and cameras no viewport took are destroyed.
#include "LevelTestSupport.h"

// Checks how a level hands its editor viewports to controllers and takes them back. The fixture
// builds an engine with a client and two viewports and attaches it to the level. Each test then
// spawns controllers, links them to viewports by hand or by tag, and makes one of the level's
// calls. The link has two ends, the viewport's Actor and the controller's Player, and the tests
// watch both. The engine is detached again before the base fixture tears the level down.
class ULevelCamEngine : public UEngine
{
    DECLARE_CLASS(ULevelCamEngine, UEngine, 0, Engine)
    ULevelCamEngine() {}
};
IMPLEMENT_CLASS(ULevelCamEngine)

class LevelCameras : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Engine = (ULevelCamEngine*)UObject::StaticConstructObject(ULevelCamEngine::StaticClass(),
                                                                  UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        Engine->Client = (ULevelTestClient*)UObject::StaticConstructObject(
            ULevelTestClient::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        Level->Engine = Engine;
        for (const char* Name : { "Viewport0", "Viewport1" })
        {
            UViewport* const Viewport = (UViewport*)UObject::StaticConstructObject(
                ULevelTestViewport::StaticClass(), Engine->Client, FName(Name, FNAME_Add), 0, nullptr, GError);
            // Added only if construction has not already listed it. A second entry would shift the
            // indices, and Viewport(1) would no longer be the one named Viewport1.
            if (Engine->Client->Viewports.FindItemIndex(Viewport) == INDEX_NONE)
                Engine->Client->Viewports.AddItem(Viewport);
            // Starts without a controller, so whatever a test later finds in Actor was put there
            // by the test or by the level.
            Viewport->Actor = nullptr;
        }
    }
    void TearDown() override
    {
        // The link goes first, so the base teardown works on a level without an engine.
        Level->Engine = nullptr;
        LevelWorld::TearDown();
    }

    UViewport* Viewport(INT i) { return Engine->Client->Viewports(i); }

    // Spawns in the level passed in, which need not be the fixture's own. Without a tag, the
    // controller keeps the one it got from spawning.
    template<class T> T* SpawnController(ULevel* In, const char* Tag = nullptr)
    {
        T* const Controller = (T*)In->SpawnActor(T::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0),
                                                 nullptr, 1);
        Controller->Role = ROLE_Authority;
        if (Tag)
            Controller->Tag = FName(Tag, FNAME_Add);
        return Controller;
    }

    ULevelCamEngine* Engine = nullptr;
};

TEST_F(LevelCameras, ViewportsOnTheLevelKeepTheirControllersSettingsAndLetGo)
{
    ACamera* const Camera = SpawnController<ACamera>(Level);
    Camera->ShowFlags = 0x805;
    Camera->RendMap = 5;
    Viewport(0)->Actor = Camera;
    ULevel* const Other = NewLevel();
    APlayerController* const Elsewhere = SpawnController<APlayerController>(Other);
    // The second viewport looks at a controller of another level, and 77 marks its saved value. If
    // the level treated this viewport as its own, both would change.
    Viewport(1)->Actor = Elsewhere;
    Viewport(1)->SavedRendMap = 77;

    Level->RememberActors();
    EXPECT_EQ(Viewport(0)->Actor, nullptr);
    EXPECT_EQ(Viewport(0)->SavedShowFlags, 0x805);
    EXPECT_EQ(Viewport(0)->SavedRendMap, 5);
    EXPECT_EQ(Viewport(0)->SavedOrthoZoom, 0.f) << "a controller without the script field saves 0";
    EXPECT_EQ(Viewport(1)->Actor, Elsewhere) << "another level's controller stays";
    EXPECT_EQ(Viewport(1)->SavedRendMap, 77);

    Level->Engine = nullptr;
    // The first call cleared the link, so it is restored to give the second call something it
    // could change.
    Viewport(0)->Actor = Camera;
    Level->RememberActors();
    EXPECT_EQ(Viewport(0)->Actor, Camera) << "without a viewport manager nothing changes";
}

TEST_F(LevelCameras, ViewportsTakeTheirTaggedCameraOrANewOneAndUntakenCamerasGo)
{
    APlayerController* const Player = SpawnController<APlayerController>(Level);
    // Linked from the controller's side only; the viewport's Actor stays null. The player is no
    // camera, so this viewport must still end up with a new one.
    Player->Player = Viewport(1);
    ACamera* const Tagged = SpawnController<ACamera>(Level, "viewport0");
    // Set on purpose, so the check below shows that taking the camera clears the flag.
    Tagged->SetFlags(ObjectFlags_Transactional);
    // Tagged for a viewport that does not exist: the fixture makes only Viewport0 and Viewport1.
    ACamera* const Stray = SpawnController<ACamera>(Level, "Viewport7");
    Viewport(0)->SavedShowFlags = 0x40;
    Viewport(0)->SavedRendMap = 9;

    Level->ReconcileActors();
    EXPECT_EQ(Player->Player, nullptr) << "every controller loses its player first";
    EXPECT_EQ(Viewport(0)->Actor, Tagged) << "tags match whatever the letter case";
    EXPECT_EQ(Tagged->Player, Viewport(0));
    EXPECT_EQ(Tagged->GetFlags() & ObjectFlags_Transactional, 0u);
    EXPECT_EQ(Tagged->ShowFlags, 0x40);
    EXPECT_EQ(Tagged->RendMap, 9);

    ACamera* const Made = Cast<ACamera>(Viewport(1)->Actor);
    ASSERT_NE(Made, nullptr);
    // A camera with a foreign tag is not reused for a viewport that lacks one.
    EXPECT_NE(Made, Stray);
    EXPECT_EQ(Made->Player, Viewport(1));
    // The new camera carries its viewport's name as tag, the same key by which the tagged camera
    // was found above.
    EXPECT_EQ(Made->Tag, FName("Viewport1"));
    EXPECT_EQ(Made->ViewTarget, Made);
    EXPECT_EQ(Made->Location, FVector(-500.f, -300.f, 300.f));
    EXPECT_FALSE(Made->bDeleteMe);
    EXPECT_TRUE(Stray->bDeleteMe) << "a camera no viewport took is destroyed";
}

TEST_F(LevelCameras, AViewActorIsAnEditorCameraBoundBothWays)
{
    ACamera* const Free = SpawnController<ACamera>(Level, "Viewport0");
    Free->SetFlags(ObjectFlags_Transactional);
    Level->SpawnViewActor(Viewport(0));
    EXPECT_EQ(Viewport(0)->Actor, Free) << "the free camera with the viewport's name is taken";

    // No camera is tagged Viewport1 here, so this call has to make one.
    Level->SpawnViewActor(Viewport(1));
    for (APlayerController* const Camera : { Viewport(0)->Actor, Viewport(1)->Actor })
    {
        ASSERT_NE(Camera, nullptr);
        EXPECT_EQ(Camera->Player, Viewport(Camera == Free ? 0 : 1));
        // The mask picks three flags: the two Not flags must be set and the transactional one, set
        // on Free above, must be gone. Other flags are ignored.
        EXPECT_EQ(Camera->GetFlags() & (ObjectFlags_NotForClient | ObjectFlags_NotForServer | ObjectFlags_Transactional),
                  (DWORD)(ObjectFlags_NotForClient | ObjectFlags_NotForServer));
        EXPECT_EQ(Camera->ShowFlags, 0x33C6844D);
        EXPECT_EQ(Camera->RendMap, 5);
        // Script made no input object, so the camera gets a plain one of its own.
        ASSERT_NE(Camera->PlayerInput, nullptr);
        EXPECT_EQ(Camera->PlayerInput->GetClass(), UPlayerInput::StaticClass());
        EXPECT_EQ(Camera->PlayerInput->GetOuter(), Camera);
    }
    // A camera bound to one viewport is not shared with the next.
    EXPECT_NE(Viewport(1)->Actor, Free);
}
