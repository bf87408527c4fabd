/*=============================================================================
    EmptySlots.cpp: the listers of places that have no real body yet.
=============================================================================*/
#include "CorePrivate.h"
#include "EmptySlots.h"

#include <algorithm>
#include <vector>

namespace
{
    // Registered at start-up, before any thread runs; never shrinks.
    std::vector<FEmptySlotLister>& Listers()
    {
        // Built on the first call, so a static initialiser in another file can register a lister
        // whatever the order of initialisation.
        static std::vector<FEmptySlotLister> List;
        return List;
    }
}

void appAddEmptySlotLister(FEmptySlotLister Lister)
{
    // Null and repeated listers are ignored, so each one runs once per listing.
    if (Lister && std::find(Listers().begin(), Listers().end(), Lister) == Listers().end())
        Listers().push_back(Lister);
}

void appListEmptySlots(TArray<FString>& Names)
{
    // Gathered apart from Names, so entries the caller already has are neither sorted nor checked
    // for duplicates.
    TArray<FString> All;
    for (FEmptySlotLister Lister : Listers())
        Lister(All);
    std::vector<FString> Sorted;
    for (INT i = 0; i < All.Num(); i++)
        Sorted.push_back(All(i));
    std::sort(Sorted.begin(), Sorted.end(), [](const FString& A, const FString& B) { return appStrcmp(*A, *B) < 0; });
    // std::unique drops only neighbours, hence the sort first: B, A, B becomes A, B, B and then A,
    // B.
    Sorted.erase(std::unique(Sorted.begin(), Sorted.end(),
                             [](const FString& A, const FString& B) { return appStrcmp(*A, *B) == 0; }),
                 Sorted.end());
    for (const FString& Name : Sorted)
        Names.AddItem(Name);
}
