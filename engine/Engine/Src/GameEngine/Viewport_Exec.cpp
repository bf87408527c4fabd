/*=============================================================================
    Viewport_Exec.cpp: the viewport's console commands: screenshots, render
    modes and show flags, network speed, command files, frame dumps and
    movie recording.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "LevelNet.h"
#include "Channel.h"
#include "Viewport.h"

// Command files may run command files; this many deep at most, so a file
// that runs itself ends.
enum { VIEWPORT_MaxExecDepth = 8 };

static const TCHAR* const RecordMovieStartUsage =
    "Usage is: RECORDMOVIE START FILENAME=<x> QUALITY=<0-1> WIDTH=<x> HEIGHT=<x> FPS=<x>";

// Handlers are asked in a fixed order and the first to accept ends the search: input, render
// device, the commands here, the script console, then the base class. A command name taken by an
// earlier handler never reaches a later one.
UBOOL UViewport::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (Input && Input->Exec(Cmd, Ar))
        return 1;
    if (RenDev && RenDev->Exec(Cmd, Ar))
        return 1;

    const TCHAR* Str = Cmd;
    ULevel* const Level = Actor ? Actor->XLevel : nullptr;
    if (ParseCommand(&Str, "ISFULLSCREEN"))
    {
        Ar.Log(IsFullscreen() ? "true" : "false");
        return 1;
    }
    if (ParseCommand(&Str, "GETPING"))
    {
        Ar.Log("0");
        return 1;
    }
    if (ParseCommand(&Str, "INJECT"))
    {
        if (UNetConnection* const Server = LevelServerConnection(Level))
        {
            // The local log gets a copy with passwords hidden, while the server gets the text as
            // typed. Without a server connection the command does nothing but still counts as
            // handled.
            Ar.Logf("Injecting: %s", *FURL::HidePasswords(Str));
            Server->Log(Str);
        }
        return 1;
    }
    if (ParseCommand(&Str, "NETSPEED"))
    {
        ExecNetSpeed(Str, Level);
        return 1;
    }
    if (ParseCommand(&Str, "SHOWALL"))
    {
        if (Level)
            for (INT i = 0; i < Level->Actors.Num(); i++)
                if (AActor* const Each = Level->Actors(i))
                    Each->SetbHidden(0);
        return 1;
    }
    if (ParseCommand(&Str, "REPORT"))
        return ExecReport(Str);
    if (ParseCommand(&Str, "SHOT"))
        return ExecShot(Str, Ar);

    // A result of 0 can mean "refused" as well as "not mine". bHandled tells them apart, so a
    // refused command stops here and isn't offered to the handlers below.
    UBOOL bHandled = 0;
    const UBOOL Result = ExecStandalone(Str, bHandled);
    if (bHandled)
        return Result;

    if (ParseCommand(&Str, "TOGGLEREFRAST"))
    {
        UseSoftwareRasterizer = !UseSoftwareRasterizer;
        // The size and the fullscreen state stay the same; the call makes the device set itself up
        // again after the switch.
        if (RenDev)
            RenDev->SetRes(this, SizeX, SizeY, IsFullscreen(), 0, 1);
        return 1;
    }
    if (ParseCommand(&Str, "EXEC"))
        return ExecFile(Str, Ar);
    if (ParseCommand(&Str, "DUMPFRAMES"))
        return ExecDumpFrames(Str);
    if (ParseCommand(&Str, "RECORDMOVIE"))
        return ExecRecordMovie(Str, Ar);

    // The console gets the whole command line in Cmd, since Str is only the parsing position.
    // Without an actor the pawn passed is null.
    if (Console && Console->ScriptConsoleExec(Cmd, Ar, Actor ? (UObject*)Actor->Pawn : nullptr))
        return 1;
    return Super::Exec(Cmd, Ar);
}

/*-----------------------------------------------------------------------------
    The view of the world: standalone games only.
-----------------------------------------------------------------------------*/

