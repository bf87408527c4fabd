// The Core's script natives, each case run as assembled bytecode that calls
// the native by its number (or as a cast): arithmetic and logic, vectors,
// rotators and quaternions, strings, and the object natives.
#include <cmath>
#include <functional>
#include <limits>
#include "ScriptTestWorld.h"

namespace
{

typedef std::function<void(FScriptAssembler&)> FBuild;
typedef FParmSpec S;

// The number is also used by the instruction tests, with another handler. This fixture writes the
// table entry itself and puts the old one back in TearDown.
enum { N_TestCount = 4003 };
// Number of calls to the counting native. It is a global because that handler runs with the script
// fixture as its this.
INT GCalls = 0;

class UNativeTestHelpers : public UObject
{
public:
    // Answers the script's true word, so that the call can serve as the right operand of the &&
    // and || tests. The count is what tells whether that operand was evaluated at all.
    void execTestCount(FFrame& Stack, void* const Result)
    {
        P_FINISH;
        GCalls++;
        if (Result)
            *(DWORD*)Result = 0xFFFFFFFF;
    }
};

// Fixture for the native tests. Most cases do not call a function: Run assembles one expression
// and steps it in a frame of its own, and Call wraps a numbered native around the operands.
// Natives without a number are bound with ByName and called through Final.
class ScriptNatives : public ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        GCalls = 0;
        // Saved before it is overwritten, because the table is shared by the whole program.
        SavedCount = GNatives[N_TestCount];
        // The cast turns a member pointer of the helper class into one of the common handler type.
        // It is later called on an object that is not a UNativeTestHelpers, so the handler must
        // not use members.
        GNatives[N_TestCount] = static_cast<Native>(&UNativeTestHelpers::execTestCount);
        Class = NewScriptClass(("Natives" + std::to_string(ClassCount++)).c_str());
        Object = NewFixture(Class);
    }
    void TearDown() override
    {
        GNatives[N_TestCount] = SavedCount;
        ScriptWorld::TearDown();
    }

    // Steps the one expression Build writes into a T; all the code before the end marker must be consumed.
    template<class T> T Run(const FBuild& Build)
    {
        UFunction* const Function = NewFunction(Class, "Expr", {});
        FScriptAssembler A;
        Build(A);
        A.Into(Function);
        // Starts as zero, so a native that writes fewer bytes than T holds leaves the rest zero. T
        // must be at least as large as the result of the expression, since the step writes through
        // a plain pointer.
        T Value{};
        // The frame has no storage for locals, so an expression run here may name instance
        // variables and constants but no parameters or locals.
        FFrame Frame(Object, Function, Function->Script.GetData(), nullptr);
        Frame.Step(Object, &Value);
        // Guards against natives that read too few or too many operands: the result could still
        // look right, but the code position would not.
        EXPECT_EQ(Frame.CodeOffset(), Function->Script.Num() - 1);   // up to the end marker
        return Value;
    }
    // The native Number called with the operands Args writes.
    template<class T> T Call(INT Number, const FBuild& Args)
    {
        // Optional operands are left out by simply not writing them: the native then meets
        // EndParms early and uses its default.
        return Run<T>([&](FScriptAssembler& A) { A.Native(Number); Args(A); A.EndParms(); });
    }
    // Runs Build in strict mode and expects its first warning to contain Text.
    void ExpectStrictWarning(const char* Text, const FBuild& Build)
    {
        FFakeSystemScope System;
        GIsStrict = 1;
        EXPECT_FATAL(Text, Run<QWORD>(Build));
        GIsStrict = 0;
    }

    UClass* Class = nullptr;
    UScriptFixture* Object = nullptr;
    Native SavedCount = nullptr;

    // A native function of the class bound by name to the Core's handler, as binding does.
    UFunction* ByName(const char* Name)
    {
        UFunction* const Function = NewFunction(Class, Name, {});
        Function->FunctionFlags = FunctionFlags_Native;
        // The lookup answers a pointer to the handler's table entry, hence the dereference below.
        // An unknown name is reported as a test failure and leaves Func null.
        Native* const Handler = FindCoreUObjectNative(("intUObjectexec" + std::string(Name)).c_str());
        EXPECT_NE(Handler, nullptr) << Name;
        Function->Func = Handler ? *Handler : nullptr;
        return Function;
    }
};

// The operand builders capture by value, since they run after these functions have returned.
// Strings copies just the pointers, so its texts must live on, as string literals do.
FBuild Ints(INT A, INT B)           { return [=](FScriptAssembler& X) { X.IntConst(A).IntConst(B); }; }
FBuild Floats(FLOAT A, FLOAT B)     { return [=](FScriptAssembler& X) { X.FloatConst(A).FloatConst(B); }; }
FBuild Strings(const char* A, const char* B) { return [=](FScriptAssembler& X) { X.StringConst(A).StringConst(B); }; }
// The word for a true script bool. Some natives answer a plain 1 instead, and the tests keep the
// two apart on purpose.
const DWORD True = 0xFFFFFFFF;

/*-----------------------------------------------------------------------------
    Arithmetic and logic.
-----------------------------------------------------------------------------*/

