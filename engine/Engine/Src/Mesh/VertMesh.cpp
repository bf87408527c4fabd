/*=============================================================================
    VertMesh.cpp: vertex-animated meshes: their layout, bounds and the play
    state of their instances.
=============================================================================*/
#include "AnimationLayouts.h"
#include "MeshClasses.h"
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"
#include "VertMeshClasses.h"
#include "AnimSetClasses.h"

IMPLEMENT_CLASS(UVertMesh)
IMPLEMENT_CLASS(UVertMeshInstance)

namespace
{
    FMeshAnimSeq* SeqOf(void* Seq)
    {
        return static_cast<FMeshAnimSeq*>(Seq);
    }

    template<class T> void CountArray(FCountMem& Count, const TArray<T>& Array)
    {
        Array.CountMemExternal(Count, (INT)sizeof(T));
    }

    // The owner's speed, which scales a negative rate.
    FLOAT OwnerSpeed(const AActor* Actor)
    {
        return Actor ? Actor->Velocity.Size() : 0.f;
    }
}

/*-----------------------------------------------------------------------------
    UVertMesh.
-----------------------------------------------------------------------------*/

UClass* UVertMesh::MeshGetInstanceClass()
{
    return UVertMeshInstance::StaticClass();
}

void UVertMesh::Serialize(FArchive& Ar)
{
    ULodMesh::Serialize(Ar);
    Ar << VertexStream.Vertices << VertexStream.Revision;
    Ar << AnimVerts << FrameKeys << AnimSeqs << AnimNormals << FrameVerts << AnimFrames;
    Ar << BoundingBoxes << BoundingSpheres;
    // Render chunks are rebuilt for drawing, never stored in a package.
    if (!Ar.IsPersistent())
        for (FMeshLODChunk& Chunk : LODChunks)
            Ar << Chunk.LODFactor << Chunk.IndexBuffer << Chunk.Sections;
    if (Ar.IsLoading() && !Ar.IsError() && !HasValidFrames())
        Ar.SetError();
}

UBOOL UVertMesh::HasValidFrames() const
{
    if (AnimFrames < 0 || FrameVerts < 0 || ModelVerts < 0)
        return 0;
    // Every frame holds ModelVerts positions: the frame cache is sized by it.
    if ((SQWORD)Max(AnimFrames, 1) * ModelVerts > Verts.Num())
        return 0;
    for (const FMeshAnimSeq& Seq : AnimSeqs)
        if (Seq.StartFrame < 0 || Seq.NumFrames < 0 || Seq.StartFrame > AnimFrames - Seq.NumFrames
            || Seq.StartFrame > BoundingBoxes.Num() - Seq.NumFrames)
            return 0;
    return 1;
}

void UVertMesh::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "VertMesh");
    ULodMesh::CountMem(Count);
    Count.Add(sizeof(UVertMesh) - sizeof(ULodMesh));
    CountArray(Count, AnimVerts);
    CountArray(Count, AnimNormals);
    CountArray(Count, FrameKeys);
    CountArray(Count, AnimSeqs);
    CountArray(Count, BoundingBoxes);
    CountArray(Count, BoundingSpheres);
    CountArray(Count, VertexStream.Vertices);
    Count.EndUObject(false);
}

FBox UVertMesh::GetRenderBoundingBox(const AActor* Owner)
{
    UMeshInstance* const Instance = MeshGetInstance(Owner);
    return Instance ? Instance->GetRenderBoundingBox(Owner) : BoundingBox;
}

FSphere UVertMesh::GetRenderBoundingSphere(const AActor* Owner)
{
    UMeshInstance* const Instance = MeshGetInstance(Owner);
    return Instance ? Instance->GetRenderBoundingSphere(Owner) : BoundingSphere;
}

/*-----------------------------------------------------------------------------
    UVertMeshInstance: layout and queries.
-----------------------------------------------------------------------------*/

void UVertMeshInstance::Serialize(FArchive& Ar)
{
    ULodMeshInstance::Serialize(Ar);
    // The cache lives with the actor in memory, never in a package.
    if (Ar.IsPersistent())
        return;
    Ar << CachedMeshPoints << CachedMeshNormals << CachedFrame << CachedSeq;
    Ar << *(UObject**)&CachedMesh << TweenIndicator << MeshScaleMax;
}

