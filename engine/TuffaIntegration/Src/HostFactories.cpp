/*=============================================================================
    HostFactories.cpp: the class pools of the host's pooled classes (images,
    rectangle shapes, textures, pages), sized and switched by the package
    reader.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"

TUFFA_DEFINE_POOL(ImageOmbrix)
TUFFA_DEFINE_POOL(RectShapeOmbrix)
TUFFA_DEFINE_POOL(TextureOmbrix)
TUFFA_DEFINE_POOL(PageOmbrix)

// The reader sizes the pools from the package's counts before it reads the
// objects; the host's makers build these classes, so their pools are sized.
void BinaryLoadVisitorOmbrix::AllocateImagePoolChunk(int Count)
{
    if (Count > 0)
        ImageOmbrix::ms_pool.AllocateChunk((uint32_t)Count, nullptr);
}

void BinaryLoadVisitorOmbrix::AllocateRectShapePoolChunk(int Count)
{
    if (Count > 0)
        RectShapeOmbrix::ms_pool.AllocateChunk((uint32_t)Count, nullptr);
}

void BinaryLoadVisitorOmbrix::AllocateTexturePoolChunk(int Count)
{
    if (Count > 0)
        TextureOmbrix::ms_pool.AllocateChunk((uint32_t)Count, nullptr);
}

void BinaryLoadVisitorOmbrix::AllocatePagePoolChunk(int Count)
{
    if (Count > 0)
        PageOmbrix::ms_pool.AllocateChunk((uint32_t)Count, nullptr);
}

void BinaryLoadVisitorOmbrix::EnableImagePool(bool bEnabled) { ImageOmbrix::ms_pool.Enable(bEnabled); }
void BinaryLoadVisitorOmbrix::EnableRectShapePool(bool bEnabled) { RectShapeOmbrix::ms_pool.Enable(bEnabled); }
void BinaryLoadVisitorOmbrix::EnableTexturePool(bool bEnabled) { TextureOmbrix::ms_pool.Enable(bEnabled); }
void BinaryLoadVisitorOmbrix::EnablePagePool(bool bEnabled) { PageOmbrix::ms_pool.Enable(bEnabled); }
