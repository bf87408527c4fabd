/*=============================================================================
    ScriptInstructions.cpp: the bytecode instructions: variables,
    assignment, context, arrays, structs, control flow, calls and constants.

    Operands are stepped on the frame's object; the expression that names a
    variable inside an instruction is stepped on the context object (the one
    the handler runs on), so a context expression reaches into it.
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptOperands.h"

// Growth that script may ask of one dynamic array, in bytes: beyond it an
// assignment past the end or an insert is refused with a script warning.
enum { SCRIPT_MaxDynArrayBytes = 64 * 1024 * 1024 };

// A scratch result that a statement or a discarded value may be written to,
// its head zeroed (an empty string).
enum { SCRIPT_ScratchSize = SCRIPT_StatementScratch, SCRIPT_ScratchHead = sizeof(FString) };

// Bytes past the head stay uninitialised, so a reader may look only at what the stepped expression
// wrote. There is no destructor: whoever steps a string into it must destroy that string, as
// execSwitch does.
struct FScratch
{
    alignas(16) BYTE Bytes[SCRIPT_ScratchSize];
    FScratch() { appMemset(Bytes, 0, SCRIPT_ScratchHead); }
};

/*-----------------------------------------------------------------------------
    Operand checks: references read from code must be what the instruction
    expects, and a variable must lie inside the block it is read from.
-----------------------------------------------------------------------------*/

static UProperty* ReadProperty(FFrame& Stack)
{
    UObject* const Object = Stack.ReadObject();
    if (!Object || !(Object->GetClass()->ClassFlags & ClassFlags_IsAProperty))
        Stack.Fatal("Expected a property, found %s", Object ? Object->GetFullName() : "None");
    return (UProperty*)Object;
}

// Guards the address arithmetic of the callers, which add Offset to the block's start. In a
// 16-byte block a 4-byte variable may start at 12 but not at 13.
static void CheckInBlock(FFrame& Stack, UProperty* Property, INT BlockSize, const char* Block)
{
    if (Property->Offset < 0 || Property->Offset + Property->GetSize() > BlockSize)
        Stack.Fatal("Variable %s lies outside the %s (%i bytes)", Property->GetName(), Block, BlockSize);
}

// A null reference passes only if bNullAllowed is set; a non-null one must be a T or derived from
// it, which is what makes the cast at the end valid.
template<class T> static T* ReadTyped(FFrame& Stack, UBOOL bNullAllowed)
{
    UObject* const Object = Stack.ReadObject();
    if (Object ? !Object->IsA(T::StaticClass()) : !bNullAllowed)
        Stack.Fatal("Expected a %s, found %s", T::StaticClass()->GetName(), Object ? Object->GetFullName() : "None");
    return (T*)Object;
}

static UBOOL IsArrayProperty(UProperty* Property)
{
    return Property && Property->IsA(UArrayProperty::StaticClass());
}

/*-----------------------------------------------------------------------------
    Variables.
-----------------------------------------------------------------------------*/

void UObject::execLocalVariable(FFrame& Stack, void* const Result)
{
    // A nonzero return ends the handler here, before any property reference is read from the code.
    if (ReadTableVariable(nullptr, Stack, Result))
        return;
    UProperty* const Property = ReadProperty(Stack);
    if (!Stack.Locals)
        Stack.Fatal("Local variable %s in code without locals", Property->GetName());
    CheckInBlock(Stack, Property, Stack.Node->PropertiesSize, "locals");
    // These three globals hand the variable itself to the enclosing instruction: execLet and the
    // array and struct handlers step an operand and then read them. GPropObject is null for a
    // local, so execLet has no object to mark dirty for the network.
    GProperty = Property;
    GPropAddr = Stack.Locals + Property->Offset;
    GPropObject = nullptr;
    if (Result)
        Property->CopyCompleteValue(Result, GPropAddr);
}

void UObject::execInstanceVariable(FFrame& Stack, void* const Result)
{
    if (ReadTableVariable(this, Stack, Result))
        return;
    UProperty* const Property = ReadProperty(Stack);
    CheckInBlock(Stack, Property, GetClass()->PropertiesSize, "object");
    GProperty = Property;
    GPropAddr = (BYTE*)this + Property->Offset;
    // Unlike a local, the variable has an owning object, which execLet needs for its NetDirty
    // call.
    GPropObject = this;
    if (Result)
        Property->CopyCompleteValue(Result, GPropAddr);
}

void UObject::execDefaultVariable(FFrame& Stack, void* const Result)
{
    UProperty* const Property = ReadProperty(Stack);
    UClass* const Class = GetClass();
    CheckInBlock(Stack, Property, Class->Defaults.Num(), "class defaults");
    GProperty = Property;
    // The defaults are laid out as an object is, so the same property offset finds the value.
    // GPropAddr points into the class's own block, so an assignment through it changes the
    // defaults and not this object.
    GPropAddr = Class->Defaults.GetData() + Property->Offset;
    GPropObject = nullptr;
    if (Result)
        Property->CopyCompleteValue(Result, GPropAddr);
}

