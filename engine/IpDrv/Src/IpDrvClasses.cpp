/*=============================================================================
    IpDrvClasses.cpp: the registrations of the internet package's classes
    and script structs, its names, and the start-up check that every link
    class's script layout is its native size.
=============================================================================*/
#include "IpDrvPrivate.h"

const char* GIpDrvPackage = "IpDrv";

#define IPDRV_NAME(Name) FName IPDRV_##Name;
#include "IpDrvNames.inl"
#undef IPDRV_NAME

/*-----------------------------------------------------------------------------
    Script structs: they live inside the classes that declare them.
-----------------------------------------------------------------------------*/

#define IPDRV_STRUCT(T, Owner) \
    template<> UStruct* TNativeStruct<T>::Get() \
    { \
        static UStruct* Struct = nullptr; \
        if (!Struct) \
            Struct = MakeNativeStruct(Owner::StaticClass(), &#T[1], (INT)sizeof(T), [](FNativeFieldDeclarer& D) \
            { \
                typedef T ThisClass; \
                FIELDS_##T(ENGINE_FIELD_REFLECT) \
            }); \
        return Struct; \
    }
IPDRV_STRUCT(FIpAddr, AInternetLink)
IPDRV_STRUCT(FKeyValuePair, AMasterServerLink)
IPDRV_STRUCT(FPlayerResponseLine, AMasterServerLink)
IPDRV_STRUCT(FServerResponseLine, AMasterServerLink)
IPDRV_STRUCT(FtMasterServerEntry, AMasterServerLink)
IPDRV_STRUCT(FQueryData, AMasterServerLink)
#undef IPDRV_STRUCT

/*-----------------------------------------------------------------------------
    Classes.
-----------------------------------------------------------------------------*/

#define IPDRV_CLASS(TClass, TSuper, TFlags, TConfig) \
    IMPLEMENT_CLASS(TClass) \
    void TClass::StaticConstructor() \
    { \
        FNativeFieldDeclarer D(GetClass()); \
        FIELDS_##TClass(ENGINE_FIELD_REFLECT) \
        IpDrvStaticConstructor(GetClass()); \
    }

// The internet driver's five settings load from its section of the system ini.
// The driver is known by its name: asking for its class here would register
// it in the middle of the first link class, before its row.
static void IpDrvStaticConstructor(UClass* Class)
{
    if (appStrcmp(Class->GetName(), "TcpNetDriver") != 0)
        return;
    for (const char* Name : { "AllowPlayerPortUnreach", "LogPortUnreach", "MaxConnPerIPPerMinute",
                              "LogMaxConnPerIPPerMin", "LimitConnPerIPRangePerMinute" })
    {
        UProperty* const Property = FindField<UProperty>(Class, Name);
        check(Property);
        Property->PropertyFlags |= PropertyFlags_Config;
    }
}

#include "IpDrvClassList.inl"
#undef IPDRV_CLASS

IMPLEMENT_CLASS(UCompressCommandlet)
IMPLEMENT_CLASS(UDecompressCommandlet)

/*-----------------------------------------------------------------------------
    Start-up.
-----------------------------------------------------------------------------*/

// What a class's script properties occupy: the end of its last own
// property, or its parent's size without one, aligned as the object model
// aligns an object's block.
static INT ScriptLayoutSize(UClass* Class)
{
    INT End = Class->GetSuperClass() ? Class->GetSuperClass()->GetPropertiesSize() : 0;
    INT Alignment = (INT)alignof(UObject);
    for (TFieldIterator<UProperty> It(Class); It; ++It)
    {
        Alignment = Max(Alignment, It->GetMinAlignment());
        if (It->GetOuter() == Class)
            End = Max(End, It->Offset + It->ElementSize * It->ArrayDim);
    }
    return Align(End, Alignment);
}

// A class counts once its registration is through (its defaults exist):
// link constructors run while the classes register, and a class half way
// through has no layout to compare yet.
template<class T> static UClass* RegisteredClass()
{
    UClass* const Class = T::PrivateStaticClass;
    return Class && Class->Defaults.Num() ? Class : nullptr;
}

// The mismatches among the registered link classes; bAllRegistered tells
// whether all eight were.
static TArray<FString> LinkClassMismatches(UBOOL& bAllRegistered)
{
    struct FRow
    {
        const char* Name;
        UClass*     Class;
        INT         NativeSize;
    };
    const FRow Rows[] = {
        { "UdpLink", RegisteredClass<AUdpLink>(), (INT)sizeof(AUdpLink) },
        { "InternetLink", RegisteredClass<AInternetLink>(), (INT)sizeof(AInternetLink) },
        { "TcpLink", RegisteredClass<ATcpLink>(), (INT)sizeof(ATcpLink) },
        { "MasterServerGameStats", RegisteredClass<AMasterServerGameStats>(), (INT)sizeof(AMasterServerGameStats) },
        { "MasterServerUplink", RegisteredClass<AMasterServerUplink>(), (INT)sizeof(AMasterServerUplink) },
        { "MasterServerLink", RegisteredClass<AMasterServerLink>(), (INT)sizeof(AMasterServerLink) },
        { "MasterServerClient", RegisteredClass<AMasterServerClient>(), (INT)sizeof(AMasterServerClient) },
        { "ServerQueryClient", RegisteredClass<AServerQueryClient>(), (INT)sizeof(AServerQueryClient) },
    };
    bAllRegistered = 1;
    TArray<FString> Mismatches;
    for (const FRow& Row : Rows)
    {
        if (!Row.Class)
            bAllRegistered = 0;
        else if (ScriptLayoutSize(Row.Class) != Row.NativeSize)
            Mismatches.AddItem(FString::Printf("%s: script %i, native %i", Row.Name, ScriptLayoutSize(Row.Class),
                                               Row.NativeSize));
    }
    return Mismatches;
}

TArray<FString> IpDrvClassSizeMismatches()
{
    UBOOL bAllRegistered = 0;
    return LinkClassMismatches(bAllRegistered);
}

INT GIpDrvInitialized = 0;

UBOOL InitSockets(FString& Error)
{
    // Entered every time: the name table may have restarted since the last call.
#define IPDRV_NAME(Name) IPDRV_##Name = FName(#Name, FNAME_Intrinsic);
#include "IpDrvNames.inl"
#undef IPDRV_NAME
    // One clean pass over all eight classes is enough: a package loaded later
    // is held to the native layout by the loader itself.
    static UBOOL bLayoutsProven = 0;
    if (bLayoutsProven)
        return GIpDrvInitialized;
    UBOOL bAllRegistered = 0;
    if (LinkClassMismatches(bAllRegistered).Num())
        GError->Logf("IpDrv C++/OmbrixScript class size mismatch");
    else
        bLayoutsProven = bAllRegistered;
    return GIpDrvInitialized;
}
