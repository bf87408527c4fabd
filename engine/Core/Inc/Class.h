/*=============================================================================
    Class.h: the reflection types: fields, structs, states, functions and
    classes.

    A field is a named member of a script type; a struct owns a list of
    fields (Children, chained through Next) and, for code-bearing structs,
    bytecode. A state adds a small hash of its functions and sub-states so
    that lookup by name is one probe per level of the hierarchy; a function
    is a struct whose properties are its parameters and locals; a class is
    the state that is also the run-time type of objects.

    Layout: UStruct::Link lays out the property block. Each property lands
    after the previous one at its kind's host alignment (the property's own
    Link decides it), and the block is rounded up to the largest alignment
    among its properties (at least 4), so a struct's PropertiesSize equals
    the sizeof of a native C++ mirror that declares the same members in the
    same order. Native classes keep their C++ offsets when they link at
    registration; a property whose C++ offset (or bool mask) differs from
    what linking computes is a fatal error, so a native header that drifts
    from its script declaration fails at start-up, not in a corrupted load.

    Rules for callers:
    - SuperField is the parent struct, class or overridden function; class
      chains end with UObject's class, whose SuperField is null.
    - A class object built natively keeps its config name as text until it
      registers (ClassConfigNameText), never squeezed into the FName.
    - Per-property walks use TFieldFlagIterator<UProperty, ClassFlags_IsAProperty>:
      own properties first, then each inheritance super's ("property order").
    - Data read from a package never names an object to delete: the struct
      record's legacy items are read and dropped, and saving writes
      placeholders for them (a null reference, None, two zeros), so a
      struct saved here loads back.
=============================================================================*/
#pragma once

#include "Archive.h"
#include "Object.h"

// Script expression tokens; the full table belongs with the bytecode serialiser.
enum EExprToken : INT;
struct FScriptOperands;

/*-----------------------------------------------------------------------------
    UField.
-----------------------------------------------------------------------------*/

class UField : public UObject
{
    DECLARE_ABSTRACT_CLASS(UField, UObject, 0, Core)

    UField* SuperField;
    UField* Next;

    UField() {}
    explicit UField(UField* InSuperField) : SuperField(InSuperField) {}
    UField(EStaticConstructor, const char* InName, const char* InPackageName, DWORD InFlags);

    // UObject.
    virtual void PostLoad() override;
    virtual void Serialize(FArchive& Ar) override;
    virtual void CountMem(FCountMem& Count) override;
    virtual void Register() override;

    // UField.
    virtual void AddCppProperty(UProperty* Property);
    virtual UBOOL MergeBools() { return 1; }
    virtual void Bind() {}
    virtual UClass* GetOwnerClass();
    virtual INT GetPropertiesSize() const { return 0; }

protected:
    void CountFieldMembers(FCountMem& Count);
};

/*-----------------------------------------------------------------------------
    UStruct.
-----------------------------------------------------------------------------*/

class UStruct : public UField
{
    DECLARE_CLASS(UStruct, UField, 0, Core)

    UField*       Children;          // own fields only, not the parents'
    SWORD         PropertiesSize;    // bytes of an instance's property block, inherited included
    WORD          StructFlags;
    TArray<BYTE>  Script;
    UProperty*    RefLink;
    UProperty*    ConfigLink;
    UProperty*    ConstructorLink;
    // The operands of Script resolved when its verifier passed it; null when none.
    FScriptOperands* ScriptOperands = nullptr;

    UStruct() {}
    explicit UStruct(UStruct* InSuperStruct);
    UStruct(EStaticConstructor, INT InSize, const char* InName, const char* InPackageName, DWORD InFlags);

    // UObject.
    virtual void Destroy() override;
    virtual void Serialize(FArchive& Ar) override;
    virtual void CountMem(FCountMem& Count) override;
    virtual void Register() override;

    // UField.
    virtual void AddCppProperty(UProperty* Property) override;
    virtual INT GetPropertiesSize() const override { return PropertiesSize; }

    // UStruct.
    virtual UStruct* GetInheritanceSuper() { return GetSuperStruct(); }
    virtual void Link(FArchive& Ar, UBOOL Relink);
    virtual void SerializeBin(FArchive& Ar, BYTE* Data, INT MaxReadBytes);
    virtual void SerializeTaggedProperties(FArchive& Ar, BYTE* Data, UClass* DefaultsClass);
    virtual void CleanupDestroyed(BYTE* Data);
    virtual EExprToken SerializeExpr(INT& iCode, FArchive& Ar);
    virtual const char* GetNameCPP() const;

