// The recording stand-in for the audio engine (FakeAudioEngine.h).
#include "FakeAudioEngine.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

// Answers the audio interface from one global record, GFakeAudio, and plays nothing. Record writes
// calls into its Log, and calls with a later effect also change its maps and lists, which the
// query functions read back. A request that is sent counts as playing until a stop, a kill or
// EndRequest clears its flag, since no clock runs here to end it. HM_fn_vSynchro can then recycle
// ended handles, while SND_fn_vSynchroASyncLoad counts down a pending bank load. All this state
// outlives a test unless Reset is called.
FFakeAudioEngine GFakeAudio;
SND_SMemInterface* SND_SMemInterface::ms_poInstance = nullptr;

// A plain text prefix, so "HM_fn_vPauseSoundObject" also finds the lines of
// HM_fn_vPauseSoundObjectType; a trailing space keeps those out. An empty prefix returns the whole
// log.
std::vector<std::string> FFakeAudioEngine::Calls(const std::string& Prefix) const
{
    std::vector<std::string> Found;
    for (const std::string& Line : Log)
        if (Line.compare(0, Prefix.size(), Prefix) == 0)
            Found.push_back(Line);
    return Found;
}

// Lines are 0x1000 + n, types 0x2000 + n, microphones 0x3000 + n, events 0x4000 + id.
void* FakeHandle(char Kind, int Number)
{
    // Kinds lie 0x1000 apart so that NameOf can tell them from the value alone; a number must stay
    // below 0x1000 to keep its kind and its name. Any letter but l, t and m gives an event: id 7
    // becomes 0x4007.
    const PTRINT Base = Kind == 'l' ? 0x1000 : Kind == 't' ? 0x2000 : Kind == 'm' ? 0x3000 : 0x4000;
    return (void*)(Base + Number);
}

// Undoes FakeHandle, testing the highest range first: 0x2003 reads as "type3", and null as "?0".
// Request handles start at 0x5000 and would read as events, so they are logged by subtraction
// instead.
static std::string NameOf(void* Handle)
{
    const PTRINT H = (PTRINT)Handle;
    const char* const Kind = H >= 0x4000 ? "event" : H >= 0x3000 ? "micro" : H >= 0x2000 ? "type" : H >= 0x1000 ? "line" : "?";
    return Kind + std::to_string(H & 0xFFF);
}

// The space goes before each argument, so a call without arguments logs its bare name. Numbers
// take the stream's default form: true prints as 1, and 2.5f as 2.5.
template<class... TArgs> static void Record(const char* Name, const TArgs&... Args)
{
    std::ostringstream Line;
    Line << Name;
    ((Line << ' ' << Args), ...);
    GFakeAudio.Log.push_back(Line.str());
}

