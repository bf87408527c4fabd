/*=============================================================================
    ScriptOperands.cpp: the side table of a verified struct's variable
    operands, built when its code links.
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptOperands.h"
#include "Script/ScriptRegisterCode.h"
#include <algorithm>
#include <new>

// Kinds whose value is its bytes: copying them is copying the bytes.
static UBOOL IsPlainValue(UProperty* Property, INT Depth = 0)
{
    if (Property->GetClass()->ClassFlags & ClassFlags_IsABoolProperty)
        return 0;                       // a bool copies its bit, not its word
    if (Property->IsA(UByteProperty::StaticClass()) || Property->IsA(UIntProperty::StaticClass())
     || Property->IsA(UFloatProperty::StaticClass()) || Property->IsA(UNameProperty::StaticClass()))
        return 1;
    // Script copies references without owner: the reference is the value.
    if (Property->GetClass()->ClassFlags & ClassFlags_IsAObjectProperty)
        return 1;
    if (!Property->IsA(UStructProperty::StaticClass()) || Depth > 8)
        return 0;
    UStruct* const Struct = ((UStructProperty*)Property)->Struct;
    if (!Struct)
        return 0;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Struct); It; ++It)
        if (!IsPlainValue(*It, Depth + 1))
            return 0;
    return 1;
}

static BYTE CopyOf(UProperty* Property)
{
    const INT Size = Property->GetSize();
    if (!IsPlainValue(Property) || Size <= 0)
        return OPERAND_CopyByProperty;
    if (Property->ArrayDim == 1 && Size == 1)
        return OPERAND_CopyByte;
    if (Property->ArrayDim == 1 && Size == 4 && !(Property->GetClass()->ClassFlags & ClassFlags_IsAObjectProperty))
        return OPERAND_CopyWord;
    if (Property->ArrayDim == 1 && Size == (INT)sizeof(UObject*) && (Property->GetClass()->ClassFlags & ClassFlags_IsAObjectProperty))
        return OPERAND_CopyPointer;
    return Size % 4 == 0 ? OPERAND_CopyWords : OPERAND_CopyBytes;
}

// The entry for a final call's operand: the verifier found the function it names.
static UBOOL MakeFunctionEntry(const BYTE* const Code, const FResolvedOperand& Operand, FScriptOperand& Entry)
{
    if (!(Operand.Object->GetClass()->ClassFlags & ClassFlags_IsAFunction))
        return 0;
    Entry = FScriptOperand{};
    Entry.Function = (UFunction*)Operand.Object;
    std::memcpy(&Entry.Handle, Code + Operand.At, sizeof(Entry.Handle));
    Entry.Token = EX_FinalFunction;
    return 1;
}

// The entry for a variable token's or a final call's operand; 0 when the token reads no table.
static UBOOL MakeEntry(UStruct* Node, const FResolvedOperand& Operand, FScriptOperand& Entry)
{
    const BYTE* const Code = Node->Script.GetData();
    if (Operand.At < 1 || !Operand.Object)
        return 0;
    const BYTE Token = Code[Operand.At - 1];
    if (Token == EX_FinalFunction)
        return MakeFunctionEntry(Code, Operand, Entry);
    if (!(Operand.Object->GetClass()->ClassFlags & ClassFlags_IsAProperty))
        return 0;
    if (Token != EX_LocalVariable && Token != EX_InstanceVariable)
        return 0;
    UProperty* const Property = (UProperty*)Operand.Object;
    const INT Size = Property->GetSize();
    if (Property->Offset < 0 || Size < 0 || Size > (INT)MAXWORD)
        return 0;
    // A local of this function (the verifier's finding) inside its locals: nothing left to check when it runs.
    if (Token == EX_LocalVariable && Property->Offset + Size > Node->PropertiesSize)
        return 0;
    Entry.Property = Property;
    std::memcpy(&Entry.Handle, Code + Operand.At, sizeof(Entry.Handle));
    Entry.Offset = Property->Offset;
    Entry.End = Property->Offset + Size;
    Entry.Size = (WORD)Size;
    Entry.Copy = CopyOf(Property);
    Entry.Token = Token;
    return 1;
}

// A function's parameters in order, as a call passes its arguments.
static void ListParms(UStruct* Node, TArray<FScriptParm>& Parms)
{
    if (!(Node->GetClass()->ClassFlags & ClassFlags_IsAFunction))
        return;
    for (UField* Field = Node->Children; Field; Field = Field->Next)
    {
        if (!(Field->GetClass()->ClassFlags & ClassFlags_IsAProperty))
            break;
        UProperty* const Property = (UProperty*)Field;
        if (!(Property->PropertyFlags & PropertyFlags_Parm))
            break;
        Parms.AddItem(DescribeScriptParm(Property, CopyOf(Property)));
    }
}

FScriptParm DescribeScriptParm(UProperty* Property, BYTE Copy)
{
    FScriptParm Parm;
    Parm.Property = Property;
    Parm.Offset = Property->Offset;
    Parm.Copy = Copy;
    Parm.Flags = ((Property->GetClass()->ClassFlags & ClassFlags_IsABoolProperty) ? PARM_Bool : 0)
               | ((Property->PropertyFlags & PropertyFlags_OutParm) ? PARM_Out : 0);
    return Parm;
}

// Bytes of the parts of a table, each part aligned for what it holds.
static size_t AlignedSize(size_t Bytes)
{
    return (Bytes + alignof(FScriptOperand) - 1) & ~(alignof(FScriptOperand) - 1);
}

// The table as one block: the header, the offset index, the entries, the
// parameters, the owned statement results.
static FScriptOperands* PackScriptOperands(UStruct* Node, const TArray<WORD>& At, const TArray<FScriptOperand>& Entries,
                                           const TArray<FScriptParm>& Parms, const TArray<FScriptOwnedResult>& Owned)
{
    static_assert(sizeof(FScriptOperands) % alignof(FScriptOperand) == 0, "the index follows the header");
    static_assert(alignof(FScriptParm) <= alignof(FScriptOperand), "the parameters follow the entries");
    static_assert(alignof(FScriptOwnedResult) <= alignof(FScriptOperand) && sizeof(FScriptParm) % alignof(FScriptOwnedResult) == 0,
                  "the owned results follow the parameters");
    const size_t IndexBytes = AlignedSize(sizeof(WORD) * (size_t)At.Num());
    const size_t EntryBytes = sizeof(FScriptOperand) * (size_t)Entries.Num();
    const size_t ParmBytes = sizeof(FScriptParm) * (size_t)Parms.Num();
    const size_t Bytes = sizeof(FScriptOperands) + IndexBytes + EntryBytes + ParmBytes
                       + sizeof(FScriptOwnedResult) * (size_t)Owned.Num();
    BYTE* const Memory = (BYTE*)appMalloc(Bytes, "ScriptOperands");
    if (!Memory)
        return nullptr;                 // without a table the code runs through the checked handlers
    FScriptOperands* const Table = new (Memory) FScriptOperands;
    Table->Code = Node->Script.GetData();
    Table->Size = At.Num();
    Table->NumParms = Parms.Num();
    Table->NumWordParms = 0;
    while (Table->NumWordParms < Parms.Num() && Parms(Table->NumWordParms).Copy == OPERAND_CopyWord
        && !Parms(Table->NumWordParms).Flags)
        Table->NumWordParms++;
    Table->NumOwned = Owned.Num();
    FScriptOperand* const PackedEntries = (FScriptOperand*)(Memory + sizeof(FScriptOperands) + IndexBytes);
    FScriptParm* const PackedParms = (FScriptParm*)((BYTE*)PackedEntries + EntryBytes);
    std::memcpy((WORD*)(Table + 1), At.GetData(), sizeof(WORD) * (size_t)At.Num());
    std::memcpy(PackedEntries, Entries.GetData(), EntryBytes);
    FScriptOwnedResult* const PackedOwned = (FScriptOwnedResult*)((BYTE*)PackedParms + ParmBytes);
    // An empty array has no block to copy from.
    if (Parms.Num() > 0)
        std::memcpy(PackedParms, Parms.GetData(), ParmBytes);
    if (Owned.Num() > 0)
        std::memcpy((void*)PackedOwned, Owned.GetData(), sizeof(FScriptOwnedResult) * (size_t)Owned.Num());
    Table->Entries = PackedEntries;
    Table->Parms = PackedParms;
    Table->Owned = PackedOwned;
    Table->Registers = nullptr;
    return Table;
}

void BuildScriptOperands(UStruct* Node, const TArray<FResolvedOperand>& Resolved,
                         const TArray<FScriptOwnedResult>& Owned, const TArray<INT>& Statements)
{
    ForgetScriptOperands(Node);
    const INT Size = Node->Script.Num();
    if (Size <= 0)
        return;
    TArray<WORD> At;
    At.AddZeroed(Size);
    TArray<FScriptOperand> Entries;
    // The entry of offsets without an operand: no token reads through a table of its own.
    FScriptOperand& None = Entries(Entries.AddZeroed(1));
    None.Token = EX_Nothing;
    for (const FResolvedOperand& Operand : Resolved)
    {
        FScriptOperand Entry;
        if (Operand.At >= Size || Entries.Num() >= (INT)MAXWORD || !MakeEntry(Node, Operand, Entry))
            continue;
        At(Operand.At) = (WORD)Entries.Num();
        Entries.AddItem(Entry);
    }
    TArray<FScriptParm> Parms;
    ListParms(Node, Parms);
    TArray<FScriptOwnedResult> Kept;
    for (const FScriptOwnedResult& Result : Owned)
        if (Result.At >= 0 && Result.At < Size)
            Kept.AddItem(Result);
    Sort(Kept.GetData(), Kept.Num(), [](const FScriptOwnedResult& A, const FScriptOwnedResult& B) -> INT
    {
        return A.At < B.At ? -1 : (A.At > B.At ? 1 : 0);
    });
    if (Entries.Num() > 1 || Parms.Num() > 0 || Kept.Num() > 0)
        Node->ScriptOperands = PackScriptOperands(Node, At, Entries, Parms, Kept);
    if (Node->ScriptOperands)
        Node->ScriptOperands->Registers = CompileScriptRegisters(Node, *Node->ScriptOperands, Statements);
}

void ForgetScriptOperands(UStruct* Node)
{
    FScriptOperands* const Table = Node->ScriptOperands;
    if (!Table)
        return;
    Node->ScriptOperands = nullptr;
    FreeScriptRegisters(Table->Registers);
    appFree(Table);
}

/*-----------------------------------------------------------------------------
    Statement results.
-----------------------------------------------------------------------------*/

