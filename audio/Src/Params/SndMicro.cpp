/*=============================================================================
    SndMicro.cpp: microphones, parameter conversion and virtual speakers.
=============================================================================*/
#include "AudioPrivate.h"

// Keeps the microphones in a doubly linked list and turns a 3D sound record into pitch, volume,
// pan, surround or angle for playback. Creation appends at the tail, and every handle passed in
// later is searched in the list before use. Conversion always works with the first microphone, the
// oldest still alive, and applies distance, direction and Doppler only if the record is linked to
// it. 2D sounds bypass the microphones entirely. The loudness query walks the whole list instead,
// and the speaker helper places points around the first microphone.
struct FMicro
{
    _MicroParam stParams;
    // Set while a microphone was created without parameters; until some are given, Hears refuses
    // it.
    int32_t bUnset;
    FMicro* pNext;
    FMicro* pPrev;
};

// The list's own count and the separate counter below are changed together on creation and
// destruction.
static struct { FMicro* pFirst; FMicro* pLast; int32_t lCount; } gs_stMicrosSxd = { nullptr, nullptr, 0 };
static int32_t g_iNbMicrosSxd = 0;
static bool gs_bWarnedNoMicro = false;
// Full volume up to 12.0 units, then a linear segment just two fixed-point steps long. With
// unit-length axes the virtual speakers stand at most 10 units away, inside the saturation
// distance.
static _RollOffParam SpeakerRolloff = { 0xC0000, SND_ROLLOFF_NONE, 0xC0001, 0xC0002 };
static SndChannelCountHook GChannelCount = nullptr;
// -96 dB in 16.16: -96 * 65536.
static const SndReal VOLUME_FLOOR = (SndReal)0xFFA00000;

void SndSetChannelCountHook(SndChannelCountHook Hook) { GChannelCount = Hook; }

int32_t SND_fn_eInitSxdMic(_SND_tdstInitStruct*)
{
    // Each destruction moves pFirst on, so the loop empties the list; all handles given out before
    // are invalid afterwards.
    while (gs_stMicrosSxd.pFirst)
        SND_fn_vDestroyMicroSxdMic(gs_stMicrosSxd.pFirst);
    g_iNbMicrosSxd = 0;
    SpeakerRolloff = { 0xC0000, SND_ROLLOFF_NONE, 0xC0001, 0xC0002 };
    return 1;
}

void* SND_fn_hCreateMicroSxdMic(const _MicroParam* Params)
{
    FMicro* Micro = (FMicro*)SND_fn_pvMallocSnd(sizeof(FMicro));
    if (!Micro)
        return nullptr;
    memset(Micro, 0, sizeof(*Micro));
    // The memory was zeroed, so an unset microphone reads as standing at the origin.
    Micro->bUnset = Params ? 0 : 1;
    if (Params)
        Micro->stParams = *Params;
    Micro->pPrev = gs_stMicrosSxd.pLast;
    if (gs_stMicrosSxd.pLast)
        gs_stMicrosSxd.pLast->pNext = Micro;
    else
        gs_stMicrosSxd.pFirst = Micro;
    gs_stMicrosSxd.pLast = Micro;
    gs_stMicrosSxd.lCount++;
    g_iNbMicrosSxd++;
    return Micro;
}

static FMicro* FindMicro(void* Handle)
{
    // Only addresses are compared and the handle is never dereferenced, so null or a handle no
    // longer in the list simply gives null.
    for (FMicro* Micro = gs_stMicrosSxd.pFirst; Micro; Micro = Micro->pNext)
        if (Micro == Handle)
            return Micro;
    return nullptr;
}

void SND_fn_vSetMicroParamSxdMic(void* Handle, const _MicroParam* Params)
{
    FMicro* Micro = FindMicro(Handle);
    if (!Micro || !Params)
        return;
    Micro->stParams = *Params;
    Micro->bUnset = 0;
}

void SND_fn_vDestroyMicroSxdMic(void* Handle)
{
    FMicro* Micro = FindMicro(Handle);
    if (!Micro)
        return;
    // A missing neighbour means the node is an end of the list, so the head or tail pointer moves
    // instead. Both links must be repaired before the memory is released.
    if (Micro->pPrev) Micro->pPrev->pNext = Micro->pNext; else gs_stMicrosSxd.pFirst = Micro->pNext;
    if (Micro->pNext) Micro->pNext->pPrev = Micro->pPrev; else gs_stMicrosSxd.pLast = Micro->pPrev;
    gs_stMicrosSxd.lCount--;
    g_iNbMicrosSxd--;
    SND_fn_vFreeSnd(Micro);
}

static _SND_tdstVectorFloat Minus(const _SND_tdstVectorFloat& A, const _SND_tdstVectorFloat& B)
{
    return { A.x - B.x, A.y - B.y, A.z - B.z };
}

