/*=============================================================================
    ScriptVerify.cpp: the load-time check of script code: its shape, where
    its jumps land, the kinds its expressions yield and take, and the
    objects its operands name.
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptOperands.h"

namespace
{

/*-----------------------------------------------------------------------------
    What an expression yields.
-----------------------------------------------------------------------------*/

enum EValueKind : BYTE
{
    VK_Any,         // cannot be known here: matches every consumer
    VK_Nothing,     // writes nothing at its result
    VK_Byte,
    VK_Int,
    VK_Bool,
    VK_Float,
    VK_Name,
    VK_String,
    VK_Object,
    VK_Struct,
    VK_Delegate,
    VK_DynArray,
    VK_Other,       // a kind no instruction converts (pointers, maps)
};

struct FValue
{
    EValueKind Kind = VK_Any;
    INT        Size = -1;           // bytes written at the result; -1 when unknown
    INT        Stored = -1;         // the same in the stored format's sizes; -1 when unknown
    FName      StructName;          // VK_Struct: the struct's name (None when unknown)
    UStruct*   Struct = nullptr;    // VK_Struct: the struct itself, when a property names it
    UClass*    ObjectClass = nullptr;   // VK_Object: what every such object is, when known
    UProperty* Variable = nullptr;  // set when the expression designates a variable's storage
};

FValue MakeValue(EValueKind Kind, INT Size)
{
    FValue V;
    V.Kind = Kind;
    V.Size = Size;
    static const INT StoredSizes[] = { -1, 0, 1, 4, 4, 4, 4, 12, 4, -1, 8, 12, -1 };
    V.Stored = StoredSizes[Kind];
    return V;
}

FValue StructValue(const char* Name, INT Size)
{
    FValue V = MakeValue(VK_Struct, Size);
    V.Stored = Size;
    V.StructName = FName(Name, FNAME_Add);
    return V;
}

UBOOL HasClassFlag(UObject* Object, DWORD Flag)
{
    return Object && (Object->GetClass()->ClassFlags & Flag) != 0;
}

UBOOL IsProperty(UObject* Object) { return HasClassFlag(Object, ClassFlags_IsAProperty); }

// The kind of one element of Property.
FValue ElementValueOfKind(UProperty* Property);
INT StoredSizeOf(UProperty* Property, INT Depth = 0);

FValue ElementValue(UProperty* Property)
{
    FValue V = ElementValueOfKind(Property);
    V.Stored = StoredSizeOf(Property);
    return V;
}

FValue ElementValueOfKind(UProperty* Property)
{
    const INT Size = Property->ElementSize;
    if (HasClassFlag(Property, ClassFlags_IsABoolProperty))  return MakeValue(VK_Bool, Size);
    if (HasClassFlag(Property, ClassFlags_IsAObjectProperty))
    {
        FValue V = MakeValue(VK_Object, Size);
        if (!Property->IsA(UClassProperty::StaticClass()))
            V.ObjectClass = ((UObjectProperty*)Property)->PropertyClass;
        return V;
    }
    if (Property->IsA(UByteProperty::StaticClass()))     return MakeValue(VK_Byte, Size);
    if (Property->IsA(UIntProperty::StaticClass()))      return MakeValue(VK_Int, Size);
    if (Property->IsA(UFloatProperty::StaticClass()))    return MakeValue(VK_Float, Size);
    if (Property->IsA(UNameProperty::StaticClass()))     return MakeValue(VK_Name, Size);
    if (Property->IsA(UStrProperty::StaticClass()))      return MakeValue(VK_String, Size);
    if (Property->IsA(UDelegateProperty::StaticClass())) return MakeValue(VK_Delegate, Size);
    if (Property->IsA(UArrayProperty::StaticClass()))    return MakeValue(VK_DynArray, Size);
    if (Property->IsA(UStructProperty::StaticClass()))
    {
        FValue V = MakeValue(VK_Struct, Size);
        UStruct* const Struct = ((UStructProperty*)Property)->Struct;
        V.StructName = Struct ? Struct->GetFName() : FName(NAME_None);
        V.Struct = Struct;
        return V;
    }
    return MakeValue(VK_Other, Size);
}

// The size the stored format gives a value of Property (what a context's
// size byte holds): references are 4 bytes, strings and arrays 12, and
// structs lay their members out 4-byte aligned with bools sharing a word.
INT StoredStructSize(UStruct* Struct, INT Depth)
{
    if (!Struct || Depth > 16)
        return -1;
    INT Size = 0;
    UBOOL bInBoolWord = 0;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Struct); It; ++It)
    {
        const UBOOL bBool = HasClassFlag(*It, ClassFlags_IsABoolProperty);
        if (bBool && bInBoolWord)
            continue;
        const INT Element = StoredSizeOf(*It, Depth + 1);
        if (Element < 0)
            return -1;
        if (Element >= 4)
            Size = Align(Size, 4);
        Size += Element * It->ArrayDim;
        bInBoolWord = bBool;
    }
    return Align(Size, 4);
}

INT StoredSizeOf(UProperty* Property, INT Depth)
{
    if (HasClassFlag(Property, ClassFlags_IsABoolProperty) || HasClassFlag(Property, ClassFlags_IsAObjectProperty))
        return 4;
    if (Property->IsA(UByteProperty::StaticClass()))
        return 1;
    if (Property->IsA(UStrProperty::StaticClass()) || Property->IsA(UArrayProperty::StaticClass()))
        return 12;
    if (Property->IsA(UDelegateProperty::StaticClass()))
        return 8;
    if (Property->IsA(UStructProperty::StaticClass()))
        return StoredStructSize(((UStructProperty*)Property)->Struct, Depth);
    if (Property->IsA(UIntProperty::StaticClass()) || Property->IsA(UFloatProperty::StaticClass())
     || Property->IsA(UNameProperty::StaticClass()))
        return 4;
    return -1;
}

// A variable read whole: every element of a fixed array.
FValue VariableValue(UProperty* Property)
{
    FValue V = ElementValue(Property);
    V.Size = Property->GetSize();
    V.Stored = V.Stored < 0 ? -1 : V.Stored * Property->ArrayDim;
    V.Variable = Property;
    return V;
}

// Ints, bools, names and floats are all one 32-bit word to the machine: one
// lands safely where another is taken.
UBOOL IsWord(EValueKind Kind)
{
    return Kind == VK_Int || Kind == VK_Bool || Kind == VK_Name || Kind == VK_Float;
}

