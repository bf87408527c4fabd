/*=============================================================================
    GCNLoading.h: the loading screen: layers, scripts, score texts and the
    thread that plays the loading sequence while a map loads.

    A stage (outro, score page, intro) is a script read from
    "../LoadingData/": a texture table, then a timeline of entries that add,
    animate and remove layers in 200 slots. The loading thread ticks the
    active layers in slot order every frame (slot 0 at the bottom) in a
    640 x 360 space. Every table the reader fills is bounded: a line that
    names a slot, texture, pool object or mosaic grid the tables cannot hold
    is skipped, and the entry table always keeps room for the end marker,
    so every stage ends.

    The script and its tables belong to the thread that plays the stage; the
    flags shared with the main thread are atomic.
=============================================================================*/
#pragma once

#include <atomic>

#include "Core.h"
#include "gx/gx.h"
#include "tpl/tpl.h"
#include "Engine.h"
#include "GCNTexture.h"


/*-----------------------------------------------------------------------------
    Layers.
-----------------------------------------------------------------------------*/

enum ELayerEffects : DWORD
{
    EFF_Tremble     = 0x1,
    EFF_Rotation    = 0x4,
    EFF_AlphaChange = 0x8,
    EFF_Blink       = 0x10,
    EFF_Pulse       = 0x20,
    EFF_ScrollX     = 0x40,     // shifted left by the axis: X, Y, U, V, zoom XY, zoom UV
    EFF_AccScrollX  = 0x1000,   // likewise for the accelerations
    EFF_AccRotation = 0x40000,
};

class GCNLoadingLayer
{
public:
    INT   TextureId, alphaTextureId;
    FLOAT U1, V1, U2, V2;
    FLOAT X1, Y1, X2, Y2;
    FLOAT Angle;
    FLOAT ScrollX, ScrollY, ScrollU, ScrollV, ZoomXY, ZoomUV;     // in axis order
    FLOAT AccScrollX, AccScrollY, AccScrollU, AccScrollV, AccZoomXY, AccZoomUV;
    FLOAT AccRotation;
    FLOAT Alpha, AlphaSpeed, iniAlpha;
    FLOAT AngularSpeed;
    FLOAT PivotX, PivotY, PivotRelPosX, PivotRelPosY, PivotU, PivotV;
    DWORD Effects;
    INT   bIsActive;
    BYTE  red, green, blue;

    GCNLoadingLayer() { GCNLoadingLayer::Init(); iniAlpha = 0; PivotX = PivotY = PivotRelPosX = PivotRelPosY = PivotU = PivotV = 0; }
    virtual ~GCNLoadingLayer() {}
    virtual void Init();
    virtual void Tick();
    virtual void Display();
    void DisplaySetup();

    // The speed and the acceleration of an axis (0 X, 1 Y, 2 U, 3 V, 4 zoom XY, 5 zoom UV).
    FLOAT& Speed(INT Axis) { return (&ScrollX)[Axis]; }
    FLOAT& Acc(INT Axis)   { return (&AccScrollX)[Axis]; }
};

enum { MOSAIC_MaxCells = 25 };

class GCNLoadingMosaic : public GCNLoadingLayer
{
public:
    FLOAT Speed, Time;
    INT   nbCaseX, nbCaseY;
    INT   bDisplayedCase[MOSAIC_MaxCells];
    INT   nbDisplayedCase;

    GCNLoadingMosaic() { GCNLoadingMosaic::Init(); for (INT& Cell : bDisplayedCase) Cell = 0; }
    void Init() override;
    void Tick() override;
    void Display() override;
    void RevealCell();
};

class GCNLoadingText : public GCNLoadingLayer
{
public:
    char Text[50] = {};
    void Tick() override;
    void Display() override;
};

/*-----------------------------------------------------------------------------
    Scripts.
-----------------------------------------------------------------------------*/

enum
{
    LOADING_Slots = 200, LOADING_LayerPool = 150, LOADING_MosaicPool = 5, LOADING_TextPool = 50,
    LOADING_Subtitles = 100, LOADING_SubtitleChars = 64, LOADING_EndMarker = 254, LOADING_Loop = 255,
    LOADING_WaitForKey = 30,
};

struct GCNLoadingFrame
{
    FLOAT Time;
    INT   Command;
    INT   LayerNumber;
    INT   iData;
    FLOAT fData;
    void ExecuteCommand();
};

struct GCNLoadingTexture
{
    char        szName[256];
    GCNTexture* Texture;
    TPLPalette* Tpl;
    INT         nbLayerRef;
    INT         bIsLoaded;
};

struct GCNLoadingSubtitle
{
    FLOAT fTime;
    char  szLine1[LOADING_SubtitleChars];
    char  szLine2[LOADING_SubtitleChars];
};

