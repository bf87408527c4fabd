// Fuzz target for linear-load phase files: any bytes, replayed as a plain or
// a robust phase file (first byte even or odd) through seeks and reads as
// the package loader asks for them, must never crash, overrun or hang.
#include <algorithm>

#include "FuzzSupport.h"
#include "ByteArchive.h"
#include "LinearLoad.h"

namespace
{

void PutLE32(std::string& Out, DWORD V)
{
    for (int i = 0; i < 4; i++)
        Out += (char)(BYTE)(V >> (8 * i));
}

// Magic, recorded size and map name, as every phase file starts.
std::string Header(DWORD Size)
{
    std::string Out;
    PutLE32(Out, LIN_Magic);
    PutLE32(Out, Size);
    PutLE32(Out, 4);
    Out.append("Map", 4);
    return Out;
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    const std::string Recorded = "0123456789abcdef";
    const std::string Plain = std::string(1, '\0') + Header(16) + Recorded + (char)LIN_Closing;
    // Robust: the recorded bytes at 20, the closing byte at 36, then the
    // fragment table (archive position 0 at 20, the end mark at 36) at 37.
    std::string Robust = Header(16);
    PutLE32(Robust, LIN_RobustMagic);
    Robust += Recorded;
    Robust += (char)LIN_Closing;
    Robust += (char)2;
    PutLE32(Robust, 0);
    PutLE32(Robust, 20);
    PutLE32(Robust, 0xFFFFFFFFu);
    PutLE32(Robust, 36);
    PutLE32(Robust, 37);
    return { Plain, std::string(1, '\1') + Robust };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const bool bRobust = In.Byte() & 1;
    std::string Bytes = In.Rest();
    // The reader owns the phase file's archive and deletes it.
    FArchive* const Linear = new TMemoryArchive<std::string>(Bytes, 1);
    FArchive* const Reader = bRobust ? ArchiveFileReaderLoadLinearRobustFactory.CreateFileReaderLoadLinear(*Linear)
                                     : ArchiveFileReaderLoadLinearFactory.CreateFileReaderLoadLinear(*Linear);
    FuzzGuarded([&] {
        BYTE Buffer[64];
        const INT Total = Reader->TotalSize();
        for (const INT At : { 0, 7, Total / 2, Total - 1, Total, 0 })
        {
            Reader->Seek(At);
            Reader->Serialize(Buffer, sizeof(Buffer));
            Reader->Serialize(Buffer, 1);
        }
        Reader->Close();
    });
    delete Reader;
    return 0;
}
