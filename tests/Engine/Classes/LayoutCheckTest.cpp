// The registration-time layout check: a native class whose C++ layout drifts
// from what linking computes for its field list is refused at start-up.
#include "EngineClassTestSupport.h"

// A test class under the actor whose fields FIELDS_<TClass> lists, reflected
// when it registers.
#define LAYOUT_TEST_CLASS(TClass) \
    class TClass; \
    template<> struct TEngineClassRecord<TClass> \
    { \
        typedef AActor Super; \
        enum : DWORD { Flags = 0 }; \
        static constexpr const char* ConfigName = "System"; \
    }; \
    class TClass : public ENGINE_SUPER(TClass) \
    { \
        DECLARE_ENGINE_CLASS(TClass) \
    }; \
    IMPLEMENT_CLASS(TClass) \
    void TClass::StaticConstructor() \
    { \
        FNativeFieldDeclarer D(GetClass()); \
        FIELDS_##TClass(ENGINE_FIELD_REFLECT) \
    }

// A bit row outside a bit group: the compiler packs it into the byte's word,
// where linking never puts a bool.
#define FIELDS_ATestDrift(F) \
    F(Byte, Small) \
    F(Bit, bPackedBesideTheByte)
LAYOUT_TEST_CLASS(ATestDrift)

// Grouped properly, the same fields link where the compiler put them.
#define FIELDS_ATestGrouped(F) \
    F(Byte, Small) \
    F(BitsBegin) F(Bit, bFirst) F(Bit, bSecond) F(BitsEnd) \
    F(Byte, After)
LAYOUT_TEST_CLASS(ATestGrouped)

TEST(EngineClassLayout, ADriftingNativeLayoutIsAFatalErrorAtRegistration)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        FErrorTrap Trap;
        EXPECT_FATAL("bPackedBesideTheByte", ATestDrift::StaticClass());
    });
}

TEST(EngineClassLayout, GroupedBitsTakeAWordOfTheirOwn)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        UClass* const Class = ATestGrouped::StaticClass();
        UBoolProperty* const First = FindField<UBoolProperty>(Class, "bFirst");
        UBoolProperty* const Second = FindField<UBoolProperty>(Class, "bSecond");
        UProperty* const Small = FindField<UProperty>(Class, "Small");
        UProperty* const After = FindField<UProperty>(Class, "After");
        ASSERT_TRUE(First && Second && Small && After);
        // The class's fields start at the actor's full size, never in its tail padding.
        EXPECT_EQ((size_t)Small->Offset, sizeof(AActor));
        EXPECT_EQ(First->Offset, Align(Small->Offset + 1, 4));
        EXPECT_EQ(First->BitMask, 0x1u);
        EXPECT_EQ(Second->Offset, First->Offset);
        EXPECT_EQ(Second->BitMask, 0x2u);
        EXPECT_EQ(After->Offset, First->Offset + 4);
    });
}

// Two fields of one size: a description that lists them the other way
// round has the same total size.
#define FIELDS_ATestPair(F) \
    F(Int, First) \
    F(Int, Second)
LAYOUT_TEST_CLASS(ATestPair)

// What loading a package's description of the class does: the class object
// is made again in place, its fields come from the file in the file's
// order, and it links them afresh.
static void LoadPairDescription(std::initializer_list<const char*> Order)
{
    UClass* const Registered = ATestPair::StaticClass();
    UClass* const Loaded = (UClass*)UObject::StaticConstructObject(UClass::StaticClass(), Registered->GetOuter(),
                                                                   Registered->GetFName(), Registered->GetFlags(),
                                                                   nullptr, GError);
    ASSERT_EQ(Loaded, Registered);
    Loaded->SuperField = AActor::StaticClass();
    UField** Link = &Loaded->Children;
    for (const char* Name : Order)
    {
        UIntProperty* const Field = (UIntProperty*)UObject::StaticConstructObject(
            UIntProperty::StaticClass(), Loaded, FName(Name, FNAME_Add), ObjectFlags_Public, nullptr, GError);
        Field->ArrayDim = 1;
        *Link = Field;
        Link = &Field->Next;
    }
    *Link = nullptr;
    FArchive Ar;
    Loaded->Link(Ar, 1);
}

TEST(EngineClassLayout, ADescriptionWithTwoFieldsSwappedIsAFatalErrorWhenItLinks)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        FErrorTrap Trap;
        EXPECT_FATAL("member Second lies at offset", LoadPairDescription({ "Second", "First" }));
    });
}

TEST(EngineClassLayout, ADescriptionInTheNativeOrderLinksWhereTheMembersAre)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        LoadPairDescription({ "First", "Second" });
        UProperty* const Second = FindField<UProperty>(ATestPair::StaticClass(), "Second");
        ASSERT_NE(Second, nullptr);
        EXPECT_EQ(Second->Offset, (INT)STRUCT_OFFSET(ATestPair, Second));
        EXPECT_EQ(ATestPair::StaticClass()->GetPropertiesSize(), (INT)sizeof(ATestPair));
    });
}