UBOOL Accepts(const FValue& Expected, const FValue& Actual)
{
    if (Expected.Kind == VK_Any || Actual.Kind == VK_Any)
        return 1;
    // A name is an index into the name table: no other word is one.
    if (Expected.Kind == VK_Name && Actual.Kind != VK_Name)
        return 0;
    if (IsWord(Expected.Kind) && IsWord(Actual.Kind))
        return 1;
    if (Expected.Kind != Actual.Kind)
        return 0;
    if (Expected.Kind == VK_Struct && Expected.StructName != NAME_None && Actual.StructName != NAME_None)
        return Expected.StructName == Actual.StructName;
    return 1;
}

const char* KindName(EValueKind Kind)
{
    static const char* const Names[] = { "any", "nothing", "byte", "int", "bool", "float", "name", "string",
                                         "object", "struct", "delegate", "dynamic array", "other" };
    return Names[Kind];
}

// The cast codes the script machine registers: what each takes and yields.
struct FCastRule { BYTE Code; EValueKind From; const char* FromStruct; EValueKind To; const char* ToStruct; };
const FCastRule GCastRules[] =
{
    { 57, VK_Struct, "Rotator", VK_Struct, "Vector" },  { 58, VK_Byte, nullptr, VK_Int, nullptr },
    { 59, VK_Byte, nullptr, VK_Bool, nullptr },         { 60, VK_Byte, nullptr, VK_Float, nullptr },
    { 61, VK_Int, nullptr, VK_Byte, nullptr },          { 62, VK_Int, nullptr, VK_Bool, nullptr },
    { 63, VK_Int, nullptr, VK_Float, nullptr },         { 64, VK_Bool, nullptr, VK_Byte, nullptr },
    { 65, VK_Bool, nullptr, VK_Int, nullptr },          { 66, VK_Bool, nullptr, VK_Float, nullptr },
    { 67, VK_Float, nullptr, VK_Byte, nullptr },        { 68, VK_Float, nullptr, VK_Int, nullptr },
    { 69, VK_Float, nullptr, VK_Bool, nullptr },        { 71, VK_Object, nullptr, VK_Bool, nullptr },
    { 72, VK_Name, nullptr, VK_Bool, nullptr },         { 73, VK_String, nullptr, VK_Byte, nullptr },
    { 74, VK_String, nullptr, VK_Int, nullptr },        { 75, VK_String, nullptr, VK_Bool, nullptr },
    { 76, VK_String, nullptr, VK_Float, nullptr },      { 77, VK_String, nullptr, VK_Struct, "Vector" },
    { 78, VK_String, nullptr, VK_Struct, "Rotator" },   { 79, VK_Struct, "Vector", VK_Bool, nullptr },
    { 80, VK_Struct, "Vector", VK_Struct, "Rotator" },  { 81, VK_Struct, "Rotator", VK_Bool, nullptr },
    { 82, VK_Byte, nullptr, VK_String, nullptr },       { 83, VK_Int, nullptr, VK_String, nullptr },
    { 84, VK_Bool, nullptr, VK_String, nullptr },       { 85, VK_Float, nullptr, VK_String, nullptr },
    { 86, VK_Object, nullptr, VK_String, nullptr },     { 87, VK_Name, nullptr, VK_String, nullptr },
    { 88, VK_Struct, "Vector", VK_String, nullptr },    { 89, VK_Struct, "Rotator", VK_String, nullptr },
};

enum { SIZE_Vector = 12, SIZE_Rotator = 12, SIZE_Color = 4 };

FValue KindValue(EValueKind Kind, const char* StructName)
{
    switch (Kind)
    {
    case VK_Byte:   return MakeValue(VK_Byte, (INT)sizeof(BYTE));
    case VK_Int:    return MakeValue(VK_Int, (INT)sizeof(INT));
    case VK_Bool:   return MakeValue(VK_Bool, (INT)sizeof(DWORD));
    case VK_Float:  return MakeValue(VK_Float, (INT)sizeof(FLOAT));
    case VK_Name:   return MakeValue(VK_Name, (INT)sizeof(FName));
    case VK_String: return MakeValue(VK_String, (INT)sizeof(FString));
    case VK_Object: return MakeValue(VK_Object, (INT)sizeof(UObject*));
    case VK_Struct: return StructValue(StructName, SIZE_Vector);
    default:        return MakeValue(Kind, -1);
    }
}

// One parameter of a handler's shape (ScriptNativeSignatures.h).
struct FShapeParm
{
    char  Kind = 0;
    UBOOL bOut = 0;
    UBOOL bOptional = 0;
};

// Reads the next parameter of a shape's parameter text; 0 at its end.
UBOOL NextShapeParm(const char*& Text, FShapeParm& Parm)
{
    Parm = FShapeParm();
    for (; *Text == '&' || *Text == '?'; Text++)
        (*Text == '&' ? Parm.bOut : Parm.bOptional) = 1;
    if (!*Text)
        return 0;
    Parm.Kind = *Text++;
    return 1;
}

// What a shape's kind letter stands for; any other letter (no result, an iterator) yields nothing.
FValue ShapeValue(char Kind)
{
    switch (Kind)
    {
    case 'b': return KindValue(VK_Byte, nullptr);
    case 'i': return KindValue(VK_Int, nullptr);
    case 'u':
    case 'k': return KindValue(VK_Bool, nullptr);
    case 'f': return KindValue(VK_Float, nullptr);
    case 'n': return KindValue(VK_Name, nullptr);
    case 's': return KindValue(VK_String, nullptr);
    case 'o': return KindValue(VK_Object, nullptr);
    case 'v': return StructValue("Vector", SIZE_Vector);
    case 'r': return StructValue("Rotator", SIZE_Rotator);
    case 'c': return StructValue("Color", SIZE_Color);
    case 'A': return MakeValue(VK_DynArray, (INT)sizeof(FArray));
    }
    return MakeValue(VK_Nothing, 0);
}

// A one-token expression that reads no variable.
UBOOL IsConstant(BYTE Op)
{
    switch (Op)
    {
    case EX_IntConst: case EX_FloatConst: case EX_StringConst: case EX_UnicodeStringConst: case EX_ObjectConst:
    case EX_NameConst: case EX_RotationConst: case EX_VectorConst: case EX_ByteConst: case EX_IntConstByte:
    case EX_IntZero: case EX_IntOne: case EX_True: case EX_False: case EX_NoObject: case EX_Self:
        return 1;
    }
    return 0;
}

// Class is the class named Name or one of its children.
UBOOL IsChildOfNamed(UClass* Class, const char* Name)
{
    const FName Wanted(Name, FNAME_Find);
    for (; Class && Wanted != NAME_None; Class = Class->GetSuperClass())
        if (Class->GetFName() == Wanted)
            return 1;
    return 0;
}

/*-----------------------------------------------------------------------------
    FScriptVerifier: one walk over one struct's code.
-----------------------------------------------------------------------------*/

