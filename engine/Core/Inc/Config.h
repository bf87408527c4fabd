/*=============================================================================
    Config.h: ini files and the ini cache.

    FConfigFile holds one ini file in memory: sections of key-value pairs,
    read from and written to the plain text form

        [Section]
        Key=Value

    Lines end at CR, LF or both; there is no comment or escape syntax. A
    section keeps every pair in the order it was added, and a lookup by key
    sees the pair added last. Section names and keys compare without regard
    to letter case.

    Every configuration value of the system goes through GConfig, an
    FConfigCache. FConfigCacheIni keeps the files asked for in memory under
    their names, loads a file on first use and writes changed files back when
    flushed. A name without an extension gets ".ini"; "User.ini" and
    "System.ini" are aliases of the user and system ini files; no name means
    the system ini file.

    Rules for callers:
    - Pointers to a cached FConfigFile or FConfigSection are valid only until
      the cache drops that file or grows; use them at once.
    - File names are at most MAX_CONFIG_FILENAME characters; longer names are
      refused (Find answers null, Get operations find nothing, Set operations
      change nothing).
    - Names that come from objects or packages must pass appIsConfigBaseName
      before they become file names.
    - A dirty file whose write fails stays dirty, so the next flush retries it.
=============================================================================*/
#pragma once

#include "Malloc.h"
#include "Containers.h"

// One section: key to value, repeated keys kept in the order they were added.
class FConfigSection : public TMultiMap<FString, FString>
{
};

// One ini file: section name to section, in the order sections were first added.
class FConfigFile : public TMap<FString, FConfigSection>
{
public:
    UBOOL Dirty;    // changed since last loaded or written; only a dirty file is written
    UBOOL NoSave;   // never written back
    UBOOL Quotes;   // values are written between double quotes

    FConfigFile()
    :   Dirty(0)
    ,   NoSave(0)
    ,   Quotes(0)
    {}

    // Replace the contents with the file's; a file that cannot be loaded leaves this empty.
    void Read(const char* Filename);
    // The same parse over text in memory.
    void ReadFromString(const FString& Text);
    // Merge a second file by its "+", "-" and plain set lines; a missing file changes nothing.
    void Combine(const char* Filename);
    // The text of the whole file, whatever the flags.
    void WriteToString(FString& Text) const;
    // Write back when dirty and allowed; true when nothing needed writing or the write worked.
    UBOOL Write(const char* Filename);

private:
    void ParseText(const char* Text, UBOOL bCombine);
};

// The configuration interface every subsystem reads and writes through.
class FConfigCache
{
public:
    virtual UBOOL GetBool(const char* Section, const char* Key, UBOOL& Value, const char* Filename = nullptr) = 0;
    virtual UBOOL GetInt(const char* Section, const char* Key, INT& Value, const char* Filename = nullptr) = 0;
    virtual UBOOL GetFloat(const char* Section, const char* Key, FLOAT& Value, const char* Filename = nullptr) = 0;
    virtual UBOOL GetString(const char* Section, const char* Key, char* Value, INT Size, const char* Filename = nullptr) = 0;
    virtual UBOOL GetString(const char* Section, const char* Key, FString& Str, const char* Filename = nullptr) = 0;
    virtual const char* GetStr(const char* Section, const char* Key, const char* Filename = nullptr) = 0;
    virtual UBOOL GetSection(const char* Section, char* Result, INT Size, const char* Filename = nullptr) = 0;
    virtual FConfigSection* GetSectionPrivate(const char* Section, UBOOL Force, UBOOL Const, const char* Filename = nullptr) = 0;
    virtual void EmptySection(const char* Section, const char* Filename = nullptr) = 0;
    virtual UBOOL GetSectionNames(TArray<FString>& Results, const char* Filename = nullptr) = 0;
    virtual void SetBool(const char* Section, const char* Key, UBOOL Value, const char* Filename = nullptr) = 0;
    virtual void SetInt(const char* Section, const char* Key, INT Value, const char* Filename = nullptr) = 0;
    virtual void SetFloat(const char* Section, const char* Key, FLOAT Value, const char* Filename = nullptr) = 0;
    virtual void SetString(const char* Section, const char* Key, const char* Value, const char* Filename = nullptr, UBOOL UniqueKey = 0) = 0;
    virtual void Flush(UBOOL Read, const char* Filename = nullptr) = 0;
    virtual void UnloadFile(const char* Filename) = 0;
    virtual void Detach(const char* Filename) = 0;
    virtual void Init(const char* InSystem, const char* InUser, UBOOL RequireConfig) = 0;
    virtual void Exit() = 0;
    virtual void Dump(FOutputDevice& Ar) = 0;
    virtual ~FConfigCache() {}
};

