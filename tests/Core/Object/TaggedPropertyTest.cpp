// Tagged property lists: the tag's byte form (index forms, size classes, a
// true bool), an object of every property kind written byte for byte and read
// back through a persistent memory archive, default-equal values left out,
// the reader's skip and conversion rules, and file data that lies about
// sizes, indices or nesting.
#include <bit>
#include <functional>
#include "ClassTestSupport.h"

namespace
{

// A persistent memory archive stored the way a package stores values: names
// and object references as compact indices of what MapName and MapObject
// give (the name-table index; the object-table index plus one).
class FTagArchive : public FByteVectorArchive
{
public:
    explicit FTagArchive(UBOOL bLoading, const FPropBytes& In = FPropBytes())
        : FByteVectorArchive(bLoading, 1, In) {}
    using FArchive::operator<<;

    FArchive& operator<<(FName& Name) override
    {
        INT Index = ArIsLoading ? 0 : MapName(&Name);
        *this << AR_INDEX(Index);
        if (!ArIsLoading)
            return *this;
        if (FName::GetEntry(Index))
            Name = FName((EName)Index);
        else
        {
            Name = NAME_None;
            ArIsError = 1;
        }
        return *this;
    }
    FArchive& operator<<(UObject*& Object) override
    {
        INT Handle = ArIsLoading ? 0 : MapObject(Object);
        *this << AR_INDEX(Handle);
        if (ArIsLoading)
            Object = Handle > 0 && Handle <= UObject::GObjObjects.Num() ? UObject::GObjObjects(Handle - 1) : nullptr;
        return *this;
    }
    INT MapName(FName* Name) override { return Name->GetIndex(); }
    INT MapObject(UObject* Object) override { return Object ? (INT)Object->GetIndex() + 1 : 0; }
};

// Expected stored bytes, built piece by piece in the archive's encodings.
struct FStream
{
    FPropBytes B;

    FStream& Raw(std::initializer_list<BYTE> Bytes) { B.insert(B.end(), Bytes); return *this; }
    FStream& Add(const FPropBytes& Bytes) { B.insert(B.end(), Bytes.begin(), Bytes.end()); return *this; }
    FStream& Compact(INT Value)
    {
        FTagArchive Ar(0);
        Ar << AR_INDEX(Value);
        return Add(Ar.Bytes);
    }
    FStream& Name(FName N) { return Compact(N.GetIndex()); }
    FStream& Name(UObject* Obj) { return Name(Obj->GetFName()); }
    FStream& None() { return Compact(0); }
    FStream& Ref(UObject* Obj) { return Compact(Obj ? (INT)Obj->GetIndex() + 1 : 0); }
    FStream& Int(INT V) { return Raw({(BYTE)V, (BYTE)(V >> 8), (BYTE)(V >> 16), (BYTE)(V >> 24)}); }
    FStream& Float(FLOAT V) { return Int(std::bit_cast<INT>(V)); }
    FStream& Str(const std::string& S)
    {
        Compact((INT)S.size() + 1);
        B.insert(B.end(), S.begin(), S.end());
        return Raw({0});
    }
};

// Info and the size bytes for a value of N bytes (below 256), for values
// whose length depends on name and object indices.
static FPropBytes Sized(BYTE Type, size_t N)
{
    switch (N)
    {
        case 1:  return {Type};
        case 2:  return {(BYTE)(Type | 0x10)};
        case 4:  return {(BYTE)(Type | 0x20)};
        case 12: return {(BYTE)(Type | 0x30)};
        case 16: return {(BYTE)(Type | 0x40)};
        default: return {(BYTE)(Type | 0x50), (BYTE)N};
    }
}

class TaggedWorld : public ReflectionWorld
{
protected:
    static void SetUpTestSuite()
    {
        ReflectionWorld::SetUpTestSuite();
        for (UClass* Kind : {UObjectProperty::StaticClass(), UClassProperty::StaticClass(),
                             UDelegateProperty::StaticClass(), UArrayProperty::StaticClass(),
                             UFixedArrayProperty::StaticClass(), UMapProperty::StaticClass(),
                             UStructProperty::StaticClass()})
            RegisterTree(Kind);
    }

    void TearDown() override
    {
        for (auto& [Layout, Data] : Blocks)
        {
            for (UProperty* P = Layout->ConstructorLink; P; P = P->ConstructorLinkNext)
                P->DestroyValue(Data + P->Offset);
            delete[] Data;
        }
        Blocks.clear();
        ReflectionWorld::TearDown();
    }

    // A zeroed property block of Layout, destroyed with the test.
    BYTE* NewBlock(UStruct* Layout)
    {
        BYTE* const Data = new BYTE[Layout->GetPropertiesSize()]();
        Blocks.push_back({Layout, Data});
        return Data;
    }

    template<class T> static T& At(BYTE* Data, UProperty* P, INT Index = 0)
    {
        return *(T*)(Data + P->Offset + Index * P->ElementSize);
    }

    static FPropBytes Save(UStruct* Layout, BYTE* Data, UClass* DefaultsClass = nullptr)
    {
        FTagArchive Ar(0);
        Layout->SerializeTaggedProperties(Ar, Data, DefaultsClass);
        EXPECT_FALSE(Ar.IsError());
        return Ar.Bytes;
    }

