/*=============================================================================
    GameSave.cpp: save games and checkpoints.

    A save game writes the running level's package to a slot file and keeps
    copies of the hub levels next to it. A checkpoint writes the same package
    into one file of the flash memory and loads it back in place. Both files
    replace the old ones only once they are written whole (the package writer
    goes through a temporary file and a rename).

    Slot names and hub names share one pattern ("Save%i" and "Save%i%i"), so
    only the single-digit slots 0 to 9 are accepted: a two-digit slot would
    overwrite, and then delete, the hub copies of another slot.
=============================================================================*/
#include "DemoRecDriver.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "EngineHooks.h"
#include "PhysicsKit.h"
#include "MoverClasses.h"
#include "Level.h"
#include "EngineSeams.h"
#include "UnGame.h"
#include "SaveGameDevice.h"

namespace
{

const TCHAR* const DefaultCheckpointFile = "/tmp/Chckpt.sav";
const INT CheckpointFileInts = 1280000;
const DWORD CheckpointKeepFlags = 0x04000000;
// A property that goes with its actor to the next level.
const DWORD TravelPropertyFlag = 0x00010000;

// Flash-memory failure codes and the UI's dialog boxes for them.
enum
{
    FLASH_Corrupted = -4,
    FLASH_NoFreeBlocks = -9,
    FLASH_NoFreeEntries = -11,
    FLASH_BlocksAsked = 40,
};

// The checkpoint file has been created at full size since start-up.
INT CheckpointFileCreated = 0;

FString SaveDir()
{
    return GSys ? FString(*GSys->SavePath) : FString();
}

// NaN counts as 0; the value is clamped before any conversion.
FLOAT ClampOrZero(FLOAT Value, FLOAT Lo, FLOAT Hi)
{
    if (!(Value == Value))
        return 0.0f;
    return Clamp(Value, Lo, Hi);
}

template<class F> void ForEachActor(ULevel* Level, F Body)
{
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (Level->Actors(i))
            Body(Level->Actors(i));
}

// The level's first player controller played from a viewport.
APlayerController* LocalPlayer(ULevel* Level)
{
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        APlayerController* const Controller = Cast<APlayerController>(Level->Actors(i));
        if (Controller && !Controller->bDeleteMe && Controller->LocalPlayerController())
            return Controller;
    }
    return nullptr;
}

// The script event AdaptDifficultyLevel: the difficulty follows the deaths since the last checkpoint.
void AdaptDifficulty(APlayerController* Controller, INT Deaths)
{
    struct { INT Deaths; } Parms = { Deaths };
    Controller->SendEvent(ENGINE_AdaptDifficultyLevel, &Parms, 0);
}

// Both fire modes of the weapon of the controller's pawn stop.
void StopPawnFire(APlayerController* Controller)
{
    AActor* const Weapon = Controller->Pawn ? Controller->Pawn->Weapon : nullptr;
    if (!Weapon)
        return;
    for (BYTE Mode = 0; Mode < 2; Mode++)
    {
        struct { BYTE Mode; } Parms = { Mode };
        Weapon->SendEvent(ENGINE_ClientStopFire, &Parms, 0);
    }
}

// After a save, successful or not, every mover's saved position is (-1, -1, -1).
void ResetMoverSavedPositions(ULevel* Level)
{
    if (!Level)
        return;
    ForEachActor(Level, [](AActor* Actor) {
        if (AMover* const Mover = Cast<AMover>(Actor))
            Mover->SavedPos = FVector(-1.f, -1.f, -1.f);
    });
}

// What a checkpoint load carries across the reload of the level's package:
// the local player's player and input, the level's model, and the level's
// network and demo drivers. The reload replaces the level object in place,
// and the level's destruction takes its drivers with it: a server would stop
// serving (and lose its tick rate) and a demo being recorded would stop.
struct FCheckpointKeep
{
    APlayerController* Controller = nullptr;
    UPlayer* Player = nullptr;
    UObject* PlayerInput = nullptr;
    UModel* Model = nullptr;
    UNetDriver* NetDriver = nullptr;
    UDemoRecDriver* DemoRecDriver = nullptr;
    // The level's actors before the reload: the drivers' channels of those
    // the checkpoint does not bring back close.
    TArray<AActor*> Actors;
};

