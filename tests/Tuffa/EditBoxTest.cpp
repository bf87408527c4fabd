// Edit boxes: typed text within its limit, the password mask, the visible
// window around the caret, cancel and commit, and caret placement by pointer.
#include "TuffaTestHost.h"

#include <vector>

using namespace tuffa;
using tuffa_test::FTuffaWorld;

namespace
{
// Every character 10 pixels wide.
struct FFixedFont : Font
{
    bool Load(const FileName*, const char*, Package*) override { return true; }
    void DrawString(const char16_t*, int, int, const Style&, float, int) override {}
    // A fixed width makes every expected pixel position simple arithmetic: character n starts at
    // 10 * n.
    int GetCharLength(char16_t) const override { return 10; }
    int GetStringLength(const char16_t* text) const override
    {
        int n = 0;
        while (text[n])
            ++n;
        return 10 * n;
    }
    bool IsScalable() const override { return false; }
    FontType GetType() const override { return FontType(FontType::PIXMAP); }
};

// Key code n is edit action n; the typed character travels in m_char.
struct FEditKeys : KeyMapper
{
    // In the tests below 2 cancels, 4 steps the caret right, 7 and 8 go to the start and end, and
    // 9 and 10 delete backwards and forwards.
    bool IsMatchingKeyEditBox(int action, const KeyInput& key) override { return key.m_keyCode == action; }
    bool IsMatchingKeyButtonInstance(int, const KeyInput&) override { return false; }
    bool IsMatchingKeyListBox(int, const KeyInput&) override { return false; }
    bool IsMatchingKeySlider(int, const KeyInput&) override { return false; }
};

struct FCountingElement : Focusable
{
    bool Activate() override { ++Activations; return true; }
    int Activations = 0;
};

// An edit box whose field shows 3.5 characters.
class FEdit : public ::testing::Test
{
protected:
    // Members are built in order of declaration, so World exists before the font, the element and
    // the edit box are made.
    FTuffaWorld World;
    FFixedFont* MyFont = new FFixedFont();
    FCountingElement Element;
    EditBox* Box = new EditBox();

    void SetUp() override
    {
        Element.SetWidget(Box);
        Box->m_textExtract.SetFont(MyFont);
        Box->m_textExtract.SetMaximumWidth(35);
        // Without a mask character the extract works on the typed text itself, which the window
        // tests rely on.
        Box->SetPasswordChar(0);
        KeyMapper::ms_singleton = new FEditKeys();
    }
    void TearDown() override
    {
        delete KeyMapper::ms_singleton;
        // The pointer is cleared so that nothing can reach the deleted mapper before the next
        // SetUp installs a new one.
        KeyMapper::ms_singleton = nullptr;
        // The font is reference counted, so the fixture drops its own count instead of deleting
        // it.
        MyFont->DecRefCount();
    }
    // Returns whether the box handled the key, which is not the same as whether the text changed.
    bool Press(int action, char16_t character = 0)
    {
        KeyInput key;
        key.m_keyCode = action;
        key.m_char = character;
        return Box->OnKeyDown(&Element, key);
    }
    void Type(const char16_t* text)
    {
        for (; *text; ++text)
            Press(0, *text);
    }
    ustring Visible()
    {
        ustring out;
        Box->m_textExtract.ExtractDisplayableText(out);
        return out;
    }
};
} // namespace

TEST_F(FEdit, TheLimitHoldsForTypingAndSetText)
{
    Box->m_properties.m_maxLength = 8;
    Type(u"abcdefgh");
    EXPECT_EQ(Box->GetText(), u"abcdefgh");
    EXPECT_TRUE(Press(0, u'i'));        // refused, yet handled
    EXPECT_EQ(Box->GetText(), u"abcdefgh");
    // Setting text cuts it to the limit instead of refusing it: twelve characters become the first
    // eight.
    Box->SetText(u"0123456789AB");
    EXPECT_EQ(Box->GetText(), u"01234567");
    // At a limit of 8 the full box would refuse any character, so the limit is changed before the
    // newline is tried.
    Box->m_properties.m_maxLength = 0;
    EXPECT_TRUE(Press(0, u'\n'));       // control characters are not typed
    EXPECT_EQ(Box->GetText(), u"01234567");
}

TEST_F(FEdit, APasswordShowsOnlyItsMask)
{
    Box->SetPasswordChar(u'*');
    Type(u"secret");
    EXPECT_EQ(Box->m_passwordText, u"******");
    // Measuring and drawing go through the extract, so pointing it at the mask keeps the real text
    // off the screen while GetText still returns it.
    EXPECT_EQ(Box->m_textExtract.m_text, &Box->m_passwordText);
    Press(9);       // delete backwards shortens both
    EXPECT_EQ(Box->GetText(), u"secre");
    EXPECT_EQ(Box->m_passwordText, u"*****");
    Box->SetText(u"xy");
    EXPECT_EQ(Visible(), u"**");
}

