/*=============================================================================
    SoundFiles.cpp: the audio device's data on the disc: System/Sound.ini,
    and the audio project "Talvik" with its one bank in Sounds/bin, written
    as the sound tools store them (big-endian).

    The bank "General", the bank set of the test level, holds six events:
    a second of silence, editor id 0x100, the hum its light plays as its
    ambient sound (ContentHumEventId): two seconds of a 1 kHz triangle wave,
    16-bit PCM, a player's footstep (ContentStepEventId): 80 ms of a
    fading 2 kHz triangle wave, its event playing it at a pitch of 1.25
    (2.5 kHz, 64 ms), the player's gunshot (ContentShotEventId),
    a burst of noise, the swish of the player's sword
    (ContentSlashEventId), the hum again as a dynamic event, for the
    animation stage's speaker (ContentStageHumEventId), and the step again
    heard in the world, from where its actor stands (ContentChimeEventId),
    at its own pitch. The bank "mg_testleve2" holds
    the test level's streamed ambience: a looping event (editor id 0x300)
    on a multitrack of two tracks of soft wind streamed from
    "mg_testleve2.ss7" beside the bank, the file the audio device copies to
    flash memory. Script and the loading screen load its bank set by the
    name "mg_testleve2", which the device prefixes with "__".
=============================================================================*/
#include "ContentGen.h"

#include "SndDataWriter.h"

#include <algorithm>
#include <cstdint>

std::string SoundIniText()
{
    return "[VolumeLines]\r\nMaster=0\r\nVoices=0\r\ndefault=Master\r\n\r\n"
           "[SoundChannels]\r\nSfx=0\r\nVoice=0\r\nmusic=-3\r\nAmbient=-6\r\nMenu=0\r\n\r\n"
           "[Voice]\r\nvolume_line=Voices\r\npolyphonie=1\r\n\r\n"
           "[music]\r\nbUseZis=0\r\n\r\n"
           "[Menu]\r\nbUseZis=0\r\nRolloffNb=1\r\n\r\n"
           "[Rolloff0]\r\nSaturDist=8\r\nInaudibleDist=60\r\n\r\n"
           "[Rolloff1]\r\nSaturDist=1000\r\n\r\n"
           "[Parameters]\r\nDopplerFactor=1\r\nPanFactor=1\r\nLogSound=0\r\nStreamBufferSize=0.7\r\nStreamAmbFade=1\r\n";
}

