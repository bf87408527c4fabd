/*=============================================================================
    UnGame.h: the game engine, the engine object of the running game.

    It creates the engine's parts in a fixed order (Init), owns the current
    level (GLevel), the always-loaded entry level (GEntry) and a level being
    connected to (GPendingLevel), browses to URLs, loads maps and drives the
    frame. It calls levels, actors, controllers and the other subsystems
    directly, and the console packages through GEngineHooks (EngineSeams.h).
=============================================================================*/
#pragma once

#include "Core.h"
#include "Url.h"
#include "EngineSeams.h"
#include "EngineSubsystems.h"
#include "RenderDevice.h"
#include "UnEngine.h"
#include "Client.h"
#include "Player.h"
#include "Interaction.h"
#include "Input.h"
#include "Viewport.h"
#include "GameDraw.h"

class ULevel;
class UPendingLevel;
class FVertexStream;
class UTuningInteraction;
class UNetDriver;
class AVignette;
class FPlayerSceneNode;
struct FActiveAnim;
struct FSimAnimBytes;
namespace Streaming { class FStreamManager; }

// Travel information handed from one level to the next.
typedef TMap<FString, FString> FTravelInfo;

class UGameEngine : public UEngine
{
    DECLARE_CLASS(UGameEngine, UEngine, ClassFlags_Config | ClassFlags_Transient, Engine)

    enum { DYN_STREAMS = 12, SHADOW_TEXTURES = 6 };

    ULevel*         GLevel;
    ULevel*         GEntry;
    UPendingLevel*  GPendingLevel;
    FURL            LastURL;
    TArray<FString> ServerActors;
    TArray<FString> ServerPackages;
    FString         PendingRecordMovie;
    FString         MainMenuClass;
    FString         SinglePlayerMenuClass;
    FString         ConnectingMenuClass;
    FString         DisconnectMenuClass;
    FString         LoadingClass;
    // One word; g++ puts the first flag in the lowest bit.
    DWORD ColorHighDetailMeshes : 1;
    DWORD ColorSlowCollisionMeshes : 1;
    DWORD ColorNoCollisionMeshes : 1;
    DWORD ColorWorldTextures : 1;
    DWORD ColorPlayerAndWeaponTextures : 1;
    DWORD ColorInterfaceTextures : 1;
    DWORD VoIPAllowVAD : 1;
    DWORD DisplayShadow : 1;
    DWORD bCheckpointAvailable : 1;
    DWORD bWantLoadCheckpoint : 1;
    DWORD bAllowCheckpoint : 1;
    INT             bWantSaveCheckpoint;    // frames until a checkpoint save; 0: none
    INT             NbDeathSinceLastCheckpoint;
    INT             PendingBrowse;          // 1 while a client travel waits on a dialog box
    Streaming::FStreamManager* m_pStreamManager;
    FLOAT           TickRateLimit;
    UObject**       ShadowTextures;         // SHADOW_TEXTURES entries
    FLOAT           DynStreamCurTime;
    INT             DynStreamNbr;
    FVertexStream*  DynStreamClient[DYN_STREAMS];
    void*           DynStreamBuffer[DYN_STREAMS];
    BYTE            DynStreamLod[DYN_STREAMS];
    UTuningInteraction* TuningInteraction;

    UGameEngine();

    // UObject.
    void Destroy() override;
    void Serialize(FArchive& Ar) override;

    // UEngine.
    void Init() override;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;

