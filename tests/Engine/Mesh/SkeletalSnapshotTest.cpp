// Checkpoint snapshots of the root-motion record: the stored bytes, the
// restore onto an instance with or without a record, what a bad snapshot
// cannot do, and the capture, drop and restore of a level's pawns.
#include "Mesh/AnimPoseFixture.h"
#include "ByteArchive.h"

// Snapshots are checked mostly through their stored bytes: Get copies an instance's root-motion
// record into a snapshot object, Serialize writes or reads it, and Set puts it onto an instance.
// Stored and Loaded wrap the two directions of Serialize in memory archives, so a test can compare
// or damage the bytes between them. The last test leaves these calls to the level-wide capture,
// drop and restore functions, which keep each snapshot in the pawn's AnimInfo.
class SkeletalSnapshot : public AnimPoseWorld
{
protected:
    UInfoOfAnim* NewSnapshot()
    {
        return ConstructObject<UInfoOfAnim>(UInfoOfAnim::StaticClass(), UObject::GetTransientPackage());
    }

    // A record whose every field differs from a fresh one's.
    static skm_SRootMotionInfos FullRecord()
    {
        skm_SRootMotionInfos R = {};
        R.m_eRootMotionMode = skm_ERootMotionMode_DummyRoot;
        R.m_RootLocation = FVector(1.f, 2.f, 3.f);
        R.m_RootRotation = FRotator(4, 5, 6);
        R.m_iBoneIndexForRoot = 6;
        R.m_LastRootLocation = FVector(7.f, 8.f, 9.f);
        R.m_LastRootRotation = FRotator(10, 11, 12);
        R.m_LockedLocalTrafo = FCoords(FVector(13.f, 14.f, 15.f));
        R.m_bRootTrafoStale = 1;
        R.m_bRelockRoot = 1;
        R.m_LockedTrafo = FCoords(FVector(16.f, 17.f, 18.f));
        R.m_LockedTrafoOrthoRotation = FRotator(19, 20, 21);
        R.m_NewRootRaw = FCoords(FVector(22.f, 23.f, 24.f));
        R.m_NewRootTrafo = FCoords(FVector(25.f, 26.f, 27.f));
        R.m_ActualRootInfosValid = 1;
        R.m_ActualRootBeforeRMTransformation = FCoords(FVector(28.f, 29.f, 30.f));
        return R;
    }

    static std::vector<BYTE> Stored(UInfoOfAnim* Snapshot)
    {
        FByteVectorArchive Writer(0, 1);
        Snapshot->Serialize(Writer);
        return Writer.Bytes;
    }

    // Returns the snapshot even when reading failed and reports the failure through bError, so a
    // test can go on to check what Set does with a refused snapshot.
    UInfoOfAnim* Loaded(const std::vector<BYTE>& Bytes, UBOOL& bError)
    {
        UInfoOfAnim* const Snapshot = NewSnapshot();
        FByteVectorArchive Reader(1, 1, Bytes);
        Snapshot->Serialize(Reader);
        bError = Reader.IsError();
        return Snapshot;
    }
};

TEST_F(SkeletalSnapshot, AnInstanceWithoutRootMotionGivesFourBytesThatRestoreNothing)
{
    UInfoOfAnim* const Snapshot = NewSnapshot();
    Snapshot->Get(Instance);
    // Without a record only the four-byte flag is stored, and it is zero.
    EXPECT_EQ(Stored(Snapshot), (std::vector<BYTE>{ 0, 0, 0, 0 }));

    Snapshot->Set(Instance);
    EXPECT_EQ(Instance->m_pstRootMotionInfos, nullptr);
    // The empty snapshot must not clear an existing record either, so bone 6 has to survive the
    // second Set.
    Instance->m_pstRootMotionInfos = new skm_SRootMotionInfos(FullRecord());
    Snapshot->Set(Instance);
    EXPECT_EQ(Instance->m_pstRootMotionInfos->m_iBoneIndexForRoot, 6);
}

