/*=============================================================================
    SkeletalMeshClasses.h: the skeletal mesh asset and the per-actor
    skeletal instance.

    A skeletal mesh holds its reference skeleton, its level-of-detail
    models, its tags and its bone collision shapes; the raw import arrays
    stay in the package until something asks for them. Every index the
    file carries (bone parents, wedges, faces, sections, influences, the
    skinning streams) is checked against what it indexes while loading: a
    bad one is the loader's error.

    The instance keeps what persists for one actor from frame to frame;
    the evaluated pose lives in a slot of the shared pose pool, which the
    instance finds by passing itself as the slot's owner.
=============================================================================*/
#pragma once

#include "MeshClasses.h"
#include "MeshInstanceOps.h"
#include "MotionChunk.h"

class UMeshAnimation;
class UStaticMesh;
class USkeletalMeshInstance;
class FSkeletalMeshTransientPool;
class FLevelSceneNode;
class UInfoOfAnim;
class LipSyncController;
struct FSkeletalMeshTransientData;
class UFresnelModifier;
class ULevel;
class UAnimationCache;

/*-----------------------------------------------------------------------------
    Records of the skeletal mesh.
-----------------------------------------------------------------------------*/

// A section of a level-of-detail model: a run of triangles of one material.
struct FSkelMeshSection
{
    WORD  MaterialIndex = 0;
    WORD  FirstIndex = 0;
    WORD  MinIndex = 0;
    WORD  MaxIndex = 0;
    WORD  TotalVerts = 0;
    WORD  TotalWedges = 0;      // not stored
    WORD  MaxInfluences = 0;
    WORD  ShaderIndex = 0;
    WORD  FirstFace = 0;
    WORD  TotalFaces = 0;
    void* gcnDispList = nullptr;    // the section's recorded display list; never stored
};

struct FSkinPoint
{
    FVector   Point = FVector(0.f, 0.f, 0.f);
    FMeshNorm Normal = {};
};

STORED_RECORD_MIN_BYTES(FSkelMeshSection, 18)
STORED_RECORD_MIN_BYTES(FSkinPoint, 16)

// The rigid vertex stream of a model and the skin stream of an instance.
class FSkinVertexStream : public FVertexStream
{
public:
    USkeletalMesh*          AnimMesh = nullptr;
    USkeletalMeshInstance*  MeshInstance = nullptr;
    QWORD                   CacheId;
    INT                     Revision = 1;
    INT                     bPartial = 0;
    INT                     bStreamCallback = 0;
    TArray<FAnimMeshVertex> Vertices;

    FSkinVertexStream()
    :   CacheId(MakeCacheID(CID_RenderVertices))
    {}

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return Revision; }
    INT GetStride() override { return (INT)sizeof(FAnimMeshVertex); }
    INT GetSize() override;
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};

struct FLitSpriteVertex
{
    FVector Position;
    FVector Normal;
    FColor  Diffuse;
    FLOAT   U, V;
};

// The fixed quad impostors are drawn with.
class FLitSpriteVertexStream : public FVertexStream
{
public:
    FLitSpriteVertex Vertices[4] = {};
    QWORD            CacheId;

    FLitSpriteVertexStream()
    :   CacheId(MakeCacheID(CID_RenderVertices))
    {}

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return (INT)sizeof(FLitSpriteVertex); }
    INT GetSize() override { return 4 * (INT)sizeof(FLitSpriteVertex); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};

// One level of detail. Its lazy arrays register with the archive that
// loads them, so a model never moves once loaded: the mesh's array of
// models is sized before the first one is read.
struct FStaticLODModel
{
    TArray<DWORD>             SkinningStream;     // see SkinningStream.h
    INT                       bStreamPatched = 0; // drawing layout; never stored
    INT                       StreamBones = 0;    // bones the drawing stream may name; never stored
    TArray<FSkinPoint>        SmoothVerts;
    INT                       SmoothStreamWedges = 0;
    TArray<DWORD>             UVW2s;
    TArray<FSkelMeshSection>  SmoothSections;
    TArray<FSkelMeshSection>  RigidSections;
    FRawIndexBuffer           SmoothIndexBuffer;
    FRawIndexBuffer           RigidIndexBuffer;
    FSkinVertexStream         RigidVertexStream;
    TArray<WORD>              ActiveBoneIndices;
    TLazyArray<FVertInfluence> Influences;
    TLazyArray<FMeshWedge>    Wedges;
    TLazyArray<FMeshFace>     Faces;
    TLazyArray<FVector>       Points;
    FLOAT                     DisplayFactor = 0.f;
    FLOAT                     LODHysteresis = 0.f;
    INT                       DupVertCount = 0;
    INT                       MaxInfluences = 0;
    INT                       bUniqueSubset = 0;
    INT                       bUseSmoothing = 0;

    // Bytes held by the model and its arrays, not counting the mesh object.
    INT iGetCountMem_UObjExcluded() const;
};

FArchive& operator<<(FArchive& Ar, FStaticLODModel& Model);

// A legacy level-of-detail chunk; it travels only through archives that
// are not packages.
struct FMeshLODChunk
{
    FLOAT                   LODFactor = 0.f;
    FRawIndexBuffer         IndexBuffer;
    TArray<FLODMeshSection> Sections;
};

class UKMeshProps;

