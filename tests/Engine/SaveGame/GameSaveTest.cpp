// Save games and checkpoints: the stored animation bytes, the slot and hub
// files of a save game, flash-memory failures and the checkpoint round trip.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "CheckpointDamage.h"
#include "ErrorTrap.h"
#include "GameEngine/EngineTestSupport.h"
#include "ScriptedMeshInstance.h"

// Actors whose script events PreSaveGame and PostCheckpointLoad are logged with their name.
class ASaveTestActor : public AActor
{
    DECLARE_CLASS(ASaveTestActor, AActor, 0, Engine)
    ASaveTestActor() {}
    // The event is logged in place of being run, since the base method isn't called. The log line
    // is the event's name and then the actor's, as in "PreSaveGame Mover", so a test can check
    // both the order and who was told.
    void ProcessEvent(UFunction* Function, void* Parms, void* Result) override
    {
        LogCall(std::string(Function->GetName()) + " " + GetName());
    }
};
IMPLEMENT_CLASS(ASaveTestActor)

// A level whose clean-ups and collision switches are logged.
class USaveTestLevel : public ULevel
{
    DECLARE_CLASS(USaveTestLevel, ULevel, 0, Engine)
    USaveTestLevel() {}
    void CleanupDestroyed(UBOOL bForce) override
    {
        // The entry is logged before the base call, so it stands ahead of anything the clean-up
        // itself might log, and the level is still really cleaned up.
        LogCall("CleanupDestroyed");
        ULevel::CleanupDestroyed(bForce);
    }
    void SetActorCollision(UBOOL bCollision, UBOOL bKeepHash) override
    {
        LogCall("Collision " + std::to_string(bCollision));
        ULevel::SetActorCollision(bCollision, bKeepHash);
    }
};
IMPLEMENT_CLASS(USaveTestLevel)

// The pawn's weapon: its fire has stopped once its last mode has.
class ASaveTestWeapon : public AWeapon
{
    DECLARE_CLASS(ASaveTestWeapon, AWeapon, 0, Engine)
    ASaveTestWeapon() {}
    void ProcessEvent(UFunction* Function, void* Parms, void* Result) override
    {
        // The name is compared first because Parms can only be read as a mode byte for this event.
        // Just the call with mode 1 is logged, so stopping several modes in a row leaves a single
        // entry.
        if (std::string(Function->GetName()) == "ClientStopFire" && *(BYTE*)Parms == 1)
            LogCall("StopPawnFire");
    }
};
IMPLEMENT_CLASS(ASaveTestWeapon)

namespace
{

// Set by the constructor of FSaveWorld, so it is null until a world has been built.
AActor* Mover = nullptr;

// A flash memory whose writers fail with one code.
class FFailingFlash : public FEngineDisk
{
public:
    INT Code = 0;
    FArchive* CreateFileWriter(const char*, DWORD, FOutputDevice*) override { throw FFileError{ Code, 0 }; }
};

// A flash memory whose readers fail from a given open of them on.
class FFlakyFlash : public FEngineDisk
{
public:
    INT Opens = 0;
    INT FailFrom = 0;
    FArchive* CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error) override
    {
        // Each open is counted even while FailFrom is 0, which means "never fail". A test can
        // therefore read Opens at some point and place the failure relative to it. Once the limit
        // is reached, every later open fails too.
        if (++Opens >= FailFrom && FailFrom)
            return nullptr;
        return FEngineDisk::CreateFileReader(Filename, Flags, Error);
    }
};

// An instance playing Walk at rate 10 on channel 0.
class FWalking : public FMeshInstanceOps
{
public:
    FName GetActiveAnimSequence(INT) override { return FName("Walk", FNAME_Add); }
    FLOAT GetActiveAnimRate(INT) override { return 10.0f; }
};

// The level "MyLevel" of package Castle: its level info, a local player with
// a pawn, and the actors Mover, (none) and Statue.
struct FSaveWorld
{
    FEngineWorld World;
    UGameEngine* Engine = nullptr;
    ULevel* Level = nullptr;
    APlayerController* Local = nullptr;
    UViewport* Viewport = nullptr;

