// Canvas text: colour and hot-key codes, remapped glyphs, word wrapping
// into the clip region and into arrays of lines, measuring and justified lines.
#include "CanvasTestSupport.h"
#include "NativeCalls.h"

namespace
{

// Fixture that checks text through the vertices it batches. SetUp builds a font in which a glyph's
// texel column gives away its code; a test draws through C, Glyphs turns the recorded streams back
// into tiles and Codes turns those into a string. Streams pile up in RI, so a test that draws
// again calls RI.Reset in between.
class CanvasText : public CanvasWorld, public FNativeCalls
{
protected:
    UCanvas* C = nullptr;
    UFont* Font = nullptr;

    // Glyphs of 8 x 10 texels for every code below 128 on one page.
    void SetUp() override
    {
        CanvasWorld::SetUp();
        Font = NewObject<UFont>();
        for (INT i = 0; i < 128; i++)
        {
            FFontCharacter Glyph;
            // The column is the code times 8, so 128 glyphs fill the page's 1024 texels and Glyphs
            // can read the code back: 'A', 65, starts at texel 520.
            Glyph.CellU = i * 8;
            Glyph.CellV = 0;
            Glyph.CellWidth = 8;
            Glyph.CellHeight = 10;
            Glyph.PageIndex = 0;
            Font->Characters.AddItem(Glyph);
        }
        UTexture* const Page = NewObject<UTexture>();
        Page->USize = 1024;
        Page->VSize = 16;
        Font->Textures.AddItem(Page);
        C = NewCanvas();
        C->SizeY = 480;
        C->Font = Font;
        C->FontScaleX = C->FontScaleY = 1.f;
        MakeDriver(UCanvas::StaticClass());
    }
    void TearDown() override
    {
        FreeBatcher(C);
        CanvasWorld::TearDown();
    }

    struct FGlyphTile
    {
        FLOAT X, Y;
        INT Code;       // the glyph, from its texel column
        FColor Color;
    };

    // Flushes first, since text waits in the batcher until then, and reads every stream recorded
    // since the last reset. A second call without a reset returns the earlier tiles again.
    std::vector<FGlyphTile> Glyphs()
    {
        C->pCanvasUtil->Flush();
        std::vector<FGlyphTile> Out;
        for (size_t s = 0; s < RI.StreamBytes.size(); s++)
        {
            const std::vector<FCanvasVertex> V = Pulled<FCanvasVertex>(s);
            // Six vertices make a tile, the first being its top left corner. The bound i + 5 <
            // size keeps out an empty stream, where size - 5 would wrap around as unsigned. The
            // half added to U rounds, so a float just under 65 still gives 'A'.
            for (size_t i = 0; i + 5 < V.size(); i += 6)
                Out.push_back({ V[i].Position.X, V[i].Position.Y, (INT)(V[i].U * 1024.f / 8.f + 0.5f), V[i].Diffuse });
        }
        return Out;
    }

    std::string Codes(const std::vector<FGlyphTile>& Tiles)
    {
        std::string Out;
        for (const FGlyphTile& T : Tiles)
            Out += (char)T.Code;
        return Out;
    }
};

} // namespace

