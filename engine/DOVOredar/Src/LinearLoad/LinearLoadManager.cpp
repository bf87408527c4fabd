/*=============================================================================
    LinearLoadManager.cpp: the loading phases and their linear-load files.
=============================================================================*/
#include "DOVOredar.h"
#include "GCNMain.h"
#include "LinearLoad.h"

// Switches the linear loader between loading phases by building each phase's file name and
// reopening the archive's reader. Setup must run before the other methods, because it stores the
// two file managers they dereference unchecked. The SwitchTo methods, all but SwitchToNaught, go
// through Switch; MapOnly and PostMapOnly decide whether LinearFile holds the archive's name or is
// emptied for a phase.
const char* FLinearLoadManager::LinExtension = ".lin";

namespace
{
    // Text up to the first of Stops, at most Size - 1 characters.
    void CopyUntil(char* Dest, INT Size, const char* Text, const char* Stops)
    {
        INT i = 0;
        for (; Text[i] && i < Size - 1 && !appStrchr(Stops, Text[i]); i++)
            Dest[i] = Text[i];
        Dest[i] = 0;
    }

    void KeepEverythingFlagged()
    {
        UObject::CollectGarbage(0x04000000);
    }
}

FLinearLoadManager::~FLinearLoadManager()
{
    if (FMLinear && FMArc)
        SwitchToNaught();
}

void FLinearLoadManager::Setup(FFileManagerLinear* Linear, const char* CmdLine)
{
    char StartMap[LIN_NameSize];
    // Stops at the first of these characters, so "Foo.ext?x" gives "Foo"; a command line that
    // begins with one gives an empty name.
    CopyUntil(StartMap, ARRAY_COUNT(StartMap), CmdLine, ".?/ #");
    if (GLinearSave)
        appStrncpy(GLinearURL, StartMap, ARRAY_COUNT(GLinearURL));
    FMLinear = Linear;
    FMArc = (FFileManagerArc*)Linear->FM;
    MapSpecific = !GLinearGeneric;
    MapOnly = GLinearMapOnly;
    PostMapOnly = GLinearPostMapOnly;
    appStrncpy(MapName, StartMap, ARRAY_COUNT(MapName));
    ModeName[0] = 0;
    // A callback installed before Setup is kept; the default only fills an empty slot.
    if (!CollectGarbage)
        CollectGarbage = KeepEverythingFlagged;
    GLinearLoadSwitcher = this;
    char Game[LIN_NameSize];
    if (Parse(CmdLine, "GAME=", Game, ARRAY_COUNT(Game)))
    {
        char Mode[LIN_NameSize];
        CopyUntil(Mode, ARRAY_COUNT(Mode), Game, " ?#");
        ChangeMode(Mode);
    }
}

void FLinearLoadManager::ChangeMap(const char* Map)
{
    CopyUntil(MapName, ARRAY_COUNT(MapName), Map, ".");
    appStrncpy(FMLinear->LinearFile, FMArc->Wad, ARRAY_COUNT(FMLinear->LinearFile));
}

void FLinearLoadManager::ChangeMode(const char* Mode)
{
    // Keeps what follows the first dot: "Pack.Mode" becomes "Mode", and a name without a dot is
    // taken whole.
    const char* const Dot = appStrchr(Mode, '.');
    appStrncpy(ModeName, Dot ? Dot + 1 : Mode, ARRAY_COUNT(ModeName));
}

void FLinearLoadManager::Switch(const char* Phase, UBOOL WithMode, UBOOL WithMap, UBOOL Collect)
{
    FString Name(Phase);
    // With mode "M" and map "A", the phase "postmap" becomes "postmap.M.A.lin"; with no mode and
    // MapSpecific off it is "postmap.lin".
    if (WithMode && ModeName[0])
        Name += FString(".") + ModeName;
    if (WithMap && MapSpecific)
        Name += FString(".") + MapName;
    Name += LinExtension;

    delete FMArc->Ar;
    // Cleared at once, so nothing finds the deleted reader while the new one is being opened.
    FMArc->Ar = nullptr;
    appStrncpy(FMLinear->Src, *Name, ARRAY_COUNT(FMLinear->Src));
    FMArc->Cur = nullptr;
    FMArc->Ar = GFileManager->CreateFileReader(FMArc->Wad, 0, GNull);
    // Garbage is collected only while recording, and only after the new phase is in place.
    if (Collect && GLinearSave && CollectGarbage)
        CollectGarbage();
}

void FLinearLoadManager::SwitchToCommon()
{
    if (MapOnly || PostMapOnly)
        FMLinear->LinearFile[0] = 0;
    Switch("common", 0, 1, 0);
}

void FLinearLoadManager::SwitchToMap()
{
    if (MapOnly)
        appStrncpy(FMLinear->LinearFile, FMArc->Wad, ARRAY_COUNT(FMLinear->LinearFile));
    Switch(MapName, 0, 0, 1);
}

void FLinearLoadManager::SwitchToPostMap()
{
    // PostMapOnly is tested first, so with both flags set this phase still gets the archive's
    // name.
    if (PostMapOnly)
        appStrncpy(FMLinear->LinearFile, FMArc->Wad, ARRAY_COUNT(FMLinear->LinearFile));
    else if (MapOnly)
        FMLinear->LinearFile[0] = 0;
    Switch("postmap", 1, 1, 1);
}

void FLinearLoadManager::SwitchToTuffa()
{
    if (MapOnly || PostMapOnly)
        FMLinear->LinearFile[0] = 0;
    Switch("tuffa", 0, 1, 1);
}

void FLinearLoadManager::SwitchToNaught()
{
    // Unlike Switch, this leaves Src alone, so it keeps the last phase's name.
    delete FMArc->Ar;
    FMArc->Ar = nullptr;
    FMLinear->LinearFile[0] = 0;
    FMArc->Cur = nullptr;
    FMArc->Ar = GFileManager->CreateFileReader(FMArc->Wad, 0, GNull);
}
