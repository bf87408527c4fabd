/*=============================================================================
    PackageSearch.cpp: the package file search and the GUID checks against a
    package file's summary.

    The download cache (cache folder plus GUID) is not searched: this build
    has no downloads, and a GUID names a package without vouching for its
    contents, so a file found there would run unverified script.
=============================================================================*/
#include "CorePrivate.h"

TArray<FString> GPackageSearchPaths;

// Characters copied from the name asked for (with the terminator).
static const INT MAX_SEARCH_NAME = 200;

/*-----------------------------------------------------------------------------
    Summary GUIDs.
-----------------------------------------------------------------------------*/

enum ESummaryRead
{
    SUMMARY_NotOpened,      // the file did not open
    SUMMARY_NotPackage,     // opened, but the tag is not the package tag
    SUMMARY_Broken,         // a package whose summary ends early or lies
    SUMMARY_Read,           // Guid holds the package's GUID
};

static UBOOL ReadDword(FArchive& Ar, DWORD& Value)
{
    Ar << Value;
    return !Ar.IsError();
}

static UBOOL ReadGuid(FArchive& Ar, FGuid& Guid)
{
    Ar << Guid;
    return !Ar.IsError();
}

// Older summaries keep a heritage list of GUIDs; the package's own is the last.
static ESummaryRead ReadHeritageGuid(FArchive& Ar, FGuid& Guid)
{
    DWORD Count = 0, Offset = 0;
    if (!ReadDword(Ar, Count) || !ReadDword(Ar, Offset))
        return SUMMARY_Broken;
    if (Count == 0)
        return SUMMARY_Read;                // no heritage: the zero GUID
    const INT Total = Ar.TotalSize();
    if (Total < 0 || Offset > (DWORD)Total || Count > ((DWORD)Total - Offset) / 16)
        return SUMMARY_Broken;              // the list cannot lie inside the file
    Ar.Seek((INT)(Offset + (Count - 1) * 16));
    return ReadGuid(Ar, Guid) ? SUMMARY_Read : SUMMARY_Broken;
}

// Reads the summary's tag and GUID: the tag at 0, the version at 4, and the
// GUID at 36 (or through the heritage list of an older package).
static ESummaryRead ReadSummaryGuid(FArchive& Ar, FGuid& Guid)
{
    Guid = FGuid();
    DWORD Tag = 0;
    if (!ReadDword(Ar, Tag) || Tag != PACKAGE_FILE_TAG)
        return SUMMARY_NotPackage;
    DWORD Fields[8];                        // FileVersion, flags, three count/offset pairs
    for (DWORD& Field : Fields)
        if (!ReadDword(Ar, Field))
            return SUMMARY_Broken;
    if ((INT)(Fields[0] & 0xFFFF) < PACKAGE_VERSION_GENERATIONS)
        return ReadHeritageGuid(Ar, Guid);
    return ReadGuid(Ar, Guid) ? SUMMARY_Read : SUMMARY_Broken;
}

static ESummaryRead ReadPackageGuid(const char* Filename, FGuid& Guid)
{
    FArchive* Reader = GFileManager->CreateFileReader(Filename, 0, GError);
    if (!Reader)
        return SUMMARY_NotOpened;
    const ESummaryRead Result = ReadSummaryGuid(*Reader, Guid);
    Reader->Close();
    delete Reader;
    return Result;
}

UBOOL appCheckPackageFileGUID(const char* Filename, const FGuid& Guid)
{
    FGuid FileGuid;
    return ReadPackageGuid(Filename, FileGuid) == SUMMARY_Read && FileGuid == Guid;
}

// 1 when Text ends with Suffix (case-insensitive) and is longer than it.
static UBOOL EndsWithI(const char* Text, const char* Suffix)
{
    const INT TextLen = appStrlen(Text);
    const INT SuffixLen = appStrlen(Suffix);
    return TextLen > SuffixLen && appStricmp(Text + TextLen - SuffixLen, Suffix) == 0;
}

UBOOL CheckPotentialFileGuid(const char* Filename, const FGuid* Guid)
{
    if (!Guid || EndsWithI(Filename, ".q"))
        return 1;
    FGuid FileGuid;
    switch (ReadPackageGuid(Filename, FileGuid))
    {
    case SUMMARY_NotOpened:
    case SUMMARY_NotPackage:
        return 1;
    case SUMMARY_Read:
        return FileGuid == *Guid;
    default:
        return 0;                           // a GUID that cannot be read matches nothing
    }
}

/*-----------------------------------------------------------------------------
    The search.
-----------------------------------------------------------------------------*/

UBOOL appIsSafePackageName(const char* Name)
{
    return Name && Name[0] && !appStrpbrk(Name, "/\\:") && !appStrstr(Name, "..");
}

// The current language, or "int" while the object system has not set one.
static const char* SearchLanguage()
{
    const char* Lang = GLocalizeLanguage ? GLocalizeLanguage() : nullptr;
    return Lang && Lang[0] ? Lang : "int";
}

// Accepts a found file into Out; a path that does not fit is not found.
static UBOOL AcceptFound(const FString& Path, const FGuid* Guid, char* Out)
{
    if (Path.Len() >= PACKAGE_PATH_MAX || GFileManager->FileSize(*Path) < 0 || !CheckPotentialFileGuid(*Path, Guid))
        return 0;
    appStrncpy(Out, *Path, PACKAGE_PATH_MAX);
    return 1;
}

