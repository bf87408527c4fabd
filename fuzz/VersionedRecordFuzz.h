/*=============================================================================
    VersionedRecordFuzz.h: targets that read one stored record at one of a
    table of package versions.

    Input: one byte choosing the versions (modulo the table), then the
    record's bytes. The target names its record class (FRecord), how a good
    one is filled (Fill: the seeds are it saved at each row of the table)
    and what a record that loads goes through (Use) before its memory is
    counted and it is saved again.
=============================================================================*/
#pragma once

#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "Layouts/LayoutArchive.h"

struct FFuzzVersions
{
    INT Ver, LicenseeVer;
};

// Reads or writes at the versions, with one real object as the object table:
// the transient package, of a class no record refers to, so a reference a
// record reads is one its loader must refuse or its users must cope with.
inline void FuzzPrepareVersions(FLayoutArchive& Ar, const FFuzzVersions& V)
{
    Ar.Objects = { UObject::GetTransientPackage() };
    Ar.ArVer = V.Ver;
    Ar.ArLicenseeVer = V.LicenseeVer;
}

// The seeds and the two entry points of such a target, over its record.
template<class TTarget, size_t N> class TVersionedRecordFuzz
{
    using FRecord = typename TTarget::FRecord;

public:
    explicit TVersionedRecordFuzz(const FFuzzVersions (&InVersions)[N]) : Versions(InVersions) {}

    std::vector<std::string> Seeds() const
    {
        std::vector<std::string> Result;
        for (size_t i = 0; i < N; i++)
        {
            FRecord* const Source = FEngineWorld::New<FRecord>();
            TTarget::Fill(Source);
            FLayoutArchive Ar(0, 1);
            FuzzPrepareVersions(Ar, Versions[i]);
            Source->Serialize(Ar);
            Forget(Source);
            Result.push_back(std::string(1, (char)i) + std::string(Ar.Bytes.begin(), Ar.Bytes.end()));
        }
        return Result;
    }

    void Initialize()
    {
        FuzzStartQuiet();
        World = new FEngineWorld;
        FuzzWriteSeedsIfAsked();
    }

    void TestOneInput(const uint8_t* Data, size_t Size)
    {
        FFuzzInput In = { Data, Size };
        const FFuzzVersions& V = Versions[In.Byte() % N];
        const std::string Rest = In.Rest();
        FuzzGuarded([&] { Run(V, Rest); });
    }

private:
    void Run(const FFuzzVersions& V, const std::string& Bytes)
    {
        FRecord* const Record = FEngineWorld::New<FRecord>();
        FLayoutArchive Ar(1, 1, std::vector<BYTE>(Bytes.begin(), Bytes.end()));
        FuzzPrepareVersions(Ar, V);
        Record->Serialize(Ar);
        if (!Ar.IsError())
        {
            TTarget::Use(Record);
            FCountMem Count;
            Record->CountMem(Count);
            FLayoutArchive Save(0, 1);
            FuzzPrepareVersions(Save, V);
            Record->Serialize(Save);
        }
        Forget(Record);
    }

    // Destroyed and freed as the collector would: a long run makes millions.
    static void Forget(FRecord* Record)
    {
        Record->ConditionalDestroy();
        GIsGarbageCollecting = 1;
        delete Record;
        GIsGarbageCollecting = 0;
    }

    const FFuzzVersions (&Versions)[N];
    FEngineWorld* World = nullptr;
};
