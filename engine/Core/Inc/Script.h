/*=============================================================================
    Script.h: the script machine's frames, native tables and the calls from
    native code into script.

    Every instruction handler and native is a member of UObject taking the
    frame and the result address; GNatives holds them by native number.
    An object that runs state code owns an FStateFrame (UObject::StateFrame).

    A native reads its parameters by stepping the frame once per parameter
    into a local that starts at zero, then skips the end-of-parameters byte
    and runs DebugCheck, then writes its result (when Result is non-null).

    Natives bound by name are found through GNativeLookupFuncs: each slot is
    a module's lookup function, answering the address of the holder of the
    named export (an FNativeEntry's Pointer for "int<Class>exec<Name>") or
    null. The platform's start-up clears the slots and fills them from slot
    0, the Core's two lookups first.

    Rules for callers:
    - The interpreter runs on the main thread only.
    - A function's locals live for one call; ProcessEvent copies the
      parameter record in and back and destroys only the locals past it.
=============================================================================*/
#pragma once

#include "Class.h"

enum { EX_Max = 0x1000, NATIVE_LookupSlots = 128 };

// Set while script may run; lookups that would start script answer nothing while clear.
extern UBOOL GIsScriptable;
extern Native GNatives[EX_Max];
// The number registered twice (0 when none); read every frame.
extern INT GNativeDuplicate;
extern INT GCastDuplicate;

// A module's lookup of a native by its holder's name; null when it has none.
typedef Native* (*FNativeLookup)(const char* NativeName);
extern FNativeLookup GNativeLookupFuncs[NATIVE_LookupSlots];

// One row of a module's table of natives bound by name; a null Name ends the table.
struct FNativeEntry
{
    const char* Name;       // "int" + prefixed class name + "exec" + function name
    Native      Pointer;
};

// The Core's lookup of the commandlet's natives ("intUCommandletexecMain").
Native* FindCoreUCommandletNative(const char* NativeName);

// Names 300 to 363 are the probe events, which a state can switch off.
enum { PROBE_FirstName = 300, PROBE_Count = 64 };

/*-----------------------------------------------------------------------------
    FFrame: one running function's code position and locals.
-----------------------------------------------------------------------------*/

class FFrame : public FOutputDevice
{
public:
    UStruct* Node;      // owner of the running code
    UObject* Object;    // the object the code runs for
    BYTE*    Code;      // next byte of code; null when no code runs
    BYTE*    Locals;    // parameters and locals; null when there are none
    INT      LineNum;

    FFrame(UObject* InObject);
    // A function's frame: its code from the start, its locals block (or null).
    FFrame(UObject* InObject, UStruct* InNode, BYTE* InCode, BYTE* InLocals);
    virtual ~FFrame() {}
    virtual void Serialize(const char* Text, EName Event) override;

    // Runs the expression at Code: its first byte selects the handler, invoked on Context.
    void Step(UObject* Context, void* const Result)
    {
        const INT Op = *Code++;
        (Context->*GNatives[Op])(*this, Result);
    }

    // After a native's parameters: a debug-info record here is run with no result.
    void DebugCheck();
};

/*-----------------------------------------------------------------------------
    FStateFrame: an object's state code position and event filter.
-----------------------------------------------------------------------------*/

class FStateFrame : public FFrame
{
public:
    FFrame* CurrentFrame;
    UState* StateNode;      // the current state; the class itself when in none
    QWORD   ProbeMask;      // bit i: the probe event with name index 300 + i may run
    INT     LatentAction;

    // Starts in no state: the object's class as node and state, every probe enabled.
    explicit FStateFrame(UObject* InObject);
};

// The probe test: an event named 300 to 363 runs only while its bit of the
// object's probe mask is set; every other name, and any object without a
// state frame, always passes.
inline UBOOL IsProbeEnabled(const UObject* Object, FName EventName)
{
    const INT Bit = EventName.GetIndex() - PROBE_FirstName;
    if (Bit < 0 || Bit >= PROBE_Count || !Object->StateFrame)
        return 1;
    return (UBOOL)((Object->StateFrame->ProbeMask >> Bit) & 1);
}

/*-----------------------------------------------------------------------------
    FScriptLocals: one call's block of parameters and locals.
-----------------------------------------------------------------------------*/

// Bytes of locals kept on the native stack; larger blocks (rare) come from the heap.
enum { SCRIPT_InlineLocals = 512 };

// Zero-filled, 16-byte aligned; lives on the caller's stack for the call.
class FScriptLocals
{
public:
    explicit FScriptLocals(INT Size);
    ~FScriptLocals();
    FScriptLocals(const FScriptLocals&) = delete;
    FScriptLocals& operator=(const FScriptLocals&) = delete;

    BYTE* GetData() const { return Data; }

private:
    alignas(16) BYTE Inline[SCRIPT_InlineLocals];
    BYTE* Data;
};
