/*=============================================================================
    SkinningStream.cpp: a model's skinning stream compiled from its
    geometry, checked, and turned into the drawing layout; smooth normals.
=============================================================================*/
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"
#include "SkinningStream.h"

namespace
{
    // A compiled influence word keeps bone x SKIN_BoneStride in its low 12 bits and the weight in
    // the 16 above them; the drawing layout has the same two fields the other way round.
    const DWORD CompiledBoneMask = 0xFFF;
    const DWORD LowBits = ~SKIN_TopBits;

    DWORD FloatBits(FLOAT Value)
    {
        DWORD Bits;
        appMemcpy(&Bits, &Value, sizeof(Bits));
        return Bits;
    }

    INT RecordInfluences(DWORD First)
    {
        // Three bits hold the count less one, so 0 reads as one influence and 7 as eight. Test for
        // the copy tag first: a copy word carries no count.
        return (INT)((First >> 28) & 7) + 1;
    }

    // What a walk over a compiled stream found.
    struct FStreamFacts
    {
        // Bones is the highest bone index seen plus one, not the number of different bones.
        INT Records = 0, VertexRecords = 0, Stores = 0, Bones = 0;
    };

    // Walks a compiled stream to its end word; 0 at the first fault.
    UBOOL WalkCompiled(const TArray<DWORD>& S, INT NumBones, FStreamFacts& Facts)
    {
        const INT Num = S.Num();
        INT At = 0;
        while (At < Num && S(At) != SKIN_End)
        {
            const DWORD First = S(At);
            if ((First & SKIN_TopBits) == SKIN_CopyTag)
            {
                const DWORD Ref = First & LowBits;
                // A copy may name only a whole slot that an earlier record has stored: after two
                // stores, references 0 and 6 pass and 12 fails. Three words must remain, the
                // reference and two texture coordinates.
                if (Ref % SKIN_BoneStride || Ref / SKIN_BoneStride >= (DWORD)Facts.Stores || Num - At < 3)
                    return 0;
                At += 3;
            }
            else
            {
                const INT N = RecordInfluences(First);
                if (N > (INT)SKIN_MaxInfluences || Num - At < N + 2)
                    return 0;
                for (INT i = 0; i < N; i++)
                {
                    const DWORD Word = S(At + i), Bone = Word & CompiledBoneMask;
                    // Only the first word of a record may use the top bits, which hold its count
                    // and store flag. The bone field must be an exact multiple of the stride.
                    if ((i && (Word & SKIN_TopBits)) || Bone % SKIN_BoneStride || Bone / SKIN_BoneStride >= (DWORD)NumBones)
                        return 0;
                    Facts.Bones = Max(Facts.Bones, (INT)(Bone / SKIN_BoneStride) + 1);
                }
                Facts.Stores += (First & SKIN_StoreBit) ? 1 : 0;
                Facts.VertexRecords++;
                At += N + 2;
            }
            Facts.Records++;
        }
        // The end word must be the last word of the array. A stream without one leaves At equal to
        // Num and fails, as does an empty one (0 against -1).
        return At == Num - 1;
    }

    UBOOL StreamFits(const TArray<DWORD>& Compiled, const FStaticLODModel& Model, INT NumBones, FStreamFacts& Facts)
    {
        if (!Compiled.Num())
            return Model.SmoothStreamWedges == 0;
        return WalkCompiled(Compiled, NumBones, Facts) && Facts.Records == Model.SmoothStreamWedges
               && Facts.VertexRecords <= Model.SmoothVerts.Num() && Facts.Stores <= Model.DupVertCount;
    }

