/*=============================================================================
    Level.cpp: the level object: construction, its place in a map package,
    post-load fix-ups, destruction, memory accounting and small services.
=============================================================================*/
#include "Actor.h"
#include "Info.h"
#include "Level.h"
#include "LevelRender.h"
#include "LevelTables.h"
#include "StoredLayout.h"
#include "PhysicsKit.h"
#include "Model.h"
#include "UnEngine.h"
#include "ProjectorLists.h"

// Reads and writes a level in a package, restores after loading what the package does not hold,
// and releases what the level owns. ULevel::Serialize runs the base part first, then the level's
// own fields in file order under two version counters, and leaves the connectivity table and the
// cooked geometry to helpers that check a stored size before allocating. Archives that neither
// load nor save take the same path and visit references that packages leave out. PostLoad then
// rebuilds derived state: model checks, dynamic lights and the actors' XLevel. MemoryWriteBuffer
// is the growing byte store that holds the cooked geometry.
IMPLEMENT_CLASS(ULevelBase)
IMPLEMENT_CLASS(ULevel)

// Stored versions at which the level's section changed.
enum
{
    // Names with LVER_ are compared with the archive's LicenseeVer(), names with VER_ against its
    // Ver(). The two counters are separate, so 34 and 144 say nothing about which change came
    // first.
    LVER_LevelZoneIATables     = 34,   // AI zone tables and their connectivity
    LVER_LevelForceDisplay     = 50,   // actors always displayed
    VER_LevelZoneSoundTables   = 144,  // sound zone tables
    VER_LevelCookedTriList     = 150,  // the physics kit's cooked level geometry
    // Also the size of the stack buffer through which an unallocatable connectivity table is
    // skipped.
    LEVEL_CookedBlock          = 256,  // cooked bytes are read in blocks of this many
};

/*-----------------------------------------------------------------------------
    ULevelBase.
-----------------------------------------------------------------------------*/

ULevelBase::ULevelBase(UEngine* InEngine, const FURL& InURL)
    : Actors(this)
    , Engine(InEngine)
    , URL(InURL)
    , DemoRecDriver(nullptr)
{
    NetDriver = nullptr;
}

// ULevel::Destroy goes straight to UObject::Destroy, so anything released here must be released
// there as well.
void ULevelBase::Destroy()
{
    if (NetDriver)
        delete (UObject*)(void*)NetDriver;
    NetDriver = nullptr;
    if (DemoRecDriver)
        delete (UObject*)(void*)DemoRecDriver;
    DemoRecDriver = nullptr;
    UObject::Destroy();
}

void ULevelBase::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    if (Ar.IsTrans())
    {
        Ar << Actors;
    }
    else
    {
        Actors.CountBytes(Ar);
        // The count is written twice, the second time in the place of a capacity. Loading reads
        // that second number only to move past it.
        INT Count = Actors.Num(), Capacity = Actors.Num();
        Ar << Count << Capacity;
        if (Ar.IsLoading())
        {
            // Object references take at least a byte each in a package.
            if (Count < 0 || !Ar.CountFits(Count, 1))
            {
                Ar.SetError();
                Actors.Empty();
                return;
            }
            // Zeroed slots mean that a read error halfway through the references leaves null
            // pointers in the rest, not garbage.
            Actors.Empty(Count);
            Actors.AddZeroed(Count);
        }
        for (INT i = 0; i < Actors.Num() && !Ar.GetError(); i++)
            Ar << *(UObject**)&Actors(i);
    }
    Ar << URL;
    // The drivers belong to the running session. Only archives that neither load nor save see
    // them, so a package holds no trace of them.
    if (!Ar.IsLoading() && !Ar.IsSaving())
    {
        Ar << *(UObject**)&NetDriver;
        Ar << *(UObject**)&DemoRecDriver;
    }
}

void ULevelBase::CountMem(FCountMem& Mem)
{
    Mem.BeginUObject(this, "LevelBase");
    Mem.Add(sizeof(ULevelBase) - sizeof(UObject));
    Mem.Add((size_t)Actors.Num() * sizeof(AActor*));
    Mem.EndUObject(true);
}

void ULevelBase::NotifyProgress(const char* Unused, const char* Str1, const char* Str2, FLOAT Seconds)
{
    if (Engine)
        Engine->SetProgress("", Str1, Str2, Seconds);
}

/*-----------------------------------------------------------------------------
    ULevel: construction and destruction.
-----------------------------------------------------------------------------*/