TEST_F(SkeletalSnapshot, AFullRecordRoundTripsExactlyWithoutAddingTheRootMotionBone)
{
    Instance->m_pstRootMotionInfos = new skm_SRootMotionInfos(FullRecord());
    UInfoOfAnim* const Snapshot = NewSnapshot();
    Snapshot->Get(Instance);
    const std::vector<BYTE> Bytes = Stored(Snapshot);
    // The flag, the mode byte, five vectors or rotators, five frames and four integers.
    EXPECT_EQ(Bytes.size(), 4u + 1u + 5u * 12u + 5u * 48u + 4u * 4u);
    // Bytes 0 to 3 hold the flag, which makes index 4 the mode byte.
    EXPECT_EQ(Bytes[4], skm_ERootMotionMode_DummyRoot);

    UBOOL bError = 0;
    UInfoOfAnim* const Back = Loaded(Bytes, bError);
    ASSERT_FALSE(bError);
    // A second actor with the same mesh gets an instance of its own that has no record yet, so Set
    // has to create one.
    ALevelTestActor* const Other = Spawn();
    Other->Mesh = Mesh;
    USkeletalMeshInstance* const Fresh = SkeletalMeshInstanceOf(Other);
    ASSERT_TRUE(Fresh);
    // Both instances share this mesh, so a bone added by the restore would show in its skeleton.
    // The count is taken before Set for that reason.
    const INT Bones = Mesh->RefSkeleton.Num();
    Back->Set(Fresh);
    ASSERT_NE(Fresh->m_pstRootMotionInfos, nullptr);
    EXPECT_EQ(Mesh->RefSkeleton.Num(), Bones);
    // Capturing again and comparing the bytes covers every stored field at once.
    UInfoOfAnim* const Again = NewSnapshot();
    Again->Get(Fresh);
    EXPECT_EQ(Stored(Again), Bytes);
}

TEST_F(SkeletalSnapshot, AModeAboveThreeIsRefusedAndARootBoneOutsideTheSkeletonIsNotApplied)
{
    Instance->m_pstRootMotionInfos = new skm_SRootMotionInfos(FullRecord());
    UInfoOfAnim* const Snapshot = NewSnapshot();
    Snapshot->Get(Instance);
    std::vector<BYTE> Bytes = Stored(Snapshot);
    // The record is removed so that anything Set applies below shows up as a non-null pointer.
    delete Instance->m_pstRootMotionInfos;
    Instance->m_pstRootMotionInfos = nullptr;

    // Modes run up to 3, so 4 is the first value the reader has to refuse.
    Bytes[4] = 4;
    UBOOL bError = 0;
    UInfoOfAnim* const BadMode = Loaded(Bytes, bError);
    EXPECT_TRUE(bError);
    BadMode->Set(Instance);
    EXPECT_EQ(Instance->m_pstRootMotionInfos, nullptr);

    // These are the nearest values on either side of the valid range 0 to NumBones - 1. They are
    // put straight into the good snapshot, so Set itself has to reject them, not the reader.
    for (const INT Bone : { -1, NumBones })
    {
        Snapshot->RootMotionInfos.m_iBoneIndexForRoot = Bone;
        Snapshot->Set(Instance);
        EXPECT_EQ(Instance->m_pstRootMotionInfos, nullptr) << Bone;
    }
}

TEST_F(SkeletalSnapshot, ACheckpointSnapshotsSkeletalPawnsAndPutsTheirRecordsBack)
{
    ALevelTestPawn* const Walker = Spawn<ALevelTestPawn>();
    // Statue never gets a mesh, so the capture has to pass it over.
    ALevelTestPawn* const Statue = Spawn<ALevelTestPawn>();
    ASSERT_TRUE(Walker && Statue);
    Walker->Mesh = Mesh;
    USkeletalMeshInstance* const Walking = SkeletalMeshInstanceOf(Walker);
    ASSERT_TRUE(Walking);
    Walking->m_pstRootMotionInfos = new skm_SRootMotionInfos(FullRecord());

    CaptureCheckpointAnims(Level);
    ASSERT_NE(Walker->AnimInfo, nullptr);
    EXPECT_EQ(Walker->AnimInfo->GetOuter(), Level);
    EXPECT_EQ(Statue->AnimInfo, nullptr);
    DropCheckpointAnims(Level);
    EXPECT_EQ(Walker->AnimInfo, nullptr);

    // The drop cleared AnimInfo, so a new capture is needed before restoring.
    CaptureCheckpointAnims(Level);
    // With the live record gone, only the snapshot can supply the values checked below.
    delete Walking->m_pstRootMotionInfos;
    Walking->m_pstRootMotionInfos = nullptr;
    RestoreCheckpointAnims(Level);
    // Restoring also uses the snapshot up: the pawn no longer refers to it.
    EXPECT_EQ(Walker->AnimInfo, nullptr);
    ASSERT_NE(Walking->m_pstRootMotionInfos, nullptr);
    EXPECT_EQ(Walking->m_pstRootMotionInfos->m_RootLocation, FVector(1.f, 2.f, 3.f));
}