    // Reads Bytes into Data; true when the archive reports no error. Consumed
    // receives how far the reader got.
    static UBOOL Load(UStruct* Layout, BYTE* Data, const FPropBytes& Bytes, INT* Consumed = nullptr, INT Licensee = PACKAGE_FILE_VERSION_LICENSEE)
    {
        FTagArchive Ar(1, Bytes);
        Ar.SetLicenseeVer(Licensee);
        Layout->SerializeTaggedProperties(Ar, Data, nullptr);
        if (Consumed)
            *Consumed = (INT)Ar.Pos;
        return !Ar.IsError();
    }

    std::vector<std::pair<UStruct*, BYTE*>> Blocks;
};

// A class with a parent, holding one property of every kind, plus the
// flags that keep values out of stored data.
struct FThing
{
    UClass* Class;
    UIntProperty* Health;                         // inherited
    UByteProperty* Level;
    UIntProperty* Count;                          // static array of 201
    UBoolProperty* bOn;
    UBoolProperty* bOff;
    UFloatProperty* Speed;
    UObjectProperty* Target;
    UNameProperty* Labels;                        // static array of 2
    UDelegateProperty* OnHit;
    UClassProperty* Kind;
    UArrayProperty* Items;                        // of strings
    UStructProperty* Spot;                        // a tagged struct
    UStructProperty* Where;                       // a vector: always packed
    UFixedArrayProperty* Quad;                    // four ints
    UMapProperty* Lookup;
    UPointerProperty* Handle;
    UStrProperty* Long;
    UStrProperty* Huge;
    UIntProperty* Ghost;                          // transient
    UIntProperty* Old;                            // deprecated
    UIntProperty* Native;                         // native storage
    UStruct* SpotStruct;
    UIntProperty* SpotX;
    UStrProperty* SpotS;
};

class TaggedThingWorld : public TaggedWorld
{
protected:
    void SetUp() override
    {
        TaggedWorld::SetUp();
        Anchor = Make<UTestThing>(CorePackage, "TagAnchor");
        T = BuildThing();
    }

    FThing BuildThing()
    {
        FThing Th = {};
        FArchive Ar;

        UClass* const Base = NewClass("TaggedBase");
        Th.Health = NewProperty<UIntProperty>(Base, "Health");
        SetChildren(Base, {Th.Health});
        Base->Link(Ar, 1);

        Th.SpotStruct = NewStruct("TaggedSpot");
        Th.SpotX = NewProperty<UIntProperty>(Th.SpotStruct, "X");
        Th.SpotS = NewProperty<UStrProperty>(Th.SpotStruct, "S");
        SetChildren(Th.SpotStruct, {Th.SpotX, Th.SpotS});
        Th.SpotStruct->Link(Ar, 1);

        UStruct* const Vector = NewStruct("Vector");
        UFloatProperty* const VX = NewProperty<UFloatProperty>(Vector, "X");
        UFloatProperty* const VY = NewProperty<UFloatProperty>(Vector, "Y");
        UFloatProperty* const VZ = NewProperty<UFloatProperty>(Vector, "Z");
        SetChildren(Vector, {VX, VY, VZ});
        Vector->Link(Ar, 1);

        UClass* const C = Th.Class = NewClass("TaggedThing", Base);
        Th.Level = NewProperty<UByteProperty>(C, "Level");
        Th.Count = NewProperty<UIntProperty>(C, "Count", 0, 201);
        Th.bOn = NewProperty<UBoolProperty>(C, "bOn");
        Th.bOff = NewProperty<UBoolProperty>(C, "bOff");
        Th.Speed = NewProperty<UFloatProperty>(C, "Speed");
        Th.Target = NewProperty<UObjectProperty>(C, "Target");
        Th.Target->PropertyClass = UObject::StaticClass();
        Th.Labels = NewProperty<UNameProperty>(C, "Labels", 0, 2);
        Th.OnHit = NewProperty<UDelegateProperty>(C, "__OnHit__Delegate");
        Th.Kind = NewProperty<UClassProperty>(C, "Kind");
        Th.Kind->PropertyClass = UClass::StaticClass();
        Th.Kind->MetaClass = UObject::StaticClass();
        Th.Items = NewProperty<UArrayProperty>(C, "Items");
        Th.Items->Inner = Make<UStrProperty>(Th.Items, "Inner");
        Th.Spot = NewProperty<UStructProperty>(C, "Spot");
        Th.Spot->Struct = Th.SpotStruct;
        Th.Where = NewProperty<UStructProperty>(C, "Where");
        Th.Where->Struct = Vector;
        Th.Quad = NewProperty<UFixedArrayProperty>(C, "Quad");
        Th.Quad->Inner = Make<UIntProperty>(Th.Quad, "Inner");
        Th.Quad->Count = 4;
        Th.Lookup = NewProperty<UMapProperty>(C, "Lookup");
        Th.Lookup->Key = Make<UIntProperty>(Th.Lookup, "Key");
        Th.Lookup->Value = Make<UStrProperty>(Th.Lookup, "Value");
        Th.Handle = NewProperty<UPointerProperty>(C, "Handle");
        Th.Long = NewProperty<UStrProperty>(C, "Long");
        Th.Huge = NewProperty<UStrProperty>(C, "Huge");
        Th.Ghost = NewProperty<UIntProperty>(C, "Ghost", PropertyFlags_Transient);
        Th.Old = NewProperty<UIntProperty>(C, "Old", PropertyFlags_Deprecated);
        Th.Native = NewProperty<UIntProperty>(C, "Native", PropertyFlags_Native);
        SetChildren<UProperty>(C, {Th.Level, Th.Count, Th.bOn, Th.bOff, Th.Speed, Th.Target, Th.Labels, Th.OnHit,
                                   Th.Kind, Th.Items, Th.Spot, Th.Where, Th.Quad, Th.Lookup, Th.Handle, Th.Long,
                                   Th.Huge, Th.Ghost, Th.Old, Th.Native});
        C->Link(Ar, 1);
        return Th;
    }

