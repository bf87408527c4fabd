/*=============================================================================
    Object_Exec.cpp: the object system's console commands: reading and
    setting properties, the collector, reference tracing, the class tree,
    package dependencies, the object memory listing, the linker listing,
    the property dump and the script profiler's switches.

    Every listing grows as it goes: no fixed table of classes, users or
    characters limits what a command can show.
=============================================================================*/
#include "CorePrivate.h"
#include "ScriptCallGraph.h"
#include <ctime>

/*-----------------------------------------------------------------------------
    Shared parsing.
-----------------------------------------------------------------------------*/

static void SkipSpaces(const TCHAR*& Str)
{
    // Str is a reference, so the caller's own pointer moves on. The terminating zero is neither a
    // space nor a tab and ends the loop, so an empty or blank rest is fine.
    while (*Str == ' ' || *Str == '\t')
        Str++;
}

// The class token, then the property token; each miss is a warning.
static UBOOL ParseClassAndProperty(const TCHAR*& Str, FOutputDevice& Ar, UClass*& Class, UProperty*& Property)
{
    // ParseToken moves Str past what it reads. On success the caller finds Str just behind the
    // property name: ExecSet takes its value from there, and ExecGetAll looks for its option
    // there.
    const FString ClassName = ParseToken(Str, 1);
    Class = FindObject<UClass>(OUTER_Any, *ClassName);
    if (!Class)
    {
        Ar.Logf(NAME_ExecWarning, "Unrecognized class %s", *ClassName);
        return 0;
    }
    const FString PropertyName = ParseToken(Str, 1);
    // Property is not assigned when the class lookup above fails, so callers may read it only
    // after a result of 1.
    Property = FindField<UProperty>(Class, *PropertyName);
    if (!Property)
    {
        Ar.Logf(NAME_ExecWarning, "Unrecognized property %s", *PropertyName);
        return 0;
    }
    return 1;
}

// CLASS= and NAME=, else the next token as an object in any package.
static UObject* ParseTarget(const TCHAR* Str, FString& Token)
{
    // Str is this function's own copy, so the caller can still search the full text for further
    // keys such as DEPTH= or HIDE=. Token stays empty when the keys find the object. When they
    // find nothing, control falls through to the token lookup, and Token then holds the text that
    // was tried.
    UClass* Class = nullptr;
    UObject* Target = nullptr;
    if (ParseObject<UClass>(Str, "CLASS=", Class, OUTER_Any) && Class
     && ParseObject(Str, "NAME=", Class, Target, OUTER_Any) && Target)
        return Target;
    // ParseToken moves the pointer it is given, so it works on a copy.
    const TCHAR* Rest = Str;
    Token = ParseToken(Rest, 1);
    return Token.Len() ? UObject::StaticFindObject(UObject::StaticClass(), OUTER_Any, *Token) : nullptr;
}

// Element Index of Property in Data, every value written (no default skips it).
static FString ValueText(const UProperty* Property, BYTE* Data, INT Index)
{
    FString Value;
    Property->ExportText(Index, Value, Data, Data, PortFlags_LocalizedBools);
    return Value;
}

/*-----------------------------------------------------------------------------
    GET, GETALL, SET, POKE.
-----------------------------------------------------------------------------*/

static void ExecGet(const TCHAR* Str, FOutputDevice& Ar)
{
    UClass* Class;
    UProperty* Property;
    if (!ParseClassAndProperty(Str, Ar, Class, Property))
        return;
    // GET reads the class's default data, not a live object, and of a fixed array it shows element
    // 0 alone. Without default data it still logs one empty line.
    BYTE* const Defaults = (BYTE*)Class->GetDefaultObject();
    Ar.Log(Defaults ? ValueText(Property, Defaults, 0) : FString());
}

static FString AllElements(const UProperty* Property, BYTE* Data)
{
    // A single value is returned bare. With ArrayDim 3 and the values 1, 2 and 3 the loop builds
    // "(1,2,3)".
    if (Property->ArrayDim == 1)
        return ValueText(Property, Data, 0);
    FString Result("(");
    for (INT i = 0; i < Property->ArrayDim; i++)
    {
        if (i)
            Result += ",";
        Result += ValueText(Property, Data, i);
    }
    return Result + ")";
}