void UObject::execBoolVariable(FFrame& Stack, void* const Result)
{
    // Reads the inner variable token by hand but only peeks at the property behind it, since the
    // inner handler has to read that reference again from the same place.
    const BYTE Token = *Stack.Code++;
    UObject* const Peeked = ScriptReadObject(Stack.Code);
    if (Token > EX_DefaultVariable || !Peeked || !(Peeked->GetClass()->ClassFlags & ClassFlags_IsABoolProperty))
        Stack.Fatal("Bool variable expected");
    UBoolProperty* const Property = (UBoolProperty*)Peeked;
    // The inner handler gets a null Result: it would copy the property's value itself, while here
    // the address is wanted and one bit is picked from the word below.
    GScriptNativeRuns++;
    (this->*GNatives[Token])(Stack, nullptr);
    GPropObject = this;
    GProperty = Property;
    // The word may hold several bools, so BitMask selects this one and any set bit widens to a
    // full true: word 6 with mask 4 gives 0xFFFFFFFF, with mask 1 it gives 0.
    if (Result)
        *(DWORD*)Result = GPropAddr && (*(DWORD*)GPropAddr & Property->BitMask) ? 0xFFFFFFFF : 0;
}

void UObject::execNativeParm(FFrame& Stack, void* const Result)
{
    // The reference is read before the test of Result, so the code moves past it even when the
    // value is not wanted.
    UProperty* const Property = ReadProperty(Stack);
    if (!Result)
        return;
    if (!Stack.Locals)
        Stack.Fatal("Native parameter %s without locals", Property->GetName());
    GPropAddr = Stack.Locals + Property->Offset;
    GPropObject = nullptr;
    Property->CopyCompleteValue(Result, GPropAddr);
}

/*-----------------------------------------------------------------------------
    Dynamic arrays.
-----------------------------------------------------------------------------*/

static UBOOL GrowthAllowed(INT NewNum, INT ElementSize)
{
    // The product is taken in 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32 bits
    // and pass. With 4-byte elements the limit is 16777216 elements.
    return NewNum >= 0 && (SQWORD)NewNum * ElementSize <= SCRIPT_MaxDynArrayBytes;
}

// Sets a dynamic array's length from an assignment to its length.
static void ResizeDynArray(FFrame& Stack, UArrayProperty* Property, FArray* Array)
{
    // The new length is the right side of the assignment, still unread when execLet calls here. It
    // is stepped before any check, so a refused length still leaves the code after the statement.
    P_GET_INT(NewNum);
    const INT ElementSize = Property->Inner->ElementSize;
    if (!GrowthAllowed(NewNum, ElementSize))
    {
        Stack.Logf(NAME_Error, "Attempt to set the length of array '%s' to %i", Property->GetName(), NewNum);
        return;
    }
    // An empty array has no elements to keep or destroy, so its storage is set up for exactly
    // NewNum elements.
    if (Array->Num() == 0)
    {
        Array->Empty(ElementSize, NewNum);
        Array->AddZeroed(NewNum, ElementSize);
        return;
    }
    if (NewNum > Array->Num())
        Array->AddZeroed(NewNum - Array->Num(), ElementSize);
    else if (NewNum < Array->Num())
    {
        // Elements cut off are destroyed while still counted, as they may own memory, and only
        // then removed. Going from 5 to 2 destroys 4, 3 and 2, then removes three entries at index
        // 2.
        for (INT i = Array->Num() - 1; i >= NewNum; i--)
            Property->Inner->DestroyValue((BYTE*)Array->GetData() + (size_t)i * ElementSize);
        Array->RemoveWithoutRealloc(NewNum, Array->Num() - NewNum, ElementSize);
    }
    if (Array->ArrayMax != Array->Num())
        Array->Shrink(ElementSize);
}

void UObject::execDynArrayElement(FFrame& Stack, void* const Result)
{
    // The index is stepped before the array, because stepping any expression may overwrite
    // GProperty and GPropAddr, and those must describe the array afterwards.
    P_GET_INT(Index);
    GProperty = nullptr;
    Stack.Step(this, nullptr);
    GPropObject = this;
    if (!GProperty || !GPropAddr)
        return;
    if (!IsArrayProperty(GProperty))
        Stack.Fatal("Dynamic array expected");
    UArrayProperty* const Property = (UArrayProperty*)GProperty;
    FArray* const Array = (FArray*)GPropAddr;
    const INT ElementSize = Property->Inner->ElementSize;
    if (Index < 0 || Index >= Array->Num())
    {
        // A null Result means that the caller wants the address, as an assignment does, so the
        // array grows to reach the index: index 7 in a 3-element array adds 5 zeroed elements. A
        // read past the end does not grow it.
        if (!Result && Index >= 0 && GrowthAllowed(Index + 1, ElementSize))
            Array->AddZeroed(Index - Array->Num() + 1, ElementSize);
        else
        {
            Stack.Logf(NAME_Error, "Accessed array '%s' out of bounds (%i/%i)", Property->GetName(), Index, Array->Num());
            // The null address tells the enclosing instruction that there is no element, and
            // execLet then sends the value to its discard area. GProperty stays set so that the
            // warning can name the array.
            GPropAddr = nullptr;
            GPropObject = nullptr;
            if (Result)
                appMemset(Result, 0, ElementSize);
            return;
        }
    }
    // The address is taken only after a possible growth, which may have moved the array's storage.
    GPropAddr = (BYTE*)Array->GetData() + (size_t)Index * ElementSize;
    if (Result)
        Property->Inner->CopySingleValue(Result, GPropAddr);
}

