// Fuzz target for the channels' received bunches: any packets, read by the
// test connection's packet reader into control, actor, file and voice
// channels made as the bunches ask, on a client (which spawns the actors
// that arrive) or a server (which refuses actor channels and serves files
// and voice slots), must never crash, overrun or hang. Spawned actors are
// destroyed after each input.
//
// Input: one byte choosing the side (bit 0: client), then packets, each a
// 16-bit little-endian byte count (at most the connection's 512) and its
// bytes.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "NetTestConnection.h"
#include "Channel.h"

namespace
{

const INT MaxPacket = 512;

struct FNetFuzzWorld
{
    FEngineWorld World;
    FEngineLevel Map{ "NetFuzzMap" };

    FNetFuzzWorld()
    {
        // What a script's replication block would declare, numbered as loaded packages would be.
        MarkReplicated(AActor::StaticClass(),
                       { "Location", "Rotation", "Velocity", "Physics", "Base", "Role", "RemoteRole", "bHidden",
                         "DrawScale", "bNetOwner", "bTearOff", "CollisionRadius", "CollisionHeight", "bCollideActors",
                         "RepSkin", "DrawType", "SimAnim" },
                       { APawn::StaticClass() });
        MarkReplicated(APawn::StaticClass(),
                       { "PlayerReplicationInfo", "Health", "AnimAction", "HeadScale", "PawnPosition" });
        MarkReplicated(AMover::StaticClass(), { "SimInterpolate", "SimOldPos", "StoppedPosition" });
        NumberForNet(APawn::StaticClass());
        NumberForNet(AMover::StaticClass());
    }

    ULevel* Level() const { return Map.Level; }
};

FNetFuzzWorld* GWorld = nullptr;

// The packets one side flushed, as an input for the given side.
std::string Recorded(uint8_t Mode, FTestNetSide& From)
{
    std::string Input(1, (char)Mode);
    for (const FTestPacket& Packet : FTestNetPipe::Take(From))
    {
        const INT Bytes = (Packet.NumBits + 7) / 8;
        Input += (char)(Bytes & 0xFF);
        Input += (char)(Bytes >> 8);
        Input.append((const char*)Packet.Data.GetData(), (size_t)Bytes);
    }
    return Input;
}

void Run(uint8_t Mode, FFuzzInput& In)
{
    ULevel* const Level = GWorld->Level();
    const INT ActorsBefore = Level->Actors.Num();
    {
        FTestNetSide Side(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass(), MaxPacket);
        Side.Notify.Level = Level;
        if (Mode & 1)
            Side.BecomeClient();
        for (INT Packets = 0; In.Size && Packets < 64; Packets++)
        {
            const size_t Count = (size_t)In.Byte() | (size_t)In.Byte() << 8;
            const std::string Packet = In.Take(Count < (size_t)MaxPacket ? Count : (size_t)MaxPacket);
            Side.Connection->ReceivedPacket((const BYTE*)Packet.data(), (INT)Packet.size() * 8);
            Side.Connection->TickChannels();
        }
    }
    for (INT i = Level->Actors.Num() - 1; i >= ActorsBefore; i--)
        if (Level->Actors(i))
            Level->DestroyActor(Level->Actors(i));
    // What the level's tick and the engine's collector do between frames:
    // without them every input's actors, drivers and channels stay, and a
    // long run ends out of memory.
    Level->CleanupDestroyed(0);
    FuzzCollectGarbageNowAndThen();
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    ULevel* const Level = GWorld->Level();

    // Two control lines.
    {
        FTestNetSide Server(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass(), MaxPacket);
        UControlChannel* const Control = (UControlChannel*)Server.Connection->CreateChannel(CHTYPE_Control, 1, 0);
        Control->Serialize("HELLO REVISION=0 MINNETVER=0", NAME_None);
        Control->Serialize("WELCOME LEVEL=Start", NAME_None);
        Seeds.push_back(Recorded(1, Server));
    }
    // A pawn's opening update and a move, to a client and to a server.
    {
        FTestNetSide Server(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass(), MaxPacket);
        APawn* const Pawn = GWorld->Map.Spawn<APawn>(APawn::StaticClass(), FVector(100.f, -50.f, 20.f));
        Pawn->Role = ROLE_Authority;
        Pawn->RemoteRole = ROLE_SimulatedProxy;
        Pawn->bReplicateMovement = 1;
        Pawn->bUpdateSimulatedPosition = 1;
        Pawn->bUseCompressedPosition = 1;
        UActorChannel* const Channel = (UActorChannel*)Server.Connection->CreateChannel(CHTYPE_Actor, 1);
        Channel->SetChannelActor(Pawn);
        Channel->ReplicateActor();
        Pawn->Location = FVector(300.f, 0.f, 20.f);
        Pawn->Velocity = FVector(10.f, 0.f, 0.f);
        Level->GetLevelInfo()->TimeSeconds += 1.f;
        Channel->ReplicateActor();
        const std::string Packets = Recorded(1, Server).substr(1);
        Seeds.push_back(std::string(1, '\1') + Packets);
        Seeds.push_back(std::string(1, '\0') + Packets);
        Level->DestroyActor(Pawn);
    }
    // A mover's opening update and a move between keys, to a client: the
    // received interpolation state names the keys the mover takes.
    {
        FTestNetSide Server(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass(), MaxPacket);
        AMover* const Mover = GWorld->Map.Spawn<AMover>(AMover::StaticClass(), FVector(0.f, 200.f, 0.f));
        Mover->Role = ROLE_Authority;
        Mover->RemoteRole = ROLE_SimulatedProxy;
        UActorChannel* const Channel = (UActorChannel*)Server.Connection->CreateChannel(CHTYPE_Actor, 1);
        Channel->SetChannelActor(Mover);
        Channel->ReplicateActor();
        Mover->SimOldPos = FVector(0.f, 200.f, 0.f);
        Mover->SimInterpolate = FVector(25.f, 50.f, 515.f);
        Mover->StoppedPosition = 1;
        Channel->ReplicateActor();
        Seeds.push_back(Recorded(1, Server));
        Level->DestroyActor(Mover);
    }
    // A file request and a voice slot request, to a server.
    {
        FTestNetSide Client(UNetDriver::StaticClass(), UNumberingPackageMap::StaticClass(), MaxPacket);
        UChannel* const File = Client.Connection->CreateChannel(CHTYPE_File, 1);
        FOutBunch Request(File, 0);
        FGuid Wanted(1, 2, 3, 4);
        Request << Wanted;
        Request.bReliable = 1;
        File->SendBunch(&Request, 0);
        UChannel* const Voice = Client.Connection->CreateChannel(CHTYPE_Voice, 1);
        FOutBunch Status(Voice, 0);
        BYTE Type = VOICEPACKET_Initialize;
        INT Codec = CODEC_48NB, PlayerID = 7, PacketSize = 20;
        DWORD Options = 0;
        BYTE Slot = 3;
        Status << Type << Codec << PlayerID << PacketSize << Options << Slot;
        Status.bReliable = 1;
        Voice->SendBunch(&Status, 0);
        Seeds.push_back(Recorded(0, Client));
    }
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FNetFuzzWorld;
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
