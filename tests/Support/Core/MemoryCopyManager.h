/*=============================================================================
    MemoryCopyManager.h: the generic Copy and Move of the console file
    managers over files in memory, for the tests and benchmarks of copying.
    Everything else is the in-memory manager's (Files): directories do not
    exist and the default directory is empty unless a test sets it.
=============================================================================*/
#pragma once

#include "Core.h"
#include "FileManagerHost.h"
#include "MemoryFileManager.h"

class FMemoryCopyManager : public FFileManagerGeneric
{
public:
    FMemoryFileManager Files;

    FArchive* CreateFileReader(const char* Name, DWORD Flags, FOutputDevice* Error) override { return Files.CreateFileReader(Name, Flags, Error); }
    FArchive* CreateFileWriter(const char* Name, DWORD Flags, FOutputDevice* Error) override { return Files.CreateFileWriter(Name, Flags, Error); }
    INT   FileSize(const char* Name) override { return Files.FileSize(Name); }
    INT   Delete(const char* Name, INT A, INT B) override { return Files.Delete(Name, A, B); }
    QWORD GetGlobalTime(const char* Name) override { return Files.GetGlobalTime(Name); }
    INT   SetGlobalTime(const char* Name) override { return Files.SetGlobalTime(Name); }
    INT   MakeDirectory(const char* Path, INT Tree) override { return Files.MakeDirectory(Path, Tree); }
    INT   DeleteDirectory(const char* Path, INT A, INT B) override { return Files.DeleteDirectory(Path, A, B); }
    TArray<FString> FindFiles(const char* Pattern, INT F, INT D) override { return Files.FindFiles(Pattern, F, D); }
    INT   SetDefaultDirectory(const char* Path) override { return Files.SetDefaultDirectory(Path); }
    FString GetDefaultDirectory() override { return Files.GetDefaultDirectory(); }
};
