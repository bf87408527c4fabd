/*=============================================================================
    TriangleClipper.cpp: a fixed projector's triangles on a static mesh.

    Cuts happen in projected space, where the frustum's sides are the
    planes x = 0, x = z, y = 0, y = z and the depth limits; a vertex within
    0.001 of a side counts as inside it, while the cut itself uses the
    exact plane.
=============================================================================*/
#include "ActorServices.h"
#include "ProjectorClasses.h"
#include "ProjectorLists.h"
#include "StaticMesh.h"
#include "TriangleClipper.h"

#include <cmath>

namespace
{
    const FLOAT ClipTolerance = 0.001f;

    // The side of a clip bit in projected space: normal and distance, positive outside.
    FPlane ClipPlane(BYTE ClipAxis, FLOAT MinZ, FLOAT MaxZ)
    {
        // Scales the normals of the slanted sides x = z and y = z to unit length. The point (3, 0,
        // 1) is then 2 * 0.7071 = 1.414 outside the right side.
        const FLOAT H = 1.f / appSqrt(2.f);
        switch (ClipAxis)
        {
        case TCC_Left:   return FPlane(-1.f, 0.f, 0.f, 0.f);
        case TCC_Right:  return FPlane(H, 0.f, -H, 0.f);
        case TCC_Top:    return FPlane(0.f, -1.f, 0.f, 0.f);
        case TCC_Bottom: return FPlane(0.f, H, -H, 0.f);
        // PlaneDot subtracts the fourth value, so this gives MinZ - z: with MinZ at 10, a point at
        // z = 4 is 6 outside.
        case TCC_Near:   return FPlane(0.f, 0.f, -1.f, -MinZ);
        case TCC_Far:    return FPlane(0.f, 0.f, 1.f, MaxZ);
        default:         return FPlane(0.f, 0.f, 0.f, 0.f);
        }
    }

    // Room for a triangle cut by all six sides (each adds at most one reference).
    enum { ClipPolygonMax = 16 };
}

// Construction does the whole job: it transforms the mesh's vertices once, then clips each section
// and hangs the results on the actor's StaticMeshProjectors. Without a projector, mesh or render
// data it leaves everything empty.
FTriangleClipper::FTriangleClipper(AActor* InActor, FProjectorRenderInfo* InRenderInfo)
    : Actor(InActor), RenderInfo(InRenderInfo), MinZ(0.f), MaxZ(0.f)
{
    AProjector* const Projector = RenderInfo ? RenderInfo->Projector : nullptr;
    UStaticMesh* const Mesh = Actor ? Actor->StaticMesh : nullptr;
    FDynamicActor* const Render = Actor ? Actor->GetActorRenderData() : nullptr;
    if (!Projector || !Mesh || !Render)
        return;

    const FVector WorldDirection = (GMath.UnitCoords / Projector->Rotation).XAxis;
    // From the surface back towards the projector, in the mesh's space.
    const FVector LocalDirection = Render->WorldToLocal.TransformNormal(-WorldDirection).SafeNormal();
    const FLOAT MaxTraceDistance = (FLOAT)Projector->MaxTraceDistance;
    // The factor 1.25 keeps a gradient fade at full strength over the first fifth of the trace.
    // With a distance of 1000, the fade is 1 up to 200, 0.5 at 600 and 0 at 1000. A zero distance
    // gives a factor of 0 and so no fade.
    const FLOAT InvMaxTraceDistance = MaxTraceDistance != 0.f ? 1.25f / MaxTraceDistance : 0.f;
    if (RenderInfo->ProjectorFlags & PRF_Projected)
    {
        // The depth at which half of DrawScale * 256 fills half the field of view: DrawScale 1 and
        // FOV 90 give 128 / tan 45 = 128. A projector without PRF_Projected keeps MinZ at 0. Both
        // limits must be set before the loop below, because ClipCode reads them.
        MinZ = (FLOAT)((0.5 * Projector->DrawScale * 256.0) / std::tan(PI * 0.5 * Projector->FOV / 180.0));
        MaxZ = MinZ + MaxTraceDistance;
    }
    else
        MaxZ = MaxTraceDistance;

    const TArray<FStaticMeshVertex>& Source = Mesh->VertexStream.Vertices;
    // One entry per stream vertex at the same index, so a section's indices can be used here
    // directly.
    UnclippedVertices.Add(Source.Num());
    for (INT i = 0; i < Source.Num(); i++)
    {
        FUnclippedVertex& V = UnclippedVertices(i);
        V.WorldPosition = Render->LocalToWorld.TransformFVector(Source(i).Position);
        V.ProjectedPosition = RenderInfo->Matrix.TransformFVector(V.WorldPosition);
        V.ClipCode = ClipCode(V.ProjectedPosition);
        FLOAT Directional = 1.f;
        // The cosine between the vertex normal and the way back to the projector; a vertex facing
        // away gets 0. PRF_ProjectOnBackfaces leaves it at 1.
        if (!(RenderInfo->ProjectorFlags & PRF_ProjectOnBackfaces))
            Directional = Max(0.f, Source(i).Normal | LocalDirection);
        FLOAT Distance = 1.f;
        if (RenderInfo->ProjectorFlags & PRF_Gradient)
        {
            // How far the vertex lies from the projector along its direction; negative behind it.
            const FLOAT Along = (V.WorldPosition - Projector->Location) | WorldDirection;
            if (RenderInfo->ProjectorFlags & PRF_GradientFade)
                Distance = Clamp(1.25f - Along * InvMaxTraceDistance, 0.f, 1.f);
            else
                Distance = Along >= 0.f && Along <= MaxTraceDistance ? 1.f : 0.f;
        }
        // Between 0 and 1. Cuts interpolate it, and a triangle with 0 at all three corners is
        // dropped.
        V.Attenuation = Directional * Distance;
    }

    for (INT s = 0; s < Mesh->Sections.Num(); s++)
        ClipSection(s, MaxTraceDistance);
}