    // The order matters: classes and names are registered before objects are made from them, and
    // each class's events are hashed after they have been added. The constructor also points
    // GPersistFileManager at its own disk, so a test that wants another flash must install it
    // after building the world.
    FSaveWorld()
    {
        GCoreHooks.ActorClass = nullptr;    // no actor class package on this disk
        RegisterEngineClasses();
        RegisterEngineNames();
        GPersistFileManager = &World.Disk;
        GSys = ConstructObject<USystem>(USystem::StaticClass());
        GSys->SavePath = "C:Save";
        UClass* const Recording = ASaveTestActor::StaticClass();
        AddNativeEvent(Recording, "PreSaveGame", nullptr, 0);
        AddNativeEvent(Recording, "PostCheckpointLoad", nullptr, 0);
        HashNativeEvents(Recording);
        UClass* const Controller = ARecordingController::StaticClass();
        AddNativeEvent(Controller, "AdaptDifficultyLevel", nullptr, (INT)sizeof(INT));
        HashNativeEvents(Controller);
        // The parameter block is read as one INT for whatever event arrives, which fits
        // AdaptDifficultyLevel as registered above. A further event on this controller would need
        // its own handling here.
        ARecordingController::OnEvent = [](ARecordingController*, const std::string& Event, void* Parms) {
            LogCall(Event + " " + std::to_string(*(INT*)Parms));
        };
        Level = NewTestLevel("Castle", USaveTestLevel::StaticClass());
        Local = (APlayerController*)PlaceTestActor(Level, Controller);
        URecordingClient* const Client = FEngineWorld::New<URecordingClient>();
        // Rooted objects survive garbage collection, so the client, engine, interface and level
        // stay alive however a save or load collects.
        Client->AddToRoot();
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
        Local->SetPlayer(Viewport);
        Local->Pawn = (APawn*)PlaceTestActor(Level, APawn::StaticClass());
        UClass* const Weapon = ASaveTestWeapon::StaticClass();
        AddNativeEvent(Weapon, "ClientStopFire", nullptr, (INT)sizeof(BYTE));
        HashNativeEvents(Weapon);
        Local->Pawn->Weapon = (AWeapon*)PlaceTestActor(Level, Weapon);
        Mover = PlaceTestActor(Level, Recording, "Mover");
        // An empty slot between the two logged actors makes saving and loading step over a null
        // entry in the actor list.
        Level->Actors.AddItem(nullptr);
        PlaceTestActor(Level, Recording, "Statue");
        Engine = FEngineWorld::New<UGameEngine>();
        Engine->UserInterface = FEngineWorld::New<URecordingUI>();
        Engine->GLevel = Level;
        Engine->LastURL = FURL(nullptr, "Castle", TRAVEL_Absolute);
        Engine->bAllowCheckpoint = 1;
        Engine->AddToRoot();
        Engine->UserInterface->AddToRoot();
        Level->AddToRoot();
        // Cleared last, so that calls made while the world is being built don't show up in the
        // exact logs the tests compare.
        GCalls().clear();
    }
    ALevelInfo* Info() const { return Level->GetLevelInfo(); }
};

using FCalls = std::vector<std::string>;

} // namespace

