// The control-channel handshake over the loopback pair: the server's answers
// to versions, challenge responses, logins and hostile lines, its welcome
// with the package list and download managers; and the client's pending
// level: HELLO, the answer to CHALLENGE, the server's packages and managers
// (bare names and allowed classes only), the welcome and its failures.
#include <string>
#include <vector>
#include "../Level/LevelTestSupport.h"
#include "ErrorTrap.h"
#include "LoopbackNet.h"
#include "MemoryFileManager.h"
#include "OwnIniScope.h"
#include "PendingLevel.h"
#include "Download.h"
#include "LevelNetNotify.h"
#include "NativeEvents.h"
#include "../GameEngine/EngineTestSupport.h"

namespace
{
    // The texts are copied into strings, because the caller's pointers need not outlive its
    // SetProgress call.
    struct FProgress { std::string Cmd, Str1, Str2; };

    // A game engine that keeps what it shows and where it travels.
    class UNetLoginTestEngine : public UGameEngine
    {
        DECLARE_CLASS(UNetLoginTestEngine, UGameEngine, ClassFlags_Transient, Engine)
        UNetLoginTestEngine() {}
        // Grows by one entry for a SetProgress call and is not cleared between lines, so a test
        // that provokes two messages finds the second at index 1.
        std::vector<FProgress> Shown;
        void SetProgress(const TCHAR* Cmd, const TCHAR* Str1, const TCHAR* Str2, FLOAT Seconds) override
        {
            // A std::string must not be built from a null pointer, so a null argument is kept as
            // an empty text. The display time is dropped.
            Shown.push_back({ Cmd ? Cmd : "", Str1 ? Str1 : "", Str2 ? Str2 : "" });
        }
    };
}
IMPLEMENT_CLASS(UNetLoginTestEngine)

class NetLogin : public LevelWorld
{
protected:
    FOwnIniScope          Ini;
    // Owned by the fixture through a raw pointer. Server and Client point into it, so after a
    // delete they dangle until SetUpPairOnly has run again.
    FLoopbackPair*        Pair = nullptr;
    UNetLoginTestEngine*  Engine = nullptr;
    ULoopbackConnection*  Server = nullptr;     // the server's end of the link
    ULoopbackConnection*  Client = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        // The manager tests name Engine.ChannelDownload as text in a DLMGR line or a driver's
        // list; touching both classes here makes sure they exist before such a name is looked up.
        UDownload::StaticClass();
        UChannelDownload::StaticClass();
        Ini.Own();
        Engine = ConstructObject<UNetLoginTestEngine>(UNetLoginTestEngine::StaticClass());
        // GoodLogin computes its response with this same engine, so the level has to check logins
        // against it too.
        Level->Engine = Engine;
        SetUpPairOnly();
    }

    // A new link whose server lines are the level's; the client's are recorded.
    void SetUpPairOnly()
    {
        // The old pointer is overwritten without being freed: a test that wants a second link
        // deletes Pair first and then calls this.
        Pair = new FLoopbackPair;
        Server = Pair->ServerSide;
        Client = Pair->ClientSide;
        Pair->ServerDriver->Notify = LevelNetNotify(Level);
        // One Say passes 3 x 0.05 = 0.15 seconds of link time, so with 100 seconds neither a
        // timeout nor a keep-alive gets in among the lines a test counts.
        for (UNetDriver* Driver : { (UNetDriver*)Pair->ServerDriver, (UNetDriver*)Pair->ClientDriver })
            Driver->InitialConnectTimeout = Driver->ConnectionTimeout = Driver->KeepAliveTime = 100.f;
        // Channel 0 is opened from the client's end; the lines that Say sends need it.
        Client->CreateChannel(CHTYPE_Control, 1, 0);
    }
    void TearDown() override
    {
        // The pair goes first, while the level's notify that its server driver points to still
        // exists; the level itself goes last.
        delete Pair;
        ForgetLevelNetNotify(Level);
        Ini.Drop();
        LevelWorld::TearDown();
    }

    // The client says a line; what the server said back, in order.
    std::vector<std::string> Say(const FString& Line)
    {
        // Emptied first, so that the result holds the answers to this line and not those to an
        // earlier one.
        Pair->ClientNotify.Texts.Empty();
        // The line goes through "%s", so a percent sign in it is sent as text and not taken as a
        // format.
        Client->Logf("%s", *Line);
        // Several rounds, because the line has to reach the server and its answer has to travel
        // back before the texts are read.
        for (INT i = 0; i < 3; i++)
        {
            // The server frees a closed link at its next dispatch: the client alone reads
            // on, so that the tests can still look at the server's end.
            if (Server->State == USOCK_Closed)
            {
                Pair->ClientDriver->TickDispatch(0.05f);
                Pair->ClientDriver->TickFlush();
            }
            else
                Pair->Tick(0.05f);
        }
        // Copied out of the notify, so a result stays valid after the next Say or after the pair
        // is deleted.
        std::vector<std::string> Heard;
        for (INT i = 0; i < Pair->ClientNotify.Texts.Num(); i++)
            Heard.push_back(*Pair->ClientNotify.Texts(i));
        return Heard;
    }

    // Call this after a HELLO has been answered: the response is computed from the challenge the
    // server's end holds at that moment. A login built before the HELLO, or for an earlier link,
    // would carry the wrong number.
    FString GoodLogin(const TCHAR* URL = "Map?Name=Player")
    {
        return FString::Printf("LOGIN RESPONSE=%i URL=%s", Engine->ChallengeResponse(Server->Challenge), URL);
    }
};

