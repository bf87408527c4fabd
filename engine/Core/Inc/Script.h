/*=============================================================================
    Script.h: the script machine's frames and native tables, as far as the
    object system uses them.

    Every instruction handler and native is a member of UObject taking the
    frame and the result address; GNatives holds them by native number.
    An object that runs state code owns an FStateFrame (UObject::StateFrame).
=============================================================================*/
#pragma once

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
    virtual ~FFrame() {}
    virtual void Serialize(const char* Text, EName Event) override;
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
