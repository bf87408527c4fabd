/*=============================================================================
    SndVoiceRes.cpp: the voice manager's questions about resources, its
    loading hooks for samples, multitracks and silences, the per-output
    parameters of 3D multitracks and the wave markers a voice crosses.

    Resource questions and loading hooks read only the resource records, so
    banks load whether or not voices can play.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndResourceLoad.h"
#include "SndVoice.h"
#include "SndTheme.h"

// As a time this is 0x7000 = 28672 seconds, nearly eight hours. It stands for "to the end" when a
// voice finishes, so a marker later than that would not be reported.
static const SndReal MARKER_END = 0x70000000;
static const uint32_t STREAM_SIZE_HINT_DEFAULT = (uint32_t)-2;

// Tests for null before reading the type, so callers can pass an empty reference and simply get
// false. The accessors for the loaded records do no such test and are used behind these two.
static bool IsSample(const _tduRefRes& Res) { return !Res.IsNull() && Res->eType == SND_RES_SAMPLE; }
static bool IsMultiTrack(const _tduRefRes& Res) { return !Res.IsNull() && Res->eType == SND_RES_MULTITRACK; }

/*-----------------------------------------------------------------------------
    Questions.
-----------------------------------------------------------------------------*/

bool SndManager::IsResourcePlayedByTools(const _tduRefRes& Res) const
{
    if (Res.IsNull())
        return false;
    switch (Res->eType)
    {
    case SND_RES_THEME:
    case SND_RES_MULTITRACK:
    case SND_RES_SILENCE:
    case 9:
        return true;
    // A sample is the one type whose answer varies: it can be played by the DSP itself or through
    // a voice path, and the renderer decides from the loaded record.
    case SND_RES_SAMPLE:
        return RGCN::IsResPlayedByTools(Res.Get());
    default:
        return false;
    }
}

bool SndManager::IsResourceLooping(const _tduRefRes& Res) const
{
    if (IsSample(Res))
        return RGCN::IsResLooping(Res.Get());
    if (IsMultiTrack(Res))
        return SND_fn_pstMultiTrackOf(Res.Get())->bLooping != 0;
    // A count of 0 means endless. A theme that repeats three times is not looping in this sense,
    // because it comes to an end by itself.
    if (!Res.IsNull() && Res->eType == SND_RES_THEME)
        return SND_fn_pstThemeOf(Res.Get())->loop_count == 0;
    return false;
}

// Returns the address of the list inside the loaded record, not a copy, so the pointer is good
// only until the resource is unloaded. Types without a list of their own, themes among them, give
// null.
static const _tdstWaveMarkerList* MarkersOf(const _tduRefRes& Res)
{
    if (IsSample(Res))
        return &SND_fn_pstSampleOf(Res.Get())->stWaveMarkers;
    if (IsMultiTrack(Res))
        return &SND_fn_pstMultiTrackOf(Res.Get())->stWaveMarkers;
    return nullptr;
}

bool SndManager::IsWaveMarkerToCheck(const _tduRefRes& Res) const
{
    // MarkersOf has no list for a theme, so the count below would always say no. Themes are
    // answered first so that their voices are still checked for markers.
    if (!Res.IsNull() && Res->eType == SND_RES_THEME)
        return true;
    const _tdstWaveMarkerList* List = MarkersOf(Res);
    return List && List->ulCount > 0;
}

const _tdstWaveMarkerList* SndManager::RetrieveWaveMarkerListFromResource(void* Handle) const
{
    const VOICE* Voice = (const VOICE*)Handle;
    return Voice ? MarkersOf(Voice->oResource) : nullptr;
}

// Each word is the largest found over all tracks, taken separately. Tracks of 16 bits, 1 channel,
// 32000 Hz and 16 bits, 2 channels, 24000 Hz give 16, 2, 32000, a format that neither track has
// but that is big enough for both.
void SndManager::GetResOutputFormat(const _tduRefRes& Res, uint32_t* Out) const
{
    Out[0] = Out[1] = Out[2] = 0;
    if (IsSample(Res))
        RGCN::GetResOutputFormat(Res.Get(), &Out[0], &Out[1], &Out[2]);
    else if (IsMultiTrack(Res))
        for (uint32_t T = 0; T < SND_fn_pstMultiTrackOf(Res.Get())->ulNbTracks; T++)
        {
            const uint32_t Words[3] = { SND_fn_ulTrackWord(Res.Get(), T, SND_TRACK_BITS),
                                        SND_fn_ulTrackWord(Res.Get(), T, SND_TRACK_CHANNELS),
                                        SND_fn_ulTrackWord(Res.Get(), T, SND_TRACK_FREQUENCY) };
            for (int I = 0; I < 3; I++)
                Out[I] = Words[I] > Out[I] ? Words[I] : Out[I];
        }
}

