/*=============================================================================
    Download.cpp: one package into the download cache, and the default
    download manager that fetches it over a file channel.
=============================================================================*/
#include "Bunch.h"
#include "Channel.h"
#include "NetConnection.h"
#include "Download.h"
#include "NetObjects.h"

// Fetches a package from the server into the download cache. ReceiveFile chooses the package, and
// the channel version also opens a file channel and asks for it by GUID. The channel feeds the
// arriving bytes to ReceiveData, which appends them to a temporary file, and calls DownloadDone as
// it is destroyed. DownloadDone checks the file, moves it into the cache and tells the notify. The
// Error text doubles as the state: once it is not empty, later data is ignored and the file is
// discarded.
IMPLEMENT_CLASS(UDownload)
IMPLEMENT_CLASS(UChannelDownload)

static const FLOAT DOWNLOAD_ProgressSeconds = 4.f;

UDownload::UDownload()
{
    Connection = nullptr;
    PackageIndex = INDEX_NONE;
    Info = nullptr;
    UseCompression = 0;
    RecvFileAr = nullptr;
    TempFilename[0] = 0;
    Error[0] = 0;
    Transfered = 0;
    SkippedFile = 0;
    IsCompressed = 0;
    AttemptNumber = 0;
}

FString UDownload::CachedPackageName(const FGuid& Guid, INT Generation)
{
    return appCachedPackageFilename(GSys ? *GSys->CachePath : ".", Guid, Generation);
}

// Info points into the connection's package list, so the list must not be resized while the
// download runs. An index outside the list leaves Info null, and DownloadDone reports that as a
// refusal.
void UDownload::ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params, INT Compression,
                            INT Attempt)
{
    Connection = InConnection;
    PackageIndex = InPackageIndex;
    AttemptNumber = Attempt;
    TArray<FPackageInfo>& List = Connection->PackageMap->List;
    Info = InPackageIndex >= 0 && InPackageIndex < List.Num() ? &List(InPackageIndex) : nullptr;
}

void UDownload::DownloadError(const TCHAR* Text)
{
    // A longer text is cut to fit. Since an empty Error means success, the text passed in must not
    // be empty.
    appStrncpy(Error, Text, ARRAY_COUNT(Error));
}

void UDownload::Progress(const TCHAR* Str1, const TCHAR* Str2)
{
    if (Connection && Connection->Driver && Connection->Driver->Notify)
        Connection->Driver->Notify->NotifyProgress("", Str1, Str2, DOWNLOAD_ProgressSeconds);
}

static const TCHAR* PackageName(const FPackageInfo* Info)
{
    return Info && Info->Parent ? Info->Parent->GetName() : "";
}

void UDownload::ReceiveData(BYTE* Data, INT Count)
{
    // After an error nothing more is written: the download ends with it.
    if (Error[0] || !Info || Count < 0)
        return;
    // The file is created when the first data arrives, so a request that is refused outright with
    // no data leaves nothing on disc.
    if (Transfered == 0 && !RecvFileAr)
    {
        const FString Folder = GSys ? FString(*GSys->CachePath) : FString(".");
        GFileManager->MakeDirectory(*Folder, 0);
        if (appCreateTempFilename(*(Folder + "/"), TempFilename))
            RecvFileAr = GFileManager->CreateFileWriter(TempFilename, 0, GNull);
    }
    if (!RecvFileAr)
    {
        DownloadError(LocalizeError("NetOpen", "Engine"));
        return;
    }
    // A server that sends more than it announced is not filling our disc.
    if ((QWORD)Transfered + (QWORD)Count > (QWORD)Max(Info->FileSize, 0))
    {
        // The sum above is made in 64 bits because two large INTs could wrap: 2,000,000,000
        // received plus 200,000,000 more would turn negative and pass the test.
        DownloadError(LocalizeError("NetSize", "Engine"));
        return;
    }
    if (Count > 0)
        RecvFileAr->Serialize(Data, Count);
    if (RecvFileAr->IsError())
    {
        DownloadError(*LocalizeErrorFill("NetWrite", "Engine", { TempFilename }));
        return;
    }
    // Counted after the write has succeeded, so Transfered never includes bytes that failed to
    // reach the file.
    Transfered += Count;

    const TCHAR* const Key = (Info->PackageFlags & PKG_ClientOptional) ? "ReceiveOptionalFile" : "ReceiveFile";
    const FString Str1 = LocalizeProgressFill(Key, "Engine", { PackageName(Info) });
    // With 1024 of 4096 bytes this gives 25. A size of 0 shows as 100 instead of dividing by zero.
    const FLOAT Percent = Info->FileSize > 0 ? 100.f * Transfered / Info->FileSize : 100.f;
    const FString Str2 = LocalizeProgressFill("ReceiveSize", "Engine", { appItoa(Info->FileSize / 1024), FString::Printf("%3.1f", Percent) });
    Progress(*Str1, *Str2);
}

