/*=============================================================================
    CacheExport.cpp: record lines written for maps (from their level
    summaries) and code packages (from the defaults of their classes), and
    the "exportcache" commandlet that runs the same export from the command
    line. Quoted values are written with their escapes, so they read back
    whole; every line goes through the file manager, which replaces a line
    of the same record. A crosshair pack gives one line per crosshair.
=============================================================================*/
#include "ContentPrivate.h"
#include "ContentCache.h"
#include "Level.h"
#include "MinorClasses.h"
#include "GameStateClasses.h"
#include "UnEngine.h"
#include "UnGame.h"

static FString AsInt(INT Value)
{
    return FString::Printf("%i", Value);
}

// The path of the object's class, not of the object. The package entries are built from objects
// made in the transient package, whose own paths would be of no use in a record.
static FString ClassPath(const UObject* Object)
{
    return FString(Object->GetClass()->GetPathName());
}

/*-----------------------------------------------------------------------------
    Maps.
-----------------------------------------------------------------------------*/

UBOOL UCacheManager::CreateMapEntry(const ULevelSummary* Summary, FString& Out) const
{
    // The name of the package that holds the summary serves as the map name and begins the text
    // references below, such as "DM-Arena.LevelSummary.Title". It is empty for a summary without
    // an outer.
    const FString P(Summary->GetOuter() ? Summary->GetOuter()->GetName() : "");
    // The acronym is the text before the first dash: "DM-Arena" has Dash 2 and gives "DM". A name
    // without a dash gives -1 and an empty acronym.
    const INT Dash = P.InStr("-");
    const UBOOL bTitled = Summary->Title.Len() && appStricmp(*Summary->Title, "Untitled");
    // MapName stays the first field, because the text through the first comma is what tells one
    // record from another in the file manager. With another field in front, maps could replace
    // each other's lines.
    Out = FString("Map=(MapName=") + QuoteCacheValue(P) + ",Acronym=" + (Dash >= 0 ? P.Left(Dash) : FString()) +
          ",PlayerCountMin=" + AsInt(Summary->IdealPlayerCountMin) +
          ",PlayerCountMax=" + AsInt(Summary->IdealPlayerCountMax);
    if (bTitled)
        Out += FString(",FriendlyName=") + P + ".LevelSummary.Title";
    if (Summary->DecoTextName.Len())
        Out += FString(",TextName=") + Summary->DecoTextName;
    if (Summary->Author.Len() && appStricmp(*Summary->Author, "Anonymous"))
        Out += FString(",Author=") + QuoteCacheValue(Summary->Author);
    if (Summary->Screenshot)
        Out += FString(",ScreenShot=") + ((UObject*)Summary->Screenshot)->GetPathName();
    if (Summary->ExtraInfo.Len())
        Out += FString(",ExtraInfo=") + Summary->ExtraInfo;
    if (Summary->Description.Len())
        Out += FString(",Description=") + P + ".LevelSummary.Description,FallbackDesc=" +
               QuoteCacheValue(Summary->Description);
    // This field is in each map line and brings the closing bracket, so a new field has to be
    // added above it. An untitled map falls back to its package name.
    Out += FString(",FallbackName=") + QuoteCacheValue(bTitled ? Summary->Title : P) + ")";
    return 1;
}

// Reads the summary of the map file Name under the first search path whose
// file opens; false when that file is no package.
static UBOOL MapSummaryIsGood(const FString& Name)
{
    for (INT p = 0; GSys && GFileManager && p < GSys->Paths.Num(); p++)
    {
        const FString& Path = GSys->Paths(p);
        const INT At = Path.InStr("*.qt2");
        FString File;
        if (At < 0 || !BuildCachePattern(Path.Left(At), Name + ".qt2", File))
            continue;
        FArchive* const Reader = GFileManager->CreateFileReader(*File, 0, GNull);
        if (!Reader)
            continue;
        FPackageFileSummary Summary;
        *Reader << Summary;
        delete Reader;
        return Summary.Tag == PACKAGE_FILE_TAG;
    }
    // No file opened under the search paths, which is not counted as a bad summary. The caller
    // goes on to load the object and gives its warning there if that fails.
    return 1;
}

static UBOOL IsLevelOfSomeEngine(UObject* Package)
{
    for (TObjectIterator<UGameEngine> It; It; ++It)
        if ((It->GLevel && It->GLevel->GetOuter() == Package) ||
            (It->GPendingLevel && ((UObject*)It->GPendingLevel)->GetOuter() == Package))
            return 1;
    return 0;
}