TEST(SaveGame, AnimationBytesClampTheRateAndFrame)
{
    // The world replaces globals such as GSys and GPersistFileManager, so each case runs in a
    // process of its own and leaves nothing behind for the next.
    RunInFreshProcess([] {
    FSaveWorld W;
    struct FCase { FLOAT Rate, Frame; UBOOL bTween; INT AnimRate, AnimFrame, TweenRate; };
    // In these cases a rate of 0 packs to 124, with 0 and 248 at the ends. The frame byte is 127 +
    // 127 * frame, so 0 gives 127 and -1 gives 0, while 5 is held at the value for 1, 254. A tween
    // keeps the rate byte at 124 and stores the rate times four: 10 gives 40, and 100 would give
    // 400 but stops at 252. A NaN rate packs like 0.
    const FCase Cases[] = {
        { 10.0f, 0.0f, 0, 248, 127, 0 },
        { -10.0f, -1.0f, 0, 0, 0, 0 },
        { 0.0f, 1.0f, 0, 124, 254, 0 },
        { 10.0f, 0.0f, 1, 124, 127, 40 },
        { 100.0f, 5.0f, 1, 124, 254, 252 },
        { std::numeric_limits<FLOAT>::quiet_NaN(), 0.0f, 0, 124, 127, 0 },
    };
    for (const FCase& C : Cases)
    {
        FActiveAnim Anim;
        Anim.Sequence = FName("Walk", FNAME_Add);
        Anim.Rate = C.Rate;
        Anim.Frame = C.Frame;
        Anim.bTweening = C.bTween;
        const FSimAnimBytes Bytes = PackSimAnim(Anim);
        EXPECT_EQ(Bytes.AnimRate, C.AnimRate) << C.Rate;
        EXPECT_EQ(Bytes.AnimFrame, C.AnimFrame) << C.Frame;
        EXPECT_EQ(Bytes.TweenRate, C.TweenRate) << C.Rate;
        EXPECT_FALSE(Bytes.bSequenceOnly);
    }
    EXPECT_TRUE(PackSimAnim(FActiveAnim()).bSequenceOnly);
    });
}

// The running game's hub levels 0 to Count - 1, each file naming its level.
static FEngineDisk& PutHubLevels(FSaveWorld& W, INT Count)
{
    // The contents differ from level to level, so a copy that lands under the wrong number is
    // noticed.
    for (INT i = 0; i < Count; i++)
        W.World.Disk.Put("C:Save/Game" + std::to_string(i) + ".qsa", "hub " + std::to_string(i));
    return W.World.Disk;
}

TEST(SaveGame, SlotThreeCopiesTheHubLevelsAndDropsStaleOnes)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        // Two levels deep means Game0 and Game1 are copied to Save30 and Save31: the slot's digit,
        // then the hub's index.
        W.Info()->HubStackLevel = 2;
        FEngineDisk& Disk = PutHubLevels(W, 2);
        Disk.Put("C:Save/Save30.qsa", "old");
        // Dropping starts at the first index not copied, 2. Save32 and Save33 go, Save34 doesn't
        // exist and ends the walk, so Save35 is never reached. Save4 is slot four's own file and
        // belongs to no hub level of slot 3.
        for (const char* Stale : { "C:Save/Save32.qsa", "C:Save/Save33.qsa", "C:Save/Save35.qsa", "C:Save/Save4.qsa" })
            Disk.Put(Stale, "stale");
        // The mover shows a mesh playing Walk: its animation goes into its replicated bytes.
        FWalking Walking;
        Mover->Mesh = NewScriptedMesh(&Walking, W.Level->GetOuter());
        Mover->DrawType = DT_Mesh;
        W.Engine->SaveGame(3);
        EXPECT_EQ(Mover->SimAnim.AnimSequence, FName("Walk", FNAME_Add));
        EXPECT_EQ(Mover->SimAnim.AnimRate, 248);
        EXPECT_GT(Disk.HostSize("C:Save/Save3.qsa"), 0);
        EXPECT_EQ(Disk.Get("C:Save/Save30.qsa"), "hub 0");
        EXPECT_EQ(Disk.Get("C:Save/Save31.qsa"), "hub 1");
        EXPECT_FALSE(Disk.Exists("C:Save/Save32.qsa"));
        EXPECT_FALSE(Disk.Exists("C:Save/Save33.qsa"));
        EXPECT_TRUE(Disk.Exists("C:Save/Save35.qsa"));     // past the first missing one
        EXPECT_TRUE(Disk.Exists("C:Save/Save4.qsa"));
        EXPECT_EQ(W.Info()->LevelAction, 0);
        EXPECT_TRUE(W.Info()->bIsSaveGame) << "the saved level knows it is a save game";
        // The actors hear of the save before destroyed ones are cleaned up, and the empty slot
        // between Mover and Statue adds no entry.
        const FCalls Expected = { "PreSaveGame Mover", "PreSaveGame Statue", "CleanupDestroyed" };
        EXPECT_EQ(GCalls(), Expected);
    });
}

