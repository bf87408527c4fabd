#include "TuffaIntegrationPrivate.h"

#include <cstdio>

// ----------------------------------------------------------------------------
// Ini loader.
// ----------------------------------------------------------------------------
const char* const TuffaIniLoader::packageKey = "PACKAGE";
const char* const TuffaIniLoader::pageKey = "PAGE";
const char* const TuffaIniLoader::TutorialKey = "TUTO_PAGE";
const char* const TuffaIniLoader::visibleKey = "VISIBLE";
const char* const TuffaIniLoader::tuffaPath = "../tuffa/";

// The localised package comes from the language's folder.
static const char* PackageDirectory(const FString& Package)
{
    if (!(Package == "IngameLocalization.tfb"))
        return TuffaIniLoader::tuffaPath;
    struct FLanguageDir { const char* Language; const char* Dir; };
    static const FLanguageDir Dirs[] = {
        { "int", "../Tuffa/localization/XBOXWIDESCREEN/ENG/" }, { "fre", "../Tuffa/localization/XBOXWIDESCREEN/FRE/" },
        { "ger", "../Tuffa/localization/XBOXWIDESCREEN/GER/" }, { "jpn", "../Tuffa/localization/XBOXWIDESCREEN/JPN/" },
        { "ita", "../Tuffa/localization/XBOXWIDESCREEN/ITA/" }, { "spa", "../Tuffa/localization/XBOXWIDESCREEN/SPA/" },
    };
    const char* const Language = UObject::GetLanguage();
    for (const FLanguageDir& D : Dirs)
        if (Language && appStricmp(Language, D.Language) == 0)
            return D.Dir;
    return TuffaIniLoader::tuffaPath;
}

static FConfigSection* IniSection(const char* IniFile, const char* Section)
{
    return GConfig ? GConfig->GetSectionPrivate(Section, 0, 1, IniFile) : nullptr;
}

void TuffaIniLoader::LoadPackages(const char* IniFile, const char* MenuSet, FTuffaPackageList& Packages)
{
    FConfigSection* const Section = IniSection(IniFile, MenuSet);
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    if (!Section || !Host)
        return;
    for (FConfigSection::TIterator It(*Section); It; ++It)
    {
        if (!(It.Key() == packageKey))
            continue;
        const FString Name = It.Value();
        if (tuffa::Package* const Package = Host->LoadPackage(PackageDirectory(Name), *Name))
            Packages.push_back(Package);
    }
}

void TuffaIniLoader::GetPagesToPush(const char* IniFile, const char* MenuSet, const char* KeyName,
                                    const FTuffaPackageList& Packages, FTuffaPageList& Pages)
{
    FConfigSection* const Section = IniSection(IniFile, MenuSet);
    if (!Section)
        return;
    for (FConfigSection::TIterator It(*Section); It; ++It)
    {
        if (!(It.Key() == KeyName))
            continue;
        for (size_t i = Packages.size(); i-- > 0;)
            if (tuffa::Area* const Area = tuffa::Util::FindAreaInPackage(Packages[i], *It.Value()))
            {
                Pages.emplace_back(Packages[i], static_cast<tuffa::Page*>(Area));
                break;
            }
    }
}

bool TuffaIniLoader::GetVisible(const char* IniFile, const char* MenuSet)
{
    char Value[64] = {};
    if (!GConfig || !GConfig->GetString(MenuSet, visibleKey, Value, ARRAY_COUNT(Value), IniFile))
        return false;
    return Value[0] == '1';
}

void TuffaIniLoader::GetAndPushCursor(const char*, const FTuffaPackageList& Packages)
{
    tuffa::Area* Cursor = nullptr;
    for (tuffa::Package* Package : Packages)
        if ((Cursor = tuffa::Util::FindCursor(Package, "Cursor")) != nullptr)
            break;
    if (!Cursor)
        return;
    for (tuffa::Package* Package : Packages)
        for (tuffa::Area* Area : Package->m_areas)
            if (Area->IsExactType(tuffa::AreaType::PAGE))
                static_cast<tuffa::Page*>(Area)->PushMouseCursor(Cursor, true);
}

// The pages' handlers, events and buttons come with the handler registry.
void TuffaIniLoader::InitPages(const char*, const FTuffaPackageList&)
{
}

// ----------------------------------------------------------------------------
// Message boxes.
// ----------------------------------------------------------------------------
static const char* const MsgBoxPageNames[MsgBoxMax] = {
    "MsgBox_Ok", "MsgBox_Cancel", "MsgBox_Ok_Cancel", "MsgBox_Yes_No", "MsgBox_Confirmation_Yes_No",
    "MsgBox_Continue_Cancel", "MsgBox_CheckMemory", "MsgBox_Retry_Cancel", "MsgBox_Save", "MsgBox_Manage",
    "MsgBox_Profiles",
};

