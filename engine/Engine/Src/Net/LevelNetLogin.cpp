/*=============================================================================
    LevelNetLogin.cpp: the server's half of the control-channel handshake:
    versions, the challenge, the login, the welcome with the package list,
    package generations, the join and the voice channel.

    Every line comes from a client: a refusal sends its FAILCODE or UPGRADE
    line, flushes it and closes the connection; the driver deletes closed
    connections at its next dispatch.
=============================================================================*/
#include "Channel.h"
#include "GameStateClasses.h"
#include "NetConnection.h"
#include "LevelNetNotify.h"
#include "NetScriptFields.h"
#include "UnEngine.h"
#include "UnGame.h"

// ServerReceivedText matches each control line to one helper, and the progress of the handshake is
// kept on the connection itself. HELLO stores a challenge, LOGIN checks the answer and sets
// PassedChallenge, and WelcomePlayer then sends the package list and sets bWelcomed. SKIP, HAVE
// and JOIN do nothing until both flags are set, and OPENVOICE needs a connection that already has
// its player. When the game keeps statistics, AUTH has to arrive before LOGIN, because LOGIN reads
// what AUTH stored.
enum
{
    LOGIN_URLMax = 1024,        // a client's URL is cut to this many characters, terminator included
    STATS_MinUsername = 4,
    STATS_MinPassword = 12,
};

namespace
{
    // Callers log their refusal first. The flush then sends that line at once instead of leaving
    // it in the buffer of a connection that is about to be deleted.
    void CloseAfter(UNetConnection* Connection)
    {
        Connection->FlushNet();
        Connection->State = USOCK_Closed;
    }

    // Yields null while the level has no level info or no game, so callers test the result before
    // using it.
    AGameInfo* GameOf(ULevel* Level)
    {
        ALevelInfo* const Info = Level->GetLevelInfo();
        return Info ? Info->Game : nullptr;
    }

    void ReceivedHello(ULevel* Level, UNetConnection* Connection, const TCHAR* Str)
    {
        INT MinVer = ENGINE_NoHelloVersion, Ver = ENGINE_NoHelloVersion;
        Parse(Str, "MINVER=", MinVer);
        Parse(Str, "VER=", Ver);
        // The two version ranges must overlap. If the server spoke 100 to 120, a client with
        // MINVER=110 VER=130 would pass and settle on 120, while one with VER=90 would be sent
        // UPGRADE.
        if (Ver < ENGINE_MinNetVersion || MinVer > ENGINE_NetVersion)
        {
            Connection->Logf("UPGRADE MINVER=%i VER=%i", ENGINE_MinNetVersion, ENGINE_NetVersion);
            CloseAfter(Connection);
            return;
        }
        Connection->NegotiatedVer = Min<INT>(Ver, ENGINE_NetVersion);
        // Kept on the connection because ReceivedLogin works out the expected answer from it. A
        // second HELLO replaces it, and the answer is then judged against the new value.
        Connection->Challenge = (INT)appCycles();
        AGameInfo* const Game = GameOf(Level);
        Connection->Logf("CHALLENGE VER=%i CHALLENGE=%i STATS=%i", Connection->NegotiatedVer, Connection->Challenge,
                         Game && Game->bEnableStatLogging ? 1 : 0);
        Connection->FlushNet();
    }

    void ReceivedLogin(ULevel* Level, UNetConnection* Connection, const TCHAR* Str)
    {
        INT Response = 0;
        UEngine* const Engine = Level->Engine;
        // A line without RESPONSE= is refused just like a wrong answer, and so is a login while
        // the level has no engine to compute the expected value.
        if (!Parse(Str, "RESPONSE=", Response) || !Engine || Response != Engine->ChallengeResponse(Connection->Challenge))
        {
            Connection->Logf("FAILCODE CHALLENGE");
            CloseAfter(Connection);
            return;
        }
        // Besides opening the way to the later commands, this lets UNetConnection::FlushNet send
        // keep-alives to the client.
        Connection->PassedChallenge = 1;
        TCHAR RequestURL[LOGIN_URLMax] = "";
        Parse(Str, "URL=", RequestURL, ARRAY_COUNT(RequestURL));
        Connection->RequestURL = RequestURL;
        // The options keep their leading question mark: "Map?Name=Bob" yields "?Name=Bob", and a
        // URL without one yields an empty string.
        const TCHAR* const Question = appStrchr(RequestURL, '?');
        const FString Options = Question ? FString(Question) : FString();

        AGameInfo* const Game = GameOf(Level);
        FString Error, FailCode;
        // Credentials matter only if the game has a GameStats object. A user name of 3 characters
        // or a password of 11 is enough to set NEEDSTATS, and PreLogin is then not called.
        if (Game && Game->GameStats && (Connection->EncStatsUsername.Len() < STATS_MinUsername
                                        || Connection->EncStatsPassword.Len() < STATS_MinPassword))
            FailCode = "NEEDSTATS";
        if (!FailCode.Len() && Game)
            Game->eventPreLogin(Options, Connection->LowLevelGetRemoteAddress(), Error, FailCode);
        if (Error.Len() || FailCode.Len())
        {
            if (FailCode.Len())
                Connection->Logf("FAILCODE %s %s", *FailCode, *Error);
            CloseAfter(Connection);
            return;
        }
        Level->WelcomePlayer(Connection, "");
    }

