/*=============================================================================
    UnEngine.cpp: the engine base: engine-wide start-up and shut-down, the
    audio and UI subsystems from the ini, and the registry of global
    temporary objects.
=============================================================================*/
#include "BspDrawLists.h"
#include "EngineSubsystems.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "UnEngine.h"
#include "Client.h"
#include "Url.h"
#include "ViewportDrawing.h"
#include "VerletManager.h"
#include "ParticleClasses.h"

#include <cstddef>

#define ENGINE_NAME(Name) FName ENGINE_##Name;
#include "EngineNames.inl"
#undef ENGINE_NAME

// Script packages find their events by these names: the list is fixed.
enum
{
    ENGINE_NameCount = 0
#define ENGINE_NAME(Name) + 1
#include "EngineNames.inl"
#undef ENGINE_NAME
};
static_assert(ENGINE_NameCount == 274, "keep EngineNames.inl whole");

INT    GUseFixedTimeStep = 0;
FLOAT  GFixedTimeStep = 0.0f;
DOUBLE GCurrentTime = 0.0;
FLOAT  GDeltaTime = 0.0f;

UEngine*            GEngine = nullptr;
FMemStack           GEngineMem;
FTempLineBatcher*   GTempLineBatcher = nullptr;
UGlobalTempObjects* GGlobalTempObjects = nullptr;


IMPLEMENT_CLASS(UEngine)
IMPLEMENT_CLASS(UGlobalTempObjects)

// The engine's memory cache is tiny on this console, whatever CacheSizeMegs says.
enum { ENGINE_CacheBytes = 2048, ENGINE_CacheItems = 16, ENGINE_MemStackChunk = 2048 };
// Load flags of the script side of native classes: quiet, and the loader's 0x2000.
enum { ENGINE_NativeScriptLoadFlags = 0x2002 };

/*-----------------------------------------------------------------------------
    Construction and the class.
-----------------------------------------------------------------------------*/

UEngine::UEngine()
{
    AnimationCache = CreateAnimationCache();
    ParticleMaterial = CreateParticleMaterial();
}

// The one native property; its value loads from "Engine.Engine" of the system ini.
void UEngine::StaticConstructor()
{
    UClass* const Owner = GetClass();
    UObject* const Memory = StaticAllocateObject(UIntProperty::StaticClass(), Owner, FName("CacheSizeMegs", FNAME_Add),
                                                 ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
    if (Memory)
        new(Memory) UIntProperty(EC_CppProperty, (INT)offsetof(UEngine, CacheSizeMegs), "Settings", PropertyFlags_Config);
}

/*-----------------------------------------------------------------------------
    Start-up and shut-down.
-----------------------------------------------------------------------------*/

void UEngine::Init()
{
    GEngine = this;
    RegisterEngineNames();
    FURL::StaticInit();
    GEngineMem.Init(ENGINE_MemStackChunk);
    GCache.Init(ENGINE_CacheBytes, ENGINE_CacheItems, nullptr, 0);
    appRandInit(GUseFixedTimeStep ? 0 : (INT)appCycles());
    CreateSkeletalPool();
    if (!GTempLineBatcher)
        GTempLineBatcher = new FTempLineBatcher;
    // One primitive object answers for every actor that collides as its cylinder.
    Cylinder = ConstructObject<UPrimitive>(UPrimitive::StaticClass(), UObject::GetTransientPackage());
    AddToRoot();
    GGlobalTempObjects = ConstructObject<UGlobalTempObjects>(UGlobalTempObjects::StaticClass());
    LoadNativeClassScripts();
    VerletInit();
    USkeletalMeshInstance::InitGlobal();
    // The BSP's shared light texture is made once the program draws.
    if (CanvasDrawingStarted())
        BSPGlobalInit();
    TrailGlobalInit();
}

void RegisterEngineNames()
{
    #define ENGINE_NAME(Name) ENGINE_##Name = FName(#Name, FNAME_Intrinsic);
    #include "EngineNames.inl"
    #undef ENGINE_NAME
}

UBOOL UEngine::NeedsScriptLoad(UClass* Class)
{
    return Class && !Class->GetLinker();
}

// Every class that so far exists only natively gets its package data now,
// before the game starts.
void UEngine::LoadNativeClassScripts()
{
    for (INT i = 0; i < GObjObjects.Num(); i++)
    {
        UClass* const Class = Cast<UClass>(GObjObjects(i));
        if (NeedsScriptLoad(Class))
            StaticLoadObject(UClass::StaticClass(), Class->GetOuter(), Class->GetName(), nullptr,
                             ENGINE_NativeScriptLoadFlags, nullptr);
    }
}

void UEngine::Destroy()
{
    // The Verlet manager stays: it has no release.
    TrailGlobalRelease();
    BSPGlobalRelease();
    USkeletalMeshInstance::ReleaseGlobal();
    RemoveFromRoot();
    Audio = nullptr;
    UserInterface = nullptr;
    Client = nullptr;
    FURL::StaticExit();
    GEngineMem.Exit();
    GCache.Exit(1);
    delete GTempLineBatcher;
    GTempLineBatcher = nullptr;
    DestroySkeletalPool();
    Super::Destroy();
}

void UEngine::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // The shared particle material lives in the transient package: only the
    // engine keeps it from being collected.
    Ar << *(UObject**)&ParticleMaterial;
    Ar << *(UObject**)&Cylinder << *(UObject**)&Client << *(UObject**)&Audio << *(UObject**)&GRenDev
       << *(UObject**)&UserInterface;
}