void UCacheManager::ExportCacheMaps(const FString& InName, const char* CacheFile, TArray<FString>& Out) const
{
    FString Name = InName;
    // The name may come with or without its extension: "DM-Arena.qt2" loses its last 4 characters
    // and becomes "DM-Arena". The warnings below still show the name as it was given.
    if (CacheEndsWith(Name, ".qt2"))
        Name = Name.LeftChop(4);
    if (IsAutoMapName(Name))
        return;
    GWarn->Logf(NAME_Progress, "Exporting %s...", *Name);
    if (!MapSummaryIsGood(Name))
    {
        GWarn->Logf(NAME_Warning, "Package %s has a bad summary !", *InName);
        return;
    }
    // Asks for the object called LevelSummary in the map's package. The load is told not to warn,
    // since a null result is reported just below.
    ULevelSummary* const Summary = (ULevelSummary*)StaticLoadObject(
        ULevelSummary::StaticClass(), nullptr, *(Name + ".LevelSummary"), nullptr, LoadFlags_NoWarning, nullptr);
    if (!Summary)
    {
        GWarn->Logf(NAME_Warning, "Error loading %s !", *InName);
        return;
    }
    FString Line;
    CreateMapEntry(Summary, Line);
    UObject* const Package = Summary->GetOuter();
    GWarn->Logf("Exporting %s.....Successful!", Package ? Package->GetName() : *Name);
    // The loaders are reset after the line has been built, and not for a package that an engine
    // still uses as its current or pending level.
    if (Package && !IsLevelOfSomeEngine(Package))
        ResetLoaders(Package, 0, 1);
    // This changes the record in memory; the disk file is written when the file manager saves.
    // Without a file manager the line still reaches Out.
    if (FileManager)
        FileManager->AddCacheEntry(CacheFile, nullptr, *Line);
    Out.AddItem(Line);
}

void UCacheManager::ExportCacheMaps(const TArray<FString>& Names, const char* CacheFile, TArray<FString>& Out) const
{
    for (INT i = 0; i < Names.Num(); i++)
        ExportCacheMaps(Names(i), CacheFile, Out);
}

/*-----------------------------------------------------------------------------
    Code packages.
-----------------------------------------------------------------------------*/

const FRegistryObjectInfo* UCacheManager::RegistryEntry(INT Slot, UClass* Class) const
{
    // The callers use slot 0 for weapons, 1 for game types and 2 for mutators. The pointer
    // returned leads into the tracker's own list, so it must not be kept past a change to that
    // list. It is null without a tracker or a match.
    const FString Path(Class->GetPathName());
    for (INT i = 0; Tracker && i < Tracker->RegList[Slot].Num(); i++)
        if (!appStricmp(*Tracker->RegList[Slot](i).Object, *Path))
            return &Tracker->RegList[Slot](i);
    return nullptr;
}

// Ends an entry: the closing bracket is part of the result, so nothing may be appended after it.
static FString Fallbacks(const FString& Name, const FString& Description)
{
    return FString(",FallbackName=") + QuoteCacheValue(Name) + ",FallbackDesc=" + QuoteCacheValue(Description) + ")";
}

// The registry's description when it has one, else the object's own, else the name.
static FString FallbackDescription(const FRegistryObjectInfo* Entry, const FString& Own, const FString& Name)
{
    if (Entry && Entry->Description.Len())
        return Entry->Description;
    return Own.Len() ? Own : Name;
}

UBOOL UCacheManager::CreatePackageEntry(const AWeapon* Weapon, FString& Out) const
{
    if (!Weapon)
        return 0;
    const FString Path = ClassPath(Weapon);
    // ClassName comes first so that the class path, up to the comma after it, identifies the
    // record. Later fields bring their own leading comma, and Fallbacks makes sure that at least
    // one follows.
    Out = FString("Weapon=(ClassName=") + Path;
    if (Weapon->PickupClass)
        Out += FString(",PickupClassName=") + Weapon->PickupClass->GetPathName();
    if (Weapon->AttachmentClass)
        Out += FString(",AttachmentClassName=") + Weapon->AttachmentClass->GetPathName();
    if (Weapon->ItemName.Len())
        Out += FString(",FriendlyName=") + Path + ".ItemName";
    if (Weapon->Description.Len())
        Out += FString(",Description=") + Path + ".Description";
    // The name is settled first because it is also the last resort for the description. A weapon
    // class "Pack.Gun" with neither text has "Gun" for both, unless the registry describes it.
    const FString Name = Weapon->ItemName.Len() ? FString(Weapon->ItemName) : FString(Weapon->GetClass()->GetName());
    Out += Fallbacks(Name, FallbackDescription(RegistryEntry(0, Weapon->GetClass()), Weapon->Description, Name));
    return 1;
}

