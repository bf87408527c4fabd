// Object configuration and localised properties: values saved to and loaded
// from ini files in a temporary folder, per-object sections, the fall-back to
// the default-properties text, and localised texts. Classes are built at run
// time the way script classes are; each scenario runs in a fresh copy of this
// program with the object system up.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "HostFileManager.h"
#include "ClassMaker.h"

namespace
{

// The object system up, with an ini cache over a fresh folder whose system
// and user ini files are "Test.ini" and "TestUser.ini".
template<class F> void RunInConfigWorld(F Body)
{
    RunInFreshProcess([&] {
        FHostFileScope Files;
        FErrorTrap Trap;
        // The order matters: the temporary folder and error trap come first, then the ini names
        // that Init is given, then the cache, and the object system last, so that config is ready
        // when classes and objects start loading from it.
        appStrcpy(GIni, "Test.ini");
        appStrcpy(GUserIni, "TestUser.ini");
        GConfig = FConfigCacheIni::Factory();
        GConfig->Init(GIni, GUserIni, 1);
        StartObjectSystem();
        Body(Files.Disk);
    });
}

template<class V> V& At(UObject* Obj, UProperty* Property, INT Element = 0)
{
    // The address is the object's start plus the property's offset plus whole elements: element 2
    // of an INT array lies 8 bytes past the offset. Nothing checks that V matches the property's
    // real type, so the caller must pick it correctly.
    return *(V*)((BYTE*)Obj + Property->Offset + Element * Property->ElementSize);
}

template<class V> V& ArrayAt(UObject* Obj, UArrayProperty* Array, INT Element)
{
    // An FArray does not know its element type, so V alone sets the stride. The index is not
    // checked either; callers make sure that the array is long enough.
    return ((V*)At<FArray>(Obj, Array).GetData())[Element];
}

// This mirrors the run-time struct CfgPair built below. Members must keep the same order and
// types, because At<FPair> lays it straight over the object's memory.
struct FPair
{
    INT   A;
    FLOAT B;
};

// Line ends are the file layer's business: compared without CR.
bool Contains(std::string Text, const std::string& Part)
{
    // The match is a plain substring search, so a negative check such as "no Speed" rules the word
    // out anywhere in the file, not just as a key.
    std::string Plain;
    for (char C : Text)
        if (C != '\r')
            Plain += C;
    return Plain.find(Part) != std::string::npos;
}

TEST(ObjectConfig, EveryPropertyKindRoundTripsThroughTheIniFile)
{
    RunInConfigWorld([](FHostFileManager& Disk) {
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "CfgPkg");
        UObject* const Garage = Construct<UPackage>(Pkg, "Garage");

        UStruct* const PairStruct = Construct<UStruct>(Pkg, "CfgPair");
        FClassMaker Car(Pkg, "Car", ClassFlags_Config, "System");
        const DWORD Config = PropertyFlags_Config;
        // Passing PairStruct makes A and B members of the struct instead of the class. Chain links
        // them in order, and Link then works out their offsets, which must be done before the
        // class that embeds the struct is finished.
        FClassMaker::Chain(PairStruct, { Car.Add<UIntProperty>("A", 0, 1, PairStruct), Car.Add<UFloatProperty>("B", 0, 1, PairStruct) });
        FArchive Ar;
        PairStruct->Link(Ar, 1);

        UByteProperty* const Gear = Car.Add<UByteProperty>("Gear", Config);
        UIntProperty* const Speed = Car.Add<UIntProperty>("Speed", Config);
        UBoolProperty* const Lights = Car.Add<UBoolProperty>("bLights", Config);
        UFloatProperty* const Ratio = Car.Add<UFloatProperty>("Ratio", Config);
        UNameProperty* const Tag = Car.Add<UNameProperty>("Tag", Config);
        UStrProperty* const Title = Car.Add<UStrProperty>("Title", Config);
        UIntProperty* const Slots = Car.Add<UIntProperty>("Slots", Config, 3);
        UArrayProperty* const List = Car.AddArray<UStrProperty>("List", Config);
        UStructProperty* const Pair = Car.Add<UStructProperty>("Pair", Config);
        // Struct, object and class properties need their target type filled in before Finish
        // completes the class.
        Pair->Struct = PairStruct;
        UObjectProperty* const Owner = Car.Add<UObjectProperty>("Owner", Config);
        Owner->PropertyClass = UObject::StaticClass();
        UClassProperty* const Kind = Car.Add<UClassProperty>("Kind", Config);
        Kind->PropertyClass = UClass::StaticClass();
        Kind->MetaClass = UObject::StaticClass();
        // This one has no config flag and serves as the control: it must be neither written nor
        // loaded.
        UIntProperty* const Unsaved = Car.Add<UIntProperty>("Unsaved", 0);
        UClass* const CarClass = Car.Finish();

        UObject* const MyCar = Construct<UObject>(Pkg, "MyCar", CarClass);
        At<BYTE>(MyCar, Gear) = 4;
        At<INT>(MyCar, Speed) = -120;
        // A bool property is one bit within a DWORD, so the bit is set with its mask rather than
        // by overwriting the whole word.
        At<DWORD>(MyCar, Lights) |= Lights->BitMask;
        At<FLOAT>(MyCar, Ratio) = 2.5f;
        At<FName>(MyCar, Tag) = FName("Fast", FNAME_Add);
        At<FString>(MyCar, Title) = std::string(3000, 't').c_str();     // longer than any fixed buffer
        for (INT i = 0; i < 3; i++)
            At<INT>(MyCar, Slots, i) = 10 + i;
        const char* const Items[] = { "one", "two, with a comma", "three" };
        // Zeroed memory is a valid empty FString, so the assignments in the loop below have proper
        // strings to replace.
        At<FArray>(MyCar, List).AddZeroed(3, sizeof(FString));
        for (INT i = 0; i < 3; i++)
            ArrayAt<FString>(MyCar, List, i) = Items[i];
        At<FPair>(MyCar, Pair) = FPair{ 7, 0.5f };
        At<UObject*>(MyCar, Owner) = Garage;
        At<UClass*>(MyCar, Kind) = CarClass;
        At<INT>(MyCar, Unsaved) = 99;

        // Nothing is saved while a demo plays back.
        GDemoPlayback = 1;
        MyCar->SaveConfig();
        EXPECT_FALSE(Disk.Exists("Test.ini"));
        GDemoPlayback = 0;

        MyCar->SaveConfig();
        const std::string Ini = Disk.Get("Test.ini");
        EXPECT_TRUE(Contains(Ini, "[CfgPkg.Car]")) << Ini;
        // The two kinds of array are saved differently: a fixed array writes one indexed key per
        // element, a dynamic array repeats the bare key. One line per item is also why the comma
        // in the second text does not split it.
        EXPECT_TRUE(Contains(Ini, "Slots[0]=10\nSlots[1]=11\nSlots[2]=12")) << Ini;
        EXPECT_TRUE(Contains(Ini, "List=one\nList=two, with a comma\nList=three")) << Ini;
        EXPECT_FALSE(Contains(Ini, "Unsaved")) << Ini;

        // Read back from the file alone into cleared defaults.
        GConfig->Flush(1);
        UObject* const Defaults = CarClass->GetDefaultObject();
        // Clearing covers each element of a fixed array and also the property without a config
        // flag. Without it, values already in the defaults could make a load that does nothing
        // look correct.
        for (UProperty* Property = (UProperty*)CarClass->Children; Property; Property = (UProperty*)Property->Next)
            for (INT i = 0; i < Property->ArrayDim; i++)
                Property->ClearValue((BYTE*)Defaults + Property->Offset + i * Property->ElementSize);
        Defaults->LoadConfig();

        EXPECT_EQ(At<BYTE>(Defaults, Gear), 4);
        EXPECT_EQ(At<INT>(Defaults, Speed), -120);
        EXPECT_TRUE(At<DWORD>(Defaults, Lights) & Lights->BitMask);
        EXPECT_EQ(At<FLOAT>(Defaults, Ratio), 2.5f);
        EXPECT_EQ(At<FName>(Defaults, Tag), FName("Fast", FNAME_Find));
        EXPECT_EQ(std::string(*At<FString>(Defaults, Title)), std::string(3000, 't'));
        for (INT i = 0; i < 3; i++)
            EXPECT_EQ(At<INT>(Defaults, Slots, i), 10 + i);
        ASSERT_EQ(At<FArray>(Defaults, List).Num(), 3);
        for (INT i = 0; i < 3; i++)
            EXPECT_STREQ(*ArrayAt<FString>(Defaults, List, i), Items[i]);
        EXPECT_EQ(At<FPair>(Defaults, Pair).A, 7);
        EXPECT_EQ(At<FPair>(Defaults, Pair).B, 0.5f);
        // References are stored as text and looked up again on load, so the result must be the
        // very same live object, not a copy.
        EXPECT_EQ(At<UObject*>(Defaults, Owner), Garage);
        EXPECT_EQ(At<UClass*>(Defaults, Kind), CarClass);
        EXPECT_EQ(At<INT>(Defaults, Unsaved), 0);

        // A missing key leaves the caller's value.
        GConfig->SetString("CfgPkg.Car", "Slots[1]", "", "Test.ini", 1);
        GConfig->GetSectionPrivate("CfgPkg.Car", 0, 0, "Test.ini")->MultiRemove(FString("Speed"));
        // The value 55 differs from both the cleared 0 and the saved -120, so it can survive only
        // if the load leaves the property alone.
        At<INT>(Defaults, Speed) = 55;
        Defaults->LoadConfig();
        EXPECT_EQ(At<INT>(Defaults, Speed), 55);
    });
}

