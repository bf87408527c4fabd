// A vertex stream and an index buffer of the test's own, read in place as
// the GPU render device reads a static mesh's.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "Engine.h"

// A vertex of position, diffuse colour and one texture coordinate.
struct FTestVertex
{
    // The fields lie in the order and sizes that Components declares: 12 bytes of position, 4 of
    // colour, 8 of texture coordinate, so the stride is 24.
    FLOAT X, Y, Z;
    FColor Color;
    FLOAT U, V;
};

class FTestStream : public FVertexStream
{
public:
    std::vector<FTestVertex> Vertices;
    std::vector<FVertexComponent> Components = {
        { CT_Float3, FVF_Position }, { CT_Color, FVF_Diffuse }, { CT_Float2, FVF_TexCoord0 } };

    explicit FTestStream(INT Count)
    {
        // Position and red both tell the index: vertex 5 is at (5, 10, 3) with red 5. Red is one
        // byte, so it repeats from vertex 256 on.
        for (INT i = 0; i < Count; i++)
            Vertices.push_back({ (FLOAT)i, 2.f * i, 3.f, FColor(i, 0, 0, 255), 0.5f, 0.25f });
    }
    // The id and revision are constants, so they stay the same for every instance and after a
    // change to Vertices.
    QWORD GetCacheId() override { return 0x100; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return sizeof(FTestVertex); }
    INT GetSize() override { return (INT)(Vertices.size() * sizeof(FTestVertex)); }
    // Out must have room for every entry of Components, which a test may replace.
    INT GetComponents(FVertexComponent* Out) override
    {
        std::copy(Components.begin(), Components.end(), Out);
        return (INT)Components.size();
    }
    void GetStreamData(void* Dest) override { memcpy(Dest, Vertices.data(), GetSize()); }
    // Hands out the vector's own memory, not a copy: the pointer holds only until Vertices grows
    // or the stream is destroyed.
    void GetRawStreamData(void** Dest, INT FirstVertex) override { *Dest = Vertices.data() + FirstVertex; }
};

class FTestIndices : public FIndexBuffer
{
public:
    std::vector<WORD> Indices;
    QWORD Id;
    // The caller picks the id, so that two buffers in one test can differ in it.
    FTestIndices(std::vector<WORD> In, QWORD InId) : Indices(std::move(In)), Id(InId) {}
    QWORD GetCacheId() override { return Id; }
    INT GetRevision() override { return 1; }
    // Bytes, not indices: six indices give 12, in step with the 2 that GetIndexSize returns.
    INT GetSize() override { return (INT)Indices.size() * 2; }
    void GetContents(void* Dest) override { memcpy(Dest, Indices.data(), GetSize()); }
    void GetContentsPtr(WORD** Out) override { *Out = Indices.data(); }
    INT GetIndexSize() override { return 2; }
};

// Screen rectangles drawn through the render interface.
struct FPictureVertex
{
    FLOAT X, Y, Z;
    FColor Color;
    FLOAT U, V;
};

class FQuadStream : public FVertexStream
{
public:
    std::vector<FPictureVertex> Vertices;
    // Differs from FTestStream's id, so the two kinds of stream can be told apart.
    QWORD GetCacheId() override { return 0x4100; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return sizeof(FPictureVertex); }
    INT GetSize() override { return (INT)(Vertices.size() * sizeof(FPictureVertex)); }
    INT GetComponents(FVertexComponent* Out) override
    {
        const FVertexComponent Components[] = {
            { CT_Float3, FVF_Position }, { CT_Color, FVF_Diffuse }, { CT_Float2, FVF_TexCoord0 } };
        memcpy(Out, Components, sizeof(Components));
        return 3;
    }
    void GetStreamData(void* Dest) override { memcpy(Dest, Vertices.data(), GetSize()); }
    void GetRawStreamData(void** Dest, INT FirstVertex) override { *Dest = Vertices.data() + FirstVertex; }

    // A screen rectangle at depth Z, wound as the device's culling keeps.
    void AddQuad(FLOAT X0, FLOAT Y0, FLOAT X1, FLOAT Y1, FLOAT Z)
    {
        // Each row is X, Y, U, V, going round the rectangle's edge. A quad adds four vertices and
        // no indices, so quad n starts at vertex 4 * n.
        const FLOAT Corners[4][4] = { { X0, Y0, 0, 0 }, { X0, Y1, 0, 1 }, { X1, Y1, 1, 1 }, { X1, Y0, 1, 0 } };
        for (const auto& C : Corners)
            Vertices.push_back({ C[0], C[1], Z, FColor(255, 255, 255, 255), C[2], C[3] });
    }
};