static void ExecGetAll(const TCHAR* Str, FOutputDevice& Ar)
{
    UClass* Class;
    UProperty* Property;
    if (!ParseClassAndProperty(Str, Ar, Class, Property))
        return;
    const UBOOL bHideClasses = appStrfind(Str, "HIDECLASSES") != nullptr;
    INT Line = 0;
    for (FObjectIterator It; It; ++It)
    {
        UObject* const Obj = *It;
        BYTE* Data = nullptr;
        // A class object is tested first, because Property's offset applies to instances of Class
        // and so to the default data, not to the UClass record. A class object that is no child of
        // Class goes on to the second test and is listed as an ordinary object if it is one of
        // Class. With HIDECLASSES the matching class objects leave Data null and are skipped.
        if (Obj->IsA(UClass::StaticClass()) && ((UClass*)Obj)->IsChildOf(Class))
            Data = bHideClasses ? nullptr : (BYTE*)((UClass*)Obj)->GetDefaultObject();
        else if (Obj->IsA(Class))
            Data = (BYTE*)Obj;
        if (!Data)
            continue;
        FString Text = FString(Obj->GetFullName()) + "." + Property->GetName() + " = " + AllElements(Property, Data);
        // Line moves on for printed entries alone, so the numbers run from 0 without gaps.
        Ar.Log(FString(appItoa(Line++)) + ") " + Text);
    }
}

static void ExecSet(const TCHAR* Str, FOutputDevice& Ar)
{
    UClass* Class;
    UProperty* Property;
    if (!ParseClassAndProperty(Str, Ar, Class, Property))
        return;
    SkipSpaces(Str);
    // The last argument makes the change reach existing objects as well as the class defaults.
    UObject::GlobalSetProperty(Str, Class, Property, Property->Offset, 1);
}

// The class Property must keep holding when a poke would import Value into
// Obj and leave it holding none or an object of another class (tried on a
// copy); null when the poke may go ahead.
static UClass* PokeWouldBreak(UObject* Obj, UProperty* Property, const TCHAR* Value)
{
    // Only object properties can have a required class. For other properties, and for object
    // properties where appRequiredReferenceClass gives none, the result is null and the poke goes
    // ahead.
    UClass* const Required =
        Property->IsA(UObjectProperty::StaticClass()) ? appRequiredReferenceClass(Property) : nullptr;
    if (!Required)
        return nullptr;
    // The trial starts from the reference held now. If ImportText leaves it untouched, the test
    // below judges the value the object would really keep, not an empty one.
    UObject* Result = *(UObject**)((BYTE*)Obj + Property->Offset);
    Property->ImportText(Value, (BYTE*)&Result, PortFlags_LocalizedBools);
    return Result && Result->IsA(Required) ? nullptr : Required;
}

static void ExecPoke(const TCHAR* Str, FOutputDevice& Ar)
{
    // The tokens come in the order class, object, property. Each ParseToken call moves Str on, so
    // what is left after the third is the value. A missing or unknown token ends the command with
    // a warning before anything is written.
    const FString ClassName = ParseToken(Str, 1);
    if (!ClassName.Len())
        return Ar.Logf(NAME_ExecWarning, "No class specified!");
    UClass* const Class = FindObject<UClass>(OUTER_Any, *ClassName);
    if (!Class)
        return Ar.Logf(NAME_ExecWarning, "Unrecognized class %s", *ClassName);
    const FString ObjectName = ParseToken(Str, 1);
    if (!ObjectName.Len())
        return Ar.Logf(NAME_ExecWarning, "No object specified!");
    // No outer: an object inside a package is reached only by its dotted path.
    UObject* const Obj = UObject::StaticFindObject(Class, nullptr, *ObjectName);
    if (!Obj)
        return Ar.Logf(NAME_ExecWarning, "Unrecognized object %s", *ObjectName);
    const FString PropertyName = ParseToken(Str, 1);
    if (!PropertyName.Len())
        return Ar.Logf(NAME_ExecWarning, "No property specified!");
    // The lookup uses the object's own class, not the class named in the command. An object found
    // through a base class can therefore have a property of its subclass poked.
    UProperty* const Property = FindField<UProperty>(Obj->GetClass(), *PropertyName);
    if (!Property)
        return Ar.Logf(NAME_ExecWarning, "Unrecognized property %s", *PropertyName);
    SkipSpaces(Str);
    // This has to come before the import below, which writes straight into the object and keeps no
    // old value to go back to.
    if (UClass* const Required = PokeWouldBreak(Obj, Property, Str))
        return Ar.Logf(NAME_ExecWarning, "POKE refused: %s.%s must hold a %s, %s cannot do without it", *ObjectName,
                       *PropertyName, Required->GetName(), Obj->GetFullName());
    Property->ImportText(Str, (BYTE*)Obj + Property->Offset, PortFlags_LocalizedBools);
    // The notification follows the write, so that the object sees the new value when it reacts.
    Obj->PostEditChange();
    Ar.Logf("POKED %s.%s", *ObjectName, *PropertyName);
}

