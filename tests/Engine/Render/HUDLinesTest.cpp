// The HUD's lines: drawn at once on the viewport of its local player, and
// not at all for a player behind a connection.
#include "SceneTestSupport.h"
#include "NativeCalls.h"

class HUDLines : public SceneWorld, public FNativeCalls
{
protected:
    FRecordingRenderInterface RI;
    AHUD* HUD = nullptr;

    void SetUp() override
    {
        SceneWorld::SetUp();
        MakeDriver(AHUD::StaticClass());
        HUD = (AHUD*)Level->SpawnActor(AHUD::StaticClass(), NAME_None, FVector(0, 0, 0), FRotator(0, 0, 0), nullptr, 1);
        ASSERT_TRUE(HUD);
        HUD->PlayerOwner = PC;
        Viewport->RI = &RI;
    }
    void TearDown() override
    {
        Viewport->RI = nullptr;
        SceneWorld::TearDown();
    }

    void DrawBoth()
    {
        Call(HUD, &AHUD::execDraw3DLine, [](FScriptAssembler& A) {
            A.VectorConst(0, 0, 0).VectorConst(10, 0, 0).Nothing();
        });
        Call(HUD, &AHUD::execDrawCanvasLine, [](FScriptAssembler& A) {
            A.FloatConst(0).FloatConst(0).FloatConst(10).FloatConst(10).Nothing();
        });
    }
};

TEST_F(HUDLines, EachLineIsDrawnAtOnceOnTheLocalPlayersViewport)
{
    DrawBoth();
    ASSERT_EQ(RI.Draws.size(), 2u);
    for (const FRecordedDraw& D : RI.Draws)
    {
        EXPECT_EQ(D.Type, PT_LineList);
        EXPECT_EQ(D.NumPrimitives, 1);
    }

    RI.Reset();
    PC->Player = nullptr;       // a player behind a connection has no viewport
    DrawBoth();
    EXPECT_TRUE(RI.Draws.empty());
    PC->Player = Viewport;
}
