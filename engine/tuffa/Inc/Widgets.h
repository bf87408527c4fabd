/*=============================================================================
    Widgets.h: the widget kinds an element can own.

    Area instances show another area through an area link whose timing
    strategy moves its clock; buttons, check boxes, radio buttons and pages
    are autonomous instances with a clock of their own. Images and
    rectangle shapes are the drawing primitives; texts, list boxes, sliders
    and edit boxes are the text and input widgets. Each kind reports its
    stored type number and copies its persistent fields.
=============================================================================*/
#pragma once

#include "Element.h"
#include "Package.h"
#include "State.h"
#include "TextCommand.h"
#include "TextLayout.h"
#include "TextCommands.h"
#include "Services.h"

namespace tuffa
{

class Font;
class FontFamily;
class TextHandler;

// What a slider drives: list boxes and texts.
class IScrollable
{
public:
    virtual ~IScrollable() {}
    virtual Id GetSliderLinkTag() const = 0;
    virtual void SetSliderLinkTag(Id tag) = 0;
    virtual Focusable* GetSlider() const = 0;
    virtual void SetSlider(Focusable* slider) = 0;
    virtual void OnSliderPositionChange(int position) = 0;
    virtual void UpdateSliderRange() = 0;
};

// Declares a widget kind's type, kind test and visitor operation.
#define TUFFA_WIDGET_KIND(Class)                                                  \
    TUFFA_POOLED_CLASS(Class)                                                     \
    TUFFA_ACCEPTS(Class)                                                          \
public:                                                                           \
    const WidgetType& GetType() const override;                                   \
    bool IsKindOf(const WidgetType& type) const override;

// ----------------------------------------------------------------------------
// Area instances.
// ----------------------------------------------------------------------------
class AreaInstanceProperties : public PropertyObject
{
public:
    ustring m_defaultLabel;
};

class AreaInstance : public Widget
{
    TUFFA_WIDGET_KIND(AreaInstance)
public:
    struct ElementLabel
    {
        Id m_id;
        ustring m_label;
        TextDrawInfo m_drawInfo;
    };
    struct ElementStringResource
    {
        Id m_id;
        const StringResource* m_resource = nullptr;
        TextDrawInfo m_drawInfo;
    };
    struct ElementMaterial
    {
        Id m_id;
        Material* m_material = nullptr;
    };

    AreaInstance();
    ~AreaInstance() override;
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;
    void GetAreaBoundingBox(Rect* r) const override;
    void PropagatePlaying(bool playing, bool force) override;
    void PropagateTime(unsigned int time, bool force) override;
    void PropagateTime(unsigned int time, unsigned int delta) override;

    // The label and material this instance hands to one nested element.
    const ustring* GetLabelStr(Id element, TextDrawInfo*& drawInfo) const;
    Material* GetMaterial(Id element) const;
    const ustring& GetLabel() const;
    void UpdateDisplayStack(const Element* element) const;
    void ResetDisplayStack() const;

    AreaLink& GetAreaLink() { return m_areaLink; }
    const AreaLink& GetAreaLink() const { return m_areaLink; }
    void SetLabel(Id element, const ustring& label);
    void SetMaterial(Id element, Material* material);

    AreaInstanceProperties m_properties;
    AreaLink m_areaLink;
    Material* m_defaultMaterial = nullptr;
    TextDrawInfo m_defaultLabelDrawInfo;
    Vector<ElementLabel>* m_labels = nullptr;                       // owned
    Vector<ElementStringResource>* m_stringResourceLabels = nullptr; // owned
    const StringResource* m_defaultLabelStringResource = nullptr;
    Vector<ElementMaterial>* m_materials = nullptr;                 // owned
    uint32_t m_timeOffset = 0;
    bool m_dropZone = false;
};

class AutonomousAreaInstance : public AreaInstance
{
    TUFFA_WIDGET_KIND(AutonomousAreaInstance)
public:
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;
    void GetUntransformedBoundingBox(Rect& r) const override;
    void GetBoundingBox(BoundingBox& box) const override;
    void PropagatePlaying(bool playing, bool force) override;
    using AreaInstance::PropagateTime;
    void PropagateTime(unsigned int time, unsigned int delta) override;

protected:
    // Sets the nested area to this instance's clock unless an event drives it.
    void ApplyOwnClock() const;

public:

