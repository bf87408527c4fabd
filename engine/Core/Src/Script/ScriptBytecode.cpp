/*=============================================================================
    ScriptBytecode.cpp: converting bytecode between its in-memory and stored
    forms, token by token, with every operand checked against the script.
=============================================================================*/
#include "CorePrivate.h"

/*-----------------------------------------------------------------------------
    The operand table, from ExprTokens.inl; bytes without a line stay null.
-----------------------------------------------------------------------------*/

namespace
{
struct FExprLayouts
{
    const char* Operands[EX_ExtendedNative] = {};

    constexpr FExprLayouts()
    {
#define EXPR_TOKEN(Name, Value, Layout) Operands[Value] = Layout;
#include "ExprTokens.inl"
#undef EXPR_TOKEN
    }
};

constexpr FExprLayouts GExprLayouts;

// Every letter of every layout is one the walker knows (FScriptCodeWalker::Operand).
constexpr bool LayoutsAreKnown()
{
    for (const char* Layout : GExprLayouts.Operands)
        for (const char* Kind = Layout; Kind && *Kind; Kind++)
        {
            bool bKnown = false;
            for (const char* Letter = "BWIFONEVCSULP"; *Letter; Letter++)
                bKnown = bKnown || *Kind == *Letter;
            if (!bKnown)
                return false;
        }
    return true;
}
static_assert(LayoutsAreKnown(), "keep ExprTokens.inl in step with the walker's operand letters");
static_assert(GExprLayouts.Operands[EX_Case][0] == 'C' && GExprLayouts.Operands[0x03] == nullptr,
              "keep in step with ExprTokens.inl");

/*-----------------------------------------------------------------------------
    FScriptCodeWalker: one walk over a script with one archive.
-----------------------------------------------------------------------------*/

class FScriptCodeWalker
{
public:
    FScriptCodeWalker(TArray<BYTE>& Script, FArchive& InAr)
    :   Code(Script.GetData()), Size(Script.Num()), Ar(InAr)
    {}

    // The token of the expression at iCode, or -1 after a failure (archive error set).
    INT Expr(INT& iCode, INT Depth);

private:
    BYTE* const Code;
    const INT   Size;
    FArchive&   Ar;

    UBOOL Fail()
    {
        Ar.SetError();
        return 0;
    }
    // The one gate between an operand and the script's bytes.
    UBOOL Fits(INT iCode, INT Width)
    {
        if (iCode < 0 || iCode > Size || Width > Size - iCode)
            return Fail();
        return 1;
    }

