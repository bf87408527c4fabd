/*=============================================================================
    CacheFiles.cpp: the record files on disk and in memory.

    Two lines are one record when one starts with the other's identity, its
    text up to and including the first comma, without regard to case. A
    file is written sorted in byte order, LF between lines; it stays dirty
    until a write succeeds, so a failed write is tried again at the next save.
=============================================================================*/
#include "FileManagerArc.h"
#include "ContentPrivate.h"
#include "ContentCache.h"

/*-----------------------------------------------------------------------------
    Names, patterns and lines.
-----------------------------------------------------------------------------*/

UBOOL BuildCachePattern(const FString& Head, const FString& Tail, FString& Out)
{
    if (Head.Len() + Tail.Len() >= CACHE_MaxPattern)
        return 0;
    Out = Head + Tail;
    return 1;
}

// The directory part of a path, up to and including its last separator.
static INT DirectoryLength(const FString& Path)
{
    // Steps back from the end to the last slash, backslash or colon: "../Maps/DM.qt2" gives 8, a
    // bare file name 0.
    INT Len = Path.Len();
    while (Len > 0 && !appStrchr("/\\:", (*Path)[Len - 1]))
        Len--;
    return Len;
}

TArray<FString> FindCacheFiles(const FString& Pattern)
{
    TArray<FString> Found;
    if (Pattern.Len() >= CACHE_MaxPattern || !GFileManager)
        return Found;
    const INT DirLen = DirectoryLength(Pattern);
    const FString Wildcard = Pattern.Mid(DirLen);
    // The disc knows no letter case: the names are listed whole and matched here.
    // Script packages listed as ".q" are stored in their console form ".qgx",
    // as the package search finds them.
    const FString ConsoleWildcard = GPlatform == 1 && CacheEndsWith(Wildcard, ".q") ? Wildcard + "gx" : Wildcard;
    const TArray<FString> Names = GFileManager->FindFiles(*(Pattern.Left(DirLen) + "*"), 1, 0);
    for (INT i = 0; i < Names.Num(); i++)
        if (WildcardMatch(*Wildcard, *Names(i)) || WildcardMatch(*ConsoleWildcard, *Names(i)))
            Found.AddItem(Names(i));
    return Found;
}

UBOOL CacheEndsWith(const FString& Text, const char* Tail)
{
    const INT TailLen = appStrlen(Tail);
    // The length is tested first, since a text shorter than the tail would put the start of the
    // comparison before the string. "DM.QT2" is compared from its third character on.
    return Text.Len() >= TailLen && !appStricmp(*Text + Text.Len() - TailLen, Tail);
}

FString CacheItemName(const FString& Name)
{
    const INT Dot = Name.InStr(".");
    return Dot >= 0 ? Name.Left(Dot) : Name;
}

void CreateCacheFileName(const FString& In, FString& Out)
{
    Out = CacheItemName(In.Mid(DirectoryLength(In)));
    FString Extension(".qcl");
    if (GSys && GSys->CacheRecordPath.Num())
    {
        const FString& First = GSys->CacheRecordPath(0);
        const INT Star = First.InStr("*.");
        if (Star >= 0)
            Extension = First.Mid(Star + 1);
    }
    Out += Extension;
}

void SplitCacheLines(const FString& Text, TArray<FString>& Lines, TArray<INT>* Zeroed)
{
    const char* const Chars = *Text;
    const INT Len = Text.Len();
    INT Start = 0;
    UBOOL bZero = 0;
    // Ends the piece that runs from Start to End. One with a zero byte is stored as an empty line
    // rather than left out, so that the lines after it keep their numbers. Its index is noted
    // before it is added, when Lines.Num() is still that index.
    const auto Piece = [&](INT End) {
        if (bZero && Zeroed)
            Zeroed->AddItem(Lines.Num());
        Lines.AddItem(bZero ? FString() : Text.Mid(Start, End - Start));
        bZero = 0;
    };
    for (INT i = 0; i < Len; i++)
    {
        if (!Chars[i])
            bZero = 1;
        if (Chars[i] != '\r' && Chars[i] != '\n')
            continue;
        Piece(i);
        // A carriage return and line feed together are one break: in "a\r\nb" the piece "a" ends
        // at 1, i moves on to 2 and the next piece starts at 3.
        if (Chars[i] == '\r' && i + 1 < Len && Chars[i + 1] == '\n')
            i++;
        Start = i + 1;
    }
    Piece(Len);
}