// Has to run before the file is measured, moved or deleted, since the open archive may still hold
// unwritten bytes.
void UDownload::CloseTempFile()
{
    if (!RecvFileAr)
        return;
    delete RecvFileAr;
    RecvFileAr = nullptr;
}

// A skip is possible once data has begun to arrive, and for packages flagged as optional; anything
// else is needed to play.
UBOOL UDownload::TrySkipFile()
{
    if (RecvFileAr && Info && (Info->PackageFlags & PKG_ClientOptional))
    {
        SkippedFile = 1;
        return 1;
    }
    return 0;
}

void UDownload::RecordInCacheIndex()
{
    // A private ini object: the index is read, changed and written back when
    // it goes, and never stays in the program's own ini cache.
    FConfigCacheIni CacheIni;
    const FString IniName = FString::Printf("%s/cache.ini", GSys ? *GSys->CachePath : ".");
    // GUID and generation together make the key, the same pair that names the cached file, so two
    // generations of a package get separate entries.
    const FString Key = FString::Printf("%s-%i", Info->Guid.String(), Info->RemoteGeneration);
    CacheIni.SetString("Cache", *Key, Info->URL.Len() ? *Info->URL : PackageName(Info), *IniName);
}

// Each check runs only if the ones before it passed, so the first failure is the one reported.
// Every path ends in a single NotifyReceivedFile call, if there is a notify.
void UDownload::DownloadDone()
{
    CloseTempFile();
    // Copied to locals so that the calls to the notify need nothing from this object.
    UNetConnection* const Link = Connection;
    FNetworkNotify* const Notify = Link && Link->Driver ? Link->Driver->Notify : nullptr;
    const INT Index = PackageIndex, Attempt = AttemptNumber;

    if (SkippedFile)
    {
        if (TempFilename[0])
            GFileManager->Delete(TempFilename, 0, 0);
        Progress("Success", *FString::Printf("Skipped '%s'", PackageName(Info)));
        if (Notify)
            Notify->NotifyReceivedFile(Link, Index, "", 1, Attempt);
        return;
    }
    if (!Error[0] && !Info)
        DownloadError(LocalizeError("NetRefused", "Engine"));
    // A server refuses with an empty closing bunch, so a transfer that ends without a byte is
    // taken as a refusal.
    if (!Error[0] && Transfered == 0)
        DownloadError(*LocalizeErrorFill("NetRefused", "Engine", { PackageName(Info) }));
    // The cheap size test comes before the GUID test, which has to open the file. A link that
    // dropped midway is caught here.
    if (!Error[0] && GFileManager->FileSize(TempFilename) != Info->FileSize)
        DownloadError(LocalizeError("NetSize", "Engine"));
    if (!Error[0] && !appCheckPackageFileGUID(TempFilename, Info->Guid))
        DownloadError(*LocalizeErrorFill("PackageVersion", "Core", { PackageName(Info) }));
    const FString Dest = Info ? CachedPackageName(Info->Guid, Info->RemoteGeneration) : FString();
    if (!Error[0] && !GFileManager->Move(*Dest, TempFilename, 1, 0, 0))
        DownloadError(LocalizeError("NetMove", "Engine"));

    if (Error[0])
    {
        if (TempFilename[0])
            GFileManager->Delete(TempFilename, 0, 0);
        TCHAR Reported[DOWNLOAD_TextMax];
        appStrncpy(Reported, Error, ARRAY_COUNT(Reported));
        if (Notify)
            Notify->NotifyReceivedFile(Link, Index, Reported, 0, Attempt);
        return;
    }
    // Written after the move has succeeded, so a failed download leaves no entry in the index.
    RecordInCacheIndex();
    Progress("Success", *FString::Printf("Received '%s'", PackageName(Info)));
    if (Notify)
        Notify->NotifyReceivedFile(Link, Index, "", 0, Attempt);
}

