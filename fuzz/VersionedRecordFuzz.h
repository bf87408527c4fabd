/*=============================================================================
    VersionedRecordFuzz.h: targets that read one stored record at one of a
    table of package versions.

    Input: one byte choosing the versions (modulo the table), then the
    record's bytes. The target's world answers ValidBytes(Choice), a good
    record at the table's Choice-th versions (the seeds, one a row), and
    Run(Versions, Bytes), which reads, uses and saves the record.
=============================================================================*/
#pragma once

#include "FuzzSupport.h"
#include "Layouts/LayoutArchive.h"

struct FFuzzVersions
{
    INT Ver, LicenseeVer;
};

// Reads or writes at the versions, with one stand-in object as the object table.
inline void FuzzPrepareVersions(FLayoutArchive& Ar, const FFuzzVersions& V)
{
    Ar.Objects = { FakeObject(1) };
    Ar.ArVer = V.Ver;
    Ar.ArLicenseeVer = V.LicenseeVer;
}

// The seeds and the two entry points of such a target, over its world.
template<class TWorld, size_t N> class TVersionedRecordFuzz
{
public:
    explicit TVersionedRecordFuzz(const FFuzzVersions (&InVersions)[N]) : Versions(InVersions) {}

    std::vector<std::string> Seeds() const
    {
        std::vector<std::string> Result;
        for (size_t i = 0; i < N; i++)
            Result.push_back(World->ValidBytes((INT)i));
        return Result;
    }

    void Initialize()
    {
        FuzzStartQuiet();
        World = new TWorld;
        FuzzWriteSeedsIfAsked();
    }

    void TestOneInput(const uint8_t* Data, size_t Size)
    {
        FFuzzInput In = { Data, Size };
        const FFuzzVersions& V = Versions[In.Byte() % N];
        const std::string Rest = In.Rest();
        FuzzGuarded([&] { World->Run(V, Rest); });
    }

private:
    const FFuzzVersions (&Versions)[N];
    TWorld* World = nullptr;
};
