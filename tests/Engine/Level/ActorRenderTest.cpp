// The actor's render records: predicted boxes and leaves, the visible lists,
// ambient light, the transparency classification, the light scan and a
// light's cost; and the life-cycle hooks that release what an actor owns.
#include <map>

#include "LevelTestSupport.h"
#include "SkeletalPool.h"
#include "SkeletonMaker.h"

namespace
{

// A model of 100-unit leaf cells along X (leaf i spans [100 i, 100 i + 100)),
// every leaf in zone 1 and the same lights in every leaf.
class FRenderModel : public FTestModel
{
public:
    // Goes up by one for each leaf search, so a test can tell a leaf list that was kept from one
    // that was looked up again.
    INT                   Searches = 0;
    // LeafLights hands out this whole list for whatever leaf is asked. An actor spread over three
    // leaves is therefore offered each light three times.
    std::vector<AActor*>  Lights;
    TArray<FLightMapTexture> Textures;
    TArray<FLightMap>        Maps;

    // Both ends of the range are inclusive. The box [124, 176] gives leaf 1 alone, while a box
    // ending exactly at 200 would also take leaf 2. Negative indices are skipped, there is no
    // upper limit, and the leaves are appended to whatever the caller's array already holds.
    void BoxLeaves(const FBox& Box, TArray<INT>& Leaves) override
    {
        Searches++;
        for (INT i = appFloor(Box.Min.X / 100.f); i <= appFloor(Box.Max.X / 100.f); i++)
            if (i >= 0)
                Leaves.AddItem(i);
    }
    INT LeafZone(INT iLeaf) override { return 1; }
    void LeafLights(INT iLeaf, TArray<AActor*>& Out) override
    {
        for (AActor* L : Lights)
            Out.AddItem(L);
    }
    TArray<FLightMapTexture>* LightMapTextures() override { return &Textures; }
    TArray<FLightMap>* LightMaps() override { return &Maps; }
};

// Counts the bytes each category receives, nested categories included.
class FCategoryCount : public FCountMem
{
public:
    // Category names in the order they were opened, so an outer category stands before the ones
    // nested in it.
    std::vector<std::string> Opened;
    void BeginUObject(UObject* Object, const char* Category) override
    {
        Opened.push_back(Category);
        FCountMem::BeginUObject(Object, Category);
    }
};

} // namespace

class ActorRender : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        // A new model for every test, so the search count starts at zero and the light and light
        // map lists start empty. It is hooked into the level only after the base set-up has run.
        Model = new FRenderModel;
        Level->ModelChecks = Model;
    }
    void TearDown() override
    {
        LevelWorld::TearDown();
    }

    // A mover of 10-unit extent at X, registered as visible in a built level.
    AActor* Mover(FLOAT X, BYTE Physics)
    {
        AActor* const A = Spawn(FVector(X, 0.f, 0.f), 10.f, 10.f);
        A->bIsAMover = 1;
        A->Physics = Physics;
        // Any record made during the spawn would predate the mover flag and the physics mode set
        // above. Clearing it makes the next request work from the new settings.
        A->ClearRenderData();
        return A;
    }

    // A material of the opaque pass, or (with a blend mode) of the translucent pass.
    static UMaterial* Material(UBOOL bBlended)
    {
        URevMat* const M = ConstructObject<URevMat>(URevMat::StaticClass(), UObject::GetTransientPackage());
        M->BlendMode = bBlended ? 1 : 0;
        return M;
    }

    FRenderModel*   Model = nullptr;
};

TEST_F(ActorRender, AMovingBrushKeepsItsLeavesWithinItsPredictedBox)
{
    // Not a mover: an unregistered mover is searched again at every update.
    AActor* const A = Spawn(FVector(150.f, 0.f, 0.f), 10.f, 10.f);
    // This mode widens the bounds by 16 units on each side. The actor at 150 has bounds [140,
    // 160], which gives the box [124, 176].
    A->Physics = PHYS_MovingBrush;
    A->GetActorRenderData();
    // Taken after the first request, so the comparisons below count only the searches made by
    // later ones.
    const INT Searches = Model->Searches;
    EXPECT_EQ(A->Leaves.Num(), 1);          // [124, 176]

    A->Location.X += 10.f;                  // bounds [150, 170] inside [124, 186]
    // Clearing makes the record stale but must not throw away the predicted box or the leaves,
    // since the next request decides from that box whether it has to search.
    A->ClearRenderData();
    A->GetActorRenderData();
    EXPECT_EQ(Model->Searches, Searches);

    // The bounds are now [160, 180], and 180 lies beyond the box's end at 176. The new box starts
    // at 160 - 16 = 144, measured from the new place and not from the old box.
    A->Location.X += 10.f;                  // 20 from the start: out of the box
    A->ClearRenderData();
    A->GetActorRenderData();
    EXPECT_EQ(Model->Searches, Searches + 1);
    EXPECT_EQ(A->ActorRenderData->PredictedBox.Min.X, 144.f);
}

