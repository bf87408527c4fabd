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

// A surface of the model lying on the floor, its texture axes along X and
// Y, drawn with a plain shader; returns its index.
inline INT AddShadedFloorSurface(UModel* Model)
{
    const INT Base = Model->Vectors.Num();
    Model->Vectors.AddItem(FVector(0.f, 0.f, 1.f));
    Model->Vectors.AddItem(FVector(1.f, 0.f, 0.f));
    Model->Vectors.AddItem(FVector(0.f, 1.f, 0.f));
    FBspSurf Surf;
    Surf.pBase = Model->Points.AddItem(FVector(0.f, 0.f, 0.f));
    Surf.vNormal = Base;
    Surf.vTextureU = Base + 1;
    Surf.vTextureV = Base + 2;
    Surf.PolyFlags = 0;
    Surf.Material = (UMaterial*)UObject::StaticConstructObject(UShader::StaticClass(), UObject::GetTransientPackage(),
                                                               NAME_None, 0, nullptr, GError);
    return Model->Surfs.AddItem(Surf);
}
