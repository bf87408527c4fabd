/*=============================================================================
    PlayInfo.cpp: the descriptions of game classes' config settings that
    the menus build their pages from, their order, their ranges and saving
    them back.

    The classes take part through three script events on their default
    objects; a class whose default object is not an information actor
    cannot answer them, so it accepts no setting and refuses removal.
    A value's text is kept within the buffer its kind has on the console
    (128, 1024 or 4096 bytes with the terminator): a longer text refuses
    the setting rather than keep a value that would not fit.
=============================================================================*/
#include "ContentPrivate.h"
#include "PlayInfo.h"
#include "Info.h"

// Keeps the list of game settings that script builds up class by class, edits as text and writes
// back to the classes' default objects. AddClass pushes a class and AddSetting works for the class
// on top of the stack, so a class must be pushed before its settings are added. Each setting
// carries a text copy of its value; StoreSetting changes only that copy, and nothing reaches the
// defaults or the config until SaveSettings. ClassStack holds indices into InfoClasses, not
// classes, so the two arrays must change together. SortType is shared by all objects: Compare
// reads it, Sort sets it for one pass, and it rests at 0.
BYTE UPlayInfo::SortType = 0;

namespace
{
    enum { PLAYINFO_PlainBuffer = 128, PLAYINFO_StringBuffer = 1024, PLAYINFO_LargeBuffer = 4096 };

    // "%s for %s: %s": the one form of every failure.
    UBOOL Fail(UPlayInfo* Info, const char* Operation, const FString& Subject, const FString& Reason)
    {
        // Leaves the text in LastError and answers 0, so a caller can hand the result straight to
        // script. A missing property reads "AddSetting for MaxPlayers: Property not found".
        Info->LastError = FString::Printf("%s for %s: %s", Operation, *Subject, *Reason);
        return 0;
    }

    FString FullName(UObject* Object)
    {
        return FString(Object->GetFullName());
    }

    // Null both for a null class and for a default object that is not an AInfo; each caller turns
    // that null into its own refusal or empty text.
    AInfo* Answerer(UClass* Class)
    {
        return Class ? Cast<AInfo>(Class->GetDefaultObject()) : nullptr;
    }

    UBOOL AcceptsProperty(UClass* Class, const FString& Name)
    {
        AInfo* const Default = Answerer(Class);
        return Default && Default->eventAcceptPlayInfoProperty(Name);
    }

    FString DescriptionText(UClass* Class, const FString& Name)
    {
        AInfo* const Default = Answerer(Class);
        return Default ? Default->eventGetDescriptionText(Name) : FString();
    }

    UBOOL AllowsRemoval(UClass* Class)
    {
        AInfo* const Default = Answerer(Class);
        if (!Default)
            return 0;
        // The parameter block of an event without arguments is just its return value. It starts at
        // 0, so removal stays refused unless the event writes an answer.
        struct { DWORD ReturnValue; } Parms{ 0 };
        ObjectEvent(Default, FName("AllowClassRemoval", FNAME_Add), &Parms);
        return Parms.ReturnValue != 0;
    }

    // A null property is of no kind, so callers need no check of their own before asking.
    UBOOL IsKind(const UProperty* Property, UClass* Kind)
    {
        return Property && Property->IsA(Kind);
    }

    // The first config property of the class or a parent by that name.
    UProperty* ConfigProperty(UClass* Class, const FString& Name)
    {
        for (TFieldIterator<UProperty> It(Class); It; ++It)
            if ((It->PropertyFlags & PropertyFlags_Config) && !appStricmp(It->GetName(), *Name))
                return *It;
        return nullptr;
    }

