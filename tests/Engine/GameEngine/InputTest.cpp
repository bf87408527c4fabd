// Input bindings: the key-down table, press and release routing, alternate
// mode, the input commands on a controller's input variables, axis speeds
// and dead zones, analogue sticks, aliases and the key queries.
#include <gtest/gtest.h>
#include <cstddef>
#include <string>
#include "EngineTestSupport.h"

// A player controller with two input bytes of its own (its input floats are
// every player controller's), whose sticks may drive the space-fighter aliases.
class AInputTestController : public APlayerController
{
    DECLARE_CLASS(AInputTestController, APlayerController, 0, Engine)
    BYTE  bFire, bDuck;
    UBOOL bSpaceFighter;
    AInputTestController() {}

    void StaticConstructor()
    {
        Declare<UByteProperty>("bFire", &AInputTestController::bFire);
        Declare<UByteProperty>("bDuck", &AInputTestController::bDuck);
    }
    template<class T, class M> void Declare(const char* Name, M AInputTestController::*Member)
    {
        const INT Offset = (INT)((BYTE*)&(this->*Member) - (BYTE*)this);
        UObject* const Memory = StaticAllocateObject(T::StaticClass(), GetClass(), FName(Name, FNAME_Add), ObjectFlags_Public,
                                                     nullptr, GError, nullptr, nullptr);
        new(Memory) T(EC_CppProperty, Offset, "Input", 0x4);
    }
    UBOOL IsSpaceFighter() override { return bSpaceFighter; }
};
IMPLEMENT_CLASS(AInputTestController)

namespace
{

struct FInputWorld
{
    FEngineWorld World;
    FEngineLevel Map;
    AInputTestController* Controller = nullptr;
    UViewport* Viewport = nullptr;
    UInput* Input = nullptr;
    FStringOutputDevice Ar;

    FInputWorld()
    {
        GIsRunning = 1;
        Controller = Map.Spawn<AInputTestController>();
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), FEngineWorld::New<URecordingClient>());
        Viewport->Actor = Controller;
        Input = FEngineWorld::New<UInput>();
        Viewport->Input = Input;
        Input->Init(Viewport);
        GCalls().clear();
    }
    // One key event as the engine's input entry sends it.
    void Key(EInputKey Key, EInputAction Action, FLOAT Delta = 0.0f)
    {
        if (Input->PreProcess(Key, Action, Delta))
            Input->Process(Ar, Key, Action, Delta);
    }
    std::string Said()
    {
        const std::string Text = *Ar;
        Ar.Empty();
        return Text;
    }
};

} // namespace

TEST(Input, ButtonHoldsItsByteFromPressToRelease)
{
    RunInFreshProcess([] {
        FInputWorld W;
        W.Input->Binding(IK_A) = "BUTTON bFire";
        W.Input->Binding(IK_B) = "PULSE bDuck";
        W.Input->Binding(IK_C) = "TOGGLE bFire";
        W.Key(IK_A, IST_Press);
        EXPECT_EQ(W.Controller->bFire, 1);
        W.Controller->bFire = 2;
        W.Key(IK_A, IST_Press);                 // already down: dropped
        EXPECT_EQ(W.Controller->bFire, 2);
        W.Key(IK_A, IST_Release);
        EXPECT_EQ(W.Controller->bFire, 0);
        W.Key(IK_A, IST_Release);               // not down: dropped

        W.Key(IK_B, IST_Press);
        W.Key(IK_B, IST_Release);
        EXPECT_EQ(W.Controller->bDuck, 1);

        W.Key(IK_C, IST_Press);
        W.Key(IK_C, IST_Release);
        EXPECT_EQ(W.Controller->bFire, 0x80);
        W.Key(IK_C, IST_Press);
        EXPECT_EQ(W.Controller->bFire, 0);

        EXPECT_TRUE(W.Input->Exec("BUTTON bNoSuch", W.Ar));
        EXPECT_EQ(W.Said(), "Bad Button command");
    });
}