// An archive that is still open means the transfer was cut short, so its partial file is deleted.
// After DownloadDone the archive is null and the finished file is left alone.
void UDownload::Destroy()
{
    if (RecvFileAr)
    {
        CloseTempFile();
        GFileManager->Delete(TempFilename, 0, 0);
    }
    // The connection may have moved on to another download, whose pointer must survive.
    if (Connection && Connection->Download == this)
        Connection->Download = nullptr;
    Connection = nullptr;
    Super::Destroy();
}

void UDownload::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // Passes the reference to the archive, so that code which walks object references finds the
    // connection.
    Ar << Connection;
}

/*-----------------------------------------------------------------------------
    UChannelDownload.
-----------------------------------------------------------------------------*/

UChannelDownload::UChannelDownload()
{
    Ch = nullptr;
}

void UChannelDownload::StaticConstructor()
{
    // Announced to clients only when not empty, so the default manager always is.
    DownloadParams = "Enabled";
}

void UChannelDownload::ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params,
                                   INT Compression, INT Attempt)
{
    UDownload::ReceiveFile(InConnection, InPackageIndex, Params, Compression, Attempt);
    // INDEX_NONE leaves the choice of a channel number to the connection.
    Ch = (UFileChannel*)Connection->CreateChannel(CHTYPE_File, 1, INDEX_NONE);
    if (!Ch || !Info)
    {
        // With Ch null, neither TrySkipFile nor Destroy will touch the channel after this failure.
        Ch = nullptr;
        DownloadError(LocalizeError("ChAllocate", "Engine"));
        DownloadDone();
        return;
    }
    // The channel is linked back before the request goes out, so the reply has a download to go
    // to.
    Ch->Download = this;
    Ch->PackageIndex = PackageIndex;
    FOutBunch Bunch(Ch, 0);
    Bunch.bReliable = 1;
    FGuid Guid = Info->Guid;
    Bunch << Guid;
    Ch->SendBunch(&Bunch, 0);
}

// The base class decides whether skipping is allowed and sets SkippedFile. The word then travels
// in a closing bunch, and UFileChannel on the sending side drops the file when it reads it.
UBOOL UChannelDownload::TrySkipFile()
{
    if (!Ch || !UDownload::TrySkipFile())
        return 0;
    FOutBunch Bunch(Ch, 1);
    Bunch.bReliable = 1;
    FString Skip("SKIP");
    Bunch << Skip;
    Ch->SendBunch(&Bunch, 0);
    return 1;
}

void UChannelDownload::Destroy()
{
    // Unhooks the channel, which would otherwise call into a deleted download when it is destroyed
    // later.
    if (Ch && Ch->Download == this)
        Ch->Download = nullptr;
    Ch = nullptr;
    UDownload::Destroy();
}

void UChannelDownload::Serialize(FArchive& Ar)
{
    UDownload::Serialize(Ar);
    Ar << Ch;
}
