// The bytecode writer: operands in host order, fix-ups for labels.
#include "ScriptAssembler.h"

#include <cstring>
#include <stdexcept>

FScriptAssembler& FScriptAssembler::Byte(BYTE Value)
{
    Code.push_back(Value);
    return *this;
}

FScriptAssembler& FScriptAssembler::Word(WORD Value)
{
    const BYTE* const Bytes = (const BYTE*)&Value;
    Code.insert(Code.end(), Bytes, Bytes + sizeof(Value));
    return *this;
}

FScriptAssembler& FScriptAssembler::Int(INT Value)
{
    const BYTE* const Bytes = (const BYTE*)&Value;
    Code.insert(Code.end(), Bytes, Bytes + sizeof(Value));
    return *this;
}

FScriptAssembler& FScriptAssembler::Float(FLOAT Value)
{
    const BYTE* const Bytes = (const BYTE*)&Value;
    Code.insert(Code.end(), Bytes, Bytes + sizeof(Value));
    return *this;
}

FScriptAssembler& FScriptAssembler::Name(FName Value)
{
    return Int(Value.GetIndex());
}

// The handle is the object's index plus one, which leaves 0 free for null: index 0 is written as
// 1.
FScriptAssembler& FScriptAssembler::Object(UObject* Value)
{
    return Int((INT)(Value ? Value->GetIndex() + 1 : 0));
}

FScriptAssembler& FScriptAssembler::Text(const char* Value)
{
    Code.insert(Code.end(), Value, Value + std::strlen(Value) + 1);
    return *this;
}

FScriptAssembler& FScriptAssembler::WideText(std::initializer_list<WORD> Units)
{
    for (WORD Unit : Units)
        Word(Unit);
    return Word(0);
}

// Only version 100 carries the line, position and kind, 14 bytes in all; any other version ends
// after the token and the version, 5 bytes.
FScriptAssembler& FScriptAssembler::DebugInfo(INT Version, INT Line, INT Pos, BYTE Kind)
{
    Op(EX_DebugInfo).Int(Version);
    if (Version == 100)
        Int(Line).Int(Pos).Byte(Kind);
    return *this;
}

// Numbers from EX_FirstNative to 255 are their own one-byte token. Larger ones take two bytes: 300
// gives EX_ExtendedNative + 1, then 44. Smaller ones would read as ordinary instructions, so they
// take the long form too: 5 gives EX_ExtendedNative, then 5.
FScriptAssembler& FScriptAssembler::Native(INT Number)
{
    if (Number < EX_FirstNative)
        return Byte((BYTE)(EX_ExtendedNative + Number / 256)).Byte((BYTE)(Number % 256));
    if (Number < 256)
        return Byte((BYTE)Number);
    return Byte((BYTE)(EX_ExtendedNative + Number / 256)).Byte((BYTE)(Number % 256));
}

// Placing a name again moves it: fix-ups wait for Finish, so earlier uses get the last offset too.
FScriptAssembler& FScriptAssembler::Label(const char* Name)
{
    Labels[Name] = Here();
    return *this;
}

FScriptAssembler& FScriptAssembler::WordTo(const char* Name)
{
    Fixups.push_back({ Here(), Name, 0, 0, (INT)sizeof(WORD) });
    return Word(0);
}

// The base is fixed now, behind the word and the Extra bytes: a word at 10 with Extra 1 counts
// from 13, so a label at 20 yields 7.
FScriptAssembler& FScriptAssembler::SkipTo(const char* Name, INT Extra)
{
    Fixups.push_back({ Here(), Name, Here() + (INT)sizeof(WORD) + Extra, 1, (INT)sizeof(WORD) });
    return Word(0);
}

INT FScriptAssembler::LabelTable(std::initializer_list<std::pair<const char*, const char*>> Entries)
{
    Op(EX_LabelTable);
    const INT Offset = Here();
    for (const auto& Entry : Entries)
    {
        Name(Entry.first);
        Fixups.push_back({ Here(), Entry.second, 0, 0, (INT)sizeof(INT) });
        Int(0);
    }
    Name(FName(NAME_None));
    Int(0);
    return Offset;
}

// Values come from the labels and not from the placeholders, so a second call writes the same
// again. A missing label stops the loop with the earlier fix-ups already patched.
UBOOL FScriptAssembler::Finish(std::string* Error)
{
    for (const FFixup& Fixup : Fixups)
    {
        const auto Found = Labels.find(Fixup.Label);
        if (Found == Labels.end())
        {
            if (Error)
                *Error = "label never placed: " + Fixup.Label;
            return 0;
        }
        const INT Value = Fixup.bDistance ? Found->second - Fixup.Base : Found->second;
        // Label-table entries take 4 bytes, jump targets and skips a word (little-endian host).
        std::memcpy(&Code[Fixup.At], &Value, (size_t)Fixup.Width);
    }
    return 1;
}

// Empty code gets no end marker here, unlike in IntoArguments. The verifier reads Node, so the
// code is stored first and stays there when the verdict throws.
void FScriptAssembler::Into(UStruct* Node)
{
    if (!Code.empty() && Code.back() != EX_EndOfScript)
        Op(EX_EndOfScript);
    IntoUnchecked(Node);
    // Code is only stored in the form a package could load: it passes the verifier.
    FString Verdict;
    if (!VerifyScriptCode(Node, nullptr, Verdict))
        throw std::runtime_error(*Verdict);
}

void FScriptAssembler::IntoArguments(UStruct* Node)
{
    if (Code.empty() || Code.back() != EX_EndOfScript)
        Op(EX_EndOfScript);
    IntoUnchecked(Node);
}

void FScriptAssembler::IntoUnchecked(UStruct* Node)
{
    std::string Error;
    // Labels are resolved before the old script is emptied, so a missing label leaves Node as it
    // was.
    if (!Finish(&Error))
        throw std::runtime_error(Error);
    Node->Script.Empty();
    for (BYTE B : Code)
        Node->Script.AddItem(B);
}

void LinkScriptFunction(UFunction* Function)
{
    FArchive Ar;
    Function->Link(Ar, 1);
    Function->NumParms = 0;
    Function->ParmsSize = 0;
    Function->ReturnValueOffset = MAXWORD;
    // Parameters must lead the chain: the first property without the parameter flag ends the
    // count. A return value counts as well, and ParmsSize ends where the last parameter does:
    // offset 8 and size 4 give 12.
    for (UField* Field = Function->Children; Field && Field->IsA(UProperty::StaticClass()); Field = Field->Next)
    {
        UProperty* const Property = (UProperty*)Field;
        if (!(Property->PropertyFlags & PropertyFlags_Parm))
            break;
        Function->NumParms++;
        Function->ParmsSize = (WORD)(Property->Offset + Property->GetSize());
        if (Property->PropertyFlags & PropertyFlags_ReturnParm)
            Function->ReturnValueOffset = (WORD)Property->Offset;
    }
    Function->Bind();
}
