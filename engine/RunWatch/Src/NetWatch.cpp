/*=============================================================================
    NetWatch.cpp: the clients of the level's network driver, as each
    changes: "Net client N of <map>: state S, version V, challenge passed
    P, speed R, frame F" (S 1 closed, 2 pending, 3 open), and "Net client
    N of <map>: gone, frame F" once the driver no longer holds it. N counts
    the clients the driver has held, from 0. The URL a client asked for
    carries its password and is never told.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"
#include "NetConnection.h"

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
    if (Driver != W.Driver)
        W = FNetWatch{ Driver };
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