ULevel::ULevel()
{
    // Object creation zeroed the block; the members that need a value of their own get it.
    m_iDebugActiveActor = INDEX_NONE;
    // Destroy and the cooked-list code delete through this pointer, so it has to start as null.
    pNovodexTriList = nullptr;
}

// Pointers are nulled as their objects go, so nothing later in the teardown can reach a freed one.
// The projector records are reference counted: the level drops its own reference and leaves the
// record to any other holder.
void ULevel::Destroy()
{
    // The level made its pawn light when it built its render data.
    delete PawnLight;
    PawnLight = nullptr;
    delete Hash;
    Hash = nullptr;
    // The list holds one reference to each record it names.
    for (FProjectorRenderInfo* const Info : DynamicProjectors)
        if (Info)
            Info->RemoveReference();
    DynamicProjectors.Empty();
    KTermLevelNovodex(this);
    if (ZoneIAConnectivity)
        appFree(ZoneIAConnectivity);
    ZoneIAConnectivity = nullptr;
    GCoronaRender.Reset();
    delete pNovodexTriList;
    pNovodexTriList = nullptr;
    if (NetDriver)
        delete (UObject*)(void*)NetDriver;
    NetDriver = nullptr;
    if (DemoRecDriver)
        delete (UObject*)(void*)DemoRecDriver;
    DemoRecDriver = nullptr;
    delete ModelChecks;
    ModelChecks = nullptr;
    UObject::Destroy();
}

/*-----------------------------------------------------------------------------
    ULevel: serialisation.
-----------------------------------------------------------------------------*/

void ULevel::Serialize(FArchive& Ar)
{
    ULevelBase::Serialize(Ar);
    if (Ar.GetError())
        return;
    // Nothing in the archive records whether the model was left out. GIsCheckpointing must
    // therefore have the same value when reading as when writing, here and at the cooked geometry
    // below, or the following fields are read from the wrong position.
    if (!GIsCheckpointing)
        SerializeObjectRef(Ar, Model);
    // The stored time is only kept for the file's sake: loading leaves the clock alone.
    FLOAT StoredTime = (FLOAT)TimeSeconds;
    Ar << StoredTime;
    SerializeObjectRef(Ar, FirstDeleted);
    // A collection must reach every parked actor, not only the first: the
    // clean-up frees them through this chain, so one the collector freed
    // would be freed again. A collection never follows an actor from
    // another, so the level walks the chain itself.
    if (!Ar.IsLoading() && !Ar.IsSaving())
        for (AActor* Parked = FirstDeleted; Parked; Parked = Parked->Deleted)
            SerializeObjectRef(Ar, Parked->Deleted);
    for (INT i = 0; i < LEVEL_TextBlocks; i++)
        SerializeObjectRef(Ar, TextBlocks[i]);
    Ar << TravelInfo;
    if (Ar.LicenseeVer() >= LVER_LevelZoneIATables)
        SerializeZoneIATables(Ar);
    if (Ar.Ver() >= VER_LevelZoneSoundTables)
    {
        SerializeObjectRef(Ar, DefaultZoneSoundInfo);
        Ar << ZonesSoundTable;
    }
    if (!GIsCheckpointing)
        SerializeCookedTriList(Ar);
    if (Ar.LicenseeVer() >= LVER_LevelForceDisplay)
        SerializeObjectRefs(Ar, ActorsForceDisplay);
    // Packages do not carry this list; PostLoad collects it again from Actors.
    if (!Ar.IsLoading() && !Ar.IsSaving())
        SerializeObjectRefs(Ar, DynamicLights);
}

