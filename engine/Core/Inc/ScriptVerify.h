/*=============================================================================
    ScriptVerify.h: the check that loaded script code is sound before any
    of it runs.

    Bytecode comes from packages on the disc and the script machine reads it
    without checking each step, so a class's code is walked once, when the
    class links after loading, and refused whole when any of it is unsound:
    - every function's and state's code ends with EX_EndOfScript, and its
      statements and expressions lie wholly inside the code;
    - every jump, case link, iterator end, label and label table lands on
      the start of a statement inside the code, and every skip on the end
      of its operand;
    - every expression yields what its consumer takes: variables by their
      property's kind, calls by the function's declared parameters and
      return value, natives called by number also by what their handlers
      read and write (ScriptNativeSignatures.h: argument kinds, out
      arguments that are variables of the kind or constants, the object
      class they run on, iterators only as the call of an iterator loop),
      constants by their token (a kind that cannot be known, such as a
      numbered handler without a row and without a loaded declaration,
      matches anything);
    - a context's stored size is the size of the value its member yields;
    - object operands name objects of the kind the instruction reads (a
      property where a variable is read, a function where one is called),
      locals belong to the function that reads them, and native numbers and
      cast codes have handlers.

    Rules for callers:
    - The operands are resolved through the object table and the name table
      as the script machine would; nothing is run and no code is changed.
    - A refusal names the class, the function or state and the offset.
    - The walk resolves each operand in one place (FScriptVerifier's
      Resolve), where a later table of resolved operands can be filled.
=============================================================================*/
#pragma once

#include "Class.h"

// Checks one struct's code; Owner is the class whose objects run it (null:
// the struct's own class). 1 when sound; 0 with the reason in Error.
// Preload, when given, brings in the objects that operands name.
UBOOL VerifyScriptCode(UStruct* Node, UClass* Owner, FString& Error, FArchive* Preload = nullptr);

// Checks the code of a class, its states and every function of both.
UBOOL VerifyClassScripts(UClass* Class, FString& Error, FArchive* Preload = nullptr);
