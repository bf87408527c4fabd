/*=============================================================================
    LevelExec.cpp: the level's console commands (demo recording, playback
    and dumping to a movie, check displays, forced clean-up, the rigid-body
    kit's commands, actor debugging) and the
    queries others ask of it: audibility, the zone radius multiplier and
    dropping an actor to the floor.
=============================================================================*/
#include <cmath>

#include "LevelPrivate.h"
#include "LevelNet.h"
#include "DemoRecDriver.h"
#include "PhysicsKitEntry.h"
#include "ActorServices.h"
#include "UnEngine.h"
#include "Viewport.h"
#include "UnGame.h"

namespace
{

// TRACE_Audible is TRACE_Floor plus 0x200, the bit that makes MultiLineCheck skip the actors once
// the model is hit.
enum { TRACE_Floor = 0x86, TRACE_Audible = 0x286 };

// A name the console typed stays a plain file name inside the demo folder.
FString PlainFileName(FString Name)
{
    const char* const Separators[] = { "\\", "/", ":" };
    // Each pass replaces one separator with an underscore, which is none of the separators, so the
    // loop ends. Dots stay: "..\a/b" becomes ".._a_b".
    for (const char* S : Separators)
        while (Name.InStr(S) >= 0)
            Name = Name.Replace(S, "_");
    return Name;
}

UViewport* FirstViewport(UGameEngine* Game)
{
    return Game && Game->Client && Game->Client->Viewports.Num() ? Game->Client->Viewports(0) : nullptr;
}

INT FindNoCase(const FString& Text, const char* Match)
{
    // Searches upper-case copies, so the caller's text keeps its case while the index still fits
    // it. For "Duel.DEMO4" and ".demo4" the result is 4; a negative result means no match.
    FString Upper = Text, Key = Match;
    return Upper.Caps().InStr(*Key.Caps());
}

// Builds the demo's name from the typed token, else the DemoMask setting, else "%m-%t", then fills
// in the placeholders. The caller adds the folder and extension.
FString DemoName(ULevel* Level, const TCHAR* Cmd)
{
    FString Name = ParseToken(Cmd, 0);
    if (!Name.Len() && !(GConfig && GConfig->GetString("DemoRecording", "DemoMask", Name, "user.ini")))
        Name = "%m-%t";
    // The setting can exist and still be empty, so the default is applied a second time.
    if (!Name.Len())
        Name = "%m-%t";
    INT Year = 0, Month = 0, DayOfWeek = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0;
    appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
    // Milliseconds since midnight: 13:05:09.250 gives 47109 * 1000 + 250 = 47109250. The largest
    // value, 86399999, fits an INT.
    const INT DayMillis = (Hour * 3600 + Min * 60 + Sec) * 1000 + MSec;
    Name = Name.Replace("%m", *Level->URL.Map);
    // "%td" has to go before "%t", which would otherwise match its first two characters and leave
    // a stray "d" behind the number.
    Name = Name.Replace("%td", *FString::Printf("%i-%i-%i-%i", Year, Month, Day, DayMillis));
    Name = Name.Replace("%d", *FString::Printf("%i-%i-%i", Month, Day, Year));
    Name = Name.Replace("%t", *FString::Printf("%i", DayMillis));
    if (Name.InStr("%p") >= 0)
    {
        UGameEngine* const Game = Cast<UGameEngine>(Level->Engine);
        UViewport* const Viewport = FirstViewport(Game);
        APlayerController* const Controller = Viewport ? Viewport->Actor : nullptr;
        if (Controller && Controller->PlayerReplicationInfo)
            Name = Name.Replace("%p", *Controller->PlayerReplicationInfo->PlayerName);
    }
    // Runs after the placeholders are filled, so characters from the map's or player's name are
    // replaced too. Dots go as well, which leaves the extension added by the caller as the last
    // one.
    const char* const Plain[] = { "\\", "/", ".", " " };
    for (const char* S : Plain)
        while (Name.InStr(S) >= 0)
            Name = Name.Replace(S, "_");
    return Name;
}

// The movie name also goes into the recording command as one argument: no
// space or quote may split it or end it early.
FString PlainMovieName(const FString& Name)
{
    // The plain file name comes first, then spaces and quotes: "my clip.AVI" ends up as
    // "my_clip.AVI".
    FString Plain = PlainFileName(Name);
    const char* const Splitters[] = { " ", "\"" };
    for (const char* S : Splitters)
        while (Plain.InStr(S) >= 0)
            Plain = Plain.Replace(S, "_");
    return Plain;
}

// Starts playing the demo back; a failure is reported and leaves nothing behind.
UBOOL PlayDemo(ULevel* Level, const FURL& DemoURL, FOutputDevice& Ar)
{
    FString Error;
    if (StartDemoPlayback(Level, DemoURL, Error))
        return 1;
    // The start can fail without giving a reason, and the log line still needs one.
    if (!Error.Len())
        Error = "no demo playback device";
    Ar.Logf("Demo playback failed: %s", *Error);
    return 0;
}

const char DemoDumpUsage[] =
    "Usage is: DEMODUMP DEMO=<x> FILENAME=<x> QUALITY=<0-1> WIDTH=<x> HEIGHT=<x> FPS=<x>";

} // namespace

