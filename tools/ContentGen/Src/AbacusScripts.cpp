/*=============================================================================
    AbacusScripts.cpp: the pawn yard's abacus (ContentYardAbacusClass), an
    unseen actor whose state code, once play begins, reckons with what the
    game's scripts reckon with: integers, bytes, bools and floats and their
    operators, the casts between them and strings, text, vectors, rotators
    and quaternions; dynamic and fixed arrays, structs, switches, asserts,
    class defaults; its own states, labels and probes; and the object
    natives that find, name and load objects. Each group's answers are
    compared with what the operators must give and kept in a verdict
    ("Check PawnYard.Abacus<Group>"), which names the first answer that
    differs and what it was.
=============================================================================*/
#include "ContentGen.h"
#include "ContentScripts.h"
#include "Engine.h"

#include <functional>
#include <string>
#include <vector>

// Builds a script class whose actor tests the script interpreter and its natives from inside a
// running level. The C++ here runs while content is generated and only assembles bytecode: each
// Reckon method appends set-up statements and then hands Judge a list of expressions with their
// expected answers. The groups share the assembler and the working fields of one FAbacus, and some
// read what an earlier one left, so their order matters. The first state runs most groups and goes
// to the second at a label, where the state tests and the player tests end the run. MakeYardAbacus
// makes the class, its fields, functions and states and ties these together.
const char* const ContentYardAbacusClass = "YardAbacus";

namespace
{
    using namespace ContentScript;
    using FExpr = std::function<void(FScriptAssembler&)>;

    // Numbered natives of the object base, as the game's scripts call them.
    enum
    {
        // One script operator can have several overloads, with a number for each, so the alias
        // tells the operand type: N_Less compares ints, N_LessFloat floats, N_LessString text. The
        // number and the operands are written separately, so whoever writes a call must give
        // operands of the alias's types.
        N_ConcatStringString = UObjectNatives::Concat_StringString,
        N_GotoState = UObjectNatives::GotoState,
        N_EqualEqualObject = UObjectNatives::EqualEqual_ObjectObject,
        N_LessString = UObjectNatives::Less_StringString,
        N_GreaterString = UObjectNatives::Greater_StringString,
        N_Enable = UObjectNatives::Enable,
        N_Disable = UObjectNatives::Disable,
        N_NotEqualObject = UObjectNatives::NotEqual_ObjectObject,
        N_LessEqualString = UObjectNatives::LessEqual_StringString,
        N_GreaterEqualString = UObjectNatives::GreaterEqual_StringString,
        N_EqualEqualString = UObjectNatives::EqualEqual_StringString,
        N_NotEqualString = UObjectNatives::NotEqual_StringString,
        N_ComplementEqualString = UObjectNatives::ComplementEqual_StringString,
        N_Len = UObjectNatives::Len,
        N_InStr = UObjectNatives::InStr,
        N_Mid = UObjectNatives::Mid,
        N_Left = UObjectNatives::Left,
        N_Not = UObjectNatives::Not_PreBool,
        N_AndAnd = UObjectNatives::AndAnd_BoolBool,
        N_XorXor = UObjectNatives::XorXor_BoolBool,
        N_OrOr = UObjectNatives::OrOr_BoolBool,
        N_MultiplyEqualByte = UObjectNatives::MultiplyEqual_ByteByte,
        N_DivideEqualByte = UObjectNatives::DivideEqual_ByteByte,
        N_AddEqualByte = UObjectNatives::AddEqual_ByteByte,
        N_SubtractEqualByte = UObjectNatives::SubtractEqual_ByteByte,
        N_PreIncrementByte = UObjectNatives::AddAdd_PreByte,
        N_PreDecrementByte = UObjectNatives::SubtractSubtract_PreByte,
        // The Post forms answer the value before the step and the Pre forms the value after it.
        // The groups of ints and bytes check both the answer and what is left in the field.
        N_PostIncrementByte = UObjectNatives::AddAdd_Byte,
        N_PostDecrementByte = UObjectNatives::SubtractSubtract_Byte,
        N_Complement = UObjectNatives::Complement_PreInt,
        N_EqualEqualRotator = UObjectNatives::EqualEqual_RotatorRotator,
        N_Negate = UObjectNatives::Subtract_PreInt,
        N_LessLessInt = UObjectNatives::LessLess_IntInt,
        N_GreaterGreaterInt = UObjectNatives::GreaterGreater_IntInt,
        N_Less = UObjectNatives::Less_IntInt,
        N_EqualEqualInt = UObjectNatives::EqualEqual_IntInt,
        N_AndInt = UObjectNatives::And_IntInt,
        N_XorInt = UObjectNatives::Xor_IntInt,
        N_OrInt = UObjectNatives::Or_IntInt,
        N_MultiplyEqualIntFloat = UObjectNatives::MultiplyEqual_IntFloat,
        N_DivideEqualIntFloat = UObjectNatives::DivideEqual_IntFloat,
        N_AddEqualInt = UObjectNatives::AddEqual_IntInt,
        N_SubtractEqualInt = UObjectNatives::SubtractEqual_IntInt,
        N_PreIncrementInt = UObjectNatives::AddAdd_PreInt,
        N_PreDecrementInt = UObjectNatives::SubtractSubtract_PreInt,
        N_PostIncrementInt = UObjectNatives::AddAdd_Int,
        N_PostDecrementInt = UObjectNatives::SubtractSubtract_Int,
        N_Rand = UObjectNatives::Rand,
        N_AtString = UObjectNatives::At_StringString,
        N_NegateFloat = UObjectNatives::Subtract_PreFloat,
        N_Power = UObjectNatives::MultiplyMultiply_FloatFloat,
        N_Percent = UObjectNatives::Percent_FloatFloat,
        N_SubtractFloat = UObjectNatives::Subtract_FloatFloat,
        N_LessFloat = UObjectNatives::Less_FloatFloat,
        N_GreaterEqualFloat = UObjectNatives::GreaterEqual_FloatFloat,
        N_MultiplyEqualFloat = UObjectNatives::MultiplyEqual_FloatFloat,
        N_DivideEqualFloat = UObjectNatives::DivideEqual_FloatFloat,
        N_AddEqualFloat = UObjectNatives::AddEqual_FloatFloat,
        N_SubtractEqualFloat = UObjectNatives::SubtractEqual_FloatFloat,
        N_Abs = UObjectNatives::Abs,
        N_Sin = UObjectNatives::Sin,
        N_Cos = UObjectNatives::Cos,
        N_Tan = UObjectNatives::Tan,
        N_Atan = UObjectNatives::Atan,
        N_Exp = UObjectNatives::Exp,
        N_Loge = UObjectNatives::Loge,
        N_Sqrt = UObjectNatives::Sqrt,
        N_Square = UObjectNatives::Square,
        N_FRand = UObjectNatives::FRand,
        N_ShiftRightLogical = UObjectNatives::GreaterGreaterGreater_IntInt,
        N_AllObjects = UObjectNatives::AllObjects,
        N_StrCmp = UObjectNatives::StrCmp,
        N_Repl = UObjectNatives::Repl,
        N_Eval = UObjectNatives::Eval,
        N_NotEqualRotator = UObjectNatives::NotEqual_RotatorRotator,
        N_ComplementEqualFloat = UObjectNatives::ComplementEqual_FloatFloat,
        N_NegateVector = UObjectNatives::Subtract_PreVector,
        N_MultiplyFloatVector = UObjectNatives::Multiply_FloatVector,
        N_DivideVectorFloat = UObjectNatives::Divide_VectorFloat,
        N_AddVector = UObjectNatives::Add_VectorVector,
        N_SubtractVector = UObjectNatives::Subtract_VectorVector,
        N_NotEqualVector = UObjectNatives::NotEqual_VectorVector,
        N_Dot = UObjectNatives::Dot_VectorVector,
        N_Cross = UObjectNatives::Cross_VectorVector,
        N_MultiplyEqualVectorFloat = UObjectNatives::MultiplyEqual_VectorFloat,
        N_DivideEqualVectorFloat = UObjectNatives::DivideEqual_VectorFloat,
        N_AddEqualVector = UObjectNatives::AddEqual_VectorVector,
        N_SubtractEqualVector = UObjectNatives::SubtractEqual_VectorVector,
        N_VSize = UObjectNatives::VSize,
        N_Invert = UObjectNatives::Invert,
        N_GetAxes = UObjectNatives::GetAxes,
        N_GetUnAxes = UObjectNatives::GetUnAxes,
        N_Right = UObjectNatives::Right,
        N_Caps = UObjectNatives::Caps,
        N_Chr = UObjectNatives::Chr,
        N_Asc = UObjectNatives::Asc,
        N_Locs = UObjectNatives::Locs,
        N_Divide = UObjectNatives::Divide,
        N_Split = UObjectNatives::Split,
        N_EqualEqualBool = UObjectNatives::EqualEqual_BoolBool,
        N_NotEqualBool = UObjectNatives::NotEqual_BoolBool,
        N_FMin = UObjectNatives::FMin,
        N_Lerp = UObjectNatives::Lerp,
        N_Smerp = UObjectNatives::Smerp,
        N_Min = UObjectNatives::Min,
        N_Max = UObjectNatives::Max,
        N_Clamp = UObjectNatives::Clamp,
        N_VRand = UObjectNatives::VRand,
        N_Ceil = UObjectNatives::Ceil,
        N_EqualEqualName = UObjectNatives::EqualEqual_NameName,
        N_NotEqualName = UObjectNatives::NotEqual_NameName,
        N_Round = UObjectNatives::Round,
        N_ClassIsChildOf = UObjectNatives::ClassIsChildOf,
        N_LessLessVectorRotator = UObjectNatives::LessLess_VectorRotator,
        N_GreaterGreaterVectorRotator = UObjectNatives::GreaterGreater_VectorRotator,
        N_IsInState = UObjectNatives::IsInState,
        N_GetStateName = UObjectNatives::GetStateName,
        N_MultiplyRotatorFloat = UObjectNatives::Multiply_RotatorFloat,
        N_MultiplyFloatRotator = UObjectNatives::Multiply_FloatRotator,
        N_DivideRotatorFloat = UObjectNatives::Divide_RotatorFloat,
        N_MultiplyEqualRotatorFloat = UObjectNatives::MultiplyEqual_RotatorFloat,
        N_DivideEqualRotatorFloat = UObjectNatives::DivideEqual_RotatorFloat,
        N_MultiplyEqualVectorVector = UObjectNatives::MultiplyEqual_VectorVector,
        N_MirrorVectorByNormal = UObjectNatives::MirrorVectorByNormal,
        N_IsA = UObjectNatives::IsA,
        N_AddRotator = UObjectNatives::Add_RotatorRotator,
        N_SubtractRotator = UObjectNatives::Subtract_RotatorRotator,
        N_AddEqualRotator = UObjectNatives::AddEqual_RotatorRotator,
        N_SubtractEqualRotator = UObjectNatives::SubtractEqual_RotatorRotator,
        N_RotRand = UObjectNatives::RotRand,
        N_ConcatEqualString = UObjectNatives::ConcatEqual_StringString,
        N_AtEqualString = UObjectNatives::AtEqual_StringString,
        N_SubtractEqualString = UObjectNatives::SubtractEqual_StringString,
        N_StopWatch = UObjectNatives::StopWatch,
    };
    // Primitive casts.
    enum
    {
        // Codes for FScriptAssembler::Cast, named source first and target second. The cast is
        // written before the expression it converts, so a cast of a call is Cast, then the whole
        // call. The numbers belong to the interpreter and must agree with it; 70 is not used by
        // the groups here.
        C_RotatorToVector = 57, C_ByteToInt = 58, C_ByteToBool = 59, C_ByteToFloat = 60, C_IntToByte = 61,
        C_IntToBool = 62, C_IntToFloat = 63, C_BoolToByte = 64, C_BoolToInt = 65, C_BoolToFloat = 66,
        C_FloatToByte = 67, C_FloatToInt = 68, C_FloatToBool = 69, C_ObjectToBool = 71, C_NameToBool = 72,
        C_StringToByte = 73, C_StringToInt = 74, C_StringToBool = 75, C_StringToFloat = 76, C_StringToVector = 77,
        C_StringToRotator = 78, C_VectorToBool = 79, C_VectorToRotator = 80, C_RotatorToBool = 81,
        C_ByteToString = 82, C_IntToString = 83, C_BoolToString = 84, C_FloatToString = 85, C_ObjectToString = 86,
        C_NameToString = 87, C_VectorToString = 88, C_RotatorToString = 89,
    };

    // One answer of a group: what it is, the bool expression that holds
    // when it is right, and the string expression of what was answered.
    struct FItem
    {
        // Goes into the verdict when the item misses, so it should tell the item apart from the
        // others of its group.
        std::string What;
        // Writes the test. It is written in the order of the list, and an item that assigns to a
        // field changes what the items after it find there.
        FExpr Holds;
        // Writes the failure text's expression, which must give a string. The item's expression
        // thus stands in the code twice, in the test and here; while the item holds, the one here
        // is not reached. It may be left empty, and the verdict then gives the name alone.
        FExpr Answered;
    };

    // The abacus's reckoning, written as one run of state code.
    class FAbacus
    {
    public:
        // The code of one state. Whatever is called on it is appended at its end, so the order of
        // the C++ calls is the order of the script's statements. Functions have assemblers of
        // their own, and the second state gets a new one.
        FScriptAssembler A;
        // The script class under construction; the fields below belong to it and are addressed as
        // instance variables of the actor.
        UClass* Class = nullptr;
        // Its working fields.
        UIntProperty* Count = nullptr;
        // Goes through the byte operators first and is later set back to 0 to count the abacuses
        // of the level.
        UByteProperty* Tally = nullptr;
        // Left at 3 by the float operators, then set to 4.5 through its name and a text by the
        // object group.
        UFloatProperty* Sum = nullptr;
        UStrProperty* Text = nullptr;
        // A text reused by several groups: the narrowed wide text, then the left part of Divide,
        // then the array word saved before the array is cut. Each is judged before the next one is
        // written.
        UStrProperty* Before = nullptr;
        UStrProperty* After = nullptr;
        // Runs through the vector assignments, then keeps the unrotated X axis while its source is
        // inverted in place, and last serves the struct comparison.
        UStructProperty* Point = nullptr;
        // Receives the forward axis. The object group later puts the two ends of the curve's
        // domain into its X and Y, and those of the range into the X and Y of AxisY, so it must
        // come after the axes are judged.
        UStructProperty* AxisX = nullptr;
        UStructProperty* AxisY = nullptr;
        UStructProperty* AxisZ = nullptr;
        UStructProperty* UnX = nullptr;
        UStructProperty* UnY = nullptr;
        UStructProperty* UnZ = nullptr;
        UStructProperty* Turn = nullptr;
        // Typed as the plane struct, whose four floats X, Y, Z and W serve as the quaternion's.
        UStructProperty* Quat = nullptr;
        UArrayProperty* Words = nullptr;
        // Four ints that keep array lengths as they were at certain moments, since the array has
        // changed again by the time the group is judged. The last is left unset on purpose and is
        // expected to read 0.
        UIntProperty* Slots = nullptr;
        // The variable the counting iterators put each object into, and the actor the floor trace
        // answers. In the script class it is called Picked.
        UObjectProperty* Found = nullptr;
        UIntProperty* Entered = nullptr;
        UIntProperty* Left = nullptr;
        UIntProperty* Weighed = nullptr;
        UIntProperty* WeighedGlobally = nullptr;
        UStrProperty* Switched = nullptr;
        UStructProperty* Shade = nullptr;
        UStructProperty* HitAt = nullptr;
        UStructProperty* HitNormal = nullptr;
        // The actor the context calls go to: the second bead spawned, then each bead as it is
        // destroyed, and in the second state the player controller that was found.
        UObjectProperty* Bead = nullptr;
        UObjectProperty* Material = nullptr;
        // Ten counters, one for each iterator loop of the actor group. Slot 0 is used twice: for
        // the actors based on the abacus, and after that verdict for the beads left once they are
        // destroyed, which the second state judges.
        UIntProperty* Counts = nullptr;
        UIntProperty* Bumps = nullptr;
        UStructProperty* Curve = nullptr;
        UStruct* CurveStruct = nullptr;
        UFunction* SumSquares = nullptr;
        UFunction* Glide = nullptr;
        UFunction* TallyOf = nullptr;
        // The variable that holds the delegate's binding. It is a field apart from the function
        // OnBump, whose body runs while nothing is bound.
        UDelegateProperty* OnBump = nullptr;
        // Members of the native vector, rotator and plane structs, looked up once so that
        // expressions can read one component of a field or of a call's result.
        UProperty* X = nullptr;
        UProperty* Y = nullptr;
        UProperty* Z = nullptr;
        UProperty* Yaw = nullptr;
        UProperty* QuatW = nullptr;

        // Labels must not repeat within one assembler, so each call takes the next number: k0, k1,
        // k2. An expression that needs a label has to ask for it while it is being written and not
        // when it is made, because Judge may write it twice.
        std::string Fresh() { return "k" + std::to_string(Labels++); }

