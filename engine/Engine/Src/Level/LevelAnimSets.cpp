/*=============================================================================
    LevelAnimSets.cpp: the animation sets a map names through its loader
    actors, and their hand-over to the skeletal meshes of the level's pawns
    after a map or a checkpoint loads.

    A map without a loader that lists sets gets a loader of the four shared
    sets every character of the game animates with; those must exist.
=============================================================================*/
#include "LevelPrivate.h"
#include "Level.h"
#include "MeshClasses.h"
#include "AnimSetClasses.h"

namespace
{

// The shared sets: the name pawns ask for and the object that holds it.
struct FDefaultAnimSet
{
    const char* Name;
    const char* Path;
};
const FDefaultAnimSet DefaultAnimSets[] = {
    { "AnimSetMaleA", "NpcMaleAsetING.AnimSetMaleA" },
    { "AnimCACMaleA", "NpcMaleAsetCAC.AnimCACMaleA" },
    { "FPSAnimING", "FPSCharacter.FPSAnimING" },
    { "AnimSetMaleMulti", "NpcMaleAMultiAnimations.AnimSetMaleMulti" },
};

char* CopyOfName(const char* Name)
{
    const INT Size = appStrlen(Name) + 1;
    char* const Copy = (char*)appMalloc(Size, "AnimSetName");
    appMemcpy(Copy, Name, Size);
    return Copy;
}

} // namespace

void ALevelAnimLoader::execLoadAnimSet(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UMeshAnimation, AnimSet);
    P_FINISH;
}

void ULevel::vGetLevelAnimLoaders(TArray<ALevelAnimLoader*>& apLoaders, TArray<char*>& aTszAnimSetsNames)
{
    UBOOL bTaken = 0;
    for (INT i = 0; i < Actors.Num(); i++)
    {
        ALevelAnimLoader* const Loader = Cast<ALevelAnimLoader>(Actors(i));
        if (!Loader || !Loader->m_aPkgAndSetMeshAnimations.Num())
            continue;
        apLoaders.AddItem(Loader);
        bTaken = 1;
        for (INT j = 0; j < Loader->m_aPkgAndSetMeshAnimations.Num(); j++)
            if (UMeshAnimation* const Set = Loader->m_aPkgAndSetMeshAnimations(j))
                aTszAnimSetsNames.AddItem(CopyOfName(Set->GetName()));
    }
    if (bTaken)
        return;

    // Every shared set must load before any name is handed out: a missing
    // one ends the program.
    UMeshAnimation* Sets[ARRAY_COUNT(DefaultAnimSets)];
    for (INT i = 0; i < (INT)ARRAY_COUNT(DefaultAnimSets); i++)
        Sets[i] = CastChecked<UMeshAnimation>(UObject::StaticLoadObject(
            UMeshAnimation::StaticClass(), nullptr, DefaultAnimSets[i].Path, nullptr, LoadFlags_NoWarning, nullptr));
    for (const FDefaultAnimSet& Default : DefaultAnimSets)
        aTszAnimSetsNames.AddItem(CopyOfName(Default.Name));

    UClass* const LoaderClass = UObject::StaticLoadClass(ALevelAnimLoader::StaticClass(), nullptr,
                                                         "Engine.LevelAnimLoader", nullptr, LoadFlags_NoWarning, nullptr);
    ALevelAnimLoader* const Loader =
        LoaderClass ? Cast<ALevelAnimLoader>(SpawnActor(LoaderClass, NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0)))
                    : nullptr;
    if (!Loader)
    {
        // Pawns keep their meshes' own sets.
        GLog->Logf("The default animation-set loader could not be spawned");
        return;
    }
    Loader->m_aPkgAndSetMeshAnimations.Empty();
    for (UMeshAnimation* const Set : Sets)
        Loader->m_aPkgAndSetMeshAnimations.AddItem(Set);
    apLoaders.AddItem(Loader);
}

void ULevel::vFreeLevelAnimLoadersTempData(TArray<char*>& aTszAnimSetsNames)
{
    for (INT i = 0; i < aTszAnimSetsNames.Num(); i++)
    {
        appFree(aTszAnimSetsNames(i));
        aTszAnimSetsNames(i) = nullptr;
    }
}

void ULevel::vPostLoadAnimSets()
{
    TArray<ALevelAnimLoader*> Loaders;
    TArray<char*> Names;
    vGetLevelAnimLoaders(Loaders, Names);

    // The set a pawn asks for by name: the first in loader order, then list order.
    auto FindSet = [&](const FString& Wanted) -> UMeshAnimation*
    {
        INT iName = 0;
        for (ALevelAnimLoader* const Loader : Loaders)
            for (UMeshAnimation* const Set : Loader->m_aPkgAndSetMeshAnimations)
            {
                if (!Set)
                    continue;
                if (iName < Names.Num() && !appStricmp(Names(iName), *Wanted))
                    return Set;
                iName++;
            }
        return nullptr;
    };

    for (INT i = 0; i < Actors.Num(); i++)
    {
        APawn* const Pawn = Cast<APawn>(Actors(i));
        if (!Pawn || !IsSkeletalMesh(Pawn->Mesh))
            continue;
        for (const TArray<FString>* List : { &Pawn->m_aAnimSetNames, &Pawn->m_aAddAnimSetNames })
            for (INT j = 0; j < List->Num(); j++)
            {
                const FString& Wanted = (*List)(j);
                if (!Wanted.Len())
                    continue;
                UMeshAnimation* const Set = FindSet(Wanted);
                if (!Set)
                    continue;
                if (FMeshInstanceOps* const Instance = MeshInstanceOps(Pawn))
                    Instance->SetSkelAnim(Set, (USkeletalMesh*)Pawn->Mesh);
            }
    }

    vFreeLevelAnimLoadersTempData(Names);
    Names.Empty();
    Loaders.Empty();
}
