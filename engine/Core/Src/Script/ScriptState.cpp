/*=============================================================================
    ScriptState.cpp: an object's state machine: state changes with their
    EndState and BeginState notifications, and jumps to state-code labels.
=============================================================================*/
#include "CorePrivate.h"

// The first state flagged auto, from the object's class up through its parents.
static UState* FindAutoState(UClass* Class)
{
    // Starting at the object's own class lets its auto state win over one that a parent declares.
    for (UClass* Scan = Class; Scan; Scan = Scan->GetSuperClass())
        for (UField* Field = Scan->Children; Field; Field = Field->Next)
            if (Field->GetClass() == UState::StaticClass() && (((UState*)Field)->StateFlags & STATE_Auto))
                return (UState*)Field;
    return nullptr;
}

// Raises a notification event without parameters; 1 when the event changed state itself.
static UBOOL RaiseStateEvent(UObject* Object, EName Event)
{
    // Cleared first, so the flag read below tells only of a GotoState made inside the event.
    Object->ClearFlags(OBJECT_StateChanged);
    if (UFunction* const Function = Object->FindFunction(FName(Event)))
        Object->ProcessEvent(Function, nullptr);
    return (Object->GetFlags() & OBJECT_StateChanged) != 0;
}

static UBOOL ProbeBitSet(FStateFrame* Frame, EName Event)
{
    // Event must be a probe name: one three past PROBE_FirstName tests bit 3.
    return (Frame->ProbeMask >> ((INT)Event - PROBE_FirstName)) & 1;
}

// Leaves the old state, moves the frame, then enters the new state. Either notification may call
// GotoState itself; that inner change then stands, and this one stops with GOTOSTATE_Preempted.
INT UObject::GotoState(FName NewState)
{
    FStateFrame* const Frame = StateFrame;
    if (!Frame)
        return GOTOSTATE_NotFound;
    Frame->LatentAction = 0;
    // With no state active StateNode is the class itself, which counts here as NAME_None.
    const FName OldStateName = (UStruct*)Frame->StateNode != GetClass() ? Frame->StateNode->GetFName() : FName(NAME_None);

    UState* StateNode = nullptr;
    if (NewState == FName(NAME_Auto))
    {
        // Taking the state's real name lets a jump to the auto state already active count as no
        // change, so no event is raised.
        StateNode = FindAutoState(GetClass());
        if (StateNode)
            NewState = StateNode->GetFName();
    }
    else
        StateNode = FindState(NewState);
    // An unknown name is not refused: the object drops out of its state to its class, and the
    // answer is GOTOSTATE_NotFound.
    if (!StateNode)
    {
        StateNode = GetClass();
        NewState = NAME_None;
    }

    // The OBJECT_InEndState test keeps a GotoState made by EndState from raising EndState again.
    if (OldStateName != NAME_None && NewState != OldStateName && !(ObjectFlags & OBJECT_InEndState))
    {
        if (ProbeBitSet(Frame, NAME_EndState))
        {
            ClearFlags(OBJECT_StateChanged);
            SetFlags(OBJECT_InEndState);
            const UBOOL bPreempted = RaiseStateEvent(this, NAME_EndState);
            ClearFlags(OBJECT_InEndState);
            if (bPreempted)
                return GOTOSTATE_Preempted;
        }
        if (Frame->Node == Frame->StateNode && Frame->Code && *Frame->Code == EX_DebugInfo)
            Frame->Step(this, nullptr);
    }

    Frame->Node = StateNode;
    Frame->StateNode = StateNode;
    Frame->Code = nullptr;
    // An ignored event has a 0 bit in IgnoreMask: probes 0100 and 0011 under the mask 1110 leave
    // 0110.
    Frame->ProbeMask = (StateNode->ProbeMask | GetClass()->ProbeMask) & StateNode->IgnoreMask;

    if (NewState != NAME_None && NewState != OldStateName && ProbeBitSet(Frame, NAME_BeginState))
        if (RaiseStateEvent(this, NAME_BeginState))
            return GOTOSTATE_Preempted;

    if (NewState == NAME_None)
        return GOTOSTATE_NotFound;
    // Set last, because raising BeginState clears it; an outer RaiseStateEvent reads it.
    SetFlags(OBJECT_StateChanged);
    return GOTOSTATE_Success;
}

// The code offset of Label in State's label table, or -1. A table or an
// entry that would lie outside the state's script counts as no label.
static INT FindLabel(UState* State, FName Label)
{
    if (State->LabelTableOffset == MAXWORD)
        return -1;
    const INT Size = State->Script.Num();
    const BYTE* const Script = State->Script.GetData();
    enum { EntrySize = 8 };
    for (INT At = State->LabelTableOffset; At + EntrySize <= Size; At += EntrySize)
    {
        INT NameIndex, Offset;
        // Copied out bytewise, as an entry may lie unaligned in the script.
        appMemcpy(&NameIndex, Script + At, sizeof(NameIndex));
        appMemcpy(&Offset, Script + At + 4, sizeof(Offset));
        if (NameIndex == NAME_None)
            return -1;
        if (NameIndex == Label.GetIndex())
            return Offset >= 0 && Offset < Size ? Offset : -1;
    }
    return -1;
}

INT UObject::GotoLabel(FName Label)
{
    FStateFrame* const Frame = StateFrame;
    if (!Frame)
        return 0;
    Frame->LatentAction = 0;
    if (Label != NAME_None)
        for (UField* Scan = Frame->StateNode; Scan && Scan->IsA(UState::StaticClass()); Scan = Scan->SuperField)
        {
            UState* const State = (UState*)Scan;
            const INT Offset = FindLabel(State, Label);
            if (Offset >= 0)
            {
                // Node becomes the state that holds the label, perhaps a parent, while StateNode
                // stays the state entered.
                Frame->Node = State;
                Frame->Code = State->Script.GetData() + Offset;
                return 1;
            }
        }
    // With NAME_None or a label found nowhere, state code stops.
    Frame->Code = nullptr;
    return 0;
}
