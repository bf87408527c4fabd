// Images and rectangle shapes as a recording render sees them.
#include <sstream>

#include "TuffaTestHost.h"

using namespace tuffa;
using namespace tuffa_test;

namespace
{
// One record per BeginQuad. Blending stays -1 until a mode has been applied, and Z keeps the value
// of the last vertex set, so a quad with differing depths would not show here.
struct FQuad
{
    Material* MyMaterial = nullptr;
    int Blending = -1;
    float X[4] = {}, Y[4] = {}, Z = 0, U[4] = {}, V[4] = {};
    ScreenColor Colors[4];
};

// The blending mode is remembered when applied and stamped on the quad at BeginQuad, so a change
// made after that affects later quads alone. Vertex, colour and UV calls write to the newest quad:
// they need a BeginQuad before them and an index from 0 to 3.
struct FRecordingRender : Render
{
    void ApplyMaskMode(MaskMode) override {}
    void ApplyBlendingMode(BlendingMode mode) override { Blending = mode; }
    void ApplyAddressingMode(AddressingMode, AddressingMode) override {}
    void SetTransformMatrix() override {}
    void ResetTransformMatrix() override {}
    void BeginQuad(Material* material) override { Quads.push_back(FQuad()); Quads.back().MyMaterial = material; Quads.back().Blending = Blending; }
    void EndQuad() override {}
    void SetVertex(int i, float x, float y, float z) override { Quads.back().X[i] = x; Quads.back().Y[i] = y; Quads.back().Z = z; }
    void SetColor(int i, const ScreenColor& c) override { Quads.back().Colors[i] = c; }
    void SetUV(int i, float u, float v) override { Quads.back().U[i] = u; Quads.back().V[i] = v; }
    int Blending = -1;
    std::vector<FQuad> Quads;
};

// Transforms are dropped, so recorded coordinates are the ones handed to SetVertex, before any
// matrix. Push and Pop are merely counted.
struct FNullMatrices : MatrixStack
{
    void GetCurrentMatrix(void*& m) override { m = nullptr; }
    void Push() override { ++Depth; }
    void Pop() override { --Depth; }
    void Translate(float, float, float) override {}
    void Scale(float, float, float) override {}
    void Rotate(float, float, float, float) override {}
    int Depth = 0;
};

// World is built before SetUp installs the two singletons and destroyed after TearDown has deleted
// and cleared them, so it must not need either one while it shuts down.
class RenderFixture : public ::testing::Test
{
protected:
    FTuffaWorld World;
    FRecordingRender* MyRender = new FRecordingRender();
    FNullMatrices* Matrices = new FNullMatrices();
    TestFileName PackageFile;

    void SetUp() override
    {
        Render::ms_singleton = MyRender;
        MatrixStack::ms_singleton = Matrices;
        PackageFile.SetIdentifier("ui/menus.tfb");
    }
    void TearDown() override
    {
        // Holds for all tests of the fixture: drawing must pop as many matrices as it pushes.
        EXPECT_EQ(Matrices->Depth, 0);
        delete MyRender;
        delete Matrices;
        Render::ms_singleton = nullptr;
        MatrixStack::ms_singleton = nullptr;
    }
    // The caller owns the material and deletes it. The region is in texels: left, right, top,
    // bottom.
    Material* NewMaterial(const char* file, Rect region)
    {
        Material* m = new Material();
        m->SetTexture(m->LoadTexture(&PackageFile, file));
        m->SetRegion(region);
        return m;
    }
};
} // namespace

TEST_F(RenderFixture, TheDisplayStacksMaterialBeatsTheImagesOwn)
{
    Material* own = NewMaterial("own.tga", Rect(0, 64, 0, 32));
    Material* given = NewMaterial("given.tga", Rect(0, 64, 0, 32));
    Image image;
    image.SetState(new ImageState());
    image.SetMaterial(own);
    DisplayStack::ms_singleton->SetMaterial(given);
    image.Draw();
    ASSERT_EQ(MyRender->Quads.size(), 1u);
    EXPECT_EQ(MyRender->Quads[0].MyMaterial, given);
    // Takes the material off the display stack before it is deleted, so the stack is not left
    // pointing at freed memory.
    DisplayStack::ms_singleton->SetMaterial(nullptr);
    delete own;
    delete given;
}

