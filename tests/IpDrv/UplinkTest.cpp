// A server's uplink: its answers to queries through a capturing query
// interface, its LAN interface, statistics lines held while the channel is
// closed, and reconnecting.
#include "IpDrvTestSupport.h"
#include "NativeCalls.h"
#include "NativeEvents.h"

namespace
{
    INT GRefreshes = 0;

    class UUplinkEvents : public UObject
    {
    public:
        UUplinkEvents() = delete;
        void execRefresh(FFrame&, void* const) { GRefreshes++; }
    };

    // The datagram a client sends: the header and the bytes given.
    FDatagram Query(std::initializer_list<BYTE> Body)
    {
        FDatagram Bytes{ 0x96, 0, 0, 0 };
        Bytes.insert(Bytes.end(), Body);
        return Bytes;
    }
}

class Uplink : public IpDrvWorld, protected FNativeCalls
{
protected:
    static void SetUpTestSuite()
    {
        IpDrvWorld::SetUpTestSuite();
        UClass* const Class = AMasterServerUplink::StaticClass();
        // Once per process: added again on a repeated run, the event would link to itself.
        if (FindField<UFunction>(Class, "Refresh"))
            return;
        AddNativeEvent(Class, "Refresh", static_cast<Native>(&UUplinkEvents::execRefresh), 0);
        HashNativeEvents(Class);
    }
    void SetUp() override
    {
        IpDrvWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        Actor = SpawnLink<AMasterServerUplink>();
        ASSERT_NE(Actor, nullptr);
        Actor->LANServerPort = -1;
        Link = new FMasterServerUplinkLink(Actor);
        Capture = new FCapturingQueryInterface(Link, 0);
    }
    void TearDown() override
    {
        delete Capture;
        delete Link;
        IpDrvWorld::TearDown();
    }
    void AddRule(const char* Key, const std::string& Value)
    {
        FKeyValuePair& Rule = Actor->ServerState.ServerInfo(Actor->ServerState.ServerInfo.AddZeroed());
        Rule.Key = Key;
        Rule.Value = Value.c_str();
    }
    std::vector<FDatagram> Answer(FDatagram Bytes)
    {
        Capture->Sent.clear();
        Capture->OnReceivedData(FIpAddr(), Bytes.data(), (INT)Bytes.size());
        return Capture->Sent;
    }

    AMasterServerUplink*      Actor = nullptr;
    FMasterServerUplinkLink*  Link = nullptr;
    FCapturingQueryInterface* Capture = nullptr;
};

TEST_F(Uplink, RulesAnswerInOneDatagramAndSplitPast450Bytes)
{
    AddRule("A", "1");
    AddRule("B", "2");
    AddRule("C", "3");
    const std::vector<FDatagram> Rules = Answer(Query({ 1 }));
    ASSERT_EQ(Rules.size(), 1u);
    EXPECT_EQ(Rules[0], (FDatagram{ 0x96, 0, 0, 0, 1, 2, 'A', 0, 2, '1', 0, 2, 'B', 0, 2, '2', 0, 2, 'C', 0, 2, '3', 0 }));

    // Each pair is 3 bytes of key and 103 of value (a two-byte length, 100
    // letters, the terminator): the datagram passes 450 bytes during the fifth.
    Actor->ServerState.ServerInfo.Empty();
    for (INT i = 0; i < 6; i++)
        AddRule("K", std::string(100, 'a' + i));
    const std::vector<FDatagram> Split = Answer(Query({ 1 }));
    ASSERT_EQ(Split.size(), 2u);
    EXPECT_EQ(Split[0].size(), 5u + 5 * 106);
    EXPECT_EQ(FDatagram(Split[1].begin(), Split[1].begin() + 5), (FDatagram{ 0x96, 0, 0, 0, 1 }));
    EXPECT_EQ(Split[1].size(), 5u + 106);
}

TEST_F(Uplink, PlayersPingAndMalformedQueries)
{
    AddRule("A", "1");
    EXPECT_EQ(Answer(Query({ 2 })).size(), 0u) << "no players, no answer";
    EXPECT_EQ(Answer(Query({ 3 })).size(), 1u) << "the rules only";
    FPlayerResponseLine& Player = Actor->ServerState.PlayerInfo(Actor->ServerState.PlayerInfo.AddZeroed());
    Player.PlayerNum = 1;
    Player.PlayerName = "P";
    Player.Ping = 2;
    Player.Score = 3;
    Player.StatsID = 4;
    const std::vector<FDatagram> Players = Answer(Query({ 2 }));
    ASSERT_EQ(Players.size(), 1u);
    EXPECT_EQ(Players[0], (FDatagram{ 0x96, 0, 0, 0, 2, 1, 0, 0, 0, 2, 'P', 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0 }));
    EXPECT_EQ(Answer(Query({ 3 })).size(), 2u);

    const std::vector<FDatagram> Ping = Answer(Query({ 4 }));
    ASSERT_EQ(Ping.size(), 1u);
    EXPECT_EQ(Ping[0], (FDatagram{ 0x96, 0, 0, 0, 4, 0x50 }));

    for (const FDatagram& Bad : { Query({ 1, 1 }), Query({}), FDatagram{ 0x96, 0, 1 }, Query({ 0 }), Query({ 9 }) })
        EXPECT_EQ(Answer(Bad).size(), 0u) << Bad.size();
}

