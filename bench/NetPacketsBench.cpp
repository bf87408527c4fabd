// Packets through the loopback driver pair: each iteration the client
// writes one unreliable 400-byte bunch, flushes its packet, the server's
// driver dispatches it into the packet reader and its channel, and the
// server's acknowledgement travels back and is read; reported as data
// packets per second, against memcpy of the same packet's bytes.
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>
#include "LevelBenchSupport.h"
#include "LoopbackNet.h"

// A channel that takes bunches and does nothing with them: only the packet layer is measured.
class UBenchSinkChannel : public UChannel
{
    DECLARE_CLASS(UBenchSinkChannel, UChannel, ClassFlags_Transient, Engine)
    UBenchSinkChannel() { ChType = CHTYPE_MAX - 1; }
    void ReceivedBunch(FInBunch& Bunch) override {}
};

IMPLEMENT_CLASS(UBenchSinkChannel)

namespace
{

const INT PayloadBytes = 400;

// An open sink channel at index 1 on both ends.
UChannel* OpenSink(UNetConnection* Connection)
{
    UChannel* const Channel = Connection->CreateChannel(CHTYPE_MAX - 1, 1, 1);
    Channel->OpenPacketId = 0;
    Channel->OpenAcked = 1;
    return Channel;
}

// The bytes of the packet one bunch of the payload makes.
std::vector<BYTE> OnePacket(FLoopbackPair& Pair, UChannel* Sending, const std::vector<BYTE>& Payload)
{
    FOutBunch Bunch(Sending, 0);
    Bunch.Serialize((void*)Payload.data(), PayloadBytes);
    Sending->SendBunch(&Bunch, 0);
    Pair.ClientSide->FlushNet();
    const TArray<BYTE>& Last = Pair.ClientSide->Sent.Last();
    return std::vector<BYTE>(Last.GetData(), Last.GetData() + Last.Num());
}

}

static void BM_LoopbackPackets(benchmark::State& State)
{
    StartLevelWorld();
    UChannel::ChannelClasses[CHTYPE_MAX - 1] = UBenchSinkChannel::StaticClass();
    auto Pair = std::make_unique<FLoopbackPair>();
    for (UNetDriver* Driver : { (UNetDriver*)Pair->ServerDriver, (UNetDriver*)Pair->ClientDriver })
        Driver->InitialConnectTimeout = Driver->KeepAliveTime = 1e9f;
    UChannel* const Sending = OpenSink(Pair->ClientSide);
    OpenSink(Pair->ServerSide);
    std::vector<BYTE> Payload(PayloadBytes);
    for (INT i = 0; i < PayloadBytes; i++)
        Payload[i] = (BYTE)(i * 7 + 3);
    ULoopbackConnection* const Client = Pair->ClientSide;
    ULoopbackConnection* const Server = Pair->ServerSide;
    for (auto _ : State)
    {
        FOutBunch Bunch(Sending, 0);
        Bunch.Serialize(Payload.data(), PayloadBytes);
        Sending->SendBunch(&Bunch, 0);
        Client->FlushNet();
        Pair->ServerDriver->TickDispatch(0.f);
        Server->FlushNet();
        Pair->ClientDriver->TickDispatch(0.f);
        Client->Sent.Empty();
        Server->Sent.Empty();
    }
    State.SetItemsProcessed((int64_t)State.iterations());
    State.counters["packet_bytes"] = (double)OnePacket(*Pair, Sending, Payload).size();
    UChannel::ChannelClasses[CHTYPE_MAX - 1] = nullptr;
}
BENCHMARK(BM_LoopbackPackets);

static void BM_MemcpyOfThePacket(benchmark::State& State)
{
    StartLevelWorld();
    UChannel::ChannelClasses[CHTYPE_MAX - 1] = UBenchSinkChannel::StaticClass();
    std::vector<BYTE> Bytes;
    {
        FLoopbackPair Pair;
        UChannel* const Sending = OpenSink(Pair.ClientSide);
        std::vector<BYTE> Payload(PayloadBytes, 0x5A);
        Bytes = OnePacket(Pair, Sending, Payload);
    }
    UChannel::ChannelClasses[CHTYPE_MAX - 1] = nullptr;
    std::vector<BYTE> Out(Bytes.size());
    for (auto _ : State)
    {
        std::memcpy(Out.data(), Bytes.data(), Bytes.size());
        benchmark::DoNotOptimize(Out.data());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed((int64_t)State.iterations());
    State.counters["packet_bytes"] = (double)Bytes.size();
}
BENCHMARK(BM_MemcpyOfThePacket);

BENCHMARK_MAIN();
