/*=============================================================================
    HudTutorial.h: the tutorial overlay.

    A page of its own with one area-instance widget, "Ainst_TutoContent",
    whose link the script points at an area of the page's package chosen by
    name. The overlay owns none of the UI objects. Hiding the content clears
    the link and leaves the page shown, empty.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

class HUDTutorial : public UHUDTutorialSubsystem
{
public:
    bool Init() override;
    bool Load(const FString&) override { return true; }
    // The page stack draws the page.
    bool Draw(UViewport*) override { return true; }
    bool Exec(const char*, FOutputDevice&) override { return false; }
    void SetTutorialArea(FString& Name) override;
    void DisplayTutorialArea() override;
    void HideTutorialArea() override;
    ~HUDTutorial() override {}
    virtual void Unload() {}

    tuffa::Page* m_pPage = nullptr;
    tuffa::Package* m_pPackage = nullptr;
    tuffa::AreaInstance* m_pTutorial = nullptr;
};