// A memory source announces its end half of this word before it: one
// second of the resource's bytes. A stream takes the default ring size.
bool SndManager::GetResourceToolSourceFormat(const _tduRefRes& Res, _SND_tdstToolSourceFormat* Out) const
{
    *Out = {};
    if (IsSample(Res))
    {
        const _tdstTypeSampleMem* S = SND_fn_pstSampleOf(Res.Get());
        // The product is formed in 64 bits because 32000 Hz times a million bytes already exceeds
        // 32 bits. For 32000 Hz, 36576 bytes and 64000 frames the result is 18288 bytes per
        // second. A sample with no frames gives 0 instead of a division by zero.
        const uint64_t BytesPerSecond = S->ulEndFrames ? (uint64_t)S->ulFrequency * S->ulEndBytes / S->ulEndFrames : 0;
        *Out = { S->bStreamed ? 1u : 0u, S->pData, S->ulStreamOffset,
                 S->bStreamed ? STREAM_SIZE_HINT_DEFAULT : (uint32_t)(BytesPerSecond > 0xFFFFFFFFu ? 0xFFFFFFFFu : BytesPerSecond),
                 S->ulEndBytes, S->ulEndFrames };
        return true;
    }
    if (IsMultiTrack(Res))
    {
        // A multitrack takes the default size even when it sits in memory, and its end is left as
        // 0 bytes and 0 frames, since this record holds no such totals.
        const _tdstTypeMultiTrackMem* M = SND_fn_pstMultiTrackOf(Res.Get());
        *Out = { M->bStreamed ? 1u : 0u, M->pData, 0, STREAM_SIZE_HINT_DEFAULT, 0, 0 };
        return true;
    }
    return false;
}

float SndManager::GetLengthSample(const _tduRefRes& Res) const
{
    // -1 marks a resource that is not a sample. It cannot be confused with an empty sample, whose
    // length would be 0.
    return IsSample(Res) ? SND_fn_fConvertRealTimeToFloatTime(RGCN::GetResLength(Res.Get())) : -1.0f;
}

// Word takes a byte offset, and the streaming flag lies at a different one for each type. For a
// multitrack, byte 48 is aulWord[12], which the loader copies into bStreamed. Asking the wrong
// function would read an unrelated word.
bool SndManager::IsResourceStreamedSample(const _tdstBlockResourceDisk* Disk) const { return Disk && Disk->Word(40) != 0; }
bool SndManager::IsResourceStreamedMultiTrack(const _tdstBlockResourceDisk* Disk) const { return Disk && Disk->Word(48) != 0; }

uint32_t SndManager::GetResourceNbChannelMultiTrack(const _tduRefRes& Res) const
{
    uint32_t Most = 0;
    // The type test is part of the loop condition, so anything that is not a multitrack skips the
    // loop and returns 0.
    for (uint32_t T = 0; IsMultiTrack(Res) && T < SND_fn_pstMultiTrackOf(Res.Get())->ulNbTracks; T++)
    {
        const uint32_t Channels = SND_fn_ulTrackWord(Res.Get(), T, SND_TRACK_CHANNELS);
        Most = Channels > Most ? Channels : Most;
    }
    return Most;
}

uint32_t SndManager::GetResourceNbChannel(const _tduRefRes& Res) const
{
    if (IsSample(Res))
        return RGCN::GetResNbChannels(Res.Get());
    return IsMultiTrack(Res) ? GetResourceNbChannelMultiTrack(Res) : 0;
}

