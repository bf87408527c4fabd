// The registration-time layout check: a native class whose C++ layout drifts
// from what linking computes for its field list is refused at start-up.
#include "EngineClassTestSupport.h"

class ATestDrift;
template<> struct TEngineClassRecord<ATestDrift>
{
    typedef AActor Super;
    enum : DWORD { Flags = 0 };
    static constexpr const char* ConfigName = "System";
};

// A bit row outside a bit group: the compiler packs it into the byte's word,
// where linking never puts a bool.
#define FIELDS_ATestDrift(F) \
    F(Byte, Small) \
    F(Bit, bPackedBesideTheByte)

class ATestDrift : public ENGINE_SUPER(ATestDrift)
{
    DECLARE_ENGINE_CLASS(ATestDrift)
};
IMPLEMENT_CLASS(ATestDrift)
void ATestDrift::StaticConstructor()
{
    FNativeFieldDeclarer D(GetClass());
    FIELDS_ATestDrift(ENGINE_FIELD_REFLECT)
}

// Grouped properly, the same fields link where the compiler put them.
class ATestGrouped;
template<> struct TEngineClassRecord<ATestGrouped>
{
    typedef AActor Super;
    enum : DWORD { Flags = 0 };
    static constexpr const char* ConfigName = "System";
};
#define FIELDS_ATestGrouped(F) \
    F(Byte, Small) \
    F(BitsBegin) F(Bit, bFirst) F(Bit, bSecond) F(BitsEnd) \
    F(Byte, After)

class ATestGrouped : public ENGINE_SUPER(ATestGrouped)
{
    DECLARE_ENGINE_CLASS(ATestGrouped)
};
IMPLEMENT_CLASS(ATestGrouped)
void ATestGrouped::StaticConstructor()
{
    FNativeFieldDeclarer D(GetClass());
    FIELDS_ATestGrouped(ENGINE_FIELD_REFLECT)
}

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
