/*=============================================================================
    ProjectorBatches.cpp: projector batches, the primitives they hold and
    the vertices those write, and a projector's fade and texture
    coordinates at a point.
=============================================================================*/
#include "ActorServices.h"
#include "LevelRender.h"
#include "ProjectorBatches.h"
#include "ProjectorClasses.h"
#include "ProjectorLists.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "SeenActors.h"
#include "TempMaterials.h"

// Gathers projector primitives into batches that share base material, projected material, blending
// and flags, and draws a batch as one indexed triangle list. FindProjectorBatch picks or makes a
// batch on GProjectorBatchList, AddPrimitive files the primitive in a chunk and adds to the byte
// counts, and Render builds one vertex and one index buffer from them. Both buffers visit the
// primitives in the same order, which is what makes the indices meet their vertices. Fade and
// projected coordinates are written into the vertices, so records of different attenuation can
// share a batch. Batches, chunks and list links come from GSceneMem and are not deleted here.
TList<FProjectorRenderBatch*>* GProjectorBatchList = nullptr;

/*-----------------------------------------------------------------------------
    Fade and texture coordinates.
-----------------------------------------------------------------------------*/

namespace
{
    // Where a projector looks from and how deep it reaches.
    struct FProjectorFrame
    {
        FVector Direction;
        FLOAT   NearDistance;       // Direction | Location
        FLOAT   MaxTraceDistance;
    };

    // From the projector while it exists; a record it abandoned keeps its
    // own frustum, whose near plane faces along the direction through the
    // location and whose far plane ends the reach.
    FProjectorFrame FrameOf(const FProjectorRenderInfo& Info, const AProjector* Projector)
    {
        FProjectorFrame F;
        if (Projector)
        {
            // A live projector is read as it stands now, so fades follow its present rotation and
            // location and not the planes copied into the record.
            F.Direction = Projector->Rotation.Vector();
            F.NearDistance = F.Direction | Projector->Location;
            F.MaxTraceDistance = (FLOAT)Projector->MaxTraceDistance;
            return F;
        }
        const FPlane& Near = Info.FrustumPlanes[0];
        const FPlane& Far = Info.FrustumPlanes[5];
        F.Direction = FVector(Near.X, Near.Y, Near.Z);
        F.NearDistance = Near.W;
        // The far plane faces back towards the projector, so its W is the negated distance along
        // Direction. With the near plane at 100 and the far plane at 600, Near.W is 100 and Far.W
        // is -600, which gives a reach of 600 - 100 = 500.
        F.MaxTraceDistance = -Far.W - Near.W;
        return F;
    }

    BYTE FadeByte(FLOAT Fade, BYTE RecordAttenuation)
    {
        // Scales the point's own fade by the record's fade over time. A fade of 0.5 with
        // attenuation 200 gives 100; the cast drops the fraction, so 0.5 of 255 gives 127.
        const FLOAT A = Clamp(Fade * (FLOAT)RecordAttenuation, 0.f, 255.f);
        return (BYTE)(INT)A;
    }

    // Returns the position just past the vertex, so calls can be chained. The fade goes into all
    // four colour channels, and the fields land in the order that
    // FCompositeVertexStream::GetComponents declares.
    BYTE* WriteVertex(BYTE* Dest, const FVector& World, BYTE Fade, const FVector& Projected)
    {
        FProjectorBatchVertex V;
        V.WorldPosition = World;
        V.Attenuation = FColor(Fade, Fade, Fade, Fade);
        V.ProjectedPosition = Projected;
        appMemcpy(Dest, &V, sizeof(V));
        return Dest + sizeof(V);
    }

    BYTE* WriteUV(BYTE* Dest, FLOAT U, FLOAT V)
    {
        const FLOAT UV[2] = { U, V };
        appMemcpy(Dest, UV, sizeof(UV));
        return Dest + sizeof(UV);
    }