    void CountMemProperties(FCountMem& Count, BYTE* Data);
    UStruct* GetSuperStruct() const { return (UStruct*)SuperField; }
    UBOOL IsChildOf(const UStruct* SomeBase) const;
    // Puts the struct's own properties in layout order (offset, then bit
    // mask), other fields after them: the order a binary read and write of
    // the struct and a loaded copy's linking follow.
    void OrderPropertiesByOffset();
    // True while the struct's own layout is being worked out.
    UBOOL IsBeingLinked() const;

protected:
    void CountStructMembers(FCountMem& Count);

private:
    void LinkOwnProperties(FArchive& Ar, UBOOL Relink);
    void LinkNativeProperty(FArchive& Ar, UProperty* Property, UProperty* Prev);
    void RecordNativeMembers(UClass* Class, const TArray<UProperty*>& Own);
    void CheckNativeMembers(UClass* Class);
    void BuildRefLink();
    void BuildReplicationAndChains();
    void SerializeScript(FArchive& Ar);
};

/*-----------------------------------------------------------------------------
    UState and its field hash.
-----------------------------------------------------------------------------*/

struct FFieldHashNode
{
    UField* Field;      // null in an empty slot
    DWORD   Next;       // next slot of the chain; 0 ends it (overflow slots start at HashSize)
};

struct FFieldHash
{
    DWORD           HashSize;   // power of two; 0 when the state has no sub-structs
    FFieldHashNode* HashTable;  // HashSize buckets, then the overflow slots

    // Buckets for a state with NumFields own functions and states: about one per 8, at least 2.
    static DWORD SizeFor(INT NumFields);
    void AddField(UField* Field, DWORD& Overflow);
    UField* FindField(FName InName, UState* State) const;
    UField* FindOwnField(FName InName) const;
    void Free();
};

class UState : public UStruct
{
    DECLARE_CLASS(UState, UStruct, ClassFlags_IsAState, Core)

    QWORD      ProbeMask;
    QWORD      IgnoreMask;
    WORD       StateFlags;
    WORD       LabelTableOffset;
    FFieldHash FieldHash;

    UState() {}
    explicit UState(UState* InSuperState);
    UState(EStaticConstructor, INT InSize, const char* InName, const char* InPackageName, DWORD InFlags);

    // UObject.
    virtual void Destroy() override;
    virtual void Serialize(FArchive& Ar) override;
    virtual void CountMem(FCountMem& Count) override;

    // UStruct.
    virtual void Link(FArchive& Ar, UBOOL Relink) override;

    UState* GetSuperState() const { return (UState*)SuperField; }

protected:
    void CountStateMembers(FCountMem& Count);

private:
    void BuildFieldHash();
};

/*-----------------------------------------------------------------------------
    UFunction.
-----------------------------------------------------------------------------*/

enum EFunctionFlags : DWORD
{
    FunctionFlags_Singular  = 0x00000020, // not run while a singular function of the same object runs
    FunctionFlags_Net       = 0x00000040, // replicated: RepOffset is stored
    FunctionFlags_Reliable  = 0x00000080, // a replicated call that goes in a reliable bunch, even on a full link
    FunctionFlags_Simulated = 0x00000100, // runs on a simulated proxy too
    FunctionFlags_Exec      = 0x00000200, // callable from a console line
    FunctionFlags_Native    = 0x00000400, // bound to a native entry by Bind
    FunctionFlags_Static    = 0x00002000, // called without an object: never replicated
};

// A native handler: a member of UObject taking the script frame and the result address.
typedef void (UObject::*Native)(FFrame& Stack, void* const Result);

class UFunction : public UStruct
{
    DECLARE_CLASS(UFunction, UStruct, ClassFlags_IsAFunction, Core)
    DECLARE_WITHIN(UState)

    DWORD  FunctionFlags;
    WORD   iNative;
    WORD   RepOffset;
    BYTE   OperPrecedence;
    BYTE   NumParms;
    WORD   ParmsSize;
    WORD   ReturnValueOffset;   // 65535 when there is none
    Native Func;