TEST_F(ActorRender, PredictedBoxesFollowThePhysicsMode)
{
    // MinX is the low X edge expected of the box. The actor stands at 100 with an extent of 10, so
    // its bare bounds start at 90. Falling actors and particle actors get 128 units of margin,
    // which gives -38, even when the particle actor is at rest.
    struct FCase { BYTE Physics; BYTE DrawType; FLOAT MinX; };
    const FCase Cases[] = {
        { PHYS_None, DT_Sprite, 90.f },                         // the bounds themselves
        { PHYS_None, DT_Particle, 90.f - 128.f },
        { PHYS_MovingBrush, DT_Sprite, 90.f - 16.f },
        { PHYS_Falling, DT_Sprite, 90.f - 128.f },
        { PHYS_Rotating, DT_Sprite, 100.f - 1.2f * FVector(10.f, 10.f, 10.f).Size() },
    };
    for (const FCase& C : Cases)
    {
        AActor* const A = Spawn(FVector(100.f, 0.f, 0.f), 10.f, 10.f);
        A->Physics = C.Physics;
        A->DrawType = C.DrawType;
        // For the rotating case the box is built round the centre and not from the bounds: the
        // diagonal of (10, 10, 10) is about 17.32, times 1.2 is 20.78, so the edge lies near 79.2.
        // The tolerance allows for the square root.
        EXPECT_NEAR(A->GetActorRenderData()->PredictedBox.Min.X, C.MinX, 1e-3f) << (int)C.Physics;
        EXPECT_TRUE(A->ActorRenderData->PredictedBox.IsValid);
    }
}

TEST_F(ActorRender, AnUnchangedActorAtRestKeepsItsLeaves)
{
    AActor* const A = Spawn(FVector(150.f, 0.f, 0.f), 10.f, 10.f);
    A->GetActorRenderData();
    const INT Searches = Model->Searches;
    // Nothing has moved, so the second request sees the same bounds as the first. Clearing the
    // record is not in itself a reason to search again.
    A->ClearRenderData();
    A->GetActorRenderData();
    EXPECT_EQ(Model->Searches, Searches);
}

TEST_F(ActorRender, VisibleListsFollowHiding)
{
    AActor* const A = Mover(150.f, PHYS_None);
    // Switched on after the mover was spawned, so the spawn itself does not put it in the lists.
    // From here on, registering takes effect.
    Level->BuiltRenderData = 1;
    A->bHidden = 1;
    // Registering a hidden actor must leave the list empty.
    A->UpdateRegisterDynamicVisible();
    EXPECT_EQ(Level->DynamicVisibleActorsNFM.Num(), 0);

    A->SetbHidden(0);
    // The repeated call must not add a second entry, or a single removal would leave a stale one
    // behind.
    A->SetbHidden(0);
    ASSERT_EQ(Level->DynamicVisibleActorsNFM.Num(), 1);
    EXPECT_EQ(Level->DynamicVisibleActorsNFM(0), A->ActorRenderData);
    // The per-leaf table has to agree with the level's list. X = 150 falls in leaf 1, and index 0
    // means that the record is the first entry there.
    EXPECT_EQ(Level->PseudoDynamicLeavesTable(1).DynamicActorsTable.FindItemIndex(A->ActorRenderData), 0);

    A->SetbHidden(1);
    // Hiding twice must be harmless too, with the record gone from both the level's list and the
    // leaf's table after the first call.
    A->SetbHidden(1);
    EXPECT_EQ(Level->DynamicVisibleActorsNFM.Num(), 0);
    EXPECT_EQ(Level->PseudoDynamicLeavesTable(1).DynamicActorsTable.Num(), 0);

    AActor* const Fixed = Spawn(FVector(0.f, 0.f, 0.f));
    ASSERT_EQ(Level->DynamicVisibleActorsFM.Num(), 1) << "spawning registers; not a mover: the fixed list";
    EXPECT_EQ(Level->DynamicVisibleActorsFM(0), Fixed->ActorRenderData);
}

