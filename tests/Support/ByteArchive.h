// Byte streams in memory for tests that check what something writes and that
// it reads back what it wrote, an archive that lists the object references
// a serialiser walks, and a host text file kept in memory.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core.h"

// Writes into or reads from a byte vector. Reading past the end sets the error
// flag and hands back zeros, as a file that is cut short would; so does a
// negative length.
class FByteVectorArchive : public FArchive
{
public:
    std::vector<BYTE> Bytes;
    size_t Pos = 0;

    FByteVectorArchive(UBOOL bLoading, UBOOL bPersistent, const std::vector<BYTE>& In = std::vector<BYTE>())
        : Bytes(In)
    {
        ArIsLoading = bLoading;
        ArIsSaving = !bLoading;
        ArIsPersistent = bPersistent;
    }
    void Serialize(void* V, INT Length) override
    {
        if (ArIsSaving)
        {
            Bytes.insert(Bytes.end(), (BYTE*)V, (BYTE*)V + Length);
            return;
        }
        if (Length < 0 || Pos + Length > Bytes.size())
        {
            ArIsError = 1;
            memset(V, 0, Length > 0 ? Length : 0);
            return;
        }
        memcpy(V, &Bytes[Pos], Length);
        Pos += Length;
    }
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
// reference walk would see them.
class FReferenceList : public FArchive
{
public:
    std::vector<UObject*> Seen;
    FArchive& operator<<(UObject*& Object) override
    {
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