struct FRefusal {};

class FScriptVerifier
{
public:
    FScriptVerifier(UStruct* InNode, UClass* InOwner, FArchive* InPreload)
    :   Node(InNode), Owner(InOwner), Preload(InPreload),
        Code(InNode->Script.GetData()), Size(InNode->Script.Num())
    {
        Function = HasClassFlag(Node, ClassFlags_IsAFunction) ? (UFunction*)Node : nullptr;
    }

    UBOOL Run(FString& Error);
    // Every object operand the walk resolved, for the side table of sound code.
    const TArray<FResolvedOperand>& Operands() const { return Resolved; }
    // Every statement and discarded case value whose value owns storage.
    const TArray<FScriptOwnedResult>& OwnedResults() const { return Owned; }
    // Where each statement of the code starts, in order.
    const TArray<INT>& StatementStarts() const { return Statements; }

private:
    enum ELanding { LAND_Any, LAND_Case, LAND_IteratorPop, LAND_LabelTable };
    struct FTarget { INT From; INT Offset; ELanding Landing; };

    UStruct* const   Node;
    UClass* const    Owner;
    FArchive* const  Preload;
    UFunction*       Function;
    const BYTE* const Code;
    const INT        Size;
    enum { START_Instruction = 1, START_Statement = 2 };
    TArray<BYTE>     Starts;        // at every offset where an instruction starts: whether a statement does
    TArray<FTarget>  Targets;
    TArray<FResolvedOperand> Resolved;
    TArray<FScriptOwnedResult> Owned;
    TArray<INT>      Statements;
    INT              At = 0;        // the offset of the instruction being checked
    UBOOL            bStatement = 0;    // the next expression stands alone
    INT              IteratorAt = -1;   // where the call of an iterator loop stands
    UBOOL            bIteratorCalled = 0;
    UFunction*       LastCallee = nullptr;  // the function the last call named, when known
    // The walk and the machine both recurse once per nested operand: code
    // nested deeper than any made by hand or by the compiler is refused
    // before either runs out of stack.
    enum { EXPR_MaxDepth = 256 };
    INT              Depth = 0;
    char             Reason[512] = {};

    [[noreturn]] void Refuse(const char* Fmt, ...) FORMAT_PRINTF(2, 3);

    void Need(INT iCode, INT Width)
    {
        if (iCode < 0 || Width > Size - iCode)
            Refuse("an operand runs past the end of the code");
    }
    BYTE ReadByte(INT& iCode)   { Need(iCode, 1); return Code[iCode++]; }
    WORD ReadWord(INT& iCode)   { Need(iCode, 2); WORD V; appMemcpy(&V, Code + iCode, 2); iCode += 2; return V; }
    INT ReadInt(INT& iCode)     { Need(iCode, 4); INT V; appMemcpy(&V, Code + iCode, 4); iCode += 4; return V; }
    FName ReadName(INT& iCode);
    UObject* Resolve(INT& iCode);
    UProperty* ReadProperty(INT& iCode);
    template<class T> T* ReadKind(INT& iCode, UBOOL bNullAllowed);
    void Target(INT Offset, ELanding Landing) { Targets.AddItem({ At, Offset, Landing }); }

    void Statement(INT& iCode);
    void NoteOwnedResult(INT Begin, const FValue& V);
    FValue Expr(INT& iCode, UClass* Context = nullptr);
    FValue ExprOf(INT& iCode, EValueKind Kind);
    FValue VariableExpr(INT& iCode, UClass* Context = nullptr);
    FValue Token(BYTE Token, INT& iCode, UClass* Context);
    FValue Variable(BYTE Token, INT& iCode, UClass* Context);
    FValue ContextExpr(BYTE Token, INT& iCode);
    FValue Call(INT& iCode, UFunction* Callee, const char* Shape = nullptr, INT Number = 0);
    FValue NativeCall(INT Number, INT& iCode, UClass* Context);
    void ShapeArgument(INT Number, INT Index, const char*& Shape, INT ArgStart, INT ArgEnd, const FValue& Arg);
    FValue Cast(INT& iCode);
    FValue Skip(INT& iCode);
    void Expect(const FValue& Expected, const FValue& Actual, const char* What);
    void Strings(INT& iCode, INT Width);
    void LabelTable(INT& iCode);
    void DebugInfo(INT& iCode);
    void CheckTargets();
    void CheckLabelTableOffset();
    UFunction* FindNativeDeclaration(INT Number);
    UClass* ClassOf(UObject* Field);
    void Bring(UObject* Object);
};

void FScriptVerifier::Refuse(const char* Fmt, ...)
{
    va_list Args;
    va_start(Args, Fmt);
    appVsnprintf(Reason, ARRAY_COUNT(Reason), Fmt, Args);
    va_end(Args);
    throw FRefusal();
}

UBOOL FScriptVerifier::Run(FString& Error)
{
    Starts.AddZeroed(Size);
    try
    {
        if (Size == 0)
        {
            // A script function without code has no body; the other code-bearing structs may have none.
            if (Function && !(Function->FunctionFlags & FunctionFlags_Native))
                Refuse("a script function without code");
            return 1;
        }
        if (Code[Size - 1] != EX_EndOfScript)
            Refuse("the code does not end with its end marker");
        INT iCode = 0;
        while (iCode < Size - 1)
        {
            Statements.AddItem(iCode);
            Statement(iCode);
        }
        if (iCode != Size - 1)
            Refuse("an instruction runs over the end marker");
        Starts(Size - 1) = 1;
        At = Size - 1;
        CheckTargets();
        CheckLabelTableOffset();
        return 1;
    }
    catch (const FRefusal&)
    {
        UClass* const Class = Owner ? Owner : Node->GetOwnerClass();
        Error = FString::Printf("Script of %s refused: %s %s at offset %04X: %s", Class ? Class->GetPathName() : "None",
                                Function ? "function" : "state", Node->GetName(), At, Reason);
        return 0;
    }
}

/*-----------------------------------------------------------------------------
    Operands.
-----------------------------------------------------------------------------*/

FName FScriptVerifier::ReadName(INT& iCode)
{
    const INT Index = ReadInt(iCode);
    if (!FName::GetEntry(Index))
        Refuse("name index %i names no name", Index);
    return FName((EName)Index);
}

// Every object operand is resolved here, once, as the script machine will.
UObject* FScriptVerifier::Resolve(INT& iCode)
{
    const DWORD Handle = (DWORD)ReadInt(iCode);
    if (Handle == 0)
        return nullptr;
    const DWORD Slot = Handle - 1;
    if (Slot >= (DWORD)UObject::GObjObjects.Num() || !UObject::GObjObjects(Slot))
        Refuse("object handle %u names no object", Handle);
    UObject* const Object = UObject::GObjObjects(Slot);
    Bring(Object);
    Resolved.AddItem({ iCode - (INT)sizeof(Handle), Object });
    return Object;
}