void UObject::GlobalSetProperty(const TCHAR* Value, UClass* Class, UProperty* Property, INT Offset, INT Immediate)
{
    // Live objects are changed first, then the defaults. With Immediate 0 existing objects keep
    // their values and the defaults alone change.
    if (Immediate)
        for (FObjectIterator It(Class); It; ++It)
        {
            // The address is built from the Offset argument, not from Property->Offset, so the
            // caller decides where in the object the value lies.
            Property->ImportText(Value, (BYTE*)*It + Offset, PortFlags_LocalizedBools);
            It->PostEditChange();
        }
    UObject* const Defaults = Class->GetDefaultObject();
    if (!Defaults)
        return;
    // The defaults must hold the new value before SaveConfig runs, since it is called on them. A
    // class without default data returns above: its live objects are changed but nothing is saved.
    Property->ImportText(Value, (BYTE*)Defaults + Offset, PortFlags_LocalizedBools);
    Defaults->SaveConfig(PropertyFlags_Config, nullptr);
}

/*-----------------------------------------------------------------------------
    OBJ REFS, OBJ REFMAP, OBJ DEPENDENCIES.
-----------------------------------------------------------------------------*/

static void ExecRefs(const TCHAR* Str, FOutputDevice& Ar)
{
    // Both keys are needed. If either is missing or names nothing, the command ends without
    // output.
    UClass* Class = nullptr;
    UObject* Target = nullptr;
    if (!ParseObject<UClass>(Str, "CLASS=", Class, OUTER_Any) || !Class
     || !ParseObject(Str, "NAME=", Class, Target, OUTER_Any) || !Target)
        return;
    Ar.Log("");
    Ar.Logf("Referencers of %s:", Target->GetFullName());
    for (FObjectIterator It; It; ++It)
    {
        // A new archive is built for each object in memory and counts the references to Target
        // found in it, so the cost grows with the whole object table.
        const FArchiveFindCulprit Culprit(Target, *It);
        if (Culprit.GetCount())
            Ar.Logf("   %s (%i)", It->GetFullName(), Culprit.GetCount());
    }
    Ar.Log("");
    Ar.Logf("Shortest reachability from root to %s:", Target->GetFullName());
    const TArray<UObject*> Path = FArchiveTraceRoute::FindShortestRootPath(Target);
    for (INT i = 0; i < Path.Num(); i++)
    {
        // The path begins at the root end, so entry 0 alone gets a suffix: "(native)" if it
        // carries the native flag, else "(root)".
        const TCHAR* const Suffix = i ? "" : (Path(i)->GetFlags() & ObjectFlags_Native) ? " (native)" : " (root)";
        Ar.Logf("   %s%s", Path(i)->GetFullName(), Suffix);
    }
    if (!Path.Num())
        Ar.Log("   (Object is not currently rooted)");
    Ar.Log("");
}

static void ExecRefMap(const TCHAR* Str, FOutputDevice& Ar)
{
    FString Token;
    UObject* const Target = ParseTarget(Str, Token);
    if (!Target)
        return Ar.Logf(" No %s objects found!", *Token);
    // Depth stays -1 when DEPTH= is absent and is passed on as it is.
    INT Depth = -1;
    Parse(Str, "DEPTH=", Depth);
    TArray<UObject*> Visited;
    FString Indent("  ");
    ListReferences(Ar, Target, Visited, Indent, Depth);
    // The total is the length of Visited, which ListReferences fills while it prints. It therefore
    // has to be read after that call.
    Ar.Logf(" Total number of objects referenced directly or indirectly by %s: %i", Target->GetFullName(), Visited.Num());
}

static void ExecDependencies(const TCHAR* Str, FOutputDevice& Ar)
{
    UPackage* Package = nullptr;
    if (!ParseObject<UPackage>(Str, "PACKAGE=", Package, nullptr) || !Package)
        return;
    TArray<UObject*> Exclude;
    // The keys run from EXCLUDE0= to EXCLUDE15=. Each is looked for on its own, so gaps in the
    // numbering do no harm.
    for (INT i = 0; i < 16; i++)
    {
        TCHAR Key[32];
        appSprintf(Key, "EXCLUDE%i=", i);
        FString Name;
        if (Parse(Str, Key, Name))
            Exclude.AddItem(UObject::CreatePackage(nullptr, *Name));
    }
    Ar.Logf("Dependencies of %s:", Package->GetPathName());
    for (FObjectIterator It; It; ++It)
        if (It->GetOuter() == Package)
            FArchiveShowReferences(Ar, Package, *It, Exclude);
}

/*-----------------------------------------------------------------------------
    OBJ LIST: the object memory listing.
-----------------------------------------------------------------------------*/

struct FSubItem
{
    // One row of the per-object table. Num and Max are the two byte counts FArchiveCountMem gives
    // for the object, and the rows are ordered by Max.
    UObject* Object;
    DWORD    Num;
    DWORD    Max;
};

struct FItem
{
    // The same record serves two levels: a row for a class of listed objects, and inside its
    // ListOfUserClasses a row for a user of those objects. In a user row Class is the user's
    // class, except in slot 0, which repeats the listed class.
    UClass*        Class;
    FString        ObjName;                 // a user's name; empty when it has none
    INT            Count;
    DWORD          Num;
    DWORD          Max;
    // Copies of an item share this pointer and no destructor frees it. AddToUsers allocates the
    // list, and ExecObjList deletes it once the listing is printed.
    TArray<FItem>* ListOfUserClasses;       // detail only: slot 0 gathers unknown users

