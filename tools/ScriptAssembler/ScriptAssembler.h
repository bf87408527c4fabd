/*=============================================================================
    ScriptAssembler.h: writes script bytecode in its in-memory form
    (operands unaligned in host order, object operands as 4-byte handles,
    names as name indices): the built-in classes' code that the content
    generator saves, and the code tests run.

    Expressions are written in prefix order, so nesting is just writing on:

        FScriptAssembler A;
        A.Let().Local(Count).Native(146).Local(Count).IntOne().EndParms();
        A.JumpIfNot("Done").Native(150).Local(Count).IntConst(10).EndParms();
        A.Jump("Top");
        A.Label("Done").Return().Nothing();
        A.Into(Function);

    Labels may be used before they are defined; Into and Finish resolve
    them and throw for a label that was never placed.
    Skip words (context members, && and ||) run from a mark to a label.
=============================================================================*/
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core.h"

class FScriptAssembler
{
public:
    std::vector<BYTE> Code;

    // Raw operands.
    FScriptAssembler& Byte(BYTE Value);
    FScriptAssembler& Word(WORD Value);
    FScriptAssembler& Int(INT Value);
    FScriptAssembler& Float(FLOAT Value);
    FScriptAssembler& Name(FName Value);
    FScriptAssembler& Name(const char* Text) { return Name(FName(Text, FNAME_Add)); }
    FScriptAssembler& Object(UObject* Value);
    FScriptAssembler& Text(const char* Value);          // 8-bit, zero-terminated
    FScriptAssembler& WideText(std::initializer_list<WORD> Units);     // zero added

    // Instructions.
    FScriptAssembler& Op(BYTE Token) { return Byte(Token); }
    FScriptAssembler& Local(UProperty* P)       { return Op(EX_LocalVariable).Object(P); }
    FScriptAssembler& Instance(UProperty* P)    { return Op(EX_InstanceVariable).Object(P); }
    FScriptAssembler& Default(UProperty* P)     { return Op(EX_DefaultVariable).Object(P); }
    FScriptAssembler& BoolVar(BYTE VariableToken, UProperty* P) { return Op(EX_BoolVariable).Op(VariableToken).Object(P); }
    FScriptAssembler& NativeParm(UProperty* P)  { return Op(EX_NativeParm).Object(P); }
    FScriptAssembler& Let()                     { return Op(EX_Let); }
    FScriptAssembler& LetBool()                 { return Op(EX_LetBool); }
    FScriptAssembler& IntConst(INT V)           { return Op(EX_IntConst).Int(V); }
    FScriptAssembler& FloatConst(FLOAT V)       { return Op(EX_FloatConst).Float(V); }
    FScriptAssembler& ByteConst(BYTE V)         { return Op(EX_ByteConst).Byte(V); }
    FScriptAssembler& IntConstByte(BYTE V)      { return Op(EX_IntConstByte).Byte(V); }
    FScriptAssembler& StringConst(const char* V) { return Op(EX_StringConst).Text(V); }
    FScriptAssembler& NameConst(const char* V)  { return Op(EX_NameConst).Name(V); }
    FScriptAssembler& NameConst(FName V)        { return Op(EX_NameConst).Name(V); }
    FScriptAssembler& ObjectConst(UObject* V)   { return Op(EX_ObjectConst).Object(V); }
    FScriptAssembler& VectorConst(FLOAT X, FLOAT Y, FLOAT Z) { return Op(EX_VectorConst).Float(X).Float(Y).Float(Z); }
    FScriptAssembler& RotationConst(INT P, INT Y, INT R)     { return Op(EX_RotationConst).Int(P).Int(Y).Int(R); }
    FScriptAssembler& IntZero()                 { return Op(EX_IntZero); }
    FScriptAssembler& IntOne()                  { return Op(EX_IntOne); }
    FScriptAssembler& True()                    { return Op(EX_True); }
    FScriptAssembler& False()                   { return Op(EX_False); }
    FScriptAssembler& NoObject()                { return Op(EX_NoObject); }
    FScriptAssembler& Self()                    { return Op(EX_Self); }
    FScriptAssembler& Nothing()                 { return Op(EX_Nothing); }
    FScriptAssembler& Stop()                    { return Op(EX_Stop); }
    FScriptAssembler& Return()                  { return Op(EX_Return); }
    FScriptAssembler& EndParms()                { return Op(EX_EndFunctionParms); }
    FScriptAssembler& Cast(BYTE CastCode)       { return Op(EX_PrimitiveCast).Byte(CastCode); }
    FScriptAssembler& DynamicCast(UClass* C)    { return Op(EX_DynamicCast).Object(C); }
    FScriptAssembler& MetaCast(UClass* C)       { return Op(EX_MetaCast).Object(C); }
    FScriptAssembler& StructMember(UProperty* M) { return Op(EX_StructMember).Object(M); }
    FScriptAssembler& StructCmp(UStruct* S, UBOOL bEqual) { return Op(bEqual ? EX_StructCmpEq : EX_StructCmpNe).Object(S); }
    FScriptAssembler& DebugInfo(INT Version = 100, INT Line = 0, INT Pos = 0, BYTE Kind = 0);

