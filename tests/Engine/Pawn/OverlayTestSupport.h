// The overlay tests' world: a viewing player controller seated on a
// viewport whose real canvas (800 x 600) batches into a recording render
// interface, a level scene node that maps world X, Y and Z straight to the
// screen (so a point's depth is its Z), teams, and a beacon texture.
#pragma once

#include <vector>

#include "PawnTestSupport.h"
#include "RecordingRender.h"

// One tile the canvas drew: its corners and colour.
struct FDrawnTile
{
    FLOAT X1, Y1, X2, Y2;
    FColor Color;
};

class OverlayWorld : public PawnMovement
{
protected:
    static void SetUpTestSuite()
    {
        PawnMovement::SetUpTestSuite();
        if (!FirstSuiteSetUp<OverlayWorld>())
            return;
        // The canvas pointer and the two screen floats.
        AddNativeEvent(APawnTestWalker::StaticClass(), "PostRender2D",
                       static_cast<Native>(&ALevelTestActor::execRecord), 16);
        HashNativeEvents(APawnTestWalker::StaticClass());
    }

    void SetUp() override
    {
        PawnMovement::SetUp();
        Model->Solids.clear();
        Viewer = SeatViewportPlayer();
        Viewport = (UViewport*)Viewer->Player;
        Canvas = NewObject<UCanvas>();
        Canvas->ColorModulate = FPlane(1, 1, 1, 1);
        Canvas->ClipX = 800.f;
        Canvas->ClipY = 600.f;
        Canvas->pCanvasUtil = new FCanvasUtil(&Target, &RI);
        Viewport->Canvas = Canvas;
        Node.Viewport = Viewport;
        Beacon = Texture(32);
        Viewer->TeamBeaconTexture = Beacon;
        Viewer->TeamBeaconMaxDist = 1000.f;
        Viewer->TeamBeaconPlayerInfoMaxDist = 500.f;
        Viewer->PlayerReplicationInfo = Replication(0);
    }

    void TearDown() override
    {
        Viewport->Canvas = nullptr;
        delete Canvas->pCanvasUtil;
        Canvas->pCanvasUtil = nullptr;
        PawnMovement::TearDown();
    }

    UTexture* Texture(INT Size)
    {
        UTexture* const T = NewObject<UTexture>();
        T->USize = T->VSize = Size;
        return T;
    }

    // A replication info in team Team (none when negative).
    APlayerReplicationInfo* Replication(INT Team, const char* Name = "Ada")
    {
        APlayerReplicationInfo* const PRI = Spawn<APlayerReplicationInfo>();
        PRI->PlayerName = Name;
        if (Team >= 0)
        {
            ATeamInfo* const Info = Spawn<ATeamInfo>();
            Info->TeamIndex = Team;
            PRI->Team = Info;
        }
        return PRI;
    }

    // Every tile drawn so far, flushed through the render interface.
    std::vector<FDrawnTile> Tiles()
    {
        Canvas->pCanvasUtil->Flush();
        std::vector<FDrawnTile> Out;
        for (const std::vector<BYTE>& Bytes : RI.StreamBytes)
        {
            const FCanvasVertex* const V = (const FCanvasVertex*)Bytes.data();
            for (size_t i = 0; i + 6 <= Bytes.size() / sizeof(FCanvasVertex); i += 6)
                Out.push_back({ V[i].Position.X, V[i].Position.Y, V[i + 2].Position.X, V[i + 2].Position.Y,
                                V[i].Diffuse });
        }
        RI.StreamBytes.clear();
        return Out;
    }

    static void ExpectTile(const FDrawnTile& T, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, const FPlane& Color,
                           const char* What)
    {
        EXPECT_NEAR(T.X1, X, 0.01f) << What;
        EXPECT_NEAR(T.Y1, Y, 0.01f) << What;
        EXPECT_NEAR(T.X2 - T.X1, XL, 0.01f) << What;
        EXPECT_NEAR(T.Y2 - T.Y1, YL, 0.01f) << What;
        EXPECT_EQ(T.Color, FColor(Color)) << What;
    }

    FRecordingRenderInterface RI;
    FRecordingRenderTarget Target{ 800, 600 };
    FLevelSceneNode Node{ nullptr, &Target };
    ALevelTestPlayer* Viewer = nullptr;
    UViewport* Viewport = nullptr;
    UCanvas* Canvas = nullptr;
    UTexture* Beacon = nullptr;
};