// The drivers leave the level for the time of the reload.
void TakeDrivers(ULevel* Level, FCheckpointKeep& Keep)
{
    Keep.NetDriver = Level->NetDriver;
    Keep.DemoRecDriver = Level->DemoRecDriver;
    Level->NetDriver = nullptr;
    Level->DemoRecDriver = nullptr;
    Keep.Actors.Empty(Level->Actors.Num());
    ForEachActor(Level, [&](AActor* Actor) { Keep.Actors.AddItem(Actor); });
}

// The drivers back on the level. An actor the level no longer lists is one
// the reload did not bring back: the drivers treat it as destroyed, as the
// level's own destruction of an actor tells them, so that no channel holds
// it once the collector frees it.
void GiveBackDrivers(ULevel* Level, const FCheckpointKeep& Keep)
{
    Level->NetDriver = Keep.NetDriver;
    Level->DemoRecDriver = Keep.DemoRecDriver;
    UNetDriver* const Demo = AsNetDriver(Keep.DemoRecDriver);
    for (AActor* const Actor : Keep.Actors)
    {
        if (Level->Actors.FindItemIndex(Actor) != INDEX_NONE)
            continue;
        if (Keep.NetDriver)
            Keep.NetDriver->NotifyActorDestroyed(Actor);
        if (Demo && !Demo->ServerConnection)
            Demo->NotifyActorDestroyed(Actor);
    }
}

// The hub copy of a slot replaced only by a whole copy.
void CopyHubFile(const FString& Dest, const FString& Src)
{
    const FString Temp = Dest + ".tmp";
    if (GFileManager->Copy(*Temp, *Src, 1, 1, 0, 0, nullptr) != 1)
    {
        GFileManager->Delete(*Temp, 0, 1);
        return;
    }
    GFileManager->Move(*Dest, *Temp, 1, 1, 0);
}

// Not a flash failure: a checkpoint file that no longer holds what this run
// wrote. It is reported as the corrupted checkpoint file.
const INT CheckpointDamaged = 1;

// The checkpoint this run wrote last: its file, size, CRC and the identity
// its package was given when written. A checkpoint is read back only by the
// run that wrote it, so a file that reads otherwise has been damaged or
// replaced; it is refused whole before the running level is touched, since
// the reload replaces the level's objects in place as it reads them. A check
// value can be forged; the package's identity is the package's own: another
// run's checkpoint (another build's among them) is another package.
struct FCheckpointSeal
{
    FString Filename;
    INT Size = -1;
    DWORD Crc = 0;
    FGuid Package;
};
FCheckpointSeal CheckpointSeal;

// The seal of a flash file as it reads now (size -1 when it reads short);
// failures of the flash are thrown as file errors.
FCheckpointSeal ReadSeal(const TCHAR* Filename)
{
    FArchive* const Reader = GPersistFileManager->CreateFileReader(Filename, 0, GThrow);
    if (!Reader)
        throw CheckpointReadOpenFailed;
    FCheckpointSeal Seal;
    Seal.Filename = Filename;
    try
    {
        FPackageFileSummary Summary;
        *Reader << Summary;
        Seal.Package = Summary.Guid;
        Reader->Seek(0);
        const INT Size = Reader->TotalSize();
        BYTE Chunk[4096];
        for (INT Done = 0; Done < Size; Done += ARRAY_COUNT(Chunk))
        {
            const INT Count = Min<INT>(ARRAY_COUNT(Chunk), Size - Done);
            Reader->Serialize(Chunk, Count);
            Seal.Crc = appMemCrc(Chunk, Count, Seal.Crc);
        }
        Seal.Size = Reader->IsError() ? -1 : Size;
    }
    catch (...)
    {
        delete Reader;
        throw;
    }
    delete Reader;
    return Seal;
}

// Whether Filename still holds the checkpoint this run wrote; else Code says why.
UBOOL CheckpointIsIntact(const TCHAR* Filename, INT& Code)
{
    Code = CheckpointDamaged;
    if (CheckpointSeal.Size < 0 || appStricmp(*CheckpointSeal.Filename, Filename) != 0)
        return 0;
    try
    {
        const FCheckpointSeal Now = ReadSeal(Filename);
        return Now.Size == CheckpointSeal.Size && Now.Crc == CheckpointSeal.Crc && Now.Package == CheckpointSeal.Package;
    }
    catch (const FFileError& Error)
    {
        Code = Error.Code;
        return 0;
    }
}

