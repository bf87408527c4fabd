// The level's console commands and queries: demo names from the map and the
// clock, plain file names for typed demo names, playback from the last URL,
// check switches, the debug actor, the zone radius multiplier, audibility
// without a model and dropping an actor to the floor.
#include <cmath>

#include "ErrorTrap.h"
#include "LevelTestSupport.h"
#include "DemoFiles.h"

namespace
{

// Milliseconds since midnight on the system clock, as demo names count them.
INT DayMillisNow()
{
    INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
    appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
    // 01:02:03.004 gives (3600 + 120 + 3) * 1000 + 4 = 3723004. The largest value, 86399999, fits
    // an INT.
    return (Hour * 3600 + Min * 60 + Sec) * 1000 + MSec;
}

} // namespace

// The level records and plays demos through the real demo driver, into files in memory.
class LevelExec : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        // Installed before any command runs, so recordings land in the memory files; the teardown
        // removes it again.
        Demos.Install("Engine.LevelTestPlayer");
        // The map's name is what generated demo names and the %m marker are built from.
        Level->URL.Map = "Bridge";
        Info->NetMode = NM_Standalone;
        Game = (UGameEngine*)UObject::StaticConstructObject(UGameEngine::StaticClass(), UObject::GetTransientPackage(),
                                                            NAME_None, 0, nullptr, GError);
        // Playback needs a game engine on the level; without one the command is a fatal error, as
        // a test below shows.
        Level->Engine = Game;
    }
    void TearDown() override
    {
        // The pending level and the drivers go first, while the engine link and the demo files
        // they may use are still in place. Only then are the link cut and the files removed.
        if (Game->GPendingLevel)
            DeletePendingLevel(Game->GPendingLevel);
        Game->GPendingLevel = nullptr;
        DeleteLevelNetDrivers(Level);
        Level->Engine = nullptr;
        Demos.Remove();
        LevelWorld::TearDown();
    }
    // A first viewport whose controller plays under that name.
    void SeatPlayer(const char* Name)
    {
        // Each call makes a new client, so the viewport added below is the first in its list.
        Game->Client = (UClient*)UObject::StaticConstructObject(ULevelTestClient::StaticClass(),
                                                                UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        UViewport* const Viewport = (UViewport*)UObject::StaticConstructObject(
            ULevelTestViewport::StaticClass(), Game->Client, NAME_None, 0, nullptr, GError);
        if (Game->Client->Viewports.FindItemIndex(Viewport) == INDEX_NONE)
            Game->Client->Viewports.AddItem(Viewport);
        APlayerController* const Controller = (APlayerController*)Level->SpawnActor(
            APlayerController::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1, 0,
            nullptr, nullptr, 1);
        // The player's name lives in the replication info, so the controller needs one before it
        // can be named.
        Controller->PlayerReplicationInfo = (APlayerReplicationInfo*)Level->SpawnActor(
            APlayerReplicationInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1, 0,
            nullptr, nullptr, 1);
        Controller->PlayerReplicationInfo->PlayerName = Name;
        Viewport->Actor = Controller;
    }
    // The file of the recording running, which the console's STOPDEMO
    // stops; empty without one.
    std::string StopRecording()
    {
        UDemoRecDriver* const Demo = Level->DemoRecDriver;
        // A demo that is being played, not recorded, also gives the empty name and is left
        // running.
        if (!Demo || !Demo->IsRecording())
            return std::string();
        // Copied before the command, because the driver that holds the name is gone once the demo
        // has stopped.
        const std::string Name = *Demo->DemoFilename;
        FStringOutputDevice Stopped;
        EXPECT_TRUE(Level->Exec("STOPDEMO", Stopped));
        EXPECT_EQ(Level->DemoRecDriver, nullptr);
        return Name;
    }
    // A demo file of the given name, recorded from the level.
    void RecordDemoFile(const char* Name)
    {
        FURL URL;
        URL.Map = Name;
        FString Error;
        // Started directly and not through the console, so the name is used as the path given and
        // skips the rules for typed names. A failed assertion here ends only this helper, not the
        // test that called it.
        ASSERT_TRUE(StartDemoRecording(Level, URL, Error)) << *Error;
        StopRecording();
        ASSERT_TRUE(Files.Exists(Name));
    }
    // The map and options of the demo the engine now plays, or nothing.
    std::vector<std::string> Playing()
    {
        std::vector<std::string> URL;
        // The map comes first and the options follow in their order; the list is empty when no
        // level is pending.
        if (UPendingLevel* const Pending = Game->GPendingLevel)
        {
            URL.push_back(*Pending->URL.Map);
            for (INT i = 0; i < Pending->URL.Op.Num(); i++)
                URL.push_back(*Pending->URL.Op(i));
        }
        return URL;
    }

    FDemoFiles          Demos;
    // Refers into Demos, so Demos has to stay declared before it.
    FMemoryFileManager& Files = Demos.Files;
    UGameEngine*        Game = nullptr;
    FStringOutputDevice Out;
};

