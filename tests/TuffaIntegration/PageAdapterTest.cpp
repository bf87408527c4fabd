// The handler registry and the game's page: handlers made by name, button
// records, screen animations, selection moves and per-frame ticks.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "TuffaIntegration.h"

namespace
{
    // Points at the running fixture's Log, or is null. The registry makes handlers from a bare
    // function, so a log cannot be passed to them; they look here instead, and test for null
    // because the plain registry test runs with no log.
    std::vector<std::string>* GLog = nullptr;

    // Records its ticks and its death in the shared log.
    struct FLoggedEvent : EventHandlerOmbrix
    {
        ~FLoggedEvent() override { if (GLog) GLog->push_back("event gone"); }
        bool Tick(float Ms, ELevelTick) override
        {
            // Milliseconds are cut to a whole number, so a tick of 16.0 reads "tick 16" and can be
            // compared as text.
            if (GLog) GLog->push_back("tick " + std::to_string((int)Ms));
            return false;
        }
    };
    // Adds nothing; it is a second type, so that dynamic_cast can tell which of two registrations
    // made a handler.
    struct FOtherEvent : EventHandlerOmbrix {};
    struct FLoggedPage : tuffa::PageHandler
    {
        bool OnTick(tuffa::Page&, unsigned int) override { if (GLog) GLog->push_back("page tick"); return false; }
    };

    struct FPageWorld : ::testing::Test
    {
        void SetUp() override { GLog = &Log; }
        // The page goes first, while GLog still points at a living Log, since handlers that die
        // with it write there. The pointer is then cleared before the fixture's own members are
        // destroyed.
        void TearDown() override
        {
            delete Page;
            GLog = nullptr;
        }

        // Makes the widget, names the element by the hash of Name and appends it to the page. The
        // default argument is evaluated anew on each call, so calls without an element do not
        // share one. Elements are appended in call order, which the drop zone tests depend on.
        template <class TWidget>
        TWidget* Add(const char* Name, tuffa::Element* Element = new tuffa::Element())
        {
            TWidget* const Widget = new TWidget();
            Element->SetId(tuffa::Id::Hash(Name));
            Element->SetWidget(Widget);
            Page->AppendElement(Element);
            return Widget;
        }
        // Returns the element and not its widget, because handlers and button records are attached
        // to the element; a test that needs the widget gets it through GetWidget and a cast.
        tuffa::Focusable* AddButton(const char* Name)
        {
            tuffa::Focusable* const Element = new tuffa::Focusable();
            Add<tuffa::ButtonInstance>(Name, Element);
            return Element;
        }
        // The flag is set after the element is on the page, which is early enough as long as the
        // test calls Page->Init() afterwards.
        tuffa::AreaInstance* AddDropZone(const char* Name)
        {
            tuffa::AreaInstance* const Zone = Add<tuffa::AreaInstance>(Name);
            Zone->m_dropZone = true;
            return Zone;
        }

        std::vector<std::string> Log;
        PageOmbrix* Page = new PageOmbrix();
    };
}