/*-----------------------------------------------------------------------------
    USkeletalMesh.
-----------------------------------------------------------------------------*/

// The layout version below which a skeletal mesh carries legacy sections.
enum { SKELMESH_FirstLodModelVersion = 2 };

// Licensee versions at which the skeletal mesh's layout changed.
enum ESkeletalMeshVersionGate
{
    LVER_SkelMeshDate      = 39,    // the stamp date
    LVER_SkelMeshUVW2s     = 52,    // raw and mesh second texture coordinates
    LVER_SkelLodModelUVW2s = 55,    // each model's second texture coordinates
    LVER_SkelMeshTagScales = 80,    // one scale per tag
};
// The engine version from which the collision static mesh is stored.
enum { VER_SkelMeshCollisionStaticMesh = 127 };

class USkeletalMesh : public ULodMesh
{
    DECLARE_CLASS(USkeletalMesh, ULodMesh, 0x40, Engine)

public:
    TLazyArray<FVector>        RawVerts;
    TLazyArray<FMeshNorm>      RawNormals;         // never stored
    TLazyArray<FMeshWedge>     RawWedges;
    TLazyArray<VTriangle>      RawFaces;
    TLazyArray<FVertInfluence> RawInfluences;
    TLazyArray<WORD>           RawCollapseWedges;
    TLazyArray<WORD>           RawFaceLevel;
    TLazyArray<DWORD>          RawUVW2s;
    TArray<FMeshBone>          RefSkeleton;
    INT                        SkeletalDepth = 0;
    TArray<FStaticLODModel>    LODModels;
    TArray<FVector>            Points;
    TArray<VWeightIndex>       MultiBlends;
    TArray<VBoneInfluence>     Weights;
    UMeshAnimation*            DefaultAnim = nullptr;
    USkeletalMesh*             DefaultRefMesh = nullptr;
    FMeshLODChunk              LODChunks[4];
    TArray<FCoords>            RefBasesInverse;
    TArray<VertInfIndex>       InfluenceIndex;
    TArray<FName>              TagAliases;
    TArray<FName>              TagNames;
    TArray<FCoords>            TagCoords;
    TArray<FVector>            TagScales;
    TArray<FSkelBoneSphere>    BoneCollisionSpheres;
    TArray<FSkelBoneBox>       BoneCollisionBoxes;
    TArray<UModel*>            BoneCollisionBoxModels;     // owned
    UStaticMesh*               CollisionStaticMesh = nullptr;
    UKMeshProps*               KPhysicsProps = nullptr;    // owned
    DWORD                      DateWord = 0;       // day, month, year from the most significant bit
    TArray<DWORD>              UVW2s;

    USkeletalMesh() {}
    void Serialize(FArchive& Ar) override;
    void PostLoad() override;
    void Destroy() override;
    void CountMem(FCountMem& Count) override;

    UClass* MeshGetInstanceClass() override;
    USkeletalMesh* GetUSkeletalMesh() override { return this; }
    // Render bounds come from the actor's instance of the mesh, in mesh space.
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;

    // The stamp date, 5, 4 and 3 bits wide; a wider value keeps its low bits.
    DWORD GetDay() const { return DateWord >> 27; }
    DWORD GetMonth() const { return (DateWord >> 23) & 0xF; }
    DWORD GetYear() const { return (DateWord >> 20) & 0x7; }
    void SetDate(DWORD Day, DWORD Month, DWORD Year)
    {
        DateWord = (DateWord & 0xFFFFF) | ((Day & 0x1F) << 27) | ((Month & 0xF) << 23) | ((Year & 0x7) << 20);
    }

    // Whether every index the mesh's arrays in memory carry points inside
    // what it indexes (arrays still in the package are not looked at).
    UBOOL HasValidIndices() const;

    // Level-of-detail tools (SkeletalTools.cpp): builds model LodLevel (0 ..
    // 8) from the raw arrays, or with ReductionFactor 0 removes it when it
    // is the last; converts the oldest format's arrays into raw arrays.
    virtual void GenerateLodModel(INT LodLevel, FLOAT ReductionFactor, FLOAT DisplayFactor, INT MaxInfluences,
                                  INT bSlowTaskAllowed);
    void ReconstructRawMesh();
    // A model's skinning stream turned, once, into the console's form. After
    // a load a mesh without models gets four and every model is patched;
    // this and GenerateLodModel are virtual so that a test can watch that.
    virtual void PatchSkinningStream(FStaticLODModel& Model);
    // Bytes held; 0 also loads and counts the arrays left in the package.
    INT MemFootprint(INT bLoadedOnly) override;

    // Places AttachedActor on its AttachmentBone (a tag alias or a bone) of
    // Actor's last evaluated pose; 0 with the child untouched when there is
    // no such spot or no pose.
    INT SetAttachmentLocation(AActor* Actor, AActor* AttachedActor);

    // Collision: the owner's cylinder, or the bone boxes' models placed on
    // the current pose, or the collision static mesh for traces that ask.
    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override;
    UBOOL UseCylinderCollision(const AActor* Owner) override;
    FBox GetCollisionBoundingBox(const AActor* Owner) const override;
};

// The world box around the bone collision shapes of the instance's current pose.
FBox CalcPrimBox(USkeletalMeshInstance* Instance);

/*-----------------------------------------------------------------------------
    Records of the skeletal instance.
-----------------------------------------------------------------------------*/

