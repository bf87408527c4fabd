/*=============================================================================
    GCNLoadingEngine.cpp: the loading screen's view of the engine: the
    audio subsystem's bank set, sound events and per-frame work, the
    player's statistics and the game's progress read from the script
    objects' properties, and the text canvas.

    The player controller, the game object and the canvas are script
    classes: their fields are found by name, and a field that is missing or
    of another type reads as zero (and is not written).
=============================================================================*/
#include "GCNLoadingPrivate.h"

#include <atomic>
#include "Audio.h"
#include "Engine.h"
#include "TuffaIntegration.h"
#include "GameContent.h"

#include <cstring>

namespace
{
    // Properties of the game object that the save keeps.
    constexpr DWORD PROGRESS_PropertyFlag = 0x10000;

    UObject* FindGameObject()
    {
        UClass* const GameClass = (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, "VGame");
        if (!GameClass)
            return nullptr;
        for (FObjectIterator It; *It; ++It)
            if (It->IsA(GameClass))
                return *It;
        return nullptr;
    }

    UAudioSubsystem* EngineAudio()
    {
        return GEngine ? GEngine->Audio : nullptr;
    }

    UClass* ClassNamed(const char* Name)
    {
        return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, Name);
    }

    // A field of a script object or struct, by name and type.
    template<class P> P* FieldOf(UStruct* Owner, const char* Name)
    {
        return Owner ? FindField<P>(Owner, Name) : nullptr;
    }

    void SetNumber(UObject* Object, const char* Name, INT Value)
    {
        if (UFloatProperty* const P = FieldOf<UFloatProperty>(Object->GetClass(), Name))
            *(FLOAT*)((BYTE*)Object + P->Offset) = (FLOAT)Value;
        else if (UIntProperty* const P = FieldOf<UIntProperty>(Object->GetClass(), Name))
            *(INT*)((BYTE*)Object + P->Offset) = Value;
    }

    UObject* ObjectField(UObject* Object, const char* Name)
    {
        UObjectProperty* const P = Object ? FieldOf<UObjectProperty>(Object->GetClass(), Name) : nullptr;
        return P ? *(UObject**)((BYTE*)Object + P->Offset) : nullptr;
    }

    // The game's player controller of the first viewport, or null: a
    // controller of another class (the entry level's, a demo's of other
    // content) answers none of the statistics' events called here.
    UObject* FirstViewportController()
    {
        UClient* const Client = GEngine ? GEngine->Client : nullptr;
        if (!Client || Client->Viewports.Num() == 0 || !Client->Viewports(0))
            return nullptr;
        UObject* const Controller = (UObject*)(void*)Client->Viewports(0)->Actor;
        return Controller && Controller->FindFunction(FName("DoDumpPlayerStats", FNAME_Add)) ? Controller : nullptr;
    }

    // A sound event by its full name; null when it does not load or is no sound.
    UObject* LoadSoundEvent(const char* Name)
    {
        UClass* const SoundClass = ClassNamed("Sound");
        if (!SoundClass)
            return nullptr;
        UObject* const Sound = UObject::StaticLoadObject(SoundClass, nullptr, Name, nullptr, LoadFlags_NoWarning, nullptr);
        if (!Sound || !Sound->IsA(SoundClass))
            return nullptr;
        // The map load's garbage collection keeps it.
        Sound->SetFlags(ObjectFlags_Native);
        return Sound;
    }

    void DestroyObject(UObject*& Object)
    {
        if (!Object)
            return;
        Object->ClearFlags(ObjectFlags_Native);
        delete Object;
        Object = nullptr;
    }

    // The sequence's two sound events, between LoadSounds and UnloadSounds.
    UObject* LoadingSoundOutro = nullptr;
    UObject* LoadingSoundIntro = nullptr;
    // The audio device the sequence plays on, between LoadSounds and
    // UnloadSounds: the engine's when the sequence started. The start-up's
    // sequence begins before the engine makes its device, and the loading
    // thread must not reach a device the main thread is still making.
    UAudioSubsystem* LoadingAudio = nullptr;
}

UBOOL GCNCheckH1MapsDoneOrGameCompleted(const char* PreviousMap)
{
    UObject* const Game = FindGameObject();
    if (!Game)
        return 0;
    UClass* const Class = Game->GetClass();
    BYTE* const Defaults = (BYTE*)Class->GetDefaultObject();
    INT Done = 0;
    bool bSuccess = false;
    for (TFieldIterator<UProperty> It(Class); It; ++It)
    {
        if (!(It->PropertyFlags & PROGRESS_PropertyFlag))
            continue;
        for (INT i = 0; i < It->ArrayDim; i++)
        {
            FString Value;
            if (!It->ExportText(i, Value, (BYTE*)Game, Defaults, 0) || appStrcmp(*Value, "1") != 0)
                continue;
            const char* const Name = It->GetName();
            if (!appStricmp(Name, "K13_done") || !appStricmp(Name, "K14_done") || !appStricmp(Name, "K15_done") ||
                !appStricmp(Name, "K16_done"))
                Done++;
            else if (!appStricmp(Name, "K21_Succes"))
                bSuccess = true;
        }
    }
    return appStricmp(PreviousMap ? PreviousMap : "", "K21FinalFight") == 0 ? bSuccess : Done == 4;
}