TEST(TuffaHandlerRegistry, NamesCompareBlindToCaseAndTheFirstRegistrationStays)
{
    TuffaHandler Registry;
    // The cast to FEventCreate or FPageCreate says which kind of handler the name stands for.
    // Being a C-style cast, it compiles whatever type is named, so the pairing has to be kept
    // right by hand.
    Registry.RegisterHandler("MsgBoxEventHandler", (TuffaHandler::FEventCreate)&CreateTuffaHandlerObject<FOtherEvent>);
    // The same name in capitals with another type: the dynamic_cast to FOtherEvent below succeeds
    // because this second registration did not replace the first.
    Registry.RegisterHandler("MSGBOXEVENTHANDLER", (TuffaHandler::FEventCreate)&CreateTuffaHandlerObject<FLoggedEvent>);
    Registry.RegisterHandler("AreaDropPageHandler", (TuffaHandler::FPageCreate)&CreateTuffaHandlerObject<FLoggedPage>);

    EventHandlerOmbrix* const Made = Registry.CreateEventHandler("msgboxeventhandler");
    ASSERT_NE(Made, nullptr);
    EXPECT_NE(dynamic_cast<FOtherEvent*>(Made), nullptr);
    EXPECT_EQ(Made->m_page, nullptr);
    EXPECT_TRUE(Made->IsEnabled());
    // Made directly and not pushed, the handler has no references yet, so the test has to delete
    // it itself.
    EXPECT_EQ(Made->GetRefCount(), 0u);
    delete Made;

    // A page-handler name is no event-handler name, and the other way round.
    EXPECT_EQ(Registry.CreateEventHandler("AreaDropPageHandler"), nullptr);
    EXPECT_EQ(Registry.CreatePageHandler("MsgBoxEventHandler"), nullptr);
    EXPECT_EQ(Registry.CreateEventHandler(nullptr), nullptr);
    tuffa::PageHandler* const Page = Registry.CreatePageHandler("areadroppagehandler");
    ASSERT_NE(Page, nullptr);
    delete Page;

    TuffaHandler Game;
    Game.RegisterHandlers();
    // An unknown name is refused with false, even though the page passed along is null.
    EXPECT_FALSE(Game.PushPageHandler("NoSuchHandler", nullptr));
}

TEST_F(FPageWorld, APushedHandlerKnowsItsPageAndDiesWithTheLastStackThatHoldsIt)
{
    TuffaHandler Registry;
    Registry.RegisterHandler("Logged", (TuffaHandler::FEventCreate)&CreateTuffaHandlerObject<FLoggedEvent>);
    Registry.RegisterHandler("Paged", (TuffaHandler::FPageCreate)&CreateTuffaHandlerObject<FLoggedPage>);
    tuffa::Focusable* const Button = AddButton("Button");

    ASSERT_TRUE(Registry.PushEventHandler("logged", Button, Page));
    // A failed push leaves the button's stack as it was, which the count of one below confirms.
    EXPECT_FALSE(Registry.PushEventHandler("Missing", Button, Page));
    ASSERT_EQ(Button->GetNbEventHandlers(), 1);
    EXPECT_EQ(static_cast<EventHandlerOmbrix*>(Button->GetEventHandler(0).Get())->m_page, Page);
    ASSERT_TRUE(Registry.PushPageHandler("PAGED", Page));
    EXPECT_EQ(Page->m_pageHandlers.size(), 1u);

    // The button's stack holds the last reference, so emptying it destroys the handler at once and
    // its destructor writes the one line expected in the log.
    Button->PopAllEventHandlers();
    EXPECT_EQ(Log, std::vector<std::string>{ "event gone" });
}

TEST_F(FPageWorld, InitFindsTheFirstTwoDropZonesTheHeadPieceAndTheDraggingFrame)
{
    // The zones are A, B and C in page order with a picture between them. Init takes A for the
    // back and B for the front, passes over the picture, and leaves C unused.
    tuffa::AreaInstance* const A = AddDropZone("A");
    Add<tuffa::Image>("Picture");
    tuffa::AreaInstance* const B = AddDropZone("B");
    AddDropZone("C");
    Add<tuffa::AreaInstance>("Ainst_Cadre_Clignote");
    // Background -> Area_Headpiece -> Text.
    tuffa::Area HeadPiece, Frame;
    tuffa::Element* const TextElement = new tuffa::Element();
    TextElement->SetId(tuffa::Id::Hash("Text"));
    tuffa::Text* const Text = new tuffa::Text();
    TextElement->SetWidget(Text);
    HeadPiece.AppendElement(TextElement);
    tuffa::Element* const Holder = new tuffa::Element();
    Holder->SetId(tuffa::Id::Hash("Area_Headpiece"));
    tuffa::AreaInstance* const HolderWidget = new tuffa::AreaInstance();
    HolderWidget->GetAreaLink().SetArea(nullptr, &HeadPiece);
    Holder->SetWidget(HolderWidget);
    Frame.AppendElement(Holder);
    // Init has to go down two links to reach the text: Background shows Frame, whose
    // Area_Headpiece element shows HeadPiece, which holds the element named Text.
    Add<tuffa::AreaInstance>("Background")->GetAreaLink().SetArea(nullptr, &Frame);
    // Set beforehand so that the false expected at the end can come only from Init resetting it.
    Page->m_bValidateOptionChange = true;

    Page->Init();
    EXPECT_EQ(Page->m_backScreenAnim, A);
    EXPECT_EQ(Page->m_screenAnim, B);
    EXPECT_EQ(Page->m_headPiece, Text);
    ASSERT_NE(Page->m_DraggingAnim, nullptr);
    EXPECT_EQ(Page->m_DraggingAnim->GetId(), tuffa::Id::Hash("Ainst_Cadre_Clignote"));
    EXPECT_FALSE(Page->m_bValidateOptionChange);
}

