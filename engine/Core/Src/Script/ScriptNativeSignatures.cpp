/*=============================================================================
    ScriptNativeSignatures.cpp: the register of native shapes and the rows
    of the Core's natives called by number (the handlers of
    ScriptNatives.inl with a number of EX_FirstNative or more).
=============================================================================*/
#include "CorePrivate.h"

INT GNativeSignatureDuplicate = 0;

// Zero before any static object is built, so registrations may come in any order.
static const FNativeSignature* GNativeSignatures[EX_Max];

BYTE GRegisterNativeSignatures(const FNativeSignature* Rows, INT Count)
{
    for (INT i = 0; i < Count; i++)
    {
        const INT Number = Rows[i].Number;
        if (Number == NATIVE_ByName)
            continue;
        if (Number < 0 || Number >= EX_Max || GNativeSignatures[Number])
        {
            GNativeSignatureDuplicate = Number;
            continue;
        }
        GNativeSignatures[Number] = &Rows[i];
    }
    return 0;
}

const FNativeSignature* FindNativeSignature(INT Number)
{
    return Number >= 0 && Number < EX_Max ? GNativeSignatures[Number] : nullptr;
}

const FNativeSignature* SwapNativeSignature(INT Number, const FNativeSignature* Row)
{
    check(Number >= 0 && Number < EX_Max);
    const FNativeSignature* const Old = GNativeSignatures[Number];
    GNativeSignatures[Number] = Row;
    return Old;
}