// Channels, scalers and directors: AnimationLayouts.h.

// One animation set linked to the instance, with the map from the mesh's
// bones to the set's bones.
struct MeshAnimLinkup
{
    UMeshAnimation* Anim = nullptr;
    UMesh*          Mesh = nullptr;
    UMesh*          RefMesh = nullptr;
    TArray<INT>     m_aiCachedMeshRefSkeletonToMeshAnimRefBone;
};

struct MeshBoneParentDirector
{
    INT      Bone = 0;
    INT      Active = 0;
    FName    BoneName = NAME_None;
    FRotator Turn = FRotator(0, 0, 0);
    FCoords  m_ResultingParentOrientation;
};

enum skm_ERootMotionMode
{
    skm_ERootMotionMode_Off = 0, skm_ERootMotionMode_Root = 1, skm_ERootMotionMode_Cinematic = 2,
    skm_ERootMotionMode_DummyRoot = 3,
};

// The root-motion record; every byte zero when made.
struct skm_SRootMotionInfos
{
    skm_ERootMotionMode m_eRootMotionMode;
    FVector             m_RootLocation;
    FRotator            m_RootRotation;
    INT                 m_iBoneIndexForRoot;
    FVector             m_LastRootLocation;
    FRotator            m_LastRootRotation;
    FCoords             m_LockedLocalTrafo;
    INT                 m_bRootTrafoStale;
    INT                 m_bRelockRoot;
    FCoords             m_LockedTrafo;
    FRotator            m_LockedTrafoOrthoRotation;
    FCoords             m_NewRootRaw;
    FCoords             m_NewRootTrafo;
    INT                 m_ActualRootInfosValid;
    FCoords             m_ActualRootBeforeRMTransformation;
};

// A procedural (pendulum) bone of the physics glue.
struct skm_ProcBone
{
    INT     m_BoneId = 0;
    FVector m_vInitMatrixLocalToParent[3];
    FVector m_PointAttach[3];
    FVector m_PointPendulum[3];
    FLOAT   m_Angle1 = 0.f, m_Angle2 = 0.f, m_MaxAngle1 = 0.f, m_MaxAngle2 = 0.f;
};

// What a lip-sync controller asks the face to show now.
struct LipSyncPoseInfo
{
    FName m_oAnimName = NAME_None;      // the mouth and face sequence
    FName m_oBlinkName = NAME_None;     // a blink to start now, or None
    FLOAT m_fFrame = 0.f;               // the frame of m_oAnimName to hold
    FLOAT m_iAlpha = 0.f;               // the face channel's weight
    INT   m_iAnimChannel = 0;
    INT   m_iBlinkChannel = 0;
    BYTE  m_bActiveBlend = 0;           // a change of pose to smooth
    FLOAT m_fBlendingTime = 0.f;
};

// The blink state of a lip-sync controller.
struct BlinkInfo
{
    FName m_oBlinkName = NAME_None;     // none until a mood is set
    FLOAT m_fLatestBlink = 0.f;         // controller time of the last blink
    FLOAT m_fBlinkFrequency = 0.f;      // seconds between blinks
};

// The pose a lip-sync target asks for.
struct TargetInfo
{
    FName m_oAnimName = NAME_None;
    FLOAT m_fPower = 0.f;               // handed out as the pose's frame
    BYTE  m_bBlendIn = 0;
};

// The face sequence of a sex, mouth shape and mood: "FEM_"/"MAL_", "Face_",
// the mood's piece and the shape's piece. Values outside the enumerations
// add nothing.
FString GetAnimationName(bool bFemale, ELipSync_MouthType MouthType, ELipSync_Mood Mood);
// The pose of a mouth shape in a mood: its sequence, its frame and whether
// the face blends into it.
void GetVisemeTargetInfo(TargetInfo* Target, bool bFemale, ELipSync_MouthType MouthType, ELipSync_Mood Mood);

// Turns mouth shapes, mood and sex into face poses; one per speaking
// instance, made by the instance's NewLipSyncController. A target shape
// is shown for its duration, the mood's rest pose between targets, and
// blinks come at the mood's rhythm with a random spread.
class LipSyncController
{
public:
    ELipSync_MouthType m_eTargetMouthType;
    ELipSync_Mood      m_eTargetMood;
    FLOAT              m_fTargetMouthStartTime;
    FLOAT              m_fTargetMouthEndTime;
    FLOAT              m_fCurrentTime;          // the controller's clock, seconds
    BYTE               m_bIsFemale;
    BYTE               m_bIsPlaying;            // a target shape is shown
    BYTE               m_bIsActive;
    BYTE               m_bTargetJustChanged;    // a new target since the last pose query
    FName              m_oWaitingAnimName;      // the sequence given with the last mood
    INT                m_iAnimChannel;
    INT                m_iBlinkChannel;
    BlinkInfo*         m_poBlinkInfo;           // owned
    TargetInfo*        m_poTargetInfo;          // owned