// The identity's length (through the first comma), or 0 for a line without one.
static INT IdentityLength(const FString& Line)
{
    const INT Comma = Line.InStr(",");
    return Comma >= 0 ? Comma + 1 : 0;
}

static UBOOL StartsWithIdentity(const FString& Text, const FString& Line, INT IdentityLen)
{
    // The comma belongs to the compared part, so a record for "A.Gun," does not match one for
    // "A.GunTwo,".
    return Text.Len() >= IdentityLen && !appStrnicmp(*Text, *Line, IdentityLen);
}

// Whether the line's double quotes pair up, a backslash escaping the quote
// or backslash after it.
static UBOOL QuotesPair(const FString& Line)
{
    UBOOL bOpen = 0;
    for (const char* C = *Line; *C; C++)
    {
        // The escaped character is stepped over, so in "x\"y" the middle quote does not count and
        // the outer two pair. A backslash before any other character is plain text.
        if (*C == '\\' && (C[1] == '"' || C[1] == '\\'))
            C++;
        else if (*C == '"')
            bOpen = !bOpen;
    }
    return !bOpen;
}

/*-----------------------------------------------------------------------------
    Naming damaged lines.
-----------------------------------------------------------------------------*/

FCacheLineTeller::~FCacheLineTeller()
{
    if (Untold && GWarn)
        GWarn->Logf("Content cache: %i more record lines that did not read as written, not named", Untold);
}

void FCacheLineTeller::Tell(const FString& Where, const char* What, const FString& Why, const FString& Line)
{
    if (Told >= CACHE_NamedLines)
    {
        Untold++;
        return;
    }
    Told++;
    // The line's first characters, each byte that is not plain text as "?".
    enum { Shown = 48 };
    char Start[Shown + 4];
    INT n = 0;
    for (; n < Shown && n < Line.Len(); n++)
        Start[n] = (*Line)[n] >= ' ' && (*Line)[n] < 127 ? (*Line)[n] : '?';
    if (Line.Len() > Shown)
        for (INT Dot = 0; Dot < 3; Dot++)
            Start[n++] = '.';
    Start[n] = 0;
    const char* const Where_ = Where.Len() ? *Where : "a record line";
    if (GWarn && n)
        GWarn->Logf("Content cache: %s %s: %s: \"%s\"", Where_, What, *Why, Start);
    else if (GWarn)
        GWarn->Logf("Content cache: %s %s: %s", Where_, What, *Why);
}

void FCacheLineTeller::Tell(const FString& Line, const char* What, const FString& Why)
{
    Tell(Files ? Files->WhereIs(Line) : FString(), What, Why, Line);
}