// Counts mono tracks that are not plain. With two mono object tracks, one mono plain track and one
// stereo track the answer is 2.
uint32_t SndManager::GetResourceNbVoiceMultiTrack3D(const _tduRefRes& Res) const
{
    uint32_t Voices = 0;
    for (uint32_t T = 0; IsMultiTrack(Res) && T < SND_fn_pstMultiTrackOf(Res.Get())->ulNbTracks; T++)
        if (SND_fn_ulTrackWord(Res.Get(), T, SND_TRACK_CHANNELS) == 1 &&
            SND_fn_ulTrackWord(Res.Get(), T, SND_TRACK_MODE) != SND_TRACK_MODE_PLAIN)
            Voices++;
    return Voices;
}

uint32_t SndManager::GetNbHWVoice(const _tduRefRes& Res) const
{
    if (Res.IsNull())
        return 0;
    // This has to come before the type test below. A 3D multitrack would otherwise be counted by
    // its widest track, giving one voice for ten mono tracks that each need their own.
    if (Res->IsMultitrack3DResource())
        return GetResourceNbVoiceMultiTrack3D(Res);
    if (Res->eType == SND_RES_SAMPLE || Res->eType == SND_RES_MULTITRACK || Res->eType == 9)
        return (uint32_t)RGCN::GetNbHWVoice((int32_t)GetResourceNbChannel(Res));
    return 0;
}

bool SndManager::IsResHWStreamToolCompatible(const _tduRefRes& Res, const _SoundParam* Param) const
{
    // Parameters marked 2D rule out hardware streaming for every type, and so does a null Param,
    // which is tested before its flags are read.
    if (!RGCN::IsHWStreamToolSupported() || Res.IsNull() || !Param || (Param->ulFlags & SND_PARAM_2D))
        return false;
    if (IsSample(Res))
        return RGCN::IsResHWStreamToolCompatible(Res.Get());
    if (!IsMultiTrack(Res) || !SND_fn_pstMultiTrackOf(Res.Get())->bStreamed)
        return false;
    // One track that is not mono disqualifies the whole multitrack. The mode of the tracks is not
    // looked at here; the per-track question below does that.
    for (uint32_t T = 0; T < SND_fn_pstMultiTrackOf(Res.Get())->ulNbTracks; T++)
        if (SND_fn_ulTrackWord(Res.Get(), T, SND_TRACK_CHANNELS) != 1)
            return false;
    return true;
}

bool SndManager::IsMultitrackResHWStreamToolCompatible(const _tduRefRes& Res, const _SoundParam* Param, uint32_t Track) const
{
    if (!RGCN::IsHWStreamToolSupported() || !IsMultiTrack(Res) || !Param || (Param->ulFlags & SND_PARAM_2D) ||
        !SND_fn_pstMultiTrackOf(Res.Get())->bStreamed)
        return false;
    // A track number beyond the table reads as 0 channels and so gives false without a separate
    // range check.
    return SND_fn_ulTrackWord(Res.Get(), Track, SND_TRACK_CHANNELS) == 1 &&
           SND_fn_ulTrackWord(Res.Get(), Track, SND_TRACK_MODE) != SND_TRACK_MODE_PLAIN;
}

/*-----------------------------------------------------------------------------
    Per-output parameters of a 3D multitrack.
-----------------------------------------------------------------------------*/

enum { TRACK_SPEAKER = 0, TRACK_USER_BUS = 1, TRACK_OBJECT = 2, TRACK_PLAIN = 3, TRACK_SPEAKER_BUS7 = 5 };

static void TrackRollOff(const _SoundParam* Param, uint32_t Output, uint32_t Mode, _RollOffParam* Out)
{
    _RollOffParam R = { SND_ROLLOFF_NONE, SND_ROLLOFF_NONE, SND_ROLLOFF_NONE, SND_ROLLOFF_NONE };
    // The first entry for this output wins. Both limits are needed: the count comes from the
    // caller, and the array holds no more than SND_MAX_MT_TRACKS entries. If none matches, the
    // four fields stay at SND_ROLLOFF_NONE and do not fall back to the defaults.
    for (int32_t I = 0; I < Param->lNbMTRollOffs && I < SND_MAX_MT_TRACKS; I++)
        if (Param->astMTRollOff[I].lTrack == (int32_t)Output)
        {
            R = Param->astMTRollOff[I].stRollOff;
            break;
        }
    _RollOffParam Default;
    SND_fn_vGetDefaultRollOff(&Default);
    SndReal* const Fields[] = { &R.rSaturation, &R.rBackground, &R.rLinearTransition, &R.rInaudible };
    const SndReal Defaults[] = { Default.rSaturation, Default.rBackground, Default.rLinearTransition, Default.rInaudible };
    // Defaults are filled in field by field, so an entry can set its own saturation and leave the
    // other three at SND_ROLLOFF_DEFAULT. Fields set to SND_ROLLOFF_NONE are left alone.
    for (int I = 0; I < 4; I++)
        if (*Fields[I] == SND_ROLLOFF_DEFAULT)
            *Fields[I] = Defaults[I];
    // Comes last so that a speaker track takes the speaker roll-off whatever the caller listed for
    // it.
    if (Mode == TRACK_SPEAKER)
        R = *SND_GetSpeakerRolloff();
    *Out = R;
}