void SND_fn_vSetMaxPrefetchBufferSize(float Size) { Record("SND_fn_vSetMaxPrefetchBufferSize", Size); }
void SND_fn_vSwitchPrefetchBufferSize(bool bLoading) { Record("SND_fn_vSwitchPrefetchBufferSize", bLoading); }
int32_t SND_fn_eInitSound(_SND_tdstInitStruct*) { Record("SND_fn_eInitSound"); return 1; }
void SND_fn_vDesInitSound() { Record("SND_fn_vDesInitSound"); }
void SND_fn_vDisableError() { Record("SND_fn_vDisableError"); }
void SND_fn_vSetSoundDopplerFactor(float Factor) { Record("SND_fn_vSetSoundDopplerFactor", Factor); }
// R is read at once, so it must not be null. Distances of 10, 20, 30 and 40 end the line in "10 20
// 30 40".
void SND_fn_vSetDefaultSoundRollOff(const _SND_tdstRollOffParam* R)
{
    Record("SND_fn_vSetDefaultSoundRollOff", R->fDistSatur, R->fDistBackGround, R->fDistTransitLinear, R->fDistInaudible);
}
void* SND_fn_hAddSoundVolumeLine()
{
    // Counting up before use makes the first handle 0x1001, named line1 in the log.
    void* const Line = FakeHandle('l', ++GFakeAudio.Lines);
    Record("SND_fn_hAddSoundVolumeLine", NameOf(Line));
    return Line;
}
void SND_fn_vSetSoundVolumeLine(void* Line, float dB)
{
    Record("SND_fn_vSetSoundVolumeLine", NameOf(Line), dB);
    // A null line is logged as "?0" but stores no volume, in step with SND_fn_fGetSoundVolumeLine,
    // which answers 0 for null.
    if (Line)
        GFakeAudio.LineVolumes[Line] = dB;
}
void SND_fn_vSetMasterDirectory(const char* Path) { Record("SND_fn_vSetMasterDirectory", Path); }
void SND_fn_vSetCurrentLanguage(const char* Language) { Record("SND_fn_vSetCurrentLanguage", Language); }
int32_t SND_fn_bIsEAXCompatible() { Record("SND_fn_bIsEAXCompatible"); return 0; }
int32_t SND_fn_bEnableEAX(int32_t Enable) { Record("SND_fn_bEnableEAX", Enable); return 0; }
bool SND_fn_bInitDataLoadSnd(const char* Name) { Record("SND_fn_bInitDataLoadSnd", Name); return GFakeAudio.bDataLoads; }
bool SND_fn_bDesInitDataLoadSnd() { Record("SND_fn_bDesInitDataLoadSnd"); return true; }
int32_t SND_fn_vSetProjectDataLoadMode(_SND_tdeDataLoadMode Mode) { Record("SND_fn_vSetProjectDataLoadMode", (int)Mode); return 1; }
void SND_fn_vSetSoundEffect(int32_t Effect) { Record("SND_fn_vSetSoundEffect", Effect); }
void SND_fn_vSynchroSound() { Record("SND_fn_vSynchroSound"); }
SNDObjectHandle SND_fn_hGetSoundEventHandleFromEditorId(uint32_t EditorId)
{
    Record("SND_fn_hGetSoundEventHandleFromEditorId", EditorId);
    // An id counts as loaded only if the test gave it a length; others get null.
    return GFakeAudio.EventLengths.count(EditorId) ? (SNDObjectHandle)FakeHandle('e', (int)EditorId) : nullptr;
}
float SND_fn_fGetLengthSoundEvent(const SNDObjectHandle& Event)
{
    Record("SND_fn_fGetLengthSoundEvent", NameOf(Event));
    // Takes the editor id back out of the handle, 0x4007 giving 7. The subtraction is meaningless
    // for a null event, so the return tests Event too and answers -1, as for an unknown id.
    const auto Found = GFakeAudio.EventLengths.find((uint32_t)((PTRINT)Event - 0x4000));
    return Event && Found != GFakeAudio.EventLengths.end() ? Found->second : -1.f;
}

bool HM_fn_bInit() { Record("HM_fn_bInit"); return true; }
void HM_fn_vDeInit() { Record("HM_fn_vDeInit"); }
void* HM_fn_hCreateSoundMicro()
{
    void* const Micro = FakeHandle('m', ++GFakeAudio.Micros);
    Record("HM_fn_hCreateSoundMicro", NameOf(Micro));
    return Micro;
}
void HM_fn_vSetRetSoundMicros(_HM_tdstAllRetSoundMicro*) { Record("HM_fn_vSetRetSoundMicros"); }
void HM_fn_vDestroyAllSoundMicros() { Record("HM_fn_vDestroyAllSoundMicros"); }
void* HM_fn_hAddSoundObjectType(_HM_tdstAllRetSoundObject*, void* Line)
{
    // Types is also the upper bound of the loop in HM_fn_vChangeVolumeAllSoundObjectTypes, so
    // types must be numbered from 1 without gaps.
    void* const Type = FakeHandle('t', ++GFakeAudio.Types);
    Record("HM_fn_hAddSoundObjectType", NameOf(Line), NameOf(Type));
    return Type;
}
void HM_fn_vChangeVolumeSoundObjectType(void* Type, float Volume, float Duration, _SND_tdeFadeType Fade)
{
    Record("HM_fn_vChangeVolumeSoundObjectType", NameOf(Type), Volume, Duration, (int)Fade);
    GFakeAudio.TypeVolumes[Type] = Volume;
}
void HM_fn_vSetRetRollOffSoundObjectType(void* Type, HMRollOffCallback Callback)
{
    // Only kept, for a test to fetch and call; nothing here runs it.
    GFakeAudio.RollOffs[Type] = Callback;
    Record("HM_fn_vSetRetRollOffSoundObjectType", NameOf(Type));
}
void HM_fn_vRegisterWaveMarkerCallback(void* Type, SndWaveMarkerCallback) { Record("HM_fn_vRegisterWaveMarkerCallback", NameOf(Type)); }
void* HM_fn_lGetSoundObjectFromHMObject(void* SoundObject)
{
    const auto Found = GFakeAudio.MarkerObjects.find(SoundObject);
    // All bits set means no host object, the same value that ObjectName prints as "none".
    return Found != GFakeAudio.MarkerObjects.end() ? Found->second : (void*)~(PTRINT)0;
}
void HM_fn_vSynchro()
{
    Record("HM_fn_vSynchro");
    if (!GFakeAudio.bFreeAtSynchro)
        return;
    // Ending comes before the freeing loop, so these requests give up their handles in this same
    // synchro.
    for (void* const Handle : GFakeAudio.EndAtSynchro)
        GFakeAudio.EndRequest(Handle);
    // Without this, a handle taken again by a new request would be ended at the next synchro.
    GFakeAudio.EndAtSynchro.clear();
    for (FFakeAudioEngine::FRequest& Request : GFakeAudio.Requests)
        if (Request.Handle && !Request.bPlaying)
        {
            GFakeAudio.FreeHandles.push_back(Request.Handle);
            // The record stays in Requests for tests to inspect. Clearing its handle stops a
            // second freeing, and keeps searches by handle from finding this old record before the
            // new owner.
            Request.Handle = nullptr;
        }
}

