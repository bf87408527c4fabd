/*=============================================================================
    StoredLayout.h: what the serialisers of the engine's stored records share.

    Every record keeps its stored layout byte for byte: each field goes
    through the primitive operator of its stored width, never a host struct
    copy, so packages read the same on any host. Arrays of records use the
    Core's array form; a record that declares its smallest stored size here
    has a count read from a file checked against that size times the count
    before the count sizes any memory.
=============================================================================*/
#pragma once

#include "Core.h"

// A reference to an object of an engine class travels as an object
// reference: every engine class derives from UObject alone, so the pointer
// is the object's own. The engine classes need not be complete here.
template<class T> inline FArchive& SerializeObjectRef(FArchive& Ar, T*& Ref)
{
    return Ar << *(UObject**)&Ref;
}

// A reference its users read as a T (a complete class here). On loading,
// one that names an object of another class is dropped and fails the
// owner's load, as other contents that a file cannot hold do: a package
// must not pass one object off as another.
template<class T> inline FArchive& SerializeObjectRefOf(FArchive& Ar, T*& Ref, const UObject* Owner)
{
    SerializeObjectRef(Ar, Ref);
    UObject* const Object = *(UObject**)&Ref;
    if (Ar.IsLoading() && Object && !Object->IsA(T::StaticClass()))
    {
        GWarn->Logf("%s: a stored reference to %s is not a %s", Owner->GetName(), Object->GetFullName(),
                    T::StaticClass()->GetName());
        Ref = nullptr;
        Ar.SetError();
    }
    return Ar;
}

// An array of such references: the same layout as an array of UObject*.
template<class T> inline FArchive& SerializeObjectRefs(FArchive& Ar, TArray<T*>& Refs)
{
    return Ar << *(TArray<UObject*>*)&Refs;
}

// Arrays of references to the engine classes that stored records point to.
#define STORED_OBJECT_REF_ARRAY(TClass) \
    class TClass; \
    inline FArchive& operator<<(FArchive& Ar, TArray<TClass*>& Refs) { return SerializeObjectRefs(Ar, Refs); }

STORED_OBJECT_REF_ARRAY(AActor)
STORED_OBJECT_REF_ARRAY(UMaterial)
STORED_OBJECT_REF_ARRAY(UModel)
STORED_OBJECT_REF_ARRAY(USoundBehavior)
STORED_OBJECT_REF_ARRAY(UTexture)

// The fewest bytes one stored record of type T takes at any version. Names
// and object references count as nothing (an archive may keep them out of
// line), a nested array or compact index as its one count byte.
#define STORED_RECORD_MIN_BYTES(T, Bytes) \
    template<> constexpr INT ArchiveMinElementBytes<T>() { return Bytes; }

// Licensee versions at which stored layouts changed; older files are read
// through these gates.
enum ELicenseeVersionGate
{
    LVER_BspVertexExtraFirst     = 32,  // BSP vertices of 32 to 35 carry 28 bytes more
    LVER_BspVertexExtraLast      = 35,
    LVER_ModelDroppedFirst       = 33,  // models of 33 to 35 carry a dropped array of words
    LVER_ModelDroppedLast        = 35,
    LVER_ZoneIAIndex             = 34,  // model zones gain their AI-activation record
    LVER_LightingVertexColorOnly = 36,  // lighting vertices lose their trailing word
    LVER_AnimSeqDate             = 39,  // sequences carry their date
    LVER_AnimSeqType             = 40,  // sequences carry their animation type
    LVER_BspSectionZone          = 51,  // sections gain their zone and fog words
    LVER_ZoneMoverSoundLinks     = 64,  // zone AI tables gain mover-sound links
    LVER_DelayedBehaviorRandom   = 65,  // delayed behaviours gain their random delay
    LVER_ZoneSoundSplitters      = 66,  // zone sound tables gain splitters and linked zones
    LVER_ZoneSoundIndex          = 68,  // model zones gain their sound-zone record
    LVER_LightMapTextureStatic   = 71,  // static light-map texels stored whole
    LVER_ZonePortalNodes         = 72,  // model zones gain their transition portal nodes
    LVER_AnimSeqToCheck          = 80,  // sequences above this carry their check byte
    LVER_LeafDynLight            = 96,  // leaves store their own first dynamic light
    LVER_LeafPawnLight           = 98,  // leaves store their first pawn light
};

// Engine versions at which stored layouts changed.
enum EVersionGate
{
    VER_PolyTextureScaled = 128,    // polygon texture axes of this and older are 256 times too long
    VER_KElemMaterialID   = 137,    // physics shapes store their material
    VER_ModelMaterialsID  = 138,    // models store their material ids
};