// The record of the statement at Start, when Table was made from the code
// that holds it and the statement still begins with the recorded byte.
static const FScriptOwnedResult* FindOwnedResult(const FScriptOperands* const Table, const BYTE* const Start)
{
    const uintptr_t At = (uintptr_t)Start - (uintptr_t)Table->Code;
    if (At >= (uintptr_t)Table->Size)
        return nullptr;
    const FScriptOwnedResult* const Begin = Table->Owned;
    const FScriptOwnedResult* const End = Begin + Table->NumOwned;
    const FScriptOwnedResult* const Found =
        std::lower_bound(Begin, End, (INT)At, [](const FScriptOwnedResult& R, INT Offset) { return R.At < Offset; });
    return Found != End && Found->At == (INT)At && Found->Token == *Start ? Found : nullptr;
}

void FFrame::StepStatement(UObject* Context, BYTE* Scratch)
{
    const FScriptOperands* const Table = Node ? Node->ScriptOperands : nullptr;
    const FScriptOwnedResult* const Owned = Table && Table->NumOwned ? FindOwnedResult(Table, Code) : nullptr;
    // A value may leave parts of its record unwritten (a function that ends
    // without returning one): what is released must start out empty.
    std::memset(Scratch, 0, Owned && Owned->Struct ? (size_t)Owned->Struct->GetPropertiesSize() : sizeof(FString));
    Step(Context, Scratch);
    if (!Owned)
        return;
    if (!Owned->Struct)
        ((FString*)Scratch)->~FString();
    else
        for (UProperty* Member = Owned->Struct->ConstructorLink; Member; Member = Member->ConstructorLinkNext)
            Member->DestroyValue(Scratch + Member->Offset);
}
