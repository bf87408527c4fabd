// The registration family as the engine classes use it: records, lazy
// creation of ancestors, deferred registration, flag inheritance, layout.
#include <memory>
#include "EngineClassTestSupport.h"

namespace {

// A script-side subclass of a config class that declares no flags of its own.
class ATestGameInfo : public AGameInfo
{
    // Declared with flags 0, so a config flag found on this class can have come from its parent
    // alone.
    DECLARE_CLASS(ATestGameInfo, AGameInfo, 0, Engine)
    ATestGameInfo() {}
};
IMPLEMENT_CLASS(ATestGameInfo)

class ATestPlayerReplicationInfo : public APlayerReplicationInfo
{
    DECLARE_CLASS(ATestPlayerReplicationInfo, APlayerReplicationInfo, 0, Engine)
    ATestPlayerReplicationInfo() {}
};
IMPLEMENT_CLASS(ATestPlayerReplicationInfo)

const DWORD NativeClassObjectFlags = 0x04084004;
// The mask for the record comparison: class flags outside these four are ignored there, whatever
// registration sets.
const DWORD RecordFlags = ClassFlags_Abstract | ClassFlags_Config | ClassFlags_Transient | ClassFlags_NativeReplication;

} // namespace

class EngineClassRecords : public EngineClassWorld {};

TEST_F(EngineClassRecords, EveryClassMatchesItsRowAndItsLayout)
{
    for (const FEngineClassRow& Row : EngineClassRows())
    {
        UClass* const Class = Row.StaticClass();
        UClass* const Parent = Row.ParentStaticClass();
        ASSERT_NE(Class, nullptr) << Row.NativeName;
        // The registered name drops the prefix letter of the C++ name: ALevelInfo would be found
        // as LevelInfo.
        EXPECT_STREQ(Class->GetName(), Row.NativeName + 1);
        EXPECT_STREQ(Class->GetOuter()->GetName(), "Engine") << Row.NativeName;
        EXPECT_EQ(Class->GetSuperClass(), Parent) << Row.NativeName;
        EXPECT_EQ(Class->GetClass(), UClass::StaticClass()) << Row.NativeName;
        EXPECT_EQ(Class->ClassWithin, UObject::StaticClass()) << Row.NativeName;
        // Comparing with the whole mask demands all of its bits; a plain test for non-zero would
        // pass with a single one set.
        EXPECT_EQ(Class->GetFlags() & NativeClassObjectFlags, NativeClassObjectFlags) << Row.NativeName;
        EXPECT_NE(Class->GetIndex(), (DWORD)INDEX_NONE) << Row.NativeName;
        EXPECT_STREQ(*Class->ClassConfigName, Row.ConfigName) << Row.NativeName;
        EXPECT_EQ((size_t)Class->GetPropertiesSize(), Row.NativeSize) << Row.NativeName;

        // Own flags, plus what the parent passes on (config and transient, not native replication).
        const DWORD Inherited = Parent->ClassFlags & (ClassFlags_Config | ClassFlags_Transient);
        // An exact comparison, so a surplus flag fails as well as a missing one. Native
        // replication is left out of Inherited: a class showing it without declaring it in its row
        // fails here.
        EXPECT_EQ(Class->ClassFlags & RecordFlags, Row.Flags | Inherited) << Row.NativeName;

        // Linking proved each offset at registration; the last field ends inside the C++ size.
        INT End = 0;
        // The furthest end is taken over all fields met, because the last one visited need not be
        // the one that lies furthest into the object. A 4-byte field at offset 100 gives an end of
        // 104.
        for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Class); It; ++It)
            End = Max(End, It->Offset + It->GetSize());
        if (End == 0)   // a class of no fields of its own or inherited is its parent's size
            EXPECT_EQ((size_t)Parent->GetPropertiesSize(), Row.NativeSize) << Row.NativeName;
        else
            EXPECT_EQ((size_t)Align(End, 8), Row.NativeSize) << Row.NativeName;
    }
}

