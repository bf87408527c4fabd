/*=============================================================================
    SkeletalSkinning.cpp: skinning on the CPU. One pass over the drawing
    layout of a model's skinning stream writes one vertex per wedge; a
    vertex shared by several wedges is transformed once and copied after.

    Scalar C++: each bone's pose is folded into one 3 x 4 matrix first, so
    a vertex costs one matrix-vector product per influence.
=============================================================================*/
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "SkinningStream.h"

#include <cmath>

namespace
{
    // Rotation rows with the translation in the fourth column: 48 bytes, so
    // a bone reference (bone x 6) shifted left by 3 is its byte offset.
    struct FBoneMatrix
    {
        FLOAT Row[3][4];
    };
    static_assert(sizeof(FBoneMatrix) == 8 * SKIN_BoneStride, "bone references address the table with one shift");

    // One stored vertex, as the copy records read it back.
    struct FStoredVertex
    {
        FVector Position, Normal;
        FLOAT   Fresnel[2];
    };
    static_assert(sizeof(FStoredVertex) == SKIN_StoreBytes, "copy references are byte offsets into the store");

    const DWORD LowBits = ~SKIN_TopBits;
    const FLOAT WeightScale = 1.f / 65536.f;

    // A coordinate system applied to P gives (XAxis . P + Origin.X, ...).
    // The matrix applies Ref first, then Pose.
    FBoneMatrix Fold(const FCoords& Pose, const FCoords& Ref)
    {
        const FVector PoseRows[3] = { Pose.XAxis, Pose.YAxis, Pose.ZAxis };
        const FVector RefRows[3] = { Ref.XAxis, Ref.YAxis, Ref.ZAxis };
        const FLOAT PoseOrigin[3] = { Pose.Origin.X, Pose.Origin.Y, Pose.Origin.Z };
        FBoneMatrix M;
        for (INT r = 0; r < 3; r++)
        {
            const FVector& S = PoseRows[r];
            const FVector Row = RefRows[0] * S.X + RefRows[1] * S.Y + RefRows[2] * S.Z;
            M.Row[r][0] = Row.X;
            M.Row[r][1] = Row.Y;
            M.Row[r][2] = Row.Z;
            M.Row[r][3] = (S | Ref.Origin) + PoseOrigin[r];
        }
        return M;
    }

    // 1 / sqrt(X): an estimate refined by one Newton step.
    FLOAT RecipSqrt(FLOAT X)
    {
        const FLOAT Estimate = 1.f / std::sqrt(X);
        return Estimate * (1.5f - 0.5f * X * Estimate * Estimate);
    }

    struct FFresnelView
    {
        FVector ViewPosition, Direction;
        FLOAT   Intensity;
    };

    void FresnelFactors(const FFresnelView& View, const FVector& P, const FVector& N, FLOAT& Facing, FLOAT& Along)
    {
        const FVector ToView = View.ViewPosition - P;
        const FLOAT NN = N.SizeSquared(), VV = ToView.SizeSquared();
        // A zero normal or a vertex at the eye faces nowhere.
        if (NN <= 0.f || VV <= 0.f)
        {
            Facing = Along = 0.f;
            return;
        }
        const FLOAT InvN = RecipSqrt(NN);
        Facing = Max(0.f, (N | ToView) * InvN * RecipSqrt(VV));
        Along = Max(0.f, (0.5f * (N | View.Direction) * InvN + 0.5f) * View.Intensity);
    }

    // The bone table for this call: every bone the pose holds, and identity
    // for bones the stream names that the pose does not.
    const BYTE* BuildBoneTable(const USkeletalMesh* Mesh, const FStaticLODModel& Model,
                               const FSkeletalMeshTransientData* Slot)
    {
        const INT Posed = Slot->SpaceBases.Num();
        const INT Count = Max(Posed, Model.StreamBones);
        FBoneMatrix* const Table = (FBoneMatrix*)GMem.PushBytes((size_t)Max(Count, 1) * sizeof(FBoneMatrix), 16);
        for (INT i = 0; i < Count; i++)
        {
            const FCoords& Pose = i < Posed ? Slot->SpaceBases(i) : GMath.UnitCoords;
            const FCoords& Ref = i < Mesh->RefBasesInverse.Num() ? Mesh->RefBasesInverse(i) : GMath.UnitCoords;
            Table[i] = Fold(Pose, Ref);
        }
        return (const BYTE*)Table;
    }

    const FBoneMatrix& BoneOf(const BYTE* Table, DWORD Word)
    {
        return *(const FBoneMatrix*)(Table + (((Word >> 16) & 0xFFF) << 3));
    }

    // The position and normal of one vertex record: the point by each
    // influence's matrix, the normal (codes minus 511, not rescaled) by its
    // rotation, summed with weights w / 65536. One influence carries the
    // vertex whole, whatever weight was stored.
    void SkinVertex(const BYTE* Table, const DWORD* W, INT N, const FSkinPoint& Vert, FVector& Position, FVector& Normal)
    {
        const FLOAT Px = Vert.Point.X, Py = Vert.Point.Y, Pz = Vert.Point.Z;
        const FLOAT Nx = (FLOAT)((INT)Vert.Normal.X - 511), Ny = (FLOAT)((INT)Vert.Normal.Y - 511),
                    Nz = (FLOAT)((INT)Vert.Normal.Z - 511);
        FLOAT X = 0.f, Y = 0.f, Z = 0.f, A = 0.f, B = 0.f, C = 0.f;
        for (INT i = 0; i < N; i++)
        {
            const FBoneMatrix& M = BoneOf(Table, W[i]);
            const FLOAT Weight = N == 1 ? 1.f : (FLOAT)(W[i] & 0xFFFF) * WeightScale;
            const FLOAT* const R0 = M.Row[0];
            const FLOAT* const R1 = M.Row[1];
            const FLOAT* const R2 = M.Row[2];
            X += Weight * (R0[0] * Px + R0[1] * Py + R0[2] * Pz + R0[3]);
            Y += Weight * (R1[0] * Px + R1[1] * Py + R1[2] * Pz + R1[3]);
            Z += Weight * (R2[0] * Px + R2[1] * Py + R2[2] * Pz + R2[3]);
            A += Weight * (R0[0] * Nx + R0[1] * Ny + R0[2] * Nz);
            B += Weight * (R1[0] * Nx + R1[1] * Ny + R1[2] * Nz);
            C += Weight * (R2[0] * Nx + R2[1] * Ny + R2[2] * Nz);
        }
        Position = FVector(X, Y, Z);
        Normal = FVector(A, B, C);
    }

