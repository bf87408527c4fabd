// Ways a player's profile on flash memory gets damaged, applied to its bytes.
// The profile they start from is whole: its slot 0 holds a save (the place
// "M#Gate", no travel pairs) and the header marks it in use; the other slots
// are free. The slot damages spoil slot 0's record (or cut the file after
// it); the profile damages spoil the rest of the file.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "Engine.h"

struct FProfileDamage
{
    const char* What;
    std::string (*Apply)(std::string Bytes);
};

namespace ProfileDamage
{
    constexpr size_t SlotInUseAt = 4, ConfigAt = Profile_ConfigOffset, SlotAt = Profile_SlotOffset;

    // Bytes as the save point's reader reads them.
    inline std::string Index(INT Value)
    {
        TArray<BYTE> Bytes;
        FBufferWriter Ar(Bytes);
        FCompactIndex Index(Value);
        Ar << Index;
        return std::string((const char*)Bytes.GetData(), Bytes.Num());
    }
    inline std::string Text(const std::string& Chars) { return Index((INT)Chars.size() + 1) + Chars + std::string(1, '\0'); }
    // A slot's record: the count of its bytes, then the bytes.
    inline std::string Record(const std::string& Body) { return Index((INT)Body.size()) + Body; }

    inline std::string Put(std::string Bytes, size_t At, const std::string& With)
    {
        if (Bytes.size() < At + With.size())
            Bytes.resize(At + With.size());
        Bytes.replace(At, With.size(), With);
        return Bytes;
    }
    inline std::string Noise(size_t Count, uint32_t Seed)
    {
        std::mt19937 Random(Seed);
        std::string Out(Count, '\0');
        for (char& C : Out)
            C = (char)(Random() & 0xff);
        return Out;
    }
    inline std::string Slot0(std::string Bytes, const std::string& Record) { return Put(std::move(Bytes), SlotAt, Record); }
}

inline const FProfileDamage SlotDamages[] = {
    { "count -1", [](std::string B) { return ProfileDamage::Slot0(std::move(B), ProfileDamage::Index(-1)); } },
    { "count past the slot", [](std::string B) { return ProfileDamage::Slot0(std::move(B), ProfileDamage::Index(9217)); } },
    { "an empty record", [](std::string B) { return ProfileDamage::Slot0(std::move(B), ProfileDamage::Index(0)); } },
    { "a place longer than its record", [](std::string B) {
          return ProfileDamage::Slot0(std::move(B), ProfileDamage::Record(ProfileDamage::Index(60) + "M#Gate"));
      } },
    { "travel count -1", [](std::string B) {
          return ProfileDamage::Slot0(std::move(B), ProfileDamage::Record(ProfileDamage::Text("M#Gate") + ProfileDamage::Index(-1)));
      } },
    { "travel pairs missing", [](std::string B) {
          return ProfileDamage::Slot0(std::move(B), ProfileDamage::Record(ProfileDamage::Text("M#Gate") + ProfileDamage::Index(3)));
      } },
    { "bytes after the save point", [](std::string B) {
          return ProfileDamage::Slot0(std::move(B),
                                      ProfileDamage::Record(ProfileDamage::Text("M#Gate") + ProfileDamage::Index(0) + "JUNK"));
      } },
    { "noise", [](std::string B) { return ProfileDamage::Slot0(std::move(B), ProfileDamage::Record(ProfileDamage::Noise(64, 7))); } },
    { "cut mid-way, after the slot", [](std::string B) { return B.substr(0, ProfileDamage::SlotAt + Profile_SlotBytes + 100); } },
};

inline const FProfileDamage ProfileDamages[] = {
    { "a wrong version", [](std::string B) { return ProfileDamage::Put(std::move(B), 0, std::string("\x02\x00\x01\x00", 4)); } },
    { "zeros", [](std::string B) { return std::string(B.size(), '\0'); } },
    { "a garbled configuration block", [](std::string B) {
          return ProfileDamage::Put(std::move(B), ProfileDamage::ConfigAt, ProfileDamage::Noise(4096, 3));
      } },
    { "settings running past their block", [](std::string B) {
          return ProfileDamage::Put(std::move(B), ProfileDamage::ConfigAt, ProfileDamage::Index(Profile_ConfigBytes + 100));
      } },
    // Settings text that fits its block on flash but not the memory it is parsed into.
    { "3,000 settings lines", [](std::string B) {
          std::string Lines = "[Game.Controller]\n";
          for (int i = 0; i < 3000; i++)
              Lines += "LevelStats=(iMap=" + std::to_string(i) + ")\n";
          return ProfileDamage::Put(std::move(B), ProfileDamage::ConfigAt, ProfileDamage::Text(Lines));
      } },
    { "a slot mark that is neither 0 nor 1", [](std::string B) {
          return ProfileDamage::Put(std::move(B), ProfileDamage::SlotInUseAt + 2, std::string(1, '\x07'));
      } },
    { "a slot in use whose record is damaged", [](std::string B) {
          return ProfileDamage::Put(ProfileDamage::Put(std::move(B), ProfileDamage::SlotInUseAt + 1, std::string(1, '\x01')),
                                    ProfileDamage::SlotAt + Profile_SlotBytes, ProfileDamage::Index(-1));
      } },
};