// The connectivity table has one byte for each ordered pair of zones, so 5 zones give 25 bytes.
// Its length is not stored but derived from ZonesIATable, which must therefore be serialized
// first.
void ULevel::SerializeZoneIATables(FArchive& Ar)
{
    Ar << ZonesIATable;
    SerializeObjectRef(Ar, DefaultZoneIAInfo);
    const INT N = ZonesIATable.Num();
    // N x N in 64 bits: a crafted count must not wrap to a small table.
    const QWORD WideBytes = (QWORD)N * (QWORD)N;
    // The largest count that passes is 46340, giving 2147395600 bytes; 46341 would exceed the INT
    // range and gives 0 here, which the load path below rejects through WideBytes.
    const INT Bytes = WideBytes > 0x7FFFFFFF ? 0 : (INT)WideBytes;
    if (!Ar.IsLoading())
    {
        if (Ar.IsSaving() && Bytes && ZoneIAConnectivity)
            Ar.Serialize(ZoneIAConnectivity, Bytes);
        return;
    }
    if (ZoneIAConnectivity)
        appFree(ZoneIAConnectivity);
    ZoneIAConnectivity = nullptr;
    if (N == 0 || Ar.GetError())
        return;
    // The zones are emptied along with the error, so no zone count remains that promises a table
    // which was not read.
    if (WideBytes > 0x7FFFFFFF || !Ar.CountFits(Bytes, 1))
    {
        Ar.SetError();
        ZonesIATable.Empty();
        return;
    }
    ZoneIAConnectivity = (BYTE*)appMalloc(Bytes, "ZoneIAConnectivity");
    if (!ZoneIAConnectivity)
    {
        // Reported by the allocator; the table's bytes are skipped and the
        // level goes on without distances.
        GLog->Logf("ZoneIAConnectivity: Malloc of %i bytes failed", Bytes);
        BYTE Skipped[LEVEL_CookedBlock];
        // Reading the bytes away keeps the archive in step for the fields that follow. For 600
        // bytes the reads are 256, 256 and 88, after which Left is -168 and the loop ends.
        for (INT Left = Bytes; Left > 0 && !Ar.GetError(); Left -= LEVEL_CookedBlock)
            Ar.Serialize(Skipped, Min<INT>(Left, LEVEL_CookedBlock));
        return;
    }
    Ar.Serialize(ZoneIAConnectivity, Bytes);
}

void ULevel::SerializeCookedTriList(FArchive& Ar)
{
    if (Ar.Ver() < VER_LevelCookedTriList)
        return;     // files of older versions have no list
    if (Ar.IsSaving())
    {
        // Cooked by the running kit (the game's saves); a tool's save carries none.
        delete pNovodexTriList;
        // If cooking produces nothing, the null pointer is written as "no list" and an outdated
        // one cannot reach the file.
        pNovodexTriList = nullptr;
        // Cooking empties the model's polygons, which is no edit to undo.
        FTransactionBase* const Undo = GUndo;
        // With GUndo null, changes made while cooking find no transaction to record into. It must
        // be restored right after, or later edits could not be undone.
        GUndo = nullptr;
        KCreateLevelTrilist(this);
        GUndo = Undo;
    }
    SerializeCookedList(Ar, pNovodexTriList);
}

// Takes the pointer by reference so that the caller's own copy becomes null too.
void DestroyCookedList(MemoryWriteBuffer*& List)
{
    delete List;
    List = nullptr;
}

// The stored form is an INT flag, then a DWORD size and the raw bytes if the flag is 1. Archives
// that neither load nor save pass through without touching the list.
void SerializeCookedList(FArchive& Ar, MemoryWriteBuffer*& List)
{
    if (Ar.IsSaving())
    {
        INT bHasList = List ? 1 : 0;
        Ar << bHasList;
        if (bHasList)
        {
            DWORD Size = List->currentSize;
            Ar << Size;
            if (Size)
                Ar.Serialize(List->data, (INT)Size);
        }
        return;
    }
    if (!Ar.IsLoading())
        return;
    INT bHasList = 0;
    Ar << bHasList;
    // Any flag but 1 counts as no list, and the caller's pointer stays as it was.
    if (bHasList != 1)
        return;
    DWORD Size = 0;
    Ar << Size;
    // The first test must precede the cast: a size above 0x7FFFFFFF would turn negative as an INT.
    if (Size > 0x7FFFFFFF || !Ar.CountFits((INT)Size, 1))
    {
        Ar.SetError();
        return;
    }
    delete List;
    List = new MemoryWriteBuffer;
    INT Left = (INT)Size;
    BYTE Block[LEVEL_CookedBlock];
    // The comparison is strict, so the tail holds 1 to 256 bytes for any non-empty list. A size of
    // 600 takes two blocks and then 88 single bytes; a size of 256 goes entirely byte by byte.
    while (Left > LEVEL_CookedBlock && !Ar.GetError())
    {
        Ar.Serialize(Block, LEVEL_CookedBlock);
        List->storeBuffer(Block, LEVEL_CookedBlock);
        Left -= LEVEL_CookedBlock;
    }
    for (; Left > 0 && !Ar.GetError(); Left--)
    {
        BYTE B = 0;
        Ar << B;
        List->storeByte(B);
    }
}

MemoryWriteBuffer::~MemoryWriteBuffer()
{
    appFree(data);
}