// Wave-marker occurrences as the audio engine keeps them: an owned copy of the name.
_SND_tdstWaveMarkerOccurence::_SND_tdstWaveMarkerOccurence(void* Object, const char* Name) : hObjectId(Object) { SetName(Name); }
// The copy gets its own string, as both destructors free theirs. SetName frees the old pointer
// first, so pszName has to start out null.
_SND_tdstWaveMarkerOccurence::_SND_tdstWaveMarkerOccurence(const _SND_tdstWaveMarkerOccurence& Other)
    : hObjectId(Other.hObjectId) { SetName(Other.pszName); }
_SND_tdstWaveMarkerOccurence& _SND_tdstWaveMarkerOccurence::operator=(const _SND_tdstWaveMarkerOccurence& Other)
{
    // On self-assignment SetName would free the very string it is about to copy.
    if (this != &Other)
    {
        hObjectId = Other.hObjectId;
        SetName(Other.pszName);
    }
    return *this;
}
_SND_tdstWaveMarkerOccurence::~_SND_tdstWaveMarkerOccurence() { std::free(pszName); }
bool _SND_tdstWaveMarkerOccurence::SetName(const char* Name)
{
    std::free(pszName);
    // strdup matches the free in the destructor. A null name leaves the pointer null, which free
    // accepts.
    pszName = Name ? strdup(Name) : nullptr;
    return true;
}

/*-----------------------------------------------------------------------------
    Requests, volumes, pauses.
-----------------------------------------------------------------------------*/

std::vector<FFakeAudioEngine::FRequest*> FFakeAudioEngine::RequestsOn(void* Object)
{
    // Ended requests are included. The pointers lead into the Requests vector, so a later send may
    // move the records and leave them dangling.
    std::vector<FRequest*> Found;
    for (FRequest& Request : Requests)
        if (Request.Object == Object)
            Found.push_back(&Request);
    return Found;
}

// Writes no log line, so a test can let a sound end by itself without it looking like a stop call.
void FFakeAudioEngine::EndRequest(void* Handle)
{
    for (FRequest& Request : Requests)
        if (Request.Handle == Handle)
            Request.bPlaying = false;
}

// Objects are named by kind only: the no-actor object, or any other.
static std::string ObjectName(void* Object)
{
    // Addresses change from run to run, so they stay out of the log that tests compare.
    return Object == (void*)~(PTRINT)0 ? "none" : Object ? "object" : "null";
}