        // Verdict = "ok <Ok>" when every item holds, else "FAILED <Failed>:
        // <what> answered <answer>" for the first that does not.
        void Judge(UStrProperty* Verdict, const std::vector<FItem>& Items, const char* Ok, const char* Failed)
        {
            // The end of the group, to which the good verdict and the failure branches jump.
            const std::string Given = Fresh();
            std::vector<std::string> Misses;
            // The tests come first, one after the other, each jumping to its own failure branch.
            // For two items the code reads: test 0, test 1, ok, jump out, miss 0, jump out, miss
            // 1, jump out, end. The first miss leaves the chain, so the items after it are not run
            // and their assignments do not happen.
            for (const FItem& Item : Items)
            {
                Misses.push_back(Fresh());
                // The jump is written before its condition, as the interpreter reads the target
                // first and then evaluates the expression that follows.
                A.JumpIfNot(Misses.back().c_str());
                Item.Holds(A);
            }
            // Reached when no test has jumped away.
            A.Let().Instance(Verdict).StringConst((std::string("ok ") + Ok).c_str());
            A.Jump(Given.c_str());
            // The branches repeat the order of the items, so that Misses[i] and Items[i] belong
            // together.
            for (size_t i = 0; i < Items.size(); i++)
            {
                A.Label(Misses[i].c_str()).Let().Instance(Verdict);
                const std::string Head = std::string("FAILED ") + Failed + ": " + Items[i].What;
                if (Items[i].Answered)
                {
                    // The join's two operands are the fixed text and the item's answer, which must
                    // already be a string. For example: "FAILED a byte operator answered wrong:
                    // 144 /= 3 answered 47".
                    A.Native(N_ConcatStringString).StringConst((Head + " answered ").c_str());
                    Items[i].Answered(A);
                    A.EndParms();
                }
                else
                    A.StringConst(Head.c_str());
                A.Jump(Given.c_str());
            }
            // The label ends the group without a statement of its own; the next group's code
            // follows directly, whether this one passed or missed.
            A.Label(Given.c_str());
        }

        // Items comparing what E gives with a constant.
        static FItem Int(const std::string& What, FExpr E, INT Expected)
        {
            // The lambdas capture by copy, because they outlive this call and are run later by
            // Judge. E is written in both, once to be compared and once to be turned into text.
            return { What, [=](FScriptAssembler& S) { S.Native(N_EqualEqualInt); E(S); S.IntConst(Expected).EndParms(); },
                     [=](FScriptAssembler& S) { S.Cast(C_IntToString); E(S); } };
        }
        static FItem Float(const std::string& What, FExpr E, FLOAT Expected, FLOAT Tolerance)
        {
            // Written from the outside in: Less(Abs(Subtract(E, Expected)), Tolerance). The first
            // two EndParms close Subtract and Abs, and the last closes Less. The difference must
            // be below the tolerance, so a tolerance of 0 would fail an exact answer.
            return { What, [=](FScriptAssembler& S) {
                        S.Native(N_LessFloat).Native(N_Abs).Native(N_SubtractFloat);
                        E(S);
                        S.FloatConst(Expected).EndParms().EndParms().FloatConst(Tolerance).EndParms();
                    },
                     [=](FScriptAssembler& S) { S.Cast(C_FloatToString); E(S); } };
        }
        static FItem String(const std::string& What, FExpr E, const char* Expected)
        {
            // Copied into a string of its own, so that the lambda does not depend on the caller's
            // pointer.
            const std::string Text = Expected;
            // The failure text puts a quote mark before the answer, so that an empty answer or one
            // that starts with a space can be seen. The equality used here tells upper from lower
            // case.
            return { What, [=](FScriptAssembler& S) { S.Native(N_EqualEqualString); E(S); S.StringConst(Text.c_str()).EndParms(); },
                     [=](FScriptAssembler& S) { S.Native(N_ConcatStringString).StringConst("'"); E(S); S.EndParms(); } };
        }
        static FItem Vector(const std::string& What, FExpr E, const FVector& Expected, FLOAT Tolerance)
        {
            // The length of the difference is compared, so one tolerance covers the three
            // components together: an error of 0.0008 in two of them makes about 0.0011 and misses
            // a tolerance of 0.001.
            return { What, [=](FScriptAssembler& S) {
                        S.Native(N_LessFloat).Native(N_VSize).Native(N_SubtractVector);
                        E(S);
                        S.VectorConst(Expected.X, Expected.Y, Expected.Z).EndParms().EndParms().FloatConst(Tolerance).EndParms();
                    },
                     [=](FScriptAssembler& S) { S.Cast(C_VectorToString); E(S); } };
        }
        static FItem Rotator(const std::string& What, FExpr E, INT Pitch, INT Yaw, INT Roll)
        {
            // Compared exactly, with no tolerance. Answers that come out of trigonometry are
            // better taken as one component cast to float and judged by Float, as the axes and
            // quaternion groups do.
            return { What, [=](FScriptAssembler& S) { S.Native(N_EqualEqualRotator); E(S); S.RotationConst(Pitch, Yaw, Roll).EndParms(); },
                     [=](FScriptAssembler& S) { S.Cast(C_RotatorToString); E(S); } };
        }
        static FItem Bool(const std::string& What, FExpr E)
        {
            // The expression is its own test, so something expected to be false has to be wrapped
            // in Not by the caller. A miss then reports False for the wrapped expression.
            return { What, E, [=](FScriptAssembler& S) { S.Cast(C_BoolToString); E(S); } };
        }
        static FItem Byte(const std::string& What, FExpr E, INT Expected)
        {
            // The byte is widened to an int and compared as one, which lets the expected value and
            // the failure text go through Int.
            return Int(What, [=](FScriptAssembler& S) { S.Cast(C_ByteToInt); E(S); }, Expected);
        }

        // Expressions of the working fields.
        FExpr Field(UProperty* P) const { return [=](FScriptAssembler& S) { S.Instance(P); }; }
        // The member comes before the struct it is read from, as the bytecode has it.
        FExpr Member(UProperty* M, UProperty* P) const { return [=](FScriptAssembler& S) { S.StructMember(M).Instance(P); }; }
        // Native Number of the arguments Args writes.
        static FExpr Call(INT Number, FExpr Args)
        {
            // Args writes the operands and nothing else; the end mark is added here. Because the
            // result is again an expression, calls can be nested as operands of other calls.
            return [=](FScriptAssembler& S) { S.Native(Number); Args(S); S.EndParms(); };
        }
        static FExpr CallFinal(UFunction* F, FExpr Args)
        {
            // For functions reached by pointer instead of by number: those scripted in this class
            // and the natives declared by name. F must exist already when the expression is made.
            return [=](FScriptAssembler& S) { S.Final(F); Args(S); S.EndParms(); };
        }

    private:
        // Part of the copied state when an FAbacus is copied, so the second state's labels go on
        // from where the first state's ended.
        INT Labels = 0;
    };

    // A by-name native of the object base.
    UFunction* ObjectNative(const char* Name, const char* Params, char Result)
    {
        // Params has a letter for each parameter, and Result is the letter of the return value:
        // "vf" with 'q' takes a vector and a float and gives a quaternion. The letters must agree
        // with what the native reads, since the calls write their operands by them.
        return DeclareNative(UObject::StaticClass(), Name, Params, Result);
    }

    // Makes a field and notes it in Fields, which is handed to AddFields in one go once the list
    // is complete. A field made without this list would not be linked into the class with the
    // others.
    template<class T> T* Working(UClass* Class, const char* Name, std::vector<UProperty*>& Fields)
    {
        T* const Property = NewField<T>(Class, Name);
        Fields.push_back(Property);
        return Property;
    }
    UStructProperty* WorkingStruct(UClass* Class, const char* Name, UStruct* Struct, std::vector<UProperty*>& Fields)
    {
        UStructProperty* const Property = Working<UStructProperty>(Class, Name, Fields);
        // Set at once, because the struct decides the field's size and must be known before the
        // class's fields are laid out.
        Property->Struct = Struct;
        return Property;
    }

    // SumSquares(N): 1 + 4 + ... + N * N, and Glide(Step): the sum of half
    // of each of 0, Step, 2 Step, ... below 2; loops over locals, as a
    // game's scripts tally.
    void MakeLoops(FAbacus& K)
    {
        // The plain arithmetic natives, needed by the scripted functions alone; the groups test
        // the other operators.
        enum
        {
            N_MultiplyInt = UObjectNatives::Multiply_IntInt,
            N_AddInt = UObjectNatives::Add_IntInt,
            N_LessEqualInt = UObjectNatives::LessEqual_IntInt,
            N_MultiplyFloat = UObjectNatives::Multiply_FloatFloat,
            N_AddFloat = UObjectNatives::Add_FloatFloat,
        };
        {
            // The order of Add is the order of the parameters, with the locals after them. Finish
            // comes before the code is written, since the code refers to the function's own
            // properties.
            FFunctionBuilder F(K.Class, "SumSquares", 0);
            UProperty* const N = F.Add<UIntProperty>("N", In);
            F.Add<UIntProperty>("ReturnValue", Ret);
            UProperty* const I = F.Add<UIntProperty>("I", Local);
            UProperty* const Total = F.Add<UIntProperty>("Total", Local);
            K.SumSquares = F.Finish();
            // Each function is written with an assembler of its own and put into the function by
            // Into, so the labels Top and Done can be used again in the next one.
            FScriptAssembler A;
            A.Let().Local(Total).IntZero();
            A.Let().Local(I).IntOne();
            // The test stands at the top, so with N = 0 the body is not entered and the answer is
            // the 0 set above. For N = 3 the total runs 1, 5, 14.
            A.Label("Top").JumpIfNot("Done").Native(N_LessEqualInt).Local(I).Local(N).EndParms();
            A.Let().Local(Total).Native(N_AddInt).Local(Total).Native(N_MultiplyInt).Local(I).Local(I).EndParms().EndParms();
            A.Let().Local(I).Native(N_AddInt).Local(I).IntOne().EndParms();
            A.Jump("Top");
            A.Label("Done").Return().Local(Total);
            A.Into(K.SumSquares);
        }
        {
            FFunctionBuilder F(K.Class, "Glide", 0);
            UProperty* const Step = F.Add<UFloatProperty>("Step", In);
            F.Add<UFloatProperty>("ReturnValue", Ret);
            UProperty* const X = F.Add<UFloatProperty>("X", Local);
            UProperty* const Total = F.Add<UFloatProperty>("Total", Local);
            K.Glide = F.Finish();
            FScriptAssembler A;
            A.Let().Local(Total).FloatConst(0.f);
            A.Let().Local(X).FloatConst(0.f);
            // Step must be above 0, or X does not reach 2. With 0.25 the body runs eight times,
            // for 0 to 1.75; these add up to 7, and half of that is 3.5. Such steps are exact in
            // binary, so the last pass is not lost or doubled by rounding.
            A.Label("Top").JumpIfNot("Done").Native(N_LessFloat).Local(X).FloatConst(2.f).EndParms();
            A.Let().Local(Total).Native(N_AddFloat).Local(Total).Native(N_MultiplyFloat).Local(X).FloatConst(0.5f).EndParms().EndParms();
            A.Let().Local(X).Native(N_AddFloat).Local(X).Local(Step).EndParms();
            A.Jump("Top");
            A.Label("Done").Return().Local(Total);
            A.Into(K.Glide);
        }
        {
            // Tally(N) = SumSquares(N) + SumSquares(2), the calls' values straight into a local.
            FFunctionBuilder F(K.Class, "Tally", 0);
            UProperty* const N = F.Add<UIntProperty>("N", In);
            F.Add<UIntProperty>("ReturnValue", Ret);
            UProperty* const Total = F.Add<UIntProperty>("Total", Local);
            UProperty* const More = F.Add<UIntProperty>("More", Local);
            K.TallyOf = F.Finish();
            FScriptAssembler A;
            // SumSquares must have been made before this, as the call is bound to its pointer.
            // With N = 3 the two calls give 14 and 5, so Tally answers 19, and the second call
            // must not disturb the local that holds the first result.
            A.Let().Local(Total).Final(K.SumSquares).Local(N).EndParms();
            A.Let().Local(More).Final(K.SumSquares).IntConst(2).EndParms();
            A.Let().Local(Total).Native(N_AddInt).Local(Total).Local(More).EndParms();
            A.Return().Local(Total);
            A.Into(K.TallyOf);
        }
    }

    // Integers: the bit operators, the assignment forms and steps, the
    // bounds and a roll of one face.
    void ReckonInts(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        const FExpr Count = K.Field(K.Count);
        // The assignments below form one chain on this field, and each item names the value it
        // starts from. It ends at 13, which the object group later reads back as text, so a change
        // to the chain has to be carried over there.
        A.Let().Instance(K.Count).IntConst(10);
        const auto Op = [&](INT Number, FExpr L, INT R) {
            // The left operand is an expression, so that the same helper writes constants and the
            // field; an assigning operator needs the field, since it writes to its left operand.
            return FAbacus::Call(Number, [=](FScriptAssembler& S) { L(S); S.IntConst(R); });
        };
        const auto Const = [](INT V) { return FExpr([=](FScriptAssembler& S) { S.IntConst(V); }); };
        // The step operators take the field alone and change it.
        const auto Step = [&](INT Number) { return FAbacus::Call(Number, Count); };
        // 10 * 2.5 is 25, and 25 / 4.0 is 6.25, cut to 6. Then 16, 13, and the four steps: 14 and
        // 13 from the Pre forms, 13 (leaving 14) and 14 (leaving 13) from the Post forms. The two
        // right shifts differ in the sign: -64 >> 2 keeps it and gives -16, while -1 >>> 28 brings
        // in zeros and leaves four ones, 15. Rand(1) has 0 as its one possible answer, which makes
        // it testable.
        K.Judge(Verdict, {
            FAbacus::Int("~5", FAbacus::Call(N_Complement, Const(5)), -6),
            FAbacus::Int("-7", FAbacus::Call(N_Negate, Const(7)), -7),
            FAbacus::Int("3 << 4", Op(N_LessLessInt, Const(3), 4), 48),
            FAbacus::Int("-64 >> 2", Op(N_GreaterGreaterInt, Const(-64), 2), -16),
            FAbacus::Int("-1 >>> 28", Op(N_ShiftRightLogical, Const(-1), 28), 15),
            FAbacus::Int("12 & 10", Op(N_AndInt, Const(12), 10), 8),
            FAbacus::Int("12 ^ 10", Op(N_XorInt, Const(12), 10), 6),
            FAbacus::Int("12 | 10", Op(N_OrInt, Const(12), 10), 14),
            FAbacus::Int("10 *= 2.5", FAbacus::Call(N_MultiplyEqualIntFloat, [=](FScriptAssembler& S) { Count(S); S.FloatConst(2.5f); }), 25),
            FAbacus::Int("25 /= 4.0", FAbacus::Call(N_DivideEqualIntFloat, [=](FScriptAssembler& S) { Count(S); S.FloatConst(4.f); }), 6),
            FAbacus::Int("6 += 10", Op(N_AddEqualInt, Count, 10), 16),
            FAbacus::Int("16 -= 3", Op(N_SubtractEqualInt, Count, 3), 13),
            FAbacus::Int("++13", Step(N_PreIncrementInt), 14),
            FAbacus::Int("--14", Step(N_PreDecrementInt), 13),
            FAbacus::Int("13++", Step(N_PostIncrementInt), 13),
            FAbacus::Int("14--", Step(N_PostDecrementInt), 14),
            FAbacus::Int("the count after its steps", Count, 13),
            FAbacus::Int("Min(3, -2)", Op(N_Min, Const(3), -2), -2),
            FAbacus::Int("Max(3, -2)", Op(N_Max, Const(3), -2), 3),
            FAbacus::Int("Clamp(15, 0, 10)", FAbacus::Call(N_Clamp, [](FScriptAssembler& S) { S.IntConst(15).IntZero().IntConst(10); }), 10),
            FAbacus::Int("Rand(1)", FAbacus::Call(N_Rand, Const(1)), 0),
            FAbacus::Int("SumSquares(10)", FAbacus::CallFinal(K.SumSquares, Const(10)), 385),
            FAbacus::Int("SumSquares(0)", FAbacus::CallFinal(K.SumSquares, Const(0)), 0),
            FAbacus::Int("Tally(3), 14 + 5", FAbacus::CallFinal(K.TallyOf, Const(3)), 19),
        }, "its integers reckon as their operators say", "an integer operator answered wrong");
    }

    // Bytes: the assignment forms wrap at 256; the steps.
    void ReckonBytes(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        const FExpr Tally = K.Field(K.Tally);
        // A chain like that of the ints. It starts at 200 so that the first product already passes
        // 255.
        A.Let().Instance(K.Tally).ByteConst(200);
        const auto Op = [&](INT Number, BYTE R) {
            return FAbacus::Call(Number, [=](FScriptAssembler& S) { Tally(S); S.ByteConst(R); });
        };
        const auto Step = [&](INT Number) { return FAbacus::Call(Number, Tally); };
        // 200 * 2 is 400, less 256 is 144; then 48 and 58. 58 - 60 is -2, which wraps to 254. The
        // steps go to 255, then 255++ answers 255 and leaves 0, --0 wraps back to 255, and 255--
        // answers 255 and leaves 254.
        K.Judge(Verdict, {
            FAbacus::Byte("200 *= 2", Op(N_MultiplyEqualByte, 2), 144),
            FAbacus::Byte("144 /= 3", Op(N_DivideEqualByte, 3), 48),
            FAbacus::Byte("48 += 10", Op(N_AddEqualByte, 10), 58),
            FAbacus::Byte("58 -= 60", Op(N_SubtractEqualByte, 60), 254),
            FAbacus::Byte("++254", Step(N_PreIncrementByte), 255),
            FAbacus::Byte("255++", Step(N_PostIncrementByte), 255),
            FAbacus::Byte("--0", Step(N_PreDecrementByte), 255),
            FAbacus::Byte("255--", Step(N_PostDecrementByte), 255),
            FAbacus::Byte("the tally after its steps", Tally, 254),
        }, "its bytes reckon and wrap as their operators say", "a byte operator answered wrong");
    }