TEST(Input, ReleasesRunOnlyTheirOnReleaseLinesAndAltModeItsOwn)
{
    RunInFreshProcess([] {
        FInputWorld W;
        // GETPING is a viewport command: it answers only where the whole chain hears the line.
        W.Input->Binding(IK_A) = "GETPING|OnRelease ISFULLSCREEN";
        W.Key(IK_A, IST_Press);
        EXPECT_EQ(W.Said(), "0");
        W.Key(IK_A, IST_Release);
        EXPECT_EQ(W.Said(), "true");

        W.Input->Binding(IK_B) = "COUNT bDuck|OnAltMode COUNT bFire";
        W.Input->Binding(IK_C) = "COUNT bDuck";
        W.Key(IK_B, IST_Press);
        EXPECT_EQ(W.Controller->bDuck, 1);
        EXPECT_EQ(W.Controller->bFire, 0);
        // In alternate mode only the "OnAltMode" line runs, at the release too (COUNT ignores the action).
        W.Input->bAltMode = 1;
        W.Key(IK_B, IST_Release);
        W.Key(IK_B, IST_Press);
        EXPECT_EQ(W.Controller->bDuck, 1);
        EXPECT_EQ(W.Controller->bFire, 2);
        W.Key(IK_C, IST_Press);                 // no alternate lines: the normal ones run
        EXPECT_EQ(W.Controller->bDuck, 2);
        EXPECT_EQ(W.Input->bUseAltDef, 0);

        W.Input->bAltMode = 0;
        W.Input->Binding(IK_D) = "ALTMODE HOLD";
        W.Key(IK_D, IST_Press);
        EXPECT_EQ(W.Input->bAltMode, 1);
        W.Key(IK_D, IST_Release);
        EXPECT_EQ(W.Input->bAltMode, 0);
    });
}

TEST(Input, AxisSpeedsDeadZonesAndSticks)
{
    RunInFreshProcess([] {
        FInputWorld W;
        struct FCase { const char* Binding; EInputAction Action; FLOAT Delta; FLOAT Expected; };
        static const FCase Cases[] = {
            { "AXIS aForward SPEED=2", IST_Hold, 0.05f, 0.1f },
            { "AXIS aForward SPEED=2", IST_Axis, 10.0f, 0.2f },
            { "AXIS aForward SPEED=2 INVERT=-1", IST_Hold, 0.05f, -0.1f },
            { "AXIS aForward SPEED=2", IST_Press, 1.0f, 0.0f },
            { "AXIS aForward SPEED=0.05 SPEEDBASE=300 DEADZONE=0.1", IST_Hold, 0.1f, 0.0f },
            { "AXIS aForward SPEED=0.3 SPEEDBASE=300 DEADZONE=0.1", IST_Hold, 0.1f, 0.5f * 300 * 0.1f },
            { "AXIS aForward SPEED=-0.5 SPEEDBASE=300 DEADZONE=0.1", IST_Hold, 0.1f, -300 * 0.1f },
            // A dead zone of half the range or more leaves the axis alone.
            { "AXIS aForward SPEED=0.7 SPEEDBASE=300 DEADZONE=0.5", IST_Hold, 0.1f, 0.0f },
        };
        for (const FCase& C : Cases)
        {
            W.Controller->aForward = 0.0f;
            W.Input->Action = C.Action;
            W.Input->Delta = C.Delta;
            EXPECT_TRUE(W.Input->Exec(C.Binding, W.Ar));
            EXPECT_NEAR(W.Controller->aForward, C.Expected, 1e-4f) << C.Binding << " " << (INT)C.Action;
        }
        W.Input->Action = IST_None;

        W.Input->Binding(IK_JoyU) = "AXIS aTurn";
        W.Input->DirectAxis(IK_JoyU, 0.25f, 20.0f);
        EXPECT_FLOAT_EQ(W.Controller->aTurn, 5.0f);
        W.Input->Binding(IK_JoyU) = "AXIS aTurn SPEED=1";
        W.Input->DirectAxis(IK_JoyU, 0.25f, 20.0f);
        EXPECT_FLOAT_EQ(W.Controller->aTurn, 25.0f);

        W.Controller->bSpaceFighter = 1;
        W.Input->DirectAxis(IK_JoyU, 0.05f, 20.0f);
        W.Input->DirectAxis(IK_A, 0.5f, 20.0f);
        EXPECT_FLOAT_EQ(W.Controller->aTurn, 25.0f);

        // Holds add while a key is down; -1 clears every input float.
        W.Input->Binding(IK_W) = "AXIS aForward SPEED=1";
        W.Controller->aForward = 0.0f;
        W.Key(IK_W, IST_Press);
        W.Input->ReadInput(0.5f, W.Ar);
        EXPECT_FLOAT_EQ(W.Controller->aForward, 0.5f);
        W.Input->ReadInput(-1.0f, W.Ar);
        EXPECT_EQ(W.Controller->aForward, 0.0f);
        EXPECT_EQ(W.Controller->aTurn, 0.0f);
    });
}