// Sets bHandled when Str was one of these commands; a network game refuses them with 0.
UBOOL UViewport::ExecStandalone(const TCHAR*& Str, UBOOL& bHandled)
{
    // A name's position in this table is its case number in the switch below, and the last one,
    // FIXEDVISIBILITY, falls to default. Adding or moving a name means changing the cases as well.
    static const TCHAR* const Commands[] = { "SHOWACTORS", "HIDEACTORS", "RMODE", "REND", "SHOW", "CINEMATICS",
                                             "CINEMATICSRATIO", "FIXEDVISIBILITY" };
    INT Which = -1;
    // The search ends at the first match. ParseCommand has then moved Str past the name, so the
    // cases find just the arguments there.
    for (INT i = 0; i < (INT)ARRAY_COUNT(Commands) && Which < 0; i++)
        if (ParseCommand(&Str, Commands[i]))
            Which = i;
    if (Which < 0)
        return 0;
    bHandled = 1;
    ULevel* const Level = Actor ? Actor->XLevel : nullptr;
    // Without a level or level info there is no net mode to test, and the command is allowed.
    if (Level && Level->GetLevelInfo() && Level->GetLevelInfo()->NetMode != NM_Standalone)
        return 0;

    switch (Which)
    {
    case 0:
        // This is the bit that SHOW ACTORS flips in ExecShow; here it is set and in the next case
        // cleared, so repeating either command is harmless.
        if (Actor)
            Actor->ShowFlags |= 0x8;
        return 1;
    case 1:
        if (Actor)
            Actor->ShowFlags &= ~0x8;
        return 1;
    case 2:
    {
        // appAtoi gives 0 for text that isn't a number, so a missing or misspelt mode leaves the
        // current one in place.
        const INT Mode = appAtoi(Str);
        if (Mode > 0 && Actor)
            Actor->RendMap = Mode;
        return 1;
    }
    case 3:
        return ExecRend(Str);
    case 4:
        return ExecShow(Str);
    case 5:
        // Without an argument the setting flips; with one it is set, so "CINEMATICS 0" turns it
        // off whatever it was.
        bRenderCinematics = *Str ? appAtoi(Str) : !bRenderCinematics;
        return 1;
    case 6:
        CinematicsRatio = appAtof(Str);
        return 1;
    default:
        ToggleFixedVisibility();
        return 1;
    }
}

// Switching on stores the present camera as the fixed view point; switching off leaves the stored
// values alone, and the next switch on overwrites them.
void UViewport::ToggleFixedVisibility()
{
    if (!Actor)
        return;
    Actor->UseFixedVisibility = !Actor->UseFixedVisibility;
    if (!Actor->UseFixedVisibility)
        return;
    // The actor's own place goes in first as a starting value, which PlayerCalcView can then
    // replace with the camera's. ViewActor is a local copy because the call takes it by reference
    // and may change it.
    Actor->FixedLocation = Actor->Location;
    Actor->FixedRotation = Actor->Rotation;
    AActor* ViewActor = Actor;
    Actor->PlayerCalcView(ViewActor, Actor->FixedLocation, Actor->FixedRotation);
}

UBOOL UViewport::ExecRend(const TCHAR* Str)
{
    // Without an actor the flag changes land in Scratch and are lost, while the switches that
    // belong to the viewport itself still work.
    DWORD Scratch = 0;
    DWORD& ShowFlags = Actor ? *(DWORD*)&Actor->ShowFlags : Scratch;
    if (ParseCommand(&Str, "BLEND") || ParseCommand(&Str, "NORMALS"))
    {
        // The 0x10 flag and bShowNormals are kept from being on together in this method: flipping
        // bShowNormals clears the flag, and COLNORMALS is not looked at while bShowNormals is set.
        bShowNormals = !bShowNormals;
        ShowFlags &= ~0x10u;
        return 1;
    }
    if (!bShowNormals && ParseCommand(&Str, "COLNORMALS"))
        ShowFlags ^= 0x10;
    if (ParseCommand(&Str, "BONE"))
        bShowBones = !bShowBones;
    else if (ParseCommand(&Str, "SKIN"))
        bHideSkin = !bHideSkin;
    else if (ParseCommand(&Str, "BOUND"))
        bShowBounds = !bShowBounds;
    else if (ParseCommand(&Str, "DEFAULT") || ParseCommand(&Str, "RESET"))
    {
        bShowBounds = bShowNormals = bShowBones = bShowCollisionBounds = 0;
        ShowFlags &= ~0x10u;
    }
    else if (ParseCommand(&Str, "COLLISION"))
        bShowCollisionBounds = !bShowCollisionBounds;
    else
        return 0;
    return 1;
}

