/*=============================================================================
    SkinningStream.h: the portable form of a level-of-detail model's
    skinning stream, the data its smooth sections are skinned from.

    The stream is an array of 32-bit words (little-endian in a package):

        word 0      SKINSTREAM_Magic
        word 1      vertex count V; equals the model's SmoothStreamWedges
        then V vertices, each:
            point index into the model's SmoothVerts
            U, V        the texture coordinates, as float bit patterns
            K           its influence count, 1 to SKINSTREAM_MaxInfluences
            K words     bone index in the low 16 bits, weight in the high
                        16 bits (weight times 65535, rounded)

    An empty array is a model without smooth skin. Nothing may follow the
    last vertex. The stream is the same on every host: no pointers, no
    host layouts, and every index is checked before it is used.
=============================================================================*/
#pragma once

#include "Core.h"

struct FStaticLODModel;

enum
{
    SKINSTREAM_Magic         = 0x534B4E31,      // "SKN1"
    SKINSTREAM_MaxInfluences = 4,
};

// One influence of a skinned vertex.
struct FSkinInfluence
{
    INT   Bone;
    FLOAT Weight;
};

// One skinned vertex as the stream holds it.
struct FSkinStreamVertex
{
    INT            Point = 0;
    FLOAT          U = 0.f, V = 0.f;
    INT            NumInfluences = 0;
    FSkinInfluence Influences[SKINSTREAM_MaxInfluences] = {};
};

// Starts an empty stream for Vertices vertices; append each with
// AppendSkinStreamVertex.
void BeginSkinStream(TArray<DWORD>& Stream, INT Vertices);
void AppendSkinStreamVertex(TArray<DWORD>& Stream, const FSkinStreamVertex& Vertex);

// Walks a stream: each vertex in order through Visit, after its indices
// are checked against the model's points and NumBones bones. 0 when the
// stream is malformed (Visit is not called past the fault); an empty stream
// is well formed.
UBOOL ReadSkinStream(const FStaticLODModel& Model, INT NumBones, void (*Visit)(const FSkinStreamVertex&, void*) = nullptr,
                     void* Context = nullptr);