    // Rewrites every record of a well-formed stream between the layouts.
    // The influence words swap their two fields; copy references change
    // from slot x 6 to slot x 32 or back.
    void ConvertStream(TArray<DWORD>& S, UBOOL bToDrawing)
    {
        INT At = 0;
        while (At < S.Num() && S(At) != SKIN_End)
        {
            DWORD& First = S(At);
            if ((First & SKIN_TopBits) == SKIN_CopyTag)
            {
                const DWORD Ref = First & LowBits;
                // Slot 3 is 18 in the compiled layout and 96 in the drawing layout.
                const DWORD Slot = bToDrawing ? Ref / SKIN_BoneStride : Ref / SKIN_StoreBytes;
                First = SKIN_CopyTag | (Slot * (bToDrawing ? SKIN_StoreBytes : SKIN_BoneStride));
                At += 3;
                continue;
            }
            const INT N = RecordInfluences(First);
            for (INT i = 0; i < N; i++)
            {
                DWORD& Word = S(At + i);
                const DWORD Top = Word & SKIN_TopBits;
                // Full weight on bone 2 is 0xFFFF00C below the top bits when compiled and
                // 0x00CFFFF for drawing. The top bits pass through, so the count reads alike in
                // both layouts.
                Word = bToDrawing ? Top | ((Word & CompiledBoneMask) << 16) | ((Word >> 12) & 0xFFFF)
                                  : Top | ((Word & 0xFFFF) << 12) | ((Word >> 16) & CompiledBoneMask);
            }
            At += N + 2;
        }
    }

    // The model's own indices point inside its own arrays.
    UBOOL GeometryFits(const FStaticLODModel& M)
    {
        for (const FMeshWedge& W : M.Wedges)
            if (W.iVertex >= M.Points.Num())
                return 0;
        for (const FMeshFace& F : M.Faces)
            for (const WORD Wedge : F.iWedge)
                if (Wedge >= M.Wedges.Num())
                    return 0;
        return M.Wedges.Num() <= 0x10000;
    }

    // Slot of each wedge: 0 for an unshared vertex, else the number (from 1)
    // of its vertex among the shared ones; negative for the later wedges of
    // a shared vertex, which copy it.
    INT AssignSlots(const FStaticLODModel& M, TArray<INT>& WedgeSlot)
    {
        // The indexing below relies on GeometryFits having passed. Wedges on vertices 5, 7, 5, 9,
        // 7 get slots 1, 2, -1, 0, -2, and the result is 2.
        TArray<INT> Uses, VertexSlot;
        Uses.AddZeroed(M.Points.Num());
        VertexSlot.AddZeroed(M.Points.Num());
        for (const FMeshWedge& W : M.Wedges)
            Uses(W.iVertex)++;
        WedgeSlot.Empty(M.Wedges.Num());
        WedgeSlot.AddZeroed(M.Wedges.Num());
        INT Slots = 0;
        for (INT i = 0; i < M.Wedges.Num(); i++)
        {
            const INT Vertex = M.Wedges(i).iVertex;
            if (Uses(Vertex) < 2)
                continue;
            if (VertexSlot(Vertex))
                WedgeSlot(i) = -VertexSlot(Vertex);
            else
                WedgeSlot(i) = VertexSlot(Vertex) = ++Slots;
        }
        return Slots;
    }

    // The vertex record of one wedge; Next walks the influence list, which
    // is ordered like the vertices' first wedges.
    void WriteVertexRecord(TArray<DWORD>& S, const FStaticLODModel& M, INT Wedge, UBOOL bStore, INT NumBones, INT& Next)
    {
        // Influences are found only if Next stands at the start of this vertex's run, so the
        // caller must go through the wedges in order and call this for the first wedge of a vertex
        // alone.
        const INT Vertex = M.Wedges(Wedge).iVertex;
        DWORD Words[SKIN_MaxInfluences];
        INT N = 0;
        for (; Next < M.Influences.Num() && M.Influences(Next).VertIndex == Vertex; Next++)
        {
            // Passing over the surplus still brings Next to the following vertex's run. Stopping
            // here would leave it stuck, and later vertices would find no influences.
            if (N == (INT)SKIN_MaxInfluences)
                continue;       // consumed, not written
            const INT Bone = M.Influences(Next).BoneIndex;
            Words[N++] = SkinCompiledInfluence(M.Influences(Next).Weight, Bone < NumBones ? Bone : 0);
        }
        // The count field cannot say zero, so a vertex without influences gets one word: bone 0 at
        // full weight.
        if (!N)
            Words[N++] = SkinCompiledInfluence(1.f, 0);
        Words[0] |= ((DWORD)(N - 1) << 28) | (bStore ? SKIN_StoreBit : 0);
        for (INT i = 0; i < N; i++)
            S.AddItem(Words[i]);
    }

