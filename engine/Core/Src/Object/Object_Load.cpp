/*=============================================================================
    Object_Load.cpp: the loading interface: packages by name or file,
    objects and classes by dotted path, load brackets, and releasing the
    readers again.

    Every load runs inside a bracket (BeginLoad/EndLoad). Objects created
    inside any bracket are completed when the outermost one closes: all are
    preloaded (per linker, in file order), and once a preload pass creates
    nothing new, all are post-loaded. Load errors are thrown as TCHAR* and
    reported through SafeLoadError as the load flags say.
=============================================================================*/
#include "CorePrivate.h"

#include <cstdarg>

INT UObject::GObjBeginLoadCount = 0;
INT UObject::GImportCount = 0;

enum { RESOLVE_MaxText = 1024, RESOLVE_MaxPart = 256 };

/*-----------------------------------------------------------------------------
    Reporting.
-----------------------------------------------------------------------------*/

void UObject::SafeLoadError(DWORD LoadFlags, const char* Error, const char* Fmt, ...)
{
    char Text[4096];
    va_list Args;
    va_start(Args, Fmt);
    appVsnprintf(Text, ARRAY_COUNT(Text), Fmt, Args);
    va_end(Args);

    if (LoadFlags & LoadFlags_Throw)
        appThrowf("%s", Error);
    if (LoadFlags & LoadFlags_Fatal)
        GError->Logf("%s", Text);
    if (!(LoadFlags & LoadFlags_NoWarning))
        GWarn->Logf("%s", Text);
}

/*-----------------------------------------------------------------------------
    Names and packages.
-----------------------------------------------------------------------------*/

// "ini:Section.Key" / "usr:Section.Key": the configured value replaces the name.
static UBOOL ReadConfiguredName(const char*& InName)
{
    const UBOOL bSystem = appStrnicmp(InName, "ini:", 4) == 0;
    const UBOOL bUser   = appStrnicmp(InName, "usr:", 4) == 0;
    if ((!bSystem && !bUser) || appStrlen(InName) >= RESOLVE_MaxText || !appStrchr(InName, '.'))
        return 1;

    char Section[RESOLVE_MaxPart];
    appStrncpy(Section, InName + 4, RESOLVE_MaxPart);
    char* const LastDot = appStrrchr(Section, '.');
    if (!LastDot)
        return 0;   // the dot lay beyond the kept part
    *LastDot = 0;
    char Value[RESOLVE_MaxText];
    if (!GConfig || !GConfig->GetString(Section, LastDot + 1, Value, RESOLVE_MaxText, bSystem ? "System" : "User"))
        return 0;
    // Entered in the name table so that the text outlives this call.
    InName = *FName(Value, FNAME_Add);
    return 1;
}

// One dotted part without creating: a package first, then any object; with no
// outer given, a part found in no package at all is also looked up anywhere.
static UObject* FindNamePart(UObject* InPackage, const char* Part)
{
    if (UObject* const Package = UObject::StaticFindObject(UPackage::StaticClass(), InPackage, Part))
        return Package;
    if (UObject* const Any = UObject::StaticFindObject(nullptr, InPackage, Part))
        return Any;
    return InPackage ? nullptr : UObject::StaticFindObject(nullptr, OUTER_Any, Part);
}

UBOOL UObject::ResolveName(UObject*& InPackage, const char*& InName, UBOOL Create, UBOOL Throw)
{
    if (!ReadConfiguredName(InName))
        return 0;
    if (appStrchr(InName, '%'))
        return 0;

    for (const char* Dot = appStrchr(InName, '.'); Dot; Dot = appStrchr(InName, '.'))
    {
        const INT PartSize = (INT)(Dot - InName) + 1;
        if (PartSize > RESOLVE_MaxPart)
            return 0;                   // no name is that long
        char Part[RESOLVE_MaxPart];
        appStrncpy(Part, InName, PartSize);
        UObject* const Found = Create ? (UObject*)CreatePackage(InPackage, Part) : FindNamePart(InPackage, Part);
        if (!Found)
            return 0;
        InPackage = Found;
        InName = Dot + 1;
    }
    return 1;
}