    // The property's value in its class's defaults as text, its shape filled
    // in; false when the text is longer than the kind's buffer holds.
    UBOOL ExportValue(UProperty* Property, UClass* Class, FPlayInfoData& Data)
    {
        BYTE* const Defaults = (BYTE*)Class->GetDefaultObject();
        INT Buffer = PLAYINFO_PlainBuffer;
        if (Property->ArrayDim > 1)
        {
            // ArrayDim records the shape for the menus and for sorting: the element count for a
            // fixed array, 0 for a dynamic array, -1 for a single value.
            Data.ArrayDim = Property->ArrayDim;
            Buffer = PLAYINFO_LargeBuffer;
            FString Text("("), Item;
            // No comma follows an element that exported nothing.
            for (INT i = 0; i < Property->ArrayDim; i++)
            {
                Property->ExportText(i, Item, Defaults, Defaults, PortFlags_LocalizedBools | PortFlags_Delimited);
                Text += Item;
                if (i + 1 < Property->ArrayDim && Item.Len())
                    Text += ",";
            }
            // A fixed array becomes one bracketed list, such as "(1,2,3)", the form SplitIntoArray
            // takes apart again when the setting is checked or saved.
            Data.Value = Text + ")";
        }
        else
        {
            Data.ArrayDim = -1;
            if (IsKind(Property, UStrProperty::StaticClass()))
                Buffer = PLAYINFO_StringBuffer;
            else if (IsKind(Property, UArrayProperty::StaticClass()))
            {
                Buffer = PLAYINFO_LargeBuffer;
                Data.ArrayDim = 0;
            }
            else if (IsKind(Property, UStructProperty::StaticClass()))
            {
                Buffer = PLAYINFO_LargeBuffer;
                Data.bStruct = 1;
            }
            Property->ExportText(0, Data.Value, Defaults, Defaults, PortFlags_LocalizedBools);
        }
        // Strictly less, because the terminator needs a place too: a plain value may have 127
        // characters, not 128.
        return Data.Value.Len() < Buffer;
    }

    // Gives 0 for Check, 1 for Select, 2 for Text in any letter case, and 3 for everything else.
    // StoreSetting tests for 0 and 2 by number, so the order of the table must not change.
    BYTE RenderTypeOf(const FString& Text)
    {
        static const char* const Kinds[] = { "Check", "Select", "Text" };
        for (BYTE i = 0; i < ARRAY_COUNT(Kinds); i++)
            if (!appStricmp(*Text, Kinds[i]))
                return i;
        return 3;
    }

    INT FindNoCase(const TArray<FString>& List, const FString& Item)
    {
        for (INT i = 0; i < List.Num(); i++)
            if (!appStricmp(*List(i), *Item))
                return i;
        return INDEX_NONE;
    }

    // Groups stay in byte order; a name already there in any case adds nothing.
    void AddGroup(TArray<FString>& Groups, const FString& Group)
    {
        if (CacheListHas(Groups, Group))
            return;
        // Walks past equal and smaller names, so the new one goes in before the first that is
        // greater.
        INT At = 0;
        while (At < Groups.Num() && appStrcmp(*Groups(At), *Group) <= 0)
            At++;
        Groups.InsertZeroed(At);
        // The inserted slot is only zeroed memory, so the string is constructed in place there.
        new(&Groups(At)) FString(Group);
    }

    // The core's conversions: leading digits, 0 when none.
    INT ClampInt(const FString& Text, INT Min, INT Max)
    {
        // With bounds 0 and 10, "15" gives 10, "-3" gives 0, and "abc" reads as 0 and stays 0. The
        // lower bound is tested first.
        const INT Value = appAtoi(*Text);
        return Value < Min ? Min : Value < Max ? Value : Max;
    }
    FLOAT ClampFloat(const FString& Text, FLOAT Min, FLOAT Max)
    {
        const FLOAT Value = appAtof(*Text);
        return Value < Min ? Min : Value < Max ? Value : Max;
    }