TEST_F(CanvasText, ColourCodesChangeTheColourAndDrawNothing)
{
    // Passed by reference and changed by the text: the code's three bytes set red, green and blue,
    // and alpha goes from 0.5 to 1.
    FPlane Color(0.5f, 0.5f, 0.5f, 0.5f);
    // The literal is split before B because B is a hex digit and would join the escape. The bytes
    // 2 and 3 at the end add neither tile nor width: 16 is A and B alone.
    const INT Advance = CanvasDrawString(C, Font, 1.f, 1.f, 0, 0, "A\x1b\xff\x01\x01" "B\x02\x03", Color, 0, 0);
    EXPECT_EQ(Advance, 16);
    const auto T = Glyphs();
    ASSERT_EQ(T.size(), 2u);
    EXPECT_EQ(Codes(T), "AB");
    EXPECT_EQ(T[1].X, 8.f);
    EXPECT_EQ(T[1].Color, FColor(FPlane(1.f, 1.f / 255.f, 1.f / 255.f, 1.f)));
    EXPECT_EQ(Color.W, 1.f);
    FPlane Cut(1, 1, 1, 1);
    EXPECT_EQ(CanvasDrawString(C, Font, 1.f, 1.f, 0, 0, "A\x1b\x01", Cut, 0, 0), 8) << "a cut colour code ends the text";
    // Kept so that it can be put back: TearDown deletes what C points to, and a null left there
    // would leak the batcher.
    FCanvasUtil* const Batcher = C->pCanvasUtil;
    C->pCanvasUtil = nullptr;
    EXPECT_EQ(CanvasDrawString(C, Font, 1.f, 1.f, 0, 0, "A", Cut, 0, 0), 0) << "no batcher";
    C->pCanvasUtil = Batcher;
}

TEST_F(CanvasText, HotKeyByteUnderlinesTheNextCharacterOnlyWhenAsked)
{
    FPlane Color(1, 1, 1, 1);
    // Four letters of 8 pixels make 32: neither the marking byte nor the underscore advances the
    // text.
    EXPECT_EQ(CanvasDrawString(C, Font, 1.f, 1.f, 0, 0, "\x04" "File", Color, 0, 1), 32);
    const auto T = Glyphs();
    EXPECT_EQ(Codes(T), "F_ile");
    EXPECT_EQ(T[0].X, T[1].X) << "the underscore sits under the F";
    EXPECT_EQ(T[2].X, 8.f);
    RI.Reset();
    EXPECT_EQ(CanvasDrawString(C, Font, 1.f, 1.f, 0, 0, "\x04" "F", Color, 0, 0), 16) << "an ordinary character";
    EXPECT_EQ(Codes(Glyphs()), std::string("\x04" "F"));
}

TEST_F(CanvasText, RemappedFontDrawsXForUnmappedCharacters)
{
    Font->IsRemapped = 1;
    Font->CharRemap.Set('a', 'b');
    FPlane Color(1, 1, 1, 1);
    CanvasDrawString(C, Font, 1.f, 1.f, 0, 0, "aq", Color, 0, 0);
    EXPECT_EQ(Codes(Glyphs()), "bX");
}

TEST_F(CanvasText, WrappedPrintBreaksAfterWholeWordsAndDropsEmptyLines)
{
    // 100 pixels hold twelve 8-pixel glyphs.
    INT XL = 0, YL = 0;
    // The whole text would take 15 x 8 = 120 pixels, so it breaks after "Hello". The space at the
    // break is not drawn, which makes 'w' T[5]. XL is the longer line, nine letters or 72 pixels.
    C->WrappedPrint(STY_Normal, XL, YL, Font, 1.f, 1.f, 0, "Hello worldwide");
    auto T = Glyphs();
    EXPECT_EQ(Codes(T), "Helloworldwide");
    EXPECT_EQ(T[5].X, 0.f);
    EXPECT_EQ(T[5].Y, 10.f);
    EXPECT_EQ(YL, 20);
    EXPECT_EQ(C->CurY, 20.f);
    EXPECT_EQ(XL, 72);

    RI.Reset();
    // The print above left CurY at 20 and the next one starts at the cursor, so B would not land
    // at 10.
    C->CurX = C->CurY = 0.f;
    C->WrappedPrint(STY_Normal, XL, YL, Font, 1.f, 1.f, 0, "A\n\nB");
    T = Glyphs();
    ASSERT_EQ(T.size(), 2u);
    EXPECT_EQ(T[1].Y, 10.f) << "two lines, not three";

    RI.Reset();
    C->CurX = C->CurY = 0.f;
    C->WrappedStrLenf(Font, XL, YL, "%s", "abcdefghijklmnopq");
    EXPECT_TRUE(Glyphs().empty()) << "measuring draws nothing";
    EXPECT_EQ(YL, 20) << "a first word that does not fit is cut";
    EXPECT_EQ(C->CurY, 20.f) << "measuring moves the cursor";
}

