/*=============================================================================
    NetWatch.cpp: the clients of the level's network driver, as each
    changes: "Net client N of <map>: state S, version V, challenge passed
    P, speed R, frame F" (S 1 closed, 2 pending, 3 open), and "Net client
    N of <map>: gone, frame F" once the driver no longer holds it. N counts
    the clients the driver has held, from 0. The URL a client asked for
    carries its password and is never told. The game engine's pending
    level, as it comes and goes: "Net pending level: to <host>, frame F",
    "Net pending level: none, frame F".
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"
#include "Channel.h"
#include "PendingLevel.h"

#include <vector>

namespace
{
    struct FNetClientWatch
    {
        UNetConnection* Connection = nullptr;
        INT             Number = 0;
        INT             State = -1, Version = -1, Passed = -1, Speed = -1;
    };

    struct FNetWatch
    {
        UNetDriver*                  Driver = nullptr;
        UPendingLevel*               Pending = nullptr;
        INT                          Count = 0;
        std::vector<FNetClientWatch> Clients;
    };

    FNetWatch& Watch()
    {
        static FNetWatch W;
        return W;
    }
}

void ReportNetClients(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    UNetDriver* const Driver = Level ? Level->NetDriver : nullptr;
    FNetWatch& W = Watch();
    UGameEngine* const Game = Cast<UGameEngine>(Engine);
    UPendingLevel* const Pending = Game ? Game->GPendingLevel : nullptr;
    if (Pending != W.Pending)
    {
        W.Pending = Pending;
        if (Pending)
            GLog->Logf("Net pending level: to %s, frame %i", Pending->URL.Host.Len() ? *Pending->URL.Host : "none",
                       GWatchFrame);
        else
            GLog->Logf("Net pending level: none, frame %i", GWatchFrame);
    }
    if (Driver != W.Driver)
        W = FNetWatch{ Driver, Pending };
    if (!Driver)
        return;
    const TCHAR* const Map = Level->GetOuter() ? Level->GetOuter()->GetName() : Level->GetName();
    for (size_t i = 0; i < W.Clients.size();)
        if (Driver->ClientConnections.FindItemIndex(W.Clients[i].Connection) == INDEX_NONE)
        {
            GLog->Logf("Net client %i of %s: gone, frame %i", W.Clients[i].Number, Map, GWatchFrame);
            W.Clients.erase(W.Clients.begin() + (INT)i);
        }
        else
            i++;
    for (UNetConnection* const Connection : Driver->ClientConnections)
    {
        if (!Connection)
            continue;
        FNetClientWatch* Client = nullptr;
        for (FNetClientWatch& Known : W.Clients)
            if (Known.Connection == Connection)
                Client = &Known;
        if (!Client)
        {
            W.Clients.push_back(FNetClientWatch{ Connection, W.Count++ });
            Client = &W.Clients.back();
        }
        if (Client->State == Connection->State && Client->Version == Connection->NegotiatedVer
            && Client->Passed == Connection->PassedChallenge && Client->Speed == Connection->CurrentNetSpeed)
            continue;
        Client->State = Connection->State;
        Client->Version = Connection->NegotiatedVer;
        Client->Passed = Connection->PassedChallenge;
        Client->Speed = Connection->CurrentNetSpeed;
        GLog->Logf("Net client %i of %s: state %i, version %i, challenge passed %i, speed %i, frame %i", Client->Number,
                   Map, Client->State, Client->Version, Client->Passed, Client->Speed, GWatchFrame);
    }
}
