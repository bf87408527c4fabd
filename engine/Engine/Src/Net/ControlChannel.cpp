/*=============================================================================
    ControlChannel.cpp: channel 0, lines of text in reliable bunches.
=============================================================================*/
#include "Bunch.h"
#include "Channel.h"
#include "NetConnection.h"

IMPLEMENT_CLASS(UControlChannel)

void UControlChannel::StaticConstructor()
{
    ChannelClasses[CHTYPE_Control] = GetClass();
    ChType = CHTYPE_Control;
}

void UControlChannel::Destroy()
{
    if (RouteDestroyThroughConnection())
    {
        SetFlags(ObjectFlags_DestroyRouted);
        return;
    }
    UChannel::Destroy();
}

void UControlChannel::ReceivedBunch(FInBunch& Bunch)
{
    // Every complete line is delivered; a line cut off by the end of the bunch is dropped.
    for (;;)
    {
        FString Text;
        Bunch << Text;
        if (Bunch.IsError())
            break;
        Connection->Driver->Notify->NotifyReceivedText(Connection, *Text);
    }
}

FString UControlChannel::Describe()
{
    return FString("Text ") + UChannel::Describe();
}

void UControlChannel::Serialize(const TCHAR* Text, EName Event)
{
    // A line that does not fit, or finds the reliable buffer full, is lost.
    if (Closing)
        return;
    FOutBunch Bunch(this, 0);
    Bunch.bReliable = 1;
    FString Line(Text);
    Bunch << Line;
    if (!Bunch.IsError())
        SendBunch(&Bunch, 1);
}
