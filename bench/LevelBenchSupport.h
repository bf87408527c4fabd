// Shared set-up of the benchmarks that run a level: the object system with
// the engine's classes, and a level whose play has begun, with collision on.
#pragma once

#include "Engine.h"
#include "BenchSupport.h"

// The object system with the engine classes, started once.
inline void StartLevelWorld()
{
    static bool bStarted = false;
    if (bStarted)
        return;
    bStarted = true;
    StartConsoleMemory();
    FName::StaticInit();
    UObject::StaticInit();
    RegisterEngineClasses();
    ULevel::StaticClass();
    if (!GMem.DefaultChunkSize)
        GMem.Init(65536);
    GEngineMem.Init(65536);
}

// A level whose info actor has begun play, with collision on.
inline ULevel* NewLevel(const char* MapName = "BenchMap")
{
    ULevel* const Level = (ULevel*)UObject::StaticConstructObject(ULevel::StaticClass(), UObject::CreatePackage(nullptr, MapName),
                                                                 NAME_None, 0, nullptr, GError);
    ALevelInfo* const Info = (ALevelInfo*)Level->SpawnActor(ALevelInfo::StaticClass());
    Info->bBegunPlay = 1;
    Info->TimeDilation = 1.f;
    Level->SetActorCollision(1);
    return Level;
}