    // A client that has not been welcomed has no say about packages or joining.
    UBOOL Welcomed(UNetConnection* Connection)
    {
        // The first flag is set by ReceivedLogin, the second by WelcomePlayer after the package
        // list has been written.
        return Connection->PassedChallenge && Connection->bWelcomed;
    }

    void ReceivedSkip(UNetConnection* Connection, const TCHAR* Str)
    {
        FGuid Guid;
        if (!Welcomed(Connection) || !Parse(Str, "GUID=", Guid))
            return;
        // This is the connection's own package map, filled by WelcomePlayer. Entries have to go
        // before JOIN, where Compute works on what is left in the list.
        TArray<FPackageInfo>& List = Connection->PackageMap->List;
        for (INT i = 0; i < List.Num(); i++)
            if (List(i).Guid == Guid)
            {
                List.Remove(i);
                return;
            }
    }

    void ReceivedHave(UNetConnection* Connection, const TCHAR* Str)
    {
        FGuid Guid;
        INT Generation = 0;
        if (!Welcomed(Connection) || !Parse(Str, "GUID=", Guid) || !Parse(Str, "GEN=", Generation))
            return;
        TArray<FPackageInfo>& List = Connection->PackageMap->List;
        // Unlike SKIP, this goes through the whole list and updates every entry with the GUID.
        for (INT i = 0; i < List.Num(); i++)
            if (List(i).Guid == Guid)
                List(i).RemoteGeneration = Generation;
    }

    void ReceivedJoin(ULevel* Level, UNetConnection* Connection)
    {
        // A repeated JOIN is ignored once the connection has its player, so no second one is
        // spawned for it.
        if (!Welcomed(Connection) || Connection->Actor)
            return;
        // Runs after the client's SKIP and HAVE lines have changed the list and before the player
        // is spawned.
        Connection->PackageMap->Compute();
        const FURL URL(nullptr, *Connection->RequestURL, TRAVEL_Absolute);
        FString Error;
        if (!Level->SpawnPlayActor(Connection, ROLE_AutonomousProxy, URL, Error))
        {
            Connection->Logf("FAILCODE LOGIN %s", *Error);
            CloseAfter(Connection);
        }
    }

    // The codecs a voice list names, as a mask of codec bits.
    DWORD CodecMask(UObject* Defaults)
    {
        // Read from the command line at the first call and kept for the life of the process.
        static const UBOOL bLanPlay = ParseParam(appCmdLine(), "LANPLAY");
        // A missing list leaves the mask at 0, so a requested codec falls back to CODEC_48NB. A
        // list with both names gives 1 | 2 = 3.
        const TArray<FString>* const Codecs = NetScript::ScriptStrings(Defaults, bLanPlay ? "VoIPLANCodecs" : "VoIPInternetCodecs");
        DWORD Mask = 0;
        for (INT i = 0; Codecs && i < Codecs->Num(); i++)
        {
            if (appStricmp(*(*Codecs)(i), "CODEC_48NB") == 0)
                Mask |= 1 << 0;
            if (appStricmp(*(*Codecs)(i), "CODEC_96WB") == 0)
                Mask |= 1 << 1;
        }
        return Mask;
    }

