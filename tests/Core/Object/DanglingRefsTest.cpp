// The debug walks run before a dead object is deleted: which live objects
// still hold it through a single, static-array or dynamic-array reference
// property, who refers to those holders, and what lies inside it.
#include <gtest/gtest.h>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "ClassMaker.h"

namespace
{

// Builds objects of a class made at run time, links them through three kinds of reference
// property, and checks the counts the debug walks return. RefAt reaches a slot from the property's
// own layout: object address plus Offset plus Element times ElementSize, so element 2 lies two
// element sizes past the first. It returns a reference, which lets the test both plant links and
// read them back afterwards. The links must be in place before the walks run, and the inner
// objects are added last because they change the count for the dead object.
UObject*& RefAt(UObject* Obj, UProperty* Property, INT Element = 0)
{
    return *(UObject**)((BYTE*)Obj + Property->Offset + Element * Property->ElementSize);
}

} // namespace

TEST(DanglingRefs, EveryReferenceKindIsFoundAndNothingChanges)
{
    RunInFreshProcess([] {
        FErrorTrap Trap;
        StartObjectSystem();
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "RefPkg");
        FClassMaker Holder(Pkg, "Holder", 0, "System");
        UObjectProperty* const Single = Holder.Add<UObjectProperty>("Single", 0);
        UObjectProperty* const Fixed = Holder.Add<UObjectProperty>("Fixed", 0, 3);
        UArrayProperty* const Many = Holder.AddArray<UObjectProperty>("Many", 0);
        // The dynamic array keeps its element type in Inner, so the class is set there and not on
        // Many itself.
        for (UObjectProperty* Ref : { Single, Fixed, (UObjectProperty*)Many->Inner })
            Ref->PropertyClass = UObject::StaticClass();
        UClass* const HolderClass = Holder.Finish();

        UObject* const Dead = Construct<UObject>(Pkg, "Dead", HolderClass);
        UObject* const BySingle = Construct<UObject>(Pkg, "BySingle", HolderClass);
        UObject* const ByFixed = Construct<UObject>(Pkg, "ByFixed", HolderClass);
        UObject* const ByMany = Construct<UObject>(Pkg, "ByMany", HolderClass);
        UObject* const Bystander = Construct<UObject>(Pkg, "Bystander", HolderClass);
        UObject* const Referrer = Construct<UObject>(Pkg, "Referrer", HolderClass);
        RefAt(BySingle, Single) = Dead;
        RefAt(ByFixed, Fixed, 2) = Dead;               // the last element of the static array
        // A reference into the object's own memory. A copied array would take the added items and
        // leave ByMany empty.
        TArray<UObject*>& List = *(TArray<UObject*>*)((BYTE*)ByMany + Many->Offset);
        List.AddItem(Bystander);
        List.AddItem(Dead);
        RefAt(Bystander, Fixed, 0) = ByMany;
        RefAt(Referrer, Single) = BySingle;
        RefAt(Referrer, Fixed, 1) = BySingle;           // one referrer, however many slots

        // The three are BySingle, ByFixed and ByMany. Bystander and Referrer hold references too,
        // but to other objects.
        EXPECT_EQ(UObject::CheckDanglingRefs(Dead), 3);
        // Referrer names BySingle in two slots and still counts once, since the result counts
        // objects, not slots.
        EXPECT_EQ(FindObjRefs(BySingle), 1);
        EXPECT_EQ(FindObjRefs(ByMany), 1);
        EXPECT_EQ(FindObjRefs(Referrer), 0);
        EXPECT_EQ(RefAt(BySingle, Single), Dead) << "the walk changes nothing";
        EXPECT_EQ(List(1), Dead);

        // Holding a reference to the dead object does not place an object inside it, so the count
        // is 0 until Child is made.
        EXPECT_EQ(UObject::CheckDanglingOuter(Dead), 0);
        UObject* const Child = Construct<UObject>(Dead, "Child", HolderClass);
        Construct<UObject>(Child, "GrandChild", HolderClass);
        Construct<UObject>(Pkg, "Sibling", HolderClass);
        // Child lies directly in Dead and GrandChild lies in it through Child. Sibling's outer is
        // the package, so it adds nothing.
        EXPECT_EQ(UObject::CheckDanglingOuter(Dead), 2) << "the whole outer chain, the dead one left out";
    });
}
