/*=============================================================================
    Download.h: fetching one package a connecting client lacks.

    A download writes what arrives to a temporary file in the download
    cache folder, checks the finished file against the size and GUID the
    server announced, moves it into the cache as "<GUID>-<generation>.qxx",
    records it in the cache's "cache.ini" and reports to the driver's notify
    object (the pending level), which starts the next package or the next
    download manager. UChannelDownload asks the server over a file channel
    of the same connection.

    Rules:
    - Everything a server sends is outside data: nothing is written past
      the announced size, and only the cache folder is written.
    - A download ends exactly once, through DownloadDone; the report to the
      notify object is the last thing it does with itself, because the
      notify object may delete it.
    - The package entry (Info) stays put while the download runs: the
      pending level changes the package list only after a download ended.
    - Main thread only.
=============================================================================*/
#pragma once

#include "Channel.h"

class UFileChannel;

enum
{
    DOWNLOAD_TextMax = 256,     // TempFilename and Error, with their terminators
};

class UDownload : public UObject
{
    DECLARE_CLASS(UDownload, UObject, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UNetConnection* Connection;
    INT             PackageIndex;
    FPackageInfo*   Info;
    FString         DownloadParams;     // announced by a server for this manager class
    INT             UseCompression;
    FArchive*       RecvFileAr;         // the temporary file while data arrives
    TCHAR           TempFilename[DOWNLOAD_TextMax];
    TCHAR           Error[DOWNLOAD_TextMax];
    INT             Transfered;
    INT             SkippedFile;
    INT             IsCompressed;
    INT             AttemptNumber;      // index into the connection's DownloadInfo

    UDownload();

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;

    // True when the user's skip of the package is taken.
    virtual UBOOL TrySkipFile();
    virtual void ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params, INT Compression,
                             INT Attempt);
    // One piece of the file as it arrives.
    virtual void ReceiveData(BYTE* Data, INT Count);
    virtual void Tick() {}
    // Replaces the error text (cut to fit).
    virtual void DownloadError(const TCHAR* Text);
    // Checks and files the package, then reports to the notify object.
    virtual void DownloadDone();

    // "<CachePath>/<GUID>-<generation>.qxx" of a package.
    static FString CachedPackageName(const FGuid& Guid, INT Generation);

private:
    void CloseTempFile();
    void Progress(const TCHAR* Str1, const TCHAR* Str2);
    void RecordInCacheIndex();
};

class UChannelDownload : public UDownload
{
    DECLARE_CLASS(UChannelDownload, UDownload, ClassFlags_Transient, Engine)
    DECLARE_CONFIG_NAME("System")

    UFileChannel* Ch;   // the file channel that carries the package

    UChannelDownload();
    void StaticConstructor();

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;
    // UDownload.
    UBOOL TrySkipFile() override;
    void ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params, INT Compression,
                     INT Attempt) override;
};
