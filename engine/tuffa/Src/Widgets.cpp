/*=============================================================================
    Widgets.cpp: the widget kinds: area, page and button instances,
    placeholders, images, rectangle shapes, texts, list boxes, sliders and
    edit boxes.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

// Gives the widget kinds their runtime types, construction defaults and copying, along with the
// setters that keep labels, texts and slider links consistent. Every CopyFrom first runs its base
// class's version and then casts the source without a check, so the source must be of the same
// kind or derived from it. Text setters and copies mark cached draw info dirty so that it is
// rebuilt. Sliders and the things they scroll refer to each other, so a text changes its slider
// through SetSlider and not by plain assignment.
#define TUFFA_WIDGET_TYPE(Class, Number, Base)                                    \
    TUFFA_DEFINE_POOL(Class)                                                      \
    const WidgetType& Class::GetType() const                                      \
    {                                                                             \
        static const WidgetType type(Number);                                     \
        return type;                                                              \
    }                                                                             \
    bool Class::IsKindOf(const WidgetType& type) const { return type == Number || Base::IsKindOf(type); }
// The third argument must be the real C++ base, because IsKindOf climbs through it: a
// RadioButtonInstance also answers to check box, button, autonomous area and area instance. A
// wrong base would make the static casts that follow such tests invalid.
TUFFA_WIDGET_TYPE(AreaInstance, WidgetType::AREA_INSTANCE, Widget)
TUFFA_WIDGET_TYPE(AutonomousAreaInstance, WidgetType::AUTONOMOUS_AREA_INSTANCE, AreaInstance)
TUFFA_WIDGET_TYPE(PageInstance, WidgetType::PAGE_INSTANCE, AutonomousAreaInstance)
TUFFA_WIDGET_TYPE(ButtonInstance, WidgetType::BUTTON_INSTANCE, AutonomousAreaInstance)
TUFFA_WIDGET_TYPE(CheckBoxInstance, WidgetType::CHECK_BOX_INSTANCE, ButtonInstance)
TUFFA_WIDGET_TYPE(RadioButtonInstance, WidgetType::RADIO_BUTTON_INSTANCE, CheckBoxInstance)
TUFFA_WIDGET_TYPE(Placeholder, WidgetType::PLACEHOLDER, Widget)
TUFFA_WIDGET_TYPE(Image, WidgetType::IMAGE, Widget)
TUFFA_WIDGET_TYPE(RectShape, WidgetType::RECT_SHAPE, Widget)
TUFFA_WIDGET_TYPE(Text, WidgetType::TEXT, Widget)
TUFFA_WIDGET_TYPE(RichText, WidgetType::RICH_TEXT, Widget)
TUFFA_WIDGET_TYPE(ListBox, WidgetType::LIST_BOX, Widget)
TUFFA_WIDGET_TYPE(Slider, WidgetType::SLIDER, Widget)
TUFFA_WIDGET_TYPE(EditBox, WidgetType::EDIT_BOX, Widget)
#undef TUFFA_WIDGET_TYPE
TUFFA_DEFINE_POOL(TextBase)

// A link as widgets and actions start it: unresolved tags, no time change.
void InitializeLink(AreaLink& link)
{
    // Tags are allocated only if the link has none, so calling this again neither leaks nor
    // replaces them.
    if (!link.m_pLinkTags)
        link.m_pLinkTags = new AreaLinkTags();
    link.SetTimingStrategy(TimingStrategyType(TimingStrategyType::NO_TIME_CHANGE));
}

// The vector was built with placement new in Malloc storage, so it needs an explicit destructor
// call and Free; a plain delete would not match. The pointer is taken by reference and nulled,
// which makes a second call harmless.
template <class T>
static void DeleteOwnedVector(Vector<T>*& vector)
{
    if (!vector)
        return;
    vector->~Vector<T>();
    Free(vector);
    vector = nullptr;
}

// Returns null when the allocation fails, so callers test the result before using it.
template <class T>
static Vector<T>* NewOwnedVector()
{
    void* storage = Malloc(sizeof(Vector<T>), nullptr);
    return storage ? new (storage) Vector<T>() : nullptr;
}

// The old target is freed first, so source must not be the same vector. A null source, or a failed
// allocation, leaves the target null, which stands for no entries.
template <class T>
static void CopyOwnedVector(Vector<T>*& target, const Vector<T>* source)
{
    DeleteOwnedVector(target);
    if (source && (target = NewOwnedVector<T>()))
        *target = *source;
}

// ----------------------------------------------------------------------------
// Area instances.
// ----------------------------------------------------------------------------
AreaInstance::AreaInstance()
{
    InitializeLink(m_areaLink);
}

AreaInstance::~AreaInstance()
{
    DeleteOwnedVector(m_labels);
    DeleteOwnedVector(m_stringResourceLabels);
    DeleteOwnedVector(m_materials);
}

// The three per-element vectors are copied in depth, since each instance frees its own in the
// destructor. Sharing the pointers would free them twice.
void AreaInstance::CopyFrom(const EngineObject* other)
{
    Widget::CopyFrom(other);
    const AreaInstance* source = static_cast<const AreaInstance*>(other);
    m_properties.m_defaultLabel = source->m_properties.m_defaultLabel;
    m_areaLink.CopyFrom(&source->m_areaLink);
    m_defaultMaterial = source->m_defaultMaterial;
    // The cached layout belongs to the label held before the copy, so it has to be built anew.
    m_defaultLabelDrawInfo.SetDirty();
    CopyOwnedVector(m_labels, source->m_labels);
    CopyOwnedVector(m_stringResourceLabels, source->m_stringResourceLabels);
    m_defaultLabelStringResource = source->m_defaultLabelStringResource;
    CopyOwnedVector(m_materials, source->m_materials);
    m_timeOffset = source->m_timeOffset;
    m_dropZone = source->m_dropZone;
}

// The vector is created on the first label, so instances without labels carry only a null pointer.
// An element has at most one entry here: setting it again replaces the text and invalidates its
// draw info. If no memory is available the label is dropped silently.
void AreaInstance::SetLabel(Id element, const ustring& label)
{
    if (!m_labels && !(m_labels = NewOwnedVector<ElementLabel>()))
        return;
    for (ElementLabel& entry : *m_labels)
        if (entry.m_id == element)
        {
            entry.m_label = label;
            entry.m_drawInfo.SetDirty();
            return;
        }
    m_labels->push_back(ElementLabel{element, label, TextDrawInfo()});
}

// Follows SetLabel's find-or-append scheme, without draw info to invalidate. A null material is
// stored like any other and does not remove the entry.
void AreaInstance::SetMaterial(Id element, Material* material)
{
    if (!m_materials && !(m_materials = NewOwnedVector<ElementMaterial>()))
        return;
    for (ElementMaterial& entry : *m_materials)
        if (entry.m_id == element)
        {
            entry.m_material = material;
            return;
        }
    m_materials->push_back(ElementMaterial{element, material});
}

void AutonomousAreaInstance::CopyFrom(const EngineObject* other)
{
    AreaInstance::CopyFrom(other);
    m_time = static_cast<const AutonomousAreaInstance*>(other)->m_time;
    m_isPlaying = static_cast<const AutonomousAreaInstance*>(other)->m_isPlaying;
}

// The base constructor has already initialized the link, so these flags are set on top of its
// defaults. They ask for a duplicated area, with its focusable elements duplicated too.
PageInstance::PageInstance()
{
    m_areaLink.m_isUsingDuplicatedArea = true;
    m_areaLink.m_forceFocusableDuplication = true;
}

// Both the tags and the element values they go with are copied, so the entry elements of the copy
// start out equal to the source's.
void PageInstance::CopyFrom(const EngineObject* other)
{
    AutonomousAreaInstance::CopyFrom(other);
    const PageInstance* source = static_cast<const PageInstance*>(other);
    std::copy(std::begin(source->m_entryElementTags), std::end(source->m_entryElementTags), m_entryElementTags);
    std::copy(std::begin(source->m_entryElements), std::end(source->m_entryElements), m_entryElements);
}

// Null while the link has no area, and also when the linked area is not a page; callers have to
// handle both.
Page* PageInstance::GetPage() const
{
    Area* area = m_areaLink.GetArea();
    return area && area->IsKindOf(AreaType::PAGE) ? static_cast<Page*>(area) : nullptr;
}

ButtonInstance::ButtonInstance()
{
    m_InitialState.SetDefaultValues();
}

void ButtonInstance::CopyFrom(const EngineObject* other)
{
    AutonomousAreaInstance::CopyFrom(other);
    const ButtonInstance* source = static_cast<const ButtonInstance*>(other);
    m_inputProcessing = source->m_inputProcessing;
    m_bDraggable = source->m_bDraggable;
}

// ----------------------------------------------------------------------------
// Images, rectangle shapes, texts.
// ----------------------------------------------------------------------------
void Image::CopyFrom(const EngineObject* other)
{
    Widget::CopyFrom(other);
    const Image* source = static_cast<const Image*>(other);
    m_properties.m_blendingMode = source->m_properties.m_blendingMode;
    m_properties.m_addressingModeU = source->m_properties.m_addressingModeU;
    m_properties.m_addressingModeV = source->m_properties.m_addressingModeV;
    m_material = source->m_material;
}

void RectShape::CopyFrom(const EngineObject* other)
{
    Widget::CopyFrom(other);
    const RectShape* source = static_cast<const RectShape*>(other);
    m_properties.m_blendingMode = source->m_properties.m_blendingMode;
    m_properties.m_isOutlined = source->m_properties.m_isOutlined;
    m_properties.m_isFilled = source->m_properties.m_isFilled;
}

// Draw info is invalidated last, once text, alignment, wrapping and the other layout settings have
// their new values.
void TextBase::CopyFrom(const EngineObject* other)
{
    Widget::CopyFrom(other);
    const TextBase* source = static_cast<const TextBase*>(other);
    m_properties.m_text = source->m_properties.m_text;
    m_alignmentX = source->m_alignmentX;
    m_alignmentY = source->m_alignmentY;
    m_wrapping = source->m_wrapping;
    m_clipping = source->m_clipping;
    m_ellipsis = source->m_ellipsis;
    m_autoSize = source->m_autoSize;
    m_sliderLinkTag = source->m_sliderLinkTag;
    // Goes through SetSlider so that this text leaves its former slider's list and joins the new
    // one. Assigning m_slider directly would leave the old slider holding a pointer to this text.
    SetSlider(source->m_slider);
    m_drawInfo.SetDirty();
}

// Removing the slider also resets the vertical offset to zero; otherwise the text would stay
// scrolled with no slider to bring it back. The dynamic cast is needed because a rectangle state
// need not be a text state.
void TextBase::SetSlider(Focusable* slider)
{
    RelinkSlider(this, m_slider, slider);
    if (!slider && m_state && m_state->IsKindOf(StateType::RECT_STATE))
        if (TextBaseState* state = dynamic_cast<TextBaseState*>(m_state))
            state->m_properties.m_relativeOffsetY = 0.0f;
}

// The range is a fixed 0 to 1000 whatever the text's length, so slider values are thousandths of
// the scroll range. Does nothing when the link is empty or is not a slider.
void TextBase::UpdateSliderRange()
{
    if (Slider* slider = SliderOf(m_slider))
        slider->SetRange(0, 1000);
}

// The string resource must be cleared, because GetStringStr prefers it and would go on returning
// the old text.
void TextBase::SetString(const ustring& text)
{
    m_properties.m_text = text;
    m_stringResource = nullptr;
    UpdateSliderRange();
    m_drawInfo.SetDirty();
}

// Returns a reference into the resource or this widget, so it must not be kept across a SetString
// or past the life of either.
const ustring& TextBase::GetStringStr() const
{
    return m_stringResource ? m_stringResource->m_properties.m_string : m_properties.m_text;
}

void Text::CopyFrom(const EngineObject* other)
{
    TextBase::CopyFrom(other);
    const Text* source = static_cast<const Text*>(other);
    m_fontFamily = source->m_fontFamily;
    m_bold = source->m_bold;
    m_underlined = source->m_underlined;
    m_italic = source->m_italic;
}

// ----------------------------------------------------------------------------
// List box, slider, edit box.
// ----------------------------------------------------------------------------
ListBox::ListBox(bool autoCenterCurrentItem, bool showCurrentItem, bool showCurrentItemAlways)
    : m_inputProcessing(true), m_showCurrentItem(showCurrentItem), m_showCurrentItemAlways(showCurrentItemAlways),
      m_autoCenterCurrentItem(autoCenterCurrentItem), m_hasFocus(false), m_isFirstDraw(true), m_isHorizontal(false),
      m_fullRowSelection(true)
{
    // All three links need their tags and timing strategy before anything resolves or copies them.
    for (AreaLink* link : {&m_itemLink, &m_headerLink, &m_footerLink})
        InitializeLink(*link);
}

// Only settings and links are taken over; focus and the first-draw flag stay as they are in this
// object.
void ListBox::CopyFrom(const EngineObject* other)
{
    Widget::CopyFrom(other);
    const ListBox* source = static_cast<const ListBox*>(other);
    m_properties.m_iButtonCount = source->m_properties.m_iButtonCount;
    m_properties.m_wrapAround = source->m_properties.m_wrapAround;
    m_properties.m_isShowingSelItemPos = source->m_properties.m_isShowingSelItemPos;
    m_properties.m_itemSpacing = source->m_properties.m_itemSpacing;
    m_itemLink.CopyFrom(&source->m_itemLink);
    m_headerLink.CopyFrom(&source->m_headerLink);
    m_footerLink.CopyFrom(&source->m_footerLink);
    m_sliderLinkTag = source->m_sliderLinkTag;     // the copy's own area links the slider
    m_headerFooterPos = source->m_headerFooterPos;
    m_isHorizontal = source->m_isHorizontal;
    m_autoCenterCurrentItem = source->m_autoCenterCurrentItem;
}

// The list of attached scrollables is not copied: those entries belong to widgets that registered
// with the source. Range and value are assigned directly, without going through SetRange.
void Slider::CopyFrom(const EngineObject* other)
{
    Widget::CopyFrom(other);
    const Slider* source = static_cast<const Slider*>(other);
    m_properties.m_direction = source->m_properties.m_direction;
    m_properties.m_isInteger = source->m_properties.m_isInteger;
    m_properties.m_trackMargin = source->m_properties.m_trackMargin;
    m_headerLink.CopyFrom(&source->m_headerLink);
    m_footerLink.CopyFrom(&source->m_footerLink);
    m_knobLink.CopyFrom(&source->m_knobLink);
    m_trackLink.CopyFrom(&source->m_trackLink);
    m_min = source->m_min;
    m_max = source->m_max;
    m_value = source->m_value;
    m_orientation = source->m_orientation;
}

Slider::Slider()
{
    for (AreaLink* link : {&m_headerLink, &m_footerLink, &m_knobLink, &m_trackLink})
        InitializeLink(*link);
}

// RelinkSlider attaches even when the link has not changed, so duplicates are filtered out here.
// The slider keeps bare pointers, so a scrollable must be detached before it is destroyed.
void Slider::AttachScrollable(IScrollable* scrollable)
{
    if (std::find(m_scrollables.begin(), m_scrollables.end(), scrollable) == m_scrollables.end())
        m_scrollables.push_back(scrollable);
}

// Detaching a scrollable that is not in the list does nothing.
void Slider::DetachScrollable(IScrollable* scrollable)
{
    m_scrollables.erase(std::remove(m_scrollables.begin(), m_scrollables.end(), scrollable), m_scrollables.end());
}

// The displayed text is a pointer to this object's own m_text, so no string is duplicated.
EditBox::EditBox() : m_displayedText(&m_text)
{
    InitializeLink(m_textFieldLink);
    InitializeLink(m_caretLink);
}

// m_displayedText is left alone because it points into an object: copying it would aim this edit
// box at the source's text, which may be destroyed first.
void EditBox::CopyFrom(const EngineObject* other)
{
    Widget::CopyFrom(other);
    const EditBox* source = static_cast<const EditBox*>(other);
    m_properties = source->m_properties;
    m_textFieldLink.CopyFrom(&source->m_textFieldLink);
    m_caretLink.CopyFrom(&source->m_caretLink);
    m_text = source->m_text;
    m_passwordText = source->m_passwordText;
}

} // namespace tuffa
