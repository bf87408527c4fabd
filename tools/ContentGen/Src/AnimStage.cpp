/*=============================================================================
    AnimStage.cpp: the animation stage, the map "AnimStage": a row of
    dancers of the stage's own character on the room's floor before the
    player start, each showing what a skeletal instance can do.

    The character ("StageDancer" in the package "AnimStageCast") has six
    bones and is built as the mesh tools build one: from the oldest layout
    of its arrays, turned into raw arrays, then three levels of detail, the
    farther ones without the arms, then without the head. Its default set
    holds a looped sway, a bow whose notifies spawn a spark at the head and
    take it away again, call script (by object and by an old notify's name)
    and hand the running scene a camera shake, then ring a chime of its
    dancer's sound set (the performer's), an additive wave of the right
    arm, and the face sequences lip sync poses.

    The performer plays, loops, tweens, freezes and steps its channels; the
    rigger turns, moves and scales its bones, asks where they are and wears
    a hat at its head and then at its hand; the speaker's head follows lip
    sync; two more sway far away, on coarser levels of detail. Each is
    tagged "Shown" (the client names it and where it drew it), and its
    script counts its steps in its "Step".
    A scene runs over the stage, its sub-actions of every kind the
    viewer-only cut-scene of the start map leaves out.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "ContentScripts.h"
#include "FileManagerHost.h"

#include <string>
#include <vector>

const char* const ContentAnimStageMap = "AnimStage";
const char* const ContentStagePerformerClass = "StagePerformer";
const char* const ContentStageRiggerClass = "StageRigger";
const char* const ContentStageSpeakerClass = "StageSpeaker";
const char* const ContentStageFlagClass = "StageFlag";
const char* const ContentStageLeanerClass = "StageLeaner";

namespace
{
    using namespace ContentScript;

    const DWORD AssetFlags = ObjectFlags_Public | ObjectFlags_Standalone;
    const char* const StageHead = "J_NPC_Head";
    // The behaviour of the performer's sound set the bow's sound notify plays.
    const INT StageChimeBehaviour = 1;
    // The seconds the speaker's hum fades in over.
    const FLOAT StageHumFade = 1.f;

    /*-------------------------------------------------------------------------
        The character.
    -------------------------------------------------------------------------*/

    // The bones: offsets from their parents, the arms reaching out sideways.
    const FSkeletalMeshShape::FBone StageBones[] = {
        { "Root", FVector(0.f, 0.f, 0.f), 0 },        { "Pelvis", FVector(0.f, 0.f, 32.f), 0 },
        { "Spine", FVector(0.f, 0.f, 24.f), 1 },      { "J_NPC_Head", FVector(0.f, 0.f, 24.f), 2 },
        { "LArm", FVector(0.f, -12.f, 16.f), 2 },     { "RArm", FVector(0.f, 12.f, 16.f), 2 },
    };
    enum { BoneRoot, BonePelvis, BoneSpine, BoneHead, BoneLArm, BoneRArm, NumStageBones };

    // The body's pieces, each a double pyramid around its centre following
    // one bone, the most important first: the farther levels of detail keep
    // the first pieces only.
    struct FPiece
    {
        FVector Centre, Radii;
        INT Bone;
    };
    const FPiece StagePieces[] = {
        { FVector(0.f, 0.f, 24.f), FVector(12.f, 12.f, 24.f), BonePelvis },
        { FVector(0.f, 0.f, 62.f), FVector(10.f, 14.f, 14.f), BoneSpine },
        { FVector(0.f, 0.f, 88.f), FVector(9.f, 9.f, 9.f), BoneHead },
        { FVector(0.f, -30.f, 72.f), FVector(5.f, 18.f, 5.f), BoneLArm },
        { FVector(0.f, 30.f, 72.f), FVector(5.f, 18.f, 5.f), BoneRArm },
    };
    // A double pyramid's faces over its corners +X, -X, +Y, -Y, +Z, -Z, facing out.
    const WORD PieceFaces[8][3] = { { 0, 2, 4 }, { 2, 1, 4 }, { 1, 3, 4 }, { 3, 0, 4 },
                                    { 2, 0, 5 }, { 1, 2, 5 }, { 3, 1, 5 }, { 0, 3, 5 } };
    // The levels of detail: the share of the corners each keeps, and the
    // distance (in hundreds of units) up to which each is drawn; up to the
    // last one's a dancer at the coarsest level is drawn as its impostor, a
    // flat card of its skin standing where it stands, and beyond it as that
    // level again.
    const FLOAT StageReductions[] = { 1.f, 0.6f, 0.4f };
    const FLOAT StageDisplayFactors[] = { 4.f, 8.f, 14.f };

    FSkeletalMeshShape StageShape()
    {
        FSkeletalMeshShape Shape;
        for (const FSkeletalMeshShape::FBone& Bone : StageBones)
            Shape.Bones.push_back(Bone);
        for (const FPiece& Piece : StagePieces)
        {
            const WORD First = (WORD)Shape.Corners.size();
            const FVector& C = Piece.Centre;
            const FVector& R = Piece.Radii;
            for (const FVector& At : { C + FVector(R.X, 0.f, 0.f), C - FVector(R.X, 0.f, 0.f), C + FVector(0.f, R.Y, 0.f),
                                       C - FVector(0.f, R.Y, 0.f), C + FVector(0.f, 0.f, R.Z), C - FVector(0.f, 0.f, R.Z) })
                Shape.Corners.push_back({ At, Piece.Bone });
            for (const auto& Face : PieceFaces)
                Shape.Triangles.push_back({ (WORD)(First + Face[0]), (WORD)(First + Face[1]), (WORD)(First + Face[2]) });
        }
        return Shape;
    }

    // The oldest layout of the mesh's arrays, as an old package holds them:
    // points, wedges and faces, the blend list of points that follow one
    // bone with that bone in its weights, and for each face the number of
    // points it needs (the collapse table sends every wedge to the first).
    void SetOldArrays(USkeletalMesh* Mesh, const FSkeletalMeshShape& Shape)
    {
        Mesh->Wedges.Empty();
        Mesh->Faces.Empty();
        Mesh->MultiBlends.Empty();
        Mesh->Weights.Empty();
        Mesh->CollapseWedgeThus.Empty();
        Mesh->FaceLevel.Empty();
        VWeightIndex Single;
        Single.BaseValue = 0;
        for (size_t i = 0; i < Shape.Corners.size(); i++)
        {
            Mesh->Wedges.AddItem(FMeshWedge{ (WORD)i, { 0.f, 0.f } });
            Mesh->CollapseWedgeThus.AddItem(0);
            Single.IndexList.AddItem((WORD)i);
            Mesh->Weights.AddItem(VBoneInfluence{ 65535, (WORD)Shape.Corners[i].Bone });
        }
        Mesh->MultiBlends.AddItem(Single);
        for (const auto& Triangle : Shape.Triangles)
        {
            Mesh->Faces.AddItem(FMeshFace{ { Triangle[0], Triangle[1], Triangle[2] }, 0 });
            Mesh->FaceLevel.AddItem((WORD)(Max(Triangle[0], Max(Triangle[1], Triangle[2])) + 1));
        }
    }

    USkeletalMesh* MakeStageDancer(UPackage* Package)
    {
        const FSkeletalMeshShape Shape = StageShape();
        USkeletalMesh* const Mesh = BuildSkeletalMesh(Package, "StageDancer", Shape, "StageDancerSkin", FColor(60, 200, 220));
        if (!Mesh)
            return nullptr;
        SetOldArrays(Mesh, Shape);
        Mesh->ReconstructRawMesh();
        for (INT Level = 0; Level < (INT)ARRAY_COUNT(StageReductions); Level++)
        {
            Mesh->GenerateLodModel(Level, StageReductions[Level], StageDisplayFactors[Level], 1, 1);
            if (Level >= Mesh->LODModels.Num() || !Mesh->LODModels(Level).SmoothSections.Num())
                return nullptr;
            FStaticLODModel& Model = Mesh->LODModels(Level);
            StripSkeletalSections(Model);
            Model.SmoothSections(0).MaxInfluences = 1;
            Model.ActiveBoneIndices.Empty();
            for (INT b = 0; b < NumStageBones; b++)
                Model.ActiveBoneIndices.AddItem((WORD)b);
        }
        // The impostor: the skin on a card of the dancer's size (its skin is 16
        // texels wide), upright, turned to the camera.
        Mesh->bImpostorPresent = 1;
        Mesh->ImpostorProps.Material = Mesh->Materials.Num() ? Mesh->Materials(0) : nullptr;
        Mesh->ImpostorProps.Scale3D = FVector(50.f / 16.f, 100.f / 16.f, 1.f);
        Mesh->ImpostorProps.RelativeLocation = FVector(0.f, 0.f, 50.f);
        Mesh->ImpostorProps.ImpColor = FColor(255, 255, 255, 255);
        Mesh->ImpostorProps.ImpSpaceMode = 2;
        // A tag above the head, where a hat sits.
        FCoords Spot = GMath.UnitCoords;
        Spot.Origin = FVector(0.f, 0.f, 12.f);
        Mesh->TagAliases.AddItem(FName("HatSpot", FNAME_Add));
        Mesh->TagNames.AddItem(FName(StageHead, FNAME_Add));
        Mesh->TagCoords.AddItem(Spot);
        Mesh->TagScales.AddItem(FVector(1.f, 1.f, 1.f));
        // The distance alone picks the level: a flat focal correction of 1.
        Mesh->LODStrength = 1.f;
        Mesh->m_fFOVModifier_FocaleMin = Mesh->m_fFOVModifier_FocaleMax = 0.f;
        Mesh->m_fFOVModifier_ValueMin = Mesh->m_fFOVModifier_ValueMax = 1.f;
        return Mesh;
    }

    /*-------------------------------------------------------------------------
        Its moves.
    -------------------------------------------------------------------------*/

    // A turn of Angle radians about Axis.
    FQuat32 Turn(const FVector& Axis, FLOAT Angle)
    {
        const FLOAT S = appSin(0.5f * Angle);
        return FQuat32(FQuat(Axis.X * S, Axis.Y * S, Axis.Z * S, appCos(0.5f * Angle)));
    }

    // For each bone, its turn at each key (about Axes[bone], by Angles[bone][key]).
    struct FMove
    {
        const char* Name;
        INT Frames;
        BYTE Type;
        FVector Axes[NumStageBones];
        FLOAT Angles[NumStageBones][5];
    };
    const FVector AX(1.f, 0.f, 0.f), AY(0.f, 1.f, 0.f), AZ(0.f, 0.f, 1.f);
    const FMove StageMoves[] = {
        // The sway: the pelvis leans across, the spine back against it, the head nods, the arms swing.
        { "Sway", 4, skm_EAnimType_NormalLooped, { AX, AX, AX, AX, AX, AX },
          { { 0 }, { 0.f, 0.25f, 0.f, -0.25f }, { 0.f, -0.15f, 0.f, 0.15f }, { 0.f, 0.2f, 0.f, -0.2f },
            { 0.f, 0.5f, 0.f, -0.5f }, { 0.f, -0.5f, 0.f, 0.5f } } },
        // The bow: the spine bends forward and back up, the head lower still.
        { "Bow", 5, skm_EAnimType_Normal, { AY, AY, AY, AY, AX, AX },
          { { 0 }, { 0 }, { 0.f, 0.4f, 0.8f, 0.4f, 0.f }, { 0.f, 0.2f, 0.4f, 0.2f, 0.f }, { 0 }, { 0 } } },
        // The wave, added to whatever plays: the right arm swings up and down.
        { "Wave", 4, skm_EAnimType_Additive, { AX, AX, AX, AX, AX, AX },
          { { 0 }, { 0 }, { 0 }, { 0 }, { 0 }, { 0.f, 0.8f, 1.2f, 0.8f } } },
        // The face poses lip sync holds in an angry mood: the mouth's at
        // rest (a tilt of the head) and a blink (a turn of it).
        { "FEM_Face_Anger_type", 2, skm_EAnimType_Normal, { AY, AY, AY, AY, AY, AY },
          { { 0 }, { 0 }, { 0 }, { 0.f, 0.35f }, { 0 }, { 0 } } },
        { "FEM_Face_Anger_blink", 2, skm_EAnimType_Normal, { AZ, AZ, AZ, AZ, AZ, AZ },
          { { 0 }, { 0 }, { 0 }, { 0.f, 0.5f }, { 0 }, { 0 } } },
    };

    // The head swells on the sway's beat and through the bow, and the
    // pelvis bobs on the sway's: keys of scale and place beside the turns.
    const FLOAT HeadSwell[5] = { 1.f, 1.15f, 1.3f, 1.15f, 1.f };
    const FLOAT PelvisBob[5] = { 0.f, -3.f, 0.f, -3.f, 0.f };

    MotionChunk* MakeMotion(const FMove& Move)
    {
        MotionChunk* const Chunk = new MotionChunk;
        Chunk->TrackTime = (FLOAT)Move.Frames;
        const UBOOL bSway = appStricmp(Move.Name, "Sway") == 0, bBow = appStricmp(Move.Name, "Bow") == 0;
        for (INT b = 0; b < NumStageBones; b++)
        {
            AnalogTrackDataComplete Keys;
            for (INT k = 0; k < Move.Frames; k++)
            {
                Keys.KeyTime.AddItem((WORD)k);
                Keys.KeyQuat.AddItem(Turn(Move.Axes[b], Move.Angles[b][k]));
            }
            // An added move adds no offset; a whole one holds the bone's own.
            const FVector Offset = Move.Type == skm_EAnimType_Additive ? FVector(0.f, 0.f, 0.f) : StageBones[b].Offset;
            if (bSway && b == BonePelvis)
                for (INT k = 0; k < Move.Frames; k++)
                    Keys.KeyPos.AddItem(Offset + FVector(0.f, 0.f, PelvisBob[k]));
            else
                Keys.KeyPos.AddItem(Offset);
            if ((bSway || bBow) && b == BoneHead)
                for (INT k = 0; k < Move.Frames; k++)
                    Keys.KeyScale.AddItem(FVector(HeadSwell[k], HeadSwell[k], HeadSwell[k]));
            // The bow's keys are packed, as a console package holds them.
            AnalogTrackData* Data = nullptr;
            if (bBow)
            {
                auto* const Packed = new AnalogTrackDataVariable;
                *Packed = (const AnalogTrackData&)Keys;
                Data = Packed;
            }
            else
                Data = new AnalogTrackDataComplete(Keys);
            Chunk->AnimTracks.AddItem(new AnalogTrack);
            Chunk->AnimTracks(b)->m_poTrackData = Data;
            Chunk->AnimTrackIndexesToAnimRefBoneIndexes.AddItem(b);
        }
        return Chunk;
    }

    // The long routines: captured moves of many keys, each bone's keys
    // kept inside its chunk's one zlib block, unpacked into the animation
    // cache only while a dancer plays it. Three of some 100 KB unpacked
    // share the cache's 256 KB; the marathon, twice as long, needs most of
    // it: playing them in turn makes each take the room of one played
    // before. One bone of each swings about its axis, once a second (its
    // keys come 100 a second); every bone holds its place and its size.
    struct FRoutine
    {
        const char* Name;
        INT Keys;
        INT Bone;
        FVector Axis;
        FLOAT Swing;
    };
    const FRoutine StageRoutines[] = {
        { "Routine1", 2800, BoneRoot, FVector(0.f, 0.f, 1.f), 0.6f },
        { "Routine2", 2800, BoneLArm, FVector(1.f, 0.f, 0.f), 1.f },
        { "Routine3", 2800, BoneSpine, FVector(1.f, 0.f, 0.f), 0.4f },
        { "Marathon", 5600, BonePelvis, FVector(0.f, 0.f, 1.f), 1.2f },
    };
    const FLOAT RoutineKeysPerSecond = 100.f;

    MotionChunk* MakeRoutineMotion(const FRoutine& Routine)
    {
        MotionChunk* const Chunk = new MotionChunk;
        Chunk->TrackTime = (FLOAT)Routine.Keys;
        std::vector<BYTE> Blocks;
        for (INT b = 0; b < NumStageBones; b++)
        {
            AnalogTrackDataComplete Keys;
            for (INT k = 0; k < Routine.Keys; k++)
            {
                const FLOAT Angle = b == Routine.Bone ? Routine.Swing * appSin(2.f * PI * (FLOAT)k / RoutineKeysPerSecond) : 0.f;
                Keys.KeyTime.AddItem((WORD)k);
                Keys.KeyQuat.AddItem(Turn(Routine.Axis, Angle));
            }
            Keys.KeyPos.AddItem(StageBones[b].Offset);
            Keys.KeyScale.AddItem(FVector(1.f, 1.f, 1.f));
            AnalogTrackDataVariable Packed;
            Packed = (const AnalogTrackData&)Keys;
            const INT Size = Packed.BlockSize();
            if (Size <= 0 || !Packed.m_pcDataArray)
            {
                delete Chunk;
                return nullptr;
            }
            Blocks.insert(Blocks.end(), Packed.m_pcDataArray, Packed.m_pcDataArray + Size);
            auto* const InChunk = new AnalogTrackDataVariableExcludeData;
            InChunk->m_iFormatDesc = Packed.m_iFormatDesc;
            InChunk->m_iNumKeys = Packed.m_iNumKeys;
            Chunk->AnimTracks.AddItem(new AnalogTrack);
            Chunk->AnimTracks(b)->m_poTrackData = InChunk;
            Chunk->AnimTrackIndexesToAnimRefBoneIndexes.AddItem(b);
        }
        std::vector<BYTE> Zip(Blocks.size() + Blocks.size() / 100 + 64);
        INT ZipSize = 0;
        if (!ZLibCompress(Blocks.data(), (INT)Blocks.size(), Zip.data(), (INT)Zip.size(), ZipSize) || ZipSize <= 0)
        {
            delete Chunk;
            return nullptr;
        }
        Chunk->m_pcCompressedData = (BYTE*)appMalloc(ZipSize, "MotionZip");
        appMemcpy(Chunk->m_pcCompressedData, Zip.data(), ZipSize);
        Chunk->m_iCompressedDataSize = (DWORD)ZipSize;
        Chunk->m_iUncompressedDataSize = (DWORD)Blocks.size();
        return Chunk;
    }

    template<class T> T* MakeNotify(UPackage* Package, const char* Properties)
    {
        T* const Notify = ConstructObject<T>(T::StaticClass(), Package, NAME_None, ObjectFlags_Public);
        return Notify && SetContentProperties(Notify, Properties) ? Notify : nullptr;
    }

    // The bow's notifies, in the order it crosses them: a spark attached at
    // the head and one left in the air before the dancer, script by object
    // (StageBowed) and by an old notify's name (StageClapped, made an object
    // when the set loads), a camera shake for the running scene, the cue's
    // own script (StageCue), a chime of the dancer's sound set, then the
    // sparks taken away.
    UBOOL AddBowNotifies(UPackage* Package, FMeshAnimSeq& Bow)
    {
        UAnimNotify* const Spark = MakeNotify<UAnimNotify_Effect>(
            Package, "EffectClass=Class'GameContent.StageSpark'|Bone=J_NPC_Head|Attach=True|Tag=StageSpark|"
                     "OffsetLocation=(X=0.0,Y=0.0,Z=12.0)|DrawScale=1.0|DrawScale3D=(X=1.0,Y=1.0,Z=1.0)");
        UAnimNotify* const Loose = MakeNotify<UAnimNotify_Effect>(
            Package, "EffectClass=Class'GameContent.StageSpark'|Tag=StageSpark|OffsetLocation=(X=30.0,Y=0.0,Z=60.0)|"
                     "OffsetRotation=(Yaw=16384)|DrawScale=1.0|DrawScale3D=(X=1.0,Y=1.0,Z=1.0)");
        UAnimNotify* const Bowed = MakeNotify<UAnimNotify_Script>(Package, "NotifyName=StageBowed");
        USubActionCameraShake* const Shake = ConstructObject<USubActionCameraShake>(
            USubActionCameraShake::StaticClass(), Package, NAME_None, ObjectFlags_Public);
        UAnimNotify_MatSubAction* const Cue = MakeNotify<UAnimNotify_MatSubAction>(Package, "");
        UClass* const CueClass = FindObject<UClass>(OUTER_Any, "StageCue");
        UObject* const Own = CueClass ? ConstructObject<UObject>(CueClass, Package, NAME_None, ObjectFlags_Public) : nullptr;
        UAnimNotify* const Away = MakeNotify<UAnimNotify_DestroyEffect>(Package, "DestroyTag=StageSpark");
        // As it stands up again, a chime of its dancer's sound set: the
        // performer's rings, the rigger (who has none) bows in silence.
        UAnimNotify_Sound* const Chime = MakeNotify<UAnimNotify_Sound>(Package, "");
        if (!Chime)
            return 0;
        Chime->BehaviorIndex = StageChimeBehaviour;
        if (!Spark || !Loose || !Bowed || !Shake || !Cue || !Own || !Away
            || !SetContentProperties(Shake, "Duration=0.3|Shake=(X=(Min=-2.0,Max=2.0),Y=(Min=-2.0,Max=2.0),Z=(Min=-1.0,Max=1.0))"))
            return 0;
        Cue->SubAction = Shake;
        FMeshAnimNotify Old;
        Old.Time = 0.5f;
        Old.Function = FName("StageClapped", FNAME_Add);
        const std::pair<FLOAT, UObject*> Objects[] = { { 0.2f, Spark }, { 0.3f, Loose }, { 0.4f, Bowed },
                                                       { 0.6f, Cue },   { 0.65f, Own },  { 0.7f, Chime },
                                                       { 0.75f, Away } };
        for (const auto& [Time, Object] : Objects)
        {
            FMeshAnimNotify Notify;
            Notify.Time = Time;
            Notify.NotifyObject = Object;
            Bow.Notifys.AddItem(Notify);
            if (Time == 0.4f)
                Bow.Notifys.AddItem(Old);
        }
        return 1;
    }

    UMeshAnimation* MakeStageMoves(UPackage* Package, USkeletalMesh* Mesh)
    {
        UMeshAnimation* const Set = ConstructObject<UMeshAnimation>(UMeshAnimation::StaticClass(), Package,
                                                                    FName("StageMoves", FNAME_Add), AssetFlags);
        if (!Set)
            return nullptr;
        for (const FSkeletalMeshShape::FBone& Bone : StageBones)
            Set->RefBones.AddItem(FNamedBone{ FName(Bone.Name, FNAME_Add), 0, Bone.Parent });
        for (const FMove& Move : StageMoves)
        {
            FMeshAnimSeq Seq;
            Seq.Name = FName(Move.Name, FNAME_Add);
            Seq.NumFrames = Move.Frames;
            Seq.Rate = (FLOAT)Move.Frames;       // each plays in a second
            Seq.m_eAnimType = Move.Type;
            Seq.Groups.AddItem(FName(Move.Type == skm_EAnimType_NormalLooped ? "Dance" : "Gesture", FNAME_Add));
            if (appStricmp(Move.Name, "Bow") == 0 && !AddBowNotifies(Package, Seq))
                return nullptr;
            Set->AnimSeqs.AddItem(Seq);
            Set->Moves.AddItem(MakeMotion(Move));
        }
        for (const FRoutine& Routine : StageRoutines)
        {
            FMeshAnimSeq Seq;
            Seq.Name = FName(Routine.Name, FNAME_Add);
            Seq.NumFrames = Routine.Keys;
            Seq.Rate = RoutineKeysPerSecond;
            Seq.m_eAnimType = skm_EAnimType_NormalLooped;
            Seq.Groups.AddItem(FName("Routine", FNAME_Add));
            MotionChunk* const Move = MakeRoutineMotion(Routine);
            if (!Move)
                return nullptr;
            Set->AnimSeqs.AddItem(Seq);
            Set->Moves.AddItem(Move);
        }
        Mesh->DefaultAnim = Set;
        return Set;
    }

    /*-------------------------------------------------------------------------
        The scripts.
    -------------------------------------------------------------------------*/

    enum
    {
        N_GotoState = UObjectNatives::GotoState,
        N_AddIntInt = UObjectNatives::Add_IntInt,
        N_Sleep = AActorNatives::Sleep,
        N_PlayAnim = AActorNatives::PlayAnim,
        N_LoopAnim = AActorNatives::LoopAnim,
        N_FinishAnim = AActorNatives::FinishAnim,
        N_HasAnim = AActorNatives::HasAnim,
        N_IsAnimating = AActorNatives::IsAnimating,
        N_TweenAnim = AActorNatives::TweenAnim,
        N_AddVectorVector = UObjectNatives::Add_VectorVector,
        N_NotEqualName = UObjectNatives::NotEqual_NameName,
        N_EqualEqualName = UObjectNatives::EqualEqual_NameName,
        N_Not = UObjectNatives::Not_PreBool,
        N_LessFloatFloat = UObjectNatives::Less_FloatFloat,
        N_VSize = UObjectNatives::VSize,
        N_SubtractVectorVector = UObjectNatives::Subtract_VectorVector,
        N_EqualEqualVectorVector = UObjectNatives::EqualEqual_VectorVector,
        N_EqualEqualRotatorRotator = UObjectNatives::EqualEqual_RotatorRotator,
        N_GreaterFloatFloat = UObjectNatives::Greater_FloatFloat,
        N_LessEqualFloatFloat = UObjectNatives::LessEqual_FloatFloat,
        N_GreaterEqualFloatFloat = UObjectNatives::GreaterEqual_FloatFloat,
    };

    template<class T> T* Field(UClass* Class, const char* Name)
    {
        return NewField<T>(Class, Name);
    }
    UStructProperty* StructField(UClass* Class, const char* Name, UStruct* Struct)
    {
        UStructProperty* const Property = NewField<UStructProperty>(Class, Name);
        Property->Struct = Struct;
        return Property;
    }

    // The state Class goes to when play begins (its SetInitialState),
    // ignoring every probe; the caller writes its code.
    UState* FirstState(UClass* Class, const char* Name)
    {
        UState* const State = NewField<UState>(Class, Name);
        State->IgnoreMask = ~(QWORD)0;
        State->Next = Class->Children;
        Class->Children = State;
        FFunctionBuilder F(Class, "SetInitialState", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Native(N_GotoState).NameConst(State->GetFName()).Nothing().EndParms();
        A.Return().Nothing();
        A.Into(Function);
        return State;
    }

    // Code: Counter = Counter + 1.
    FScriptAssembler& Count(FScriptAssembler& A, UProperty* Counter)
    {
        return A.Let().Instance(Counter).Native(N_AddIntInt).Instance(Counter).IntOne().EndParms();
    }

    // A function of Class taking nothing that counts one more in Counter:
    // what a notify's script calls.
    void CountingFunction(UClass* Class, const char* Name, UProperty* Counter)
    {
        FFunctionBuilder F(Class, Name, 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        Count(A, Counter);
        A.Return().Nothing();
        A.Into(Function);
    }

    // Code: Step = N.
    FScriptAssembler& SetStep(FScriptAssembler& A, UProperty* Step, INT N)
    {
        return A.Let().Instance(Step).IntConst(N);
    }

    FScriptAssembler& Sleep(FScriptAssembler& A, FLOAT Seconds)
    {
        return A.Native(N_Sleep).FloatConst(Seconds).EndParms();
    }

    FScriptAssembler& FinishAnim(FScriptAssembler& A, INT Channel)
    {
        return A.Native(N_FinishAnim).IntConst(Channel).EndParms();
    }

    // Code: LoopAnim(Sequence, Rate, Tween, Channel), or PlayAnim.
    FScriptAssembler& Play(FScriptAssembler& A, INT Native, const char* Sequence, FLOAT Rate, FLOAT Tween, INT Channel)
    {
        return A.Native(Native).NameConst(Sequence).FloatConst(Rate).FloatConst(Tween).IntConst(Channel).EndParms();
    }

    UClass* StageClass(const char* Name)
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, Name))
            return nullptr;
        return MakeScriptClass(Package, Name, ADecoration::StaticClass());
    }

    // A performer of its channels, step by step, on a mesh whose sequence
    // Loop loops and Play plays through: it loops Loop and asks of it (is
    // it a loop, marked so, in Group, where and how fast, which bone is
    // closest to a line up through it), lets the loop run out, tweens into
    // Play and plays it twice as fast (the bow's notifies call StageBowed
    // and StageClapped, counted in Bowed and Clapped), freezes it half way,
    // sets its frame by fraction and by frame; a skeletal one then waves its
    // right arm on a second channel, blended in over 0.6 s, over the sway
    // tweened back in and sped up; it stops everything and ends looping Loop again.
    void MakePerformer(const char* Name, const char* Loop, const char* Gesture, const char* Group, UBOOL bSkeletal)
    {
        UClass* const Class = StageClass(Name);
        if (!Class)
            return;
        UIntProperty* const Step = Field<UIntProperty>(Class, "Step");
        UIntProperty* const Bowed = Field<UIntProperty>(Class, "Bowed");
        UIntProperty* const Clapped = Field<UIntProperty>(Class, "Clapped");
        UNameProperty* const Playing = Field<UNameProperty>(Class, "Playing");
        UFloatProperty* const AnimAt = Field<UFloatProperty>(Class, "AnimAt");
        UFloatProperty* const AnimRate = Field<UFloatProperty>(Class, "AnimRate");
        UIntProperty* const Notified = Field<UIntProperty>(Class, "NotifyChannel");
        UFloatProperty* const Distance = Field<UFloatProperty>(Class, "Distance");
        UNameProperty* const Closest = Field<UNameProperty>(Class, "Closest");
        UFloatProperty* const Fraction = Field<UFloatProperty>(Class, "Fraction");
        AddFields(Class, { Step, Bowed, Clapped, Playing, AnimAt, AnimRate, Notified, Distance, Closest, Fraction });
        const std::vector<UStrProperty*> Verdicts = AddVerdicts(Class, {
            "PerformerLoops", "PerformerHasGesture", "PerformerInGroup", "PerformerAnimating", "PerformerClosestBone",
            "PerformerFramePercentage", "PerformerTweening", "PerformerMarkedLoop", "PerformerTweensIntoGesture" });
        CountingFunction(Class, "StageBowed", Bowed);
        CountingFunction(Class, "StageClapped", Clapped);
        UProperty* const Location = RequiredField(AActor::StaticClass(), "Location");
        UState* const State = FirstState(Class, "Performing");
        FScriptAssembler A;
        A.Label("Begin");
        SetStep(A, Step, 1);
        Play(A, N_LoopAnim, Loop, 1.f, 0.f, 0);
        // What it plays now, asked of it: the loop, of its group, under way.
        // Only a skeletal instance tells loops, bones, played fractions
        // and tweens; a vertex one answers no, none, -1 and no.
        const auto Not = [](const FCondition& Condition, UBOOL bNot) -> FCondition {
            return [=](FScriptAssembler& S) {
                if (bNot)
                    S.Native(N_Not);
                Condition(S);
                if (bNot)
                    S.EndParms();
            };
        };
        GiveVerdict(A, Verdicts[0], { Not([=](FScriptAssembler& S) {
            S.Final(DeclareNative(AActor::StaticClass(), "IsLoopAnim", "n", 'u')).NameConst(Loop).EndParms(); }, !bSkeletal) },
            bSkeletal ? "it loops its loop" : "its vertex instance tells no loop",
            bSkeletal ? "it does not loop its loop" : "its vertex instance tells a loop");
        GiveVerdict(A, Verdicts[7], { Not([=](FScriptAssembler& S) {
            S.Final(DeclareNative(AActor::StaticClass(), "IsAnimMarkedAsLoopAnim", "i", 'u')).IntZero().EndParms(); }, !bSkeletal) },
            bSkeletal ? "its channel is marked looping" : "its vertex instance marks no loop",
            bSkeletal ? "its looping channel is not marked so" : "its vertex instance marks a loop");
        GiveVerdict(A, Verdicts[1], { [&](FScriptAssembler& S) { S.Native(N_HasAnim).NameConst(Gesture).EndParms(); } },
                    "its mesh has its gesture", "its mesh lacks its gesture");
        GiveVerdict(A, Verdicts[2], { [&](FScriptAssembler& S) {
            S.Final(DeclareNative(AActor::StaticClass(), "AnimIsInGroup", "in", 'u')).IntZero().NameConst(Group).EndParms(); } },
            "its loop is of its group", "its loop is not of its group");
        GiveVerdict(A, Verdicts[3], { [&](FScriptAssembler& S) { S.Native(N_IsAnimating).IntZero().EndParms(); } },
                    "it is animating", "it is not animating");
        A.Let().Instance(Closest).Final(DeclareNative(AActor::StaticClass(), "GetClosestBone", "vv&f?n?f?b", 'n')).Instance(Location).VectorConst(0.f, 0.f, 1.f)
            .Instance(Distance).NameConst(NAME_None).FloatConst(0.f).ByteConst(0).EndParms();
        GiveVerdict(A, Verdicts[4], { [&](FScriptAssembler& S) {
            S.Native(bSkeletal ? N_NotEqualName : N_EqualEqualName).Instance(Closest).NameConst(NAME_None).EndParms(); } },
            bSkeletal ? "a bone is closest to the line up through it" : "its vertex mesh has no bone to be closest",
            bSkeletal ? "no bone is closest to the line up through it" : "its vertex mesh names a closest bone");
        Sleep(A, 0.6f);
        SetStep(A, Step, 2);
        A.Final(DeclareNative(AActor::StaticClass(), "GetAnimParams", "i&n&f&f")).IntZero().Instance(Playing).Instance(AnimAt).Instance(AnimRate)
            .EndParms();
        A.Let().Instance(Fraction).Final(DeclareNative(AActor::StaticClass(), "GetActiveAnimFramePercentage", "i", 'f')).IntZero().EndParms();
        GiveVerdict(A, Verdicts[5], {
            [&](FScriptAssembler& S) {
                S.Native(N_GreaterEqualFloatFloat).Instance(Fraction).FloatConst(bSkeletal ? 0.f : -1.f).EndParms();
            },
            [&](FScriptAssembler& S) {
                S.Native(N_LessEqualFloatFloat).Instance(Fraction).FloatConst(bSkeletal ? 1.f : -1.f).EndParms(); }
            },
            bSkeletal ? "its frame is a fraction of its loop" : "its vertex instance tells no fraction (-1)",
            bSkeletal ? "its frame is no fraction of its loop" : "its vertex instance tells a fraction",
            [&](FScriptAssembler& S) { S.Cast(CAST_FloatToStringCode).Instance(Fraction); });
        A.Final(DeclareNative(AActor::StaticClass(), "AnimStopLooping", "i")).IntZero().EndParms();
        FinishAnim(A, 0);
        SetStep(A, Step, 3);
        GiveVerdict(A, Verdicts[8], { [&](FScriptAssembler& S) {
            S.Native(N_TweenAnim).NameConst(Gesture).FloatConst(0.25f).IntZero().EndParms(); } },
            "it starts its tween into its gesture", "it could not start its tween into its gesture");
        GiveVerdict(A, Verdicts[6], { Not([=](FScriptAssembler& S) {
            S.Final(DeclareNative(AActor::StaticClass(), "IsTweening", "i", 'u')).IntZero().EndParms(); }, !bSkeletal) },
            bSkeletal ? "it tweens into its gesture" : "its vertex instance tells no tween",
            bSkeletal ? "it does not tween into its gesture" : "its vertex instance tells a tween");
        FinishAnim(A, 0);
        SetStep(A, Step, 4);
        A.Final(DeclareNative(AActor::StaticClass(), "EnableChannelNotify", "i?i")).IntZero().IntOne().EndParms();
        Play(A, N_PlayAnim, Gesture, 2.f, 0.f, 0);
        FinishAnim(A, 0);
        A.Let().Instance(Notified).Final(DeclareNative(AActor::StaticClass(), "GetNotifyChannel", "", 'i')).EndParms();
        SetStep(A, Step, 5);
        Play(A, N_PlayAnim, Gesture, 1.f, 0.f, 0);
        A.Final(DeclareNative(AActor::StaticClass(), "FreezeAnimAt", "fi")).FloatConst(2.f).IntZero().EndParms();
        Sleep(A, 0.4f);
        SetStep(A, Step, 6);
        A.Final(DeclareNative(AActor::StaticClass(), "SetAnimFrame", "fii")).FloatConst(0.25f).IntZero().IntZero().EndParms();
        // A quarter of the way from the bow's fourth key to its last: a pose
        // between keys, not half way, where a turn taken from the wrong key
        // would stand elsewhere.
        A.Final(DeclareNative(AActor::StaticClass(), "SetAnimFrame", "fii")).FloatConst(3.25f).IntZero().IntOne().EndParms();
        Sleep(A, 0.3f);
        SetStep(A, Step, 7);
        if (bSkeletal)
        {
            // The wave comes in over 0.6 s: its channel blended from nothing to whole.
            A.Final(DeclareNative(AActor::StaticClass(), "AnimBlendParams", "i?f?f?f?n?u")).IntConst(2).FloatConst(0.f).FloatConst(0.f)
                .FloatConst(0.f).NameConst("Spine").False().EndParms();
            Play(A, N_LoopAnim, "Wave", 1.f, 0.f, 2);
            A.Final(DeclareNative(AActor::StaticClass(), "AnimBlendToAlpha", "iff")).IntConst(2).FloatConst(1.f).FloatConst(0.6f).EndParms();
            A.Final(DeclareNative(AActor::StaticClass(), "SetAnimRate", "fi")).FloatConst(1.5f).IntZero().EndParms();
        }
        Play(A, N_LoopAnim, Loop, 1.f, 0.3f, 0);
        Sleep(A, 1.2f);
        SetStep(A, Step, 8);
        A.Final(DeclareNative(AActor::StaticClass(), "StopAnimating", "?u")).True().EndParms();
        Sleep(A, 0.3f);
        SetStep(A, Step, 9);
        Play(A, N_LoopAnim, Loop, 1.f, -1.f, 0);
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // StageRigger: its bones. Swaying, it wears its Hat at the tag above its head; it asks
    // where its head is and how it turns, for its arm's frame, for its root
    // motion and for the bone closest to a line down through its head; turns its left arm up,
    // lifts its spine, swells its head and points its right arm; smooths
    // the change and every later one; bows with the hat on; then moves the
    // hat to its right hand and sways on; two seconds later it changes into
    // its Costume, keeping its moves.
    void MakeStageRigger()
    {
        UClass* const Class = StageClass(ContentStageRiggerClass);
        if (!Class)
            return;
        UIntProperty* const Step = Field<UIntProperty>(Class, "Step");
        UObjectProperty* const Hat = Field<UObjectProperty>(Class, "Hat");
        Hat->PropertyClass = AActor::StaticClass();
        UStructProperty* const Where = StructField(Class, "Where", TNativeStruct<FVector>::Get());
        UStructProperty* const Facing = StructField(Class, "Facing", TNativeStruct<FRotator>::Get());
        UFloatProperty* const Distance = Field<UFloatProperty>(Class, "Distance");
        UNameProperty* const Closest = Field<UNameProperty>(Class, "Closest");
        UObjectProperty* const Costume = Field<UObjectProperty>(Class, "Costume");
        Costume->PropertyClass = UMesh::StaticClass();
        UStructProperty* const Frame = StructField(Class, "Frame", TNativeStruct<FCoords>::Get());
        AddFields(Class, { Step, Hat, Where, Facing, Distance, Closest, Costume, Frame });
        const std::vector<UStrProperty*> Verdicts = AddVerdicts(Class, {
            "RiggerHatOn", "RiggerHatAbove", "RiggerHatOff", "RiggerHatInHand", "RiggerArmFrame", "RiggerNoRootMotion",
            "RiggerRootClosest", "RiggerNoRootTurn", "RiggerHeadTurnAnySpace" });
        UProperty* const Origin = RequiredField(TNativeStruct<FCoords>::Get(), "Origin");
        UProperty* const Location = RequiredField(AActor::StaticClass(), "Location");
        UProperty* const VectorZ = RequiredField(TNativeStruct<FVector>::Get(), "Z");
        UState* const State = FirstState(Class, "Rigging");
        FScriptAssembler A;
        A.Label("Begin");
        Play(A, N_LoopAnim, "Sway", 1.f, 0.f, 0);
        UFunction* const AttachToBone = DeclareNative(AActor::StaticClass(), "AttachToBone", "on", 'u');
        GiveVerdict(A, Verdicts[0], { [&](FScriptAssembler& S) {
            S.Final(AttachToBone).Instance(Hat).NameConst("HatSpot").EndParms(); } },
                    "its hat goes on at the tag above its head", "its hat does not go on at its tag");
        SetStep(A, Step, 1);
        Sleep(A, 0.5f);
        A.Let().Instance(Where).Final(DeclareNative(AActor::StaticClass(), "GetBoneLocation", "n", 'v')).NameConst("HatSpot").EndParms();
        GiveVerdict(A, Verdicts[1], { [&](FScriptAssembler& S) {
            S.Native(N_GreaterFloatFloat).StructMember(VectorZ).Instance(Where).StructMember(VectorZ).Instance(Location).EndParms(); } },
            "the hat's tag is above its place", "the hat's tag is not above its place",
            [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Where); });
        // How its head turns, whichever space it is asked in.
        UFunction* const GetBoneRotation = DeclareNative(AActor::StaticClass(), "GetBoneRotation", "n?i", 'r');
        A.Let().Instance(Facing).Final(GetBoneRotation).NameConst(StageHead).IntZero().EndParms();
        GiveVerdict(A, Verdicts[8], { [&](FScriptAssembler& S) {
            S.Native(N_EqualEqualRotatorRotator).Instance(Facing).Final(GetBoneRotation).NameConst(StageHead).IntOne();
            S.EndParms().EndParms(); } },
            "its head turns the same in either space", "its head turns otherwise in another space");
        // Its arm's frame stands where its arm's bone is.
        A.Let().Instance(Frame).Final(DeclareNative(AActor::StaticClass(), "GetBoneCoords", "n", 'C')).NameConst("LArm").EndParms();
        GiveVerdict(A, Verdicts[4], { [&](FScriptAssembler& S) {
            S.Native(N_LessFloatFloat).Native(N_VSize).Native(N_SubtractVectorVector).StructMember(Origin).Instance(Frame);
            S.Final(DeclareNative(AActor::StaticClass(), "GetBoneLocation", "n", 'v')).NameConst("LArm").EndParms();
            S.EndParms().EndParms().FloatConst(0.01f).EndParms(); } },
            "its arm's frame stands at its arm", "its arm's frame stands away from its arm",
            [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).StructMember(Origin).Instance(Frame); });
        // Where its root motion would carry it: it locks none, so it stays put.
        A.Let().Instance(Where).Final(DeclareNative(AActor::StaticClass(), "GetRootMotionLocation", "", 'v')).EndParms();
        GiveVerdict(A, Verdicts[5], { [&](FScriptAssembler& S) {
            S.Native(N_EqualEqualVectorVector).Instance(Where).VectorConst(0.f, 0.f, 0.f).EndParms(); } },
                    "its root motion carries it nowhere", "its root motion carries it away",
                    [&](FScriptAssembler& S) { S.Cast(CAST_VectorToStringCode).Instance(Where); });
        A.Let().Instance(Facing).Final(DeclareNative(AActor::StaticClass(), "GetRootMotionRotation", "", 'r')).EndParms();
        GiveVerdict(A, Verdicts[7], { [&](FScriptAssembler& S) {
            S.Native(N_EqualEqualRotatorRotator).Instance(Facing).RotationConst(0, 0, 0).EndParms(); } },
            "its root motion turns it nowhere", "its root motion turns it");
        A.Let().Instance(Closest).Final(DeclareNative(AActor::StaticClass(), "GetClosestBone", "vv&f?n?f?b", 'n'));
        A.Native(N_AddVectorVector).Instance(Location).VectorConst(0.f, 0.f, 120.f).EndParms();
        A.VectorConst(0.f, 0.f, -1.f).Instance(Distance).NameConst(NAME_None).FloatConst(0.f).ByteConst(0).EndParms();
        // Every bone of its upright pose lies on that line: the first, its root, is taken.
        GiveVerdict(A, Verdicts[6], { [&](FScriptAssembler& S) {
            S.Native(N_EqualEqualName).Instance(Closest).NameConst("Root").EndParms(); } },
                    "its root is the first bone on a line down through it",
                    "its root is not taken as the bone on a line down through it",
                    [&](FScriptAssembler& S) { S.Cast(CAST_NameToStringCode).Instance(Closest); });
        A.Final(DeclareNative(AActor::StaticClass(), "SetBoneRotation", "nr?i?f")).NameConst("LArm").RotationConst(0, 0, 12000).IntZero()
            .FloatConst(1.f).EndParms();
        A.Final(DeclareNative(AActor::StaticClass(), "SetBoneLocation", "nv?f")).NameConst("Spine").VectorConst(0.f, 0.f, 10.f).FloatConst(1.f)
            .EndParms();
        A.Final(DeclareNative(AActor::StaticClass(), "SetBoneScale", "i?f?n")).IntZero().FloatConst(1.6f).NameConst(StageHead).EndParms();
        A.Final(DeclareNative(AActor::StaticClass(), "SetBoneDirection", "nrv?f?i")).NameConst("RArm").RotationConst(6000, 0, 0)
            .VectorConst(0.f, 0.f, 0.f).FloatConst(1.f).IntZero().EndParms();
        A.Final(DeclareNative(AActor::StaticClass(), "SmoothAnim", "f")).FloatConst(0.4f).EndParms();
        A.Final(DeclareNative(AActor::StaticClass(), "ToggleAutoSmoothAnim", "uf")).True().FloatConst(0.3f).EndParms();
        A.Final(DeclareNative(AActor::StaticClass(), "BoneRefresh", "")).EndParms();
        A.Final(DeclareNative(AActor::StaticClass(), "CreateDynamicMeshBone", "n")).NameConst("Spine").EndParms();
        SetStep(A, Step, 2);
        Sleep(A, 0.5f);
        Play(A, N_PlayAnim, "Bow", 1.f, 0.2f, 0);
        SetStep(A, Step, 3);
        FinishAnim(A, 0);
        GiveVerdict(A, Verdicts[2], { [&](FScriptAssembler& S) {
            S.Final(DeclareNative(AActor::StaticClass(), "DetachFromBone", "o", 'u')).Instance(Hat).EndParms(); } },
            "its hat comes off", "its hat does not come off");
        GiveVerdict(A, Verdicts[3], { [&](FScriptAssembler& S) {
            S.Final(AttachToBone).Instance(Hat).NameConst("RArm").EndParms(); } },
                    "its hat goes into its right hand", "its hat does not go into its right hand");
        Play(A, N_LoopAnim, "Sway", 1.f, 0.2f, 0);
        SetStep(A, Step, 4);
        Sleep(A, 2.f);
        // Last it changes into its costume, keeping its moves.
        A.Final(DeclareNative(AActor::StaticClass(), "LinkMesh", "o?u")).Instance(Costume).True().EndParms();
        SetStep(A, Step, 5);
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // StageLeaner: a rope's interface wearing the dancer, whose spine and
    // head follow two of its points (in its own space, leaning the head
    // toward the viewer) from a second in, while it sways; a second and a
    // half later it lets them go and its head sways back with the rest.
    void MakeStageLeaner()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, ContentStageLeanerClass))
            return;
        UClass* const Class = MakeScriptClass(Package, ContentStageLeanerClass, AInterfaceComputedRope::StaticClass());
        UIntProperty* const Step = Field<UIntProperty>(Class, "Step");
        UArrayProperty* const Bones = Field<UArrayProperty>(Class, "LeanBones");
        Bones->Inner = NewField<UNameProperty>(Bones, "LeanBones");
        AddFields(Class, { Step, Bones });
        UFunction* const Whip = DeclareNative(AActor::StaticClass(), "SetWhipBehavior", "ua");
        UState* const State = FirstState(Class, "Leaning");
        FScriptAssembler A;
        A.Label("Begin");
        Play(A, N_LoopAnim, "Sway", 1.f, 0.f, 0);
        Sleep(A, 1.f);
        A.Final(Whip).True().Instance(Bones).EndParms();
        SetStep(A, Step, 1);
        Sleep(A, 1.5f);
        A.Final(Whip).False().Instance(Bones).EndParms();
        SetStep(A, Step, 2);
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // StagePlinth: a box that holds its Lamp at its dummy "Top" from half a
    // second in, and lets it go a second and a half later.
    void MakeStagePlinth()
    {
        UClass* const Class = StageClass("StagePlinth");
        if (!Class)
            return;
        UIntProperty* const Step = Field<UIntProperty>(Class, "Step");
        UObjectProperty* const Lamp = Field<UObjectProperty>(Class, "Lamp");
        Lamp->PropertyClass = AActor::StaticClass();
        AddFields(Class, { Step, Lamp });
        const std::vector<UStrProperty*> Verdicts = AddVerdicts(Class, { "PlinthHoldsLamp", "PlinthLetsLampGo" });
        UStrProperty* const Held = Verdicts[0];
        UStrProperty* const LetGo = Verdicts[1];
        UState* const State = FirstState(Class, "Holding");
        FScriptAssembler A;
        A.Label("Begin");
        Sleep(A, 0.5f);
        GiveVerdict(A, Held, { [&](FScriptAssembler& S) {
            S.Final(DeclareNative(AActor::StaticClass(), "AttachToDummy", "on", 'u')).Instance(Lamp).NameConst("Top").EndParms(); } },
            "it holds its lamp at its dummy", "it does not hold its lamp at its dummy");
        SetStep(A, Step, 1);
        Sleep(A, 1.5f);
        GiveVerdict(A, LetGo, { [&](FScriptAssembler& S) {
            S.Final(DeclareNative(AActor::StaticClass(), "DetachFromDummy", "o", 'u')).Instance(Lamp).EndParms(); } },
            "it lets its lamp go", "it does not let its lamp go");
        SetStep(A, Step, 2);
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // StageRoutiner: plays the long routines in turn, a little over half a
    // second each (its root turning, then its left arm, its spine, its
    // pelvis over the marathon), and ends on the first again; a second
    // channel sways its upper body over them all.
    void MakeStageRoutiner()
    {
        UClass* const Class = StageClass("StageRoutiner");
        if (!Class)
            return;
        UIntProperty* const Step = Field<UIntProperty>(Class, "Step");
        UObjectProperty* const Scene = Field<UObjectProperty>(Class, "Scene");
        Scene->PropertyClass = ASceneManager::StaticClass();
        UFloatProperty* const SceneTime = Field<UFloatProperty>(Class, "SceneTime");
        AddFields(Class, { Step, Scene, SceneTime });
        UFunction* const Console = DeclareNative(AActor::StaticClass(), "ConsoleCommand", "su", 's');
        UFunction* const Total = DeclareNative(ASceneManager::StaticClass(), "GetTotalSceneTime", "", 'f');
        UFunction* const Abort = DeclareNative(ASceneManager::StaticClass(), "AbortScene", "");
        UState* const State = FirstState(Class, "Routines");
        FScriptAssembler A;
        A.Label("Begin");
        // Over every routine its upper body sways from the spine up, posed
        // in the mesh's space rather than on its parents' turns, tweening
        // into the sway over its first 0.3 s.
        A.Final(DeclareNative(AActor::StaticClass(), "AnimBlendParams", "i?f?f?f?n?u")).IntConst(1).FloatConst(1.f).FloatConst(0.f)
            .FloatConst(0.f).NameConst("Spine").True().EndParms();
        Play(A, N_LoopAnim, "Sway", 1.f, 0.3f, 1);
        INT N = 0;
        for (const FRoutine& Routine : StageRoutines)
        {
            SetStep(A, Step, ++N);
            Play(A, N_LoopAnim, Routine.Name, 1.f, 0.f, 0);
            // From the second routine to the marathon the animation page of
            // the statistics is on: the flag's line shows what it plays.
            if (N == 2 || N == 4)
                A.Final(Console).StringConst("STAT ANIM").True().EndParms();
            // As the marathon starts, the stage's scene is asked how long
            // its actions last and is cut short.
            if (N == 4)
            {
                A.Let().Instance(SceneTime).Context().Instance(Scene).ContextMember("Timed", sizeof(FLOAT));
                A.Final(Total).EndParms().Label("Timed");
                A.Context().Instance(Scene).ContextMember("Aborted", 0).Final(Abort).EndParms().Label("Aborted");
            }
            Sleep(A, 0.6f);
        }
        SetStep(A, Step, ++N);
        Play(A, N_LoopAnim, StageRoutines[0].Name, 1.f, 0.f, 0);
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // StageSpeaker: its head follows lip sync in an angry mood, its mouth at
    // rest, until a blink turns it; lip sync stops a moment and starts again.
    // A second in it hums: its Hum fades in over a second.
    void MakeStageSpeaker()
    {
        UClass* const Class = StageClass(ContentStageSpeakerClass);
        if (!Class)
            return;
        UIntProperty* const Step = Field<UIntProperty>(Class, "Step");
        UObjectProperty* const Hum = Field<UObjectProperty>(Class, "Hum");
        Hum->PropertyClass = USound::StaticClass();
        AddFields(Class, { Step, Hum });
        UState* const State = FirstState(Class, "Speaking");
        FScriptAssembler A;
        A.Label("Begin");
        // Its face is posed while it animates: it sways slowly beneath.
        Play(A, N_LoopAnim, "Sway", 0.5f, 0.f, 0);
        A.Final(DeclareNative(AActor::StaticClass(), "StartLipSync", "")).EndParms();
        A.Final(DeclareNative(AActor::StaticClass(), "SetMood", "bn")).ByteConst(LSMO_Anger).NameConst(NAME_None).EndParms();
        SetStep(A, Step, 1);
        Sleep(A, 1.f);
        A.Final(DeclareNative(AActor::StaticClass(), "PlaySound", "Os?f?b", 'i')).Instance(Hum).StringConst("SFX")
            .FloatConst(StageHumFade).ByteConst(FADE_LINEAR).EndParms();
        Sleep(A, 3.3f);
        A.Final(DeclareNative(AActor::StaticClass(), "StopLipSync", "")).EndParms();
        SetStep(A, Step, 2);
        Sleep(A, 0.2f);
        A.Final(DeclareNative(AActor::StaticClass(), "StartLipSync", "")).EndParms();
        SetStep(A, Step, 3);
        A.Stop();
        State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
        A.Into(State);
    }

    // StageSpark: what the bow's effect notify spawns at the head, a small
    // decoration of no physics that touches nothing.
    void MakeStageSpark()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, "StageSpark"))
            return;
        UClass* const Spark = MakeScriptClass(Package, "StageSpark", ADecoration::StaticClass());
        SetDefault(Spark, "Physics", "0");
        SetDefault(Spark, "bCollideActors", "False");
        SetDefault(Spark, "bBlockActors", "False");
        SetDefault(Spark, "bBlockPlayers", "False");
        SetDefault(Spark, "bStatic", "False");
        SetDefault(Spark, "bNoDelete", "False");
    }

    // StageCue: a notify whose own script runs as the bow crosses it: it
    // brings its dancer's base channel back to the sequence's own pace.
    void MakeStageCue()
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
        if (FindObject<UClass>(Package, "StageCue"))
            return;
        UClass* const Cue = MakeScriptClass(Package, "StageCue", UAnimNotify_Scripted::StaticClass());
        FFunctionBuilder F(Cue, "Notify", 0);
        UObjectProperty* const Owner = F.AddObject("Owner", AActor::StaticClass(), In);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Context().Local(Owner).ContextMember("Paced", 0);
        A.Final(DeclareNative(AActor::StaticClass(), "SetAnimRate", "fi")).FloatConst(1.f).IntZero().EndParms();
        A.Label("Paced");
        A.Return().Nothing();
        A.Into(Function);
    }

    /*-------------------------------------------------------------------------
        The stage's scene.
    -------------------------------------------------------------------------*/

    // Sub-actions of each kind, over the scene's two seconds: a trigger of
    // the hat's event, a shake, the viewer turned to face the
    // performer, the game held at its speed, the scene slowed and sped
    // back, a fade, a field of view and a subtitle step (these three for
    // a player's view: the stage's viewer is none).
    struct FSubAction
    {
        UClass* (*Class)();
        const char* Properties;
    };
    const FSubAction StageSubActions[] = {
        { &USubActionTrigger::StaticClass, "Delay=0.1|Duration=0.2|EventName=StageHat" },
        { &USubActionCameraShake::StaticClass, "Delay=0.2|Duration=0.5|Shake=(X=(Min=-4.0,Max=4.0),Z=(Min=-2.0,Max=2.0))" },
        { &USubActionOrientation::StaticClass, "Delay=0.3|Duration=0.1|CamOrientation=(CamOrientation=1,EaseInTime=0.5)" },
        { &USubActionGameSpeed::StaticClass, "Delay=0.4|Duration=0.5|GameSpeed=(Min=1.0,Max=1.0)" },
        { &USubActionSceneSpeed::StaticClass, "Delay=0.5|Duration=0.8|SceneSpeed=(Min=1.0,Max=1.25)" },
        { &USubActionFade::StaticClass, "Delay=0.6|Duration=0.3|FadeColor=(R=255,G=255,B=255,A=255)|bFadeOut=True" },
        { &USubActionFOV::StaticClass, "Delay=0.7|Duration=0.3|FOV=(Min=85.0,Max=70.0)" },
        { &USubActionSubTitle::StaticClass, "Delay=0.8|Duration=0.1|SubTitleMode=0" },
    };

    UBOOL AddStageSubActions(UPackage* Package, ULevel* Level, AActor* LookAt)
    {
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (ASceneManager* const Scene = Cast<ASceneManager>(Level->Actors(i)))
            {
                UMatAction* const First = Scene->Actions.Num() > 1 ? Scene->Actions(1) : nullptr;
                if (!First)
                    return 0;
                for (const FSubAction& Row : StageSubActions)
                {
                    UMatSubAction* const Sub = ConstructObject<UMatSubAction>(Row.Class(), Package, NAME_None,
                                                                              ObjectFlags_Transactional);
                    if (!Sub || !SetContentProperties(Sub, Row.Properties))
                        return 0;
                    if (USubActionOrientation* const Turn = Cast<USubActionOrientation>(Sub))
                        Turn->CamOrientation.LookAt = LookAt;
                    First->SubActions.AddItem(Sub);
                }
                return 1;
            }
        return 0;
    }

    // Actor's field Name, an actor, set to Value.
    UBOOL SetActorField(AActor* Actor, const char* Name, AActor* Value)
    {
        UObjectProperty* const Property = FindField<UObjectProperty>(Actor->GetClass(), Name);
        if (!Property)
            return 0;
        *(AActor**)((BYTE*)Actor + Property->Offset) = Value;
        return 1;
    }

    const char* const StageDancerProperties =
        "DrawType=2|Mesh=SkeletalMesh'AnimStageCast.StageDancer'|Tag=Shown|Physics=0|bCollideActors=False|"
        "bBlockActors=False|bBlockPlayers=False";
}

