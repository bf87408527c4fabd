// Demo files: the header and records a recording writes (the welcome's
// control lines first, a frame-opening record per recorded frame), the
// driver's commands, and playback of such a file through a demo pending
// level: the recorded welcome, one record per tick while pending, the end.
#include <cmath>
#include <cstring>
#include <string>
#include "../Level/LevelTestSupport.h"
#include "ErrorTrap.h"
#include "DemoFiles.h"

namespace
{
    INT IntAt(const std::string& Bytes, size_t At)
    {
        INT Value = 0;
        std::memcpy(&Value, Bytes.data() + At, 4);
        return Value;
    }
}

class NetDemo : public LevelWorld
{
protected:
    FDemoFiles         Demos;
    FMemoryFileManager& Files = Demos.Files;
    UGameEngine*       Engine = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Demos.Install("Engine.LevelTestPlayer");
        Engine = ConstructObject<UGameEngine>(UGameEngine::StaticClass());
        Level->Engine = Engine;
        Level->URL.Map = "DemoTestMap";
        Info->NetMode = NM_Standalone;
    }
    void TearDown() override
    {
        if (Engine->GPendingLevel)
            DeletePendingLevel(Engine->GPendingLevel);
        Engine->GPendingLevel = nullptr;
        DeleteLevelNetDrivers(Level);
        Demos.Remove();
        LevelWorld::TearDown();
    }

    UDemoRecDriver* Record(const char* Name)
    {
        FURL URL;
        URL.Map = Name;
        FString Error;
        EXPECT_TRUE(StartDemoRecording(Level, URL, Error)) << *Error;
        return Level->DemoRecDriver;
    }

    // A recording of Frames frames of a twentieth of a second each.
    void RecordFrames(const char* Name, INT Frames)
    {
        UDemoRecDriver* const Demo = Record(Name);
        ASSERT_NE(Demo, nullptr);
        for (INT i = 0; i < Frames; i++)
        {
            FLOAT Delta = 0.05f;
            Demo->UpdateDemoTime(&Delta, 1.f);
            Demo->TickFlush();
        }
        FStringOutputDevice Out;
        Demo->Exec("STOPDEMO", Out);
    }

    // A recording of one frame Delta seconds long.
    void RecordOneFrame(const char* Name, FLOAT Delta)
    {
        UDemoRecDriver* const Demo = Record(Name);
        ASSERT_NE(Demo, nullptr);
        Demo->UpdateDemoTime(&Delta, 1.f);
        Demo->TickFlush();
        FStringOutputDevice Out;
        Demo->Exec("STOPDEMO", Out);
    }

    // The pending level of the named demo's playback ("timedemo" with
    // bTimedemo), started; null when it did not start.
    UPendingLevel* StartPlayback(const char* Name, UBOOL bTimedemo = 0)
    {
        FURL URL;
        URL.Map = Name;
        if (bTimedemo)
            URL.AddOption("timedemo");
        FString Error;
        EXPECT_TRUE(StartDemoPlayback(Level, URL, Error)) << *Error;
        return Engine->GPendingLevel;
    }

    // The player of the named demo, its welcome in and its link open as once the map is up.
    UDemoRecDriver* PlayOpen(const char* Name, UBOOL bTimedemo)
    {
        if (!StartPlayback(Name, bTimedemo))
            return nullptr;
        UDemoRecDriver* const Player = Engine->GPendingLevel->DemoRecDriver;
        Engine->GPendingLevel->Tick(0.05f);
        Player->ServerConnection->State = USOCK_Open;
        return Player;
    }
};