TEST_F(ActorRender, DestroyingARegisteredActorTakesItsRecordOutOfTheLists)
{
    AActor* const A = Mover(150.f, PHYS_None);
    Level->BuiltRenderData = 1;
    // The flag is written directly and then cleared through the setter, because it is the setter
    // that registers the actor in the lists.
    A->bHidden = 1;
    A->SetbHidden(0);
    ASSERT_EQ(Level->DynamicVisibleActorsNFM.Num(), 1);
    // Creates the light record as well, so that destruction has both kinds of record to release.
    A->GetLightRenderData();
    // The lists hold pointers to the actor's record, so the record must leave them before it is
    // freed. ConditionalDestroy runs the clean-up but does not free the object's memory, which is
    // why A can still be read below.
    A->ConditionalDestroy();
    EXPECT_EQ(Level->DynamicVisibleActorsNFM.Num(), 0);
    EXPECT_EQ(Level->PseudoDynamicLeavesTable(1).DynamicActorsTable.Num(), 0);
    EXPECT_EQ(A->ActorRenderData, nullptr);
    EXPECT_EQ(A->LightRenderData, nullptr);
}

TEST_F(ActorRender, AmbientLightComesFromTheZones)
{
    AActor* const Dark = Spawn(FVector(150.f, 0.f, 0.f), 10.f, 10.f);
    // With zone light refused and no glow of its own, the actor has no source of ambient light
    // left, and the colour comes out black with a zero fourth channel.
    Dark->bNoAmbientLight = 1;
    Dark->AmbientGlow = 0;
    const FColor C = Dark->GetActorRenderData()->AmbientColor;
    EXPECT_EQ(C, FColor(0, 0, 0, 0));

    // The level info is the zone: white at full brightness, saturation 255 (grey).
    Info->AmbientBrightness = 255;
    Info->AmbientSaturation = 255;
    AActor* const Lit = Spawn(FVector(150.f, 0.f, 0.f), 10.f, 10.f);
    EXPECT_EQ(Lit->GetActorRenderData()->AmbientColor, FColor(255, 255, 255, 0));
    // With the zone dark again, what remains is the actor's own glow, and 51 goes into each colour
    // channel unchanged.
    Info->AmbientBrightness = 0;
    Lit->AmbientGlow = 51;
    Lit->ClearRenderData();
    Lit->Location.X += 200.f;               // out of the predicted box: recomputed
    EXPECT_EQ(Lit->GetActorRenderData()->AmbientColor, FColor(51, 51, 51, 0));
}

TEST_F(ActorRender, TransparencyComesFromTheMaterials)
{
    UMaterial* const Solid = Material(0);
    UMaterial* const Glass = Material(1);
    UStaticMesh* const Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
    Mesh->Materials.AddZeroed(2);
    Mesh->Materials(0).Material = Mesh->Materials(1).Material = Solid;
    AActor* const A = Spawn();
    A->DrawType = DT_StaticMesh;
    A->StaticMesh = Mesh;
    // A null skin does not override, so slot 0 keeps the mesh's solid material while slot 1
    // becomes glass. One material of each kind sets both flags at once.
    A->Skins.AddItem(nullptr);
    A->Skins.AddItem(Glass);
    A->UpdateTransparenceFlags();
    EXPECT_TRUE(A->bIsOpaque);
    EXPECT_TRUE(A->bIsTransparent);
    EXPECT_FALSE(A->bIsGlow);
    // The skins and the mesh are removed so that the cases below depend on the draw type alone.
    A->Skins.Empty();
    A->StaticMesh = nullptr;

    struct FCase { BYTE DrawType; UBOOL bOpaque, bTransparent; };
    // These are the defaults when no material is there to decide: a sprite counts as transparent,
    // a mesh or particle actor as opaque, and an actor that draws nothing as neither.
    const FCase Cases[] = { { DT_Sprite, 0, 1 }, { DT_Mesh, 1, 0 }, { DT_Particle, 1, 0 }, { DT_None, 0, 0 } };
    for (const FCase& C : Cases)
    {
        A->DrawType = C.DrawType;
        A->UpdateTransparenceFlags();
        EXPECT_EQ((UBOOL)A->bIsOpaque, C.bOpaque) << (int)C.DrawType;
        EXPECT_EQ((UBOOL)A->bIsTransparent, C.bTransparent) << (int)C.DrawType;
    }

    // A child on a bone lends its flags.
    AActor* const Child = Spawn();
    Child->DrawType = DT_Sprite;
    Child->AttachmentBone = FName("Hand", FNAME_Add);
    A->Attached.AddItem(Child);
    // The mesh alone would be opaque only, as in the table above, so the transparent flag can come
    // only from the sprite child.
    A->DrawType = DT_Mesh;
    A->UpdateTransparenceFlags();
    EXPECT_TRUE(A->bIsOpaque);
    EXPECT_TRUE(A->bIsTransparent);
    A->Attached.Empty();
}

