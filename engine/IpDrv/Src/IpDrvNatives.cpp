/*=============================================================================
    IpDrvNatives.cpp: the internet package's native tables, their lookups
    and the registration of every native by name.

    The registrations live beside the lookups on purpose: the start-up
    refers to the lookups, so this object is always in the program and its
    registrations always run.
=============================================================================*/
#include "IpDrvPrivate.h"

#define IPDRV_NATIVE_ROW(TClass, Name) { "int" #TClass "exec" #Name, static_cast<Native>(&TClass::exec##Name) },
#define IPDRV_NATIVE_TABLE(TClass) \
    UObjectNativeInfo GIpDrv##TClass##Natives[] = \
    { \
        IPDRV_NATIVES_##TClass(IPDRV_NATIVE_ROW) \
        { nullptr, nullptr }, \
    };
IPDRV_NATIVE_CLASSES(IPDRV_NATIVE_TABLE)

#define IPDRV_NATIVE_LOOKUP(TClass) \
    Native* FindIpDrv##TClass##Native(const char* NativeName) \
    { \
        return FindEngineNativeIn(GIpDrv##TClass##Natives, NativeName); \
    }
IPDRV_NATIVE_CLASSES(IPDRV_NATIVE_LOOKUP)

#define IPDRV_NATIVE_LOOKUP_ENTRY(TClass) { #TClass, &FindIpDrv##TClass##Native },
const FEngineNativeLookup GIpDrvNativeLookups[IPDRV_NativeClassCount] =
{
    IPDRV_NATIVE_CLASSES(IPDRV_NATIVE_LOOKUP_ENTRY)
};

#define IPDRV_NATIVE_REGISTER_ROW(TClass, Name) \
    static BYTE TClass##exec##Name##Temp = GRegisterNative(NATIVE_ByName, static_cast<Native>(&TClass::exec##Name));
#define IPDRV_NATIVE_REGISTER(TClass) IPDRV_NATIVES_##TClass(IPDRV_NATIVE_REGISTER_ROW)
IPDRV_NATIVE_CLASSES(IPDRV_NATIVE_REGISTER)
