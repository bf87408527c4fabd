// Stand-in materials for the batchers: distinct addresses with texel sizes,
// and a line material made on request, until the material classes exist.
#pragma once

#include <map>
#include "Classes/EngineClassTestSupport.h"
#include "RecordingRender.h"

class CanvasWorld : public EngineClassWorld
{
protected:
    static inline std::map<UMaterial*, std::pair<INT, INT>> Sizes;
    static inline BYTE Storage[4][16];
    static inline INT LineMaterialsMade = 0;
    static inline std::vector<std::pair<UBOOL, UBOOL>> LineDepths;
    FCanvasMaterials Saved;
    FRecordingRenderInterface RI;
    FRecordingRenderTarget Target{ 640, 480 };

    // A material of the given size in texels.
    static UMaterial* FakeMaterial(INT Index, INT USize, INT VSize)
    {
        UMaterial* const Material = (UMaterial*)(void*)Storage[Index];
        Sizes[Material] = { USize, VSize };
        return Material;
    }
    static UMaterial* LineMaterial() { return (UMaterial*)(void*)Storage[3]; }

    // A canvas of 100 x 100 pixels in opaque white and the normal style, batching into RI.
    UCanvas* NewCanvas()
    {
        UCanvas* const C = NewObject<UCanvas>();
        C->ColorModulate = FPlane(1, 1, 1, 1);
        C->Color = FColor(255, 255, 255, 255);
        C->Style = STY_Normal;
        C->ClipX = 100;
        C->ClipY = 100;
        C->pCanvasUtil = new FCanvasUtil(&Target, &RI);
        return C;
    }
    static void FreeBatcher(UCanvas* C)
    {
        delete C->pCanvasUtil;
        C->pCanvasUtil = nullptr;
    }

    void SetUp() override
    {
        Saved = GCanvasMaterials;
        Sizes.clear();
        LineDepths.clear();
        GCanvasMaterials.USize = [](UMaterial* M) { return Sizes.count(M) ? Sizes[M].first : 1; };
        GCanvasMaterials.VSize = [](UMaterial* M) { return Sizes.count(M) ? Sizes[M].second : 1; };
        GCanvasMaterials.MakeLineMaterial = [](FBaseTexture* White) {
            LineMaterialsMade++;
            return LineMaterial();
        };
        GCanvasMaterials.SetLineDepth = [](UMaterial*, UBOOL ZTest, UBOOL ZWrite) {
            LineDepths.push_back({ ZTest, ZWrite });
        };
    }
    void TearDown() override { GCanvasMaterials = Saved; }

    // The vertices of the n-th dynamic stream the interface pulled.
    template<class T> std::vector<T> Pulled(size_t n) const
    {
        const std::vector<BYTE>& Bytes = RI.StreamBytes.at(n);
        std::vector<T> Out(Bytes.size() / sizeof(T));
        memcpy(Out.data(), Bytes.data(), Out.size() * sizeof(T));
        return Out;
    }
};