// A level whose depth came from a corrupt save copies the hub levels there are
// and ends at once, instead of trying two billion copies.
TEST(SaveGame, ADepthPastTheHubLevelsThatExistCopiesThoseThatDo)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        // The depth is 2147483647, but copying ends at the first hub file that doesn't exist.
        // Game2 is missing, so Save31 is the last copy made.
        W.Info()->HubStackLevel = 0x7FFFFFFF;
        FEngineDisk& Disk = PutHubLevels(W, 2);
        W.Engine->SaveGame(3);
        EXPECT_EQ(Disk.Get("C:Save/Save31.qsa"), "hub 1");
        EXPECT_FALSE(Disk.Exists("C:Save/Save32.qsa"));
    });
}

TEST(SaveGame, TwoDigitSlotsWouldCollideWithHubCopiesAndAreRefused)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        // Slot 1 with hub level 2 and slot 12 both spell Save12.qsa. The empty log below shows
        // that the slot is turned down before any actor is told of a save.
        W.World.Disk.Put("C:Save/Save12.qsa", "slot 1, hub 2");
        W.Engine->SaveGame(12);
        EXPECT_EQ(W.World.Disk.Get("C:Save/Save12.qsa"), "slot 1, hub 2");
        EXPECT_TRUE(GCalls().empty());
    });
}

// A save leaves every mover's saved position at (-1, -1, -1).
TEST(SaveGame, ASaveResetsTheMoversSavedPositions)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        AMover* const Lift = (AMover*)PlaceTestActor(W.Level, AMover::StaticClass(), "Lift");
        Lift->SavedPos = FVector(-12345.f, -12345.f, -12345.f);
        W.Engine->SaveGame(3);
        EXPECT_EQ(Lift->SavedPos, FVector(-1.f, -1.f, -1.f));
    });
}

TEST(Checkpoint, FlashErrorsShowTheirDialogAndSwitchCheckpointsOff)
{
    struct FCase { INT Code; const char* Dialog; };
    // Each code picks its own box and arguments. 666 stands for a code with no box of its own and
    // gets box 2, which the reload tests below also expect.
    const FCase Cases[] = { { -4, "UI.StartDialogBox 1 0" }, { -9, "UI.StartDialogBox 3 40" },
                            { -11, "UI.StartDialogBox 4 0" }, { 666, "UI.StartDialogBox 2 0" } };
    for (const FCase& C : Cases)
        RunInFreshProcess([C] {
            FSaveWorld W;
            FFailingFlash Flash;
            Flash.Code = C.Code;
            GPersistFileManager = &Flash;
            // Set beforehand, so that finding it off afterwards proves the failure cleared it.
            W.Engine->bCheckpointAvailable = 1;
            EXPECT_FALSE(W.Engine->SaveCheckpoint("Chckpt.sav"));
            // The dialog is the only entry: the writer fails before the difficulty event, the
            // weapon stop and the clean-up that a successful save logs.
            EXPECT_EQ(GCalls(), FCalls{ C.Dialog }) << C.Code;
            EXPECT_FALSE(W.Engine->bAllowCheckpoint);
            EXPECT_FALSE(W.Engine->bCheckpointAvailable);
            EXPECT_FALSE(GIsCheckpointing);
            // Flash is destroyed before W, so the global has to point back at the world's disk
            // first.
            GPersistFileManager = &W.World.Disk;
        });
}

TEST(Checkpoint, MenuLevelsAreNeverCheckpointed)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        W.Engine->LastURL = FURL(nullptr, "Front_menuOut", TRAVEL_Absolute);
        W.Engine->bCheckpointAvailable = 1;
        // Skipping a menu level counts as success although no file is written. The availability
        // flag is cleared, and the load that follows is refused.
        EXPECT_TRUE(W.Engine->SaveCheckpoint("Chckpt.sav"));
        EXPECT_FALSE(W.World.Disk.Exists("Chckpt.sav"));
        EXPECT_FALSE(W.Engine->bCheckpointAvailable);
        EXPECT_FALSE(W.Engine->LoadCheckpoint("Chckpt.sav"));
    });
}

