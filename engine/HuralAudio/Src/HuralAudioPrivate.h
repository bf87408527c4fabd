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

// The listener of viewport Index: read from its player controller's view
// target on the game thread, and kept; any other thread gets what the game
// thread last read. The caller holds HuralAudioCriticalSection.
FHuralListener HuralListenerOf(UHuralAudioSubsystem& Device, INT Index);

// Volumes reach the audio engine between its floor and full level, in dB.
inline FLOAT HuralClampVolume(FLOAT Volume)
{
    const FLOAT Floored = Volume < -96.f ? -96.f : Volume;
    return Floored > 0.f ? 0.f : Floored;
}

// The audio engine's "no request" handle: all bits set, like the object of a sound without an actor.
inline void* HuralNoRequest() { return reinterpret_cast<void*>(~(PTRINT)0); }

// The sound's event, resolved from its editor id on first use and kept; null when no loaded bank has it.
SNDObjectHandle HuralResolveEvent(USound* Sound);

// Forgets the flash copies of streamed ambiences: a new device knows none.
void HuralForgetAmbianceCopies();

// "All" in any case: every channel, line or slot where an operation allows it.
inline UBOOL HuralIsAll(const FString& Name)
{
    return appStricmp(*Name, "All") == 0;
}