namespace
{

const uint32_t WindFrames = 64000;      // two seconds at 32 kHz
const uint32_t WindBlend = 4000;        // the end blended into the start
// Quarter-second chunks: the stream's ring (some 70 KB) holds the next
// chunk while one plays, so the wind streams from the disc without a gap.
const uint32_t WindChunks = 8;

// A track of soft wind: white noise through two one-pole low-passes, some
// 30 dB below full scale. The frames past the loop's end are blended into
// its first ones, so that the loop closes without a click. Integer
// arithmetic only: every generation writes the same bytes.
std::vector<int16_t> WindTrack(uint32_t Seed)
{
    std::vector<int32_t> Noise(WindFrames + WindBlend);
    int32_t Low = 0, Lower = 0;
    for (int32_t& Value : Noise)
    {
        Seed = Seed * 1664525u + 1013904223u;
        const int32_t White = (int32_t)(Seed >> 16) - 32768;
        Low += (White - Low) / 16;
        Lower += (Low - Lower) / 16;
        Value = Lower;
    }
    std::vector<int16_t> Track(WindFrames);
    for (uint32_t i = 0; i < WindFrames; i++)
    {
        int32_t Value = Noise[i];
        if (i < WindBlend)
            Value = (Noise[i] * (int32_t)i + Noise[WindFrames + i] * (int32_t)(WindBlend - i)) / (int32_t)WindBlend;
        Track[i] = (int16_t)std::clamp(Value / 4, -32768, 32767);
    }
    return Track;
}

// The MTT stream of the tracks (little-endian 16-bit frames), in even chunks.
std::string WindMtt(const std::vector<std::vector<int16_t>>& Tracks)
{
    std::vector<SndData::FMttTrack> Mtt(Tracks.size());
    for (size_t t = 0; t < Tracks.size(); t++)
        for (uint32_t c = 0; c < WindChunks; c++)
        {
            std::string Bytes;
            for (uint32_t i = WindFrames * c / WindChunks; i < WindFrames * (c + 1) / WindChunks; i++)
            {
                Bytes += (char)(uint8_t)Tracks[t][i];
                Bytes += (char)(uint8_t)((uint16_t)Tracks[t][i] >> 8);
            }
            Mtt[t].Chunks.push_back(Bytes);
        }
    return SndData::MttFile(Mtt);
}

const uint32_t HumFrames = 64000;        // two seconds at 32 kHz
const int32_t HumPeak = 4000;           // some 18 dB below full scale

// The hum: a triangle wave of ContentHumHz, little-endian 16-bit frames,
// rising from zero; integer arithmetic, so every generation writes the same bytes.
std::string HumPcm()
{
    const int32_t Period = 32000 / (int32_t)ContentHumHz;
    std::string Pcm(HumFrames * 2, '\0');
    for (uint32_t i = 0; i < HumFrames; i++)
    {
        const int32_t Phase = (int32_t)(i % (uint32_t)Period) * 4;      // 0 to 4 x Period
        const int32_t Value = Phase < Period ? Phase : Phase < 3 * Period ? 2 * Period - Phase : Phase - 4 * Period;
        SndData::PutLE16(Pcm, 2 * i, (int16_t)(Value * HumPeak / Period));
    }
    return Pcm;
}

const uint32_t StepFrames = 2560;       // 80 ms at 32 kHz
const int32_t StepPeak = 12000;         // some 8 dB below full scale

// A footstep: a triangle wave of ContentStepHz fading out linearly over
// its frames; integer arithmetic, as the hum.
std::string StepPcm()
{
    const int32_t Period = 32000 / (int32_t)ContentStepHz;
    std::string Pcm(StepFrames * 2, '\0');
    for (uint32_t i = 0; i < StepFrames; i++)
    {
        const int32_t Phase = (int32_t)(i % (uint32_t)Period) * 4;
        const int32_t Value = Phase < Period ? Phase : Phase < 3 * Period ? 2 * Period - Phase : Phase - 4 * Period;
        const int32_t Fade = (int32_t)(StepFrames - i);
        SndData::PutLE16(Pcm, 2 * i, (int16_t)((int64_t)Value * StepPeak / Period * Fade / (int32_t)StepFrames));
    }
    return Pcm;
}

// A burst of Frames frames, falling away linearly from Peak: white noise
// for the gun's shot, a falling sweep for the sword's swish through the air.
std::string BurstPcm(uint32_t Frames, int32_t Peak, bool bNoise)
{
    std::string Pcm(Frames * 2, '\0');
    uint32_t Seed = 0x5407u;
    int32_t Phase = 0;
    for (uint32_t i = 0; i < Frames; i++)
    {
        const int32_t Level = Peak * (int32_t)(Frames - i) / (int32_t)Frames;
        int32_t Value;
        if (bNoise)
        {
            Seed = Seed * 1664525u + 1013904223u;
            Value = ((int32_t)(Seed >> 16) - 32768) * Level / 32768;
        }
        else
        {
            // From 2 kHz down to 500 Hz: a square wave whose half period grows.
            const int32_t Half = 8 + (int32_t)(24 * i / Frames);
            Phase = (Phase + 1) % (2 * Half);
            Value = Phase < Half ? Level : -Level;
        }
        SndData::PutLE16(Pcm, 2 * i, (int16_t)Value);
    }
    return Pcm;
}

// A play event of resource index Resource heard in the world: 3D, its
// roll-off its own, full level within Near world units and falling with the
// distance's logarithm beyond (the audio engine's unit is a hundred of the
// world's).
SndData::FEvent WorldEvent(uint32_t Id, uint32_t Resource, FLOAT Near)
{
    SndData::FEvent Event = SndData::PlayEvent(Id, Resource);
    Event.Words[28 / 4] = (uint32_t)(Near / 100.0f * 65536.0f);
    for (int W = 32 / 4; W < 44 / 4; W++)
        Event.Words[W] = (uint32_t)-1;           // no background, no linear fall, never inaudible
    Event.Words[76 / 4] = 1;
    return Event;
}

} // namespace

