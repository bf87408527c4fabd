/*=============================================================================
    SkinningStream.cpp: the portable skinning stream, written and read.
=============================================================================*/
#include "EnginePrivate.h"
#include "SkeletalMeshClasses.h"
#include "SkinningStream.h"

namespace
{
    DWORD FloatBits(FLOAT Value)
    {
        DWORD Bits;
        appMemcpy(&Bits, &Value, sizeof(Bits));
        return Bits;
    }

    FLOAT BitsFloat(DWORD Bits)
    {
        FLOAT Value;
        appMemcpy(&Value, &Bits, sizeof(Value));
        return Value;
    }
}

void BeginSkinStream(TArray<DWORD>& Stream, INT Vertices)
{
    Stream.Empty();
    Stream.AddItem(SKINSTREAM_Magic);
    Stream.AddItem((DWORD)Vertices);
}

void AppendSkinStreamVertex(TArray<DWORD>& Stream, const FSkinStreamVertex& Vertex)
{
    Stream.AddItem((DWORD)Vertex.Point);
    Stream.AddItem(FloatBits(Vertex.U));
    Stream.AddItem(FloatBits(Vertex.V));
    Stream.AddItem((DWORD)Vertex.NumInfluences);
    for (INT i = 0; i < Vertex.NumInfluences && i < SKINSTREAM_MaxInfluences; i++)
    {
        const FSkinInfluence& In = Vertex.Influences[i];
        const DWORD Weight = (DWORD)appRound(Clamp(In.Weight, 0.f, 1.f) * 65535.f);
        Stream.AddItem(((DWORD)In.Bone & 0xFFFF) | (Weight << 16));
    }
}

UBOOL ReadSkinStream(const FStaticLODModel& Model, INT NumBones, void (*Visit)(const FSkinStreamVertex&, void*),
                     void* Context)
{
    const TArray<DWORD>& Stream = Model.SkinningStream;
    if (!Stream.Num())
        return 1;
    if (Stream.Num() < 2 || Stream(0) != SKINSTREAM_Magic || (INT)Stream(1) != Model.SmoothStreamWedges)
        return 0;
    INT At = 2;
    for (INT v = 0; v < Model.SmoothStreamWedges; v++)
    {
        if (Stream.Num() - At < 4)
            return 0;
        FSkinStreamVertex Vertex;
        const DWORD Point = Stream(At), Count = Stream(At + 3);
        if (Point >= (DWORD)Model.SmoothVerts.Num() || Count < 1 || Count > SKINSTREAM_MaxInfluences
            || (DWORD)(Stream.Num() - At - 4) < Count)
            return 0;
        Vertex.Point = (INT)Point;
        Vertex.U = BitsFloat(Stream(At + 1));
        Vertex.V = BitsFloat(Stream(At + 2));
        Vertex.NumInfluences = (INT)Count;
        At += 4;
        for (DWORD i = 0; i < Count; i++, At++)
        {
            const INT Bone = (INT)(Stream(At) & 0xFFFF);
            if (Bone >= NumBones)
                return 0;
            Vertex.Influences[i] = { Bone, (FLOAT)(Stream(At) >> 16) / 65535.f };
        }
        if (Visit)
            Visit(Vertex, Context);
    }
    return At == Stream.Num();
}
