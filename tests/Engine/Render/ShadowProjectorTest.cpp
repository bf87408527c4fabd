// Shadow projectors: the fade with distance, the centre of a skeletal
// caster, linking and unlinking a texture, the redraw that borrows the
// player's camera and gives it back, the filtering interface that flattens
// materials, and the game engine's shadow manager on the real projectors.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "Mesh/AnimPoseFixture.h"
#include "RecordingRender.h"

namespace
{

// Shared stage for the shadow tests: a posed skeletal actor as caster, a seated player whose
// viewport draws into a recording interface, and helpers for textures and projectors. Nothing
// reaches real hardware, so the tests judge drawing by the calls and materials that RI has
// recorded.
class ShadowWorld : public AnimPoseWorld
{
protected:
    ALevelTestPlayer* PC = nullptr;
    UViewport* Viewport = nullptr;
    FRecordingRenderInterface RI;
    FRecordingRenderTarget Target{ 640, 480 };
    // Holds the global client while a test runs with GClient null. TearDown puts it back, so later
    // tests find the value they expect.
    UClient* SavedClient = nullptr;

    void SetUp() override
    {
        // The base set-up has to come first, because the lines below already use Level and Actor.
        AnimPoseWorld::SetUp();
        SavedClient = GClient;
        Level->BuiltRenderData = 1;
        PC = SeatViewportPlayer();
        GClient = nullptr;      // projectors attach whatever the viewport manager says
        Viewport = (UViewport*)PC->Player;
        Viewport->SizeX = 640;
        Viewport->SizeY = 480;
        Viewport->ScaleX = Viewport->ScaleY = 1.f;
        // The viewport borrows the address of a fixture member, so RI has to outlive every draw
        // made through this viewport.
        Viewport->RI = &RI;
        PC->RendMap = 16;
        Actor->DrawType = DT_Mesh;
        Actor->Location = FVector(0.f, 0.f, 0.f);
    }

    void TearDown() override
    {
        // Restored before the base class tears down, so its clean-up runs with the same client
        // that its set-up saw.
        GClient = SavedClient;
        AnimPoseWorld::TearDown();
    }

    // The size is set after construction, so a new texture has no render target yet. The redraw
    // test relies on this and sees the target appear on the first Update.
    UShadowBitmapMaterial* NewTexture(INT Size = 64)
    {
        UShadowBitmapMaterial* const Texture = ConstructObject<UShadowBitmapMaterial>(
            UShadowBitmapMaterial::StaticClass(), UObject::GetTransientPackage());
        Texture->USize = Texture->VSize = Size;
        return Texture;
    }

    // The projector comes back with a caster and full intensity but no texture. A test either
    // links one itself or leaves that to the engine's shadow manager.
    AShadowProjector* NewProjector(AActor* Caster)
    {
        AShadowProjector* const Projector = Spawn<AShadowProjector>();
        Projector->ShadowActor = Caster;
        Projector->ShadowIntensity = 1.f;
        return Projector;
    }

    // A root track that lifts the caster's root bone 50 units, posed now.
    void LiftRoot()
    {
        // One key holds the root at Z 50 with no rotation, so the lift is the same at any time in
        // the sequence. Evaluate must come last, since it turns the chosen channel into the pose
        // that ShadowCenter reads.
        AddSequence("Lift", 2, 2.f, { { 0, { { 0.f }, { FQuat(0.f, 0.f, 0.f, 1.f) }, { FVector(0.f, 0.f, 50.f) }, {} } } });
        SetChannel(0, "Lift", 0.f);
        Evaluate();
    }
};

} // namespace

