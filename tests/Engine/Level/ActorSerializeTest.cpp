// What an actor stores beside its tagged properties: the hard-attachment
// matrix (checked against the bytes left), the light effect that older
// packages derive from the class name, and the corona fix-up on loading.
#include "ByteArchive.h"
#include "LevelTestSupport.h"

// Named so that its script name is "Sunlight".
class ASunlight : public AActor
{
    DECLARE_CLASS(ASunlight, AActor, 0, Engine)
    ASunlight() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ASunlight)

class ActorSerialize : public LevelWorld
{
protected:
    // Runs only the matrix step of the actor's serialization, so the bytes hold nothing but the
    // flag and, if there is one, the matrix. A first archive argument of 0 makes a writer, and 1
    // makes a reader over the given bytes.
    std::vector<BYTE> SaveMatrixOf(AActor* Actor)
    {
        FByteVectorArchive Writer(0, 1);
        Actor->SerializeHardAttachment(Writer);
        return Writer.Bytes;
    }
};

TEST_F(ActorSerialize, AHardAttachmentMatrixRoundTripsAndItsAbsenceStays)
{
    AActor* const Source = Spawn();
    // The matrix is created on the first request. An actor never asked for one keeps a null
    // pointer, which is what Plain relies on below.
    FMatrix& M = Source->GetHardRelMatrix();
    // Sixteen different values from -3 to 4.5, so a swapped or missing element would show. All are
    // exact in binary, which lets the comparison below be made byte by byte.
    for (INT i = 0; i < 16; i++)
        (&M.M[0][0])[i] = 0.5f * (FLOAT)i - 3.f;
    const std::vector<BYTE> Saved = SaveMatrixOf(Source);
    // A four-byte flag followed by sixteen four-byte floats, 68 bytes together.
    ASSERT_EQ(Saved.size(), 4u + 16u * 4u);

    AActor* const Loaded = Spawn();
    FByteVectorArchive Reader(1, 1, Saved);
    Loaded->SerializeHardAttachment(Reader);
    ASSERT_FALSE(Reader.GetError());
    ASSERT_NE(Loaded->HardRelMatrixPtr, nullptr);
    EXPECT_EQ(memcmp(Loaded->HardRelMatrixPtr, &M, sizeof(FMatrix)), 0);

    AActor* const Plain = Spawn();
    FByteVectorArchive PlainReader(1, 1, SaveMatrixOf(Plain));
    AActor* const PlainLoaded = Spawn();
    PlainLoaded->SerializeHardAttachment(PlainReader);
    // Loading must not create a matrix that was not stored, since a null pointer is how an actor
    // says it has none.
    EXPECT_EQ(PlainLoaded->HardRelMatrixPtr, nullptr);
}

TEST_F(ActorSerialize, AMatrixCutShortOrAWrongFlagIsAnErrorNotARead)
{
    AActor* const Source = Spawn();
    Source->GetHardRelMatrix();
    std::vector<BYTE> Cut = SaveMatrixOf(Source);
    // Leaves 60 bytes after a flag that promises 64.
    Cut.resize(Cut.size() - 4);
    std::vector<BYTE> BadFlag = { 7, 0, 0, 0 };
    // Here the length is right, with 64 bytes following the flag, so only the flag value 7 can
    // cause the error.
    BadFlag.resize(4 + 64, 0);
    for (const std::vector<BYTE>& Bytes : { Cut, BadFlag })
    {
        AActor* const Loaded = Spawn();
        FByteVectorArchive Reader(1, 1, Bytes);
        Loaded->SerializeHardAttachment(Reader);
        EXPECT_TRUE(Reader.GetError());
        // A failed load leaves no matrix behind, so nobody can pick up one that is half filled.
        EXPECT_EQ(Loaded->HardRelMatrixPtr, nullptr);
    }
}

