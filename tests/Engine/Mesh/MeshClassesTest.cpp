// The mesh base classes: an actor's instance made, kept and replaced; the
// mesh's default instance; the level-of-detail mesh's layout either side
// of its version gates.
#include "Layouts/LayoutArchive.h"
#include "Level/LevelTestSupport.h"

namespace
{

class MeshClasses : public LevelWorld
{
protected:
    template<class T> T* NewMesh()
    {
        return ConstructObject<T>(T::StaticClass(), UObject::GetTransientPackage());
    }

    static INT CountOf(UClass* Class)
    {
        INT Count = 0;
        for (UObject* Object : UObject::GObjObjects)
            Count += Object && Object->GetClass() == Class;
        return Count;
    }

    // A mesh saved at a licensee version and loaded back at the same one.
    static ULodMesh* RoundTrip(ULodMesh* Mesh, INT LicenseeVer, INT* StoredBytes = nullptr)
    {
        FLayoutArchive Save(0, 1);
        Save.ArLicenseeVer = LicenseeVer;
        Mesh->Serialize(Save);
        ULodMesh* const Loaded = ConstructObject<ULodMesh>(ULodMesh::StaticClass(), UObject::GetTransientPackage());
        FLayoutArchive Load(1, 1, Save.Bytes);
        Load.ArLicenseeVer = LicenseeVer;
        Loaded->Serialize(Load);
        EXPECT_FALSE(Load.IsError());
        EXPECT_EQ(Load.Tell(), Load.TotalSize());
        if (StoredBytes)
            *StoredBytes = (INT)Save.Bytes.size();
        return Loaded;
    }
};

} // namespace