TEST_F(ShadowWorld, ShadowFadesBetween1000And1500UnitsAndFollowsTheRootBone)
{
    LiftRoot();
    AShadowProjector* const Projector = NewProjector(Actor);
    Projector->LinkToShadowTexture(NewTexture());
    const FVector Center = Projector->ShadowCenter();
    EXPECT_NEAR(Center.Z, 50.f, 0.05f) << "a skeletal caster's shadow sits on its root bone";

    // Strength is full up to 1000 units and falls in a line to nothing at 1500, then is scaled to
    // a byte. At 1200 that is (1500 - 1200) / 500 = 0.6, and 0.6 x 255 = 153. Half intensity at
    // 800 gives 127.5, cut to 127. At 1600 the formula gives -0.2, or -51, which would wrap to 205
    // in a byte if it were not held at 0.
    const struct { FLOAT Distance; FLOAT Intensity; BYTE Attenuation; } Cases[] = {
        { 500.f, 1.f, 255 }, { 1000.f, 1.f, 255 }, { 1200.f, 1.f, 153 }, { 1400.f, 1.f, 51 }, { 800.f, 0.5f, 127 },
        { 1600.f, 1.f, 0 },     // past the fade: no shadow, not a wrapped dark one
    };
    for (const auto& C : Cases)
    {
        Projector->ShadowIntensity = C.Intensity;
        // The camera stands Distance units along X from the shadow's centre. A yaw of 32768 is
        // half a turn, so it looks straight back at the caster.
        FCameraSceneNode Node(Viewport, &Target, PC, Center + FVector(C.Distance, 0.f, 0.f), FRotator(0, 32768, 0),
                              90.f);
        Projector->UpdateAttach(&Node);
        // An assert rather than an expect, because the next line dereferences RenderInfo.
        ASSERT_TRUE(Projector->RenderInfo) << C.Distance;
        EXPECT_EQ(Projector->RenderInfo->Attenuation, C.Attenuation) << C.Distance;
    }
    // Placed on the root bone, looking down the fixed light, scaled to the caster.
    EXPECT_NEAR(Projector->Location.Z, 50.f, 0.05f);
    // Normalised, this is about (0.236, 0.236, 0.943). It points up towards the light, which is
    // why the projector's rotation is taken from its negative.
    const FVector Light = FVector(0.25f, 0.25f, 1.f).SafeNormal();
    EXPECT_NEAR((Projector->LightDirection - Light).Size(), 0.f, 1e-4f);
    EXPECT_EQ(Projector->Rotation, (-Light).Rotation());
    EXPECT_FLOAT_EQ(Projector->DrawScale, Actor->GetActorRenderData()->BoundingSphere.W * 0.005859375f);

    // A projector whose texture is gone lets its record go.
    Projector->UnlinkShadowTexture();
    // The loop above left a RenderInfo behind, so this call has something to clear. With no
    // texture linked, it is made without a scene node.
    Projector->UpdateAttach(nullptr);
    EXPECT_FALSE(Projector->RenderInfo);
}

TEST_F(ShadowWorld, LinkingMarksTheTextureDirtyAndUnlinkingForgetsBothSides)
{
    AShadowProjector* const Projector = NewProjector(Actor);
    UShadowBitmapMaterial* const Texture = NewTexture();
    Projector->LinkToShadowTexture(Texture);
    EXPECT_EQ(Projector->ShadowTexture, Texture);
    EXPECT_EQ(Projector->ProjTexture, Texture);
    EXPECT_EQ(Texture->ShadowProjector, Projector);
    EXPECT_TRUE(Texture->Dirty);

    // Three different non-zero values show exactly what unlinking resets: only Z goes to 0, while
    // X and Y keep their values.
    Texture->NextLightDirection = FVector(1.f, 2.f, 3.f);
    Projector->UnlinkShadowTexture();
    EXPECT_FALSE(Projector->ShadowTexture);
    EXPECT_FALSE(Projector->ProjTexture);
    EXPECT_FALSE(Texture->ShadowProjector);
    EXPECT_FALSE(Texture->Dirty);
    EXPECT_EQ(Texture->NextLightDirection, FVector(1.f, 2.f, 0.f));

}

