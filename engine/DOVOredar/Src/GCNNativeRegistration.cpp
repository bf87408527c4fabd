/*=============================================================================
    GCNNativeRegistration.cpp: every native class of the program, package
    by package in a fixed order, each native lookup right after its class.

    The order is NativeClassOrder.inl. Every row registers its class (one
    whose class object already exists is left as it is): a row naming a
    class that is not declared here does not build. A class's lookup, where
    it has one, is entered right after it.
=============================================================================*/
#include "GCNMain.h"
#include "GCNStartupSteps.h"
#include "Engine.h"
#include "GCNViewport.h"
#include "PackageMapLevel.h"
#include "Channel.h"
#include "PendingLevel.h"
#include "Download.h"
#include "LoopbackNetDriver.h"
#include "DemoRecDriver.h"
#include "HuralAudio.h"
#include "TuffaIntegration.h"
#include "GameContent.h"
#include "IpDrv.h"

namespace
{
    const FNativeClassRow NativeClassRows[] =
    {
#define NATIVE_CLASS(Package, Class) { #Package, #Class, [] { return Class::StaticClass(); } },
#include "NativeClassOrder.inl"
#undef NATIVE_CLASS
    };
    static_assert(ARRAY_COUNT(NativeClassRows) == NATIVE_ClassCount, "the program registers 332 native classes");

    template<INT N> FNativeLookup LookupIn(const FEngineNativeLookup (&Lookups)[N], const char* Class)
    {
        for (const FEngineNativeLookup& Entry : Lookups)
            if (appStrcmp(Entry.ClassName, Class) == 0)
                return Entry.Lookup;
        return nullptr;
    }

    // The lookup of a class's natives; null when the class has none.
    FNativeLookup LookupOf(const FNativeClassRow& Row)
    {
        if (appStrcmp(Row.Package, "Engine") == 0)
            return LookupIn(GEngineNativeLookups, Row.Class);
        if (appStrcmp(Row.Package, GGameContentPackage) == 0)
            return LookupIn(GGameContentNativeLookups, Row.Class);
        if (appStrcmp(Row.Package, GIpDrvPackage) == 0)
            return LookupIn(GIpDrvNativeLookups, Row.Class);
        return nullptr;
    }

    void AppendLookup(INT& Count, FNativeLookup Lookup)
    {
        check(Count < NATIVE_LookupSlots - 1);
        GNativeLookupFuncs[Count++] = Lookup;
    }
}

const FNativeClassRow* NativeClassTable()
{
    return NativeClassRows;
}

void RegisterNativeClasses()
{
    INT Count = 0;
    AppendLookup(Count, &FindCoreUObjectNative);
    AppendLookup(Count, &FindCoreUCommandletNative);
    const char* Package = "";
    for (const FNativeClassRow& Row : NativeClassRows)
    {
        if (appStrcmp(Row.Package, Package) != 0 && appStrcmp(Row.Package, GGameContentPackage) == 0)
            RegisterNamesGameContent();
        Package = Row.Package;
        Row.Register();
        if (const FNativeLookup Lookup = LookupOf(Row))
            AppendLookup(Count, Lookup);
    }
    // The polls of the latent natives (Sleep, the controllers' moves, the
    // patterns' waits) have no class row of their own: without them a
    // latent command would never end.
    RegisterActorLatentPolls();
    RegisterPatternLatentPolls();
    // The in-process network transport, for an ini that names it.
    ULoopbackNetDriver::StaticClass();
    InitGCNRenderPackage();
}
