// The viewport manager: its settings from the concrete class's ini section,
// the texture detail bias, the gamma commands and the split-screen layout
// with its fatal errors.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "EngineTestSupport.h"

namespace
{

// The first player's controller, in a real level: the messages it is sent.
struct FMessageLevels
{
    FEngineLevel Map;
    ARecordingController* Player = nullptr;
    // Filled by the OnEvent hook in arrival order; tests clear it between commands so that an
    // exact compare also catches a missing or doubled message.
    std::vector<std::string> Messages;

    FMessageLevels()
    {
        Player = Map.Spawn<ARecordingController>();
        // OnEvent is static and the lambda captures this, so the object must stay alive while the
        // player can still receive events.
        ARecordingController::OnEvent = [this](ARecordingController*, const std::string& Event, void* Parms) {
            // Laid over the raw parameter block, so the field order has to match the event's own
            // parameters: the string first, then the type name.
            struct FParms { FString S; FName Type; };
            // A message with a type gets the suffix " typed", so comparing with plain "Gamma 2"
            // also proves that the type was NAME_None.
            if (Event == "ClientMessage")
                Messages.push_back(std::string(*((FParms*)Parms)->S) + (((FParms*)Parms)->Type == NAME_None ? "" : " typed"));
        };
    }
};

// The section carries the name of the concrete class, not of UClient. Contrast and NoLighting are
// left out on purpose of the tests that read or write them.
const char* const ClientSettings =
    "[Engine.RecordingClient]\r\nFullscreenViewportX=640\r\nFullscreenViewportY=480\r\nFOVRatioXY=1.0\r\n"
    "Brightness=0.3\r\nGamma=1.2\r\nCaptureMouse=True\r\nWeatherEffects=True\r\nTextureDetailWorld=Normal\r\n"
    "TextureDetailLightmap=UltraLow\r\nWantedNumberOfActiveViewports=1\r\n"
    "VP1OffX=0.0\r\nVP2OffX=0.0\r\nVP3OffX=0.5\r\nVP4OffX=0.5\r\nVP1OffY=0.0\r\nVP2OffY=0.5\r\nVP3OffY=0.0\r\nVP4OffY=0.5\r\n"
    "VP1RatioX=1.0\r\nVP2RatioX=1.0\r\nVP3RatioX=0.5\r\nVP4RatioX=0.5\r\n"
    "VP1RatioY=0.5\r\nVP2RatioY=0.5\r\nVP3RatioY=0.5\r\nVP4RatioY=0.5\r\n";

struct FClientWorld
{
    // Declared first and so built first: the constructor body below creates objects in this world.
    FEngineWorld World{ ClientSettings };
    URecordingClient* Client = nullptr;
    std::vector<UViewport*> Made;

    // Links client and engine in both directions, since each holds a pointer to the other.
    FClientWorld()
    {
        Client = FEngineWorld::New<URecordingClient>();
        Client->Engine = FEngineWorld::New<UTestEngine>();
        Client->Engine->Client = Client;
    }
    // Viewports join the active list when made; the rest wait on the inactive stack.
    void MakeViewports(INT Active, INT Inactive)
    {
        for (INT i = 0; i < Active + Inactive; i++)
            Made.push_back(ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client));
        // Moves viewports from the end of the active list, so the inactive stack is in reverse
        // order of making. With 1 active and 3 inactive it receives Made[3], Made[2], Made[1],
        // which leaves Made[1] on top.
        for (INT i = 0; i < Inactive; i++)
        {
            Client->InactiveViewports.AddItem(Client->Viewports.Last());
            Client->Viewports.Remove(Client->Viewports.Num() - 1);
        }
        // Drops what construction logged, so a test sees only the calls it causes itself.
        GCalls().clear();
    }
};

} // namespace

TEST(Client, SettingsLoadFromTheConcreteClassSection)
{
    RunInFreshProcess([] {
        FClientWorld W;
        URecordingClient* const Client = W.Client;
        EXPECT_EQ(GClient, Client);
        EXPECT_EQ(Client->FullscreenViewportX, 640);
        EXPECT_FLOAT_EQ(Client->Brightness, 0.3f);
        EXPECT_EQ(Client->CaptureMouse, 1u);
        EXPECT_EQ(Client->WeatherEffects, 1u);
        // NoLighting has no key in the settings text and reads as off.
        EXPECT_EQ(Client->NoLighting, 0u);
        EXPECT_FLOAT_EQ(Client->VP4OffY, 0.5f);
        EXPECT_STREQ(*Client->PTextureDetail->Names(3), "Higher");
        // Normal gives bias 0 and UltraLow gives 4. The terrain set has no key in the settings
        // text and gets -4, the same as LODSET_None.
        EXPECT_EQ(Client->GetTextureLODBias(LODSET_World), 0);
        EXPECT_EQ(Client->GetTextureLODBias(LODSET_Lightmap), 4);
        EXPECT_EQ(Client->GetTextureLODBias(LODSET_Terrain), -4);
        EXPECT_EQ(Client->GetTextureLODBias(LODSET_None), -4);
        // Destroying the client must also clear the global pointer, or GClient would dangle.
        Client->ConditionalDestroy();
        EXPECT_EQ(GClient, nullptr);
    });
}

