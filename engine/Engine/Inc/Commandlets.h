/*=============================================================================
    Commandlets.h: the engine's command-line tools.

    The server commandlet runs the game engine without a viewport and ticks
    it in a timed loop until an exit is requested. The unpack commandlet
    lists or extracts the files packed in an archive; it reads the archive
    through the platform's archive file manager, which the platform hands
    over through GOpenPackedArchive.
=============================================================================*/
#pragma once

#include "Core.h"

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
    // "-l <archive>" lists, "-x <archive>" extracts into the current directory; always 0.
    INT Main(const char* Parms) override;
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

// Makes the archive file manager for the archive Wad, read through FM (magic
// 0x9FE3C5A3, no table read yet, verifying); null when the platform has none.
extern FPackedArchive* (*GOpenPackedArchive)(FFileManager* FM, const char* Wad);

// A packed name that stays inside the output directory: relative, without a
// drive, and without "." or ".." components. Separators are "/" already.
UBOOL IsSafeUnpackPath(const FString& Name);
