// Bytecode through a package: a function with its locals and code is saved
// in a package file, loaded into another package and run, so every object
// and name operand goes through its stored form and back.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "PackageTestSupport.h"
#include "ScriptAssembler.h"
#include "ScriptedClass.h"

namespace ScriptPackageTest
{
// "Engine.Actor": the saver looks this class up before it writes anything.
class UActor : public UObject
{
    DECLARE_CLASS(UActor, UObject, 0, Engine)
    UActor() {}
};
IMPLEMENT_CLASS(UActor)
}

namespace
{

enum { N_Add = 146, N_Less = 150 };

// A quiet object system over packages in memory, scriptable, with the
// system object as start-up makes it (packages are written in licensee mode).
struct FScriptPackageWorld
{
    FMemoryPackageFiles  Files;
    FQuietLog            Quiet;
    FLineFeedbackContext QuietWarn;

    FScriptPackageWorld()
    {
        GLog = &Quiet;
        GWarn = &QuietWarn;
        ScriptPackageTest::UActor::StaticClass();
        StartInMemoryPackageWorld(Files);
        GSys = ConstructObject<USystem>(USystem::StaticClass());
        GIsScriptable = 1;
    }
};

TEST(ScriptPackage, AFunctionSavedInAPackageRunsTheSameWhenLoaded)
{
    RunInFreshProcess([] {
        FScriptPackageWorld World;
        FLineFeedbackContext& QuietWarn = World.QuietWarn;

        // Holder.Count(N) -> int: I = 0; Text = ""; while (I < N) I = I + 1; return I + 100
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "ScriptPkg");
        const DWORD Kept = ObjectFlags_Public | ObjectFlags_LoadForClient | ObjectFlags_LoadForServer | ObjectFlags_LoadForEdit;
        UState* const Holder = ConstructObject<UState>(UState::StaticClass(), Pkg, FName("Holder", FNAME_Add),
                                                       Kept | ObjectFlags_Standalone);
        UFunction* const Count = ConstructObject<UFunction>(UFunction::StaticClass(), Holder, FName("Count", FNAME_Add), Kept);
        UIntProperty* const ReturnValue = ConstructObject<UIntProperty>(UIntProperty::StaticClass(), Count,
                                                                        FName("ReturnValue", FNAME_Add), Kept);
        UIntProperty* const N = ConstructObject<UIntProperty>(UIntProperty::StaticClass(), Count, FName("N", FNAME_Add), Kept);
        UIntProperty* const I = ConstructObject<UIntProperty>(UIntProperty::StaticClass(), Count, FName("I", FNAME_Add), Kept);
        for (UIntProperty* Property : { ReturnValue, N, I })
            Property->ArrayDim = 1;
        ReturnValue->PropertyFlags = PropertyFlags_Parm | PropertyFlags_ReturnParm;
        N->PropertyFlags = PropertyFlags_Parm;
        Count->Children = ReturnValue;
        ReturnValue->Next = N;
        N->Next = I;
        Holder->Children = Count;
        FArchive Ar;
        Count->Link(Ar, 1);
        Count->ParmsSize = 8;
        Count->ReturnValueOffset = 0;

        FScriptAssembler A;
        A.Let().Local(I).IntZero();
        A.Label("Top").JumpIfNot("Done").Native(N_Less).Local(I).Local(N).EndParms();
        A.Let().Local(I).Native(N_Add).Local(I).IntOne().EndParms().DebugInfo(100, 3, 0, 0);
        A.Jump("Top");
        A.Label("Done").Return().Native(N_Add).Local(I).IntConst(100).EndParms();
        A.Into(Count);
        Count->Bind();

        UObject* const Target = ConstructObject<UPkgTestObject>(UPkgTestObject::StaticClass());
        INT Parms[2] = { 0, 7 };
        Target->ProcessEvent(Count, Parms);
        EXPECT_EQ(Parms[0], 107);

        UBOOL bSaved = 0;
        EXPECT_EQ(LoadErrorOf([&] {
            bSaved = UObject::SavePackage(Pkg, nullptr, ObjectFlags_Standalone, "../System/ScriptPkg.u", GNull, nullptr);
        }), "");
        ASSERT_TRUE(bSaved);
        UPackage* const Copy = UObject::CreatePackage(nullptr, "ScriptCopy");
        UObject* LoadedPkg = nullptr;
        FErrorTrap Trap;
        EXPECT_EQ(LoadErrorOf([&] { LoadedPkg = UObject::LoadPackage(Copy, "ScriptPkg", LoadFlags_Throw); }), "");
        ASSERT_NE(LoadedPkg, nullptr) << QuietWarn.Joined();
        UState* const LoadedHolder = FindObject<UState>(Copy, "Holder");
        ASSERT_NE(LoadedHolder, nullptr);
        UFunction* const Loaded = FindObject<UFunction>(LoadedHolder, "Count");
        ASSERT_NE(Loaded, nullptr);
        ASSERT_NE(Loaded, Count);
        // Saving appended the end-of-script marker to the original too: the sizes agree.
        EXPECT_EQ(Loaded->Script.Num(), Count->Script.Num());
        EXPECT_EQ(Loaded->ParmsSize, 8);
        Loaded->Bind();
        INT LoadedParms[2] = { 0, 12 };
        Target->ProcessEvent(Loaded, LoadedParms);
        EXPECT_EQ(LoadedParms[0], 112);
        // Its operands name the loaded copy's locals, not the originals.
        UProperty* const LoadedI = FindObject<UProperty>(Loaded, "I");
        ASSERT_NE(LoadedI, nullptr);
        ASSERT_GT(Loaded->Script.Num(), 5);
        EXPECT_EQ(ScriptReadObject(Loaded->Script.GetData() + 2), LoadedI);
    });
}

