// The primitive base class: its registration, its stored bounds, and the
// upright cylinder it answers with for its owner.
#include "ByteArchive.h"
#include "Level/LevelTestSupport.h"

namespace
{

// Fixture for the tests here: one bare primitive and one actor. The two are never linked, so each
// test passes Owner to the primitive's methods, or nullptr for the ownerless case.
class PrimitiveWorld : public LevelWorld
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because Spawn below needs its level.
        LevelWorld::SetUp();
        Primitive = ConstructObject<UPrimitive>(UPrimitive::StaticClass(), UObject::GetTransientPackage());
        // Radius 10 and half-height 20 at the origin: the expected numbers in the bounds, line and
        // point tests come from these, so changing them means reworking those tables.
        Owner = Spawn(FVector(0.f, 0.f, 0.f), 10.f, 20.f);
    }

    UPrimitive* Primitive = nullptr;
    ALevelTestActor* Owner = nullptr;
};

// Compares each component within an absolute 1e-4, which absorbs float rounding. An FSphere can be
// passed too, but then only its centre is compared and W needs its own check.
void ExpectVector(const FVector& Got, const FVector& Want, const char* What)
{
    EXPECT_NEAR(Got.X, Want.X, 1e-4f) << What;
    EXPECT_NEAR(Got.Y, Want.Y, 1e-4f) << What;
    EXPECT_NEAR(Got.Z, Want.Z, 1e-4f) << What;
}

} // namespace

TEST_F(PrimitiveWorld, RegistersAsPrimitiveUnderObjectInTheSystemConfig)
{
    UClass* const Class = UPrimitive::StaticClass();
    EXPECT_STREQ(Class->GetName(), "Primitive");
    EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
    EXPECT_STREQ(*Class->ClassConfigName, "System");
    EXPECT_FALSE(Primitive->BoundingBox.IsValid);
    ExpectVector(Primitive->BoundingBox.Min, FVector(0.f, 0.f, 0.f), "fresh box");
    ExpectVector(Primitive->BoundingBox.Max, FVector(0.f, 0.f, 0.f), "fresh box");
    EXPECT_EQ(Primitive->BoundingSphere.W, 0.f);
}

// Box then sphere, little-endian, after the object's part; every cut is the archive's error.
TEST_F(PrimitiveWorld, BoundsAreStoredLittleEndianAndATruncatedRecordFails)
{
    Primitive->BoundingBox = FBox(FVector(1.f, 2.f, 3.f), FVector(4.f, 5.f, 6.f));
    Primitive->BoundingSphere = FSphere(FVector(7.f, 8.f, 9.f), 10.f);
    std::vector<BYTE> Bytes;
    {
        // Mode 0 writes into Bytes; the later archives use mode 1 to read the same bytes back.
        TMemoryArchive<std::vector<BYTE>> Ar(Bytes, 0);
        Primitive->Serialize(Ar);
    }
    // Must stop the test on failure: with fewer than 41 bytes the unsigned subtraction below would
    // wrap to a huge index.
    ASSERT_GE(Bytes.size(), 41u);
    // The bounds take the last 41 bytes: six floats for the box (24), one byte for IsValid, four
    // floats for the sphere (16). Counting from the end keeps the test independent of how long the
    // object's own part is.
    const size_t At = Bytes.size() - 41;
    const BYTE OneLE[4] = { 0x00, 0x00, 0x80, 0x3F };           // 1.0f
    EXPECT_TRUE(std::equal(OneLE, OneLE + 4, Bytes.begin() + At));
    EXPECT_EQ(Bytes[At + 24], 1);                                // IsValid
    const BYTE TenLE[4] = { 0x00, 0x00, 0x20, 0x41 };           // 10.0f
    EXPECT_TRUE(std::equal(TenLE, TenLE + 4, Bytes.end() - 4));

    UPrimitive* const Loaded = ConstructObject<UPrimitive>(UPrimitive::StaticClass(), UObject::GetTransientPackage());
    {
        TMemoryArchive<std::vector<BYTE>> Ar(Bytes, 1);
        Loaded->Serialize(Ar);
        EXPECT_FALSE(Ar.GetError());
    }
    ExpectVector(Loaded->BoundingBox.Max, FVector(4.f, 5.f, 6.f), "loaded box");
    EXPECT_TRUE(Loaded->BoundingBox.IsValid);
    EXPECT_EQ(Loaded->BoundingSphere.W, 10.f);

    // Tries each cut inside the bounds, from none of their 41 bytes up to 40. The full length is
    // left out because it loads without error, as checked above.
    for (INT Cut = (INT)At; Cut < (INT)Bytes.size(); Cut++)
    {
        TMemoryArchive<std::vector<BYTE>> Ar(Bytes, 1);
        Ar.CutAt = Cut;
        Loaded->Serialize(Ar);
        EXPECT_TRUE(Ar.GetError()) << "cut at " << Cut;
    }
}