    void BuildSections(FStaticLODModel& M)
    {
        M.SmoothSections.Empty();
        for (INT f = 0; f < M.Faces.Num(); f++)
        {
            const FMeshFace& Face = M.Faces(f);
            // The test of f comes first because the list is still empty on the first face.
            // Materials 2, 2, 5, 2 give three sections: a material that returns opens a new one.
            if (!f || Face.MeshMaterialIndex != M.SmoothSections.Last().MaterialIndex)
            {
                FSkelMeshSection& New = M.SmoothSections(M.SmoothSections.AddZeroed());
                New.MaterialIndex = Face.MeshMaterialIndex;
                New.FirstFace = (WORD)f;
                New.MinIndex = (WORD)Min(M.Wedges.Num(), 0xFFFF);
            }
            FSkelMeshSection& S = M.SmoothSections.Last();
            S.TotalFaces++;
            for (const WORD Wedge : Face.iWedge)
            {
                S.MinIndex = Min(S.MinIndex, Wedge);
                S.MaxIndex = Max(S.MaxIndex, Wedge);
            }
        }
        // This is the span of the index range, not a count of the wedges used: indices 10 to 13
        // give 4.
        for (FSkelMeshSection& S : M.SmoothSections)
            S.TotalVerts = (WORD)(S.MaxIndex - S.MinIndex + 1);
    }
}

DWORD SkinCompiledInfluence(FLOAT Weight, INT Bone)
{
    // A weight outside 0..1 would spill into the bone field.
    const FLOAT Clamped = Weight >= 0.f ? Min(Weight, 1.f) : 0.f;
    // Weight 0.5 on bone 3 gives 32767 << 12 | 18, or 0x7FFF012. The top bits stay clear for the
    // count and store flag that WriteVertexRecord adds. A NaN weight fails the comparison above
    // and becomes 0.
    return ((DWORD)appTrunc(Clamped * 65535.f) << 12) | (((DWORD)Bone * SKIN_BoneStride) & CompiledBoneMask);
}

UBOOL SkinningStreamFits(const FStaticLODModel& Model, INT NumBones)
{
    FStreamFacts Facts;
    const INT Bones = Min(NumBones, (INT)SKIN_MaxBones);
    if (!Model.bStreamPatched)
        return StreamFits(Model.SkinningStream, Model, Bones, Facts);
    // The walk understands only the compiled layout, so a patched stream is turned back in a copy
    // and the model keeps its own.
    TArray<DWORD> Compiled;
    CompiledSkinningStream(Model, Compiled);
    return StreamFits(Compiled, Model, Bones, Facts);
}

void PatchSkinningStream_GCN(FStaticLODModel* Model)
{
    // A second pass would read drawing words as compiled ones, so the flag lets the conversion run
    // once.
    if (!Model || Model->bStreamPatched)
        return;
    FStreamFacts Facts;
    // The check must come before ConvertStream, which tests no bounds. No skeleton is at hand
    // here, so bones are held only to SKIN_MaxBones.
    if (!StreamFits(Model->SkinningStream, *Model, SKIN_MaxBones, Facts))
    {
        GWarn->Logf("Skinning stream of %i words does not fit its model: no smooth skin", Model->SkinningStream.Num());
        Model->SkinningStream.Empty();
    }
    ConvertStream(Model->SkinningStream, 1);
    Model->StreamBones = Facts.Bones;
    Model->bStreamPatched = 1;
}

void CompiledSkinningStream(const FStaticLODModel& Model, TArray<DWORD>& Out)
{
    Out = Model.SkinningStream;
    if (Model.bStreamPatched)
        ConvertStream(Out, 0);
}

FMeshNorm PackSkinNormal(const FVector& N)
{
    // -1 becomes 0, 0 becomes 511 and 1 becomes 1022; the clamp holds anything beyond to the
    // ten-bit range.
    auto Code = [](FLOAT C) { return (DWORD)Clamp(appTrunc(511.f * C + 511.f), 0, 1023); };
    FMeshNorm Packed = {};
    Packed.X = Code(N.X);
    Packed.Y = Code(N.Y);
    Packed.Z = Code(N.Z);
    return Packed;
}