void SndManager::ConvertPublicToPrivateSoundParam(const _SoundParam* Param, const _tduRefRes& Res, uint32_t Output, _SoundParam* Out)
{
    *Out = *Param;
    // Everything but a 3D multitrack gets an exact copy of the caller's parameters, whatever
    // Output is.
    if (Res.IsNull() || !Res->IsMultitrack3DResource())
        return;
    Out->ulFlags |= SND_PARAM_NO_DOPPLER;
    const uint32_t Mode = SND_fn_ulTrackWord(Res.Get(), Output, SND_TRACK_MODE);
    const int32_t Bus = Mode == TRACK_SPEAKER_BUS7 ? 7 : (int32_t)SND_fn_ulTrackWord(Res.Get(), Output, SND_TRACK_BUS);
    // The position of these tracks comes from their bus and not from the sound, so a 2D request is
    // dropped for them and they always reach the switch below. Object tracks keep the request,
    // skip the switch and play in 2D.
    if (Mode == TRACK_SPEAKER || Mode == TRACK_USER_BUS)
        Out->ulFlags &= ~(uint32_t)SND_PARAM_2D;
    if (!(Out->ulFlags & SND_PARAM_2D))
        switch (Mode)
        {
        case TRACK_SPEAKER:
            // When the hardware has speaker buses, the sound is placed at the microphone itself.
            // Otherwise the speaker is imitated by a 3D position worked out from the angle of its
            // bus, with an angle of 0 if there is no renderer.
            if (m_pRenderer && Renderer()->IsSpeakerBusSupportedByHW())
                Out->stPosition = SND_GetMicroPosition();
            else
            {
                const int32_t Angle = m_pRenderer ? Renderer()->GetSpeakerBusAngle(Bus) : 0;
                Out->stPosition = SND_GetSpeakerPositionFromAngle((_SND_tdeAngle)Angle, (_tdeSpeaker)Bus);
                // Set here so that the test after the switch installs the speaker roll-off, even
                // if the caller asked for no roll-off.
                Out->ulFlags |= SND_PARAM_ROLLOFF;
            }
            break;
        case TRACK_USER_BUS:
            if (m_pfnUserBus)
                m_pfnUserBus(Bus, &Out->stPosition);
            else
                SND_fn_vDisplayError(24, "User Bus call back is not registered please use SND_fn_vSetRetUserBusCallBack() function");
            break;
        case TRACK_OBJECT:
            // Positions and occlusions are separate lists, each searched for its own first match.
            // A track missing from one keeps the value copied from Param for that part, so a
            // caller need list only the tracks that differ.
            for (int32_t I = 0; I < Param->lNbMTPositions && I < SND_MAX_MT_TRACKS; I++)
                if (Param->astMTPosition[I].lTrack == (int32_t)Output)
                {
                    Out->stPosition = Param->astMTPosition[I].stPosition;
                    break;
                }
            for (int32_t I = 0; I < Param->lNbMTOcclusions && I < SND_MAX_MT_TRACKS; I++)
                if (Param->astMTOcclusion[I].lTrack == (int32_t)Output)
                {
                    Out->stOcclusion = Param->astMTOcclusion[I].stOcclusion;
                    break;
                }
            break;
        case TRACK_PLAIN:
            Out->ulFlags |= SND_PARAM_2D;
            break;
        default:
            break;
        }
    // Must follow the switch, because the speaker case may have just set the flag. Plain tracks
    // keep the caller's roll-off untouched.
    if ((Out->ulFlags & SND_PARAM_ROLLOFF) && Mode != TRACK_PLAIN)
        TrackRollOff(Param, Output, Mode, &Out->stRollOff);
}