    UFunction() {}
    explicit UFunction(UFunction* InSuperFunction);

    // UObject.
    virtual void Serialize(FArchive& Ar) override;
    virtual void CountMem(FCountMem& Count) override;

    // UField. A function's bool parameters each keep a word of their own.
    virtual UBOOL MergeBools() override { return 0; }
    virtual void Bind() override;

    // UStruct. A function's properties are its own: nothing is inherited.
    virtual UStruct* GetInheritanceSuper() override { return nullptr; }

    UFunction* GetSuperFunction() const { return (UFunction*)SuperField; }

private:
    void DeriveParmFigures();
};

/*-----------------------------------------------------------------------------
    UClass.
-----------------------------------------------------------------------------*/

// Class flags that the registration family adds to every natively built class.
enum { CLASS_StaticBuiltFlags = 0x00000012 };

struct FRepRecord
{
    UProperty* Property;
    INT        Index;
};

// A class's dependency record: stored in packages, dropped on load.
struct FDependency
{
    UClass* Class;
    INT     Deep;
    DWORD   ScriptTextCRC;

    friend FArchive& operator<<(FArchive& Ar, FDependency& Dep);
};

// One member of a native class as C++ lays it out: kept when a package's
// description of the class replaces the registered one, so that every
// described field can be held to it.
struct FNativeMember
{
    FName Name;
    INT   Offset;
    INT   Size;
    DWORD BitMask;      // 0 unless the member is a bool
};

class UClass : public UState
{
    DECLARE_CLASS(UClass, UState, 0, Core)
    DECLARE_WITHIN(UPackage)

    DWORD               ClassFlags;
    INT                 ClassUnique;     // next number for naming an unnamed instance
    UClass*             ClassWithin;
    FName               ClassConfigName;
    TArray<FRepRecord>  ClassReps;
    TArray<UField*>     NetFields;
    TArray<BYTE>        Defaults;        // the class default object's memory
    void (*ClassConstructor)(void*);
    void (UObject::*ClassStaticConstructor)();
    FString             DefaultPropText;

    // Until registration: the config name as text.
    const char*         ClassConfigNameText;

    // A native class's own members where C++ put them (empty when it declares
    // none). Its constructor writes nothing: a class replaced in place keeps it.
    TArrayNoInit<FNativeMember> NativeMembers;

    UClass() {}
    UClass(EStaticConstructor, DWORD InSize, DWORD InClassFlags, const FGuid& InGuid, const char* InName,
           const char* InPackageName, const char* InConfigName, DWORD InFlags,
           void (*InClassConstructor)(void*), void (UObject::*InClassStaticConstructor)());

    // UObject.
    virtual void PostLoad() override;
    virtual void Destroy() override;
    virtual void Serialize(FArchive& Ar) override;
    virtual void CountMem(FCountMem& Count) override;
    virtual void Register() override;

    // UField.
    virtual void Bind() override;

    // UStruct.
    virtual void Link(FArchive& Ar, UBOOL Relink) override;
    virtual const char* GetNameCPP() const override;

    // ORs the flag into this class and every loaded class derived from it.
    void SetClassHierarchyFlag(DWORD NewFlag);

    UClass* GetSuperClass() const { return (UClass*)SuperField; }
    UObject* GetDefaultObject() { return Defaults.Num() ? (UObject*)Defaults.GetData() : nullptr; }

private:
    void InitDefaults();
    void LoadDefaultsConfig();
    void SerializeDefaults(FArchive& Ar);
    void BuildNetFields();
    void VerifyLoadedCode(FArchive& Ar);
};

/*-----------------------------------------------------------------------------
    Field iterators. TFieldIterator yields the fields of class T (or derived)
    of a struct, then of each inheritance super, in list order;
    TFieldFlagIterator qualifies a field by one class flag instead.
-----------------------------------------------------------------------------*/

