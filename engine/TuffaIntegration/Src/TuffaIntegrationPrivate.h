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
// The menus' texts as the host draws them, handed to their watcher
// (TextWatch.h), if any; ReportUnshown says once what a string drawn in
// Font cannot show (HostTextLog.cpp).
class FMenuTextLog
{
public:
    static void Watch(const FTuffaPackageList& Packages)
    {
        if (GTextWatch.WatchPackages)
            GTextWatch.WatchPackages(Packages);
    }
    static void NamePage(const tuffa::Page* Page, const FString& Name)
    {
        if (GTextWatch.NamePage)
            GTextWatch.NamePage(Page, Name);
    }
    static void BeginFrame()
    {
        if (GTextWatch.BeginFrame)
            GTextWatch.BeginFrame();
    }
    static void BeginPage()
    {
        if (GTextWatch.BeginPage)
            GTextWatch.BeginPage();
    }
    static void EndFrame(tuffa::PageStack& Stack, const UViewport& Viewport, UBOOL bTold)
    {
        if (GTextWatch.EndFrame)
            GTextWatch.EndFrame(Stack, Viewport, bTold);
    }
    static void ReportUnshown(const tuffa::GlyphFont& Font, const char16_t* Text, int Count);
    // Whether Subject (a CRC of what is reported) is new to the reports; it is not afterwards.
    static UBOOL FirstReport(DWORD Subject);
};
