/*=============================================================================
    TuffaMenus.cpp: the menu sets of the UI ini: the packages to load, the
    pages to push and their visibility, the cursor, the page sections and the
    message boxes.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// ----------------------------------------------------------------------------
// Ini loader.
// ----------------------------------------------------------------------------
const char* const TuffaIniLoader::packageKey = "PACKAGE";
const char* const TuffaIniLoader::pageKey = "PAGE";
const char* const TuffaIniLoader::TutorialKey = "TUTO_PAGE";
const char* const TuffaIniLoader::visibleKey = "VISIBLE";
// This and the HUD list are names of sections, not keys; their PAGE lines name the pages to set
// up.
const char* const TuffaIniLoader::menuPageListKey = "MENU_PAGES_LIST";
const char* const TuffaIniLoader::hudPageListKey = "HUD_PAGES_LIST";
// The value of a HANDLER line is a single page handler name and is used whole, without being split
// into words.
const char* const TuffaIniLoader::handlerKey = "HANDLER";
// An EVENT line holds two words: the element's name and the event handler to push on it.
const char* const TuffaIniLoader::eventKey = "EVENT";
// A BUTTON line holds six words: the button, the page it opens, its front animation, its back
// animation, an event handler and a sound index. For example, "Play, Chapters, AnimFront,
// AnimBack, ChaptersEventHandler, 3".
const char* const TuffaIniLoader::buttonKey = "BUTTON";
const char* const TuffaIniLoader::tuffaPath = "../tuffa/";
const char* const TuffaIniLoader::tuffaPathEng = "../Tuffa/localization/XBOXWIDESCREEN/ENG/";
const char* const TuffaIniLoader::tuffaPathFre = "../Tuffa/localization/XBOXWIDESCREEN/FRE/";
const char* const TuffaIniLoader::tuffaPathGer = "../Tuffa/localization/XBOXWIDESCREEN/GER/";
const char* const TuffaIniLoader::tuffaPathIta = "../Tuffa/localization/XBOXWIDESCREEN/ITA/";
const char* const TuffaIniLoader::tuffaPathJpn = "../Tuffa/localization/XBOXWIDESCREEN/JPN/";
const char* const TuffaIniLoader::tuffaPathSpa = "../Tuffa/localization/XBOXWIDESCREEN/SPA/";

// The localised package comes from the language's folder.
static const char* PackageDirectory(const FString& Package)
{
    // Every other package comes from the common folder, whatever the language.
    if (!(Package == "IngameLocalization.tfb"))
        return TuffaIniLoader::tuffaPath;
    struct FLanguageDir { const char* Language; const char* Dir; };
    static const FLanguageDir Dirs[] = {
        { "int", TuffaIniLoader::tuffaPathEng }, { "fre", TuffaIniLoader::tuffaPathFre },
        { "ger", TuffaIniLoader::tuffaPathGer }, { "jpn", TuffaIniLoader::tuffaPathJpn },
        { "ita", TuffaIniLoader::tuffaPathIta }, { "spa", TuffaIniLoader::tuffaPathSpa },
    };
    const char* const Language = UObject::GetLanguage();
    // A language that is null or not in the table falls through to the common folder, not to the
    // English one.
    for (const FLanguageDir& D : Dirs)
        if (Language && appStricmp(Language, D.Language) == 0)
            return D.Dir;
    return TuffaIniLoader::tuffaPath;
}

// The 0 keeps a missing section from being created, so it comes back as null, and the 1 asks for
// it read-only, so that the ini is not marked as changed.
static FConfigSection* IniSection(const char* IniFile, const char* Section)
{
    return GConfig ? GConfig->GetSectionPrivate(Section, 0, 1, IniFile) : nullptr;
}

// The packages are appended in the order the section yields them. That order matters later, when
// several packages hold an area of the same name. One that fails to load is left out and the rest
// go on.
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

// Packages are searched from last to first, so a later one overrides an earlier one: if the first
// and third both hold "Main", the third's is pushed. GetPages searches the other way.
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
        // With two packages the loop body sees 1, then 0. A hit leaves i at that index, while
        // running out wraps it to the largest size_t, which the test after the loop reads as not
        // found.
        size_t i = Packages.size();
        while (i-- > 0)
            if (tuffa::Area* const Area = tuffa::Util::FindAreaInPackage(Packages[i], *It.Value()))
            {
                // The ini names areas by hand: only a page can be pushed.
                if (Area->IsExactType(tuffa::AreaType::PAGE))
                    Pages.emplace_back(Packages[i], static_cast<tuffa::Page*>(Area));
                else
                    GWarn->Logf("%s [%s] %s=%s: the area is not a page; not pushed", IniFile, MenuSet, KeyName,
                                *It.Value());
                // Reached also when the area is not a page: the name counts as found, earlier
                // packages are not tried and the second warning is not given.
                break;
            }
        if (i == (size_t)-1)
            GWarn->Logf("%s [%s] %s=%s: no package of the set holds the page; the set shows without it", IniFile,
                        MenuSet, KeyName, *It.Value());
    }
}

// Only the first character counts: "1" and "10" are visible, "0" and "true" are not. A missing key
// means hidden.
bool TuffaIniLoader::GetVisible(const char* IniFile, const char* MenuSet)
{
    char Value[64] = {};
    if (!GConfig || !GConfig->GetString(MenuSet, visibleKey, Value, ARRAY_COUNT(Value), IniFile))
        return false;
    return Value[0] == '1';
}

// One cursor serves all: the first found in package order is pushed on every page of every
// package, including packages that hold none.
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

// ----------------------------------------------------------------------------
// Page sections. The ini is outside data: words and section names are
// bounded, and a line with a longer word is skipped whole.
// ----------------------------------------------------------------------------
static const size_t MaxIniWord = 511;
// The limit covers the "PAGE_" prefix, so a page name may have up to 122 characters.
static const size_t MaxPageSectionName = 127;

// Works in place and returns the same pointer, so the argument must be writable; null comes back
// as null.
char* TuffaIniLoader::ReplaceCommaBySpaces(char* String)
{
    if (String)
        for (char* C = String; *C; C++)
            if (*C == ',')
                *C = ' ';
    return String;
}

// Up to Count words of a value whose commas separate like spaces; missing words
// are empty. False when a word is longer than the format allows.
static bool ReadWords(const FString& Value, std::string* Words, INT Count)
{
    // A copy, because the commas are overwritten and the ini's own value must stay as it is.
    std::string Line(*Value);
    TuffaIniLoader::ReplaceCommaBySpaces(Line.data());
    size_t At = 0;
    for (INT i = 0; i < Count; i++)
    {
        Words[i].clear();
        // A run of separators counts as one, so a word cannot be left blank in the middle:
        // "Play,,Anim" gives "Play", "Anim" and then empty words. Once the line is used up, At
        // stays at npos and each remaining word is only cleared.
        At = Line.find_first_not_of(" \t\r\n", At);
        if (At == std::string::npos)
            continue;
        // For the last word the search gives npos, and the minimum turns that into the end of the
        // line.
        const size_t End = std::min(Line.find_first_of(" \t\r\n", At), Line.size());
        if (End - At > MaxIniWord)
            return false;
        Words[i] = Line.substr(At, End - At);
        At = End;
    }
    return true;
}

// The table is needed only while names are turned into handlers, so a local one is enough.
void TuffaIniLoader::InitPages(const char* IniFile, const FTuffaPackageList& Packages)
{
    TuffaHandler Handlers;
    Handlers.RegisterHandlers();
    InitPages(Handlers, IniFile, Packages);
}

// Menu pages come first, then HUD pages, then the "Pause" package. Each menu page gets its ini
// section and then a sound handler on its buttons, even if it has no section. HUD pages get only
// what their sections name.
void TuffaIniLoader::InitPages(TuffaHandler& Handlers, const char* IniFile, const FTuffaPackageList& Packages)
{
    FPageMap Pages;
    GetPages(IniFile, menuPageListKey, Packages, Pages);
    FMenuTextLog::Watch(Packages);
    for (FPageMap::TIterator It(Pages); It; ++It)
    {
        FMenuTextLog::NamePage(It.Value(), It.Key());
        ParseMenuPageSection(Handlers, IniFile, *It.Key(), It.Value(), Packages);
        It.Value()->PushHandlerOnElementType(&Handlers, "SoundEventHandler", tuffa::WidgetType::BUTTON_INSTANCE,
                                             tuffa::ElementType::FOCUSABLE);
    }
    // Emptied so that the menu pages are not parsed a second time as HUD pages.
    Pages.Empty();
    GetPages(IniFile, hudPageListKey, Packages, Pages);
    for (FPageMap::TIterator It(Pages); It; ++It)
        ParseHudPageSection(Handlers, IniFile, *It.Key(), It.Value(), Packages);
    for (tuffa::Package* Package : Packages)
    {
        if (Package->GetName() != "Pause")
            continue;
        for (tuffa::Area* Area : Package->m_areas)
            if (Area->IsExactType(tuffa::AreaType::PAGE))
                static_cast<PageOmbrix*>(Area)->PushHandlerOnElementType(
                    &Handlers, "SoundInGameEventHandler", tuffa::WidgetType::BUTTON_INSTANCE,
                    tuffa::ElementType::FOCUSABLE);
        // Only the first package of that name is treated.
        break;
    }
}

// The first package that holds a name wins, and a name found nowhere is skipped without a report.
// The map is keyed by name, so a page listed twice under one name is set up once.
void TuffaIniLoader::GetPages(const char* IniFile, const char* ListSection, const FTuffaPackageList& Packages,
                              FPageMap& Map)
{
    FConfigSection* const Section = IniSection(IniFile, ListSection);
    if (!Section)
        return;
    TArray<FString> Names;
    Section->MultiFind(FString(pageKey), Names);
    for (INT i = 0; i < Names.Num(); i++)
        for (tuffa::Package* Package : Packages)
            if (tuffa::Page* const Page = tuffa::Util::FindPage(Package, *Names(i)))
            {
                Map.Set(Names(i), static_cast<PageOmbrix*>(Page));
                break;
            }
}

// Does the part common to menu and HUD pages and returns the section, so that the menu version can
// go on to its BUTTON lines. Null means that there is nothing more to read.
FConfigSection* TuffaIniLoader::ParsePageSection(TuffaHandler& Handlers, const char* IniFile, const char* PageName,
                                                 PageOmbrix* Page, bool bRadioToo)
{
    if (!PageName || std::strlen("PAGE_") + std::strlen(PageName) > MaxPageSectionName)
        return nullptr;
    const std::string SectionName = std::string("PAGE_") + PageName;
    FConfigSection* const Section = IniSection(IniFile, SectionName.c_str());
    if (!Section)
        return nullptr;
    // Page handlers are pushed in a pass of their own, so they come before all event handlers
    // whatever the order of the lines.
    for (FConfigSection::TIterator It(*Section); It; ++It)
        if (It.Key() == handlerKey)
            Handlers.PushPageHandler(*It.Value(), Page);
    for (FConfigSection::TIterator It(*Section); It; ++It)
    {
        std::string Words[2];
        if (!(It.Key() == eventKey) || !ReadWords(It.Value(), Words, 2))
            continue;
        tuffa::Element* const Element = tuffa::Util::FindElementInArea(Page, Words[0].c_str());
        if (!Element)
            continue;
        const tuffa::ElementType Type = Element->GetType();
        // The exact types listed here are what allows the cast to Focusable. Radio elements are
        // accepted only when bRadioToo is set, which the HUD pages do and the menu pages do not.
        if (Type == tuffa::ElementType::FOCUSABLE || Type == tuffa::ElementType::CHECKABLE ||
            (bRadioToo && Type == tuffa::ElementType::RADIOABLE))
            Handlers.PushEventHandler(Words[1].c_str(), static_cast<tuffa::Focusable*>(Element), Page);
    }
    return Section;
}

// The entries built here are what PageOmbrix::FindButtonInfo later searches for a button's
// animations and next page. A button that is missing from the page loses its whole line.
void TuffaIniLoader::ParseMenuPageSection(TuffaHandler& Handlers, const char* IniFile, const char* PageName,
                                          PageOmbrix* Page, const FTuffaPackageList& Packages)
{
    FConfigSection* const Section = ParsePageSection(Handlers, IniFile, PageName, Page, false);
    if (!Section)
        return;
    for (FConfigSection::TIterator It(*Section); It; ++It)
    {
        std::string Words[6];
        if (!(It.Key() == buttonKey) || !ReadWords(It.Value(), Words, 6))
            continue;
        tuffa::Focusable* const Button = tuffa::Util::FindFocusable(Page, Words[0].c_str());
        if (!Button)
            continue;
        PageOmbrix::ButtonInfo Info;
        Info.button = Button;
        // Without a sixth word the entry keeps its default sound indices. With "3" the play index
        // is 3 and the stop index 15; text that is not a number gives 0. The value is narrowed to
        // a signed char, so it should lie between -128 and 127.
        if (!Words[5].empty())
        {
            Info.soundPlayIndex = (signed char)std::atoi(Words[5].c_str());
            Info.soundStopIndex = 15;
        }
        Handlers.PushEventHandler(Words[4].c_str(), Button, Page);
        // An empty word names nothing.
        for (tuffa::Package* Package : Packages)
        {
            if (Words[1].empty() && Words[2].empty() && Words[3].empty())
                break;
            // There is no stop at the first hit, so the last package holding a name wins. The
            // three names are looked up independently and may come from different packages.
            if (tuffa::Page* const Next = tuffa::Util::FindPage(Package, Words[1].c_str()))
                Info.pageToPush = Next;
            if (tuffa::Area* const Anim = tuffa::Util::FindAreaInPackage(Package, Words[2].c_str()))
                Info.screenAnim = Anim;
            if (tuffa::Area* const Back = tuffa::Util::FindAreaInPackage(Package, Words[3].c_str()))
                Info.backScreenAnim = Back;
        }
        Info.soundID = -1;
        Page->AddPageButtonInfos(Info);
    }
}

// BUTTON lines are not read for HUD pages, which is why the packages are not needed here.
void TuffaIniLoader::ParseHudPageSection(TuffaHandler& Handlers, const char* IniFile, const char* PageName,
                                         PageOmbrix* Page, const FTuffaPackageList&)
{
    ParsePageSection(Handlers, IniFile, PageName, Page, true);
}

// ----------------------------------------------------------------------------
// Message boxes.
// ----------------------------------------------------------------------------
static const char* const MsgBoxPageNames[MsgBoxMax] = {
    "MsgBox_Ok", "MsgBox_Cancel", "MsgBox_Ok_Cancel", "MsgBox_Yes_No", "MsgBox_Confirmation_Yes_No",
    "MsgBox_Continue_Cancel", "MsgBox_CheckMemory", "MsgBox_Retry_Cancel", "MsgBox_Save", "MsgBox_Manage",
    "MsgBox_Profiles",
};

// Looks through the area linked by "Ainst_Text" for its "Text" element. Widgets of derived kinds
// are accepted, and any missing step gives null.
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

// The text is set on the page's own widget, so a second box on the same page changes what the
// first one shows. Type indexes MsgBoxPageNames and must be in range; DoMessageBox checks it.
// Without a text widget the box is still made, with m_pText null.
TuffaMsgBox::TuffaMsgBox(eMessageBoxType Type, eMessageBoxAction Action, tuffa::Page* Page)
    : m_eType(Type), m_eAction(Action), m_pPage(Page)
{
    static const tuffa::Id idIngameLocalization = tuffa::Id::Hash("IngameLocalization");
    m_pText = FindBoxText(Page);
    if (!m_pText)
        return;
    char szResourceId[64];
    // The action is padded to two digits behind three zeros: action 7 gives a name ending in
    // MENUMSGBOX00007, action 12 one ending in MENUMSGBOX00012.
    std::snprintf(szResourceId, sizeof(szResourceId), "P_MENUMSGBOX.MENU.MENUMSGBOX000%02d", (INT)Action);
    tuffa::StringResourceExternalId Id;
    Id.m_stringTableId = idIngameLocalization.GetValue();
    Id.m_stringResourceId = tuffa::Id::Hash(szResourceId).GetValue();
    m_pText->SetStringResource(Id);
    // FirstReport also records the string as reported, so it must come second: it is asked only
    // when the string is really missing.
    if (!m_pText->m_stringResource && FMenuTextLog::FirstReport(Id.m_stringResourceId))
        GWarn->Logf("Message box %s: the localisation has no string %s; the box shows without its text",
                    MsgBoxPageNames[Type], szResourceId);
}

// Replaces the first occurrence only: with marker "#" and value "3", "Slot # of #" becomes "Slot 3
// of #". Another call can fill the next one.
void TuffaMsgBox::ReplaceStringMarker(tuffa::ustring Marker, tuffa::ustring Value)
{
    if (!m_pText)
        return;
    tuffa::ustring Shown = m_pText->GetStringStr();
    // An empty marker would be found at position 0 and put the value in front of the text, so it
    // counts as not found.
    const size_t At = Marker.empty() ? tuffa::ustring::npos : Shown.find(Marker);
    if (At != tuffa::ustring::npos)
        Shown.replace(At, Marker.size(), Value);
    // Its own string from now on: the localisation must not come back over the number.
    m_pText->SetString(Shown);
}

// The page names are hashed once here, and DoMessageBox then finds its page by id. Records left
// from an earlier package are dropped.
void TuffaMsgBoxManager::Init(tuffa::Package* Package)
{
    m_pPackage = Package;
    for (INT i = 0; i < MsgBoxMax; i++)
        m_MsgBoxInfo[i] = tuffa::Id::Hash(MsgBoxPageNames[i]);
    Desinit();
}

// The manager owns the box records but not their pages: the records are deleted, while pages still
// on the host's stack stay there.
void TuffaMsgBoxManager::Desinit()
{
    for (TuffaMsgBox* Box : m_msgBoxVec)
        delete Box;
    m_msgBoxVec.clear();
}

// The box sets its text and is recorded before the host pushes the page, so it is already the last
// record when the page arrives. Nothing is shown if the package, the host or the page is missing.
void TuffaMsgBoxManager::DoMessageBox(eMessageBoxType Type, eMessageBoxAction Action)
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    // The range check protects both arrays indexed by Type, here and in the box's constructor.
    if (!m_pPackage || !Host || Type < 0 || Type >= MsgBoxMax)
        return;
    tuffa::Page* const Page = tuffa::Util::FindPage(m_pPackage, m_MsgBoxInfo[Type]);
    if (!Page)
        return;
    TuffaMsgBox* const Box = new TuffaMsgBox(Type, Action, Page);
    if (!Box)
        return;
    m_msgBoxVec.push_back(Box);
    GLog->Logf("Message box %s for action %d", MsgBoxPageNames[Type], (INT)Action);
    Host->PushPage(Page, 0, false, 0);
    Page->SetPlaying(false, true);
}

// Removes the record only when the page is that of the topmost box, so a call for any other page
// does nothing. The page stack is not touched.
void TuffaMsgBoxManager::PopMessageBox(tuffa::Page& Page)
{
    if (m_msgBoxVec.empty() || m_msgBoxVec.back()->m_pPage->GetId() != Page.GetId())
        return;
    delete m_msgBoxVec.back();
    m_msgBoxVec.pop_back();
}

// Pops the page from stack 0 and leaves the record in place; removing that is left to
// PopMessageBox.
void TuffaMsgBoxManager::PopTopMessageBox()
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    if (!m_msgBoxVec.empty() && Host)
        Host->PopPage(0, false, 0);
}

// Stops when either the records or the pages of stack 0 run out. Every pass removes at least one
// record, so the loop ends.
void TuffaMsgBoxManager::PopAllMessageBox()
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    while (!m_msgBoxVec.empty() && Host && Host->GetStack(0)->GetNbPages() > 0)
    {
        const size_t Before = m_msgBoxVec.size();
        // If the pop did not shorten the list, the last record is removed with its own page as the
        // argument, which passes PopMessageBox's id test.
        PopTopMessageBox();
        // A box page without its page handler leaves its record: drop it here.
        if (m_msgBoxVec.size() == Before)
            PopMessageBox(*m_msgBoxVec.back()->m_pPage);
    }
}
