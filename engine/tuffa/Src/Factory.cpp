#include "TuffaPrivate.h"

namespace tuffa
{

Factory* Factory::ms_singleton = nullptr;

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

void Factory::DeleteSingleton()
{
    DeleteAndClear(ms_singleton);
}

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

Material* WidgetFactory::MakeMaterial()
{
    return new Material();
}

Material* Factory::MakeMaterial() const
{
    return m_widgetFactory ? m_widgetFactory->MakeMaterial() : nullptr;
}

Texture* Factory::MakeTexture() const
{
    return m_widgetFactory ? m_widgetFactory->MakeTexture() : nullptr;
}

TextCommand* Factory::MakeTextCommand(const TextCommandType& type) const
{
    return m_textCommandFactory ? m_textCommandFactory->MakeTextCommand(type) : nullptr;
}

} // namespace tuffa