/*-----------------------------------------------------------------------------
    Loading hooks.
-----------------------------------------------------------------------------*/

static bool NameFits(const FSndResourceBytes& Bytes, uint32_t At)
{
    // A name fits if it starts inside the extra data and its terminating zero is in there too.
    // With 100 bytes and a name at 96, one of the bytes 96 to 99 must be zero. The At test comes
    // before the subtraction, which would wrap around otherwise.
    return Bytes.pExtra && At < Bytes.ulExtraSize && memchr((const char*)Bytes.pExtra + At, 0, Bytes.ulExtraSize - At);
}

// Only the entry array is freed, since the names belong to the bank. Resetting the list makes a
// second call do nothing.
static void FreeMarkers(_tdstWaveMarkerList* List)
{
    if (List->pEntries)
        SND_fn_vFreeSnd(List->pEntries);
    *List = { nullptr, 0 };
}

// The bank's table is big-endian {name offset, time}; names lie in the
// bank's extra data like the table itself.
static bool BuildMarkers(uint32_t Count, uint32_t TableAt, const FSndResourceBytes& Bytes, _tdstWaveMarkerList* List)
{
    *List = { nullptr, 0 };
    // A resource without markers succeeds before the bank data is looked at, so it loads even when
    // pExtra is null or the table offset is meaningless.
    if (Count == 0)
        return true;
    // An entry is 8 bytes. Dividing the space left, instead of multiplying Count, keeps a huge
    // count from overflowing and passing. With 1000 bytes and the table at 900, at most 100 / 8 =
    // 12 markers are accepted.
    if (!Bytes.pExtra || TableAt > Bytes.ulExtraSize || Count > (Bytes.ulExtraSize - TableAt) / 8)
        return false;
    List->pEntries = SndNewArray<_tdstWaveMarkerEntry>(Count);
    if (!List->pEntries)
        return false;
    const uint8_t* Table = (const uint8_t*)Bytes.pExtra + TableAt;
    for (uint32_t I = 0; I < Count; I++)
    {
        const uint32_t NameAt = SndReadBE32(Table + 8 * I);
        const uint32_t TimeBits = SndReadBE32(Table + 8 * I + 4);
        // One bad name rejects the whole list, and the array is freed here because the caller gets
        // no other chance to see it half filled.
        if (!NameFits(Bytes, NameAt))
        {
            FreeMarkers(List);
            return false;
        }
        float Time;
        // The word has already been put in host order, so its bits are copied into a float
        // unchanged. Assigning it would convert the number instead, and casting the pointer would
        // break the aliasing rules.
        memcpy(&Time, &TimeBits, sizeof(Time));
        List->pEntries[I] = { (const char*)Bytes.pExtra + NameAt, Time };
    }
    // Set after every entry has been written, so a list never shows a count that covers unfilled
    // entries.
    List->ulCount = Count;
    return true;
}

bool SndManager::LoadWaveMarkerListBinary(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    _tdstWaveMarkerList* List;
    uint32_t Count, TableAt;
    if (Disk->Type() == SND_RES_SAMPLE)
    {
        List = &SND_fn_pstSampleOf(Mem)->stWaveMarkers;
        Count = Disk->Word(100);
        TableAt = Disk->Word(104);
    }
    else if (Disk->Type() == SND_RES_MULTITRACK)
    {
        List = &SND_fn_pstMultiTrackOf(Mem)->stWaveMarkers;
        Count = Disk->Word(72);
        TableAt = Disk->Word(76);
    }
    else
        return true;
    if (BuildMarkers(Count, TableAt, Bytes, List))
        return true;
    SndReportf(8, "Wave markers of resource 0x%x lie outside its bank's data.", Disk->EditorId());
    return false;
}

int32_t SndManager::ASyncLoadBinaryResourceSample(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem,
                                                  const FSndResourceBytes& Bytes)
{
    // The sample's record is filled first: it starts by clearing itself.
    const int32_t Handle = RGCN::ASyncLoadResBinary(Disk, Mem, Bytes);
    // The marker list lies inside the sample's record, so it is filled only once the renderer has
    // accepted that record.
    if (Handle == -1)
        return -1;
    return LoadWaveMarkerListBinary(Disk, Mem, Bytes) ? Handle : -1;
}

