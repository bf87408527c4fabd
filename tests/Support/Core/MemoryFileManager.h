/*=============================================================================
    MemoryFileManager.h: a file manager whose files are byte strings in
    memory, for tests, benchmarks and fuzz targets that must not touch the
    disk.

    Files are keyed by their exact name. Readers and writers are memory
    archives (ByteArchive.h) over a file's string; a writer empties the file
    first. A missing file asked for with read flag 1 is a fatal error, as
    on the platform's managers. Names listed in FailWrites cannot be
    created; those in FullWrites are created but fail while being written,
    as on a full disk. Cuts cuts a file's readers at a byte, as if it ended
    there. Reads records every name opened for reading, Sizes every name
    whose size was asked, so a test can tell which files a lookup touched.
    Directories do not exist: making, deleting and finding them do nothing.
    FindFiles finds nothing; a manager that must list a folder overrides it
    with ListFolder.
=============================================================================*/
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core.h"
#include "FileManagerArc.h"
#include "ByteArchive.h"

class FMemoryFileManager : public FFileManager
{
public:
    std::map<std::string, std::string> Files;
    std::set<std::string>              FailWrites;     // cannot be created
    std::set<std::string>              FullWrites;     // created, but writing fails
    std::map<std::string, INT>         Cuts;           // readers end at this byte
    std::vector<std::string>           Reads;
    std::vector<std::string>           Sizes;
    std::string                        DefaultDirectory;

    bool Exists(const std::string& Name) const { return Files.count(Name) != 0; }
    const std::string& Text(const std::string& Name) { return Files[Name]; }
    // A file's bytes as a vector, for tests that build binary files.
    void PutBytes(const std::string& Name, const std::vector<BYTE>& Bytes) { Files[Name].assign(Bytes.begin(), Bytes.end()); }
    // The names, without their folder, of the files directly in the folder of a
    // "<dir>/<wildcard>" pattern that the wildcard matches.
    TArray<FString> ListFolder(const char* Pattern) const
    {
        const std::string Text(Pattern);
        const size_t Slash = Text.rfind('/');
        const std::string Dir = Slash == std::string::npos ? "" : Text.substr(0, Slash + 1);
        const std::string Wild = Text.substr(Dir.size());
        TArray<FString> Found;
        for (const auto& File : Files)
        {
            if (File.first.compare(0, Dir.size(), Dir) || File.first.find('/', Dir.size()) != std::string::npos)
                continue;
            const std::string Name = File.first.substr(Dir.size());
            if (WildcardMatch(Wild.c_str(), Name.c_str()))
                Found.AddItem(FString(Name.c_str()));
        }
        return Found;
    }

    // Read flag 1 makes a missing file fatal, as on the platform managers.
    FArchive* CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice*) override
    {
        Reads.push_back(Filename);
        const auto It = Files.find(Filename);
        if (It == Files.end())
        {
            if (Flags & 1)
                GError->Logf("Failed to read file: %s", Filename);
            return nullptr;
        }
        FMemoryFileReader* const Reader = new FMemoryFileReader(It->second);
        const auto Cut = Cuts.find(Filename);
        if (Cut != Cuts.end())
            Reader->CutAt = Cut->second;
        return Reader;
    }
    FArchive* CreateFileWriter(const char* Filename, DWORD, FOutputDevice*) override
    {
        if (FailWrites.count(Filename))
            return nullptr;
        FMemoryFileWriter* const Writer = new FMemoryFileWriter(Files[Filename]);
        if (FullWrites.count(Filename))
            Writer->CutAt = 0;
        return Writer;
    }
    INT FileSize(const char* Filename) override
    {
        Sizes.push_back(Filename);
        const auto It = Files.find(Filename);
        return It == Files.end() ? -1 : (INT)It->second.size();
    }
    INT Delete(const char* Filename, INT, INT) override { return Files.erase(Filename) ? 1 : 0; }
    DWORD Copy(const char*, const char*, INT, INT, INT, DWORD, FCopyProgress*) override { return 0; }
    INT Move(const char* Dest, const char* Src, INT Replace, INT, INT) override
    {
        const auto It = Files.find(Src);
        if (It == Files.end() || (!Replace && Exists(Dest)))
            return 0;
        std::string Bytes = std::move(It->second);
        Files.erase(It);
        Files[Dest] = std::move(Bytes);
        return 1;
    }
    QWORD GetGlobalTime(const char*) override { return 0; }
    INT SetGlobalTime(const char*) override { return 0; }
    INT MakeDirectory(const char*, INT) override { return 0; }
    INT DeleteDirectory(const char*, INT, INT) override { return 0; }
    TArray<FString> FindFiles(const char*, INT, INT) override { return TArray<FString>(); }
    INT SetDefaultDirectory(const char*) override { return 1; }
    FString GetDefaultDirectory() override { return FString(DefaultDirectory.c_str()); }

private:
    // Reads a copy of the file as it was when opened.
    struct FReaderCopy
    {
        std::string Copy;
    };
    class FMemoryFileReader : private FReaderCopy, public TMemoryArchive<std::string>
    {
    public:
        explicit FMemoryFileReader(const std::string& InBytes) : FReaderCopy{InBytes}, TMemoryArchive(Copy, 1) {}
    };
    class FMemoryFileWriter : public TMemoryArchive<std::string>
    {
    public:
        explicit FMemoryFileWriter(std::string& InBytes) : TMemoryArchive(InBytes, 0) { Bytes.clear(); }
    };
};
