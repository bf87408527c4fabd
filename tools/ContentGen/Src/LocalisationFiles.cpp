/*=============================================================================
    LocalisationFiles.cpp: the default-language texts of the packages whose
    code reports through localised formats (System/Core.int and
    System/Engine.int).

    Each format takes exactly the arguments its callers pass, in their order
    and of their types: a text with a placeholder too many would read past
    the caller's arguments.
=============================================================================*/
#include "ContentGen.h"

#include <initializer_list>

namespace
{
    struct FText
    {
        const char* Key;
        const char* Text;
    };

    void AddSection(std::string& File, const char* Section, std::initializer_list<FText> Texts)
    {
        File += std::string("[") + Section + "]\r\n";
        for (const FText& Line : Texts)
            File += std::string(Line.Key) + "=" + Line.Text + "\r\n";
        File += "\r\n";
    }
}

std::string CoreLocalisationText()
{
    std::string File;
    AddSection(File, "Errors", {
        { "ObjectNotFound", "Failed to find object '%s %s.%s'" },                 // class, outer, name
        { "FailedLoadObject", "Failed to load '%s %s.%s': %s" },                  // class, outer, name, error
        { "FailedLoad", "Failed to load '%s': %s" },                              // file or package, error
        { "FailedLoadPackage", "Failed to load package: %s" },                    // error
        { "PackageResolveFailed", "Package name could not be resolved" },
        { "PackageNotFound", "Can't find file for package '%s'" },                // package
        { "FileNotFound", "Can't find file '%s'" },                               // file
        { "FilenameToPackage", "Can't convert file name '%s' to a package name" },// file
        { "Sandbox", "Package '%s' is not accessible in this sandbox" },          // package
        { "PackageVersion", "Package '%s' was saved by an unsupported version" },// package
        { "LoadClassMismatch", "%s is not a child class of %s" },                 // class, base class
        { "BinaryFormat", "The file '%s' contains unrecognisable data" },         // file
        { "Aborted", "Aborted" },
        { "OpenFailed", "Failed to open file" },
        { "LinkerExists", "A linker for '%s' already exists" },                   // package
        { "FailedCreate", "Failed to create object %s %s" },                      // class, name
        { "FailedImport", "Can't find %s %s" },                                   // class, import
        { "FailedImportPrivate", "Can't import private object %s %s" },           // class, import
        { "ExportIndex", "Bad export index %i of %i" },
        { "ImportIndex", "Bad import index %i of %i" },
        { "SerialSize", "%s: serial size mismatch: read %i, expected %i" },       // object, read, size
        { "NotInDll", "Can't find native '%s' in package '%s'" },                 // export, package
        { "NoFindImport", "Can't find file '%s' for import" },                    // file
        { "TransientImport", "Can't save a reference to the transient object %s" },
        { "FailedSavePrivate", "Can't save %s: it refers to the private object %s" }, // file, import
        { "SaveWarning", "Error saving '%s'" },                                   // file
        { "Abstract", "Can't create object %s: class %s is abstract" },           // name, class
        { "NotPackaged", "Object is not in a package: %s %s" },                   // class, name
        { "NotWithin", "Object %s %s created in %s instead of %s" },              // class, name, outer class, within
        { "MissingIni", "Can't find the ini file '%s'" },                         // file
        { "MisingIni", "Can't find the ini file '%s'" },                          // file
        { "BadMod", "Can't find the mod '%s'" },                                  // mod
        { "UrlFailed", "Failed to launch the URL" },
    });
    AddSection(File, "Progress", {
        { "Loading", "Loading file %s..." },
        { "Saving", "Saving file %s..." },
        { "Closing", "Closing file %s..." },
    });
    AddSection(File, "Query", {
        { "OldVersion", "The file %s was saved by an older version. Load it anyway?" },
    });
    AddSection(File, "General", {
        { "None", "None" },
        { "True", "True" },
        { "False", "False" },
        { "Yes", "Yes" },
        { "No", "No" },
    });
    return File;
}

std::string EngineLocalisationText()
{
    std::string File;
    AddSection(File, "Errors", {
        { "FailedBrowse", "Failed to enter %s: %s" },                             // map, error
        { "InvalidUrl", "Invalid URL: %s" },                                      // URL
        { "ConnectionFailed", "Connection failed" },
    });
    AddSection(File, "Progress", {
        { "CancelledConnect", "Connection cancelled" },
        { "ConnectingText", "Connecting" },
        { "ConnectingURL", "%s://%s/%s" },                                        // protocol, host, map
        { "Saving", "Saving" },
    });
    return File;
}
