// Fuzz target for received packets: any bytes, given to a connection's
// ReceivedRawPacket as its transport would (acks, naks, bunches, channels
// opened and refused), then the connection ticked and flushed, must never
// crash, overrun or hang, on a client or on a server end of a loopback pair.
//
// Input: one byte choosing the end (bit 0: the client's; bit 1: channels
// are refused), then packets, each a 16-bit little-endian byte count (at most
// MaxPacket) and its bytes.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "LoopbackNet.h"

namespace
{

struct FNetPacketsWorld
{
    FEngineWorld World;
    FEngineLevel Map{ "NetPacketsFuzzMap" };
};

FNetPacketsWorld* GWorld = nullptr;

// The packets one end sent, as an input for the given end.
std::string Recorded(uint8_t Mode, const TArray<TArray<BYTE>>& Packets)
{
    std::string Input(1, (char)Mode);
    for (INT i = 0; i < Packets.Num(); i++)
    {
        const INT Bytes = Packets(i).Num();
        Input += (char)(Bytes & 0xFF);
        Input += (char)(Bytes >> 8);
        Input.append((const char*)Packets(i).GetData(), (size_t)Bytes);
    }
    return Input;
}

void Run(uint8_t Mode, FFuzzInput& In)
{
    ULevel* const Level = GWorld->Map.Level;
    const INT ActorsBefore = Level->Actors.Num();
    {
        FLoopbackPair Pair;
        Pair.ServerNotify.Level = Pair.ClientNotify.Level = Level;
        Pair.ServerNotify.bAcceptChannels = Pair.ClientNotify.bAcceptChannels = !(Mode & 2);
        for (UNetDriver* Driver : { (UNetDriver*)Pair.ServerDriver, (UNetDriver*)Pair.ClientDriver })
        {
            Driver->InitialConnectTimeout = Driver->ConnectionTimeout = 60.f;
            Driver->KeepAliveTime = 0.2f;
        }
        ULoopbackConnection* const Side = Mode & 1 ? Pair.ClientSide : Pair.ServerSide;
        // What it answers goes nowhere; the other end, never ticked, forgets it too.
        Side->Peer->Peer = nullptr;
        Side->Peer = nullptr;
        for (INT Packets = 0; In.Size && Packets < 64 && Side->State != USOCK_Closed; Packets++)
        {
            const size_t Count = (size_t)In.Byte() | (size_t)In.Byte() << 8;
            std::string Packet = In.Take(Count < (size_t)LOOPBACK_MaxPacket ? Count : (size_t)LOOPBACK_MaxPacket);
            Side->ReceivedRawPacket(Packet.data(), (INT)Packet.size());
            Side->Driver->Time += 0.1;
            Side->Tick();
        }
    }
    for (INT i = Level->Actors.Num() - 1; i >= ActorsBefore; i--)
        if (Level->Actors(i))
            Level->DestroyActor(Level->Actors(i));
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    // One packet: id 5, an ack of 3, a reliable bunch opening the control channel with 0xA5.
    static const char Golden[] = { 0x05, (char)0xC0, 0x01, (char)0xC0, 0x02, 0x10, 0x40, 0x10, (char)0xA0, 0x34 };
    Seeds.push_back(std::string("\0\x0a\0", 3) + std::string(Golden, sizeof(Golden)));
    Seeds.push_back(std::string("\x01\x0a\0", 3) + std::string(Golden, sizeof(Golden)));

    // A client's hello, then the server's answer with its ack, each to the other end.
    {
        FLoopbackPair Pair;
        Pair.ClientSide->CreateChannel(CHTYPE_Control, 1, 0);
        Pair.ClientSide->Logf("HELLO REVISION=0 MINVER=3180 VER=3339");
        Pair.Tick();
        Pair.ServerSide->Logf("CHALLENGE VER=3339 CHALLENGE=12345");
        Pair.ServerSide->Logf("USES GUID=00000000000000000000000000000001 PKG=Start FLAGS=1 SIZE=100 GEN=1 FNAME=Start.qnr");
        Pair.Tick();
        Pair.Tick();
        Seeds.push_back(Recorded(0, Pair.ClientSide->Sent));
        Seeds.push_back(Recorded(1, Pair.ServerSide->Sent));
        Seeds.push_back(Recorded(3, Pair.ServerSide->Sent));
    }
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FNetPacketsWorld;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size > 1 << 16)
        return 0;
    FFuzzInput In = { Data, Size };
    const uint8_t Mode = In.Byte();
    FuzzGuarded([&] { Run(Mode, In); });
    return 0;
}