TEST(Input, AliasesDoNotNestAndKeyQueriesAnswer)
{
    RunInFreshProcess([] {
        FInputWorld W;
        W.Input->Aliases[0].Alias = FName("Outer", FNAME_Add);
        W.Input->Aliases[0].Command = "Inner";
        W.Input->Aliases[1].Alias = FName("Inner", FNAME_Add);
        W.Input->Aliases[1].Command = "COUNT bDuck";
        W.Input->Binding(IK_A) = "Outer";
        W.Key(IK_A, IST_Press);
        EXPECT_EQ(W.Controller->bDuck, 0);
        W.Input->Binding(IK_B) = "Inner";
        W.Key(IK_B, IST_Press);
        EXPECT_EQ(W.Controller->bDuck, 1);
        EXPECT_STREQ(*W.Input->TranslateAlias("inner"), "COUNT bDuck");

        W.Input->Binding(IK_C) = "Jump";
        W.Input->Binding(IK_D) = "jump";
        W.Input->Binding(IK_E) = "JumpHigh";
        struct FCase { const char* Cmd; UBOOL Handled; const char* Said; };
        static const FCase Cases[] = {
            { "KEYNAME 0", 1, "None" }, { "KEYNAME 255", 1, "" }, { "KEYNAME 1", 1, "LeftMouse" },
            { "KEYNUMBER LeftMouse", 1, "1" }, { "KEYNUMBER Bogus", 0, "" },
            { "KEYBINDING B", 1, "Inner" }, { "KEYBINDING F", 1, "" },
            { "COUNTBINDINGTOKEY JUMP", 1, "2" }, { "BINDINGTOKEY jump", 1, "C,D" },
            // Listed once each; the containment test is case-sensitive.
            { "FINDKEYBINDS Jump", 1, "Jump,jump,JumpHigh" }, { "NOSUCHCOMMAND", 0, "" },
        };
        for (const FCase& C : Cases)
        {
            EXPECT_EQ(W.Input->Exec(C.Cmd, W.Ar), C.Handled) << C.Cmd;
            EXPECT_EQ(W.Said(), C.Said) << C.Cmd;
        }
        EXPECT_TRUE(W.Input->IsBoundTo("JUMP", IK_C));
    });
}

// A key name is looked up with its "IK_" in a buffer of 256: the longest
// that fits (252 letters) is found, and one a letter or a few longer is
// refused rather than cut down onto the key whose name is its start.
TEST(Input, KeyNamesFillTheirBufferAndLongerOnesAreRefused)
{
    RunInFreshProcess([] {
        FInputWorld W;
        const std::string Stem(252, 'Q');
        W.Input->InputKeys->Names(IK_F) = FName(("IK_" + Stem).c_str(), FNAME_Add);
        EInputKey Key = IK_None;
        EXPECT_TRUE(W.Input->FindKeyName(Stem.c_str(), Key));
        EXPECT_EQ(Key, IK_F);
        for (size_t Extra : { 1, 3, 6 })
        {
            Key = IK_None;
            EXPECT_FALSE(W.Input->FindKeyName((Stem + std::string(Extra, 'Q')).c_str(), Key)) << Extra;
            EXPECT_EQ(Key, IK_None) << Extra;
        }
        EXPECT_EQ(W.Input->Exec(("KEYNUMBER " + Stem).c_str(), W.Ar), 1);
        EXPECT_EQ(W.Said(), std::to_string((INT)IK_F));
        EXPECT_EQ(W.Input->Exec(("KEYNUMBER " + Stem + "Q").c_str(), W.Ar), 0);
        EXPECT_EQ(W.Said(), "");
    });
}

TEST(Input, BindingsAndAliasesLoadFromTheUserIni)
{
    RunInFreshProcess([] {
        FEngineWorld World("", "[Engine.Input]\r\nA=Jump\r\nJoyU=AXIS aTurn\r\nAliases[0]=(Alias=Jump,Command=\"BUTTON bFire\")\r\n");
        UInput::StaticInitInput();
        UInput* const Defaults = (UInput*)UInput::StaticClass()->GetDefaultObject();
        EXPECT_STREQ(*Defaults->Binding(IK_A), "Jump");
        EXPECT_STREQ(*Defaults->Binding(IK_JoyU), "AXIS aTurn");
        EXPECT_STREQ(*Defaults->Aliases[0].Alias, "Jump");
        EXPECT_STREQ(*Defaults->Aliases[0].Command, "BUTTON bFire");

        // A new input object starts from the defaults.
        UInput* const Input = FEngineWorld::New<UInput>();
        EXPECT_STREQ(*Input->Binding(IK_A), "Jump");
        EXPECT_STREQ(*Input->TranslateAlias("Jump"), "BUTTON bFire");
    });
}