TEST_F(PrimitiveWorld, BoundsAreOneUnitBeyondTheOwnersCylinder)
{
    Owner->Location = FVector(100.f, 200.f, 300.f);
    // World space: the location plus or minus radius + 1 and half-height + 1. For X that is 100 -
    // 11 = 89 to 111, for Z 300 - 21 = 279 to 321.
    const FBox World = Primitive->GetCollisionBoundingBox(Owner);
    EXPECT_TRUE(World.IsValid);
    ExpectVector(World.Min, FVector(89.f, 189.f, 279.f), "collision box");
    ExpectVector(World.Max, FVector(111.f, 211.f, 321.f), "collision box");
    // The render box has the same size but is relative to the owner, so its location of (100, 200,
    // 300) does not appear.
    const FBox Local = Primitive->GetRenderBoundingBox(Owner);
    ExpectVector(Local.Min, FVector(-11.f, -11.f, -21.f), "render box");
    ExpectVector(Local.Max, FVector(11.f, 11.f, 21.f), "render box");
    const FSphere Sphere = Primitive->GetRenderBoundingSphere(Owner);
    ExpectVector(Sphere, FVector(0.f, 0.f, 0.f), "render sphere");
    // The sphere reaches the cylinder's rim, sqrt(10 * 10 + 20 * 20), without the extra unit the
    // boxes have. The encroach extent leaves it out as well.
    EXPECT_FLOAT_EQ(Sphere.W, appSqrt(500.f));
    ExpectVector(Primitive->GetEncroachExtent(Owner), FVector(10.f, 10.f, 20.f), "encroach extent");
    ExpectVector(Primitive->GetEncroachCenter(Owner), Owner->Location, "encroach centre");
    EXPECT_TRUE(Primitive->UseCylinderCollision(Owner));

    // Without an owner: the stored bounds, empty for a fresh primitive.
    EXPECT_FALSE(Primitive->GetCollisionBoundingBox(nullptr).IsValid);
    EXPECT_FALSE(Primitive->GetRenderBoundingBox(nullptr).IsValid);
    EXPECT_EQ(Primitive->GetRenderBoundingSphere(nullptr).W, 0.f);
}

