/*=============================================================================
    ExportCacheCommandlet.cpp: "exportcache" exports the records of the maps
    and code packages its file tokens find in the search paths, into their
    own record files or one named target, and with "-Verify" compares the
    record files with the cache's default content.

    Tokens come from the command line: a file token keeps only its own name
    (no directory), and the target record file is named as every record
    file is, so neither reaches outside the search and record directories.
=============================================================================*/
#include "ContentPrivate.h"
#include "ContentCache.h"

// Main turns the command line into an FExportRequest, then feeds the files found to a tracker of
// its own and lets UCacheManager::SaveNewPackages write their records through a file manager of
// its own. Nothing is exported until all tokens are read and a read-only target has been dealt
// with. The optional comparison comes last, on the record lines as they stand after the export.
IMPLEMENT_CLASS(UExportCacheCommandlet)

void UExportCacheCommandlet::StaticConstructor()
{
    LogToStdout = 0;
    IsServer = 1;
    IsClient = 1;
    IsEditor = 1;
    LazyLoad = 1;
    ShowErrorCount = 1;
}

namespace
{

struct FExportRequest
{
    DWORD           Flags = 0;
    UBOOL           bVerify = 0;
    FString         Target;
    TArray<FString> Maps;
    TArray<FString> Packages;
};

// Returns 1 when the token was an option and is used up, 0 when Main should go on to treat it as a
// file. Case does not matter, and options add up: "-a -y" sets both bits.
UBOOL ParseOption(const FString& Token, FExportRequest& Request)
{
    static const struct { const char* Short; const char* Long; DWORD Bit; } Options[] = {
        { "-a", "-Append", CACHE_ReadExisting }, { "-y", "-Yes", CACHE_Overwrite },
        { "-v", "-Verbose", CACHE_Verbose },     { "-nocreate", "-nocreate", CACHE_NoCreate },
    };
    for (const auto& Option : Options)
        if (!appStricmp(*Token, Option.Short) || !appStricmp(*Token, Option.Long))
        {
            Request.Flags |= Option.Bit;
            return 1;
        }
    if (appStricmp(*Token, "-Verify"))
        return 0;
    Request.bVerify = 1;
    return 1;
}

// Adds the files a file token names in every search path.
void FindTokenFiles(const FString& InToken, FExportRequest& Request)
{
    const FString Extension = CacheMapExtension();
    if (!appStrstr(*InToken, *Extension) && !appStrstr(*InToken, ".q") && !appStrstr(*InToken, ".*"))
        GError->Logf("Only .q and .qt2 supported! Usage: qcc exportcache [-a][-y][-v] <file.ext> [file.ext file.ext ...]");
    FString Token = InToken;
    // Cuts after the last separator: "../Maps/Foo.qt2" becomes "Foo.qt2" and "C:Foo.q" becomes
    // "Foo.q".
    for (INT i = Token.Len() - 1; i >= 0; i--)
        if (appStrchr("/\\:", (*Token)[i]))
        {
            Token = Token.Mid(i + 1);
            break;
        }
    for (INT Pass = 0; GSys && Pass < appSearchPathPasses(); Pass++)
        for (INT p = 0; p < GSys->Paths.Num(); p++)
        {
            const FString& Path = GSys->Paths(p);
            const INT Star = Path.InStr("*.");
            const FString Head = appSearchPathPrefix(Pass) + (Token == "*.*" || Star < 0 ? Path : Path.Left(Star));
            FString Pattern;
            if (!BuildCachePattern(Head, Token == "*.*" ? FString() : Token, Pattern))
                continue;
            // The path, not the token, decides which list a file joins. A file found twice is
            // harmless, because FoundUnregistered keeps one pair per item.
            if (appStrstr(*Path, *Extension))
                Request.Maps += FindCacheFiles(Pattern);
            if (ContainsPackages(Path))
                Request.Packages += FindCacheFiles(Pattern);
        }
}

// The value of a record line's first field: after its second "=", up to the first comma.
FString FirstFieldValue(const FString& Line)
{
    // For a line such as Map=(A="Foo",B=1), First is 3, Second is 2 (counted from after the first
    // "=") and Comma is 12. Start is then 3 + 1 + 2 + 1 = 7, the five characters from there are
    // "Foo" with its quotes, and the quotes are cut off below.
    const INT First = Line.InStr("=");
    const INT Second = First >= 0 ? Line.Mid(First + 1).InStr("=") : -1;
    const INT Comma = Line.InStr(",");
    if (Second < 0 || Comma < 0)
        return FString();
    const INT Start = First + 1 + Second + 1;
    FString Value = Comma > Start ? Line.Mid(Start, Comma - Start) : FString();
    if (Value.Len() && (*Value)[0] == '"')
        Value = Value.Len() >= 2 ? Value.Mid(1, Value.Len() - 2) : FString();
    return Value;
}

// Removes one occurrence per call, the last one. An item listed twice therefore needs two matches
// before it is gone.
void RemoveLastNoCase(TArray<FString>& List, const FString& Item)
{
    for (INT i = List.Num() - 1; i >= 0; i--)
        if (!appStricmp(*List(i), *Item))
        {
            List.Remove(i);
            return;
        }
}

TArray<FString> DefaultItems(const UCacheManager* Cache)
{
    TArray<FString> Items;
    for (INT i = 0; i < Cache->DefaultContent.Num(); i++)
    {
        Items += Cache->DefaultContent(i).Maps;
        Items += Cache->DefaultContent(i).Packages;
    }
    return Items;
}

void LogNumbered(const char* Title, const TArray<FString>& Items)
{
    GWarn->Log(Title);
    for (INT i = 0; i < Items.Num(); i++)
        GWarn->Logf("  %i) %s", i, *Items(i));
}

// Takes the difference both ways: default items without a record are obsolete, records without a
// default item are missing. With no record lines to read it reports nothing.
void Verify(const UCacheManager* Cache, FCacheFileManager& Files)
{
    TArray<FString> Lines;
    if (!Files.GetCacheLines(Lines, nullptr, 0))
        return;
    TArray<FString> Values;
    for (INT i = 0; i < Lines.Num(); i++)
        Values.AddItem(FirstFieldValue(Lines(i)));
    TArray<FString> Obsolete = DefaultItems(Cache);
    for (INT i = 0; i < Values.Num(); i++)
        RemoveLastNoCase(Obsolete, Values(i));
    if (!Obsolete.Num())
        GWarn->Log("***********   No obsolete default items found   ***********");
    else
        LogNumbered("***********   Obsolete default items found   ***********", Obsolete);
    // Built a second time because the first copy was used up as Obsolete. Values is still complete
    // at this point.
    const TArray<FString> Defaults = DefaultItems(Cache);
    for (INT i = 0; i < Defaults.Num(); i++)
        RemoveLastNoCase(Values, Defaults(i));
    if (Values.Num())
        LogNumbered("***********   Missing Items   ***********", Values);
}

} // namespace

