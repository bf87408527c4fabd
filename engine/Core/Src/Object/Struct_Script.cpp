/*=============================================================================
    Struct_Script.cpp: a struct's bytecode, one expression at a time, between
    its in-memory and stored forms.
=============================================================================*/
#include "CorePrivate.h"

EExprToken UStruct::SerializeExpr(INT& iCode, FArchive& Ar)
{
    return SerializeScriptExpr(Script, iCode, Ar);
}