// The walk both iterators share; Qualifies decides which fields it stops at.
template<class T, class Qualifies> class TFieldWalk
{
public:
    explicit TFieldWalk(UStruct* InStruct)
        : Struct(InStruct), Field(InStruct ? InStruct->Children : nullptr)
    {
        IterateToNext();
    }
    operator bool() const   { return Field != nullptr; }
    void operator++()       { Field = Field->Next; IterateToNext(); }
    T* operator*() const    { return (T*)Field; }
    T* operator->() const   { return (T*)Field; }
    UStruct* GetStruct() const { return Struct; }

protected:
    void IterateToNext()
    {
        while (Struct)
        {
            for (; Field; Field = Field->Next)
                if (Qualifies::Test(Field))
                    return;
            Struct = Struct->GetInheritanceSuper();
            Field = Struct ? Struct->Children : nullptr;
        }
    }

    UStruct* Struct;
    UField*  Field;
};

template<class T> struct TFieldIsA
{
    static UBOOL Test(UField* Field) { return Field->IsA(T::StaticClass()); }
};
template<DWORD Flag> struct TFieldHasClassFlag
{
    static UBOOL Test(UField* Field) { return (Field->GetClass()->ClassFlags & Flag) != 0; }
};

template<class T> class TFieldIterator : public TFieldWalk<T, TFieldIsA<T>>
{
public:
    explicit TFieldIterator(UStruct* InStruct) : TFieldWalk<T, TFieldIsA<T>>(InStruct) {}
};

// One test of the field's class flags per field.
template<class T, DWORD Flag> class TFieldFlagIterator : public TFieldWalk<T, TFieldHasClassFlag<Flag>>
{
public:
    explicit TFieldFlagIterator(UStruct* InStruct) : TFieldWalk<T, TFieldHasClassFlag<Flag>>(InStruct) {}
};

/*-----------------------------------------------------------------------------
    Typed lookup, casting and iteration.
-----------------------------------------------------------------------------*/

template<class T> T* Cast(UObject* Src)
{
    return Src && Src->IsA(T::StaticClass()) ? (T*)Src : nullptr;
}

template<class T> const T* ConstCast(const UObject* Src)
{
    return Src && Src->IsA(T::StaticClass()) ? (const T*)Src : nullptr;
}

void CastFailed(UObject* Src, UClass* ToClass);

template<class T> T* CastChecked(UObject* Src)
{
    if (!Src || !Src->IsA(T::StaticClass()))
        CastFailed(Src, T::StaticClass());
    return (T*)Src;
}

template<class T> T* FindObject(UObject* Outer, const char* Name, INT ExactClass = 0)
{
    return (T*)UObject::StaticFindObject(T::StaticClass(), Outer, Name, ExactClass);
}

template<class T> T* FindObjectChecked(UObject* Outer, const char* Name, INT ExactClass = 0)
{
    return (T*)UObject::StaticFindObjectChecked(T::StaticClass(), Outer, Name, ExactClass);
}

template<class T> UBOOL ParseObject(const char* Stream, const char* Match, T*& Obj, UObject* Outer)
{
    return ParseObject(Stream, Match, T::StaticClass(), *(UObject**)&Obj, Outer);
}

// Own fields first, then each inheritance super's; the name without regard to case.
// Names are kept once without regard to case, so the name is looked up once and
// the fields compared by it: a name the table lacks names no field.
template<class T> T* FindField(UStruct* Owner, const char* FieldName)
{
    const FName Name(FieldName, FNAME_Find);
    if (Name == NAME_None)
        return nullptr;
    for (TFieldIterator<T> It(Owner); It; ++It)
        if (It->GetFName() == Name)
            return *It;
    return nullptr;
}

class FObjectIterator
{
public:
    explicit FObjectIterator(UClass* InClass = UObject::StaticClass())
        : Class(InClass), Index(-1)
    {
        ++*this;
    }
    void operator++()
    {
        while (++Index < UObject::GObjObjects.Num())
        {
            UObject* const Obj = UObject::GObjObjects(Index);
            if (Obj && Obj->IsA(Class))
                return;
        }
    }
    UObject* operator*() const  { return UObject::GObjObjects(Index); }
    UObject* operator->() const { return UObject::GObjObjects(Index); }
    operator bool() const       { return Index < UObject::GObjObjects.Num(); }

protected:
    UClass* Class;
    INT     Index;
};

template<class T> class TObjectIterator : public FObjectIterator
{
public:
    TObjectIterator() : FObjectIterator(T::StaticClass()) {}
    T* operator*() const  { return (T*)FObjectIterator::operator*(); }
    T* operator->() const { return (T*)FObjectIterator::operator->(); }
};