// Returns 1 when the command was taken, even if carrying it out failed and was logged. Str moves
// past a command word once it matches, while Cmd keeps the whole text for the drivers, the
// rigid-body kit and the actor commands.
UBOOL ULevel::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    // The drivers answer first: a running demo takes STOPDEMO, and DEMOREC
    // or DEMOPLAY only name it, so that a second start never drops the
    // running driver and its file.
    if (NetDriver && NetDriver->Exec(Cmd, Ar))
        return 1;
    if (DemoRecDriver && DemoRecDriver->Exec(Cmd, Ar))
        return 1;
    const TCHAR* Str = Cmd;
    if (ParseCommand(&Str, "DEMOREC"))
    {
        GFileManager->MakeDirectory("..\\Demos", 0);
        FURL DemoURL;
        DemoURL.Map = FString::Printf("..\\Demos\\%s.demo4", *DemoName(this, Str));
        FString Error;
        if (!StartDemoRecording(this, DemoURL, Error))
        {
            if (!Error.Len())
                Error = "no demo recording device";
            Ar.Logf("Demo recording failed: %s", *Error);
            return 1;
        }
        Ar.Logf("Demo recording started to %s", *DemoURL.Map);
        return 1;
    }
    if (ParseCommand(&Str, "DEMOPLAY"))
    {
        UGameEngine* const Game = CastChecked<UGameEngine>(Engine);
        if (!Game)
            return 1;
        FString Token = ParseToken(Str, 0);
        if (!Token.Len())
        {
            Ar.Log("You must specify a filename");
            return 1;
        }
        FString Options;
        // Splits at the first question mark, so "duel.demo4?a=1" gives the file "duel.demo4" and
        // the option text "a=1".
        const INT Question = Token.InStr("?");
        if (Question >= 0)
        {
            Options = Token.Mid(Question + 1);
            Token = Token.Left(Question);
        }
        const INT Ext = FindNoCase(Token, ".demo4");
        // The six characters of ".demo4" are cut out because the path below adds them again; a
        // name typed with or without the extension leads to the same file.
        if (Ext >= 0)
            Token = Token.Left(Ext) + Token.Mid(Ext + 6);
        // The demo plays with the options the level was last started with.
        FURL DemoURL(nullptr, *Game->LastURL.String(), TRAVEL_Absolute);
        if (Options.Len())
            DemoURL.AddOption(*Options);
        // Replaces the map taken over from LastURL and keeps the rest of that URL. The typed name
        // is cleaned before the folder goes in front, since cleaning the whole path would also
        // replace its backslashes.
        DemoURL.Map = FString::Printf("..\\Demos\\%s.demo4", *PlainFileName(Token));
        PlayDemo(this, DemoURL, Ar);
        return 1;
    }
    if (ParseCommand(&Str, "DEMODUMP"))
    {
        UGameEngine* const Game = CastChecked<UGameEngine>(Engine);
        if (!Game)
            return 1;
        // These stand for any of QUALITY, FPS, WIDTH and HEIGHT not given in the command; DEMO and
        // FILENAME have no default and end in the usage text.
        FLOAT Quality = 0.5f, FrameRate = 30.f;
        INT Width = 320, Height = 240;
        GFileManager->MakeDirectory("..\\UserMovies", 0);
        FString Demo, Movie;
        if (!Parse(Str, "DEMO=", Demo))
        {
            Ar.Log(DemoDumpUsage);
            return 0;
        }
        const INT Ext = FindNoCase(Demo, ".demo4");
        if (Ext >= 0)
            Demo = Demo.Left(Ext);
        if (!Parse(Str, "FILENAME=", Movie))
        {
            Ar.Log(DemoDumpUsage);
            return 0;
        }
        if (FindNoCase(Movie, ".AVI") < 0)
            Movie += ".AVI";
        Movie = FString::Printf("..\\USerMovies\\%s", *PlainMovieName(Movie));
        Parse(Str, "QUALITY=", Quality);
        Parse(Str, "WIDTH=", Width);
        Parse(Str, "HEIGHT=", Height);
        Parse(Str, "FPS=", FrameRate);
        FURL DemoURL;
        DemoURL.Map = FString::Printf("..\\Demos\\%s.demo4", *PlainFileName(Demo));
        // Must succeed before PendingRecordMovie is set below, so a demo that fails to start
        // leaves no recording command waiting.
        if (!PlayDemo(this, DemoURL, Ar))
            return 1;
        UViewport* const Viewport = FirstViewport(Game);
        if (Viewport && Viewport->GUIController)
            Viewport->GUIController->eventCloseAll(0, 1);
        // The engine runs this once the demo starts playing.
        Game->PendingRecordMovie =
            FString::Printf("recordmovie start filename=%s quality=%f width=%i height=%i fps=%f", *Movie, Quality,
                            Width, Height, FrameRate);
        return 1;
    }
    if (ParseCommand(&Str, "SHOWEXTENTLINECHECK"))
    {
        bShowExtentLineChecks = !bShowExtentLineChecks;
        return 1;
    }
    if (ParseCommand(&Str, "SHOWLINECHECK"))
    {
        bShowLineChecks = !bShowLineChecks;
        return 1;
    }
    if (ParseCommand(&Str, "SHOWPOINTCHECK"))
    {
        bShowPointChecks = !bShowPointChecks;
        return 1;
    }
    if (ParseCommand(&Str, "SHOWSLOWOVERLAP"))
    {
        FLOAT Time = 0.f;
        Parse(Str, "TIME=", Time);
        SlowOverlapThreshTime = Time;
        // Without TIME= the threshold is 0 and the display goes off; "SHOWSLOWOVERLAP TIME=2"
        // turns it on with a threshold of 2.
        bShowSlowOverlap = Time != 0.f;
        return 1;
    }
    if (ParseCommand(&Str, "CLEANUPDESTROYED"))
    {
        CleanupDestroyed(1);
        return 1;
    }
    // The rigid-body kit's commands, in a game of one only.
    ALevelInfo* const Info = GetLevelInfo();
    if (Info && Info->NetMode == NM_Standalone && KExecCommandNovodex(Cmd, &Ar))
        return 1;
    return AllActorsExecCommands(Cmd, Ar);
}