TEST_F(MeshClasses, AnActorKeepsItsInstanceUntilItShowsAnotherMesh)
{
    ULodMesh* const First = NewMesh<ULodMesh>();
    UMesh* const Second = NewMesh<UMesh>();
    ALevelTestActor* const Actor = Spawn();
    UMeshInstance* const Instance = First->MeshGetInstance(Actor);
    ASSERT_TRUE(Instance);
    EXPECT_TRUE(Instance->IsA(ULodMeshInstance::StaticClass()));
    EXPECT_EQ(Instance->GetMesh(), First);
    EXPECT_EQ(Instance->GetActor(), Actor);
    EXPECT_EQ(Actor->MeshInstance, Instance);
    EXPECT_EQ(First->MeshGetInstance(Actor), Instance);

    // Another mesh: a plain instance, the old one deleted (the new one may take its place).
    EXPECT_EQ(CountOf(ULodMeshInstance::StaticClass()), 1);
    UMeshInstance* const Plain = Second->MeshGetInstance(Actor);
    EXPECT_EQ(Plain->GetClass(), UMeshInstance::StaticClass());
    EXPECT_EQ(Plain->GetMesh(), nullptr);       // a plain instance keeps no mesh: a bare primitive
    FCheckResult Hit;
    EXPECT_EQ(Plain->LineCheck(Hit, nullptr, FVector(0.f, 0.f, 0.f), FVector(9.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 0, 0), 1);
    EXPECT_EQ(Actor->MeshInstance, Plain);
    EXPECT_EQ(CountOf(ULodMeshInstance::StaticClass()), 0);

    // An instance in use (status bit 0) is kept, marked 2.
    UMeshInstance* const Busy = First->MeshGetInstance(Actor);
    Busy->SetStatus(1);
    UMeshInstance* const Next = NewMesh<ULodMesh>()->MeshGetInstance(Actor);
    EXPECT_NE(Next, Busy);
    EXPECT_EQ(CountOf(ULodMeshInstance::StaticClass()), 2);
    EXPECT_EQ(Busy->GetStatus(), 2);
}

// An actor shown for a while with a mesh besides its own: the instance kept
// aside for that mesh is the actor's meanwhile, then its own comes back; an
// instance that something made meanwhile for a third mesh is dropped, one
// for the shown mesh kept in its place; its own mesh shows through its own
// instance, and a dying actor keeps nothing; the kept ones go with the actor.
TEST_F(MeshClasses, AnActorShownWithAnotherMeshKeepsThatInstanceAside)
{
    ULodMesh* const Own = NewMesh<ULodMesh>();
    ULodMesh* const Shown = NewMesh<ULodMesh>();
    ALevelTestActor* const Actor = Spawn();
    Actor->Mesh = Own;
    const BYTE OwnDrawType = Actor->DrawType;
    UMeshInstance* const OwnInstance = Own->MeshGetInstance(Actor);
    const auto Made = [Before = CountOf(ULodMeshInstance::StaticClass())] {
        return CountOf(ULodMeshInstance::StaticClass()) - Before;
    };
    UMeshInstance* Kept = nullptr;
    {
        const FMeshShownAside Aside(Actor, Shown);
        Kept = Aside.Instance();
        ASSERT_TRUE(Kept);
        EXPECT_EQ(Kept->GetMesh(), Shown);
        EXPECT_EQ(Actor->Mesh, Shown);
        EXPECT_EQ(Actor->DrawType, DT_Mesh);
        EXPECT_EQ(MeshInstanceOps(Actor), &Kept->InstanceOps());
    }
    EXPECT_EQ(Actor->Mesh, Own);
    EXPECT_EQ(Actor->DrawType, OwnDrawType);
    EXPECT_EQ(Actor->MeshInstance, OwnInstance);
    EXPECT_EQ(Made(), 1);
    {
        const FMeshShownAside Again(Actor, Shown);
        EXPECT_EQ(Again.Instance(), Kept);
        NewMesh<ULodMesh>()->MeshGetInstance(Actor);    // asked of the actor meanwhile: Kept is dropped
    }
    EXPECT_EQ(Actor->MeshInstance, OwnInstance);
    EXPECT_EQ(Made(), 0) << "the third mesh's instance is not kept";
    UMeshInstance* Replacement = nullptr;
    {
        const FMeshShownAside Remade(Actor, Shown);
        NewMesh<ULodMesh>()->MeshGetInstance(Actor);
        Replacement = Shown->MeshGetInstance(Actor);
    }
    EXPECT_EQ(Made(), 1);
    EXPECT_EQ(FMeshShownAside(Actor, Shown).Instance(), Replacement);

    {
        const FMeshShownAside OwnMesh(Actor, Own);
        EXPECT_EQ(OwnMesh.Instance(), OwnInstance);
    }
    EXPECT_EQ(Made(), 1);
    Actor->bDeleteMe = 1;
    {
        const FMeshShownAside Dying(Actor, NewMesh<ULodMesh>());
        EXPECT_EQ(Dying.Instance(), Dying.Instance()->GetMesh()->DefMeshInstance);
    }
    Actor->bDeleteMe = 0;
    EXPECT_EQ(Made(), 2) << "the default instance";
    Actor->CleanupSubObjects();
    EXPECT_EQ(Made(), 0) << "the own instance gone, the default one kept";
}

TEST_F(MeshClasses, WithoutALiveActorTheMeshHandsOutItsDefaultInstance)
{
    ULodMesh* const Mesh = NewMesh<ULodMesh>();
    UMeshInstance* const Default = Mesh->MeshGetInstance(nullptr);
    ASSERT_TRUE(Default);
    EXPECT_EQ(Mesh->DefMeshInstance, Default);
    EXPECT_EQ(Default->GetMesh(), Mesh);
    EXPECT_EQ(Default->GetActor(), nullptr);
    EXPECT_EQ(Mesh->MeshGetInstance(nullptr), Default);
    EXPECT_EQ(Default->GetFlags() & MESH_InstanceObjectFlags, (DWORD)MESH_InstanceObjectFlags);
    ALevelTestActor* const Dying = Spawn();
    Dying->bDeleteMe = 1;
    EXPECT_EQ(Mesh->MeshGetInstance(Dying), Default);
    EXPECT_EQ(Dying->MeshInstance, nullptr);
    Dying->bDeleteMe = 0;

    // A plain instance answers as no animation and no attachment points.
    FVector Location(1.f, 2.f, 3.f);
    FLOAT Dist = -1.f;
    EXPECT_EQ(Default->GetClosestBoneAndDistance(Location, &Dist), NAME_None);
    EXPECT_EQ(Dist, -1.f);
    EXPECT_EQ(Default->AnimGetRate(nullptr), 15.f);
    EXPECT_EQ(Default->MatchRefBone(FName("Bip01")), INDEX_NONE);
}

TEST_F(MeshClasses, ALodMeshLoadsAsSavedAndGetsTheFocalCorrectionByVersion)
{
    ULodMesh* const Mesh = NewMesh<ULodMesh>();
    Mesh->ModelVerts = 7;
    Mesh->Verts.AddItem(FMeshVert());
    Mesh->Scale = FVector(1.f, 2.f, 3.f);
    Mesh->RotOrigin = FRotator(1, 2, 3);
    Mesh->FaceLevel.AddItem(5);
    Mesh->LODMinVerts = 9;
    Mesh->bImpostorPresent = 1;
    Mesh->ImpostorProps.ImpColor = FColor(1, 2, 3, 4);
    Mesh->ImpostorProps.ImpLightMode = 2;
    Mesh->SkinTesselationFactor = 0.5f;
    Mesh->m_fFOVModifier_FocaleMin = 0.3f;
    Mesh->m_fFOVModifier_ValueMax = 2.f;
    struct FCase
    {
        INT LicenseeVer;
        UBOOL bKept;
        INT ExtraBytes;     // the four floats stored
    };
    const FCase Cases[] = { { 72, 0, 0 }, { 73, 0, 16 }, { 85, 0, 16 }, { 86, 1, 16 } };
    INT Bytes72 = 0;
    RoundTrip(Mesh, 72, &Bytes72);
    for (const FCase& C : Cases)
    {
        INT Bytes = 0;
        ULodMesh* const Loaded = RoundTrip(Mesh, C.LicenseeVer, &Bytes);
        EXPECT_EQ(Bytes - Bytes72, C.ExtraBytes) << C.LicenseeVer;
        EXPECT_EQ(Loaded->InternalVersion, 4) << C.LicenseeVer;
        EXPECT_EQ(Loaded->ModelVerts, 7);
        EXPECT_EQ(Loaded->Verts.Num(), 1);
        EXPECT_EQ(Loaded->Scale, Mesh->Scale);
        EXPECT_EQ(Loaded->RotOrigin, Mesh->RotOrigin);
        EXPECT_EQ(Loaded->FaceLevel.Num(), 1);
        EXPECT_EQ(Loaded->LODMinVerts, 9);
        EXPECT_EQ(Loaded->ImpostorProps.ImpColor, FColor(1, 2, 3, 4));
        EXPECT_EQ(Loaded->ImpostorProps.ImpLightMode, 2);
        EXPECT_EQ(Loaded->SkinTesselationFactor, 0.5f);
        EXPECT_EQ(Loaded->m_fFOVModifier_FocaleMin, C.bKept ? 0.3f : LODMESH_DefaultFocaleMin) << C.LicenseeVer;
        EXPECT_EQ(Loaded->m_fFOVModifier_FocaleMax, C.bKept ? 0.f : LODMESH_DefaultFocaleMax) << C.LicenseeVer;
        EXPECT_EQ(Loaded->m_fFOVModifier_ValueMin, C.bKept ? 0.f : LODMESH_DefaultValueMin) << C.LicenseeVer;
        EXPECT_EQ(Loaded->m_fFOVModifier_ValueMax, C.bKept ? 2.f : LODMESH_DefaultValueMax) << C.LicenseeVer;
    }
}

// A mesh of layout version 1 carries a triangle list after its vertices and
// a 16-bit table after its rotation, both dropped; it has no impostor and
// no tessellation factor.
TEST_F(MeshClasses, ALegacyLodMeshDropsItsOldTables)
{
    FLayoutArchive Ar(0, 1);
    Ar.ArLicenseeVer = 72;
    NewMesh<UMesh>()->Serialize(Ar);
    INT Version = 1, ModelVerts = 3;
    TArray<FMeshVert> Verts;
    Verts.AddItem(FMeshVert());
    Ar << Version << ModelVerts << Verts;
    FCompactIndex One(1);
    Ar << One;
    WORD Corner = 2;
    FLOAT Coord = 0.5f;
    DWORD Flags = 0;
    INT Material = 0;
    Ar << Corner << Corner << Corner;
    for (INT i = 0; i < 6; i++)
        Ar << Coord;
    Ar << Flags << Material;
    TArray<UMaterial*> Materials;
    FVector Scale(4.f, 5.f, 6.f), Origin(0.f, 0.f, 0.f);
    FRotator RotOrigin(0, 0, 0);
    Ar << *(TArray<UObject*>*)&Materials << Scale << Origin << RotOrigin;
    TArray<WORD> Dropped;
    Dropped.AddItem(7);
    Ar << Dropped;
    TArray<WORD> FaceLevel;
    TArray<FMeshFace> Faces;
    TArray<FMeshWedge> Wedges;
    TArray<FMeshMaterial> MeshMaterials;
    Ar << FaceLevel << Faces << FaceLevel << Wedges << MeshMaterials;
    FLOAT LOD = 1.5f;
    INT MinVerts = 11;
    Ar << LOD << LOD << LOD << MinVerts << LOD << LOD;

    ULodMesh* const Loaded = NewMesh<ULodMesh>();
    FLayoutArchive Load(1, 1, Ar.Bytes);
    Load.ArLicenseeVer = 72;
    Loaded->Serialize(Load);
    EXPECT_FALSE(Load.IsError());
    EXPECT_EQ(Load.Tell(), Load.TotalSize());
    EXPECT_EQ(Loaded->InternalVersion, 1);
    EXPECT_EQ(Loaded->ModelVerts, 3);
    EXPECT_EQ(Loaded->Scale, Scale);
    EXPECT_EQ(Loaded->LODMinVerts, 11);
    EXPECT_EQ(Loaded->LODZDisplace, 1.5f);
    EXPECT_EQ(Loaded->bImpostorPresent, 0);
}

// The default instance travels with the mesh in memory only: a stored mesh
// does not name it.
TEST_F(MeshClasses, OnlyAnArchiveInMemoryCarriesTheDefaultInstance)
{
    ULodMesh* const Mesh = NewMesh<ULodMesh>();
    UMeshInstance* const Default = Mesh->MeshGetInstance(nullptr);
    for (const UBOOL bPersistent : { 0, 1 })
    {
        FLayoutArchive Save(0, bPersistent);
        Save.Objects = { Default };
        Mesh->Serialize(Save);
        ULodMesh* const Loaded = NewMesh<ULodMesh>();
        FLayoutArchive Load(1, bPersistent, Save.Bytes);
        Load.Objects = { Default };
        Loaded->Serialize(Load);
        EXPECT_EQ(Load.Tell(), Load.TotalSize()) << bPersistent;
        EXPECT_EQ(Loaded->DefMeshInstance, bPersistent ? nullptr : Default) << bPersistent;
    }
}