TEST_F(FPageWorld, ButtonRecordsDriveThePageToPushAndTheScreenAnimations)
{
    // The order matters: the first drop zone becomes the back holder and the second the front one.
    tuffa::AreaInstance* const Back = AddDropZone("Back");
    tuffa::AreaInstance* const Front = AddDropZone("Front");
    tuffa::Focusable* const Play = AddButton("Play");
    tuffa::Focusable* const Quit = AddButton("Quit");
    tuffa::Page Next;
    tuffa::Area PlayAnim, QuitAnim, QuitBack;
    // All three animations begin stopped, so one found playing later was started by the page.
    for (tuffa::Area* Anim : { &PlayAnim, &QuitAnim, &QuitBack })
        Anim->SetPlaying(false, true);
    // Has to follow the adding of the zones, or the page would have no holders to link the
    // animations into.
    Page->Init();
    PageOmbrix::ButtonInfo PlayInfo;
    PlayInfo.button = Play;
    PlayInfo.pageToPush = &Next;
    PlayInfo.screenAnim = &PlayAnim;
    Page->AddPageButtonInfos(PlayInfo);
    PageOmbrix::ButtonInfo QuitInfo;
    QuitInfo.button = Quit;
    QuitInfo.screenAnim = &QuitAnim;
    QuitInfo.backScreenAnim = &QuitBack;
    Page->AddPageButtonInfos(QuitInfo);
    tuffa::ButtonInstance* const PlayWidget = static_cast<tuffa::ButtonInstance*>(Play->GetWidget());
    tuffa::ButtonInstance* const QuitWidget = static_cast<tuffa::ButtonInstance*>(Quit->GetWidget());

    // Nothing dragged: nothing to show.
    Page->SetScreenAnimation(true, true, true, nullptr);
    EXPECT_EQ(Page->GetScreenAnim(), nullptr);
    EXPECT_EQ(Page->GetDraggingButtonInfo(), nullptr);

    // A record with only a front animation leaves the back holder alone.
    Page->SetDraggingButton(PlayWidget);
    ASSERT_NE(Page->GetDraggingButtonInfo(), nullptr);
    EXPECT_EQ(Page->GetDraggingButtonInfo()->button, Play);
    Page->SetScreenAnimation(true, true, true, nullptr);
    EXPECT_EQ(Page->GetScreenAnim(), &PlayAnim);
    EXPECT_EQ(Back->GetAreaLink().GetArea(), nullptr);
    EXPECT_TRUE(PlayAnim.IsPlaying());
    // The lookup goes by the element given and not by the drag: Play is being dragged here, yet
    // Quit's animation comes back.
    EXPECT_EQ(Page->GetButtonScreenAnim(Quit), &QuitAnim);

    // Letting go keeps the page the dropped button leads to.
    Page->SetDraggingButton(nullptr);
    EXPECT_EQ(Page->GetPageToPush(), &Next);
    Page->SetDraggingButton(QuitWidget);
    // Quit's record names no page, so dragging it replaces the remembered Next with null; letting
    // go of a button does not.
    EXPECT_EQ(Page->GetPageToPush(), nullptr);

    // An animation already playing is relinked, not restarted.
    QuitAnim.SetPlaying(true, true);
    // 500 serves as a mark: a restart would overwrite it, a mere relink leaves it.
    QuitAnim.SetTime(500, false, false);
    Page->SetScreenAnimation(true, true, true, QuitWidget);
    EXPECT_EQ(Front->GetAreaLink().GetArea(), &QuitAnim);
    EXPECT_EQ(Back->GetAreaLink().GetArea(), &QuitBack);
    EXPECT_EQ(QuitAnim.m_time, 500u);
    // This animation was stopped, so it was started, and it stands one frame's time in, not at
    // zero.
    EXPECT_EQ(QuitBack.m_time, QuitBack.GetTimePerFrame());

    // With the third argument false the animations are stopped and rewound. No button is passed,
    // so the dragged one, still Quit, decides which.
    Page->SetScreenAnimation(true, true, false, nullptr);
    EXPECT_FALSE(QuitAnim.IsPlaying());
    EXPECT_FALSE(QuitBack.IsPlaying());
    EXPECT_EQ(QuitAnim.m_time, 0u);
    // Play is not the dragged button any more, so this shows that StopScreenAnimations reaches
    // beyond the record of the current drag.
    PlayAnim.SetPlaying(true, true);
    Page->StopScreenAnimations();
    EXPECT_FALSE(PlayAnim.IsPlaying());
}

