/*=============================================================================
    ParticleMeshSource.cpp: where mesh emitters find their meshes' render
    data. A static mesh hands its positions, its texture-coordinate sets,
    its indices and its sections, whose display lists are the mesh's own
    (recorded once, shared with every actor that shows the mesh); a
    skeletal mesh is posed and skinned for the emitter's actor and hands
    its first level of detail's smooth sections.
=============================================================================*/
#include "ParticleClasses.h"
#include "SkeletalMeshClasses.h"
#include "StaticMeshRender.h"
#include "SkeletalPool.h"

namespace
{
    FParticleMeshSection MeshSection(UMaterial* Material, UBOOL IsStrip, INT FirstIndex, INT NumPrimitives, INT MinIndex,
                                     INT MaxIndex, void** DisplayList)
    {
        FParticleMeshSection Section;
        Section.Material = Material;
        Section.IsStrip = IsStrip;
        Section.FirstIndex = FirstIndex;
        Section.NumPrimitives = NumPrimitives;
        Section.MinIndex = MinIndex;
        Section.MaxIndex = MaxIndex;
        Section.DisplayList = DisplayList;
        return Section;
    }

    class FEngineMeshSource : public FParticleMeshSource
    {
    public:
        // One emitter asks at a time (main thread): the answer is rebuilt
        // on each call and read before the next.
        FParticleStaticMesh       Static;
        FParticleSkinnedMesh      Skinned;
        FStaticMeshPositionStream Positions{ nullptr };
        FRawColorStream           White;

        const FParticleStaticMesh* StaticMesh(UStaticMesh* Mesh) override
        {
            if (!Mesh || !Mesh->VertexStream.Vertices.Num())
                return nullptr;
            // The lists take the indices: they are made before the first particle draws.
            CreateDisplayListForStaticMesh(Mesh);
            Static.BoundingBox = Mesh->BoundingBox;
            Positions.Mesh = Mesh;
            Static.Streams.Empty(1 + Mesh->UVStreams.Num());
            Static.Streams.AddItem(&Positions);
            for (INT u = 0; u < Mesh->UVStreams.Num(); u++)
                Static.Streams.AddItem(&Mesh->UVStreams(u));
            Static.IndexBuffer = &Mesh->IndexBuffer;
            // A mesh without colours of its own shows its material unshaded.
            if (Mesh->UseVertexColor && Mesh->ColorStream.Colors.Num())
                Static.ListColors = &Mesh->ColorStream;
            else
            {
                const INT Old = White.Colors.Num(), N = Mesh->VertexStream.Vertices.Num();
                if (Old < N)
                {
                    White.Colors.Add(N - Old);
                    for (INT i = Old; i < N; i++)
                        White.Colors(i) = FColor(255, 255, 255, 255);
                }
                Static.ListColors = &White;
            }
            Static.Sections.Empty(Mesh->Sections.Num());
            for (INT s = 0; s < Mesh->Sections.Num(); s++)
            {
                FStaticMeshSection& From = Mesh->Sections(s);
                Static.Sections.AddItem(MeshSection(s < Mesh->Materials.Num() ? Mesh->Materials(s).Material : nullptr,
                                                    From.IsStrip, From.FirstIndex, From.NumPrimitives,
                                                    From.MinVertexIndex, From.MaxVertexIndex, &From.gcnDispList));
            }
            return &Static;
        }

        FBox StaticMeshBounds(UStaticMesh* Mesh) override
        {
            return Mesh && Mesh->VertexStream.Vertices.Num() ? Mesh->BoundingBox : FBox(0);
        }

        const FParticleSkinnedMesh* SkinnedFrame(UMesh* Mesh, AActor* Owner) override
        {
            USkeletalMesh* const Skeletal = Cast<USkeletalMesh>(Mesh);
            FSkeletalMeshTransientPool* const Pool = USkeletalMeshInstance::ms_pDataPool;
            if (!Skeletal || !Owner || !Pool || !Skeletal->LODModels.Num())
                return nullptr;
            // The pose is the owner's as if it showed the mesh itself, on the
            // instance it keeps of the mesh beside its own.
            USkeletalMeshInstance* Instance = nullptr;
            {
                const FMeshShownAside Shown(Owner, Skeletal);
                Instance = Cast<USkeletalMeshInstance>(Shown.Instance());
                if (!Instance)
                    return nullptr;
                Pool->pRequestAssociatedData(Instance);
                Instance->GetFrame(Owner, 0);
            }
            if (!Pool->pFindAssociatedData(Instance))
                return nullptr;
            FStaticLODModel& Model = Skeletal->LODModels(0);
            FSkinVertexStream& Skin = Instance->SkinStream;
            Skin.MeshInstance = Instance;
            Skin.bStreamCallback = 1;
            Skinned.SkinStream = &Skin;
            Model.SmoothIndexBuffer.Revision = Max(Model.SmoothIndexBuffer.Revision, 1);
            Skinned.IndexBuffer = &Model.SmoothIndexBuffer;
            Skinned.Sections.Empty(Model.SmoothSections.Num());
            for (INT s = 0; s < Model.SmoothSections.Num(); s++)
            {
                FSkelMeshSection& From = Model.SmoothSections(s);
                UMaterial* const Material =
                    From.MaterialIndex < Skeletal->MeshMaterials.Num()
                        ? Instance->GetMaterial(Skeletal->MeshMaterials(From.MaterialIndex).MaterialIndex, nullptr)
                        : nullptr;
                Skinned.Sections.AddItem(MeshSection(Material, 1, From.FirstIndex, From.TotalFaces, From.MinIndex,
                                                     From.MaxIndex, &From.gcnDispList));
            }
            return &Skinned;
        }

        FBox MeshBounds(UMesh* Mesh) override
        {
            return Mesh ? Mesh->BoundingBox : FBox(0);
        }
    };

    FEngineMeshSource GEngineMeshSource;
}

FParticleMeshSource* GParticleMeshSource = &GEngineMeshSource;