TEST_F(NetDemo, ARecordingStartsWithItsHeaderAndTheWelcome)
{
    UDemoRecDriver* const Demo = Record("rec.demo4");
    ASSERT_NE(Demo, nullptr);
    EXPECT_TRUE(Demo->IsRecording());
    FStringOutputDevice Out;
    EXPECT_TRUE(Demo->Exec("DEMOREC", Out));
    EXPECT_STREQ(*Out, "Demo recording currently active: rec.demo4");
    Out.Empty();
    EXPECT_TRUE(Demo->Exec("STOPDEMO", Out));
    EXPECT_STREQ(*Out, "Demo rec.demo4 stopped at frame 0");
    EXPECT_EQ(Level->DemoRecDriver, nullptr);

    const std::string Bytes = Files.Text("rec.demo4");
    ASSERT_GT(Bytes.size(), 40u);
    EXPECT_EQ(Bytes.compare(0, 17, std::string("VESKAR DEMO FILE\x1a")), 0);
    INT Sum = 0;
    for (INT i = 0; i < 17; i++)
        Sum += (BYTE)Bytes[i];
    EXPECT_EQ(IntAt(Bytes, 17), Sum);
    // The map, counted with its terminator, then no game class.
    EXPECT_EQ((BYTE)Bytes[21], 12);
    EXPECT_EQ(Bytes.compare(22, 12, std::string("DemoTestMap\0", 12)), 0);
    EXPECT_EQ(Bytes[34], 0);
    EXPECT_EQ(IntAt(Bytes, 35), 0);     // goal score
    EXPECT_EQ(IntAt(Bytes, 39), 0);     // time limit
    EXPECT_EQ(IntAt(Bytes, 43), 0);     // not a client's demo
    EXPECT_EQ(Bytes[47], 0);            // no name
    const size_t Stamp = 48;
    const size_t AfterStamp = Stamp + ((BYTE)Bytes[Stamp] ? (BYTE)Bytes[Stamp] + 1 : 1);
    EXPECT_EQ(IntAt(Bytes, AfterStamp), 0) << "no packages";
    // The first record is frame 0's packet with the welcome in it.
    const size_t Record = AfterStamp + 4;
    EXPECT_EQ(IntAt(Bytes, Record + 4), 0);
    const INT Count = IntAt(Bytes, Record + 8);
    EXPECT_GT(Count, 0);
    EXPECT_LE(Count, DEMO_MaxPacket);
    // The lines are bits of the packet; playing the file back reads them (below).
}

TEST_F(NetDemo, EveryTickOpensAFrameWithTheTimeSinceTheLastOne)
{
    UDemoRecDriver* const Demo = Record("frames.demo4");
    ASSERT_NE(Demo, nullptr);
    const size_t Before = Files.Text("frames.demo4").size();
    FLOAT Delta = 0.25f;
    EXPECT_TRUE(Demo->UpdateDemoTime(&Delta, 1.f)) << "a rate of 0 records every tick";
    EXPECT_EQ(Demo->FrameNum, 1);
    const std::string Bytes = Files.Text("frames.demo4");
    ASSERT_EQ(Bytes.size(), Before + 12);
    FLOAT Recorded = 0.f;
    std::memcpy(&Recorded, Bytes.data() + Before, 4);
    EXPECT_EQ(Recorded, 0.25f);
    EXPECT_EQ(IntAt(Bytes, Before + 4), 1);
    EXPECT_EQ(IntAt(Bytes, Before + 8), 0);

    // Capped, ticks between recorded frames add their time to the next one.
    Demo->NetServerMaxTickRate = 1;
    Demo->LastClientRecordTime = appSeconds();
    Delta = 0.1f;
    EXPECT_FALSE(Demo->UpdateDemoTime(&Delta, 1.f));
    Demo->LastClientRecordTime -= 2.0;
    EXPECT_TRUE(Demo->UpdateDemoTime(&Delta, 1.f));
    EXPECT_FLOAT_EQ(Demo->LastDeltaTime, 0.2f);
}

TEST_F(NetDemo, ARecordingPlaysBackThroughAPendingLevelToItsEnd)
{
    RecordFrames("back.demo4", 3);

    UPendingLevel* const Pending = StartPlayback("back.demo4");
    ASSERT_NE(Pending, nullptr);
    EXPECT_TRUE(Pending->IsA(UDemoPlayPendingLevel::StaticClass()));
    UDemoRecDriver* const Player = Pending->DemoRecDriver;
    ASSERT_NE(Player, nullptr);
    EXPECT_TRUE(Player->IsPlaying());
    for (INT i = 0; i < 10 && !Pending->Success; i++)
        Pending->Tick(0.05f);
    EXPECT_TRUE(Pending->Success) << "the recorded welcome arrived";
    EXPECT_EQ(Player->Time, 0.0) << "the welcome starts the driver's clock again";
    EXPECT_TRUE(Pending->ReadyToLoad());
    // The recording's last packet closes the control channel, and with it the link.
    for (INT i = 0; i < 20 && Player->ServerConnection->State != USOCK_Closed; i++)
        Pending->Tick(0.05f);
    EXPECT_EQ(Player->ServerConnection->State, USOCK_Closed);
    EXPECT_GE(Player->FrameNum, 3);
}

