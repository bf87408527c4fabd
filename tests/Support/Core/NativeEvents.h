// Script events played by native test functions: a function named as the
// event is added to a class, runs a native member, and is found by the
// class's function lookup once HashNativeEvents has rebuilt it.
#pragma once

#include "Core.h"

// A native event of Class named Name, run by Func; its parameters take Parms bytes.
inline void AddNativeEvent(UClass* Class, const char* Name, Native Func, INT Parms, INT ReturnOffset = MAXWORD)
{
    UFunction* const Function = (UFunction*)UObject::StaticConstructObject(UFunction::StaticClass(), Class,
                                                                          FName(Name, FNAME_Add), 0, nullptr, GError);
    Function->FunctionFlags = FunctionFlags_Native;
    Function->ParmsSize = (SWORD)Parms;
    Function->PropertiesSize = (SWORD)Max(Parms, 8);
    Function->ReturnValueOffset = (WORD)ReturnOffset;
    Function->Func = Func;
    Function->Next = Class->Children;
    Class->Children = Function;
}

// Rebuilds the class's function lookup after AddNativeEvent.
inline void HashNativeEvents(UClass* Class)
{
    INT Count = 0;
    for (UField* Field = Class->Children; Field; Field = Field->Next)
        Count++;
    Class->FieldHash.Free();
    const DWORD HashSize = FFieldHash::SizeFor(Count);
    const size_t Bytes = (HashSize + (size_t)Count) * sizeof(FFieldHashNode);
    Class->FieldHash.HashTable = (FFieldHashNode*)appMalloc(Bytes, "FieldHash");
    appMemset(Class->FieldHash.HashTable, 0, (INT)Bytes);
    Class->FieldHash.HashSize = HashSize;
    DWORD Overflow = 0;
    for (UField* Field = Class->Children; Field; Field = Field->Next)
        if (Field->GetOuter() == Class && Cast<UFunction>(Field))
            Class->FieldHash.AddField(Field, Overflow);
}