void UObject::execDynArrayLength(FFrame& Stack, void* const Result)
{
    GProperty = nullptr;
    Stack.Step(this, nullptr);
    GPropObject = this;
    if (!GPropAddr)
        return;
    if (!IsArrayProperty(GProperty))
        Stack.Fatal("Dynamic array expected");
    // Without a Result the length is being assigned. The flag tells execLet to take the right side
    // as a new length, while GPropAddr still points at the array that ResizeDynArray will change.
    if (!Result)
        GRuntimeUCFlags |= RUNTIME_ArrayLength;
    else
        *(INT*)Result = ((FArray*)GPropAddr)->Num();
}

// The array operand and the index and count of an insert or a remove.
struct FDynArrayEdit
{
    // Property and Array are set together; a null Array means that the operand gave no dynamic
    // array, and the callers then do nothing.
    UArrayProperty* Property = nullptr;
    FArray*         Array = nullptr;
    INT             Index = 0;
    INT             Count = 0;
};

static FDynArrayEdit ReadDynArrayEdit(UObject* Context, FFrame& Stack)
{
    FDynArrayEdit Edit;
    GPropObject = Context;
    GProperty = nullptr;
    // Cleared so that an address left by an earlier instruction can't pass for this operand's
    // array.
    GPropAddr = nullptr;
    Stack.Step(Context, nullptr);
    if (GPropAddr && IsArrayProperty(GProperty))
    {
        Edit.Property = (UArrayProperty*)GProperty;
        Edit.Array = (FArray*)GPropAddr;
    }
    // Index and count are stepped even when no array was found, since the code must end up past
    // all three operands.
    Stack.Step(Stack.Object, &Edit.Index);
    Stack.Step(Stack.Object, &Edit.Count);
    return Edit;
}

void UObject::execDynArrayInsert(FFrame& Stack, void* const Result)
{
    FDynArrayEdit Edit = ReadDynArrayEdit(this, Stack);
    if (!Edit.Array || Edit.Count == 0)
        return;
    const char* const Name = Edit.Property->GetName();
    if (Edit.Count < 0)
    {
        Stack.Logf("Attempt to insert a negative number of elements '%s'", Name);
        return;
    }
    const INT Num = Edit.Array->Num();
    // Index equal to Num is valid and appends. Anything else outside is logged and pulled to the
    // nearer end, so index 9 in a 4-element array inserts at 4.
    if (Edit.Index < 0 || Edit.Index > Num)
    {
        Stack.Logf("Attempt to insert %i elements at %i an %i-element array '%s'", Edit.Count, Edit.Index, Num, Name);
        Edit.Index = Clamp(Edit.Index, 0, Num);
    }
    const INT ElementSize = Edit.Property->Inner->ElementSize;
    // The first test keeps Num + Count from overflowing, so it must stay ahead of the sum in the
    // second.
    if (Edit.Count > MAXINT - Num || !GrowthAllowed(Num + Edit.Count, ElementSize))
    {
        Stack.Logf(NAME_Error, "Attempt to insert %i elements into array '%s'", Edit.Count, Name);
        return;
    }
    Edit.Array->InsertZeroed(Edit.Index, Edit.Count, ElementSize);
    Edit.Array->Shrink(ElementSize);
}

void UObject::execDynArrayRemove(FFrame& Stack, void* const Result)
{
    FDynArrayEdit Edit = ReadDynArrayEdit(this, Stack);
    if (!Edit.Array || Edit.Count == 0)
        return;
    const char* const Name = Edit.Property->GetName();
    if (Edit.Count < 0)
    {
        Stack.Logf("Attempt to remove a negative number of elements '%s'", Name);
        return;
    }
    const INT Num = Edit.Array->Num();
    // The room left is compared with Count, since Index + Count could overflow. Removing 5
    // elements at index 3 of a 4-element array is logged and trimmed to 1.
    if (Edit.Index < 0 || Edit.Index >= Num || Edit.Count > Num - Edit.Index)
    {
        if (Edit.Count == 1)
            Stack.Logf("Attempt to remove element %i in an %i-element array '%s'", Edit.Index, Num, Name);
        else
            Stack.Logf("Attempt to remove elements %i through %i in an %i-element array '%s'", Edit.Index,
                       (INT)((SQWORD)Edit.Index + Edit.Count - 1), Num, Name);
        Edit.Index = Clamp(Edit.Index, 0, Num);
        Edit.Count = Min(Edit.Count, Num - Edit.Index);
    }
    const INT ElementSize = Edit.Property->Inner->ElementSize;
    // Values are destroyed before Remove closes the gap; afterwards the same addresses would hold
    // the elements that moved down.
    for (INT i = Edit.Index + Edit.Count - 1; i >= Edit.Index; i--)
        Edit.Property->Inner->DestroyValue((BYTE*)Edit.Array->GetData() + (size_t)i * ElementSize);
    Edit.Array->Remove(Edit.Index, Edit.Count, ElementSize);
}