    // Travel. Browse answers 1 on success; 0 with an empty Error: nothing
    // failed, but no map is loaded yet.
    virtual UBOOL Browse(FURL URL, const FTravelInfo* TravelInfo, FString& Error);
    // Whether a client travel's map loads (its test load; travels that name
    // other files than a map pass), checked before the travel saves; Error
    // says why not.
    virtual UBOOL TravelTargetLoads(const FURL& URL, FString& Error);
    // The new level, or null when the load failed.
    virtual ULevel* LoadMap(const FURL& URL, UPendingLevel* Pending, const FTravelInfo* TravelInfo, FString& Error);
    virtual void CancelPending();
    // The package map the server offers its clients: the level's package,
    // the server packages and the game class's package.
    virtual void BuildServerMasterMap(UNetDriver* NetDriver, ULevel* InLevel);
    // The handshake's answer to a challenge number, keyed by a setting.
    enum : DWORD { DefaultChallengeKey = 0x5A17C3E9u };
    INT ChallengeResponse(INT Challenge) override;
    // The menu controller of the first viewport is open; Player is not used.
    virtual UBOOL GUIActive(UPlayer* Player);
    // Saves the game in the slot (0 to 9) with the hub levels of the running game.
    virtual void SaveGame(INT Position);
    // The connecting notice while a pending level connects.
    virtual void UpdateConnectingMessage();
    // One progress frame outside the frame loop: the vignette's, or else a normal frame.
    virtual void PaintProgress(AVignette* Vignette, FLOAT Progress);
    virtual void NotifyLevelChange();
    // Frees the GPU display lists and texture data of every material, mesh and texture.
    virtual void DestroyDisplayLists();
    // A progress command, or two message lines for Seconds (negative: the controller's default time).
    void SetProgress(const TCHAR* CmdStr, const TCHAR* Str1, const TCHAR* Str2, FLOAT Seconds) override;

    // The frame.
    void Tick(FLOAT DeltaSeconds) override;
    FLOAT GetMaxTickRate() override;
    void SetMaxTickRate(FLOAT Rate) { TickRateLimit = Rate; }
    void SetClientTravel(UPlayer* Player, const TCHAR* NextURL, INT bItems, ETravelType TravelType) override;

    // Drawing one viewport's frame.
    void Draw(UViewport* Viewport, INT Blit, BYTE* HitData, INT* HitSize) override;
    // Chooses up to six shadow projectors near the view and refreshes at most three shadow images.
    void UpdateShadows(FPlayerSceneNode* SceneNode, ULevel* Level, UViewport* Viewport);
    // Skinned vertex streams filled this frame, by stream and level of detail.
    void AddStreamRef(FVertexStream* Stream, void* Buffer, BYTE Lod);
    void* GetStreamBuf(FVertexStream* Stream, BYTE Lod);

    // Checkpoints in the flash file; a failed save answers 0. The file is
    // created at full size once per run; a null name loads the frame's file.
    virtual UBOOL PreSaveCheckpoint(const TCHAR* Filename);
    virtual UBOOL SaveCheckpoint(const TCHAR* Filename);
    virtual UBOOL LoadCheckpoint(const TCHAR* Filename);
    // A flash-memory failure code as the UI's dialog box; checkpoints are off afterwards.
    void ReportFlashError(INT Code, UBOOL bFreeSpaceCodes);

    // Player controllers for the viewports of the level, with the menu to open.
    void MatchViewportsToActors(ULevel* Level, const FString& MenuClassName);
    // Pointer callbacks of the viewports.
    void MousePosition(UViewport* Viewport, DWORD ClickFlags, FLOAT X, FLOAT Y) override;
    void MouseDelta(UViewport* Viewport, DWORD ClickFlags, FLOAT DX, FLOAT DY) override;