// What reading the file found wrong with its lines, each named with its
// number: a zero byte, no "=", a word that is no kind of record, quotes
// that do not pair, a record given twice (the first is kept); and a file
// without a record line.
static void TellDamagedLines(const FCacheFileManager::FCacheFile& File, const FString& FullName,
                             const TArray<INT>& Zeroed)
{
    FCacheLineTeller Teller(File.Manager);
    const auto At = [&](INT i) { return FString::Printf("%s line %i", *FullName, i + 1); };
    for (INT z = 0; z < Zeroed.Num(); z++)
        Teller.Tell(At(Zeroed(z)), "skipped", "it holds a zero byte", FString());
    // Lines with a zero byte stand empty in AsRead and are passed over below, so they are counted
    // beforehand. Otherwise a file of nothing but such lines would be reported as holding no
    // record lines.
    INT Records = Zeroed.Num();
    for (INT i = 0; i < File.AsRead.Num(); i++)
    {
        const FString& Line = File.AsRead(i);
        if (!Line.Len())
            continue;
        Records++;
        const INT Equals = Line.InStr("=");
        if (Equals < 0)
        {
            Teller.Tell(At(i), "skipped", "it is no record line, without \"=\"", Line);
            continue;
        }
        if (!IsCacheKind(Line.Left(Equals)))
        {
            Teller.Tell(At(i), "skipped", "it names no kind of record", Line);
            continue;
        }
        if (!QuotesPair(Line))
            Teller.Tell(At(i), "read as its quotes fall", "its quotes do not pair", Line);
        const INT IdentityLen = IdentityLength(Line);
        // Looks just at earlier lines and stops at the first that matches, so the number told is
        // that of the record's first line. A line without a comma has no identity and cannot
        // repeat one.
        for (INT j = 0; IdentityLen && j < i; j++)
            if (StartsWithIdentity(File.AsRead(j), Line, IdentityLen))
            {
                Teller.Tell(At(i), "skipped", FString::Printf("it gives the record of line %i again, which is kept", j + 1),
                            Line);
                break;
            }
    }
    if (!Records && GWarn)
        GWarn->Logf("Content cache: %s holds no record lines", *FullName);
}

/*-----------------------------------------------------------------------------
    FCacheFile.
-----------------------------------------------------------------------------*/

FCacheFileManager::FCacheFile::~FCacheFile()
{
    // Saving asks the manager for the directory, so a file has to be deleted while its manager
    // still exists.
    SaveData();
}

FString FCacheFileManager::FCacheFile::GetFullFileName() const
{
    FString Directory;
    if (!Manager || !Manager->GetCacheDirectory(Directory, PathsIndex))
        return FString();
    return Directory + FileName;
}

void FCacheFileManager::FCacheFile::LoadData()
{
    const FString FullName = GetFullFileName();
    FString Text;
    AsRead.Empty();
    if ((ExportFlags & CACHE_ReadExisting) && FullName.Len() && GFileManager &&
        appLoadFileToString(Text, *FullName, GFileManager))
    {
        TArray<INT> Zeroed;
        SplitCacheLines(Text, AsRead, &Zeroed);
        // The lines are appended to what the file holds, so a second call would double them; both
        // callers make it once, right after creating the file. AsRead keeps the lines in the order
        // read, for their line numbers, while the records are later changed and sorted.
        for (INT i = 0; i < AsRead.Num(); i++)
            AddItem(AsRead(i));
        TellDamagedLines(*this, FullName, Zeroed);
    }
    Dirty = 0;
}

UBOOL FCacheFileManager::FCacheFile::bReverseSort = 0;

INT FCacheFileManager::FCacheFile::CompareLines(const FString& A, const FString& B)
{
    return bReverseSort ? appStrcmp(*B, *A) : appStrcmp(*A, *B);
}

void FCacheFileManager::FCacheFile::SaveData()
{
    // A file without lines is not written, so its old text would stay on disk. RemoveCacheEntry
    // takes care of that case by deleting the file.
    if (!Dirty || !Num() || !GFileManager)
        return;
    const FString FullName = GetFullFileName();
    if (!FullName.Len())
        return;
    const INT Size = GFileManager->FileSize(*FullName);
    // A size below 1 is treated as no file. The returns here leave Dirty set, so the changed lines
    // wait for a later save.
    if (Size >= 1 && GFileManager->IsReadOnly(*FullName) && !(ExportFlags & CACHE_Overwrite))
        return;
    if (Size < 1 && (ExportFlags & CACHE_NoCreate))
        return;
    // Sorts the records in place, so their indexes can change with a save. Taking the address of
    // the first one is valid because an empty file has returned above.
    Sort(&(*this)(0), Num(), &CompareLines);
    FString Text;
    for (INT i = 0; i < Num(); i++)
    {
        if (Text.Len())
            Text += "\n";
        Text += (*this)(i);
    }
    // A failed write keeps the lines dirty: the next save tries again.
    Dirty = !appSaveStringToFile(Text, *FullName, GFileManager);
}

