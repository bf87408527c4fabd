/*=============================================================================
    HuralAudioIni.cpp: Sound.ini: volume lines, channels, roll-off presets
    and parameters; the volume lines, microphone callbacks and channel object
    types made from them in the audio engine; the roll-off queries; and the
    memory statistics of a map.

    Each reader loads the file into a private ini cache of its own and drops
    it afterwards: nothing of Sound.ini reaches GConfig or is written back.
    The file is outside data: no value read from it indexes a table unchecked.
=============================================================================*/
#include "HuralAudioPrivate.h"

// Turns the sections of Sound.ini into lists of key and value pairs, the pairs into volume lines,
// channels, roll-off presets and parameters, and these into objects of the audio engine. Order
// matters. Volume lines are read before channels, because a channel stores the index of its line.
// They are also created before the sound types, because each type is given its line's engine
// handle. The roll-off presets must be read by then too, since the types take their callbacks from
// that table.
static const char* const SoundIni = "Sound.ini";

// One pair of a section, its key stripped of trailing spaces.
struct FSoundIniPair
{
    FString Key;
    FString Value;
};

static FString StripTrailingSpaces(const FString& Text)
{
    INT Len = Text.Len();
    // Testing Len first keeps an empty or all-space text from being indexed at -1. Only spaces are
    // cut, so a trailing tab stays: "Main  " goes from 6 characters to 4.
    while (Len > 0 && (*Text)[Len - 1] == ' ')
        Len--;
    return Text.Left(Len);
}

// The pairs of a section in file order; none for a missing file or section.
static void ReadSection(FConfigCacheIni& Cache, const char* Section, const char* File, TArray<FSoundIniPair>& Pairs)
{
    FConfigSection* const Sec = Cache.GetSectionPrivate(Section, 0, 1, File);
    if (!Sec)
        return;
    for (FConfigSection::TIterator It(*Sec); It; ++It)
    {
        // Pairs are appended and repeated keys are kept, so the caller passes an empty list and
        // decides which duplicate wins. The reference holds only until the next AddZeroed, which
        // may move the array.
        FSoundIniPair& Pair = Pairs(Pairs.AddZeroed());
        Pair.Key = StripTrailingSpaces(It.Key());
        Pair.Value = It.Value();
    }
}

static void ReadSoundIniSection(const char* Section, TArray<FSoundIniPair>& Pairs)
{
    // The cache ends with this call; the pairs hold their own strings and outlive it.
    FConfigCacheIni Cache;
    ReadSection(Cache, Section, SoundIni, Pairs);
}

// Compares names without regard to case and returns INDEX_NONE when none matches. bLast decides
// between duplicates: in the lines Music, Fx, music, a search for "Music" gives 0 without it and 2
// with it.
static INT FindLine(const TArray<S_VolumeLineInfo>& Lines, const FString& Name, UBOOL bLast)
{
    INT Found = INDEX_NONE;
    for (INT i = 0; i < Lines.Num(); i++)
        if (appStricmp(*Lines(i).m_sName, *Name) == 0)
        {
            Found = i;
            if (!bLast)
                break;
        }
    return Found;
}