    // Bools: the comparisons and the short-circuit operators, which pass
    // over their second operand once the first decides.
    void ReckonBools(FAbacus& K, UStrProperty* Verdict)
    {
        // Writes && or || with constant operands. The first operand is followed by a skip with the
        // distance to End, so that the native can pass over the second operand once the first has
        // decided.
        const auto Short = [&K](INT Number, bool bFirst, bool bSecond) {
            return FExpr([&K, Number, bFirst, bSecond](FScriptAssembler& S) {
                // Asked for on each writing, since the expression may stand in both the test and
                // the failure text and a label can be set once.
                const std::string End = K.Fresh();
                S.Native(Number);
                bFirst ? S.True() : S.False();
                S.Op(EX_Skip).SkipTo(End.c_str());
                bSecond ? S.True() : S.False();
                // The label stands after the end mark, so a skip passes over the second operand
                // and the mark together. A label before the mark would leave it in the code to be
                // read as the next token.
                S.EndParms().Label(End.c_str());
            });
        };
        // ^^ and != need both operands to decide, so they are written as plain calls without a
        // skip.
        const auto Pair = [](INT Number, bool bA, bool bB) {
            return FAbacus::Call(Number, [=](FScriptAssembler& S) { bA ? S.True() : S.False(); bB ? S.True() : S.False(); });
        };
        const auto Not = [](FExpr E) { return FAbacus::Call(N_Not, E); };
        // Both operators are tried with a first operand that decides and with one that does not:
        // False && True and True || False take the skip, the others go on to the second operand.
        // The expected falses are wrapped in Not.
        K.Judge(Verdict, {
            FAbacus::Bool("True && True", Short(N_AndAnd, true, true)),
            FAbacus::Bool("!(True && False)", Not(Short(N_AndAnd, true, false))),
            FAbacus::Bool("!(False && True)", Not(Short(N_AndAnd, false, true))),
            FAbacus::Bool("False || True", Short(N_OrOr, false, true)),
            FAbacus::Bool("True || False", Short(N_OrOr, true, false)),
            FAbacus::Bool("!(False || False)", Not(Short(N_OrOr, false, false))),
            FAbacus::Bool("True ^^ False", Pair(N_XorXor, true, false)),
            FAbacus::Bool("!(True ^^ True)", Not(Pair(N_XorXor, true, true))),
            FAbacus::Bool("True != False", Pair(N_NotEqualBool, true, false)),
            FAbacus::Bool("!(False != False)", Not(Pair(N_NotEqualBool, false, false))),
        }, "its bools reckon and short-circuit as their operators say", "a bool operator answered wrong");
    }

    // Floats: powers, remainders, the assignment forms, the maths functions.
    void ReckonFloats(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        const FExpr Sum = K.Field(K.Sum);
        // The start of the chain of float assignments: 3, 12, 1.5, 3.75 and back to 3.
        A.Let().Instance(K.Sum).FloatConst(3.f);
        const auto C = [](FLOAT V) { return FExpr([=](FScriptAssembler& S) { S.FloatConst(V); }); };
        // Takes constants alone, in the order of the native's parameters: Lerp and Smerp have the
        // weight first and then the two ends.
        const auto Of = [](INT Number, std::vector<FLOAT> Args) {
            return FAbacus::Call(Number, [=](FScriptAssembler& S) { for (FLOAT V : Args) S.FloatConst(V); });
        };
        const auto Assign = [&](INT Number, FLOAT R) {
            return FAbacus::Call(Number, [=](FScriptAssembler& S) { Sum(S); S.FloatConst(R); });
        };
        const auto Named = [](const char* Name, std::vector<FLOAT> Args) {
            // Asin and Acos are reached by name. Their parameter letters are an 'f' for each
            // argument given, so the length of Args decides the declared signature.
            UFunction* const F = ObjectNative(Name, std::string(Args.size(), 'f').c_str(), 'f');
            return FAbacus::CallFinal(F, [=](FScriptAssembler& S) { for (FLOAT V : Args) S.FloatConst(V); });
        };
        const FLOAT Tight = 0.0005f;
        // Atan takes two operands and keeps the quadrant: (1, -1) gives three quarters of pi, not
        // minus one quarter. Smerp follows 3a² - 2a³, so at 0.25 it is 0.1875 - 0.03125 = 0.15625.
        // Round(2.7) is expected to give 2, as this native cuts instead of going to the nearest.
        // The two FRand items draw separately and check one bound each.
        K.Judge(Verdict, {
            FAbacus::Float("2 ** 10", Of(N_Power, { 2.f, 10.f }), 1024.f, Tight),
            FAbacus::Float("7.5 % 2", Of(N_Percent, { 7.5f, 2.f }), 1.5f, Tight),
            FAbacus::Bool("1 ~= 1.00001", Of(N_ComplementEqualFloat, { 1.f, 1.00001f })),
            FAbacus::Bool("!(1 ~= 1.01)", FAbacus::Call(N_Not, Of(N_ComplementEqualFloat, { 1.f, 1.01f }))),
            FAbacus::Float("-(2.5)", FAbacus::Call(N_NegateFloat, C(2.5f)), -2.5f, Tight),
            FAbacus::Float("3 *= 4", Assign(N_MultiplyEqualFloat, 4.f), 12.f, Tight),
            FAbacus::Float("12 /= 8", Assign(N_DivideEqualFloat, 8.f), 1.5f, Tight),
            FAbacus::Float("1.5 += 2.25", Assign(N_AddEqualFloat, 2.25f), 3.75f, Tight),
            FAbacus::Float("3.75 -= 0.75", Assign(N_SubtractEqualFloat, 0.75f), 3.f, Tight),
            FAbacus::Float("Sin(pi / 6)", Of(N_Sin, { (FLOAT)(PI / 6.0) }), 0.5f, Tight),
            FAbacus::Float("Cos(pi / 3)", Of(N_Cos, { (FLOAT)(PI / 3.0) }), 0.5f, Tight),
            FAbacus::Float("Tan(pi / 4)", Of(N_Tan, { (FLOAT)(PI / 4.0) }), 1.f, Tight),
            FAbacus::Float("Atan(1, -1)", Of(N_Atan, { 1.f, -1.f }), (FLOAT)(PI * 0.75), Tight),
            FAbacus::Float("Asin(0.5)", Named("Asin", { 0.5f }), (FLOAT)(PI / 6.0), Tight),
            FAbacus::Float("Acos(0)", Named("Acos", { 0.f }), (FLOAT)(PI / 2.0), Tight),
            FAbacus::Float("Exp(2)", Of(N_Exp, { 2.f }), 7.389056f, 0.001f),
            FAbacus::Float("Loge(e ** 3)", Of(N_Loge, { 20.085537f }), 3.f, Tight),
            FAbacus::Float("Sqrt(2.25)", Of(N_Sqrt, { 2.25f }), 1.5f, Tight),
            FAbacus::Float("Square(-1.5)", Of(N_Square, { -1.5f }), 2.25f, Tight),
            FAbacus::Float("FMin(-1, 2)", Of(N_FMin, { -1.f, 2.f }), -1.f, Tight),
            FAbacus::Float("Lerp(0.25, 10, 20)", Of(N_Lerp, { 0.25f, 10.f, 20.f }), 12.5f, Tight),
            FAbacus::Float("Smerp(0.25, 0, 1)", Of(N_Smerp, { 0.25f, 0.f, 1.f }), 0.15625f, Tight),
            FAbacus::Float("Ceil(1.2)", Of(N_Ceil, { 1.2f }), 2.f, Tight),
            FAbacus::Float("Round(2.7)", Of(N_Round, { 2.7f }), 2.f, Tight),
            // Half of 0, 0.25, ..., 1.75: 3.5.
            FAbacus::Float("Glide(0.25)", FAbacus::CallFinal(K.Glide, C(0.25f)), 3.5f, Tight),
            FAbacus::Bool("FRand() >= 0", FAbacus::Call(N_GreaterEqualFloat, [](FScriptAssembler& S) { S.Native(N_FRand).EndParms().FloatConst(0.f); })),
            FAbacus::Bool("FRand() < 1", FAbacus::Call(N_LessFloat, [](FScriptAssembler& S) { S.Native(N_FRand).EndParms().FloatConst(1.f); })),
        }, "its floats reckon as their operators and functions say", "a float operator or function answered wrong");
    }

    // Casts between bytes, ints, bools, floats, names, objects, strings,
    // vectors and rotators.
    void ReckonCasts(FAbacus& K, UStrProperty* Verdict)
    {
        // The helpers below write a constant of one type, and Cast puts a conversion before it.
        // The name Byte here is the constant, unlike FAbacus::Byte, which makes an item.
        const auto Cast = [](BYTE Code, FExpr E) { return FExpr([=](FScriptAssembler& S) { S.Cast(Code); E(S); }); };
        const auto Byte = [](BYTE V) { return FExpr([=](FScriptAssembler& S) { S.ByteConst(V); }); };
        const auto Int = [](INT V) { return FExpr([=](FScriptAssembler& S) { S.IntConst(V); }); };
        const auto Flt = [](FLOAT V) { return FExpr([=](FScriptAssembler& S) { S.FloatConst(V); }); };
        const auto Str = [](const char* V) { const std::string T = V; return FExpr([=](FScriptAssembler& S) { S.StringConst(T.c_str()); }); };
        const auto True = FExpr([](FScriptAssembler& S) { S.True(); });
        const auto Not = [](FExpr E) { return FAbacus::Call(N_Not, E); };
        // Taken out of K so that the lambdas copy the pointer.
        UClass* const Class = K.Class;
        // The narrowing casts lose what does not fit: int 258 keeps its low eight bits, 2; 9.9
        // becomes 9 and -2.5 becomes -2, cut towards zero. Text counts as true for 'True' and for
        // a number other than 0. The vector (0,5,0) becomes a yaw of 16383, one unit short of a
        // quarter turn, and since rotators are compared exactly that unit matters. A pitch of
        // 65536 is a whole turn and so counts as no rotation.
        K.Judge(Verdict, {
            FAbacus::Bool("bool(byte 3)", Cast(C_ByteToBool, Byte(3))),
            FAbacus::Float("float(byte 7)", Cast(C_ByteToFloat, Byte(7)), 7.f, 0.0001f),
            FAbacus::String("string(byte 255)", Cast(C_ByteToString, Byte(255)), "255"),
            FAbacus::Byte("byte(int 258)", Cast(C_IntToByte, Int(258)), 2),
            FAbacus::Bool("!bool(int 0)", Not(Cast(C_IntToBool, Int(0)))),
            FAbacus::Float("float(int -3)", Cast(C_IntToFloat, Int(-3)), -3.f, 0.0001f),
            FAbacus::Byte("byte(True)", Cast(C_BoolToByte, True), 1),
            FAbacus::Int("int(True)", Cast(C_BoolToInt, True), 1),
            FAbacus::Float("float(True)", Cast(C_BoolToFloat, True), 1.f, 0.0001f),
            FAbacus::String("string(True)", Cast(C_BoolToString, True), "True"),
            FAbacus::Byte("byte(float 9.9)", Cast(C_FloatToByte, Flt(9.9f)), 9),
            FAbacus::Int("int(float -2.5)", Cast(C_FloatToInt, Flt(-2.5f)), -2),
            FAbacus::Bool("bool(float 0.5)", Cast(C_FloatToBool, Flt(0.5f))),
            FAbacus::String("string(float -1.25)", Cast(C_FloatToString, Flt(-1.25f)), "-1.25"),
            FAbacus::Bool("bool(Self)", Cast(C_ObjectToBool, [](FScriptAssembler& S) { S.Self(); })),
            FAbacus::String("string(its class)", Cast(C_ObjectToString, [=](FScriptAssembler& S) { S.ObjectConst(Class); }),
                            (std::string(ContentGamePackage) + "." + ContentYardAbacusClass).c_str()),
            FAbacus::Bool("!bool(name None)", Not(Cast(C_NameToBool, [](FScriptAssembler& S) { S.NameConst(NAME_None); }))),
            FAbacus::String("string(name Abacus)", Cast(C_NameToString, [](FScriptAssembler& S) { S.NameConst("Abacus"); }), "Abacus"),
            FAbacus::Byte("byte('77')", Cast(C_StringToByte, Str("77")), 77),
            FAbacus::Int("int('-1234')", Cast(C_StringToInt, Str("-1234")), -1234),
            FAbacus::Bool("bool('True')", Cast(C_StringToBool, Str("True"))),
            FAbacus::Bool("!bool('false')", Not(Cast(C_StringToBool, Str("false")))),
            FAbacus::Bool("bool('2')", Cast(C_StringToBool, Str("2"))),
            FAbacus::Float("float('2.75')", Cast(C_StringToFloat, Str("2.75")), 2.75f, 0.0001f),
            FAbacus::Vector("vector('1.5,-2,3')", Cast(C_StringToVector, Str("1.5,-2,3")), FVector(1.5f, -2.f, 3.f), 0.0001f),
            FAbacus::Rotator("rotator('100,-200,300')", Cast(C_StringToRotator, Str("100,-200,300")), 100, -200, 300),
            FAbacus::Bool("bool(vect(0,0,1))", Cast(C_VectorToBool, [](FScriptAssembler& S) { S.VectorConst(0.f, 0.f, 1.f); })),
            FAbacus::String("string(vect(1,-2.5,0))", Cast(C_VectorToString, [](FScriptAssembler& S) { S.VectorConst(1.f, -2.5f, 0.f); }), "1.00,-2.50,0.00"),
            FAbacus::Rotator("rotator(vect(0,5,0))", Cast(C_VectorToRotator, [](FScriptAssembler& S) { S.VectorConst(0.f, 5.f, 0.f); }), 0, 16383, 0),
            FAbacus::Bool("!bool(rot(65536,0,0))", Not(Cast(C_RotatorToBool, [](FScriptAssembler& S) { S.RotationConst(65536, 0, 0); }))),
            FAbacus::Vector("vector(rot(0,16384,0))", Cast(C_RotatorToVector, [](FScriptAssembler& S) { S.RotationConst(0, 16384, 0); }), FVector(0.f, 1.f, 0.f), 0.001f),
            FAbacus::String("string(rot(1,2,3))", Cast(C_RotatorToString, [](FScriptAssembler& S) { S.RotationConst(1, 2, 3); }), "1,2,3"),
        }, "its casts convert as the casts say", "a cast converted wrong");
    }

    // Text: comparisons, joins, cuts, cases, characters, splits, replaces.
    void ReckonStrings(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        const FExpr Text = K.Field(K.Text);
        // The arguments are kept as strings and not as pointers, because they are written later
        // than they are given.
        const auto Strs = [](INT Number, std::vector<std::string> Args) {
            return FAbacus::Call(Number, [=](FScriptAssembler& S) { for (const std::string& V : Args) S.StringConst(V.c_str()); });
        };
        // The left operand is the field, which the operator changes, so the items that use this
        // build on one another.
        const auto Assign = [&](INT Number, const char* R) {
            const std::string T = R;
            return FAbacus::Call(Number, [=](FScriptAssembler& S) { Text(S); S.StringConst(T.c_str()); });
        };
        const auto Not = [](FExpr E) { return FAbacus::Call(N_Not, E); };
        // Becomes "yards" by $=, "yards east" by @=, which puts a space between, and "yard eat" by
        // -=, which takes out each 's' and not just the last.
        A.Let().Instance(K.Text).StringConst("yard");
        // Typed wide: "Ab" and a character beyond 8 bits, which narrows to 127.
        A.Let().Instance(K.Before).Op(EX_UnicodeStringConst).WideText({ 'A', 'b', 0x263A });
        // A string statement evaluated for nothing: its value is dropped.
        A.Op(EX_EatString).Native(N_ConcatStringString).StringConst("dropped").StringConst("text").EndParms();
        // The wide text is read before Divide writes its left part into the same field, so these
        // items must keep their order. The split of 'a,b,,c' counts the empty part between the two
        // commas, which makes four, and its last part is at index 3. StrCmp of 'abc' and 'ABD'
        // gives -1 because case is ignored unless asked for; by character codes the small a would
        // come later.
        K.Judge(Verdict, {
            FAbacus::String("'pawn' @ 'yard'", Strs(N_AtString, { "pawn", "yard" }), "pawn yard"),
            FAbacus::String("yard $= 's'", Assign(N_ConcatEqualString, "s"), "yards"),
            FAbacus::String("yards @= 'east'", Assign(N_AtEqualString, "east"), "yards east"),
            FAbacus::String("yards east -= 's'", Assign(N_SubtractEqualString, "s"), "yard eat"),
            FAbacus::Bool("'abc' < 'abd'", Strs(N_LessString, { "abc", "abd" })),
            FAbacus::Bool("'b' > 'abc'", Strs(N_GreaterString, { "b", "abc" })),
            FAbacus::Bool("'abc' <= 'abc'", Strs(N_LessEqualString, { "abc", "abc" })),
            FAbacus::Bool("'abc' >= 'ABC'", Strs(N_GreaterEqualString, { "abc", "ABC" })),
            FAbacus::Bool("'abc' != 'ABC'", Strs(N_NotEqualString, { "abc", "ABC" })),
            FAbacus::Bool("!('abc' != 'abc')", Not(Strs(N_NotEqualString, { "abc", "abc" }))),
            FAbacus::String("Left('gateway', 4)", FAbacus::Call(N_Left, [](FScriptAssembler& S) { S.StringConst("gateway").IntConst(4); }), "gate"),
            FAbacus::String("Right('gateway', 3)", FAbacus::Call(N_Right, [](FScriptAssembler& S) { S.StringConst("gateway").IntConst(3); }), "way"),
            FAbacus::String("Mid('gateway', 2)", FAbacus::Call(N_Mid, [](FScriptAssembler& S) { S.StringConst("gateway").IntConst(2).Nothing(); }), "teway"),
            FAbacus::String("Locs('GaTe')", Strs(N_Locs, { "GaTe" }), "gate"),
            FAbacus::String("Caps('GaTe')", Strs(N_Caps, { "GaTe" }), "GATE"),
            FAbacus::String("Chr(65)", FAbacus::Call(N_Chr, [](FScriptAssembler& S) { S.IntConst(65); }), "A"),
            FAbacus::Int("Asc('a')", Strs(N_Asc, { "a" }), 97),
            FAbacus::String("the wide text", K.Field(K.Before), "Ab\x7F"),
            FAbacus::Int("InStr('gateway', 'way')", Strs(N_InStr, { "gateway", "way" }), 4),
            FAbacus::Bool("Divide('key=value', '=', L, R)", FAbacus::Call(N_Divide, [&K](FScriptAssembler& S) {
                // Divide answers whether the divider was found and writes the two parts into the
                // last two operands, which therefore have to be fields. The next two items read
                // them.
                S.StringConst("key=value").StringConst("=").Instance(K.Before).Instance(K.After); })),
            FAbacus::String("what Divide left", K.Field(K.Before), "key"),
            FAbacus::String("what Divide right", K.Field(K.After), "value"),
            FAbacus::Int("Split('a,b,,c', ',')", FAbacus::Call(N_Split, [&K](FScriptAssembler& S) {
                // Fills the array field and answers the number of parts; the item after this one
                // looks into the array.
                S.StringConst("a,b,,c").StringConst(",").Instance(K.Words); }), 4),
            FAbacus::String("the last part split", [&K](FScriptAssembler& S) { S.Op(EX_DynArrayElement).IntConst(3).Instance(K.Words); }, "c"),
            FAbacus::Int("StrCmp('abc', 'ABD')", Strs(N_StrCmp, { "abc", "ABD" }), -1),
            FAbacus::Int("StrCmp('abcx', 'abcy', 3, True)", FAbacus::Call(N_StrCmp, [](FScriptAssembler& S) {
                // The count of 3 stops the comparison before the letters that differ.
                S.StringConst("abcx").StringConst("abcy").IntConst(3).True(); }), 0),
            FAbacus::String("Repl('a-b-c', '-', '+')", FAbacus::Call(N_Repl, [](FScriptAssembler& S) {
                // Nothing stands for an optional parameter left out. It must still be written,
                // since the native reads a token in that place.
                S.StringConst("a-b-c").StringConst("-").StringConst("+").Nothing(); }), "a+b+c"),
            FAbacus::String("Eval(False, 'x', 'y')", FAbacus::Call(N_Eval, [](FScriptAssembler& S) {
                S.False().StringConst("x").StringConst("y"); }), "y"),
        }, "its text joins, cuts and compares as the string natives say", "a string native answered wrong");
    }