int32_t SndManager::TestASyncLoadBinaryResourceSample(int32_t Handle) const { return RGCN::TestASyncLoadResBinary(Handle); }

// Fills the shared words and the data pointer. It leaves pTracks, ulNbTracks and the marker list
// alone, which LoadBinaryResourceMultiTrack has set before calling it.
bool SndManager::ConvertResDiskToMemMultiTrack(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem,
                                               const FSndResourceBytes& Bytes)
{
    _tdstTypeMultiTrackMem* M = SND_fn_pstMultiTrackOf(Mem);
    Mem->ulEditorId = Disk->aulWord[0];
    Mem->eType = Disk->aulWord[1];
    Mem->rVolume = (SndReal)Disk->aulWord[5];
    M->ulWord16 = Disk->aulWord[6];
    M->ulChannelId = Disk->aulWord[7];
    M->ulTrackWord = Disk->aulWord[8] << 16;
    M->bLooping = Disk->aulWord[9];
    M->ulWord40 = Disk->aulWord[10];
    M->ulWord44 = Disk->aulWord[11];
    M->ulWord56 = Disk->aulWord[14];
    M->ulWord60 = 0;
    M->bStreamed = Disk->aulWord[12];
    M->ulWord52 = Disk->aulWord[13];
    if (M->bStreamed)
    {
        // The name is checked in place and then used from the bank, so a streamed multitrack needs
        // pExtra but no pData.
        if (!NameFits(Bytes, Disk->Word(68)))
            return false;
        M->pData = (const char*)Bytes.pExtra + Disk->Word(68);
        M->ulStreamWord = Disk->aulWord[15];
        return true;
    }
    if (!Bytes.pData || Disk->aulWord[4] > Bytes.ulDataSize)
        return false;
    M->pData = SND_fn_pGetBinSndData(Disk->Word(64), (uint8_t*)Bytes.pData + Disk->aulWord[4]);
    return true;
}

bool SndManager::LoadBinaryResourceMultiTrack(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem,
                                              const FSndResourceBytes& Bytes)
{
    _tdstTypeMultiTrackMem* M = SND_fn_pstMultiTrackOf(Mem);
    // Has to be the first write to the record: the marker list, the track table and the converted
    // words are all stored in it afterwards and would be wiped by a later clear.
    memset(M, 0, sizeof(*M));
    const uint32_t TableAt = Disk->aulWord[3];
    const uint32_t Tracks = Disk->aulWord[8];
    // The limits also keep the size product below small: 11 tracks take 11 * 52 = 572 bytes, so it
    // cannot overflow.
    if (Tracks < 2 || Tracks > 11)
    {
        SndReportf(8, "Multitrack resource 0x%x has %u tracks; a multitrack has 2 to 11.", Disk->EditorId(), Tracks);
        return false;
    }
    // The offset is compared with the size before it is subtracted, so the difference cannot wrap.
    // With 1000 bytes and the table at 500, 9 tracks (468 bytes) fit and 10 tracks (520 bytes) do
    // not.
    if (!Bytes.pExtra || TableAt > Bytes.ulExtraSize || Tracks * SND_TRACK_BYTES > Bytes.ulExtraSize - TableAt)
    {
        SndReportf(8, "Track table of multitrack resource 0x%x lies outside its bank's data.", Disk->EditorId());
        return false;
    }
    if (!LoadWaveMarkerListBinary(Disk, Mem, Bytes))
        return false;
    M->pTracks = (const uint8_t*)Bytes.pExtra + TableAt;
    M->ulNbTracks = Tracks;
    if (ConvertResDiskToMemMultiTrack(Disk, Mem, Bytes))
        return true;
    // The markers were allocated before the conversion, so a failed conversion must give them back
    // here.
    FreeMarkers(&M->stWaveMarkers);
    return false;
}

// The bank's bytes are not used, since a silence is described completely by its disk record. It
// allocates nothing and cannot fail.
bool SndManager::ConvertResDiskToMemSilence(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes&)
{
    Mem->ulEditorId = Disk->aulWord[0];
    Mem->eType = Disk->aulWord[1];
    Mem->rVolume = (SndReal)Disk->aulWord[5];
    _tdstTypeSilenceMem* S = SND_fn_pstSilenceOf(Mem);
    S->ulWord24 = Disk->aulWord[6];
    S->fDuration = Disk->Float(28);
    return true;
}