    // Every triangle starts at the first vertex and takes the next two neighbours, which suits a
    // convex polygon. Five vertices from base 10 give 10 11 12, 10 12 13, 10 13 14. Fewer than
    // three write nothing, in step with FanIndices.
    void WriteFan(WORD* Dest, WORD BaseVertex, INT NumVertices)
    {
        for (INT i = 2; i < NumVertices; i++)
        {
            *Dest++ = BaseVertex;
            *Dest++ = (WORD)(BaseVertex + i - 1);
            *Dest++ = (WORD)(BaseVertex + i);
        }
    }

    INT FanIndices(INT NumVertices)
    {
        return NumVertices >= 3 ? (NumVertices - 2) * 3 : 0;
    }
}

FLOAT ProjectorFade(const FProjectorRenderInfo& Info, const AProjector* Projector, const FVector& Point,
                    const FVector& Normal)
{
    const FProjectorFrame F = FrameOf(Info, Projector);
    // Light falling straight on a surface gives 1, at 60 degrees from the normal 0.5, and from
    // behind 0, provided Normal has unit length. PRF_ProjectOnBackfaces turns off the whole angle
    // term, for front faces as well.
    const FLOAT Back = (Info.ProjectorFlags & PRF_ProjectOnBackfaces) ? 1.f : Max(0.f, -(F.Direction | Normal));
    FLOAT Gradient = 1.f;
    if (Info.ProjectorFlags & PRF_Gradient)
    {
        const FLOAT Dist = (F.Direction | Point) - F.NearDistance;
        // The fading gradient stays at 1 for the first fifth of the reach and then falls in a line
        // to 0 at its end. With a reach of 1000, distance 200 gives 1, 600 gives 0.5 and 1000
        // gives 0. A zero reach yields 0 instead of a division by zero. Without PRF_GradientFade
        // it is a plain cut: 1 within the reach, 0 outside it.
        if (Info.ProjectorFlags & PRF_GradientFade)
            Gradient = F.MaxTraceDistance != 0.f ? Clamp(1.25f - Dist * 1.25f / F.MaxTraceDistance, 0.f, 1.f) : 0.f;
        else
            Gradient = Dist < 0.f || Dist > F.MaxTraceDistance ? 0.f : 1.f;
    }
    return Back * Gradient;
}

FVector ProjectorCoords(const FProjectorRenderInfo& Info, const FVector& Point)
{
    FVector P = Info.Matrix.TransformFVector(Point);
    if (Info.ProjectorFlags & PRF_Projected)
    {
        // The perspective divide is done here per point, so (2, 4, 4) becomes (0.5, 1, 1). Z must
        // keep its value until both divisions are done; after that it is 1 in either mode, so
        // another divide by it changes nothing.
        P.X /= P.Z;
        P.Y /= P.Z;
    }
    P.Z = 1.f;
    return P;
}

/*-----------------------------------------------------------------------------
    Primitives.
-----------------------------------------------------------------------------*/

FStaticProjectorPrimitive::FStaticProjectorPrimitive(FStaticProjectorInfo* Info) : ProjectorInfo(Info)
{
    NumIndices = Info->Indices.Num();
    NumVertices = Info->Vertices.Num();
}

// Stored indices count from the primitive's own first vertex. BaseVertex is the number of vertices
// that earlier primitives put into the batch, so stored index 2 after 40 vertices becomes 42.
void FStaticProjectorPrimitive::GetIndices(WORD* Dest, WORD BaseVertex)
{
    for (INT i = 0; i < NumIndices; i++)
        Dest[i] = (WORD)(ProjectorInfo->Indices(i) + BaseVertex);
}

