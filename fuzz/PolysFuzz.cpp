// Fuzz target for editing polygons as a package stores them: the polygon
// list's two counts, then each polygon (at most 16 vertices). Each input that
// loads is repaired, measured, split and cleaned polygon by polygon, then
// saved again. Damaged bytes must end in the loader's error, never in a
// crash, an overrun or a hang.
//
// Input: the package version (120 plus a byte modulo 31), then the list's bytes.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "Layouts/LayoutArchive.h"

namespace
{

struct FPolysFuzzWorld
{
    FEngineWorld World;
    UPolys*      Polys = FEngineWorld::New<UPolys>();

    FPolysFuzzWorld() { Polys->AddToRoot(); }

    // A square and a 16-vertex polygon.
    std::string ValidBytes(INT Ver)
    {
        UPolys* const List = FEngineWorld::New<UPolys>();
        FPoly Poly;
        Poly.Init();
        Poly.Normal = FVector(0, 0, 1);
        for (const FVector& P : { FVector(0, 0, 0), FVector(4, 0, 0), FVector(4, 4, 0), FVector(0, 4, 0) })
            Poly.Vertex[Poly.NumVertices++] = P;
        List->Element.AddItem(Poly);
        Poly.NumVertices = FPOLY_MAX_VERTICES;
        for (INT i = 0; i < FPOLY_MAX_VERTICES; i++)
            Poly.Vertex[i] = FVector((FLOAT)(i % 4), (FLOAT)(i / 4), (FLOAT)(i % 3));
        List->Element.AddItem(Poly);
        FLayoutArchive Ar(0, 1);
        Ar.ArVer = Ver;
        List->Serialize(Ar);
        return std::string(1, (char)(Ver - 120)) + std::string(Ar.Bytes.begin(), Ar.Bytes.end());
    }

    void Run(INT Ver, const std::string& Bytes)
    {
        FLayoutArchive Ar(1, 1, std::vector<BYTE>(Bytes.begin(), Bytes.end()));
        Ar.ArVer = Ver;
        try
        {
            Polys->Serialize(Ar);
        }
        catch (const TCHAR*)
        {
            return;             // the loader's error: the list kept nothing
        }
        for (const FPoly& Loaded : Polys->Element)
            Work(Loaded);
        FLayoutArchive Save(0, 1);
        Polys->Serialize(Save);
    }

    static void Work(const FPoly& Loaded)
    {
        FPoly Poly = Loaded;
        (void)Poly.Area();
        FPoly Front, Back;
        (void)Poly.SplitWithPlane(Poly.Base, FVector(1, 0, 0), &Front, &Back, 0);
        (void)Poly.SplitWithPlaneFast(FPlane(0, 1, 0, 0.5f), &Front, &Back);
        (void)Poly.Split(FVector(0, 0, 1), FVector(0, 0, 0.5f), 1);
        Poly.Reverse();
        (void)Poly.Fix();
        (void)Poly.RemoveColinears();
    }
};

FPolysFuzzWorld* GWorld = nullptr;

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return { GWorld->ValidBytes(PACKAGE_FILE_VERSION), GWorld->ValidBytes(128) };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FPolysFuzzWorld;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const INT Ver = 120 + In.Byte() % 31;
    const std::string Rest = In.Rest();
    FuzzGuarded([&] { GWorld->Run(Ver, Rest); });
    return 0;
}
