// Fuzz target for a static mesh's collision tree as it is stored: the
// vertices, then the tree's nodes and triangles. A tree that passes the
// load check must be safe to walk: each one is traced through by lines,
// swept boxes and boxes at points, across its root volume and along one
// trace the input gives. A damaged tree must fail the check, never crash,
// overrun or recurse without end.
//
// Input: a byte of switches (bit 0: report the collision materials), the
// input's own trace as nine floats (start, end, extent), then the vertices
// and the tree.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "CollisionShapes.h"
#include "Layouts/LayoutArchive.h"
#include "kDOPCollision.h"

namespace
{

// Several slots, one of them empty, for GetSkin to choose among.
TArray<UMaterial*>& Slots()
{
    static TArray<UMaterial*> TheSlots;
    if (!TheSlots.Num())
        for (INT i = 0; i < 3; i++)
            TheSlots.AddItem(i == 1 ? nullptr : (UMaterial*)FakeObject(i + 1));
    return TheSlots;
}

void Trace(const FkDOPTree& Tree, const TArray<FStaticMeshVertex>& Vertices, const FkDOPMaterials& Materials,
           const FVector& Start, const FVector& End, const FVector& Extent)
{
    FCheckResult Hit;
    (void)kDOPMeshLineCheck(Hit, nullptr, Tree, Vertices, Materials, End, Start, FVector(0.f, 0.f, 0.f));
    FCheckResult Box;
    (void)kDOPMeshLineCheck(Box, nullptr, Tree, Vertices, Materials, End, Start, Extent);
    FCheckResult At;
    (void)kDOPMeshPointCheck(At, nullptr, Tree, Vertices, Materials, Start, Extent);
}

void Run(BYTE Switches, const FVector Given[3], const std::string& Bytes)
{
    FLayoutArchive Ar(1, 1, std::vector<BYTE>(Bytes.begin(), Bytes.end()));
    TArray<FStaticMeshVertex> Vertices;
    FkDOPTree Tree;
    Ar << Vertices << Tree;
    if (Ar.IsError() || !Tree.Fits(Vertices.Num()))
        return;                 // refused as the mesh's loader refuses it
    FkDOPMaterials Materials;
    Materials.Slots = &Slots();
    Materials.bUseCollisionMaterial = Switches & 1;
    Trace(Tree, Vertices, Materials, Given[0], Given[1], Given[2]);
    if (!Tree.Nodes.Num())
        return;
    // Across the root volume, corner to corner and through the middle of each face.
    const FkDOP& Root = Tree.Nodes(0).BoundingVolume;
    const FVector Min(Root.Min[0], Root.Min[1], Root.Min[2]), Max(Root.Max[0], Root.Max[1], Root.Max[2]);
    const FVector Centre = (Min + Max) * 0.5f, Reach = (Max - Min) * 0.75f;
    const FVector Extent = (Max - Min) * 0.05f;
    Trace(Tree, Vertices, Materials, Centre - Reach, Centre + Reach, Extent);
    for (INT a = 0; a < 3; a++)
    {
        FVector Along(0.f, 0.f, 0.f);
        Along[a] = Reach[a];
        Trace(Tree, Vertices, Materials, Centre + Along, Centre - Along, Extent);
    }
}

// Stores a tree with its vertices, after the switches and a trace from above.
std::string Seed(const TArray<FStaticMeshVertex>& Vertices, const FkDOPTree& Tree)
{
    FLayoutArchive Ar(0, 1);
    TArray<FStaticMeshVertex> V = Vertices;
    FkDOPTree T = Tree;
    FLOAT Trace[9] = { 3.f, 4.f, 40.f, 5.f, 2.f, -40.f, 1.f, 1.f, 1.f };
    Ar << V << T;
    std::string Bytes(1, '\0');
    Bytes.append((const char*)Trace, sizeof(Trace));
    return Bytes + std::string(Ar.Bytes.begin(), Ar.Bytes.end());
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    // Two triangles in one leaf, and a small height field in a deeper tree.
    for (const INT Cols : { 1, 6 })
    {
        TArray<FStaticMeshVertex> Vertices;
        std::vector<FkDOPCollisionTriangle> Triangles;
        MakeHeightField(Cols, Cols == 1 ? 1 : 4, 4.f, 3.f, Vertices, Triangles);
        Seeds.push_back(Seed(Vertices, BuildkDOPTree(Vertices, Triangles, 2)));
    }
    return Seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    // The engine's classes: an empty slot reports the material class's default.
    new FEngineWorld;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const BYTE Switches = In.Byte();
    FVector Given[3];
    for (FVector& V : Given)
        for (INT a = 0; a < 3; a++)
        {
            const uint32_t Bits = In.Word();
            appMemcpy(&V[a], &Bits, sizeof(Bits));
        }
    const std::string Rest = In.Rest();
    FuzzGuarded([&] { Run(Switches, Given, Rest); });
    return 0;
}
