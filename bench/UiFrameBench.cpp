// One frame of the UI.
// The content generator's pages as the program shows them: the menu sets
// of the front end, the level, the tutorial level and the split-screen
// match loaded by the program's user interface from the generated packages
// (held in memory, their textures written by the generator), a page or a
// stack of pages put up as the program puts them up, and frame after
// frame the UI's tick, then each viewport's lock and draw through the GPU
// render device into the GPU stand-in (no frame file is written). The
// entry animations have played out first (two seconds), so the figure is a
// page's standing cost. Each case reports the CPU time a frame of the UI's
// own work, its tick and draws down to the GPU's commands ("UIms"), and
// its share of the console's 16.7 ms frame in percent ("budget%"); the
// process's whole CPU time a frame ("hostCPUms"), which adds the stand-in filling
// the draws in software on its threads, work the console's GPU does; and
// the GPU draws a frame ("draws").
// And, for the UI engine alone, ticking and drawing a page of N keyframed
// images and rectangle shapes, or of N wrapped texts, through host
// interfaces that do nothing: how its cost grows with a page's elements.
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "LevelBenchSupport.h"
#include "FontWriter.h"
#include "TuffaFakeHost.h"

#include "ContentGen.h"
#include "GCNRender.h"
#include "GCNViewport.h"
#include "MemoryFileManager.h"
#include "TuffaIntegration.h"
#include "gx/gx_test.h"
#include "vi/vi_test.h"

namespace synthetic
{
using namespace tuffa;
using namespace tuffa_test;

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
} // namespace synthetic

namespace generated
{
const double FrameBudgetMs = 1000.0 / 60.0;
const FLOAT FrameMs = 1000.f / 60.f;
// Frames played before the measure: the pages' entry animations are over.
const INT WarmUpFrames = 120;

// CPU time of the whole process (the stand-in's worker threads too) in seconds.
double ProcessSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return (double)Now.tv_sec + (double)Now.tv_nsec * 1e-9;
}

// The generated UI files in memory, the console's client with four
// viewports and the GPU render device, made once for the program.
struct FGeneratedUi
{
    FMemoryFileManager Files;
    UGCNClient* Client = nullptr;
    UGCNViewport* Viewports[4] = {};
    std::vector<BYTE> Vertex, Copy;
    FGCNRenderInterface RI;

    static FGeneratedUi& Get()
    {
        static FGeneratedUi* const World = new FGeneratedUi();
        return *World;
    }

    FGeneratedUi()
    {
        StartLevelWorld();
        GFileManager = &Files;
        GConfig = FConfigCacheIni::Factory();
        GPackageSearchPaths.Empty();
        GPackageSearchPaths.AddItem(FString("../Textures/*.qtx"));
        GPackageSearchPaths.AddItem(FString("../System/*.u"));
        Files.Files["Tuffa.ini"] = TuffaIniText();
        for (const auto& [Path, Bytes] : MenuPackageFiles())
            Files.Files[Path] = Bytes;
        // The menus' texture packages import the engine's classes from their packages.
        UObject::SavePackage(FindObject<UPackage>(nullptr, "Core"), nullptr, 0, "../System/Core.u", GNull, nullptr);
        UObject::SavePackage(FindObject<UPackage>(nullptr, "Engine"), nullptr, 0, "../System/Engine.u", GNull, nullptr);
        std::vector<FContentFile> Written;
        if (!WriteMenuTextures(Written))
            GError->Logf("UiFrameBench: the menus' textures were not written");

        // Retraces do not wait: the frame's cost is the work, not the display's pace.
        GXTestReset();
        VITestSetRetracePeriod(0);
        VITestTakeRetraces();
        Vertex.assign(VERTEX_SPACE_SIZE + 32, 0);
        Copy.assign(DLCOPY_SPACE + 32, 0);
        vertexSpace = Align(Vertex.data(), 32);
        DLCopySpace = Align(Copy.data(), 32);
        currentIndex = currentIndexDLCopy = 0;
        retPosForDL = nullptr;
        RI.Init();

        Client = ConstructObject<UGCNClient>(UGCNClient::StaticClass());
        for (INT i = 0; i < 4; i++)
        {
            Viewports[i] = ConstructObject<UGCNViewport>(UGCNViewport::StaticClass(), Client);
            Viewports[i]->ViewportIndex = i;
            Viewports[i]->FOVRatioXY = 1.f;
            Viewports[i]->RI = &RI;
        }
        RI.LockedViewport = Viewports[0];
    }

