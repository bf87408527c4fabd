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

void SplitCacheLines(const FString& Text, TArray<FString>& Lines)
{
    const char* const Chars = *Text;
    INT Start = 0;
    for (INT i = 0; Chars[i]; i++)
    {
        if (Chars[i] != '\r' && Chars[i] != '\n')
            continue;
        Lines.AddItem(Text.Mid(Start, i - Start));
        if (Chars[i] == '\r' && Chars[i + 1] == '\n')
            i++;
        Start = i + 1;
    }
    Lines.AddItem(Text.Mid(Start));
}

// The identity's length (through the first comma), or 0 for a line without one.
static INT IdentityLength(const FString& Line)
{
    const INT Comma = Line.InStr(",");
    return Comma >= 0 ? Comma + 1 : 0;
}

static UBOOL StartsWithIdentity(const FString& Text, const FString& Line, INT IdentityLen)
{
    return Text.Len() >= IdentityLen && !appStrnicmp(*Text, *Line, IdentityLen);
}

/*-----------------------------------------------------------------------------
    FCacheFile.
-----------------------------------------------------------------------------*/

FCacheFileManager::FCacheFile::~FCacheFile()
{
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
    if ((ExportFlags & CACHE_ReadExisting) && FullName.Len() && GFileManager &&
        appLoadFileToString(Text, *FullName, GFileManager))
        SplitCacheLines(Text, *this);
    Dirty = 0;
}

UBOOL FCacheFileManager::FCacheFile::bReverseSort = 0;

INT FCacheFileManager::FCacheFile::CompareLines(const FString& A, const FString& B)
{
    return bReverseSort ? appStrcmp(*B, *A) : appStrcmp(*A, *B);
}

void FCacheFileManager::FCacheFile::SaveData()
{
    if (!Dirty || !Num() || !GFileManager)
        return;
    const FString FullName = GetFullFileName();
    if (!FullName.Len())
        return;
    const INT Size = GFileManager->FileSize(*FullName);
    if (Size >= 1 && GFileManager->IsReadOnly(*FullName) && !(ExportFlags & CACHE_Overwrite))
        return;
    if (Size < 1 && (ExportFlags & CACHE_NoCreate))
        return;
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
            if (appStricmp(*(Equals >= 0 ? Line.Left(Equals) : FString()), KeyFilter))
                continue;
        }
        const INT IdentityLen = IdentityLength(Line);
        UBOOL bKnown = 0;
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
    DestroyFiles();
    const INT NumPaths = GSys ? GSys->CacheRecordPath.Num() : 0;
    for (INT i = 0; i < NumPaths; i++)
    {
        FString Directory, Wildcard, Pattern;
        if (!GetCacheDirectory(Directory, i, &Wildcard) || !BuildCachePattern(Directory, Wildcard, Pattern))
            continue;
        CacheFileList = FindCacheFiles(Pattern);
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
    const FString Line = NewKey ? FString(NewKey) + "=(" + NewValue + ")" : FString(NewValue);
    if (!File)
    {
        File = new FCacheFile(this, FString(DestFile), 0, ExportFlags);
        CacheFiles.AddItem(File);
        File->LoadData();
    }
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
            if (appStricmp(*(*File)(l), Item))
                continue;
            File->Remove(l);
            File->Dirty = 1;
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

void FCacheFileManager::Close()
{
    for (INT i = 0; i < CacheFiles.Num(); i++)
        CacheFiles(i)->SaveData();
}
