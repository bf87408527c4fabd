/*=============================================================================
    PackageMapLevel.h: the package map a connection owns, which also sends
    object references.

    A dynamic actor (neither static nor undeletable) has no index in any
    package; it travels as the index of the actor channel that replicates
    it on this connection. Every other object travels as its map index.

    Wire form of a reference: one bit; 1 is followed by a channel index
    below MAX_CHANNELS (0 = none), 0 by a map index below MaxObjectIndex.

    Rules:
    - Writing answers whether the receiver can already resolve the
      reference: a dynamic actor only once its channel's opening is
      acknowledged; anything else at once (an object the map cannot
      number goes out as none).
    - Reading trusts nothing: an index of a channel that is gone, closing
      or not an actor channel, an index out of range or a reader error
      gives none, and so does an object of another class than asked for.
=============================================================================*/
#pragma once

#include "Core.h"

class UNetConnection;

class UPackageMapLevel : public UPackageMap
{
    DECLARE_CLASS(UPackageMapLevel, UPackageMap, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UNetConnection* Connection;     // the connection that owns the map

    UPackageMapLevel() {}

    // UPackageMap.
    UBOOL CanSerializeObject(UObject* Obj) override;
    UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Obj) override;

private:
    UBOOL ReadObject(FArchive& Ar, UClass* InClass, UObject*& Obj);
};
