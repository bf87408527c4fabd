/*=============================================================================
    UdpArchives.cpp: datagram framing. The version leads every datagram as
    four little-endian bytes; the payload is a persistent archive's, so its
    numbers are little-endian too. A TCP link's send archive has no framing
    of its own: its bytes are a persistent archive's, queued on the link.
=============================================================================*/
#include "IpDrvPrivate.h"

enum { UDP_HeaderSize = 4 };

// Count bytes of V added at the end of Bytes.
static void AppendBytes(TArray<BYTE>& Bytes, const void* V, INT Count)
{
    if (Count <= 0)
        return;
    const INT At = Bytes.Add(Count);
    appMemcpy(&Bytes(At), V, Count);
}
static const INT UdpNetVerFlag = (INT)0x80000000u;

FArchiveUdpReader::FArchiveUdpReader(BYTE* InData, INT InLength) : Data(InData), Length(InLength)
{
    ArIsLoading = ArIsPersistent = 1;
    // A negative length is no datagram at all (as an unsigned count it would
    // pass for a huge one and read bytes that are not there).
    if (Length >= UDP_HeaderSize)
    {
        ArVer = (INT)((DWORD)Data[0] | ((DWORD)Data[1] << 8) | ((DWORD)Data[2] << 16) | ((DWORD)Data[3] << 24));
        ArNetVer = ArVer | UdpNetVerFlag;
        Data += UDP_HeaderSize;
        Length -= UDP_HeaderSize;
    }
    else
    {
        ArVer = 0;
        ArNetVer = UdpNetVerFlag;
        Length = 0;
    }
    // A string never claims more than the datagram still holds.
    ArMaxSerializeSize = Max(Length, 1);
}

void FArchiveUdpReader::Serialize(void* V, INT Count)
{
    if (Count < 0 || Count > Length)
    {
        ArIsError = 1;
        Length = 0;
        return;
    }
    if (Count)
        appMemcpy(V, Data, Count);
    Data += Count;
    Length -= Count;
}

FArchiveUdpWriter::FArchiveUdpWriter(FUdpLink* InLink, FIpAddr InDest) : Link(InLink), Dest(InDest)
{
    ArIsSaving = ArIsPersistent = 1;
    PutHeader();
}

void FArchiveUdpWriter::PutHeader()
{
    const DWORD Version = (DWORD)ArVer;
    const BYTE Header[UDP_HeaderSize] = { (BYTE)Version, (BYTE)(Version >> 8), (BYTE)(Version >> 16),
                                          (BYTE)(Version >> 24) };
    Serialize((void*)Header, UDP_HeaderSize);
}

void FArchiveUdpWriter::Serialize(void* V, INT Count)
{
    AppendBytes(SendData, V, Count);
}

void FArchiveUdpWriter::Flush()
{
    if (!SendData.Num())
        return;
    if (Link)
        Link->SendTo(Dest, SendData.GetData(), SendData.Num());
    SendData.Empty();
    PutHeader();
}

FArchiveTcpWriter::FArchiveTcpWriter(FTcpLink* InLink) : Link(InLink)
{
    ArIsSaving = ArIsPersistent = 1;
}

void FArchiveTcpWriter::Serialize(void* V, INT Count)
{
    AppendBytes(SendData, V, Count);
}

void FArchiveTcpWriter::Flush()
{
    if (!SendData.Num() || !Link)
        return;
    AppendBytes(Link->PendingSend, SendData.GetData(), SendData.Num());
    SendData.Empty();
    Link->SendPendingData();
}