TEST_F(CanvasText, WrapStringToArrayKeepsEmptyLinesAndColourCodes)
{
    TArray<FString> Lines;
    C->WrapStringToArray("A||B", &Lines, 100.f, nullptr, '|');
    ASSERT_EQ(Lines.Num(), 3);
    EXPECT_STREQ(*Lines(0), "A");
    EXPECT_STREQ(*Lines(1), "");
    EXPECT_STREQ(*Lines(2), "B");

    TArray<FString> Colored;
    // The colour code's four bytes have glyphs in this font but must count as no width: "ab
    // cdefgh" is 72 pixels, while 13 counted bytes would be 104 and not fit. The 0x20 inside the
    // code is also a space, yet both lines keep the code whole.
    C->WrapStringToArray("ab \x1b\x10\x20\x30" "cdefgh mnopq", &Colored, 100.f, Font, 0);
    ASSERT_EQ(Colored.Num(), 2);
    EXPECT_STREQ(*Colored(0), "ab \x1b\x10\x20\x30" "cdefgh");
    EXPECT_STREQ(*Colored(1), "\x1b\x10\x20\x30" "mnopq") << "the next line begins in the colour";

    TArray<FString> Narrow;
    C->WrapStringToArray("abc", &Narrow, 0.f, Font, '|');
    EXPECT_EQ(Narrow.Num(), 3) << "a character that fits nowhere is a line of its own";
}

TEST_F(CanvasText, MeasuredAndJustifiedLines)
{
    FLOAT XL = 0.f, YL = 0.f;
    C->ClippedStrLen(Font, 2.f, 1.f, XL, YL, "ab\x1b\x01\x01\x01" "c");
    EXPECT_EQ(XL, 48.f);
    EXPECT_EQ(YL, 10.f);
    Font->Kerning = 1;
    C->ClippedStrLen(nullptr, 1.f, 1.f, XL, YL, "ab");
    EXPECT_EQ(XL, 17.f) << "kerning after every glyph but the last";
    Font->Kerning = 0;

    // Ten glyphs take 80 pixels in a box 40 wide, so the text starts at the box's left edge, not
    // to the left of it. The spare height is halved: (40 - 20 - 10) / 2 = 5. OrgX and ClipX must
    // be unchanged afterwards.
    C->DrawTextJustified(1, 10.f, 20.f, 50.f, 40.f, "%s", "abcdefghij");
    auto T = Glyphs();
    ASSERT_FALSE(T.empty());
    EXPECT_EQ(T[0].X, 10.f) << "wider than the box: from its left edge";
    EXPECT_EQ(T[0].Y, 20.f + 5.f);
    EXPECT_EQ(C->OrgX, 0.f);
    EXPECT_EQ(C->ClipX, 100.f);
    RI.Reset();
    C->DrawTextJustified(2, 0.f, 0.f, 100.f, 20.f, "%s", "ab");
    T = Glyphs();
    ASSERT_EQ(T.size(), 2u);
    EXPECT_EQ(T[0].X, 84.f);
}

// The font's glyphs are codes 0 to 127: 128, just past them, has none and
// measures nothing, whatever the memory past the table holds (here a
// stale glyph left in its slack).
TEST_F(CanvasText, ACharacterJustPastTheGlyphsMeasuresNothing)
{
    FFontCharacter Stale;
    Stale.CellWidth = 50;
    Stale.CellHeight = 30;
    // The glyph goes in at index 128 and then leaves the count while its memory stays. A bound
    // check off by one would find it and measure 8 + 50 + 8 = 66 by 30.
    Font->Characters.AddItem(Stale);
    Font->Characters.RemoveWithoutRealloc(128);
    ASSERT_EQ(Font->Characters.Num(), 128);
    FLOAT XL = 0.f, YL = 0.f;
    C->ClippedStrLen(Font, 1.f, 1.f, XL, YL, "a\x80" "b");
    EXPECT_EQ(XL, 16.f);
    EXPECT_EQ(YL, 10.f);
    XL = YL = 0.f;
    C->ClippedStrLen(Font, 1.f, 1.f, XL, YL, "\x7f");
    EXPECT_EQ(XL, 8.f) << "the last glyph, 127, measures its width";
}

