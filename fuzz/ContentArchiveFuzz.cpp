// Fuzz target for the packed content archive and the linear-load files: any
// bytes, opened as the archive (trailer, item table, item reads past their
// ends) or replayed as a robust linear-load file (header, fragment table,
// seeks mapped to fragments), must never crash, overrun or hang. The first
// byte picks the reader; the next bytes steer the reads.
#include "FuzzSupport.h"
#include "HostLink/ArchiveBuilder.h"
#include "LinearLoad.h"

namespace
{

// A recording of two fragments and a re-read, made with the recorder itself.
std::string Recording()
{
    std::string Source(4096, 0), Linear;
    for (size_t i = 0; i < Source.size(); i++)
        Source[i] = (char)(i * 7);
    TMemoryArchive<std::string>* const In = new TMemoryArchive<std::string>(Source, 1);
    TMemoryArchive<std::string>* const Out = new TMemoryArchive<std::string>(Linear, 0);
    FArchive* const Recorder = ArchiveFileReaderLoadLinearRobustFactory.CreateFileReaderSaveLinear(*In, *Out);
    char Bytes[100];
    Recorder->Seek(100);
    Recorder->Serialize(Bytes, 100);
    Recorder->Seek(2000);
    Recorder->Serialize(Bytes, 50);
    Recorder->Seek(120);
    Recorder->Serialize(Bytes, 10);
    delete Recorder;
    return Linear;
}

void OpenArchive(FFuzzInput& In)
{
    FMemoryFileManager Disc;
    Disc.Files["gcngame.qmd"] = In.Rest();
    FFileManager* const Saved = GFileManager;
    GFileManager = &Disc;
    FuzzGuarded([&] {
        FFileManagerArc Arc(&Disc, "gcngame.qmd");
        Arc.Verify = 1;
        Arc.Init(1);
        for (INT i = 0; i < Arc.Header.Items.Num() && i < 16; i++)
        {
            FArchive* const Item = Arc.CreateFileReader(*FromArcFilename(*Arc.Header.Items(i).Filename), 0, GNull);
            if (!Item)
                continue;
            char Bytes[64];
            Item->Seek(Item->TotalSize() - 8);
            Item->Serialize(Bytes, sizeof(Bytes));
            delete Item;
        }
        Arc.FindFiles("*", 1, 0);
    });
    GFileManager = Saved;
}

void ReplayLinear(FFuzzInput& In)
{
    const uint32_t Steps = In.Word();
    std::string Linear = In.Rest();
    FuzzGuarded([&] {
        FArchive* const Replay = ArchiveFileReaderLoadLinearRobustFactory.CreateFileReaderLoadLinear(
            *new TMemoryArchive<std::string>(Linear, 1));
        char Bytes[64];
        for (uint32_t i = 0; i < 8; i++)
        {
            Replay->Seek((INT)((Steps >> (4 * i)) & 0xF) * 100);
            Replay->Serialize(Bytes, 1 + (INT)(i * 7 % 64));
        }
        delete Replay;
    });
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    FArchiveBuilder Builder;
    Builder.Items = { { "SOUNDS/X.SB", "sound bank bytes" }, { "System/Engine.q", "engine package" } };
    const std::string Archive = Builder.Build();
    const std::string Linear = Recording();
    return {
        std::string(1, '\0') + Archive,
        std::string(1, '\0') + Archive.substr(0, Archive.size() - 3),
        std::string(1, '\1') + std::string("\x01\x14\x01\x00", 4) + Linear,
        std::string(1, '\1') + std::string("\x10\x32\x54\x76", 4) + Linear.substr(0, Linear.size() - 9),
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In{Data, Size};
    if (In.Byte() & 1)
        ReplayLinear(In);
    else
        OpenArchive(In);
    return 0;
}
