// Fuzz target for static meshes as a package stores them: sections,
// streams, indices, the cooked list, the collision trees, the lazy
// triangle arrays, dummies of every old form, the collision rules and the
// rigid-body parameters. Counts past the data must end in the loader's
// error; a mesh that loads (its lazy triangles read with it) has its
// collision rules brought in line, its memory counted and is saved again.
//
// Input: one byte choosing the versions (modulo the table below), then
// the mesh's bytes.
#include "VersionedRecordFuzz.h"
#include "GameEngine/EngineTestSupport.h"
#include "Layouts/LayoutArchive.h"

namespace
{

const FFuzzVersions GVersions[] = { { 131, 20 }, { 135, 22 }, { 140, 40 }, { 146, 60 }, { 148, 60 },
                                { 149, PACKAGE_FILE_VERSION_LICENSEE }, { 150, 0 } };

struct FStaticMeshFuzzTarget
{
    using FRecord = UStaticMesh;

    // Two triangles with their trees, a raw triangle, a material and three dummies.
    static void Fill(UStaticMesh* Mesh)
    {
        for (INT i = 0; i < 4; i++)
        {
            FStaticMeshVertex V;
            V.Position = FVector((FLOAT)(i & 1), (FLOAT)(i >> 1), 0.f);
            V.Normal = FVector(0.f, 0.f, 1.f);
            Mesh->VertexStream.Vertices.AddItem(V);
            Mesh->CollisionVertices.AddItem(V);
        }
        Mesh->Sections.AddZeroed(1);
        for (const WORD Index : { 0, 1, 2, 1, 3, 2 })
            Mesh->IndexBuffer.Indices.AddItem(Index);
        new(&Mesh->UVStreams(Mesh->UVStreams.Add())) FStaticMeshUVStream();
        Mesh->UVStreams(0).UVs.AddZeroed(4);
        Mesh->Materials.AddZeroed(1);
        for (FkDOPTree* Tree : { &Mesh->kDOPTree, &Mesh->SimplifiedCollisionkDOPTree })
        {
            FkDOPNode Leaf;
            Leaf.bIsLeaf = 1;
            Leaf.t.StartIndex = 0;
            Leaf.t.NumTriangles = 1;
            Tree->Nodes.AddItem(Leaf);
            FkDOPCollisionTriangle T;
            T.VertexIndex1 = 0, T.VertexIndex2 = 1, T.VertexIndex3 = 2;
            Tree->Triangles.AddItem(T);
        }
        FStaticMeshTriangle Tri = {};
        Tri.NumUVs = 1;
        Mesh->RawTriangles.AddItem(Tri);
        Mesh->RawCollisionTriangles.AddItem(Tri);
        Mesh->MaxSmoothingAngles.AddItem(45.f);
        for (INT i = 0; i < 3; i++)
            Mesh->DummiesCoords.Set(FName(*FString::Printf("Default%d", i), FNAME_Add), FVector((FLOAT)i, 0.f, 0.f));
    }

    static void Use(UStaticMesh* Mesh) { Mesh->CheckAndUpdateCollisionFlags(); }
};

TVersionedRecordFuzz<FStaticMeshFuzzTarget, ARRAY_COUNT(GVersions)> GFuzz(GVersions);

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