// A game type's fallback name: the registry's "|"-separated description
// gives its second piece; otherwise the game's name, else the class name.
static FString GameFallbackName(const FRegistryObjectInfo* Entry, const AGameInfo* Game)
{
    const FString ClassName(Game->GetClass()->GetName());
    if (!Entry || !Entry->Description.Len())
        return Game->GameName.Len() ? FString(Game->GameName) : ClassName;
    const INT First = Entry->Description.InStr("|");
    // The second bar is sought in the text after the first, so Second is the length of the middle
    // piece. For "a|Duel|b", First is 1, the rest is "Duel|b", Second is 4 and the result is
    // "Duel". With fewer than two bars the class name is used.
    const INT Second = First >= 0 ? Entry->Description.Mid(First + 1).InStr("|") : -1;
    return Second >= 0 ? Entry->Description.Mid(First + 1, Second) : ClassName;
}

UBOOL UCacheManager::CreatePackageEntry(const AGameInfo* Game, FString& Out) const
{
    if (!Game)
        return 0;
    const FString Path = ClassPath(Game);
    Out = FString("Game=(ClassName=") + Path + ",GameName=" + Path + ".GameName,TeamGame=" + AsInt(Game->bTeamGame ? 1 : 0);
    if (Game->Acronym.Len() && Game->Acronym != "???")
        Out += FString(",GameAcronym=") + Game->Acronym;
    const struct { const char* Key; const FString& Value; } Optional[] = {
        { ",MapPrefix=", Game->MapPrefix },       { ",Screenshot=", Game->ScreenShotName },
        { ",MapListClassName=", Game->MapListType }, { ",HUDMenu=", Game->HUDSettingsMenu },
        { ",RulesMenu=", Game->RulesMenuType },
    };
    for (const auto& Field : Optional)
        if (Field.Value.Len())
            Out += FString(Field.Key) + Field.Value;
    Out += FString(",Description=") + Path + ".Description";
    // The registry's text supplies the name alone here, as it is a list of pieces. The description
    // falls back from the game's own text to that name.
    const FString Name = GameFallbackName(RegistryEntry(1, Game->GetClass()), Game);
    Out += Fallbacks(Name, Game->Description.Len() ? FString(Game->Description) : Name);
    return 1;
}

UBOOL UCacheManager::CreatePackageEntry(const AMutator* Mutator, FString& Out) const
{
    if (!Mutator)
        return 0;
    const FString Path = ClassPath(Mutator);
    Out = FString("Mutator=(ClassName=") + Path;
    if (Mutator->ConfigMenuClassName.Len())
        Out += FString(",ConfigMenuClassName=") + Mutator->ConfigMenuClassName;
    if (Mutator->GroupName.Len())
        Out += FString(",GroupName=") + Mutator->GroupName;
    if (Mutator->IconMaterialName.Len())
        Out += FString(",IconMaterialName=") + Mutator->IconMaterialName;
    Out += FString(",FriendlyName=") + Path + ".FriendlyName,Description=" + Path + ".Description";
    const FString Name =
        Mutator->FriendlyName.Len() ? FString(Mutator->FriendlyName) : FString(Mutator->GetClass()->GetName());
    Out += Fallbacks(Name, FallbackDescription(RegistryEntry(2, Mutator->GetClass()), Mutator->Description, Name));
    return 1;
}

UBOOL UCacheManager::CreatePackageEntry(const AVehicle* Vehicle, FString& Out) const
{
    if (!Vehicle)
        return 0;
    const FString Path = ClassPath(Vehicle);
    Out = FString("Vehicle=(ClassName=") + Path;
    if (Vehicle->VehicleNameString.Len())
        Out += FString(",FriendlyName=") + Path + ".VehicleNameString";
    if (Vehicle->VehicleDescription.Len())
        Out += FString(",Description=") + Path + ".VehicleDescription";
    const FString Name = Vehicle->VehicleNameString.Len() ? FString(Vehicle->VehicleNameString) : Path;
    Out += Fallbacks(Name, Vehicle->VehicleDescription.Len() ? FString(Vehicle->VehicleDescription) : Name);
    return 1;
}

UBOOL UCacheManager::CreatePackageEntry(const AAnnouncerVoice* Announcer, FString& Out) const
{
    if (!Announcer)
        return 0;
    const FString Path = ClassPath(Announcer);
    Out = FString("Announcer=(ClassName=") + Path + ",PackageName=" + Announcer->SoundPackage;
    if (Announcer->FallbackSoundPackage.Len())
        Out += FString(",FallbackPackage=") + Announcer->FallbackSoundPackage;
    Out += FString(",EnglishOnly=") + AsInt(Announcer->bEnglishOnly ? 1 : 0);
    if (Announcer->AnnouncerName.Len())
        Out += FString(",FriendlyName=") + Path + ".AnnouncerName";
    Out += FString(",FallbackName=") + QuoteCacheValue(Announcer->AnnouncerName.Len() ? FString(Announcer->AnnouncerName) : Path) + ")";
    return 1;
}