TEST_F(LevelExec, DemoRecordingNamesTheFileFromTheMapAndTheClock)
{
    // The clock is read on both sides of the command, and the stamp in the file name must lie
    // between the two readings.
    const INT Before = DayMillisNow();
    EXPECT_TRUE(Level->Exec("DEMOREC", Out));
    const INT After = DayMillisNow();
    const std::string Name = StopRecording();
    const std::string Prefix = "..\\Demos\\Bridge-", Suffix = ".demo4";
    ASSERT_EQ(Name.compare(0, Prefix.size(), Prefix), 0) << Name;
    // Leaves at least one character between prefix and suffix, which the number parsing below
    // depends on.
    ASSERT_GT(Name.size(), Prefix.size() + Suffix.size());
    EXPECT_EQ(Name.substr(Name.size() - Suffix.size()), Suffix);
    const INT Stamp = std::stoi(Name.substr(Prefix.size(), Name.size() - Prefix.size() - Suffix.size()));
    // The second form covers a start across midnight. With Before at 86399990 and After at 15, a
    // stamp of 86399995 or of 7 is right.
    EXPECT_TRUE(Before <= After ? Before <= Stamp && Stamp <= After : Stamp >= Before || Stamp <= After)
        << "the milliseconds since midnight of the start: " << Name;
    EXPECT_TRUE(Files.Exists(Name));
    EXPECT_NE(Out.InStr(*(FString("Demo recording started to ") + Name.c_str())), -1);

    // Only the first word is the name, and its dot becomes an underscore.
    EXPECT_TRUE(Level->Exec("DEMOREC a.b c/d", Out));
    EXPECT_EQ(StopRecording(), "..\\Demos\\a_b.demo4");
    EXPECT_TRUE(Level->Exec("DEMOREC ..\\..\\x", Out));
    // Four dots and two separators make the six underscores.
    EXPECT_EQ(StopRecording(), "..\\Demos\\______x.demo4") << "a typed name stays a plain file name";

    Files.FailWrites.insert("..\\Demos\\Locked.demo4");
    FStringOutputDevice Failed;
    // The command still counts as handled when the file cannot be written. The reason goes to the
    // output, and no driver is left behind on the level.
    EXPECT_TRUE(Level->Exec("DEMOREC Locked", Failed));
    EXPECT_NE(Failed.InStr("Demo recording failed: "), -1);
    EXPECT_EQ(Level->DemoRecDriver, nullptr);
}

