/*=============================================================================
    HuralAudioMaps.cpp: following the engine's map changes: what unloading a
    map releases and what loading one loads, the flash copies of a map's
    streamed ambiences, and the bank sets script loads by name.

    A map's bank set is named like the map; script's bank sets carry "__"
    before their name. The streamed-ambience files (".ss7" beside the bank
    files the ambience's bank set loaded) are copied to flash memory, so
    they stream from there instead of competing with the disc: at most
    4 MiB a file, less than 6 MiB a map change, in ten slots that outlive
    map changes while the next map still lists their file.
=============================================================================*/
#include "HuralAudioPrivate.h"

#include "GCNViewport.h"
#include "GCNDrv.h"
#include "trcDisc.h"
#include "nand/nand.h"

#include <cstdio>

enum
{
    AMBIANCE_Slots      = 10,
    AMBIANCE_SlotChars  = 256,          // a path that does not fit a slot is not copied
    AMBIANCE_MaxFile    = 0x400000,     // 4 MiB
    AMBIANCE_MaxTotal   = 0x600000,     // 6 MiB
};

// The streamed-ambience bank set of the current map, and the disc paths of the flash copies.
static FString lastAmbianceName;
static char ambianceFilename[AMBIANCE_Slots][AMBIANCE_SlotChars];

static const char* const AmbianceFolder = "/tmp/kvsdst";

FString GetFilenameOnly(FString Path)
{
    for (INT Slash = Path.InStr("\\"); Slash != INDEX_NONE; Slash = Path.InStr("\\"))
        Path = Path.Mid(Slash + 1);
    const INT Dot = Path.InStr(".");
    return Dot == INDEX_NONE ? Path : Path.Left(Dot);
}

void HuralForgetAmbianceCopies()
{
    lastAmbianceName = FString();
    for (char* const Slot : ambianceFilename)
        Slot[0] = 0;
}

/*-----------------------------------------------------------------------------
    Bank sets by name.
-----------------------------------------------------------------------------*/

// "__" and the name, when it fits the audio engine's name slots.
static UBOOL ScriptBankSetName(const FString& Name, FString& Out)
{
    Out = FString("__") + Name;
    return Out.Len() < AMBIANCE_SlotChars;
}

void UHuralAudioSubsystem::LoadBankset(FString Name)
{
    FString Full;
    if (!m_bInitialized || !ScriptBankSetName(Name, Full))
        return;
    {
        HuralAudioCriticalSection Lock;
        if (SND_fn_bTestBankSetExist(*Full))
            SND_fn_hLoadBankSetASync(*Full, (_SND_tdeASyncLoadMode)0);
    }
    // The drive's check may show the console's screens, whose lock the
    // loading thread holds while it draws and then asks for the device's:
    // it never waits under the device's lock.
    for (;;)
    {
        {
            HuralAudioCriticalSection Lock;
            if (!SND_fn_bIsAsyncLoading())
                break;
        }
        DVDCheckLoading(nullptr);
        HuralAudioCriticalSection Lock;
        SND_fn_vSynchroASyncLoad(0.f);
        FlushFree();
    }
}

void UHuralAudioSubsystem::UnloadBankset(FString Name)
{
    FString Full;
    if (!m_bInitialized || !ScriptBankSetName(Name, Full))
        return;
    HuralAudioCriticalSection Lock;
    if (SND_fn_bTestBankSetExist(*Full))
        SND_fn_hUnLoadBankSetASync(*Full, (_SND_tdeASyncLoadMode)0);
}

BYTE UHuralAudioSubsystem::bIsResourceOnDisk(const FString& EventName) const
{
    return SND_fn_ulGetEditorIdFromSoundEventName(*EventName) != (uint32_t)-1;
}