// The kit's whole scene released: every actor's link to its kit actor and
// bone bodies would point into freed memory. They go at once, for every
// actor the level lists, whether the reload then rewrites it or not: an
// actor the checkpoint does not rewrite would otherwise reach its freed
// kit actor when the kit actors are made again, or when it is destroyed.
void ReleaseKitScene(ULevel* Level)
{
    KReleaseLevelScene(Level);
    GLastRagDollActor = nullptr;
}

// The running level as a reload found it, written to main memory before the
// reload takes the level apart: a reload that fails part way (the flash
// failing under it) has already rebuilt some of the level's objects from the
// checkpoint and left others at their defaults, so the level is read back
// in place from this copy. The copy is a package like the checkpoint, held
// under names of its own by a file manager that stands in for the flash
// while it is written and read; every other name goes on to the flash.
class FHeldLevel : public FFileManager
{
public:
    static constexpr const TCHAR* Name = "/held/Level.sav";

    // The level written as a checkpoint writes it; 0 when it could not be.
    UBOOL Write(ULevel* Level)
    {
        const FSwap Swap(this);
        CaptureCheckpointAnims(Level);
        UBOOL bWritten = 0;
        try
        {
            bWritten = UObject::SavePackage(Level->GetOuter(), (UObject*)Level, 0, Name, GLog, nullptr);
        }
        catch (const FFileError&)
        {
            bWritten = 0;
        }
        DropCheckpointAnims(Level);
        return bWritten && Find(Name);
    }

    // The copy read back in place into Package; null when it does not read.
    UObject* Read(UObject* Package)
    {
        const FSwap Swap(this);
        UObject::ResetLoaders(Package, 0, 0);
        try
        {
            return UObject::LoadPackage(Package, Name, 0);
        }
        catch (const FFileError&)
        {
            return nullptr;
        }
    }

    FArchive* CreateFileReader(const char* Filename, DWORD ReadFlags, FOutputDevice* Error) override
    {
        if (!IsHeld(Filename))
            return Inner->CreateFileReader(Filename, ReadFlags, Error);
        FHeldFile* const File = Find(Filename);
        if (!File)
            return nullptr;
        FBufferReader* const Reader = new FBufferReader(File->Bytes);
        Reader->ArIsPersistent = 1;
        return Reader;
    }
    FArchive* CreateFileWriter(const char* Filename, DWORD WriteFlags, FOutputDevice* Error) override
    {
        if (!IsHeld(Filename))
            return Inner->CreateFileWriter(Filename, WriteFlags, Error);
        FHeldFile* File = Find(Filename);
        for (FHeldFile& Free : Files)
            if (!File && !Free.Name.Len())
                File = &Free;
        if (!File)
            return nullptr;
        File->Name = Filename;
        File->Bytes.Empty();
        return new FWriter(File->Bytes);
    }
    INT FileSize(const char* Filename) override
    {
        if (!IsHeld(Filename))
            return Inner->FileSize(Filename);
        FHeldFile* const File = Find(Filename);
        return File ? File->Bytes.Num() : -1;
    }
    INT Delete(const char* Filename, INT RequireExists, INT EvenReadOnly) override
    {
        if (!IsHeld(Filename))
            return Inner->Delete(Filename, RequireExists, EvenReadOnly);
        FHeldFile* const File = Find(Filename);
        if (File)
            *File = FHeldFile();
        return File || !RequireExists;
    }
    INT Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes) override
    {
        if (!IsHeld(Dest) && !IsHeld(Src))
            return Inner->Move(Dest, Src, Replace, EvenIfReadOnly, Attributes);
        FHeldFile* const From = IsHeld(Dest) && IsHeld(Src) ? Find(Src) : nullptr;
        if (!From)
            return 0;
        if (FHeldFile* const To = Find(Dest); To && To != From)
            *To = FHeldFile();
        From->Name = Dest;
        return 1;
    }
    DWORD Copy(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes, DWORD Compress,
               FCopyProgress* Progress) override
    {
        return Inner->Copy(Dest, Src, Replace, EvenIfReadOnly, Attributes, Compress, Progress);
    }
    QWORD GetGlobalTime(const char* Filename) override { return Inner->GetGlobalTime(Filename); }
    INT SetGlobalTime(const char* Filename) override { return Inner->SetGlobalTime(Filename); }
    INT MakeDirectory(const char* Path, INT Tree) override { return IsHeld(Path) ? 1 : Inner->MakeDirectory(Path, Tree); }
    INT DeleteDirectory(const char* Path, INT RequireExists, INT Tree) override
    {
        return Inner->DeleteDirectory(Path, RequireExists, Tree);
    }
    TArray<FString> FindFiles(const char* Filename, INT Files, INT Directories) override
    {
        return Inner->FindFiles(Filename, Files, Directories);
    }
    INT SetDefaultDirectory(const char* Path) override { return Inner->SetDefaultDirectory(Path); }
    FString GetDefaultDirectory() override { return Inner->GetDefaultDirectory(); }

