/*=============================================================================
    HTTPDownload.cpp: the HTTP download manager's settings, save form and
    skip request; the transfer itself is inert on this console.
=============================================================================*/
#include "IpDrvPrivate.h"

#include <cstddef>

// Links the proxy, redirect and compression settings to configuration, and adds this class's state
// to the base class's skip and save steps, which run first in both overrides.
IMPLEMENT_CLASS(UHTTPDownload)

UHTTPDownload::UHTTPDownload() : DownloadURL(nullptr)
{
    ProxyServerPort = 0;
    HTTPState = 0;
}

void UHTTPDownload::StaticConstructor()
{
    UClass* const Owner = GetClass();
    const TCHAR* const Section = "Settings";
    const DWORD Config = PropertyFlags_Config;
    DeclareNativeProperty<UStrProperty>(Owner, "ProxyServerHost", offsetof(UHTTPDownload, ProxyServerHost), Section, Config);
    DeclareNativeProperty<UIntProperty>(Owner, "ProxyServerPort", offsetof(UHTTPDownload, ProxyServerPort), Section, Config);
    // Configuration knows this string as RedirectToURL while native code keeps it in
    // DownloadParams; the offset is what joins the two names.
    DeclareNativeProperty<UStrProperty>(Owner, "RedirectToURL", offsetof(UHTTPDownload, DownloadParams), Section, Config);
    DeclareNativeBool(Owner, "UseCompression", { offsetof(UHTTPDownload, UseCompression), 1 }, Section);
}

UBOOL UHTTPDownload::TrySkipFile()
{
    if (!UDownload::TrySkipFile())
        return 0;
    // Reached only when the base class accepted the skip. The state changes even without a
    // connection, which only the log line needs.
    HTTPState = HTTP_Skipped;
    if (Connection)
        Connection->Logf("SKIP GUID=%s", Info->Guid.String());
    return 1;
}

void UHTTPDownload::Serialize(FArchive& Ar)
{
    UDownload::Serialize(Ar);
    // Reading and writing share this line, so its order is the stored order.
    Ar << ReceivedData << Headers << DownloadURL;
}