TEST_F(FPageWorld, SwitchSelectedTicksOneCheckboxAndDisablesTheChosenButton)
{
    tuffa::Checkable* const On = new tuffa::Checkable();
    tuffa::Checkable* const Off = new tuffa::Checkable();
    Add<tuffa::CheckBoxInstance>("On", On);
    Add<tuffa::CheckBoxInstance>("Off", Off);
    Off->SetChecked(true);
    Page->SwitchSelected(On, Off, nullptr);
    EXPECT_TRUE(On->IsChecked());
    EXPECT_FALSE(Off->IsChecked());

    tuffa::Focusable* const Easy = AddButton("Easy");
    tuffa::Focusable* const Hard = AddButton("Hard");
    // Among plain buttons the chosen one is the disabled one, so Hard begins as the current
    // choice.
    Hard->Enable(false);
    Page->SwitchSelected(Easy, Hard, nullptr);
    EXPECT_FALSE(Easy->IsEnabled());
    EXPECT_TRUE(Hard->IsEnabled());
    // The page reports the second argument, the button just enabled again, and not the newly
    // chosen Easy.
    EXPECT_EQ(Page->GetSelected(), Hard);
}

TEST_F(FPageWorld, TickShowsTheDraggingFrameAndTicksButtonHandlersWhileSetEnabledSilencesThem)
{
    TuffaHandler Registry;
    Registry.RegisterHandler("Logged", (TuffaHandler::FEventCreate)&CreateTuffaHandlerObject<FLoggedEvent>);
    Registry.RegisterHandler("Paged", (TuffaHandler::FPageCreate)&CreateTuffaHandlerObject<FLoggedPage>);
    tuffa::Focusable* const Button = AddButton("Button");
    // The right element type with the wrong widget type: it gets no handler, since
    // PushHandlerOnElementType wants both to match.
    tuffa::Focusable* const Plain = new tuffa::Focusable();
    Add<tuffa::Image>("Plain", Plain);
    Add<tuffa::AreaInstance>("Ainst_Cadre_Clignote");
    Page->Init();
    // Works on the elements present now, so it comes after the buttons have been added.
    Page->PushHandlerOnElementType(&Registry, "Logged", tuffa::WidgetType::BUTTON_INSTANCE,
                                   tuffa::ElementType::FOCUSABLE);
    EXPECT_EQ(Button->GetNbEventHandlers(), 1);
    EXPECT_EQ(Plain->GetNbEventHandlers(), 0);
    Registry.PushPageHandler("Paged", Page);

    Page->SetDraggingButton(static_cast<tuffa::ButtonInstance*>(Button->GetWidget()));
    Page->Tick(16);
    EXPECT_TRUE(Page->m_DraggingAnim->IsVisible());
    // The order is part of the check: page handlers tick before the handlers of the buttons.
    EXPECT_EQ(Log, (std::vector<std::string>{ "page tick", "tick 16" }));
    Page->SetDraggingButton(nullptr);
    Page->SetEnabled(false);
    Log.clear();
    Page->Tick(16);
    EXPECT_FALSE(Page->m_DraggingAnim->IsVisible());
    // Disabling the page stops its page handler, but the button's handler is still ticked, merely
    // marked as disabled. FLoggedEvent does not look at that mark and so still logs; a handler
    // that must keep quiet has to test IsEnabled in its own Tick.
    EXPECT_EQ(Log, std::vector<std::string>{ "tick 16" });
    EXPECT_FALSE(Button->GetEventHandler(0)->IsEnabled());
}

