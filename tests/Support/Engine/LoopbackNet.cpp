/*
 * Sets up a listening server driver and a client driver connected to it in one process, and steps
 * both by hand. The constructor leaves both ends of the connection at hand, and each Tick runs the
 * client before the server.
 */
#include "LoopbackNet.h"

FLoopbackPair::FLoopbackPair()
{
    // The channel classes fill the table of channel types as they register.
    UControlChannel::StaticClass();
    UActorChannel::StaticClass();
    UFileChannel::StaticClass();
    UVoiceChannel::StaticClass();

    FString Error;
    FURL URL(nullptr, "127.0.0.1", TRAVEL_Absolute);
    ServerDriver = ConstructObject<ULoopbackNetDriver>(ULoopbackNetDriver::StaticClass(), UObject::GetTransientPackage());
    ServerDriver->bKeepSent = 1;
    ServerDriver->InitListen(&ServerNotify, URL, Error);
    ClientDriver = ConstructObject<ULoopbackNetDriver>(ULoopbackNetDriver::StaticClass(), UObject::GetTransientPackage());
    ClientDriver->bKeepSent = 1;
    ClientDriver->InitConnect(&ClientNotify, URL, Error);
    // Read only after InitConnect, which makes the connection.
    ClientSide = (ULoopbackConnection*)ClientDriver->ServerConnection;
    ServerSide = ClientSide->Peer;
}

FLoopbackPair::~FLoopbackPair()
{
    delete ClientDriver;
    delete ServerDriver;
}

void FLoopbackPair::Tick(FLOAT DeltaTime)
{
    // The client dispatches first, so it reads what the server flushes in this Tick no sooner than
    // the next one.
    ClientDriver->TickDispatch(DeltaTime);
    ClientDriver->TickFlush();
    ServerDriver->TickDispatch(DeltaTime);
    ServerDriver->TickFlush();
}
