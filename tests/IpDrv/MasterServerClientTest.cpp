// Server-list queries: a fresh link per query, the query link only when a
// port allows it, the link's answers to failures and closes (a failed
// connection starts over at the next poll, never inside its own
// callback), and the auto-update check.
#include "IpDrvTestSupport.h"
#include "NativeCalls.h"
#include "NativeEvents.h"
#include "HostFileManager.h"

namespace
{
    // Results in the order the events arrive; the vector outlives a test, so SetUp empties it.
    std::vector<INT> GFinished;
    // Numbers the names handed out: the first request gets "master0", the second "master1", so a
    // link's name tells how often the event was asked.
    INT GAsked = 0;

    // Cannot be constructed: its methods are cast to Native and registered on the client's class,
    // so they work from Stack.Locals and the globals alone.
    class UClientEvents : public UObject
    {
    public:
        UClientEvents() = delete;
        void execOnQueryFinished(FFrame& Stack, void* const) { GFinished.push_back(*(BYTE*)Stack.Locals); }
        // Both parameters are outputs: the name lies at the start of Locals and the port directly
        // behind it, at sizeof(FString).
        void execGetMasterServer(FFrame& Stack, void* const)
        {
            *(FString*)Stack.Locals = FString::Printf("master%i", GAsked++);
            *(INT*)(Stack.Locals + sizeof(FString)) = 28902;
        }
    };
}

class MasterServerClient : public IpDrvWorld, protected FNativeCalls
{
protected:
    static void SetUpTestSuite()
    {
        IpDrvWorld::SetUpTestSuite();
        UClass* const Class = AMasterServerClient::StaticClass();
        AddNativeEvent(Class, "OnQueryFinished", static_cast<Native>(&UClientEvents::execOnQueryFinished), 8);
        AddNativeEvent(Class, "GetMasterServer", static_cast<Native>(&UClientEvents::execGetMasterServer),
                       sizeof(FString) + 8);
        HashNativeEvents(Class);
    }
    void SetUp() override
    {
        IpDrvWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        GFinished.clear();
        GAsked = 0;
        Client = SpawnLink<AMasterServerClient>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use Client
        // without checking it again.
        ASSERT_NE(Client, nullptr);
    }
    void StartQuery(BYTE Type)
    {
        // The type travels as a byte constant in assembled script, so the native reads it as it
        // would from a script call.
        Call(Client, &AMasterServerClient::execStartQuery, [&](FScriptAssembler& A) { A.ByteConst(Type); });
    }
    void AddMaster(const char* Address)
    {
        // The reference points into the array, so it is used up before another entry can be added.
        FtMasterServerEntry& Entry = Client->ActiveMasterServerList(Client->ActiveMasterServerList.AddZeroed());
        Entry.Address = Address;
        Entry.Port = 28902;
    }

    AMasterServerClient* Client = nullptr;
};

TEST_F(MasterServerClient, EachQueryStartsOnAFreshLinkWithTheMasterScriptNames)
{
    StartQuery(1);
    StartQuery(2);
    FMasterServerClientLink* const Link = Client->MSLinkPtr;
    ASSERT_NE(Link, nullptr);
    // -1 with nothing received is the state a close reports as incomplete; the client's own
    // ResultCount starts at 0 instead.
    EXPECT_EQ(Link->ResultCount, -1);
    EXPECT_EQ(Link->ReceiveCount, 0);
    EXPECT_EQ(Link->QueryType, 2);
    EXPECT_EQ(Link->ClientState, MSCS_WaitingChallenge);
    EXPECT_STREQ(*Link->MasterServerName, "master1");
    EXPECT_EQ(Link->MasterServerPort, 28902);
    EXPECT_EQ(Client->ResultCount, 0);
    EXPECT_NE(Client->LinkPtr, nullptr) << "the query link too";
    EXPECT_FALSE(Client->Poll(0));
    // Stop drops the link without raising OnQueryFinished.
    Call(Client, &AMasterServerClient::execStop, [](FScriptAssembler&) {});
    EXPECT_EQ(Client->MSLinkPtr, nullptr);
    EXPECT_TRUE(GFinished.empty()) << "nothing ever connects here";
}