namespace
{
    // Keeps the colours of the quads drawn.
    struct FColorRender : tuffa::Render
    {
        void ApplyMaskMode(tuffa::MaskMode) override {}
        void ApplyBlendingMode(tuffa::BlendingMode Mode) override { Blending = Mode; }
        void ApplyAddressingMode(tuffa::AddressingMode, tuffa::AddressingMode) override {}
        void SetTransformMatrix() override {}
        void ResetTransformMatrix() override {}
        void BeginQuad(tuffa::Material*) override { Quads++; }
        void EndQuad() override {}
        void SetVertex(int, float, float, float) override {}
        // Called once per vertex, so one quad leaves four entries.
        void SetColor(int, const tuffa::ScreenColor& C) override { Colors.push_back(C.GetValue()); }
        void SetUV(int, float, float) override {}
        std::vector<uint32_t> Colors;
        int Quads = 0;
        // -1 means that no blending mode has been applied yet.
        int Blending = -1;
    };
    struct FNoMatrices : tuffa::MatrixStack
    {
        // A null matrix will do here, because FColorRender ignores the transform calls.
        void GetCurrentMatrix(void*& M) override { M = nullptr; }
        void Push() override {}
        void Pop() override {}
        void Translate(float, float, float) override {}
        void Scale(float, float, float) override {}
        void Rotate(float, float, float, float) override {}
    };
    struct FDrawWorld : ::testing::Test
    {
        void SetUp() override
        {
            // The drawing code finds its display, render and matrix stack through these
            // singletons, so they are set before a test draws anything. They point into the
            // fixture and are cleared in TearDown, lest they outlive it.
            tuffa::DisplayStack::ms_singleton = &Display;
            tuffa::Render::ms_singleton = &Render;
            tuffa::MatrixStack::ms_singleton = &Matrices;
        }
        void TearDown() override
        {
            tuffa::DisplayStack::ms_singleton = nullptr;
            tuffa::Render::ms_singleton = nullptr;
            tuffa::MatrixStack::ms_singleton = nullptr;
        }
        tuffa::DisplayStack Display;
        FColorRender Render;
        FNoMatrices Matrices;
    };
}

TEST_F(FDrawWorld, WidgetColoursGoUnderTheDisplayColourAndAMaskShapeDrawsBlank)
{
    Display.SetColor(tuffa::ScreenColor(128, 255, 255, 255));
    const tuffa::ScreenColor Before = Display.GetColor();
    // The first component is alpha. The results fit a product divided by 256 and cut down: 255 *
    // 128 gives 127, 64 * 255 gives 63, and 255 * 255 gives 254, so even full white loses one
    // step.
    EXPECT_EQ(ModulateByDisplayColor(tuffa::ScreenColor(255, 0, 64, 255)).GetValue(),
              tuffa::ScreenColor(127, 0, 63, 254).GetValue());
    EXPECT_EQ(Display.GetColor().GetValue(), Before.GetValue());

    RectShapeOmbrix Shape;
    Shape.m_state = new tuffa::RectShapeState();
    // A visible colour, so that the zeros expected below can come only from the mask mode.
    Shape.m_state->SetColor(tuffa::ScreenColor(255, 10, 20, 30));
    Shape.m_properties.m_isFilled = 1;
    Shape.m_properties.m_isOutlined = 0;
    Display.SetMaskMode(tuffa::SETMASK);
    Shape.Draw();
    // Filled without an outline, the shape is one quad, hence four zero colours. The round
    // brackets matter: braces would make a vector of the two values 4 and 0.
    EXPECT_EQ(Render.Colors, std::vector<uint32_t>(4, 0u));
    EXPECT_EQ(Display.GetColor().GetValue(), Before.GetValue());

    // A shape the display colour makes fully transparent is not drawn.
    Render.Colors.clear();
    // The mask mode is taken off first, since a mask shape is drawn blank and not skipped; what is
    // left to stop the drawing is the alpha of 0.
    Display.SetMaskMode(tuffa::NOMASK);
    Display.SetColor(tuffa::ScreenColor(0, 255, 255, 255));
    Shape.Draw();
    EXPECT_TRUE(Render.Colors.empty());
}