    FItem(UClass* InClass = nullptr, const TCHAR* InName = "")
        : Class(InClass), ObjName(InName), Count(0), Num(0), Max(0), ListOfUserClasses(nullptr) {}
    void Add(const FArchiveCountMem& Ar) { Count++; Num += Ar.GetNum(); Max += Ar.GetMax(); }

    // The user classes the upper packages name (see CoreHooks.h).
    enum { MAX_USER_CLASSES = 16 };
    // Filled by FindUserClasses, which must run before IsUser can find anything. Until then
    // numUserClasses is 0 and IsUser returns 0.
    static UClass* userClasses[MAX_USER_CLASSES];
    static INT     numUserClasses;

    static void FindUserClasses();
    static UBOOL IsUser(const UObject* Obj);
};

// The listing's orders: largest first.
static INT CompareItems(const FItem& A, const FItem& B)
{
    // A result of 1 puts B first: with A.Max 10 and B.Max 20 the larger B leads. The values are
    // compared, not subtracted, because a DWORD difference such as 3000000000 would turn negative
    // as an INT.
    return A.Max < B.Max ? 1 : A.Max > B.Max ? -1 : 0;
}

static INT CompareSubItems(const FSubItem& A, const FSubItem& B)
{
    return A.Max < B.Max ? 1 : A.Max > B.Max ? -1 : 0;
}

UClass* FItem::userClasses[MAX_USER_CLASSES] = {};
INT     FItem::numUserClasses = 0;

// The user classes must be loaded: a missing one stops the program.
void FItem::FindUserClasses()
{
    // The table holds 16 entries; if the hooks offer 20, the first 16 are used.
    numUserClasses = Min<INT>(GCoreHooks.NumUserClasses, MAX_USER_CLASSES);
    for (INT i = 0; i < numUserClasses; i++)
        userClasses[i] = FindObjectChecked<UClass>(OUTER_Any, GCoreHooks.UserClasses[i]);
}

UBOOL FItem::IsUser(const UObject* Obj)
{
    // IsA also accepts subclasses, so naming a base class covers the classes derived from it.
    for (INT i = 0; i < numUserClasses; i++)
        if (userClasses[i] && Obj->IsA(userClasses[i]))
            return 1;
    return 0;
}

UObject* FindUserClassesOf(UObject* Obj, TMap<UObject*, TMap<UObject*, INT>*>* Map, TArray<UObject*> Path, INT Depth)
{
    // The walk goes from object to referencer, depth first, and ends at a user class. Depth starts
    // at 0 and 9 is the last level searched, so a chain has at most ten steps. An object already
    // on Path closes a circle: with A held by B and B held by A, the second visit to A returns
    // null.
    if (Depth > 9 || Path.FindItemIndex(Obj) != INDEX_NONE)
        return nullptr;
    // Path is passed by value, so this entry is seen by the calls below but not by sibling
    // branches. An object reached again by another route is searched again.
    Path.AddItem(Obj);
    TMap<UObject*, INT>** const Referencers = Map->Find(Obj);
    if (!Referencers || !*Referencers)
        return nullptr;
    for (TMap<UObject*, INT>::TIterator It(**Referencers); It; ++It)
    {
        UObject* const Referencer = It.Key();
        // The referencer is tested before its own referencers are walked. That walk is finished
        // before the next referencer gets its turn, so the first user found wins, even if a later
        // referencer is a user itself.
        if (FItem::IsUser(Referencer))
            return Referencer;
        if (UObject* const User = FindUserClassesOf(Referencer, Map, Path, Depth + 1))
            return User;
    }
    return nullptr;
}

struct FObjListFilter
{
    UClass*   Class = nullptr;
    UPackage* Package = nullptr;
    UPackage* Inside = nullptr;
    UClass*   DetailClass = nullptr;
    UBOOL     bDetail2 = 0;
    UBOOL     bNothing = 0;     // CLASS= named no class

    UBOOL Passes(UObject* Obj) const
    {
        // The filters that are set must all hold. Package asks for the direct outer, while Inside
        // accepts an object at any depth within the package.
        return !bNothing && (!Class || Obj->IsA(Class)) && (!Package || Obj->GetOuter() == Package)
            && (!Inside || Obj->IsIn(Inside)) && (!DetailClass || Obj->IsA(DetailClass));
    }
    // A detail class does not count here, so DETAIL= or DETAIL2= alone prints the class table
    // without the per-object rows.
    UBOOL WantsSubItems() const { return Class || Package || Inside; }
};