TEST(Client, GammaCommandsStepWrapClampAndTellTheFirstPlayer)
{
    RunInFreshProcess([] {
        FClientWorld W;
        FMessageLevels Levels;
        URecordingClient* const Client = W.Client;
        FStringOutputDevice Ar;

        struct FRow { const char* Cmd; FLOAT UClient::*Setting; FLOAT Start; FLOAT Expected; const char* Message; };
        // "+" adds 0.1 and wraps at the top: 0.9 reaches 1.0 and becomes 0, while 0.85 stops at
        // 0.95. An explicit number is clamped instead, so 3 becomes 1.0. No argument gives the
        // default, 0.5 for brightness and 1.7 for gamma. Brightness and contrast are reported in
        // tenths, cut to a whole number: 0.95 reads as 9. Gamma wraps to 0.5, its lower limit, not
        // to 0.
        static const FRow Rows[] = {
            { "BRIGHTNESS +", &UClient::Brightness, 0.9f, 0.0f, "Brightness 0" },
            { "BRIGHTNESS +", &UClient::Brightness, 0.85f, 0.95f, "Brightness 9" },
            { "brightness +", &UClient::Brightness, 0.95f, 0.0f, "Brightness 0" },
            { "BRIGHTNESS 3", &UClient::Brightness, 0.2f, 1.0f, "Brightness 10" },
            { "BRIGHTNESS", &UClient::Brightness, 0.2f, 0.5f, "Brightness 5" },
            { "GAMMA +", &UClient::Gamma, 2.4f, 0.5f, "Gamma 0.5" },
            { "GAMMA 0.1", &UClient::Gamma, 1.0f, 0.5f, "Gamma 0.5" },
            { "GAMMA", &UClient::Gamma, 1.0f, 1.7f, "Gamma 1.7" },
            { "CONTRAST 1.5", &UClient::Contrast, 0.2f, 1.5f, "Contrast 15" },
            { "CONTRAST +", &UClient::Contrast, 1.5f, 0.0f, "Contrast 0" },
        };
        W.MakeViewports(1, 0);
        Client->Viewports(0)->Actor = Levels.Player;
        for (const FRow& R : Rows)
        {
            // Written straight to the field, so each row is independent of the result of the row
            // before.
            Client->*R.Setting = R.Start;
            Levels.Messages.clear();
            GCalls().clear();
            EXPECT_TRUE(Client->Exec(R.Cmd, Ar)) << R.Cmd;
            EXPECT_FLOAT_EQ(Client->*R.Setting, R.Expected) << R.Cmd << " from " << R.Start;
            EXPECT_EQ(Levels.Messages, std::vector<std::string>{ R.Message }) << R.Cmd;
            EXPECT_EQ(GCalls(), (std::vector<std::string>{ "Client.UpdateGamma" })) << R.Cmd;
        }
        // Saved to the system ini, in the concrete class's section.
        GConfig->Flush(0);
        // The last row left Contrast at 0, and the settings text has no such key, so the entry
        // comes from the commands.
        EXPECT_NE(W.World.Disk.Get("Test.ini").find("Contrast=0"), std::string::npos);

        // Without a player controller the value still changes, with no message.
        Client->Viewports(0)->Actor = nullptr;
        Levels.Messages.clear();
        EXPECT_TRUE(Client->Exec("GAMMA 2", Ar));
        EXPECT_FLOAT_EQ(Client->Gamma, 2.0f);
        EXPECT_TRUE(Levels.Messages.empty());
        // The command has to match as a whole word; a longer word that merely begins with GAMMA is
        // left unhandled.
        EXPECT_FALSE(Client->Exec("GAMMAX", Ar));
    });
}

TEST(Client, GammaAndFlushReachEachViewportsDevice)
{
    RunInFreshProcess([] {
        FClientWorld W;
        W.MakeViewports(2, 0);
        // Keeps the client's own gamma entry out of the log, so the expected lists hold device
        // calls only.
        URecordingClient::bRecordGamma = 0;
        // Only the first of the two viewports gets a device. The second has to be skipped, which
        // is why each call is logged once.
        W.Client->Viewports(0)->RenDev = FEngineWorld::New<URecordingRenderDevice>();
        GCalls().clear();
        // The qualified call bypasses virtual dispatch and runs the base class version, not an
        // override in the recording client.
        W.Client->UClient::UpdateGamma();
        W.Client->UClient::Flush(1);
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "RenDev.UpdateGamma", "RenDev.Flush" }));

        // A property change clamps the settings and applies them.
        W.Client->Brightness = 1.0f;
        W.Client->Contrast = -1.0f;
        W.Client->Gamma = 9.0f;
        GCalls().clear();
        W.Client->PostEditChange();
        // 1.0 is within the range and stays. Only stepping with "+" wraps there; the clamp does
        // not. Contrast -1 rises to 0 and gamma 9 drops to 2.5.
        EXPECT_EQ(W.Client->Brightness, 1.0f);
        EXPECT_EQ(W.Client->Contrast, 0.0f);
        EXPECT_EQ(W.Client->Gamma, 2.5f);
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "RenDev.UpdateGamma" }));
    });
}