// Linking gives a property its size and place: bring in the struct around it first.
void FScriptVerifier::Bring(UObject* Object)
{
    if (!Preload)
        return;
    if (UObject* const Outer = Object->GetOuter(); Outer && Outer->IsA(UStruct::StaticClass()))
        Preload->Preload(Outer);
    Preload->Preload(Object);
}

UProperty* FScriptVerifier::ReadProperty(INT& iCode)
{
    UObject* const Object = Resolve(iCode);
    if (!IsProperty(Object))
        Refuse("expected a property, found %s", Object ? Object->GetFullName() : "None");
    return (UProperty*)Object;
}

template<class T> T* FScriptVerifier::ReadKind(INT& iCode, UBOOL bNullAllowed)
{
    UObject* const Object = Resolve(iCode);
    if (Object ? !Object->IsA(T::StaticClass()) : !bNullAllowed)
        Refuse("expected a %s, found %s", T::StaticClass()->GetName(), Object ? Object->GetFullName() : "None");
    return (T*)Object;
}

void FScriptVerifier::Expect(const FValue& Expected, const FValue& Actual, const char* What)
{
    if (!Accepts(Expected, Actual))
        Refuse("%s takes %s, the expression yields %s", What, KindName(Expected.Kind), KindName(Actual.Kind));
}

/*-----------------------------------------------------------------------------
    Statements and expressions.
-----------------------------------------------------------------------------*/

// Tokens that move the code pointer, end code or only make sense alone:
// inside an operand they would leave the instruction that reads it
// somewhere else, or nowhere (a stop clears the pointer mid-expression).
static UBOOL IsStatementOnly(BYTE Op)
{
    switch (Op)
    {
    case EX_Return: case EX_Switch: case EX_Jump: case EX_JumpIfNot: case EX_Stop: case EX_Assert:
    case EX_Case: case EX_LabelTable: case EX_GotoLabel: case EX_Let: case EX_LetBool: case EX_LetDelegate:
    case EX_Iterator: case EX_IteratorPop: case EX_IteratorNext: case EX_DynArrayInsert: case EX_DynArrayRemove:
    case EX_EndOfScript:
        return 1;
    }
    return 0;
}

void FScriptVerifier::Statement(INT& iCode)
{
    if (iCode < Size - 1)
        bStatement = 1;
    const INT Begin = iCode;
    NoteOwnedResult(Begin, Expr(iCode));
    Starts(Begin) = START_Statement;
}

// A statement's value goes to a scratch result of SCRIPT_StatementScratch
// bytes, which a larger value would overrun. A value that owns storage (a
// call whose string result goes unused, say) is released after the
// statement runs, by the record kept here; a struct owns storage when its
// constructor list holds members.
void FScriptVerifier::NoteOwnedResult(INT Begin, const FValue& V)
{
    if (V.Size > SCRIPT_StatementScratch)
    {
        At = Begin;
        Refuse("a statement's value of %i bytes is larger than its %i-byte result", V.Size, (INT)SCRIPT_StatementScratch);
    }
    if (V.Kind == VK_String)
        Owned.AddItem({ Begin, Code[Begin], nullptr });
    else if (V.Kind == VK_Struct && V.Struct && V.Struct->ConstructorLink && V.Struct->GetPropertiesSize() <= V.Size)
        Owned.AddItem({ Begin, Code[Begin], V.Struct });
}

FValue FScriptVerifier::ExprOf(INT& iCode, EValueKind Kind)
{
    const FValue V = Expr(iCode);
    static const char* const What[] = { "", "", "a byte operand", "an int operand", "a condition", "a float operand",
                                        "a name operand", "a string operand", "an object operand" };
    Expect(MakeValue(Kind, -1), V, What[Kind]);
    return V;
}

// An expression whose storage an instruction writes or walks: a variable.
FValue FScriptVerifier::VariableExpr(INT& iCode, UClass* Context)
{
    const FValue V = Expr(iCode, Context);
    if (!V.Variable && V.Kind != VK_Any)
        Refuse("a variable is due, the expression yields a value");
    return V;
}

FValue FScriptVerifier::Expr(INT& iCode, UClass* Context)
{
    struct FNesting
    {
        INT& Depth;
        explicit FNesting(INT& InDepth) : Depth(++InDepth) {}
        ~FNesting() { Depth--; }
    } Nesting(Depth);
    if (Depth > EXPR_MaxDepth)
        Refuse("expressions nest deeper than %i", (INT)EXPR_MaxDepth);
    if (iCode >= Size - 1)
        Refuse("an expression runs into the end marker");
    At = iCode;
    Starts(iCode) = 1;
    const BYTE Op = Code[iCode++];
    const UBOOL bAlone = bStatement;
    bStatement = 0;
    if (!bAlone && Op < EX_ExtendedNative && IsStatementOnly(Op))
        Refuse("instruction %02X stands inside an operand", (INT)Op);
    if (Op >= EX_FirstNative)
        return NativeCall(Op, iCode, Context);
    if (Op >= EX_ExtendedNative)
    {
        const INT Number = (Op - EX_ExtendedNative) * 256 + ReadByte(iCode);
        if (Number < EX_FirstNative)
            Refuse("extended native number %i is an instruction", Number);
        return NativeCall(Number, iCode, Context);
    }
    return Token(Op, iCode, Context);
}