TEST_F(NetLogin, TheServerAnswersEachHelloByItsVersions)
{
    struct FCase { const char* Hello; const char* Answer; INT Negotiated; bool bClosed; };
    // The server speaks 3180 to 3339. MINVER=3340 asks for more than it has and VER=3179 is below
    // what it takes, so both get UPGRADE. Otherwise the lower of the two newest versions is
    // agreed: min(3339, 5000) = 3339 and min(3339, 3200) = 3200. The last row also shows that the
    // keywords may be in lower case.
    static const FCase Cases[] = {
        { "HELLO REVISION=0", "UPGRADE MINVER=3180 VER=3339", 3180, true },      // no versions: 219
        { "HELLO REVISION=0 MINVER=3340 VER=5000", "UPGRADE MINVER=3180 VER=3339", 3180, true },
        { "HELLO REVISION=0 MINVER=3180 VER=3179", "UPGRADE MINVER=3180 VER=3339", 3180, true },
        { "HELLO REVISION=0 MINVER=3180 VER=5000", "CHALLENGE VER=3339 CHALLENGE=", 3339, false },
        { "hello minver=3180 ver=3200", "CHALLENGE VER=3200 CHALLENGE=", 3200, false },
    };
    for (const FCase& C : Cases)
    {
        // A refused HELLO closes the link, so the next case needs a new one.
        delete Pair;
        SetUpPairOnly();
        const std::vector<std::string> Heard = Say(C.Hello);
        ASSERT_EQ(Heard.size(), 1u) << C.Hello;
        // A match at position 0 compares just the beginning, because the number after CHALLENGE=
        // is not known in advance.
        EXPECT_EQ(Heard[0].rfind(C.Answer, 0), 0u) << C.Hello << " -> " << Heard[0];
        EXPECT_EQ(Server->NegotiatedVer, C.Negotiated) << C.Hello;
        EXPECT_EQ(Server->State == USOCK_Closed, C.bClosed) << C.Hello;
    }
}

TEST_F(NetLogin, ALoginNeedsTheChallengesAnswer)
{
    Say("HELLO MINVER=3180 VER=3339");
    for (const char* Login : { "LOGIN URL=Map", "LOGIN RESPONSE=12345 URL=Map" })
    {
        // Read before the login is sent, so that the check below uses the very challenge the login
        // had to answer.
        const INT Challenge = Server->Challenge;
        const std::vector<std::string> Heard = Say(Login);
        // 12345 could by chance be the right response to this challenge; the refusal is expected
        // when it is not.
        if (Engine->ChallengeResponse(Challenge) == 12345)
            continue;
        ASSERT_EQ(Heard.size(), 1u) << Login;
        EXPECT_EQ(Heard[0], "FAILCODE CHALLENGE") << Login;
        EXPECT_EQ(Server->State, USOCK_Closed) << Login;
        EXPECT_FALSE(Server->PassedChallenge);
        delete Pair;
        // The refusal closed the link. The next login needs a new one, with a HELLO of its own, so
        // that it too is judged by its response.
        SetUpPairOnly();
        Say("HELLO MINVER=3180 VER=3339");
    }
}

TEST_F(NetLogin, AGoodLoginIsWelcomedWithThePackagesAndTheManagers)
{
    UObject* const Package = Level->GetOuter();
    FPackageInfo Info;
    Info.Parent = Package;
    Info.Guid = FGuid(0xA, 0xB, 0xC, 0xD);
    // A path with directories, to show that FNAME carries the last component alone: LevelTest.qnr.
    Info.URL = "../Maps/Sub/LevelTest.qnr";
    Info.FileSize = 1234;
    Info.LocalGeneration = 2;
    Info.PackageFlags = PKG_AllowDownload;
    Pair->ServerDriver->MasterMap->List.AddItem(Info);
    Pair->ServerDriver->DownloadManagers.AddItem(FString("Engine.ChannelDownload"));
    Pair->ServerDriver->DownloadManagers.AddItem(FString("Engine.NoSuchDownload"));

    Say("HELLO MINVER=3180 VER=3339");
    const std::vector<std::string> Heard = Say(GoodLogin());
    // One line for the package, one for the manager and one for the welcome. Engine.NoSuchDownload
    // is in the driver's list but names no class, so it gets no DLMGR line.
    ASSERT_EQ(Heard.size(), 3u);
    // The GUID goes out as four groups of eight hex digits without separators, so 0xA becomes
    // 0000000A.
    EXPECT_EQ(Heard[0], std::string("USES GUID=0000000A0000000B0000000C0000000D PKG=") + Package->GetName()
                        + " FLAGS=1 SIZE=1234 GEN=2 FNAME=LevelTest.qnr");
    EXPECT_EQ(Heard[1], "DLMGR CLASS=Engine.ChannelDownload PARAMS=Enabled COMPRESSION=0");
    EXPECT_EQ(Heard[2], std::string("WELCOME LEVEL=") + Package->GetName() + " GAME= LONE=0");
    EXPECT_TRUE(Server->PassedChallenge);
    EXPECT_STREQ(*Server->RequestURL, "Map?Name=Player");
    EXPECT_EQ(Server->State, USOCK_Open);
}

TEST_F(NetLogin, NetSpeedIsClampedToTheDriversRange)
{
    // Sets the upper end of the range; the lower end, 1800, shows in the cases. So 100 is raised
    // to 1800, 5000 stays and 99999 is cut to 10000. A negative speed and a line without a number
    // both end at 1800.
    Pair->ServerDriver->MaxClientRate = 10000;
    struct FCase { const char* Line; INT Speed; };
    static const FCase Cases[] = { { "NETSPEED 100", 1800 }, { "NETSPEED 5000", 5000 }, { "NETSPEED 99999", 10000 },
                                   { "NETSPEED -7", 1800 }, { "NETSPEED", 1800 } };
    for (const FCase& C : Cases)
    {
        // The cases share one link, and no HELLO comes before them: a speed is taken at once and
        // does not close the connection.
        Say(C.Line);
        EXPECT_EQ(Server->CurrentNetSpeed, C.Speed) << C.Line;
    }
}

TEST_F(NetLogin, AGameThatLogsStatisticsNeedsTheCredentials)
{
    Info->Game = (AGameInfo*)Level->SpawnActor(AGameInfo::StaticClass());
    ASSERT_NE(Info->Game, nullptr);
    // With a statistics object on the game, a correct challenge response is no longer enough for a
    // login.
    Info->Game->GameStats = (AGameStats*)Level->SpawnActor(AGameStats::StaticClass());
    Say("HELLO MINVER=3180 VER=3339");
    Say("AUTH USERNAME=abc PASSWORD=123456789012");
    const std::vector<std::string> Heard = Say(GoodLogin());
    ASSERT_EQ(Heard.size(), 1u);
    // The code is followed by a space and then the error text, which is empty here; hence the
    // space at the end.
    EXPECT_EQ(Heard[0], "FAILCODE NEEDSTATS ");
    EXPECT_EQ(Server->State, USOCK_Closed);
}