// The owner is a cylinder of radius 10 and half-height 20 at the origin.
TEST_F(PrimitiveWorld, LineChecksAgainstTheCylinder)
{
    const struct
    {
        const char* Name;
        FVector     Start, End, Extent;
        UBOOL       bHit;
        // The fraction of the way from Start to End, drawn back by 0.001. From the side the
        // surface at X = -10 is 90 of 200 units away, so 0.45 - 0.001; a box of half-width 5 meets
        // it at -15, so 85 / 200 = 0.425 before the same step back.
        FLOAT       Time;       // when hit
        FVector     Normal;     // when hit
    } Cases[] = {
        { "from the side", { -100, 0, 0 }, { 100, 0, 0 }, { 0, 0, 0 }, 1, 0.45f - 0.001f, { -1, 0, 0 } },
        { "box from the side", { -100, 0, 0 }, { 100, 0, 0 }, { 5, 5, 5 }, 1, 0.425f - 0.001f, { -1, 0, 0 } },
        // Boxes not as high as they are wide: the cylinder grows by each of
        // its half-sizes along its own axis.
        { "tall box from the side", { -100, 0, 0 }, { 100, 0, 0 }, { 3, 3, 12 }, 1, 0.435f - 0.001f, { -1, 0, 0 } },
        { "flat box down onto the top cap", { 0, 0, 100 }, { 0, 0, -100 }, { 8, 8, 3 }, 1, 0.385f - 0.001f, { 0, 0, 1 } },
        { "down onto the top cap", { 0, 0, 100 }, { 0, 0, -100 }, { 0, 0, 0 }, 1, 0.4f - 0.001f, { 0, 0, 1 } },
        { "up into the bottom cap", { 3, 0, -100 }, { 3, 0, 0 }, { 0, 0, 0 }, 1, 0.8f - 0.001f, { 0, 0, -1 } },
        { "inside heading in", { 5, 0, 0 }, { -50, 0, 0 }, { 0, 0, 0 }, 1, 0.f, { 1, 0, 0 } },
        { "inside heading out", { 5, 0, 0 }, { 50, 0, 0 }, { 0, 0, 0 }, 0, 0.f, {} },
        { "inside along the side", { 5, 0, 0 }, { 5, 50, 0 }, { 0, 0, 0 }, 0, 0.f, {} },
        { "vertical outside the radius", { 15, 0, 1000 }, { 15, 0, -1000 }, { 0, 0, 0 }, 0, 0.f, {} },
        { "grazing the rim", { -100, 10, 0 }, { 100, 10, 0 }, { 0, 0, 0 }, 0, 0.f, {} },
        { "short of it", { -100, 0, 0 }, { -50, 0, 0 }, { 0, 0, 0 }, 0, 0.f, {} },
        { "over the top", { -100, 0, 30 }, { 100, 0, 30 }, { 0, 0, 0 }, 0, 0.f, {} },
        { "touching at the very start", { -10.0005f, 0, 0 }, { -100, 0, 0 }, { 0, 0, 0 }, 0, 0.f, {} },
    };
    for (const auto& Case : Cases)
    {
        // Starts at 0.5 to show that the incoming time neither survives a miss, which sets 1, nor
        // limits a hit: the bottom cap is still reported at about 0.8.
        FCheckResult Hit(0.5f);
        // The end point comes before the start point, and the result is nonzero for a miss.
        const UBOOL bMissed = Primitive->LineCheck(Hit, Owner, Case.End, Case.Start, Case.Extent, 0, 0);
        EXPECT_EQ(!bMissed, Case.bHit) << Case.Name;
        EXPECT_GE(Hit.Time, 0.f) << Case.Name;
        EXPECT_LE(Hit.Time, 1.f) << Case.Name;
        if (!Case.bHit)
        {
            EXPECT_EQ(Hit.Time, 1.f) << Case.Name;
            continue;
        }
        EXPECT_EQ(Hit.Actor, Owner) << Case.Name;
        // The primitive is left null on a hit; only the actor identifies what was struck.
        EXPECT_EQ(Hit.Primitive, nullptr) << Case.Name;
        EXPECT_NEAR(Hit.Time, Case.Time, 1e-5f) << Case.Name;
        ExpectVector(Hit.Normal, Case.Normal, Case.Name);
        // The location matches the drawn-back time, so it lies just short of the surface.
        ExpectVector(Hit.Location, Case.Start + (Case.End - Case.Start) * Hit.Time, Case.Name);
    }
}

TEST_F(PrimitiveWorld, ALineCheckWithoutAnOwnerMissesWithTimeOne)
{
    FCheckResult Hit(0.25f);
    // The line runs straight through the origin, so only the null owner can make it miss.
    EXPECT_EQ(Primitive->LineCheck(Hit, nullptr, FVector(100, 0, 0), FVector(-100, 0, 0), FVector(0, 0, 0), 0, 0), 1);
    EXPECT_EQ(Hit.Time, 1.f);
}

TEST_F(PrimitiveWorld, AStartInsideHeadingInHitsAtTheStartWithTheOwnersFirstSkin)
{
    UMaterial* const Skin = (UMaterial*)(UObject*)Primitive;    // any object stands for a material here
    Owner->Skins.AddItem(Skin);
    FCheckResult Hit;
    ASSERT_EQ(Primitive->LineCheck(Hit, Owner, FVector(-50, 3, 0), FVector(4, 3, 0), FVector(0, 0, 0), 0, 0), 0);
    EXPECT_EQ(Hit.Time, 0.f);
    ExpectVector(Hit.Location, FVector(4, 3, 0), "start");
    // The normal points from the axis to the start, not against the movement: (4, 3) / 5 = (0.8,
    // 0.6).
    ExpectVector(Hit.Normal, FVector(0.8f, 0.6f, 0.f), "start normal");
    EXPECT_EQ(Hit.Material, Skin);
    // Emptied so that the owner does not enter teardown with a non-material in its skins.
    Owner->Skins.Empty();
}