extern GCNLoadingTexture*  TextureArray;
extern GCNLoadingFrame*    gArrayOfFrames;
extern GCNLoadingLayer*    gArrayOfLayers[LOADING_Slots];
extern GCNLoadingLayer     gLayerPool[LOADING_LayerPool];
extern GCNLoadingMosaic    gMosaicPool[LOADING_MosaicPool];
extern GCNLoadingText      gTextPool[LOADING_TextPool];
extern GCNLoadingSubtitle  gArrayOfSubtitles[LOADING_Subtitles];
extern INT NbTexInScript, NbLayInScript, NbFrmInScript;
extern INT numTex, numFrames, currentFrame, currentLayer;
extern INT currentLayerInPool, currentMosaicInPool, currentTextInPool;
extern std::atomic<bool> bWaitForKeypress;
extern FLOAT timeElapsed;

// Reads a script from memory (Mode 1 skips the texture lines); Name is the
// script's folder under "../LoadingData/" (empty for none).
void GCNParseLoadingScript(const char* Text, INT Length, INT Mode, const char* Name);
// Chooses and reads the script of the current stage.
void GCNReadLoadingScript(INT Mode, const char* MapName);
UBOOL GCNOpenAnimatic(const char* Name, struct DVDFileInfo* File);
void GCNReadLoadingScriptSubtitles(const char* Name);
// Parses subtitle files already in memory (either may be null).
void GCNParseSubtitles(const char* Times, INT TimesLength, const char* Texts, INT TextsLength);
INT  TEXDynamicLoadTexture(INT Index, const char* Name);
void FreeTextureArray();
// Empties the slots and the pool counters; Layers re-initialises the plain layers and mosaics.
void GCNResetLayers();
INT  loadStrlen(const char* Text);
char* loadStrcat(char* Dest, const char* Src);

/*-----------------------------------------------------------------------------
    Score texts.
-----------------------------------------------------------------------------*/

struct stLoadingStats
{
    const char* pszRank;
    char szTime[20];
    char szTimeRank[2];
    char szPrecision[20];
    char szPrecisionRank[2];
    char szRespect[20];
    char szRespectRank[2];
    char szBonus[20];
    char szTotalRespect[20];
};

extern stLoadingStats g_stPlayerStats;

// The letter of a rank value: 1 "A" ... 5 and above "E", 0 "A".
void StatsRankLetter(INT Rank, char Out[2]);
// The time text (MM:SS or HH:MM:SS) of Seconds, and its rank letter.
void StatsComputeTime(FLOAT Seconds, char* Out, INT Size, INT TimeRank);
// Replaces the first "$" marker of Text with its score text, into Out.
void StatsReplaceMarker(const char* Text, char* Out, INT Size);
// A rank title by language code ("ENG", "FRE", ...) and rank 1 to 5.
const char* StatsRankTitle(const char* LanguageCode, INT Rank);

/*-----------------------------------------------------------------------------
    The text canvas. Text layers are drawn with the engine's canvas and its
    tiny font on a 640 x 360 render target of their own; the canvas, the
    font and the render device's side of the drawing come from the engine.
-----------------------------------------------------------------------------*/

// The text canvas's render target: 640 x 360 RGBA8, one mip level, wrapping,
// a fresh cache identifier at construction. One exists for the whole run.
class FTextRenderTarget : public FRenderTarget
{
public:
    enum { Width = 640, Height = 360 };
    FTextRenderTarget();
    QWORD GetCacheId() override { return CacheId; }
    INT   GetRevision() override { return 1; }
    INT   GetWidth() override { return Width; }
    INT   GetHeight() override { return Height; }
    ETextureFormat GetFormat() override { return TEXF_RGBA8; }
    INT   GetFirstMip() override { return 0; }
    INT   GetNumMips() override { return 1; }
    ETexClampMode GetUClamp() override { return TC_Wrap; }
    ETexClampMode GetVClamp() override { return TC_Wrap; }
    FLOAT GetFOVMultX() override { return 1.0f; }
    FLOAT GetFOVMultY() override { return 1.0f; }
private:
    QWORD CacheId;
};

extern FTextRenderTarget TextRT;
// The font of the text layers (the first viewport's canvas's tiny font) and
// the canvas they are drawn on; null until the engine provides them. The game
// thread publishes them (release) while the loading thread may be drawing,
// which reads them with acquire: a canvas seen is seen whole.
extern std::atomic<UObject*> TextFont;
extern std::atomic<UObject*> TextCanvas;

