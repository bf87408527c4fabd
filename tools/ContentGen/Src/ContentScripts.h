/*=============================================================================
    ContentScripts.h: what the generated script code is built with: fields
    and functions made inside the classes they belong to, the declarations
    of by-name natives, script classes of the game under a native parent,
    their defaults, and a spawn at the caller's place.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "ScriptAssembler.h"
#include "ScriptNativeNumbers.h"

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ContentScript
{
    inline const DWORD FieldFlags = ObjectFlags_Public | ObjectFlags_LoadForClient | ObjectFlags_LoadForServer |
                                    ObjectFlags_LoadForEdit;
    inline const DWORD In = PropertyFlags_Parm;
    inline const DWORD Optional = PropertyFlags_Parm | PropertyFlags_OptionalParm;
    inline const DWORD Out = PropertyFlags_Parm | PropertyFlags_OutParm;
    inline const DWORD Ret = PropertyFlags_Parm | PropertyFlags_ReturnParm;
    inline const DWORD Local = 0;

    template<class T> T* NewField(UObject* Outer, const char* Name, DWORD Flags = FieldFlags)
    {
        T* const Field = (T*)UObject::StaticConstructObject(T::StaticClass(), Outer, FName(Name, FNAME_Add), Flags,
                                                            nullptr, GError);
        if constexpr (std::is_base_of_v<UProperty, T>)
            Field->ArrayDim = 1;
        return Field;
    }

    // A function's parameters, return value and locals, chained in the order added.
    class FFunctionBuilder
    {
    public:
        // A function of that name in Owner already is refused: made again,
        // the one object would be chained into its class's fields twice,
        // a loop every walk of them would follow for ever.
        FFunctionBuilder(UObject* Owner, const char* Name, DWORD FunctionFlags, DWORD ObjectFlags = FieldFlags)
            : Function(NewUnique(Owner, Name, ObjectFlags)), Tail(&Function->Children)
        {
            Function->FunctionFlags = FunctionFlags;
        }

        template<class T> T* Add(const char* Name, DWORD PropertyFlags)
        {
            T* const Property = NewField<T>(Function, Name);
            Property->PropertyFlags = PropertyFlags;
            *Tail = Property;
            Tail = &Property->Next;
            return Property;
        }
        UObjectProperty* AddObject(const char* Name, UClass* Class, DWORD PropertyFlags)
        {
            UObjectProperty* const Property = Add<UObjectProperty>(Name, PropertyFlags);
            Property->PropertyClass = Class;
            return Property;
        }
        UClassProperty* AddClass(const char* Name, UClass* MetaClass, DWORD PropertyFlags)
        {
            UClassProperty* const Property = Add<UClassProperty>(Name, PropertyFlags);
            Property->PropertyClass = UClass::StaticClass();
            Property->MetaClass = MetaClass;
            return Property;
        }

        // Lays the function out and, for a class, chains it before the class's fields.
        UFunction* Finish()
        {
            *Tail = nullptr;
            LinkScriptFunction(Function);
            if (UClass* const Owner = Cast<UClass>(Function->GetOuter()); Owner && Owner != UObject::StaticClass())
            {
                Function->Next = Owner->Children;
                Owner->Children = Function;
            }
            return Function;
        }

        UFunction* const Function;

    private:
        static UFunction* NewUnique(UObject* Owner, const char* Name, DWORD ObjectFlags)
        {
            if (UObject::StaticFindObject(UFunction::StaticClass(), Owner, Name))
                throw std::runtime_error(std::string("The function ") + Name + " is declared twice in " +
                                         Owner->GetName());
            return NewField<UFunction>(Owner, Name, ObjectFlags);
        }

        UField** Tail;
    };

    // A script class of the game under Super, in Package, with its parent's defaults.
    inline UClass* MakeScriptClass(UPackage* Package, const char* Name, UClass* Super)
    {
        if (UClass* const Existing = FindObject<UClass>(Package, Name))
            return Existing;
        UClass* const Class = NewField<UClass>(Package, Name, FieldFlags | ObjectFlags_Standalone);
        Class->SuperField = Super;
        Class->ClassFlags = Super->ClassFlags & ClassFlags_Inherit;
        Class->ClassWithin = Super->ClassWithin;
        Class->ClassConfigName = Super->ClassConfigName;
        Class->ClassConstructor = Super->ClassConstructor;
        Class->PropertiesSize = Super->PropertiesSize;
        Class->ProbeMask = Super->ProbeMask;
        Class->IgnoreMask = Super->IgnoreMask;
        FArchive NoArchive;
        Class->Link(NoArchive, 1);
        UObject::InitClassDefaultObject(Class, 1);
        return Class;
    }

    // The bit of a class's or a state's probe mask that lets Event through.
    inline QWORD ProbeBit(EName Event)
    {
        return (QWORD)1 << ((INT)Event - PROBE_FirstName);
    }

    // Code with a fresh label for each context it writes: an expression is
    // a function that writes it.
    class FContextCode
    {
    public:
        using FExpr = std::function<void()>;
        FScriptAssembler A;

        std::string Fresh() { return "c" + std::to_string(Count++); }
        // Object.Member, the member (or call) of Size bytes written by Member.
        void Of(const FExpr& Object, BYTE Size, const FExpr& Member)
        {
            const std::string End = Fresh();
            A.Context();
            Object();
            A.ContextMember(End.c_str(), Size);
            Member();
            A.Label(End.c_str());
        }
        // Object.Property, an instance variable of the object.
        void Of(const FExpr& Object, UProperty* Property)
        {
            Of(Object, (BYTE)Min<INT>(Property->ElementSize, 255), [&] { A.Instance(Property); });
        }

    private:
        INT Count = 0;
    };

    // The property Name of Owner; throws when Owner has none.
    inline UProperty* RequiredField(UStruct* Owner, const char* Name)
    {
        UProperty* const Property = FindField<UProperty>(Owner, Name);
        if (!Property)
            throw std::runtime_error(std::string("No property ") + Name + " in " + Owner->GetName());
        return Property;
    }

    // The by-name native Name of Class, declared once (a second declaration
    // of one name would chain the class's fields into a loop): its
    // parameters in order, 'b' bool, 'y' byte, 'i' int, 'f' float, 's'
    // string; one named "ReturnValue" is its result.
    inline UFunction* DeclareNative(UClass* Class, const char* Name,
                                    std::initializer_list<std::pair<const char*, char>> Parms)
    {
        if (UFunction* const Declared = FindField<UFunction>(Class, Name))
            return Declared;
        FFunctionBuilder F(Class, Name, FunctionFlags_Native);
        for (const auto& [Parm, Kind] : Parms)
        {
            const DWORD Flags = Parm == std::string("ReturnValue") ? Ret : In;
            if (Kind == 'b')
                F.Add<UBoolProperty>(Parm, Flags);
            else if (Kind == 'y')
                F.Add<UByteProperty>(Parm, Flags);
            else if (Kind == 'i')
                F.Add<UIntProperty>(Parm, Flags);
            else if (Kind == 'f')
                F.Add<UFloatProperty>(Parm, Flags);
            else
                F.Add<UStrProperty>(Parm, Flags);
        }
        return F.Finish();
    }

    // Fields chained after those Class has, the class laid out again and its
    // defaults made again.
    inline void AddFields(UClass* Class, const std::vector<UProperty*>& Fields)
    {
        UField** Tail = &Class->Children;
        while (*Tail)
            Tail = &(*Tail)->Next;
        for (UProperty* Field : Fields)
        {
            *Tail = Field;
            Tail = &Field->Next;
        }
        *Tail = nullptr;
        FArchive NoArchive;
        Class->Link(NoArchive, 1);
        UObject::InitClassDefaultObject(Class, 1);
    }
    inline void AddFields(UClass* Class, std::initializer_list<UProperty*> Fields)
    {
        AddFields(Class, std::vector<UProperty*>(Fields));
    }

    // A by-name native of Owner, declared once, as its script declares it:
    // its parameters by kind ('v' a vector, 'r' a rotator, 'q' a quaternion, 'C' a coordinate frame,
    // 'f' a float, 'i' an integer, 'u' a bool, 'b' a byte, 'n' a name, 's' a
    // string, 'c' a class of actors, 'a' an array of names, 'S' an array of
    // strings, 'k' a colour, 'm' a material, 'F' a font, 'O' any object, 'o'
    // an actor; '&' before one makes it an out parameter, '?' an optional
    // one), then its return value's kind, or none. StructOfKind, when given,
    // names the struct of a kind of the caller's own ('A' an internet
    // address, say) and answers null for the others.
    inline UFunction* DeclareNative(UClass* Owner, const char* Name, const char* Params, char Result = 0,
                                    UStruct* (*StructOfKind)(char Kind) = nullptr)
    {
        if (UFunction* const Existing = FindObject<UFunction>(Owner, Name))
            return Existing;
        // Object stays as registered in the program: a declaration inside it
        // goes to the Core package as a native object of that class.
        const DWORD ObjectFlags = Owner == UObject::StaticClass() ? FieldFlags | ObjectFlags_Native : FieldFlags;
        FFunctionBuilder F(Owner, Name, FunctionFlags_Native, ObjectFlags);
        const auto Add = [&](const char* ParmName, char Kind, DWORD Flags) {
            if (UStruct* const Own = StructOfKind ? StructOfKind(Kind) : nullptr)
                F.Add<UStructProperty>(ParmName, Flags)->Struct = Own;
            else if (Kind == 'v')
                F.Add<UStructProperty>(ParmName, Flags)->Struct = TNativeStruct<FVector>::Get();
            else if (Kind == 'r')
                F.Add<UStructProperty>(ParmName, Flags)->Struct = TNativeStruct<FRotator>::Get();
            else if (Kind == 'q')
                F.Add<UStructProperty>(ParmName, Flags)->Struct = TNativeStruct<FPlane>::Get();
            else if (Kind == 'C')
                F.Add<UStructProperty>(ParmName, Flags)->Struct = TNativeStruct<FCoords>::Get();
            else if (Kind == 'f')
                F.Add<UFloatProperty>(ParmName, Flags);
            else if (Kind == 'i')
                F.Add<UIntProperty>(ParmName, Flags);
            else if (Kind == 'u')
                F.Add<UBoolProperty>(ParmName, Flags);
            else if (Kind == 'b')
                F.Add<UByteProperty>(ParmName, Flags);
            else if (Kind == 'n')
                F.Add<UNameProperty>(ParmName, Flags);
            else if (Kind == 's')
                F.Add<UStrProperty>(ParmName, Flags);
            else if (Kind == 'c')
                F.AddClass(ParmName, AActor::StaticClass(), Flags);
            else if (Kind == 'a')
            {
                UArrayProperty* const Array = F.Add<UArrayProperty>(ParmName, Flags);
                Array->Inner = NewField<UNameProperty>(Array, ParmName);
            }
            else if (Kind == 'S')
            {
                UArrayProperty* const Array = F.Add<UArrayProperty>(ParmName, Flags);
                Array->Inner = NewField<UStrProperty>(Array, ParmName);
            }
            else if (Kind == 'k')
                F.Add<UStructProperty>(ParmName, Flags)->Struct = TNativeStruct<FColor>::Get();
            else if (Kind == 'm')
                F.AddObject(ParmName, UMaterial::StaticClass(), Flags);
            else if (Kind == 'F')
                F.AddObject(ParmName, UFont::StaticClass(), Flags);
            else if (Kind == 'O')
                F.AddObject(ParmName, UObject::StaticClass(), Flags);
            else
                F.AddObject(ParmName, AActor::StaticClass(), Flags);
        };
        static const char* const Names[] = { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J" };
        INT Index = 0;
        for (const char* P = Params; *P && Index < (INT)ARRAY_COUNT(Names); P++, Index++)
        {
            DWORD Flags = In;
            if (*P == '&')
                Flags = Out, P++;
            else if (*P == '?')
                Flags = Optional, P++;
            Add(Names[Index], *P, Flags);
        }
        if (Result)
            Add("ReturnValue", Result, Ret);
        return F.Finish();
    }

    inline void SetDefault(UClass* Class, const char* Property, const char* Value)
    {
        UProperty* const Field = FindField<UProperty>(Class, Property);
        check(Field && Class->Defaults.Num() >= Field->Offset + Field->ElementSize);
        Field->ImportText(Value, &Class->Defaults(Field->Offset), 0);
    }

    // Class's HearNoise(Loudness, NoiseMaker): the noise's maker becomes the
    // controller's LookAt, so what it heard is read off its target.
    inline void LookAtWhatItHears(UClass* Class, UProperty* LookAt)
    {
        FFunctionBuilder F(Class, "HearNoise", 0);
        F.Add<UFloatProperty>("Loudness", In);
        UObjectProperty* const Maker = F.AddObject("NoiseMaker", AActor::StaticClass(), In);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Let().Instance(LookAt).Local(Maker);
        A.Return().Nothing();
        A.Into(Function);
    }

    // The casts a verdict's text writes what was answered with.
    enum
    {
        CAST_IntToStringCode = 83, CAST_FloatToStringCode = 85, CAST_ObjectToStringCode = 86,
        CAST_NameToStringCode = 87, CAST_VectorToStringCode = 88,
    };

    // A verdict of a script of Class: its string field "Check<Name>", which
    // the run's watch logs as "Check <Map>.<Name>: <text>" whenever it
    // changes; the caller chains it into Class with AddFields.
    inline UStrProperty* NewVerdict(UClass* Class, const char* Name)
    {
        return NewField<UStrProperty>(Class, (std::string("Check") + Name).c_str());
    }

    // The verdicts of a script of Class, one for each name, chained into Class.
    inline std::vector<UStrProperty*> AddVerdicts(UClass* Class, std::initializer_list<const char*> Names)
    {
        std::vector<UStrProperty*> Verdicts;
        std::vector<UProperty*> Fields;
        for (const char* Name : Names)
        {
            Verdicts.push_back(NewVerdict(Class, Name));
            Fields.push_back(Verdicts.back());
        }
        AddFields(Class, Fields);
        return Verdicts;
    }

    // Code of a condition: the bool expression it writes.
    using FCondition = std::function<void(FScriptAssembler&)>;

    // Code: Verdict = "ok <Ok>" when every condition of Conditions holds,
    // else "FAILED <Failed>", followed by the string Answer writes, when
    // there is one (what was answered instead).
    inline void GiveVerdict(FScriptAssembler& A, UStrProperty* Verdict, std::initializer_list<FCondition> Conditions,
                            const char* Ok, const char* Failed, const FCondition& Answer = nullptr)
    {
        enum { N_ConcatStringString = UObjectNatives::Concat_StringString };
        const std::string Name = Verdict->GetName();
        for (const FCondition& Condition : Conditions)
        {
            A.JumpIfNot(("Failed" + Name).c_str());
            Condition(A);
        }
        A.Let().Instance(Verdict).StringConst((std::string("ok ") + Ok).c_str());
        A.Jump(("Given" + Name).c_str());
        A.Label(("Failed" + Name).c_str()).Let().Instance(Verdict);
        const std::string FailedText = std::string("FAILED ") + Failed;
        if (!Answer)
            A.StringConst(FailedText.c_str());
        else
        {
            A.Native(N_ConcatStringString).StringConst((FailedText + ", answered ").c_str());
            Answer(A);
            A.EndParms();
        }
        A.Label(("Given" + Name).c_str());
    }

    // Code: Spawn(Class, Self, None, Location, Rotation), a Class actor owned
    // by Self at Self's place; the caller casts or reads what it gives.
    inline FScriptAssembler& SpawnAtSelf(FScriptAssembler& A, UClass* Class)
    {
        UProperty* const Location = FindField<UProperty>(AActor::StaticClass(), "Location");
        UProperty* const Rotation = FindField<UProperty>(AActor::StaticClass(), "Rotation");
        check(Location && Rotation);
        const INT SpawnNative = 278;
        A.Native(SpawnNative).ObjectConst(Class).Self().NameConst(NAME_None);
        return A.Instance(Location).Instance(Rotation).EndParms();
    }

} // namespace ContentScript