    UBOOL Operand(char Kind, INT& iCode, INT Depth);
    UBOOL Byte(INT& iCode);
    template<class T> UBOOL Value(INT& iCode, T* Out = nullptr);
    UBOOL Object(INT& iCode);
    UBOOL Name(INT& iCode, FName* Out = nullptr);
    UBOOL SubExpr(INT& iCode, INT Depth)    { return Expr(iCode, Depth + 1) >= 0; }
    UBOOL BoolVariable(INT& iCode, INT Depth);
    UBOOL Case(INT& iCode, INT Depth);
    UBOOL String(INT& iCode);
    UBOOL UnicodeString(INT& iCode);
    UBOOL LabelTable(INT& iCode);
    UBOOL Params(INT& iCode, INT Depth);
    UBOOL CurrentDebugInfoFollows(INT iCode);
};

INT FScriptCodeWalker::Expr(INT& iCode, INT Depth)
{
    if (Depth >= SCRIPT_MaxExprDepth)
    {
        Fail();
        return -1;
    }
    if (!Byte(iCode))
        return -1;
    const BYTE Token = Code[iCode - 1];
    if (Token >= EX_FirstNative)
        return Params(iCode, Depth) ? Token : -1;
    if (Token >= EX_ExtendedNative)
        return Byte(iCode) && Params(iCode, Depth) ? Token : -1;

    const char* const Layout = GExprLayouts.Operands[Token];
    if (!Layout)
    {
        GError->Logf("Bad expr token %02x", (INT)Token);
        Fail();
        return -1;
    }
    for (const char* Kind = Layout; *Kind; Kind++)
        if (!Operand(*Kind, iCode, Depth))
            return -1;
    return Token;
}

// Keep the letters in step with ExprTokens.inl and LayoutsAreKnown.
UBOOL FScriptCodeWalker::Operand(char Kind, INT& iCode, INT Depth)
{
    switch (Kind)
    {
    case 'B': return Byte(iCode);
    case 'W': return Value<WORD>(iCode);
    case 'I': return Value<INT>(iCode);
    case 'F': return Value<FLOAT>(iCode);
    case 'O': return Object(iCode);
    case 'N': return Name(iCode);
    case 'E': return SubExpr(iCode, Depth);
    case 'V': return BoolVariable(iCode, Depth);
    case 'C': return Case(iCode, Depth);
    case 'S': return String(iCode);
    case 'U': return UnicodeString(iCode);
    case 'L': return LabelTable(iCode);
    case 'P': return Params(iCode, Depth);
    }
    check(!"operand letter missing from the walker");
    return Fail();
}

/*-----------------------------------------------------------------------------
    Fixed-width operands.
-----------------------------------------------------------------------------*/

UBOOL FScriptCodeWalker::Byte(INT& iCode)
{
    if (!Fits(iCode, 1))
        return 0;
    Ar << Code[iCode++];
    return !Ar.IsError();
}

// Words, integers and floats lie unaligned in host order in memory; the
// archive applies its own byte order.
template<class T> UBOOL FScriptCodeWalker::Value(INT& iCode, T* Out)
{
    if (!Fits(iCode, sizeof(T)))
        return 0;
    T V{};
    if (!Ar.IsLoading())
        appMemcpy(&V, Code + iCode, sizeof(T));
    Ar << V;
    appMemcpy(Code + iCode, &V, sizeof(T));
    iCode += sizeof(T);
    if (Out)
        *Out = V;
    return !Ar.IsError();
}

// The slot's old contents mean nothing while loading; other archives see the
// object and may replace it (the collector clears references).
UBOOL FScriptCodeWalker::Object(INT& iCode)
{
    if (!Fits(iCode, SCRIPT_SlotSize))
        return 0;
    BYTE* const Slot = Code + iCode;
    UObject* Obj = Ar.IsLoading() ? nullptr : ScriptReadObject(Slot);
    Ar << Obj;
    if (Ar.IsError())
        return 0;
    ScriptWriteObject(Slot, Obj);
    iCode += SCRIPT_SlotSize;
    return 1;
}

UBOOL FScriptCodeWalker::Name(INT& iCode, FName* Out)
{
    if (!Fits(iCode, SCRIPT_SlotSize))
        return 0;
    BYTE* const Slot = Code + iCode;
    FName N = Ar.IsLoading() ? FName(NAME_None) : ScriptReadName(Slot);
    Ar << N;
    if (Ar.IsError())
        return 0;
    ScriptWriteName(Slot, N);
    iCode += SCRIPT_SlotSize;
    if (Out)
        *Out = N;
    return 1;
}

/*-----------------------------------------------------------------------------
    Operands of variable length.
-----------------------------------------------------------------------------*/

// The script machine steps the byte after EX_BoolVariable as a variable
// instruction and reads a property reference after it: nothing else may stand there.
UBOOL FScriptCodeWalker::BoolVariable(INT& iCode, INT Depth)
{
    const INT Token = Expr(iCode, Depth + 1);
    if (Token < 0)
        return 0;
    if (Token > EX_DefaultVariable)
        return Fail();
    return 1;
}

// The default case (next offset 0xFFFF) has no value expression.
UBOOL FScriptCodeWalker::Case(INT& iCode, INT Depth)
{
    WORD NextOffset = 0;
    if (!Value<WORD>(iCode, &NextOffset))
        return 0;
    return NextOffset == 0xFFFF || SubExpr(iCode, Depth);
}

UBOOL FScriptCodeWalker::String(INT& iCode)
{
    for (;;)
    {
        if (!Byte(iCode))
            return 0;
        if (Code[iCode - 1] == 0)
            return 1;
    }
}

// Ends at a zero 16-bit unit; 0x0100 and the like are characters.
UBOOL FScriptCodeWalker::UnicodeString(INT& iCode)
{
    for (;;)
    {
        WORD Char = 0;
        if (!Value<WORD>(iCode, &Char))
            return 0;
        if (Char == 0)
            return 1;
    }
}

UBOOL FScriptCodeWalker::LabelTable(INT& iCode)
{
    for (;;)
    {
        FName Label(NAME_None);
        if (!Name(iCode, &Label) || !Value<INT>(iCode))
            return 0;
        if (Label == NAME_None)
            return 1;
    }
}

UBOOL FScriptCodeWalker::Params(INT& iCode, INT Depth)
{
    for (;;)
    {
        const INT Token = Expr(iCode, Depth + 1);
        if (Token < 0)
            return 0;
        if (Token == EX_EndFunctionParms)
            break;
    }
    if (iCode < Size && CurrentDebugInfoFollows(iCode))
        return SubExpr(iCode, Depth);
    return !Ar.IsError();
}

// Looks at the next token and, for debug info, its version, without
// consuming them: the archive goes back to where it was and the script is
// left untouched. Archives that neither load nor save only read memory. The
// answer moves only where the call's expression ends, never how bytes
// convert, so a stream that cannot tell its position simply answers no.
UBOOL FScriptCodeWalker::CurrentDebugInfoFollows(INT iCode)
{
    const UBOOL bStream = Ar.IsLoading() || Ar.IsSaving();
    const INT SavedPos = bStream ? Ar.Tell() : INDEX_NONE;
    if (bStream && SavedPos == INDEX_NONE)
        return 0;

    BYTE Token = Ar.IsLoading() ? 0 : Code[iCode];
    if (bStream)
        Ar << Token;
    // A version cut off by the end of the script is no debug info here: the
    // next expression meets the end itself.
    INT Version = 0;
    const UBOOL bDebugInfo = Token == EX_DebugInfo && (INT)sizeof(INT) <= Size - (iCode + 1);
    if (bDebugInfo)
    {
        if (!Ar.IsLoading())
            appMemcpy(&Version, Code + iCode + 1, sizeof(INT));
        if (bStream)
            Ar << Version;
    }

    if (bStream)
        Ar.Seek(SavedPos);
    return bDebugInfo && Version == SCRIPT_DebugInfoVersion && !Ar.IsError();
}
} // namespace