    // The screen split between Count viewports as the split-screen match
    // splits it: whole, side by side, or in quarters.
    void Split(INT Count)
    {
        for (INT i = 0; i < 4; i++)
        {
            UGCNViewport* const V = Viewports[i];
            V->SizeX = Count == 1 ? 640 : 320;
            V->SizeY = Count == 4 ? 240 : 480;
            V->OffX = Count == 1 ? 0 : 320 * (i % 2);
            V->OffY = Count == 4 ? 240 * (i / 2) : 0;
            V->RenderTarget = FViewportRenderTarget(V);
        }
    }
};

UTuffaUISubsystem* NewUI()
{
    return (UTuffaUISubsystem*)UObject::StaticConstructObject(UTuffaUISubsystem::StaticClass(),
                                                              UObject::GetTransientPackage(), NAME_None, 0, nullptr,
                                                              GError);
}

// Puts Name up on viewport Index's stack as a button puts a page up: its
// default element selected, its animation played from the start.
bool Show(EngineOmbrix& Host, const char* Name, INT Index, bool bTopLevel)
{
    tuffa::Page* const Page = Host.FindPage(Name);
    if (!Page || !Host.PushPage(Page, Index, bTopLevel, 0))
        return false;
    tuffa::Util::SelectDefaultElement(Page);
    Page->SetTime(0, true, false);
    Page->SetPlaying(true, true);
    return true;
}

// A front-end page alone on the stack, in place of the title.
bool FrontEndPage(EngineOmbrix& Host, const char* Name)
{
    while (Host.GetStack(0)->GetNbPages())
        Host.PopPage(0, false, 0);
    return Show(Host, Name, 0, true);
}

struct FPageCase
{
    const char* Label;
    const char* Map;            // the menu set is the map's
    viewportMode Mode;          // the split before the set loads
    INT Viewports;
    // Puts the case's pages up over the loaded set; false when one is missing.
    std::function<bool(UTuffaUISubsystem&, EngineOmbrix&)> Setup;
};

const std::vector<FPageCase>& Cases()
{
    auto Loaded = [](UTuffaUISubsystem&, EngineOmbrix&) { return true; };
    auto Alone = [](const char* Name) {
        return [Name](UTuffaUISubsystem&, EngineOmbrix& Host) { return FrontEndPage(Host, Name); };
    };
    auto OverHud = [](const char* Name) {
        return [Name](UTuffaUISubsystem&, EngineOmbrix& Host) { return Show(Host, Name, 0, false); };
    };
    static const std::vector<FPageCase> List = {
        // The front end: the title as the set loads it, then each page of the road.
        { "Title_P_PressA", "MenuOut", SingleViewport, 1, Loaded },
        { "Profiles_P_Profile", "MenuOut", SingleViewport, 1, Alone("P_Profile") },
        { "Keyboard_P_Keyboard", "MenuOut", SingleViewport, 1, Alone("P_Keyboard") },
        { "SaveBox_MsgBox_Save_over_P_Keyboard", "MenuOut", SingleViewport, 1,
          [](UTuffaUISubsystem&, EngineOmbrix& Host) {
              return FrontEndPage(Host, "P_Keyboard") && Show(Host, "MsgBox_Save", 0, false);
          } },
        { "MainPage_Main", "MenuOut", SingleViewport, 1, Alone("Main") },
        { "Acts_P_Acts", "MenuOut", SingleViewport, 1, Alone("P_Acts") },
        { "Chapters_Act1", "MenuOut", SingleViewport, 1, Alone("Act1") },
        { "NewGame_P_NewGame", "MenuOut", SingleViewport, 1, Alone("P_NewGame") },
        { "Multiplayer_MultiplayerCount", "MenuOut", SingleViewport, 1, Alone("MultiplayerCount") },
        { "Multiplayer_MultiplayerConfig1", "MenuOut", SingleViewport, 1, Alone("MultiplayerConfig1") },
        // A level's HUD as the level starts, then in play: its bars, the
        // foe's bars, a hit arrow and a subtitle shown.
        { "Hud_HUD", "testleve2", SingleViewport, 1, Loaded },
        { "HudInPlay_HUD", "testleve2", SingleViewport, 1,
          [](UTuffaUISubsystem& UI, EngineOmbrix&) {
              UHUDInterfaceSubsystem* const Hud = UI.GetHUD(0);
              if (!Hud)
                  return false;
              Hud->DisplayJauges(true, true, true);
              Hud->DisplayNPCJauges(true, true, true);
              Hud->DisplayHitArrow(1);
              FString Key(HudSubtitleKey);
              Hud->StartDisplaySubtitles(Key);
              return true;
          } },
        // The pause pages over the HUD.
        { "Pause_Pause_Main_00", "testleve2", SingleViewport, 1, OverHud("Pause_Main_00") },
        { "PauseOptions_Options", "testleve2", SingleViewport, 1, OverHud("Options") },
        { "PauseSound_Sound", "testleve2", SingleViewport, 1, OverHud("Sound") },
        { "PauseFire_Pause_Options_FireSystem", "testleve2", SingleViewport, 1, OverHud("Pause_Options_FireSystem") },
        { "PauseStatistics_Pause_Statistics_Statistics", "testleve2", SingleViewport, 1,
          OverHud("Pause_Statistics_Statistics") },
        { "PauseQuit_Pause_Quit_00", "testleve2", SingleViewport, 1, OverHud("Pause_Quit_00") },
        // The tutorial level: its panel shown over the HUD.
        { "Tutorial_P_Tutorial_over_HUD", "K00TutoLook", SingleViewport, 1,
          [](UTuffaUISubsystem&, EngineOmbrix& Host) {
              if (!Host.m_pTutorial)
                  return false;
              FString Name(HudTutorialArea);
              Host.m_pTutorial->SetTutorialArea(Name);
              Host.m_pTutorial->DisplayTutorialArea();
              return true;
          } },
        // The split-screen match: a HUD page a viewport, two side by side or four.
        { "SplitTwo_HudMulti0_1", "M01Multi", VerticDoubleViewport, 2, Loaded },
        { "SplitFour_HudMulti0_3", "M01Multi", SingleViewport, 4, Loaded },
        { "SplitFourScoreboard_Pause_ScoreBoard_Multi_DM00", "M01Multi", SingleViewport, 4,
          [](UTuffaUISubsystem&, EngineOmbrix& Host) {
              return Show(Host, "Pause_ScoreBoard_Multi_DM00", 0, false);
          } },
    };
    return List;
}

