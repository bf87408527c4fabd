/*=============================================================================
    Factory.h: the one factory through which the UI engine makes its objects.
    It dispatches on the type numbers stored in packages to per-kind
    factories; the host supplies the kinds whose drawing or storage is its
    own and may replace any other. It owns the per-kind factories.
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "TextCommand.h"

namespace tuffa
{

class Texture;

class PackageFactory { TUFFA_HEAP_OPERATORS public: virtual ~PackageFactory() {} };
class AreaFactory { TUFFA_HEAP_OPERATORS public: virtual ~AreaFactory() {} };
class ElementFactory { TUFFA_HEAP_OPERATORS public: virtual ~ElementFactory() {} };
class KeyframeFactory { TUFFA_HEAP_OPERATORS public: virtual ~KeyframeFactory() {} };
class StateFactory { TUFFA_HEAP_OPERATORS public: virtual ~StateFactory() {} };
class VisitorFactory { TUFFA_HEAP_OPERATORS public: virtual ~VisitorFactory() {} };
class ActionFactory { TUFFA_HEAP_OPERATORS public: virtual ~ActionFactory() {} };
class SerializerFactory { TUFFA_HEAP_OPERATORS public: virtual ~SerializerFactory() {} };
class StringFactory { TUFFA_HEAP_OPERATORS public: virtual ~StringFactory() {} };
class LoadingPostProcessFactory { TUFFA_HEAP_OPERATORS public: virtual ~LoadingPostProcessFactory() {} };

class WidgetFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~WidgetFactory() {}
    virtual Material* MakeMaterial();
    virtual Texture* MakeTexture() = 0;
};

class TextCommandFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~TextCommandFactory() {}
    virtual TextCommand* MakeTextCommand(const TextCommandType&) { return nullptr; }
};

class Factory
{
    TUFFA_HEAP_OPERATORS
public:
    static Factory* S() { return ms_singleton; }
    static Factory* CreateSingleton(PackageFactory*, AreaFactory*, ElementFactory*, KeyframeFactory*, StateFactory*,
                                    WidgetFactory*, VisitorFactory*, ActionFactory*, SerializerFactory*,
                                    TextCommandFactory*, StringFactory*, LoadingPostProcessFactory*);
    static void DeleteSingleton();

    virtual ~Factory();

    Material* MakeMaterial() const;
    Texture* MakeTexture() const;
    TextCommand* MakeTextCommand(const TextCommandType& type) const;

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
