/*=============================================================================
    ScriptMathNatives.cpp: script arithmetic and logic on bools, bytes, ints
    and floats, random numbers and the scalar maths functions.

    Int arithmetic wraps (computed unsigned), shifts take the count's low six
    bits with counts of 32 and more handled explicitly, integer division by
    zero gives 0 and the most negative int divided by -1 wraps to itself;
    float-to-int conversions saturate.
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptHotNatives.h"
#include <cmath>

namespace
{
// Limits a float for execFClamp and for execLerp's optional clamp. A is tested first, so a V below
// A returns A without B being looked at: V 12 between 0 and 10 gives 10, and V -3 gives 0.
inline FLOAT FClampValue(FLOAT V, FLOAT A, FLOAT B)
{
    // Both comparisons are false for a NaN V, so a NaN comes out as B and not as NaN.
    return V < A ? A : (V < B ? V : B);
}
} // namespace

// Operators of two values and of one value, and the assignment forms.
#define SCRIPT_BINARY(Name, TypeA, TypeB, TypeR, Expr)                  \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_VALUE(TypeA, A, 0)                                        \
        P_GET_VALUE(TypeB, B, 0)                                        \
        P_FINISH;                                                       \
        if (Result)                                                     \
            *(TypeR*)Result = (TypeR)(Expr);                            \
    }
// Expr is pasted in as text and sees the operand as the local A. The operand is read from the
// script once, so an Expr that names A twice, as Square does, does not run the script's operand
// twice. Reading and P_FINISH happen even with a null Result, because the code pointer must still
// pass the parameters; Expr itself is then not evaluated, so a Rand whose result is dropped draws
// no random number.
#define SCRIPT_UNARY(Name, TypeA, TypeR, Expr)                          \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_VALUE(TypeA, A, 0)                                        \
        P_FINISH;                                                       \
        if (Result)                                                     \
            *(TypeR*)Result = (TypeR)(Expr);                            \
    }
// A = Expr (A is the variable, B the operand); the result is the new A.
#define SCRIPT_ASSIGN(Name, TypeA, TypeB, Expr)                         \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_REF(TypeA, A)                                             \
        P_GET_VALUE(TypeB, B, 0)                                        \
        P_FINISH;                                                       \
        *A = (TypeA)(Expr);                                             \
        if (Result)                                                     \
            *(TypeA*)Result = *A;                                       \
    }
// ++ and --: Pre gives the new value, post the old one.
#define SCRIPT_STEP(Name, Type, Delta, bPost)                           \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_REF(Type, A)                                              \
        P_FINISH;                                                       \
        const Type Old = *A;                                            \
        *A = (Type)((DWORD)*A + (DWORD)(Delta));                        \
        if (Result)                                                     \
            *(Type*)Result = bPost ? Old : *A;                          \
    }

// The operators the machine also evaluates inline.
#define SCRIPT_HOT_NATIVE(Name, Type, TypeR, Expr) SCRIPT_BINARY(Name, Type, Type, TypeR, Expr)
// Expands one handler for each row of the list, with both operands of the same type. An operator
// in that list must not also be written out by hand here, or its handler would be defined twice.
SCRIPT_HOT_BINARIES(SCRIPT_HOT_NATIVE)
#undef SCRIPT_HOT_NATIVE

/*-----------------------------------------------------------------------------
    Bools.
-----------------------------------------------------------------------------*/

SCRIPT_UNARY(Not_PreBool, DWORD, DWORD, ScriptBool(!A))
SCRIPT_BINARY(EqualEqual_BoolBool, DWORD, DWORD, DWORD, ScriptBool(!A == !B))
SCRIPT_BINARY(NotEqual_BoolBool, DWORD, DWORD, DWORD, ScriptBool(!A != !B))
SCRIPT_BINARY(XorXor_BoolBool, DWORD, DWORD, DWORD, ScriptBool(!A != !B))

// A, EX_Skip, a word W, B, end of parameters: when A decides, W passes over B
// and the end byte. No debug check follows these two.
static void ShortCircuit(FFrame& Stack, void* const Result, UBOOL bDecidingValue)
{
    // Evaluates the first operand, which runs whatever the outcome; the skip marker follows
    // directly behind its code.
    P_GET_UBOOL(A);
    Stack.Code++;                               // EX_Skip
    // The word is read before the decision because the code pointer has to move past it on both
    // paths.
    const WORD Skip = Stack.ReadWord();
    // Both sides are reduced to 0 or 1 first, since a script bool may be any nonzero value: an A
    // of 4 matches a deciding value of 1.
    if ((A != 0) == (bDecidingValue != 0))
    {
        // The deciding value is itself the answer: false for "and", true for "or".
        if (Result)
            *(DWORD*)Result = ScriptBool(bDecidingValue);
        // The distance already includes the end byte, so this path must not step over it again. If
        // B takes 5 bytes of code, W is 6.
        Stack.SkipBy(Skip);
        return;
    }
    // B's code runs only here, so its side effects happen only when A left the result open. The
    // result is then B's truth alone.
    P_GET_UBOOL(B);
    if (Result)
        *(DWORD*)Result = ScriptBool(B != 0);
    // Steps over the end-of-parameters byte, which the other path passes as part of W. Both paths
    // therefore leave the code pointer at the same place.
    Stack.Code++;
}