/*-----------------------------------------------------------------------------
    Subsystems from the ini.
-----------------------------------------------------------------------------*/

void UEngine::InitAudio()
{
    if (!UseSound || !GIsClient || ParseParam(appCmdLine(), "NOSOUND"))
        return;
    UClass* const AudioClass = StaticLoadClass(UAudioSubsystem::StaticClass(), nullptr, "ini:Engine.Engine.AudioDevice",
                                               nullptr, LoadFlags_Fatal, nullptr);
    if (!AudioClass)
        return;
    Audio = ConstructObject<UAudioSubsystem>(AudioClass);
    if (!Audio->Init())
    {
        delete Audio;
        Audio = nullptr;
    }
}

UUserInterfaceSubsystem* UEngine::InitUserInterface()
{
    if (!GIsClient)
        return nullptr;
    UClass* const UIClass = StaticLoadClass(UUserInterfaceSubsystem::StaticClass(), nullptr,
                                            "ini:Engine.Engine.UserInterface", nullptr, LoadFlags_Fatal, nullptr);
    if (!UIClass)
        return nullptr;
    UUserInterfaceSubsystem* const Result = ConstructObject<UUserInterfaceSubsystem>(UIClass);
    if (!Result || !Result->Init())
        return nullptr;
    Result->SetUGameEngine(this);
    return Result;
}

/*-----------------------------------------------------------------------------
    Flushing and gamma.
-----------------------------------------------------------------------------*/

void UEngine::Flush(INT AllowPrecache)
{
    GCache.Flush(0, ~0u, 0);
    if (Client)
        Client->Flush(AllowPrecache);
}

void UEngine::UpdateGamma()
{
    if (Client)
        Client->UpdateGamma();
}

void UEngine::RestoreGamma()
{
    if (Client)
        Client->RestoreGamma();
}

/*-----------------------------------------------------------------------------
    UGlobalTempObjects.
-----------------------------------------------------------------------------*/

UGlobalTempObjects::UGlobalTempObjects()
{
    AddToRoot();
}

void UGlobalTempObjects::ClearGlobalObjects()
{
    for (INT i = 0; i < GlobalObjectPtrs.Num(); i++)
        *GlobalObjectPtrs(i) = nullptr;
    GlobalObjectPtrs.Empty();
}

// The collector's reference pass neither loads nor saves: that is when the
// registered objects are let go.
void UGlobalTempObjects::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    if (!Ar.IsLoading() && !Ar.IsSaving())
        ClearGlobalObjects();
}

void UGlobalTempObjects::Destroy()
{
    Super::Destroy();
    ClearGlobalObjects();
}

void UGlobalTempObjects::CountMem(FCountMem& Count)
{
    Super::CountMem(Count);
    Count.Add(sizeof(GlobalObjectPtrs) + (size_t)GlobalObjectPtrs.ArrayMax * sizeof(UObject**));
}
