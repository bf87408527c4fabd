// Fuzz target for the datagram reader and the query answers: any bytes, read
// as a datagram (version header, then bytes, integers and strings) and
// handed to a server's query interface as a query, must never read past the
// datagram, crash or hang. Short headers, lying string lengths and extra
// command bytes are the usual suspects.
#include "FuzzSupport.h"
#include "IpDrv.h"

namespace
{

// A UDP link that counts what it would send.
struct FCountingLink : public FUdpLink
{
    INT Sent = 0;
    FCountingLink() : FUdpLink(FSocketData()) {}
    INT SendTo(FIpAddr, BYTE*, INT Count) override { Sent += Count; return Count; }
    void OnReceivedData(FIpAddr, BYTE*, INT) override {}
};

AMasterServerUplink* GUplink = nullptr;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return {
        std::string("\x96\x00\x00\x00\x01", 5),
        std::string("\x96\x00\x00\x00\x03\x00", 6),
        std::string("\x96\x00", 2),
        std::string("\x96\x00\x00\x00\x7f\xff\xff\xff", 8),
        std::string("\x96\x00\x00\x00\x05Hello\x00\x00\x00\x00\x00\x01\x02\x03\x04", 19),
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    FName::StaticInit();
    UObject::StaticInit();
    RegisterEngineClasses();
    GUplink = ConstructObject<AMasterServerUplink>(AMasterServerUplink::StaticClass());
    GUplink->AddToRoot();
    GUplink->LANServerPort = -1;
    FKeyValuePair& Rule = GUplink->ServerState.ServerInfo(GUplink->ServerState.ServerInfo.AddZeroed());
    Rule.Key = "MaxPlayers";
    Rule.Value = "4";
    GUplink->ServerState.PlayerInfo.AddZeroed();
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::vector<BYTE> Bytes(Data, Data + Size);
    FuzzGuarded([&] {
        // Every kind of field the payload may hold, until the reader runs dry.
        FArchiveUdpReader Reader(Bytes.data(), (INT)Bytes.size());
        for (INT Step = 0; Step < 64 && !Reader.ArIsError && !Reader.AtEnd(); Step++)
        {
            BYTE B = 0;
            INT I = 0;
            FString S;
            switch (Step % 3)
            {
                case 0: Reader << B; break;
                case 1: Reader << I; break;
                default: Reader << S; break;
            }
        }
        FMasterServerUplinkLink Link(GUplink);
        Link.QueryInterface->OnReceivedData(FIpAddr(), Bytes.data(), (INT)Bytes.size());
    });
    return 0;
}
