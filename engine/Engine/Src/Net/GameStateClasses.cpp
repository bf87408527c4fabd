/*=============================================================================
    GameStateClasses.cpp: the level summary's localised title and the
    manifest's entries.
=============================================================================*/
#include "GameStateClasses.h"

/*-----------------------------------------------------------------------------
    ULevelSummary.
-----------------------------------------------------------------------------*/

void ULevelSummary::PostLoad()
{
    Super::PostLoad();
    if (GUglyHackFlags & HACK_NoDefaultsConfig)
        return;
    // The title is looked up under the package's name, which is the outer's. A summary without an
    // outer uses its own name.
    const char* const PackageName = GetOuter() ? GetOuter()->GetName() : GetName();
    const char* const Text = Localize("LevelInfo0", "Title", PackageName, nullptr, 1);
    // A missing or empty translation keeps the loaded title. The last test compares addresses and
    // avoids assigning the string from its own buffer.
    if (!Text || !*Text || Text == *Title)
        return;
    // An assignment: the localised title may be longer than the loaded one.
    Title = Text;
}

/*-----------------------------------------------------------------------------
    UManifest.
-----------------------------------------------------------------------------*/

void UManifest::AddEntry(const FString& Name)
{
    // Takes the first slot that RemoveEntry has blanked before growing the array. Duplicates are
    // not looked for.
    for (INT i = 0; i < ManifestEntries.Num(); i++)
    {
        if (appStricmp(*ManifestEntries(i), "") == 0)
        {
            ManifestEntries(i) = Name;
            return;
        }
    }
    ManifestEntries.AddItem(Name);
}

// Ignores case and returns the first match. An empty name finds a freed slot.
INT UManifest::FindEntry(const FString& Name) const
{
    for (INT i = 0; i < ManifestEntries.Num(); i++)
        if (appStricmp(*ManifestEntries(i), *Name) == 0)
            return i;
    return INDEX_NONE;
}

void UManifest::RemoveEntry(INT Index)
{
    // The slot is blanked, not removed, so the indices of the other entries stay valid. A bad
    // index is ignored.
    if (ManifestEntries.IsValidIndex(Index))
        ManifestEntries(Index) = "";
}
