/*=============================================================================
    ActorNativesContent.cpp: the natives that list content for menus and
    game rules: classes of a kind, skins, maps, the travel URL's map and the
    download cache. The content cache's records answer first; then the
    object registry of the localisation files and the file system.
=============================================================================*/
#include "LevelPrivate.h"
#include "ContentCache.h"
#include "Info.h"
#include "Level.h"
#include "TextureClasses.h"
#include "UnEngine.h"
#include "UnGame.h"

namespace
{

// The registry's records of a class, of a meta class or (null) of none.
TArray<FRegistryObjectInfo> RegistryObjects(UClass* Class, UClass* MetaClass)
{
    // The list comes back by value, so a caller may keep pointers into its own copy. Null for
    // MetaClass drops that filter, which is how the skin walk asks for textures.
    TArray<FRegistryObjectInfo> Found;
    UObject::GetRegistryObjects(Found, Class, MetaClass, 0);
    return Found;
}

UClass* MetaClassNamed(const FString& Name)
{
    // The checked lookup treats a name it cannot find as a fatal error instead of returning null.
    // The class list natives therefore ask the content cache first and come here only when it has
    // no answer.
    return (UClass*)UObject::StaticFindObjectChecked(UClass::StaticClass(), OUTER_Any, *Name);
}

// The files Pattern lists that Names does not hold yet (without regard to case).
void AddMapFiles(TArray<FString>& Names, const FString& Pattern)
{
    // The flags ask for files and leave directories out.
    const TArray<FString> Files = GFileManager->FindFiles(*Pattern, 1, 0);
    for (INT f = 0; f < Files.Num(); f++)
    {
        // The same map can turn up under several search paths. The first spelling found stays in
        // the list, and a later one that differs only in case is dropped.
        UBOOL bListed = 0;
        for (INT n = 0; n < Names.Num() && !bListed; n++)
            bListed = !appStricmp(*Names(n), *Files(f));
        if (!bListed)
            Names.AddItem(Files(f));
    }
}

UBOOL StartsWithNoCase(const FString& Text, const FString& Prefix)
{
    // Only the first Prefix.Len() characters are compared, so an empty prefix matches every text.
    return !appStrnicmp(*Text, *Prefix, Prefix.Len());
}

} // namespace

// Steps from MapName to a neighbour in Names and wraps at both ends. With three names, Dir 1 from
// index 2 gives 3 and wraps to 0, while Dir -1 from index 0 gives -1 and wraps to 2. The wrap goes
// to the end of the list and is not a modulo, so a larger step past the end also lands on index 0.
FString StepMapName(const TArray<FString>& Names, const FString& MapName, INT Dir)
{
    if (!Names.Num())
        return FString();
    for (INT i = 0; i < Names.Num(); i++)
    {
        // This comparison respects case, unlike the one that built the list.
        if (appStrcmp(*Names(i), *MapName))
            continue;
        INT Next = i + Dir;
        if (Next < 0)
            Next = Names.Num() - 1;
        else if (Next >= Names.Num())
            Next = 0;
        return Names(Next);
    }
    // A name that is not in the list starts the walk at the first entry, whatever Dir says.
    return Names(0);
}

/*-----------------------------------------------------------------------------
    Class lists.
-----------------------------------------------------------------------------*/

void AActor::execGetNextInt(FFrame& Stack, void* const Result)
{
    P_GET_STR(ClassName);
    P_GET_INT(CurrentInt);
    P_FINISH;
    FString Answer;
    if (!GContentCache->CacheInt(&Answer, nullptr, ClassName, CurrentInt))
    {
        const TArray<FRegistryObjectInfo> List = RegistryObjects(UClass::StaticClass(), MetaClassNamed(ClassName));
        // An index outside the list, negative ones included, gives an empty string, so script can
        // count up from 0 until it gets a blank.
        Answer = CurrentInt >= 0 && CurrentInt < List.Num() ? List(CurrentInt).Object : FString();
    }
    *(FString*)Result = Answer;
}

void AActor::execGetNextIntDesc(FFrame& Stack, void* const Result)
{
    P_GET_STR(ClassName);
    P_GET_INT(CurrentInt);
    P_GET_REF(FString, EntryName);
    P_GET_REF(FString, Description);
    P_FINISH;
    *EntryName = FString();
    *Description = FString();
    // Both outputs were cleared above, so an index that neither source knows leaves them empty and
    // no old text of the caller's variables survives.
    if (GContentCache->CacheInt(EntryName, Description, ClassName, CurrentInt))
        return;
    const TArray<FRegistryObjectInfo> List = RegistryObjects(UClass::StaticClass(), MetaClassNamed(ClassName));
    if (CurrentInt >= 0 && CurrentInt < List.Num())
    {
        *EntryName = List(CurrentInt).Object;
        *Description = List(CurrentInt).Description;
    }
}