TEST_F(FDrawWorld, TheUIFontDrawsNormallyBlendedGlyphsAndNothingInATransparentColour)
{
    FontFactoryOmbrix Factory;
    std::unique_ptr<tuffa::Font> Made(Factory.MakeFont(tuffa::FontType::PIXMAP));
    EXPECT_NE(dynamic_cast<PixmapFontOmbrix*>(Made.get()), nullptr);
    EXPECT_EQ(Factory.MakeFont(tuffa::FontType::EXTERNAL), nullptr);

    PixmapFontOmbrix Font;
    Font.m_nbGlyph = 1;
    // Placement new only constructs the metrics in memory from tuffa::Malloc, so a plain delete
    // must not be used on them.
    Font.m_glyphMetrics = new (tuffa::Malloc(sizeof(tuffa::GlyphFont::GlyphMetrics), nullptr)) tuffa::GlyphFont::GlyphMetrics();
    Font.m_glyphMetrics->m_width = 4;
    Font.m_glyphMetrics->m_advance = 5;
    tuffa::Font::Style Style;
    Style.m_underlined = true;
    Style.m_color = tuffa::ScreenColor(0, 255, 255, 255);
    // With alpha 0 the underline is left out along with the glyphs, so the count stays at zero.
    Font.DrawString(u"AB", 0, 0, Style, 0.0f, 2);
    EXPECT_EQ(Render.Quads, 0);
    Style.m_color = tuffa::ScreenColor(255, 255, 255, 255);
    Font.DrawString(u"AB", 0, 0, Style, 0.0f, 2);
    EXPECT_EQ(Render.Quads, 3);     // two glyphs and the underline
    EXPECT_EQ(Render.Blending, tuffa::BLENDING_NORMAL);
}

TEST(TuffaMatrixStack, TransformsComposeRotateAboutAPointAndTheStackKeepsItsBounds)
{
    MatrixStackOmbrix Stack;
    Stack.Push();
    Stack.Translate(10, 20, 0);
    // The point (1, 1) becomes 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23. Moving before scaling would
    // give 22 and 63.
    Stack.Scale(2, 3, 1);
    // Scaled first, then moved.
    const FVector P = Stack.Current().TransformFVector(FVector(1, 1, 0));
    EXPECT_FLOAT_EQ(P.X, 12.0f);
    EXPECT_FLOAT_EQ(P.Y, 23.0f);
    // Drops the move and the scale, so the rotation below starts from the untouched bottom level.
    Stack.Pop();
    Stack.Rotate(320, 240, 0, 90);
    const FVector R = Stack.Current().TransformFVector(FVector(420, 240, 0));
    EXPECT_NEAR(R.X, 320.0f, 0.5f);
    // The point lies 100 to the right of the centre (320, 240), so a quarter turn puts it 100
    // above or below; the absolute value accepts either direction of turning.
    EXPECT_NEAR(std::abs(R.Y - 240.0f), 100.0f, 0.5f);

    // Sixteen levels: a push on the last and a pop on the first are refused.
    MatrixStackOmbrix Deep;
    for (int i = 0; i < 20; i++)
        Deep.Push();
    // Indices run from 0 to 15, so 15 of the 20 pushes take effect. The five refused are not
    // remembered: 15 pops reach the bottom again and the last five do nothing.
    EXPECT_EQ(Deep.m_stackIndex, 15u);
    for (int i = 0; i < 20; i++)
        Deep.Pop();
    EXPECT_EQ(Deep.m_stackIndex, 0u);
    void* Current = nullptr;
    Deep.GetCurrentMatrix(Current);
    // The stack hands out the address of its own entry and not of a copy.
    EXPECT_EQ(Current, &Deep.m_matrixStack[0]);
}