static bool Hears(const _SoundParam* Param, const FMicro* Micro)
{
    // The record names one microphone, so at most one node of the list can pass.
    return !Micro->bUnset && Param->stMicroLink.pMicro == Micro && Param->stMicroLink.bLinked;
}

static SndReal RollOffVolume(const _SoundParam* Param, const FMicro* Micro)
{
    const _SND_tdstVectorFloat D = Minus(Param->stPosition, Micro->stParams.stPosition);
    const float Distance = SND_fn_fPseudoNormeVectorSnd(&D);
    return (Param->ulFlags & SND_PARAM_ROLLOFF) ? SND_fn_rDistanceToVolumeEx(Distance, &Param->stRollOff)
                                               : SND_fn_rDistanceToVolume(Distance);
}

// Degrees from the front axis towards the lateral axis, 0..359.
static int32_t Angle(const _SND_tdstVectorFloat& D, const _MicroParam& M)
{
    const float W = SND_fn_fScalaireVectorSnd(&D, &M.stFront);
    const float V = SND_fn_fScalaireVectorSnd(&D, &M.stLateral);
    float U;
    // Zero components are handled apart to avoid dividing by zero; a source level with the
    // microphone on both axes counts as straight ahead.
    if (W == 0.0f && V == 0.0f)
        U = 0.0f;
    else if (W == 0.0f)
        U = V > 0.0f ? 0.25f : 0.75f;
    else if (V == 0.0f)
        U = W > 0.0f ? 0.0f : 0.5f;
    else
    {
        // The ratio loses the signs of V and W, so half or whole turns are added to find the
        // quadrant. With W = -1 and V = 1 the arctangent is -0.125 turn, plus 0.5 gives 0.375, or
        // 135 degrees.
        U = SND_fn_fFastAtan(V / W);
        if (U < 0.0f)
            U += V > 0.0f ? 0.5f : 1.0f;
        else if (U > 0.0f && V < 0.0f)
            U += 0.5f;
        else if (U == 0.0f && V > 0.0f)
            U = 0.5f;
    }
    return (int32_t)(360.0f * U);
}

static void Snd_ParConv_ConvertWithOneMicro(const _SoundParam* Param, _PrivateSoundParam* Private, const FMicro* Micro)
{
    // These neutral values remain when the microphone does not hear the sound; the record's own
    // pitch and volume then pass through unchanged.
    float Doppler = 1.0f;
    SndReal Volume = 0;
    if (Hears(Param, Micro))
    {
        const _MicroParam& M = Micro->stParams;
        const _SND_tdstVectorFloat D = Minus(Param->stPosition, M.stPosition);
        Volume = RollOffVolume(Param, Micro);
        if (Private->eFormat == SND_POSITION_PAN || Private->eFormat == SND_POSITION_PAN_SURROUND)
            Private->ucPan = SND_fn_ucPositionToPan(&Param->stPosition, &M.stPosition, &M.stFront, &M.stLateral);
        if (Private->eFormat == SND_POSITION_PAN_SURROUND)
            Private->ucSurround = SND_fn_ucPositionToDolby(&Param->stPosition, &M.stPosition, &M.stFront);
        if (Private->eFormat == SND_POSITION_ANGLE)
            Private->lAngle = Angle(D, M);
        if (!(Param->ulFlags & SND_PARAM_NO_DOPPLER))
            Doppler = SND_fn_fDopplerPitch(&Param->stPosition, &Param->stSpeed, &M.stPosition, &M.stSpeed);
    }
    Private->rPitch = SND_fn_rMulRealRealSnd(SND_fn_rFloatToReal(65536.0 * Doppler), Param->rPitch);
    // Added in 64 bits and clamped, so extreme volumes cannot wrap around.
    const int64_t Sum = (int64_t)Volume + Param->rVolume;
    Private->rVolume = Sum < VOLUME_FLOOR ? VOLUME_FLOOR : (SndReal)(Sum > INT32_MAX ? INT32_MAX : Sum);
}

void SND_fn_vSndParToPrivSndPar(const _SoundParam* Param, _PrivateSoundParam* Private, _tdePositionFormat Format)
{
    Private->eFormat = Format;
    // Centre, no surround and angle 0 are set first, because later steps fill only what the format
    // asks for.
    Private->ucPan = 64;
    Private->ucSurround = 0;
    Private->lAngle = 0;
    if (Param->ulFlags & SND_PARAM_2D)
    {
        Private->rPitch = Param->rPitch;
        Private->rVolume = Param->rVolume;
        Private->ucPan = Param->ucPan > 128 ? 128 : Param->ucPan;
        return;
    }
    if (!gs_stMicrosSxd.pFirst)
    {
        // Reported once; initialising the module again does not re-arm the warning. The sound then
        // gets normal pitch and 0 dB.
        if (!gs_bWarnedNoMicro)
            SND_fn_vDisplayError(8, "You should define a microphone to play a 3D Sound");
        gs_bWarnedNoMicro = true;
        Private->rPitch = 0x10000;
        Private->rVolume = 0;
        return;
    }
    Snd_ParConv_ConvertWithOneMicro(Param, Private, gs_stMicrosSxd.pFirst);
}

