// Replaying a recorded loading phase (the archive's reads served from the
// phase's linear-load file through the robust replayer) against a plain
// read of the same file in the same pieces.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GCNMain.h"
#include "LinearLoad.h"
#include "MemoryFileManager.h"

namespace
{
    // Builds a two-item archive in memory, records one alternating read of both items as the phase
    // "Town", then times replaying that phase against reading "Town.lin" straight through. Both
    // benchmarks share one FPhase, whose constructor does the recording. The plain read therefore
    // also goes through Phase(), even though it touches only Disc. The replay has to repeat the
    // read order of Load(), the same method that made the recording.
    constexpr INT ItemSize = 2 << 20;
    constexpr INT Piece = 4096;

    struct FPhase
    {
        // Declaration order matters: Arc is built on the address of Disc, and Linear on the
        // address of Arc.
        FMemoryFileManager       Disc;
        FFileManagerArc          Arc{&Disc, "gcngame.qmd"};
        FFileManagerLinearRobust Linear{&Arc, "gcngame.qmd"};
        FLinearLoadManager       Manager;

        // Two items read alternately in pieces, as a loader reads two packages.
        void Load()
        {
            FArchive* const A = Arc.CreateFileReader("../Maps/A.qmd", 0, GNull);
            FArchive* const B = Arc.CreateFileReader("../Maps/B.qmd", 0, GNull);
            BYTE Buffer[Piece];
            // ItemSize is a whole number of pieces (2,097,152 / 4,096 = 512), so the last read of
            // each item ends exactly at its end.
            for (INT Pos = 0; Pos < ItemSize; Pos += Piece)
            {
                A->Serialize(Buffer, Piece);
                B->Serialize(Buffer, Piece);
            }
            benchmark::DoNotOptimize(Buffer);
            delete A;
            delete B;
        }

        FPhase()
        {
            StartConsoleMemory();
            std::string Items(2 * ItemSize, 0);
            for (size_t i = 0; i < Items.size(); i++)
                Items[i] = (char)(i * 13);
            TArray<FArchiveItem> Table;
            for (INT i = 0; i < 2; i++)
            {
                FArchiveItem Item;
                Item.Filename = i ? "Maps/B.qmd" : "Maps/A.qmd";
                Item.Offset = (DWORD)(i * ItemSize);
                Item.Size = ItemSize;
                Table.AddItem(Item);
            }
            // File refers to the entry inside Disc, so the table and trailer appended below land
            // in the file itself.
            std::string& File = Disc.Files["gcngame.qmd"] = Items;
            TMemoryArchive<std::string> Writer(File, 0);
            // Starts the table right after the items, at 4,194,304; from position 0 it would
            // overwrite the first item.
            Writer.Pos = (INT)File.size();
            Writer << Table;
            // The total size includes the trailer's own five 4-byte words, hence the 20. It is
            // taken before any of them is appended.
            const DWORD Trailer[5] = { ARC_Magic, (DWORD)(2 * ItemSize), (DWORD)File.size() + 20, ARC_Version, 0 };
            // Each word goes out lowest byte first whatever the host's byte order: 0x01020304
            // becomes 04 03 02 01.
            for (DWORD Word : Trailer)
                for (int i = 0; i < 4; i++)
                    File += (char)(Word >> (8 * i));
            GFileManager = &Linear;
            Arc.Init(1);
            // Saving is on only for this one pass. Loading is switched on afterwards and stays on
            // for the rest of the run.
            GLinearSave = 1;
            Manager.Setup(&Linear, "Town");
            Manager.SwitchToMap();
            Load();
            Manager.SwitchToNaught();
            GLinearSave = 0;
            GLinearLoad = 1;
        }
    };

    FPhase& Phase()
    {
        // Never deleted, because GFileManager keeps pointing at its Linear member.
        static FPhase* const Recorded = new FPhase;
        return *Recorded;
    }
}

static void BM_ReplayPhase(benchmark::State& State)
{
    FPhase& P = Phase();
    for (auto _ : State)
    {
        P.Manager.ChangeMap("Town");
        P.Manager.SwitchToMap();
        P.Load();
        P.Manager.SwitchToNaught();
    }
    State.SetBytesProcessed((int64_t)State.iterations() * 2 * ItemSize);
}

static void BM_PlainReadOfThePhaseFile(benchmark::State& State)
{
    FPhase& P = Phase();
    BYTE Buffer[Piece];
    for (auto _ : State)
    {
        // Opened on Disc directly, so neither the archive nor the replayer takes part in the
        // timing.
        FArchive* const Ar = P.Disc.CreateFileReader("Town.lin", 0, GNull);
        for (INT Pos = 0; Pos < 2 * ItemSize; Pos += Piece)
            Ar->Serialize(Buffer, Piece);
        benchmark::DoNotOptimize(Buffer);
        delete Ar;
    }
    State.SetBytesProcessed((int64_t)State.iterations() * 2 * ItemSize);
}

BENCHMARK(BM_ReplayPhase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadOfThePhaseFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