void FStaticProjectorPrimitive::GetVertices(BYTE* Dest)
{
    const FStaticProjectorInfo& Info = *ProjectorInfo;
    const FProjectorRenderInfo& Record = *Info.RenderInfo;
    // A projection fixed on an actor that does not move was stored in its local space.
    const FMatrix* ToWorld = nullptr;
    if (Record.IsStaticAttachActor && Record.Projector && Record.Projector->StaticAttachActor)
        if (FDynamicActor* const Render = Record.Projector->StaticAttachActor->GetActorRenderData())
            ToWorld = &Render->LocalToWorld;
    const UBOOL bBase = Info.BaseMaterial != nullptr;
    for (INT i = 0; i < NumVertices; i++)
    {
        const FStaticProjectorVertex& V = Info.Vertices(i);
        const FVector World = ToWorld ? ToWorld->TransformFVector(V.WorldPosition) : V.WorldPosition;
        AddSeenPoints(SEEN_Projection, Record.Projector, &World, 1);
        Dest = WriteVertex(Dest, World, FadeByte(V.Attenuation, Record.Attenuation), V.ProjectedPosition);
        // The extra coordinate pair is written just when there is a base material. The batch sizes
        // its vertices by its own BaseMaterial, so this primitive has to sit in a batch with the
        // same one, or the vertices after it would be read at wrong offsets.
        if (bBase)
        {
            // BaseUVs may hold fewer entries than Vertices; the rest get zero coordinates so that
            // each vertex still fills the full stride.
            const FVector2D UV = i < Info.BaseUVs.Num() ? Info.BaseUVs(i) : FVector2D(0.f, 0.f);
            Dest = WriteUV(Dest, UV.X, UV.Y);
        }
    }
}

FStaticBspProjectorPrimitive::FStaticBspProjectorPrimitive(FStaticProjectorInfo* Info)
    : FStaticProjectorPrimitive(Info)
{
    // Replaces the count the base constructor took from the stored index list, because GetIndices
    // here builds a fan from the vertex count alone. The two must agree, since AddPrimitive sizes
    // the index buffer from NumIndices.
    NumIndices = FanIndices(NumVertices);
}

void FStaticBspProjectorPrimitive::GetIndices(WORD* Dest, WORD BaseVertex)
{
    WriteFan(Dest, BaseVertex, NumVertices);
}

FDynamicBspProjectorPrimitive::FDynamicBspProjectorPrimitive(UMaterial* InBaseMaterial,
                                                             FProjectorRenderInfo* InRenderInfo,
                                                             FVector* InVertices, INT InNumVertices,
                                                             const FVector& InNormal)
    : BaseMaterial(InBaseMaterial), RenderInfo(InRenderInfo), Vertices(InVertices), Normal(InNormal)
{
    NumVertices = InNumVertices;
    NumIndices = FanIndices(InNumVertices);
}

void FDynamicBspProjectorPrimitive::GetIndices(WORD* Dest, WORD BaseVertex)
{
    WriteFan(Dest, BaseVertex, NumVertices);
}

void FDynamicBspProjectorPrimitive::GetVertices(BYTE* Dest)
{
    const FProjectorRenderInfo& Record = *RenderInfo;
    for (INT i = 0; i < NumVertices; i++)
    {
        const FVector& P = Vertices[i];
        // Nothing is stored per vertex for this kind: fade and coordinates are worked out while
        // the buffer is filled. Record.Projector may be null, in which case ProjectorFade falls
        // back on the record's planes.
        const FLOAT Fade = ProjectorFade(Record, Record.Projector, P, Normal);
        AddSeenPoints(SEEN_Projection, Record.Projector, &P, 1);
        Dest = WriteVertex(Dest, P, FadeByte(Fade, Record.Attenuation), ProjectorCoords(Record, P));
        // The zero pair only fills the space that a batch with a base material reserves in each
        // vertex.
        if (BaseMaterial)
            Dest = WriteUV(Dest, 0.f, 0.f);
    }
}

/*-----------------------------------------------------------------------------
    Batches.
-----------------------------------------------------------------------------*/

FProjectorRenderPrimitive* FRenderBatch::Primitive(INT Index) const
{
    // An index outside the batch gives null. Otherwise the chunks are walked from the first, so
    // the cost grows with the index; ForEachPrimitive is the cheaper way to visit the whole batch.
    if (Index < 0 || Index >= NumPrimitives)
        return nullptr;
    FRenderBatchChunk* Chunk = FirstChunk;
    while (Chunk && Index >= Chunk->BaseIndex + ProjectorBatchChunkSize)
        Chunk = Chunk->NextChunk;
    return Chunk ? Chunk->Primitives[Index - Chunk->BaseIndex] : nullptr;
}