namespace
{
    // A game whose PreLogin refuses with the error and failure code a test sets.
    FString GPreLoginError, GPreLoginFailCode;

    // It stands in for a scripted game: the refusal is written into the event's parameters, from
    // the two globals above.
    class APreLoginTestGame : public AGameInfo
    {
        DECLARE_CLASS(APreLoginTestGame, AGameInfo, 0, Engine)
        APreLoginTestGame() {}
        void StaticConstructor() {}
        void execPreLogin(FFrame& Stack, void* const)
        {
            // The four parameters are all FStrings lying one after another, so they can be indexed
            // as an array. The last two are results, which the caller reads after the event
            // returns.
            FString* const Parms = (FString*)Stack.Locals;      // options, address, error, failure code
            Parms[2] = GPreLoginError;
            Parms[3] = GPreLoginFailCode;
        }
    };
}
IMPLEMENT_CLASS(APreLoginTestGame)

TEST_F(NetLogin, TheGamesPreLoginRefusesWithItsErrorAndFailureCode)
{
    // A static initialiser runs once in the process, so the event is not added to the class a
    // second time if the test is repeated.
    static const UBOOL bEvent = [] {
        // The size given must cover the four strings that execPreLogin indexes.
        AddNativeEvent(APreLoginTestGame::StaticClass(), "PreLogin",
                       static_cast<Native>(&APreLoginTestGame::execPreLogin), 4 * sizeof(FString));
        HashNativeEvents(APreLoginTestGame::StaticClass());
        return 1;
    }();
    (void)bEvent;
    struct FCase { const char* Error; const char* FailCode; const char* Heard; };
    // A failure code is enough to refuse with an answer, made of the code, a space and the error,
    // even when the error is empty. A null Heard means that no line is expected.
    const FCase Cases[] = {
        { "Wrong password", "WRONGPW", "FAILCODE WRONGPW Wrong password" },
        { "", "BANNED", "FAILCODE BANNED " },
        { "Server full", "", nullptr },         // an error alone closes the link unanswered
    };
    for (const FCase& C : Cases)
    {
        delete Pair;
        SetUpPairOnly();
        Info->Game = (AGameInfo*)Level->SpawnActor(APreLoginTestGame::StaticClass());
        ASSERT_NE(Info->Game, nullptr);
        // Both globals must be set before the login is sent, since the event reads them while the
        // server handles that line.
        GPreLoginError = C.Error;
        GPreLoginFailCode = C.FailCode;
        Say("HELLO MINVER=3180 VER=3339");
        const std::vector<std::string> Heard = Say(GoodLogin());
        ASSERT_EQ(Heard.size(), C.Heard ? 1u : 0u) << C.FailCode;
        if (C.Heard)
        {
            EXPECT_EQ(Heard[0], C.Heard);
        }
        EXPECT_EQ(Server->State, USOCK_Closed) << C.FailCode;
    }
}

// Lines a client may send in any order, or made up: none reaches past what
// its state allows, and none is read past its buffers.
TEST_F(NetLogin, HostileLinesChangeNothingTheyMayNot)
{
    // "Map?Name=" has 9 characters, so the whole URL has 2009, far more than the 1023 the server
    // keeps.
    const std::string LongURL = "Map?Name=" + std::string(2000, 'x');
    struct FCase { std::string Line; bool bAnswered; };
    const FCase Cases[] = {
        { "JOIN", false },                                  // before any login
        { "HAVE GUID=0000000A0000000B0000000C0000000D GEN=7", false },
        { "SKIP GUID=0000000A0000000B0000000C0000000D", false },
        { "WELCOME LEVEL=..\\..\\etc GAME=x LONE=1", false },  // the server's line from a client
        { "EXEC quit", false },
        { "", false },
        { "HELLO MINVER=abc VER=", true },
        { "OPENVOICE 1", false },                           // no controller
    };
    // Each case starts on a new link that has not said HELLO, so no line can profit from a state
    // that an earlier one left behind.
    for (const FCase& C : Cases)
    {
        delete Pair;
        SetUpPairOnly();
        const std::vector<std::string> Heard = Say(C.Line.c_str());
        // Just whether there is an answer is compared, not its text. A HELLO whose versions cannot
        // be read still gets one; the others are met with silence.
        EXPECT_EQ(!Heard.empty(), C.bAnswered) << C.Line;
        EXPECT_EQ(Server->Actor, nullptr) << C.Line;
        EXPECT_EQ(Server->VoiceChannel, nullptr) << C.Line;
    }
    delete Pair;
    SetUpPairOnly();
    Say("HELLO MINVER=3180 VER=3339");
    // Too long for one bunch, so straight to the level's handling of the line.
    ServerReceivedText(Level, Server, *GoodLogin(LongURL.c_str()));
    // 1023 characters and the terminating zero fill a buffer of 1024.
    EXPECT_EQ(Server->RequestURL.Len(), 1023) << "the URL is cut to its buffer";
    // Welcomed now, a JOIN without a game to log in to is refused.
    Say("USERFLAG 0");
    // The login above went straight to the handler, so its welcome lines were still to be
    // delivered. The USERFLAG line carried them across, and Say empties the texts again here,
    // which leaves the answer to JOIN alone.
    const std::vector<std::string> Heard = Say("JOIN");
    ASSERT_EQ(Heard.size(), 1u);
    EXPECT_EQ(Heard[0].rfind("FAILCODE LOGIN", 0), 0u);
    EXPECT_EQ(Server->State, USOCK_Closed);
}