TEST_F(RenderFixture, ShadowFirstFlipRunsBackwardsFailedTexturesDrawNothing)
{
    Material* material = NewMaterial("skin.tga", Rect(16, 48, 0, 32));     // offset 0.25, tiling 0.5 of 64
    Image image;
    ImageState* state = new ImageState();
    state->m_properties.m_shadowOffsetX = 2;
    state->m_properties.m_shadowColor = ScreenColor::FromValue(0x80000000u);
    state->m_properties.m_flipHorizontal = true;
    state->m_properties.m_offsetX = 7.0f;
    image.SetState(state);
    image.SetMaterial(material);
    image.Draw();
    // The shadow is recorded first, so the image is painted over it.
    ASSERT_EQ(MyRender->Quads.size(), 2u);
    EXPECT_EQ(MyRender->Quads[0].Blending, BLENDING_ONLY_ALPHA);
    EXPECT_EQ(MyRender->Quads[0].Colors[0].GetValue(), 0x80000000u);
    EXPECT_EQ(MyRender->Quads[1].Blending, BLENDING_NORMAL);
    // The region covers U from 16 / 64 = 0.25 to 48 / 64 = 0.75; the horizontal flip swaps the
    // ends, so the first vertex gets 0.75.
    EXPECT_FLOAT_EQ(MyRender->Quads[1].U[0], 0.75f);
    EXPECT_FLOAT_EQ(MyRender->Quads[1].U[1], 0.25f);
    EXPECT_FLOAT_EQ(MyRender->Quads[1].X[2], 20.0f);

    MyRender->Quads.clear();
    // A width of 0 makes the load inside NewMaterial fail. The setting is static, so it goes back
    // to 64 at once; the U values above depend on that width.
    TestTexture::ms_width = 0;
    Material* broken = NewMaterial("broken.tga", Rect(0, 8, 0, 8));
    TestTexture::ms_width = 64;
    image.SetMaterial(broken);
    image.Draw();
    EXPECT_TRUE(MyRender->Quads.empty());
    delete broken;
    delete material;
}

TEST_F(RenderFixture, RectangleShapes)
{
    RectShape shape;
    RectShapeState* state = new RectShapeState();
    state->SetRect(Rect(0, 40, 0, 30));
    state->m_properties.m_outlineWeight = 2;
    shape.SetState(state);
    shape.Draw();
    ASSERT_EQ(MyRender->Quads.size(), 4u);     // a new shape: outline only
    // The second quad is the right edge: 40 less the outline weight of 2 puts its left side at 38.
    EXPECT_FLOAT_EQ(MyRender->Quads[1].X[0], 38.0f);
    for (const FQuad& q : MyRender->Quads)
        EXPECT_EQ(q.MyMaterial, nullptr);

    MyRender->Quads.clear();
    shape.m_properties.m_isFilled = 1;
    // The mask is set before it is used, and the shape is drawn in the second mode, which gives
    // its quads the depth m_useMaskZ.
    DisplayStack::ms_singleton->SetMaskMode(SETMASK);
    DisplayStack::ms_singleton->SetMaskMode(USEMASK);
    shape.Draw();
    // Filling adds one quad ahead of the four outline quads, so the fill is now at index 0.
    ASSERT_EQ(MyRender->Quads.size(), 5u);
    EXPECT_FLOAT_EQ(MyRender->Quads[0].X[0], 2.0f);     // the fill is inset by the outline
    EXPECT_FLOAT_EQ(MyRender->Quads[0].Z, DisplayStack::ms_singleton->m_useMaskZ);
}
