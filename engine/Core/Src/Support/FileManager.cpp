/*=============================================================================
    FileManager.cpp: the file manager's default operations, the stand-by
    manager, and the linear-load and version-control globals.
=============================================================================*/
#include "CorePrivate.h"

// Provides a file manager that is usable from the first moment, plus the path handling that
// managers inherit. The global pointers are constant-initialised to stand-by objects, so
// constructors of other globals can already call through them. Until GFileManager is pointed
// elsewhere, opening a file logs to GError and yields null, and searches come back empty.
static constinit FFileManagerError FileError;
constinit FFileManager* GFileManager = &FileError;

static constinit FDummyLinearLoadSwitcher DummyLLS;
constinit FLinearLoadSwitcher* GLinearLoadSwitcher = &DummyLLS;

TArray<UPackage*> GscPackagesToControl;

/*-----------------------------------------------------------------------------
    Base defaults.
-----------------------------------------------------------------------------*/

// Index of the last "\" or "/", whichever comes later; INDEX_NONE without one.
static INT LastSeparator(const FString& Path)
{
    const INT Back = Path.InStr("\\", 1);
    const INT Forward = Path.InStr("/", 1);
    return Back > Forward ? Back : Forward;
}

// Makes a relative path absolute by resolving its leading "./" and "../" parts against the default
// directory. With "C:/Game/System/" and "../Maps/a.txt", Dir becomes "C:/Game" and the result is
// "C:/Game/Maps/a.txt". Such parts further inside the path are kept as written.
FString FFileManager::ExpandPath(const char* Path)
{
    // A colon anywhere, not just after a drive letter, marks the path as already complete.
    if (appStrchr(Path, ':') || Path[0] == '\\' || Path[0] == '/')
        return FString(Path);

    FString Dir = GetDefaultDirectory();
    // Without this, the first "../" would remove just the trailing separator rather than a
    // directory.
    if (Dir.Len() > 0 && LastSeparator(Dir) == Dir.Len() - 1)
        Dir = Dir.LeftChop(1);
    for (;;)
    {
        if (appStrncmp(Path, "..\\", 3) == 0 || appStrncmp(Path, "../", 3) == 0)
        {
            // Going up stops at the directory's first component.
            const INT Cut = LastSeparator(Dir);
            if (Cut > 0)
                Dir = Dir.Left(Cut);
            // The prefix is consumed even when Dir could not be shortened, so surplus "../" parts
            // are dropped and the loop ends.
            Path += 3;
        }
        else if (appStrncmp(Path, ".\\", 2) == 0 || appStrncmp(Path, "./", 2) == 0)
            Path += 2;
        else
            break;
    }
    return Dir + "/" + Path;
}

const char* FFileManager::CalcHomeDir()
{
    return appBaseDir();
}

/*-----------------------------------------------------------------------------
    FFileManagerError.
-----------------------------------------------------------------------------*/

FArchive* FFileManagerError::CreateFileReader(const char* Filename, DWORD ReadFlags, FOutputDevice* Error)
{
    GError->Logf("Called FFileManagerError::CreateFileReader");
    // Null is the failure callers test for: appLoadFileToArray and appLoadFileToString return 0 on
    // it.
    return nullptr;
}

FArchive* FFileManagerError::CreateFileWriter(const char* Filename, DWORD WriteFlags, FOutputDevice* Error)
{
    GError->Logf("Called FFileManagerError::CreateFileWriter");
    return nullptr;
}

TArray<FString> FFileManagerError::FindFiles(const char* Filename, INT Files, INT Directories)
{
    return TArray<FString>();
}

FString FFileManagerError::GetDefaultDirectory()
{
    return FString();
}

/*-----------------------------------------------------------------------------
    Version control.
-----------------------------------------------------------------------------*/

void FVersionControl::AddPackageToVersionControl(UPackage* InPackage)
{
    // Adding the same package again leaves a single entry.
    GscPackagesToControl.AddUniqueItem(InPackage);
}
