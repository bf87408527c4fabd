/*=============================================================================
    LinkerSave.cpp: the package writer. It owns the file writer, and maps
    names and objects to the indices of the file being written: during the
    saver's tagging its two tables count uses, afterwards they hold each
    name's file index and each object's reference (i+1 export, -i-1 import).
=============================================================================*/
#include "CorePrivate.h"

#include <exception>

INT GIsCheckpointing = 0;

static constinit FFileManagerError PersistStandBy;
constinit FFileManager* GPersistFileManager = &PersistStandBy;

// The licensee half of the file version, from the system setting; before the
// system object exists the plain version is written.
static UBOOL LicenseeMode()
{
    return GSys && GSys->LicenseeMode;
}

static FArchive* OpenSaver(const char* InFilename)
{
    if (!GIsCheckpointing)
        return GFileManager->CreateFileWriter(InFilename, 0, GThrow);
    FArchive* const Saver = GPersistFileManager->CreateFileWriter(InFilename, 0, GThrow);
    if (!Saver)
        throw CheckpointWriteOpenFailed;
    Saver->Seek(0);
    return Saver;
}

// An object whose constructor throws would stay in the object table with its
// memory freed, so the constructor keeps the failure here instead and the
// saver raises it once the linker is deleted again.
static std::exception_ptr GOpenFailure;

std::exception_ptr TakeLinkerSaveOpenFailure()
{
    std::exception_ptr Failure = GOpenFailure;
    GOpenFailure = nullptr;
    return Failure;
}

ULinkerSave::ULinkerSave(UObject* InParent, const char* InFilename)
    : ULinker(InParent, InFilename)
    , Saver(nullptr)
{
    GOpenFailure = nullptr;
    try
    {
        Saver = OpenSaver(InFilename);
    }
    catch (...)
    {
        GOpenFailure = std::current_exception();
    }
    if (!Saver)
    {
        Success = 0;            // the file did not open: Saver stays null
        return;
    }

    Summary.Tag = PACKAGE_FILE_TAG;
    Summary.FileVersion = PACKAGE_FILE_VERSION;
    if (LicenseeMode())
        Summary.FileVersion |= PACKAGE_FILE_VERSION_LICENSEE << 16;
    Summary.PackageFlags = InParent->IsA(UPackage::StaticClass()) ? ((UPackage*)InParent)->PackageFlags : 0;

    ArIsSaving = 1;
    ArIsPersistent = 1;
    // The data is written in the forms of the versions the summary states,
    // since those are the forms a reader of this file will expect.
    ArVer = Summary.GetFileVersion();
    ArLicenseeVer = Summary.GetFileVersionLicensee();
    ArForEdit = 0;
    ArForClient = 1;
    ArForServer = 1;

    ObjectIndices.AddZeroed(UObject::GObjObjects.Num());
    NameIndices.AddZeroed(FName::GetMaxNames());
    Success = 1;
}

void ULinkerSave::Destroy()
{
    delete Saver;               // closes the file
    Saver = nullptr;
    Super::Destroy();
}

INT ULinkerSave::MapName(FName* Name)
{
    return NameIndices.IsValidIndex(Name->GetIndex()) ? NameIndices(Name->GetIndex()) : 0;
}

INT ULinkerSave::MapObject(UObject* Object)
{
    if (!Object || !ObjectIndices.IsValidIndex((INT)Object->GetIndex()))
        return 0;
    return ObjectIndices(Object->GetIndex());
}

FArchive& ULinkerSave::operator<<(FName& Name)
{
    INT Index = MapName(&Name);
    return *this << AR_INDEX(Index);
}

FArchive& ULinkerSave::operator<<(UObject*& Object)
{
    INT Index = MapObject(Object);
    return *this << AR_INDEX(Index);
}

void ULinkerSave::Seek(INT InPos)
{
    Saver->Seek(InPos);
}

INT ULinkerSave::Tell()
{
    return Saver->Tell();
}

void ULinkerSave::Serialize(void* V, INT Length)
{
    Saver->Serialize(V, Length);
    if (Saver->IsError())
        ArIsError = 1;
}