UPackage* UObject::CreatePackage(UObject* InOuter, const char* InName)
{
    if (!ResolveName(InOuter, InName, 1, 0))
        return nullptr;
    if (UPackage* const Found = (UPackage*)StaticFindObject(UPackage::StaticClass(), InOuter, InName))
        return Found;
    return (UPackage*)StaticConstructObject(UPackage::StaticClass(), InOuter, FName(InName, FNAME_Add), ObjectFlags_Public, nullptr, GError);
}

/*-----------------------------------------------------------------------------
    Linkers.
-----------------------------------------------------------------------------*/

ULinkerLoad* UObject::GetLoader(INT i)
{
    UObject* const Object = GObjLoaders(i);
    if (!Object->IsA(ULinkerLoad::StaticClass()))
        GError->Logf("Cast of %s to %s failed", Object->GetFullName(), ULinkerLoad::StaticClass()->GetName());
    return (ULinkerLoad*)Object;
}

static ULinkerLoad* FindLinkerOf(UObject* Root)
{
    for (INT i = 0; i < UObject::GObjLoaders.Num(); i++)
        if (UObject::GetLoader(i)->LinkerRoot == Root)
            return UObject::GetLoader(i);
    return nullptr;
}

// Every top-level package bound itself to the program's native code when it was
// made (the platform hands out a handle for every name).
static UBOOL HasNativeHandle(UObject* Package)
{
    return Package->IsA(UPackage::StaticClass()) && ((UPackage*)Package)->DllHandle;
}

// The package name of a file: its last path component up to its first ".".
static void PackageNameOfFile(const char* Filename, char* Result, INT MaxLen)
{
    const char* Start = Filename;
    for (const char* C = Filename; *C; C++)
        if (*C == '/' || *C == '\\' || *C == ':')
            Start = C + 1;
    INT Len = 0;
    while (Start[Len] && Start[Len] != '.')
        Len++;
    appStrncpy(Result, Start, Min(Len + 1, MaxLen));
}

ULinkerLoad* UObject::GetPackageLinker(UObject* InOuter, const char* InFilename, DWORD LoadFlags,
                                       UPackageMap* Sandbox, FGuid* CompatibleGuid, INT GenerationLevel)
{
    ULinkerLoad* Result = InOuter ? FindLinkerOf(InOuter) : nullptr;
    char NewFilename[PACKAGE_PATH_MAX] = "";
    try
    {
        if (!Result && !InFilename)
        {
            if (!InOuter)
                appThrowf("%s", LocalizeError("PackageResolveFailed", "Core"));
            if (!appFindPackageFile(InOuter->GetName(), CompatibleGuid, NewFilename, GenerationLevel))
            {
                if ((LoadFlags & LoadFlags_AllowNative) && HasNativeHandle(InOuter))
                    return nullptr;
                appThrowf("%s", *LocalizeErrorFill("PackageNotFound", "Core", { InOuter->GetName() }));
            }
        }
        else if (!Result)
        {
            if (!appFindPackageFile(InFilename, CompatibleGuid, NewFilename, GenerationLevel))
                appThrowf("%s", *LocalizeErrorFill("FileNotFound", "Core", { InFilename }));
            char PackageName[PACKAGE_PATH_MAX];
            PackageNameOfFile(InFilename, PackageName, ARRAY_COUNT(PackageName));
            UPackage* const FilePackage = CreatePackage(nullptr, PackageName);
            if (!InOuter)
            {
                if (!FilePackage)
                    appThrowf("%s", *LocalizeErrorFill("FilenameToPackage", "Core", { InFilename }));
                InOuter = FilePackage;
                Result = FindLinkerOf(InOuter);
            }
            else if (InOuter != FilePackage)
            {
                ResetLoaders(InOuter, 0, 1);
            }
        }
        if (Sandbox && !Sandbox->SupportsPackage(InOuter))
            appThrowf("%s", *LocalizeErrorFill("Sandbox", "Core", { InOuter->GetName() }));
        if (!Result)
            Result = new(GetTransientPackage(), FName(NAME_None)) ULinkerLoad(InOuter, NewFilename, LoadFlags);
        if (CompatibleGuid && Result->Summary.Guid != *CompatibleGuid)
            appThrowf("%s", *LocalizeErrorFill("PackageVersion", "Core", { InOuter->GetName() }));
    }
    catch (const TCHAR* Error)
    {
        const char* const Name = InFilename ? InFilename : InOuter ? InOuter->GetName() : "NULL";
        SafeLoadError(LoadFlags, Error, "%s", *LocalizeErrorFill("FailedLoad", "Core", { Name, Error }));
    }
    return Result;
}

