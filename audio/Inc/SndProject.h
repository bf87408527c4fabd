/*=============================================================================
    SndProject.h: the sound project: its file, its events and resources, the
    load modes and the references between loaded records.

    - The project file and the banks are big-endian; readers turn every field
      into a native record, check every count, offset and size against the
      bytes read, and keep no pointer in a 32-bit slot: a resolved reference
      has a pointer-sized field of its own next to the stored id.
    - Only the bank mode loads data. The map mode initialises and finds
      nothing; the atomic mode is refused.
    - Every public entry takes the sound section for its whole run.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndMemory.h"
#include "SndResource.h"

// The engine version project files and banks are written for (24.6).
#define SND_ENGINE_VERSION 0x00180006u

enum _SND_tdeDataLoadMode : int32_t
{
    SND_E_LOAD_MODE_NONE = -1,
    SND_E_LOAD_MODE_BANK = 0,
    SND_E_LOAD_MODE_MAP = 1,
    SND_E_LOAD_MODE_ATOMIC = 2,
};

// Result codes.
#define SND_S_OK            0
#define SND_E_FAIL          ((int32_t)0x80004005)
#define SND_E_ACCESSDENIED  ((int32_t)0x80070005)
#define SND_E_INVALIDARG    ((int32_t)0x80070057)

// Editor ids keep their top four bits clear: they carry the key tags.
#define SND_E_ADOT_MASK     0xF0000000u
#define SND_KEY_TAG_EVENT   0x10000000u
#define SND_KEY_TAG_RESOURCE 0x20000000u
#define SND_KEY_TAG_SNDDATA 0x30000000u

struct _tdstBlockResourceMem;

// A sound event. The stored 104 bytes are kept as native words (the byte
// offsets of the stored form name the fields); the references that the
// event's type holds are resolved into the fields after them.
struct _SND_tdstBlockEvent
{
    enum { STORED_SIZE = 104, INITIALISED_AT = 72 };
    uint32_t aulWord[STORED_SIZE / 4];
    // Type 1, 5, 6, 7, 9: the resource. Type 2: the event. Type 4: two events. Type 11: the event at 16.
    void* apRef[2];
    // Type 11: the 12-byte big-endian elements in the bank's extra data (their ids stay ids).
    const uint8_t* pElements;
    // Type 12: the resolved event list (owned; freed when the event is reset).
    _SND_tdstBlockEvent** ppEvents;
    uint32_t ulListCount;

    uint32_t Word(uint32_t ByteOffset) const { return aulWord[ByteOffset / 4]; }
    uint32_t EditorId() const { return aulWord[0]; }
    uint32_t Type() const { return aulWord[1]; }
    uint32_t IsInitialised() const { return aulWord[INITIALISED_AT / 4]; }
};

// A loaded resource: the words every kind shares, then the kind's own data.
struct _tdstBlockResourceMem
{
    uint32_t ulEditorId;
    uint32_t eType;
    SndReal  rVolume;          // volume offset, 16.16 dB
    uint32_t bLoaded;
    uintptr_t aData[28];       // the kind's fields

    // A multitrack with any 3D track (a theme counts by its first part).
    bool IsMultitrack3DResource() const;
    // Outputs of a path playing the resource: a 3D multitrack's track count, else 1.
    uint32_t GetNbPathOutput() const;
};

// An event handle is the address of a loaded event record; 0 is none.
typedef _SND_tdstBlockEvent* SNDObjectHandle;

// A plain, non-owning reference to a loaded record.
template<class T> class CObjectReference
{
public:
    CObjectReference() : m_pObject(nullptr) {}
    CObjectReference(T* Object) : m_pObject(Object) {}
    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    bool operator==(const CObjectReference& Other) const { return m_pObject == Other.m_pObject; }
    bool operator!=(const CObjectReference& Other) const { return m_pObject != Other.m_pObject; }
    bool IsNull() const { return m_pObject == nullptr; }

private:
    T* m_pObject;
};

// The same word, for unions.
struct CObjectUFReference
{
    void* m_pObject;
    template<class T> CObjectReference<T> Get() const { return CObjectReference<T>((T*)m_pObject); }
    template<class T> void Set(const CObjectReference<T>& Ref) { m_pObject = Ref.Get(); }
};

bool    SND_fn_bInitDataLoadSnd(const char* Name);
bool    SND_fn_bDesInitDataLoadSnd();
void    SND_fn_vReloadData();
int32_t SND_fn_vSetProjectDataLoadMode(_SND_tdeDataLoadMode Mode);
_SND_tdeDataLoadMode SND_fn_eGetProjectDataLoadMode();
bool    SND_fn_bIsProjectInitialised();
const char* SND_fn_cGetProjectName();

SNDObjectHandle SND_fn_hGetSoundEventHandleFromEditorId(uint32_t EditorId);
_tdstBlockResourceMem* SND_fn_pstGetResFromEdIdSnd(uint32_t EditorId);
void* SND_fn_pGetBinRes(uint32_t Ref);
void* SND_fn_pGetBinEvent(uint32_t Ref);
// Resolves the event's references; list offsets must lie inside the
// ExtraSize bytes of extraData.
bool  SND_fn_bInitBinEvent(_SND_tdstBlockEvent* Event, const void* extraData, uint32_t ExtraSize);
// Marks an event not initialised and releases what resolving it took.
void  SND_fn_vResetBinEvent(_SND_tdstBlockEvent* Event);
uint32_t SND_fn_ulGetEditorIdFromSoundEventHandle(const SNDObjectHandle& Handle);
uint32_t SND_fn_ulGetEditorIdFromSoundEventName(const char* Name);
bool  SND_fn_bGetPlatformChar(char* Out);

// Object manager of this configuration: sound data stays where it was loaded.
void*   SND_fn_pGetBinSndData(uint32_t Id, void* Data);
int32_t SND_fn_eGetAtomicLoadingPolicy();
bool    SND_IsAtomicLazy();

// Map mode: never holds a map.
bool SND_fn_bInitDataLoadSnd_Map();
bool SND_fn_bDesInitDataLoadSnd_Map();
void SND_fn_vReloadData_Map();
SNDObjectHandle SND_fn_hGetSoundEventHandleFromEditorId_Map(uint32_t EditorId);
_tdstBlockResourceMem* SND_fn_pstGetResFromEdIdSnd_Map(uint32_t EditorId);

// Atomic mode: only its initialisation runs (when a project names it).
bool SND_fn_bInitDataLoadSnd_Atomic();
