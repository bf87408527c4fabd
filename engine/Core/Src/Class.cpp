/*=============================================================================
    Class.cpp: fields, structs, states, functions and classes.
=============================================================================*/
#include "CorePrivate.h"

// Builds the field, struct, state, function and class objects and answers the questions asked of
// them afterwards: who owns a field, what a struct descends from, and which field a name means in
// a state. A struct made at run time starts from its super's size, while the EC_StaticConstructor
// chain, from class down to field, takes its size and names as arguments and begins with no super.
// Ownership is found along the outer chain, and descent along the super chain. Name lookup joins a
// hash per state with the super chain, so an inherited field is found without being copied into
// each table.
IMPLEMENT_CLASS(UField)
IMPLEMENT_CLASS(UStruct)
IMPLEMENT_CLASS(UState)
IMPLEMENT_CLASS(UFunction)
IMPLEMENT_CLASS(UClass)

// Every natively built class carries these two unnamed bits.
static const DWORD StaticClassBuiltFlags = 0x12;

/*-----------------------------------------------------------------------------
    UField.
-----------------------------------------------------------------------------*/

UField::UField(EStaticConstructor, const char* InName, const char* InPackageName, DWORD InFlags)
    : UObject(EC_StaticConstructor, InName, InPackageName, InFlags)
    , SuperField(nullptr)
    , Next(nullptr)
{
}

// TODO(#6): native properties join the field list once property types exist.
void UField::AddCppProperty(UProperty* Property)
{
}

// The walk starts at the field itself, so a class is its own owner, and a function inside a state
// passes through the state to reach the class. The result is null when no outer is a class.
UClass* UField::GetOwnerClass()
{
    UObject* Obj = this;
    while (Obj && Obj->GetClass() != UClass::StaticClass())
        Obj = Obj->GetOuter();
    return (UClass*)Obj;
}

/*-----------------------------------------------------------------------------
    UStruct.
-----------------------------------------------------------------------------*/

UStruct::UStruct(UStruct* InSuperStruct)
    : UField(InSuperStruct)
    , Children(nullptr)
    , PropertiesSize(InSuperStruct ? InSuperStruct->GetPropertiesSize() : 0)
    , StructFlags(0)
    , RefLink(nullptr)
    , ConfigLink(nullptr)
    , ConstructorLink(nullptr)
{
}

// The size is passed in because there is no super to take it from at this point.
UStruct::UStruct(EStaticConstructor, INT InSize, const char* InName, const char* InPackageName, DWORD InFlags)
    : UField(EC_StaticConstructor, InName, InPackageName, InFlags)
    , Children(nullptr)
    , PropertiesSize((SWORD)InSize)
    , StructFlags(0)
    , RefLink(nullptr)
    , ConfigLink(nullptr)
    , ConstructorLink(nullptr)
{
}

// A struct counts as a child of itself. A null SomeBase gives 0, since the loop ends before null
// is ever compared.
UBOOL UStruct::IsChildOf(const UStruct* SomeBase) const
{
    for (const UStruct* Struct = this; Struct; Struct = Struct->GetSuperStruct())
        if (Struct == SomeBase)
            return 1;
    return 0;
}

/*-----------------------------------------------------------------------------
    UState and the field hash.
-----------------------------------------------------------------------------*/

UState::UState(UState* InSuperState)
    : UStruct(InSuperState)
    , ProbeMask(0)
    , IgnoreMask(0)
    , StateFlags(0)
    , LabelTableOffset(0)
{
    // A size of 0 marks a hash without a table; FindOwnField tests it before it touches the
    // pointer.
    FieldHash.HashSize = 0;
    FieldHash.HashTable = nullptr;
}

UState::UState(EStaticConstructor, INT InSize, const char* InName, const char* InPackageName, DWORD InFlags)
    : UStruct(EC_StaticConstructor, InSize, InName, InPackageName, InFlags)
    , ProbeMask(0)
    , IgnoreMask(0)
    , StateFlags(0)
    , LabelTableOffset(0)
{
    FieldHash.HashSize = 0;
    FieldHash.HashTable = nullptr;
}

UField* FFieldHash::FindOwnField(FName InName) const
{
    if (HashSize == 0)
        return nullptr;
    // The mask replaces a modulo, so HashSize must be a power of two. With size 8, name indices 13
    // and 21 both start at slot 5.
    DWORD Slot = (DWORD)InName.GetIndex() & (HashSize - 1);
    for (;;)
    {
        const FFieldHashNode& Node = HashTable[Slot];
        if (!Node.Field)
            return nullptr;
        // Different names can share a chain, so the full name decides, not the slot.
        if (Node.Field->GetFName() == InName)
            return Node.Field;
        // Next is a slot number in the same table and 0 ends the chain. Slot 0 can therefore start
        // a chain but never continue one.
        if (Node.Next == 0)
            return nullptr;
        Slot = Node.Next;
    }
}

// State should be the state that owns this hash: only its supers are searched after the hash
// itself. With a null State the search stops at this table.
UField* FFieldHash::FindField(FName InName, UState* State) const
{
    if (UField* Found = FindOwnField(InName))
        return Found;
    // The nearest super is asked first, so an override hides the field it replaces. Each table is
    // probed afresh because its size, and so its mask, may differ.
    for (UState* Super = State ? State->GetSuperState() : nullptr; Super; Super = Super->GetSuperState())
        if (UField* Found = Super->FieldHash.FindOwnField(InName))
            return Found;
    return nullptr;
}

/*-----------------------------------------------------------------------------
    UFunction.
-----------------------------------------------------------------------------*/

UFunction::UFunction(UFunction* InSuperFunction)
    : UStruct(InSuperFunction)
    , FunctionFlags(0)
    , iNative(0)
    , RepOffset(0)
    , OperPrecedence(0)
    , NumParms(0)
    , ParmsSize(0)
    , ReturnValueOffset(MAXWORD)
    , Func(nullptr)
{
}

/*-----------------------------------------------------------------------------
    UClass.
-----------------------------------------------------------------------------*/

UClass::UClass(EStaticConstructor, DWORD InSize, DWORD InClassFlags, const FGuid& InGuid, const char* InName,
               const char* InPackageName, const char* InConfigName, DWORD InFlags,
               void (*InClassConstructor)(void*), void (UObject::*InClassStaticConstructor)())
    : UState(EC_StaticConstructor, (INT)InSize, InName, InPackageName, InFlags)
    , ClassFlags(InClassFlags | StaticClassBuiltFlags)
    , ClassUnique(0)
    , ClassWithin(nullptr)
    , ClassConfigName(NAME_None)
    , ClassConstructor(InClassConstructor)
    , ClassStaticConstructor(InClassStaticConstructor)
    , ClassConfigNameText(InConfigName)
{
}