/*-----------------------------------------------------------------------------
    Readers.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::vGetVolumeLinesFromIni()
{
    m_aVolumeLines.Empty();
    TArray<FSoundIniPair> Pairs;
    ReadSoundIniSection("VolumeLines", Pairs);
    for (const FSoundIniPair& Pair : Pairs)
    {
        // The default is kept as a name, since its line may stand further down the section;
        // vGetChannelsFromIni looks it up later. The key adds no entry, so it does not shift the
        // line indices that channels store.
        if (appStricmp(*Pair.Key, "default") == 0)
        {
            DefaultVolumeLine = Pair.Value;
            continue;
        }
        S_VolumeLineInfo& Line = m_aVolumeLines(m_aVolumeLines.AddZeroed());
        Line.m_sName = Pair.Key;
        // CreateVolumeLines fills in the handle; until then the line exists only in this list.
        Line.m_iVolumeId = nullptr;
        Line.m_fInitVol = appAtof(*Pair.Value);
    }
}

// Applies one key of a channel's own section over the defaults already set. Unknown keys are
// ignored, and a key given twice takes its last usable value.
static void ApplyChannelKey(SChannelInfo& Channel, const FSoundIniPair& Pair, const TArray<S_VolumeLineInfo>& Lines)
{
    if (appStricmp(*Pair.Key, "volume_line") == 0)
    {
        const INT Line = FindLine(Lines, Pair.Value, 0);
        // A name that matches no line leaves the channel on the line it already has.
        if (Line != INDEX_NONE)
            Channel.m_iVolume = Line;
    }
    else if (appStricmp(*Pair.Key, "polyphonie") == 0)
        Channel.m_iPolyphonie = appAtoi(*Pair.Value);
    else if (appStricmp(*Pair.Key, "bUseZis") == 0)
        Channel.m_bUseZIS = appAtoi(*Pair.Value) != 0;
    else if (appStricmp(*Pair.Key, "RolloffNb") == 0)
    {
        // A preset beyond the five names no roll-off: the channel gets preset 0.
        const INT Preset = appAtoi(*Pair.Value);
        // CreateSoundTypes indexes m_RolloffCallbacks with this number without testing it again,
        // so the range has to be enforced here: both -1 and 5 become 0.
        Channel.m_iRolloffNb = Preset >= 0 && Preset < HURAL_ROLLOFF_PRESETS ? Preset : 0;
    }
}

void UHuralAudioSubsystem::vGetChannelsFromIni()
{
    m_aChannels.Empty();
    const INT DefaultLine = Max(FindLine(m_aVolumeLines, DefaultVolumeLine, 1), 0);
    TArray<FSoundIniPair> Pairs;
    FConfigCacheIni Cache;
    ReadSection(Cache, "SoundChannels", SoundIni, Pairs);
    for (const FSoundIniPair& Pair : Pairs)
    {
        // Channels keep the order of the section, and that order matters: iGetChannelFromName
        // gives unknown slots the first one. The zeroed fields also count, as a polyphony of 0
        // means no limit and the roll-off preset starts at 0.
        SChannelInfo& Channel = m_aChannels(m_aChannels.AddZeroed());
        Channel.m_sName = Pair.Key;
        Channel.m_fInitVol = appAtof(*Pair.Value);
        Channel.m_iVolume = DefaultLine;
        Channel.m_bUseZIS = 1;
        Channel.m_bValid = 1;
    }
    for (SChannelInfo& Channel : m_aChannels)
    {
        TArray<FSoundIniPair> Keys;
        // The channel's name is also the name of its own section; without such a section the
        // defaults above stand.
        ReadSection(Cache, *Channel.m_sName, SoundIni, Keys);
        for (const FSoundIniPair& Key : Keys)
            ApplyChannelKey(Channel, Key, m_aVolumeLines);
    }
}

void UHuralAudioSubsystem::vGetRolloffsFromIni()
{
    // Entry k serves preset k, so the order here must follow the Rolloff0 to Rolloff4 sections.
    static const FHuralRolloffCallback Callbacks[HURAL_ROLLOFF_PRESETS] = {
        &GetRolloffForType0, &GetRolloffForType1, &GetRolloffForType2, &GetRolloffForType3, &GetRolloffForType4,
    };
    FConfigCacheIni Cache;
    for (INT k = 0; k < HURAL_ROLLOFF_PRESETS; k++)
    {
        SRolloffParams& Preset = m_RolloffParams[k];
        // Set before reading, so a missing section or key leaves these values and not those of an
        // earlier read. A distance left at -1 looks the same to the queries as a preset that does
        // not exist.
        Preset = { 8.f, -1.f, -1.f, -1.f };
        TArray<FSoundIniPair> Pairs;
        ReadSection(Cache, *FString::Printf("Rolloff%i", k), SoundIni, Pairs);
        for (const FSoundIniPair& Pair : Pairs)
        {
            const FLOAT Value = appAtof(*Pair.Value);
            if (appStricmp(*Pair.Key, "SaturDist") == 0)
                Preset.m_fSaturDist = Value;
            else if (appStricmp(*Pair.Key, "BackgroundDist") == 0)
                Preset.m_fBackgroundDist = Value;
            else if (appStricmp(*Pair.Key, "TransitLinearDist") == 0)
                Preset.m_fTransitLinearDist = Value;
            else if (appStricmp(*Pair.Key, "InaudibleDist") == 0)
                Preset.m_fInaudibleDist = Value;
        }
        m_RolloffCallbacks[k] = Callbacks[k];
    }
}

// A parameter key matches when it begins with the name.
static UBOOL KeyBegins(const FString& Key, const char* Name)
{
    // Only the length of Name is compared, so the key "LogSounds" matches "LogSound", while a key
    // shorter than the name does not match.
    return appStrnicmp(*Key, Name, appStrlen(Name)) == 0;
}

void UHuralAudioSubsystem::vGetParametersFromIni()
{
    // Only these two factors are reset; the other parameters keep their present value when the
    // section does not name them.
    m_fPanFactor = 1.f;
    m_fDopplerFactor = 1.f;
    TArray<FSoundIniPair> Pairs;
    ReadSoundIniSection("Parameters", Pairs);
    for (const FSoundIniPair& Pair : Pairs)
    {
        // Factors outside 0 to 1 are cut to the nearest end: 1.5 becomes 1 and -0.2 becomes 0.
        if (KeyBegins(Pair.Key, "DopplerFactor"))
            m_fDopplerFactor = Clamp(appAtof(*Pair.Value), 0.f, 1.f);
        if (KeyBegins(Pair.Key, "PanFactor"))
            m_fPanFactor = Clamp(appAtof(*Pair.Value), 0.f, 1.f);
        if (KeyBegins(Pair.Key, "LogSound"))
            m_LogSounds = appAtoi(*Pair.Value);
        if (KeyBegins(Pair.Key, "StreamBufferSize"))
            m_fStreamBufferSize = appAtof(*Pair.Value);
        if (KeyBegins(Pair.Key, "StreamAmbFade"))
            m_fStrAmbStopFadeDuration = appAtof(*Pair.Value);
    }
}

/*-----------------------------------------------------------------------------
    Creation in the audio engine.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::CreateVolumeLines()
{
    for (S_VolumeLineInfo& Line : m_aVolumeLines)
    {
        // Stored through the reference into the list, where CreateSoundTypes reads it to attach
        // channels to the line.
        Line.m_iVolumeId = SND_fn_hAddSoundVolumeLine();
        SND_fn_vSetSoundVolumeLine(Line.m_iVolumeId, Line.m_fInitVol);
    }
}

void UHuralAudioSubsystem::CreateMicroCallbacks()
{
    // Static, so the pointer given to the engine stays valid after this method returns. The
    // callbacks are matched to the fields by position.
    static _HM_tdstAllRetSoundMicro Callbacks = { &GetMicroPos, &GetMicroSpeed, &GetMicroNormal, &GetMicroTangeant };
    HM_fn_vSetRetSoundMicros(&Callbacks);
}

void UHuralAudioSubsystem::CreateSoundTypes()
{
    static _HM_tdstAllRetSoundObject Callbacks = {
        &GetActorPos, &GetActorSpeed, &GetExtraCoeff, &GetActorSwitch, &GetActorMultiLayer, &GetObstuction,
    };
    for (SChannelInfo& Channel : m_aChannels)
    {
        // Channels without any volume line have no line to join: they stay unplayable.
        if (!m_aVolumeLines.IsValidIndex(Channel.m_iVolume))
        {
            Channel.m_bValid = 0;
            continue;
        }
        // One callback table serves the types of all channels. The line's handle is null until
        // CreateVolumeLines has run.
        Channel.m_iObjectTypeId = HM_fn_hAddSoundObjectType(&Callbacks, m_aVolumeLines(Channel.m_iVolume).m_iVolumeId);
        HM_fn_vChangeVolumeSoundObjectType(Channel.m_iObjectTypeId, Channel.m_fInitVol, 0.f, SND_E_FADE_LINEAR);
        HM_fn_vSetRetRollOffSoundObjectType(Channel.m_iObjectTypeId, m_RolloffCallbacks[Channel.m_iRolloffNb]);
        HM_fn_vRegisterWaveMarkerCallback(Channel.m_iObjectTypeId, &MarkerCallback);
    }
}

/*-----------------------------------------------------------------------------
    Roll-off queries.
-----------------------------------------------------------------------------*/