TEST_F(PrimitiveWorld, PointChecksAgainstTheCylinder)
{
    const struct
    {
        const char* Name;
        FVector     Location, Extent;
        UBOOL       bHit;
        // In these rows Normal is the direction from the cylinder's centre to Location, even at a
        // cap: (1, 0, -24) divided by sqrt(1 + 576). HitLocation lies on the surface, and exact
        // contact, such as 15 = 10 + 5, is a miss.
        FVector     Normal, HitLocation;   // when hit
    } Cases[] = {
        { "a point inside", { 5, 0, 0 }, { 0, 0, 0 }, 1, { 1, 0, 0 }, { 10, 0, 0 } },
        { "a box over the top cap", { 0, 0, 24 }, { 0, 0, 5 }, 1, { 0, 0, 1 }, { 0, 0, 20 } },
        { "a box under the bottom cap", { 1, 0, -24 }, { 0, 0, 5 }, 1, { (FLOAT)(1 / appSqrt(577.f)), 0, (FLOAT)(-24 / appSqrt(577.f)) }, { 1, 0, -20 } },
        { "a box touching the side", { 15, 0, 0 }, { 5, 5, 5 }, 0, {}, {} },
        { "a box touching the top", { 0, 0, 25 }, { 0, 0, 5 }, 0, {}, {} },
        { "only X is the horizontal extent", { 0, 14, 0 }, { 5, 0, 0 }, 1, { 0, 1, 0 }, { 0, 10, 0 } },
        { "Y is not", { 0, 14, 0 }, { 0, 5, 0 }, 0, {}, {} },
    };
    for (const auto& Case : Cases)
    {
        FCheckResult Hit;
        const UBOOL bMissed = Primitive->PointCheck(Hit, Owner, Case.Location, Case.Extent, 0);
        EXPECT_EQ(!bMissed, Case.bHit) << Case.Name;
        if (!Case.bHit)
            continue;
        EXPECT_EQ(Hit.Actor, Owner) << Case.Name;
        ExpectVector(Hit.Normal, Case.Normal, Case.Name);
        ExpectVector(Hit.Location, Case.HitLocation, Case.Name);
    }
    FCheckResult Hit;
    // The point is the origin, inside where the owner stands, yet without an owner it misses.
    EXPECT_EQ(Primitive->PointCheck(Hit, nullptr, FVector(0, 0, 0), FVector(0, 0, 0), 0), 1);
}

TEST_F(PrimitiveWorld, TheEnginesCylinderIsWhatActorsAnswerWith)
{
    UPrimitive* const Cylinder = ConstructObject<UPrimitive>(UPrimitive::StaticClass(), UObject::GetTransientPackage());
    ASSERT_NE(Cylinder, nullptr);
    EXPECT_EQ(Cylinder->GetClass(), UPrimitive::StaticClass());
    UEngine* const Engine = (UEngine*)UObject::StaticConstructObject(UGameEngine::StaticClass(), UObject::GetTransientPackage(),
                                                                     NAME_None, 0, nullptr, GError);
    Engine->Cylinder = Cylinder;
    Level->Engine = Engine;
    // Nothing is assigned to the owner here; its answer is found through Level->Engine->Cylinder.
    EXPECT_EQ(Owner->GetPrimitive(), Cylinder);
    // Detaches the engine made for this test before the fixture tears the level down.
    Level->Engine = nullptr;
}

TEST_F(PrimitiveWorld, CountsItsBoundsUnderTheGeometryCategory)
{
    class FCategoryCount : public FCountMem
    {
    public:
        const char* Closed = nullptr;
        void EndUObject(bool bFlag) override
        {
            // Reads the category before the base call, which may change the counter's state.
            // Closed stays null if no object ends at level 1, hence the assertion before the
            // string compare.
            if (iObjectLevel == 1)
                Closed = szCategory;
            FCountMem::EndUObject(bFlag);
        }
    };
    FCategoryCount Whole;
    Primitive->CountMem(Whole);
    ASSERT_NE(Whole.Closed, nullptr);
    EXPECT_STREQ(Whole.Closed, "Engine.Geometry");
    FCountMem ObjectPart;
    // The qualified call bypasses the override and counts the UObject part alone, so the
    // difference must cover at least the box and the sphere.
    Primitive->UObject::CountMem(ObjectPart);
    EXPECT_GE(Whole.GetTotalSize(), ObjectPart.GetTotalSize() + sizeof(FBox) + sizeof(FSphere));
}