private:
    struct FHeldFile
    {
        FString Name;
        TArray<BYTE> Bytes;
    };
    // The package writer's temporary file and the copy it is renamed to.
    FHeldFile Files[2];
    FFileManager* Inner = nullptr;

    // The package writer seeks back to fill in its summary.
    class FWriter : public FArchive
    {
    public:
        explicit FWriter(TArray<BYTE>& InBytes) : Bytes(InBytes) { ArIsSaving = ArIsPersistent = 1; }
        void Serialize(void* V, INT Length) override
        {
            if (Length <= 0)
                return;
            if (Length > Bytes.Num() - Pos)
                Bytes.AddZeroed(Length - (Bytes.Num() - Pos));
            appMemcpy(Bytes.GetData() + Pos, V, Length);
            Pos += Length;
        }
        void Seek(INT InPos) override { Pos = Clamp(InPos, 0, Bytes.Num()); }
        INT Tell() override { return Pos; }
        INT TotalSize() override { return Bytes.Num(); }

    private:
        TArray<BYTE>& Bytes;
        INT Pos = 0;
    };

    // This manager stands in for the flash for its scope.
    struct FSwap
    {
        explicit FSwap(FHeldLevel* Held) : Saved(GPersistFileManager)
        {
            Held->Inner = Saved;
            GPersistFileManager = Held;
        }
        ~FSwap() { GPersistFileManager = Saved; }
        FFileManager* const Saved;
    };

    static UBOOL IsHeld(const char* Filename) { return Filename && appStrnicmp(Filename, "/held/", 6) == 0; }
    FHeldFile* Find(const char* Filename)
    {
        for (FHeldFile& File : Files)
            if (File.Name.Len() && appStricmp(*File.Name, Filename) == 0)
                return &File;
        return nullptr;
    }
};

// A reload that failed once the level was taken apart: the level plays on,
// its collision back and its kit actors made again in a fresh scene.
void GiveBackLevel(ULevel* Level, UEngine* Engine)
{
    Level->SetActorCollision(1, 0);
    Level->PlayStep(LPS_InitPhysics, Engine);
    ForEachActor(Level, [](AActor* Actor) { Actor->PlayStep(APS_InitPhysics); });
}

} // namespace

FSimAnimBytes PackSimAnim(const FActiveAnim& Anim)
{
    FSimAnimBytes Bytes;
    Bytes.AnimSequence = Anim.Sequence;
    if (Anim.Sequence == NAME_None)
        return Bytes;
    Bytes.bSequenceOnly = 0;
    Bytes.bAnimLoop = Anim.bLoop ? 1 : 0;
    Bytes.AnimRate = Anim.bTweening ? 124 : (BYTE)(INT)(31.0f * (4.0f + ClampOrZero(Anim.Rate, -4.0f, 4.0f)));
    Bytes.AnimFrame = (BYTE)(INT)(127.0f * (1.0f + ClampOrZero(Anim.Frame, -1.0f, 1.0f)));
    Bytes.TweenRate = Anim.bTweening ? (BYTE)(INT)(4.0f * ClampOrZero(Anim.Rate, 0.0f, 63.0f)) : 0;
    return Bytes;
}