    // "x;min:max": the two bounds; false without the ";" or the ":".
    UBOOL SplitRange(const FString& Range, FString& Min, FString& Max)
    {
        // Whatever stands before the ";" is ignored here: "8;0:100" gives "0" and "100". Both
        // bounds stay text, since the caller converts them to whole numbers or floats by the
        // property's kind.
        const INT Semi = Range.InStr(";");
        if (Semi == INDEX_NONE)
            return 0;
        const FString Bounds = Range.Mid(Semi + 1);
        const INT Colon = Bounds.InStr(":");
        if (Colon == INDEX_NONE)
            return 0;
        Min = Bounds.Left(Colon);
        Max = Bounds.Mid(Colon + 1);
        return 1;
    }

    template<class T> INT Order(T A, T B) { return A < B ? -1 : A > B ? 1 : 0; }

    // One number to sort shapes by: a plain value is -1, a single struct and a dynamic array both
    // 0, a fixed array of four 4.
    INT Shape(const FPlayInfoData& D) { return D.ArrayDim + (INT)D.bStruct; }

    // The key chain from key First on: 0 group, 1 weight, 2 kind, 3 shape,
    // 4 caption, 5 setting name, 6 security level.
    INT CompareFrom(INT First, const FPlayInfoData& A, const FPlayInfoData& B)
    {
        // The first key that differs decides; later keys only break ties. Starting at a later key
        // leaves the earlier ones out altogether.
        for (INT Key = First; Key <= 6; Key++)
        {
            INT Diff = 0;
            switch (Key)
            {
                case 0: Diff = appStrcmp(*A.Grouping, *B.Grouping); break;
                case 1: Diff = Order(A.Weight, B.Weight); break;
                case 2: Diff = Order(A.RenderType, B.RenderType); break;
                case 3: Diff = Order(Shape(A), Shape(B)); break;
                case 4: Diff = appStrcmp(*A.DisplayName, *B.DisplayName); break;
                case 5: Diff = appStrcmp(*A.SettingName, *B.SettingName); break;
                default: Diff = Order(A.SecLevel, B.SecLevel); break;
            }
            if (Diff)
                return Diff;
        }
        return 0;
    }
}

// Negative when A comes first, positive when B does, 0 when no key in use tells them apart. The
// order depends on the static SortType, so it must be set before any comparison and stay fixed
// during a sort.
INT UPlayInfo::Compare(const FPlayInfoData& A, const FPlayInfoData& B)
{
    // Modes 0-5 walk the chain from a later key on; 6 reverses only the
    // groups; 7-10 walk the chains of 1-4 with every key descending.
    static const INT FirstKey[11] = { 0, 1, 2, 4, 5, 6, 0, 1, 2, 4, 5 };
    const INT Mode = SortType <= 10 ? SortType : 0;
    if (Mode <= 5)
        return CompareFrom(FirstKey[Mode], A, B);
    if (Mode == 6)
    {
        const INT Groups = appStrcmp(*B.Grouping, *A.Grouping);
        return Groups ? Groups : CompareFrom(1, A, B);
    }
    // Swapping the arguments turns every key around at once. Mode 8, for example, starts at key 2
    // and puts the higher render kind first, then the greater shape, and so on down the chain.
    return CompareFrom(FirstKey[Mode], B, A);
}

// Cuts list text at its top-level commas, taking Value by copy so that the caller's text stays
// whole. Empty text gives no parts, but "()" gives one empty part. "((X=1,Y=2),(X=3,Y=4))" gives
// "(X=1,Y=2)" and "(X=3,Y=4)", because commas inside inner brackets do not count.
void SplitIntoArray(FString Value, TArray<FString>& Parts)
{
    Parts.Empty();
    if (!Value.Len())
        return;
    if ((*Value)[0] == '(')
        Value = Value.Mid(1);
    // The length is tested again because taking off the opening bracket may have left nothing to
    // index.
    if (Value.Len() && (*Value)[Value.Len() - 1] == ')')
        Value = Value.LeftChop(1);
    const auto AddPart = [&Parts](FString Part) {
        // One pair of surrounding quotes comes off. The length test keeps a lone quote mark from
        // counting as both ends.
        if (Part.Len() >= 2 && (*Part)[0] == '"' && (*Part)[Part.Len() - 1] == '"')
            Part = Part.Mid(1, Part.Len() - 2);
        Parts.AddItem(Part);
    };
    UBOOL bQuoted = 0;
    INT Depth = 0, Start = 0;
    for (INT i = 0; i < Value.Len(); i++)
    {
        const TCHAR C = (*Value)[i];
        // Quotes count only outside inner brackets. Between them commas and brackets are plain
        // text, so "a,b" in quotes stays one part.
        if (C == '"' && Depth == 0)
            bQuoted = !bQuoted;
        else if (bQuoted)
            continue;
        else if (C == '(')
            Depth++;
        else if (C == ')')
            Depth--;
        else if (C == ',' && Depth == 0)
        {
            AddPart(Value.Mid(Start, i - Start));
            Start = i + 1;
        }
    }
    // No comma follows the last part, so it is added after the loop; text without any comma
    // arrives here whole.
    AddPart(Value.Mid(Start));
}