// A demo whose recorded game needs a package that is not here (another
// map's, or none on the disc) is not damaged: the pending level names the
// package on the log and in its error, and tells the first viewport's
// player; the link closes, and the driver takes that for the pending
// level's refusal, not for a broken record (the run of a disc without the
// demo's map shows that end to end).
TEST_F(NetDemo, APackageTheDemoNeedsAndLacksIsNamedNotTakenForDamage)
{
    RecordFrames("needs.demo4", 3);
    UPendingLevel* const Pending = StartPlayback("needs.demo4");
    ASSERT_NE(Pending, nullptr);
    UDemoRecDriver* const Player = Pending->DemoRecDriver;
    UNetConnection* const Server = Player->ServerConnection;
    // The wording comes from the localisation file, as the disc's ini asks.
    Files.Files["Engine.int"] = "[Errors]\r\nDemoFileMissing=Demo needs package '%s', which is missing\r\n";
    const UBOOL SavedStarted = GIsStarted, SavedKeyMode = bUseTuffaLocalize, SavedModeRead = bTuffaLocalizeRead;
    GIsStarted = 1;
    bUseTuffaLocalize = 0;
    bTuffaLocalizeRead = 1;
    FWarnCapture Warnings;
    Pending->NotifyReceivedText(Server, "USES GUID=00000001000000020000000300000004 PKG=Elsewhere FLAGS=0 SIZE=10 GEN=1 "
                                        "FNAME=Elsewhere.qnr");
    Pending->NotifyReceivedText(Server, "WELCOME LEVEL=Elsewhere");
    EXPECT_STREQ(*Pending->Error, "Demo needs package 'Elsewhere', which is missing");
    EXPECT_TRUE(Warnings.Contains("Demo needs.demo4: Demo needs package 'Elsewhere', which is missing"))
        << Warnings.Joined();
    EXPECT_EQ(Server->State, USOCK_Closed);
    EXPECT_FALSE(Pending->Success);
    EXPECT_EQ(Pending->FilesNeeded, 1);
    EXPECT_FALSE(Player->DemoEnded);
    EXPECT_TRUE(Player->RefusedByPendingLevel()) << "the link's closing is the pending level's refusal";
    GIsStarted = SavedStarted;
    bUseTuffaLocalize = SavedKeyMode;
    bTuffaLocalizeRead = SavedModeRead;
}

TEST_F(NetDemo, FilesThatAreNoDemosOrEndAtOnceAreTold)
{
    struct FCase { const char* Name; std::string Bytes; const char* Error; };
    std::string Magic("VESKAR DEMO FILE\x1a");
    INT Sum = 0;
    for (char C : Magic)
        Sum += (BYTE)C;
    std::string Good = Magic + std::string((const char*)&Sum, 4) + std::string(1, 0) + std::string(1, 0)
                     + std::string(12, 0) + std::string(1, 0) + std::string(1, 0) + std::string(4, 0);
    std::string Other = "XXXXXX DEMO FILE\x1a" + Good.substr(17);
    FErrorTrap Trap;                        // a missing demo is told, never fatal
    const FCase Cases[] = {
        { "missing.demo4", "", "Couldn't open demo file missing.demo4 for reading" },
        { "bad.demo4", Magic + std::string("\0\0\0\0", 4), "Incompatible Demo file (probably an earlier version)" },
        { "cut.demo4", Good.substr(0, 30), "Incompatible Demo file (probably an earlier version)" },
        { "other.demo4", Other, "" },       // only the check value counts
        { "empty.demo4", Good, "" },
    };
    for (const FCase& C : Cases)
    {
        if (C.Bytes.size())
            Files.Files[C.Name] = C.Bytes;
        FURL URL;
        URL.Map = C.Name;
        FString Error;
        const UBOOL bStarted = StartDemoPlayback(Level, URL, Error);
        EXPECT_STREQ(*Error, C.Error) << C.Name;
        EXPECT_EQ(bStarted, !*C.Error) << C.Name;
        if (!bStarted)
            continue;
        UDemoRecDriver* const Player = Engine->GPendingLevel->DemoRecDriver;
        Engine->GPendingLevel->Tick(0.05f);
        EXPECT_TRUE(Player->DemoEnded) << C.Name << ": no records end the demo at once";
        FStringOutputDevice Ignored;
        EXPECT_FALSE(Player->Exec("STOPDEMO", Ignored)) << "an ended demo takes no commands";
    }
}

