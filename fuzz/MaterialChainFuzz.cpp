// Fuzz target for material graphs as packages can make them: loops,
// self-references, missing sub-materials and chains deeper than the GPU
// has stages. Each input is a graph of up to 64 nodes of three bytes
// (MaterialChains.h); its first node is translated into combiner stages on
// the GPU stand-in and a quad is drawn with them. The walk must end, and
// the stage, coordinate and konstant counters stay within the GPU's 16, 8
// and 4.
#include "FuzzSupport.h"
#include "GameEngine/EngineTestSupport.h"
#include "MaterialChains.h"
#include "gx/gx_test.h"

#include <cstdlib>

namespace
{

struct FChainFuzzWorld
{
    FEngineWorld World;
    FChainTexels Texels;
    FGCNRenderInterface RI;

    void Run(const std::vector<FChainNode>& Nodes, BYTE Lighting)
    {
        if (Nodes.empty())
            return;
        GXTestReset();
        RI.HardwareLighting = Lighting & 1;
        RI.useStaticLighting = (Lighting >> 1) & 1;
        TranslateMaterial(RI, BuildMaterialChain(Nodes, &Texels)[0]);
        if (RI.currentTEVStage > 16 || RI.currentTexStage > 8 || RI.currentKonstant > 4)
            std::abort();
        GXSetNumTevStages((uint8_t)RI.currentTEVStage);
        GXSetNumTexGens((uint8_t)RI.currentTexStage);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (int i = 0; i < 4; i++)
            GXPosition3f32((float)(i & 1) * 8.f, (float)(i >> 1) * 8.f, -1.f);
        GXEnd();
        GXTestReadEfb();
    }
};

FChainFuzzWorld* GWorld = nullptr;

std::string Graph(std::initializer_list<FChainNode> Nodes, BYTE Lighting = 0)
{
    std::string Bytes(1, (char)Lighting);
    for (const FChainNode& N : Nodes)
        Bytes += std::string{ (char)N.Kind, (char)N.A, (char)N.B };
    return Bytes;
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return {
        Graph({ { CHAIN_Bitmap, 0, 0 } }),
        Graph({ { CHAIN_Combiner + 4 * CHAIN_NumKinds, 1, 2 }, { CHAIN_Bitmap, 0, 0 }, { CHAIN_Constant, 0, 0 } }),
        Graph({ { CHAIN_Shader + CHAIN_NumKinds, 1, 2 }, { CHAIN_Bitmap, 0, 0 }, { CHAIN_Bitmap, 0, 0 } }, 3),
        Graph({ { CHAIN_FinalBlend, 1, 0 }, { CHAIN_ColorModifier, 2, 0 }, { CHAIN_Panner, 3, 0 }, { CHAIN_Bitmap, 0, 0 } }),
        Graph({ { CHAIN_Panner, 1, 0 }, { CHAIN_Scaler, 0, 0 } }),                          // a loop of modifiers
        Graph({ { CHAIN_Combiner, 0, 0 } }),                                               // a combiner of itself
        Graph({ { CHAIN_Shader, 0xFF, 0xFF } }),                                           // nothing in it
        Graph({ { CHAIN_Combiner, 1, 1 }, { CHAIN_Combiner, 2, 2 }, { CHAIN_Combiner, 3, 3 }, { CHAIN_Combiner, 4, 4 },
                { CHAIN_Combiner, 5, 5 }, { CHAIN_Combiner, 6, 6 }, { CHAIN_Combiner, 7, 7 }, { CHAIN_Combiner, 8, 8 },
                { CHAIN_Combiner, 9, 9 }, { CHAIN_Bitmap, 0, 0 } }),                        // more stages than there are
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    GWorld = new FChainFuzzWorld;
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FFuzzInput In = { Data, Size };
    const BYTE Lighting = In.Byte();
    std::vector<FChainNode> Nodes;
    while (In.Size >= 3 && Nodes.size() < 64)
    {
        const BYTE Kind = In.Byte(), A = In.Byte(), B = In.Byte();
        Nodes.push_back({ Kind, A, B });
    }
    FuzzGuarded([&] { GWorld->Run(Nodes, Lighting); });
    return 0;
}
