/*=============================================================================
    NxBackends.h: the backends behind the kit's object model.
=============================================================================*/
#pragma once

#include "physics/NxPhysics.h"

// The backend object for a kind (one per kind, living for the program).
NxBackend* NxBackendFor(NxBackendKind Kind);
NxBackend* NxScriptedBackend();
// Null when the real backend was not built in.
NxBackend* NxBulletBackend();
