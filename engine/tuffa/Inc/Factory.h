/*=============================================================================
    Factory.h: the one factory through which the UI engine makes its objects.

    It dispatches on the type numbers stored in packages to per-kind
    factories, which it owns. The engine's makers build what it can; the
    host supplies the kinds whose drawing or storage is its own (pages,
    images, rectangle shapes, textures, page actions) and may replace any
    other. A type number without a maker makes nothing (null); so does a
    failed allocation. Pooled classes take their storage from their class
    pool while it is on.
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "Action.h"
#include "FileName.h"
#include "TextCommand.h"
#include "Handler.h"

namespace tuffa
{

class Texture;
class LoadingPostProcess;
class BinaryReadSerializer;
class BinaryInvertReadSerializer;
class BinaryLoadVisitor;
class AreaInstanceTextCommand;
// The kind list in TextCommandKinds.inl is expanded here with both macros defined as plain forward
// declarations, and the variadic part drops the other arguments of each entry. Undefining both
// macros afterwards lets another include of the list give them a different meaning. A command
// class added to the list is thus declared here without an edit.
#define TUFFA_DIRECT_COMMAND(Class, ...) class Class;
#define TUFFA_VALUE_COMMAND(Class, ...) class Class;
#include "TextCommandKinds.inl"
#undef TUFFA_VALUE_COMMAND
#undef TUFFA_DIRECT_COMMAND
// Declarations suffice because these types appear below just as references. Code that builds a
// value, such as WidgetType(WidgetType::TEXT), needs the header with the full definition.
struct AreaType;
struct WidgetType;
struct StateType;
struct ActionType;

class PackageFactory
{
    TUFFA_HEAP_OPERATORS
public:
    // Virtual because Factory holds its per-kind factories through base pointers. Deleting a
    // host's derived factory through such a pointer must run the derived destructor.
    virtual ~PackageFactory() {}
    virtual Package* MakePackage();
};

// Abstract because of MakePage, so the host has to derive from it even if it keeps the other
// makers as they are.
class AreaFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~AreaFactory() {}
    virtual Area* MakeArea();
    virtual Button* MakeButton();
    virtual Cursor* MakeCursor();
    virtual Page* MakePage() = 0;
    virtual CheckBox* MakeCheckBox();
};

// Has one maker for each ElementType number, 0 to 4. The widget handed in becomes the one the
// element owns, so a widget must not be given to two elements.
class ElementFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~ElementFactory() {}
    virtual Element* MakeElement(Widget* widget);
    virtual Focusable* MakeFocusable(Widget* widget);
    virtual PageFocusable* MakePageFocusable(Widget* widget);
    virtual Checkable* MakeCheckable(Widget* widget);
    virtual Radioable* MakeRadioable(Widget* widget);
};

class KeyframeFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~KeyframeFactory() {}
    // The keyframe owns its state, so each keyframe needs a state object of its own. Sharing one
    // between two keyframes would delete it twice.
    virtual Keyframe* MakeKeyframe(State* state);
};

// Has six makers against the fourteen entries of WidgetType, so a widget type number cannot serve
// directly as an index into these makers.
class StateFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~StateFactory() {}
    virtual ImageState* MakeImageState();
    virtual TextState* MakeTextState();
    virtual RectShapeState* MakeRectShapeState();
    virtual ScaleState* MakeScaleState();
    virtual RectState* MakeRectState();
    virtual RichTextState* MakeRichTextState();
};

// Three makers are pure: image, rectangle shape and texture. Materials and textures are made here
// too, although neither has a WidgetType number, so MakeWidget is not the way to get them.
class WidgetFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~WidgetFactory() {}
    virtual Image* MakeImage() = 0;
    virtual Text* MakeText();
    virtual RectShape* MakeRectShape() = 0;
    virtual Placeholder* MakePlaceholder();
    virtual Material* MakeMaterial();
    virtual Texture* MakeTexture() = 0;
    virtual RichText* MakeRichText();
    virtual ButtonInstance* MakeButtonInstance();
    virtual CheckBoxInstance* MakeCheckBoxInstance();
    virtual RadioButtonInstance* MakeRadioButtonInstance();
    virtual AreaInstance* MakeAreaInstance();
    virtual AutonomousAreaInstance* MakeAutonomousAreaInstance();
    virtual PageInstance* MakePageInstance();
    virtual ListBox* MakeListBox();
    virtual EditBox* MakeEditBox();
    virtual Slider* MakeSlider();
};

// Loading is the one job with a maker that is not an inline null. The other makers return null
// unless the host overrides them, so callers have to test the result before using it.
class VisitorFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~VisitorFactory() {}
    // The bank is a non-const reference, so the visitor can change the caller's own list of
    // packages.
    virtual BinaryLoadVisitor* MakeBinaryLoadVisitor(Package* package, const FileName* root, List<Package*>& bank);
    virtual Visitor* MakeSaveVisitor(Package*, const FileName*) { return nullptr; }
    virtual Visitor* MakeBinarySaveVisitor(Package*, const FileName*) { return nullptr; }
    virtual Visitor* MakeUnusedFontsVisitor() { return nullptr; }
    virtual Visitor* MakeFontReplaceVisitor() { return nullptr; }
    virtual Visitor* MakeFontRefCounterVisitor() { return nullptr; }
    virtual Visitor* MakeDependenciesVisitor(Package*) { return nullptr; }
    virtual Visitor* MakeFontRemovalVisitor() { return nullptr; }
};

// These makers are const, unlike those of the other factories. An override must repeat the const,
// or it declares a new function and leaves the base one in force.
class ActionFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~ActionFactory() {}
    virtual Action* MakeAction(const ActionType& type) const;
    virtual ActionGotoFrame* MakeActionGotoFrame() const;
    virtual ActionContinue* MakeActionContinue() const;
    virtual ActionStop* MakeActionStop() const;
    virtual ActionPushPage* MakeActionPushPage() const = 0;
    virtual ActionPopPage* MakeActionPopPage() const = 0;
};

class SerializerFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~SerializerFactory() {}
    virtual BinaryReadSerializer* MakeReadSerializer();
    virtual BinaryInvertReadSerializer* MakeInvertByteReadSerializer();
};

class StringFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~StringFactory() {}
    virtual StringTable* MakeStringTable();
    virtual StringResource* MakeStringResource();
};

// Both makers return null by default, which means there is no step to run. As a step is deleted
// after use, an override has to return a new heap object on each call and never a shared one.
class LoadingPostProcessFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~LoadingPostProcessFactory() {}
    virtual LoadingPostProcess* MakeLoadingPostProcessFont() { return nullptr; }
    virtual LoadingPostProcess* MakeLoadingPostProcessStandard() { return nullptr; }
};

// One maker per text-command kind, in kind order; MakeTextCommand picks the
// maker of a stored kind number.
class TextCommandFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~TextCommandFactory() {}
    virtual TextCommand* MakeTextCommand(const TextCommandType& type);
    virtual FontTextCommand* MakeFontTextCommand();
    virtual ColorTextCommand* MakeColorTextCommand();
    virtual OpacityTextCommand* MakeOpacityTextCommand();
    virtual BoldTextCommand* MakeBoldTextCommand();
    virtual ItalicTextCommand* MakeItalicTextCommand();
    virtual UnderlineTextCommand* MakeUnderlineTextCommand();
    virtual TextStringTextCommand* MakeTextStringTextCommand();
    virtual FontHeightTextCommand* MakeFontHeightTextCommand();
    virtual ShadowColorTextCommand* MakeShadowColorTextCommand();
    virtual ShadowOffsetXTextCommand* MakeShadowOffsetXTextCommand();
    virtual ShadowOffsetYTextCommand* MakeShadowOffsetYTextCommand();
    virtual OffsetXTextCommand* MakeOffsetXTextCommand();
    virtual OffsetYTextCommand* MakeOffsetYTextCommand();
    virtual TrackingTextCommand* MakeTrackingTextCommand();
    virtual AreaInstanceTextCommand* MakeAreaInstanceTextCommand();
    virtual InterpolationTextCommand* MakeInterpolationTextCommand();
};

// A step run on a freshly read object, deleted after use.
class LoadingPostProcess
{
    TUFFA_HEAP_OPERATORS
public:
    // The numbers do not follow the order of the makers in LoadingPostProcessFactory, where the
    // font maker is declared first. STANDARD is 0 here, so match by name and not by position.
    enum TType : int32_t { STANDARD = 0, FONT = 1 };
    virtual ~LoadingPostProcess() {}
    // Gets the object through its base class and returns nothing, so a step has no direct way to
    // tell its caller that it failed.
    virtual void Process(EngineObject* object) = 0;
};

// The makers are const, yet they can call non-const makers of the per-kind factories: const covers
// the pointers held here, not the objects they point to.
class Factory
{
    TUFFA_HEAP_OPERATORS
public:
    // Returns the pointer as it stands and creates nothing on demand, so CreateSingleton has to
    // run before the first use.
    static Factory* S() { return ms_singleton; }
    // The parameters follow the order of the fields below. Each factory passed becomes the
    // property of the singleton, so it must live on the heap and the caller must not delete it.
    static Factory* CreateSingleton(PackageFactory*, AreaFactory*, ElementFactory*, KeyframeFactory*, StateFactory*,
                                    WidgetFactory*, VisitorFactory*, ActionFactory*, SerializerFactory*,
                                    TextCommandFactory*, StringFactory*, LoadingPostProcessFactory*);
    // A pointer kept from an earlier S() call must not be used after this.
    static void DeleteSingleton();

    virtual ~Factory();

    Package* MakePackage() const;
    Area* MakeArea(const AreaType& type) const;
    Widget* MakeWidget(const WidgetType& type) const;
    // Takes a widget type, not an element type, although ElementFactory has one maker per element
    // kind. The caller names what is to be shown, and the kind of element follows from that.
    Element* MakeElement(const WidgetType& type) const;
    // The two overloads read different numberings. WidgetType converts implicitly from a plain
    // integer, so pass a typed value to make clear which numbering is meant.
    State* MakeState(const WidgetType& type) const;
    State* MakeState(const StateType& type) const;
    // The widget type stands in for the state that KeyframeFactory::MakeKeyframe expects, since
    // the kind of state a keyframe holds depends on the widget it drives.
    Keyframe* MakeKeyframe(const WidgetType& type) const;
    Material* MakeMaterial() const;
    Texture* MakeTexture() const;
    Action* MakeAction(const ActionType& type) const;
    // None of the twelve per-kind factories makes event handlers, so a host cannot replace these
    // by passing in a factory of its own.
    EventHandler* MakeEventHandler(const EventHandlerType& type) const;
    TextCommand* MakeTextCommand(const TextCommandType& type) const;
    StringTable* MakeStringTable() const;
    StringResource* MakeStringResource() const;
    BinaryReadSerializer* MakeReadSerializer() const;
    BinaryInvertReadSerializer* MakeInvertByteReadSerializer() const;
    BinaryLoadVisitor* MakeBinaryLoadVisitor(Package* package, const FileName* root, List<Package*>& bank) const;
    // With the default LoadingPostProcessFactory there is no step for either type, so null is an
    // ordinary result here and not just a sign of failed allocation.
    LoadingPostProcess* MakeLoadingPostProcess(LoadingPostProcess::TType type) const;

    // These are plain owning pointers that start null, so a factory that was not supplied can be
    // told from one that was.
    PackageFactory* m_packageFactory = nullptr;
    AreaFactory* m_areaFactory = nullptr;
    ElementFactory* m_elementFactory = nullptr;
    KeyframeFactory* m_keyframeFactory = nullptr;
    StateFactory* m_stateFactory = nullptr;
    WidgetFactory* m_widgetFactory = nullptr;
    VisitorFactory* m_visitorFactory = nullptr;
    ActionFactory* m_actionFactory = nullptr;
    SerializerFactory* m_serializerFactory = nullptr;
    TextCommandFactory* m_textCommandFactory = nullptr;
    StringFactory* m_stringFactory = nullptr;
    LoadingPostProcessFactory* m_loadingPostProcessFactory = nullptr;

    static Factory* ms_singleton;
};

} // namespace tuffa
