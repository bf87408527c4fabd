/*=============================================================================
    LevelNetNotify.cpp: a running level's answers to its net driver.
=============================================================================*/
#include "Channel.h"
#include "NetConnection.h"
#include "LevelNetNotify.h"
#include "UnEngine.h"
#include "UnGame.h"

UBOOL FLevelNetNotify::IsClient() const
{
    return Level->NetDriver && Level->NetDriver->ServerConnection;
}

EAcceptConnection FLevelNetNotify::NotifyAcceptingConnection()
{
    if (IsClient())
        return ACCEPTC_Reject;
    ALevelInfo* const Info = Level->GetLevelInfo();
    // A server about to travel takes nobody new.
    return Info && Info->NextURL.Len() ? ACCEPTC_Ignore : ACCEPTC_Accept;
}

UBOOL FLevelNetNotify::NotifyAcceptingChannel(UChannel* Channel)
{
    UNetDriver* const Driver = Channel->Connection->Driver;
    if (Driver->ServerConnection)
        return Channel->ChType == CHTYPE_Actor || Channel->ChType == CHTYPE_Voice;
    if (Channel->ChType == CHTYPE_Control)
        return Channel->ChIndex == 0;
    return Channel->ChType == CHTYPE_File;
}

void FLevelNetNotify::NotifyReceivedText(UNetConnection* Connection, const TCHAR* Text)
{
    const TCHAR* Str = Text;
    if (ParseCommand(&Str, "USERFLAG"))
    {
        Connection->UserFlags = appAtoi(Str);
        return;
    }
    if (!IsClient())
    {
        ServerReceivedText(Level, Connection, Text);
        return;
    }
    // A joined client only hears of its own failure, and goes back to the menus.
    if (ParseCommand(&Str, "FAILURE") || ParseCommand(&Str, "FAILCODE"))
    {
        UGameEngine* const Engine = Cast<UGameEngine>(GEngine);
        if (!Engine)
            return;
        Engine->SetProgress(*FString::Printf("menu:%s", *Engine->DisconnectMenuClass),
                            LocalizeError("ConnectionFailed", "Engine"), "", -1.0f);
        if (Engine->Client && Engine->Client->Viewports.Num())
            Engine->SetClientTravel(Engine->Client->Viewports(0), "?failed", 0, TRAVEL_Absolute);
    }
}

UBOOL FLevelNetNotify::NotifySendingFile(UNetConnection* Connection, FGuid GUID)
{
    return !IsClient();
}

void FLevelNetNotify::NotifyReceivedFile(UNetConnection* Connection, INT PackageIndex, const TCHAR* Error, INT Skipped,
                                         INT Attempt)
{
    GError->Logf("Level received unexpected file");
}

void FLevelNetNotify::NotifyProgress(const TCHAR* Str1, const TCHAR* Str2, const TCHAR* Str3, FLOAT Seconds)
{
    if (Level->Engine)
        Level->Engine->SetProgress(Str1, Str2, Str3, Seconds);
}

/*-----------------------------------------------------------------------------
    One notify object per level with a driver.
-----------------------------------------------------------------------------*/

static TMap<ULevel*, FLevelNetNotify*>& LevelNotifies()
{
    static TMap<ULevel*, FLevelNetNotify*> Notifies;
    return Notifies;
}

FLevelNetNotify* LevelNetNotify(ULevel* Level)
{
    if (FLevelNetNotify* const Found = LevelNotifies().FindRef(Level))
        return Found;
    FLevelNetNotify* const Notify = new FLevelNetNotify(Level);
    LevelNotifies().Set(Level, Notify);
    return Notify;
}

void ForgetLevelNetNotify(ULevel* Level)
{
    if (FLevelNetNotify* const Notify = LevelNotifies().FindRef(Level))
    {
        delete Notify;
        LevelNotifies().Remove(Level);
    }
}

// Once the link to the server is closed, the level goes (back to the entry
// level), with the lost link shown unless a new connection is pending.
void ULevel::TickNetClient(FLOAT DeltaSeconds)
{
    UNetConnection* const Server = NetDriver ? NetDriver->ServerConnection : nullptr;
    UGameEngine* const Engine = Cast<UGameEngine>(this->Engine);
    if (!Server || Server->State != USOCK_Closed || !Engine)
        return;
    UViewport* const Viewport = Engine->Client && Engine->Client->Viewports.Num() ? Engine->Client->Viewports(0) : nullptr;
    // The viewports keep no menu controller of their own here: the lost link opens the disconnect menu.
    if (!Engine->GPendingLevel && Viewport)
        Engine->SetProgress(*FString::Printf("menu:%s", *Engine->DisconnectMenuClass), LocalizeError("ConnectLost", "Engine"),
                            "", -1.0f);
    if (Viewport)
        Engine->SetClientTravel(Viewport, "?closed", 0, TRAVEL_Absolute);
}
