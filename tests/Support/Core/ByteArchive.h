/*=============================================================================
    ByteArchive.h: archives over bytes in memory for tests, the benchmarks
    and the fuzz targets, and a few archives that only watch what a
    serialiser does.

    TMemoryArchive reads or writes a byte container it is handed (a vector
    or a string: a memory file's contents), at a position that can go back.
    FByteVectorArchive owns its bytes. Both behave as a file would:
    - a read past the end, or of a negative length, sets the error flag,
      hands back zeros and leaves the position at the end;
    - CutAt >= 0 cuts the bytes at that offset, so one buffer serves a whole
      truncation loop: reads stop there as in a file cut short, and a write
      past it keeps what fits and fails as on a full disk (CutAt 0: every
      write fails);
    - with bKnowsPosition clear, Tell and TotalSize answer INDEX_NONE and
      Seek does nothing, as for a stream with no position (a bit stream);
    - Seek outside the bytes sets the error flag.
=============================================================================*/
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core.h"

template<class TBytes> class TMemoryArchive : public FArchive
{
public:
    TBytes& Bytes;
    INT     Pos = 0;
    INT     CutAt = INDEX_NONE;        // see the banner; INDEX_NONE: not cut
    UBOOL   bKnowsPosition = 1;

    TMemoryArchive(TBytes& InBytes, UBOOL bLoading, UBOOL bPersistent = 1) : Bytes(InBytes)
    {
        ArIsLoading = bLoading;
        ArIsSaving = !bLoading;
        ArIsPersistent = bPersistent;
    }

    // Where the bytes end for this archive: their size, or the cut.
    INT End() const
    {
        const INT Size = (INT)Bytes.size();
        return CutAt >= 0 && CutAt < Size ? CutAt : Size;
    }

    void Serialize(void* V, INT Length) override
    {
        if (ArIsLoading)
            Read(V, Length);
        else
            Write(V, Length);
    }
    INT Tell() override { return bKnowsPosition ? Pos : INDEX_NONE; }
    INT TotalSize() override { return bKnowsPosition ? End() : INDEX_NONE; }
    void Seek(INT InPos) override
    {
        if (!bKnowsPosition)
            return;
        if (InPos < 0 || InPos > (INT)Bytes.size())
            ArIsError = 1;
        else
            Pos = InPos;
    }

private:
    void Read(void* V, INT Length)
    {
        if (Length < 0 || Length > End() - Pos)
        {
            std::memset(V, 0, Length > 0 ? (size_t)Length : 0);
            Pos = std::max(Pos, End());
            ArIsError = 1;
            return;
        }
        if (Length > 0)
            std::memcpy(V, Bytes.data() + Pos, (size_t)Length);
        Pos += Length;
    }
    void Write(const void* V, INT Length)
    {
        if (Length < 0)
        {
            ArIsError = 1;
            return;
        }
        INT Fits = Length;
        if (CutAt >= 0)
            Fits = std::clamp(CutAt - Pos, 0, Length);
        if ((size_t)Pos + Fits > Bytes.size())
            Bytes.resize((size_t)Pos + Fits);
        if (Fits > 0)
            std::memcpy(Bytes.data() + Pos, V, (size_t)Fits);
        Pos += Fits;
        if (Fits < Length)
            ArIsError = 1;
    }
};

// Holds the bytes of an archive that owns them; a base so that they exist
// before the archive that refers to them.
struct FOwnedBytes
{
    std::vector<BYTE> Storage;
};

// Writes into or reads from bytes of its own.
class FByteVectorArchive : private FOwnedBytes, public TMemoryArchive<std::vector<BYTE>>
{
public:
    FByteVectorArchive(UBOOL bLoading, UBOOL bPersistent, const std::vector<BYTE>& In = std::vector<BYTE>())
        : FOwnedBytes{In}, TMemoryArchive(Storage, bLoading, bPersistent)
    {
    }
    FByteVectorArchive(const FByteVectorArchive&) = delete;
    FByteVectorArchive& operator=(const FByteVectorArchive&) = delete;
};

// Names travel as their 4-byte index, the way a package stores a name-table
// index, in a simplified form that needs no name table of its own.
class FNameIndexByteArchive : public FByteVectorArchive
{
public:
    using FByteVectorArchive::FByteVectorArchive;
    FArchive& operator<<(FName& Name) override
    {
        INT Index = Name.GetIndex();
        *this << Index;
        if (ArIsLoading)
            Name = FName((EName)Index);
        return *this;
    }
};

// Records every object reference it is handed, in order, as the collector's
// reference walk would see them; with bKeepNone clear, empty references are
// left out. Neither loads nor saves.
class FReferenceList : public FArchive
{
public:
    std::vector<UObject*> Seen;
    UBOOL bKeepNone = 1;

    FArchive& operator<<(UObject*& Object) override
    {
        if (Object || bKeepNone)
            Seen.push_back(Object);
        return *this;
    }
};

// A host text file whose lines collect in Text, for the dumps that write files.
class FStringFile : public FFile
{
public:
    std::string Text;
    UBOOL IsValid() const override { return 1; }
    void Print(const char* Fmt, ...) override
    {
        char Line[512];
        va_list Args;
        va_start(Args, Fmt);
        std::vsnprintf(Line, sizeof(Line), Fmt, Args);
        va_end(Args);
        Text += Line;
    }
};