// Rewrites Value to fit Range instead of refusing it, and answers 1 in every case. Arrays are
// taken apart, fitted element by element and joined again: "(5,200)" of whole numbers with range
// "8;0:100" becomes "(5,100)". Numbers without a complete range pass through unchanged.
UBOOL UPlayInfo::ValidateRange(const UProperty* Property, FString& Value, FString& Range) const
{
    const UArrayProperty* const Dynamic = ConstCast<UArrayProperty>(Property);
    const UBOOL bArray = Property->ArrayDim > 1 || Dynamic;
    // For a dynamic array the kind that matters is that of its elements; a fixed array's property
    // already has its element's kind.
    const UProperty* const Element = Dynamic ? Dynamic->Inner : Property;
    TArray<FString> Items;
    if (bArray)
        SplitIntoArray(Value, Items);
    else
        Items.AddItem(Value);

    FString RangeMin, RangeMax;
    const UBOOL bRange = SplitRange(Range, RangeMin, RangeMax);
    for (INT i = 0; i < Items.Num(); i++)
    {
        FString& Item = Items(i);
        if (IsKind(Element, UIntProperty::StaticClass()) && bRange)
            Item = FString::Printf("%i", ClampInt(Item, appAtoi(*RangeMin), appAtoi(*RangeMax)));
        else if (IsKind(Element, UFloatProperty::StaticClass()) && bRange)
            Item = FString::Printf("%.6f", ClampFloat(Item, appAtof(*RangeMin), appAtof(*RangeMax)));
        else if (IsKind(Element, UStrProperty::StaticClass()))
        {
            // For strings the range is a plain width read from its leading digits: "32" keeps the
            // first 32 characters. A negative number counts as 0.
            const INT MaxWidth = Max(appAtoi(*Range), 0);
            if (Item.Len() > MaxWidth)
                Item = Item.Left(MaxWidth);
            // Splitting took the quotes off, so they go back on; without them a comma inside the
            // text would split the element the next time the list is read.
            if (bArray)
                Item = FString("\"") + Item + "\"";
        }
    }
    if (!bArray)
    {
        Value = Items(0);
        return 1;
    }
    FString Joined("(");
    for (INT i = 0; i < Items.Num(); i++)
        Joined += (i ? FString(",") : FString()) + Items(i);
    // A list without elements comes out as "()".
    Value = Joined + ")";
    return 1;
}

/*-----------------------------------------------------------------------------
    Natives.
-----------------------------------------------------------------------------*/

void UPlayInfo::execSort(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(SortingMethod);
    P_FINISH;
    // Only modes 0 to 10 exist; anything higher sorts as 0. Sorting moves settings about, so an
    // index script obtained from FindIndex earlier may now name another setting.
    SortType = SortingMethod < 11 ? SortingMethod : 0;
    ::Sort(Settings.GetData(), Settings.Num(), [](const FPlayInfoData& A, const FPlayInfoData& B) {
        return UPlayInfo::Compare(A, B);
    });
    // Back to the default order, so that no later comparison inherits this call's mode.
    SortType = 0;
}