    // Calls; the arguments follow, then EndParms().
    FScriptAssembler& Native(INT Number);
    FScriptAssembler& Final(UFunction* F)       { return Op(EX_FinalFunction).Object(F); }
    FScriptAssembler& Virtual(const char* Name) { return Op(EX_VirtualFunction).Name(Name); }
    FScriptAssembler& Global(const char* Name)  { return Op(EX_GlobalFunction).Name(Name); }

    // Control flow to labels.
    FScriptAssembler& Label(const char* Name);
    FScriptAssembler& WordTo(const char* Name);     // a word holding the label's offset
    FScriptAssembler& Jump(const char* Name)        { return Op(EX_Jump).WordTo(Name); }
    FScriptAssembler& JumpIfNot(const char* Name)   { return Op(EX_JumpIfNot).WordTo(Name); }
    FScriptAssembler& Switch(BYTE Size)             { return Op(EX_Switch).Byte(Size); }
    FScriptAssembler& Case(const char* Next)        { return Op(EX_Case).WordTo(Next); }
    FScriptAssembler& DefaultCase()                 { return Op(EX_Case).Word(0xFFFF); }
    // A skip word: the bytes from just after the word (plus Extra bytes) to the label.
    FScriptAssembler& SkipTo(const char* Name, INT Extra = 0);
    // Context: the object expression follows, then ContextMember.
    FScriptAssembler& Context()                     { return Op(EX_Context); }
    FScriptAssembler& ClassContext()                { return Op(EX_ClassContext); }
    // The skip word and size byte of a context; the member follows, then Label(End).
    FScriptAssembler& ContextMember(const char* End, BYTE Size) { return SkipTo(End, 1).Byte(Size); }
    // A label table (EX_LabelTable, then the entries); answers its offset for LabelTableOffset.
    INT LabelTable(std::initializer_list<std::pair<const char*, const char*>> Entries);

    INT Here() const { return (INT)Code.size(); }
    // Resolves the labels; 0 (with the missing label in Error) when one was never placed.
    UBOOL Finish(std::string* Error = nullptr);
    // Finishes and stores the code as Node's script, with the end marker
    // added when it is missing; code the verifier refuses throws.
    void Into(UStruct* Node);
    // Stores the code as written, unchecked: for tests of the run-time
    // checks that stand behind the verifier.
    void IntoUnchecked(UStruct* Node);
    // Stores a bare argument list that a test hands straight to a native
    // (no call instruction in front of it, so nothing for the verifier to
    // read it against), with the end marker added when it is missing.
    void IntoArguments(UStruct* Node);

private:
    struct FFixup { INT At; std::string Label; INT Base; UBOOL bDistance; INT Width; };
    std::map<std::string, INT> Labels;
    std::vector<FFixup> Fixups;
};

// Lays out a function whose parameters and locals are chained as its
// children, derives its parameter figures and binds it, as loading does.
void LinkScriptFunction(UFunction* Function);
