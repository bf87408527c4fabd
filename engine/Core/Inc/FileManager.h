/*=============================================================================
    FileManager.h: the file manager interface through which all file access
    goes, its stand-by manager, and the hooks that announce loading phases
    to a linear-load manager.

    Rules for callers:
    - Readers and writers are archives owned by the caller; deleting one
      closes the file. A null reader or writer means the file did not open.
    - Integer results are 1 for success and 0 for failure; FileSize is -1 for
      a missing file.
    - Before start-up GFileManager is the stand-by FFileManagerError: opening
      any file is a fatal error, every other operation fails quietly.
    - The platform supplies the real managers (disc, host, archive files,
      linear-load files, flash memory); they keep the base defaults they do
      not override. Without an override, every file is read-only.
=============================================================================*/
#pragma once

#include "CoreTypes.h"
#include "Containers.h"

class FCopyProgress;
class UPackage;

/*-----------------------------------------------------------------------------
    Host text files and file errors.
-----------------------------------------------------------------------------*/

// A text file on the development host (dumps); the platform supplies the
// writer. Where host I/O is absent the file is not valid and writes nothing.
class FFile
{
public:
    virtual ~FFile() {}
    virtual UBOOL IsValid() const = 0;
    virtual void  Print(const char* Format, ...) FORMAT_PRINTF(2, 3) = 0;
};

// Thrown by file code, caught by the save-game device.
struct FFileError
{
    INT Code;
    INT Source;
};

// What opening a checkpoint throws when the flash-memory manager gives no
// archive and no reason of its own: for reading, and for writing.
inline constexpr FFileError CheckpointReadOpenFailed  = { 665, 665 };
inline constexpr FFileError CheckpointWriteOpenFailed = { 666, 666 };

/*-----------------------------------------------------------------------------
    FFileManager.
-----------------------------------------------------------------------------*/

// Write flags of CreateFileWriter.
enum EFileWrite : DWORD
{
    FILEWRITE_NoReplaceExisting = 0x02,     // fail when the file exists
    FILEWRITE_Append            = 0x10,     // write after the file's present end
};

class FFileManager
{
public:
    // Keep this order: the platform managers override these slots.
    virtual void     Init(INT) {}
    virtual void     ProcessPending() {}
    virtual FArchive* CreateFileReader(const char* Filename, DWORD ReadFlags, FOutputDevice* Error) = 0;
    virtual FArchive* CreateAsyncFileReader(FArchive* Reader, FOutputDevice* Error) { return nullptr; }
    virtual FArchive* CreateFileWriter(const char* Filename, DWORD WriteFlags, FOutputDevice* Error) = 0;
    virtual INT      FileSize(const char* Filename) = 0;
    virtual INT      Delete(const char* Filename, INT RequireExists, INT EvenReadOnly) = 0;
    virtual INT      IsReadOnly(const char* Filename) { return 1; }
    virtual DWORD    Copy(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes,
                          DWORD Compress, FCopyProgress* Progress) = 0;
    virtual INT      Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes) = 0;
    virtual QWORD    GetGlobalTime(const char* Filename) = 0;
    virtual INT      SetGlobalTime(const char* Filename) = 0;
    virtual INT      MakeDirectory(const char* Path, INT Tree) = 0;
    virtual INT      DeleteDirectory(const char* Path, INT RequireExists, INT Tree) = 0;
    virtual TArray<FString> FindFiles(const char* Filename, INT Files, INT Directories) = 0;
    virtual INT      SetDefaultDirectory(const char* Path) = 0;
    virtual FString  GetDefaultDirectory() = 0;
    virtual FString  ExpandPath(const char* Path);
    virtual INT      CompareFileTimes(const char* FileA, const char* FileB) { return 0; }
    virtual const char* CalcHomeDir();
    virtual INT      GetDriveLetters(FString& Out) const { return 0; }
    virtual INT      IsCaseSensitive() const { return 1; }
    virtual INT      IsLinear() const { return 0; }
    virtual INT      GetFileLastModTime(const char* Filename, DWORD& Year, DWORD& Month, DWORD& Day,
                                        DWORD& Hour, DWORD& Minute, DWORD& Second) { return 0; }
    virtual void     CountMem(FCountMem& Mem) {}

protected:
    // Managers are static objects; a trivial destructor keeps the stand-by
    // manager alive through static shut-down.
    ~FFileManager() = default;
};

// The stand-by manager before start-up: opening a file is fatal.
class FFileManagerError : public FFileManager
{
public:
    constexpr FFileManagerError() {}
    FArchive* CreateFileReader(const char* Filename, DWORD ReadFlags, FOutputDevice* Error) override;
    FArchive* CreateFileWriter(const char* Filename, DWORD WriteFlags, FOutputDevice* Error) override;
    INT      FileSize(const char* Filename) override { return -1; }
    INT      Delete(const char* Filename, INT RequireExists, INT EvenReadOnly) override { return 0; }
    INT      IsReadOnly(const char* Filename) override { return 0; }
    DWORD    Copy(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes,
                  DWORD Compress, FCopyProgress* Progress) override { return 1; }
    INT      Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes) override { return 0; }
    QWORD    GetGlobalTime(const char* Filename) override { return 0; }
    INT      SetGlobalTime(const char* Filename) override { return 0; }
    INT      MakeDirectory(const char* Path, INT Tree) override { return 0; }
    INT      DeleteDirectory(const char* Path, INT RequireExists, INT Tree) override { return 0; }
    TArray<FString> FindFiles(const char* Filename, INT Files, INT Directories) override;
    INT      SetDefaultDirectory(const char* Path) override { return 0; }
    FString  GetDefaultDirectory() override;
    INT      CompareFileTimes(const char* FileA, const char* FileB) override { return 0; }
};

extern FFileManager* GFileManager;
// The flash-memory manager for save games and checkpoints; stand-by until the platform sets it.
extern FFileManager* GPersistFileManager;

/*-----------------------------------------------------------------------------
    Linear-load phases.
-----------------------------------------------------------------------------*/

class FLinearLoadSwitcher
{
public:
    // Keep this order: the platform's linear-load manager overrides these slots.
    virtual void SwitchToCommon() {}
    virtual void SwitchToMap() {}
    virtual void SwitchToPostMap() {}
    virtual void SwitchToTuffa() {}
    virtual void SwitchToNaught() {}
    virtual void ChangeMap(const char* MapName) {}
    virtual void ChangeMode(const char* Mode) {}

protected:
    ~FLinearLoadSwitcher() = default;
};

// The do-nothing switcher, current until linear loading is enabled.
class FDummyLinearLoadSwitcher : public FLinearLoadSwitcher
{
public:
    constexpr FDummyLinearLoadSwitcher() {}
};

extern FLinearLoadSwitcher* GLinearLoadSwitcher;

/*-----------------------------------------------------------------------------
    Version control list.
-----------------------------------------------------------------------------*/

// Packages saved or marked dirty, each once.
extern TArray<UPackage*> GscPackagesToControl;

struct FVersionControl
{
    static void AddPackageToVersionControl(UPackage* InPackage);
};
