/*=============================================================================
    ScriptCallGraph.cpp: the script call graph profiler's stream and file.
=============================================================================*/
#include "CorePrivate.h"
#include "ScriptCallGraph.h"

// Records script calls and ticks as a stream of 32-bit words, then writes them out with a table
// that ties entry words to function paths. Ticks are tagged 3 and exits 1 in the low two bits.
// Exits find their start time on a separate stack, which outlives a reset of the stream. Stopping
// detaches the recorder before it ends, saves and frees it.
FScriptCallGraph::FScriptCallGraph(DWORD Size) : SoftMemoryLimit(Size)
{
    Reset(0);
}

void FScriptCallGraph::Reset(DWORD Size)
{
    if (Size)
        SoftMemoryLimit = Size;
    // Reserves a tenth more words than the limit holds: 4000 bytes give 1100 words, not 1000.
    Data.Empty((INT)((QWORD)SoftMemoryLimit * 11 / 40));
}

void FScriptCallGraph::Tick(QWORD Ticks)
{
    Data.AddItem(((DWORD)Ticks << 2) | 3);
    // The limit is tested only here, so the stream can overshoot it between ticks.
    if ((QWORD)Data.Num() * 4 > SoftMemoryLimit)
        Reset(0);
}

void FScriptCallGraph::FunctionEntry(UFunction* Function, QWORD Cycles)
{
    Data.AddItem(EntryWord((UObject*)Function));
    StartCycles.AddItem((DWORD)Cycles);
}

void FScriptCallGraph::FunctionExit(UFunction* Function, QWORD Cycles)
{
    // A call already running when recording started has no start: it counts no cycles.
    DWORD Start = (DWORD)Cycles;
    if (StartCycles.Num())
    {
        Start = StartCycles(StartCycles.Num() - 1);
        StartCycles.Remove(StartCycles.Num() - 1);
    }
    // Unsigned subtraction survives a wrap of the 32-bit counter; 30 cycles become 28, stored as
    // 29 with the tag.
    Data.AddItem((((DWORD)Cycles - Start) & ~3u) | 1);
}

void FScriptCallGraph::Serialize(FArchive& Ar)
{
    if (!Data.Num())
        return;
    INT First = 0;
    // Words before the first tick are skipped; without a tick, only the header and function table
    // are written.
    while (First < Data.Num() && (Data(First) & 3) != 3)
        First++;
    INT End = First;
    while (End < Data.Num() && Data(End) != 0)
        End++;
    TArray<UObject*> Functions;
    for (TObjectIterator<UFunction> It; It; ++It)
        Functions.AddItem(*It);
    DOUBLE MicrosecondsPerCycle = GSecondsPerCycle * 1000.0 * 1000.0;
    Ar << MicrosecondsPerCycle;
    DWORD Count = Functions.Num();
    Ar << Count;
    for (INT i = 0; i < Functions.Num(); i++)
    {
        DWORD Word = EntryWord(Functions(i));
        const char* const Path = Functions(i)->GetPathName();
        DWORD Length = (DWORD)appStrlen(Path);
        Ar << Word << Length;
        Ar.Serialize((void*)Path, Length);
    }
    if (End > First)
        Ar.Serialize(&Data(First), (End - First) * 4);
}

FScriptCallGraph* GScriptProfiler = nullptr;

void StartScriptProfiler(DWORD SoftLimit)
{
    GScriptProfiler = new FScriptCallGraph(SoftLimit);
    GScriptCallGraph = GScriptProfiler;
}

void StopScriptProfiler(const TCHAR* Filename)
{
    FScriptCallGraph* const Profiler = GScriptProfiler;
    if (!Profiler)
        return;
    GScriptCallGraph = nullptr;
    GScriptProfiler = nullptr;
    Profiler->EmitEnd();
    if (Filename)
        if (FArchive* const Writer = GFileManager->CreateFileWriter(Filename, 0, GNull))
        {
            Profiler->Serialize(*Writer);
            Writer->Close();
            delete Writer;
        }
    delete Profiler;
}
