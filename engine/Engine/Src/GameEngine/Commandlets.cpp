/*=============================================================================
    Commandlets.cpp: the dedicated-server loop and the archive unpacker.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "FileManagerArc.h"
#include "Commandlets.h"
#include "UnEngine.h"

// Runs two command-line programs: one creates the engine class named in the ini and ticks it until
// an exit is requested, the other lists or extracts the items of an archive. The unpacker works
// through the FPackedArchive interface, which OpenArchive fills with a wrapper around the Core's
// archive file manager. The archive must be initialised before its items are counted. Each item to
// be extracted goes through a path check, then a reader and a writer are opened and the bytes
// copied between them.
IMPLEMENT_CLASS(UServerCommandlet)
IMPLEMENT_CLASS(UQModUnpackCommandlet)

namespace
{

// The Core's archive file manager as the unpacker reads it. It owns the
// archive's name, which the manager only points at.
class FCorePackedArchive : public FPackedArchive
{
public:
    GMALLOC_CLASS_OPERATORS

    FCorePackedArchive(FFileManager* FM, const char* InWad) : Wad(InWad), Arc(FM, *Wad) { Arc.Verify = 1; }

    void Init(INT Startup) override { Arc.Init(Startup); }
    INT NumItems() const override { return Arc.Header.Items.Num(); }
    FString ItemName(INT Index) const override { return Arc.Header.Items(Index).Filename; }
    // A size too large for INT can turn negative in this cast; ExtractItem refuses such items.
    INT ItemSize(INT Index) const override { return (INT)Arc.Header.Items(Index).Size; }
    // Only the archive's own items: never a loose file of the same name beneath it.
    FArchive* CreateFileReader(const char* Filename, DWORD ReadFlags, FOutputDevice* Error) override
    {
        // Null before the archive is open or when the item isn't listed; ExtractItem reports that
        // as a failed reader.
        return Arc.Ar && Arc.FindItem(Filename) ? Arc.CreateFileReader(Filename, ReadFlags, Error) : nullptr;
    }
    // The leading :: selects the global function; without it the name would resolve to this
    // member.
    FString FromArcFilename(const FString& Name) const override { return ::FromArcFilename(*Name); }

private:
    // Must stay declared before Arc: members are built in this order and Arc receives a pointer
    // into this string. Destruction runs in reverse, so the string also outlives Arc.
    FString         Wad;
    FFileManagerArc Arc;
};

} // namespace

FPackedArchive* UQModUnpackCommandlet::OpenArchive(FFileManager* FM, const char* Wad)
{
    // The caller owns the result; Main deletes it after the last item.
    return new FCorePackedArchive(FM, Wad);
}

/*-----------------------------------------------------------------------------
    The server loop.
-----------------------------------------------------------------------------*/

void UServerCommandlet::StaticConstructor()
{
    LogToStdout = 1;
    IsServer = 1;
    IsClient = 0;
    IsEditor = 0;
    LazyLoad = 1;
}