FValue FScriptVerifier::Token(BYTE Op, INT& iCode, UClass* Context)
{
    const INT Start = iCode - 1;
    switch (Op)
    {
    case EX_LocalVariable:
    case EX_InstanceVariable:
    case EX_DefaultVariable:
    case EX_NativeParm:
        return Variable(Op, iCode, Context);

    case EX_BoolVariable:
    {
        const INT Inner = iCode;
        const BYTE VarToken = ReadByte(iCode);
        if (VarToken > EX_DefaultVariable)
            Refuse("a bool variable must be a variable instruction");
        Starts(Inner) = 1;
        FValue V = Variable(VarToken, iCode, Context);
        if (!HasClassFlag(V.Variable, ClassFlags_IsABoolProperty))
            Refuse("a bool variable names %s", V.Variable->GetName());
        At = Start;
        return V;
    }

    case EX_Return:
    {
        const FValue V = Expr(iCode);
        At = Start;
        if (!Function)
            return MakeValue(VK_Nothing, 0);
        UProperty* Return = nullptr;
        for (TFieldIterator<UProperty> It(Function); It; ++It)
            if (It->PropertyFlags & PropertyFlags_ReturnParm)
                Return = *It;
        if (V.Kind == VK_Nothing)
            return V;
        // A return slot without a property to type it takes any value that fits the locals.
        if (!Return && Function->ReturnValueOffset != MAXWORD)
            return MakeValue(VK_Nothing, 0);
        if (!Return)
            Refuse("a function without a return value returns %s", KindName(V.Kind));
        Expect(ElementValue(Return), V, "the return value");
        return MakeValue(VK_Nothing, 0);
    }

    case EX_Switch:
    {
        const BYTE ValueSize = ReadByte(iCode);
        const FValue V = Expr(iCode);
        At = Start;
        const INT Wanted = V.Kind == VK_String ? 0 : V.Size;
        if (V.Kind != VK_Any && Wanted >= 0 && ValueSize != Wanted)
            Refuse("a switch over %s stores size %i, the value has %i", KindName(V.Kind), ValueSize, Wanted);
        return MakeValue(VK_Nothing, 0);
    }

    case EX_Jump:
        Target(ReadWord(iCode), LAND_Any);
        return MakeValue(VK_Nothing, 0);

    case EX_JumpIfNot:
        Target(ReadWord(iCode), LAND_Any);
        ExprOf(iCode, VK_Bool);
        return MakeValue(VK_Nothing, 0);

    case EX_Assert:
        ReadWord(iCode);
        ExprOf(iCode, VK_Bool);
        ExprOf(iCode, VK_String);
        return MakeValue(VK_Nothing, 0);

    case EX_Case:
    {
        const WORD Next = ReadWord(iCode);
        if (Next != 0xFFFF)
        {
            Target(Next, LAND_Case);
            const INT ValueAt = iCode;
            NoteOwnedResult(ValueAt, Expr(iCode));
        }
        return MakeValue(VK_Nothing, 0);
    }

    case EX_Nothing:
    case EX_Stop:
    case EX_IteratorPop:
    case EX_IteratorNext:
        return MakeValue(VK_Nothing, 0);

    case EX_LabelTable:
        LabelTable(iCode);
        return MakeValue(VK_Nothing, 0);

    case EX_GotoLabel:
        ExprOf(iCode, VK_Name);
        return MakeValue(VK_Nothing, 0);

    case EX_EatString:
        ExprOf(iCode, VK_String);
        return MakeValue(VK_Nothing, 0);

    case EX_Let:
    case EX_LetBool:
    case EX_LetDelegate:
    {
        const FValue Target = VariableExpr(iCode);
        const FValue V = Expr(iCode);
        At = Start;
        if (Op == EX_LetBool)
        {
            Expect(MakeValue(VK_Bool, -1), Target, "a bool assignment's variable");
            Expect(MakeValue(VK_Bool, -1), V, "a bool assignment");
        }
        else if (Op == EX_LetDelegate)
        {
            Expect(MakeValue(VK_Delegate, -1), Target, "a delegate assignment's variable");
            Expect(MakeValue(VK_Delegate, -1), V, "a delegate assignment");
        }
        else
        {
            FValue Wanted = Target;
            Wanted.Variable = nullptr;
            Expect(Wanted, V, "the assignment");
        }
        return MakeValue(VK_Nothing, 0);
    }

    case EX_DynArrayElement:
    {
        ExprOf(iCode, VK_Int);
        const FValue Array = VariableExpr(iCode, Context);
        At = Start;
        Expect(MakeValue(VK_DynArray, -1), Array, "a dynamic array element");
        if (!Array.Variable)
            return MakeValue(VK_Any, -1);
        UProperty* const Inner = ((UArrayProperty*)Array.Variable)->Inner;
        if (!Inner)
            Refuse("dynamic array %s has no element property", Array.Variable->GetName());
        FValue V = ElementValue(Inner);
        V.Variable = Inner;
        return V;
    }

    case EX_DynArrayLength:
    {
        const FValue Array = VariableExpr(iCode, Context);
        At = Start;
        Expect(MakeValue(VK_DynArray, -1), Array, "a dynamic array's length");
        FValue V = MakeValue(VK_Int, (INT)sizeof(INT));
        V.Variable = Array.Variable;
        return V;
    }

    case EX_DynArrayInsert:
    case EX_DynArrayRemove:
    {
        const FValue Array = VariableExpr(iCode);
        At = Start;
        Expect(MakeValue(VK_DynArray, -1), Array, "a dynamic array insert or remove");
        ExprOf(iCode, VK_Int);
        ExprOf(iCode, VK_Int);
        return MakeValue(VK_Nothing, 0);
    }

    case EX_ArrayElement:
    {
        // The index is the frame's; the array is the context's member, as the
        // machine reads them (the dynamic arrays' element and length too).
        ExprOf(iCode, VK_Int);
        const FValue Array = VariableExpr(iCode, Context);
        if (!Array.Variable)
            return MakeValue(VK_Any, -1);
        FValue V = ElementValue(Array.Variable);
        V.Variable = Array.Variable;
        return V;
    }

    case EX_New:
        ExprOf(iCode, VK_Object);
        ExprOf(iCode, VK_String);
        ExprOf(iCode, VK_Int);
        ExprOf(iCode, VK_Object);
        return KindValue(VK_Object, nullptr);

    case EX_Context:
    case EX_ClassContext:
        return ContextExpr(Op, iCode);

    case EX_MetaCast:
    case EX_DynamicCast:
    {
        UClass* const Class = ReadKind<UClass>(iCode, Op == EX_DynamicCast);
        ExprOf(iCode, VK_Object);
        FValue V = KindValue(VK_Object, nullptr);
        V.ObjectClass = Op == EX_DynamicCast ? Class : nullptr;
        return V;
    }

    case EX_EndFunctionParms:
        Refuse("an end of parameters outside a call");

    case EX_Self:
    {
        FValue V = KindValue(VK_Object, nullptr);
        V.ObjectClass = Owner;
        return V;
    }

    case EX_Skip:
        return Skip(iCode);

    case EX_VirtualFunction:
    case EX_GlobalFunction:
    {
        const FName Name = ReadName(iCode);
        UClass* const Class = Context ? Context : Owner;
        UField* const Found = Class ? Class->FieldHash.FindField(Name, Class) : nullptr;
        UFunction* const Callee = HasClassFlag(Found, ClassFlags_IsAFunction) ? (UFunction*)Found : nullptr;
        return Call(iCode, Callee);
    }

    case EX_FinalFunction:
        return Call(iCode, ReadKind<UFunction>(iCode, 0));

    case EX_DelegateFunction:
    {
        UProperty* const Delegate = ReadProperty(iCode);
        if (!Delegate->IsA(UDelegateProperty::StaticClass()))
            Refuse("expected a delegate property, found %s", Delegate->GetFullName());
        ReadName(iCode);
        return Call(iCode, nullptr);
    }

    case EX_DelegateProperty:
        ReadName(iCode);
        return MakeValue(VK_Delegate, (INT)sizeof(FScriptDelegate));

    case EX_IntConst:       ReadInt(iCode); return KindValue(VK_Int, nullptr);
    case EX_FloatConst:     ReadInt(iCode); return KindValue(VK_Float, nullptr);
    case EX_ObjectConst:
    {
        UObject* const Object = Resolve(iCode);
        FValue V = KindValue(VK_Object, nullptr);
        V.ObjectClass = Object ? Object->GetClass() : nullptr;
        return V;
    }
    case EX_NameConst:      ReadName(iCode); return KindValue(VK_Name, nullptr);
    case EX_RotationConst:  Need(iCode, 12); iCode += 12; return StructValue("Rotator", SIZE_Rotator);
    case EX_VectorConst:    Need(iCode, 12); iCode += 12; return StructValue("Vector", SIZE_Vector);
    case EX_ByteConst:      ReadByte(iCode); return KindValue(VK_Byte, nullptr);
    case EX_IntConstByte:   ReadByte(iCode); return KindValue(VK_Int, nullptr);
    case EX_IntZero:
    case EX_IntOne:         return KindValue(VK_Int, nullptr);
    case EX_True:
    case EX_False:          return KindValue(VK_Bool, nullptr);
    case EX_NoObject:       return KindValue(VK_Object, nullptr);
    case EX_StringConst:    Strings(iCode, 1); return KindValue(VK_String, nullptr);
    case EX_UnicodeStringConst: Strings(iCode, 2); return KindValue(VK_String, nullptr);

    case EX_Iterator:
    {
        // The loop's call reads the end offset and runs the body itself: a
        // numbered native must be an iterator; a native bound by name (or a
        // numbered one without a row) cannot be told.
        IteratorAt = iCode;
        bIteratorCalled = 0;
        LastCallee = nullptr;
        const BYTE Called = iCode < Size ? Code[iCode] : 0;
        Expr(iCode);
        At = Start;
        const UBOOL bByName = Called == EX_FinalFunction || Called == EX_VirtualFunction || Called == EX_GlobalFunction;
        if (!bIteratorCalled && !(bByName && !(LastCallee && !(LastCallee->FunctionFlags & FunctionFlags_Native))))
            Refuse("an iterator loop calls no iterator");
        Target(ReadWord(iCode), LAND_IteratorPop);
        return MakeValue(VK_Nothing, 0);
    }

    case EX_StructCmpEq:
    case EX_StructCmpNe:
    {
        UStruct* const Struct = ReadKind<UStruct>(iCode, 0);
        FValue Wanted = MakeValue(VK_Struct, Struct->GetPropertiesSize());
        Wanted.StructName = Struct->GetFName();
        Expect(Wanted, Expr(iCode), "a struct comparison");
        Expect(Wanted, Expr(iCode), "a struct comparison");
        return KindValue(VK_Bool, nullptr);
    }

    case EX_StructMember:
    {
        UProperty* const Member = ReadProperty(iCode);
        UObject* const Outer = Member->GetOuter();
        if (!Outer || !Outer->IsA(UStruct::StaticClass()) || HasClassFlag(Outer, ClassFlags_IsAFunction | ClassFlags_IsAState))
            Refuse("struct member %s belongs to no struct", Member->GetName());
        FValue Wanted = MakeValue(VK_Struct, -1);
        Wanted.StructName = Outer->GetFName();
        const FValue Value = Expr(iCode);
        At = Start;
        Expect(Wanted, Value, "a struct member");
        FValue V = VariableValue(Member);
        if (!Value.Variable && Value.Kind != VK_Any)
            V.Variable = nullptr;
        return V;
    }

    case EX_PrimitiveCast:
        return Cast(iCode);

    case EX_DebugInfo:
        DebugInfo(iCode);
        return MakeValue(VK_Nothing, 0);

    case EX_EndOfScript:
        return MakeValue(VK_Nothing, 0);
    }
    Refuse("bad instruction %02X", (INT)Op);
}