/*-----------------------------------------------------------------------------
    Save games.
-----------------------------------------------------------------------------*/

void UGameEngine::SaveGame(INT Position)
{
    if (Position < 0 || Position > 9)
    {
        GLog->Logf("SaveGame: slot %i is not one of 0 to 9", Position);
        return;
    }
    if (!GLevel)
        return;
    ALevelInfo* const Info = GLevel->GetLevelInfo();
    if (Info)
        Info->bIsSaveGame = 1;
    ForEachActor(GLevel, [](AActor* Actor) {
        FActiveAnim Anim;
        if (ActiveAnim(Actor, Anim))
            SetSimAnim(Actor, PackSimAnim(Anim));
        Actor->PlayEvent(ENGINE_PreSaveGame, 0);
    });
    const FString Dir = SaveDir();
    GFileManager->MakeDirectory(*Dir, 1);
    const FString Filename = FString::Printf("%s/Save%i.qsa", *Dir, Position);
    if (Info)
        Info->LevelAction = 2;
    GWarn->BeginSlowTask(LocalizeProgress("Saving", "Engine"), 1);
    GLevel->CleanupDestroyed(1);
    if (SavePackage(GLevel->GetOuter(), (UObject*)GLevel, 0, *Filename, GLog, nullptr))
    {
        const INT HubStackLevel = Info ? Info->HubStackLevel : 0;
        // Hub levels are saved one after another: none lies past the first
        // missing one, whatever depth the level claims.
        for (INT i = 0; i < HubStackLevel && GFileManager->FileSize(*FString::Printf("%s/Game%i.qsa", *Dir, i)) > 0; i++)
            CopyHubFile(FString::Printf("%s/Save%i%i.qsa", *Dir, Position, i), FString::Printf("%s/Game%i.qsa", *Dir, i));
        for (INT i = Max(HubStackLevel, 0);; i++)
        {
            const FString Stale = FString::Printf("%s/Save%i%i.qsa", *Dir, Position, i);
            if (GFileManager->FileSize(*Stale) <= 0)
                break;
            GFileManager->Delete(*Stale, 0, 1);
        }
    }
    ResetMoverSavedPositions(GLevel);
    GWarn->EndSlowTask();
    if (Info)
        Info->LevelAction = 0;
    GCache.Flush();
}

/*-----------------------------------------------------------------------------
    Checkpoints.
-----------------------------------------------------------------------------*/

void UGameEngine::ReportFlashError(INT Code, UBOOL bFreeSpaceCodes)
{
    bAllowCheckpoint = 0;
    if (!UserInterface)
        return;
    if (Code == FLASH_Corrupted)
        UserInterface->StartDialogBox(1, 0);
    else if (bFreeSpaceCodes && Code == FLASH_NoFreeBlocks)
        UserInterface->StartDialogBox(3, FLASH_BlocksAsked);
    else if (bFreeSpaceCodes && Code == FLASH_NoFreeEntries)
        UserInterface->StartDialogBox(4, 0);
    else
        UserInterface->StartDialogBox(2, 0);
}

UBOOL UGameEngine::PreSaveCheckpoint(const TCHAR* Filename)
{
    if (CheckpointFileCreated)
        return 1;
    FArchive* Writer = nullptr;
    try
    {
        Writer = GPersistFileManager->CreateFileWriter(Filename, 0, GThrow);
    }
    catch (const FFileError& Error)
    {
        ReportFlashError(Error.Code, 1);
        return 0;
    }
    if (!Writer)
    {
        ReportFlashError(CheckpointWriteOpenFailed.Code, 1);
        return 0;
    }
    UBOOL bOk = 0;
    try
    {
        Writer->Seek(0);
        INT Zero = 0;
        for (INT i = 0; i < CheckpointFileInts; i++)
            *Writer << Zero;
        Writer->Close();
        bOk = !Writer->IsError();
    }
    catch (const FFileError& Error)
    {
        delete Writer;
        ReportFlashError(Error.Code, 1);
        return 0;
    }
    delete Writer;
    // A writer that fails without throwing has not made the file: the checkpoint would
    // go into a file of the wrong size, so the failure is reported and the next call tries again.
    if (!bOk)
    {
        ReportFlashError(CheckpointWriteOpenFailed.Code, 1);
        return 0;
    }
    CheckpointFileCreated = 1;
    return 1;
}

