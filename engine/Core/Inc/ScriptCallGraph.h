/*=============================================================================
    ScriptCallGraph.h: the script call graph profiler.

    While it records, every script call appends an entry word and an exit
    word (the call's processor cycles) to one flat stream, and the engine
    tick appends a frame tag. The low two bits of a word tell its kind:
    00 entry (never 0), 01 exit, 11 frame tag, and the word 0 ends the stream.
    An entry word carries the function's object handle (its object-table
    index plus one) shifted left by two, so it fits 32 bits on any host; the
    profile's function table lists the same values.
=============================================================================*/
#pragma once

#include "Core.h"
#include "Script.h"

class FScriptCallGraph : public FScriptCallGraphHook
{
public:
    TArray<DWORD> Data;
    DWORD SoftMemoryLimit;

    explicit FScriptCallGraph(DWORD Size);
    virtual ~FScriptCallGraph() {}

    // A non-zero Size becomes the new limit; the stream is emptied.
    void Reset(DWORD Size);
    // A frame tag of the engine's tick count; the stream is emptied when it has grown past the limit.
    void Tick(QWORD Ticks);
    void EmitEnd() { Data.AddItem(0); }
    // The profile: cycle length, function table, then the stream from the
    // first frame tag up to the end tag. Nothing for an empty stream.
    void Serialize(FArchive& Ar);

    void FunctionEntry(UFunction* Function, QWORD Cycles) override;
    void FunctionExit(UFunction* Function, QWORD Cycles) override;

    // The entry word of a function.
    static DWORD EntryWord(const UObject* Function) { return (Function->GetIndex() + 1) << 2; }

private:
    TArray<DWORD> StartCycles;      // of the calls that have not returned yet
};

// The recording profiler, null while off (GScriptCallGraph points at it).
extern FScriptCallGraph* GScriptProfiler;
void StartScriptProfiler(DWORD SoftLimit);
// Appends the end tag, writes the profile to Filename (none: nothing is
// written) through the file manager, and ends the recording.
void StopScriptProfiler(const TCHAR* Filename);