void RecoverStats()
{
    stLoadingStats& Out = g_stPlayerStats;
    UObject* const PC = FirstViewportController();
    if (!PC)
    {
        appStrcpy(Out.szTime, "1");
        appStrcpy(Out.szPrecision, "2");
        appStrcpy(Out.szRespect, "3");
        appStrcpy(Out.szBonus, "4");
        appStrcpy(Out.szTotalRespect, "5");
        return;
    }
    const INT MapIndex = GetMapIndex(g_szPreviousMapName, PC);
    const FRecordView Controller = FRecordView::Of(PC);
    const FRecordView S = Controller.Element("LevelStats", MapIndex);
    PC->ProcessEvent(PC->FindFunctionChecked(FName("DoDumpPlayerStats", FNAME_Add)), nullptr);
    StatsComputeTime(S.Float("fEndTime") - S.Float("fStartTime"), Out.szTime, sizeof(Out.szTime),
                     S.Byte("RankTimeObtain"));
    // Any controller's record: the menus' reckoning over the two counts it holds.
    FStatsPlayer Shots = {};
    Shots.iBulletsFired = S.Int("iBulletsFired");
    Shots.iBHit = S.Int("iBHit");
    if (Shots.iBulletsFired != 0)
        appSnprintf(Out.szPrecision, sizeof(Out.szPrecision), "%d%%", tuffa::GetAccuracy(&Shots));
    else
        appStrcpy(Out.szPrecision, "0");
    StatsRankLetter(S.Byte("RankPrecisionObtain"), Out.szPrecisionRank);
    appSnprintf(Out.szRespect, sizeof(Out.szRespect), "%i", S.Int("iVuveredBonus"));
    StatsRankLetter(S.Byte("RankVuverednPointObtain"), Out.szRespectRank);
    appSnprintf(Out.szBonus, sizeof(Out.szBonus), "%i", S.Int("iVuveredBonusEndOfMap"));
    struct { INT ReturnValue; } SlotParms = { 0 };
    PC->ProcessEvent(PC->FindFunctionChecked(FName("GetSaveSlotFromURLOptions", FNAME_Add)), &SlotParms);
    const INT Slot = SlotParms.ReturnValue;
    const FRecordView Held = Slot == Controller.Int("CHAPTER_SLOT")
                                 ? Controller.Element("Slots", Slot).Element("currentStats", 0) : S;
    appSnprintf(Out.szTotalRespect, sizeof(Out.szTotalRespect), "%i",
                Held.Int("iVuveredBonusAtLevelStart") + S.Int("iVuveredBonus") + S.Int("iVuveredBonusEndOfMap"));
    struct { INT MapIndex; BYTE ReturnValue; } RankParms = { MapIndex, 0 };
    PC->ProcessEvent(PC->FindFunctionChecked(FName("GetGlobalRanking", FNAME_Add)), &RankParms);
    Out.pszRank = StatsRankTitle(UObject::GetLanguage(), RankParms.ReturnValue);
}

void LoadingLoadSounds(const char* BankSet, const char* OutroEvent, const char* IntroEvent)
{
    UAudioSubsystem* const Audio = LoadingAudio = EngineAudio();
    if (!Audio)
        return;
    SND_ClearLastSoundBankLoadedFilenames();
    Audio->LoadBankset(BankSet);
    const char* const BankFile = SND_GetLastSoundBankLoadedFilename(0);
    char animaticSoundBankFilename[LOADING_PathMax];
    appSnprintf(animaticSoundBankFilename, sizeof(animaticSoundBankFilename), "%s", BankFile ? BankFile : "");
    LoadingSoundOutro = LoadSoundEvent(OutroEvent);
    LoadingSoundIntro = LoadSoundEvent(IntroEvent);
    GCNCopyAnimaticSoundBank(animaticSoundBankFilename);
}

void LoadingStartStageSound(eLoadingState Stage)
{
    UAudioSubsystem* const Audio = LoadingAudio;
    if (!Audio)
        return;
    Audio->StopSounds("All");
    Audio->SetStreamBufferSize(1);
    UObject* const Sound = Stage == ePlayOutro ? LoadingSoundOutro : Stage == ePlayIntro ? LoadingSoundIntro : nullptr;
    if (Sound)
        Audio->PlaySound(nullptr, Sound, "Menu", 0.0f, 0.0f, 0, 1);
}

