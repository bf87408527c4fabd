// Actor replication at scale: one server tick of 100, 500 and 1,000 moving
// actors, each replicated on its channel of one connection and the
// connection flushed and acknowledged; each reports its tick as a share of
// the 16.7 ms frame. Bunch data: writing and reading 400-byte payloads at
// an odd bit position (as bunch data lands after its header), against
// memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>
#include "LevelBenchSupport.h"
#include "NetTestConnection.h"
#include "Channel.h"

namespace
{

// Measures two layers of network sending: whole ticks of actor replication over one test
// connection, and the bit streams that carry bunch payloads. ReplicateTick builds a new level,
// connection and set of channels, sends every actor's first state untimed, then times rounds of
// move, replicate and acknowledge. The bunch benchmarks push 64 payloads of 400 bytes through
// FBitWriter and FBitReader, and the memcpy baseline copies the same number of bytes.
const double FrameMs = 1000.0 / 60.0;

// The rate flag divides the value by the elapsed seconds and the invert flag turns the result
// over, which leaves time per tick over frame time. For example, 100 ticks in 0.5 s give 100 / 60
// / 0.5 = 3.33, inverted to 0.3: a 5 ms tick takes 30% of the frame.
void ReportShare(benchmark::State& State)
{
    State.counters["frame_share"] = benchmark::Counter(FrameMs / 1000.0 * (double)State.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void StartNet()
{
    // Lets the marking and numbering of AActor happen once, although every replication benchmark
    // calls this function.
    static bool bMarked = false;
    StartLevelWorld();
    if (bMarked)
        return;
    bMarked = true;
    MarkReplicated(AActor::StaticClass(),
                   { "Location", "Rotation", "Velocity", "Physics", "Base", "Role", "RemoteRole", "bHidden",
                     "DrawScale", "bNetOwner", "bTearOff" });
    // Comes after the marking, so that the numbering sees the marked properties.
    NumberForNet(AActor::StaticClass());
}

// Acknowledges everything the side flushed, as the far end would.
void AckAll(FTestNetSide& Side)
{
    for (const FTestPacket& Packet : FTestNetPipe::Take(Side))
        Side.Connection->ReceivedAck(Packet.PacketId);
}

void ReplicateTick(benchmark::State& State, INT Count)
{
    StartNet();
    ULevel* const Level = NewLevel("NetBenchMap");
    ALevelInfo* const Info = Level->GetLevelInfo();
    auto Server = std::make_unique<FTestNetSide>(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass(), 512);
    Server->Notify.Level = Level;
    std::vector<AActor*> Actors;
    std::vector<UActorChannel*> Channels;
    for (INT i = 0; i < Count; i++)
    {
        // Lays the actors out in rows of 40, 200 units apart: actor 41 stands at (200, 200, 100).
        const FVector At((FLOAT)(i % 40) * 200.f, (FLOAT)(i / 40) * 200.f, 100.f);
        AActor* const Actor =
            Level->SpawnActor(AActor::StaticClass(), NAME_None, At, FRotator(0, 0, 0), nullptr, 1);
        Actor->Role = ROLE_Authority;
        Actor->RemoteRole = ROLE_SimulatedProxy;
        Actor->bReplicateMovement = 1;
        Actor->bUpdateSimulatedPosition = 1;
        Actor->Velocity = FVector(60.f, 0.f, 0.f);
        UActorChannel* const Channel = (UActorChannel*)Server->Connection->CreateChannel(CHTYPE_Actor, 1);
        // The channel needs its actor before it can replicate. The first ReplicateActor is done
        // here, outside the timing, so the loop measures updates and not the opening of channels.
        Channel->SetChannelActor(Actor);
        Channel->ReplicateActor();
        Actors.push_back(Actor);
        Channels.push_back(Channel);
    }
    // Acknowledges the opening packets, so the first timed tick does not start with them
    // outstanding.
    AckAll(*Server);
    INT Tick = 0;
    for (auto _ : State)
    {
        Info->TimeSeconds += 1.f / 60.f;
        // Steps alternate +1 and -1, so each tick changes every Location but no actor drifts away,
        // however many iterations run.
        const FLOAT Step = (Tick++ & 1) ? -1.f : 1.f;
        for (AActor* Actor : Actors)
            Actor->Location.X += Step;
        for (UActorChannel* Channel : Channels)
            Channel->ReplicateActor();
        AckAll(*Server);
    }
    ReportShare(State);
    // OutPacketId also counts the packets of the untimed first round, so that round is counted as
    // one more tick.
    State.counters["packets"] = (double)Server->Connection->OutPacketId / (double)(Tick + 1);
    Server.reset();
}

const INT PayloadBytes = 400;
const INT Rounds = 64;      // payloads per iteration: 25,600 bytes

std::vector<BYTE> Payload()
{
    std::vector<BYTE> Bytes(PayloadBytes);
    for (INT i = 0; i < PayloadBytes; i++)
        Bytes[i] = (BYTE)(i * 37 + 11);
    return Bytes;
}

} // namespace

static void BM_ReplicateAndFlush100MovingActors(benchmark::State& State) { ReplicateTick(State, 100); }
BENCHMARK(BM_ReplicateAndFlush100MovingActors)->Unit(benchmark::kMillisecond);

static void BM_ReplicateAndFlush500MovingActors(benchmark::State& State) { ReplicateTick(State, 500); }
BENCHMARK(BM_ReplicateAndFlush500MovingActors)->Unit(benchmark::kMillisecond);

static void BM_ReplicateAndFlush1000MovingActors(benchmark::State& State) { ReplicateTick(State, 1000); }
BENCHMARK(BM_ReplicateAndFlush1000MovingActors)->Unit(benchmark::kMillisecond);

static void BM_BunchWrite(benchmark::State& State)
{
    StartLevelWorld();
    std::vector<BYTE> Bytes = Payload();
    for (auto _ : State)
    {
        // The size is in bits: one flag bit and 3,200 payload bits per round, 3,201 * 64 =
        // 204,864, plus 8 to spare.
        FBitWriter Writer((1 + PayloadBytes * 8) * Rounds + 8);
        for (INT r = 0; r < Rounds; r++)
        {
            // The single bit pushes the payload off the byte boundary. Each round adds 3,201 bits,
            // so payloads start at bit offsets 1, 2, 3 and so on within a byte, and one in eight
            // falls on a boundary.
            Writer.WriteBit(1);
            Writer.Serialize(Bytes.data(), PayloadBytes);
        }
        benchmark::DoNotOptimize(Writer.GetData());
    }
    State.SetBytesProcessed((int64_t)State.iterations() * PayloadBytes * Rounds);
}
BENCHMARK(BM_BunchWrite);

static void BM_BunchRead(benchmark::State& State)
{
    StartLevelWorld();
    std::vector<BYTE> Bytes = Payload();
    // Written once, outside the timing; each iteration reads the same bits again through a new
    // reader.
    FBitWriter Writer((1 + PayloadBytes * 8) * Rounds + 8);
    for (INT r = 0; r < Rounds; r++)
    {
        Writer.WriteBit(1);
        Writer.Serialize(Bytes.data(), PayloadBytes);
    }
    std::vector<BYTE> Out(PayloadBytes);
    for (auto _ : State)
    {
        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        for (INT r = 0; r < Rounds; r++)
        {
            // Must mirror the writer's WriteBit, or every payload after it would be read one bit
            // out of place.
            Reader.ReadBit();
            Reader.Serialize(Out.data(), PayloadBytes);
        }
        benchmark::DoNotOptimize(Out.data());
    }
    State.SetBytesProcessed((int64_t)State.iterations() * PayloadBytes * Rounds);
}
BENCHMARK(BM_BunchRead);

static void BM_MemcpyBaseline(benchmark::State& State)
{
    std::vector<BYTE> Bytes = Payload();
    // Room for all 64 payloads, so each copy has its own 400-byte slot.
    std::vector<BYTE> Out(PayloadBytes * Rounds);
    for (auto _ : State)
    {
        for (INT r = 0; r < Rounds; r++)
            std::memcpy(Out.data() + r * PayloadBytes, Bytes.data(), PayloadBytes);
        benchmark::DoNotOptimize(Out.data());
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the copies.
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed((int64_t)State.iterations() * PayloadBytes * Rounds);
}
BENCHMARK(BM_MemcpyBaseline);

BENCHMARK_MAIN();
