// The package's classes and natives: every native found by its key, the
// layouts that the start-up check compares, addresses and URLs, the inert
// link actors and driver, and the TCP link's send and receive predicates.
#include "IpDrvTestSupport.h"
#include "NativeCalls.h"
#include "NativeEvents.h"

// Checks the link classes from two sides: through script, by running natives on assembled byte
// code, and directly, by calling methods on spawned actors, a driver, a connection and a plain
// FTcpLink. The fixture first builds the level world and then the script driver that the native
// calls go through. Much of what is pinned down is inert behaviour, such as calls that succeed
// without opening anything, so these tests show which results callers must not read as a live
// connection.
class LinkClasses : public IpDrvWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        IpDrvWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
    }
};

TEST_F(LinkClasses, EveryNativeIsFoundByItsKeyThroughItsClassesLookup)
{
    INT Found = 0;
    const auto Expect = [&](const FEngineNativeLookup& Lookup, const char* Key) {
        EXPECT_NE(Lookup.Lookup(Key), nullptr) << Key;
        Found++;
    };
// A key is "int", the class name, "exec" and the native's name run together, for example
// intAUdpLinkexecBindPort.
#define IPDRV_NATIVE_KEY(TClass, Name) Keys.push_back("int" #TClass "exec" #Name);
// Expanded once per class: it collects the class's keys, finds the table with the same class name
// and looks up each key there. A class without a table would check nothing and fail nothing here,
// which is why the total is compared afterwards. A native added to or removed from the lists
// changes that total.
#define IPDRV_CHECK_CLASS(TClass) \
    { \
        std::vector<std::string> Keys; \
        IPDRV_NATIVES_##TClass(IPDRV_NATIVE_KEY) \
        for (const FEngineNativeLookup& Lookup : GIpDrvNativeLookups) \
            if (std::string(Lookup.ClassName) == #TClass) \
                for (const std::string& Key : Keys) \
                    Expect(Lookup, Key.c_str()); \
    }
    IPDRV_NATIVE_CLASSES(IPDRV_CHECK_CLASS)
#undef IPDRV_CHECK_CLASS
#undef IPDRV_NATIVE_KEY
    EXPECT_EQ(Found, 32);
    EXPECT_NE(FindIpDrvAUdpLinkNative("intAUdpLinkexecBindPort"), nullptr);
    EXPECT_EQ(FindIpDrvAUdpLinkNative("intaudplinkexecbindport"), nullptr) << "the key's case counts";
    EXPECT_EQ(FindIpDrvATcpLinkNative("intAUdpLinkexecBindPort"), nullptr) << "each class has its own table";
}

TEST_F(LinkClasses, ScriptLayoutsAreTheNativeSizes)
{
    const TArray<FString> Mismatches = IpDrvClassSizeMismatches();
    // Every mismatch is reported by its own text, so one run shows all the classes whose sizes
    // differ.
    for (const FString& Text : Mismatches)
        ADD_FAILURE() << *Text;
    FErrorTrap Trap;
    FString Error("kept");
    // The call returns false yet leaves the caller's error text alone, so the text cannot be used
    // to tell why.
    EXPECT_FALSE(InitSockets(Error));
    EXPECT_STREQ(*Error, "kept");
    EXPECT_STREQ(*IPDRV_ResolveFailed, "ResolveFailed");
}

TEST_F(LinkClasses, AddressesPrintTheirOctetsAndPortAndURLsParse)
{
    AInternetLink* const Link = SpawnLink<AUdpLink>();
    // This actor only holds the address. The script argument is assembled below as its RemoteAddr
    // member, which gives the native a struct value to read.
    ATcpLink* const Holder = SpawnLink<ATcpLink>();
    ASSERT_TRUE(Link && Holder);
    UProperty* const Remote = FindField<UProperty>(ATcpLink::StaticClass(), "RemoteAddr");
    struct FCase { DWORD Addr; DWORD Port; const char* Text; };
    // The highest byte is the first octet: 0xC8010203 gives 200.1.2.3. That case also has the top
    // bit set, so an octet treated as signed would print wrongly.
    for (const FCase& C : { FCase{ 0x7F000001u, 80, "127.0.0.1:80" }, FCase{ 0xC8010203u, 7777, "200.1.2.3:7777" } })
    {
        Holder->RemoteAddr.Addr = C.Addr;
        Holder->RemoteAddr.Port = C.Port;
        const FString Text = Call<FString>(Link, &AInternetLink::execIpAddrToString, [&](FScriptAssembler& A) {
            A.Context().ObjectConst(Holder).ContextMember("Addr", sizeof(FIpAddr)).Instance(Remote).Label("Addr");
        });
        EXPECT_STREQ(*Text, C.Text);
        EXPECT_STREQ(*Holder->RemoteAddr.GetString(1), "gni");
    }
    EXPECT_EQ(Link->Socket, -1);
    EXPECT_EQ(Link->RemoteSocket, -1);
    EXPECT_EQ(Link->ReceiveMode, 1);
    EXPECT_FALSE(Call(Link, &AInternetLink::execIsDataPending, [](FScriptAssembler&) {}));
    // The flag counts as set for 2 as well, not just for 1.
    Link->DataPending = 2;
    EXPECT_TRUE(Call(Link, &AInternetLink::execIsDataPending, [](FScriptAssembler&) {}));
}

TEST_F(LinkClasses, TheDriverListensAndConnectsWithoutAConnection)
{
    UTcpNetDriver* const Driver = (UTcpNetDriver*)UObject::StaticConstructObject(
        UTcpNetDriver::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    FURL URL(nullptr, "testleve2?Listen", TRAVEL_Absolute);
    FString Error;
    // Both calls accept a null notify object and return true, yet no server or client connection
    // exists afterwards. The ticks below must therefore cope with a driver that has none.
    EXPECT_TRUE(Driver->InitListen(nullptr, URL, Error));
    EXPECT_TRUE(Driver->InitConnect(nullptr, URL, Error));
    EXPECT_EQ(Driver->ServerConnection, nullptr);
    EXPECT_EQ(Driver->ClientConnections.Num(), 0);
    Driver->TickDispatch(1.f);
    Driver->TickFlush();
    EXPECT_STREQ(*Driver->LowLevelGetNetworkNumber(), "gni");
    // The driver's socket value is 0, unlike the -1 that the link actors report.
    EXPECT_EQ(Driver->GetSocketData().Socket, 0);
    for (const char* Name : { "AllowPlayerPortUnreach", "MaxConnPerIPPerMinute", "LimitConnPerIPRangePerMinute" })
        EXPECT_TRUE(FindField<UProperty>(UTcpNetDriver::StaticClass(), Name)->PropertyFlags & PropertyFlags_Config) << Name;
    UTcpipConnection* const Connection = (UTcpipConnection*)UObject::StaticConstructObject(
        UTcpipConnection::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    EXPECT_STREQ(*Connection->LowLevelDescribe(), "gni");
    EXPECT_STREQ(*Connection->LowLevelGetRemoteAddress(), "gni");
}

TEST_F(LinkClasses, LinkActorsTickAsTheySayAndHaveNoSocket)
{
    ATcpLink* const Tcp = SpawnLink<ATcpLink>();
    AUdpLink* const Udp = SpawnLink<AUdpLink>();
    ASSERT_TRUE(Tcp && Udp);
    EXPECT_TRUE(Tcp->ShouldTickInEntry());
    EXPECT_FALSE(Udp->ShouldTickInEntry());
    EXPECT_TRUE(Tcp->Tick(0.1f, LEVELTICK_All));
    EXPECT_EQ(Udp->GetSocketData().Socket, -1);
    EXPECT_EQ(Tcp->LinkState, 0);

    // An inert native takes the arguments its declaration names and the script goes on.
    UFunction* const Declared = (UFunction*)UObject::StaticConstructObject(
        UFunction::StaticClass(), ATcpLink::StaticClass(), FName("SendText", FNAME_Add), 0, nullptr, GError);
    UProperty* const Text = (UProperty*)UObject::StaticConstructObject(UStrProperty::StaticClass(), Declared,
                                                                      FName("Str", FNAME_Add), 0, nullptr, GError);
    Text->ArrayDim = 1;
    Text->PropertyFlags = PropertyFlags_Parm;
    Declared->Children = Text;
    Declared->FunctionFlags = FunctionFlags_Native;
    FArchive Ar;
    // Linking must come after the parameter and the flags are in place, since it lays out the
    // function from its children.
    Declared->Link(Ar, 1);
    // The old head of the list is kept as the next entry before the class points to the new
    // function; the other way round the existing children would be lost.
    Declared->Next = ATcpLink::StaticClass()->Children;
    ATcpLink::StaticClass()->Children = Declared;
    // The function list has changed, so the class is hashed again before the call.
    HashNativeEvents(ATcpLink::StaticClass());
    // The result slot starts as 0xABCD. Finding that value unchanged shows that the native
    // consumed its argument and wrote no result.
    const DWORD Untouched = Call(Tcp, &ATcpLink::execSendText, [](FScriptAssembler& A) { A.StringConst("hello"); },
                                 0xABCDu);
    EXPECT_EQ(Untouched, 0xABCDu) << "no result";
    EXPECT_EQ(Tcp->LinkState, 0);
}

TEST_F(LinkClasses, ATcpLinkSendsWhileQueuedOrShuttingDownAndReceivesUnlessShuttingDown)
{
    FTcpLink Link;
    struct FCase { ETcpLinkState State; bool bQueued; UBOOL Send; UBOOL Recv; };
    // Queued bytes ask for a send only while connected: the closing and closed states give 0 even
    // with a byte queued. A pending shutdown asks for one with an empty queue, and is the only
    // state here that refuses to receive.
    const FCase Cases[] = {
        { LINK_Connected, false, 0, 1 },       { LINK_Connected, true, 1, 1 },
        { LINK_ShutdownPending, false, 1, 0 }, { LINK_ClosePending, true, 0, 1 },
        { LINK_Closed, true, 0, 1 },
    };
    for (const FCase& C : Cases)
    {
        Link.LinkState = C.State;
        // One link serves all the cases, so the queue is emptied to keep a byte from the previous
        // case out of this one.
        Link.PendingSend.Empty();
        if (C.bQueued)
            Link.PendingSend.AddItem(7);
        EXPECT_EQ(Link.HasSendPending(), C.Send) << C.State;
        EXPECT_EQ(Link.HasBudgetToRecv(), C.Recv) << C.State;
    }
    Link.ReceivedData.AddZeroed(3);
    EXPECT_EQ(Link.DataAvailable(), 3);
    EXPECT_EQ(Link.Poll(0), 0);
    // The macro reverses the four bytes: 11 22 33 44 becomes 44 33 22 11.
    EXPECT_EQ(INTEL_ORDER32(0x11223344), 0x44332211);
}

TEST_F(LinkClasses, ATcpLinkStampsItsTrafficTimeInWholeSecondsAndCountsNothingYet)
{
    const DOUBLE SavedTime = GCurrentTime;
    // The constructor reads this global clock, so it is set just before the link is made and
    // restored straight after. The fraction .75 tells truncation, 12, from rounding, 13.
    GCurrentTime = 12.75;
    FTcpLink Link;
    GCurrentTime = SavedTime;
    EXPECT_EQ(Link.LastTrafficTime, 12u);
    EXPECT_EQ(Link.StatBytesSent, 0);
    EXPECT_EQ(Link.StatBytesReceived, 0);
    Link.ReceivedData.AddZeroed(2);
    EXPECT_EQ(Link.InternalDataAvailable(), 2);
    // The flag is still 0 although the suite's set-up has called InitSockets.
    EXPECT_EQ(GIpDrvInitialized, 0);
}
