// Pieces of the audio device's test world: a client and viewport to listen
// through, transient objects, and a behaviour that plays one sound on one
// channel.
#pragma once

#include "Engine.h"

class UHuralTestClient : public UClient
{
    DECLARE_CLASS(UHuralTestClient, UClient, 0, Engine)
    UHuralTestClient() {}
};

class UHuralTestViewport : public UViewport
{
    DECLARE_CLASS(UHuralTestViewport, UViewport, 0, Engine)
    UHuralTestViewport() {}
};

// An object of class T in the transient package.
template<class T> T* MakeTransient()
{
    return (T*)UObject::StaticConstructObject(T::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr,
                                              GError);
}

// An event behaviour of that number playing Sound on Channel.
inline USoundBehavior* EventBehavior(INT Number, USound* Sound, const char* Channel)
{
    USoundBehavior* const Behavior = MakeTransient<USoundBehavior>();
    Behavior->m_iIdentValue = Number;
    Behavior->SoundEvent = Sound;
    Behavior->m_strChannel = Channel;
    return Behavior;
}

// A viewport whose player controller looks through Target.
inline UViewport* ListenerLookingThrough(AActor* Target)
{
    UViewport* const Viewport = (UViewport*)UObject::StaticConstructObject(
        UHuralTestViewport::StaticClass(), MakeTransient<UHuralTestClient>(), NAME_None, 0, nullptr, GError);
    APlayerController* const Controller = MakeTransient<APlayerController>();
    Controller->ViewTarget = Target;
    Viewport->Actor = Controller;
    return Viewport;
}
