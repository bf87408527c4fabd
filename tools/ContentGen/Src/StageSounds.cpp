/*=============================================================================
    StageSounds.cpp: the animation stage's sound board, "StageSounder": an
    unseen actor before the player whose script plays the sounds of its own
    bank ("StageBoard", in the stage's bank set) the ways the game's sounds
    are built and played, in this order:

    - a loop the DSP plays (2.4 kHz), then a crowd of 36 plays at once of a
      quiet 3.2 kHz tone the DSP plays: the DSP's 32 voices sound, the
      crowd's oldest plays die and the loop, the oldest voice, turns
      virtual until the crowd has ended; then the loop is stopped;
    - a sequence of two tones (4 kHz, then 2.8 kHz, 0.2 s each) and a
      silence of 0.1 s, and with
      it a 2.6 kHz tone a tool decodes from IMA-ADPCM;
    - a switch that the actor's switch 3 sets to its second tone (700 Hz,
      not 1.6 kHz);
    - a multilayer whose first layer (1.6 kHz, its volume graph 6 dB down)
      sounds while the actor answers its activation bit, its second (700 Hz)
      otherwise; with it the music manager's theme (1.25 kHz, then 500 Hz),
      the music's channel paused for 0.2 s 0.1 s in, and during its second
      part a second theme (500 Hz, then 1.25 kHz) on its theme channel,
      which follows that part;
    - a shuffled random choice played twice, each of its two tones (4 kHz,
      2.8 kHz) once; with the first, two voices piled on the voices'
      channel (1.4 kHz, then 600 Hz), the second once the first has ended;
    - a long 4.8 kHz tone on the voices' channel, the voice that a second
      play on that channel (of one voice) does not take from it, paused and
      resumed, turned 12 dB down by its channel and faded out by a stop
      event;
    - an event list, the chord of 1.6 kHz and 700 Hz at once; with it a
      switch of events on the actor's switch (2.8 kHz), a 2.2 kHz tone whose
      volume line, set 6 dB down first, the sound set's mix turns to 12 dB
      down for 200 ms and back to 6, and a
      900 Hz tone on a place 1600 units ahead, falling with its distance
      from the project's own roll-off;
    - an echo the board spawns, whose sound set it has play a 3.4 kHz tone
      150 ms on, unstoppable, and which it destroys at once: the tone plays on what the
      device kept of the destroyed actor;
    - its sound set's group (4 kHz now, 2.8 kHz 0.2 s later), with the
      behaviour the set has of its father (1.4 kHz), and its random repeat
      (a short 3.6 kHz pulse every 0.25 s, then stopped).

    Every board sound is 2D, a sine of peak 8000 (-15.25 dB of full scale;
    the crowd's a 32nd of it), with 2 ms ramps at both ends (the loop's
    none); its pitches are none of the stage's other sounds' (the hum's
    1 kHz, the chime's 2 kHz) nor their odd harmonics.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "ContentScripts.h"

#include "SndDataWriter.h"
#include "SndImaAdpcm.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

const char* const ContentStageSounderClass = "StageSounder";

namespace
{
    using namespace ContentScript;

    // The board's tones: pitch and frames at 32 kHz.
    const int32_t BoardPeak = 8000;
    struct FBoardTone
    {
        uint32_t Hz;
        uint32_t Frames;
        int32_t Peak = BoardPeak;
        bool bLoop = false;             // whole periods without ramps, to loop
    };
    enum { ToneA, ToneB, ToneC, ToneD, ToneE, ToneF, ToneG, ToneH, ToneI, ToneJ, ToneK, ToneL, ToneM, ToneN, ToneO, ToneP, NumTones };
    // The crowd's voices: more than the 32 voices the mix has, each of a
    // 32nd of the board's peak.
    const uint32_t CrowdVoices = 36;
    const FBoardTone BoardTones[NumTones] = {
        { 4000, 6400 }, { 2800, 6400 }, { 1600, 9600 }, { 700, 9600 }, { 4800, 38400 }, { 3600, 1920 },
        { 1250, 9600 }, { 500, 9600 }, { 2200, 19200 }, { 900, 9600 }, { 3200, 3200, BoardPeak / 32 },
        { 2400, 9600, BoardPeak, true }, { 2600, 6400 }, { 1400, 6400 }, { 600, 6400 }, { 3400, 6400 },
    };
    const uint32_t BoardRamp = 64;          // 2 ms

    // A sine of the tone's pitch, ramped in and out; rounded to whole steps.
    std::string TonePcm(const FBoardTone& Tone)
    {
        std::string Pcm(Tone.Frames * 2, '\0');
        for (uint32_t i = 0; i < Tone.Frames; i++)
        {
            const uint32_t Edge = std::min(i, Tone.Frames - 1 - i);
            const double Ramp = Edge < BoardRamp && !Tone.bLoop ? (double)Edge / BoardRamp : 1.0;
            const double Value = Tone.Peak * Ramp * std::sin(2.0 * 3.14159265358979 * Tone.Hz * i / 32000.0);
            SndData::PutLE16(Pcm, 2 * i, (int16_t)std::lround(Value));
        }
        return Pcm;
    }

    void PutBE32(std::string& Bytes, size_t At, uint32_t V)
    {
        for (int i = 0; i < 4; i++)
            Bytes[At + i] = (char)(uint8_t)(V >> (24 - 8 * i));
    }
    void PutBE16(std::string& Bytes, size_t At, uint16_t V)
    {
        Bytes[At] = (char)(uint8_t)(V >> 8);
        Bytes[At + 1] = (char)(uint8_t)V;
    }

    // The tone as the DSP plays it: a 64-byte channel header, then DSP-ADPCM
    // frames of 14 samples. The one predictor is the tone's own recurrence
    // (x[n] = 2 cos w x[n-1] - x[n-2]), so what is left to code is the
    // rounding; each frame takes the scale that codes it closest, as the
    // DSP decodes it.
    std::string ToneDspAdpcm(const FBoardTone& Tone)
    {
        const std::string Pcm = TonePcm(Tone);
        const auto Sample = [&](uint32_t i) {
            return (int32_t)(int16_t)((uint8_t)Pcm[2 * i] | (uint16_t)(uint8_t)Pcm[2 * i + 1] << 8);
        };
        const int32_t C1 = (int32_t)std::lround(2.0 * std::cos(2.0 * 3.14159265358979 * Tone.Hz / 32000.0) * 2048.0);
        const int32_t C2 = -2048;
        const uint32_t Frames = (Tone.Frames + 13) / 14;
        std::string Bytes(64 + Frames * 8, '\0');
        int32_t H1 = 0, H2 = 0;
        for (uint32_t f = 0; f < Frames; f++)
        {
            int64_t BestError = -1;
            int32_t BestScale = 0;
            for (int32_t Scale = 0; Scale <= 11; Scale++)
            {
                int32_t Y1 = H1, Y2 = H2;
                int64_t Error = 0;
                for (uint32_t i = f * 14; i < std::min(Tone.Frames, f * 14 + 14); i++)
                {
                    const int32_t Predicted = C1 * Y1 + C2 * Y2;
                    const int32_t Nibble = (int32_t)std::clamp<long>(
                        std::lround((Sample(i) * 2048.0 - Predicted) / (2048.0 * (1 << Scale))), -8, 7);
                    const int32_t Out = std::clamp(((Nibble * (1 << Scale)) * 2048 + Predicted + 1024) >> 11, -32768, 32767);
                    Error += (int64_t)(Out - Sample(i)) * (Out - Sample(i));
                    Y2 = Y1;
                    Y1 = Out;
                }
                if (BestError < 0 || Error < BestError)
                    BestError = Error, BestScale = Scale;
            }
            const size_t At = 64 + f * 8;
            Bytes[At] = (char)(uint8_t)BestScale;            // predictor 0
            for (uint32_t k = 0; k < 14; k++)
            {
                const uint32_t i = f * 14 + k;
                int32_t Nibble = 0;
                if (i < Tone.Frames)
                {
                    const int32_t Predicted = C1 * H1 + C2 * H2;
                    Nibble = (int32_t)std::clamp<long>(
                        std::lround((Sample(i) * 2048.0 - Predicted) / (2048.0 * (1 << BestScale))), -8, 7);
                    const int32_t Out =
                        std::clamp(((Nibble * (1 << BestScale)) * 2048 + Predicted + 1024) >> 11, -32768, 32767);
                    H2 = H1;
                    H1 = Out;
                }
                uint8_t& Byte = (uint8_t&)Bytes[At + 1 + k / 2];
                Byte |= (uint8_t)((Nibble & 15) << (k % 2 ? 0 : 4));
            }
        }
        // The header: samples, loop start and end as nibble addresses (a
        // frame's first two nibbles are its header), the start, the
        // predictors, the gain, the first frame's predictor and scale.
        PutBE32(Bytes, 0, Tone.Frames);
        PutBE32(Bytes, 4, 2);
        const uint32_t Last = Tone.Frames - 1;
        PutBE32(Bytes, 8, Last / 14 * 16 + 2 + Last % 14);
        PutBE32(Bytes, 12, 2);
        PutBE16(Bytes, 0x10, (uint16_t)(int16_t)C1);
        PutBE16(Bytes, 0x12, (uint16_t)(int16_t)C2);
        PutBE16(Bytes, 0x32, (uint16_t)(uint8_t)Bytes[64]);
        // A loop starts again from the first frame, its history none.
        PutBE16(Bytes, 0x38, (uint16_t)(uint8_t)Bytes[64]);
        return Bytes;
    }

    // The tone as a tool decodes it from IMA-ADPCM: a 28-byte header (its
    // version, mono, the first state), the first ten frames as they are,
    // then a nibble a frame, two to a byte, high first, each the one whose
    // decoded step comes closest; an odd last frame kept in the header.
    std::string ToneImaAdpcm(const FBoardTone& Tone)
    {
        const std::string Pcm = TonePcm(Tone);
        const auto Sample = [&](uint32_t i) {
            return (int32_t)(int16_t)((uint8_t)Pcm[2 * i] | (uint16_t)(uint8_t)Pcm[2 * i + 1] << 8);
        };
        const uint32_t Stored = 10;
        std::string Bytes(28, '\0');
        Bytes[0] = 5;
        Bytes.append(Pcm.substr(0, 2 * Stored));
        int32_t Predicted = Sample(Stored - 1), At = 0;
        const uint32_t Coded = (Tone.Frames - Stored) & ~1u;
        for (uint32_t i = Stored; i < Stored + Coded; i++)
        {
            int32_t Best = 0, BestError = -1, BestOut = 0;
            for (int32_t Nibble = 0; Nibble < 16; Nibble++)
            {
                const int32_t Diff = (IMA_STEP[At] * (2 * (Nibble & 7) + 1)) >> 3;
                const int32_t Out = std::clamp((Nibble & 8) ? Predicted - Diff : Predicted + Diff, -32768, 32767);
                if (BestError < 0 || std::abs(Out - Sample(i)) < BestError)
                    Best = Nibble, BestError = std::abs(Out - Sample(i)), BestOut = Out;
            }
            Predicted = BestOut;
            At = std::clamp(At + IMA_INDEX[Best], 0, 88);
            if ((i - Stored) % 2 == 0)
                Bytes += (char)(uint8_t)(Best << 4);
            else
                Bytes.back() = (char)(uint8_t)((uint8_t)Bytes.back() | Best);
        }
        // The state before the first nibble: the last stored frame, step 0.
        Bytes[16] = (char)(uint8_t)Sample(Stored - 1);
        Bytes[17] = (char)(uint8_t)((uint16_t)Sample(Stored - 1) >> 8);
        if (Stored + Coded < Tone.Frames)
        {
            Bytes[24] = 1;
            Bytes[26] = (char)(uint8_t)Sample(Tone.Frames - 1);
            Bytes[27] = (char)(uint8_t)((uint16_t)Sample(Tone.Frames - 1) >> 8);
        }
        return Bytes;
    }

    // A DSP-ADPCM resource whose header and frames lie at At of the bank's
    // waveform block for the DSP (sub-block 0).
    SndData::FResource DspResource(uint32_t Id, const FBoardTone& Tone, uint32_t At, uint32_t Bytes)
    {
        SndData::FResource R(Id, SND_RES_SAMPLE);
        R.Words[48 / 4] = Tone.bLoop ? 1 : 0;
        R.Words[8 / 4] = Bytes - 64;
        R.Words[12 / 4] = At;
        R.Words[16 / 4] = At + 64;
        R.Words[60 / 4] = Tone.Frames;
        R.Words[64 / 4] = Bytes - 64;
        R.Words[80 / 4] = 32000;
        R.Words[84 / 4] = 4;
        R.Words[88 / 4] = 1;
        return R;
    }

    // The bank's resources: the tones (indices ToneA to ToneF), then these.
    enum { ResSequence = NumTones, ResSwitch, ResRandom, ResLayers, ResTheme, ResPause, ResThemeTurned };
    const uint32_t BoardSwitch = 3;

    // The events, in the order of their editor ids.
    enum
    {
        EvSequence, EvSwitch, EvLayers, EvRandom, EvLong, EvStopLong, EvVoiceTone, EvChord, EvToneC, EvToneD,
        EvPulse, EvToneA, EvToneB, EvTheme, EvSwitchEvent, EvLineTone, EvPlaced, EvCrowd, EvToneK, EvLoop, EvIma, EvVoiceOne, EvVoiceTwo, EvEcho, EvThemeTurned, NumEvents
    };
    const uint32_t BoardFirstEventId = 0x2100;
    uint32_t EventId(INT Event) { return BoardFirstEventId + (uint32_t)Event; }

    // The sounds the script plays, each of its event.
    struct FBoardSound
    {
        const char* Name;
        INT Event;
    };
    const FBoardSound BoardSounds[] = {
        { "BoardSequence", EvSequence }, { "BoardSwitch", EvSwitch },     { "BoardLayers", EvLayers },
        { "BoardRandom", EvRandom },     { "BoardLong", EvLong },         { "Stop_BoardLong", EvStopLong },
        { "BoardVoiceTone", EvVoiceTone }, { "BoardChord", EvChord },     { "BoardPulse", EvPulse },
        { "BoardToneA", EvToneA },       { "BoardToneB", EvToneB },       { "BoardMusic", EvTheme },
        { "BoardSwitchEvent", EvSwitchEvent }, { "BoardLineTone", EvLineTone }, { "BoardPlaced", EvPlaced },
        { "BoardCrowd", EvCrowd },       { "BoardLoop", EvLoop },         { "BoardIma", EvIma },
        { "BoardVoiceOne", EvVoiceOne }, { "BoardVoiceTwo", EvVoiceTwo }, { "BoardEcho", EvEcho },
    };
} // namespace

std::string StageBoardBankBytes()
{
    SndData::FBank Bank;
    // The tools' tones in the main memory's block, the DSP's in its own
    // (each on a 32-byte boundary, where its frames must start).
    std::string Pcm, Dsp;
    for (INT t = 0; t < NumTones; t++)
    {
        const FBoardTone& Tone = BoardTones[t];
        if (t == ToneK || t == ToneL)
        {
            const std::string Coded = ToneDspAdpcm(Tone);
            const uint32_t At = ((uint32_t)Dsp.size() + 31u) & ~31u;
            Dsp.resize(At, '\0');
            Bank.Resources.push_back(DspResource(0x2200 + t, Tone, At, (uint32_t)Coded.size()));
            Dsp += Coded;
        }
        else if (t == ToneM)
        {
            const std::string Coded = ToneImaAdpcm(Tone);
            SndData::FResource Ima = SndData::PcmResource(0x2200 + t, Tone.Frames, 0, (uint32_t)Pcm.size());
            Ima.Words[64 / 4] = (uint32_t)Coded.size();
            Ima.Words[92 / 4] = 3;                  // IMA-ADPCM
            Bank.Resources.push_back(Ima);
            Pcm += Coded;
        }
        else
        {
            Bank.Resources.push_back(SndData::PcmResource(0x2200 + t, Tone.Frames, 0, (uint32_t)Pcm.size()));
            Pcm += TonePcm(Tone);
        }
    }
    Bank.WaveForms = { { 1, Pcm }, { 0, Dsp } };
    // The sequence: the 4 kHz tone, the 2.8 kHz tone, 0.1 s of silence.
    Bank.Resources.push_back(SndData::SequenceResource(Bank, 0x2210, { ToneA, ToneB, ResPause }, nullptr, 0.5f));
    Bank.Resources.push_back(SndData::SwitchResource(Bank, 0x2211, { { ToneC, 0 }, { ToneD, 1 } }, BoardSwitch, 0));
    Bank.Resources.push_back(SndData::RandomResource(Bank, 0x2212, { { ToneA, 0x8000, 1 }, { ToneB, 0x8000, 1 } }, 0, 1, 1));
    SndData::FLayer Loud{ ToneC, 0, 0, { { 0, 0, { { 0, -6 << 16 }, { 100, 0 } } } } };
    SndData::FLayer Otherwise{ ToneD, 0, 1, {} };
    Bank.Resources.push_back(SndData::MultiLayerResource(Bank, 0x2213, { Loud, Otherwise }));
    // The music: a theme of two parts, 1.25 kHz then 500 Hz, once.
    SndData::FTheme Theme;
    Theme.Parts = { { ToneG }, { ToneH } };
    Theme.Length = 0.6f;
    Bank.Resources.push_back(Theme.Resource(0x2214, Bank.Extra));
    Bank.Resources.push_back(SndData::SilenceResource(0x2218, 0.1f));
    // The second theme: its parts the other way round, 500 Hz then 1.25 kHz.
    SndData::FTheme Turned = Theme;
    Turned.Parts = { { ToneH }, { ToneG } };
    Bank.Resources.push_back(Turned.Resource(0x2219, Bank.Extra));

    std::vector<SndData::FEvent> Events;
    Events.push_back(SndData::PlayEvent(EventId(EvSequence), ResSequence));
    // The switch's value asked of the actor when it starts.
    SndData::FEvent Switch = SndData::PlayEvent(EventId(EvSwitch), ResSwitch);
    Switch.Words[60 / 4] = 1;
    Switch.Words[96 / 4] = Switch.Words[100 / 4] = 1u << BoardSwitch;
    Events.push_back(Switch);
    // The multilayer's activation bit 0 asked of the actor.
    SndData::FEvent Layers = SndData::PlayEvent(EventId(EvLayers), ResLayers);
    Layers.Words[92 / 4] = 1;
    Events.push_back(Layers);
    Events.push_back(SndData::PlayEvent(EventId(EvRandom), ResRandom));
    // The long tone's volume follows its channel while it plays.
    SndData::FEvent Long = SndData::PlayEvent(EventId(EvLong), ToneE);
    Long.Words[56 / 4] = 1;
    Events.push_back(Long);
    // Stops the long tone's event on its object, fading it out over 0.25 s
    // on the power curve of 0.665 (its gain the fade's remaining part to that
    // power), not a straight line, so that the curve's own shape is heard.
    SndData::FEvent StopLong(EventId(EvStopLong), 2, EvLong, 0x4000);
    StopLong.Words[16 / 4] = FADE_POW_4;
    Events.push_back(StopLong);
    Events.push_back(SndData::PlayEvent(EventId(EvVoiceTone), ToneA));
    // The chord: the two events after it in the list.
    SndData::FEvent Chord(EventId(EvChord), 12, (uint32_t)Bank.Extra.size(), 2);
    SndData::Word(Bank.Extra, EvToneC);
    SndData::Word(Bank.Extra, EvToneD);
    Events.push_back(Chord);
    // Plain plays of a resource each.
    const auto PlainPlays = [&Events](std::initializer_list<std::pair<INT, uint32_t>> Plays) {
        for (const auto& [Event, Resource] : Plays)
            Events.push_back(SndData::PlayEvent(EventId(Event), Resource));
    };
    // The two themes, each on the theme channel of what plays it: a second
    // theme played on the music manager joins the channel the first holds.
    const auto ThemePlay = [&Events](INT Event, uint32_t Resource) {
        SndData::FEvent Play = SndData::PlayEvent(EventId(Event), Resource);
        Play.Words[64 / 4] = 1;
        Events.push_back(Play);
    };
    PlainPlays({ { EvToneC, ToneC }, { EvToneD, ToneD }, { EvPulse, ToneF }, { EvToneA, ToneA }, { EvToneB, ToneB } });
    ThemePlay(EvTheme, ResTheme);
    // A switch of events on the actor's switch 3: the 4 kHz tone's for 0
    // (and by default), the 2.8 kHz one's for 1.
    SndData::FEvent SwitchEvent(EventId(EvSwitchEvent), 11, 0, BoardSwitch);
    SwitchEvent.Words[16 / 4] = EvToneA;
    SwitchEvent.Words[20 / 4] = (uint32_t)Bank.Extra.size();
    SwitchEvent.Words[24 / 4] = 2;
    for (const auto& [Event, Value] : { std::pair<INT, uint32_t>{ EvToneA, 0 }, { EvToneB, 1 } })
    {
        SndData::Word(Bank.Extra, EventId(Event));
        SndData::Word(Bank.Extra, 0);
        SndData::Word(Bank.Extra, Value);
    }
    Events.push_back(SwitchEvent);
    // The 2.2 kHz tone of 0.6 s whose level follows its volume line.
    SndData::FEvent LineTone = SndData::PlayEvent(EventId(EvLineTone), ToneI);
    LineTone.Words[56 / 4] = 1;
    Events.push_back(LineTone);
    // The 900 Hz tone heard in the world, of the project's own roll-off.
    SndData::FEvent Placed = SndData::PlayEvent(EventId(EvPlaced), ToneJ);
    Placed.Words[76 / 4] = 1;
    Events.push_back(Placed);
    // The crowd: the quiet 3.2 kHz tone's event CrowdVoices times at once.
    SndData::FEvent Crowd(EventId(EvCrowd), 12, (uint32_t)Bank.Extra.size(), CrowdVoices);
    for (uint32_t v = 0; v < CrowdVoices; v++)
        SndData::Word(Bank.Extra, EvToneK);
    Events.push_back(Crowd);
    PlainPlays({ { EvToneK, ToneK }, { EvLoop, ToneL }, { EvIma, ToneM }, { EvVoiceOne, ToneN }, { EvVoiceTwo, ToneO },
                 { EvEcho, ToneP } });
    ThemePlay(EvThemeTurned, ResThemeTurned);
    Bank.Events = Events;
    return Bank.Bytes();
}

namespace
{
    enum
    {
        N_GotoState = UObjectNatives::GotoState,
        N_Sleep = AActorNatives::Sleep,
        N_Not = UObjectNatives::Not_PreBool,
        N_EqualEqualIntInt = UObjectNatives::EqualEqual_IntInt,
        N_EqualEqualFloatFloat = UObjectNatives::EqualEqual_FloatFloat,
        N_LessFloatFloat = UObjectNatives::Less_FloatFloat,
        N_Abs = UObjectNatives::Abs,
        N_SubtractFloatFloat = UObjectNatives::Subtract_FloatFloat,
        N_Destroy = AActorNatives::Destroy,
    };
    // The sound set's behaviours the script plays by number.
    enum { BehaviourGroup = 1, BehaviourRepeat = 2, BehaviourMix = 3, BehaviourPlaced = 4, BehaviourInherited = 5 };
    // The music manager's behaviour of the board's theme.
    const INT BoardMusicBehaviour = 1;
    const INT BoardMusicTurnedBehaviour = 2;
    // The height of the listener's eyes at the player start.
    const FLOAT BoardListenerZ = 22.3f;
    // The voices' line while its tone plays, in dB.
    const FLOAT BoardLineVolume = -6.f;

    FScriptAssembler& Sleep(FScriptAssembler& A, FLOAT Seconds)
    {
        return A.Native(N_Sleep).FloatConst(Seconds).EndParms();
    }

    USound* NewSound(UObject* Outer, const char* Name, INT Event)
    {
        USound* const Sound =
            ConstructObject<USound>(USound::StaticClass(), Outer, FName(Name, FNAME_Add), ObjectFlags_Public);
        check(Sound);
        Sound->EventId = EventId(Event);
        return Sound;
    }

    USoundBehavior* NewBehaviour(UObject* Outer, const char* Name, INT Number, EBehaviorType Type, USound* Sound)
    {
        USoundBehavior* const Behaviour = ConstructObject<USoundBehavior>(USoundBehavior::StaticClass(), Outer,
                                                                          FName(Name, FNAME_Add), ObjectFlags_Public);
        check(Behaviour);
        Behaviour->m_iIdentValue = Number;
        Behaviour->IdentName = Name;
        Behaviour->Type = Type;
        Behaviour->SoundEvent = Sound;
        Behaviour->m_strChannel = Sound ? "Sfx" : "";
        return Behaviour;
    }

    // The board's sound set: a group of the 4 kHz tone now and the 2.8 kHz
    // one 200 ms later, and a repeat of the short pulse every 250 ms.
    USoundSet* MakeBoardSet(UObject* Outer, USound* ToneA, USound* ToneB, USound* Pulse, USound* Placed)
    {
        USoundSet* const Set =
            ConstructObject<USoundSet>(USoundSet::StaticClass(), Outer, FName("BoardSounds", FNAME_Add), ObjectFlags_Public);
        check(Set);
        USoundBehavior* const First = NewBehaviour(Outer, "BoardGroupFirst", -1, EBehavior_Event, ToneA);
        USoundBehavior* const Second = NewBehaviour(Outer, "BoardGroupSecond", -1, EBehavior_Event, ToneB);
        USoundBehavior* const Group = NewBehaviour(Outer, "BoardGroup", BehaviourGroup, EBehavior_Group, nullptr);
        DelayedBehavior Now, Later;
        Now.Behavior = First;
        Later.Behavior = Second;
        Later.Delay = 200.f;
        Group->BehaviorGroup.AddItem(Now);
        Group->BehaviorGroup.AddItem(Later);
        USoundBehavior* const Repeat = NewBehaviour(Outer, "BoardRepeat", BehaviourRepeat, EBehavior_RandomFX, Pulse);
        Repeat->m_fDelayMin = Repeat->m_fDelayMax = 250.f;
        // The voices' line 12 dB down for 200 ms, then back where it was.
        USoundBehavior* const Mix = NewBehaviour(Outer, "BoardMix", BehaviourMix, EBehavior_Mix, nullptr);
        Mix->Mix.MixType = EMix_VolumeLine;
        Mix->Mix.SlotType = ESlot_One;
        Mix->Mix.Slot = "Voices";
        Mix->Mix.Volume = -12.f;
        Mix->Mix.Duration = 200.f;
        USoundBehavior* const Placing = NewBehaviour(Outer, "BoardPlacing", BehaviourPlaced, EBehavior_Event, Placed);
        Set->ArrayBehavior.AddItem(Group);
        Set->ArrayBehavior.AddItem(Repeat);
        Set->ArrayBehavior.AddItem(Mix);
        Set->ArrayBehavior.AddItem(Placing);
        // Its father's behaviour 5, which it has not: the 1.4 kHz tone.
        USoundSet* const Father = ConstructObject<USoundSet>(USoundSet::StaticClass(), Outer, FName("BoardBaseSounds", FNAME_Add),
                                                             ObjectFlags_Public);
        USound* const Inherited = NewSound(Outer, "BoardInherited", EvVoiceOne);
        check(Father);
        Father->ArrayBehavior.AddItem(NewBehaviour(Outer, "BoardInheritedTone", BehaviourInherited, EBehavior_Event, Inherited));
        Set->SoundSetFather = Father;
        return Set;
    }
} // namespace

void MakeStageSounderClass()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentStageSounderClass))
        return;
    // What the board spawns and destroys at once, its sound still to come.
    UClass* const EchoClass = MakeScriptClass(Package, "StageSounderEcho", ADecoration::StaticClass());
    for (const auto& [Property, Value] : { std::pair<const char*, const char*>{ "DrawType", "0" }, { "bHidden", "True" },
                                           { "Physics", "0" }, { "bCollideActors", "False" }, { "bBlockActors", "False" },
                                           { "bBlockPlayers", "False" }, { "bStatic", "False" }, { "bNoDelete", "False" } })
        SetDefault(EchoClass, Property, Value);
    UClass* const Class = MakeScriptClass(Package, ContentStageSounderClass, ADecoration::StaticClass());
    UIntProperty* const Long = NewField<UIntProperty>(Class, "LongHandle");
    UIntProperty* const Refused = NewField<UIntProperty>(Class, "RefusedHandle");
    UIntProperty* const Loop = NewField<UIntProperty>(Class, "LoopHandle");
    UObjectProperty* const Echo = NewField<UObjectProperty>(Class, "Echo");
    Echo->PropertyClass = AActor::StaticClass();
    AddFields(Class, { Long, Refused, Loop, Echo });
    const std::vector<UStrProperty*> Verdicts =
        AddVerdicts(Class, { "BoardSequenceLasts", "BoardLongPlays", "BoardVoiceRefused", "BoardChannelVolume",
                             "BoardLongStopped", "BoardLoopStopped", "BoardLineVolume" });

    // Its multilayers' activation bits: all on.
    {
        FFunctionBuilder F(Class, "SoundAskMultiLayerValue", 0);
        F.Add<UIntProperty>("Parameter", In);
        F.Add<UBoolProperty>("bFlag", In);
        F.Add<UIntProperty>("ReturnValue", Ret);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Return().IntOne();
        A.Into(Function);
    }

    UState* const State = NewField<UState>(Class, "Sounding");
    State->IgnoreMask = ~(QWORD)0;
    State->Next = Class->Children;
    Class->Children = State;
    {
        FFunctionBuilder F(Class, "SetInitialState", 0);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Native(N_GotoState).NameConst(State->GetFName()).Nothing().EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }
    USound* Sounds[ARRAY_COUNT(BoardSounds)];
    for (size_t s = 0; s < ARRAY_COUNT(BoardSounds); s++)
        Sounds[s] = NewSound(State, BoardSounds[s].Name, BoardSounds[s].Event);
    const auto SoundOf = [&](INT Event) {
        for (size_t s = 0; s < ARRAY_COUNT(BoardSounds); s++)
            if (BoardSounds[s].Event == Event)
                return Sounds[s];
        check(0);
        return (USound*)nullptr;
    };
    USoundSet* const Set = MakeBoardSet(State, SoundOf(EvToneA), SoundOf(EvToneB), SoundOf(EvPulse), SoundOf(EvPlaced));
    UProperty* const SoundSet = RequiredField(AActor::StaticClass(), "SoundSet");
    // The echo's sound set: its behaviour 1 plays the 3.4 kHz tone 150 ms on,
    // unstoppable.
    USoundSet* const EchoSet = ConstructObject<USoundSet>(USoundSet::StaticClass(), State, FName("BoardEchoSounds", FNAME_Add),
                                                          ObjectFlags_Public);
    USoundBehavior* const EchoLater = NewBehaviour(State, "BoardEchoLater", 1, EBehavior_Event, SoundOf(EvEcho));
    check(EchoSet);
    EchoLater->m_fDelay = 150.f;
    // Not stoppable: the actor's end does not cancel it.
    EchoLater->m_bIsStoppable = 0;
    EchoSet->ArrayBehavior.AddItem(EchoLater);

    UFunction* const PlaySound = DeclareNative(AActor::StaticClass(), "PlaySound", "Os?f?b", 'i');
    UFunction* const SetSoundSwitch = DeclareNative(AActor::StaticClass(), "SetSoundSwitch", "bb");
    UFunction* const SoundPause = DeclareNative(AActor::StaticClass(), "SoundPause", "?s");
    UFunction* const SoundResume = DeclareNative(AActor::StaticClass(), "SoundResume", "?s");
    UFunction* const SoundStopInstance = DeclareNative(AActor::StaticClass(), "SoundStopInstance", "i");
    UFunction* const SoundPauseAll = DeclareNative(AActor::StaticClass(), "SoundPauseAll", "?s");
    UFunction* const SoundResumeAll = DeclareNative(AActor::StaticClass(), "SoundResumeAll", "?s");
    UFunction* const SoundIsPlaying = DeclareNative(AActor::StaticClass(), "SoundIsPlaying", "is", 'u');
    UFunction* const GetSoundDuration = DeclareNative(AActor::StaticClass(), "GetSoundDuration", "O", 'f');
    UFunction* const SetChannelVolume = DeclareNative(AActor::StaticClass(), "SoundSetChannelVolume", "sf?f?bu");
    UFunction* const GetChannelVolume = DeclareNative(AActor::StaticClass(), "SoundGetChannelVolume", "s", 'f');
    UFunction* const SetVolumeLine = DeclareNative(AActor::StaticClass(), "SoundSetVolumeLine", "sfu");
    UFunction* const GetVolumeLine = DeclareNative(AActor::StaticClass(), "SoundGetVolumeLine", "s", 'f');
    UFunction* const PlaySoundIndex = DeclareNative(AActor::StaticClass(), "PlaySoundIndex", "io", 'i');
    UFunction* const StopSoundB = DeclareNative(AActor::StaticClass(), "StopSoundB", "b?f?b");
    UFunction* const PlayStreamedVoice = DeclareNative(AActor::StaticClass(), "PlayStreamedVoice", "Osb", 'i');
    UFunction* const PlayMusic = DeclareNative(AActor::StaticClass(), "PlayMusic", "bi");
    UFunction* const PlaySoundOnPosition = DeclareNative(AActor::StaticClass(), "PlaySoundOnPosition", "vOi", 'i');

    FScriptAssembler A;
    const auto Play = [&](INT Event, const char* Slot) -> FScriptAssembler& {
        return A.Final(PlaySound).ObjectConst(SoundOf(Event)).StringConst(Slot).FloatConst(0.f).ByteConst(FADE_LINEAR)
            .EndParms();
    };
    const auto ChannelVolume = [&](FLOAT Volume) {
        A.Final(SetChannelVolume).StringConst("Voice").FloatConst(Volume).FloatConst(0.f).ByteConst(FADE_LINEAR).False()
            .EndParms();
    };
    const auto LineVolume = [&](FLOAT Volume) {
        A.Final(SetVolumeLine).StringConst("Voices").FloatConst(Volume).False().EndParms();
    };
    A.Label("Begin");
    // Its sound set, the board's.
    A.Let().Instance(SoundSet).ObjectConst(Set);
    // The DSP's loop, then the crowd: the DSP keeps 32 of its newest
    // voices, the loop, the oldest, turns virtual and the crowd's oldest
    // die; once the crowd has ended the loop sounds again, until stopped.
    Sleep(A, 0.05f);
    A.Let().Instance(Loop);
    Play(EvLoop, "Sfx");
    Sleep(A, 0.1f);
    Play(EvCrowd, "Sfx");
    Sleep(A, 0.21f);
    A.Final(SoundStopInstance).Instance(Loop).EndParms();
    Sleep(A, 0.04f);
    GiveVerdict(A, Verdicts[5], { [&](FScriptAssembler& S) {
        S.Native(N_Not).Final(SoundIsPlaying).Instance(Loop).StringConst("Sfx").EndParms().EndParms(); } },
                "the DSP's loop stopped", "the DSP's loop still plays");
    Play(EvSequence, "Sfx");
    // With it, the tone coded in IMA-ADPCM.
    Play(EvIma, "Sfx");
    // A sequence lasts as long as its record says: 0.5 s.
    GiveVerdict(A, Verdicts[0], { [&](FScriptAssembler& S) {
        S.Native(N_LessFloatFloat).Native(N_Abs).Native(N_SubtractFloatFloat).Final(GetSoundDuration)
            .ObjectConst(SoundOf(EvSequence)).EndParms().FloatConst(0.5f).EndParms().EndParms().FloatConst(0.01f).EndParms(); } },
                "the sequence lasts 0.5 s", "the sequence does not last 0.5 s");
    Sleep(A, 0.5f);
    A.Final(SetSoundSwitch).ByteConst((BYTE)BoardSwitch).ByteConst(1).EndParms();
    Play(EvSwitch, "Sfx");
    Sleep(A, 0.4f);
    Play(EvLayers, "Sfx");
    // The music manager's theme, heard with the multilayer and the random choice.
    A.Final(PlayMusic).ByteConst(ZIK_Explo).IntConst(BoardMusicBehaviour).EndParms();
    // The music's channel paused 0.1 s in, for 0.2 s.
    Sleep(A, 0.1f);
    A.Final(SoundPauseAll).StringConst("music").EndParms();
    Sleep(A, 0.2f);
    A.Final(SoundResumeAll).StringConst("music").EndParms();
    Sleep(A, 0.1f);
    Play(EvRandom, "Sfx");
    // Two voices piled on the voices' channel: the second waits for the first.
    for (INT Event : { EvVoiceOne, EvVoiceTwo })
        A.Final(PlayStreamedVoice).ObjectConst(SoundOf(Event)).StringConst("Voice").ByteConst(EVoice_Pile).EndParms();
    Sleep(A, 0.25f);
    Play(EvRandom, "Sfx");
    // The second theme on the music's channel while the first's second
    // part plays: the channel goes on with the new theme's first part.
    A.Final(PlayMusic).ByteConst(ZIK_Explo).IntConst(BoardMusicTurnedBehaviour).EndParms();
    Sleep(A, 0.3f);
    // The long tone on the voices' channel, which has room for one voice:
    // a second play there is refused while it plays.
    A.Let().Instance(Long);
    Play(EvLong, "Voice");
    A.Let().Instance(Refused);
    Play(EvVoiceTone, "Voice");
    GiveVerdict(A, Verdicts[1], { [&](FScriptAssembler& S) {
        S.Final(SoundIsPlaying).Instance(Long).StringConst("Voice").EndParms(); } },
                "the long tone plays", "the long tone does not play");
    GiveVerdict(A, Verdicts[2], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualIntInt).Instance(Refused).IntZero().EndParms(); } },
                "the voices' channel refuses a second voice", "the voices' channel took a second voice");
    Sleep(A, 0.2f);
    A.Final(SoundPause).StringConst("All").EndParms();
    Sleep(A, 0.3f);
    A.Final(SoundResume).StringConst("All").EndParms();
    Sleep(A, 0.2f);
    ChannelVolume(-12.f);
    GiveVerdict(A, Verdicts[3], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualFloatFloat).Final(GetChannelVolume).StringConst("Voice").EndParms().FloatConst(-12.f)
            .EndParms(); } },
                "the voices' channel is 12 dB down", "the voices' channel is not 12 dB down");
    Sleep(A, 0.2f);
    // The stop event fades the long tone out over 0.25 s.
    Play(EvStopLong, "Voice");
    Sleep(A, 0.4f);
    GiveVerdict(A, Verdicts[4], { [&](FScriptAssembler& S) {
        S.Native(N_Not).Final(SoundIsPlaying).Instance(Long).StringConst("Voice").EndParms().EndParms(); } },
                "the long tone stopped", "the long tone still plays");
    ChannelVolume(0.f);
    // The voices' line 6 dB down before its tone: the mix below must bring
    // it back to that, not to the line's start.
    LineVolume(BoardLineVolume);
    GiveVerdict(A, Verdicts[6], { [&](FScriptAssembler& S) {
        S.Native(N_EqualEqualFloatFloat).Final(GetVolumeLine).StringConst("Voices").EndParms().FloatConst(BoardLineVolume)
            .EndParms(); } },
                "the voices' line is 6 dB down", "the voices' line is not 6 dB down");
    Play(EvChord, "Sfx");
    // In the same frame: the switch of events, the tone of the voices'
    // line, and the tone on a place 1600 units straight ahead of the
    // listener (at the player start's eyes, facing +X).
    Play(EvSwitchEvent, "Sfx");
    Play(EvLineTone, "Voice");
    // An echo spawned, told to play its tone 150 ms on and destroyed at
    // once: its tone still comes, on what the device kept of it.
    A.Let().Instance(Echo);
    SpawnAtSelf(A.DynamicCast(EchoClass), EchoClass);
    A.Let().Context().Instance(Echo).ContextMember("EchoSet", sizeof(UObject*)).Instance(SoundSet).Label("EchoSet");
    A.ObjectConst(EchoSet);
    A.Context().Instance(Echo).ContextMember("EchoPlay", 4).Final(PlaySoundIndex).IntConst(1).NoObject().EndParms()
        .Label("EchoPlay");
    A.Context().Instance(Echo).ContextMember("EchoGone", 4).Native(N_Destroy).EndParms().Label("EchoGone");
    A.Final(PlaySoundOnPosition).VectorConst(1600.f, 0.f, BoardListenerZ).ObjectConst(Set).IntConst(BehaviourPlaced)
        .EndParms();
    Sleep(A, 0.15f);
    A.Final(PlaySoundIndex).IntConst(BehaviourMix).NoObject().EndParms();
    Sleep(A, 0.25f);
    // The group, and the behaviour the set has of its father.
    A.Final(PlaySoundIndex).IntConst(BehaviourGroup).NoObject().EndParms();
    A.Final(PlaySoundIndex).IntConst(BehaviourInherited).NoObject().EndParms();
    Sleep(A, 0.1f);
    A.Final(PlaySoundIndex).IntConst(BehaviourRepeat).NoObject().EndParms();
    Sleep(A, 0.7f);
    A.Final(StopSoundB).ByteConst(BehaviourRepeat).FloatConst(0.f).ByteConst(FADE_LINEAR).EndParms();
    LineVolume(0.f);
    A.Stop();
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
}

UBOOL AddStageSounder(UPackage* Package, ULevel* Level)
{
    if (!PlaceContentActor(Level, ContentStageSounderClass, FVector(40.f, 0.f, 40.f),
                           "DrawType=0|bHidden=True|Physics=0|bCollideActors=False|bBlockActors=False|"
                           "bBlockPlayers=False|bStatic=False|bNoDelete=False"))
        return 0;
    // The stage's music manager: its sound set's behaviour 1 plays the
    // board's theme on the music's channel.
    AZikManager* const Zik = Cast<AZikManager>(
        PlaceContentActor(Level, "ZikManager", FVector(0.f, 0.f, 300.f), "SND_LastZone=-2|SND_StrAmb=-2"));
    USoundSet* const Set = ConstructObject<USoundSet>(USoundSet::StaticClass(), Package, FName("BoardMusicSet", FNAME_Add),
                                                      ObjectFlags_Public);
    USound* const Music = ConstructObject<USound>(USound::StaticClass(), Package, FName("BoardMusic", FNAME_Add),
                                                  ObjectFlags_Public);
    USoundBehavior* const Behaviour = ConstructObject<USoundBehavior>(USoundBehavior::StaticClass(), Package,
                                                                      FName("BoardMusicTheme", FNAME_Add), ObjectFlags_Public);
    USound* const Turned = ConstructObject<USound>(USound::StaticClass(), Package, FName("BoardMusicTurned", FNAME_Add),
                                                   ObjectFlags_Public);
    USoundBehavior* const TurnedBehaviour = ConstructObject<USoundBehavior>(
        USoundBehavior::StaticClass(), Package, FName("BoardMusicTurnedTheme", FNAME_Add), ObjectFlags_Public);
    if (!Zik || !Set || !Music || !Behaviour || !Turned || !TurnedBehaviour)
        return 0;
    Music->EventId = EventId(EvTheme);
    Turned->EventId = EventId(EvThemeTurned);
    for (const auto& [Each, Ident, Name, Event] :
         { std::tuple<USoundBehavior*, INT, const char*, USound*>{ Behaviour, BoardMusicBehaviour, "Theme", Music },
           { TurnedBehaviour, BoardMusicTurnedBehaviour, "TurnedTheme", Turned } })
    {
        Each->m_iIdentValue = Ident;
        Each->IdentName = Name;
        Each->SoundEvent = Event;
        Each->m_strChannel = "music";
        Set->ArrayBehavior.AddItem(Each);
    }
    Zik->SoundSet = Set;
    return 1;
}
