/*=============================================================================
    SndRenderer.cpp: the console renderer's software mix block and its
    answers about the audio mode.
=============================================================================*/
#include "AudioPrivate.h"

// Pulls one block of interleaved 16-bit stereo from a single child tool and splits it into one run
// of samples per channel, filling with silence whatever the child does not deliver. The child
// methods and GetData share m_pChild, and m_psMix is the scratch block the child writes into.
// Audio modes are checked against the console's own sound setting, which is read again at each
// query.
RGCN* g_pGCNRenderer = nullptr;

// Two channels of 16 bits make 4 bytes a frame.
static const uint32_t MIX_BYTES = RGCN::MIX_FRAMES * 4;
enum { SOUND_MODE_MONO = 0, SOUND_MODE_STEREO = 1 };
enum { AX_MODE_STEREO = 0, AX_MODE_SURROUND = 2 };

RGCN::RGCN()
{
    m_psMix = (int16_t*)SND_fn_pvMallocSnd(MIX_BYTES);
    // The console's setting only tells stereo from the rest here, so surround is never the
    // starting mode; SetAudioModeHW can select it later.
    m_ulAudioMode = SndPlatform().OSGetSoundMode() == SOUND_MODE_STEREO ? SND_AUDIO_STEREO : SND_AUDIO_MONO;
}

RGCN::~RGCN()
{
    if (m_psMix)
        SND_fn_vFreeSnd(m_psMix);
}

int32_t RGCN::AddChild(CTool* Child)
{
    // There is room for one child, and its id is 0, the only one RemoveChild accepts.
    if (m_pChild || !Child || !IsInputFormatValid(Child->GetOutputFormat()))
        return -1;
    m_pChild = Child;
    m_ulNbChild = 1;
    return 0;
}

bool RGCN::RemoveChild(int32_t Id)
{
    if (!m_pChild || Id != 0)
        return false;
    m_pChild = nullptr;
    m_ulNbChild = 0;
    return true;
}

bool RGCN::SetOutputFormat(const _SND_tdstToolFormat& Format)
{
    if (g_pGCNRenderer)
        return false;                           // fixed once the renderer is in service
    if (!CAudioRenderer::SetOutputFormat(Format) || Format.ulKind != TOOL_FORMAT_PCM)
        return false;
    m_ulBytesPerFrame = Format.ulBits / 8 * Format.ulChannels;
    return true;
}

void RGCN::GetData(int16_t* Out, uint32_t Frames)
{
    if (Frames > MIX_FRAMES)
        Frames = MIX_FRAMES;                    // the mix buffer holds one block
    if (!m_pChild || !m_psMix)
    {
        memset(Out, 0, sizeof(int16_t) * 2 * Frames);
        return;
    }
    _SND_tdstToolBufferSample Request = { Frames, m_psMix };
    uint32_t Delivered = 0;
    const int32_t Answer = m_pChild->GetDataSample(&Request, &Delivered, this);
    uint32_t Copy;
    switch (Answer)
    {
    case C_OK:
    case C_IMMINENT_END_OF_STREAM:
        Copy = Frames;
        break;
    // The data may stop short here, so the child's own count decides, capped at the block.
    case C_END_OF_STREAM:
    case C_PARTIAL_DATA:
        Copy = Delivered < Frames ? Delivered : Frames;
        break;
    default:
        // A failing child (or a silent one) gives silence: replaying the last
        // block would repeat 16 ms of sound.
        Copy = 0;
        break;
    }
    // With Frames = 4 and Copy = 3, the channels land in Out[0..2] and Out[4..6], and the two
    // memsets clear Out[3] and Out[7].
    for (uint32_t I = 0; I < Copy; I++)
    {
        Out[I] = m_psMix[2 * I];
        Out[Frames + I] = m_psMix[2 * I + 1];
    }
    memset(Out + Copy, 0, sizeof(int16_t) * (Frames - Copy));
    memset(Out + Frames + Copy, 0, sizeof(int16_t) * (Frames - Copy));
}

bool RGCN::IsAudioModeHWSupported(_SND_tdeAudioMode Mode) const
{
    const uint32_t Console = SndPlatform().OSGetSoundMode();
    if (Mode == SND_AUDIO_MONO)
        return Console == SOUND_MODE_MONO;
    if (Mode == SND_AUDIO_STEREO || Mode == SND_AUDIO_SURROUND)
        return Console == SOUND_MODE_STEREO;
    return false;
}

bool RGCN::SetAudioModeHW(_SND_tdeAudioMode Mode)
{
    const uint32_t Console = SndPlatform().OSGetSoundMode();
    switch (Mode)
    {
    case SND_AUDIO_MONO:
        return Console == SOUND_MODE_MONO;
    case SND_AUDIO_STEREO:
    case SND_AUDIO_SURROUND:
        // Surround travels over the stereo output, so both modes need the console set to stereo;
        // otherwise nothing is changed.
        if (Console != SOUND_MODE_STEREO)
            return false;
        m_ulAudioMode = Mode;
        SndPlatform().AXSetMode(Mode == SND_AUDIO_SURROUND ? AX_MODE_SURROUND : AX_MODE_STEREO);
        return true;
    default:
        return false;
    }
}

int32_t RGCN::GetSpeakerBusAngle(int32_t Speaker) const
{
    switch (Speaker)
    {
    case 1: case 2: return 2;
    case 3: case 4: return 5;
    default: return 0;
    }
}