TEST(Client, SplitScreenActivatesLastInFirstOutAndLaysOutEachPlayer)
{
    RunInFreshProcess([] {
        FClientWorld W;
        W.MakeViewports(1, 3);
        UClient* const Client = W.Client;
        Client->WantedNumberOfActiveViewports = 4;
        Client->ActiveViewports();
        ASSERT_EQ(Client->Viewports.Num(), 4);
        // Made[3] went to the stack first, so Made[1] comes back first.
        EXPECT_EQ(Client->Viewports(1), W.Made[1]);
        EXPECT_EQ(Client->Viewports(2), W.Made[2]);
        EXPECT_EQ(Client->Viewports(3), W.Made[3]);
        // The order matters: the three returning viewports are set up by copying first, then all
        // four are resized, including the one that was already active, and the pads are assigned
        // last. The size passed is the full 640x480, not each player's share.
        EXPECT_EQ(GCalls(), (std::vector<std::string>{
            "VP.CopyViewport", "VP.CopyViewport", "VP.CopyViewport",
            "VP.UpdateSizeAndOffset 640x480", "VP.UpdateSizeAndOffset 640x480", "VP.UpdateSizeAndOffset 640x480",
            "VP.UpdateSizeAndOffset 640x480", "Client.AttribPadToViewport" }));

        // Players 1 and 2 are wide: their views widen; 3 and 4 are square and keep theirs.
        const FLOAT Expected[4][5] = {
            { 0.0f, 0.0f, 1.0f, 0.5f, 1.8f }, { 0.0f, 0.5f, 1.0f, 0.5f, 1.8f },
            { 0.5f, 0.0f, 0.5f, 0.5f, 0.0f }, { 0.5f, 0.5f, 0.5f, 0.5f, 0.0f },
        };
        // Columns are X and Y offset, X and Y ratio, then FOVRatioXY. Row i comes from the VP(i+1)
        // keys: row 2 has VP3OffX 0.5 and VP3OffY 0.0. A share of 1.0 by 0.5 gives 1.8, while 0.5
        // by 0.5 leaves the field at 0.
        for (INT i = 0; i < 4; i++)
        {
            const UViewport* const V = Client->Viewports(i);
            EXPECT_EQ(V->fPosX, Expected[i][0]) << i;
            EXPECT_EQ(V->fPosY, Expected[i][1]) << i;
            EXPECT_EQ(V->fRatioX, Expected[i][2]) << i;
            EXPECT_EQ(V->fRatioY, Expected[i][3]) << i;
            EXPECT_FLOAT_EQ(V->FOVRatioXY, Expected[i][4]) << i;
        }

        // Back to two: the last ones go to the inactive stack.
        GCalls().clear();
        Client->WantedNumberOfActiveViewports = 2;
        Client->ActiveViewports();
        EXPECT_EQ(Client->Viewports.Num(), 2);
        EXPECT_EQ(Client->InactiveViewports.Num(), 2);
        // Made[3] was last in the active list and leaves first, so it lies at the bottom of the
        // stack with Made[2] above it.
        EXPECT_EQ(Client->InactiveViewports(0), W.Made[3]);
        EXPECT_EQ(GCalls().front(), "VP.UnRegisterWindow");
    });
}

TEST(Client, SplitScreenFatalErrors)
{
    RunInFreshProcess([] {
        FClientWorld W;
        W.MakeViewports(1, 1);
        // Two more viewports are needed but the inactive stack holds one.
        W.Client->WantedNumberOfActiveViewports = 3;
        EXPECT_FATAL("Too many viewports to add !", W.Client->ActiveViewports());
    });
    RunInFreshProcess([] {
        FClientWorld W;
        W.MakeViewports(4, 0);
        // Asks for all four to be removed in one call.
        W.Client->WantedNumberOfActiveViewports = 0;
        EXPECT_FATAL("Too many viewports to remove !", W.Client->ActiveViewports());
    });
    RunInFreshProcess([] {
        FClientWorld W;
        W.MakeViewports(1, 0);
        // Dropping from one viewport to none gets a different error than dropping from four: the
        // message speaks of more than 4, yet it also appears for a count of zero.
        W.Client->WantedNumberOfActiveViewports = 0;
        EXPECT_FATAL("Can't manage more than 4 viewports !", W.Client->ActiveViewports());
    });
}
