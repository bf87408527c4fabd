/*=============================================================================
    NetTestConnection.h: one side of a connection for the network tests,
    in process: a driver (a plain one, or one that answers as the demo
    recorder), a connection with its package map, and actor channels placed
    at chosen indices. Deliver hands the bits of an outgoing bunch to
    another side as a received bunch, as the packet reader would cut it.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "NetConnection.h"
#include "Bunch.h"
#include "PackageMapLevel.h"

// A driver that answers as the demo recorder.
class UTestDemoDriver : public UNetDriver
{
    DECLARE_CLASS(UTestDemoDriver, UNetDriver, ClassFlags_Transient, Engine)
    UTestDemoDriver() {}
    UBOOL IsDemoDriver() override { return 1; }
};

struct FTestNetSide
{
    UNetDriver*       Driver     = nullptr;
    UNetConnection*   Connection = nullptr;
    UPackageMapLevel* Map        = nullptr;

    explicit FTestNetSide(UClass* DriverClass = UNetDriver::StaticClass(),
                          UClass* MapClass = UPackageMapLevel::StaticClass(), INT MaxPacket = 512)
    {
        Driver = New<UNetDriver>(DriverClass);
        Connection = New<UNetConnection>(UNetConnection::StaticClass());
        Map = New<UPackageMapLevel>(MapClass);
        Map->Connection = Connection;
        Connection->Driver = Driver;
        Connection->State = USOCK_Open;
        Connection->PackageMap = Map;
        Connection->MaxPacket = MaxPacket;
    }

    // An open actor channel at Index that replicates Actor (none: an empty channel).
    UActorChannel* OpenActorChannel(INT Index, AActor* Actor)
    {
        UActorChannel* const Channel = New<UActorChannel>(UActorChannel::StaticClass());
        Channel->Connection = Connection;
        Channel->ChIndex = Index;
        Channel->ChType = CHTYPE_Actor;
        Channel->OpenPacketId = INDEX_NONE;
        Channel->Actor = Actor;
        Channel->ActorClass = Actor ? Actor->GetClass() : nullptr;
        Connection->Channels[Index] = Channel;
        if (Actor)
            Connection->ActorChannels.Set(Actor, Channel);
        return Channel;
    }

    // The bunch as this side receives it: the same bits and header.
    FInBunch Deliver(const FOutBunch& Out)
    {
        FInBunch In(Connection);
        FBitReader Bits(Out.GetData(), Out.GetNumBits());
        In.SetData(Bits, Out.GetNumBits());
        In.ChIndex = Out.ChIndex;
        In.ChType = Out.ChType;
        In.ChSequence = Out.ChSequence;
        In.PacketId = Out.PacketId;
        In.bOpen = Out.bOpen;
        In.bClose = Out.bClose;
        In.bReliable = Out.bReliable;
        return In;
    }

private:
    template<class T> static T* New(UClass* Class)
    {
        return (T*)UObject::StaticConstructObject(Class, UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
    }
};