INT UExportCacheCommandlet::Main(const char* Parms)
{
    GIsRequestingExit = 1;
    GUglyHackFlags |= 0x40;
    if (!Parms || !*Parms)
    {
        GWarn->Log("Use \"qcc help\" for help");
        return 1;
    }
    FExportRequest Request;
    for (FString Token = ParseToken(Parms, 0); Token.Len(); Token = ParseToken(Parms, 0))
    {
        // A "-mod=" token is passed over here, as it would otherwise be taken for a file name of
        // an unsupported type.
        if (ParseOption(Token, Request) || appStrstr(*Token, "-mod="))
            continue;
        // If several ".qcl" tokens are given, the last one wins.
        if (CacheEndsWith(Token, ".qcl"))
            Request.Target = Token;
        else
            FindTokenFiles(Token, Request);
    }
    if (!Request.Maps.Num() && !Request.Packages.Num())
    {
        GWarn->Log("No valid packages found!");
        return 1;
    }
    FString Target;
    if (Request.Target.Len())
    {
        CreateCacheFileName(Request.Target, Target);
        FString Directory;
        FCacheFileManager Probe(0);
        Probe.GetCacheDirectory(Directory, 0);
        const FString FullName = Directory + Target;
        // The tests run from left to right, so the question is asked only when the target exists,
        // is read-only and "-y" was not given.
        if (GFileManager->FileSize(*FullName) >= 0 && GFileManager->IsReadOnly(*FullName) &&
            !(Request.Flags & CACHE_Overwrite) && !GWarn->YesNof("%s", *LocalizeQueryFill("OverwriteReadOnly", "Core", { *Target })))
            GError->Logf("Could not write %s: Read Only", *Target);
    }
    StaticLoadClass(UCacheManager::StaticClass(), nullptr, "Engine.CacheManager", nullptr, LoadFlags_NoWarning, nullptr);
    UCacheManager* const Cache = UCacheManager::GetCache();
    FCacheTracker* const Tracker = Cache->CreateTracker();
    FCacheFileManager* const Files = Cache->CreateFileManager(Request.Flags);
    Tracker->FoundUnregistered("Map", Request.Maps);
    // Any key but "Map" would do: SaveNewPackages is called without a key, takes the maps first
    // and treats all that remains as packages.
    Tracker->FoundUnregistered("Other", Request.Packages);
    Files->Init();
    // A null last argument lets maps and packages go to files of their own; otherwise they all go
    // to Target.
    Cache->SaveNewPackages(Tracker, Files, nullptr, Request.Target.Len() ? &Target : nullptr);
    if (Request.bVerify)
        Verify(Cache, *Files);
    // Both belong to this function. They can go now because SaveNewPackages has put the manager's
    // own tracker and file manager back, and Verify is done with Files.
    delete Tracker;
    delete Files;
    return 0;
}