    // Vectors: the operators, their assignment forms, axes and mirrors.
    void ReckonVectors(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        const FExpr Point = K.Field(K.Point);
        const auto V = [](FLOAT X, FLOAT Y, FLOAT Z) { return FExpr([=](FScriptAssembler& S) { S.VectorConst(X, Y, Z); }); };
        // Both operands are expressions, which serves the plain operators and the assigning ones:
        // these get the field as their left operand.
        const auto Two = [](INT Number, FExpr L, FExpr R) { return FAbacus::Call(Number, [=](FScriptAssembler& S) { L(S); R(S); }); };
        const auto Flt = [](FLOAT F) { return FExpr([=](FScriptAssembler& S) { S.FloatConst(F); }); };
        // Angles are in units of 65536 to the turn, so 16384 is a quarter.
        const auto Yaw90 = FExpr([](FScriptAssembler& S) { S.RotationConst(0, 16384, 0); });
        // The start of the vector chain: (2,4,6), (2,2,-6), (1,1,-3), (2,2,-2) and (0,2,-2).
        A.Let().Instance(K.Point).VectorConst(1.f, 2.f, 3.f);
        // >> turns a vector by the rotator and << turns it back, so +X goes to +Y and +Y returns
        // to +X. The normal given to MirrorVectorByNormal has a length of 3: the expected (1,1,0)
        // comes out only if the native brings it to unit length first. A random vector has no
        // known direction, so VRand is checked by its length.
        K.Judge(Verdict, {
            FAbacus::Vector("-vect(1,-2,3)", FAbacus::Call(N_NegateVector, V(1.f, -2.f, 3.f)), FVector(-1.f, 2.f, -3.f), 0.0001f),
            FAbacus::Vector("2 * vect(1,2,3)", Two(N_MultiplyFloatVector, Flt(2.f), V(1.f, 2.f, 3.f)), FVector(2.f, 4.f, 6.f), 0.0001f),
            FAbacus::Vector("vect(2,4,6) / 4", Two(N_DivideVectorFloat, V(2.f, 4.f, 6.f), Flt(4.f)), FVector(0.5f, 1.f, 1.5f), 0.0001f),
            FAbacus::Vector("vect(1,0,0) cross vect(0,1,0)", Two(N_Cross, V(1.f, 0.f, 0.f), V(0.f, 1.f, 0.f)), FVector(0.f, 0.f, 1.f), 0.0001f),
            FAbacus::Bool("vect(1,2,3) != vect(1,2,4)", Two(N_NotEqualVector, V(1.f, 2.f, 3.f), V(1.f, 2.f, 4.f))),
            FAbacus::Vector("vect(1,0,0) >> yaw 90", Two(N_GreaterGreaterVectorRotator, V(1.f, 0.f, 0.f), Yaw90), FVector(0.f, 1.f, 0.f), 0.001f),
            FAbacus::Vector("vect(0,1,0) << yaw 90", Two(N_LessLessVectorRotator, V(0.f, 1.f, 0.f), Yaw90), FVector(1.f, 0.f, 0.f), 0.001f),
            FAbacus::Vector("(1,2,3) *= 2", Two(N_MultiplyEqualVectorFloat, Point, Flt(2.f)), FVector(2.f, 4.f, 6.f), 0.0001f),
            FAbacus::Vector("(2,4,6) *= (1,0.5,-1)", Two(N_MultiplyEqualVectorVector, Point, V(1.f, 0.5f, -1.f)), FVector(2.f, 2.f, -6.f), 0.0001f),
            FAbacus::Vector("(2,2,-6) /= 2", Two(N_DivideEqualVectorFloat, Point, Flt(2.f)), FVector(1.f, 1.f, -3.f), 0.0001f),
            FAbacus::Vector("(1,1,-3) += (1,1,1)", Two(N_AddEqualVector, Point, V(1.f, 1.f, 1.f)), FVector(2.f, 2.f, -2.f), 0.0001f),
            FAbacus::Vector("(2,2,-2) -= (2,0,0)", Two(N_SubtractEqualVector, Point, V(2.f, 0.f, 0.f)), FVector(0.f, 2.f, -2.f), 0.0001f),
            FAbacus::Vector("MirrorVectorByNormal((1,-1,0), (0,1,0))", Two(N_MirrorVectorByNormal, V(1.f, -1.f, 0.f), V(0.f, 3.f, 0.f)), FVector(1.f, 1.f, 0.f), 0.0001f),
            FAbacus::Float("VSize(VRand())", FAbacus::Call(N_VSize, [](FScriptAssembler& S) { S.Native(N_VRand).EndParms(); }), 1.f, 0.001f),
        }, "its vectors reckon as their operators say", "a vector operator answered wrong");
    }

    // The axes of a turn of yaw 90: forward +Y, right -X; the unrotated
    // ones, their transpose, inverted back; a rotator made of them again.
    void ReckonAxes(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        UFunction* const Ortho = ObjectNative("OrthoRotation", "vvv", 'r');
        // The axes are written into the operands and there is no result to judge, so the call is a
        // statement of its own before the items that read the fields.
        A.Native(N_GetAxes).RotationConst(0, 16384, 0).Instance(K.AxisX).Instance(K.AxisY).Instance(K.AxisZ).EndParms();
        A.Native(N_GetUnAxes).RotationConst(0, 16384, 0).Instance(K.UnX).Instance(K.UnY).Instance(K.UnZ).EndParms();
        // Kept before Invert overwrites it, since both the axis and its inverse are judged below.
        A.Let().Instance(K.Point).Instance(K.UnX);
        // Works in place on the three axes. The unrotated axes are the transpose of the rotated
        // ones, so their inverse is the rotated set again: X goes from (0,-1,0) back to (0,1,0).
        A.Native(N_Invert).Instance(K.UnX).Instance(K.UnY).Instance(K.UnZ).EndParms();
        K.Judge(Verdict, {
            FAbacus::Vector("the forward axis of yaw 90", K.Field(K.AxisX), FVector(0.f, 1.f, 0.f), 0.001f),
            FAbacus::Vector("its right axis", K.Field(K.AxisY), FVector(-1.f, 0.f, 0.f), 0.001f),
            FAbacus::Vector("its up axis", K.Field(K.AxisZ), FVector(0.f, 0.f, 1.f), 0.001f),
            FAbacus::Float("the yaw of OrthoRotation of its axes", [&K, Ortho](FScriptAssembler& S) {
                // Only the yaw of the result is taken and it is judged as a float, because the way
                // through the axes and back may end a unit or two beside 16384.
                S.Cast(C_IntToFloat).StructMember(K.Yaw).Final(Ortho).Instance(K.AxisX).Instance(K.AxisY).Instance(K.AxisZ).EndParms(); },
                           16384.f, 2.f),
            FAbacus::Vector("the unrotated X axis", K.Field(K.Point), FVector(0.f, -1.f, 0.f), 0.001f),
            FAbacus::Vector("the unrotated X axis inverted", K.Field(K.UnX), FVector(0.f, 1.f, 0.f), 0.001f),
        }, "its axes turn and invert as a yaw of 90 says", "an axis native answered wrong");
    }

    // Rotators: products truncate, sums wrap, normalizing folds.
    void ReckonRotators(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        const FExpr Turn = K.Field(K.Turn);
        const auto R = [](INT P, INT Y, INT Ro) { return FExpr([=](FScriptAssembler& S) { S.RotationConst(P, Y, Ro); }); };
        const auto Flt = [](FLOAT F) { return FExpr([=](FScriptAssembler& S) { S.FloatConst(F); }); };
        const auto Two = [](INT Number, FExpr L, FExpr Rt) { return FAbacus::Call(Number, [=](FScriptAssembler& S) { L(S); Rt(S); }); };
        // Declared by name, as these have no alias in the list of numbers above.
        UFunction* const Normalize = ObjectNative("Normalize", "r", 'r');
        UFunction* const Clockwise = ObjectNative("ClockwiseFrom_IntInt", "ii", 'u');
        // The chain of assignments: (200,400,600), (25,50,75), (30,55,80), (0,55,80).
        A.Let().Instance(K.Turn).RotationConst(100, 200, 300);
        // Products are cut towards zero for each component: 301 * 1.5 is 451.5 and gives 451, -201
        // * 0.5 gives -100. Normalize brings angles to within half a turn: 40000 - 65536 = -25536,
        // -40000 + 65536 = 25536. For ClockwiseFrom the difference is taken within one turn: 100 -
        // 65000 is 636 there, less than half a turn and so clockwise, while 65000 - 100 is 64900
        // and is not.
        K.Judge(Verdict, {
            FAbacus::Bool("rot(1,2,3) != rot(1,2,4)", Two(N_NotEqualRotator, R(1, 2, 3), R(1, 2, 4))),
            FAbacus::Rotator("rot(100,-200,301) * 1.5", Two(N_MultiplyRotatorFloat, R(100, -200, 301), Flt(1.5f)), 150, -300, 451),
            FAbacus::Rotator("0.5 * rot(100,-201,300)", Two(N_MultiplyFloatRotator, Flt(0.5f), R(100, -201, 300)), 50, -100, 150),
            FAbacus::Rotator("rot(100,200,300) / 4", Two(N_DivideRotatorFloat, R(100, 200, 300), Flt(4.f)), 25, 50, 75),
            FAbacus::Rotator("rot(1,2,3) + rot(10,20,30)", Two(N_AddRotator, R(1, 2, 3), R(10, 20, 30)), 11, 22, 33),
            FAbacus::Rotator("rot(1,2,3) - rot(10,20,30)", Two(N_SubtractRotator, R(1, 2, 3), R(10, 20, 30)), -9, -18, -27),
            FAbacus::Rotator("(100,200,300) *= 2", Two(N_MultiplyEqualRotatorFloat, Turn, Flt(2.f)), 200, 400, 600),
            FAbacus::Rotator("(200,400,600) /= 8", Two(N_DivideEqualRotatorFloat, Turn, Flt(8.f)), 25, 50, 75),
            FAbacus::Rotator("(25,50,75) += (5,5,5)", Two(N_AddEqualRotator, Turn, R(5, 5, 5)), 30, 55, 80),
            FAbacus::Rotator("(30,55,80) -= (30,0,0)", Two(N_SubtractEqualRotator, Turn, R(30, 0, 0)), 0, 55, 80),
            FAbacus::Rotator("Normalize(rot(40000,-40000,65536))", FAbacus::CallFinal(Normalize, R(40000, -40000, 65536)), -25536, 25536, 0),
            FAbacus::Bool("ClockwiseFrom(100, 50)", FAbacus::CallFinal(Clockwise, [](FScriptAssembler& S) { S.IntConst(100).IntConst(50); })),
            FAbacus::Bool("ClockwiseFrom(100, 65000), across the wrap", FAbacus::CallFinal(Clockwise, [](FScriptAssembler& S) { S.IntConst(100).IntConst(65000); })),
            FAbacus::Bool("!ClockwiseFrom(65000, 100)", FAbacus::Call(N_Not, FAbacus::CallFinal(Clockwise, [](FScriptAssembler& S) { S.IntConst(65000).IntConst(100); }))),
            FAbacus::Int("the roll of RotRand()", [](FScriptAssembler& S) {
                // With the optional operand left out the random rotator has no roll, which is the
                // one part of it that can be foretold.
                S.StructMember(FindField<UProperty>(TNativeStruct<FRotator>::Get(), "Roll")).Native(N_RotRand).Nothing().EndParms(); }, 0),
        }, "its rotators reckon as their operators say", "a rotator operator answered wrong");
    }