// The voice chat's switches as a game's script declares them on the voice
// replication info: voice on, and the internet's codec list naming only the
// wide-band codec (this process only: the class grows by them).
static void DeclareVoiceChatWithOnlyTheWideBandCodec()
{
    UClass* const Class = AVoiceChatReplicationInfo::StaticClass();
    // The new fields go behind the existing ones, rounded up to 8 bytes. With a PropertiesSize of
    // 1004 the offset would be 1008, the switch would lie at 1008 and the codec array at 1016.
    const INT Offset = Align(Class->PropertiesSize, 8);
    new(Class, "bEnableVoiceChat") UBoolProperty(EC_CppProperty, Offset, "", 0);
    UArrayProperty* const Codecs = new(Class, "VoIPInternetCodecs") UArrayProperty(EC_CppProperty, Offset + 8, "", 0);
    // Describes one element of the array, so its offset counts from the start of an element and
    // not from the object.
    new(Codecs, "VoIPInternetCodecsInner") UStrProperty(EC_CppProperty, 0, "", 0);
    // The mask picks the bit that holds the switch; it has to match the value 1 written into the
    // defaults below.
    FindField<UBoolProperty>(Class, "bEnableVoiceChat")->BitMask = 1;
    Class->PropertiesSize = Offset + 8 + (INT)sizeof(TArray<FString>);
    // The default object must be as large as the class now says. Zeroed bytes are added for the
    // difference between the new size and what it had.
    Class->Defaults.AddZeroed(Class->PropertiesSize - Class->Defaults.Num());
    // Taken after the array has grown, because growing may move its memory and leave an older
    // pointer dangling.
    BYTE* const Defaults = (BYTE*)Class->GetDefaultObject();
    *(DWORD*)(Defaults + Offset) = 1;
    // The bytes are still raw memory, so an empty array is constructed in place before an item is
    // added to it.
    new(Defaults + Offset + 8) TArray<FString>();
    ((TArray<FString>*)(Defaults + Offset + 8))->AddItem(FString("CODEC_96WB"));
}

// OPENVOICE from a player's connection opens its voice channel with the
// codec it asked for when the server's list has that codec's bit, else with
// the narrow-band codec.
TEST_F(NetLogin, AVoiceChannelTakesTheAskedCodecOnlyWhenTheListHasIt)
{
    // The declaration changes the class for the whole process, so it is made in a process of its
    // own and the other tests keep the plain class.
    RunInFreshProcess([&] {
        DeclareVoiceChatWithOnlyTheWideBandCodec();
        struct FCase { const char* Line; INT Codec; };
        // Codec 3 is the one in the declared list and is granted. Codec 4 is not in it, so the
        // request falls back to CODEC_48NB.
        static const FCase Cases[] = { { "OPENVOICE 3", 3 }, { "OPENVOICE 4", CODEC_48NB } };
        for (const FCase& C : Cases)
        {
            delete Pair;
            SetUpPairOnly();
            Say("HELLO MINVER=3180 VER=3339");
            Say(GoodLogin());
            // The login leaves the connection without a controller, and OPENVOICE without one is
            // ignored, so the test makes the player and ties it to the connection itself.
            APlayerController* const Player = (APlayerController*)Level->SpawnActor(APlayerController::StaticClass());
            ASSERT_NE(Player, nullptr);
            Player->PlayerReplicationInfo = (APlayerReplicationInfo*)Level->SpawnActor(APlayerReplicationInfo::StaticClass());
            ASSERT_NE(Player->PlayerReplicationInfo, nullptr);
            Player->PlayerReplicationInfo->PlayerID = 7;
            Server->Actor = Player;
            Say(C.Line);
            ASSERT_NE(Server->VoiceChannel, nullptr) << C.Line;
            // The channel holds an index into the driver's table, where the codec and the
            // speaker's PlayerID are kept. This Info hides the fixture's member of the same name.
            const FVoiceInfo* const Info = Pair->ServerDriver->VoiceInfos[Server->VoiceChannel->VoiceIndex];
            ASSERT_NE(Info, nullptr) << C.Line;
            EXPECT_EQ(Info->VoiceCodec, C.Codec) << C.Line;
            EXPECT_EQ(Info->PlayerID, 7);
            // The player belongs to the level, so it is taken off the connection before the pair
            // is deleted.
            Server->Actor = nullptr;
        }
    });
}

TEST_F(NetLogin, HaveAndSkipCountOnlyAfterTheWelcome)
{
    FPackageInfo Info;
    Info.Parent = Level->GetOuter();
    Info.Guid = FGuid(1, 2, 3, 4);
    Pair->ServerDriver->MasterMap->List.AddItem(Info);
    // The list holds its own copy of the first entry, so the same struct can be changed and added
    // again as a second package.
    Info.Guid = FGuid(5, 6, 7, 8);
    Pair->ServerDriver->MasterMap->List.AddItem(Info);
    Say("HELLO MINVER=3180 VER=3339");
    Say(GoodLogin());
    // The connection's own map has the two packages once the login is welcomed; HAVE and SKIP then
    // work on that map.
    ASSERT_EQ(Server->PackageMap->List.Num(), 2);
    // FGuid(1, 2, 3, 4) written as hex digits. HAVE stores the client's generation in the matching
    // entry, and SKIP below removes its entry altogether.
    Say("HAVE GUID=00000001000000020000000300000004 GEN=9");
    EXPECT_EQ(Server->PackageMap->List(0).RemoteGeneration, 9);
    Say("SKIP GUID=00000005000000060000000700000008");
    ASSERT_EQ(Server->PackageMap->List.Num(), 1);
    EXPECT_EQ(Server->PackageMap->List(0).Guid, FGuid(1, 2, 3, 4));
}

/*-----------------------------------------------------------------------------
    The client's pending level.
-----------------------------------------------------------------------------*/

class NetPending : public NetLogin
{
protected:
    UNetPendingLevel* Pending = nullptr;
    UNetConnection*   Link = nullptr;           // the pending level's connection to the server
    UNetConnection*   ServerOfPending = nullptr; // the server's end of it
    FTestNetNotify    Heard;                    // what the server heard from the pending level

    void SetUp() override
    {
        NetLogin::SetUp();
        // Replaces the level's notify, so the server end records what the pending level says and
        // does not answer. The tests play the server through Tell.
        Pair->ServerDriver->Notify = &Heard;
        // The constructor already connects and says HELLO, so the recording notify must be in
        // place first.
        Pending = MakePending("Engine.LoopbackNetDriver", "127.0.0.1/Map?Name=Player?game=A.B?Team=1?Game=C.D");
        ASSERT_NE(Pending->NetDriver, nullptr) << *Pending->Error;
        Attach();
    }