static FObjListFilter ParseObjListFilter(const TCHAR* Str)
{
    FObjListFilter Filter;
    UClass* Detail = nullptr;
    UClass* Detail2 = nullptr;
    ParseObject<UClass>(Str, "DETAIL=", Detail, OUTER_Any);
    ParseObject<UClass>(Str, "DETAIL2=", Detail2, OUTER_Any);
    // DETAIL2= wins when both keys name a class.
    Filter.DetailClass = Detail2 ? Detail2 : Detail;
    Filter.bDetail2 = Detail2 != nullptr;
    ParseObject<UClass>(Str, "CLASS=", Filter.Class, OUTER_Any);
    // An unknown class must be remembered separately: a null Class means no class filter, and the
    // command would list everything instead of nothing.
    Filter.bNothing = appStrfind(Str, "CLASS=") && !Filter.Class;
    ParseObject<UPackage>(Str, "PACKAGE=", Filter.Package, nullptr);
    ParseObject<UPackage>(Str, "INSIDE=", Filter.Inside, nullptr);
    return Filter;
}

static FItem& ItemOf(TArray<FItem>& Items, UClass* Class)
{
    // The returned reference points into the array and holds only until an item is added, which
    // may move the storage. ExecObjList is done with it before it calls this again.
    for (INT i = 0; i < Items.Num(); i++)
        if (Items(i).Class == Class)
            return Items(i);
    return Items(Items.AddItem(FItem(Class)));
}

// Slot of User among the user items, made when missing; slot 0 is the unknown users'.
static INT UserSlot(TArray<FItem>& Users, UObject* User, UObject* Referencer, UBOOL bDetail2)
{
    // With DETAIL the name is empty and users are merged by class alone; with DETAIL2 they are
    // kept apart by class and name. User equals Referencer when the caller found no user and put
    // the referencer in its place, and such rows are gathered by class as "unknown".
    const TCHAR* const Name = !bDetail2 ? "" : User == Referencer ? "unknown" : User->GetName();
    for (INT i = 1; i < Users.Num(); i++)
        if (Users(i).Class == User->GetClass() && (!bDetail2 || appStricmp(*Users(i).ObjName, Name) == 0))
            return i;
    return Users.AddItem(FItem(User->GetClass(), Name));
}

static void AddToUsers(FItem& ClassItem, UObject* Obj, TMap<UObject*, TMap<UObject*, INT>*>& Map,
                       const FArchiveCountMem& Count, UBOOL bDetail2)
{
    if (!ClassItem.ListOfUserClasses)
    {
        ClassItem.ListOfUserClasses = new TArray<FItem>;
        // Slot 0 is made together with the list, so index 0 is valid below and UserSlot can begin
        // its search at 1.
        ClassItem.ListOfUserClasses->AddItem(FItem(ClassItem.Class));
    }
    TArray<FItem>& Users = *ClassItem.ListOfUserClasses;
    // Slots holds indexes, not pointers, because UserSlot may add to Users and move its items.
    // AddUniqueItem keeps a user once even if several referencers lead to it.
    TArray<INT> Slots;              // each user counts this object once
    if (TMap<UObject*, INT>** const Referencers = Map.Find(Obj))
        for (TMap<UObject*, INT>::TIterator It(**Referencers); It; ++It)
        {
            UObject* User = FindUserClassesOf(It.Key(), &Map, TArray<UObject*>(), 0);
            // With DETAIL a referencer that leads to no user is dropped. With DETAIL2 it gets a
            // row under its own class.
            if (!User && bDetail2)
                User = It.Key();
            if (User)
                Slots.AddUniqueItem(UserSlot(Users, User, It.Key(), bDetail2));
        }
    // No referencers, or none that led to a user: the object goes to the unknown users.
    if (!Slots.Num())
        Slots.AddItem(0);
    for (INT i = 0; i < Slots.Num(); i++)
        Users(Slots(i)).Add(Count);
}

static void PrintItems(FOutputDevice& Ar, TArray<FItem>& Items)
{
    // Only the classes are sorted; the user rows below keep the order in which they were found.
    Sort(Items.GetData(), Items.Num(), CompareItems);
    Ar.Logf(" %60s %6s  %10s ", "Class", "Count", "MaxBytes");
    for (INT i = 0; i < Items.Num(); i++)
    {
        const FItem& Item = Items(i);
        // Classes under 10K get no row, and neither do their users, but the totals on the last
        // line still include them. 10239 bytes are left out, 10240 print as 10K.
        if (Item.Max < 10240)
            continue;
        Ar.Logf(" %60s % 6i % 10iK", Item.Class->GetName(), Item.Count, (INT)(Item.Max / 1024));
        if (!Item.ListOfUserClasses)
            continue;
        const TArray<FItem>& Users = *Item.ListOfUserClasses;
        for (INT u = 1; u < Users.Num(); u++)
        {
            if (Users(u).Max < 1024)
                continue;
            // For class A used by an object C of class B the label is "A(B - C)" with DETAIL2 and
            // "A(B)" with DETAIL, where ObjName is empty.
            const FString Label = Users(u).ObjName.Len()
                ? FString(Item.Class->GetName()) + "(" + Users(u).Class->GetName() + " - " + Users(u).ObjName + ")"
                : FString(Item.Class->GetName()) + "(" + Users(u).Class->GetName() + ")";
            Ar.Logf(" %60s % 6i % 10iK", *Label, Users(u).Count, (INT)(Users(u).Max / 1024));
        }
        if (Users(0).Count && Users(0).Max >= 1024)
            Ar.Logf(" %60s % 6i % 10iK", *(FString(Item.Class->GetName()) + "(Unknown)"), Users(0).Count, (INT)(Users(0).Max / 1024));
    }
    Ar.Log("");
}

