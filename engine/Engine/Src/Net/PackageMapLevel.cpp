/*=============================================================================
    PackageMapLevel.cpp: object references through a connection's map.
=============================================================================*/
#include "Channel.h"
#include "NetConnection.h"
#include "PackageMapLevel.h"

// Writes and reads object references for one connection: a bit of 1 is followed by an actor
// channel index, a bit of 0 by a package map index. SerializeObject picks the form, and ReadObject
// must take the same bits with the same limits, or everything after the reference is misread.
IMPLEMENT_CLASS(UPackageMapLevel)

// An actor that no package numbers: it exists on the other side only
// through its actor channel.
static AActor* DynamicActor(UObject* Obj)
{
    if (!Obj || !Obj->IsA(AActor::StaticClass()))
        return nullptr;
    AActor* const Actor = (AActor*)Obj;
    return Actor->bStatic || Actor->bNoDelete ? nullptr : Actor;
}

static void WriteReferenceBit(FArchive& Ar, BYTE Bit)
{
    Ar.SerializeBits(&Bit, 1);
}

UBOOL UPackageMapLevel::CanSerializeObject(UObject* Obj)
{
    AActor* const Actor = DynamicActor(Obj);
    return !Actor || Connection->ActorChannels.FindRef(Actor) != nullptr;
}

UBOOL UPackageMapLevel::SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj)
{
    if (Ar.IsLoading())
        return ReadObject(Ar, InClass, Obj);
    if (AActor* const Actor = DynamicActor(Obj))
    {
        UActorChannel* const Channel = Connection->ActorChannels.FindRef(Actor);
        DWORD Index = Channel ? (DWORD)Channel->ChIndex : 0;
        WriteReferenceBit(Ar, 1);
        Ar.SerializeInt(Index, MAX_CHANNELS);
        // An actor without a channel goes out as index 0, which reads back as none. The result is
        // 0 for it and also for a channel whose open is not yet acknowledged, although that index
        // is written.
        return Channel ? Channel->OpenAcked : 0;
    }
    const INT MapIndex = ObjectToIndex(Obj);
    if (MapIndex == INDEX_NONE)
    {
        DWORD None = 0;     // channel index 0 reads back as no object
        WriteReferenceBit(Ar, 1);
        Ar.SerializeInt(None, MAX_CHANNELS);
        return 1;
    }
    DWORD Index = (DWORD)MapIndex;
    WriteReferenceBit(Ar, 0);
    Ar.SerializeInt(Index, GetMaxObjectIndex());
    return 1;
}

UBOOL UPackageMapLevel::ReadObject(FArchive& Ar, UClass* InClass, UObject*& Obj)
{
    Obj = nullptr;
    BYTE bChannel = 0;
    Ar.SerializeBits(&bChannel, 1);
    DWORD Index = 0;
    if (bChannel)
    {
        Ar.SerializeInt(Index, MAX_CHANNELS);
        // Index 0, a failed read, a closing channel or one of another type leaves Obj null.
        UChannel* const Channel = Ar.IsError() || Index == 0 ? nullptr : Connection->ChannelAt((INT)Index);
        if (Channel && Channel->ChType == CHTYPE_Actor && !Channel->Closing)
            Obj = ((UActorChannel*)Channel)->Actor;
    }
    else
    {
        Ar.SerializeInt(Index, GetMaxObjectIndex());
        if (!Ar.IsError())
            Obj = IndexToObject((INT)Index, 1);
    }
    // A reference of the wrong class becomes null, yet the result stays 1, since its bits were
    // consumed.
    if (Obj && InClass && !Obj->IsA(InClass))
        Obj = nullptr;
    return 1;
}