void FProjectorRenderBatch::AddPrimitive(FProjectorRenderPrimitive* Primitive)
{
    // A chunk is opened for the first primitive and whenever the last one is full. BaseIndex is
    // the batch-wide index of a chunk's first slot, so with chunk size S primitive S goes to slot
    // 0 of the second chunk. All chunks but the last are therefore full, which Primitive and
    // ForEachPrimitive rely on.
    if (!LastChunk || NumPrimitives - LastChunk->BaseIndex == ProjectorBatchChunkSize)
    {
        FRenderBatchChunk* const Chunk = new (GSceneMem) FRenderBatchChunk;
        Chunk->BaseIndex = LastChunk ? LastChunk->BaseIndex + ProjectorBatchChunkSize : 0;
        Chunk->NextChunk = nullptr;
        if (LastChunk)
            LastChunk->NextChunk = Chunk;
        else
            FirstChunk = Chunk;
        LastChunk = Chunk;
    }
    LastChunk->Primitives[NumPrimitives - LastChunk->BaseIndex] = Primitive;
    NumPrimitives++;
    // Sizes are taken now, so NumVertices and NumIndices must be final before a primitive is
    // added, and VertexStride must already be set.
    VertexBufferSize += Primitive->NumVertices * VertexStride;
    IndexBufferSize += Primitive->NumIndices * (INT)sizeof(WORD);
}

FProjectorRenderBatch* FindProjectorBatch(UMaterial* BaseMaterial, UMaterial* ProjectedMaterial,
                                          INT FramebufferBlending, INT ProjectorFlags)
{
    // New batches go to the head, so the last match met is the oldest with room.
    FProjectorRenderBatch* Found = nullptr;
    for (TList<FProjectorRenderBatch*>* Link = GProjectorBatchList; Link; Link = Link->Next)
    {
        FProjectorRenderBatch* const B = Link->Element;
        // All four keys must match because Render sets them once for the whole batch. The size
        // test sees only what the batch holds already, so the next primitive may carry it past the
        // limit.
        if (B->ProjectedMaterial == ProjectedMaterial && B->FramebufferBlending == FramebufferBlending
            && B->BaseMaterial == BaseMaterial && B->ProjectorFlags == ProjectorFlags
            && B->VertexBufferSize < ProjectorBatchMaxVertexBytes)
            Found = B;
    }
    if (Found)
        return Found;
    FProjectorRenderBatch* const B = new (GSceneMem) FProjectorRenderBatch;
    B->BaseMaterial = BaseMaterial;
    B->ProjectedMaterial = ProjectedMaterial;
    B->FramebufferBlending = FramebufferBlending;
    B->ProjectorFlags = ProjectorFlags;
    // Eight more bytes per vertex hold the base material's coordinates. The stride is fixed here,
    // before AddPrimitive multiplies by it.
    B->VertexStride = (INT)sizeof(FProjectorBatchVertex) + (BaseMaterial ? 2 * (INT)sizeof(FLOAT) : 0);
    GProjectorBatchList = new (GSceneMem) TList<FProjectorRenderBatch*>{ B, GProjectorBatchList };
    return B;
}

/*-----------------------------------------------------------------------------
    Drawing a batch.
-----------------------------------------------------------------------------*/

namespace
{
    // Shared by every batch draw; made again after each garbage collection, which clears it.
    UProjectorMaterial* ProjectorMaterial = nullptr;

    // The batch's primitives in order, chunk by chunk.
    template<class F> void ForEachPrimitive(FProjectorRenderBatch* Batch, F&& Visit)
    {
        // Left stops the walk inside the last chunk, whose slots past the final primitive were
        // never filled.
        INT Left = Batch->NumPrimitives;
        for (FRenderBatchChunk* Chunk = Batch->FirstChunk; Chunk && Left > 0; Chunk = Chunk->NextChunk)
            for (INT i = 0; i < ProjectorBatchChunkSize && Left > 0; i++, Left--)
                Visit(Chunk->Primitives[i]);
    }
}