static void ExecObjList(const TCHAR* Str, FOutputDevice& Ar)
{
    Ar.Log("Objects:");
    Ar.Log("");
    const FObjListFilter Filter = ParseObjListFilter(Str);
    TMap<UObject*, TMap<UObject*, INT>*> Referencers;
    if (Filter.DetailClass)
    {
        // Users are only looked for in detail mode.
        FItem::FindUserClasses();
        // The inner maps in Referencers are heap objects that this function must delete at its
        // end. Without a detail class the map stays empty.
        UObject::GetAllReferencersMap(Referencers);
    }
    TArray<FItem> Items;
    TArray<FSubItem> SubItems;
    INT Total = 0;
    // 64-bit sums, since the total over many objects can pass the 4 GB a DWORD holds.
    QWORD TotalNum = 0, TotalMax = 0;
    for (FObjectIterator It; It; ++It)
    {
        if (!Filter.Passes(*It))
            continue;
        // The object is measured once, and the same figures go to the class row, the object row,
        // the user rows and the totals, so that these agree.
        const FArchiveCountMem Count(*It);
        FItem& Item = ItemOf(Items, It->GetClass());
        Item.Add(Count);
        if (Filter.WantsSubItems())
            SubItems.AddItem(FSubItem{ *It, Count.GetNum(), Count.GetMax() });
        if (Filter.DetailClass)
            AddToUsers(Item, *It, Referencers, Count, Filter.bDetail2);
        Total++;
        TotalNum += Count.GetNum();
        TotalMax += Count.GetMax();
    }
    if (SubItems.Num())
    {
        Sort(SubItems.GetData(), SubItems.Num(), CompareSubItems);
        Ar.Logf("%60s %10s %10s", "Object", "NumBytes", "MaxBytes");
        for (INT i = 0; i < SubItems.Num(); i++)
            Ar.Logf("%60s % 10i % 10i", SubItems(i).Object->GetFullName(), (INT)SubItems(i).Num, (INT)SubItems(i).Max);
        Ar.Log("");
    }
    // The user lists are read here, so they may be deleted only afterwards. Sorting moves the
    // items but leaves each list with one item, and deleting the null pointer of an item without a
    // list does nothing.
    PrintItems(Ar, Items);
    for (INT i = 0; i < Items.Num(); i++)
        delete Items(i).ListOfUserClasses;
    // Destroying the outer map would drop the pointers but not the inner maps, so these are
    // deleted one by one.
    for (TMap<UObject*, TMap<UObject*, INT>*>::TIterator It(Referencers); It; ++It)
        delete It.Value();
    Ar.Logf("%i Objects (%.3fM / %.3fM)", Total, (DOUBLE)TotalNum / 1024.0 / 1024.0, (DOUBLE)TotalMax / 1024.0 / 1024.0);
}

/*-----------------------------------------------------------------------------
    OBJ LINKERS, OBJ DUMP.
-----------------------------------------------------------------------------*/

static void ExecLinkers(FOutputDevice& Ar)
{
    Ar.Log("Linkers:");
    for (INT i = 0; i < UObject::GObjLoaders.Num(); i++)
    {
        ULinkerLoad* const Linker = Cast<ULinkerLoad>(UObject::GObjLoaders(i));
        if (!Linker)
            continue;
        INT NameBytes = 0;
        // Unused name slots are skipped. A name of 5 characters counts as the entry's header up to
        // its text plus 6 bytes, the last for the terminator.
        for (INT n = 0; n < Linker->NameMap.Num(); n++)
            if (Linker->NameMap(n) != NAME_None)
                NameBytes += STRUCT_OFFSET(FNameEntry, Name) + appStrlen(*Linker->NameMap(n)) + 1;
        // The two sizes after Names are the pointer table and the name entries themselves. Sizes
        // are whole K rounded down, so a table of 1000 bytes shows as 0K.
        Ar.Logf("%s (%s): Names=%i (%iK/%iK) Imports=%i (%iK) Exports=%i (%iK) Gen=%i Lazy=%i",
                *Linker->Filename, Linker->LinkerRoot ? Linker->LinkerRoot->GetFullName() : "None",
                Linker->NameMap.Num(), (INT)(Linker->NameMap.Num() * sizeof(FNameEntry*) / 1024), NameBytes / 1024,
                Linker->ImportMap.Num(), (INT)(Linker->ImportMap.Num() * sizeof(FObjectImport) / 1024),
                Linker->ExportMap.Num(), (INT)(Linker->ExportMap.Num() * sizeof(FObjectExport) / 1024),
                Linker->Summary.Generations.Num(), Linker->LazyLoaders.Num());
    }
}