void UVertMeshInstance::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "VertMeshInstance");
    ULodMeshInstance::CountMem(Count);
    Count.Add(sizeof(UVertMeshInstance) - sizeof(ULodMeshInstance));
    CountArray(Count, CachedMeshPoints);
    CountArray(Count, CachedMeshNormals);
    Count.EndUObject(false);
}

INT UVertMeshInstance::GetAnimCount()
{
    return GetVertMesh() ? GetVertMesh()->AnimSeqs.Num() : 0;
}

void* UVertMeshInstance::GetAnimIndexed(INT Index)
{
    UVertMesh* const Mesh = GetVertMesh();
    return Mesh && Index >= 0 && Index < Mesh->AnimSeqs.Num() ? &Mesh->AnimSeqs(Index) : nullptr;
}

void* UVertMeshInstance::GetAnimNamed(FName Name)
{
    if (UVertMesh* const Mesh = GetVertMesh())
        for (FMeshAnimSeq& Seq : Mesh->AnimSeqs)
            if (Seq.Name == Name)
                return &Seq;
    return nullptr;
}

FName UVertMeshInstance::AnimGetName(void* Seq)
{
    return SeqOf(Seq)->Name;
}

FName UVertMeshInstance::AnimGetGroup(void* Seq)
{
    return SeqOf(Seq)->Groups.Num() ? SeqOf(Seq)->Groups(0) : NAME_None;
}

UBOOL UVertMeshInstance::AnimIsInGroup(void* Seq, FName Group)
{
    for (const FName& Name : SeqOf(Seq)->Groups)
        if (Name == Group)
            return 1;
    return 0;
}

FLOAT UVertMeshInstance::AnimGetFrameCount(void* Seq)
{
    return (FLOAT)SeqOf(Seq)->NumFrames;
}

FLOAT UVertMeshInstance::AnimGetRate(void* Seq)
{
    return SeqOf(Seq)->Rate;
}

INT UVertMeshInstance::AnimGetNotifyCount(void* Seq)
{
    return SeqOf(Seq)->Notifys.Num();
}

FLOAT UVertMeshInstance::AnimGetNotifyTime(void* Seq, INT Index)
{
    return Index >= 0 && Index < SeqOf(Seq)->Notifys.Num() ? SeqOf(Seq)->Notifys(Index).Time : 0.f;
}

const TCHAR* UVertMeshInstance::AnimGetNotifyText(void* Seq, INT Index)
{
    return Index >= 0 && Index < SeqOf(Seq)->Notifys.Num() ? *SeqOf(Seq)->Notifys(Index).Function : "";
}

UAnimNotify* UVertMeshInstance::AnimGetNotifyObject(void* Seq, INT Index)
{
    return Index >= 0 && Index < SeqOf(Seq)->Notifys.Num() ? Cast<UAnimNotify>(SeqOf(Seq)->Notifys(Index).NotifyObject)
                                                           : nullptr;
}

UBOOL UVertMeshInstance::IsAnimating(INT Channel)
{
    const MeshAnimChannel& C = BaseChannel;
    if (!GetActor() || Channel != 0 || C.AnimSequence == NAME_None)
        return 0;
    return C.AnimFrame >= 0.f ? C.AnimRate != 0.f : C.TweenRate != 0.f;
}

UBOOL UVertMeshInstance::StopAnimating()
{
    if (!GetActor())
        return 0;
    BaseChannel.AnimSequence = NAME_None;
    BaseChannel.AnimFrame = 0.f;
    BaseChannel.AnimRate = 0.f;
    return 1;
}

// Reached once the frame stands at the last one, as for every other mesh,
// so that a latent wait for the end of a sequence lasts until it ends.
UBOOL UVertMeshInstance::IsAnimPastLastFrame(INT Channel)
{
    return BaseChannel.AnimFrame >= BaseChannel.AnimLast;
}

UBOOL UVertMeshInstance::AnimStopLooping(INT Channel)
{
    BaseChannel.bAnimLoop = 0;
    BaseChannel.bAnimJustLooped = 1;
    return 1;
}

