/*=============================================================================
    ConfigCache.cpp: the ini cache behind GConfig.
=============================================================================*/
#include "CorePrivate.h"

// Keeps ini files in memory as a map from resolved filename to sections of key and value pairs,
// and serves typed reads and writes on them. Lookups turn the caller's name into a cache name and
// load that file on first use; later calls work on the cached copy. The typed getters and setters
// convert to and from text around the string versions. Changes only mark a file dirty, and disk is
// touched when a flush writes the dirty files, except that emptying a section writes or deletes at
// once. Init must supply the system and user names before calls that rely on them.
FConfigCache* GConfig = nullptr;

// Object and package names are name-table names: at most 63 characters.
static constexpr INT MAX_CONFIG_BASENAME = 63;

// The package search's rule for names from outside, with a name's length limit.
UBOOL appIsConfigBaseName(const char* Name)
{
    return appIsSafePackageName(Name) && appStrlen(Name) <= MAX_CONFIG_BASENAME;
}

/*-----------------------------------------------------------------------------
    Name resolution.
-----------------------------------------------------------------------------*/

// ".ini" unless the name already ends in a three- or four-letter extension.
static void AddIniExtension(FString& Name)
{
    const INT Len = Name.Len();
    // The length test comes first because a shorter name has no character at Len - 5. "User" gains
    // the ending, while "a.ini" (Len 5, dot at index 1) and "Foo.conf" (dot at Len - 5) stay as
    // they are.
    if (Len < 5 || (Name[Len - 4] != '.' && Name[Len - 5] != '.'))
        Name += ".ini";
}

// Null stands for the system ini. The extension is added before the alias test, so "User" and
// "User.ini" both lead to UserIni. The length limit applies to the final name, after any alias has
// been replaced.
UBOOL FConfigCacheIni::ResolveFilename(const char* InFilename, FString& Name) const
{
    Name = InFilename ? FString(InFilename) : SystemIni;
    AddIniExtension(Name);
    if (Name == "User.ini")
        Name = UserIni;
    else if (Name == "System.ini")
        Name = SystemIni;
    return Name.Len() <= MAX_CONFIG_FILENAME;
}

// Returns the cached file, loading it on first use. Without CreateIfNotFound a file absent from
// disk gives null and leaves no entry, so the next lookup asks the disk again. With it, an absent
// file becomes an empty cached entry, since Read leaves the file empty when loading fails.
FConfigFile* FConfigCacheIni::Find(const char* InFilename, UBOOL CreateIfNotFound)
{
    FString Name;
    if (!ResolveFilename(InFilename, Name))
        return nullptr;
    if (FConfigFile* File = TFileMap::Find(Name))
        return File;
    if (!CreateIfNotFound && GFileManager->FileSize(*Name) < 0)
        return nullptr;
    FConfigFile* File = TFileMap::Set(Name, FConfigFile());
    File->Read(*Name);
    return File;
}

/*-----------------------------------------------------------------------------
    Reading values.
-----------------------------------------------------------------------------*/

const FString* FConfigCacheIni::FindValue(const char* Section, const char* Key, const char* Filename)
{
    // The pointer returned leads into the cache, so it must not be kept past a change to the
    // section or a flush that drops the file.
    if (!Section || !Key)
        return nullptr;
    FConfigFile* File = Find(Filename, 0);
    if (!File)
        return nullptr;
    FConfigSection* Sec = File->Find(Section);
    return Sec ? Sec->Find(Key) : nullptr;
}

UBOOL FConfigCacheIni::GetString(const char* Section, const char* Key, char* Value, INT Size, const char* Filename)
{
    // The buffer is emptied first so that a missing key leaves no stale text. With Size 0 nothing
    // is written and the result only tells whether the key exists.
    if (Size > 0)
        Value[0] = 0;
    const FString* Found = FindValue(Section, Key, Filename);
    if (!Found)
        return 0;
    if (Size > 0)
        appStrncpy(Value, **Found, Size);
    return 1;
}

UBOOL FConfigCacheIni::GetString(const char* Section, const char* Key, FString& Str, const char* Filename)
{
    char Text[4096];
    const UBOOL bFound = GetString(Section, Key, Text, ARRAY_COUNT(Text), Filename);
    // Str is replaced even when the key is missing; it then becomes empty.
    Str = Text;
    return bFound;
}

const char* FConfigCacheIni::GetStr(const char* Section, const char* Key, const char* Filename)
{
    // A missing key and an empty value both come back as "", so a caller who must tell them apart
    // needs GetString.
    const FString* Found = FindValue(Section, Key, Filename);
    char* Result = appStaticString1024();
    appStrncpy(Result, Found ? **Found : "", 1024);
    appStaticStringJump();
    return Result;
}

// Value is left untouched when the key is missing, so a caller can preset a default. A key that
// exists counts as found whatever its text: "true" and "1" give 1, while "Yes" and "2" give 0.
UBOOL FConfigCacheIni::GetBool(const char* Section, const char* Key, UBOOL& Value, const char* Filename)
{
    char Text[80];
    if (!GetString(Section, Key, Text, ARRAY_COUNT(Text), Filename))
        return 0;
    Value = appStricmp(Text, "True") == 0 || appAtoi(Text) == 1;
    return 1;
}