    template<UBOOL bFresnel>
    void SkinModel(const USkeletalMesh* Mesh, const FStaticLODModel& Model, const FSkeletalMeshTransientData* Slot,
                   BYTE* Out, INT Stride, const FFresnelView& View)
    {
        FMemMark Mark(GMem);
        const BYTE* const Table = BuildBoneTable(Mesh, Model, Slot);
        BYTE* const Store = GMem.PushBytes((size_t)Max(Model.DupVertCount, 1) * SKIN_StoreBytes, 16);
        FStoredVertex* NextStore = (FStoredVertex*)Store;
        const FStoredVertex* const StoreEnd = NextStore + Model.DupVertCount;
        const FSkinPoint* Vert = Model.SmoothVerts.GetData();
        const FSkinPoint* const VertEnd = Vert + Model.SmoothVerts.Num();

        for (const DWORD* W = Model.SkinningStream.GetData(); *W != SKIN_End; Out += Stride)
        {
            FVector Position, Normal;
            FLOAT Facing = 0.f, Along = 0.f;
            const DWORD First = *W;
            if ((First & SKIN_TopBits) == SKIN_CopyTag)
            {
                const FStoredVertex& Stored = *(const FStoredVertex*)(Store + (First & LowBits));
                Position = Stored.Position;
                Normal = Stored.Normal;
                Facing = Stored.Fresnel[0];
                Along = Stored.Fresnel[1];
                W++;
            }
            else
            {
                // The model may have changed since it was checked: stop at its ends.
                if (Vert == VertEnd || ((First & SKIN_StoreBit) && NextStore == StoreEnd))
                    break;
                const INT N = (INT)((First >> 28) & 7) + 1;
                SkinVertex(Table, W, N, *Vert++, Position, Normal);
                if (bFresnel)
                    FresnelFactors(View, Position, Normal, Facing, Along);
                if (First & SKIN_StoreBit)
                    *NextStore++ = FStoredVertex{ Position, Normal, { Facing, Along } };
                W += N;
            }
            FLOAT* const V = (FLOAT*)Out;
            V[0] = Position.X, V[1] = Position.Y, V[2] = Position.Z;
            V[3] = Normal.X, V[4] = Normal.Y, V[5] = Normal.Z;
            ((DWORD*)V)[6] = W[0];      // U and V as stored
            ((DWORD*)V)[7] = W[1];
            if (bFresnel)
                V[8] = Facing, V[9] = Along;
            W += 2;
        }
        Mark.Pop();
    }

    // The model the instance draws, when it can be skinned into Stride.
    const FStaticLODModel* SkinnableModel(USkeletalMesh* Mesh, USkeletalMeshInstance* Inst,
                                          FSkeletalMeshTransientData* Slot, void* Dest, INT& Stride, INT Bytes)
    {
        if (!Mesh || !Inst || !Slot || !Dest)
            return nullptr;
        Stride = Stride ? Stride : (INT)sizeof(FAnimMeshVertex);
        const INT Lod = Inst->CurrentLODLevel;
        if (Stride < Bytes || Lod < 0 || Lod >= Mesh->LODModels.Num())
            return nullptr;
        const FStaticLODModel& Model = Mesh->LODModels(Lod);
        return Model.bStreamPatched && Model.SkinningStream.Num() ? &Model : nullptr;
    }
}

void ComputeSkinVerts_GCN(USkeletalMesh* Mesh, USkeletalMeshInstance* Inst, FSkeletalMeshTransientData* Slot,
                          void* Dest, INT Stride, INT& Dummy)
{
    const FStaticLODModel* const Model = SkinnableModel(Mesh, Inst, Slot, Dest, Stride, 8 * sizeof(FLOAT));
    if (Model)
        SkinModel<0>(Mesh, *Model, Slot, (BYTE*)Dest, Stride, FFresnelView{});
}

void ComputeSkinVertsWithFresnel_GCN(USkeletalMesh* Mesh, USkeletalMeshInstance* Inst,
                                     FSkeletalMeshTransientData* Slot, void* Dest, INT Stride, INT& Dummy)
{
    const FStaticLODModel* const Model = SkinnableModel(Mesh, Inst, Slot, Dest, Stride, 10 * sizeof(FLOAT));
    if (!Model)
        return;
    const FVector& D = Inst->FresnelDirection;
    const FLOAT DD = D.SizeSquared();
    const FFresnelView View = { Inst->ViewPosition, DD > 0.f ? D * RecipSqrt(DD) : FVector(0.f, 0.f, 0.f),
                                Inst->FresnelIntensity };
    SkinModel<1>(Mesh, *Model, Slot, (BYTE*)Dest, Stride, View);
}