    // The server takes the pending level's HELLO, which opens the link's control channel.
    void Attach()
    {
        Link = Pending->NetDriver->ServerConnection;
        // The pending level has just connected, so its link is the newest in the server's list.
        ServerOfPending = Pair->ServerDriver->ClientConnections.Last();
        Pending->NetDriver->InitialConnectTimeout = Pending->NetDriver->KeepAliveTime = 100.f;
        Pair->ServerDriver->TickDispatch(0.05f);
    }
    void TearDown() override
    {
        // Deleted before the pair, since its driver is linked to the pair's server driver.
        delete Pending;
        NetLogin::TearDown();
    }

    UNetPendingLevel* MakePending(const char* DriverClass, const char* URL)
    {
        // The pending level picks its driver class from this setting, so it must be written before
        // the object is constructed.
        GConfig->SetString("Engine.Engine", "NetworkDevice", DriverClass);
        // The caller owns the result and deletes it. A failed connection still gives an object,
        // with a null NetDriver and the reason in Error.
        return new(UObject::GetTransientPackage(), FName(NAME_None)) UNetPendingLevel(Engine,
                                                                                       FURL(nullptr, URL, TRAVEL_Absolute));
    }

    // The server says a line to the pending level, which ticks.
    void Tell(const char* Line)
    {
        Heard.Texts.Empty();
        ServerOfPending->Logf("%s", Line);
        // The server flushes at the end of a round, so the line may leave only then. The later
        // rounds let the pending level read it and its answer come back.
        for (INT i = 0; i < 3; i++)
        {
            Pending->Tick(0.05f);
            Pair->ServerDriver->TickDispatch(0.05f);
            Pair->ServerDriver->TickFlush();
        }
    }
};

TEST_F(NetPending, ItSaysHelloAndAnswersTheChallengeWithSpeedAndLogin)
{
    // This line was heard during SetUp, when Attach let the server read it; the first Tell empties
    // it away.
    ASSERT_EQ(Heard.Texts.Num(), 1);
    EXPECT_STREQ(*Heard.Texts(0), "HELLO REVISION=0 MINVER=3180 VER=3339");

    // Two options that begin with "game=" (a parsed URL keeps only one of a key).
    Pending->URL.Op.Empty();
    for (const char* Option : { "Name=Player", "game=A.B", "Team=1", "Game=C.D" })
        Pending->URL.Op.AddItem(FString(Option));
    // The offered version is below the client's own 3339, and the link takes it over as it stands.
    Tell("CHALLENGE VER=3300 CHALLENGE=777 STATS=1");
    EXPECT_EQ(Link->NegotiatedVer, 3300);
    EXPECT_EQ(Link->Challenge, 777);
    ASSERT_EQ(Heard.Texts.Num(), 2);
    // The speed goes out before the login, so the server knows it by the time it welcomes the
    // client.
    EXPECT_STREQ(*Heard.Texts(0), *FString::Printf("NETSPEED %i", Link->CurrentNetSpeed));
    // No host, and only the last of the two "game=" options goes.
    EXPECT_STREQ(*Heard.Texts(1),
                 *FString::Printf("LOGIN RESPONSE=%i URL=Map?Name=Player?game=A.B?Team=1", Engine->ChallengeResponse(777)));
}

namespace
{
    std::string GFailureText, GFailureURL;

    // The console of the client's first viewport, keeping what a failed connection tells it.
    class UFailureTestConsole : public UInteraction
    {
        DECLARE_CLASS(UFailureTestConsole, UInteraction, ClassFlags_Transient, Engine)
        UFailureTestConsole() {}
        void execConnectFailure(FFrame& Stack, void* const)
        {
            const FString* const Parms = (const FString*)Stack.Locals;
            GFailureText = *Parms[0];
            GFailureURL = *Parms[1];
        }
    };
}
IMPLEMENT_CLASS(UFailureTestConsole)

// A refused login's FAILCODE reaches the player's console with the URL it
// tried, every password option taken out and every other option kept.
TEST_F(NetPending, AFailCodeTellsTheConsoleTheURLWithoutItsPasswords)
{
    static const UBOOL bEvent = [] {
        AddNativeEvent(UFailureTestConsole::StaticClass(), "ConnectFailure",
                       static_cast<Native>(&UFailureTestConsole::execConnectFailure), 2 * sizeof(FString));
        HashNativeEvents(UFailureTestConsole::StaticClass());
        return 1;
    }();
    (void)bEvent;
    // Text that no failure would give, so a console that was not called fails the checks below and
    // does not pass for an empty message.
    GFailureText = GFailureURL = "<none>";
    // The failure goes from the engine to its client, on to the first viewport and then to that
    // viewport's console, so the whole chain is built here.
    Engine->Client = ConstructObject<URecordingClient>(URecordingClient::StaticClass());
    UViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Engine->Client);
    // Making the viewport may already have put it in the client's list; it must not stand there
    // twice.
    if (Engine->Client->Viewports.FindItemIndex(Viewport) == INDEX_NONE)
        Engine->Client->Viewports.AddItem(Viewport);
    Viewport->Console = ConstructObject<UFailureTestConsole>(UFailureTestConsole::StaticClass(), Viewport);

    // Two of them (a parsed URL keeps one option of a key; these are set by hand).
    Pending->URL.Op.Empty();
    // One password option is in capitals and one in small letters, with a harmless option between
    // them: both must go, and the rest must keep its order.
    for (const char* Option : { "Name=Player", "PASSWORD=secret", "Team=1", "password=other" })
        Pending->URL.Op.AddItem(FString(Option));
    Tell("FAILCODE WRONGPW Wrong password");
    EXPECT_EQ(GFailureText, "WRONGPW Wrong password");
    EXPECT_EQ(GFailureURL, "127.0.0.1/Map?Name=Player?Team=1");
    EXPECT_EQ(Pending->Error.Len(), 0) << "the closed link says it";
    // Takes the chain apart again, so that the fixture's TearDown meets an engine without a
    // client.
    Engine->Client->Viewports.Empty();
    Engine->Client = nullptr;
}