UBOOL FConfigCacheIni::GetInt(const char* Section, const char* Key, INT& Value, const char* Filename)
{
    char Text[80];
    if (!GetString(Section, Key, Text, ARRAY_COUNT(Text), Filename))
        return 0;
    Value = appAtoi(Text);
    return 1;
}

UBOOL FConfigCacheIni::GetFloat(const char* Section, const char* Key, FLOAT& Value, const char* Filename)
{
    char Text[80];
    if (!GetString(Section, Key, Text, ARRAY_COUNT(Text), Filename))
        return 0;
    Value = appAtof(Text);
    return 1;
}

UBOOL FConfigCacheIni::GetSection(const char* Section, char* Result, INT Size, const char* Filename)
{
    if (Size <= 0)
        return 0;
    Result[0] = 0;
    FConfigFile* File = Find(Filename, 0);
    FConfigSection* Sec = File && Section ? File->Find(Section) : nullptr;
    if (!Sec)
        return 0;

    // Each entry is "Key=Value" and a zero; the list ends with one more zero,
    // which must always fit, so an entry goes in only with room to spare for it.
    INT Used = 0;
    for (FConfigSection::TIterator It(*Sec); It; ++It)
    {
        const INT KeyLen = It.Key().Len();
        const INT ValueLen = It.Value().Len();
        const INT EntryLen = KeyLen + 1 + ValueLen + 1;
        // "A=1" takes 4 bytes with its zero. With Size 5 it fits, as 4 is not above 5 - 1 - 0, and
        // the final zero lands at index 4; with Size 4 it is left out. The first entry that does
        // not fit ends the list, and the call still returns 1.
        if (EntryLen > Size - 1 - Used)
            break;
        appMemcpy(Result + Used, *It.Key(), KeyLen);
        Result[Used + KeyLen] = '=';
        appMemcpy(Result + Used + KeyLen + 1, *It.Value(), ValueLen);
        Result[Used + EntryLen - 1] = 0;
        Used += EntryLen;
    }
    Result[Used] = 0;
    return 1;
}

// Force creates a missing file entry and section. The file is marked dirty when the pointer is
// handed out, because later edits through it cannot be noticed here; only a call with Const set
// and Force clear leaves the file's state alone.
FConfigSection* FConfigCacheIni::GetSectionPrivate(const char* Section, UBOOL Force, UBOOL Const, const char* Filename)
{
    FConfigFile* File = Find(Filename, Force);
    if (!File || !Section)
        return nullptr;
    FConfigSection* Sec = File->Find(Section);
    if (!Sec && Force)
        Sec = File->Set(Section, FConfigSection());
    // The caller may change the section through the pointer.
    if (Sec && (Force || !Const))
        File->Dirty = 1;
    return Sec;
}

UBOOL FConfigCacheIni::GetSectionNames(TArray<FString>& Results, const char* Filename)
{
    Results.Empty();
    FString Name;
    // Here the bare words "System" and "User" are accepted in any letter case and replaced before
    // the extension is added.
    if (!Filename || appStricmp(Filename, "System") == 0)
        Name = SystemIni;
    else if (appStricmp(Filename, "User") == 0)
        Name = UserIni;
    else
        Name = Filename;
    AddIniExtension(Name);
    if (Name.Len() > MAX_CONFIG_FILENAME)
        return 0;

    FConfigFile* File = Find(*Name, 0);
    if (!File)
        return 0;
    for (FConfigFile::TIterator It(*File); It; ++It)
        Results.AddItem(It.Key());
    // A file that loads but has no sections also reports 0.
    return Results.Num() > 0;
}

/*-----------------------------------------------------------------------------
    Changing values.
-----------------------------------------------------------------------------*/

void FConfigCacheIni::SetString(const char* Section, const char* Key, const char* Value, const char* Filename, UBOOL UniqueKey)
{
    if (!Section || !Key || !Value)
        return;
    // Loading the existing file first matters: a write puts out the whole cached file, so its
    // other sections must already be in memory.
    FConfigFile* File = Find(Filename, 1);
    if (!File)
        return;
    FConfigSection* Sec = File->Find(Section);
    if (!Sec)
        Sec = File->Set(Section, FConfigSection());

    // With UniqueKey clear the pair is added without looking for the key, which lets one key hold
    // several values.
    FString* Existing = UniqueKey ? Sec->Find(Key) : nullptr;
    if (Existing)
    {
        // An equal value in other letter case keeps the stored spelling and a clean file.
        if (appStricmp(**Existing, Value) == 0)
            return;
        *Existing = Value;
    }
    else
    {
        Sec->Add(Key, Value);
    }
    File->Dirty = 1;
}

void FConfigCacheIni::SetBool(const char* Section, const char* Key, UBOOL Value, const char* Filename)
{
    SetString(Section, Key, Value ? "True" : "False", Filename, 1);
}

