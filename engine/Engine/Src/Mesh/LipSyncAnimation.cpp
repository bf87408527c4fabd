/*=============================================================================
    LipSyncAnimation.cpp: the lip-sync controller, which turns mouth shapes
    with their durations, a mood and the speaker's sex into the face pose
    and blinks a skeletal instance plays. The face sequences are found by
    names built from fixed pieces.
=============================================================================*/
#include "Matinee.h"
#include "Classes/ScriptFields.h"
#include "SkeletalMeshClasses.h"

namespace
{
    // Seconds between blinks in a mood.
    FLOAT BlinkFrequency(ELipSync_Mood Mood)
    {
        // Neutral and joy take the default of 4 seconds. The value is the gap that GetPoseInfo
        // adds to the time of the latest blink.
        switch (Mood)
        {
            case LSMO_Fear:    return 5.0f;
            case LSMO_Anger:   return 3.0f;
            case LSMO_Sadness: return 2.5f;
            default:           return 4.0f;
        }
    }

    // How far a mood opens the mouth.
    FLOAT MoodFactor(ELipSync_Mood Mood)
    {
        // The factor scales the base power in GetVisemeTargetInfo, so the default of 1 leaves that
        // base as it is.
        switch (Mood)
        {
            case LSMO_Neutral: return 0.5f;
            case LSMO_Joy:     return 0.4f;
            case LSMO_Fear:    return 0.4f;
            case LSMO_Anger:   return 0.6f;
            case LSMO_Sadness: return 0.4f;
            default:           return 1.0f;
        }
    }

    const char* MoodPiece(ELipSync_Mood Mood)
    {
        switch (Mood)
        {
            case LSMO_Neutral: return "Standard_";
            case LSMO_Joy:     return "Joy_";
            case LSMO_Fear:    return "Fear_";
            case LSMO_Anger:   return "Anger_";
            case LSMO_Sadness: return "Sad_";
            default:           return "";
        }
    }

    const char* MouthPiece(ELipSync_MouthType Mouth)
    {
        // Several shapes share a sequence: the closed mouth and LSMT_Opened_C use "M", and an
        // undefined opening uses the same "type" piece as the rest pose.
        switch (Mouth)
        {
            case LSMT_Closed:
            case LSMT_Opened_C:     return "M";
            case LSMT_Opened_Undef:
            case LSMT_Type:         return "type";
            case LSMT_Opened_Ai:    return "An";
            case LSMT_Opened_A:     return "A";
            case LSMT_Opened_O:     return "O";
            case LSMT_Opened_I:     return "I";
            case LSMT_Blink:        return "blink";
            default:                return "";
        }
    }

    // A channel number from the script's animation constants; 0 without them.
    INT AnimChannel(const char* Name)
    {
        UClass* const Class = UAnimConstants::StaticClass();
        return (INT)ScriptValue<BYTE>(Class ? Class->GetDefaultObject() : nullptr, Name, 0);
    }
}

// The pieces are joined as sex, "Face_", mood, mouth. A female speaker in joy with LSMT_Opened_A
// gives "FEM_Face_Joy_A"; a male one, neutral and closed, gives "MAL_Face_Standard_M". The
// spelling has to match the sequences in the animation set.
FString GetAnimationName(bool bFemale, ELipSync_MouthType MouthType, ELipSync_Mood Mood)
{
    FString Name(bFemale ? "FEM_" : "MAL_");
    Name += "Face_";
    Name += MoodPiece(Mood);
    Name += MouthPiece(MouthType);
    return Name;
}

void GetVisemeTargetInfo(TargetInfo* Target, bool bFemale, ELipSync_MouthType MouthType, ELipSync_Mood Mood)
{
    const UBOOL bNearlyShut = MouthType == LSMT_Closed || MouthType == LSMT_Opened_C
                              || MouthType == LSMT_Opened_I || MouthType == LSMT_Type;
    // GetPoseInfo uses this power as the frame at which the sequence is held. LSMT_Opened_A in joy
    // gives 0.7 * 0.4 = 0.28; a closed mouth in neutral gives 0.99 * 0.5 = 0.495.
    Target->m_fPower = (bNearlyShut ? 0.99f : 0.7f) * MoodFactor(Mood);
    Target->m_bBlendIn = !(MouthType == LSMT_Closed || MouthType == LSMT_Opened_C);
    Target->m_oAnimName = FName(*GetAnimationName(bFemale, MouthType, Mood), FNAME_Add);
}

// The channel numbers are read once here and kept for the controller's life. The controller starts
// inactive, so the instance does not pose the face before Start.
LipSyncController::LipSyncController()
:   m_eTargetMouthType(LSMT_Closed),
    m_eTargetMood(LSMO_Neutral),
    m_fTargetMouthStartTime(0.f),
    m_fTargetMouthEndTime(0.f),
    m_fCurrentTime(0.f),
    m_bIsFemale(1),
    m_bIsPlaying(0),
    m_bIsActive(0),
    m_bTargetJustChanged(0),
    m_oWaitingAnimName(NAME_None),
    m_iAnimChannel(AnimChannel("ANIMCHANNEL_LIPSYNC")),
    m_iBlinkChannel(AnimChannel("ANIMCHANNEL_BLINK")),
    m_poBlinkInfo(new BlinkInfo),
    m_poTargetInfo(new TargetInfo)
{
    m_poBlinkInfo->m_fBlinkFrequency = BlinkFrequency(m_eTargetMood);
}

