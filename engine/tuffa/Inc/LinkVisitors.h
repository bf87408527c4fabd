/*=============================================================================
    LinkVisitors.h: the passes run over a freshly read package.

    WidgetVisitor walks a package down to its widgets. Link solving turns
    the area references read from the file into pointers and drops
    materials and font families no loaded package holds; invalid-link
    solving cuts links to areas of a kind the widget cannot use; instance
    counting counts the objects area duplication will make, per pool;
    post-duplication solving points page-instance neighbours into the
    copies. None stops on a bad reference: each counts it and empties it.
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

// Three passes that edit a package share one walk through WidgetVisitor, and each overrides the
// visits for the kinds of object it handles; the counting pass is a ConstVisitor and leaves the
// package as it is. The order of the passes matters: links must be pointers before their area's
// kind can be checked, and neighbours can be pointed into copies only after duplication has made
// them. Results stay in public members of the visitor, so the caller keeps the visitor alive after
// the walk and reads its counters from there.
class AreaLink;

// An override in a subclass replaces the step declared here. A subclass that still wants the walk
// to go on below a package, area or element has to call the WidgetVisitor version from its own
// override.
class WidgetVisitor : public ForwardingVisitor
{
public:
    void VisitPackage(Package* package) override;
    void VisitArea(Area* area) override;
    void VisitElement(Element* element) override;
};

class LinkSolverVisitor : public WidgetVisitor
{
public:
    LinkSolverVisitor(Package* package, const List<Package*>& bank) : m_package(package), m_packageBank(bank) {}

    void VisitElement(Element* element) override;
    void VisitFocusable(Focusable* focusable) override;
    void VisitKeyframe(Keyframe* keyframe) override;
    void VisitActionEventHandler(ActionEventHandler* handler) override;
    void VisitActionArea(ActionArea* action) override;
    void VisitAreaInstance(AreaInstance* instance) override;
    void VisitListBox(ListBox* listBox) override;
    void VisitEditBox(EditBox* editBox) override;
    void VisitSlider(Slider* slider) override;
    void VisitImage(Image* image) override;
    void VisitText(Text* text) override;
    void VisitRichText(RichText* text) override;
    void VisitRichTextState(RichTextState* state) override;
    void VisitFontTextCommand(FontTextCommand* command) override;
    void VisitAreaInstanceTextCommand(AreaInstanceTextCommand* command) override;

    // Resolves the link's tags and releases them; a link is solved once.
    void ResolveAreaLink(AreaLink* link);

    // Starts at zero with the visitor, and no declared method resets it, so a figure for one
    // package needs a visitor of its own.
    int32_t m_nbUnresolvedLinks = 0;
    Package* m_package;
    // A reference, not a copy: the bank must outlive the visitor, and a list built in the
    // constructor call itself would already be gone when the walk starts. Packages added to the
    // bank later are seen through it.
    const List<Package*>& m_packageBank;
};

class InvalidLinkSolverVisitor : public WidgetVisitor
{
public:
    void VisitPageInstance(PageInstance* instance) override;
    void VisitAreaInstance(AreaInstance* instance) override;
    void VisitButtonInstance(ButtonInstance* instance) override;
    void VisitCheckBoxInstance(CheckBoxInstance* instance) override;
    void VisitListBox(ListBox* listBox) override;
    void VisitEditBox(EditBox* editBox) override;
    void VisitSlider(Slider* slider) override;

    // The table of allowed types is a member and lasts from one visit to the next, so it has to be
    // emptied before each new Allow; otherwise a type allowed for the previous widget would still
    // pass for the next one.
    void ExcludeAll();
    // Takes AreaType values. Allow({2, 3}) names the entries for BUTTON and CHECK_BOX.
    void Allow(std::initializer_list<int32_t> types);
    void ResolveInvalidLink(AreaLink* link);

    int32_t m_nbInvalidLinks = 0;
    // One entry for each AreaType value, 0 to 4. The size is a literal here, so a new area type
    // needs a change both in AreaType and in this array. A new visitor starts with every entry
    // false and so allows nothing.
    bool m_allowedTypes[5] = {};
};

class PostDuplicationLinkSolverVisitor : public WidgetVisitor
{
public:
    // No bank is taken, unlike in LinkSolverVisitor: this pass has only the one package to search
    // for the copies.
    explicit PostDuplicationLinkSolverVisitor(Package* package) : m_package(package) {}
    void VisitElement(Element* element) override;
    void VisitPageInstance(PageInstance* instance) override;

    int32_t m_nbUnresolvedLinks = 0;
    Package* m_package;
};

// The counts of one package's pools, indexed as the file's pool counts.
class InstanceCountVisitor : public ConstVisitor
{
public:
    // The last index, 57, plus one. A counter with a higher index would be written past the end of
    // m_counts, so both change together.
    static constexpr int NB_COUNTS = 58;
    enum : int
    {
        // Indices 40 to 52 have no name of their own: they are written as FONT_TEXT_COMMAND + 1 to
        // + 13 below. Inserting or renumbering an entry there shifts the text command counters.
        AREA = 0, PAGE = 1, BUTTON = 2, CHECK_BOX = 3, CURSOR = 4, ELEMENT = 5, FOCUSABLE = 6, CHECKABLE = 7,
        RADIOABLE = 8, ROTATION_STATE = 9, POS_STATE = 10, SCALE_STATE = 11, RECT_STATE = 12, TEXT_STATE = 13,
        RICH_TEXT_STATE = 14, IMAGE_STATE = 15, RECT_SHAPE_STATE = 16, IMAGE = 17, TEXT = 18, RICH_TEXT = 19,
        RECT_SHAPE = 20, EDIT_BOX = 21, LIST_BOX = 22, SLIDER = 23, PLACEHOLDER = 24, AREA_INSTANCE = 25,
        AUTONOMOUS_AREA_INSTANCE = 26, BUTTON_INSTANCE = 27, CHECK_BOX_INSTANCE = 28, RADIO_BUTTON_INSTANCE = 29,
        ACTION_GOTO_FRAME = 30, ACTION_STOP = 31, ACTION_CONTINUE = 32, ACTION_PUSH_PAGE = 33, ACTION_POP_PAGE = 34,
        ACTION_EVENT_HANDLER = 35, KEYFRAME = 36, ACTION_LIST = 37, KEYFRAME_LIST = 38, FONT_TEXT_COMMAND = 39,
        AREA_INSTANCE_TEXT_COMMAND = 53, INTERPOLATION_TEXT_COMMAND = 54, STRING_RESOURCE = 55, PAGE_INSTANCE = 56,
        PAGE_FOCUSABLE = 57
    };

// Counts the object under its exact class and does not go down into what it holds: VisitButton
// raises count 2 and leaves the AREA count alone. The override keyword makes a misspelt class name
// fail to compile instead of adding a method that nothing calls.
#define TUFFA_COUNTED(Class, Index) void Visit##Class(const Class*) override { ++m_counts[Index]; }
    TUFFA_COUNTED(Area, AREA)
    TUFFA_COUNTED(Page, PAGE)
    TUFFA_COUNTED(Button, BUTTON)
    TUFFA_COUNTED(CheckBox, CHECK_BOX)
    TUFFA_COUNTED(Cursor, CURSOR)
    TUFFA_COUNTED(Element, ELEMENT)
    TUFFA_COUNTED(Focusable, FOCUSABLE)
    TUFFA_COUNTED(Checkable, CHECKABLE)
    TUFFA_COUNTED(Radioable, RADIOABLE)
    TUFFA_COUNTED(PageFocusable, PAGE_FOCUSABLE)
    TUFFA_COUNTED(RotationState, ROTATION_STATE)
    TUFFA_COUNTED(PosState, POS_STATE)
    TUFFA_COUNTED(ScaleState, SCALE_STATE)
    TUFFA_COUNTED(RectState, RECT_STATE)
    TUFFA_COUNTED(TextState, TEXT_STATE)
    TUFFA_COUNTED(RichTextState, RICH_TEXT_STATE)
    TUFFA_COUNTED(ImageState, IMAGE_STATE)
    TUFFA_COUNTED(RectShapeState, RECT_SHAPE_STATE)
    TUFFA_COUNTED(Image, IMAGE)
    TUFFA_COUNTED(Text, TEXT)
    TUFFA_COUNTED(RichText, RICH_TEXT)
    TUFFA_COUNTED(RectShape, RECT_SHAPE)
    TUFFA_COUNTED(EditBox, EDIT_BOX)
    TUFFA_COUNTED(ListBox, LIST_BOX)
    TUFFA_COUNTED(Slider, SLIDER)
    TUFFA_COUNTED(Placeholder, PLACEHOLDER)
    TUFFA_COUNTED(AreaInstance, AREA_INSTANCE)
    TUFFA_COUNTED(AutonomousAreaInstance, AUTONOMOUS_AREA_INSTANCE)
    TUFFA_COUNTED(ButtonInstance, BUTTON_INSTANCE)
    TUFFA_COUNTED(CheckBoxInstance, CHECK_BOX_INSTANCE)
    TUFFA_COUNTED(RadioButtonInstance, RADIO_BUTTON_INSTANCE)
    TUFFA_COUNTED(PageInstance, PAGE_INSTANCE)
    TUFFA_COUNTED(ActionGotoFrame, ACTION_GOTO_FRAME)
    TUFFA_COUNTED(ActionStop, ACTION_STOP)
    TUFFA_COUNTED(ActionContinue, ACTION_CONTINUE)
    TUFFA_COUNTED(ActionPushPage, ACTION_PUSH_PAGE)
    TUFFA_COUNTED(ActionPopPage, ACTION_POP_PAGE)
    TUFFA_COUNTED(StringResource, STRING_RESOURCE)
    TUFFA_COUNTED(FontTextCommand, FONT_TEXT_COMMAND)
    TUFFA_COUNTED(ColorTextCommand, FONT_TEXT_COMMAND + 1)
    TUFFA_COUNTED(OpacityTextCommand, FONT_TEXT_COMMAND + 2)
    TUFFA_COUNTED(BoldTextCommand, FONT_TEXT_COMMAND + 3)
    TUFFA_COUNTED(ItalicTextCommand, FONT_TEXT_COMMAND + 4)
    TUFFA_COUNTED(UnderlineTextCommand, FONT_TEXT_COMMAND + 5)
    TUFFA_COUNTED(TextStringTextCommand, FONT_TEXT_COMMAND + 6)
    TUFFA_COUNTED(FontHeightTextCommand, FONT_TEXT_COMMAND + 7)
    TUFFA_COUNTED(ShadowColorTextCommand, FONT_TEXT_COMMAND + 8)
    TUFFA_COUNTED(ShadowOffsetXTextCommand, FONT_TEXT_COMMAND + 9)
    TUFFA_COUNTED(ShadowOffsetYTextCommand, FONT_TEXT_COMMAND + 10)
    TUFFA_COUNTED(OffsetXTextCommand, FONT_TEXT_COMMAND + 11)
    TUFFA_COUNTED(OffsetYTextCommand, FONT_TEXT_COMMAND + 12)
    TUFFA_COUNTED(TrackingTextCommand, FONT_TEXT_COMMAND + 13)
    TUFFA_COUNTED(AreaInstanceTextCommand, AREA_INSTANCE_TEXT_COMMAND)
    TUFFA_COUNTED(InterpolationTextCommand, INTERPOLATION_TEXT_COMMAND)
#undef TUFFA_COUNTED
    void VisitKeyframe(const Keyframe* keyframe) override;
    // Has a body of its own, as the keyframe visit has, because the macro lines raise neither
    // ACTION_EVENT_HANDLER nor KEYFRAME nor ACTION_LIST.
    void VisitActionEventHandler(const ActionEventHandler* handler) override;
    // A keyframe vector has no Visit method here, so the code that walks the elements must call
    // this once for each vector; otherwise count 38 stays 0 while the keyframes themselves are
    // counted.
    void CountKeyframeVector() { ++m_counts[KEYFRAME_LIST]; }

    // Zeroed only at construction. Visits add up, so counting two packages with one visitor gives
    // their sum.
    uint32_t m_counts[NB_COUNTS] = {};
};

} // namespace tuffa
