// The scripted skeletal instance of the animation tests.
#include "ScriptedMeshInstance.h"

// Plays made-up animations on numbered channels, so animation code can be tested with exact
// numbers. Anim registers a sequence, PlayAnim starts it on a channel, and Tick moves each
// channel's position from 0 to 1 and gathers root motion from channel 0. The root motion getters
// hand that motion over and clear it. Blending, syncing, root locks and smoothing also leave text
// lines in Calls for tests to check.
IMPLEMENT_CLASS(UScriptedMeshInstance)
IMPLEMENT_CLASS(UScriptedMesh)
IMPLEMENT_CLASS(UScriptedSkeletalMesh)

INT UScriptedMeshInstance::Made = 0;

UMeshInstance* FScriptedOps::Hand(UMeshInstance* Instance, const AActor* Actor) const
{
    // OpsFor, when set, picks the script by actor and takes precedence over the shared Ops. An
    // instance of another class fails the cast and is returned unchanged.
    if (UScriptedMeshInstance* const Scripted = Cast<UScriptedMeshInstance>(Instance))
        Scripted->Script = OpsFor ? OpsFor(const_cast<AActor*>(Actor)) : Ops;
    return Instance;
}

namespace
{
template<class T> T* NewScripted(FMeshInstanceOps* Ops, UObject* Outer)
{
    T* const Mesh = (T*)UObject::StaticConstructObject(T::StaticClass(), Outer ? Outer : UObject::GetTransientPackage(),
                                                       NAME_None, ObjectFlags_Public, nullptr, GError);
    Mesh->Scripted.Ops = Ops;
    return Mesh;
}
} // namespace

UScriptedMesh* NewScriptedMesh(FMeshInstanceOps* Ops, UObject* Outer)
{
    return NewScripted<UScriptedMesh>(Ops, Outer);
}

UScriptedSkeletalMesh* NewScriptedSkeletalMesh(FMeshInstanceOps* Ops, UObject* Outer)
{
    return NewScripted<UScriptedSkeletalMesh>(Ops, Outer);
}

FScriptedAnim& FScriptedMeshInstance::Anim(const char* Name, FLOAT Frames, UBOOL bLoop)
{
    FScriptedAnim& A = Anims[Name];
    // Registering a name again wipes its earlier settings; the returned reference lets the caller
    // fill in the rest.
    A = FScriptedAnim();
    A.Frames = Frames;
    A.bLoop = bLoop;
    return A;
}

const FScriptedAnim* FScriptedMeshInstance::Find(FName Sequence) const
{
    if (Sequence == NAME_None)
        return nullptr;
    const auto It = Anims.find(*Sequence);
    return It == Anims.end() ? nullptr : &It->second;
}

// Gives null for a channel that does not exist, which the queries below treat as idle.
FScriptedMeshInstance::FChannel* FScriptedMeshInstance::At(INT Channel)
{
    return Channel >= 0 && Channel < (INT)Channels.size() ? &Channels[Channel] : nullptr;
}

void FScriptedMeshInstance::Tick(FLOAT DeltaSeconds)
{
    for (size_t i = 0; i < Channels.size(); i++)
    {
        FChannel& C = Channels[i];
        C.bJustLooped = 0;
        const FScriptedAnim* const A = Find(C.Sequence);
        if (!A)
            continue;
        FLOAT Time = DeltaSeconds;
        if (C.TweenLeft > 0.f)
        {
            C.TweenLeft -= Time;
            if (C.TweenLeft > 0.f)
                continue;
            // The part of the step left after the tween drives the animation: with 0.1 s of tween
            // left, a 0.25 s tick plays 0.15 s.
            Time = -C.TweenLeft;
            C.TweenLeft = 0.f;
        }
        const FLOAT Before = C.Position;
        // Position is a fraction of the whole sequence: 10 frames at rate 5 and channel rate 1
        // advance 0.5 in one second.
        FLOAT After = Before + Time * A->Rate * C.Rate / A->Frames;
        if (C.bLoop)
        {
            while (After >= 1.f)
            {
                After -= 1.f;
                C.bJustLooped = 1;
            }
        }
        else
        {
            After = Min(After, 1.f);
        }
        C.Position = After;
        if (i == 0)
        {
            // Adds back the wrapped length so motion stays forward across a loop: from 0.9 to 1.1
            // wraps to 0.1, and 0.1 + 1 - 0.9 gives 0.2.
            const FLOAT Moved = (C.bJustLooped ? After + 1.f : After) - Before;
            PendingMove += A->RootSpan * Moved;
            PendingTurn += A->RootTurn * Moved;
        }
    }
}