FValue FScriptVerifier::Variable(BYTE Op, INT& iCode, UClass* Context)
{
    UProperty* const Property = ReadProperty(iCode);
    UObject* const Outer = Property->GetOuter();
    if (Op == EX_LocalVariable || Op == EX_NativeParm)
    {
        if (!Function || Outer != Function)
            Refuse("local %s is not one of this function's", Property->GetName());
        return VariableValue(Property);
    }
    if (!Outer || !Outer->IsA(UClass::StaticClass()))
        Refuse("%s is not a variable of a class", Property->GetName());
    // Through a context the object may be of a subclass of what is known of
    // it (the machine checks the object's own block); an unrelated class never fits.
    UClass* const Reader = Context ? Context : Owner;
    UClass* const Declarer = (UClass*)Outer;
    if (Reader && !Reader->IsChildOf(Declarer) && !(Context && Declarer->IsChildOf(Reader)))
        Refuse("%s is not a variable of %s", Property->GetName(), Reader->GetName());
    return VariableValue(Property);
}

// Object context or class context: the left side, the skip and size, then the member.
FValue FScriptVerifier::ContextExpr(BYTE Op, INT& iCode)
{
    const INT Start = iCode - 1;
    const FValue Left = ExprOf(iCode, VK_Object);
    const WORD SkipCount = ReadWord(iCode);
    const BYTE ValueSize = ReadByte(iCode);
    const INT MemberStart = iCode;
    UClass* const MemberClass = Op == EX_Context ? Left.ObjectClass : nullptr;
    FValue Member = Expr(iCode, MemberClass ? MemberClass : (UClass*)UObject::StaticClass());
    At = Start;
    if (iCode - MemberStart != SkipCount)
        Refuse("a context skips %i bytes, its member takes %i", SkipCount, iCode - MemberStart);
    // The size byte is the stored format's size of the member's value; code
    // made on this machine may give the value's size here instead. Never more.
    if (Member.Kind == VK_Any)
        return Member;
    const INT Wanted = Member.Kind == VK_Nothing ? 0 : (Member.Stored >= 0 ? Member.Stored : Member.Size);
    const UBOOL bHostSize = Member.Kind != VK_Nothing && ValueSize == Member.Size;
    const UBOOL bUnknownStored = Member.Stored < 0 && Member.Size >= 0 && ValueSize > 0 && ValueSize <= Member.Size;
    if (Wanted >= 0 && ValueSize != Wanted && !bHostSize && !bUnknownStored)
        Refuse("a context stores size %i, its member yields %i bytes", ValueSize, Wanted);
    return Member;
}

