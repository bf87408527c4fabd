/*=============================================================================
    FileChannel.cpp: one package file from the side that has it to the
    side that lacks it, in reliable bunches; a refusal is an empty closing
    bunch.
=============================================================================*/
#include "Bunch.h"
#include "Channel.h"
#include "NetConnection.h"
#include "Download.h"

// Runs both ends of a package transfer, with OpenedLocally marking the downloader. The first bunch
// from the downloader holds a GUID, for which ServeRequest looks up and opens a file. Tick then
// sends it slice by slice, the last slice closing the channel. At the other end ReceivedBunch
// hands each slice to the download, and Destroy completes it. An open SendFileAr is what tells a
// sender at work from one still waiting for a request.
IMPLEMENT_CLASS(UFileChannel)

namespace
{
    // Bits of a packet the connection keeps for its own headers.
    const INT PacketHeaderBits = 16;
    // Tick subtracts this from each packet, so that the payload and the bunch's own header fit
    // together.
    const INT FileBunchHeaderBits = 65;
}

void UFileChannel::StaticConstructor()
{
    ChannelClasses[CHTYPE_File] = GetClass();
    ChType = CHTYPE_File;
}

void UFileChannel::Refuse()
{
    // A channel that is already closing has sent its last bunch, so a second refusal does nothing.
    if (Closing)
        return;
    // Reliable, like every close: it is resent if lost, and its acknowledgement ends the channel here.
    FOutBunch Bunch(this, 1);
    Bunch.bReliable = 1;
    if (!Bunch.IsError())
        SendBunch(&Bunch, 0);
}

void UFileChannel::ReceivedBunch(FInBunch& Bunch)
{
    if (OpenedLocally)
    {
        // The downloader: the bytes go to the download; none means the server refused.
        if (Download)
            Download->ReceiveData(Bunch.GetData(), Bunch.GetNumBytes());
        return;
    }
    // Tested on every bunch from the downloader, so switching downloads off also refuses those
    // already under way.
    if (!Connection->Driver->AllowDownloads)
    {
        Refuse();
        return;
    }
    if (SendFileAr)
    {
        // While sending, the downloader may only give the file up.
        FString Command;
        Bunch << Command;
        if (!Bunch.IsError() && appStricmp(*Command, "SKIP") == 0)
        {
            TArray<FPackageInfo>& List = Connection->PackageMap->List;
            if (PackageIndex >= 0 && PackageIndex < List.Num())
                List.Remove(PackageIndex);
            // The entry is gone, so the rest of it is not sent.
            delete SendFileAr;
            SendFileAr = nullptr;
        }
        else
            Refuse();
        return;
    }
    ServeRequest(Bunch);
}

// Looks for an entry with the requested GUID and a file to read. A file over the limit ends the
// search, while one the notify turns down, or that will not open, lets the search go on to the
// next entry. A MaxDownloadSize of 0 means no limit.
void UFileChannel::ServeRequest(FInBunch& Bunch)
{
    FGuid Guid;
    Bunch << Guid;
    if (Bunch.IsError())
    {
        Refuse();
        return;
    }
    UNetDriver* const Driver = Connection->Driver;
    TArray<FPackageInfo>& List = Connection->PackageMap->List;
    for (INT i = 0; i < List.Num(); i++)
    {
        const FPackageInfo& Info = List(i);
        if (!(Info.Guid == Guid) || Info.URL.Len() == 0)
            continue;
        if (Driver->MaxDownloadSize > 0 && GFileManager->FileSize(*Info.URL) > Driver->MaxDownloadSize)
            break;
        appStrncpy(SrcFilename, *Info.URL, ARRAY_COUNT(SrcFilename));
        if (!Driver->Notify->NotifySendingFile(Connection, Guid))
            continue;
        SendFileAr = GFileManager->CreateFileReader(SrcFilename, 0, GNull);
        if (SendFileAr)
        {
            PackageIndex = i;
            SentData = 0;
            return;
        }
    }
    Refuse();
}

void UFileChannel::Tick()
{
    UChannel::Tick();
    Connection->TimeSensitive = 1;
    static const UBOOL bLanPlay = ParseParam(appCmdLine(), "lanplay");
    // Sends as many slices as the link takes in one tick. The reliable limit matters because each
    // slice stays queued until it is acknowledged.
    while (!OpenedLocally && SendFileAr && NumOutRec < MAX_OUT_RELIABLE && Connection->IsNetReady(bLanPlay))
    {
        const TArray<FPackageInfo>& List = Connection->PackageMap->List;
        if (PackageIndex < 0 || PackageIndex >= List.Num())
        {
            delete SendFileAr;
            SendFileAr = nullptr;
            break;
        }
        FBitWriter& Out = Connection->Out;
        // With a MaxPacket of 512 and nothing queued this is 4096 - 16 - 65 = 4015 bits, or 501
        // whole bytes. If Out already holds bits, they are subtracted instead of the packet
        // header.
        const INT RoomBits = Connection->MaxPacket * 8 - (Out.GetNumBits() ? 0 : PacketHeaderBits) - Out.GetNumBits()
                           - FileBunchHeaderBits;
        const INT Room = Max(RoomBits / 8, 0);
        if (Room == 0)
            break;
        const INT Remaining = Max(List(PackageIndex).FileSize - SentData, 0);
        // With room for 501 bytes, a 1000-byte file goes as 501 and then 499, the second bunch
        // closing the channel. An empty file is a single empty closing bunch.
        const UBOOL bLast = Room >= Remaining;
        const INT Count = Min(Room, Remaining);
        FOutBunch Bunch(this, bLast);
        if (Bunch.IsError())
            break;
        TArray<BYTE> Buffer;
        Buffer.AddZeroed(Count);
        SendFileAr->Serialize(Buffer.GetData(), Count);
        SentData += Count;
        Bunch.Serialize(Buffer.GetData(), Count);
        Bunch.bReliable = 1;
        check(!Bunch.IsError());
        SendBunch(&Bunch, 0);
        // Flushed at once so that the next slice starts with an empty packet and gets its full
        // room.
        Connection->FlushNet();
        if (bLast)
        {
            delete SendFileAr;
            SendFileAr = nullptr;
        }
    }
}

FString UFileChannel::Describe()
{
    const TArray<FPackageInfo>& List = Connection->PackageMap->List;
    const INT Size = PackageIndex >= 0 && PackageIndex < List.Num() ? List(PackageIndex).FileSize : 0;
    if (OpenedLocally)
        return FString::Printf("File='%s', %s=%i/%i ", Download ? Download->TempFilename : "", "Received",
                               Download ? Download->Transfered : 0, Size)
             + UChannel::Describe();
    return FString::Printf("File='%s', %s=%i/%i ", SrcFilename, "Sent", SentData, Size) + UChannel::Describe();
}

void UFileChannel::Destroy()
{
    // If the connection takes over the destruction, nothing is released yet; the flag records that
    // it has been routed.
    if (RouteDestroyThroughConnection())
    {
        SetFlags(ObjectFlags_DestroyRouted);
        return;
    }
    delete SendFileAr;
    SendFileAr = nullptr;
    if (OpenedLocally && Download)
    {
        // This is where a download ends, whether the file is complete, refused or cut off.
        // DownloadDone must come before the delete, as it works on the download's own fields.
        Download->DownloadDone();
        delete Download;
        Download = nullptr;
    }
    UChannel::Destroy();
}
