/*=============================================================================
    AnimReplication.cpp: the authority's record of its base channel in the
    actor's replicated animation state. Only the sequence, the rate and the
    loop flag mark the actor dirty: a frame that moves on alone is not
    worth a packet.
=============================================================================*/
#include "MeshClasses.h"
#include "MeshInstanceOps.h"

namespace
{
    // Rate byte of a tween: (124 - 124) / 31 plays at rate 0 on the other side.
    const BYTE TweenRateByte = 124;
}

void AActor::ReplicateAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT Frame, FLOAT TweenRate, FLOAT Last, INT bLoop)
{
    if (!bReplicateAnimations || Channel != 0 || !Level || Level->NetMode == NM_Standalone
        || Level->NetMode == NM_Client)
        return;
    const BYTE RateByte = Last == 0.f ? TweenRateByte : (BYTE)appTrunc(31.f * (4.f + Clamp(Rate, -4.f, 4.f)));
    const UBOOL bLooping = bLoop != 0;
    if (SimAnim.AnimSequence != Sequence || SimAnim.AnimRate != RateByte || (UBOOL)SimAnim.bAnimLoop != bLooping)
        bNetDirty = 1;
    SimAnim.AnimSequence = Sequence;
    SimAnim.bAnimLoop = bLooping;
    SimAnim.AnimRate = RateByte;
    SimAnim.AnimFrame = (BYTE)appTrunc(127.f * (1.f + Clamp(Frame, -1.f, 1.f)));
    SimAnim.TweenRate = (BYTE)appTrunc(4.f * Clamp(TweenRate, 0.f, 63.f));
}

void AActor::PlayReplicatedAnim()
{
    if (SimAnim.AnimSequence == NAME_None || !Mesh)
        return;
    FMeshInstanceOps* const Instance = MeshInstanceOps(this);
    if (!Instance)
        return;
    // A tween rate of 0 means no tween at all, not an endless one.
    const FLOAT TweenTime = SimAnim.TweenRate ? 4.f / SimAnim.TweenRate : 0.f;
    Instance->PlayAnim(0, SimAnim.AnimSequence, ((FLOAT)SimAnim.AnimRate - 124.f) / 31.f, TweenTime, SimAnim.bAnimLoop);
    Instance->SetAnimFrame(0, ((FLOAT)SimAnim.AnimFrame - 127.f) / 127.f, 0);
}