// One text layer's text: its first marker replaced, a Japanese rank title
// drawn with the ROM font instead; drawn through the canvas's own batcher on
// TextRT (made on first use and kept in the canvas) and sent at once, in the
// target's 360-line view (depth 0 to 255) that is put back afterwards.
// Nothing without a font, a canvas, or while the render interface is down.
void DrawString(INT X, INT Y, FLOAT ScaleX, FLOAT ScaleY, const FPlane* Color, const char* Text);

/*-----------------------------------------------------------------------------
    The loading screen's view of the engine, the audio engine and the game's
    content (GCNLoadingEngine.cpp). Without an engine, an audio subsystem, a
    game object or a viewport each plays no sound, gathers no statistics or
    reports no progress.
-----------------------------------------------------------------------------*/

enum eLoadingState { ePlayOutro = 0, ePlayScorePage = 1, ePlayIntro = 2 };

// The game's progress: the four H1 maps done, or (after the final fight) the game won.
UBOOL GCNCheckH1MapsDoneOrGameCompleted(const char* PreviousMap);
// Fills g_stPlayerStats for the map just left.
void  RecoverStats();
// The sequence's bank set, its outro and intro sound events and the flash
// copy of its animatic sound bank, on the engine's audio device of this
// moment: the sequence's sounds and the loading thread's audio work stay on
// it until UnloadSounds (none when the engine has no device yet).
void  LoadingLoadSounds(const char* BankSet, const char* OutroEvent, const char* IntroEvent);
// A stage's first frame: every sound stopped, then the stage's event.
void  LoadingStartStageSound(eLoadingState Stage);
// The sound events destroyed and the bank set unloaded.
void  LoadingUnloadSounds(const char* BankSet);
// The audio engine's work of one frame, done by the loading thread.
void  LoadingSynchroSound();
// TextFont and TextCanvas from the engine's first viewport; the canvas destroyed.
void  LoadingSetUpText();
void  GCNTextDesInit();
// The engine has made its first viewport: a running loading screen still
// without a font for its texts sets them up from it (the start-up's
// sequence begins before the engine has a client).
void  LoadingTakeViewportFont();

// The map's index among the player controller's map records (the first whose
// name matches, letter case aside), 0 when none does.
INT GetMapIndex(const char* MapName, UObject* PC);

// The animatic sound bank's flash copy: the bank file with its extension
// replaced by ".ls7", copied to "/tmp/kvlsst/anim.ls7" (an old copy deleted
// first). Nothing for an empty name or one without an extension.
enum { LOADING_PathMax = 256 };
extern const char* const GAnimaticNandFile;
void GCNCopyAnimaticSoundBank(const char* BankFile);
void GCNDeleteAnimaticSoundBank();

/*-----------------------------------------------------------------------------
    Map names and the sequence.
-----------------------------------------------------------------------------*/

enum { LOADING_MapName = 128 };

extern char g_szPreviousMapName[LOADING_MapName];
extern std::atomic<bool> g_bSkipScorePage, g_bGameFailed;
extern std::atomic<bool> gbLoading, bloaded, g_bAnimEnded;
extern INT loadingScreenMode;
extern std::atomic<INT> g_eCurrentLoadingState;

// A map name as a plain file stem: the part after the last path separator,
// before any extension or option, letters, digits, "_" and "-" only, bounded.
void  GCNMakeMapStem(const char* Name, char* Out, INT Size);
// The rules on the names of the maps left and entered; MapName holds
// LOADING_MapName bytes.
void  GCN_FixPreviousAndCurrentMapNames(char* MapName);
char* GetAnimatiqueEventName(char* Dest, INT Size, const char* Previous, const char* Next, INT bWithPrevious);

// The logo process's start and stop (the start-up's GCN_InitLogoProcess and
// GCN_StopLogoProcess call these once their placeholders go). Start: a
// sequence (Mode 0 map change, 1 mission restart, 2 checkpoint reload) for
// the map about to load; nothing while one runs.
void GCNLoadingStart(INT Mode, const char* MapName);
// Waits until the sequence has played to its end, then takes it down.
void GCNLoadingStop();
// One frame of the sequence's work (buttons, clock, entries, layers, subtitles, icon).
void GCNLoadingMain();
INT  SetLoadingNextStage();
void GCNSetEFBFor16_9Display();
void GCNRestoreNormalEFB();
void GCNLoadingGXSetup();
// A stage from its start: layers, pools, the clock and a pending wait reset.
void GCNLoadingResetStage();
// Seconds since the stage's start, as the script clock counts them.
FLOAT GCNLoadingElapsed();
// Subtitle Index is on screen at Elapsed: from its time until the next
// one's (or for good after the last), at most 5 seconds.
bool GCNSubtitleShows(INT Index, FLOAT Elapsed);