TEST_F(FEdit, TheWindowFollowsTheCaret)
{
    Type(u"abcdef");
    EXPECT_EQ(Visible(), u"def");       // scrolled: the caret at the window's right end
    // The visible caret counts from the window's left edge: the caret is at 6 and the window
    // starts at 3, giving 3.
    EXPECT_EQ(Box->m_textExtract.GetVisibleInsertPoint(), 3);
    Press(7);
    EXPECT_EQ(Visible(), u"abc");
    EXPECT_EQ(Box->m_textExtract.GetInsertPoint(), 0);
    // Four steps put the caret at 4, one past the three visible characters, so the window slides
    // by one.
    Press(4), Press(4), Press(4), Press(4);
    EXPECT_EQ(Visible(), u"bcd");
    Press(10);      // delete forwards at 4: "abcdf"
    EXPECT_EQ(Box->GetText(), u"abcdf");
    // The caret goes to 5, the end of the shortened text, and the window shows the last three
    // characters.
    Press(8);
    EXPECT_EQ(Visible(), u"cdf");
    Box->SetText(u"");
    EXPECT_EQ(Visible(), u"");
    // Deleting backwards in an empty box changes nothing but still counts as handled.
    EXPECT_TRUE(Press(9));
}

TEST_F(FEdit, FittingGivesBackTheCharacterThatOverflows)
{
    struct FCase { int Width; uint16_t Right; bool Fits; };
    // Right is one past the last character that fits. At width 31 three characters take 30 pixels
    // and a fourth would need 40, so the offset is 3; at 100 all five fit in 50.
    const FCase cases[] = {{35, 3, false}, {30, 3, false}, {31, 3, false}, {100, 5, true}, {0, 0, false}};
    Box->SetText(u"abcde");
    for (const FCase& c : cases)
    {
        // Starting from the opposite answer proves that the call writes the flag in both
        // directions.
        bool fits = !c.Fits;
        Box->m_textExtract.SetMaximumWidth(c.Width);
        EXPECT_EQ(Box->m_textExtract.ComputeRightOffset(0, fits), c.Right) << c.Width;
        EXPECT_EQ(fits, c.Fits) << c.Width;
    }
}

TEST_F(FEdit, CancelRestoresAndLeavingCommitsOnce)
{
    Box->SetText(u"name");
    // Selecting the element opens an edit, and the text at this moment is what a cancel brings
    // back.
    Element.SetSelected(true);
    EXPECT_TRUE(Box->m_isEditing);
    Type(u"xyz");
    EXPECT_TRUE(Press(2));
    EXPECT_EQ(Box->GetText(), u"name");
    EXPECT_FALSE(Box->m_isEditing);
    EXPECT_EQ(Element.Activations, 0);

    // The cancel already closed the edit, so this deselection must not activate anything; the
    // count of 1 further down would be 2 if it did.
    Element.SetSelected(false);
    Element.SetSelected(true);
    Type(u"!");
    Element.SetSelected(false);
    EXPECT_EQ(Element.Activations, 1);
    EXPECT_EQ(Box->GetText(), u"name!");
    // No edit is open any more, so a second deselection has nothing to commit.
    Element.SetSelected(false);
    EXPECT_EQ(Element.Activations, 1);
}

TEST_F(FEdit, APressPutsTheCaretBetweenCharacters)
{
    FontFamily family;
    family.SetFont(MyFont);
    Area* field = new Area();
    tuffa::Element* holder = new tuffa::Element();
    Text* text = new Text();
    text->m_fontFamily = &family;
    holder->SetWidget(text);
    field->AppendElement(holder);
    Box->m_textFieldLink.SetArea(nullptr, field);
    Box->SetText(u"abc");
    Box->m_textExtract.SetMaximumWidth(100);
    struct FCase { int X; uint16_t Insert; };
    // The caret goes to the nearest gap between characters: 24 is closer to 20 than to 30 and
    // gives 2, while 29 gives 3. A press left of the text gives 0.
    const FCase cases[] = {{4, 0}, {6, 1}, {24, 2}, {29, 3}, {-20, 0}};
    for (const FCase& c : cases)
    {
        MouseInput mouse;
        mouse.m_position = Point(int16_t(c.X), 0);
        Box->OnMouseDown(&Element, mouse);
        EXPECT_EQ(Box->m_textExtract.GetInsertPoint(), c.Insert) << c.X;
    }
    // The link is cleared before the field is deleted, so the box is not left pointing at a dead
    // area.
    Box->m_textFieldLink.SetArea(nullptr, nullptr);
    delete field;
}