// A frame that is already late: without "timedemo" it is not drawn and not
// waited for; with it, it is drawn and nothing ever waits, however long the
// recorded frame. Either way the tick takes the recorded delta time, at most
// a second of it.
TEST_F(NetDemo, TimedemoNeverWaitsAndNeverSkipsDrawing)
{
    RecordOneFrame("late.demo4", 0.5f);
    RecordOneFrame("long.demo4", 3600.f);
    const UBOOL SavedFixedStep = GUseFixedTimeStep;
    GUseFixedTimeStep = 0;
    struct FCase { const char* Name; UBOOL bTimedemo; FLOAT Recorded; UBOOL bNoRender; };
    const FCase Cases[] = {
        { "late.demo4", 0, 0.5f, 1 }, { "late.demo4", 1, 0.5f, 0 }, { "long.demo4", 1, 1.f, 0 },
    };
    for (const FCase& C : Cases)
    {
        UDemoRecDriver* const Player = PlayOpen(C.Name, C.bTimedemo);
        ASSERT_NE(Player, nullptr);
        EXPECT_EQ(Player->NoFrameCap, C.bTimedemo);
        // The last frame was shown long ago.
        Player->LastFrameTime = appSeconds() - 5.0;
        FLOAT Tick = 0.01f;
        Player->UpdateDemoTime(&Tick, 1.f);
        EXPECT_EQ(Player->bNoRender, C.bNoRender) << C.Name << " " << C.bTimedemo;
        EXPECT_FLOAT_EQ(Tick, C.Recorded) << "the recorded delta";
        DeletePendingLevel(Engine->GPendingLevel);
        Engine->GPendingLevel = nullptr;
    }
    GUseFixedTimeStep = SavedFixedStep;
}

// A recorded delta time that runs back or is no number is a bad frame: the
// playback ends with a warning. A huge one is played as a second, so neither
// the wait for the frame nor the link's byte budget runs away.
TEST_F(NetDemo, ABadFrameDeltaEndsThePlaybackAndAHugeOneIsBounded)
{
    struct FCase { const char* Name; FLOAT Recorded; UBOOL bTimedemo; UBOOL bEnds; };
    const FCase Cases[] = {
        { "nan.demo4", NAN, 1, 1 }, { "back.demo4", -1.f, 0, 1 }, { "huge.demo4", 1e9f, 1, 0 },
    };
    const UBOOL SavedFixedStep = GUseFixedTimeStep;
    GUseFixedTimeStep = 0;
    for (const FCase& C : Cases)
    {
        RecordOneFrame(C.Name, C.Recorded);
        UDemoRecDriver* const Player = PlayOpen(C.Name, C.bTimedemo);
        ASSERT_NE(Player, nullptr);
        Player->LastFrameTime = appSeconds();
        FWarnCapture Warnings;
        FLOAT Tick = 0.01f;
        Player->UpdateDemoTime(&Tick, 1.f);
        EXPECT_EQ(Player->DemoEnded, C.bEnds) << C.Name;
        EXPECT_EQ(Warnings.Contains("has a bad delta time"), C.bEnds) << C.Name;
        if (!C.bEnds)
        {
            EXPECT_FLOAT_EQ(Tick, 1.f) << C.Name;
            Player->TickDispatch(Tick);
            Player->ServerConnection->Tick();
            EXPECT_LE(Player->ServerConnection->QueuedBytes, 0) << C.Name;
        }
        DeletePendingLevel(Engine->GPendingLevel);
        Engine->GPendingLevel = nullptr;
    }
    GUseFixedTimeStep = SavedFixedStep;
}

