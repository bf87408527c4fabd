/*=============================================================================
    Localize.cpp: localised texts from "<Package>.<language>" ini files, or
    key texts for the UI engine to resolve.
=============================================================================*/
#include "CorePrivate.h"

UBOOL bUseTuffaLocalize = 1;
UBOOL bTuffaLocalizeRead = 0;
const char* (*GLocalizeLanguage)() = nullptr;
TCHAR GModPath[1024] = "";

static const char* CurrentLanguage()
{
    const char* Lang = GLocalizeLanguage ? GLocalizeLanguage() : nullptr;
    return Lang ? Lang : "int";
}

// The system ini decides once per run whether the UI engine localises.
static void ReadLocalizeModeOnce()
{
    if (bTuffaLocalizeRead)
        return;
    bTuffaLocalizeRead = 1;
    GConfig->GetBool("Core.System", "UseTuffaLocalize", bUseTuffaLocalize);
}

// "PACKAGE.SECTION.KEY" in capitals; a package path keeps the part after its first backslash.
static void MakeKeyText(char* Result, INT Size, const char* Section, const char* Key, const char* Package)
{
    const char* Backslash = appStrchr(Package, '\\');
    if (Backslash)
        Package = Backslash + 1;
    appSnprintf(Result, Size, "%s.%s.%s", Package, Section, Key);
    for (char* C = Result; *C; C++)
        if (*C >= 'a' && *C <= 'z')
            *C -= 'a' - 'A';
}

/*-----------------------------------------------------------------------------
    The file lookup shared by Localize and LocalizeBig.
-----------------------------------------------------------------------------*/

enum ELookupResult
{
    LOOKUP_Found,           // in the language's own file (or a mod's)
    LOOKUP_FoundInInt,      // only in the package's "int" file: not translated
    LOOKUP_Missing,
};

// Looks the key up in one file whose name is formatted from Fmt; a name too long
// for the cache is no file at all.
static UBOOL LookUpIn(const char* Section, const char* Key, char* Result, INT Size, const char* Fmt, ...) FORMAT_PRINTF(5, 6);
static UBOOL LookUpIn(const char* Section, const char* Key, char* Result, INT Size, const char* Fmt, ...)
{
    char Filename[FConfigCacheIni::MAX_CONFIG_FILENAME + 2];
    va_list Args;
    va_start(Args, Fmt);
    const INT Len = appVsnprintf(Filename, ARRAY_COUNT(Filename), Fmt, Args);
    va_end(Args);
    if (Len > FConfigCacheIni::MAX_CONFIG_FILENAME)
        return 0;
    return GConfig->GetString(Section, Key, Result, Size, Filename);
}

static ELookupResult LookUpFiles(const char* Section, const char* Key, const char* Package, const char* Lang, char* Result, INT Size)
{
    // Package and language become file names: plain base names only.
    if (!appIsConfigBaseName(Package) || !appIsConfigBaseName(Lang))
        return LOOKUP_Missing;
    const UBOOL bIsInt = appStricmp(Lang, "int") == 0;
    if (GModPath[0])
    {
        if (LookUpIn(Section, Key, Result, Size, "%s/system/%s.%s", GModPath, Package, Lang))
            return LOOKUP_Found;
        if (!bIsInt && LookUpIn(Section, Key, Result, Size, "%s/system/%s.int", GModPath, Package))
            return LOOKUP_Found;
    }
    if (LookUpIn(Section, Key, Result, Size, "%s.%s", Package, Lang))
        return LOOKUP_Found;
    if (!bIsInt && LookUpIn(Section, Key, Result, Size, "%s.int", Package))
        return LOOKUP_FoundInInt;
    return LOOKUP_Missing;
}

static void MakeMissingMarker(char* Result, INT Size, const char* Lang, const char* Package, const char* Section, const char* Key)
{
    appSnprintf(Result, Size, "<?%s?%s.%s.%s?>", Lang, Package, Section, Key);
}

/*-----------------------------------------------------------------------------
    Public lookups.
-----------------------------------------------------------------------------*/

const char* Localize(const char* Section, const char* Key, const char* Package, const char* LangExt, UBOOL Optional)
{
    Section = Section ? Section : "";
    Key = Key ? Key : "";
    Package = Package ? Package : "";
    char* Result = appStaticString1024();
    Result[0] = 0;

    if (!GIsStarted || !GConfig)
    {
        appStrncpy(Result, Key, 1024);
    }
    else
    {
        ReadLocalizeModeOnce();
        if (bUseTuffaLocalize)
        {
            MakeKeyText(Result, 1024, Section, Key, Package);
        }
        else
        {
            const char* Lang = LangExt ? LangExt : CurrentLanguage();
            const ELookupResult Found = LookUpFiles(Section, Key, Package, Lang, Result, 1024);
            const UBOOL bShowLangError = ParseParam(GCmdLine, "SHOWLANGERROR");
            const UBOOL bUntranslated = Found == LOOKUP_FoundInInt;
            const UBOOL bMissingInInt = Found == LOOKUP_Missing && appStricmp(Lang, "int") == 0;
            if (bShowLangError && (bUntranslated || bMissingInInt))
                MakeMissingMarker(Result, 1024, Lang, Package, Section, Key);
        }
    }
    appStaticStringJump();
    return Result;
}