// False decides: a false A gives false with B never evaluated, and a true A gives B's truth.
// Unlike XorXor_BoolBool, which reads both operands, this relies on the skip word between them.
void UObject::execAndAnd_BoolBool(FFrame& Stack, void* const Result)
{
    ShortCircuit(Stack, Result, 0);
}

// The mirror of execAndAnd_BoolBool: a true A gives true and passes over B, and a false A gives
// B's truth.
void UObject::execOrOr_BoolBool(FFrame& Stack, void* const Result)
{
    ShortCircuit(Stack, Result, 1);
}

/*-----------------------------------------------------------------------------
    Bytes.
-----------------------------------------------------------------------------*/

SCRIPT_ASSIGN(MultiplyEqual_ByteByte, BYTE, BYTE, *A * B)
SCRIPT_ASSIGN(AddEqual_ByteByte, BYTE, BYTE, *A + B)
SCRIPT_ASSIGN(SubtractEqual_ByteByte, BYTE, BYTE, *A - B)
SCRIPT_STEP(AddAdd_PreByte, BYTE, 1, 0)
SCRIPT_STEP(SubtractSubtract_PreByte, BYTE, -1, 0)
SCRIPT_STEP(AddAdd_Byte, BYTE, 1, 1)
SCRIPT_STEP(SubtractSubtract_Byte, BYTE, -1, 1)

void UObject::execDivideEqual_ByteByte(FFrame& Stack, void* const Result)
{
    // Takes the variable itself and not a copy, so the division below can write back to it. This
    // handler is written out because SCRIPT_ASSIGN always returns the new value of the variable,
    // while here the two can differ.
    P_GET_REF(BYTE, A)
    P_GET_BYTE(B);
    P_FINISH;
    // A zero divisor leaves the variable as it was. The quotient of two bytes never exceeds 255,
    // so the cast loses nothing.
    if (B)
        *A = (BYTE)(*A / B);
    // With A 200 and B 7, both the variable and the result are 28; with B 0 the variable stays 200
    // and the result is 0.
    if (Result)
        *(BYTE*)Result = B ? *A : 0;
}

/*-----------------------------------------------------------------------------
    Ints.
-----------------------------------------------------------------------------*/

SCRIPT_UNARY(Complement_PreInt, INT, INT, ~A)
SCRIPT_UNARY(Subtract_PreInt, INT, INT, WrapSubtract(0, A))
SCRIPT_BINARY(LessLess_IntInt, INT, INT, INT, ShiftLeft(A, B))
SCRIPT_BINARY(GreaterGreater_IntInt, INT, INT, INT, ShiftRight(A, B))
SCRIPT_BINARY(GreaterGreaterGreater_IntInt, INT, INT, INT, ShiftRightLogical(A, B))
SCRIPT_BINARY(And_IntInt, INT, INT, INT, A & B)
SCRIPT_BINARY(Xor_IntInt, INT, INT, INT, A ^ B)
SCRIPT_BINARY(Or_IntInt, INT, INT, INT, A | B)
SCRIPT_ASSIGN(MultiplyEqual_IntFloat, INT, FLOAT, appTrunc((FLOAT)*A * B))
SCRIPT_ASSIGN(DivideEqual_IntFloat, INT, FLOAT, B != 0.f ? appTrunc((FLOAT)*A / B) : 0)
SCRIPT_ASSIGN(AddEqual_IntInt, INT, INT, WrapAdd(*A, B))
SCRIPT_ASSIGN(SubtractEqual_IntInt, INT, INT, WrapSubtract(*A, B))
SCRIPT_STEP(AddAdd_PreInt, INT, 1, 0)
SCRIPT_STEP(SubtractSubtract_PreInt, INT, -1, 0)
SCRIPT_STEP(AddAdd_Int, INT, 1, 1)
SCRIPT_STEP(SubtractSubtract_Int, INT, -1, 1)
SCRIPT_UNARY(Rand, INT, INT, A > 0 ? appRand() % A : 0)
SCRIPT_BINARY(Min, INT, INT, INT, A <= B ? A : B)
SCRIPT_BINARY(Max, INT, INT, INT, A >= B ? A : B)

void UObject::execClamp(FFrame& Stack, void* const Result)
{
    // The reads must keep the script's parameter order of value, low, high, since each one takes
    // the next expression from the code.
    P_GET_INT(V);
    P_GET_INT(A);
    P_GET_INT(B);
    P_FINISH;
    // Compares as ints and does not go through FClampValue, because a FLOAT cannot hold every int
    // above 16777216 exactly.
    if (Result)
        *(INT*)Result = V < A ? A : (V < B ? V : B);
}