// The running demo answers the console first: a second start only names its
// file, and STOPDEMO ends it, the file complete.
TEST_F(LevelExec, ARunningDemoTakesTheDemoCommands)
{
    EXPECT_TRUE(Level->Exec("DEMOREC First", Out));
    UDemoRecDriver* const First = Level->DemoRecDriver;
    ASSERT_NE(First, nullptr);
    FStringOutputDevice Again;
    EXPECT_TRUE(Level->Exec("DEMOREC Second", Again));
    EXPECT_STREQ(*Again, "Demo recording currently active: ..\\Demos\\First.demo4");
    EXPECT_EQ(Level->DemoRecDriver, First) << "the running recording stays";
    // The refused second recording must not leave even an empty file.
    EXPECT_FALSE(Files.Exists("..\\Demos\\Second.demo4"));
    FStringOutputDevice Played;
    // Playback is refused in the same way while a recording runs, so no level becomes pending.
    EXPECT_TRUE(Level->Exec("DEMOPLAY Other", Played));
    EXPECT_STREQ(*Played, "Demo recording currently active: ..\\Demos\\First.demo4");
    EXPECT_EQ(Game->GPendingLevel, nullptr);

    FStringOutputDevice Stopped;
    EXPECT_TRUE(Level->Exec("STOPDEMO", Stopped));
    // The level is not ticked between start and stop, so the demo ends at frame 0.
    EXPECT_STREQ(*Stopped, "Demo ..\\Demos\\First.demo4 stopped at frame 0");
    EXPECT_EQ(Level->DemoRecDriver, nullptr);
    EXPECT_GT(Files.Text("..\\Demos\\First.demo4").size(), 17u) << "the header is in the file";
    FStringOutputDevice None;
    EXPECT_FALSE(Level->Exec("STOPDEMO", None)) << "no demo: not the level's";
}

TEST_F(LevelExec, DemoPlaybackTakesOptionsAndDropsTheExtension)
{
    // Playback opens the file, so it has to be recorded first.
    RecordDemoFile("..\\Demos\\Test.demo4");
    // The typed extension is dropped whatever its letter case and the standard one is added; the
    // text after the question mark becomes an option.
    EXPECT_TRUE(Level->Exec("DEMOPLAY Test.DEMO4?quiet", Out));
    EXPECT_EQ(Playing(), (std::vector<std::string>{ "..\\Demos\\Test.demo4", "quiet" }));
    EXPECT_EQ(Out.InStr("Demo playback failed"), -1);

    FStringOutputDevice Failed;
    EXPECT_TRUE(Level->Exec("DEMOPLAY ..\\..\\Saves\\x", Failed));
    // Playback turns separators into underscores but keeps the dots, while recording replaces the
    // dots as well.
    EXPECT_NE(Failed.InStr("Demo playback failed: Couldn't open demo file ..\\Demos\\.._.._Saves_x.demo4"), -1)
        << "no separators reach the path: " << *Failed;

    FStringOutputDevice Missing;
    // A missing name is reported in the output, yet the command still counts as handled.
    EXPECT_TRUE(Level->Exec("DEMOPLAY", Missing));
    EXPECT_NE(Missing.InStr("You must specify a filename"), -1);
}

TEST_F(LevelExec, DemoPlaybackKeepsTheOptionsTheLevelWasStartedWith)
{
    RecordDemoFile("..\\Demos\\Test.demo4");
    // The last URL gives its options but not its map: they come before the typed option, and the
    // demo file takes the place of Bridge.
    Game->LastURL = FURL(nullptr, "Bridge?Name=P1?Class=Hero", TRAVEL_Absolute);
    EXPECT_TRUE(Level->Exec("DEMOPLAY Test?quiet", Out));
    const std::vector<std::string> Expected = { "..\\Demos\\Test.demo4", "Name=P1", "Class=Hero", "quiet" };
    EXPECT_EQ(Playing(), Expected);
}

TEST_F(LevelExec, DemoNamesTakeTheFirstPlayersNameWhenThereIsOne)
{
    EXPECT_TRUE(Level->Exec("DEMOREC %p-%m", Out));
    EXPECT_EQ(StopRecording(), "..\\Demos\\%p-Bridge.demo4") << "no player: the marker stays";
    // The space, the slash and the two dots each become an underscore, which gives Ann_Lee
    // followed by three of them.
    SeatPlayer("Ann Lee/..");
    EXPECT_TRUE(Level->Exec("DEMOREC %p-%m", Out));
    EXPECT_EQ(StopRecording(), "..\\Demos\\Ann_Lee___-Bridge.demo4") << "the player's name stays a plain file name";
}

