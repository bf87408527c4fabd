/*=============================================================================
    SoftBodyLimits.h: the per-component hold on soft-body positions, shared
    by the integrator and the collision pass.
=============================================================================*/
#pragma once

#include "SoftBody.h"

inline void HoldWithinSoftBodyLimit(FVector& V)
{
    V.X = Clamp(V.X, -USoftBody::PositionLimit, USoftBody::PositionLimit);
    V.Y = Clamp(V.Y, -USoftBody::PositionLimit, USoftBody::PositionLimit);
    V.Z = Clamp(V.Z, -USoftBody::PositionLimit, USoftBody::PositionLimit);
}