TEST_F(ActorRender, ALightReachedFromSeveralLeavesIsNamedOnce)
{
    AActor* const Light = Spawn(FVector(150.f, 0.f, 0.f));
    Light->LightType = 1;
    // The radius in world units is 25 * (10 + 1) = 275.
    Light->LightRadius = 10.f;              // 275 units
    Light->bStatic = 1;
    Light->LightGroup01_DefaultBSP = 1;
    AActor* const Sun = Spawn(FVector(100000.f, 0.f, 0.f));
    Sun->LightType = 1;
    Sun->LightEffect = 2;
    Sun->bStatic = 1;
    Sun->LightGroup01_DefaultBSP = 1;
    // Stands at the same spot as Sun and differs from it only in having no sun effect, so its
    // absence from the result shows that distance is tested for ordinary lights.
    AActor* const Far = Spawn(FVector(100000.f, 0.f, 0.f));
    Far->LightType = 1;
    Far->bStatic = 1;
    Far->LightGroup01_DefaultBSP = 1;
    Model->Lights = { Light, Sun, Far };

    // An extent of 100 gives bounds [50, 250], which touch leaves 0, 1 and 2. Three leaves with
    // three lights each make nine offers, from which only two names may remain.
    AActor* const A = Spawn(FVector(150.f, 0.f, 0.f), 100.f, 10.f);
    // With this flag set, the static lights are named in the dynamic list and the static one stays
    // empty.
    A->bUseDynamicLights = 1;
    A->GetActorRenderData();
    ASSERT_EQ(A->Leaves.Num(), 3);
    TArray<FString> Static, Dynamic;
    A->ScanInfluencingLights(Static, Dynamic);
    ASSERT_EQ(Dynamic.Num(), 2);
    EXPECT_STREQ(*Dynamic(0), Light->GetName());
    EXPECT_STREQ(*Dynamic(1), Sun->GetName()) << "a sun light reaches any distance";
    EXPECT_EQ(Static.Num(), 0);

    // A light of another group is not taken.
    A->LightGroup = 1;
    // Emptied so that names left from the first scan cannot be taken for results of the second.
    Dynamic.Empty();
    A->ScanInfluencingLights(Static, Dynamic);
    EXPECT_EQ(Dynamic.Num(), 0);
}

TEST_F(ActorRender, ALightsCostCountsTheLightMapsItShares)
{
    AActor* const Light = Spawn();
    AActor* const Other = Spawn();
    FLightMap Shared, Foreign;
    Shared.Bitmaps.AddZeroed(2);
    Shared.Bitmaps(0).LightActor = Light;
    // MaxX and MaxY are the last texel's coordinates, so each side is one larger than the value
    // stored.
    Shared.Bitmaps(0).MaxX = 99;            // 100 x 100
    Shared.Bitmaps(0).MaxY = 99;
    Shared.Bitmaps(1).LightActor = Other;
    Shared.Bitmaps(1).MaxX = 49;            // 50 x 100
    Shared.Bitmaps(1).MaxY = 99;
    Foreign.Bitmaps.AddZeroed(1);
    Foreign.Bitmaps(0).LightActor = Other;
    // 1000 x 1 texels belonging to another light. Counting them would raise the sum from 15000 to
    // 16000.
    Foreign.Bitmaps(0).MaxX = 999;
    // The array stores a copy, so the bitmaps have to be filled in before this point.
    Model->Maps.AddItem(Shared);
    Model->Maps.AddItem(Foreign);
    Model->Textures.AddZeroed(2);
    Model->Textures(0).LightMaps.AddItem(0);
    Model->Textures(0).LightMaps.AddItem(1);
    Model->Textures(1).LightMaps.AddItem(0);
    Model->Textures(1).bStaticLightmap = 1;
    // Shared holds a bitmap of this light, so all its texels count, the other light's too: 100 *
    // 100 + 50 * 100 = 15000. Foreign has none of this light and adds nothing. The second texture
    // is static and is passed over, or Shared would count twice. Divided by 50000, the cost is
    // 0.3.
    EXPECT_FLOAT_EQ(Light->ComputeDynLightComplexity(), 15000.f / 50000.f);
}