TEST(Checkpoint, SaveWritesTheLevelAndRaisesItsEvents)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        W.Engine->NbDeathSinceLastCheckpoint = 5;
        EXPECT_TRUE(W.Engine->SaveCheckpoint("Chckpt.sav"));
        EXPECT_TRUE(W.Engine->bCheckpointAvailable);
        EXPECT_EQ(W.Engine->NbDeathSinceLastCheckpoint, 0);
        EXPECT_GT(W.World.Disk.HostSize("Chckpt.sav"), 0);
        // The difficulty event carries 0 and not the 5 deaths counted before the save.
        const FCalls Expected = { "AdaptDifficultyLevel 0", "StopPawnFire", "CleanupDestroyed" };
        EXPECT_EQ(GCalls(), Expected);
    });
}

TEST(Checkpoint, LoadWithoutACheckpointDoesNothing)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        // With the engine marked as initialised and the hook in place, a load that got as far as
        // the logo would be logged. The empty log shows it returns earlier.
        GameEngineIsInitialized = 1;
        GEngineHooks.InitLogoProcess = [](INT Mode, const TCHAR*, UEngine*) { LogCall("InitLogo " + std::to_string(Mode)); };
        EXPECT_FALSE(W.Engine->LoadCheckpoint(nullptr));
        EXPECT_TRUE(GCalls().empty());
    });
}

// The flash fails the reload's own read after the file was found whole: the
// level has been taken apart by then, and gets its collision back.
TEST(Checkpoint, AFlashFailingDuringTheReloadGivesTheLevelBackItsCollision)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        FFlakyFlash Flash;
        GPersistFileManager = &Flash;
        ASSERT_TRUE(W.Engine->SaveCheckpoint("Chckpt.sav"));
        GameEngineIsInitialized = 1;
        GEngineHooks.InitLogoProcess = [](INT Mode, const TCHAR*, UEngine*) { LogCall("InitLogo " + std::to_string(Mode)); };
        GEngineHooks.StopLogoProcess = [] { LogCall("StopLogo"); };
        // The next open still succeeds and the one after it fails. If saving took 3 opens,
        // FailFrom is 5: the fourth, which checks the file, works, and the fifth, the reload's own
        // read, returns null.
        Flash.FailFrom = Flash.Opens + 2;
        GCalls().clear();
        EXPECT_FALSE(W.Engine->LoadCheckpoint("Chckpt.sav"));
        EXPECT_FALSE(GIsCheckpointing);
        // Collision goes off before the read fails and must come back on after the dialog, with
        // the logo stopped last. Without that second switch the game would go on in a level whose
        // actors don't collide.
        const FCalls Expected = { "InitLogo 2", "CleanupDestroyed", "Collision 0", "UI.StartDialogBox 2 0", "Collision 1",
                                  "StopLogo" };
        EXPECT_EQ(GCalls(), Expected);
        GPersistFileManager = &W.World.Disk;
    });
}

// Loading resolves the imports of Core and Engine through (empty) package files.
static void SaveNativePackages()
{
    GPackageSearchPaths.Empty();
    GPackageSearchPaths.AddItem(FString("../System/*.u"));
    for (const char* Native : { "Core", "Engine" })
        ASSERT_TRUE(UObject::SavePackage(FindObject<UPackage>(nullptr, Native), nullptr, 0,
                                         *(FString(Native) + ".u"), GNull, nullptr));
}

TEST(Checkpoint, RoundTripRestoresTheLevel)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        SaveNativePackages();
        // The time is set on the level info before the save and read back from the level after the
        // load.
        W.Info()->TimeSeconds = 42.0f;
        ASSERT_TRUE(W.Engine->SaveCheckpoint("Chckpt.sav"));
        W.Engine->NbDeathSinceLastCheckpoint = 2;
        GCalls().clear();
        EXPECT_TRUE(W.Engine->LoadCheckpoint("Chckpt.sav"));
        // The running game's player, engine and clock hold across the reload.
        EXPECT_EQ(W.Local->Player, W.Viewport);
        EXPECT_EQ(W.Viewport->Actor, W.Local);
        EXPECT_EQ(W.Level->Engine, W.Engine);
        EXPECT_EQ(W.Level->TimeSeconds, 42.0);
        EXPECT_TRUE(W.Engine->LoadCheckpoint("Chckpt.sav"));     // as often as wanted
        // The 2 is the death count set after the save. Loading passes it on without resetting it,
        // so the second load logs the same number and both logs are equal.
        const FCalls Once = { "CleanupDestroyed", "Collision 0", "Collision 1",
                              "PostCheckpointLoad Mover", "PostCheckpointLoad Statue", "UI.Load Castle ",
                              "AdaptDifficultyLevel 2" };
        FCalls Twice = Once;
        Twice.insert(Twice.end(), Once.begin(), Once.end());
        EXPECT_EQ(GCalls(), Twice);
        EXPECT_FALSE(GIsCheckpointing);
    });
}