TEST(ObjectConfig, PerObjectConfigUsesTheOutersFileAndAnObjectSection)
{
    RunInConfigWorld([](FHostFileManager& Disk) {
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "RobotPkg");
        FClassMaker Robot(Pkg, "Robot", ClassFlags_Config | ClassFlags_PerObjectConfig, "System");
        UIntProperty* const Power = Robot.Add<UIntProperty>("Power", PropertyFlags_Config);
        UClass* const RobotClass = Robot.Finish();
        // The default has to be set before any robot is made, since new objects start from it. The
        // ini file below must likewise exist before Bot1 is constructed.
        At<INT>(RobotClass->GetDefaultObject(), Power) = 7;

        Disk.Put("RobotPkg.ini", "[Bot1 Robot]\r\nPower=42\r\n");
        UObject* const Bot1 = Construct<UObject>(Pkg, "Bot1", RobotClass);
        UObject* const Bot2 = Construct<UObject>(Pkg, "Bot2", RobotClass);
        EXPECT_EQ(At<INT>(Bot1, Power), 42);        // loaded when it was made
        EXPECT_EQ(At<INT>(Bot2, Power), 7);         // no section: the defaults stay

        At<INT>(Bot2, Power) = 50;
        Bot2->SaveConfig();
        const std::string Ini = Disk.Get("RobotPkg.ini");
        EXPECT_TRUE(Contains(Ini, "[Bot2 Robot]\nPower=50")) << Ini;
        // The class is declared with "System", yet the per-object flag sends its values to a file
        // named after the outer package, so the system ini is not created.
        EXPECT_FALSE(Disk.Exists("Test.ini"));

        // An outer whose name is no plain file name reaches no file at all.
        const char* const BadNames[] = { "..", "a/b", "C:x", "a\\b" };
        // The names cover a parent folder, both kinds of path separator and a drive prefix.
        for (const char* Bad : BadNames)
        {
            UPackage* const Evil = (UPackage*)UObject::StaticConstructObject(UPackage::StaticClass(), nullptr,
                                                                             FName(Bad, FNAME_Add), 0, nullptr, GError);
            // The object is again called Bot1, which has a section with Power=42 in RobotPkg.ini.
            // Reading 7 shows that the load did not fall back to that file either.
            UObject* const Bot = Construct<UObject>(Evil, "Bot1", RobotClass);
            EXPECT_EQ(At<INT>(Bot, Power), 7) << Bad;
            // A value other than the default gives SaveConfig something worth writing, so an
            // absent file means that the save was refused.
            At<INT>(Bot, Power) = 1;
            Bot->SaveConfig();
            EXPECT_FALSE(Disk.Exists(std::string(Bad) + ".ini")) << Bad;
        }
        EXPECT_FALSE(Disk.Exists("../..ini"));
        // The whole text is compared, so a stray write from any of the badly named packages would
        // show up here.
        EXPECT_EQ(Disk.Get("RobotPkg.ini"), Ini);
    });
}

