/*=============================================================================
    RenderResourceObjects.h: objects that hold raw vertex or index data in
    packages: vertex streams of positions, colours, texture coordinates and
    whole vertices, index buffers and skin vertex buffers.

    Each saves and loads, after its object part, its Revision, for the
    vertex-stream kinds ItemSize, PolyFlags and StreamType, then its one
    array. The arrays load through the archive's array reader, so a count
    that the stored bytes cannot hold ends in the loader's error. No
    drawing code reads these objects; they exist so that packages holding
    them load and save.
=============================================================================*/
#pragma once

#include "Core.h"
#include "RenderResources.h"

class URenderResource : public UObject
{
    DECLARE_CLASS(URenderResource, UObject, ClassFlags_Abstract, Engine)

public:
    INT Revision;       // the class default: constructors leave it

    URenderResource() {}
    void Serialize(FArchive& Ar) override;
};

class UVertexStreamBase : public URenderResource
{
    DECLARE_CLASS(UVertexStreamBase, URenderResource, ClassFlags_Abstract, Engine)

public:
    INT   ItemSize;     // bytes per element
    DWORD PolyFlags;
    DWORD StreamType;   // the kind of stream (see the subclasses)

    UVertexStreamBase() {}
    void Serialize(FArchive& Ar) override;
    // The first element and the bytes of all of them, as one block.
    virtual void* GetData() { return nullptr; }
    virtual INT GetDataSize() { return 0; }

protected:
    void SetKind(INT InItemSize, DWORD InStreamType)
    {
        ItemSize = InItemSize;
        PolyFlags = 0;
        StreamType = InStreamType;
    }
};

// One vertex-stream class over its element type; keep the kinds in step with the stored files.
#define DECLARE_VERTEX_STREAM(TClass, TElement, Field, Size, Kind) \
    class TClass : public UVertexStreamBase \
    { \
        DECLARE_CLASS(TClass, UVertexStreamBase, 0, Engine) \
    public: \
        TArray<TElement> Field; \
        TClass() { SetKind(Size, Kind); } \
        void Serialize(FArchive& Ar) override; \
        void* GetData() override { return Field.GetData(); } \
        INT GetDataSize() override { return Field.Num() * Size; } \
    }; \
    static_assert(sizeof(TElement) == Size, #TElement " is held in memory as stored");

DECLARE_VERTEX_STREAM(UVertexStreamVECTOR, FVector, VectorData, 12, 1)
DECLARE_VERTEX_STREAM(UVertexStreamCOLOR, FColorHack, ColorData, 4, 2)
DECLARE_VERTEX_STREAM(UVertexStreamUV, FUV2Data, UVData, 8, 3)
DECLARE_VERTEX_STREAM(UVertexBuffer, FUntransformedVertex, Vertices, 44, 4)
DECLARE_VERTEX_STREAM(UVertexStreamPosNormTex, FPosNormTexData, Data, 40, 5)
#undef DECLARE_VERTEX_STREAM

class UIndexBuffer : public URenderResource
{
    DECLARE_CLASS(UIndexBuffer, URenderResource, 0, Engine)

public:
    TArray<WORD>  Indices;

    UIndexBuffer() {}
    void Serialize(FArchive& Ar) override;
};

class USkinVertexBuffer : public URenderResource
{
    DECLARE_CLASS(USkinVertexBuffer, URenderResource, 0, Engine)

public:
    TArray<FSkinVertex> Vertices;

    USkinVertexBuffer() {}
    void Serialize(FArchive& Ar) override;
};