NxStream& MemoryWriteBuffer::storeBuffer(const void* Buffer, NxU32 Size)
{
    // Summed in 64 bits, since two NxU32 values could wrap and pass for a small size.
    const QWORD Needed = (QWORD)currentSize + Size;
    if (Needed > maxSize)
    {
        // The extra 4096 bytes spare a reallocation on every small append: with 5000 bytes held
        // and full, adding 256 gives room for 9352. The MAXINT limit keeps sizes within the INT
        // casts used when copying and serializing.
        NxU8* const Grown = Needed + 4096 <= MAXINT ? (NxU8*)appRealloc(data, (size_t)Needed + 4096, "MemoryWriteBuffer")
                                                    : nullptr;
        // The old block is still valid here, so the contents, sizes and Appends stay unchanged and
        // this append is dropped.
        if (!Grown)
            return *this;
        data = Grown;
        maxSize = (NxU32)Needed + 4096;
    }
    if (Size)
        appMemcpy(data + currentSize, Buffer, (INT)Size);
    currentSize = (NxU32)Needed;
    Appends++;
    return *this;
}

// Multi-byte values are stored high byte first whatever the processor's order: 0x1234 becomes
// 0x12, 0x34.
NxStream& MemoryWriteBuffer::storeWord(NxU16 Value)
{
    const BYTE B[2] = { (BYTE)(Value >> 8), (BYTE)Value };
    return storeBuffer(B, 2);
}

NxStream& MemoryWriteBuffer::storeDword(NxU32 Value)
{
    const BYTE B[4] = { (BYTE)(Value >> 24), (BYTE)(Value >> 16), (BYTE)(Value >> 8), (BYTE)Value };
    return storeBuffer(B, 4);
}

NxStream& MemoryWriteBuffer::storeFloat(NxF32 Value)
{
    DWORD D;
    // Copies the bit pattern instead of converting the number: 1.0 is stored as 3F 80 00 00.
    appMemcpy(&D, &Value, 4);
    return storeDword(D);
}

NxStream& MemoryWriteBuffer::storeDouble(NxF64 Value)
{
    QWORD Q;
    appMemcpy(&Q, &Value, 8);
    // The high half goes first, so that all eight bytes run from highest to lowest.
    storeDword((DWORD)(Q >> 32));
    return storeDword((DWORD)Q);
}

/*-----------------------------------------------------------------------------
    ULevel: post-load and memory.
-----------------------------------------------------------------------------*/

// The renderer's record of a light; made by the renderer, so none here yet.
static UBOOL IsDynamicLight(AActor* Actor)
{
    return Actor->GetLightRenderData() && Actor->bDynamicLight;
}

// Looks ShowFlags up by name among the properties of the actor's class and reads it at its offset.
// Actors without a player controller, or whose class lacks the property, answer 0 and get their
// XLevel set in PostLoad.
static UBOOL KeepsOwnLevel(AActor* Actor)
{
    if (!Actor->GetAPlayerController())
        return 0;
    for (TFieldIterator<UIntProperty> It(Actor->GetClass()); It; ++It)
        if (It->GetFName() == FName("ShowFlags", FNAME_Find) && It->GetFName() != NAME_None)
            return (*(DWORD*)((BYTE*)Actor + It->Offset) & 0x100) != 0;
    return 0;
}

// A level that holds a model answers its model checks through it.
static void LinkModelChecks(ULevel* Level)
{
    if (!Level->Model)
        return;
    // The cast gives null both for no checks and for checks of another kind, and either case leads
    // to a new object. Checks already tied to this model are kept.
    const FModelChecks* const Current = dynamic_cast<FModelChecks*>(Level->ModelChecks);
    if (Current && Current->Model == Level->Model)
        return;
    delete Level->ModelChecks;
    Level->ModelChecks = new FModelChecks(Level->Model);
}

void ULevel::PostLoad()
{
    UObject::PostLoad();
    LinkModelChecks(this);
    for (INT i = 0; i < Actors.Num(); i++)
    {
        AActor* const Actor = Actors(i);
        if (Actor && Actor->LightType && IsDynamicLight(Actor))
            DynamicLights.AddItem(Actor);
    }
    // Walks all objects, not just Actors, so actors in the same package that the list does not
    // name are linked too.
    for (INT i = 0; i < GObjObjects.Num(); i++)
    {
        AActor* const Actor = Cast<AActor>(GObjObjects(i));
        if (Actor && Actor->GetOuter() == GetOuter() && !KeepsOwnLevel(Actor))
            Actor->XLevel = this;
    }
}