    // Quaternions: from a turn and back, between two directions, about an
    // axis, products, inverses, a vector turned and a slerp half way. The
    // quaternion of a rotator is that of its axes' matrix, the axes its
    // rows: the one of a yaw of 90 turns +X to -Y, and 90 about +Z undoes it.
    void ReckonQuats(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        // The quaternion natives are declared by name with 'q' for a quaternion. The values pass
        // between them as operands and results; a single one is kept in a field.
        UFunction* const FromRotator = ObjectNative("QuatFromRotator", "r", 'q');
        UFunction* const ToRotator = ObjectNative("QuatToRotator", "q", 'r');
        UFunction* const FindBetween = ObjectNative("QuatFindBetween", "vv", 'q');
        UFunction* const FromAxis = ObjectNative("QuatFromAxisAndAngle", "vf", 'q');
        UFunction* const Product = ObjectNative("QuatProduct", "qq", 'q');
        UFunction* const Invert = ObjectNative("QuatInvert", "q", 'q');
        UFunction* const Rotate = ObjectNative("QuatRotateVector", "qv", 'v');
        UFunction* const Slerp = ObjectNative("QuatSlerp", "qqf", 'q');
        const FExpr Quat = K.Field(K.Quat);
        UProperty* const Yaw = K.Yaw;
        // The axis has a length of 2 and the angle is in radians. The items expect a plain quarter
        // turn, so they also check that the native makes the axis a unit vector.
        const auto Up90 = FExpr([FromAxis](FScriptAssembler& S) {
            S.Final(FromAxis).VectorConst(0.f, 0.f, 2.f).FloatConst((FLOAT)(PI / 2.0)).EndParms(); });
        // Kept in the field, as most of the items below start from it.
        A.Let().Instance(K.Quat).Final(FromRotator).RotationConst(0, 16384, 0).EndParms();
        // W is the cosine of half the angle, 45 degrees, hence 0.7071. The tolerances allow for
        // the float arithmetic of the conversions; the yaws are given 2 units.
        K.Judge(Verdict, {
            FAbacus::Float("W of the quaternion of yaw 90", K.Member(K.QuatW, K.Quat), 0.70710677f, 0.001f),
            FAbacus::Float("the yaw of its rotator", [=](FScriptAssembler& S) {
                S.Cast(C_IntToFloat).StructMember(Yaw).Final(ToRotator); Quat(S); S.EndParms(); }, 16384.f, 2.f),
            FAbacus::Vector("(1,0,0) turned by it", FAbacus::CallFinal(Rotate, [=](FScriptAssembler& S) { Quat(S); S.VectorConst(1.f, 0.f, 0.f); }),
                            FVector(0.f, -1.f, 0.f), 0.001f),
            FAbacus::Vector("(1,0,0) turned 90 about Z", FAbacus::CallFinal(Rotate, [=](FScriptAssembler& S) { Up90(S); S.VectorConst(1.f, 0.f, 0.f); }),
                            FVector(0.f, 1.f, 0.f), 0.001f),
            // About an axis off Z, so that the quaternion's X and Y differ.
            FAbacus::Vector("(0,0,1) turned 90 about X", FAbacus::CallFinal(Rotate, [=](FScriptAssembler& S) {
                S.Final(FromAxis).VectorConst(3.f, 0.f, 0.f).FloatConst((FLOAT)(PI / 2.0)).EndParms().VectorConst(0.f, 0.f, 1.f); }),
                            FVector(0.f, -1.f, 0.f), 0.001f),
            FAbacus::Vector("(1,0,0) turned between +X and +Y", FAbacus::CallFinal(Rotate, [=](FScriptAssembler& S) {
                // The quaternion found between two directions is applied to the first, which must
                // give the second. This checks the turn itself and leaves open how its four
                // numbers are signed.
                S.Final(FindBetween).VectorConst(1.f, 0.f, 0.f).VectorConst(0.f, 1.f, 0.f).EndParms().VectorConst(1.f, 0.f, 0.f); }),
                            FVector(0.f, 1.f, 0.f), 0.001f),
            FAbacus::Vector("(1,0,0) turned twice by 90", FAbacus::CallFinal(Rotate, [=](FScriptAssembler& S) {
                // The two quarter turns go opposite ways, so the product must leave the vector
                // where it was.
                S.Final(Product); Quat(S); Up90(S); S.EndParms().VectorConst(1.f, 0.f, 0.f); }),
                            FVector(1.f, 0.f, 0.f), 0.001f),
            FAbacus::Vector("(0,1,0) turned back", FAbacus::CallFinal(Rotate, [=](FScriptAssembler& S) {
                // The stored quaternion takes +X to -Y and so -X to +Y; its inverse takes +Y back
                // to -X.
                S.Final(Invert); Quat(S); S.EndParms().VectorConst(0.f, 1.f, 0.f); }),
                            FVector(-1.f, 0.f, 0.f), 0.001f),
            FAbacus::Float("the yaw half way from none to yaw 90", [=](FScriptAssembler& S) {
                // Reads ToRotator(Slerp(FromRotator(none), Quat, 0.5)). The first end mark closes
                // FromRotator, and the two after the weight close Slerp and ToRotator. Half of
                // 16384 is 8192.
                S.Cast(C_IntToFloat).StructMember(Yaw).Final(ToRotator).Final(Slerp).Final(FromRotator).RotationConst(0, 0, 0).EndParms();
                Quat(S);
                S.FloatConst(0.5f).EndParms().EndParms(); }, 8192.f, 2.f),
        }, "its quaternions turn as the quaternion natives say", "a quaternion native answered wrong");
    }
    // Arrays and structs: a dynamic array of words grown, cut and resized,
    // a fixed one, structs compared whole; a class's defaults read; a
    // switch on text (matched without case) and on a byte; an assertion.
    void ReckonArrays(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        // Reads one word. In the bytecode the index comes before the array, here and for arrays of
        // fixed size.
        const auto Word = [&K](INT Index) {
            return FExpr([&K, Index](FScriptAssembler& S) { S.Op(EX_DynArrayElement).IntConst(Index).Instance(K.Words); });
        };
        const auto Slot = [&K](INT Index) {
            return FExpr([&K, Index](FScriptAssembler& S) { S.Op(EX_ArrayElement).IntConst(Index).Instance(K.Slots); });
        };
        // Writes the left side of an assignment alone. The very next thing written must be the
        // value, or the statements after it are read wrongly.
        const auto SetSlot = [&](INT Index) { A.Let().Op(EX_ArrayElement).IntConst(Index).Instance(K.Slots); };
        // The words a, b, '', c; two more at 1, the first set.
        A.Native(N_Split).StringConst("a,b,,c").StringConst(",").Instance(K.Words).EndParms();
        // Two empty words go in at index 1: a, '', '', b, '', c. The assignment after it makes the
        // first of them x, and the length is 6.
        A.Op(EX_DynArrayInsert).Instance(K.Words).IntOne().IntConst(2);
        A.Let().Op(EX_DynArrayElement).IntOne().Instance(K.Words).StringConst("x");
        // The length is kept now, because the array changes several times more before the group is
        // judged.
        SetSlot(0);
        A.Op(EX_DynArrayLength).Instance(K.Words);
        // The first three taken out (b, '', c left), one set past the end.
        A.Op(EX_DynArrayRemove).Instance(K.Words).IntZero().IntConst(3);
        // Index 4 lies beyond the three words left. Assigning there makes the array grow to five:
        // b, '', c, '', e.
        A.Let().Op(EX_DynArrayElement).IntConst(4).Instance(K.Words).StringConst("e");
        SetSlot(1);
        A.Op(EX_DynArrayLength).Instance(K.Words);
        // Saved because the next statement cuts the array to two and drops this word.
        A.Let().Instance(K.Before).Op(EX_DynArrayElement).IntConst(4).Instance(K.Words);
        // Here the length is the target of the assignment: giving it 2 keeps b and the empty word.
        A.Let().Op(EX_DynArrayLength).Instance(K.Words).IntConst(2);
        SetSlot(2);
        // The value for slot 2, in the short form that holds an int in one byte.
        A.IntConstByte(7);
        A.Let().Instance(K.Point).VectorConst(1.f, 2.f, 3.f);
        // Switches: on text, the case matched without case; on a byte.
        const std::string End = K.Fresh(), Next = K.Fresh(), Last = K.Fresh();
        // The switch takes 0 for text and 1 for the byte further down. Its value is BETA, from
        // Caps, while the case says beta, so the second case is reached only if text is matched
        // without regard to case.
        A.Switch(0).Native(N_Caps).StringConst("beta").EndParms();
        A.Case(Next.c_str()).StringConst("alpha").Let().Instance(K.Switched).StringConst("alpha").Jump(End.c_str());
        // A case names the label to go on at when it does not match, so the cases form a chain
        // that ends at the default. The jump at its end keeps a matched case from running into the
        // next one.
        A.Label(Next.c_str()).Case(Last.c_str()).StringConst("beta").Let().Instance(K.Switched).StringConst("beta").Jump(End.c_str());
        A.Label(Last.c_str()).DefaultCase().Let().Instance(K.Switched).StringConst("none");
        A.Label(End.c_str());
        const std::string ByteEnd = K.Fresh(), ByteNext = K.Fresh();
        // The value 3 has no case of its own and must come to the default, which appends to what
        // the first switch left: "beta then three". One text thus shows that both went the right
        // way.
        A.Switch(1).ByteConst(3);
        A.Case(ByteNext.c_str()).ByteConst(1).Let().Instance(K.Switched).StringConst("one").Jump(ByteEnd.c_str());
        A.Label(ByteNext.c_str()).DefaultCase().Native(N_ConcatEqualString).Instance(K.Switched).StringConst(" then three").EndParms();
        A.Label(ByteEnd.c_str());
        // The condition is True, so the run goes on with the next statement; it shows that the
        // token and its operands are read to their end.
        A.Op(EX_Assert).Word(1).True().StringConst("the abacus reckons");
        UClass* const Class = K.Class;
        // Slots 0 and 1 hold the lengths kept along the way, 6 and 5, and the array itself is
        // asked for the last one. The default count is 42 although the instance's own is 13 by
        // now, so the items also tell a default from a live value.
        K.Judge(Verdict, {
            FAbacus::Int("the words' length after two were put in", Slot(0), 6),
            FAbacus::Int("their length once three were taken out and one set at 4", Slot(1), 5),
            FAbacus::String("the word set at 4", K.Field(K.Before), "e"),
            FAbacus::Int("their length once set to 2", [&K](FScriptAssembler& S) { S.Op(EX_DynArrayLength).Instance(K.Words); }, 2),
            FAbacus::String("the first word left", Word(0), "b"),
            FAbacus::String("the second word left", Word(1), ""),
            FAbacus::Int("the fixed slot set", Slot(2), 7),
            FAbacus::Int("a fixed slot never set", Slot(3), 0),
            FAbacus::Bool("(1,2,3) == struct (1,2,3)", [&K](FScriptAssembler& S) {
                // The second argument picks the comparison: 1 asks for equal and 0, in the next
                // item, for not equal. The struct is passed so that the interpreter knows what to
                // compare.
                S.StructCmp(TNativeStruct<FVector>::Get(), 1).Instance(K.Point).VectorConst(1.f, 2.f, 3.f); }),
            FAbacus::Bool("(1,2,3) != struct (1,2,4)", [&K](FScriptAssembler& S) {
                S.StructCmp(TNativeStruct<FVector>::Get(), 0).Instance(K.Point).VectorConst(1.f, 2.f, 4.f); }),
            FAbacus::Int("its default count", [&K](FScriptAssembler& S) { S.Default(K.Count); }, 42),
            FAbacus::Int("its class's default count", [&K, Class](FScriptAssembler& S) {
                // The context is a class here, so Count is read from its defaults and not from an
                // instance. The 4 is the size of the int, and the label marks the end of the
                // member expression.
                const std::string Read = K.Fresh();
                S.ClassContext().ObjectConst(Class).ContextMember(Read.c_str(), 4).Instance(K.Count).Label(Read.c_str()); }, 42),
            FAbacus::String("the cases switched to", K.Field(K.Switched), "beta then three"),
        }, "its arrays, structs, defaults and switches hold what was put in them",
           "an array, struct, default or switch answered wrong");
    }

    // Objects: what it is, its class's line, an enum's names, an object
    // found by name, its properties as text, its state, the objects of its
    // class counted.
    void ReckonObjects(FAbacus& K, UStrProperty* Verdict, UEnum* Keys)
    {
        FScriptAssembler& A = K.A;
        UClass* const Class = K.Class;
        UFunction* const GetEnum = ObjectNative("GetEnum", "Oi", 'n');
        UFunction* const Find = ObjectNative("FindObject", "sO", 'O');
        UFunction* const GetText = ObjectNative("GetPropertyText", "s", 's');
        UFunction* const SetText = ObjectNative("SetPropertyText", "ss", 'u');
        UFunction* const IsUnix = ObjectNative("PlatformIsUnix", "", 'i');
        UFunction* const IsWindows = ObjectNative("PlatformIsWindows", "", 'i');
        UFunction* const IsSoaking = ObjectNative("IsSoaking", "", 'u');
        UFunction* const Localize = ObjectNative("Localize", "sss", 's');
        UFunction* const IsOnConsole = ObjectNative("IsOnConsole", "", 'u');
        UFunction* const IsMacOS = ObjectNative("PlatformIsMacOS", "", 'i');
        UFunction* const Is64Bit = ObjectNative("PlatformIs64Bit", "", 'i');
        const auto Name = [](const char* Text) { const std::string T = Text; return FExpr([=](FScriptAssembler& S) { S.NameConst(T.c_str()); }); };
        const auto Not = [](FExpr E) { return FAbacus::Call(N_Not, E); };
        const auto Objects = [](INT Number, UObject* L, UObject* R) {
            return FAbacus::Call(Number, [=](FScriptAssembler& S) { S.ObjectConst(L).ObjectConst(R); });
        };
        // Compares a name expression with a constant name; used where a native answers a name, for
        // which FAbacus has no item of its own.
        const auto NameIs = [](FExpr E, const char* Text) {
            const std::string T = Text;
            return FExpr([=](FScriptAssembler& S) { S.Native(N_EqualEqualName); E(S); S.NameConst(T.c_str()).EndParms(); });
        };
        // The abacuses of the level, counted.
        const std::string Counted = K.Fresh();
        // The byte field becomes the counter, so what the byte group left in it is cleared first.
        A.Let().Instance(K.Tally).ByteConst(0);
        // An iterator loop is the token, the iterator call with its class and receiving field, and
        // the distance to the loop's end. The body follows, then IteratorNext, which goes back for
        // the next object, and IteratorPop at the end label, which takes the iterator off again.
        A.Op(EX_Iterator).Native(N_AllObjects).ObjectConst(Class).Instance(K.Found).EndParms();
        A.WordTo(Counted.c_str());
        A.Native(N_PreIncrementByte).Instance(K.Tally).EndParms();
        A.Op(EX_IteratorNext);
        A.Label(Counted.c_str()).Op(EX_IteratorPop);
        // Turned off and on again with no item to judge them: the two calls have to run without
        // upsetting the code after them, and Timer ends up enabled.
        A.Native(N_Disable).NameConst("Timer").EndParms();
        A.Native(N_Enable).NameConst("Timer").EndParms();
        // The curve's domain and range into the slots of the arrays' work.
        const auto CurveNative = [&K](const char* Name, bool bBounds) {
            // The functions live in the object base, which other classes share, so one that is
            // already there is used as it is instead of being declared a second time.
            if (UFunction* const Declared = FindObject<UFunction>(UObject::StaticClass(), Name))
                return Declared;
            FFunctionBuilder F(UObject::StaticClass(), Name, FunctionFlags_Native, FieldFlags | ObjectFlags_Native);
            // The parameter is typed with the curve struct made for this class, which
            // MakeYardAbacus has checked against the size of the native one.
            F.Add<UStructProperty>("Curve", In)->Struct = K.CurveStruct;
            if (bBounds)
            {
                // The bounds come back through two out parameters, so a call must give it
                // something that can be written to; the evaluation below has a plain result
                // instead.
                F.Add<UFloatProperty>("Lo", Out);
                F.Add<UFloatProperty>("Hi", Out);
            }
            else
            {
                F.Add<UFloatProperty>("Value", In);
                F.Add<UFloatProperty>("ReturnValue", Ret);
            }
            return F.Finish();
        };
        UFunction* const CurveEval = CurveNative("InterpCurveEval", false);
        UFunction* const CurveDomain = CurveNative("InterpCurveGetInputDomain", true);
        UFunction* const CurveRange = CurveNative("InterpCurveGetOutputRange", true);
        // The results go into single components: the domain into X and Y of AxisX, the range into
        // X and Y of AxisY. The axes group has had its verdict by then and does not need them.
        A.Final(CurveDomain).Instance(K.Curve).StructMember(K.X).Instance(K.AxisX).StructMember(K.Y).Instance(K.AxisX).EndParms();
        A.Final(CurveRange).Instance(K.Curve).StructMember(K.X).Instance(K.AxisY).StructMember(K.Y).Instance(K.AxisY).EndParms();
        // Each evaluation reads the curve field, whose two keys come from the class's default
        // text.
        const auto Eval = [&K, CurveEval](FLOAT At) {
            return FAbacus::CallFinal(CurveEval, [&K, At](FScriptAssembler& S) { S.Instance(K.Curve).FloatConst(At); });
        };
        const std::string Path = std::string(ContentGamePackage) + "." + ContentYardAbacusClass;
        // Between its keys the curve is linear, so 5 gives half of 100. Outside them 0 is expected
        // on both sides, not the value of the nearest key. The text of Count is the 13 the integer
        // group left, and SetPropertyText changes Sum before the next item reads it. One abacus is
        // expected, so a level must hold just one for this to pass.
        K.Judge(Verdict, {
            FAbacus::Float("its curve at 5", Eval(5.f), 50.f, 0.0001f),
            FAbacus::Float("its curve at 11, past its last key", Eval(11.f), 0.f, 0.0001f),
            FAbacus::Float("its curve at -1, before its first key", Eval(-1.f), 0.f, 0.0001f),
            FAbacus::Float("the first key of its domain", K.Member(K.X, K.AxisX), 0.f, 0.0001f),
            FAbacus::Float("the last key of its domain", K.Member(K.Y, K.AxisX), 10.f, 0.0001f),
            FAbacus::Float("the lowest value of its range", K.Member(K.X, K.AxisY), 0.f, 0.0001f),
            FAbacus::Float("the highest value of its range", K.Member(K.Y, K.AxisY), 100.f, 0.0001f),
            FAbacus::Bool("IsA('Info')", FAbacus::Call(N_IsA, Name("Info"))),
            FAbacus::Bool("!IsA('Pawn')", Not(FAbacus::Call(N_IsA, Name("Pawn")))),
            FAbacus::Bool("its class a child of Info", Objects(N_ClassIsChildOf, Class, AInfo::StaticClass())),
            FAbacus::Bool("Info no child of its class", Not(Objects(N_ClassIsChildOf, AInfo::StaticClass(), Class))),
            FAbacus::Bool("GetEnum(EInputKey, 2) == 'IK_RightMouse'", NameIs(FAbacus::CallFinal(GetEnum, [=](FScriptAssembler& S) {
                S.ObjectConst(Keys).IntConst(2); }), "IK_RightMouse")),
            FAbacus::Bool("GetEnum(EInputKey, -1) == 'None'", NameIs(FAbacus::CallFinal(GetEnum, [=](FScriptAssembler& S) {
                // An index outside the enum must answer the name None.
                S.ObjectConst(Keys).IntConst(-1); }), "None")),
            FAbacus::Bool("FindObject of its class's name", FAbacus::Call(N_EqualEqualObject, [=](FScriptAssembler& S) {
                // The object is looked up by its path, package and name, and by its class, and the
                // result is compared with the class itself.
                S.Final(Find).StringConst(Path.c_str()).ObjectConst(UClass::StaticClass()).EndParms().ObjectConst(Class); })),
            FAbacus::String("GetPropertyText('Count')", FAbacus::CallFinal(GetText, [](FScriptAssembler& S) { S.StringConst("Count"); }), "13"),
            FAbacus::Bool("SetPropertyText('Sum', '4.5')", FAbacus::CallFinal(SetText, [](FScriptAssembler& S) { S.StringConst("Sum").StringConst("4.5"); })),
            FAbacus::Float("the sum so set", K.Field(K.Sum), 4.5f, 0.0001f),
            FAbacus::Bool("GetStateName() == 'Reckoning'", NameIs(FAbacus::Call(N_GetStateName, [](FScriptAssembler&) {}), "Reckoning")),
            FAbacus::Bool("IsInState('Reckoning')", FAbacus::Call(N_IsInState, Name("Reckoning"))),
            FAbacus::Bool("!IsInState('Tallying')", Not(FAbacus::Call(N_IsInState, Name("Tallying")))),
            FAbacus::Byte("the abacuses counted", K.Field(K.Tally), 1),
            FAbacus::Int("PlatformIsUnix()", FAbacus::CallFinal(IsUnix, [](FScriptAssembler&) {}), 1),
            FAbacus::Int("PlatformIsWindows()", FAbacus::CallFinal(IsWindows, [](FScriptAssembler&) {}), 0),
            FAbacus::Int("PlatformIsMacOS()", FAbacus::CallFinal(IsMacOS, [](FScriptAssembler&) {}), 0),
            FAbacus::Int("PlatformIs64Bit(), as the game's console answers", FAbacus::CallFinal(Is64Bit, [](FScriptAssembler&) {}), 0),
            FAbacus::Bool("!IsSoaking()", Not(FAbacus::CallFinal(IsSoaking, [](FScriptAssembler&) {}))),
            FAbacus::Bool("!IsOnConsole(), its language not the console's", Not(FAbacus::CallFinal(IsOnConsole, [](FScriptAssembler&) {}))),
            FAbacus::String("the Core's localized text for an aborted load", FAbacus::CallFinal(Localize, [](FScriptAssembler& S) {
                // The operands are the section, the key and the package whose text is asked for.
                S.StringConst("Errors").StringConst("Aborted").StringConst("Core"); }), "Aborted"),
            FAbacus::String("the Core's localized text for a missing file", FAbacus::CallFinal(Localize, [](FScriptAssembler& S) {
                S.StringConst("Errors").StringConst("FileNotFound").StringConst("Core"); }), "Can't find file '%s'"),
        }, "it knows its class, its state, its properties and the objects by name",
           "an object native answered wrong");
    }

