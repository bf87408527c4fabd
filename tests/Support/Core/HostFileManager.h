/*=============================================================================
    HostFileManager.h: a file manager over a fresh host directory for tests
    that need real files, and a scope that installs it as GFileManager.

    Relative names resolve from its "System" folder (the default directory),
    so "../Maps/x" lands in a sibling folder still inside the test directory.
    The readers, writers, write flags, DiskSpace and SizeLie are those of the
    host folder file manager (HostFolderFiles.h). The directory is removed
    with everything in it when the manager goes, or when the process exits
    normally if it never goes.
=============================================================================*/
#pragma once

#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "HostFolderFiles.h"

// A host file manager over a fresh temporary folder: names resolve from its
// "System" folder, and missing folders fail a write.
class FHostFileManager : public FHostFolderFiles
{
public:
    FHostFileManager() : FHostFolderFiles(NewTempFolder() + "/System", 0), Root(Work.substr(0, Work.rfind('/')))
    {
        mkdir(Work.c_str(), 0700);
        Live().push_back(Root);
    }
    ~FHostFileManager()
    {
        std::vector<std::string>& Folders = Live();
        Folders.erase(std::remove(Folders.begin(), Folders.end(), Root), Folders.end());
        RemoveTree(Root);
    }
    FHostFileManager(const FHostFileManager&) = delete;
    FHostFileManager& operator=(const FHostFileManager&) = delete;

    // Test set-up: writes or reads a file directly.
    void Put(const std::string& Name, const std::string& Bytes)
    {
        MakeParents(HostPath(Name.c_str()));
        FILE* F = std::fopen(HostPath(Name.c_str()).c_str(), "wb");
        if (!F)
            return;
        std::fwrite(Bytes.data(), 1, Bytes.size(), F);
        std::fclose(F);
    }
    std::string Get(const std::string& Name) const
    {
        std::string Bytes;
        FILE* F = std::fopen(HostPath(Name.c_str()).c_str(), "rb");
        if (!F)
            return Bytes;
        char Buffer[4096];
        for (size_t Got; (Got = std::fread(Buffer, 1, sizeof(Buffer), F)) > 0;)
            Bytes.append(Buffer, Got);
        std::fclose(F);
        return Bytes;
    }
    bool Exists(const std::string& Name) const { return HostSize(Name.c_str()) >= 0; }

private:
    std::string Root;       // the test directory, removed at the end

    // The folders of the managers alive: a manager that is never destroyed (a
    // fuzz target's world, made once a process) has its folder removed when
    // the process exits.
    static std::vector<std::string>& Live()
    {
        static std::vector<std::string> Folders;
        static const bool Registered = (std::atexit([] {
                                            for (const std::string& Folder : Live())
                                                RemoveTree(Folder);
                                        }),
                                        true);
        (void)Registered;
        return Folders;
    }

    static std::string NewTempFolder()
    {
        char Template[] = "/tmp/corefilesXXXXXX";
        return mkdtemp(Template) ? Template : "";
    }
    static void RemoveTree(const std::string& Path)
    {
        if (Path.empty())
            return;
        if (DIR* D = opendir(Path.c_str()))
        {
            while (dirent* E = readdir(D))
            {
                const std::string Name = E->d_name;
                if (Name != "." && Name != "..")
                    RemoveTree(Path + "/" + Name);
            }
            closedir(D);
            rmdir(Path.c_str());
        }
        else
            unlink(Path.c_str());
    }
};

// Installs a fresh host file manager as GFileManager for its scope.
class FHostFileScope
{
public:
    FHostFileManager Disk;

    FHostFileScope() : Saved(GFileManager) { GFileManager = &Disk; }
    ~FHostFileScope() { GFileManager = Saved; }
    FHostFileScope(const FHostFileScope&) = delete;
    FHostFileScope& operator=(const FHostFileScope&) = delete;

private:
    FFileManager* Saved;
};
