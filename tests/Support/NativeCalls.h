/*=============================================================================
    NativeCalls.h: a fixture part that runs an object's native directly, its
    arguments written as script by the test (ScriptAssembler.h). MakeDriver
    makes the function that holds the argument script; call it once the
    object system is up.
=============================================================================*/
#pragma once

#include <functional>

#include "Core.h"
#include "ScriptAssembler.h"

class FNativeCalls
{
protected:
    // Outer: a class of the test's own, to hold the driver function.
    void MakeDriver(UClass* Outer)
    {
        Driver = (UFunction*)UObject::StaticConstructObject(UFunction::StaticClass(), Outer, NAME_None, 0, nullptr,
                                                            GError);
    }

    // Runs On's Native over the arguments Args writes: what the native left
    // in a result that started as Start.
    template<class T = DWORD, class TObject>
    T Call(TObject* On, void (TObject::*Native)(FFrame&, void* const),
           const std::function<void(FScriptAssembler&)>& Args, T Start = T())
    {
        FScriptAssembler A;
        Args(A);
        A.EndParms().Stop();
        A.IntoArguments(Driver);
        BYTE Locals[16] = {};
        FFrame Stack(On, Driver, Driver->Script.GetData(), Locals);
        T Result = Start;
        (On->*Native)(Stack, &Result);
        return Result;
    }

    UFunction* Driver = nullptr;
};
