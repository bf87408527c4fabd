/*=============================================================================
    UnGameProgress.cpp: progress and connecting messages for the local
    player, the menu-controller test and dropping a pending connection.
=============================================================================*/
#include "GameEnginePrivate.h"

namespace
{

APlayerController* FirstController(UClient* Client)
{
    if (!Client || !Client->Viewports.Num() || !Client->Viewports(0))
        return nullptr;
    return Client->Viewports(0)->Actor;
}

} // namespace

void UGameEngine::SetProgress(const TCHAR* CmdStr, const TCHAR* Str1, const TCHAR* Str2, FLOAT Seconds)
{
    APlayerController* const Controller = FirstController(Client);
    if (!Controller)
        return;
    if (Seconds < 0.0f)
    {
        FLOAT TimeOut, DefaultTimeOut, LevelTime;
        GLevelSeam->ProgressTimes(Controller, TimeOut, DefaultTimeOut, LevelTime);
        Seconds = DefaultTimeOut;
    }
    if (CmdStr && *CmdStr)
    {
        GLevelSeam->ProgressCommand(Controller, CmdStr, Str1 ? Str1 : "", Str2 ? Str2 : "");
        return;
    }
    const FColor White(255, 255, 255, 255);
    GLevelSeam->SetProgressMessage(Controller, 0, Str1 ? Str1 : "", White);
    GLevelSeam->SetProgressMessage(Controller, 1, Str2 ? Str2 : "", White);
    GLevelSeam->SetProgressTime(Controller, Seconds);
}

void UGameEngine::UpdateConnectingMessage()
{
    APlayerController* const Controller = FirstController(Client);
    if (!GPendingLevel || !Controller)
        return;
    FLOAT TimeOut, DefaultTimeOut, LevelTime;
    GLevelSeam->ProgressTimes(Controller, TimeOut, DefaultTimeOut, LevelTime);
    if (!(TimeOut < LevelTime))
        return;
    const FURL* const URL = GNetSeam->URL(GPendingLevel);
    FString Line1, Line2;
    if (GEngineHooks.IsDemoPlayPendingLevel && GEngineHooks.IsDemoPlayPendingLevel(GPendingLevel))
        Line2 = URL ? URL->Map : FString();
    else
    {
        Line1 = LocalizeProgress("ConnectingText", "Engine");
        if (URL)
            Line2 = FString::Printf(LocalizeProgress("ConnectingURL", "Engine"), *URL->Protocol, *URL->Host, *URL->Map);
    }
    Line1 = Line1.Left(255);
    Line2 = Line2.Left(255);
    if (!GUIActive(nullptr))
        SetProgress("", *Line1, *Line2, 60.0f);
}

void UGameEngine::PaintProgress(AVignette* Vignette, FLOAT Progress)
{
    if (!Client || !Client->Viewports.Num())
        return;
    UViewport* const Viewport = Client->Viewports(0);
    if (!Viewport || !Viewport->Canvas || !Viewport->RenDev || !Viewport->Lock(nullptr, nullptr))
        return;
    GDrawSeam->UpdateCanvas(Viewport->Canvas);
    GDrawSeam->Clear(Viewport->RI, 0, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0);
    if (Vignette)
        GDrawSeam->DrawVignette(Vignette, Viewport->Canvas, Progress);
    else
        Draw(Viewport, 1, nullptr, nullptr);
    GDrawSeam->FlushCanvas(Viewport);
    Viewport->Unlock();
    Viewport->Present();
}

UBOOL UGameEngine::GUIActive(UPlayer* Player)
{
    if (!Client || !Client->Viewports.Num() || !Client->Viewports(0))
        return 0;
    UBaseGUIController* const Menu = Client->Viewports(0)->GUIController;
    return Menu && Menu->bActive;
}

void UGameEngine::CancelPending()
{
    if (!GPendingLevel)
        return;
    GNetSeam->CloseControlChannel(GPendingLevel);
    GNetSeam->Delete(GPendingLevel);
    GPendingLevel = nullptr;
}