void* HM_fn_hSendSoundRequest(void* Object, void* Type, SNDObjectHandle Event, int32_t, int32_t, float Fade,
                              _SND_tdeFadeType FadeType, _SND_tdeSynthExcitationType)
{
    Record("HM_fn_hSendSoundRequest", ObjectName(Object), NameOf(Type), NameOf(Event), Fade, (int)FadeType);
    // A refused send is still logged, but adds no request and takes no handle.
    if (GFakeAudio.bRefuseRequests)
        return (void*)~(PTRINT)0;
    // Requests does not shrink on a send or a synchro, so the number stays fresh. If the second
    // send reuses 0x5001, the third still gets 0x5003, because the size is then 2.
    void* Handle = (void*)(PTRINT)(0x5000 + GFakeAudio.Requests.size() + 1);
    if (!GFakeAudio.FreeHandles.empty())
    {
        Handle = GFakeAudio.FreeHandles.back();
        GFakeAudio.FreeHandles.pop_back();
    }
    GFakeAudio.Requests.push_back({ Handle, Object, Type, Event, Fade, (int)FadeType, true });
    return Handle;
}
// Unknown handles and the refusal value answer false. The question itself is not logged.
bool HM_fn_bIsSoundRequestPlaying(void* Handle)
{
    for (const FFakeAudioEngine::FRequest& Request : GFakeAudio.Requests)
        if (Request.Handle == Handle)
            return Request.bPlaying;
    return false;
}
void HM_fn_vStopSoundRequest(void* Handle, float Duration, _SND_tdeFadeType Fade)
{
    // Logs the request's number, so 0x5002 appears as 2. The fade is only recorded: the request
    // ends at once.
    Record("HM_fn_vStopSoundRequest", (PTRINT)Handle - 0x5000, Duration, (int)Fade);
    GFakeAudio.EndRequest(Handle);
}
bool HM_fn_bIsSoundObjectPlaying(void* Object, void* Type)
{
    for (const FFakeAudioEngine::FRequest& Request : GFakeAudio.Requests)
        if (Request.Object == Object && Request.Type == Type && Request.bPlaying)
            return true;
    return false;
}
void HM_fn_vKillSoundObject(void* Object, void* Type, float, _SND_tdeFadeType)
{
    Record("HM_fn_vKillSoundObject", ObjectName(Object), NameOf(Type));
    // Object and type must both match, so the object's sounds on other types play on.
    for (FFakeAudioEngine::FRequest& Request : GFakeAudio.Requests)
        if (Request.Object == Object && Request.Type == Type)
            Request.bPlaying = false;
}
void HM_fn_vKillAllSoundObjects(void* Type, float, _SND_tdeFadeType)
{
    Record("HM_fn_vKillAllSoundObjects", NameOf(Type));
    for (FFakeAudioEngine::FRequest& Request : GFakeAudio.Requests)
        if (Request.Type == Type)
            Request.bPlaying = false;
}
// Only logged: unlike the HM_fn_ kills, it leaves the requests marked as playing.
void SND_fn_vKillAllSoundObjects(void* Type) { Record("SND_fn_vKillAllSoundObjects", Type ? NameOf(Type) : "null"); }
// Pausing and resuming leave bPlaying alone, so a paused request still counts as playing.
void HM_fn_vPauseSoundObject(void* Object, void* Type, float, _SND_tdeFadeType)
{
    Record("HM_fn_vPauseSoundObject", ObjectName(Object), NameOf(Type));
}
void HM_fn_vResumeSoundObject(void* Object, void* Type, float, _SND_tdeFadeType)
{
    Record("HM_fn_vResumeSoundObject", ObjectName(Object), NameOf(Type));
}
void HM_fn_vPauseSoundObjectType(void* Type, float, _SND_tdeFadeType) { Record("HM_fn_vPauseSoundObjectType", NameOf(Type)); }
void HM_fn_vResumeSoundObjectType(void* Type, float, _SND_tdeFadeType) { Record("HM_fn_vResumeSoundObjectType", NameOf(Type)); }
void HM_fn_vPauseAllSoundObjectTypes(float, _SND_tdeFadeType) { Record("HM_fn_vPauseAllSoundObjectTypes"); }
void HM_fn_vResumeAllSoundObjectTypes(float, _SND_tdeFadeType) { Record("HM_fn_vResumeAllSoundObjectTypes"); }
void HM_fn_vChangeVolumeSoundObject(void* Object, void* Type, float Volume, float Duration, _SND_tdeFadeType Fade)
{
    Record("HM_fn_vChangeVolumeSoundObject", ObjectName(Object), NameOf(Type), Volume, Duration, (int)Fade);
    // The new volume holds at once, whatever the duration. Keying by object and type lets one
    // object have a different volume on each type.
    GFakeAudio.ObjectVolumes[{ Object, Type }] = Volume;
}
float HM_fn_fGetVolumeSoundObject(void* Object, void* Type)
{
    const auto Found = GFakeAudio.ObjectVolumes.find({ Object, Type });
    // A pair never set reads as 0 dB.
    return Found == GFakeAudio.ObjectVolumes.end() ? 0.f : Found->second;
}
float HM_fn_fGetVolumeSoundObjectType(void* Type) { return GFakeAudio.TypeVolumes[Type]; }
void HM_fn_vChangeVolumeAllSoundObjectTypes(float Volume, float Duration, _SND_tdeFadeType Fade)
{
    Record("HM_fn_vChangeVolumeAllSoundObjectTypes", Volume, Duration, (int)Fade);
    // Rebuilds each handle from its number. Volumes set per object or per line stay as they were.
    for (int i = 1; i <= GFakeAudio.Types; i++)
        GFakeAudio.TypeVolumes[FakeHandle('t', i)] = Volume;
}
float SND_fn_fGetSoundVolumeLine(void* Line) { return Line ? GFakeAudio.LineVolumes[Line] : 0.f; }