FName UVertMeshInstance::GetActiveAnimSequence(INT Channel)
{
    return Channel == 0 ? BaseChannel.AnimSequence : NAME_None;
}

FLOAT UVertMeshInstance::GetActiveAnimRate(INT Channel)
{
    return Channel == 0 ? BaseChannel.AnimRate : 0.f;
}

FLOAT UVertMeshInstance::GetActiveAnimFrame(INT Channel)
{
    return Channel == 0 ? BaseChannel.AnimFrame : 0.f;
}

void UVertMeshInstance::SetAnimFrame(INT Channel, FLOAT NewFrame, INT InFrameUnits)
{
    if (!InFrameUnits)
    {
        BaseChannel.AnimFrame = NewFrame;
        return;
    }
    const FMeshAnimSeq* const Seq = SeqOf(GetAnimNamed(BaseChannel.AnimSequence));
    const INT Frames = Seq ? Seq->NumFrames : 0;
    // A one-frame sequence has only frame 0.
    BaseChannel.AnimFrame = Frames > 1 ? NewFrame / (Frames - 1) : Frames == 1 ? 0.f : NewFrame;
}

UBOOL UVertMeshInstance::AnimForcePose(FName Name, FLOAT Frame, FLOAT Delta, INT Channel)
{
    if (Channel != 0)
        return 0;
    BaseChannel.AnimSequence = Name;
    BaseChannel.AnimFrame = Frame;
    return 1;
}

UMaterial* UVertMeshInstance::GetMaterial(INT Index, AActor* Owner)
{
    if (Owner)
        if (UMaterial* const Skin = Owner->GetSkin(Index))
            return Skin;
    UVertMesh* const Mesh = GetVertMesh();
    const INT Count = Mesh ? Mesh->Materials.Num() : 0;
    if (Index != 0 && Index >= 0 && Index < Count && Mesh->Materials(Index))
        return Mesh->Materials(Index);
    if (Owner && Owner->Skins.Num())
        return Owner->Skins(0);
    if (Index >= 0 && Index < Count)
        return Mesh->Materials(Index);
    if (Index >= Count && Count > 0)
        return Mesh->Materials(0);
    return nullptr;
}

/*-----------------------------------------------------------------------------
    Bounds and scale.
-----------------------------------------------------------------------------*/

FBox UVertMeshInstance::GetRenderBoundingBox(const AActor* Owner)
{
    UVertMesh* const Mesh = GetVertMesh();
    if (!Mesh)
        return FBox(0);
    const FMeshAnimSeq* const Seq = SeqOf(GetAnimNamed(BaseChannel.AnimSequence));
    if (!Seq || Seq->NumFrames <= 0 || BaseChannel.AnimFrame < 0.f)
        return Mesh->BoundingBox;
    const INT N = Seq->NumFrames;
    const INT Frame = appFloor((BaseChannel.AnimFrame + 1.f) * N);
    const INT A = Seq->StartFrame + Frame % N, B = Seq->StartFrame + (Frame + 1) % N;
    // A sequence reaching past the frames' boxes (a mesh not loaded from a file) has only the mesh's box.
    if (A < 0 || B < 0 || A >= Mesh->BoundingBoxes.Num() || B >= Mesh->BoundingBoxes.Num())
        return Mesh->BoundingBox;
    FBox Box = Mesh->BoundingBoxes(A);
    if (Box.IsValid && Mesh->BoundingBoxes(B).IsValid)
        Box += Mesh->BoundingBoxes(B);
    else
        Box = Mesh->BoundingBoxes(B);
    return Box;
}

FSphere UVertMeshInstance::GetRenderBoundingSphere(const AActor* Owner)
{
    return GetVertMesh() ? GetVertMesh()->BoundingSphere : FSphere(FVector(0.f, 0.f, 0.f), 0.f);
}

void UVertMeshInstance::SetScale(FVector NewScale)
{
    UVertMesh* const Mesh = GetVertMesh();
    if (!Mesh)
        return;
    Mesh->Scale = NewScale;
    Mesh->MeshScaleMax = Mesh->BoundingSphere.W * 0.0078125f
                         * Max(Abs(NewScale.X), Max(Abs(NewScale.Y), Abs(NewScale.Z)));
}