TEST_F(EngineClassRecords, BitsAreTheCompilersBitsInFreshWords)
{
    struct FCase { UClass* Class; const char* Name; INT Offset; DWORD Mask; };
    // A mask of 0x00000001 is the lowest bit of a 32-bit word and 0x80000000 the highest, so the
    // cases look at both ends of a word.
    const FCase Cases[] = {
        { AActor::StaticClass(), "LightGroup01_DefaultBSP", -1, 0x00000001 },
        { AActor::StaticClass(), "bIsRegisterAsVisible", -1, 0x80000000 },
        { AActor::StaticClass(), "bStatic", -1, 0x00000001 },
        { AActor::StaticClass(), "bTraceWater", -1, 0x00000001 },
        { AGameInfo::StaticClass(), "bLargeGameVOIP", -1, 0x80000000 },
        { AZoneSoundInfo::StaticClass(), "ChangedZik", -1, 0x00000001 },
    };
    for (const FCase& C : Cases)
    {
        UBoolProperty* const Bit = FindField<UBoolProperty>(C.Class, C.Name);
        ASSERT_NE(Bit, nullptr) << C.Name;
        EXPECT_EQ(Bit->BitMask, C.Mask) << C.Name;
        // The offset names the whole 4-byte word and the mask picks the bit in it, so an offset
        // that is no multiple of 4 would point between words.
        EXPECT_EQ(Bit->Offset % 4, 0) << C.Name;
    }

    // The word after the bits starts fresh: a byte never shares a bit word.
    UBoolProperty* const Last = FindField<UBoolProperty>(AActor::StaticClass(), "bTraceWater");
    UProperty* const After = FindField<UProperty>(AActor::StaticClass(), "FluidSurfaceShootStrengthMod");
    // bTraceWater has mask 0x00000001, so 31 bits of its word are still free, and yet the next
    // field begins 4 bytes further on.
    EXPECT_EQ(After->Offset, Last->Offset + 4);
    UBoolProperty* const First = FindField<UBoolProperty>(AActor::StaticClass(), "LightGroup01_DefaultBSP");
    // A distance of 20 bytes puts the last bit in the sixth word, counting the first bit's word as
    // one.
    EXPECT_EQ(Last->Offset - First->Offset, 5 * 4);

    // A script bool and the native member are the same bit.
    AActor* const Actor = NewObject<AInfo>();
    ASSERT_NE(Actor, nullptr);
    UBoolProperty* const Collide = FindField<UBoolProperty>(AActor::StaticClass(), "bCollideActors");
    *(DWORD*)((BYTE*)Actor + Collide->Offset) |= Collide->BitMask;
    // The bit was set through the reflected offset and mask and is read here through the C++
    // member. If the two layouts drifted apart, script and native code would see different values.
    EXPECT_TRUE(Actor->bCollideActors);
    Actor->ConditionalDestroy();
}

TEST_F(EngineClassRecords, FlagsPassOnAtRegistrationExceptNativeReplication)
{
    UClass* const Game = ATestGameInfo::StaticClass();
    // The test class declared no flags, so this bit was passed down when it registered.
    EXPECT_TRUE(Game->ClassFlags & ClassFlags_Config);
    UClass* const Player = ATestPlayerReplicationInfo::StaticClass();
    EXPECT_FALSE(Player->ClassFlags & ClassFlags_NativeReplication);
    EXPECT_TRUE(AInternetInfo::StaticClass()->ClassFlags & ClassFlags_Transient);

    // Every object of a transient class is transient.
    AInternetInfo* const Link = NewObject<AInternetInfo>();
    ASSERT_NE(Link, nullptr);
    EXPECT_TRUE(Link->GetFlags() & ObjectFlags_Transient);
    Link->ConditionalDestroy();
}

