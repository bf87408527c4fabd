/*=============================================================================
    CoreHooks.h: what the Core needs to know of the packages above it.

    A few Core paths treat some classes of the upper packages specially: the
    collector and the package saver do not follow one actor from another,
    C++ names of actor classes take the "A" prefix, the object commands
    report which objects use the memory they list, the loader never
    creates objects of classes that are made at run time, it finds
    classes saved under an older name by their new one, and a poke
    refuses to take what an object cannot do without. The Core names
    none of these classes itself: the package that defines them fills
    GCoreHooks at start-up, before any package is loaded. Until then the
    Core knows no actors, no user classes, and creates every export.
=============================================================================*/
#pragma once

#include "CoreTypes.h"
#include "Names.h"

class UClass;
class UObject;
class UProperty;
class FGuid;

struct FCoreHooks
{
    // The actor class as "<Package>.<Class>"; null: there are no actors.
    const char* ActorClass = nullptr;

    // The classes (by name, in any package) whose objects the object
    // commands name as the users of what they reference. Each must be
    // loaded when such a command runs.
    const char* const* UserClasses = nullptr;
    INT NumUserClasses = 0;

    // The classes whose exports the loader leaves uncreated.
    const EName* UncreatedClasses = nullptr;
    INT NumUncreatedClasses = 0;

    // Classes renamed since packages were saved under the old name: a class
    // the loader does not find under its old name is looked for once more
    // under the new one.
    struct FClassRename
    {
        const char* OldName;
        const char* NewName;
    };
    const FClassRename* ClassRenames = nullptr;
    INT NumClassRenames = 0;

    // Object properties that a poke must leave holding an object of a given
    // class: an object left without it breaks the next time it is used. The
    // property as "<Class>.<Property>" (the class that declares it), the
    // value's class as "<Package>.<Class>".
    struct FRequiredReference
    {
        const char* Property;
        const char* ValueClass;
    };
    const FRequiredReference* RequiredReferences = nullptr;
    INT NumRequiredReferences = 0;

    // The GUID a package gets when it is saved afresh; null: a new random
    // one each time. Tools that must write the same bytes every run set it.
    FGuid (*SavedPackageGuid)(const UObject* Package) = nullptr;
};

extern FCoreHooks GCoreHooks;

// The actor class's own name (after the package), or null without actors.
const char* appActorClassName();

// Loads the actor class with these load flags; null when there are no
// actors or it cannot be loaded (unless the flags ask for a throw).
UClass* appLoadActorClass(DWORD LoadFlags);

// Whether the loader leaves exports of a class of this name uncreated.
UBOOL appIsUncreatedClass(FName ClassName);

// The class a poke must leave this property's value of; null when any
// value (none included) may go in, or when that class is not loaded.
UClass* appRequiredReferenceClass(const UProperty* Property);

// Gives ClassName its new name when the class was renamed, and answers 1;
// answers 0 and leaves it alone otherwise.
UBOOL appRenameClass(FName& ClassName);
