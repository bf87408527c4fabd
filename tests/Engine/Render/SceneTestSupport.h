// A level seen through one viewport of 640 x 480 whose player controller
// draws solid (a level without BSP is wireframe in most render maps), and a
// render target of the same size, for the scene-node and render-record tests.
#pragma once

#include "Level/LevelTestSupport.h"
#include "RecordingRender.h"

// A player controller whose script declares FovAngle (75 to begin with),
// for the views that set and restore the player's field of view.
class AViewFovPlayer : public APlayerController
{
    DECLARE_CLASS(AViewFovPlayer, APlayerController, 0, Engine)
public:
    FLOAT FovAngle = 75.f;
    AViewFovPlayer() {}
    void StaticConstructor();
};

class SceneWorld : public LevelWorld
{
protected:
    static constexpr INT Solid = 16;

    ALevelTestPlayer* PC = nullptr;
    UViewport* Viewport = nullptr;
    FRecordingRenderTarget Target{ 640, 480 };

    void SetUp() override
    {
        LevelWorld::SetUp();
        Level->BuiltRenderData = 1;
        PC = SeatViewportPlayer();
        Viewport = (UViewport*)PC->Player;
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
        Viewport->ScaleX = Viewport->ScaleY = 1.f;
        Viewport->FOVRatioXY = 1.3333334f;
        PC->RendMap = Solid;
    }

    // A zone actor with distance fog from Start to End in Color.
    AZoneInfo* SpawnFoggyZone(FLOAT Start, FLOAT End, FColor Color)
    {
        AZoneInfo* const Zone = (AZoneInfo*)Level->SpawnActor(AZoneInfo::StaticClass());
        if (Zone)
        {
            Zone->bDistanceFog = 1;
            Zone->DistanceFogStart = Start;
            Zone->DistanceFogEnd = End;
            Zone->DistanceFogColor = Color;
        }
        return Zone;
    }

    // A player whose script declares FovAngle takes the viewport over,
    // drawing solid into RI.
    AViewFovPlayer* SeatFovPlayer(FRenderInterface* RI)
    {
        StartCanvasDrawing();
        AViewFovPlayer* const Player = Spawn<AViewFovPlayer>();
        Player->Player = Viewport;
        Player->RendMap = Solid;
        Viewport->Actor = Player;
        Viewport->RI = RI;
        return Player;
    }
};