void RecalculateSmoothNormals(FStaticLODModel* M)
{
    if (!M->Faces.Num() || !GeometryFits(*M) || M->SmoothVerts.Num() < M->Points.Num())
        return;
    TArray<FVector> Sums;
    Sums.AddZeroed(M->SmoothVerts.Num());
    for (const FMeshFace& Face : M->Faces)
    {
        INT V[3];
        for (INT i = 0; i < 3; i++)
            V[i] = M->Wedges(Face.iWedge[i]).iVertex;
        const FVector& P0 = M->SmoothVerts(V[0]).Point;
        const FVector& P1 = M->SmoothVerts(V[1]).Point;
        const FVector& P2 = M->SmoothVerts(V[2]).Point;
        // Unnormalised: larger faces weigh more.
        const FVector Normal = (P0 - P1) ^ (P2 - P0);
        // Sums are kept by vertex, not by wedge, so wedges that differ only in texture coordinates
        // share one smooth normal.
        for (const INT Vertex : V)
            Sums(Vertex) += Normal;
    }
    for (INT i = 0; i < Sums.Num(); i++)
    {
        const FVector& N = Sums(i);
        // The small term prevents a division by zero. A vertex without faces keeps a zero vector,
        // packed as 511 in each component.
        M->SmoothVerts(i).Normal = PackSkinNormal(N * (FLOAT)(1.0 / appSqrt(N.SizeSquared() + 0.0001f)));
    }
}

void CreateSkinningStream(FStaticLODModel* M, USkeletalMesh* ParentMesh)
{
    // All results are cleared before the geometry check, so a rejected model is left without a
    // stream.
    M->SmoothSections.Empty();
    M->SmoothVerts.Empty();
    M->SkinningStream.Empty();
    M->SmoothIndexBuffer.Indices.Empty();
    M->SmoothStreamWedges = 0;
    M->DupVertCount = 0;
    M->bStreamPatched = 0;
    if (!GeometryFits(*M))
    {
        GWarn->Logf("Level of detail of %s: its wedges or faces point past their tables", ParentMesh->GetName());
        return;
    }
    for (const FVector& Point : M->Points)
        M->SmoothVerts.AddItem(FSkinPoint{ Point, FMeshNorm{} });
    RecalculateSmoothNormals(M);

    TArray<INT> WedgeSlot;
    M->DupVertCount = AssignSlots(*M, WedgeSlot);
    const INT NumBones = Min(ParentMesh->RefSkeleton.Num(), (INT)SKIN_MaxBones);
    INT Next = 0;
    for (INT w = 0; w < M->Wedges.Num(); w++)
    {
        // Slots count from 1 and references from 0, so -3 gives (3 - 1) x 6 = 12. The vertex's
        // first wedge came earlier in this loop, so its slot is already stored.
        if (WedgeSlot(w) < 0)
            M->SkinningStream.AddItem(SKIN_CopyTag | (DWORD)((-WedgeSlot(w) - 1) * SKIN_BoneStride));
        else
            WriteVertexRecord(M->SkinningStream, *M, w, WedgeSlot(w) > 0, NumBones, Next);
        M->SkinningStream.AddItem(FloatBits(M->Wedges(w).TexUV.U));
        M->SkinningStream.AddItem(FloatBits(M->Wedges(w).TexUV.V));
    }
    M->SkinningStream.AddItem(SKIN_End);

    // The stream has one record per wedge in wedge order, so the faces' wedge numbers serve as
    // indices unchanged.
    for (const FMeshFace& Face : M->Faces)
        for (const WORD Wedge : Face.iWedge)
            M->SmoothIndexBuffer.Indices.AddItem(Wedge);
    M->SmoothIndexBuffer.Revision = Max(M->SmoothIndexBuffer.Revision + 1, 1);
    M->SmoothStreamWedges = M->Wedges.Num();
    BuildSections(*M);
}
