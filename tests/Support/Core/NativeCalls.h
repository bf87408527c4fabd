/*=============================================================================
    NativeCalls.h: a fixture part that runs an object's native directly, its
    arguments written as script by the test (ScriptAssembler.h). MakeDriver
    makes the function that holds the argument script; call it once the
    object system is up.
=============================================================================*/
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "Core.h"
#include "ScriptAssembler.h"

// A function of Outer whose locals are properties of PropertyClass with
// these names, in this order, laid out, for argument script that writes
// out parameters into them (FScriptAssembler::Local); Locals receives them.
inline UFunction* MakeFunctionWithLocals(UClass* Outer, UClass* PropertyClass, std::initializer_list<const char*> Names,
                                         std::vector<UProperty*>& Locals, FName Name = NAME_None)
{
    UFunction* const Function =
        (UFunction*)UObject::StaticConstructObject(UFunction::StaticClass(), Outer, Name, 0, nullptr, GError);
    UField** Link = &Function->Children;
    for (const char* Local : Names)
    {
        UProperty* const Property = (UProperty*)UObject::StaticConstructObject(
            PropertyClass, Function, FName(Local, FNAME_Add), 0, nullptr, GError);
        Property->ArrayDim = 1;
        *Link = Property;
        Link = &Property->Next;
        Locals.push_back(Property);
    }
    *Link = nullptr;
    FArchive NoArchive;
    Function->Link(NoArchive, 1);
    return Function;
}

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
