/*=============================================================================
    Struct_Script.cpp: converting a struct's bytecode between its in-memory
    and stored forms, one expression at a time.
=============================================================================*/
#include "CorePrivate.h"

// TODO(#7): the full operand table comes with the bytecode serialiser. Until
// then only the tokens without operands convert, and any other is refused the
// way an unknown token is.
static UBOOL HasNoOperands(BYTE Token)
{
    switch (Token)
    {
    case 0x08:  // EX_Stop
    case 0x0B:  // EX_Nothing
    case 0x16:  // EX_EndFunctionParms
    case 0x17:  // EX_Self
    case 0x25:  // EX_IntZero
    case 0x26:  // EX_IntOne
    case 0x27:  // EX_True
    case 0x28:  // EX_False
    case 0x2A:  // EX_NoObject
    case 0x30:  // EX_IteratorPop
    case 0x31:  // EX_IteratorNext
    case 0x47:  // EX_EndOfScript
        return 1;
    default:
        return 0;
    }
}

EExprToken UStruct::SerializeExpr(INT& iCode, FArchive& Ar)
{
    if (!Script.IsValidIndex(iCode))
    {
        Ar.SetError();                  // an expression that runs off the end of the script
        return (EExprToken)0x47;
    }
    BYTE& Token = Script(iCode++);
    Ar << Token;
    if (Ar.IsError())
        return (EExprToken)Token;       // the caller stops at the error
    if (!HasNoOperands(Token))
        GError->Logf("Bad expr token %02x", (INT)Token);
    return (EExprToken)Token;
}