// A skip word passes over exactly the expression after it.
FValue FScriptVerifier::Skip(INT& iCode)
{
    const INT Start = iCode - 1;
    const WORD SkipCount = ReadWord(iCode);
    const INT Inner = iCode;
    const FValue V = Expr(iCode);
    At = Start;
    // The short-circuit natives pass over the operand and their end of parameters.
    if (SkipCount != iCode - Inner && SkipCount != iCode - Inner + 1)
        Refuse("a skip of %i bytes over an operand of %i", SkipCount, iCode - Inner);
    if (SkipCount == iCode - Inner + 1 && (iCode >= Size - 1 || Code[iCode] != EX_EndFunctionParms))
        Refuse("a skip of %i bytes passes over no end of parameters", SkipCount);
    return V;
}

// Arguments up to the end of parameters, against Callee's parameters when it
// is known and against the shape of native Number's handler when given.
FValue FScriptVerifier::Call(INT& iCode, UFunction* Callee, const char* Shape, INT Number)
{
    const INT Start = At;
    UFunction* const Named = Callee;
    // A native reads what its handler reads: declared without parameters, its shape is its own.
    if (Callee && (Callee->FunctionFlags & FunctionFlags_Native) && !IsProperty(Callee->Children))
        Callee = nullptr;
    UField* Parm = Callee ? Callee->Children : nullptr;
    const char* const ResultShape = Shape;
    const char* Parms = Shape ? appStrchr(Shape, '=') + 1 : nullptr;
    for (INT Index = 0;; Index++)
    {
        if (iCode >= Size - 1)
            Refuse("a call's arguments run into the end marker");
        if (Code[iCode] == EX_EndFunctionParms)
            break;
        const INT ArgStart = iCode;
        const FValue Arg = Expr(iCode);
        if (Parms)
        {
            At = Start;
            ShapeArgument(Number, Index, Parms, ArgStart, iCode, Arg);
        }
        if (!Callee)
            continue;
        if (!IsProperty(Parm) || !(((UProperty*)Parm)->PropertyFlags & PropertyFlags_Parm))
        {
            At = Start;
            Refuse("too many arguments in a call of %s", Callee->GetName());
        }
        UProperty* const Property = (UProperty*)Parm;
        if (!(Arg.Kind == VK_Nothing && (Property->PropertyFlags & PropertyFlags_OptionalParm)))
            Expect(ElementValue(Property), Arg, Property->GetName());
        Parm = Parm->Next;
    }
    // The end of parameters is no place to jump to: run alone it steps back onto itself.
    iCode++;
    At = Start;
    LastCallee = Named;
    // A parameter left out keeps the handler's default; a required one may not be.
    for (FShapeParm Missing; Parms && NextShapeParm(Parms, Missing);)
        if (!Missing.bOptional)
            Refuse("too few arguments in a call of native %i", Number);
    FValue Result = MakeValue(VK_Any, -1);
    if (ResultShape)
        Result = ShapeValue(ResultShape[0]);
    else if (Callee)
        Result = MakeValue(VK_Nothing, 0);
    for (UField* Rest = Callee && !ResultShape ? Callee->Children : nullptr; Rest; Rest = Rest->Next)
    {
        if (!IsProperty(Rest))
            continue;
        UProperty* const Property = (UProperty*)Rest;
        if (Property->PropertyFlags & PropertyFlags_ReturnParm)
            Result = ElementValue(Property);
    }
    for (; Parm; Parm = Parm->Next)
    {
        if (!IsProperty(Parm))
            continue;
        const DWORD Flags = ((UProperty*)Parm)->PropertyFlags;
        if ((Flags & PropertyFlags_Parm) && !(Flags & (PropertyFlags_OptionalParm | PropertyFlags_ReturnParm)))
            Refuse("too few arguments in a call of %s: %s is missing", Callee->GetName(), Parm->GetName());
    }
    // A debug-information record of the current version belongs to the call:
    // the end of every call's parameters runs it (an iterator reads its end
    // offset after it).
    if (iCode + 5 < Size && Code[iCode] == EX_DebugInfo)
    {
        INT Version;
        appMemcpy(&Version, Code + iCode + 1, sizeof(Version));
        if (Version == SCRIPT_DebugInfoVersion)
        {
            Starts(iCode) = 1;
            iCode++;
            DebugInfo(iCode);
            At = Start;
        }
    }
    return Result;
}

// A native's handler reads what its shape says, whatever a loaded
// declaration of the number claims: the call must fit both. A handler that
// reads by its declaration needs one. A number without a row keeps to its
// declaration, or to nothing when none is loaded (only tests register such).
FValue FScriptVerifier::NativeCall(INT Number, INT& iCode, UClass* Context)
{
    const INT Start = At;
    if (GNatives[Number] == &UObject::execUndefined)
        Refuse("native %i has no handler", Number);
    UFunction* const Declared = FindNativeDeclaration(Number);
    const FNativeSignature* const Signature = FindNativeSignature(Number);
    if (!Signature)
    {
        // Without a row it may be an iterator.
        if (Start == IteratorAt)
            bIteratorCalled = 1;
        return Call(iCode, Declared);
    }
    if (Signature->Shape && Signature->Shape[0] == '!')
        Refuse("native %i is no call", Number);
    UClass* const Runner = Context ? Context : Owner;
    if (Signature->Class && !IsChildOfNamed(Runner, Signature->Class))
        Refuse("native %i runs on %s objects, not on %s", Number, Signature->Class, Runner ? Runner->GetName() : "None");
    const char* const Shape = Signature->Shape;
    const UBOOL bIterator = Shape && Shape[0] == '*';
    if (bIterator && Start != IteratorAt)
        Refuse("iterator native %i stands outside an iterator loop", Number);
    if (bIterator)
        bIteratorCalled = 1;
    if (!Shape || !appStrchr(Shape, '='))
    {
        if (!Declared)
            Refuse("native %i reads its declaration, and no loaded function declares it", Number);
        return Call(iCode, Declared);
    }
    return Call(iCode, Declared, Shape, Number);
}