TEST_F(EngineClassRecords, CastAndCheckedLookup)
{
    // A level info held through a pointer to its parent type, so the casts below must go by the
    // object's real class: down to ALevelInfo and up to AActor they succeed, to the unrelated
    // AGameInfo they give null.
    AZoneInfo* const Zone = NewObject<ALevelInfo>();
    ASSERT_NE(Zone, nullptr);
    EXPECT_EQ(Cast<AZoneInfo>(nullptr), nullptr);
    EXPECT_EQ(Cast<ALevelInfo>(Zone), Zone);
    EXPECT_EQ(Cast<AActor>(Zone), Zone);
    EXPECT_EQ(Cast<AGameInfo>(Zone), nullptr);

    UProperty* const Title = FindObjectChecked<UProperty>(ALevelInfo::StaticClass(), "Title");
    EXPECT_EQ(Title, FindField<UProperty>(ALevelInfo::StaticClass(), "Title"));
    {
        FErrorTrap Trap;
        // The checked lookup must throw on an unknown name, not hand back null. The braces end
        // Trap's life before the object is destroyed.
        EXPECT_THROW(FindObjectChecked<UProperty>(ALevelInfo::StaticClass(), "NoSuchField"), FTestFatalError);
    }
    Zone->ConditionalDestroy();
}

// Class objects live for the whole program: creation order is only visible in a new process.
TEST(EngineClassCreation, FirstUseBuildsAncestorsChildFirstAndRegistersThemParentFirst)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        // Made after the object system has started and before the first use of the leaf class, so
        // the record covers the building of the whole chain.
        std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
        UClass* const Leaf = APlayerReplicationInfo::StaticClass();
        // Copied before the ancestors are asked for by name: one that the leaf's call had not
        // built would be absent from this list, even if the next line then created it.
        const std::vector<void*> Allocated = Recorder->Allocated;
        UClass* const Chain[] = { Leaf, AReplicationInfo::StaticClass(), AInfo::StaticClass(), AActor::StaticClass() };

        // Constructed child first: their memory was asked for in this order.
        INT Previous = -1;
        for (UClass* Class : Chain)
        {
            // A class that is not in the list gets the list's size as its position, which the next
            // check rejects.
            const INT At = (INT)(std::find(Allocated.begin(), Allocated.end(), (void*)Class) - Allocated.begin());
            EXPECT_LT(At, (INT)Allocated.size()) << Class->GetName();
            EXPECT_GT(At, Previous) << Class->GetName();
            // Positions must keep rising from leaf to AActor. Previous starts at -1 so that a leaf
            // at position 0 still passes.
            Previous = At;
        }
        // Registered parent first: each parent took an earlier slot.
        for (INT i = 0; i + 1 < 4; i++)
            EXPECT_GT(Chain[i]->GetIndex(), Chain[i + 1]->GetIndex()) << Chain[i]->GetName();

        // A second call builds nothing.
        Recorder->Allocated.clear();
        EXPECT_EQ(APlayerReplicationInfo::StaticClass(), Leaf);
        // The cleared list stays empty, so the repeated call returned the existing class without
        // asking for memory.
        EXPECT_TRUE(Recorder->Allocated.empty());
    });
}

TEST(EngineClassCreation, ClassesMadeBeforeStartUpWaitAndRegisterParentFirst)
{
    RunInFreshProcess([]
    {
        // Names alone are set up here, not the object system, so the classes made next have
        // nowhere to register yet.
        FName::StaticInit();
        UClass* const Zone = ASkyZoneInfo::StaticClass();
        UClass* const Info = AInfo::StaticClass();
        EXPECT_EQ(Zone->GetIndex(), (DWORD)INDEX_NONE);
        // Parent, class and outer-class links are already usable while the class still waits
        // without an index.
        EXPECT_EQ(Zone->GetSuperClass(), AZoneInfo::StaticClass());
        EXPECT_EQ(Zone->GetClass(), UClass::StaticClass());
        EXPECT_EQ(Zone->ClassWithin, UObject::StaticClass());
        // The list of waiting classes: filled before start-up, and empty once StaticInit has
        // registered them.
        EXPECT_NE(UObject::GAutoRegister, nullptr);

        UObject::StaticInit();
        EXPECT_EQ(UObject::GAutoRegister, nullptr);
        EXPECT_EQ(UObject::GObjRegistrants.Num(), 0);
        UClass* const Chain[] = { Zone, AZoneInfo::StaticClass(), Info, AActor::StaticClass() };
        for (INT i = 0; i + 1 < 4; i++)
        {
            // Needed beside the order check: INDEX_NONE as a DWORD is the largest value there is,
            // so an unregistered child would pass for one registered after its parent.
            EXPECT_NE(Chain[i]->GetIndex(), (DWORD)INDEX_NONE) << Chain[i]->GetName();
            EXPECT_GT(Chain[i]->GetIndex(), Chain[i + 1]->GetIndex()) << Chain[i]->GetName();
        }
        // The reflected fields of a class that had to wait are there after start-up too.
        EXPECT_NE(FindField<UStrProperty>(Info, "RulesGroup"), nullptr);
    });
}

