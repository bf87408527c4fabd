/*=============================================================================
    CoreHooks.cpp: the hooks the packages above the Core fill at start-up.
=============================================================================*/
#include "CorePrivate.h"

FCoreHooks GCoreHooks;

const char* appActorClassName()
{
    if (!GCoreHooks.ActorClass)
        return nullptr;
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
