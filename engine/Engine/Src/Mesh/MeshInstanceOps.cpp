/*=============================================================================
    MeshInstanceOps.cpp: what the animation code shares over every mesh
    instance.
=============================================================================*/
#include "MeshClasses.h"
#include "MeshInstanceOps.h"
#include "MotionChunk.h"
#include "SkeletalMeshClasses.h"

// A missing actor, mesh or instance answers 0. With bStopLooping the call also changes state: a
// looping channel loses its loop before the last-frame test, so the animation can run out and a
// later call answer 0.
UBOOL AnimStillPlaying(AActor* Animated, INT Channel, UBOOL bStopLooping)
{
    if (!Animated || !Animated->Mesh)
        return 0;
    FMeshInstanceOps* const Instance = MeshInstanceOps(Animated);
    if (!Instance)
        return 0;
    if (bStopLooping && Instance->IsAnimMarkedAsLoopAnim(Channel))
        Instance->AnimStopLooping(Channel);
    return Animated->IsAnimating(Channel) && !Instance->IsAnimPastLastFrame(Channel);
}