/*-----------------------------------------------------------------------------
    Fixed arrays and structs.
-----------------------------------------------------------------------------*/

void UObject::execArrayElement(FFrame& Stack, void* const Result)
{
    P_GET_INT(Index);
    GProperty = nullptr;
    Stack.Step(this, nullptr);
    if (!GProperty || !GPropAddr)
        return;
    // A fixed array can't grow and its storage is there, so a bad index is logged and clamped: 9
    // in a 4-element array uses element 3. The dynamic array handler gives a null address or a
    // zeroed value instead.
    if (Index < 0 || Index >= GProperty->ArrayDim)
    {
        Stack.Logf(NAME_Error, "Accessed array '%s' out of bounds (%i/%i)", GProperty->GetName(), Index,
                   (INT)GProperty->ArrayDim);
        Index = Clamp<INT>(Index, 0, GProperty->ArrayDim - 1);
    }
    GPropAddr += (size_t)Index * GProperty->ElementSize;
    if (Result)
        GProperty->CopySingleValue(Result, GPropAddr);
}

// Follows the ConstructorLink chain and not the full field list, so a struct with an empty chain
// costs nothing here.
static void DestroyStructValue(UStruct* Struct, BYTE* Data)
{
    for (UProperty* Property = Struct->ConstructorLink; Property; Property = Property->ConstructorLinkNext)
        Property->DestroyValue(Data + Property->Offset);
}

void UObject::execStructMember(FFrame& Stack, void* const Result)
{
    UProperty* const Member = ReadProperty(Stack);
    UObject* const Owner = Member->GetOuter();
    if (!Owner || !Owner->IsA(UStruct::StaticClass()))
        GError->Logf("Cast of %s to %s failed", Owner ? Owner->GetFullName() : "NULL", UStruct::StaticClass()->GetName());
    UStruct* const Struct = (UStruct*)Owner;
    CheckInBlock(Stack, Member, Struct->PropertiesSize, "struct");
    // The operand may be a plain value, such as a function's result, with no variable behind it.
    // The whole struct is therefore stepped into Temp and the member read from there, while
    // GPropAddr serves callers that want to write to the member.
    FScriptLocals Temp(Struct->PropertiesSize);
    GPropAddr = nullptr;
    Stack.Step(this, Temp.GetData());
    GProperty = Member;
    GPropObject = this;
    // A null address must stay null: with the offset added it would look like a valid variable to
    // execLet.
    if (GPropAddr)
        GPropAddr += Member->Offset;
    if (Result)
        Member->CopyCompleteValue(Result, Temp.GetData() + Member->Offset);
    // Result has its own copy of the member by now, so the temporary struct can release whatever
    // its members own.
    DestroyStructValue(Struct, Temp.GetData());
}

// Compares member by member through each property, so padding bytes don't count. A member at
// offset 8 with ArrayDim 3 and ElementSize 4 is compared at 8, 12 and 16, and the first difference
// ends the search.
static UBOOL StructsIdentical(UStruct* Struct, BYTE* A, BYTE* B)
{
    for (TFieldIterator<UProperty> It(Struct); It; ++It)
        for (INT i = 0; i < It->ArrayDim; i++)
        {
            const INT At = It->Offset + i * It->ElementSize;
            if (!It->Identical(A + At, B + At))
                return 0;
        }
    return 1;
}

// Both operands are copied out in full before comparing, so either may be a variable or a computed
// value. The result is a plain 0 or 1, which the two callers widen to a script bool.
static UBOOL CompareStructs(FFrame& Stack)
{
    UStruct* const Struct = ReadTyped<UStruct>(Stack, 0);
    FScriptLocals A(Struct->PropertiesSize);
    FScriptLocals B(Struct->PropertiesSize);
    Stack.Step(Stack.Object, A.GetData());
    Stack.Step(Stack.Object, B.GetData());
    const UBOOL bIdentical = StructsIdentical(Struct, A.GetData(), B.GetData());
    // The values may own strings and arrays: release them.
    DestroyStructValue(Struct, A.GetData());
    DestroyStructValue(Struct, B.GetData());
    return bIdentical;
}

void UObject::execStructCmpEq(FFrame& Stack, void* const Result)
{
    const UBOOL bIdentical = CompareStructs(Stack);
    if (Result)
        *(DWORD*)Result = bIdentical ? 0xFFFFFFFF : 0;
}

void UObject::execStructCmpNe(FFrame& Stack, void* const Result)
{
    const UBOOL bIdentical = CompareStructs(Stack);
    if (Result)
        *(DWORD*)Result = bIdentical ? 0 : 0xFFFFFFFF;
}

/*-----------------------------------------------------------------------------
    Assignment.
-----------------------------------------------------------------------------*/