    uint32_t m_time = 0;
    bool m_isPlaying = true;
};

class PageInstance : public AutonomousAreaInstance
{
    TUFFA_WIDGET_KIND(PageInstance)
public:
    PageInstance();
    void CopyFrom(const EngineObject* other) override;
    bool OnKeyDown(Focusable* focusable, const KeyInput& key) override;
    Page* GetPage() const;

    Id m_entryElementTags[4];
    Focusable* m_entryElements[4] = {};
};

class ButtonInstance : public AutonomousAreaInstance
{
    TUFFA_WIDGET_KIND(ButtonInstance)
public:
    ButtonInstance();
    void CopyFrom(const EngineObject* other) override;
    void PropagateTime(unsigned int /*time*/, bool /*force*/) override {}
    void PropagateTime(unsigned int time, unsigned int delta) override;
    bool OnKeyDown(Focusable* focusable, const KeyInput& key) override;
    bool OnKeyUp(Focusable* focusable, const KeyInput& key) override;
    bool OnMouseDown(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseUp(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseEnter(Focusable* focusable) override;
    bool OnMouseLeave(Focusable* focusable) override;
    void OnChangeState(Focusable* focusable) override;
    bool IsCapturingMouse() const override { return m_bDragging; }

    bool m_inputProcessing = true;
    uint32_t m_timeToStop = 0;
    bool m_bDraggable = false;
    bool m_bDragging = false;
    bool m_bTargetReached = false;
    PosState m_InitialState;
    bool m_bInitialStateOk = false;
};

class CheckBoxInstance : public ButtonInstance
{
    TUFFA_WIDGET_KIND(CheckBoxInstance)
};

class RadioButtonInstance : public CheckBoxInstance
{
    TUFFA_WIDGET_KIND(RadioButtonInstance)
};

class Placeholder : public Widget
{
    TUFFA_WIDGET_KIND(Placeholder)
public:
    void Draw() override {}
};

// ----------------------------------------------------------------------------
// Images and rectangle shapes.
// ----------------------------------------------------------------------------
class ImageProperties : public PropertyObject
{
public:
    int32_t m_blendingMode : 8 = BLENDING_NORMAL;
    int32_t m_addressingModeU : 4 = ADDRESSING_WRAP;
    int32_t m_addressingModeV : 4 = ADDRESSING_WRAP;
};

class Image : public Widget
{
    TUFFA_WIDGET_KIND(Image)
public:
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;
    void GetUntransformedBoundingBox(Rect& r) const override;
    void GetAreaBoundingBox(Rect* r) const override;
    void Interpolate(const StateInterpolationInstruction* instruction) override;
    void RenderMaterial(const ImageState& state, Material* material, BlendingMode mode, Rect rect, const ScreenColor* colors);
    Material* GetMaterial() const { return m_material; }
    void SetMaterial(Material* material) { m_material = material; }

    ImageProperties m_properties;
    Material* m_material = nullptr;     // belongs to its package
};

class RectShapeProperties : public PropertyObject
{
public:
    int32_t m_blendingMode : 8 = BLENDING_NORMAL;
    uint32_t m_isOutlined : 1 = 1;
    uint32_t m_isFilled : 1 = 0;
};

class RectShape : public Widget
{
    TUFFA_WIDGET_KIND(RectShape)
public:
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;

    RectShapeProperties m_properties;
};

// ----------------------------------------------------------------------------
// Texts.
// ----------------------------------------------------------------------------
class TextBaseProperties : public PropertyObject
{
public:
    ustring m_text;
};

class TextBase : public Widget, public IScrollable
{
    TUFFA_POOLED_CLASS(TextBase)
    TUFFA_ACCEPTS(TextBase)
public:
    static constexpr const char* LOCALIZATION_TABLE = "IngameLocalization";

    void CopyFrom(const EngineObject* other) override;
    void Draw() override;
    virtual void SetStringResource(const StringResourceExternalId& id);
    virtual void ComputeLineInfo(const ustring& /*text*/, TextInfo& /*info*/) {}
    virtual int GetTextCommandCount() const { return 0; }
    virtual TextCommand* GetTextCommand(int /*index*/, const ustring& /*text*/) { return nullptr; }
    virtual void InitializeTextInfo(TextInfo& /*info*/) {}
    virtual bool HasFont() const { return true; }
    // Each answers the line count of the changed text.
    virtual int Wrap(ustring& text);
    virtual int PutEllipsis(ustring& text);
    // Completes rect (its left and top given) to the size of the laid-out text.
    virtual void ComputeSize(Rect& rect);
    void GetUntransformedBoundingBox(Rect& r) const override;
    void GetBoundingBox(BoundingBox& box) const override;

    Id GetSliderLinkTag() const override { return m_sliderLinkTag; }
    void SetSliderLinkTag(Id tag) override { m_sliderLinkTag = tag; }
    Focusable* GetSlider() const override { return m_slider; }
    void SetSlider(Focusable* slider) override;
    void OnSliderPositionChange(int) override {}
    void UpdateSliderRange() override;

    void SetString(const ustring& text);
    const ustring& GetStringStr() const;

    TextBaseProperties m_properties;
    Id m_sliderLinkTag;
    Focusable* m_slider = nullptr;
    uint32_t m_alignmentX : 3 = 0;
    uint32_t m_alignmentY : 3 = 0;
    uint32_t m_wrapping : 1 = 0;
    uint32_t m_clipping : 1 = 0;
    uint32_t m_ellipsis : 1 = 0;
    uint32_t m_autoSize : 1 = 0;
    uint32_t m_lastLineDisplayed : 1 = 0;
    uint32_t m_lastLinePassedBottom : 1 = 0;
    const StringResource* m_stringResource = nullptr;
    TextDrawInfo m_drawInfo;
};

class Text : public TextBase
{
    TUFFA_WIDGET_KIND(Text)
public:
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;
    void ComputeLineInfo(const ustring& text, TextInfo& info) override;
    int GetTextCommandCount() const override { return 1; }
    TextCommand* GetTextCommand(int index, const ustring& text) override;
    void InitializeTextInfo(TextInfo& info) override;
    bool HasFont() const override;
    void ComputeSize(Rect& rect) override;
    float GetFontScale() const;
    float GetTrackingRatio() const;
    // The horizontal offset of one line of text as this widget aligns it.
    int GetAlignmentOffset(const ustring& line) const;

    FontFamily* m_fontFamily = nullptr;
    TextHandler* m_handler = nullptr;
    uint32_t m_bold : 1 = 0;
    uint32_t m_underlined : 1 = 0;
    uint32_t m_italic : 1 = 0;
    uint32_t m_fontheight : 1 = 0;
    float fFontHeight = 0.0f;
    TextStringTextCommand m_textStringTextCommand;
};

class RichText : public TextBase
{
    TUFFA_WIDGET_KIND(RichText)
public:
    void SetStringResource(const StringResourceExternalId&) override {}
    void ComputeLineInfo(const ustring& text, TextInfo& info) override;
    int GetTextCommandCount() const override;
    TextCommand* GetTextCommand(int index, const ustring& text) override;
    void InitializeTextInfo(TextInfo& info) override;
    void PropagateTime(unsigned int time, unsigned int delta) override;
    using TextBase::PropagateTime;
};

// ----------------------------------------------------------------------------
// List box, slider, edit box.
// ----------------------------------------------------------------------------
class ListBoxProperties : public PropertyObject
{
public:
    uint8_t m_iButtonCount = 0;
    bool m_wrapAround : 1 = false;
    bool m_isShowingSelItemPos : 1 = false;
    int8_t m_itemSpacing = 0;
};

class ListBox : public Widget, public IScrollable
{
    TUFFA_WIDGET_KIND(ListBox)
public:
    enum EHeaderFooterPos : int32_t { E_TOPANDBOTTOM = 0, E_LEFTANDRIGHT = 1, NB_HEADERFOOTERPOS = 2 };
    // Pointer targets besides item indices.
    static constexpr int16_t NO_ITEM = -1, HEADER = -2, FOOTER = -3;

    struct ColumnData
    {
        ustring m_label;
        TextDrawInfo m_labelDrawInfo;
        Material* m_material = nullptr;
    };
    struct Item
    {
        Item() = default;
        Item(const ustring& label, void* data) : m_label(label), m_data(data) {}

        ustring m_label;
        TextDrawInfo m_labelDrawInfo;
        void* m_data = nullptr;             // the caller's
        Vector<ColumnData> m_columns;
        uint32_t m_time = 0;
        bool m_isPlaying = true;
        bool m_isDisabled = false;
        AreaLink* m_itemLink = nullptr;     // owned: the item's own copy of the item area
        uint32_t m_timeToStop = 0;
        Vector<DuplicatedArea> m_copies;    // the area copies made for this item
    };
    struct Metrics
    {
        Rect m_headerBox;
        Rect m_itemsBox;
        Rect m_footerBox;
        uint8_t m_drawCount = 0;
        int16_t m_firstItem = 0;
    };

    ListBox(bool autoCenterCurrentItem, bool showCurrentItem, bool showCurrentItemAlways);
    ~ListBox() override;
    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;
    void GetAreaBoundingBox(Rect* r) const override;
    using Widget::PropagateTime;
    void PropagateTime(unsigned int time, unsigned int delta) override;
    bool OnKeyDown(Focusable* focusable, const KeyInput& key) override;
    bool OnKeyUp(Focusable* focusable, const KeyInput& key) override;
    bool OnMouseDown(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseUp(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseMove(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseLeave(Focusable* focusable) override;
    void OnChangeState(Focusable* focusable) override;
    Point SuggestMousePosition() const override;

    Id GetSliderLinkTag() const override { return m_sliderLinkTag; }
    void SetSliderLinkTag(Id tag) override { m_sliderLinkTag = tag; }
    Focusable* GetSlider() const override { return m_slider; }
    void SetSlider(Focusable* slider) override;
    void OnSliderPositionChange(int position) override;
    void UpdateSliderRange() override;

    // Lists hold fewer than 32768 items (indices are 16-bit); AddItem answers -1 beyond.
    int16_t AddItem(const ustring& label, void* data);
    void RemoveItem(int16_t index);
    void RemoveAllItems();
    int16_t GetItemCount() const { return int16_t(m_items.size()); }
    bool SetCurrentItem(int16_t index, bool forceUpdate, bool makeVisible);
    void EnableShowCurrentItem(bool show, bool always);
    bool MoveToPreviousItem();
    bool MoveToNextItem();
    bool MoveToFirstItem();
    bool MoveToLastItem();
    bool MoveToNearestItem();
    bool CurrentIsLastItem() const { return int(m_items.size()) == m_currentItem + 1; }
    void SetFirstDrawnItem(int16_t first);
    void MakeCurrentItemVisible();
    void UpdateMetrics();
    int16_t FindItemAtPosition(const Point& point) const;
    int16_t FindTargetAtPosition(const Point& point) const;
    void SetMouseOverItem(int16_t item);
    void SetMouseDownItem(int16_t item);
    void UpdateState(int16_t target);
    void UpdateItemState(int16_t index);
    void UpdateHeaderState();
    void UpdateFooterState();
    Area* GetItemArea(int16_t index) const;
    void SetColumnTime(int16_t index, int8_t column, int element);
    void DrawItem(int16_t index, Point& offset);
    void OffsetNextBoxPos(Point& position, const Rect& box) const;
    void CenterBox(Rect& box);

    ListBoxProperties m_properties;
    uint32_t m_headerTime = 0;
    uint32_t m_footerTime = 0;
    bool m_headerIsPlaying = true;
    bool m_footerIsPlaying = true;
    AreaLink m_itemLink;
    AreaLink m_headerLink;
    AreaLink m_footerLink;
    Id m_sliderLinkTag;
    Focusable* m_slider = nullptr;
    Vector<Item> m_items;
    Vector<Id> m_columnIds;
    Metrics m_metrics;
    int16_t m_currentItem = -1;
    int16_t m_mouseDownItem = -1;
    int16_t m_mouseOverItem = -1;
    EHeaderFooterPos m_headerFooterPos = E_TOPANDBOTTOM;
    bool m_inputProcessing : 1;
    bool m_showCurrentItem : 1;
    bool m_showCurrentItemAlways : 1;
    bool m_autoCenterCurrentItem : 1;
    bool m_hasFocus : 1;
    bool m_isFirstDraw : 1;
    bool m_isHorizontal : 1;
    bool m_fullRowSelection : 1;
    int8_t m_currentColumn = -1;

private:
    // Gives back an item's own link and the area copies made for it.
    void ReleaseItemArea(Item& item);
    void UpdatePostAddItem();
    bool TakeFocus(Focusable* focusable);
    Point InListFrame(const Point& point) const;
};

class SliderProperties : public PropertyObject
{
public:
    int32_t m_direction = 0;
    bool m_isInteger : 1 = false;
    int32_t m_trackMargin = 0;
};

class Slider : public Widget
{
    TUFFA_WIDGET_KIND(Slider)
public:
    Slider();
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;
    void AttachScrollable(IScrollable* scrollable);
    void DetachScrollable(IScrollable* scrollable);

    // The value rounded half up, truncated toward zero, saturating at the 32-bit range.
    static int32_t RoundValue(float value);
    void SetRange(int min, int max);
    void SetValue(float value);
    void SetValue(int value) { SetValue(float(value)); }
    void IncrementValue();
    void DecrementValue();
    bool IsIncrementAllowed() const;
    bool IsDecrementAllowed() const;
    // Which step button raises the value: the header on vertical ascending
    // or horizontal descending sliders, else the footer.
    bool IsHeaderIncreasing() const;
    bool IsHeaderEnabled() const;
    bool IsFooterEnabled() const;
    void RefreshStepButtons(bool couldIncrement, bool couldDecrement);
    bool OnKeyDown(Focusable* focusable, const KeyInput& key) override;
    bool OnKeyUp(Focusable* focusable, const KeyInput& key) override;
    bool IsCapturingMouse() const override { return m_isDragging; }
    bool OnMouseDown(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseUp(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseMove(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseLeave(Focusable* focusable) override;

    enum MouseTarget : int32_t { E_NONE = 0, E_HEADER = 1, E_FOOTER = 2, E_KNOB = 3, E_TRACK = 4 };
    // Lays the four areas out from the state position: header, track and
    // footer in a row (or column), the knob on the track at the value.
    void UpdateMetrics();
    void SetValueFromPosition(const Point& point);
    int32_t FindTargetAtPosition(const Point& point) const;

    // The visual states of the four areas: 0 normal, 1 pressed, 2 disabled,
    // 3 selected, 4 under the pointer.
    void UpdateHeaderState();
    void UpdateFooterState();
    void UpdateKnobState();
    void UpdateTrackState();
    void UpdateState(int32_t target);
    void SetMouseOverTarget(int32_t target);
    void SetMouseDownTarget(int32_t target);
    void OnChangeState(Focusable* focusable) override;
    void PropagateTime(unsigned int time, unsigned int delta) override;
    using Widget::PropagateTime;
    void GetAreaBoundingBox(Rect* r) const override;
    Point SuggestMousePosition() const override;

    SliderProperties m_properties;
    uint32_t m_headerTime = 0, m_footerTime = 0, m_knobTime = 0, m_trackTime = 0;
    AreaLink m_headerLink, m_footerLink, m_knobLink, m_trackLink;
    Vector<IScrollable*> m_scrollables;     // not owned
    int32_t m_min = 0;
    int32_t m_max = 10;
    float m_value = 0.0f;
    int32_t m_mouseDownTarget = 0;
    int32_t m_mouseOverTarget = 0;
    int32_t m_orientation = 0;
    Rect m_headerBox, m_footerBox, m_knobBox, m_trackBox;
    bool m_headerIsPlaying = true, m_footerIsPlaying = true, m_knobIsPlaying = true, m_trackIsPlaying = true;
    bool m_hasFocus : 1 = false;
    bool m_isEnabled : 1 = true;
    bool m_isDragging : 1 = false;
    bool m_isFirstDraw : 1 = true;
};

class EditBoxProperties : public PropertyObject
{
public:
    uint16_t m_maxLength = 0;
    uint16_t m_passwordChar = 0;
};

// The insertion point and the part of a one-line text that fits its field:
// the characters from m_leftOffset up to, not including, m_rightOffset.
class EditTextExtract
{
public:
    virtual ~EditTextExtract() {}

    void SetDisplayableText(const ustring* text) { m_text = text; }
    void SetFont(const Font* font) { m_font = font; }
    void SetFontScale(float scale) { m_fontScale = scale; }
    void SetTrackingRatio(float ratio) { m_trackingRatio = ratio; }
    void SetMaximumWidth(int width) { m_maximumWidth = width; }
    void SetTextAlignmentX(int32_t alignment) { m_alignmentX = alignment; }
    void SetTextDirty();
    void Reset();
    void ResetDefault();
    void OnInsertion();
    void OnDelete();
    void OnBackspace();
    void OnMoveLeft();
    void OnMoveRight();
    void OnMoveHome();
    void OnMoveEnd();
    uint16_t GetInsertPoint() const { return m_insertPoint; }
    uint16_t GetVisibleInsertPoint() const { return uint16_t(m_insertPoint - m_leftOffset); }
    void SetVisibleInsertPoint(uint16_t i) { m_insertPoint = uint16_t(m_leftOffset + i); }
    void ExtractDisplayableText(ustring& out);
    uint16_t ComputeLeftOffset(uint16_t end, bool& fits) const;
    uint16_t ComputeRightOffset(uint16_t start, bool& fits) const;

    uint16_t m_leftOffset = 0;
    uint16_t m_rightOffset = 0;
    uint16_t m_insertPoint = 0;
    int32_t m_maximumWidth = 0;
    const ustring* m_text = nullptr;
    float m_fontScale = 1.0f;
    float m_trackingRatio = 0.0f;
    const Font* m_font = nullptr;
    bool m_isTextDirty = false;
    int32_t m_alignmentX = 0;

private:
    uint16_t Length() const;
    // The width of k characters whose glyph lengths add up to sum.
    int RunWidth(float sum, int k) const;
};

class EditBox : public Widget
{
    TUFFA_WIDGET_KIND(EditBox)
public:
    // The most characters a text may hold, whatever the set limit.
    static constexpr size_t MAX_TEXT_LENGTH = 65535;

    EditBox();
    EditBox(const EditBox&) = delete;
    EditBox& operator=(const EditBox&) = delete;
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;
    void GetAreaBoundingBox(Rect* r) const override;
    using Widget::PropagateTime;
    void PropagateTime(unsigned int time, unsigned int delta) override;
    bool OnKeyDown(Focusable* focusable, const KeyInput& key) override;
    bool OnKeyUp(Focusable* focusable, const KeyInput& key) override;
    bool OnMouseDown(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseUp(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseMove(Focusable* focusable, const MouseInput& mouse) override;
    bool OnMouseEnter(Focusable* focusable) override;
    bool OnMouseLeave(Focusable* focusable) override;
    void OnChangeState(Focusable* focusable) override;

    void SetText(const ustring& text);
    const ustring& GetText() const { return m_text; }
    void SetPasswordChar(uint16_t character);
    void RefreshPasswordText();
    Text* FindTextField() const;
    void UpdateTextViewProperties();
    void MoveInsertionPoint(Focusable* focusable, const Point& point);

    EditBoxProperties m_properties;
    EditTextExtract m_textExtract;
    uint32_t m_time = 0;
    bool m_isPlaying = true;
    uint32_t m_timeToStop = 0;
    AreaLink m_textFieldLink;
    AreaLink m_caretLink;
    ustring m_text;
    ustring m_savedText;
    ustring m_passwordText;
    const ustring* m_displayedText;
    bool m_isEditing = false;

private:
    bool InsertCharacter(uint16_t character);
    void EraseCharacter(size_t at);
    void DrawCaret(const Text* field, const ustring& visible);
};

} // namespace tuffa
