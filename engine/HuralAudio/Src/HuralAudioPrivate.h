/*=============================================================================
    HuralAudioPrivate.h: shared by the audio device's sources only.
=============================================================================*/
#pragma once

#include "HuralAudio.h"

// The object of a sound without an actor: all bits set.
inline void* HuralNoActorObject() { return reinterpret_cast<void*>(~(PTRINT)0); }

// What the object of a sound is, tested in this order.
enum ESoundObjectKind { SOK_NoActor, SOK_Null, SOK_Position, SOK_Particle, SOK_Snapshot, SOK_Actor };

struct FSoundObject
{
    ESoundObjectKind Kind;
    const UDeletedActorParams* Snapshot;    // for SOK_Snapshot
};

// The caller holds HuralAudioCriticalSection: the snapshot list is shared with ActorDied.
FSoundObject ClassifySoundObject(const UHuralAudioSubsystem& Device, void* Object);