INT UServerCommandlet::Main(const char* Parms)
{
    char Language[256];
    if (GConfig && GConfig->GetString("Engine.Engine", "Language", Language, ARRAY_COUNT(Language)))
        UObject::SetLanguage(Language);
    appResetTimer();
    // The "ini:" form reads the class name from the GameEngine key of the Engine.Engine section,
    // so the config decides which engine the server runs.
    UClass* const EngineClass = StaticLoadClass(UEngine::StaticClass(), nullptr, "ini:Engine.Engine.GameEngine", nullptr,
                                                LoadFlags_Fatal, nullptr);
    UEngine* const Engine = EngineClass ? ConstructObject<UEngine>(EngineClass, UObject::GetTransientPackage()) : nullptr;
    if (!Engine)
        return 0;
    Engine->Init();

    GIsRunning = 1;
    DOUBLE OldTime = appSeconds();
    DOUBLE SecondStartTime = OldTime;
    INT TickCount = 0;
    while (GIsRunning && !GIsRequestingExit)
    {
        DOUBLE NewTime = appSeconds();
        GCurrentTime = NewTime;
        GDeltaTime = FLOAT(NewTime - OldTime);
        // A clock set back between frames would give a negative step: from 10.0 to 9.0 the delta
        // is -1.0, and the engine gets 0.05 instead.
        if (GDeltaTime < 0.0f)
            GDeltaTime = 0.05f;
        Engine->Tick(GDeltaTime);
        if (appSeconds() < NewTime)
        {
            // The clock went backwards: measure the tick rate afresh.
            NewTime = appSeconds();
            GCurrentTime = NewTime;
            SecondStartTime = NewTime;
        }
        TickCount++;
        // The rate is averaged over a window just longer than a second: 31 ticks in 1.03 seconds
        // give about 30.1.
        if (NewTime > SecondStartTime + 1.0)
        {
            Engine->CurrentTickRate = FLOAT(TickCount / (NewTime - SecondStartTime));
            SecondStartTime = NewTime;
            TickCount = 0;
        }
        const FLOAT MaxTickRate = Engine->GetMaxTickRate();
        if (MaxTickRate > 0.0f)
        {
            // Sleeps for what is left of the frame: at 20 ticks a second a frame has 0.05 seconds,
            // so a tick that took 0.02 leaves 0.03. An overrun sleeps for 0, and a maximum rate of
            // 0 or less skips the sleep.
            const FLOAT Left = 1.0f / MaxTickRate - FLOAT(appSeconds() - NewTime);
            appSleep(Left > 0.0f ? Left : 0.0f);
        }
        // This is the time at the start of the frame, not after the sleep, so the next delta
        // covers both the tick and the sleep.
        OldTime = NewTime;
    }
    GIsRunning = 0;
    return 0;
}

/*-----------------------------------------------------------------------------
    The unpacker.
-----------------------------------------------------------------------------*/

void UQModUnpackCommandlet::StaticConstructor()
{
    LogToStdout = 1;
    IsServer = 1;
    IsClient = 1;
    IsEditor = 1;
    LazyLoad = 1;
    ShowErrorCount = 1;
}

// Accepts relative paths only: not empty, no leading slash, no colon and no part that is exactly
// "." or "..". "System/../x" fails at its second part, while "a..b/c" passes. Only "/" separates
// parts here, so callers must convert backslashes first.
UBOOL IsSafeUnpackPath(const FString& Name)
{
    const TCHAR* Path = *Name;
    if (!Path[0] || Path[0] == '/' || strchr(Path, ':'))
        return 0;
    for (const TCHAR* Part = Path; *Part;)
    {
        const TCHAR* End = strchr(Part, '/');
        const INT Length = End ? INT(End - Part) : INT(strlen(Part));
        if ((Length == 1 && Part[0] == '.') || (Length == 2 && Part[0] == '.' && Part[1] == '.'))
            return 0;
        // An empty part, as in "a//b", has length 0, and the slash after it is still skipped, so
        // the loop advances on each pass.
        Part += Length;
        if (*Part == '/')
            Part++;
    }
    return 1;
}

