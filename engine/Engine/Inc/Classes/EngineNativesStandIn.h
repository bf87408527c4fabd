/*=============================================================================
    EngineNativesStandIn.h: the members that stand in for the natives of
    classes that are not built yet, one per row of such a class
    (UEngineNativeStandIn::exec<Class>_<Name>).

    The class is never instantiated or registered: it only gives those
    members a home. It adds no data and no virtual function to UObject, so
    its members run on an object of any class, as the script machine calls
    every native through a UObject member pointer; each one only hands its
    object to UnboundEngineNative.
=============================================================================*/
#pragma once

#include "Core.h"

#include "EngineNatives.h"

#define DECLARE_ENGINE_STANDIN_MEMBER(TClass, Name, Number, Owner, Shape, Body) \
    void exec##TClass##_##Name(FFrame& Stack, void* const Result);
#define DECLARE_ENGINE_STANDINS_Native(TClass)
#define DECLARE_ENGINE_STANDINS_StandIn(TClass) ENGINE_NATIVES_##TClass(DECLARE_ENGINE_STANDIN_MEMBER)
#define DECLARE_ENGINE_STANDINS(TClass, Declared, Registrar) DECLARE_ENGINE_STANDINS_##Declared(TClass)

class UEngineNativeStandIn : public UObject
{
public:
    UEngineNativeStandIn() = delete;
    ENGINE_NATIVE_CLASSES(DECLARE_ENGINE_STANDINS)
};

static_assert(sizeof(UEngineNativeStandIn) == sizeof(UObject), "the stand-in adds nothing to UObject");
