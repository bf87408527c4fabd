// The HTTP download manager: its settings from the system ini, its inert
// transfer, its skip request on the connection and its destruction.
#include "IpDrvTestSupport.h"
#include "ByteArchive.h"
#include "ErrorTrap.h"
#include "LoopbackNet.h"
#include "../Core/IniTestFiles.h"

class HTTPDownload : public IpDrvWorld
{
protected:
    FIniTestScope       Ini;                // a system ini of the test's own, its files in memory
    FMemoryFileManager& Files = Ini.Disk;
    FLoopbackPair*      Pair = nullptr;
    const FGuid         Guid{ 0x11, 0x22, 0x33, 0xABCDEF };

    void SetUp() override
    {
        IpDrvWorld::SetUp();
        Pair = new FLoopbackPair;
        Pair->ClientSide->CreateChannel(CHTYPE_Control, 1, 0);
    }
    void TearDown() override
    {
        delete Pair;
        IpDrvWorld::TearDown();
    }

    UHTTPDownload* MakeDownload()
    {
        return ConstructObject<UHTTPDownload>(UHTTPDownload::StaticClass(), UObject::GetTransientPackage());
    }

    // A download of the client's package 0 with its first bytes received,
    // as the base class would have it while a file arrives.
    UHTTPDownload* ReceivingDownload(DWORD PackageFlags)
    {
        FPackageInfo Package;
        Package.Guid = Guid;
        Package.PackageFlags = PackageFlags;
        UNetConnection* const Link = Pair->ClientSide;
        Link->PackageMap->List.Empty();
        Link->PackageMap->List.AddItem(Package);
        UHTTPDownload* const Download = MakeDownload();
        Download->Connection = Link;
        Download->PackageIndex = 0;
        Download->Info = &Link->PackageMap->List(0);
        appStrcpy(Download->TempFilename, "Cache/Part.tmp");
        Download->RecvFileAr = Files.CreateFileWriter(Download->TempFilename, 0, GNull);
        return Download;
    }

    std::vector<std::string> ServerHeard()
    {
        for (INT i = 0; i < 3; i++)
            Pair->Tick(0.05f);
        std::vector<std::string> Heard;
        for (INT i = 0; i < Pair->ServerNotify.Texts.Num(); i++)
            Heard.push_back(*Pair->ServerNotify.Texts(i));
        return Heard;
    }
};

TEST_F(HTTPDownload, TheFourSettingsComeFromTheClassSectionOfTheSystemIni)
{
    UClass* const Class = UHTTPDownload::StaticClass();
    for (const char* Name : { "ProxyServerHost", "ProxyServerPort", "RedirectToURL", "UseCompression" })
    {
        UProperty* const Property = FindField<UProperty>(Class, Name);
        ASSERT_NE(Property, nullptr) << Name;
        EXPECT_TRUE(Property->PropertyFlags & PropertyFlags_Config) << Name;
    }
    GConfig->SetString("IpDrv.HTTPDownload", "ProxyServerHost", "proxy.lan");
    GConfig->SetString("IpDrv.HTTPDownload", "ProxyServerPort", "3128");
    GConfig->SetString("IpDrv.HTTPDownload", "RedirectToURL", "http://files.lan/packages/");
    GConfig->SetString("IpDrv.HTTPDownload", "UseCompression", "True");
    UHTTPDownload* const Download = MakeDownload();
    Download->LoadConfig();
    EXPECT_STREQ(*Download->ProxyServerHost, "proxy.lan");
    EXPECT_EQ(Download->ProxyServerPort, 3128);
    EXPECT_STREQ(*Download->DownloadParams, "http://files.lan/packages/") << "the redirect is the base's parameters";
    EXPECT_EQ(Download->UseCompression, 1);
    EXPECT_EQ(Download->HTTPState, 0);
    Download->ConditionalDestroy();
}