/*-----------------------------------------------------------------------------
    Entry points.
-----------------------------------------------------------------------------*/

EExprToken SerializeScriptExpr(TArray<BYTE>& Script, INT& iCode, FArchive& Ar)
{
    FScriptCodeWalker Walker(Script, Ar);
    const INT Token = Walker.Expr(iCode, 0);
    return Token < 0 ? EX_EndOfScript : (EExprToken)Token;
}

UBOOL SerializeScriptCode(FArchive& Ar, TArray<BYTE>& Script)
{
    FScriptCodeWalker Walker(Script, Ar);
    INT iCode = 0;
    while (iCode < Script.Num())
        if (Walker.Expr(iCode, 0) < 0)
            return 0;
    return !Ar.IsError();
}

/*-----------------------------------------------------------------------------
    Slot helpers: fatal paths.
-----------------------------------------------------------------------------*/

void ScriptBadObjectHandle(DWORD Handle)
{
    GError->Logf("Script object handle %u names no object (table of %i)", Handle, UObject::GObjObjects.Num());
}

void ScriptBadObject(UObject* Object)
{
    GError->Logf("Script reference to an object outside the object table (index %u)", Object->GetIndex());
}

void ScriptBadName(INT NameIndex)
{
    GError->Logf("Script name index %i names no name (table of %i)", NameIndex, FName::GetMaxNames());
}