void UObject::VerifyLinker(ULinkerLoad* Linker)
{
    Linker->Verify();
}

/*-----------------------------------------------------------------------------
    Load brackets.
-----------------------------------------------------------------------------*/

void UObject::BeginLoad()
{
    GObjBeginLoadCount++;
}

// Objects of one linker together, each linker's in file order.
static INT CompareLoadOrder(UObject* const& A, UObject* const& B)
{
    ULinkerLoad* const LinkerA = A->GetLinker();
    ULinkerLoad* const LinkerB = B->GetLinker();
    if (LinkerA != LinkerB)
    {
        const INT IndexA = LinkerA ? (INT)LinkerA->GetIndex() : -1;
        const INT IndexB = LinkerB ? (INT)LinkerB->GetIndex() : -1;
        return IndexA < IndexB ? -1 : 1;
    }
    if (!LinkerA)
        return 0;
    const INT OffsetA = LinkerA->ExportMap(A->GetLinkerIndex()).SerialOffset;
    const INT OffsetB = LinkerB->ExportMap(B->GetLinkerIndex()).SerialOffset;
    return OffsetA < OffsetB ? -1 : OffsetA > OffsetB ? 1 : 0;
}

static void CompleteLoadedObjects()
{
    TArray<UObject*> Loaded;
    while (UObject::GObjLoaded.Num())
    {
        for (INT i = 0; i < UObject::GObjLoaded.Num(); i++)
            Loaded.AddItem(UObject::GObjLoaded(i));
        UObject::GObjLoaded.Empty();
        if (UObject::GSortBeforeLoading)
            Sort(&Loaded(0), Loaded.Num(), CompareLoadOrder);
        for (INT i = 0; i < Loaded.Num(); i++)
        {
            UObject* const Object = Loaded(i);
            if ((Object->GetFlags() & ObjectFlags_NeedLoad) && Object->GetLinker())
                Object->GetLinker()->Preload(Object);
        }
        if (UObject::GObjLoaded.Num())
            continue;
        for (INT i = 0; i < Loaded.Num(); i++)
            Loaded(i)->ConditionalPostLoad();
    }
}

// Resolved imports are forgotten at the end of a bracket so that nothing keeps
// pointing at objects the collector may free; native ones never go away.
static void ForgetImports()
{
    for (INT i = 0; i < UObject::GObjLoaders.Num(); i++)
    {
        ULinkerLoad* const Linker = UObject::GetLoader(i);
        for (INT j = 0; j < Linker->ImportMap.Num(); j++)
        {
            FObjectImport& Import = Linker->ImportMap(j);
            if (Import.XObject && !(Import.XObject->GetFlags() & ObjectFlags_Native))
                Import.XObject = nullptr;
        }
    }
}

UBOOL TakeFlashFileRefused();

// A fault in the data of a disc package is fatal. One in a file from flash
// (a save or checkpoint) is the load error of that file: what was read for
// the load is dropped and the error goes to the bracket's caller.
void UObject::EndLoad()
{
    check(GObjBeginLoadCount > 0);
    if (--GObjBeginLoadCount > 0)
        return;
    TakeFlashFileRefused();
    try
    {
        CompleteLoadedObjects();
    }
    catch (const TCHAR* Error)
    {
        if (!TakeFlashFileRefused())
        {
            GError->Logf("%s", Error);
            return;
        }
        GObjLoaded.Empty();
        ForgetImports();
        GImportCount = 0;
        throw;
    }
    if (GImportCount)
    {
        ForgetImports();
        GImportCount = 0;
    }
}