TEST_F(LevelExec, DemoDumpPlaysTheDemoAndQueuesTheMovie)
{
    RecordDemoFile("..\\Demos\\x.demo4");
    // This is the file that the typed name ..\Run leads to in the second command below, once its
    // separator has been replaced.
    RecordDemoFile("..\\Demos\\.._Run.demo4");
    EXPECT_TRUE(Level->Exec("DEMODUMP DEMO=x FILENAME=clip", Out));
    ASSERT_FALSE(Playing().empty());
    EXPECT_EQ(Playing()[0], "..\\Demos\\x.demo4");
    // Only the demo and the movie name were given, so quality, size and frame rate show their
    // defaults, and the movie gets the AVI extension.
    EXPECT_STREQ(*Game->PendingRecordMovie, "recordmovie start filename=..\\USerMovies\\clip.AVI quality=0.500000 "
                                            "width=320 height=240 fps=30.000000");

    // The arguments come in another order and the movie name is quoted because it contains a
    // space. Its own extension is kept and no second one is added.
    EXPECT_TRUE(Level->Exec("DEMODUMP FPS=25 DEMO=..\\Run.Demo4 FILENAME=\"a b/c.avi\" WIDTH=640 HEIGHT=480 QUALITY=1", Out));
    ASSERT_FALSE(Playing().empty());
    EXPECT_EQ(Playing()[0], "..\\Demos\\.._Run.demo4");
    EXPECT_STREQ(*Game->PendingRecordMovie, "recordmovie start filename=..\\USerMovies\\a_b_c.avi quality=1.000000 "
                                            "width=640 height=480 fps=25.000000")
        << "the movie name stays one plain argument";

    // Emptied first, so the command of the previous dump cannot pass for a new one.
    Game->PendingRecordMovie = "";
    FStringOutputDevice Failed;
    EXPECT_TRUE(Level->Exec("DEMODUMP DEMO=missing FILENAME=clip", Failed));
    EXPECT_NE(Failed.InStr("Demo playback failed: Couldn't open demo file"), -1) << *Failed;
    EXPECT_STREQ(*Game->PendingRecordMovie, "") << "no movie without a demo";

    // Both the demo and the movie name are required. Without either one the usage is printed, but
    // the command is answered as not handled.
    for (const char* Incomplete : { "DEMODUMP", "DEMODUMP DEMO=x", "DEMODUMP FILENAME=clip" })
    {
        FStringOutputDevice Usage;
        EXPECT_FALSE(Level->Exec(Incomplete, Usage)) << Incomplete << ": offered further along the chain";
        EXPECT_NE(Usage.InStr("Usage is: DEMODUMP DEMO=<x> FILENAME=<x>"), -1) << Incomplete;
    }
}

TEST_F(LevelExec, DemoPlaybackOutsideAGameEngineIsFatal)
{
    Level->Engine = nullptr;
    // While the trap is in place, a fatal error reaches the test as an exception.
    FErrorTrap Trap;
    EXPECT_THROW(Level->Exec("DEMOPLAY x", Out), FTestFatalError);
    EXPECT_THROW(Level->Exec("DEMODUMP DEMO=x FILENAME=clip", Out), FTestFatalError);
    // Playing reads the fixture's own engine pointer, so it still works with the level's link cut.
    EXPECT_TRUE(Playing().empty());
}

TEST_F(LevelExec, SwitchesAndTheDebugActor)
{
    EXPECT_TRUE(Level->Exec("SHOWLINECHECK", Out));
    EXPECT_TRUE(Level->bShowLineChecks);
    EXPECT_TRUE(Level->Exec("SHOWSLOWOVERLAP TIME=0.5", Out));
    EXPECT_TRUE(Level->bShowSlowOverlap);
    // The same command without a time leaves the switch off.
    EXPECT_TRUE(Level->Exec("SHOWSLOWOVERLAP", Out));
    EXPECT_FALSE(Level->bShowSlowOverlap);

    AActor* const A = Spawn();
    const INT Index = Level->Actors.FindItemIndex(A);
    // Makes the actor the first dynamic one, so its index is the lowest that can be chosen. Index
    // 0 then gives -1, which stands for no debug actor.
    Level->iFirstDynamicActor = Index;
    EXPECT_TRUE(Level->Exec(*FString::Printf("SetDebugActor %i", Index), Out));
    EXPECT_EQ(Level->m_iDebugActiveActor, Index);
    EXPECT_TRUE(Level->Exec("SetDebugActor 0", Out));
    EXPECT_EQ(Level->m_iDebugActiveActor, -1);
    EXPECT_FALSE(Level->Exec("NOTALEVELCOMMAND", Out));
}