TEST_F(ScriptNatives, IntegerOperators)
{
    const INT Min = std::numeric_limits<INT>::min(), Max = std::numeric_limits<INT>::max();
    struct FCase { const char* What; INT Number; INT A, B; INT Expected; };
    // Shift counts behave as in a 64-bit shift whose result is cut to 32 bits: 1 << 32 and 1 << 40
    // give 0, and 1 << 64 counts as a shift by 0 and gives 1. In the same way -8 >> 40 keeps the
    // sign, while -8 >>> 33 is 0. Division by zero gives 0, and min / -1 wraps back to min instead
    // of trapping.
    const FCase Cases[] = {
        { "1 < 2",         150, 1, 2, (INT)True },
        { "2 <= 1",        152, 2, 1, 0 },
        { "1 << 32",       148, 1, 32, 0 },
        { "1 << 40",       148, 1, 40, 0 },
        { "1 << 64",       148, 1, 64, 1 },
        { "1 << 31",       148, 1, 31, Min },
        { "-8 >> 40",      149, -8, 40, -1 },
        { "8 >> 40",       149, 8, 40, 0 },
        { "-8 >> 1",       149, -8, 1, -4 },
        { "-8 >>> 1",      196, -8, 1, 2147483644 },
        { "-8 >>> 33",     196, -8, 33, 0 },
        { "7 / 0",         145, 7, 0, 0 },
        { "-7 / 2",        145, -7, 2, -3 },
        { "min / -1",      145, Min, -1, Min },
        { "max + 1",       146, Max, 1, Min },
        { "min - 1",       147, Min, 1, Max },
        { "max * 2",       144, Max, 2, -2 },
        { "min of equal",  249, 3, 3, 3 },
        { "max",           250, -3, 4, 4 },
        { "and",           156, 12, 10, 8 },
        { "xor",           157, 12, 10, 6 },
        { "or",            158, 12, 10, 14 },
        { "rand 0",        167, 0, 0, 0 },
        { "rand -5",       167, -5, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        // The random native takes one operand, so B is ignored for it. A second operand would be
        // left unread and fail the position check in Run.
        const bool bUnary = C.Number == 167;
        const INT Value = Call<INT>(C.Number, bUnary ? FBuild([&](FScriptAssembler& A) { A.IntConst(C.A); }) : Ints(C.A, C.B));
        EXPECT_EQ(Value, C.Expected) << C.What;
    }
    // Negating the smallest int wraps to itself, as there is no positive counterpart.
    EXPECT_EQ(Call<INT>(143, [](FScriptAssembler& A) { A.IntConst(std::numeric_limits<INT>::min()); }), Min);
    EXPECT_EQ(Call<INT>(141, [](FScriptAssembler& A) { A.IntZero(); }), -1);
    struct FClamp { INT V, A, B, Expected; };
    // With the bounds the wrong way round the lower one is tested first: 5 is below 10, so the
    // answer is 10 although the upper bound is 0.
    for (const FClamp& C : { FClamp{ 5, 10, 0, 10 }, FClamp{ -3, 0, 10, 0 }, FClamp{ 4, 0, 10, 4 }, FClamp{ 12, 0, 10, 10 } })
        EXPECT_EQ(Call<INT>(251, [&](FScriptAssembler& A) { A.IntConst(C.V).IntConst(C.A).IntConst(C.B); }), C.Expected);
    for (INT i = 0; i < 200; i++)
    {
        const INT R = Call<INT>(167, [](FScriptAssembler& A) { A.IntConst(100000); });
        // However large the limit, here 100000, the result stays within 15 bits.
        ASSERT_TRUE(R >= 0 && R <= 32767) << R;
    }
}

TEST_F(ScriptNatives, AssignmentOperatorsWorkOnTheVariable)
{
    // Expected is what the operator returns and After is what the variable holds. They differ for
    // the post forms and for the byte division by zero. An empty Operand marks a unary operator.
    struct FCase { const char* What; INT Number; INT Start; FBuild Operand; INT Expected; INT After; UProperty* Variable; };
    // Bytes wrap: 200 + 100 - 256 = 44, and 0 - 1 = 255. A byte divided by zero answers 0 but
    // keeps its 10, whereas the int divided by 0.0 becomes 0 itself. Int results of float operands
    // are truncated toward zero, so 7 and -7 times 0.5 give 3 and -3.
    const FCase Cases[] = {
        { "byte 200 += 100", 135, 200, [](FScriptAssembler& A) { A.ByteConst(100); }, 44, 44, P.Small },
        { "byte 0 -- post",  140, 0, nullptr, 0, 255, P.Small },
        { "byte 0 -- pre",   138, 0, nullptr, 255, 255, P.Small },
        { "byte 10 /= 0",    134, 10, [](FScriptAssembler& A) { A.ByteConst(0); }, 0, 10, P.Small },
        { "byte 10 /= 3",    134, 10, [](FScriptAssembler& A) { A.ByteConst(3); }, 3, 3, P.Small },
        { "byte 16 *= 16",   133, 16, [](FScriptAssembler& A) { A.ByteConst(16); }, 0, 0, P.Small },
        { "int 7 *= 0.5",    159, 7, [](FScriptAssembler& A) { A.FloatConst(0.5f); }, 3, 3, P.Count },
        { "int -7 *= 0.5",   159, -7, [](FScriptAssembler& A) { A.FloatConst(0.5f); }, -3, -3, P.Count },
        { "int 10 /= 0.0",   160, 10, [](FScriptAssembler& A) { A.FloatConst(0.f); }, 0, 0, P.Count },
        { "int 9 /= 2.0",    160, 9, [](FScriptAssembler& A) { A.FloatConst(2.f); }, 4, 4, P.Count },
        { "int max += 1",    161, 0x7FFFFFFF, [](FScriptAssembler& A) { A.IntOne(); }, (INT)0x80000000, (INT)0x80000000, P.Count },
        { "int 5 -= 7",      162, 5, [](FScriptAssembler& A) { A.IntConst(7); }, -2, -2, P.Count },
        { "int 5 ++ pre",    163, 5, nullptr, 6, 6, P.Count },
        { "int 5 ++ post",   165, 5, nullptr, 5, 6, P.Count },
        { "int 5 -- post",   166, 5, nullptr, 5, 4, P.Count },
    };
    for (const FCase& C : Cases)
    {
        // Both candidates are loaded, so the case needs no branch here; the operator touches the
        // one named in Variable.
        Object->Small = (BYTE)C.Start;
        Object->Count = C.Start;
        const INT Value = Call<INT>(C.Number, [&](FScriptAssembler& A)
        {
            A.Instance(C.Variable);
            if (C.Operand)
                C.Operand(A);
        });
        const INT After = C.Variable == P.Small ? (INT)Object->Small : Object->Count;
        // A byte operator is judged by the low byte of the result alone.
        const INT Written = C.Variable == P.Small ? (INT)(BYTE)Value : Value;
        EXPECT_EQ(Written, C.Expected) << C.What;
        EXPECT_EQ(After, C.After) << C.What;
    }
    // A left side that is no variable computes but changes nothing.
    Object->Count = 1;
    EXPECT_EQ(Call<INT>(161, [](FScriptAssembler& A) { A.IntConst(4).IntConst(3); }), 7);
    EXPECT_EQ(Object->Count, 1);
}

TEST_F(ScriptNatives, FloatOperatorsAndFunctions)
{
    struct FCase { const char* What; INT Number; FBuild Args; FLOAT Expected; };
    // Native 257 drops the fraction and does not round to nearest: 2.7 gives 2 and -2.7 gives -2.
    // The interpolations take the position first and the two ends after it, so 2, 0, 10 gives 0 +
    // 2 * 10 = 20; a true fourth operand holds the position between 0 and 1. The remainder takes
    // the sign of the left side, so -7 by 3 gives -1.
    const FCase Cases[] = {
        { "round 2.7",    257, [](FScriptAssembler& A) { A.FloatConst(2.7f); }, 2.f },
        { "round -2.7",   257, [](FScriptAssembler& A) { A.FloatConst(-2.7f); }, -2.f },
        { "ceil -0.5",    253, [](FScriptAssembler& A) { A.FloatConst(-0.5f); }, 0.f },
        { "ceil 1.2",     253, [](FScriptAssembler& A) { A.FloatConst(1.2f); }, 2.f },
        { "lerp",         247, [](FScriptAssembler& A) { A.FloatConst(2.f).FloatConst(0.f).FloatConst(10.f); }, 20.f },
        { "lerp clamped", 247, [](FScriptAssembler& A) { A.FloatConst(2.f).FloatConst(0.f).FloatConst(10.f).True(); }, 10.f },
        { "lerp below",   247, [](FScriptAssembler& A) { A.FloatConst(-1.f).FloatConst(0.f).FloatConst(10.f).True(); }, 0.f },
        { "smerp",        248, [](FScriptAssembler& A) { A.FloatConst(0.5f).FloatConst(0.f).FloatConst(10.f); }, 5.f },
        { "atan",         190, Floats(1.f, 0.f), (FLOAT)(PI / 2) },
        { "power",        170, Floats(2.f, 10.f), 1024.f },
        { "remainder",    173, Floats(-7.f, 3.f), -1.f },
        { "abs",          186, [](FScriptAssembler& A) { A.FloatConst(-3.f); }, 3.f },
        { "square",       194, [](FScriptAssembler& A) { A.FloatConst(-3.f); }, 9.f },
        { "fclamp",       246, [](FScriptAssembler& A) { A.FloatConst(5.f).FloatConst(10.f).FloatConst(0.f); }, 10.f },
    };
    for (const FCase& C : Cases)
        EXPECT_FLOAT_EQ(Call<FLOAT>(C.Number, C.Args), C.Expected) << C.What;
    // Approximate equality: a difference of 0.00001 still counts as equal, one of 0.0002 does not.
    EXPECT_EQ(Call<DWORD>(210, Floats(1.00001f, 1.f)), True);
    EXPECT_EQ(Call<DWORD>(210, Floats(1.0002f, 1.f)), 0u);
    // A NaN makes the first comparison false and the second, an inequality, true even against
    // another NaN.
    EXPECT_EQ(Call<DWORD>(176, Floats(std::nanf(""), 1.f)), 0u);
    EXPECT_EQ(Call<DWORD>(181, Floats(std::nanf(""), std::nanf(""))), True);
    // FMin and FMax of equal values give the first operand (the signs of zero tell).
    EXPECT_TRUE(std::signbit(Call<FLOAT>(244, Floats(-0.f, 0.f))));
    EXPECT_FALSE(std::signbit(Call<FLOAT>(245, Floats(0.f, -0.f))));
    for (INT i = 0; i < 100; i++)
    {
        const FLOAT R = Run<FLOAT>([](FScriptAssembler& A) { A.Native(195).EndParms(); });
        // Both ends are allowed: the random float may be exactly 1.
        ASSERT_TRUE(R >= 0.f && R <= 1.f);
    }
}

TEST_F(ScriptNatives, BoolsAndTheShortCircuitOperators)
{
    EXPECT_EQ(Call<DWORD>(129, [](FScriptAssembler& A) { A.False(); }), True);
    // Two bools are compared by truth and not by bits: 2 and 5 are different words but both true,
    // so they count as equal.
    EXPECT_EQ(Call<DWORD>(242, [](FScriptAssembler& A) { A.IntConst(2).IntConst(5); }), True);
    EXPECT_EQ(Call<DWORD>(243, [](FScriptAssembler& A) { A.IntConst(2).False(); }), True);
    EXPECT_EQ(Call<DWORD>(131, [](FScriptAssembler& A) { A.True().True(); }), 0u);

    struct FCase { INT Number; UBOOL bLeft; DWORD Expected; INT Calls; };
    // The left operand alone decides the first and third case, and the count of 0 proves that the
    // call was not made.
    const FCase Cases[] = {
        { 130, 0, 0, 0 },       // false && F(): F not called
        { 130, 1, True, 1 },
        { 132, 1, True, 0 },    // true || F(): F not called
        { 132, 0, True, 1 },
    };
    for (const FCase& C : Cases)
    {
        GCalls = 0;
        // The call is followed by one more expression, so landing past it is checked too.
        const DWORD Value = Run<DWORD>([&](FScriptAssembler& A)
        {
            A.Native(C.Number);
            if (C.bLeft)
                A.True();
            else
                A.False();
            // EX_Skip carries the distance to "End", which lies behind both end markers: the inner
            // one closes TestCount and the outer one the operator. A short-circuited operator thus
            // jumps over its own end marker, and one that evaluates the right side has to read it.
            // Run's position check covers both ways.
            A.Op(EX_Skip).SkipTo("End").Native(N_TestCount).EndParms().EndParms().Label("End");
        });
        EXPECT_EQ(Value, C.Expected) << C.Number << " " << C.bLeft;
        EXPECT_EQ(GCalls, C.Calls) << C.Number << " " << C.bLeft;
    }
}

/*-----------------------------------------------------------------------------
    Vectors, rotators and quaternions.
-----------------------------------------------------------------------------*/

void ExpectNear(const FVector& V, FLOAT X, FLOAT Y, FLOAT Z, const char* What)
{
    // The tolerance is needed because rotations go through sines and cosines and do not give exact
    // zeros and ones.
    EXPECT_NEAR(V.X, X, 1e-3f) << What;
    EXPECT_NEAR(V.Y, Y, 1e-3f) << What;
    EXPECT_NEAR(V.Z, Z, 1e-3f) << What;
}

TEST_F(ScriptNatives, VectorsAndTheirComparisons)
{
    auto Vec = [](FLOAT X, FLOAT Y, FLOAT Z) { return [=](FScriptAssembler& A) { A.VectorConst(X, Y, Z); }; };
    // Equality answers a plain 1, while the not-equal native below answers the full word of ones.
    // Script code may test either for nonzero, but neither should be compared with one fixed true
    // value.
    EXPECT_EQ(Call<DWORD>(217, [&](FScriptAssembler& A) { Vec(1, 2, 3)(A); Vec(1, 2, 3)(A); }), 1u);
    EXPECT_EQ(Call<DWORD>(217, [&](FScriptAssembler& A) { Vec(1, 2, 3)(A); Vec(1, 2, 4)(A); }), 0u);
    EXPECT_EQ(Call<DWORD>(218, [&](FScriptAssembler& A) { Vec(1, 2, 3)(A); Vec(1, 2, 4)(A); }), True);
    // Components are compared as floats, so 0 and -0 are equal although their bits differ.
    EXPECT_EQ(Call<DWORD>(218, [&](FScriptAssembler& A) { Vec(0, 0, 0)(A); Vec(-0.f, 0, 0)(A); }), 0u);

    // A full turn is 65536 units, so a yaw of 16384 is a quarter turn: >> takes X to Y, and <<
    // applies the inverse and takes X to -Y.
    ExpectNear(Call<FVector>(276, [&](FScriptAssembler& A) { Vec(1, 0, 0)(A); A.RotationConst(0, 16384, 0); }), 0, 1, 0, ">>");
    ExpectNear(Call<FVector>(275, [&](FScriptAssembler& A) { Vec(1, 0, 0)(A); A.RotationConst(0, 16384, 0); }), 0, -1, 0, "<<");
    ExpectNear(Call<FVector>(226, Vec(0, 0, 0)), 0, 0, 0, "normal of zero");
    // A vector this short counts as having no direction, and the answer is zero instead of a
    // division by a tiny length.
    ExpectNear(Call<FVector>(226, Vec(1e-5f, 0, 0)), 0, 0, 0, "normal of tiny");
    ExpectNear(Call<FVector>(226, Vec(3, 0, 4)), 0.6f, 0, 0.8f, "normal");
    EXPECT_FLOAT_EQ(Call<FLOAT>(225, Vec(3, 0, 4)), 5.f);
    EXPECT_FLOAT_EQ(Call<FLOAT>(219, [&](FScriptAssembler& A) { Vec(1, 2, 3)(A); Vec(4, 5, 6)(A); }), 32.f);
    ExpectNear(Call<FVector>(220, [&](FScriptAssembler& A) { Vec(1, 0, 0)(A); Vec(0, 1, 0)(A); }), 0, 0, 1, "cross");
    // The mirror normal does not have to be of unit length. (0, 2, 0) is first brought to (0, 1,
    // 0), and (1, -1, 0) becomes (1, -1 + 2, 0); used as it is, it would give a Y of 7.
    ExpectNear(Call<FVector>(300, [&](FScriptAssembler& A) { Vec(1, -1, 0)(A); Vec(0, 2, 0)(A); }), 1, 1, 0, "mirror");
    ExpectNear(Call<FVector>(214, [&](FScriptAssembler& A) { Vec(2, 4, 6)(A); A.FloatConst(2.f); }), 1, 2, 3, "divide");

    Object->Where = FVector(1, 2, 3);
    // The compound assignment both returns the sum and stores it, and both are checked.
    ExpectNear(Call<FVector>(223, [&](FScriptAssembler& A) { A.Instance(P.Where); Vec(1, 1, 1)(A); }), 2, 3, 4, "+=");
    ExpectNear(Object->Where, 2, 3, 4, "+= variable");
    const FVector Random = Run<FVector>([](FScriptAssembler& A) { A.Native(252).EndParms(); });
    // Random vectors have unit length, whatever their direction.
    EXPECT_NEAR(std::sqrt(Random.X * Random.X + Random.Y * Random.Y + Random.Z * Random.Z), 1.f, 1e-4f);

}

TEST_F(ScriptNatives, RotatorsAndTheirCasts)
{
    struct FRotCase { const char* What; FBuild Code; FRotator Expected; };
    // Results are compared exactly. Normalizing brings the components into the signed half-turn
    // range: 40000 - 65536 = -25536, -40000 + 65536 = 25536, and a full turn becomes 0. Scaling
    // truncates toward zero, so -1.5 gives -1 and -4.5 gives -4. Components absent from a text are
    // 0. The direction (0, 1, 0) comes out as 16383, one unit short of the quarter turn.
    const FRotCase Cases[] = {
        { "normalize", [&](FScriptAssembler& A) { A.Final(ByName("Normalize")).RotationConst(40000, -40000, 65536).EndParms(); },
          FRotator(-25536, 25536, 0) },
        { "times 0.5", [](FScriptAssembler& A) { A.Native(287).RotationConst(100, 200, 300).FloatConst(0.5f).EndParms(); },
          FRotator(50, 100, 150) },
        { "-3 times 0.5", [](FScriptAssembler& A) { A.Native(288).FloatConst(0.5f).RotationConst(-3, 0, 0).EndParms(); },
          FRotator(-1, 0, 0) },
        { "sum wraps", [](FScriptAssembler& A) { A.Native(316).RotationConst(0x7FFFFFFF, 1, 2).RotationConst(1, 1, 1).EndParms(); },
          FRotator((INT)0x80000000, 2, 3) },
        { "divide", [](FScriptAssembler& A) { A.Native(289).RotationConst(100, 7, -9).FloatConst(2.f).EndParms(); },
          FRotator(50, 3, -4) },
        { "text 7", [](FScriptAssembler& A) { A.Cast(78).StringConst("7"); }, FRotator(7, 0, 0) },
        { "text 1,-2,3", [](FScriptAssembler& A) { A.Cast(78).StringConst("1,-2,3"); }, FRotator(1, -2, 3) },
        { "vector (0,1,0)", [](FScriptAssembler& A) { A.Cast(80).VectorConst(0, 1, 0); }, FRotator(0, 16383, 0) },
    };
    for (const FRotCase& C : Cases)
    {
        const FRotator R = Run<FRotator>(C.Code);
        EXPECT_EQ(R, C.Expected) << C.What << ": " << R.Pitch << "," << R.Yaw << "," << R.Roll;
    }
    // The cast to bool ignores full turns, so a pitch of 65536 is false.
    EXPECT_EQ(Run<DWORD>([](FScriptAssembler& A) { A.Cast(81).RotationConst(65536, 0, 0); }), 0u);
    EXPECT_EQ(Run<DWORD>([](FScriptAssembler& A) { A.Cast(81).RotationConst(1, 0, 0); }), True);
    // Equality compares the raw components, in contrast to the bool cast above: 65536 and 0 are
    // the same direction but are not equal.
    EXPECT_EQ(Call<DWORD>(142, [](FScriptAssembler& A) { A.RotationConst(65536, 0, 0).RotationConst(0, 0, 0); }), 0u);
    EXPECT_EQ(Call<DWORD>(203, [](FScriptAssembler& A) { A.RotationConst(65536, 0, 0).RotationConst(0, 0, 0); }), True);
    ExpectNear(Run<FVector>([](FScriptAssembler& A) { A.Cast(57).RotationConst(0, 16384, 0); }), 0, 1, 0, "to vector");
    // A component that is not a number reads as 0 and does not spoil the others.
    const FVector Parsed = Run<FVector>([](FScriptAssembler& A) { A.Cast(77).StringConst("1.5,2,abc"); });
    EXPECT_EQ(Parsed, FVector(1.5f, 2.f, 0.f));
    EXPECT_EQ(std::string(*Run<FString>([](FScriptAssembler& A) { A.Cast(88).VectorConst(1, 2, 3); })), "1.00,2.00,3.00");
    EXPECT_EQ(std::string(*Run<FString>([](FScriptAssembler& A) { A.Cast(89).RotationConst(1, -2, 3); })), "1,-2,3");
    EXPECT_EQ(Run<DWORD>([](FScriptAssembler& A) { A.Cast(79).VectorConst(-0.f, 0, 0); }), 0u);

    struct FClockCase { INT A, B; DWORD Expected; };
    UFunction* const Clockwise = ByName("ClockwiseFrom_IntInt");
    // The answer follows the shorter way round. From 65000 to 100 it is 636 units forward across
    // the wrap, so 65000 is not clockwise from 100. 65636 is 100 after removing a full turn, so it
    // is clockwise from 0.
    for (const FClockCase& C : { FClockCase{ 0, 100, 0 }, FClockCase{ 100, 0, 1 }, FClockCase{ 65000, 100, 0 }, FClockCase{ 65636, 0, 1 } })
        EXPECT_EQ(Run<DWORD>([&](FScriptAssembler& A) { A.Final(Clockwise).IntConst(C.A).IntConst(C.B).EndParms(); }), C.Expected)
            << C.A << " " << C.B;

    for (INT i = 0; i < 50; i++)
    {
        const FRotator R = Call<FRotator>(320, [](FScriptAssembler&) {});
        // Without an operand the roll stays 0. Pitch and yaw come in steps of two, and the yaw
        // covers a full turn up to 65534.
        ASSERT_TRUE(R.Pitch % 2 == 0 && R.Yaw % 2 == 0 && R.Roll == 0 && R.Yaw >= 0 && R.Yaw <= 65534);
    }
    const FRotator WithRoll = Call<FRotator>(320, [](FScriptAssembler& A) { A.True(); });
    // Asking for roll may still draw a 0, so just the even step can be checked, not that the value
    // differs from zero.
    EXPECT_EQ(WithRoll.Roll % 2, 0);
}

TEST_F(ScriptNatives, AxesAndQuaternions)
{
    // GetAxes(quarter turn of yaw, Where, Where2...): through three instance variables is
    // not possible with one vector member, so the out vectors go to Where and two discarded locals.
    UFunction* const Axes = NewFunction(Class, "Axes", {});
    FScriptAssembler A;
    // A constant can stand where the native expects an out variable; what is written to it is
    // discarded.
    A.Native(229).RotationConst(0, 16384, 0).Instance(P.Where).VectorConst(0, 0, 0).VectorConst(0, 0, 0).EndParms();
    A.Return().Nothing();
    A.Into(Axes);
    Object->ProcessEvent(Axes, nullptr);
    ExpectNear(Object->Where, 0, 1, 0, "forward axis");

    auto QuatOf = [&](const FBuild& Build) { return Run<FQuat>(Build); };
    const FQuat Identity = QuatOf([&](FScriptAssembler& X)
    {
        // Opposite vectors have no single rotation axis between them. The native answers the
        // identity for them.
        X.Final(ByName("QuatFindBetween")).VectorConst(1, 0, 0).VectorConst(-1, 0, 0).EndParms();
    });
    EXPECT_EQ(Identity, FQuat(0, 0, 0, 1));
    const FQuat ZeroAxis = QuatOf([&](FScriptAssembler& X)
    {
        X.Final(ByName("QuatFromAxisAndAngle")).VectorConst(0, 0, 0).FloatConst(1.f).EndParms();
    });
    EXPECT_EQ(ZeroAxis.X, 0.f);
    // W is the cosine of half the angle. The angle is 1 radian, so 0.5 goes into the cosine, and a
    // zero axis does not change that.
    EXPECT_FLOAT_EQ(ZeroAxis.W, (FLOAT)std::cos(0.5));
    // Slerp of a quaternion with itself returns it.
    UFunction* const FromAxis = ByName("QuatFromAxisAndAngle");
    const FQuat Q = QuatOf([&](FScriptAssembler& X) { X.Final(FromAxis).VectorConst(0, 0, 1).FloatConst(1.f).EndParms(); });
    const FQuat Same = QuatOf([&](FScriptAssembler& X)
    {
        // Final calls nest like other operands: each inner call brings its own EndParms, and the
        // last one closes QuatSlerp. Both ends are the same rotation, so the position 0.3 must not
        // matter.
        X.Final(ByName("QuatSlerp"))
         .Final(FromAxis).VectorConst(0, 0, 1).FloatConst(1.f).EndParms()
         .Final(FromAxis).VectorConst(0, 0, 1).FloatConst(1.f).EndParms()
         .FloatConst(0.3f).EndParms();
    });
    EXPECT_NEAR(Same.Z, Q.Z, 1e-6f);
    EXPECT_NEAR(Same.W, Q.W, 1e-6f);
    // A rotator through a quaternion and back.
    const FRotator Back = Run<FRotator>([&](FScriptAssembler& X)
    {
        X.Final(ByName("QuatToRotator")).Final(ByName("QuatFromRotator")).RotationConst(0, 8192, 0).EndParms().EndParms();
    });
    // An eighth of a turn. The way through floats may cost a unit or two, hence the tolerance.
    EXPECT_NEAR(Back.Yaw, 8192, 2);
    EXPECT_NEAR(Back.Pitch, 0, 2);
    // Rotating (1, 0, 0) by a quarter turn about Z.
    ExpectNear(Run<FVector>([&](FScriptAssembler& X)
    {
        X.Final(ByName("QuatRotateVector")).Final(FromAxis).VectorConst(0, 0, 1).FloatConst((FLOAT)(PI / 2)).EndParms()
         .VectorConst(1, 0, 0).EndParms();
    }), 0, 1, 0, "quaternion rotation");
}

TEST_F(ScriptNatives, CurvesEvaluateBetweenTheirKeysOnly)
{
    Object->Curve.Points.AddItem(FInterpCurvePoint(0.f, 0.f));
    Object->Curve.Points.AddItem(FInterpCurvePoint(10.f, 100.f));
    UFunction* const Eval = ByName("InterpCurveEval");
    struct FCase { FLOAT In, Expected; };
    // The curve is a line from (0, 0) to (10, 100), so 5 gives 50. Outside the keys the answer is
    // 0 and not the nearest key: 11 gives 0, while 10 itself still gives 100.
    for (const FCase& C : { FCase{ 5.f, 50.f }, FCase{ -1.f, 0.f }, FCase{ 11.f, 0.f }, FCase{ 10.f, 100.f } })
        EXPECT_FLOAT_EQ(Run<FLOAT>([&](FScriptAssembler& A) { A.Final(Eval).Instance(P.Curve).FloatConst(C.In).EndParms(); }),
                        C.Expected) << C.In;
    // The low end of the range lands in Ratio; the high end goes to a constant and is lost.
    Object->Ratio = -1.f;
    Run<DWORD>([&](FScriptAssembler& A) { A.Final(ByName("InterpCurveGetOutputRange")).Instance(P.Curve).Instance(P.Ratio).FloatConst(0).EndParms(); });
    EXPECT_EQ(Object->Ratio, 0.f);
    // The operands are swapped compared with the call above: here the low end goes to a constant,
    // and Ratio receives the high end, the input of the last key.
    Run<DWORD>([&](FScriptAssembler& A) { A.Final(ByName("InterpCurveGetInputDomain")).Instance(P.Curve).FloatConst(0).Instance(P.Ratio).EndParms(); });
    EXPECT_EQ(Object->Ratio, 10.f);
    // One point: 0 everywhere and a domain of (0, 0).
    Object->Curve.Points.Remove(1);
    EXPECT_EQ(Run<FLOAT>([&](FScriptAssembler& A) { A.Final(Eval).Instance(P.Curve).FloatConst(0.f).EndParms(); }), 0.f);
    Run<DWORD>([&](FScriptAssembler& A) { A.Final(ByName("InterpCurveGetInputDomain")).Instance(P.Curve).FloatConst(0).Instance(P.Ratio).EndParms(); });
    EXPECT_EQ(Object->Ratio, 0.f);
    Object->Curve.Points.Empty();
}

/*-----------------------------------------------------------------------------
    Strings.
-----------------------------------------------------------------------------*/

TEST_F(ScriptNatives, StringCompares)
{
    struct FCase { INT Number; const char* A; const char* B; DWORD Expected; };
    // Native 122 compares with case and 124 without. The ordering goes by character code, so "B"
    // (66) comes before "a" (97).
    const FCase Cases[] = {
        { 122, "abc", "ABC", 0 },
        { 124, "abc", "ABC", True },
        { 115, "B", "a", True },
        { 116, "b", "a", True },
        { 120, "a", "a", True },
        { 121, "a", "b", 0 },
        { 123, "a", "b", True },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(Call<DWORD>(C.Number, Strings(C.A, C.B)), C.Expected) << C.Number << " " << C.A << " " << C.B;

    struct FStrCmp { const char* S; const char* T; INT Count; INT bCase; INT Expected; };
    // Count limits how many characters are compared: -1 means the whole strings and 0 compares
    // nothing, which counts as equal. The result is the difference of the first characters that
    // differ, 'a' - 'A' = 32 or 'c' - 'd' = -1, and not merely a sign.
    const FStrCmp StrCmps[] = {
        { "abc", "ABC", -1, 0, 0 },
        { "abc", "abd", 2, 0, 0 },
        { "abc", "ABC", -1, 1, 32 },
        { "abc", "abd", 0, 0, 0 },
        { "abc", "abd", 3, 1, -1 },
    };
    for (const FStrCmp& C : StrCmps)
        EXPECT_EQ(Call<INT>(200, [&](FScriptAssembler& A)
        {
            A.StringConst(C.S).StringConst(C.T).IntConst(C.Count);
            // The flag is written for the cases with case alone; the others test its default.
            if (C.bCase)
                A.True();
        }), C.Expected) << C.S << " " << C.T << " " << C.Count << " " << C.bCase;
}

TEST_F(ScriptNatives, StringFunctions)
{
    struct FCase { const char* What; INT Number; FBuild Args; const char* Expected; };
    // Leaving out the count of native 127 takes the rest of the string, and a negative start or
    // count gives an empty result. Case changes touch the ASCII letters alone, so \xE9 and \xC9
    // stay. Character codes keep their low byte: 321 - 256 = 65 is "A". Replacing ignores case
    // unless the last operand is true, and does not search its own insertions, so "aaa" ends at
    // six characters.
    const FCase Cases[] = {
        { "concat",       112, Strings("ab", "cd"), "abcd" },
        { "at",           168, Strings("a", "b"), "a b" },
        { "at empty",     168, Strings("", "b"), " b" },
        { "mid 1 3",      127, [](FScriptAssembler& A) { A.StringConst("hello").IntOne().IntConst(3); }, "ell" },
        { "mid 3",        127, [](FScriptAssembler& A) { A.StringConst("hello").IntConst(3); }, "lo" },
        { "mid -1 3",     127, [](FScriptAssembler& A) { A.StringConst("hello").IntConst(-1).IntConst(3); }, "" },
        { "mid 2 -1",     127, [](FScriptAssembler& A) { A.StringConst("hello").IntConst(2).IntConst(-1); }, "" },
        { "left 10",      128, [](FScriptAssembler& A) { A.StringConst("hello").IntConst(10); }, "hello" },
        { "right 2",      234, [](FScriptAssembler& A) { A.StringConst("hello").IntConst(2); }, "lo" },
        { "right -2",     234, [](FScriptAssembler& A) { A.StringConst("hello").IntConst(-2); }, "" },
        { "caps",         235, [](FScriptAssembler& A) { A.StringConst("ab\xE9z"); }, "AB\xE9Z" },
        { "locs",         238, [](FScriptAssembler& A) { A.StringConst("AB\xC9z"); }, "ab\xC9z" },
        { "chr 65",       236, [](FScriptAssembler& A) { A.IntConst(65); }, "A" },
        { "chr 321",      236, [](FScriptAssembler& A) { A.IntConst(321); }, "A" },
        { "chr 256",      236, [](FScriptAssembler& A) { A.IntConst(256); }, "" },
        { "repl",         201, [](FScriptAssembler& A) { A.StringConst("Hello hello").StringConst("HELLO").StringConst("bye"); }, "bye bye" },
        { "repl case",    201, [](FScriptAssembler& A) { A.StringConst("Hello hello").StringConst("HELLO").StringConst("bye").True(); }, "Hello hello" },
        { "repl grows",   201, [](FScriptAssembler& A) { A.StringConst("aaa").StringConst("a").StringConst("aa"); }, "aaaaaa" },
        { "repl empty",   201, [](FScriptAssembler& A) { A.StringConst("abc").StringConst("").StringConst("x"); }, "abc" },
        { "eval",         202, [](FScriptAssembler& A) { A.False().StringConst("yes").StringConst("no"); }, "no" },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(std::string(*Call<FString>(C.Number, C.Args)), C.Expected) << C.What;

    EXPECT_EQ(Call<INT>(125, [](FScriptAssembler& A) { A.StringConst(""); }), 0);
    EXPECT_EQ(Call<INT>(126, Strings("hello", "")), 0);
    // The search respects case: "L" is not found in "hello", whereas "l" is at index 2.
    EXPECT_EQ(Call<INT>(126, Strings("hello", "L")), -1);
    EXPECT_EQ(Call<INT>(126, Strings("hello", "l")), 2);
    // The character is taken as a signed byte: 0xE9 is 233, and 233 - 256 = -23.
    EXPECT_EQ(Call<INT>(237, [](FScriptAssembler& A) { A.StringConst("\xE9t"); }), -23);
    EXPECT_EQ(Call<INT>(237, [](FScriptAssembler& A) { A.StringConst(""); }), 0);
}

TEST_F(ScriptNatives, StringsThatChangeTheirVariables)
{
    struct FCase { const char* What; INT Number; const char* Start; const char* Operand; const char* After; };
    // Removal makes one pass over the original text: taking "ab" out of "aabb" leaves "ab", which
    // is not searched again.
    const FCase Cases[] = {
        { "$=",            322, "ab", "cd", "abcd" },
        { "@=",            323, "a", "b", "a b" },
        { "-= ab",         324, "aabb", "ab", "ab" },
        { "-= nothing",    324, "abc", "x", "abc" },
        { "-= empty",      324, "abc", "", "abc" },
    };
    for (const FCase& C : Cases)
    {
        Object->Text = C.Start;
        const FString Value = Call<FString>(C.Number, [&](FScriptAssembler& A) { A.Instance(P.Text).StringConst(C.Operand); });
        EXPECT_STREQ(*Object->Text, C.After) << C.What;
        EXPECT_STREQ(*Value, C.After) << C.What;
    }
    // Divide: key=value at "=", and keyvalue leaves the outs as they were.
    Object->Text = "old";
    Object->Pair.Text = "old";
    // Splits Text at "=" with two different kinds of out operand, a plain variable and a member
    // inside a struct, so both have to be written through.
    auto Divide = [&](const char* Text)
    {
        return Call<DWORD>(239, [&](FScriptAssembler& A)
        {
            A.StringConst(Text).StringConst("=").Instance(P.Text).StructMember(P.PairText).Instance(P.Pair);
        });
    };
    EXPECT_EQ(Divide("keyvalue"), 0u);
    EXPECT_STREQ(*Object->Text, "old");
    EXPECT_EQ(Divide("key=value"), 1u);
    EXPECT_STREQ(*Object->Text, "key");
    EXPECT_STREQ(*Object->Pair.Text, "value");

    struct FSplit { const char* Text; const char* Divider; std::vector<std::string> Parts; };
    // Dividers next to each other or at the end produce empty parts, so "a,,b," has four. Without
    // a divider to look for, the text comes back as one part.
    const FSplit Splits[] = {
        { "a,b", ",", { "a", "b" } },
        { "", ",", { "" } },
        { "a", ",", { "a" } },
        { "a,,b,", ",", { "a", "", "b", "" } },
        { "abc", "", { "abc" } },
    };
    for (const FSplit& C : Splits)
    {
        Object->Parts.Empty();
        // An old element that must be gone afterwards: the native replaces the contents of the
        // array and does not append to them.
        Object->Parts.AddItem(FString("stale"));
        const INT Count = Call<INT>(240, [&](FScriptAssembler& A) { A.StringConst(C.Text).StringConst(C.Divider).Instance(P.Parts); });
        std::vector<std::string> Parts;
        for (INT i = 0; i < Object->Parts.Num(); i++)
            Parts.push_back(*Object->Parts(i));
        EXPECT_EQ(Parts, C.Parts) << C.Text;
        EXPECT_EQ(Count, (INT)C.Parts.size());
    }
}

TEST_F(ScriptNatives, NamesObjectsLogAndWarnings)
{
    // Names compare without regard to case.
    EXPECT_EQ(Call<DWORD>(254, [](FScriptAssembler& A) { A.NameConst("Abc").NameConst("ABC"); }), True);
    EXPECT_EQ(Call<DWORD>(255, [](FScriptAssembler& A) { A.NameConst("Abc").NameConst("Abd"); }), True);
    UScriptFixture* const Other = NewFixture(Class, "Other");
    EXPECT_EQ(Call<DWORD>(114, [&](FScriptAssembler& A) { A.ObjectConst(Other).NoObject(); }), 0u);
    Other->bPendingKill = 1;
    // An object that is pending kill equals None in script, although the reference itself is not
    // null. The not-equal native must agree with that, and an object still equals itself.
    EXPECT_EQ(Call<DWORD>(114, [&](FScriptAssembler& A) { A.ObjectConst(Other).NoObject(); }), True);
    EXPECT_EQ(Call<DWORD>(119, [&](FScriptAssembler& A) { A.ObjectConst(Other).NoObject(); }), 0u);
    EXPECT_EQ(Call<DWORD>(114, [&](FScriptAssembler& A) { A.Self().Self(); }), True);

    FFakeSystemScope System;
    FLogCapture Log;
    Call<DWORD>(231, [](FScriptAssembler& A) { A.StringConst("quiet").NameConst("Tag"); });
    EXPECT_EQ(Log.Num(), 0u);
    GIsStrict = 1;
    // The match begins at the bracket that closes the location in front of the message, so the
    // location itself is left open.
    EXPECT_FATAL(") careful", Call<DWORD>(232, [](FScriptAssembler& A) { A.StringConst("careful"); }));
    GIsStrict = 0;
}

/*-----------------------------------------------------------------------------
    Object natives.
-----------------------------------------------------------------------------*/

TEST_F(ScriptNatives, ClassesStatesAndProbes)
{
    // The class to be tested comes first and the supposed parent second. A null class is a child
    // of nothing.
    EXPECT_EQ(Call<DWORD>(258, [&](FScriptAssembler& A) { A.ObjectConst(Class).ObjectConst(UScriptFixture::StaticClass()); }), True);
    EXPECT_EQ(Call<DWORD>(258, [&](FScriptAssembler& A) { A.ObjectConst(UScriptFixture::StaticClass()).ObjectConst(Class); }), 0u);
    EXPECT_EQ(Call<DWORD>(258, [&](FScriptAssembler& A) { A.NoObject().ObjectConst(Class); }), 0u);
    // The class is looked for by name along the parents of Object's class, without the C++ prefix.
    EXPECT_EQ(Call<DWORD>(303, [](FScriptAssembler& A) { A.NameConst("ScriptFixture"); }), True);
    EXPECT_EQ(Call<DWORD>(303, [](FScriptAssembler& A) { A.NameConst("Function"); }), 0u);
    EXPECT_EQ(Call<FName>(284, [](FScriptAssembler&) {}), FName(NAME_None));

    UState* const Idle = NewState(Class, "Idle");
    UState* const Busy = NewState(Class, "Busy", Idle);
    // A cleared bit means that the state ignores this probe, so Busy ignores Tick and lets
    // everything else through.
    Busy->IgnoreMask = ~(1ull << 36);               // Tick
    Busy->ProbeMask = (1ull << 36) | (1ull << 8);   // Tick, Timer
    FScriptAssembler BusyCode;
    BusyCode.Label("Begin").Stop();
    // The label table is written behind the code, and the state keeps its offset. It therefore has
    // to be made before Into hands the finished script to Busy.
    Busy->LabelTableOffset = (WORD)BusyCode.LabelTable({ { "Begin", "Begin" } });
    BusyCode.Into(Busy);
    Finish(Idle, {});
    Finish(Busy, {});
    // The states are finished before the class that lists them, and InitExecution follows last:
    // from there on the test works with Object's StateFrame.
    Finish(Class, { Idle, Busy });
    Object->InitExecution();

    Call<DWORD>(113, [](FScriptAssembler& A) { A.NameConst("Busy"); });
    EXPECT_EQ(Object->StateFrame->StateNode, Busy);
    // No label was given, so the state starts at "Begin", which is the first byte of its code.
    EXPECT_EQ(Object->StateFrame->Code, Busy->Script.GetData());       // at Begin
    EXPECT_EQ(Call<FName>(284, [](FScriptAssembler&) {}), FName("Busy"));
    EXPECT_EQ(Call<DWORD>(281, [](FScriptAssembler& A) { A.NameConst("Idle"); }), True);     // a parent state
    EXPECT_EQ(Call<DWORD>(281, [&](FScriptAssembler& A) { A.NameConst(Class->GetFName()); }), 0u);

    // Probes: Tick is ignored in Busy, Timer may come back.
    Object->StateFrame->ProbeMask = 0;
    Call<DWORD>(117, [](FScriptAssembler& A) { A.NameConst("Tick"); });
    Call<DWORD>(117, [](FScriptAssembler& A) { A.NameConst("Timer"); });
    // Tick does not get in even though Busy's ProbeMask contains it, because IgnoreMask takes
    // precedence. What remains is the bit for Timer.
    EXPECT_EQ(Object->StateFrame->ProbeMask, 1ull << 8);
    Call<DWORD>(118, [](FScriptAssembler& A) { A.NameConst("Timer"); });
    EXPECT_EQ(Object->StateFrame->ProbeMask, 0u);

    FFakeSystemScope System;
    GIsStrict = 1;
    EXPECT_FATAL("Enable: 'Begin' is not a probe function", Call<DWORD>(118, [](FScriptAssembler& A) { A.NameConst("Begin"); }));
    // The message prints None for the label that was left out.
    EXPECT_FATAL("GotoState (Flying None): State not found", Call<DWORD>(113, [](FScriptAssembler& A) { A.NameConst("Flying"); }));
    EXPECT_FATAL("GotoState (Busy Nowhere): Label not found",
                 Call<DWORD>(113, [](FScriptAssembler& A) { A.NameConst("Busy").NameConst("Nowhere"); }));
    GIsStrict = 0;
    Call<DWORD>(113, [](FScriptAssembler& A) { A.NameConst("Flying"); });
    // Outside strict mode a jump to an unknown state does not stay in Busy: the frame falls back
    // to the class itself, which means no state.
    EXPECT_EQ((UStruct*)Object->StateFrame->StateNode, (UStruct*)Class);
}

TEST_F(ScriptNatives, PropertiesAsTextEnumsAndFinding)
{
    // Text access by name works on public properties alone, which is why Count reads as empty
    // below. The properties in P are shared, so the flags set in this test are taken off again
    // before it ends.
    P.Fixed->SetFlags(ObjectFlags_Public);
    Object->Fixed[0] = 1;
    Object->Fixed[1] = 2;
    Object->Fixed[2] = 3;
    Object->Fixed[3] = 4;
    UFunction* const Get = ByName("GetPropertyText");
    // The name is found without regard to case, and a fixed array is written as one
    // comma-separated text.
    EXPECT_EQ(std::string(*Run<FString>([&](FScriptAssembler& A) { A.Final(Get).StringConst("fixed").EndParms(); })), "1,2,3,4");
    EXPECT_EQ(std::string(*Run<FString>([&](FScriptAssembler& A) { A.Final(Get).StringConst("Count").EndParms(); })), "");

    UFunction* const Set = ByName("SetPropertyText");
    P.Count->SetFlags(ObjectFlags_Public);
    EXPECT_EQ(Run<DWORD>([&](FScriptAssembler& A) { A.Final(Set).StringConst("Count").StringConst("77").EndParms(); }), True);
    EXPECT_EQ(Object->Count, 77);
    // With this bit in PropertyFlags the write is refused: the native answers 0 and Count keeps
    // its 77.
    P.Count->PropertyFlags |= 0x2;
    EXPECT_EQ(Run<DWORD>([&](FScriptAssembler& A) { A.Final(Set).StringConst("Count").StringConst("5").EndParms(); }), 0u);
    EXPECT_EQ(Object->Count, 77);
    P.Count->PropertyFlags &= ~0x2u;
    P.Count->ClearFlags(ObjectFlags_Public);
    P.Fixed->ClearFlags(ObjectFlags_Public);

    UEnum* const Enum = NewEnum("Moods", 2);
    UFunction* const GetEnum = ByName("GetEnum");
    EXPECT_EQ(Run<FName>([&](FScriptAssembler& A) { A.Final(GetEnum).ObjectConst(Enum).IntOne().EndParms(); }), Enum->Names(1));
    // The enum has two names, so index 2 is just past the end and gives None.
    EXPECT_EQ(Run<FName>([&](FScriptAssembler& A) { A.Final(GetEnum).ObjectConst(Enum).IntConst(2).EndParms(); }), FName(NAME_None));

    // Found in a package of the test's own: other tests leave top-level
    // objects named like the shared one behind.
    UFunction* const Find = ByName("FindObject");
    UObject* const Package = Make<UTestPackageStandIn>(nullptr, "NativesFindPkg");
    UScriptFixture* const Found = Make<UScriptFixture>(Package, "Findable");
    // The search is made for objects of Class, so the new object is given that class by hand.
    Found->Class = Class;
    EXPECT_EQ(Run<UObject*>([&](FScriptAssembler& A) { A.Final(Find).StringConst(Found->GetPathName()).ObjectConst(Class).EndParms(); }),
              Found);
    EXPECT_EQ(Run<UObject*>([&](FScriptAssembler& A) { A.Final(Find).StringConst("Core.Nobody").ObjectConst(Class).EndParms(); }),
              nullptr);
}

TEST_F(ScriptNatives, AllObjectsIteratesOverLiveObjectsOfAClass)
{
    UScriptFixture* const Second = NewFixture(Class, "Second");
    UScriptFixture* const Gone = NewFixture(Class, "Gone");
    Gone->bPendingKill = 1;
    // foreach AllObjects(Class, Other) Count = Count + 1;
    UFunction* const Loop = NewFunction(Class, "Loop", {});
    FScriptAssembler A;
    // The native stores each object it finds in Other before the body runs. The word behind the
    // call is the address where the script goes on after the last one.
    A.Op(EX_Iterator).Native(197).ObjectConst(Class).Instance(P.Other).EndParms().WordTo("Pop");
    // The body is a single increment of Count through the native for the postfix operator; its
    // value is not used.
    A.Native(165).Instance(P.Count).EndParms();
    A.Op(EX_IteratorNext);
    A.Label("Pop").Op(EX_IteratorPop);
    A.Return().Nothing();
    A.Into(Loop);
    Object->Count = 0;
    Object->ProcessEvent(Loop, nullptr);
    EXPECT_EQ(Object->Count, 2);                    // Object and Second; Gone is pending kill
    // The loop variable does not keep the last object: it is null once the iteration has run out.
    EXPECT_EQ(Object->Other, nullptr);
    (void)Second;
}

TEST_F(ScriptNatives, NewCreatesAnObjectAndRaisesCreated)
{
    UFunction* const Created = NewFunction(Class, "Created", {});
    FScriptAssembler Body;
    // Leaves a mark that shows that the event ran on the new object, as nothing else sets Count to
    // 99.
    Body.Let().Instance(P.Count).IntConst(99).Return().Nothing();
    Body.Into(Created);
    Finish(Class, { Created });
    // The class was put together by the test, so it borrows the constructor of the C++ class it
    // derives from; EX_New needs one to build the object.
    Class->ClassConstructor = UScriptFixture::StaticClass()->ClassConstructor;
    UPackage* const SavedTransient = UObject::GObjTransientPkg;
    // EX_New gets no outer below and then places the object in the transient package. CorePackage
    // takes that role here, which is what the check of GetOuter relies on.
    UObject::GObjTransientPkg = (UPackage*)CorePackage;
    UObject* const Made = Run<UObject*>([&](FScriptAssembler& A)
    {
        A.Op(EX_New).NoObject().StringConst("").IntConst(0x4).ObjectConst(Class);
    });
    // Restored before the first assertion: ASSERT_NE leaves the test at once when it fails and
    // would otherwise leave the global changed.
    UObject::GObjTransientPkg = SavedTransient;
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->GetClass(), Class);
    EXPECT_EQ(Made->GetOuter(), CorePackage);
    EXPECT_EQ(((UScriptFixture*)Made)->Count, 99);
    // The object belongs to the test, so it is destroyed and then freed by hand, in this order.
    Made->ConditionalDestroy();
    delete Made;
}

TEST_F(ScriptNatives, ReferencersAreTheObjectsThatReferToTheTarget)
{
    UScriptFixture* const Target = NewFixture(Class, "Target");
    UScriptFixture* const Referrer = NewFixture(Class, "Referrer");
    Referrer->Other = Target;
    Object->Found.AddItem(Object);               // replaced by the answer
    UFunction* const Referencers = ByName("GetReferencers");
    // The expression itself names Target as a constant, so the function Run assembles for it
    // refers to Target as well. That makes two referencers.
    Run<DWORD>([&](FScriptAssembler& A) { A.Final(Referencers).ObjectConst(Target).Instance(P.Found).EndParms(); });
    // The referrer, and the function whose code names the target.
    ASSERT_EQ(Object->Found.Num(), 2);
    // The order of the answer is not fixed, so the test first finds out which entry is the
    // referrer.
    const UBOOL bReferrerFirst = Object->Found(0) == Referrer;
    EXPECT_EQ(Object->Found(bReferrerFirst ? 0 : 1), Referrer);
    EXPECT_TRUE(Object->Found(bReferrerFirst ? 1 : 0)->IsA(UFunction::StaticClass()));
    Run<DWORD>([&](FScriptAssembler& A) { A.Final(Referencers).NoObject().Instance(P.Found).EndParms(); });
    // No target means no referencers, and the array with the earlier two entries is emptied.
    EXPECT_EQ(Object->Found.Num(), 0);
}

TEST_F(ScriptNatives, PlatformQueriesAndTheStopwatch)
{
    EXPECT_EQ(Run<INT>([&](FScriptAssembler& A) { A.Final(ByName("PlatformIsUnix")).EndParms(); }), 1);
    EXPECT_EQ(Run<INT>([&](FScriptAssembler& A) { A.Final(ByName("PlatformIs64Bit")).EndParms(); }), 0);
    EXPECT_EQ(Run<INT>([&](FScriptAssembler& A) { A.Final(ByName("PlatformIsWindows")).EndParms(); }), 0);
    GScriptStopWatchTime = 5.0;
    Call<DWORD>(535, [](FScriptAssembler&) {});
    // Without an operand the call leaves the time alone; a true operand resets it to 0.
    EXPECT_EQ(GScriptStopWatchTime, 5.0);
    Call<DWORD>(535, [](FScriptAssembler& A) { A.True(); });
    EXPECT_EQ(GScriptStopWatchTime, 0.0);
}

TEST_F(ScriptNatives, AFailedAssertionEndsTheProgramWithItsLineAndMessage)
{
    const FBuild Holds = [](FScriptAssembler& A) { A.Op(EX_Assert).Word(12).True().StringConst("fine"); };
    // A condition that holds must still pass over the message behind it, which Run's position
    // check confirms.
    Run<DWORD>(Holds);
    FFakeSystemScope System;
    // The line number comes from the word stored in the instruction, and a blank line separates it
    // from the message.
    EXPECT_FATAL("Assertion failed, line 42\r\n\r\nbroken", Run<DWORD>([](FScriptAssembler& A)
    {
        A.Op(EX_Assert).Word(42).False().StringConst("broken");
    }));
}

} // namespace