// The ini cache: file name to ini file, in the order files were first cached.
class FConfigCacheIni : public FConfigCache, public TMap<FString, FConfigFile>
{
public:
    typedef TMap<FString, FConfigFile> TFileMap;
    GMALLOC_CLASS_OPERATORS

    // Longest file name the cache accepts.
    static constexpr INT MAX_CONFIG_FILENAME = 255;

    FString SystemIni;  // the main ini: no file name, or the alias "System.ini"
    FString UserIni;    // the alias "User.ini"

    ~FConfigCacheIni() override;

    // The cached file for a name (see the banner for the name rules), loaded on first
    // use; with CreateIfNotFound a file missing on disk is cached empty. Null otherwise.
    FConfigFile* Find(const char* InFilename, UBOOL CreateIfNotFound);
    // The name a file is cached, written and flushed under; false when it is too long.
    UBOOL ResolveFilename(const char* InFilename, FString& Name) const;

    UBOOL GetBool(const char* Section, const char* Key, UBOOL& Value, const char* Filename = nullptr) override;
    UBOOL GetInt(const char* Section, const char* Key, INT& Value, const char* Filename = nullptr) override;
    UBOOL GetFloat(const char* Section, const char* Key, FLOAT& Value, const char* Filename = nullptr) override;
    UBOOL GetString(const char* Section, const char* Key, char* Value, INT Size, const char* Filename = nullptr) override;
    UBOOL GetString(const char* Section, const char* Key, FString& Str, const char* Filename = nullptr) override;
    const char* GetStr(const char* Section, const char* Key, const char* Filename = nullptr) override;
    UBOOL GetSection(const char* Section, char* Result, INT Size, const char* Filename = nullptr) override;
    FConfigSection* GetSectionPrivate(const char* Section, UBOOL Force, UBOOL Const, const char* Filename = nullptr) override;
    void EmptySection(const char* Section, const char* Filename = nullptr) override;
    UBOOL GetSectionNames(TArray<FString>& Results, const char* Filename = nullptr) override;
    void SetBool(const char* Section, const char* Key, UBOOL Value, const char* Filename = nullptr) override;
    void SetInt(const char* Section, const char* Key, INT Value, const char* Filename = nullptr) override;
    void SetFloat(const char* Section, const char* Key, FLOAT Value, const char* Filename = nullptr) override;
    void SetString(const char* Section, const char* Key, const char* Value, const char* Filename = nullptr, UBOOL UniqueKey = 0) override;
    void Flush(UBOOL Read, const char* Filename = nullptr) override;
    void UnloadFile(const char* Filename) override;
    void Detach(const char* Filename) override;
    void Init(const char* InSystem, const char* InUser, UBOOL RequireConfig) override;
    void Exit() override;
    void Dump(FOutputDevice& Ar) override;

    // A new, empty cache; start-up installs it as GConfig.
    static FConfigCache* Factory();

private:
    const FString* FindValue(const char* Section, const char* Key, const char* Filename);
};

// Names that objects and packages supply for ini and localisation files must be plain
// base names: not empty, no "/", "\\" or ":", no "..", and short enough for a name.
UBOOL appIsConfigBaseName(const char* Name);

// The configuration cache; null until start-up makes it.
extern FConfigCache* GConfig;