static const FNativeSignature GCoreSignatures[] =
{
    // Strings.
    { 112, nullptr, "s=ss" },       // Concat_StringString
    { 115, nullptr, "u=ss" },       // Less_StringString
    { 116, nullptr, "u=ss" },       // Greater_StringString
    { 120, nullptr, "u=ss" },       // LessEqual_StringString
    { 121, nullptr, "u=ss" },       // GreaterEqual_StringString
    { 122, nullptr, "u=ss" },       // EqualEqual_StringString
    { 123, nullptr, "u=ss" },       // NotEqual_StringString
    { 124, nullptr, "u=ss" },       // ComplementEqual_StringString
    { 125, nullptr, "i=s" },        // Len
    { 126, nullptr, "i=ss" },       // InStr
    { 127, nullptr, "s=si?i" },     // Mid
    { 128, nullptr, "s=si" },       // Left
    { 168, nullptr, "s=ss" },       // At_StringString
    { 200, nullptr, "i=ss?i?u" },   // StrCmp
    { 201, nullptr, "s=sss?u" },    // Repl
    { 202, nullptr, "s=uss" },      // Eval
    { 231, nullptr, "=s?n" },       // Log
    { 232, nullptr, "=s" },         // Warn
    { 234, nullptr, "s=si" },       // Right
    { 235, nullptr, "s=s" },        // Caps
    { 236, nullptr, "s=i" },        // Chr
    { 237, nullptr, "i=s" },        // Asc
    { 238, nullptr, "s=s" },        // Locs
    { 239, nullptr, "u=ss&s&s" },   // Divide
    { 240, nullptr, "i=ss&A" },     // Split
    { 322, nullptr, "s=&ss" },      // ConcatEqual_StringString
    { 323, nullptr, "s=&ss" },      // AtEqual_StringString
    { 324, nullptr, "s=&ss" },      // SubtractEqual_StringString

    // Objects, names and states.
    { 113, nullptr, "=?n?n" },      // GotoState
    { 114, nullptr, "u=oo" },       // EqualEqual_ObjectObject
    { 117, nullptr, "=n" },         // Enable
    { 118, nullptr, "=n" },         // Disable
    { 119, nullptr, "u=oo" },       // NotEqual_ObjectObject
    { 197, nullptr, "*=o&o" },      // AllObjects
    { 254, nullptr, "u=nn" },       // EqualEqual_NameName
    { 255, nullptr, "u=nn" },       // NotEqual_NameName
    { 258, nullptr, "u=oo" },       // ClassIsChildOf
    { 281, nullptr, "u=n" },        // IsInState
    { 284, nullptr, "n=" },         // GetStateName
    { 303, nullptr, "u=n" },        // IsA
    { 535, nullptr, "=?u" },        // StopWatch
    { 536, nullptr, "=" },          // SaveConfig
    { 537, nullptr, "=?s" },        // ClearConfig
    { 543, nullptr, "=?s" },        // ResetConfig

    // Bools.
    { 129, nullptr, "u=u" },        // Not_PreBool
    { 130, nullptr, "u=uk" },       // AndAnd_BoolBool
    { 131, nullptr, "u=uu" },       // XorXor_BoolBool
    { 132, nullptr, "u=uk" },       // OrOr_BoolBool
    { 242, nullptr, "u=uu" },       // EqualEqual_BoolBool
    { 243, nullptr, "u=uu" },       // NotEqual_BoolBool

    // Bytes.
    { 133, nullptr, "b=&bb" },      // MultiplyEqual_ByteByte
    { 134, nullptr, "b=&bb" },      // DivideEqual_ByteByte
    { 135, nullptr, "b=&bb" },      // AddEqual_ByteByte
    { 136, nullptr, "b=&bb" },      // SubtractEqual_ByteByte
    { 137, nullptr, "b=&b" },       // AddAdd_PreByte
    { 138, nullptr, "b=&b" },       // SubtractSubtract_PreByte
    { 139, nullptr, "b=&b" },       // AddAdd_Byte
    { 140, nullptr, "b=&b" },       // SubtractSubtract_Byte

    // Ints.
    { 141, nullptr, "i=i" },        // Complement_PreInt
    { 143, nullptr, "i=i" },        // Subtract_PreInt
    { 144, nullptr, "i=ii" },       // Multiply_IntInt
    { 145, nullptr, "i=ii" },       // Divide_IntInt
    { 146, nullptr, "i=ii" },       // Add_IntInt
    { 147, nullptr, "i=ii" },       // Subtract_IntInt
    { 148, nullptr, "i=ii" },       // LessLess_IntInt
    { 149, nullptr, "i=ii" },       // GreaterGreater_IntInt
    { 150, nullptr, "u=ii" },       // Less_IntInt
    { 151, nullptr, "u=ii" },       // Greater_IntInt
    { 152, nullptr, "u=ii" },       // LessEqual_IntInt
    { 153, nullptr, "u=ii" },       // GreaterEqual_IntInt
    { 154, nullptr, "u=ii" },       // EqualEqual_IntInt
    { 155, nullptr, "u=ii" },       // NotEqual_IntInt
    { 156, nullptr, "i=ii" },       // And_IntInt
    { 157, nullptr, "i=ii" },       // Xor_IntInt
    { 158, nullptr, "i=ii" },       // Or_IntInt
    { 159, nullptr, "i=&if" },      // MultiplyEqual_IntFloat
    { 160, nullptr, "i=&if" },      // DivideEqual_IntFloat
    { 161, nullptr, "i=&ii" },      // AddEqual_IntInt
    { 162, nullptr, "i=&ii" },      // SubtractEqual_IntInt
    { 163, nullptr, "i=&i" },       // AddAdd_PreInt
    { 164, nullptr, "i=&i" },       // SubtractSubtract_PreInt
    { 165, nullptr, "i=&i" },       // AddAdd_Int
    { 166, nullptr, "i=&i" },       // SubtractSubtract_Int
    { 167, nullptr, "i=i" },        // Rand
    { 196, nullptr, "i=ii" },       // GreaterGreaterGreater_IntInt
    { 249, nullptr, "i=ii" },       // Min
    { 250, nullptr, "i=ii" },       // Max
    { 251, nullptr, "i=iii" },      // Clamp

    // Floats.
    { 169, nullptr, "f=f" },        // Subtract_PreFloat
    { 170, nullptr, "f=ff" },       // MultiplyMultiply_FloatFloat
    { 171, nullptr, "f=ff" },       // Multiply_FloatFloat
    { 172, nullptr, "f=ff" },       // Divide_FloatFloat
    { 173, nullptr, "f=ff" },       // Percent_FloatFloat
    { 174, nullptr, "f=ff" },       // Add_FloatFloat
    { 175, nullptr, "f=ff" },       // Subtract_FloatFloat
    { 176, nullptr, "u=ff" },       // Less_FloatFloat
    { 177, nullptr, "u=ff" },       // Greater_FloatFloat
    { 178, nullptr, "u=ff" },       // LessEqual_FloatFloat
    { 179, nullptr, "u=ff" },       // GreaterEqual_FloatFloat
    { 180, nullptr, "u=ff" },       // EqualEqual_FloatFloat
    { 181, nullptr, "u=ff" },       // NotEqual_FloatFloat
    { 182, nullptr, "f=&ff" },      // MultiplyEqual_FloatFloat
    { 183, nullptr, "f=&ff" },      // DivideEqual_FloatFloat
    { 184, nullptr, "f=&ff" },      // AddEqual_FloatFloat
    { 185, nullptr, "f=&ff" },      // SubtractEqual_FloatFloat
    { 186, nullptr, "f=f" },        // Abs
    { 187, nullptr, "f=f" },        // Sin
    { 188, nullptr, "f=f" },        // Cos
    { 189, nullptr, "f=f" },        // Tan
    { 190, nullptr, "f=ff" },       // Atan
    { 191, nullptr, "f=f" },        // Exp
    { 192, nullptr, "f=f" },        // Loge
    { 193, nullptr, "f=f" },        // Sqrt
    { 194, nullptr, "f=f" },        // Square
    { 195, nullptr, "f=" },         // FRand
    { 210, nullptr, "u=ff" },       // ComplementEqual_FloatFloat
    { 244, nullptr, "f=ff" },       // FMin
    { 245, nullptr, "f=ff" },       // FMax
    { 246, nullptr, "f=fff" },      // FClamp
    { 247, nullptr, "f=fff?u" },    // Lerp
    { 248, nullptr, "f=fff" },      // Smerp
    { 253, nullptr, "f=f" },        // Ceil
    { 257, nullptr, "f=f" },        // Round

    // Vectors and rotators.
    { 142, nullptr, "u=rr" },       // EqualEqual_RotatorRotator
    { 203, nullptr, "u=rr" },       // NotEqual_RotatorRotator
    { 211, nullptr, "v=v" },        // Subtract_PreVector
    { 212, nullptr, "v=vf" },       // Multiply_VectorFloat
    { 213, nullptr, "v=fv" },       // Multiply_FloatVector
    { 214, nullptr, "v=vf" },       // Divide_VectorFloat
    { 215, nullptr, "v=vv" },       // Add_VectorVector
    { 216, nullptr, "v=vv" },       // Subtract_VectorVector
    { 217, nullptr, "u=vv" },       // EqualEqual_VectorVector
    { 218, nullptr, "u=vv" },       // NotEqual_VectorVector
    { 219, nullptr, "f=vv" },       // Dot_VectorVector
    { 220, nullptr, "v=vv" },       // Cross_VectorVector
    { 221, nullptr, "v=&vf" },      // MultiplyEqual_VectorFloat
    { 222, nullptr, "v=&vf" },      // DivideEqual_VectorFloat
    { 223, nullptr, "v=&vv" },      // AddEqual_VectorVector
    { 224, nullptr, "v=&vv" },      // SubtractEqual_VectorVector
    { 225, nullptr, "f=v" },        // VSize
    { 226, nullptr, "v=v" },        // Normal
    { 227, nullptr, "=&v&v&v" },    // Invert
    { 229, nullptr, "=r&v&v&v" },   // GetAxes
    { 230, nullptr, "=r&v&v&v" },   // GetUnAxes
    { 252, nullptr, "v=" },         // VRand
    { 275, nullptr, "v=vr" },       // LessLess_VectorRotator
    { 276, nullptr, "v=vr" },       // GreaterGreater_VectorRotator
    { 287, nullptr, "r=rf" },       // Multiply_RotatorFloat
    { 288, nullptr, "r=fr" },       // Multiply_FloatRotator
    { 289, nullptr, "r=rf" },       // Divide_RotatorFloat
    { 290, nullptr, "r=&rf" },      // MultiplyEqual_RotatorFloat
    { 291, nullptr, "r=&rf" },      // DivideEqual_RotatorFloat
    { 296, nullptr, "v=vv" },       // Multiply_VectorVector
    { 297, nullptr, "v=&vv" },      // MultiplyEqual_VectorVector
    { 300, nullptr, "v=vv" },       // MirrorVectorByNormal
    { 316, nullptr, "r=rr" },       // Add_RotatorRotator
    { 317, nullptr, "r=rr" },       // Subtract_RotatorRotator
    { 318, nullptr, "r=&rr" },      // AddEqual_RotatorRotator
    { 319, nullptr, "r=&rr" },      // SubtractEqual_RotatorRotator
    { 320, nullptr, "r=?u" },       // RotRand
};

static const BYTE GCoreSignaturesRegistered = GRegisterNativeSignatures(GCoreSignatures, ARRAY_COUNT(GCoreSignatures));