TEST(ObjectConfig, ClearAndResetFallBackToDefaultsAndReachLiveObjects)
{
    RunInConfigWorld([](FHostFileManager& Disk) {
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "CfgPkg");
        const DWORD Config = PropertyFlags_Config;
        FClassMaker Cart(Pkg, "Cart", ClassFlags_Config, "System");
        UIntProperty* const Speed = Cart.Add<UIntProperty>("Speed", Config);
        UStrProperty* const Label = Cart.Add<UStrProperty>("Label", Config);
        UArrayProperty* const List = Cart.AddArray<UStrProperty>("List", Config);
        // Indices from package text: negative and huge ones are refused.
        UClass* const CartClass = Cart.Finish("Speed=300\r\nLabel=\"Blue\"\r\nList(0)=a\r\nList(2)=c\r\n"
                                              "List(-1)=neg\r\nList(99999)=big\r\n");
        // Each source has its own value so that the checks can tell them apart: 300 for Speed
        // comes from the class's default text, 5 from this ini and, later, 77 from Default.ini.
        Disk.Put("Test.ini", "[CfgPkg.Cart]\r\nSpeed=5\r\nLabel=Red\r\nList=x\r\n");
        UObject* const Defaults = CartClass->GetDefaultObject();
        Defaults->LoadConfig();
        // Live is made after the load and so starts with 5. It is there to show that later changes
        // to the defaults also reach objects that exist already.
        UObject* const Live = Construct<UObject>(Pkg, "Live", CartClass);
        EXPECT_EQ(At<INT>(Live, Speed), 5);

        // Clearing removes the key from the ini and then takes the value from the default text, so
        // Speed goes from 5 to 300. Label was not named and keeps its ini value.
        Defaults->ClearConfig(nullptr, "Speed");
        EXPECT_EQ(At<INT>(Defaults, Speed), 300);
        EXPECT_EQ(At<INT>(Live, Speed), 300);
        EXPECT_STREQ(*At<FString>(Live, Label), "Red");
        const std::string Ini = Disk.Get("Test.ini");
        EXPECT_FALSE(Contains(Ini, "Speed")) << Ini;
        EXPECT_TRUE(Contains(Ini, "Label=Red")) << Ini;

        Defaults->ClearConfig(nullptr, "List");
        // The highest accepted index, 2, gives three elements, and the skipped index 1 is an empty
        // string. Accepting 99999 would have made the length 100000.
        ASSERT_EQ(At<FArray>(Live, List).Num(), 3);
        EXPECT_STREQ(*ArrayAt<FString>(Live, List, 0), "a");
        EXPECT_STREQ(*ArrayAt<FString>(Live, List, 1), "");
        EXPECT_STREQ(*ArrayAt<FString>(Live, List, 2), "c");

        // The shipped default file restores one property.
        Disk.Put("Default.ini", "[CfgPkg.Cart]\r\nSpeed=77\r\nLabel=Green\r\n");
        // Default.ini also holds Label=Green as a decoy: a reset limited to Speed must leave Label
        // at Red. The restored value is written to the ini as well as to the objects.
        UObject::ResetConfig(CartClass, "Speed");
        EXPECT_EQ(At<INT>(Defaults, Speed), 77);
        EXPECT_EQ(At<INT>(Live, Speed), 77);
        EXPECT_STREQ(*At<FString>(Live, Label), "Red");
        EXPECT_TRUE(Contains(Disk.Get("Test.ini"), "Speed=77"));

        // A config name other than System and User: as ClearConfig.
        FClassMaker Van(Pkg, "Van", ClassFlags_Config, "Fleet");
        UIntProperty* const Doors = Van.Add<UIntProperty>("Doors", Config);
        UClass* const VanClass = Van.Finish("Doors=4\r\n");
        Disk.Put("Fleet.ini", "[CfgPkg.Van]\r\nDoors=2\r\n");
        // The 9 here is a decoy. For a class kept in Fleet.ini the reset ignores Default.ini,
        // drops the key and ends at 4 from the default text.
        Disk.Put("Default.ini", "[CfgPkg.Van]\r\nDoors=9\r\n");
        VanClass->GetDefaultObject()->LoadConfig();
        EXPECT_EQ(At<INT>(VanClass->GetDefaultObject(), Doors), 2);
        UObject::ResetConfig(VanClass, "Doors");
        EXPECT_EQ(At<INT>(VanClass->GetDefaultObject(), Doors), 4);
        EXPECT_FALSE(Contains(Disk.Get("Fleet.ini"), "Doors"));
    });
}