namespace
{

const TCHAR* const UnpackRule = "==================================================";

FString ForwardSlashes(FString Name)
{
    for (INT c = 0; c < Name.Len(); c++)
        if (Name[c] == '\\')
            Name[c] = '/';
    return Name;
}

// Copies Size bytes through one 1024-byte buffer; false when a side fails.
UBOOL CopyPacked(FArchive& Reader, FArchive& Writer, INT Size)
{
    BYTE Buffer[1024];
    for (INT Done = 0; Done < Size;)
    {
        // The last piece is cut to what remains: 2500 bytes go as 1024, 1024 and 452.
        const INT Piece = Min(Size - Done, INT(sizeof(Buffer)));
        Reader.Serialize(Buffer, Piece);
        // Tested before the write, so a buffer from a failed read is never passed to the writer.
        if (Reader.IsError())
            return 0;
        Writer.Serialize(Buffer, Piece);
        if (Writer.IsError())
            return 0;
        Done += Piece;
    }
    return 1;
}

// Extracts one item to its game path Name; true when the file was written.
// Stored is the item's name in the archive, relative to the game's root.
UBOOL ExtractItem(FPackedArchive& Archive, const FString& Stored, const FString& Name, INT Size)
{
    GWarn->Logf(" + [%s] (%d bytes) ...", *Name, Size);
    // Without the size test a negative size would make CopyPacked copy nothing and report success.
    if (!IsSafeUnpackPath(Stored) || Size < 0)
    {
        // An archive must not reach outside the game root it is unpacked under.
        GWarn->Logf(NAME_Warning, "Refused to unpack [%s].", *Name);
        return 0;
    }
    FArchive* const Reader = Archive.CreateFileReader(*Name, 0, GError);
    if (!Reader)
    {
        GWarn->Log(NAME_Warning, "Failed to create archive reader.");
        return 0;
    }
    // An existing file makes this fail instead of being overwritten. The reader is already open by
    // then, so the failure path has to delete it.
    FArchive* const Writer = GFileManager->CreateFileWriter(*Name, FILEWRITE_NoReplaceExisting, GError);
    if (!Writer)
    {
        GWarn->Log(NAME_Warning, "Failed to create archive writer.");
        GWarn->Log("   (perhaps file already exists?)");
        delete Reader;
        return 0;
    }
    const UBOOL Copied = CopyPacked(*Reader, *Writer, Size);
    // Both ends are closed before a failed copy is deleted, since an open file may not be
    // removable.
    delete Reader;
    delete Writer;
    if (!Copied)
    {
        GWarn->Logf(NAME_Warning, "Failed to copy [%s].", *Name);
        // Removes the partial file, which would otherwise make a second run fail because existing
        // files are not replaced.
        GFileManager->Delete(*Name, 0, 0);
    }
    return Copied;
}

} // namespace

INT UQModUnpackCommandlet::Main(const char* Parms)
{
    FString Mode;
    ParseToken(Parms, Mode, 0);
    // appStricmp returns 0 on a match, so "-L" also lists; a missing mode matches neither option
    // and ends as unknown.
    const UBOOL bList = !appStricmp(*Mode, "-l");
    if (!bList && appStricmp(*Mode, "-x"))
    {
        GWarn->Logf("Unknown Command [%s]", *Mode);
        GIsRequestingExit = 1;
        return 0;
    }
    FString Wad;
    if (!ParseToken(Parms, Wad, 0))
    {
        GError->Log("Source file not specified");
        return 0;
    }
    if (!bList)
    {
        GWarn->Log(UnpackRule);
        GWarn->Logf(" Unpacking [%s] ...", *Wad);
        GWarn->Log(UnpackRule);
    }
    FPackedArchive* const Archive = OpenArchive(GFileManager, *Wad);
    INT Count = 0;
    if (Archive)
    {
        // Loads the item table that NumItems, ItemName and ItemSize read.
        Archive->Init(0);
        for (INT i = 0; i < Archive->NumItems(); i++)
        {
            const FString Stored = ForwardSlashes(Archive->ItemName(i));
            const FString Name = ForwardSlashes(Archive->FromArcFilename(Archive->ItemName(i)));
            // Skipped in both modes, and only at the top level: the whole path is compared, so a
            // manifest inside a folder is treated like any other item.
            if (!appStricmp(*Name, "manifest.ini") || !appStricmp(*Name, "manifest.int"))
                continue;
            if (bList)
                GWarn->Logf("%s", *Name);
            else if (ExtractItem(*Archive, Stored, Name, Archive->ItemSize(i)))
                Count++;
        }
        delete Archive;
    }
    if (!bList)
    {
        GWarn->Log("");
        GWarn->Logf("    Unpacked %d files.", Count);
        GWarn->Log("");
    }
    GIsRequestingExit = 1;
    return 0;
}
