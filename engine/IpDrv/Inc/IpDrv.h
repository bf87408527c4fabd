/*=============================================================================
    IpDrv.h: the internet package's umbrella header.

    The internet net driver and connection, the link actors, the
    master-server client and uplink, the HTTP download manager and the
    compress commandlets, all in the script package IpDrv (GIpDrvPackage).
    On this console the sockets are inert: a game listens and connects
    without traffic. The program registers the classes after the engine's,
    in its class order, with the lookup of a class's natives entered right
    after it.
=============================================================================*/
#pragma once

#include "Engine.h"

#include "InternetLink.h"
#include "IpDrvClasses.h"
#include "MasterServerLinks.h"
#include "HTTPDownload.h"

// The package's name.
extern const char* GIpDrvPackage;

// The package's script names (the empty name until InitSockets).
#define IPDRV_NAME(Name) extern FName IPDRV_##Name;
#include "IpDrvNames.inl"
#undef IPDRV_NAME

// The native lookups, one per class with natives: the native of the exact,
// case-sensitive name "int<Class>exec<Name>", or null.
#define DECLARE_IPDRV_NATIVE_LOOKUP(TClass) Native* FindIpDrv##TClass##Native(const char* NativeName);
IPDRV_NATIVE_CLASSES(DECLARE_IPDRV_NATIVE_LOOKUP)
#undef DECLARE_IPDRV_NATIVE_LOOKUP

#define COUNT_IPDRV_NATIVE_CLASS(TClass) +1
enum { IPDRV_NativeClassCount = 0 IPDRV_NATIVE_CLASSES(COUNT_IPDRV_NATIVE_CLASS) };
#undef COUNT_IPDRV_NATIVE_CLASS

// The lookups by class name, in the order the start-up enters them.
extern const FEngineNativeLookup GIpDrvNativeLookups[IPDRV_NativeClassCount];

// The eight link classes whose native size is not their script layout's,
// by name; empty when every one matches.
TArray<FString> IpDrvClassSizeMismatches();
