// Fuzz target for demo files: any bytes, opened for playback as a demo and
// read frame after frame (header, records, packets into the playback
// connection and its channels), must never crash, overrun or hang: a bad
// header fails the open, a bad record ends the demo.
//
// Input: the demo file itself.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "LoopbackNet.h"
#include "MemoryFileManager.h"
#include "DemoRecDriver.h"

namespace
{

struct FDemoWorld
{
    FEngineWorld World;
    FEngineLevel Map{ "DemoFileFuzzMap" };
};

FDemoWorld* GWorld = nullptr;

void PutInt(std::string& Out, INT Value)
{
    for (INT i = 0; i < 4; i++)
        Out += (char)((DWORD)Value >> (8 * i));
}

void PutString(std::string& Out, const std::string& Text)
{
    if (Text.empty())
    {
        Out += '\0';
        return;
    }
    Out += (char)(Text.size() + 1);     // a compact count below 64
    Out += Text;
    Out += '\0';
}

// A header of one package, then the records of the packets a client's control channel sent.
std::string DemoOf(const TArray<TArray<BYTE>>& Packets)
{
    std::string Out((const char*)GDemoMagic, DEMO_MagicBytes);
    INT Sum = 0;
    for (BYTE Byte : GDemoMagic)
        Sum += Byte;
    PutInt(Out, Sum);
    PutString(Out, "DemoMap");
    PutString(Out, "Engine.GameInfo");
    PutInt(Out, 0);
    PutInt(Out, 0);
    PutInt(Out, 0);
    PutString(Out, "");
    PutString(Out, "");
    PutInt(Out, 1);
    PutString(Out, "DemoMap");
    for (INT i = 0; i < 5; i++)
        PutInt(Out, i);
    for (INT i = 0; i < Packets.Num(); i++)
    {
        PutInt(Out, 0x3D4CCCCD);    // 0.05 seconds
        PutInt(Out, i);
        PutInt(Out, 0);
        PutInt(Out, 0x3D4CCCCD);
        PutInt(Out, i);
        PutInt(Out, Packets(i).Num());
        Out.append((const char*)Packets(i).GetData(), (size_t)Packets(i).Num());
    }
    return Out;
}

void Run(const uint8_t* Data, size_t Size)
{
    ULevel* const Level = GWorld->Map.Level;
    const INT ActorsBefore = Level->Actors.Num();
    FMemoryFileManager Files;
    Files.Files["fuzz.demo4"].assign((const char*)Data, Size);
    FFileManager* const Saved = GFileManager;
    GFileManager = &Files;
    {
        FTestNetNotify Notify;
        Notify.Level = Level;
        UDemoRecDriver* const Demo = ConstructObject<UDemoRecDriver>(UDemoRecDriver::StaticClass(), UObject::GetTransientPackage());
        FURL URL;
        URL.Map = "fuzz.demo4";
        URL.AddOption("timedemo");      // flat out: a frame never waits for its time
        FString Error;
        if (Demo->InitConnect(&Notify, URL, Error))
        {
            Demo->ServerConnection->State = USOCK_Open;
            for (INT Frame = 0; Frame < 64 && !Demo->DemoEnded; Frame++)
            {
                FLOAT Delta = 0.05f;
                Demo->UpdateDemoTime(&Delta, 1.f);
                Demo->TickDispatch(Delta);
                Demo->TickFlush();
            }
        }
        delete Demo;
    }
    GFileManager = Saved;
    for (INT i = Level->Actors.Num() - 1; i >= ActorsBefore; i--)
        if (Level->Actors(i))
            Level->DestroyActor(Level->Actors(i));
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    FLoopbackPair Pair;
    Pair.ClientSide->CreateChannel(CHTYPE_Control, 1, 0);
    Pair.ClientSide->Logf("USES GUID=00000000000000010000000200000003 PKG=DemoMap FLAGS=1 SIZE=100 GEN=4 FNAME=DemoMap.qnr");
    Pair.ClientSide->Logf("WELCOME LEVEL=DemoMap GAME=Engine.GameInfo LONE=0 SERVERDEMO TICKRATE=30");
    Pair.Tick();
    Pair.ClientSide->Logf("USERFLAG 2");
    Pair.Tick();
    Seeds.push_back(DemoOf(Pair.ClientSide->Sent));
    Seeds.push_back(DemoOf(TArray<TArray<BYTE>>()));
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FDemoWorld;
    UDemoRecDriver::StaticClass();
    UDemoRecConnection::StaticClass();
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size > 1 << 16)
        return 0;
    FuzzGuarded([&] { Run(Data, Size); });
    return 0;
}