// One bit for each side the point is outside of, or 0 when it is inside all six. With z = 3 inside
// the depth limits, the point (5, 2, 3) gets TCC_Right alone.
BYTE FTriangleClipper::ClipCode(const FVector& P) const
{
    BYTE Code = 0;
    if (P.X < -ClipTolerance)
        Code |= TCC_Left;
    if (P.X > P.Z + ClipTolerance)
        Code |= TCC_Right;
    if (P.Y < -ClipTolerance)
        Code |= TCC_Top;
    if (P.Y > P.Z + ClipTolerance)
        Code |= TCC_Bottom;
    if (P.Z < MinZ - ClipTolerance)
        Code |= TCC_Near;
    if (P.Z > MaxZ + ClipTolerance)
        Code |= TCC_Far;
    return Code;
}

// A reference below 0 names mesh vertex -Reference - 1, so -1 is vertex 0 and -5 is vertex 4; from
// 0 up it indexes ClippedVertices. A result from ClippedVertices must not be held across
// AddClippedVertex, which may move that array.
FUnclippedVertex& FTriangleClipper::Vertex(INT Reference)
{
    return Reference < 0 ? UnclippedVertices(-Reference - 1) : (FUnclippedVertex&)ClippedVertices(Reference);
}

// A reference's position in VertexMap is its index in the section's output, so a mesh vertex
// shared by several triangles is written once. The search is linear in the vertices gathered so
// far.
INT FTriangleClipper::Map(INT Reference)
{
    const INT Found = VertexMap.FindItemIndex(Reference);
    return Found != INDEX_NONE ? Found : VertexMap.AddItem(Reference);
}

// Makes the vertex where the edge from V1 to V2 crosses the given side. ClipSection calls it only
// when one end carries that side's bit and the other does not. Each call appends, so an edge
// shared by two triangles gets a vertex for each.
INT FTriangleClipper::AddClippedVertex(INT V1, INT V2, BYTE ClipAxis)
{
    const INT Index = ClippedVertices.Add(1);
    // Looked up only now: the append may have moved the array.
    FClippedVertex& New = ClippedVertices(Index);
    New.SourceVertices[0] = V1;
    New.SourceVertices[1] = V2;
    New.ClipAxis = ClipAxis;
    const FUnclippedVertex A = Vertex(V1);
    const FUnclippedVertex B = Vertex(V2);
    const FPlane Plane = ClipPlane(ClipAxis, MinZ, MaxZ);
    const FLOAT StartDist = Plane.PlaneDot(A.ProjectedPosition);
    const FLOAT EndDist = Plane.PlaneDot(B.ProjectedPosition);
    // The fraction of the way from A to B at which the distance reaches 0. Distances of -2 and 6
    // give 2 / 8 = 0.25.
    const FLOAT Time = -StartDist / (EndDist - StartDist);
    New.WorldPosition = A.WorldPosition + (B.WorldPosition - A.WorldPosition) * Time;
    // Interpolating in a straight line is right here because the projected position has not been
    // divided by its depth yet.
    New.ProjectedPosition = A.ProjectedPosition + (B.ProjectedPosition - A.ProjectedPosition) * Time;
    New.Attenuation = A.Attenuation + (B.Attenuation - A.Attenuation) * Time;
    // The sides still to come test the new vertex by its own code, so it cannot take over that of
    // either end.
    New.ClipCode = ClipCode(New.ProjectedPosition);
    return Index;
}

