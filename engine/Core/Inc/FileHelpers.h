/*=============================================================================
    FileHelpers.h: whole-file helpers (load, save, bitmap, touch, temporary
    names) and the package file search.

    Rules for callers:
    - Every helper goes through a file manager, normally GFileManager.
      Results are 1 for success and 0 for failure unless stated otherwise.
    - A save reports success only when every byte reached the file: a writer
      that fails on the way or on closing makes the save fail, so the caller
      keeps its data to retry. A save that replaces a file writes
      "<name>.tmp" first and renames it over the old file only on success,
      so a failed save leaves the previous file as it was.
    - Text files load as 8-bit text; UTF-16 text with a byte-order mark is
      narrowed (code points of 256 and above become 127).
    - Package names reach the search from package import tables, travel
      URLs and peers' package maps. The search therefore refuses names with
      "/", "\", ":" or "..", so a name resolves only inside the working
      folder and the configured search paths. Only a name that comes from the
      local configuration may pass bLocalName to lift that rule.
    - The search paths are patterns "<folder>*<extension>" held in
      GPackageSearchPaths, which start-up fills.
    - File names handed back through a character buffer fit in
      PACKAGE_PATH_MAX characters with the terminator; a path that would not
      fit is never truncated, it is skipped.
=============================================================================*/
#pragma once

#include "CoreTypes.h"
#include "Archive.h"
#include "FileManager.h"

class UObject;

enum
{
    PACKAGE_PATH_MAX = 256,         // size of the callers' file-name buffers
};

/*-----------------------------------------------------------------------------
    Globals.
-----------------------------------------------------------------------------*/

// 1 on the console: script packages searched as "*.q" are stored as ".qgx".
extern INT GPlatform;

// Package search patterns in search order, e.g. "../System/*.q". Platform
// start-up fills it from the system object's Paths; tests fill it directly.
extern TArray<FString> GPackageSearchPaths;

// A saving archive that stores nothing, for saving passes without output.
class FArchiveDummySave : public FArchive
{
public:
    FArchiveDummySave()
    {
        ArIsSaving = 1;
    }
};

extern FArchiveDummySave GArchiveDummySave;

// One problem met while loading for the editor.
struct FEdLoadError
{
    FString Desc;
};

extern TArray<FEdLoadError> GEdLoadErrors;

/*-----------------------------------------------------------------------------
    Whole files.
-----------------------------------------------------------------------------*/

// Reads the whole file into Result. 0 when it cannot be opened (Result is
// untouched) or when the reader reports an error (Result holds what was read).
UBOOL appLoadFileToArray(TArray<BYTE>& Result, const char* Filename, FFileManager* FileManager = GFileManager,
                         DWORD ReadFlags = 0, UBOOL Log = 0);

// As appLoadFileToArray, decoding the bytes as text; Result always ends with
// its terminator when the file opened.
UBOOL appLoadFileToString(FString& Result, const char* Filename, FFileManager* FileManager = GFileManager,
                          DWORD ReadFlags = 0, UBOOL Log = 0);

// Writes the characters of String (no terminator, no byte-order mark). An
// empty string writes nothing and returns 0.
UBOOL appSaveStringToFile(const FString& String, const char* Filename, FFileManager* FileManager = GFileManager,
                          DWORD WriteFlags = 0, UBOOL Log = 0);

// Writes "<Pattern>.bmp", an uncompressed 24-bit bottom-up bitmap of the
// Width x Height pixels in Data (row-major; the first three bytes of each
// entry in memory order). 0 on success, -1 when it cannot be written.
INT appCreateBitmap(const char* Pattern, INT Width, INT Height, const DWORD* Data,
                    FFileManager* FileManager = GFileManager);

// Opens the file for appending and closes it at once; 1 when it could be opened.
UBOOL appUpdateFileModTime(const char* Filename);

// Writes "<Path><counter in 4+ hex digits>.tmp" into Result256 (a buffer of
// PACKAGE_PATH_MAX characters), a name GFileManager reports absent or empty.
// 0, with Result256 empty, when Path is too long for the buffer.
UBOOL appCreateTempFilename(const char* Path, char* Result256);

/*-----------------------------------------------------------------------------
    Package files.
-----------------------------------------------------------------------------*/

// Strict: 1 only for a package file whose summary GUID equals Guid.
UBOOL appCheckPackageFileGUID(const char* Filename, const FGuid& Guid);

// Lenient, used by the search: 1 without a Guid, for ".q" files, for files
// that do not open and for files that are not packages; otherwise 1 only
// when the summary GUID equals Guid.
UBOOL CheckPotentialFileGuid(const char* Filename, const FGuid* Guid);

// Finds the file of the package named In: the name itself when it holds a
// "." and exists, else through GPackageSearchPaths with the current
// language's variant first; with a Guid, last the download cache's
// "<CachePath>/<GUID>-<GenerationLevel>.qxx". 1 with the path in Out
// (PACKAGE_PATH_MAX characters), else 0. Names ending in ".so" are never found.
UBOOL appFindPackageFile(const char* In, const FGuid* Guid, char* Out, INT GenerationLevel = 0,
                         UBOOL bLocalName = 0);

// The download cache's file of a package: "<CachePath>/<GUID>-<Generation>.qxx".
// The search and the downloader both name cached files with it.
FString appCachedPackageFilename(const char* CachePath, const FGuid& Guid, INT Generation);

// The file name, without folders, of the outermost package of Package (which
// must be a package); Out is "" and the result 0 when none is found.
UBOOL appFindTopPackageShortFilename(UObject* Package, const FGuid* Guid, char* Out, INT GenerationLevel = 0);

// 1 when Name may name a package file found for an outside caller: not
// empty, and free of "/", "\", ":" and "..".
UBOOL appIsSafePackageName(const char* Name);
