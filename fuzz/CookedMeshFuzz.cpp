// Fuzz target for the physics kit's cooked triangle meshes as a level or a
// static mesh keeps them: the bytes are read through the engine's bounded
// read stream into the kit's mesh. A stream that is short, of another
// cooking, or whose counts and indices lie must make no mesh, never crash
// or allocate what its bytes do not back. A mesh that is made must be
// whole: its indices inside its vertices, one material per triangle or
// none, and cooked again it must give back the very bytes it came from.
//
// Input: the cooked bytes as stored.
#include <cstdlib>

#include "FuzzSupport.h"
#include "Engine.h"
#include "PhysicsKit.h"

namespace
{

NxPhysicsSDK* GSdk = nullptr;

// Cooks a mesh from points and triangles, with one material per triangle when given.
std::string Cook(const std::vector<NxReal>& Points, const std::vector<NxU32>& Tris, const std::vector<NxU16>& Mats)
{
    NxTriangleMeshDesc Desc;
    Desc.numVertices = (NxU32)(Points.size() / 3);
    Desc.numTriangles = (NxU32)(Tris.size() / 3);
    Desc.points = Points.data();
    Desc.triangles = Tris.data();
    Desc.materialIndices = Mats.empty() ? nullptr : Mats.data();
    MemoryWriteBuffer Buffer;
    if (!NxCookTriangleMesh(Desc, Buffer))
        return std::string();
    return std::string((const char*)Buffer.data, Buffer.currentSize);
}

void CheckWhole(const NxTriangleMesh& Mesh, const std::string& Bytes)
{
    const size_t Triangles = Mesh.Indices.size() / 3;
    bool bWhole = Mesh.Indices.size() % 3 == 0 && Triangles && !Mesh.Vertices.empty()
                  && (Mesh.Materials.empty() || Mesh.Materials.size() == Triangles);
    for (const NxU32 Index : Mesh.Indices)
        bWhole = bWhole && Index < Mesh.Vertices.size();
    if (!bWhole)
        std::abort();
    std::vector<NxReal> Points;
    for (const NxVec3& V : Mesh.Vertices)
        Points.insert(Points.end(), { V.x, V.y, V.z });
    const std::string Again = Cook(Points, Mesh.Indices, Mesh.Materials);
    if (Again.empty() || Bytes.compare(0, Again.size(), Again) != 0)
        std::abort();
}

void Run(const std::string& Bytes)
{
    MemoryReadBuffer Stream((const BYTE*)Bytes.data(), (INT)Bytes.size());
    NxTriangleMesh* const Mesh = GSdk->createTriangleMesh(Stream);
    if (!Mesh)
        return;
    CheckWhole(*Mesh, Bytes);
    GSdk->releaseTriangleMesh(*Mesh);
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    // A floor of two triangles with materials, and a single triangle without.
    return {
        Cook({ -10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0 }, { 0, 1, 2, 0, 2, 3 }, { 3, 19 }),
        Cook({ 0, 0, 0, 1, 0, 0, 0, 1, 0 }, { 0, 1, 2 }, {}),
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    NxSetBackend(NxBackendKind::Scripted);
    GSdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc());
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Bytes((const char*)Data, Size);
    FuzzGuarded([&] { Run(Bytes); });
    return 0;
}
