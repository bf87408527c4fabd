// The script HUD actor's natives in a small level: which viewport's HUD each
// reaches and with what, the tutorial overlay, and sprite widgets drawn on a
// recording canvas.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "GameContent.h"
#include "../Engine/Level/LevelTestSupport.h"
#include "NativeCalls.h"
#include "RecordingHud.h"

namespace
{

// Hands out one recording HUD per viewport and, when bTutorial, the overlay.
class UHudTestInterface : public UUserInterfaceSubsystem
{
    DECLARE_CLASS(UHudTestInterface, UUserInterfaceSubsystem, 0, Engine)
    UHudTestInterface() {}
    void StaticConstructor() {}
    // Answers null outside 0 to 3, which is how a player number that names no viewport ends up at
    // no HUD: PlayerID 0 asks for viewport -1 and nothing is recorded.
    UHUDInterfaceSubsystem* GetHUD(INT ViewportIndex) override
    {
        return ViewportIndex >= 0 && ViewportIndex < 4 ? &Huds[ViewportIndex] : nullptr;
    }
    // Takes no viewport index, so the overlay is shared between players. Clearing bTutorial stands
    // for a game without an overlay.
    UHUDTutorialSubsystem* GetTutorial() override { return bTutorial ? &Tutorial : nullptr; }

    // Static, so the tests read the recordings without holding the interface object. The
    // recordings therefore outlive a test, and ScriptHudTest::SetUp has to reset them along with
    // bTutorial.
    static inline FRecordingHud Huds[4];
    static inline FRecordingTutorial Tutorial;
    static inline bool bTutorial = true;
};

// One DrawTile as the canvas was asked it, with the canvas state at the time.
struct FTile
{
    // The member order matters: DrawTile fills an FTile by position, so a member moved or inserted
    // here must be moved in that initializer too.
    UMaterial* Material;
    FLOAT X, Y, XL, YL, U, V, UL, VL, Z;
    FPlane Color, Fog;
    // Not a DrawTile parameter. It is copied from the canvas's own Style, which the widget code
    // has to set before it asks for the tile.
    BYTE Style;
};

// A canvas that keeps tiles instead of rendering them. DrawTile does not call the base version, so
// the expectations rest on the arguments alone and no render device is involved.
class URecordingCanvas : public UCanvas
{
    DECLARE_CLASS(URecordingCanvas, UCanvas, 0, Engine)
    URecordingCanvas() {}
    void StaticConstructor() {}
    void DrawTile(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL,
                  FLOAT InZ, FPlane InColor, FPlane Fog) override
    {
        Tiles.push_back({ Material, X, Y, XL, YL, U, V, UL, VL, InZ, InColor, Fog, Style });
    }
    // Grows until a test clears it; ScriptHudSpriteTest::Draw does so before drawing, so its
    // result holds the tiles of one widget.
    std::vector<FTile> Tiles;
};

// Spawns a HUD actor in the test level and makes the chain the natives follow to a HUD:
// Level->Engine, then its UserInterface, then GetHUD or GetTutorial. Tests call natives through
// Run, which feeds them script parameters, and then compare the strings the recording HUDs kept.
// The sprite and lock fixtures below build on this one.
class ScriptHudTest : public LevelWorld, protected FNativeCalls
{
protected:
    using FNative = void (AHUD_BaseHud::*)(FFrame&, void* const);

    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // The sprite and lock suites inherit this function, so it runs once per suite. The guard
        // keeps the class registration below to the first of those runs.
        if (!FirstSuiteSetUp<ScriptHudTest>())
            return;
        AHUD_GCHud::StaticClass();
        UHudTestInterface::StaticClass();
        URecordingCanvas::StaticClass();
    }