std::string FScriptedMeshInstance::Playing(INT Channel) const
{
    return Channel < (INT)Channels.size() ? std::string(*Channels[Channel].Sequence) : std::string("None");
}

const FScriptedDirector* FScriptedMeshInstance::Find(const std::vector<FScriptedDirector>& List, const char* Bone)
{
    for (const FScriptedDirector& D : List)
        if (D.Bone == FName(Bone, FNAME_Add))
            return &D;
    return nullptr;
}

INT FScriptedMeshInstance::Count(const std::string& Prefix) const
{
    INT N = 0;
    for (const std::string& Call : Calls)
        N += Call.compare(0, Prefix.size(), Prefix) == 0;
    return N;
}

UBOOL FScriptedMeshInstance::PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT Loop)
{
    if (Channel < 0 || Channel > 256)
        return 0;
    if ((INT)Channels.size() <= Channel)
        Channels.resize(Channel + 1);
    FChannel& C = Channels[Channel];
    // An unknown sequence, NAME_None included, empties the channel, so playing it acts as a stop.
    if (!Find(Sequence))
    {
        vClearChannel(Channel);
        return 0;
    }
    // Asking again for a loop that is already running changes only its rate; restarting would
    // throw it back to frame zero on each repeated call.
    if (Loop && C.bLoop && C.Sequence == Sequence)
    {
        C.Rate = Rate;
        return 1;
    }
    C.Sequence = Sequence;
    C.Rate = Rate;
    C.bLoop = Loop;
    C.Position = 0.f;
    C.TweenLeft = TweenTime;
    C.bJustLooped = 0;
    // Channel 0 always starts at full weight; other channels keep the alpha last set on them.
    if (Channel == 0)
        C.BlendAlpha = 1.f;
    return 1;
}

UBOOL FScriptedMeshInstance::IsAnimating(INT Channel)
{
    const FChannel* const C = At(Channel);
    // A one-shot counts as animating until it reaches 1, tween included, since its position stays
    // 0 meanwhile.
    return C && C->Sequence != NAME_None && (C->bLoop || C->Position < 1.f);
}

void FScriptedMeshInstance::AnimStopLooping(INT Channel)
{
    if (FChannel* const C = At(Channel))
        C->bLoop = 0;
}

UBOOL FScriptedMeshInstance::IsAnimMarkedAsLoopAnim(INT Channel)
{
    const FChannel* const C = At(Channel);
    return C && C->bLoop;
}

FName FScriptedMeshInstance::GetActiveAnimSequence(INT Channel)
{
    const FChannel* const C = At(Channel);
    return C ? C->Sequence : NAME_None;
}

FLOAT FScriptedMeshInstance::GetActiveAnimFrame(INT Channel)
{
    const FChannel* const C = At(Channel);
    if (!C)
        return 0.f;
    // A tween shows as a negative frame: 0.2 s left reads -0.2.
    return C->TweenLeft > 0.f ? -C->TweenLeft : C->Position;
}

FLOAT FScriptedMeshInstance::GetActiveAnimFramePercentage(INT Channel)
{
    const FChannel* const C = At(Channel);
    return C ? Min(C->Position, 1.f) : 0.f;
}

void FScriptedMeshInstance::SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InRate, FLOAT OutRate, FName StartBone,
                                           UBOOL bGlobalPose)
{
    if (FChannel* const C = At(Channel))
        C->BlendAlpha = Alpha;
    // Logged even when the channel does not exist, with six decimals: "Blend 1 0.500000".
    Calls.push_back("Blend " + std::to_string(Channel) + " " + std::to_string(Alpha));
}

void FScriptedMeshInstance::vClearChannel(INT Channel)
{
    if (FChannel* const C = At(Channel))
        *C = FChannel();
}