    // Closed mouth, neutral female face, inactive; the channels are the
    // script's animation constants.
    LipSyncController();
    virtual ~LipSyncController();
    virtual void Start();
    virtual void Stop();
    virtual UBOOL bIsActive() const;
    virtual void SetPlayingLipSync(bool bPlaying);
    virtual void SetFemale(bool bFemale);
    // A new target shown for Duration hundredths of a second.
    virtual void SetLipSyncTarget(ELipSync_MouthType Mouth, INT Duration);
    virtual void SetLipSyncMood(ELipSync_Mood Mood, FName AnimSequence);
    virtual void Update(FLOAT DeltaSeconds);
    virtual LipSyncPoseInfo GetPoseInfo();
    virtual void CountMem(FCountMem& Count);

    LipSyncController(const LipSyncController&) = delete;
    LipSyncController& operator=(const LipSyncController&) = delete;
};

// A constraint box of an IK chain. Flag bits: 1 = constrain the middle bone
// once placed near the target, 2 = again once placed at its distance from
// the base, 4/8/16 = limit along X/Y/Z. For X and Z element 0 is the upper
// limit and element 1 the lower one; for Y element 0 is the lower one.
struct skm_SConstraintBoxIK_Infos
{
    INT   m_iConstraintBoxIKFlag = 0;     // 0: no box
    FLOAT m_afIntervalX[2] = {};
    FLOAT m_afIntervalY[2] = {};
    FLOAT m_afIntervalZ[2] = {};
};

enum skm_EInverseKinematicType
{
    skm_EInverseKinematicType_Invalid = 0, skm_EInverseKinematicType_2Bones = 1,
};

// A two-bone chain: [0] end effector, [1] middle bone, [2] base bone.
struct skm_IKBonesChain
{
    FName                       m_iChainName = NAME_None;
    skm_EInverseKinematicType   m_eType = skm_EInverseKinematicType_Invalid;
    INT                         m_bIsActive = 0;
    INT                         m_iNbBones = 0;
    INT                         m_aiBonesIndexes[3] = { INDEX_NONE, INDEX_NONE, INDEX_NONE };
    FLOAT                       m_afDistanceToParent[3] = {};
    USkeletalMeshInstance*      m_pPersistantSkeletalMeshInstance = nullptr;
    INT                         m_bInterpolateEndEffectorAxes = 0;
    FVector                     m_EndEffectorWishedPosition = FVector(0.f, 0.f, 0.f);
    FVector                     m_EndEffectorWishedXAxis = FVector(0.f, 0.f, 0.f);
    FVector                     m_EndEffectorWishedYAxis = FVector(0.f, 0.f, 0.f);
    FVector                     m_EndEffectorWishedZAxis = FVector(0.f, 0.f, 0.f);
    FLOAT                       m_fTimeToReachPosition = 0.f;
    FLOAT                       m_fRemainingTimeToReachPosition = 0.f;
    FLOAT                       m_fTimeToReachOrientation = 0.f;       // kept, not consulted
    FLOAT                       m_fRemainingTimeToReachOrientation = 0.f;
    skm_SConstraintBoxIK_Infos* m_pstConstraintBoxIKInfos = nullptr;
    FVector                     m_ConstraintBox_Origin = FVector(0.f, 0.f, 0.f);
    FVector                     m_ConstraintBox_RefXAxis = FVector(0.f, 0.f, 0.f);
    FVector                     m_ConstraintBox_RefYAxis = FVector(0.f, 0.f, 0.f);
    FVector                     m_ConstraintBox_RefZAxis = FVector(0.f, 0.f, 0.f);

    virtual ~skm_IKBonesChain() {}
    void vCreate(FName Chain, USkeletalMeshInstance* Owner, FName EndEffector, FName StopBone);
    void vUpdate(FLOAT TimeStep);
    void vComputeConstraint(FVector& Candidate);
};

struct skm_SIKChainInfos
{
    skm_IKBonesChain*          m_pChain = nullptr;     // owned
    FLOAT                      m_fTimeToReach = 0.f;
    USkeletalMeshInstance*     m_pOtherMesh = nullptr;
    INT                        m_iOtherMeshBoneIndex = 0;
    INT                        m_iDirectionFlag = 0;
    INT                        m_iDirectionBoneIndex = INDEX_NONE;
    FLOAT                      m_fDirectionOffset = 0.f;
    skm_SConstraintBoxIK_Infos m_stConstraintBoxIKInfos;
    INT                        m_iConstraintBoxBoneIndex = 0;

    FName ChainName() const { return m_pChain ? m_pChain->m_iChainName : NAME_None; }
};

// The bones one smoothing type cross-fades: two lists, each owned, made
// from the bones of one mesh.
struct skm_PrecomputedHierachy
{
    TArray<INT>* m_paiBones = nullptr;
    TArray<INT>* m_paiSecondBones = nullptr;
    const UMesh* m_pMesh = nullptr;
};

enum skm_ESmoothTimerType
{
    skm_ESmoothTimerType_AllBones = 0, skm_ESmoothTimerType_BodyBones = 1, skm_ESmoothTimerType_FaceBones = 2,
    skm_ESmoothTimerType_FemaleFaceBones = 3, skm_ESmoothTimerType_EyeBrows = 4, skm_ESmoothTimerType_BodySpine2 = 5,
    skm_ESmoothTimerType_MAX = 6,
};

// A debug influence of the instance: counted and released, never read.
struct FDebugInfluence
{
    INT   Bone;
    FLOAT Weight;
};

