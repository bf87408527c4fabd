/*=============================================================================
    AnimSetClasses.h: animation sets and the actor a map lists the sets it
    wants with.

    A level only loads sets and hands them to the mesh instances of its
    pawns (ULevel::vPostLoadAnimSets); what a set holds joins with the
    animation code.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"

// An animation set: a package object whose bones, sequences and motion
// join with the animation code; it has no script fields.
class UMeshAnimation : public UObject
{
    DECLARE_CLASS(UMeshAnimation, UObject, 0, Engine)
    UMeshAnimation() {}
};

// The map's animation sets, in the order pawns search them.
class ALevelAnimLoader : public ENGINE_SUPER(ALevelAnimLoader)
{
    DECLARE_ENGINE_CLASS(ALevelAnimLoader)
    DECLARE_ENGINE_NATIVES(ALevelAnimLoader)
};
