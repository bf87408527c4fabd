/*=============================================================================
    ScriptHotNatives.h: the int and float operators that the script machine
    also evaluates inline, written once for the natives and the machine.

    Int arithmetic wraps (computed unsigned), shifts take the count's low six
    bits with counts of 32 and more handled explicitly, integer division by
    zero gives 0 and the most negative int divided by -1 wraps to itself.
=============================================================================*/
#pragma once

// The native numbers of the object base's handlers, by name.
enum EScriptNativeNumber
{
#define SCRIPT_NATIVE(Name, Number, Cast) SCRIPTNATIVE_##Name = Number,
#include "ScriptNatives.inl"
};

inline DWORD ScriptBool(bool bValue)
{
    return bValue ? 0xFFFFFFFF : 0;
}
inline INT WrapAdd(INT A, INT B)      { return (INT)((DWORD)A + (DWORD)B); }
inline INT WrapSubtract(INT A, INT B) { return (INT)((DWORD)A - (DWORD)B); }
inline INT WrapMultiply(INT A, INT B) { return (INT)((DWORD)A * (DWORD)B); }
inline INT IntDivide(INT A, INT B)
{
    if (B == 0)
        return 0;
    if (B == -1)
        return WrapSubtract(0, A);
    return A / B;
}
inline INT ShiftLeft(INT A, INT B)
{
    const INT Count = B & 63;
    return Count >= 32 ? 0 : (INT)((DWORD)A << Count);
}
inline INT ShiftRight(INT A, INT B)
{
    const INT Count = B & 63;
    return Count >= 32 ? (A < 0 ? -1 : 0) : (A >> Count);
}
inline INT ShiftRightLogical(INT A, INT B)
{
    const INT Count = B & 63;
    return Count >= 32 ? 0 : (INT)((DWORD)A >> Count);
}

// X(Name, operand type, result type, the result of operands A and B).
#define SCRIPT_HOT_BINARIES(X)                                              \
    X(Multiply_IntInt,         INT,   INT,   WrapMultiply(A, B))            \
    X(Divide_IntInt,           INT,   INT,   IntDivide(A, B))               \
    X(Add_IntInt,              INT,   INT,   WrapAdd(A, B))                 \
    X(Subtract_IntInt,         INT,   INT,   WrapSubtract(A, B))            \
    X(Less_IntInt,             INT,   DWORD, ScriptBool(A < B))             \
    X(Greater_IntInt,          INT,   DWORD, ScriptBool(A > B))             \
    X(LessEqual_IntInt,        INT,   DWORD, ScriptBool(A <= B))            \
    X(GreaterEqual_IntInt,     INT,   DWORD, ScriptBool(A >= B))            \
    X(EqualEqual_IntInt,       INT,   DWORD, ScriptBool(A == B))            \
    X(NotEqual_IntInt,         INT,   DWORD, ScriptBool(A != B))            \
    X(Multiply_FloatFloat,     FLOAT, FLOAT, A * B)                         \
    X(Divide_FloatFloat,       FLOAT, FLOAT, A / B)                         \
    X(Add_FloatFloat,          FLOAT, FLOAT, A + B)                         \
    X(Subtract_FloatFloat,     FLOAT, FLOAT, A - B)                         \
    X(Less_FloatFloat,         FLOAT, DWORD, ScriptBool(A < B))             \
    X(Greater_FloatFloat,      FLOAT, DWORD, ScriptBool(A > B))             \
    X(LessEqual_FloatFloat,    FLOAT, DWORD, ScriptBool(A <= B))            \
    X(GreaterEqual_FloatFloat, FLOAT, DWORD, ScriptBool(A >= B))            \
    X(EqualEqual_FloatFloat,   FLOAT, DWORD, ScriptBool(A == B))            \
    X(NotEqual_FloatFloat,     FLOAT, DWORD, ScriptBool(!(A == B)))
