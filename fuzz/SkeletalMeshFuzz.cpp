// Fuzz target for skeletal meshes as a package stores them: the
// level-of-detail mesh part, the skeleton, tags, level-of-detail models
// with their skinning streams and sections, raw arrays and collision
// shapes. Counts past the data and indices past what they index must end
// in the loader's error; a mesh that loads has every skinning stream
// patched and skinned, a bone looked up through an instance and a run-time bone added,
// then is saved again.
//
// Input: one byte choosing the versions (modulo the table below), then
// the mesh's bytes.
#include "VersionedRecordFuzz.h"
#include "GameEngine/EngineTestSupport.h"
#include "Mesh/SkeletalMeshSamples.h"
#include "SkeletalPool.h"
#include "SkinningStream.h"

namespace
{

const FFuzzVersions GVersions[] = { { 126, 38 }, { 127, 51 }, { 150, 54 }, { 150, 79 }, { 150, PACKAGE_FILE_VERSION_LICENSEE } };

struct FSkeletalMeshFuzzTarget
{
    using FRecord = USkeletalMesh;

    static void Fill(USkeletalMesh* Mesh) { FillSampleSkeletalMesh(Mesh); }

    // Each model skinned in its reference pose into as many vertices as it says it has.
    static void SkinEveryModel(USkeletalMesh* Mesh, USkeletalMeshInstance* Instance)
    {
        FSkeletalMeshTransientData Slot;
        for (INT b = 0; b < Mesh->RefSkeleton.Num(); b++)
            Slot.SpaceBases.AddItem(GMath.UnitCoords);
        Instance->FresnelIntensity = 0.5f;
        for (INT Lod = 0; Lod < Mesh->LODModels.Num(); Lod++)
        {
            std::vector<FAnimMeshVertex> Out(Mesh->LODModels(Lod).SmoothStreamWedges);
            INT Dummy = 0;
            Instance->CurrentLODLevel = Lod;
            ComputeSkinVertsWithFresnel_GCN(Mesh, Instance, &Slot, Out.data(), 0, Dummy);
        }
    }

    // Every stream patched and skinned, a bone looked up and a run-time bone added.
    static void Use(USkeletalMesh* Mesh)
    {
        for (FStaticLODModel& Model : Mesh->LODModels)
            PatchSkinningStream_GCN(&Model);
        USkeletalMeshInstance* const Instance = FEngineWorld::New<USkeletalMeshInstance>();
        Instance->SetMesh(Mesh);
        (void)Instance->MatchRefBone(Mesh->TagAliases.Num() ? Mesh->TagAliases(0) : FName("Root"));
        Instance->vCreateRootMotionInfos();
        SkinEveryModel(Mesh, Instance);
        Instance->ConditionalDestroy();
    }
};

TVersionedRecordFuzz<FSkeletalMeshFuzzTarget, ARRAY_COUNT(GVersions)> GFuzz(GVersions);

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return GFuzz.Seeds();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GFuzz.Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    GFuzz.TestOneInput(Data, Size);
    return 0;
}
