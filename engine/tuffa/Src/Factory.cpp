/*=============================================================================
    Factory.cpp: the factory singleton and the engine's own makers of
    packages, areas, elements, widgets and states.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

// Builds the objects of the interface and of its loading from type numbers, by way of twelve part
// factories held in one global instance. The const Make methods of Factory find the part they
// need, forward to it, and answer null when that part is absent or the type is unknown. Composite
// objects are put together here: a widget gets a state, an element gets a widget, and a keyframe
// is made around a state. When the outer object cannot be made, the inner one is deleted here, so
// callers hold either a whole object or null.
Factory* Factory::ms_singleton = nullptr;

// Takes ownership of the twelve part factories, so they must come from new: the destructor deletes
// them. A part may be null; the Make methods that depend on it then return null, and the rest work
// as usual.
Factory* Factory::CreateSingleton(PackageFactory* package, AreaFactory* area, ElementFactory* element,
                                  KeyframeFactory* keyframe, StateFactory* state, WidgetFactory* widget,
                                  VisitorFactory* visitor, ActionFactory* action, SerializerFactory* serializer,
                                  TextCommandFactory* textCommand, StringFactory* string,
                                  LoadingPostProcessFactory* loadingPostProcess)
{
    Factory* factory = new Factory();
    ms_singleton = factory;
    if (!factory)
        return nullptr;
    factory->m_packageFactory = package;
    factory->m_areaFactory = area;
    factory->m_elementFactory = element;
    factory->m_keyframeFactory = keyframe;
    factory->m_stateFactory = state;
    factory->m_widgetFactory = widget;
    factory->m_visitorFactory = visitor;
    factory->m_actionFactory = action;
    factory->m_serializerFactory = serializer;
    factory->m_textCommandFactory = textCommand;
    factory->m_stringFactory = string;
    factory->m_loadingPostProcessFactory = loadingPostProcess;
    return factory;
}

// Ends the part factories too, through the destructor. Pointers to the factory or to its parts
// must not be used afterwards.
void Factory::DeleteSingleton()
{
    DeleteAndClear(ms_singleton);
}

// The parts belong to this object alone, and a host that passed one in must not delete it as well.
// Deleting a null part does nothing, so a factory made with some parts absent needs no tests here.
Factory::~Factory()
{
    delete m_packageFactory;
    delete m_areaFactory;
    delete m_elementFactory;
    delete m_keyframeFactory;
    delete m_stateFactory;
    delete m_widgetFactory;
    delete m_visitorFactory;
    delete m_actionFactory;
    delete m_serializerFactory;
    delete m_textCommandFactory;
    delete m_stringFactory;
    delete m_loadingPostProcessFactory;
}

// ----------------------------------------------------------------------------
// The engine's own makers. Pooled classes take their class pool's next slot
// while it is on, through their class operator new.
// ----------------------------------------------------------------------------
Package* PackageFactory::MakePackage() { return new Package(); }

Area* AreaFactory::MakeArea() { return new Area(); }
Button* AreaFactory::MakeButton() { return new Button(); }
CheckBox* AreaFactory::MakeCheckBox() { return new CheckBox(); }
Cursor* AreaFactory::MakeCursor() { return new Cursor(); }

// Ties a fresh element to its widget and passes the element on in its own type T, so the five
// makers below need no cast. A null element is passed through untouched; the widget then still
// belongs to the caller, and Factory::MakeElement deletes it.
template <class T>
static T* WithWidget(T* element, Widget* widget)
{
    if (element)
        element->SetWidget(widget);
    return element;
}
Element* ElementFactory::MakeElement(Widget* w) { return WithWidget(new Element(), w); }
Focusable* ElementFactory::MakeFocusable(Widget* w) { return WithWidget(new Focusable(), w); }
PageFocusable* ElementFactory::MakePageFocusable(Widget* w) { return WithWidget(new PageFocusable(), w); }
Checkable* ElementFactory::MakeCheckable(Widget* w) { return WithWidget(new Checkable(), w); }
Radioable* ElementFactory::MakeRadioable(Widget* w) { return WithWidget(new Radioable(), w); }

// The keyframe is built around a state that exists already. If null comes back, the state has no
// holder, and Factory::MakeKeyframe frees it.
Keyframe* KeyframeFactory::MakeKeyframe(State* state) { return new Keyframe(state); }

ImageState* StateFactory::MakeImageState() { return new ImageState(); }
TextState* StateFactory::MakeTextState() { return new TextState(); }
RectShapeState* StateFactory::MakeRectShapeState() { return new RectShapeState(); }
ScaleState* StateFactory::MakeScaleState() { return new ScaleState(); }
RectState* StateFactory::MakeRectState() { return new RectState(); }
RichTextState* StateFactory::MakeRichTextState() { return new RichTextState(); }

Text* WidgetFactory::MakeText() { return new Text(); }
Placeholder* WidgetFactory::MakePlaceholder() { return new Placeholder(); }
Material* WidgetFactory::MakeMaterial() { return new Material(); }
RichText* WidgetFactory::MakeRichText() { return new RichText(); }
ButtonInstance* WidgetFactory::MakeButtonInstance() { return new ButtonInstance(); }
CheckBoxInstance* WidgetFactory::MakeCheckBoxInstance() { return new CheckBoxInstance(); }
RadioButtonInstance* WidgetFactory::MakeRadioButtonInstance() { return new RadioButtonInstance(); }
AreaInstance* WidgetFactory::MakeAreaInstance() { return new AreaInstance(); }
AutonomousAreaInstance* WidgetFactory::MakeAutonomousAreaInstance() { return new AutonomousAreaInstance(); }
PageInstance* WidgetFactory::MakePageInstance() { return new PageInstance(); }
ListBox* WidgetFactory::MakeListBox() { return new ListBox(false, true, false); }
EditBox* WidgetFactory::MakeEditBox() { return new EditBox(); }
Slider* WidgetFactory::MakeSlider() { return new Slider(); }

// Turns an action's type number into a call of the maker for that action. A number outside the
// five cases gives null, so a caller that takes the number from data must test the result.
Action* ActionFactory::MakeAction(const ActionType& type) const
{
    switch (int32_t(type))
    {
    case ActionType::GOTO_FRAME: return MakeActionGotoFrame();
    case ActionType::STOP: return MakeActionStop();
    case ActionType::CONTINUE: return MakeActionContinue();
    case ActionType::PUSH_PAGE: return MakeActionPushPage();
    case ActionType::POP_PAGE: return MakeActionPopPage();
    default: return nullptr;
    }
}
ActionGotoFrame* ActionFactory::MakeActionGotoFrame() const { return new ActionGotoFrame(); }
ActionContinue* ActionFactory::MakeActionContinue() const { return new ActionContinue(); }
ActionStop* ActionFactory::MakeActionStop() const { return new ActionStop(); }

StringTable* StringFactory::MakeStringTable() { return new StringTable(); }
StringResource* StringFactory::MakeStringResource() { return new StringResource(); }

BinaryLoadVisitor* VisitorFactory::MakeBinaryLoadVisitor(Package* package, const FileName* root, List<Package*>& bank)
{
    return new BinaryLoadVisitor(package, root, bank);
}
// Neither serializer has an archive yet: the caller must call SetArchive before the first read, as
// PixmapFont::LoadFontFile does. The caller also deletes it.
BinaryReadSerializer* SerializerFactory::MakeReadSerializer() { return new BinaryReadSerializer(); }
BinaryInvertReadSerializer* SerializerFactory::MakeInvertByteReadSerializer() { return new BinaryInvertReadSerializer(); }

// ----------------------------------------------------------------------------
// Dispatch by stored type numbers.
// ----------------------------------------------------------------------------
Package* Factory::MakePackage() const
{
    return m_packageFactory ? m_packageFactory->MakePackage() : nullptr;
}

// Null stands for two cases that the caller cannot tell apart: no area factory was given, or the
// type is not one of the five.
Area* Factory::MakeArea(const AreaType& type) const
{
    if (!m_areaFactory)
        return nullptr;
    // The type is an object, not a plain enum, so it is turned into its number for the switch. The
    // other dispatchers on such types do the same.
    switch (int32_t(type))
    {
    case AreaType::PAGE: return m_areaFactory->MakePage();
    case AreaType::AREA: return m_areaFactory->MakeArea();
    case AreaType::BUTTON: return m_areaFactory->MakeButton();
    case AreaType::CHECK_BOX: return m_areaFactory->MakeCheckBox();
    case AreaType::CURSOR: return m_areaFactory->MakeCursor();
    default: return nullptr;
    }
}

// Makes the widget alone, without the state it needs; MakeWidget adds that. It takes a reference,
// so the caller must have checked that the widget factory exists.
static Widget* MakeBareWidget(WidgetFactory& f, int32_t type)
{
    switch (type)
    {
    case WidgetType::AREA_INSTANCE: return f.MakeAreaInstance();
    case WidgetType::AUTONOMOUS_AREA_INSTANCE: return f.MakeAutonomousAreaInstance();
    case WidgetType::PAGE_INSTANCE: return f.MakePageInstance();
    case WidgetType::BUTTON_INSTANCE: return f.MakeButtonInstance();
    case WidgetType::CHECK_BOX_INSTANCE: return f.MakeCheckBoxInstance();
    case WidgetType::RADIO_BUTTON_INSTANCE: return f.MakeRadioButtonInstance();
    case WidgetType::IMAGE: return f.MakeImage();
    case WidgetType::RECT_SHAPE: return f.MakeRectShape();
    case WidgetType::TEXT: return f.MakeText();
    case WidgetType::EDIT_BOX: return f.MakeEditBox();
    case WidgetType::LIST_BOX: return f.MakeListBox();
    case WidgetType::PLACEHOLDER: return f.MakePlaceholder();
    case WidgetType::SLIDER: return f.MakeSlider();
    case WidgetType::RICH_TEXT: return f.MakeRichText();
    default: return nullptr;
    }
}

// Makes a widget together with its first state. A widget whose state could not be made, for
// instance because there is no state factory, is still returned.
Widget* Factory::MakeWidget(const WidgetType& type) const
{
    Widget* widget = m_widgetFactory ? MakeBareWidget(*m_widgetFactory, type) : nullptr;
    // The state is chosen by the type the new widget reports rather than by the type asked for, so
    // the state fits the object that was really made.
    if (widget)
        widget->SetState(MakeState(widget->GetType()));
    return widget;
}

// Makes a widget with its state and wraps it in the element class that suits its behaviour. The
// result is a complete element or null, with nothing left over in the second case.
Element* Factory::MakeElement(const WidgetType& type) const
{
    // The element factory is tested before the widget is made, so this early return has nothing to
    // free. The lower bound is needed because the type number is signed.
    if (type < 0 || type >= WidgetType::NB_TYPES || !m_elementFactory)
        return nullptr;
    // A number can lie within the range and still have no maker in MakeBareWidget, hence the
    // second test for null.
    Widget* widget = MakeWidget(type);
    if (!widget)
        return nullptr;
    Element* element = nullptr;
    switch (int32_t(type))
    {
    case WidgetType::PAGE_INSTANCE: element = m_elementFactory->MakePageFocusable(widget); break;
    // These four share the plain focusable element. Pages, check boxes and radio buttons have
    // classes of their own.
    case WidgetType::BUTTON_INSTANCE:
    case WidgetType::EDIT_BOX:
    case WidgetType::LIST_BOX:
    case WidgetType::SLIDER: element = m_elementFactory->MakeFocusable(widget); break;
    case WidgetType::CHECK_BOX_INSTANCE: element = m_elementFactory->MakeCheckable(widget); break;
    case WidgetType::RADIO_BUTTON_INSTANCE: element = m_elementFactory->MakeRadioable(widget); break;
    // Widgets without a case above, such as images, texts, placeholders and area instances, get
    // the basic element. A new widget type lands here too unless it is given a case.
    default: element = m_elementFactory->MakeElement(widget); break;
    }
    // No element took the widget, so this method is still its only holder.
    if (!element)
        delete widget;
    return element;
}

// Maps a widget type to the kind of state that drives it, then calls the overload for state types.
// MakeWidget and MakeKeyframe both come through here, so a widget and its keyframes agree on the
// state class; a new widget type with a special state needs its case only here.
State* Factory::MakeState(const WidgetType& type) const
{
    switch (int32_t(type))
    {
    // The explicit StateType selects the overload that takes a state type; a state number must not
    // be read as a widget number.
    case WidgetType::PLACEHOLDER: return MakeState(StateType(StateType::RECT_STATE));
    case WidgetType::IMAGE: return MakeState(StateType(StateType::IMAGE_STATE));
    case WidgetType::RECT_SHAPE: return MakeState(StateType(StateType::RECT_SHAPE_STATE));
    case WidgetType::RICH_TEXT: return MakeState(StateType(StateType::RICH_TEXT_STATE));
    case WidgetType::TEXT: return MakeState(StateType(StateType::TEXT_STATE));
    default:
        // The remaining valid widget types, such as sliders and buttons, share the scale state.
        // The range test keeps negative numbers and those from NB_TYPES upward from getting a
        // state as well.
        if (type >= 0 && type < WidgetType::NB_TYPES)
            return MakeState(StateType(StateType::SCALE_STATE));
        return nullptr;
    }
}

// Last step of the state dispatch, and the place where the state factory is tested, so the
// overload for widget types need not do it.
State* Factory::MakeState(const StateType& type) const
{
    if (!m_stateFactory)
        return nullptr;
    switch (int32_t(type))
    {
    case StateType::SCALE_STATE: return m_stateFactory->MakeScaleState();
    case StateType::RECT_STATE: return m_stateFactory->MakeRectState();
    case StateType::IMAGE_STATE: return m_stateFactory->MakeImageState();
    case StateType::RECT_SHAPE_STATE: return m_stateFactory->MakeRectShapeState();
    case StateType::RICH_TEXT_STATE: return m_stateFactory->MakeRichTextState();
    case StateType::TEXT_STATE: return m_stateFactory->MakeTextState();
    default: return nullptr;
    }
}

// Makes a keyframe that holds a state of the kind a widget of this type uses. The keyframe factory
// is tested first, so that no state is made in vain.
Keyframe* Factory::MakeKeyframe(const WidgetType& type) const
{
    if (!m_keyframeFactory)
        return nullptr;
    State* state = MakeState(type);
    if (!state)
        return nullptr;
    Keyframe* keyframe = m_keyframeFactory->MakeKeyframe(state);
    // The state was made for this keyframe only, so it goes when the keyframe cannot be had.
    if (!keyframe)
        delete state;
    return keyframe;
}

// Materials and textures come from the widget factory, not from a part of their own; without that
// factory PixmapFont::LoadFontTexture fails.
Material* Factory::MakeMaterial() const
{
    return m_widgetFactory ? m_widgetFactory->MakeMaterial() : nullptr;
}

Texture* Factory::MakeTexture() const
{
    return m_widgetFactory ? m_widgetFactory->MakeTexture() : nullptr;
}

Action* Factory::MakeAction(const ActionType& type) const
{
    return m_actionFactory ? m_actionFactory->MakeAction(type) : nullptr;
}

// Asks no part factory, so it works whatever parts were passed in.
EventHandler* Factory::MakeEventHandler(const EventHandlerType& type) const
{
    if (type != EventHandlerType::ACTIONEVENTHANDLER)
        return nullptr;     // host-defined handlers are the host's to make
    return new ActionEventHandler(true);
}

TextCommand* Factory::MakeTextCommand(const TextCommandType& type) const
{
    return m_textCommandFactory ? m_textCommandFactory->MakeTextCommand(type) : nullptr;
}

StringTable* Factory::MakeStringTable() const
{
    return m_stringFactory ? m_stringFactory->MakeStringTable() : nullptr;
}

StringResource* Factory::MakeStringResource() const
{
    return m_stringFactory ? m_stringFactory->MakeStringResource() : nullptr;
}

BinaryReadSerializer* Factory::MakeReadSerializer() const
{
    return m_serializerFactory ? m_serializerFactory->MakeReadSerializer() : nullptr;
}

BinaryInvertReadSerializer* Factory::MakeInvertByteReadSerializer() const
{
    return m_serializerFactory ? m_serializerFactory->MakeInvertByteReadSerializer() : nullptr;
}

BinaryLoadVisitor* Factory::MakeBinaryLoadVisitor(Package* package, const FileName* root, List<Package*>& bank) const
{
    return m_visitorFactory ? m_visitorFactory->MakeBinaryLoadVisitor(package, root, bank) : nullptr;
}

// The caller owns the returned process and deletes it after use, as PixmapFont::LoadFontTexture
// does. Null means there is no process to run, which that caller does not treat as a failure.
LoadingPostProcess* Factory::MakeLoadingPostProcess(LoadingPostProcess::TType type) const
{
    if (!m_loadingPostProcessFactory)
        return nullptr;
    switch (type)
    {
    case LoadingPostProcess::STANDARD: return m_loadingPostProcessFactory->MakeLoadingPostProcessStandard();
    case LoadingPostProcess::FONT: return m_loadingPostProcessFactory->MakeLoadingPostProcessFont();
    default: return nullptr;
    }
}

} // namespace tuffa