void UPlayInfo::execClear(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // All four lists go together: the settings and the stack refer to the classes, and the groups
    // are named by the settings.
    Settings.Empty();
    Groups.Empty();
    ClassStack.Empty();
    InfoClasses.Empty();
    *(DWORD*)Result = 0;
}

void UPlayInfo::execAddClass(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, Class);
    P_FINISH;
    *(DWORD*)Result = 0;
    if (!Class)
        return;
    // A class may be listed only once, even after it was popped, since PopClass leaves it in
    // InfoClasses.
    if (InfoClasses.FindItemIndex(Class) != INDEX_NONE)
    {
        Fail(this, "AddClass", FullName(Class), "Class already in PlayInfo!");
        return;
    }
    // AddItem answers the new class's index, and that index is what the stack keeps.
    ClassStack.AddItem(InfoClasses.AddItem(Class));
    *(DWORD*)Result = 1;
}

void UPlayInfo::execPopClass(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (!ClassStack.Num())
    {
        *(DWORD*)Result = Fail(this, "PopClass", FString(), "Class stack is empty!");
        return;
    }
    // Only the stack entry goes. The class stays listed and its settings stay, so this merely ends
    // adding for that class.
    ClassStack.Remove(ClassStack.Num() - 1);
    *(DWORD*)Result = 1;
}

void UPlayInfo::execRemoveClass(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, Class);
    P_FINISH;
    *(DWORD*)Result = 0;
    if (!Class)
        return;
    const INT ClassIndex = InfoClasses.FindItemIndex(Class);
    // A class that is not listed looks up INDEX_NONE, which the stack never holds. A class still
    // on the stack is removed without asking; any other must agree through its script event.
    const INT StackIndex = ClassStack.FindItemIndex(ClassIndex);
    if (StackIndex == INDEX_NONE && !AllowsRemoval(Class))
        return;
    *(DWORD*)Result = 1;

    TArray<FString> Touched;
    // Runs backwards, because each removal moves the later settings down one place. The groups of
    // the removed settings are remembered for the clean-up below.
    for (INT i = Settings.Num() - 1; i >= 0; i--)
    {
        if (Settings(i).ClassFrom != Class)
            continue;
        if (!CacheListHas(Touched, Settings(i).Grouping))
            Touched.AddItem(Settings(i).Grouping);
        Settings.Remove(i);
    }
    if (ClassIndex != INDEX_NONE)
    {
        if (StackIndex != INDEX_NONE)
            ClassStack.Remove(StackIndex);
        // Removing the class moves every later one down, so the stack's indices must follow. With
        // class 1 removed, a stack of 0, 2, 3 becomes 0, 1, 2. Going upwards matters: an entry
        // just lowered is not met again.
        for (INT n = ClassIndex + 1; n < InfoClasses.Num(); n++)
        {
            const INT At = ClassStack.FindItemIndex(n);
            if (At != INDEX_NONE)
                ClassStack(At) = n - 1;
        }
        InfoClasses.Remove(ClassIndex);
    }
    for (INT t = 0; t < Touched.Num(); t++)
    {
        // A group lives only as long as some remaining setting names it, in any letter case.
        UBOOL bNamed = 0;
        for (INT i = 0; i < Settings.Num() && !bNamed; i++)
            bNamed = !appStricmp(*Settings(i).Grouping, *Touched(t));
        const INT Group = FindNoCase(Groups, Touched(t));
        if (!bNamed && Group != INDEX_NONE)
            Groups.Remove(Group);
    }
}