UBOOL UViewport::ExecShow(const TCHAR* Str)
{
    // Bit must stay unsigned, since the COLLISION entry uses the top bit of the 32.
    struct FShowFlag { const TCHAR* Name; DWORD Bit; };
    static const FShowFlag Flags[] = {
        { "ACTORS", 0x8 }, { "ACTORINFO", 0x4000000 }, { "STATICMESHES", 0x8000 }, { "TERRAIN", 0x40000 },
        { "FOG", 0x80000 }, { "SKY", 0x4 }, { "CORONAS", 0x400000 }, { "PARTICLES", 0x1000000 },
        { "BSP", 0x2000000 }, { "RADII", 0x2 }, { "FLUID", 0x10000000 }, { "PROJECTORS", 0x20000000 },
        { "FALLBACKMATERIALS", 0x40000000 }, { "COLLISION", 0x80000000 }, { "VOLUMES", 0x800000 },
    };
    DWORD* const ShowFlags = Actor ? (DWORD*)&Actor->ShowFlags : nullptr;
    for (const FShowFlag& Flag : Flags)
    {
        if (!ParseCommand(&Str, Flag.Name))
            continue;
        // Flipping means that the same command given twice restores the view. Only the first name
        // that matches is handled.
        if (ShowFlags)
            *ShowFlags ^= Flag.Bit;
        break;
    }
    // A changed flag can alter what is drawn, so each actor's static filter state is reset. This
    // also runs when no name matched, and the method returns 1 either way.
    if (ULevel* const Level = Actor ? Actor->XLevel : nullptr)
        for (INT i = 0; i < Level->Actors.Num(); i++)
            Level->ResetStaticFilterState(Level->Actors(i));
    return 1;
}

/*-----------------------------------------------------------------------------
    Network speed and the report.
-----------------------------------------------------------------------------*/

void UViewport::ExecNetSpeed(const TCHAR* Str, ULevel* Level)
{
    // A missing or unreadable number gives 0 and so falls under the 1800 minimum: a bare NETSPEED
    // changes nothing.
    const INT Rate = appAtoi(Str);
    if (Rate < 1800 || !Level)
        return;
    const FLOAT Now = (FLOAT)Level->TimeSeconds;
    // The wait must be fully over. After a change at 100 seconds the limit is 115, so a request at
    // exactly 115 is still turned down.
    if (Actor && !(Now > Actor->NextSpeedChange))
        return;
    // Only network games start the 15-second wait; in a standalone game the speed can be changed
    // again at once.
    if (Actor && Level->GetLevelInfo() && Level->GetLevelInfo()->NetMode != NM_Standalone)
        Actor->NextSpeedChange = Now + 15.0f;

    // The rate is stored on the class's default object and saved from there, so it outlasts this
    // viewport.
    UPlayer* const Defaults = (UPlayer*)UPlayer::StaticClass()->GetDefaultObject();
    UNetConnection* const Server = LevelServerConnection(Level);
    if (!Server)
    {
        // With no server to tell whether the game is on a LAN, the rate is kept as the internet
        // speed.
        Defaults->ConfiguredInternetSpeed = Rate;
        Defaults->SaveConfig(PropertyFlags_Config);
        return;
    }
    if (Server->URL.HasOption("LAN"))
        Defaults->ConfiguredLanSpeed = Rate;
    else
        Defaults->ConfiguredInternetSpeed = Rate;
    Defaults->SaveConfig(PropertyFlags_Config);
    // Only the speed in use is capped. With Rate 20000 and a MaxClientRate of 10000, both
    // CurrentNetSpeed values become 10000, while the config and the message to the server carry
    // 20000.
    CurrentNetSpeed = Server->CurrentNetSpeed = Min(Rate, Level->NetDriver->MaxClientRate);
    Server->Logf("NETSPEED %i", Rate);
}

// The report goes to the clipboard only; the URL's passwords are masked.
UBOOL UViewport::ExecReport(const TCHAR* Str)
{
    ULevel* const Level = Actor ? Actor->XLevel : nullptr;
    FStringOutputDevice Text;
    Text.Log("Report:\r\n");
    Text.Logf("   Version: %s\r\n", GBuildLabel);
    FURL* const URL = Level ? &Level->URL : nullptr;
    Text.Logf("   URL: %s\r\n", URL ? *URL->String(0, 1) : "");
    const FVector Location = Actor ? Actor->Location : FVector(0, 0, 0);
    // The casts cut off the fraction towards zero: -12.7 is reported as -12.
    Text.Logf("   Location: %i %i %i\r\n", (INT)Location.X, (INT)Location.Y, (INT)Location.Z);
    if (*Str)
        Text.Logf("   Comment: %s\r\n", Str);
    // Game is null when any link on the way to it is missing, and the report then says "Network
    // client".
    AGameInfo* const Game = Level && Level->GetLevelInfo() ? Level->GetLevelInfo()->Game : nullptr;
    if (Game)
        Text.Logf("   Game class: %s\r\n", Game->GetClass()->GetName());
    else
        Text.Log("   Network client\r\n");
    appClipboardCopy(*Text);
    return 1;
}

