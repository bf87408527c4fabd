/*=============================================================================
    TuffaUISubsystem.h: the engine's user-interface subsystem.

    The engine-facing shell around the host engine: Init makes the UI
    singletons, Load builds the pages and HUDs of the map just loaded,
    Tick and Draw run every frame, ProcessInput turns engine keys and
    pointer axes into UI input and toggles pause on the pause key's
    release, StartDialogBox opens the checkpoint and save boxes.
=============================================================================*/
#pragma once

#include "EngineOmbrix.h"

class UTuffaUISubsystem : public UUserInterfaceSubsystem
{
    DECLARE_CLASS(UTuffaUISubsystem, UUserInterfaceSubsystem, ClassFlags_Config, TuffaIntegration)
    UTuffaUISubsystem();
    void StaticConstructor() {}
    void Destroy() override;
    // The collector's walk also reaches what the UI draws and plays with:
    // the engine materials of its textures and the menu sound set.
    void Serialize(FArchive& Ar) override;

    static constexpr const char* IniFile = "Tuffa.ini";

    void Tick(FLOAT Milliseconds) override;
    UBOOL Init() override;
    void Load(const FString& MapName, const FString& Options) override;
    UBOOL Draw(UViewport* Viewport) override;
    UBOOL ProcessInput(UViewport* Viewport, EInputKey Key, EInputAction Action, FLOAT Delta, FVector MousePos) override;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override { return 0; }
    void SetUGameEngine(UEngine* InEngine) override;
    UHUDInterfaceSubsystem* GetHUD(INT ViewportIndex) override;
    UHUDTutorialSubsystem* GetTutorial() override;
    void Unload(bool bUnpauseGame) override;
    void StartQuitPage(bool bText, FString* Text) override;
    void StartDialogBox(INT Kind, INT ExtraParam) override;
    void UpdateOptionsFromMenu() override;
    UHUDScoreboardSubsystem* GetScoreboard(INT ViewportIndex) override;
    void SetTeamVictory(INT Team) override;
    void DisplayCheckPoint(INT Viewport) override;
    // An OK box over the current page naming the level that could not be read.
    void TravelFailed(const FString& Map) override;

    void UseRatio(INT ViewportIndex, bool bFlag);
    // The UI key code of an engine key; -1 when the UI does not take it.
    static INT MapKey(INT Key);

    std::vector<tuffa::Package*> m_menuPackages;
    BYTE m_visible = 1;
    BYTE m_active = 1;
    FLOAT m_mousePointX[EngineOmbrix::MAX_VIEWPORTS] = {};
    FLOAT m_mousePointY[EngineOmbrix::MAX_VIEWPORTS] = {};
    EngineOmbrix* m_pEngine = nullptr;
    BYTE m_bViewportUsingRatio[EngineOmbrix::MAX_VIEWPORTS] = {};
    BYTE m_bViewportSavedRatio[EngineOmbrix::MAX_VIEWPORTS] = {};

private:
    UBOOL ProcessKey(INT Key, EInputAction State, INT ViewportIndex);
    UBOOL ProcessMouse(INT Key, EInputAction State, FLOAT Delta, INT ViewportIndex);
    void HandleHomeKey(EInputAction State);
    void TogglePause(INT ViewportIndex);
    void PushMenuPages(const FTuffaPageList& Pages, const FString& Options);
    void PushTutorialPages(const FTuffaPageList& Pages);
    void ClearViewportObjects();
    void InitPages(const char* IniFile);
    void PopAllPages();
    void SetRatio();
    void ResetRatio();
    void RestoreRatio(INT ViewportIndex);
};