/*-----------------------------------------------------------------------------
    Floats.
-----------------------------------------------------------------------------*/

SCRIPT_UNARY(Subtract_PreFloat, FLOAT, FLOAT, -A)
SCRIPT_BINARY(MultiplyMultiply_FloatFloat, FLOAT, FLOAT, FLOAT, std::pow((double)A, (double)B))
SCRIPT_BINARY(Percent_FloatFloat, FLOAT, FLOAT, FLOAT, std::fmod((double)A, (double)B))
SCRIPT_BINARY(ComplementEqual_FloatFloat, FLOAT, FLOAT, DWORD, ScriptBool(std::fabs((FLOAT)(A - B)) < 0.0001f))
SCRIPT_ASSIGN(MultiplyEqual_FloatFloat, FLOAT, FLOAT, *A * B)
SCRIPT_ASSIGN(DivideEqual_FloatFloat, FLOAT, FLOAT, *A / B)
SCRIPT_ASSIGN(AddEqual_FloatFloat, FLOAT, FLOAT, *A + B)
SCRIPT_ASSIGN(SubtractEqual_FloatFloat, FLOAT, FLOAT, *A - B)
SCRIPT_UNARY(Abs, FLOAT, FLOAT, A < 0.f ? -A : A)
SCRIPT_UNARY(Sin, FLOAT, FLOAT, std::sin((double)A))
SCRIPT_UNARY(Cos, FLOAT, FLOAT, std::cos((double)A))
SCRIPT_UNARY(Tan, FLOAT, FLOAT, std::tan((double)A))
SCRIPT_UNARY(Asin, FLOAT, FLOAT, std::asin((double)A))
SCRIPT_UNARY(Acos, FLOAT, FLOAT, std::acos((double)A))
SCRIPT_BINARY(Atan, FLOAT, FLOAT, FLOAT, std::atan2((double)A, (double)B))
SCRIPT_UNARY(Exp, FLOAT, FLOAT, std::exp((double)A))
SCRIPT_UNARY(Loge, FLOAT, FLOAT, std::log((double)A))
SCRIPT_UNARY(Sqrt, FLOAT, FLOAT, std::sqrt((double)A))
SCRIPT_UNARY(Square, FLOAT, FLOAT, A * A)
SCRIPT_BINARY(FMin, FLOAT, FLOAT, FLOAT, A <= B ? A : B)
SCRIPT_BINARY(FMax, FLOAT, FLOAT, FLOAT, A >= B ? A : B)
SCRIPT_UNARY(Ceil, FLOAT, FLOAT, (FLOAT)appCeil(A))
SCRIPT_UNARY(Round, FLOAT, FLOAT, (FLOAT)appTrunc(A))

void UObject::execFRand(FFrame& Stack, void* const Result)
{
    // There are no parameters to read, but the end of the parameter list must still be consumed.
    P_FINISH;
    // A number is drawn only when the caller wants the result. Dividing by a float keeps the
    // fraction, which an integer division would drop.
    if (Result)
        *(FLOAT*)Result = (FLOAT)appRand() / 32767.f;
}

void UObject::execFClamp(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(V);
    P_GET_FLOAT(A);
    P_GET_FLOAT(B);
    P_FINISH;
    // The same limiting as Lerp's clamp, NaN behaviour included.
    if (Result)
        *(FLOAT*)Result = FClampValue(V, A, B);
}

void UObject::execLerp(FFrame& Stack, void* const Result)
{
    // The blend factor comes first in the script call, ahead of the two end values.
    P_GET_FLOAT(T);
    P_GET_FLOAT(A);
    P_GET_FLOAT(B);
    // When the script omits this argument it is 0, so by default a T outside 0 to 1 extrapolates.
    P_GET_UBOOL_OPTX(bClamp, 0);
    P_FINISH;
    // With A 10 and B 20, a T of 0.25 gives 12.5 and a T of 1.5 gives 25, which bClamp then cuts
    // to 20.
    const FLOAT Value = A + T * (B - A);
    if (Result)
        *(FLOAT*)Result = bClamp ? FClampValue(Value, A, B) : Value;
}

// Blends from A to B along the cubic 3T² - 2T³, which has zero slope at T 0 and T 1, so the value
// starts and stops gently.
void UObject::execSmerp(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(T);
    P_GET_FLOAT(A);
    P_GET_FLOAT(B);
    P_FINISH;
    // With A 0, B 10 and T 0.25, the weight is 0.1875 - 0.03125 = 0.15625 and the result 1.5625,
    // where Lerp would give 2.5. T is not limited, and outside 0 to 1 the cubic turns back: a T of
    // 2 gives a weight of -4.
    if (Result)
        *(FLOAT*)Result = A + (B - A) * (3.f * T * T - 2.f * T * T * T);
}

#undef SCRIPT_BINARY
#undef SCRIPT_UNARY
#undef SCRIPT_ASSIGN
#undef SCRIPT_STEP
