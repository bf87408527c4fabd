// Fuzz target for vertex meshes as a package stores them: the level-of-
// detail data, the render vertices, the packed frames and normals, the
// sequences with their notifies, and the frame bounds. Counts past the
// data, and sequences whose frames run past the mesh's, must end in the
// loader's error; a mesh that loads plays each sequence on its instance,
// is bounded and its frame built at a few places of it (some tweening),
// has its render stream, sections and triangles made at several levels of
// detail, and is saved again.
//
// Input: one byte choosing the versions (modulo the table below), then
// the mesh's bytes.
#include "VersionedRecordFuzz.h"
#include "GameEngine/EngineTestSupport.h"
#include "Layouts/LayoutArchive.h"

namespace
{

const FFuzzVersions GVersions[] = { { 128, 20 }, { 140, 80 }, { 150, PACKAGE_FILE_VERSION_LICENSEE } };

struct FVertMeshFuzzTarget
{
    using FRecord = UVertMesh;

    // Four frames of three vertices, one wedge and face, two sequences.
    static void Fill(UVertMesh* Mesh)
    {
        Mesh->ModelVerts = Mesh->FrameVerts = 3;
        Mesh->AnimFrames = 4;
        for (INT i = 0; i < 12; i++)
        {
            FMeshVert V;
            V.X = i;
            V.Y = -i;
            V.Z = i * 2;
            Mesh->Verts.AddItem(V);
            FMeshNorm N;
            N.X = N.Y = 512;
            N.Z = 1023;
            Mesh->AnimNormals.AddItem(N);
        }
        Mesh->Wedges.AddZeroed(3);
        Mesh->Faces.AddZeroed(1);
        Mesh->VertexStream.Vertices.AddZeroed(3);
        for (const INT Start : { 0, 2 })
        {
            FMeshAnimSeq Seq;
            Seq.Name = FName(Start ? "Wave" : "Walk", FNAME_Add);
            Seq.StartFrame = Start;
            Seq.NumFrames = 2;
            Seq.Rate = 10.f;
            FMeshAnimNotify Notify;
            Notify.Time = 0.5f;
            Seq.Notifys.AddItem(Notify);
            Mesh->AnimSeqs.AddItem(Seq);
        }
        Mesh->BoundingBoxes.AddZeroed(4);
        Mesh->BoundingSpheres.AddZeroed(4);
    }

    // Each sequence posed, bounded and its frame built, blended and
    // tweened into, on the mesh's instance; the render stream, sections
    // and each level of detail's triangles made from the faces.
    static void Use(UVertMesh* Mesh)
    {
        UVertMeshInstance* const Instance = Cast<UVertMeshInstance>(Mesh->MeshGetInstance(nullptr));
        if (!Instance)
            return;
        Mesh->RenderPreProcess();
        TArray<FAnimMeshVertex> Stream;
        Stream.AddZeroed(Mesh->Wedges.Num());
        const INT Verts = Clamp(Mesh->ModelVerts, 0, 1 << 16);
        for (INT i = 0; i < Instance->GetAnimCount(); i++)
            for (const FLOAT Frame : { 0.75f, 0.3f, -0.25f, -0.125f })
            {
                Instance->AnimForcePose(Mesh->AnimSeqs(i).Name, Frame, 0.f, 0);
                Instance->GetRenderBoundingBox(nullptr);
                INT Count = Verts;
                Instance->GetFrame(nullptr, nullptr, Stream.Num() ? &Stream(0).Position : nullptr,
                                   (INT)sizeof(FAnimMeshVertex), Count, 0);
            }
        Instance->SetAnimFrame(0, 1.f, 1);
        TArray<FVector> Points;
        Points.AddZeroed(Verts);
        INT Count = Verts;
        Instance->GetFrame(nullptr, nullptr, Points.GetData(), (INT)sizeof(FVector), Count, 1);
        TArray<WORD> Indices;
        TArray<INT> FirstIndex, Kept;
        for (const INT Level : { Verts, Verts / 2, 1, 0 })
            Mesh->BuildLODIndices(Level, Indices, FirstIndex, Kept);
    }
};

TVersionedRecordFuzz<FVertMeshFuzzTarget, ARRAY_COUNT(GVersions)> GFuzz(GVersions);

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
