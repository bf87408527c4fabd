/*=============================================================================
    RenderResourceObjects.cpp: saving and loading the objects of raw vertex
    and index data.
=============================================================================*/
#include "Core.h"
#include "RenderResourceObjects.h"

// Streams raw vertex and index objects through one Serialize body per class, the same body for
// saving and loading. Each override calls its parent first and then adds its own fields, so a
// UVertexBuffer is laid out as the UObject part, Revision, the three stream settings and last its
// vertices. That order is the stored format: moving or adding a field makes data saved earlier
// read back out of step.
IMPLEMENT_CLASS(URenderResource)
IMPLEMENT_CLASS(UVertexStreamBase)
IMPLEMENT_CLASS(UVertexStreamVECTOR)
IMPLEMENT_CLASS(UVertexStreamCOLOR)
IMPLEMENT_CLASS(UVertexStreamUV)
IMPLEMENT_CLASS(UVertexBuffer)
IMPLEMENT_CLASS(UVertexStreamPosNormTex)
IMPLEMENT_CLASS(UIndexBuffer)
IMPLEMENT_CLASS(USkinVertexBuffer)

void URenderResource::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    Ar << Revision;
}

void UVertexStreamBase::Serialize(FArchive& Ar)
{
    URenderResource::Serialize(Ar);
    Ar << ItemSize << PolyFlags << StreamType;
}

void UVertexStreamVECTOR::Serialize(FArchive& Ar)
{
    UVertexStreamBase::Serialize(Ar);
    Ar << VectorData;
}

void UVertexStreamCOLOR::Serialize(FArchive& Ar)
{
    UVertexStreamBase::Serialize(Ar);
    Ar << ColorData;
}

void UVertexStreamUV::Serialize(FArchive& Ar)
{
    UVertexStreamBase::Serialize(Ar);
    Ar << UVData;
}

void UVertexBuffer::Serialize(FArchive& Ar)
{
    UVertexStreamBase::Serialize(Ar);
    Ar << Vertices;
}

void UVertexStreamPosNormTex::Serialize(FArchive& Ar)
{
    UVertexStreamBase::Serialize(Ar);
    Ar << Data;
}

void UIndexBuffer::Serialize(FArchive& Ar)
{
    URenderResource::Serialize(Ar);
    Ar << Indices;
}

// Goes straight to URenderResource, so no stream settings stand before these vertices.
void USkinVertexBuffer::Serialize(FArchive& Ar)
{
    URenderResource::Serialize(Ar);
    Ar << Vertices;
}