TEST_F(CanvasText, TileNativesAtTheCursor)
{
    UMaterial* const M = SizedBitmap(0, 16, 16);
    C->CurX = 5.f;
    C->SpaceX = 1.f;
    Call(C, &UCanvas::execDrawTile, [](FScriptAssembler& A) {
        A.NoObject().FloatConst(10).FloatConst(10).FloatConst(0).FloatConst(0).FloatConst(16).FloatConst(16);
    });
    EXPECT_EQ(C->CurX, 5.f) << "no material: the cursor stays";
    EXPECT_TRUE(Glyphs().empty());
    C->Style = STY_None;
    Call(C, &UCanvas::execDrawTile, [M](FScriptAssembler& A) {
        A.ObjectConst(M).FloatConst(10).FloatConst(10).FloatConst(0).FloatConst(0).FloatConst(16).FloatConst(16);
    });
    EXPECT_EQ(C->CurX, 16.f) << "STY_None draws nothing but moves on by XL + SpaceX";
    EXPECT_TRUE(Glyphs().empty());

    C->Style = STY_Normal;
    C->OrgX = C->OrgY = 100.f;
    C->CurX = C->CurY = 10.f;
    Call(C, &UCanvas::execDrawTileStretched, [M](FScriptAssembler& A) { A.ObjectConst(M).FloatConst(16).FloatConst(16); });
    // This material is not the font's page, so Code means nothing here and just the position is
    // compared. An added origin would show as 110.
    const auto T = Glyphs();
    ASSERT_FALSE(T.empty());
    EXPECT_EQ(T[0].X, 10.f) << "the cursor is absolute: the origin is not added";
    EXPECT_EQ(T[0].Y, 10.f);
}

TEST_F(CanvasText, TextNativesMoveTheCursorAndNeedAFont)
{
    Call(C, &UCanvas::execDrawText, [](FScriptAssembler& A) { A.StringConst("ab").False(); });
    EXPECT_EQ(Codes(Glyphs()), "ab");
    EXPECT_EQ(C->CurX, 16.f) << "no carriage return: the cursor ends after the text";
    EXPECT_EQ(C->CurYL, 10.f);
    Call(C, &UCanvas::execDrawText, [](FScriptAssembler& A) { A.StringConst("c").Nothing(); });
    EXPECT_EQ(C->CurX, 0.f) << "the carriage return is on by default";
    EXPECT_EQ(C->CurYL, 0.f);

    // The "c" may still wait in the batcher. This flushes it into the recording that the reset
    // then empties; otherwise it would turn up in the check below that nothing was drawn.
    Glyphs();
    RI.Reset();
    C->Font = nullptr;
    C->CurX = C->CurY = 0.f;
    Call(C, &UCanvas::execDrawText, [](FScriptAssembler& A) { A.StringConst("ab").True(); });
    Call(C, &UCanvas::execDrawTextClipped, [](FScriptAssembler& A) { A.StringConst("ab").False(); });
    EXPECT_TRUE(Glyphs().empty());
    EXPECT_EQ(C->CurY, 0.f);
}