/*-----------------------------------------------------------------------------
    Loading.
-----------------------------------------------------------------------------*/

// Copies a thrown load error aside: the thrower's buffer is reused by the next one.
static void KeepError(const TCHAR* Error, char* Kept, INT Size)
{
    appStrncpy(Kept, Error ? Error : "", Size);
}

// Runs Body inside a load bracket. A thrown load error is kept in Error and
// answers 0; anything else closes the bracket and goes on up.
template<class F> static UBOOL RunInLoadBracket(F Body, char* Error, INT ErrorSize)
{
    UBOOL bOk = 1;
    UObject::BeginLoad();
    try
    {
        Body();
    }
    catch (const TCHAR* Thrown)
    {
        KeepError(Thrown, Error, ErrorSize);
        bOk = 0;
    }
    catch (...)
    {
        // The first failure goes on; the end of the load may refuse its file as well.
        try
        {
            UObject::EndLoad();
        }
        catch (const TCHAR*)
        {
        }
        throw;
    }
    try
    {
        UObject::EndLoad();
    }
    catch (const TCHAR* Thrown)
    {
        if (bOk)
            KeepError(Thrown, Error, ErrorSize);
        bOk = 0;
    }
    return bOk;
}

static UObject* FindInMemory(UClass* ObjectClass, UObject* InOuter, const char* InName)
{
    const UBOOL bAnyPackage = InOuter == OUTER_Any;
    UObject* Outer = bAnyPackage ? nullptr : InOuter;
    if (!UObject::ResolveName(Outer, InName, 0, 0))
        return nullptr;
    return UObject::StaticFindObject(ObjectClass, bAnyPackage && !Outer ? OUTER_Any : Outer, InName);
}

UObject* UObject::StaticLoadObject(UClass* ObjectClass, UObject* InOuter, const char* InName, const char* Filename,
                                   DWORD LoadFlags, UPackageMap* Sandbox)
{
    check(ObjectClass);
    check(InName);
    const char* const OrigName = InName;
    UObject* Outer = InOuter == OUTER_Any ? nullptr : InOuter;
    UObject* Result = nullptr;
    char Error[4096] = "";

    const UBOOL bFailed = !RunInLoadBracket([&] {
        const UBOOL bResolved = ResolveName(Outer, InName, 1, 1);
        UObject* TopOuter = Outer;
        while (TopOuter && TopOuter->GetOuter())
            TopOuter = TopOuter->GetOuter();
        // A name that does not resolve (a "%", a missing ini key) reaches no file.
        // A bare name with neither an outer nor a file names no package: the
        // linker look-up refuses it ("PackageResolveFailed").
        if (bResolved && !(LoadFlags & LoadFlags_NoFiles))
        {
            ULinkerLoad* const Linker = GetPackageLinker(TopOuter, Filename, LoadFlags | LoadFlags_Throw | LoadFlags_AllowNative,
                                                         Sandbox, nullptr);
            if (Linker)
                Result = Linker->Create(ObjectClass, FName(InName, FNAME_Add), LoadFlags, 0);
        }
        if (!Result)
            Result = FindInMemory(ObjectClass, InOuter, OrigName);
        if (!Result)
            appThrowf("%s", *LocalizeErrorFill("ObjectNotFound", "Core",
                                               { ObjectClass->GetName(), Outer ? Outer->GetPathName() : "None", InName }));
    }, Error, ARRAY_COUNT(Error));
    if (!bFailed)
        return Result;
    SafeLoadError(LoadFlags, Error, "%s",
                  *LocalizeErrorFill("FailedLoadObject", "Core",
                                     { ObjectClass->GetName(), Outer ? Outer->GetPathName() : "None", InName, Error }));
    return nullptr;
}

