/*=============================================================================
    EngineOmbrix.h: the host engine, the UI engine's engine singleton.

    It makes every UI engine singleton with the game's host classes and
    deletes them again; it decides the menu set of a map, keeps one page
    stack per split-screen viewport (stack 0 is the base engine's, 1 to 3
    the additional ones; stack index = viewport index = player index), owns
    the HUD, tutorial and scoreboard objects and the per-viewport
    parameters, and pauses and resumes the game.

    Viewports register themselves when they draw their menu. Indices are 0
    to 3 everywhere; any other index answers null or does nothing.
=============================================================================*/
#pragma once

#include "TuffaHost.h"
#include "TuffaMenus.h"

class UGameEngine;

enum eMenuType : INT
{
    eNone = 0, eMain = 1, eInGame = 2, eInGameMP = 3, eInGameDemo = 4, eInGameTuto = 5, eCredits = 6, eLinearize = 7
};

class EngineOmbrix : public tuffa::Engine
{
public:
    enum { MAX_VIEWPORTS = 4 };
    // Menu sound behaviours of the sound sets.
    enum { SOUND_Music = 1, SOUND_Paused = 2, SOUND_PagePushed = 4, SOUND_PagePopped = 5, SOUND_Resumed = 6 };

    EngineOmbrix();
    ~EngineOmbrix() override;
    void UnloadPackage(tuffa::Package*& package) override;

    static eMenuType GetMenuToLoad(const FString& Map);
    static bool IsInGameMenu(eMenuType Type) { return Type >= eInGame && Type <= eInGameTuto; }

    using tuffa::Engine::LoadPackage;
    tuffa::Package* LoadPackage(const char* szRootPath, const char* szPackageName);
    tuffa::Package* GetPackage(const char* Name) const;
    tuffa::Page* FindPage(const char* Name) const;
    tuffa::PageStack* GetStack(INT ViewportIndex);
    bool PushPage(tuffa::Page* Page, INT ViewportIndex, bool bTopLevel, signed char Priority);
    void PopPage(INT ViewportIndex, bool bUntilTopLevel, signed char MaxPriority);
    void PushButtonPage(bool bTopLevel, INT ViewportIndex);
    void BranchToMainPage();
    void BranchToChapterPage();
    void BranchToConfigPage();
    PageOmbrix* GetPausePage();
    PageOmbrix* GetGameOverPage();
    void PauseGame(bool bPause, PageOmbrix* Page, bool bFlag);
    void PauseEngine(bool bPause);
    void OverGame(bool bText, FString* Text);
    bool DisableLoadLastCheckpointButtonInTopPageOnStack();
    bool AreInputEnable(INT ViewportIndex);
    void EnableInput(bool bFlag, INT ViewportIndex);
    using tuffa::Engine::GetViewport;
    UViewport* GetViewport(INT Index) const;
    INT GetViewportIndex(const UViewport* Viewport) const;
    INT GetViewportCount() const;
    INT GetRealViewportCount() const;
    bool IsInGame() const { return IsInGameMenu(m_eCurrentMenuType); }
    void DrawMenu(UViewport* Viewport);
    void DrawStack(UViewport* Viewport, tuffa::PageStack* Stack);
    INT SoundInit(const FString& Name);
    void SoundDesinit();
    INT SoundPlayBehavior(INT Index);
    void SoundStopBehavior(INT Index);
    INT Update();
    void SetContinueWithoutSaving(bool bFlag);
    static void SetJapaneseFontHeight(const tuffa::Area* Area, const char* Element, FLOAT Height);

    UAudioSubsystem* GetAudio() const;

    eMenuType m_eCurrentMenuType = eNone;
    FString m_currentPackageName;
    FString m_currentPackagePath;
    UGameEngine* m_pUGameEngine = nullptr;
    UViewport* m_pUViewport[MAX_VIEWPORTS] = {};
    viewportMode m_eViewportMode = SingleViewport;
    HUDImplementation* m_pHUD[MAX_VIEWPORTS] = {};
    HUDTutorial* m_pTutorial = nullptr;
    MultiScoreboard* m_pScoreboard[MAX_VIEWPORTS] = {};
    bool m_isDragging = false;
    bool m_bReturnFromPause = false;
    bool m_bReturnFromChangeParameter = false;
    bool m_areInputEnable[MAX_VIEWPORTS] = {};
    UObject* m_pSoundSet = nullptr;
    INT m_iMusic = -1;
    tuffa::PageStack m_additionalStack[MAX_VIEWPORTS - 1];
    tuffa::MultiplayerParameters m_MultiParams;
    OptionParameters m_OptionParams[MAX_VIEWPORTS];
    StatParameters m_StatParams[MAX_VIEWPORTS];
    PageOmbrix* m_pPausePage = nullptr;
    bool m_bGamePaused = false;
    bool m_bGameOver = false;
    bool m_bOptionsChanged = false;
    bool m_bContinueWithoutSaving = false;
    INT m_iPausedViewportindex = 0;
    bool m_bCanPauseByInput = true;

private:
    void PushPauseOnOtherViewports(PageOmbrix* Page);
    void PopPausePages(bool bFlag);
    PageOmbrix* PageWithCheckpointButton(const char* Name);
};

class EngineFactoryOmbrix
{
public:
    // The host engine from tuffa::Malloc; null when the allocation fails.
    static EngineOmbrix* MakeEngine();
};