UBOOL ULevel::AllActorsExecCommands(const TCHAR* Cmd, FOutputDevice& Ar)
{
    const TCHAR* Str = Cmd;
    if (ParseCommand(&Str, "ListActors"))
    {
        appAtoi(Str);
        return 1;
    }
    if (ParseCommand(&Str, "SetDebugActor"))
    {
        const INT Index = appAtoi(Str);
        // Accepts just a filled slot in the dynamic part of Actors and stores -1 for anything
        // else. With iFirstDynamicActor at 40 and 100 slots, 40 to 99 can be chosen if not null.
        m_iDebugActiveActor = Index >= iFirstDynamicActor && Index < Actors.Num() && Actors(Index) ? Index : -1;
        return 1;
    }
    return 0;
}

UBOOL ULevel::IsAudibleAt(FVector SoundLocation, FVector ListenerLocation, AActor* SoundActor, INT Occlusion)
{
    // The caller's Occlusion is overruled in two cases: a sound without an actor is tested against
    // the model alone, and a mover's sound reaches the default case and is heard.
    if (!SoundActor)
        Occlusion = 2;
    else if (SoundActor->bIsAMover)
        Occlusion = 1;
    switch (Occlusion)
    {
        case 3:
        {
            FCheckResult Hit(1.f);
            // A clear line returns 1, which is the answer wanted: audible. Movers can block the
            // sound here, unlike in the model test below.
            return SingleLineCheck(Hit, SoundActor, SoundLocation, ListenerLocation, TRACE_Audible);
        }
        case 0:
        case 2:
            return ModelChecks && ModelChecks->FastLineCheck(SoundLocation, ListenerLocation);
        default:
            return 1;
    }
}

