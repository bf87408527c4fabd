/*=============================================================================
    NetLinkScripts.cpp: the pawn yard's network links, the script classes a
    game builds on the internet package's link actors.

    The link probe (ContentYardLinkProbeClass), a TCP link, takes a server's
    URL apart, prints an address, and binds, listens, opens, sends, reads
    and closes as a game's link would; on this console the link stays
    closed and nothing arrives.

    The datagram probe (ContentYardUdpProbeClass), a UDP link, binds a port,
    sends a line to an address and reads none back.

    The server browser (ContentYardBrowserClass) queries the local network
    for servers as the browser's LAN page does: its query asks script for
    the master server, counts its results afresh, polls, pings and stops.

    The uplink (ContentYardUplinkClass) announces the game to the master
    server and the local network: it reconnects (asking script for the
    master server each time), holds its statistics lines while no channel
    is open, and polls its query and LAN interfaces.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "IpDrv.h"
#include "ContentScripts.h"

#include <string>

const char* const ContentYardLinkProbeClass = "YardLinkProbe";
const char* const ContentYardUdpProbeClass = "YardUdpProbe";
const char* const ContentYardBrowserClass = "YardServerBrowser";
const char* const ContentYardUplinkClass = "YardUplink";

namespace
{
    using namespace ContentScript;

    enum
    {
        N_EqualEqualStringString = UObjectNatives::EqualEqual_StringString,
        N_Not = UObjectNatives::Not_PreBool,
        N_AddIntInt = UObjectNatives::Add_IntInt,
        N_EqualEqualIntInt = UObjectNatives::EqualEqual_IntInt,
    };

    // The server the probe takes apart and the address it prints: 10.0.0.2, port 7778.
    const char* const ProbeURL = "ashgrove://10.0.0.2:7778/PawnYard#North";
    const char* const ProbeAddress = "(Addr=167772162,Port=7778)";
    const char* const MasterServerName = "master.ashgrove.example";
    const INT MasterServerPort = 28902;
    // The port the LAN query and the uplink's LAN interface share.
    const char* const LanPort = "11777";

    UStruct* IpAddrStruct()
    {
        return TNativeStruct<FIpAddr>::Get();
    }

    // A by-name native of Owner whose parameters may be addresses: kinds as
    // DeclareNative's, with 'A' an address and '&A' an out address.
    UFunction* DeclareLinkNative(UClass* Owner, const char* Name, const char* Params, char Result = 0)
    {
        return DeclareNative(Owner, Name, Params, Result,
                             [](char Kind) { return Kind == 'A' ? IpAddrStruct() : nullptr; });
    }

    UFunction* BeginPlay(UClass* Class)
    {
        FFunctionBuilder F(Class, "PostBeginPlay", 0);
        return F.Finish();
    }

    // GetMasterServer(out string Name, out int Port): the master server's
    // name and port, each ask counted in Asked.
    void MakeGetMasterServer(UClass* Class, UIntProperty* Asked)
    {
        FFunctionBuilder F(Class, "GetMasterServer", 0);
        UStrProperty* const Name = F.Add<UStrProperty>("MSName", Out);
        UIntProperty* const Port = F.Add<UIntProperty>("MSPort", Out);
        UFunction* const Function = F.Finish();
        FScriptAssembler A;
        A.Let().Local(Name).StringConst(MasterServerName);
        A.Let().Local(Port).IntConst(MasterServerPort);
        A.Let().Instance(Asked).Native(N_AddIntInt).Instance(Asked).IntOne().EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }

    FCondition IntIs(UProperty* Field, INT Value)
    {
        return [=](FScriptAssembler& S) { S.Native(N_EqualEqualIntInt).Instance(Field).IntConst(Value).EndParms(); };
    }
    FCondition StrIs(UProperty* Field, const char* Value)
    {
        return [=](FScriptAssembler& S) {
            S.Native(N_EqualEqualStringString).Instance(Field).StringConst(Value).EndParms(); };
    }

    void MakeLinkProbe(UPackage* Package)
    {
        UClass* const Class = MakeScriptClass(Package, ContentYardLinkProbeClass, ATcpLink::StaticClass());
        UStrProperty* const Host = NewField<UStrProperty>(Class, "ProbeHost");
        UIntProperty* const Port = NewField<UIntProperty>(Class, "ProbePort");
        UStrProperty* const Map = NewField<UStrProperty>(Class, "ProbeMap");
        UStrProperty* const Portal = NewField<UStrProperty>(Class, "ProbePortal");
        UStrProperty* const Printed = NewField<UStrProperty>(Class, "ProbePrinted");
        UStrProperty* const Line = NewField<UStrProperty>(Class, "ProbeLine");
        UStructProperty* const Target = NewField<UStructProperty>(Class, "ProbeTarget");
        Target->Struct = IpAddrStruct();
        AddFields(Class, { Host, Port, Map, Portal, Printed, Line, Target });
        const std::vector<UStrProperty*> Verdicts = AddVerdicts(Class, {
            "LinkParsesURL", "LinkPrintsAddress", "LinkNoDataPending", "LinkStaysClosed" });
        // Defaults last: adding fields makes the class's defaults again.
        SetDefault(Class, "ProbeTarget", ProbeAddress);
        UClass* const Internet = AInternetLink::StaticClass();
        UClass* const Tcp = ATcpLink::StaticClass();
        UFunction* const ParseURL = DeclareLinkNative(Internet, "ParseURL", "s&s&i&s&s", 'u');
        UFunction* const IpAddrToString = DeclareLinkNative(Internet, "IpAddrToString", "A", 's');
        UFunction* const IsDataPending = DeclareLinkNative(Internet, "IsDataPending", "", 'u');
        UFunction* const IsConnected = DeclareLinkNative(Tcp, "IsConnected", "", 'u');

        UFunction* const Function = BeginPlay(Class);
        FScriptAssembler A;
        GiveVerdict(A, Verdicts[0], {
            [&](FScriptAssembler& S) {
                S.Final(ParseURL).StringConst(ProbeURL).Instance(Host).Instance(Port).Instance(Map).Instance(Portal);
                S.EndParms(); },
            StrIs(Host, "10.0.0.2"), IntIs(Port, 7778), StrIs(Map, "PawnYard"), StrIs(Portal, "North") },
            "the server's URL comes apart into its host, port, map and portal",
            "the server's URL did not come apart into 10.0.0.2, 7778, PawnYard and North",
            [&](FScriptAssembler& S) {
                S.Native(UObjectNatives::Concat_StringString).Native(UObjectNatives::Concat_StringString);
                S.Instance(Host).StringConst(" ").EndParms().Instance(Map).EndParms(); });
        A.Let().Instance(Printed).Final(IpAddrToString).Instance(Target).EndParms();
        GiveVerdict(A, Verdicts[1], { StrIs(Printed, "10.0.0.2:7778") },
                    "the address prints as 10.0.0.2:7778", "the address does not print as 10.0.0.2:7778",
                    [&](FScriptAssembler& S) { S.Instance(Printed); });
        GiveVerdict(A, Verdicts[2], { [&](FScriptAssembler& S) { S.Native(N_Not).Final(IsDataPending).EndParms().EndParms(); } },
                    "a fresh link has no data pending", "a fresh link has data pending");
        // What a game's link does: the console's sockets carry nothing, so
        // it resolves nothing, binds and connects to nobody and reads nothing.
        A.Final(DeclareLinkNative(Internet, "Resolve", "s")).StringConst(MasterServerName).EndParms();
        A.Final(DeclareLinkNative(Internet, "GetLocalIP", "&A")).Instance(Target).EndParms();
        A.Final(DeclareLinkNative(Internet, "StringToIpAddr", "s&A", 'u')).StringConst("10.0.0.2").Instance(Target)
            .EndParms();
        A.Final(DeclareLinkNative(Internet, "GetLastError", "", 'i')).EndParms();
        A.Final(DeclareLinkNative(Internet, "GameSpyGameName", "", 's')).EndParms();
        A.Final(DeclareLinkNative(Internet, "GameSpyValidate", "s", 's')).StringConst("abcdef").EndParms();
        A.Final(DeclareLinkNative(Tcp, "BindPort", "?i?u", 'i')).IntZero().False().EndParms();
        A.Final(DeclareLinkNative(Tcp, "Listen", "", 'u')).EndParms();
        A.Final(DeclareLinkNative(Tcp, "Open", "A", 'u')).Instance(Target).EndParms();
        A.Final(DeclareLinkNative(Tcp, "SendText", "s", 'i')).StringConst("HELLO").EndParms();
        A.Final(DeclareLinkNative(Tcp, "ReadText", "&s", 'i')).Instance(Line).EndParms();
        GiveVerdict(A, Verdicts[3], {
            [&](FScriptAssembler& S) { S.Native(N_Not).Final(IsConnected).EndParms().EndParms(); },
            StrIs(Line, "") },
            "the link, opened, stays closed and reads nothing", "the link connected or read a line on the console");
        A.Final(DeclareLinkNative(Tcp, "Close", "", 'u')).EndParms();
        A.Return().Nothing();
        A.Into(Function);
    }

    void MakeUdpProbe(UPackage* Package)
    {
        UClass* const Class = MakeScriptClass(Package, ContentYardUdpProbeClass, AUdpLink::StaticClass());
        UStrProperty* const Line = NewField<UStrProperty>(Class, "ProbeLine");
        UIntProperty* const Read = NewField<UIntProperty>(Class, "ProbeRead");
        UStructProperty* const Target = NewField<UStructProperty>(Class, "ProbeTarget");
        Target->Struct = IpAddrStruct();
        AddFields(Class, { Line, Read, Target });
        const std::vector<UStrProperty*> Verdicts = AddVerdicts(Class, { "DatagramReadsNothing" });
        SetDefault(Class, "ProbeTarget", ProbeAddress);
        UClass* const Udp = AUdpLink::StaticClass();
        UFunction* const Function = BeginPlay(Class);
        FScriptAssembler A;
        A.Final(DeclareLinkNative(Udp, "BindPort", "?i?u", 'i')).IntZero().True().EndParms();
        A.Final(DeclareLinkNative(Udp, "SendText", "As", 'u')).Instance(Target).StringConst("PING").EndParms();
        A.Let().Instance(Read).Final(DeclareLinkNative(Udp, "ReadText", "&A&s", 'i')).Instance(Target).Instance(Line)
            .EndParms();
        GiveVerdict(A, Verdicts[0], { IntIs(Read, 0), StrIs(Line, "") },
                    "the datagram link reads nothing back", "the datagram link read a datagram on the console");
        A.Return().Nothing();
        A.Into(Function);
    }

    void MakeServerBrowser(UPackage* Package)
    {
        UClass* const Class = MakeScriptClass(Package, ContentYardBrowserClass, AMasterServerClient::StaticClass());
        UIntProperty* const Asked = NewField<UIntProperty>(Class, "Asked");
        AddFields(Class, { Asked });
        const std::vector<UStrProperty*> Verdicts = AddVerdicts(Class, {
            "BrowserAsksMasterServer", "BrowserCountsAfresh", "BrowserNoNetworkError", "BrowserAsksAgain" });
        SetDefault(Class, "bLANQuery", "True");
        SetDefault(Class, "LANPort", LanPort);
        MakeGetMasterServer(Class, Asked);
        UClass* const Client = AMasterServerClient::StaticClass();
        UClass* const Query = AServerQueryClient::StaticClass();
        UFunction* const StartQuery = DeclareLinkNative(Client, "StartQuery", "b");
        UFunction* const Poll = DeclareLinkNative(AMasterServerLink::StaticClass(), "Poll", "i", 'u');
        UProperty* const ResultCount = RequiredField(Client, "ResultCount");

        UFunction* const Function = BeginPlay(Class);
        FScriptAssembler A;
        // The game's links are made at play: their class is never saved with a map.
        SpawnAtSelf(A, FindObject<UClass>(Package, ContentYardLinkProbeClass));
        SpawnAtSelf(A, FindObject<UClass>(Package, ContentYardUdpProbeClass));
        // A list of three from an earlier query, then the LAN query.
        A.Let().Instance(ResultCount).IntConst(3);
        A.Final(StartQuery).ByteConst(0).EndParms();
        GiveVerdict(A, Verdicts[0], { IntIs(Asked, 1) }, "its query asked once for the master server",
                    "its query did not ask once for the master server",
                    [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(Asked); });
        GiveVerdict(A, Verdicts[1], { IntIs(ResultCount, 0) }, "its query counts its results afresh",
                    "its query kept the earlier query's count",
                    [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(ResultCount); });
        A.Final(Poll).IntZero().EndParms();
        GiveVerdict(A, Verdicts[2], {
            [&](FScriptAssembler& S) {
                S.Native(N_Not).Final(DeclareLinkNative(Query, "NetworkError", "", 'u')).EndParms().EndParms(); } },
            "its query link reports no network error", "its query link reports a network error");
        A.Final(DeclareLinkNative(Query, "PingServer", "ibsi")).IntOne().ByteConst(0).StringConst("10.0.0.2")
            .IntConst(7779).EndParms();
        A.Final(DeclareLinkNative(Query, "CancelPings", "")).EndParms();
        A.Final(DeclareLinkNative(Client, "Stop", "")).EndParms();
        // Refreshed, the list is asked for again from a fresh master link.
        A.Final(StartQuery).ByteConst(0).EndParms();
        A.Final(Poll).IntZero().EndParms();
        GiveVerdict(A, Verdicts[3], { IntIs(Asked, 2) }, "its refresh asked for the master server again",
                    "its refresh did not ask for the master server again",
                    [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(Asked); });
        A.Return().Nothing();
        A.Into(Function);
    }

    void MakeUplink(UPackage* Package)
    {
        UClass* const Class = MakeScriptClass(Package, ContentYardUplinkClass, AMasterServerUplink::StaticClass());
        UIntProperty* const Asked = NewField<UIntProperty>(Class, "Asked");
        AddFields(Class, { Asked });
        const std::vector<UStrProperty*> Verdicts = AddVerdicts(Class, {
            "UplinkAsksMasterServer", "UplinkHoldsStats", "UplinkReconnects" });
        SetDefault(Class, "DoUplink", "True");
        SetDefault(Class, "LANServerPort", LanPort);
        MakeGetMasterServer(Class, Asked);
        UClass* const Uplink = AMasterServerUplink::StaticClass();
        UFunction* const Reconnect = DeclareLinkNative(Uplink, "Reconnect", "");
        UFunction* const LogStatLine = DeclareLinkNative(Uplink, "LogStatLine", "s", 'u');
        UFunction* const Poll = DeclareLinkNative(AMasterServerLink::StaticClass(), "Poll", "i", 'u');

        UFunction* const Function = BeginPlay(Class);
        FScriptAssembler A;
        A.Final(Reconnect).EndParms();
        GiveVerdict(A, Verdicts[0], { IntIs(Asked, 1) }, "it asked once for the master server",
                    "it did not ask once for the master server",
                    [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(Asked); });
        GiveVerdict(A, Verdicts[1], {
            [&](FScriptAssembler& S) { S.Final(LogStatLine).StringConst("0\tPawnYard\tYardPlayer\t0").EndParms(); },
            [&](FScriptAssembler& S) { S.Final(LogStatLine).StringConst("1\tPawnYard\tYardPlayer\t1").EndParms(); } },
            "it takes its statistics lines while no channel is open",
            "it refused a statistics line while no channel is open");
        A.Final(Poll).IntZero().EndParms();
        // Again, as after a failed connection: the old link closes, the master server is asked anew.
        A.Final(Reconnect).EndParms();
        A.Final(Poll).IntZero().EndParms();
        GiveVerdict(A, Verdicts[2], { IntIs(Asked, 2) }, "its reconnection asked for the master server again",
                    "its reconnection did not ask for the master server again",
                    [&](FScriptAssembler& S) { S.Cast(CAST_IntToStringCode).Instance(Asked); });
        A.Return().Nothing();
        A.Into(Function);
    }
}

void MakeYardNetLinks()
{
    UPackage* const Package = UObject::CreatePackage(nullptr, ContentGamePackage);
    if (FindObject<UClass>(Package, ContentYardLinkProbeClass))
        return;
    MakeLinkProbe(Package);
    MakeUdpProbe(Package);
    MakeServerBrowser(Package);
    MakeUplink(Package);
}