// Argument Index of a call of native Number, which lies from ArgStart to ArgEnd,
// against the next parameter of the handler's shape.
void FScriptVerifier::ShapeArgument(INT Number, INT Index, const char*& Shape, INT ArgStart, INT ArgEnd, const FValue& Arg)
{
    FShapeParm Parm;
    if (!NextShapeParm(Shape, Parm))
        Refuse("too many arguments in a call of native %i", Number);
    char What[64];
    appSnprintf(What, ARRAY_COUNT(What), "argument %i of native %i", Index + 1, Number);
    const FValue Wanted = ShapeValue(Parm.Kind);
    if (Parm.Kind == 'k')
    {
        // The handler reads the skip itself and, when it decides early, jumps over
        // the operand and the end of parameters.
        WORD SkipCount = 0;
        if (ArgEnd - ArgStart > 3)
            appMemcpy(&SkipCount, Code + ArgStart + 1, sizeof(SkipCount));
        if (Code[ArgStart] != EX_Skip || SkipCount != ArgEnd - ArgStart - 3 + 1)
            Refuse("%s is no skip over itself and the end of parameters", What);
        Expect(Wanted, Arg, What);
        return;
    }
    if (Arg.Kind == VK_Nothing)
        return;
    Expect(Wanted, Arg, What);
    if (!Parm.bOut)
        return;
    // The handler writes through the address the argument's variable leaves
    // behind, or into its own local when there is none: only a constant
    // leaves none for sure (an expression may leave the address of a
    // variable it read on the way).
    if (!Arg.Variable)
    {
        if (!IsConstant(Code[ArgStart]))
            Refuse("%s is out, the expression is neither a variable nor a constant", What);
        return;
    }
    Expect(Wanted, ElementValue(Arg.Variable), What);
    if (Parm.Kind == 'A')
    {
        UProperty* const Inner = ((UArrayProperty*)Arg.Variable)->Inner;
        if (!Inner || !Inner->IsA(UStrProperty::StaticClass()))
            Refuse("%s takes an array of strings", What);
    }
}

FValue FScriptVerifier::Cast(INT& iCode)
{
    const BYTE CastCode = ReadByte(iCode);
    if (GCasts[CastCode] == &UObject::execUndefined)
        Refuse("cast %i has no handler", (INT)CastCode);
    const INT Start = At;
    const FValue From = Expr(iCode);
    At = Start;
    for (const FCastRule& Rule : GCastRules)
        if (Rule.Code == CastCode)
        {
            Expect(KindValue(Rule.From, Rule.FromStruct), From, "the cast");
            return KindValue(Rule.To, Rule.ToStruct);
        }
    return MakeValue(VK_Any, -1);
}

void FScriptVerifier::Strings(INT& iCode, INT Width)
{
    for (;;)
    {
        Need(iCode, Width);
        const UBOOL bEnd = Width == 1 ? Code[iCode] == 0 : (Code[iCode] | Code[iCode + 1]) == 0;
        iCode += Width;
        if (bEnd)
            return;
    }
}

void FScriptVerifier::LabelTable(INT& iCode)
{
    for (;;)
    {
        const FName Label = ReadName(iCode);
        const INT Offset = ReadInt(iCode);
        if (Label == NAME_None)
            return;
        Target(Offset, LAND_Any);
    }
}

// Only the current version is ever run whole: another one sends the machine
// back onto the record, where it would stay.
void FScriptVerifier::DebugInfo(INT& iCode)
{
    const INT Version = ReadInt(iCode);
    if (Version != SCRIPT_DebugInfoVersion)
        Refuse("debug information of version %i", Version);
    ReadInt(iCode);
    ReadInt(iCode);
    ReadByte(iCode);
}

void FScriptVerifier::CheckTargets()
{
    for (const FTarget& T : Targets)
    {
        At = T.From;
        if (T.Offset == Size - 1)
            Refuse("a jump to %04X lands on the end marker", T.Offset);
        if (T.Offset < 0 || T.Offset >= Size || !Starts(T.Offset))
            Refuse("a jump to %04X lands on no instruction", T.Offset);
        const BYTE Landed = Code[T.Offset];
        if (T.Landing == LAND_Case && Landed != EX_Case)
            Refuse("a case links to %04X, which is no case", T.Offset);
        if (T.Landing == LAND_IteratorPop && Landed != EX_IteratorPop)
            Refuse("an iterator ends at %04X, which is no loop end", T.Offset);
        // Run alone, an operand leaves the machine on the rest of its
        // instruction (an end of parameters would hold it there for ever).
        if (Starts(T.Offset) != START_Statement)
            Refuse("a jump to %04X lands inside a statement", T.Offset);
    }
}

// A state's label table starts right after its EX_LabelTable instruction.
void FScriptVerifier::CheckLabelTableOffset()
{
    if (!HasClassFlag(Node, ClassFlags_IsAState))
        return;
    const INT Offset = ((UState*)Node)->LabelTableOffset;
    if (Offset == MAXWORD)
        return;
    At = 0;
    if (Offset < 1 || Offset >= Size || !Starts(Offset - 1) || Code[Offset - 1] != EX_LabelTable)
        Refuse("the label table offset %04X is no label table", Offset);
}

// The function that declares native Number, among the owner's functions and
// its parents' (the object class declares the operators).
UFunction* FScriptVerifier::FindNativeDeclaration(INT Number)
{
    for (UClass* Class = Owner; Class; Class = Class->GetSuperClass())
        for (UField* Field = Class->Children; Field; Field = Field->Next)
            if (HasClassFlag(Field, ClassFlags_IsAFunction) && ((UFunction*)Field)->iNative == Number)
                return (UFunction*)Field;
    return nullptr;
}

} // namespace

/*-----------------------------------------------------------------------------
    Entry points.
-----------------------------------------------------------------------------*/

UBOOL VerifyScriptCode(UStruct* Node, UClass* Owner, FString& Error, FArchive* Preload)
{
    FScriptVerifier Verifier(Node, Owner ? Owner : Node->GetOwnerClass(), Preload);
    if (!Verifier.Run(Error))
    {
        ForgetScriptOperands(Node);
        return 0;
    }
    BuildScriptOperands(Node, Verifier.Operands(), Verifier.OwnedResults(), Verifier.StatementStarts());
    return 1;
}

static UBOOL VerifyFields(UStruct* Struct, UClass* Class, FString& Error, FArchive* Preload)
{
    for (UField* Field = Struct->Children; Field && Field->GetOuter() == Struct; Field = Field->Next)
    {
        if (!(Field->GetClass()->ClassFlags & (ClassFlags_IsAFunction | ClassFlags_IsAState)))
            continue;
        if (!VerifyScriptCode((UStruct*)Field, Class, Error, Preload))
            return 0;
        if ((Field->GetClass()->ClassFlags & ClassFlags_IsAState) && !VerifyFields((UStruct*)Field, Class, Error, Preload))
            return 0;
    }
    return 1;
}

UBOOL VerifyClassScripts(UClass* Class, FString& Error, FArchive* Preload)
{
    return VerifyScriptCode(Class, Class, Error, Preload) && VerifyFields(Class, Class, Error, Preload);
}