// One search pattern split at its first "*": the folder before, the
// extension after (empty without a "*").
struct FSearchEntry
{
    FString Folder;
    FString Ext;

    FSearchEntry(const FString& Pattern)
    {
        const INT Star = Pattern.InStr("*");
        Folder = Star == INDEX_NONE ? Pattern : Pattern.Left(Star);
        Ext = Star == INDEX_NONE ? FString() : Pattern.Mid(Star + 1);
    }
};

// Script packages listed as ".q" are stored in their console form ".qgx".
static FString ConsoleForm(const FString& Name)
{
    if (GPlatform == 1 && EndsWithI(*Name, ".q"))
        return Name + "gx";
    return Name;
}

// First round for one entry and one pass: the name as it stands when it
// already carries the extension, then the name with the extension added
// ("Name.fra_qtx" on the language pass, "Name.qtx" on the plain one).
static UBOOL TryEntryPass(const FSearchEntry& Entry, const char* Name, const char* LangPrefix, const FGuid* Guid, char* Out)
{
    const FString Candidate = Entry.Folder + Name;
    const UBOOL bNoExt = Entry.Ext.Len() == 0;
    if ((bNoExt || EndsWithI(*Candidate, *Entry.Ext)) && AcceptFound(Candidate, Guid, Out))
        return 1;
    if (bNoExt)
        return 0;
    const char* ExtName = Entry.Ext[0] == '.' ? *Entry.Ext + 1 : *Entry.Ext;
    return AcceptFound(Candidate + "." + LangPrefix + ExtName, Guid, Out);
}

// Second round for one entry: the folder's listing, for a file named as
// asked or as asked plus the extension; the last such file decides.
static UBOOL TryEntryListing(const FSearchEntry& Entry, const char* Name, const FGuid* Guid, char* Out)
{
    const TArray<FString> Files = GFileManager->FindFiles(*(Entry.Folder + "*" + Entry.Ext), 1, 0);
    const FString NameWithExt = FString(Name) + Entry.Ext;
    INT Match = INDEX_NONE;
    for (INT i = 0; i < Files.Num(); i++)
        if (appStricmp(*Files(i), Name) == 0 || appStricmp(*Files(i), *NameWithExt) == 0)
            Match = i;
    if (Match == INDEX_NONE)
        return 0;
    return AcceptFound(Entry.Folder + ConsoleForm(Files(Match)), Guid, Out);
}

static UBOOL SearchPaths(const char* Name, const FGuid* Guid, char* Out)
{
    const char* Lang = SearchLanguage();
    const UBOOL bVariant = appStricmp(Lang, "int") != 0 && appIsSafePackageName(Lang);
    const FString LangPrefix = FString(Lang) + "_";

    for (INT i = 0; i < GPackageSearchPaths.Num(); i++)
    {
        const FSearchEntry Entry(ConsoleForm(GPackageSearchPaths(i)));
        if (bVariant && TryEntryPass(Entry, Name, *LangPrefix, Guid, Out))
            return 1;
        if (TryEntryPass(Entry, Name, "", Guid, Out))
            return 1;
    }
    for (INT i = 0; i < GPackageSearchPaths.Num(); i++)
        if (TryEntryListing(FSearchEntry(GPackageSearchPaths(i)), Name, Guid, Out))
            return 1;
    return 0;
}

// A package fetched from a server: "<CachePath>/<GUID>-<generation>.qxx",
// found by its GUID and generation alone.
static UBOOL FindInDownloadCache(const FGuid& Guid, INT GenerationLevel, char* Out)
{
    if (!GSys || !GSys->CachePath.Len())
        return 0;
    return AcceptFound(appCachedPackageFilename(*GSys->CachePath, Guid, GenerationLevel), &Guid, Out);
}

FString appCachedPackageFilename(const char* CachePath, const FGuid& Guid, INT Generation)
{
    return FString::Printf("%s/%s-%i.qxx", CachePath, Guid.String(), Generation);
}

UBOOL appFindPackageFile(const char* In, const FGuid* Guid, char* Out, INT GenerationLevel, UBOOL bLocalName)
{
    char Name[MAX_SEARCH_NAME];
    appStrncpy(Name, In, MAX_SEARCH_NAME);
    if (EndsWithI(Name, ".so"))
        return 0;                           // native modules are never packages
    if (!bLocalName && !appIsSafePackageName(Name))
        return 0;                           // would leave the search folders

    if (appStrchr(Name, '.') && AcceptFound(FString(Name), Guid, Out))
        return 1;
    if (SearchPaths(Name, Guid, Out))
        return 1;
    return Guid && FindInDownloadCache(*Guid, GenerationLevel, Out);
}

UBOOL appFindTopPackageShortFilename(UObject* Package, const FGuid* Guid, char* Out, INT GenerationLevel)
{
    UObject* Top = Package;
    while (Top->GetOuter())
        Top = Top->GetOuter();
    check(Top->IsA(UPackage::StaticClass()));

    char Path[PACKAGE_PATH_MAX];
    Out[0] = 0;
    if (!appFindPackageFile(Top->GetName(), nullptr, Path, GenerationLevel))
        return 0;
    const char* Short = Path;
    if (const char* Back = appStrrchr(Short, '\\'))
        Short = Back + 1;
    if (const char* Slash = appStrrchr(Short, '/'))
        Short = Slash + 1;
    appStrncpy(Out, Short, PACKAGE_PATH_MAX);
    return 1;
}