    // Actors: colours blended, two beads spawned at its place (one based
    // on it, then let go by it), counted by the level's iterators, the
    // floor traced, the map named; the beads destroyed and counted again.
    void ReckonActors(FAbacus& K, UStrProperty* Verdict, UClass* BeadClass)
    {
        enum
        {
            N_Trace = AActorNatives::Trace,
            N_Spawn = AActorNatives::Spawn,
            N_SetOwner = AActorNatives::SetOwner,
            N_SetCollisionSize = AActorNatives::SetCollisionSize,
            N_SetBase = AActorNatives::SetBase,
            N_Destroy = AActorNatives::Destroy,
            N_SetRotation = AActorNatives::SetRotation,
            N_TraceActors = AActorNatives::TraceActors,
            N_ChildActors = AActorNatives::ChildActors,
            N_BasedActors = AActorNatives::BasedActors,
            N_TouchingActors = AActorNatives::TouchingActors,
            N_RadiusActors = AActorNatives::RadiusActors,
            N_VisibleActors = AActorNatives::VisibleActors,
            N_VisibleCollidingActors = AActorNatives::VisibleCollidingActors,
            N_DynamicActors = AActorNatives::DynamicActors,
            N_CollidingActors = AActorNatives::CollidingActors,
            N_GetMapName = AActorNatives::GetMapName,
            N_GetURLMap = AActorNatives::GetURLMap,
            N_FastTrace = AActorNatives::FastTrace,
            N_SubtractColor = AActorNatives::Subtract_ColorColor,
            N_MultiplyFloatColor = AActorNatives::Multiply_FloatColor,
            N_AddColor = AActorNatives::Add_ColorColor,
            N_MultiplyColorFloat = AActorNatives::Multiply_ColorFloat,
        };
        FScriptAssembler& A = K.A;
        UStruct* const Color = TNativeStruct<FColor>::Get();
        // The order red, green, blue, alpha is what the indices of Shade and ChannelOf refer to.
        // The members are found by name, so the order in memory does not matter.
        UProperty* const Channel[] = { RequiredField(Color, "R"), RequiredField(Color, "G"), RequiredField(Color, "B"),
                                       RequiredField(Color, "A") };
        UProperty* const Location = RequiredField(AActor::StaticClass(), "Location");
        UProperty* const Rotation = RequiredField(AActor::StaticClass(), "Rotation");
        UProperty* const Radius = RequiredField(AActor::StaticClass(), "CollisionRadius");
        // Four different values, so that an answer taken from the wrong channel shows.
        const BYTE Shade[] = { 10, 20, 30, 40 };
        for (INT i = 0; i < 4; i++)
            A.Let().StructMember(Channel[i]).Instance(K.Shade).ByteConst(Shade[i]);
        // Bead.Member, a call of Size bytes of result written by Member.
        const auto OnBead = [&K](FScriptAssembler& S, BYTE Size, const std::function<void()>& Member) {
            // The label marks where the code goes on if the object is None, and Size is the number
            // of bytes of result to clear in that case: 0 for a call used as a statement, 4 for
            // bools, ints and single floats, 12 for strings and vectors.
            const std::string End = K.Fresh();
            S.Context().Instance(K.Bead).ContextMember(End.c_str(), Size);
            Member();
            S.Label(End.c_str());
        };
        for (INT i = 0; i < 2; i++)
        {
            // Two beads at the abacus's own place, both owned by it and with the same tag. Each
            // turn overwrites the field, so Bead is the second one from here on.
            A.Let().Instance(K.Bead).Native(N_Spawn).ObjectConst(BeadClass).Self().NameConst("AbacusBead");
            A.Instance(Location).Instance(Rotation).Nothing().EndParms();
        }
        // The second bead alone is based on the abacus, so the loop for based actors must count 1
        // where the radius loops count 2.
        OnBead(A, 0, [&] { A.Native(N_SetBase).Self().Nothing().EndParms(); });
        // Counts[Slot] = the actors the iterator Number with the arguments Args writes yields.
        const auto CountLoop = [&](INT Slot, INT Number, const std::function<void()>& Args) {
            const std::string Done = K.Fresh();
            // Each loop clears its own slot first, which also lets slot 0 be used again later.
            A.Let().Op(EX_ArrayElement).IntConst(Slot).Instance(K.Counts).IntZero();
            A.Op(EX_Iterator).Native(Number);
            // Writes the iterator's operands; the end mark follows here, so Args must not add one.
            Args();
            A.EndParms().WordTo(Done.c_str());
            A.Native(N_PreIncrementInt).Op(EX_ArrayElement).IntConst(Slot).Instance(K.Counts).EndParms();
            A.Op(EX_IteratorNext);
            A.Label(Done.c_str()).Op(EX_IteratorPop);
        };
        // The two operands most loops begin with: the class to look for and the field that
        // receives each actor.
        const auto Beads = [&] { A.ObjectConst(BeadClass).Instance(K.Found); };
        // The dynamic actors within reach, an iterator bound by name.
        {
            // Has no number in the list above, so it is declared and called by pointer, and the
            // loop is written out instead of going through CountLoop. In its letters '&' marks an
            // out parameter and '?' an optional one.
            UFunction* const RadiusDynamic = DeclareNative(AActor::StaticClass(), "RadiusDynamicActors", "c&of?v");
            const std::string Done = K.Fresh();
            A.Let().Op(EX_ArrayElement).IntConst(9).Instance(K.Counts).IntZero();
            A.Op(EX_Iterator).Final(RadiusDynamic);
            Beads();
            A.FloatConst(10.f).Nothing().EndParms().WordTo(Done.c_str());
            A.Native(N_PreIncrementInt).Op(EX_ArrayElement).IntConst(9).Instance(K.Counts).EndParms();
            A.Op(EX_IteratorNext);
            A.Label(Done.c_str()).Op(EX_IteratorPop);
        }
        const FVector Seeker(300.f, -1700.f, 60.f);
        CountLoop(0, N_BasedActors, Beads);
        CountLoop(1, N_RadiusActors, [&] { Beads(); A.FloatConst(10.f).Nothing(); });
        // The same search with a centre of its own, away from the beads. The expected 0 shows that
        // the centre operand is used and not the actor's place, which is what the loop before
        // relies on.
        CountLoop(2, N_RadiusActors, [&] { Beads(); A.FloatConst(100.f).VectorConst(0.f, 0.f, 40.f); });
        CountLoop(3, N_VisibleActors, [&] { Beads(); A.FloatConst(50.f).Nothing(); });
        CountLoop(4, N_TouchingActors, [&] { A.ObjectConst(AActor::StaticClass()).Instance(K.Found); });
        // The colliding iterators are tried on pawns around a point, since the beads have not been
        // given a collision size at this point.
        CountLoop(5, N_CollidingActors, [&] {
            A.ObjectConst(APawn::StaticClass()).Instance(K.Found).FloatConst(80.f).VectorConst(Seeker.X, Seeker.Y, Seeker.Z); });
        CountLoop(6, N_VisibleCollidingActors, [&] {
            A.ObjectConst(APawn::StaticClass()).Instance(K.Found).FloatConst(80.f).VectorConst(Seeker.X, Seeker.Y, Seeker.Z).True(); });
        // The pawns a line down through the seeker's start meets: its own.
        CountLoop(8, N_TraceActors, [&] {
            A.ObjectConst(APawn::StaticClass()).Instance(K.Found).Instance(K.HitAt).Instance(K.HitNormal);
            // The end of the line comes first and its start second, so this one runs from a height
            // of 300 down to -100.
            A.VectorConst(Seeker.X, Seeker.Y, -100.f).VectorConst(Seeker.X, Seeker.Y, 300.f).Nothing().Instance(K.Material).Nothing(); });
        // The second bead let go: the first alone is its child.
        OnBead(A, 0, [&] { A.Native(N_SetOwner).NoObject().EndParms(); });
        CountLoop(7, N_ChildActors, Beads);
        // Down through the floor beneath it.
        A.Let().Instance(K.Found).Native(N_Trace).Instance(K.HitAt).Instance(K.HitNormal).VectorConst(-1900.f, 1900.f, -200.f);
        // The False leaves actors out, so the trace answers for the level's own geometry. It also
        // runs from the second point to the first, from 200 down to -200.
        A.VectorConst(-1900.f, 1900.f, 200.f).False().Nothing().Instance(K.Material).Nothing().EndParms();
        const auto Count = [&K](INT Slot) {
            return FExpr([&K, Slot](FScriptAssembler& S) { S.Op(EX_ArrayElement).IntConst(Slot).Instance(K.Counts); });
        };
        // Cast to int because the items compare ints; the member is read straight from the result
        // of a colour operator.
        const auto ChannelOf = [&](INT Channel_, FExpr Colour) {
            UProperty* const Member = Channel[Channel_];
            return FExpr([=](FScriptAssembler& S) { S.Cast(C_ByteToInt).StructMember(Member); Colour(S); });
        };
        const auto TwoColours = [&K](INT Number) {
            return FAbacus::Call(Number, [&K](FScriptAssembler& S) { S.Instance(K.Shade).Instance(K.Shade); });
        };
        UProperty* const HitZ = K.Z;
        // The second bead turned a quarter, scaled, drawn otherwise and hidden.
        UProperty* const DrawScale = RequiredField(AActor::StaticClass(), "DrawScale");
        UProperty* const DrawType = RequiredField(AActor::StaticClass(), "DrawType");
        UProperty* const Hidden = RequiredField(AActor::StaticClass(), "bHidden");
        // These setters and questions are declared by name on the actor class. Those with a result
        // letter are judged as items; the others are run as statements, and the items read the
        // fields they changed.
        UFunction* const SetDrawScale = DeclareNative(AActor::StaticClass(), "SetDrawScale", "f");
        UFunction* const SetDrawType = DeclareNative(AActor::StaticClass(), "SetDrawType", "b");
        UFunction* const SetHidden = DeclareNative(AActor::StaticClass(), "SetbHidden", "u");
        UFunction* const IsJoinedTo = DeclareNative(AActor::StaticClass(), "IsJoinedTo", "o", 'u');
        UFunction* const ToWorldFrame = DeclareNative(AActor::StaticClass(), "ToWorldFrame", "v", 'v');
        UFunction* const SetRelativeLocation = DeclareNative(AActor::StaticClass(), "SetRelativeLocation", "v", 'u');
        UFunction* const ShouldBeHidden = DeclareNative(AActor::StaticClass(), "ShouldBeHidden", "", 'u');
        UFunction* const SetDrawScale3D = DeclareNative(AActor::StaticClass(), "SetDrawScale3D", "v");
        UFunction* const SetRelativeRotation = DeclareNative(AActor::StaticClass(), "SetRelativeRotation", "r", 'u');
        UFunction* const GetMeshName = DeclareNative(AActor::StaticClass(), "GetMeshName", "", 's');
        UFunction* const CanBePierced = DeclareNative(AActor::StaticClass(), "CanBePierced", "b", 'u');
        UFunction* const GetDummyCoords = DeclareNative(AActor::StaticClass(), "GetDummyCoords", "n", 'C');
        UProperty* const Origin = RequiredField(TNativeStruct<FCoords>::Get(), "Origin");
        UProperty* const XAxis = RequiredField(TNativeStruct<FCoords>::Get(), "XAxis");
        UFunction* const UpdateURL = DeclareNative(AActor::StaticClass(), "UpdateURL", "ssu");
        UFunction* const GetUrlOption = DeclareNative(AActor::StaticClass(), "GetUrlOption", "s", 's');
        UProperty* const DrawScale3D = RequiredField(AActor::StaticClass(), "DrawScale3D");
        // The changes to the second bead are made before the items are judged. The scales and the
        // draw type are given values unlike those a new bead has, so that a call without effect
        // shows.
        OnBead(A, 0, [&] { A.Final(SetDrawScale3D).VectorConst(1.f, 2.f, 3.f).EndParms(); });
        // Sets an option of the URL, to be read back by GetUrlOption below; the False keeps it
        // from being saved as a default.
        A.Final(UpdateURL).StringConst("AbacusTally").StringConst("13").False().EndParms();
        // A quarter turn, on which the item for the point 10 ahead depends.
        OnBead(A, 4, [&] { A.Native(N_SetRotation).RotationConst(0, 16384, 0).EndParms(); });
        OnBead(A, 0, [&] { A.Final(SetDrawScale).FloatConst(2.5f).EndParms(); });
        OnBead(A, 0, [&] { A.Final(SetDrawType).ByteConst(5).EndParms(); });
        OnBead(A, 0, [&] { A.Final(SetHidden).True().EndParms(); });
        // Makes an expression of a member of the second bead. OnBead is copied in, and the label
        // is taken when the expression is written.
        const auto BeadMember = [OnBead](BYTE Size, std::function<void(FScriptAssembler&)> Member) {
            return FExpr([=](FScriptAssembler& S) { OnBead(S, Size, [&] { Member(S); }); });
        };
        // The list is ordered, because some items move the bead: the point 10 ahead is judged
        // while it still stands where the abacus does, then it is moved 50 up and its place read,
        // then turned and its yaw read. The colours double to 20 and fall to 0, but the alpha of
        // the difference is expected to stay 40. The counts were taken before these moves and are
        // not disturbed by them.
        std::vector<FItem> Items = {
            FAbacus::Float("the second bead's draw scale", BeadMember(4, [=](FScriptAssembler& S) { S.Instance(DrawScale); }), 2.5f, 0.0001f),
            FAbacus::Vector("its 3D draw scale", BeadMember(12, [=](FScriptAssembler& S) { S.Instance(DrawScale3D); }), FVector(1.f, 2.f, 3.f), 0.0001f),
            FAbacus::String("its mesh's name, of none", BeadMember(12, [=](FScriptAssembler& S) { S.Final(GetMeshName).EndParms(); }), ""),
            // With no static mesh: nothing pierces it, and a dummy's frame is all zero.
            FAbacus::Bool("nothing piercing it", FAbacus::Call(N_Not, BeadMember(4, [=](FScriptAssembler& S) {
                S.Final(CanBePierced).ByteConst(3).EndParms(); }))),
            FAbacus::Vector("the origin of its dummy's frame", [=](FScriptAssembler& S) {
                S.StructMember(Origin);
                // The whole frame is the result of the context call, so its size is given, and the
                // member is taken from it outside the context.
                OnBead(S, sizeof(FCoords), [&] { S.Final(GetDummyCoords).NameConst("Grip").EndParms(); }); }, FVector(0.f, 0.f, 0.f), 0.0001f),
            FAbacus::Vector("the X axis of its dummy's frame", [=](FScriptAssembler& S) {
                S.StructMember(XAxis);
                OnBead(S, sizeof(FCoords), [&] { S.Final(GetDummyCoords).NameConst("Grip").EndParms(); }); }, FVector(0.f, 0.f, 0.f), 0.0001f),
            FAbacus::String("the URL's option it set", FAbacus::CallFinal(GetUrlOption, [](FScriptAssembler& S) { S.StringConst("AbacusTally"); }), "13"),
            FAbacus::Byte("its draw type", BeadMember(1, [=](FScriptAssembler& S) { S.Instance(DrawType); }), 5),
            FAbacus::Bool("it hidden", BeadMember(4, [=](FScriptAssembler& S) { S.BoolVar(EX_InstanceVariable, Hidden); })),
            FAbacus::Bool("it joined to the abacus", BeadMember(4, [=](FScriptAssembler& S) { S.Final(IsJoinedTo).Self().EndParms(); })),
            FAbacus::Bool("it not hidden by its class", FAbacus::Call(N_Not, BeadMember(4, [=](FScriptAssembler& S) { S.Final(ShouldBeHidden).EndParms(); }))),
            FAbacus::Vector("10 ahead of it, turned a quarter, less where it is", FAbacus::Call(N_SubtractVector, [=](FScriptAssembler& S) {
                // The vector (10,0,0) in the bead's frame is 10 along +Y in the world after its
                // quarter turn. Taking away the abacus's place leaves (0,10,0).
                OnBead(S, 12, [&] { S.Final(ToWorldFrame).VectorConst(10.f, 0.f, 0.f).EndParms(); });
                S.Instance(Location); }), FVector(0.f, 10.f, 0.f), 0.01f),
            FAbacus::Bool("it moved 50 up from the abacus", BeadMember(4, [=](FScriptAssembler& S) {
                S.Final(SetRelativeLocation).VectorConst(0.f, 0.f, 50.f).EndParms(); })),
            FAbacus::Vector("where it is, less where the abacus is", FAbacus::Call(N_SubtractVector, [=](FScriptAssembler& S) {
                // The first Location is read inside the bead's context and the second outside it,
                // so the second is the abacus's own.
                OnBead(S, 12, [&] { S.Instance(Location); });
                S.Instance(Location); }), FVector(0.f, 0.f, 50.f), 0.01f),
            FAbacus::Bool("it turned an eighth on the abacus", BeadMember(4, [=](FScriptAssembler& S) {
                S.Final(SetRelativeRotation).RotationConst(0, 8192, 0).EndParms(); })),
            FAbacus::Float("its yaw so turned", [=](FScriptAssembler& S) {
                // The cast stands outside the context and the member inside, so the result of the
                // context is the one int, 4 bytes.
                S.Cast(C_IntToFloat);
                OnBead(S, 4, [&] { S.StructMember(K.Yaw).Instance(Rotation); }); }, 8192.f, 2.f),
            FAbacus::Int("the red of the shade doubled", ChannelOf(0, TwoColours(N_AddColor)), 20),
            FAbacus::Int("the green of the shade less itself", ChannelOf(1, TwoColours(N_SubtractColor)), 0),
            FAbacus::Int("the alpha of the shade less itself", ChannelOf(3, TwoColours(N_SubtractColor)), 40),
            FAbacus::Int("the blue of the shade * 2.5", ChannelOf(2, FAbacus::Call(N_MultiplyColorFloat, [&K](FScriptAssembler& S) {
                S.Instance(K.Shade).FloatConst(2.5f); })), 75),
            FAbacus::Int("the red of 0.5 * the shade", ChannelOf(0, FAbacus::Call(N_MultiplyFloatColor, [&K](FScriptAssembler& S) {
                S.FloatConst(0.5f).Instance(K.Shade); })), 5),
            FAbacus::Int("the beads based on it", Count(0), 1),
            FAbacus::Int("the beads within 10 of it", Count(1), 2),
            FAbacus::Int("the dynamic beads within 10 of it", Count(9), 2),
            FAbacus::Int("the beads within 100 of the yard's middle", Count(2), 0),
            FAbacus::Int("the beads it sees within 50", Count(3), 2),
            FAbacus::Int("the actors touching it", Count(4), 0),
            FAbacus::Int("the pawns colliding within 80 of the seeker's start", Count(5), 1),
            FAbacus::Int("the pawns seen colliding there", Count(6), 1),
            FAbacus::Int("its children once the second bead was let go", Count(7), 1),
            FAbacus::Int("the pawns a line down through the seeker's start meets", Count(8), 1),
            FAbacus::Bool("the trace down met something", FAbacus::Call(N_NotEqualObject, [&K](FScriptAssembler& S) { S.Instance(K.Found).NoObject(); })),
            // A hit on the level's geometry is pulled back half a unit along the trace.
            FAbacus::Float("the height the trace met the floor at", K.Member(HitZ, K.HitAt), 0.5f, 0.01f),
            FAbacus::Vector("the floor's normal", K.Field(K.HitNormal), FVector(0.f, 0.f, 1.f), 0.001f),
            FAbacus::Bool("a clear line above the floor", FAbacus::Call(N_FastTrace, [](FScriptAssembler& S) {
                // End first, then start, both 100 above the floor. The next item crosses the floor
                // from 100 to -100 and must be blocked.
                S.VectorConst(-1800.f, 1800.f, 100.f).VectorConst(-1900.f, 1900.f, 100.f).Nothing(); })),
            FAbacus::Bool("no clear line through the floor", FAbacus::Call(N_Not, FAbacus::Call(N_FastTrace, [](FScriptAssembler& S) {
                S.VectorConst(-1900.f, 1900.f, -100.f).VectorConst(-1900.f, 1900.f, 100.f).Nothing(); }))),
            FAbacus::Int("where the URL's map names the yard", FAbacus::Call(N_InStr, [](FScriptAssembler& S) {
                // A position of 0 means that the map's name begins with the yard's; -1 would mean
                // that it is not in there.
                S.Native(N_GetURLMap).Nothing().EndParms().StringConst("PawnYard"); }), 0),
            FAbacus::Int("where the map after the yard of its maps names it", FAbacus::Call(N_InStr, [](FScriptAssembler& S) {
                S.Native(N_GetMapName).StringConst("Pawn").StringConst("PawnYard.qnr").IntOne().EndParms().StringConst("PawnYard"); }), 0),
            FAbacus::Bool("the second bead's collision set", [OnBead](FScriptAssembler& S) {
                // The call itself is the test, as it answers whether the size was set; the radius
                // is read back by the next item.
                OnBead(S, 4, [&] { S.Native(N_SetCollisionSize).FloatConst(30.f).FloatConst(40.f).EndParms(); }); }),
            FAbacus::Float("its collision radius", [OnBead, Radius](FScriptAssembler& S) {
                OnBead(S, 4, [&] { S.Instance(Radius); }); }, 30.f, 0.0001f),
        };
        // The items were gathered in a vector of their own; the code for them is written here,
        // after the statements above and before the beads are destroyed.
        K.Judge(Verdict, Items, "its colours, beads, iterators and traces answer as the yard holds them",
                "an actor native answered wrong");
        // The beads destroyed: none of them left.
        const std::string Gone = K.Fresh();
        // Each bead is put into Bead in turn, so that the context call destroys the one the
        // iterator has reached.
        A.Op(EX_Iterator).Native(N_DynamicActors).ObjectConst(BeadClass).Instance(K.Bead).NameConst("AbacusBead").EndParms();
        A.WordTo(Gone.c_str());
        OnBead(A, 4, [&] { A.Native(N_Destroy).EndParms(); });
        A.Op(EX_IteratorNext);
        A.Label(Gone.c_str()).Op(EX_IteratorPop);
        // Slot 0 can be used again because its first count has been judged. The answer is read in
        // the second state, which expects 0.
        CountLoop(0, N_DynamicActors, [&] { Beads(); A.NameConst("AbacusBead"); });
    }

