// The internet package's tests: the level tests' small world with the
// package's classes registered and its names entered, and UDP links that
// keep what they would send.
#pragma once

#include <vector>

#include "../Engine/Level/LevelTestSupport.h"
#include "IpDrv.h"

typedef std::vector<BYTE> FDatagram;

// A query interface that keeps its datagrams instead of sending them.
class FCapturingQueryInterface : public FServerQueryInterface
{
public:
    using FServerQueryInterface::FServerQueryInterface;
    std::vector<FDatagram> Sent;
    INT SendTo(FIpAddr Destination, BYTE* Data, INT Count) override
    {
        Sent.emplace_back(Data, Data + Count);
        return Count;
    }
};

class IpDrvWorld : public LevelWorld
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
#define IPDRV_CLASS(TClass, TSuper, TFlags, TConfig) TClass::StaticClass();
#include "IpDrvClassList.inl"
#undef IPDRV_CLASS
        UCompressCommandlet::StaticClass();
        UDecompressCommandlet::StaticClass();
        UHTTPDownload::StaticClass();
        FString Error;
        InitSockets(Error);
    }

    template<class T> T* SpawnLink()
    {
        return (T*)Level->SpawnActor(T::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    }
};
