/*=============================================================================
    HTTPDownload.h: the download manager that would fetch a missing package
    from a web server named by the game server's redirect URL.

    On this console there are no sockets: starting a file and ticking do
    nothing, so an HTTP download neither proceeds nor ends by itself. What
    it keeps is its settings (read from its section of the system ini), its
    state for a save, and its answer to the user's skip of an optional
    package: the server is told "SKIP GUID=<guid>" on the connection.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Download.h"

enum { HTTP_Skipped = 6 };      // HTTPState once the user skipped the file

class UHTTPDownload : public UDownload
{
    DECLARE_CLASS(UHTTPDownload, UDownload, ClassFlags_Transient | ClassFlags_Config, IpDrv)
    DECLARE_CONFIG_NAME("System")

    FStringNoInit   ProxyServerHost;
    INT             ProxyServerPort;
    BYTE            HTTPState;
    FURL            DownloadURL;
    TArray<BYTE>    ReceivedData;
    TArray<FString> Headers;

    UHTTPDownload();
    // The four settings: "ProxyServerHost", "ProxyServerPort", "RedirectToURL"
    // (the base's DownloadParams) and "UseCompression".
    void StaticConstructor();

    // UObject.
    void Serialize(FArchive& Ar) override;
    // UDownload.
    UBOOL TrySkipFile() override;
    // Inert: not even the connection and package are taken.
    void ReceiveFile(UNetConnection* InConnection, INT InPackageIndex, const TCHAR* Params, INT Compression,
                     INT Attempt) override {}
    void Tick() override {}
};