void MakeAnimStageClasses()
{
    MakeStageSpark();
    MakeStageCue();
    MakePerformer(ContentStagePerformerClass, "Sway", "Bow", "Dance", 1);
    MakePerformer(ContentStageFlagClass, "Wave", "Flutter", "Cloth", 0);
    MakeStageRigger();
    MakeStageSpeaker();
    MakeStagePlinth();
    MakeStageLeaner();
    MakeStageRoutiner();
    MakeStageSounderClass();
}

UBOOL WriteAnimStageCast(std::vector<FContentFile>& Written)
{
    UPackage* const Package = UObject::CreatePackage(nullptr, "AnimStageCast");
    Package->PackageFlags |= 0x100;     // its skin's texels already in the console's layout
    USkeletalMesh* const Mesh = MakeStageDancer(Package);
    if (!Mesh || !MakeStageMoves(Package, Mesh))
        return 0;
    if (!SaveContentAsset(Package, Mesh, Written))
        return 0;
    // The flag of the start map in the dancers' colour, in a package of its
    // own, with a second sequence over its frames: a flutter of its own
    // group, faster.
    UPackage* const FlagPackage = UObject::CreatePackage(nullptr, "AnimStageFlag");
    UVertMesh* const Flag = MakeFlagMesh(FlagPackage, FindObject<UMaterial>(Package, "StageDancerSkin"));
    if (!Flag || !Flag->AnimSeqs.Num())
        return 0;
    Flag->SetFlags(ObjectFlags_Standalone);
    Flag->AnimSeqs(0).Groups.AddItem(FName("Cloth", FNAME_Add));
    FMeshAnimSeq Flutter = Flag->AnimSeqs(0);
    Flutter.Name = FName("Flutter", FNAME_Add);
    Flutter.Rate *= 2.f;
    Flutter.Groups.Empty();
    Flutter.Groups.AddItem(FName("Gesture", FNAME_Add));
    // Early in each flutter a spark flies up above the flag; later in
    // it (its two frames end at 0.5) the flag takes its sparks away again.
    UAnimNotify* const Spark = MakeNotify<UAnimNotify_Effect>(
        FlagPackage, "EffectClass=Class'GameContent.StageSpark'|Tag=StageSpark|OffsetLocation=(X=0.0,Y=0.0,Z=110.0)|"
                     "DrawScale=1.0|DrawScale3D=(X=1.0,Y=1.0,Z=1.0)");
    UAnimNotify* const Away = MakeNotify<UAnimNotify_DestroyEffect>(FlagPackage, "DestroyTag=StageSpark");
    if (!Spark || !Away)
        return 0;
    for (const auto& [Time, Object] : { std::pair<FLOAT, UObject*>{ 0.2f, Spark }, std::pair<FLOAT, UObject*>{ 0.45f, Away } })
    {
        FMeshAnimNotify Notify;
        Notify.Time = Time;
        Notify.NotifyObject = Object;
        Flutter.Notifys.AddItem(Notify);
    }
    Flag->AnimSeqs.AddItem(Flutter);
    return SaveContentAsset(FlagPackage, Flag, Written);
}