TEST_F(NetPending, AnUpgradeShowsWhichSideIsOutdated)
{
    // The server's minimum of 4000 is above the client's 3339, so the client is the old side. In
    // the second line the minimum of 3180 is within the client's reach, so the server is the one
    // outdated.
    Tell("UPGRADE MINVER=4000 VER=4000");
    ASSERT_EQ(Engine->Shown.size(), 1u);
    EXPECT_EQ(Engine->Shown[0].Str2, LocalizeError("ClientOutdated", "Engine"));
    Tell("UPGRADE MINVER=3180 VER=3339");
    ASSERT_EQ(Engine->Shown.size(), 2u);
    EXPECT_EQ(Engine->Shown[1].Str2, LocalizeError("ServerOutdated", "Engine"));
    EXPECT_EQ(Pending->Error.Len(), 0) << "the closed link says it";
    // Both ends are closed by hand; the next Tick then sees the closed link and sets the error,
    // which the UPGRADE lines had left empty.
    ServerOfPending->State = USOCK_Closed;
    Link->State = USOCK_Closed;
    Pending->Tick(0.05f);
    EXPECT_STREQ(*Pending->Error, LocalizeError("ConnectionFailed", "Engine"));
}

TEST_F(NetPending, PackagesAndManagersComeOnlyWithBareNamesAndAllowedClasses)
{
    // Packages and Managers are running totals, because all lines go to the same link: a refused
    // line leaves both numbers as they were.
    struct FCase { const char* Line; INT Packages; INT Managers; };
    // Refused are a PKG with a path or a colon, a FNAME whose last component is "..", and a line
    // without a PKG. A FNAME with directories is accepted but cut to its last component.
    // Core.Object exists but is no permitted download class.
    static const FCase Cases[] = {
        { "USES GUID=00000001000000020000000300000004 PKG=Good FLAGS=1 SIZE=10 GEN=1 FNAME=Good.q", 1, 0 },
        { "USES GUID=00000001000000020000000300000005 PKG=..\\Evil FLAGS=1 SIZE=10 GEN=1 FNAME=Evil.q", 1, 0 },
        { "USES GUID=00000001000000020000000300000006 PKG=Evil:2 FLAGS=1 SIZE=10 GEN=1", 1, 0 },
        { "USES GUID=00000001000000020000000300000007 PKG=Cut FNAME=../../System/Cut.q", 2, 0 },
        { "USES GUID=00000001000000020000000300000008 PKG=Dots FNAME=a/..", 2, 0 },
        { "USES FLAGS=1", 2, 0 },
        { "DLMGR CLASS=Engine.ChannelDownload PARAMS=Enabled COMPRESSION=0", 2, 1 },
        { "DLMGR CLASS=Core.Object PARAMS=x", 2, 1 },
        { "DLMGR CLASS=IpDrv.HTTPDownload PARAMS=http://x/", 2, 1 },        // allowed, not in this build
        { "DLMGR CLASS=Engine.NoSuchDownload PARAMS=x", 2, 1 },
    };
    for (const FCase& C : Cases)
    {
        Tell(C.Line);
        EXPECT_EQ(Link->PackageMap->List.Num(), C.Packages) << C.Line;
        EXPECT_EQ(Link->DownloadInfo.Num(), C.Managers) << C.Line;
    }
    EXPECT_STREQ(*Link->PackageMap->List(1).URL, "Cut.q") << "FNAME keeps its last component";
    EXPECT_STREQ(Link->PackageMap->List(0).Parent->GetName(), "Good");
    EXPECT_EQ(Link->PackageMap->List(0).FileSize, 10);
    EXPECT_EQ(Link->PackageMap->List(0).DownloadSize, 10);
    EXPECT_EQ(Link->PackageMap->List(0).RemoteGeneration, 1);
}

TEST_F(NetPending, AWelcomeChecksThePackagesAndRefusesWhatMayNotBeFetched)
{
    // No USES line came before, so nothing has to be fetched and the welcome succeeds at once.
    Tell("WELCOME LEVEL=Map GAME=Some.Game LONE=1");
    EXPECT_TRUE(Pending->Success);
    EXPECT_EQ(Pending->FilesNeeded, 0);
    EXPECT_TRUE(Pending->LonePlayer);
    EXPECT_STREQ(*Pending->URL.Map, "Map");
    EXPECT_STREQ(Pending->URL.GetOption("GAME=", ""), "Some.Game");
    EXPECT_EQ(Link->Download, nullptr);

    // The first pending level has been welcomed, so the refusal is tried on a new one. Attach must
    // follow, because Link and ServerOfPending still point to the old connection.
    delete Pending;
    Pending = MakePending("Engine.LoopbackNetDriver", "127.0.0.1/Map");
    Attach();
    // The setting belongs to the new driver, so it can be made only after the new pending level
    // exists, and it must come before the WELCOME that checks it.
    Pending->NetDriver->AllowDownloads = 0;
    Tell("USES GUID=00000001000000020000000300000004 PKG=NotHere FLAGS=1 SIZE=10 GEN=1 FNAME=NotHere.q");
    Tell("WELCOME LEVEL=Map GAME= LONE=0");
    EXPECT_FALSE(Pending->Success);
    EXPECT_STREQ(*Pending->Error, *LocalizeErrorFill("DownloadNotAllowed", "Engine", { "NotHere" }));
    EXPECT_EQ(Link->State, USOCK_Closed);
    // The package stays marked as needed, since it was neither found nor fetched.
    EXPECT_TRUE(Link->PackageMap->List(0).PackageFlags & PKG_Need);
}

TEST_F(NetPending, AWelcomeToAMapThatIsNoBareNameFails)
{
    Tell("WELCOME LEVEL=../../Saves/x GAME= LONE=0");
    EXPECT_FALSE(Pending->Success);
    EXPECT_STRNE(*Pending->Error, "");
    // The map name from the player's own URL is left in place when the server's is refused.
    EXPECT_STREQ(*Pending->URL.Map, "Map");
}