UBOOL UCacheManager::CreatePackageEntry(const UCrosshairPack* Pack, FString& Out) const
{
    if (!Pack)
        return 0;
    const FString Path = ClassPath(Pack);
    Out = FString();
    for (INT i = 0; i < Pack->Crosshair.Num(); i++)
    {
        const FCrosshairItem& Item = Pack->Crosshair(i);
        const UObject* const Texture = (const UObject*)Item.CrosshairTexture;
        // The break goes between records and not after the last: three crosshairs give two breaks,
        // which SplitCacheLines turns back into three lines. A break at the end would add an empty
        // fourth.
        if (i)
            Out += "\n";
        Out += FString("Crosshair=(FriendlyName=") + QuoteCacheValue(Item.FriendlyName) + ",CrosshairTexture=" +
               (Texture ? FString(Texture->GetPathName()) : FString("None")) + ",ClassName=" + Path + ")";
        GWarn->Logf("%s exported successfully: %s", "Crosshair", *Item.FriendlyName);
    }
    return 1;
}

// A class flag that keeps a class out of the cache.
static const DWORD CLASS_CacheExempt = 0x800000;

UBOOL UCacheManager::CreatePackageEntry(UClass* Class, FString& Out) const
{
    // Bases, Words and the cases of the switch share the index k, so a new kind has to take the
    // same place in all three.
    UClass* const Bases[6] = { AMutator::StaticClass(), AGameInfo::StaticClass(), AWeapon::StaticClass(),
                               UCrosshairPack::StaticClass(), AVehicle::StaticClass(),
                               AAnnouncerVoice::StaticClass() };
    static const char* const Words[6] = { "Mutator", "Game", "Weapon", "Crosshair", "Vehicle", "Announcer" };
    for (INT k = 0; k < 6; k++)
    {
        // An abstract or exempt class fails this test in each round, so it runs through the loop
        // and ends at the final return of 0.
        if (Class == Bases[k] || !Class->IsChildOf(Bases[k]) ||
            (Class->ClassFlags & ((DWORD)ClassFlags_Abstract | CLASS_CacheExempt)))
            continue;
        // A fresh object of the class carries its default values, which the entry is written from.
        // It goes into the transient package, as it is needed for this call alone.
        UObject* const Defaults =
            StaticConstructObject(Class, GetTransientPackage(), NAME_None, 0, nullptr, GError);
        UBOOL bDone = 0;
        switch (k)
        {
        case 0: bDone = CreatePackageEntry(Cast<AMutator>(Defaults), Out); break;
        case 1: bDone = CreatePackageEntry(Cast<AGameInfo>(Defaults), Out); break;
        case 2: bDone = CreatePackageEntry(Cast<AWeapon>(Defaults), Out); break;
        // A pack logs each of its crosshairs itself.
        case 3: return CreatePackageEntry(Cast<UCrosshairPack>(Defaults), Out);
        case 4: bDone = CreatePackageEntry(Cast<AVehicle>(Defaults), Out); break;
        default: bDone = CreatePackageEntry(Cast<AAnnouncerVoice>(Defaults), Out); break;
        }
        if (bDone)
            GWarn->Logf("%s exported successfully: %s", Words[k], Class->GetPathName());
        return bDone;
    }
    return 0;
}

void UCacheManager::ExportCachePackages(const FString& InName, const char* CacheFile, TArray<FString>& Out) const
{
    FString Name = InName;
    if (CacheEndsWith(Name, ".q"))
        Name = Name.LeftChop(2);
    GWarn->Logf(NAME_Progress, "Loading %s...", *Name);
    // The whole package is loaded, so that its classes are in memory for the class iterator below
    // to find.
    UObject* const Package = LoadPackage(nullptr, *Name, LoadFlags_NoWarning);
    if (!Package)
    {
        if (InName.Len())
            GWarn->Logf(NAME_Warning, "Error loading %s !!!", *InName);
        return;
    }
    for (TObjectIterator<UClass> It; It; ++It)
    {
        FString Entry;
        // The iterator runs over the classes of all loaded packages. IsIn is tested first, which
        // keeps objects of classes from other packages from being constructed.
        if (!It->IsIn(Package) || !CreatePackageEntry(*It, Entry))
            continue;
        TArray<FString> Pieces;
        // The entry of a crosshair pack can hold several lines, while the file manager takes one
        // record at a time.
        SplitCacheLines(Entry, Pieces);
        for (INT i = 0; i < Pieces.Num(); i++)
        {
            Out.AddItem(Pieces(i));
            if (FileManager)
                FileManager->AddCacheEntry(CacheFile, nullptr, *Pieces(i));
        }
    }
}

void UCacheManager::ExportCachePackages(const TArray<FString>& Names, const char* CacheFile,
                                        TArray<FString>& Out) const
{
    for (INT i = 0; i < Names.Num(); i++)
        ExportCachePackages(Names(i), CacheFile, Out);
}