uint32_t SND_fn_ulSendSoundRequestOnRemote(const SNDObjectHandle& Event, uint32_t Remote)
{
    Record("SND_fn_ulSendSoundRequestOnRemote", NameOf(Event), Remote);
    // Every remote request gets this same handle, which the stop call logs in decimal as 119.
    return 0x77;
}
void SND_fn_vStopSoundRequestOnRemote(uint32_t Handle) { Record("SND_fn_vStopSoundRequestOnRemote", Handle); }

/*-----------------------------------------------------------------------------
    Bank sets.
-----------------------------------------------------------------------------*/

bool SND_fn_bTestBankSetExist(const char* Name) { return GFakeAudio.BankSets.count(Name) != 0; }
void* SND_fn_hLoadBankSetASync(const char* Name, _SND_tdeASyncLoadMode Mode)
{
    Record("SND_fn_hLoadBankSetASync", Name, (int)Mode);
    GFakeAudio.LoadedBankSets.push_back(Name);
    // Files add to those of earlier loads until the list is cleared, and those past ten are
    // dropped: sets of seven and five files leave seven and three.
    for (const std::string& File : GFakeAudio.BankSets[Name])
        if (GFakeAudio.LastBankFiles.size() < 10)
            GFakeAudio.LastBankFiles.push_back(File);
    // Loading is reported until SND_fn_vSynchroASyncLoad has run twice, though the set is listed
    // as loaded straight away.
    GFakeAudio.AsyncSteps = 2;
    return nullptr;
}
void* SND_fn_hUnLoadBankSetASync(const char* Name, _SND_tdeASyncLoadMode Mode)
{
    Record("SND_fn_hUnLoadBankSetASync", Name, (int)Mode);
    std::vector<std::string>& Loaded = GFakeAudio.LoadedBankSets;
    for (auto It = Loaded.begin(); It != Loaded.end(); ++It)
        if (*It == Name)
        {
            Loaded.erase(It);
            // Takes off one entry only, so a set loaded twice stays listed once. The loop must
            // also end here because erase invalidates It.
            break;
        }
    // Replaces the count instead of adding to it, so an unload right after a load leaves one step.
    GFakeAudio.AsyncSteps = 1;
    return nullptr;
}
bool SND_fn_bIsAsyncLoading() { return GFakeAudio.AsyncSteps > 0; }
void SND_fn_vSynchroASyncLoad(float)
{
    if (GFakeAudio.AsyncSteps > 0)
        GFakeAudio.AsyncSteps--;
}
void SND_fn_vPurgeUnloadedBank() { Record("SND_fn_vPurgeUnloadedBank"); }
void SND_ClearLastSoundBankLoadedFilenames() { GFakeAudio.LastBankFiles.clear(); }
const char* SND_GetLastSoundBankLoadedFilename(int32_t Index)
{
    // With three files listed, index 2 gives the third, 3 to 9 give an empty string, and 10 gives
    // null. A returned name lasts only until the list changes.
    if (Index < 0 || Index > 9)
        return nullptr;
    return (size_t)Index < GFakeAudio.LastBankFiles.size() ? GFakeAudio.LastBankFiles[Index].c_str() : "";
}
uint32_t SND_fn_ulGetEditorIdFromSoundEventName(const char* Name)
{
    const auto Found = GFakeAudio.EventNames.find(Name);
    // An unknown name gives 0xFFFFFFFF. A known one need not be loaded, as that depends on
    // EventLengths.
    return Found == GFakeAudio.EventNames.end() ? (uint32_t)-1 : Found->second;
}