// Where a value assigned through None goes: large enough for the variable.
static BYTE* DiscardArea(UProperty* Property)
{
    // Static, because the caller writes its value here after the function has returned. The area
    // is shared, so its contents last only until the next discarded assignment.
    alignas(16) static BYTE Scratch[SCRIPT_ScratchSize];
    static TArray<BYTE> Large;
    const INT Size = Property ? Property->GetSize() : 0;
    BYTE* Area = Scratch;
    if (Size > SCRIPT_ScratchSize)
    {
        // Emptied first, so that AddZeroed yields exactly Size zeroed bytes and not an addition to
        // what an earlier call left.
        Large.Empty();
        Large.AddZeroed(Size);
        Area = Large.GetData();
    }
    appMemset(Area, 0, SCRIPT_ScratchHead);
    return Area;
}

void UObject::execLet(FFrame& Stack, void* const Result)
{
    // Cleared so that a null address after the step means that the left side named no variable.
    GPropAddr = nullptr;
    Stack.Step(Stack.Object, nullptr);
    if (!GPropAddr)
    {
        if (GProperty)
            Stack.Logf(NAME_Warning, "Attempt to assign variable through None '%s'", GProperty->GetName());
        else
            Stack.Logf(NAME_Warning, "Attempt to assign variable through None");
        // The right side is still stepped, for its side effects and to move the code past it, and
        // so it needs somewhere to write.
        GPropAddr = DiscardArea(GProperty);
    }
    else if (GPropObject && GProperty && (GProperty->PropertyFlags & PropertyFlags_Net))
        GPropObject->NetDirty(GProperty);

    if (GRuntimeUCFlags & RUNTIME_ArrayLength)
    {
        // The flag is cleared before the right side runs, because that may call a function whose
        // own assignments would otherwise take it for theirs. For a length set to 3,
        // execDynArrayLength raises the flag, this clears it and ResizeDynArray steps the 3.
        GRuntimeUCFlags &= ~RUNTIME_ArrayLength;
        if (IsArrayProperty(GProperty))
        {
            ResizeDynArray(Stack, (UArrayProperty*)GProperty, (FArray*)GPropAddr);
            return;
        }
    }
    BYTE* const Target = GPropAddr;
    // The right side writes straight into the variable, with no temporary between them.
    Stack.Step(Stack.Object, Target);
}

void UObject::execLetBool(FFrame& Stack, void* const Result)
{
    GPropAddr = nullptr;
    GProperty = nullptr;
    GPropObject = nullptr;
    Stack.Step(Stack.Object, nullptr);
    if (GPropObject && GProperty && (GProperty->PropertyFlags & PropertyFlags_Net))
        GPropObject->NetDirty(GProperty);
    // Address and property are saved now, since stepping the right side overwrites the globals.
    DWORD* const Target = (DWORD*)GPropAddr;
    UProperty* const Property = GProperty;
    // The value goes to a local word first: a bool may share its word with others, and stepping
    // straight into the variable would overwrite them all. SetValue then gets a plain 0 or 1.
    DWORD Value = 0;
    Stack.Step(Stack.Object, &Value);
    if (!Target)
        return;
    if (!Property || !(Property->GetClass()->ClassFlags & ClassFlags_IsABoolProperty))
        Stack.Fatal("Bool variable expected");
    ((UBoolProperty*)Property)->SetValue(Target, Value != 0);
}

void UObject::execLetDelegate(FFrame& Stack, void* const Result)
{
    GPropAddr = nullptr;
    GProperty = nullptr;
    GPropObject = nullptr;
    Stack.Step(Stack.Object, nullptr);
    FScriptDelegate* const Target = (FScriptDelegate*)GPropAddr;
    // Starts as an unbound delegate and is stepped even without a target, so the code always gets
    // past the right side.
    FScriptDelegate Value = { nullptr, NAME_None };
    Stack.Step(Stack.Object, &Value);
    if (Target)
        *Target = Value;
}

/*-----------------------------------------------------------------------------
    Context.
-----------------------------------------------------------------------------*/

// Bytes a skipped member would have written. The size byte counts an object
// reference as 4, so a member that is a variable or a final function's
// result is measured by its property instead.
static INT SkippedResultSize(const BYTE* Member, INT SizeByte)
{
    const BYTE Token = Member[0];
    UObject* Operand = nullptr;
    // Only after these tokens is an object reference read; behind others the bytes may mean
    // something else. The read is a peek and leaves the frame's code where it is.
    if (Token <= EX_DefaultVariable || Token == EX_FinalFunction)
        Operand = ScriptReadObject(Member + 1);
    if (Operand && (Operand->GetClass()->ClassFlags & ClassFlags_IsAProperty))
        return Max(SizeByte, ((UProperty*)Operand)->GetSize());
    if (Operand && Operand->IsA(UFunction::StaticClass()))
        for (TFieldIterator<UProperty> It((UFunction*)Operand); It; ++It)
            if (It->PropertyFlags & PropertyFlags_ReturnParm)
                return Max(SizeByte, It->GetSize());
    return SizeByte;
}

