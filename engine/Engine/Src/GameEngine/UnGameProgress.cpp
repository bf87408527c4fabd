/*=============================================================================
    UnGameProgress.cpp: progress and connecting messages for the local
    player, the menu-controller test, dropping a pending connection, the
    package map a server offers and the answer to a connection challenge.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "DemoRecDriver.h"
#include "Canvas.h"
#include "EngineNames.h"
#include "Client.h"
#include "Interaction.h"
#include "Level.h"
#include "Viewport.h"
#include "UnGame.h"
#include "PendingLevel.h"

namespace
{

// Null at any missing link, and also when the viewport has no player yet, so callers need just one
// test.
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
    // A negative time asks for the controller's own default; the failure messages of map loads and
    // connections pass -1 for this.
    if (Seconds < 0.0f)
        Seconds = Controller->DefaultProgressTimeOut();
    // A command such as "menu:..." goes to script with both texts and ends here, so Seconds has no
    // effect on it.
    if (CmdStr && *CmdStr)
    {
        Controller->eventProgressCommand(CmdStr, Str1 ? Str1 : "", Str2 ? Str2 : "");
        return;
    }
    const FColor White(255, 255, 255, 255);
    Controller->eventSetProgressMessage(0, Str1 ? Str1 : "", White);
    Controller->eventSetProgressMessage(1, Str2 ? Str2 : "", White);
    Controller->eventSetProgressTime(Seconds);
}

void UGameEngine::UpdateConnectingMessage()
{
    APlayerController* const Controller = FirstController(Client);
    if (!GPendingLevel || !Controller)
        return;
    const FLOAT LevelTime = Controller->Level ? Controller->Level->TimeSeconds : 0.0f;
    // A message whose time has not run out is left standing: with a time-out of 60, nothing
    // changes at level time 59, and the text is renewed once the time passes 60.
    if (!(Controller->GetProgressTimeOut() < LevelTime))
        return;
    const FURL* const URL = &GPendingLevel->URL;
    FString Line1, Line2;
    // A demo has no host to name, so it shows its map on the second line and leaves the first
    // empty.
    if (GPendingLevel->IsA(UDemoPlayPendingLevel::StaticClass()))
        Line2 = URL ? URL->Map : FString();
    else
    {
        Line1 = LocalizeProgress("ConnectingText", "Engine");
        if (URL)
            Line2 = LocalizeProgressFill("ConnectingURL", "Engine", { *URL->Protocol, *URL->Host, *URL->Map });
    }
    Line1 = Line1.Left(255);
    Line2 = Line2.Left(255);
    // An active menu keeps the message off. The 60 seconds also space out the renewals, through
    // the time-out test above.
    if (!GUIActive(nullptr))
        SetProgress("", *Line1, *Line2, 60.0f);
}

void UGameEngine::PaintProgress(AVignette* Vignette, FLOAT Progress)
{
    if (!Client || !Client->Viewports.Num())
        return;
    UViewport* const Viewport = Client->Viewports(0);
    // Lock comes last in the test, so a return here leaves nothing locked; past this point the
    // code must reach Unlock.
    if (!Viewport || !Viewport->Canvas || !Viewport->RenDev || !Viewport->Lock(nullptr, nullptr))
        return;
    UCanvas* const Canvas = Viewport->Canvas;
    if (Canvas->Viewport)
        Canvas->Update();
    if (Viewport->RI)
        Viewport->RI->Clear(0, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0);
    if (Vignette)
        Vignette->eventDrawVignette(Canvas, Progress);
    else
        Draw(Viewport, 1, nullptr, nullptr);
    // Drawing still batched in the canvas must go out while the viewport is locked, before Unlock
    // and Present end the picture.
    if (Canvas->pCanvasUtil)
        Canvas->pCanvasUtil->Flush();
    Viewport->Unlock();
    Viewport->Present();
}

// Player is not used: the first viewport's menu answers for everyone, which is why nullptr is a
// valid argument.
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
    // The link is closed while the pending level still exists. Clearing the pointer afterwards
    // matters because the frame's tick and UpdateConnectingMessage take a non-null value as a
    // connection in progress.
    GPendingLevel->CloseServerLink();
    DeletePendingLevel(GPendingLevel);
    GPendingLevel = nullptr;
}

void UGameEngine::BuildServerMasterMap(UNetDriver* NetDriver, ULevel* InLevel)
{
    UPackageMap* const MasterMap = NetDriver ? NetDriver->MasterMap : nullptr;
    if (!MasterMap || !InLevel)
        return;
    BeginLoad();
    // The level's own linker goes in first: the joining side's LinkPendingPackages takes the first
    // listed package as the one that holds the map.
    if (InLevel->GetLinker())
        MasterMap->AddLinker(InLevel->GetLinker());
    for (INT i = 0; i < ServerPackages.Num(); ++i)
        if (ULinkerLoad* const Linker = GetPackageLinker(nullptr, *ServerPackages(i), LoadFlags_Fatal, nullptr, nullptr))
            MasterMap->AddLinker(Linker);
    // The running game's class can come from a package that neither the level's linker nor
    // ServerPackages names, so it is added by itself.
    ALevelInfo* const Info = InLevel->GetLevelInfo();
    if (Info && Info->Game && Info->Game->GetClass()->GetLinker())
        MasterMap->AddLinker(Info->Game->GetClass()->GetLinker());
    // Compute works out the index ranges over the whole list, so it has to follow the last
    // AddLinker.
    MasterMap->Compute();
    EndLoad();
}

// Both ends of the handshake must compute the same answer. The key is a
// setting ("ChallengeKey" in [Engine.GameEngine]) so that a deployment need
// not share the one every copy carries; its default is that built-in key.
INT UGameEngine::ChallengeResponse(INT Challenge)
{
    // The built-in key stands when there is no configuration or no such entry in it.
    INT Key = INT(DefaultChallengeKey);
    if (GConfig)
        GConfig->GetInt("Engine.GameEngine", "ChallengeKey", Key);
    // Unsigned 32-bit arithmetic makes the products wrap and the right shifts fill with zeros,
    // which signed values would not promise. Constants, shifts and their order are part of the
    // protocol: a change on one end alone gives different answers.
    DWORD X = DWORD(Challenge) ^ DWORD(Key);
    X ^= X >> 16;
    X *= 0x85EBCA6Bu;
    X ^= X >> 13;
    X *= 0xC2B2AE35u;
    X ^= X >> 16;
    // The product binds before the XOR, so the key enters a second time, after the mixing.
    return INT(X ^ DWORD(Key) * 0x9E3779B1u);
}

void AVignette::eventDrawVignette(UCanvas* Canvas, FLOAT Progress)
{
    // Field order and types must match the script event's parameters, as the block is passed by
    // address alone.
    struct { UCanvas* Canvas; FLOAT Progress; } Parms = { Canvas, Progress };
    SendEvent(ENGINE_DrawVignette, &Parms, 0);
}