TEST(Checkpoint, TheFlashFileIsCreatedAtFullSizeOncePerRun)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        struct FCountingFlash : public FEngineDisk
        {
            std::vector<std::string> Opened;
            FArchive* CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error) override
            {
                Opened.push_back(Filename);
                return FEngineDisk::CreateFileWriter(Filename, Flags, Error);
            }
        } Flash;
        GPersistFileManager = &Flash;
        // This call creates the file at 5120000 bytes. The save that follows must write into it
        // without asking for a new writer, which is why the name is counted once over both calls.
        ASSERT_TRUE(W.Engine->PreSaveCheckpoint("Chckpt.sav"));
        EXPECT_EQ(Flash.HostSize("Chckpt.sav"), 5120000);
        ASSERT_TRUE(W.Engine->SaveCheckpoint("Chckpt.sav"));
        EXPECT_EQ(std::count(Flash.Opened.begin(), Flash.Opened.end(), std::string("Chckpt.sav")), 1);
        GPersistFileManager = &W.World.Disk;
    });
}

// With the mesh services of the built meshes, a pawn's root-motion record
// goes into the checkpoint package in its snapshot and comes back into the
// pawn's instance after the load; no snapshot is left on the pawn.
TEST(Checkpoint, ARoundTripKeepsAPawnsRootMotionRecord)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        SaveNativePackages();
        USkeletalMesh* const Mesh =
            ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), W.Level->GetOuter(), FName("Body", FNAME_Add));
        // Two bones are needed because the record below names bone 1. The identity rotation is set
        // by hand, as a zeroed quaternion is no rotation at all.
        for (INT b = 0; b < 2; b++)
        {
            FMeshBone Bone = {};
            Bone.Name = FName(b ? "Pelvis" : "Root", FNAME_Add);
            Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
            Mesh->RefSkeleton.AddItem(Bone);
        }
        APawn* const Pawn = W.Local->Pawn;
        Pawn->Mesh = Mesh;
        Pawn->DrawType = DT_Mesh;
        USkeletalMeshInstance* const Before = SkeletalMeshInstanceOf(Pawn);
        ASSERT_TRUE(Before);
        Before->m_pstRootMotionInfos = new skm_SRootMotionInfos();
        Before->m_pstRootMotionInfos->m_eRootMotionMode = skm_ERootMotionMode_Root;
        Before->m_pstRootMotionInfos->m_iBoneIndexForRoot = 1;
        Before->m_pstRootMotionInfos->m_RootLocation = FVector(3.f, 4.f, 5.f);

        ASSERT_TRUE(W.Engine->SaveCheckpoint("Chckpt.sav"));
        EXPECT_EQ(Pawn->AnimInfo, nullptr);
        // The record is destroyed between save and load, so the values checked at the end can only
        // have come out of the checkpoint file.
        delete Before->m_pstRootMotionInfos;
        Before->m_pstRootMotionInfos = nullptr;
        ASSERT_TRUE(W.Engine->LoadCheckpoint("Chckpt.sav"));

        EXPECT_EQ(W.Local->Pawn->AnimInfo, nullptr);
        // The pawn and its instance are looked up again through the controller, so the check
        // doesn't rest on pointers taken before the reload.
        USkeletalMeshInstance* const After = SkeletalMeshInstanceOf(W.Local->Pawn);
        ASSERT_TRUE(After);
        ASSERT_NE(After->m_pstRootMotionInfos, nullptr);
        EXPECT_EQ(After->m_pstRootMotionInfos->m_eRootMotionMode, skm_ERootMotionMode_Root);
        EXPECT_EQ(After->m_pstRootMotionInfos->m_iBoneIndexForRoot, 1);
        EXPECT_EQ(After->m_pstRootMotionInfos->m_RootLocation, FVector(3.f, 4.f, 5.f));
    });
}