static void SkipContextMember(FFrame& Stack, void* const Result)
{
    const WORD Skip = Stack.ReadWord();
    const BYTE Size = Stack.ReadByte();
    // Measured before the skip, while Code still points at the member. If the size byte says 4 but
    // the member is a property of 8 bytes, 8 are cleared.
    const INT ResultSize = Result ? SkippedResultSize(Stack.Code, Size) : 0;
    Stack.SkipBy(Skip);
    // With no variable left in the globals, an enclosing execLet sees a null address and discards
    // the value.
    GPropAddr = nullptr;
    GProperty = nullptr;
    GPropObject = nullptr;
    if (Result)
        appMemset(Result, 0, ResultSize);
}

// The skip word and the size byte, which a valid context steps over to reach the member.
enum { CONTEXT_SkipAndSize = 3 };

void UObject::execContext(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, NewContext);
    // An object pending kill counts as None, so the member is skipped and its result zeroed.
    if (NewContext && !NewContext->IsPendingKill())
    {
        Stack.Code += CONTEXT_SkipAndSize;
        Stack.Step(NewContext, Result);
        return;
    }
    SkipContextMember(Stack, Result);
}

void UObject::execClassContext(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, ClassContext);
    // The operand may be any object, so its type is tested before it is used as a class. A class
    // without a default object takes the same path as None.
    const UBOOL bClass = ClassContext && ClassContext->IsA(UClass::StaticClass());
    UObject* const DefaultObject = bClass ? ClassContext->GetDefaultObject() : nullptr;
    if (DefaultObject)
    {
        Stack.Code += CONTEXT_SkipAndSize;
        Stack.Step(DefaultObject, Result);
        return;
    }
    if (GProperty)
        Stack.Logf(NAME_Error, "Accessed null class context '%s'", GProperty->GetName());
    else
        Stack.Logf(NAME_Error, "Accessed null class context");
    SkipContextMember(Stack, Result);
}

/*-----------------------------------------------------------------------------
    Control flow.
-----------------------------------------------------------------------------*/

void UObject::execNothing(FFrame& Stack, void* const Result)
{
}

void UObject::execEndOfScript(FFrame& Stack, void* const Result)
{
    GError->Logf("Execution beyond end of script!");
}

void UObject::execEndFunctionParms(FFrame& Stack, void* const Result)
{
    GPropObject = nullptr;
    // Puts the token back, so that it is still there for whoever reads the parameter list after
    // this step.
    Stack.Code--;
}

void UObject::execStop(FFrame& Stack, void* const Result)
{
    Stack.Code = nullptr;
}

void UObject::execJump(FFrame& Stack, void* const Result)
{
    Stack.JumpTo(Stack.ReadWord());
}

void UObject::execJumpIfNot(FFrame& Stack, void* const Result)
{
    // The target comes before the condition in the code, so it must be read first. A true
    // condition simply runs on into the next instruction.
    const WORD Target = Stack.ReadWord();
    P_GET_UBOOL(Value);
    if (!Value)
        Stack.JumpTo(Target);
}

void UObject::execAssert(FFrame& Stack, void* const Result)
{
    const WORD Line = Stack.ReadWord();
    P_GET_UBOOL(Value);
    // The message is stepped even if the condition holds, because the code has to move past it.
    P_GET_STR(Message);
    if (!Value)
        Stack.Logf(NAME_Critical, "Assertion failed, line %i\r\n\r\n%s", (INT)Line, *Message);
}

void UObject::execCase(FFrame& Stack, void* const Result)
{
    const WORD Next = Stack.ReadWord();
    // Reached when a body runs on into the next case: the label's value is stepped and thrown
    // away. MAXWORD marks the default case, which has no value to step.
    if (Next != MAXWORD)
    {
        FScratch Discarded;
        Stack.StepStatement(Stack.Object, Discarded.Bytes);
    }
}

void UObject::execSwitch(FFrame& Stack, void* const Result)
{
    // Zero means that strings are compared, ignoring case; any other size is the number of bytes
    // to compare.
    const BYTE Size = Stack.ReadByte();
    FScratch Value;
    Stack.Step(Stack.Object, Value.Bytes);
    for (;;)
    {
        if (*Stack.Code != EX_Case)
            Stack.Fatal("Case expected in a switch");
        Stack.Code++;
        // Next is the offset of the following case. With value 2 and cases 1 and 2, the first
        // fails and jumps to the second, which matches and leaves Code at its body. The default,
        // marked MAXWORD, ends the search at once.
        const WORD Next = Stack.ReadWord();
        if (Next == MAXWORD)
            break;
        FScratch Case;
        Stack.Step(Stack.Object, Case.Bytes);
        UBOOL bMatch;
        if (Size)
            bMatch = appMemcmp(Value.Bytes, Case.Bytes, Size) == 0;
        else
        {
            FString* const CaseText = (FString*)Case.Bytes;
            bMatch = appStricmp(**(FString*)Value.Bytes, **CaseText) == 0;
            // The scratch won't destroy its string, so each case's text is released here, and the
            // switch value once after the loop.
            CaseText->~FString();
        }
        if (bMatch)
            break;
        Stack.JumpTo(Next);
    }
    if (!Size)
        ((FString*)Value.Bytes)->~FString();
}

