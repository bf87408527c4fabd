/*=============================================================================
    SkeletalMeshLayouts.cpp: stored records of skeletal meshes.
=============================================================================*/
#include "MeshLayouts.h"

// Reads and writes the small records of a skeletal mesh field by field through one operator per
// type, so the order of the fields in each operator is the stored format for both directions.
FArchive& operator<<(FArchive& Ar, FMeshBone& B)
{
    VJointPos& J = B.BonePos;
    Ar << B.Name << B.Flags << J.Orientation << J.Position << J.Length << J.XSize << J.YSize << J.ZSize;
    // The child count is stored ahead of the parent index; swapping them would exchange the two
    // values in existing files.
    return Ar << B.NumChildren << B.ParentIndex;
}

FArchive& operator<<(FArchive& Ar, FVertInfluence& I)
{
    return Ar << I.Weight << I.VertIndex << I.BoneIndex;
}

FArchive& operator<<(FArchive& Ar, VBoneInfluence& I)
{
    return Ar << I.FirstWord << I.SecondWord;
}

FArchive& operator<<(FArchive& Ar, VertInfIndex& I)
{
    // The words go one at a time, so the archive treats each as a number and not the record as raw
    // bytes.
    for (WORD& Word : I.Words)
        Ar << Word;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, VWeightIndex& W)
{
    return Ar << W.IndexList << W.BaseValue;
}

FArchive& operator<<(FArchive& Ar, VTriangle& T)
{
    // The three corners come first, in winding order.
    Ar << T.WedgeIndex[0] << T.WedgeIndex[1] << T.WedgeIndex[2];
    return Ar << T.MatIndex << T.AuxMatIndex << T.SmoothingGroups;
}

FArchive& operator<<(FArchive& Ar, FSkelBoneSphere& S)
{
    Ar << S.BoneName << S.Offset.X << S.Offset.Y << S.Offset.Z << S.Radius;
    return Ar << S.bSpareFlag << S.bBlockNonZeroExtentTraces << S.bBlockZeroExtentTraces;
}

FArchive& operator<<(FArchive& Ar, FSkelBoneBox& B)
{
    // A box stores three radii where a sphere stores one; the flags that follow have the same
    // order in both.
    Ar << B.BoneName << B.Offset.X << B.Offset.Y << B.Offset.Z << B.Radii.X << B.Radii.Y << B.Radii.Z;
    return Ar << B.bSpareFlag << B.bBlockNonZeroExtentTraces << B.bBlockZeroExtentTraces;
}