/*-----------------------------------------------------------------------------
    Screenshots.
-----------------------------------------------------------------------------*/

// A shot is written inside the shot directory only: whatever the mask, the
// level title or the player's name hold, no separator or ".." survives.
static FString SafeShotName(const FString& Name)
{
    // For example, "a/b..c" becomes "a_b_c". Three dots become "_.": the first two turn into one
    // underscore and the last is kept, as no dot follows it.
    FString Result;
    for (INT i = 0; i < Name.Len(); i++)
    {
        const TCHAR C = Name[i];
        const UBOOL bSeparator = C == '/' || C == '\\' || C == ':';
        const UBOOL bDoubleDot = C == '.' && i + 1 < Name.Len() && Name[i + 1] == '.';
        // Skips the second dot of the pair, which the underscore already stands for.
        if (bDoubleDot)
            i++;
        TCHAR Kept[2] = { bSeparator || bDoubleDot ? '_' : C, 0 };
        Result += Kept;
    }
    return Result;
}

FString UViewport::ExpandShotMask(FString Name, INT Counter)
{
    ULevel* const Level = Actor ? Actor->XLevel : nullptr;
    INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
    appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
    // Milliseconds since midnight: 01:02:03.004 gives 3723004. The largest value, 86399999, fits
    // easily in an INT.
    const INT DayMSec = (Hour * 3600 + Min * 60 + Sec) * 1000 + MSec;
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    Name = Name.Replace("%m", Info ? *FString(Info->Title) : "");
    // "%td" must be replaced before "%d" and "%t"; otherwise the "%t" step would take its first
    // two characters and leave a stray "d" in the name.
    Name = Name.Replace("%td", *FString::Printf("%i-%i-%i-%i", Year, Month, Day, DayMSec));
    Name = Name.Replace("%d", *FString::Printf("%i-%i-%i", Month, Day, Year));
    Name = Name.Replace("%t", *FString::Printf("%i", DayMSec));
    // Without player information "%p" stays in the name as it is.
    if (Actor && Actor->PlayerReplicationInfo)
        Name = Name.Replace("%p", *Actor->PlayerName());
    Name = Name.Replace("%c", *FString::Printf("%05i", Counter));
    // Cleaning comes last, so that the title and the player's name have been filled in and pass
    // through it too.
    return SafeShotName(Name);
}

UBOOL UViewport::ExecShot(const TCHAR* Str, FOutputDevice& Ar)
{
    // The pixels live in GMem until Mark.Pop, so the bitmap has to be written before that call.
    FMemMark Mark(GMem);
    // A negative size counts as zero, and the allocation below still asks for at least one pixel.
    const INT Count = Max(SizeX, 0) * Max(SizeY, 0);
    FColor* const Pixels = new(GMem, Max(Count, 1)) FColor;
    if (RenDev)
        RenDev->ReadPixels(this, Pixels, 0);

    FString ShotDir;
    if (!GConfig->GetString("Screenshots", "Location", ShotDir, "User"))
        ShotDir = "..\\ScreenShots";
    GFileManager->MakeDirectory(*ShotDir, 0);

    FString ShotName;
    // A name typed with the command comes first, then the configured mask, then "Shot%c", which
    // gives "Shot00007" when the counter is 7. A typed name goes through the mask expansion as
    // well.
    if (!ParseToken(Str, ShotName, 0) && !GConfig->GetString("Screenshots", "ShotMask", ShotName, "User"))
        ShotName = "Shot%c";
    INT Counter = 0;
    GConfig->GetInt("Screenshots", "ShotCount", Counter, "User");
    ShotName = ExpandShotMask(ShotName, Counter);

    const FString File = FString::Printf("%s\\%s", *ShotDir, *ShotName);
    appCreateBitmap(*File, SizeX, SizeY, (const DWORD*)Pixels, GFileManager);
    // The stored count goes up with every shot, named or not. A frame dump relies on this, because
    // Present runs SHOT each frame and a mask with "%c" then yields a new name each time.
    GConfig->SetInt("Screenshots", "ShotCount", Counter + 1, "User");
    Mark.Pop();
    return 1;
}

