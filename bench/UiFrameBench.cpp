// One frame of the UI: ticking and drawing a page of N keyframed images and
// rectangle shapes through host interfaces that do nothing.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "FontWriter.h"
#include "TuffaFakeHost.h"

using namespace tuffa;
using namespace tuffa_test;

namespace
{
struct FNullRender : Render
{
    void ApplyMaskMode(MaskMode) override {}
    void ApplyBlendingMode(BlendingMode) override {}
    void ApplyAddressingMode(AddressingMode, AddressingMode) override {}
    void SetTransformMatrix() override {}
    void ResetTransformMatrix() override {}
    void BeginQuad(Material*) override {}
    void EndQuad() override {}
    void SetVertex(int, float x, float, float) override { benchmark::DoNotOptimize(x); }
    void SetColor(int, const ScreenColor&) override {}
    void SetUV(int, float u, float) override { benchmark::DoNotOptimize(u); }
};

struct FNullMatrices : MatrixStack
{
    void GetCurrentMatrix(void*& m) override { m = nullptr; }
    void Push() override {}
    void Pop() override {}
    void Translate(float, float, float) override {}
    void Scale(float, float, float) override {}
    void Rotate(float, float, float, float) override {}
};

// Two keyframes 40 frames apart, blended by a curve: every tick interpolates.
template <class StateT>
void AddKeyframes(Element* element, int16_t left)
{
    for (int i = 0; i < 2; ++i)
    {
        StateT* state = new StateT();
        state->SetRect(Rect(int16_t(left + i * 50), int16_t(left + 40 + i * 50), 10, 50));
        state->m_interpolationFlags = 0xFF;
        state->SetAngle(float(i * 30));
        Keyframe* keyframe = new Keyframe(state);
        keyframe->SetFrame(i * 40);
        keyframe->SetInterpolationKind(i ? 2 : 0);
        element->InsertKeyframe(keyframe);
    }
}

void BM_TickAndDrawPage(benchmark::State& state)
{
    StartConsoleMemory();
    FTuffaWorld world;
    Render::ms_singleton = new FNullRender();
    MatrixStack::ms_singleton = new FNullMatrices();
    TestFileName file;
    file.SetIdentifier("ui/bench.tfb");
    Material material;
    material.SetTexture(material.LoadTexture(&file, "skin.tga"));
    material.SetRegion(Rect(0, 32, 0, 32));

    Page page;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        Element* element = new Element();
        if (i % 2 == 0)
        {
            Image* image = new Image();
            image->SetState(new ImageState());
            image->SetMaterial(&material);
            element->SetWidget(image);
            AddKeyframes<ImageState>(element, int16_t(i % 500));
        }
        else
        {
            RectShape* shape = new RectShape();
            shape->SetState(new RectShapeState());
            shape->m_properties.m_isFilled = 1;
            element->SetWidget(shape);
            AddKeyframes<RectShapeState>(element, int16_t(i % 500));
        }
        page.AppendElement(element);
    }
    PageStack& stack = Engine::ms_singleton->GetPageStack();
    stack.Push(&page, true, 0);
    for (auto _ : state)
    {
        stack.Tick(16);
        if (page.GetTime() > 3000)
            page.SetTime(0, false, false);
        stack.Draw();
    }
    state.counters["elements"] = double(count);
    stack.RemovePage(nullptr);
    delete Render::ms_singleton;
    delete MatrixStack::ms_singleton;
    Render::ms_singleton = nullptr;
    MatrixStack::ms_singleton = nullptr;
}
BENCHMARK(BM_TickAndDrawPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

struct FPixmapFactory : FontFactory
{
    Font* MakeFont(const FontType& type) override { return type == FontType::PIXMAP ? new PixmapFont() : nullptr; }
};

// The same frame with N wrapped, centred texts of two lines each.
void BM_TickAndDrawTexts(benchmark::State& state)
{
    StartConsoleMemory();
    FTuffaWorld world;
    Render::ms_singleton = new FNullRender();
    MatrixStack::ms_singleton = new FNullMatrices();
    FontServer::CreateSingleton(new FPixmapFactory());
    TestFileReader::ms_files["fonts/bench.tft"] = tuffa_writer::WriteFont(tuffa_writer::SampleFont(), true);
    RefPtr<Font> font = FontServer::S()->RequestFont("Title", "fonts/bench.tft", FontType(FontType::PIXMAP), nullptr);
    FontFamily family;
    family.SetFont(font.Get());

    Page page;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        Element* element = new Element();
        Text* text = new Text();
        TextState* textState = new TextState();
        textState->SetRect(Rect(int16_t(i % 400), int16_t(i % 400 + 120), 10, 60));
        textState->m_properties.m_height = 12.0f;
        textState->m_properties.m_leading = 14;
        text->SetState(textState);
        text->m_fontFamily = &family;
        text->m_wrapping = 1;
        text->m_alignmentX = TextInfo::E_CENTER;
        text->SetString(u"THE QUICK BROWN FOX JUMPS");
        element->SetWidget(text);
        element->MarkKeyframesOptimization();
        page.AppendElement(element);
    }
    PageStack& stack = Engine::ms_singleton->GetPageStack();
    stack.Push(&page, true, 0);
    for (auto _ : state)
    {
        stack.Tick(16);
        stack.Draw();
    }
    state.counters["texts"] = double(count);
    stack.RemovePage(nullptr);
    font = nullptr;
    FontServer::DeleteSingleton();
    delete Render::ms_singleton;
    delete MatrixStack::ms_singleton;
    Render::ms_singleton = nullptr;
    MatrixStack::ms_singleton = nullptr;
}
BENCHMARK(BM_TickAndDrawTexts)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
