// Fuzz target for the host channel: any bytes, written by the development
// host as one packet, must leave the channel working: the console text that
// follows arrives as its own line and a file request gets its own answer.
// Nothing may crash, overrun or hang.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FuzzSupport.h"
#include "HostChannel.h"
#include "hio2/hio2_peer.h"
#include "os/os_test.h"

namespace
{

HIO2HostPeer* GPeer = nullptr;
int GSync = 0;
INT GFile = -1;         // a host file open for the whole run

std::string Packet(unsigned Protocol, const std::string& Body)
{
    const unsigned Length = 8 + (unsigned)Body.size();
    std::string P = { (char)(Length >> 8), (char)Length, 0, 0, (char)(Protocol >> 8), (char)Protocol, 2, 1 };
    return P + Body;
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    const std::string Reply = std::string("\0\0\0\0\0\0\0\x07\0\0\0\0\0\0\0\x05", 16);
    return {
        Packet(0x210, std::string(4, '\0') + "open map\r"),
        Packet(0x210, std::string(4, '\0') + "ab\b\bc\rsecond\r"),
        Packet(0x120, Reply),
        Packet(0xE000, std::string(4, '\0')),
        Packet(0x999, "unknown"),
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    FuzzWriteSeedsIfAsked();
    OSTestSetReportHook([](const char*) {});
    GPeer = new HIO2HostPeer(FuzzScratchFolder("hostfuzz").string());
    HIO2TestAttachPeer(*GPeer);
    if (!FIOInit())
        std::abort();
    GFile = FIOFopen("fuzz.txt", FIO_ModeCreate);
    if (GFile == -1)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    GPeer->SendPacket(std::vector<uint8_t>(Data, Data + std::min<size_t>(Size, FIO_BufferSize)));
    // A carriage return first ends any text the packet left open. A line
    // that finds the console's waiting lines full is refused: it is sent
    // again once the lines before it have been taken. No clock decides: each try
    // waits until the console's link has handled every packet sent so far,
    // so whether the line came through is known, however busy the host is.
    const std::string Token = "sync" + std::to_string(++GSync);
    char Line[FIO_TtySize];
    bool bSynced = false;
    for (int Attempt = 0; Attempt < 4 && !bSynced; Attempt++)
    {
        GPeer->SendLine("\r" + Token + "\r");
        if (!HIO2TestWaitForMails(GPeer->MailsSent()))
            std::abort();                           // the console's link ended
        while (TTYGets(Line))
            bSynced |= Token == Line;
    }
    if (!bSynced)
        std::abort();                               // the console text stopped arriving
    // A position of this input's own: a reply meant for anything else would not give it.
    const INT Offset = GSync & 0xFFFF;
    if (FIOFseek(GFile, Offset, 0) != Offset)
        std::abort();                               // a request no longer gets its own answer
    return 0;
}