/*-----------------------------------------------------------------------------
    Maps.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::UnloadMap()
{
    HuralAudioCriticalSection Lock;
    StopAllSoundsButCinematic();
    // The lists, the listeners' zones and the waiting stream point at actors of the level that goes.
    EmptyAmbientLists();
    for (AZoneSoundInfo*& Info : m_CurrentZIS)
        Info = nullptr;
    delete NextStrAmb;
    NextStrAmb = nullptr;
    // Each channel's running fade ends where it stands.
    if (m_bInitialized)
        for (const SChannelInfo& Channel : m_aChannels)
            HM_fn_vChangeVolumeSoundObjectType(Channel.m_iObjectTypeId,
                                               HM_fn_fGetVolumeSoundObjectType(Channel.m_iObjectTypeId), 0.f,
                                               SND_E_FADE_LINEAR);
    if (m_CurrentMapName.Len())
    {
        m_ZikManager = nullptr;
        if (lastAmbianceName.Len())
        {
            UnloadBankset(lastAmbianceName);
            lastAmbianceName = FString();
        }
        if (m_CurrentMapName.Len() < AMBIANCE_SlotChars && SND_fn_bTestBankSetExist(*m_CurrentMapName))
        {
            SND_fn_hUnLoadBankSetASync(*m_CurrentMapName, (_SND_tdeASyncLoadMode)0);
            // The events may be gone with their banks.
            for (TObjectIterator<USound> It; It; ++It)
                It->EventHandle = nullptr;
        }
    }
    while (SND_fn_bIsAsyncLoading())
    {
        SND_fn_vSynchroASyncLoad(0.f);
        FlushFree();
    }
    SND_fn_vPurgeUnloadedBank();
}

// The ".ss7" beside a bank file; false when the path has no extension or
// the result does not fit a slot.
static UBOOL StreamPathOf(const char* BankFile, char (&Out)[AMBIANCE_SlotChars])
{
    const char* const Dot = strrchr(BankFile, '.');
    if (!Dot)
        return 0;
    const INT Written = snprintf(Out, sizeof(Out), "%.*s.ss7", (int)(Dot - BankFile), BankFile);
    return Written > 0 && Written < AMBIANCE_SlotChars;
}

static INT FindSlot(const char* Path)
{
    for (INT i = 0; i < AMBIANCE_Slots; i++)
        if (ambianceFilename[i][0] && appStricmp(ambianceFilename[i], Path) == 0)
            return i;
    return INDEX_NONE;
}

static INT FindEmptySlot()
{
    for (INT i = 0; i < AMBIANCE_Slots; i++)
        if (!ambianceFilename[i][0])
            return i;
    return INDEX_NONE;
}

// Copies the stream files of the bank files just loaded, keeps the copies
// the list still names, and deletes the others.
void UHuralAudioSubsystem::CopyStreamedAmbiences()
{
    NANDCreateDir(AmbianceFolder, 0x3C, 0);     // an existing folder is no error
    UBOOL bUsed[AMBIANCE_Slots] = {};
    INT Copied = 0;
    for (INT i = 0; i < AMBIANCE_Slots; i++)
    {
        const char* const BankFile = SND_GetLastSoundBankLoadedFilename(i);
        if (!BankFile || !BankFile[0])
            break;
        char Path[AMBIANCE_SlotChars];
        if (!StreamPathOf(BankFile, Path))
            continue;
        const INT Kept = FindSlot(Path);
        if (Kept != INDEX_NONE)
        {
            bUsed[Kept] = 1;
            continue;
        }
        const INT Slot = FindEmptySlot();
        if (Slot == INDEX_NONE)
            continue;
        const INT Size = GetDvdFileSize(Path);
        if (Size == -1 || Size >= AMBIANCE_MaxFile || Copied + Size >= AMBIANCE_MaxTotal)
            continue;
        char FlashName[64];
        snprintf(FlashName, sizeof(FlashName), "%s/amb%d.ss7", AmbianceFolder, (int)i);
        Copied += CopyFileFromDvdToNand(Path, FlashName);
        // The slot is taken even when the copy failed: the file streams from the disc.
        appStrncpy(ambianceFilename[Slot], Path, AMBIANCE_SlotChars);
        bUsed[Slot] = 1;
    }
    for (INT i = 0; i < AMBIANCE_Slots; i++)
        if (ambianceFilename[i][0] && !bUsed[i])
        {
            DeleteNandFile(ambianceFilename[i]);
            ambianceFilename[i][0] = 0;
        }
}

void UHuralAudioSubsystem::LoadMap(const FString& MapName, ULevel* Level)
{
    UnloadMap();
    AZikManager* ZikManager = nullptr;
    for (TObjectIterator<AZikManager> It; It && !ZikManager; ++It)
        ZikManager = *It;
    {
        HuralAudioCriticalSection Lock;
        m_CurrentMapName = GetFilenameOnly(MapName);
        m_Level = Level;
        m_ZikManager = ZikManager;
        if (m_ZikManager)
            m_ZikManager->bIsFight = 0;
    }
    if (ZikManager && ZikManager->StrAmbSoundset)
    {
        SND_ClearLastSoundBankLoadedFilenames();
        // Only the sound set's object name is read: it names the bank set.
        const FString Ambiance = reinterpret_cast<UObject*>(ZikManager->StrAmbSoundset)->GetName();
        LoadBankset(Ambiance);
        lastAmbianceName = Ambiance;
        // The copies read the disc (see LoadBankset): not under the device's lock.
        CopyStreamedAmbiences();
    }
    HuralAudioCriticalSection Lock;
    if (m_CurrentMapName.Len() < AMBIANCE_SlotChars && SND_fn_bTestBankSetExist(*m_CurrentMapName))
        SND_fn_hLoadBankSetASync(*m_CurrentMapName, (_SND_tdeASyncLoadMode)0);
    GetAllAmbientActors();
    for (INT& Zone : m_CurrentZISindex)
        Zone = -1;
    LastFightTime = -1.0;
    FreeEndedRequests();
    SND_fn_vSynchroSound();
    while (SND_fn_bIsAsyncLoading())
        SND_fn_vSynchroASyncLoad(0.f);
}
