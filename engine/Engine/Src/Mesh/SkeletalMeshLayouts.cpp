/*=============================================================================
    SkeletalMeshLayouts.cpp: stored records of skeletal meshes.
=============================================================================*/
#include "EnginePrivate.h"

FArchive& operator<<(FArchive& Ar, FMeshBone& B)
{
    VJointPos& J = B.BonePos;
    Ar << B.Name << B.Flags << J.Orientation << J.Position << J.Length << J.XSize << J.YSize << J.ZSize;
    return Ar << B.NumChildren << B.ParentIndex;
}

FArchive& operator<<(FArchive& Ar, FVertInfluence& I)
{
    return Ar << I.Weight << I.VertIndex << I.BoneIndex;
}

FArchive& operator<<(FArchive& Ar, VBoneInfluence& I)
{
    return Ar << I.Word0 << I.Word1;
}

FArchive& operator<<(FArchive& Ar, VertInfIndex& I)
{
    for (WORD& Word : I.Words)
        Ar << Word;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, VWeightIndex& W)
{
    return Ar << W.Indices << W.Value;
}

FArchive& operator<<(FArchive& Ar, VTriangle& T)
{
    Ar << T.WedgeIndex[0] << T.WedgeIndex[1] << T.WedgeIndex[2];
    return Ar << T.MatIndex << T.AuxMatIndex << T.SmoothingGroups;
}

FArchive& operator<<(FArchive& Ar, FSkelBoneSphere& S)
{
    Ar << S.BoneName;
    for (FLOAT& Value : S.Sphere)
        Ar << Value;
    return Ar << S.Int0 << S.Int2 << S.Int1;
}

FArchive& operator<<(FArchive& Ar, FSkelBoneBox& B)
{
    Ar << B.BoneName;
    for (FLOAT& Value : B.Box)
        Ar << Value;
    return Ar << B.Int0 << B.Int2 << B.Int1;
}