TEST(ObjectConfig, LocalisedTextsComeFromThePackagesFile)
{
    RunInConfigWorld([](FHostFileManager& Disk) {
        GIsStarted = 1;
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "SignPkg");
        FClassMaker Sign(Pkg, "Sign", ClassFlags_Localized, "System");
        UStrProperty* const Text = Sign.Add<UStrProperty>("Text", PropertyFlags_Localized);
        UStrProperty* const Other = Sign.Add<UStrProperty>("Other", PropertyFlags_Localized);
        UIntProperty* const Plain = Sign.Add<UIntProperty>("Plain", 0);
        UClass* const SignClass = Sign.Finish();
        UObject* const Defaults = SignClass->GetDefaultObject();
        // This is set before any text is loaded, so that it can be seen to survive when the file
        // has no key for it.
        At<FString>(Defaults, Other) = "Compiled";

        // Class defaults read the section named after the class, and an object reads the one named
        // after itself. Plain has a key here but no localized flag, so it must stay 0.
        Disk.Put("SignPkg.int", "[Sign]\r\nText=Hello\r\nPlain=5\r\n[Board]\r\nText=Hi\r\n");
        Defaults->LoadLocalized();
        EXPECT_STREQ(*At<FString>(Defaults, Text), "Hello");
        EXPECT_STREQ(*At<FString>(Defaults, Other), "Compiled");      // a missing key keeps the default
        EXPECT_EQ(At<INT>(Defaults, Plain), 0);

        // Construction alone loads the object's texts, with no call to LoadLocalized. Text comes
        // from [Board], and Other, which has no key there, is inherited from the defaults.
        UObject* const Board = Construct<UObject>(Pkg, "Board", SignClass);
        EXPECT_STREQ(*At<FString>(Board, Text), "Hi");
        EXPECT_STREQ(*At<FString>(Board, Other), "Compiled");

        // A new language reloads the texts of live objects.
        Disk.Put("SignPkg.det", "[Board]\r\nText=Hej\r\n");
        // The language code is the file extension, so this switches from SignPkg.int to
        // SignPkg.det.
        UObject::SetLanguage("det");
        EXPECT_STREQ(*At<FString>(Board, Text), "Hej");
    });
}