TEST(EngineClassCreation, CollectionKeepsTheReflectedFieldsOfNativeClasses)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        RegisterEngineClasses();
        // The argument names the flag whose objects the collection keeps. The fields checked below
        // must outlive it, since native classes go on using them.
        UObject::CollectGarbage(ObjectFlags_Native);
        UStrProperty* const Title = FindField<UStrProperty>(ALevelInfo::StaticClass(), "Title");
        ASSERT_NE(Title, nullptr);
        EXPECT_FALSE(Title->GetFlags() & (ObjectFlags_Destroyed | ObjectFlags_Unreachable));
        UStructProperty* const Location = FindField<UStructProperty>(AActor::StaticClass(), "Location");
        ASSERT_NE(Location, nullptr);
        // The property refers to a struct object of its own, which has to survive along with the
        // property.
        EXPECT_FALSE(Location->Struct->GetFlags() & ObjectFlags_Destroyed);

        // Objects made after a collection still get their strings copied, not shared.
        AGameInfo* const Game = (AGameInfo*)UObject::StaticConstructObject(
            AGameInfo::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        ASSERT_NE(Game, nullptr);
        // Assigning and then destroying works on the object's string storage, which would go wrong
        // if construction had left it sharing a buffer with the defaults.
        Game->GameName = "Game";
        Game->ConditionalDestroy();
    });
}

TEST(EngineClassCreation, NewObjectsGetTheirOwnCopiesOfDefaultStrings)
{
    // The defaults changed below belong to the class for the rest of the process, so the test runs
    // in one of its own.
    RunInFreshProcess([]
    {
        StartObjectSystem();
        UClass* const Class = AWarpZoneInfo::StaticClass();
        AWarpZoneInfo* const Defaults = (AWarpZoneInfo*)Class->GetDefaultObject();
        ASSERT_NE(Defaults, nullptr);
        Defaults->OtherSideURL = "Elsewhere";
        // An element past the first shows that the whole array of strings is copied, not just its
        // start.
        Defaults->Destinations[2] = "Second";
        Defaults->LocationName = "Here";

        AWarpZoneInfo* const Zone = (AWarpZoneInfo*)UObject::StaticConstructObject(
            Class, UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
        ASSERT_NE(Zone, nullptr);
        EXPECT_STREQ(*Zone->OtherSideURL, "Elsewhere");
        EXPECT_STREQ(*Zone->Destinations[2], "Second");
        EXPECT_STREQ(*Zone->LocationName, "Here");
        // Equal text would also be found in a shared buffer; different addresses prove a separate
        // copy.
        EXPECT_NE(Zone->OtherSideURL.GetData(), Defaults->OtherSideURL.GetData());
        EXPECT_NE(Zone->Destinations[2].GetData(), Defaults->Destinations[2].GetData());
        // Destroying the object frees its strings. The defaults are read afterwards to show that
        // their text did not go with them.
        delete Zone;
        EXPECT_STREQ(*Defaults->OtherSideURL, "Elsewhere");
        EXPECT_STREQ(*Defaults->Destinations[2], "Second");
    });
}
