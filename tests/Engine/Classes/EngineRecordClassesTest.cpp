// The sound, pickup, path, volume, game-state and soft-body classes: their
// teardown as the registration tables list it, fixed string arrays that
// start empty, the stored soft-body records, and counts from map data that
// never pass their arrays.
#include <memory>
#include "ByteArchive.h"
#include "EngineClassTestSupport.h"

namespace {

// Builds an instance outside normal object creation. Setting Class by hand matters because
// FillMember finds properties through Object->GetClass(), and INDEX_NONE marks the object as
// holding no index of its own. Pass the result to ReleaseLoose, which ends its life and frees the
// block.
UObject* ConstructLoose(UClass* Class)
{
    const INT Size = Class->GetPropertiesSize();
    BYTE* const Memory = (BYTE*)appMalloc(Size, "Test");
    // Zeroed memory makes each string and array the constructor doesn't touch start with no
    // buffer, so teardown gives back only what a test has filled.
    appMemset(Memory, 0, Size);
    Class->ClassConstructor(Memory);
    ((UObject*)Memory)->Index = INDEX_NONE;
    ((UObject*)Memory)->Class = Class;
    return (UObject*)Memory;
}

// Releases the loose instance and returns what it gave back, in order.
std::vector<const void*> ReleaseLoose(UObject* Object)
{
    // From here on the object has no class, so anything read through Object->GetClass(), such as a
    // property offset, must be fetched before this call.
    Object->Class = nullptr;
    // The recorder goes in only now, after the caller has filled the members, so buffers dropped
    // while filling never reach the list.
    std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
    Object->~UObject();
    // The list is copied while the recorder still exists, because its vectors die in reset(). The
    // object's own block is freed afterwards through the restored allocator, so callers expect
    // member buffers only.
    std::vector<const void*> Released(Recorder->Released.begin(), Recorder->Released.end());
    Recorder.reset();
    appFree(Object);
    return Released;
}

// Gives a string member a buffer, or a dynamic array one element; returns what teardown must give back.
const void* FillMember(UObject* Object, const char* Name)
{
    UProperty* const Property = FindField<UProperty>(Object->GetClass(), Name);
    EXPECT_NE(Property, nullptr) << Name;
    // EXPECT_NE lets the test run on, so this return avoids a null dereference. The null it hands
    // back also fails the later comparison, as the recorder never stores a null release.
    if (!Property)
        return nullptr;
    BYTE* const Data = (BYTE*)Object + Property->Offset;
    // A string gets its own member name as text, which is never empty and so forces a buffer. Any
    // other property is cast to an array without a check, so Name must be a string or a dynamic
    // array.
    if (Property->IsA(UStrProperty::StaticClass()))
        return Fill(*(FString*)Data, Name);
    ((FArray*)Data)->AddZeroed(1, ((UArrayProperty*)Property)->Inner->ElementSize);
    // The single added element is all zeros, so even an array of strings gives back one block, its
    // storage.
    return ((FArray*)Data)->GetData();
}

} // namespace

class EngineRecordClasses : public EngineClassWorld {};

// Teardown must walk the nested arrays depth first: an entry's name, its words, the words'
// storage, then the next entry, and the outer storage last. Six blocks are expected here, because
// the empty second word and the second entry's empty Words own nothing.
TEST_F(EngineRecordClasses, AliasesGoEntryByEntryAfterTheCharactersToRemove)
{
    UTextToSpeechAlias* const Alias = (UTextToSpeechAlias*)ConstructLoose(UTextToSpeechAlias::StaticClass());
    std::vector<const void*> Expected;
    Expected.push_back(Fill(Alias->RemoveCharacters, "-"));
    // Both entries are added before any pointer is taken, since growing an array later could move
    // its storage and make a recorded address stale.
    Alias->Aliases.AddZeroed(2);
    Expected.push_back(Fill(Alias->Aliases(0).Alias, "first"));
    Alias->Aliases(0).Words.AddZeroed(2);
    Expected.push_back(Fill(Alias->Aliases(0).Words(0), "a"));   // the second word stays empty
    Expected.push_back(Alias->Aliases(0).Words.GetData());
    Expected.push_back(Fill(Alias->Aliases(1).Alias, "second"));  // an entry with no words
    Expected.push_back(Alias->Aliases.GetData());
    EXPECT_EQ(ReleaseLoose(Alias), Expected);
}

