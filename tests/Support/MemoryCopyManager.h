/*=============================================================================
    MemoryCopyManager.h: the generic Copy and Move of the console file
    managers over files in memory (FMemoryFileManager), for the tests and
    benchmarks of copying. Directories do not exist; the default directory
    is empty.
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
    QWORD GetGlobalTime(const char*) override { return 0; }
    INT   SetGlobalTime(const char*) override { return 0; }
    INT   MakeDirectory(const char*, INT) override { return 0; }
    INT   DeleteDirectory(const char*, INT, INT) override { return 0; }
    TArray<FString> FindFiles(const char*, INT, INT) override { return TArray<FString>(); }
    INT   SetDefaultDirectory(const char*) override { return 1; }
    FString GetDefaultDirectory() override { return FString(); }
};
