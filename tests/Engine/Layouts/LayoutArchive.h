// A byte archive for the stored-layout tests: it knows its size (so counts
// read from it are checked against the bytes left), seeks (for lazy
// arrays), stores names as their 4-byte index and object references as a
// compact index into a small table of stand-in objects, as a package does.
#pragma once

#include <functional>
#include <vector>

#include "ByteArchive.h"
#include "Engine.h"

class FLayoutArchive : public FNameIndexByteArchive
{
public:
    std::vector<UObject*> Objects;      // index + 1 on disk, 0 for none

    FLayoutArchive(UBOOL bLoading, UBOOL bPersistent, const std::vector<BYTE>& In = std::vector<BYTE>())
        : FNameIndexByteArchive(bLoading, bPersistent, In)
    {}

    void Serialize(void* V, INT Length) override
    {
        if (!ArIsSaving)
            return FByteVectorArchive::Serialize(V, Length);
        if (Length <= 0)
            return;
        if ((size_t)(Pos + Length) > Bytes.size())
            Bytes.resize(Pos + Length);
        memcpy(&Bytes[Pos], V, Length);
        Pos += Length;
    }
    INT Tell() override { return (INT)Pos; }
    INT TotalSize() override { return (INT)Bytes.size(); }
    void Seek(INT InPos) override
    {
        if (InPos < 0 || (size_t)InPos > Bytes.size())
            ArIsError = 1;
        else
            Pos = InPos;
    }
    using FNameIndexByteArchive::operator<<;
    FArchive& operator<<(UObject*& Object) override
    {
        FCompactIndex Index(0);
        if (!ArIsLoading)
            for (size_t i = 0; i < Objects.size(); i++)
                if (Objects[i] == Object)
                    Index.Value = (INT)i + 1;
        *this << Index;
        if (ArIsLoading)
            Object = Index.Value > 0 && (size_t)Index.Value <= Objects.size() ? Objects[Index.Value - 1] : nullptr;
        return *this;
    }
};

// Stand-in objects for references: only their addresses are used.
inline UObject* FakeObject(INT N)
{
    return (UObject*)(PTRINT)(0x1000 * N);
}

// A persistent package-like stream of the given versions.
struct FLayoutVersions
{
    INT Ver = PACKAGE_FILE_VERSION;
    INT LicenseeVer = PACKAGE_FILE_VERSION_LICENSEE;
};

template<class T> std::vector<BYTE> SaveRecord(T& Record, FLayoutVersions Versions = {}, UBOOL bPersistent = 1)
{
    FLayoutArchive Ar(0, bPersistent);
    Ar.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
    Ar.ArVer = Versions.Ver;
    Ar.ArLicenseeVer = Versions.LicenseeVer;
    Ar << Record;
    return Ar.Bytes;
}

// Loads Record from Bytes; returns the bytes consumed, or -1 on a read error.
template<class T> INT LoadRecord(T& Record, const std::vector<BYTE>& Bytes, FLayoutVersions Versions = {}, UBOOL bPersistent = 1)
{
    FLayoutArchive Ar(1, bPersistent, Bytes);
    Ar.Objects = { FakeObject(1), FakeObject(2), FakeObject(3) };
    Ar.ArVer = Versions.Ver;
    Ar.ArLicenseeVer = Versions.LicenseeVer;
    Ar << Record;
    return Ar.ArIsError ? -1 : (INT)Ar.Pos;
}

// Bytes of little-endian values, for writing fixtures from a layout table.
struct FFixture
{
    std::vector<BYTE> Bytes;
    FFixture& U8(BYTE V)    { Bytes.push_back(V); return *this; }
    FFixture& U16(WORD V)   { return U8((BYTE)V).U8((BYTE)(V >> 8)); }
    FFixture& U32(DWORD V)  { return U16((WORD)V).U16((WORD)(V >> 16)); }
    FFixture& S32(INT V)    { return U32((DWORD)V); }
    FFixture& U64(QWORD V)  { return U32((DWORD)V).U32((DWORD)(V >> 32)); }
    FFixture& F32(FLOAT V)  { return U32(std::bit_cast<DWORD>(V)); }
    FFixture& Zeros(INT Count)
    {
        Bytes.insert(Bytes.end(), Count, 0);
        return *this;
    }
    // Count floats First, First + 1, ...
    FFixture& F32s(INT Count, FLOAT First)
    {
        for (INT i = 0; i < Count; i++)
            F32(First + (FLOAT)i);
        return *this;
    }
};