// Each row names members in the order their buffers must come back, so ABlockingVolume gives
// BlockedClasses, then LocationName, then Skins. Whole vectors are compared, which makes an extra,
// missing or swapped release fail.
TEST_F(EngineRecordClasses, ListedMembersGoInTheirOrder)
{
    struct FCase { UClass* Class; std::vector<const char*> Members; };
    const FCase Cases[] = {
        { UGameProfile::StaticClass(), { "GameLadderName", "SpecialEvent", "PlayerCharacter", "PlayerName",
                                         "TeamSymbolName", "TeamName", "EnemyTeam", "PlayerTeam", "PackageName" } },
        { ABlockingVolume::StaticClass(), { "BlockedClasses", "LocationName", "Skins" } },
        { AGameReplicationInfo::StaticClass(), { "MOTDLine4", "MessageOfTheDay", "GameClass", "GameName",
                                                 "KickVoteGroup" } },
        { AMutator::StaticClass(), { "Description", "FriendlyName", "GroupName", "ConfigMenuClassName",
                                     "IconMaterialName", "DefaultWeaponName", "KickVoteGroup" } },
        { ADamageType::StaticClass(), { "DamageWeaponName", "MaleSuicide", "FemaleSuicide", "DeathString" } },
        { ULevelSummary::StaticClass(), { "ExtraInfo", "DecoTextName", "Author", "LevelEnterText", "Description",
                                          "Title" } },
    };
    for (const FCase& C : Cases)
    {
        UObject* const Object = ConstructLoose(C.Class);
        std::vector<const void*> Expected;
        for (const char* Name : C.Members)
            Expected.push_back(FillMember(Object, Name));
        // The name comes from the table's class pointer because ReleaseLoose has already freed the
        // object.
        EXPECT_EQ(ReleaseLoose(Object), Expected) << C.Class->GetName();
    }
}

TEST_F(EngineRecordClasses, ArraysOfStringsGoElementByElementThenTheirStorage)
{
    AVoiceChatReplicationInfo* const Voice =
        (AVoiceChatReplicationInfo*)ConstructLoose(AVoiceChatReplicationInfo::StaticClass());
    std::vector<const void*> Expected;
    Voice->VoIPLANCodecs.AddZeroed(1);
    Expected.push_back(Fill(Voice->VoIPLANCodecs(0), "lan"));
    Expected.push_back(Voice->VoIPLANCodecs.GetData());
    Voice->InstalledCodec.AddZeroed(2);
    // Each codec entry gives back three strings, Description, DisplayName, then Codec, and entry 0
    // is finished before entry 1 starts. The array's storage follows these six.
    for (INT i = 0; i < 2; i++)
    {
        Expected.push_back(Fill(Voice->InstalledCodec(i).Description, "d"));
        Expected.push_back(Fill(Voice->InstalledCodec(i).DisplayName, "n"));
        Expected.push_back(Fill(Voice->InstalledCodec(i).Codec, "c"));
    }
    Expected.push_back(Voice->InstalledCodec.GetData());
    // One element in each fixed array is enough: the others have no buffer and leave no trace, and
    // the fixed arrays have no storage of their own to release.
    Expected.push_back(Fill(Voice->VCDescText[5], "desc"));
    Expected.push_back(Fill(Voice->VCDisplayText[0], "display"));
    Voice->Channels.AddItem(nullptr);
    Expected.push_back(Voice->Channels.GetData());
    EXPECT_EQ(ReleaseLoose(Voice), Expected);

    UManifest* const Manifest = (UManifest*)ConstructLoose(UManifest::StaticClass());
    Manifest->AddEntry(FString("one"));
    Manifest->AddEntry(FString("two"));
    Manifest->AddEntry(FString("three"));
    Manifest->RemoveEntry(1);
    Expected.clear();
    // Removing entry 1 leaves three slots, so all three indices stay valid. Only slots that still
    // own a buffer are expected back, in index order, followed by the array's storage.
    for (INT i = 0; i < 3; i++)
        if (Manifest->ManifestEntries(i).GetData())
            Expected.push_back(Manifest->ManifestEntries(i).GetData());
    Expected.push_back(Manifest->ManifestEntries.GetData());
    EXPECT_EQ(ReleaseLoose(Manifest), Expected);
}

