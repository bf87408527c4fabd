/*=============================================================================
    ScriptNativeSignatures.h: what each native called by number reads from
    the code and writes at its result, for the code check.

    A native's handler steps each argument into a local of a fixed type and
    writes its result as a fixed type: an argument or a consumer of another
    kind writes past the local or past the result. Loaded code may call a
    native by number with no loaded function declaring it, so the handlers'
    shapes are listed here, one row per number, by the package that
    registers the handler.

    A row's shape is "<result>=<parameter>...":
      result      a kind letter, nothing for no result, or '*' for an
                  iterator (the loop's end offset and body follow the call;
                  it stands only right after EX_Iterator)
      parameter   '&' for an out parameter (the handler writes through the
                  variable the argument designates), '?' for an optional
                  one, then its kind letter
      kinds       b byte, i int, u bool, f float, n name, s string,
                  o object, v Vector, r Rotator, c Color, A dynamic array
                  of strings, k a bool passed inside an EX_Skip that also
                  passes over the end of parameters (the short-circuit
                  operators read that skip themselves)
    A null shape: the handler reads the arguments its loaded declaration
    names (found by name on the object's class), so the call needs that
    declaration. A shape of "!": the handler is no call (a latent action's
    poll, run by the state machine), and code may not call it.
    A handler registered by number without a row (a test's) is checked as
    a native without a shape: against its loaded declaration, if any.

    Class names the script class whose objects the handler runs on (null:
    every object).

    Rules for callers:
    - Rows are registered while the static objects are built, once per
      program; nothing removes them.
    - A number registered twice keeps its first row and is remembered in
      GNativeSignatureDuplicate (as GRegisterNative does for handlers).
=============================================================================*/
#pragma once

#include "CoreTypes.h"

struct FNativeSignature
{
    INT         Number;
    const char* Class;
    const char* Shape;
};

extern INT GNativeSignatureDuplicate;

// Registers Count rows (kept by pointer: they must outlive the program's script).
BYTE GRegisterNativeSignatures(const FNativeSignature* Rows, INT Count);

// The row of native Number; null when none was registered.
const FNativeSignature* FindNativeSignature(INT Number);

// Puts Row (may be null) in the place of native Number's row and answers the
// row it replaces, for a handler that stands in a slot for a while.
const FNativeSignature* SwapNativeSignature(INT Number, const FNativeSignature* Row);
