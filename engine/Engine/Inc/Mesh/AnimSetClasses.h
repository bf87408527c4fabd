/*=============================================================================
    AnimSetClasses.h: animation sets and the actor a map lists the sets it
    wants with.

    A level only loads sets and hands them to the mesh instances of its
    pawns (ULevel::vPostLoadAnimSets). A set's motion stays compressed
    until a sequence is first asked for with its motion.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "AnimationLayouts.h"
#include "MotionChunk.h"

class USkeletalMesh;

// Import work data of a set being prepared by the import tools; the
// tools' own key records are theirs and are not kept here.
struct AnimImportHelpObject
{
    INT   RawNumFrames = 0;
    FLOAT CompFactor = 100.f;
};

// An animation set: the bones it animates, its sequences and one motion
// chunk per sequence, in the order of the sequences.
class UMeshAnimation : public UObject
{
    DECLARE_CLASS(UMeshAnimation, UObject, 0x40, Engine)

public:
    INT                   InternalVersion = 0;
    TArray<FNamedBone>    RefBones;
    TArray<FMeshAnimSeq>  AnimSeqs;
    AnimImportHelpObject* DigestHelper = nullptr;
    TArray<MotionChunk*>  Moves;            // owned

    UMeshAnimation() {}
    void Destroy() override;
    // Converts the sequences' old notifies, made in the set's outer.
    void PostLoad() override;
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

    // The first sequence of that name and its motion, made usable; null
    // outputs when the set does not hold it. Either output may be null.
    virtual void vGetAnimSeqAndMovement(FName Seq, FMeshAnimSeq** OutSeq, MotionChunk** OutMove);
    virtual void InitForDigestion();
    virtual INT AdjustMovement(FName, FCoords) { return 0; }
    virtual void ConformBones(UMeshAnimation*, USkeletalMesh*) {}
    virtual INT MemFootprint();
    virtual INT SequenceMemFootprint(FName Seq);
    // Editor tools: sequences keep their order here.
    INT SortSequencesByName(TArray<FString>*) { return 0; }
    INT MoveSequenceByIndex(INT, INT) { return -1; }
};

// A class of its own beside the sets; it holds and stores nothing.
class UAnimation : public UObject
{
    DECLARE_CLASS(UAnimation, UObject, 0x40, Engine)
    UAnimation() {}
    void Serialize(FArchive& Ar) override {}
};

// The map's animation sets, in the order pawns search them.
class ALevelAnimLoader : public ENGINE_SUPER(ALevelAnimLoader)
{
    DECLARE_ENGINE_CLASS(ALevelAnimLoader)
    DECLARE_ENGINE_NATIVES(ALevelAnimLoader)
};

class UMeshInstance;

// What a sequence's timed notify does when playback crosses it: the base
// does nothing; content supplies notify objects of its subclasses. Notify
// objects are data, loaded with their animation sets.
class UAnimNotify : public ENGINE_SUPER(UAnimNotify)
{
    DECLARE_ENGINE_CLASS(UAnimNotify)

    void PostEditChange() override;
    void CountMem(FCountMem& Count) override;
    virtual void Notify(UMeshInstance* Instance, AActor* Owner) {}
};

// Spawns an effect actor at a bone of the owner's pose (or at the owner),
// offset and turned, and optionally attaches it to that bone.
class UAnimNotify_Effect : public ENGINE_SUPER(UAnimNotify_Effect)
{
    DECLARE_ENGINE_CLASS(UAnimNotify_Effect)
    void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// Destroys the owner's effects of a tag, or lets its emitters die out.
class UAnimNotify_DestroyEffect : public ENGINE_SUPER(UAnimNotify_DestroyEffect)
{
    DECLARE_ENGINE_CLASS(UAnimNotify_DestroyEffect)
    void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// Plays a behaviour of the owner's sound set.
class UAnimNotify_Sound : public ENGINE_SUPER(UAnimNotify_Sound)
{
    DECLARE_ENGINE_CLASS(UAnimNotify_Sound)
    void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// Calls a parameterless script function of the owner's script target, else of the owner.
class UAnimNotify_Script : public ENGINE_SUPER(UAnimNotify_Script)
{
    DECLARE_ENGINE_CLASS(UAnimNotify_Script)
    void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// Raises the script event Notify(Actor Owner) on the notify object itself.
class UAnimNotify_Scripted : public ENGINE_SUPER(UAnimNotify_Scripted)
{
    DECLARE_ENGINE_CLASS(UAnimNotify_Scripted)
    void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// Starts a sub-action in the level's running scene.
class UAnimNotify_MatSubAction : public ENGINE_SUPER(UAnimNotify_MatSubAction)
{
    DECLARE_ENGINE_CLASS(UAnimNotify_MatSubAction)
    void Notify(UMeshInstance* Instance, AActor* Owner) override;
};