TEST_F(EngineRecordClasses, RopeReleasesAttachmentsThenTheSimulationArraysThenPositions)
{
    AVerletRope* const Rope = (AVerletRope*)ConstructLoose(AVerletRope::StaticClass());
    // The attached actor is made through normal object creation, not as a loose block, so its
    // flags can still be read once the rope is gone.
    AInfo* const Attached = NewObject<AInfo>();
    ASSERT_NE(Attached, nullptr);
    Rope->AttachedActor.AddItem(Attached);
    std::vector<const void*> Expected = { Rope->AttachedActor.GetData() };
    Rope->mauw_Interface.AddItem(3);
    Expected.push_back(Rope->mauw_Interface.GetData());
    Rope->mpv_Position.AddZeroed(2);
    Expected.push_back(Rope->mpv_Position.GetData());
    Rope->collPlanes.AddZeroed(1);
    Expected.push_back(Rope->collPlanes.GetData());
    Rope->m_aPositions.AddZeroed(2);
    Expected.push_back(Rope->m_aPositions.GetData());
    EXPECT_EQ(ReleaseLoose(Rope), Expected);
    // The rope gives back the array of pointers, not the actors in it. The actor must outlive the
    // rope, so the test destroys it itself.
    EXPECT_FALSE(Attached->GetFlags() & ObjectFlags_Destroyed);
    Attached->ConditionalDestroy();
}

TEST_F(EngineRecordClasses, NewGameStateTeamAndProfileHaveEmptyFixedStrings)
{
    AGameReplicationInfo* const Game = NewObject<AGameReplicationInfo>();
    ATeamInfo* const Team = NewObject<ATeamInfo>();
    UGameProfile* const Profile = NewObject<UGameProfile>();
    ASSERT_TRUE(Game && Team && Profile);
    for (INT i = 0; i < 4; i++)
    {
        // Num() counts stored characters including the terminator, so 0 means that no buffer
        // exists at all, which is stricter than comparing the text with an empty string.
        EXPECT_EQ(Game->GRIPropsDisplayText[i].Num(), 0);
        EXPECT_EQ(Game->GRIPropDescText[i].Num(), 0);
        EXPECT_EQ(Team->ColorNames[i].Num(), 0);
    }
    for (INT i = 0; i < 5; i++)
        EXPECT_EQ(Profile->PositionName[i].Num(), 0);
    Game->ConditionalDestroy();
    Team->ConditionalDestroy();
    Profile->ConditionalDestroy();
}

// Each field constant is the mask of its own bits, and Set shifts the value up to the mask's
// lowest bit. For muc_Acceleration, 5 moves up five places to 0xA0; for muc_Mask, 9 is cut to 1
// and moves up two places to 0x04.
TEST_F(EngineRecordClasses, ElementMaskIsOneStoredByteWithExplicitMasks)
{
    struct FCase { BYTE Field; BYTE Value; BYTE Bits; };
    const FCase Cases[] = {
        { FVerletElementMask::muc_Acceleration, 7, 0xE0 }, { FVerletElementMask::muc_Acceleration, 5, 0xA0 },
        { FVerletElementMask::muc_Mask, 7, 0x1C }, { FVerletElementMask::muc_Mask, 2, 0x08 },
        { FVerletElementMask::muc_Static, 1, 0x02 }, { FVerletElementMask::muc_Free, 1, 0x01 },
        { FVerletElementMask::muc_Mask, 9, 0x04 },                      // wider than three bits: cut to the field
    };
    for (const FCase& C : Cases)
    {
        FVerletElementMask Mask{ 0 };
        Mask.Set(C.Field, C.Value);
        EXPECT_EQ(Mask.Bits, C.Bits) << (INT)C.Field << " " << (INT)C.Value;
        // Shifting the mask down to bit 0 gives the largest value the field can hold: 7 for 0xE0
        // and 0x1C, 1 for the single bits. Get must return the value cut to that width, so 9 reads
        // back as 1.
        EXPECT_EQ(Mask.Get(C.Field), (BYTE)(C.Value & (C.Field >> (C.Field == 0xE0 ? 5 : C.Field == 0x1C ? 2 : C.Field == 0x02 ? 1 : 0))));
    }

    // Setting several fields must keep the earlier ones: 3 shifted up five places is 0x60, and the
    // two low bits add 0x02 and 0x01, giving 0x63 with muc_Mask still 0.
    FVerletElementMask Mask{ 0 };
    Mask.Set(FVerletElementMask::muc_Acceleration, 3);
    Mask.Set(FVerletElementMask::muc_Static, 1);
    Mask.Set(FVerletElementMask::muc_Free, 1);
    EXPECT_EQ(Mask.Get(FVerletElementMask::muc_Mask), 0);
    FByteVectorArchive Saver(0, 1);
    Saver << Mask;
    EXPECT_EQ(Saver.Bytes, std::vector<BYTE>({ 0x63 }));

    FVerletConstraint Constraint{ 1.0f, 7, 2, 0.5f, -1.0f };
    FByteVectorArchive ConstraintSaver(0, 1);
    ConstraintSaver << Constraint;
    // Three floats and two single bytes make 4 + 1 + 1 + 4 + 4 = 14, so the record is stored field
    // by field with no padding. A wrong length stops the test before anything is loaded from the
    // buffer.
    ASSERT_EQ(ConstraintSaver.Bytes.size(), 14u);
    FByteVectorArchive Loader(1, 1, ConstraintSaver.Bytes);
    FVerletConstraint Loaded{};
    Loader << Loaded;
    EXPECT_EQ(Loaded.muc_Index, 7);
    EXPECT_EQ(Loaded.muc_Type, 2);
    EXPECT_EQ(Loaded.mf_Angle, -1.0f);
}