void UPlayInfo::execAddSetting(FFrame& Stack, void* const Result)
{
    P_GET_STR(Group);
    P_GET_STR(PropertyName);
    P_GET_STR(DisplayName);
    P_GET_BYTE(SecLevel);
    P_GET_BYTE(Weight);
    P_GET_STR(RenderType);
    P_GET_STR_OPTX(Extras, "");
    P_GET_STR_OPTX(ExtraPrivs, "");
    P_GET_UBOOL_OPTX(bMPOnly, 0);
    P_GET_UBOOL_OPTX(bAdvanced, 0);
    P_FINISH;
    *(DWORD*)Result = 0;

    if (!ClassStack.Num())
        return (void)Fail(this, "AddSetting", PropertyName, "No classes in the stack!");
    const INT Top = ClassStack.Last();
    if (!InfoClasses.IsValidIndex(Top))
        return (void)Fail(this, "AddSetting", PropertyName, "ClassStack corrupted!");
    UClass* const Class = InfoClasses(Top);
    UProperty* const Property = ConfigProperty(Class, PropertyName);
    if (!Property)
        return (void)Fail(this, "AddSetting", PropertyName, "Property not found");
    if (!AcceptsProperty(Class, PropertyName))
        return (void)Fail(this, "AddSetting", FullName(Property), "Class didn't accept property!");
    // The same property may be listed again for another class, since each class has its own
    // default value. Refused are a repeat by the same class, a global config property whoever
    // added it, and a property that a parent class has already listed.
    for (INT i = 0; i < Settings.Num(); i++)
    {
        const FPlayInfoData& Old = Settings(i);
        if (Old.ThisProp != Property)
            continue;
        if (Old.ClassFrom == Class)
            return (void)Fail(this, "AddSetting", FullName(Property), "Class added duplicate property");
        if (Old.bGlobal)
            return (void)Fail(this, "AddSetting", FullName(Property),
                              FString::Printf("Globalconfig property already added by %s.", Old.ClassFrom->GetName()));
        if (Class->IsChildOf(Old.ClassFrom))
            return (void)Fail(this, "AddSetting", FullName(Property),
                              FString::Printf("Property already added by parent class %s", Old.ClassFrom->GetName()));
    }

    // Built completely on the side, so a value that is too long leaves settings and groups
    // untouched.
    FPlayInfoData New;
    New.Description = DescriptionText(Class, PropertyName);
    if (!ExportValue(Property, Class, New))
        return (void)Fail(this, "AddSetting", FullName(Property), "Property value too large for internal buffer!");
    New.ThisProp = Property;
    New.ClassFrom = Class;
    // Named after the class on the stack, even when a parent declares the property. FindIndex
    // relies on the dot between the two names.
    New.SettingName = FString::Printf("%s.%s", Class->GetName(), Property->GetName());
    New.DisplayName = DisplayName;
    New.Grouping = Group;
    New.SecLevel = SecLevel;
    New.Weight = Weight;
    New.Data = Extras;
    New.ExtraPriv = ExtraPrivs;
    New.bMPOnly = bMPOnly ? 1 : 0;
    New.bAdvanced = bAdvanced ? 1 : 0;
    New.bGlobal = (Property->PropertyFlags & PropertyFlags_GlobalConfig) ? 1 : 0;
    New.RenderType = RenderTypeOf(RenderType);
    AddGroup(Groups, New.Grouping);

    SortType = 0;
    INT At = 0;
    // Equal settings are passed over, so the new one lands behind those it ties with. Settings
    // after that place move up one index.
    while (At < Settings.Num() && Compare(New, Settings(At)) >= 0)
        At++;
    Settings.InsertZeroed(At);
    new(&Settings(At)) FPlayInfoData(New);
    *(DWORD*)Result = 1;
}