// What GetClosestBoneOrTag searches.
enum ska_GetClosestBoneParams
{
    ska_GetClosestBoneParams_ALL = 0, ska_GetClosestBoneParams_BONES_ONLY = 1, ska_GetClosestBoneParams_TAGS_ONLY = 2,
    ska_MAX = 3,
};

// The name of the bone root motion is read from: None until
// skm_GetRootMotionBoneName makes it on first use.
extern FName skm_RootMotionBoneName;
FName skm_GetRootMotionBoneName();
extern const char* const AnimTalvik_szRootMotionName;

// One sampled local transform of a bone (Flags 1: an additive sample).
struct skm_Twitch
{
    FQuat   Rot;
    FVector Pos;
    FVector Scale;
    INT     Bone;
    INT     Channel;
    DWORD   Flags;
};

// A mesh-space target of a bone (Flags 1: made while tweening in, weighted by Alpha).
struct skm_Bend
{
    FCoords Coords;
    INT     Bone;
    INT     Channel;
    DWORD   Flags;
    FLOAT   Alpha;
};

// A request to sample one bone of one sequence.
struct skm_GetTrackInfoParams
{
    const MotionChunk*    m_ThisMove = nullptr;
    const MeshAnimLinkup* m_ThisLinkup = nullptr;
    INT                   m_iMeshBone = 0;
    FLOAT                 m_fTime = 0.f;        // key-time units, 0 .. TrackTime - 1
    INT                   m_bRootTrafoOnly = 0;
    FQuat*                m_pOutRot = nullptr;
    FVector*              m_pOutPos = nullptr;
    FLOAT*                m_pfPrevFrameForLoop = nullptr;
};

struct skm_GetTrackScaleInfoParams
{
    const AnalogTrack* m_pTrack = nullptr;
    INT                m_iKeyA = 0;
    INT                m_iKeyB = 0;
    INT                m_iWrap = 0;
    FLOAT              m_fKeyAlpha = 0.f;
    INT                m_bPrevFrameForLoopOverTime = 0;
    FVector*           m_pOutScale = nullptr;
};

/*-----------------------------------------------------------------------------
    USkeletalMeshInstance.
-----------------------------------------------------------------------------*/

class USkeletalMeshInstance : public ULodMeshInstance
{
    DECLARE_CLASS(USkeletalMeshInstance, ULodMeshInstance, 0x8, Engine)

public:
    FSkinVertexStream               SkinStream;
    TArray<MeshAnimLinkup>          AnimLinkups;
    FCoords                         CachedMeshTrafo;
    INT                             CurrentLODLevel = 0;
    FLOAT                           LastLodFactor = 0.f;
    FLOAT                           m_fDeltaTimeForUpdate = 0.f;
    TArray<MeshAnimChannel>         Blends;
    TArray<MeshBoneScaler>          Scalers;
    TArray<MeshBoneDirector>        Directors;
    TArray<MeshBoneDirector>        WorldSpacers;
    TArray<MeshBoneParentDirector>  m_WorldParentSpacers;
    TArray<INT>                     m_aiSynchronizationChannels;
    INT                             LastNotifyStage = 0;
    INT                             LastAnimEndStage = 0;
    FLOAT                           CachedFrame = 0.f;
    FName                           CachedSeq = NAME_None;
    USkeletalMesh*                  CachedMesh = nullptr;
    FLOAT                           TweenIndicator = 0.f;
    TArray<FVector>                 DebugPivots;
    TArray<INT>                     DebugParents;
    TArray<FDebugInfluence>         DebugInfluences;
    INT                             ForcedLodModel = 0;
    INT                             bForceRefpose = 0;
    INT                             bPrintBoneNames = 0;
    INT                             bDisplayNormals = 0;
    INT                             bNoAnim = 0;
    FVector                         ViewPosition = FVector(0.f, 0.f, 0.f);
    FLOAT                           FresnelIntensity = 0.5f;
    FVector                         FresnelDirection = FVector(0.f, 0.f, 0.f);
    TArray<void*>                   KSkelModels;    // physics-kit actors, one per reference bone
    TArray<void*>                   KSkelJoints;    // physics-kit joints
    FCoords                         KInvRefMatrix;
    TArray<INT>                     NoRefPose;
    FVector                         RootLocation = FVector(0.f, 0.f, 0.f);
    FRotator                        RootRotation = FRotator(0, 0, 0);
    skm_SRootMotionInfos*           m_pstRootMotionInfos = nullptr;     // owned
    TArray<skm_SIKChainInfos>       m_aIKChainInfos;
    TArray<INT>                     m_aIKBonesUpdateInfos;
    INT                             m_bExternalControlIsOn = 0;
    INT                             m_bExternalControlPositionsInWorldCoordinates = 0;
    INT                             m_iNbExternalBonesPositions = 0;
    FVector**                       m_aExternalBonesPositions = nullptr;
    INT*                            m_aiExternalBonesPositionIndexes = nullptr;
    INT                             m_bUseAutoSmooth = 0;
    FLOAT                           m_fAutoSmoothDuration = 0.f;
    skm_ESmoothTimerType            m_eAutoSmoothType = skm_ESmoothTimerType_AllBones;
    FLOAT                           m_afPendingSmoothRequests[skm_ESmoothTimerType_MAX] = {};
    LipSyncController*              m_poLipSyncController = nullptr;    // owned
    TArray<skm_ProcBone>            KProcBones;
    INT                             m_iGetFrameCount = 0;
    INT                             m_bInGetFrame = 0;  // evaluating its owner's pose first