    // Every kind set away from zero.
    BYTE* FilledThing()
    {
        BYTE* const D = NewBlock(T.Class);
        At<INT>(D, T.Health) = 100;
        At<BYTE>(D, T.Level) = 7;
        At<INT>(D, T.Count, 0) = 5;
        At<INT>(D, T.Count, 200) = -1;
        At<DWORD>(D, T.bOn) |= T.bOn->BitMask;
        At<FLOAT>(D, T.Speed) = 2.5f;
        At<UObject*>(D, T.Target) = Anchor;
        At<FName>(D, T.Labels, 0) = FName(NAME_IntProperty);
        At<FName>(D, T.Labels, 1) = FName(NAME_Property);
        At<FScriptDelegate>(D, T.OnHit) = {Anchor, FName(NAME_IntProperty)};
        At<UObject*>(D, T.Kind) = UIntProperty::StaticClass();
        TArray<FString>& Items = At<TArray<FString>>(D, T.Items);
        Items.AddItem(FString("a"));
        Items.AddItem(FString("bc"));
        At<INT>(D + T.Spot->Offset, T.SpotX) = 3;
        FLOAT* const Where = &At<FLOAT>(D, T.Where);
        Where[0] = 1.f; Where[1] = 2.f; Where[2] = 3.f;
        INT* const Quad = &At<INT>(D, T.Quad);
        for (INT i = 0; i < 4; i++)
            Quad[i] = i + 1;
        At<PTRINT>(D, T.Handle) = 0x1234;
        At<FString>(D, T.Long) = FString(std::string(297, 'x').c_str());
        At<FString>(D, T.Huge) = FString(std::string(69996, 'y').c_str());
        At<INT>(D, T.Ghost) = 9;
        At<INT>(D, T.Old) = 4;
        At<INT>(D, T.Native) = 6;
        return D;
    }

    // The list FilledThing is stored as: own properties in order, then the
    // parent's, then None. Map, pointer, transient, deprecated and native
    // values and the false bool are absent.
    FPropBytes ExpectedThing()
    {
        FStream Spot;
        Spot.Name(T.SpotX).Raw({0x22}).Int(3).Name(T.SpotS).Raw({0x0D}).Compact(0).None();   // an empty string is a zero count
        const size_t RefBytes = FStream().Ref(Anchor).B.size();
        const size_t ClassBytes = FStream().Ref(UIntProperty::StaticClass()).B.size();

        FStream S;
        S.Name(T.Level).Raw({0x01, 7});
        S.Name(T.Count).Raw({0x22}).Int(5);
        S.Name(T.Count).Raw({0xA2, 0x80, 0xC8}).Int(-1);                    // index 200
        S.Name(T.bOn).Raw({0xD3, 0x00});                                      // true: bit 7, class 0x50, size 0
        S.Name(T.Speed).Raw({0x24}).Float(2.5f);
        S.Name(T.Target).Add(Sized(0x05, RefBytes)).Ref(Anchor);
        S.Name(T.Labels).Raw({0x06}).Compact(NAME_IntProperty);               // one-byte name index
        S.Name(T.Labels).Raw({0x96, 0x01}).Compact(NAME_Property);            // two bytes: class 0x10
        S.Name(T.OnHit).Add(Sized(0x07, RefBytes + 1)).Ref(Anchor).Compact(NAME_IntProperty);
        S.Name(T.Kind).Add(Sized(0x05, ClassBytes)).Ref(UIntProperty::StaticClass());
        S.Name(T.Items).Raw({0x59, 8}).Compact(2).Str("a").Str("bc");
        const FPropBytes SpotInfo = Sized(0x0A, Spot.B.size());
        S.Name(T.Spot).Raw({SpotInfo[0]}).Name(T.SpotStruct).Add(FPropBytes(SpotInfo.begin() + 1, SpotInfo.end())).Add(Spot.B);
        S.Name(T.Where).Raw({0x3A}).Name(NAME_Vector).Float(1.f).Float(2.f).Float(3.f);   // 12: class 0x30
        S.Name(T.Quad).Raw({0x4F}).Int(1).Int(2).Int(3).Int(4);                           // 16: class 0x40
        S.Name(T.Long).Raw({0x6D, 0x2C, 0x01}).Str(std::string(297, 'x'));                // 300: class 0x60
        S.Name(T.Huge).Raw({0x7D, 0x70, 0x11, 0x01, 0x00}).Str(std::string(69996, 'y'));  // 70,000: class 0x70
        S.Name(T.Health).Raw({0x22}).Int(100);
        S.None();
        return S.B;
    }

