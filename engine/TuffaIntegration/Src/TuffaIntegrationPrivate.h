/*=============================================================================
    TuffaIntegrationPrivate.h: shared by the package's sources only.
=============================================================================*/
#pragma once

#include "TuffaIntegration.h"

// The top page of a stack (every page of a menu package is a PageOmbrix), or null.
inline PageOmbrix* TopPage(tuffa::PageStack* Stack)
{
    return Stack && Stack->GetNbPages() ? static_cast<PageOmbrix*>(Stack->Peek(false, 127)) : nullptr;
}

// True the first time a fault of bad content is seen, so that the log says
// it once: Key names the fault (its kind and what it is about, hashed). A
// run that meets more faults than the table holds reports the rest each time.
bool FirstReportOf(DWORD Key);
// The log of what the menus' texts show (HostTextLog.cpp): the host draws
// a stack into Viewport between BeginFrame and EndFrame (bTold: the stack is
// viewport 0's), each page after a BeginPage; Watch gives the text
// elements of a menu set's packages their recorder, NamePage names a page
// of the UI ini's menu list (only those are told). ReportUnshown says once
// what a string drawn in Font cannot show.
class FMenuTextLog
{
public:
    static void Watch(const FTuffaPackageList& Packages);
    static void NamePage(const tuffa::Page* Page, const FString& Name);
    static void BeginFrame();
    static void BeginPage();
    static void EndFrame(tuffa::PageStack& Stack, const UViewport& Viewport, UBOOL bTold);
    static void ReportUnshown(const tuffa::GlyphFont& Font, const char16_t* Text, int Count);
    // Whether Subject (a CRC of what is reported) is new to the reports; it is not afterwards.
    static UBOOL FirstReport(DWORD Subject);

private:
    static void TellShownFrame();
};