// This thread's CPU time in seconds.
double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return (double)Now.tv_sec + (double)Now.tv_nsec * 1e-9;
}

// One frame as the program makes it: the UI's tick, then each viewport
// locked (the first shows the frame before: the GPU stand-in fills what
// it was given there) and its pages drawn. Returns the CPU seconds of the
// UI's own part, the tick and the draws, the lock's fill left out.
double Frame(FGeneratedUi& World, UTuffaUISubsystem& UI, INT Viewports)
{
    double Start = ThreadSeconds();
    UI.Tick(FrameMs);
    double Spent = ThreadSeconds() - Start;
    for (INT i = 0; i < Viewports; i++)
    {
        World.RI.Lock(World.Viewports[i], nullptr, nullptr);
        Start = ThreadSeconds();
        UI.Draw(World.Viewports[i]);
        Spent += ThreadSeconds() - Start;
    }
    return Spent;
}

void BM_GeneratedPage(benchmark::State& State, const FPageCase& Case)
{
    FGeneratedUi& World = FGeneratedUi::Get();
    World.Split(Case.Viewports);
    UTuffaUISubsystem* const UI = NewUI();
    if (!UI->Init())
    {
        State.SkipWithError("the user interface did not start");
        delete UI;
        return;
    }
    EngineOmbrix& Host = *UI->m_pEngine;
    Host.m_eViewportMode = Case.Mode;
    UI->Load(FString(Case.Map), FString(""));
    if (!Case.Setup(*UI, Host) || Host.GetStack(0)->GetNbPages() == 0)
    {
        State.SkipWithError("a page of the case is not in the generated packages");
        delete UI;
        return;
    }
    tuffa::Page* const Top = Host.GetStack(0)->Peek(false, 127);
    for (INT i = 0; i < WarmUpFrames; i++)
        Frame(World, *UI, Case.Viewports);
    GXTestTakeFrames();

    double UiSeconds = 0;
    const double Start = ProcessSeconds();
    for (auto _ : State)
        UiSeconds += Frame(World, *UI, Case.Viewports);
    const double FrameCpuMs = 1000.0 * (ProcessSeconds() - Start) / (double)State.iterations();
    const double UiMs = 1000.0 * UiSeconds / (double)State.iterations();

    // The draws of one frame (the frames the stand-in keeps are whole ones).
    Frame(World, *UI, Case.Viewports);
    World.RI.Lock(World.Viewports[0], nullptr, nullptr);
    const std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    State.counters["UIms"] = UiMs;
    State.counters["budget%"] = 100.0 * UiMs / FrameBudgetMs;
    State.counters["hostCPUms"] = FrameCpuMs;
    State.counters["draws"] = Frames.empty() ? 0.0 : (double)Frames.back().Draws.size();
    // A page that left its stack by itself measured another one.
    if (Host.GetStack(0)->Peek(false, 127) != Top)
        State.SkipWithError("the page left the stack while it was measured");
    delete UI;
}
} // namespace generated

int main(int argc, char** argv)
{
    for (const generated::FPageCase& Case : generated::Cases())
        benchmark::RegisterBenchmark((std::string("BM_GeneratedPage/") + Case.Label).c_str(),
                                     [&Case](benchmark::State& State) { generated::BM_GeneratedPage(State, Case); })
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
