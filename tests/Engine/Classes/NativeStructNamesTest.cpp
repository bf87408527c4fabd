// The value structs the engine reflects each have a name of their own inside
// the object class: two types of one script name would make the second
// replace the first in place, and every field of the first type would then
// link with the second's size.
#include "EngineClassTestSupport.h"
#include <string>

TEST(NativeStructNames, TheBoxAndTheIntegerBoxAreTwoStructsOfTheirOwnSizes)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        UStruct* const Box = TNativeStruct<FBox>::Get();
        UStruct* const IntBox = TNativeStruct<TBox>::Get();
        ASSERT_NE(Box, nullptr);
        ASSERT_NE(IntBox, nullptr);
        EXPECT_NE(Box, IntBox);
        EXPECT_STREQ(Box->GetName(), "Box");
        EXPECT_STREQ(IntBox->GetName(), "TBox");
        EXPECT_EQ(Box->GetPropertiesSize(), (INT)sizeof(FBox));
        EXPECT_EQ(IntBox->GetPropertiesSize(), (INT)sizeof(TBox));
        // Script finds the engine's structs by their names without the "F".
        EXPECT_EQ(FindObject<UStruct>(UObject::StaticClass(), "Vector"), TNativeStruct<FVector>::Get());
        EXPECT_EQ(FindObject<UStruct>(UObject::StaticClass(), "Box"), Box);
        // An actor's box field keeps its C++ extent.
        AActor::StaticClass();
        UStructProperty* const OctreeBox = FindField<UStructProperty>(AActor::StaticClass(), "OctreeBox");
        ASSERT_NE(OctreeBox, nullptr);
        EXPECT_EQ(OctreeBox->ElementSize, (INT)sizeof(FBox));
    });
}

// Vectors, rotators and colours are stored member by member in list order:
// the list is the layout's, so a stored vector reads back with X first, as
// the content generator and every file write it.
TEST(NativeStructNames, PackedStructsListTheirMembersInLayoutOrder)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        const auto Members = [](UStruct* Struct) {
            std::string Names;
            for (UField* Field = Struct->Children; Field; Field = Field->Next)
                Names += std::string(Names.empty() ? "" : " ") + Field->GetName();
            return Names;
        };
        EXPECT_EQ(Members(TNativeStruct<FVector>::Get()), "X Y Z");
        EXPECT_EQ(Members(TNativeStruct<FRotator>::Get()), "Pitch Yaw Roll");
        EXPECT_EQ(Members(TNativeStruct<FColor>::Get()), "R G B A");
    });
}