/*-----------------------------------------------------------------------------
    Command files, frame dumps, movies.
-----------------------------------------------------------------------------*/

UBOOL UViewport::ExecFile(const TCHAR* Str, FOutputDevice& Ar)
{
    // Static, because the nesting runs through Exec and back into this method; a local count would
    // start again at zero in each call. It is shared by all viewports.
    static INT Depth = 0;
    TCHAR Filename[512];
    if (!ParseToken(Str, Filename, ARRAY_COUNT(Filename), 0))
        return 1;
    // The outermost file runs at depth 0, so eight files can be open inside one another and a
    // ninth is refused with a warning.
    if (Depth >= VIEWPORT_MaxExecDepth)
    {
        Ar.Logf(NAME_ExecWarning, "Command files nest too deeply: %s", Filename);
        return 1;
    }
    ULevel* const Level = Actor ? Actor->XLevel : nullptr;
    UTextBuffer* const Buffer = (UTextBuffer*)UFactory::StaticImportObject(
        Level, UTextBuffer::StaticClass(), GetTransientPackage(), NAME_None, 0, Filename, nullptr, nullptr, nullptr, GWarn);
    if (!Buffer)
    {
        Ar.Logf(NAME_ExecWarning, "%s", *LocalizeErrorFill("FileNotFound", "Core", { Filename }));
        return 1;
    }
    // A command in the file may start garbage collection. Rooting the buffer keeps its text alive
    // while Ptr points into it.
    Buffer->AddToRoot();
    Depth++;
    const TCHAR* Ptr = *Buffer->Text;
    TCHAR Line[256];
    // Each line takes the full route through Exec, so a file can hold any viewport command, EXEC
    // included. Results are ignored: a line that fails does not stop the ones after it.
    while (ParseLine(&Ptr, Line, ARRAY_COUNT(Line)))
        Exec(Line, Ar);
    Depth--;
    Buffer->RemoveFromRoot();
    delete Buffer;
    return 1;
}

UBOOL UViewport::ExecDumpFrames(const TCHAR* Str)
{
    if (ParseCommand(&Str, "START"))
    {
        bDumpingFrames = 1;
        // With a fixed step each dumped frame is the same length of game time, however long
        // writing the picture takes.
        GUseFixedTimeStep = 1;
        GFixedTimeStep = 0.0333333f;     // 30 frames a second
    }
    else if (ParseCommand(&Str, "STOP") && GUseFixedTimeStep)
    {
        GUseFixedTimeStep = 0;
        GFixedTimeStep = 0.0f;
        bDumpingFrames = 0;
    }
    return 1;
}

UBOOL UViewport::ExecRecordMovie(const TCHAR* Str, FOutputDevice& Ar)
{
    if (ParseCommand(&Str, "START"))
    {
        FString Filename;
        // The file name is the one required setting; the others keep the defaults below when they
        // are not given.
        if (!Parse(Str, "FILENAME=", Filename))
        {
            Ar.Log(RecordMovieStartUsage);
            return 0;
        }
        FLOAT Quality = 0.5f, Fps = 30.0f;
        INT Width = 320, Height = 240;
        Parse(Str, "QUALITY=", Quality);
        Parse(Str, "WIDTH=", Width);
        Parse(Str, "HEIGHT=", Height);
        Parse(Str, "FPS=", Fps);
        // Written as a negated test so that a value that isn't a number is caught along with zero
        // and negative rates.
        if (!(Fps > 0.0f))
            Fps = 30.0f;                // the time step divides by it
        GUseFixedTimeStep = 1;
        // FPS=25 gives a step of 0.04 seconds, so each Lock moves the clock on by exactly one
        // movie frame.
        GFixedTimeStep = 1.0f / Fps;
        MovieEncodeStart(Filename, Quality, Width, Height);
        return 1;
    }
    if (ParseCommand(&Str, "STOP"))
    {
        // The encoder is stopped below even if the fixed step is already off, since DUMPFRAMES
        // STOP switches the same global setting.
        if (GUseFixedTimeStep)
        {
            GUseFixedTimeStep = 0;
            GFixedTimeStep = 0.0f;
        }
        MovieEncodeStop();
        return 1;
    }
    Ar.Log(RecordMovieStartUsage);
    Ar.Log("Usage is: RECORDMOVIE STOP");
    return 0;
}
