/*=============================================================================
    ScriptedClass.h: a compiled script class for the tests and fuzz targets
    that reach bytecode through packages: FuzzScripted (parent Object) with instance variables (an int
    Count, a string Text, a bool bReady), a function Sum(A, B) -> int that
    adds, compares, switches and loops, a function Greet() that works on
    strings, and a state Busy with a label table, so packages that hold it
    reach the class, function and state readers, the code check and the
    script machine.
=============================================================================*/
#pragma once

#include <vector>

#include "Core.h"
#include "ScriptAssembler.h"     // LinkScriptFunction

struct FScriptedClass
{
    UClass*    Class = nullptr;
    UFunction* Sum = nullptr;
    UFunction* Greet = nullptr;
    UState*    Busy = nullptr;
    std::vector<UStruct*> CodeHolders;  // every function and state, in order
};

// Builds the class inside Package, linked and with its code in place.
FScriptedClass BuildScriptedClass(UObject* Package);

