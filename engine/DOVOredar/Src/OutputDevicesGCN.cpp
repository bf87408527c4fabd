/*=============================================================================
    OutputDevicesGCN.cpp: the console's log, error and feedback devices.
=============================================================================*/
#include "DOVOredar.h"

#include <cstdio>

/*-----------------------------------------------------------------------------
    FOutputDeviceGCN.
-----------------------------------------------------------------------------*/

void FOutputDeviceGCN::Serialize(const TCHAR* Text, EName Event)
{
}

/*-----------------------------------------------------------------------------
    FOutputDeviceAnsiError.
-----------------------------------------------------------------------------*/

void FOutputDeviceAnsiError::Serialize(const TCHAR* Text, EName Event)
{
    // The crash screens show registers, not the message: say it first, so
    // the cause of the stop is on the output whatever the break does.
    printf("Critical: %s\n", Text ? Text : "");
    fflush(stdout);
    appDebugBreak();
    // Without a debugger the break returns: keep the message for the history
    // that HandleError prints, and leave the failing code for good.
    appStrncat(GErrorHist, Text ? Text : "", ARRAY_COUNT(GErrorHist));
    static FFatalErrorException Fatal;
    appStrncpy(Fatal.Message, Text ? Text : "", ARRAY_COUNT(Fatal.Message));
    throw Fatal;
}

void FOutputDeviceAnsiError::HandleError()
{
    try
    {
        GIsGuarded       = 0;
        GIsRunning       = 0;
        GIsCriticalError = 1;
        GLogHook         = nullptr;
        UObject::StaticShutdownAfterError();
        GErrorHist[ARRAY_COUNT(GErrorHist) - 1] = 0;
        printf("%s", GErrorHist);
        printf("\n\nExiting due to error\n");
        fflush(stdout);
    }
    catch (...)
    {
        // A failure while reporting a failure: nothing more can be done.
    }
}

/*-----------------------------------------------------------------------------
    FFeedbackContextAnsi.
-----------------------------------------------------------------------------*/

// Width of a heading line including its dashes.
static const INT HeadingWidth = 70;

static void FormatHeading(TCHAR* Out, INT Size, const TCHAR* Text)
{
    const INT Len = appStrlen(Text);
    const INT Pad = Len < HeadingWidth ? HeadingWidth - Len : 0;
    const INT Before = Pad / 2;
    INT n = 0;
    for (INT i = 0; i < Before && n < Size - 1; i++)
        Out[n++] = '-';
    for (const TCHAR* p = Text; *p && n < Size - 1; p++)
        Out[n++] = *p;
    for (INT i = 0; i < Pad - Before && n < Size - 1; i++)
        Out[n++] = '-';
    Out[n] = 0;
}

// The event's name as text; a number when the name table cannot tell.
static const TCHAR* EventName(EName Event)
{
    const FNameEntry* const Entry = FName::GetInitialized() ? FName::GetEntry(Event) : nullptr;
    return Entry ? Entry->Name : appItoa(Event);
}

static UBOOL IsWarningEvent(EName Event)
{
    return Event == NAME_Warning || Event == NAME_ExecWarning || Event == NAME_ScriptWarning;
}

void FFeedbackContextAnsi::Serialize(const TCHAR* Text, EName Event)
{
    if (!Text)
        Text = "";
    if (Event == NAME_Title)
        return;
    if (Event == NAME_Progress)
    {
        printf("%s", Text);
        fflush(stdout);
        return;
    }

    TCHAR Line[1024];
    if (Event == NAME_Heading)
        FormatHeading(Line, ARRAY_COUNT(Line), Text);
    else if (Event == NAME_SubHeading)
        appSnprintf(Line, ARRAY_COUNT(Line), "%s...", Text);
    else if ((Event == NAME_Error || IsWarningEvent(Event)) && Context)
        appSnprintf(Line, ARRAY_COUNT(Line), "%s : %s, %s", *Context->GetContext(), EventName(Event), Text);
    else
        appStrncpy(Line, Text, ARRAY_COUNT(Line));

    if (Event == NAME_Error)
        FFeedbackContext::ErrorCount++;
    else if (IsWarningEvent(Event))
        WarningCount++;

    printf("%s\n", Line);
    if (GLog != this)
        GLog->Serialize(Line, Event);
    if (AuxOut)
        AuxOut->Serialize(Line, Event);
    fflush(stdout);
}

INT FFeedbackContextAnsi::YesNof(const TCHAR* Fmt, ...)
{
    if (!GIsClient || ParseParam(GCmdLine, "AUTO"))
        return 1;
    TCHAR Question[4096];
    va_list Args;
    va_start(Args, Fmt);
    appVsnprintf(Question, ARRAY_COUNT(Question), Fmt, Args);
    va_end(Args);
    printf("%s", Question);
    printf(" (Y/N): ");
    fflush(stdout);
    TCHAR Answer[256];
    if (!fgets(Answer, ARRAY_COUNT(Answer), stdin))
        return 0;
    return Answer[0] == 'Y' || Answer[0] == 'y';
}

void FFeedbackContextAnsi::BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow)
{
    SlowTaskCount++;
    GIsSlowTask = SlowTaskCount > 0;
}

void FFeedbackContextAnsi::EndSlowTask()
{
    SlowTaskCount--;
    GIsSlowTask = SlowTaskCount > 0;
}

// There is no status display, so the text is not even formatted.
UBOOL FFeedbackContextAnsi::StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...)
{
    return 1;
}

void FFeedbackContextAnsi::SetContext(FContextSupplier* InSupplier)
{
    Context = InSupplier;
}