void UPlayInfo::execStoreSetting(FFrame& Stack, void* const Result)
{
    P_GET_INT(Index);
    P_GET_STR(NewVal);
    P_GET_STR_OPTX(DataRange, "");
    P_FINISH;
    if (!Settings.IsValidIndex(Index))
    {
        *(DWORD*)Result = Fail(this, "StoreSetting", FString(), "Invalid Setting Index");
        return;
    }
    FPlayInfoData& Setting = Settings(Index);
    // Without a range from script, the one given to AddSetting or to the last StoreSetting
    // applies; the range used here is kept for the next call.
    if (!DataRange.Len())
        DataRange = Setting.Data;
    // A check box knows two values: "True" in any letter case stays as typed, and all else, "1"
    // included, becomes "False".
    if (Setting.RenderType == 0 && appStricmp(*NewVal, "True"))
        NewVal = "False";
    else if (Setting.RenderType == 2)
    {
        const UArrayProperty* const Dynamic = Cast<UArrayProperty>(Setting.ThisProp);
        const UProperty* const Element = Dynamic ? Dynamic->Inner : Setting.ThisProp;
        // Only whole numbers, floats and strings, alone or as array elements, are fitted to the
        // range. Text of other kinds, such as structs, is stored as given.
        if (IsKind(Element, UIntProperty::StaticClass()) || IsKind(Element, UFloatProperty::StaticClass()) ||
            IsKind(Element, UStrProperty::StaticClass()))
            ValidateRange(Setting.ThisProp, NewVal, DataRange);
    }
    Setting.Value = NewVal;
    Setting.Data = DataRange;
    *(DWORD*)Result = 1;
}

void UPlayInfo::execSaveSettings(FFrame& Stack, void* const Result)
{
    P_FINISH;
    TArray<UClass*> Saved;
    for (INT i = 0; i < Settings.Num(); i++)
    {
        const FPlayInfoData& Setting = Settings(i);
        UProperty* const Property = Setting.ThisProp;
        BYTE* const Defaults = Setting.ClassFrom ? (BYTE*)Setting.ClassFrom->GetDefaultObject() : nullptr;
        if (!Property || !Defaults)
            continue;
        if (Property->ArrayDim > 1)
        {
            TArray<FString> Parts;
            SplitIntoArray(Setting.Value, Parts);
            // Stops at the shorter of the two: surplus parts are ignored, and elements without a
            // part keep their present default. A dynamic array takes the other branch and imports
            // its text whole.
            for (INT e = 0; e < Property->ArrayDim && e < Parts.Num(); e++)
                Property->ImportText(*Parts(e), Defaults + Property->Offset + e * Property->ElementSize,
                                     PortFlags_LocalizedBools);
        }
        else
            Property->ImportText(*Setting.Value, Defaults + Property->Offset, PortFlags_LocalizedBools);
        Saved.AddUniqueItem(Setting.ClassFrom);
    }
    // Config is written after all values are in the defaults, once for each class however many
    // settings it has.
    for (INT i = 0; i < Saved.Num(); i++)
        Saved(i)->GetDefaultObject()->SaveConfig(PropertyFlags_Config, nullptr);
    *(DWORD*)Result = Settings.Num() > 0;
}

void UPlayInfo::execGetSettings(FFrame& Stack, void* const Result)
{
    P_GET_STR(GroupName);
    P_GET_REF(TArray<FPlayInfoData>, GroupSettings);
    P_FINISH;
    GroupSettings->Empty();
    // An empty group name matches every setting; the result keeps the current order of the list.
    for (INT i = 0; i < Settings.Num(); i++)
        if (!GroupName.Len() || !appStricmp(*Settings(i).Grouping, *GroupName))
            GroupSettings->AddItem(Settings(i));
    *(DWORD*)Result = 1;
}

void UPlayInfo::execFindIndex(FFrame& Stack, void* const Result)
{
    P_GET_STR(SettingName);
    P_FINISH;
    // A name with a dot must match class and property; one without is compared with the property
    // part alone. "MaxPlayers" finds "GameInfo.MaxPlayers", and if several classes list it, the
    // first in the current order wins.
    const UBOOL bWhole = SettingName.InStr(".") != INDEX_NONE;
    for (INT i = 0; i < Settings.Num(); i++)
    {
        const FString& Name = Settings(i).SettingName;
        const INT Dot = Name.InStr(".");
        const FString Part = bWhole || Dot == INDEX_NONE ? Name : Name.Mid(Dot + 1);
        if (!appStricmp(*Part, *SettingName))
        {
            *(INT*)Result = i;
            return;
        }
    }
    *(INT*)Result = INDEX_NONE;
}
