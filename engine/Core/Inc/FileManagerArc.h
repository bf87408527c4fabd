/*=============================================================================
    FileManagerArc.h: files served out of one packed archive, with every
    other request passed to the manager beneath.

    Archive layout (little-endian): the items' bytes, the item table (a
    compact-index count, then per item its name, offset, size and an extra
    word), and a 20-byte trailer: magic 0x9FE3C5A3, table offset, file size,
    version 1, CRC of everything before the trailer.

    - Init opens the archive through GFileManager; a missing archive leaves
      the manager transparent. A trailer that does not match, or a table
      whose items do not lie inside the archive's data, is fatal ("The
      module %s is incomplete -- ..."); with Verify the CRC is checked too.
    - A request matches the first item whose name matches
      ToArcFilename(request) as a pattern ('*' only; case and slash
      direction ignored).
    - Item readers share the archive stream: a reader seeks it only when
      another reader used it last. Reads stop at the item's end: the
      missing bytes are zeros and the reader's ArIsError is set.
=============================================================================*/
#pragma once

#include "Core.h"

enum : DWORD
{
    ARC_Magic       = 0x9FE3C5A3,
    ARC_Version     = 1,
    ARC_TrailerSize = 20,
    ARC_CrcPiece    = 16384,
};

struct FArchiveItem
{
    FString Filename;
    DWORD   Offset = 0;
    DWORD   Size = 0;
    DWORD   Extra = 0;

    friend FArchive& operator<<(FArchive& Ar, FArchiveItem& Item);
};
// Stored as at least its name's length byte and three words: a table's count is checked against it.
template<> constexpr INT ArchiveMinElementBytes<FArchiveItem>() { return 13; }

struct FArchiveHeader
{
    INT Magic = (INT)ARC_Magic;
    INT TableOffset = -1;
    INT FileSize = 0;
    INT Ver = ARC_Version;
    INT CRC = 0;
    TArray<FArchiveItem> Items;
};

class FFileManagerArc : public FFileManager
{
public:
    class FFileReaderArc : public FArchive
    {
    public:
        GMALLOC_CLASS_OPERATORS

        FFileReaderArc(FFileManagerArc* InMgr, const FArchiveItem& Item);
        ~FFileReaderArc() override;
        void Serialize(void* V, INT Length) override;
        void Seek(INT P) override;
        void Precache(INT HintCount) override;
        INT  Tell() override      { return Pos; }
        INT  TotalSize() override { return Size; }

        FFileManagerArc* Mgr;
        INT Base;
        INT Size;
        INT Pos = 0;
    };

    FFileManagerArc(FFileManager* InFM, const char* InWad) : FM(InFM), Wad(InWad) {}
    ~FFileManagerArc();

    void      Init(INT Startup) override;
    FArchive* CreateFileReader(const char* Filename, DWORD Flags, FOutputDevice* Error) override;
    FArchive* CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error) override { return FM->CreateFileWriter(Filename, Flags, Error); }
    INT       FileSize(const char* Filename) override;
    INT       Delete(const char* Filename, INT RequireExists, INT EvenReadOnly) override { return FM->Delete(Filename, RequireExists, EvenReadOnly); }
    DWORD     Copy(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes,
                   DWORD Compress, FCopyProgress* Progress) override { return FM->Copy(Dest, Src, Replace, EvenIfReadOnly, Attributes, Compress, Progress); }
    INT       Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes) override { return FM->Move(Dest, Src, Replace, EvenIfReadOnly, Attributes); }
    QWORD     GetGlobalTime(const char* Filename) override { return FM->GetGlobalTime(Filename); }
    INT       SetGlobalTime(const char* Filename) override { return FM->SetGlobalTime(Filename); }
    INT       MakeDirectory(const char* Path, INT Tree) override { return FM->MakeDirectory(Path, Tree); }
    INT       DeleteDirectory(const char* Path, INT RequireExists, INT Tree) override { return FM->DeleteDirectory(Path, RequireExists, Tree); }
    TArray<FString> FindFiles(const char* Pattern, INT Files, INT Directories) override;
    INT       SetDefaultDirectory(const char* Dir) override { return FM->SetDefaultDirectory(Dir); }
    FString   GetDefaultDirectory() override { return FM->GetDefaultDirectory(); }
    INT       CompareFileTimes(const char* A, const char* B) override { return FM->CompareFileTimes(A, B); }
    void      CountMem(FCountMem& Mem) override;

    // The first item a request matches, or null.
    const FArchiveItem* FindItem(const char* Filename) const;

    FFileManager*   FM;
    const char*     Wad;
    FArchiveHeader  Header;
    FArchive*       Ar = nullptr;
    FFileReaderArc* Cur = nullptr;
    INT             Verify = 0;

private:
    void ReadTrailer(INT Size);
    void CheckCrc(INT Size);
    void LoadTable(INT Size);
};

FString ToArcFilename(const char* Filename);
FString FromArcFilename(const char* ArcName);
INT     WildcardMatch(const char* Pattern, const char* Name);