    static FSkeletalMeshTransientPool*&    ms_pDataPool;   // the engine's one pool (GSkeletalMeshDataPool)
    static TArray<skm_PrecomputedHierachy> m_aPrecomputedHierarchies;

    USkeletalMeshInstance();
    void Destroy() override;

    // The mesh's stored bounds, whatever the pose: the skeleton's animated
    // extent is not tracked. Without a mesh, the instance's own (empty) bounds.
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;
    USkeletalMeshInstance* GetUSkeletalMeshInstance() override { return this; }
    void SetMesh(UMesh* InMesh) override;
    INT MatchRefBone(FName Name) override;

    USkeletalMesh* GetSkeletalMesh() const;

    // Playback on numbered channels (0 .. 256; channel 0 always has full weight).
    UBOOL UpdateAnimation(FLOAT DeltaSeconds) override;
    UBOOL PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT bLooping) override;
    UBOOL IsLoopAnim(FName Sequence) override;
    INT GetAnimCount() override;
    void* GetAnimIndexed(INT Index) override;
    void* GetAnimNamed(FName Sequence) override;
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
    UBOOL StopAnimating() override { return StopAnimating(0); }
    UBOOL FreezeAnimAt(FLOAT Time, INT Channel) override;
    UBOOL IsAnimTweening(INT Channel) override;
    UBOOL IsAnimLooping(INT Channel) override;
    UBOOL IsAnimPastLastFrame(INT Channel) override;
    UBOOL AnimStopLooping(INT Channel) override;
    FName GetActiveAnimSequence(INT Channel) override;
    FLOAT GetActiveAnimRate(INT Channel) override;
    FLOAT GetActiveAnimFrame(INT Channel) override;
    FLOAT GetActiveAnimDuration(INT Channel) override;
    UBOOL SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InTime, FLOAT OutTime, FName Bone, INT bGlobalPose) override;
    void SetAnimFrame(INT Channel, FLOAT Frame, INT bFrameUnits) override;
    UBOOL AnimForcePose(FName Sequence, FLOAT Frame, FLOAT Delta, INT Channel) override;

    // Grows Blends to hold Channel; 0 when Channel is outside 0 .. 256.
    UBOOL ValidateAnimChannel(INT Channel);
    UBOOL IsValidChannel(INT Channel) const { return Channel >= 0 && Channel < Blends.Num(); }
    UBOOL StopAnimating(INT bClear);
    UBOOL IsAnimMarkedAsLoopAnim(INT Channel);
    FLOAT GetActiveAnimFramePercentage(INT Channel);
    UBOOL ActiveAnimJustLooped(INT Channel);
    void SynchronizeChannel(INT Channel, INT Master);
    UBOOL SetSkelAnim(UMeshAnimation* Anim, USkeletalMesh* RefMesh);
    void SetAnimRate(INT Channel, FLOAT Rate);
    void BlendToAlpha(INT Channel, FLOAT Alpha, FLOAT Time);
    void EnableChannelNotify(INT Channel, INT bOn);
    void vClearChannel(INT Channel);
    UMeshAnimation* FindAnimObjectForSequence(FName Sequence);
    UMeshAnimation* CurrentSkelAnim(INT Channel);

    // Sizes a pose slot's cached arrays to the mesh's bone count when they
    // are sized otherwise; 1 when it did.
    INT bAllocateCachedDataWhenNecessary(FSkeletalMeshTransientData* _pData);
    // Adds a bone of that name to the mesh (shared by all its instances)
    // unless one exists.
    void vCreateNewDynamicMeshBone(FName _fBoneName);
    // Makes the root-motion record and its bone, once.
    void vCreateRootMotionInfos();

    // Pose sampling: every weighted channel's local transforms at its play
    // position (Twitches) and its mesh-space start-bone targets (Bends);
    // Mask gets 2 for bones that keep last evaluation's values.
    void vPreprocessBlendInformation(FSkeletalMeshTransientData* Data, TArray<skm_Twitch>& Twitches,
                                     TArray<skm_Bend>& Bends, TArray<BYTE>& Mask);
    void vPreprocessBlendInformation_UpdateBoneInGraph(INT Bone, TArray<INT>& Graph, MeshAnimChannel& Channel);
    INT GetTrackRotPos(skm_GetTrackInfoParams& Params, FVector* OutScale);
    INT GetTrackScale(skm_GetTrackInfoParams& Params);
    static INT GetTrackScaleInternal(skm_GetTrackScaleInfoParams& Params);
    static INT GetTrackTimeKeys(const AnalogTrack* Track, const MotionChunk*, const MeshAnimLinkup*, INT MeshBone,
                                FLOAT Time, INT& KeyA, INT& KeyB, INT& Wrap);
    void SetupChannelPose(FCoords& Out, INT StartBone, TArray<FQuat32>& Rotations, TArray<FVector>& Positions,
                          skm_GetTrackInfoParams& Params);
    // The linkup a channel plays through, or null.
    MeshAnimLinkup* ChannelLinkup(const MeshAnimChannel& Channel);

    // Pose assembly: Flags 3 evaluates the root transform only.
    void GetFrame(AActor* Actor, DWORD Flags);
    void vGetFrame_ApplyHierarchicalChaining(FSkeletalMeshTransientData* Data, INT bFirstPass, TArray<INT>& ChainList,
                                             TArray<skm_Bend>& Bends);
    void vCreatePrecomputedHierarchy(skm_ESmoothTimerType Type);
    // The six smoothing lists of this instance's mesh (made empty on first
    // use): lists of another skeleton would name the wrong bones.
    skm_PrecomputedHierachy* PrecomputedHierarchiesOfMesh();
    void vActivatePrecomputedHierarchiesBonesSmoothing(INT bOn, FLOAT Duration, skm_ESmoothTimerType Type);
    void vActivatePrecomputedHierarchiesBonesAutoSmoothing(INT bOn, FLOAT Duration, skm_ESmoothTimerType Type);
    // Rebuilds the bone map of every linkup made for another mesh or bone
    // count (of every one when bForce is 1).
    void ActualizeAnimLinkups(INT bForce);
    // A channel's weight in the blend, with its fade-in.
    FLOAT ChannelWeight(const MeshAnimChannel& Channel) const;

    // Bones and tags. A name may be a tag alias (answered as the tag) or a
    // bone; queries without a pose, or for a name or bone that is not
    // there, give their empty answer. "Evaluating" is GetFrame(actor, 2).
    void vGetTagAndBoneIndexes(FName Name, INT& Tag, INT& Bone);
    FCoords GetCoordsBoneOrTag(FName Name, INT bForce);
    FVector GetLocationBoneOrTag(FName Name);
    FRotator GetRotationBoneOrTag(FName Name);
    FCoords GetBoneCoords(DWORD Bone, INT bForce);
    void GetBoneLocation(INT Bone, FVector& Out);
    void GetBoneAxis(INT Bone, FVector& X, FVector& Y, FVector& Z);
    FName GetClosestBoneOrTag(FVector& Point, FVector& Direction, FName& Bias, FLOAT BiasDistance,
                              ska_GetClosestBoneParams Params);
    void ForceGetFrame();
    virtual void ForceBoneRefresh();
    FMatrix MeshToWorld() override;
    void SetScale(FVector Scale) override;
    // The mesh's bounds from its raw vertices, with room for the feet and poses.
    void MeshBuildBounds() override;

    // Bone controllers (applied by pose assembly).
    UBOOL SetBoneScale(INT Slot, FLOAT Scale, FName Bone) override;
    UBOOL bSetBoneDirectionForGivenArray(TArray<MeshBoneDirector>& Array, FName Bone, FRotator Turn, FVector Trans,
                                         FLOAT Alpha, INT Flags);
    UBOOL SetBoneLocation(FName Bone, FVector Trans, FLOAT Alpha) override;
    UBOOL SetBoneRotation(FName Bone, FRotator Turn, INT Space, FLOAT Alpha) override;
    UBOOL bSetBoneParentDirection(FName Bone, FRotator Turn, INT bActive);

    // Root motion: the root-motion bone's movement, handed out as deltas.
    UBOOL LockRootMotion(skm_ERootMotionMode Mode);
    FVector GetRootMotionLocation();
    FRotator GetRootMotionRotation();
    FVector GetRootMotionLocationDelta();
    FRotator GetRootMotionRotationDelta();
    UBOOL bGetRootMotionScale(FVector& Scale, INT bForce);
    // The scale track before the limits bGetRootMotionScale applies.
    UBOOL bReadRootMotionScale(FVector& Scale, INT bForce);
    UBOOL bGetRootMotionSpan(FName Sequence, FVector* Span, FQuat* Rotation);
    // The root-only evaluation of GetFrame(actor, 3).
    void vEvaluateRootTransform(AActor* Actor);

    // Level of detail: the factor grows with the distance to the view; 0
    // from bUpdateCurrentLOD when the impostor is drawn instead of the mesh.
    FLOAT fGetCurrentLODFactor(FLevelSceneNode* SceneNode);
    INT bUpdateCurrentLOD(FLevelSceneNode* SceneNode);

    // Drawing (SkeletalRender.h): pose, level of detail, transform, lighting
    // and fresnel of one frame, then the sections from their display lists.
    // The one fresnel modifier lives from InitGlobal to ReleaseGlobal.
    static UFresnelModifier* FresnelModifier;
    static void InitGlobal();
    static void ReleaseGlobal();
    UMaterial* GetMaterial(INT Index, AActor* Owner) override;
    void Render(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                TList<FProjectorRenderInfo*>* Projectors, FRenderInterface* RI) override;
    // Count: the room for results on entry, the positions written on return.
    void GetMeshVerts(AActor* Owner, FVector* Verts, INT Stride, INT& Count) override;
    virtual void MeshSkinVertsCallback(void* Dest);
    // CPU skinning of the current model with the slot's pose into Dest:
    // Stride 0 writes the skin stream's own vertices, 40 writes 40-byte
    // records that start with the position; bFresnel also writes each
    // vertex's two fresnel factors. Virtual so that a test can watch it.
    virtual void ComputeSkinVerts(USkeletalMesh* Mesh, FSkeletalMeshTransientData* Slot, void* Dest, INT Stride,
                                  UBOOL bFresnel);
    virtual INT ActiveVertStreamSize();
    void UpdateFresnelIntensity(FDynamicActor* Owner, FLevelSceneNode* SceneNode);
    void Render_GCNDL(FSkeletalMeshTransientData* Slot, FDynamicActor* Owner, FLevelSceneNode* SceneNode,
                      FDynamicLight** Lights, TList<FProjectorRenderInfo*>* Projectors, FRenderInterface* RI,
                      UFresnelModifier* Fresnel);

    // IK chains (pulled onto bones of another instance after the pose).
    void vCreateIKChain(FName Chain, FName StartBone, FName EndBone);
    void vToggleIKChainActivation(FName Chain, INT bOn);
    USkeletalMeshInstance* pGetIKOtherMeshToSnapOnto(FName Chain);
    UBOOL bAttachIKChainToOtherMesh(FName Chain, USkeletalMeshInstance* Other, FName OtherBone, FName DirectionBone,
                                    INT DirectionFlag);
    void vSetConstraintIKInfos(FName Chain, FName Bone, FLOAT MinX, FLOAT MaxX, FLOAT MinY, FLOAT MaxY, FLOAT MinZ,
                               FLOAT MaxZ);
    void vToggleSetConstraintIKInfos(FName Chain, INT Flags);
    void vUpdateInfosForLinkedIKChain(FName Chain, FLOAT Offset, FLOAT Time);
    void vGetFrame_UpdateIKChains(FSkeletalMeshTransientData* Slot, DWORD TaskFlag);
    skm_SIKChainInfos* FindIKChain(FName Chain);

    // External controllers: a run of bones follows positions kept by the
    // caller. An installation naming a bone the mesh lacks is refused and
    // leaves no controller installed.
    void vSetExternalBonesControllers(INT Count, const FName* BoneNames, FVector** Positions, INT bWorldCoordinates);
    INT bBoneIsUnderExternalControl(INT Bone) const;
    void vUpdateExternalControllers(FSkeletalMeshTransientData* Slot, FLOAT DeltaTime);
    // The mesh's inverse reference bases: 1 when already built for this
    // pose's bone count, else builds them and answers 0.
    INT bMeshRefBasesAlreadyAllocated(FSkeletalMeshTransientData* Slot, INT bForceAllocation);

    // Lip sync: the forwarders do nothing until StartLipSync has made the controller.
    void StartLipSync();
    // The controller StartLipSync makes; virtual so that a test can record it.
    virtual LipSyncController* NewLipSyncController();
    void StopLipSync();
    void SetPlayingLipSync(bool bPlaying);
    void SetLipSyncTarget(ELipSync_MouthType Mouth, INT Duration);
    void SetLipSyncMood(ELipSync_Mood Mood, FName AnimSequence);
    void SetFemale(bool bFemale);
    // Poses the face and blink channels from the controller, once per update.
    void vUpdateFaceAnimation(FLOAT DeltaSeconds);

    // Checkpoint snapshots of the root-motion record.
    void GetAnimInfo(UInfoOfAnim* AnimInfo);
    void SetAnimInfo(UInfoOfAnim* AnimInfo);

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

