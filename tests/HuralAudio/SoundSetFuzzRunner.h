// One load of a sound behaviour and a sound set from any bytes, shared by
// the fuzz target (fuzz/SoundSetFuzz.cpp) and the replay of its seeds and
// regressions. The first byte picks the licensee version (50 to 113), the
// second the package version (130 to 149); the rest is read as a stored
// behaviour, then a stored set. Counts that cannot fit fail the read; no
// read may crash or leave a kind or enumeration that the players index.
// Needs the object system with the engine classes started.
#pragma once

#include <string>
#include <vector>

#include "ByteArchive.h"
#include "Engine.h"
#include "SoundSet.h"

namespace SoundSetFuzz
{

inline std::string Bytes(std::initializer_list<int> Values)
{
    std::string Out;
    for (const int Value : Values)
        Out += (char)Value;
    return Out;
}

inline std::vector<std::string> Seeds()
{
    return {
        // Licensee 99, version 140: name "Fire", number 2, SSP 0, an event on "Voice".
        Bytes({ 49, 10, 5, 'F', 'i', 'r', 'e', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 6, 'V', 'o', 'i', 'c', 'e', 0,
                0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x7A, 0x43, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }),
        // Licensee 56: "Reload", a group of one member.
        Bytes({ 6, 10, 7, 'R', 'e', 'l', 'o', 'a', 'd', 0, 1, 2, 0, 0, 0, 1, 0, 0, 0x48, 0x42 }),
        // Licensee 70: a mix of one channel.
        Bytes({ 20, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                0, 0xFA, 0x44, 0, 0, 0x20, 0xC1, 4, 'S', 'f', 'x', 0 }),
    };
}

// Empty when the load kept every invariant; else what broke.
inline std::string RunOne(const uint8_t* Data, size_t Size)
{
    if (Size < 2)
        return "";
    FNameIndexByteArchive Ar(1, 1, std::vector<BYTE>(Data + 2, Data + Size));
    Ar.SetLicenseeVer(50 + Data[0] % 64);
    Ar.SetVer(130 + Data[1] % 20);
    USoundBehavior* const Behavior = (USoundBehavior*)UObject::StaticConstructObject(
        USoundBehavior::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    USoundSet* const Set = (USoundSet*)UObject::StaticConstructObject(
        USoundSet::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    Behavior->Serialize(Ar);
    Set->Serialize(Ar);
    std::string Broken;
    for (const DelayedBehavior& Member : Behavior->BehaviorGroup)
        if (Member.Behavior)
            Broken = "a group member points somewhere without an object table";
    // With no device, every play answers that nothing can play.
    if (Behavior->Play(nullptr, 0.f, 0.f, FADE_LINEAR) != -1 || Set->PlayBehavior(nullptr, 2, 0.f, FADE_LINEAR) != -1)
        Broken = "a behaviour played without an audio device";
    Behavior->PlayMix(0.f);
    delete Behavior;
    delete Set;
    return Broken;
}

} // namespace SoundSetFuzz