FLOAT ULevel::CalculateRadiusMultiplier(INT ZoneA, INT ZoneB)
{
    // Zone numbers outside the table leave the radius unchanged and keep the lookup below within
    // its bounds.
    if (ZoneA < 0 || ZoneA >= LEVEL_MaxZones || ZoneB < 0 || ZoneB >= LEVEL_MaxZones)
        return 1.f;
    const DOUBLE D = ZoneDist[ZoneA][ZoneB];
    // The square makes the radius shrink faster with zone distance: 0 gives 1, 1 gives 0.85, 2
    // gives 0.85^4 or about 0.52, and 3 about 0.23.
    return (FLOAT)std::pow(0.85, D * D);
}

UBOOL ULevel::ToFloor(AActor* InActor, UBOOL InAlign, AActor* Unused)
{
    FVector Extent(InActor->CollisionRadius, InActor->CollisionRadius, InActor->CollisionHeight);
    // A static mesh actor without a collision size would be traced as a bare line, so its render
    // bounds stand in. A box from Z -20 to 60 gives a half height of 40.
    if (Extent.IsZero() && InActor->DrawType == DT_StaticMesh && InActor->StaticMesh)
    {
        const FBox Box = ActorExtentRenderBox(InActor);
        const FLOAT R = ActorExtentRenderSphere(InActor).W;
        Extent = FVector(R, R, 0.5f * (Box.Max.Z - Box.Min.Z));
    }
    FCheckResult Hit(1.f);
    // Sweeps the actor's box straight down by 524288 units. SingleLineCheck returns 1 for a clear
    // line, so with no floor below the actor stays put and the result is 0.
    if (SingleLineCheck(Hit, InActor, InActor->Location - FVector(0.f, 0.f, 524288.f), InActor->Location, TRACE_Floor,
                        Extent))
        return 0;
    if (Hit.Actor == GetLevelInfo() && ModelChecks)
    {
        FCheckResult Spot(1.f);
        // PointCheck returns 0 for an overlap: if the box would sit inside the model at the hit
        // location, the actor isn't moved.
        if (!ModelChecks->PointCheck(Spot, nullptr, Hit.Location, Extent, 0))
            return 0;
    }
    FarMoveActor(InActor, Hit.Location, 0, 0, 0);
    if (InAlign)
    {
        InActor->Rotation = Hit.Normal.Rotation();
        // The normal's rotation points along the normal, while the actor should stand upright on
        // it. On flat ground the normal (0, 0, 1) has a pitch of 16384, a quarter turn, and taking
        // that off leaves 0.
        InActor->Rotation.Pitch -= 16384;
    }
    return 1;
}
