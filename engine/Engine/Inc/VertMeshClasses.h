/*=============================================================================
    VertMeshClasses.h: vertex-animated meshes and their instances.

    A vertex mesh stores every vertex position of every frame (frame f's
    vertex i is Verts(f * ModelVerts + i)); a named sequence is a run of
    consecutive frames. Its instance plays one channel: play once, loop or
    tween only, with notifies and the owner told when a sequence ends.
=============================================================================*/
#pragma once

#include "MeshClasses.h"
#include "SkeletalMeshClasses.h"

class UVertMeshInstance;

class UVertMesh : public ULodMesh
{
    DECLARE_CLASS(UVertMesh, ULodMesh, 0, Engine)

public:
    TArray<FMeshVert>     AnimVerts;        // stored and saved, read by nothing here
    TArray<FMeshNorm>     AnimNormals;      // frame f's normal of vertex i at f * ModelVerts + i
    TArray<FLOAT>         FrameKeys;        // stored and saved, read by nothing here
    TArray<FMeshAnimSeq>  AnimSeqs;
    TArray<FBox>          BoundingBoxes;    // one per frame, in mesh units
    TArray<FSphere>       BoundingSpheres;  // one per frame
    INT                   FrameVerts = 0;
    INT                   AnimFrames = 0;
    FAnimMeshVertexStream VertexStream;
    FMeshLODChunk         LODChunks[4];

    UVertMesh() {}
    void Serialize(FArchive& Ar) override;
    // Converts the sequences' old notifies, made in the mesh's outer.
    void PostLoad() override;
    void CountMem(FCountMem& Count) override;

    UClass* MeshGetInstanceClass() override;
    // The box and sphere of the owner's instance.
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;

    // Whether every sequence's frames lie within the mesh's frames and
    // their boxes; a loaded mesh that fails this is a load error.
    UBOOL HasValidFrames() const;
};

class UVertMeshInstance : public ULodMeshInstance
{
    DECLARE_CLASS(UVertMeshInstance, ULodMeshInstance, 0, Engine)

public:
    TArray<FVector> CachedMeshPoints;
    TArray<FVector> CachedMeshNormals;
    FLOAT           CachedFrame = 0.f;
    FName           CachedSeq = NAME_None;
    INT             CachedLodVerts = 0;
    UVertMesh*      CachedMesh = nullptr;
    FLOAT           TweenIndicator = 0.f;
    FLOAT           MeshScaleMax = 0.f;
    MeshAnimChannel BaseChannel = {};

    UVertMeshInstance() {}
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

    UVertMesh* GetVertMesh() const { return (UVertMesh*)OurMesh; }

    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;

    UBOOL UpdateAnimation(FLOAT DeltaSeconds) override;
    UBOOL PlayAnim(INT Channel, FName Sequence, FLOAT InRate, FLOAT InTweenTime, INT InLooping) override;
    INT GetAnimCount() override;
    void* GetAnimIndexed(INT Index) override;
    void* GetAnimNamed(FName Name) override;
    FName AnimGetName(void* Seq) override;
    FName AnimGetGroup(void* Seq) override;
    UBOOL AnimIsInGroup(void* Seq, FName Group) override;
    FLOAT AnimGetFrameCount(void* Seq) override;
    FLOAT AnimGetRate(void* Seq) override;
    INT AnimGetNotifyCount(void* Seq) override;
    FLOAT AnimGetNotifyTime(void* Seq, INT Index) override;
    const TCHAR* AnimGetNotifyText(void* Seq, INT Index) override;
    UAnimNotify* AnimGetNotifyObject(void* Seq, INT Index) override;
    UBOOL IsAnimating(INT Channel) override;
    UBOOL StopAnimating() override;
    UBOOL IsAnimTweening(INT Channel) override { return 0; }
    UBOOL IsAnimLooping(INT Channel) override { return BaseChannel.bAnimLoop; }
    UBOOL IsAnimPastLastFrame(INT Channel) override;
    UBOOL AnimStopLooping(INT Channel) override;
    FName GetActiveAnimSequence(INT Channel) override;
    FLOAT GetActiveAnimRate(INT Channel) override;
    FLOAT GetActiveAnimFrame(INT Channel) override;
    void SetAnimFrame(INT Channel, FLOAT NewFrame, INT InFrameUnits) override;
    UBOOL AnimForcePose(FName Name, FLOAT Frame, FLOAT Delta, INT Channel) override;
    UMaterial* GetMaterial(INT Index, AActor* Owner) override;
    void SetScale(FVector NewScale) override;
    void MeshBuildBounds() override;

private:
    // The common tween set-up of playing once and looping.
    void SetUpTween(FLOAT InTweenTime, FLOAT Frames, FLOAT StartFrame);
};
