// Commandlets: the script event Main called from native code (and not called
// while script may not run, and fatal when the class has no such function),
// and the native script function Main, found by name through the Core's
// lookup, stepping its string parameter through a test instruction handler.
#include <cstring>
#include <string>
#include "ClassTestSupport.h"

// Its Main is the script event: the base class's.
class UTestScriptCommandlet : public UCommandlet
{
    DECLARE_CLASS(UTestScriptCommandlet, UCommandlet, 0, Core)
    UTestScriptCommandlet() {}

    static inline INT Calls = 0;
    static inline std::string SeenParms;

    // Stands in for the script body of Main: reads the locals the event filled.
    void execScriptMain(FFrame& Stack, void* const Result)
    {
        Calls++;
        SeenParms = **(FString*)Stack.Locals;
        *(INT*)Result = ((FString*)Stack.Locals)->Len();
    }
};

// A native commandlet: its own Main.
class UTestNativeCommandlet : public UCommandlet
{
    DECLARE_CLASS(UTestNativeCommandlet, UCommandlet, 0, Core)
    UTestNativeCommandlet() {}

    std::string SeenParms;
    INT Main(const char* Parms) override
    {
        SeenParms = Parms;
        return 7;
    }
};

IMPLEMENT_CLASS(UTestScriptCommandlet)
IMPLEMENT_CLASS(UTestNativeCommandlet)

namespace
{

enum : BYTE { OP_StringConst = 0x4B, OP_DebugInfo = 0x42, OP_Sentinel = 0xEE };

INT GDebugInfos = 0;
void* GDebugResult = nullptr;

class UCommandletHandlers : public UObject
{
public:
    // A string constant: the text follows the byte, up to its terminator.
    void execStringConst(FFrame& Stack, void* const Result)
    {
        const char* const Text = (const char*)Stack.Code;
        *(FString*)Result = Text;
        Stack.Code += strlen(Text) + 1;
    }
    void execDebugInfo(FFrame& Stack, void* const Result)
    {
        GDebugInfos++;
        GDebugResult = Result;
    }
};

class CommandletWorld : public ReflectionWorld
{
protected:
    static void SetUpTestSuite()
    {
        ReflectionWorld::SetUpTestSuite();
        RegisterByHand(UTestScriptCommandlet::StaticClass()->GetSuperClass());
        RegisterByHand(UTestScriptCommandlet::StaticClass());
        RegisterByHand(UTestNativeCommandlet::StaticClass());
    }

    void SetUp() override
    {
        ReflectionWorld::SetUp();
        SavedScriptable = GIsScriptable;
        SavedStringSlot = GNatives[OP_StringConst];
        SavedDebugSlot = GNatives[OP_DebugInfo];
        GNatives[OP_StringConst] = static_cast<Native>(&UCommandletHandlers::execStringConst);
        GNatives[OP_DebugInfo] = static_cast<Native>(&UCommandletHandlers::execDebugInfo);
        GDebugInfos = 0;
        GDebugResult = &GDebugInfos;
        UTestScriptCommandlet::Calls = 0;
        UTestScriptCommandlet::SeenParms.clear();
    }

    void TearDown() override
    {
        GIsScriptable = SavedScriptable;
        GNatives[OP_StringConst] = SavedStringSlot;
        GNatives[OP_DebugInfo] = SavedDebugSlot;
        ReflectionWorld::TearDown();
    }

    // One parameter of a declared Main: its kind and flags.
    struct FParm { UClass* Kind; DWORD Flags; };

    // A commandlet whose class, as a script subclass would, declares the event
    // Main with the given parameters; by default (string Parms) returns int.
    UCommandlet* ScriptedCommandlet(std::initializer_list<FParm> Parms = {
        { UStrProperty::StaticClass(), PropertyFlags_Parm },
        { UIntProperty::StaticClass(), PropertyFlags_Parm | PropertyFlags_ReturnParm } })
    {
        UClass* const Class = NewClass("ScriptedCommandletClass", UTestScriptCommandlet::StaticClass());
        UFunction* const Main = Make<UFunction>(Class, "Main");
        Main->FunctionFlags = FunctionFlags_Native;
        Main->Func = static_cast<Native>(&UTestScriptCommandlet::execScriptMain);
        UField** Link = &Main->Children;
        INT Index = 0;
        for (const FParm& Parm : Parms)
        {
            const std::string Name = "Parm" + std::to_string(Index++);
            UProperty* const Property = Parm.Kind == UStrProperty::StaticClass()
                ? (UProperty*)Make<UStrProperty>(Main, Name.c_str()) : (UProperty*)Make<UIntProperty>(Main, Name.c_str());
            Property->PropertyFlags = Parm.Flags;
            Property->ArrayDim = 1;
            *Link = Property;
            Link = &Property->Next;
        }
        FArchive Ar;
        Main->Link(Ar, 1);
        // The figures loading derives from the parameters.
        for (UField* Field = Main->Children; Field; Field = Field->Next)
        {
            UProperty* const Property = (UProperty*)Field;
            Main->NumParms++;
            Main->ParmsSize = (WORD)(Property->Offset + Property->ElementSize);
            if (Property->PropertyFlags & PropertyFlags_ReturnParm)
                Main->ReturnValueOffset = (WORD)Property->Offset;
        }
        SetChildren(Class, { Main });
        Class->Link(Ar, 1);
        UCommandlet* const Commandlet = Make<UTestScriptCommandlet>(CorePackage, "ScriptedCommandlet");
        Commandlet->Class = Class;
        return Commandlet;
    }