void UVertMeshInstance::MeshBuildBounds()
{
    UVertMesh* const Mesh = GetVertMesh();
    if (!Mesh)
        return;
    GWarn->StatusUpdatef(0, 0, "Bounding mesh");
    const INT Frames = Max(Mesh->AnimFrames, 0), PerFrame = Max(Mesh->FrameVerts, 0);
    // One entry per frame, whatever the arrays held before.
    Mesh->BoundingBoxes.Empty();
    Mesh->BoundingSpheres.Empty();
    Mesh->BoundingBoxes.AddZeroed(Frames);
    Mesh->BoundingSpheres.AddZeroed(Frames);
    TArray<FVector> All;
    for (INT f = 0; f < Frames; f++)
    {
        TArray<FVector> Points;
        for (INT i = 0; i < PerFrame && f * PerFrame + i < Mesh->Verts.Num(); i++)
        {
            const FMeshVert& V = Mesh->Verts(f * PerFrame + i);
            Points.AddItem(FVector((FLOAT)V.X, (FLOAT)V.Y, (FLOAT)V.Z));
        }
        Mesh->BoundingBoxes(f) = FBox(Points.GetData(), Points.Num());
        Mesh->BoundingSpheres(f) = FSphere(Points.GetData(), Points.Num());
        for (const FVector& P : Points)
            All.AddItem(P);
    }
    Mesh->BoundingBox = FBox(All.GetData(), All.Num());
    Mesh->BoundingSphere = FSphere(All.GetData(), All.Num());
}

/*-----------------------------------------------------------------------------
    Playing.
-----------------------------------------------------------------------------*/

void UVertMeshInstance::SetUpTween(FLOAT InTweenTime, FLOAT Frames, FLOAT StartFrame)
{
    MeshAnimChannel& C = BaseChannel;
    if (C.AnimLast == 0.f)
    {
        // One frame: nothing to play, only the tween into it.
        C.bAnimNotify = 0;
        C.OldAnimRate = 0.f;
        C.TweenRate = InTweenTime > 0.f ? 1.f / InTweenTime : 10.f;
        C.AnimRate = 0.f;
        C.AnimFrame = -1.f / Frames;
    }
    else if (InTweenTime > 0.f)
    {
        C.TweenRate = 1.f / (InTweenTime * Frames);
        C.AnimFrame = -1.f / Frames;
    }
    else if (InTweenTime == -1.f)
    {
        // At the speed of the animation before.
        C.AnimFrame = -1.f / Frames;
        if (C.OldAnimRate > 0.f)
            C.TweenRate = C.OldAnimRate;
        else if (C.OldAnimRate < 0.f)
            C.TweenRate = Max(0.5f * C.AnimRate, -C.OldAnimRate * OwnerSpeed(GetActor()));
        else
            C.TweenRate = 1.f / (0.025f * Frames);
    }
    else
    {
        C.TweenRate = 0.f;
        C.AnimFrame = StartFrame;
    }
}

UBOOL UVertMeshInstance::PlayAnim(INT Channel, FName Sequence, FLOAT InRate, FLOAT InTweenTime, INT InLooping)
{
    const FMeshAnimSeq* const Seq = SeqOf(GetAnimNamed(Sequence));
    AActor* const Actor = GetActor();
    if (!Seq || !Actor)
        return 0;
    MeshAnimChannel& C = BaseChannel;
    // A sequence without frames plays as one frame.
    const FLOAT Frames = (FLOAT)Max(Seq->NumFrames, 1), Rate = Seq->Rate;

    if (!InLooping && InRate == 0.f)
    {
        C.AnimLast = 0.f;
        C.AnimSequence = Sequence;
        C.bAnimNotify = C.bAnimJustLooped = C.bAnimLoop = 0;
        C.AnimRate = C.OldAnimRate = 0.f;
        C.TweenRate = InTweenTime > 0.f ? 1.f / (InTweenTime * Frames) : 0.f;
        C.AnimFrame = InTweenTime > 0.f ? -1.f / Frames : 0.f;
        return 1;
    }
    if (!InLooping && InRate < 0.f)
        return 0;

    if (InLooping && C.AnimSequence == Sequence && C.bAnimLoop && Actor->IsAnimating(0))
    {
        // Already looping this sequence: only the rate changes.
        C.OrigRate = Rate / Frames;
        C.bAnimJustLooped = 0;
        C.AnimRate = C.OldAnimRate = InRate * Rate / Frames;
        return 1;
    }
    // With nothing playing before there is nothing to tween from.
    if (!InLooping && C.AnimSequence == NAME_None)
        InTweenTime = 0.f;
    C.AnimSequence = Sequence;
    C.OrigRate = Rate / Frames;
    C.AnimRate = InRate * Rate / Frames;
    C.AnimLast = 1.f - 1.f / Frames;
    C.bAnimNotify = Seq->Notifys.Num() != 0;
    C.bAnimJustLooped = 0;
    C.bAnimLoop = InLooping ? 1 : 0;
    SetUpTween(InTweenTime, Frames, InLooping ? 0.0001f : 0.001f);
    C.OldAnimRate = C.AnimRate;
    return 1;
}