void FCacheFileManager::FCacheFile::GetLines(TArray<FString>& Lines, const char* KeyFilter,
                                             UBOOL AllowDuplicates) const
{
    for (INT i = 0; i < Num(); i++)
    {
        const FString& Line = (*this)(i);
        if (KeyFilter)
        {
            const INT Equals = Line.InStr("=");
            // The whole word before "=" must equal the filter: "Map" takes "Map=(" but not
            // "MapList=(". A line without "=" has an empty word.
            if (appStricmp(*(Equals >= 0 ? Line.Left(Equals) : FString()), KeyFilter))
                continue;
        }
        const INT IdentityLen = IdentityLength(Line);
        UBOOL bKnown = 0;
        // Lines already holds what earlier files gave, so the check reaches across files and the
        // first record found wins. A line without a comma is added each time.
        for (INT j = 0; !AllowDuplicates && IdentityLen && j < Lines.Num() && !bKnown; j++)
            bKnown = StartsWithIdentity(Lines(j), Line, IdentityLen);
        if (!bKnown)
            Lines.AddItem(Line);
    }
}

UBOOL FCacheFileManager::FCacheFile::UpdateItem(const char* Item)
{
    const FString Text(Item);
    for (INT i = 0; i < Num(); i++)
    {
        const INT IdentityLen = IdentityLength((*this)(i));
        // The new text is compared with the identity of the stored line, and the first match is
        // replaced whole. A result of 0 tells the caller to add the text.
        if (!IdentityLen || !StartsWithIdentity(Text, (*this)(i), IdentityLen))
            continue;
        (*this)(i) = Text;
        Dirty = 1;
        return 1;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    FCacheFileManager.
-----------------------------------------------------------------------------*/

FCacheFileManager::~FCacheFileManager()
{
    DestroyFiles();
}

void FCacheFileManager::DestroyFiles()
{
    for (INT i = 0; i < CacheFiles.Num(); i++)
        delete CacheFiles(i);
    CacheFiles.Empty();
}

INT FCacheFileManager::LoadCacheFiles()
{
    // Files held from before are deleted first, which saves their changes, so that the reading
    // below can see them.
    DestroyFiles();
    const INT NumPaths = GSys ? GSys->CacheRecordPath.Num() : 0;
    for (INT i = 0; i < NumPaths; i++)
    {
        FString Directory, Wildcard, Pattern;
        if (!GetCacheDirectory(Directory, i, &Wildcard) || !BuildCachePattern(Directory, Wildcard, Pattern))
            continue;
        CacheFileList = FindCacheFiles(Pattern);
        if (!CacheFileList.Num() && GWarn)
            GWarn->Logf("Content cache: no record file matches %s", *Pattern);
        for (INT f = 0; f < CacheFileList.Num(); f++)
        {
            FCacheFile* const File = new FCacheFile(this, CacheFileList(f), i, ExportFlags);
            CacheFiles.AddItem(File);
            File->LoadData();
        }
    }
    return CacheFiles.Num();
}

UBOOL FCacheFileManager::GetCacheDirectory(FString& Path, INT PathsIndex, FString* ExtensionWildcard) const
{
    const INT NumPaths = GSys ? GSys->CacheRecordPath.Num() : 0;
    // An index past the configured paths, such as 0 when there are none, gets the default
    // directory and wildcard. This is what lets AddCacheEntry use index 0 without a check.
    if (PathsIndex >= NumPaths)
    {
        Path = "../System/";
        if (ExtensionWildcard)
            *ExtensionWildcard = "*.qcl";
        return 1;
    }
    if (PathsIndex < 0)
        return 0;
    const FString& Entry = GSys->CacheRecordPath(PathsIndex);
    const INT Star = Entry.InStr("*.");
    if (Star < 0)
        return 0;
    Path = Entry.Left(Star);
    if (ExtensionWildcard)
        *ExtensionWildcard = Entry.Mid(Star);
    return 1;
}

INT FCacheFileManager::GetCacheLines(TArray<FString>& Lines, const char* KeyFilter, UBOOL AllowDuplicates)
{
    Lines.Empty();
    for (INT i = 0; i < CacheFiles.Num(); i++)
        CacheFiles(i)->GetLines(Lines, KeyFilter, AllowDuplicates);
    return Lines.Num();
}

UBOOL FCacheFileManager::AddCacheEntry(const char* DestFile, const char* NewKey, const char* NewValue)
{
    FCacheFile* File = nullptr;
    for (INT i = 0; i < CacheFiles.Num() && !File; i++)
        if (!appStricmp(*CacheFiles(i)->FileName, DestFile))
            File = CacheFiles(i);
    // A key "Map" with the value "MapName=A" gives "Map=(MapName=A)"; with a null key the value is
    // already the whole line.
    const FString Line = NewKey ? FString(NewKey) + "=(" + NewValue + ")" : FString(NewValue);
    if (!File)
    {
        File = new FCacheFile(this, FString(DestFile), 0, ExportFlags);
        CacheFiles.AddItem(File);
        // Lines already on disk are read first, if the flags allow it, so that UpdateItem can find
        // a record there instead of adding it again.
        File->LoadData();
    }
    // A result of 0 means that a record was replaced, 1 that one was added; neither is a failure.
    if (File->UpdateItem(*Line))
        return 0;
    File->AddItem(Line);
    File->Dirty = 1;
    return 1;
}

UBOOL FCacheFileManager::RemoveCacheEntry(const char* Item)
{
    for (INT i = CacheFiles.Num() - 1; i >= 0; i--)
    {
        FCacheFile* const File = CacheFiles(i);
        for (INT l = 0; l < File->Num(); l++)
        {
            // Here the whole line has to match, not just its identity, and one line is removed per
            // call. Returning at once also means that the indexes shifted by Remove are not used
            // again.
            if (appStricmp(*(*File)(l), Item))
                continue;
            File->Remove(l);
            File->Dirty = 1;
            // SaveData does not write an empty file, so the file on disk is deleted instead. If
            // that succeeds the object goes too; its destructor saves nothing, as it holds no
            // lines.
            if (!File->Num() && GFileManager &&
                GFileManager->Delete(*File->GetFullFileName(), 0, (ExportFlags & CACHE_Overwrite) != 0))
            {
                delete File;
                CacheFiles.Remove(i);
            }
            return 1;
        }
    }
    return 0;
}

FString FCacheFileManager::WhereIs(const FString& Line) const
{
    for (INT f = 0; f < CacheFiles.Num(); f++)
        for (INT i = 0; i < CacheFiles(f)->AsRead.Num(); i++)
            if (CacheFiles(f)->AsRead(i) == Line)
                return FString::Printf("%s line %i", *CacheFiles(f)->GetFullFileName(), i + 1);
    for (INT f = 0; f < CacheFiles.Num(); f++)
        if (CacheFiles(f)->FindItemIndex(Line) != INDEX_NONE)
            return CacheFiles(f)->GetFullFileName();
    return FString();
}

void FCacheFileManager::Close()
{
    // Saves without freeing, so the files stay loaded and can still be changed and saved again.
    for (INT i = 0; i < CacheFiles.Num(); i++)
        CacheFiles(i)->SaveData();
}
