/*=============================================================================
    TriangleClipper.h: a fixed projector's projection onto one static-mesh
    actor, cut from the mesh's triangles into stored projections.

    Built on the stack for one attach and done with once constructed: every
    mesh vertex is taken into world space and the projector's texture
    space once, with its fade and a clip code of the frustum sides it lies
    outside; each section's triangles are then tested by those codes, cut
    at the frustum when the projector asks for it, and what remains of a
    section is appended to the actor's StaticMeshProjectors with one
    reference to the projector's record.

    Vertex references: a mesh vertex i is -(i + 1), a vertex made by a cut
    is its index in ClippedVertices (0 and up).
=============================================================================*/
#pragma once

#include "ProjectorLists.h"

class AActor;

// A clip code bit per frustum side, in projected space (x, y, depth z).
enum ETriangleClipCode : BYTE
{
    TCC_Left = 0x01,        // x < 0
    TCC_Right = 0x02,       // x > z
    TCC_Top = 0x04,         // y < 0
    TCC_Bottom = 0x08,      // y > z
    TCC_Near = 0x10,        // z < MinZ
    TCC_Far = 0x20,         // z > MaxZ
};

struct FUnclippedVertex
{
    FVector WorldPosition;
    FVector ProjectedPosition;
    FLOAT   Attenuation;
    BYTE    ClipCode;
};

struct FClippedVertex : FUnclippedVertex
{
    INT  SourceVertices[2];     // the references of the edge that was cut
    BYTE ClipAxis;              // the bit of the side that cut it
};

class FTriangleClipper
{
public:
    AActor*                  Actor;
    TArray<FUnclippedVertex> UnclippedVertices;
    TArray<FClippedVertex>   ClippedVertices;
    TArray<INT>              VertexMap;         // references of the current section, first use first
    FProjectorRenderInfo*    RenderInfo;
    FLOAT                    MinZ, MaxZ;

    FTriangleClipper(AActor* InActor, FProjectorRenderInfo* InRenderInfo);

    // The vertex where the edge from reference V1 to V2 crosses the side of
    // bit ClipAxis; its (non-negative) reference.
    INT AddClippedVertex(INT V1, INT V2, BYTE ClipAxis);

private:
    FUnclippedVertex& Vertex(INT Reference);
    BYTE ClipCode(const FVector& Projected) const;
    // The reference's place in VertexMap, added at the end when new.
    INT Map(INT Reference);
    void ClipSection(INT iSection, FLOAT MaxTraceDistance);
};