void AActor::execGetAllInt(FFrame& Stack, void* const Result)
{
    P_GET_STR(MetaClass);
    P_GET_REF(TArray<FString>, Entries);
    P_FINISH;
    // The caller's array is replaced, not extended, whichever source answers.
    Entries->Empty();
    if (GContentCache->CacheInt(Entries, nullptr, MetaClass))
        return;
    const TArray<FRegistryObjectInfo> List = RegistryObjects(UClass::StaticClass(), MetaClassNamed(MetaClass));
    for (INT i = 0; i < List.Num(); i++)
        Entries->AddItem(List(i).Object);
}

void AActor::execGetAllIntDesc(FFrame& Stack, void* const Result)
{
    P_GET_STR(MetaClass);
    P_GET_REF(TArray<FString>, Entries);
    P_GET_REF(TArray<FString>, Descriptions);
    P_FINISH;
    Entries->Empty();
    Descriptions->Empty();
    if (GContentCache->CacheInt(Entries, Descriptions, MetaClass))
        return;
    const TArray<FRegistryObjectInfo> List = RegistryObjects(UClass::StaticClass(), MetaClassNamed(MetaClass));
    for (INT i = 0; i < List.Num(); i++)
    {
        // Name and description are added in pairs, so an index into Entries also fits
        // Descriptions.
        Entries->AddItem(List(i).Object);
        Descriptions->AddItem(List(i).Description);
    }
}

/*-----------------------------------------------------------------------------
    The download cache. Nothing downloads on this console, so no cached file
    is ever installed into the content paths: an installed file would have
    to be checked against its package GUID first, and there is no download
    to check.
-----------------------------------------------------------------------------*/

UBOOL FindCacheEntry(INT Num, FString& Guid, FString& Filename)
{
    // Cleared before the first early return, so a failed lookup hands back two empty strings along
    // with 0.
    Guid = FString();
    Filename = FString();
    if (!GSys)
        return 0;
    // A private cache: the download record file must not stay loaded in GConfig,
    // and nothing read here is ever written back.
    FConfigCacheIni CacheIni;
    // Sec points into CacheIni and may be used only while that local lives. The strings are copied
    // out before the return.
    FConfigSection* const Sec =
        CacheIni.GetSectionPrivate("Cache", 0, 1, *FString::Printf("%s/cache.ini", *GSys->CachePath));
    if (!Sec)
        return 0;
    // Entries whose file was moved out keep an empty name and do not count.
    INT Count = 0;
    for (FConfigSection::TIterator It(*Sec); It; ++It)
    {
        // The order of the two tests matters: an empty name skips the increment, so Num counts
        // usable entries only. With the values "", "a", "b" and Num 1, the first leaves Count at
        // 0, "a" raises it to 1 and "b" is the answer. A negative Num matches nothing.
        if (!It.Value().Len() || Count++ != Num)
            continue;
        Guid = It.Key();
        Filename = It.Value();
        return 1;
    }
    return 0;
}

void AActor::execGetCacheEntry(FFrame& Stack, void* const Result)
{
    P_GET_INT(Num);
    P_GET_REF(FString, Guid);
    P_GET_REF(FString, Filename);
    P_FINISH;
    *(DWORD*)Result = FindCacheEntry(Num, *Guid, *Filename);
}

void AActor::execMoveCacheEntry(FFrame& Stack, void* const Result)
{
    P_GET_STR(Guid);
    P_GET_STR_OPTX(NewFilename, "");
    P_FINISH;
    *(DWORD*)Result = 0;
}

/*-----------------------------------------------------------------------------
    Maps and skins.
-----------------------------------------------------------------------------*/

void AActor::execGetURLMap(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bIncludeOptions);
    P_FINISH;
    UEngine* const Engine = XLevel ? XLevel->Engine : nullptr;
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    if (!Game)
    {
        GError->Logf("Cast of %s to %s failed", Engine ? Engine->GetFullName() : "NULL",
                     UGameEngine::StaticClass()->GetName());
        return;
    }
    // Map is a copy, so appending the options below leaves the engine's LastURL as it was.
    FString Map = Game->LastURL.Map;
    if (bIncludeOptions)
    {
        const FString Options = Game->LastURL.OptionString(1);
        if (Options.Len())
            Map += Options;
    }
    *(FString*)Result = Map;
}

