// Bytecode through a package: a function with its locals and code is saved
// in a package file, loaded into another package and run, so every object
// and name operand goes through its stored form and back.
#include <gtest/gtest.h>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "PackageTestSupport.h"
#include "ScriptAssembler.h"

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

TEST(ScriptPackage, AFunctionSavedInAPackageRunsTheSameWhenLoaded)
{
    RunInFreshProcess([] {
        FMemoryPackageFiles Files;
        FQuietLog Quiet;
        FLineFeedbackContext QuietWarn;
        GLog = &Quiet;
        GWarn = &QuietWarn;
        ScriptPackageTest::UActor::StaticClass();
        StartInMemoryPackageWorld(Files);
        // The system object as start-up makes it: packages are written in licensee mode.
        GSys = ConstructObject<USystem>(USystem::StaticClass());
        GIsScriptable = 1;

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

} // namespace