bool SndManager::LoadBinaryResourceSilence(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    return ConvertResDiskToMemSilence(Disk, Mem, Bytes);
}

void SndManager::UnloadResourceBinary(_tdstBlockResourceMem* Mem)
{
    if (!Mem)
        return;
    if (Mem->eType == SND_RES_SAMPLE)
    {
        FreeMarkers(&SND_fn_pstSampleOf(Mem)->stWaveMarkers);
        // Sample data is handed back only when the DSP plays it directly. The test reads the
        // record, so it has to run before the unload call.
        if (!RGCN::IsResPlayedByTools(Mem))
            SND_fn_vUnLoadResSample(Mem);
    }
    else if (Mem->eType == SND_RES_MULTITRACK)
        FreeMarkers(&SND_fn_pstMultiTrackOf(Mem)->stWaveMarkers);
}

/*-----------------------------------------------------------------------------
    Wave markers crossed by a voice.
-----------------------------------------------------------------------------*/

bool SndManager::RetrieveWaveMarkersInsideTimeInterval(const _tdstWaveMarkerList* List, SndReal From, SndReal To,
                                                       tdeIntervalState State, const CWaveMarkerParams& Markers)
{
    int32_t Valid = 0;
    // The constructor reports through Valid whether it accepted the two ends. The positions are
    // divided by 65536 to return to seconds, the unit of the marker times.
    const CInterval Interval((float)(From / 65536.0), (float)(To / 65536.0), State, Valid);
    if (!Valid)
    {
        SND_fn_vDisplayError(0, "");
        return false;
    }
    bool SeenInside = false;
    for (uint32_t I = 0; I < List->ulCount; I++)
    {
        const _tdstWaveMarkerEntry& Entry = List->pEntries[I];
        // Markers before the interval are skipped, and the first one outside after a hit ends the
        // scan. This relies on ascending times. With markers at 1, 2, 3 and 4 s and an interval
        // from 2 to 3.5 s, the loop skips 1, reports 2 and 3 and stops at 4. Markers sharing a
        // time are each reported.
        if (!Interval.IsInside(Entry.fTime))
        {
            if (SeenInside)
                break;
            continue;
        }
        SeenInside = true;
        const _SND_tdstWaveMarkerOccurence Occurence(Markers.pUserData, Entry.pszName);
        // When no one is registered for the key the marker is lost, but the scan goes on and the
        // function still returns true.
        if (!CWaveMarkerSubjects::Append(Markers.pKey, Occurence))
            SND_fn_vDisplayError(8, "Wave Marker detected but no Wave Marker callback defined.");
    }
    return true;
}

bool SndManager::GetWaveMarkerOccurenceList(void* Handle, float Position, const CWaveMarkerParams& Markers,
                                            const _tdstWaveMarkerList* List)
{
    // Held to the end of the function, so the stored position cannot change between being read and
    // being replaced.
    FSndToolLock Lock;
    VOICE* Voice = (VOICE*)Handle;
    if (!m_bInit || !Voice)
        return false;
    if (!Voice->bWaveMarkerCheck || !List || List->ulCount == 0)
        return true;
    const SndReal From = Voice->rPreviousPos;
    SndReal To;
    if (Position == -2.0f)
        To = MARKER_END;
    else if (Position == -1.0f)
    {
        Voice->rPreviousPos = 0;
        return true;
    }
    else
        To = SND_fn_rFloatToReal((double)Position * 65536.0);
    // Stored even when nothing is reported. If a looping voice goes from 10 s back to 0.5 s, To is
    // below From, this call reports nothing, and the next interval starts at 0.5 s.
    Voice->rPreviousPos = SND_fn_rFloatToReal((double)Position * 65536.0);
    if (To <= From)
        return true;
    // While the voice plays, the right end is left out. With checks at 1.0, 1.5 and 2.0 s, a
    // marker at exactly 1.5 s is reported by the last interval alone and not twice. At the end no
    // later interval follows, so the closed form is used.
    return RetrieveWaveMarkersInsideTimeInterval(List, From, To, Position == -2.0f ? E_INTERVAL_CLOSED : E_INTERVAL_RIGHT_OPEN, Markers);
}