static UBOOL InClassList(const FString& List, const TCHAR* ClassName)
{
    const TCHAR* Rest = *List;
    FString Entry;
    while (*Rest)
    {
        // For "Pawn,Actor" Length is 4 and Rest moves on by 5, past the comma. The last entry has
        // no comma, so Rest lands on the terminator and the loop ends. Whole entries are compared
        // without regard to case: "Act" does not match "Actor".
        const TCHAR* const Comma = appStrstr(Rest, ",");
        const INT Length = Comma ? (INT)(Comma - Rest) : appStrlen(Rest);
        Entry = FString(Rest).Left(Length);
        if (appStricmp(*Entry, ClassName) == 0)
            return 1;
        Rest += Length + (Comma ? 1 : 0);
    }
    return 0;
}

// Long values are cut so that one property cannot flood the console.
static FString DumpValue(FString Value)
{
    // A value of 960 characters stays whole; one of 961 loses its last.
    return Value.Len() > 960 ? Value.Left(960) : Value;
}

static void DumpProperty(FOutputDevice& Ar, UProperty* Property, BYTE* Data)
{
    if (Property->IsA(UArrayProperty::StaticClass()))
    {
        const UProperty* const Inner = ((UArrayProperty*)Property)->Inner;
        // The array is read through its untyped base, so an element's address is worked out by
        // hand: with an ElementSize of 12, element 3 starts at byte 36. An empty array prints no
        // line.
        FArray* const Array = (FArray*)(Data + Property->Offset);
        for (INT i = 0; i < Array->Num(); i++)
        {
            FString Value;
            Inner->ExportTextItem(Value, (BYTE*)Array->GetData() + i * Inner->ElementSize, nullptr, PortFlags_LocalizedBools);
            Ar.Log(FString("  ") + Property->GetName() + "(" + appItoa(i) + ")=" + DumpValue(Value));
        }
        return;
    }
    // Fixed array elements are written with square brackets, dynamic ones above with parentheses,
    // so the dump shows which kind a property is.
    for (INT j = 0; j < Property->ArrayDim; j++)
    {
        const FString Value = DumpValue(ValueText(Property, Data, j));
        if (Property->ArrayDim == 1)
            Ar.Log(FString("  ") + Property->GetName() + "=" + Value);
        else
            Ar.Log(FString("  ") + Property->GetName() + "[" + appItoa(j) + "]=" + Value);
    }
}

static void ExecDump(const TCHAR* Str, FOutputDevice& Ar)
{
    FString Token;
    UObject* const Target = ParseTarget(Str, Token);
    if (!Target)
        return Ar.Logf(NAME_ExecWarning, "No objects found using command '%s'", Str);
    const UBOOL bRecurse = appStrfind(Str, "RECURSE=TRUE") != nullptr;
    Ar.Log("");
    Ar.Logf("*** Property dump for object %s'%s' ***", bRecurse ? "(Recursive) " : "", Target->GetFullName());
    // The recursive form hands the whole job to ExportProperties and leaves, so HIDE= and SHOW=
    // have no effect on it.
    if (bRecurse)
        return UObject::ExportProperties(Ar, Target->GetClass(), (BYTE*)Target, 0, nullptr, nullptr);
    FString Hide, Show;
    const UBOOL bHide = Parse(Str, "HIDE=", Hide, ",");
    // SHOW= is not read when HIDE= is given, so the two lists never apply together.
    const UBOOL bShow = !bHide && Parse(Str, "SHOW=", Show, ",");
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Target->GetClass()); It; ++It)
    {
        if (!It->Port())
            continue;
        // The lists name the class that declares a property, not the target's class, so HIDE= with
        // a base class removes what the target inherits from it. A property without an owner class
        // has an empty name, which a SHOW= list does not match.
        const TCHAR* const Owner = It->GetOwnerClass() ? It->GetOwnerClass()->GetName() : "";
        if ((bHide && InClassList(Hide, Owner)) || (bShow && !InClassList(Show, Owner)))
            continue;
        DumpProperty(Ar, *It, (BYTE*)Target);
    }
}

/*-----------------------------------------------------------------------------
    The script profiler's switches.
-----------------------------------------------------------------------------*/

