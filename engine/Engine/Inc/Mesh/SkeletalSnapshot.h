/*=============================================================================
    SkeletalSnapshot.h: the animation snapshot a checkpoint keeps of a
    pawn's skeletal instance.

    A checkpoint saves the level's package; an instance's play state never
    goes into a package, so each pawn's root-motion record travels in a
    snapshot object its AnimInfo names, saved and loaded with the pawn, and
    is put back into the pawn's new instance after the load. A loaded
    snapshot whose mode is not one of the four is refused by the loader; one
    whose root bone lies outside the instance's skeleton is not applied.
=============================================================================*/
#pragma once

#include "SkeletalMeshClasses.h"

class UInfoOfAnim : public UObject
{
    DECLARE_CLASS(UInfoOfAnim, UObject, 0x40, Engine)
    DECLARE_CONFIG_NAME("System")

public:
    INT                  bIsRootMotionInfosStructAllocated = 0;
    skm_SRootMotionInfos RootMotionInfos = {};

    UInfoOfAnim() {}
    // Only the snapshot's own data is stored: the flag, then the record
    // when there is one.
    void Serialize(FArchive& Ar) override;

    void Get(USkeletalMeshInstance* Inst) { Inst->GetAnimInfo(this); }
    void Set(USkeletalMeshInstance* Inst) { Inst->SetAnimInfo(this); }
};