// "loop" starts the same demo again, with its options, once it has ended.
TEST_F(NetDemo, ALoopedDemoStartsAgainWhenItEnds)
{
    FStringOutputDevice Out;
    Level->Exec("DEMOREC again", Out);
    UDemoRecDriver* const Demo = Level->DemoRecDriver;
    ASSERT_NE(Demo, nullptr) << *Out;
    FLOAT Delta = 0.05f;
    Demo->UpdateDemoTime(&Delta, 1.f);
    Demo->TickFlush();
    Demo->Exec("STOPDEMO", Out);

    Level->Exec("DEMOPLAY again?loop", Out);
    UPendingLevel* const First = Engine->GPendingLevel;
    ASSERT_NE(First, nullptr) << *Out;
    UDemoRecDriver* const Player = First->DemoRecDriver;
    EXPECT_TRUE(Player->Loop);
    // The map is up and the recorded player is in: the level plays the demo to its end.
    TakePendingDrivers(Level, First);
    Player->ServerConnection->State = USOCK_Open;
    First->DetachDrivers();
    DeletePendingLevel(First);
    Engine->GPendingLevel = nullptr;
    for (INT i = 0; i < 20 && !Player->DemoEnded; i++)
        Level->Tick(LEVELTICK_TimeOnly, 0.05f);
    ASSERT_TRUE(Player->DemoEnded);
    UPendingLevel* const Again = Engine->GPendingLevel;
    ASSERT_NE(Again, nullptr) << "played again";
    ASSERT_TRUE(Again->IsA(UDemoPlayPendingLevel::StaticClass()));
    UDemoRecDriver* const Replay = Again->DemoRecDriver;
    EXPECT_STREQ(*Replay->DemoFilename, *Player->DemoFilename);
    EXPECT_TRUE(Replay->Loop);
}

// Twenty random bytes written over a recording's records, at places spread
// over them: the playback either enters its level, or
// it ends with a warning that names the file and what is wrong there. It
// never fails to start without a word.
TEST_F(NetDemo, ADamagedRecordingStartsOrSaysWhatIsWrong)
{
    RecordFrames("whole.demo4", 3);
    const std::string Whole = Files.Files["whole.demo4"];

    // Plays Bytes as "damaged.demo4" until its level is entered or the demo ends; whether it was entered.
    const auto Play = [&](const std::string& Bytes, FWarnCapture& Warnings, INT* RecordsStart) {
        Files.Files["damaged.demo4"] = Bytes;
        FURL URL;
        URL.Map = "damaged.demo4";
        FString Error;
        EXPECT_TRUE(StartDemoPlayback(Level, URL, Error)) << *Error;
        UPendingLevel* const Pending = Engine->GPendingLevel;
        UDemoRecDriver* const Player = Pending ? Pending->DemoRecDriver : nullptr;
        if (!Player)
            return false;
        if (RecordsStart)
            *RecordsStart = Player->FileAr->Tell();
        for (INT i = 0; i < 40 && !Player->DemoEnded && !Pending->Success; i++)
            Pending->Tick(0.05f);
        const bool bEntered = Pending->Success != 0;
        DeletePendingLevel(Engine->GPendingLevel);
        Engine->GPendingLevel = nullptr;
        return bEntered;
    };
    INT RecordsStart = 0;
    {
        FWarnCapture Warnings;
        EXPECT_TRUE(Play(Whole, Warnings, &RecordsStart));
        EXPECT_FALSE(Warnings.Contains("is damaged")) << Warnings.Joined();
    }
    ASSERT_GT((INT)Whole.size(), RecordsStart + 20);

    DWORD Seed = 12345;
    const auto Next = [&Seed] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 0x7FFF; };
    INT Told = 0;
    for (INT Trial = 0; Trial < 24; Trial++)
    {
        std::string Bytes = Whole;
        const INT At = RecordsStart + (INT)(Next() % (DWORD)(Whole.size() - RecordsStart - 20));
        for (INT i = 0; i < 20; i++)
            Bytes[At + i] = (char)Next();
        FWarnCapture Warnings;
        const bool bEntered = Play(Bytes, Warnings, nullptr);
        const bool bTold = Warnings.Contains("Demo damaged.demo4 is damaged at byte ");
        EXPECT_TRUE(bEntered || bTold) << "20 bytes at " << At << ": the demo did not start and said nothing";
        Told += bTold;
    }
    EXPECT_GT(Told, 0) << "no damage was found";
}
