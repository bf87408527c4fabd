/*=============================================================================
    NetScriptFields.h: fields and events that only the script classes of a
    game declare, reached by name: absent ones read as none or false.
=============================================================================*/
#pragma once

namespace NetScript
{
    // Runs a replication condition (the expression at the property's or function's
    // RepOffset in its owner's script) on the actor; a condition outside the script is false.
    inline UBOOL EvaluateCondition(AActor* Actor, UClass* Owner, INT RepOffset)
    {
        if (!Owner || RepOffset >= Owner->Script.Num())
            return 0;
        FFrame Frame(Actor, Owner, &Owner->Script(RepOffset), nullptr);
        DWORD Result = 0;
        Frame.Step(Actor, &Result);
        return Result != 0;
    }

    // The object a script-declared object property of this name holds; none without the property.
    inline UObject* ScriptObject(UObject* Owner, const char* Name)
    {
        UObjectProperty* const Property = Owner ? FindField<UObjectProperty>(Owner->GetClass(), Name) : nullptr;
        return Property ? *(UObject**)((BYTE*)Owner + Property->Offset) : nullptr;
    }

    // A script-declared array of strings; none without the property.
    inline const TArray<FString>* ScriptStrings(UObject* Owner, const char* Name)
    {
        UArrayProperty* const Property = Owner ? FindField<UArrayProperty>(Owner->GetClass(), Name) : nullptr;
        if (!Property || !Property->Inner || !Property->Inner->IsA(UStrProperty::StaticClass()))
            return nullptr;
        return (const TArray<FString>*)((BYTE*)Owner + Property->Offset);
    }

    inline UBOOL ScriptBool(UObject* Owner, const char* Name)
    {
        UBoolProperty* const Property = Owner ? FindField<UBoolProperty>(Owner->GetClass(), Name) : nullptr;
        return Property && (*(DWORD*)((BYTE*)Owner + Property->Offset) & Property->BitMask) != 0;
    }

    // Sets a script-declared bool; nothing happens without the property.
    inline void SetScriptBool(UObject* Owner, const char* Name, UBOOL bValue)
    {
        UBoolProperty* const Property = Owner ? FindField<UBoolProperty>(Owner->GetClass(), Name) : nullptr;
        if (!Property)
            return;
        DWORD& Word = *(DWORD*)((BYTE*)Owner + Property->Offset);
        Word = bValue ? (Word | Property->BitMask) : (Word & ~Property->BitMask);
    }

    // Runs a script event taking one object and answering a bool; bAbsent when it has no such event.
    inline UBOOL BoolEvent(UObject* Target, const char* Name, UObject* Arg, UBOOL bAbsent)
    {
        UFunction* const Function = Target->FindFunction(FName(Name));
        if (!Function)
            return bAbsent;
        TArray<BYTE> Parms;
        Parms.AddZeroed(Function->ParmsSize);
        UBoolProperty* Return = nullptr;
        UBOOL bArgSet = 0;
        for (TFieldIterator<UProperty> It(Function); It && (It->PropertyFlags & PropertyFlags_Parm); ++It)
        {
            if (It->PropertyFlags & PropertyFlags_ReturnParm)
                Return = Cast<UBoolProperty>(*It);
            else if (!bArgSet && It->IsA(UObjectProperty::StaticClass()))
            {
                *(UObject**)(Parms.GetData() + It->Offset) = Arg;
                bArgSet = 1;
            }
        }
        Target->ProcessEvent(Function, Parms.GetData());
        if (!Return)
            return bAbsent;
        return (*(DWORD*)(Parms.GetData() + Return->Offset) & Return->BitMask) != 0;
    }
}
