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
#include "EnginePrivate.h"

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
    TArray<AActor*>* const Actors = GLevelSeam->Actors(Level);
    if (!Actors)
        return;
    for (INT i = 0; i < Actors->Num(); i++)
        if ((*Actors)(i))
            Body((*Actors)(i));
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
    GLevelSeam->SetIsSaveGame(GLevel, 1);
    ForEachActor(GLevel, [](AActor* Actor) {
        FActiveAnim Anim;
        if (GMeshServices->ActiveAnim(Actor, Anim))
            GMeshServices->SetSimAnim(Actor, PackSimAnim(Anim));
        GLevelSeam->ActorEvent(Actor, ENGINE_PreSaveGame, 0);
    });
    const FString Dir = SaveDir();
    GFileManager->MakeDirectory(*Dir, 1);
    const FString Filename = FString::Printf("%s/Save%i.qsa", *Dir, Position);
    FLevelInfoFields Info = GLevelSeam->LevelInfo(GLevel);
    if (Info.LevelAction)
        *Info.LevelAction = 2;
    GWarn->BeginSlowTask(LocalizeProgress("Saving", "Engine"), 1);
    GLevelSeam->CleanupDestroyed(GLevel);
    if (SavePackage(GLevelSeam->Package(GLevel), (UObject*)GLevel, 0, *Filename, GLog, nullptr))
    {
        const INT HubStackLevel = Info.HubStackLevel ? *Info.HubStackLevel : 0;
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
    GLevelSeam->ResetMoverSavedPositions(GLevel);
    GWarn->EndSlowTask();
    if (Info.LevelAction)
        *Info.LevelAction = 0;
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
    if (!PreSaveCheckpoint(Filename))
    {
        GIsCheckpointing = 0;
        bCheckpointAvailable = 0;
        return 0;
    }
    NbDeathSinceLastCheckpoint = 0;
    if (APlayerController* const Local = GLevelSeam->LocalPlayerController(GLevel))
    {
        GLevelSeam->AdaptDifficultyLevel(Local, 0);
        GLevelSeam->StopPawnFire(Local);
    }
    if (Audio)
        Audio->CacheSoundParametersAtCheckpoint(GLevelSeam->LevelInfoActor(GLevel));
    GLevelSeam->CleanupDestroyed(GLevel);
    GMeshServices->CaptureCheckpointAnims(GLevel);
    UBOOL Result = 0;
    try
    {
        Result = SavePackage(GLevelSeam->Package(GLevel), (UObject*)GLevel, 0, Filename, GLog, nullptr);
    }
    catch (const FFileError& Error)
    {
        ReportFlashError(Error.Code, 0);
        Result = 0;
    }
    GMeshServices->DropCheckpointAnims(GLevel);
    GIsCheckpointing = 0;
    bCheckpointAvailable = Result ? 1 : 0;
    return Result;
}

// The options of the URL for the UI, passwords left out.
static FString OptionsForUI(const FURL& URL)
{
    FString Result;
    for (INT i = 0; i < URL.Op.Num(); i++)
    {
        const FString Caps = URL.Op(i).Caps();
        if (Caps.Left(9) == "PASSWORD=" || Caps.Left(14) == "ADMINPASSWORD=")
            continue;
        Result += "?";
        Result += URL.Op(i);
    }
    return Result;
}

UBOOL UGameEngine::LoadCheckpoint(const TCHAR* Filename)
{
    if (!bCheckpointAvailable)
        return 0;
    if (GameEngineIsInitialized && GEngineHooks.InitLogoProcess)
        GEngineHooks.InitLogoProcess(2, "", this);
    auto StopLogo = [] {
        if (GameEngineIsInitialized && GEngineHooks.StopLogoProcess)
            GEngineHooks.StopLogoProcess();
    };
    GIsCheckpointing = 1;
    if (Audio)
        Audio->StopSounds("All");
    UObject* const Package = GLevelSeam->Package(GLevel);
    GLevelSeam->CleanupDestroyed(GLevel);
    ResetLoaders(Package, 0, 0);
    APlayerController* const Local = GLevelSeam->LocalPlayerController(GLevel);
    GLevelSeam->SetActorCollision(GLevel, 0, 0);
    const FCheckpointKeep Keep = GLevelSeam->KeepForCheckpoint(GLevel, Local);
    GCollisionServices->KTermLevelNovodex(GLevel);
    UObject* Result = nullptr;
    try
    {
        Result = LoadPackage(Package, Filename ? Filename : DefaultCheckpointFile, 0);
    }
    catch (const FFileError& Error)
    {
        ReportFlashError(Error.Code, 0);
        Result = nullptr;
    }
    if (!Result)
    {
        // The running level goes on: its collision and physics come back.
        GLevelSeam->SetActorCollision(GLevel, 1, 0);
        GLevelSeam->LevelStep(GLevel, LPS_InitPhysics);
        ForEachActor(GLevel, [](AActor* Actor) { GLevelSeam->ActorStep(Actor, APS_InitPhysics); });
        GIsCheckpointing = 0;
        StopLogo();
        return 0;
    }
    ResetLoaders(Package, 0, 0);
    GLevelSeam->RestoreLevelAfterCheckpoint(GLevel, Keep, this);
    GLevelSeam->SetActorCollision(GLevel, 1, 0);
    GLevelSeam->RestoreControllerAfterCheckpoint(Keep);
    SortActors();
    GMeshServices->RestoreCheckpointAnims(GLevel);
    if (Audio)
        Audio->RestoreCachedSoundParametersAtCheckpoint(GLevelSeam->LevelInfoActor(GLevel));
    GIsCheckpointing = 0;
    CollectGarbage(CheckpointKeepFlags);
    GLevelSeam->SyncTimeAfterCheckpoint(GLevel);
    GLevelSeam->LevelStep(GLevel, LPS_InitPhysics);
    ForEachActor(GLevel, [](AActor* Actor) {
        GLevelSeam->ActorEvent(Actor, ENGINE_PostCheckpointLoad, 0);
        GLevelSeam->ActorStep(Actor, APS_InitPhysics);
        GCollisionServices->UpdatePhysicsMeshParams(Actor);
    });
    GLevelSeam->PostLoadAnimSets(GLevel);
    if (UserInterface)
        UserInterface->Load(LastURL.Map, OptionsForUI(LastURL));
    if (APlayerController* const After = GLevelSeam->LocalPlayerController(GLevel))
        GLevelSeam->AdaptDifficultyLevel(After, NbDeathSinceLastCheckpoint);
    StopLogo();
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