void LoadingUnloadSounds(const char* BankSet)
{
    DestroyObject(LoadingSoundIntro);
    DestroyObject(LoadingSoundOutro);
    if (UAudioSubsystem* const Audio = LoadingAudio)
        Audio->UnloadBankset(BankSet);
    LoadingAudio = nullptr;
}

void LoadingSynchroSound()
{
    if (UAudioSubsystem* const Audio = LoadingAudio)
        Audio->SynchroSound();
}

// The canvas of the program is the engine's native class, whose fonts and
// sizes are native members; a script class of its own (a stand-in) names
// them as properties. The native class is only asked of a program that has
// registered it.
static UBOOL IsNativeCanvas(UObject* Canvas)
{
    return UCanvas::PrivateStaticClass && Canvas->IsA(UCanvas::PrivateStaticClass);
}

static UObject* CanvasFont(UObject* Canvas)
{
    if (FieldOf<UObjectProperty>(Canvas->GetClass(), "TinyFont"))
        return ObjectField(Canvas, "TinyFont");
    return IsNativeCanvas(Canvas) ? ((UCanvas*)Canvas)->TinyFont : nullptr;
}

static void SizeTextCanvas(UObject* Canvas, UObject* Font)
{
    if (IsNativeCanvas(Canvas))
    {
        UCanvas* const Native = (UCanvas*)Canvas;
        Native->ClipX = (FLOAT)FTextRenderTarget::Width;
        Native->SizeX = FTextRenderTarget::Width;
        Native->ClipY = (FLOAT)FTextRenderTarget::Height;
        Native->SizeY = FTextRenderTarget::Height;
        Native->Font = (UFont*)Font;
        // Its tiles are drawn in the text's own colour: a new canvas's modulation is zero.
        Native->ColorModulate = FPlane(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    SetNumber(Canvas, "ClipX", FTextRenderTarget::Width);
    SetNumber(Canvas, "SizeX", FTextRenderTarget::Width);
    SetNumber(Canvas, "ClipY", FTextRenderTarget::Height);
    SetNumber(Canvas, "SizeY", FTextRenderTarget::Height);
    if (UObjectProperty* const FontField = FieldOf<UObjectProperty>(Canvas->GetClass(), "Font"))
        *(UObject**)((BYTE*)Canvas + FontField->Offset) = Font;
}

void LoadingSetUpText()
{
    UClient* const Client = GEngine ? GEngine->Client : nullptr;
    UObject* const ViewportCanvas = Client && Client->Viewports.Num() > 0 && Client->Viewports(0)
                                        ? (UObject*)(void*)Client->Viewports(0)->Canvas : nullptr;
    if (!ViewportCanvas)
        return;
    UObject* const Font = CanvasFont(ViewportCanvas);
    UObject* Canvas = TextCanvas.load(std::memory_order_relaxed);
    if (!Canvas)
    {
        UClass* const CanvasClass = ClassNamed("Canvas");
        UClass* const Class = UObject::StaticLoadClass(CanvasClass ? CanvasClass : UObject::StaticClass(), nullptr,
                                                       "ini:Engine.Engine.Canvas", nullptr, LoadFlags_Fatal, nullptr);
        UObject* const Made = Class ? UObject::StaticConstructObject(Class, UObject::GetTransientPackage(), NAME_None,
                                                                      0, nullptr, GError) : nullptr;
        if (!Made || !CanvasClass || !Made->IsA(CanvasClass))
        {
            GError->Logf("Cast of %s to %s failed", Made ? Made->GetFullName() : "NULL", "Canvas");
            return;
        }
        Canvas = Made;
    }
    SizeTextCanvas(Canvas, Font);
    Canvas->SetFlags(ObjectFlags_Native);
    // A native canvas holds its fonts out of the collector's sight: the font
    // is kept through the map load's garbage collection as the canvas is.
    if (Font)
        Font->SetFlags(ObjectFlags_Native);
    // The canvas's shared final blend is made here, on the game thread: the
    // loading thread draws through it and makes no object of its own.
    CanvasSharedFinalBlend();
    // The loading thread may be drawing: what it reads after its acquire of
    // the font (the canvas, its sizes, the final blend) is made before this.
    TextCanvas.store(Canvas, std::memory_order_release);
    TextFont.store(Font, std::memory_order_release);
}

void LoadingTakeViewportFont()
{
    if (gbLoading && !TextFont.load(std::memory_order_relaxed))
        LoadingSetUpText();
}

// After the loading thread was joined: nothing draws with the canvas.
void GCNTextDesInit()
{
    UObject* Canvas = TextCanvas.exchange(nullptr);
    DestroyObject(Canvas);
}

INT GetMapIndex(const char* MapName, UObject* PC)
{
    const INT Found = tuffa::FindMapsInfo(PC, MapName, false);
    return Found >= 0 ? FRecordView::Of(PC).Element("MapsInfos", Found).Int("iIndexMap") : 0;
}

