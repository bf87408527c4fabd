/*=============================================================================
    HTTPDownload.cpp: the HTTP download manager's settings, save form and
    skip request; the transfer itself is inert on this console.
=============================================================================*/
#include "IpDrvPrivate.h"

#include <cstddef>

IMPLEMENT_CLASS(UHTTPDownload)

UHTTPDownload::UHTTPDownload() : DownloadURL(nullptr)
{
    ProxyServerPort = 0;
    HTTPState = 0;
    LocalAddr = 0;
    ServerAddr = 0;
    ServerSocket = 0;
    ResolveInfo = nullptr;
    ConnectStartTime = 0.0;
}

namespace
{
    template<class T> T* DeclareSetting(UClass* Owner, const char* Name, size_t Offset)
    {
        UObject* const Memory = UObject::StaticAllocateObject(T::StaticClass(), Owner, FName(Name, FNAME_Add),
                                                              ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        return Memory ? new(Memory) T(EC_CppProperty, (INT)Offset, "Settings", PropertyFlags_Config) : nullptr;
    }
}

void UHTTPDownload::StaticConstructor()
{
    UClass* const Owner = GetClass();
    DeclareSetting<UStrProperty>(Owner, "ProxyServerHost", offsetof(UHTTPDownload, ProxyServerHost));
    DeclareSetting<UIntProperty>(Owner, "ProxyServerPort", offsetof(UHTTPDownload, ProxyServerPort));
    DeclareSetting<UStrProperty>(Owner, "RedirectToURL", offsetof(UHTTPDownload, DownloadParams));
    if (UBoolProperty* const Compression = DeclareSetting<UBoolProperty>(Owner, "UseCompression",
                                                                          offsetof(UHTTPDownload, UseCompression)))
        Compression->BitMask = 1;
}

UBOOL UHTTPDownload::TrySkipFile()
{
    if (!UDownload::TrySkipFile())
        return 0;
    HTTPState = HTTP_Skipped;
    if (Connection)
        Connection->Logf("SKIP GUID=%s", Info->Guid.String());
    return 1;
}

void UHTTPDownload::Destroy()
{
    UDownload::Destroy();
}

void UHTTPDownload::Serialize(FArchive& Ar)
{
    UDownload::Serialize(Ar);
    Ar << ReceivedData << Headers << DownloadURL;
}