TEST_F(ActorSerialize, OldPackagesTakeTheLightEffectFromTheClassName)
{
    ASunlight* const Sun = (ASunlight*)Level->SpawnActor(ASunlight::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                         FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Sun, nullptr);
    Sun->bCorona = 1;
    Sun->bHidden = 1;
    Sun->DrawType = DT_Sprite;
    FNameIndexByteArchive Writer(0, 1);
    // The writer and the reader must carry the same version, because the version decides how the
    // data is laid out and which fix-ups run on loading.
    Writer.ArLicenseeVer = 34;
    Sun->Serialize(Writer);
    // Cleared between saving and loading, so the 2 expected below can come only from the load.
    Sun->LightEffect = 0;
    FNameIndexByteArchive Reader(1, 1, Writer.Bytes);
    Reader.ArLicenseeVer = 34;
    Sun->Serialize(Reader);
    EXPECT_EQ(Sun->LightEffect, 2);
    EXPECT_EQ(Sun->DrawType, DT_None) << "a loaded corona draws nothing itself";
    EXPECT_FALSE(Sun->bHidden);
}

TEST_F(ActorSerialize, PostLoadDropsStaleListEntriesAndClampsTheBrightness)
{
    AActor* const Actor = Spawn();
    AActor* const Rider = Spawn();
    AActor* const Stranger = Spawn();       // listed as attached but based elsewhere
    AActor* const Gone = Spawn();
    // Only Rider meets every condition for staying attached: it is not null, it is based on this
    // actor and it is not being deleted. Gone has the right base but fails on the deletion flag.
    Rider->Base = Actor;
    Gone->Base = Actor;
    Gone->bDeleteMe = 1;
    Actor->Attached.AddItem(nullptr);
    Actor->Attached.AddItem(Rider);
    Actor->Attached.AddItem(Stranger);
    Actor->Attached.AddItem(Gone);
    Actor->Touching.AddItem(Gone);
    // Touching does not ask for a base, so Stranger stays in this list although it is dropped from
    // Attached.
    Actor->Touching.AddItem(Stranger);
    Actor->Touching.AddItem(nullptr);
    Actor->LightBrightness = 400.f;
    Actor->PostLoad();
    ASSERT_EQ(Actor->Attached.Num(), 1);
    EXPECT_EQ(Actor->Attached(0), Rider);
    ASSERT_EQ(Actor->Touching.Num(), 1);
    EXPECT_EQ(Actor->Touching(0), Stranger);
    EXPECT_EQ(Actor->LightBrightness, 255.f);
    // The lists were filled by hand, so they are emptied by hand, and the deletion flag is taken
    // back too, before the world is torn down.
    Actor->Attached.Empty();
    Actor->Touching.Empty();
    Gone->bDeleteMe = 0;
}

TEST_F(ActorSerialize, AnActorCountsItsHardAttachmentMatrix)
{
    AActor* const Plain = Spawn();
    AActor* const Attached = Spawn();
    Attached->GetHardRelMatrix();
    FCountMem PlainCount, AttachedCount;
    Plain->CountMem(PlainCount);
    Attached->CountMem(AttachedCount);
    // The two actors differ only in the matrix, so subtracting the totals cancels out everything
    // else an actor counts.
    EXPECT_EQ(AttachedCount.GetTotalSize() - PlainCount.GetTotalSize(), sizeof(FMatrix));
}

TEST_F(ActorSerialize, EventsBeforeTheLevelBeginsPlayAreDropped)
{
    ALevelTestActor* const Actor = Spawn();
    // The event log is shared, so entries from earlier activity have to go before anything is
    // counted.
    GSeenEvents().clear();
    Info->bBegunPlay = 0;
    Actor->SendEvent(FName("Timer", FNAME_Add), (void*)nullptr, 0);
    EXPECT_EQ(CountEvents("Timer", Actor), 0);
    Info->bBegunPlay = 1;
    // The same call as before, now recorded once. It shows that the level's flag caused the
    // earlier silence and not the event itself.
    Actor->SendEvent(FName("Timer", FNAME_Add), (void*)nullptr, 0);
    EXPECT_EQ(CountEvents("Timer", Actor), 1);
}