UBOOL UGameEngine::SaveCheckpoint(const TCHAR* Filename)
{
    GIsCheckpointing = 1;
    if (LastURL.Map.Caps().InStr("MENUOUT") != INDEX_NONE)
    {
        GIsCheckpointing = 0;
        bCheckpointAvailable = 0;
        return 1;
    }
    if (!GLevel || !PreSaveCheckpoint(Filename))
    {
        GIsCheckpointing = 0;
        bCheckpointAvailable = 0;
        return 0;
    }
    NbDeathSinceLastCheckpoint = 0;
    if (APlayerController* const Local = LocalPlayer(GLevel))
    {
        AdaptDifficulty(Local, 0);
        StopPawnFire(Local);
    }
    if (Audio)
        Audio->CacheSoundParametersAtCheckpoint(GLevel->GetLevelInfo());
    GLevel->CleanupDestroyed(1);
    CaptureCheckpointAnims(GLevel);
    UBOOL Result = 0;
    CheckpointSeal = FCheckpointSeal();
    try
    {
        // What the flash gives back is what a reload will be held to; a file
        // that cannot be read back whole is no checkpoint.
        if (SavePackage(GLevel->GetOuter(), (UObject*)GLevel, 0, Filename, GLog, nullptr))
            CheckpointSeal = ReadSeal(Filename);
        Result = CheckpointSeal.Size >= 0;
    }
    catch (const FFileError& Error)
    {
        ReportFlashError(Error.Code, 0);
        CheckpointSeal = FCheckpointSeal();
        Result = 0;
    }
    DropCheckpointAnims(GLevel);
    GIsCheckpointing = 0;
    bCheckpointAvailable = Result ? 1 : 0;
    GLog->Logf(Result ? "Checkpoint saved to %s" : "Checkpoint not saved to %s", Filename);
    return Result;
}

// The options of the URL for the UI, passwords left out.
static FString OptionsForUI(const FURL& URL)
{
    FString Result;
    for (INT i = 0; i < URL.Op.Num(); i++)
    {
        if (FURL::IsPasswordOption(*URL.Op(i)))
            continue;
        Result += "?";
        Result += URL.Op(i);
    }
    return Result;
}

