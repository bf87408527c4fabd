/*=============================================================================
    GCNTexture.h: the GPU's record of a render texture.

    Every GPU texture object carries its record as user data, so the
    texture-cache region callback can tell whether the texture still owns
    the region it was last loaded into.
=============================================================================*/
#pragma once

#include "Core.h"
#include "gx/gx.h"

struct GCNTexture
{
    INT      revision;              // the texture revision it was built from
    DWORD    assignedCacheSlot;     // region 0-7 it last received, GCN_NO_CACHE_SLOT for none
    GXTexObj texObj;
};

constexpr DWORD GCN_NO_CACHE_SLOT = 0xFFFFFFFF;