// A class's code is checked when its package loads. Each case spoils the
// saved class one way; completing the load ends in the loader's fatal error
// with the class, the function and the offset, and the class keeps none of
// its code, so none of it can run.
TEST(ScriptPackage, AClassWithUnsoundCodeIsRefusedWhenItsPackageLoads)
{
    struct FCase { const char* What; std::function<void(FScriptedClass&, FScriptAssembler&)> Spoil; const char* Reason; };
    const FCase Cases[] =
    {
        { "sound", [](FScriptedClass&, FScriptAssembler&) {}, "" },
        { "jump into an operand", [](FScriptedClass&, FScriptAssembler& A) { A.Op(EX_Jump).Word(1).Return().Nothing(); },
          "function Greet at offset 0000: a jump to 0001 lands on no instruction" },
        { "string into an int", [](FScriptedClass& S, FScriptAssembler& A) {
              A.Let().Instance(FindField<UProperty>(S.Class, "Count")).StringConst("7").Return().Nothing(); },
          "function Greet at offset 0000: the assignment takes int, the expression yields string" },
        { "context size 255", [](FScriptedClass& S, FScriptAssembler& A) {
              UProperty* const Count = FindField<UProperty>(S.Class, "Count");
              A.Let().Instance(Count).Context().NoObject().ContextMember("End", 255).Instance(Count).Label("End");
              A.Return().Nothing(); },
          "function Greet at offset 0006: a context stores size 255, its member yields 4 bytes" },
        { "native with no native", [](FScriptedClass&, FScriptAssembler& A) { A.Native(4090).EndParms().Return().Nothing(); },
          "function Greet at offset 0000: native 4090 has no handler" },
        { "too few parameters", [](FScriptedClass& S, FScriptAssembler& A) { A.Final(S.Sum).IntOne().EndParms().Return().Nothing(); },
          "function Greet at offset 0000: too few arguments in a call of Sum: B is missing" },
        { "no end marker", [](FScriptedClass&, FScriptAssembler& A) { A.Return().Nothing().Nothing(); },
          "function Greet at offset 0000: the code does not end with its end marker" },
    };
    for (const FCase& Case : Cases)
        RunInFreshProcess([&] {
            FScriptPackageWorld World;
            FMemoryPackageFiles& Files = World.Files;

            UPackage* const Pkg = UObject::CreatePackage(nullptr, "Spoiled");
            FScriptedClass S = BuildScriptedClass(Pkg);
            FScriptAssembler A;
            Case.Spoil(S, A);
            if (!A.Code.empty())
                A.IntoUnchecked(S.Greet);
            ASSERT_EQ(LoadErrorOf([&] {
                UObject::SavePackage(Pkg, nullptr, ObjectFlags_Standalone, "../System/Spoiled.u", GNull, nullptr);
            }), "") << Case.What;
            // Saving adds the end marker that code lacks: take it off the stored code again.
            std::string Bytes = Files.Text("../System/Spoiled.u");
            const std::string Unended = { (char)EX_Return, (char)EX_Nothing, (char)EX_Nothing, (char)EX_EndOfScript };
            const size_t At = Bytes.find(Unended);
            if (At != std::string::npos)
                Bytes[At + 3] = (char)EX_Nothing;
            Files.Put("Spoiled", Bytes);

            UPackage* const Copy = UObject::CreatePackage(nullptr, "Loaded");
            if (!*Case.Reason)
            {
                EXPECT_EQ(LoadErrorOf([&] { UObject::LoadPackage(Copy, "Spoiled", LoadFlags_Throw); }), "") << Case.What;
                return;
            }
            EXPECT_FATAL("Script of Loaded.FuzzScripted refused: " + std::string(Case.Reason),
                         UObject::LoadPackage(Copy, "Spoiled", LoadFlags_Throw));
            UClass* const Loaded = FindObject<UClass>(Copy, "FuzzScripted");
            UFunction* const Greet = Loaded ? FindObject<UFunction>(Loaded, "Greet") : nullptr;
            EXPECT_TRUE(!Greet || Greet->Script.Num() == 0) << Case.What << ": the refused code stays";
        });
}

} // namespace
