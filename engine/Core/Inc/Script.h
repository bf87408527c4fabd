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
    named export (a UObjectNativeInfo's Pointer for "int<Class>exec<Name>") or
    null. The platform's start-up clears the slots and fills them from slot
    0, the Core's two lookups first.

    Rules for callers:
    - The interpreter runs on the main thread only.
    - A function's locals live for one call; ProcessEvent copies the
      parameter record in and back and destroys only the locals past it.
=============================================================================*/
#pragma once

#include "Class.h"

enum { EX_Max = 0x1000, CAST_Max = 0x100, NATIVE_LookupSlots = 128, NATIVE_ByName = -1 };

// Set while script may run; lookups that would start script answer nothing while clear.
extern UBOOL GIsScriptable;
extern Native GNatives[EX_Max];
// Counts the times script ran a handler or a native function. Only native
// code changes GNatives, so a caller that finds the count unchanged after a
// call knows its handlers are unchanged too. (The remote-call hook only sends
// or records a call: it runs no native and is not counted.)
extern DWORD GScriptNativeRuns;
// Indexed by a cast's one-byte code: every byte value has an entry.
extern Native GCasts[CAST_Max];
// The number registered twice (0 when none); read every frame.
extern INT GNativeDuplicate;
extern INT GCastDuplicate;

// Stores a handler under its number (-1: nothing, only the table is set up);
// a number taken or out of range is remembered for the next object tick.
BYTE GRegisterNative(INT iNative, const Native& Func);
BYTE GRegisterCast(INT CastCode, const Native& Func);

// A module's lookup of a native by its holder's name; null when it has none.
typedef Native* (*FNativeLookup)(const char* NativeName);
extern FNativeLookup GNativeLookupFuncs[NATIVE_LookupSlots];

// One row of a module's table of natives bound by name; a null Name ends the table.
struct UObjectNativeInfo
{
    const char* Name;       // "int" + prefixed class name + "exec" + function name
    Native      Pointer;
};

// The Core's lookups of natives by name: the object base's, the commandlet's.
Native* FindCoreUObjectNative(const char* NativeName);
// The Core's lookup of the commandlet's natives ("intUCommandletexecMain").
Native* FindCoreUCommandletNative(const char* NativeName);

// Names 300 to 363 are the probe events, which a state can switch off.
enum { PROBE_FirstName = 300, PROBE_Count = 64 };

// What GotoState answers.
enum EGotoState
{
    GOTOSTATE_NotFound  = 0,
    GOTOSTATE_Success   = 1,
    GOTOSTATE_Preempted = 2,
};

// Object flags the state machine keeps: a state change happened (set on
// success, cleared before each notification), and EndState is running.
enum { OBJECT_StateChanged = 0x1000, OBJECT_InEndState = 0x2000 };

// UState::StateFlags: the state an object enters for GotoState(NAME_Auto).
enum { STATE_Auto = 0x2 };

// The statement or frame event a debug-information record names; null for other values.
const char* GetOpCodeName(BYTE Kind);

// The storage the last variable expression designated: its property, the
// value's address and the object that owns it (null for locals, defaults and
// temporaries). Valid only until the next expression is evaluated.
extern UProperty* GProperty;
extern BYTE*      GPropAddr;
extern UObject*   GPropObject;
// Bit 0: the expression just evaluated was a dynamic array's length.
extern DWORD      GRuntimeUCFlags;
enum { RUNTIME_ArrayLength = 0x1 };

// The script stopwatch's time, reset by the StopWatch native.
extern DOUBLE GScriptStopWatchTime;

// The reset point of runaway detection, run at map load and every level tick.
void GInitRunaway();

// Nested script calls allowed before a call is refused with a script error;
// far beyond what game code uses, well inside the main thread's stack.
enum { SCRIPT_MaxCallDepth = 250 };

// The call graph profiler's hooks; null while it is not recording.
class FScriptCallGraphHook
{
public:
    virtual void FunctionEntry(UFunction* Function, QWORD Cycles) = 0;
    virtual void FunctionExit(UFunction* Function, QWORD Cycles) = 0;

protected:
    ~FScriptCallGraphHook() = default;
};
extern FScriptCallGraphHook* GScriptCallGraph;

/*-----------------------------------------------------------------------------
    FFrame: one running function's code position and locals.
-----------------------------------------------------------------------------*/

// Bytes of the scratch result a statement runs into.
enum { SCRIPT_StatementScratch = 1024 };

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
    FFrame(UObject* InObject, UStruct* InNode, BYTE* InCode, BYTE* InLocals)
        : Node(InNode), Object(InObject), Code(InCode), Locals(InLocals), LineNum(0)
    {
    }
    virtual ~FFrame() {}
    virtual void Serialize(const char* Text, EName Event) override;

    // Runs the expression at Code: its first byte selects the handler, invoked on Context.
    void Step(UObject* Context, void* const Result)
    {
        const INT Op = *Code++;
        GScriptNativeRuns++;
        (Context->*GNatives[Op])(*this, Result);
    }

    // Runs the statement at Code on Context into Scratch (SCRIPT_StatementScratch
    // bytes), then releases what the value left there owns: a string, or a
    // struct holding strings, which verified code records for its statements.
    void StepStatement(UObject* Context, BYTE* Scratch);

    // After a native's parameters: a debug-info record here is run with no result.
    void DebugCheck()
    {
        if (*Code == 0x42)              // EX_DebugInfo
            Step(Object, nullptr);
    }

    // Operands, read in place (unaligned, host order) and passed over.
    BYTE ReadByte()    { return *Code++; }
    WORD ReadWord()    { WORD V; std::memcpy(&V, Code, sizeof(V)); Code += sizeof(V); return V; }
    INT ReadInt()      { INT V; std::memcpy(&V, Code, sizeof(V)); Code += sizeof(V); return V; }
    FLOAT ReadFloat()  { FLOAT V; std::memcpy(&V, Code, sizeof(V)); Code += sizeof(V); return V; }
    FName ReadName();
    UObject* ReadObject();

    // The code offset of Code within Node's script (for messages).
    INT CodeOffset() const;
    // Jump targets and skips: Code = start of Node's script + Offset. A
    // target outside the script is the VM's fatal error, never a wild jump.
    void JumpTo(INT Offset);
    void SkipBy(INT Count) { JumpTo(CodeOffset() + Count); }
    // Code must lie inside Node's script before a statement runs.
    void CheckInScript()
    {
        // One unsigned compare takes a null Code or one before Start as well.
        const BYTE* const Start = Node ? Node->Script.GetData() : nullptr;
        const uintptr_t Size = Node ? (uintptr_t)Node->Script.Num() : 0;
        if ((uintptr_t)Code - (uintptr_t)Start >= Size || !Start)
            RanOffTheScript();
    }
    // The VM's fatal error for code outside its script.
    void RanOffTheScript();
    // The VM's own fatal error, with the frame's place in the text.
    void Fatal(const char* Fmt, ...) FORMAT_PRINTF(2, 3);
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

// Bytes of locals kept on the native stack; larger blocks (rare) come from
// the heap. A block of at most SCRIPT_SmallLocals bytes is zeroed by fixed stores.
enum { SCRIPT_InlineLocals = 512, SCRIPT_SmallLocals = 64 };

// Zero-filled, 16-byte aligned; lives on the caller's stack for the call.
// A caller that fills the first bytes itself (a parameter record copied in)
// names where the zeroing may start; a small block is zeroed whole by a few
// fixed stores, which costs less than a call to clear it to its exact size.
class FScriptLocals
{
public:
    explicit FScriptLocals(INT Size, INT ZeroFrom = 0)
        : Data(Inline)
    {
        if (Size <= SCRIPT_SmallLocals) [[likely]]
            std::memset(Inline, 0, SCRIPT_SmallLocals);
        else
            Allocate(Size, ZeroFrom);
    }
    ~FScriptLocals()
    {
        if (Data != Inline) [[unlikely]]
            Release();
    }
    FScriptLocals(const FScriptLocals&) = delete;
    FScriptLocals& operator=(const FScriptLocals&) = delete;

    BYTE* GetData() const { return Data; }

private:
    static_assert(SCRIPT_SmallLocals <= SCRIPT_InlineLocals, "a small block is zeroed inside the inline bytes");

    void Allocate(INT Size, INT ZeroFrom);
    void Release();

    alignas(16) BYTE Inline[SCRIPT_InlineLocals];
    BYTE* Data;
};

/*-----------------------------------------------------------------------------
    Reading a native's parameters: each one stepped into a local of its type
    that starts at zero (or at the default an optional one names); a
    by-reference one works on the variable it designates, else on the local;
    P_FINISH passes the end-of-parameters byte and runs the debug check.
-----------------------------------------------------------------------------*/

#define P_GET_VALUE(Type, Var, Start)   Type Var = Start; Stack.Step(Stack.Object, &Var);
#define P_GET_BYTE(Var)                 P_GET_VALUE(BYTE, Var, 0)
#define P_GET_INT(Var)                  P_GET_VALUE(INT, Var, 0)
#define P_GET_INT_OPTX(Var, Default)    P_GET_VALUE(INT, Var, Default)
#define P_GET_UBOOL(Var)                P_GET_VALUE(DWORD, Var, 0)
#define P_GET_UBOOL_OPTX(Var, Default)  P_GET_VALUE(DWORD, Var, Default)
#define P_GET_FLOAT(Var)                P_GET_VALUE(FLOAT, Var, 0.f)
#define P_GET_NAME(Var)                 P_GET_VALUE(FName, Var, FName(NAME_None))
#define P_GET_NAME_OPTX(Var, Default)   P_GET_VALUE(FName, Var, FName(Default))
#define P_GET_OBJECT(Type, Var)         P_GET_VALUE(Type*, Var, nullptr)
#define P_GET_STR(Var)                  FString Var; Stack.Step(Stack.Object, &Var);
#define P_GET_STR_OPTX(Var, Default)    FString Var(Default); Stack.Step(Stack.Object, &Var);
#define P_GET_STRUCT(Type, Var)         Type Var{}; Stack.Step(Stack.Object, &Var);
#define P_GET_REF(Type, Var)                                            \
    Type Var##Local{};                                                  \
    GPropAddr = nullptr;                                                \
    GPropObject = nullptr;                                              \
    Stack.Step(Stack.Object, &Var##Local);                              \
    Type* const Var = GPropAddr ? (Type*)GPropAddr : &Var##Local;       \
    if (GPropObject && GProperty)                                       \
        GPropObject->NetDirty(GProperty);
#define P_FINISH                                                        \
    Stack.Code++;                                                       \
    Stack.DebugCheck();

// Iterator natives: after P_FINISH, the loop's end offset, then the body
// run once per item until EX_IteratorPop.
class FScriptIteratorLoop
{
public:
    explicit FScriptIteratorLoop(FFrame& InStack);
    // Runs the body once; 1 when it asks for the next item, 0 when it left the loop.
    UBOOL RunBody();
    // No more items: code goes on past the loop's EX_IteratorPop.
    void Finish();

private:
    FFrame& Stack;
    INT     EndOffset;
    BYTE*   Start;
};
