// Ways a package file on flash memory gets damaged, applied to its bytes:
// the tests of checkpoint reloads run each on a checkpoint written whole.
// The summary's counts and offsets lie at fixed places (tag, version,
// flags, then name count and offset, export count and offset, import count
// and offset, four bytes each); values are written so that they are huge
// in either byte order.
#pragma once

#include <cstdint>
#include <random>
#include <string>

struct FPackageDamage
{
    const char* What;
    std::string (*Apply)(std::string Bytes);
};

namespace PackageDamage
{
    enum : size_t { NameCountAt = 12, ExportCountAt = 20, ExportOffsetAt = 24, ImportCountAt = 28 };

    inline std::string Put(std::string Bytes, size_t At, const std::string& Text)
    {
        if (Bytes.size() < At + Text.size())
            Bytes.resize(At + Text.size());
        Bytes.replace(At, Text.size(), Text);
        return Bytes;
    }
    inline std::string Huge(std::string Bytes, size_t At) { return Put(std::move(Bytes), At, "\x7f\xff\xff\x7f"); }
    inline std::string Flip(std::string Bytes, size_t At, size_t Count)
    {
        for (size_t i = At; i < At + Count && i < Bytes.size(); i++)
            Bytes[i] = (char)~Bytes[i];
        return Bytes;
    }
    // Count bytes of noise at At, the same for the same seed.
    inline std::string Noise(std::string Bytes, size_t At, size_t Count, uint32_t Seed)
    {
        std::mt19937 Random(Seed);
        std::string Text(Count, '\0');
        for (char& C : Text)
            C = (char)(Random() & 0xff);
        return Put(std::move(Bytes), At, Text);
    }
}

inline const FPackageDamage PackageDamages[] = {
    { "emptied", [](std::string) { return std::string(); } },
    { "cut to 64 bytes", [](std::string B) { return B.substr(0, 64); } },
    { "bad magic", [](std::string B) { return PackageDamage::Put(std::move(B), 0, "JUNK"); } },
    { "huge name count", [](std::string B) { return PackageDamage::Huge(std::move(B), PackageDamage::NameCountAt); } },
    { "huge export count", [](std::string B) { return PackageDamage::Huge(std::move(B), PackageDamage::ExportCountAt); } },
    { "huge import count", [](std::string B) { return PackageDamage::Huge(std::move(B), PackageDamage::ImportCountAt); } },
    { "flipped export offset", [](std::string B) { return PackageDamage::Flip(std::move(B), PackageDamage::ExportOffsetAt, 4); } },
    { "4 KB random at 1 K", [](std::string B) { return PackageDamage::Noise(std::move(B), 1024, 4096, 1); } },
    { "one byte flipped at 1 K", [](std::string B) { return PackageDamage::Flip(std::move(B), 1024, 1); } },
};

// Other, its last four bytes changed so that its CRC (the Core's appMemCrc)
// is that of Wanted: a forged check value. The register is run back 32 bits
// from the one Wanted ends in; the four bytes are the difference.
inline std::string ForgedToTheCrcOf(std::string Other, const std::string& Wanted)
{
    const size_t Prefix = Other.size() - 4;
    uint32_t Register = ~appMemCrc(Wanted.data(), (INT)Wanted.size(), 0);
    for (int Bit = 0; Bit < 32; Bit++)
        Register = (Register & 1) ? ((Register ^ 0x04C11DB7u) >> 1) | 0x80000000u : Register >> 1;
    const uint32_t Bytes = Register ^ ~appMemCrc(Other.data(), (INT)Prefix, 0);
    for (int i = 0; i < 4; i++)
        Other[Prefix + i] = (char)(Bytes >> (24 - 8 * i));
    return Other;
}
