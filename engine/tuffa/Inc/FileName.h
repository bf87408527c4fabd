/*=============================================================================
    FileName.h: file names and the file factory, both the host's.

    A file name is one 8-bit path text; the host decides how names compare,
    how a name resolves against another file's directory and what type an
    extension means. The file factory makes file names and readers per file
    category (1 UI packages, 2 textures).
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

class FileReader;
class FileWriter;
class FileBrowser;
class FileReaderImplementation;

enum FileCategory : int32_t { FILE_CATEGORY_PACKAGE = 1, FILE_CATEGORY_TEXTURE = 2, FILE_CATEGORY_FONT = 3 };

enum FileType : int32_t
{
    UNKNOWN = 0, PACKAGE_TFM = 1, PACKAGE_TFB = 2, TEXTURE_DDS = 3, TEXTURE_TGA = 4, TEXTURE_MOSAIC = 5,
    FONT_TFT = 6, TEXT = 7, XML = 8, HEADER = 9, PAL = 10
};

class FileName
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~FileName() {}
    virtual void SetIdentifier(const char* identifier) = 0;
    // The name taken relative to the directory of base's identifier.
    virtual void SetIdentifier(const FileName* base, const char* name) = 0;
    virtual string GetIdentifier() const = 0;
    virtual FileType GetFileType() const = 0;
    virtual bool IsEqual(const char* identifier) const = 0;
    virtual void Normalize() = 0;
};

class FileFactory : public Singleton<FileFactory>
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~FileFactory() {}
    virtual FileReader* MakeFileReader(FileCategory category);
    virtual FileWriter* MakeFileWriter(FileCategory) { return nullptr; }
    virtual FileName* MakeFileName(FileCategory category) = 0;
    virtual FileBrowser* MakeFileBrowser(FileCategory) { return nullptr; }
    virtual FileReaderImplementation* MakeFileReaderImplementation(FileCategory category) = 0;
};

// A new file name of the category from the file factory; null without one.
FileName* MakeFileNameOf(FileCategory category);

} // namespace tuffa