    UObject* Anchor = nullptr;
    FThing T;
};

/*-----------------------------------------------------------------------------
    The tag's byte form.
-----------------------------------------------------------------------------*/

TEST_F(TaggedWorld, TagIndexFormsAndSizeClassesRoundTrip)
{
    struct FCase { INT Index; INT Size; FPropBytes After; };
    // After the name and Info: the size bytes (if any), then the index bytes.
    static const FCase Cases[] = {
        {0, 4, {}},
        {1, 1, {0x01}},
        {127, 2, {0x7F}},
        {128, 12, {0x80, 0x80}},
        {200, 16, {0x80, 0xC8}},
        {16383, 0, {0x00, 0xBF, 0xFF}},
        {16384, 255, {0xFF, 0xC0, 0x00, 0x40, 0x00}},
        {20000, 300, {0x2C, 0x01, 0xC0, 0x00, 0x4E, 0x20}},
        {0x3FFFFFFF, 65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {3, 65536, {0x00, 0x00, 0x01, 0x00, 0x03}},
        {0, 70000, {0x70, 0x11, 0x01, 0x00}},
    };
    for (const FCase& C : Cases)
    {
        FPropertyTag Tag;
        Tag.Name = FName(NAME_IntProperty);
        Tag.Type = NAME_IntProperty;
        Tag.Size = C.Size;
        Tag.ArrayIndex = C.Index;
        Tag.Info = Tag.Type | FPropertyTag::SizeClassFor(C.Size) | (C.Index ? TagInfo_ArrayFlag : 0);
        FTagArchive Out(0);
        Out << Tag;
        const FPropBytes Expected = FStream().Name(FName(NAME_IntProperty)).Raw({Tag.Info}).Add(C.After).B;
        EXPECT_EQ(Out.Bytes, Expected) << C.Index << " / " << C.Size;

        FPropBytes Stored = Out.Bytes;
        Stored.resize(Stored.size() + C.Size);          // the value the size claims
        FTagArchive In(1, Stored);
        FPropertyTag Read;
        In << Read;
        EXPECT_FALSE(In.IsError());
        EXPECT_EQ(Read.Type, NAME_IntProperty);
        EXPECT_EQ(Read.Size, C.Size) << C.Size;
        EXPECT_EQ(Read.ArrayIndex, C.Index) << C.Index;
    }

    struct FClassCase { INT Size; BYTE Class; };
    static const FClassCase Classes[] = {
        {0, 0x50}, {1, 0x00}, {2, 0x10}, {3, 0x50}, {4, 0x20}, {12, 0x30}, {16, 0x40},
        {255, 0x50}, {256, 0x60}, {65535, 0x60}, {65536, 0x70},
    };
    for (const FClassCase& C : Classes)
        EXPECT_EQ(FPropertyTag::SizeClassFor(C.Size), C.Class) << C.Size;
}

/*-----------------------------------------------------------------------------
    Every kind, written and read back.
-----------------------------------------------------------------------------*/

TEST_F(TaggedThingWorld, EveryKindIsStoredByteForByteAndReadsBack)
{
    BYTE* const Saved = FilledThing();
    const FPropBytes Bytes = Save(T.Class, Saved);
    const FPropBytes Expected = ExpectedThing();
    for (size_t i = 0; i < Bytes.size() && i < Expected.size(); i++)
        ASSERT_EQ(Bytes[i], Expected[i]) << "first difference at byte " << i;
    ASSERT_EQ(Bytes.size(), Expected.size());

    BYTE* const Loaded = NewBlock(T.Class);
    INT Consumed = 0;
    ASSERT_TRUE(Load(T.Class, Loaded, Bytes, &Consumed));
    EXPECT_EQ(Consumed, (INT)Bytes.size());

    for (UProperty* P : std::initializer_list<UProperty*>{T.Health, T.Level, T.Count, T.bOn, T.bOff, T.Speed,
            T.Target, T.Labels, T.OnHit, T.Kind, T.Items, T.Spot, T.Where, T.Quad, T.Long, T.Huge})
        for (INT i = 0; i < P->ArrayDim; i++)
            EXPECT_TRUE(P->Matches(Loaded, Saved, i)) << P->GetName() << "[" << i << "]";
    EXPECT_EQ(At<TArray<FString>>(Loaded, T.Items).Num(), 2);
    EXPECT_EQ(At<UObject*>(Loaded, T.Target), Anchor);
    // Never stored: the pointer is process-local; the rest are kept out by their flags.
    EXPECT_EQ(At<PTRINT>(Loaded, T.Handle), 0);
    EXPECT_EQ(At<INT>(Loaded, T.Ghost), 0);
    EXPECT_EQ(At<INT>(Loaded, T.Old), 0);
    EXPECT_EQ(At<INT>(Loaded, T.Native), 0);

    EXPECT_EQ(Save(T.Class, Loaded), Bytes);
}

// Archives that neither load nor save take the writing path: a reference
// collector sees every reference the stored list would hold.
TEST_F(TaggedThingWorld, ReferenceCollectorsSeeTheStoredReferences)
{
    FRefCollector Collector;
    T.Class->SerializeTaggedProperties(Collector, FilledThing(), nullptr);
    const std::vector<UObject*> Expected = {Anchor, Anchor, UIntProperty::StaticClass()};
    EXPECT_EQ(Collector.Seen, Expected);        // Target, the delegate's object, Kind
}

/*-----------------------------------------------------------------------------
    Reference blocks.
-----------------------------------------------------------------------------*/

// Two ints and two bools sharing a word, in a class with defaults (A = 1,
// bX true) and in a plain struct.
class TaggedDefaultsWorld : public TaggedWorld
{
protected:
    struct FMembers { UStruct* Owner; UIntProperty* A; UIntProperty* B; UBoolProperty* bX; UBoolProperty* bY; };

    FMembers Members(UStruct* Owner)
    {
        FMembers M = {Owner, NewProperty<UIntProperty>(Owner, "A"), NewProperty<UIntProperty>(Owner, "B"),
                      NewProperty<UBoolProperty>(Owner, "bX"), NewProperty<UBoolProperty>(Owner, "bY")};
        SetChildren<UProperty>(Owner, {M.A, M.B, M.bX, M.bY});
        FArchive Ar;
        Owner->Link(Ar, 1);
        return M;
    }

    void SetUp() override
    {
        TaggedWorld::SetUp();
        C = Members(NewClass("TaggedDefaults"));
        UClass* const Class = (UClass*)C.Owner;
        Class->Defaults.AddZeroed(Class->GetPropertiesSize());
        *(INT*)&Class->Defaults(C.A->Offset) = 1;
        *(DWORD*)&Class->Defaults(C.bX->Offset) |= C.bX->BitMask;
        Plain = Members(NewStruct("TaggedPlain"));
    }

    // A = 1, B = 2, both bools false.
    static void Fill(BYTE* Data, const FMembers& M)
    {
        At<INT>(Data, M.A) = 1;
        At<INT>(Data, M.B) = 2;
    }

    FMembers C;
    FMembers Plain;
};

TEST_F(TaggedDefaultsWorld, OnlyValuesThatDifferFromTheReferenceAreWritten)
{
    UClass* const Class = (UClass*)C.Owner;
    BYTE* const Data = NewBlock(Class);
    Fill(Data, C);

    // Against the defaults: A matches; a false bool whose default is true is a tag with bit 7 clear.
    EXPECT_EQ(Save(Class, Data, Class),
              FStream().Name(C.B).Raw({0x22}).Int(2).Name(C.bX).Raw({0x53, 0x00}).None().B);
    // A class without a defaults class compares with zero.
    EXPECT_EQ(Save(Class, Data), FStream().Name(C.A).Raw({0x22}).Int(1).Name(C.B).Raw({0x22}).Int(2).None().B);
    // A plain struct without defaults writes everything, zero values too.
    BYTE* const PlainData = NewBlock(Plain.Owner);
    Fill(PlainData, Plain);
    EXPECT_EQ(Save(Plain.Owner, PlainData),
              FStream().Name(Plain.A).Raw({0x22}).Int(1).Name(Plain.B).Raw({0x22}).Int(2)
                       .Name(Plain.bX).Raw({0x53, 0x00}).Name(Plain.bY).Raw({0x53, 0x00}).None().B);
    // The defaults themselves store only None.
    EXPECT_EQ(Save(Class, Class->Defaults.GetData(), Class), FStream().None().B);
}

TEST_F(TaggedDefaultsWorld, ReadingChangesOnlyWhatTheListNames)
{
    UClass* const Class = (UClass*)C.Owner;
    BYTE* const Data = NewBlock(Class);
    auto Reset = [&]
    {
        memcpy(Data, Class->Defaults.GetData(), Class->Defaults.Num());
        At<DWORD>(Data, C.bY) |= C.bY->BitMask;
    };
    const DWORD Word = C.bX->BitMask | C.bY->BitMask;
    ASSERT_EQ(C.bX->Offset, C.bY->Offset);

    Reset();
    ASSERT_TRUE(Load(Class, Data, FStream().None().B));
    EXPECT_EQ(memcmp(Data, Class->Defaults.GetData(), C.bX->Offset), 0);
    EXPECT_EQ(At<DWORD>(Data, C.bX), Word);

    // A false bool clears only its own bit; a true one sets only its own.
    Reset();
    ASSERT_TRUE(Load(Class, Data, FStream().Name(C.bX).Raw({0x53, 0x00}).None().B));
    EXPECT_EQ(At<DWORD>(Data, C.bX), C.bY->BitMask);
    ASSERT_TRUE(Load(Class, Data, FStream().Name(C.bX).Raw({0xD3, 0x00}).None().B));
    EXPECT_EQ(At<DWORD>(Data, C.bX), Word);
    EXPECT_EQ(At<INT>(Data, C.A), 1);
}

/*-----------------------------------------------------------------------------
    The reader's rules.
-----------------------------------------------------------------------------*/

TEST_F(TaggedThingWorld, ReaderSkipsWhatNoLongerFitsAndConvertsOldBytes)
{
    const FName Gone("TaggedGone", FNAME_Add);
    struct FCase
    {
        const char* What;
        std::function<void(FStream&)> Tags;
        std::function<void(BYTE*)> Check;
    };
    const FCase Cases[] = {
        {"unknown name, skipped by its size",
         [&](FStream& S) { S.Name(Gone).Raw({0x52, 5, 1, 2, 3, 4, 5}); },
         [&](BYTE* D) {}},
        {"type mismatch",
         [&](FStream& S) { S.Name(T.Level).Raw({0x22}).Int(9); },
         [&](BYTE* D) { EXPECT_EQ(At<BYTE>(D, T.Level), 0); }},
        {"index past the static array",
         [&](FStream& S) { S.Name(T.Count).Raw({0xA2, 0x80, 201}).Int(9); },
         [&](BYTE* D) { for (INT i = 0; i < 201; i++) EXPECT_EQ(At<INT>(D, T.Count, i), 0); }},
        {"struct of another name",
         [&](FStream& S) { S.Name(T.Spot).Raw({0x3A}).Name(NAME_Vector).Int(1).Int(2).Int(3); },
         [&](BYTE* D) { EXPECT_EQ(At<INT>(D + T.Spot->Offset, T.SpotX), 0); }},
        {"a byte read into a float",
         [&](FStream& S) { S.Name(T.Speed).Raw({0x01, 200}); },
         [&](BYTE* D) { EXPECT_EQ(At<FLOAT>(D, T.Speed), 200.f); }},
        {"a byte for a float element past the array",
         [&](FStream& S) { S.Name(T.Speed).Raw({0x81, 3, 200}); },
         [&](BYTE* D) { EXPECT_EQ(At<FLOAT>(D, T.Speed), 0.f); }},
        {"deprecated values are still read",
         [&](FStream& S) { S.Name(T.Old).Raw({0x22}).Int(4); },
         [&](BYTE* D) { EXPECT_EQ(At<INT>(D, T.Old), 4); }},
        {"transient and native values are not",
         [&](FStream& S) { S.Name(T.Ghost).Raw({0x22}).Int(4).Name(T.Native).Raw({0x22}).Int(4); },
         [&](BYTE* D) { EXPECT_EQ(At<INT>(D, T.Ghost), 0); EXPECT_EQ(At<INT>(D, T.Native), 0); }},
        {"an array stored element by element",
         [&](FStream& S)
         {
             S.Name(T.Items).Raw({0x5D, 3}).Str("p");
             S.Name(T.Items).Raw({0xDD, 3, 0x01}).Str("q");
             S.Name(T.Items).Raw({0xDD, 3, 0x02}).Str("r");
         },
         [&](BYTE* D)
         {
             const TArray<FString>& Items = At<TArray<FString>>(D, T.Items);
             ASSERT_EQ(Items.Num(), 3);
             EXPECT_STREQ(*Items(2), "r");
         }},
        {"an element index beyond the array's end grows it with zeroed elements",
         [&](FStream& S) { S.Name(T.Items).Raw({0xDD, 3, 0x05}).Str("s"); },
         [&](BYTE* D)
         {
             const TArray<FString>& Items = At<TArray<FString>>(D, T.Items);
             ASSERT_EQ(Items.Num(), 6);
             EXPECT_EQ(Items(4).Len(), 0);
             EXPECT_STREQ(*Items(5), "s");
         }},
    };
    for (const FCase& C : Cases)
    {
        // Each case's tags, then a value that must still land: the reader kept in step.
        FStream S;
        C.Tags(S);
        S.Name(T.Health).Raw({0x22}).Int(77).None();
        BYTE* const D = NewBlock(T.Class);
        INT Consumed = 0;
        EXPECT_TRUE(Load(T.Class, D, S.B, &Consumed)) << C.What;
        EXPECT_EQ(Consumed, (INT)S.B.size()) << C.What;
        EXPECT_EQ(At<INT>(D, T.Health), 77) << C.What;
        C.Check(D);
    }
}

TEST_F(TaggedThingWorld, OldDataSeeksPastWhatTheKindLeftOfTheStoredSize)
{
    const FPropBytes Bytes = FStream().Name(T.Level).Raw({0x51, 3, 7, 0xAA, 0xBB})
                                      .Name(T.Speed).Raw({0x24}).Float(1.5f).None().B;
    BYTE* const D = NewBlock(T.Class);
    ASSERT_TRUE(Load(T.Class, D, Bytes, nullptr, 27));
    EXPECT_EQ(At<BYTE>(D, T.Level), 7);
    EXPECT_EQ(At<FLOAT>(D, T.Speed), 1.5f);
}

/*-----------------------------------------------------------------------------
    File data that lies.
-----------------------------------------------------------------------------*/

TEST_F(TaggedThingWorld, SizesAndIndicesPastTheDataAreTheLoadersError)
{
    const FName Gone("TaggedGone", FNAME_Add);
    struct FCase { const char* What; FPropBytes Bytes; };
    const FCase Cases[] = {
        {"4-byte size past the end", FStream().Name(Gone).Raw({0x72, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}).None().B},
        {"negative size", FStream().Name(T.Level).Raw({0x71, 0xFE, 0xFF, 0xFF, 0xFF, 7}).None().B},
        {"2-byte size past the end", FStream().Name(T.Long).Raw({0x6D, 0xFF, 0xFF}).Str("x").None().B},
        {"string count past its value", FStream().Name(T.Long).Raw({0x5D, 3}).Compact(1 << 20).None().B},
        {"element index of 2^30 - 1", FStream().Name(T.Items).Raw({0xDD, 3, 0xFF, 0xFF, 0xFF, 0xFF}).Str("s").None().B},
        {"element index past any stored array", FStream().Name(T.Items).Raw({0xDD, 3, 0xC0, 0x01, 0x00, 0x00}).Str("s").None().B},
        {"no closing None", FStream().Name(T.Level).Raw({0x01, 7}).B},
    };
    for (const FCase& C : Cases)
    {
        BYTE* const D = NewBlock(T.Class);
        EXPECT_FALSE(Load(T.Class, D, C.Bytes)) << C.What;
        EXPECT_EQ(At<TArray<FString>>(D, T.Items).Num(), 0) << C.What;
        EXPECT_EQ(At<FString>(D, T.Long).Len(), 0) << C.What;
    }
}

TEST_F(TaggedThingWorld, EveryTruncationOfAStoredObjectFailsCleanly)
{
    // The long strings only make the cuts slow; the kinds are what matter.
    BYTE* const Small = FilledThing();
    At<FString>(Small, T.Long) = FString("l");
    At<FString>(Small, T.Huge) = FString("h");
    const FPropBytes Bytes = Save(T.Class, Small);
    for (INT Cut = 0; Cut < (INT)Bytes.size(); Cut++)
    {
        BYTE* const D = NewBlock(T.Class);
        EXPECT_FALSE(Load(T.Class, D, FPropBytes(Bytes.begin(), Bytes.begin() + Cut))) << "cut at " << Cut;
    }
}

// A name or object reference inside a struct is stored through the saving
// archive's own mapping at every level: with indices of 64 and more (two-byte
// compact indices) each tag's size must still be the bytes that follow it, so
// a reader that lacks the property skips the value exactly.
TEST_F(TaggedWorld, NestedStructSizesCountMappedNamesAndReferences)
{
    FArchive Link;
    // Enough objects first that the anchor's stored index takes two bytes.
    UObject* Anchor = nullptr;
    for (INT i = 0; !Anchor || Anchor->GetIndex() + 1 < 64; i++)
        Anchor = Make<UTestThing>(CorePackage, ("TaggedDeepAnchor" + std::to_string(i)).c_str());
    const FName Label("TaggedDeepLabel", FNAME_Add);
    ASSERT_GE(Label.GetIndex(), 64);
    ASSERT_GE((INT)Anchor->GetIndex() + 1, 64);

    UStruct* const Inner = NewStruct("TaggedDeepInner");
    UNameProperty* const Name = NewProperty<UNameProperty>(Inner, "Label");
    UObjectProperty* const Ref = NewProperty<UObjectProperty>(Inner, "Ref");
    Ref->PropertyClass = UObject::StaticClass();
    SetChildren<UProperty>(Inner, {Name, Ref});
    Inner->Link(Link, 1);

    UStruct* const Outer = NewStruct("TaggedDeepOuter");
    UStructProperty* const In = NewProperty<UStructProperty>(Outer, "In");
    In->Struct = Inner;
    UIntProperty* const Tail = NewProperty<UIntProperty>(Outer, "Tail");
    SetChildren<UProperty>(Outer, {In, Tail});
    Outer->Link(Link, 1);

    UClass* const Holder = NewClass("TaggedDeepHolder");
    UStructProperty* const Spot = NewProperty<UStructProperty>(Holder, "Spot");
    Spot->Struct = Outer;
    UArrayProperty* const List = NewProperty<UArrayProperty>(Holder, "List");
    UStructProperty* const ListInner = Make<UStructProperty>(List, "Inner");
    ListInner->Struct = Inner;
    ListInner->ElementSize = Inner->PropertiesSize;
    List->Inner = ListInner;
    UIntProperty* const After = NewProperty<UIntProperty>(Holder, "After");
    SetChildren<UProperty>(Holder, {Spot, List, After});
    Holder->Link(Link, 1);

    UClass* const Reader = NewClass("TaggedDeepReader");
    UIntProperty* const ReadAfter = NewProperty<UIntProperty>(Reader, "After");
    SetChildren<UProperty>(Reader, {ReadAfter});
    Reader->Link(Link, 1);

    BYTE* const Data = NewBlock(Holder);
    BYTE* const SpotData = Data + Spot->Offset;
    At<FName>(SpotData + In->Offset, Name) = Label;
    At<UObject*>(SpotData + In->Offset, Ref) = Anchor;
    At<INT>(SpotData, Tail) = 5;
    FArray& Elements = At<FArray>(Data, List);
    Elements.AddZeroed(1, Inner->PropertiesSize);
    At<FName>((BYTE*)Elements.GetData(), Name) = Label;
    At<UObject*>((BYTE*)Elements.GetData(), Ref) = Anchor;
    At<INT>(Data, After) = 9;

    auto StructTag = [](FStream& S, UProperty* P, UStruct* Type, const FPropBytes& Value)
    {
        const FPropBytes Info = Sized(0x0A, Value.size());
        S.Name(P).Raw({Info[0]}).Name(Type).Add(FPropBytes(Info.begin() + 1, Info.end())).Add(Value);
    };
    const size_t RefBytes = FStream().Ref(Anchor).B.size();
    FStream InnerList;
    // The label's index takes two bytes, or three once earlier tests filled the name table past 8191.
    const size_t LabelBytes = FStream().Name(Label).B.size();
    InnerList.Name(Name).Add(Sized(0x06, LabelBytes)).Name(Label).Name(Ref).Add(Sized(0x05, RefBytes)).Ref(Anchor).None();
    FStream OuterList;
    StructTag(OuterList, In, Inner, InnerList.B);
    OuterList.Name(Tail).Raw({0x22}).Int(5).None();
    FStream ListValue;
    ListValue.Compact(1).Add(InnerList.B);
    FStream Expected;
    StructTag(Expected, Spot, Outer, OuterList.B);
    Expected.Name(List).Add(Sized(0x09, ListValue.B.size())).Add(ListValue.B);
    Expected.Name(After).Raw({0x22}).Int(9).None();

    const FPropBytes Bytes = Save(Holder, Data);
    EXPECT_EQ(Bytes, Expected.B);

    // A reader that knows only the last property skips the struct and the array by their sizes.
    BYTE* const Read = NewBlock(Reader);
    INT Consumed = 0;
    EXPECT_TRUE(Load(Reader, Read, Bytes, &Consumed));
    EXPECT_EQ(Consumed, (INT)Bytes.size());
    EXPECT_EQ(At<INT>(Read, ReadAfter), 9);
    // And the full layout reads everything back.
    BYTE* const Again = NewBlock(Holder);
    ASSERT_TRUE(Load(Holder, Again, Bytes));
    EXPECT_EQ(At<FName>(Again + Spot->Offset + In->Offset, Name), Label);
    EXPECT_EQ(At<UObject*>(Again + Spot->Offset + In->Offset, Ref), Anchor);
    EXPECT_EQ(At<INT>(Again + Spot->Offset, Tail), 5);
    ASSERT_EQ(At<FArray>(Again, List).Num(), 1);
    EXPECT_EQ(At<INT>(Again, After), 9);
}

// An element index the file sets as high as the form allows never becomes an
// address: the reader skips it as out of range.
TEST_F(TaggedThingWorld, HugeStaticArrayIndicesAreSkippedBeforeAnyAddressIsFormed)
{
    for (const BYTE Type : {(BYTE)0x22, (BYTE)0x01})    // an int, and a byte into a float
    {
        UProperty* const P = Type == 0x22 ? (UProperty*)T.Count : (UProperty*)T.Speed;
        FStream S;
        S.Name(P).Raw({(BYTE)(Type | 0x80), 0xFF, 0xFF, 0xFF, 0xFF});
        if (Type == 0x22)
            S.Int(1);
        else
            S.Raw({1});
        S.Name(T.Health).Raw({0x22}).Int(77).None();
        BYTE* const D = NewBlock(T.Class);
        EXPECT_TRUE(Load(T.Class, D, S.B));
        EXPECT_EQ(At<INT>(D, T.Health), 77);
    }
}

// A struct whose array holds structs of its own kind: each stored level is a
// list inside a list, and a file decides how deep they go.
class TaggedTreeWorld : public TaggedWorld
{
protected:
    void SetUp() override
    {
        TaggedWorld::SetUp();
        Node = NewStruct("TaggedNode");
        Kids = NewProperty<UArrayProperty>(Node, "Kids");
        UStructProperty* const Inner = Make<UStructProperty>(Kids, "Inner");
        Inner->Struct = Node;
        Kids->Inner = Inner;
        SetChildren(Node, {Kids});
        // Linked twice, and the element size set as a finished layout has it:
        // a struct cannot see its own size while it is being laid out.
        FArchive Ar;
        Node->Link(Ar, 1);
        Node->Link(Ar, 1);
        Inner->ElementSize = Node->PropertiesSize;
    }

    // Depth nested lists, each node with one kid but the last.
    FPropBytes Nested(INT Depth)
    {
        FStream Leaf;
        Leaf.None();
        FPropBytes List = Leaf.B;
        for (INT i = 1; i < Depth; i++)
        {
            FStream Value;
            Value.Compact(1).Add(List);
            const INT Size = (INT)Value.B.size();
            List = FStream().Name(Kids).Raw({0x79}).Int(Size).Add(Value.B).None().B;
        }
        return List;
    }

    static INT DepthOf(BYTE* Data)
    {
        INT Depth = 1;
        for (FArray* Kids = (FArray*)Data; Kids->Num() == 1; Kids = (FArray*)Kids->GetData())
            Depth++;
        return Depth;
    }

    UStruct* Node = nullptr;
    UArrayProperty* Kids = nullptr;
};

TEST_F(TaggedTreeWorld, NestingIsBoundedWhateverTheFileSays)
{
    BYTE* const Tree = NewBlock(Node);
    ASSERT_TRUE(Load(Node, Tree, Nested(100)));
    EXPECT_EQ(DepthOf(Tree), 100);
    BYTE* const Again = NewBlock(Node);
    ASSERT_TRUE(Load(Node, Again, Save(Node, Tree)));
    EXPECT_EQ(DepthOf(Again), 100);

    BYTE* const Deep = NewBlock(Node);
    EXPECT_FALSE(Load(Node, Deep, Nested(1000)));
}

}  // namespace
