/*=============================================================================
    Sound.cpp: the sound asset.
=============================================================================*/
#include "EngineSubsystems.h"
#include "Sound.h"

IMPLEMENT_CLASS(USound)

UAudioSubsystem* USound::Audio = nullptr;

USound::USound()
:   Duration(-1.f)
,   EventHandle(nullptr)
{
}

void USound::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    Ar << EventId;
}

void USound::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Sound");
    UObject::CountMem(Count);
    Count.Add(3 * 4);           // the three fields, as the console counts them
    Count.EndUObject(false);
}

FLOAT USound::GetDuration()
{
    if (Audio && Duration < 0.f)
        Duration = Audio->GetDuration(this);
    return Duration;
}

// A device without channels or lines names none of them.
static const FString GNoAudioName;

const FString& UAudioSubsystem::rsGetChannelName(INT Index) const
{
    return GNoAudioName;
}

const FString& UAudioSubsystem::rsGetVolumeLineName(INT Index) const
{
    return GNoAudioName;
}