static tuffa::Text* FindBoxText(tuffa::Page* Page)
{
    tuffa::Element* const Holder = tuffa::Util::FindElementInArea(Page, "Ainst_Text");
    tuffa::Widget* const Instance = Holder ? Holder->GetWidget() : nullptr;
    if (!Instance || !Instance->IsKindOf(tuffa::WidgetType::AREA_INSTANCE))
        return nullptr;
    tuffa::Area* const Area = static_cast<tuffa::AreaInstance*>(Instance)->GetAreaLink().GetArea();
    tuffa::Element* const Text = Area ? tuffa::Util::FindElementInArea(Area, "Text") : nullptr;
    tuffa::Widget* const Widget = Text ? Text->GetWidget() : nullptr;
    return Widget && Widget->IsKindOf(tuffa::WidgetType::TEXT) ? static_cast<tuffa::Text*>(Widget) : nullptr;
}

TuffaMsgBox::TuffaMsgBox(eMessageBoxType Type, eMessageBoxAction Action, tuffa::Page* Page)
    : m_eType(Type), m_eAction(Action), m_pPage(Page)
{
    static const tuffa::Id idIngameLocalization = tuffa::Id::Hash("IngameLocalization");
    m_pText = FindBoxText(Page);
    if (!m_pText)
        return;
    char szResourceId[64];
    std::snprintf(szResourceId, sizeof(szResourceId), "P_MENUMSGBOX.MENU.MENUMSGBOX000%02d", (INT)Action);
    tuffa::StringResourceExternalId Id;
    Id.m_stringTableId = idIngameLocalization.GetValue();
    Id.m_stringResourceId = tuffa::Id::Hash(szResourceId).GetValue();
    m_pText->SetStringResource(Id);
}

void TuffaMsgBox::ReplaceStringMarker(tuffa::ustring Marker, tuffa::ustring Value)
{
    if (!m_pText)
        return;
    tuffa::ustring Shown = m_pText->GetString();
    const size_t At = Marker.empty() ? tuffa::ustring::npos : Shown.find(Marker);
    if (At != tuffa::ustring::npos)
        Shown.replace(At, Marker.size(), Value);
    // Its own string from now on: the localisation must not come back over the number.
    m_pText->SetString(Shown);
}

void TuffaMsgBoxManager::Init(tuffa::Package* Package)
{
    m_pPackage = Package;
    for (INT i = 0; i < MsgBoxMax; i++)
        m_MsgBoxInfo[i] = tuffa::Id::Hash(MsgBoxPageNames[i]);
    Desinit();
}

void TuffaMsgBoxManager::Desinit()
{
    for (TuffaMsgBox* Box : m_msgBoxVec)
        delete Box;
    m_msgBoxVec.clear();
}

void TuffaMsgBoxManager::DoMessageBox(eMessageBoxType Type, eMessageBoxAction Action)
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    if (!m_pPackage || !Host || Type < 0 || Type >= MsgBoxMax)
        return;
    tuffa::Page* const Page = tuffa::Util::FindPage(m_pPackage, m_MsgBoxInfo[Type]);
    if (!Page)
        return;
    TuffaMsgBox* const Box = new TuffaMsgBox(Type, Action, Page);
    if (!Box)
        return;
    m_msgBoxVec.push_back(Box);
    Host->PushPage(Page, 0, false, 0);
    Page->SetPlaying(false, true);
}

void TuffaMsgBoxManager::PopMessageBox(tuffa::Page& Page)
{
    if (m_msgBoxVec.empty() || m_msgBoxVec.back()->m_pPage->GetId() != Page.GetId())
        return;
    delete m_msgBoxVec.back();
    m_msgBoxVec.pop_back();
}

void TuffaMsgBoxManager::PopTopMessageBox()
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    if (!m_msgBoxVec.empty() && Host)
        Host->PopPage(0, false, 0);
}

void TuffaMsgBoxManager::PopAllMessageBox()
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    while (!m_msgBoxVec.empty() && Host && Host->GetStack(0)->GetNbPages() > 0)
    {
        const size_t Before = m_msgBoxVec.size();
        PopTopMessageBox();
        // A box page without its page handler leaves its record: drop it here.
        if (m_msgBoxVec.size() == Before)
            PopMessageBox(*m_msgBoxVec.back()->m_pPage);
    }
}

// ----------------------------------------------------------------------------
// Profiles, parameters, HUD objects.
// ----------------------------------------------------------------------------
void ProfileManager::RemoveAll()
{
    for (FProfileRecord* Record : m_Profiles)
    {
        Record->~FProfileRecord();
        tuffa::Free(Record);
    }
    m_Profiles.clear();
    m_bCorrupted = false;
}

// Exchanging options with the game and counting victories come with their pages.
void OptionParameters::DoDataExchange(INT)
{
}

void StatParameters::SetTeamVictory(INT)
{
}

void HUDImplementation::Init(ULevel* Level)
{
    m_pCurLevel = Level;
}

void HUDImplementation::DisplayCheckPoint()
{
}

void HUDTutorial::Init(ULevel*)
{
}
