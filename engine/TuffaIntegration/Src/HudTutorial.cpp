/*=============================================================================
    HudTutorial.cpp: the tutorial overlay's page and its content.
=============================================================================*/
#include "HudPrivate.h"

using namespace hud;

// Area names are cut to this many bytes.
static constexpr INT MAX_NAME_LENGTH = 1024;

bool HUDTutorial::Init()
{
    Show(m_pPage, false);
    m_pTutorial = HUDImplementation::RetrieveAreaInstanceInArea(m_pPage, "Ainst_TutoContent");
    return m_pTutorial != nullptr;
}

void HUDTutorial::SetTutorialArea(FString& Name)
{
    char Bytes[MAX_NAME_LENGTH + 1];
    appStrncpy(Bytes, *Name, MAX_NAME_LENGTH + 1);
    // An empty name keeps whatever the panel shows.
    if (!Bytes[0])
        return;
    tuffa::Area* const Content = m_pPackage ? tuffa::Util::FindAreaInPackage(m_pPackage, Bytes) : nullptr;
    if (!m_pTutorial)
        return;
    Link(m_pTutorial, Content);
    if (Content)
        m_pTutorial->GetAreaLink().SetTimingStrategy(tuffa::TimingStrategyType::TICK);
}

void HUDTutorial::DisplayTutorialArea()
{
    if (!m_pPage)
        return;
    Show(m_pPage, true);
    m_pPage->SetTime(0, true, true);
    m_pPage->SetPlaying(true, true);
}

void HUDTutorial::HideTutorialArea()
{
    if (m_pPackage && m_pTutorial)
        Link(m_pTutorial, nullptr);
}
