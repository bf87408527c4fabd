/*=============================================================================
    LinearLoad.h: linear loading. A recording run ("sl") appends every byte
    read from the content archive during a loading phase to that phase's
    linear-load file on the development host; a replay run ("ll") serves the
    archive's bytes from that file, read front to back.

    Linear-load file (little-endian): magic 0x7A1B73A5, the recorded
    archive's size, the recording's map name (FString); the robust form
    then has magic 0x2A32C02F. Then the recorded bytes and a closing byte
    0xB3; the robust form ends with its fragment table (a compact-index
    count, then per fragment its archive position and its position in the
    file; the last entry has position -1 and points at the closing byte)
    and the table's own position as the last 4 bytes.

    - The robust replayer maps each seek to the recorded fragment holding
      the position; a position never recorded is read from the item's loose
      file on the disc until the next seek. A position no item holds, or a
      fragment table that does not fit the file, fails the reads (zeros,
      ArIsError).
    - A recording run without a host writer is a fatal error ("Linear
      recording needs the development host: %s").
    - FLinearLoadManager switches the phase files (common, map, post-map,
      Tuffa, none) when the game engine announces a phase.
=============================================================================*/
#pragma once

#include "FileManagerArc.h"
#include "FileManagerHost.h"

enum : DWORD
{
    LIN_Magic       = 0x7A1B73A5,
    LIN_RobustMagic = 0x2A32C02F,
    LIN_Closing     = 0xB3,
    LIN_NameSize    = 4096,
    LIN_UrlSize     = 200,
    LIN_PhaseSize   = 64,
};

extern char GLinearURL[LIN_UrlSize];

struct CrossRefTableEntry
{
    INT RefPos = 0;
    INT PosInLinear = 0;
    friend FArchive& operator<<(FArchive& Ar, CrossRefTableEntry& Entry);
};

/*-----------------------------------------------------------------------------
    Recording and replaying archives.
-----------------------------------------------------------------------------*/

class FArchiveFileReaderSaveLinear : public FArchive
{
public:
    GMALLOC_CLASS_OPERATORS
    FArchiveFileReaderSaveLinear(FArchive& InAr, FArchive& InLinear);
    ~FArchiveFileReaderSaveLinear() override;
    void  Serialize(void* V, INT Length) override;
    void  Seek(INT P) override       { Ar.Seek(P); }
    INT   Tell() override            { return Ar.Tell(); }
    INT   TotalSize() override       { return Ar.TotalSize(); }
    UBOOL Close() override;

    FArchive& Ar;
    FArchive& Linear;
    INT       LinearFileStillOpen = 1;

protected:
    UBOOL CloseBoth();
};

class FArchiveFileReaderSaveLinearRobust : public FArchiveFileReaderSaveLinear
{
public:
    FArchiveFileReaderSaveLinearRobust(FArchive& InAr, FArchive& InLinear);
    ~FArchiveFileReaderSaveLinearRobust() override;
    void  Seek(INT P) override;
    UBOOL Close() override;

    TArray<CrossRefTableEntry> CrossRefTbl;
    INT PreviousPosInLinear = -1;
    INT PreviousRefPos = -1;
    INT FalseCount = 0;
};

class FArchiveFileReaderLoadLinear : public FArchive
{
public:
    GMALLOC_CLASS_OPERATORS
    explicit FArchiveFileReaderLoadLinear(FArchive& InLinear);
    ~FArchiveFileReaderLoadLinear() override;
    void  Serialize(void* V, INT Length) override;
    void  Seek(INT P) override       { FakePos = P; }
    INT   Tell() override            { return FakePos; }
    INT   TotalSize() override       { return FakeSize; }
    UBOOL Close() override;
    virtual INT CheckMagic()         { return (DWORD)Magic == LIN_Magic; }

    FArchive& Linear;
    INT Magic = 0;
    INT FakeSize = 0;
    INT FakePos = 0;
    INT LinearFileStillOpen = 1;
};

class FArchiveFileReaderLoadLinearRobust : public FArchiveFileReaderLoadLinear
{
public:
    explicit FArchiveFileReaderLoadLinearRobust(FArchive& InLinear);
    ~FArchiveFileReaderLoadLinearRobust() override;
    void Serialize(void* V, INT Length) override;
    void Seek(INT P) override        { FakePos = P; JustSought = 1; }
    INT  CheckMagic() override       { return (DWORD)Magic == LIN_RobustMagic; }

    TArray<CrossRefTableEntry> CrossRefTbl;
    INT       FragmentIndex = -1;
    INT       JustSought = 0;
    FArchive* AuxiliaryReader = nullptr;

private:
    // The position in the linear-load file for FakePos, or -1.
    INT  FindInLinear();
    void OpenLooseFile();
};