    void SetUp() override
    {
        // The base set-up comes first because the spawn below already needs Level.
        LevelWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        Hud = (AHUD_GCHud*)Level->SpawnActor(AHUD_GCHud::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                             FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(Hud, nullptr);
        // Both links are needed for a native to reach a HUD.
        // ObjectivesAnswerTheHudsAnswerAndFalseWithoutAHud cuts them one after the other and
        // expects silence.
        Engine = NewObject<UGameEngine>();
        Engine->UserInterface = NewObject<UHudTestInterface>();
        Level->Engine = Engine;
        // The recorders are static, so calls and a false Answer left by an earlier test would
        // otherwise leak into this one.
        for (FRecordingHud& H : UHudTestInterface::Huds)
        {
            H.Calls.clear();
            H.Answer = true;
        }
        UHudTestInterface::Tutorial.Calls.clear();
        UHudTestInterface::bTutorial = true;
    }

    void TearDown() override
    {
        // Undoes the link made in SetUp before the base fixture tears the level down.
        Level->Engine = nullptr;
        LevelWorld::TearDown();
    }

    // Args assembles the script parameters the native reads from its frame; the default emits
    // none, for natives without parameters. The result is read as a DWORD, which suits the natives
    // that answer a bool. For the others the callers ignore it.
    DWORD Run(FNative Native, const std::function<void(FScriptAssembler&)>& Args = [](FScriptAssembler&) {})
    {
        return Call<DWORD, AHUD_BaseHud>(Hud, Native, Args);
    }

    // Gives the HUD an owner whose PlayerID counts from 1, so OwnedByPlayer(3) directs the owner's
    // natives to viewport 2. Without this call PawnOwnerPRI stays unset and viewport 0 is used.
    void OwnedByPlayer(INT PlayerID)
    {
        Hud->PawnOwnerPRI = (APlayerReplicationInfo*)Level->SpawnActor(
            APlayerReplicationInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(Hud->PawnOwnerPRI, nullptr);
        Hud->PawnOwnerPRI->PlayerID = PlayerID;
    }

    // Returns a reference to the recorder's own list, so a test can clear it as well as read it.
    static std::vector<std::string>& CallsOf(INT Viewport) { return UHudTestInterface::Huds[Viewport].Calls; }

    AHUD_GCHud* Hud = nullptr;
    UGameEngine* Engine = nullptr;
};

using Args = std::function<void(FScriptAssembler&)>;

// Every forwarding native reaches its operation with its parameters in order.
TEST_F(ScriptHudTest, EachNativeForwardsToItsOperation)
{
    // Expected is the recorded operation name followed by its arguments, separated by spaces, with
    // bools written as 1 or 0. SetScopeProperties given 1.5, 1, 2 and true thus reads
    // "SetScopeProperties 1.5 1 2 1".
    struct FCase { ScriptHudTest::FNative Native; Args Parms; const char* Expected; };
    const Args None = [](FScriptAssembler&) {};
    // The operation's argument order counts here, not the script's: execSetHudWeaponChangeInfo
    // takes the byte 4 and then the int 1, and the HUD is expected to get "1 4".
    // execSetHudTutoCounterVisible appears twice because its bool picks between two operations,
    // one to display and one to hide.
    const FCase Cases[] = {
        { &AHUD_BaseHud::execSetScopeVisible, [](auto& A) { A.True(); }, "SetScopeVisible 1" },
        { &AHUD_BaseHud::execSetScopePosition, [](auto& A) { A.FloatConst(0.25f).FloatConst(0.75f); },
          "SetScopePosition 0.25 0.75" },
        { &AHUD_BaseHud::execSetScopeProperties,
          [](auto& A) { A.FloatConst(1.5f).ByteConst(1).ByteConst(2).True(); }, "SetScopeProperties 1.5 1 2 1" },
        { &AHUD_BaseHud::execSetScopeColor, [](auto& A) { A.ByteConst(10).ByteConst(20).ByteConst(30); },
          "SetScopeColor 10 20 30" },
        { &AHUD_BaseHud::execSetScopeInteractionIcon, [](auto& A) { A.True().False(); },
          "SetScopeInteractionIconVisible 1 0" },
        { &AHUD_BaseHud::execStartDrawSniperHud, None, "DisplaySniperMask" },
        { &AHUD_BaseHud::execStopDrawSniperHud, None, "HideSniperMask" },
        { &AHUD_BaseHud::execSetSniperScopePosition, [](auto& A) { A.FloatConst(0.5f).FloatConst(0.125f); },
          "SetSniperCursorPosition 0.5 0.125" },
        { &AHUD_BaseHud::execSetHudWeaponCrossHairVisible, [](auto& A) { A.False(); }, "SetScopeCursorVisible 0" },
        { &AHUD_BaseHud::execSetHudWeaponCrossHair, [](auto& A) { A.ByteConst(7); }, "SetScopeCursorType 7" },
        { &AHUD_BaseHud::execSetHudWeaponCrossHairRecoilOffset, [](auto& A) { A.FloatConst(3.f); },
          "SetScopeCursorRecoilOffset 3" },
        { &AHUD_BaseHud::execSetHudWeaponCrossHairSpreadOffset, [](auto& A) { A.FloatConst(2.f).FloatConst(9.f); },
          "SetScopeCursorSpreadOffset 2 9" },
        { &AHUD_BaseHud::execSetDrawLockFX, [](auto& A) { A.True(); }, "SetLockFXVisible 1" },
        { &AHUD_BaseHud::execSetDrawLockFXPosition,
          [](auto& A) { A.VectorConst(1, 2, 3).VectorConst(4, 5, 6).VectorConst(7, 8, 9).FloatConst(0.5f); },
          "SetLockFXPosition (1,2,3) (4,5,6) (7,8,9) 0.5" },
        { &AHUD_BaseHud::execStartDrawStabIcon, None, "DisplayStab" },
        { &AHUD_BaseHud::execStopDrawStabIcon, None, "HideStab" },
        { &AHUD_BaseHud::execStartDrawHitSplashScreen, None, "DisplayHitSplashScreen" },
        { &AHUD_BaseHud::execStopDrawHitSplashScreen, None, "HideHitSplashScreen" },
        { &AHUD_BaseHud::execStartDrawHitArrow, [](auto& A) { A.IntConst(3); }, "DisplayHitArrow 3" },
        { &AHUD_BaseHud::execStopDrawHitArrow, [](auto& A) { A.IntConst(2); }, "HideHitArrow 2" },
        { &AHUD_BaseHud::execStartDrawHudGauges, [](auto& A) { A.True().False().True(); }, "DisplayJauges 1 0 1" },
        { &AHUD_BaseHud::execStopDrawHudGauges, None, "HideJauges" },
        { &AHUD_BaseHud::execUpdateLifeBar, [](auto& A) { A.FloatConst(0.5f); }, "UpdateLife 0.5" },
        { &AHUD_BaseHud::execUpdateArmorBar, [](auto& A) { A.FloatConst(0.25f); }, "UpdateArmor 0.25" },
        { &AHUD_BaseHud::execUpdateStaminaBar, [](auto& A) { A.FloatConst(0.75f); }, "UpdateStamina 0.75" },
        { &AHUD_BaseHud::execStartDrawHudInventory, None, "DisplayInventory" },
        { &AHUD_BaseHud::execStopDrawHudInventory, None, "HideInventory" },
        { &AHUD_BaseHud::execSetDrawHudInventoryState, [](auto& A) { A.ByteConst(1).ByteConst(2); },
          "SetInventoryVisibleState 1 2" },
        { &AHUD_BaseHud::execSetHudWeaponChangeInfo, [](auto& A) { A.ByteConst(4).IntConst(1); },
          "SetWeaponChangeInfo 1 4" },
        { &AHUD_BaseHud::execSetHudActiveWeaponSlot, [](auto& A) { A.IntConst(1); }, "SetActiveWeaponSlot 1" },
        { &AHUD_BaseHud::execSetHudInventoryKeyInfo, [](auto& A) { A.True(); }, "SetInventoryKeyVisible 1" },
        { &AHUD_BaseHud::execSetHudAmmoInClip, [](auto& A) { A.IntConst(12); }, "SetAmmoCount 12" },
        { &AHUD_BaseHud::execSetHudAmmoInCharge, [](auto& A) { A.IntConst(48); }, "SetAmmoLeft 48" },
        { &AHUD_BaseHud::execStartFlashingHudAmmoCount, None, "StartFlashingAmmoCount" },
        { &AHUD_BaseHud::execStopFlashingHudAmmoCount, None, "StopFlashingAmmoCount" },
        { &AHUD_BaseHud::execSetHudGrenadeCount, [](auto& A) { A.IntConst(3); }, "SetGrenadeCount 3" },
        { &AHUD_BaseHud::execUpdateHudFreezeShotBar, [](auto& A) { A.FloatConst(0.5f); }, "UpdateFreezeShot 0.5" },
        { &AHUD_BaseHud::execNotifyHudFreezeShotEvent, [](auto& A) { A.ByteConst(2); }, "NotifyFreezeShotEvent 2" },
        { &AHUD_BaseHud::execStartDrawHudFreezeTimeBar, [](auto& A) { A.FloatConst(4.f); },
          "StartDisplayFreezeTimeBar 4" },
        { &AHUD_BaseHud::execStartDrawHudNoFreezeTimeBar, None, "StartDisplayNoTimeFreezeTimeBar" },
        { &AHUD_BaseHud::execSetHudFreezeTimeBarProgression, [](auto& A) { A.FloatConst(0.5f); },
          "SetFreezeTimeBarProgression 0.5" },
        { &AHUD_BaseHud::execStopDrawHudFreezeTimeBar, None, "StopDisplayFreezeTimeBar" },
        { &AHUD_BaseHud::execStartDrawHudWeaponPickedUp, [](auto& A) { A.StringConst("WPN_SMG"); },
          "DisplayWeaponPickedUp WPN_SMG" },
        { &AHUD_BaseHud::execStartDrawHudAmmoPickedUp, [](auto& A) { A.IntConst(30).StringConst("AMMO"); },
          "DisplayAmmoPickedUp 30 AMMO" },
        { &AHUD_BaseHud::execStartDrawHudGrenadePickedUp, [](auto& A) { A.IntConst(2).StringConst("GREN"); },
          "DisplayGrenadePickedUp 2 GREN" },
        { &AHUD_BaseHud::execStartDrawHudVuveredGained, [](auto& A) { A.IntConst(5); }, "DisplayVuveredGained 5" },
        { &AHUD_BaseHud::execStartDrawHudKeyPickedUp, None, "DisplayKeyPickedUp" },
        { &AHUD_BaseHud::execStartDrawHudJacketPickedUp, [](auto& A) { A.StringConst("JKT"); },
          "DisplayJacketPickedUp JKT" },
        { &AHUD_BaseHud::execStopDrawHudPrimaryObjective, None, "HidePrimaryObjective" },
        { &AHUD_BaseHud::execStopDrawHudSecondaryObjective, None, "HideSecondaryObjective" },
        { &AHUD_BaseHud::execStartDrawHudWarningMessage,
          [](auto& A) { A.StringConst("WARN").IntConst(1).IntConst(2).IntConst(3); },
          "DisplayWarningMessage WARN 1 2 3" },
        { &AHUD_BaseHud::execStopDrawHudWarningMessage, None, "HideWarningMessage" },
        { &AHUD_BaseHud::execStartDrawHudMoveBackWarningMessage, [](auto& A) { A.True(); },
          "DisplayMoveBackWarningMessage 1" },
        { &AHUD_BaseHud::execStopDrawHudMoveBackWarningMessage, None, "HideMoveBackWarningMessage" },
        { &AHUD_BaseHud::execSetHudChronoVisible, [](auto& A) { A.True(); }, "DisplayChrono" },
        { &AHUD_BaseHud::execSetHudChronoText, [](auto& A) { A.StringConst("01:30"); }, "SetChronoText 01:30" },
        { &AHUD_BaseHud::execSetHudTutoCounterVisible, [](auto& A) { A.True(); }, "DisplayTutoCounter" },
        { &AHUD_BaseHud::execSetHudTutoCounterVisible, [](auto& A) { A.False(); }, "HideTutoCounter" },
        { &AHUD_BaseHud::execSetHudTutoCounterText, [](auto& A) { A.StringConst("TUTO"); }, "SetTutoCounterText TUTO" },
        { &AHUD_BaseHud::execSetHudTutoCounterValues, [](auto& A) { A.StringConst("2").StringConst("5"); },
          "SetTutoCounterValues 2 5" },
        { &AHUD_BaseHud::execEnterHudCinematicMode, None, "EnterCinematicMode" },
        { &AHUD_BaseHud::execLeaveHudCinematicMode, None, "LeaveCinematicMode" },
        { &AHUD_BaseHud::execStartShowSubTitle, [](auto& A) { A.StringConst("SUB_1"); }, "StartDisplaySubtitles SUB_1" },
        { &AHUD_BaseHud::execStopShowSubTitle, None, "StopDisplaySubtitles" },
        // The first player's: the duel opponent's bars, the combo and the crosshair.
        { &AHUD_BaseHud::execStartDrawHudWeaponCrossHair, None, "DisplayScopeCursor" },
        { &AHUD_BaseHud::execStartDrawNPCHudGauges, [](auto& A) { A.False().True().True(); },
          "DisplayNPCJauges 0 1 1" },
        { &AHUD_BaseHud::execStopDrawNPCHudGauges, None, "HideNPCJauges" },
        { &AHUD_BaseHud::execUpdateNPCLifeBar, [](auto& A) { A.FloatConst(0.5f); }, "UpdateNPCLife 0.5" },
        { &AHUD_BaseHud::execUpdateNPCKatanaBar, [](auto& A) { A.FloatConst(0.25f); }, "UpdateNPCKatana 0.25" },
        { &AHUD_BaseHud::execUpdateNPCStaminaBar, [](auto& A) { A.FloatConst(1.f); }, "UpdateNPCStamina 1" },
        { &AHUD_BaseHud::execStartDrawCombo, [](auto& A) { A.IntConst(2).IntConst(6); }, "DisplayCombo 2 6" },
        { &AHUD_BaseHud::execStopDrawCombo, None, "HideCombo" },
    };
    for (const FCase& C : Cases)
    {
        // Emptied for each case, so the comparison below demands exactly one call: a native that
        // also triggered a second operation would fail.
        CallsOf(0).clear();
        Run(C.Native, C.Parms);
        EXPECT_EQ(CallsOf(0), std::vector<std::string>{ C.Expected }) << C.Expected;
    }
    // Viewport 1 is not cleared inside the loop, so this one check covers the whole table.
    EXPECT_TRUE(CallsOf(1).empty());
}

// The HUD is the owner's: PlayerID - 1, viewport 0 without a replication
// info; the duel, combo and crosshair natives always address viewport 0.
TEST_F(ScriptHudTest, TheOwnersPlayerNumberChoosesTheViewport)
{
    // SetUp leaves the HUD without a replication info, so this first call exercises the fallback
    // to viewport 0.
    Run(&AHUD_BaseHud::execUpdateLifeBar, [](auto& A) { A.FloatConst(0.5f); });
    EXPECT_EQ(CallsOf(0), std::vector<std::string>{ "UpdateLife 0.5" }) << "no owner";

    CallsOf(0).clear();
    // Player 3 owns viewport 2. The life bar must follow the owner there while the three calls
    // after it still go to viewport 0, in the order they were made.
    OwnedByPlayer(3);
    Run(&AHUD_BaseHud::execUpdateLifeBar, [](auto& A) { A.FloatConst(0.25f); });
    Run(&AHUD_BaseHud::execStartDrawCombo, [](auto& A) { A.IntConst(1).IntConst(2); });
    Run(&AHUD_BaseHud::execUpdateNPCLifeBar, [](auto& A) { A.FloatConst(0.75f); });
    Run(&AHUD_BaseHud::execStartDrawHudWeaponCrossHair);
    EXPECT_EQ(CallsOf(2), std::vector<std::string>{ "UpdateLife 0.25" });
    EXPECT_EQ(CallsOf(0), (std::vector<std::string>{ "DisplayCombo 1 2", "UpdateNPCLife 0.75", "DisplayScopeCursor" }));

    // A player number that names no viewport reaches no HUD.
    Hud->PawnOwnerPRI->PlayerID = 0;
    // PlayerID 0 gives index -1, for which GetHUD answers null. Viewports 0 and 2 still hold calls
    // from above, so the lists are emptied before the native runs.
    for (INT i = 0; i < 4; i++)
        CallsOf(i).clear();
    Run(&AHUD_BaseHud::execUpdateLifeBar, [](auto& A) { A.FloatConst(0.5f); });
    for (INT i = 0; i < 4; i++)
        EXPECT_TRUE(CallsOf(i).empty()) << i;
}

// The false side of execSetHudChronoVisible; the table above covers the true side. No
// DisplayChrono came before it on this fresh HUD, and the hide must be passed on all the same.
TEST_F(ScriptHudTest, TheChronoIsHiddenWithoutBeingShown)
{
    Run(&AHUD_BaseHud::execSetHudChronoVisible, [](auto& A) { A.False(); });
    EXPECT_EQ(CallsOf(0), std::vector<std::string>{ "HideChrono" });
}

// The objectives answer what the HUD answers, and false without one; no
// level engine or user interface leaves every native without effect.
TEST_F(ScriptHudTest, ObjectivesAnswerTheHudsAnswerAndFalseWithoutAHud)
{
    // Both lambdas return the native's own result, so the same call can be repeated with a
    // different HUD answer or a missing HUD.
    const auto Primary = [&] {
        return Run(&AHUD_BaseHud::execStartDrawHudPrimaryObjective, [](auto& A) { A.StringConst("OBJ_1"); });
    };
    const auto Secondary = [&] {
        return Run(&AHUD_BaseHud::execStartDrawHudSecondaryObjective, [](auto& A) { A.StringConst("OBJ_2"); });
    };
    EXPECT_TRUE(Primary());
    EXPECT_TRUE(Secondary());
    // A refusing HUD still records the request. That is why the list below holds both rounds, four
    // calls in total, although the second round answered false.
    UHudTestInterface::Huds[0].Answer = false;
    EXPECT_FALSE(Primary());
    EXPECT_FALSE(Secondary());
    EXPECT_EQ(CallsOf(0), (std::vector<std::string>{ "DisplayPrimaryObjective OBJ_1", "DisplaySecondaryObjective OBJ_2",
                                                     "DisplayPrimaryObjective OBJ_1", "DisplaySecondaryObjective OBJ_2" }));

    UHudTestInterface::Huds[0].Answer = true;
    CallsOf(0).clear();
    // The two missing links are tried separately: first an engine without a user interface, then a
    // level without an engine. Each needs its own null check in the natives.
    Engine->UserInterface = nullptr;
    EXPECT_FALSE(Primary());
    Level->Engine = nullptr;
    EXPECT_FALSE(Secondary());
    // With the engine gone, the natives that take other routes are tried as well: the combo, which
    // addresses viewport 0 directly, and the tutorial, which goes through GetTutorial.
    Run(&AHUD_BaseHud::execStartDrawCombo, [](auto& A) { A.IntConst(1).IntConst(2); });
    Run(&AHUD_BaseHud::execStartDrawTutorial, [](auto& A) { A.StringConst("T"); });
    EXPECT_TRUE(CallsOf(0).empty());
    EXPECT_TRUE(UHudTestInterface::Tutorial.Calls.empty());
}

// One start native makes two overlay calls. The area has to be set before it is displayed, and
// since the vectors are compared in order, swapping the two calls fails the test.
TEST_F(ScriptHudTest, TheTutorialAreaIsChosenThenShown)
{
    OwnedByPlayer(2);                                   // one overlay for every viewport
    Run(&AHUD_BaseHud::execStartDrawTutorial, [](auto& A) { A.StringConst("TUTO_JUMP"); });
    Run(&AHUD_BaseHud::execStopDrawTutorial);
    EXPECT_EQ(UHudTestInterface::Tutorial.Calls,
              (std::vector<std::string>{ "SetTutorialArea TUTO_JUMP", "DisplayTutorialArea", "HideTutorialArea" }));

    UHudTestInterface::Tutorial.Calls.clear();
    // GetTutorial now answers null while the engine and user interface are still there, so the
    // native must check the overlay pointer itself.
    UHudTestInterface::bTutorial = false;
    Run(&AHUD_BaseHud::execStartDrawTutorial, [](auto& A) { A.StringConst("TUTO_JUMP"); });
    EXPECT_TRUE(UHudTestInterface::Tutorial.Calls.empty());
}

/*-----------------------------------------------------------------------------
    Sprite widgets on a 640 x 480 canvas whose display is 4:3, so a texel is
    TextureScale pixels wide and high at the default HUD scales.
-----------------------------------------------------------------------------*/

class ScriptHudSpriteTest : public ScriptHudTest
{
protected:
    // Adds a canvas, a viewport and a texture to the HUD fixture. Nothing is rendered; the numbers
    // below are chosen so that expected positions can be worked out by hand.
    void SetUp() override
    {
        ScriptHudTest::SetUp();
        Client = NewObject<ULevelTestClient>();
        Viewport = (UViewport*)UObject::StaticConstructObject(ULevelTestViewport::StaticClass(), Client, NAME_None, 0,
                                                              nullptr, GError);
        // Matches 640 / 480, so the display's shape adds no stretch and a square widget stays
        // square in pixels.
        Viewport->FOVRatioXY = 1.333333f;
        Canvas = NewObject<URecordingCanvas>();
        Canvas->Viewport = Viewport;
        Canvas->SizeX = 640;
        Canvas->SizeY = 480;
        // A zero origin lets tile positions equal canvas positions.
        // AWholeWidgetTakesItsTexelsColourAndStyle moves it to show that the origin is added.
        Canvas->OrgX = Canvas->OrgY = 0.f;
        Canvas->Z = 1.f;
        // With these four scales at 1, a texel covers TextureScale pixels; any other value would
        // enter the expected sizes and positions.
        Hud->HudScale = Hud->HudCanvasScale = Hud->ResScaleX = Hud->ResScaleY = 1.f;
        Texture = NewObject<UTexture>();
    }

    // A 64 x 64 widget of texels (0, 0)-(63, 63) at the upper left, drawn whole.
    FSpriteWidgetBis Widget() const
    {
        // The empty braces zero whatever is not set below, so a test starts with X1, Y1, the
        // offsets, DrawPivot and ScaleMode at 0 and changes just what it is about.
        FSpriteWidgetBis W{};
        W.WidgetTexture = Texture;
        W.RenderStyle = 5;
        // The texel rectangle includes its last column and row: 0 to 63 is 63 - 0 + 1 = 64 texels.
        W.TextureCoords.X2 = W.TextureCoords.Y2 = 63;
        W.TextureScale = 1.f;
        W.Scale = 1.f;
        // Components are divided by 255 on the way to the tile: 255, 51, 0, 102 becomes 1, 0.2, 0,
        // 0.4. Four different values also expose swapped channels.
        W.Tint = FColor(255, 51, 0, 102);
        return W;
    }

    // Takes the widget by reference because drawing writes the clamped Scale back into it, which
    // the callers check. The tiles are returned as a copy, so a later Draw does not change them.
    std::vector<FTile> Draw(FSpriteWidgetBis& W)
    {
        Canvas->Tiles.clear();
        Hud->DrawSpriteWidget(Canvas, W);
        return Canvas->Tiles;
    }

    ULevelTestClient* Client = nullptr;
    UViewport* Viewport = nullptr;
    URecordingCanvas* Canvas = nullptr;
    UTexture* Texture = nullptr;
};

// Position, offset, texture scale and origin get different values here, so a term that is dropped
// or scaled wrongly shows up in the sums.
TEST_F(ScriptHudSpriteTest, AWholeWidgetTakesItsTexelsColourAndStyle)
{
    FSpriteWidgetBis W = Widget();
    W.PosX = 0.25f;
    W.PosY = 0.5f;
    W.OffsetX = 4;
    W.OffsetY = -8;
    W.TextureScale = 2.f;
    // Moves the tile but not the cursor: the tile is expected at X 178 and CurX at 168.
    Canvas->OrgX = 10.f;
    const std::vector<FTile> Tiles = Draw(W);
    ASSERT_EQ(Tiles.size(), 1u);
    const FTile& T = Tiles[0];
    EXPECT_EQ(T.Material, Texture);
    // 0.25 of 640 is 160, and the offset of 4 is scaled by TextureScale 2 to 8. The same holds for
    // Y: 0.5 of 480 is 240, less 8 x 2 = 16, which leaves 224.
    EXPECT_NEAR(T.X, 10.f + 160.f + 8.f, 1e-3f);
    EXPECT_NEAR(T.Y, 240.f - 16.f, 1e-3f);
    EXPECT_NEAR(T.XL, 128.f, 1e-3f);
    EXPECT_NEAR(T.YL, 128.f, 1e-3f);
    // TextureScale enlarges the place on screen to 128 pixels while the texel rectangle stays at
    // 64.
    EXPECT_EQ((std::vector<FLOAT>{ T.U, T.V, T.UL, T.VL }), (std::vector<FLOAT>{ 0.f, 0.f, 64.f, 64.f }));
    EXPECT_EQ(T.Z, 1.f);
    EXPECT_EQ(T.Style, 5);
    EXPECT_NEAR(Canvas->CurX, 168.f, 1e-3f) << "the cursor is left where the widget starts";
    EXPECT_FLOAT_EQ(T.Color.X, 1.f);
    EXPECT_FLOAT_EQ(T.Color.Y, 0.2f);
    EXPECT_FLOAT_EQ(T.Color.Z, 0.f);
    EXPECT_FLOAT_EQ(T.Color.W, 0.4f);
    EXPECT_EQ(T.Fog, FPlane(0.f, 0.f, 0.f, 0.f));
}

// Nothing is drawn without a material or with an empty texel width; a
// reversed rectangle keeps its negative texel width and takes its size.
TEST_F(ScriptHudSpriteTest, EmptyAndReversedTexelRectangles)
{
    FSpriteWidgetBis W = Widget();
    // X1 10 and X2 9 give 9 - 10 + 1 = 0 texels, the one width that draws nothing; one step
    // further the rectangle counts as reversed.
    W.TextureCoords.X1 = 10;
    W.TextureCoords.X2 = 9;
    W.Scale = 1.7f;
    EXPECT_TRUE(Draw(W).empty());
    // The write-back of the clamped scale belongs to drawing. A widget that is skipped must come
    // back with its 1.7 untouched.
    EXPECT_FLOAT_EQ(W.Scale, 1.7f) << "an undrawn widget keeps its scale";

    W = Widget();
    W.WidgetTexture = nullptr;
    EXPECT_TRUE(Draw(W).empty());

    W = Widget();
    // 10 - 20 + 1 = -9 texels starting at 20. The sign stays in UL, which mirrors the image, while
    // the width on screen is the positive 9 x 3 = 27.
    W.TextureCoords.X1 = 20;
    W.TextureCoords.X2 = 10;
    W.TextureScale = 3.f;
    const std::vector<FTile> Tiles = Draw(W);
    ASSERT_EQ(Tiles.size(), 1u);
    EXPECT_EQ(Tiles[0].U, 20.f);
    EXPECT_EQ(Tiles[0].UL, -9.f);
    EXPECT_NEAR(Tiles[0].XL, 9.f * 3.f, 1e-3f);
}

// The scale is clamped and written back; each mode keeps its part of the
// texels in the matching part of the widget's place.
TEST_F(ScriptHudSpriteTest, ScaleModesCutTheWidget)
{
    // The eight expected values use the parameter order of DrawTile and are compared by index
    // below, so Got and Want must keep it too.
    struct FCase { BYTE Mode; FLOAT Scale; FLOAT X, Y, XL, YL, U, V, UL, VL; };
    // A quarter of 64 is 16. The modes that keep the lower or right part move both the place and
    // the texels by the other 48: mode 1 starts at Y 148 and V 48. Modes 0 and 9 ignore the scale
    // and draw the whole widget. A scale clamped to 0 still yields a tile, with no height, unlike
    // an empty texel width.
    const FCase Cases[] = {
        { 0, 0.25f, 100, 100, 64, 64, 0, 0, 64, 64 },
        { 1, 0.25f, 100, 148, 64, 16, 0, 48, 64, 16 },         // the lower quarter
        { 2, 0.25f, 100, 100, 64, 16, 0, 0, 64, 16 },          // the upper quarter
        { 3, 0.25f, 148, 100, 16, 64, 48, 0, 16, 64 },         // the right quarter
        { 4, 0.25f, 100, 100, 16, 64, 0, 0, 16, 64 },          // the left quarter
        { 9, 0.25f, 100, 100, 64, 64, 0, 0, 64, 64 },
        { 2, 1.7f, 100, 100, 64, 64, 0, 0, 64, 64 },           // drawn as 1
        { 2, -1.f, 100, 100, 64, 0, 0, 0, 64, 0 },             // drawn as 0
    };
    for (const FCase& C : Cases)
    {
        FSpriteWidgetBis W = Widget();
        // Positions are fractions of the canvas, so dividing by its size puts the widget's corner
        // at pixel (100, 100).
        W.PosX = 100.f / 640.f;
        W.PosY = 100.f / 480.f;
        W.ScaleMode = C.Mode;
        W.Scale = C.Scale;
        const std::vector<FTile> Tiles = Draw(W);
        ASSERT_EQ(Tiles.size(), 1u) << int(C.Mode);
        const FTile& T = Tiles[0];
        const std::vector<FLOAT> Got = { T.X, T.Y, T.XL, T.YL, T.U, T.V, T.UL, T.VL };
        const std::vector<FLOAT> Want = { C.X, C.Y, C.XL, C.YL, C.U, C.V, C.UL, C.VL };
        for (size_t i = 0; i < Got.size(); i++)
            EXPECT_NEAR(Got[i], Want[i], 1e-3f) << "mode " << int(C.Mode) << " scale " << C.Scale << " value " << i;
        // Checked for modes 0 and 9 too. Where the scale is 0.25 this shows it is left alone; the
        // rows with 1.7 and -1 show the clamp.
        EXPECT_FLOAT_EQ(W.Scale, Clamp(C.Scale, 0.f, 1.f));
    }
}

// The pivot names the point (PosX, PosY) designates; the HUD canvas scale
// shrinks the usable area towards the centre, so the centre stays put.
TEST_F(ScriptHudSpriteTest, PivotsAndTheHudCanvasScale)
{
    // PosY is 0.5 in every row, so Y starts from 240; X and Y are the tile's upper left corner
    // after the pivot shift.
    struct FCase { BYTE Pivot; FLOAT HudCanvasScale; FLOAT PosX; FLOAT X, Y; };
    // Pivots 0 to 7 go clockwise round the widget from its upper left corner, and 8 is its centre.
    // Pivot 3, the middle of the right edge, moves the 64-pixel widget left by 64 and up by 32:
    // (320, 240) becomes (256, 208). Pivot 9 is out of range and behaves like 0.
    const FCase Cases[] = {
        { 0, 1.f, 0.5f, 320, 240 },    { 1, 1.f, 0.5f, 288, 240 }, { 2, 1.f, 0.5f, 256, 240 },
        { 3, 1.f, 0.5f, 256, 208 },    { 4, 1.f, 0.5f, 256, 176 }, { 5, 1.f, 0.5f, 288, 176 },
        { 6, 1.f, 0.5f, 320, 176 },    { 7, 1.f, 0.5f, 320, 208 }, { 8, 1.f, 0.5f, 288, 208 },
        { 9, 1.f, 0.5f, 320, 240 },
        { 0, 0.8f, 0.5f, 320, 240 },   // 0.5 x 0.8 x 640 + 0.1 x 640
        { 0, 0.8f, 0.f, 64, 240 },
    };
    for (const FCase& C : Cases)
    {
        Hud->HudCanvasScale = C.HudCanvasScale;
        FSpriteWidgetBis W = Widget();
        W.DrawPivot = C.Pivot;
        W.PosX = C.PosX;
        W.PosY = 0.5f;
        // Cancels the canvas scale's effect on size: at 0.8 the texture scale becomes 1.25, and 64
        // x 1.25 x 0.8 is 64 again.
        W.TextureScale = 1.f / C.HudCanvasScale;     // the same 64 pixels on screen
        const std::vector<FTile> Tiles = Draw(W);
        ASSERT_EQ(Tiles.size(), 1u);
        EXPECT_NEAR(Tiles[0].X, C.X, 1e-3f) << "pivot " << int(C.Pivot) << " scale " << C.HudCanvasScale;
        EXPECT_NEAR(Tiles[0].Y, C.Y, 1e-3f) << "pivot " << int(C.Pivot) << " scale " << C.HudCanvasScale;
    }
}

/*-----------------------------------------------------------------------------
    Target lock. The camera sits at the origin looking along +X through a
    viewport of 640 x 480 with the crosshair in its centre; its field of view
    makes one world unit one pixel 500 units ahead, so a world point
    (500, Y, Z) lands at (320.5 + Y, 240.5 - Z).
-----------------------------------------------------------------------------*/

// A player controller whose script keeps the chosen line of fire and the field of view.
#define FIELDS_AAimingController(F) \
    F(Struct, FVector, vShootDirection) \
    F(Float, FovAngle)

// Gives the two script variables native storage, so the tests can set the field of view that the
// lock reads and read back the direction that it chose.
class AAimingController : public APC_PlayerController
{
    DECLARE_CLASS(AAimingController, APC_PlayerController, 0, Engine)
    AAimingController() {}
    alignas(8) BYTE NativeFieldsStart_[0];
    // The field list is expanded twice, here as members and in StaticConstructor as reflected
    // properties. A field added to the list gets both, which keeps the two in step.
    FIELDS_AAimingController(ENGINE_FIELD_DECL)
    void StaticConstructor()
    {
        FNativeFieldDeclarer D(GetClass());
        FIELDS_AAimingController(ENGINE_FIELD_REFLECT)
    }
};

// Sets up what CheckPawnTarget needs to accept a pawn: a controller with a local viewport, a
// crosshair position, a weapon whose fire mode has a lock, and collision for the line of fire.
// Tests add pawns with Candidate, ask Lock for the answer, and then take conditions away.
class ScriptHudLockTest : public ScriptHudTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base one and the framework calls just this one, so the
        // base registration has to be invoked by hand.
        ScriptHudTest::SetUpTestSuite();
        AAimingController::StaticClass();
    }