TEST_F(CanvasText, ScreenLightsOutsideTheEightAreIgnored)
{
    for (INT Index : { -1, 8, 3 })
        Call(C, &UCanvas::execSetScreenLight, [Index](FScriptAssembler& A) {
            A.IntConst(Index).VectorConst(1, 2, 3).Nothing().FloatConst(50.f);
        });
    for (INT i = 0; i < CANVAS_ScreenLights; i++)
        EXPECT_EQ(CanvasScreenLight(i).Radius, i == 3 ? 50.f : 0.f) << i;
    EXPECT_EQ(CanvasScreenLight(3).Position, FVector(1, 2, 3));
    EXPECT_EQ(CanvasScreenLight(3).Direction, FVector(1, 0, 0));
    // The lights are reached without C and outlive it, so the radius returns to 0 for tests that
    // expect unset lights.
    CanvasScreenLight(3).Radius = 0.f;

    FVector Screen(0.5f, 0.5f, 0.f), Location(1, 2, 3);
    FRotator Rotation(4, 5, 6);
    EXPECT_EQ(C->ScreenToWorld(Screen, Location, Rotation), FVector(0, 0, 0)) << "no viewport";
    EXPECT_EQ(Screen, FVector(0.5f, 0.5f, 0.f));
    EXPECT_EQ(Location, FVector(1, 2, 3));
    EXPECT_EQ(C->WorldToScreen(Location), FVector(0, 0, 0));
}

TEST_F(CanvasText, WrapTextCutsOneLineAfterTheLastSpaceThatFits)
{
    // Text is both input and remainder: WrapText moves one line off its front into Line, so a
    // caller can repeat it until Text is empty. In the first case "ab cd" and its space measure 48
    // pixels, or 40 without the first character, which just meets the width.
    struct FCase { const char* Text; FLOAT Width; const char* Line; const char* Rest; };
    const FCase Cases[] = {
        { "ab cd ef", 40.f, "ab cd", "ef" },       // the first character's width never counts
        { "abcdef", 0.f, "a", "bcdef" },            // no space seen: cut after the first character
        { "ab  \t cd", 16.f, "ab", "cd" },          // the white space after the cut is dropped
        { "abc", 100.f, "abc", "" },
        { "", 10.f, "", "" },
    };
    for (const FCase& Row : Cases)
    {
        FString Text(Row.Text), Line;
        C->WrapText(Text, Line, Row.Width, Font, 1.f);
        EXPECT_STREQ(*Line, Row.Line) << Row.Text;
        EXPECT_STREQ(*Text, Row.Rest) << Row.Text;
    }
    FString Text("whole text"), Line;
    C->WrapText(Text, Line, 0.f, nullptr, 1.f);
    EXPECT_STREQ(*Line, "whole text") << "no font: the whole text";
    EXPECT_STREQ(*Text, "");
}

// StrLen and DrawText as compiled script calls them: by their numbers.
TEST_F(CanvasText, TextNativesAnswerToTheirNumbers)
{
    StartCanvasDrawing();
    std::vector<UProperty*> Outs;
    UFunction* const Function = MakeFunctionWithLocals(UCanvas::StaticClass(), UFloatProperty::StaticClass(),
                                                       { "XL", "YL" }, Outs, FName("NumberedTextDriver", FNAME_Add));
    UProperty* const XL = Outs[0];
    UProperty* const YL = Outs[1];
    std::vector<BYTE> Locals(Function->PropertiesSize + 16, 0);

    FScriptAssembler A;
    // One Step runs one of these calls. The second starts where the first stopped reading, so a
    // native that took too few or too many arguments would derail it; ending on EX_Stop shows that
    // both read exactly their own.
    A.Native(464).StringConst("abc").Local(XL).Local(YL).EndParms();
    A.Native(465).StringConst("ab").False().EndParms();
    A.Stop();
    // Must come before the frame is built, which takes the address of Function's script.
    A.IntoArguments(Function);
    C->CurX = 5.f;
    FFrame Stack(C, Function, Function->Script.GetData(), Locals.data());
    Stack.Step(Stack.Object, nullptr);
    EXPECT_EQ(*(FLOAT*)(Locals.data() + XL->Offset), 24.f);
    EXPECT_EQ(*(FLOAT*)(Locals.data() + YL->Offset), 10.f);
    EXPECT_EQ(C->CurX, 5.f) << "measuring keeps the cursor";
    C->CurX = 0.f;
    Stack.Step(Stack.Object, nullptr);
    EXPECT_EQ(Codes(Glyphs()), "ab");
    EXPECT_EQ(C->CurX, 16.f) << "no carriage return: the cursor ends after the text";
    EXPECT_EQ(*Stack.Code, EX_Stop);
}
