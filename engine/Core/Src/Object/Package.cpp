/*=============================================================================
    Package.cpp: package objects, their binding to the program's native code
    and the lookup of natives by name.
=============================================================================*/
#include "CorePrivate.h"

// Longest base directory and package name we build a handle name from.
enum { PACKAGE_DllNameMax = 1024 };

UPackage::UPackage()
{
    BindPackage();
    bDirty = 0;
}

// Only a top-level package binds, once. Natively built objects queued for
// registration are registered as soon as a handle is there, once the object
// system's start-up has begun (GObjNoRegister set); before that they wait for
// the start-up's own registration pass.
void UPackage::BindPackage()
{
    if (GetOuter() || DllHandle || AttemptedBind)
        return;
    char DllName[PACKAGE_DllNameMax];
    appSnprintf(DllName, ARRAY_COUNT(DllName), "%s%s", appBaseDir(), GetName());
    AttemptedBind = 1;

    const INT bStarted = GObjNoRegister;
    GObjNoRegister = 0;
    DllHandle = appGetDllHandle(DllName);
    GObjNoRegister = bStarted;
    if (DllHandle && bStarted)
        ProcessRegistrants();
}

void* UPackage::GetDllExport(const char* ExportName, UBOOL Checked)
{
    for (FNativeLookup Lookup : GNativeLookupFuncs)
        if (Lookup)
            if (Native* const Found = Lookup(ExportName))
                return Found;
    if (Checked && !ParseParam(GCmdLine, "nobind"))
        GError->Logf("%s", *LocalizeErrorFill("NotInDll", "Core", { ExportName, GetName() }));
    return nullptr;
}

void UPackage::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Linker.Package");
    Count.AddPointerRef(this, GetName());
    if (Class)
        Class->CountMemProperties(Count, (BYTE*)this);
    Count.Add(sizeof(DllHandle) + sizeof(AttemptedBind) + sizeof(PackageFlags) + sizeof(bDirty) + sizeof(SCCState));
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    The object's side.
-----------------------------------------------------------------------------*/

// Every top-level package of this program is natively bound, so in effect
// no package ever becomes dirty here.
void UObject::MarkPackageDirty(UBOOL InDirty)
{
    UObject* Outermost = this;
    while (Outermost->GetOuter())
        Outermost = Outermost->GetOuter();
    if (!Outermost->IsA(UPackage::StaticClass()))
        return;
    UPackage* const Package = (UPackage*)Outermost;
    if (!Package->DllHandle && Package->GetFName() != FName(NAME_Package))
        Package->SetDirty(InDirty);
}
