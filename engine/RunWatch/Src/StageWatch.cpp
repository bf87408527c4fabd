/*=============================================================================
    StageWatch.cpp: the log lines that follow the dancers of the level a
    run plays (its actors that wear the animation stage's character), frame by frame: each step their
    script counts, with where their head then is; what each of their first
    animation channels plays, whenever that changes; the level of detail
    each is drawn with; what each holds at its bones; the sparks their
    notifies spawn and take away; whether a sound plays on those of a
    sound set; the bones that follow outside points; the
    packed moves of their sets as they come into the animation cache and
    leave it; and the status of each sub-action of the level's scenes.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"

namespace
{

// A dancer is of a class of the stage ("Stage...") or wears a mesh of the
// stage's own packages ("AnimStageCast", "AnimStageFlag").
UBOOL IsDancer(AActor* Actor)
{
    if (!Actor || Actor->bDeleteMe)
        return 0;
    const TCHAR* const Class = Actor->GetClass()->GetName();
    if (appStrnicmp(Class, "Stage", 5) == 0 && appStricmp(Class, "StageSpark") != 0)
        return 1;
    UObject* const Mesh = Actor->Mesh ? (UObject*)(void*)Actor->Mesh : nullptr;
    return Mesh && Mesh->GetOuter() && appStrnicmp(Mesh->GetOuter()->GetName(), "AnimStage", 9) == 0;
}

// The counters a dancer's script keeps, by name; a class without one has none.
const char* const StageCounters[FStageWatch::MaxCounters] = { "Step", "Bowed", "Clapped", "NotifyChannel" };

INT CounterOf(AActor* Actor, const char* Name, UBOOL& bHas)
{
    UIntProperty* const Counter = FindField<UIntProperty>(Actor->GetClass(), Name);
    bHas = Counter != nullptr;
    return Counter ? *(const INT*)((const BYTE*)Actor + Counter->Offset) : 0;
}

UMeshInstance* InstanceOf(AActor* Actor)
{
    return Actor->Mesh ? Actor->Mesh->MeshGetInstance(Actor) : nullptr;
}

// What the dancer's mesh can play, once: each sequence with its group,
// length and rate, and the time and kind of each of its notifies.
void ListSequences(AActor* Actor, UMeshInstance* Instance)
{
    const INT Count = Instance->GetAnimCount();
    GLog->Logf("Stage %s: %i sequences", Actor->GetName(), Count);
    for (INT i = 0; i < Count; i++)
    {
        void* const Seq = Instance->GetAnimIndexed(i);
        if (!Seq)
            continue;
        FString Notifies;
        for (INT n = 0; n < Instance->AnimGetNotifyCount(Seq); n++)
        {
            UAnimNotify* const Notify = Instance->AnimGetNotifyObject(Seq, n);
            const TCHAR* const Text = Instance->AnimGetNotifyText(Seq, n);
            Notifies += FString::Printf(" %.2f %s", Instance->AnimGetNotifyTime(Seq, n),
                                        Notify ? Notify->GetClass()->GetName() : *Text ? Text : "none");
        }
        GLog->Logf("Stage %s: sequence %s of group %s, %.0f frames at %.1f a second, notifies:%s", Actor->GetName(),
                   *Instance->AnimGetName(Seq), *Instance->AnimGetGroup(Seq), Instance->AnimGetFrameCount(Seq),
                   Instance->AnimGetRate(Seq), Notifies.Len() ? *Notifies : " none");
        // What each script notify calls, and the package it was made in.
        for (INT n = 0; n < Instance->AnimGetNotifyCount(Seq); n++)
            if (UAnimNotify_Script* const Script = Cast<UAnimNotify_Script>(Instance->AnimGetNotifyObject(Seq, n)))
                GLog->Logf("Stage %s: sequence %s's notify at %.2f calls %s, in %s", Actor->GetName(),
                           *Instance->AnimGetName(Seq), Instance->AnimGetNotifyTime(Seq, n), *Script->NotifyName,
                           Script->GetOuter() ? Script->GetOuter()->GetName() : "none");
    }
}

// The verdicts on a dancer that has counted all its steps: that its
// notifies threw sparks and took them away, and for a skeletal one that the
// steps posed it: its head stood in several places (a unit apart), bent forward while its
// bow was frozen half way (step 5) from where it stood at first.
void GiveStepVerdicts(const FStageWatch::FDancer& Dancer)
{
    ULevel* const Level = Dancer.Actor->XLevel;
    const TCHAR* const Map = Level && Level->GetOuter() ? Level->GetOuter()->GetName() : "none";
    const TCHAR* const Class = Dancer.Actor->GetClass()->GetName();
    GLog->Logf("Check %s.%sNotifiesFired: %s %i sparks thrown, %i taken away (%s)", Map, Class,
               Dancer.SparksCome > 0 && Dancer.SparksGone > 0 ? "ok" : "FAILED", Dancer.SparksCome, Dancer.SparksGone,
               Dancer.Actor->GetName());
    if (!Dancer.bHeads[0])
        return;
    INT Places = 0;
    for (INT s = 0; s < FStageWatch::StageSteps; s++)
    {
        UBOOL bSeen = !Dancer.bHeads[s];
        for (INT t = 0; t < s && !bSeen; t++)
            bSeen = Dancer.bHeads[t] && (Dancer.Heads[t] - Dancer.Heads[s]).SizeSquared() < 1.f;
        Places += !bSeen;
    }
    enum { FirstStep = 0, FrozenBowStep = 4, MinPlaces = 5 };
    const FLOAT Bent = Dancer.bHeads[FrozenBowStep] ? Dancer.Heads[FrozenBowStep].X - Dancer.Heads[FirstStep].X : 0.f;
    GLog->Logf("Check %s.%sStepsPose: %s head in %i places over its steps, %.1f forward with its bow frozen (%s)", Map,
               Class, Places >= MinPlaces && Bent > 5.f ? "ok" : "FAILED", Places, Bent, Dancer.Actor->GetName());
}

void WatchCounters(FStageWatch::FDancer& Dancer, UMeshInstance* Base)
{
    AActor* const Actor = Dancer.Actor;
    for (INT c = 0; c < FStageWatch::MaxCounters; c++)
    {
        UBOOL bHas = 0;
        const INT Value = CounterOf(Actor, StageCounters[c], bHas);
        if (!bHas || Value == Dancer.Counters[c])
            continue;
        Dancer.Counters[c] = Value;
        FString Head;
        USkeletalMeshInstance* const Instance = Base ? Base->GetUSkeletalMeshInstance() : nullptr;
        if (c == 0 && Instance)
        {
            // Where the pose the step left puts the head (its top bone), from the actor.
            static const FName HeadBone("J_NPC_Head", FNAME_Add);
            Instance->ForceGetFrame();
            const FVector At = Instance->GetLocationBoneOrTag(HeadBone) - Actor->Location;
            Head = FString::Printf(", head at (%.1f, %.1f, %.1f)", At.X, At.Y, At.Z);
            if (Value >= 1 && Value <= FStageWatch::StageSteps)
            {
                Dancer.Heads[Value - 1] = At;
                Dancer.bHeads[Value - 1] = 1;
            }
        }
        GLog->Logf("Stage %s: %s %i%s, frame %i", Actor->GetName(), StageCounters[c], Value, *Head, GWatchFrame);
        if (c == 0 && Value == FStageWatch::StageSteps)
            GiveStepVerdicts(Dancer);
    }
    // How long its script found the stage's scene to last, once it asked.
    if (UFloatProperty* const SceneTime = FindField<UFloatProperty>(Actor->GetClass(), "SceneTime"))
    {
        const FLOAT Value = *(const FLOAT*)((const BYTE*)Actor + SceneTime->Offset);
        if (Value != Dancer.SceneTime)
        {
            Dancer.SceneTime = Value;
            GLog->Logf("Stage %s: scene lasts %.2f s, frame %i", Actor->GetName(), Value, GWatchFrame);
        }
    }
}

// A channel's timed blend, from its start to its end: where its alpha
// stood once half its time had passed.
void WatchBlend(FStageWatch::FDancer& Dancer, INT Channel, USkeletalMeshInstance* Instance, FLOAT Now)
{
    if (Channel >= Instance->Blends.Num())
        return;
    const MeshAnimChannel& C = Instance->Blends(Channel);
    FStageWatch::FChannel& Seen = Dancer.Channels[Channel];
    if (C.bTimedBlend && !Seen.bBlending)
    {
        Seen.bBlending = 1;
        Seen.bHalfSeen = 0;
        // As first seen: its alpha and the time it has left then (a step of
        // it may have run in the frame it began).
        Seen.BlendTo = C.BlendTargetAlpha;
        Seen.BlendFrom = C.BlendAlpha;
        Seen.BlendTime = C.BlendTargetInterval;
        Seen.BlendBegun = Now;
    }
    if (!Seen.bBlending)
        return;
    if (!Seen.bHalfSeen && Now - Seen.BlendBegun >= 0.5f * Seen.BlendTime)
    {
        Seen.bHalfSeen = 1;
        Seen.HalfAlpha = C.BlendAlpha;
        Seen.HalfAt = Now - Seen.BlendBegun;
    }
    if (C.bTimedBlend)
        return;
    Seen.bBlending = 0;
    GLog->Logf("Stage %s: channel %i blended from %.3f toward %.3f over %.3f s, at %.3f %.3f s in, frame %i",
               Dancer.Actor->GetName(), Channel, Seen.BlendFrom, Seen.BlendTo, Seen.BlendTime, Seen.HalfAlpha, Seen.HalfAt,
               GWatchFrame);
}

void WatchChannels(FStageWatch::FDancer& Dancer, UMeshInstance* Instance)
{
    // A vertex mesh plays on one channel only.
    const INT Channels = Instance->GetUSkeletalMeshInstance() ? FStageWatch::MaxChannels : 1;
    for (INT c = 0; c < Channels; c++)
    {
        FStageWatch::FChannel Now;
        Now.Sequence = Instance->GetActiveAnimSequence(c);
        Now.bAnimating = Instance->IsAnimating(c);
        Now.bTweening = Instance->IsAnimTweening(c);
        Now.bLooping = Instance->IsAnimLooping(c);
        FStageWatch::FChannel& Was = Dancer.Channels[c];
        if (Now.Sequence == Was.Sequence && Now.bAnimating == Was.bAnimating && Now.bTweening == Was.bTweening
            && Now.bLooping == Was.bLooping)
            continue;
        Was = Now;
        GLog->Logf("Stage %s: channel %i plays %s (animating %i, tweening %i, looping %i) at %.3f, rate %.3f, frame %i",
                   Dancer.Actor->GetName(), c, *Now.Sequence, Now.bAnimating ? 1 : 0, Now.bTweening ? 1 : 0,
                   Now.bLooping ? 1 : 0, Instance->GetActiveAnimFrame(c), Instance->GetActiveAnimRate(c), GWatchFrame);
    }
}

void WatchDrawing(FStageWatch::FDancer& Dancer, USkeletalMeshInstance* Instance)
{
    AActor* const Actor = Dancer.Actor;
    // The level an instance draws with is only known once it has been drawn.
    if (Instance->LastLodFactor > 0.f && Instance->CurrentLODLevel != Dancer.Lod)
    {
        Dancer.Lod = Instance->CurrentLODLevel;
        // The coarsest level within its display factor shows the mesh's impostor instead.
        USkeletalMesh* const Mesh = Instance->GetSkeletalMesh();
        const INT Count = Mesh ? Mesh->LODModels.Num() : 0;
        const UBOOL bImpostor = Mesh && Mesh->bImpostorPresent && Instance->ForcedLodModel == 0 && Dancer.Lod == Count - 1
                                && Mesh->LODModels(Count - 1).DisplayFactor >= Instance->LastLodFactor;
        GLog->Logf("Stage %s: level of detail %i, factor %.2f, impostor %i, frame %i", Actor->GetName(), Dancer.Lod,
                   Instance->LastLodFactor, bImpostor ? 1 : 0, GWatchFrame);
    }
}

// The bones that follow points kept outside the animation (a whip's, a
// rope's): how many, whenever that changes, with where the head then is.
void WatchFollowing(FStageWatch::FDancer& Dancer, USkeletalMeshInstance* Instance)
{
    const INT Count = Instance->m_bExternalControlIsOn ? Instance->m_iNbExternalBonesPositions : 0;
    if (Count == Dancer.Followed)
        return;
    Dancer.Followed = Count;
    AActor* const Actor = Dancer.Actor;
    static const FName HeadBone("J_NPC_Head", FNAME_Add);
    Instance->ForceGetFrame();
    const FVector At = Instance->GetLocationBoneOrTag(HeadBone) - Actor->Location;
    GLog->Logf("Stage %s: %i bones follow outside points (head controlled %i), head at (%.1f, %.1f, %.1f), frame %i",
               Actor->GetName(), Count, Instance->bBoneIsUnderExternalControl(Instance->MatchRefBone(HeadBone)), At.X,
               At.Y, At.Z, GWatchFrame);
}

// What the actor holds at one of its bones or its static mesh's dummies.
void WatchHolding(FStageWatch::FDancer& Dancer)
{
    AActor* const Actor = Dancer.Actor;
    AActor* Held = nullptr;
    for (INT i = 0; i < Actor->Attached.Num() && !Held; i++)
        if (AActor* const Child = Actor->Attached(i); Child && !Child->bDeleteMe
            && (Child->AttachmentBone != NAME_None || Child->AttachmentDummy > 0))
            Held = Child;
    const FName Spot = !Held ? NAME_None : Held->AttachmentBone != NAME_None ? Held->AttachmentBone
                                                                          : FName((EName)Held->AttachmentDummy);
    if (Held == Dancer.Held && Spot == Dancer.HeldAt)
        return;
    Dancer.Held = Held;
    Dancer.HeldAt = Spot;
    if (Held)
        GLog->Logf("Stage %s: holds %s at %s, at (%.1f, %.1f, %.1f), frame %i", Actor->GetName(), Held->GetName(),
                   *Spot, Held->Location.X, Held->Location.Y, Held->Location.Z, GWatchFrame);
    else
        GLog->Logf("Stage %s: holds nothing, frame %i", Actor->GetName(), GWatchFrame);
}

// Whether a sound plays on a dancer of a sound set (its notifies play its
// behaviours), whenever that changes.
void WatchSounding(FStageWatch::FDancer& Dancer, UAudioSubsystem* Audio)
{
    AActor* const Actor = Dancer.Actor;
    if (!Audio || !Actor->SoundSet)
        return;
    // The request id -2 asks after any sound of the actor, on any channel.
    const UBOOL bSounding = Audio->IsPlaying(-2, Actor, "") ? 1 : 0;
    if (bSounding == Dancer.bSounding)
        return;
    Dancer.bSounding = bSounding;
    GLog->Logf("Stage %s: sound set %s playing %i, frame %i", Actor->GetName(), Actor->SoundSet->GetName(), bSounding,
               GWatchFrame);
}

// The sparks of the dancers' notifies: each as it comes, where and at what, and as it goes.
void WatchSparks(FStageWatch& Watch, ULevel* Level)
{
    static const FName SparkTag("StageSpark", FNAME_Add);
    // The dancer a spark's owner is, when it is one being followed.
    const auto DancerOf = [&](AActor* Owner) -> FStageWatch::FDancer* {
        for (FStageWatch::FDancer& Dancer : Watch.Dancers)
            if (Owner && Dancer.Actor == Owner)
                return &Dancer;
        return nullptr;
    };
    for (FStageWatch::FSpark& Spark : Watch.Sparks)
        if (Spark.Actor && (Level->Actors.FindItemIndex(Spark.Actor) == INDEX_NONE || Spark.Actor->bDeleteMe))
        {
            GLog->Logf("Stage spark %s: gone, frame %i", Spark.Actor->GetName(), GWatchFrame);
            if (FStageWatch::FDancer* const Dancer = DancerOf(Spark.Owner))
                Dancer->SparksGone++;
            Spark = FStageWatch::FSpark();
        }
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor || Actor->bDeleteMe || Actor->Tag != SparkTag)
            continue;
        UBOOL bNew = 0;
        FStageWatch::FSpark* const Spark = RecordOf(Watch.Sparks, &FStageWatch::FSpark::Actor, Actor, bNew);
        if (Spark && bNew)
        {
            GLog->Logf("Stage spark %s of %s: at %s, at (%.1f, %.1f, %.1f), frame %i", Actor->GetName(),
                       Actor->Owner ? Actor->Owner->GetName() : "none", *Actor->AttachmentBone, Actor->Location.X,
                       Actor->Location.Y, Actor->Location.Z, GWatchFrame);
            Spark->Owner = Actor->Owner;
            if (FStageWatch::FDancer* const Dancer = DancerOf(Actor->Owner))
                Dancer->SparksCome++;
        }
    }
}

// The packed moves of a dancer's own set, each as its keys come into the
// animation cache and as another move's take their room.
void WatchPackedMoves(FStageWatch& Watch, USkeletalMeshInstance* Instance)
{
    USkeletalMesh* const Mesh = Instance->GetSkeletalMesh();
    UMeshAnimation* const Set = Mesh ? Mesh->DefaultAnim : nullptr;
    if (!Set)
        return;
    for (INT i = 0; i < Set->Moves.Num() && i < Set->AnimSeqs.Num(); i++)
    {
        MotionChunk* const Move = Set->Moves(i);
        if (!Move || !Move->m_iCompressedDataSize)
            continue;
        UBOOL bNew = 0;
        FStageWatch::FPackedMove* const Seen = RecordOf(Watch.PackedMoves, &FStageWatch::FPackedMove::Chunk, Move, bNew);
        const UBOOL bUnpacked = Move->m_pcUncompressedData != nullptr;
        if (!Seen || (!bNew && Seen->bUnpacked == bUnpacked) || (bNew && !bUnpacked))
            continue;
        Seen->bUnpacked = bUnpacked;
        GLog->Logf("Stage cache: %s.%s unpacked %i, %u bytes, frame %i", Set->GetName(), *Set->AnimSeqs(i).Name,
                   bUnpacked ? 1 : 0, (unsigned)Move->m_iUncompressedDataSize, GWatchFrame);
    }
}

void WatchScenes(FStageWatch& Watch, ULevel* Level)
{
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        ASceneManager* const Scene = Cast<ASceneManager>(Level->Actors(i));
        if (!Scene || Scene->bDeleteMe)
            continue;
        UBOOL bNewScene = 0;
        FStageWatch::FScene* const Played = RecordOf(Watch.Scenes, &FStageWatch::FScene::Scene, Scene, bNewScene);
        if (Played && (bNewScene || Played->bRunning != (UBOOL)Scene->bIsRunning))
        {
            Played->bRunning = Scene->bIsRunning;
            GLog->Logf("Scene %s: running %i, aborted %i, at %.2f of %.2f s, frame %i", Scene->GetName(),
                       Scene->bIsRunning ? 1 : 0, Scene->bAbortCinematic ? 1 : 0, Scene->CurrentTime,
                       Scene->TotalSceneTime, GWatchFrame);
        }
        // Where the viewer looks as its turn onto a new orientation ends, and
        // the way to what it turns to look at, both signed, in rotation units.
        const UBOOL bEasing = Scene->bIsRunning && !Scene->RotInterpolator.bDone;
        if (Played && Played->bEasing && !bEasing && Scene->Viewer)
        {
            const AActor* const Viewer = Scene->Viewer;
            const AActor* const LookAt = Scene->CamOrientation.LookAt;
            const FRotator Way = LookAt ? (LookAt->Location - Viewer->Location).Rotation() : FRotator(0, 0, 0);
            const auto Signed = [](INT Angle) { return (INT)(SWORD)(Angle & 65535); };
            GLog->Logf("Scene %s: viewer turned at (%.1f, %.1f, %.1f), yaw %i, pitch %i, toward %s at yaw %i, pitch %i, "
                       "frame %i",
                       Scene->GetName(), Viewer->Location.X, Viewer->Location.Y, Viewer->Location.Z,
                       Signed(Viewer->Rotation.Yaw), Signed(Viewer->Rotation.Pitch), LookAt ? LookAt->GetName() : "none",
                       Way.Yaw, Way.Pitch, GWatchFrame);
        }
        if (Played)
            Played->bEasing = bEasing;
        for (INT s = 0; s < Scene->SubActions.Num(); s++)
        {
            UMatSubAction* const Sub = Scene->SubActions(s);
            UBOOL bNew = 0;
            FStageWatch::FSubAction* const Seen = Sub ? RecordOf(Watch.SubActions, &FStageWatch::FSubAction::Sub, Sub, bNew)
                                                      : nullptr;
            if (!Seen || (!bNew && Seen->Status == Sub->Status))
                continue;
            Seen->Status = Sub->Status;
            const ALevelInfo* const Info = Level->GetLevelInfo();
            GLog->Logf("Scene %s: %s %s, scene speed %.3f, game speed %.3f, frame %i", Scene->GetName(),
                       Sub->GetClass()->GetName(), *Sub->GetStatusDesc(), Scene->SceneSpeed, Info ? Info->TimeDilation : 0.f,
                       GWatchFrame);
        }
    }
}

} // namespace

void ReportStage(UEngine* Engine, FStageWatch& Watch)
{
    ULevel* const Level = WatchedLevel(Engine, Watch);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!IsDancer(Actor))
            continue;
        UBOOL bNew = 0;
        FStageWatch::FDancer* const Dancer = RecordOf(Watch.Dancers, &FStageWatch::FDancer::Actor, Actor, bNew);
        if (!Dancer)
            continue;
        UMeshInstance* const Instance = InstanceOf(Actor);
        if (bNew && Instance)
            ListSequences(Actor, Instance);
        WatchCounters(*Dancer, Instance);
        if (Instance)
            WatchChannels(*Dancer, Instance);
        if (USkeletalMeshInstance* const Skeletal = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr)
        {
            const FLOAT Now = Level->GetLevelInfo() ? Level->GetLevelInfo()->TimeSeconds : 0.f;
            for (INT c = 0; c < FStageWatch::MaxChannels; c++)
                WatchBlend(*Dancer, c, Skeletal, Now);
            WatchDrawing(*Dancer, Skeletal);
            WatchFollowing(*Dancer, Skeletal);
            WatchPackedMoves(Watch, Skeletal);
        }
        WatchHolding(*Dancer);
        WatchSounding(*Dancer, Engine->Audio);
    }
    WatchSparks(Watch, Level);
    WatchScenes(Watch, Level);
    if (Engine->bShowAnimStats != Watch.AnimStats)
    {
        Watch.AnimStats = Engine->bShowAnimStats;
        GLog->Logf("Stage statistics: animation page %i, frame %i", Watch.AnimStats ? 1 : 0, GWatchFrame);
    }
}