TEST_F(ActorSerialize, AVersion143RigidBodyFlagGivesADefaultParameterRecord)
{
    AActor* const Source = Spawn();
    // Only the flag is set and Source gets no parameter record, so the record found after loading
    // must have been made by the load, with the default values checked below.
    Source->bIsNewKParam = 1;
    FNameIndexByteArchive Writer(0, 1);
    Writer.ArVer = 143;
    Source->Serialize(Writer);

    AActor* const Loaded = Spawn();
    FNameIndexByteArchive Reader(1, 1, Writer.Bytes);
    Reader.ArVer = 143;
    Loaded->Serialize(Reader);
    ASSERT_FALSE(Reader.GetError());
    EXPECT_TRUE(Loaded->bIsNewKParam);
    ASSERT_NE(Loaded->KinemParamsPtr, nullptr);
    const KParams& K = *Loaded->KinemParamsPtr;
    EXPECT_EQ(K.eType, eBasicKParam);
    EXPECT_EQ(K.KImpactThreshold, 800.f);
    EXPECT_EQ(K.KMass, 100.f);
    EXPECT_TRUE(K.bKAllowRotate);
    EXPECT_EQ(K.KTimeAsleep, -1.f);
    EXPECT_EQ(K.KSleepLinearSpeed, 15.f);
}

// The collision nodes an actor is filed in are the running hash's: a stored
// actor loads back filed nowhere (the file holds their addresses cut to 32
// bits), so filing it again in a new hash touches no node of the old one.
TEST_F(ActorSerialize, ALoadedActorIsFiledInNoCollisionNode)
{
    AActor* const Source = Spawn();
    // Collision nodes exist only in a hash, so one is created if the level does not have it yet.
    if (!Level->Hash)
        Level->SetActorCollision(1, 0);
    Collide(Source);
    // Without at least one node in the source, the empty list at the end would prove nothing.
    ASSERT_GT(Source->OctreeNodes.Num(), 0);
    FNameIndexByteArchive Writer(0, 1);
    Source->Serialize(Writer);

    AActor* const Loaded = Spawn();
    FNameIndexByteArchive Reader(1, 1, Writer.Bytes);
    Loaded->Serialize(Reader);
    ASSERT_FALSE(Reader.GetError());
    EXPECT_EQ(Loaded->OctreeNodes.Num(), 0);
}

// Projection records belong to the running level too: a receiver loads back
// with no projections and a projector with no record, whatever addresses
// the file holds.
TEST_F(ActorSerialize, ALoadedActorHoldsNoProjectionRecords)
{
    AActor* const Source = Spawn();
    AProjector* const Projector = (AProjector*)Level->SpawnActor(AProjector::StaticClass());
    ASSERT_NE(Projector, nullptr);
    // Addresses nothing reads: only the stored bytes matter.
    Source->Projectors.AddItem((FProjectorRenderInfo*)(PTRINT)0x1000);
    Source->StaticMeshProjectors.AddItem((FStaticProjectorInfo*)(PTRINT)0x2000);
    // The real pointer is put aside while a made-up address is saved, and put back before anything
    // can follow or release that address.
    FProjectorRenderInfo* const Kept = Projector->RenderInfo;
    Projector->RenderInfo = (FProjectorRenderInfo*)(PTRINT)0x3000;
    FNameIndexByteArchive Writer(0, 1), ProjectorWriter(0, 1);
    Source->Serialize(Writer);
    Projector->Serialize(ProjectorWriter);
    // Destroying an actor releases each entry in these lists, so the made-up addresses must be
    // gone before the actor is.
    Source->Projectors.Empty();
    Source->StaticMeshProjectors.Empty();
    Projector->RenderInfo = Kept;

    AActor* const Loaded = Spawn();
    FNameIndexByteArchive Reader(1, 1, Writer.Bytes);
    Loaded->Serialize(Reader);
    ASSERT_FALSE(Reader.GetError());
    EXPECT_EQ(Loaded->Projectors.Num(), 0);
    EXPECT_EQ(Loaded->StaticMeshProjectors.Num(), 0);

    AProjector* const LoadedProjector = (AProjector*)Level->SpawnActor(AProjector::StaticClass());
    ASSERT_NE(LoadedProjector, nullptr);
    FNameIndexByteArchive ProjectorReader(1, 1, ProjectorWriter.Bytes);
    LoadedProjector->Serialize(ProjectorReader);
    ASSERT_FALSE(ProjectorReader.GetError());
    EXPECT_EQ(LoadedProjector->RenderInfo, nullptr);
}