    void SetUp() override
    {
        ScriptHudTest::SetUp();
        Level->ModelChecks = new FTestModel;
        // Pawns must take part in collision, or the blocking pawn in
        // PawnsThatCannotBeLockedNeverAnswer could not stop the line of fire.
        Level->SetActorCollision(1);
        Engine->Client = NewObject<ULevelTestClient>();
        Viewport = (UViewport*)UObject::StaticConstructObject(ULevelTestViewport::StaticClass(), Engine->Client,
                                                              NAME_None, 0, nullptr, GError);
        // Avoids a double entry should constructing the viewport have listed it with the client
        // already.
        if (Engine->Client->Viewports.FindItemIndex(Viewport) == INDEX_NONE)
            Engine->Client->Viewports.AddItem(Viewport);
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
        Viewport->ScaleX = Viewport->ScaleY = 1.f;
        Viewport->FOVRatioXY = 640.f / 480.f;
        PC = (AAimingController*)Level->SpawnActor(AAimingController::StaticClass(), NAME_None,
                                                   FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(PC, nullptr);
        // Viewport and controller point at each other. The lock depends on PC->Player: the "no
        // local viewport" case clears it and expects no answer.
        Viewport->Actor = PC;
        PC->Player = Viewport;
        // A fraction of the viewport, so 0.5 is the centre, pixel (320, 240).
        PC->fCrossHairX = PC->fCrossHairY = 0.5f;
        // Half the width, 320 pixels, spans 320 units at a distance of 500. The half angle is
        // therefore atan(0.64), and the full angle, converted to degrees, is about 65.2.
        PC->FovAngle = 2.f * appAtan(320.f / 500.f) * 180.f / PI;
        Canvas = NewObject<URecordingCanvas>();
        Canvas->ClipX = 640.f;
        Canvas->ClipY = 480.f;

        Shooter = Spawn<ALevelTestPawn>(FVector(0.f, 0.f, 0.f), 10.f, 10.f);
        Shooter->Controller = PC;
        Shooter->Weapon = (AWeapon*)Level->SpawnActor(AWeapon::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                      FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(Shooter->Weapon, nullptr);
        for (INT i = 0; i < 2; i++)
            Shooter->Weapon->FireMode[i] = NewObject<UWeaponFire>();
        // Mode 0 can lock and mode 1 cannot, so the result tells which fire mode was consulted
        // once bIsIronSight is set.
        SetLock(0, 100.f, 1000.f);
        SetLock(1, 0.f, 0.f);
        // Start from an empty list, so the pawns considered are the ones a test adds and the first
        // Candidate sits at index 0, which the cases below write to.
        Info->ActivePawns.Empty();
    }

    // Despite its name, Radius acts as the full side of the lock square: 100 reaches 50 pixels to
    // each side of the crosshair, so the square runs from (270, 190) to (370, 290).
    void SetLock(INT Mode, FLOAT Radius, FLOAT Distance)
    {
        Shooter->Weapon->FireMode[Mode]->WP_LockRadius = Radius;
        Shooter->Weapon->FireMode[Mode]->WP_MaxLockDistance = Distance;
    }

    // An active, blocking pawn that an active AI controls, listed last.
    ALevelTestPawn* Candidate(FVector At, FLOAT Radius, FLOAT Height)
    {
        ALevelTestPawn* const T = Spawn<ALevelTestPawn>(At, Radius, Height);
        Collide(T);
        AAIController* const AI = (AAIController*)Level->SpawnActor(AAIController::StaticClass(), NAME_None, At,
                                                                    FRotator(0, 0, 0), nullptr, 1);
        AI->bIsActive = 1;
        T->Controller = AI;
        // Appending makes the order of Candidate calls the list order, and that decides between
        // two lockable pawns.
        Info->ActivePawns.AddItem(T);
        return T;
    }

    AActor* Lock() { return Hud->CheckPawnTarget(Canvas, Shooter); }

    UViewport* Viewport = nullptr;
    AAimingController* PC = nullptr;
    URecordingCanvas* Canvas = nullptr;
    ALevelTestPawn* Shooter = nullptr;
};

// Of two pawns in the lock square with clear lines of fire the later in the
// list answers: one under the crosshair, one whose box only reaches into the
// square's lower-left corner.
TEST_F(ScriptHudLockTest, TheLaterOfTwoLockablePawnsAnswers)
{
    // The two stand side by side: Centre spans Y -20 to 20 and Corner -70 to -20, so neither
    // covers the other's line of fire and both can be locked.
    ALevelTestPawn* const Centre = Candidate(FVector(600.f, 0.f, 0.f), 20.f, 40.f);
    ALevelTestPawn* const Corner = Candidate(FVector(500.f, -45.f, 0.f), 25.f, 90.f);
    EXPECT_EQ(Lock(), Corner);
    // The same pawns in the opposite order. The answer flips although the distances of 500 and 600
    // have not changed, so the list order decides and not nearness.
    Info->ActivePawns.Empty();
    Info->ActivePawns.AddItem(Corner);
    Info->ActivePawns.AddItem(Centre);
    EXPECT_EQ(Lock(), Centre);

    Info->ActivePawns.Empty();
    Info->ActivePawns.AddItem(Corner);
    EXPECT_EQ(Lock(), Corner) << "alone";
    // Aimed where the square's lower-left corner falls in the pawn's box
    // (the canvas centre is half a pixel right of and below the crosshair).
    const FVector Aim = FVector(500.f, -50.5f, -49.5f).SafeNormal();
    // The square's lower left corner is pixel (270, 290). Through the mapping above, 270 = 320.5 +
    // Y gives Y -50.5 and 290 = 240.5 - Z gives Z -49.5. The direction is compared as a unit
    // vector.
    EXPECT_NEAR(PC->vShootDirection.X, Aim.X, 1e-3f);
    EXPECT_NEAR(PC->vShootDirection.Y, Aim.Y, 1e-3f);
    EXPECT_NEAR(PC->vShootDirection.Z, Aim.Z, 1e-3f);

    // The iron sight switches to fire mode 1, which SetUp left with radius and distance 0. Giving
    // that mode a lock brings the same pawn back.
    Shooter->Weapon->bIsIronSight = 1;
    EXPECT_EQ(Lock(), nullptr) << "the iron sight's fire mode has no lock";
    SetLock(1, 100.f, 1000.f);
    EXPECT_EQ(Lock(), Corner);
}

// Behind, dead, beyond the lock distance plus the radius, without an active
// controller, off the square or behind another pawn: never, whatever the crosshair.
TEST_F(ScriptHudLockTest, PawnsThatCannotBeLockedNeverAnswer)
{
    ALevelTestPawn* const T = Candidate(FVector(600.f, 0.f, 0.f), 20.f, 40.f);
    // Shows the pawn can be locked to begin with; otherwise the cases below would pass for any
    // reason at all.
    ASSERT_EQ(Lock(), T);

    struct FCase { const char* What; std::function<void()> Change; };
    // Each change breaks one condition. The limit itself is out: 1000 plus the radius of 20 is
    // 1020, and a pawn at exactly 1020 is refused. Moving the crosshair to 0.1 puts the square
    // around X 64, far left of the pawn near 320.
    const FCase Cases[] = {
        { "behind", [&] { T->Location = FVector(-600.f, 0.f, 0.f); } },
        { "dead", [&] { T->bIsDead = 1; } },
        { "death played", [&] { T->bPlayedDeath = 1; } },
        { "beyond the distance plus the radius", [&] { T->Location = FVector(1020.f, 0.f, 0.f); } },
        { "no controller", [&] { T->Controller = nullptr; } },
        { "inactive AI", [&] { ((AAIController*)T->Controller)->bIsActive = 0; } },
        { "off the square", [&] { PC->fCrossHairX = 0.1f; } },
        { "the shooter itself", [&] { Info->ActivePawns(0) = Shooter; } },
        { "no local viewport", [&] { PC->Player = nullptr; } },
        { "no weapon", [&] { Shooter->Weapon = nullptr; } },
    };
    for (const FCase& C : Cases)
    {
        // Saved before the change because some cases replace these pointers with null. The whole
        // state is then restored whichever case ran, so a new case that alters something else
        // needs its own restore line.
        const FVector Saved = T->Location;
        AController* const SavedController = T->Controller;
        AWeapon* const SavedWeapon = Shooter->Weapon;
        C.Change();
        EXPECT_EQ(Lock(), nullptr) << C.What;
        T->Location = Saved;
        T->bIsDead = T->bPlayedDeath = 0;
        T->Controller = SavedController;
        ((AAIController*)SavedController)->bIsActive = 1;
        PC->fCrossHairX = 0.5f;
        Info->ActivePawns(0) = T;
        PC->Player = Viewport;
        Shooter->Weapon = SavedWeapon;
        // A condition left broken would make the next case answer null for the wrong reason, so
        // the lock must work again before the loop goes on.
        ASSERT_EQ(Lock(), T) << "restored after " << C.What;
    }

    // Just within the distance plus the radius; a player's pawn counts too.
    T->Location = FVector(1015.f, 0.f, 0.f);
    // 1015 lies past the lock distance of 1000 but within 1020, so the radius does extend the
    // reach.
    EXPECT_EQ(Lock(), T);
    T->Location = FVector(600.f, 0.f, 0.f);
    ((AAIController*)T->Controller)->bIsActive = 0;
    // The AI has just been made inactive, so bIsPlayer alone is what lets the pawn count here.
    T->Controller->bIsPlayer = 1;
    EXPECT_EQ(Lock(), T);

    // A nearer pawn off the square blocks the line of fire.
    Candidate(FVector(300.f, 0.f, -60.f), 10.f, 70.f);
    // Candidate listed the blocker too, so the list is rebuilt with T alone; the blocker then acts
    // purely as an obstacle. Its box reaches from Z -130 to 10 at X 300 and so crosses the line at
    // Z 0 from the origin to T.
    Info->ActivePawns.Empty();
    Info->ActivePawns.AddItem(T);
    EXPECT_EQ(Lock(), nullptr);
}

// The native answers what the check answers.
TEST_F(ScriptHudLockTest, TheNativeAnswersTheLockedPawn)
{
    ALevelTestPawn* const T = Candidate(FVector(600.f, 0.f, 0.f), 20.f, 40.f);
    // Calls the native directly instead of through Run, because the answer is an actor pointer and
    // Run reads a DWORD. The canvas and the shooter are passed as script object constants, in that
    // order.
    AActor* const Answer = Call<AActor*, AHUD_BaseHud>(
        Hud, &AHUD_BaseHud::execNCheckTarget, [&](FScriptAssembler& A) { A.ObjectConst(Canvas).ObjectConst(Shooter); });
    EXPECT_EQ(Answer, T);
}

} // namespace

IMPLEMENT_CLASS(UHudTestInterface)
IMPLEMENT_CLASS(URecordingCanvas)
IMPLEMENT_CLASS(AAimingController)