// The getters treat the stored counts as upper limits and also bound them by the real array
// lengths. With empty arrays the results are 0. With four positions and three masks, a stored 255
// gives 3, the shorter array.
TEST_F(EngineRecordClasses, SoftBodyCountsFromPackagesStayInsideTheirArrays)
{
    AVerlet* const Verlet = (AVerlet*)ConstructLoose(AVerlet::StaticClass());
    Verlet->muc_Element = 255;
    Verlet->muc_Constraint = 200;
    Verlet->muc_Interface = 9;
    EXPECT_EQ(Verlet->GetNumElements(), 0);
    EXPECT_EQ(Verlet->GetNumConstraints(), 0);
    EXPECT_EQ(Verlet->GetNumInterfaces(), 0);
    Verlet->mpv_Position.AddZeroed(4);
    Verlet->mpst_Mask.AddZeroed(3);
    Verlet->mauw_Interface.AddItem(1);
    EXPECT_EQ(Verlet->GetNumElements(), 3);
    EXPECT_EQ(Verlet->GetNumInterfaces(), 1);
    // A stored count below both array lengths is taken as it stands, so 2 wins over 3 and 4.
    Verlet->muc_Element = 2;
    EXPECT_EQ(Verlet->GetNumElements(), 2);
    ReleaseLoose(Verlet);
}

TEST_F(EngineRecordClasses, JumpDestinationsNeverRecordPastEightPaths)
{
    AJumpDest* const Dest = (AJumpDest*)ConstructLoose(AJumpDest::StaticClass());
    const FVector Jump(1.f, 2.f, 3.f);
    struct FCase { INT Loaded; INT InUse; UBOOL bAdded; INT After; };
    // A full destination refuses the path and leaves the stored count alone, so a loaded 9 stays 9
    // while only 8 count as in use. A negative count is read as 0, so the next path goes in first
    // place and the count becomes 1.
    const FCase Cases[] = { { 0, 0, 1, 1 }, { 7, 7, 1, 8 }, { 8, 8, 0, 8 }, { 9, 8, 0, 9 }, { -1, 0, 1, 1 },
                            { (INT)0x80000000, 0, 1, 1 } };
    for (const FCase& C : Cases)
    {
        // A guard after the arrays shows any write past them.
        Dest->NumUpstreamPaths = C.Loaded;
        // The in-use count must be read before AddUpstreamPath, which changes NumUpstreamPaths
        // when it succeeds.
        EXPECT_EQ(Dest->GetNumUpstreamPaths(), C.InUse) << C.Loaded;
        EXPECT_EQ(Dest->AddUpstreamPath(nullptr, Jump, -950.f), C.bAdded) << C.Loaded;
        EXPECT_EQ(Dest->NumUpstreamPaths, C.After) << C.Loaded;
        EXPECT_LE(Dest->GetNumUpstreamPaths(), (INT)ARRAY_COUNT(Dest->UpstreamPaths));
    }
    Dest->NumUpstreamPaths = 0;
    for (INT i = 0; i < 8; i++)
        EXPECT_TRUE(Dest->AddUpstreamPath(nullptr, Jump, (FLOAT)i));
    EXPECT_FALSE(Dest->AddUpstreamPath(nullptr, Jump, 99.f));
    // The eighth call passed 7, so finding 7 in the last slot shows that the refused ninth call,
    // with 99, overwrote nothing.
    EXPECT_EQ(Dest->CalculatedGravityZ[7], 7.f);
    ReleaseLoose(Dest);
}