void SND_fn_vBestConvertionForSndParToPrivSndPar(const _SoundParam* Param, _PrivateSoundParam* Private,
                                                 _tdePositionFormat Format, const _tdstBlockResourceMem* Resource, int32_t Track)
{
    const bool bSample = Resource && Resource->eType == SND_RES_SAMPLE;
    const bool bMultitrack = Resource && Resource->eType == SND_RES_MULTITRACK && Track != -1;
    const int32_t Channels = (Resource && GChannelCount) ? GChannelCount(Resource, Track) : 1;
    const bool bMultichannel = (bSample || bMultitrack) && Channels > 1;
    // Several channels already carry their own placement, so they use plain pan. A 2D sound cannot
    // use an angle either, since its conversion fills only the pan.
    if (bMultichannel || (Format == SND_POSITION_ANGLE && (Param->ulFlags & SND_PARAM_2D)))
        Format = SND_POSITION_PAN;
    SND_fn_vSndParToPrivSndPar(Param, Private, Format);
    // Runs after the conversion to override its pan. Resource is not null here, because
    // bMultichannel requires it.
    if (bMultichannel && (bMultitrack || Resource->aData[0] == 0))
        Private->ucPan = 64;
}

SndReal SND_fn_rGetNormeSxd(const _SoundParam* Param)
{
    if (Param->ulFlags & SND_PARAM_2D)
        return 0;
    // No microphone, or none that hears the sound, gives the floor, while a 2D sound counts as 0
    // dB. Only the distance matters; the record's own volume is not included.
    if (!gs_stMicrosSxd.pFirst)
        return VOLUME_FLOOR;
    SndReal Loudest = VOLUME_FLOOR;
    for (const FMicro* Micro = gs_stMicrosSxd.pFirst; Micro; Micro = Micro->pNext)
        if (Hears(Param, Micro))
        {
            const SndReal Volume = RollOffVolume(Param, Micro);
            Loudest = Volume > Loudest ? Volume : Loudest;
        }
    return Loudest;
}

_SND_tdstVectorFloat SND_GetMicroPosition()
{
    return gs_stMicrosSxd.pFirst ? gs_stMicrosSxd.pFirst->stParams.stPosition : _SND_tdstVectorFloat{ 0, 0, 0 };
}

const _RollOffParam* SND_GetSpeakerRolloff() { return &SpeakerRolloff; }

_SND_tdstVectorFloat SND_GetSpeakerPositionFromAngle(_SND_tdeAngle AngleIndex, _tdeSpeaker Speaker)
{
    static const float DEGREES[6] = { 0.0f, 30.0f, 45.0f, 90.0f, 120.0f, 135.0f };
    // The unsigned cast also rejects negative indices, which keeps the table access in range.
    if (!gs_stMicrosSxd.pFirst || (uint32_t)AngleIndex > SND_ANGLE_135)
        return { 0, 0, 0 };
    const _MicroParam& M = gs_stMicrosSxd.pFirst->stParams;
    const float Radians = DEGREES[AngleIndex] * 3.14159265358979f / 180.0f;
    const float C = std::cos(Radians), S = std::sin(Radians);
    // Walks F along the front axis and L along the lateral axis from the microphone. At 30 degrees
    // speaker 1 gets F = 8.66 and L = -5, and speaker 2 the mirrored L = 5.
    auto At = [&M](float F, float L) {
        return _SND_tdstVectorFloat{ M.stPosition.x + F * M.stFront.x + L * M.stLateral.x,
                                     M.stPosition.y + F * M.stFront.y + L * M.stLateral.y,
                                     M.stPosition.z + F * M.stFront.z + L * M.stLateral.z };
    };
    switch (Speaker)
    {
    case SND_SPEAKER_CENTER: return At(10.0f, 0.0f);
    // Speakers 1 and 3 share one formula, as do 2 and 4, so only the angle passed by the caller
    // separates front from rear.
    case SND_SPEAKER_1: case SND_SPEAKER_3: return At(10.0f * C, -10.0f * S);
    case SND_SPEAKER_2: case SND_SPEAKER_4: return At(10.0f * C, 10.0f * S);
    case SND_SPEAKER_5: return At(1.0f, 0.0f);
    default: return { 0, 0, 0 };
    }
}