TEST_F(MasterServerClient, ALANQueryWithoutAPortMakesNoLink)
{
    Client->bLANQuery = 1;
    Client->LANPort = -1;
    // The same call is made with both ports: at -1 it leaves LinkPtr null, at 11777 it creates the
    // link. It returns false either way.
    EXPECT_FALSE(Call((AServerQueryClient*)Client, &AServerQueryClient::execNetworkError, [](FScriptAssembler&) {}));
    Call((AServerQueryClient*)Client, &AServerQueryClient::execCancelPings, [](FScriptAssembler&) {});
    EXPECT_EQ(Client->LinkPtr, nullptr);
    Client->LANPort = 11777;
    EXPECT_FALSE(Call((AServerQueryClient*)Client, &AServerQueryClient::execNetworkError, [](FScriptAssembler&) {}));
    ASSERT_NE(Client->LinkPtr, nullptr);
    // The pings are planted by hand, so the cancel has two entries to clear without a query being
    // sent.
    Client->QueryLink()->OutstandingPings.AddZeroed(2);
    Call((AServerQueryClient*)Client, &AServerQueryClient::execCancelPings, [](FScriptAssembler&) {});
    EXPECT_EQ(Client->QueryLink()->OutstandingPings.Num(), 0);
}

TEST_F(MasterServerClient, AFailedConnectionTriesTheNextMasterAtTheNextPoll)
{
    AddMaster("a");
    AddMaster("b");
    StartQuery(3);
    FMasterServerClientLink* const First = Client->MSLinkPtr;
    // The list holds indices 0 and 1, so 5 matches no entry.
    Client->LastMSIndex = 5;
    First->OnConnectionFailed();
    EXPECT_EQ(Client->ActiveMasterServerList.Num(), 2) << "an index outside the list removes nothing";
    EXPECT_EQ(Client->MSLinkPtr, First) << "the link is not replaced inside its own callback";
    // The poll does the restart: it keeps query type 3 and asks for a master again, which gives
    // "master1".
    Client->Poll(0);
    ASSERT_NE(Client->MSLinkPtr, nullptr);
    EXPECT_EQ(Client->MSLinkPtr->QueryType, 3);
    EXPECT_STREQ(*Client->MSLinkPtr->MasterServerName, "master1");

    // The event here supplies no index, so the test sets it. Removing entry 0 leaves "b" and the
    // next poll starts over; removing entry 0 again empties the list, and the query ends with
    // result 1 without a further poll.
    Client->LastMSIndex = 0;
    Client->MSLinkPtr->OnConnectionFailed();
    Client->Poll(0);
    Client->LastMSIndex = 0;
    Client->MSLinkPtr->OnConnectionFailed();
    EXPECT_EQ(Client->ActiveMasterServerList.Num(), 0);
    EXPECT_EQ(GFinished, std::vector<INT>{ 1 });
}

TEST_F(MasterServerClient, AClosedConnectionReportsOnlyAnIncompleteResult)
{
    StartQuery(0);
    FMasterServerClientLink* const Link = Client->MSLinkPtr;
    // Four of four received is a complete result, so the close stays silent.
    Link->ResultCount = 4;
    Link->ReceiveCount = 4;
    Link->OnClosed();
    EXPECT_TRUE(GFinished.empty());
    Link->ResultCount = -1;
    Link->ReceiveCount = 0;
    Link->OnClosed();
    EXPECT_EQ(GFinished, std::vector<INT>{ 2 });
    // No master was ever added, so a failed lookup has nothing left to try and reports 1 at once.
    Link->OnResolveFailed();
    EXPECT_EQ(GFinished, (std::vector<INT>{ 2, 1 }));
}

TEST_F(MasterServerClient, AutoUpdateAsksToExitOnlyForANonEmptyPatchList)
{
    FHostFileScope Files;
    // The flag belongs to the whole process. The checks below are EXPECTs, which carry on after a
    // failure, so the restore at the end is still reached.
    const UBOOL Saved = GIsRequestingExit;
    GIsRequestingExit = 0;
    Call(Client, &AMasterServerClient::execLaunchAutoUpdate, [](FScriptAssembler&) {});
    EXPECT_FALSE(GIsRequestingExit) << "no file";
    Files.Disk.Put("AutoPatch.txt", "");
    Call(Client, &AMasterServerClient::execLaunchAutoUpdate, [](FScriptAssembler&) {});
    EXPECT_FALSE(GIsRequestingExit) << "an empty file";
    Files.Disk.Put("AutoPatch.txt", "patch");
    Call(Client, &AMasterServerClient::execLaunchAutoUpdate, [](FScriptAssembler&) {});
    EXPECT_TRUE(GIsRequestingExit);
    GIsRequestingExit = Saved;
}
