/*=============================================================================
    GCNCommandLine.cpp: the command line, the start-up flags and the
    language of the object system.
=============================================================================*/
#include "GCNMain.h"
#include "Engine.h"
#include "os/os.h"

char CmdLineBuf[GCN_CmdLineSize] = "";
INT  GDisableFileCache = 0;
INT  GLinearLoad = 0;
INT  GLinearSave = 0;
INT  GLinearGeneric = 0;
INT  GLinearMapOnly = 0;
INT  GLinearPostMapOnly = 0;
INT  GNoAnimatic = 0;
INT  GRestart = 0;

static const char* const IniText = " INI=gcngame.ini USERINI=gcnuser.ini";

// Appends Text when it fits with room left for the ini text; an argument
// that does not fit is left out whole, never cut.
static UBOOL AppendFitting(const char* Text)
{
    const INT Used = appStrlen(CmdLineBuf);
    const INT Room = GCN_CmdLineSize - 1 - appStrlen(IniText) - Used;
    if (appStrlen(Text) > Room)
    {
        char Shown[65];     // the report shows the first 64 characters
        FURL::HidePasswords(Text, Shown, ARRAY_COUNT(Shown));
        OSReport("Command line: argument left out, too long: %s\n", Shown);
        return 0;
    }
    appStrncat(CmdLineBuf, Text, GCN_CmdLineSize);
    return 1;
}

// Each build's own line is a function of its own name: one name compiled to
// two bodies on two lines makes the builds' coverage counts disagree.
#if !ASHGROVE_SECOND_BUILD

static void BuildCommandLineFromArguments(INT argc, const char* const* argv)
{
    CmdLineBuf[0] = 0;
    UBOOL bFirst = 1;
    for (INT i = 1; i < argc; i++)
    {
        char Shown[GCN_CmdLineSize];
        FURL::HidePasswords(argv[i], Shown, ARRAY_COUNT(Shown));
        Log.Logf("arg: %s", Shown);
        char Piece[GCN_CmdLineSize];
        appSnprintf(Piece, ARRAY_COUNT(Piece), "%s%s", bFirst ? "" : " ", argv[i]);
        if (appStrlen(argv[i]) < GCN_CmdLineSize - 1 && AppendFitting(Piece))
            bFirst = 0;
    }
    if (argc == 0)
        AppendFitting(" testleve2");
    appStrncat(CmdLineBuf, IniText, GCN_CmdLineSize);
}

#else

// This build always starts the front end from its linear-load files.
static void BuildFrontEndCommandLine(INT argc, const char* const* argv)
{
    appStrncpy(CmdLineBuf, "menuout?quiet -ll -gl -nc", GCN_CmdLineSize);
    for (INT i = 0; i < argc; i++)
        if (argv[i] && appStricmp(argv[i], "-r") == 0)
            AppendFitting(" -r");
    AppendFitting("?quiet -ll -gl -nc");
    appStrncat(CmdLineBuf, IniText, GCN_CmdLineSize);
}

#endif

void BuildCommandLine(INT argc, const char* const* argv)
{
#if !ASHGROVE_SECOND_BUILD
    BuildCommandLineFromArguments(argc, argv);
#else
    BuildFrontEndCommandLine(argc, argv);
#endif
}

void ParseStartupFlags()
{
    GDisableFileCache  = ParseParam(CmdLineBuf, "nc");
    GLinearLoad        = ParseParam(CmdLineBuf, "ll");
    GLinearSave        = ParseParam(CmdLineBuf, "sl");
    GLinearGeneric     = ParseParam(CmdLineBuf, "gl");
    GLinearMapOnly     = ParseParam(CmdLineBuf, "ml");
    GLinearPostMapOnly = ParseParam(CmdLineBuf, "pml");
    GNoAnimatic        = ParseParam(CmdLineBuf, "noanimatic");
    GNoVideo           = ParseParam(CmdLineBuf, "novideo");
    GRestart           = ParseParam(CmdLineBuf, "r");
}

const char* LanguageForCode(BYTE Code)
{
    static const char* const Languages[] = { "JPN", "ENG", "GER", "FRE", "SPA", "ITA", "ENG" };
    return Code < ARRAY_COUNT(Languages) ? Languages[Code] : "INT";
}