INT FCompositeVertexStream::GetComponents(FVertexComponent* Components)
{
    // The order and types mirror what WriteVertex and WriteUV put down: position, colour,
    // projected coordinates, then the optional base pair. A change on one side needs the same
    // change on the other.
    Components[0] = { CT_Float3, FVF_Position };
    Components[1] = { CT_Color, FVF_Diffuse };
    Components[2] = { CT_Float3, FVF_TexCoord0 };
    if (!Batch->BaseMaterial)
        return 3;
    Components[3] = { CT_Float2, FVF_TexCoord1 };
    return 4;
}

void FCompositeVertexStream::GetStreamData(void* Dest)
{
    BYTE* Out = (BYTE*)Dest;
    ForEachPrimitive(Batch, [&](FProjectorRenderPrimitive* P) {
        P->GetVertices(Out);
        // The stream advances by its own Stride, so each primitive must write exactly that many
        // bytes per vertex.
        Out += P->NumVertices * Stride;
    });
}

void FCompositeIndexBuffer::GetContents(void* Dest)
{
    WORD* Out = (WORD*)Dest;
    WORD BaseVertex = 0;
    ForEachPrimitive(Batch, [&](FProjectorRenderPrimitive* P) {
        P->GetIndices(Out, BaseVertex);
        Out += P->NumIndices;
        // Moves on by vertices, not indices. After primitives of 4 and 3 vertices the third one
        // starts at base 7, the place where GetStreamData puts its first vertex.
        BaseVertex = (WORD)(BaseVertex + P->NumVertices);
    });
}

void FCompositeIndexBuffer::GetContentsPtr(WORD** Out)
{
    // Built on the first call and handed out again afterwards, so primitives added later do not
    // show up in it. GetSize is in bytes, hence the half; the extra word keeps the array from
    // being empty.
    if (!ptrGCNData)
    {
        ptrGCNData = new WORD[Max(GetSize(), 0) / 2 + 1];
        GetContents(ptrGCNData);
    }
    *Out = ptrGCNData;
}

void FProjectorRenderBatch::Render(FSceneNode* SceneNode, FRenderInterface* RI)
{
    UProjectorMaterial* const M = TempMaterial(ProjectorMaterial);
    M->Projected = ProjectedMaterial;
    M->BaseMaterial = BaseMaterial;
    M->FrameBufferBlending = (BYTE)FramebufferBlending;
    // The vertices carry the projected coordinates and the fade already.
    M->ProjectorFlags = ProjectorFlags | 0x4000;
    M->GlobalAlpha = 255;

    RI->PushState();
    RI->SetCullMode((ECullMode)0);
    RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0.f, 0.f, 0.f), 0.f));
    RI->SetMaterial(M, nullptr, nullptr, nullptr);
    // The primitives have already written world positions, so no further transform may apply.
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    RI->SetZBias(5);
    FCompositeVertexStream Vertices(this, VertexBufferSize, BaseMaterial ? 36 : 28);
    FCompositeIndexBuffer Indices(this, IndexBufferSize);
    // The vertex stream goes first because the index buffer needs the base vertex it returns.
    const INT BaseVertex = RI->SetDynamicStream(VS_FixedFunction, &Vertices);
    const INT FirstIndex = RI->SetDynamicIndexBuffer(&Indices, BaseVertex);
    // Six bytes make one triangle, three indices of two bytes: 36 bytes are 6 triangles. The last
    // argument is the highest vertex index, so 10 vertices give 9, and a zero stride is kept out
    // of the division.
    RI->DrawPrimitive(PT_TriangleList, FirstIndex, IndexBufferSize / 6, 0,
                      VertexStride ? VertexBufferSize / VertexStride - 1 : 0);
    RI->SetZBias(0);
    RI->PopState();
}
