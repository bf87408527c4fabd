// The batchers' world: bitmaps of given sizes in texels, a recording render
// interface and a render target of 640 x 480.
#pragma once

#include <map>
#include "Classes/EngineClassTestSupport.h"
#include "RecordingRender.h"

class CanvasWorld : public EngineClassWorld
{
protected:
    std::map<INT, UProxyBitmapMaterial*> Bitmaps;
    FRecordingRenderInterface RI;
    FRecordingRenderTarget Target{ 640, 480 };

    // The test's bitmap Index, of the given size in texels.
    UMaterial* SizedBitmap(INT Index, INT USize, INT VSize)
    {
        UProxyBitmapMaterial*& Bitmap = Bitmaps[Index];
        if (!Bitmap)
            Bitmap = NewObject<UProxyBitmapMaterial>();
        Bitmap->USize = USize;
        Bitmap->VSize = VSize;
        return Bitmap;
    }
    // The white line material: a final blend over a proxy of the white texture.
    static bool IsLineMaterial(UMaterial* Material)
    {
        UFinalBlend* const Blend = Cast<UFinalBlend>(Material);
        return Blend && Cast<UProxyBitmapMaterial>(Blend->Material);
    }

    // A canvas of 100 x 100 pixels in opaque white and the normal style,
    // batching into RI. It is the fixture's until FreeBatcher: a test that
    // collects garbage must not free it under the fixture.
    UCanvas* NewCanvas()
    {
        UCanvas* const C = NewObject<UCanvas>();
        C->AddToRoot();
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
        C->RemoveFromRoot();
    }

    // The vertices of the n-th dynamic stream the interface pulled.
    template<class T> std::vector<T> Pulled(size_t n) const
    {
        const std::vector<BYTE>& Bytes = RI.StreamBytes.at(n);
        std::vector<T> Out(Bytes.size() / sizeof(T));
        memcpy(Out.data(), Bytes.data(), Out.size() * sizeof(T));
        return Out;
    }
};