class FArchiveFileReaderLoadLinearFactory
{
public:
    virtual FArchive* CreateFileReaderSaveLinear(FArchive& Source, FArchive& Linear);
    virtual FArchive* CreateFileReaderLoadLinear(FArchive& Linear);
};

class FArchiveFileReaderLoadLinearRobustFactory : public FArchiveFileReaderLoadLinearFactory
{
public:
    FArchive* CreateFileReaderSaveLinear(FArchive& Source, FArchive& Linear) override;
    FArchive* CreateFileReaderLoadLinear(FArchive& Linear) override;
};

extern FArchiveFileReaderLoadLinearFactory       ArchiveFileReaderLoadLinearFactory;
extern FArchiveFileReaderLoadLinearRobustFactory ArchiveFileReaderLoadLinearRobustFactory;

/*-----------------------------------------------------------------------------
    The manager that intercepts the archive.
-----------------------------------------------------------------------------*/

class FFileManagerLinear : public FFileManagerGeneric
{
public:
    FFileManagerLinear(FFileManager* InFM, const char* InLinearFile, FArchiveFileReaderLoadLinearFactory& InFactory);

    FArchive* CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error) override;
    INT       IsLinear() const override { return 1; }
    void      Init(INT Startup) override { FM->Init(Startup); }
    FArchive* CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error) override { return FM->CreateFileWriter(Filename, Flags, Error); }
    INT       FileSize(const char* Filename) override { return FM->FileSize(Filename); }
    INT       Delete(const char* Filename, INT RequireExists, INT EvenReadOnly) override { return FM->Delete(Filename, RequireExists, EvenReadOnly); }
    INT       IsReadOnly(const char* Filename) override { return FM->IsReadOnly(Filename); }
    QWORD     GetGlobalTime(const char* Filename) override { return FM->GetGlobalTime(Filename); }
    INT       SetGlobalTime(const char* Filename) override { return FM->SetGlobalTime(Filename); }
    INT       MakeDirectory(const char* Path, INT Tree) override { return FM->MakeDirectory(Path, Tree); }
    INT       DeleteDirectory(const char* Path, INT RequireExists, INT Tree) override { return FM->DeleteDirectory(Path, RequireExists, Tree); }
    TArray<FString> FindFiles(const char* Pattern, INT Files, INT Directories) override { return FM->FindFiles(Pattern, Files, Directories); }
    INT       SetDefaultDirectory(const char* Dir) override { return FM->SetDefaultDirectory(Dir); }
    FString   GetDefaultDirectory() override { return FM->GetDefaultDirectory(); }
    INT       CompareFileTimes(const char* A, const char* B) override { return FM->CompareFileTimes(A, B); }
    void      CountMem(FCountMem& Mem) override { Mem.iTotalSize += (DWORD)sizeof(*this); }

    FFileManager* FM;
    char LinearFile[LIN_NameSize] = "";
    char Src[LIN_NameSize] = "";
    FArchiveFileReaderLoadLinearFactory& ReaderFactory;
};

class FFileManagerLinearRobust : public FFileManagerLinear
{
public:
    FFileManagerLinearRobust(FFileManager* InFM, const char* InLinearFile)
        : FFileManagerLinear(InFM, InLinearFile, ArchiveFileReaderLoadLinearRobustFactory) {}
};

/*-----------------------------------------------------------------------------
    Loading phases.
-----------------------------------------------------------------------------*/

class FLinearLoadManager : public FLinearLoadSwitcher
{
public:
    FLinearLoadManager() = default;
    ~FLinearLoadManager();

    void SwitchToCommon() override;
    void SwitchToMap() override;
    void SwitchToPostMap() override;
    void SwitchToTuffa() override;
    void SwitchToNaught() override;
    void ChangeMap(const char* Map) override;
    void ChangeMode(const char* Mode) override;

    // The work of LinearLoadingInit on this manager over Linear.
    void Setup(FFileManagerLinear* Linear, const char* CmdLine);

    FFileManagerLinear* FMLinear = nullptr;
    FFileManagerArc*    FMArc = nullptr;
    char MapName[LIN_PhaseSize] = "";
    char ModeName[LIN_PhaseSize] = "";
    INT  MapSpecific = 1;
    INT  MapOnly = 0;
    INT  PostMapOnly = 0;
    static const char* LinExtension;

    // Called after the map, post-map and Tuffa switches of a recording run.
    void (*CollectGarbage)() = nullptr;

private:
    void Switch(const char* Phase, UBOOL WithMode, UBOOL WithMap, UBOOL Collect);
};

// The program's static managers: the archive "gcngame.qmd" over the disc,
// the robust linear-load manager over it, and the phase manager.
extern FFileManagerArc          FileManager;
extern FFileManagerLinearRobust FileManagerLinear;
extern FLinearLoadManager       LinearManager;
