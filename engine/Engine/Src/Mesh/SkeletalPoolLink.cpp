/*=============================================================================
    SkeletalPoolLink.cpp: the pose pool's pointer, until the pool's own
    source defines it.
=============================================================================*/
#include "EnginePrivate.h"

FSkeletalMeshTransientPool* USkeletalMeshInstance::ms_pDataPool = nullptr;
