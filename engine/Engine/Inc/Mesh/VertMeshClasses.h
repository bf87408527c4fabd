/*=============================================================================
    VertMeshClasses.h: vertex-animated meshes and their instances.

    A vertex mesh stores every vertex position of every frame (frame f's
    vertex i is Verts(f * ModelVerts + i)); a named sequence is a run of
    consecutive frames. Its instance plays one channel: play once, loop or
    tween only, with notifies and the owner told when a sequence ends.

    To draw, the instance blends the two frames around the current
    position (or tweens from its last pose into a new sequence) into a
    cache of positions and normals, for as many leading vertices as the
    level of detail keeps, and writes them per wedge into the mesh's
    render stream; faces beyond the level of detail are left out and
    wedges beyond it follow the collapse table.
=============================================================================*/
#pragma once

#include "MeshClasses.h"
#include "SkeletalMeshClasses.h"

class UVertMeshInstance;
class UCanvas;
class UShader;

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

    UVertMesh() { VertexStream.AnimMesh = this; }
    void Serialize(FArchive& Ar) override;
    // Converts the sequences' old notifies, made in the mesh's outer.
    void PostLoad() override;
    void CountMem(FCountMem& Count) override;

    UClass* MeshGetInstanceClass() override;
    // The box and sphere of the owner's instance.
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;

    // Whether the frames hold ModelVerts positions each and every
    // sequence's frames lie within the mesh's frames and their boxes; a
    // loaded mesh that fails this is a load error.
    UBOOL HasValidFrames() const;

    // One render vertex per wedge with the wedge's texture coordinates, and
    // chunk 0 cut into sections of consecutive faces of one material.
    // 1 when done now, 0 when chunk 0 already had its sections.
    INT RenderPreProcess();
    // The triangles of chunk 0's sections that the level of detail keeps,
    // each face's wedges in reverse order and collapsed until their vertex
    // is inside it; per section where its indices start and how many
    // triangles it kept. A face naming a wedge or a collapse outside the
    // mesh's tables is left out.
    void BuildLODIndices(INT LODVerts, TArray<WORD>& Indices, TArray<INT>& FirstIndex, TArray<INT>& Kept);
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

    // Brings the cache to the current frame for LODRequest leading vertices
    // (the count kept on return) and writes it out, one entry every Size
    // bytes: with TaskFlag 1 the positions as a point list, otherwise for
    // every wedge of the mesh its position followed by its normal. Prints
    // the animation overlay when the view's engine asks for it.
    void GetFrame(AActor* Owner, FLevelSceneNode* SceneNode, FVector* ResultVerts, INT Size, INT& LODRequest,
                  DWORD TaskFlag);
    FMatrix MeshToWorld() override;
    void Render(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                TList<FProjectorRenderInfo*>* Projectors, FRenderInterface* RI) override;
    // World positions of the current frame's first LODRequest vertices.
    void GetMeshVerts(AActor* Owner, FVector* ResultVerts, INT Size, INT& LODRequest) override;
    // The vertices the view keeps of the mesh for this actor: fewer with
    // distance, more on a wider screen and a larger actor.
    INT RenderLODVerts(AActor* Actor, FLevelSceneNode* SceneNode);

    // Made on first use; emptied at every garbage collection.
    static UShader* MeshWireframeShader[2];     // wireframe views, forced wireframe
    static UShader* MeshFlatframeShader;

private:
    // The common tween set-up of playing once and looping.
    void SetUpTween(FLOAT InTweenTime, FLOAT Frames, FLOAT StartFrame);
    // The animation overlay of GetFrame.
    void DrawAnimStats(AActor* Owner, FLevelSceneNode* SceneNode);
};

// One line of the animation overlay: the text formatted (at most 4,096
// characters) and printed as it is in Color at X with the canvas's small
// font; the cursor then moves up by 4.
void VertDrawStat(UCanvas* Canvas, FColor Color, INT X, const char* Format, ...);