LipSyncController::~LipSyncController()
{
    delete m_poBlinkInfo;
    delete m_poTargetInfo;
}

void LipSyncController::Start()
{
    m_bIsActive = 1;
}

void LipSyncController::Stop()
{
    // The target, mood and clock are kept. The instance skips Update while the controller is
    // inactive, so the clock stands still and a later Start resumes a mouth shape with the time it
    // had left.
    m_bIsActive = 0;
}

UBOOL LipSyncController::bIsActive() const
{
    return m_bIsActive;
}

void LipSyncController::SetPlayingLipSync(bool bPlaying)
{
    m_bIsPlaying = bPlaying;
}

void LipSyncController::SetFemale(bool bFemale)
{
    // Names already built for the target and the blink keep the former sex until the next
    // SetLipSyncTarget and SetLipSyncMood. The rest pose follows at once, as its name is built on
    // each use.
    m_bIsFemale = bFemale;
}

void LipSyncController::SetLipSyncTarget(ELipSync_MouthType Mouth, INT Duration)
{
    m_eTargetMouthType = Mouth;
    m_fTargetMouthStartTime = m_fCurrentTime;
    // A Duration of 100 gives 100 / 1000 * 10 = 1 second on the controller's clock.
    m_fTargetMouthEndTime = m_fCurrentTime + (FLOAT)Duration / 1000.f * 10.f;
    GetVisemeTargetInfo(m_poTargetInfo, m_bIsFemale != 0, Mouth, m_eTargetMood);
    m_bIsPlaying = 1;
    // The blink gap takes up a new mood here and not in SetLipSyncMood, so a mood set on its own
    // changes the gap with the next mouth shape.
    m_poBlinkInfo->m_fBlinkFrequency = BlinkFrequency(m_eTargetMood);
    m_bTargetJustChanged = 1;
}

void LipSyncController::SetLipSyncMood(ELipSync_Mood Mood, FName AnimSequence)
{
    m_eTargetMood = Mood;
    m_poBlinkInfo->m_oBlinkName = FName(*GetAnimationName(m_bIsFemale != 0, LSMT_Blink, Mood), FNAME_Add);
    m_oWaitingAnimName = AnimSequence;
}

void LipSyncController::Update(FLOAT DeltaSeconds)
{
    m_fCurrentTime += DeltaSeconds;
    // The comparison is strict: a shape still plays at exactly its end time and gives way to the
    // rest pose after it.
    if (m_bIsPlaying && m_fCurrentTime > m_fTargetMouthEndTime)
        m_bIsPlaying = 0;
}

// Call this once per update: it uses up the changed-target flag and moves the blink time on, so a
// second call could lose a blink or a smoothing.
LipSyncPoseInfo LipSyncController::GetPoseInfo()
{
    const FLOAT T = m_fCurrentTime;
    LipSyncPoseInfo Pose;
    Pose.m_iAnimChannel = m_iAnimChannel;
    Pose.m_iBlinkChannel = m_iBlinkChannel;
    Pose.m_oBlinkName = NAME_None;
    Pose.m_fFrame = 0.8f;
    Pose.m_bActiveBlend = m_bTargetJustChanged;
    Pose.m_fBlendingTime = m_bTargetJustChanged ? 0.1f : 0.f;

    if (m_bIsPlaying)
    {
        Pose.m_oAnimName = m_poTargetInfo->m_oAnimName;
        Pose.m_fFrame = m_poTargetInfo->m_fPower;
        const FLOAT Elapsed = T - m_fTargetMouthStartTime;
        const FLOAT Length = m_fTargetMouthEndTime - m_fTargetMouthStartTime;
        // The shape has full weight for the first half of its time and half weight from then on.
        // With a length of 1 second, 0.3 seconds in gives 1.0 and 0.5 seconds in gives 0.5.
        Pose.m_iAlpha = Elapsed < Length * 0.5f ? 1.0f : Elapsed > Length ? 0.0f : 0.5f;
    }
    else
    {
        Pose.m_iAlpha = 1.0f;
        Pose.m_fFrame = 0.99f;
        Pose.m_oAnimName = FName(*GetAnimationName(m_bIsFemale != 0, LSMT_Type, m_eTargetMood), FNAME_Add);
    }

    BlinkInfo& Blink = *m_poBlinkInfo;
    // With a gap of 4 and T at 20, a quick second blink sets the latest blink to 16.8, so the next
    // falls due after 20.8. Otherwise the next comes 3.5 to 4.5 seconds later, which keeps the
    // rhythm uneven.
    if (Blink.m_fLatestBlink + Blink.m_fBlinkFrequency < T)
    {
        Pose.m_oBlinkName = Blink.m_oBlinkName;
        // Now and then a second blink follows 0.8 seconds after the first.
        if (appFrand() < 0.3f)
            Blink.m_fLatestBlink = T - Blink.m_fBlinkFrequency + 0.8f;
        else
            Blink.m_fLatestBlink = T + (appFrand() - 0.5f);
    }
    // Cleared after the pose has copied it, so the 0.1 second smoothing starts once for a new
    // target and not on each update.
    m_bTargetJustChanged = 0;
    return Pose;
}

void LipSyncController::CountMem(FCountMem& Count)
{
    Count.Add(4);
}