    void ReceivedOpenVoice(ULevel* Level, UNetConnection* Connection, const TCHAR* Str)
    {
        UGameEngine* const Engine = Cast<UGameEngine>(Level->Engine);
        UObject* const Defaults = AVoiceChatReplicationInfo::StaticClass()->GetDefaultObject();
        if (!Engine || !NetScript::ScriptBool(Defaults, "bEnableVoiceChat") || !*Str)
            return;
        INT Codec = appAtoi(Str);
        // A request for 2 against a mask of 1 gives 2 & 1 = 0 and falls back to CODEC_48NB. Text
        // that is no number parses as 0 and ends the same way.
        if (!((DWORD)Codec & CodecMask(Defaults)))
            Codec = CODEC_48NB;
        APlayerController* const PC = Connection->Actor;
        if (!PC || !PC->PlayerReplicationInfo || Connection->VoiceChannel)
            return;
        UNetDriver* const Driver = Connection->Driver;
        INT Slot = 0;
        while (Slot < MAX_VOICE_SLOTS && Driver->VoiceInfos[Slot])
            Slot++;
        // Every slot talks already: this connection gets no voice channel.
        if (Slot == MAX_VOICE_SLOTS)
            return;
        // Created before the slot is filled, so a failure here leaves the slot free and nothing to
        // release.
        UVoiceChannel* const Channel = (UVoiceChannel*)Connection->CreateChannel(CHTYPE_Voice, 1, INDEX_NONE);
        if (!Channel)
            return;
        FVoiceInfo* const Info = new FVoiceInfo;
        Info->VoiceSound = nullptr;
        Info->VoiceCodec = Codec;
        Info->PlayerID = PC->PlayerReplicationInfo->PlayerID;
        Info->PacketSize = 0;
        Info->ServerOptions = Engine->VoIPAllowVAD ? 1 : 0;
        Info->PacketData = (BYTE*)appMalloc(1, "VoiceInfo");
        Info->VoiceIndex = (BYTE)Slot;
        Driver->VoiceInfos[Slot] = Info;
        Channel->SendStatusPacket(Info, VOICEPACKET_Initialize);
        Channel->VoiceIndex = (BYTE)Slot;
    }

    void ReceivedNetSpeed(UNetConnection* Connection, const TCHAR* Str)
    {
        const INT Rate = Connection->Driver->MaxClientRate;
        // The lower bound wins: a MaxClientRate below NET_MinSpeed is raised to it first, so the
        // result is at least NET_MinSpeed even when the client sends 0.
        Connection->CurrentNetSpeed = Min(Max(appAtoi(Str), (INT)NET_MinSpeed), Max(Rate, (INT)NET_MinSpeed));
    }

    void ReceivedAuth(UNetConnection* Connection, const TCHAR* Str)
    {
        // Statistics credentials: kept for the login, never logged.
        Parse(Str, "USERNAME=", Connection->EncStatsUsername);
        Parse(Str, "PASSWORD=", Connection->EncStatsPassword);
    }
}

// ParseCommand moves Str past the word it matches, so each helper sees only the arguments. A line
// with no known word falls through and is ignored.
void ServerReceivedText(ULevel* Level, UNetConnection* Connection, const TCHAR* Text)
{
    const TCHAR* Str = Text;
    if (ParseCommand(&Str, "HELLO"))
        ReceivedHello(Level, Connection, Str);
    else if (ParseCommand(&Str, "NETSPEED"))
        ReceivedNetSpeed(Connection, Str);
    else if (ParseCommand(&Str, "AUTH"))
        ReceivedAuth(Connection, Str);
    else if (ParseCommand(&Str, "LOGIN"))
        ReceivedLogin(Level, Connection, Str);
    else if (ParseCommand(&Str, "SKIP"))
        ReceivedSkip(Connection, Str);
    else if (ParseCommand(&Str, "HAVE"))
        ReceivedHave(Connection, Str);
    else if (ParseCommand(&Str, "JOIN"))
        ReceivedJoin(Level, Connection);
    else if (ParseCommand(&Str, "OPENVOICE"))
        ReceivedOpenVoice(Level, Connection, Str);
}

// The package list is written before the WELCOME line and bWelcomed is set after both, so SKIP,
// HAVE and JOIN only count once there is a list to apply them to.
void ULevel::WelcomePlayer(UNetConnection* Connection, const TCHAR* Optional)
{
    Connection->PackageMap->Copy(Connection->Driver->MasterMap);
    Connection->SendPackageMap(this);
    AGameInfo* const Game = GameOf(this);
    ALevelInfo* const Info = GetLevelInfo();
    const FString Welcome = FString::Printf("WELCOME LEVEL=%s GAME=%s LONE=%i", GetOuter()->GetName(),
                                            Game ? Game->GetClass()->GetPathName() : "",
                                            NetScript::ScriptBool(Info, "bLonePlayer") ? 1 : 0);
    if (Optional && *Optional)
        Connection->Logf("%s %s", *Welcome, Optional);
    else
        Connection->Logf("%s", *Welcome);
    Connection->bWelcomed = 1;
    Connection->FlushNet();
}