    // Its level and the game it plays: not the entry, not waiting on a
    // connection; its URL names the yard; a kill told; the map list read.
    void ReckonLevel(FAbacus& K, UStrProperty* Verdict)
    {
        FScriptAssembler& A = K.A;
        // The way to the level is the actor's Level field, and from there to the game its Game
        // field; both are followed at run time by nested contexts.
        UProperty* const LevelOf = RequiredField(AActor::StaticClass(), "Level");
        UProperty* const GameOf = RequiredField(ALevelInfo::StaticClass(), "Game");
        UProperty* const Location = RequiredField(AActor::StaticClass(), "Location");
        UClass* const Level = ALevelInfo::StaticClass();
        UClass* const Game = AGameInfo::StaticClass();
        UFunction* const IsEntry = DeclareNative(Level, "IsEntry", "", 'u');
        UFunction* const IsDemoBuild = DeclareNative(Level, "IsDemoBuild", "", 'u');
        UFunction* const IsPending = DeclareNative(Level, "IsPendingConnection", "", 'u');
        UFunction* const IsSoftware = DeclareNative(Level, "IsSoftwareRendering", "", 'u');
        UFunction* const LocalURL = DeclareNative(Level, "GetLocalURL", "", 's');
        UFunction* const AddressURL = DeclareNative(Level, "GetAddressURL", "", 's');
        // The natives of the level and the game are declared on their own classes, as they are
        // called in the context of such an object. The hearing zone natives belong to the actor
        // class and are called without one.
        UFunction* const PhysicsVolume = DeclareNative(Level, "GetPhysicsVolume", "v", 'o');
        UFunction* const KillMessage = DeclareNative(Game, "ParseKillMessage", "sss", 's');
        UFunction* const NetworkNumber = DeclareNative(Game, "GetNetworkNumber", "", 's');
        UFunction* const LoadMapList = DeclareNative(Game, "LoadMapList", "s&S");
        UFunction* const ZoneIAIndex = DeclareNative(AActor::StaticClass(), "GetZoneIAIndex", "", 'i');
        UFunction* const ZoneIAInfo = DeclareNative(AActor::StaticClass(), "GetZoneIAInfo", "", 'o');
        UFunction* const ZoneIADist = DeclareNative(AActor::StaticClass(), "GetZoneIADist", "o", 'i');
        // Level.Member and Level.Game.Member, a call of Size bytes of result.
        const auto OnLevel = [&K, LevelOf](BYTE Size, std::function<void(FScriptAssembler&)> Member) {
            // Wraps a member of the level into an expression. The label is asked for inside, at
            // each writing, so that the test and the failure text do not share one.
            return FExpr([&K, LevelOf, Size, Member](FScriptAssembler& S) {
                const std::string End = K.Fresh();
                S.Context().Instance(LevelOf).ContextMember(End.c_str(), Size);
                Member(S);
                S.Label(End.c_str());
            });
        };
        const auto OnGame = [&K, LevelOf, GameOf](BYTE Size, std::function<void(FScriptAssembler&)> Member) {
            return FExpr([&K, LevelOf, GameOf, Size, Member](FScriptAssembler& S) {
                const std::string End = K.Fresh(), Read = K.Fresh();
                // Two contexts, one in the other: the inner one reads Level.Game, an object
                // reference of 4 bytes, and what it gives is the object of the outer one. Each has
                // an end label, Read for the inner and End for the outer.
                S.Context().Context().Instance(LevelOf).ContextMember(Read.c_str(), 4).Instance(GameOf).Label(Read.c_str());
                S.ContextMember(End.c_str(), Size);
                Member(S);
                S.Label(End.c_str());
            });
        };
        const auto Call0 = [](UFunction* F) { return [F](FScriptAssembler& S) { S.Final(F).EndParms(); }; };
        const auto Not = [](FExpr E) { return FAbacus::Call(N_Not, E); };
        // True when Part occurs in the text: InStr answers -1 when it does not, so the item is
        // that the answer is not -1.
        const auto Found = [](FExpr Text, const char* Part) {
            const std::string T = Part;
            return FAbacus::Call(N_Not, [=](FScriptAssembler& S) {
                S.Native(N_EqualEqualInt).Native(N_InStr);
                Text(S);
                S.StringConst(T.c_str()).EndParms().IntConst(-1).EndParms(); });
        };
        // Written at once and not kept: the expression is called with the assembler here. The list
        // goes into the words array, replacing what the array group left, and its length is judged
        // last.
        OnGame(0, [&](FScriptAssembler& S) { S.Final(LoadMapList).StringConst("").Instance(K.Words).EndParms(); })(A);
        K.Judge(Verdict, {
            FAbacus::Bool("!Level.IsEntry()", Not(OnLevel(4, Call0(IsEntry)))),
            FAbacus::Bool("!Level.IsDemoBuild()", Not(OnLevel(4, Call0(IsDemoBuild)))),
            FAbacus::Bool("!Level.IsPendingConnection()", Not(OnLevel(4, Call0(IsPending)))),
            FAbacus::Bool("!Level.IsSoftwareRendering()", Not(OnLevel(4, Call0(IsSoftware)))),
            FAbacus::Bool("the yard in Level.GetLocalURL()", Found(OnLevel(12, Call0(LocalURL)), "PawnYard")),
            FAbacus::Bool("a port after a colon in Level.GetAddressURL()", Found(OnLevel(12, Call0(AddressURL)), ":")),
            FAbacus::Bool("a physics volume where it stands", FAbacus::Call(N_NotEqualObject, [=](FScriptAssembler& S) {
                // A reference is 4 bytes for the script, and the item asks only that it is not
                // None.
                OnLevel(4, [=](FScriptAssembler& T) { T.Final(PhysicsVolume).Instance(Location).EndParms(); })(S);
                S.NoObject(); })),
            FAbacus::String("a kill told by the game", OnGame(12, [=](FScriptAssembler& S) {
                // The operands are the killer, the victim and the message; %k and %o are replaced
                // by the first two.
                S.Final(KillMessage).StringConst("Kenji").StringConst("the rat").StringConst("%k cut down %o").EndParms(); }),
                            "Kenji cut down the rat"),
            FAbacus::String("the game's network number", OnGame(12, Call0(NetworkNumber)), ""),
            // The yard's west half, where it stands, is the hearing tables' zone 0: its
            // zone actor, at X -1000, is the first of the two the yard places.
            FAbacus::Int("its hearing zone", FAbacus::CallFinal(ZoneIAIndex, [](FScriptAssembler&) {}), 0),
            FAbacus::Float("the west of its hearing zone's actor", [&K, ZoneIAInfo, Location](FScriptAssembler& S) {
                // X is taken from the 12 bytes of the location, which is read in the context of
                // the actor the call answers.
                const std::string End = K.Fresh();
                S.StructMember(K.X).Context().Final(ZoneIAInfo).EndParms().ContextMember(End.c_str(), 12).Instance(Location).Label(End.c_str()); },
                           -1000.f, 0.5f),
            FAbacus::Int("the hearing distance to itself", FAbacus::CallFinal(ZoneIADist, [](FScriptAssembler& S) { S.Self(); }), 0),
            // Every map the disc's cache records.
            FAbacus::Int("the maps the game lists", [&K](FScriptAssembler& S) { S.Op(EX_DynArrayLength).Instance(K.Words); },
                         (INT)ARRAY_COUNT(ContentMaps)),
        }, "its level and game answer as the yard's server or game of one does", "a level or game native answered wrong");
    }

    // Half a second on, the first player controller of a game with a player
    // (a dedicated server has none, as its net mode says): its clipboard keeps what
    // was copied to it, a game of one has no network addresses, and its URL
    // protocol is named.
    void ReckonPlayer(FAbacus& K, UStrProperty* Verdict)
    {
        enum { N_Sleep = AActorNatives::Sleep, N_AllActors = AActorNatives::AllActors };
        FScriptAssembler& A = K.A;
        UClass* const Player = APlayerController::StaticClass();
        UFunction* const Copy = DeclareNative(Player, "CopyToClipboard", "s");
        UFunction* const Paste = DeclareNative(Player, "PasteFromClipboard", "", 's');
        UFunction* const Protocol = DeclareNative(Player, "GetURLProtocol", "", 's');
        UFunction* const PlayerAddress = DeclareNative(Player, "GetPlayerNetworkAddress", "", 's');
        UFunction* const ServerAddress = DeclareNative(Player, "GetServerNetworkAddress", "", 's');
        const std::string Found = K.Fresh(), None = K.Fresh(), Done = K.Fresh();
        // Waits in the middle of the state's code, which is why this group belongs to a state and
        // could not be a function. The verdict of the group stays unset until the wait is over.
        A.Native(N_Sleep).FloatConst(0.5f).EndParms();
        // Cleared first, since it last held a bead, and None is how the code below sees that no
        // player was found.
        A.Let().Instance(K.Bead).NoObject();
        A.Op(EX_Iterator).Native(N_AllActors).ObjectConst(Player).Instance(K.Bead).Nothing().EndParms();
        A.WordTo(None.c_str());
        // The first player is enough, so the body leaves the loop at once. It must take the
        // iterator off itself, because the jump passes over the pop at the loop's end.
        A.Op(EX_IteratorPop).Jump(Found.c_str());
        A.Op(EX_IteratorNext);
        A.Label(None.c_str()).Op(EX_IteratorPop);
        // None on a dedicated server, which has no player to ask.
        const std::string Asked = K.Fresh();
        // The jump is taken when Bead is not None, so the code that follows here is for the case
        // without a player. It gives the same verdict field a text of its own, and then goes past
        // the questions to the player.
        A.Label(Found.c_str()).JumpIfNot(Asked.c_str()).Native(N_EqualEqualObject).Instance(K.Bead).NoObject().EndParms();
        K.Judge(Verdict, {
            FAbacus::Byte("the level's net mode, with no player", [&K](FScriptAssembler& S) {
                const std::string NetRead = K.Fresh();
                // The net mode is a byte, hence a size of 1.
                S.Context().Instance(RequiredField(AActor::StaticClass(), "Level")).ContextMember(NetRead.c_str(), 1);
                S.Instance(RequiredField(ALevelInfo::StaticClass(), "NetMode")).Label(NetRead.c_str()); }, NM_DedicatedServer),
        }, "a dedicated server has no player to ask", "no player to ask, but not on a dedicated server");
        A.Jump(Done.c_str());
        A.Label(Asked.c_str());
        // Asks the player found above. The field that named the second bead serves here, as a
        // player controller is an actor too.
        const auto OnPlayer = [&K](BYTE Size, std::function<void(FScriptAssembler&)> Member) {
            return FExpr([&K, Size, Member](FScriptAssembler& S) {
                const std::string End = K.Fresh();
                S.Context().Instance(K.Bead).ContextMember(End.c_str(), Size);
                Member(S);
                S.Label(End.c_str());
            });
        };
        const char* const Copied = "abacus at (-1900, 1900, 40)";
        // A statement, written here and now, so that the text is on the clipboard before the first
        // item pastes it.
        OnPlayer(0, [=](FScriptAssembler& S) { S.Final(Copy).StringConst(Copied).EndParms(); })(A);
        const auto Call0 = [](UFunction* F) { return [F](FScriptAssembler& S) { S.Final(F).EndParms(); }; };
        K.Judge(Verdict, {
            FAbacus::String("what its clipboard gives back", OnPlayer(12, Call0(Paste)), Copied),
            FAbacus::String("its network address", OnPlayer(12, Call0(PlayerAddress)), ""),
            FAbacus::String("its server's network address", OnPlayer(12, Call0(ServerAddress)), ""),
            FAbacus::Bool("its URL protocol named", FAbacus::Call(N_NotEqualString, [=](FScriptAssembler& S) {
                OnPlayer(12, Call0(Protocol))(S);
                S.StringConst(""); })),
        }, "its player's clipboard gives back what was copied, with no network addresses in a game of one",
           "a player controller native answered wrong");
        A.Label(Done.c_str());
    }