void FConfigCacheIni::SetInt(const char* Section, const char* Key, INT Value, const char* Filename)
{
    char Text[32];
    appSprintf(Text, "%i", Value);
    SetString(Section, Key, Text, Filename, 1);
}

void FConfigCacheIni::SetFloat(const char* Section, const char* Key, FLOAT Value, const char* Filename)
{
    char Text[64];                      // "%f" of the largest float is 46 characters
    // The comparison in SetString is on text, so setting 1.5 over a stored "1.5" replaces it with
    // "1.500000" and marks the file dirty.
    appSprintf(Text, "%f", Value);
    SetString(Section, Key, Text, Filename, 1);
}

void FConfigCacheIni::EmptySection(const char* Section, const char* Filename)
{
    if (!Section)
        return;
    // The name the file is cached under: it is both written and deleted under that
    // name, so an alias never reaches another file on disk.
    FString Name;
    if (!ResolveFilename(Filename, Name))
        return;
    // If the file or the section does not exist, nothing on disk or in the cache is altered.
    FConfigFile* File = Find(Filename, 0);
    FConfigSection* Sec = File ? File->Find(Section) : nullptr;
    if (!Sec)
        return;

    Sec->Empty();
    // Sec points into the file's map and must not be used after this removal.
    File->Remove(Section);
    if (File->Num())
    {
        File->Dirty = 1;
        Flush(0, *Name);
    }
    else
    {
        // No section is left, so the file is removed from disk instead of being written out empty.
        // Its empty entry stays cached.
        GFileManager->Delete(*Name, 0, 0);
    }
}

/*-----------------------------------------------------------------------------
    Writing back and dropping files.
-----------------------------------------------------------------------------*/

// A cached name matches a flush name when equal, or when its part before the
// first "." is (a name without "." has an empty such part).
static UBOOL FlushMatches(const FString& CachedName, const char* Filename)
{
    if (!Filename || CachedName == Filename)
        return 1;
    const char* Dot = appStrchr(*CachedName, '.');
    const INT BaseLen = Dot ? (INT)(Dot - *CachedName) : 0;
    // The length test rules out mere prefixes: for "User.ini" the base length is 4, so "user"
    // matches but "Use" does not.
    return appStrlen(Filename) == BaseLen && appStrnicmp(*CachedName, Filename, BaseLen) == 0;
}

// Writing comes before dropping, so pending changes are offered to disk before their entries go.
// Write skips clean and detached files. With Read set, the next lookup loads a dropped file
// afresh, and pointers into it are no longer valid.
void FConfigCacheIni::Flush(UBOOL Read, const char* Filename)
{
    for (TIterator It(*this); It; ++It)
        if (FlushMatches(It.Key(), Filename))
            It.Value().Write(*It.Key());     // a failure is logged by the file layer; the file stays dirty

    if (!Read)
        return;
    if (Filename)
        TFileMap::Remove(Filename);
    else
        TFileMap::Empty();
}

void FConfigCacheIni::UnloadFile(const char* Filename)
{
    Find(Filename, 1);
    if (Filename)
        TFileMap::Remove(Filename);
}

// The entry is created even for a file not on disk, so that the mark also covers values set later.
// Such a file can still be read and changed in memory, but Write returns success without saving
// it.
void FConfigCacheIni::Detach(const char* Filename)
{
    if (FConfigFile* File = Find(Filename, 1))
        File->NoSave = 1;
}

/*-----------------------------------------------------------------------------
    Lifetime and diagnostics.
-----------------------------------------------------------------------------*/

void FConfigCacheIni::Init(const char* InSystem, const char* InUser, UBOOL RequireConfig)
{
    // Only the names are stored; each file is loaded when a lookup first needs it.
    SystemIni = InSystem ? InSystem : "";
    UserIni = InUser ? InUser : "";
}

void FConfigCacheIni::Exit()
{
    Flush(1, nullptr);
}

FConfigCacheIni::~FConfigCacheIni()
{
    // After Exit the map is already empty and this does nothing unless files were loaded since.
    // Dirty files still cached are saved through GFileManager, which must therefore outlive this
    // object.
    Flush(1, nullptr);
}

void FConfigCacheIni::Dump(FOutputDevice& Ar)
{
    Ar.Logf("Files map:");
    Ar.Logf("TMapBase: %i items, %i hash slots", Num(), HashCount);
    for (INT Slot = 0; Slot < HashCount; Slot++)
    {
        INT Length = 0;
        // Each slot holds the index of its first pair, and HashNext links the rest until
        // INDEX_NONE. Without a hash table the slot counts as empty.
        for (INT i = Hash ? Hash[Slot] : INDEX_NONE; i != INDEX_NONE; i = Pairs(i).HashNext)
            Length++;
        Ar.Logf("   Hash[%i] = %i", Slot, Length);
    }
}

// The caller owns the new object and must call Init on it to set the system and user names.
FConfigCache* FConfigCacheIni::Factory()
{
    return new FConfigCacheIni();
}