void UObject::execGotoLabel(FFrame& Stack, void* const Result)
{
    P_GET_NAME(Label);
    if (!GotoLabel(Label))
        Stack.Logf(NAME_Error, "GotoLabel (%s): Label not found", *Label);
}

void UObject::execIterator(FFrame& Stack, void* const Result)
{
}

// Reading the end offset moves Code to the first statement of the body, which Start then records.
// Members are initialised in the order of their declaration, so the class must declare EndOffset
// before Start.
FScriptIteratorLoop::FScriptIteratorLoop(FFrame& InStack)
    : Stack(InStack)
    , EndOffset(InStack.ReadWord())
    , Start(InStack.Code)
{
}

UBOOL FScriptIteratorLoop::RunBody()
{
    for (;;)
    {
        // Checked before each statement, since the last one may have moved Code anywhere, or
        // cleared it.
        Stack.CheckInScript();
        const BYTE Token = *Stack.Code;
        if (Token == EX_IteratorPop || Token == EX_IteratorNext)
            break;
        FScratch Discarded;
        Stack.StepStatement(Stack.Object, Discarded.Bytes);
    }
    // Both tokens are consumed here. A pop returns 0 to leave the loop; a next rewinds Code to the
    // start of the body and returns 1 for another round.
    if (*Stack.Code++ == EX_IteratorPop)
        return 0;
    Stack.Code = Start;
    return 1;
}

void FScriptIteratorLoop::Finish()
{
    Stack.JumpTo(EndOffset + 1);
}

/*-----------------------------------------------------------------------------
    Calls.
-----------------------------------------------------------------------------*/

void UObject::execVirtualFunction(FFrame& Stack, void* const Result)
{
    CallFunction(Stack, Result, FindFunctionChecked(Stack.ReadName(), 0));
}

void UObject::execFinalFunction(FFrame& Stack, void* const Result)
{
    // The code holds the function itself, so there is no lookup by name and no other function can
    // take its place, unlike in execVirtualFunction.
    CallFunction(Stack, Result, ReadTyped<UFunction>(Stack, 0));
}

void UObject::execGlobalFunction(FFrame& Stack, void* const Result)
{
    CallFunction(Stack, Result, FindFunctionChecked(Stack.ReadName(), 1));
}

void UObject::execDelegateFunction(FFrame& Stack, void* const Result)
{
    UProperty* const Property = ReadProperty(Stack);
    const FName DelegateName = Stack.ReadName();
    CheckInBlock(Stack, Property, GetClass()->PropertiesSize, "object");
    FScriptDelegate* const Delegate = (FScriptDelegate*)((BYTE*)this + Property->Offset);
    // A target pending kill is unbound for good, in the variable itself, so this and later calls
    // fall back to the function DelegateName on this object.
    if (Delegate->Object && Delegate->Object->IsPendingKill())
    {
        Delegate->Object = nullptr;
        Delegate->FunctionName = NAME_None;
    }
    // A bound function is looked up and run on the delegate's object, but its parameters still
    // come from this Stack.
    if (Delegate->Object)
        Delegate->Object->CallFunction(Stack, Result, Delegate->Object->FindFunctionChecked(Delegate->FunctionName, 0));
    else
        CallFunction(Stack, Result, FindFunctionChecked(DelegateName, 0));
}

void UObject::execDelegateProperty(FFrame& Stack, void* const Result)
{
    const FName FunctionName = Stack.ReadName();
    if (!Result)
        return;
    FScriptDelegate* const Delegate = (FScriptDelegate*)Result;
    // For None the object must be null too, because execDelegateFunction tests the object to tell
    // whether the delegate is bound.
    Delegate->Object = FunctionName == NAME_None ? nullptr : this;
    Delegate->FunctionName = FunctionName;
}

/*-----------------------------------------------------------------------------
    Constants and casts of references.
-----------------------------------------------------------------------------*/

template<class T> static void WriteResult(void* const Result, const T& Value)
{
    if (Result)
        *(T*)Result = Value;
}

void UObject::execSelf(FFrame& Stack, void* const Result)
{
    WriteResult<UObject*>(Result, this);
}

void UObject::execIntConst(FFrame& Stack, void* const Result)
{
    WriteResult<INT>(Result, Stack.ReadInt());
}

void UObject::execFloatConst(FFrame& Stack, void* const Result)
{
    WriteResult<FLOAT>(Result, Stack.ReadFloat());
}

void UObject::execStringConst(FFrame& Stack, void* const Result)
{
    const char* const Text = (const char*)Stack.Code;
    if (Result)
        *(FString*)Result = Text;
    // The text lies in the code with its closing zero, so "abc" takes four bytes. Code moves on
    // even when no Result is wanted.
    Stack.Code += appStrlen(Text) + 1;
}

void UObject::execUnicodeStringConst(FFrame& Stack, void* const Result)
{
    // Collected in a local, since the units must be read up to the closing zero even if Result is
    // null.
    FString Text;
    for (;;)
    {
        const WORD Unit = Stack.ReadWord();
        if (!Unit)
            break;
        // The Core's narrowing: code points of 256 and above become 127.
        const char Narrow[2] = { (char)(Unit < 256 ? Unit : 127), 0 };
        Text += Narrow;
    }
    if (Result)
        *(FString*)Result = Text;
}