TEST_F(NetPending, ADriverThatMakesNoServerConnectionFails)
{
    // The base driver class cannot make a connection to a server, so the constructor gives the
    // driver up and leaves an error.
    UNetPendingLevel* const Lonely = MakePending("Engine.NetDriver", "127.0.0.1/Map");
    EXPECT_EQ(Lonely->NetDriver, nullptr);
    EXPECT_STREQ(*Lonely->Error, LocalizeError("ConnectionFailed", "Engine"));
    EXPECT_FALSE(Lonely->HasDriver());
    delete Lonely;
}

TEST_F(NetPending, JoinIsSentOnce)
{
    Heard.Texts.Empty();
    Pending->SendJoin();
    // The pending level is not ticked in between, so SendJoin itself must have put the line on the
    // link.
    Pair->ServerDriver->TickDispatch(0.05f);
    ASSERT_EQ(Heard.Texts.Num(), 1);
    EXPECT_STREQ(*Heard.Texts(0), "JOIN");
    EXPECT_TRUE(Pending->SentJoin);
    // Having sent JOIN does not make the level ready, as there has been no WELCOME yet.
    EXPECT_FALSE(Pending->ReadyToLoad());
}

/*-----------------------------------------------------------------------------
    Downloads into the cache.
-----------------------------------------------------------------------------*/

namespace
{
    // A server side that refuses the first files asked for.
    class FRefusingNotify : public FTestNetNotify
    {
    public:
        INT Asked = 0;
        INT RefuseFirst = 0;
        // Counts first and compares afterwards. With RefuseFirst = 2 the requests numbered 1 and 2
        // are refused and the third is granted; with 0 none is refused.
        UBOOL NotifySendingFile(UNetConnection* Connection, FGuid GUID) override { return ++Asked > RefuseFirst; }
    };

    // The bytes of a package file of that size whose summary carries the GUID.
    std::vector<BYTE> PackageBytes(INT Size, const FGuid& Guid)
    {
        std::vector<BYTE> Bytes(Size, 0x33);
        // The GUID takes the words 9 to 12, which are the bytes 36 to 51 of the file.
        const DWORD Header[13] = { PACKAGE_FILE_TAG, 150, 0, 0, 0, 0, 0, 0, 0, Guid.A, Guid.B, Guid.C, Guid.D };
        // Writes the words low byte first, whatever the machine's own order: 0x11 in word 9 gives
        // byte 36 = 0x11 and three zeros. The second condition keeps a file shorter than the
        // header from being written past its end.
        for (INT i = 0; i < 13 * 4 && i < Size; i++)
            Bytes[i] = (BYTE)(Header[i / 4] >> (8 * (i % 4)));
        return Bytes;
    }
}

class NetDownload : public NetPending
{
protected:
    FMemoryFileManager Files;
    FFileManager*      SavedFiles = nullptr;
    USystem*           SavedSys = nullptr;
    USystem*           Sys = nullptr;
    FRefusingNotify    Serving;
    // Must agree with GuidText below, which is the same GUID as the lines and the cache's file
    // names spell it.
    const FGuid        Guid{ 0x11, 0x22, 0x33, 0x44 };
    const char*        GuidText = "00000011000000220000003300000044";

    void SetUp() override
    {
        NetPending::SetUp();
        SavedFiles = GFileManager;
        GFileManager = &Files;
        // The lines heard so far are carried over. From here on the server reports to Serving,
        // while Tell goes on emptying Heard, so the texts in Serving pile up.
        Serving.Texts = Heard.Texts;
        Pair->ServerDriver->Notify = &Serving;
        SavedSys = GSys;
        Sys = ConstructObject<USystem>(USystem::StaticClass());
        Sys->CachePath = "Cache";
        GSys = Sys;
        // Both ends have their own switch, and a download needs the server's as well as the
        // client's.
        Pair->ServerDriver->AllowDownloads = 1;
        Pending->NetDriver->AllowDownloads = 1;
    }
    void TearDown() override
    {
        // The pending level goes first, while the memory files and the test's USystem are still
        // installed, so a download cut short does its cleaning up there and not among real files.
        NetPending::TearDown();
        GSys = SavedSys;
        GFileManager = SavedFiles;
    }

    // The server has the file (of ServedSize bytes); the client is told it is Size bytes.
    void Offer(INT Size, INT ServedSize, DWORD Flags)
    {
        // The real file has ServedSize bytes, while the USES line below claims Size; a test makes
        // the two differ to provoke a size error.
        Files.PutBytes("Srv/Missing.pkg", PackageBytes(ServedSize, Guid));
        FPackageInfo Info;
        Info.Guid = Guid;
        Info.URL = "Srv/Missing.pkg";
        Info.FileSize = ServedSize;
        // The level does not answer here, so the server end's package list, which a login would
        // have filled, gets its entry by hand.
        ServerOfPending->PackageMap->List.AddItem(Info);
        Tell(*FString::Printf("USES GUID=%s PKG=Missing FLAGS=%u SIZE=%i GEN=1 FNAME=Missing.pkg", GuidText, Flags, Size));
    }

    void RunUntilDone()
    {
        // Ends when no file is missing, when an error is set, or after 400 rounds, so that a stuck
        // download fails the test and does not hang it. The USERFLAG line serves just to keep the
        // link ticking.
        for (INT i = 0; i < 400 && Pending->FilesNeeded && !Pending->Error.Len(); i++)
            Tell("USERFLAG 0");
    }

    bool AnyTempFile() const
    {
        // The length test comes first, because for a name shorter than four characters the
        // subtraction would wrap round to a huge position.
        for (const auto& File : Files.Files)
            if (File.first.size() > 4 && File.first.compare(File.first.size() - 4, 4, ".tmp") == 0)
                return true;
        return false;
    }
};

