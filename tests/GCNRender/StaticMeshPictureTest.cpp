// The generated start map's static mesh drawn by the GPU device twice,
// into picture files: once set up and drawn directly, once replayed from
// the display lists its sections and material record; the two pictures
// show the same crate.
#include "ContentPictureFixture.h"
#include "StaticMeshRender.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class StaticMeshPictureTest : public GCNContentPictureTest
{
protected:
    StaticMeshPictureTest() : GCNContentPictureTest("ASHGROVE_MESH_PICTURE_ROOT", "ashgrove-mesh-picture-") {}
};

TEST_F(StaticMeshPictureTest, TheStartMapsMeshDrawsTheSameFromItsListsAsDirectly)
{
    Generate();
    RunInFreshProcess([&] {
        FConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
        UPackage* Map = nullptr;
        ULevel* Level = nullptr;
        ASSERT_NO_FATAL_FAILURE(LoadStartLevel(Memory, Map, Level));
        AActor* Crate = nullptr;
        for (INT i = 0; i < Level->Actors.Num() && !Crate; i++)
            if (AActor* const A = Level->Actors(i))
                if (A->IsA(AStaticMeshActor::StaticClass()) && A->StaticMesh)
                    Crate = A;
        ASSERT_NE(Crate, nullptr);
        UStaticMesh* const Mesh = Crate->StaticMesh;
        ASSERT_GT(Mesh->Sections.Num(), 0);

        // The render device hands out this test's interface.
        FGCNRenderInterface RI;
        RI.Init();
        GiveBuffers();
        GCNRenderInterface = &RI;
        UGameEngine* const Engine = ConstructObject<UGameEngine>(UGameEngine::StaticClass());
        Engine->GRenDev = ConstructObject<UGCNRenderDevice>(UGCNRenderDevice::StaticClass());
        GEngine = Engine;
        GCNInstallDisplayListHooks();

        UGCNViewport* Viewport = nullptr;
        APlayerController* Player = nullptr;
        ASSERT_NO_FATAL_FAILURE(SeatPlayer(Map, Level, Viewport, Player));
        Viewport->BF_IsLit = 1;
        // White baked colours: both draws light the crate the same way.
        UStaticMeshInstance* const Instance =
            ConstructObject<UStaticMeshInstance>(UStaticMeshInstance::StaticClass(), Map);
        Instance->LightingStream.Data.Add(Mesh->VertexStream.Vertices.Num());
        for (FLightingVertex& V : Instance->LightingStream.Data)
            V.Color = FColor(255, 255, 255, 255);
        Crate->StaticMeshInstance = Instance;
        // A camera 300 units off the crate's side, looking at it.
        const FVector Eye = Crate->Location + FVector(-300.f, 0.f, 40.f);
        FCameraSceneNode View(Viewport, &Viewport->RenderTarget, Player, Eye, FRotator(0, 0, 0), 90.f);
        View.DrawFlags = MDF_Opaque;
        FDynamicActor* const Record = Crate->GetActorRenderData();
        ASSERT_NE(Record, nullptr);

        const fs::path Folder = Root / "frames";
        fs::create_directories(Folder);
        setenv("ASHGROVE_FRAMES", Folder.c_str(), 1);
        const auto Frame = [&](auto&& Draw) {
            RI.Lock(Viewport, nullptr, nullptr);
            RI.Clear(1, FColor(0, 0, 0, 0), 1, 1.f, 0, 0);
            RI.SetTransform(TT_WorldToCamera, View.WorldToCamera);
            RI.SetTransform(TT_CameraToScreen, View.GCNCameraToScreen);
            Draw();
            const GXTestBuffer Drawn = GXTestReadEfb();
            RI.Lock(Viewport, nullptr, nullptr);        // the next frame's lock shows this one
            return Drawn;
        };

        // Directly: the mesh's streams and indices, its material set now.
        FStaticMeshPositionStream Positions(Mesh);
        const GXTestBuffer Direct = Frame([&] {
            FVertexStream* Streams[3] = { &Positions, &Instance->LightingStream, &Mesh->UVStreams(0) };
            RI.EnableLighting(1, 1, 1, nullptr, 0, Record->BoundingSphere);
            RI.SetAmbientLight(Record->AmbientColor);
            RI.UnSetAllLight();
            RI.SetTransform(TT_LocalToWorld, Record->LocalToWorld);
            RI.SetVertexStreams(VS_FixedFunction, Streams, 3);
            RI.SetIndexBuffer(&Mesh->IndexBuffer, 0);
            for (INT s = 0; s < Mesh->Sections.Num(); s++)
            {
                const FStaticMeshSection& Section = Mesh->Sections(s);
                RI.SetMaterial(Mesh->Materials(s).Material, nullptr, nullptr, nullptr);
                RI.DrawPrimitive(Section.IsStrip ? PT_TriangleStrip : PT_TriangleList, Section.FirstIndex,
                                 Section.NumPrimitives, Section.MinVertexIndex, Section.MaxVertexIndex);
            }
        });
        // From the lists the mesh records when first drawn.
        const GXTestBuffer Listed = Frame([&] { RenderStaticMesh_GCNDL(Record, &View, nullptr, nullptr, &RI); });
        unsetenv("ASHGROVE_FRAMES");
        EXPECT_EQ(Mesh->DisplayListComputed, 1u);
        EXPECT_NE(Mesh->Sections(0).gcnDispList, nullptr);
        EXPECT_NE(Mesh->Materials(0).Material->gcnDispList, 0);

        INT Files = 0;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
            Files += Entry.path().extension() == ".png";
        EXPECT_GE(Files, 2);

        // The crate covers the view's middle from its lists; where the direct
        // draw covers a pixel too, both show the same depth and colour.
        ASSERT_EQ(Direct.Depth.size(), Listed.Depth.size());
        const uint32_t Cleared = Listed.DepthAt(2, 2);
        INT Covered = 0, Both = 0, Differing = 0;
        for (uint32_t Y = 0; Y < Listed.Height; Y += 4)
            for (uint32_t X = 0; X < 320; X += 4)
            {
                const UBOOL bListed = Listed.DepthAt(X, Y) != Cleared, bDirect = Direct.DepthAt(X, Y) != Cleared;
                Covered += bListed;
                if (!bListed || !bDirect)
                    continue;
                Both++;
                const GXColor A = Direct.At(X, Y), B = Listed.At(X, Y);
                Differing += Direct.DepthAt(X, Y) != Listed.DepthAt(X, Y) || A.r != B.r || A.g != B.g || A.b != B.b;
            }
        EXPECT_GT(Covered, 50);
        EXPECT_GT(Both, 0);
        EXPECT_EQ(Differing, 0);

        DestroyStaticMeshDisplayLists(Mesh);
        Viewport->Actor = nullptr;
        GEngine = nullptr;
        GCNRenderInterface = nullptr;
    });
}
}
