// Ways a player's profile on flash memory gets damaged, applied to its bytes.
// The profile they start from is whole: its slot 0 holds a save (the place
// "M#Gate", no travel pairs) and the header marks it in use; the other slots
// are free. The slot damages spoil slot 0's record (or cut the file after
// it); the profile damages spoil the rest of the file. Among both, values
// the campaign's records never hold, in a layout that reads whole.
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
    // Slot 0's save point returning to Place, with no travel pairs.
    inline std::string Place(std::string Bytes, const std::string& Place)
    {
        return Slot0(std::move(Bytes), Record(Text(Place) + Index(0)));
    }
    // Settings holding the player controller's progress lines.
    inline std::string Progress(std::string Bytes, const std::string& Lines)
    {
        return Put(std::move(Bytes), ConfigAt, Text("[GameContent.PC_PlayerController]\r\n" + Lines));
    }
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
    // Places the game never saves, which its travel would take otherwise.
    { "a samurai level past the integer's range", [](std::string B) {
          return ProfileDamage::Place(std::move(B), "K04Massage?ZOVOZERO_LEVEL=99999999999");
      } },
    { "1,500 options", [](std::string B) {
          std::string Place = "K04Massage";
          for (int i = 0; i < 1500; i++)
              Place += "?O=1";
          return ProfileDamage::Place(std::move(B), Place);
      } },
    { "format strings", [](std::string B) { return ProfileDamage::Place(std::move(B), "K04Massage?Name=%s%s%n%x"); } },
    { "a save slot of -9", [](std::string B) { return ProfileDamage::Place(std::move(B), "K04Massage?SAVE_SLOT=-9"); } },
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
    // Progress no record of the campaign holds, which a read would keep
    // and the game then add to and write back.
    { "a chapter reached of 2147483647", [](std::string B) {
          return ProfileDamage::Progress(std::move(B), "Slots[0]=(LastMapReached=\"K04Massage\",VGameVariableValues=\"ChapterReached=2147483647,\")\r\n");
      } },
    { "a chapter reached of -2147483648", [](std::string B) {
          return ProfileDamage::Progress(std::move(B), "Slots[1]=(VGameVariableValues=\"ChapterReached=-2147483648,\")\r\n");
      } },
    { "a time on the slot of -1e38", [](std::string B) {
          return ProfileDamage::Progress(std::move(B), "Slots[0]=(LastMapReached=\"K04Massage\",TotalTimeOnSlot=-1e38)\r\n");
      } },
    { "a slot's respect of -2147483648", [](std::string B) {
          return ProfileDamage::Progress(std::move(B), "Slots[2]=(ReachedVuveredScore=-2147483648)\r\n");
      } },
    { "a map's statistics past the table", [](std::string B) {
          return ProfileDamage::Progress(std::move(B), "LevelStats[19]=(fStartTime=0.0,fEndTime=9.0)\r\n");
      } },
    { "a slot's record past the table", [](std::string B) {
          return ProfileDamage::Progress(std::move(B), "Slots[4]=(LastMapReached=\"K04Massage\")\r\n");
      } },
    { "a slot mark that is neither 0 nor 1", [](std::string B) {
          return ProfileDamage::Put(std::move(B), ProfileDamage::SlotInUseAt + 2, std::string(1, '\x07'));
      } },
    { "a slot in use whose record is damaged", [](std::string B) {
          return ProfileDamage::Put(ProfileDamage::Put(std::move(B), ProfileDamage::SlotInUseAt + 1, std::string(1, '\x01')),
                                    ProfileDamage::SlotAt + Profile_SlotBytes, ProfileDamage::Index(-1));
      } },
};