// One distance of a preset; -1 for a preset that does not exist.
static FLOAT PresetField(const SRolloffParams (&Presets)[HURAL_ROLLOFF_PRESETS], INT Preset,
                         FLOAT SRolloffParams::*Field)
{
    // The four queries share this range check by passing the member they want, so a preset number
    // from a caller never reads outside the table.
    return Preset >= 0 && Preset < HURAL_ROLLOFF_PRESETS ? Presets[Preset].*Field : -1.f;
}

FLOAT UHuralAudioSubsystem::GetRolloffSaturDist(INT Preset)
{
    return PresetField(m_RolloffParams, Preset, &SRolloffParams::m_fSaturDist);
}

FLOAT UHuralAudioSubsystem::GetRolloffBackgroundDist(INT Preset)
{
    return PresetField(m_RolloffParams, Preset, &SRolloffParams::m_fBackgroundDist);
}

FLOAT UHuralAudioSubsystem::GetRolloffTransitLinearDist(INT Preset)
{
    return PresetField(m_RolloffParams, Preset, &SRolloffParams::m_fTransitLinearDist);
}

FLOAT UHuralAudioSubsystem::GetRolloffInaudibleDist(INT Preset)
{
    return PresetField(m_RolloffParams, Preset, &SRolloffParams::m_fInaudibleDist);
}

