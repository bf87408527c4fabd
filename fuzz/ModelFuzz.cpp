// Fuzz target for the BSP model's package layout: tree, surfaces, zones,
// leaves, collision hulls, render sections, light maps and their pages. A
// loaded model must be safe to walk: each input that loads is then walked
// by every query, traced through by lines, boxes and points, built into
// render sections, and saved again. Damaged bytes must end in
// the loader's error, never in a crash, an overrun or a hang.
//
// Input: the licensee version (a byte, modulo the current one plus one), the
// package version (120 plus a byte modulo 31), then the model's bytes.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "CollisionShapes.h"
#include "Layouts/LayoutArchive.h"

namespace
{

struct FModelFuzzWorld
{
    FEngineWorld World;
    UModel*      Model = FEngineWorld::New<UModel>();

    FModelFuzzWorld() { Model->AddToRoot(); }

    // Root X = 0; behind it a floor triangle in zone 1 with a light map, in
    // front a splitter; three leaves.
    std::string ValidBytes(INT LicenseeVer)
    {
        UModel* const M = FEngineWorld::New<UModel>();
        for (const FVector& P : { FVector(-8, 0, 0), FVector(-1, 0, 0), FVector(-1, 8, 0) })
            M->Verts.AddItem(FVert{ M->Points.AddItem(P), 0 });
        M->Vectors.AddItem(FVector(0, 0, 1));
        FBspSurf Surf;
        M->Surfs.AddItem(Surf);
        FBspNode Root, Floor, Splitter;
        Root.Plane = FPlane(1, 0, 0, 0);
        Root.iBack = 1;
        Root.iFront = 2;
        Floor.Plane = FPlane(0, 0, 1, 0);
        Floor.NumVertices = 3;
        Floor.iLeaf[0] = 0;
        Floor.iLeaf[1] = 1;
        Floor.iZone[1] = 1;
        Floor.iLightMap = 0;
        Splitter.Plane = FPlane(0, 1, 0, 0);
        Splitter.iLeaf[1] = 2;
        for (FBspNode* Node : { &Root, &Floor, &Splitter })
        {
            Node->ExclusiveSphereBound = FSphere(FVector(0, 0, 0), 16);
            M->Nodes.AddItem(*Node);
        }
        for (INT i = 0; i < 3; i++)
            M->Leaves.AddItem(FLeaf{ i == 1, INDEX_NONE, INDEX_NONE, INDEX_NONE, 3 });
        M->NumZones = 2;
        FLightMap Map;
        Map.iTexture = 0;
        Map.SizeX = Map.SizeY = 4;
        Map.WorldToLightMap = FMatrix::Identity;
        M->LightMaps.AddItem(Map);
        FLightMapTexture Page;
        Page.LightMaps.AddItem(0);
        M->LightMapTextures.AddItem(Page);
        M->BuildRenderData();
        return Bytes(M, LicenseeVer);
    }

    // A floor with a 2 x 2 grid of pillars, each with its hull.
    std::string PillarBytes()
    {
        return Bytes(NewPillarModel(2, 2, 32.f, 16.f, 24.f), PACKAGE_FILE_VERSION_LICENSEE);
    }

    static std::string Bytes(UModel* M, INT LicenseeVer)
    {
        FLayoutArchive Ar(0, 1);
        Ar.ArLicenseeVer = LicenseeVer;
        M->Serialize(Ar);
        return std::string(1, (char)LicenseeVer) + std::string(1, (char)30) + std::string(Ar.Bytes.begin(), Ar.Bytes.end());
    }

    void Run(INT LicenseeVer, INT Ver, const std::string& Bytes)
    {
        FLayoutArchive Ar(1, 1, std::vector<BYTE>(Bytes.begin(), Bytes.end()));
        Ar.ArLicenseeVer = LicenseeVer;
        Ar.ArVer = Ver;
        try
        {
            Model->Serialize(Ar);
        }
        catch (const TCHAR*)
        {
            return;             // the loader's error: the model kept nothing
        }
        Walk();
    }

    void Walk()
    {
        Model->PostLoad();
        Model->BuildRenderData();
        (void)Model->BoxLeaves(FBox(FVector(-64, -64, -64), FVector(64, 64, 64)));
        (void)Model->PointRegion(nullptr, FVector(3, 5, 7));
        for (FBspNode& Node : Model->Nodes)
            (void)UModel::CheckSphereDistToNode(Model, Node, FVector(1, 2, 3), 32);
        FModelChecks Checks(Model);
        for (INT i = -1; i <= Model->Leaves.Num(); i++)
        {
            TArray<AActor*> Lights;
            Checks.LeafLights(i, Lights);
            (void)Checks.LeafZone(i);
        }
        Trace();
        FLayoutArchive Save(0, 1);
        Model->Serialize(Save);
    }

    // Lines and boxes across the seeds' space, from every side and through
    // the middle, boxes at points in it, and the nodes within a volume.
    void Trace()
    {
        static const FVector Extents[] = { FVector(0.f, 0.f, 0.f), FVector(4.f, 4.f, 4.f), FVector(12.f, 2.f, 30.f) };
        static const FVector Ends[][2] = {
            { FVector(0.f, 0.f, 64.f), FVector(0.f, 0.f, -64.f) },   { FVector(-64.f, 3.f, 8.f), FVector(64.f, 3.f, 8.f) },
            { FVector(5.f, -64.f, 4.f), FVector(5.f, 64.f, 20.f) }, { FVector(-60.f, -50.f, 40.f), FVector(70.f, 60.f, -9.f) },
            { FVector(32.f, 32.f, 60.f), FVector(32.f, 32.f, 10.f) }, { FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 3.f) },
        };
        for (const FVector& Extent : Extents)
            for (const auto& Segment : Ends)
            {
                for (const DWORD ExtraNodeFlags : { 0u, 0x10u })
                {
                    FCheckResult Hit;
                    (void)Model->LineCheck(Hit, nullptr, Segment[1], Segment[0], Extent, ExtraNodeFlags, 0x1000);
                }
                FCheckResult At;
                (void)Model->PointCheck(At, nullptr, Segment[0], Extent, 0);
            }
        for (const auto& Segment : Ends)
            (void)Model->FastLineCheck(Segment[1], Segment[0]);
        const FPlane Planes[2] = { FPlane(1.f, 0.f, 0.f, -8.f), FPlane(0.f, 0.f, -1.f, -40.f) };
        TArray<INT> Nodes;
        (void)Model->ConvexVolumeMultiCheck(FBox(FVector(-40.f, -40.f, -8.f), FVector(40.f, 40.f, 40.f)), Planes, 2,
                                            FVector(0.f, 0.f, -1.f), Nodes);
    }
};

FModelFuzzWorld* GWorld = nullptr;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return { GWorld->ValidBytes(PACKAGE_FILE_VERSION_LICENSEE), GWorld->ValidBytes(95), GWorld->ValidBytes(70),
             GWorld->PillarBytes() };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FModelFuzzWorld;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const INT LicenseeVer = In.Byte() % (PACKAGE_FILE_VERSION_LICENSEE + 1);
    const INT Ver = 120 + In.Byte() % 31;
    const std::string Rest = In.Rest();
    FuzzGuarded([&] { GWorld->Run(LicenseeVer, Ver, Rest); });
    return 0;
}