void ULevel::CountMem(FCountMem& Mem)
{
    Mem.BeginUObject(this, "Level");
    Mem.Add(sizeof(ULevelBase) - sizeof(UObject));
    Mem.Add((size_t)Actors.Num() * sizeof(AActor*));
    Mem.Add(sizeof(ULevel) - sizeof(ULevelBase));
    Mem.Add((size_t)TravelInfo.Num() * sizeof(FString) * 2);
    const TArray<AActor*>* const Lists[] = { &ActorsForceDisplay, &ShadowProjectorTable, &DynamicLights, &AntiPortals };
    for (const TArray<AActor*>* List : Lists)
        Mem.Add((size_t)List->Num() * sizeof(AActor*));
    Mem.Add((size_t)(DynamicVisibleActorsFM.Num() + DynamicVisibleActorsNFM.Num()) * sizeof(FDynamicActor*));
    for (INT i = 0; i < PseudoDynamicLeavesTable.Num(); i++)
        Mem.Add((size_t)PseudoDynamicLeavesTable(i).DynamicActorsTable.Num() * sizeof(FDynamicActor*)
                + sizeof(FPseudoDynamicLeaf));
    if (Hash)
        Hash->CountMem(Mem);
    for (INT i = 0; i < ZonesIATable.Num(); i++)
        Mem.Add(sizeof(FZoneIAProperties) + ZonesIATable(i).NeighbourTable.Num() * sizeof(INT)
                + ZonesIATable(i).TableMoverSoundLinks.Num() * sizeof(FMoverSoundLink));
    // Same zones-by-zones byte count as in SerializeZoneIATables.
    if (ZoneIAConnectivity)
        Mem.Add((size_t)ZonesIATable.Num() * ZonesIATable.Num());
    Mem.EndUObject(true);
}

/*-----------------------------------------------------------------------------
    ULevel: services.
-----------------------------------------------------------------------------*/

void ULevel::Modify(INT DoTransArrays)
{
    UObject::Modify();
}

UBOOL ULevel::IsPaused()
{
    ALevelInfo* const Info = GetLevelInfo();
    // A pause takes hold only once the clock reaches PauseDelay: with a delay of 12.5 the level
    // still runs at 12.0 and is paused from 12.5 on.
    return Info && Info->Pauser && TimeSeconds >= Info->PauseDelay;
}

// Writes the system clock directly into the info's fields; Info must not be null.
void ULevel::UpdateTime(ALevelInfo* Info)
{
    appSystemTime(Info->Year, Info->Month, Info->DayOfWeek, Info->Day, Info->Hour, Info->Minute, Info->Second,
                  Info->Millisecond);
}

// Created on first request and then reused, including one loaded with the map. A failed spawn
// returns null and is tried again at the next call, so callers must be ready for null.
AZoneSoundInfo* ULevel::GetZoneSoundInfo()
{
    if (DefaultZoneSoundInfo)
        return DefaultZoneSoundInfo;
    UClass* const Class = StaticLoadClass(AZoneSoundInfo::StaticClass(), nullptr, "Engine.ZoneSoundInfo", nullptr,
                                          1, nullptr);
    AActor* const Spawned = SpawnActor(Class, FName("DefaultZoneSoundInfo", FNAME_Add));
    DefaultZoneSoundInfo = Cast<AZoneSoundInfo>(Spawned);
    if (DefaultZoneSoundInfo)
    {
        DefaultZoneSoundInfo->bHiddenEd = 1;
        DefaultZoneSoundInfo->DrawType = DT_None;
    }
    return DefaultZoneSoundInfo;
}

// Asking for the state the level is already in does nothing, so actors are not added to the hash
// twice.
void ULevel::SetActorCollision(UBOOL bCollision, UBOOL bKeepHash)
{
    if (bCollision && !Hash)
    {
        Hash = GNewCollisionHash();
        for (INT i = 0; i < Actors.Num(); i++)
        {
            AActor* const Actor = Actors(i);
            if (!Actor)
                continue;
            // Must come before the test below, which then sees refreshed flags.
            Actor->UpdateActorCollisionFlags();
            if (Actor->bCollideActors)
                Hash->AddActor(Actor);
        }
    }
    else if (!bCollision && Hash)
    {
        // The hash is deleted in both cases; bKeepHash only skips taking the actors out one by one
        // first.
        if (!bKeepHash)
            for (INT i = 0; i < Actors.Num(); i++)
                if (Actors(i) && Actors(i)->bCollideActors)
                    Hash->RemoveActor(Actors(i));
        delete Hash;
        Hash = nullptr;
    }
}