UBOOL UGameEngine::LoadCheckpoint(const TCHAR* Filename)
{
    if (!bCheckpointAvailable || !GLevel)
        return 0;
    if (!Filename)
        Filename = DefaultCheckpointFile;
    if (GameEngineIsInitialized && GEngineHooks.InitLogoProcess)
        GEngineHooks.InitLogoProcess(2, "", this);
    auto StopLogo = [] {
        if (GameEngineIsInitialized && GEngineHooks.StopLogoProcess)
            GEngineHooks.StopLogoProcess();
    };
    INT Refused = 0;
    if (!CheckpointIsIntact(Filename, Refused))
    {
        // Nothing is torn down yet: the running level plays on as it was.
        ReportFlashError(Refused, 0);
        StopLogo();
        GLog->Logf("Checkpoint not loaded from %s: the file does not read back as written", Filename);
        return 0;
    }
    GIsCheckpointing = 1;
    if (Audio)
        Audio->StopSounds("All");
    UObject* const Package = GLevel->GetOuter();
    GLevel->CleanupDestroyed(1);
    FHeldLevel Held;
    const UBOOL bHeld = Held.Write(GLevel);
    ResetLoaders(Package, 0, 0);
    FCheckpointKeep Keep;
    Keep.Controller = LocalPlayer(GLevel);
    GLevel->SetActorCollision(0, 0);
    if (Keep.Controller)
    {
        Keep.Player = Keep.Controller->Player;
        Keep.PlayerInput = Keep.Controller->PlayerInput;
    }
    Keep.Model = GLevel->Model;
    ReleaseKitScene(GLevel);
    TakeDrivers(GLevel, Keep);
    UObject* Result = nullptr;
    INT Failure = CheckpointDamaged;
    try
    {
        Result = LoadPackage(Package, Filename, 0);
    }
    catch (const FFileError& Error)
    {
        Failure = Error.Code;
        Result = nullptr;
    }
    // A reload that failed part way is undone: the level as the reload found
    // it is read back in place, and goes on below as a reloaded level does.
    UBOOL bUndone = 0;
    if (!Result && bHeld)
    {
        Result = Held.Read(Package);
        bUndone = Result != nullptr;
    }
    GiveBackDrivers(GLevel, Keep);
    if (!Result)
    {
        ReportFlashError(Failure, 0);
        GiveBackLevel(GLevel, this);
        GIsCheckpointing = 0;
        StopLogo();
        GLog->Logf("Checkpoint not loaded from %s", Filename);
        return 0;
    }
    ResetLoaders(Package, 0, 0);
    // The reload brings back what the package holds; the model, the engine,
    // the drivers and the player's viewport and input are the running game's.
    GLevel->Model = Keep.Model;
    GLevel->Engine = this;
    GLevel->SetActorCollision(1, 0);
    if (Keep.Controller && Keep.Player)
    {
        Keep.Controller->PlayerInput = Keep.PlayerInput;
        Keep.Controller->SetPlayer(Keep.Player);
    }
    SortActors();
    RestoreCheckpointAnims(GLevel);
    if (Audio)
        Audio->RestoreCachedSoundParametersAtCheckpoint(GLevel->GetLevelInfo());
    GIsCheckpointing = 0;
    CollectGarbage(CheckpointKeepFlags);
    if (ALevelInfo* const Info = GLevel->GetLevelInfo())
        GLevel->TimeSeconds = Info->TimeSeconds;
    ResetSkeletalPool();
    GLevel->PlayStep(LPS_InitPhysics, this);
    ForEachActor(GLevel, [](AActor* Actor) {
        Actor->PlayEvent(ENGINE_PostCheckpointLoad, 0);
        Actor->PlayStep(APS_InitPhysics);
        Actor->UpdateNovodexStaticMeshParams();
    });
    GLevel->vPostLoadAnimSets();
    if (UserInterface)
        UserInterface->Load(LastURL.Map, OptionsForUI(LastURL));
    if (bUndone)
    {
        // Told once the UI is loaded again, so that the box stays.
        ReportFlashError(Failure, 0);
        StopLogo();
        GLog->Logf("Checkpoint not loaded from %s: the level plays on as it was", Filename);
        return 0;
    }
    if (APlayerController* const After = LocalPlayer(GLevel))
        AdaptDifficulty(After, NbDeathSinceLastCheckpoint);
    StopLogo();
    GLog->Logf("Checkpoint loaded from %s", Filename);
    return 1;
}

/*-----------------------------------------------------------------------------
    Travel text.
-----------------------------------------------------------------------------*/

void ExportTravel(FOutputDevice& Out, AActor* Actor)
{
    if (!Actor || !Actor->bTravel)
        return;
    UClass* const Class = Actor->GetClass();
    Out.Logf("Class=%s Name=%s\r\n{\r\n", Class->GetPathName(), Actor->GetName());
    BYTE* const Defaults = (BYTE*)Class->GetDefaultObject();
    for (TFieldIterator<UProperty> It(Class); It; ++It)
    {
        UProperty* const Property = *It;
        if (!(Property->PropertyFlags & TravelPropertyFlag))
            continue;
        for (INT j = 0; j < Property->ArrayDim; j++)
        {
            FString Value;
            if (!Property->ExportText(j, Value, (BYTE*)Actor, Defaults, 0))
                continue;
            Value = Value.Left(1024);
            Out.Logf("%s", Property->GetName());
            if (Property->ArrayDim != 1)
                Out.Logf("[%i]", j);
            Out.Logf("=");
            UObjectProperty* const ObjectProperty = Cast<UObjectProperty>(Property);
            if (ObjectProperty && ObjectProperty->PropertyClass &&
                ObjectProperty->PropertyClass->IsChildOf(AActor::StaticClass()))
            {
                UObject* const Referenced = *(UObject**)((BYTE*)Actor + Property->Offset + j * Property->ElementSize);
                Out.Logf("%s\r\n", Referenced ? Referenced->GetName() : "None");
            }
            Out.Logf("%s\r\n", *Value);
        }
    }
    Out.Logf("}\r\n");
}