private:
    // The pose of an actor animated by its owner: the owner's bones by name.
    void vCopyOwnerPose(FSkeletalMeshTransientData* Slot, USkeletalMeshInstance* Source, USkeletalMesh* SourceMesh);
    // Whether a bone, or a bone above it short of the root, is scaled to 0.
    UBOOL bIsScaledAway(INT Bone) const;
    // A tag's mesh-space frame on the pose's bone.
    FCoords TagCoordsInMesh(INT Tag, INT Bone, const TArray<FCoords>& Bases) const;
    // The pose slot when it holds bones, else null.
    FSkeletalMeshTransientData* PoseSlot();
    UBOOL bPoseIsCurrent() const;
    void vEvaluatePose();
    void vReplaceDummyRootSamples(TArray<skm_Twitch>& Twitches);
    // Starts the smoothing requests made while there was no pose slot.
    void ReplayPendingSmoothing();
};

/*-----------------------------------------------------------------------------
    What the rest of the engine asks of an actor's skeletal mesh.
-----------------------------------------------------------------------------*/

// The actor's skeletal instance (made when it has none yet), or null.
USkeletalMeshInstance* SkeletalMeshInstanceOf(AActor* Actor);

// Moves an attachment to its bone on the owner's skeletal mesh.
void SetSkeletalAttachmentLocation(AActor* Owner, AActor* Attached);

// Where the actor's mesh is drawn: skeletal and vertex meshes where their
// instance places them, the others at the actor's own frame.
FMatrix ActorMeshToWorld(AActor* Actor);

// The engine's one animation cache (made with the first engine object,
// rooted); the game engine updates it each frame.
UAnimationCache* CreateAnimationCache();

// Saves and checkpoints. Channel 0 of a mesh actor (draw type mesh,
// animations not replicated, a mesh) after making sure its mesh instance
// exists; 0 for other actors.
UBOOL ActiveAnim(AActor* Actor, FActiveAnim& Anim);
void SetSimAnim(AActor* Actor, const FSimAnimBytes& SimAnim);
// Each pawn with a skeletal instance gets an animation snapshot (AnimInfo), the others none.
void CaptureCheckpointAnims(ULevel* Level);
// Every pawn's snapshot is destroyed.
void DropCheckpointAnims(ULevel* Level);
// Each pawn's snapshot goes back into its skeletal instance, then is destroyed.
void RestoreCheckpointAnims(ULevel* Level);