TEST_F(ShadowWorld, RedrawBorrowsTheCameraAndViewportAndGivesThemBack)
{
    AShadowProjector* const Projector = NewProjector(Actor);
    UShadowBitmapMaterial* const Texture = NewTexture(64);
    ASSERT_FALSE(Texture->TextureInterface) << "a class without a size makes no target at construction";
    Projector->LinkToShadowTexture(Texture);
    Projector->SetDrawScale(2.f);

    // The camera, flags, caster and rendering mode get distinctive values before the redraw. A
    // field that was changed and not put back then shows up in the checks below.
    PC->Location = FVector(1.f, 2.f, 3.f);
    PC->Rotation = FRotator(10, 20, 30);
    PC->ShowFlags = 0x20000000 | 0x2;
    Actor->LastRenderTime = 4.f;
    Actor->bAcceptsProjectors = 1;
    Level->TimeSeconds = 7.5;
    RI.CurRenderingMode = ERenMode_Glow;
    // Clears whatever set-up recorded, so the first and last entries in Calls belong to the redraw
    // alone.
    RI.Reset();

    Texture->Update(Viewport);

    EXPECT_FALSE(Texture->Dirty);
    EXPECT_FLOAT_EQ(Texture->LastUpdateTime, 7.5f);
    ASSERT_TRUE(Texture->TextureInterface);
    EXPECT_EQ(Texture->TextureInterface->GetWidth(), 64);
    EXPECT_EQ(Texture->TextureInterface->GetFormat(), TEXF_A8);
    EXPECT_EQ(Texture->GetRenderInterface(), Texture->TextureInterface);
    EXPECT_EQ(Texture->UClampMode, TC_Clamp);
    EXPECT_EQ(Texture->VClampMode, TC_Clamp);

    EXPECT_EQ(PC->Location, FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(PC->Rotation, FRotator(10, 20, 30));
    EXPECT_EQ(PC->ShowFlags, 0x20000000 | 0x2);
    EXPECT_EQ(PC->RendMap, 16);
    EXPECT_EQ(Viewport->SizeX, 640);
    EXPECT_EQ(Viewport->SizeY, 480);
    EXPECT_FLOAT_EQ(Viewport->ScaleX, 1.f);
    EXPECT_FALSE(Viewport->BF_IsOrtho);
    EXPECT_FALSE(Viewport->Ortho3D);
    // The redraw does draw the caster, but must not leave it looking as if it had just been
    // rendered in the player's view.
    EXPECT_FLOAT_EQ(Actor->LastRenderTime, 4.f);
    EXPECT_TRUE(Actor->bAcceptsProjectors);
    EXPECT_EQ(RI.CurRenderingMode, ERenMode_Glow);
    // The shadow interface pushed the real one's state and popped it again.
    EXPECT_TRUE(RI.Stack.empty());
    // Guards the next two lines, as front and back are undefined on an empty vector.
    ASSERT_FALSE(RI.Calls.empty());
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. A miss returns npos, not 0.
    EXPECT_EQ(RI.Calls.front().rfind("PushState", 0), 0u) << RI.Calls.front();
    EXPECT_EQ(RI.Calls.back().rfind("PopState", 0), 0u) << RI.Calls.back();

    // A clean texture, or one whose projector has no caster, is not drawn.
    RI.Reset();
    // The first redraw cleared Dirty, so this call should do nothing. The second call below is
    // dirty but has no caster, and the flag has to survive that skipped draw.
    Texture->Update(Viewport);
    Texture->Dirty = 1;
    Projector->ShadowActor = nullptr;
    Texture->Update(Viewport);
    EXPECT_TRUE(RI.Calls.empty());
    EXPECT_TRUE(Texture->Dirty);
}

TEST_F(ShadowWorld, ShadowInterfaceFlattensMaterialsAndKeepsLightingOut)
{
    UShader* const Shader = ConstructObject<UShader>(UShader::StaticClass(), UObject::GetTransientPackage());
    UConstantColor* const Mask = ConstructObject<UConstantColor>(UConstantColor::StaticClass(), UObject::GetTransientPackage());
    Shader->Opacity = Mask;
    UConstantColor* const Plain = ConstructObject<UConstantColor>(UConstantColor::StaticClass(), UObject::GetTransientPackage());
    RI.Reset();
    {
        // The inner scope matters: the wrapper pushes state when built and pops it when destroyed.
        // The stack therefore holds one entry inside the braces and none after them.
        FShadowBitmapRenderInterface Shadow(&RI, 255);
        Shadow.SetMaterial(Shader, nullptr, nullptr, nullptr);
        ASSERT_EQ(RI.Materials.size(), 1u);
        UShader* const Flat = Cast<UShader>(RI.Materials.back());
        ASSERT_TRUE(Flat);
        EXPECT_NE(Flat, Shader);
        EXPECT_EQ(Flat->Opacity, Mask) << "cut-outs keep their shape";
        UConstantColor* const Color = Cast<UConstantColor>(Flat->Diffuse);
        ASSERT_TRUE(Color);
        EXPECT_EQ(Color->Color, FColor(0, 0, 0, 255));

        // A material without opacity needs no shader around it, so the flat colour itself is set,
        // and it is the same object that served as the shader's diffuse.
        Shadow.SetMaterial(Plain, nullptr, nullptr, nullptr);
        EXPECT_EQ(RI.Materials.back(), Color);

        // The grey level is 255 minus Darkness: 255 gives black, and 55 gives 200. The existing
        // colour object is changed in place, which is why Color can be checked again.
        Shadow.Darkness = 55;
        Shadow.SetMaterial(Plain, nullptr, nullptr, nullptr);
        EXPECT_EQ(Color->Color, FColor(200, 200, 200, 255));

        const size_t Before = RI.Calls.size();
        Shadow.EnableLighting(1, 1, 0, nullptr, 0, FSphere(FVector(0, 0, 0), 1.f));
        Shadow.SetAmbientLight(FColor(1, 2, 3, 4));
        Shadow.SetDistanceFog(1, 0.f, 100.f, FColor(1, 2, 3, 4));
        Shadow.SetGlobalColor(FColor(1, 2, 3, 4));
        // None of the four lighting, fog and colour calls may reach the real interface, while the
        // viewport and cull mode calls below must each pass through, adding two.
        EXPECT_EQ(RI.Calls.size(), Before);
        Shadow.SetViewport(0, 0, 64, 64);
        Shadow.SetCullMode((ECullMode)1);
        EXPECT_EQ(RI.Calls.size(), Before + 2);
        EXPECT_EQ(RI.Stack.size(), 1u);
    }
    EXPECT_TRUE(RI.Stack.empty());
}

TEST_F(ShadowWorld, ShadowNodeDrawsOnlyAttachmentsThatCastShadows)
{
    // The node sits 100 units above the caster with a pitch of -16384, a quarter turn down, so it
    // looks straight at it.
    FShadowSceneNode Node(Viewport, &Target, Actor, PC, FVector(0, 0, 100), FRotator(-16384, 0, 0), 0.f, 10.f);
    AActor* const Hat = Spawn();
    Hat->bActorShadows = 0;
    EXPECT_EQ(Node.FilterAttachment(nullptr), 0);
    EXPECT_EQ(Node.FilterAttachment(Hat), 0);
    Hat->bActorShadows = 1;
    EXPECT_EQ(Node.FilterAttachment(Hat), 1);
    // Without a level-of-detail node on the viewport, the shadow node answers with itself. Once
    // one is set, that node is used instead.
    Viewport->LodSceneNode = nullptr;
    EXPECT_EQ(Node.GetLodSceneNode(), &Node);
    FCameraSceneNode Player(Viewport, &Target, PC, FVector(0, 0, 0), FRotator(0, 0, 0), 90.f);
    Viewport->LodSceneNode = &Player;
    EXPECT_EQ(Node.GetLodSceneNode(), &Player);
    // Player lives on the stack, so the viewport must drop its pointer before the test returns.
    Viewport->LodSceneNode = nullptr;
}

TEST_F(ShadowWorld, ShadowManagerRedrawsAtMostThreeImagesAFrameOldestFirst)
{
    UGameEngine* const Engine = (UGameEngine*)GEngine;
    ASSERT_TRUE(Engine);
    // The table is allocated by hand and hung on the global engine, so the test has to free it and
    // null the pointer at the end.
    Engine->ShadowTextures = (UObject**)appMalloc(6 * sizeof(UObject*), "ShadowTextures table");
    for (INT i = 0; i < 6; i++)
        Engine->ShadowTextures[i] = NewTexture(32);
    Engine->DisplayShadow = 1;
    // Four animated casters in front of the camera, each with its projector.
    std::vector<AShadowProjector*> Projectors;
    for (INT i = 0; i < 4; i++)
    {
        AActor* const Caster = i == 0 ? (AActor*)Actor : (AActor*)Spawn(FVector(0.f, 100.f * i, 0.f));
        Caster->Mesh = Mesh;
        Caster->DrawType = DT_Mesh;
        Projectors.push_back(NewProjector(Caster));
        Level->ShadowProjectorTable.AddItem(Projectors.back());
    }

    // Runs one frame of the shadow manager and counts the textures stamped with that frame's time.
    // Each call needs a new time, or images drawn in an earlier frame would be counted again.
    auto Frame = [&](DOUBLE Time) {
        Level->TimeSeconds = Time;
        // The casters stand at Y 0 to 300, so a camera at Y 150 faces the middle of the row. The
        // farthest is about 522 units away, well inside the shadow range.
        FPlayerSceneNode Scene(Viewport, &Viewport->RenderTarget, PC, FVector(-500.f, 150.f, 0.f), FRotator(0, 0, 0),
                               90.f);
        Engine->UpdateShadows(&Scene, Level, Viewport);
        INT Redrawn = 0;
        for (INT i = 0; i < 6; i++)
            Redrawn += ((UShadowBitmapMaterial*)Engine->ShadowTextures[i])->LastUpdateTime == (FLOAT)Time;
        return Redrawn;
    };

    EXPECT_EQ(Frame(1.0), 4) << "a newly linked texture is drawn at once";
    EXPECT_EQ(Level->NbrShadowUsed, 4);
    for (INT i = 0; i < 4; i++)
        EXPECT_EQ(Projectors[i]->ShadowTexture, Engine->ShadowTextures[i]) << i;
    // After the first frame all four images are equally old. Three are redrawn and stamped 2.0,
    // and the fourth keeps 1.0, which puts it first in line for the next frame.
    EXPECT_EQ(Frame(2.0), 3);
    EXPECT_EQ(Frame(3.0), 3);
    // The one left over in the second frame was the oldest in the third.
    EXPECT_FLOAT_EQ(((UShadowBitmapMaterial*)Engine->ShadowTextures[3])->LastUpdateTime, 3.0f);

    appFree(Engine->ShadowTextures);
    Engine->ShadowTextures = nullptr;
}

TEST_F(ShadowWorld, TheSixNearestReadyProjectorsInTableOrderGetTheTexturesAndKeepThem)
{
    UGameEngine* const Engine = (UGameEngine*)GEngine;
    ASSERT_TRUE(Engine);
    Engine->ShadowTextures = (UObject**)appMalloc(6 * sizeof(UObject*), "ShadowTextures table");
    UShadowBitmapMaterial* Textures[6];
    for (INT i = 0; i < 6; i++)
        Engine->ShadowTextures[i] = Textures[i] = NewTexture(32);
    Engine->DisplayShadow = 1;
    // Caster i stands i * 100 units ahead of the view: 15 exactly at the 1500-unit
    // limit, 16 beyond it; both come first in the table.
    std::map<INT, AShadowProjector*> Projectors;
    // The keys are distances in hundreds of units, not table positions. Putting 16 and 15 first
    // shows that an early place in the table does not help a caster that is too far away, and that
    // exactly 1500 already counts as too far.
    for (INT i : { 16, 15, 1, 2, 3, 4, 5, 6, 7, 8 })
    {
        AActor* const Caster = i == 1 ? (AActor*)Actor : (AActor*)Spawn(FVector(100.f * i, 0.f, 0.f));
        // Needed for caster 1, the fixture's own actor, which set-up placed at the origin.
        Caster->Location = FVector(100.f * i, 0.f, 0.f);
        Caster->Mesh = Mesh;
        Caster->DrawType = DT_Mesh;
        Projectors[i] = NewProjector(Caster);
        Level->ShadowProjectorTable.AddItem(Projectors[i]);
    }
    // Returns the indices of the textures redrawn in this frame, in ascending order. The result
    // tells which images were drawn, not the order of drawing.
    auto Frame = [&](DOUBLE Time) {
        Level->TimeSeconds = Time;
        FPlayerSceneNode Scene(Viewport, &Viewport->RenderTarget, PC, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f);
        Engine->UpdateShadows(&Scene, Level, Viewport);
        std::vector<INT> Redrawn;
        for (INT i = 0; i < 6; i++)
            if (Textures[i]->LastUpdateTime == (FLOAT)Time)
                Redrawn.push_back(i);
        return Redrawn;
    };
    auto Used = [&] {
        // Only the first NbrShadowUsed entries of the array are read as the used set.
        std::vector<AShadowProjector*> List(Level->ShadowProjectorsUsed, Level->ShadowProjectorsUsed + Level->NbrShadowUsed);
        return List;
    };

    EXPECT_EQ(Frame(1.0), (std::vector<INT>{ 0, 1, 2, 3, 4, 5 })) << "a newly linked texture is drawn at once";
    EXPECT_EQ(Used(), (std::vector<AShadowProjector*>{ Projectors[1], Projectors[2], Projectors[3], Projectors[4],
                                                        Projectors[5], Projectors[6] }));
    // Texture indices start at 0 and caster keys at 1, so texture 0 belongs to projector 1 and
    // texture 5 to projector 6.
    for (INT i = 0; i < 6; i++)
        EXPECT_EQ(Textures[i]->ShadowProjector, Projectors[i + 1]) << i;

    // The three oldest images are redrawn next, the lower index first on equal times.
    const FLOAT Times[6] = { 5.f, 5.f, 5.f, 1.f, 2.f, 0.5f };
    for (INT i = 0; i < 6; i++)
        Textures[i]->LastUpdateTime = Times[i];
    // The oldest stamps are 0.5, 1 and 2, at indices 5, 3 and 4. The three images stamped 5 have
    // to wait.
    EXPECT_EQ(Frame(6.0), (std::vector<INT>{ 3, 4, 5 }));

    // A projector that leaves the used set gives its texture to the next one.
    Level->ShadowProjectorTable.RemoveItem(Projectors[2]);
    // With projector 2 gone the used set is 1, 3, 4, 5, 6 and 7. Only texture 1 changes hands,
    // going to the newcomer 7.
    Frame(7.0);
    EXPECT_FALSE(Projectors[2]->ShadowTexture);
    EXPECT_EQ(Textures[1]->ShadowProjector, Projectors[7]);

    // With four images already due, no more is chosen.
    for (INT i = 0; i < 4; i++)
        Textures[i]->Dirty = 1;
    // Four is above the usual three a frame, yet all the dirty images are drawn. The limit holds
    // back only the extra redraws picked by age.
    EXPECT_EQ(Frame(8.0), (std::vector<INT>{ 0, 1, 2, 3 }));

    // Shadows off: every texture is let go.
    Engine->DisplayShadow = 0;
    Frame(9.0);
    for (INT i = 0; i < 6; i++)
        EXPECT_FALSE(Textures[i]->ShadowProjector) << i;

    appFree(Engine->ShadowTextures);
    // The engine outlives this test, so it must not keep a pointer to the freed table.
    Engine->ShadowTextures = nullptr;
}
