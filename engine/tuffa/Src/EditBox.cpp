/*=============================================================================
    EditBox.cpp: the one-line text entry widget and its visible window.

    The edit box holds the text and, with a password character, a mask of
    the same length; only the mask is ever handed to the text field. The
    extract keeps the caret and the run of characters that fits the field,
    measured with the text element's font, scale and tracking.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>
#include <cmath>

namespace tuffa
{

// ----------------------------------------------------------------------------
// The visible window.
// ----------------------------------------------------------------------------
uint16_t EditTextExtract::Length() const
{
    // The cap keeps the length within 16 bits, the type the offsets use; with no text attached the
    // length is 0, which the callers treat as empty.
    return m_text ? uint16_t(std::min(m_text->size(), EditBox::MAX_TEXT_LENGTH)) : 0;
}

// Width in pixels of k characters whose unscaled advances add up to sum. Tracking goes between
// characters, so there are k - 1 gaps, and k must be at least 1. With sum 30, scale 1.5, k 4 and
// tracking 2 the result is 45 + 6 = 51.
int EditTextExtract::RunWidth(float sum, int k) const
{
    return int(std::ceil(sum * m_fontScale + float(k - 1) * m_trackingRatio));
}

// Returns the exclusive end of the longest run that starts at start and fits the field. With
// characters 10 wide, scale 1, no tracking and a field of 25, the widths go 10, 20, 30; the third
// overflows and is given back, so the result is start + 2. Without a font nothing can be measured:
// the end of the text is returned and fits keeps the caller's value.
uint16_t EditTextExtract::ComputeRightOffset(uint16_t start, bool& fits) const
{
    const uint16_t n = Length();
    if (!m_font)
        return n;
    int i = start, width = 0;
    float sum = 0.0f;
    while (i < n && width <= m_maximumWidth)
    {
        sum += float(m_font->GetCharLength((*m_text)[size_t(i)]));
        ++i;
        width = RunWidth(sum, i - start);
    }
    // The loop goes on while the width equals the maximum, so fits can be true only when the text
    // ran out with room to spare. A run that exactly fills the field does not count as fitting.
    fits = width < m_maximumWidth;
    if (width > m_maximumWidth && i > start)
        --i;
    return uint16_t(i);
}

// The mirror of ComputeRightOffset: walks back from the exclusive end and returns the first index
// of the run that fits. Five characters 10 wide in a field of 25 with end 5 give 10, 20, 30, so
// index 2 is given back and the window is 3 to 5.
uint16_t EditTextExtract::ComputeLeftOffset(uint16_t end, bool& fits) const
{
    if (end == 0 || !m_font)
        return 0;
    int i = std::min(end, Length()), width = 0;
    const int last = i;
    float sum = 0.0f;
    while (i > 0 && width <= m_maximumWidth)
    {
        --i;
        sum += float(m_font->GetCharLength((*m_text)[size_t(i)]));
        width = RunWidth(sum, last - i);
    }
    fits = width < m_maximumWidth;
    if (width > m_maximumWidth && i < last)
        ++i;
    return uint16_t(i);
}

// Puts the caret at the end and opens the window over the whole text without measuring. The flag
// leaves the measuring to the next ExtractDisplayableText, which in Draw comes after the font and
// width have been refreshed.
void EditTextExtract::SetTextDirty()
{
    m_isTextDirty = true;
    ResetDefault();
}

void EditTextExtract::ResetDefault()
{
    m_insertPoint = m_rightOffset = Length();
    m_leftOffset = 0;
}

// Caret at the end, with the window pulled back from there so that the tail of a long text is what
// shows.
void EditTextExtract::Reset()
{
    const uint16_t n = Length();
    bool fits = false;
    m_insertPoint = m_rightOffset = n;
    m_leftOffset = n > 0 ? ComputeLeftOffset(n, fits) : 0;
}

void EditTextExtract::ExtractDisplayableText(ustring& out)
{
    if (m_isTextDirty)
    {
        Reset();
        m_isTextDirty = false;
    }
    const uint16_t n = Length();
    // The offsets are clamped here because the text can have become shorter since they were
    // computed. With no text both become 0, and m_text is then not dereferenced.
    const uint16_t left = std::min(m_leftOffset, n), right = std::min(m_rightOffset, n);
    out = right > left ? m_text->substr(left, size_t(right - left)) : ustring();
}

// Expects the character to be in the text already, since both the cap on the caret and the
// measuring use the new length.
void EditTextExtract::OnInsertion()
{
    const uint16_t n = Length();
    bool fits = false;
    m_insertPoint = uint16_t(std::min(m_insertPoint + 1, int(n)));
    if (n == 1)
    {
        m_leftOffset = 0;
        m_rightOffset = 1;
    }
    else if (m_insertPoint >= m_rightOffset + 1 || m_insertPoint == n)
    {
        // The caret has passed the right edge or stands at the end of the text, so the window is
        // anchored on the caret and scrolls. With characters 10 wide and a field of 25, typing a
        // sixth character at the end turns the window 3 to 5 into 4 to 6.
        m_rightOffset = m_insertPoint;
        m_leftOffset = ComputeLeftOffset(m_insertPoint, fits);
    }
    else
        m_rightOffset = ComputeRightOffset(m_leftOffset, fits);
}

// Runs after a character at the caret has been erased; the caret index itself stays, as the
// following text moves down to it.
void EditTextExtract::OnDelete()
{
    const uint16_t n = Length();
    bool fits = false;
    if (n == 0)
    {
        m_insertPoint = m_leftOffset = m_rightOffset = 0;
        return;
    }
    m_rightOffset = ComputeRightOffset(m_leftOffset, fits);
    // When the window reaches the end of the text, the left edge is pulled back to fill the room
    // that was freed. Going from five characters to four with the window at 3, characters 10 wide
    // and a field of 25, the window becomes 2 to 4.
    if (m_rightOffset >= n)
        m_leftOffset = ComputeLeftOffset(m_rightOffset, fits);
}

// Runs after the character before the caret has been erased, but with the caret still at its old
// index; the step back is made here.
void EditTextExtract::OnBackspace()
{
    if (m_insertPoint == 0)
        return;
    const uint16_t n = Length();
    if (n == 0)
    {
        m_insertPoint = m_leftOffset = m_rightOffset = 0;
        return;
    }
    const uint16_t p = --m_insertPoint;
    bool fits = false;
    if (p < m_leftOffset)
    {
        // The caret has left the window on the left. Starting one character before it keeps its
        // left neighbour in view, except at the start of the text.
        m_leftOffset = p == 0 ? 0 : uint16_t(p - 1);
        m_rightOffset = ComputeRightOffset(m_leftOffset, fits);
    }
    else if (m_alignmentX == TextInfo::E_LEFT)
    {
        m_rightOffset = ComputeRightOffset(m_leftOffset, fits);
        // Room to spare means that the end of the text is in the window, so the window is anchored
        // there and earlier characters come back in from the left.
        if (fits)
        {
            m_rightOffset = n;
            m_leftOffset = ComputeLeftOffset(n, fits);
        }
    }
    else
    {
        // For the other alignments the right edge follows the caret back and the left edge is
        // measured from it. If the start of the text is reached with room left, the right edge is
        // extended again.
        if (m_rightOffset > 0)
            --m_rightOffset;
        m_leftOffset = ComputeLeftOffset(m_rightOffset, fits);
        if (fits)
            m_rightOffset = ComputeRightOffset(m_leftOffset, fits);
    }
}

void EditTextExtract::OnMoveLeft()
{
    if (m_insertPoint == 0)
        return;
    --m_insertPoint;
    // The window scrolls only when the caret would leave it; moving within it changes no offset.
    // OnMoveRight does the same at the other edge.
    if (m_insertPoint < m_leftOffset)
    {
        bool fits = false;
        m_leftOffset = m_insertPoint;
        m_rightOffset = ComputeRightOffset(m_leftOffset, fits);
    }
}

void EditTextExtract::OnMoveRight()
{
    if (m_insertPoint >= Length())
        return;
    ++m_insertPoint;
    // A caret equal to the right offset stands just after the last visible character and is still
    // in the window, hence the strict comparison.
    if (m_insertPoint > m_rightOffset)
    {
        bool fits = false;
        m_rightOffset = m_insertPoint;
        m_leftOffset = ComputeLeftOffset(m_rightOffset, fits);
    }
}

void EditTextExtract::OnMoveHome()
{
    if (Length() == 0)
        return;
    bool fits = false;
    m_insertPoint = m_leftOffset = 0;
    m_rightOffset = ComputeRightOffset(0, fits);
}

void EditTextExtract::OnMoveEnd()
{
    const uint16_t n = Length();
    if (n == 0)
        return;
    bool fits = false;
    m_insertPoint = m_rightOffset = n;
    m_leftOffset = ComputeLeftOffset(n, fits);
}

// ----------------------------------------------------------------------------
// The text.
// ----------------------------------------------------------------------------
void EditBox::SetText(const ustring& text)
{
    size_t length = std::min(text.size(), MAX_TEXT_LENGTH);
    if (m_properties.m_maxLength && length > m_properties.m_maxLength)
        length = m_properties.m_maxLength;
    m_text = text.substr(0, length);
    // The mask is rebuilt and handed to the extract before the extract is marked dirty, because
    // SetTextDirty reads the length at once.
    SetPasswordChar(m_properties.m_passwordChar);
    m_textExtract.SetTextDirty();
}

// Besides changing the mask character, this is called with the current one after each edit, to
// bring the mask back to the length of the text. Character 0 shows the text itself.
void EditBox::SetPasswordChar(uint16_t character)
{
    m_properties.m_passwordChar = character;
    if (character)
    {
        RefreshPasswordText();
        m_displayedText = &m_passwordText;
    }
    else
        m_displayedText = &m_text;
    m_textExtract.SetDisplayableText(m_displayedText);
}

void EditBox::RefreshPasswordText()
{
    // One mask character for each text character, so that an offset into the mask is also valid in
    // the text.
    m_passwordText.assign(m_text.size(), char16_t(m_properties.m_passwordChar));
}

// Inserts at the caret and returns false, changing nothing, when the character is refused or the
// text is full. Typing x with the caret at 2 in abcd gives abxcd and a caret at 3.
bool EditBox::InsertCharacter(uint16_t character)
{
    const size_t limit = m_properties.m_maxLength ? m_properties.m_maxLength : MAX_TEXT_LENGTH;
    if (character < 32 || m_text.size() >= limit)
        return false;   // control characters are not text
    const size_t at = std::min(size_t(m_textExtract.GetInsertPoint()), m_text.size());
    m_text.insert(at, 1, char16_t(character));
    // Must come before OnInsertion, which has to see the longer text.
    SetPasswordChar(m_properties.m_passwordChar);
    m_textExtract.OnInsertion();
    return true;
}

// Changes the text and mask but not the caret or window; the caller follows with OnBackspace or
// OnDelete, depending on which side of the caret was erased.
void EditBox::EraseCharacter(size_t at)
{
    if (at >= m_text.size())
        return;
    m_text.erase(at, 1);
    SetPasswordChar(m_properties.m_passwordChar);
}

// Returns the first text widget in the linked area, or null when there is no area or no such
// widget. The type test is what makes the cast valid.
Text* EditBox::FindTextField() const
{
    const Area* area = m_textFieldLink.GetArea();
    if (!area)
        return nullptr;
    for (int i = 0; i < area->GetNbElements(); ++i)
    {
        Widget* widget = area->GetElement(i)->GetWidget();
        if (widget && widget->GetType() == WidgetType::TEXT)
            return static_cast<Text*>(widget);
    }
    return nullptr;
}

// Copies the text element's measurements to the extract. If the element is not found the previous
// values stay in use, and the same goes for the font and scale when no font is available.
void EditBox::UpdateTextViewProperties()
{
    const Text* text = FindTextField();
    if (!text)
        return;
    BoundingBox box;
    text->GetBoundingBox(box);
    m_textExtract.SetMaximumWidth(box.GetRect().GetWidth());
    if (const Font* font = text->m_fontFamily ? text->m_fontFamily->GetFont() : nullptr)
    {
        m_textExtract.SetFont(font);
        m_textExtract.SetFontScale(text->GetFontScale());
    }
    m_textExtract.SetTextAlignmentX(int32_t(text->m_alignmentX & 3));
    m_textExtract.SetTrackingRatio(text->GetTrackingRatio());
}

// ----------------------------------------------------------------------------
// Keys: 0 a character, 1 accept, 2 cancel, 3 left, 4 right, 5 up, 6 down,
// 7 home, 8 end, 9 delete backwards, 10 delete forwards.
// ----------------------------------------------------------------------------
static int MatchingEditAction(const KeyInput& key)
{
    KeyMapper* mapper = KeyMapper::ms_singleton;
    if (!mapper)
        return -1;
    // The lowest matching number wins when a key is mapped to several actions.
    for (int action = 0; action <= 10; ++action)
        if (mapper->IsMatchingKeyEditBox(action, key))
            return action;
    return -1;
}

bool EditBox::OnKeyDown(Focusable* focusable, const KeyInput& key)
{
    if (!focusable)
        return false;
    // The focusable sees the key first, but its result is returned only when the key matches no
    // edit action.
    const bool result = focusable->KeyDown(key);
    const int action = MatchingEditAction(key);
    if (action < 0)
        return result;
    SetPasswordChar(m_properties.m_passwordChar);
    const uint16_t insertPoint = m_textExtract.GetInsertPoint();
    switch (action)
    {
    case 0:
        // The key counts as handled even when the character is refused.
        InsertCharacter(key.m_char);
        return true;
    case 1:
        focusable->Activate();
        // Cleared before the focus moves: the activation has been made, and OnChangeState would
        // activate again if it saw the box deselected while still editing.
        m_isEditing = false;
        focusable->ChangeFocus(Focusable::DOWN, nullptr, nullptr);
        return true;
    case 2:
        focusable->Escape();
        // Goes back to the text saved when editing began; the caret ends up at its end.
        SetText(m_savedText);
        m_isEditing = false;
        return true;
    case 3: m_textExtract.OnMoveLeft(); return true;
    case 4: m_textExtract.OnMoveRight(); return true;
    case 5:
    case 6:
        // Unlike accept, editing is still on while the focus moves, so a deselection that reaches
        // OnChangeState commits the text there. If the focus cannot move, editing goes on and the
        // key is reported as unhandled.
        if (!focusable->ChangeFocus(action == 5 ? Focusable::UP : Focusable::DOWN, nullptr, nullptr))
            return false;
        m_isEditing = false;
        return true;
    case 7: m_textExtract.OnMoveHome(); return true;
    case 8: m_textExtract.OnMoveEnd(); return true;
    case 9:
        if (insertPoint > 0)
        {
            // Erase first, then move the caret: with the caret at 3 in abcd, index 2 goes, leaving
            // abd and a caret at 2.
            EraseCharacter(insertPoint - 1u);
            m_textExtract.OnBackspace();
        }
        return true;
    default:
        if (insertPoint < m_text.size())
        {
            EraseCharacter(insertPoint);
            m_textExtract.OnDelete();
        }
        return true;
    }
}

bool EditBox::OnKeyUp(Focusable* focusable, const KeyInput& key)
{
    return focusable && focusable->KeyUp(key);
}

// ----------------------------------------------------------------------------
// Selection, editing and time.
// ----------------------------------------------------------------------------
static bool StartsPlaying(const AreaLink& link)
{
    const TimingStrategy* strategy = link.GetTimingStrategy();
    return strategy && strategy->StartPlayingOnStateChange();
}

void EditBox::OnChangeState(Focusable* focusable)
{
    if (!focusable)
        return;
    const bool selected = focusable->IsSelected();
    if (Button* field = LinkedButtonArea(m_textFieldLink))
    {
        field->SetState(focusable->GetStateIndex(), true, StartsPlaying(m_textFieldLink));
        // The box keeps its own copy of the field's time, next stop and playing flag, which
        // PropagateTime advances and Draw applies.
        m_time = field->GetTime();
        m_timeToStop = field->GetNextTimingStop(m_time);
        m_isPlaying = field->IsPlaying();
    }
    if (Area* caret = m_caretLink.GetArea())
    {
        // Rewound only when it goes from hidden to shown, so further state changes while selected
        // do not restart its animation.
        if (!caret->IsVisible() && selected)
            caret->SetTime(0, true, false);
        caret->SetVisible(selected, false);
        caret->SetPlaying(selected && StartsPlaying(m_caretLink), false);
    }
    // Editing opens once per selection, and the text of that moment is what cancel restores.
    if (selected && !m_isEditing)
    {
        m_isEditing = true;
        m_savedText = m_text;
    }
    else if (!selected && m_isEditing)
    {
        m_isEditing = false;    // first, so that whatever the activation does cannot commit twice
        focusable->Activate();
    }
}

void EditBox::PropagateTime(unsigned int time, unsigned int delta)
{
    if (Area* field = m_textFieldLink.GetArea())
    {
        if (m_isPlaying)
        {
            const Button* button = LinkedButtonArea(m_textFieldLink);
            // A stop time of 0 is taken as not yet known and is asked for again.
            if (!m_timeToStop && button)
                m_timeToStop = button->GetNextTimingStop(field->GetTime());
            // True when the stop lies after the current time and within this step: at time 90 with
            // delta 16, a stop at 100 ends the playing. The sum is made in 64 bits so that it
            // cannot wrap.
            if (m_time < m_timeToStop && uint64_t(m_timeToStop) <= uint64_t(m_time) + delta)
            {
                field->SetPlaying(false, false);
                m_isPlaying = false;
            }
        }
        if (TimingStrategy* strategy = m_textFieldLink.GetTimingStrategy())
            strategy->PropagateTime(&m_time, &m_isPlaying, field, time, delta);
    }
    if (Area* caret = m_caretLink.GetArea())
        if (TimingStrategy* strategy = m_caretLink.GetTimingStrategy())
            strategy->PropagateTime(caret, caret->GetTime(), delta);
}

void EditBox::GetAreaBoundingBox(Rect* r) const
{
    if (!r)
        return;
    *r = Rect();
    // Without a linked field the caller gets the default rectangle set above.
    if (const Area* field = m_textFieldLink.GetArea())
        field->GetBoundingBox(*r, false);
}

// ----------------------------------------------------------------------------
// Drawing.
// ----------------------------------------------------------------------------
void EditBox::Draw()
{
    Area* field = m_textFieldLink.GetArea();
    if (!field)
        return;
    SetPasswordChar(m_properties.m_passwordChar);
    // The width, font and scale must be current before the text is extracted below, as a dirty
    // window is measured at that point.
    UpdateTextViewProperties();
    field->SetTime(m_time, false, false);
    const bool pushed = PushStateMatrix(m_state);
    DisplayStack* display = DisplayStack::ms_singleton;
    if (display)
    {
        display->PushMaskMode();
        display->PushColor();
        if (m_state)
            display->ModulateColor(m_state->GetColor());
    }
    ustring visible;
    m_textExtract.ExtractDisplayableText(visible);
    const Text* text = FindTextField();
    TextDrawInfo drawInfo;      // laid out afresh
    if (display)
    {
        display->PushLabel();
        // The visible run replaces the element's own label while the field draws. Both pointers
        // refer to locals, which have to outlive the drawing up to PopLabel.
        if (text)
            display->SetLabel(&visible, &drawInfo);
    }
    field->Draw();
    if (display)
    {
        display->PopLabel();
        display->PopColor();
        display->PopMaskMode();
    }
    // Drawn while the box's matrix is still pushed, but after its colour was popped, so DrawCaret
    // applies the colour itself.
    DrawCaret(text, visible);
    if (pushed)
        MatrixStack::ms_singleton->Pop();
}

void EditBox::DrawCaret(const Text* text, const ustring& visible)
{
    Area* caret = m_caretLink.GetArea();
    if (!caret)
        return;
    MatrixStack* matrices = MatrixStack::ms_singleton;
    DisplayStack* display = DisplayStack::ms_singleton;
    int x = 0, y = 0;
    bool textMatrix = false;
    const Font* font = text && text->m_fontFamily ? text->m_fontFamily->GetFont() : nullptr;
    if (font)
    {
        // The caret index is relative to the window, as is the string it is clamped to.
        const size_t c = std::min(size_t(m_textExtract.GetVisibleInsertPoint()), visible.size());
        const float scale = text->GetFontScale();
        const ustring before = visible.substr(0, c);
        // Width of the visible text before the caret plus the alignment offset, then one tracking
        // gap fewer than there are characters. With width 40, scale 1.5, offset 4, three
        // characters and tracking 2, x is 60 + 4 + 4 = 68.
        x = int(scale * float(font->GetStringLength(before.c_str())) + float(text->GetAlignmentOffset(visible)));
        if (c > 0)
            x += int(text->GetTrackingRatio() * float(c - 1));
        y = int(scale * float(font->m_size));
        const State* state = text->GetState();
        if (matrices && state && state->IsKindOf(StateType::RECT_STATE))
        {
            const RectState* rect = static_cast<const RectState*>(state);
            matrices->Push();
            matrices->Translate(float(rect->GetRect().m_left), float(rect->GetRect().m_top), 0.0f);
            if (rect->GetAngle() > FLOAT_EPSILON || rect->GetAngle() < -FLOAT_EPSILON)
                matrices->Rotate(float(rect->GetOrigin().x), float(rect->GetOrigin().y), 0.0f, rect->GetAngle());
            // Remembers the extra push, so that the matching pop at the end happens only if it was
            // made.
            textMatrix = true;
        }
    }
    if (matrices)
    {
        matrices->Push();
        matrices->Translate(float(x), float(y), 0.0f);
    }
    if (display)
    {
        display->PushMaskMode();
        display->PushColor();
        if (m_state)
            display->ModulateColor(m_state->GetColor());
    }
    caret->Draw();
    if (display)
    {
        display->PopColor();
        display->PopMaskMode();
    }
    if (matrices)
        matrices->Pop();
    if (textMatrix)
        matrices->Pop();
}

// ----------------------------------------------------------------------------
// The pointer.
// ----------------------------------------------------------------------------
void EditBox::MoveInsertionPoint(Focusable*, const Point& point)
{
    const Text* text = FindTextField();
    const Font* font = text && text->m_fontFamily ? text->m_fontFamily->GetFont() : nullptr;
    if (!font)
        return;
    SetPasswordChar(m_properties.m_passwordChar);
    ustring visible;
    // Also settles a dirty window, which would otherwise reset the caret after it had been placed.
    m_textExtract.ExtractDisplayableText(visible);
    Point local = point;
    if (m_state)
        m_state->InverseTransform(local);
    const State* textState = text->GetState();
    const int left = textState && textState->IsKindOf(StateType::RECT_STATE)
                         ? static_cast<const RectState*>(textState)->GetRect().m_left : 0;
    // The point is brought into the box's space, then made relative to where the visible text
    // starts.
    const float x = float(local.x - left - text->GetAlignmentOffset(visible));
    const float scale = text->GetFontScale(), tracking = text->GetTrackingRatio();
    const int halfSpace = int(scale * float(font->GetCharLength(u' ')) * 0.5f);
    size_t index = visible.size();
    if (x < float(-halfSpace))
        index = 0;      // well left of the text: its start
    else
    {
        float before = 0.0f;
        for (size_t i = 0; i < visible.size(); ++i)
        {
            const float length = float(font->GetCharLength(visible[i]));
            // The caret goes before the first character whose middle lies right of the point. With
            // characters 10 wide, scale 1 and no tracking, x = 14 gives index 1 and x = 16 gives
            // index 2; past the last middle the index stays at the end.
            if (x < before * scale + float(i) * tracking + length * scale * 0.5f)
            {
                index = i;
                break;
            }
            before += length;
        }
    }
    m_textExtract.SetVisibleInsertPoint(uint16_t(index));
}

bool EditBox::OnMouseDown(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable)
        return false;
    const bool result = focusable->MouseDown(mouse);
    // The caret follows the press whatever the focusable answered; the answer is only passed on.
    MoveInsertionPoint(focusable, mouse.m_position);
    return result;
}

bool EditBox::OnMouseUp(Focusable* focusable, const MouseInput& mouse)
{
    return focusable && focusable->MouseUp(mouse);
}

bool EditBox::OnMouseMove(Focusable* focusable, const MouseInput& mouse)
{
    return focusable && focusable->MouseMove(mouse);
}

bool EditBox::OnMouseEnter(Focusable* focusable)
{
    if (!focusable)
        return false;
    const bool result = focusable->MouseEnter();
    focusable->SetOver(true);
    return result;
}

bool EditBox::OnMouseLeave(Focusable* focusable)
{
    if (!focusable)
        return false;
    const bool result = focusable->MouseLeave();
    focusable->SetOver(false);
    return result;
}

} // namespace tuffa