// A checkpoint file that no longer holds what was written, or one never
// written in this run, is refused before anything of the running level is
// taken apart: the player sees the corrupted-checkpoint box, checkpoints go
// off, and the checkpoint itself, whole again, still loads.
TEST(Checkpoint, ADamagedCheckpointIsRefusedBeforeTheLevelIsTouched)
{
    RunInFreshProcess([] {
        FSaveWorld W;
        SaveNativePackages();
        ASSERT_TRUE(W.Engine->SaveCheckpoint("Chckpt.sav"));
        const std::string Whole = W.World.Disk.Get("Chckpt.sav");
        const INT Actors = W.Level->Actors.Num();
        auto Refused = [&](const char* Filename, const char* What) {
            // Every refusal switches checkpoints off, so the flag is raised again to let each case
            // prove it anew.
            W.Engine->bAllowCheckpoint = 1;
            GCalls().clear();
            EXPECT_FALSE(W.Engine->LoadCheckpoint(Filename)) << What;
            // A single entry means no clean-up and no collision switch took place, so the level
            // was left whole.
            EXPECT_EQ(GCalls(), FCalls{ "UI.StartDialogBox 2 0" }) << What;
            EXPECT_FALSE(W.Engine->bAllowCheckpoint) << What;
            EXPECT_FALSE(GIsCheckpointing) << What;
            EXPECT_EQ(W.Level->Actors.Num(), Actors) << What;
        };
        for (const FPackageDamage& Damage : PackageDamages)
        {
            W.World.Disk.Put("Chckpt.sav", Damage.Apply(Whole));
            Refused("Chckpt.sav", Damage.What);
        }
        W.World.Disk.Put("Chckpt.sav", Whole);
        // The bytes are the same as the good checkpoint's and only the name differs, so the
        // refusal can't come from the contents.
        W.World.Disk.Put("Other.sav", Whole);
        Refused("Other.sav", "another file");
        // The last refusal left bAllowCheckpoint off, and the load still succeeds: that flag
        // doesn't stop a load.
        EXPECT_TRUE(W.Engine->LoadCheckpoint("Chckpt.sav"));
    });
}

// Read from flash, whatever the damage, the checkpoint package loads or is
// a load error: no fault in its data reaches the fatal error device.
TEST(Checkpoint, ADamagedCheckpointReadFromFlashIsNeverAFatalError)
{
    std::vector<std::pair<std::string, std::function<std::string(std::string)>>> Damages;
    for (const FPackageDamage& Damage : PackageDamages)
        Damages.push_back({ Damage.What, Damage.Apply });
    // Noise over the whole package, a stretch at a time.
    for (size_t At = 48; At < 2400; At += 96)
        Damages.push_back({ "noise at " + std::to_string(At),
                            [At](std::string B) { return PackageDamage::Noise(std::move(B), At, 48, (uint32_t)At); } });
    for (const auto& [What, Apply] : Damages)
        RunInFreshProcess([&, &What = What, &Apply = Apply] {
            FSaveWorld W;
            SaveNativePackages();
            ASSERT_TRUE(W.Engine->SaveCheckpoint("Chckpt.sav"));
            W.World.Disk.Put("Chckpt.sav", Apply(W.World.Disk.Get("Chckpt.sav")));
            FErrorTrap Trap;
            GIsCheckpointing = 1;
            // LoadPackage is called directly because LoadCheckpoint would refuse the damaged file
            // before reading it as a package. The checkpointing flag is therefore raised and
            // lowered by hand. A null result passes; only an exception fails the case.
            EXPECT_NO_THROW(UObject::LoadPackage(W.Level->GetOuter(), "Chckpt.sav", 0)) << What;
            GIsCheckpointing = 0;
        });
}