UBOOL FScriptedMeshInstance::IsAnimPastLastFrame(INT Channel)
{
    const FChannel* const C = At(Channel);
    return C && C->Sequence != NAME_None && C->Position >= 1.f;
}

UBOOL FScriptedMeshInstance::ActiveAnimJustLooped(INT Channel)
{
    const FChannel* const C = At(Channel);
    return C && C->bJustLooped;
}

FLOAT FScriptedMeshInstance::GetActiveAnimDuration(INT Channel)
{
    const FChannel* const C = At(Channel);
    const FScriptedAnim* const A = C ? Find(C->Sequence) : nullptr;
    // Seconds for one pass: 30 frames at rate 15 and channel rate 2 last 1 s.
    return A ? A->Frames / (A->Rate * C->Rate) : 0.f;
}

void FScriptedMeshInstance::SynchronizeChannel(INT Channel, INT Master)
{
    Calls.push_back("Sync " + std::to_string(Channel) + " " + std::to_string(Master));
}

UBOOL FScriptedMeshInstance::LockRootMotion(INT Mode)
{
    RootMode = Mode;
    // Motion gathered before the mode change is discarded, so it cannot leak into the next delta
    // read.
    PendingMove = FVector(0.f, 0.f, 0.f);
    PendingTurn = FRotator(0, 0, 0);
    Calls.push_back("Lock " + std::to_string(Mode));
    return 1;
}

FVector FScriptedMeshInstance::GetRootMotionLocationDelta()
{
    const FVector Delta = PendingMove;
    // Reading consumes the motion; a second read before the next Tick gives zero.
    PendingMove = FVector(0.f, 0.f, 0.f);
    return Delta;
}

FRotator FScriptedMeshInstance::GetRootMotionRotationDelta()
{
    const FRotator Delta = PendingTurn;
    PendingTurn = FRotator(0, 0, 0);
    return Delta;
}

UBOOL FScriptedMeshInstance::ReadRootMotionScale(FVector& Scale, UBOOL bForce)
{
    // bForce skips only this mode check; the sequence on channel 0 must still have a scale, and
    // Scale is untouched when 0 is returned.
    if (!bForce && (RootMode == ROOTMOTION_Off || RootMode == ROOTMOTION_Cinematic))
        return 0;
    const FScriptedAnim* const A = Channels.empty() ? nullptr : Find(Channels[0].Sequence);
    if (!A || !A->bHasScale)
        return 0;
    Scale = A->Scale;
    return 1;
}

UBOOL FScriptedMeshInstance::bGetRootMotionSpan(FName Sequence, FVector* DeltaPos, FQuat* DeltaRot)
{
    const FScriptedAnim* const A = Find(Sequence);
    if (!A || Channels.empty())
        return 0;
    if (DeltaPos)
        *DeltaPos = A->RootSpan;
    return 1;
}

void FScriptedMeshInstance::vActivatePrecomputedHierarchiesBonesSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType)
{
    // The duration is cut to four characters, so 0.25 with timer 1 reads "Smooth on 0.25 1".
    Calls.push_back(std::string(bOn ? "Smooth on " : "Smooth off ") + std::to_string(Duration).substr(0, 4) + " "
                    + std::to_string(TimerType));
}

// Keeps one entry per bone: setting a bone again replaces its values in place rather than adding a
// second.
static UBOOL SetIn(std::vector<FScriptedDirector>& List, FName Bone, FRotator Turn, FLOAT Alpha, INT Space)
{
    for (FScriptedDirector& D : List)
        if (D.Bone == Bone)
        {
            D = { Bone, Turn, Alpha, Space };
            return 1;
        }
    List.push_back({ Bone, Turn, Alpha, Space });
    return 1;
}

UBOOL FScriptedMeshInstance::bSetDirector(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space)
{
    return SetIn(Directors, Bone, Turn, Alpha, Space);
}

UBOOL FScriptedMeshInstance::bSetBoneDirectionForGivenArray(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha,
                                                            INT Space)
{
    return SetIn(WorldSpacers, Bone, Turn, Alpha, Space);
}