// Walks the registry's textures whose names begin with Prefix. Dir -1 takes the match before
// CurrentSkin, 0 takes CurrentSkin itself, and other values take the match after it.
void AActor::execGetNextSkin(FFrame& Stack, void* const Result)
{
    P_GET_STR(Prefix);
    P_GET_STR(CurrentSkin);
    P_GET_INT(Dir);
    P_GET_REF(FString, SkinName);
    P_GET_REF(FString, SkinDesc);
    P_FINISH;
    const TArray<FRegistryObjectInfo> List = RegistryObjects(UTexture::StaticClass(), nullptr);
    const FRegistryObjectInfo* FirstSkin = nullptr;
    const FRegistryObjectInfo* PrevSkin = nullptr;
    const FRegistryObjectInfo* Answer = nullptr;
    // bAnswered is kept apart from Answer because a step back from the first match settles the
    // search with a null Answer, which comes out as empty strings.
    UBOOL UseNext = 0, bAnswered = 0;
    for (INT i = 0; i < List.Num() && !bAnswered; i++)
    {
        const FRegistryObjectInfo& Info = List(i);
        if (!StartsWithNoCase(Info.Object, Prefix))
            continue;
        if (!FirstSkin)
            FirstSkin = &Info;
        if (UseNext)
        {
            Answer = &Info;
            bAnswered = 1;
        }
        else if (!appStricmp(*Info.Object, *CurrentSkin))
        {
            if (Dir == -1 || Dir == 0)
            {
                Answer = Dir == -1 ? PrevSkin : &Info;
                bAnswered = 1;
            }
            else
                UseNext = 1;
        }
        // Updated after the tests, so that on reaching CurrentSkin it still holds the match before
        // it.
        if (!bAnswered)
            PrevSkin = &Info;
    }
    // Two cases end here without an answer. With matches A, B and C, a step forward from C has set
    // UseNext and wraps to A, while a CurrentSkin that was not found gives the last match, C. With
    // no matches both pointers are null.
    if (!bAnswered)
        Answer = UseNext ? FirstSkin : PrevSkin;
    *SkinName = Answer ? Answer->Object : FString();
    *SkinDesc = Answer ? Answer->Description : FString();
}

void AActor::execGetMapName(FFrame& Stack, void* const Result)
{
    P_GET_STR(Prefix);
    P_GET_STR(MapName);
    P_GET_INT(Dir);
    P_FINISH;
    TArray<FMapRecord> Records;
    GContentCache->GetMapRecords(Records);
    for (INT i = 0; i < Records.Num(); i++)
        if (!appStricmp(*Records(i).MapName, *MapName))
        {
            *(FString*)Result = Records(i).MapName;
            return;
        }
    // Search paths that hold this wildcard are the ones that list maps; others are passed over
    // below.
    const FString Wildcard = FString("*.") + FURL::DefaultMapExt;
    TArray<FString> Names;
    for (INT Pass = 0; GSys && GFileManager && Pass < appSearchPathPasses(); Pass++)
        for (INT i = 0; i < GSys->Paths.Num(); i++)
        {
            const FString& Path = GSys->Paths(i);
            const INT At = Path.InStr(*Wildcard);
            if (At >= 0)
                AddMapFiles(Names, appSearchPathPrefix(Pass) + Path.Left(At) + Prefix + Wildcard);
        }
    for (INT i = 0; i < Names.Num(); i++)
    {
        // Searches from the right, so everything up to the last backslash goes and "A\B\Map"
        // becomes "Map". StepMapName needs bare names to compare with MapName.
        const INT Slash = Names(i).InStr("\\", 1);
        if (Slash >= 0)
            Names(i) = Names(i).Mid(Slash + 1);
    }
    *(FString*)Result = StepMapName(Names, MapName, Dir);
}

void AGameInfo::execLoadMapList(FFrame& Stack, void* const Result)
{
    P_GET_STR(Prefix);
    P_GET_REF(TArray<FString>, Maps);
    P_FINISH;
    Maps->Empty();
    TArray<FMapRecord> Records;
    GContentCache->GetMapRecords(Records);
    // An empty Prefix lists every record. Otherwise the whole acronym has to match, without regard
    // to case, not just its beginning.
    for (INT i = 0; i < Records.Num(); i++)
        if (!Prefix.Len() || !appStricmp(*Records(i).Acronym, *Prefix))
            Maps->AddItem(Records(i).MapName);
}