std::vector<std::pair<std::string, std::string>> SoundDataFiles()
{
    SndData::FBank Bank;
    // The samples the tools play all lie in the one waveform block of main
    // memory a bank has (sub-block 1), one after the other: the hum, the
    // step, the shot, the swish.
    const uint32_t StepAt = HumFrames * 2, ShotAt = StepAt + StepFrames * 2, SlashAt = ShotAt + ContentShotFrames * 2;
    Bank.Resources = { SndData::SilenceResource(0x200, 1.f), SndData::PcmResource(0x201, HumFrames),
                       SndData::PcmResource(0x202, StepFrames, 0, StepAt),
                       SndData::PcmResource(0x203, ContentShotFrames, 0, ShotAt),
                       SndData::PcmResource(0x204, ContentSlashFrames, 0, SlashAt) };
    Bank.WaveForms = { { 1, HumPcm() + StepPcm() + BurstPcm(ContentShotFrames, 16000, true) +
                                BurstPcm(ContentSlashFrames, 6000, false) } };
    // The events in the order of their editor ids, which a bank is looked up by.
    Bank.Events = { SndData::PlayEvent(0x100, 0), SndData::PlayEvent(ContentHumEventId, 1),
                    SndData::PlayEvent(ContentShotEventId, 3), SndData::PlayEvent(ContentSlashEventId, 4),
                    SndData::PlayEvent(ContentStepEventId, 2), SndData::PlayEvent(ContentStageHumEventId, 1),
                    WorldEvent(ContentChimeEventId, 2, ContentChimeNear) };
    static_assert(ContentHumEventId < ContentShotEventId && ContentShotEventId < ContentSlashEventId &&
                  ContentSlashEventId < ContentStepEventId && ContentStepEventId < ContentStageHumEventId &&
                  ContentStageHumEventId < ContentChimeEventId);
    // The step's event raises its pitch (the event's factor, 16.16 fixed
    // point); the stage's hum is dynamic (the event's word 56).
    Bank.Events[4].Words[16 / 4] = (uint32_t)(ContentStepPitch * 65536.f);
    Bank.Events[5].Words[56 / 4] = 1;
    // A multitrack has two tracks at least: two gusts of wind.
    SndData::FPcmTrack Track;
    Track.Frames = WindFrames;
    const std::vector<std::vector<int16_t>> Wind = { WindTrack(0x5EED0001u), WindTrack(0x5EED0002u) };
    SndData::FBank Ambience;
    Ambience.Resources = { SndData::MultiTrackResource(0x400, Ambience.Extra, { Track, Track }, "mg_testleve2.ss7", 9, true) };
    Ambience.Events = { SndData::PlayEvent(ContentAmbienceEventId, 0) };
    SndData::FProject Project;
    Project.Sets = { { "testleve2", { "General" } }, { "__mg_testleve2", { "mg_testleve2" } },
                     // The animation stage's map: its performer's chime is the step, and
                     // its sound board's own bank.
                     { "AnimStage", { "General", "StageBoard" } } };
    return { { "../Sounds/bin/Talvik.sp7", Project.Bytes() },
             { "../Sounds/bin/General.sb7", Bank.Bytes() },
             { "../Sounds/bin/mg_testleve2.sb7", Ambience.Bytes() },
             { "../Sounds/bin/mg_testleve2.ss7", WindMtt(Wind) },
             // The stage's sound board (StageSounds.cpp).
             { "../Sounds/bin/StageBoard.sb7", StageBoardBankBytes() } };
}

UBOOL WriteContentBytes(const std::string& Path, const std::string& Bytes)
{
    FArchive* const Writer = GFileManager->CreateFileWriter(Path.c_str(), 0, GNull);
    if (!Writer)
        return 0;
    Writer->Serialize(const_cast<char*>(Bytes.data()), (INT)Bytes.size());
    const UBOOL bWritten = Writer->Close();
    delete Writer;
    return bWritten;
}

UBOOL WriteSoundData(std::vector<FContentFile>& Written)
{
    if (!appSaveStringToFile(FString(SoundIniText().c_str()), "Sound.ini"))
        return 0;
    Written.push_back({ "", "Sound.ini" });
    GFileManager->MakeDirectory("../Sounds/bin", 1);
    for (const auto& [Path, Bytes] : SoundDataFiles())
    {
        if (!WriteContentBytes(Path, Bytes))
            return 0;
        Written.push_back({ "", Path });
    }
    return 1;
}