    // Class's function Name: Counter += By.
    UFunction* Bumper(UClass* Class, const char* Name, UIntProperty* Counter, INT By)
    {
        // Has neither parameters nor a result: what it does shows in Counter. With 1 for one
        // function and 10 for the other, the sum tells which of them ran and how often.
        FFunctionBuilder F(Class, Name, 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Native(N_AddEqualInt).Instance(Counter).IntConst(By).EndParms();
        A.Return().Nothing();
        A.Into(Function);
        return Function;
    }

    // A function of Owner (a class or a state) answering Value; a state's
    // is chained into it by hand.
    UFunction* Weigh(UStruct* Owner, INT Value)
    {
        FFunctionBuilder F(Owner, "Weigh", 0);
        F.Add<UIntProperty>("ReturnValue", Ret);
        UFunction* const Function = F.Finish();
        if (!Owner->IsA(UClass::StaticClass()))
        {
            // The class's functions need no such step here; for a state the new function is put at
            // the head of its list, so that a virtual call finds it while the actor is in that
            // state.
            Function->Next = Owner->Children;
            Owner->Children = Function;
        }
        FScriptAssembler A;
        A.Return().IntConst(Value);
        A.Into(Function);
        return Function;
    }

    // State's notification Event: Counter += 1.
    void CountNotification(UState* State, const char* Event, UIntProperty* Counter)
    {
        // The function must bear the event's exact name, and the state's ProbeMask must have the
        // event's bit as well, or the notification does not reach it.
        FFunctionBuilder F(State, Event, 0);
        UFunction* const Function = F.Finish();
        Function->Next = State->Children;
        State->Children = Function;
        FScriptAssembler A;
        A.Native(N_AddEqualInt).Instance(Counter).IntOne().EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }

    // The second state, entered at its label Counted: left and entered
    // once each, its own Weigh before the class's, a jump to a label.
    void ReckonStates(FAbacus& K, UState* Tallying, UStrProperty* Verdict, UStrProperty* Player)
    {
        FScriptAssembler& A = K.A;
        const auto Name = [](const char* Text) { const std::string T = Text; return FExpr([=](FScriptAssembler& S) { S.NameConst(T.c_str()); }); };
        // The place the first state's GotoState names. It has to be in the label table at the end
        // of this method too, since labels are found there by name at run time.
        A.Label("Counted");
        // The virtual call starts with the state and gets its 2; the global call below passes the
        // state over and gets the class's 1.
        A.Let().Instance(K.Weighed).Virtual("Weigh").EndParms();
        A.Let().Instance(K.WeighedGlobally).Global("Weigh").EndParms();
        A.Let().Instance(K.Count).IntZero();
        // Looks the label up by name in the table, unlike the assembler's own jumps, which are
        // distances. The count is 0 here; past the label it becomes 5, while running through the
        // next assignment would make it -95.
        A.Op(EX_GotoLabel).NameConst("Again");
        A.Let().Instance(K.Count).IntConst(-100);
        A.Label("Again").Native(N_AddEqualInt).Instance(K.Count).IntConst(5).EndParms();
        // A warning, which a shipped game keeps from its log.
        A.Native(UObjectNatives::Warn).StringConst("the abacus reckons a warning").EndParms();
        // A word to the log under its own tag (which a shipped game drops):
        // the code after it goes on where the call's arguments end.
        A.Native(UObjectNatives::Log).Native(N_ConcatStringString).StringConst("reckoned, now in state ");
        A.Cast(C_NameToString).Native(N_GetStateName).EndParms().EndParms().NameConst("Abacus").EndParms();
        // The delegate called unbound, then bound to Nudge and called again.
        A.Let().Instance(K.Bumps).IntZero();
        A.Op(EX_DelegateFunction).Object(K.OnBump).Name("OnBump").EndParms();
        // Binds by name, with the function found on the actor itself.
        A.Op(EX_LetDelegate).Instance(K.OnBump).Op(EX_DelegateProperty).Name("Nudge");
        A.Op(EX_DelegateFunction).Object(K.OnBump).Name("OnBump").EndParms();
        // The notifications count at the change of state, before this code runs, so 1 and 1 mean
        // one change and no repeat. The beads were counted by the first state; the field carries
        // the number over.
        K.Judge(Verdict, {
            FAbacus::Int("the times it left its first state", K.Field(K.Left), 1),
            FAbacus::Int("the times it entered its second", K.Field(K.Entered), 1),
            FAbacus::Bool("GetStateName() == 'Tallying'", FAbacus::Call(N_EqualEqualName, [](FScriptAssembler& S) {
                S.Native(N_GetStateName).EndParms().NameConst("Tallying"); })),
            FAbacus::Bool("IsInState('Tallying')", FAbacus::Call(N_IsInState, Name("Tallying"))),
            FAbacus::Int("Weigh() in the state", K.Field(K.Weighed), 2),
            FAbacus::Int("Global.Weigh()", K.Field(K.WeighedGlobally), 1),
            FAbacus::Int("the count past the label it jumped to", K.Field(K.Count), 5),
            FAbacus::Int("the bumps of its delegate, unbound then bound to Nudge", K.Field(K.Bumps), 11),
            FAbacus::Int("the beads left once destroyed", [&K](FScriptAssembler& S) { S.Op(EX_ArrayElement).IntZero().Instance(K.Counts); }, 0),
        }, "it left its first state for its second at a label, and called the state's and the class's functions",
           "a state change, a label or a state's function went wrong");
        // Comes after the verdict above, so that its wait does not hold that one back.
        ReckonPlayer(K, Player);
        A.Stop();
        // Written after the last statement, as the table stands behind the code and its offset is
        // kept in 16 bits. It pairs the name the script uses with the assembler's label.
        Tallying->LabelTableOffset = (WORD)A.LabelTable({ { "Counted", "Counted" }, { "Again", "Again" } });
        A.Into(Tallying);
    }
}

// Makes the class once and leaves its parts joined: fields first, as the code refers to them, then
// functions, then the two states, and their code last. A second call finds the class in the
// package and returns without changing it.
void MakeYardAbacus()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardAbacusClass))
        return;
    FAbacus K;
    K.Class = MakeScriptClass(Package, ContentYardAbacusClass, AInfo::StaticClass());
    UClass* const Class = K.Class;
    // Gathers the fields until AddFields lays them out, so a field's struct, inner type and array
    // size must be set before that call.
    std::vector<UProperty*> Fields;
    K.Count = Working<UIntProperty>(Class, "Count", Fields);
    K.Tally = Working<UByteProperty>(Class, "Tally", Fields);
    K.Sum = Working<UFloatProperty>(Class, "Sum", Fields);
    K.Text = Working<UStrProperty>(Class, "Text", Fields);
    K.Before = Working<UStrProperty>(Class, "Before", Fields);
    K.After = Working<UStrProperty>(Class, "After", Fields);
    K.Point = WorkingStruct(Class, "Point", TNativeStruct<FVector>::Get(), Fields);
    K.AxisX = WorkingStruct(Class, "AxisX", TNativeStruct<FVector>::Get(), Fields);
    K.AxisY = WorkingStruct(Class, "AxisY", TNativeStruct<FVector>::Get(), Fields);
    K.AxisZ = WorkingStruct(Class, "AxisZ", TNativeStruct<FVector>::Get(), Fields);
    K.UnX = WorkingStruct(Class, "UnX", TNativeStruct<FVector>::Get(), Fields);
    K.UnY = WorkingStruct(Class, "UnY", TNativeStruct<FVector>::Get(), Fields);
    K.UnZ = WorkingStruct(Class, "UnZ", TNativeStruct<FVector>::Get(), Fields);
    K.Turn = WorkingStruct(Class, "Turn", TNativeStruct<FRotator>::Get(), Fields);
    K.Quat = WorkingStruct(Class, "Quat", TNativeStruct<FPlane>::Get(), Fields);
    K.Words = Working<UArrayProperty>(Class, "Words", Fields);
    // The array needs a property for its elements, which belongs to the array and not to the
    // class, so it is not put into Fields.
    K.Words->Inner = NewField<UStrProperty>(K.Words, "Words");
    K.Slots = Working<UIntProperty>(Class, "Slots", Fields);
    // Must cover the slots 0 to 3 that the array group uses.
    K.Slots->ArrayDim = 4;
    K.Found = Working<UObjectProperty>(Class, "Picked", Fields);
    K.Found->PropertyClass = UObject::StaticClass();
    K.Entered = Working<UIntProperty>(Class, "Entered", Fields);
    K.Left = Working<UIntProperty>(Class, "Left", Fields);
    K.Weighed = Working<UIntProperty>(Class, "Weighed", Fields);
    K.WeighedGlobally = Working<UIntProperty>(Class, "WeighedGlobally", Fields);
    K.Switched = Working<UStrProperty>(Class, "Switched", Fields);
    K.Shade = WorkingStruct(Class, "Shade", TNativeStruct<FColor>::Get(), Fields);
    K.HitAt = WorkingStruct(Class, "HitAt", TNativeStruct<FVector>::Get(), Fields);
    K.HitNormal = WorkingStruct(Class, "HitNormal", TNativeStruct<FVector>::Get(), Fields);
    K.Bead = Working<UObjectProperty>(Class, "Bead", Fields);
    K.Bead->PropertyClass = AActor::StaticClass();
    K.Material = Working<UObjectProperty>(Class, "HitMaterial", Fields);
    K.Material->PropertyClass = UMaterial::StaticClass();
    K.Counts = Working<UIntProperty>(Class, "Counts", Fields);
    // The actor group uses the slots 0 to 9; a further loop there needs a higher number here.
    K.Counts->ArrayDim = 10;
    K.Bumps = Working<UIntProperty>(Class, "Bumps", Fields);
    // A curve of points (key, value), laid out as the Core's curves are.
    {
        UStruct* const Point = NewField<UStruct>(Class, "AbacusCurvePoint");
        UFloatProperty* const In = NewField<UFloatProperty>(Point, "InVal");
        UFloatProperty* const Out = NewField<UFloatProperty>(Point, "OutVal");
        // The chain gives the members their order, key first and then value, which the native
        // struct has to match.
        Point->Children = In;
        In->Next = Out;
        UStruct* const Curve = NewField<UStruct>(Class, "AbacusCurve");
        UArrayProperty* const Points = NewField<UArrayProperty>(Curve, "Points");
        UStructProperty* const Inner = NewField<UStructProperty>(Points, "Points");
        Inner->Struct = Point;
        Points->Inner = Inner;
        Curve->Children = Points;
        // Link needs an archive but has nothing to read from it. It works out the sizes, the point
        // first, since the curve holds an array of points.
        FArchive NoArchive;
        Point->Link(NoArchive, 1);
        Curve->Link(NoArchive, 1);
        // The natives read these bytes as their own FInterpCurve, so a difference in size stops
        // the generator here instead of giving wrong curves in the game.
        check(Point->PropertiesSize == sizeof(FInterpCurvePoint) && Curve->PropertiesSize == sizeof(FInterpCurve));
        for (UStruct* Struct : { Point, Curve })
        {
            Struct->Next = Class->Children;
            Class->Children = Struct;
        }
        K.CurveStruct = Curve;
        // Made after the struct is linked, because the field takes its size from it.
        K.Curve = WorkingStruct(Class, "Curve", Curve, Fields);
    }
    // A delegate, OnBump: unbound, its own body counts 1; bound to Nudge, 10.
    UFunction* const OnBump = Bumper(Class, "OnBump", K.Bumps, 1);
    // Found by name when the delegate is bound, so no pointer to it is kept.
    Bumper(Class, "Nudge", K.Bumps, 10);
    K.OnBump = Working<UDelegateProperty>(Class, "__OnBump__Delegate", Fields);
    // Gives the delegate the signature of OnBump.
    K.OnBump->Function = OnBump;
    // Has to come before the defaults are set, as those are stored at the places the fields are
    // given here.
    AddFields(Class, Fields);
    K.X = RequiredField(TNativeStruct<FVector>::Get(), "X");
    K.Y = RequiredField(TNativeStruct<FVector>::Get(), "Y");
    K.Z = RequiredField(TNativeStruct<FVector>::Get(), "Z");
    K.Yaw = RequiredField(TNativeStruct<FRotator>::Get(), "Yaw");
    K.QuatW = RequiredField(TNativeStruct<FPlane>::Get(), "W");
    // The calls below pick the verdicts by index, so the order of this list counts: 12 is for the
    // states, 13 for the actors, 14 for the level and 15 for the player. New names are best added
    // at the end.
    const std::vector<UStrProperty*> Verdicts = AddVerdicts(Class, {
        "AbacusInts", "AbacusBytes", "AbacusBools", "AbacusFloats", "AbacusCasts", "AbacusStrings", "AbacusVectors",
        "AbacusAxes", "AbacusRotators", "AbacusQuats", "AbacusArrays", "AbacusObjects", "AbacusStates",
        "AbacusActors", "AbacusLevel", "AbacusPlayer" });
    // A default of its own, which its instance's count leaves behind.
    SetDefault(Class, "Count", "42");
    // Never put in stasis: it waits half a second on a dedicated server too.
    SetDefault(Class, "bStasis", "False");
    // The curve: keys 0 and 10, values 0 and 100.
    SetDefault(Class, "Curve", "(Points=((InVal=0.0,OutVal=0.0),(InVal=10.0,OutVal=100.0)))");
    // The beads it spawns: unseen, drawn as nothing, but not hidden from a look.
    UClass* const BeadClass = MakeScriptClass(Package, "YardBead", AInfo::StaticClass());
    SetDefault(BeadClass, "bHidden", "False");
    SetDefault(BeadClass, "DrawType", "0");
    UEnum* const Keys = FindObject<UEnum>(UInteractions::StaticClass(), "EInputKey");
    check(Keys);

    // Its two states: the first, entered when play begins, reckons and
    // goes on to the second's label; each notes the one notification.
    UState* const Reckoning = NewField<UState>(Class, "Reckoning");
    UState* const Tallying = NewField<UState>(Class, "Tallying");
    for (UState* State : { Tallying, Reckoning })
    {
        // All bits set, so that neither state masks out an event.
        State->IgnoreMask = ~(QWORD)0;
        State->Next = Class->Children;
        Class->Children = State;
    }
    // The first is its auto state, where play begins.
    Reckoning->StateFlags |= STATE_Auto;
    // Marks that the state handles the event. The first state counts being left and the second
    // being entered, so one change of state raises both counters by one.
    Reckoning->ProbeMask |= ProbeBit(NAME_EndState);
    Tallying->ProbeMask |= ProbeBit(NAME_BeginState);
    CountNotification(Reckoning, "EndState", K.Left);
    CountNotification(Tallying, "BeginState", K.Entered);
    // Two functions of one name with different answers, by which the second state tells a virtual
    // call from a global one.
    Weigh(Class, 1);
    Weigh(Tallying, 2);
    {
        FFunctionBuilder F(Class, "SetInitialState", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler S;
        // Sends the actor to its auto state, which is Reckoning. This is what starts the run.
        S.Native(N_GotoState).NameConst(NAME_Auto).Nothing().EndParms();
        S.Return().Nothing();
        S.Into(Function);
    }
    // Before the integer and float groups, which take the function pointers by value when they
    // make their items.
    MakeLoops(K);
    FScriptAssembler& A = K.A;
    // The label at which a state's code starts; the table below makes it known by name.
    A.Label("Begin");
    // Compiled code carries the line of each statement; a call absorbs the record after it.
    A.DebugInfo(SCRIPT_DebugInfoVersion, 1, 0, 0);
    // The first of the groups. It leaves Count at 13, which the object group expects, and no group
    // between them may write to that field.
    ReckonInts(K, Verdicts[0]);
    A.DebugInfo(SCRIPT_DebugInfoVersion, 2, 0, 0);
    ReckonBytes(K, Verdicts[1]);
    ReckonBools(K, Verdicts[2]);
    ReckonFloats(K, Verdicts[3]);
    ReckonCasts(K, Verdicts[4]);
    ReckonStrings(K, Verdicts[5]);
    ReckonVectors(K, Verdicts[6]);
    ReckonAxes(K, Verdicts[7]);
    ReckonRotators(K, Verdicts[8]);
    ReckonQuats(K, Verdicts[9]);
    ReckonArrays(K, Verdicts[10]);
    ReckonObjects(K, Verdicts[11], Keys);
    // After the object group, so that its counts and beads come last before the level is asked.
    // Its final count, of the beads left, is judged by the second state.
    ReckonActors(K, Verdicts[13], BeadClass);
    ReckonLevel(K, Verdicts[14]);
    // Goes on at a named label of the other state, whose code makes the remaining verdicts. The
    // actor does not come back to this one.
    A.Native(N_GotoState).NameConst(Tallying->GetFName()).NameConst("Counted").EndParms();
    A.Stop();
    Reckoning->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(Reckoning);

    // Shares the property and function pointers by copy but needs an empty assembler, since the
    // code of the first state is finished and a state has its own. The copy is made after the
    // groups, with the pointers set.
    FAbacus Second = K;
    Second.A = FScriptAssembler();
    ReckonStates(Second, Tallying, Verdicts[12], Verdicts[15]);
}