TEST_F(NetDownload, AMissingPackageIsFetchedCachedAndIndexed)
{
    Offer(1500, 1500, PKG_AllowDownload);
    Tell("WELCOME LEVEL=Map GAME= LONE=0");
    // Success means that the welcome was accepted; the level is not ready to load until
    // FilesNeeded has come down to 0.
    EXPECT_TRUE(Pending->Success);
    EXPECT_EQ(Pending->FilesNeeded, 1);
    RunUntilDone();
    EXPECT_STREQ(*Pending->Error, "");
    EXPECT_EQ(Pending->FilesNeeded, 0);
    EXPECT_TRUE(Pending->ReadyToLoad());
    const std::string Cached = std::string("Cache/") + GuidText + "-1.qxx";
    ASSERT_TRUE(Files.Exists(Cached));
    EXPECT_EQ(Files.Text(Cached), Files.Text("Srv/Missing.pkg"));
    // The cached file is named by its GUID, so the index is what still ties it to the name
    // Missing.pkg.
    EXPECT_NE(Files.Text("Cache/cache.ini").find(std::string(GuidText) + "-1=Missing.pkg"), std::string::npos)
        << Files.Text("Cache/cache.ini");
    EXPECT_FALSE(AnyTempFile());
    EXPECT_FALSE(Link->PackageMap->List(0).PackageFlags & PKG_Need);
    // The package is found in the cache from now on.
    EXPECT_TRUE(HavePackageLocally(Link->PackageMap->List(0)));
}

TEST_F(NetDownload, AFileOfAnotherSizeIsRefusedAndLeavesNoTemporaryFile)
{
    // One byte too few and one too many, against the 1500 the client was told.
    for (INT Served : { 1499, 1501 })
    {
        delete Pending;
        // The connection belonged to the deleted pending level; Attach sets the new one.
        ServerOfPending = nullptr;
        Pending = MakePending("Engine.LoopbackNetDriver", "127.0.0.1/Map");
        Attach();
        Pending->NetDriver->AllowDownloads = 1;
        Offer(1500, Served, PKG_AllowDownload);
        Tell("WELCOME LEVEL=Map GAME= LONE=0");
        RunUntilDone();
        EXPECT_STREQ(*Pending->Error, *LocalizeErrorFill("DownloadFailed", "Engine", { "Missing", LocalizeError("NetSize", "Engine") }))
            << Served;
        EXPECT_FALSE(AnyTempFile()) << Served;
        EXPECT_FALSE(Files.Exists(std::string("Cache/") + GuidText + "-1.qxx")) << Served;
    }
}

TEST_F(NetDownload, EachManagerIsTriedInTurnThenTheDownloadFails)
{
    // The same class three times gives three entries to try, and the server is asked once for
    // each.
    for (INT i = 0; i < 3; i++)
        Tell("DLMGR CLASS=Engine.ChannelDownload PARAMS=Enabled COMPRESSION=0");
    ASSERT_EQ(Link->DownloadInfo.Num(), 3);
    Serving.RefuseFirst = 2;
    Offer(800, 800, PKG_AllowDownload);
    Tell("WELCOME LEVEL=Map GAME= LONE=0");
    RunUntilDone();
    EXPECT_STREQ(*Pending->Error, "");
    EXPECT_EQ(Pending->FilesNeeded, 0) << "the third manager got it";
    EXPECT_EQ(Serving.Asked, 3);

    delete Pending;
    Pending = MakePending("Engine.LoopbackNetDriver", "127.0.0.1/Map");
    Attach();
    Pending->NetDriver->AllowDownloads = 1;
    for (INT i = 0; i < 3; i++)
        Tell("DLMGR CLASS=Engine.ChannelDownload PARAMS=Enabled COMPRESSION=0");
    // Both counters start afresh: with 99 all three requests are refused.
    Serving.Asked = 0;
    Serving.RefuseFirst = 99;
    // The first half left the package in the cache, where it would be found, and nothing would be
    // asked for.
    Files.Files.erase(std::string("Cache/") + GuidText + "-1.qxx");
    Offer(800, 800, PKG_AllowDownload);
    Tell("WELCOME LEVEL=Map GAME= LONE=0");
    RunUntilDone();
    // More rounds after the failure, to show that no fourth request follows once the managers are
    // used up.
    for (INT i = 0; i < 10; i++)
        Tell("USERFLAG 0");
    EXPECT_EQ(Serving.Asked, 3);
    EXPECT_STREQ(*Pending->Error, *LocalizeErrorFill("DownloadFailed", "Engine",
                                                     { "Missing", LocalizeErrorFill("NetRefused", "Engine", { "Missing" }) }));
}

TEST_F(NetDownload, OnlyAnOptionalPackageBeingReceivedCanBeSkipped)
{
    // Large enough to need many rounds, so the download can be caught half way.
    Offer(20000, 20000, PKG_AllowDownload | PKG_ClientOptional);
    // Sent without Tell and followed by a single Tick, so the download has been started but no
    // data has come back yet.
    ServerOfPending->Logf("WELCOME LEVEL=Map GAME= LONE=0");
    ServerOfPending->FlushNet();
    Pending->Tick(0.05f);
    ASSERT_NE(Link->Download, nullptr);
    EXPECT_FALSE(Pending->TrySkipFile()) << "nothing has arrived yet";
    // Stops as soon as the first bytes are in. Download is tested for null as well, since there
    // may be no download object at that moment.
    for (INT i = 0; i < 100 && !(Link->Download && Link->Download->Transfered); i++)
        Tell("USERFLAG 0");
    ASSERT_TRUE(Link->Download && Link->Download->Transfered > 0);
    ASSERT_LT(Link->Download->Transfered, 20000);
    EXPECT_TRUE(Pending->TrySkipFile());
    RunUntilDone();
    EXPECT_STREQ(*Pending->Error, "");
    EXPECT_EQ(Pending->FilesNeeded, 0);
    EXPECT_EQ(Link->PackageMap->List.Num(), 0) << "the client drops the skipped package";
    EXPECT_EQ(ServerOfPending->PackageMap->List.Num(), 0) << "and so does the server";
    EXPECT_FALSE(AnyTempFile());

    delete Pending;
    Pending = MakePending("Engine.LoopbackNetDriver", "127.0.0.1/Map");
    Attach();
    Pending->NetDriver->AllowDownloads = 1;
    // The same file without PKG_ClientOptional: with data arriving just as before, the skip must
    // now be refused.
    Offer(20000, 20000, PKG_AllowDownload);
    Tell("WELCOME LEVEL=Map GAME= LONE=0");
    for (INT i = 0; i < 100 && !(Link->Download && Link->Download->Transfered); i++)
        Tell("USERFLAG 0");
    EXPECT_FALSE(Pending->TrySkipFile()) << "a package the game needs";
}
