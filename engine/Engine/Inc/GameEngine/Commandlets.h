/*=============================================================================
    Commandlets.h: the engine's command-line tools.

    The server commandlet runs the game engine without a viewport and ticks
    it in a timed loop until an exit is requested. The unpack commandlet
    lists or extracts the files packed in an archive; it reads the archive
    through the Core's archive file manager (OpenArchive).
    Items are named relative to the game's root, the parent of the working
    (System) folder: System items land in the working folder, the others
    beside it. An item whose stored name would leave the game's root is
    refused.
=============================================================================*/
#pragma once

#include "Core.h"

class FPackedArchive;

class UServerCommandlet : public UCommandlet
{
    DECLARE_CLASS(UServerCommandlet, UCommandlet, ClassFlags_Transient, Engine)
    UServerCommandlet() {}

    void StaticConstructor();
    // Parms are not used; 0 when the loop ends.
    INT Main(const char* Parms) override;
};

class UQModUnpackCommandlet : public UCommandlet
{
    DECLARE_CLASS(UQModUnpackCommandlet, UCommandlet, ClassFlags_Transient, Engine)
    UQModUnpackCommandlet() {}

    void StaticConstructor();
    // "-l <archive>" lists, "-x <archive>" extracts under the game's root; always 0.
    INT Main(const char* Parms) override;
    // Makes the archive file manager for the archive Wad, read through FM
    // (the Core's FFileManagerArc: magic 0x9FE3C5A3, no table read yet,
    // verifying); null when there is none.
    virtual FPackedArchive* OpenArchive(FFileManager* FM, const char* Wad);
};

// The packed archive as the unpack commandlet reads it.
class FPackedArchive
{
public:
    virtual ~FPackedArchive() {}
    // Opens the archive and reads its item table.
    virtual void Init(INT Startup) = 0;
    virtual INT NumItems() const = 0;
    virtual FString ItemName(INT Index) const = 0;
    virtual INT ItemSize(INT Index) const = 0;
    // A reader of one packed file, bounded by its item, or null.
    virtual FArchive* CreateFileReader(const char* Filename, DWORD ReadFlags, FOutputDevice* Error) = 0;
    // A packed name mapped back to a game path.
    virtual FString FromArcFilename(const FString& Name) const = 0;
};

// A stored item name that stays inside the directory it is relative to:
// relative, without a drive, and without "." or ".." components. Separators
// are "/" already.
UBOOL IsSafeUnpackPath(const FString& Name);