    // One more split-screen viewport laid out like Template on the same screen.
    void CreateNewViewport(UViewport* Template, TCHAR NewViewportID, FLOAT PosX, FLOAT PosY, FLOAT RatioX, FLOAT RatioY);

protected:
    // The interaction master of the class "engine.InteractionMaster".
    virtual UInteractionMaster* CreateInteractionMaster();

private:
    void TickLevels(FLOAT DeltaSeconds);
    void TickCamera(FLOAT DeltaSeconds);
    UBOOL TickServerTravel(FLOAT DeltaSeconds);
    UBOOL TickClientTravel();
    UBOOL SaveAtTransition(const FURL& URL);
    void TickCheckpoints();
    void TickPendingLevel(FLOAT DeltaSeconds);
    FTravelInfo TravellersInfo(UBOOL bRestart, UBOOL bItems, APlayerController* Only, UViewport* Viewport);
    UBOOL BrowseToEntry(FURL& URL);
    UBOOL BrowseLoadGame(INT Slot);
    UBOOL TestLoadMap(const FURL& URL, UPendingLevel* Pending, UObject*& Outer, FString& Error);
    // The player is told that the travel to URL failed, and why.
    void RefuseTravel(const FURL& URL, const FString& Error);
    void FixUpLoadedLevel(const FURL& URL);
    void SpawnGameAndListen(const FURL& URL, const FString& GameParam);
    void BringUpLevel(const FURL& URL, const FString& Options);
    void BeginPlay(const FString& Options);
    void RestoreSavedGame();
    void SortActors();
    void ConnectViewports(const FURL& URL);
    void FinishLoad(const FURL& URL);
    void TearDownLevel(const FURL& URL, INT OldHubLevel);
    void ReleaseViewportControllers(ULevel* Keep);
    void DrawPrecacheFrame(UViewport* Viewport, AActor* ViewActor, const FVector& Location, const FRotator& Rotation,
                           BYTE* HitData, INT* HitSize, UBOOL bSkip);
    void DrawNormalFrame(UViewport* Viewport, AActor* ViewActor, FVector Location, FRotator Rotation, INT Blit,
                         BYTE* HitData, INT* HitSize, UBOOL bSkip);
    UBOOL ExecTravel(const TCHAR*& Str, FOutputDevice& Ar, UBOOL& bHandled);
    UBOOL ExecSession(const TCHAR*& Str, const TCHAR* Cmd, FOutputDevice& Ar, UBOOL& bHandled);
    void ExecOpen(const TCHAR* Str, FOutputDevice& Ar);
    void ExecStart(const TCHAR* Str, FOutputDevice& Ar);
    void ExecDisconnect(const TCHAR* Str, FOutputDevice& Ar);
    void ExecReconnect(FOutputDevice& Ar);
    void ExecQuit(FOutputDevice& Ar);
    void ExecCancel();
    void ExecSuppress(const TCHAR* Str, FOutputDevice& Ar, UBOOL bSuppress);
    void ExecSoundReboot();
    UBOOL GuardSet(const TCHAR* Cmd, FOutputDevice& Ar);
    UViewport* FirstViewport() const;
    void CloseNetLinks();
    void CreateClientParts();
    void LoadEntryLevel();
    void CreateViewportsAndConsole();
    void StartPlay(const FURL& StartURL);

public:
    // Where the game starts: the URL, the player's stored options it was made
    // on, and the command-line word it came from (for the error messages).
    struct FStartURL
    {
        FURL    Defaults;
        FURL    URL;
        FString Word;
    };
    // The start of a command line: its first word (the second after a lone
    // "SERVER"), or the default local map when there is none or it is an
    // option. An invalid URL is fatal. Needs the URL defaults (FURL::StaticInit).
    static FStartURL ParseStartURL(const TCHAR* CmdLine);
    // Starts the game at Start: the program parses its command line once,
    // so that its loading screen and the first browse start the same map.
    // Init() parses appCmdLine() itself, once the engine's parts are up.
    void Init(const FStartURL& Start);

private:
    void InitParts();
    void InitPlay(const FStartURL& Start);
    void BrowseToStartURL(const FStartURL& Start);
};

// Zone distances: entry (i, j) is the number of connectivity steps from zone i
// to zone j, 255 when unreachable; Connectivity has one mask per zone (at most 64).
void ComputeZoneDistances(const QWORD* Connectivity, INT NumZones, BYTE Dist[64][64]);

// A player controller, spawned with the option "Team=<index>", for every
// viewport of the client that has none; the start menu opens on a viewport
// whose menu controller is idle (or when start-up asked for the main menu).
void MatchViewportsToActors(UClient* Client, ULevel* Level, const FURL& URL, const TCHAR* MenuClassName);

// The stored bytes of a mesh instance's animation of channel 0.
FSimAnimBytes PackSimAnim(const FActiveAnim& Anim);

// The travel text of an actor whose bTravel is set: its travel properties that
// differ from the class defaults; nothing for other actors.
void ExportTravel(FOutputDevice& Out, AActor* Actor);

// Set on a server (a dedicated one when the program is not also a client).
extern INT GIsServer;

// Frames so far.
extern QWORD GTicks;
// 1 once UGameEngine::Init has finished.
extern INT GameEngineIsInitialized;
// Set when "-MainMenu=" named the main menu.
extern INT GOverrideMainMenu;