TEST_F(LevelExec, RadiusMultiplierAndAudibility)
{
    Level->ZoneDist[1][3] = 2;
    // A stored distance of 2 gives 0.85 to the fourth power, about 0.522. A zone measured against
    // itself gives 1.
    EXPECT_FLOAT_EQ(Level->CalculateRadiusMultiplier(1, 3), (FLOAT)std::pow(0.85, 4.0));
    EXPECT_FLOAT_EQ(Level->CalculateRadiusMultiplier(2, 2), 1.f);

    AActor* const Source = Spawn();
    EXPECT_FALSE(Level->IsAudibleAt(FVector(0.f, 0.f, 0.f), FVector(100.f, 0.f, 0.f), nullptr, 0))
        << "without a model nothing is heard through it";
    Source->bIsAMover = 1;
    // The ends are the same as before, but now a source is passed, and since it is a mover it is
    // heard even without a model.
    EXPECT_TRUE(Level->IsAudibleAt(FVector(0.f, 0.f, 0.f), FVector(100.f, 0.f, 0.f), Source, 0));
}

TEST_F(LevelExec, ToFloorDropsAnActorOntoTheGeometryBelowIt)
{
    FTestModel* const Model = new FTestModel;
    Level->ModelChecks = Model;
    Level->SetActorCollision(1);
    // The floor's top is at z = 0, so an actor with a collision height of 24 comes to rest with
    // its centre at 24.
    Model->Solids.push_back(FBox(FVector(-1000.f, -1000.f, -100.f), FVector(1000.f, 1000.f, 0.f)));

    AActor* const Crate = Spawn(FVector(10.f, 20.f, 300.f), 16.f, 24.f);
    // An uneven rotation, so the first drop can show that it leaves the rotation alone and the
    // second that aligning replaces it.
    Crate->Rotation = FRotator(1000, 2000, 3000);
    EXPECT_TRUE(Level->ToFloor(Crate, 0, nullptr));
    EXPECT_EQ(Crate->Location, FVector(10.f, 20.f, 24.f)) << "resting on the floor by its collision height";
    EXPECT_EQ(Crate->Rotation, FRotator(1000, 2000, 3000));
    // Lifted back to its first height, since the first drop left it on the floor.
    Crate->Location.Z = 300.f;
    EXPECT_TRUE(Level->ToFloor(Crate, 1, nullptr));
    EXPECT_NEAR(Crate->Rotation.Pitch, 0, 1) << "aligned: its up axis follows the floor's normal";
    EXPECT_EQ(Crate->Rotation.Yaw, 0);
    EXPECT_EQ(Crate->Rotation.Roll, 0);

    // The floor ends at x = 1000, so there is nothing under this actor, and a failed drop must
    // leave it where it was.
    AActor* const Beyond = Spawn(FVector(5000.f, 0.f, 300.f), 16.f, 24.f);
    EXPECT_FALSE(Level->ToFloor(Beyond, 0, nullptr)) << "nothing below";
    EXPECT_EQ(Beyond->Location, FVector(5000.f, 0.f, 300.f));

    // This block spans z = 200 to 400 and the actor starts at 300, so the drop begins inside it.
    Model->Solids.push_back(FBox(FVector(-50.f, -50.f, 200.f), FVector(50.f, 50.f, 400.f)));
    AActor* const Buried = Spawn(FVector(0.f, 0.f, 300.f), 16.f, 24.f);
    EXPECT_FALSE(Level->ToFloor(Buried, 0, nullptr)) << "inside the geometry";
    EXPECT_EQ(Buried->Location, FVector(0.f, 0.f, 300.f));
}