void LocalizeBig(const char* Section, const char* Key, const char* Package, const char* LangExt, UBOOL Optional, char* Result, INT Size)
{
    if (!Result || Size <= 0)
        return;
    Section = Section ? Section : "";
    Key = Key ? Key : "";
    Package = Package ? Package : "";
    Result[0] = 0;

    if (!GIsStarted || !GConfig)
    {
        appStrncpy(Result, Key, Size);
        return;
    }
    const char* Lang = LangExt ? LangExt : CurrentLanguage();
    // Only an untranslated text is marked here; a key missing everywhere stays empty.
    if (LookUpFiles(Section, Key, Package, Lang, Result, Size) == LOOKUP_FoundInInt && ParseParam(GCmdLine, "SHOWLANGERROR"))
        MakeMissingMarker(Result, Size, Lang, Package, Section, Key);
}

// An error goes to the log and the error device, which resolve no keys: its
// text comes from the localisation files in either mode, so that its format
// carries the file or the object it names; without a file text, the key.
const char* LocalizeError(const char* Key, const char* Package, const char* LangExt)
{
    const char* const Text = Localize("Errors", Key, Package, LangExt, 0);
    if (!bUseTuffaLocalize || !GIsStarted || !GConfig)
        return Text;
    char* const Result = appStaticString1024();
    LocalizeBig("Errors", Key, Package, LangExt, 0, Result, 1024);
    appStaticStringJump();
    return Result[0] ? Result : Text;
}

const char* LocalizeProgress(const char* Key, const char* Package, const char* LangExt)
{
    return Localize("Progress", Key, Package, LangExt, 0);
}

const char* LocalizeQuery(const char* Key, const char* Package, const char* LangExt)
{
    return Localize("Query", Key, Package, LangExt, 0);
}

const char* LocalizeGeneral(const char* Key, const char* Package, const char* LangExt)
{
    return Localize("General", Key, Package, LangExt, 0);
}

/*-----------------------------------------------------------------------------
    Filling a text's markers.
-----------------------------------------------------------------------------*/

// The length of the printf-style conversion at Text (which starts with "%"),
// 0 when it is none: flags, width, precision and a length, then the letter.
// A space is no flag here, so that "100% done" keeps its words.
static INT MarkerLength(const char* Text)
{
    const char* C = Text + 1;
    while (*C && appStrchr("-+0", *C))
        C++;
    while (*C >= '0' && *C <= '9')
        C++;
    if (*C == '.')
        for (C++; *C >= '0' && *C <= '9'; C++)
            ;
    while (*C && appStrchr("hlLqjzt", *C))
        C++;
    return *C && appStrchr("diouxXeEfFgGcsp", *C) ? (INT)(C - Text) + 1 : 0;
}

FString LocalizeFill(const char* Text, std::initializer_list<FString> Values)
{
    const FString* Value = Values.begin();
    FString Result;
    const char* Run = Text ? Text : "";
    for (const char* C = Run; *C;)
    {
        if (*C != '%')
        {
            C++;
            continue;
        }
        Result += *FString(Run).Left((INT)(C - Run));
        if (C[1] == '%')
        {
            Result += "%";
            C += 2;
        }
        else if (const INT Length = MarkerLength(C); Length && Value != Values.end())
        {
            Result += *Value++;
            C += Length;
        }
        else
        {
            // Not a marker, or one the values do not reach: kept as written.
            const INT Kept = Length ? Length : 1;
            Result += *FString(C).Left(Kept);
            C += Kept;
        }
        Run = C;
    }
    Result += Run;
    for (const char* Separator = Result.Len() ? ": " : ""; Value != Values.end(); Value++, Separator = ", ")
    {
        Result += Separator;
        Result += *Value;
    }
    return Result;
}

static FString FillOrKey(const char* Text, const char* Key, std::initializer_list<FString> Values)
{
    return LocalizeFill(Text && *Text ? Text : Key, Values);
}

FString LocalizeErrorFill(const char* Key, const char* Package, std::initializer_list<FString> Values)
{
    return FillOrKey(LocalizeError(Key, Package), Key, Values);
}

FString LocalizeProgressFill(const char* Key, const char* Package, std::initializer_list<FString> Values)
{
    return FillOrKey(LocalizeProgress(Key, Package), Key, Values);
}

FString LocalizeQueryFill(const char* Key, const char* Package, std::initializer_list<FString> Values)
{
    return FillOrKey(LocalizeQuery(Key, Package), Key, Values);
}
