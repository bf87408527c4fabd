// What the render device draws, as pictures: texels tiled by the engine
// read back by the GPU stand-in, and a textured quad drawn through the
// render interface that shows its texels on the copied frame.
#include "ContentGen.h"
#include "GCNRenderFixture.h"
#include "GCNTestStreams.h"
#include "GCTex.h"
#include "Model.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
    bool Same(GXColor A, GXColor B) { return A.r == B.r && A.g == B.g && A.b == B.b && A.a == B.a; }

    std::string Text(GXColor C)
    {
        return "(" + std::to_string(C.r) + ", " + std::to_string(C.g) + ", " + std::to_string(C.b) + ", " +
               std::to_string(C.a) + ")";
    }

    GXTexObj TextureOf(void* Data, INT Width, INT Height, uint32_t Format)
    {
        GXTexObj Obj;
        GXInitTexObj(&Obj, Data, (uint16_t)Width, (uint16_t)Height, Format, GX_CLAMP, GX_CLAMP, GX_FALSE);
        return Obj;
    }

    // The engine tiles linear images; the GPU stand-in reads every texel back where it was.
    TEST(GCNPicture, TheEnginesTilingReadsBackTexelForTexel)
    {
        const INT W = 10, H = 6;
        std::vector<BYTE> Grey(W * H), Rgba(W * H * 4);
        for (INT i = 0; i < W * H; i++)
        {
            Grey[i] = (BYTE)(i * 3 + 1);
            const BYTE Texel[4] = { (BYTE)i, (BYTE)(2 * i), (BYTE)(255 - i), (BYTE)(100 + i) };
            memcpy(&Rgba[i * 4], Texel, 4);
        }
        std::vector<BYTE> Tiled8(GCTex::ComputeNeededSizeForDolphinFormat(8, W, H, 1));
        std::vector<BYTE> Tiled32(GCTex::ComputeNeededSizeForDolphinFormat(32, W, H, 1));
        ASSERT_EQ(GCTex::ConvertImageToDolphinFormat2(Tiled8.data(), 8, Grey.data(), (INT)Grey.size(), W, H), 1);
        ASSERT_EQ(GCTex::ConvertImageToDolphinFormat2(Tiled32.data(), 32, Rgba.data(), (INT)Rgba.size(), W, H), 1);
        EXPECT_EQ(Tiled8.size(), GXGetTexBufferSize(W, H, GX_TF_I8, GX_FALSE, 0));
        EXPECT_EQ(Tiled32.size(), GXGetTexBufferSize(W, H, GX_TF_RGBA8, GX_FALSE, 0));
        const GXTexObj I8 = TextureOf(Tiled8.data(), W, H, GX_TF_I8);
        const GXTexObj RGBA8 = TextureOf(Tiled32.data(), W, H, GX_TF_RGBA8);
        for (INT Y = 0; Y < H; Y++)
            for (INT X = 0; X < W; X++)
            {
                const INT i = Y * W + X;
                EXPECT_EQ(GXTestDecodeTexel(&I8, 0, X, Y).r, Grey[i]) << X << ", " << Y;
                const GXColor C = GXTestDecodeTexel(&RGBA8, 0, X, Y);
                EXPECT_TRUE(Same(C, GXColor{ Rgba[i * 4], Rgba[i * 4 + 1], Rgba[i * 4 + 2], Rgba[i * 4 + 3] }))
                    << X << ", " << Y << ": " << Text(C);
            }

        // A compressed block of red and blue, leftmost texel in the low bits of each row.
        std::vector<BYTE> Dxt = { 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x00, 0xFF };
        std::vector<BYTE> Cmpr(GCTex::ComputeNeededSizeForDolphinFormat(0, 1, 1, 1));
        ASSERT_EQ(GCTex::ConvertImageToDolphinFormat2(Cmpr.data(), 0, Dxt.data(), (INT)Dxt.size(), 1, 1), 1);
        const GXTexObj Block = TextureOf(Cmpr.data(), 4, 4, GX_TF_CMPR);
        const GXColor Red{ 255, 0, 0, 255 }, Blue{ 0, 0, 255, 255 };
        const GXColor Row0[4] = { Red, Blue, { 170, 0, 85, 255 }, { 85, 0, 170, 255 } };
        for (INT X = 0; X < 4; X++)
            EXPECT_TRUE(Same(GXTestDecodeTexel(&Block, 0, X, 0), Row0[X])) << X;
        EXPECT_TRUE(Same(GXTestDecodeTexel(&Block, 0, 0, 1), GXColor{ 85, 0, 170, 255 }));   // row 1 reversed
        EXPECT_TRUE(Same(GXTestDecodeTexel(&Block, 0, 0, 2), Red));
        EXPECT_TRUE(Same(GXTestDecodeTexel(&Block, 0, 0, 3), GXColor{ 85, 0, 170, 255 }));

        // Light maps: red, green and blue kept.
        std::vector<BYTE> Linear(128 * 128 * 4), Light(GCTex::ComputeNeededSizeForDolphinFormat(32, 128, 128, 1));
        for (size_t i = 0; i < Linear.size(); i++)
            Linear[i] = (BYTE)(i * 7);
        ConvertLightMap32ToGC(Light.data(), Linear.data());
        const GXTexObj Map = TextureOf(Light.data(), 128, 128, GX_TF_RGBA8);
        for (INT i : { 0, 5, 129, 128 * 77 + 93, 128 * 128 - 1 })
        {
            const GXColor C = GXTestDecodeTexel(&Map, 0, i % 128, i / 128);
            EXPECT_TRUE(C.r == Linear[i * 4] && C.g == Linear[i * 4 + 1] && C.b == Linear[i * 4 + 2]) << i << Text(C);
        }
    }

    class RenderPictureTest : public GCNRenderTest
    {
    protected:
        void SetUp() override
        {
            GCNRenderTest::SetUp();
            GiveBuffers();
            RI.Init();
            GXTestReset();
        }
        FGCNRenderInterface RI;
    };

    // What an unlit material does for one texture: map 0 through coordinate 0, as it is.
    void ReplaceWithMapZero()
    {
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    }

    TEST_F(RenderPictureTest, ATexturedQuadShowsItsTexelsOnTheFrameAndNearerHidesFarther)
    {
        // Left half red, right half blue; and one all green.
        std::vector<BYTE> Split, Plain;
        for (INT i = 0; i < 16; i++)
        {
            const bool bLeft = i % 4 < 2;
            Split.insert(Split.end(), { (BYTE)(bLeft ? 255 : 0), 0, (BYTE)(bLeft ? 0 : 255), 255 });
            Plain.insert(Plain.end(), { 0, 255, 0, 255 });
        }
        FTestTexture Picture, Green;
        Tiled(Picture, Split);
        Tiled(Green, Plain);
        UGCNViewport* const Viewport = FRenderViewports::Get().Viewports[0];
        RI.Lock(Viewport, nullptr, nullptr);
        RI.SetTransform(TT_LocalToWorld, FMatrix::Identity);
        RI.SetTransform(TT_WorldToCamera, FMatrix::Identity);
        FMatrix Screen = FMatrix::Identity;
        Screen.M[0][0] = 1.f;               // the viewport's own pixels
        RI.SetTransform(TT_CameraToScreen, Screen);

        FQuadStream Near, Far;
        Near.AddQuad(40, 40, 120, 120, 100.f);
        Far.AddQuad(80, 80, 200, 200, 5000.f);
        FVertexStream* Streams[1];
        ReplaceWithMapZero();
        RI.SetTexture(0, &Picture);
        Streams[0] = &Near;
        RI.SetVertexStreams(VS_FixedFunction, Streams, 1);
        RI.DrawQuads(0, 1);
        RI.SetTexture(0, &Green);           // drawn after, but farther
        Streams[0] = &Far;
        RI.SetVertexStreams(VS_FixedFunction, Streams, 1);
        RI.DrawQuads(0, 1);

        RI.Lock(Viewport, nullptr, nullptr);        // the next frame's lock shows this one
        const GXTestBuffer Frame = GXTestLastDisplayCopy();
        ASSERT_GE(Frame.Width, 320);
        ASSERT_GE(Frame.Height, 240);
        const GXColor Red{ 255, 0, 0, 255 }, Blue{ 0, 0, 255, 255 }, Lime{ 0, 255, 0, 255 };
        EXPECT_TRUE(Same(Frame.At(50, 60), Red)) << Text(Frame.At(50, 60));
        EXPECT_TRUE(Same(Frame.At(110, 60), Blue)) << Text(Frame.At(110, 60));
        EXPECT_TRUE(Same(Frame.At(110, 110), Blue)) << Text(Frame.At(110, 110));  // the nearer quad
        EXPECT_TRUE(Same(Frame.At(150, 150), Lime)) << Text(Frame.At(150, 150));
        EXPECT_TRUE(Same(Frame.At(20, 20), GXColor{ 0, 0, 0, 255 })) << Text(Frame.At(20, 20));
    }

    // Two solid 4 x 4 textures, or a texture and a constant, combined by
    // operation 4 and drawn over a quad through the render interface.
    class CombinerPictureTest : public GCNMaterialTest
    {
    protected:
        std::vector<BYTE> Solid(BYTE R, BYTE G, BYTE B)
        {
            std::vector<BYTE> Linear;
            for (INT i = 0; i < 16; i++)
                Linear.insert(Linear.end(), { R, G, B, 255 });
            return Linear;
        }
        UProxyBitmapMaterial* Bitmap(FTestTexture& Texture)
        {
            UProxyBitmapMaterial* const B = New<UProxyBitmapMaterial>();
            B->TextureInterface = &Texture;
            B->USize = B->VSize = 4;
            return B;
        }
        // The frame's pixel in the middle of a quad drawn with the combiner's stages.
        GXColor Drawn(UCombiner* Combiner)
        {
            return Drawn([&] { return RI.HandleCombinedMaterial(Combiner, FModifierInfo(), 0, 0); }).At(80, 80);
        }
        // The frame of a quad over (40, 40)-(120, 120) drawn with the stages Translate makes.
        template<class F> GXTestBuffer Drawn(F&& Translate)
        {
            UGCNViewport* const Viewport = FRenderViewports::Get().Viewports[0];
            RI.Lock(Viewport, nullptr, nullptr);
            RI.SetTransform(TT_LocalToWorld, FMatrix::Identity);
            RI.SetTransform(TT_WorldToCamera, FMatrix::Identity);
            RI.SetTransform(TT_CameraToScreen, FMatrix::Identity);
            RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
            EXPECT_EQ(Translate(), 1);
            GXSetNumTevStages((uint8_t)RI.currentTEVStage);
            GXSetNumTexGens((uint8_t)RI.currentTexStage);
            FQuadStream Quad;
            Quad.AddQuad(40, 40, 120, 120, 100.f);
            FVertexStream* Streams[1] = { &Quad };
            RI.SetVertexStreams(VS_FixedFunction, Streams, 1);
            RI.DrawQuads(0, 1);
            RI.Lock(Viewport, nullptr, nullptr);        // the next frame's lock shows this one
            return GXTestLastDisplayCopy();
        }
    };

    // A draw without a material takes the material class's default; where
    // that is missing or no bitmap the quad shows its own colour, the log
    // names what was found once, and nothing is fatal.
    TEST_F(CombinerPictureTest, AMissingDefaultMaterialDrawsTheQuadInItsColourAndSaysSo)
    {
        FErrorTrap Trap;
        FWarnCapture Warnings;
        UMaterial* const Defaults = (UMaterial*)UMaterial::StaticClass()->GetDefaultObject();
        UMaterial* const Saved = Defaults->DefaultMaterial;
        UShader* const NoBitmap = New<UShader>();
        UGCNViewport* const Viewport = FRenderViewports::Get().Viewports[0];
        const auto Draw = [&] {
            RI.Lock(Viewport, nullptr, nullptr);
            RI.SetTransform(TT_LocalToWorld, FMatrix::Identity);
            RI.SetTransform(TT_WorldToCamera, FMatrix::Identity);
            RI.SetTransform(TT_CameraToScreen, FMatrix::Identity);
            // Lit by its vertex colours, as the canvas draws its tiles.
            RI.EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0, 0, 0), 0));
            RI.SetMaterial(nullptr, nullptr, nullptr, nullptr);
            FQuadStream Quad;
            Quad.AddQuad(40, 40, 120, 120, 100.f);
            for (FPictureVertex& Vertex : Quad.Vertices)
                Vertex.Color = FColor(40, 200, 90, 255);
            FVertexStream* Streams[1] = { &Quad };
            RI.SetVertexStreams(VS_FixedFunction, Streams, 1);
            RI.DrawQuads(0, 1);
            RI.Lock(Viewport, nullptr, nullptr);
            return GXTestLastDisplayCopy().At(80, 80);
        };
        for (UMaterial* Missing : { (UMaterial*)NoBitmap, (UMaterial*)nullptr })
        {
            Defaults->DefaultMaterial = Missing;
            Warnings.Clear();
            for (INT Time = 0; Time < 2; Time++)
            {
                const GXColor Pixel = Draw();
                EXPECT_TRUE(Same(Pixel, GXColor{ 40, 200, 90, 255 })) << Text(Pixel);
            }
            EXPECT_EQ(Warnings.Num(), 1u) << Warnings.Joined();
            const std::string Named = Missing ? std::string("Cast of ") + Missing->GetFullName() : "Cast of NULL";
            EXPECT_TRUE(Warnings.Contains((Named + " to BitmapMaterial failed").c_str())) << Warnings.Joined();
        }
        Defaults->DefaultMaterial = Saved;
    }

    // Operation 4 shows Material2 - Material1 whichever of them the stages take first.
    TEST_F(CombinerPictureTest, OperationFourShowsTheSecondMaterialLessTheFirst)
    {
        FTestTexture Light, Dark;
        Tiled(Light, Solid(200, 180, 160));
        Tiled(Dark, Solid(50, 60, 70));
        UConstantColor* const Constant = New<UConstantColor>();
        Constant->Color = FColor(200, 180, 160, 255);
        for (UMaterial* Second : { (UMaterial*)Bitmap(Light), (UMaterial*)Constant })
        {
            UCombiner* const Combiner = New<UCombiner>();
            Combiner->Material1 = Bitmap(Dark);
            Combiner->Material2 = Second;
            Combiner->CombineOperation = 4;
            // Within the frame buffer's six bits a channel and the combiner's rounding.
            const GXColor C = Drawn(Combiner);
            EXPECT_NEAR(C.r, 150, 3) << Second->GetClass()->GetName() << " " << Text(C);
            EXPECT_NEAR(C.g, 120, 3) << Second->GetClass()->GetName() << " " << Text(C);
            EXPECT_NEAR(C.b, 90, 3) << Second->GetClass()->GetName() << " " << Text(C);
        }
    }

    // The start map's surface, drawn through the device as the room shows it,
    // becomes a picture file when frames are asked for: the checker's two
    // colours, brightened by the detail's white stripes (a detail doubles
    // what is under it) and kept by its grey ones.
    TEST_F(CombinerPictureTest, TheStartMapsSurfaceDrawsIntoAFrameFileAndPansOnTheLevelClock)
    {
        namespace fs = std::filesystem;
        const fs::path Folder = fs::temp_directory_path() / ("roomframes_" + std::to_string(getpid()));
        fs::remove_all(Folder);
        UMaterial* const Room = MakeRoomMaterial(UObject::GetTransientPackage());
        ASSERT_NE(Room, nullptr);
        // The viewport's player and its level clock.
        UGCNViewport* const Viewport = FRenderViewports::Get().Viewports[0];
        ALevelInfo* const Info = New<ALevelInfo>();
        APlayerController* const Player = New<APlayerController>();
        Player->Level = Info;
        Viewport->Actor = Player;
        const auto Draw = [&](FLOAT Seconds) {
            Info->TimeSeconds = Seconds;
            return Drawn([&] {
                FModifierInfo Info;
                UShader* const Shader = CheckMaterial<UShader, MTF_Shader>(&RI, Room, &Info);
                return Shader ? RI.SetShaderMaterial(Shader, Info) : 0;
            });
        };
        setenv("ASHGROVE_FRAMES", Folder.c_str(), 1);
        const GXTestBuffer Frame = Draw(0.f);
        const GXTestBuffer Later = Draw(1.f);
        unsetenv("ASHGROVE_FRAMES");
        Viewport->Actor = nullptr;
        INT Files = 0;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
            Files += Entry.path().extension() == ".png";
        EXPECT_GE(Files, 2);
        fs::remove_all(Folder);

        // A second later the checker has moved a quarter of the texture, one
        // of its cells (20 pixels of the quad), along X: every pixel shows
        // what the pixel a cell over showed, and the stripes stay in step.
        INT Moved = 0, Shifted = 0, Sampled = 0;
        for (INT Y = 44; Y < 116; Y += 3)
            for (INT X = 64; X < 96; X += 3, Sampled++)
            {
                Moved += !Same(Later.At(X, Y), Frame.At(X, Y));
                Shifted += Same(Later.At(X, Y), Frame.At(X + 20, Y));
            }
        EXPECT_EQ(Moved, Sampled);
        EXPECT_EQ(Shifted, Sampled);

        // The checker's colours show, plain and doubled (pixels between texels blend them).
        const INT Expected[4][3] = { { 200, 120, 40 }, { 255, 240, 80 }, { 40, 80, 160 }, { 80, 160, 255 } };
        INT Seen[4] = {};
        for (INT Y = 44; Y < 116; Y += 3)
            for (INT X = 44; X < 116; X += 3)
            {
                const GXColor C = Frame.At(X, Y);
                for (INT k = 0; k < 4; k++)
                    if (std::abs(C.r - Expected[k][0]) <= 10 && std::abs(C.g - Expected[k][1]) <= 10
                        && std::abs(C.b - Expected[k][2]) <= 10)
                        Seen[k]++;
            }
        for (INT k = 0; k < 4; k++)
            EXPECT_GT(Seen[k], 0) << "colour " << k;
    }
}