UBOOL UVertMeshInstance::UpdateAnimation(FLOAT DeltaSeconds)
{
    SetStatus(1);
    AActor* const Actor = GetActor();
    MeshAnimChannel& C = BaseChannel;
    FLOAT Time = DeltaSeconds;
    for (INT Pass = 0; Pass < 4 && Actor && Actor->IsAnimating(0) && Time > 0.f && !(GetStatus() & 2); Pass++)
    {
        const FLOAT OldFrame = C.AnimFrame;
        if (C.AnimFrame < 0.f)
        {
            C.AnimFrame += C.TweenRate * Time;
            if (C.AnimFrame < 0.f)
                break;
            Time = Time * C.AnimFrame / (C.AnimFrame - OldFrame);
            C.AnimFrame = 0.f;
            if (C.AnimRate == 0.f)
                Actor->NotifyAnimEnd(0);
            continue;
        }
        const FLOAT Rate = C.AnimRate >= 0.f ? C.AnimRate : Max(0.3f, -C.AnimRate * OwnerSpeed(Actor));
        C.AnimFrame += Rate * Time;

        const FMeshAnimSeq* const Seq = SeqOf(GetAnimNamed(C.AnimSequence));
        if (C.bAnimNotify && Actor->Mesh && Seq)
        {
            const FMeshAnimNotify* Earliest = nullptr;
            FLOAT BestDelta = 100000.f;
            for (const FMeshAnimNotify& Notify : Seq->Notifys)
                if (OldFrame < Notify.Time && Notify.Time <= C.AnimFrame
                    && (!Earliest || Notify.Time - OldFrame < BestDelta))
                {
                    Earliest = &Notify;
                    BestDelta = Notify.Time - OldFrame;
                }
            if (Earliest)
            {
                Time = Time * (C.AnimFrame - Earliest->Time) / (C.AnimFrame - OldFrame);
                C.AnimFrame = Earliest->Time;
                if (UAnimNotify* const Object = Cast<UAnimNotify>(Earliest->NotifyObject))
                    Object->Notify(this, Actor);
                continue;
            }
        }
        if (C.AnimFrame < C.AnimLast)
            break;
        if (C.bAnimLoop)
        {
            if (C.AnimFrame < 1.f)
                Time = 0.f;     // held between the last frame and the wrap
            else
            {
                Time = Time * (C.AnimFrame - 1.f) / (C.AnimFrame - OldFrame);
                C.AnimFrame = 0.f;
            }
            if (OldFrame < C.AnimLast)
                Actor->NotifyAnimEnd(0);
        }
        else
        {
            Time = Time * (C.AnimFrame - C.AnimLast) / (C.AnimFrame - OldFrame);
            C.AnimFrame = C.AnimLast;
            C.AnimRate = 0.f;
            Actor->NotifyAnimEnd(0);
        }
    }
    if (Actor)
        Actor->ReplicateAnim(0, C.AnimSequence, C.AnimRate, C.AnimFrame, C.TweenRate, C.AnimLast, C.bAnimLoop);
    if (GetStatus() & 2)
    {
        delete this;
        return 1;
    }
    SetStatus(0);
    return 1;
}