void FTriangleClipper::ClipSection(INT s, FLOAT MaxTraceDistance)
{
    UStaticMesh* const Mesh = Actor->StaticMesh;
    // A section without a material entry has nothing saying it takes projections.
    if (s >= Mesh->Materials.Num() || !Mesh->Materials(s).Has(FStaticMeshMaterial::EnableProjector))
        return;
    const FStaticMeshSection& Section = Mesh->Sections(s);
    const TArray<WORD>& Indices = Mesh->IndexBuffer.Indices;
    const INT NumTriangles = Section.NumPrimitives;
    // A strip of 10 triangles uses 12 indices, a list of 10 uses 30.
    const INT ListLength = Section.IsStrip ? NumTriangles + 2 : NumTriangles * 3;
    // A section whose triangles run past the index buffer is not drawn from it either.
    if (NumTriangles <= 0 || (INT)Section.FirstIndex + ListLength > Indices.Num())
        return;

    // Goes to the actor's StaticMeshProjectors at the end, or is deleted if no triangle survives.
    FStaticProjectorInfo* const Info = new ("StaticMesh FStaticProjectorInfo") FStaticProjectorInfo;
    const BYTE ClipBits[6] = { TCC_Left, TCC_Right, TCC_Top, TCC_Bottom, TCC_Near, TCC_Far };
    // When this is off, a triangle that crosses a side is kept whole.
    const UBOOL bClip = RenderInfo->Projector->bClipStaticMesh;
    const INT NumVertices = UnclippedVertices.Num();
    // A mirroring transform turns the winding round; swapping two corners of each triangle turns
    // it back.
    const UBOOL bMirrored = Actor->GetActorRenderData()->Determinant < 0.f;
    for (INT t = 0; t < NumTriangles; t++)
    {
        // Stored indices are 16-bit: a section stops before it could outgrow them.
        if (VertexMap.Num() > 0xFFFF - ClipPolygonMax)
            break;
        const INT First = Section.FirstIndex + (Section.IsStrip ? t : 3 * t);
        INT I[3] = { Indices(First), Indices(First + 1), Indices(First + 2) };
        if (Section.IsStrip)
        {
            // Strips repeat an index to join their runs, and such a triangle has no area. Skipping
            // it still advances t, which the odd and even test below relies on.
            if (I[0] == I[1] || I[1] == I[2] || I[0] == I[2])
                continue;
            // Every second strip triangle winds the other way. Indices 0, 1, 2, 3 give (0, 1, 2)
            // and then (1, 3, 2).
            if (t & 1)
                Exchange(I[1], I[2]);
        }
        // A triangle naming a vertex the stream does not hold is left out.
        if (I[0] >= NumVertices || I[1] >= NumVertices || I[2] >= NumVertices)
            continue;
        const FUnclippedVertex* V[3] = { &UnclippedVertices(I[0]), &UnclippedVertices(I[1]), &UnclippedVertices(I[2]) };
        // A bit shared by all three corners puts the whole triangle beyond that side. Corners
        // outside different sides may still span the frustum, so those go on to the clipping.
        if (V[0]->ClipCode & V[1]->ClipCode & V[2]->ClipCode)
            continue;
        // No attenuation is negative, so the sum is 0 only when each of them is.
        if (V[0]->Attenuation + V[1]->Attenuation + V[2]->Attenuation == 0.f)
            continue;
        const BYTE AnyOutside = V[0]->ClipCode | V[1]->ClipCode | V[2]->ClipCode;
        INT Ref[3] = { -(I[0] + 1), -(I[1] + 1), -(I[2] + 1) };
        if (bMirrored)
            Exchange(Ref[0], Ref[2]);
        if (!(bClip && AnyOutside))
        {
            for (INT k = 0; k < 3; k++)
                Info->Indices.AddItem((WORD)Map(Ref[k]));
            continue;
        }

        // Sutherland-Hodgman, one side at a time, between two buffers.
        INT Buffers[2][ClipPolygonMax];
        INT* In = Buffers[0];
        INT* Out = Buffers[1];
        INT NumIn = 3;
        for (INT k = 0; k < 3; k++)
            In[k] = Ref[k];
        for (const BYTE Bit : ClipBits)
        {
            INT NumOut = 0;
            // Starting from the last corner covers the edge that closes the polygon.
            INT Previous = In[NumIn - 1];
            for (INT k = 0; k < NumIn; k++)
            {
                const INT Current = In[k];
                const UBOOL bPreviousOut = (Vertex(Previous).ClipCode & Bit) != 0;
                // Leaving the side adds the crossing only, entering adds the crossing and then the
                // corner. A triangle with one corner outside becomes a quad; with two outside it
                // stays a triangle.
                if (Vertex(Current).ClipCode & Bit)
                {
                    if (!bPreviousOut)
                        Out[NumOut++] = AddClippedVertex(Previous, Current, Bit);
                }
                else
                {
                    if (bPreviousOut)
                        Out[NumOut++] = AddClippedVertex(Previous, Current, Bit);
                    Out[NumOut++] = Current;
                }
                Previous = Current;
            }
            Exchange(In, Out);
            NumIn = NumOut;
            // Nothing is left inside, and the next side would read In[-1].
            if (!NumIn)
                break;
        }
        if (NumIn < 3)
            continue;
        // A fan around the first corner: a quad 0, 1, 2, 3 gives (0, 1, 2) and (0, 2, 3). Map is
        // called only now, so corners that a later side cut away never reach the output.
        INT A = Map(In[0]);
        INT B = Map(In[1]);
        for (INT k = 2; k < NumIn; k++)
        {
            const INT C = Map(In[k]);
            Info->Indices.AddItem((WORD)A);
            Info->Indices.AddItem((WORD)B);
            Info->Indices.AddItem((WORD)C);
            B = C;
        }
    }

    if (!Info->Indices.Num())
    {
        delete Info;
        VertexMap.Empty();
        return;
    }

    const UBOOL bLocal = RenderInfo->IsStaticAttachActor;
    const UBOOL bPerspective = (RenderInfo->ProjectorFlags & PRF_Projected) != 0;
    FDynamicActor* const Render = Actor->GetActorRenderData();
    // Runs in VertexMap order, so the vertex at position i is the one that index i names.
    for (const INT Reference : VertexMap)
    {
        const FUnclippedVertex& Source = Vertex(Reference);
        FStaticProjectorVertex Out;
        // A static attached actor's vertices are stored in the mesh's own space, others in world
        // space.
        Out.WorldPosition = bLocal ? Render->WorldToLocal.TransformFVector(Source.WorldPosition) : Source.WorldPosition;
        Out.Attenuation = Source.Attenuation;
        FVector P = RenderInfo->Matrix.TransformFVector(Source.WorldPosition);
        if (bPerspective)
        {
            // Moves the point to depth MaxTraceDistance and keeps its x / z and y / z. With a
            // distance of 1000, (50, 20, 200) becomes (250, 100, 1000). Both lines need the old
            // P.Z, so it is overwritten only afterwards.
            P.X *= MaxTraceDistance / P.Z;
            P.Y *= MaxTraceDistance / P.Z;
        }
        P.Z = MaxTraceDistance;
        Out.ProjectedPosition = P;
        Info->Vertices.AddItem(Out);
    }

    // The actor's skin for the section comes first, then the mesh's material, then the default
    // material.
    if (s < Actor->Skins.Num() && Actor->Skins(s))
        Info->BaseMaterial = Actor->Skins(s);
    else if (Mesh->Materials(s).Material)
        Info->BaseMaterial = Mesh->Materials(s).Material;
    else
        Info->BaseMaterial = CastChecked<UMaterial>(UMaterial::StaticClass()->GetDefaultObject())->DefaultMaterial;

    if (Info->BaseMaterial)
    {
        const TArray<FStaticMeshUV>* UVs = Mesh->UVStreams.Num() ? &Mesh->UVStreams(0).UVs : nullptr;
        // One entry per output vertex in the same order as Vertices, so that one index serves both
        // arrays.
        for (const INT Reference : VertexMap)
        {
            const INT i = -Reference - 1;
            const UBOOL bMeshUV = Reference < 0 && UVs && i < UVs->Num();
            Info->BaseUVs.AddItem(bMeshUV ? FVector2D((*UVs)(i).U, (*UVs)(i).V) : FVector2D(0.f, 0.f));
        }
    }

    if (Actor->StaticMeshProjectors.FindItemIndex(Info) == INDEX_NONE)
    {
        // The record keeps a pointer to the render info, so it takes a reference along with it.
        RenderInfo->AddReference();
        Info->RenderInfo = RenderInfo;
        Actor->StaticMeshProjectors.AddItem(Info);
    }
    // The next section numbers its output from 0 again. ClippedVertices is kept, so references
    // into it stay unique across sections.
    VertexMap.Empty();
}