/*-----------------------------------------------------------------------------
    Memory statistics.
-----------------------------------------------------------------------------*/

// Kibibytes of the map's main and second memory, from SoundMapMemFile.txt.
static DWORD MapSoundBytes(const FString& MapName)
{
    // A map without a section, or a missing file, leaves both amounts at 0.
    TArray<FSoundIniPair> Pairs;
    FConfigCacheIni Cache;
    ReadSection(Cache, *MapName, "SoundMapMemFile.txt", Pairs);
    INT MainKiB = 0, SecondKiB = 0;
    for (const FSoundIniPair& Pair : Pairs)
    {
        if (KeyBegins(Pair.Key, "Main"))
            MainKiB = appAtoi(*Pair.Value);
        else if (KeyBegins(Pair.Key, "GDDR3"))
            SecondKiB = appAtoi(*Pair.Value);
    }
    // The result is in bytes: 300 for Main and 200 for GDDR3 give 500 * 1024 = 512000. The casts
    // make the addition unsigned, so large values wrap instead of overflowing a signed integer.
    return ((DWORD)MainKiB + (DWORD)SecondKiB) * 1024u;
}

void UHuralAudioSubsystem::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Sound.Banks");
    UAudioSubsystem::CountMem(Count);
    // Adds only the bytes this class has beyond its base class.
    Count.Add(sizeof(UHuralAudioSubsystem) - sizeof(UAudioSubsystem));
    m_aVolumeLines.CountMemExternal(Count, (INT)sizeof(S_VolumeLineInfo));
    m_aChannels.CountMemExternal(Count, (INT)sizeof(SChannelInfo));
    // LoadMap sets the name without folder or extension, and that is the section looked up. Before
    // the first map it is empty and nothing is added.
    if (m_CurrentMapName.Len())
        Count.Add(MapSoundBytes(m_CurrentMapName));
    Count.EndUObject(false);
}