TEST_F(Uplink, TheLANInterfaceRefreshesFirstEvenForAMalformedQuery)
{
    GRefreshes = 0;
    FServerLANInterface Lan(Link, 11777, Capture);
    FDatagram Bad = Query({ 1, 2 });
    Lan.OnReceivedData(FIpAddr(), Bad.data(), (INT)Bad.size());
    EXPECT_EQ(GRefreshes, 1);
    EXPECT_TRUE(Capture->Sent.empty());
    FDatagram Good = Query({ 4 });
    Lan.OnReceivedData(FIpAddr(), Good.data(), (INT)Good.size());
    EXPECT_EQ(GRefreshes, 2);
    EXPECT_EQ(Capture->Sent.size(), 1u) << "answered through the query interface";
}

// Once the channel is open (never on this console) a line goes out at once:
// byte 2 and the line as a text, queued on the link through its send
// archive, and nothing more is held. An open channel without a send
// archive holds the line.
TEST_F(Uplink, OnAnOpenChannelAStatisticsLineIsSentThroughTheSendArchive)
{
    EXPECT_TRUE(Call(Actor, &AMasterServerUplink::execLogStatLine, [](FScriptAssembler& A) { A.StringConst("kill 1"); }));
    FMasterServerUplinkLink* const Own = Actor->UplinkLink();
    ASSERT_NE(Own, nullptr);
    Own->UplinkState = MSUS_ChannelOpen;
    EXPECT_TRUE(Call(Actor, &AMasterServerUplink::execLogStatLine, [](FScriptAssembler& A) { A.StringConst("kill 2"); }));
    EXPECT_EQ(Own->StatsBuffer.Num(), 2) << "no send archive: held";
    EXPECT_EQ(Own->PendingSend.Num(), 0);

    Own->ArSend = new FArchiveTcpWriter(Own);
    EXPECT_TRUE(Call(Actor, &AMasterServerUplink::execLogStatLine, [](FScriptAssembler& A) { A.StringConst("kill 3"); }));
    EXPECT_EQ(Own->StatsBuffer.Num(), 2);
    const std::vector<BYTE> Sent(Own->PendingSend.GetData(), Own->PendingSend.GetData() + Own->PendingSend.Num());
    EXPECT_EQ(Sent, (std::vector<BYTE>{ 2, 7, 'k', 'i', 'l', 'l', ' ', '3', 0 }));
    EXPECT_EQ(Own->ArSend->SendData.Num(), 0) << "flushed";
}

TEST_F(Uplink, StatisticsLinesAreHeldAndReconnectingWithoutUplinkResolvesNothing)
{
    EXPECT_TRUE(Call(Actor, &AMasterServerUplink::execLogStatLine, [](FScriptAssembler& A) { A.StringConst("kill 1"); }));
    FMasterServerUplinkLink* const Own = Actor->UplinkLink();
    ASSERT_NE(Own, nullptr);
    ASSERT_EQ(Own->StatsBuffer.Num(), 1);
    EXPECT_STREQ(*Own->StatsBuffer(0), "kill 1");
    EXPECT_EQ(Own->UplinkState, MSUS_WaitingChallenge);
    // Without an internet driver the game heartbeat has no socket.
    EXPECT_EQ(Own->GameHeartbeat->SocketData.Socket, -1);
    EXPECT_EQ(Own->GameHeartbeat->ExternalSocket, 1);
    EXPECT_EQ(Own->LANInterface, nullptr);

    // The channel never opens here: the oldest lines make way.
    for (INT i = 0; i < MSU_MaxStatsLines + 10; i++)
        Own->HoldStatLine(FString::Printf("line %i", i));
    EXPECT_EQ(Own->StatsBuffer.Num(), (INT)MSU_MaxStatsLines);
    EXPECT_STREQ(*Own->StatsBuffer.Last(), *FString::Printf("line %i", MSU_MaxStatsLines + 9));

    Actor->DoUplink = 0;
    Call(Actor, &AMasterServerUplink::execReconnect, [](FScriptAssembler&) {});
    EXPECT_EQ(Actor->UplinkLink(), Own) << "the link is kept";
    Own->ConnectionFailed = 1;
    Actor->DoUplink = 1;
    Call(Actor, &AMasterServerUplink::execReconnect, [](FScriptAssembler&) {});
    EXPECT_EQ(Own->ConnectionFailed, 0);
    EXPECT_EQ(Own->ShouldTryReconnect, 1);
    EXPECT_FALSE(Actor->Poll(0));
    Actor->PostScriptDestroyed();
    EXPECT_EQ(Actor->LinkPtr, nullptr);
}