TEST(ObjectConfig, GlobalConfigIsSharedBySubclassesAndReloadsTheirDefaults)
{
    RunInConfigWorld([](FHostFileManager& Disk) {
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "CfgPkg");
        FClassMaker Parent(Pkg, "Parent", ClassFlags_Config, "System");
        UIntProperty* const Volume = Parent.Add<UIntProperty>("Volume", PropertyFlags_Config | PropertyFlags_GlobalConfig);
        UIntProperty* const Pitch = Parent.Add<UIntProperty>("Pitch", PropertyFlags_Config);
        UClass* const ParentClass = Parent.Finish();
        // The child declares no properties and no config flag of its own. Inherited properties
        // keep their offsets, so Volume and Pitch can be used on child objects too.
        FClassMaker Child(Pkg, "Child", 0, "System", ParentClass);
        UClass* const ChildClass = Child.Finish();

        UObject* const Kid = Construct<UObject>(Pkg, "Kid", ChildClass);
        At<INT>(Kid, Volume) = 8;
        At<INT>(Kid, Pitch) = 3;
        // One save writes two sections. Volume is global and goes under Parent, the class that
        // declares it, while Pitch goes under Child, the class of the object being saved.
        Kid->SaveConfig();
        const std::string Ini = Disk.Get("Test.ini");
        EXPECT_TRUE(Contains(Ini, "[CfgPkg.Parent]\nVolume=8")) << Ini;
        EXPECT_TRUE(Contains(Ini, "[CfgPkg.Child]\nPitch=3")) << Ini;

        // Both defaults reload the shared value; the parent keeps its own Pitch.
        EXPECT_EQ(At<INT>(ParentClass->GetDefaultObject(), Volume), 8);
        // Pitch=3 was stored for Child only, so the parent's default is still 0. Volume reaches
        // both because both read it from the Parent section.
        EXPECT_EQ(At<INT>(ParentClass->GetDefaultObject(), Pitch), 0);
        EXPECT_EQ(At<INT>(ChildClass->GetDefaultObject(), Volume), 8);
        EXPECT_EQ(At<INT>(ChildClass->GetDefaultObject(), Pitch), 3);
    });
}

} // namespace