/*-----------------------------------------------------------------------------
    Life cycle.
-----------------------------------------------------------------------------*/

TEST_F(ActorRender, ALightIsCountedInItsOwnCategoryAndAsAnActor)
{
    AActor* const Light = Level->SpawnActor(ALight::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                            FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
    ASSERT_TRUE(Light);
    FCategoryCount Count;
    Light->CountMem(Count);
    // A lower bound, because further categories may be opened inside these two. The order matters:
    // the light's own category encloses the general one.
    ASSERT_GE(Count.Opened.size(), 2u);
    EXPECT_EQ(Count.Opened[0], "Actor.Lights");
    EXPECT_EQ(Count.Opened[1], "Actor");
}

TEST_F(ActorRender, UpdateAnimationPlacesBoneAttachmentsOnlyWhenForced)
{
    // A pool that already exists is used and left alone. Only one created here is destroyed at the
    // end.
    const UBOOL bOwnPool = !GSkeletalMeshDataPool;
    if (bOwnPool)
        CreateSkeletalPool();
    AActor* const A = Spawn();
    A->DrawType = DT_Mesh;
    A->Mesh = MakeSkeleton({ { "Root", 0 }, { "Hand", 0 } });
    // Placed far from the bone, so that any placement would show as a change of location.
    AActor* const Child = Spawn(FVector(0.f, 0.f, 500.f));
    Child->AttachmentBone = FName("Hand", FNAME_Add);
    A->Attached.AddItem(Child);
    const FVector Away = Child->Location;
    A->UpdateAnimation(0.1f);
    EXPECT_EQ(Child->Location, Away) << "not forced: the attachment stays where it is";
    A->bForceSkelUpdate = 1;
    A->UpdateAnimation(0.1f);
    // Forced: the pose is evaluated and the attachment goes to its bone, ten units from the root.
    EXPECT_NEAR((Child->Location - A->Location).Size(), 10.f, 1e-3f);
    A->Attached.Empty();
    A->Mesh = nullptr;
    if (bOwnPool)
        DestroySkeletalPool();
}

TEST_F(ActorRender, DestroyReleasesProjectorsAndRigidBodyParameters)
{
    AActor* const A = Spawn();
    FProjectorRenderInfo* const Shared = new FProjectorRenderInfo;
    // A new record starts with one reference. The second one matches the second list entry, since
    // each entry gives back one when the actor is destroyed. Shared may not be read after that.
    Shared->AddReference();                 // held by the actor twice
    A->Projectors.AddItem(Shared);
    A->Projectors.AddItem(Shared);
    FProjectorRenderInfo* const Kept = new FProjectorRenderInfo;
    Kept->AddReference();                   // someone else holds it too
    FStaticProjectorInfo* const Fixed = new FStaticProjectorInfo;
    // Fixed holds one of the two references to Kept. Destroying the actor gives that one back, so
    // the count goes from 2 to 1 and the record outlives the actor.
    Fixed->RenderInfo = Kept;
    A->StaticMeshProjectors.AddItem(Fixed);
    A->KinemParamsPtr = new KParams;
    A->ConditionalDestroy();
    EXPECT_EQ(A->Projectors.Num(), 0);
    EXPECT_EQ(A->StaticMeshProjectors.Num(), 0);
    EXPECT_EQ(A->KinemParamsPtr, nullptr);
    EXPECT_EQ(Kept->ReferenceCount, 1);
    // Gives back the last reference, the one taken for the outside holder.
    Kept->RemoveReference();
}

TEST_F(ActorRender, EditingClampsTheBrightnessAndDropsEmptyAttachments)
{
    AActor* const A = Spawn();
    A->LightBrightness = 400.f;
    A->Attached.AddItem(nullptr);
    const INT Revision = A->RenderRevision;
    A->PostEditChange();
    EXPECT_EQ(A->LightBrightness, 255.f);
    EXPECT_EQ(A->Attached.Num(), 0);
    // One edit raises the revision by exactly one, however many values it corrected.
    EXPECT_EQ(A->RenderRevision, Revision + 1);

    Info->DistanceFogEnd = 900.f;
    // Editing the level info also copies the fog end into the value used at run time.
    Info->PostEditChange();
    EXPECT_EQ(Info->RealDistanceFogEnd, 900.f);
}

TEST(ColourService, HueSaturationAndBrightness)
{
    // Saturation 255 is grey; every channel is lifted by 0.0003; the fourth is full.
    struct FCase { BYTE H, S, V; FLOAT R, G, B; };
    const FCase Cases[] = {
        { 0, 0, 255, 1.0003f, 0.0003f, 0.0003f },
        { 0, 255, 255, 1.0003f, 1.0003f, 1.0003f },
        { 100, 200, 0, 0.0003f, 0.0003f, 0.0003f },
        // The sector of green: hue 100 is 2.34 sectors in, full saturation.
        { 100, 0, 255, 0.0003f, 1.0003f, 100 * 6.f * (1.f / 256.f) - 2.f + 0.0003f },
    };
    for (const FCase& C : Cases)
    {
        // The hue circle of 256 steps has six sectors. Hue 100 gives 100 * 6 / 256 = 2.34375,
        // which is sector 2: red is out, green is full and blue has risen by the fraction, 0.34375
        // + 0.0003 = 0.34405.
        const FPlane P = FGetHSV(C.H, C.S, C.V);
        EXPECT_FLOAT_EQ(P.X, C.R) << (int)C.H << " " << (int)C.S << " " << (int)C.V;
        EXPECT_FLOAT_EQ(P.Y, C.G) << (int)C.H << " " << (int)C.S << " " << (int)C.V;
        EXPECT_FLOAT_EQ(P.Z, C.B) << (int)C.H << " " << (int)C.S << " " << (int)C.V;
        EXPECT_FLOAT_EQ(P.W, 1.f);
    }
}

TEST_F(ActorRender, BuildingRenderDataListsStaticActorsPerLeaf)
{
    AActor* const Corona = Spawn(FVector(150.f, 0.f, 0.f), 10.f, 10.f);
    Corona->bStatic = 1;
    // Hidden actors are normally left out of the leaf lists. The corona flag is what gets this one
    // in during the build.
    Corona->bHidden = 1;
    Corona->bCorona = 1;
    AActor* const Shown = Spawn(FVector(250.f, 0.f, 0.f), 10.f, 10.f);
    Shown->bStatic = 1;
    Level->BuildRenderData();
    EXPECT_TRUE(Level->BuiltRenderData);
    // Leaf 2 is read below, so the table needs at least three entries.
    ASSERT_GT(Level->LeafRenderInfo.Num(), 2);
    EXPECT_NE(Level->LeafRenderInfo(1).RenderActors.FindItemIndex(Corona), INDEX_NONE) << "a hidden corona is listed";
    EXPECT_NE(Level->LeafRenderInfo(2).RenderActors.FindItemIndex(Shown), INDEX_NONE);
    // Both tables are indexed by leaf number and must therefore have the same length.
    EXPECT_EQ(Level->PseudoDynamicLeavesTable.Num(), Level->LeafRenderInfo.Num());

    Level->LeafRenderInfo(1).RenderActors.Empty();
    // Refiling is stricter than the build: the corona exception does not apply here, so the list
    // emptied by hand stays empty.
    Level->ResetStaticFilterState(Corona);
    EXPECT_EQ(Level->LeafRenderInfo(1).RenderActors.Num(), 0) << "refiling skips hidden actors";
    Level->LeafRenderInfo(2).RenderActors.Empty();
    Level->ResetStaticFilterState(Shown);
    Level->ResetStaticFilterState(Shown);
    EXPECT_EQ(Level->LeafRenderInfo(2).RenderActors.Num(), 1) << "listed once";
}