// Starting a file and ticking do nothing: not even the connection is taken,
// and the client's connection keeps waiting without a word to the server.
TEST_F(HTTPDownload, TheTransferIsInert)
{
    UHTTPDownload* const Download = MakeDownload();
    Download->ReceiveFile(Pair->ClientSide, 0, "http://files.lan/", 1, 2);
    for (INT i = 0; i < 3; i++)
        Download->Tick();
    EXPECT_EQ(Download->Connection, nullptr);
    EXPECT_EQ(Download->PackageIndex, INDEX_NONE);
    EXPECT_EQ(Download->AttemptNumber, 0);
    EXPECT_EQ(Download->RecvFileAr, nullptr);
    EXPECT_TRUE(Files.Files.empty());
    EXPECT_TRUE(ServerHeard().empty());
    Download->ConditionalDestroy();
}

TEST_F(HTTPDownload, ASkipTheBaseTakesTellsTheServerTheGuid)
{
    struct FCase { DWORD Flags; bool bReceiving; bool bTaken; };
    for (const FCase& C : { FCase{ PKG_ClientOptional, true, true }, FCase{ 0, true, false },
                            FCase{ PKG_ClientOptional, false, false } })
    {
        Pair->ServerNotify.Texts.Empty();
        UHTTPDownload* const Download = ReceivingDownload(C.Flags);
        if (!C.bReceiving)
        {
            delete Download->RecvFileAr;
            Download->RecvFileAr = nullptr;
        }
        Download->HTTPState = 3;
        EXPECT_EQ(!!Download->TrySkipFile(), C.bTaken) << C.Flags << C.bReceiving;
        EXPECT_EQ(Download->HTTPState, C.bTaken ? HTTP_Skipped : 3);
        EXPECT_EQ(ServerHeard(), C.bTaken ? std::vector<std::string>{ "SKIP GUID=00000011000000220000003300ABCDEF" }
                                          : std::vector<std::string>{});
        Download->ConditionalDestroy();
    }
}

// Destruction passes through the base download: its temporary file goes,
// the connection forgets it, and the object system's routing check holds.
TEST_F(HTTPDownload, DestroyingRunsTheBaseDownloadsCleanUp)
{
    UHTTPDownload* const Download = ReceivingDownload(PKG_ClientOptional);
    Pair->ClientSide->Download = Download;
    ASSERT_TRUE(Files.Exists("Cache/Part.tmp"));
    FErrorTrap Trap;
    EXPECT_NO_THROW(Download->ConditionalDestroy());
    EXPECT_FALSE(Files.Exists("Cache/Part.tmp"));
    EXPECT_EQ(Pair->ClientSide->Download, nullptr);
    EXPECT_EQ(Download->Connection, nullptr);
}

// A save carries the base's part, then the received bytes, the header lines and the URL.
TEST_F(HTTPDownload, ASaveCarriesTheReceivedStateAfterTheBase)
{
    UHTTPDownload* const Download = MakeDownload();
    Download->ReceivedData.AddItem(7);
    Download->ReceivedData.AddItem(9);
    Download->Headers.AddItem(FString("HTTP/1.1 200 OK"));
    Download->DownloadURL = FURL(nullptr, "files.lan/Pkg.qxx", TRAVEL_Absolute);
    FNameIndexByteArchive Writer(0, 0);
    Download->Serialize(Writer);
    const std::vector<BYTE> Bytes(Writer.Bytes);

    UHTTPDownload* const Copy = MakeDownload();
    FNameIndexByteArchive Reader(1, 0, Bytes);
    Copy->Serialize(Reader);
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Reader.Pos, (INT)Bytes.size());
    ASSERT_EQ(Copy->ReceivedData.Num(), 2);
    EXPECT_EQ(Copy->ReceivedData(1), 9);
    ASSERT_EQ(Copy->Headers.Num(), 1);
    EXPECT_STREQ(*Copy->Headers(0), "HTTP/1.1 200 OK");
    EXPECT_STREQ(*Copy->DownloadURL.String(), *Download->DownloadURL.String());
    Download->ConditionalDestroy();
    Copy->ConditionalDestroy();
}