    UBOOL  SavedScriptable = 0;
    Native SavedStringSlot = nullptr;
    Native SavedDebugSlot = nullptr;
};

TEST_F(CommandletWorld, MainRaisesTheScriptEventWithItsParmsAndReturnsItsResult)
{
    UCommandlet* const Commandlet = ScriptedCommandlet();
    GIsScriptable = 1;
    EXPECT_EQ(Commandlet->Main("-fast"), 5);
    EXPECT_EQ(UTestScriptCommandlet::Calls, 1);
    EXPECT_EQ(UTestScriptCommandlet::SeenParms, "-fast");

    // While script may not run nothing is looked for or called.
    GIsScriptable = 0;
    EXPECT_EQ(Commandlet->Main("-fast"), 0);
    EXPECT_EQ(UTestScriptCommandlet::Calls, 1);
}

// The event copies the loaded function's parameter block in and out of a
// fixed record: any other signature would run past it, so it is refused.
TEST_F(CommandletWorld, AMainOfAnotherSignatureIsRefusedBeforeItRuns)
{
    const FParm Str = { UStrProperty::StaticClass(), PropertyFlags_Parm };
    const FParm Int = { UIntProperty::StaticClass(), PropertyFlags_Parm };
    const FParm IntBack = { UIntProperty::StaticClass(), PropertyFlags_Parm | PropertyFlags_ReturnParm };
    const FParm StrBack = { UStrProperty::StaticClass(), PropertyFlags_Parm | PropertyFlags_ReturnParm };
    const FParm StrOut = { UStrProperty::StaticClass(), PropertyFlags_Parm | PropertyFlags_OutParm };
    struct FCase { const char* What; std::initializer_list<FParm> Parms; };
    const FCase Cases[] = {
        { "an extra parameter", { Str, Int, IntBack } },
        { "an int in, a string back", { Int, StrBack } },
        { "an out string", { StrOut, IntBack } },
        { "no return value", { Str, Int } },
        { "no parameters", {} },
    };
    GIsScriptable = 1;
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.What);
        const size_t Mark = Made.size();
        UCommandlet* const Commandlet = ScriptedCommandlet(C.Parms);
        EXPECT_FATAL("must take one string and return an int", Commandlet->Main("-fast"));
        EXPECT_EQ(UTestScriptCommandlet::Calls, 0);
        for (size_t i = Made.size(); i-- > Mark;)       // the next case declares its own class
            if (Made[i])
                Delete(Made[i]);
    }
}

TEST_F(CommandletWorld, AClassWithoutTheEventMainIsFatal)
{
    UCommandlet* const Commandlet = Make<UTestScriptCommandlet>(CorePackage, "NoMainCommandlet");
    GIsScriptable = 1;
    EXPECT_FATAL("Failed to find function Main in TestScriptCommandlet", Commandlet->Main(""));
    GIsScriptable = 0;
    EXPECT_EQ(Commandlet->Main(""), 0);
}

TEST_F(CommandletWorld, TheNativeMainStepsItsParameterAndReturnsTheVirtualMain)
{
    Native* const Found = FindCoreUCommandletNative("intUCommandletexecMain");
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(FindCoreUCommandletNative("intucommandletexecmain"), nullptr);   // keys compare with case
    EXPECT_EQ(FindCoreUCommandletNative("intUCommandletexecHelp"), nullptr);

    UTestNativeCommandlet* const Commandlet = Make<UTestNativeCommandlet>(CorePackage, "NativeCommandlet");
    struct FCase { std::vector<BYTE> Code; const char* Parms; INT DebugInfos; };
    const FCase Cases[] = {
        { { OP_StringConst, 'r', 'u', 'n', 0, EX_EndFunctionParms, OP_DebugInfo, OP_Sentinel }, "run", 1 },
        { { OP_StringConst, 0, EX_EndFunctionParms, OP_Sentinel }, "", 0 },
    };
    for (const FCase& C : Cases)
    {
        std::vector<BYTE> Code = C.Code;
        FFrame Stack(Commandlet, nullptr, Code.data(), nullptr);
        INT Result = 0;
        GDebugInfos = 0;
        (Commandlet->*(*Found))(Stack, &Result);
        EXPECT_EQ(Result, 7);
        EXPECT_EQ(Commandlet->SeenParms, C.Parms);
        EXPECT_EQ(GDebugInfos, C.DebugInfos) << C.Parms;
        EXPECT_EQ(*Stack.Code, OP_Sentinel) << C.Parms;
        if (C.DebugInfos)
        {
            EXPECT_EQ(GDebugResult, nullptr);
        }
    }

    // A caller that wants no value gets none written.
    std::vector<BYTE> Code = Cases[1].Code;
    FFrame Stack(Commandlet, nullptr, Code.data(), nullptr);
    (Commandlet->*(*Found))(Stack, nullptr);
    EXPECT_EQ(*Stack.Code, OP_Sentinel);
}

} // namespace