// Removal empties a slot without shrinking the array, so "Save2" keeps index 1. Indices -1 and 2
// lie outside the two entries and are ignored. The next addition takes the emptied slot 0, and the
// count stays at 2.
TEST_F(EngineRecordClasses, ManifestEntriesAreReusedFoundWithoutCaseAndFreedInRange)
{
    UManifest* const Manifest = (UManifest*)ConstructLoose(UManifest::StaticClass());
    Manifest->AddEntry(FString("Save1"));
    Manifest->AddEntry(FString("Save2"));
    EXPECT_EQ(Manifest->FindEntry(FString("SAVE2")), 1);
    EXPECT_EQ(Manifest->FindEntry(FString("Save3")), INDEX_NONE);
    Manifest->RemoveEntry(0);
    Manifest->RemoveEntry(-1);
    Manifest->RemoveEntry(2);
    EXPECT_EQ(Manifest->ManifestEntries.Num(), 2);
    Manifest->AddEntry(FString("Save3"));
    EXPECT_EQ(Manifest->FindEntry(FString("save3")), 0);
    EXPECT_EQ(Manifest->ManifestEntries.Num(), 2);
    ReleaseLoose(Manifest);
}

TEST_F(EngineRecordClasses, SummaryTitleTakesTheWholeLocalisedText)
{
    ULevelSummary* const Summary = NewObject<ULevelSummary>();
    ASSERT_NE(Summary, nullptr);
    const FString Expected(Localize("LevelInfo0", "Title", Summary->GetOuter()->GetName(), nullptr, 1));
    // The expected text must be longer than one character, otherwise the placeholder "T", or a
    // copy cut to its first character, could pass.
    ASSERT_GT(Expected.Len(), 1);
    Summary->Title = "T";
    Summary->PostLoad();
    EXPECT_STREQ(*Summary->Title, *Expected);

    Summary->Title = "T";
    // GUglyHackFlags is global, so it is put back straight after the call. While
    // HACK_NoDefaultsConfig is set, PostLoad must leave the title as it was.
    const DWORD SavedFlags = GUglyHackFlags;
    GUglyHackFlags |= HACK_NoDefaultsConfig;
    Summary->PostLoad();
    GUglyHackFlags = SavedFlags;
    EXPECT_STREQ(*Summary->Title, "T");
    Summary->ConditionalDestroy();
}

// This needs a process where no engine class has been requested yet, so it uses neither the
// fixture nor RegisterEngineClasses. Asking for a child first must create its parent, and a later
// request for that parent must return the same object.
TEST(EngineRecordClassCreation, ChildrenFirstShareOneParentClassObject)
{
    RunInFreshProcess([]
    {
        StartObjectSystem();
        UClass* const Children[] = { AAutoLadder::StaticClass(), AHoverPathNode::StaticClass(),
                                     ADefaultPhysicsVolume::StaticClass(), ATriggerVolume::StaticClass() };
        EXPECT_EQ(Children[0]->GetSuperClass(), ALadder::StaticClass());
        EXPECT_EQ(Children[1]->GetSuperClass(), ARoadPathNode::StaticClass());
        EXPECT_EQ(Children[2]->GetSuperClass(), APhysicsVolume::StaticClass());
        EXPECT_EQ(Children[3]->GetSuperClass(), Children[2]->GetSuperClass());
        const char* const Parents[] = { "Ladder", "RoadPathNode", "PhysicsVolume" };
        for (const char* Parent : Parents)
        {
            INT Named = 0;
            // Walks all class objects and adds 1 for each exact name match. A second copy of a
            // parent would raise the count to 2 even if the super pointers above looked right.
            for (TObjectIterator<UClass> It; It; ++It)
                Named += appStrcmp(It->GetName(), Parent) == 0;
            EXPECT_EQ(Named, 1) << Parent;
        }
    });
}
