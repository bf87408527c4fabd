/*=============================================================================
    CoreHooks.cpp: the hooks the packages above the Core fill at start-up.
=============================================================================*/
#include "CorePrivate.h"

// Answers questions about classes of the packages above the Core from one shared table of names
// and counts. Each lookup reads the table afresh and keeps no result, so a hook counts from the
// moment it is filled. An unset actor class or an empty list gives the neutral answer: null, 0 or
// an unchanged name.
FCoreHooks GCoreHooks;

const char* appActorClassName()
{
    if (!GCoreHooks.ActorClass)
        return nullptr;
    // The last dot splits package from class, so "Engine.Actor" gives "Actor". The result points
    // into the hook's own string and is valid only as long as that is.
    const char* const Dot = appStrrchr(GCoreHooks.ActorClass, '.');
    return Dot ? Dot + 1 : GCoreHooks.ActorClass;
}

UClass* appLoadActorClass(DWORD LoadFlags)
{
    if (!GCoreHooks.ActorClass)
        return nullptr;
    return UObject::StaticLoadClass(UObject::StaticClass(), nullptr, GCoreHooks.ActorClass, nullptr, LoadFlags, nullptr);
}

UBOOL appIsUncreatedClass(FName ClassName)
{
    for (INT i = 0; i < GCoreHooks.NumUncreatedClasses; i++)
        if (ClassName == FName(GCoreHooks.UncreatedClasses[i]))
            return 1;
    return 0;
}

UClass* appRequiredReferenceClass(const UProperty* Property)
{
    const UObject* const Owner = Property ? Property->GetOuter() : nullptr;
    if (!Owner)
        return nullptr;
    const FString Name = FString(Owner->GetName()) + "." + Property->GetName();
    for (INT i = 0; i < GCoreHooks.NumRequiredReferences; i++)
    {
        const FCoreHooks::FRequiredReference& Required = GCoreHooks.RequiredReferences[i];
        if (appStricmp(*Name, Required.Property) == 0)
            return FindObject<UClass>(OUTER_Any, Required.ValueClass);
    }
    return nullptr;
}

UBOOL appRenameClass(FName& ClassName)
{
    if (ClassName == NAME_None)
        return 0;
    for (INT i = 0; i < GCoreHooks.NumClassRenames; i++)
    {
        const FCoreHooks::FClassRename& Rename = GCoreHooks.ClassRenames[i];
        // Unknown to the name table: no object was ever saved under it.
        const FName OldName(Rename.OldName, FNAME_Find);
        if (OldName != NAME_None && ClassName == OldName)
        {
            // One rename per call: with A to B and B to C in the table, A comes back as B.
            ClassName = FName(Rename.NewName, FNAME_Add);
            return 1;
        }
    }
    return 0;
}