FString ScriptProfileFileName()
{
    const std::time_t Now = std::time(nullptr);
    const std::tm* const Local = std::localtime(&Now);
    TCHAR Name[96];
    // The C library counts years from 1900 and months from 0, so tm_year 100 and tm_mon 0 give
    // 2000 and 1. The numbers are not padded with zeros.
    appSprintf(Name, "talvik-%i-%i-%i_%i-%i-%i.qprof", Local->tm_year + 1900, Local->tm_mon + 1, Local->tm_mday,
               Local->tm_hour, Local->tm_min, Local->tm_sec);
    return FString(Name);
}

// START replaces any recording with a new one (32 MiB soft limit), STOP
// writes the profile to a dated file and ends the recording, RESET empties it.
static UBOOL ExecProfileScript(const TCHAR* Str)
{
    if (ParseCommand(&Str, "START"))
    {
        // No file name is passed, unlike in STOP, so the earlier recording ends without a profile
        // being asked for. This must come before the new recording starts.
        StopScriptProfiler(nullptr);
        // 0x2000000 is 33554432 bytes, or 32 * 1024 * 1024.
        StartScriptProfiler(0x2000000);
        return 1;
    }
    if (ParseCommand(&Str, "STOP"))
    {
        // With no recording there is nothing to write, but the command still counts as handled.
        // RESET does the same.
        if (GScriptProfiler)
            StopScriptProfiler(*ScriptProfileFileName());
        return 1;
    }
    if (ParseCommand(&Str, "RESET"))
    {
        if (GScriptProfiler)
            GScriptProfiler->Reset(0);
        return 1;
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    The dispatcher.
-----------------------------------------------------------------------------*/

static UBOOL ExecObj(const TCHAR* Str, FOutputDevice& Ar)
{
    if (ParseCommand(&Str, "GARBAGE"))
    {
        // The collector's lock is lifted for this one call and then put back to its old value, so
        // an explicit request runs even while collection is held off.
        const INT SavedNoGC = GNoGC;
        GNoGC = 0;
        UObject::CollectGarbage(ObjectFlags_Native);
        GNoGC = SavedNoGC;
    }
    else if (ParseCommand(&Str, "MARK"))
    {
        // Marks the objects that exist now. An object later replaced in place hands its mark to
        // its successor through ReplacementKeptFlags.
        for (FObjectIterator It; It; ++It)
            It->SetFlags(ObjectFlags_Marked);
    }
    else if (ParseCommand(&Str, "MARKCHECK"))
    {
        for (FObjectIterator It; It; ++It)
            if (!(It->GetFlags() & ObjectFlags_Marked))
                continue;
    }
    else if (ParseCommand(&Str, "REFS"))          ExecRefs(Str, Ar);
    else if (ParseCommand(&Str, "REFMAP"))        ExecRefMap(Str, Ar);
    else if (ParseCommand(&Str, "HASH"))          FName::DisplayHash(Ar);
    else if (ParseCommand(&Str, "CLASSES"))       ShowClasses(UObject::StaticClass(), Ar, 0);
    else if (ParseCommand(&Str, "DEPENDENCIES"))  ExecDependencies(Str, Ar);
    else if (ParseCommand(&Str, "ISACOUNT") || ParseCommand(&Str, "ISARESET")) {}
    else if (ParseCommand(&Str, "LIST"))          ExecObjList(Str, Ar);
    else if (ParseCommand(&Str, "LINKERS"))       ExecLinkers(Ar);
    else if (ParseCommand(&Str, "DUMP"))          ExecDump(Str, Ar);
    else
        return 0;
    // The result says that the command was recognised, not that it succeeded: a handler that
    // printed a warning or found nothing also ends here.
    return 1;
}

UBOOL UObject::StaticExec(const TCHAR* Cmd, FOutputDevice& Ar)
{
    // ParseCommand moves Str past a word that matches, so the handlers get just the arguments. GET
    // is tried before GETALL, as MARK is before MARKCHECK, so the chain depends on ParseCommand
    // matching whole words. OBJ and PROFILESCRIPT return their own result, so an unknown word
    // after them is reported as not handled.
    const TCHAR* Str = Cmd;
    if (ParseCommand(&Str, "MEM"))
        GMalloc->DumpAllocs(false);
    else if (ParseCommand(&Str, "DUMPNATIVES")) {}
    else if (ParseCommand(&Str, "GET"))     ExecGet(Str, Ar);
    else if (ParseCommand(&Str, "GETALL"))  ExecGetAll(Str, Ar);
    else if (ParseCommand(&Str, "SET"))     ExecSet(Str, Ar);
    else if (ParseCommand(&Str, "POKE"))    ExecPoke(Str, Ar);
    else if (ParseCommand(&Str, "OBJ"))     return ExecObj(Str, Ar);
    else if (ParseCommand(&Str, "GTIME")) {}
    else if (ParseCommand(&Str, "PROFILESCRIPT")) return ExecProfileScript(Str);
    else
        return 0;
    return 1;
}