UBOOL AddAnimStage(UPackage* Package, ULevel* Level)
{
    // The dancers stand in a row across the view of the player start (at
    // the origin, looking along +X), the far two down the room, and between
    // them one far enough to be its impostor (not a show piece: a card
    // does not move).
    struct FDancer
    {
        const char* Class;
        FVector At;
    };
    const FDancer Dancers[] = {
        { ContentStagePerformerClass, FVector(260.f, -110.f, 0.f) },
        { ContentStageRiggerClass, FVector(260.f, 0.f, 0.f) },
        { ContentStageSpeakerClass, FVector(260.f, 110.f, 0.f) },
        { "GalleryDancer", FVector(650.f, -150.f, 0.f) },
        { "GalleryDancer", FVector(1600.f, 150.f, 0.f) },
    };
    AActor* Performer = nullptr;
    AActor* Rigger = nullptr;
    AActor* Speaker = nullptr;
    for (const FDancer& Row : Dancers)
    {
        // Each turned to face the player start.
        const FString Properties = FString::Printf("%s|Rotation=(Yaw=32768)", StageDancerProperties);
        AActor* const Dancer = PlaceContentActor(Level, Row.Class, Row.At, *Properties);
        if (!Dancer)
            return 0;
        Performer = Performer ? Performer : Dancer;
        if (appStricmp(Row.Class, ContentStageRiggerClass) == 0)
            Rigger = Dancer;
        if (appStricmp(Row.Class, ContentStageSpeakerClass) == 0)
            Speaker = Dancer;
    }
    if (!PlaceContentActor(Level, "GalleryDancer", FVector(1150.f, 300.f, 0.f),
                           "DrawType=2|Mesh=SkeletalMesh'AnimStageCast.StageDancer'|Rotation=(Yaw=32768)|Tag=Distant|"
                           "Physics=0|bCollideActors=False|bBlockActors=False|bBlockPlayers=False"))
        return 0;
    // Behind the row, one a little past where the finest level ends (403
    // units from the view, 4.03 hundreds past 4), drawn at the finest level
    // first: a dancer switches to a coarser level only once it is 2% past
    // the end of its own (the routiner, 4.21, is).
    if (!PlaceContentActor(Level, "GalleryDancer", FVector(392.f, 50.f, 0.f),
                           "DrawType=2|Mesh=SkeletalMesh'AnimStageCast.StageDancer'|Rotation=(Yaw=32768)|Tag=Held|"
                           "Physics=0|bCollideActors=False|bBlockActors=False|bBlockPlayers=False"))
        return 0;
    // The rigger's hat, a box of the crate's mesh made small.
    UStaticMesh* const Box = MakeCrateMesh(Package, FindObject<UMaterial>(Package, "RoomShader"));
    // Worn and made small, it blocks nothing.
    if (Box)
    {
        Box->CollisionParameters.bytes.BlockChar = COL_WITH_Nothing;
        Box->CollisionParameters.bytes.BlockDetect = COL_WITH_Nothing;
        Box->CollisionParameters.bytes.BlockNovodex = COL_WITH_Nothing;
    }
    AActor* const Hat = Box ? PlaceContentActor(Level, "Decoration", FVector(260.f, 0.f, 110.f),
                                                "DrawType=8|StaticMesh=StaticMesh'AnimStage.CrateBox'|DrawScale=0.12|"
                                                "Tag=StageHat|Physics=0|bCollideActors=False|bBlockActors=False|"
                                                "bBlockPlayers=False|bStatic=False|RelativeLocation=(X=0.0,Y=0.0,Z=4.0)")
                            : nullptr;
    if (!Hat || !Rigger || !SetActorField(Rigger, "Hat", Hat)
        || !SetContentProperties(Rigger, "Costume=SkeletalMesh'NpcMale.NpcMale'"))
        return 0;
    // A plinth of the same box on the right, its dummy on its top, and the
    // lamp it holds there.
    Box->DummiesCoords.Set(FName("Top", FNAME_Add), FVector(0.f, 0.f, 60.f));
    const char* const SmallBox = "DrawType=8|StaticMesh=StaticMesh'AnimStage.CrateBox'|Physics=0|bCollideActors=False|"
                                 "bBlockActors=False|bBlockPlayers=False|bStatic=False";
    AActor* const Plinth = PlaceContentActor(Level, "StagePlinth", FVector(420.f, 230.f, 20.f),
                                             *FString::Printf("%s|DrawScale=0.4", SmallBox));
    AActor* const Lamp = PlaceContentActor(Level, "Decoration", FVector(420.f, 230.f, 150.f),
                                           *FString::Printf("%s|DrawScale=0.1|Tag=StageLamp", SmallBox));
    if (!Plinth || !Lamp || !SetActorField(Plinth, "Lamp", Lamp))
        return 0;
    // The flag beside the row, turned to face the player start.
    if (!PlaceContentActor(Level, ContentStageFlagClass, FVector(450.f, -240.f, 0.f),
                           "DrawType=2|Mesh=VertMesh'AnimStageFlag.FlagMesh'|Rotation=(Yaw=49152)|Tag=Shown|Physics=0|"
                           "bCollideActors=False|bBlockActors=False|bBlockPlayers=False"))
        return 0;
    // The routiner on the right, before the plinth, playing the long
    // routines out of the animation cache.
    AActor* const Routiner = PlaceContentActor(Level, "StageRoutiner", FVector(340.f, 235.f, 0.f),
                                               *FString::Printf("%s|Rotation=(Yaw=32768)", StageDancerProperties));
    ASceneManager* Scene = nullptr;
    for (INT i = 0; i < Level->Actors.Num() && !Scene; i++)
        Scene = Cast<ASceneManager>(Level->Actors(i));
    if (!Routiner || !Scene || !SetActorField(Routiner, "Scene", Scene))
        return 0;
    // The leaner at the row's left end, its two points above its own feet.
    AActor* const Leaner = PlaceContentActor(Level, ContentStageLeanerClass, FVector(300.f, -200.f, 0.f),
                                             *FString::Printf("%s|Rotation=(Yaw=32768)|Tag=Leaner", StageDancerProperties));
    AInterfaceComputedRope* const Rope = Cast<AInterfaceComputedRope>(Leaner);
    UArrayProperty* const LeanBones = Leaner ? FindField<UArrayProperty>(Leaner->GetClass(), "LeanBones") : nullptr;
    if (!Rope || !LeanBones)
        return 0;
    TArray<FName>& Bones = *(TArray<FName>*)((BYTE*)Leaner + LeanBones->Offset);
    Bones.AddItem(FName("Spine", FNAME_Add));
    Bones.AddItem(FName(StageHead, FNAME_Add));
    Rope->m_aPositions.AddItem(FVector(0.f, 0.f, 56.f));
    Rope->m_aPositions.AddItem(FVector(16.f, 0.f, 74.f));
    Rope->m_iNbPositions = Rope->m_aPositions.Num();
    Rope->m_bWorldCoordinates = 0;
    // The performer's sound set: its chime, the bow's sound notify plays
    // (the bank's short 2 kHz step on the sound effects' channel, heard
    // from where the performer stands).
    USoundSet* const Chimes = ConstructObject<USoundSet>(USoundSet::StaticClass(), Package, FName("StageChimes", FNAME_Add),
                                                         ObjectFlags_Public);
    USoundBehavior* const Chime = ConstructObject<USoundBehavior>(USoundBehavior::StaticClass(), Package,
                                                                  FName("StageChime", FNAME_Add), ObjectFlags_Public);
    USound* const ChimeSound = ConstructObject<USound>(USound::StaticClass(), Package, FName("StageChimeSound", FNAME_Add),
                                                       ObjectFlags_Public);
    if (!Chimes || !Chime || !ChimeSound)
        return 0;
    ChimeSound->EventId = ContentChimeEventId;
    // The speaker's hum: the light's, two seconds of a 1 kHz tone, its event dynamic.
    USound* const HumSound = ConstructObject<USound>(USound::StaticClass(), Package, FName("StageHumSound", FNAME_Add),
                                                     ObjectFlags_Public);
    UObjectProperty* const HumField = Speaker ? FindField<UObjectProperty>(Speaker->GetClass(), "Hum") : nullptr;
    if (!HumSound || !HumField)
        return 0;
    HumSound->EventId = ContentStageHumEventId;
    *(UObject**)((BYTE*)Speaker + HumField->Offset) = HumSound;
    Chime->m_iIdentValue = StageChimeBehaviour;
    Chime->IdentName = "Chime";
    Chime->SoundEvent = ChimeSound;
    Chime->m_strChannel = "Sfx";
    Chimes->ArrayBehavior.AddItem(Chime);
    Performer->SoundSet = Chimes;
    if (!AddStageSounder(Package, Level))
        return 0;
    return AddStageSubActions(Package, Level, Performer);
}