void UObject::execObjectConst(FFrame& Stack, void* const Result)
{
    WriteResult<UObject*>(Result, Stack.ReadObject());
}

void UObject::execNameConst(FFrame& Stack, void* const Result)
{
    WriteResult<FName>(Result, Stack.ReadName());
}

void UObject::execRotationConst(FFrame& Stack, void* const Result)
{
    FRotator Rotation;
    // One statement per field fixes the order of the reads; as arguments of a single call they
    // could be evaluated in any order.
    Rotation.Pitch = Stack.ReadInt();
    Rotation.Yaw = Stack.ReadInt();
    Rotation.Roll = Stack.ReadInt();
    WriteResult<FRotator>(Result, Rotation);
}

void UObject::execVectorConst(FFrame& Stack, void* const Result)
{
    FVector Vector;
    Vector.X = Stack.ReadFloat();
    Vector.Y = Stack.ReadFloat();
    Vector.Z = Stack.ReadFloat();
    WriteResult<FVector>(Result, Vector);
}

void UObject::execByteConst(FFrame& Stack, void* const Result)
{
    WriteResult<BYTE>(Result, Stack.ReadByte());
}

void UObject::execIntZero(FFrame& Stack, void* const Result)
{
    WriteResult<INT>(Result, 0);
}

void UObject::execIntOne(FFrame& Stack, void* const Result)
{
    WriteResult<INT>(Result, 1);
}

void UObject::execTrue(FFrame& Stack, void* const Result)
{
    WriteResult<DWORD>(Result, 0xFFFFFFFF);
}

void UObject::execFalse(FFrame& Stack, void* const Result)
{
    WriteResult<DWORD>(Result, 0);
}

void UObject::execNoObject(FFrame& Stack, void* const Result)
{
    WriteResult<UObject*>(Result, nullptr);
}

void UObject::execIntConstByte(FFrame& Stack, void* const Result)
{
    // The byte is unsigned, so this short form covers 0 to 255: 200 stays 200.
    WriteResult<INT>(Result, (INT)Stack.ReadByte());
}

void UObject::execDynamicCast(FFrame& Stack, void* const Result)
{
    UClass* const Class = ReadTyped<UClass>(Stack, 1);
    P_GET_OBJECT(UObject, Object);
    // A failed cast gives null and no error. Without a class, any object passes.
    WriteResult<UObject*>(Result, Object && (!Class || Object->IsA(Class)) ? Object : nullptr);
}

void UObject::execMetaCast(FFrame& Stack, void* const Result)
{
    UClass* const MetaClass = ReadTyped<UClass>(Stack, 1);
    P_GET_OBJECT(UObject, Object);
    // The operand must prove to be a class before the cast that calls IsChildOf, so the order of
    // these tests matters.
    const UBOOL bChild = Object && Object->IsA(UClass::StaticClass()) && ((UClass*)Object)->IsChildOf(MetaClass);
    WriteResult<UObject*>(Result, bChild ? Object : nullptr);
}

void UObject::execPrimitiveCast(FFrame& Stack, void* const Result)
{
    // The cast code picks a handler from GCasts, which steps the operand itself. It runs on the
    // frame's object, as operands do, and not on the current context.
    const BYTE CastCode = Stack.ReadByte();
    GScriptNativeRuns++;
    (Stack.Object->*GCasts[CastCode])(Stack, Result);
}

void UObject::execEatString(FFrame& Stack, void* const Result)
{
    // Runs the expression for its side effects; the local string frees the unwanted text on
    // return.
    P_GET_STR(Discarded);
}

/*-----------------------------------------------------------------------------
    Object creation.
-----------------------------------------------------------------------------*/

// The object flags that script may give a new object.
enum { SCRIPT_NewFlagsAllowed = 0x00784085 };

void UObject::execNew(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, Outer);
    P_GET_STR(Name);
    P_GET_INT(Flags);
    P_GET_OBJECT(UClass, Class);
    // Flags outside the allowed set are reported and masked off below, but the object is still
    // made.
    if (Flags & ~SCRIPT_NewFlagsAllowed)
        Stack.Logf(NAME_Error, "new: Flags %08X not allowed", (DWORD)Flags & ~(DWORD)SCRIPT_NewFlagsAllowed);
    if (!Outer)
        Outer = GetTransientPackage();
    const FName ObjectName = Name.Len() ? FName(*Name, FNAME_Add) : FName(NAME_None);
    // The operands have all been read by now, so a missing or wrong class can give null without
    // upsetting the code position.
    UObject* const Object = Class && Class->IsA(UClass::StaticClass())
        ? StaticConstructObject(Class, Outer, ObjectName, Flags & SCRIPT_NewFlagsAllowed, nullptr, &Stack, nullptr)
        : nullptr;
    // Written before the event runs, so the caller's variable already holds the object when script
    // in the event looks at it.
    WriteResult<UObject*>(Result, Object);
    if (Object)
        Object->ProcessEvent(Object->FindFunction(FName(NAME_Created)), nullptr);
}