UClass* UObject::StaticLoadClass(UClass* BaseClass, UObject* InOuter, const char* InName, const char* Filename,
                                 DWORD LoadFlags, UPackageMap* Sandbox)
{
    check(BaseClass);
    try
    {
        UClass* const Class = (UClass*)StaticLoadObject(UClass::StaticClass(), InOuter, InName, Filename,
                                                        LoadFlags | LoadFlags_Throw, Sandbox);
        if (Class && Class != (UClass*)(PTRINT)-1 && !Class->IsChildOf(BaseClass))
            appThrowf("%s", *LocalizeErrorFill("LoadClassMismatch", "Core", { Class->GetFullName(), BaseClass->GetName() }));
        return Class;
    }
    catch (const TCHAR* Error)
    {
        char Kept[4096];
        KeepError(Error, Kept, ARRAY_COUNT(Kept));
        SafeLoadError(LoadFlags, Kept, "%s", Kept);
        return nullptr;
    }
}

UObject* UObject::LoadPackage(UObject* InOuter, const char* Filename, DWORD LoadFlags)
{
    if (!Filename || !*Filename)
        return nullptr;
    UObject* Result = nullptr;
    char Error[4096] = "";

    const UBOOL bFailed = !RunInLoadBracket([&] {
        // A checkpoint names its file exactly and is read afresh from flash memory.
        ULinkerLoad* const Linker = GIsCheckpointing
            ? new(GetTransientPackage(), FName(NAME_None)) ULinkerLoad(InOuter, Filename, LoadFlags)
            : GetPackageLinker(InOuter, Filename, LoadFlags | LoadFlags_Throw, nullptr, nullptr);
        if (Linker && !(LoadFlags & LoadFlags_VerifyOnly))
        {
            if (LoadFlags & LoadFlags_ClassesOnly)
                Linker->LoadAllClasses();
            else
                Linker->LoadAllObjects();
        }
        Result = Linker ? Linker->LinkerRoot : nullptr;
    }, Error, ARRAY_COUNT(Error));
    if (!bFailed)
        return Result;
    SafeLoadError(LoadFlags, Error, "%s", *LocalizeErrorFill("FailedLoadPackage", "Core", { Error }));
    return nullptr;
}

/*-----------------------------------------------------------------------------
    Releasing linkers.
-----------------------------------------------------------------------------*/

// Class flag of classes whose objects stay bound to their linker when only
// the dynamic objects are detached.
enum : DWORD { CLASS_KeepsLinkerOnDynamicReset = 0x80 };

void UObject::ResetLoaders(UObject* Pkg, UBOOL DynamicOnly, UBOOL ForceLazyLoad)
{
    for (INT i = GObjLoaders.Num() - 1; i >= 0; i--)
    {
        ULinkerLoad* const Linker = GetLoader(i);
        if (!Pkg || Linker->LinkerRoot == Pkg)
        {
            if (DynamicOnly)
            {
                for (INT j = 0; j < Linker->ExportMap.Num(); j++)
                {
                    UObject* const Object = Linker->ExportMap(j).Get_Object();
                    if (Object && Object->GetLinker() == Linker && !(Object->GetClass()->ClassFlags & CLASS_KeepsLinkerOnDynamicReset))
                        Linker->DetachExport(j);
                }
            }
            else if (ForceLazyLoad)
            {
                Linker->DetachAllLazyLoaders(1);
            }
            continue;
        }
        for (INT j = 0; j < Linker->ImportMap.Num(); j++)
        {
            FObjectImport& Import = Linker->ImportMap(j);
            if (Import.SourceLinker && Import.SourceLinker->LinkerRoot == Pkg)
            {
                Import.SourceLinker = nullptr;
                Import.SourceIndex = INDEX_NONE;
            }
        }
    }
    if (DynamicOnly)
        return;
    for (INT i = GObjLoaders.Num() - 1; i >= 0; i--)
    {
        if (i >= GObjLoaders.Num())
            continue;
        ULinkerLoad* const Linker = GetLoader(i);
        if (!Pkg || Linker->LinkerRoot == Pkg)
            delete Linker;
    }
}

UBOOL UObject::DeletePackage(const char* Filename)
{
    if (UObject* const Package = LoadPackage(nullptr, Filename, LoadFlags_None))
        ResetLoaders(Package, 0, 1);
    return GFileManager->Delete(Filename, 0, 1);
}
