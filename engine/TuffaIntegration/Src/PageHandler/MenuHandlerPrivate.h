/*=============================================================================
    MenuHandlerPrivate.h: what the menus' page and event handlers share: the
    host engine, the game engine and its save-game device (each null when
    absent), and lookups of named elements that answer null for a missing
    or differently typed element.
=============================================================================*/
#pragma once

#include "TuffaIntegrationPrivate.h"
#include "TuffaCampaign.h"
#include "TuffaPageHandlers.h"
#include "TuffaEventHandlers.h"

#include <string>

namespace menu
{
// The three save slots' buttons, slot 0 first, on the slot pages.
enum { SLOT_Count = 3 };
inline const char* const SlotButtons[SLOT_Count] = { "Button_Slot1", "Button_Slot2", "Button_Slot3" };

inline EngineOmbrix* Host()
{
    return dynamic_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
}

inline UGameEngine* GameEngine()
{
    EngineOmbrix* const H = Host();
    return H ? H->m_pUGameEngine : nullptr;
}

inline USaveGameDevice* SaveDevice()
{
    UGameEngine* const G = GameEngine();
    return G ? G->SaveGameDevice : nullptr;
}

inline bool PageIs(const tuffa::Page& Page, const char* Name)
{
    return Page.GetId() == tuffa::Id::Hash(Name);
}

inline tuffa::StringResourceExternalId GetInGameLocalizedStringId(const char* Key)
{
    return { tuffa::Id::Hash(tuffa::TextBase::LOCALIZATION_TABLE).GetValue(), tuffa::Id::Hash(Key).GetValue() };
}

inline tuffa::Focusable* FocusableNamed(const tuffa::Area* Area, const char* Name)
{
    tuffa::Element* const Element = Area ? tuffa::Util::FindElementInArea(Area, Name) : nullptr;
    return Element && Element->IsKindOf(tuffa::ElementType::FOCUSABLE) ? static_cast<tuffa::Focusable*>(Element)
                                                                       : nullptr;
}

inline void EnableNamed(const tuffa::Area* Area, const char* Name, bool bEnable)
{
    if (tuffa::Focusable* const Button = FocusableNamed(Area, Name))
        Button->Enable(bEnable);
}

inline void SetText(tuffa::Text* Text, const char* Value)
{
    if (Text)
        Text->SetString(tuffa::StringUtil::ToUnicode(Value ? Value : ""));
}

inline void ShowText(tuffa::Area* Area, const char* Name, const char* Value)
{
    SetText(HUDImplementation::RetrieveText(Area, Name), Value);
}

inline std::string Narrow(const tuffa::ustring& Text)
{
    std::string Out;
    for (char16_t C : Text)
        Out += (char)C;
    return Out;
}

// The element's widget as a button instance, or null.
inline tuffa::ButtonInstance* ButtonOf(const tuffa::Element* Element)
{
    tuffa::Widget* const Widget = Element ? Element->GetWidget() : nullptr;
    return Widget && Widget->IsKindOf(tuffa::WidgetType::BUTTON_INSTANCE) ? static_cast<tuffa::ButtonInstance*>(Widget)
                                                                         : nullptr;
}

// The area an element's area instance shows, or null.
inline tuffa::Area* AreaShownBy(const tuffa::Element* Element)
{
    tuffa::Widget* const Widget = Element ? Element->GetWidget() : nullptr;
    return Widget && Widget->IsKindOf(tuffa::WidgetType::AREA_INSTANCE)
               ? static_cast<tuffa::AreaInstance*>(Widget)->GetAreaLink().GetArea()
               : nullptr;
}

// The front screen animation of a button, played or stopped; pages that are no menu page have none.
inline void SetScreenAnimation(tuffa::Page& Page, bool bPlay, tuffa::ButtonInstance* Button)
{
    if (PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&Page))
        Adapter->SetScreenAnimation(false, true, bPlay, Button);
}

// An element of the area or of the areas its instances show, depth first; a
// few levels cover any page and stop a package whose links loop.
inline tuffa::Element* FindElementDeep(const tuffa::Area* Area, tuffa::Id Id, int Depth = 8)
{
    if (!Area || Depth <= 0)
        return nullptr;
    if (tuffa::Element* const Found = Area->FindElement(Id))
        return Found;
    for (tuffa::Element* Element : Area->m_elements)
        if (tuffa::Element* const Found = FindElementDeep(AreaShownBy(Element), Id, Depth - 1))
            return Found;
    return nullptr;
}

// The text widget of a named element of the area, its element through Holder.
inline tuffa::Text* TextElement(const tuffa::Area* Area, const char* Name, tuffa::Element** Holder = nullptr)
{
    tuffa::Element* const Element = Area ? tuffa::Util::FindElementInArea(Area, Name) : nullptr;
    tuffa::Widget* const Widget = Element ? Element->GetWidget() : nullptr;
    if (Holder)
        *Holder = Element;
    return Widget && Widget->IsKindOf(tuffa::WidgetType::TEXT) ? static_cast<tuffa::Text*>(Widget) : nullptr;
}
}

